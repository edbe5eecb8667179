/*
 * Tests NormaliseSortOrder and SortArea over column arrays laid out here in the host's formats:
 * counted strings after a two-byte element size, packed values from element 0, dates as day, month
 * and year triples, and booleans as bits. The Sorting fixture builds a locked area record with one
 * column per bound array; each test sets an order, sorts and reads the arrays back. They check
 * which keys survive normalising, the sort indicator, that element 0 stays put, that every array
 * moves with its row, and the orderings of texts, dates, reals with NaN and booleans, ties
 * included.
 */
#include "gridora/select/sort.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

using namespace gridora;

namespace {

// An area over host-layout arrays built here, locked while the sort runs.
struct Sorting : ::testing::Test {
  void SetUp() override {
    // The area handle is locked so CurrentArea's pointer stays valid while the test writes through
    // it; the column block starts empty and bind sizes it.
    area = NewHandleClear(AreaBlockSize(0));
    HLock(area);
    SetCurrentArea(area);
    Handle columns = NewHandle(0);
    InitAreaRecord(CurrentArea(), reinterpret_cast<const unsigned char*>("\x04Grid"));
    CurrentArea()->columnBlock = columns;
    HLock(columns);
  }
  void TearDown() override {
    AreaRecord* a = CurrentArea();
    UnlockColumnArrays(a);
    for (Handle h : owned) DisposeHandle(h);
    DisposeHandle(a->columnBlock);
    DisposeHandle(area);
    gCurrentArea = {0, nullptr};
  }
  Handle array(const std::vector<char>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(DerefHandle(h), bytes.data(), bytes.size());
    // Each array built is kept in owned and disposed in TearDown.
    owned.push_back(h);
    return h;
  }
  template <class T>
  Handle values(const std::vector<T>& v) {  // element 0 first
    std::vector<char> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return array(b);
  }
  Handle strings(const std::vector<std::string>& v, int16_t size) {
    // Each element takes `size` bytes after the two-byte size: a length byte, then the text.
    // Example: with size 8, element 1's length byte is at 10 and its text starts at 11.
    std::vector<char> b(2 + v.size() * size_t(size), 0);
    std::memcpy(b.data(), &size, 2);
    for (size_t i = 0; i < v.size(); ++i) {
      b[2 + i * size_t(size)] = char(v[i].size());
      std::memcpy(&b[3 + i * size_t(size)], v[i].data(), v[i].size());
    }
    return array(b);
  }
  void bind(const std::vector<std::pair<Handle, int32_t>>& cols, int rows) {
    // Grows the record and the column block to one column per pair, sets the row count, makes
    // default columns and binds each array with its kind, then locks the arrays for the sort;
    // TearDown unlocks them.
    int n = int(cols.size());
    ASSERT_EQ(ResizeAreaRecord(n), noErr);
    ASSERT_EQ(ResizeColumnBlock(CurrentArea(), n), noErr);
    AreaRecord* a = CurrentArea();
    a->columnCount = int16_t(n);
    a->rowCount = int16_t(rows);
    a->reinitPending = 0;
    CreateColumns(a, 0, n - 1, ColumnDefaults{});
    for (int i = 0; i < n; ++i) {
      Columns(a)[i].arrayRef = cols[size_t(i)].first;
      ColumnArrays(a)[i].kind = cols[size_t(i)].second;
    }
    LockColumnArrays(a);
  }
  template <class T>
  std::vector<T> read(Handle h) {
    std::vector<T> v(size_t(GetHandleSize(h)) / sizeof(T));
    std::memcpy(v.data(), DerefHandle(h), v.size() * sizeof(T));
    return v;
  }
  void order(std::vector<int16_t> keys) {
    AreaRecord* a = CurrentArea();
    // The whole order is zeroed first, so the given entries are followed by zeros.
    std::memset(a->sortOrder, 0, sizeof a->sortOrder);
    if (!keys.empty()) std::memcpy(a->sortOrder, keys.data(), keys.size() * 2);
  }
  Handle area = 0;
  std::vector<Handle> owned;
};

TEST_F(Sorting, NormalisedOrders) {
  Handle n = values<int32_t>({0, 1, 2}), p = values<uint32_t>({0, 0, 0});
  // All three number columns share one array; column 4 is a picture column.
  bind({{n, kTypeLongintArray}, {n, kTypeLongintArray}, {n, kTypeLongintArray}, {p, kTypePictureArray}}, 2);
  struct Case {
    std::vector<int16_t> order;
    int keys;
    int16_t indicator;
  } cases[] = {
      {{3, -3, 1}, 1, 2},  // a duplicate ends the list
      {{2, 9, 1}, 1, 1},   // a column that does not exist ends it
      {{4, 1}, 0, -1},     // a picture key: nothing
      {{-1, 2, -3}, 3, 0}, {{}, 0, -1},
  };
  for (const auto& c : cases) {
    order(c.order);
    EXPECT_EQ(NormaliseSortOrder(CurrentArea()), c.keys);
    // The order is set again before SortArea, because NormaliseSortOrder may have rewritten it.
    // The indicator is the first kept key's 0-based column, or -1 when none is kept: order 3, -3,
    // 1 keeps only 3 and gives 2.
    order(c.order);
    SortArea(CurrentArea());
    EXPECT_EQ(CurrentArea()->sortIndicatorColumn, c.indicator);
  }
}

TEST_F(Sorting, RowsStayWholeAndElementZeroComesBack) {
  Handle key = strings({"spare", "b", "B", "a", "b", "A", "B"}, 8);
  Handle second = values<int32_t>({777, 6, 5, 4, 3, 2, 1});
  Handle real = values<double>({0.5, 1.5, 1.5, -2, 0, 1.5, 8});
  Handle date = values<int16_t>({9, 9, 99, 1, 1, 2000, 2, 1, 2000, 1, 1, 1999, 1, 2, 2000, 31, 12, 1999, 1, 1, 2001});
  Handle flags = array({char(0x55)});  // elements 0, 2, 4, 6 set
  // Element 0 holds -7 and row r holds r * 10, so each row's attribute shows which row it came
  // from.
  Handle rowAttr = values<int16_t>({-7, 10, 20, 30, 40, 50, 60});
  bind({{key, kTypeStringArray},
        {second, kTypeLongintArray},
        {real, hostbridge::kKindReal8},
        {date, kTypeDateArray},
        {flags, kTypeBooleanArray}},
       6);
  CurrentArea()->rowAttrIndex = rowAttr;
  order({1, 2});
  ASSERT_TRUE(SortArea(CurrentArea()));
  // The row attribute index is set only for the sort and cleared again after it.
  CurrentArea()->rowAttrIndex = 0;

  auto s = read<char>(key);
  auto n = read<int32_t>(second);
  auto attr = read<int16_t>(rowAttr);
  auto bits = uint8_t(read<char>(flags)[0]);
  EXPECT_EQ(std::string(&s[3], 5), "spare");
  EXPECT_EQ(n[0], 777);
  EXPECT_EQ(read<double>(real)[0], 0.5);
  EXPECT_EQ(read<int16_t>(date)[2], 99);
  EXPECT_EQ(bits & 1, 1);
  EXPECT_EQ(attr[0], -7);
  // Case-blind order; exactly equal keys by the second key; every array and
  // the row attributes move with their rows.
  std::string keys;
  // Collects the one-letter text of each row: its length byte is at 2 + r * 8, its text one byte
  // after.
  for (int r = 1; r <= 6; ++r) keys += s[size_t(2 + r * 8 + 1)];
  EXPECT_EQ(std::string(1, char(std::tolower(keys[0]))) + char(std::tolower(keys[1])), "aa");
  for (int r = 1; r <= 6; ++r) {
    // The second column held 6 down to 1 in rows 1 to 6, so a value v came from row 7 - v; the
    // row's attribute and bit must be that row's.
    int original = 7 - n[size_t(r)];  // the row this one came from
    EXPECT_EQ(attr[size_t(r)], original * 10) << r;
    EXPECT_EQ((bits >> r) & 1, (0x55 >> original) & 1) << r;
    // The texts are one letter each, so equal letters mean equal keys, which fall to the second
    // key ascending.
    if (r < 6 && keys[size_t(r - 1)] == keys[size_t(r)]) {
      EXPECT_LT(n[size_t(r)], n[size_t(r + 1)]) << r;
    }
  }
}

TEST_F(Sorting, DatesRealsAndBooleansInBothDirections) {
  // Dates compare by year, then month, then day, not in the order the triple stores them.
  Handle date = values<int16_t>({0, 0, 0, 5, 1, 2000, 1, 2, 1999, 1, 1, 2000, 31, 12, 1999});
  Handle real = values<double>({0, 3.5, -1, 2, 2});
  Handle flags = array({char(0x0A)});  // rows 1 and 3 true
  bind({{date, kTypeDateArray}, {real, hostbridge::kKindReal8}, {flags, kTypeBooleanArray}}, 4);
  order({1});
  SortArea(CurrentArea());
  auto d = read<int16_t>(date);
  EXPECT_EQ((std::vector<int16_t>{d[5], d[8], d[11], d[14]}), (std::vector<int16_t>{1999, 1999, 2000, 2000}));
  EXPECT_EQ(d[4] * 100 + d[3], 2 * 100 + 1);    // February 1999 before December
  EXPECT_EQ(d[13] * 100 + d[12], 1 * 100 + 5);  // 5 January 2000 last
  order({-2});
  SortArea(CurrentArea());
  auto r = read<double>(real);
  EXPECT_TRUE(r[1] >= r[2] && r[2] >= r[3] && r[3] >= r[4]);
  order({3});
  SortArea(CurrentArea());
  // Bits 1 to 4 are rows 1 to 4, and the mask leaves out element 0: 0x18 sets rows 3 and 4, so
  // false rows come first ascending; 0x06 sets rows 1 and 2 when descending.
  EXPECT_EQ(uint8_t(read<char>(flags)[0]) & 0x1E, 0x18);  // false, false, true, true
  order({-3});
  SortArea(CurrentArea());
  EXPECT_EQ(uint8_t(read<char>(flags)[0]) & 0x1E, 0x06);
}

// NaN has one place: after every number ascending, before every number
// descending; NaN rows stay whole and form one run for the next key, in the
// first key and in a later one.
TEST_F(Sorting, NaNHasOnePlaceAndRowsStayWhole) {
  const double nan = std::nan("");
  // Element 0 is 0.25 and must stay; rows 1 to 8 hold three NaNs, with -0.0 and 0 among the
  // numbers.
  const std::vector<double> realsAt = {0.25, 2, nan, 1, nan, -0.0, 3, nan, 0};
  const std::vector<int32_t> groupsAt = {0, 1, 1, 1, 1, 2, 2, 2, 2};
  struct Case {
    std::vector<int16_t> order;
    std::vector<double> reals;  // expected, row 1 on
  } cases[] = {
      {{1, -3}, {-0.0, 0, 1, 2, 3, nan, nan, nan}},
      {{-1, 3}, {nan, nan, nan, 3, 2, 1, 0, 0}},
      {{2, -1}, {nan, nan, 2, 1, nan, 3, 0, 0}},
      {{2, 1}, {1, 2, nan, nan, 0, 0, 3, nan}},
  };
  for (const Case& c : cases) {
    // The arrays are rebuilt for each case because the previous sort reordered them.
    Handle real = values<double>(realsAt);
    Handle group = values<int32_t>(groupsAt);
    Handle id = values<int32_t>({99, 1, 2, 3, 4, 5, 6, 7, 8});
    bind({{real, hostbridge::kKindReal8}, {group, kTypeLongintArray}, {id, kTypeLongintArray}}, 8);
    order(c.order);
    ASSERT_TRUE(SortArea(CurrentArea()));
    auto r = read<double>(real);
    auto g = read<int32_t>(group);
    auto n = read<int32_t>(id);
    EXPECT_EQ(n[0], 99);
    EXPECT_EQ(r[0], 0.25);
    for (size_t k = 1; k <= 8; ++k) {
      const double want = c.reals[k - 1];
      // NaN never equals itself, so NaN places are checked with isnan.
      EXPECT_TRUE(std::isnan(want) ? std::isnan(r[k]) : r[k] == want) << c.order[0] << " row " << k;
      // Every value is still with its row.
      const double was = realsAt[size_t(n[k])];
      EXPECT_TRUE(std::isnan(was) ? std::isnan(r[k]) : r[k] == was) << c.order[0] << " row " << k;
      EXPECT_EQ(g[k], groupsAt[size_t(n[k])]) << k;
      // -0.0 and 0 compare equal, so in the first case they are ordered by id descending; NaN
      // pairs never pass this test.
      if (k > 1 && c.order[0] == 1 && r[k - 1] == r[k]) {
        EXPECT_GT(n[k - 1], n[k]);  // by id descending
      }
    }
  }
}

// Three keys over random rows (texts differing in case and accents, reals with
// NaN, dates) against the host's orderings: rows ordered by key 1, runs of
// exactly equal key-1 values by key 2, and so on, every row whole.
TEST_F(Sorting, ThreeKeysFollowTheHostOrderings) {
  // A fixed seed makes the rows the same on every run.
  std::mt19937 rnd(5);
  const char* words[] = {"apple", "Apple", "\x8apple", "APPLE ",           "apple pie", "b",
                         "B",     "",      "Zebra",    "apples and pears", "appl"};
  const int rows = 600;
  std::vector<std::string> text{"spare"};
  std::vector<double> real{0.5};
  std::vector<int16_t> date{1, 1, 1};
  std::vector<int32_t> id{0};
  for (int r = 1; r <= rows; ++r) {
    text.push_back(words[rnd() % std::size(words)]);
    // About one real in seven is NaN; the rest are whole numbers from -2 to 2.
    real.push_back(rnd() % 7 == 0 ? std::nan("") : double(int(rnd() % 5)) - 2);
    // Days 0 to 2, months 1 to 2 and two years give few distinct dates, so many rows tie on every
    // key.
    for (int16_t v : {int16_t(rnd() % 3), int16_t(1 + rnd() % 2), int16_t(1999 + rnd() % 2)}) date.push_back(v);
    id.push_back(r);
  }
  for (int direction : {1, -1}) {
    Handle hs = strings(text, 20), hr = values<double>(real), hd = values<int16_t>(date), hi = values<int32_t>(id);
    bind({{hs, kTypeStringArray}, {hr, hostbridge::kKindReal8}, {hd, kTypeDateArray}, {hi, kTypeLongintArray}}, rows);
    // The text and date keys follow the direction; the real key is always descending.
    order({int16_t(direction), -2, int16_t(3 * direction)});
    ASSERT_TRUE(SortArea(CurrentArea()));
    auto s = read<char>(hs);
    auto n = read<int32_t>(hi);
    auto rv = read<double>(hr);
    auto dv = read<int16_t>(hd);
    auto textAt = [&](int r) {
      return std::string(&s[size_t(2 + r * 20 + 1)], size_t(uint8_t(s[size_t(2 + r * 20)])));
    };
    auto dateAt = [&](int r) {
      return (dv[size_t(r * 3 + 2)] * 100 + dv[size_t(r * 3 + 1)]) * 100 + dv[size_t(r * 3)];
    };
    EXPECT_EQ(textAt(0), "spare");
    for (int r = 1; r <= rows; ++r) {
      const int o = n[size_t(r)];
      ASSERT_EQ(textAt(r), text[size_t(o)]) << r;
      ASSERT_TRUE(std::isnan(real[size_t(o)]) ? std::isnan(rv[size_t(r)]) : rv[size_t(r)] == real[size_t(o)]) << r;
      ASSERT_EQ(dateAt(r), (date[size_t(o * 3 + 2)] * 100 + date[size_t(o * 3 + 1)]) * 100 + date[size_t(o * 3)]);
      if (r == 1) continue;
      std::string a = textAt(r - 1), b = textAt(r);
      // RelText is the host's text comparison; multiplying by direction lets descending runs be
      // checked as ascending.
      int c = RelText(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), false, false) * direction;
      ASSERT_LE(c, 0) << r << ": \"" << a << "\" after \"" << b << "\"";
      // Texts equal under RelText but differing in bytes are not checked further.
      if (a != b) continue;
      double x = rv[size_t(r - 1)], y = rv[size_t(r)];  // descending, NaN first
      // Descending reals put NaN first: a NaN may not follow a number, and a number may not rise.
      ASSERT_FALSE(std::isnan(y) && !std::isnan(x)) << r;
      ASSERT_FALSE(!std::isnan(x) && x < y) << r;
      if (x == y || (std::isnan(x) && std::isnan(y))) {
        // Equal reals, or two NaNs, fall to the date, compared as year * 10000 + month * 100 +
        // day.
        ASSERT_LE(dateAt(r - 1) * direction, dateAt(r) * direction) << r;
      }
    }
  }
}

}  // namespace
