// Picture playback: the frame of a picture, checking and drawing PICT
// version 2 opcodes scaled into a destination rectangle (a malformed picture
// draws nothing and sets QDError), and JPEG data drawn through libjpeg-turbo.
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/pictures/pictures.h"
#include "platform/pictures/pictures_internal.h"
#include "platform/text/text.h"

namespace {

using pict::kMaxPixels;
using pict::Reader;

// Holds the result of the last DrawPicture, read through QDError; each DrawPicture call resets it
// to noErr first.
OSErr gQDError = noErr;

bool ValidFrame(const Rect& r) { return r.right > r.left && r.bottom > r.top; }

// Size and frame in the machine's order, or big-endian.
bool ReadFrame(const uint8_t* d, size_t n, Rect* frame) {
  // The frame lies in bytes 2 to 9, after the 2-byte size word, so fewer than 10 bytes cannot hold
  // it.
  if (n < 10) return false;
  Rect nat;
  std::memcpy(&nat, d + 2, 8);
  // The native reading is tried first; if it gives an empty or inverted rectangle, the same bytes
  // are read again big-endian through Reader.
  if (ValidFrame(nat)) {
    *frame = nat;
    return true;
  }
  Reader r{d, n};
  r.pos = 2;
  Rect be = r.rect();
  if (ValidFrame(be)) {
    *frame = be;
    return true;
  }
  return false;
}

bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Decodes JPEG data into a 32-bit world placed at (0, 0).
GWorldPtr DecodeJpeg(const uint8_t* d, size_t n) {
  tjhandle tj = tjInitDecompress();
  if (!tj) return nullptr;
  int w = 0, h = 0, sub = 0, cs = 0;
  GWorldPtr world = nullptr;
  // The size is checked before allocating: each side must fit the 16-bit Rect fields and the pixel
  // count must be at most kMaxPixels.
  if (tjDecompressHeader3(tj, d, (unsigned long)n, &w, &h, &sub, &cs) == 0 && w > 0 && h > 0 && w <= 32767 &&
      h <= 32767 && int64_t(w) * h <= kMaxPixels) {
    Rect b{0, 0, int16_t(h), int16_t(w)};
    if (NewGWorld(&world, 32, &b) == noErr) {
      if (tjDecompress2(tj, d, (unsigned long)n, world->pixels.data(), w, world->rowBytes, h, TJPF_BGRX, 0) != 0) {
        DisposeGWorld(world);
        world = nullptr;
      } else {
        // The fourth byte of every BGRX pixel is set to 0.
        for (size_t i = 3; i < world->pixels.size(); i += 4) world->pixels[i] = 0;
      }
    }
  }
  // The decompressor is destroyed on every path once it has been created, whether decoding failed
  // or not.
  tjDestroy(tj);
  return world;
}

// Decodes one packed row of count bytes. A flag below 128 copies the next f + 1 units as they
// stand, a flag above 128 repeats one unit 257 - f times (0xFD repeats it 4 times), and 128 is
// skipped. unit is the size in bytes of a copied element. The call fails if a run crosses the end
// of the row or fewer than want bytes come out.
bool UnpackBits(Reader& r, size_t count, std::vector<uint8_t>& out, size_t want, int unit) {
  size_t end = r.pos + count;
  if (!r.need(count)) return false;
  out.clear();
  // Decoding stops once want bytes are out, even if packed bytes remain.
  while (r.pos < end && out.size() < want) {
    uint8_t f = r.u8();
    if (f < 128) {
      size_t k = size_t(f + 1) * unit;
      if (r.pos + k > end) return false;
      out.insert(out.end(), r.d + r.pos, r.d + r.pos + k);
      r.pos += k;
    } else if (f > 128) {
      size_t k = size_t(257 - f);
      if (r.pos + unit > end) return false;
      for (size_t i = 0; i < k; ++i) out.insert(out.end(), r.d + r.pos, r.d + r.pos + unit);
      r.pos += unit;
    }
  }
  // The reader always ends just past the packed row, so the next row is read from its own start
  // whatever was left unread.
  r.pos = end;
  if (out.size() < want) return false;
  // Extra bytes from the last run are dropped.
  out.resize(want);
  return true;
}

// Holds the drawing state that the picture's opcodes set, and puts it on the port before each
// drawing call. With draw false, the same parsing runs and nothing is drawn, so a picture can be
// checked in full first.
struct Playback {
  GrafPort* port;
  Rect frame, dst;
  bool draw;  // false: only check the picture
  // Settings from the picture.
  PenState pen{};
  Pattern fillPat = kBlackPat, bkPat = kWhitePat;
  RGBColor fore{0, 0, 0}, back{0xFFFF, 0xFFFF, 0xFFFF};
  int16_t txFont = 0, txFace = 0, txSize = 0, txMode = srcOr;
  Rect lastRect{}, lastOval{}, lastRRect{};
  Point ovSize{0, 0};
  Point pnLoc{0, 0};

  // Maps linearly from frame to destination: with frame 0 to 100 and dst 10 to 210, h = 25 maps to
  // 10 + 25 * 200 / 100 = 60. The product is taken in 64 bits, and ReadFrame's ValidFrame check
  // keeps the frame width above zero.
  int32_t MapH(int32_t h) const {
    int32_t fw = frame.right - frame.left, dw = dst.right - dst.left;
    return dst.left + int32_t((int64_t(h) - frame.left) * dw / fw);
  }
  int32_t MapV(int32_t v) const {
    int32_t fh = frame.bottom - frame.top, dh = dst.bottom - dst.top;
    return dst.top + int32_t((int64_t(v) - frame.top) * dh / fh);
  }
  // Mapped values are clamped to the 16-bit range of the Rect and Point fields instead of
  // wrapping.
  static int16_t C16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }
  Rect MapRect(const Rect& r) const {
    return {C16(MapV(r.top)), C16(MapH(r.left)), C16(MapV(r.bottom)), C16(MapH(r.right))};
  }
  Point MapPt(Point p) const { return {C16(MapV(p.v)), C16(MapH(p.h))}; }

  // Puts the picture's pen, pattern, colours and text settings on the port before each drawing.
  // Pen and text sizes scale by the frame-to-destination ratio. A nonzero pen side never drops
  // below 1, and a text size of 0 counts as 12 before scaling: 12 drawn at half height becomes 6.
  void Apply() {
    PenState s = pen;
    int32_t fw = frame.right - frame.left, dw = dst.right - dst.left;
    int32_t fh = frame.bottom - frame.top, dh = dst.bottom - dst.top;
    s.pnSize.h = C16(pen.pnSize.h > 0 ? std::max<int32_t>(1, int32_t(int64_t(pen.pnSize.h) * dw / fw)) : 0);
    s.pnSize.v = C16(pen.pnSize.v > 0 ? std::max<int32_t>(1, int32_t(int64_t(pen.pnSize.v) * dh / fh)) : 0);
    // The port's own pen location is kept; each drawing call moves the pen itself.
    s.pnLoc = port->pen.pnLoc;
    SetPenState(&s);
    BackPat(&bkPat);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    TextFont(txFont);
    TextFace(txFace);
    int32_t size = txSize > 0 ? txSize : 12;
    TextSize(C16(std::max<int32_t>(1, int32_t(int64_t(size) * dh / fh))));
    TextMode(txMode);
  }

  // The low three bits of op pick the verb. The high nibble of the low byte picks the shape: 0x5
  // for an oval, 0x4 for a rounded rectangle, anything else for a rectangle. Oval corner sizes
  // scale like coordinates. For example, 0x0051 paints an oval.
  void Shape(uint16_t op, const Rect& r) {
    if (!draw) return;
    Apply();
    Rect m = MapRect(r);
    int verb = op & 7;
    bool oval = (op & 0xF0) == 0x50;
    bool rrect = (op & 0xF0) == 0x40;
    int16_t ow = C16(int32_t(int64_t(ovSize.h) * (dst.right - dst.left) / (frame.right - frame.left)));
    int16_t oh = C16(int32_t(int64_t(ovSize.v) * (dst.bottom - dst.top) / (frame.bottom - frame.top)));
    switch (verb) {
      case 0: oval ? FrameOval(&m) : rrect ? FrameRoundRect(&m, ow, oh) : FrameRect(&m); break;
      case 1: oval ? PaintOval(&m) : rrect ? PaintRoundRect(&m, ow, oh) : PaintRect(&m); break;
      case 2: oval ? EraseOval(&m) : rrect ? EraseRoundRect(&m, ow, oh) : EraseRect(&m); break;
      case 3: oval ? InvertOval(&m) : rrect ? InvertRoundRect(&m, ow, oh) : InvertRect(&m); break;
      case 4:
        oval ? FillOval(&m, &fillPat) : rrect ? FillRoundRect(&m, ow, oh, &fillPat) : FillRect(&m, &fillPat);
        break;
      default: break;  // verbs 5 to 7 are reserved
    }
  }

  void LineOp(Point a, Point b) {
    // pnLoc moves in the checking pass too, so opcodes relative to it and text start from the same
    // place in both passes.
    pnLoc = b;
    if (!draw) return;
    Apply();
    Point ma = MapPt(a), mb = MapPt(b);
    MoveTo(ma.h, ma.v);
    LineTo(mb.h, mb.v);
  }

  // The text bytes are consumed in both passes and drawn from the mapped pnLoc with the settings
  // that Apply put on the port.
  void TextOp(Reader& r, size_t count) {
    if (!r.need(count)) return;
    if (draw) {
      Apply();
      Point m = MapPt(pnLoc);
      MoveTo(m.h, m.v);
      DrawText(r.d + r.pos, 0, int16_t(count));
    }
    r.pos += count;
  }

  // Pixel images: 0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B.
  bool Bits(Reader& r, uint16_t op) {
    // The two direct opcodes carry an extra 32-bit field first and hold colour values instead of
    // table indexes. 0x90 and 0x91 rows are never packed, and an odd opcode is followed by a mask
    // region.
    bool direct = op == 0x9A || op == 0x9B;
    bool packed = op != 0x90 && op != 0x91;
    bool withRgn = op & 1;
    if (direct) r.u32();
    uint16_t rbRaw = r.u16();
    // The top bit of the row-bytes word marks a pixel map with the longer header. Without it the
    // data is a 1-bit bitmap.
    bool pixmap = rbRaw & 0x8000;
    int32_t rb = rbRaw & 0x3FFF;
    Rect bounds = r.rect();
    int16_t packType = 0, pixelSize = 1, cmpCount = 1;
    std::vector<RGBColor> ctab;
    if (pixmap) {
      r.u16();
      packType = r.s16();
      r.u32();
      r.u32();
      r.u32();
      r.u16();
      pixelSize = r.s16();
      cmpCount = r.s16();
      r.u16();
      r.u32();
      r.u32();
      r.u32();
      if (!direct) {
        r.u32();
        uint16_t flags = r.u16();
        int32_t ctSize = r.s16();
        // A ctSize of -1 reads no entries and leaves all 256 slots black. When the flags' top bit
        // is set, entries are stored in the order read instead of by their value.
        if (ctSize < -1 || ctSize > 255) return false;
        ctab.assign(256, RGBColor{0, 0, 0});
        for (int32_t i = 0; i <= ctSize; ++i) {
          uint16_t value = r.u16();
          RGBColor c = r.rgb();
          ctab[(flags & 0x8000) ? size_t(i) : size_t(value & 0xFF)] = c;
        }
      }
    }
    Rect srcR = r.rect(), dstR = r.rect();
    int16_t mode = r.s16();
    RgnHandle mask = 0;
    std::vector<uint8_t> rgnBytes;
    if (withRgn) {
      uint16_t sz = r.u16();
      // The region's size word counts itself, so sz - 2 bytes remain to pass over.
      if (sz < 10 || !r.need(sz - 2)) return false;
      r.pos += sz - 2;  // mask regions are applied as their bounding box
    }
    if (!r.ok) return false;
    int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // The source must be non-empty and at most kMaxPixels pixels.
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels) return false;
    if (direct && pixelSize != 32 && pixelSize != 16) return false;
    if (!direct && pixmap && pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8) return false;
    if (!direct && !pixmap) pixelSize = 1;
    // Every row must hold all of its pixels. Rows of 32-bit pixels say for
    // themselves how long they are (below); any other row is rb bytes.
    const bool direct32 = direct && pixelSize == 32;
    // For example, 13 pixels at 4 bits need (52 + 7) / 8 = 7 bytes a row.
    if (!direct32 && rb < (int64_t(w) * pixelSize + 7) / 8) return false;
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0xFFFFFF);
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < h; ++y) {
      if (direct32) {
        // Rows are read unpacked when packType is 1 or rb is under 8.
        if (packType == 1 || rb < 8) {
          // Unpacked: rows of rb bytes, four a pixel.
          if (rb < int64_t(w) * 4 || !r.need(size_t(rb))) return false;
          for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = r.d + r.pos + x * 4;
            px[size_t(y) * w + x] = (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
          }
          r.pos += size_t(rb);
          continue;
        }
        if (packType == 2) {
          // The pad byte dropped: rows of three bytes a pixel.
          if (!r.need(size_t(w) * 3)) return false;
          for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = r.d + r.pos + x * 3;
            px[size_t(y) * w + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
          }
          r.pos += size_t(w) * 3;
          continue;
        }
        // A packed row's byte count is a word when rb is over 250, otherwise a single byte.
        size_t count = rb > 250 ? r.u16() : r.u8();
        // Packed 32-bit rows hold each component as its own run of w bytes. With four components
        // the first run is skipped, so red starts at run off.
        int comps = cmpCount == 4 ? 4 : 3;
        if (!UnpackBits(r, count, row, size_t(w) * comps, 1)) return false;
        int off = comps - 3;
        for (int32_t x = 0; x < w; ++x)
          px[size_t(y) * w + x] = (uint32_t(row[size_t(off) * w + x]) << 16) |
                                  (uint32_t(row[size_t(off + 1) * w + x]) << 8) | row[size_t(off + 2) * w + x];
        continue;
      }
      // Rows of rb bytes: unpacked, or packed bytes (or words for 16-bit).
      if (!packed || rb < 8 || (direct && packType == 1)) {
        if (!r.need(size_t(rb))) return false;
        row.assign(r.d + r.pos, r.d + r.pos + rb);
        r.pos += size_t(rb);
      } else {
        size_t count = rb > 250 ? r.u16() : r.u8();
        if (!UnpackBits(r, count, row, size_t(rb), direct ? 2 : 1)) return false;
      }
      for (int32_t x = 0; x < w; ++x) {
        uint32_t v;
        if (direct) {  // 16-bit: x RRRRR GGGGG BBBBB
          uint32_t s = (uint32_t(row[size_t(x) * 2]) << 8) | row[size_t(x) * 2 + 1];
          uint32_t r5 = (s >> 10) & 31, g5 = (s >> 5) & 31, b5 = s & 31;
          // Each 5-bit channel is widened to 8 bits by repeating its top bits: 31 becomes 255 and
          // 16 becomes 132.
          v = (((r5 << 3) | (r5 >> 2)) << 16) | (((g5 << 3) | (g5 >> 2)) << 8) | ((b5 << 3) | (b5 >> 2));
        } else {
          int64_t bit = int64_t(x) * pixelSize;
          uint32_t byte = row[size_t(bit / 8)];
          uint32_t idx = (byte >> (8 - pixelSize - bit % 8)) & ((1u << pixelSize) - 1);
          if (!pixmap) {
            // In a 1-bit bitmap a set bit is black and a clear bit is white.
            v = idx ? 0x000000 : 0xFFFFFF;
          } else {
            RGBColor c = ctab[idx];
            v = (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
          }
        }
        px[size_t(y) * w + x] = v;
      }
    }
    if (direct && r.pos % 2) r.skip(1);  // direct pixel data is word aligned
    if (!r.ok) return false;
    // The checking pass ends here, after every row has been read and checked, without allocating a
    // world.
    if (!draw) return true;
    GWorldPtr img = nullptr;
    if (NewGWorld(&img, 32, &bounds) != noErr) return false;
    std::memcpy(img->pixels.data(), px.data(), px.size() * 4);
    Apply();
    Rect md = MapRect(dstR);
    (void)mask;
    // Only the low three bits of the transfer mode are used.
    CopyBits(img, port, &srcR, &md, int16_t(mode & 7), 0);
    DisposeGWorld(img);
    return true;
  }

  // QuickTime-compressed image: draws the JPEG it holds into its source
  // rectangle.
  bool CompressedImage(Reader& r, uint32_t len) {
    // The source rectangle is read at a fixed offset inside the opcode's data. The outer reader
    // then moves past all len bytes, whatever the sub-reader consumed.
    size_t start = r.pos;
    if (!r.need(len)) return false;
    Reader sub{r.d + start, len};
    sub.skip(2 + 36 + 4 + 8 + 2);
    Rect srcR = sub.rect();
    r.pos = start + len;
    if (!sub.ok) return false;
    const uint8_t* d = r.d + start;
    size_t at = 0;
    while (at + 2 < len && !(d[at] == 0xFF && d[at + 1] == 0xD8 && d[at + 2] == 0xFF)) ++at;
    if (at + 2 >= len) return true;  // not JPEG: skipped, as unknown data
    // The image is decoded in the checking pass too, so JPEG data that will not decode fails the
    // picture before anything is drawn.
    GWorldPtr img = DecodeJpeg(d + at, len - at);
    if (!img) return false;
    if (draw) {
      Rect ib;
      GetPortBounds(img, &ib);
      Rect md = MapRect(srcR);
      CopyBits(img, port, &ib, &md, srcCopy, 0);
    }
    DisposeGWorld(img);
    return true;
  }

  // Returns noErr when the whole picture was read up to its end opcode.
  OSErr Run(const uint8_t* d, size_t n) {
    Reader r{d, n};
    // Opcodes start after the 10-byte size and frame.
    r.pos = 10;
    bool v2 = false;
    // Version: 0x11 0x01 (version 1, byte opcodes) or 0x0011 0x02FF.
    if (n >= 12 && d[10] == 0x11 && d[11] == 0x01) {
      return pictureDataErr;  // version 1 pictures are not produced by this platform
    }
    pen.pnSize = {1, 1};
    pen.pnMode = patCopy;
    pen.pnPat = kBlackPat;
    for (;;) {
      // Version 2 opcodes are word aligned, so an odd position skips one byte first.
      if (r.pos % 2) r.skip(1);
      uint16_t op = r.u16();
      if (!r.ok) return pictureDataErr;
      // The version opcode must come before any other opcode; anything else before it fails the
      // picture.
      if (op == 0x0011) {
        if (r.u16() != 0x02FF) return pictureDataErr;
        v2 = true;
        continue;
      }
      if (!v2) return pictureDataErr;
      // The end opcode is the only way Run returns noErr.
      if (op == 0x00FF) return noErr;
      switch (op) {
        case 0x0000:
        case 0x001C:
        case 0x001E: break;
        case 0x0001: {
          uint16_t sz = r.u16();
          if (sz < 10) return pictureDataErr;
          r.skip(sz - 2u);
          break;
        }
        case 0x0002: bkPat = r.pat(); break;
        case 0x0003: txFont = r.s16(); break;
        // The top bit of the face byte is dropped.
        case 0x0004: txFace = int16_t(r.u8() & 0x7F); break;
        case 0x0005: txMode = r.s16(); break;
        case 0x0006: r.skip(4); break;
        case 0x0007: pen.pnSize = r.pt(); break;
        // The pen mode keeps only its low four bits, 0 to 15.
        case 0x0008: pen.pnMode = int16_t(r.s16() & 15); break;
        case 0x0009: pen.pnPat = r.pat(); break;
        case 0x000A: fillPat = r.pat(); break;
        case 0x000B: ovSize = r.pt(); break;
        case 0x000C: r.skip(4); break;
        case 0x000D: txSize = r.s16(); break;
        case 0x000E:
        case 0x000F: r.skip(4); break;
        case 0x0010: r.skip(8); break;
        case 0x0015:
        case 0x0016: r.skip(2); break;
        case 0x0017:
        case 0x0018:
        case 0x0019: break;
        case 0x001A: fore = r.rgb(); break;
        case 0x001B: back = r.rgb(); break;
        case 0x001D:
        case 0x001F: r.skip(6); break;
        case 0x0020: {
          Point a = r.pt(), b = r.pt();
          if (r.ok) LineOp(a, b);
          break;
        }
        case 0x0021: {
          Point b = r.pt();
          if (r.ok) LineOp(pnLoc, b);
          break;
        }
        case 0x0022: {
          Point a = r.pt();
          int8_t dh = int8_t(r.u8()), dv = int8_t(r.u8());
          if (r.ok) LineOp(a, Point{int16_t(a.v + dv), int16_t(a.h + dh)});
          break;
        }
        case 0x0023: {
          int8_t dh = int8_t(r.u8()), dv = int8_t(r.u8());
          if (r.ok) LineOp(pnLoc, Point{int16_t(pnLoc.v + dv), int16_t(pnLoc.h + dh)});
          break;
        }
        case 0x0028: {
          pnLoc = r.pt();
          uint8_t c = r.u8();
          TextOp(r, c);
          break;
        }
        case 0x0029: {
          pnLoc.h = int16_t(pnLoc.h + r.u8());
          uint8_t c = r.u8();
          TextOp(r, c);
          break;
        }
        case 0x002A: {
          pnLoc.v = int16_t(pnLoc.v + r.u8());
          uint8_t c = r.u8();
          TextOp(r, c);
          break;
        }
        case 0x002B: {
          pnLoc.h = int16_t(pnLoc.h + r.u8());
          pnLoc.v = int16_t(pnLoc.v + r.u8());
          uint8_t c = r.u8();
          TextOp(r, c);
          break;
        }
        case 0x0090:
        case 0x0091:
        case 0x0098:
        case 0x0099:
        case 0x009A:
        case 0x009B:
          if (!Bits(r, op)) return pictureDataErr;
          break;
        case 0x00A0: r.skip(2); break;
        case 0x00A1: {
          r.u16();
          uint16_t len = r.u16();
          r.skip(len);
          break;
        }
        default:
          // The opcodes from 0x0038 that reuse the last rectangle subtract 8 to get the opcode of
          // the same verb and shape: 0x39 becomes 0x31.
          if (op >= 0x0030 && op <= 0x0037) {
            lastRect = r.rect();
            if (r.ok) Shape(op, lastRect);
          } else if (op >= 0x0038 && op <= 0x003F) Shape(uint16_t(op - 8), lastRect);
          else if (op >= 0x0040 && op <= 0x0047) {
            lastRRect = r.rect();
            if (r.ok) Shape(op, lastRRect);
          } else if (op >= 0x0048 && op <= 0x004F) Shape(uint16_t(op - 8), lastRRect);
          else if (op >= 0x0050 && op <= 0x0057) {
            lastOval = r.rect();
            if (r.ok) Shape(op, lastOval);
          } else if (op >= 0x0058 && op <= 0x005F) Shape(uint16_t(op - 8), lastOval);
          else if (op >= 0x0060 && op <= 0x0067) r.skip(12);  // arcs are not drawn
          else if (op >= 0x0068 && op <= 0x006F) r.skip(4);
          else if ((op >= 0x0070 && op <= 0x0077) || (op >= 0x0080 && op <= 0x0087)) {
            uint16_t sz = r.u16();
            if (sz < 10) return pictureDataErr;
            r.skip(sz - 2u);  // polygons and regions are not drawn
          } else if ((op >= 0x0078 && op <= 0x007F) || (op >= 0x0088 && op <= 0x008F)) {
          } else if ((op >= 0x0024 && op <= 0x0027) || (op >= 0x002C && op <= 0x002F) ||
                     (op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F) ||
                     (op >= 0x00A2 && op <= 0x00AF)) {
            // The count of data bytes to skip is in the word after the opcode.
            r.skip(r.u16());
          } else if (op >= 0x00B0 && op <= 0x00CF) {
          } else if ((op >= 0x00D0 && op <= 0x00FE) || op >= 0x8100) {
            // The count of data bytes is a 32-bit value after the opcode.
            uint32_t len = r.u32();
            if (op == 0x8200) {
              if (!CompressedImage(r, len)) return pictureDataErr;
            } else r.skip(len);
          } else if (op >= 0x0100 && op <= 0x7FFF) {
            // These opcodes carry twice their high byte in data bytes: 0x0200 skips 4.
            r.skip(size_t(op >> 8) * 2);
          } else if (op >= 0x8000 && op <= 0x80FF) {
          } else {
            return pictureDataErr;  // pattern opcodes 0x12 to 0x14 and unknowns
          }
      }
      // A read past the end anywhere in an opcode fails the whole picture.
      if (!r.ok) return pictureDataErr;
    }
  }
};

// Records the port state that Apply and SetClip change, and the destructor puts it back when
// DrawPicture returns. The clip is copied into a region of its own.
struct SavedPort {
  GrafPort* p;
  PenState pen;
  Pattern bk;
  RGBColor fore, back;
  int16_t font, face, size, mode;
  RgnHandle clip;
  explicit SavedPort(GrafPort* port) : p(port) {
    pen = p->pen;
    bk = p->bkPat;
    fore = p->fore;
    back = p->back;
    font = p->txFont;
    face = p->txFace;
    size = p->txSize;
    mode = p->txMode;
    clip = NewRgn();
    GetClip(clip);
  }
  ~SavedPort() {
    p->pen = pen;
    p->bkPat = bk;
    p->fore = fore;
    p->back = back;
    p->txFont = font;
    p->txFace = face;
    p->txSize = size;
    p->txMode = mode;
    SetClip(clip);
    DisposeRgn(clip);
  }
};

}  // namespace

OSErr QDError() { return gQDError; }

bool GetPictureFrame(PicHandle pic, Rect* frame) {
  Size n = GetHandleSize(pic);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(DerefHandle(pic));
  if (!d || !frame || n <= 0) return false;
  // A JPEG's frame is its pixel size placed at (0, 0); any other data is read as a picture header.
  if (IsJpeg(d, size_t(n))) {
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    bool ok = tj && tjDecompressHeader3(tj, d, (unsigned long)n, &w, &h, &sub, &cs) == 0 && w > 0 && h > 0 &&
              w <= 32767 && h <= 32767;
    if (tj) tjDestroy(tj);
    if (ok) *frame = {0, 0, int16_t(h), int16_t(w)};
    return ok;
  }
  return ReadFrame(d, size_t(n), frame);
}

void DrawPicture(PicHandle pic, const Rect* dstRect) {
  // Cleared first, so success leaves noErr from this call and not from an earlier one.
  gQDError = noErr;
  GrafPort* p = CurrentPort();
  if (!p || !dstRect) {
    gQDError = paramErr;
    return;
  }
  Size n = GetHandleSize(pic);
  if (n <= 0 || !DerefHandle(pic)) {
    gQDError = nilHandleErr;
    return;
  }
  // Work on a copy: playback allocates, which may move the block.
  std::vector<uint8_t> data(static_cast<size_t>(n));
  std::memcpy(data.data(), DerefHandle(pic), size_t(n));
  // An empty destination draws nothing and leaves QDError at noErr.
  if (EmptyRect(dstRect)) return;
  if (IsJpeg(data.data(), data.size())) {
    GWorldPtr img = DecodeJpeg(data.data(), data.size());
    if (!img) {
      gQDError = pictureDataErr;
      return;
    }
    Rect ib;
    GetPortBounds(img, &ib);
    CopyBits(img, p, &ib, dstRect, srcCopy, 0);
    DisposeGWorld(img);
    return;
  }
  Rect frame;
  if (!ReadFrame(data.data(), data.size(), &frame)) {
    gQDError = pictureDataErr;
    return;
  }
  // A checking pass with draw false parses the whole picture first, so a malformed picture fails
  // with nothing drawn.
  Playback check{p, frame, *dstRect, false};
  OSErr err = check.Run(data.data(), data.size());
  if (err != noErr) {
    gQDError = err;
    return;
  }
  SavedPort saved(p);
  RgnHandle dstRgn = NewRgn(), both = NewRgn();
  RectRgn(dstRgn, dstRect);
  // Drawing is clipped to the part of the existing clip inside dstRect, so scaled output cannot
  // spill beyond it. SavedPort's destructor restores the old clip.
  SectRgn(saved.clip, dstRgn, both);
  SetClip(both);
  DisposeRgn(dstRgn);
  DisposeRgn(both);
  Playback play{p, frame, *dstRect, true};
  // The drawing pass's own result becomes QDError: a failed NewGWorld for a pixel image fails
  // here, and whatever was drawn before it stays.
  gQDError = play.Run(data.data(), data.size());
}
