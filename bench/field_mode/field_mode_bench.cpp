// Field mode over a table of 1,000,000 records of 8 fields in a 1280 x 800
// window. A page scroll (the record window refilled through the host's
// LoadRecordRange, then the list repainted) is measured with the area's rows
// starting at records 10, 500,000 and 990,000 of the selection; beside it a
// full reload (window and whole area), the window refill alone, and the
// floor: the same page read with one SQLite query.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "gridora/fields/field_mode.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_record.h"
#include "gridora/select/layout_steps.h"
#include "host/host_bridge.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"
#include "platform/windows/windows.h"
#include "plughost/database.h"
#include "plughost/record_range.h"

using namespace gridora;

namespace {

constexpr int kRecords = 1000000;
constexpr int kFields = 8;
constexpr int kW = 1280, kH = 800;
// Reported to the plug-in by selector 56, and it also chooses the field-list entry size passed to
// LoadRecordRange.
constexpr int32_t kHostVersion = 0x700;
// Every database call in this benchmark uses this one process number.
constexpr int kProcess = 1;

// Set near the end of Setup's constructor, before the host callback that dereferences it is
// installed.
plughost::Database* gDb = nullptr;
// Written by LoadRecordRange's callback and read back by selectors 19 and 125; a later array under
// the same name replaces the earlier one.
std::map<std::string, plughost::VarRecord> gVars;  // interprocess arrays by name

void Format(unsigned char* b) {
  char text[64] = "";
  // arg1 chooses the format: 1 a real with two decimals, 4 a date built from the 16-bit fields at
  // offsets 2, 0 and 4, 8 a 16-bit integer, 9 a 32-bit integer. Any other value leaves the text
  // empty.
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
  // The result is stored as a length byte followed by the characters; the 64-byte buffer keeps the
  // length below 256.
  b[hcb::text] = uint8_t(std::strlen(text));
  std::memcpy(b + hcb::text + 1, text, std::strlen(text));
}

// The host side of the selectors field mode and painting use, over the
// host's own database and record-range loading.
void BenchHost(int16_t selector, void* block) {
  auto* b = static_cast<unsigned char*>(block);
  // The error is cleared first, so each case writes it only on failure.
  PutField<int16_t>(b, hcb::error, 0);
  // The table is read for every selector, even those that do not use it.
  int16_t table = GetField<int16_t>(b, hcb::table);
  switch (selector) {
    // Selector 6 answers with the record count of the given table for kProcess.
    case 6: PutField<int32_t>(b, hcb::arg1, gDb->Count(kProcess, table)); return;
    case 12: {
      const plughost::TableDef* td = gDb->Table(table);
      int f = GetField<int16_t>(b, hcb::field);
      if (!td) return PutField<int16_t>(b, hcb::error, plughost::kErrNoSuchTable);
      // Field numbers are 1-based, so field f is element f - 1 of the table's fields.
      if (f < 1 || f > int(td->fields.size())) return PutField<int16_t>(b, hcb::error, plughost::kErrNoSuchField);
      const plughost::FieldDef& fd = td->fields[size_t(f - 1)];
      PutField<int32_t>(b, hcb::arg1, fd.type);
      PutField<int32_t>(b, hcb::arg2, fd.length);
      // arg3 is a single byte, 1 for an indexed field and 0 otherwise.
      b[hcb::arg3] = fd.indexed ? 1 : 0;
      return;
    }
    case 56:
      // arg1 is 0 and arg2 is kHostVersion.
      PutField<int32_t>(b, hcb::arg1, 0);
      PutField<int32_t>(b, hcb::arg2, kHostVersion);
      return;
    case 19:
    case 125: {
      // The name is a length-prefixed string: the count in the first byte, then the characters.
      std::string name(reinterpret_cast<const char*>(b + hcb::name + 1), b[hcb::name]);
      void* out = TokenAddress(GetField<uint32_t>(b, hcb::handle));
      if (!out) return PutField<int16_t>(b, hcb::error, -1);
      auto it = gVars.find(name);
      // A name never stored yields a value-initialised VarRecord, so the caller gets
      // kVarRecordSize bytes of that default instead of an error.
      plughost::VarRecord v = it != gVars.end() ? it->second : plughost::VarRecord{};
      std::memcpy(out, v.b, kVarRecordSize);
      return;
    }
    case 166: {
      std::string list = plughost::HandleBytes(GetField<uint32_t>(b, hcb::handle));
      // The field list is the bytes of the plug-in's handle; arg1 to arg3 pass through unchanged,
      // and LoadRecordRange's error becomes the block's error.
      int16_t err = plughost::LoadRecordRange(
          *gDb, kProcess, list, plughost::FieldListEntrySize(kHostVersion), GetField<int32_t>(b, hcb::arg1),
          GetField<int32_t>(b, hcb::arg2), GetField<int32_t>(b, hcb::arg3),
          // The plug-in owns the arrays it is handed.
          [](const std::string& name, const plughost::VarRecord& a) { gVars[name] = a; });
      PutField<int16_t>(b, hcb::error, err);
      return;
    }
    case 47: return Format(b);
    // Selector 154 succeeds with error 0 and does nothing.
    case 154: return;
    // Every other selector reports -1.
    default: PutField<int16_t>(b, hcb::error, -1);
  }
}

// Builds the million-record table, the window and an area in field mode once; TheSetup keeps the
// only instance, and the destructor removes the database file.
struct Setup {
  std::string path;
  plughost::Database db;
  WindowPtr window = nullptr;
  Handle area = 0;

  Setup() {
    // /dev/shm is tried first for a memory-backed file, then /tmp. mkstemp only reserves a unique
    // name; the descriptor is closed and the database opens the path itself.
    char tmpl[] = "/dev/shm/field_mode_bench_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) {
      std::strcpy(tmpl, "/tmp/field_mode_bench_XXXXXX");
      fd = mkstemp(tmpl);
    }
    if (fd >= 0) close(fd);
    path = tmpl;
    std::string err;
    // An open failure is printed and construction goes on.
    if (!db.Open(path, &err)) std::fprintf(stderr, "%s\n", err.c_str());
    using plughost::FieldDef;
    // The fields are numbered 1 to 8 in this order, the numbers used by Insert and by
    // SetFieldColumns below.
    plughost::TableDef t{"Order",
                         {FieldDef{"Customer", plughost::kFieldAlpha, 24, true},
                          {"Total", plughost::kFieldReal},
                          {"Items", plughost::kFieldInteger},
                          {"Number", plughost::kFieldLongint},
                          {"Placed", plughost::kFieldDate},
                          {"Paid", plughost::kFieldBoolean},
                          {"At", plughost::kFieldTime},
                          {"City", plughost::kFieldAlpha, 16}}};
    db.CreateTable(t, &err);
    static const char* names[] = {"Ada Archer", "Ben Baker", "Cleo Cole", "Dov Diaz", "Eva Engel", "Finn Ford"};
    static const char* cities[] = {"Lisbon", "Oslo", "Quito", "Perth", "Dakar", "Hanoi", "Lima"};
    // One transaction around all the inserts, so the file is committed once rather than once per
    // record.
    db.Begin(&err);
    for (int i = 1; i <= kRecords; ++i) {
      char date[16];
      // Example: record 1 gets 2001-02-02; years run through 2000 to 2024, months through 1 to 12,
      // and days through 1 to 28.
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + i % 25, 1 + i % 12, 1 + i % 28);
      db.Insert(kProcess, 1,
                {{1, plughost::DbValue::Bytes(names[i % 6])},
                 {2, plughost::DbValue::Real((i % 100000) / 100.0)},
                 {3, plughost::DbValue::Int(i % 50)},
                 {4, plughost::DbValue::Int(i)},
                 {5, plughost::DbValue::Bytes(date)},
                 {6, plughost::DbValue::Int(i % 2)},
                 {7, plughost::DbValue::Int(i % 86400)},
                 {8, plughost::DbValue::Bytes(cities[i % 7])}},
                &err);
    }
    db.Commit(&err);
    // All records become the current selection, which Place indexes into.
    db.SelectAll(kProcess, 1);
    gDb = &db;

    // The callback is installed before any area code that calls the host runs.
    hostbridge::SetHostCallback(&BenchHost);
    Rect bounds = {0, 0, kH, kW};
    window = NewWindow(&bounds, nullptr, true, false, 0);
    SetPort(window);
    // The area starts with no columns and is locked so pointers into it stay put while it is set
    // up.
    area = NewHandleClear(AreaBlockSize(0));
    HLock(area);
    SetCurrentArea(area);
    Handle columns = NewHandle(0);
    InitAreaRecord(CurrentArea(), reinterpret_cast<const unsigned char*>("\x06Orders"));
    CurrentArea()->columnBlock = columns;
    HLock(columns);
    CurrentArea()->window = window;
    // Columns from left to right show fields 4, 1, 5, 7, 3, 2, 6 and 8, the same order as the
    // floor query's column list.
    int16_t fields[kFields] = {4, 1, 5, 7, 3, 2, 6, 8};
    int32_t code = SetFieldColumns(1, 1, kFields, fields, false);
    if (code != 0) std::fprintf(stderr, "SetFieldColumns: %d\n", int(code));
    AreaRecord* a = CurrentArea();
    // Eight columns of 120 take 960 of the window's 1280 pixels.
    for (int i = 0; i < kFields; ++i) Columns(a)[i].requestedWidth = 120;
    a->areaRect = bounds;
    a->areaReady = 1;
    Relayout();
    // Cleared after the first layout, so nothing is left marked pending when the benchmarks start.
    CurrentArea()->reinitPending = 0;
  }
  ~Setup() { unlink(path.c_str()); }

  // Scrolls back to the top, loads the visible records, then computes the layout with the column
  // arrays locked and unlocks them afterwards.
  static void Relayout() {
    AreaRecord* a = CurrentArea();
    a->vScrollValue = 0;
    LoadVisibleRecords(a);
    LockColumnArrays(a);
    ComputeLayout(a, SelectionLayoutSteps());
    UnlockColumnArrays(CurrentArea());
  }
};

Setup& TheSetup() {
  // Built on first use, before any timing loop starts, so no benchmark's measured time includes
  // the million inserts.
  static Setup s;
  return s;
}

// The area's rows start at a 1-based record of the selection.
void Place(int32_t record) {
  TheSetup();
  // The 1-based record becomes the 0-based first row; record 10 is row 9.
  SetRecordRange(record - 1, -1);
  Setup::Relayout();
}

void PageScroll(benchmark::State& state, int32_t record) {
  Place(record);
  // One page is the area's visible row count after Place.
  int page = CurrentArea()->visibleRows;
  int dir = 1;
  for (auto _ : state) {
    ScrollBy(CurrentArea(), 0, dir * page);
    // Alternating a page down and a page back keeps every iteration within a page of the starting
    // record.
    dir = -dir;
  }
  state.counters["rows"] = page;
}

void BM_PageScroll_At10(benchmark::State& state) { PageScroll(state, 10); }
void BM_PageScroll_At500000(benchmark::State& state) { PageScroll(state, 500000); }
void BM_PageScroll_At990000(benchmark::State& state) { PageScroll(state, 990000); }

void BM_FullReload_At500000(benchmark::State& state) {
  Place(500000);
  for (auto _ : state) {
    AreaRecord* a = CurrentArea();
    // A full reload refills the record window for the rows on screen and then repaints the whole
    // area.
    LoadRecordWindow(a, a->firstRow, a->lastRow, 0);
    PaintArea(CurrentArea());
  }
}

void BM_WindowRefill_At500000(benchmark::State& state) {
  Place(500000);
  for (auto _ : state) {
    AreaRecord* a = CurrentArea();
    // The same refill with no paint, to separate loading from drawing.
    LoadRecordWindow(a, a->firstRow, a->lastRow, 0);
  }
}

// The floor: the page's rows read with one query on a second connection.
void BM_PageRead_SqliteFloor(benchmark::State& state) {
  Setup& s = TheSetup();
  Place(500000);
  int page = CurrentArea()->visibleRows;
  sqlite3* peer = nullptr;
  // A second connection to the same file, so the query bypasses the host's loading path.
  sqlite3_open(s.path.c_str(), &peer);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(peer, "SELECT f4, f1, f5, f7, f3, f2, f6, f8 FROM t1 WHERE rowid BETWEEN ? AND ?", -1, &q,
                     nullptr);
  int64_t sum = 0;
  for (auto _ : state) {
    // The statement is reset before rebinding so each iteration runs the query from the start.
    sqlite3_reset(q);
    sqlite3_bind_int64(q, 1, 500000);
    sqlite3_bind_int64(q, 2, 500000 + page - 1);
    while (sqlite3_step(q) == SQLITE_ROW)
      for (int c = 0; c < kFields; ++c) sum += sqlite3_column_bytes(q, c) + sqlite3_column_int(q, c);
  }
  // The sum is marked as used so the reads cannot be optimised away.
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(q);
  sqlite3_close(peer);
}

BENCHMARK(BM_PageScroll_At10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageScroll_At500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageScroll_At990000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReload_At500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRefill_At500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRead_SqliteFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double p10 = reporter.get("BM_PageScroll_At10"), p500 = reporter.get("BM_PageScroll_At500000");
  double p990 = reporter.get("BM_PageScroll_At990000"), full = reporter.get("BM_FullReload");
  double refill = reporter.get("BM_WindowRefill"), floor = reporter.get("BM_PageRead_SqliteFloor");
  // The comparisons print only when all three scroll times were reported; the full reload is set
  // against the scroll at 500,000.
  if (p10 > 0 && p500 > 0 && p990 > 0) {
    double lo = std::min({p10, p500, p990});
    std::printf("\nPage scroll CPU: %.3f ms at record 10, %.3f ms at 500,000, %.3f ms at 990,000\n", p10, p500, p990);
    std::printf("Slowest / fastest page scroll: %.2fx\n", std::max({p10, p500, p990}) / lo);
    if (full > 0) std::printf("Full reload: %.2fx a page scroll\n", full / p500);
    if (floor > 0)
      std::printf("Window refill through the host: %.2fx the page read with one SQLite query\n", refill / floor);
  }
  // The goal holds for the slowest of the three places.
  const bool all = p10 > 0 && p500 > 0 && p990 > 0;
  // The goal is the slowest of the three places at no more than 5 ms; 0 is passed when any of them
  // is missing.
  ReportGoal("1M-record page scroll", all ? std::max({p10, p500, p990}) : 0, "<=", 5, " ms");
  benchmark::Shutdown();
  return 0;
}
