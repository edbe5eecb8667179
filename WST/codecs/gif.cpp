/*
 * Converts between 8-bit indexed pixels and GIF data, and between picture handles and GIF handles.
 * GifEncode writes the screen header with a fixed 256-entry global table, an optional graphic
 * control block for a transparent index, one image descriptor, and the LZW stream that Lzw builds
 * through CodeWriter. GifDecode reads the first image descriptor after the header and colour
 * table. It prefers a local table over the global one and LZW-decodes into a width×height buffer,
 * in plain or interlaced order from RowOrder. PictureToGif draws into an 8-bit offscreen world,
 * maps each pixel back to a colour-table index and encodes the result, while GifToPicture decodes,
 * paints a 32-bit world and records it as a new picture.
 */
#include "WST/codecs/gif.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/pictures/pictures.h"

namespace wst {

namespace {

// Size of the encoder's open-addressing table of (prefix code, next byte) pairs.
constexpr int kHashSize = 5003;
// 12-bit codes give 4096 dictionary entries at most, in both the encoder and the decoder.
constexpr int kMaxCodes = 4096;
constexpr int kMaxBits = 12;
// 2^26 = 67108864 pixels is the largest image GifDecode will allocate.
constexpr size_t kMaxPixels = size_t(1) << 26;

// Little-endian 16-bit field, as GIF stores sizes: 300 is written as 0x2C then 0x01.
void Put16(std::string& out, int v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}

// Row order of an image: plain, or the four interlace passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For height 10 the passes give rows 0,8 then 4 then 2,6 then 1,3,5,7,9, so every row appears
  // exactly once.
  static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// Packs codes least significant bit first into sub-blocks of 254 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}
  // New bits go above the ones still pending in acc_, and whole bytes leave from the low end. For
  // example, 5 pending bits plus a 9-bit code make 14, so one byte goes out and 6 bits stay. Fewer
  // than 8 bits stay pending after each call.
  void Put(int code, int bits) {
    acc_ |= uint32_t(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      Byte(uint8_t(acc_));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  // Pads a partial last byte with zero high bits, writes the last short sub-block, then the
  // zero-length block that ends the data.
  void Finish() {
    if (count_ > 0) Byte(uint8_t(acc_));
    acc_ = 0;
    count_ = 0;
    Flush();
    out_.push_back(0);
  }

 private:
  // Flushing at 254 keeps each sub-block's length byte at 254 or less.
  void Byte(uint8_t b) {
    block_[size_++] = b;
    if (size_ == 254) Flush();
  }
  void Flush() {
    if (!size_) return;
    out_.push_back(char(size_));
    out_.append(reinterpret_cast<const char*>(block_.data()), size_);
    size_ = 0;
  }
  std::string& out_;
  std::array<uint8_t, 256> block_{};
  size_t size_ = 0;
  uint32_t acc_ = 0;
  int count_ = 0;
};

// Each new string is the current prefix code plus one more pixel byte. Codes start 9 bits wide,
// with 256 as clear, 257 as end and new entries from 258.
void Lzw(std::string& out, int width, int height, const uint8_t* pixels, size_t rowBytes, bool interlaced) {
  constexpr int clearCode = 256, endCode = 257, firstFree = 258;
  int hshift = 0;
  // Counts doublings from 5003 up to 65536 (10006, 20012, 40024, 80048: four), so hshift is 4.
  // Then (c<<4)^ent stays below 4096, inside the 5003-slot table.
  for (int f = kHashSize; f < 65536; f *= 2) ++hshift;
  hshift = 8 - hshift;
  std::vector<int32_t> htab(kHashSize, -1);
  std::vector<uint16_t> codetab(kHashSize, 0);
  CodeWriter writer(out);
  int bits = 9, maxcode = (1 << bits) - 1, freeEnt = firstFree;
  bool clearFlag = false;
  // Each code is written at the current width first. The width grows once freeEnt has passed
  // maxcode, and at 12 bits maxcode becomes 4096 so it stops growing. After a clear code, the
  // clear itself goes out at the old width and the width then drops back to 9.
  const auto output = [&](int code) {
    writer.Put(code, bits);
    if (freeEnt > maxcode || clearFlag) {
      if (clearFlag) {
        bits = 9;
        maxcode = (1 << bits) - 1;
        clearFlag = false;
      } else {
        ++bits;
        maxcode = bits == kMaxBits ? kMaxCodes : (1 << bits) - 1;
      }
    }
  };
  // A clear code first, so the decoder starts from an empty dictionary.
  output(clearCode);
  int ent = -1;
  for (int y : RowOrder(height, interlaced)) {
    const uint8_t* row = pixels + size_t(y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const int c = row[x];
      // The first pixel only starts a string; there is nothing to look up yet.
      if (ent < 0) {
        ent = c;
        continue;
      }
      // ent is below 4096, so byte<<12 plus ent is a unique key for the pair.
      const int32_t fcode = (int32_t(c) << kMaxBits) + ent;
      int i = (c << hshift) ^ ent;
      if (htab[size_t(i)] == fcode) {
        ent = codetab[size_t(i)];
        continue;
      }
      if (htab[size_t(i)] >= 0) {
        // Secondary probe: steps backwards by kHashSize - i with wraparound until the key or an
        // empty slot (-1). Slot 0 uses a step of 1.
        const int disp = i == 0 ? 1 : kHashSize - i;
        bool found = false;
        do {
          i -= disp;
          if (i < 0) i += kHashSize;
          if (htab[size_t(i)] == fcode) {
            found = true;
            break;
          }
        } while (htab[size_t(i)] >= 0);
        if (found) {
          ent = codetab[size_t(i)];
          continue;
        }
      }
      // The pair is unknown, so the prefix's code goes out and the current pixel starts a new
      // string. The empty slot i where the probe stopped receives the new entry.
      output(ent);
      ent = c;
      // With all 4096 codes used, no entry is added. Instead the table is emptied and a clear code
      // is sent, so both sides restart their dictionaries together.
      if (freeEnt < kMaxCodes) {
        codetab[size_t(i)] = uint16_t(freeEnt++);
        htab[size_t(i)] = fcode;
      } else {
        std::fill(htab.begin(), htab.end(), -1);
        freeEnt = firstFree;
        clearFlag = true;
        output(clearCode);
      }
    }
  }
  // ent stays -1 only for an image with no pixels; otherwise the last pending string is flushed
  // here.
  if (ent >= 0) output(ent);
  output(endCode);
  writer.Finish();
}

}  // namespace

// Needs 256 palette entries and rows rowBytes apart. The 89a signature is used only when a
// transparent index needs the graphic control extension.
std::string GifEncode(int width, int height, const uint8_t* pixels, size_t rowBytes, const GifRgb* palette,
                      bool interlaced, int transparent) {
  std::string out;
  out.reserve(size_t(width) * size_t(height) / 2 + 1024);
  out += transparent >= 0 ? "GIF89a" : "GIF87a";
  Put16(out, width);
  Put16(out, height);
  // 0xE7 sets a global table of 2^(7+1) = 256 entries, matching the loop below; background index
  // and aspect byte are 0.
  out.push_back(char(0xE7));
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    out.push_back(char(palette[i].r));
    out.push_back(char(palette[i].g));
    out.push_back(char(palette[i].b));
  }
  if (transparent >= 0) {
    // Packed byte 1 sets the transparency flag, followed by a zero delay, the index, and the block
    // terminator.
    const char gce[] = {0x21, char(0xF9), 4, 1, 0, 0, char(transparent), 0};
    out.append(gce, sizeof gce);
  }
  out.push_back(',');
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, width);
  Put16(out, height);
  // Only the interlace bit can be set, so the image has no local table.
  out.push_back(interlaced ? 0x40 : 0);
  // A minimum code size of 8 matches the clear code 256 used in Lzw.
  out.push_back(8);
  Lzw(out, width, height, pixels, rowBytes, interlaced);
  out.push_back(';');
  return out;
}

// Returns false on any malformed or truncated input; palette and size may already be overwritten
// by then. Offset 10 holds the screen flags, and the background and aspect bytes are skipped.
bool GifDecode(const uint8_t* data, size_t size, GifImage& image) {
  if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) return false;
  size_t at = 10;
  const uint8_t screenFlags = data[at];
  at += 3;
  image.palette.clear();
  const auto readTable = [&](uint8_t flags) {
    // The table holds 2^(n+1) entries: flags & 7 of 7 gives 256 and 0 gives 2.
    const size_t entries = size_t(1) << ((flags & 7) + 1);
    if (at + 3 * entries > size) return false;
    image.palette.resize(entries);
    for (size_t i = 0; i < entries; ++i, at += 3) image.palette[i] = {data[at], data[at + 1], data[at + 2]};
    return true;
  };
  if ((screenFlags & 0x80) && !readTable(screenFlags)) return false;
  if (at >= size || data[at] != ',') return false;
  // The descriptor is 10 bytes: the separator, left, top, width and height (16-bit each) and
  // flags. The position is ignored.
  if (at + 10 > size) return false;
  const int width = data[at + 5] | data[at + 6] << 8;
  const int height = data[at + 7] | data[at + 8] << 8;
  const uint8_t imageFlags = data[at + 9];
  at += 10;
  // A local colour table takes the place of the global one.
  if ((imageFlags & 0x80) && !readTable(imageFlags)) return false;
  if (width == 0 || height == 0 || at >= size) return false;
  // Pictures have 16-bit signed coordinates, and the pixel buffer is bounded
  // before anything is allocated for it.
  if (width > 0x7FFF || height > 0x7FFF || size_t(width) * size_t(height) > kMaxPixels) return false;
  // The clear code is 2^minSize. For 8 that is 256, with end code 257, first free entry 258 and
  // 9-bit first codes.
  const int minSize = data[at++];
  if (minSize < 2 || minSize > 8) return false;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0);
  const std::vector<int> rows = RowOrder(height, (imageFlags & 0x40) != 0);

  const int clearCode = 1 << minSize, endCode = clearCode + 1;
  std::vector<uint16_t> prefix(kMaxCodes);
  std::vector<uint8_t> suffix(kMaxCodes), firstOf(kMaxCodes);
  std::vector<uint8_t> stack(kMaxCodes + 1);
  for (int i = 0; i < clearCode; ++i) suffix[size_t(i)] = firstOf[size_t(i)] = uint8_t(i);
  int bits = minSize + 1, nextFree = endCode + 1, prev = -1;
  size_t rowIndex = 0, column = 0;
  // rows has at least one entry here because height is at least 1.
  uint8_t* row = image.pixels.data() + size_t(rows[0]) * size_t(width);
  // Pixels follow the row order; anything past width×height is dropped instead of written.
  const auto emit = [&](uint8_t v) {
    if (rowIndex >= rows.size()) return;
    row[column] = v;
    if (++column == size_t(width)) {
      column = 0;
      if (++rowIndex < rows.size()) row = image.pixels.data() + size_t(rows[rowIndex]) * size_t(width);
    }
  };
  uint32_t acc = 0;
  int count = 0;
  size_t blockLeft = 0;
  for (;;) {
    // Refills least significant bit first across sub-blocks. A zero-length block before the end
    // code means the data is cut short.
    while (count < bits) {
      if (blockLeft == 0) {
        if (at >= size) return false;  // ends before the end code
        blockLeft = data[at++];
        if (blockLeft == 0) return false;
        if (blockLeft > size - at) return false;  // sub-block past the end
      }
      acc |= uint32_t(data[at++]) << count;
      --blockLeft;
      count += 8;
    }
    const int code = int(acc & ((1u << bits) - 1));
    acc >>= bits;
    count -= bits;
    if (code == clearCode) {
      bits = minSize + 1;
      nextFree = endCode + 1;
      prev = -1;
      continue;
    }
    if (code == endCode) return true;
    // Rejects codes beyond the next free entry, and a not-yet-defined code with no previous one.
    // After a clear code, only a single-byte code is accepted.
    if (code > nextFree || (code == nextFree && prev < 0) || (prev < 0 && code >= clearCode)) return false;
    int top = 0;
    int c = code;
    // The code being defined right now (KwKwK): its string is the previous string plus that
    // string's first byte.
    if (code == nextFree) {
      stack[size_t(top++)] = firstOf[size_t(prev)];
      c = prev;
    }
    // Walks the prefix chain, stacking suffixes in reverse, then pops them out in order.
    while (c >= clearCode) {
      stack[size_t(top++)] = suffix[size_t(c)];
      c = prefix[size_t(c)];
    }
    stack[size_t(top++)] = uint8_t(c);
    const uint8_t first = uint8_t(c);
    while (top > 0) emit(stack[size_t(--top)]);
    // Adds the previous string plus this string's first byte. The width grows as soon as nextFree
    // reaches 2^bits, so with minSize 8, after 254 additions nextFree hits 512 and codes become 10
    // bits. At 4096 entries nothing more is added until a clear code.
    if (prev >= 0 && nextFree < kMaxCodes) {
      prefix[size_t(nextFree)] = uint16_t(prev);
      suffix[size_t(nextFree)] = first;
      firstOf[size_t(nextFree)] = firstOf[size_t(prev)];
      ++nextFree;
      if (nextFree == (1 << bits) && bits < kMaxBits) ++bits;
    }
    prev = code;
  }
}

// ---- pictures ------------------------------------------------------------------

namespace {
// Makes PictureToGif refuse a call while another one is in progress.
bool gEncoding = false;  // one encoding at a time
}

// A width or height of 0 or less is taken from the picture frame. Flag bit 1 requests interlacing,
// and flag bit 2 makes the pixel at (x, y) transparent.
Handle PictureToGif(Handle picture, int32_t flags, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!picture || !IsValidHandle(picture)) return 0;
  Rect frame{};
  if (width <= 0 || height <= 0) {
    if (!GetPictureFrame(picture, &frame)) return 0;
    if (width <= 0) width = frame.right - frame.left;
    if (height <= 0) height = frame.bottom - frame.top;
  }
  // Rect coordinates are 16-bit signed, hence the 0x7FFF limit.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return 0;
  if (gEncoding) return 0;
  gEncoding = true;
  GrafPtr saved = nullptr;
  GetGWorld(&saved);
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  Handle result = 0;
  if (NewGWorld(&world, 8, &bounds) == noErr && world) {
    SetGWorld(world);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    // Erasing to white first gives areas the picture does not draw a white background.
    EraseRect(&bounds);
    DrawPicture(picture, &bounds);
    // Pixel values through the port's colour table.
    const RGBColor* table = GetPortColorTable(world);
    std::array<GifRgb, 256> palette{};
    std::unordered_map<uint64_t, uint8_t> index;
    // Walking from 255 down means that when two table entries share a colour, the lower index is
    // the one left in the map.
    for (int i = 255; i >= 0; --i) {
      const RGBColor& c = table[i];
      palette[size_t(i)] = {uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue)};
      index[uint64_t(c.red) << 32 | uint64_t(c.green) << 16 | c.blue] = uint8_t(i);
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int v = 0; v < height; ++v)
      for (int h = 0; h < width; ++h) {
        RGBColor c;
        GetCPixel(int16_t(h), int16_t(v), &c);
        const auto it = index.find(uint64_t(c.red) << 32 | uint64_t(c.green) << 16 | c.blue);
        // A colour not found in the table is given index 255.
        pixels[size_t(v) * size_t(width) + size_t(h)] = it == index.end() ? 255 : it->second;
      }
    int transparent = -1;
    if (flags & 2) {
      // Clamped into the image: x of -5 becomes 0, and width+3 becomes width-1.
      const int32_t tx = std::clamp(x, 0, width - 1), ty = std::clamp(y, 0, height - 1);
      transparent = pixels[size_t(ty) * size_t(width) + size_t(tx)];
    }
    const std::string gif = GifEncode(width, height, pixels.data(), size_t(width), palette.data(), flags & 1,
                                      transparent);
    // The saved world is restored on both branches before gEncoding is cleared.
    SetGWorld(saved);
    DisposeGWorld(world);
    // The encoded bytes are copied into a new handle; a failed copy gives 0.
    if (PtrToHand(gif.data(), &result, Size(gif.size())) != noErr) result = 0;
  } else {
    SetGWorld(saved);
  }
  gEncoding = false;
  return result;
}

Handle GifToPicture(Handle gif) {
  if (!gif || !IsValidHandle(gif)) return 0;
  // The handle's bytes are copied out before decoding; an empty or undereferenceable handle gives
  // an empty string, which GifDecode rejects.
  const std::string bytes = [&] {
    const Size n = GetHandleSize(gif);
    const Ptr p = DerefHandle(gif);
    return p && n > 0 ? std::string(p, size_t(n)) : std::string();
  }();
  GifImage image;
  if (!GifDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) return 0;
  if (image.width > 0x7FFF || image.height > 0x7FFF) return 0;
  GrafPtr saved = nullptr;
  GetGWorld(&saved);
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, int16_t(image.height), int16_t(image.width)};
  // No world has been made current yet, so returning here leaves the caller's port untouched.
  if (NewGWorld(&world, 32, &bounds) != noErr || !world) return 0;
  SetGWorld(world);
  for (int v = 0; v < image.height; ++v)
    for (int h = 0; h < image.width; ++h) {
      const uint8_t i = image.pixels[size_t(v) * size_t(image.width) + size_t(h)];
      // An index past the table, such as 5 with a 2-entry table, paints black.
      const GifRgb c = i < image.palette.size() ? image.palette[i] : GifRgb{0, 0, 0};
      // 8 to 16 bits by ×257: 0xFF becomes 0xFFFF, 0x80 becomes 0x8080.
      const RGBColor rgb{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)};
      SetCPixel(int16_t(h), int16_t(v), &rgb);
    }
  const PicHandle pic = OpenPicture(&bounds);
  // The picture records the world's pixels copied onto themselves.
  CopyBits(world, world, &bounds, &bounds, srcCopy, 0);
  ClosePicture();
  SetGWorld(saved);
  DisposeGWorld(world);
  return pic;
}

}  // namespace wst
