/*
 * Draws the link between a mark and its point, and works out the balloon outline a mark can have
 * instead. DrawCallout paints either an arrow with a head or a plain line with the pointer symbol
 * at its start. ApplyLength shifts a mark position to make room for that line. CalcPolygon is
 * independent of both and returns corner points without drawing, though it may change the stored
 * edge and so ask for a repaint.
 */
#include "chartlib/engine/callout.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/typinfo.h"

// ---------------------------------------------------------------------------
// TCallout

TCallout::TCallout(TChartSeries* AOwner)
    : TSeriesPointer(AOwner), FArrow(std::make_unique<TWhitePen>(TNotifyEvent(this, &TCallout::changed))) {
  // The default is changed together with the value, so that the two agree for a fresh callout.
  DefaultFullGradient = true;
  SetFullGradient(true);
  SetDraw3D(false);
  Brush()->InitColor(clBlack);
}

TCallout::~TCallout() = default;

void TCallout::DescribeProperties(TPropertyTable& Props) {
  Props.Override("Draw3D").Default(false);
  Props.Add("Arrow", &TCallout::Arrow, &TCallout::SetArrow);
  Props.Add("ArrowHead", &TCallout::ArrowHead, &TCallout::SetArrowHead).Default(ahNone);
  Props.Add("ArrowHeadSize", &TCallout::ArrowHeadSize, &TCallout::SetArrowHeadSize).Default(8);
  Props.Add("Distance", &TCallout::Distance, &TCallout::SetDistance).Default(0);
}

// A source that is no callout leaves these four fields alone and goes straight to the base. The
// fields are written without their setters, so this part asks for no repaint. The pen's contents
// are copied into the callout's own pen, so two callouts never share one.
void TCallout::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCallout*>(Source)) {
    FDistance = S->FDistance;
    FArrow->Assign(S->FArrow.get());
    FArrowHead = S->FArrowHead;
    FArrowHeadSize = S->FArrowHeadSize;
  }
  TSeriesPointer::Assign(Source);
}

void TCallout::SetArrow(TWhitePen* Value) { FArrow->Assign(Value); }

namespace {
template <class T>
bool store(T& Field, T Value) {
  // False tells the setters that nothing changed and that the repaint can be skipped.
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TCallout::SetArrowHead(TArrowHeadStyle Value) {
  if (store(FArrowHead, Value)) Repaint();
}
void TCallout::SetArrowHeadSize(Integer Value) {
  if (store(FArrowHeadSize, Value)) Repaint();
}
void TCallout::SetDistance(Integer Value) {
  // The limit is applied before the comparison, so a value cut back to the current distance causes
  // no repaint.
  if (store(FDistance, TeeLimitPixels(Value))) Repaint();
}

void TCallout::DrawCallout(TColor AColor, TPoint From, TPoint Middle, TPoint To, Integer Z, bool HasMid) {
  TCustomTeePanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D* C = Chart->Canvas();
  const bool Is3D = Chart->View3D();
  if (FArrow->Visible()) {
    PrepareCanvas(C, Color());
    // Only a solid head keeps the brush set up by PrepareCanvas; the other styles are drawn
    // unfilled.
    if (FArrowHead != ahSolid) C->Brush()->SetStyle(bsClear);
    C->AssignVisiblePen(FArrow.get());
    if (FArrowHead != ahNone) {
      // The ends are passed as To, From, the reverse of the plain line below. Middle is not used
      // here, so a callout with a head ignores the bend even when HasMid is set.
      C->Arrow(FArrowHead == ahSolid, To, From, FArrowHeadSize, FArrowHeadSize, Z);
    } else {
      auto segment = [&](TPoint A, TPoint B) {
        if (Is3D)
          C->LineWithZ(A, B, Z);
        else
          C->Line(A.X, A.Y, B.X, B.Y);
      };
      if (HasMid) {
        segment(From, Middle);
        segment(Middle, To);
      } else {
        segment(From, To);
      }
    }
  }
  // This test does not depend on the arrow's visibility: a hidden arrow without a head still gets
  // its symbol, while a hidden arrow with a head draws nothing.
  if (FArrowHead == ahNone && Visible()) {
    PrepareCanvas(C, AColor);
    // DrawPointer gets only X and Y here, so in 3D the depth has to be worked into the position
    // first.
    const TPoint At = Is3D ? C->Calculate3DPosition(From, Z) : From;
    DrawPointer(C, false, At.X, At.Y, HorizSize(), VertSize(), Brush()->Color(), Style());
  }
}

// ---------------------------------------------------------------------------
// TMarksCallout

TMarksCallout::TMarksCallout(TChartSeries* AOwner) : TCallout(AOwner) {
  DefaultVisible = false;
  SetVisible(false);
}

void TMarksCallout::DescribeProperties(TPropertyTable& Props) {
  // The default length is a field of each object, not a constant, so a function decides on storing
  // instead of a fixed Default.
  Props.Add("Length", &TMarksCallout::Length, &TMarksCallout::SetLength).Stored(&TMarksCallout::isLengthStored);
}

void TMarksCallout::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TMarksCallout*>(Source)) FLength = S->FLength;
  TCallout::Assign(Source);
}

void TMarksCallout::SetLength(Integer Value) {
  Value = TeeLimitPixels(Value);
  // With a series, the series receives both the field and the new value; without one, the field is
  // simply written and nothing is repainted.
  if (ParentSeries())
    ParentSeries()->SetIntegerProperty(FLength, Value);
  else
    FLength = Value;
}

void TMarksCallout::ApplyLength(TSeriesMarkPosition& Position) const {
  // Y grows downwards, so subtracting moves up. With a length of 8 and a distance of 2, the mark
  // and ArrowTo rise by 10 and ArrowFrom by 2, which adds exactly the length, 8, between the
  // arrow's ends.
  const Integer Up = FLength + Distance();
  Position.LeftTop.Y -= Up;
  Position.ArrowTo.Y -= Up;
  Position.ArrowFrom.Y -= Distance();
}

// ---------------------------------------------------------------------------
// TMarksTail

void TMarksTail::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Align", &TMarksTail::Align, &TMarksTail::SetAlign).Default(ttaCenter);
  Props.Add("AutoAlign", &TMarksTail::AutoAlign, &TMarksTail::SetAutoAlign).Default(true);
  Props.Add("Height", &TMarksTail::Height, &TMarksTail::SetHeight).Default(8);
  Props.Add("Margin", &TMarksTail::Margin, &TMarksTail::SetMargin).Default(0);
  Props.Add("Visible", &TMarksTail::Visible, &TMarksTail::SetVisible).Default(false);
  Props.Add("Width", &TMarksTail::Width, &TMarksTail::SetWidth).Default(8);
}

void TMarksTail::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TMarksTail*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoAlign = S->FAutoAlign;
  FCustomPointPos = S->FCustomPointPos;
  FHeight = S->FHeight;
  FMargin = S->FMargin;
  FAlign = S->FAlign;
  FVisible = S->FVisible;
  FWidth = S->FWidth;
}

void TMarksTail::repaint() {
  // A tail may have no series, and then its setters only store the value.
  if (ISeries) ISeries->Repaint();
}

void TMarksTail::SetCustomPointPos(TPoint Value) {
  FCustomPointPos = Value;
  repaint();
}

void TMarksTail::SetHeight(Integer Value) {
  Value = TeeLimitPixels(Value);
  if (ISeries)
    ISeries->SetIntegerProperty(FHeight, Value);
  else
    FHeight = Value;
}

void TMarksTail::SetWidth(Integer Value) {
  Value = TeeLimitPixels(Value);
  if (ISeries)
    ISeries->SetIntegerProperty(FWidth, Value);
  else
    FWidth = Value;
}

std::array<TPoint, 7> TMarksTail::CalcPolygon(const TRect& R, TPoint From, TPoint To) {
  TTailAlign UsedAlign = FAlign;
  // A custom point switches the automatic choice off, so the edge and alignment set earlier stay
  // in force.
  if (FAutoAlign && !FCustomPoint) {
    // SetEdge stores the choice in FEdge and repaints only if it differs, so repeated calls with
    // the same layout settle down. A tail without a series is treated like one with vertical
    // values.
    if (!ISeries || ISeries->YMandatory)
      SetEdge(From.Y < To.Y ? tteTop : tteBottom);
    else
      SetEdge(To.X < From.X ? tteRight : tteLeft);
    // Only the local copy is centred; the stored alignment comes back once AutoAlign is off.
    UsedAlign = ttaCenter;
  }
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // Integer division: a width of 9 gives 4, hence a base 8 wide.
  const Integer Half = FWidth / 2;
  // Finds the middle of the spike's base along an edge. For an edge from 100 to 160 and a width of
  // 8, near gives 104, centre 130 and far 156, so at either end the base just reaches the corner.
  auto along = [&](Integer Start, Integer Span) {
    switch (UsedAlign) {
      case ttaNear: return Start + Half;
      case ttaCenter: return Start + Span / 2;
      case ttaFar: break;
    }
    return Start + Span - Half;
  };
  const Integer X = along(L, Rt - L), Y = along(T, B - T);
  // A custom point moves the tip alone; the base stays on the chosen edge.
  auto tip = [&](TPoint Out) { return FCustomPoint ? FCustomPointPos : Out; };
  // Each outline goes down the left side, along the bottom and up the right, with the spike's
  // three points inserted in the edge it sits on. For a rectangle from (100, 50) to (160, 70),
  // height and width 8, a centred bottom spike runs (126, 70), (130, 78), (134, 70).
  switch (FEdge) {
    case tteBottom:
      return {{{L, T}, {L, B}, {X - Half, B}, tip({X, B + FHeight}), {X + Half, B}, {Rt, B}, {Rt, T}}};
    case tteTop:
      return {{{L, T}, {L, B}, {Rt, B}, {Rt, T}, {X + Half, T}, tip({X, T - FHeight}), {X - Half, T}}};
    case tteLeft:
      return {{{L, T}, {L, Y - Half}, tip({L - FHeight, Y}), {L, Y + Half}, {L, B}, {Rt, B}, {Rt, T}}};
    case tteRight: break;
  }
  return {{{L, T}, {L, B}, {Rt, B}, {Rt, Y + Half}, tip({Rt + FHeight, Y}), {Rt, Y - Half}, {Rt, T}}};
}
