/*
 * Checks the registry of series and function types that a gallery offers, and the functions that
 * create a series from a class or replace one by another type. Registering adds entries in call
 * order, and lookups and captions are read back from them. The registry is global, so the fixture
 * empties it around each test, and tests that need the library's own entries start the units
 * themselves. The creation tests follow owner, name, points, events and links through real charts.
 */
#include "chartlib/chart/seriestypes.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/chart/areaseries.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/pieseries.h"
#include "chartlib/chart/standardseries.h"
#include "chartlib/chart/bspline.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <vector>

namespace {

// A series type other than the bars, for type changes.
class TOtherSeries : public TChartSeries {
  RTL_CLASS(TOtherSeries, TChartSeries)
public:
  using TChartSeries::TChartSeries;
};

// Adds nothing to its base class: it serves as a link to a series that has to follow a
// replacement, and as an entry for the list of tool types.
class TTestSeriesTool : public TTeeCustomToolSeries {
  RTL_CLASS(TTestSeriesTool, TTeeCustomToolSeries)
public:
  using TTeeCustomToolSeries::TTeeCustomToolSeries;
};

// Returns a reference to the table's entry and not a copy, because registered types keep its
// address.
const String& message(int Index) { return ChartMessage(Index); }

// Every test starts from an empty registry.
class SeriesTypesTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    // The chart unit is started once for the suite, so what it or an earlier test registered is
    // removed here.
    TeeFreeSeriesTypes();
    Chart = new TTestAxisPanel(Form);
  }
  void TearDown() override {
    TeeFreeSeriesTypes();
    PanelTest::TearDown();
  }
  // Registers on the Standard page with two gallery series, so that a test only has to name the
  // classes and the variant.
  static void add(TChartSeriesClass S, TTeeFunctionClass F, Integer SubIndex, int Description = cmGalleryLine) {
    TeeAddSeriesType(S, F, message(Description), message(cmGalleryStandard), 2, SubIndex);
  }
  static std::vector<std::pair<TClass, Integer>> entries() {
    std::vector<std::pair<TClass, Integer>> Result;
    // An entry with a series class is listed under it even when it also has a function class; the
    // function class stands in where there is no series class.
    for (const auto& Item : *TeeSeriesTypesList())
      Result.emplace_back(Item->SeriesClass ? Item->SeriesClass : Item->FunctionClass, Item->SubIndex);
    return Result;
  }
  // Creates the series from its class reference, which must be a series class because the cast is
  // not checked. The owner may differ from the chart, which the naming tests rely on.
  TChartSeries* charted(TClass C, TComponent* Owner, const std::vector<double>& Y = {}) {
    auto* S = static_cast<TChartSeries*>(C->Create(Owner));
    for (double V : Y) S->Add(V);
    Chart->AddSeries(S);
    return S;
  }

  TTestAxisPanel* Chart = nullptr;
};

const TClass Bar = TBarSeries::StaticClass();
const TClass HorizBar = THorizBarSeries::StaticClass();
const TClass Other = TOtherSeries::StaticClass();

TEST_F(SeriesTypesTest, AddKeepsOneMainEntryAndEveryVariant) {
  add(Bar, nullptr, 0);
  // The same class, no function and variant 0 again: this is the main entry, which exists once.
  add(Bar, nullptr, 0);
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 1);
  add(Bar, nullptr, 1);
  add(Bar, nullptr, 2);
  add(Bar, TAddTeeFunction::StaticClass(), 0);
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 4) << "variants and another function class stay";
  EXPECT_EQ(GetClass("TBarSeries"), Bar) << "registered for streaming";

  // a registration without classes is refused, the list unchanged
  add(nullptr, nullptr, 0);
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 4);
  // Four entries end at index 3, so 4 is the first index that raises.
  EXPECT_THROW(TeeSeriesTypesList()->Get(4), EListError);
}

TEST_F(SeriesTypesTest, FindSkipsFunctionEntries) {
  add(Bar, TAddTeeFunction::StaticClass(), 0);
  add(nullptr, TAddTeeFunction::StaticClass(), 0);
  add(Bar, nullptr, 0);
  add(Bar, nullptr, 1);
  TTeeSeriesTypes* List = TeeSeriesTypesList();
  EXPECT_EQ(List->Find("TBarSeries"), Bar);
  EXPECT_EQ(List->Find("tbarseries"), nullptr) << "case matters";
  EXPECT_EQ(List->Find("TAddTeeFunction"), nullptr);
  // The two entries before it belong to a function, one of them with Bar as its series class, so
  // the search has to pass both and stop at index 2.
  EXPECT_EQ(List->Find(Bar, 0), List->Get(2)) << "the first plain entry";
  EXPECT_EQ(List->Find(Bar, 1), List->Get(3));
  EXPECT_EQ(List->Find(Bar, 3), nullptr);
  EXPECT_EQ(List->Find(HorizBar, 0), nullptr);
}

TEST_F(SeriesTypesTest, UnregisterRemovesAdjacentEntriesInOnePass) {
  // Three matching entries in a row: a loop that moved on after each removal would skip the
  // neighbour that took the free place.
  add(Other, nullptr, 0);
  add(Other, nullptr, 1);
  add(Other, nullptr, 2);
  add(Bar, nullptr, 0);
  add(Other, nullptr, 3);
  add(nullptr, TAddTeeFunction::StaticClass(), 0);
  add(HorizBar, nullptr, 0);
  TeeUnregisterSeriesTypes(true, Other);
  const std::vector<std::pair<TClass, Integer>> Rest{{Bar, 0}, {TAddTeeFunction::StaticClass(), 0}, {HorizBar, 0}};
  EXPECT_EQ(entries(), Rest);

  // The second class was not registered and is passed over.
  TeeUnregisterFunctions({TAddTeeFunction::StaticClass(), TParetoTeeFunction::StaticClass()});
  EXPECT_EQ(entries(), (std::vector<std::pair<TClass, Integer>>{{Bar, 0}, {HorizBar, 0}}));
  // A null class matches nothing, so both remaining entries stay.
  TeeUnregisterSeriesTypes(true, nullptr);
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 2);

  // after the registry is gone removal does nothing
  TeeFreeSeriesTypes();
  TeeUnregisterSeriesTypes(true, Bar);
  TeeUnregisterFunctions({TAddTeeFunction::StaticClass()});
}

TEST_F(SeriesTypesTest, CaptionsFollowTheMessageTable) {
  // Page and number of series are not given here and become "Standard" and 2.
  TeeRegisterSeries(HorizBar, message(cmGalleryHorizBar));
  TeeRegisterFunctionOnPage(TAddTeeFunction::StaticClass(), message(cmGallerySmoothing),
                            message(cmGalleryExtended), 1);
  TTeeSeriesType* Horiz = TeeSeriesTypesList()->Get(0);
  EXPECT_EQ(Horiz->Caption(), "Horizontal Bar");
  // Compares addresses: the entry points into the message table, so its caption changes together
  // with the table.
  EXPECT_EQ(Horiz->Description, &message(cmGalleryHorizBar)) << "the entry itself, not a copy";
  EXPECT_EQ(*Horiz->GalleryPage, "Standard");
  EXPECT_EQ(Horiz->NumGallerySeries, 2);
  TTeeSeriesType* Function = TeeSeriesTypesList()->Get(1);
  EXPECT_EQ(Function->SeriesClass, nullptr);
  EXPECT_EQ(*Function->GalleryPage, "Extended");
  EXPECT_EQ(Function->NumGallerySeries, 1);
}

TEST_F(SeriesTypesTest, FunctionsUnitRegistersTheTwelveFirst) {
  InitializeFunctionsUnit();
  const std::vector<String> Expected{"Add", "Subtract", "Multiply", "Divide", "High",   "Low",
                                     "Average", "y = f(x)", "Median", "Mode", "Subset", "Pareto"};
  std::vector<String> Captions;
  for (const auto& Item : *TeeSeriesTypesList()) Captions.push_back(Item->Caption());
  // The order counts too, since entries appear in the order of registration.
  EXPECT_EQ(Captions, Expected);
  EXPECT_EQ(TeeSeriesTypesList()->Get(11)->FunctionClass, TParetoTeeFunction::StaticClass());
  FinalizeFunctionsUnit();
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 0);
  // Ending the unit takes back the class registration used for streaming as well as the list
  // entries.
  EXPECT_EQ(GetClass("TParetoTeeFunction"), nullptr);
}

TEST_F(SeriesTypesTest, StandardSeriesFollowTheFunctionsThenSmoothing) {
  InitializeFunctionsUnit();
  TeeRegisterStandardSeries();
  TeeRegisterStandardSeries();  // a second run adds nothing
  InitializeSmoothingUnit();
  struct Row {
    TClass Class;
    const char* Caption;
    Integer GallerySeries;
  };
  const Row Rows[] = {
      {TLineSeries::StaticClass(), "Line", 2},           {TBarSeries::StaticClass(), "Bar", 2},
      {THorizBarSeries::StaticClass(), "Horizontal Bar", 2}, {TAreaSeries::StaticClass(), "Area", 2},
      {TPointSeries::StaticClass(), "Point", 2},         {TPieSeries::StaticClass(), "Pie", 1},
      {TFastLineSeries::StaticClass(), "Fast Line", 2},  {THorizLineSeries::StaticClass(), "Horizontal Line", 1},
      {THorizAreaSeries::StaticClass(), "Horizontal Area", 1},
  };
  // The functions take indexes 0 to 11, the standard series 12 to 20, and smoothing comes last at
  // 21.
  ASSERT_EQ(TeeSeriesTypesList()->Count(), 12 + 9 + 1);
  for (Integer I = 0; I < 12; ++I) EXPECT_NE(TeeSeriesTypesList()->Get(I)->FunctionClass, nullptr);
  for (Integer I = 0; I < 9; ++I) {
    const Row& R = Rows[I];
    SCOPED_TRACE(R.Caption);
    TTeeSeriesType* Item = TeeSeriesTypesList()->Get(12 + I);
    EXPECT_EQ(Item->SeriesClass, R.Class);
    EXPECT_EQ(Item->Caption(), R.Caption);
    EXPECT_EQ(*Item->GalleryPage, "Standard");
    EXPECT_EQ(Item->NumGallerySeries, R.GallerySeries);
  }
  EXPECT_EQ(TeeSeriesTypesList()->Get(21)->FunctionClass, TSmoothingFunction::StaticClass());
  EXPECT_EQ(TeeSeriesTypesList()->Find(QStringLiteral("TFastLineSeries")), TFastLineSeries::StaticClass());
  // The units end in the reverse order of their start.
  FinalizeSmoothingUnit();
  FinalizeFunctionsUnit();
}

TEST_F(SeriesTypesTest, RepeatedChartUnitStartUpIsCounted) {
  // The suite's own start-up counts as the first, so the count goes from one to two here and back
  // to one below, and the lists must survive.
  InitializeChartUnit();
  add(Bar, nullptr, 0);
  TeeToolTypesList()->Add(TTestSeriesTool::StaticClass());
  FinalizeChartUnit();
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 1) << "the first start-up still holds";
  EXPECT_EQ(TeeToolTypesList()->Get(0), TTestSeriesTool::StaticClass());
  // The second list is separate: a tool added to the first one does not appear in it.
  EXPECT_EQ(TeeToolTypesList2()->Count(), 0);
  EXPECT_THROW(TeeToolTypesList2()->Get(0), EListError);
  // The fixture clears the series types only, so the tool added here has to be removed by the
  // test.
  TeeFreeToolTypes();
}

// ---------------------------------------------------------------------------
// creation

TEST_F(SeriesTypesTest, NewSeriesOwnerAndName) {
  TChartSeries* First = TeeNewSeriesOfClass(nullptr, Chart, Bar, nullptr);
  EXPECT_EQ(First->Owner(), Chart) << "no owner given";
  EXPECT_EQ(First->Name(), "Series1");
  EXPECT_EQ(First->ParentChart(), Chart);
  EXPECT_TRUE(Is<TBarSeries>(First));
  // The form is passed as owner, but the series already in the chart is owned by the chart, and
  // that decides.
  TChartSeries* Second = TeeNewSeriesOfClass(Form, Chart, Bar, nullptr);
  EXPECT_EQ(Second->Owner(), Chart) << "the chart owns a series already";
  EXPECT_EQ(Second->Name(), "Series2");

  auto* Other = new TTestAxisPanel(Form);
  // This series is owned by the form and becomes the chart's third, index 2. Its name may repeat
  // "Series1" because the first one has another owner.
  charted(Bar, Form)->SetName("Series1");
  // Moves it to the new chart, whose first series then belongs to the form. The next new series
  // follows that owner, where "Series1" is taken.
  Other->AddSeries(Chart->GetSeries(2));
  TChartSeries* Third = TeeNewSeriesOfClass(Form, Other, Bar, TAddTeeFunction::StaticClass());
  EXPECT_EQ(Third->Owner(), Form);
  EXPECT_EQ(Third->Name(), "Series2");
  TTeeFunction* F = Third->FunctionType();
  ASSERT_TRUE(Is<TAddTeeFunction>(F));
  EXPECT_EQ(F->Name(), "TeeFunction1");
  EXPECT_EQ(F->Owner(), Form);
  // Second is owned by the chart, which has no function yet, so the numbering starts at 1 although
  // the form already has a "TeeFunction1".
  EXPECT_EQ(TeeNewFunctionOfClass(Second, TAddTeeFunction::StaticClass())->Name(), "TeeFunction1")
      << "unique within the chart's components";

  EXPECT_THROW(TeeNewSeriesOfClass(Form, Chart, TAddTeeFunction::StaticClass(), nullptr), EInvalidCast);
  EXPECT_THROW(TeeNewFunctionOfClass(Second, Bar), EInvalidCast);
}

TEST_F(SeriesTypesTest, ReplaceKeepsPointsNamePlaceAndLinks) {
  // Stands in front of the replaced series, with another one behind it, so that a replacement
  // added at the end of the list would be noticed.
  TChartSeries* Before = charted(Other, Form, {1});
  TChartSeries* Series = charted(Bar, Form, {5, 3, 8, 1, 9, 4, 7, 2, 6, 10});
  Series->SetName("Series1");
  Series->SetTitle("Sales");
  // An X that differs from the point's index, so that values numbered anew would show.
  Series->XValues()->Value[9] = 30;
  TChartSeries* After = charted(Other, Form, {2});
  auto* Sum = charted(Other, Form);
  Sum->SetFunction(new TAddTeeFunction(Form));
  Sum->DataSources()->Add(Series);
  auto* Tool = new TTestSeriesTool(Form);
  Chart->Tools()->Add(Tool);
  Tool->SetSeries(Series);
  Integer Clicks = 0, Enters = 0;
  Series->OnClick = TSeriesClick([&](TChartSeries*, Integer, TMouseButton, TShiftState, Integer, Integer) { ++Clicks; });
  Series->OnMouseEnter = TNotifyEvent([&](TObject*) { ++Enters; });
  // Copied before the replacement, as the old series must not be read afterwards. Ten values are
  // taken by count, because the array may be longer than the number of points.
  const std::vector<double> Ys(Series->YValues()->Value.begin(), Series->YValues()->Value.begin() + 10);
  // Listening starts after the setup, so the events recorded come from the replacement.
  Chart->Listen();

  // The variable is passed by reference and points to the new series afterwards.
  TChartSeries* Replaced = Series;
  TeeReplaceSeriesClass(Replaced, TLineSeries::StaticClass());
  ASSERT_TRUE(Is<TLineSeries>(Replaced));
  EXPECT_EQ(Replaced->Name(), "Series1");
  EXPECT_EQ(Replaced->Title(), "Sales");
  ASSERT_EQ(Replaced->Count(), 10);
  EXPECT_EQ(std::vector<double>(Replaced->YValues()->Value.begin(), Replaced->YValues()->Value.begin() + 10), Ys);
  EXPECT_EQ(Replaced->XValue(9), 30);
  EXPECT_EQ(Chart->SeriesCount(), 4);
  EXPECT_EQ(Chart->GetSeries(0), Before);
  EXPECT_EQ(Chart->GetSeries(1), Replaced);
  EXPECT_EQ(Chart->GetSeries(2), After);
  EXPECT_NE(std::find(Chart->Events.begin(), Chart->Events.end(), seChangeTitle), Chart->Events.end());
  EXPECT_EQ(Tool->Series(), Replaced);
  Replaced->DoSeriesClick(0, false, mbLeft, {}, 0, 0);
  EXPECT_EQ(Clicks, 1) << "click handler moved";
  // Handlers are not all carried over: code that needs this one has to set it again on the new
  // series.
  EXPECT_FALSE(Replaced->OnMouseEnter) << "enter handler stays behind";

  // the function series still follows its source
  ASSERT_EQ(Sum->DataSources()->Count(), 1);
  EXPECT_EQ(Sum->DataSource(), Replaced);
  EXPECT_EQ(Replaced->LinkedSeries()->IndexOf(Sum), 0);
  Replaced->Add(100);
  Sum->CheckDataSource();
  // The ten values add up to 55. The added 100 arrives only if the link goes to the new series and
  // works in both directions.
  EXPECT_EQ(Sum->YValue(0), 55 + 100);
}

TEST_F(SeriesTypesTest, ReplaceWithTheSameClassChangesNothing) {
  TChartSeries* Series = charted(Bar, Form, {1, 2});
  Chart->Listen();
  TChartSeries* Same = Series;
  TeeReplaceSeriesClass(Same, Bar);
  EXPECT_EQ(Same, Series);
  // Not even a repaint or title event may come from a replacement that does nothing.
  EXPECT_TRUE(Chart->Events.empty());
  // Moving a series onto itself must keep it alive and leave the variable unchanged.
  TeeMoveSeries(Same, Series);
  EXPECT_EQ(Same, Series);
}

}  // namespace
