// Data sources, dependants, the function link and copying of series.
#include "chartlib/engine/series.h"

#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/teefunction.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/engine/chartstream.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/seriesvalues.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <numeric>

namespace {

// The sum of its value set.
class TTotalFunction : public TTeeFunction {
  RTL_CLASS(TTotalFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  // What arrives depends on the number of sources: with one source it is the whole series, so {1,
  // 2, 3} gives a single 6; with two it is the values at one index, so 1 and 10 give 11.
  double CalculateFromValues(const TChartValues& Values) override {
    return std::accumulate(Values.begin(), Values.end(), 0.0);
  }
};

class SeriesSourcesTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    // Reading a stored chart creates its objects by class name, so these classes must be known
    // before a test reloads one. They are removed again after the suite because the registry is
    // shared.
    RegisterClasses({TChartSeries::StaticClass(), TTotalFunction::StaticClass(), TTestAxisPanel::StaticClass()});
  }
  static void TearDownTestSuite() {
    UnRegisterClass(TChartSeries::StaticClass());
    UnRegisterClass(TTotalFunction::StaticClass());
    UnRegisterClass(TTestAxisPanel::StaticClass());
  }
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  // Points are added before the series joins a chart. With a null chart the series stays loose,
  // but the form owns it in both cases.
  TChartSeries* series(TCustomAxisPanel* On, const std::vector<double>& Y = {}) {
    auto* S = new TChartSeries(Form);
    for (double V : Y) S->Add(V);
    if (On) On->AddSeries(S);
    return S;
  }

  TTestAxisPanel* Chart = nullptr;
};

TEST_F(SeriesSourcesTest, SeriesSourceIsCopiedAndFollowed) {
  TChartSeries* Source = series(Chart, {1, 2});
  Source->SetXLabel(1, "b");
  Source->SetValueColor(0, clRed);
  TChartSeries* S = series(Chart);
  // This copies values, labels and colours at once and enters S in the source's list of linked
  // series, through which later changes reach it.
  S->SetDataSource(Source);
  EXPECT_EQ(ys(S), (std::vector<double>{1, 2}));
  EXPECT_EQ(S->GetXLabel(1), "b");
  EXPECT_EQ(S->StoredColor(0), clRed);
  EXPECT_EQ(Source->LinkedSeries()->IndexOf(S), 0);

  Source->AddXY(5, 7);
  EXPECT_EQ(ys(S), (std::vector<double>{1, 2, 7})) << "rOnInsert adds the point";
  Source->Delete(0);
  EXPECT_EQ(ys(S), (std::vector<double>{2, 7}));
  // Single inserts and deletes are repeated on the dependant, but a range is not; the dependant is
  // filled again from the source, which is empty by now.
  Source->Delete(0, 2);
  EXPECT_EQ(S->Count(), 0) << "a range delete reloads the dependant";
  Source->Add(3);
  Source->Add(5);
  Source->YValues()->MaxValue();  // fresh statistics: a list change is reported
  Source->Delete(0);
  EXPECT_EQ(ys(S), (std::vector<double>{5})) << "one delete, not a reload in between";
  Source->YValues()->SetValue(0, 4);
  EXPECT_EQ(ys(S), (std::vector<double>{4})) << "a change reloads";

  // off the chart the dependant still follows its source
  TChartSeries* Loose = series(nullptr);
  TChartSeries* Fed = series(nullptr);
  Fed->SetDataSource(Loose);
  Loose->Add(9);
  EXPECT_EQ(ys(Fed), (std::vector<double>{9}));

  // Freeing the source must clear the link in S, or S would keep a dangling pointer.
  Source->Free();
  EXPECT_EQ(S->DataSource(), nullptr);
}

TEST_F(SeriesSourcesTest, SourcesAreValidatedAndCyclesRefused) {
  TChartSeries* A = series(Chart);
  TChartSeries* B = series(Chart);
  TChartSeries* C = series(Chart);
  TChartSeries* D = series(Chart);
  TChartSeries* E = series(Chart);
  // E now depends on A, so making A depend on E would let one change run round for ever. The
  // refusal comes before anything is added, as the count of 0 shows.
  E->SetDataSource(A);
  EXPECT_EQ(RaisedMessage([&] { A->SetDataSource(E); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(A->DataSources()->Count(), 0);

  // A takes B and C; C taking A through its second source is a cycle too
  EXPECT_EQ(A->DataSources()->Add(B), 0);
  EXPECT_EQ(A->DataSources()->Add(C), 1);
  EXPECT_EQ(A->DataSources()->Add(C), -1) << "already there";
  EXPECT_EQ(C->DataSources()->Add(D), 0);
  // A already reads from C, but as its second source after B, so the check has to follow the whole
  // list and not stop at the first entry. C keeps D alone.
  EXPECT_EQ(RaisedMessage([&] { C->DataSources()->Add(A); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(C->DataSources()->Count(), 1);

  A->SetDataSource(nullptr);
  EXPECT_EQ(A->DataSources()->Count(), 0) << "dropping the first source drops all";
  // The link is undone on both sides: C no longer lists A among the series to be told of changes.
  EXPECT_EQ(C->LinkedSeries()->IndexOf(A), -1);

  auto* Plain = new TComponent(Form);
  Plain->SetName("Plain");
  EXPECT_EQ(RaisedMessage([&] { A->SetDataSource(Plain); }), "No valid DataSource: Plain");
  // A series without a name is reported by its class name, where the component above gave its own.
  EXPECT_EQ(RaisedMessage([&] { A->SetDataSource(A); }), "No valid DataSource: TChartSeries");
  // Checking a source that is not a series is left to the chart, so a series without one fails
  // with a message of its own.
  EXPECT_EQ(RaisedMessage([&] { series(nullptr)->SetDataSource(Plain); }), "No ParentChart to validate DataSource");
}

TEST_F(SeriesSourcesTest, AssignMovesTheFunctionOrCopiesSourcesAndPoints) {
  TChartSeries* Source = series(Chart, {1, 2, 3});
  TChartSeries* WithFunction = series(Chart);
  auto* F = new TTotalFunction(Form);
  WithFunction->SetFunction(F);
  WithFunction->SetDataSource(Source);
  WithFunction->SetColorSource("colour");
  WithFunction->SetXLabelsSource("name");
  // The function turns the three source values into one point, 1 + 2 + 3 = 6.
  EXPECT_EQ(ys(WithFunction), (std::vector<double>{6}));

  TChartSeries* Copy = series(Chart);
  // A function has one parent series, so it cannot serve both: the target takes it over and the
  // original is left without. With the source passed on as well, the target calculates the same 6
  // for itself.
  Copy->Assign(WithFunction);
  EXPECT_EQ(Copy->FunctionType(), F) << "the function object moves";
  EXPECT_EQ(WithFunction->FunctionType(), nullptr);
  EXPECT_EQ(F->ParentSeries(), Copy);
  EXPECT_EQ(Copy->DataSource(), Source) << "a sourced series passes its source on";
  EXPECT_EQ(ys(Copy), (std::vector<double>{6}));
  EXPECT_EQ(Copy->ColorSource(), "colour");
  EXPECT_EQ(Copy->XLabelsSource(), "name");

  TChartSeries* Manual = series(nullptr, {4, 5});
  // There is no source to pass on here, so the points themselves are copied, along with the flag
  // that marks them as the series' own.
  Manual->ManualData = true;
  TChartSeries* Plain = series(nullptr);
  Plain->Assign(Manual);
  EXPECT_EQ(ys(Plain), (std::vector<double>{4, 5})) << "own points are copied";
  EXPECT_TRUE(Plain->ManualData);
}

TEST_F(SeriesSourcesTest, DetailSeriesAndPicturesAreCopiedFromSources) {
  TChartSeries* Source = series(Chart);
  // Adding a list of values makes one point with a detail series that holds them.
  Source->Add({1, 2}, "x");
  TChartSeries* S = series(Chart);
  S->SetDataSource(Source);
  ASSERT_TRUE(S->HasDetail());
  ASSERT_EQ(S->Detail()->Count(), 1);
  TChartSeries* Copied = S->Detail()->Items(0);
  // The dependant needs a detail series of its own: it is owned by S and freed with it, so sharing
  // the source's would tie the two lifetimes together.
  EXPECT_NE(Copied, Source->Detail()->Items(0));
  EXPECT_EQ(Copied->Count(), 2);
  EXPECT_EQ(Copied->Owner(), S);
}

TEST_F(SeriesSourcesTest, StoredSourcesAndFunctionAreResolvedAfterLoading) {
  for (TStreamVia Via : {TStreamVia::Memory, TStreamVia::File}) {
    SCOPED_TRACE(int(Via));
    TTestAxisPanel* From = new TTestAxisPanel(Form);
    // Both rounds put their components on the same form, where names must be unique, so the
    // round's number is added to them.
    const String Suffix = QString::number(int(Via));
    TChartSeries* A = series(From, {1, 2});
    A->SetName("A" + Suffix);
    A->ManualData = true;
    TChartSeries* B = series(From, {10, 20, 30});
    B->SetName("B" + Suffix);
    B->ManualData = true;
    TChartSeries* Sum = series(From);
    Sum->SetName("Sum" + Suffix);
    auto* F = new TTotalFunction(Form);
    F->SetName("SumFunction" + Suffix);
    Sum->SetFunction(F);
    Sum->DataSources()->Add(A);
    Sum->DataSources()->Add(B);
    // The values are added index by index: 1 + 10, 2 + 20, and 30 alone because A has no third
    // point.
    EXPECT_EQ(ys(Sum), (std::vector<double>{11, 22, 30}));

    // The sum can be calculated only once its function and both sources have been found again,
    // which is why the values are checked last.
    TTestAxisPanel* Read = ReloadChart(From, Form, Via);
    ASSERT_EQ(Read->SeriesCount(), 3);
    TChartSeries* ReadSum = Read->GetSeries(2);
    ASSERT_EQ(ReadSum->DataSources()->Count(), 2);
    // The source must be the series of the chart just read, not the original with the same name on
    // the first chart.
    EXPECT_EQ(ReadSum->DataSources()->Get(0), Read->GetSeries(0));
    ASSERT_NE(ReadSum->FunctionType(), nullptr);
    EXPECT_TRUE(ReadSum->FunctionType()->InheritsFrom(TTotalFunction::StaticClass()));
    EXPECT_EQ(ys(ReadSum), (std::vector<double>{11, 22, 30})) << "recomputed after loading";
  }
}

}  // namespace
