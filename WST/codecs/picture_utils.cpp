/*
 * Helpers for picture data and image maps. They locate a JPEG stream inside bytes, classify data
 * as a GIF, a platform picture or a JPEG and read its size, and find which image-map area a click
 * falls in. An image map is CR-separated text: the first line holds the click as "x,y", and each
 * later line holds a shape, a URL and points. Rectangles are tested with arithmetic; circles and
 * polygons become platform regions that are hit-tested and then disposed.
 */
#include "WST/codecs/picture_utils.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace wst {

// Finds the first FF D8, then the first FF D9 after it; end is the index of the D9 byte, so the
// span includes it. If either marker is missing, the span is returned unset.
JpegSpan JpegRange(const uint8_t* data, size_t size) {
  JpegSpan span;
  if (!data || size < 2) return span;
  size_t start = size;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xD8) {
      start = i;
      break;
    }
  if (start == size) return span;
  for (size_t i = start + 2; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xD9) {
      span.start = int32_t(start);
      span.end = int32_t(i + 1);
      return span;
    }
  return span;
}

PictureFacts InspectPicture(const uint8_t* data, size_t size) {
  PictureFacts f;
  // For GIF and platform pictures, the result is the whole size.
  f.result = int32_t(size);
  if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) {
    f.kind = kGifPicture;
    if (size >= 10) {
      // GIF screen width and height are little-endian at offsets 6 and 8.
      f.right = data[6] | data[7] << 8;
      f.bottom = data[8] | data[9] << 8;
    }
    return f;
  }
  const JpegSpan span = JpegRange(data, size);
  if (!span.found()) {
    f.kind = kPlatformPicture;
    if (size >= 10) {
      int16_t frame[4];
      // The frame is copied in host byte order: top, left, bottom, right starting at offset 2.
      std::memcpy(frame, data + 2, 8);
      f.top = frame[0];
      f.left = frame[1];
      f.bottom = frame[2];
      f.right = frame[3];
    }
    return f;
  }
  f.kind = span.start == 0 ? kJpegAtStart : kJpegInside;
  // The length includes both markers. For example, start 0 and end 5 give 6.
  f.result = span.end - span.start + 1;
  // Walk the segments after the start-of-image marker; every read is checked
  // against the end of the data.
  size_t at = size_t(span.start) + 2;
  // Each step needs the marker and two length bytes within the data.
  while (at + 3 < size) {
    if (data[at] != 0xFF) break;
    // A 0xC0 frame segment gives the height at +5..+6 and the width at +7..+8, big-endian;
    // reaching it ends the walk.
    if (data[at + 1] == 0xC0) {
      if (at + 8 < size) {
        f.bottom = data[at + 5] << 8 | data[at + 6];
        f.right = data[at + 7] << 8 | data[at + 8];
      }
      break;
    }
    const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
    // Skips the 2 marker bytes plus the segment length, which counts its own 2 bytes.
    at += 2 + length;
  }
  return f;
}

namespace {

struct MapPoint {
  int32_t h = 0, v = 0;
};

// "x,y" into a point; false when either number is missing.
bool ParsePoint(std::string_view s, MapPoint& p) {
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  auto number = [](std::string_view t, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    // A sign alone, or an empty field, is rejected.
    if (i == t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      // Capped at 2^20 so long digit runs cannot overflow; for example, "99999999" reads as
      // 1048576.
      v = std::min<int64_t>(v * 10 + (t[i] - '0'), 1 << 20);
    }
    out = int32_t(negative ? -v : v);
    return true;
  };
  return number(s.substr(0, comma), p.h) && number(s.substr(comma + 1), p.v);
}

// Empty pieces are kept: "a  b" split on ' ' gives "a", "", "b". An empty string gives one empty
// piece, so lines[0] always exists.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Clamps to the 16-bit coordinate range, with -32768 excluded.
int16_t Coord(int32_t v) { return int16_t(std::clamp(v, -32767, 32767)); }

bool InRegionOf(const std::vector<MapPoint>& pts, bool oval, Point pt) {
  const RgnHandle rgn = NewRgn();
  if (!rgn) return false;
  if (oval) {
    // The oval fills the box whose top-left is the first point and whose bottom-right is the
    // second, each given as h,v.
    const Rect r{Coord(pts[0].v), Coord(pts[0].h), Coord(pts[1].v), Coord(pts[1].h)};
    OvalRgn(rgn, &r);
  } else {
    // A polygon handle: size, bounding box, then the points, closed back to
    // the first one.
    std::vector<Point> points;
    for (const MapPoint& p : pts) points.push_back(Point{Coord(p.v), Coord(p.h)});
    points.push_back(points.front());
    // Caps the count so 10 + 4 * count fits an int16: (32767 - 10) / 4 = 8189 points gives 32766
    // bytes.
    if (points.size() > (0x7FFF - 10) / 4) points.resize((0x7FFF - 10) / 4);
    Rect box{points[0].v, points[0].h, points[0].v, points[0].h};
    for (const Point& p : points) {
      box.top = std::min(box.top, p.v);
      box.left = std::min(box.left, p.h);
      box.bottom = std::max(box.bottom, p.v);
      box.right = std::max(box.right, p.h);
    }
    const int16_t size = int16_t(10 + 4 * points.size());
    const Handle poly = NewHandle(size);
    if (!poly) {
      DisposeRgn(rgn);
      return false;
    }
    Ptr bytes = DerefHandle(poly);
    // The size, the box and the points are copied in host byte order.
    std::memcpy(bytes, &size, 2);
    std::memcpy(bytes + 2, &box, 8);
    std::memcpy(bytes + 10, points.data(), 4 * points.size());
    PolyRgn(rgn, poly);
    DisposeHandle(poly);
  }
  const bool inside = PtInRgn(pt, rgn);
  DisposeRgn(rgn);
  return inside;
}

}  // namespace

std::string ImageMapHit(std::string_view map) {
  const std::vector<std::string_view> lines = Split(map, '\r');
  MapPoint click;
  const size_t space = lines[0].find(' ');
  // Only the text before the first space is the click; a malformed click or a negative v matches
  // nothing.
  if (!ParsePoint(lines[0].substr(0, space), click) || click.v < 0) return {};
  const Point pt{Coord(click.v), Coord(click.h)};
  std::string result;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = Split(lines[i], ' ');
    if (fields.size() < 2) continue;
    // Only the first four letters are compared, so "rectangle" counts as "rect".
    const std::string_view shape = fields[0].substr(0, 4);
    const std::string_view url = fields[1];
    // A default line only remembers its URL, and a later one replaces it; that URL is returned
    // only when no area is hit.
    if (shape == "defa") {
      result.assign(url);
      continue;
    }
    std::vector<MapPoint> pts;
    bool wellFormed = true;
    for (size_t k = 2; k < fields.size() && wellFormed; ++k) {
      // Empty fields left by repeated spaces are skipped.
      if (fields[k].empty()) continue;
      MapPoint p;
      wellFormed = ParsePoint(fields[k], p);
      pts.push_back(p);
    }
    if (!wellFormed) continue;  // a malformed area never matches
    bool hit = false;
    if (shape == "rect" && pts.size() >= 2) {
      // Right and bottom edges are excluded. For example, with corners 0,0 and 10,10, the click
      // 9,9 hits and 10,5 does not.
      hit = click.h >= pts[0].h && click.h < pts[1].h && click.v >= pts[0].v && click.v < pts[1].v;
    } else if (shape == "circ" && pts.size() >= 2) {
      hit = InRegionOf(pts, true, pt);
    } else if (shape == "poly" && pts.size() >= 3) {
      hit = InRegionOf(pts, false, pt);
    }
    // The first matching area in map order wins, even over a default seen earlier.
    if (hit) return std::string(url);
  }
  return result;
}

}  // namespace wst
