// The pie's layout and drawing: room for marks, several pies in a grid or
// as concentric rings, exploded slices, shadow and emboss, the 3D
// back-to-front order, one slice in 2D and 3D, and the radial marks.
//
// The layout narrows the chart rectangle and may change DonutPercent while
// the pie draws; both are put back after the values are drawn, and also
// when a stage leaves by an exception (the chart then skips
// DoAfterDrawValues).
#include "chartlib/chart/pieseries.h"

#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
// A circle this small or smaller draws no slices.
constexpr Integer MinDrawnSide = 4;
// Share of a grid cell a pie takes.
constexpr double GridCellShare = 0.9;
// Depth of the shadow and emboss behind the disc.
constexpr Integer ShadowDepth = 10;
}  // namespace

// Puts the chart rectangle and DonutPercent back when the drawing leaves
// by an exception.
class TPieLayoutGuard {
public:
  explicit TPieLayoutGuard(TPieSeries* ASeries) : FSeries(ASeries) {}
  ~TPieLayoutGuard() {
    // An exception counts here when it was raised after the guard was built: more are uncaught now
    // than at construction. On a normal exit the layout stays narrowed, because the later drawing
    // stages still need it; DoAfterDrawValues then puts it back.
    if (std::uncaught_exceptions() > FExceptions) FSeries->restoreLayout();
  }
  TPieLayoutGuard(const TPieLayoutGuard&) = delete;
  TPieLayoutGuard& operator=(const TPieLayoutGuard&) = delete;

private:
  TPieSeries* FSeries;
  int FExceptions = std::uncaught_exceptions();
};

// ---------------------------------------------------------------------------
// explode geometry

void TPieSeries::CalcExplodedRadius(Integer ValueIndex, Integer& AXRadius, Integer& AYRadius) const {
  // Marks of an exploded slice are placed on a circle grown by the explode percentage, so they
  // move out with the slice. With XRadius 200 and a value of 25, Grow is 1.25 and AXRadius becomes
  // 250.
  const double Grow = 1 + FExplodedSlice.Get(ValueIndex) / 100.0;
  AXRadius = Integer(Round(XRadius() * Grow));
  AYRadius = Integer(Round(YRadius() * Grow));
}

// The offset points along the slice's middle angle, with DY counted upwards, so users of it
// subtract DY from a screen Y. A value of 20 on a radius of 100 with the middle at 90 degrees
// gives DX 0 and DY 20. IsExploded must be set beforehand: without it both offsets stay 0, as they
// do for an index that has no angle.
void TPieSeries::CalcExplodedOffset(Integer ValueIndex, Integer& DX, Integer& DY) const {
  DX = DY = 0;
  const Integer E = FExplodedSlice.Get(ValueIndex);
  if (!IsExploded || E <= 0 || ValueIndex >= Integer(FAngles.size())) return;
  const double M = FAngles[size_t(ValueIndex)].MidAngle + IRotDegree;
  DX = Integer(Round(XRadius() * E / 100.0 * std::cos(M)));
  DY = Integer(Round(YRadius() * E / 100.0 * std::sin(M)));
}

Integer TPieSeries::SliceEndZ(Integer ValueIndex) const {
  if (ValueIndex >= FSliceHeights.Count()) return EndZ;
  return StartZ + Integer(Round((EndZ - StartZ) * FSliceHeights.Get(ValueIndex) / 100.0));
}

void TPieSeries::explodeBiggestSlice() {
  if (Count() < 2) return;
  Integer Biggest = -1;
  if (FParent && FParent->MaxPointsPerPage() > 0) {
    const Integer First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
    if (First < 0 || Last - First < 1) return;
    Biggest = First;
    for (Integer I = First + 1; I <= Last; ++I)
      if (YValue(I) > YValue(Biggest)) Biggest = I;
  } else {
    Biggest = YValues()->Locate(YValues()->MaxValue());
  }
  if (Biggest >= 0) FExplodedSlice.Put(Biggest, FExplodeBiggest);
}

// ---------------------------------------------------------------------------
// layout

void TPieSeries::restoreLayout() {
  // The flag makes a second call harmless: whichever of the guards and DoAfterDrawValues comes
  // first restores, and the next finds ILaidOut cleared. Without it a call with no layout pending
  // would write stale saved values over the current rectangle.
  if (!ILaidOut) return;
  ILaidOut = false;
  FDonutPercent = IOldDonut;
  if (!FParent) return;
  FParent->ChartRect = IOldChartRect;
  FParent->ReCalcWidthHeight();
}

// The rectangle and DonutPercent are saved before anything changes them, and ILaidOut is raised
// once both are held. A grid cell is cut out before the base call, so that the base works on the
// cell; rings are laid out after it, because layoutRings scales the radii as the base call leaves
// them.
void TPieSeries::DoBeforeDrawValues() {
  if (!FParent) return TCircledSeries::DoBeforeDrawValues();
  TPieLayoutGuard Guard(this);
  IAdjustCircleForMarks = !FPieMarks->InsideSlice();
  IOldChartRect = FParent->ChartRect;
  IOldDonut = FDonutPercent;
  ILaidOut = true;
  if (FMultiPie == mpConcentric) {
    TCircledSeries::DoBeforeDrawValues();
    layoutRings();
    return;
  }
  IHideSides = false;
  if (FMultiPie == mpAutomatic) layoutGridCell();
  TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues() {
  restoreLayout();
  TCircledSeries::DoAfterDrawValues();
}

// Active series of the same class share a grid filled row by row, and Before is this pie's place
// in it. Five pies have a square root of about 2.24, giving 2 columns and, from 2.74, 3 rows; the
// fourth pie, Before 3, lands in column 1 of row 1, both counted from 0. A single pie keeps the
// whole rectangle.
void TPieSeries::layoutGridCell() {
  Integer N = 0, Before = 0;
  for (TChartSeries* S : *FParent->SeriesList()) {
    if (!S->Active() || !SameClass(S)) continue;
    if (S == this) Before = N;
    ++N;
  }
  if (N < 2) return;
  const Integer Cols = std::max<Integer>(1, Integer(Round(std::sqrt(double(N)))));
  const Integer Rows = std::max<Integer>(1, Integer(Round(std::sqrt(double(N)) + 0.5)));
  const Integer CW = FParent->ChartWidth() / Cols, RH = FParent->ChartHeight() / Rows;
  TRect Cell = FParent->ChartRect;
  Cell.Left += (Before % Cols) * CW;
  Cell.Right = Cell.Left + Integer(Round(GridCellShare * CW));
  Cell.Top += (Before / Cols) * RH;
  Cell.Bottom = Cell.Top + Integer(Round(GridCellShare * RH));
  FParent->ChartRect = FParent->Canvas()->CalcRect3D(Cell, 0);
  FParent->ReCalcWidthHeight();
}

void TPieSeries::layoutRings() {
  // Inner: the last ring before this one
  Integer Rings = 0, Before = 0;
  TPieSeries* Inner = nullptr;
  bool Seen = false;
  for (TChartSeries* S : *FParent->SeriesList()) {
    auto* Pie = dynamic_cast<TPieSeries*>(S);
    if (!Pie || !Pie->Active() || Pie->FMultiPie != mpConcentric) continue;
    if (Pie == this) {
      Before = Rings;
      Seen = true;
    } else if (!Seen) {
      Inner = Pie;
    }
    ++Rings;
  }
  IHideSides = true;
  // Rings grow by an equal step in whole percent: with three rings 100 / Rings is 33, so a circle
  // of radius 100 yields 33, 66 and 99. This pie counts itself while active, which keeps Rings at
  // least 1.
  const double Share = (Before + 1) * (100 / Rings) / 100.0;
  SetRadii(Integer(Round(XRadius() * Share)), Integer(Round(YRadius() * Share)));
  // The hole is sized to the outer edge of the ring inside: 33 within 66 gives a DonutPercent of
  // 50. Inner must already have its scaled radius, so rings have to be laid out in series order.
  // The first ring has no Inner and becomes a full disc.
  FDonutPercent = Inner && XRadius() != 0 ? Integer(Round(Inner->XRadius() * 100.0 / XRadius())) : 0;
}

// ---------------------------------------------------------------------------
// drawing

void TPieSeries::DrawAllValues() {
  if (!FParent) return;
  TPieLayoutGuard Guard(this);
  DrawCircleFrame();
  if (FExplodeBiggest > 0) explodeBiggestSlice();
  if (FAngles.empty()) CalcAngles();
  Integer Biggest = -1;
  const Integer First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
  for (Integer I = std::max(First, 0); I <= Last; ++I)
    if (FExplodedSlice.Get(I) > 0 && (Biggest == -1 || FExplodedSlice.Get(I) > FExplodedSlice.Get(Biggest)))
      Biggest = I;
  // The flag has to be set before CalcExplodedOffset is asked, which otherwise answers 0. A filled
  // height list sets it too, even with no slice moved out.
  IsExploded = Biggest != -1 || FSliceHeights.Count() > 0;
  if (Biggest != -1) {
    Integer DX = 0, DY = 0;
    CalcExplodedOffset(Biggest, DX, DY);
    TRect R = CircleRect();
    // The circle gives up half the offset of the most exploded slice on each side to make room for
    // it: an offset of 20 across moves Left and Right in by 10 each, so the width shrinks by 20.
    const Integer HalfX = std::abs(DX) / 2, HalfY = std::abs(DY) / 2;
    SetCircleRect(TRect(R.Left + HalfX, R.Top + HalfY, R.Right - HalfX, R.Bottom - HalfY));
  }
  if ((Shadow()->Visible() || Emboss()->Visible()) && FMultiPie != mpConcentric) drawShadows();
  TCanvas3D* C = FParent->Canvas();
  if (!FParent->View3D() || C->SupportsFullRotation()) {
    for (Integer I = std::max(First, 0); I <= Last; ++I) DrawValue(I);
  } else {
    // Here depth comes from the painting order, so slices farther back are drawn first and nearer
    // ones cover them. Flat pies and canvases with full rotation take the slices in index order.
    const std::vector<Integer> Order = sortedSlices();
    const bool Partial = FAngleSize != FullCircle;
    const bool WasExploded = IsExploded;
    for (Integer I : Order) {
      // the cut faces of a partial pie need their sides
      IsExploded = WasExploded || (Partial && (I == First || I == Last));
      DrawValue(I);
    }
    IsExploded = WasExploded;
  }
  drawOtherLegend();
}

// The legend lays itself out on the chart rectangle, which the pie puts
// back after drawing.
void TPieSeries::drawOtherLegend() {
  if (!FOtherSlice->HasLegend() || !FOtherSlice->Legend()->Visible()) return;
  IDrawingOtherLegend = true;
  const TScopeExit Back([this] { IDrawingOtherLegend = false; });
  TChartLegend* L = FOtherSlice->Legend();
  L->CalcRect();
  L->DrawLegend();
}

// The sort key is an angular distance from the top of the circle, 0 at 90 degrees and 180 at 270,
// so slices at the back come first and those at the front last. The ends are probed 5 percent
// inside the slice, so neighbours are not measured at their shared edge. With both probes in the
// lower half the farther one counts, otherwise the nearer. A slice from 0 to 90 degrees is probed
// at 4.5 and 85.5 and gets 4.5; one from 270 to 360 gets 175.5.
std::vector<Integer> TPieSeries::sortedSlices() {
  auto fromTop = [](double X) {
    if (X < Pi / 2) return Pi / 2 - X;
    if (X < 3 * Pi / 2) return X - Pi / 2;
    return Pi - (X - 3 * Pi / 2);
  };
  // fmod keeps the sign of its operand, so a turn is added and the result reduced again: -30
  // degrees becomes 330.
  auto below2Pi = [](double X) { return std::fmod(std::fmod(X, TwoPi) + TwoPi, TwoPi); };
  std::vector<std::pair<double, Integer>> Keys;
  const Integer First = FirstValueIndex(), Last = std::min(LastValueIndex(), Integer(FAngles.size()) - 1);
  for (Integer I = std::max(First, 0); I <= Last; ++I) {
    const double S = FAngles[size_t(I)].StartAngle + IRotDegree, E = FAngles[size_t(I)].EndAngle + IRotDegree;
    const double DA = fromTop(below2Pi(S + 0.05 * (E - S))), DB = fromTop(below2Pi(E - 0.05 * (E - S)));
    Keys.emplace_back(DA > Pi / 2 && DB > Pi / 2 ? std::max(DA, DB) : std::min(DA, DB), I);
  }
  std::stable_sort(Keys.begin(), Keys.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<Integer> Result;
  Result.reserve(Keys.size());
  for (const auto& K : Keys) Result.push_back(K.second);
  return Result;
}

void TPieSeries::drawShadows() {
  TCanvas3D* C = FParent->Canvas();
  const Integer Z = C->SupportsFullRotation() ? EndZ + ShadowDepth : StartZ - ShadowDepth;
  const TRect R = C->SupportsFullRotation() ? CircleRect() : C->CalcRect3D(CircleRect(), Z);
  const double From = RotationAngle(), To = From + FAngleSize;
  for (TTeeShadow* Effect : {Shadow(), static_cast<TTeeShadow*>(Emboss())}) {
    if (!Effect->ShouldDraw()) continue;
    Effect->ZPosition = Z;
    // An unexploded pie casts one shape for the whole disc or ring. Otherwise the loop draws a
    // piece per slice at that slice's own offset, widened on each side by twice the pen width when
    // the pen shows. FAngles holds radians and DrawEllipse gets degrees, hence the conversion.
    if (!IsExploded) {
      Effect->DrawEllipse(C, R, FDonutPercent, From, To);
      continue;
    }
    const Integer Grow = Pen()->Visible() ? 2 * Pen()->Width() : 0;
    for (Integer I = 0; I < Integer(FAngles.size()); ++I) {
      Integer DX = 0, DY = 0;
      CalcExplodedOffset(I, DX, DY);
      const TRect Slice(R.Left + DX - Grow, R.Top - DY - Grow, R.Right + DX + Grow, R.Bottom - DY + Grow);
      Effect->DrawEllipse(C, Slice, FDonutPercent, FAngles[size_t(I)].StartAngle * RadToDeg + RotationAngle(),
                          FAngles[size_t(I)].EndAngle * RadToDeg + RotationAngle());
    }
  }
}

void TPieSeries::DrawValue(Integer ValueIndex) {
  if (CircleWidth() <= MinDrawnSide || CircleHeight() <= MinDrawnSide) return;
  if (ValueIndex < 0 || ValueIndex >= Count() || BelongsToOtherSlice(ValueIndex)) return;
  TCanvas3D* C = FParent->Canvas();
  TColor Back = clNone;
  TBrushStyle Style = bsSolid;
  TCircledSeries::PrepareLineStyle(ValueIndex, Back, Style);
  static constexpr std::array<TBrushStyle, 6> Patterns = {bsHorizontal, bsVertical, bsFDiagonal,
                                                          bsBDiagonal,  bsCross,    bsDiagCross};
  // Patterns repeat after six slices: index 7 takes entry 1, bsVertical. A monochrome chart forces
  // them, since its slices are all black and would otherwise look alike.
  if (FUsePatterns || FParent->Monochrome()) Style = Patterns[size_t(ValueIndex) % Patterns.size()];
  const TColor Color = FParent->Monochrome() ? clBlack : GetValueColor(ValueIndex);
  if (Color == clNone) {
    C->Brush()->SetStyle(bsClear);
  } else {
    FParent->SetBrushCanvas(Color, Brush(), Back);
    C->Brush()->SetStyle(Style);
    if (C->Brush()->HasGradient()) C->Brush()->Gradient()->SetVisible(false);
  }
  if (!GetHoverPen(ValueIndex)) {
    // FDarkPen 0 or an unfilled slice keeps the pen's own colour. Otherwise the outline derives
    // from the slice's colour, and the number passed falls as FDarkPen rises: 55 passes 200, while
    // 255 and above pass 0.
    const TColor PenColor = FDarkPen == 0 || Color == clNone ? Pen()->Color()
                                                             : TeeDarkenColor(Color, Byte(255 - std::clamp(FDarkPen, 0, 255)));
    C->AssignVisiblePenColor(Pen(), PenColor);
    if (Pen()->Style() != psSolid) C->SetBackMode(cbmTransparent);
  }
  DrawSlice(ValueIndex);
}

void TPieSeries::DrawSlice(Integer ValueIndex) {
  if (FAngles.empty()) CalcAngles();
  if (ValueIndex >= Integer(FAngles.size())) return;
  TCanvas3D* C = FParent->Canvas();
  Integer DX = 0, DY = 0;
  CalcExplodedOffset(ValueIndex, DX, DY);
  const TPieAngle& A = FAngles[size_t(ValueIndex)];
  const double S = A.StartAngle + IRotDegree, E = A.EndAngle + IRotDegree;
  const Integer CX = CircleXCenter() + DX, CY = CircleYCenter() - DY;
  // Pie3D takes the hole, bevel and transparency as arguments, so none of the 2D steps below may
  // follow it.
  if (FParent->View3D()) {
    C->Pie3D(CX, CY, XRadius(), YRadius(), StartZ, SliceEndZ(ValueIndex), S, E, FDark3D, IsExploded, FDonutPercent,
             Gradient()->Visible() ? Gradient() : nullptr, FBevel->Percent(), FEdgeStyle, Transparency(),
             FBevel->Bright(), FBevel->UseBorder(), IHideSides);
    return;
  }
  const TRect Square(CX - XRadius(), CY - YRadius(), CX + XRadius(), CY + YRadius());
  TTeeBlend* Blend = Transparency() > 0 ? C->BeginBlending(Square, Transparency()) : nullptr;
  if (FDonutPercent == 0)
    C->Pie(Square, S * RadToDeg, E * RadToDeg);
  else if (sliceValue(ValueIndex) != 0)
    C->Donut(CX, CY, XRadius(), YRadius(), S, E, FDonutPercent);
  // The bevel is a second ring over the slice's rim: 20 percent gives a hole of 80, so the outer
  // fifth is painted again in a changed brush. Positive Bright brightens, negative darkens, and
  // the amount is capped at 255 to fit a Byte.
  if (FBevel->Percent() != 0) {
    const Integer Bright = FBevel->Bright();
    const TColor Base = C->Brush()->Color();
    if (Bright > 0) C->Brush()->SetColor(TeeBrightenColor(Base, Byte(std::min(Bright, 255))));
    if (Bright < 0) C->Brush()->SetColor(TeeDarkenColor(Base, Byte(std::min(-Bright, 255))));
    if (!FBevel->UseBorder()) C->Pen()->SetStyle(psClear);
    C->Donut(CX, CY, XRadius(), YRadius(), S, E, 100 - FBevel->Percent());
  }
  if (Blend) C->EndBlending(Blend);
}

// ---------------------------------------------------------------------------
// marks

void TPieSeries::DrawMarks() {
  TPieLayoutGuard Guard(this);
  TMarksTail* Tail = Marks()->Tail();
  if (!Tail->AutoAlign()) return TCircledSeries::DrawMarks();
  // alignTail rewrites the shared tail's edge, alignment and custom point for each mark, so the
  // settings are copied here and put back at the end, also after an exception. FAutoMarkPointer is
  // what lets DrawMark call alignTail.
  TMarksTail Saved(nullptr);
  Saved.Assign(Tail);
  const TPoint SavedPoint = Tail->CustomPointPos();
  FAutoMarkPointer = true;
  const TScopeExit Back([&] {
    FAutoMarkPointer = false;
    Tail->Assign(&Saved);
    Tail->SetCustomPointPos(SavedPoint);
  });
  TCircledSeries::DrawMarks();
}

// The arrow starts D outside the rim and is L long: with XR 100, D 5 and L 10 it runs from 105 to
// 115 along the angle. The text lies beyond its end, beginning there on the right half and ending
// there on the left.
void TPieSeries::placeMarkOutside(double Angle, Integer XR, Integer YR, TSeriesMarkPosition& APosition) {
  TMarksCallout* Callout = Marks()->Callout();
  const Integer L = Callout->Length(), D = Callout->Distance();
  APosition.ArrowFix = true;
  AngleToPos(Angle, XR + L + D, YR + L + D, APosition.ArrowTo.X, APosition.ArrowTo.Y);
  AngleToPos(Angle, XR + D, YR + D, APosition.ArrowFrom.X, APosition.ArrowFrom.Y);
  Integer X = APosition.ArrowTo.X, Y = APosition.ArrowTo.Y;
  const bool Right = X > CircleXCenter(), Below = Y > CircleYCenter();
  APosition.LeftTop.X = Right ? X : X - APosition.Width;
  if (FPieMarks->VertCenter()) Y += Below ? APosition.Height / 2 : -APosition.Height / 2;
  APosition.LeftTop.Y = Below ? Y : Y - APosition.Height;
  const Integer Leg = FPieMarks->LegSize();
  APosition.HasMid = Leg != 0;
  APosition.MidPoint = TPoint{0, 0};
  if (Leg == 0) return;
  const Integer AX = APosition.ArrowFrom.X;
  APosition.MidPoint.Y = Y;
  if (Right) {
    if (X - Leg < AX) {
      APosition.MidPoint.X = AX;
      X += Leg;
      APosition.LeftTop.X = X;
    } else {
      APosition.MidPoint.X = X - Leg;
    }
  } else if (X + Leg > AX) {
    // A bend past the arrow's start would make the line double back. With AX 100, X 95 and Leg 10
    // the bend would fall at 105, so it is held at 100 and the end moves to 90, taking the text
    // with it.
    APosition.MidPoint.X = AX;
    X = AX - Leg;
    APosition.LeftTop.X = X - APosition.Width;
  } else {
    APosition.MidPoint.X = X + Leg;
  }
  APosition.ArrowTo = TPoint{X, Y};
}

void TPieSeries::pushOverlappingMark(Integer ValueIndex, TSeriesMarkPosition& APosition) {
  // The mark is compared with its direct predecessor alone, whose position must already be final;
  // the first displayed mark has none. A missing position, or no overlap, leaves the mark where it
  // was.
  if (ValueIndex <= FirstDisplayedIndex()) return;
  TSeriesMarkPosition* Previous = Marks()->Positions()->Get(ValueIndex - 1);
  if (!Previous) return;
  const TRect R1 = Marks()->MarkBounds(ValueIndex, APosition), R0 = Marks()->MarkBounds(ValueIndex - 1, *Previous);
  if (TRect Common; !IntersectRect(Common, R1, R0)) return;
  const Integer By = R1.Top < CircleYCenter() ? R1.Top - R0.Top : R0.Top - R1.Top;
  APosition.Offset(TPoint{0, By});
}

namespace {
struct TTailByAngle {
  TTailEdge Edge;
  TTailAlign Align;
  Integer DX, DY;  // signs of the tail margin from the arrow's start
};
// One row per 45 degrees, counter-clockwise from 3 o'clock.
constexpr std::array<TTailByAngle, 8> TailByAngle = {{{tteLeft, ttaFar, 1, -1},
                                                      {tteBottom, ttaNear, 1, -1},
                                                      {tteBottom, ttaFar, -1, -1},
                                                      {tteRight, ttaFar, -1, -1},
                                                      {tteRight, ttaNear, -1, 1},
                                                      {tteTop, ttaFar, -1, 1},
                                                      {tteTop, ttaNear, 1, 1},
                                                      {tteLeft, ttaNear, 1, 1}}};
}  // namespace

void TPieSeries::alignTail(double Angle, const TSeriesMarkPosition& APosition) {
  TMarksTail* Tail = Marks()->Tail();
  // The rotation can carry the angle past a full turn: 100 plus 300 is 400, brought back to 40,
  // which is row 0. A result still outside 0 to 360, such as a negative angle, takes the last row.
  double T = Angle * RadToDeg + RotationAngle();
  if (T > FullCircle) T -= FullCircle;
  const size_t Row = T >= 0 && T < FullCircle ? size_t(T / 45) : TailByAngle.size() - 1;
  const TTailByAngle& R = TailByAngle[std::min(Row, TailByAngle.size() - 1)];
  Tail->SetEdge(R.Edge);
  Tail->SetAlign(R.Align);
  if (!Tail->CustomPoint()) return;
  const Integer M = Tail->Margin();
  const TPoint From{APosition.ArrowFrom.X + R.DX * M, APosition.ArrowFrom.Y + R.DY * M};
  Tail->SetCustomPointPos(FParent->Canvas()->Calculate3DPosition(From, Marks()->ZPosition));
}

void TPieSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  if (BelongsToOtherSlice(ValueIndex)) return;
  if (YValue(ValueIndex) == 0 && !FPieMarks->EmptySlice()) return;
  if (FAngles.empty()) CalcAngles();
  if (ValueIndex >= Integer(FAngles.size())) return;
  Integer XR = 0, YR = 0;
  CalcExplodedRadius(ValueIndex, XR, YR);
  double Angle = FAngles[size_t(ValueIndex)].MidAngle;
  // A lone slice filling the circle has its middle at 180 degrees; its mark uses angle 0 instead.
  if (Count() == 1 && Angle == Pi) Angle = 0;
  TSeriesMarks* M = Marks();
  M->ZPosition = FParent->Canvas()->SupportsFullRotation() ? EndZ - SliceEndZ(ValueIndex) : SliceEndZ(ValueIndex);
  const bool ArrowWasVisible = M->Arrow()->Visible();
  const Integer OldAngle = M->Angle();
  const bool OldMove = M->Automatic()->Move();
  // The marks object is shared by the values, so the changes made for this one are undone on
  // leaving. Arrow visibility is put back just in the inside case, the one that hides it.
  const TScopeExit Back([&] {
    M->SetAngle(OldAngle);
    M->Automatic()->SetMove(OldMove);
    if (FPieMarks->InsideSlice()) M->Arrow()->SetVisible(ArrowWasVisible);
  });
  if (FPieMarks->InsideSlice()) {
    M->Arrow()->SetVisible(false);
    Integer X = 0, Y = 0;
    AngleToPos(Angle, XR / 2.0, YR / 2.0, X, Y);
    APosition.LeftTop = TPoint{X - APosition.Width / 2, Y - APosition.Height / 2};
  } else {
    placeMarkOutside(Angle, XR, YR, APosition);
    if (OldMove) pushOverlappingMark(ValueIndex, APosition);
  }
  if (M->Tail()->Visible() && FAutoMarkPointer) alignTail(Angle, APosition);
  if (FPieMarks->Rotated()) {
    Integer Deg = Integer(Round(Angle * RadToDeg)) + RotationAngle();
    if (FPieMarks->RotateStyle() == rsTangencial) Deg += 90;
    // Text that would stand on its head is turned half round: 120 degrees becomes 300, and 240
    // becomes 420, then 60.
    if (Deg >= 90 && Deg <= 270) Deg += 180;
    if (Deg > FullCircle) Deg -= FullCircle;
    M->SetAngle(Deg);
    M->Automatic()->SetMove(false);
  }
  TCircledSeries::DrawMark(ValueIndex, Text, APosition);
}
