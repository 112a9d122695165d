#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/chart.h"
#include "chartlib/chart/functions.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/typinfo.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <functional>
#include <set>

namespace {

using TVisit = std::function<void(TObject* Object, const String& Path)>;

// Every object Root publishes, reached through its published object
// properties (each once), Root included.  Components met on the way are
// references, not parts, and are left to their own walk.
void forEachPublishedPart(TObject* Root, const String& Path, const TVisit& Visit, std::set<TObject*>& Seen) {
  if (!Seen.insert(Root).second) return;
  Visit(Root, Path);
  for (const TPropInfo* P : GetPropList(Root)) {
    if (P->Kind() != tkClass) continue;
    TObject* Part = GetObjectProp(Root, P);
    if (Part && !dynamic_cast<TComponent*>(Part))
      forEachPublishedPart(Part, Path + QLatin1Char('.') + P->Name, Visit, Seen);
  }
}

class ChartUnitTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit, FunctionsUnit});
  }
  // A chart with one series of every registered series class.
  TChart* chartOfEverySeries() {
    auto* Chart = new TChart(Form);
    ForEachRegisteredClass([&](TClass C) {
      if (!C->InheritsFrom(TChartSeries::StaticClass())) return;
      auto* Series = static_cast<TChartSeries*>(C->Create(Form));
      Series->SetParentChart(Chart);
    });
    return Chart;
  }
  // The chart and each of its series with every part they publish.
  static void forEachPart(TChart* Chart, const TVisit& Visit) {
    std::set<TObject*> Seen;
    forEachPublishedPart(Chart, Chart->ClassName(), Visit, Seen);
    for (Integer I = 0; I < Chart->SeriesCount(); ++I)
      forEachPublishedPart(Chart->Series(I), Chart->Series(I)->ClassName(), Visit, Seen);
  }
};

// A property table that refines a property no ancestor publishes stops the
// program when the table is first built, on reading or writing a chart: so
// build the table of every class a chart or a series publishes.
TEST_F(ChartUnitTest, EveryClassAChartPublishesBuildsItsPropertyTable) {
  std::set<String> Classes;
  ForEachRegisteredClass([&](TClass C) { (void)C->Properties(); });
  forEachPart(chartOfEverySeries(), [&](TObject* Part, const String&) {
    (void)Part->ClassType()->Properties();
    Classes.insert(Part->ClassName());
  });
  EXPECT_TRUE(Classes.count(QStringLiteral("TSeriesMarksSymbol")));
  EXPECT_TRUE(Classes.count(QStringLiteral("TChartBackWall")));
}

TEST_F(ChartUnitTest, AShownMarksSymbolReadsBackShown) {
  auto* Chart = new TChart(Form);
  readStored("object Chart1: TChart\r\n"
             "  object Series1: TLineSeries\r\n"
             "    Marks.Symbol.Visible = True\r\n"
             "  end\r\n"
             "end\r\n",
             Chart);
  ASSERT_EQ(Chart->SeriesCount(), 1);
  EXPECT_TRUE(Chart->Series(0)->Marks()->Symbol()->Visible());
  EXPECT_TRUE(storedLines(Chart).contains(QStringLiteral("    Marks.Symbol.Visible = True")));
}

}  // namespace
