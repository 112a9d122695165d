/*
 * Checks a chart's list of values: where new values go, the cached figures, storage growth,
 * searching, editing, index checks, copying and sorting. Most tests use a list without a series
 * and compare its contents through ValuesOf. The sorting test needs a whole series, because
 * sorting one list must carry the other values and the labels of each point along. Changes mark
 * the list as modified, and the next read of a figure computes them again.
 */
#include "chartlib/engine/valuelist.h"

#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/engine/enginefixture.h"
#include "tests/chartlib/engine/seriesvalues.h"

#include <cmath>

namespace {

class ValueListTest : public EngineTest {};

TEST_F(ValueListTest, OrderedInsertKeepsTheOrderAndGoesAfterEqualValues) {
  struct Case {
    const char* Name;
    TChartListOrder Order;
    std::vector<double> Start;
    double Added;
    Integer Index;
    std::vector<double> Result;
  } Cases[] = {
      {"ascending, between", loAscending, {1, 2, 2, 3}, 2, 3, {1, 2, 2, 2, 3}},
      {"ascending, before all", loAscending, {1, 2}, 0, 0, {0, 1, 2}},
      {"ascending, append", loAscending, {1, 2}, 2, 2, {1, 2, 2}},
      {"descending, between", loDescending, {5, 3, 3, 1}, 3, 3, {5, 3, 3, 3, 1}},
      {"descending, before all", loDescending, {5, 3, 3, 1}, 9, 0, {9, 5, 3, 3, 1}},
      {"unordered appends", loNone, {5, 1}, 3, 2, {5, 1, 3}},
      {"empty", loAscending, {}, 4, 0, {4}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartValueList L(nullptr, "V");
    L.SetOrder(C.Order);
    // The starting values are put at an explicit index, the end; only the AddChartValue call below
    // has to find a place by itself.
    for (double V : C.Start) L.InsertChartValue(L.Count(), V);
    // The index is what proves the place among equal values, since the contents look the same
    // either way: adding 2 to 1, 2, 2, 3 must give 3, after both twos.
    EXPECT_EQ(L.AddChartValue(C.Added), C.Index);
    EXPECT_EQ(ValuesOf(L), C.Result);
  }
}

TEST_F(ValueListTest, StatisticsAreCachedUntilAChange) {
  TChartValueList L(nullptr, "V");
  EXPECT_EQ(L.MinValue(), 0);
  EXPECT_EQ(L.MaxValue(), 0);
  EXPECT_EQ(L.Total(), 0);
  EXPECT_EQ(L.TotalABS(), 0);
  EXPECT_EQ(L.Range(), 0);

  L.AddChartValue(-2);
  L.AddChartValue(3);
  // Adding only marks the list; the reads below compute -2 + 3 = 1 for the total, 2 + 3 = 5 for
  // the absolute total and 3 - (-2) = 5 for the range.
  EXPECT_TRUE(L.Modified());
  EXPECT_EQ(L.Total(), 1);
  EXPECT_EQ(L.TotalABS(), 5);
  EXPECT_EQ(L.Range(), 5);
  EXPECT_FALSE(L.Modified()) << "one computation serves every read";
  // Replacing a value must also drop the cached figures, or the maximum would still be 3.
  L.SetValue(0, 7);
  EXPECT_TRUE(L.Modified());
  EXPECT_EQ(L.MaxValue(), 7);
  EXPECT_EQ(L.MinValue(), 3);

  // a value that is not a number is kept but left out of the figures
  L.AddChartValue(std::nan(""));
  // A NaN is unequal even to itself, so it needs isnan instead of a comparison. The figures below
  // still come from 7 and 3.
  EXPECT_TRUE(std::isnan(L.Value[2]));
  EXPECT_EQ(L.Total(), 10);
  EXPECT_EQ(L.MinValue(), 3);

  // an infinite value counts in the total but not in the extremes, first
  // in the list or later
  struct Case {
    const char* Name;
    std::vector<double> Values;
    // An infinity in first place must not serve as the starting extreme. With no finite value at
    // all, both extremes are 0, as for an empty list.
    double Min, Max;
  } Cases[] = {
      {"infinities among values", {1, HUGE_VAL, -HUGE_VAL, 2}, 1, 2},
      {"an infinity first", {HUGE_VAL, 5, 4}, 4, 5},
      {"infinities only", {HUGE_VAL, -HUGE_VAL}, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartValueList Infinite(nullptr, "V");
    for (double V : C.Values) Infinite.AddChartValue(V);
    EXPECT_EQ(Infinite.MinValue(), C.Min);
    EXPECT_EQ(Infinite.MaxValue(), C.Max);
  }
}

TEST_F(ValueListTest, StorageGrowsInStepsOfAThousand) {
  TChartValueList L(nullptr, "V");
  EXPECT_TRUE(L.Value.empty());
  for (int I = 0; I < 1000; ++I) L.AddChartValue(I);
  // The vector's size is the reserved storage, while Count is the number of values in use. The
  // thousandth value still fits; the next one adds another thousand places.
  EXPECT_EQ(L.Value.size(), 1000u);
  L.AddChartValue(1000);
  EXPECT_EQ(L.Value.size(), 2000u);
  EXPECT_EQ(L.Count(), 1001);
  // Clearing gives up the storage as well as the count.
  L.ClearValues();
  EXPECT_TRUE(L.Value.empty());
  EXPECT_EQ(L.Count(), 0);
}

TEST_F(ValueListTest, LocateDeleteScrollAndFill) {
  TChartValueList L(nullptr, "V");
  for (double V : {4.0, 8.0, 8.0, 1.0}) L.InsertChartValue(L.Count(), V);
  EXPECT_EQ(L.Locate(8), 1);
  EXPECT_EQ(L.Locate(5), -1);
  // Starting at index 2 skips the first 8 and finds the second.
  EXPECT_EQ(L.Locate(8, 2, 3), 2);
  EXPECT_EQ(L.Locate(4, 3, 0), -1) << "an empty range";
  // The first value moves to the end and the others move up one place.
  L.Scroll();
  EXPECT_EQ(ValuesOf(L), (std::vector<double>{8, 8, 1, 4}));
  // The arguments are a start and a quantity: two values go from index 1, the 8 and the 1.
  L.Delete(1, 2);
  EXPECT_EQ(ValuesOf(L), (std::vector<double>{8, 4}));
  L.Delete(0, -3);
  EXPECT_EQ(L.Count(), 2) << "a negative quantity removes nothing";
  // Each value is replaced by its own index; the count stays.
  L.FillSequence();
  EXPECT_EQ(ValuesOf(L), (std::vector<double>{0, 1}));
}

TEST_F(ValueListTest, PublicIndexesAreChecked) {
  TChartValueList L(nullptr, "V");
  L.AddChartValue(1);
  // With one value only index 0 is valid, so these are the nearest wrong indexes on either side.
  for (Integer Bad : {-1, 1}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(L.GetValue(Bad), EListError);
    EXPECT_THROW(L.SetValue(Bad, 0), EListError);
    EXPECT_THROW(L.Exchange(0, Bad), EListError);
    EXPECT_THROW(L.Delete(Bad), EListError);
  }
  // EXPECT_THROW checks only the type, so the message with the rejected index is caught and
  // compared here.
  try {
    L.GetValue(5);
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message, "List index out of bounds (5)");
  }
  // The rejected calls have left the list as it was.
  EXPECT_EQ(L.Count(), 1);
}

TEST_F(ValueListTest, AssignCopiesSettingsOnlyAndFromAListOnly) {
  TChartValueList Source(nullptr, "S");
  Source.SetOrder(loDescending);
  Source.SetDateTime(true);
  Source.SetValueSource("Field");
  Source.AddChartValue(3);
  TChartValueList L(nullptr, "L");
  L.Assign(&Source);
  EXPECT_EQ(L.Order(), loDescending);
  EXPECT_TRUE(L.DateTime());
  EXPECT_EQ(L.ValueSource(), "Field");
  // The name stays the list's own, and the source's value is not taken over.
  EXPECT_EQ(L.Name(), "L");
  EXPECT_EQ(L.Count(), 0);

  TChartValueList Unchanged(nullptr, "U");
  TPersistent NotAList;
  // An object of another class is ignored without an exception.
  Unchanged.Assign(&NotAList);
  EXPECT_EQ(Unchanged.Order(), loNone);
}

TEST_F(ValueListTest, SortMovesWholePointsOfTheSeries) {
  TChartSeries S;
  // Without an order the points stay as they are added, which gives the sort something to do.
  S.XValues()->SetOrder(loNone);
  // Y and the label are both derived from X, so a point that was torn apart by sorting would show.
  for (double X : {3.0, 1.0, 2.0, 1.0}) S.AddXY(X, X * 10, QString::number(X));
  S.YValues()->SetOrder(loNone);
  S.YValues()->Sort();
  EXPECT_EQ(ValuesOf(*S.XValues()), (std::vector<double>{3, 1, 2, 1})) << "an unordered list does not sort";

  S.XValues()->SetOrder(loDescending);
  // Sorting the X list reorders the Y values and labels too: the point 2, 20 with label "2" moves
  // from index 2 to index 1.
  S.XValues()->Sort();
  EXPECT_EQ(ValuesOf(*S.XValues()), (std::vector<double>{3, 2, 1, 1}));
  EXPECT_EQ(ValuesOf(*S.YValues()), (std::vector<double>{30, 20, 10, 10}));
  EXPECT_EQ(S.GetXLabel(1), "2");
}

}  // namespace
