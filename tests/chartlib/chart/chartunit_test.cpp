#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/chart.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/testing/chartparts.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/typinfo.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <set>

namespace {

class ChartUnitTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit, FunctionsUnit});
  }
};

// A property table that refines a property no ancestor publishes stops the
// program when the table is first built, on reading or writing a chart: so
// build the table of every class a chart or a series publishes.
TEST_F(ChartUnitTest, EveryClassAChartPublishesBuildsItsPropertyTable) {
  std::set<String> Classes;
  ForEachRegisteredClass([&](TClass C) { (void)C->Properties(); });
  ForEachChartPart(ChartOfEverySeries(Form), [&](TObject* Part, const String&) {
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
