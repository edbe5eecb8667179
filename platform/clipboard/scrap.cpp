// The clipboard: one entry per type, in the order the types were put.
#include "platform/clipboard/scrap.h"

#include <cstring>

#include "platform/memory/handles.h"

namespace {

struct Entry {
  ResType type;
  std::vector<uint8_t> bytes;
};

struct ScrapState {
  std::vector<Entry> entries;
  int16_t count = 0;
  DesktopClipboard desktop;
  // The desktop's text as last exchanged (written or read), in Mac Roman.
  std::string exchanged;
  bool hasExchanged = false;
};

ScrapState& scrap() {
  static ScrapState s;
  return s;
}

constexpr ResType kText = FourCC("TEXT");

// Text the desktop got from elsewhere since the last exchange becomes this
// clipboard; text it cannot hold exactly leaves it empty.
void TakeDesktopText() {
  ScrapState& s = scrap();
  if (!s.desktop.read) return;
  std::string text;
  bool exact = true;
  const bool has = s.desktop.read(&text, &exact);
  if (!has && exact) return;  // nothing on the desktop: this clipboard stays
  if (!exact) text.clear();
  if (s.hasExchanged && text == s.exchanged) return;
  s.exchanged = text;
  s.hasExchanged = true;
  s.entries.clear();
  ++s.count;
  if (exact) s.entries.push_back(Entry{kText, std::vector<uint8_t>(text.begin(), text.end())});
}

}  // namespace

OSErr ZeroScrap() {
  scrap().entries.clear();
  ++scrap().count;
  return noErr;
}

OSErr PutScrap(int32_t length, ResType theType, const void* source) {
  if (length < 0 || (length > 0 && source == nullptr)) return paramErr;
  const uint8_t* p = static_cast<const uint8_t*>(source);
  std::vector<uint8_t> bytes(p, p + length);
  if (ScrapState& s = scrap(); theType == kText && s.desktop.write) {
    s.exchanged.assign(bytes.begin(), bytes.end());
    s.hasExchanged = true;
    s.desktop.write(s.exchanged);
  }
  for (Entry& e : scrap().entries) {
    if (e.type == theType) {
      e.bytes = std::move(bytes);
      return noErr;
    }
  }
  scrap().entries.push_back(Entry{theType, std::move(bytes)});
  return noErr;
}

int32_t GetScrap(Handle dest, ResType theType, int32_t* offset) {
  TakeDesktopText();
  int32_t pos = 0;
  for (const Entry& e : scrap().entries) {
    const int32_t len = int32_t(e.bytes.size());
    if (e.type != theType) {
      pos += 8 + len + (len & 1);
      continue;
    }
    if (dest != nullHandle) {
      SetHandleSize(dest, len);
      if (OSErr err = MemError(); err != noErr) return err;
      if (len > 0) std::memcpy(DerefHandle(dest), e.bytes.data(), size_t(len));
    }
    if (offset) *offset = pos + 8;
    return len;
  }
  return noTypeErr;
}

std::vector<ResType> ScrapTypes() {
  TakeDesktopText();
  std::vector<ResType> types;
  for (const Entry& e : scrap().entries) types.push_back(e.type);
  return types;
}

int16_t ScrapCount() { return scrap().count; }

void SetDesktopClipboard(DesktopClipboard desktop) {
  ScrapState& s = scrap();
  s.desktop = std::move(desktop);
  s.exchanged.clear();
  s.hasExchanged = false;
}
