#include "platform/alerts/alerts.h"

#include <cstdio>
#include <cstring>

#include "platform/memory/handles.h"
#include "platform/resources/resources.h"
#include "platform/strings/macroman.h"

namespace {

struct AlertState {
  std::string params[4];  // Mac Roman
  AlertHook hook;
  std::vector<std::string> history;
};

AlertState& state() {
  static AlertState s;
  return s;
}

// A copy of a resource's bytes (empty when missing), taken at once so that no
// address into the block is kept across later allocations.
bool ReadResource(ResType type, int16_t id, std::vector<uint8_t>* out) {
  Handle h = GetResource(type, id);
  if (!h) return false;
  const Size n = GetHandleSize(h);
  const char* p = DerefHandle(h);
  if (!p) return false;
  out->assign(p, p + n);
  return true;
}

int Be16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }

// ^0..^3 replaced by the parameter texts; a ^ followed by anything else stays.
std::string Substitute(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += state().params[text[i + 1] - '0'];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

enum : uint8_t { kButtonItem = 4, kStaticTextItem = 8, kEditTextItem = 16 };

// Reads the item list; false when it is malformed.
bool ReadItems(const std::vector<uint8_t>& ditl, AlertRequest* req) {
  if (ditl.size() < 2) return false;
  const int count = Be16(ditl.data()) + 1;
  size_t at = 2;
  std::string text;
  for (int item = 1; item <= count; ++item) {
    if (at + 14 > ditl.size()) return false;
    const uint8_t type = ditl[at + 12] & 0x7F;
    const size_t len = ditl[at + 13];
    at += 14;
    if (at + len > ditl.size()) return false;
    std::string data(reinterpret_cast<const char*>(ditl.data() + at), len);
    at += len + (len & 1);
    if (type == kStaticTextItem || type == kEditTextItem) {
      if (!text.empty()) text += '\r';
      text += Substitute(data);
    } else if (type == kButtonItem) {
      req->buttons.push_back(MacRomanToUtf8(data));
      req->buttonItems.push_back(int16_t(item));
    }
  }
  std::string utf8 = MacRomanToUtf8(text);
  for (char& c : utf8)
    if (c == '\r') c = '\n';
  req->text = utf8;
  return true;
}

int16_t Show(int16_t alertID, AlertKind kind) {
  AlertState& s = state();
  AlertRequest req;
  req.alertID = alertID;
  req.kind = kind;
  std::vector<uint8_t> alrt, ditl;
  OSErr err = noErr;
  if (ReadResource(FourCC("ALRT"), alertID, &alrt) && alrt.size() >= 12 &&
      ReadResource(FourCC("DITL"), int16_t(Be16(alrt.data() + 8)), &ditl) && ReadItems(ditl, &req)) {
    // Stage 1's bold-item bit chooses item 2 as the default instead of item 1.
    req.defaultItem = (Be16(alrt.data() + 10) & 0x8) ? 2 : 1;
  } else {
    // Missing or malformed: the parameter texts are shown on their own, so that
    // the message is not lost.
    err = ResError() != noErr ? ResError() : OSErr(resNotFound);
    req = AlertRequest{};
    req.alertID = alertID;
    req.kind = kind;
    req.found = false;
    req.text = MacRomanToUtf8(s.params[0] + s.params[1] + s.params[2] + s.params[3]);
  }
  s.history.push_back(req.text);
  int16_t hit = 0;
  if (s.hook) {
    hit = s.hook(req);
  } else {
    std::string line = req.text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "alert %d: %s\n", alertID, line.c_str());
  }
  // ResError reports the alert's own outcome, not what the hook did meanwhile.
  SetResError(err);
  return hit > 0 ? hit : req.defaultItem;
}

void SetParam(int i, ConstStringPtr p) {
  state().params[i] = p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

}  // namespace

void SetAlertHook(AlertHook hook) { state().hook = std::move(hook); }

void ParamText(ConstStringPtr param0, ConstStringPtr param1, ConstStringPtr param2, ConstStringPtr param3) {
  SetParam(0, param0);
  SetParam(1, param1);
  SetParam(2, param2);
  SetParam(3, param3);
}

int16_t Alert(int16_t alertID) { return Show(alertID, kPlainAlert); }
int16_t StopAlert(int16_t alertID) { return Show(alertID, kStopAlert); }
int16_t NoteAlert(int16_t alertID) { return Show(alertID, kNoteAlert); }
int16_t CautionAlert(int16_t alertID) { return Show(alertID, kCautionAlert); }

std::vector<std::string> AlertHistory() { return state().history; }
void ClearAlertHistory() { state().history.clear(); }
