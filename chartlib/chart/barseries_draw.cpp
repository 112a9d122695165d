// Painting one bar of either orientation: the shadow, emboss and blend
// passes, every bar style in 2D and 3D, rounded rectangles, the bevel, tick
// lines, the marks' placement and the point-in-bar test.
#include "chartlib/chart/barseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The bevel's light and dark edges.
constexpr Byte BevelLight = 128;
constexpr Byte BevelDark = 64;
// Arrow bars: the shaft is half the head's width.
constexpr double ArrowShaftPercent = 50;

// Bar bounds may arrive with their edges reversed, Bottom above Top on screen or Right before
// Left. This puts them in ascending order: Top 200 and Bottom 150 become 150 and 200.
TRect normalised(TRect R) {
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

// Both rectangles must already be normalised, because the minimum is taken of Left and Top alone
// and the maximum of Right and Bottom alone.
TRect unionOf(const TRect& A, const TRect& B) {
  return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom));
}

// Start + Round(F x (End - Start)) on each of red, green and blue.
TColor blendTowards(TColor Start, TColor End, double F) {
  const Integer S = ColorToRGB(Start), E = ColorToRGB(End);
  Integer Result = 0;
  for (Integer Shift = 0; Shift <= 16; Shift += 8) {
    const Integer A = (S >> Shift) & 0xFF, B = (E >> Shift) & 0xFF;
    // With A = 200, B = 100 and F = 0.25 the channel becomes 200 - 25 = 175. An F outside 0..1
    // could leave the byte range, and the clamp stops it spilling into the neighbouring channel
    // when it is shifted into place.
    const Integer C = std::clamp(A + Integer(Round(F * (B - A))), Integer(0), Integer(255));
    Result |= C << Shift;
  }
  return TColor(Result);
}

// The styles drawn as a rectangle, whose tick lines run across the bar.
bool isRectStyle(TBarStyle S) {
  return S == bsRectangle || S == bsRectGradient || S == bsBevel || S == bsRoundRectangle;
}

}  // namespace

// ---------------------------------------------------------------------------
// one value

void TCustomBarSeries::DrawValue(Integer ValueIndex) {
  TChartSeries::DrawValue(ValueIndex);
  if (!FParent) return;
  NormalBarColor = GetValueColor(ValueIndex);
  // A point without a colour paints nothing at all, its shadow and emboss included.
  if (NormalBarColor == clNone) return;
  const double Value = MandatoryValueList()->GetValue(ValueIndex);
  // a NaN or infinite value has no place on the axis
  if (!std::isfinite(Value)) return;
  // The passes below share FBarBounds and NormalBarColor as their working state, so both must be
  // set before the first pass runs.
  FBarBounds = CalcBarBounds(ValueIndex);
  // A zero in a stack adds no length, so it is left out; in the other layouts a zero value still
  // goes through the passes.
  if (Value == 0 && (FMultiBar == mbStacked || FMultiBar == mbStacked100 || IsSelfStacked())) return;
  // Painting order matters: shadow, then emboss, then the bar itself on top of both.
  drawShadowPass(ValueIndex, FShadow.get());
  drawShadowPass(ValueIndex, FEmboss.get());
  drawBlended(ValueIndex, Transparency());
}

// Paints the shadow or emboss in one of two ways: the effect object draws a soft rectangle, or the
// whole bar is drawn again, displaced and in the effect's colour. The bounds, bar colour and pen
// colour are changed for this and must be put back before the next pass.
void TCustomBarSeries::drawShadowPass(Integer ValueIndex, TTeeShadow* E) {
  if (!E->ShouldDraw()) return;
  const TColor OldPenColor = Pen()->Color();
  const TRect OldBounds = FBarBounds;
  NormalBarColor = E->Color();
  Pen()->SetColor(NormalBarColor);
  Integer DX = E->HorizSize(), DY = E->VertSize();
  switch (E->Direction()) {
    case sdLeftTop: DX = -DX; DY = -DY; break;
    case sdLeftBottom: DX = -DX; break;
    case sdRightTop: DY = -DY; break;
    default: break;
  }
  TRect& B = FBarBounds;
  // Across the bar both sides shift together. Along the value axis just one edge moves, so the
  // length changes: with DY = 3, a vertical bar from Top 50 to Bottom 200 becomes 53 to 200.
  if (YMandatory) {
    B.Left += DX;
    B.Right += DX;
    if (B.Bottom > B.Top)
      B.Top += DY;
    else
      B.Bottom -= DY;
  } else {
    B.Top += DY;
    B.Bottom += DY;
    if (B.Right > B.Left)
      B.Right += DX;
    else
      B.Left -= DX;
  }
  // A soft effect can only follow a rectangle or one rounded at all four corners. Tapered and
  // curved styles, and bars rounded at one end, take the second route so that their shadow keeps
  // their outline.
  const bool Soft = E->Smooth() && (isRectStyle(FBarStyle) && (FBarStyle != bsRoundRectangle || FBarRound == brBothEnds));
  TCanvas3D* C = FParent->Canvas();
  if (Soft) {
    const bool Orthogonal = FParent->View3DOptions()->Orthogonal();
    if (!FParent->View3D() || Orthogonal) {
      // In an orthogonal 3D view the effect lies on the bar's back plane.
      if (FParent->View3D() && C->SupportsFullRotation()) E->ZPosition = EndZ;
      E->Draw(C, OldBounds, FBarStyle == bsRoundRectangle ? FRoundSize : 0, 0);
    } else {
      // Once the view is not orthogonal the rectangle is no longer upright on screen, so its four
      // corners are projected at the back plane and the effect is drawn through them.
      TFourPoints P;
      C->FourPointsFromRect(OldBounds, EndZ, P);
      E->Draw(C, P);
    }
  } else {
    // The displaced FBarBounds and the effect's colour are in force here, and the effect's own
    // transparency replaces the series' one.
    drawBlended(ValueIndex, E->Transparency());
  }
  // The saved copy also undoes the pen inset that drawBarShape makes in FBarBounds, so the next
  // pass starts from the full bar.
  FBarBounds = OldBounds;
  NormalBarColor = GetValueColor(ValueIndex);
  Pen()->SetColor(OldPenColor);
}

// Draws the bar from the current FBarBounds, inside a blending layer when Transparency is above
// zero. Both the shadow passes and the final bar can come through here.
void TCustomBarSeries::drawBlended(Integer ValueIndex, TTeeTransparency Transparency) {
  TCanvas3D* C = FParent->Canvas();
  TTeeBlend* Blend = nullptr;
  if (Transparency > 0) {
    TRect R;
    if (C->SupportsAlpha()) {
      // A canvas with alpha support gets an empty rectangle; the region is worked out only for the
      // other canvases.
      R = TRect();
    } else if (FParent->View3D()) {
      TRect B = FBarBounds;
      // The outline reaches past the right and bottom edges, so the region grows by the pen's
      // width to take it in.
      if (Pen()->Visible()) {
        B.Right += Pen()->Width();
        B.Bottom += Pen()->Width();
      }
      // The region spans the projected front and back faces. Each is normalised first, since
      // reversed bar bounds would spoil the union.
      R = unionOf(normalised(C->RectFromRectZ(B, StartZ)), normalised(C->RectFromRectZ(B, EndZ)));
    } else {
      R = FBarBounds;
    }
    Blend = C->BeginBlending(R, Transparency);
  }
  const TRect& B = FBarBounds;
  // DrawBar receives the two ends in ascending order while FBarBounds keeps its own, possibly
  // reversed, order. Bounds of Top 200 and Bottom 150 are passed as 150 and 200.
  if (YMandatory)
    DrawBar(ValueIndex, std::min(B.Top, B.Bottom), std::max(B.Top, B.Bottom));
  else
    DrawBar(ValueIndex, std::min(B.Left, B.Right), std::max(B.Left, B.Right));
  if (Transparency > 0) C->EndBlending(Blend);
}

// ---------------------------------------------------------------------------
// the shape of one bar

bool TCustomBarSeries::applyRelativeGradient(Integer ValueIndex) {
  // Prepares the gradient for one bar and returns true when its two colours were exchanged. The
  // caller must then exchange them back after painting.
  TTeeGradient* G = Gradient();
  const double V = MandatoryValueList()->GetValue(ValueIndex);
  if (!FGradientRelative) {
    G->SetEndColor(NormalBarColor);
  } else {
    TChartValueList* L = MandatoryValueList();
    double F;
    // F is the share of the scale that the bar reaches. With an origin of 0 and a maximum of 200,
    // a value of 50 gives 0.25; with a minimum of -80, a value of -20 also gives 0.25. Without an
    // origin, a maximum of 50, a range of 40 and a value of 30 give 1 - 20 / 40 = 0.5.
    if (FUseOrigin)
      F = V >= FOrigin ? (V - FOrigin) / (L->MaxValue() - FOrigin) : (FOrigin - V) / (FOrigin - L->MinValue());
    else
      F = 1 - (L->MaxValue() - V) / L->Range();
    // equal values leave no range to scale by: the bar's own colour
    if (!std::isfinite(F)) F = 1;
    // The start colour stays put and the end colour goes only part of the way to the bar's colour,
    // so a short bar shows just the beginning of the transition a full one has.
    G->SetEndColor(blendTowards(G->StartColor(), NormalBarColor, F));
  }
  const bool Below = FUseOrigin && FGradientRelative && V < FOrigin;
  // Either condition alone turns the bar round, and both together cancel out: a value below the
  // origin on an inverted axis needs no exchange. A missing value axis counts as not inverted.
  const bool Swap = Below != (valueAxis() && valueAxis()->Inverted());
  if (Swap) {
    const TColor Start = G->StartColor();
    G->SetStartColor(G->EndColor());
    G->SetEndColor(Start);
  }
  return Swap;
}

// StartPos and EndPos are the bar's ends along the value axis, StartPos being the smaller
// coordinate: the top of a vertical bar or the left of a horizontal one. Colours and pen are set
// first, then the shape is drawn, and the bevel and tick lines go on top.
void TCustomBarSeries::drawBarShape(Integer BarIndex, Integer StartPos, Integer EndPos) {
  if (!FParent || !FParent->Canvas()->Brush()) return;
  TCanvas3D* C = FParent->Canvas();
  TBarStyle Style = FBarStyle;
  // The handler may replace the style for this bar alone, so the drawing below goes by Style and
  // not by FBarStyle.
  if (OnGetBarStyle) OnGetBarStyle(this, BarIndex, Style);
  // This has to come before the next line, which prepares the gradient's colours only if it is
  // visible.
  if (Style == bsRectGradient) Gradient()->SetVisible(true);
  const bool Swapped = Gradient()->Visible() && applyRelativeGradient(BarIndex);
  SetPenBrushBar(NormalBarColor, BarIndex);
  // A pen straddles the edge it draws, so the bar shrinks by half its width: a width of 5 takes 2
  // pixels off each side, a width of 1 takes none. FBarBounds itself changes, and the bevel and
  // tick lines later use the reduced rectangle; StartPos and EndPos stay as they were.
  if (Pen()->Visible() && Pen()->Width() / 2 > 0) {
    const Integer H = Pen()->Width() / 2;
    FBarBounds = TRect(FBarBounds.Left + H, FBarBounds.Top + H, FBarBounds.Right - H, FBarBounds.Bottom - H);
  }
  const bool V = YMandatory;
  const Integer Left = FBarBounds.Left, Top = FBarBounds.Top, Right = FBarBounds.Right, Bottom = FBarBounds.Bottom;
  const Integer Mid = V ? (Left + Right) / 2 : (Top + Bottom) / 2;
  const Integer Z0 = StartZ, Z1 = EndZ;
  // arrows run from the base to the value end whatever the sign
  auto DrawArrow = [&](bool Inverted, Integer Z0A, Integer Z1A) {
    const TPoint Base = V ? TPoint{Mid, EndPos} : TPoint{StartPos, Mid};
    const TPoint Tip = V ? TPoint{Mid, StartPos} : TPoint{EndPos, Mid};
    // The head is as wide as the bar and half as long as it is wide: a bar 40 pixels across has a
    // head of 40 by 20.
    const Integer Width = V ? Right - Left : Bottom - Top;
    C->Arrow(/*Filled=*/true, Inverted ? Tip : Base, Inverted ? Base : Tip, Width, Width / 2, Z0A, Z1A,
             ArrowShaftPercent);
  };
  if (FParent->View3D()) {
    // The side and point counts belong to the canvas, which others draw on too, so they are saved
    // here and restored after the shape.
    const Integer OldSides = C->CylinderSides(), OldPoints = C->CirclePointCount();
    C->SetCylinderSides(std::max(TeeMinCirclePoints, FSides));
    if (V) C->SetCirclePointCount(2 * C->CylinderSides());
    switch (Style) {
      case bsRectangle:
      case bsRectGradient:
      case bsBevel:
      case bsRoundRectangle: {
        // A radius of 0 gives the other rectangular styles square corners.
        const Integer Round = Style == bsRoundRectangle ? FRoundSize : 0;
        if (V)
          C->Cube(Left, Right, StartPos, EndPos, Z0, Z1, FDark3D, Round);
        else
          C->Cube(StartPos, EndPos, Top, Bottom, Z0, Z1, FDark3D, Round);
        break;
      }
      case bsPyramid:
      case bsInvPyramid: {
        // The inverted form is the same solid with its value-axis ends exchanged. For StartPos 100
        // and EndPos 300, a vertical pyramid goes from 100 to 300 and an inverted one from 300 to
        // 100.
        const bool Inv = Style == bsInvPyramid;
        if (V)
          C->Pyramid(V, Left, Inv ? EndPos : StartPos, Right, Inv ? StartPos : EndPos, Z0, Z1, FDark3D);
        else
          C->Pyramid(V, Inv ? EndPos : StartPos, Top, Inv ? StartPos : EndPos, Bottom, Z0, Z1, FDark3D);
        break;
      }
      // A slanted cube is a cylinder with four sides. The count set above is overridden until the
      // restore below the switch.
      case bsSlantCube: C->SetCylinderSides(4); [[fallthrough]];
      case bsCilinder: C->Cylinder(V, Left, Top, Right, Bottom, Z0, Z1, FDark3D); break;
      case bsEllipse: C->EllipseWithZ(Left, Top, Right, Bottom, MiddleZ); break;
      case bsCone:
      case bsInvCone: {
        const bool Inv = Style == bsInvCone;
        if (V)
          C->Cone(V, Left, Inv ? EndPos : StartPos, Right, Inv ? StartPos : EndPos, Z0, Z1, FDark3D, FConePercent);
        else
          C->Cone(V, Inv ? EndPos : StartPos, Top, Inv ? StartPos : EndPos, Bottom, Z0, Z1, FDark3D, FConePercent);
        break;
      }
      case bsArrow: DrawArrow(false, Z0, Z1); break;
      case bsInvArrow: DrawArrow(true, Z0, Z1); break;
      case bsDiamond:
        if (V)
          C->Diamond(Left, StartPos, Right, EndPos, Z0, Z1);
        else
          C->Diamond(StartPos, Top, EndPos, Bottom, Z0, Z1);
        break;
      case bsCustom: break;
    }
    C->SetCylinderSides(OldSides);
    C->SetCirclePointCount(OldPoints);
  } else {
    auto Triangle = [C](TPoint A, TPoint B, TPoint Cc) {
      const TPoint P[] = {A, B, Cc};
      C->Polygon(P);
    };
    // In a flat chart solids fall back to outlines: a cylinder becomes a rectangle, and pyramids
    // and cones share the same triangles.
    switch (Style) {
      case bsRectangle:
      case bsCilinder:
      case bsRectGradient:
      case bsBevel: BarRectangle(NormalBarColor, FBarBounds); break;
      case bsRoundRectangle: BarRectangle(NormalBarColor, FBarBounds, /*Rounded=*/true); break;
      case bsPyramid:
      case bsCone:
        if (V)
          Triangle({Left, EndPos}, {Mid, StartPos}, {Right, EndPos});
        else
          Triangle({StartPos, Top}, {EndPos, Mid}, {StartPos, Bottom});
        break;
      case bsInvPyramid:
      case bsInvCone:
        if (V)
          Triangle({Left, StartPos}, {Mid, EndPos}, {Right, StartPos});
        else
          Triangle({EndPos, Top}, {StartPos, Mid}, {EndPos, Bottom});
        break;
      case bsEllipse: C->Ellipse(FBarBounds); break;
      case bsArrow: DrawArrow(false, MiddleZ, MiddleZ); break;
      case bsInvArrow: DrawArrow(true, MiddleZ, MiddleZ); break;
      // The line along the middle stands for the edge between the two visible sides and sets this
      // style apart from a plain rectangle.
      case bsSlantCube:
        BarRectangle(NormalBarColor, FBarBounds);
        if (V)
          C->DoVertLine(Mid, Top, Bottom);
        else
          C->DoHorizLine(Left, Right, Mid);
        break;
      case bsDiamond:
        if (V)
          C->Diamond(Left, StartPos, Right, EndPos, StartZ, EndZ);
        else
          C->Diamond(StartPos, Top, EndPos, Bottom, StartZ, EndZ);
        break;
      case bsCustom: break;
    }
  }
  // The gradient is shared by the bars of the series. Left exchanged, it would make the next bar
  // blend from this bar's end colour instead of the common start colour.
  if (Swapped) {
    TTeeGradient* G = Gradient();
    const TColor Start = G->StartColor();
    G->SetStartColor(G->EndColor());
    G->SetEndColor(Start);
  }
  if (Style == bsBevel) drawBevel();
  drawTickLines(StartPos, EndPos, Style);
}

void TCustomBarSeries::BarRectangle(TColor, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom,
                                    bool Rounded) {
  // The edges may come reversed, and this is kept on purpose until the rounding below, where the
  // order tells which end is the base.
  TCanvas3D* C = FParent->Canvas();
  // the pen takes the fill's colour, so a line or a thin bar shows it
  auto PenInBrushColor = [C] {
    C->Pen()->SetColor(C->Brush()->Color());
    if (C->Pen()->Style() == psClear) C->Pen()->SetStyle(psSolid);
  };
  if (C->Brush()->Style() == bsSolid) {
    // A rectangle with no width or no height has no area to fill, so the bar is shown as a line.
    if (ARight == ALeft || ATop == ABottom) {
      PenInBrushColor();
      C->Line(ALeft, ATop, ARight, ABottom);
      return;
    }
    const Integer W = C->Pen()->Width();
    // When the pen is as thick as the bar, the outline would hide the fill. With a width of 3 on a
    // bar 2 pixels high, the outline takes the fill's colour and the brush is switched off.
    if (Pen()->Visible() && (W >= std::abs(ARight - ALeft) || W >= std::abs(ABottom - ATop))) {
      PenInBrushColor();
      C->Brush()->SetStyle(bsClear);
    }
  }
  if (Rounded && FBarRound != brNone) {
    const TRect R = normalised(TRect(ALeft, ATop, ARight, ABottom));
    if (FBarRound == brBothEnds) {
      C->RoundRect(R, FRoundSize, FRoundSize);
      return;
    }
    // the corners at the base stay square
    TTeeCorners Corners{TNotifyEvent()};
    // A vertical bar with Top 50 and Bottom 200 has its base at the bottom, so the lower corners
    // stay square. With Top 200 and Bottom 150 the base is the upper edge on screen, and the upper
    // corners do. Horizontal bars choose between the left and right corners in the same way.
    const bool SquareFirst = YMandatory ? ABottom < ATop : ARight < ALeft;
    TTeeCorner* Square[2];
    if (YMandatory) {
      Square[0] = SquareFirst ? Corners.LeftTop() : Corners.LeftBottom();
      Square[1] = SquareFirst ? Corners.RightTop() : Corners.RightBottom();
    } else {
      Square[0] = SquareFirst ? Corners.RightTop() : Corners.LeftTop();
      Square[1] = SquareFirst ? Corners.RightBottom() : Corners.LeftBottom();
    }
    for (TTeeCorner* Corner : Square) Corner->SetStyle(cosNone);
    C->RoundRect(R, FRoundSize, FRoundSize, &Corners);
    return;
  }
  C->Rectangle(ALeft, ATop, ARight, ABottom);
}

void TCustomBarSeries::drawBevel() {
  const bool Orthogonal = FParent->View3DOptions()->Orthogonal();
  // The bevel is a flat upright frame, which would not line up with a bar face turned by a
  // non-orthogonal view.
  if (FParent->View3D() && !Orthogonal) return;
  TRect R = FBarBounds;
  // The frame moves inward by the pen's width so that it does not cover the outline.
  if (Pen()->Visible()) {
    const Integer W = Pen()->Width();
    R = TRect(R.Left + W, R.Top + W, R.Right - W, R.Bottom - W);
    if (FParent->View3D()) {
      ++R.Right;
      ++R.Bottom;
    }
  }
  FParent->Canvas()->Frame3D(R, TeeBrightenColor(NormalBarColor, BevelLight), TeeDarkenColor(NormalBarColor, BevelDark),
                             FBevelSize);
}

// Only ticks strictly between the ends count, as one at an end would fall on the bar's own edge.
// For a bar from 100 to 300, ticks at 100, 150, 250 and 300 give lines at 150 and 250. The test
// relies on StartPos being the smaller coordinate.
void TCustomBarSeries::drawTickLines(Integer StartPos, Integer EndPos, TBarStyle Style) {
  if (!FTickLines || !FTickLines->Visible() || !valueAxis()) return;
  FParent->Canvas()->AssignVisiblePen(FTickLines.get());
  for (Integer P : valueAxis()->Tick)
    if (StartPos < P && P < EndPos) DrawTickLine(P, Style);
}

void TCustomBarSeries::DrawTickLine(Integer Position, TBarStyle Style) {
  TCanvas3D* C = FParent->Canvas();
  const bool V = YMandatory;
  const TRect& B = FBarBounds;
  const bool Is3D = FParent->View3D();
  if (isRectStyle(Style)) {
    // When the chart is seen from behind, the back plane is the one facing the viewer, so the line
    // goes there.
    const Integer Z = Is3D && FParent->View3DOptions()->BackFaced() ? EndZ : StartZ;
    if (V)
      C->HorizLine3D(B.Left, B.Right, Position, Z);
    else
      C->VertLine3D(Position, B.Top, B.Bottom, Z);
    if (!Is3D) return;
    // the depth line goes on the side face the viewer sees
    auto Facing = [&](Integer Edge) {
      // Three corners of the side face at Edge are projected, and the direction in which they turn
      // on screen tells whether the face looks towards the viewer.
      return V ? !TeeIsBackFace(C->Calculate3DPosition(Edge, B.Bottom, StartZ),
                                C->Calculate3DPosition(Edge, B.Bottom, EndZ),
                                C->Calculate3DPosition(Edge, B.Top, EndZ))
               : !TeeIsBackFace(C->Calculate3DPosition(B.Left, Edge, StartZ),
                                C->Calculate3DPosition(B.Left, Edge, EndZ),
                                C->Calculate3DPosition(B.Right, Edge, EndZ));
    };
    const Integer Near = V ? B.Right : B.Top, Far = V ? B.Left : B.Bottom;
    Integer Edge;
    if (Facing(Near))
      Edge = Near;
    else if (!Facing(Far))  // the opposite face turns the other way round
      Edge = Far;
    else
      return;
    if (V)
      C->ZLine3D(Edge, Position, StartZ, EndZ);
    else
      C->ZLine3D(Position, Edge, StartZ, EndZ);
    return;
  }
  if (Style == bsCilinder) {
    if (Is3D && !FParent->View3DOptions()->Orthogonal()) return;
    const Integer N = C->CylinderSides();
    const double Mid = V ? (B.Left + B.Right) * 0.5 : (B.Top + B.Bottom) * 0.5;
    const double Half = V ? (B.Right - B.Left) * 0.5 : (B.Bottom - B.Top) * 0.5;
    TCirclePoints Ring(N);
    for (Integer I = 0; I < N; ++I) {
      // The angle runs from pi towards two pi, where the sine is not positive, so the ring covers
      // only the half from the middle depth to StartZ. It begins at Mid + Half, and a quarter turn
      // later it is at Mid with depth StartZ.
      const double A = std::numbers::pi + I * std::numbers::pi / N;
      const double Across = Mid - std::cos(A) * Half;
      const double Z = (StartZ + EndZ) * 0.5 + std::sin(A) * (EndZ - StartZ) * 0.5;
      Ring[I] = V ? TPointFloat{float(Across), float(Position)} : TPointFloat{float(Position), float(Across)};
      // The point is projected in place, so the polyline below works with finished screen
      // coordinates.
      C->Calculate3DPosition(Ring[I], float(Z));
    }
    C->PolylineFloat(Ring);
    return;
  }
  if (Style == bsArrow) {
    const Integer Quarter = IBarSize / 4;
    if (V)
      C->HorizLine3D(B.Left + Quarter, B.Right - Quarter, Position, MiddleZ);
    else
      C->VertLine3D(Position, B.Top + Quarter, B.Bottom - Quarter, MiddleZ);
  }
}

// ---------------------------------------------------------------------------
// marks

void TCustomBarSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  // The position must be final before the inherited method draws the text with it.
  placeMark(ValueIndex, APosition);
  TAutomaticText* Auto = Marks()->Automatic();
  if (!FMarksOnBar) {
    TChartSeries::DrawMark(ValueIndex, Text, APosition);
    return;
  }
  // marks inside bars are never moved aside
  const bool Move = Auto->Move();
  Auto->SetMove(false);
  TChartSeries::DrawMark(ValueIndex, Text, APosition);
  Auto->SetMove(Move);
}

// Moves a mark from its default position to the centre of the bar's width and then either beyond
// the value end, with its callout, or inside the bar according to FMarksLocation.
void TCustomBarSeries::placeMark(Integer ValueIndex, TSeriesMarkPosition& P) {
  TSeriesMarks* M = Marks();
  const Integer H = IBarSize / 2;
  const bool V = YMandatory;
  if (!FMarksOnBar) {
    const Integer Distance = M->Callout()->Distance();
    Integer L = M->Callout()->Length() + Distance;
    if (V) {
      // A start point below the origin on screen means a bar that hangs down, so its mark goes
      // underneath. With length 10, distance 2 and height 15, L turns from 12 into -27, and
      // subtracting it moves the mark down 27 pixels. The height is included because LeftTop is
      // the text's upper edge.
      if (P.ArrowFrom.Y > GetOriginPos(ValueIndex)) {
        P.ArrowFrom.Y += Distance;
        L = -L - P.Height;
      } else {
        P.ArrowFrom.Y -= Distance;
      }
      P.LeftTop.X += H;
      P.ArrowTo.X += H;
      P.ArrowFrom.X += H;
      P.LeftTop.Y -= L;
      P.ArrowTo.Y -= L;
    } else {
      // A bar pointing left needs its mark to the left of the value end, so the text's width is
      // added to the offset and the sign is turned.
      if (P.ArrowFrom.X < GetOriginPos(ValueIndex)) {
        L = -L - P.Width;
        P.ArrowFrom.X -= Distance;
      } else {
        P.ArrowFrom.X += Distance;
      }
      P.LeftTop.X += L + P.Width / 2;
      P.LeftTop.Y += H + P.Height / 2;
      P.ArrowTo.X += L;
      P.ArrowTo.Y += H;
      P.ArrowFrom.Y += H;
    }
    return;
  }
  M->Arrow()->SetVisible(false);
  // The bounds are worked out afresh because FBarBounds holds whatever bar was painted last,
  // possibly reduced by the pen.
  const TRect B = CalcBarBounds(ValueIndex);
  const Integer A = M->Angle();
  const bool Rotated = A != 0 && A != 360;
  if (V) {
    P.LeftTop.X += H;
    if (FMarksLocation == mlCenter) {
      // A quarter turn exchanges the text's extents, so half its width is then what centres it
      // vertically.
      P.LeftTop.Y = B.Top + (B.Bottom - B.Top) / 2 - ((A == 90 || A == 270) ? P.Width / 2 : P.Height / 2);
      return;
    }
    const Integer Computed = computedMargin(P, A == 90 ? 0 : A == 270 ? 2 : -1);
    // A turned text is still placed by its unturned box. For a quarter turn with width 40 and
    // height 16, the extra 12 pixels put the centre at 12 + 8 = 20, half of the 40 pixels the text
    // now takes up vertically.
    const Integer Margin = Rotated ? Computed + (P.Width - P.Height) / 2 : P.Height / 2;
    // On an inverted axis the bar runs down from its base, so inside the bar lies the other way.
    // With height 16 and margin 8, a base at 200 puts the text at 176 normally, while an inverted
    // base at 50 puts it at 58.
    const bool Inverted = GetVertAxis()->Inverted();
    if (FMarksLocation == mlStart)
      P.LeftTop.Y = Inverted ? B.Bottom + Margin : B.Bottom - P.Height - Margin;
    else
      P.LeftTop.Y = Inverted ? B.Top - Margin - P.Height : B.Top + Margin;
    return;
  }
  P.LeftTop.Y += H + P.Height / 2;
  if (FMarksLocation == mlCenter) {
    P.LeftTop.X = (B.Left + B.Right) / 2 - P.Width / 2;
    return;
  }
  const Integer Margin = computedMargin(P, (A == 0 || A == 360) ? 0 : A == 180 ? 2 : -1);
  const bool Inverted = GetHorizAxis()->Inverted();
  // The end mark is held against Right and the start mark against Left; an inverted axis reverses
  // the direction that leads into the bar from each of them.
  if (FMarksLocation == mlEnd)
    P.LeftTop.X = Inverted ? B.Right + Margin : B.Right - Margin - P.Width;
  else
    P.LeftTop.X = Inverted ? B.Left - Margin - P.Width : B.Left + Margin;
}

Integer TCustomBarSeries::computedMargin(const TSeriesMarkPosition& P, Integer Side) {
  TSeriesMarks* M = Marks();
  // transparent marks measure their margins for this mark first
  if (M->Transparent()) M->Margins()->Calculate(P.Width, P.Height, 4 * M->Font()->Size());
  // Side 0 asks for the left margin and 2 for the right; the callers pass -1 for angles where
  // neither applies and get 0.
  if (Side == 0) return M->Margins()->Size().Left;
  if (Side == 2) return M->Margins()->Size().Right;
  return 0;
}

// ---------------------------------------------------------------------------
// the click test

bool TCustomBarSeries::containsPoint(Integer ValueIndex, TPoint P) {
  if (!FParent) return false;
  TCanvas3D* C = FParent->Canvas();
  const bool V = YMandatory;
  const bool Is3D = FParent->View3D();
  const Integer A0 = categoryPos(ValueIndex), A1 = A0 + IBarSize;
  // In a flat chart a point outside the bar's width can be rejected at once. In 3D the projection
  // may carry the bar beyond these coordinates, so the test has to wait for the projected shape.
  if (!Is3D && (V ? (P.X < A0 || P.X > A1) : (P.Y < A0 || P.Y > A1))) return false;
  const Integer E0 = valuePos(ValueIndex), E1 = GetOriginPos(ValueIndex);
  // Lo..Hi along the value axis; Base is the base end, Tip the value end
  const Integer Lo = std::min(E0, E1), Hi = std::max(E0, E1);
  const TRect R = V ? TRect(A0, Lo, A1, Hi) : TRect(Lo, A0, Hi, A1);
  const Integer MidA = (A0 + A1) / 2;
  // Takes a point as along and across the bar, so that the shapes below are written once for both
  // orientations.
  auto Pt = [&](Integer Along, Integer Across, Integer Z) {
    return V ? C->Calculate3DPosition(Across, Along, Z) : C->Calculate3DPosition(Along, Across, Z);
  };
  auto InTriangle = [&](Integer BaseAt, Integer TipAt) {
    // In 3D the base corners lie on the front plane and the tip at middle depth, matching a solid
    // that narrows towards its centre.
    const Integer Z = Is3D ? StartZ : 0, ZTip = Is3D ? MiddleZ : 0;
    const TPoint T[] = {Pt(BaseAt, A0, Z), Pt(TipAt, MidA, ZTip), Pt(BaseAt, A1, Z)};
    return Is3D ? TeePointInPolygon(P, T)
                : (V ? TeePointInTriangle(P, A0, A1, BaseAt, TipAt) : TeePointInHorizTriangle(P, A0, A1, BaseAt, TipAt));
  };
  // vertical bars grow up the screen: the base end is the bottom
  const Integer BaseEnd = V ? Hi : Lo, TipEnd = V ? Lo : Hi;
  switch (FBarStyle) {
    case bsPyramid:
    case bsCone: return InTriangle(BaseEnd, TipEnd);
    case bsInvPyramid:
    case bsInvCone: return InTriangle(TipEnd, BaseEnd);
    case bsArrow:
    case bsInvArrow: {
      const bool Inv = FBarStyle == bsInvArrow;
      const TPoint From = V ? TPoint{MidA, Inv ? TipEnd : BaseEnd} : TPoint{Inv ? TipEnd : BaseEnd, MidA};
      const TPoint To = V ? TPoint{MidA, Inv ? BaseEnd : TipEnd} : TPoint{Inv ? BaseEnd : TipEnd, MidA};
      // The shaft percentage and head proportions repeat those used for drawing and must change
      // together with them, or clicks would no longer match the visible arrow.
      const TPointArray Arrow = C->GetArrowPoints(float(ArrowShaftPercent), From, To, IBarSize, IBarSize / 2,
                                                  Is3D ? MiddleZ : 0);
      return TeePointInPolygon(P, Arrow);
    }
    case bsDiamond: {
      const Integer Z = Is3D ? StartZ : 0, MidE = (Lo + Hi) / 2;
      // The corners go round the diamond in order; another order would make the polygon cross
      // itself.
      const TPoint D[] = {Pt(Lo, MidA, Z), Pt(MidE, A1, Z), Pt(Hi, MidA, Z), Pt(MidE, A0, Z)};
      return TeePointInPolygon(P, D);
    }
    default:
      // The remaining styles are tested in 3D as their enclosing box, so a click beside a cylinder
      // but within its box counts as a hit. In a flat chart the ellipse has its own test, and the
      // rest use the rectangle with its edges included.
      if (Is3D) return TeePointInPolygon(P, C->CubeHull(R, StartZ, EndZ));
      if (FBarStyle == bsEllipse) return TeePointInEllipse(P, R);
      return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
  }
}
