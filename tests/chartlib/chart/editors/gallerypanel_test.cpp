/*
 * Checks the gallery panel, which fills a grid with small sample charts and lets the user pick a
 * series type. A test builds a panel, has it create its samples from a page name or a list of
 * classes, and then reads positions, fonts, focus or colours from the individual charts. Handlers
 * and options that affect creation are set before the samples are made. Two helper classes provide
 * a series that refuses its source and a theme that records the charts it touches. Registered
 * types and recorded charts are shared by the whole process, so the tests that use them restore or
 * clear them.
 */
#include "chartlib/chart/editors/gallerypanel.h"

#include "chartlib/chart/areaseries.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <QImage>

using namespace gdi;

namespace {

// A line series that takes no series as its source.
class TPickySeries : public TLineSeries {
  RTL_CLASS(TPickySeries, TLineSeries)
public:
  using TLineSeries::TLineSeries;
  // Refusing whatever source is offered makes the gallery treat this type as unavailable once it
  // checks types against a selected series.
  bool IsValidSourceOf(TChartSeries*) override { return false; }
};

// Paints each chart it is applied to yellow, with a one-colour red palette.
class TYellowTheme : public TChartTheme {
  // The list of charts is static because the gallery creates the theme object itself from the
  // class, leaving the test no instance to ask.
  RTL_CLASS_META(TYellowTheme, TChartTheme, TChartThemeClassOf<TYellowTheme>)
public:
  using TChartTheme::TChartTheme;
  void Apply() override {
    Applied.push_back(Chart);
    Chart->SetColor(clYellow);
    // With a single colour in the palette the first series must come out red, which shows whether
    // the sample took its colours from the theme.
    TColorPalettes::ApplyPalette(Chart, TColorArray{clRed});
  }
  static inline std::vector<TCustomChart*> Applied;
};

const String PickyDescription = QStringLiteral("Picky");
const String PickyPage = QStringLiteral("Picky");

class GalleryTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, FunctionsUnit, ChartUnit, ChartEditorsUnit});
  }
  // A gallery at Bounds without border or bevels.
  TChartGalleryPanel* gallery(TRect Bounds) {
    // Without border and bevels the whole of the given bounds is left for the samples, which keeps
    // the expected cell sizes easy to work out.
    auto* G = make<TChartGalleryPanel>(Bounds);
    G->SetBorderStyle(bsNone);
    G->SetBevelInner(bvNone);
    G->SetBevelOuter(bvNone);
    return G;
  }
  void showForm() {
    Form->Show();
    test::Activate(Form);
  }
  static TPoint centre(TControl* C) { return {C->Width() / 2, C->Height() / 2}; }
};

}  // namespace

TEST_F(GalleryTest, TheNineStandardTypesLayOutInTheGrid) {
  // A zero asks the panel to work out that number. Nine samples in four columns need three rows,
  // while two rows in a height of 200 give cells of 99, of which six take 594 of the 600 pixels.
  struct Case {
    const char* Name;
    TRect Bounds;
    bool Bevels;
    Integer NumCols, NumRows;
    Integer Cols, Rows, ColWidth, RowHeight;
  } Cases[] = {
      {"four columns", Bounds(0, 0, 400, 400), false, 4, 0, 4, 3, 99, 99},
      // The default bevels count one pixel each.
      {"bevels", Bounds(0, 0, 400, 400), true, 4, 0, 4, 3, 99, 99},
      // Three rows of 99 do not fit in 200: the scroll bar's width goes first.
      {"scrolled", Bounds(0, 0, 400, 200), false, 4, 0, 4, 3, 95, 95},
      {"columns from rows", Bounds(0, 0, 600, 200), false, 0, 2, 6, 2, 99, 99},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The bevels case bypasses the helper, as the helper would remove the very bevels it is meant
    // to measure.
    TChartGalleryPanel* G = C.Bevels ? make<TChartGalleryPanel>(C.Bounds) : gallery(C.Bounds);
    G->SetNumCols(C.NumCols);
    G->SetNumRows(C.NumRows);
    G->CreateGalleryPage(QStringLiteral("Standard"));
    ASSERT_EQ(G->Charts().Count(), 9);
    EXPECT_EQ(G->GalleryColumnCount(), C.Cols);
    EXPECT_EQ(G->NumRows(), C.Rows);
    EXPECT_EQ(G->ColWidth(), C.ColWidth);
    EXPECT_EQ(G->RowHeight(), C.RowHeight);
    // The last sample tests both directions. With four columns index 8 is at column 0, row 2; with
    // six it is at column 2, row 1, so its left edge is 2 * 99 = 198 and its top 99.
    TGalleryChart* Ninth = G->GetChart(8);
    Integer Col = -1, Row = -1;
    G->ChartPosition(Ninth, Col, Row);
    EXPECT_EQ(Col, 8 % C.Cols);
    EXPECT_EQ(Row, 8 / C.Cols);
    // A sample is one pixel smaller than its cell in each direction, which leaves a thin gap
    // between neighbours.
    EXPECT_EQ(Ninth->BoundsRect(), Bounds(Col * C.ColWidth, Row * C.RowHeight, C.ColWidth - 1, C.RowHeight - 1));
    ASSERT_EQ(Ninth->Title()->Lines()->Count(), 2) << "a two-line type description";
    EXPECT_EQ(Ninth->Title()->Lines()->Strings(1), QStringLiteral("Area"));
    // Three rows of 99 make 297 and fit into 400 without a bar. Three rows of 95 make 285, more
    // than the 200 available, so the bar must show.
    EXPECT_EQ(G->VertScrollBar()->IsScrollBarVisible(), C.Rows * C.RowHeight > C.Bounds.Height());
    G->Free();
  }
}

// Each sample's title takes the largest font size, up to a tenth of the
// sample's width, whose widest line fits half of it.
TEST_F(GalleryTest, TitlesTakeTheLargestFontThatFitsHalfTheSample) {
  for (const TRect& Bounds : {Bounds(0, 0, 400, 400), Bounds(0, 0, 900, 300), Bounds(0, 0, 160, 400)}) {
    TChartGalleryPanel* G = gallery(Bounds);
    G->CreateGalleryPage(QStringLiteral("Standard"));
    ASSERT_GT(G->Charts().Count(), 1);
    for (Integer I = 1; I < G->Charts().Count(); ++I) {  // the first is focused, its font bold
      TGalleryChart* Chart = G->GetChart(I);
      SCOPED_TRACE(Chart->Title()->Lines()->Text().toStdString() + " at " + std::to_string(Chart->Width()));
      TTeeFont* Font = Chart->Title()->Font();
      // The cap is 0.108 of the width: a sample 98 pixels wide may use size 11 at most, and its
      // widest line may take 49 pixels.
      const Integer Got = Font->Size(), Full = Integer(std::lround(Chart->Width() * 0.108));
      const Integer Limit = Integer(std::lround(Chart->Width() * 0.5));
      // Measures by changing the sample's real font and then assigning it to the canvas, since the
      // text is measured with the canvas font. The size is put back once both measurements are
      // done.
      auto widthAt = [&](Integer Size) {
        Font->SetSize(Size);
        Chart->Canvas()->AssignFont(Font);
        Integer Lines = 0;
        return Chart->MultiLineTextWidth(Chart->Title()->Caption(), Lines, ttfNormal);
      };
      ASSERT_LE(Got, Full);
      // Size 1 is the smallest, so there a title may still be too wide.
      if (Got > 1) {
        EXPECT_LE(widthAt(Got), Limit);
      }
      // Below the cap, the next size up must overflow. At the cap there is nothing more to prove.
      if (Got < Full) {
        EXPECT_GT(widthAt(Got + 1), Limit) << "a larger size fits";
      }
      Font->SetSize(Got);
    }
    G->Free();
  }
}

TEST_F(GalleryTest, ArrowKeysMoveTheFocusAndEnterChooses) {
  showForm();
  TChartGalleryPanel* G = gallery(Bounds(0, 0, 400, 300));
  std::vector<TObject*> Changes, Chosen;
  // Set before the page is created, because creating it focuses the first sample and already
  // reports one change.
  G->OnChangeChart = TNotifyEvent([&](TObject* Sender) { Changes.push_back(Sender); });
  G->OnSelectedChart = TNotifyEvent([&](TObject* Sender) { Chosen.push_back(Sender); });
  G->CreateGalleryPage(QStringLiteral("Standard"));
  ASSERT_EQ(G->SelectedChart(), G->GetChart(0)) << "the first sample by default";
  EXPECT_EQ(Changes.size(), 1u);
  EXPECT_TRUE(G->GetChart(0)->Focused());
  EXPECT_TRUE(G->GetChart(0)->Title()->Font()->Style().Contains(fsBold));

  // Nine samples in four columns leave the last row with index 8 alone. Right from 3 and left from
  // 4 do not wrap to another row, down from 7 finds an empty cell, and in these cases the
  // selection stays put.
  struct Step {
    Word Key;
    Integer Selected;  // index of the focused sample afterwards
  } Steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 3},
               {VK_RIGHT, 3},  // no fifth column: nothing selected
               {VK_DOWN, 7},   {VK_DOWN, 7},  // no sample at (3, 2)
               {VK_LEFT, 6},   {VK_LEFT, 5},  {VK_LEFT, 4}, {VK_LEFT, 4},
               {VK_DOWN, 8},   {VK_UP, 4},    {VK_UP, 0},   {VK_UP, 0}};
  for (const Step& S : Steps) {
    test::Key(S.Key);
    EXPECT_EQ(G->SelectedChart(), G->GetChart(S.Selected)) << "key " << S.Key;
  }
  EXPECT_FALSE(G->GetChart(4)->Title()->Font()->Style().Contains(fsBold)) << "left behind";
  EXPECT_TRUE(Chosen.empty());
  // Enter reports the choice with the panel as the sender; the arrow keys before it must not have
  // chosen anything.
  test::Key(VK_RETURN);
  EXPECT_EQ(Chosen, std::vector<TObject*>{G});

  // Alt+Down asks for the sub-gallery only where sub-galleries are shown.
  Integer SubShows = 0;
  G->OnShowSubGallery = TNotifyEvent([&](TObject*) { ++SubShows; });
  test::Key(VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(SubShows, 0);
  G->SetDisplaySub(true);
  test::Key(VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(SubShows, 1);
  // Alt+Down is taken as a request for the sub-gallery and must not also move the focus down to
  // index 4.
  EXPECT_EQ(G->SelectedChart(), G->GetChart(0));
  G->SetDisplaySub(false);

  // A click focuses, a double click chooses.
  test::Click(G->GetChart(3), centre(G->GetChart(3)));
  EXPECT_EQ(G->SelectedChart(), G->GetChart(3));
  EXPECT_EQ(G->SelectedSeriesClass(), TAreaSeries::StaticClass());
  test::DblClick(G->GetChart(2), centre(G->GetChart(2)));
  EXPECT_EQ(G->SelectedChart(), G->GetChart(2));
  // One choice came from Enter and one from the double click. The single click before it moved the
  // selection without choosing.
  EXPECT_EQ(Chosen.size(), 2u);
}

TEST_F(GalleryTest, TheWheelScrollsAFifthOfItsTurn) {
  showForm();
  TChartGalleryPanel* G = gallery(Bounds(0, 0, 400, 200));
  G->CreateGalleryPage(QStringLiteral("Standard"));
  ASSERT_TRUE(G->VertScrollBar()->IsScrollBarVisible());
  // A turn of -120 divided by 5 scrolls down 24 pixels, and the first sample moves up by the same
  // amount.
  test::Wheel(G->GetChart(0), centre(G->GetChart(0)), -120);
  EXPECT_EQ(G->VertScrollBar()->Position(), 24);
  EXPECT_EQ(G->GetChart(0)->Top(), -24);
  // A turn of 240 would scroll up 48 from position 24, so the position has to stop at 0.
  test::Wheel(G->GetChart(4), centre(G->GetChart(4)), 240);
  EXPECT_EQ(G->VertScrollBar()->Position(), 0);
}

TEST_F(GalleryTest, ATypeThatCannotTakeTheSourceIsGreyAndIgnoresClicks) {
  TeeAddSeriesType(TPickySeries::StaticClass(), nullptr, PickyDescription, PickyPage, 1, 0);
  // Unregisters on leaving the test, even when an assertion returns early, so the type does not
  // linger in the registry shared with other tests.
  const TScopeExit Unregister([] { TeeUnregisterSeriesTypes(true, TPickySeries::StaticClass()); });
  showForm();
  auto* Source = new TBarSeries(Form);
  TChartGalleryPanel* G = gallery(Bounds(0, 0, 400, 300));
  // The check and the series to check against are set before the list is made, since the samples
  // are expected to be marked as soon as they exist.
  G->CheckSeries = true;
  G->SelectedSeries = Source;
  G->CreateChartList({TPickySeries::StaticClass(), TLineSeries::StaticClass()});
  TGalleryChart* Picky = G->GetChart(0);
  TGalleryChart* Line = G->GetChart(1);
  EXPECT_TRUE(Picky->DisabledSeries);
  EXPECT_FALSE(Line->DisabledSeries);
  EXPECT_EQ(Picky->Cursor(), crNoDrop);
  EXPECT_EQ(Line->Cursor(), crHandPoint);
  EXPECT_EQ(G->SelectedChart(), Line) << "skipped for the default focus";

  test::Click(Picky, centre(Picky));
  EXPECT_EQ(G->SelectedChart(), Line);

  // Both samples are painted again so that the window images read below show their present state.
  Picky->Repaint();
  Line->Repaint();
  // Looks for one pixel whose red, green and blue differ. A disabled sample must have none, a
  // usable one at least one.
  auto coloured = [](const QImage& Image) {
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const QRgb P = Image.pixel(X, Y);
        if (qRed(P) != qGreen(P) || qGreen(P) != qBlue(P)) return true;
      }
    return false;
  };
  EXPECT_FALSE(coloured(test::WindowImage(Picky)));
  EXPECT_TRUE(coloured(test::WindowImage(Line)));
}

TEST_F(GalleryTest, TheSmoothOptionIsWrittenOnlyWhenChanged) {
  struct Case {
    // Smooth begins as false whatever is stored, so the first case shows a stored true being
    // replaced by false.
    bool Stored, Set, After;
  } Cases[] = {{true, false, false}, {false, true, true}, {false, false, false}};
  for (const Case& C : Cases) {
    TeeSaveBoolOption(QStringLiteral("SmoothGallery"), C.Stored);
    auto* G = new TChartGalleryPanel(Form);
    EXPECT_FALSE(G->Smooth()) << "starts off whatever is stored";
    G->SetSmooth(C.Set);
    G->Free();
    // The default passed to the read is the opposite of the expected value, so a missing option
    // cannot pass for a stored one.
    EXPECT_EQ(TeeReadBoolOption(QStringLiteral("SmoothGallery"), !C.After), C.After);
  }
}

TEST_F(GalleryTest, AThemeReachesEverySampleAndItsSeriesTakeItsColours) {
  TChartGalleryPanel* G = gallery(Bounds(0, 0, 400, 400));
  // Function samples are needed as well: the last part of the test looks for one that calculates
  // the high of its source.
  G->FunctionsVisible = true;
  G->CreateGalleryPage(String());
  ASSERT_GT(G->Charts().Count(), 1);
  // The static list may still hold charts from an earlier use, and the checks below count its
  // entries.
  TYellowTheme::Applied.clear();
  G->UseTheme(nullptr);
  G->UseTheme(TLineSeries::StaticClass());
  EXPECT_TRUE(TYellowTheme::Applied.empty()) << "nil and a class that is no theme change nothing";

  G->UseTheme(TYellowTheme::StaticClass());
  // One application per sample is expected. This is asserted because the loop uses the same index
  // for both lists.
  ASSERT_EQ(TYellowTheme::Applied.size(), size_t(G->Charts().Count()));
  bool SawHigh = false;
  for (Integer I = 0; I < G->Charts().Count(); ++I) {
    TGalleryChart* Chart = G->GetChart(I);
    SCOPED_TRACE(Chart->Title()->Lines()->Text().toStdString());
    EXPECT_EQ(TYellowTheme::Applied[size_t(I)], Chart) << "in list order";
    EXPECT_EQ(Chart->Color(), clYellow);
    EXPECT_EQ(Chart->Series(0)->SeriesColor(), clRed) << "prepared again under the theme's palette";
    TChartSeries* Last = Chart->Series(Chart->SeriesCount() - 1);
    // Only samples ending in a high function go further. The series before the last is its source,
    // so the two maxima must agree if the function was calculated again after the theme.
    if (!Is<THighTeeFunction>(Last->FunctionType())) continue;
    SawHigh = true;
    TChartSeries* Source = Chart->Series(Chart->SeriesCount() - 2);
    EXPECT_EQ(Last->YValues()->MaxValue(), Source->YValues()->MaxValue()) << "still calculated from its source";
  }
  // Without this the test would pass even if no function sample had been created.
  EXPECT_TRUE(SawHigh);
}
