// The drag library: per-window tracking and receive handlers, and a drag that
// follows the platform's mouse across the host's windows.
#include "w4d_drag/w4d_drag.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"

#define DRAG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class Proc>
struct Entry {
  Proc proc;
  void* window;
  uint32_t refCon;
};
std::vector<Entry<W4DTrackingHandler>> gTracking;
std::vector<Entry<W4DReceiveHandler>> gReceive;

template <class Proc>
int16_t Install(std::vector<Entry<Proc>>& list, Proc proc, void* window, uint32_t refCon) {
  if (!proc || !window) return paramErr;
  for (auto& e : list)
    if (e.proc == proc && e.window == window) {
      e.refCon = refCon;  // installed again: keep one entry
      return noErr;
    }
  list.push_back({proc, window, refCon});
  return noErr;
}

template <class Proc>
int16_t Remove(std::vector<Entry<Proc>>& list, Proc proc, void* window) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Entry<Proc>& e) { return e.proc == proc && e.window == window; });
  if (it == list.end()) return kDragNoHandler;
  list.erase(it);
  return noErr;
}

void Track(void* window, int16_t message, void* drag) {
  if (!window) return;
  // A handler may remove handlers: work on a copy.
  auto handlers = gTracking;
  for (const auto& e : handlers)
    if (e.window == window) e.proc(message, window, e.refCon, drag);
}

void* WindowAt(Point global) {
  WindowPtr w = nullptr;
  int16_t part = FindWindow(global, &w);
  return part == inContent ? w : nullptr;
}

// The dragged outline follows the pointer: painted (exclusive-or with the
// 50 % grey pattern) into every window it touches, and painted away the same
// way, in the windows it was painted in, before anything else draws there.
class Outline {
 public:
  Outline(RgnHandle shape, Point start) : shape_(IsValidHandle(shape) ? shape : 0), start_(start) {}
  ~Outline() { Hide(); }
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;

  void Show(Point at) {
    if (!shape_) return;
    Rect bounds;
    GetRegionBounds(shape_, &bounds);
    for (WindowPtr w : WindowOrder()) {
      Rect content, port, common;
      GetWindowBounds(w, &content);
      GetPortBounds(w, &port);
      Point offset{int16_t(at.v - start_.v - content.top), int16_t(at.h - start_.h - content.left)};
      Rect moved = bounds;
      OffsetRect(&moved, offset.h, offset.v);
      if (!SectRect(&moved, &port, &common)) continue;
      Paint(w, offset);
      shown_.push_back({w, offset});
    }
  }
  void Hide() {
    for (const Shown& s : shown_)
      if (IsWindow(s.window)) Paint(s.window, s.offset);
    shown_.clear();
  }

 private:
  void Paint(WindowPtr w, Point offset) {
    WholePortScope scope(w);
    RgnHandle moved = NewRgn();
    CopyRgn(shape_, moved);
    OffsetRgn(moved, offset.h, offset.v);
    PenNormal();
    PenMode(patXor);
    PenPat(&kGrayPat);
    PaintRgn(moved);
    DisposeRgn(moved);
  }

  struct Shown {
    WindowPtr window;
    Point offset;
  };
  RgnHandle shape_;
  Point start_;
  std::vector<Shown> shown_;
};

}  // namespace

DRAG_EXPORT int16_t W4D_InstallTrackingHandler(W4DTrackingHandler h, void* window, uint32_t refCon) {
  return Install(gTracking, h, window, refCon);
}
DRAG_EXPORT int16_t W4D_InstallReceiveHandler(W4DReceiveHandler h, void* window, uint32_t refCon) {
  return Install(gReceive, h, window, refCon);
}
DRAG_EXPORT int16_t W4D_RemoveTrackingHandler(W4DTrackingHandler h, void* window) {
  return Remove(gTracking, h, window);
}
DRAG_EXPORT int16_t W4D_RemoveReceiveHandler(W4DReceiveHandler h, void* window) {
  return Remove(gReceive, h, window);
}

DRAG_EXPORT int16_t W4D_TrackDrag(void* drag, const EventRecord* event, Handle outlineRegion) {
  if (!drag) return paramErr;
  Point pt = event ? event->where : Point{};
  Outline outline(outlineRegion, pt);
  void* current = WindowAt(pt);
  Track(current, kDragEnterWindow, drag);
  outline.Show(pt);
  while (Button()) {
    GetGlobalMouse(&pt);
    outline.Hide();
    void* under = WindowAt(pt);
    if (under != current) {
      Track(current, kDragLeaveWindow, drag);
      current = under;
      Track(current, kDragEnterWindow, drag);
    } else {
      Track(current, kDragInWindow, drag);
    }
    outline.Show(pt);
    SystemTask();
  }
  outline.Hide();
  GetGlobalMouse(&pt);
  void* target = WindowAt(pt);
  if (target != current) {
    Track(current, kDragLeaveWindow, drag);
    current = target;
    Track(current, kDragEnterWindow, drag);
  }
  // The handlers see the point of the release, then the receive handlers of
  // the window there are asked in turn until one takes the drop, and the
  // drag leaves the window last, so that the feedback stays up until then.
  Track(current, kDragInWindow, drag);
  int16_t answer = kDragNotAccepted;
  auto handlers = gReceive;
  for (const auto& e : handlers)
    if (current && e.window == current && e.proc(current, e.refCon, drag) == noErr) {
      answer = noErr;
      break;
    }
  Track(current, kDragLeaveWindow, drag);
  return answer;
}

DRAG_EXPORT uint8_t W4D_WaitMouseMoved(Point start) {
  // Far enough to be a drag rather than a shaky click.
  constexpr int kSlop = 3;
  while (Button()) {
    Point p;
    GetGlobalMouse(&p);
    if (std::abs(p.h - start.h) >= kSlop || std::abs(p.v - start.v) >= kSlop) return 1;
    SystemTask();
  }
  return 0;
}

// For tests: handlers installed for a window.
DRAG_EXPORT int32_t W4D_CountHandlers(void* window) {
  int32_t n = 0;
  for (const auto& e : gTracking) n += e.window == window;
  for (const auto& e : gReceive) n += e.window == window;
  return n;
}
