// Rectangle and point arithmetic: offsetting, insetting, intersection,
// union and the tests, all clamped to 16-bit coordinates.
#include <algorithm>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

// Rect aggregates are built in field order top, left, bottom, right, and Point in v, h order, so
// the brace initialisers here list fields that way. Every sum or difference goes through Clamp16
// so that shifts stay within 16-bit coordinates. Emptiness (right <= left or bottom <= top) is the
// single test that the inset, intersection and union code relies on.
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (r) *r = {top, left, bottom, right};
}
void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->left = Clamp16(r->left + dh);
  r->right = Clamp16(r->right + dh);
  r->top = Clamp16(r->top + dv);
  r->bottom = Clamp16(r->bottom + dv);
}
void InsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->left = Clamp16(r->left + dh);
  r->right = Clamp16(r->right - dh);
  r->top = Clamp16(r->top + dv);
  r->bottom = Clamp16(r->bottom - dv);
  // An inset larger than half the size crosses the edges: left 0, right 10 and dh 6 give left 6
  // and right 4, so the result is zeroed rather than left inverted.
  if (EmptyRect(r)) *r = Rect{};
}
bool SectRect(const Rect* a, const Rect* b, Rect* out) {
  // The overlap is the larger top and left and the smaller bottom and right; disjoint inputs
  // invert it, which EmptyRect then catches.
  Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
         std::min(a->right, b->right)};
  if (EmptyRect(&r)) {
    *out = Rect{};
    return false;
  }
  *out = r;
  return true;
}
void UnionRect(const Rect* a, const Rect* b, Rect* out) {
  // An empty side is skipped so that its coordinates cannot stretch the union.
  if (EmptyRect(a)) {
    *out = *b;
    return;
  }
  if (EmptyRect(b)) {
    *out = *a;
    return;
  }
  *out = {std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
          std::max(a->right, b->right)};
}
bool PtInRect(Point pt, const Rect* r) {
  // Right and bottom are exclusive, so h 10 lies outside a rectangle whose right is 10.
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}
bool EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
bool EmptyRect(const Rect* r) { return r->right <= r->left || r->bottom <= r->top; }
void SetPt(Point* pt, int16_t h, int16_t v) { *pt = {v, h}; }
void AddPt(Point src, Point* dst) {
  dst->h = Clamp16(dst->h + src.h);
  dst->v = Clamp16(dst->v + src.v);
}
void SubPt(Point src, Point* dst) {
  dst->h = Clamp16(dst->h - src.h);
  dst->v = Clamp16(dst->v - src.v);
}
