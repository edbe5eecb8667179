// Picture recording: between OpenPicture and ClosePicture the current
// port's drawing is handed to a recorder that writes it as PICT version 2
// opcodes (with the pen, colour and text settings each call uses) instead of
// drawing it; ClosePicture puts the opcodes into the picture handle.
#include <cstring>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/pictures/pictures.h"
#include "platform/pictures/pictures_internal.h"
#include "platform/text/text.h"

namespace {

using pict::kMaxPixels;

// ---- Big-endian byte writer -------------------------------------------------

struct Writer {
  // Opcode bytes in write order; ClosePicture copies them after the handle's 10-byte
  // size-and-frame prefix.
  std::vector<uint8_t> b;
  void u8(uint8_t v) { b.push_back(v); }
  // High byte first: 0x02FF becomes 02 FF.
  void u16(uint16_t v) {
    u8(uint8_t(v >> 8));
    u8(uint8_t(v));
  }
  // Two halves, high half first: 0x00480000 becomes 00 48 00 00.
  void u32(uint32_t v) {
    u16(uint16_t(v >> 16));
    u16(uint16_t(v));
  }
  // Each coordinate is truncated to 16 bits, so a negative one keeps its two's complement: -5
  // becomes FF FB.
  void rect(const Rect& r) {
    u16(uint16_t(r.top));
    u16(uint16_t(r.left));
    u16(uint16_t(r.bottom));
    u16(uint16_t(r.right));
  }
  // Vertical before horizontal, as in the Rect order.
  void pt(Point p) {
    u16(uint16_t(p.v));
    u16(uint16_t(p.h));
  }
  void rgb(RGBColor c) {
    u16(c.red);
    u16(c.green);
    u16(c.blue);
  }
  // Keeps the byte count even, so the next opcode starts at an even offset.
  void pad() {
    if (b.size() % 2) u8(0);
  }
};

// Compares all 8 bytes of the pattern.
bool SamePat(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }
bool SameRGB(RGBColor a, RGBColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Records drawing on a port as PICT version 2 opcodes.
struct Recorder : qd::PictureSink {
  // The rectangle given to OpenPicture: Begin writes it into the header and clip, and ClosePicture
  // writes it into the prefix.
  Rect frame{};
  // The handle OpenPicture returned; ClosePicture resizes and fills it.
  PicHandle handle = 0;
  GrafPort* port = nullptr;
  Writer w;
  // Settings already in the picture.
  PenState pen{};
  // Changed only by fills that pass a pattern, because the fill pattern has its own opcode,
  // separate from the pen's.
  Pattern fillPat{};
  Pattern bkPat{};
  // Black on white to start with, so a port with those colours writes no colour opcode until they
  // change.
  RGBColor fore{0, 0, 0}, back{0xFFFF, 0xFFFF, 0xFFFF};
  // Text settings to start with; the first text draw writes an opcode for each setting of the port
  // that differs.
  int16_t txFont = 0, txFace = 0, txSize = 0, txMode = srcOr;

  // Writes the version opcodes, the header with the frame and the clip to the frame. It then sets
  // the remembered pen and patterns to the starting state it assumes, so Sync writes only what
  // differs from it.
  void Begin() {
    w.u16(0x0011);
    w.u16(0x02FF);  // version 2
    w.u16(0x0C00);  // header
    w.u16(0xFFFE);
    w.u16(0);
    w.u32(0x00480000);
    w.u32(0x00480000);
    w.rect(frame);
    w.u32(0);
    w.u16(0x001E);  // default highlight
    w.u16(0x0001);
    // The clip region's byte count: these 2 bytes plus the 8 of the rectangle that follows.
    w.u16(10);
    w.rect(frame);  // clip to the frame
    pen.pnSize = {1, 1};
    pen.pnMode = patCopy;
    pen.pnPat = kBlackPat;
    bkPat = kWhitePat;
    fillPat = kBlackPat;
  }

  // Compares each port setting with its remembered copy and writes an opcode with the new value
  // only when they differ. For example, PenSize(2, 2) followed by two shapes writes one pen-size
  // opcode, before the first shape. Text settings are compared only when withText is set, so a
  // change made between shapes is written before the next text.
  void Sync(GrafPort* p, bool withText) {
    if (p->pen.pnSize.h != pen.pnSize.h || p->pen.pnSize.v != pen.pnSize.v) {
      w.u16(0x0007);
      w.pt(p->pen.pnSize);
      pen.pnSize = p->pen.pnSize;
    }
    if (p->pen.pnMode != pen.pnMode) {
      w.u16(0x0008);
      w.u16(uint16_t(p->pen.pnMode));
      pen.pnMode = p->pen.pnMode;
    }
    if (!SamePat(p->pen.pnPat, pen.pnPat)) {
      w.u16(0x0009);
      for (uint8_t x : p->pen.pnPat.pat) w.u8(x);
      pen.pnPat = p->pen.pnPat;
    }
    if (!SamePat(p->bkPat, bkPat)) {
      w.u16(0x0002);
      for (uint8_t x : p->bkPat.pat) w.u8(x);
      bkPat = p->bkPat;
    }
    if (!SameRGB(p->fore, fore)) {
      w.u16(0x001A);
      w.rgb(p->fore);
      fore = p->fore;
    }
    if (!SameRGB(p->back, back)) {
      w.u16(0x001B);
      w.rgb(p->back);
      back = p->back;
    }
    if (withText) {
      if (p->txFont != txFont) {
        w.u16(0x0003);
        w.u16(uint16_t(p->txFont));
        txFont = p->txFont;
      }
      if (p->txFace != txFace) {
        w.u16(0x0004);
        // A one-byte operand, so pad adds a zero byte to bring the buffer back to even length.
        w.u8(uint8_t(p->txFace));
        w.pad();
        txFace = p->txFace;
      }
      if (p->txSize != txSize) {
        w.u16(0x000D);
        w.u16(uint16_t(p->txSize));
        txSize = p->txSize;
      }
      if (p->txMode != txMode) {
        w.u16(0x0005);
        w.u16(uint16_t(p->txMode));
        txMode = p->txMode;
      }
    }
  }

  // base is the opcode for the first verb of a shape kind, and verb is added to it, so an oval
  // with verb 1 gives 0x0051. Only verb 4 with a pattern writes the fill-pattern opcode, and only
  // when that pattern differs from fillPat.
  void Shape(GrafPort* p, uint16_t base, int verb, const Rect& r, const Pattern* pat) {
    Sync(p, false);
    if (verb == 4 && pat && !SamePat(*pat, fillPat)) {
      w.u16(0x000A);
      for (uint8_t x : pat->pat) w.u8(x);
      fillPat = *pat;
    }
    w.u16(uint16_t(base + verb));
    w.rect(r);
  }
  void RectOp(GrafPort* p, int verb, const Rect& r, const Pattern* pat) override { Shape(p, 0x0030, verb, r, pat); }
  void OvalOp(GrafPort* p, int verb, const Rect& r, const Pattern* pat) override { Shape(p, 0x0050, verb, r, pat); }
  // Pen settings, then one opcode with both endpoints, each written vertical first.
  void LineOp(GrafPort* p, Point from, Point to) override {
    Sync(p, false);
    w.u16(0x0020);
    w.pt(from);
    w.pt(to);
  }
  void TextOp(GrafPort* p, Point at, const uint8_t* text, int32_t len) override {
    Sync(p, true);
    // Long text takes at most 255 characters per opcode.
    int32_t x = at.h;
    // Each chunk is written with its own start point. Text of 300 characters gives 255 at at.h,
    // then 45 at at.h plus the TextWidth of the first 255.
    while (len > 0) {
      int32_t n = std::min<int32_t>(len, 255);
      w.u16(0x0028);
      w.pt(Point{at.v, int16_t(x)});
      // Length byte, then the characters. With 4 characters the opcode takes 2+4+1+4 = 11 bytes,
      // so pad adds one.
      w.u8(uint8_t(n));
      for (int32_t i = 0; i < n; ++i) w.u8(text[i]);
      w.pad();
      x += TextWidth(text, 0, int16_t(n));
      text += n;
      len -= n;
    }
  }
  // Records the source as 32-bit direct pixels in unpacked rows of wd*4 bytes. Nothing is recorded
  // when the source is empty, larger than kMaxPixels, or its row bytes pass 0x3FFF. The row-byte
  // count is written with the top bit set: a 4-pixel-wide source gives 16, written as 0x8010.
  void BitsOp(GrafPort* p, GrafPort* src, const Rect& srcR, const Rect& dstR, int16_t mode) override {
    Sync(p, false);
    int32_t wd = srcR.right - srcR.left, ht = srcR.bottom - srcR.top;
    if (wd <= 0 || ht <= 0 || int64_t(wd) * ht > kMaxPixels || wd * 4 > 0x3FFF) return;
    w.u16(0x009A);
    w.u32(0x000000FF);
    w.u16(uint16_t(0x8000 | (wd * 4)));
    w.rect(srcR);
    w.u16(0);  // version
    w.u16(1);  // pack type 1: rows unpacked
    w.u32(0);
    w.u32(0x00480000);
    w.u32(0x00480000);
    w.u16(16);  // direct pixels
    // 32 bits per pixel, 3 components of 8 bits each.
    w.u16(32);
    w.u16(3);
    w.u16(8);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.rect(srcR);
    w.rect(dstR);
    w.u16(uint16_t(mode));
    // Row by row, each source point is moved into src's storage by subtracting its origin. Points
    // outside that storage are recorded white. Each pixel is 4 bytes: a zero, then the top byte of
    // red, green and blue, so 0xFFFF gives FF.
    for (int32_t y = 0; y < ht; ++y)
      for (int32_t x = 0; x < wd; ++x) {
        int32_t sx = srcR.left + x - src->originH, sy = srcR.top + y - src->originV;
        RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
        if (sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
          c = qd::ColorOf(src, qd::ReadPixel(src, sx, sy));
        w.u8(0);
        w.u8(uint8_t(c.red >> 8));
        w.u8(uint8_t(c.green >> 8));
        w.u8(uint8_t(c.blue >> 8));
      }
  }
};

// The one open recording; OpenPicture refuses while it is set, on any port.
Recorder* gRecorder = nullptr;

}  // namespace

// Returns 0 when there is no current port, no frame, a recording already open or a port that
// already has a picture sink. The handle starts as 10 zero bytes for the prefix that ClosePicture
// fills. Setting p->picture hands the port's drawing to the recorder.
PicHandle OpenPicture(const Rect* picFrame) {
  GrafPort* p = CurrentPort();
  if (!p || !picFrame || gRecorder || p->picture) return 0;
  PicHandle h = NewHandleClear(10);
  if (!h) return 0;
  gRecorder = new Recorder;
  gRecorder->frame = *picFrame;
  gRecorder->handle = h;
  gRecorder->port = p;
  gRecorder->Begin();
  p->picture = gRecorder;
  return h;
}

// Does nothing without an open recording. It detaches the recorder from its port and ends the
// opcodes with padding and 0x00FF. It then sizes the handle to 10 plus the opcode bytes and writes
// the size and frame by memcpy in the machine's order. Only the low 16 bits of the size are kept:
// 70000 is stored as 4464.
void ClosePicture() {
  Recorder* rec = gRecorder;
  if (!rec) return;
  gRecorder = nullptr;
  if (rec->port) rec->port->picture = nullptr;
  rec->w.pad();
  rec->w.u16(0x00FF);
  Size total = Size(10 + rec->w.b.size());
  SetHandleSize(rec->handle, total);
  if (Ptr d = DerefHandle(rec->handle)) {
    uint16_t size16 = uint16_t(total & 0xFFFF);
    std::memcpy(d, &size16, 2);
    std::memcpy(d + 2, &rec->frame, 8);
    std::memcpy(d + 10, rec->w.b.data(), rec->w.b.size());
  }
  delete rec;
}

// Closes the recording first when this handle is the one being recorded, so the port is detached
// and the recorder freed before the handle is disposed.
void KillPicture(PicHandle pic) {
  if (gRecorder && gRecorder->handle == pic) ClosePicture();
  if (IsValidHandle(pic)) DisposeHandle(pic);
}
