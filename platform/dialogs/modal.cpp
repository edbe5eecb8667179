// Running a dialog: clicks on items and lists, keys to the focused edit text,
// and the modal loop with its filter.
#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs_internal.h"

using namespace dialogs;

namespace {

// Called on each idle turn of ModalDialog's loop; returning kModalCancel ends the dialog with the
// cancel item.
ModalInputHookPtr gInputHook = nullptr;
// Idle turns of ModalDialog's loop, counted over all calls and never reset here.
uint32_t gWaits = 0;

// Rows that fit inside the one-pixel frame: (height - 2) / row height, truncated, so a partial row
// at the bottom is not counted.
int16_t VisibleRows(const DialogItem& it) { return int16_t((it.box.bottom - it.box.top - 2) / kDialogListRowHeight); }

bool Enabled(const DialogItem& it) { return !(it.type & itemDisable) && !it.hidden; }

void Redraw(DialogPtr d, int16_t item) {
  GrafPtr old = CurrentPort();
  SetPort(d);
  DrawItem(d, item);
  SetPort(old);
}

// Only the first visible item, in item order, whose box holds the converted local point is
// considered; later items under the same point are never tried.
bool Click(DialogPtr d, const EventRecord& ev, int16_t* itemHit) {
  Point pt = ev.where;
  GrafPtr old = CurrentPort();
  SetPort(d);
  GlobalToLocal(&pt);
  SetPort(old);
  DialogRecord* r = Rec(d);
  for (int16_t i = 1; i <= int16_t(r->items.size()); ++i) {
    DialogItem& it = r->items[size_t(i - 1)];
    if (it.hidden || !PtInRect(pt, &it.box)) continue;
    int16_t kind = it.type & 0x7F;
    if (it.control) {
      if (!Enabled(it)) return false;
      SetPort(d);
      int16_t part = TrackControl(it.control, pt, nullptr);
      SetPort(old);
      // Part 0 from TrackControl means no part was chosen, so no item is reported.
      if (!part) return false;
    } else if (kind == editText) {
      r->focus = i;
    } else if (it.list) {
      int16_t row = DialogListRowAt(d, i, pt);
      // Row 0 leaves the selection and click history untouched, but the item is still reported
      // below.
      if (row) {
        // Same row within GetDblTime ticks counts as a double click: last click on row 3 at tick
        // 1000 with interval 30, row 3 at tick 1020 is a double click, at tick 1040 it is not.
        it.doubleClicked = row == it.lastClickRow && ev.when - it.lastClickTick <= GetDblTime();
        it.lastClickRow = row;
        it.lastClickTick = ev.when;
        it.selected = row;
        Redraw(d, i);
      }
    }
    if (!Enabled(it)) return false;
    *itemHit = i;
    return true;
  }
  return false;
}

bool Key(DialogPtr d, const EventRecord& ev, int16_t* itemHit) {
  char c = char(ev.message & charCodeMask);
  DialogRecord* r = Rec(d);
  auto hit = [&](int16_t item) {
    DialogItem* it = ItemOf(d, item);
    if (!it || !Enabled(*it)) return false;
    *itemHit = item;
    return true;
  };
  // '\r' or code 3 picks the default item, code 27 or Command-period the cancel item; hit reports
  // nothing when the item is missing or disabled.
  if (c == '\r' || c == 3) return hit(kDefaultItem);
  if (c == 27 || (c == '.' && (ev.modifiers & cmdKey))) return hit(kCancelItem);
  if (c == '\t') {
    // The next edit text takes the keys.
    int16_t n = int16_t(r->items.size());
    for (int16_t k = 1; k <= n; ++k) {
      // Starts after the focus and wraps: with 5 items and focus 5, k = 1 gives (5 + 0) % 5 + 1 =
      // 1; focus 0 starts at item 1. With no visible edit text the focus stays, and Tab never
      // reports a hit.
      int16_t i = int16_t((r->focus + k - 1) % n + 1);
      if ((r->items[size_t(i - 1)].type & 0x7F) == editText && !r->items[size_t(i - 1)].hidden) {
        r->focus = i;
        break;
      }
    }
    return false;
  }
  DialogItem* it = ItemOf(d, r->focus);
  if (!it) return false;
  if (c == 8) {
    if (!it->text.empty()) it->text.pop_back();
  } else if (uint8_t(c) >= 32) {
    it->text += c;
  } else {
    return false;
  }
  Redraw(d, r->focus);
  return hit(r->focus);
}

}  // namespace

void SetDialogItemList(DialogPtr dialog, int16_t item, const std::vector<std::string>& rows) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it || (it->type & 0x7F) != userItem) return;
  it->list = true;
  it->rows = rows;
  if (it->selected > int16_t(rows.size())) it->selected = 0;
  // Keeps the first shown row in 1 to rows - visible + 1: with 10 rows and 4 visible, firstRow 9
  // becomes 7; with fewer rows than fit it is 1.
  it->firstRow = int16_t(std::clamp<int>(it->firstRow, 1, std::max<int>(1, int(rows.size()) - VisibleRows(*it) + 1)));
  InvalWindowRect(dialog, &it->box);
}

std::vector<std::string> GetDialogItemList(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  return it ? it->rows : std::vector<std::string>{};
}

int16_t GetDialogListSelection(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  return it ? it->selected : 0;
}

void SetDialogListSelection(DialogPtr dialog, int16_t item, int16_t row) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it || !it->list) return;
  it->selected = row >= 1 && row <= int16_t(it->rows.size()) ? row : int16_t(0);
  InvalWindowRect(dialog, &it->box);
}

void ScrollDialogList(DialogPtr dialog, int16_t item, int16_t firstRow) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it || !it->list) return;
  it->firstRow = int16_t(std::clamp<int>(firstRow, 1, std::max<int>(1, int(it->rows.size()) - VisibleRows(*it) + 1)));
  InvalWindowRect(dialog, &it->box);
}

int16_t GetDialogListFirstRow(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  return it ? it->firstRow : 0;
}

int16_t DialogListRowAt(DialogPtr dialog, int16_t item, Point pt) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it || !it->list || !PtInRect(pt, &it->box)) return 0;
  // Offset below the top frame pixel, in whole rows; a point in the partial row at the bottom or
  // past the last row gives 0.
  int k = (pt.v - it->box.top - 1) / kDialogListRowHeight;
  if (k < 0 || k >= VisibleRows(*it)) return 0;
  int row = it->firstRow + k;
  return row <= int(it->rows.size()) ? int16_t(row) : int16_t(0);
}

void SetDialogItemRows(DialogPtr dialog, int16_t item, const DialogRows& rows) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it || it->list || (it->type & 0x7F) != userItem) return;
  it->described = true;
  it->describedRows = rows;
}

bool GetDialogItemRows(DialogPtr dialog, int16_t item, DialogRows* rows) {
  DialogItem* it = ItemOf(dialog, item);
  // Described rows take precedence; a list gets a description built from its rows, all enabled, no
  // icons, the rectangle inset by one pixel on top, left and right and as tall as the visible
  // rows.
  if (!it || !rows || !(it->list || it->described)) return false;
  if (it->described) {
    *rows = it->describedRows;
    return true;
  }
  *rows = DialogRows{};
  rows->rows = it->rows;
  rows->enabled.assign(it->rows.size(), true);
  rows->icons.assign(it->rows.size(), 0);
  rows->rowsRect = {int16_t(it->box.top + 1), int16_t(it->box.left + 1),
                    int16_t(it->box.top + 1 + VisibleRows(*it) * kDialogListRowHeight), int16_t(it->box.right - 1)};
  rows->rowHeight = kDialogListRowHeight;
  rows->firstRow = it->firstRow;
  return true;
}

bool DialogListDoubleClicked(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  // Reflects only the latest click on the list and stays set until the next click there.
  return it && it->doubleClicked;
}

bool DialogSelect(const EventRecord& event, DialogPtr dialog, int16_t* itemHit) {
  if (!Rec(dialog) || !itemHit) return false;
  switch (event.what) {
    case mouseDown: return Click(dialog, event, itemHit);
    case keyDown:
    case autoKey: return Key(dialog, event, itemHit);
    case updateEvt:
      BeginUpdate(dialog);
      DrawDialog(dialog);
      EndUpdate(dialog);
      return false;
    default: return false;
  }
}

namespace dialogs {

std::vector<DialogPtr>& ModalStack() {
  static std::vector<DialogPtr> stack;
  return stack;
}

}  // namespace dialogs

DialogPtr FrontModalDialog() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

void SetModalInputHook(ModalInputHookPtr hook) { gInputHook = hook; }

uint32_t ModalWaitCount() { return gWaits; }

void ModalDialog(ModalFilterProcPtr filter, int16_t* itemHit) {
  if (!itemHit) return;
  *itemHit = 0;
  // Runs whichever window is frontmost and does nothing unless it is a dialog, leaving itemHit at
  // 0.
  DialogPtr d = FrontWindow();
  if (!IsDialog(d)) return;
  auto& stack = ModalStack();
  // The dialog appears at most once in the stack, moved to the back, where FrontModalDialog reads
  // it, if it sat lower.
  if (stack.empty() || stack.back() != d) {
    std::erase(stack, d);
    stack.push_back(d);
  }
  DrawDialog(d);
  // Only mouse-down and key events end a wait; other events stay queued.
  constexpr EventMask kMask = mDownMask | keyDownMask | autoKeyMask;
  for (;;) {
    EventRecord ev;
    // The hook runs only when no input waits; it may close the dialog, so that is checked before
    // waiting.
    if (!EventAvail(kMask, &ev)) {
      ++gWaits;
      if (gInputHook && gInputHook(d) == kModalCancel) {
        *itemHit = kCancelItem;
        return;
      }
      if (!IsDialog(d)) return;
    }
    // A turn without an event still reaches the filter, as a null event.
    if (!WaitNextEvent(kMask, &ev, 1, 0)) {
      ev.what = nullEvent;
    }
    // The filter sees every event first and may end the loop itself; otherwise only DialogSelect
    // reporting an item ends it.
    if (filter && filter(d, &ev, itemHit)) return;
    if (!IsDialog(d)) return;
    if (ev.what != nullEvent && DialogSelect(ev, d, itemHit)) return;
  }
}
