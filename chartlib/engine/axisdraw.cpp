// The axis on the chart: the room it takes, its drawing (back shape, title,
// line, ticks, grids, labels, sub-axes) and its hit test.
#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesdetail.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/gdi.h"

#include <cmath>

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// There is no range check, so callers must pass values that fit an Integer.
Integer roundInt(double V) { return Integer(std::nearbyint(V)); }

using axis_detail::clampedRound;
using axis_detail::limitedRound;

// Calls Visit once for each value of Pixel(1) .. Pixel(K) but the two ends
// of the int64 range, where each value takes a run of J: a search doubling,
// then halving its step finds where the next one starts.  K minor ticks are
// then drawn in time and memory that grow with the pixels they land on, not
// with K (any count may be stored).
template <class TPixel, class TVisit>
void eachDistinctPixel(Integer K, TPixel Pixel, TVisit Visit) {
  // Equal values of Pixel must be adjacent, or the search skips some. With K = 10 and values 1..5
  // on one pixel, the probes are 2, 3, 5 and 9; halving between 5 and 9 then finds 6 as the next
  // start. J is 64-bit so that J + 1 cannot overflow when K is the largest Integer.
  for (int64_t J = 1; J <= K;) {
    const int64_t P = Pixel(J);
    if (P != INT64_MIN && P != INT64_MAX) Visit(P);
    // Pixel(Same) is P; Other is past K or lands elsewhere
    int64_t Same = J, Other = J + 1;
    for (int64_t Step = 2; Other <= K && Pixel(Other) == P; Step *= 2) {
      Same = Other;
      Other = J + Step;
    }
    // K + 1 serves as an end mark. It is never passed to Pixel, because Mid stays strictly below
    // Other.
    Other = std::min<int64_t>(Other, int64_t(K) + 1);
    while (Other - Same > 1) {
      const int64_t Mid = Same + (Other - Same) / 2;
      (Pixel(Mid) == P ? Same : Other) = Mid;
    }
    J = Other;
  }
}

// Canvas text alignments of labels.
constexpr Integer AlignLeft = gdi::TA_LEFT;
constexpr Integer AlignRight = gdi::TA_RIGHT;
constexpr Integer AlignCenter = gdi::TA_CENTER;
constexpr Integer AlignBottom = gdi::TA_BOTTOM;

}  // namespace

// ---------------------------------------------------------------------------
// parts

TChartAxisTitle* TChartAxis::Title() {
  // Created on first use, so calling this getter is enough to give the axis a title object. Code
  // that only wants to know whether there is one must test FAxisTitle, as HasTitle does.
  if (!FAxisTitle) {
    FAxisTitle = std::make_unique<TChartAxisTitle>(FParentChart);
    if (!FHorizontal) {
      // Vertical titles read upwards at 90 degrees. One on the other side is turned to 270, unless
      // this axis is the chart's own left axis.
      const bool Turned = FOtherSide && (!FParentChart || FParentChart->LeftAxis() != this);
      FAxisTitle->IDefaultAngle = Turned ? 270 : 90;
      FAxisTitle->SetAngle(FAxisTitle->IDefaultAngle);
    }
  }
  return FAxisTitle.get();
}

void TChartAxis::SetTitle(TChartAxisTitle* Value) {
  // Null drops the title object; the next call of Title() builds a fresh one with the default
  // angle.
  if (!Value)
    FAxisTitle.reset();
  else
    Title()->Assign(Value);
}

TAxisBackShape* TChartAxis::Shape() {
  // Made on demand like the title. Draw tests FShape itself, so an axis whose shape was never
  // asked for does not get one by being drawn.
  if (!FShape) FShape = std::make_unique<TAxisBackShape>(FParentChart);
  return FShape.get();
}

void TChartAxis::SetShape(TAxisBackShape* Value) {
  if (!Value)
    FShape.reset();
  else
    Shape()->Assign(Value);
}

// This setter and the three below hand Value to the axis's own object through Assign and do not
// keep the pointer.
void TChartAxis::SetAxis(TChartAxisPen* Value) { FAxis->Assign(Value); }
void TChartAxis::SetTicks(TTicks* Value) { FTicks->Assign(Value); }
void TChartAxis::SetTicksInner(TTicks* Value) { FTicksInner->Assign(Value); }
void TChartAxis::SetMinorTicks(TTicks* Value) { FMinorTicks->Assign(Value); }

bool TChartAxis::HasTitle() const {
  // A true result also guarantees that FAxisTitle is not null, which CalcRect and drawTitle rely
  // on when they dereference it.
  return FAxisTitle && FAxisTitle->Visible() && !FAxisTitle->Caption().isEmpty();
}

bool TChartAxis::is3D() const { return FParentChart && FParentChart->View3D(); }

Integer TChartAxis::wallSize(TChartAxis* Axis) const {
  return FParentChart && Axis ? TeeLimitPixels(FParentChart->CalcWallSize(Axis)) : 0;
}

// ---------------------------------------------------------------------------
// layout

Integer TChartAxis::defaultPos(const TRect& R) const {
  // The edge of R the axis lies on: bottom or top for a horizontal axis, left or right for a
  // vertical one, the second of each pair when FOtherSide is set.
  if (FHorizontal) return FOtherSide ? R.Top : R.Bottom;
  return FOtherSide ? R.Right : R.Left;
}

// A positive percentage moves the axis into the chart.
Integer TChartAxis::percentOffset(Integer Pos, const TRect& R) const {
  // In percent units the offset is a share of the size across the axis. With R 200 high and 25
  // percent, a bottom axis at 300 goes to 250 and a top axis at 100 goes to 150. In other units
  // the value is taken as pixels.
  if (FPositionPercent == 0) return Pos;
  double V = FPositionPercent;
  if (FPositionUnits == muPercent) V *= 0.01 * (FHorizontal ? R.Height() : R.Width());
  double B = limitedRound(V);
  if (FOtherSide) B = -B;
  return clampedRound(FHorizontal ? Pos - B : Pos + B);
}

Integer TChartAxis::MovePos(Integer Pos, Integer Delta) const {
  // Moves outwards, away from the chart: Delta is added for bottom and right axes and subtracted
  // for top and left ones. The sum is made in double so that it cannot overflow before the clamp.
  const bool Away = FHorizontal != FOtherSide;
  return clampedRound(Away ? double(Pos) + Delta : double(Pos) - Delta);
}

Integer TChartAxis::ticksSize(bool WithTicks) const {
  Integer Result = FAxis->Visible() ? FAxis->Width() + 1 : 0;
  if (WithTicks && FTicks->Visible()) Result += TeeLimitPixels(FTickLength);
  if (FMinorTicks->Visible()) Result = std::max(Result, TeeLimitPixels(FMinorTickLength));
  return Result;
}

void TChartAxis::ShrinkRect(TRect& R, Integer Size) const {
  // The room is cut from the side the axis lies on, stopping one pixel short of the opposite side.
  // With Left 10 and Right 50, a Size of 100 puts Left at 49.
  if (FHorizontal) {
    if (FOtherSide)
      R.Top = std::min(R.Top + Size, R.Bottom - 1);
    else
      R.Bottom = std::max(R.Bottom - Size, R.Top + 1);
  } else if (FOtherSide) {
    R.Right = std::max(R.Right - Size, R.Left + 1);
  } else {
    R.Left = std::min(R.Left + Size, R.Right - 1);
  }
}

void TChartAxis::copyOrientation(TChartAxis* Sub) {
  // A sub-axis follows its owner in these five settings, and whatever it had before is overwritten
  // at each layout and each draw. SetCalcPosFunctions comes last, when the new settings are in
  // place.
  Sub->FHorizontal = FHorizontal;
  Sub->FOtherSide = FOtherSide;
  Sub->FInverted = FInverted;
  Sub->FLogarithmic = FLogarithmic;
  Sub->FLogarithmicBase = FLogarithmicBase;
  Sub->SetCalcPosFunctions();
}

void TChartAxis::CalcRect(TRect& R, bool Inflate) {
  // Sub-axes take their room first and so end up outside this axis's own parts. Hidden ones take
  // none.
  if (FSubAxes)
    for (int I = 0; I < FSubAxes->Count(); ++I) {
      TChartAxis* Sub = FSubAxes->Axis(I);
      if (!Sub->FVisible) continue;
      copyOrientation(Sub);
      Sub->CalcRect(R, true);
      // Set after the sub-axis has cut its room from R, so its line lies on the inner edge of that
      // room. Draw later passes false to the sub-axis to keep this position.
      Sub->FPosAxis = Sub->percentOffset(Sub->defaultPos(R), R);
    }
  IAxisDateTime = IsDateTime();
  // Without Inflate this axis takes no room of its own and only gets its positions. Each is built
  // on the one before: the line, then the labels beyond the ticks, then the title beyond the
  // labels.
  if (!Inflate) {
    FPosAxis = percentOffset(defaultPos(R), R);
    FPosLabels = MovePos(FPosAxis, ticksSize(true));
    FPosTitle = MovePos(FPosLabels, CalcLabelsSize());
    return;
  }
  // From here room is cut from the outside in: extra space, title, labels, then wall and ticks
  // next to the chart. The order of the ShrinkRect calls is therefore the order of the parts on
  // screen.
  if (IExtraSpace > 0) ShrinkRect(R, IExtraSpace);
  if (IDepthAxis) {
    // The title of a depth axis reserves no room; it is only placed at the current edge.
    FPosTitle = FOtherSide ? R.Right : R.Left;
  } else if (HasTitle()) {
    ShrinkRect(R, TextSizeAcross(FAxisTitle.get(), FAxisTitle->Angle(), FAxisTitle->Caption(), FTitleSize));
    // Read after the cut, so the title is anchored at the inner edge of its own room.
    FPosTitle = defaultPos(R);
  }
  if (FLabels->Visible() && FParentChart) {
    FLabels->IHeightFactor = 0;
    Integer Size = CalcLabelsSize();
    // Pictures need extra room across the axis: their height on a horizontal axis, their width on
    // a vertical one.
    if (FLabels->UseImages()) Size += FHorizontal ? FLabels->IMaxImageHeight : widestPointPicture();
    if (FParentChart->Axes()->CalcPosLabels) FParentChart->Axes()->CalcPosLabels(this, Size);
    ShrinkRect(R, Size);
    // The label font must be on the canvas before FontHeight is read, since the margin is a
    // percentage of it: a height of 16 and a margin of 25 give 4 pixels, measured outwards from
    // the edge just cut.
    FParentChart->AssignFontToCanvas(FLabels->Font());
    const Integer Margin = roundInt(FParentChart->Canvas()->FontHeight() * FLabels->MarginToAxis() * 0.01);
    FPosLabels = MovePos(defaultPos(R), Margin);
  }
  // Major ticks add to the room only when the labels are placed at the ticks; the line, minor
  // ticks and wall count in either case.
  const Integer Room = wallSize(this) + ticksSize(FLabels->Position() == lpAtTick);
  if (Room > 0) ShrinkRect(R, Room);
  // Applied last, so that the percentage refers to the final R. The title and labels then shift
  // with the line, which Draw offsets in the same way from ChartRect.
  FPosTitle = percentOffset(FPosTitle, R);
  FPosLabels = percentOffset(FPosLabels, R);
}

// ---------------------------------------------------------------------------
// drawing

Integer TChartAxis::depthAxisY() const {
  const TRect& R = FParentChart->ChartRect;
  // The height on screen of a depth axis, moved into the chart by IZPos: with Bottom 300 and IZPos
  // 10 it is 290, with Top 20 it is 30.
  return FOtherSide ? R.Bottom - IZPos : R.Top + IZPos;
}

void TChartAxis::Draw(bool CalcPosAxis) {
  if (!FParentChart) return;
  TCanvas3D* Canvas = FParentChart->Canvas();
  Canvas->BeginGroup(IAxisID, Transform);
  {
    // Closes the group even if an event handler throws. The enclosing block ends before the
    // sub-axes are drawn, so their groups are not nested in this one.
    const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
    IAxisDateTime = FMaster ? FMaster->IAxisDateTime : IsDateTime();
    // Sub-axes and the custom drawing methods pass false, because they have already set FPosAxis
    // and it must not be replaced by the default place.
    if (CalcPosAxis) FPosAxis = percentOffset(defaultPos(FParentChart->ChartRect), FParentChart->ChartRect);
    if (FShape && FShape->Visible()) drawBackShape();
    if (HasTitle()) drawTitle();
    // Has to precede drawLabels and drawLineTicksGrids, which walk FAxisItems and Tick.
    CalcLabels();
    // labels behind the line and grids come first
    const bool Behind = FLabels->Behind();
    if (Behind && FLabels->Visible()) drawLabels();
    drawLineTicksGrids();
    if (!Behind && FLabels->Visible()) drawLabels();
  }
  if (!FSubAxes) return;
  for (int I = 0; I < FSubAxes->Count(); ++I) {
    TChartAxis* Sub = FSubAxes->Axis(I);
    if (!Sub->FVisible) continue;
    // Repeated here although CalcRect did it too, so a setting changed on the owner since the
    // layout still reaches the sub-axis.
    copyOrientation(Sub);
    // A sub-axis spans the same pixels as its owner and differs only in its place across. For 50
    // to 250 the size is 200 and the centre 150; recalcSizeCenter must follow these assignments.
    Sub->IStartPos = IStartPos;
    Sub->IEndPos = IEndPos;
    Sub->IAxisSize = IEndPos - IStartPos;
    Sub->ICenterPos = (IStartPos + IEndPos) / 2;
    Sub->recalcSizeCenter();
    Sub->Draw(false);
  }
}

void TChartAxis::drawLabels() {
  TCanvas3D* Canvas = FParentChart->Canvas();
  Canvas->BeginGroup(QStringLiteral("Labels"), nullptr);
  const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
  // DrawLabel shifts a label while this is false. With alternating labels, a horizontal axis thus
  // starts with an unshifted label and a vertical one with a shifted label.
  IAlternateOn = FHorizontal;
  // A negative shift means not yet measured. DrawLabel measures it at the first shifted label, and
  // resetting it here makes the next drawing measure again with the labels of that time.
  const TScopeExit ForgetShift([this] { IAlternateShift = -1; });
  for (Integer I = 0; I < FAxisItems->Count(); ++I) {
    TAxisItem* Item = FAxisItems->Get(I);
    const double V = Item->Value();
    // The separate test for IMinimum keeps that one label when the range is reversed: with a
    // minimum of 5 and a maximum of 3, a value of 5 fails the range test but is still drawn. NaN
    // fails both tests and is skipped.
    if (!((V >= IMinimum && V <= IMaximum) || V == IMinimum)) continue;
    TAxisLabelsFormat* Format = Item->FormatOrDefault();
    if (!Format->Visible()) continue;
    DrawLabel(I, V, Item->LabelPos, Item->Text(), Item->Picture, Format);
  }
}

void TChartAxis::drawBackShape() {
  TAxisLabelsFormat* Format = LabelsFormat();
  // The margins must be calculated before VertSize or HorizSize is read on the next line.
  Format->Margins()->Calculate(0, 0, FParentChart->Canvas()->FontHeight());
  Integer A = CalcLabelsSize() + (FHorizontal ? Format->Margins()->VertSize() : Format->Margins()->HorizSize()) + 3;
  // Labels at the ticks lie beyond them, so both depths add up. Otherwise labels and ticks overlap
  // and the deeper of the two decides.
  if (FLabels->Position() == lpAtTick)
    A += ticksSize(true);
  else
    A = std::max(ticksSize(true) - 2, A);
  // The sign turns the depth towards the other side. For a depth of 40 and FPosAxis 300, a bottom
  // axis is backed from 300 to 340 and a top axis from 300 to 260.
  if (FOtherSide) A = -A;
  const TRect R = FHorizontal ? TRect(IStartPos, FPosAxis, IEndPos, FPosAxis + A)
                              : TRect(FPosAxis - A, IStartPos, FPosAxis, IEndPos);
  FShape->FDraw3D = true;
  FShape->Draw(FParentChart, R, 0, IZPos);
}

void TChartAxis::drawTitle() {
  TCanvas3D* Canvas = FParentChart->Canvas();
  // Three ways lead on from here: a depth axis title is one rotated label, a title in a
  // perspective view goes through DrawAxisLabel, and the rest are placed and drawn as a shape of
  // their own.
  Canvas->BeginGroup(QStringLiteral("Title"), FAxisTitle->Transform.get());
  const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
  FParentChart->AssignFontToCanvas(FAxisTitle->Font());
  Canvas->SetBackMode(cbmTransparent);
  const String Caption = FAxisTitle->Caption();
  const Integer TextWidth = Canvas->TextWidth(Caption);
  // the minimum end: the start of a horizontal axis, the bottom of a
  // vertical one, unless inverted
  const bool StartIsMin = FHorizontal != FInverted;
  Integer Along = ICenterPos;
  if (FAxisTitle->Position() != tpCenter) {
    // The start title belongs at the minimum end. With pixels 50 to 250 and a text 40 wide, it is
    // centred at 70 on a plain horizontal axis and at 230 on a plain vertical one; inverting the
    // axis swaps the two.
    const bool AtStartPixel = (FAxisTitle->Position() == tpStart) == StartIsMin;
    Along = AtStartPixel ? IStartPos + TextWidth / 2 : IEndPos - TextWidth / 2;
  }
  const double Angle = FAxisTitle->Angle();
  if (IDepthAxis) {
    Canvas->SetTextAlign(FOtherSide ? AlignLeft : AlignRight);
    Canvas->RotateLabel3D(FPosTitle, depthAxisY(), FParentChart->Width3D() / 2, Caption, Angle,
                          FAxisTitle->TextFormat() == ttfHtml);
    return;
  }
  const Integer X = FHorizontal ? Along : FPosTitle;
  const Integer Y = FHorizontal ? FPosTitle : Along;
  if (is3D() && !FParentChart->View3DOptions()->Orthogonal()) {
    // drawn like a label, turning with the view; a caption is never an
    // exponent form
    const bool Exponent = FLabels->Exponent();
    FLabels->SetExponent(false);
    const TScopeExit Restore([this, Exponent] { FLabels->SetExponent(Exponent); });
    // The index -1 marks text that is no axis item, so no item's rotated bounds are overwritten.
    DrawAxisLabel(X, Y, limitedRound(Angle), Caption, FAxisTitle.get(), IZPos, nullptr, -1);
    return;
  }
  // Width and Height are valid for the current caption only after this call.
  FAxisTitle->CalcBounds(FParentChart);
  const Integer W = FAxisTitle->Width(), H = FAxisTitle->Height();
  const Integer ShadowV = FAxisTitle->Shadow()->ShouldDraw() ? FAxisTitle->Shadow()->VertSize() : 0;
  TPoint P;
  if (FHorizontal) {
    P = {X - W / 2, Y};
    // Only an angle of exactly 90 gets this extra shift by the text height, downwards on a bottom
    // axis and upwards on a top one.
    if (FAxisTitle->Angle() == 90) P.Y += FOtherSide ? -H : H;
    if (FOtherSide) P.Y -= H + ShadowV;
  } else {
    const Integer D = FOtherSide ? H / 2 : -(H / 2) - ShadowV;
    // S says how many half widths the box starts left of X + D. For W = 60, an upright title
    // (angle 0) starts at X + D on a right axis and ends there on a left one, with S 0 and 2. At
    // 90 degrees S is 1 on both sides and the box starts 30 to the left.
    const double Sin = std::abs(std::sin(Angle * M_PI / 180));
    const double S = FOtherSide ? Sin : 2 - Sin;
    P = {X + D - roundInt(S * W * 0.5), Y - H / 2};
  }
  if (is3D()) Canvas->Calculate2DPosition(P.X, P.Y, IZPos);
  FAxisTitle->MoveTo(P);
  FAxisTitle->Draw(FParentChart, FAxisTitle->ShapeBounds, Angle, IZPos);
}

void TChartAxis::drawLineTicksGrids() {
  TCanvas3D* Canvas = FParentChart->Canvas();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->SetBackMode(cbmTransparent);
  // Stored for drawAxisLine and drawTicks, which read the field, so it must be set before either
  // runs.
  IWallSize = wallSize(this);
  if (FAxis->Visible()) {
    Canvas->AssignVisiblePen(FAxis.get());
    // Cylinder and rectangle lines are filled bodies: the brush takes the axis colour and the pen
    // is cleared so that no outline is drawn.
    if (FAxis->LineMode() != lmLine) {
      Canvas->Pen()->SetStyle(psClear);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(FAxis->Color());
    }
    // A handler replaces the built-in line altogether. It finds the pen and brush already set up.
    if (OnDrawAxis)
      OnDrawAxis(this);
    else
      drawAxisLine();
  }
  if (FTickLength != 0 && FTicks->Visible()) {
    Canvas->BeginGroup(QStringLiteral("Ticks"), nullptr);
    const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
    Canvas->AssignVisiblePen(FTicks.get());
    drawTicks(1, TeeLimitPixels(FTickLength), Tick);
  }
  DrawGrids(Integer(Tick.size()));
  if (FTickInnerLength != 0 && FTicksInner->Visible()) {
    Canvas->BeginGroup(QStringLiteral("InnerTicks"), nullptr);
    const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
    Canvas->AssignVisiblePen(FTicksInner.get());
    // Offset and length are both negated, so the same routine draws these ticks into the chart
    // instead of away from it.
    drawTicks(-1, -TeeLimitPixels(FTickInnerLength), Tick);
  }
  if (FMinorTickLength != 0) {
    Canvas->BeginGroup(QStringLiteral("MinorTicks"), nullptr);
    const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
    // Minor ticks are worked out from the major ones, so without major ticks there are none.
    if (!Tick.empty() && FMinorTicks->Visible()) {
      Canvas->AssignVisiblePen(FMinorTicks.get());
      drawTicks(1, TeeLimitPixels(FMinorTickLength), minorPositions());
    }
  }
  if (FMinorGrid->Visible() && !Tick.empty()) {
    Canvas->AssignVisiblePen(FMinorGrid.get());
    for (Integer P : minorPositions()) drawGridLine(P);
  }
  Canvas->SetBackMode(cbmOpaque);
}

void TChartAxis::drawAxisLine() {
  TCanvas3D* Canvas = FParentChart->Canvas();
  const TRect& R = FParentChart->ChartRect;
  if (IDepthAxis) {
    // The line of a depth axis runs along Z and has nothing to show in a flat chart.
    if (!is3D()) return;
    const Integer Y =
        FOtherSide ? R.Bottom + wallSize(FParentChart->BottomAxis()) - IZPos : R.Top - IZPos;
    Canvas->ZLine3D(FPosAxis, Y, IStartPos, IEndPos);
    return;
  }
  Integer X0, Y0, X1, Y1;
  // Moves the line out past the wall by half its own width: a pen of 6 and a wall of 10 give 13.
  // The top axis does not use it and stays on FPosAxis.
  const Integer W = FAxis->Width() / 2 + IWallSize;
  if (FHorizontal) {
    if (FOtherSide) {
      X0 = IStartPos, X1 = IEndPos, Y0 = Y1 = FPosAxis;
    } else {
      // The bottom line is lengthened by the thickness of the side walls so that it also runs
      // under them; the vertical lines likewise go down past the bottom wall.
      X0 = IStartPos - wallSize(FParentChart->LeftAxis());
      X1 = IEndPos + wallSize(FParentChart->RightAxis());
      Y0 = Y1 = FPosAxis + W;
    }
  } else {
    X0 = X1 = FOtherSide ? FPosAxis + W : FPosAxis - W;
    Y0 = IStartPos;
    Y1 = IEndPos + wallSize(FParentChart->BottomAxis());
  }
  if (!is3D()) {
    if (FHorizontal)
      Canvas->DoHorizLine(X0, X1, Y0);
    else
      Canvas->DoVertLine(X0, Y0, Y1);
    return;
  }
  // Used as a half thickness below, so a body is twice as thick as the pen: width 3 spans 6 pixels
  // around the line, in depth as well.
  const Integer PenW = FAxis->Width();
  switch (FAxis->LineMode()) {
    case lmLine:
      Canvas->LineWithZ(X0, Y0, X1, Y1, IZPos);
      break;
    case lmCylinder:
      if (FHorizontal)
        Canvas->Cylinder(false, X0, Y0 - PenW, X1, Y0 + PenW, IZPos - PenW, IZPos + PenW, true);
      else
        Canvas->Cylinder(true, X0 - PenW, Y0, X0 + PenW, Y1, IZPos - PenW, IZPos + PenW, true);
      break;
    case lmRectangle:
      if (FHorizontal)
        Canvas->Cube(X0, X1, Y0 - PenW, Y0 + PenW, IZPos - PenW, IZPos + PenW, true, 0);
      else
        Canvas->Cube(X0 - PenW, X0 + PenW, Y0, Y1, IZPos - PenW, IZPos + PenW, true, 0);
      break;
  }
}

void TChartAxis::drawTicks(Integer Offset, Integer Length, const std::vector<Integer>& Positions) {
  TCanvas3D* Canvas = FParentChart->Canvas();
  const bool ThreeD = is3D();
  auto Line = [&](Integer X0, Integer Y0, Integer X1, Integer Y1) {
    if (ThreeD)
      Canvas->LineWithZ(X0, Y0, X1, Y1, IZPos);
    else
      Canvas->Line(X0, Y0, X1, Y1);
  };
  // A positive Length points away from the chart and a negative one into it; each branch turns
  // that into its own direction on screen.
  for (Integer P : Positions) {
    if (IDepthAxis) {
      const Integer Start = FOtherSide ? FPosAxis + Offset : FPosAxis - Offset;
      const Integer End = FOtherSide ? Start + Length : Start - Length;
      Canvas->HorizLine3D(Start, End, depthAxisY(), P);
    } else if (FHorizontal && FOtherSide) {
      Line(P, FPosAxis - Offset, P, FPosAxis - Offset - Length);
    } else if (FOtherSide) {
      const Integer Start = FPosAxis + IWallSize + Offset;
      Line(Start, P, Start + Length, P);
    } else if (FHorizontal) {
      // Starts beyond the wall and the pen. With FPosAxis 300, no wall and a pen of 3, an outer
      // tick of 4 (Offset 1) runs from 303 to 307, and an inner one (Offset -1, Length -4) from
      // 301 to 297.
      const Integer Start = FPosAxis + Offset + IWallSize + FAxis->Width() - 1;
      Line(P, Start, P, Start + Length);
    } else {
      const Integer Start = FPosAxis - Offset - IWallSize - FAxis->Width() + 1;
      Line(Start, P, Start - Length, P);
    }
  }
}

std::vector<Integer> TChartAxis::minorPositions() const {
  std::vector<Integer> Result;
  const Integer K = FMinorTickCount;
  // no pixel strictly inside the axis, none to draw on
  if (K <= 0 || IEndPos - IStartPos < 2) return Result;
  // K ticks cut each gap into K + 1 parts, so K = 3 gives quarters. The sum is made in double
  // because K + 1 could overflow an Integer.
  const double F = 1.0 / (double(K) + 1);
  // a pixel is drawn once, however many ticks land on it
  std::vector<bool> Taken(size_t(IEndPos - IStartPos));
  auto Add = [&](int64_t P) {
    // The range test has to come first, as it keeps the index into Taken valid. Both end pixels of
    // the axis are refused too.
    if (!(IStartPos < P && P < IEndPos) || Taken[size_t(P - IStartPos)]) return;
    Taken[size_t(P - IStartPos)] = true;
    Result.push_back(Integer(P));
  };
  if (!FLogarithmic) {
    // The spacing comes from the distance between two neighbouring ticks, so a single tick is not
    // enough.
    if (Tick.size() < 2) return Result;
    const double Lo = IStartPos, Hi = IEndPos;
    // From - J * Step rounded, J = 1..K; a pixel off the axis counts as its end
    auto Run = [&](Integer From, double Step) {
      eachDistinctPixel(
          K, [&](int64_t J) { return int64_t(std::clamp(From - std::nearbyint(double(J) * Step), Lo, Hi)); }, Add);
    };
    // The first gap is also used past the outermost ticks, where there is no neighbour. For ticks
    // at 200 and 100 with K = 3 the step is -25: the first run gives 225, 250 and 275, the second
    // 75, 50 and 25, and the loop fills in 125, 150 and 175.
    const double D0 = (double(Tick[1]) - Tick[0]) * F;
    Run(Tick.front(), D0);
    Run(Tick.back(), -D0);
    for (size_t I = 1; I < Tick.size(); ++I) Run(Tick[I], (double(Tick[I]) - Tick[I - 1]) * F);
    return Result;
  }
  std::vector<double> Values;
  // On a logarithmic axis the minor ticks are evenly spaced in value, not in pixels, so each
  // tick's pixel is turned back into its value first.
  for (Integer P : Tick) Values.push_back(CalcPosPoint(P));
  // One more start value, a step of the base below the last tick's value, to fill the stretch
  // beyond that tick.
  if (!Values.empty()) Values.push_back(Values.back() / FLogarithmicBase);
  std::vector<double> Done;
  for (double V : Values) {
    // Two ticks on one pixel give the same value, and their minor ticks need working out only
    // once.
    if (std::find(Done.begin(), Done.end(), V) != Done.end()) continue;
    Done.push_back(V);
    // values outside the range, below or above it, draw no tick
    const double Step = (V * FLogarithmicBase - V) * F;
    eachDistinctPixel(
        K,
        [&](int64_t J) -> int64_t {
          const double M = V + double(J) * Step;
          // The two int64 limits mark values outside the range, which eachDistinctPixel passes
          // over as one run each. The negated comparison also sends NaN here, before it can reach
          // CalcPosValue.
          if (!(M >= IMinimum)) return INT64_MIN;
          if (!(M <= IMaximum)) return INT64_MAX;
          return CalcPosValue(M);
        },
        Add);
  }
  return Result;
}

void TChartAxis::DrawGrids(Integer TickCount) {
  // Called before the visibility test, so a handler runs even when the grid is hidden.
  if (OnDrawGrids) OnDrawGrids(this);
  if (!FGrid->Visible()) return;
  TCanvas3D* Canvas = FParentChart->Canvas();
  Canvas->BeginGroup(QStringLiteral("Grid"), nullptr);
  const TScopeExit EndGroup([Canvas] { Canvas->EndGroup(); });
  Canvas->SetBackMode(cbmTransparent);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->AssignVisiblePen(FGrid.get());
  if (FGrid->Color() == clDefault) Canvas->Pen()->SetColor(clGray);
  // A stored value below 1 counts as 1; zero would divide by zero in the centred loop and never
  // end the other one.
  const Integer N = std::max<Integer>(1, FGrid->DrawEvery());
  const Integer Count = std::min<Integer>(TickCount, Integer(Tick.size()));
  // Centred lines lie halfway between neighbouring ticks, so there is at most one fewer than there
  // are ticks. Ticks at 100 and 130 give a line at 115.
  if (FGrid->Centered()) {
    for (Integer I = 1; I < Count; ++I)
      if (I % N == 0) drawGridLine(roundInt((double(Tick[size_t(I)]) + Tick[size_t(I - 1)]) * 0.5));
  } else {
    for (Integer I = 0; I < Count; I += N) drawGridLine(Tick[size_t(I)]);
  }
}

void TChartAxis::drawGridLine(Integer Pos) {
  // Lines on the two ends of the axis are left out, so a tick exactly at an end gets no grid line.
  if (!(IStartPos < Pos && Pos < IEndPos)) return;
  TCanvas3D* Canvas = FParentChart->Canvas();
  const TRect& R = FParentChart->ChartRect;
  Integer Far = FHorizontal ? R.Top + 1 : R.Left + 1;
  Integer Near = FHorizontal ? R.Bottom : R.Right;
  // With a partner axis the lines span only that axis's range in place of the whole ChartRect.
  // Depth axis grids below do not use these two ends.
  if (FUsePartnerAxis && FPartnerAxis) {
    Far = FPartnerAxis->CalcPosValue(FPartnerAxis->FInverted ? FPartnerAxis->Minimum() : FPartnerAxis->Maximum());
    Near = FPartnerAxis->CalcPosValue(FPartnerAxis->FInverted ? FPartnerAxis->Maximum() : FPartnerAxis->Minimum());
  }
  // Pos is a depth here, so each grid position gives two lines, one down the left side and one
  // along the bottom, each with its own hide flag.
  if (IDepthAxis) {
    if (!IHideBackGrid) Canvas->VertLine3D(R.Left, R.Top, R.Bottom, Pos);
    if (!IHideSideGrid) Canvas->HorizLine3D(R.Left, R.Right, R.Bottom, Pos);
    return;
  }
  if (!is3D()) {
    if (FHorizontal)
      Canvas->DoVertLine(Pos, Far, Near);
    else
      Canvas->DoHorizLine(Far, Near, Pos);
    return;
  }
  auto Line = [&](Integer Z) {
    if (FHorizontal)
      Canvas->VertLine3D(Pos, Far, Near, Z);
    else
      Canvas->HorizLine3D(Far, Near, Pos, Z);
  };
  // When the axes are not drawn behind, there is a single line at the front plane and the hide
  // flags play no part.
  if (!FParentChart->AxisBehind()) {
    Line(0);
    return;
  }
  const Integer Back = FParentChart->Width3D();
  if (!IHideBackGrid) Line(Back);
  // The grid's Z position is a percentage of the chart depth. With a depth of 80, 25 percent gives
  // 20 and the side line runs from 20 back to 80; at 100 percent it would have no length and is
  // skipped.
  const Integer GridZ = limitedRound(FGrid->ZPosition() * 0.01 * Back);
  if (!IHideSideGrid && GridZ != Back) {
    if (FHorizontal)
      Canvas->ZLine3D(Pos, FPosAxis, GridZ, Back);
    else
      Canvas->ZLine3D(FPosAxis, Pos, GridZ, Back);
  }
}

// ---------------------------------------------------------------------------
// custom drawing

void TChartAxis::CustomDrawStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible,
                                    Integer AStartPos, Integer AEndPos) {
  FPosLabels = APosLabels;
  FPosTitle = APosTitle;
  FPosAxis = APosAxis;
  IStartPos = AStartPos;
  IEndPos = AEndPos;
  IAxisSize = IEndPos - IStartPos;
  ICenterPos = (IStartPos + IEndPos) / 2;
  recalcSizeCenter();
  // shown or hidden for this drawing only: no repaint from the change
  const bool OldVisible = FGrid->Visible();
  const TNotifyEvent OldChange = FGrid->OnChange;
  FGrid->OnChange = TNotifyEvent();
  FGrid->SetVisible(GridVisible);
  // The visible flag goes back while OnChange is still empty, so restoring it fires no handler
  // either. InternalCalcPositions then recomputes the pixel span that was overwritten above.
  const TScopeExit Restore([&] {
    FGrid->SetVisible(OldVisible);
    FGrid->OnChange = OldChange;
    InternalCalcPositions();
  });
  // False, so that the APosAxis given by the caller is kept.
  Draw(false);
}

void TChartAxis::CustomDraw(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible) {
  // Brings IStartPos and IEndPos up to date before they are passed on as the span to draw.
  InternalCalcPositions();
  CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, IStartPos, IEndPos);
}

void TChartAxis::CustomDrawMinMaxStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                                          bool GridVisible, double AMinimum, double AMaximum, double AIncrement,
                                          Integer AStartPos, Integer AEndPos) {
  const double OldMin = FMinimumValue, OldMax = FMaximumValue, OldInc = FDesiredIncrement;
  const bool OldAuto = FAutomatic;
  // Puts the range back when the method ends, also after an exception. The fields are written
  // directly, so no property setter runs. The guard inside CustomDrawStartEnd fires earlier, and
  // recalcSizeCenter here then works from the old range again.
  const TScopeExit Restore([&] {
    FMinimumValue = OldMin;
    FMaximumValue = OldMax;
    FDesiredIncrement = OldInc;
    FAutomatic = OldAuto;
    IMinimum = OldMin;
    IMaximum = OldMax;
    recalcSizeCenter();
  });
  FAutomatic = false;
  FMinimumValue = AMinimum;
  FMaximumValue = AMaximum;
  FDesiredIncrement = AIncrement;
  IMinimum = AMinimum;
  IMaximum = AMaximum;
  recalcSizeCenter();
  CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AStartPos, AEndPos);
}

void TChartAxis::CustomDrawMinMax(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible,
                                  double AMinimum, double AMaximum, double AIncrement) {
  // Uses the pixel span as it stands, without the recalculation that CustomDraw does first.
  CustomDrawMinMaxStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AMinimum, AMaximum, AIncrement, IStartPos,
                           IEndPos);
}

// ---------------------------------------------------------------------------
// labels

void TChartAxis::DrawLabel(Integer ItemIndex, double, Integer Pos, const String& Text, TTeePicture* Picture,
                           TCustomTextShape* Shape) {
  TCanvas3D* Canvas = FParentChart->Canvas();
  // A hovered item is drawn with the hover shape instead of its own format but keeps the labels'
  // font size. The size is written into the hover shape's font and stays there.
  if (ItemIndex >= 0 && FParentChart->Hover()->Visible() && FAxisItems->HasSelected()) {
    TTeeSelected* Selected = FAxisItems->Selected();
    if (Selected->Hover()->Visible() && Selected->HoverIndex() == ItemIndex) {
      Shape = Selected->Hover();
      Shape->Font()->SetSize(FLabels->Font()->Size());
    }
  }
  FParentChart->AssignFontToCanvas(Shape ? Shape->Font() : FLabels->Font());
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->SetBackMode(cbmTransparent);
  if (IDepthAxis) {
    Canvas->SetTextAlign(FOtherSide ? AlignLeft : AlignRight);
    const Integer W = Canvas->TextWidth(QStringLiteral("W"));
    // Labels on the left of a depth axis are kept clear of it by half the width of a W and 2
    // pixels more.
    const Integer X = FOtherSide ? FPosLabels : FPosLabels - W / 2 - 2;
    // For a depth axis, the label's position along the axis is passed as Z, while its height on
    // screen is the same for each label.
    DrawAxisLabel(X, depthAxisY(), FLabels->Angle(), Text, Shape, Pos, Picture, ItemIndex);
    return;
  }
  Integer Across = FPosLabels;
  // Every other label moves outwards, by one text height on a horizontal axis or by the widest
  // label on a vertical one. The flag flips once per drawn label, so labels skipped by drawLabels
  // do not disturb the pattern.
  if (FLabels->Alternate()) {
    if (!IAlternateOn) {
      if (IAlternateShift < 0) IAlternateShift = FHorizontal ? Canvas->FontHeight() : MaxLabelsWidth();
      Across = MovePos(FPosLabels, IAlternateShift);
    }
    IAlternateOn = !IAlternateOn;
  }
  if (FHorizontal)
    DrawAxisLabel(Pos, Across, FLabels->Angle(), Text, Shape, 0, Picture, ItemIndex);
  else
    DrawAxisLabel(Across, Pos, FLabels->Angle(), Text, Shape, 0, Picture, ItemIndex);
}

void TChartAxis::DrawAxisLabel(Integer X, Integer Y, Integer Angle, const String& St, TCustomTextShape* Format,
                               Integer Z, TTeePicture* APicture, Integer ItemIndex) {
  TCanvas3D* Canvas = FParentChart->Canvas();
  const Integer H = Canvas->FontHeight();
  // Brings an angle into 0..359, negative ones included: -90 becomes 270 and 450 becomes 90. The
  // angle tests below depend on it.
  Angle = ((Angle % 360) + 360) % 360;
  Integer Align;
  const TAxisLabelAlign LabelsAlign = FLabels->Align();
  if (LabelsAlign == alCenter) {
    X -= CalcLabelsSize() / 2;
    Align = AlignCenter;
  } else if (LabelsAlign == alOpposite && !FHorizontal) {
    X += FOtherSide ? CalcLabelsSize() : -CalcLabelsSize();
    Align = FOtherSide ? AlignLeft : AlignRight;
  } else if (FHorizontal) {
    Align = FOtherSide ? AlignCenter | AlignBottom : AlignCenter;
  } else {
    Align = FOtherSide ? AlignLeft : AlignRight;
  }
  if (!FHorizontal && !IDepthAxis) Y -= H / 2;
  // Only a depth axis uses the caller's Z; the others draw at IZPos whatever was passed.
  if (!IDepthAxis) Z = IZPos;
  if (!Format) Format = LabelsFormat();
  // The text must be set before CalcBounds, as the width, height and line count read next belong
  // to it.
  Format->SetText(St);
  Format->CalcBounds(FParentChart);
  const Integer W = Format->Width(), HT = Format->Height();
  const Integer Lines = std::max<Integer>(1, Format->INumLines);
  double DX = 0, DY = 0;
  if (FLabels->Exponent()) {
    DX = FHorizontal ? W * 0.1 : 0;
    DY = FHorizontal ? HT * 0.5 : HT * 0.125;
  }
  // Together with the half line taken off above, this centres a vertical axis label on its tick.
  // For Y = 100 and H = 16, one line goes 92, 76 and then a top of 92; two lines go 92, 68 and a
  // top of 84. On a horizontal axis H is simply added back below.
  Y -= FHorizontal ? H : roundInt(H * 0.5 * (Lines + 1));
  TRect R;
  R.Left = X - roundInt(DX);
  R.Top = Y + H + roundInt(DY);
  // The canvas keeps the bottom flag, while Align loses it so that the comparisons below see only
  // the horizontal part.
  const Integer CanvasAlign = Align;
  if ((Align & AlignBottom) || (FHorizontal && FOtherSide)) {
    R.Top -= H * Lines;
    Align &= ~AlignBottom;
  }
  if (Align == AlignRight)
    R.Left -= W;
  else if (Align == AlignCenter)
    R.Left = !FHorizontal && FOtherSide ? R.Left + CalcLabelsSize() - W / 2 : R.Left - W / 2;
  // Angles 0 and 180 keep the box as it is. For the rest it is moved so that the turned text
  // clears the axis: on a bottom axis with W = 60, H and HT 16 and one line at 90 degrees, V is 30
  // + 16 = 46, which puts the top 30 below the position passed in.
  if (Angle % 180 != 0) {
    const double Sin = std::abs(std::sin(Angle * M_PI / 180));
    const double E = W * 0.5 - (FOtherSide ? HT * 0.25 : 0);
    double V = E * Sin;
    if (FOtherSide)
      V = -V;
    else if (FHorizontal && Lines == 1)
      V += HT;
    if (FHorizontal) {
      R.Top = Y + roundInt(V);
      double M = LabelsAlign == alCenter ? (E + HT) * Sin : E * std::cos(Angle * M_PI / 180);
      if ((FOtherSide && Angle > 180) || (!FOtherSide && Angle < 180)) M = -M;
      R.Left += roundInt(M);
    } else {
      R.Left = X - roundInt(W * 0.5) + (FOtherSide ? HT : -HT);
    }
  }
  R.Right = R.Left + W;
  R.Bottom = R.Top + HT;
  if (is3D()) {
    // Only the top left corner is projected. The box keeps its size in pixels, so W and HT stay
    // valid.
    TPoint P = Canvas->Calculate3DPosition(R.Left, R.Top, Z);
    R = TRect(P.X, P.Y, P.X + W, P.Y + HT);
  }
  Format->ShapeBounds = R;
  // Stores the turned outline with the item itself. Titles and other text drawn with a negative
  // index are left out.
  if (ItemIndex >= 0 && ItemIndex < FAxisItems->Count())
    FAxisItems->Get(ItemIndex)->FormatOrDefault()->FRotatedBounds = TeeRotateRectangle(R, Angle);
  Canvas->SetTextAlign(CanvasAlign);
  if (OnDrawLabel) {
    String Text = St;
    bool DoDraw = true;
    // The handler may change the text or veto the label, which also drops its picture. R is
    // already fixed by now and is not measured again for a new text.
    OnDrawLabel(this, X, Y, Z, Text, DoDraw);
    if (!DoDraw) return;
    const Integer NewAlign = Canvas->TextAlign();
    if (NewAlign != CanvasAlign) {
      // The centre value covers the right alignment bit, so the horizontal part is masked out and
      // compared whole; testing the bit alone would take centred text for right aligned.
      if ((NewAlign & AlignCenter) == AlignRight) Format->SetTextAlignment(taRightJustify);
      if ((NewAlign & AlignCenter) == AlignLeft) Format->SetTextAlignment(taLeftJustify);
    }
    Format->SetText(Text);
  }
  // In a flat chart an opaque back shape bounds the labels: one that lies entirely outside it is
  // not drawn.
  if (!is3D() && FShape && FShape->Visible() && !FShape->Transparent()) {
    TRect Common;
    if (!IntersectRect(Common, R, FShape->ShapeBounds)) return;
  }
  // Text without an E gives -1 and is drawn as usual even when exponents are on. The upper-case
  // copy serves only the search, so "1.5e3" is found too.
  const qsizetype E = FLabels->Exponent() ? Format->Text().toUpper().indexOf(u'E') : -1;
  if (E >= 0)
    drawExponent(Format, R, Z, E);
  else
    Format->Draw(FParentChart, R, Angle, Z);
  if (APicture && FLabels->UseImages())
    if (TGraphic* Graphic = APicture->Filtered()) Canvas->StretchDraw(pictureRect(R, Graphic), Graphic);
}

TRect TChartAxis::pictureRect(const TRect& R, TGraphic* Graphic) const {
  const Integer W = Graphic->Width(), H = Graphic->Height();
  TPoint P;
  // The picture goes next to the text, outside on every side: above or below it on a horizontal
  // axis, left or right of it on the others.
  if (FHorizontal && !IDepthAxis)
    P = {(R.Left + R.Right - W) / 2, FOtherSide ? R.Top - H : R.Bottom};
  else
    P = {FOtherSide ? R.Right : R.Left - W, (R.Top + R.Bottom - H) / 2};
  return TRect(P.X, P.Y, P.X + W, P.Y + H);
}

Integer TChartAxis::widestPointPicture() {
  Integer Result = 0;
  if (!FParentChart) return Result;
  for (Integer S = 0; S < FParentChart->SeriesCount(); ++S) {
    TChartSeries* Series = FParentChart->GetSeries(S);
    // the points' positions run along this axis, their values across it
    if (!Series->Active() || !Series->HasPictures() || Series->YMandatory != FHorizontal) continue;
    if (!Series->AssociatedToAxis(this)) continue;
    for (TTeePicture* P : Series->Pictures()->List)
      if (P) Result = std::max(Result, P->Width());
  }
  return Result;
}

// "1.5E3" as 1.5 with a smaller 3 raised after it.
void TChartAxis::drawExponent(TCustomTextShape* Format, const TRect& R, Integer Z, qsizetype E) {
  TCanvas3D* Canvas = FParentChart->Canvas();
  const String Text = Format->Text();
  // For "1.5E3" E is 3, which gives "1.5" and "3"; the letter itself is dropped.
  const String Mantissa = Text.left(E), Power = Text.mid(E + 1);
  Integer X = Format->TextPosition(Canvas, R);
  Integer Y = R.Top;
  if (!Format->Transparent()) Y += Format->Margins()->Size().Top;
  Canvas->TextOut3D(X, Y, Z, Mantissa, false);
  // The mantissa's width and the line height must be measured before the font shrinks. The width
  // of the power below is meant to be that of the smaller font.
  const Integer MantissaWidth = Canvas->TextWidth(Mantissa);
  const Integer Height = Canvas->FontHeight();
  const Integer OldSize = Canvas->Font()->Size();
  Canvas->Font()->SetSize(roundInt(OldSize * 0.75));
  if (Format->TextAlignment() == taLeftJustify)
    X += MantissaWidth + 1;
  else
    X += (MantissaWidth + 1) / 2 + (Format->TextAlignment() == taCenter ? Canvas->TextWidth(Power) / 2 : 0);
  // Raised by half the full-size line less 2 pixels: a height of 16 lifts the power by 6.
  Canvas->TextOut3D(X, Y - Height / 2 + 2, Z, Power, false);
  // The reduced size was set on the shared canvas font, so it has to be undone for whatever is
  // drawn next.
  Canvas->Font()->SetSize(OldSize);
}

// ---------------------------------------------------------------------------
// hit test

bool TChartAxis::Clicked(TPoint P) {
  if (!FParentChart || !FParentChart->IsAxisVisible(this)) return false;
  // The sensitive area is the strip between the line and the labels plus 3 pixels on the other
  // side of the line. With the line at 300 and labels at 310 it runs from 297 to 310. With labels
  // hidden it is the line's own pixel.
  Integer Lo = FPosAxis, Hi = FPosAxis;
  if (FLabels->Visible()) {
    Lo = std::min(FPosLabels, FPosAxis);
    Hi = std::max(FPosLabels, FPosAxis);
    if (FPosAxis == Lo)
      Lo -= 3;
    else
      Hi += 3;
  }
  const Integer Start = std::min(IStartPos, IEndPos), End = std::max(IStartPos, IEndPos);
  TRect R = FHorizontal ? TRect(Start, Lo, End, Hi) : TRect(Lo, Start, Hi, End);
  if (is3D()) {
    const Integer Z = FOtherSide ? FParentChart->Width3D() : 0;
    const TPoint A = FParentChart->Canvas()->Calculate3DPosition(R.Left, R.Top, Z);
    const TPoint B = FParentChart->Canvas()->Calculate3DPosition(R.Right, R.Bottom, Z);
    // The projection can swap the two corners, so the rectangle is put in order again; the
    // inclusive test below needs Left not above Right and Top not above Bottom.
    R = TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
  }
  return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

// ---------------------------------------------------------------------------
// depth axes

TChartDepthAxis::TChartDepthAxis(TCollection* Collection) : TChartAxis(Collection) { init(); }

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* Chart) : TChartAxis(Chart) { init(); }

void TChartDepthAxis::init() {
  // A depth axis starts hidden, unless shown later. The flag is set before SetCalcPosFunctions
  // runs, and both constructors share this setup once the base part is built.
  IDepthAxis = true;
  IDefaultVisible = false;
  SetVisible(false);
  SetCalcPosFunctions();
}

void TChartDepthAxis::DescribeProperties(TPropertyTable& Props) {
  Props.Add("LabelsAsSeriesTitles", &TChartDepthAxis::LabelsAsSeriesTitles,
            &TChartDepthAxis::SetLabelsAsSeriesTitles)
      .Default(true);
}

void TChartDepthAxis::SetLabelsAsSeriesTitles(bool Value) {
  // With a chart the change goes through its SetBooleanProperty; without one there is only the
  // field to set.
  if (ParentChart())
    ParentChart()->SetBooleanProperty(FLabelsAsTitles, Value);
  else
    FLabelsAsTitles = Value;
}

TAxisLabelStyle TChartDepthAxis::SeriesLabelStyle() {
  if (!ParentChart()) return talText;
  for (Integer I = 0; I < ParentChart()->SeriesCount(); ++I) {
    TChartSeries* S = ParentChart()->GetSeries(I);
    // One active series with Z values of its own, or with a Z range that is not a single value, is
    // enough for numeric labels. Otherwise the labels are text.
    if (S->Active() && (S->HasZValues() || S->MinZValue() != S->MaxZValue())) return talValue;
  }
  return talText;
}

void TChartDepthAxis::SetInverted(bool Value) {
  TChartAxis::SetInverted(Value);
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  // The two depth axes are kept inverted alike, whichever of them is changed.
  TChartAxis* Other = Chart->DepthAxis() == this ? Chart->DepthTopAxis() : Chart->DepthAxis();
  // The qualified call runs the base setter, so the other axis does not pass the change back to
  // this one.
  if (Other && Other != this && Other->Inverted() != Value) Other->TChartAxis::SetInverted(Value);
}
