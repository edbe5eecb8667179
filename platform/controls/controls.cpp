// Scroll bars and buttons.
#include "platform/controls/controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/controls/controls_internal.h"
#include "platform/events/events.h"
#include "platform/text/text.h"
#include "platform/windows/window_internal.h"

namespace {

// Holds the state of one control, keyed by its handle in gControls. hilite holds the part shown
// pressed; 255 marks the control inactive.
struct ControlRecord {
  WindowPtr owner = nullptr;
  Rect bounds{};
  std::string title;
  bool visible = true;
  int16_t hilite = 0;
  int16_t value = 0, min = 0, max = 0;
  int16_t proc = 0;
  int32_t refCon = 0;
  ControlActionProcPtr action = nullptr;
};

// The only store of control state. The handle is just a key, and every accessor goes through Rec,
// which returns null for unknown or disposed handles.
std::map<ControlHandle, ControlRecord> gControls;

ControlRecord* Rec(ControlHandle c) {
  auto it = gControls.find(c);
  return it == gControls.end() ? nullptr : &it->second;
}

// A square bar counts as vertical.
bool Vertical(const ControlRecord& r) { return (r.bounds.bottom - r.bounds.top) >= (r.bounds.right - r.bounds.left); }

struct BarGeometry {
  Rect up, down, track, thumb;
  bool hasThumb = false;
};

// Arrow boxes of kScrollBarWidth at both ends (shorter when the bar is too
// short), the track between them and a square thumb placed by the value.
BarGeometry Geometry(const ControlRecord& r) {
  BarGeometry g;
  Rect b = r.bounds;
  bool vert = Vertical(r);
  int32_t len = vert ? b.bottom - b.top : b.right - b.left;
  // Each arrow box is capped at half the bar's length. In a bar 20 long, each arrow is at most 10,
  // so the two arrows never overlap.
  int32_t arrow = std::min<int32_t>(kScrollBarWidth, std::max(0, len / 2));
  if (vert) {
    g.up = {b.top, b.left, int16_t(b.top + arrow), b.right};
    g.down = {int16_t(b.bottom - arrow), b.left, b.bottom, b.right};
    g.track = {int16_t(b.top + arrow), b.left, int16_t(b.bottom - arrow), b.right};
  } else {
    g.up = {b.top, b.left, b.bottom, int16_t(b.left + arrow)};
    g.down = {b.top, int16_t(b.right - arrow), b.bottom, b.right};
    g.track = {b.top, int16_t(b.left + arrow), b.bottom, int16_t(b.right - arrow)};
  }
  int32_t trackLen = vert ? g.track.bottom - g.track.top : g.track.right - g.track.left;
  // No thumb when the range is empty, the track is shorter than a thumb, or the control is
  // inactive.
  if (r.max > r.min && trackLen >= kScrollBarWidth && r.hilite != 255) {
    g.hasThumb = true;
    // The thumb's offset is scaled from the range onto the track's free length. Example: value 5
    // in 0..10 with 60 pixels free gives pos 30. The 64-bit math keeps the product of wide ranges
    // from overflowing.
    int32_t pos = int32_t((int64_t(r.value) - r.min) * (trackLen - kScrollBarWidth) / (int64_t(r.max) - r.min));
    if (vert) g.thumb = {int16_t(g.track.top + pos), b.left, int16_t(g.track.top + pos + kScrollBarWidth), b.right};
    else g.thumb = {b.top, int16_t(g.track.left + pos), b.bottom, int16_t(g.track.left + pos + kScrollBarWidth)};
  }
  return g;
}

// An arrow outline inside box, pointing up, down, left or right, filled when
// pressed.
void DrawArrow(const Rect& box, int dir, bool pressed) {
  int32_t w = box.right - box.left, h = box.bottom - box.top;
  // Points of an up arrow in a 16 x 16 box; others are turned.
  static const int pts[8][2] = {{7, 3}, {2, 8}, {5, 8}, {5, 12}, {10, 12}, {10, 8}, {13, 8}, {8, 3}};
  PolyHandle poly = OpenPoly();
  // Nine steps over eight points: the last revisits point 0 to close the outline.
  for (int i = 0; i <= 8; ++i) {
    int x = pts[i % 8][0], y = pts[i % 8][1];
    int tx = x, ty = y;
    // dir 0 up, 1 down (y flipped), 2 left (x and y swapped), 3 right (swapped, then the new x
    // flipped). The result is then scaled from the 16 x 16 grid to the box.
    if (dir == 1) {
      tx = x;
      ty = 15 - y;
    }
    if (dir == 2) {
      tx = y;
      ty = x;
    }
    if (dir == 3) {
      tx = 15 - y;
      ty = x;
    }
    tx = tx * w / 16;
    ty = ty * h / 16;
    if (i == 0) MoveTo(int16_t(box.left + tx), int16_t(box.top + ty));
    else LineTo(int16_t(box.left + tx), int16_t(box.top + ty));
  }
  ClosePoly();
  if (pressed) PaintPoly(poly);
  FramePoly(poly);
  KillPoly(poly);
}

void DrawScrollBar(const ControlRecord& r) {
  BarGeometry g = Geometry(r);
  bool vert = Vertical(r);
  EraseRect(&r.bounds);
  FrameRect(&r.bounds);
  // An inactive bar or one with an empty range shows neither arrows nor a thumb.
  if (r.hilite == 255 || r.max <= r.min) return;  // inactive: a plain white bar
  Rect up = g.up, down = g.down;
  FrameRect(&up);
  FrameRect(&down);
  DrawArrow(up, vert ? 0 : 2, r.hilite == inUpButton);
  DrawArrow(down, vert ? 1 : 3, r.hilite == inDownButton);
  Rect track = g.track;
  // The gray track is inset across the bar so the frame's sides stay visible.
  if (vert) InsetRect(&track, 1, 0);
  else InsetRect(&track, 0, 1);
  FillRect(&track, &kGrayPat);
  if (g.hasThumb) {
    Rect t = g.thumb;
    EraseRect(&t);
    FrameRect(&t);
    if (r.hilite == inThumb) {
      InsetRect(&t, 2, 2);
      FillRect(&t, &kGrayPat);
    }
  }
}

void DrawButtonLike(const ControlRecord& r) {
  Rect b = r.bounds;
  FontInfo fi;
  GetFontInfo(&fi);
  const auto* title = reinterpret_cast<const uint8_t*>(r.title.data());
  int16_t tw = TextWidth(title, 0, int16_t(r.title.size()));
  // Centres the text vertically. With top 0, bottom 20, ascent 9 and descent 2, the baseline is
  // (0+20+9-2)/2 = 13.
  int16_t base = int16_t((b.top + b.bottom + fi.ascent - fi.descent) / 2);
  if (r.proc == pushButProc) {
    EraseRoundRect(&b, 10, 10);
    FrameRoundRect(&b, 10, 10);
    MoveTo(int16_t((b.left + b.right - tw) / 2), base);
    DrawText(title, 0, int16_t(r.title.size()));
    if (r.hilite == inButton) InvertRoundRect(&b, 10, 10);
    return;
  }
  EraseRect(&b);
  int16_t box = 12;
  // A 12-pixel box, 2 pixels in from the left and vertically centred. The title starts 5 pixels
  // past it.
  int16_t top = int16_t((b.top + b.bottom - box) / 2);
  Rect mark{top, int16_t(b.left + 2), int16_t(top + box), int16_t(b.left + 2 + box)};
  if (r.proc == checkBoxProc) {
    FrameRect(&mark);
    if (r.value) {
      MoveTo(mark.left, mark.top);
      LineTo(int16_t(mark.right - 1), int16_t(mark.bottom - 1));
      MoveTo(int16_t(mark.right - 1), mark.top);
      LineTo(mark.left, int16_t(mark.bottom - 1));
    }
  } else {
    FrameOval(&mark);
    if (r.value) {
      Rect dot = mark;
      InsetRect(&dot, 3, 3);
      PaintOval(&dot);
    }
  }
  // Check boxes and radio buttons show being pressed as an inner frame.
  if (r.hilite == inCheckBox) {
    Rect in = mark;
    InsetRect(&in, 1, 1);
    FrameRect(&in);
  }
  MoveTo(int16_t(mark.right + 5), base);
  DrawText(title, 0, int16_t(r.title.size()));
}

// Draws in the owner's port with a normal black-on-white pen, then restores the port, pen and
// colours. This keeps the caller's drawing state unchanged.
void DrawOne(ControlRecord& r) {
  if (!r.visible || !r.owner) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(r.owner);
  PenState pen;
  GetPenState(&pen);
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  PenNormal();
  RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  if (r.proc == scrollBarProc) DrawScrollBar(r);
  else DrawButtonLike(r);
  RGBForeColor(&fore);
  RGBBackColor(&back);
  SetPenState(&pen);
  SetPort(saved);
}

// Bounds v to min..max. max is raised to min in case the two are reversed.
int16_t Clamp(const ControlRecord& r, int32_t v) {
  int16_t hi = std::max(r.min, r.max);
  return int16_t(std::clamp<int32_t>(v, r.min, hi));
}

void Invalidate(ControlRecord& r) {
  if (r.owner) InvalWindowRect(r.owner, &r.bounds);
}

}  // namespace

void DisposeWindowControls(WindowPtr window) { KillControls(window); }

ControlHandle NewControl(WindowPtr window, const Rect* bounds, ConstStringPtr title, bool visible, int16_t value,
                         int16_t min, int16_t max, int16_t procID, int32_t refCon) {
  if (!IsWindow(window) || !bounds) return 0;
  // The handle's four cleared bytes are never read. It only gives the control a distinct key; a
  // null handle makes the call fail and return 0.
  ControlHandle h = NewHandleClear(4);
  if (!h) return 0;
  ControlRecord r;
  r.owner = window;
  r.bounds = *bounds;
  if (title) r.title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
  r.visible = visible;
  r.min = min;
  // A max below min is raised to min, so the range is never inverted.
  r.max = std::max(min, max);
  r.value = Clamp(r, value);
  r.proc = procID;
  r.refCon = refCon;
  gControls[h] = r;
  window->window->controls.push_back(h);
  // Draws the stored record rather than the local copy r.
  if (visible) DrawOne(gControls[h]);
  return h;
}

void DisposeControl(ControlHandle c) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  if (r->owner && r->owner->window) {
    auto& v = r->owner->window->controls;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
  gControls.erase(c);
  DisposeHandle(c);
}

void KillControls(WindowPtr window) {
  if (!window || !window->window) return;
  // Iterates over a copy, because DisposeControl removes each handle from the window's list.
  std::vector<Handle> list = window->window->controls;
  for (Handle h : list) DisposeControl(h);
}

bool IsValidControlHandle(ControlHandle c) { return Rec(c) != nullptr; }

void DrawControls(WindowPtr window) {
  if (!IsWindow(window)) return;
  for (Handle h : window->window->controls)
    if (ControlRecord* r = Rec(h)) DrawOne(*r);
}

void Draw1Control(ControlHandle c) {
  if (ControlRecord* r = Rec(c)) DrawOne(*r);
}

void ShowControl(ControlHandle c) {
  ControlRecord* r = Rec(c);
  if (!r || r->visible) return;
  r->visible = true;
  DrawOne(*r);
}

void HideControl(ControlHandle c) {
  ControlRecord* r = Rec(c);
  if (!r || !r->visible) return;
  r->visible = false;
  if (r->owner) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(r->owner);
    EraseRect(&r->bounds);
    SetPort(saved);
    Invalidate(*r);
  }
}

bool IsControlVisible(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r && r->visible;
}

void MoveControl(ControlHandle c, int16_t h, int16_t v) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  bool vis = r->visible;
  // Hiding first erases and invalidates the old bounds. ShowControl then draws at the new place.
  if (vis) HideControl(c);
  OffsetRect(&r->bounds, int16_t(h - r->bounds.left), int16_t(v - r->bounds.top));
  if (vis) ShowControl(c);
}

void SizeControl(ControlHandle c, int16_t w, int16_t h) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  bool vis = r->visible;
  if (vis) HideControl(c);
  // A negative width or height becomes 0.
  r->bounds.right = int16_t(r->bounds.left + std::max<int16_t>(0, w));
  r->bounds.bottom = int16_t(r->bounds.top + std::max<int16_t>(0, h));
  if (vis) ShowControl(c);
}

void GetControlBounds(ControlHandle c, Rect* bounds) {
  if (ControlRecord* r = Rec(c); r && bounds) *bounds = r->bounds;
}

void HiliteControl(ControlHandle c, int16_t state) {
  ControlRecord* r = Rec(c);
  // Redraws only when the state actually changes.
  if (!r || r->hilite == state) return;
  r->hilite = state;
  DrawOne(*r);
}

int16_t GetControlHilite(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->hilite : 0;
}

void SetControlValue(ControlHandle c, int16_t value) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  int16_t v = Clamp(*r, value);
  // A value clamped to the current one is not redrawn.
  if (v == r->value) return;
  r->value = v;
  DrawOne(*r);
}
int16_t GetControlValue(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->value : 0;
}
void SetControlMinimum(ControlHandle c, int16_t min) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  r->min = min;
  // Raising the minimum past max drags max along, then pulls value into the range.
  r->max = std::max(r->max, min);
  r->value = Clamp(*r, r->value);
  DrawOne(*r);
}
int16_t GetControlMinimum(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->min : 0;
}
void SetControlMaximum(ControlHandle c, int16_t max) {
  ControlRecord* r = Rec(c);
  if (!r) return;
  r->max = std::max(max, r->min);
  r->value = Clamp(*r, r->value);
  DrawOne(*r);
}
int16_t GetControlMaximum(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->max : 0;
}
void SetControlTitle(ControlHandle c, ConstStringPtr title) {
  ControlRecord* r = Rec(c);
  if (!r || !title) return;
  r->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
  DrawOne(*r);
}
void SetControlReference(ControlHandle c, int32_t refCon) {
  if (ControlRecord* r = Rec(c)) r->refCon = refCon;
}
int32_t GetControlReference(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->refCon : 0;
}
WindowPtr GetControlOwner(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? r->owner : nullptr;
}
void SetControlAction(ControlHandle c, ControlActionProcPtr action) {
  if (ControlRecord* r = Rec(c)) r->action = action;
}

int16_t TestControl(ControlHandle c, Point pt) {
  ControlRecord* r = Rec(c);
  // Hidden controls, inactive controls and points outside the bounds report no part.
  if (!r || !r->visible || r->hilite == 255 || !PtInRect(pt, &r->bounds)) return kControlNoPart;
  if (r->proc == pushButProc) return inButton;
  if (r->proc != scrollBarProc) return inCheckBox;
  // A scroll bar with an empty range has no active parts.
  if (r->max <= r->min) return kControlNoPart;
  BarGeometry g = Geometry(*r);
  if (PtInRect(pt, &g.up)) return inUpButton;
  if (PtInRect(pt, &g.down)) return inDownButton;
  if (g.hasThumb && PtInRect(pt, &g.thumb)) return inThumb;
  bool vert = Vertical(*r);
  // Without a thumb the track is not divided into pages, so a hit there counts as no part.
  if (!g.hasThumb) return kControlNoPart;
  if (vert) return pt.v < g.thumb.top ? inPageUp : inPageDown;
  return pt.h < g.thumb.left ? inPageUp : inPageDown;
}

int16_t FindControl(Point pt, WindowPtr window, ControlHandle* control) {
  // *control is cleared first, so a miss leaves 0 there.
  if (control) *control = 0;
  if (!IsWindow(window)) return kControlNoPart;
  const auto& list = window->window->controls;
  // Searches the newest control first, so the last one added wins where controls overlap.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    int16_t part = TestControl(*it, pt);
    if (part != kControlNoPart) {
      if (control) *control = *it;
      return part;
    }
  }
  return kControlNoPart;
}

namespace {
// Mouse in the local coordinates of a window.
Point MouseIn(WindowPtr w) {
  Point g;
  GetGlobalMouse(&g);
  Rect content;
  GetWindowBounds(w, &content);
  // Global to local: subtract the content's top-left, then add the window's origin.
  return {int16_t(g.v - content.top + w->originV), int16_t(g.h - content.left + w->originH)};
}
}  // namespace

int16_t TrackControl(ControlHandle c, Point startPt, ControlActionProcPtr action) {
  ControlRecord* r = Rec(c);
  if (!r) return kControlNoPart;
  int16_t part = TestControl(c, startPt);
  if (part == kControlNoPart) return kControlNoPart;
  WindowPtr owner = r->owner;
  if (!action) action = r->action;
  if (part == inThumb) {
    BarGeometry g = Geometry(*r);
    bool vert = Vertical(*r);
    // grab keeps the pointer's offset inside the thumb, so the thumb does not jump to the mouse.
    int32_t grab = vert ? startPt.v - g.thumb.top : startPt.h - g.thumb.left;
    int32_t trackStart = vert ? g.track.top : g.track.left;
    int32_t trackLen = (vert ? g.track.bottom - g.track.top : g.track.right - g.track.left) - kScrollBarWidth;
    HiliteControl(c, inThumb);
    Point pt = startPt;
    while (StillDown()) pt = MouseIn(owner);
    pt = MouseIn(owner);
    // Looks the record up again once the button is up, because it may be gone.
    r = Rec(c);
    if (!r) return kControlNoPart;
    int32_t pos = (vert ? pt.v : pt.h) - grab - trackStart;
    pos = std::clamp<int32_t>(pos, 0, std::max(0, trackLen));
    // Maps the pixel offset back to a value, rounded to nearest. Example: pos 33 on 60 free pixels
    // with range 10 gives (330+30)/60 = 6.
    int32_t value = trackLen > 0
                        ? r->min + int32_t((int64_t(pos) * (int64_t(r->max) - r->min) + trackLen / 2) / trackLen)
                        : r->min;
    HiliteControl(c, 0);
    SetControlValue(c, int16_t(value));
    return inThumb;
  }
  HiliteControl(c, part);
  if (action) action(c, part);
  int16_t inside = part;
  // The action repeats once per tick while the button is held, however
  // often the button is polled: a scripted hold (each poll one tick) and a
  // real one (polls many times a tick) scroll alike.
  uint32_t acted = TickCount();
  while (StillDown()) {
    if (!Rec(c)) return kControlNoPart;  // the action disposed of it
    Point pt = MouseIn(owner);
    // Outside the part, inside becomes 0, so the action is still called once a tick but with part
    // 0.
    inside = TestControl(c, pt) == part ? part : int16_t(0);
    // Page parts end where the thumb has come to the mouse.
    HiliteControl(c, inside);
    const uint32_t now = TickCount();
    // A poll within the same tick does not call the action again.
    if (now == acted) {
      // Real time: rest until the next tick rather than spin.
      if (!UsingManualClock()) Delay(1, nullptr);
      continue;
    }
    acted = now;
    if (action) action(c, inside);
  }
  if (!Rec(c)) return kControlNoPart;
  Point pt = MouseIn(owner);
  inside = TestControl(c, pt) == part ? part : int16_t(0);
  HiliteControl(c, 0);
  // Only a release inside the part changes a value: a check box toggles and a radio button turns
  // on.
  if (inside && r->proc == checkBoxProc) SetControlValue(c, int16_t(!GetControlValue(c)));
  if (inside && r->proc == radioButProc) SetControlValue(c, 1);
  return inside;
}

// Returns 0 for an unknown handle.
uint32_t GetControlNativeWindow(ControlHandle c) {
  ControlRecord* r = Rec(c);
  return r ? GetNativeWindow(r->owner) : 0;
}
