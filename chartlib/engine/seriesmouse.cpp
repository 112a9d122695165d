// Hover and selection settings, and how a series answers the mouse.
#include "chartlib/engine/seriesmouse.h"

#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/teepanel.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

namespace {
constexpr TColor Red = 255;
}  // namespace

TTeeHover::TTeeHover(TCustomTeePanel* AOwner) : TCustomTextShape(AOwner) {
  Font()->SetColor(Red);
  Pen()->SetColor(ColorFrom(Red, 128));
  Pen()->InitWidth(3);
}

// No panel is passed to the base or to the hover shape, so the index setters repaint through
// IElement instead.
TTeeSelected::TTeeSelected(TObject* AElement)
    : TCustomTextShape(nullptr), IElement(AElement), FHover(std::make_unique<TTeeHover>()) {
  SetVisible(false);
  Pen()->SetColor(Red);
  Pen()->SetWidth(2);
}

TTeeSelected::~TTeeSelected() = default;

void TTeeSelected::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Hover", &TTeeSelected::Hover, &TTeeSelected::SetHover);
  Props.Add("HoverIndex", &TTeeSelected::HoverIndex, &TTeeSelected::SetHoverIndex).Default(-1);
  Props.Add("ItemIndex", &TTeeSelected::ItemIndex, &TTeeSelected::SetItemIndex).Default(-1);
}

// The hover look is copied only from another TTeeSelected; any other source goes to the base
// alone. ItemIndex, HoverIndex and IElement are not copied here.
void TTeeSelected::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeSelected*>(Source)) FHover->Assign(S->FHover.get());
  TCustomTextShape::Assign(Source);
}

void TTeeSelected::SetItemIndex(Integer Value) {
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  if (Visible()) RepaintElement();
}

// HandleMouseMove calls this with each index it finds, so the equality test keeps moves within one
// point from repainting. Going from point 3 to -1 repaints once, if the hover shape is visible.
void TTeeSelected::SetHoverIndex(Integer Value) {
  if (FHoverIndex == Value) return;
  FHoverIndex = Value;
  if (FHover->Visible()) RepaintElement();
}

// The casts are tried in order and the first match repaints; a null or unrelated IElement does
// nothing.
void TTeeSelected::RepaintElement() {
  if (auto* E = dynamic_cast<TCustomChartElement*>(IElement))
    E->Repaint();
  else if (auto* Shape = dynamic_cast<TTeeCustomShapeBrushPen*>(IElement))
    Shape->Repaint();
  else if (auto* Panel = dynamic_cast<TCustomTeePanel*>(IElement))
    Panel->Invalidate();
}

// ---------------------------------------------------------------------------
// the series under the mouse

Integer TChartSeries::Clicked(double X, double Y) {
  // The casts to Integer select the pixel overload; passing doubles would call this method again
  // without end.
  const Integer Result = Clicked(Integer(Round(X)), Integer(Round(Y)));
  if (Result != -1) IClickedPart = scpSegment;
  return Result;
}

Integer TChartSeries::Clicked(TPoint P) {
  const Integer Result = Clicked(P.X, P.Y);
  if (Result != -1) IClickedPart = scpSegment;
  return Result;
}

bool TChartSeries::ClickedPointerAt(Integer ValueIndex, Integer X, Integer Y, TPoint P) {
  const bool Result = ClickedPointer(ValueIndex, X, Y, P.X, P.Y);
  if (Result) IClickedPart = scpPointer;
  return Result;
}

bool TChartSeries::HandleMouseMove(Integer X, Integer Y) {
  IClickedPart = scpNone;
  // Hovering alone keeps the search going but doesn't make the result true: that takes a cursor or
  // an enter or leave handler, and a hit on a point itself.
  const bool Interested = FCursor != 0 || OnMouseEnter || OnMouseLeave;
  if (!Interested && !HoverEnabled()) return false;
  Integer Index = Clicked(X, Y);
  bool Result = false;
  if (Index == -1) {
    if (Marks()->Visible()) Index = Marks()->Clicked(X, Y);
    // A hit on a mark leaves IsMouseInside as it was, so moving from a point to a mark fires no
    // leave event, and reaching a mark first fires no enter event.
    if (Index == -1 && IsMouseInside) {
      IsMouseInside = false;
      if (OnMouseLeave) OnMouseLeave(this);
    }
  } else {
    if (FCursor != 0 && FParent && ShouldDrawPoint(Index)) FParent->SetCursor(FCursor);
    if (!IsMouseInside) {
      // Set before the handler runs, so a nested mouse move doesn't fire the event again.
      IsMouseInside = true;
      if (OnMouseEnter) OnMouseEnter(this);
    }
    Result = Interested;
  }
  // Reached on a miss too, where -1 ends the hover; a mark hit hovers its point.
  Selected()->SetHoverIndex(Index);
  return Result;
}

void TChartSeries::DoSeriesClick(Integer ValueIndex, bool, TMouseButton Button, TShiftState Shift, Integer X,
                                 Integer Y) {
  // Just one event is chosen: a double click without an OnDblClick handler does not fall back to
  // OnClick.
  const TSeriesClick& Event = Shift.Contains(ssDouble) ? OnDblClick : OnClick;
  if (Event) Event(this, ValueIndex, Button, Shift, X, Y);
}

namespace {
// The mouse in the chart's client coordinates; (0, 0) off a chart.
TPoint cursorOn(TCustomTeePanel* Chart) { return Chart ? Chart->GetCursorPos() : TPoint{0, 0}; }
}  // namespace

Integer TChartSeries::GetCursorValueIndex() { return Clicked(cursorOn(FParent)); }

void TChartSeries::GetCursorValues(double& XValue, double& YValue) {
  XValue = YValue = 0;
  // With either axis missing both values stay 0, even if the other could be computed.
  if (!FGetHorizAxis || !FGetVertAxis) return;
  const TPoint P = cursorOn(FParent);
  XValue = FGetHorizAxis->CalcPosPoint(P.X);
  YValue = FGetVertAxis->CalcPosPoint(P.Y);
}
