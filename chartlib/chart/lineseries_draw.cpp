// Painting the line family one value at a time: the segment that joins each
// value to the one drawn before it (a line or stairs), the pointers, nulls
// and coordinates far outside the window.
#include "chartlib/chart/lineseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teepath.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

namespace {
// How tightly a dsCurve series' curve follows its points.
constexpr float CurveTension = 0.5f;

// Screen coordinates handed to the canvas stay within TeeMaxPixel.
bool inRange(Integer V) { return V >= -TeeMaxPixel && V <= TeeMaxPixel; }
}  // namespace

// Paints from back to front: shadow, emboss and outline first, then the series itself. The three
// passes go through the inherited per-value drawing, so they end up in DrawValue and DrawSegment
// even when the main pass is then taken by drawWholeSeries.
void TCustomStackSeries::DrawAllValues() {
  if (!FParent) return;
  // Refreshed before the passes, because DrawSegment drops any 2D line whose box does not meet
  // this rectangle.
  IClientRect = FParent->ChartBounds();
  // the passes change settings and put them back: no repaint for either
  const bool Repaints = FParent->AutoRepaint();
  FParent->SetAutoRepaint(false);
  // Runs on the early return below and on an exception too, so the chart gets its own repaint
  // setting back either way.
  const TScopeExit RestoreRepaint([this, Repaints] { FParent->SetAutoRepaint(Repaints); });
  if (FShadow && FShadow->ShouldDraw()) effectPass(FShadow.get(), 1);
  if (FEmboss && FEmboss->ShouldDraw()) effectPass(FEmboss.get(), -1);
  if (FOutLine && FOutLine->Visible()) outlinePass();
  // a line with nothing else to show shows its pen
  if (!FParent->View3D() && FDrawLine && !Pen()->Visible() && !Pointer()->Visible() && !FDrawArea) Pen()->Show();
  if (drawWholeSeries()) return;
  TCustomSeries::DrawAllValues();
}

// Moves the series by shifting the start and end positions of both axes, not the points. With
// Direction -1 and a horizontal size of 4, an axis from 100 to 300 runs from 96 to 296 during the
// pass, and the same shift with the opposite sign brings it back to 100 and 300.
void TCustomStackSeries::effectPass(TTeeShadow* Effect, Integer Direction) {
  TChartAxis* Horiz = GetHorizAxis();
  TChartAxis* Vert = GetVertAxis();
  const Integer DX = Direction * Effect->HorizSize(), DY = Direction * Effect->VertSize();
  auto move = [Horiz, Vert, DX, DY](Integer Sign) {
    Horiz->IStartPos += Sign * DX;
    Horiz->IEndPos += Sign * DX;
    Vert->IStartPos += Sign * DY;
    Vert->IEndPos += Sign * DY;
  };
  // Read before anything is changed. The scope exit below captures these locals by reference, so
  // they have to be declared before it in order to outlive it.
  const bool EachLine = FColorEachLine, PointerShown = Pointer()->Visible(), PenShown = Pen()->Visible();
  FPassColor = Effect->Color();
  FColorEachLine = false;
  Pointer()->SetVisible(false);
  Pen()->SetVisible(false);
  move(1);
  // a pass that throws leaves the axes and the series as they were
  const TScopeExit Restore([&] {
    move(-1);
    FPassColor = clNone;
    FColorEachLine = EachLine;
    Pointer()->SetVisible(PointerShown);
    Pen()->SetVisible(PenShown);
  });
  TCustomSeries::DrawAllValues();
}

// Borrows the series' own pen for the pass, since the drawing code reads Pen(). Kept is declared
// before the scope exit, so it still exists when the pen is put back. Unlike effectPass, this
// leaves the pointers shown; they come out in the pass colour.
void TCustomStackSeries::outlinePass() {
  TTeePen Kept{TNotifyEvent()};
  Kept.Assign(Pen());
  const Integer LineWidth = Kept.Visible() ? Kept.Width() : 1;
  FPassColor = FOutLine->Color();
  const TScopeExit Restore([this, &Kept] {
    Pen()->Assign(&Kept);
    FPassColor = clNone;
  });
  Pen()->Assign(FOutLine.get());
  // The outline shows on both sides of the line drawn over it later: an outline of 1 around a pen
  // of 3 gives 2 * 1 + 3 = 5, one pixel on each side. A hidden pen counts as 1.
  Pen()->SetWidth(2 * FOutLine->Width() + LineWidth);
  TCustomSeries::DrawAllValues();
}

// ---------------------------------------------------------------------------
// the whole-series path

TCustomStackSeries::TWholePath TCustomStackSeries::wholePath() {
  // Stays without points when there is no segment to draw, that is, when Last does not lie beyond
  // First and there is no partial point; drawWholeSeries tests for that.
  TWholePath Path;
  const bool IndexInverted = (YMandatory ? GetHorizAxis() : GetVertAxis())->Inverted();
  Path.First = FirstDisplayedIndex();
  // Starts one value early so that the line enters from outside the chart instead of beginning at
  // the first displayed point.
  if (Path.First > 0 && !IndexInverted) --Path.First;
  if (DisplayLast == 1.0f) {
    Path.Last = LastDisplayedIndex();
  } else {
    const Integer N = Count();
    // With 10 values and DisplayLast 0.25 the share is 2.5: Last becomes 2 and Frac 0.5, so values
    // up to 2 are joined and a partial point follows. Frac is set only when Last is below N - 1,
    // so value Last + 1 exists for the interpolation further down.
    const double Share = double(DisplayLast) * N;
    Path.Last = Integer(std::min<double>(N - 1, std::trunc(Share)));
    if (Path.Last < Path.First)
      Path.Last = Path.First;
    else if (Path.Last < N - 1)
      Path.Frac = Share - std::trunc(Share);
  }
  // The loop below counts upwards, so the ends are put in ascending order first.
  if (Path.Last < Path.First) std::swap(Path.First, Path.Last);
  if (Path.Last <= Path.First && Path.Frac <= 0) return Path;
  for (Integer A = Path.First; A <= Path.Last; ++A) {
    const TPoint P{CalcXPos(A), CalcYPos(A)};
    Path.Points.push_back(P);
    // A stair corner lies between two values, so the last one adds none. From (10, 50) to (30, 20)
    // the corner is (30, 50), or (10, 20) for inverted stairs.
    if (!FStairs || A == Path.Last) continue;
    Path.Points.push_back(FInvertedStairs ? TPoint{P.X, CalcYPos(A + 1)} : TPoint{CalcXPos(A + 1), P.Y});
  }
  if (Path.Frac > 0) {
    TChartValueList* Position = NotMandatoryValueList();
    // Frac is added in units of the index axis: with values at positions 2 and 3 and Frac 0.5 the
    // line ends at 2.5, at the height interpolated between the two.
    const double At = Position->GetValue(Path.Last) + Path.Frac;
    const Integer Along = InterpolatedPosition(At, Path.Last, Path.Last + 1);
    Path.Points.push_back(YMandatory ? TPoint{CalcXPosValue(At), Along} : TPoint{Along, CalcYPosValue(At)});
  }
  for (TPoint& P : Path.Points) {
    P.X = TeeLimitPixels(P.X);
    P.Y = TeeLimitPixels(P.Y);
  }
  return Path;
}

void TCustomStackSeries::drawWholePointers(const TWholePath& Path) {
  if (!Pointer()->Visible()) return;
  // Begins at the first displayed value, not at Path.First, so the extra value that only leads the
  // line in gets no pointer. The partial end point gets none either.
  for (Integer I = FirstDisplayedIndex(); I <= Path.Last; ++I)
    if (ShouldDrawPoint(I)) drawPointerOf(I, CalcXPos(I), CalcYPos(I), GetValueColor(I));
}

bool TCustomStackSeries::drawWholeSeries() {
  // One polyline has one pen colour, so lines coloured value by value need the per-value drawing,
  // as do 3D charts and dsSegments. A negative index means there is no displayed value to start
  // from.
  if ((ColorEachPoint() && FColorEachLine) || (!FDrawArea && !FDrawLine) || FDrawStyle == dsSegments ||
      FParent->View3D() || FirstDisplayedIndex() < 0)
    return false;
  const TWholePath Path = wholePath();
  if (Path.Points.empty()) return true;
  if (PointerBehind()) drawWholePointers(Path);
  TCanvas3D* Canvas = FParent->Canvas();
  Canvas->AssignVisiblePenColor(Pen(), FDrawArea ? Pen()->Color() : SeriesColor());
  if (FDrawArea) {
    const Integer B = GetOriginPos(Path.Last);
    // The points closed down to the origin at both ends: (10, 40) and (30, 20) over an origin of
    // 90 become (10, 90), (10, 40), (30, 20), (30, 90). Path.Points stays as it is, because the
    // curve and the open outline need it without the base corners.
    std::vector<TPoint> Polygon;
    Polygon.push_back(YMandatory ? TPoint{Path.Points.front().X, B} : TPoint{B, Path.Points.front().Y});
    Polygon.insert(Polygon.end(), Path.Points.begin(), Path.Points.end());
    Polygon.push_back(YMandatory ? TPoint{Path.Points.back().X, B} : TPoint{B, Path.Points.back().Y});
    Canvas->AssignBrush(FAreaBrush.get(), AreaColorFor(SeriesColor()), FAreaBrush->Color());
    if (FDrawStyle == dsCurve) {
      drawCurveArea(Path.Points, Polygon.front(), Polygon.back());
    } else if (FClosed && hasFixedOrigin()) {
      Canvas->PolygonWithZ(Polygon, StartZ);
    } else {
      // Fills without a pen, then draws the outline as a polyline. A polyline does not join its
      // last point to its first, so a closed area gets its two sides but no base line, and an open
      // one only the line through the points.
      const TPenStyle Kept = Canvas->Pen()->Style();
      Canvas->Pen()->SetStyle(psClear);
      Canvas->Polygon(Polygon);
      Canvas->Pen()->SetStyle(Kept);
      Canvas->Polyline(FClosed ? std::span<const TPoint>(Polygon) : std::span<const TPoint>(Path.Points));
    }
    drawOriginLines(Path.Points, B);
  } else if (FDrawStyle == dsCurve) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Curve(Path.Points, CurveTension, false, 0);
  } else {
    Canvas->Polyline(Path.Points);
  }
  if (!PointerBehind()) drawWholePointers(Path);
  return true;
}

void TCustomStackSeries::drawOriginLines(const std::vector<TPoint>& Points, Integer Origin) {
  if (!FAreaLinesPen->Visible()) return;
  TCanvas3D* Canvas = FParent->Canvas();
  Canvas->AssignVisiblePen(FAreaLinesPen.get());
  // Works on the path as built, so with stairs the corners get a line as well, and so does the
  // partial end point.
  for (size_t I = 1; I < Points.size(); ++I) {
    if (YMandatory)
      Canvas->VertLine3D(Points[I].X, Origin, Points[I].Y, StartZ);
    else
      Canvas->HorizLine3D(Origin, Points[I].X, Points[I].Y, StartZ);
  }
}

void TCustomStackSeries::drawCurveArea(const std::vector<TPoint>& Points, TPoint Start, TPoint End) {
  TCanvas3D* Canvas = FParent->Canvas();
  // from the origin under the first point, through the points, down to the
  // origin under the last one (Down), or the curve alone
  auto draw = [&](bool Down) {
    // A new path for each call, since the closed shape and the bare curve start at different
    // points; it is freed when the call ends.
    std::unique_ptr<TTeeBasePath> Path(Canvas->CreatePath());
    Path->MoveTo(Down ? Start : Points.front());
    if (Down) Path->LineTo(Points.front());
    Path->Curve(Points, CurveTension, false);
    if (Down) Path->LineTo(End);
    Path->Draw(Canvas);
  };
  if (FClosed) return draw(true);
  // filled without the pen, then the curve alone in the pen
  const TPenStyle Kept = Canvas->Pen()->Style();
  Canvas->Pen()->SetStyle(psClear);
  draw(true);
  Canvas->Pen()->SetStyle(Kept);
  // Keeps the second drawing to a line: the fill is already there from the first.
  Canvas->Brush()->SetStyle(bsClear);
  draw(false);
}

void TCustomStackSeries::drawPointerOf(Integer ValueIndex, Integer X, Integer Y, TColor C) {
  // The value's own pointer decides here, so one value can be hidden while the common pointer
  // shows. A colour of clNone suppresses the pointer as well.
  if (Pointer()->ItemOrSelf(ValueIndex)->Visible() && C != clNone) DrawValuePointer(X, Y, C, ValueIndex);
}

void TCustomStackSeries::clipPoint(Integer ValueIndex, Integer& X, Integer& Y) {
  if (inRange(X) && inRange(Y)) return;
  // Steps run parallel to the axes, so each coordinate can be limited on its own without tilting a
  // line.
  if (FStairs) {
    X = TeeLimitPixels(X);
    Y = TeeLimitPixels(Y);
    return;
  }
  Integer& Along = YMandatory ? X : Y;
  Integer& Value = YMandatory ? Y : X;
  if (!inRange(Along)) {
    // The second point of the line that is followed: the value before, or for value 0 the one
    // after it, held within the last index.
    const Integer Other = ValueIndex > 0 ? ValueIndex - 1 : std::min(ValueIndex + 1, Count() - 1);
    // Slides the point along its own line so that the slope on screen is kept. If the value
    // coordinate is still out of range at the limit, the distance is cut to a third: 32767, 10922,
    // 3640, 1213, 404. After five tries the value is simply limited below.
    double D = Along > 0 ? TeeMaxPixel : -TeeMaxPixel;
    for (Integer Try = 0; Try < 5; ++Try) {
      Along = Integer(D);
      const double AxisValue = YMandatory ? XScreenToValue(Along) : YScreenToValue(Along);
      Value = InterpolatedPosition(AxisValue, ValueIndex, Other);
      if (inRange(Value)) break;
      D /= 3;
    }
  }
  Value = TeeLimitPixels(Value);
}

void TCustomStackSeries::drawLine2D(Integer X, Integer Y, TColor C, Integer Segment) {
  TCanvas3D* Canvas = FParent->Canvas();
  Canvas->Brush()->SetStyle(bsClear);
  // A hovered segment already has the hover pen on the canvas, which assigning the series' pen
  // would overwrite.
  if (!GetHoverPen(Segment)) Canvas->AssignVisiblePenColor(Pen(), C);
  if (!FStairs) {
    Canvas->Line(OldX, OldY, X, Y);
  } else if (FInvertedStairs) {
    Canvas->Line(OldX, OldY, OldX, Y);
    Canvas->Line(OldX, Y, X, Y);
  } else {
    Canvas->Line(OldX, OldY, X, OldY);
    Canvas->Line(X, OldY, X, Y);
  }
}

void TCustomStackSeries::DrawSegment(Integer ValueIndex, Integer Previous, bool IsLast, Integer X, Integer Y, TColor C,
                                     bool WithPointers) {
  // Each segment draws the pointer of the value it starts from, and the last one also that of its
  // end. Drawn after the line, a pointer thus covers both segments that meet at it.
  auto pointers = [&] {
    if (!WithPointers || !Pointer()->Visible()) return;
    if (OldColor != clNone)
      drawPointerOf(Previous, OldX, OldY, OldColor);
    else if (TreatNulls() != tnDontPaint)
      drawPointerOf(Previous, OldX, OldY, C);
    if (IsLast) drawPointerOf(ValueIndex, X, Y, C);
  };
  if (PointerBehind()) pointers();
  const bool Moved = X != OldX || Y != OldY;
  // A segment of no length paints no line, face or area, but its pointers are still drawn. That is
  // how DrawValue suppresses a line: it makes both ends equal. A clNone colour stops the painting
  // too, except under tnIgnore.
  const bool Paints = Moved && (TreatNulls() == tnIgnore || C != clNone);
  const bool In3D = FParent->View3D();
  if (Paints && In3D && (FDrawArea || FDrawLine)) drawFace3D(ValueIndex, IsLast, X, Y, C);
  if (Paints && FDrawArea) drawArea(ValueIndex, IsLast, X, Y, C);
  if (Paints && FDrawLine && !FDrawArea && !In3D) {
    // The pass colour wins over everything, then the value's colour, then a pen colour that
    // differs from the series colour.
    TColor LineColor = SeriesColor();
    if (FPassColor != clNone)
      LineColor = FPassColor;
    else if (FColorEachLine || (ColorEachPoint() && !Pointer()->Visible()))
      LineColor = GetValueColor(ValueIndex);
    else if (Pen()->Color() != SeriesColor())
      LineColor = Pen()->Color();
    TRect Box(std::min(OldX, X), std::min(OldY, Y), std::max(OldX, X), std::max(OldY, Y));
    // A level or upright line has a box without area, which would meet nothing. From (10, 50) to
    // (40, 50) Bottom becomes 51.
    if (Box.Left == Box.Right) ++Box.Right;
    if (Box.Top == Box.Bottom) ++Box.Bottom;
    TRect Dest;
    if (TeeIntersectRect(Dest, Box, IClientRect)) {
      // X and Y are this method's own copies, so DrawValue still stores the unclipped point as the
      // start of the next segment. OldX and OldY are changed in place, and pointers drawn
      // afterwards use the clipped points.
      clipPoint(ValueIndex, X, Y);
      clipPoint(ValueIndex, OldX, OldY);
      drawLine2D(X, Y, LineColor, ValueIndex - 1);
    }
  }
  if (!PointerBehind()) pointers();
}

// Needs ValueIndex above 0. It overwrites the Old fields, which DrawValue sets again before it
// returns.
void TCustomStackSeries::drawEnteringSegment(Integer ValueIndex, Integer X, Integer Y, TColor C) {
  const Integer Before = ValueIndex - 1;
  if (FDrawArea) {
    OldX = CalcXPos(Before);
    OldY = CalcYPos(Before);
    OldBottomPos = GetOriginPos(Before);
  } else if (YMandatory) {
    // A line starts at the edge of the chart rectangle, at the height it has there: from a hidden
    // point (-20, 60) to (20, 20) with the edge at 0, it starts at (0, 40). Stairs keep the hidden
    // value's own level. An area, above, starts at the hidden point itself, because it needs that
    // value's origin too.
    OldX = GetHorizAxis()->Inverted() ? FParent->ChartRect.Right : FParent->ChartRect.Left;
    OldY = FStairs ? CalcYPos(Before) : InterpolatedPosition(XScreenToValue(OldX), ValueIndex, Before);
  } else {
    OldY = GetVertAxis()->Inverted() ? FParent->ChartRect.Bottom : FParent->ChartRect.Top;
    OldX = FStairs ? CalcXPos(Before) : InterpolatedPosition(YScreenToValue(OldY), ValueIndex, Before);
  }
  if (!IsNull(Before)) {
    OldColor = GetValueColor(Before);
    DrawSegment(ValueIndex, Before, false, X, Y, C, false);
  }
}

// Draws the segment that ends at this value, from the point the previous call left in OldX, OldY,
// OldBottomPos and OldColor. The values must therefore come in display order, starting with the
// first displayed one, which has no segment from a predecessor.
void TCustomStackSeries::DrawValue(Integer ValueIndex) {
  if (!FParent) return;
  TColor C = GetValueColor(ValueIndex);
  // A value coloured clNone keeps that colour in a pass, so the gaps of the series are also gaps
  // in its shadow and outline.
  if (FPassColor != clNone && C != clNone) C = FPassColor;
  Integer X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  const Integer FirstShown = FirstDisplayedIndex();
  if (TreatNulls() == tnSkip && IsNull(ValueIndex)) {
    // A skipped null takes the place of the previous point, so its segment has no length and the
    // next value joins across it: with value 1 null, the line runs from 0 to 2. The first
    // displayed value has no previous point and borrows the next one that is not null.
    if (ValueIndex == FirstShown) {
      for (Integer I = ValueIndex + 1; I < Count(); ++I)
        if (!IsNull(I)) {
          X = CalcXPos(I);
          Y = CalcYPos(I);
          break;
        }
    } else {
      X = OldX;
      Y = OldY;
    }
  } else if (TreatNulls() == tnDontPaint && OldColor == clNone) {
    // After a null the start is moved onto this point, so no line leads out of the gap.
    OldX = X;
    OldY = Y;
  }
  BottomPos = GetOriginPos(ValueIndex);
  const bool Forward = DrawValuesForward();
  // Drawn backwards, the previous value is the one with the higher index; it is held within the
  // visible range.
  const Integer Previous =
      Forward ? std::max(ValueIndex - 1, FirstValueIndex()) : std::min(ValueIndex + 1, LastValueIndex());
  const bool IsLast = ValueIndex == LastDisplayedIndex();
  if (ValueIndex == FirstShown) {
    if (FDark3D) {
      // A zero width would divide by zero, so the ratio is then 1; a height of 20 over a width of
      // 40 gives 0.5.
      const Integer Width = FParent->SeriesWidth3D();
      tmpDark3DRatio = Width == 0 ? 1 : std::abs(double(FParent->SeriesHeight3D()) / Width);
    }
    // Forwards, the hidden value lies before the first one drawn.
    if (ValueIndex == FirstValueIndex() && ValueIndex > 0) drawEnteringSegment(ValueIndex, X, Y, C);
    // Pointers normally come with a segment; a single displayed value has none and draws its own
    // here.
    if (IsLast) drawPointerOf(ValueIndex, X, Y, C);
  } else {
    DrawSegment(ValueIndex, Previous, IsLast, X, Y, C, true);
    // Backwards, the lowest index comes last, so the entering segment is drawn at the end instead.
    if (IsLast && FirstShown == LastValueIndex() && ValueIndex > 0) drawEnteringSegment(ValueIndex, X, Y, C);
  }
  OldX = X;
  OldY = Y;
  OldBottomPos = BottomPos;
  OldColor = C;
}

// ---------------------------------------------------------------------------
// the legend symbol

void TCustomStackSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect) {
  const TColor Color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
  // For the whole series, index -1, no value has a pointer of its own and the common one decides.
  if (Pointer()->ItemOrSelf(ValueIndex)->Visible()) {
    if (PointerBehind()) drawLegendPointer(ValueIndex, Color, Rect);
    if (FDrawLine) drawLegendLine(Color, Rect);
    if (!PointerBehind()) drawLegendPointer(ValueIndex, Color, Rect);
  } else if (!FDrawLine || FDrawArea) {
    TChartSeries::DrawLegendShape(ValueIndex, Rect);
  } else {
    drawLegendLine(Color, Rect);
  }
}

void TCustomStackSeries::drawLegendLine(TColor Color, const TRect& Rect) {
  TCanvas3D* Canvas = FParent->Canvas();
  TTeeBlend* Blend = Transparency() > 0 ? Canvas->BeginBlending(Rect, Transparency()) : nullptr;
  // a symbol pen of the legend's own was selected by the legend
  if (!FParent->LegendPen) {
    // A black pen counts as having no colour of its own, and the symbol takes the item's colour.
    const TColor LineColor = Pen()->Color() == clBlack ? Color : Pen()->Color();
    if (FParent->View3D()) {
      Canvas->Brush()->SetStyle(LineBrush());
      Canvas->Brush()->SetColor(LineColor);
      Canvas->AssignVisiblePen(Pen());
    } else {
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->AssignVisiblePenColor(Pen(), LineColor);
    }
  }
  const Integer Half = Rect.Height() / 2;
  // Keeps a thick pen inside the symbol: at a height of 10, a pen of 8 is cut to 5.
  if (Canvas->Pen()->Width() > Half) Canvas->Pen()->SetWidth(Half);
  if (FParent->View3D())
    Canvas->Rectangle(Rect);
  else
    Canvas->DoHorizLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
  if (Blend) Canvas->EndBlending(Blend);
}

void TCustomStackSeries::drawLegendPointer(Integer ValueIndex, TColor Color, const TRect& Rect) {
  TSeriesPointer* P = Pointer()->ItemOrSelf(ValueIndex);
  TSeriesPointerStyle Style = P->Style();
  TColor PointerColor = Color;
  // The event is asked only about real values, not for the whole series.
  if (OnGetPointerStyle && ValueIndex != -1) {
    Style = OnGetPointerStyle(this, ValueIndex);
    PointerColor = P->Color();
  }
  TCanvas3D* Canvas = FParent->Canvas();
  // Comes before the legend's pen is assigned below, so that the legend's pen has the last word.
  P->PrepareCanvas(Canvas, PointerColor);
  TTeePen* SymbolPen = P->Pen();
  bool Framed = Pen()->Visible();
  if (TTeePen* LegendPen = FParent->LegendPen) {
    Canvas->AssignVisiblePen(LegendPen);
    SymbolPen = LegendPen;
    Framed = LegendPen->Visible();
  }
  const Integer PenWidth = SymbolPen->Visible() ? SymbolPen->Width() : 0;
  Integer H = Rect.Width() / 2, V = Rect.Height() / 2;
  if (!Framed) {
    ++H;
    ++V;
  } else if (Rect.Width() < 2 * PenWidth || Rect.Height() < 2 * PenWidth) {
    Canvas->Pen()->SetWidth(std::min(Rect.Width(), Rect.Height()) / 2);
  }
  auto* Chart = dynamic_cast<TCustomChart*>(FParent);
  if (!Chart || !Chart->Legend()->Symbol()->Continuous()) {
    // the pointer's own proportions, never larger than the pointer
    const double Ratio = P->HorizSize() > 0 && P->VertSize() > 0 ? double(P->VertSize()) / P->HorizSize() : 1;
    // Fits the pointer into the symbol without distorting it. Half sizes of 4 by 8 in a space of
    // 10 by 6 are first cut to 4 by 6; at a ratio of 2 the height is the tighter limit, so the
    // width becomes 3.
    H = std::min(H, P->HorizSize());
    V = std::min(V, P->VertSize());
    if (V < H * Ratio)
      H = Integer(std::lround(V / Ratio));
    else
      V = Integer(std::lround(H * Ratio));
  }
  TPoint Centre{(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2};
  // the pointer and its shadow share the symbol's rectangle
  if (P->HasShadow() && P->Shadow()->ShouldDraw()) {
    const TTeeShadow* Shadow = P->Shadow();
    // A shadow of 4 by 4 moves the centre 2 left and 2 up and takes 2 off H, which stays at least
    // 1.
    Centre.X -= Shadow->HorizSize() / 2;
    Centre.Y -= Shadow->VertSize() / 2;
    H = std::max(1, H - std::abs(Shadow->HorizSize()) / 2);
  }
  P->DrawPointer(Canvas, false, Centre.X, Centre.Y, H, V, PointerColor, Style);
}

// ---------------------------------------------------------------------------
// the axis gap

void TCustomStackSeries::DrawValueOrigin(Integer ValueIndex, double StartValue, double EndValue, Integer GapSize,
                                         TChartAxis* Axis) {
  if (!FParent || !Axis || ValueIndex < 0 || ValueIndex >= Count()) return;
  Integer X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  const bool Horizontal = Axis->Horizontal();
  const Integer Half = GapSize / 2;
  // Whether pixels grow from StartValue into the gap: on a horizontal axis when it is not
  // inverted, on a vertical one when it is. With a gap of 10 and the start at pixel 200, the line
  // ends at 205, or at 195 the other way.
  const bool Ahead = Horizontal ? !GetHorizAxis()->Inverted() : GetVertAxis()->Inverted();
  const Integer H = Ahead ? Half : -Half;
  if (Horizontal)
    X = CalcXPosValue(StartValue) + H;
  else
    Y = CalcYPosValue(StartValue) + H;
  TCanvas3D* Canvas = FParent->Canvas();
  const Integer Before = ValueIndex - 1;
  bool InGap = false;
  if (Before >= 0) {
    const double V = Horizontal ? XValue(Before) : YValue(Before);
    InGap = Horizontal ? (StartValue >= V && V >= EndValue) : (StartValue <= V && V <= EndValue);
  }
  if (InGap) {
    Canvas->Pen()->SetStyle(psClear);
  } else {
    Canvas->AssignVisiblePen(Pen());
  }
  Canvas->Line(OldX, OldY, X, Y);
  if (Before >= 0) {
    // Follows the same rule for nulls as DrawSegment, with the canvas brush supplying the colour
    // when the previous value has none.
    if (OldColor != clNone)
      drawPointerOf(Before, OldX, OldY, OldColor);
    else if (TreatNulls() != tnDontPaint)
      drawPointerOf(Before, OldX, OldY, Canvas->Brush()->Color());
  }
  // The next segment starts from the point at the gap instead of the previous value, so it does
  // not cross the gap.
  OldX = X;
  OldY = Y;
}
