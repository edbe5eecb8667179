/*
 * Runs the advanced-properties dialog and moves settings between its variables and the stored
 * property block. RunPropertiesDialog turns the record's token and length into a bounded view of
 * the fixed block. It publishes the dialog context in the plugin globals and the view in gEdited,
 * then steps the host dialog. While the dialog runs, RefreshPropertiesDialogCmd parses that view,
 * or falls back to the defaults, and writes every variable. On acceptance, StoreDialogSettings
 * reads the variables back, serialises them and gives the record a new fixed block.
 */
#include "gridora/state/properties_dialog.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gridora/records/plugin_globals.h"
#include "gridora/records/product.h"
#include "gridora/state/property_blob.h"
#include "host/host_dialogs.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

constexpr const char kDialogForm[] = "Advanced Properties Dialog";
constexpr unsigned char kDialogTitle[] = "\x1bGridora Advanced Properties";
constexpr unsigned char kLocaleCheck[] =
    "\x02"
    "01";

// The block the running dialog edits (the host's UI thread runs one modal
// dialog at a time).
struct EditedBlock {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};
// Holds the view only while the dialog is stepped; otherwise it is empty, which ValidBlock
// rejects.
EditedBlock gEdited;

// The bytes of the fixed block behind a token, never more than it holds.
EditedBlock FixedBlock(uint32_t token, int32_t claimed) {
  Ptr p = static_cast<Ptr>(TokenAddress(token));
  const Size real = p ? GetPtrSize(p) : 0;
  if (!p || real <= 0) return {};
  // A negative claim gives no bytes, and a claim above the pointer's real size is cut to that
  // size: a claimed 500 over a 300-byte block gives 300.
  const size_t n = claimed < 0 ? 0 : std::min<size_t>(size_t(claimed), size_t(real));
  return {reinterpret_cast<const uint8_t*>(p), n};
}

std::string Counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

void ToCounted(const std::string& s, unsigned char* out) {
  // Longer texts are cut to the 255 characters a counted string holds.
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

// A dialog array as a property array: its kind, count and selected element
// from its description, its elements from its data (never past the data).
PropertyArray ReadDialogArray(uint32_t context, const char* name, PropertyKind kind) {
  const hostbridge::VarRecord rec = hostbridge::GetDialogArray(context, name);
  PropertyArray a;
  const uint8_t type = rec.type();
  const bool numbers = kind == kPropIntegers;
  // An array of the wrong type for the property counts as absent: it gets the property's default
  // kind, selection 0 and no stored elements.
  const bool known = numbers ? (type == kTypeIntegerArray || type == kTypeLongintArray)
                             : (type == kTypeStringArray || type == kTypeTextArray);
  Handle data = known ? rec.arrayData() : 0;
  const Size bytes = data ? GetHandleSize(data) : 0;
  a.kind = known ? type : uint8_t(numbers ? kTypeIntegerArray : kTypeTextArray);
  a.selected = known ? GetField<int16_t>(rec.bytes, kVarArraySelected) : 0;
  const char* p = bytes > 0 ? DerefHandle(data) : nullptr;
  // Bytes per element are 2 for integers, 4 for longints and 6 for text elements (a 16-bit length
  // and a handle). String arrays read their element size from the data's first two bytes.
  int32_t each = type == kTypeIntegerArray ? 2 : type == kTypeLongintArray ? 4 : type == kTypeTextArray ? 6 : 0;
  Size start = 0;
  if (p && type == kTypeStringArray && bytes >= 2) {
    each = GetField<int16_t>(p, 0);
    a.elementSize = int16_t(each);
    start = 2;
  }
  int32_t count = known ? std::max(rec.arrayCount(), 0) : 0;
  // The count is cut to the elements the data really holds, element 0 included. A string array of
  // 32-byte elements in 130 bytes holds 4 elements, so its count is at most 3.
  if (!p || each <= 0) count = 0;
  else count = int32_t(std::min<Size>(count, (bytes - start) / each - 1));
  count = std::max(count, 0);
  a.count = count;
  // Elements 0 through count are read, so count 0 still yields one element. An element past the
  // data comes out as 0 or as an empty text.
  for (int32_t i = 0; i <= count; ++i) {
    const char* e = p && each > 0 && start + Size(i + 1) * each <= bytes ? p + start + Size(i) * each : nullptr;
    if (numbers) {
      // Longint elements are narrowed to 16 bits.
      a.numbers.push_back(!e                          ? 0
                          : type == kTypeIntegerArray ? GetField<int16_t>(e, 0)
                                                      : int16_t(GetField<int32_t>(e, 0)));
    } else if (!e) {
      a.texts.emplace_back();
    } else if (type == kTypeStringArray) {
      const int n = std::min<int>(uint8_t(e[0]), each - 1);
      a.texts.emplace_back(e + 1, size_t(std::max(n, 0)));
    } else {
      const int16_t length = GetField<int16_t>(e, 0);
      const Handle h = GetField<uint32_t>(e, 2);
      const Size have = h && IsValidHandle(h) ? GetHandleSize(h) : 0;
      // A text is cut to its stated length, to its handle's real size and to 255 characters. An
      // invalid handle gives an empty text.
      const size_t n = std::min<size_t>({size_t(std::max<int16_t>(length, 0)), size_t(have), 255});
      a.texts.emplace_back(n ? DerefHandle(h) : "", n);
    }
  }
  return a;
}

// A property array as a dialog array. The host keeps its own copy, so the
// blocks made here are disposed of afterwards.
void WriteDialogArray(uint32_t context, const char* name, PropertyKind kind, const PropertyArray& a) {
  hostbridge::VarRecord rec;
  const bool numbers = kind == kPropIntegers;
  // Property arrays hold element 0 too, so the host's count is one less than the vector's size.
  const int32_t count = int32_t(numbers ? a.numbers.size() : a.texts.size()) - 1;
  // Only a string array whose element size leaves room for the length byte is written as a string
  // array; any other text array is written as text elements.
  const bool strings = !numbers && a.kind == kTypeStringArray && a.elementSize >= 2;
  const int32_t each = numbers ? 2 : strings ? a.elementSize : 6;
  const Size head = strings ? 2 : 0;
  // The block is cleared, so a text element whose text is empty, or whose copy fails, keeps a zero
  // length and no handle.
  Handle data = NewHandleClear(head + Size(count + 1) * each);
  if (!data) return;
  // The block is locked because pointers into it are held while PtrToHand allocates.
  HLock(data);
  char* p = DerefHandle(data);
  if (strings) PutField<int16_t>(p, 0, a.elementSize);
  std::vector<Handle> texts;
  for (int32_t i = 0; i <= count; ++i) {
    char* e = p + head + Size(i) * each;
    if (numbers) {
      PutField<int16_t>(e, 0, a.numbers[size_t(i)]);
      continue;
    }
    const std::string& t = a.texts[size_t(i)];
    if (strings) {
      e[0] = char(std::min<size_t>(t.size(), size_t(each - 1)));
      std::memcpy(e + 1, t.data(), size_t(uint8_t(e[0])));
    } else if (!t.empty()) {
      Handle h = 0;
      if (PtrToHand(t.data(), &h, Size(t.size())) != noErr) continue;
      texts.push_back(h);
      PutField<int16_t>(e, 0, int16_t(t.size()));
      PutField<uint32_t>(e, 2, h);
    }
  }
  HUnlock(data);
  rec.bytes[0] = numbers ? kTypeIntegerArray : strings ? kTypeStringArray : kTypeTextArray;
  PutField<int32_t>(rec.bytes, kVarArrayCount, count);
  PutField<uint32_t>(rec.bytes, kVarArrayHandle, data);
  PutField<int16_t>(rec.bytes, kVarArraySelected, a.selected);
  hostbridge::SetDialogArray(context, name, rec);
  for (Handle h : texts) DisposeHandle(h);
  DisposeHandle(data);
}

// Every settings variable of the dialog into a new block for the record;
// without memory the record keeps no block.
void StoreDialogSettings(uint32_t context, void* record) {
  PropertySet set;
  for (int i = 0; i < kPropertyCount; ++i) {
    const PropertyInfo& info = kPropertyTable[i];
    PropertyValue& v = set.values[i];
    if (info.kind == kPropLong) {
      v.number = hostbridge::GetDialogLong(context, info.name);
    } else if (info.kind == kPropText) {
      Str255 text;
      hostbridge::GetDialogText(context, info.name, text);
      v.text = Counted(text);
    } else {
      v.array = ReadDialogArray(context, info.name, info.kind);
    }
  }
  // Columns start at element 2, so the column count is the array's count less one: a count of 5
  // gives 4 columns.
  set.columns = int16_t(
      std::clamp<int32_t>(set.values[PropertyIndex("grd_column_arrays")].array.count - 1, 0, 32767));
  uint32_t token = 0;
  int32_t length = 0;
  if (Handle blob = WritePropertyBlob(set)) {
    length = int32_t(GetHandleSize(blob));
    // The record carries a token to a pointer, so the blob is copied into a fixed block. Without
    // memory for it, the length goes back to 0.
    if (Ptr fixed = NewPtr(length)) {
      std::memcpy(fixed, DerefHandle(blob), size_t(length));
      token = NewAddressToken(fixed);
    } else {
      length = 0;
    }
    DisposeHandle(blob);
  }
  // The record holds the token at offset 0 and the length at offset 4. Both stay 0 when the blob
  // or its copy could not be made.
  PutField<uint32_t>(record, 0, token);
  PutField<int32_t>(record, 4, length);
}

// A block counts as stored only with at least six bytes and the four tag bytes at its start.
bool ValidBlock(const EditedBlock& b) { return b.size >= 6 && std::memcmp(b.bytes, "GRD ", 4) == 0; }

}  // namespace

void ApplyStoredProperties(AreaRecord*, uint32_t block) {
  // The block's own size bounds every read.
  const EditedBlock b = FixedBlock(block, INT32_MAX);
  PropertySet set;
  if (ParsePropertyBlob(b.bytes, b.size, &set)) ApplyProperties(set);
}

bool RunPropertiesDialog(uint32_t recordToken, const unsigned char* name) {
  void* record = TokenAddress(recordToken);
  // Without a record behind the token, or without plugin globals, the dialog is not opened and the
  // call returns false.
  if (!record || !Globals()) return false;
  const EditedBlock block = FixedBlock(GetField<uint32_t>(record, 0), GetField<int32_t>(record, 4));
  const uint32_t context = hostbridge::NewDialogContext();
  // The context is published before the dialog opens, because the refresh command finds it through
  // the globals.
  Globals()->dialogContext = context;
  static const unsigned char kNoName[1] = {0};
  hostbridge::SetDialogText(context, "areaname", name ? name : kNoName);
  Str255 version;
  ToCounted(Counted(kProductName) + Counted(kVersionText), version);
  hostbridge::SetDialogText(context, "grd_current_version", version);
  hostbridge::SetDialogText(context, "grd_copyright", kCopyrightText);
  // Tells the form whether the object is new: 1 when the block fails ValidBlock.
  hostbridge::SetDialogLong(context, "grd_new_object_flag", ValidBlock(block) ? 0 : 1);
  const uint32_t dialog = hostbridge::OpenDialog(kDialogForm, kDialogTitle, context);

  Str255 check;
  hostbridge::GetDialogText(context, "grd_apd_locale_check", check);
  bool cancelled = true;
  // A dialog form that does not carry the expected check value is not run.
  if (EqualString(check, kLocaleCheck, false, false)) {
    gEdited = block;
    // DialogStep is called until it reports the dialog done, and it sets cancelled.
    while (!hostbridge::DialogStep(dialog, &cancelled)) {
    }
    if (!cancelled) StoreDialogSettings(context, record);
    // The view is cleared after stepping, since StoreDialogSettings may have just replaced the
    // record's block.
    gEdited = {};
  }
  hostbridge::CloseDialog(dialog);
  // Clearing the context makes a refresh command that arrives after the dialog do nothing.
  if (PluginGlobals* g = Globals()) g->dialogContext = 0;
  return !cancelled;
}

void RefreshPropertiesDialogCmd(const CommandCall&) {
  PluginGlobals* g = Globals();
  if (!g || !g->dialogContext) return;
  const uint32_t context = g->dialogContext;
  PropertySet set;
  // A missing, untagged or incomplete block fills the dialog with a new area's defaults.
  if (!ValidBlock(gEdited) || !ParsePropertyBlob(gEdited.bytes, gEdited.size, &set)) set = DefaultProperties();
  // Variables are set kind by kind: longs, then texts, then integer arrays, then text arrays, in
  // table order within each kind.
  for (PropertyKind kind : {kPropLong, kPropText, kPropIntegers, kPropTexts})
    for (int i = 0; i < kPropertyCount; ++i) {
      const PropertyInfo& info = kPropertyTable[i];
      if (info.kind != kind) continue;
      const PropertyValue& v = set.values[i];
      if (kind == kPropLong) {
        hostbridge::SetDialogLong(context, info.name, v.number);
      } else if (kind == kPropText) {
        Str255 text;
        ToCounted(v.text, text);
        hostbridge::SetDialogText(context, info.name, text);
      } else {
        WriteDialogArray(context, info.name, kind, v.array);
      }
    }
}

}  // namespace gridora
