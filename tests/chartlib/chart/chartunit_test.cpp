#include "chartlib/chart/chartunit.h"

#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/testing/chartparts.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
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
    {"TTeeFont", {"Height", "InterCharSize"}},
    {"TSeriesPointer", {"HorizSize", "VertSize"}},
    {"TCustomTeeGradient", {"Balance", "RadialX", "RadialY"}},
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

// Round trips: every stored property of every part is set away from its
// value, the chart written and read into a fresh one, and each read back.

// A simple value as text, for comparing and printing.
String valueOf(TObject* Part, const TPropInfo* P) {
  switch (P->Kind()) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration: return QString::number(GetOrdProp(Part, P));
    case tkFloat: return QString::number(GetFloatProp(Part, P), 'g', 17);
    case tkString: return GetStrProp(Part, P);
    default: return {};
  }
}

// Sets P away from its value (the next enumerator, one more, a letter
// more); false when the property is no simple value or keeps it.
bool setAway(TObject* Part, const TPropInfo* P) {
  const String Before = valueOf(Part, P);
  try {
    switch (P->Kind()) {
      case tkEnumeration:
        SetOrdProp(Part, P, (GetOrdProp(Part, P) + 1) % Int64(P->PropType->EnumNames.size()));
        break;
      case tkInteger:
      case tkInt64: SetOrdProp(Part, P, GetOrdProp(Part, P) + 1); break;
      case tkFloat: SetFloatProp(Part, P, GetFloatProp(Part, P) + 1); break;
      case tkString: SetStrProp(Part, P, GetStrProp(Part, P) + QLatin1Char('x')); break;
      default: return false;
    }
  } catch (const Exception&) {
    return false;
  }
  return valueOf(Part, P) != Before;
}

// Properties a chart does not store by design, "Class.Property" (of the
// class that publishes it or an ancestor), with the reason.  Every other
// property set away from its value is stored and read back equal.
const struct {
  const char* Property;
  const char* Reason;
} NotStored[] = {
    {"TComponent.Name", "names the part; set away, it renames the stream's own entries"},
    {"TChartAxis.LabelsFont", "a view of the labels format's font, which stores it"},
    {"TChartAxis.Minimum", "stored while the axis' range is set by hand; an automatic one is reckoned anew"},
    {"TChartAxis.Maximum", "stored while the axis' range is set by hand; an automatic one is reckoned anew"},
};

bool notStoredByDesign(TObject* Part, const TPropInfo* P) {
  for (const auto& Row : NotStored) {
    const String Entry = QString::fromLatin1(Row.Property);
    if (SameText(Entry.section(QLatin1Char('.'), 1), P->Name) &&
        inherits(Part, Entry.section(QLatin1Char('.'), 0, 0).toLatin1().constData()))
      return true;
  }
  return false;
}

// The properties a test changed, by the path of their part.
using TChangedProps = std::vector<std::pair<String, const TPropInfo*>>;

// Chart written and read into a fresh one: each property of Changed reads
// back as it stands in Chart once all are set (one may move another),
// unless it is not stored by design.
void expectReadBackAsWritten(TChart* Chart, const TChangedProps& Changed) {
  std::map<String, String> Written;
  std::set<String> ByDesign;
  ForEachChartPart(Chart, [&](TObject* Part, const String& Path) {
    for (const TPropInfo* P : GetPropList(Part)) {
      const String Key = Path + QLatin1Char('.') + P->Name;
      Written[Key] = valueOf(Part, P);
      if (!IsStoredProp(Part, P) && notStoredByDesign(Part, P)) ByDesign.insert(Key);
    }
  });
  TMemoryStream Stream;
  Stream.WriteComponent(Chart);
  Stream.SetPosition(0);
  // owned apart: the stream names it as the chart written
  TOwned<TChart> ReadOwner(new TChart(nullptr));
  TChart* Read = ReadOwner.get();
  Stream.ReadComponent(Read);
  std::map<String, String> ReadBack;
  ForEachChartPart(Read, [&](TObject* Part, const String& Path) {
    for (const TPropInfo* P : GetPropList(Part)) ReadBack[Path + QLatin1Char('.') + P->Name] = valueOf(Part, P);
  });
  for (const auto& [Path, P] : Changed) {
    const String Key = Path + QLatin1Char('.') + P->Name;
    if (!ByDesign.count(Key)) {
      EXPECT_EQ(ReadBack[Key], Written[Key]) << Key.toStdString();
    }
  }
}

TEST_F(ChartUnitTest, EveryStoredPropertyReadsBackAsWritten) {
  TChart* Chart = ChartOfEverySeries(Form);
  Chart->Series(0)->SetCustomVertAxis(new TChartAxis(Chart));
  TChangedProps Changed;
  ForEachChartPart(Chart, [&](TObject* Part, const String& Path) {
    for (const TPropInfo* P : GetPropList(Part))
      if (P->IsWritable() && !SameText(P->Name, QStringLiteral("Name")) && setAway(Part, P))
        Changed.emplace_back(Path, P);
  });
  ASSERT_GT(Changed.size(), 1000u);
  expectReadBackAsWritten(Chart, Changed);
}

// A stored chart may hold any value in any published number, of either
// sign.  Each row sets every integer and float of every part of a chart
// with a series of each registered class as a loader would (a value a
// setter refuses stays as it was).
const struct {
  const char* Name;
  Int64 Whole;
  double Float;
} Extremes[] = {
    {"the most negative", INT32_MIN, -1e300},
    {"minus one", -1, -1},
    {"the most positive", INT32_MAX, 1e300},
};

// Every published integer and float of Chart's parts set to Whole or Float;
// the ones that took it.
TChangedProps setEveryNumber(TChart* Chart, Int64 Whole, double Float) {
  TChangedProps Numbers;
  ForEachChartPart(Chart, [&](TObject* Part, const String& Path) {
    for (const TPropInfo* P : GetPropList(Part)) {
      const bool IsWhole = P->Kind() == tkInteger || P->Kind() == tkInt64;
      if (P->IsWritable() && (IsWhole || P->Kind() == tkFloat)) Numbers.emplace_back(Path, P);
    }
  });
  // the parts are gathered first: a number may make or drop parts
  std::map<String, TObject*> Parts;
  ForEachChartPart(Chart, [&](TObject* Part, const String& Path) { Parts[Path] = Part; });
  TChangedProps Taken;
  for (const auto& [Path, P] : Numbers) {
    TObject* Part = Parts[Path];
    try {
      if (P->Kind() == tkFloat)
        SetFloatProp(Part, P, Float);
      else
        SetOrdProp(Part, P, Whole);
      Taken.emplace_back(Path, P);
    } catch (const Exception&) {
    }
  }
  return Taken;
}

// Drawn flat and in 3D on either canvas, in bounded time and memory and
// without overflow (the sanitized tree checks the arithmetic), and what is
// written reads back.
TEST_F(ChartUnitTest, EveryPublishedNumberAtEitherExtremeDrawsAndReadsBack) {
  for (const auto& E : Extremes) {
    SCOPED_TRACE(E.Name);
    TOwned<TComponent> Owner(new TComponent(nullptr));
    TChart* Chart = ChartOfEverySeries(Owner.get());
    Chart->Series(0)->SetCustomVertAxis(new TChartAxis(Chart));
    for (Integer I = 0; I < Chart->SeriesCount(); ++I) Chart->Series(I)->Marks()->SetVisible(true);
    const TChangedProps Taken = setEveryNumber(Chart, E.Whole, E.Float);
    ASSERT_GT(Taken.size(), 1000u);
    // the stored size is input too: the picture keeps its own
    Chart->SetBounds(0, 0, 400, 250);
    for (const bool GdiPlus : {false, true})
      for (const bool View3D : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(GdiPlus ? "GDI+" : "GDI", View3D ? "3D" : "flat").toStdString());
        Chart->SetInternalCanvas(GdiPlus ? static_cast<TCanvas3D*>(new TGDIPlusCanvas) : new TTeeCanvas3D);
        Chart->SetView3D(View3D);
        TBitmap Picture;
        Picture.SetSize(400, 250);
        Chart->Draw(Picture.Canvas(), TRect(0, 0, 400, 250));
      }
    expectReadBackAsWritten(Chart, Taken);
  }
}

}  // namespace
