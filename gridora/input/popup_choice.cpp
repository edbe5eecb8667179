#include "gridora/input/popup_choice.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gridora/input/cell_entry.h"
#include "gridora/input/date_time_popups.h"
#include "gridora/input/entry_fields.h"
#include "gridora/input/entry_popup.h"
#include "gridora/input/entry_values.h"
#include "gridora/input/menu_set.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "gridora/records/column_formats.h"
#include "gridora/records/cursors.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "host/host_arrays.h"
#include "host/host_calls.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {

const unsigned char kNoFormat[1] = {0};
constexpr int16_t kNoChoiceListText = 5;  // of the area error texts

std::string Counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// The column's choice list, described while its data is locked.
class ChoiceList {
 public:
  explicit ChoiceList(const ColumnRecord& c, int32_t columnKind) : data_(c.popupData) {
    bool sameKind = c.popupKind == columnKind ||
                    (c.popupKind == kTypeRealArray && columnKind == hostbridge::kKindReal8) ||
                    (c.popupKind == hostbridge::kKindReal8 && columnKind == kTypeRealArray);
    if (!data_ || !IsValidHandle(data_) || c.popupCount <= 0 || !sameKind) return;
    state_ = HGetState(data_);
    HLock(data_);
    if (hostbridge::DescribeArray(data_, c.popupKind, &desc_)) count_ = c.popupCount;
  }
  ~ChoiceList() {
    if (desc_.data) HSetState(data_, state_);
  }
  ChoiceList(const ChoiceList&) = delete;
  ChoiceList& operator=(const ChoiceList&) = delete;
  int count() const { return count_; }
  // Element i (1-based), or null past the list's data.
  const char* at(int i) const { return hostbridge::ElementAt(desc_, i); }
  int32_t kind() const { return desc_.kind; }
  int16_t elementSize() const { return desc_.elementSize; }

 private:
  Handle data_;
  int8_t state_ = 0;
  hostbridge::ArrayDescriptor desc_;
  int count_ = 0;
};

// An element as the menu shows it (the column's display format) and as the
// entry edits it (plain, so that it is stored back exactly).
void ElementTexts(uint8_t decimal, const ColumnRecord& c, const ChoiceList& list, const char* v, std::string* shown,
                  std::string* plain) {
  unsigned char out[256] = {0};
  switch (list.kind()) {
    case kTypeRealArray:
    case hostbridge::kKindReal8:
      hostbridge::ValueToText(kTypeReal, v, c.format, 0, out);
      *shown = Counted(out);
      hostbridge::ValueToText(kTypeReal, v, kNoFormat, 0, out);
      *plain = Counted(out);
      if (decimal && decimal != '.')
        for (char& ch : *plain)
          if (ch == '.') ch = char(decimal);
      return;
    case kTypeIntegerArray:
      hostbridge::ValueToText(kTypeInteger, v, c.format, 0, out);
      *shown = Counted(out);
      hostbridge::ValueToText(kTypeInteger, v, kNoFormat, 0, out);
      *plain = Counted(out);
      return;
    case kTypeLongintArray: {
      int32_t n = GetField<int32_t>(v, 0);
      hostbridge::ValueToText(kTypeLongint, &n, c.format, 0, out);
      *shown = Counted(out);
      hostbridge::ValueToText(kTypeLongint, &n, kNoFormat, 0, out);
      *plain = Counted(out);
      return;
    }
    case kTypeStringArray: {
      unsigned char value[256];
      value[0] = uint8_t(std::min<int>(uint8_t(v[0]), std::max<int>(list.elementSize() - 1, 0)));
      std::memcpy(value + 1, v + 1, value[0]);
      *plain = Counted(value);
      if (c.format[0]) {
        ApplyPlaceholderFormat(value, c.format, out);
        *shown = Counted(out);
      } else {
        *shown = *plain;
      }
      return;
    }
    case kTypeTextArray: {
      int len = GetField<int16_t>(v, 0);
      Handle h = GetField<uint32_t>(v, 2);
      Size n = h && IsValidHandle(h) ? GetHandleSize(h) : 0;
      *plain = len > 0 && n > 0 ? std::string(DerefHandle(h), size_t(std::min<Size>(len, n))) : std::string();
      *shown = plain->substr(0, 255);
      return;
    }
    default: shown->clear(), plain->clear();
  }
}

// Whether the entry's text, read as the column reads it when storing,
// equals a list element.
bool SameValue(uint8_t decimal, int32_t kind, const std::string& text, const std::string& plainElement) {
  switch (kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8:
    case kTypeIntegerArray:
    case kTypeLongintArray: {
      double x = EntryNumber(text, decimal), y = EntryNumber(plainElement, decimal);
      if (kind == kTypeIntegerArray) x = EntryInteger(x), y = EntryInteger(y);
      if (kind == kTypeLongintArray) x = std::trunc(x), y = std::trunc(y);
      return x == y;
    }
    default: return text == plainElement;
  }
}

std::string EditorText(AreaRecord* a) {
  TEPtr te = EntryEditor(a);
  return te ? TEGetText(te) : std::string();
}

void AppendItem(MenuHandle menu, const std::string& s) {
  Str255 item;
  item[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(item + 1, s.data(), item[0]);
  AppendMenuItemText(menu, item);
}

// The choice list as a menu at a global point; true with *text when an
// element was chosen.
bool ChooseFromList(AreaRecord* a, int column, Point global, std::string* text) {
  // Copies: the area's blocks may move while the menu is built.
  const ColumnRecord c = Columns(a)[column];
  int32_t kind = ColumnArrays(a)[column].kind;
  uint8_t decimal = a->decimalCharacter;
  std::string current = EditorText(a);
  MenuHandle menu = NewMenu(kDateTimePopupMenuId, nullptr);
  if (!menu) return false;
  std::vector<std::string> plain;
  int16_t checked = 0;
  {
    ChoiceList list(c, kind);
    for (int i = 1; i <= list.count(); ++i) {
      const char* v = list.at(i);
      if (!v) break;
      std::string shown, value;
      ElementTexts(decimal, c, list, v, &shown, &value);
      AppendItem(menu, shown);
      if (!checked && SameValue(decimal, kind, current, value)) {
        checked = int16_t(i);
        CheckMenuItem(menu, checked, true);
      }
      plain.push_back(value);
    }
  }
  if (plain.empty()) {
    Str255 none;
    GetIndString(none, LookupBundleId(FourCC("STR#"), 6), kNoChoiceListText);
    AppendMenuItemText(menu, none);
    DisableMenuItem(menu, 1);
  }
  InsertMenu(menu, hierMenu);
  int32_t result = PopUpMenuSelect(menu, global.v, global.h, checked ? checked : int16_t(1));
  DeleteMenu(kDateTimePopupMenuId);
  DisposeMenu(menu);
  int item = result >> 16 == kDateTimePopupMenuId ? result & 0xFFFF : 0;
  if (item < 1 || size_t(item) > plain.size()) return false;
  *text = plain[size_t(item - 1)];
  return true;
}

bool ChooseDateText(Point global, const std::string& current, std::string* text) {
  PopupDate d;
  if (!ParseEntryDate(current, &d.day, &d.month, &d.year)) d = PopupDate{};
  if (!ChooseDate(&d, global)) return false;
  int16_t v[3] = {d.day, d.month, d.year};
  unsigned char out[256] = {0};
  hostbridge::ValueToText(kTypeDate, v, kNoFormat, 0, out);
  *text = Counted(out);
  return true;
}

bool ChooseTimeText(Point global, const std::string& current, std::string* text) {
  int32_t seconds = EntryTimeValue(current);
  if (!ChooseTime(&seconds, global)) return false;
  *text = EntryTimeText(seconds, CurrentArea()->displaySeconds != 0);
  return true;
}

// Opens the entry for the pop-up; false when the entry method cancelled or
// skipped it.
bool OpenForPopup(AreaRecord* a, int column, int row) {
  const int loaded = PrepareEntryCell(a, column, row);
  const int32_t generation = CurrentArea()->entryGeneration;
  RunCellEntryMethod(CurrentArea(), kEntryPopupOpened, loaded);
  a = CurrentArea();
  if (a->entryGeneration != generation) return false;  // the cell changed under the method
  // A record that did not load (another process holds it) takes no choice.
  if (loaded == 0 || a->cancelRequested || a->skipRequested) {
    a->cancelRequested = a->skipRequested = 0;
    a->entryRow = a->entryColumn = -1;
    return false;
  }
  a->entryOpen = 1;
  a->entryModified = 0;
  OpenHiddenEditor(a);
  return true;
}

}  // namespace

bool InPopupZone(AreaRecord* a, int column, int16_t h) {
  if (column < 0 || column >= a->columnCount) return false;
  const ColumnRecord& c = Columns(a)[column];
  if (c.enterabilityMode != 2 && c.enterabilityMode != 3) return false;
  int right = std::min<int>(a->columnEdge[column] + c.width, a->listRect.right);
  return h >= right - kPopupZoneWidth;
}

void PopupChoice(AreaRecord* a, int column, int row, Point point, bool openedHere) {
  if (column < 0 || column >= a->columnCount || row < 0 || row >= a->rowCount) return;
  // In field mode a field of another table than the area's takes no value.
  if (!FieldColumnEnterable(a, column)) return;
  const ColumnRecord& col = Columns(a)[column];
  int32_t kind = ColumnArrays(a)[column].kind;
  if ((col.enterabilityMode != 2 && col.enterabilityMode != 3) || !col.arrayRef || kind == kTypeBooleanArray ||
      kind == kTypePictureArray)
    return;
  int reason = openedHere ? kEntryPopupOpened : kEntryPopupChoice;
  if (openedHere) {
    if (a->entryOpen || !OpenForPopup(a, column, row)) return;
  } else {
    if (!a->entryOpen || a->entryColumn != column || a->entryRow != row || a->entryHeld) return;
    RunCellEntryMethod(a, reason);
  }
  a = CurrentArea();
  // The entry this pop-up serves: when it ends or is discarded while the
  // methods or the menu's hooks run (its column or row changed), the pop-up
  // writes nothing.
  const int32_t generation = a->entryGeneration;
  auto gone = [generation] { return !CurrentArea()->entryOpen || CurrentArea()->entryGeneration != generation; };
  if (!a->entryOpen) return;

  SetArrowCursor();
  Point global = point;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (a->window) SetPort(a->window);
  LocalToGlobal(&global);
  SetPort(saved);

  const ColumnRecord& c = Columns(a)[column];
  std::string current = EditorText(a), text;
  bool chosen = false;
  a->entryHeld = 1;
  if (kind == kTypeDateArray) {
    chosen = ChooseDateText(global, current, &text);
  } else if (kind == kTypeLongintArray && IsTimeColumnFormat(c.format)) {
    chosen = ChooseTimeText(global, current, &text);
  } else if (IsMenuSet(c.popupMenu)) {
    Handle set = c.popupMenu;
    if (popUpMenuSet(set, global.v, global.h)) {
      Str255 item;
      MenuSetChosenText(set, item);
      text = Counted(item);
      chosen = true;
    }
  } else {
    chosen = ChooseFromList(a, column, global, &text);
  }
  a = CurrentArea();
  a->entryHeld = 0;
  if (gone()) return;  // the pop-up's hooks closed it, or changed what it was for
  if (chosen) {
    // The editor of a cell the click opened stays hidden.
    GrafPtr port = nullptr;
    GetPort(&port);
    if (openedHere && a->window) {
      SetPort(a->window);
      Rect none{0, 0, 0, 0};
      ClipRect(&none);
    }
    ReplaceEntryText(a, text);
    a = CurrentArea();
    if (openedHere && a->window) {
      SetPort(a->window);
      Rect all;
      GetPortBounds(a->window, &all);
      ClipRect(&all);
    }
    SetPort(port);
  }

  // Closing: the value is stored as the entry stores it, the exit method
  // hears of it, and the entry ends whatever it answers.
  const bool stored = CommitCellValue(a);
  a = CurrentArea();
  RunCellExitMethod(a, reason);
  a = CurrentArea();
  if (gone()) return;
  CloseEntryEditor(a);
  // A value the host refused (it has said why) does not stay on screen.
  if (!stored && FieldInfoOf(CurrentArea())) DropRefusedEntryValue(CurrentArea());
  RepaintRowsNow(CurrentArea());  // the rows with their selection, the chosen value among them
  a = CurrentArea();
  InvalidateRect(a, &a->areaRect);
  ResumePendingEntry(a);
}

}  // namespace gridora
