#include "gridora/input/move_tracking.h"

#include <algorithm>

#include "gridora/frame/area_proc.h"
#include "gridora/layout/layout.h"
#include "gridora/model/plugin_globals.h"
#include "gridora/paint/area_window.h"
#include "gridora/paint/paint.h"
#include "gridora/select/row_selection.h"
#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr int kMoveSlop = 30;  // how far around a list the pointer still counts as over it

// Runs f on the record of grid area h, made current and locked for the
// time; the current area is put back afterwards.
template <class F>
void WithArea(Handle h, F f) {
  Handle own = gCurrentArea.handle;
  int8_t state = HGetState(h);
  HLock(h);
  SetCurrentArea(h);
  f(CurrentArea());
  SetCurrentArea(own);
  HSetState(h, state);
}

// The width of the frame an area draws around itself with the focus.
int FocusInset(const AreaRecord* t) {
  if (t->hasFocus && t->areaSelectedMode > 0)
    return t->areaSelectedMode == 1 ? 2 : t->areaSelectedMode <= 3 ? 4 : 0;
  return t->useModernLook ? 2 : 1;
}

// The right edge of a column as shown (the left edge of the column shown
// after it).
int ColumnRight(const AreaRecord* t, int c) {
  int next = NextShownColumn(t, c);
  return next >= 0 ? t->columnEdge[next] : t->columnEdge[c + 1];
}

int BandTop(const AreaRecord* t) {
  return EmptyRect(&t->headerRect) ? t->listRect.top : t->headerRect.top;
}
int BandBottom(const AreaRecord* t) { return std::max(t->listRect.bottom, t->footerRect.bottom); }

// The rectangle in which the pointer is over an area for a move.
Rect Sensitive(const AreaRecord* t, MoveWhat what) {
  Rect r = t->listRect;
  if (what == MoveWhat::kColumn) r.top = int16_t(BandTop(t));
  InsetRect(&r, -kMoveSlop, -kMoveSlop);
  return r;
}

// The gap between rows under the pointer: the row a moved one would be
// inserted before (lastRowIndex + 1 after the last).
int RowGap(const AreaRecord* t, Point p) {
  int h = std::max<int>(t->rowHeight, 1);
  if (p.v >= t->listRect.bottom) return t->vScrollValue >= t->vScrollMax ? t->lastRowIndex + 1 : t->lastRow;
  int slot = p.v < t->listRect.top ? 0 : (p.v - t->listRect.top) / h;
  return std::min(t->firstRow + slot, t->lastRowIndex + 1);
}

// The gap between columns under the pointer: the column under it, or
// lastColumnIndex + 1 right of the last column's right edge.
int ColumnGap(const AreaRecord* t, Point p) {
  if (t->lastColumnIndex < 0) return 0;
  if (t->lastColumn >= t->lastColumnIndex && p.h >= ColumnRight(t, t->lastColumnIndex))
    return t->lastColumnIndex + 1;
  for (int i = t->lastColumn; i >= t->firstColumn && i >= 0; --i)
    if (!t->scrolledOut[i] && t->columnEdge[i] <= p.h) return i;
  return std::max<int>(t->firstColumn, 0);
}

// The feedback is one region painted with the grey pattern in exclusive-or
// mode (painted again, it is gone), so that where its parts meet they do not
// cancel each other.
void AddRegion(RgnHandle to, RgnHandle part) {
  UnionRgn(to, part, to);
  DisposeRgn(part);
}

// A one-pixel frame just inside r.
void AddFrame(RgnHandle to, Rect r) {
  RgnHandle outer = NewRgn(), inner = NewRgn();
  RectRgn(outer, &r);
  InsetRect(&r, 1, 1);
  RectRgn(inner, &r);
  DiffRgn(outer, inner, outer);
  DisposeRgn(inner);
  AddRegion(to, outer);
}

void AddTriangle(RgnHandle to, int x0, int y0, int x1, int y1, int x2, int y2) {
  PolyHandle poly = OpenPoly();
  MoveTo(int16_t(x0), int16_t(y0));
  LineTo(int16_t(x1), int16_t(y1));
  LineTo(int16_t(x2), int16_t(y2));
  LineTo(int16_t(x0), int16_t(y0));
  ClosePoly();
  if (!poly) return;
  RgnHandle r = NewRgn();
  PolyRgn(r, poly);
  KillPoly(poly);
  AddRegion(to, r);
}

// The insertion feedback at a gap of area t (its record locked).
void AddInsertion(RgnHandle to, const AreaRecord* t, MoveWhat what, int gap) {
  const Rect list = t->listRect;
  int inset = FocusInset(t);
  if (what == MoveWhat::kRow) {
    int h = std::max<int>(t->rowHeight, 1);
    int row = std::min<int>(gap, t->lastRowIndex);
    if (row >= 0 && row >= t->firstRow && row <= t->lastRow) {
      int top = list.top + (row - t->firstRow) * h;
      AddFrame(to, {int16_t(top), list.left, int16_t(std::min<int>(top + h, list.bottom)), list.right});
    }
    int y = std::clamp<int>(list.top + (gap - t->firstRow) * h, list.top, list.bottom);
    int x = list.left - inset;
    AddTriangle(to, x, y, x - 5, y + 5, x - 5, y - 5);
    return;
  }
  if (t->lastColumnIndex < 0) return;
  int last = t->lastColumnIndex;
  int col = std::min(gap, last);
  if (gap <= last && t->scrolledOut[gap] && gap > 0) col = gap - 1;
  int x = gap > last ? ColumnRight(t, last) - 1 : t->scrolledOut[gap] && gap > 0 ? ColumnRight(t, gap - 1)
                                                                                 : t->columnEdge[gap];
  if (t->columnDividerPatternSet) ++x;
  x = std::min<int>(x, list.right);
  int y = BandTop(t) - inset;
  if (((x + y) & 1) == 0) --x;
  Rect frame = {};
  if (col >= t->firstColumn && col <= t->lastColumn && !t->scrolledOut[col])
    frame = {int16_t(BandTop(t)), t->columnEdge[col], int16_t(BandBottom(t)),
             int16_t(std::min<int>(ColumnRight(t, col), list.right) - 1)};
  if (!EmptyRect(&frame)) AddFrame(to, frame);
  AddTriangle(to, x, y, x + 5, y - 5, x - 5, y - 5);
}

// What is shown: insertion feedback in a grid area, an inverted drop area,
// and the outline of the moved row or column offset by the pointer's way.
struct Shown {
  MoveDrop::Where where = MoveDrop::kNowhere;
  Handle area = 0;
  int gap = -1;
  bool outline = false;
  Point offset{};
  bool operator==(const Shown& o) const {
    return where == o.where && area == o.area && gap == o.gap && outline == o.outline &&
           (!outline || (offset.h == o.offset.h && offset.v == o.offset.v));
  }
};

// The area of the window other than the mover that would take the move at
// p: a grid area that accepts such moves with p over its list, or a drop
// area whose matching value is set with p inside it.
Handle FindReceiver(const AreaRecord* a, MoveWhat what, Point p, MoveDrop::Where* where) {
  PluginGlobals* g = Globals();
  if (!g) return 0;
  for (Handle h : g->areas) {
    if (!h || h == gCurrentArea.handle) continue;
    if (IsGridAreaHandle(h)) {
      const auto* t = reinterpret_cast<const AreaRecord*>(DerefHandle(h));
      if (t->window != a->window || !t->areaReady) continue;
      if (!(what == MoveWhat::kRow ? t->acceptsRowMoves : t->acceptsColumnMoves)) continue;
      Rect r = Sensitive(t, what);
      if (PtInRect(p, &r)) {
        *where = MoveDrop::kOtherGrid;
        return h;
      }
    } else if (IsDropArea(h)) {
      const auto* d = reinterpret_cast<const DropAreaRecord*>(DerefHandle(h));
      if (d->window != static_cast<void*>(a->window)) continue;
      if (!(what == MoveWhat::kRow ? d->option1 : d->option2)) continue;
      if (PtInRect(p, &d->rect)) {
        *where = MoveDrop::kDropArea;
        return h;
      }
    }
  }
  return 0;
}

struct Tracker {
  MoveWhat what;
  int style;
  int source;
  Point start;
  Rect sourceRect;

  // The scroll a grid area under the pointer asks for (columns, rows).
  void ScrollNeed(const AreaRecord* t, Point p, int* dc, int* dr) const {
    const Rect& list = t->listRect;
    *dc = *dr = 0;
    if (p.h < list.left && t->hScrollValue > 0) *dc = -1;
    else if (p.h >= list.right && t->hScrollValue < t->hScrollMax) *dc = 1;
    if (what != MoveWhat::kRow) return;
    if (p.v < list.top && t->vScrollValue > 0) *dr = -1;
    else if (p.v >= list.bottom && t->vScrollValue < t->vScrollMax) *dr = 1;
  }

  int Gap(const AreaRecord* t, Point p, bool own) const {
    if (what == MoveWhat::kRow) return RowGap(t, p);
    int gap = ColumnGap(t, p);
    // A column stays on its side of the lock line.
    if (own) gap = source < t->lockedColumns ? std::min<int>(gap, t->lockedColumns)
                                             : std::max<int>(gap, t->firstScrollColumn);
    return gap;
  }

  // What the pointer at p asks for; *scrollee (with *dc, *dr) the grid
  // area that should scroll first.
  Shown Want(AreaRecord* a, Point p, Handle* scrollee, int* dc, int* dr) const {
    Shown s;
    *scrollee = 0;
    *dc = *dr = 0;
    Rect inside = Sensitive(a, what);
    if (style == 1 || (style == 3 && PtInRect(p, &inside))) {
      s.where = MoveDrop::kOwnArea;
      s.area = gCurrentArea.handle;
      s.gap = Gap(a, p, true);
      ScrollNeed(a, p, dc, dr);
      if (*dc || *dr) *scrollee = s.area;
      return s;
    }
    s.outline = true;
    s.offset = {int16_t(p.v - start.v), int16_t(p.h - start.h)};
    s.area = FindReceiver(a, what, p, &s.where);
    if (s.where == MoveDrop::kOtherGrid) {
      const auto* t = reinterpret_cast<const AreaRecord*>(DerefHandle(s.area));
      s.gap = Gap(t, p, false);
      ScrollNeed(t, p, dc, dr);
      if (*dc || *dr) *scrollee = s.area;
    }
    return s;
  }

  // Draws what s shows, or takes it away (exclusive-or).
  void Toggle(AreaRecord* a, const Shown& s) const {
    if (s.where == MoveDrop::kNowhere && !s.outline) return;
    if (a->window) SetPort(a->window);
    RgnHandle feedback = NewRgn();
    Rect inverted = {};
    if (s.where == MoveDrop::kOwnArea || s.where == MoveDrop::kOtherGrid) {
      if (IsGridAreaHandle(s.area)) WithArea(s.area, [&](AreaRecord* t) { AddInsertion(feedback, t, what, s.gap); });
    } else if (s.where == MoveDrop::kDropArea && IsDropArea(s.area)) {
      inverted = reinterpret_cast<const DropAreaRecord*>(DerefHandle(s.area))->rect;
    }
    if (s.outline) {
      Rect r = sourceRect;
      OffsetRect(&r, s.offset.h, s.offset.v);
      AddFrame(feedback, r);
    }
    PaintScope scope;
    PenSize(1, 1);
    PenMode(patXor);
    PenPat(&kGrayPat);
    PaintRgn(feedback);
    InvertRect(&inverted);
    DisposeRgn(feedback);
  }
};

}  // namespace

bool IsGridAreaHandle(Handle h) {
  if (!h || !IsValidHandle(h) || GetHandleSize(h) < AreaBlockSize(0)) return false;
  return reinterpret_cast<const AreaRecord*>(DerefHandle(h))->tag == kAreaTag;
}

MoveDrop TrackMove(AreaRecord* a, MoveWhat what, int style, int source, Point start) {
  Tracker k{what, style, source, start, {}};
  if (what == MoveWhat::kRow) {
    int top = a->listRect.top + (source - a->firstRow) * std::max<int>(a->rowHeight, 1);
    k.sourceRect = {int16_t(top), a->listRect.left, int16_t(top + a->rowHeight), a->listRect.right};
  } else {
    k.sourceRect = {int16_t(BandTop(a)), a->columnEdge[source], int16_t(BandBottom(a)),
                    int16_t(std::min<int>(ColumnRight(a, source), a->listRect.right) - 1)};
  }
  Shown shown;
  bool stepped = false;
  uint32_t lastStep = 0;
  Handle scrollee = 0;
  int dc = 0, dr = 0;
  while (StillDown()) {
    a = CurrentArea();
    uint32_t now = TickCount();
    if (stepped && now == lastStep) continue;  // one step per clock tick at most
    stepped = true;
    lastStep = now;
    Point p = MouseInPort();
    Shown want = k.Want(a, p, &scrollee, &dc, &dr);
    if (want == shown && !scrollee) continue;
    k.Toggle(a, shown);
    if (scrollee) {
      WithArea(scrollee, [&](AreaRecord* t) { ScrollBy(t, dc, dr); });
      a = CurrentArea();
      want = k.Want(a, p, &scrollee, &dc, &dr);
    }
    k.Toggle(a, want);
    shown = want;
  }
  a = CurrentArea();
  k.Toggle(a, shown);
  Shown last = k.Want(a, MouseInPort(), &scrollee, &dc, &dr);
  MoveDrop drop;
  drop.where = last.where;
  drop.area = last.area;
  drop.index = last.gap;
  return drop;
}

}  // namespace gridora
