// Dialog records, items from 'DITL' bytes, and their drawing.
#include "platform/dialogs/dialogs.h"

#include <algorithm>
#include <map>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"

namespace dialogs {

// A single map, keyed by window pointer, holds the record of every dialog that has not been
// disposed. Map entries keep their addresses while other dialogs come and go, so a pointer from
// Rec or ItemOf stays usable until its own dialog is erased.
std::map<DialogPtr, DialogRecord>& Records() {
  static std::map<DialogPtr, DialogRecord> records;
  return records;
}

DialogRecord* Rec(DialogPtr d) {
  auto it = Records().find(d);
  return it == Records().end() ? nullptr : &it->second;
}

// Item numbers start at 1. With 7 items, item 7 is index 6, while item 0 or item 8 gives null, as
// does an unknown dialog.
DialogItem* ItemOf(DialogPtr d, int16_t item) {
  DialogRecord* r = Rec(d);
  if (!r || item < 1 || item > int16_t(r->items.size())) return nullptr;
  return &r->items[size_t(item - 1)];
}

namespace {

// Reads a big-endian 16-bit word as a signed value.
int16_t Be16(const uint8_t* p) { return int16_t(p[0] << 8 | p[1]); }

Rect ReadRect(const uint8_t* p) { return Rect{Be16(p), Be16(p + 2), Be16(p + 4), Be16(p + 6)}; }

// The first word is the item count minus one, so 6 means 7 items and 0xFFFF (read as -1) means
// none. Each item is a 14-byte header (4 skipped bytes, the rectangle at +4, the type at +12, the
// text length at +13) and then its text, padded to an even length. "Never" therefore takes 5 bytes
// plus 1 pad. Any truncation returns false.
bool ReadItems(const std::vector<uint8_t>& ditl, std::vector<DialogItem>* out) {
  if (ditl.size() < 2) return false;
  int count = Be16(ditl.data()) + 1;
  size_t at = 2;
  for (int i = 0; i < count; ++i) {
    if (at + 14 > ditl.size()) return false;
    DialogItem item;
    item.box = ReadRect(ditl.data() + at + 4);
    item.type = ditl[at + 12];
    size_t len = ditl[at + 13];
    at += 14;
    if (at + len > ditl.size()) return false;
    item.text.assign(reinterpret_cast<const char*>(ditl.data() + at), len);
    at += len + (len & 1);
    out->push_back(item);
  }
  return true;
}

// Writes a length byte and at most 255 bytes of text, with no terminator.
void ToPascal(const std::string& s, Str255 out) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::copy_n(s.data(), out[0], out + 1);
}

// The item shows (height - 2) / 16 rows. A box from 60 to 126 shows (66 - 2) / 16 = 4 rows, row k
// starting at top + 1 + 16k. Drawing stops early once the rows run out. The selected row is
// inverted after its text is drawn.
void DrawList(const DialogItem& it) {
  Rect frame = it.box;
  EraseRect(&frame);
  FrameRect(&frame);
  FontInfo fi;
  GetFontInfo(&fi);
  int visible = (it.box.bottom - it.box.top - 2) / kDialogListRowHeight;
  for (int k = 0; k < visible; ++k) {
    int row = it.firstRow + k;
    if (row < 1 || row > int(it.rows.size())) break;
    Rect r{int16_t(it.box.top + 1 + k * kDialogListRowHeight), int16_t(it.box.left + 1),
           int16_t(it.box.top + 1 + (k + 1) * kDialogListRowHeight), int16_t(it.box.right - 1)};
    const std::string& text = it.rows[size_t(row - 1)];
    MoveTo(int16_t(r.left + 4), int16_t(r.bottom - fi.descent - 2));
    DrawText(text.data(), 0, int16_t(std::min<size_t>(text.size(), 255)));
    if (row == it.selected) InvertRect(&r);
  }
}

}  // namespace

// Only the low 7 bits choose the drawing, so disabled items look like enabled ones. A user item
// that is a list is drawn as a list even when a procedure is installed. Any other type is drawn
// only through its control.
void DrawItem(DialogPtr d, int16_t index) {
  DialogItem* it = ItemOf(d, index);
  if (!it || it->hidden) return;
  switch (it->type & 0x7F) {
    case statText: {
      Rect box = it->box;
      EraseRect(&box);
      TETextBox(it->text.data(), int32_t(it->text.size()), &box, teFlushLeft);
      break;
    }
    case editText: {
      Rect frame = it->box;
      InsetRect(&frame, -3, -3);
      EraseRect(&frame);
      FrameRect(&frame);
      Rect box = it->box;
      TETextBox(it->text.data(), int32_t(it->text.size()), &box, teFlushLeft);
      break;
    }
    case userItem:
      if (it->list) DrawList(*it);
      else if (it->proc) it->proc(d, index);
      break;
    default:
      if (it->control) Draw1Control(it->control);
      break;
  }
}

}  // namespace dialogs

using namespace dialogs;

// Items are parsed before the window exists, so a malformed item list leaves no window behind.
// Visible and goAway are the low bytes of their padded words. The serial counter starts at 1 and
// only grows, so 0 never names a dialog. The port is switched to the new window while its controls
// are made, then restored.
DialogPtr NewDialogFromData(const std::vector<uint8_t>& dlog, const std::vector<uint8_t>& ditl) {
  // Bounds (8 bytes), procID, visible, goAway (each padded to 16 bits),
  // refCon (32), the item list's id (16) and the counted title.
  if (dlog.size() < 21 || size_t(21 + dlog[20]) > dlog.size()) return nullptr;
  std::vector<DialogItem> items;
  if (!ReadItems(ditl, &items)) return nullptr;
  Rect bounds = ReadRect(dlog.data());
  Str255 title;
  title[0] = dlog[20];
  std::copy_n(dlog.data() + 21, title[0], title + 1);
  WindowPtr w = NewWindow(&bounds, title, dlog[10] != 0, dlog[12] != 0, 0);
  if (!w) return nullptr;
  static uint32_t serials = 0;
  DialogRecord& r = Records()[w];
  r.items = std::move(items);
  r.serial = ++serials;
  GrafPtr old = CurrentPort();
  SetPort(w);
  for (size_t i = 0; i < r.items.size(); ++i) {
    DialogItem& it = r.items[i];
    int16_t kind = it.type & 0x7F;
    if (kind == btnCtrl || kind == chkCtrl || kind == radCtrl) {
      Str255 t;
      ToPascal(it.text, t);
      it.control = NewControl(w, &it.box, t, true, 0, 0, 1,
                              kind == btnCtrl   ? pushButProc
                              : kind == chkCtrl ? checkBoxProc
                                                : radioButProc,
                              0);
    }
    // The first edit text in item order gets the keyboard focus.
    if (kind == editText && r.focus == 0) r.focus = int16_t(i + 1);
  }
  SetPort(old);
  return w;
}

// The item list's id is the big-endian word at bytes 18-19 of the 'DLOG'. This function sets
// resNotFound itself only when the bytes fail to parse.
DialogPtr GetNewDialog(int16_t dialogID) {
  auto bytes = [](Handle h) {
    std::vector<uint8_t> v;
    if (h) v.assign(DerefHandle(h), DerefHandle(h) + GetHandleSize(h));
    return v;
  };
  Handle dlog = GetResource(FourCC("DLOG"), dialogID);
  if (!dlog) return nullptr;
  std::vector<uint8_t> d = bytes(dlog);
  if (d.size() < 21) return nullptr;
  Handle ditl = GetResource(FourCC("DITL"), int16_t(d[18] << 8 | d[19]));
  if (!ditl) return nullptr;
  DialogPtr dialog = NewDialogFromData(d, bytes(ditl));
  if (!dialog) SetResError(resNotFound);
  return dialog;
}

// The dialog leaves the modal stack before its record and window go, so FrontModalDialog falls
// back to the dialog beneath it. Windows that are not dialogs are ignored.
void DisposeDialog(DialogPtr dialog) {
  if (!Rec(dialog)) return;
  KillControls(dialog);
  std::erase(ModalStack(), dialog);
  Records().erase(dialog);
  DisposeWindow(dialog);
}

bool IsDialog(DialogPtr dialog) { return Rec(dialog) != nullptr; }

uint32_t DialogSerial(DialogPtr dialog) {
  DialogRecord* r = Rec(dialog);
  return r ? r->serial : 0;
}

int16_t CountDITL(DialogPtr dialog) {
  DialogRecord* r = Rec(dialog);
  return r ? int16_t(r->items.size()) : 0;
}

// Each output is optional. A bad item yields 0, 0 and an empty rectangle.
void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* type, Handle* control, Rect* box) {
  DialogItem* it = ItemOf(dialog, item);
  if (type) *type = it ? it->type : 0;
  if (control) *control = it ? it->control : 0;
  if (box) *box = it ? it->box : Rect{};
}

void SetUserItemProc(DialogPtr dialog, int16_t item, UserItemProcPtr proc) {
  if (DialogItem* it = ItemOf(dialog, item)) it->proc = proc;
}

std::string GetDialogItemText(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  return it ? it->text : std::string();
}

// A button's title follows the text. The box is invalidated rather than redrawn now.
void SetDialogItemText(DialogPtr dialog, int16_t item, const std::string& text) {
  DialogItem* it = ItemOf(dialog, item);
  if (!it) return;
  it->text = text;
  if (it->control) {
    Str255 t;
    ToPascal(text, t);
    SetControlTitle(it->control, t);
  }
  InvalWindowRect(dialog, &it->box);
}

int16_t GetDialogKeyboardFocus(DialogPtr dialog) {
  DialogRecord* r = Rec(dialog);
  return r ? r->focus : 0;
}

// Only edit texts take the focus; other items leave it unchanged, silently.
void SetDialogKeyboardFocus(DialogPtr dialog, int16_t item) {
  DialogItem* it = ItemOf(dialog, item);
  if (it && (it->type & 0x7F) == editText) Rec(dialog)->focus = item;
}

// The hidden flag makes DrawItem skip the item, and the control is hidden as well.
void HideDialogItem(DialogPtr dialog, int16_t item) {
  if (DialogItem* it = ItemOf(dialog, item)) {
    it->hidden = true;
    if (it->control) HideControl(it->control);
    InvalWindowRect(dialog, &it->box);
  }
}

void ShowDialogItem(DialogPtr dialog, int16_t item) {
  if (DialogItem* it = ItemOf(dialog, item)) {
    it->hidden = false;
    if (it->control) ShowControl(it->control);
    InvalWindowRect(dialog, &it->box);
  }
}

// Items are drawn in order, so a later item paints over an earlier one that overlaps it. The
// caller's port is restored afterwards.
void DrawDialog(DialogPtr dialog) {
  if (!Rec(dialog)) return;
  GrafPtr old = CurrentPort();
  SetPort(dialog);
  for (int16_t i = 1; i <= CountDITL(dialog); ++i) DrawItem(dialog, i);
  // The default button wears a thick rounded ring.
  DialogItem* def = ItemOf(dialog, kDefaultItem);
  // The ring is drawn only when item 1 is a visible button. PenNormal then resets the pen for
  // later drawing.
  if (def && (def->type & 0x7F) == btnCtrl && !def->hidden) {
    Rect ring = def->box;
    InsetRect(&ring, -4, -4);
    PenSize(3, 3);
    FrameRoundRect(&ring, 16, 16);
    PenNormal();
  }
  SetPort(old);
}
