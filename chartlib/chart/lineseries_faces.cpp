// The faces of one line-family segment: in 3D the ribbon (with the band of
// LineHeight below it) or the steps of stairs; the area between the segment
// and the origins, with its end face in 3D and the closing lines.
#include "chartlib/chart/lineseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"

#include <algorithm>
#include <initializer_list>

namespace {
// How much darker the faces that Dark3D shades are.
constexpr Byte DarkenAmount = 64;
// The front faces of areas turn to the back plane beyond these angles.
constexpr Integer FrontQuarter = 90;
constexpr Integer BackQuarter = 270;

// Whatever is drawn in its lifetime is blended with the transparency:
// with the empty rectangle on canvases that blend by themselves, else over
// Area.
class TFaceBlend {
public:
  TFaceBlend(TCanvas3D* Canvas, TTeeTransparency Transparency, const TRect& Area)
      : FCanvas(Transparency > 0 ? Canvas : nullptr) {
    if (FCanvas) FBlend = Canvas->BeginBlending(Canvas->SupportsAlpha() ? TRect() : Area, Transparency);
  }
  ~TFaceBlend() {
    if (FCanvas) FCanvas->EndBlending(FBlend);
  }
  TFaceBlend(const TFaceBlend&) = delete;
  TFaceBlend& operator=(const TFaceBlend&) = delete;

private:
  TCanvas3D* FCanvas;
  TTeeBlend* FBlend = nullptr;
};

// The bounds of Points projected at depths Z0 and Z1, widened by Margin.
TRect projectedBounds(TCanvas3D* Canvas, std::initializer_list<TPoint> Points, Integer Z0, Integer Z1,
                      Integer Margin) {
  const TPoint First = Canvas->Calculate3DPosition(*Points.begin(), Z0);
  TRect R(First.X, First.Y, First.X, First.Y);
  for (const TPoint& P : Points)
    for (Integer Z : {Z0, Z1}) {
      const TPoint S = Canvas->Calculate3DPosition(P, Z);
      R = TRect(std::min(R.Left, S.X), std::min(R.Top, S.Y), std::max(R.Right, S.X), std::max(R.Bottom, S.Y));
    }
  return TRect(R.Left - Margin, R.Top - Margin, R.Right + Margin, R.Bottom + Margin);
}

// A back colour for brushes whose own is automatic.
TColor solidBack(TColor C) { return C == clDefault ? clWhite : C; }
}  // namespace

// ---------------------------------------------------------------------------
// 3D: ribbon, band and steps

void TCustomStackSeries::drawFace3D(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor C) {
  TCanvas3D* Canvas = FParent->Canvas();
  TTeeBrush* Face = Brush();
  TColor F;
  if (FPassColor != clNone)
    F = FPassColor;
  else if (!FColorEachLine && !FDrawArea)
    F = SeriesColor();
  else
    F = AreaColorFor(Face->Color() == clDefault ? C : Face->Color());
  Canvas->AssignBrush(Face, F, Face->HasImage() ? clWhite : solidBack(Face->BackColor()));
  if (!GetHoverPen(ValueIndex - 1)) Canvas->AssignVisiblePen(Pen());
  if (FStairs)
    drawSteps3D(X, Y, F);
  else
    drawRibbon3D(IsLast, X, Y, F);
}

// Every face spans StartZ to EndZ: treads (where a step keeps its value)
// lie flat, risers (where it changes) stand upright.  Dark3D shades the
// face that changes the value.
void TCustomStackSeries::drawSteps3D(Integer X, Integer Y, TColor F) {
  TCanvas3D* Canvas = FParent->Canvas();
  const bool Forward = DrawValuesForward();
  auto shaded = [&](auto Draw) {
    if (FDark3D) Canvas->Brush()->SetColor(TeeDarkenColor(F, DarkenAmount));
    Draw();
    if (FDark3D) Canvas->Brush()->SetColor(F);
  };
  auto tread = [&](Integer Left, Integer At, Integer Right) { Canvas->RectangleY(Left, At, Right, StartZ, EndZ); };
  auto riser = [&](Integer At, Integer Top, Integer Bottom) { Canvas->RectangleZ(At, Top, Bottom, StartZ, EndZ); };
  if (YMandatory) {
    auto darkRiser = [&](Integer At, Integer Top, Integer Bottom) { shaded([&] { riser(At, Top, Bottom); }); };
    if (!FInvertedStairs && Forward) {
      tread(OldX, OldY, X);
      darkRiser(X, Y, OldY);
    } else if (!FInvertedStairs) {
      tread(OldX, Y, X);
      darkRiser(OldX, OldY, Y);
    } else if (Forward) {
      darkRiser(OldX, OldY, Y);
      tread(X, Y, OldX);
    } else {
      darkRiser(X, OldY, Y);
      tread(OldX, OldY, X);
    }
    return;
  }
  auto darkTread = [&](Integer Left, Integer At, Integer Right) { shaded([&] { tread(Left, At, Right); }); };
  if (!FInvertedStairs) {
    riser(Forward ? OldX : X, OldY, Y);
    darkTread(OldX, Forward ? Y : OldY, X);
  } else {
    darkTread(X, Y, OldX);
    riser(X, OldY, Y);
  }
}

void TCustomStackSeries::drawRibbon3D(bool IsLast, Integer X, Integer Y, TColor F) {
  TCanvas3D* Canvas = FParent->Canvas();
  const Integer PenMargin = Canvas->Pen()->Width();
  if (FLineHeight != 0 && !FDrawArea) {
    TFourPoints Band{{{X, Y}, {OldX, OldY}, {OldX, OldY + FLineHeight}, {X, Y + FLineHeight}}};
    const TFaceBlend Blend(Canvas, Transparency(),
                           projectedBounds(Canvas, {Band[0], Band[1], Band[2], Band[3]}, StartZ, StartZ, PenMargin));
    Canvas->PlaneFour3D(Band, StartZ, StartZ);
    if (IsLast) Canvas->RectangleZ(X, Y, Y + FLineHeight, StartZ, EndZ);
  }
  // a segment rising more steeply than the depth shows its darker side
  const bool Darker = FDark3D && !Canvas->SupportsFullRotation() && X != OldX && tmpDark3DRatio != 0 &&
                      tmpDark3DRatio < double(OldY - Y) / (X - OldX);
  TColor Color = Darker ? TeeDarkenColor(F, DarkenAmount) : F;
  if (Canvas->Monochrome()) Color = clWhite;
  const TFaceBlend Blend(Canvas, Transparency(), projectedBounds(Canvas, {{X, Y}, {OldX, OldY}}, StartZ, EndZ, PenMargin));
  FParent->SetBrushCanvas(Color, Brush(), solidBack(Brush()->BackColor()));
  Canvas->Plane3D({X, Y}, {OldX, OldY}, StartZ, EndZ);
}

// ---------------------------------------------------------------------------
// areas

void TCustomStackSeries::drawArea(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor C) {
  TCanvas3D* Canvas = FParent->Canvas();
  const TColor K = AreaColorFor(FAreaBrush->BackColor() == clDefault ? C : FAreaBrush->BackColor());
  const bool Hovered = GetHoverPen(ValueIndex - 1);
  if (!Hovered) {
    TTeePen* Lines = FAreaLinesPen.get();
    const bool OwnColour = Lines->Visible() && Lines->Color() != clDefault && FPassColor == clNone;
    Canvas->AssignVisiblePenColor(Lines, OwnColour ? Lines->Color() : C);
  }
  clipPoint(ValueIndex, X, Y);
  clipPoint(ValueIndex, OldX, OldY);
  TColor Back = FAreaBrush->Color() == clDefault ? SeriesColor() : FAreaBrush->Color();
  if (FAreaBrush->HasImage() && Back == K) Back = clWhite;
  FParent->SetBrushCanvas(K, FAreaBrush.get(), Back);
  const bool In3D = FParent->View3D();
  if (In3D) drawAreaEnd(ValueIndex, IsLast, X, Y, K, Back);
  if (FStairs) {
    drawAreaStep(ValueIndex, X, Y);
  } else {
    const TFourPoints Face = YMandatory ? TFourPoints{{{OldX, OldBottomPos}, {OldX, OldY}, {X, Y}, {X, BottomPos}}}
                                        : TFourPoints{{{OldBottomPos, OldY}, {OldX, OldY}, {X, Y}, {BottomPos, Y}}};
    {
      const TFaceBlend Blend(Canvas, Transparency(),
                             projectedBounds(Canvas, {Face[0], Face[1], Face[2], Face[3]}, StartZ, StartZ, 0));
      if (!In3D) {
        Canvas->Polygon(Face);
      } else {
        const Integer Rotation = FParent->View3DOptions()->Rotation();
        Canvas->PlaneWithZ(Face, Rotation <= FrontQuarter || Rotation >= BackQuarter ? StartZ : EndZ);
        if (Canvas->SupportsFullRotation()) Canvas->PlaneWithZ(Face, EndZ);
      }
    }
    if (Hovered || Pen()->Visible()) {
      if (!Hovered) Canvas->AssignVisiblePen(Pen());
      Canvas->LineWithZ(OldX, OldY, X, Y, StartZ);
    }
  }
  if (FClosed) drawClosingLines(ValueIndex, X, Y);
}

// The side of the area at a point where it ends: the last point, or beside
// a null that cuts the line.
void TCustomStackSeries::drawAreaEnd(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor K, TColor Back) {
  const bool CutByNull = TreatNulls() == tnDontPaint && ((ValueIndex + 1 < Count() && IsNull(ValueIndex + 1)) ||
                                                         (ValueIndex > 0 && IsNull(ValueIndex - 1)));
  if (!IsLast && !CutByNull) return;
  TCanvas3D* Canvas = FParent->Canvas();
  if (FDark3D) Canvas->Brush()->SetColor(TeeDarkenColor(K, DarkenAmount));
  {
    const TFaceBlend Blend(Canvas, Transparency(), projectedBounds(Canvas, {{X, Y}, {X, BottomPos}}, StartZ, EndZ, 0));
    if (YMandatory)
      Canvas->RectangleZ(X, Y, BottomPos, StartZ, EndZ);
    else
      Canvas->RectangleY(X, Y, BottomPos, StartZ, EndZ);
  }
  if (FDark3D) FParent->SetBrushCanvas(K, FAreaBrush.get(), Back);
}

// The rectangle under one step, from the origin to the step's value, and
// the step's lines over it.
void TCustomStackSeries::drawAreaStep(Integer ValueIndex, Integer X, Integer Y) {
  TCanvas3D* Canvas = FParent->Canvas();
  const bool Forward = DrawValuesForward();
  // anti-aliased edges would leave a seam between neighbouring steps
  const bool Overlap = Canvas->GetSupportsAntiAliasing();
  const Integer Origin = FInvertedStairs ? BottomPos : OldBottomPos;
  TRect R;
  if (YMandatory) {
    const Integer Previous = OldX + (Overlap ? 1 : 0);
    const Integer Step = FInvertedStairs ? (Forward ? Y : OldY) : (Forward ? OldY : Y);
    R = Forward ? TRect(Previous, Origin, X + 1, Step) : TRect(X + 1, Origin, Previous, Step);
  } else {
    const Integer Previous = OldY - (Overlap ? 1 : 0);
    const Integer Step = FInvertedStairs ? (Forward ? X : OldX) : (Forward ? OldX : X);
    R = TRect(Origin, Previous + 1, Step + 1, Y);
  }
  {
    const TFaceBlend Blend(Canvas, Transparency(),
                           projectedBounds(Canvas, {R.TopLeft(), R.BottomRight()}, StartZ, StartZ, 0));
    if (!FParent->View3D()) {
      Canvas->Rectangle(R);
    } else {
      Canvas->RectangleWithZ(R, StartZ);
      if (Canvas->SupportsFullRotation()) Canvas->RectangleWithZ(R, EndZ);
    }
  }
  if (Pen()->Visible()) drawAreaStepLines(ValueIndex, X, Y);
}

// The tread of the step and its risers.  The first riser of inverted
// stairs and the last of normal ones stay open; the step's rectangle
// covers the riser before it, which normal stairs draw again.
void TCustomStackSeries::drawAreaStepLines(Integer ValueIndex, Integer X, Integer Y) {
  TCanvas3D* Canvas = FParent->Canvas();
  Canvas->AssignVisiblePen(Pen());
  // along the index axis, then across it to the value
  auto line = [&](Integer Along0, Integer Value0, Integer Along1, Integer Value1) {
    if (YMandatory)
      Canvas->LineWithZ(Along0, Value0, Along1, Value1, StartZ);
    else
      Canvas->LineWithZ(Value0, Along0, Value1, Along1, StartZ);
  };
  const bool Forward = DrawValuesForward();
  const Integer OldAlong = YMandatory ? OldX : OldY, Along = YMandatory ? X : Y;
  const Integer OldValue = YMandatory ? OldY : OldX, Value = YMandatory ? Y : X;
  if (FInvertedStairs) {
    const Integer Tread = Forward ? Value : OldValue;
    line(OldAlong, Tread, Along, Tread);
    if (ValueIndex > FirstValueIndex() + 1) {
      const Integer Riser = Forward ? OldAlong : Along;
      line(Riser, OldValue, Riser, Value);
    }
    return;
  }
  const Integer Tread = Forward ? OldValue : Value;
  line(OldAlong, Tread, Along, Tread);
  if (ValueIndex < LastValueIndex()) {
    const Integer Riser = Forward ? Along : OldAlong;
    line(Riser, OldValue, Riser, Value);
  }
  // backward, the value two before lies on the side already drawn
  if (Forward && ValueIndex > FirstDisplayedIndex() + 1)
    line(OldAlong, OldValue, OldAlong, YMandatory ? CalcYPos(ValueIndex - 2) : CalcXPos(ValueIndex - 2));
}

void TCustomStackSeries::drawClosingLines(Integer ValueIndex, Integer X, Integer Y) {
  TCanvas3D* Canvas = FParent->Canvas();
  // a line across the value axis at Along, from the value From down to
  // the origin To
  auto close = [&](Integer Along, Integer From, Integer To) {
    if (YMandatory)
      Canvas->VertLine3D(Along, From, To, StartZ);
    else
      Canvas->HorizLine3D(From, To, Along, StartZ);
  };
  const Integer OldAlong = YMandatory ? OldX : OldY, Along = YMandatory ? X : Y;
  const Integer OldValue = YMandatory ? OldY : OldX, Value = YMandatory ? Y : X;
  const bool InvertedSteps = FStairs && FInvertedStairs, NormalSteps = FStairs && !FInvertedStairs;
  const Integer Last = Count() - 1;
  const bool IndexInverted = (YMandatory ? GetHorizAxis() : GetVertAxis())->Inverted();
  // each point's own origin: a stacked area's differ from point to point
  if (!IndexInverted) {
    if (ValueIndex == 1) close(OldAlong, InvertedSteps ? Value : OldValue, OldBottomPos);
    if (ValueIndex == Last) close(Along, NormalSteps ? OldValue : Value, BottomPos);
  } else {
    if (ValueIndex == 0) close(Along, InvertedSteps ? OldValue : Value, BottomPos);
    if (ValueIndex == Last - 1) close(OldAlong, NormalSteps ? Value : OldValue, OldBottomPos);
  }
  if (!hasFixedOrigin() || ValueIndex != LastDisplayedIndex()) return;
  // the base line along the fixed origin
  auto along = [this](Integer I) { return YMandatory ? CalcXPos(I) : CalcYPos(I); };
  const Integer From = along(IndexInverted ? Last : 0), To = IndexInverted ? along(0) : Along;
  if (YMandatory)
    Canvas->HorizLine3D(From, To, BottomPos, StartZ);
  else
    Canvas->VertLine3D(BottomPos, From, To, StartZ);
}
