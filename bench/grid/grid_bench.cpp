// A grid area of 32,000 rows x 20 columns of mixed kinds in a 1280 x 800
// window: (a) a full repaint and (b) a one-row scroll, each beside the floor
// of the same pixel work (cell fills and cached glyph blits), and (c) a sort
// by three keys (string, real, date) beside std::sort of a row index with the
// same comparisons followed by applying the permutation to every column,
// (d) a full repaint with row and cell overrides beside one without, and (e) a
// character typed into an open cell entry beside a full repaint.
// Beside the full repaint also: a click that changes the selection and one
// step of a held scroll-bar arrow, which repaint only what changed.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#ifdef GW_BENCH_QT
#include "qt_peer.h"
#endif
#include "gridora/input/cell_entry.h"
#include "gridora/input/scroll_bars.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_record.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/row_attributes.h"
#include "gridora/select/layout_steps.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/sort.h"
#include "host/host_bridge.h"
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"
#include "platform/text/text.h"
#include "platform/windows/windows.h"

using namespace gridora;

namespace {

constexpr int kRows = 32000;
constexpr int kColumns = 20;
constexpr int kW = 1280, kH = 800;
// Each string slot is 32 bytes: a length byte and up to 31 characters.
constexpr int kStringSize = 32;

// The host's formatting, reduced to printf.
void FakeHost(int16_t selector, void* block) {
  auto* b = static_cast<unsigned char*>(block);
  char text[64] = "";
  PutField<int16_t>(b, hcb::error, 0);
  // Only selector 47 is formatted; 154 returns error 0 and every other selector -1.
  if (selector != 47) {
    if (selector != 154) PutField<int16_t>(b, hcb::error, -1);
    return;
  }
  switch (GetField<int32_t>(b, hcb::arg1)) {
    case 1: std::snprintf(text, sizeof text, "%.2f", GetField<double>(b, hcb::real)); break;
    case 4:
      std::snprintf(text, sizeof text, "%02d/%02d/%04d", GetField<int16_t>(b, hcb::date + 2),
                    GetField<int16_t>(b, hcb::date), GetField<int16_t>(b, hcb::date + 4));
      break;
    case 8: std::snprintf(text, sizeof text, "%d", GetField<int16_t>(b, hcb::shortValue)); break;
    case 9: std::snprintf(text, sizeof text, "%d", GetField<int32_t>(b, hcb::longValue)); break;
    default: break;
  }
  b[hcb::text] = uint8_t(std::strlen(text));
  std::memcpy(b + hcb::text + 1, text, std::strlen(text));
}

// Seven kinds, which the grid's columns cycle through.
const int32_t kKinds[] = {kTypeStringArray,  kTypeRealArray, kTypeDateArray,   kTypeIntegerArray,
                          kTypeLongintArray, kTypeTextArray, kTypeBooleanArray};

uint32_t gSeed = 7;
uint32_t Rnd(uint32_t n) {
  // A fixed seed gives the same data on every run; the shift drops the low bits, which repeat on
  // short cycles in this kind of generator.
  gSeed = gSeed * 1664525u + 1013904223u;
  return (gSeed >> 8) % n;
}

struct Grid {
  WindowPtr window = nullptr;
  Handle area = 0;
  std::vector<Handle> arrays;
  std::vector<int32_t> kinds;

  // Element 0 is not used, so every array has kRows + 1 slots for rows 1 to kRows; the string
  // array also has a 2-byte header holding its slot size.
  Handle MakeArray(int32_t kind) {
    Size bytes = 0;
    switch (kind) {
      case kTypeStringArray: bytes = 2 + Size(kRows + 1) * kStringSize; break;
      case kTypeRealArray: bytes = Size(kRows + 1) * 8; break;
      case kTypeDateArray:
      // Date and text elements take 6 bytes each; a text element is a 16-bit length followed by a
      // 32-bit handle.
      case kTypeTextArray: bytes = Size(kRows + 1) * 6; break;
      case kTypeIntegerArray: bytes = Size(kRows + 1) * 2; break;
      case kTypeLongintArray: bytes = Size(kRows + 1) * 4; break;
      // Booleans are bits: 32,000 rows need bit 32000 at byte 4000, so (32000 + 8) / 8 = 4001
      // bytes.
      default: bytes = (kRows + 8) / 8; break;
    }
    // Cleared, so slot 0 and unused bits read as zero; locked while it is filled.
    Handle h = NewHandleClear(bytes);
    HLock(h);
    char* p = DerefHandle(h);
    static const char* words[] = {"Lamp", "chair", "Kettle", "desk", "Clock", "fan", "Mug", "shelf"};
    for (int r = 1; r <= kRows; ++r) {
      switch (kind) {
        case kTypeStringArray: {
          char s[kStringSize];
          // Example: "Lamp desk 42". The longest possible text is 16 characters, well inside a
          // slot.
          int n = std::snprintf(s, sizeof s, "%s %s %u", words[Rnd(8)], words[Rnd(8)], Rnd(100));
          // Slot r starts at 2 + r * 32, past the header.
          char* e = p + 2 + r * kStringSize;
          e[0] = char(n);
          std::memcpy(e + 1, s, size_t(n));
          break;
        }
        case kTypeRealArray: PutField<double>(p, r * 8, Rnd(1000000) / 100.0); break;
        case kTypeDateArray:
          // Day at offset 0, month at 2, year at 4; years run from 2000 to 2024.
          PutField<int16_t>(p, r * 6, int16_t(Rnd(28) + 1));
          PutField<int16_t>(p, r * 6 + 2, int16_t(Rnd(12) + 1));
          PutField<int16_t>(p, r * 6 + 4, int16_t(2000 + Rnd(25)));
          break;
        case kTypeTextArray: {
          char s[40];
          int n = std::snprintf(s, sizeof s, "Note %u for %s", Rnd(10000), words[Rnd(8)]);
          // Each text cell has its own handle of exactly n bytes with no terminator; its length is
          // stored beside the handle.
          Handle t = NewHandle(n);
          std::memcpy(DerefHandle(t), s, size_t(n));
          PutField<int16_t>(p, r * 6, int16_t(n));
          PutField<uint32_t>(p, r * 6 + 2, t);
          break;
        }
        // Values run from -30000 to 29999.
        case kTypeIntegerArray: PutField<int16_t>(p, r * 2, int16_t(Rnd(60000) - 30000)); break;
        case kTypeLongintArray: PutField<int32_t>(p, r * 4, int32_t(Rnd(1000000))); break;
        default:
          // Row r is bit r % 8 of byte r / 8; about half the rows are set.
          if (Rnd(2)) p[r / 8] = char(p[r / 8] | (1 << (r % 8)));
          break;
      }
    }
    if (kind == kTypeStringArray) PutField<int16_t>(p, 0, int16_t(kStringSize));
    HUnlock(h);
    return h;
  }

  Grid() {
    hostbridge::SetHostCallback(&FakeHost);
    Rect bounds = {0, 0, kH, kW};
    window = NewWindow(&bounds, nullptr, true, false, 0);
    SetPort(window);
    area = NewHandleClear(AreaBlockSize(0));
    HLock(area);
    SetCurrentArea(area);
    Handle columns = NewHandle(0);
    InitAreaRecord(CurrentArea(), reinterpret_cast<const unsigned char*>("\x04Grid"));
    CurrentArea()->columnBlock = columns;
    HLock(columns);
    // The area record and the column block are both sized for 20 columns before any column is
    // created.
    ResizeAreaRecord(kColumns);
    ResizeColumnBlock(CurrentArea(), kColumns);
    AreaRecord* a = CurrentArea();
    a->window = window;
    a->columnCount = kColumns;
    a->rowCount = kRows;
    int16_t font = geneva;
    CreateColumns(a, 0, kColumns - 1, ColumnDefaults{font, 12, 0, font, 10, 0, font, 10, 0});
    for (int i = 0; i < kColumns; ++i) {
      // Columns 0 to 2 are string, real and date, the three sort keys; after them i % 7 cycles, so
      // column 3 is integer, column 7 string and column 9 date.
      int32_t kind = i < 3 ? kKinds[i] : kKinds[i % 7];
      Handle h = MakeArray(kind);
      arrays.push_back(h);
      kinds.push_back(kind);
      a = CurrentArea();
      Columns(a)[i].arrayRef = h;
      Columns(a)[i].requestedWidth = 90;
      // Real arrays are tagged with kKindReal8 in the column arrays; other kinds keep their own
      // value.
      ColumnArrays(a)[i].kind = kind == kTypeRealArray ? hostbridge::kKindReal8 : kind;
    }
    a = CurrentArea();
    for (int i = 0; i < kColumns; ++i) {
      char title[32];
      int n = std::snprintf(title, sizeof title, "Column %d", i + 1);
      Columns(a)[i].headerText[0] = uint8_t(n);
      std::memcpy(Columns(a)[i].headerText + 1, title, size_t(n));
      n = std::snprintf(title, sizeof title, "Total %d", i + 1);
      Columns(a)[i].footerText[0] = uint8_t(n);
      std::memcpy(Columns(a)[i].footerText + 1, title, size_t(n));
    }
    // Footers are shown and the area fills the window; the layout is computed with the column
    // arrays locked, and they are not unlocked afterwards.
    a->showFooters = 1;
    a->areaRect = bounds;
    a->areaReady = 1;
    LockColumnArrays(a);
    ComputeLayout(a, SelectionLayoutSteps());
    a->reinitPending = 0;
  }
};

Grid& TheGrid() {
  // Built once, on first use, by whichever benchmark runs first.
  static Grid g;
  return g;
}

void BM_FullRepaint_Grid(benchmark::State& state) {
  Grid& g = TheGrid();
  for (auto _ : state) {
    PaintArea(CurrentArea());
    benchmark::ClobberMemory();
  }
  (void)g;
}

void BM_OneRowScroll_Grid(benchmark::State& state) {
  TheGrid();
  int dir = 1;
  for (auto _ : state) {
    // One row down, then one back, so the grid stays at the top across iterations.
    ScrollBy(CurrentArea(), 0, dir);
    dir = -dir;
  }
}

// (d) A full repaint with 1,000 overridden cells (and 25 overridden rows)
// beside the same repaint with the tables hidden, alternating in the same
// iterations and timed on the thread's CPU clock. The overrides repeat the
// columns' look, so both paint the same pixels and the difference is the
// cost of the lookups.
double gAttributeRatio = 0;
// Set by BM_EntryKey_vs_FullRepaint and printed by main.
double gEntryKeyRatio = 0;

// Thread CPU time leaves out other threads and time spent waiting, so two repaints in one
// iteration compare fairly.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_FullRepaint_Attributes(benchmark::State& state) {
  TheGrid();
  AreaRecord* a = CurrentArea();
  const RGBColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF};
  // Rows 0 to 99 by columns 0 to 9 give 1,000 cells with two attributes each; r % 4 marks rows 0,
  // 4, and so on to 96, which is 25 rows.
  for (int r = 0; r < 100; ++r) {
    for (int c = 0; c < 10; ++c) {
      SetCellAttribute(a, c, r, kAttrForeColor, AttrValue{0, black}, false);
      SetCellAttribute(a, c, r, kAttrBackColor, AttrValue{0, white}, false);
    }
    if (r % 4 == 0) SetRowAttribute(a, r, kAttrBackColor, AttrValue{0, white}, false);
  }
  a = CurrentArea();
  // The tables are kept here so each iteration can hide them by zeroing the fields and put them
  // back.
  Handle cells = a->cellAttributes;
  int16_t colorsInUse = a->rowColorsInUse;
  double with = 0, without = 0;
  for (auto _ : state) {
    a->cellAttributes = 0;
    a->rowColorsInUse = 0;
    double t0 = ThreadSeconds();
    PaintArea(a);
    double t1 = ThreadSeconds();
    a->cellAttributes = cells;
    a->rowColorsInUse = colorsInUse;
    PaintArea(a);
    double t2 = ThreadSeconds();
    without += t1 - t0;
    with += t2 - t1;
    // Only the repaint with the tables counts as the iteration's time; the repaint without them is
    // only summed for the ratio.
    state.SetIterationTime(t2 - t1);
    benchmark::ClobberMemory();
  }
  // Example: 1.1 s with the tables and 1.0 s without gives 1.1.
  gAttributeRatio = without > 0 ? with / without : 0;
  state.counters["ratio"] = gAttributeRatio;
  // The tables are freed so later benchmarks paint without them.
  FreeCellAttributes(a);
  FreeRowAttributes(a);
}

// A click that moves the single-row selection between two visible rows:
// only the two rows whose state changes are repainted (inverted).
void BM_SelectionClick_Grid(benchmark::State& state) {
  TheGrid();
  EventRecord ev;
  ev.what = mouseDown;
  int row = 3;
  for (auto _ : state) {
    // The selection alternates between rows 3 and 7.
    SelectRow(CurrentArea(), row, ev, true);
    row = row == 3 ? 7 : 3;
    benchmark::ClobberMemory();
  }
}

// A held scroll-bar arrow: each step of the action procedure scrolls one
// row, down and back up.
void BM_HeldArrowStep_Grid(benchmark::State& state) {
  TheGrid();
  bool down = true;
  for (auto _ : state) {
    AreaRecord* a = CurrentArea();
    // Down and up steps alternate so the position never drifts.
    ScrollBarAction(a->vScrollBar, down ? inDownButton : inUpButton);
    down = !down;
  }
}

// (e) Typing into an open entry: a character and a Backspace (so the text
// stays the same length) beside a full repaint, alternating in the same loop.
// The reported time is one key; "ratio" is a key's time over a repaint's.
void BM_EntryKey_vs_FullRepaint(benchmark::State& state) {
  TheGrid();
  AreaRecord* a = CurrentArea();
  // Column 0 is made enterable so an entry can open, and reset to 0 at the end.
  Columns(a)[0].enterabilityMode = 1;
  BeginCellEntry(a, 0, a->firstRow, kEntryGoTo);
  a = CurrentArea();
  // The benchmark is skipped when no entry opened.
  if (!a->entryOpen) return state.SkipWithError("no entry opened");
  EventRecord key;
  key.what = keyDown;
  double keys = 0, repaints = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    key.message = 'x';
    EntryTakesKey(a, key);
    key.message = kBackspaceChar;
    // The Backspace undoes the 'x', so the entry text has the same length at the start of every
    // iteration.
    EntryTakesKey(a, key);
    double t1 = ThreadSeconds();
    PaintArea(a);
    double t2 = ThreadSeconds();
    keys += (t1 - t0) / 2;
    repaints += t2 - t1;
    // The two keys are timed together and halved, so the reported time is one key.
    state.SetIterationTime((t1 - t0) / 2);
    benchmark::ClobberMemory();
  }
  // Example: 0.2 ms of keys against 10 ms of repaints gives 0.02.
  gEntryKeyRatio = repaints > 0 ? keys / repaints : 0;
  state.counters["ratio"] = gEntryKeyRatio;
  // Closes the entry before the column is made non-enterable again.
  EndEntry(a, kEntryCommandEnd);
  Columns(CurrentArea())[0].enterabilityMode = 0;
}

// The same cell texts as the grid draws.
std::string CellText(int row, int column) {
  Grid& g = TheGrid();
  const char* p = DerefHandle(g.arrays[size_t(column)]);
  // Rows are 0-based here and the arrays 1-based, so row 0 reads element 1.
  int e = row + 1;
  char text[64] = "";
  switch (g.kinds[size_t(column)]) {
    case kTypeStringArray: {
      const char* s = p + 2 + e * kStringSize;
      // The length byte, read unsigned, gives the size of the text that follows it.
      return std::string(s + 1, size_t(uint8_t(s[0])));
    }
    case kTypeRealArray: std::snprintf(text, sizeof text, "%.2f", GetField<double>(p, e * 8)); break;
    // Printed as month/day/year from the offsets MakeArray used, the same layout FakeHost's date
    // format follows.
    case kTypeDateArray:
      std::snprintf(text, sizeof text, "%02d/%02d/%04d", GetField<int16_t>(p, e * 6 + 2), GetField<int16_t>(p, e * 6),
                    GetField<int16_t>(p, e * 6 + 4));
      break;
    case kTypeIntegerArray: std::snprintf(text, sizeof text, "%d", GetField<int16_t>(p, e * 2)); break;
    case kTypeLongintArray: std::snprintf(text, sizeof text, "%d", GetField<int32_t>(p, e * 4)); break;
    case kTypeTextArray: {
      Handle t = GetField<uint32_t>(p, e * 6 + 2);
      return std::string(DerefHandle(t), size_t(GetField<int16_t>(p, e * 6)));
    }
    // A boolean is bit e % 8 of byte e / 8.
    default: return (p[e / 8] >> (e % 8)) & 1 ? "True" : "False";
  }
  return text;
}

// The floor: the pixels of the grid's full repaint drawn directly into a
// buffer. The same header band with each column's title, every visible cell
// filled with the same text (formatted the same way), the row and column
// dividers, the footer band with its texts and the lines between the bands;
// glyphs come from an array indexed by character, rendered once through
// FreeType at the sizes the grid uses (titles 12, cells and footers 10).
struct GlyphArray {
  struct G {
    int w = 0, h = 0, left = 0, top = 0, pitch = 0, adv = 0;
    std::vector<uint8_t> bits;
  };
  // Indexed by byte value; only 32 to 126 are rendered, and any other byte has an empty glyph that
  // draws nothing and does not advance.
  G glyph[256];
  explicit GlyphArray(int pixels) {
    FT_Library lib;
    // When FreeType cannot start, every glyph stays empty.
    if (FT_Init_FreeType(&lib)) return;
    FT_Face face;
    std::string file = FontFileFor(geneva, normal);
    if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
      // A width of 0 makes the width follow the given height.
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
      for (int c = 32; c < 127; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot s = face->glyph;
        G& g = glyph[c];
        g = G{int(s->bitmap.width),
              int(s->bitmap.rows),
              s->bitmap_left,
              s->bitmap_top,
              s->bitmap.pitch,
              int(s->advance.x >> 6),
              {}};
        // The copy uses the absolute pitch because a bitmap's pitch may be negative.
        g.bits.assign(s->bitmap.buffer, s->bitmap.buffer + size_t(std::abs(s->bitmap.pitch)) * size_t(g.h));
      }
      // The face and library are released once the bits are copied; each glyph keeps its own copy.
      FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
  }
};

struct FloorCanvas {
  std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH);
  void Fill(int left, int top, int right, int bottom, uint32_t color) {
    // The span is clipped to the window; an empty or inverted span fills nothing.
    left = std::max(left, 0), top = std::max(top, 0), right = std::min(right, kW), bottom = std::min(bottom, kH);
    for (int y = top; y < bottom; ++y)
      if (right > left) std::fill_n(&px[size_t(y) * kW + size_t(left)], right - left, color);
  }
  void HLine(int y, int left, int right) { Fill(left, y, right, y + 1, 0); }
  void VLine(int x, int top, int bottom) { Fill(x, top, x + 1, bottom, 0); }
  // Black text at a baseline, clipped to [left, right).
  void Text(const GlyphArray& font, int x, int baseline, int left, int right, const char* s, size_t n) {
    right = std::min(right, kW);
    // Drawing stops once the pen passes the right edge.
    for (size_t i = 0; i < n && x < right; ++i) {
      const GlyphArray::G& g = font.glyph[uint8_t(s[i])];
      for (int y = 0; y < g.h; ++y) {
        int dy = baseline - g.top + y;
        if (dy < 0 || dy >= kH) continue;
        const uint8_t* row = g.bits.data() + size_t(y) * size_t(g.pitch);
        uint32_t* out = &px[size_t(dy) * kW];
        // Columns left of the clip are skipped. Example: left 100, x 104 and a glyph left of -6
        // start at column 2.
        for (int gx = std::max(0, left - x - g.left); gx < g.w && x + g.left + gx < right; ++gx) {
          uint32_t a = row[gx];
          if (!a) continue;
          uint32_t& d = out[x + g.left + gx];
          // Only the low channel of the destination is read and the result is written as grey.
          // Bands filled with 0xDDDDDD or white have equal channels, so nothing is lost there.
          uint32_t v = ((d & 0xFF) * (255 - a) + 127) / 255;
          d = (v << 16) | (v << 8) | v;
        }
      }
      x += g.adv;
    }
  }
};

void BM_FullRepaint_Floor(benchmark::State& state) {
  TheGrid();
  // The glyph arrays and the canvas are built once and reused across runs.
  static const GlyphArray titles(12), cells(10);
  static FloorCanvas canvas;
  AreaRecord* a = CurrentArea();
  // The floor copies the area's computed rects, edges and first row, so it covers the same pixels
  // as the grid's own repaint.
  const Rect header = a->headerRect, list = a->listRect, footer = a->footerRect;
  const int rowHeight = a->rowHeight, rows = a->visibleRows;
  const int first = a->firstColumn, last = a->lastColumn, firstRow = a->firstRow;
  for (auto _ : state) {
    // The header band: background, titles, dividers, the line below.
    canvas.Fill(header.left, header.top, header.right, header.bottom, 0xDDDDDDu);
    for (int c = first; c <= last; ++c) {
      const ColumnRecord& col = Columns(a)[c];
      int left = a->columnEdge[c], right = left + col.width;
      // Titles sit 4 pixels in from the column's left edge and 4 above the header's bottom.
      canvas.Text(titles, left + 4, header.bottom - 4, left, right, reinterpret_cast<const char*>(col.headerText + 1),
                  col.headerText[0]);
      canvas.VLine(right - 1, header.top, header.bottom);
    }
    canvas.HLine(header.bottom, header.left, header.right);
    // The cells, then the row and column dividers.
    for (int r = 0; r < rows; ++r) {
      int top = list.top + r * rowHeight;
      canvas.Fill(list.left, top, list.right, top + rowHeight, 0xFFFFFFu);
      for (int c = first; c <= last; ++c) {
        int left = a->columnEdge[c], right = left + Columns(a)[c].width;
        // Every cell goes through CellText, so the floor also pays for formatting.
        std::string text = CellText(firstRow + r, c);
        // Clipped one pixel short of the column's right edge, so the text stops before the
        // divider.
        canvas.Text(cells, left + 4, top + rowHeight - 4, left, right - 1, text.data(), text.size());
      }
      canvas.HLine(top + rowHeight - 1, list.left, list.right);
    }
    for (int c = first; c <= last; ++c)
      canvas.VLine(a->columnEdge[c] + Columns(a)[c].width - 1, list.top, list.bottom);
    canvas.HLine(list.bottom, list.left, list.right);
    // The footer band.
    canvas.Fill(footer.left, footer.top, footer.right, footer.bottom, 0xEEEEEEu);
    for (int c = first; c <= last; ++c) {
      const ColumnRecord& col = Columns(a)[c];
      int left = a->columnEdge[c], right = left + col.width;
      canvas.Text(cells, left + 4, footer.bottom - 4, left, right, reinterpret_cast<const char*>(col.footerText + 1),
                  col.footerText[0]);
      canvas.VLine(right - 1, footer.top, footer.bottom);
    }
    canvas.HLine(footer.bottom, footer.left, footer.right);
    benchmark::ClobberMemory();
  }
}

// (c) Sorting by a string, a real and a date key.
void SetKeys(AreaRecord* a) {
  // The keys are columns 1, 2 and 3, and the remaining entries are 0; the std::sort peer orders
  // the second key descending where this entry is negative.
  int16_t order[15] = {1, -2, 3};
  std::memcpy(a->sortOrder, order, sizeof order);
}

// A byte copy of each column handle, restored before every sort so each one starts from the same
// unsorted data.
std::vector<std::vector<char>> gOriginal;
void SaveData() {
  Grid& g = TheGrid();
  gOriginal.clear();
  for (Handle h : g.arrays) {
    gOriginal.emplace_back(size_t(GetHandleSize(h)));
    // Text columns copy their handle values, not the texts those handles hold.
    std::memcpy(gOriginal.back().data(), DerefHandle(h), gOriginal.back().size());
  }
}
void RestoreData() {
  Grid& g = TheGrid();
  for (size_t i = 0; i < g.arrays.size(); ++i)
    std::memcpy(DerefHandle(g.arrays[i]), gOriginal[i].data(), gOriginal[i].size());
}

void BM_Sort3Keys_Grid(benchmark::State& state) {
  TheGrid();
  SaveData();
  for (auto _ : state) {
    // Restoring the data and setting the keys are kept out of the timing.
    state.PauseTiming();
    RestoreData();
    SetKeys(CurrentArea());
    state.ResumeTiming();
    SortArea(CurrentArea());
  }
}

void BM_Sort3Keys_StdSort(benchmark::State& state) {
  Grid& g = TheGrid();
  SaveData();
  std::vector<int> index(kRows);
  for (auto _ : state) {
    state.PauseTiming();
    RestoreData();
    state.ResumeTiming();
    const char* s = DerefHandle(g.arrays[0]) + 2;
    const char* real = DerefHandle(g.arrays[1]);
    const char* date = DerefHandle(g.arrays[2]);
    // The index holds element numbers 1 to kRows, matching the arrays' 1-based slots.
    std::iota(index.begin(), index.end(), 1);
    std::sort(index.begin(), index.end(), [&](int x, int y) {
      // Compares the length-prefixed slots with case and diacritics ignored.
      int c = RelString(reinterpret_cast<const unsigned char*>(s + x * kStringSize),
                        reinterpret_cast<const unsigned char*>(s + y * kStringSize), false, false);
      if (c) return c < 0;
      double rx = GetField<double>(real, x * 8), ry = GetField<double>(real, y * 8);
      if (rx != ry) return rx > ry;
      // The date is compared year, then month, then day.
      for (int off : {4, 2, 0}) {
        int dx = GetField<int16_t>(date, x * 6 + off), dy = GetField<int16_t>(date, y * 6 + off);
        if (dx != dy) return dx < dy;
      }
      // Equal keys return false, as std::sort's strict ordering requires.
      return false;
    });
    // Apply the permutation to every column.
    for (size_t k = 0; k < g.arrays.size(); ++k) {
      char* p = DerefHandle(g.arrays[k]);
      int32_t kind = g.kinds[k];
      if (kind == kTypeBooleanArray) {
        // The bits are read from a copy, because the source and destination bits share the same
        // bytes.
        std::vector<char> copy(p, p + GetHandleSize(g.arrays[k]));
        for (int r = 0; r < kRows; ++r) {
          int from = index[size_t(r)], to = r + 1;
          bool on = (copy[size_t(from / 8)] >> (from % 8)) & 1;
          p[to / 8] = char(on ? (p[to / 8] | (1 << (to % 8))) : (p[to / 8] & ~(1 << (to % 8))));
        }
        continue;
      }
      // A date or text element moves 6 bytes, so a text element carries its handle and length but
      // not the text itself.
      int size = kind == kTypeStringArray    ? kStringSize
                 : kind == kTypeRealArray    ? 8
                 : kind == kTypeIntegerArray ? 2
                 : kind == kTypeLongintArray ? 4
                                             : 6;
      // String data starts after the 2-byte header.
      char* base = kind == kTypeStringArray ? p + 2 : p;
      std::vector<char> copy(base, base + size_t(kRows + 1) * size);
      for (int r = 0; r < kRows; ++r)
        std::memcpy(base + size_t(r + 1) * size, copy.data() + size_t(index[size_t(r)]) * size, size_t(size));
    }
    benchmark::ClobberMemory();
  }
}

#ifdef GW_BENCH_QT
void StartQt() {
  static bool started = false;
  if (started) return;
  started = true;
  TheGrid();
  AreaRecord* a = CurrentArea();
  // The peer gets the grid's row height, a column width of 90 and CellText, so it draws the same
  // texts.
  gridbench::QtPeerStart(kRows, kColumns, kW, kH, a->rowHeight, 90, FontFileFor(geneva, normal), CellText);
  // The grid's port stays the current one.
  SetPort(TheGrid().window);
}

void BM_FullRepaint_Qt(benchmark::State& state) {
  StartQt();
  for (auto _ : state) gridbench::QtFullRepaint();
  // The peer may change the current port, so the grid's port is set again afterwards.
  SetPort(TheGrid().window);
}

void BM_OneRowScroll_Qt(benchmark::State& state) {
  StartQt();
  int dir = 1;
  for (auto _ : state) {
    gridbench::QtScroll(dir);
    dir = -dir;
  }
  SetPort(TheGrid().window);
}
BENCHMARK(BM_FullRepaint_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRowScroll_Qt)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_FullRepaint_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint_Attributes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRowScroll_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionClick_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldArrowStep_Grid)->Unit(benchmark::kMillisecond);
// A fixed count: the manual time counts only the keys, so a time-based run
// would repaint the grid tens of thousands of times.
BENCHMARK(BM_EntryKey_vs_FullRepaint)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
// Both sorts run a fixed five iterations, so they are compared over the same count.
BENCHMARK(BM_Sort3Keys_Grid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sort3Keys_StdSort)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double full = reporter.get("BM_FullRepaint_Grid"), floor = reporter.get("BM_FullRepaint_Floor");
  double scroll = reporter.get("BM_OneRowScroll_Grid");
  double sort = reporter.get("BM_Sort3Keys_Grid"), stdSort = reporter.get("BM_Sort3Keys_StdSort");
  double click = reporter.get("BM_SelectionClick_Grid"), arrow = reporter.get("BM_HeldArrowStep_Grid");
  double qtFull = reporter.get("BM_FullRepaint_Qt"), qtScroll = reporter.get("BM_OneRowScroll_Qt");
  // The ratio is 0 when either time is missing.
  auto over = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0; };
  std::printf("\nSelection click: %.4f of a full repaint\n", over(click, full));
  std::printf("Held arrow step: %.3f of a full repaint\n", over(arrow, full));
  // The scroll ratio is printed only when the peer was built.
  if (qtScroll > 0) std::printf("One-row scroll: %.2fx QTableView's\n", over(scroll, qtScroll));
  else std::printf("QTableView peer not built (configure with GW_BENCH_QT=ON; ./dev bench does)\n");
  if (gEntryKeyRatio > 0) std::printf("A key typed into an open entry: %.4f of a full repaint\n", gEntryKeyRatio);
  if (gAttributeRatio > 0) std::printf("Full repaint with 1,000 overridden cells: %.3fx without\n", gAttributeRatio);
  // When a time is missing, 0 is passed to the goal.
  ReportGoal("full repaint / its floor", over(full, floor), "<=", 1.25);
  ReportGoal("full repaint / QTableView's", over(full, qtFull), "<=", 0.1);
  ReportGoal("one-row scroll / full repaint", over(scroll, full), "<=", 0.1);
  ReportGoal("three-key sort / std::sort", over(sort, stdSort), "<=", 1.5);
  AreaRecord* a = CurrentArea();
  // Only the area handle and the column block are counted, not the column arrays. The selection
  // bits are (32000 + 7) / 8 = 4,000 bytes.
  Size own = GetHandleSize(TheGrid().area) + GetHandleSize(a->columnBlock);
  std::printf("Grid memory for %d rows x %d columns: %ld bytes (%.1f KiB) plus %d bytes of selection bits\n", kRows,
              kColumns, long(own), own / 1024.0, (kRows + 7) / 8);
  benchmark::Shutdown();
  return 0;
}
