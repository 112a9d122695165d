#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/chart.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/testing/chartparts.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <climits>
#include <map>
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

// The pixel sizes, positions and offsets a chart stores, and the
// percentages of them, by the class that publishes them.
const struct {
  const char* Class;
  std::vector<const char*> Props;
} PixelProperties[] = {
    {"TTeeShadow", {"HorizSize", "VertSize"}},
    {"TTeePen", {"Width"}},
    {"TCustomChartWall", {"EndPosition", "Size", "StartPosition", "Transparency"}},
    {"TCustomChartLegend", {"HorizMargin", "Left", "LeftPercent", "TextSymbolGap", "Top", "TopPercent", "TopPos",
                            "VertMargin", "VertSpacing"}},
    {"TLegendSymbol", {"Height", "Width"}},
    {"TChartTitle", {"Left", "Top", "VertMargin"}},
    {"TTeeCustomShape", {"Transparency"}},  // where its class publishes it
    {"TCallout", {"Distance"}},
    {"TMarksCallout", {"Length"}},
    {"TSeriesMarks", {"ArrowLength"}},
    {"TMarksTail", {"Height", "Width"}},
    {"TShapeCallout", {"Size", "Width"}},
    {"TChartAxis", {"LabelsSize", "TitleSize"}},
    {"TCustomLineSeries", {"LineHeight"}},
    {"TCustomBarSeries", {"BevelSize", "DepthPercent", "OffsetPercent"}},
    {"TBarSeries", {"CustomBarWidth"}},
    {"THorizBarSeries", {"CustomBarHeight"}},
    {"TCircledSeries", {"CustomXRadius", "CustomYRadius"}},
    {"TPieSeries", {"ExplodeBiggest"}},
    {"TPieBevel", {"Percent"}},
    {"TPieMarks", {"LegSize"}},
    {"TFramedBorder", {"Width"}},
};

bool inherits(TObject* Part, const char* ClassName) {
  for (TClass C = Part->ClassType(); C; C = C->ClassParent())
    if (C->ClassNameIs(QString::fromLatin1(ClassName))) return true;
  return false;
}

// Every pixel property of every part of Chart set to Value as a stored chart
// sets it; each property of the table met on a part is counted in Matched.
void setEveryPixelProperty(TChart* Chart, Int64 Value, std::map<String, int>* Matched = nullptr) {
  ForEachChartPart(Chart, [&](TObject* Part, const String& Path) {
    for (const auto& Row : PixelProperties) {
      if (!inherits(Part, Row.Class)) continue;
      for (const char* Name : Row.Props) {
        SCOPED_TRACE((Path + QLatin1Char('.') + QString::fromLatin1(Name)).toStdString());
        const TPropInfo* P = GetPropInfo(Part, QString::fromLatin1(Name));
        if (!P) continue;
        if (Matched) ++(*Matched)[QStringLiteral("%1.%2").arg(Row.Class, Name)];
        SetOrdProp(Part, P, Value);
        EXPECT_LE(std::abs(GetOrdProp(Part, P)), Int64(TeeMaxPixelPos));
      }
    }
  });
}

// A stored size of any value is held within the canvas' reach when it is
// set, so the sums that place a chart's parts cannot overflow: a chart with
// every such property at an extreme draws (the sanitized tree checks the
// arithmetic on the way).
TEST_F(ChartUnitTest, PixelPropertiesAreHeldWithinTheCanvasReach) {
  TChart* Chart = ChartOfEverySeries(Form);
  auto* Axis = new TChartAxis(Chart);
  Chart->Series(0)->SetCustomVertAxis(Axis);
  for (Integer I = 0; I < Chart->SeriesCount(); ++I) Chart->Series(I)->Marks()->SetVisible(true);
  std::map<String, int> Matched;
  for (const Int64 Extreme : {Int64(INT32_MAX), Int64(INT32_MIN)}) {
    SCOPED_TRACE(Extreme);
    setEveryPixelProperty(Chart, Extreme, &Matched);
    TBitmap Picture;
    Picture.SetSize(400, 250);
    Chart->Draw(Picture.Canvas(), TRect(0, 0, 400, 250));
  }
  for (const auto& Row : PixelProperties)
    for (const char* Name : Row.Props)
      EXPECT_GT(Matched[QStringLiteral("%1.%2").arg(Row.Class, Name)], 0) << Row.Class << "." << Name;
}

}  // namespace
