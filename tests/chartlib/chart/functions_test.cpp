/*
 * Checks the chart's calculation functions, first as bare formulas over one set of values and then
 * as functions attached to a series. In the second form source makes the input series, calculated
 * links a function to its sources and returns the series that receives the results, and ys and xs
 * read that series back. The later tests cover periods, nulls, several sources, a curve computed
 * by an event handler, class registration and the gallery previews. Some setters recalculate the
 * linked series at once, while a changed plain field needs an explicit call before the result is
 * read.
 */
#include "chartlib/chart/functions.h"

#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"

#include "chartlib/engine/series.h"
#include "platform/rtl/object.h"

#include "tests/chartlib/engine/functionfixture.h"

#include <vector>

namespace {

using FunctionsTest = FunctionFixture;

TEST_F(FunctionsTest, FormulasOfValueSets) {
  // Subtract takes the later values from the first: 10 - 3 - 2 = 5. Divide leaves out the zero:
  // 100 / 5 = 20. The median sorts first, so 1, 5, 3, 9 has 3 and 5 in the middle and gives 4. For
  // the mode, 2 and 3 both occur twice and the earlier run wins.
  struct Case {
    const char* Name;
    TTeeFunction* Function;
    std::vector<double> Values;
    double Result;
  } Cases[] = {
      {"add", make<TAddTeeFunction>(), {1, 2, 3}, 6},
      {"subtract", make<TSubtractTeeFunction>(), {10, 3, 2}, 5},
      {"subtract one value", make<TSubtractTeeFunction>(), {7}, 7},
      {"multiply", make<TMultiplyTeeFunction>(), {2, 3, 4}, 24},
      {"divide skips 0", make<TDivideTeeFunction>(), {100, 0, 5}, 20},
      {"high", make<THighTeeFunction>(), {3, 9, 4}, 9},
      {"low", make<TLowTeeFunction>(), {3, 9, 4}, 3},
      {"average", make<TAverageTeeFunction>(), {1, 2, 6}, 3},
      {"median of even", make<TMedianTeeFunction>(), {1, 5, 3, 9}, 4},
      {"median of one", make<TMedianTeeFunction>(), {7}, 7},
      {"mode: the first of the longest runs", make<TModeTeeFunction>(), {2, 2, 3, 3, 1}, 2},
      {"mode: the last run", make<TModeTeeFunction>(), {4, 5, 5}, 5},
      {"mode of one", make<TModeTeeFunction>(), {8}, 8},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The last argument is the index of the last value, not a count, hence the minus 1.
    EXPECT_EQ(C.Function->Calculate(source(C.Values), 0, Integer(C.Values.size()) - 1), C.Result);
    EXPECT_EQ(C.Function->CalculateFromValues({}), 0) << "no values";
  }
}

TEST_F(FunctionsTest, SeveralSourcesByIndex) {
  TChartSeries* A = source({100, 6});
  TChartSeries* B = source({0});
  TChartSeries* C = source({5, 2});
  // Values with the same index are combined across the sources. At index 0 the zero is skipped,
  // 100 / 5 = 20; at index 1 the source B has no value, so 6 / 2 = 3.
  EXPECT_EQ(ys(calculated(make<TDivideTeeFunction>(), {A, B, C})), (std::vector<double>{20, 3}));
  EXPECT_EQ(ys(calculated(make<TSubtractTeeFunction>(), {A, C})), (std::vector<double>{95, 4}));
  // beyond the shorter source the missing value is a trailing 0
  TChartSeries* Short = source({2});
  EXPECT_EQ(ys(calculated(make<TMultiplyTeeFunction>(), {A, Short})), (std::vector<double>{200, 0}));
  TTeeFunction* Off = make<TMultiplyTeeFunction>();
  // At index 1 the shorter source has nothing to offer: counted as 0 it gives 6 x 0 = 0, left out
  // it gives 6.
  Off->SetIncludeNulls(false);
  EXPECT_EQ(ys(calculated(Off, {A, Short})), (std::vector<double>{200, 6}));
}

TEST_F(FunctionsTest, PeriodsAndWholeSources) {
  TChartSeries* Source = source({3, 9, 4});
  EXPECT_EQ(ys(calculated(make<THighTeeFunction>(), {Source})), (std::vector<double>{9}));
  TChartSeries* High = calculated(make<THighTeeFunction>(), {Source});
  High->AllowSinglePoint = false;
  // AllowSinglePoint is a plain field, so setting it recalculates nothing; CheckDataSource runs
  // the function again. The single result is then given twice, which lets a line be drawn.
  High->CheckDataSource();
  EXPECT_EQ(ys(High), (std::vector<double>{9, 9})) << "a flat segment across the source";

  // average over the whole source counts nulls only when included
  TChartSeries* WithNull = source({4, 0, 8});
  WithNull->SetNull(1);
  auto* Average = make<TAverageTeeFunction>();
  TChartSeries* S = calculated(Average, {WithNull});
  // The null counts as 0 here: (4 + 0 + 8) / 3 = 4. Left out below it gives 12 / 2 = 6, and the
  // setter alone brings the result up to date.
  EXPECT_EQ(ys(S), (std::vector<double>{4}));
  Average->SetIncludeNulls(false);
  EXPECT_EQ(ys(S), (std::vector<double>{6}));
  EXPECT_EQ(Average->GetEditorClassName(), "TAverageFuncEditor");

  // periods of two, the null counted as 0 or left out, the short last
  // period without a result
  TChartSeries* Periods = source({4, 0, 8, 2, 6});
  Periods->SetNull(1);
  auto* PeriodAverage = make<TAverageTeeFunction>();
  PeriodAverage->SetPeriodValue(2);
  TChartSeries* P = calculated(PeriodAverage, {Periods});
  // The periods are 4 with 0 and 8 with 2, giving 2 and 5; the single 6 at the end fills no
  // period. Each result stands at the middle of its period, X 0.5 and 2.5.
  EXPECT_EQ(ys(P), (std::vector<double>{2, 5}));
  EXPECT_EQ(xs(P), (std::vector<double>{0.5, 2.5}));
  PeriodAverage->SetIncludeNulls(false);
  EXPECT_EQ(ys(P), (std::vector<double>{4, 5}));
  Periods->SetNull(0);
  // The null was set on the source series, so the function is told to run again. The first period
  // now has no value left to average and gives 0 instead of dropping out.
  PeriodAverage->ReCalculate();
  EXPECT_EQ(ys(P), (std::vector<double>{0, 5})) << "a period of nulls only";

  auto* Median = make<TMedianTeeFunction>();
  Median->SetPeriodValue(2);
  EXPECT_EQ(ys(calculated(Median, {source({9, 1, 5, 3})})), (std::vector<double>{5, 4}));
}

TEST_F(FunctionsTest, ParetoSubsetAndCurve) {
  TChartSeries* Pareto = calculated(make<TParetoTeeFunction>(), {source({50, 30, 20})});
  // Each result is the running total as a percentage of the whole: 50, then 50 + 30, then 100.
  // With the period set to 0 only a single 0 remains.
  EXPECT_EQ(ys(Pareto), (std::vector<double>{50, 80, 100}));
  Pareto->FunctionType()->SetPeriod(0);
  EXPECT_EQ(ys(Pareto), (std::vector<double>{0}));

  auto* Subset = make<TSubsetTeeFunction>();
  EXPECT_FALSE(Subset->CanUsePeriod);
  // The limits are compared with X, not with the index, and both ends belong to the result.
  Subset->SetStartValue(2);
  Subset->SetEndValue(4);
  TChartSeries* S = calculated(Subset, {source({10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6})});
  EXPECT_EQ(xs(S), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(ys(S), (std::vector<double>{20, 30, 40}));

  auto* Curve = make<TCustomTeeFunction>();
  EXPECT_TRUE(Curve->NoSourceRequired);
  EXPECT_EQ(Curve->NumPoints(), 100);
  std::vector<double> Xs;
  std::vector<Integer> Indexes;
  // The event needs an object and a method, so the recorder keeps pointers to the local vectors.
  // ValueIndex is read from the sender during the call because it is only meaningful then;
  // afterwards it is back at -1.
  struct TRecorder {
    std::vector<double>* Xs;
    std::vector<Integer>* Indexes;
    void calc(TCustomTeeFunction* Sender, const double x, double& y) {
      Xs->push_back(x);
      Indexes->push_back(Sender->ValueIndex);
      y = 2 * x;
    }
  } Recorder{&Xs, &Indexes};
  Curve->SetStartX(0);
  // The period is the step between points: from 0 with step 0.5 and three points, X runs 0, 0.5,
  // 1, and the handler doubles it.
  Curve->SetPeriodValue(0.5);
  Curve->SetNumPoints(3);
  TChartSeries* Drawn = calculated(Curve, {});
  EXPECT_EQ(Drawn->Count(), 0) << "no handler, no points";
  Curve->OnCalculate = TCalculateEvent(&Recorder, &TRecorder::calc);
  Curve->ReCalculate();
  EXPECT_EQ(Xs, (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(Indexes, (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(ys(Drawn), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Curve->ValueIndex, -1);
}

TEST_F(FunctionsTest, RegistersTheTwelveInGalleryOrder) {
  // The list is static so that the callback can be a lambda without captures. It is cleared
  // because a static keeps its content if the test runs again in the same process.
  static std::vector<std::pair<String, String>> Seen;
  Seen.clear();
  TeeRegisterStandardFunctions(
      [](TTeeFunctionClass C, const String& Description) { Seen.emplace_back(C->ClassName(), Description); });
  const std::vector<std::pair<String, String>> Expected{
      {"TAddTeeFunction", "Add"},         {"TSubtractTeeFunction", "Subtract"}, {"TMultiplyTeeFunction", "Multiply"},
      {"TDivideTeeFunction", "Divide"},   {"THighTeeFunction", "High"},         {"TLowTeeFunction", "Low"},
      {"TAverageTeeFunction", "Average"}, {"TCustomTeeFunction", "y = f(x)"},   {"TMedianTeeFunction", "Median"},
      {"TModeTeeFunction", "Mode"},       {"TSubsetTeeFunction", "Subset"},     {"TParetoTeeFunction", "Pareto"},
  };
  EXPECT_EQ(Seen, Expected);
  TeeRegisterStandardFunctions();
  EXPECT_EQ(GetClass("TParetoTeeFunction"), TParetoTeeFunction::StaticClass()) << "registered for streaming";
  // The class registry is shared by the whole process, so the names are taken out again for the
  // tests that follow.
  for (const auto& [Name, Description] : Expected) UnRegisterClass(GetClass(Name));
}

// The gallery's previews start from two sample series of its default
// class; Subset shows its result as a line, Pareto its source as bars.
class FunctionPreviewTest : public FunctionFixture {
protected:
  static void SetUpTestSuite() {
    FunctionFixture::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
};

TEST_F(FunctionPreviewTest, SubsetShowsALineAndParetoShowsBars) {
  // The subset keeps the values at X 2 to 6, in their order. The pareto values add up to 100, so
  // the running totals of 25, 20, 15, 15, 10, 5, 5, 5 are the percentages themselves.
  struct Case {
    const char* Name;
    TTeeFunction* Function;
    Integer Shown;  // the series whose class changes
    const char* ClassName;
    std::vector<double> Result;
  } Cases[] = {
      {"subset: X 2 to 6 of 8 points", make<TSubsetTeeFunction>(), 1, "TLineSeries", {15, 10, 25, 5, 15}},
      {"pareto: of the values in falling order", make<TParetoTeeFunction>(), 0, "TBarSeries",
       {25, 45, 60, 75, 85, 90, 95, 100}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a new panel, so it starts with exactly two plain series: the first holds the
    // sample values, the second is empty and receives the result.
    Chart = new TTestAxisPanel(Form);
    source({20, 5, 15, 10, 25, 5, 15, 5});
    source({});
    C.Function->PrepareForGallery(Chart);
    ASSERT_EQ(Chart->SeriesCount(), 2);
    EXPECT_EQ(Chart->GetSeries(C.Shown)->ClassName(), C.ClassName);
    // With two series, 1 - Shown is the index of the other one.
    EXPECT_EQ(Chart->GetSeries(1 - C.Shown)->ClassName(), "TChartSeries") << "the other keeps its class";
    TChartSeries* Result = Chart->GetSeries(1);
    EXPECT_EQ(C.Function->ParentSeries(), Result);
    EXPECT_EQ(Result->DataSource(), Chart->GetSeries(0));
    EXPECT_EQ(ys(Result), C.Result);
  }
}

}  // namespace
