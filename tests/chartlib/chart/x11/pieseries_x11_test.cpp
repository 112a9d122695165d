// Pies and fast lines as the X server shows them, on the GDI+ canvas: a 2D
// pie with an exploded slice, an "Other" slice with its own legend of the
// grouped points, and radial marks with legs;
// a donut in a circular frame; a 3D pie; three concentric pies; a fast line of 1,000,000 points
// in min-max columns beside a 2,000-point one.  A real click on a slice
// explodes it.  Writes pies.png, pie-3d.png and fastline.png into the
// working folder for a person to look at.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/circularframe.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/pieseries.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/seriesmarks.h"

#include "tests/chartlib/chart/x11/chartformx11fixture.h"

#include <QPainter>

#include <cmath>

namespace {

class PieSeriesX11Test : public ChartFormX11Test {
protected:
  void SetUp() override {
    ChartFormX11Test::SetUp();
    Form->SetBounds(20, 20, 1240, 660);
  }
  TChart* chartAt(Integer Left, Integer Top, Integer W, Integer H, bool ThreeD = false) {
    auto* Chart = new TChart(Form);
    Chart->SetParent(Form);
    Chart->SetBounds(Left, Top, W, H);
    Chart->SetInternalCanvas(new TGDIPlusCanvas());
    Chart->SetView3D(ThreeD);
    Chart->Legend()->SetVisible(false);
    return Chart;
  }
  TPieSeries* pie(TChart* Chart, const std::vector<double>& Values) {
    auto* S = new TPieSeries(Form);
    S->SetParentChart(Chart);
    static const char* const Names[] = {"Books", "Articles", "Theses", "Reports", "Maps", "Letters", "Films"};
    for (size_t I = 0; I < Values.size(); ++I) S->Add(Values[I], QString::fromLatin1(Names[I % 7]));
    return S;
  }
};

// The clicked slice moves out: the handler is the program's.
TPieSeries* Clicked = nullptr;
Integer ClickedIndex = -1;
void explodeClicked(TChartSeries*, Integer ValueIndex, TMouseButton, TShiftState, Integer, Integer) {
  ClickedIndex = ValueIndex;
  Clicked->ExplodedSlice()->Put(ValueIndex, 25);
}

TEST_F(PieSeriesX11Test, PiesDonutsAndRings) {
  TChart* Flat = chartAt(0, 0, 600, 320);
  TPieSeries* Main = pie(Flat, {40, 25, 15, 10, 3, 2, 5});
  Main->OtherSlice()->SetStyle(poBelowPercent);
  Main->OtherSlice()->SetValue(4);
  Main->ExplodedSlice()->Put(1, 20);
  Main->PieMarks()->SetLegSize(12);
  Flat->Legend()->SetVisible(true);
  TChartLegend* OtherLegend = Main->OtherSlice()->Legend();
  OtherLegend->SetVisible(true);
  OtherLegend->SetLeft(6);
  OtherLegend->SetTop(6);
  TChart* Donut = chartAt(600, 0, 300, 320);
  TPieSeries* Ring = pie(Donut, {30, 20, 50});
  Ring->SetDonutPercent(50);
  Ring->Marks()->SetVisible(false);
  Ring->Frame()->SetVisible(true);
  Ring->Frame()->SetWidth(8);
  TChart* Rings = chartAt(900, 0, 320, 320);
  for (Integer I = 0; I < 3; ++I) {
    TPieSeries* P = pie(Rings, {10.0 + I, 20.0, 30.0 - I});
    P->SetMultiPie(mpConcentric);
    P->Marks()->SetVisible(false);
  }
  TChart* Solid = chartAt(0, 320, 600, 320, /*ThreeD=*/true);
  pie(Solid, {35, 25, 20, 20})->Marks()->SetVisible(false);
  ASSERT_TRUE(show());

  const QImage Pies = shot(QStringLiteral("pies.png"));
  ASSERT_FALSE(Pies.isNull());
  EXPECT_EQ(Main->GetXLabel(Main->Count() - 1), "Other");
  ASSERT_EQ(Flat->Legend()->TotalLegendItems(), 6) << "Books, Articles, Theses, Reports, Films, Other";
  EXPECT_TRUE(Flat->Legend()->ItemTexts(5)[1].contains("Other") || Flat->Legend()->ItemTexts(5)[0].contains("Other"));
  ASSERT_EQ(OtherLegend->TotalLegendItems(), 2) << "Maps and Letters";
  // the donut's hole shows the chart's background
  const TPoint Hole = inShot(Donut, {Ring->CircleXCenter(), Ring->CircleYCenter()});
  EXPECT_GT(QColor(Pies.pixel(Hole.X, Hole.Y)).lightness(), 200);
  const TPoint InRing = inShot(Donut, {Ring->CircleXCenter() + Ring->XRadius() * 3 / 4, Ring->CircleYCenter() - 4});
  EXPECT_LT(QColor(Pies.pixel(InRing.X, InRing.Y)).lightness(), 230) << "the ring is filled";
  Pies.copy(0, 320, 600, 320).save(QDir::currentPath() + "/pie-3d.png");

  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
  Clicked = Ring;
  Ring->OnClick = TSeriesClick(&explodeClicked);
  const TPoint Screen =
      Donut->ClientToScreen({Ring->CircleXCenter() + Ring->XRadius() * 3 / 4, Ring->CircleYCenter() - 4});
  Input.Click(Screen.X, Screen.Y);
  EXPECT_TRUE(x11test::waitUntil([] { return ClickedIndex != -1; }));
  EXPECT_EQ(ClickedIndex, 0);
  EXPECT_EQ(Ring->ExplodedSlice()->Get(0), 25);
  shot(QStringLiteral("pies-clicked.png"));
}

TEST_F(PieSeriesX11Test, FastLinesWithoutGaps) {
  TChart* Big = chartAt(0, 0, 1240, 330);
  auto* Million = new TFastLineSeries(Form);
  Million->SetParentChart(Big);
  for (Integer I = 0; I < 1000000; ++I) Million->AddXY(I, std::sin(I * 0.00002) * 100 + (I % 41 * 7919 % 41));
  Million->SetDrawAllPoints(false);
  Million->SetDrawAllPointsStyle(daMinMax);
  TChart* Small = chartAt(0, 330, 1240, 330);
  auto* Few = new TFastLineSeries(Form);
  Few->SetParentChart(Small);
  for (Integer I = 0; I < 2000; ++I) Few->AddXY(I, std::cos(I * 0.01) * 50);
  ASSERT_TRUE(show());
  const QImage Lines = shot(QStringLiteral("fastline.png"));
  ASSERT_FALSE(Lines.isNull());
  // every pixel column of the chart rectangle holds some of the line
  const TRect R = Big->ChartRect;
  Integer Empty = 0;
  for (Integer X = R.Left + 3; X < R.Right - 3; ++X) {
    bool Drawn = false;
    for (Integer Y = R.Top; Y < R.Bottom && !Drawn; ++Y)
      Drawn = QColor(Lines.pixel(inShot(Big, {X, Y}).X, inShot(Big, {X, Y}).Y)).saturation() > 80;
    if (!Drawn) ++Empty;
  }
  EXPECT_EQ(Empty, 0) << "no gaps in the min-max columns";
}

}  // namespace
