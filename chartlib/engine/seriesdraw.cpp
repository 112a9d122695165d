// The series' share of the chart's draw cycle: the values, the marks and
// their texts.
#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/numconv.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// drawing

void TChartSeries::BeginDrawGroup() {
  // The group stays open for whatever the series draws next; this method does not close it, and
  // without a chart nothing is opened.
  if (FParent) FParent->Canvas()->BeginGroup(NameOrDefault(), nullptr);
}

namespace {
constexpr int cmOf = 16;  // "%s of %s"

// Passes one stage of the series' drawing to the chart's tools. Inactive tools are skipped, and a
// series without a chart has no tools to tell.
void toolsHear(TCustomAxisPanel* Chart, Integer Stage, TChartSeries* Series) {
  if (!Chart) return;
  for (TTeeCustomTool* Tool : *Chart->Tools())
    if (Tool->Active()) Tool->SeriesDrawEvent(Stage, Series);
}
}  // namespace

// The tools hear the stage before the series' own handler runs, so what a handler draws comes
// after the tools' work. DoAfterDrawValues keeps the same order.
void TChartSeries::DoBeforeDrawValues() {
  toolsHear(FParent, TeeEventBeforeSeries, this);
  if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues() {
  toolsHear(FParent, TeeEventAfterSeries, this);
  if (AfterDrawValues) AfterDrawValues(this);
}

// Draws the points from the first to the last visible index, in the order GetDrawOrderIndex gives
// or else by index. A negative first index means there is nothing to draw.
void TChartSeries::DrawAllValues() {
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  if (First < 0) return;
  // Copied once before the loop, so one pass uses the same handler throughout. A handler replaces
  // DrawValue entirely; the point is then drawn only if the handler does it.
  const TSeriesDrawValue OnDrawValue = FParent ? FParent->OnDrawValue : TSeriesDrawValue();
  auto draw = [&](Integer I) {
    if (OnDrawValue)
      OnDrawValue(this, I);
    else
      DrawValue(I);
  };
  const std::vector<Integer> Order = GetDrawOrderIndex(First, Last, true);
  const bool Forward = DrawValuesForward();
  // An empty order means plain index order. DrawValuesForward picks the end to start from in
  // either case: with First 2 and Last 4 a backward series draws 4, 3, 2.
  if (!Order.empty()) {
    if (Forward)
      std::for_each(Order.begin(), Order.end(), draw);
    else
      std::for_each(Order.rbegin(), Order.rend(), draw);
  } else if (Forward) {
    for (Integer I = First; I <= Last; ++I) draw(I);
  } else {
    for (Integer I = Last; I >= First; --I) draw(I);
  }
}

void TChartSeries::SetTreatNulls(TTreatNullsStyle Value) {
  if (FTreatNulls == Value) return;
  FTreatNulls = Value;
  Repaint();
}

void TChartSeries::SetTransparency(TTeeTransparency Value) {
  if (FTransparency == Value) return;
  FTransparency = Value;
  Repaint();
}

// A format counts as changed only against the text ChartMessage returns now, so an untouched
// format is left out of the stored form. The percent format follows the same rule.
bool TChartSeries::isValueFormatStored() const { return FValueFormat != ChartMessage(cmValuesFormat); }
bool TChartSeries::isPercentFormatStored() const { return FPercentFormat != ChartMessage(cmPercentFormat); }

// ---------------------------------------------------------------------------
// marks

void TChartSeries::DrawMarks() {
  if (!FParent) return;
  TCanvas3D* C = FParent->Canvas();
  TTeeBlend* Blend = nullptr;
  // One blend spans the marks of the whole series, so it is begun before the first mark and ended
  // after the last.
  if (Marks()->UseSeriesTransparency() && FTransparency > 0) Blend = C->BeginBlending(TRect{}, FTransparency);
  // A single working position serves the marks in turn. PrepareMarkPosition writes its size,
  // corner and arrow ends afresh for each point.
  TSeriesMarkPosition Position;
  DrawMarksRange(Position);
  if (Blend) C->EndBlending(Blend);
}

void TChartSeries::DrawMarksRange(TSeriesMarkPosition& APosition) {
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  if (First < 0) return;
  // The step must not be zero, because DrawOneMark divides the index by it.
  const Integer Step = Marks()->DrawEveryStep();
  for (Integer I = First; I <= Last; ++I) DrawOneMark(I, Step, APosition);
}

void TChartSeries::DrawOneMark(Integer ValueIndex, Integer Step, TSeriesMarkPosition& APosition) {
  // The test uses the point's own index, not its distance from the first visible one, so the same
  // points keep their marks while the chart scrolls: with step 3 and first index 4, points 6 and 9
  // are marked.
  if (ValueIndex % Step != 0 || !IsMarkDrawable(ValueIndex)) return;
  const String Text = GetMarkText(ValueIndex);
  if (Text.isEmpty()) return;
  TSeriesMarks* M = Marks();
  // This is either the point's own item or the marks object shared by the points without one, so a
  // change made here for one point has to be undone or rewritten for the next.
  TCustomTextShape* Shape = M->ShapeForIndex(ValueIndex);
  if (!Shape->Visible()) return;
  // Each child shape shows the text of its own style. The texts are set before PrepareMarkPosition
  // measures the shape; children of another class keep theirs.
  if (M->HasChildren())
    for (Integer I = 0; I < M->Children()->Count(); ++I)
      if (auto* Child = dynamic_cast<TSeriesMarkShape*>(M->Children()->Items(I)->Shape()))
        Child->SetText(MarkTextStyled(M->MultiLine(), ValueIndex, Child->Style()));
  const Integer X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  if (IsHoverElement(ValueIndex)) {
    // the hover font's style may change the mark's size
    const TFontStyles Saved = Shape->Font()->Style();
    Shape->Font()->SetStyle(Selected()->Hover()->Font()->Style());
    PrepareMarkPosition(Shape, Text, X, Y, APosition);
    // Put back at once, since the shape may be shared with other points. DrawValueMark applies the
    // hover font again for the drawing itself.
    Shape->Font()->SetStyle(Saved);
  } else {
    PrepareMarkPosition(Shape, Text, X, Y, APosition);
  }
  TCanvas3D* C = FParent->Canvas();
  if (C->SupportsID) C->BeginGroup(IntToStr(ValueIndex), nullptr);
  DrawMark(ValueIndex, Text, APosition);
  if (C->SupportsID) C->EndGroup();
}

// Measures the text and turns it into the mark's box, widened for a symbol. A text of 60 by 18
// with a symbol whose pen is 2 wide gives W = 60 + 14 + 2 = 76 and H = 20, and the symbol gets a
// square of 18.
void TChartSeries::PrepareMarkPosition(TCustomTextShape* Shape, const String& Text, Integer X, Integer Y,
                                       TSeriesMarkPosition& APosition) {
  Shape->SetText(Text);
  Shape->CalcBounds(FParent);
  Integer W = Shape->Width(), H = Shape->Height();
  const Integer Measured = H;
  TSeriesMarks* M = Marks();
  // HasSymbol is asked first because Symbol() would create the symbol.
  if (M->HasSymbol() && M->Symbol()->ShouldDraw()) {
    W += H - 4;
    const Integer PenWidth = M->Symbol()->Pen()->Width();
    if (PenWidth >= 2) {
      W += PenWidth;
      H += PenWidth;
    }
    M->Symbol()->ShapeBounds = TRect(0, 0, Measured, Measured);
  }
  APosition.Width = W;
  APosition.Height = H;
  // Comes last: MoveTo centres the box by its width and height, and moves the symbol's bounds
  // while keeping the size set above.
  M->Positions()->MoveTo(APosition, X, Y);
}

void TChartSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  TSeriesMarks* M = Marks();
  // With automatic moving on, a mark that still overlaps an earlier one after being shifted is
  // left out. With it off, marks are drawn wherever they fall.
  if (!M->Automatic()->Move() || M->AvoidOverlap(FirstValueIndex(), ValueIndex, APosition))
    M->DrawValueMark(ValueIndex, GetValueColor(ValueIndex), Text, APosition);
}

bool TChartSeries::IsMarkDrawable(Integer ValueIndex) {
  if (IsNull(ValueIndex)) return false;
  // An infinite or undefined value has no place on the axes to put a mark at.
  if (!std::isfinite(XValues()->GetValue(ValueIndex)) || !std::isfinite(YValues()->GetValue(ValueIndex)))
    return false;
  // Soft clipping drops the marks of points outside the chart rectangle; without it they are still
  // drawn.
  return !Marks()->SoftClip() || IsValueInChartRect(ValueIndex);
}

// Looks at the whole series, not just the visible points, and leaves out those whose mark shape is
// hidden. The result is 0 when no mark counts.
Integer TChartSeries::MaxMarkWidth() {
  Integer Result = 0;
  TSeriesMarks* M = Marks();
  for (Integer I = 0; I < Count(); ++I)
    if (M->ShapeForIndex(I)->Visible()) Result = std::max(Result, M->MarkTextWidth(I));
  return Result;
}

String TChartSeries::FormatValue(double Value) const { return FormatFloat(FValueFormat, Value); }
String TChartSeries::FormatPercent(double Value) const { return FormatFloat(FPercentFormat, Value); }

String TChartSeries::MarkPercent(Integer ValueIndex, bool AddTotal) {
  const double Total = MandatoryValueList()->TotalABS();
  // The share is taken of the absolute values, so it is not negative: of the values 30 and -10 the
  // second gives 10 * 100 / 40 = 25. A zero total reads as 100 and avoids the division.
  const double Percent = Total == 0 ? 100 : std::abs(GetMarkValue(ValueIndex)) * 100 / Total;
  String Text = FormatPercent(Percent);
  if (AddTotal) {
    const String Pattern = ChartMessage(FMarks && FMarks->MultiLine() ? cmOfSeparated : cmOf);
    Text = Format(Pattern, {Text, FormatValue(Total)});
  }
  return Text;
}

// A custom item text wins over the text made from the style, and OnGetMarkText is called last,
// with either of them. Drawing and width measuring both come through here, so they agree on the
// text.
String TChartSeries::GetMarkText(Integer ValueIndex) {
  String Text;
  TMarksItem* Item = FMarks ? FMarks->Items()->ItemOrNil(ValueIndex) : nullptr;
  if (Item && Item->ICustomText) {
    Text = Item->ShapeText();
    // A string list ends its text with a line break, which would count as an additional empty line
    // in the mark. Only one is removed.
    if (Text.endsWith(QStringLiteral("\r\n"))) Text.chop(2);
  } else {
    Text = MarkTextStyled(Marks()->MultiLine(), ValueIndex, Marks()->Style());
  }
  if (OnGetMarkText) OnGetMarkText(this, ValueIndex, Text);
  return Text;
}

// Builds a mark's text for the given style. The parts are lambdas, so just those the style needs
// are computed. A style outside the enumeration gives an empty text.
String TChartSeries::MarkTextStyled(bool MultiLine, Integer ValueIndex, TSeriesMarksStyle AStyle) {
  const String Sep = MultiLine ? String(TeeTextLineBreak) : QStringLiteral(" ");
  auto value = [&] { return FormatValue(GetMarkValue(ValueIndex)); };
  auto label = [&] { return GetValueLabelText(ValueIndex); };
  auto labelOrValue = [&] {
    const String L = label();
    return L.isEmpty() ? value() : L;
  };
  auto xText = [&] {
    const double X = NotMandatoryValueList()->GetValue(ValueIndex);
    TChartAxis* A = GetHorizAxis();
    return A ? A->LabelValue(X) : FormatValue(X);
  };
  switch (AStyle) {
    case smsValue: return value();
    case smsPercent: return MarkPercent(ValueIndex);
    case smsLabel: return label();
    case smsLabelPercent: return labelOrValue() + Sep + MarkPercent(ValueIndex);
    case smsLabelValue: {
      const String L = label();
      return L.isEmpty() ? value() : L + Sep + value();
    }
    case smsLegend: {
      String Text = FParent ? FParent->FormattedValueLegend(this, ValueIndex) : String();
      // Character 6 separates the columns of a legend text, as in LegendString; on a single line
      // it becomes a space.
      if (!MultiLine) Text.replace(QChar(6), QChar(u' '));
      return Text;
    }
    case smsPercentTotal: return MarkPercent(ValueIndex, true);
    case smsLabelPercentTotal: return labelOrValue() + Sep + MarkPercent(ValueIndex, true);
    case smsXValue: return xText();
    case smsXY: return xText() + Sep + value();
    case smsSeriesTitle: return TitleOrName();
    case smsPointIndex: return IntToStr(ValueIndex);
    // Relative to the first point: values 50 and 75 give 100 and 150 percent. A first value of 0
    // makes the later points 0 percent instead of dividing by it.
    case smsPercentRelative: {
      if (ValueIndex == 0) return FormatPercent(100);
      const double F = GetMarkValue(0);
      return FormatPercent(F != 0 ? GetMarkValue(ValueIndex) * 100 / F : 0);
    }
    case smsLabelPercentValue: return labelOrValue() + Sep + MarkPercent(ValueIndex) + Sep + value();
    case smsLabelOrValue: return labelOrValue();
  }
  return String();
}

// ---------------------------------------------------------------------------
// legend items

String TChartSeries::LegendString(Integer LegendIndex, TLegendTextStyle LegendTextStyle) {
  // Legend rows may be ordered differently from the points, so the values and labels below are
  // read at I, not at LegendIndex.
  const Integer I = TransformValueIndex(LegendIndex);
  const String Label = GetXLabel(I);
  if (LegendTextStyle == ltsPlain) return Label;
  const double V = GetMarkValue(I);
  const String C(QChar(6));
  auto valueText = [&] {
    if (!MandatoryValueList()->DateTime()) return FormatValue(V);
    // A date-time value counts in days, so a value of 1 or less is shown as a time of day and a
    // larger one as a date: 0.5 becomes a time, 45000.25 a date.
    return FormatDateTime(V > 1 ? FormatSettings().ShortDateFormat : FormatSettings().ShortTimeFormat, V);
  };
  // Unlike MarkPercent this keeps the sign: -10 in a total of 40 gives -25 percent.
  auto percentText = [&] {
    const double Total = MandatoryValueList()->TotalABS();
    return FormatPercent(Total == 0 ? 100 : V * 100 / Total);
  };
  auto xText = [&] {
    const double X = XValues()->GetValue(I);
    TChartAxis* A = GetHorizAxis();
    return A ? A->LabelValue(X) : FormatValue(X);
  };
  // The separator is added only between two texts that both exist, so an empty label leaves no
  // empty column.
  auto joined = [&](const String& First, const String& Second) {
    return First.isEmpty() || Second.isEmpty() ? First + Second : First + C + Second;
  };
  switch (LegendTextStyle) {
    case ltsLeftValue: return joined(valueText(), Label);
    case ltsRightValue: return Label.isEmpty() ? valueText() : Label + C + valueText();
    case ltsLeftPercent: return joined(percentText(), Label);
    case ltsRightPercent: return Label.isEmpty() ? percentText() : Label + C + percentText();
    case ltsXValue: return xText();
    case ltsValue: return valueText();
    case ltsPercent: return percentText();
    case ltsXAndValue: return xText() + C + valueText();
    case ltsXAndPercent: return xText() + C + percentText();
    case ltsXAndText: return xText() + C + Label;
    case ltsXAndValueAndText: return xText() + C + valueText() + C + Label;
    case ltsPlain: break;
  }
  return Label;
}

void TChartSeries::DrawLegend(Integer ValueIndex, const TRect& Rect) {
  if (!FParent) return;
  const bool Repaint = FParent->AutoRepaint();
  // The changes to the series' brush below must not ask for another repaint while the chart is
  // painting. The scope exit also restores the setting on the early return for clNone.
  FParent->SetAutoRepaint(false);
  const TScopeExit Restore([this, Repaint] { FParent->SetAutoRepaint(Repaint); });
  // An index of -1 stands for the series as a whole, any other for one point.
  const TColor Color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
  if (Color == clNone) return;
  TCanvas3D* C = FParent->Canvas();
  C->Brush()->SetColor(Color);
  TColor BackColor = FParent->LegendColor;
  TBrushStyle BrushStyle = Brush()->Style();
  C->AssignVisiblePen(Pen());
  // The background and brush style start from the legend's and the series' values, and what this
  // call leaves in them is used below. The chart's LegendPen, if there is one, comes afterwards
  // and so overrides the pen.
  PrepareLineStyle(ValueIndex, BackColor, BrushStyle);
  if (FParent->LegendPen) C->AssignVisiblePen(FParent->LegendPen);
  const Integer Half = Rect.Height() / 2;
  // Keeps the outline from filling the symbol: in a rectangle 10 high the pen is at most 5 wide.
  if (C->Pen()->Width() > Half) C->Pen()->SetWidth(Half);
  if (BackColor == clDefault) {
    BackColor = FParent->LegendColor;
    if (BackColor == clDefault) BackColor = FParent->GetBackColor();
  }
  const TBrushStyle OwnStyle = Brush()->Style();
  // SetBrushCanvas takes the series' own brush, so a differing style is lent to that brush for
  // this drawing and taken back after it. A brush with an image keeps its style.
  const bool SwapStyle = OwnStyle != BrushStyle && !Brush()->HasImage();
  if (SwapStyle) Brush()->SetStyle(BrushStyle);
  FParent->SetBrushCanvas(C->Brush()->Color(), Brush(), BackColor);
  DrawLegendShape(ValueIndex, Rect);
  if (SwapStyle) Brush()->SetStyle(OwnStyle);
}

// Chooses the picture for the symbol: the legend's picture for the whole series, the point's own
// for a single point. With neither, a null picture is passed on.
void TChartSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect) {
  TCanvas3D* C = FParent->Canvas();
  TTeeBlend* Blend = FTransparency > 0 ? C->BeginBlending(Rect, FTransparency) : nullptr;
  TGraphic* Picture = nullptr;
  if (ValueIndex == -1) {
    if (HasLegend() && Legend()->Picture() && Legend()->Picture()->Valid()) Picture = Legend()->Picture()->Filtered();
  } else {
    C->Brush()->SetColor(LegendItemColor(ValueIndex));
    if (TTeePicture* Own = PointPicture(ValueIndex)) Picture = Own->Filtered();
  }
  FParent->DrawLegendSymbolImage(Rect, Picture);
  if (Blend) C->EndBlending(Blend);
}
