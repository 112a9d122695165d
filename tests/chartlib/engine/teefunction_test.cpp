/*
 * Checks how a function series turns source points into result points: by point count, by X range,
 * by calendar month, across several sources, or over a whole source at once. A small mean function
 * stands in for a real one and counts how often it is asked for a value. The tests configure the
 * function, attach it to a charted series, add the sources and then read the series' X and Y
 * values. Later changes to function or source are expected to show up in that series, and the last
 * test follows who frees the function.
 */
#include "chartlib/engine/teefunction.h"

#include "chartlib/engine/axis.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/datetime.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <numeric>

namespace {

// The mean of its value set; counts the sets it was given.
class TMeanFunction : public TTeeFunction {
  RTL_CLASS(TMeanFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  // Sets goes up even for an empty value set, so it counts calculations and not results. The early
  // return avoids dividing by zero.
  double CalculateFromValues(const TChartValues& Values) override {
    ++Sets;
    if (Values.empty()) return 0;
    return std::accumulate(Values.begin(), Values.end(), 0.0) / double(Values.size());
  }
  Integer Sets = 0;
};

class TeeFunctionTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  // A charted series with these Y values (X 0, 1, 2, ... unless given).
  TChartSeries* source(const std::vector<double>& Y, const std::vector<double>& X = {}) {
    // Where X is shorter than Y, the remaining points take their index as X.
    auto* S = new TChartSeries(Form);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(I < X.size() ? X[I] : double(I), Y[I]);
    Chart->AddSeries(S);
    return S;
  }
  // A charted series computing F over Sources.
  TChartSeries* calculated(TMeanFunction* F, std::initializer_list<TChartSeries*> Sources) {
    auto* S = new TChartSeries(Form);
    Chart->AddSeries(S);
    // The function is attached before the sources are added, so callers set its period and
    // alignment before calling this.
    S->SetFunction(F);
    for (TChartSeries* Source : Sources) S->DataSources()->Add(Source);
    return S;
  }
  TMeanFunction* mean() { return new TMeanFunction(Form); }

  TTestAxisPanel* Chart = nullptr;
};

std::vector<double> xs(TChartSeries* S) { return {S->XValues()->Value.begin(), S->XValues()->Value.begin() + S->Count()}; }
std::vector<double> ys(TChartSeries* S) { return {S->YValues()->Value.begin(), S->YValues()->Value.begin() + S->Count()}; }

TEST_F(TeeFunctionTest, PeriodsOfPointsDropTheShortTail) {
  struct Case {
    const char* Name;
    TFunctionPeriodAlign Align;
    double Period;
    std::vector<double> X;
  } Cases[] = {
      {"centre: mean of first and last X", tee::paCenter, 3, {1, 4, 7}},
      {"last X", paLast, 3, {2, 5, 8}},
      {"first X", paFirst, 3, {0, 3, 6}},
      {"a period up to a half counts as one point", paFirst, 0.4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a period far beyond the source gives nothing", paFirst, 1e300, {}},
  };
  // Ten points in periods of 3 make the groups 1-3, 4-6 and 7-9 with means 2, 5 and 8; the tenth
  // point has no full group and is dropped. The first group spans X 0 to 2, so its result sits at
  // 1, 2 or 0 depending on the alignment.
  TChartSeries* Source = source({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMeanFunction* F = mean();
    F->SetPeriodValue(C.Period);
    F->SetPeriodAlign(C.Align);
    TChartSeries* S = calculated(F, {Source});
    EXPECT_EQ(xs(S), C.X);
    // Alignment moves X only, so the three cases with period 3 share the same means.
    if (C.Period == 3) {
      EXPECT_EQ(ys(S), (std::vector<double>{2, 5, 8}));
    }
  }
}

TEST_F(TeeFunctionTest, RangePeriodsMarkEmptyRangesWithZero) {
  TMeanFunction* F = mean();
  F->SetPeriodValue(10);
  F->SetPeriodStyle(psRange);
  F->SetPeriodAlign(paFirst);
  // Ranges of 10 start at the first X. 0 to 10 holds 4 and 6, mean 5; 10 to 20 holds nothing and
  // gives 0; 20 to 30 holds 9.
  TChartSeries* S = calculated(F, {source({4, 6, 9}, {0, 5, 25})});
  EXPECT_EQ(xs(S), (std::vector<double>{0, 10, 20}));
  EXPECT_EQ(ys(S), (std::vector<double>{5, 0, 9}));
  F->SetPeriodAlign(paLast);
  // With paLast a result lies 0.01 before the next break, so it stays inside its own range. The
  // sums are not exact in binary, hence EXPECT_NEAR.
  const double Last[] = {9.99, 19.99, 29.99};
  ASSERT_EQ(S->Count(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_NEAR(S->XValue(I), Last[I], 1e-9);

  // a break value that cannot grow ends the walk instead of hanging
  S->SetDataSource(source({1, 2}, {1e300, 2e300}));
  // 1e300 + 1e-300 rounds back to 1e300, so the next break would equal the current one forever.
  F->SetPeriod(1e-300);
  EXPECT_EQ(S->Count(), 0);
}

TEST_F(TeeFunctionTest, CalendarPeriodsOnExactDateTimeAxes) {
  // 70 daily points run from January 15 to March 24, 2024. Period 30 breaks at the first of each
  // calendar month, while 31 is a plain step of 31 days: January 15, February 15, March 17.
  const TDateTime Start = EncodeDate(2024, 1, 15);
  std::vector<double> X, Y;
  for (int D = 0; D < 70; ++D) {
    X.push_back(Start + D);
    Y.push_back(1);
  }
  TChartSeries* Source = source(Y, X);
  // Marked as date-time before a function is attached, since the calendar steps depend on it and
  // the result's X axis takes it over.
  Source->XValues()->SetDateTime(true);
  struct Case {
    double Period;
    std::vector<TDateTime> X;
  } Cases[] = {
      {30, {Start, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)}},
      {31, {Start, Start + 31, Start + 62}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Period);
    TMeanFunction* F = mean();
    F->SetPeriodValue(C.Period);
    F->SetPeriodStyle(psRange);
    F->SetPeriodAlign(paFirst);
    TChartSeries* S = calculated(F, {Source});
    EXPECT_TRUE(S->XValues()->DateTime());
    EXPECT_EQ(xs(S), C.X);
  }
}

TEST_F(TeeFunctionTest, SeveralSourcesCombineByIndexOrByX) {
  // By index, the first five results are (2 + 4) / 2 = 3. For the last two, Five has no point:
  // counted as 0 it gives (0 + 8) / 2 = 4, left out it gives 8.
  TChartSeries* Five = source({2, 2, 2, 2, 2});
  TChartSeries* Seven = source({4, 4, 4, 4, 4, 8, 8});
  struct Case {
    const char* Name;
    bool IncludeNulls;
    std::vector<double> Y;
  } Cases[] = {
      {"a trailing 0 for the short source", true, {3, 3, 3, 3, 3, 4, 4}},
      {"the longer source's value alone", false, {3, 3, 3, 3, 3, 8, 8}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMeanFunction* F = mean();
    F->SetIncludeNulls(C.IncludeNulls);
    TChartSeries* S = calculated(F, {Five, Seven});
    EXPECT_EQ(ys(S), C.Y);
    EXPECT_EQ(xs(S), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  }

  // By X, A and B share only 2 and 3: (20 + 40) / 2 = 30 and (30 + 50) / 2 = 40. X 1 exists in A
  // alone and X 4 in B alone.
  TChartSeries* A = source({10, 20, 30}, {1, 2, 3});
  TChartSeries* B = source({40, 50, 60}, {2, 3, 4});
  B->SetXLabel(0, "two");
  for (bool IncludeNulls : {true, false}) {
    SCOPED_TRACE(IncludeNulls);
    TMeanFunction* F = mean();
    F->SetCalcByValue(true);
    F->SetIncludeNulls(IncludeNulls);
    TChartSeries* S = calculated(F, {A, B});
    // Including nulls keeps the unmatched X values as null points; excluding them drops those
    // points.
    if (IncludeNulls) {
      EXPECT_EQ(xs(S), (std::vector<double>{1, 2, 3, 4}));
      EXPECT_TRUE(S->IsNull(0));
      EXPECT_TRUE(S->IsNull(3));
      EXPECT_EQ(ys(S)[1], 30);
    } else {
      EXPECT_EQ(xs(S), (std::vector<double>{2, 3}));
      EXPECT_EQ(ys(S), (std::vector<double>{30, 40}));
    }
    // The label was set on the second source and must still reach the result. X 2 is at index 1 or
    // 0 depending on IncludeNulls, so it is located by value.
    EXPECT_EQ(S->GetXLabel(S->XValues()->Locate(2)), "two");
  }
}

TEST_F(TeeFunctionTest, WholeSourceResultIsAPointOrAFlatSegment) {
  // Period 0 takes the whole source: the mean is 16 / 3, placed midway between X 2 and 10, at 6.
  TChartSeries* Source = source({3, 9, 4}, {2, 4, 10});
  TChartSeries* S = calculated(mean(), {Source});
  EXPECT_EQ(xs(S), (std::vector<double>{6}));
  EXPECT_EQ(ys(S), (std::vector<double>{16.0 / 3}));
  // A plain field, so the series has to be told to recompute. The single value then becomes two
  // points, at the first and the last X.
  S->AllowSinglePoint = false;
  S->CheckDataSource();
  EXPECT_EQ(xs(S), (std::vector<double>{2, 10}));

  // nulls take part only when included
  Source->SetNull(1);
  TMeanFunction* F = static_cast<TMeanFunction*>(S->FunctionType());
  // The null at index 1 takes the 9 out, leaving (3 + 4) / 2 = 3.5.
  F->SetIncludeNulls(false);
  EXPECT_EQ(ys(S)[0], 3.5);
  EXPECT_EQ(F->Calculate(source({}), -1, -1), 0) << "an empty source";
}

TEST_F(TeeFunctionTest, BadPeriodIsRefusedAndUpdatesRecalculateOnce) {
  TMeanFunction* F = mean();
  F->SetPeriodValue(2);
  calculated(F, {source({1, 2, 3, 4})});
  // NaN compares false with everything, so it needs refusing as well as negative numbers. The
  // period set before must survive both attempts.
  for (double Bad : {-1.0, std::nan("")}) {
    try {
      F->SetPeriod(Bad);
      ADD_FAILURE() << "nothing raised";
    } catch (const ChartException& E) {
      EXPECT_EQ(E.Message, "Function Period should be >= 0");
    }
  }
  EXPECT_EQ(F->Period(), 2);

  // Three setters run between BeginUpdate and EndUpdate without calculating. Period 1 over four
  // points then asks for four values; a recalculation per setter would ask for more.
  F->Sets = 0;
  F->BeginUpdate();
  F->SetPeriod(1);
  F->SetPeriodAlign(paLast);
  F->SetIncludeNulls(false);
  EXPECT_EQ(F->Sets, 0);
  F->EndUpdate();
  EXPECT_EQ(F->Sets, 4) << "one recalculation of four periods";
  F->SetPeriod(1);
  EXPECT_EQ(F->Sets, 4) << "an equal value changes nothing";
}

TEST_F(TeeFunctionTest, FunctionMovesBetweenSeriesAndDiesWithItsSeries) {
  TMeanFunction* F = mean();
  TChartSeries* S = calculated(F, {source({1, 2})});
  EXPECT_EQ(F->ParentSeries(), S);
  EXPECT_EQ(F->GetParentComponent(), S);
  EXPECT_EQ(F->GetEditorClassName(), "TTeeFunctionEditor");
  EXPECT_FALSE(S->ManualData);
  auto* Other = new TChartSeries(Form);
  // Setting the new parent must also clear the old series' link, or two series would hold the same
  // function.
  F->SetParentSeries(Other);
  EXPECT_EQ(S->FunctionType(), nullptr);
  EXPECT_EQ(Other->FunctionType(), F);

  TMeanFunction* G = mean();
  G->SetPeriodValue(4);
  G->SetCalcByValue(true);
  TMeanFunction Copy(nullptr);
  Copy.Assign(G);
  EXPECT_EQ(Copy.Period(), 4);
  EXPECT_TRUE(Copy.CalcByValue());

  // Taken while F belongs to Other and G is still free. Replacing F removes one component; freeing
  // Other removes Other and G, three in all.
  const int Before = Form->ComponentCount();
  Other->SetFunction(G);
  EXPECT_EQ(Form->ComponentCount(), Before - 1) << "the old function is freed";
  Other->Free();
  EXPECT_EQ(Form->ComponentCount(), Before - 3) << "the function goes with its series";
}

}  // namespace
