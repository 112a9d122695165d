/*
 * Turns the line family into filled areas by switching its area on and answering its questions
 * about extremes, origin, depth and brushes. The fixed origin feeds both the axis extremes and the
 * pixel where the area starts, so the axis range takes in the base of the area. Stacking is held
 * by the base class as its Stacked mode and only translated here; stack partners then share one
 * depth. The horizontal variant makes X the value axis, which turns the same tests round, and
 * places its marks beside the points.
 */
#include "chartlib/chart/areaseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>

TAreaSeries::TAreaSeries(TComponent* AOwner) : TCustomStackSeries(AOwner) {
  SetDrawArea(true);
  AllowSinglePoint = false;
  // Both the default and the current state are set, so a hidden pointer is the normal state of an
  // area.
  Pointer()->DefaultVisible = false;
  Pointer()->SetVisible(false);
  DrawBetweenPoints = true;
}

void TAreaSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("AreaBrush", &TAreaSeries::AreaBrush, &TAreaSeries::SetAreaBrush).Default(bsSolid);
  Props.Add("AreaChartBrush", &TAreaSeries::AreaChartBrush, &TAreaSeries::SetAreaChartBrush);
  Props.Add("AreaColor", &TAreaSeries::AreaColor, &TAreaSeries::SetAreaColor).Default(clDefault);
  Props.Add("AreaLinesPen", &TAreaSeries::AreaLinesPen, &TAreaSeries::SetAreaLinesPen);
  Props.Add("MultiArea", &TAreaSeries::MultiArea, &TAreaSeries::SetMultiArea).Default(maNone);
  Props.Add("StackGroup", &TAreaSeries::StackGroup, &TAreaSeries::SetStackGroup).Default(0);
  Props.Add("UseYOrigin", &TAreaSeries::UseYOrigin, &TAreaSeries::SetUseYOrigin).Default(false);
  Props.Add("YOrigin", &TAreaSeries::YOrigin, &TAreaSeries::SetYOrigin);
}

void TAreaSeries::Assign(TPersistent* Source) {
  TCustomStackSeries::Assign(Source);
  // Comes after the base copy, so area and line end up on whatever the source had, for example
  // when it is a plain line series.
  SetDrawArea(true);
  FDrawLine = true;
  auto* S = dynamic_cast<TAreaSeries*>(Source);
  if (S && SameClass(S)) {
    FOrigin = S->FOrigin;
    FStackGroup = S->FStackGroup;
    FUseOrigin = S->FUseOrigin;
  } else {
    Pointer()->Hide();
  }
}

TMultiArea TAreaSeries::MultiArea() const {
  switch (Stacked()) {
    case cssStack: return maStacked;
    case cssStack100: return maStacked100;
    // Any other stacking mode of the base class also reads as maNone.
    default: return maNone;
  }
}

void TAreaSeries::SetMultiArea(TMultiArea Value) {
  // Compares through MultiArea, so asking for maNone leaves a Stacked mode that already reads as
  // maNone untouched.
  if (Value == MultiArea()) return;
  SetStacked(Value == maStacked ? cssStack : Value == maStacked100 ? cssStack100 : cssNone);
}

// Both the base class and the group must agree: areas in groups 0 and 1 form two separate stacks.
bool TAreaSeries::IsStackPartner(TChartSeries* Other) const {
  auto* Area = dynamic_cast<TAreaSeries*>(Other);
  return TCustomStackSeries::IsStackPartner(Other) && Area && Area->FStackGroup == FStackGroup;
}

// A stacked area shares the depth of the first partner below it; the bottom
// of a stack takes a depth of its own.
void TAreaSeries::CalcZOrder() {
  if (MultiArea() == maNone || !FParent) return TCustomStackSeries::CalcZOrder();
  for (TChartSeries* S : *FParent->SeriesList()) {
    // Only series earlier in the list are looked at, and their ZOrder must already have been
    // calculated when this one asks.
    if (S == this) break;
    if (S->Active() && IsStackPartner(S)) {
      IZOrder = S->ZOrder();
      return;
    }
  }
  // Stacking is switched off during the base call, so that the base class gives this series a
  // depth as if it stood alone, and is restored afterwards.
  const TCustomSeriesStack Kept = Stacked();
  setStackedValue(cssNone);
  TCustomStackSeries::CalcZOrder();
  setStackedValue(Kept);
}

bool TAreaSeries::DrawSeriesForward() const {
  if (MultiArea() == maNone) return TCustomStackSeries::DrawSeriesForward();
  TChartAxis* Axis = GetValueAxis();
  return !(Axis && Axis->Inverted());
}

// Values from 5 to 20 with origin 0 give a minimum of 0 and a maximum of 20. YMandatory tells the
// callers which axis carries the values; the extremes of the other axis pass through unchanged.
double TAreaSeries::withOrigin(double Extreme, bool ValueAxis, bool IsMin) const {
  if (!FUseOrigin || !ValueAxis) return Extreme;
  return IsMin ? std::min(Extreme, FOrigin) : std::max(Extreme, FOrigin);
}

double TAreaSeries::MaxXValue() const { return withOrigin(TCustomStackSeries::MaxXValue(), !YMandatory, false); }
double TAreaSeries::MinXValue() const { return withOrigin(TCustomStackSeries::MinXValue(), !YMandatory, true); }
double TAreaSeries::MaxYValue() const { return withOrigin(TCustomStackSeries::MaxYValue(), YMandatory, false); }
double TAreaSeries::MinYValue() const { return withOrigin(TCustomStackSeries::MinYValue(), YMandatory, true); }

// A fixed origin wins over stacking: with UseYOrigin on, the area starts there even when it has
// partners below.
Integer TAreaSeries::GetOriginPos(Integer ValueIndex) {
  return FUseOrigin ? CalcPosValue(FOrigin) : TCustomStackSeries::GetOriginPos(ValueIndex);
}

TTeeGradient* TAreaSeries::GetGradient() const { return AreaChartBrush()->Gradient(); }

void TAreaSeries::ResetBrush() {
  TCustomStackSeries::ResetBrush();
  AreaChartBrush()->SetStyle(bsSolid);
  AreaChartBrush()->SetColor(clDefault);
  AreaChartBrush()->SetBackColor(clDefault);
}

void TAreaSeries::PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {
  if (!FParent) return;
  TCanvas3D* Canvas = FParent->Canvas();
  // The back colour is derived from the brush the canvas holds at this moment, so the canvas brush
  // has to be set before this call.
  BackColor = AreaColorFor(Canvas->Brush()->Color());
  Canvas->AssignVisiblePen(AreaLinesPen());
  BrushStyle = AreaBrush();
}

void TAreaSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect) {
  TTeeBrush* Area = AreaChartBrush();
  if (Area->IsGradientVisible())
    FParent->SetBrushCanvas(SeriesColor(), Area, Brush()->BackColor());
  else
    FParent->SetBrushCanvas(SeriesColor(), Brush(), Brush()->Color());
  // The picture is assigned after SetBrushCanvas, because its back colour is derived from the
  // brush that call leaves on the canvas.
  if (Area->HasImage()) {
    const TColor C = Area->Color() != clDefault ? Area->Color() : LegendItemColor(ValueIndex);
    const TColor Back = AreaColorFor(FParent->Canvas()->Brush()->Color());
    // White replaces a back colour equal to the front colour, which keeps the two colours of the
    // brush apart.
    FParent->Canvas()->AssignBrush(Area, C, Back == C ? clWhite : Back);
  }
  TCustomStackSeries::DrawLegendShape(ValueIndex, Rect);
}

// The order is tied to ApplySubGalleryStyle: the base class adds "Normal" as entry 0, so 182
// becomes entry 1 and 229 entry 9. A new entry needs its case there.
void TAreaSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TCustomStackSeries::CreateSubGallery(AddSubChart);
  // "Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack", "Stack 100%",
  // "Points", "Gradient"
  for (int Message : {182, 181, 179, 185, 193, 30, 194, 183, 229}) AddSubChart(ChartMessage(Message));
}

// Changes the series passed in, not this one. Index 0 and unknown numbers leave it as it is.
void TAreaSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Area = dynamic_cast<TAreaSeries*>(Series);
  if (!Area) return;
  switch (Index) {
    case 1: Area->SetStairs(true); break;
    case 2: Area->Marks()->Show(); break;
    case 3: Area->SetColorEachPoint(true); break;
    case 4: Area->SetAreaBrush(bsClear); break;
    case 5: Area->AreaLinesPen()->Hide(); break;
    case 6: Area->SetMultiArea(maStacked); break;
    case 7: Area->SetMultiArea(maStacked100); break;
    case 8: Area->Pointer()->Show(); break;
    case 9: Area->Gradient()->SetVisible(true); break;
    default: break;
  }
}

THorizAreaSeries::THorizAreaSeries(TComponent* AOwner) : TAreaSeries(AOwner) {
  // Makes X the value list, so YMandatory is false and the fixed origin widens the X extremes.
  // Points are then sorted by Y, and X keeps the order in which they were added.
  SetHorizontalMandatory();
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
  Gradient()->SetDirection(gdRightLeft);
}

// Changes APosition in place before the normal drawing. With ArrowTo.Y 100, a mark 20 high and 40
// wide and a margin of 10, the top lands at 90, the left edge moves by 10 + 20 = 30 and the
// arrow's end by 10. Both arrow ends get the same Y, which makes the arrow level.
void THorizAreaSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  const Integer Distance = Marks()->Callout()->Distance();
  const Integer L = TCustomStackSeries::MarksMargin();
  APosition.LeftTop.Y = APosition.ArrowTo.Y - APosition.Height / 2;
  APosition.LeftTop.X += L + APosition.Width / 2;
  APosition.ArrowTo.X += L;
  APosition.ArrowFrom.Y = APosition.ArrowTo.Y;
  APosition.ArrowFrom.X += Distance;
  TAreaSeries::DrawMark(ValueIndex, Text, APosition);
}
