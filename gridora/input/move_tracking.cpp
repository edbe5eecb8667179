#include "gridora/input/move_tracking.h"

#include <algorithm>

#include "gridora/input/gap_marks.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/area_registry.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/select/row_selection.h"
#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr int kMoveSlop = 30;  // how far around a list the pointer still counts as over it

// Runs f on the record of grid area h, made current for the time.
template <class F>
void WithArea(Handle h, F f) {
  AreaFocus focus(h);
  f(CurrentArea());
}

// The rows of an area a column spans: from the header's top to the bottom
// of the list or of the footer.
int BandBottom(const AreaRecord* t) { return std::max(t->listRect.bottom, t->footerRect.bottom); }

// The rectangle in which the pointer is over an area for a move.
Rect Sensitive(const AreaRecord* t, MoveWhat what) {
  Rect r = t->listRect;
  if (what == MoveWhat::kColumn) r.top = t->headerRect.top;
  InsetRect(&r, -kMoveSlop, -kMoveSlop);
  return r;
}

// The insertion feedback at a gap of area t (its record locked): the mark
// of the gap and a frame around the row or column under the pointer.
void AddInsertion(RgnHandle to, const AreaRecord* t, MoveWhat what, int gap) {
  const Rect list = t->listRect;
  if (what == MoveWhat::kRow) {
    int row = std::min<int>(gap, t->lastRowIndex);
    if (row >= 0 && row >= t->firstRow && row <= t->lastRow) {
      Rect r = RowBounds(t, row);
      r.bottom = std::min(r.bottom, list.bottom);
      AddFrame(to, r, 1);
    }
    AddRowGapMark(to, t, gap);
    return;
  }
  if (t->lastColumnIndex < 0) return;
  int col = std::min<int>(gap, t->lastColumnIndex);
  if (gap <= t->lastColumnIndex && t->scrolledOut[gap] && gap > 0) col = gap - 1;
  if (col >= t->firstColumn && col <= t->lastColumn && !t->scrolledOut[col])
    AddFrame(to,
             {t->headerRect.top, t->columnEdge[col], int16_t(BandBottom(t)),
              int16_t(std::min<int>(ShownRightEdge(t, col), list.right) - 1)},
             1);
  AddColumnGapMark(to, t, gap);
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
    if (IsGridArea(h)) {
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
    if (what == MoveWhat::kRow) return RowGapAt(t, p.v);
    int gap = ColumnGapAt(t, p.h);
    // A column stays on its side of the lock line.
    if (own)
      gap = source < t->lockedColumns ? std::min<int>(gap, t->lockedColumns)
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
      if (IsGridArea(s.area)) WithArea(s.area, [&](AreaRecord* t) { AddInsertion(feedback, t, what, s.gap); });
    } else if (s.where == MoveDrop::kDropArea && IsDropArea(s.area)) {
      inverted = reinterpret_cast<const DropAreaRecord*>(DerefHandle(s.area))->rect;
    }
    if (s.outline) {
      Rect r = sourceRect;
      OffsetRect(&r, s.offset.h, s.offset.v);
      AddFrame(feedback, r, 1);
    }
    PaintScope scope;
    PaintMarks(feedback);
    InvertRect(&inverted);
    DisposeRgn(feedback);
  }
};

}  // namespace

MoveDrop TrackMove(AreaRecord* a, MoveWhat what, int style, int source, Point start) {
  Tracker k{what, style, source, start, {}};
  if (what == MoveWhat::kRow) {
    k.sourceRect = RowBounds(a, source);
  } else {
    k.sourceRect = {a->headerRect.top, a->columnEdge[source], int16_t(BandBottom(a)),
                    int16_t(std::min<int>(ShownRightEdge(a, source), a->listRect.right) - 1)};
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
