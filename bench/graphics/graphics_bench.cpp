// Filling and framing rectangles and drawing text into a 1280 x 800 window,
// each beside its floor: the same pixels written directly (a plain fill, or
// glyph bitmaps from FreeType's cache blended in place). At the end the
// ratio of each operation to its floor is printed.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/text/text.h"
#include "platform/windows/windows.h"

namespace {

constexpr int kW = 1280, kH = 800;
// 54 characters, the count used for items processed per draw.
const char kText[] = "The quick brown fox jumps over the lazy dog 0123456789";

// The window is made once; SetPort runs on every call so each benchmark draws into it whatever
// port was current before.
WindowPtr Window() {
  static WindowPtr w = [] {
    Rect b{0, 0, kH, kW};
    return NewWindow(&b, nullptr, true, false, 0);
  }();
  SetPort(w);
  return w;
}

// Rectangles spread over the window, 200 x 120 each.
Rect RectAt(int i) {
  // Example: i = 0 gives the corner (0, 0), and i = 1 gives left 97, top 61. The moduli keep right
  // at most 1279 and bottom at most 799.
  int16_t left = int16_t((i * 97) % (kW - 200)), top = int16_t((i * 61) % (kH - 120));
  return Rect{top, left, int16_t(top + 120), int16_t(left + 200)};
}

std::vector<uint32_t>& Floor() {
  // One 1280 x 800 buffer, white at first, shared by every floor benchmark and never cleared
  // between them.
  static std::vector<uint32_t> px(size_t(kW) * kH, 0xFFFFFF);
  return px;
}

void FillFloor(const Rect& r, uint32_t v) {
  auto& px = Floor();
  // Rows and columns are half-open, covering top to bottom - 1 and left to right - 1.
  for (int y = r.top; y < r.bottom; ++y) std::fill(&px[size_t(y) * kW + r.left], &px[size_t(y) * kW + r.right], v);
}

void BM_FillRect_Platform(benchmark::State& state) {
  Window();
  RGBColor c{0x1234, 0x5678, 0x9ABC};
  RGBForeColor(&c);
  int i = 0;
  for (auto _ : state) {
    Rect r = RectAt(i++);
    PaintRect(&r);
  }
  // Items are pixels: 24,000 for each 200 x 120 rectangle.
  state.SetItemsProcessed(state.iterations() * 200 * 120);
}

void BM_FillRect_Floor(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    FillFloor(RectAt(i++), 0x123456);
    // Keeps the buffer stores from being optimised away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 200 * 120);
}

void BM_FrameRect_Platform(benchmark::State& state) {
  Window();
  // A 2-pixel pen for the frames, set back to 1 afterwards so later drawing is unaffected.
  PenSize(2, 2);
  int i = 0;
  for (auto _ : state) {
    Rect r = RectAt(i++);
    FrameRect(&r);
  }
  PenSize(1, 1);
}

void BM_FrameRect_Floor(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Rect r = RectAt(i++);
    // Full-width bands of 2 rows at the top and bottom, then 2-column sides between them, so no
    // pixel is written twice.
    FillFloor(Rect{r.top, r.left, int16_t(r.top + 2), r.right}, 0);
    FillFloor(Rect{int16_t(r.bottom - 2), r.left, r.bottom, r.right}, 0);
    FillFloor(Rect{int16_t(r.top + 2), r.left, int16_t(r.bottom - 2), int16_t(r.left + 2)}, 0);
    FillFloor(Rect{int16_t(r.top + 2), int16_t(r.right - 2), int16_t(r.bottom - 2), r.right}, 0);
    benchmark::ClobberMemory();
  }
}

void BM_DrawText_Platform(benchmark::State& state) {
  Window();
  TextFont(geneva);
  TextSize(12);
  TextFace(normal);
  int i = 0;
  for (auto _ : state) {
    Rect r = RectAt(i++);
    MoveTo(r.left, int16_t(r.top + 20));
    // All 54 characters, drawn from a pen 20 pixels below the rectangle's top.
    DrawText(kText, 0, int16_t(sizeof kText - 1));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sizeof kText - 1));
}

// The floor: glyphs from FreeType's small-bitmap cache, blended directly.
struct FtFloor {
  FT_Library lib = nullptr;
  FTC_Manager manager = nullptr;
  FTC_SBitCache sbits = nullptr;
  FTC_CMapCache cmaps = nullptr;
  std::string file;
  // The face id is the FtFloor itself, so the cache manager opens the font file it names.
  static FT_Error Requester(FTC_FaceID id, FT_Library lib, FT_Pointer, FT_Face* face) {
    return FT_New_Face(lib, static_cast<FtFloor*>(id)->file.c_str(), 0, face);
  }
  FtFloor() {
    file = FontFileFor(geneva, normal);
    FT_Init_FreeType(&lib);
    // Zero limits let FreeType choose its default cache sizes.
    FTC_Manager_New(lib, 0, 0, 0, &Requester, nullptr, &manager);
    FTC_SBitCache_New(manager, &sbits);
    FTC_CMapCache_New(manager, &cmaps);
  }
};

void BM_DrawText_Floor(benchmark::State& state) {
  static FtFloor ft;
  FTC_ImageTypeRec type{};
  type.face_id = &ft;
  type.width = 0;
  type.height = 12;
  // 12 pixels high, rendered from outlines rather than any embedded bitmaps.
  type.flags = FT_LOAD_DEFAULT | FT_LOAD_RENDER | FT_LOAD_NO_BITMAP;
  // Glyphs rendered once through the cache; the loop only blits them.
  struct G {
    int w, h, left, top, pitch, adv;
    std::vector<uint8_t> bits;
  };
  std::vector<G> glyphs;
  for (const char* s = kText; *s; ++s) {
    // Charmap index -1 uses the face's selected charmap; each character is looked up as an
    // unsigned byte.
    FT_UInt gi = FTC_CMapCache_Lookup(ft.cmaps, &ft, -1, FT_UInt32(uint8_t(*s)));
    FTC_SBit sb = nullptr;
    // Characters with no glyph are skipped, so the list may be shorter than the text.
    if (FTC_SBitCache_Lookup(ft.sbits, &type, gi, &sb, nullptr) != 0 || !sb) continue;
    G g{sb->width, sb->height, sb->left, sb->top, sb->pitch, sb->xadvance, {}};
    // The bits are copied once, so the timed loop does no cache lookups.
    g.bits.assign(sb->buffer, sb->buffer + size_t(sb->pitch) * sb->height);
    glyphs.push_back(std::move(g));
  }
  auto& px = Floor();
  int i = 0;
  for (auto _ : state) {
    Rect r = RectAt(i++);
    int x = r.left, base = r.top + 20;
    for (const G& g : glyphs) {
      for (int y = 0; y < g.h; ++y) {
        int dy = base - g.top + y;
        if (dy < 0 || dy >= kH) continue;
        for (int gx = 0; gx < g.w; ++gx) {
          int dx = x + g.left + gx;
          if (dx < 0 || dx >= kW) continue;
          uint32_t a = g.bits[size_t(y) * g.pitch + gx];
          if (!a) continue;
          uint32_t& d = px[size_t(dy) * kW + dx];
          uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
          // Each channel is darkened by the glyph coverage with rounding. Example: white 255 under
          // coverage 128 gives (255 * 127 + 127) / 255 = 127.
          dr = (dr * (255 - a) + 127) / 255;
          dg = (dg * (255 - a) + 127) / 255;
          db = (db * (255 - a) + 127) / 255;
          d = (dr << 16) | (dg << 8) | db;
        }
      }
      // The pen advances by the glyph's advance in whole pixels.
      x += g.adv;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sizeof kText - 1));
}

BENCHMARK(BM_FillRect_Platform);
BENCHMARK(BM_FillRect_Floor);
BENCHMARK(BM_FrameRect_Platform);
BENCHMARK(BM_FrameRect_Floor);
BENCHMARK(BM_DrawText_Platform);
BENCHMARK(BM_DrawText_Floor);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nMultiples of the floor:\n");
  for (const char* op : {"FillRect", "FrameRect", "DrawText"}) {
    auto p = reporter.perIter.find(std::string("BM_") + op + "_Platform");
    auto f = reporter.perIter.find(std::string("BM_") + op + "_Floor");
    // A ratio prints only when both times exist and the floor's is above zero.
    if (p != reporter.perIter.end() && f != reporter.perIter.end() && f->second > 0)
      std::printf("  %-10s %6.2fx\n", op, p->second / f->second);
  }
  benchmark::Shutdown();
  return 0;
}
