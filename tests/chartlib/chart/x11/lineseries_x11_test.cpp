// The line family as the X server shows it, on the GDI+ canvas: a grid of
// six 2D charts (a line with pointers, stairs, points, two stacked areas,
// an area standing on the origin 50, a smoothed line over its raw points),
// then the mouse moved onto a segment of the first line, which takes its
// hover pen; and two 3D charts, a ribbon line with its band and a stacked
// area.  Writes lines-2d.png, line-hover.png and lines-3d.png into the
// working folder for a person to look at.
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/areaseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/seriesmouse.h"

#include "tests/chartlib/chart/x11/chartformx11fixture.h"

#include <cmath>
#include <vector>

namespace {

class LineSeriesX11Test : public ChartFormX11Test {
protected:
  void SetUp() override {
    ChartFormX11Test::SetUp();
    Form->SetBounds(20, 20, 1200, 680);
  }
  // The chart of grid cell I (three across, two down), or of half I of
  // the window (Half).
  TChart* cell(Integer I, const char* Title, bool Half = false) {
    auto* Chart = new TChart(Form);
    Chart->SetParent(Form);
    if (Half)
      Chart->SetBounds(I * 600, 0, 600, 640);
    else
      Chart->SetBounds(I % 3 * 400, I / 3 * 320, 400, 320);
    Chart->SetInternalCanvas(new TGDIPlusCanvas());
    Chart->SetView3D(false);
    Chart->Legend()->SetVisible(false);
    Chart->Title()->SetCaption(QString::fromLatin1(Title));
    return Chart;
  }
  template <class T>
  T* series(TChart* Chart, const std::vector<double>& Y) {
    auto* S = new T(Form);
    S->SetParentChart(Chart);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(double(I), Y[I]);
    return S;
  }
};

TEST_F(LineSeriesX11Test, TwoDimensionalStylesAndHover) {
  const std::vector<double> Values{20, 45, 30, 70, 55, 85, 60};
  TChart* Pointed = cell(0, "Line with pointers");
  auto* Line = series<TLineSeries>(Pointed, Values);
  Line->SetColor(TColor(0xA05010));
  Line->Pointer()->Show();
  Line->Pointer()->SetStyle(psCircle);
  Line->Selected()->Hover()->Show();
  Line->Selected()->Hover()->Pen()->SetColor(clRed);
  Line->Selected()->Hover()->Pen()->SetWidth(5);

  series<TLineSeries>(cell(1, "Stairs"), Values)->SetStairs(true);
  series<TPointSeries>(cell(2, "Points"), Values);

  TChart* Stacked = cell(3, "Stacked areas");
  for (const std::vector<double>& Y : {std::vector<double>{10, 20, 15, 30, 25}, std::vector<double>{5, 5, 10, 5, 10}})
    series<TAreaSeries>(Stacked, Y)->SetMultiArea(maStacked);

  auto* Origin = series<TAreaSeries>(cell(4, "Area on 50"), Values);
  Origin->SetUseYOrigin(true);
  Origin->SetYOrigin(50);

  TChart* Smooth = cell(5, "Smoothed");
  auto* Raw = series<TPointSeries>(Smooth, Values);
  Raw->Pointer()->SetStyle(psRectangle);
  auto* Curve = series<TLineSeries>(Smooth, Values);
  Curve->SetSmoothed(true);
  ASSERT_TRUE(show());

  const QImage Lines = shot(QStringLiteral("lines-2d.png"));
  ASSERT_FALSE(Lines.isNull());
  // the area on 50 is filled between the origin and each value: up from 20
  // at the first point, nothing above 70 at the fourth
  TChart* OriginChart = static_cast<TChart*>(Origin->ParentChart());
  const Integer OriginY = Origin->CalcYPosValue(50);
  const TPoint Under = inShot(OriginChart, {Origin->CalcXPos(0) + 2, (OriginY + Origin->CalcYPos(0)) / 2});
  EXPECT_LT(QColor(Lines.pixel(Under.X, Under.Y)).lightness(), 230) << "filled from 20 up to the origin";
  const TPoint Outside = inShot(OriginChart, {Origin->CalcXPos(3) + 2, Origin->CalcYPos(3) - 15});
  EXPECT_GT(QColor(Lines.pixel(Outside.X, Outside.Y)).lightness(), 200) << "nothing above 70";

  // the mouse on the middle of segment 2-3 of the first line
  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
  const TPoint Middle{(Line->CalcXPos(2) + Line->CalcXPos(3)) / 2, (Line->CalcYPos(2) + Line->CalcYPos(3)) / 2};
  const TPoint Screen = Pointed->ClientToScreen(Middle);
  Input.MoveTo(Screen.X - 5, Screen.Y - 5);
  Input.MoveTo(Screen.X, Screen.Y);
  EXPECT_TRUE(x11test::waitUntil([&] { return Line->HoverSegmentIndex() == 2; }));
  Pointed->Repaint();
  const QImage Hovered = shot(QStringLiteral("line-hover.png"));
  const TPoint At = inShot(Pointed, Middle);
  const QColor Pen(Hovered.pixel(At.X, At.Y + 1));
  EXPECT_GT(Pen.red(), 200);
  EXPECT_LT(Pen.green(), 80) << "the hover pen, red and 5 pixels wide";
}

TEST_F(LineSeriesX11Test, ThreeDimensionalRibbonAndStackedArea) {
  TChart* Ribbon = cell(0, "Ribbon line", true);
  Ribbon->SetView3D(true);
  auto* Line = series<TLineSeries>(Ribbon, {20, 45, 30, 70, 55, 85, 60});
  Line->SetColor(TColor(0xA05010));
  Line->SetLineHeight(10);
  TChart* Stacked = cell(1, "Stacked areas", true);
  Stacked->SetView3D(true);
  std::vector<TAreaSeries*> Areas;
  for (const std::vector<double>& Y : {std::vector<double>{10, 20, 15, 30, 25}, std::vector<double>{5, 5, 10, 5, 10}}) {
    Areas.push_back(series<TAreaSeries>(Stacked, Y));
    Areas.back()->SetMultiArea(maStacked);
  }
  Areas[0]->SetColor(TColor(0x3070E0));
  Areas[1]->SetColor(TColor(0x40A040));
  ASSERT_TRUE(show());
  const QImage Shot = shot(QStringLiteral("lines-3d.png"));
  ASSERT_FALSE(Shot.isNull());
  TCanvas3D* Canvas = Ribbon->Canvas();
  // the ribbon's top in depth, half-way from point 5 to point 6 (falling)
  const TPoint Top = inShot(Ribbon, Canvas->Calculate3DPosition((Line->CalcXPos(5) + Line->CalcXPos(6)) / 2,
                                                                 (Line->CalcYPos(5) + Line->CalcYPos(6)) / 2,
                                                                 Line->MiddleZ));
  EXPECT_EQ(QColor(Shot.pixel(Top.X, Top.Y)), QColor(0x10, 0x50, 0xA0)) << "the ribbon in the series colour";
  // the upper area stands on the lower one: its front face between them
  TAreaSeries* Upper = Areas[1];
  const Integer X = (Upper->CalcXPos(1) + Upper->CalcXPos(2)) / 2;
  const Integer Y = (Upper->CalcYPos(1) + Upper->GetOriginPos(1)) / 2;
  const TPoint Face = inShot(Stacked, Stacked->Canvas()->Calculate3DPosition(X, Y, Upper->StartZ));
  EXPECT_EQ(QColor(Shot.pixel(Face.X, Face.Y)).green(), 0xA0) << "the upper area's face";
}

}  // namespace
