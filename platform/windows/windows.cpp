// Windows on a global desktop: order, hit testing, update regions, cursors.
#include "platform/windows/windows.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/controls_internal.h"
#include "platform/events/events.h"
#include "platform/resources/resources.h"
#include "platform/windows/window_internal.h"

namespace {

// Registry of live windows, with index 0 frontmost. Data() checks membership here, so a pointer
// not in this list, including one already disposed, counts as no window.
std::vector<WindowPtr> gOrder;  // front to back, all windows
// Each new window takes the next value, so windows made in one run get distinct ids until the
// counter wraps.
uint32_t gNextNative = 0x57000001;
Cursor gCursor{};
// 0 means the arrow, -1 a cursor set from data, and any other value a resource or system cursor
// id.
int16_t gCursorId = 0;

// Linear search of gOrder. Its answer is the gate for every public call that takes a WindowPtr.
WindowData* Data(WindowPtr w) {
  if (!w || std::find(gOrder.begin(), gOrder.end(), w) == gOrder.end()) return nullptr;
  return w->window;
}

// *out must already be initialised, because it is finalised before being replaced. The rectangle
// is placed at the port origin rather than at (0, 0).
void PortRegion(WindowPtr w, pixman_region32_t* out) {
  pixman_region32_fini(out);
  pixman_region32_init_rect(out, w->originH, w->originV, uint32_t(w->width), uint32_t(w->height));
}

}  // namespace

// Negative extents clamp to zero. For example, bounds {100, 100, 200, 300} gives a 200 x 100 port.
// The window goes in front of all others, and its update region covers the whole port, so the
// first update paints everything.
WindowPtr NewWindow(const Rect* bounds, ConstStringPtr title, bool visible, bool goAwayFlag, int32_t refCon) {
  if (!bounds) return nullptr;
  auto* p = new GrafPort;
  int32_t w = std::max(0, int32_t(bounds->right) - bounds->left);
  int32_t h = std::max(0, int32_t(bounds->bottom) - bounds->top);
  qd::InitPort(p, 32, w, h);
  auto* d = new WindowData;
  d->content = *bounds;
  // title[0] is the length byte of the counted string, and the text follows it.
  if (title) d->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
  d->visible = visible;
  d->goAway = goAwayFlag;
  d->refCon = refCon;
  d->native = gNextNative++;
  p->window = d;
  gOrder.insert(gOrder.begin(), p);
  PortRegion(p, &d->update);
  return p;
}

bool IsWindow(WindowPtr window) { return Data(window) != nullptr; }

// Controls are disposed while the window is still registered. The window then leaves gOrder, and
// the current port is cleared if it was this window, before the memory is freed.
void DisposeWindow(WindowPtr window) {
  WindowData* d = Data(window);
  if (!d) return;
  DisposeWindowControls(window);
  gOrder.erase(std::find(gOrder.begin(), gOrder.end(), window));
  if (CurrentPort() == window) SetPort(nullptr);
  delete d;
  window->window = nullptr;
  delete window;
}

void SetWTitle(WindowPtr window, ConstStringPtr title) {
  if (WindowData* d = Data(window); d && title) d->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
}

void GetWTitle(WindowPtr window, Str255 title) {
  if (!title) return;
  title[0] = 0;
  if (WindowData* d = Data(window)) {
    // Capped at 255 so the length fits the Str255 count byte.
    size_t n = std::min<size_t>(255, d->title.size());
    title[0] = uint8_t(n);
    std::memcpy(title + 1, d->title.data(), n);
  }
}

int32_t GetWRefCon(WindowPtr window) {
  WindowData* d = Data(window);
  return d ? d->refCon : 0;
}
void SetWRefCon(WindowPtr window, int32_t refCon) {
  if (WindowData* d = Data(window)) d->refCon = refCon;
}
void GetWindowBounds(WindowPtr window, Rect* r) {
  if (WindowData* d = Data(window); d && r) *r = d->content;
}

void ShowWindow(WindowPtr window) {
  if (WindowData* d = Data(window)) d->visible = true;
}
void HideWindow(WindowPtr window) {
  if (WindowData* d = Data(window)) d->visible = false;
}
bool IsWindowVisible(WindowPtr window) {
  WindowData* d = Data(window);
  return d && d->visible;
}

// Keeps the size and moves the top-left corner to (h, v); Rect order is top, left, bottom, right.
// For example, content {50, 60, 90, 100} moved to (0, 0) becomes {0, 0, 40, 40}. Nothing is
// invalidated.
void MoveWindow(WindowPtr window, int16_t h, int16_t v, bool bringToFront) {
  WindowData* d = Data(window);
  if (!d) return;
  int16_t w = int16_t(d->content.right - d->content.left), ht = int16_t(d->content.bottom - d->content.top);
  d->content = {v, h, int16_t(v + ht), int16_t(h + w)};
  if (bringToFront) BringToFront(window);
}

// Swaps the old pixel buffer out, then reallocates through InitPort. Only the overlapping top-left
// block of cw x ch pixels is copied back, row by row, at 4 bytes per pixel.
void SizeWindow(WindowPtr window, int16_t w, int16_t h, bool update) {
  WindowData* d = Data(window);
  if (!d || w < 0 || h < 0) return;
  GrafPort old;
  old.depth = window->depth;
  old.width = window->width;
  old.height = window->height;
  old.rowBytes = window->rowBytes;
  old.pixels.swap(window->pixels);
  qd::InitPort(window, 32, w, h);
  int32_t cw = std::min<int32_t>(w, old.width), ch = std::min<int32_t>(h, old.height);
  // A window of zero width or height has no pixels to keep.
  if (cw <= 0 || old.pixels.empty()) ch = 0;
  for (int32_t y = 0; y < ch; ++y)
    std::memcpy(window->pixels.data() + size_t(y) * window->rowBytes, old.pixels.data() + size_t(y) * old.rowBytes,
                size_t(cw) * 4);
  d->content.right = int16_t(d->content.left + w);
  d->content.bottom = int16_t(d->content.top + h);
  // Only the new area outside the kept block is invalidated, offset by the port origin. For
  // example, growing 200 x 100 to 300 x 100 invalidates x 200..300.
  if (update) {
    pixman_region32_t all, kept;
    pixman_region32_init_rect(&all, window->originH, window->originV, uint32_t(w), uint32_t(h));
    pixman_region32_init_rect(&kept, window->originH, window->originV, uint32_t(cw), uint32_t(ch));
    pixman_region32_subtract(&all, &all, &kept);
    pixman_region32_union(&d->update, &d->update, &all);
    pixman_region32_fini(&all);
    pixman_region32_fini(&kept);
  }
}

// Erases the window and reinserts it at index 0. An unknown window is left untouched.
void BringToFront(WindowPtr window) {
  if (!Data(window)) return;
  gOrder.erase(std::find(gOrder.begin(), gOrder.end(), window));
  gOrder.insert(gOrder.begin(), window);
}

void SelectWindow(WindowPtr window) { BringToFront(window); }

// When behind is null or not a live window, find yields end() and the window goes to the back.
void SendBehind(WindowPtr window, WindowPtr behind) {
  if (!Data(window)) return;
  gOrder.erase(std::find(gOrder.begin(), gOrder.end(), window));
  auto it = std::find(gOrder.begin(), gOrder.end(), behind);
  gOrder.insert(it == gOrder.end() ? gOrder.end() : it + 1, window);
}

// Hidden windows are skipped, so this returns the frontmost visible window, or null.
WindowPtr FrontWindow() {
  for (WindowPtr w : gOrder)
    if (w->window->visible) return w;
  return nullptr;
}

std::vector<WindowPtr> WindowOrder() {
  std::vector<WindowPtr> out;
  for (WindowPtr w : gOrder)
    if (w->window->visible) out.push_back(w);
  return out;
}

// sizeAt adds the pointer's travel since start to the current size and clamps it. max(left, right)
// keeps the upper bound at or above the lower, as std::clamp requires. In the test, a 300 x 200
// window dragged by (-40, -20) yields 260 x 180, that is (180 << 16) | 260.
int32_t GrowWindow(WindowPtr window, Point start, const Rect* sizeRect) {
  if (!IsWindow(window) || !sizeRect) return 0;
  const Rect content = window->window->content;
  const int width = content.right - content.left, height = content.bottom - content.top;
  auto sizeAt = [&](Point g) {
    int w = std::clamp<int>(width + g.h - start.h, sizeRect->left, std::max(sizeRect->left, sizeRect->right));
    int h = std::clamp<int>(height + g.v - start.v, sizeRect->top, std::max(sizeRect->top, sizeRect->bottom));
    return Point{int16_t(h), int16_t(w)};
  };
  // The outline is drawn into the window's own port with an XOR grey pen. The previous port and
  // pen state are restored before returning.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(window);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  PenMode(patXor);
  PenPat(&kGrayPat);
  auto outline = [](Point size) {
    Rect r{0, 0, size.v, size.h};
    FrameRect(&r);
  };
  Point shown = {int16_t(height), int16_t(width)}, g = start;
  // With patXor, drawing the same frame twice erases it. Each change therefore redraws the old
  // outline, then draws the new one. The outline call after the loop removes the last frame,
  // leaving the pixels as they were.
  outline(shown);
  while (StillDown()) {
    GetGlobalMouse(&g);
    Point now = sizeAt(g);
    // Polls until the button is released and skips redrawing while the clamped size is unchanged.
    if (now.h == shown.h && now.v == shown.v) continue;
    outline(shown);
    outline(now);
    shown = now;
  }
  outline(shown);
  SetPenState(&pen);
  SetPort(saved);
  // The answer uses the mouse position read after release, not the last size shown.
  GetGlobalMouse(&g);
  Point size = sizeAt(g);
  if (size.h == width && size.v == height) return 0;
  return int32_t(uint32_t(uint16_t(size.v)) << 16 | uint16_t(size.h));
}

// Windows are tried front to back, and the first visible one whose frame (content plus the title
// bar above it) holds the point wins. The close box is a 12 x 12 square, 8 pixels from the frame's
// left and 4 from its top. In the test, window a has content {100, 100, 200, 300}: its frame top
// is 80, so point h 110, v 88 falls in box {84, 108, 96, 120}.
int16_t FindWindow(Point pt, WindowPtr* window) {
  if (window) *window = nullptr;
  for (WindowPtr w : gOrder) {
    WindowData* d = w->window;
    if (!d->visible) continue;
    Rect frame = d->content;
    frame.top = int16_t(frame.top - kTitleBarHeight);
    if (!PtInRect(pt, &frame)) continue;
    if (window) *window = w;
    if (PtInRect(pt, &d->content)) return inContent;
    // Close box: a square at the left of the title bar.
    Rect box{int16_t(frame.top + 4), int16_t(frame.left + 8), int16_t(frame.top + 16), int16_t(frame.left + 20)};
    if (d->goAway && PtInRect(pt, &box)) return inGoAway;
    return inDrag;
  }
  return inDesk;
}

// Removes the port origin and adds the content's top-left. In the test, origin (5, 7) and content
// left 60, top 50 map local (20, 10) to (75, 53). Nothing changes unless the current port is a
// window.
void LocalToGlobal(Point* pt) {
  GrafPort* p = CurrentPort();
  if (!pt || !p || !p->window) return;
  pt->h = int16_t(pt->h - p->originH + p->window->content.left);
  pt->v = int16_t(pt->v - p->originV + p->window->content.top);
}

void GlobalToLocal(Point* pt) {
  GrafPort* p = CurrentPort();
  if (!pt || !p || !p->window) return;
  pt->h = int16_t(pt->h + p->originH - p->window->content.left);
  pt->v = int16_t(pt->v + p->originV - p->window->content.top);
}

namespace {
// Adds a region to a window's update region, or removes it.
void ChangeUpdate(WindowPtr window, pixman_region32_t* reg, bool add) {
  WindowData* d = Data(window);
  if (d) {
    if (add) pixman_region32_union(&d->update, &d->update, reg);
    else pixman_region32_subtract(&d->update, &d->update, reg);
  }
  // The region is finalised in every case, even for an unknown window, so callers hand over an
  // initialised region they no longer own.
  pixman_region32_fini(reg);
}

// The region is initialised before RectToRegion fills it, because ChangeUpdate finalises whatever
// it receives.
void ChangeUpdateRect(WindowPtr window, const Rect* r, bool add) {
  if (!r) return;
  pixman_region32_t reg;
  pixman_region32_init(&reg);
  qd::RectToRegion(r, &reg);
  ChangeUpdate(window, &reg, add);
}

void ChangeUpdateRgn(WindowPtr window, RgnHandle rgn, bool add) {
  pixman_region32_t reg;
  pixman_region32_init(&reg);
  qd::LoadRgn(rgn, &reg);
  ChangeUpdate(window, &reg, add);
}
}  // namespace

void InvalWindowRect(WindowPtr window, const Rect* r) { ChangeUpdateRect(window, r, true); }
void InvalWindowRgn(WindowPtr window, RgnHandle rgn) { ChangeUpdateRgn(window, rgn, true); }
void ValidWindowRect(WindowPtr window, const Rect* r) { ChangeUpdateRect(window, r, false); }
void ValidWindowRgn(WindowPtr window, RgnHandle rgn) { ChangeUpdateRgn(window, rgn, false); }

// These forms act on the current port. If that port is not a live window, Data fails and nothing
// changes.
void InvalRect(const Rect* r) { InvalWindowRect(CurrentPort(), r); }
void InvalRgn(RgnHandle rgn) { InvalWindowRgn(CurrentPort(), rgn); }
void ValidRect(const Rect* r) { ValidWindowRect(CurrentPort(), r); }
void ValidRgn(RgnHandle rgn) { ValidWindowRgn(CurrentPort(), rgn); }

void GetWindowUpdateRgn(WindowPtr window, RgnHandle rgn) {
  if (WindowData* d = Data(window)) qd::StoreRgn(rgn, &d->update);
}

bool WindowNeedsUpdate(WindowPtr window) {
  WindowData* d = Data(window);
  return d && pixman_region32_not_empty(&d->update);
}

// inUpdate blocks a nested BeginUpdate from overwriting savedVis. The update region is stored
// offset by the port origin, so it is shifted back before being intersected with vis. The update
// region is then emptied, and the clip is recomputed from the narrowed vis.
void BeginUpdate(WindowPtr window) {
  WindowData* d = Data(window);
  if (!d || d->inUpdate) return;
  d->inUpdate = true;
  pixman_region32_copy(&d->savedVis, &window->vis);
  pixman_region32_t upd;
  pixman_region32_init(&upd);
  pixman_region32_copy(&upd, &d->update);
  pixman_region32_translate(&upd, -window->originH, -window->originV);
  pixman_region32_intersect(&window->vis, &window->vis, &upd);
  pixman_region32_fini(&upd);
  pixman_region32_clear(&d->update);
  qd::InvalidateClip(window);
}

// Restores vis only after a matching BeginUpdate. A stray EndUpdate does nothing.
void EndUpdate(WindowPtr window) {
  WindowData* d = Data(window);
  if (!d || !d->inUpdate) return;
  d->inUpdate = false;
  pixman_region32_copy(&window->vis, &d->savedVis);
  qd::InvalidateClip(window);
}

uint32_t GetNativeWindow(WindowPtr window) {
  WindowData* d = Data(window);
  return d ? d->native : 0;
}

// Linear search. An id that was never issued, or belongs to a disposed window, gives null.
WindowPtr WindowFromNative(uint32_t native) {
  for (WindowPtr w : gOrder)
    if (w->window->native == native) return w;
  return nullptr;
}

// Adds the whole port rectangle to the update region without touching the pixels.
void InvalidateNativeWindow(uint32_t native) {
  WindowPtr w = WindowFromNative(native);
  if (!w) return;
  pixman_region32_t all;
  pixman_region32_init(&all);
  PortRegion(w, &all);
  pixman_region32_union(&w->window->update, &w->window->update, &all);
  pixman_region32_fini(&all);
}

void InitCursor() {
  gCursor = Cursor{};
  gCursorId = 0;
}

// A null cursor leaves the current one in place. Otherwise the cursor is reported with id -1,
// because it has no resource.
void SetCursor(const Cursor* cursor) {
  if (!cursor) return;
  gCursor = *cursor;
  gCursorId = -1;
}

namespace {

// The system's own cursors, used when no open resource file has a 'CURS' of
// that id: 1 the text (I-beam) cursor, 4 the watch.
bool SetSystemCursor(int16_t cursorId) {
  static const Cursor kIBeam = {{0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
                                {0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
                                {7, 7}};
  static const Cursor kWatch = {{0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x4080, 0x8440, 0x8440, 0x8460, 0x9C40, 0x8040,
                                 0x8040, 0x4080, 0x3F00, 0x3F00, 0x3F00, 0x3F00},
                                {0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x7F80, 0xFFC0, 0xFFC0, 0xFFE0, 0xFFC0, 0xFFC0,
                                 0xFFC0, 0x7F80, 0x3F00, 0x3F00, 0x3F00, 0x3F00},
                                {8, 8}};
  // Only ids 1 and 4 have built-in shapes. Any other id returns false and leaves the current
  // cursor and id unchanged.
  const Cursor* c = cursorId == 1 ? &kIBeam : cursorId == 4 ? &kWatch : nullptr;
  if (!c) return false;
  gCursor = *c;
  gCursorId = cursorId;
  return true;
}

}  // namespace

// A 'CURS' resource is read as 16 big-endian data words, 16 mask words, then the hotspot's v and
// h, which is 68 bytes in all. A missing or shorter resource falls back to the built-in cursors.
// In the test, id 32000 therefore returns false and the id stays -1.
bool SetCursorFromResource(int16_t cursorId) {
  Handle h = GetResource(FourCC("CURS"), cursorId);
  if (!h || GetHandleSize(h) < 68) return SetSystemCursor(cursorId);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(DerefHandle(h));
  // A handle with no data returns false and changes nothing.
  if (!d) return false;
  Cursor c{};
  for (int i = 0; i < 16; ++i) {
    c.data[i] = uint16_t((d[2 * i] << 8) | d[2 * i + 1]);
    c.mask[i] = uint16_t((d[32 + 2 * i] << 8) | d[33 + 2 * i]);
  }
  c.hotSpot.v = int16_t((d[64] << 8) | d[65]);
  c.hotSpot.h = int16_t((d[66] << 8) | d[67]);
  gCursor = c;
  gCursorId = cursorId;
  return true;
}

int16_t CurrentCursorId() { return gCursorId; }
const Cursor& CurrentCursor() { return gCursor; }
