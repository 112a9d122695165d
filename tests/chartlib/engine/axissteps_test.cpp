/*
 * Pins down how axis increments are chosen and walked. One table drives the plain numeric steps,
 * another the calendar steps, where a step kind decides whether a date snaps to a month,
 * half-month or year boundary or simply moves by a length. Values outside the usual range, such as
 * NaN, infinity or dates past the calendar's ends, have fixed results too.
 */
#include "chartlib/engine/axissteps.h"

#include "chartlib/engine/panelunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The result is strictly larger than the input: 1 gives 2 and 5 gives 10, while 9.9 still gives
// 10.
TEST(AxisStepsTest, NextNiceStepIsTheNextOneTwoOrFive) {
  struct Case {
    double X;
    double Step;
  } Cases[] = {
      {1, 2},       {2, 5},      {5, 10},      {9.9, 10},  {10, 20},     {0.05, 0.1}, {0.3, 0.5},
      {1.5, 2},     {4.99, 5},   {250, 500},   {999, 1000},
      {std::numeric_limits<double>::infinity(), 1}, {std::numeric_limits<double>::quiet_NaN(), 10},
      {0, 1},       {-3, 1},  // no step above zero or below: the smallest plain one
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.X);
    EXPECT_NEAR(TeeNextNiceStep(C.X), C.Step, C.Step * 1e-12);
    // Zero, negatives, infinity and NaN are left out here because they get a fixed fallback, and 1
    // is not greater than infinity.
    if (C.X > 0 && std::isfinite(C.X)) {
      EXPECT_GT(TeeNextNiceStep(C.X), C.X);
    }
  }
}

// Indexes into TeeDateTimeSteps; the same number is also passed as the kind, so length and kind
// have to agree.
constexpr int HalfMonth = 20, OneMonth = 21, TwoMonths = 22, ThreeMonths = 23, SixMonths = 25, OneYear = 26;
constexpr int OneMillisecond = 1, OneSecond = 2, OneHour = 12;

TEST(AxisStepsTest, CalendarStepsLandOnWholeDates) {
  struct Case {
    const char* Name;
    bool Increment;
    TDateTime From;
    int Kind;
    TDateTime To;
  } Cases[] = {
      {"month down from New Year", false, EncodeDate(2024, 1, 1), OneMonth, EncodeDate(2023, 12, 1)},
      {"month down from mid-March", false, EncodeDate(2024, 3, 15), OneMonth, EncodeDate(2024, 2, 1)},
      {"six months down from June", false, EncodeDate(2024, 6, 1), SixMonths, EncodeDate(2023, 12, 1)},
      {"three months down from February", false, EncodeDate(2024, 2, 5), ThreeMonths, EncodeDate(2023, 11, 1)},
      {"two months up from November", true, EncodeDate(2023, 11, 20), TwoMonths, EncodeDate(2024, 1, 1)},
      {"year up", true, EncodeDate(2023, 1, 1), OneYear, EncodeDate(2024, 1, 1)},
      {"year down from a leap day", false, EncodeDate(2024, 2, 29), OneYear, EncodeDate(2023, 2, 28)},
      {"half month down from the 20th", false, EncodeDate(2024, 5, 20), HalfMonth, EncodeDate(2024, 5, 15)},
      {"half month down from the 15th", false, EncodeDate(2024, 5, 15), HalfMonth, EncodeDate(2024, 5, 1)},
      {"half month down from the 1st", false, EncodeDate(2024, 1, 1), HalfMonth, EncodeDate(2023, 12, 15)},
      {"half month up from the 1st", true, EncodeDate(2024, 5, 1), HalfMonth, EncodeDate(2024, 5, 15)},
      {"half month up from the 20th", true, EncodeDate(2024, 12, 20), HalfMonth, EncodeDate(2025, 1, 1)},
      {"the time of day goes", false, EncodeDate(2024, 3, 15) + 0.75, OneMonth, EncodeDate(2024, 2, 1)},
      {"an hour keeps it", true, EncodeDate(2024, 3, 15) + 0.25, OneHour, EncodeDate(2024, 3, 15) + 0.25 + 1.0 / 24},
      {"a second moves a 2024 date", true, EncodeDate(2024, 3, 15), OneSecond, EncodeDate(2024, 3, 15) + 1.0 / 86400},
      {"a millisecond does not", true, EncodeDate(2024, 3, 15), OneMillisecond, EncodeDate(2024, 3, 15)},
      {"no year before the first", false, EncodeDate(1, 6, 1), OneYear, EncodeDate(1, 6, 1)},
      {"no month after the last", true, EncodeDate(9999, 12, 1), OneMonth, EncodeDate(9999, 12, 1)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The step changes its argument in place, so each row works on a copy of its start date.
    TDateTime V = C.From;
    TeeIncDecDateTime(C.Increment, V, TeeDateTimeSteps[size_t(C.Kind)], C.Kind);
    // The tolerance of four units in the last place is about 3e-11 day for a 2024 date, far below
    // a millisecond's 1.2e-8, so the row where a millisecond changes nothing is a real check.
    EXPECT_DOUBLE_EQ(V, C.To);
  }

  // a two-year length walks year by year until it is covered
  TDateTime V = EncodeDate(2020, 7, 4);
  // The first year from 4 July 2020 covers 365 days and the second reaches 730, so the walk ends
  // in 2022.
  TeeIncDecDateTime(true, V, 730, OneYear);
  EXPECT_EQ(V, EncodeDate(2022, 7, 4));
  // far outside the calendar a calendar step changes nothing and raises nothing
  V = 1e300;
  TeeIncDecDateTime(false, V, 30, OneMonth);
  EXPECT_EQ(V, 1e300);
}

}  // namespace
