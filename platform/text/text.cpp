// Fonts, metrics and text drawing through fontconfig and FreeType.
#include "platform/text/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/strings/macroman.h"

namespace {

// One font table row: a number, a name matched by FindFontNumber, and either a fontconfig family
// or, for rows added by RegisterFontFile, a file path that Resolve uses as it is.
struct FontEntry {
  int16_t num;
  std::string name;
  std::string family;  // fontconfig family, or empty when `file` is set
  std::string file;    // a registered file
};

const char* const kSans = "DejaVu Sans";
const char* const kSerif = "DejaVu Serif";
const char* const kMono = "DejaVu Sans Mono";

// The font table is built on first use and edited in place by RegisterFontFile. Lookups scan it in
// order and take the first row that matches.
std::vector<FontEntry>& Table() {
  static std::vector<FontEntry> t = {
      {0, "Chicago", kSans, ""},
      {1, "Application", kSans, ""},
      {2, "New York", kSerif, ""},
      {3, "Geneva", kSans, ""},
      {4, "Monaco", kMono, ""},
      {5, "Venice", kSerif, ""},
      {6, "London", kSerif, ""},
      {7, "Athens", kSerif, ""},
      {8, "San Francisco", kSans, ""},
      {9, "Toronto", kSans, ""},
      {11, "Cairo", kSans, ""},
      {12, "Los Angeles", kSans, ""},
      {16, "Palatino", kSerif, ""},
      {20, "Times", "Liberation Serif", ""},
      {21, "Helvetica", "Liberation Sans", ""},
      {22, "Courier", "Liberation Mono", ""},
      {23, "Symbol", kSans, ""},
      {24, "Mobile", kSans, ""},
      {1000, "Arial", "Liberation Sans", ""},
      {1001, "Times New Roman", "Liberation Serif", ""},
      {1002, "Courier New", "Liberation Mono", ""},
      {1003, "Verdana", kSans, ""},
      {1004, "Tahoma", kSans, ""},
      {1005, "MS Sans Serif", kSans, ""},
      {1006, "Lucida Grande", kSans, ""},
      {1007, "Georgia", kSerif, ""},
      {1008, "Charcoal", kSans, ""},
      {1009, "Monospace", kMono, ""},
  };
  return t;
}

const FontEntry* EntryFor(int16_t num) {
  for (const FontEntry& e : Table())
    if (e.num == num) return &e;
  return nullptr;
}

// Compares byte by byte with std::tolower. Strings of different lengths never match.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// The outcome of resolving a font and style: the file, and whether bold or italic must be
// synthesized because the file lacks them. An empty file means nothing was found.
struct Resolved {
  std::string file;
  bool synthBold = false;
  bool synthItalic = false;
};

// Asks fontconfig for a family's face; the answer must be of that family.
bool MatchFamily(const std::string& family, bool bold, bool ital, Resolved* out) {
  // Fontconfig is set up once, on the first call. If that fails, every later call returns false.
  static FcConfig* config = [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    // Fontconfig keeps caches until it is finished; finish it at exit so
    // leak checkers see a clean process.
    if (c)
      std::atexit([] {
        FcConfigDestroy(config);
        FcFini();
      });
    return c;
  }();
  if (!config) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, ital ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(config, pat, &res);
  FcPatternDestroy(pat);
  if (!m) return false;
  bool ok = false;
  FcChar8* fam = nullptr;
  // The match counts only if one of its family names equals the request exactly, so a substitute
  // family that fontconfig offers in its place is rejected.
  for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
    if (family == reinterpret_cast<const char*>(fam)) ok = true;
  FcChar8* file = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
  FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(m, FC_SLANT, 0, &slant);
  FcPatternGetInteger(m, FC_WIDTH, 0, &width);
  // Condensed or expanded faces are refused as well. A face lighter than demibold gets synthetic
  // bold when bold was asked for. An upright face gets a synthetic slant when italic was asked
  // for.
  if (ok && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && width == FC_WIDTH_NORMAL) {
    out->file = reinterpret_cast<const char*>(file);
    out->synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = ital && slant == FC_SLANT_ROMAN;
  } else {
    ok = false;
  }
  FcPatternDestroy(m);
  return ok;
}

// Resolve results keyed by font number and a style code, where bit 0 is bold and bit 1 is italic.
// Failures are cached too, as an empty file.
std::map<std::pair<int16_t, int>, Resolved> gResolveCache;

struct LastFace;
void ForgetLastFace();
// Needed whenever the table changes, since both this cache and the one-entry face memo may hold
// answers based on the old row.
void ClearResolveCache() {
  gResolveCache.clear();
  ForgetLastFace();
}

Resolved Resolve(int16_t num, int16_t face) {
  auto& cache = gResolveCache;
  // Only bold and italic choose the face, so font 3 with bold, italic and underline uses the key
  // (3, 3).
  bool b = face & bold, i = face & italic;
  auto key = std::make_pair(num, int(b) | (int(i) << 1));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Resolved r;
  const FontEntry* e = EntryFor(num);
  // A registered file is used as it is, with bold and italic always synthesized when they are
  // asked for.
  if (e && !e->file.empty()) {
    r.file = e->file;
    r.synthBold = b;
    r.synthItalic = i;
  } else if (!e || !MatchFamily(e->family, b, i, &r)) {
    if (!MatchFamily(kSans, b, i, &r)) r = {};
  }
  cache[key] = r;
  return r;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    // A failed initialisation leaves the library null, and then every face load fails.
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

struct Glyph {
  std::vector<uint8_t> bits;
  int32_t w = 0, h = 0, left = 0, top = 0, adv = 0;
};

// A loaded FreeType face with its synthesis flags and glyph cache. sizeSet records the pixel size
// last set on the face, so GlyphFor and Metrics call FT_Set_Pixel_Sizes only when the size
// changes.
struct Face {
  FT_Face face = nullptr;
  bool synthBold = false;
  bool synthItalic = false;
  int16_t sizeSet = -1;
  std::unordered_map<uint64_t, Glyph> glyphs;  // (size << 32) | char byte
};

// Faces are owned by the file path plus "|b" and "|i" suffixes, so one file used with and without
// synthesis gets separate faces and separate glyph caches.
std::map<std::string, std::unique_ptr<Face>> gFaces;

// The face for a font number and style; a file that fails to load gives the
// system font's face.
struct LastFace {
  int16_t num = -1;
  int style = -1;
  Face* face = nullptr;
} gLastFace;

Face* FaceForUncached(int16_t num, int16_t style);

// A one-entry memo in front of FaceForUncached, keyed only by number and the bold and italic bits,
// so repeated drawing in one font skips the resolve and map lookups.
Face* FaceFor(int16_t num, int16_t style) {
  int key = style & (bold | italic);
  if (gLastFace.face && gLastFace.num == num && gLastFace.style == key) return gLastFace.face;
  Face* f = FaceForUncached(num, style);
  gLastFace = {num, key, f};
  return f;
}

Face* FaceForUncached(int16_t num, int16_t style) {
  Resolved r = Resolve(num, style);
  std::string key = r.file + (r.synthBold ? "|b" : "") + (r.synthItalic ? "|i" : "");
  auto it = gFaces.find(key);
  if (it != gFaces.end()) return it->second.get();
  FT_Face ft = nullptr;
  // If the load fails, the system font is tried with the same style. If the system font fails too,
  // the result is null, and callers then measure zero widths and draw nothing.
  if (r.file.empty() || !Library() || FT_New_Face(Library(), r.file.c_str(), 0, &ft) != 0) {
    if (num != systemFont) return FaceForUncached(systemFont, style);
    return nullptr;
  }
  auto f = std::make_unique<Face>();
  f->face = ft;
  f->synthBold = r.synthBold;
  f->synthItalic = r.synthItalic;
  Face* raw = f.get();
  gFaces[key] = std::move(f);
  return raw;
}

void ForgetLastFace() { gLastFace = {}; }

// A size of zero or less means 12 pixels.
int16_t EffectiveSize(const GrafPort* p) { return p->txSize > 0 ? p->txSize : 12; }

const Glyph& GlyphFor(Face* f, int16_t size, uint8_t byte) {
  // The size goes in the high 32 bits and the byte in the low bits. For example, size 12 and byte
  // 0x41 give (12 << 32) | 0x41.
  uint64_t key = (uint64_t(uint16_t(size)) << 32) | byte;
  auto it = f->glyphs.find(key);
  if (it != f->glyphs.end()) return it->second;
  Glyph g;
  if (f->sizeSet != size) {
    FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(size));
    f->sizeSet = size;
  }
  // The Mac Roman byte is mapped to Unicode first. A character the font lacks gets glyph index 0.
  FT_UInt gi = FT_Get_Char_Index(f->face, FT_ULong(MacRomanToUnicode(byte)));
  // Only the outline is loaded, never an embedded bitmap, so the synthesis and the rendering
  // always start from the outline.
  if (FT_Load_Glyph(f->face, gi, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot slot = f->face->glyph;
    if (f->synthItalic) FT_GlyphSlot_Oblique(slot);
    if (f->synthBold) FT_GlyphSlot_Embolden(slot);
    // The advance is in 26.6 fixed point and is rounded to the nearest pixel: 452 gives (452 + 32)
    // >> 6 = 7.
    g.adv = int32_t((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g.w = int32_t(bm.width);
      g.h = int32_t(bm.rows);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      // Copied row by row because the FreeType pitch can differ from the width. The cached bitmap
      // is packed with a pitch of w.
      g.bits.resize(size_t(g.w) * size_t(g.h));
      for (int32_t y = 0; y < g.h; ++y)
        std::memcpy(g.bits.data() + size_t(y) * g.w, bm.buffer + ptrdiff_t(y) * bm.pitch, size_t(g.w));
    }
  }
  // A glyph that fails to load or render is cached too, with no bitmap.
  return f->glyphs.emplace(key, std::move(g)).first->second;
}

// How much the style bits change each character's advance. For example, outline with shadow adds
// 3, and condense with extend adds nothing.
int32_t StyleExtra(int16_t face) {
  int32_t extra = 0;
  if (face & outline) extra += 1;
  if (face & shadow) extra += 2;
  if (face & condense) extra -= 1;
  if (face & extend) extra += 1;
  return extra;
}

int32_t CharAdvance(Face* f, int16_t size, int16_t face, uint8_t byte) {
  if (!f) return 0;
  // The advance is never negative, so condense cannot move the pen backwards.
  return std::max(0, GlyphFor(f, size, byte).adv + StyleExtra(face));
}

int32_t RunWidth(GrafPort* p, const uint8_t* s, int32_t n) {
  Face* f = FaceFor(p->txFont, p->txFace);
  int16_t size = EffectiveSize(p);
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i) w += CharAdvance(f, size, p->txFace, s[i]);
  return w;
}

void Metrics(GrafPort* p, FontInfo* info) {
  *info = FontInfo{};
  Face* f = FaceFor(p->txFont, p->txFace);
  if (!f) return;
  int16_t size = EffectiveSize(p);
  // Shares the face's size state with GlyphFor, and the metrics below depend on that size having
  // been set.
  if (f->sizeSet != size) {
    FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(size));
    f->sizeSet = size;
  }
  const FT_Size_Metrics& m = f->face->size->metrics;
  // 26.6 values are rounded up here: an ascender of 700 gives (700 + 63) >> 6 = 11.
  int32_t asc = int32_t((m.ascender + 63) >> 6);
  int32_t desc = int32_t((-m.descender + 63) >> 6);
  int32_t height = int32_t((m.height + 63) >> 6);
  info->ascent = int16_t(asc);
  // Shadow adds one pixel of descent. Leading is whatever remains of the line height, floored at
  // zero, and widMax adds only a positive style extra.
  info->descent = int16_t(desc + ((p->txFace & shadow) ? 1 : 0));
  info->leading = int16_t(std::max(0, height - asc - desc));
  info->widMax = int16_t(((m.max_advance + 63) >> 6) + std::max(0, StyleExtra(p->txFace)));
}

// Blends a coverage mask in the text mode of the port.
void PutMask(GrafPort* p, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h, int32_t x, int32_t y) {
  // Only the low two bits of the mode decide. The srcXor case inverts each pixel with coverage of
  // at least 128, as a region of one-pixel boxes. The srcBic case blends in the back colour, and
  // every other case blends in the fore colour.
  switch (p->txMode & 3) {
    case srcXor & 3: {
      pixman_region32_t r;
      std::vector<pixman_box32_t> boxes;
      for (int32_t yy = 0; yy < h; ++yy)
        for (int32_t xx = 0; xx < w; ++xx)
          if (mask[size_t(yy) * pitch + xx] >= 128) boxes.push_back({x + xx, y + yy, x + xx + 1, y + yy + 1});
      pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
      qd::InvertDeviceRegion(p, &r);
      pixman_region32_fini(&r);
      break;
    }
    case srcBic & 3: qd::BlendMask(p, mask, pitch, w, h, x, y, p->back); break;
    default: qd::BlendMask(p, mask, pitch, w, h, x, y, p->fore); break;
  }
}

void DrawRun(GrafPort* p, const uint8_t* s, int32_t n) {
  Face* f = FaceFor(p->txFont, p->txFace);
  int16_t size = EffectiveSize(p);
  int32_t width = RunWidth(p, s, n);
  Point start = p->pen.pnLoc;
  // The pen moves by the full width before any check, so it advances even when the pen is hidden,
  // no face was found or n is zero or less.
  p->pen.pnLoc.h = int16_t(std::clamp<int32_t>(start.h + width, -32768, 32767));
  if (!f || p->penVis < 0 || n <= 0) return;
  // Removing the port origin turns the port-local pen into device coordinates.
  int32_t baseX = int32_t(start.h) - p->originH;
  int32_t baseY = int32_t(start.v) - p->originV;
  FontInfo fi;
  Metrics(p, &fi);
  // In srcCopy mode, the band from ascent to descent under the run is first filled with kWhitePat,
  // using the fore and back colours.
  if ((p->txMode & 7) == srcCopy) {
    pixman_region32_t r;
    pixman_region32_init_rect(&r, baseX, baseY - fi.ascent, uint32_t(std::max(0, width)),
                              uint32_t(fi.ascent + fi.descent));
    qd::FillDeviceRegion(p, &r, kWhitePat, patCopy, p->fore, p->back);
    pixman_region32_fini(&r);
  }
  bool effects = p->txFace & (outline | shadow);
  if (!effects) {
    int32_t x = baseX;
    for (int32_t i = 0; i < n; ++i) {
      const Glyph& g = GlyphFor(f, size, s[i]);
      // FreeType gives bitmap_left relative to the pen x and bitmap_top above the baseline, so the
      // glyph is placed from those.
      if (g.w > 0 && g.h > 0) PutMask(p, g.bits.data(), g.w, g.w, g.h, x + g.left, baseY - g.top);
      x += std::max(0, g.adv + StyleExtra(p->txFace));
    }
  } else {
    // Outline and shadow work on a mask of the whole run with a margin.
    const int32_t margin = 3;
    // The mask adds the margin on every side, plus size extra width and size/2 extra height for
    // glyphs that reach past the run. For example, width 50, size 12, ascent 11 and descent 3 give
    // 68 by 26, with the baseline at row 14.
    int32_t top = fi.ascent + margin, mw = width + 2 * margin + size,
            mh = fi.ascent + fi.descent + 2 * margin + size / 2;
    std::vector<uint8_t> m(size_t(mw) * size_t(mh), 0);
    int32_t x = margin;
    for (int32_t i = 0; i < n; ++i) {
      const Glyph& g = GlyphFor(f, size, s[i]);
      for (int32_t gy = 0; gy < g.h; ++gy)
        for (int32_t gx = 0; gx < g.w; ++gx) {
          int32_t tx = x + g.left + gx, ty = top - g.top + gy;
          if (tx < 0 || ty < 0 || tx >= mw || ty >= mh) continue;
          uint8_t& d = m[size_t(ty) * mw + tx];
          // Where glyphs overlap, the higher coverage wins.
          d = std::max(d, g.bits[size_t(gy) * g.w + gx]);
        }
      x += std::max(0, g.adv + StyleExtra(p->txFace));
    }
    auto at = [&](const std::vector<uint8_t>& v, int32_t xx, int32_t yy) -> uint8_t {
      return (xx < 0 || yy < 0 || xx >= mw || yy >= mh) ? 0 : v[size_t(yy) * mw + xx];
    };
    // A 3x3 maximum filter: each pixel takes the strongest coverage around it, which grows each
    // shape by one pixel.
    std::vector<uint8_t> dil(m.size(), 0);
    for (int32_t yy = 0; yy < mh; ++yy)
      for (int32_t xx = 0; xx < mw; ++xx) {
        uint8_t v = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) v = std::max(v, at(m, xx + dx, yy + dy));
        dil[size_t(yy) * mw + xx] = v;
      }
    std::vector<uint8_t> out(m.size(), 0);
    for (int32_t yy = 0; yy < mh; ++yy)
      for (int32_t xx = 0; xx < mw; ++xx) {
        // Dilated minus original leaves a one-pixel ring around each glyph and leaves the glyph's
        // inside empty, which makes the outline hollow.
        int32_t ring = int32_t(dil[size_t(yy) * mw + xx]) - m[size_t(yy) * mw + xx];
        int32_t v = std::max(0, ring);
        if (p->txFace & shadow) {
          // A shadow one and two pixels down and right of the outline.
          int32_t sh = std::max(at(dil, xx - 1, yy - 1), at(dil, xx - 2, yy - 2));
          // Subtracting the original keeps the shadow off the glyph's own pixels.
          v = std::max(v, sh - m[size_t(yy) * mw + xx]);
        }
        out[size_t(yy) * mw + xx] = uint8_t(std::clamp(v, 0, 255));
      }
    // The offsets put mask column margin at the run's start x and mask row top on the baseline.
    PutMask(p, out.data(), mw, mw, mh, baseX - margin, baseY - top);
  }
  if (p->txFace & underline) {
    pixman_region32_t r;
    pixman_region32_init_rect(&r, baseX, baseY + 1, uint32_t(std::max(0, width)), 1);
    // The underline is one pixel high at baseY + 1 across the run width. It is inverted in
    // srcXor-type modes and drawn in the back colour in srcBic-type modes.
    qd::FillDeviceRegion(p, &r, kBlackPat, (p->txMode & 3) == (srcXor & 3) ? patXor : patCopy,
                         (p->txMode & 3) == (srcBic & 3) ? p->back : p->fore, p->back);
    pixman_region32_fini(&r);
  }
}

void DrawBytes(const uint8_t* s, int32_t n) {
  GrafPort* p = CurrentPort();
  if (!p || !s || n <= 0) return;
  // While a picture records, the run is stored with the pen position and the pen advances, but
  // nothing is drawn.
  if (p->picture) {
    p->picture->TextOp(p, p->pen.pnLoc, s, n);
    p->pen.pnLoc.h = int16_t(std::clamp<int32_t>(p->pen.pnLoc.h + RunWidth(p, s, n), -32768, 32767));
    return;
  }
  // While a region records, the text is not drawn and the pen does not move.
  if (qd::RegionRecording()) return;
  DrawRun(p, s, n);
}

}  // namespace

void TextFont(int16_t font) {
  if (GrafPort* p = CurrentPort()) p->txFont = font;
}
void TextSize(int16_t size) {
  // Sizes are clamped to 0..512, and 0 is later read as 12.
  if (GrafPort* p = CurrentPort()) p->txSize = std::clamp<int16_t>(size, 0, 512);
}
void TextFace(int16_t face) {
  // Keeps the seven style bits, bold through extend.
  if (GrafPort* p = CurrentPort()) p->txFace = int16_t(face & 0x7F);
}
void TextMode(int16_t mode) {
  if (GrafPort* p = CurrentPort()) p->txMode = mode;
}
int16_t GetPortTextFont(GrafPtr port) { return port ? port->txFont : 0; }
int16_t GetPortTextSize(GrafPtr port) { return port ? port->txSize : 0; }
int16_t GetPortTextFace(GrafPtr port) { return port ? port->txFace : 0; }

bool FindFontNumber(const char* name, int16_t* familyID) {
  if (!name) return false;
  // The first row whose name matches wins, and familyID is written only on a match.
  for (const FontEntry& e : Table())
    if (SameName(e.name, name)) {
      if (familyID) *familyID = e.num;
      return true;
    }
  return false;
}

void GetFNum(ConstStringPtr name, int16_t* familyID) {
  if (!familyID) return;
  *familyID = 0;
  if (!name) return;
  std::string s(reinterpret_cast<const char*>(name + 1), name[0]);
  FindFontNumber(s.c_str(), familyID);
}

void GetFontName(int16_t familyID, Str255 name) {
  if (!name) return;
  name[0] = 0;
  if (const FontEntry* e = EntryFor(familyID)) {
    // Names longer than 255 bytes are cut so they fit the counted string.
    size_t n = std::min<size_t>(255, e->name.size());
    name[0] = uint8_t(n);
    std::memcpy(name + 1, e->name.data(), n);
  }
}

void RegisterFontFile(int16_t familyID, const char* name, const char* path) {
  if (!name || !path) return;
  auto& t = Table();
  // Every row with this number is removed before the new row is added, so the number now maps only
  // to this file.
  t.erase(std::remove_if(t.begin(), t.end(), [&](const FontEntry& e) { return e.num == familyID; }), t.end());
  t.push_back({familyID, name, "", path});
  // Without this, cached resolutions and the last-face memo would keep serving the old face.
  ClearResolveCache();
}

std::string FontFileFor(int16_t familyID, int16_t face) {
  Face* f = FaceFor(familyID, face);
  if (!f) return {};
  // Finds which gFaces entry owns the face and drops any "|b" or "|i" suffix. After a fallback,
  // this gives the system font's file.
  for (const auto& [key, value] : gFaces)
    if (value.get() == f) return key.substr(0, key.find('|'));
  return {};
}

void GetFontInfo(FontInfo* info) {
  GrafPort* p = CurrentPort();
  if (!info) return;
  *info = FontInfo{};
  if (p) Metrics(p, info);
}

int16_t CharWidth(int16_t ch) {
  // Only the low byte of ch is measured.
  uint8_t b = uint8_t(ch);
  return TextWidth(&b, 0, 1);
}

int16_t TextWidth(const void* textBuf, int16_t firstByte, int16_t byteCount) {
  GrafPort* p = CurrentPort();
  if (!p || !textBuf || byteCount <= 0 || firstByte < 0) return 0;
  // Widths above 32767 are clamped so they fit int16_t.
  return int16_t(std::min<int32_t>(32767, RunWidth(p, static_cast<const uint8_t*>(textBuf) + firstByte, byteCount)));
}

int16_t StringWidth(ConstStringPtr s) { return s ? TextWidth(s, 1, s[0]) : 0; }

void DrawChar(int16_t ch) {
  uint8_t b = uint8_t(ch);
  DrawBytes(&b, 1);
}

void DrawText(const void* textBuf, int16_t firstByte, int16_t byteCount) {
  if (!textBuf || firstByte < 0 || byteCount <= 0) return;
  DrawBytes(static_cast<const uint8_t*>(textBuf) + firstByte, byteCount);
}

void DrawString(ConstStringPtr s) {
  if (s) DrawBytes(s + 1, s[0]);
}

void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just) {
  GrafPort* p = CurrentPort();
  if (!p || !box) return;
  // The box is erased even when there is no text to draw.
  EraseRect(box);
  if (!text || length <= 0 || EmptyRect(box)) return;
  const uint8_t* s = static_cast<const uint8_t*>(text);
  // Clip to the box within the current clip.
  RgnHandle saved = NewRgn();
  GetClip(saved);
  RgnHandle boxRgn = NewRgn();
  RectRgn(boxRgn, box);
  RgnHandle both = NewRgn();
  SectRgn(saved, boxRgn, both);
  SetClip(both);
  FontInfo fi;
  Metrics(p, &fi);
  // Lines step down by ascent + descent + leading, and the first baseline sits one ascent below
  // the box top.
  int32_t lineH = fi.ascent + fi.descent + fi.leading;
  int32_t boxW = int32_t(box->right) - box->left;
  int32_t y = box->top + fi.ascent;
  Face* f = FaceFor(p->txFont, p->txFace);
  int16_t size = EffectiveSize(p);
  auto adv = [&](uint8_t b) { return CharAdvance(f, size, p->txFace, b); };
  int32_t i = 0;
  Point savedPen = p->pen.pnLoc;
  // Lines are laid out until a line's top reaches the box bottom, and the remaining text is not
  // drawn.
  while (i < length && y - fi.ascent < box->bottom) {
    // Take characters up to the box width, breaking after the last blank.
    int32_t start = i, w = 0, lastBreak = -1;
    int32_t j = i;
    for (; j < length && s[j] != 0x0D; ++j) {
      int32_t a = adv(s[j]);
      // The j > start test lets a single character wider than the box still take a line of its
      // own.
      if (w + a > boxW && j > start) break;
      w += a;
      if (s[j] == ' ') lastBreak = j;
    }
    int32_t end = j, next = j;
    // A CR ends the line and is consumed. Otherwise a line cut by width breaks after its last
    // blank, and blanks at the start of the next line are skipped. For example, with box width 30
    // and 7-pixel characters, "ab cd" would reach 35 at 'd', so the line ends after the blank at
    // index 2 and the next line begins at 'c'.
    if (j < length && s[j] == 0x0D) {
      next = j + 1;
    } else if (j < length) {
      if (lastBreak >= start) {
        end = lastBreak + 1;
        next = lastBreak + 1;
      }
      while (next < length && s[next] == ' ') ++next;
    }
    // Trailing blanks do not count for placement.
    int32_t shown = end;
    while (shown > start && s[shown - 1] == ' ') --shown;
    int32_t lineW = 0;
    for (int32_t k = start; k < shown; ++k) lineW += adv(s[k]);
    int32_t x = box->left;
    // Centre and flush right place the width without trailing blanks, and every other value places
    // the line flush left.
    if (just == teCenter) x = box->left + (boxW - lineW) / 2;
    else if (just == teFlushRight) x = box->right - lineW;
    p->pen.pnLoc = {int16_t(y), int16_t(x)};
    if (shown > start) DrawBytes(s + start, shown - start);
    y += lineH;
    // At least one byte is used up per line, so the loop always moves forward.
    i = std::max(next, start + 1);
  }
  // The caller's pen and clip are put back, and all three regions are freed.
  p->pen.pnLoc = savedPen;
  SetClip(saved);
  DisposeRgn(saved);
  DisposeRgn(boxRgn);
  DisposeRgn(both);
}
