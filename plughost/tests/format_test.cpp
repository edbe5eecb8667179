// The host's display formats.
#include "plughost/format.h"

#include <gtest/gtest.h>

using namespace plughost;

// Format sections are split at ';': the second serves negatives without a sign and the third
// serves zero. Places are "#" or "0", with "," grouping.
TEST(HostFormat, Numbers) {
  struct Case {
    double v;
    const char* fmt;
    const char* want;
  } cases[] = {
      {1234.5, "", "1234.5"},
      {42, "", "42"},
      {1234567.891, "###,###,##0.00", "1,234,567.89"},
      {-1234.5, "###,##0.00", "-1,234.50"},
      {-1234.5, "###,##0.00;(###,##0.00)", "(1,234.50)"},
      {0, "###0.00;-###0.00;Zero", "Zero"},
      {0, "###0", "0"},
      {0.5, "#.##", ".5"},  // "#" places drop a zero integer part
      {0.5, "0.##", "0.5"},
      {7, "000", "007"},
      {3.14159, "0.000", "3.142"},
      {-0.001, "0.00", "0.00"},
      {12, "$##0 units", "$12 units"},
      {99999999, "##0", "99999999"},  // more digits than places: all shown
  };
  for (auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), c.want) << c.v << " " << c.fmt;
}

// Times are seconds from midnight: 45030 is 12:30:30, and 3725 is 1 hour, 2 minutes and 5 seconds.
TEST(HostFormat, Times) {
  std::string out;
  struct Case {
    int32_t s;
    const char* fmt;
    const char* want;
  } cases[] = {{45030, "&/1", "12:30:30"},
               {45030, "&/2", "12:30"},
               {3725, "&/3", "1 hours 2 minutes 5 seconds"},
               {3725, "&/4", "1 hours 2 minutes"},
               {45030, "&/5", "12:30 PM"},
               {0, "&/5", "12:00 AM"},
               {0, "&/2-", "00:00"}};
  // Each format must be accepted before its output is compared.
  for (auto& c : cases) {
    ASSERT_TRUE(FormatTime(c.s, c.fmt, &out)) << c.fmt;
    EXPECT_EQ(out, c.want) << c.fmt;
  }
  // A format that is not a time format, or an unknown time format, makes FormatTime fail.
  EXPECT_FALSE(FormatTime(1, "###", &out));
  EXPECT_FALSE(FormatTime(1, "&/9", &out));
}

// Cases give day, month, year and a format number. An all-zero date prints as 00/00/00 in the
// formats shown, and an impossible date is printed as numbers rather than rejected.
TEST(HostFormat, Dates) {
  struct Case {
    int d, m, y, f;
    const char* want;
  } cases[] = {{31, 12, 2025, 0, "12/31/2025"},
               {31, 12, 2025, 2, "Wed, Dec 31, 2025"},
               {31, 12, 2025, 3, "Wednesday, December 31, 2025"},
               {5, 1, 2024, 4, "01/05/24"},
               {5, 1, 2024, 5, "January 5, 2024"},
               {29, 2, 2024, 6, "Feb 29, 2024"},
               {29, 2, 2024, 7, "2024-02-29"},
               {0, 0, 0, 3, "00/00/00"},
               {0, 0, 0, 7, "00/00/00"},
               {40, 13, 2024, 3, "13/40/2024"}};
  for (auto& c : cases) EXPECT_EQ(FormatDate(c.d, c.m, c.y, c.f), c.want) << c.f;
}
