// The chart control's stages of the draw cycle: titles and legend taking
// their room and drawn, the walls behind the series and the walls (and side
// axes) that face the viewer drawn again in front of them.
#include "chartlib/chart/chart.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axis.h"
#include "platform/rtl/rtlmath.h"

#include <array>

namespace {

// The canvas group of each title, in drawing order.
constexpr std::array<const char16_t*, 4> TitleGroups{u"Title", u"Subtitle", u"Foot", u"Subfoot"};

}  // namespace

// ---------------------------------------------------------------------------
// titles and legend

void TCustomChart::drawTitles(bool CustomPosition) {
  // Reads the fields rather than the getters, which would make each missing title, so an unused
  // title stays null and is skipped. The order must match TitleGroups, since one index picks both
  // the title and its group name.
  const std::array<TChartTitle*, 4> Titles{FTitle.get(), FSubTitle.get(), FFoot.get(), FSubFoot.get()};
  bool Opened = false;
  for (size_t I = 0; I < Titles.size(); ++I) {
    TChartTitle* T = Titles[I];
    if (!T || T->CustomPosition() != CustomPosition || !T->HasText()) continue;
    // The outer group opens only at the first title that really draws, so a pass without titles
    // leaves no empty group. Opened also keeps the closing EndGroup below paired with it.
    if (!Opened) Canvas()->BeginGroup(QStringLiteral("Titles"), nullptr);
    Opened = true;
    Canvas()->BeginGroup(String::fromUtf16(TitleGroups[I]), T->Transform.get());
    T->DrawTitle();
    Canvas()->EndGroup();
  }
  if (Opened) Canvas()->EndGroup();
}

// In the first pass the order of the calls settles who takes room first: whatever is laid out
// later gets what is left. The second pass lays nothing out and only draws a legend the first pass
// did not.
void TCustomChart::drawLegendStage(bool BeforeSeries) {
  if (!BeforeSeries) {
    if (FLegend->ShouldDraw() && !FLegend->DrawBehind()) FLegend->DrawLegend();
    return;
  }
  if (!FLegend->ShouldDraw()) {
    drawTitles(/*CustomPosition=*/false);
    return;
  }
  auto layOutLegend = [this] {
    FLegend->CalcRect();
    // A legend drawn behind is painted here, ahead of the series. The second pass tests the same
    // flag the other way round, so the legend is painted in one pass only.
    if (FLegend->DrawBehind()) FLegend->DrawLegend();
  };
  // A vertical legend is laid out before the titles, any other legend after them.
  if (FLegend->Vertical()) {
    layOutLegend();
    drawTitles(/*CustomPosition=*/false);
  } else {
    drawTitles(/*CustomPosition=*/false);
    layOutLegend();
  }
}

// Runs twice per draw. Legend and titles are drawn between FrontPlaneBegin and FrontPlaneEnd; the
// front walls come after the end call because they are placed by depth in the 3D view.
void TCustomChart::DrawTitlesAndLegend(bool BeforeSeries) {
  TCanvas3D* C = Canvas();
  C->FrontPlaneBegin();
  drawLegendStage(BeforeSeries);
  if (!BeforeSeries) drawTitles(/*CustomPosition=*/true);
  C->FrontPlaneEnd();
  if (!BeforeSeries) drawFrontWalls();
}

void TCustomChart::DrawLegendSymbolImage(const TRect& Rect, TGraphic* Picture) {
  // Without a picture, or with symbol images off, the symbol draws itself in the brush colour the
  // canvas holds at this moment, so the caller has to set the brush first.
  if (Picture && FLegend->Symbol()->UseImages()) {
    Canvas()->StretchDraw(Rect, Picture);
    return;
  }
  FLegend->Symbol()->Draw(Canvas()->Brush()->Color(), Rect);
}

// ---------------------------------------------------------------------------
// walls

void TCustomChart::prepareWall(TCustomChartWall* Wall) {
  TCanvas3D* C = Canvas();
  // Sets pen and brush for the wall that is drawn next. A transparent wall gets a clear brush,
  // which leaves its outline but no filling.
  C->AssignVisiblePenColor(Wall->Pen(), Wall->Pen()->Color());
  if (Wall->Transparent())
    C->Brush()->SetStyle(bsClear);
  else
    SetBrushCanvas(Wall->Color(), Wall->Brush(), Wall->Brush()->Color());
}

bool TCustomChart::sideWallInFront(bool Right) {
  TCanvas3D* C = Canvas();
  const Integer X = Right ? ChartRect.Right : ChartRect.Left;
  const Integer W = CalcWallSize(BottomAxis());
  const Integer Depth = Width3D() + FWalls->Back()->Size();
  // Three corners of the wall's plane, down the front edge and then back along the bottom, are
  // projected to the screen, where their winding tells which side is seen. Both walls use the same
  // corner order, so the answer flips for the right one: a back face gives true for the left wall
  // and false for the right.
  const std::array<TPoint, 3> P{C->Calculate3DPosition(X, ChartRect.Top, 0),
                                C->Calculate3DPosition(X, ChartRect.Bottom + W, 0),
                                C->Calculate3DPosition(X, ChartRect.Bottom + W, Depth)};
  // seen from outside: the left plane shows its back face, the right one not
  return TeeIsBackFacePoints(P) != Right;
}

// A canvas with full rotation gets all visible walls here. On any other canvas a side or back wall
// that would cover the series is left out, and drawFrontWalls takes it up after them using the
// same tests.
void TCustomChart::DrawWalls() {
  if (!HasAxisSeries()) return;
  TCanvas3D* C = Canvas();
  const bool Full = C->SupportsFullRotation();
  const bool Walls3D = View3D() && View3DWalls();
  C->BeginGroup(QStringLiteral("Walls"), nullptr);
  if (TChartRightWall* Right = FWalls->RightIfAny();
      Walls3D && Right && Right->Visible() && (Full || !sideWallInFront(/*Right=*/true)))
    drawSideWall(/*Right=*/true);
  // Asks for View3DWalls but not View3D, since drawBackWall also has a flat form for a 2D chart.
  if (View3DWalls() && FWalls->Back()->Visible() && (Full || !IsChartRectReversed(Width3D()))) drawBackWall();
  if (Walls3D && FWalls->Left()->Visible() && (Full || !sideWallInFront(/*Right=*/false))) drawSideWall(/*Right=*/false);
  if (Walls3D && FWalls->Bottom()->Visible()) drawBottomWall();
  // With the chart rectangle reversed at depth 0, the visible top and bottom axes are drawn
  // together with the walls, so before the series.
  if (Walls3D && !Full && IsChartRectReversed(0))
    for (TChartAxis* A : {TopAxis(), BottomAxis()})
      if (IsAxisVisible(A)) A->Draw(/*CalcPosAxis=*/true);
  C->EndGroup();
}

void TCustomChart::drawFrontWalls() {
  TCanvas3D* C = Canvas();
  if (C->SupportsFullRotation() || !View3D() || !HasAxisSeries()) return;
  // Flag is a field of the axis itself. It is raised for this one draw and lowered again, so the
  // axis' ordinary draw is not affected. An axis that is not visible is left untouched.
  auto redrawAxis = [this](TChartAxis* A, bool& Flag) {
    if (!IsAxisVisible(A)) return;
    Flag = true;
    A->Draw(/*CalcPosAxis=*/false);
    Flag = false;
  };
  if (sideWallInFront(/*Right=*/true)) {
    // CanDrawInFront decides about the wall alone; the axis on that side is drawn again even when
    // its wall is not.
    if (TChartRightWall* Right = FWalls->RightIfAny(); Right && Right->CanDrawInFront()) drawSideWall(/*Right=*/true);
    redrawAxis(RightAxis(), RightAxis()->IHideBackGrid);
  }
  if (sideWallInFront(/*Right=*/false)) {
    if (FWalls->Left()->CanDrawInFront()) drawSideWall(/*Right=*/false);
    redrawAxis(LeftAxis(), LeftAxis()->IHideBackGrid);
  }
  // The same test that kept the back wall out of DrawWalls. The wall comes last, over the two
  // axes.
  if (IsChartRectReversed(Width3D())) {
    redrawAxis(TopAxis(), TopAxis()->IHideSideGrid);
    redrawAxis(BottomAxis(), BottomAxis()->IHideSideGrid);
    if (FWalls->Back()->CanDrawInFront()) drawBackWall();
  }
}

// The right wall stands on the plane X = R.Right and reaches behind the back
// wall; the left one on X = R.Left, growing outwards.
void TCustomChart::drawSideWall(bool Right) {
  TCustomChartWall* Wall = Right ? static_cast<TCustomChartWall*>(FWalls->Right()) : FWalls->Left();
  TCanvas3D* C = Canvas();
  const bool Full = C->SupportsFullRotation();
  C->BeginGroup(Right ? QStringLiteral("Right") : QStringLiteral("Left"), nullptr);
  prepareWall(Wall);
  Integer Top, Bottom;
  Wall->CalcVertLimits(Top, Bottom);
  const Integer X = Right ? ChartRect.Right : ChartRect.Left;
  TTeeBlend* Blend = nullptr;
  // Blend is filled in only when this answers true, and EndTransparency below must run in just
  // that case.
  const bool Blending = Wall->BeginTransparency(X, Bottom, Blend);
  if (Wall->Size() <= 0) {
    // With full rotation a wall without thickness moves one pixel outwards, off the plane of the
    // chart rectangle's edge: a right wall at 400 is drawn at 401, a left one at 50 is drawn at
    // 49.
    const Integer Plane = Full ? (Right ? X + 1 : X - 1) : X;
    C->RectangleZ(Plane, Top, Bottom, 0, Right ? Width3D() + 1 : Width3D());
  } else if (Right) {
    // The right wall also covers the end of a visible back wall: depth 20 and back wall size 5
    // give a cube 25 deep. The left wall stops at the chart's depth, because drawBackWall widens
    // itself to the left instead.
    const Integer Back = FWalls->Back()->Visible() ? FWalls->Back()->Size() : 0;
    C->Cube(X, X + Wall->Size(), Top, Bottom, 0, Width3D() + Back, Wall->HasDarkSides(), 0);
  } else {
    C->Cube(X - Wall->Size(), X, Top, Bottom, 0, Width3D(), Wall->HasDarkSides(), 0);
  }
  if (Wall->HasPicture() && Wall->Picture()->Valid())
    C->StretchDraw(TRect(0, Top, Width3D(), Bottom), Wall->Picture()->Graphic(), X, cpX);
  if (Blending) Wall->EndTransparency(Blend);
  C->EndGroup();
}

void TCustomChart::drawBackWall() {
  TChartBackWall* Wall = FWalls->Back();
  TCanvas3D* C = Canvas();
  const bool Full = C->SupportsFullRotation();
  const bool Rounded = Wall->ShapeStyle() == fosRoundRectangle;
  C->BeginGroup(QStringLiteral("Back"), nullptr);
  prepareWall(Wall);
  Integer Top, Bottom;
  Wall->CalcVertLimits(Top, Bottom);
  TRect R(ChartRect.Left, Top, ChartRect.Right, Bottom);
  const bool Flat = !View3D();
  // In 2D the rectangle grows by one pixel to the right. It grows downwards only if the wall runs
  // to 100 percent, so a wall that ends short keeps its own limit.
  if (Flat) {
    ++R.Right;
    if (Wall->EndPosition() == 100) ++R.Bottom;
  } else if (Wall->Size() > 0) {
    R.Left -= CalcWallSize(LeftAxis());
  }
  // the back wall blends whether or not it is transparent
  TTeeBlend* Blend = nullptr;
  if (Wall->Transparency() != 0) {
    TRect Area;
    // The projected area is worked out only for a canvas without alpha support; otherwise an empty
    // rectangle is passed.
    if (!C->SupportsAlpha()) Area = C->CalcRect3D(R, Width3D());
    Blend = C->BeginBlending(Area, Wall->Transparency());
  }
  const std::array<TTeeShadow*, 2> Effects{Wall->Shadow(), Wall->HasEmboss() ? Wall->Emboss() : nullptr};
  for (TTeeShadow* S : Effects)
    if (S && S->ShouldDraw() && !Wall->Transparent()) S->Draw(C, R, Rounded ? Wall->RoundSize() : 0);
  // Shadow and emboss were drawn on the same canvas in between, so the wall's pen and brush are
  // set again.
  prepareWall(Wall);
  if (Flat) {
    if (Full)
      C->RectangleWithZ(R, 1);
    else if (Rounded)
      C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, Wall->RoundSize(), Wall->RoundSize());
    else
      C->Rectangle(R);
  } else if (Wall->Size() < 1) {
    const Integer Z = Full ? Width3D() + 1 : Width3D();
    if (Rounded)
      C->RoundRectWithZ(R, Wall->RoundSize(), Wall->RoundSize(), Z);
    else
      C->RectangleWithZ(R, Z);
  } else {
    // The thickness grows away from the chart whatever the sign of the depth: with size 5, a depth
    // of 20 ends at 25 and a depth of -20 at -25.
    const Integer Z1 = Width3D() < 0 ? Width3D() - Wall->Size() : Width3D() + Wall->Size();
    C->Cube(R.Left, R.Right, R.Top, R.Bottom, Width3D(), Z1, Wall->HasDarkSides(), Rounded ? Wall->RoundSize() : 0);
  }
  if (Wall->HasPicture() && Wall->Picture()->Valid()) {
    // The wall's own picture wins over the panel's back image. With a visible pen the back image
    // moves by one pixel, which leaves the left and top lines uncovered.
    C->StretchDraw(R, Wall->Picture()->Graphic(), Width3D(), cpZ);
  } else if (HasBackImage() && BackImageInside()) {
    if (Wall->Pen()->Visible()) OffsetRect(R, 1, 1);
    DrawBackImage(R, Width3D());
  }
  if (Wall->Transparency() != 0) C->EndBlending(Blend);
  C->EndGroup();
}

void TCustomChart::drawBottomWall() {
  TChartBottomWall* Wall = FWalls->Bottom();
  TCanvas3D* C = Canvas();
  C->BeginGroup(QStringLiteral("Bottom"), nullptr);
  prepareWall(Wall);
  const Integer Y = C->SupportsFullRotation() ? ChartRect.Bottom + 1 : ChartRect.Bottom;
  const Integer W = Width3D();
  // The start and end positions are percentages of the depth: with W = 40, 25 to 75 gives Z0 = 10
  // and Z1 = 40 - 10 = 30. The full ends 0 and 100 bypass the rounding.
  const Integer Z0 = Wall->StartPosition() == 0 ? 0 : Integer(Round(W * Wall->StartPosition() * 0.01));
  const Integer Z1 = Wall->EndPosition() == 100 ? W : W - Integer(Round(W * (100 - Wall->EndPosition()) * 0.01));
  Integer Left = ChartRect.Left;
  TChartLeftWall* LeftWall = FWalls->Left();
  // Here the bottom wall is lengthened by the left wall's thickness: with the chart at 50 and a
  // size of 5 it starts at 45.
  if (LeftWall->Visible() && LeftWall->AutoHide() && sideWallInFront(/*Right=*/false))
    Left -= CalcWallSize(LeftAxis());
  TTeeBlend* Blend = nullptr;
  // A transparent bottom wall does not blend, unlike the back wall.
  const bool Blending = !Wall->Transparent() && Wall->Transparency() != 0;
  if (Blending) {
    TRect Area;
    if (!C->SupportsAlpha()) {
      // The blended area is the bounding box of the wall's four projected corners.
      const std::array<TPoint, 4> P{C->Calculate3DPosition(Left, Y, Z0), C->Calculate3DPosition(ChartRect.Right, Y, Z0),
                                    C->Calculate3DPosition(ChartRect.Right, Y, Z1),
                                    C->Calculate3DPosition(Left, Y, Z1)};
      Area = TeePolygonBounds(P);
    }
    Blend = C->BeginBlending(Area, Wall->Transparency());
  }
  if (Wall->Size() < 1)
    C->RectangleY(Left, Y, ChartRect.Right, Z0, Z1);
  else
    C->Cube(Left, ChartRect.Right, Y, Y + Wall->Size(), Z0, Z1, Wall->HasDarkSides(), 0);
  if (Wall->HasPicture() && Wall->Picture()->Valid())
    C->StretchDraw(TRect(Left, Z0, ChartRect.Right, Z1), Wall->Picture()->Graphic(), Y, cpY);
  if (Blending) C->EndBlending(Blend);
  C->EndGroup();
}
