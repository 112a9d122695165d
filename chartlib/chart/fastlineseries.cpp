/*
 * Draws a series as a connected line, either as one polyline of prepared pixels or point by point.
 * DrawValuesInParallel has to run before DrawAllValues: it places the pen start in OldX and OldY
 * and, when CanDrawInParallel agrees, fills IPoints for drawPrepared. Otherwise drawValues
 * computes pixels in blocks and passes them through drawValueAt to segmentTo, which keeps OldX and
 * OldY at the pen. In min-max mode IMin, IMax and ISameX gather a pixel column until flushColumn
 * strokes it. With AutoRepaint off, AfterAddValue draws just the new piece from that same pen
 * position.
 */
#include "chartlib/chart/fastlineseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/graphics.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace {
// A line pen in this colour draws in the series colour.
constexpr TColor AutomaticPenColor = TColor(0x20000000);

// Gallery sub-style captions in the message table.
constexpr int MessageDotted = 178;
}  // namespace

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner) {
  // This stands for no colour of its own: prepareCanvas puts SeriesColor() in its place until a
  // real colour is set.
  LinePen()->SetColor(AutomaticPenColor);
  LinePen()->InitEndStyle(esFlat);
  SetTreatNulls(tnIgnore);
  Selected()->Hover()->SetVisible(false);
  AllowSinglePoint = false;
  DrawBetweenPoints = true;
}

void TFastLineSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Override("TreatNulls").Default(tnIgnore);
  Props.Add("AutoRepaint", &TFastLineSeries::AutoRepaint, &TFastLineSeries::SetAutoRepaint).Default(true);
  Props.Add("DrawAllPointsStyle", &TFastLineSeries::DrawAllPointsStyle, &TFastLineSeries::SetDrawAllPointsStyle)
      .Default(daFirst);
  Props.Add("DrawAllPoints", &TFastLineSeries::DrawAllPoints, &TFastLineSeries::SetDrawAllPoints).Default(true);
  Props.Add("DrawStyle", &TFastLineSeries::DrawStyle, &TFastLineSeries::SetDrawStyle).Default(flSegments);
  Props.Add("FastPen", &TFastLineSeries::FastPen, &TFastLineSeries::SetFastPen).Default(false);
  Props.Add("IgnoreNulls", &TFastLineSeries::IgnoreNulls, &TFastLineSeries::SetIgnoreNulls).Default(true);
  Props.Add("InvertedStairs", &TFastLineSeries::InvertedStairs, &TFastLineSeries::SetInvertedStairs).Default(false);
  Props.Add("Stairs", &TFastLineSeries::Stairs, &TFastLineSeries::SetStairs).Default(false);
}

void TFastLineSeries::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TFastLineSeries*>(Source)) {
    FAutoRepaint = S->FAutoRepaint;
    FDAPStyle = S->FDAPStyle;
    FDrawAll = S->FDrawAll;
    FDrawStyle = S->FDrawStyle;
    FFastPen = S->FFastPen;
    FIgnoreNulls = S->FIgnoreNulls;
    FInvertedStairs = S->FInvertedStairs;
    FStairs = S->FStairs;
  }
  TCustomLineSeries::Assign(Source);
}

// ---------------------------------------------------------------------------
// properties

void TFastLineSeries::SetDrawAllPointsStyle(TDrawAllPointsStyle Value) {
  if (FDAPStyle == Value) return;
  FDAPStyle = Value;
  Repaint();
}

void TFastLineSeries::SetDrawStyle(TFastLineDrawStyle Value) {
  if (FDrawStyle == Value) return;
  FDrawStyle = Value;
  Repaint();
}

void TFastLineSeries::SetFastPen(bool Value) {
  FFastPen = Value;
  if (FFastPen) DCPEN = gdi::GetStockObject(gdi::DC_PEN);
  Repaint();
}

void TFastLineSeries::SetPen(TTeePen* Value) {
  TCustomLineSeries::SetPen(Value);
  SetSeriesColor(LinePen()->Color());
}

void TFastLineSeries::SetSeriesColor(TColor Value) {
  TCustomLineSeries::SetSeriesColor(Value);
  LinePen()->SetColor(Value);
}

void TFastLineSeries::AssignVisualFormat(TChartSeries* Source) {
  TCustomLineSeries::AssignVisualFormat(Source);
  LinePen()->Show();
}

// ---------------------------------------------------------------------------
// gallery

void TFastLineSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TCustomLineSeries::CreateSubGallery(AddSubChart);
  AddSubCharts(AddSubChart, {cmGalleryMarks, MessageDotted, cmGalleryStairs});
}

void TFastLineSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Line = dynamic_cast<TFastLineSeries*>(Series);
  if (!Line) return;
  switch (Index) {
    case 1: Line->Marks()->Show(); break;
    case 2: Line->LinePen()->SetSmallDots(true); break;
    case 3: Line->SetStairs(true); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// margins and visible range

// The pen's half width rounded up, plus the cap: 1 for width 1, 2 for 2,
// 3 for 3 and 4, 6 for 10.
Integer TFastLineSeries::marginOfPen() const {
  const Integer W = LinePen()->Width();
  // Integer division cuts toward zero, so width 1 gives 1 - (-1) / 2 = 1 and not 2.
  return W - (W - 2) / 2;
}

void TFastLineSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  TCustomLineSeries::CalcHorizMargins(LeftMargin, RightMargin);
  const Integer By = marginOfPen();
  LeftMargin += By;
  RightMargin += By;
}

void TFastLineSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TCustomLineSeries::CalcVerticalMargins(TopMargin, BottomMargin);
  if (Count() == 0) return;
  TChartAxis* Axis = GetVertAxis();
  const Integer By = marginOfPen();
  // Room is needed only where the line touches an axis end: on an axis from 0 to 100, a largest
  // value of 100 widens the top and 80 does not.
  if (MaxYValue() >= Axis->Maximum()) TopMargin += By;
  if (MinYValue() <= Axis->Minimum()) BottomMargin += By;
}

void TFastLineSeries::CalcFirstLastVisibleIndex() {
  TCustomLineSeries::CalcFirstLastVisibleIndex();
  Integer First = FirstValueIndex();
  const Integer Last = LastValueIndex();
  if (FDrawAll || First != Last) return;
  if (First <= 0) {
    // DrawAllValues starts its loop at First + 1, so -1 lets it begin at point 0.
    SetVisibleRange(-1, Last);
    return;
  }
  // the run of points sharing the pixel column of the point before first
  const Integer ColumnX = CalcXPos(First - 1);
  --First;
  while (First > 0 && CalcXPos(First - 1) == ColumnX) --First;
  // With only point 7 visible, and points 4 to 6 in one column, First goes from 7 to 4, so the
  // whole column before the visible point is drawn too.
  SetVisibleRange(First, Last);
}

// ---------------------------------------------------------------------------
// preparing coordinates

bool TFastLineSeries::CanDrawInParallel() {
  // A single polyline takes one vertex for each value, so skipped points, breaks at nulls and
  // stair corners rule it out.
  if (!FDrawAll || FDrawStyle != flAll || TreatNulls() != tnIgnore || FStairs || !FParent) return false;
  return !FParent->View3D() || FParent->View3DOptions()->Orthogonal();
}

void TFastLineSeries::DrawValuesInParallel() {
  CalcFirstLastVisibleIndex();
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  if (Count() == 0 || Last < 0) return;
  // Starts one point before the visible range, so the line enters from outside the edge; at index
  // 0 there is none before, and the first point serves.
  const Integer Before = First < 1 ? 0 : First - 1;
  OldX = TeeLimitPixels(CalcXPos(Before));
  OldY = TeeLimitPixels(CalcYPos(Before));
  if (!CanDrawInParallel()) return;
  const Integer S = First <= 0 ? First : First - 1;
  const bool WasEmpty = IPoints.empty();
  // For First 5 and Last 9, S is 4 and Size 6: element 0 is point 4 and the other five are points
  // 5 to 9.
  const size_t Size = size_t(Last - S + 1);
  if (IPoints.size() != Size) IPoints.resize(Size);
  IPoints[0] = TPoint{OldX, OldY};
  // An empty array holds nothing to reuse, so both coordinates are computed then, whatever the
  // reuse flags say.
  const bool DoX = WasEmpty || !ReuseXValues, DoY = WasEmpty || !ReuseYValues;
  if (DoX || DoY) CalcPositions(S + 1, std::span<TPoint>(IPoints).subspan(1), DoX, DoY);
}

// Fills Out with the pixels of the values from From on, one for each element; that range must lie
// within both value lists. An axis converts its values in one pass, and without an axis CalcXPos
// or CalcYPos does it point by point.
void TFastLineSeries::CalcPositions(Integer From, std::span<TPoint> Out, bool DoX, bool DoY) {
  const size_t N = Out.size();
  TPoint* P = Out.data();
  const auto PutX = [P](size_t I, Integer Pixel) { P[I].X = Pixel; };
  const auto PutY = [P](size_t I, Integer Pixel) { P[I].Y = Pixel; };
  const auto X = std::span<const double>(XValues()->Value).subspan(size_t(From), N);
  const auto Y = std::span<const double>(YValues()->Value).subspan(size_t(From), N);
  TChartAxis* Horiz = GetHorizAxis();
  TChartAxis* Vert = GetVertAxis();
  if (DoX && DoY && Horiz && Vert) {
    TChartAxis::CalcXYPosValues(*Horiz, X, PutX, *Vert, Y, PutY);
  } else {
    if (DoX && Horiz)
      Horiz->CalcXPosValues(X, PutX);
    else if (DoX)
      for (size_t I = 0; I < N; ++I) P[I].X = CalcXPos(From + Integer(I));
    if (DoY && Vert)
      Vert->CalcYPosValues(Y, PutY);
    else if (DoY)
      for (size_t I = 0; I < N; ++I) P[I].Y = CalcYPos(From + Integer(I));
  }
  // most axes limit their pixels themselves: a pass only for those that do not
  const bool HoldX = DoX && !(Horiz && Horiz->LimitsPixels()), HoldY = DoY && !(Vert && Vert->LimitsPixels());
  if (!HoldX && !HoldY) return;
  for (TPoint& Q : Out) {
    if (HoldX) Q.X = TeeLimitPixels(Q.X);
    if (HoldY) Q.Y = TeeLimitPixels(Q.Y);
  }
}

// ---------------------------------------------------------------------------
// drawing

void TFastLineSeries::PrepareLineStyle(Integer, TColor&, TBrushStyle&) { prepareCanvas(); }

void TFastLineSeries::prepareCanvas() {
  TCanvas3D* C = FParent->Canvas();
  TTeePen* P = LinePen();
  C->AssignVisiblePenColor(P, P->Color() == AutomaticPenColor ? SeriesColor() : P->Color());
  C->Brush()->SetStyle(bsClear);
  C->SetBackMode(cbmTransparent);
}

void TFastLineSeries::DrawAllValues() {
  if (!FParent) return;
  TCanvas3D* C = FParent->Canvas();
  // Tells segmentTo that fast-line mode is switched on and off here for the whole run, not for
  // each segment.
  IDrawingAllValues = true;
  TTeeBlend* Blend = Transparency() > 0 ? C->BeginBlending(TRect(), Transparency()) : nullptr;
  const bool Parallel = CanDrawInParallel();
  IUseFastLine = FFastPen && (!C->SupportsFullRotation() || !Parallel);
  // Runs on each way out, including the early return after drawPrepared, so blending and fast-line
  // mode do not outlast the drawing.
  const TScopeExit End([&] {
    if (Blend) C->EndBlending(Blend);
    if (IUseFastLine) C->SetFastLineMode(false);
    IDrawingAllValues = false;
  });
  prepareCanvas();
  if (!Parallel) {
    moveTo(OldX, OldY);
    if (!FDrawAll) {
      IMin = IMax = OldY;
      ISameX = false;
    }
  }
  if (IUseFastLine) C->SetFastLineMode(true);
  if (Parallel) {
    drawPrepared();
    return;
  }
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  ILastIndex = LastDisplayedIndex();
  // With First 5 the pen stands at point 4, so point 5 is drawn here and the loop goes on from 6.
  // With First 0 the pen already stands at point 0 and the loop starts at 1.
  if (First > 0) DrawValue(First);
  drawValues(First + 1, Last);
}

// A block's pixels come from one pass of each axis over its values, not
// two virtual calls a point.
void TFastLineSeries::drawValues(Integer First, Integer Last) {
  constexpr Integer Block = 1024;
  std::array<TPoint, Block> Pixels;
  // These are the conditions under which drawValueAt would reach widenColumn anyway, so the
  // shortcut changes the speed and not the result.
  const bool Columns = TreatNulls() == tnIgnore && !FDrawAll && FDAPStyle == daMinMax;
  for (Integer From = First; From <= Last && From < Count(); From += Block) {
    // Points 1 to 2499 are done as 1 to 1024, 1025 to 2048 and 2049 to 2499. Count() is read again
    // as values may go during drawing.
    const Integer To = std::min({Last, Count() - 1, From + Block - 1});
    CalcPositions(From, std::span<TPoint>(Pixels).first(size_t(To - From + 1)), true, true);
    // a handler may clear the series while it draws
    for (Integer I = From; I <= To && I < Count();) {
      const TPoint P = Pixels[size_t(I - From)];
      // most points of a long min-max line only widen their column
      if (Columns && P.X == OldX) {
        const size_t Run = size_t(std::min(To, Count() - 1) - I + 1);
        I += Integer(widenColumn(std::span<const TPoint>(Pixels).subspan(size_t(I - From), Run), I));
      } else {
        drawValueAt(I, P);
        ++I;
      }
    }
  }
}

void TFastLineSeries::drawPrepared() {
  if (IPoints.size() < 2) return;
  TCanvas3D* C = FParent->Canvas();
  if (FParent->View3D())
    C->Polyline(IPoints, MiddleZ);
  else
    C->Polyline(std::span<const TPoint>(IPoints));
}

void TFastLineSeries::moveTo(Integer X, Integer Y) {
  TCanvas3D* C = FParent->Canvas();
  if (FParent->View3D())
    C->MoveTo3D(X, Y, MiddleZ);
  else
    C->MoveTo(X, Y);
}

void TFastLineSeries::segmentTo(Integer X, Integer Y) {
  TCanvas3D* C = FParent->Canvas();
  // Going from (10, 50) to (30, 20), plain stairs turn at (30, 50) and inverted ones at (10, 20).
  const TPoint Corner = FInvertedStairs ? TPoint{OldX, Y} : TPoint{X, OldY};
  if (FParent->View3D()) {
    if (FStairs) C->LineTo3D(Corner.X, Corner.Y, MiddleZ);
    C->LineTo3D(X, Y, MiddleZ);
  } else if (IUseFastLine) {
    // a single value added outside a whole drawing starts the mode itself
    const bool Own = !IDrawingAllValues;
    if (Own) C->SetFastLineMode(true);
    if (FStairs) C->FastLineTo(Corner.X, Corner.Y);
    C->FastLineTo(X, Y);
    if (Own) C->SetFastLineMode(false);
  } else {
    if (FStairs) C->LineTo(Corner.X, Corner.Y);
    C->LineTo(X, Y);
  }
  OldX = X;
  OldY = Y;
}

// The column's stroke from its smallest to its largest Y, drawn from the
// top on an inverted vertical axis.
void TFastLineSeries::flushColumn() {
  // With IMin 40 and IMax 90, a normal axis takes the pen to 40 and then 90, an inverted one to 90
  // and then 40. OldY ends at the second value, where the next segment begins.
  if (GetVertAxis()->Inverted()) {
    segmentTo(OldX, IMax);
    segmentTo(OldX, IMin);
  } else {
    segmentTo(OldX, IMin);
    segmentTo(OldX, IMax);
  }
}

bool TFastLineSeries::restartsAfterNull(Integer ValueIndex) const {
  const Integer Previous = ValueIndex - 1;
  if (Previous < 0 || !const_cast<TFastLineSeries*>(this)->IsNull(Previous)) return false;
  // tnSkip normally joins across a null, but a null at the first displayed point has no earlier
  // point to join from.
  return TreatNulls() == tnDontPaint || (TreatNulls() == tnSkip && Previous == FirstDisplayedIndex());
}

void TFastLineSeries::DrawValue(Integer ValueIndex) {
  if (!FParent || ValueIndex < 0 || ValueIndex >= Count()) return;
  drawValueAt(ValueIndex, TPoint{TeeLimitPixels(CalcXPos(ValueIndex)), TeeLimitPixels(CalcYPos(ValueIndex))});
}

void TFastLineSeries::drawValueAt(Integer ValueIndex, TPoint P) {
  const Integer X = P.X, Y = P.Y;
  if (TreatNulls() == tnIgnore) {
    // a null point draws like any other: no colour lookup
    if (FDrawAll)
      segmentTo(X, Y);
    else if (X != OldX || Y != OldY)
      drawPoint(ValueIndex, X, Y);
    return;
  }
  if (!IsNull(ValueIndex)) {
    if (X == OldX && Y == OldY) return;
    if (restartsAfterNull(ValueIndex)) {
      moveTo(X, Y);
      OldX = X;
      OldY = Y;
      return;
    }
    drawPoint(ValueIndex, X, Y);
    return;
  }
  // tnSkip: the next point continues from the last one
  if (TreatNulls() == tnDontPaint && !FDrawAll && FDAPStyle == daFirst) {
    // Moves without a line. In the other tnDontPaint cases the pen stays, and restartsAfterNull
    // moves it at the next real point.
    moveTo(X, Y);
    OldX = X;
    OldY = Y;
  }
}

// Takes the leading points of Run that lie in the pen's column and returns how many. Run must hold
// at least one point and its first must have X equal to OldX, since the last point taken is read
// afterwards. With the pen at Y 50 and points at 40, 50 and 90, the range grows to cover 40 to 90
// and 3 is returned.
size_t TFastLineSeries::widenColumn(std::span<const TPoint> Run, Integer ValueIndex) {
  // in locals: the run's stores cannot then be taken to change them
  const Integer ColumnX = OldX, PenY = OldY;
  Integer Low = IMin, High = IMax;
  bool Widened = false;
  size_t N = 0;
  for (; N < Run.size() && Run[N].X == ColumnX; ++N) {
    // a point on the pen's own pixel adds nothing
    if (Run[N].Y == PenY) continue;
    Low = std::min(Low, Run[N].Y);
    High = std::max(High, Run[N].Y);
    Widened = true;
  }
  IMin = Low;
  IMax = High;
  ISameX = ISameX || Widened;
  // the drawing ends at its last displayed point, which strokes the column
  if (ValueIndex + Integer(N) - 1 == ILastIndex && Run[N - 1].Y != PenY) flushColumn();
  return N;
}

void TFastLineSeries::drawPoint(Integer ValueIndex, Integer X, Integer Y) {
  if (FDrawAll || FDAPStyle != daMinMax) {
    segmentTo(X, Y);
    return;
  }
  if (X == OldX) {
    const TPoint P{X, Y};
    widenColumn(std::span<const TPoint>(&P, 1), ValueIndex);
    return;
  }
  // The finished column is stroked before the pen leaves it; ISameX is set only if a point
  // differed from the pen's pixel.
  if (ISameX) flushColumn();
  segmentTo(X, Y);
  ISameX = false;
  // Reversed extremes make the next Y both minimum and maximum. Entering a column at 60 and then
  // meeting 30 and 80 gives 30 and 80, and on a normal axis the stroke runs from 60 over 30 to 80.
  IMin = std::numeric_limits<Integer>::max();
  IMax = std::numeric_limits<Integer>::min();
}

void TFastLineSeries::DrawLegendShape(Integer, const TRect& Rect) {
  prepareCanvas();
  FParent->Canvas()->DoHorizLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
}

void TFastLineSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  Marks()->ApplyArrowLength(APosition);
  TCustomLineSeries::DrawMark(ValueIndex, Text, APosition);
}

// ---------------------------------------------------------------------------
// adding and clearing without repaint

void TFastLineSeries::AfterAddValue(TChartSeries* Sender, Integer ValueIndex) {
  if (FAutoRepaint || !FParent) {
    TCustomLineSeries::AfterAddValue(Sender, ValueIndex);
    return;
  }
  const Integer Previous = std::max(0, ValueIndex - 1);
  const Integer PX = TeeLimitPixels(CalcXPos(Previous));
  // Points may have been skipped, so the pen can be behind; if the previous point lies in another
  // column, drawing goes on from that point.
  if (!FDrawAll && PX != OldX) {
    OldX = PX;
    OldY = TeeLimitPixels(CalcYPos(Previous));
  }
  TCanvas3D* C = FParent->Canvas();
  if (FFastPen && DCPEN) {
    gdi::SelectObject(C->Handle(), DCPEN);
    gdi::SetDCPenColor(C->Handle(), gdi::COLORREF(ColorToRGB(LinePen()->Color())));
  } else {
    C->AssignVisiblePen(LinePen());
  }
  moveTo(OldX, OldY);
  ILastIndex = LastDisplayedIndex();
  DrawValue(ValueIndex);
}

void TFastLineSeries::Clear() {
  TCustomLineSeries::Clear();
  // With automatic repaint the next full drawing sets the pen start itself; only direct drawing
  // needs it set here, and it needs an existing window to move the pen on.
  if (FAutoRepaint || !FParent || !FParent->HandleAllocated()) return;
  // the axes' crossing corner
  OldX = GetVertAxis()->PosAxis();
  OldY = GetHorizAxis()->PosAxis();
  moveTo(OldX, OldY);
}

// ---------------------------------------------------------------------------
// clicking

Integer TFastLineSeries::Clicked(Integer X, Integer Y) {
  const Integer First = std::max(0, FirstValueIndex()), Last = std::min(LastValueIndex(), Count() - 1);
  if (FirstValueIndex() == -1 && LastValueIndex() == -1) return -1;
  TPoint Click{X, Y};
  // Brings the mouse position into the flat coordinates of the series' plane, where CalcXPos and
  // CalcYPos also work.
  if (FParent) FParent->Canvas()->Calculate2DPosition(Click.X, Click.Y, MiddleZ);
  const Integer Tolerance = ClickTolerance();
  TPoint Before;
  for (Integer I = First; I <= Last; ++I) {
    const TPoint P{CalcXPos(I), CalcYPos(I)};
    if (P == Click) return I;
    if (I > First) {
      const bool Hit =
          FStairs ? TeePointInLine(Click, P.X, P.Y, P.X, Before.Y, Tolerance) ||
                        TeePointInLine(Click, P.X, Before.Y, Before.X, Before.Y, Tolerance)
                  : TeePointInLine(Click, Before.X, Before.Y, P.X, P.Y, Tolerance);
      // A hit on a stretch counts for the point it starts from: between points 4 and 5 the answer
      // is 4. The exact match on a point was tested above.
      if (Hit) return I - 1;
    }
    Before = P;
  }
  return -1;
}
