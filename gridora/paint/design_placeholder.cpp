#include "gridora/paint/design_placeholder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gridora/records/product.h"
#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

constexpr int kBar = 16;  // width of a mock scroll bar

// Copies the text into a counted Str255, keeping at most 255 characters, and draws it at the pen
// position.
void DrawTextLine(const std::string& s) {
  Str255 p;
  p[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(p + 1, s.data(), p[0]);
  DrawString(p);
}

// The arrow outline of a scroll bar's end box, given as offsets from the
// box's top-left for an up arrow. `place` turns an offset into a point.
template <class Place>
void FrameArrow(Place place) {
  static const int8_t kUp[][2] = {{7, 2}, {1, 8}, {4, 8}, {4, 12}, {10, 12}, {10, 8}, {13, 8}, {8, 3}};
  // The polygon records the MoveTo and LineTo calls made between OpenPoly and ClosePoly. It is
  // framed and then freed.
  PolyHandle poly = OpenPoly();
  // Runs one step past the last point so that k == size wraps to point 0, which closes the outline
  // where it began.
  for (size_t k = 0; k <= std::size(kUp); ++k) {
    const Point p = place(kUp[k % std::size(kUp)][0], kUp[k % std::size(kUp)][1]);
    if (k == 0) MoveTo(p.h, p.v);
    else LineTo(p.h, p.v);
  }
  ClosePoly();
  FramePoly(poly);
  KillPoly(poly);
}

// Point stores v before h, so this takes h first and swaps the order.
Point At(int h, int v) { return Point{int16_t(v), int16_t(h)}; }

void VerticalBar(const Rect& r) {
  // The bar covers the right kBar pixels and stops kBar above the bottom, which leaves the corner
  // free. For example, r.right 200 gives s.left 184.
  const Rect s = {r.top, int16_t(r.right - kBar), int16_t(r.bottom - kBar), r.right};
  EraseRect(&s);
  MoveTo(s.left, s.top);
  // The separating line runs down to r.bottom, so it also borders the corner square.
  LineTo(s.left, r.bottom);
  FrameArrow([&](int dx, int dy) { return At(s.left + dx, s.top + dy); });
  // The bottom arrow mirrors the top one by measuring dy upward from s.bottom - 1.
  FrameArrow([&](int dx, int dy) { return At(s.left + dx, s.bottom - 1 - dy); });
  // The gray track lies between the two arrow boxes, 15 pixels below the top and 14 above the
  // bottom.
  const Rect track = {int16_t(s.top + 15), s.left, int16_t(s.bottom - 14), s.right};
  FillRect(&track, &kGrayPat);
  FrameRect(&track);
  // The thumb sits at the top of the track, kBar tall and one pixel inside the bar on each side.
  const Rect thumb = {track.top, int16_t(s.left + 1), int16_t(track.top + kBar), int16_t(s.right - 1)};
  EraseRect(&thumb);
  FrameRect(&thumb);
}

void HorizontalBar(const Rect& r) {
  // The horizontal bar mirrors the vertical one. It covers the bottom kBar pixels and stops kBar
  // short of the right edge.
  const Rect s = {int16_t(r.bottom - kBar), r.left, r.bottom, int16_t(r.right - kBar)};
  EraseRect(&s);
  MoveTo(s.left, s.top);
  LineTo(r.right, s.top);
  // Swapping dx and dy transposes the up arrow into a left-pointing one. The next call measures
  // from s.right - 1, which mirrors it into a right arrow.
  FrameArrow([&](int dx, int dy) { return At(s.left + dy, s.top + dx); });
  FrameArrow([&](int dx, int dy) { return At(s.right - 1 - dy, s.top + dx); });
  const Rect track = {s.top, int16_t(s.left + 15), s.bottom, int16_t(s.right - 14)};
  FillRect(&track, &kGrayPat);
  FrameRect(&track);
  const Rect thumb = {int16_t(s.top + 1), track.left, int16_t(s.bottom - 1), int16_t(track.left + kBar)};
  EraseRect(&thumb);
  FrameRect(&thumb);
}

// A black one-pixel pen and the labels' font: geneva 9 plain.
void UsePlaceholderPen() {
  PenNormal();
  int16_t geneva = 0;
  FindFontNumber("geneva", &geneva);
  TextFont(geneva);
  TextSize(9);
  TextFace(0);
}

}  // namespace

void DrawDesignPlaceholder(const Rect* rect, const unsigned char* name) {
  // A null rectangle draws nothing. A null name leaves only the size on the first text line.
  if (!rect) return;
  const Rect r = *rect;
  UsePlaceholderPen();

  EraseRect(&r);
  for (int x = r.left; x < r.right; x += 10) {
    // Ticks are measured from r.left: every fifth one is major, 6 pixels tall and numbered, and
    // the others are 3 pixels tall. With r.left 10, the tick at x 60 is major and labelled 50.
    const bool major = (x - r.left) % 50 == 0;
    MoveTo(int16_t(x), r.top);
    LineTo(int16_t(x), int16_t(r.top + (major ? 6 : 3)));
    if (!major) continue;
    Str255 number;
    // The digits are written after the length byte and the count snprintf returns becomes that
    // byte.
    const int n = std::snprintf(reinterpret_cast<char*>(number + 1), 254, "%d", x - r.left);
    number[0] = uint8_t(n);
    // Centres the number under its tick using half its drawn width.
    MoveTo(int16_t(x - StringWidth(number) / 2 + 1), int16_t(r.top + 17));
    DrawString(number);
  }

  const int width = r.right - r.left, height = r.bottom - r.top;
  std::string line = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
  line += "  w: " + std::to_string(width) + ", h: " + std::to_string(height);
  MoveTo(int16_t(r.left + 5), int16_t(r.top + 29));
  DrawTextLine(line);
  MoveTo(int16_t(r.left + 5), int16_t(r.top + 42));
  DrawTextLine(std::string(reinterpret_cast<const char*>(kProductName + 1), kProductName[0]) +
               std::string(reinterpret_cast<const char*>(kVersionText + 1), kVersionText[0]));

  // The bars appear only when the width is over 150 and the height over 80, both strictly.
  if (width > 150 && height > 80) {
    VerticalBar(r);
    HorizontalBar(r);
  }
  // The frame is drawn last, so it lies over the edges of the bars.
  FrameRect(&r);
}

void DrawDropAreaPlaceholder(const Rect* rect, const unsigned char* name) {
  if (!rect) return;
  UsePlaceholderPen();
  EraseRect(rect);
  FrameRect(rect);
  // Without a name only the erased, framed rectangle is drawn.
  if (!name) return;
  MoveTo(int16_t(rect->left + 5), int16_t(rect->top + 12));
  DrawString(name);
}

}  // namespace gridora
