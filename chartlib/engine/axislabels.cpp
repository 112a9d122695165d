/*
 * Works out which labels and ticks a chart axis shows, and measures the room they need. CalcLabels
 * picks one maker according to the label style (custom, event, logarithmic, value, point or series
 * title), and the makers turn axis values into pixels and fill the tick list and the item list.
 * Measuring takes a parallel path: CalcLabelsSize uses TextSizeAcross and lineFactor, which format
 * or fetch the same texts. The item list's automatic flag links the two, since it decides whether
 * items are rebuilt on each calculation or kept as the user entered them. CalcLabelsBand has to
 * run before LabelShape, and LabelShape also needs the label positions that CalcLabels stores.
 */
#include "chartlib/engine/axislabels.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axissteps.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"

#include <cmath>

void TAxisLabelsFormat::DescribeProperties(TPropertyTable& Props) {
  using T = TAxisLabelsFormat;
  DescribeTextProperties(Props);
  Props.Add("Brush", &T::Brush, &T::SetBrush);
  Props.Add("Font", &T::Font, &T::SetFont);
  Props.Add("Frame", &T::Frame, &T::SetPen);
  Props.Add("Shadow", &T::Shadow, &T::SetShadow);
  // Transparent and Visible ask a function whether to be stored instead of naming a constant
  // default, because the default for Transparent is set per object, as the item classes below do.
  Props.Add("Transparent", &T::Transparent, &T::SetTransparent).Stored(&T::isTransparentStored);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Stored(&T::isVisibleStored);
}

// ---------------------------------------------------------------------------
// TAxisItem, TAxisItems

TAxisItem::TAxisItem(TAxisItems* AItems, double AValue, const String& AText)
    : IAxisItems(AItems), FText(AText), FValue(AValue) {}

TAxisItem::~TAxisItem() = default;

void TAxisItem::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Format", &TAxisItem::Format);
  Props.Add("Text", &TAxisItem::Text, &TAxisItem::SetText);
  Props.Add("Value", &TAxisItem::Value, &TAxisItem::SetValue);
}

// Creates the item's own format on first use, starting as a copy of the list's shared format. From
// then on changes to the shared format no longer reach this item, so code that just reads should
// call FormatOrDefault instead.
TAxisLabelsFormat* TAxisItem::Format() {
  if (!FFormat) {
    FFormat = std::make_unique<TAxisLabelsFormat>(IAxisItems->IAxis->ParentChart());
    FFormat->Assign(IAxisItems->Format());
    FFormat->SetDefaultTransparent(true);
  }
  return FFormat.get();
}

TAxisLabelsFormat* TAxisItem::FormatOrDefault() const { return FFormat ? FFormat.get() : IAxisItems->Format(); }

// An unchanged text returns early and so causes no repaint. An axis without a chart still takes
// the new text.
void TAxisItem::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  if (TCustomAxisPanel* Chart = IAxisItems->IAxis->ParentChart()) Chart->Invalidate();
}

void TAxisItem::SetValue(double Value) {
  if (FValue == Value) return;
  FValue = Value;
  if (TCustomAxisPanel* Chart = IAxisItems->IAxis->ParentChart()) Chart->Invalidate();
}

TAxisItems::TAxisItems(TChartAxis* Axis)
    : IAxis(Axis), FFormat(std::make_unique<TAxisLabelsFormat>(Axis->ParentChart())) {
  FFormat->SetDefaultTextAlign(taCenter);
  FFormat->SetDefaultTransparent(true);
}

TAxisItems::~TAxisItems() = default;

// Appends without touching FAuto, so labels made by the axis itself do not turn the list into a
// custom one. The list owns the item; the pointer survives later additions because the vector
// holds pointers, but not the removal of the item.
TAxisItem* TAxisItems::InternalAdd(double Value, const String& Text) {
  FItems.push_back(std::make_unique<TAxisItem>(this, Value, Text));
  return FItems.back().get();
}

// Adding an item by hand ends automatic mode: CalcLabels then positions the existing items through
// customLabels and no longer clears them.
TAxisItem* TAxisItems::Add(double Value, const String& Text) {
  TAxisItem* Result = InternalAdd(Value, Text);
  FAuto = false;
  return Result;
}

// With a chart, the change goes through its property setter; an axis that has none yet just stores
// the flag.
void TAxisItems::SetAutomatic(bool Value) {
  if (TCustomAxisPanel* Chart = IAxis->ParentChart())
    Chart->SetBooleanProperty(FAuto, Value);
  else
    FAuto = Value;
}

TTeeSelected* TAxisItems::Selected() {
  if (!FSelected) FSelected = std::make_unique<TTeeSelected>(IAxis->ParentChart());
  return FSelected.get();
}

// Sets the two sides of IRect that are the same for all labels: left and right on a vertical axis,
// top and bottom on a horizontal one. LabelShape fills in the other two. With labels at 60 and a
// widest label of 25, a vertical axis not on the other side gets left 35 and right 60.
void TAxisItems::CalcLabelsBand() {
  TCustomAxisPanel* Chart = IAxis->ParentChart();
  Chart->AssignFontToCanvas(IAxis->LabelsFont());
  // Needs the labels' font on the canvas first. It also has to come before MaxLabelsWidth, which
  // may select the fonts of single items.
  IHeight = Chart->Canvas()->TextHeight(QStringLiteral("W"));
  const Integer Pos = IAxis->PosLabels();
  if (!IAxis->Horizontal()) {
    const Integer Width = IAxis->MaxLabelsWidth();
    IRect.Left = IAxis->OtherSide() ? Pos : Pos - Width;
    IRect.Right = IRect.Left + Width;
  } else if (IAxis->OtherSide()) {
    IRect.Top = Pos - IHeight;
    IRect.Bottom = Pos;
  } else {
    IRect.Top = Pos;
    IRect.Bottom = Pos + IHeight;
  }
}

// Completes the band from CalcLabelsBand with the item's own extent, centred on LabelPos. On a
// horizontal axis a text 31 wide at position 200 runs from 185 to 216, as the half is cut to 15.
// The text is measured with the font currently on the canvas, and an empty text stands for the
// formatted value.
TRect TAxisItems::LabelShape(Integer Index) {
  TAxisItem* Item = Get(Index);
  TRect R = IRect;
  if (IAxis->Horizontal()) {
    const String Text = Item->Text().isEmpty() ? IAxis->LabelValue(Item->Value()) : Item->Text();
    const Integer Width = IAxis->ParentChart()->Canvas()->TextWidth(Text);
    R.Left = Item->LabelPos - Width / 2;
    R.Right = R.Left + Width;
  } else {
    R.Top = Item->LabelPos - IHeight / 2;
    R.Bottom = R.Top + IHeight;
  }
  return R;
}

// An automatic source passes on its format, selection and flag but no items, since CalcLabels
// makes those again. For a custom source the items are rebuilt, and calling Format on both sides
// leaves each copied item and its source with a format of their own.
void TAxisItems::CopyFrom(TAxisItems* Source) {
  FFormat->Assign(Source->FFormat.get());
  if (Source->FSelected) Selected()->Assign(Source->FSelected.get());
  FAuto = Source->FAuto;
  if (FAuto) return;
  Clear();
  for (const auto& Item : Source->FItems) Add(Item->Value(), Item->Text())->Format()->Assign(Item->Format());
}

namespace {
constexpr int AxisItemsBufSize = 1024;
}  // namespace

// Reads what WriteData wrote: a count, then one property list per item. A count of zero or less
// leaves the present items and the automatic flag as they are.
void TAxisItems::ReadData(TStream* Stream) {
  const Integer N = Stream->ReadInt32();
  if (N <= 0) return;
  // each item takes at least its two list markers
  if (Int64(N) * 2 > Stream->Size() - Stream->Position()) throw EReadError(QStringLiteral("Stream read error"));
  // Reached after the count has been checked against the bytes left, so a count that is too large
  // throws while the old items are still in place. For example, 1000 items need at least 2000 more
  // bytes.
  Clear();
  SetAutomatic(false);
  // The reader takes data from the stream in blocks, so the count had to be read from the stream
  // directly before it was created.
  TReader Reader(Stream, AxisItemsBufSize);
  for (Integer I = 0; I < N; ++I) {
    TAxisItem* Item = Add(0, String());
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) Reader.ReadProperty(Item);
    Reader.ReadListEnd();
  }
}

// The count goes straight to the stream and therefore has to be written before the buffered writer
// puts anything out; the closing flush sends what is still in the buffer.
void TAxisItems::WriteData(TStream* Stream) {
  Stream->WriteInt32(Count());
  TWriter Writer(Stream, AxisItemsBufSize);
  for (const auto& Item : FItems) {
    Writer.WriteListBegin();
    Writer.WriteProperties(Item.get());
    Writer.WriteListEnd();
  }
  Writer.FlushBuffer();
}

// ---------------------------------------------------------------------------
// TAxisLabels

TAxisLabels::TAxisLabels(TChartAxis* AAxis)
    : Axis(AAxis), FAutomatic(std::make_unique<TAutomaticText>(TNotifyEvent(this, &TAxisLabels::automaticChanged))) {
  // With trimming off, pointLabels leaves out a label that would overlap its neighbour instead of
  // shortening it.
  FAutomatic->SetTrim(false);
}

TAxisLabels::~TAxisLabels() = default;

void TAxisLabels::automaticChanged(TObject*) { invalidate(); }

// By the streaming convention a value equal to its default is not written, so the defaults named
// here have to agree with the initial values of the fields.
void TAxisLabels::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Align", &TAxisLabels::Align, &TAxisLabels::SetAlign).Default(alDefault);
  Props.Add("Alternate", &TAxisLabels::Alternate, &TAxisLabels::SetAlternate).Default(false);
  Props.Add("Angle", &TAxisLabels::Angle, &TAxisLabels::SetAngle).Default(0);
  Props.Add("Behind", &TAxisLabels::Behind, &TAxisLabels::SetBehind).Default(false);
  Props.Add("Exponent", &TAxisLabels::Exponent, &TAxisLabels::SetExponent).Default(false);
  Props.Add("Format", &TAxisLabels::Format, &TAxisLabels::SetFormat);
  Props.Add("MarginToAxis", &TAxisLabels::MarginToAxis, &TAxisLabels::SetMarginToAxis).Default(10);
  Props.Add("MultiLine", &TAxisLabels::MultiLine, &TAxisLabels::SetMultiLine).Default(false);
  Props.Add("OnAxis", &TAxisLabels::OnAxis, &TAxisLabels::SetOnAxis).Default(true);
  Props.Add("Position", &TAxisLabels::Position, &TAxisLabels::SetPosition).Default(lpAtTick);
  Props.Add("RoundFirst", &TAxisLabels::RoundFirst, &TAxisLabels::SetRoundFirst).Default(true);
  Props.Add("Separation", &TAxisLabels::Separation, &TAxisLabels::SetSeparation).Default(10);
  Props.Add("Size", &TAxisLabels::Size, &TAxisLabels::SetSize).Default(0);
  Props.Add("Style", &TAxisLabels::Style, &TAxisLabels::SetStyle).Default(talAuto);
  Props.Add("UseImages", &TAxisLabels::UseImages, &TAxisLabels::SetUseImages).Default(true);
  Props.Add("Visible", &TAxisLabels::Visible, &TAxisLabels::SetVisible).Default(true);
}

// Accepts a property that stored charts may still contain. There is no writer and the last
// argument is false, so it is never written back.
void TAxisLabels::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(QStringLiteral("GridIgnoresLabelSize"), TReaderProc(this, &TAxisLabels::readIgnored),
                        TWriterProc(), false);
}

// The value is dropped, but it must be consumed, or the reader would take it for the name of the
// next property.
void TAxisLabels::readIgnored(TReader* Reader) { Reader->ReadBoolean(); }

// Copies the fields directly rather than through the setters, so these assignments ask for no
// repaint and skip the setters' checks. The format, and with it font and visibility, is not among
// them. A source of another type is left to the base class.
void TAxisLabels::Assign(TPersistent* Source) {
  auto* L = dynamic_cast<TAxisLabels*>(Source);
  if (!L) {
    TPersistent::Assign(Source);
    return;
  }
  FAlign = L->FAlign;
  FAlternate = L->FAlternate;
  FAngle = L->FAngle;
  FBehind = L->FBehind;
  FExponent = L->FExponent;
  FMargin = L->FMargin;
  FMultiLine = L->FMultiLine;
  FOnAxis = L->FOnAxis;
  FPosition = L->FPosition;
  FSeparation = L->FSeparation;
  FSize = L->FSize;
  FStyle = L->FStyle;
  FRoundFirst = L->FRoundFirst;
  FAutomatic->Assign(L->FAutomatic.get());
  FUseImages = L->FUseImages;
}

void TAxisLabels::invalidate() {
  if (Axis->ParentChart()) Axis->ParentChart()->Invalidate();
}

// The chart's setter receives the field by reference, so it can both store the value and react to
// the change. Without a chart there is nothing to notify and the field is set directly.
void TAxisLabels::setBool(bool& Field, bool Value) {
  if (Axis->ParentChart())
    Axis->ParentChart()->SetBooleanProperty(Field, Value);
  else
    Field = Value;
}

void TAxisLabels::setInteger(Integer& Field, Integer Value) {
  if (Axis->ParentChart())
    Axis->ParentChart()->SetIntegerProperty(Field, Value);
  else
    Field = Value;
}

// The remainder keeps the sign: 450 is stored as 90, but -90 stays -90. Code that compares angles
// therefore normalises them first, as labelsAngle does.
void TAxisLabels::SetAngle(Integer Value) { setInteger(FAngle, Value % 360); }

// Rejects a negative value before anything changes. pointLabels uses the number to widen labels in
// its overlap test, and 0 turns that test off.
void TAxisLabels::SetSeparation(Integer Value) {
  if (Value < 0) throw AxisException(ChartMessage(cmLabelsSeparation));
  setInteger(FSeparation, Value);
}

TTeeFont* TAxisLabels::Font() const { return Format()->Font(); }

void TAxisLabels::SetFont(TTeeFont* Value) { Format()->SetFont(Value); }

void TAxisLabels::SetFormat(TAxisLabelsFormat* Value) { Format()->Assign(Value); }

bool TAxisLabels::Visible() const { return Format()->Visible(); }

void TAxisLabels::SetVisible(bool Value) { Format()->SetVisible(Value); }

// ---------------------------------------------------------------------------
// label texts and sizes

String TChartAxis::LabelValue(double Value) {
  String Result;
  // Date-time is tested before degrees, so it wins if both flags are set. An empty date format
  // falls back to one chosen by the axis range.
  if (IAxisDateTime)
    Result = FormatDateTime(FDateTimeFormat.isEmpty() ? TeeDateTimeDefaultFormat(IRange) : FDateTimeFormat, Value);
  else if (IAxisGeo)
    Result = ToDegree(float(Value), !FHorizontal);
  else
    Result = FormatFloat(FAxisValuesFormat, Value);
  // The handler may replace the text. Index -1 and a null series tell it that the label belongs to
  // an axis value, not to a point. It runs before line breaking and cutting, so both also apply to
  // the text it returns.
  if (FParentChart && FParentChart->OnGetAxisLabel) FParentChart->OnGetAxisLabel(this, nullptr, -1, Result);
  if (FLabels->MultiLine()) Result = TeeReplaceChar(Result, u' ', TeeTextLineBreak);
  // No character is narrower than a pixel, so no label shows more of them
  // than the chart being drawn has pixels along its longer side.  Cut to
  // that before it is measured: measuring and drawing cost by the character,
  // and a value near 1e300 writes 400 with its group separators.
  if (FParentChart) {
    const TRect& Bounds = FParentChart->ChartBounds();
    const Integer Longest = std::max(Bounds.Width(), Bounds.Height());
    // Bounds that are still empty give 0, and the text is then left whole instead of being cut to
    // nothing.
    if (Longest > 0) Result.truncate(Longest);
  }
  return Result;
}

// In single precision, as the value arrives: 10.0025 is 10.00249958..., so
// its seconds truncate to 8.
String TChartAxis::ToDegree(float Value) {
  // These limits keep the conversion to Int64 below within its range.
  if (Value > 2e15f) return QStringLiteral("+INF");
  if (Value < -2e15f) return QStringLiteral("-INF");
  const float Degrees = std::trunc(Value);
  String Result = IntToStr(Int64(Degrees)) + u'\u00B0';
  // The fraction is turned into seconds and split: 10.5 leaves 1800 seconds, so 30 minutes and no
  // rest, written as 10°30'. Minutes are written even when 0 if seconds follow, as in 10°0'8".
  // Truncation is toward zero, so for a negative value all parts carry the sign, which is why the
  // overload below passes the absolute value.
  const float Seconds = (Value - Degrees) * 3600.0f;
  const auto Minutes = Int64(std::trunc(Seconds / 60.0f));
  const auto Rest = Int64(std::trunc(Seconds - float(Minutes) * 60.0f));
  if (Minutes != 0 || Rest != 0) Result += IntToStr(Minutes) + u'\'';
  if (Rest != 0) Result += IntToStr(Rest) + u'"';
  return Result;
}

// The side letter replaces the sign: -10.5 as a longitude gives 10°30' W. Zero counts as N or E.
// LabelValue passes true for IsLat on a vertical axis.
String TChartAxis::ToDegree(float Value, bool IsLat) {
  const bool Negative = Value < 0;
  const char16_t* Side = IsLat ? (Negative ? u" S" : u" N") : (Negative ? u" W" : u" E");
  return ToDegree(std::abs(Value)) + QString::fromUtf16(Side);
}

Integer TChartAxis::LabelWidth(double Value) { return labelExtent(Value, true); }

Integer TChartAxis::LabelHeight(double Value) { return labelExtent(Value, false); }

// Across a horizontal axis at 90 or 270 degrees, or along a vertical one at 0
// or 180, a label takes its lines' height; otherwise its width.
Integer TChartAxis::labelExtent(double Value, bool Horizontal) {
  if (!FParentChart) return 0;
  const String Text = LabelValue(Value);
  Integer Lines = 1;
  const Integer Width = FParentChart->MultiLineTextWidth(Text, Lines, ttfNormal);
  // Brings the angle into 0 to 359, so that -90 is recognised as 270 in the comparison below.
  const Integer Angle = ((FLabels->Angle() % 360) + 360) % 360;
  const bool Across = Horizontal ? (Angle == 90 || Angle == 270) : (Angle == 0 || Angle == 180);
  return Across ? FParentChart->Canvas()->FontHeight() * Lines : Width;
}

// ---------------------------------------------------------------------------
// the labels' settings under the axis' names

bool TChartAxis::LabelsVisible() const { return FLabels->Visible(); }
void TChartAxis::SetLabelsVisible(bool Value) { FLabels->SetVisible(Value); }

TAxisLabelAlign TChartAxis::LabelsAlign() const { return FLabels->Align(); }
void TChartAxis::SetLabelsAlign(TAxisLabelAlign Value) { FLabels->SetAlign(Value); }

bool TChartAxis::LabelsAlternate() const { return FLabels->Alternate(); }
void TChartAxis::SetLabelsAlternate(bool Value) { FLabels->SetAlternate(Value); }

Integer TChartAxis::LabelsAngle() const { return FLabels->Angle(); }
void TChartAxis::SetLabelsAngle(Integer Value) { FLabels->SetAngle(Value); }

bool TChartAxis::LabelsBehind() const { return FLabels->Behind(); }
void TChartAxis::SetLabelsBehind(bool Value) { FLabels->SetBehind(Value); }

bool TChartAxis::LabelsExponent() const { return FLabels->Exponent(); }
void TChartAxis::SetLabelsExponent(bool Value) { FLabels->SetExponent(Value); }

TTeeFont* TChartAxis::LabelsFont() const { return FLabels->Font(); }
void TChartAxis::SetLabelsFont(TTeeFont* Value) { FLabels->SetFont(Value); }

bool TChartAxis::LabelsMultiLine() const { return FLabels->MultiLine(); }
void TChartAxis::SetLabelsMultiLine(bool Value) { FLabels->SetMultiLine(Value); }

bool TChartAxis::LabelsOnAxis() const { return FLabels->OnAxis(); }
void TChartAxis::SetLabelsOnAxis(bool Value) { FLabels->SetOnAxis(Value); }

Integer TChartAxis::LabelsSeparation() const { return FLabels->Separation(); }
void TChartAxis::SetLabelsSeparation(Integer Value) { FLabels->SetSeparation(Value); }

Integer TChartAxis::LabelsSize() const { return FLabels->Size(); }
void TChartAxis::SetLabelsSize(Integer Value) { FLabels->SetSize(Value); }

TAxisLabelStyle TChartAxis::LabelStyle() const { return FLabels->Style(); }
void TChartAxis::SetLabelStyle(TAxisLabelStyle Value) { FLabels->SetStyle(Value); }

bool TChartAxis::RoundFirstLabel() const { return FLabels->RoundFirst(); }
void TChartAxis::SetRoundFirstLabel(bool Value) { FLabels->SetRoundFirst(Value); }

void TChartAxis::SetLabels(TAxisLabels* Value) { FLabels->Assign(Value); }
// The format lives in the item list, not in FLabels, and items without a format of their own fall
// back to it.
void TChartAxis::SetLabelsFormat(TAxisLabelsFormat* Value) { LabelsFormat()->Assign(Value); }
TAxisLabelsFormat* TChartAxis::LabelsFormat() const { return FAxisItems->Format(); }

// ---------------------------------------------------------------------------
// label room

namespace {

// Measuring the widest value label stops after this many labels; value labels
// are not made when the range holds this many increments.
constexpr Integer MaxMeasuredLabels = 5000;
constexpr double MaxValueLabels = 10000;
// Event-driven labels: indexes 0 to this.
constexpr Integer MaxEventLabels = 2000;

// V rounded toward zero to a multiple of Step; V itself where that multiple
// rounds past the largest double (a step below V's precision).
double roundedToStep(double V, double Step) {
  // For example, 17 with a step of 5 gives 15, and -17 gives -15. A negative value thus moves up,
  // which valueLabels has to correct for a negative maximum.
  const double Rounded = Step * std::trunc(V / Step);
  return std::isfinite(Rounded) ? Rounded : V;
}

}  // namespace

// The labels' angle in the range 0 to 359, whatever the sign of the stored one: -90 becomes 270.
Integer TChartAxis::labelsAngle() const { return ((FLabels->Angle() % 360) + 360) % 360; }

Integer TChartAxis::MaxLabelsWidth() {
  Integer Lines = 1;
  return MaxLabelsWidth(Lines);
}

// Widest label in pixels, with LineFactor receiving the largest number of text lines. Just the
// value and point-value styles raise LineFactor; elsewhere it stays 1. Custom items are each
// measured in their own font, so the canvas may hold an item's font afterwards and callers have to
// select theirs again.
Integer TChartAxis::MaxLabelsWidth(Integer& LineFactor) {
  LineFactor = 1;
  if (!FParentChart) return 0;
  Integer Result = 0;
  if (!FAxisItems->Automatic()) {
    for (Integer I = 0; I < FAxisItems->Count(); ++I) {
      TAxisItem* Item = FAxisItems->Get(I);
      FParentChart->AssignFontToCanvas(Item->FormatOrDefault()->Font());
      Integer Lines = 1;
      Result = std::max(Result, FParentChart->MultiLineTextWidth(Item->Text(), Lines, ttfNormal));
    }
    return Result;
  }
  switch (CalcLabelStyle()) {
    case talValue:
    case talPointValue:
      return valueLabelsWidth(LineFactor);
    case talMark:
      return FParentChart->MaxMarkWidth();
    case talText:
      return pointTextsWidth();
    default:
      return 0;
  }
}

// Walks the values the way labels are made, from the top down. With a range of 0 to 103, an
// increment of 25 and rounding on, it measures 100, 75, 50, 25 and 0. LineFactor is only ever
// raised, so the caller has to start it at 1.
Integer TChartAxis::valueLabelsWidth(Integer& LineFactor) {
  const double Inc = CalcIncrement();
  double Lo = IMinimum, Hi = IMaximum;
  if (((IAxisDateTime && FExactDateTime) || FLabels->RoundFirst()) && Lo != Hi && Inc != 0) {
    Lo = roundedToStep(Lo, Inc);
    Hi = roundedToStep(Hi, Inc);
  }
  Integer Result = 0;
  auto Measure = [&](double V) {
    Integer Lines = 1;
    Result = std::max(Result, FParentChart->MultiLineTextWidth(LabelValue(V), Lines, ttfNormal));
    LineFactor = std::max(LineFactor, Lines);
  };
  if (Inc != 0) {
    for (Integer Count = 0; Count < MaxMeasuredLabels && Hi >= Lo; ++Count) {
      Measure(Hi);
      if (!IncDecValue(false, Hi, Inc)) break;
    }
  } else {
    // Without an increment there is nothing to step by, so the two ends stand for the whole range.
    Measure(Lo);
    Measure(Hi);
  }
  return Result + FParentChart->Canvas()->TextWidth(QStringLiteral(" "));
}

// Goes through the points of the active series, including those tied to other axes. A point
// without a label text counts as empty, but is still offered to the handler, which may supply one.
Integer TChartAxis::pointTextsWidth() {
  Integer Result = 0;
  const TTextFormat Format = LabelsFormat()->TextFormat();
  for (Integer S = 0; S < FParentChart->SeriesCount(); ++S) {
    TChartSeries* Series = FParentChart->GetSeries(S);
    if (!Series->Active()) continue;
    for (Integer I = 0; I < Series->Count(); ++I) {
      String Text = I < Series->Labels()->Count() ? Series->Labels()->GetLabel(I) : String();
      if (FParentChart->OnGetAxisLabel) FParentChart->OnGetAxisLabel(this, Series, I, Text);
      Integer Lines = 1;
      Result = std::max(Result, FParentChart->MultiLineTextWidth(Text, Lines, Format));
    }
  }
  return Result;
}

// Room a text takes at right angles to the axis line. A FixedSize other than 0 wins over
// measuring, and an empty Text stands for the widest of the axis labels.
Integer TChartAxis::TextSizeAcross(TCustomTextShape* Shape, Integer Angle, const String& Text, Integer FixedSize) {
  if (FixedSize != 0) return FixedSize;
  if (!FParentChart) return 0;
  FParentChart->AssignFontToCanvas(Shape->Font());
  TCanvas3D* Canvas = FParentChart->Canvas();
  const Integer A = ((Angle % 360) + 360) % 360;
  // True when the text runs parallel to the axis line; it then needs its line height and not its
  // width.
  const bool Along = FHorizontal ? A % 180 == 0 : (A == 90 || A == 270);
  Integer Result;
  Integer Lines = 1;
  if (Along) {
    Result = !Text.isEmpty() && Shape->TextFormat() == ttfHtml
                 ? FParentChart->MultiLineTextSize(Text, ttfHtml, Lines).cy
                 : Canvas->FontHeight();
  } else {
    const Integer W = Text.isEmpty() ? MaxLabelsWidth() : FParentChart->MultiLineTextWidth(Text, Lines, Shape->TextFormat());
    // MaxLabelsWidth may have left another font on the canvas, and the font height below must be
    // that of the shape.
    FParentChart->AssignFontToCanvas(Shape->Font());
    // A slanted text takes the part of its width that points away from the axis. On a horizontal
    // axis a width of 60 and a font height of 13 need 43 at 30 degrees and 73 at 90.
    const double Radians = A * M_PI / 180;
    Result = FHorizontal ? Integer(std::nearbyint(W * std::abs(std::sin(Radians)))) + Canvas->FontHeight()
                         : Integer(std::nearbyint(W * std::abs(std::cos(Radians))));
  }
  TAxisLabelsFormat* Format = LabelsFormat();
  // A frame adds its pen width on both sides, the shadow its size once. The absolute value is
  // taken so that a negative shadow size also adds room.
  if (!Shape->Transparent()) {
    if (Format->Pen()->Visible()) Result += 2 * Format->Pen()->Width();
    if (Format->Shadow()->ShouldDraw()) Result += std::abs(Format->Shadow()->Size());
  }
  return Result;
}

// Number of text lines the label room must hold, kept in IHeightFactor, where 0 means not yet
// calculated. Any other value is returned as it is, so it has to be set back to 0 before changed
// labels are measured again. The tallest label picture is found in the same pass.
Integer TChartAxis::lineFactor() {
  if (FLabels->IHeightFactor != 0) return FLabels->IHeightFactor;
  Integer Result = 1;
  FLabels->IMaxImageHeight = 0;
  if (FHorizontal && FLabels->Angle() == 0 && FAxisItems->Automatic() && FParentChart) {
    if (CalcLabelStyle() == talValue) {
      valueLabelsWidth(Result);
    } else {
      for (Integer S = 0; S < FParentChart->SeriesCount(); ++S) {
        TChartSeries* Series = FParentChart->GetSeries(S);
        if (!Series->Active() || !Series->AssociatedToAxis(this)) continue;
        // Brings the first and last visible index up to date before they are read.
        Series->CalcFirstLastVisibleIndex();
        const Integer First = Series->FirstValueIndex(), Last = Series->LastValueIndex();
        for (Integer I = std::max(First, 0); I <= Last; ++I) {
          double V;
          String Text;
          TTeePicture* Picture;
          if (!Series->GetAxisLabelOfValue(this, talText, I, V, Text, Picture) || V < IMinimum || V > IMaximum)
            continue;
          Result = std::max(Result, TCustomTeePanel::CountTextLines(Text));
          if (Picture) FLabels->IMaxImageHeight = std::max(FLabels->IMaxImageHeight, Picture->Height());
        }
      }
    }
  }
  FLabels->IHeightFactor = Result;
  return Result;
}

// One label row times the number of lines, doubled when labels alternate between two rows. A row
// of 13 with two lines and alternation gives 52. A fixed size is multiplied in the same way.
Integer TChartAxis::CalcLabelsSize() {
  Integer Result = TextSizeAcross(LabelsFormat(), FLabels->Angle(), String(), FLabels->Size()) * lineFactor();
  return FLabels->Alternate() ? 2 * Result : Result;
}

// ---------------------------------------------------------------------------
// label iteration

void TChartAxis::CalcLabels() {
  // Ticks are rebuilt on each call. Items are cleared further down for automatic labels alone,
  // because custom items are the user's own data.
  Tick.clear();
  if (!FParentChart) return;
  if (!FAxisItems->Automatic()) {
    customLabels();
    return;
  }
  FAxisItems->Clear();
  const TAxisLabelStyle Style = CalcLabelStyle();
  if (Style == talNone) return;
  FParentChart->AssignFontToCanvas(FLabels->Font());
  const double Inc = CalcIncrement();
  Integer StepIndex = TeeNoDateTimeStep;
  // The wanted increment gives the starting entry in the date step table. Since the calculated
  // increment can be larger, the index then moves up to the first step that is not smaller, or to
  // the last real one.
  if (IAxisDateTime && FExactDateTime && FDesiredIncrement != 0) {
    StepIndex = TeeFindDateTimeStep(FDesiredIncrement);
    while (StepIndex < TeeNoDateTimeStep - 1 && Inc > TeeDateTimeSteps[size_t(StepIndex)]) ++StepIndex;
  }
  const bool CalendarStep = StepIndex >= TeeFirstCalendarStep && StepIndex < TeeNoDateTimeStep;
  // Written as negated comparisons so that NaN in the increment or the range also ends here. A
  // calendar step may go on without a positive increment.
  if (!(Inc > 0 || CalendarStep) || !(IMaximum >= IMinimum)) return;
  if (Style == talValue) {
    // eventLabels returns false when the handler declines at the first index, and the built-in
    // labels then take over.
    if (FParentChart->OnGetNextAxisLabel && eventLabels()) return;
    if (FLogarithmic && FDesiredIncrement == 0)
      logLabels();
    else
      valueLabels(Inc, StepIndex);
    return;
  }
  auto* Depth = dynamic_cast<TChartDepthAxis*>(this);
  if (Style == talText && Depth && Depth->LabelsAsSeriesTitles())
    seriesTitleLabels();
  else
    pointLabels(Style);
}

// Gives each series index a place counted down from the maximum. A range of -0.5 to 2.5 yields
// indexes 0, 1 and 2 at the values 2, 1 and 0, so the first series sits at the highest value.
void TChartAxis::seriesTitleLabels() {
  if (FParentChart->CountActiveSeries() == 0) return;
  const auto Last = Int64(std::trunc(IMaximum));
  for (auto I = Int64(std::trunc(IMinimum)); I <= Last; ++I) {
    const double Value = IMaximum - double(I) - 0.5;
    const Integer Pos = CalcPosValue(Value);
    if (!FTickOnLabelsOnly) Tick.push_back(Pos);
    if (!FLabels->Visible()) continue;
    String Text = FParentChart->SeriesTitleLegend(Integer(I), true);
    if (FParentChart->OnGetAxisLabel) FParentChart->OnGetAxisLabel(this, nullptr, Integer(I), Text);
    enterLabel(Value, Pos, Text, nullptr, nullptr);
  }
}

// Common last step of the label makers. A null Item makes a new one in the list; customLabels
// passes its existing item, which just gets its position.
void TChartAxis::enterLabel(double Value, Integer Pos, const String& Text, TTeePicture* Picture, TAxisItem* Item) {
  // Added before Pos is shifted, so the tick stays at the value while the text moves. With
  // FTickOnLabelsOnly off the callers have already added the tick, so it must not be added again
  // here.
  if (FTickOnLabelsOnly) Tick.push_back(Pos);
  const TAxisLabelsPosition Position = FLabels->Position();
  if (Position != lpAtTick) {
    // Moves the text by half its width: at position 100 a text 30 wide goes to 115 for lpAfterTick
    // and to 85 otherwise.
    const Integer Half = FParentChart->Canvas()->TextWidth(Text) / 2;
    Pos += Position == lpAfterTick ? Half : -Half;
  }
  if (!FLabels->Visible()) return;
  if (!Item) {
    Item = FAxisItems->InternalAdd(Value, Text);
    Item->Picture = Picture;
  }
  Item->LabelPos = Pos;
}

void TChartAxis::addValue(double Value) {
  const Integer Pos = CalcPosValue(Value);
  // With OnAxis off, a value exactly on either end of the axis gets neither tick nor label.
  if (!((IStartPos < Pos && Pos < IEndPos) || FLabels->OnAxis())) return;
  if (!FTickOnLabelsOnly) Tick.push_back(Pos);
  // Hidden labels still pass through when the grid is always drawn, because with FTickOnLabelsOnly
  // set enterLabel is what records the tick. It returns before making an item in that case.
  if (FLabels->Visible() || (FGrid->Visible() && FGrid->DrawAlways())) enterLabel(Value, Pos, LabelValue(Value), nullptr, nullptr);
}

void TChartAxis::valueLabels(double Inc, Integer StepIndex) {
  // Gives up when the range holds too many steps: a range of 1,000,000 with an increment of 1
  // produces no labels at all.
  if (std::abs(IRange / Inc) >= MaxValueLabels) return;
  const bool Calendar = UseCalendarSteps(StepIndex) && StepIndex < TeeNoDateTimeStep;
  // The walk starts at the top label and goes down. With a maximum of 103 and an increment of 25
  // it starts at 100 when the first label is rounded, and otherwise at 103, followed by 78 and so
  // on.
  double Value;
  if (IAxisDateTime && FExactDateTime && StepIndex >= 16 && StepIndex < TeeNoDateTimeStep)
    Value = TeeRoundDate(IMaximum, StepIndex);
  else if (IMinimum == IMaximum || !FLabels->RoundFirst())
    Value = IMaximum;
  else
    Value = roundedToStep(IMaximum, Inc);
  // one step down; false when the value stays where it is
  auto StepDown = [&](double& V) {
    const double Old = V;
    if (Calendar) return IncDecDateTime(false, V, Inc, StepIndex);
    return IncDecValue(false, V, Inc) && V != Old;
  };
  // Rounding toward zero can land above a negative maximum: -3 with a step of 5 rounds to 0, and
  // one step down brings it to -5.
  while (Value > IMaximum)
    if (!StepDown(Value)) break;
  if (IRangeZero) {
    addValue(Value);
    return;
  }
  if (OnCalcMaxLabel) {
    // the hook may move the first label
    bool Stop = false;
    // The hook gets a copy, so a result that is not finite can be ignored and the calculated start
    // kept.
    double First = Value;
    OnCalcMaxLabel(this, 0, First, Stop);
    if (std::isfinite(First)) Value = First;
  }
  // For a minimum of 0 or more the limit lies slightly below it, so a last step that falls just
  // short through rounding errors still gets its label.
  const double Bound =
      IMinimum >= 0 ? (IMinimum - TeeMinAxisIncrement) / (TeeMinAxisIncrement + 1) : IMinimum;
  for (;;) {
    if (OnNextLabelValue) {
      OnNextLabelValue(this, Value);
      if (Value < Bound) break;
    }
    addValue(Value);
    const double Old = Value;
    // Apart from passing the limit, the loop ends when a step fails or does not lower the value.
    // That covers an increment too small to change a large value, and NaN.
    if (!StepDown(Value) || !(Value < Old) || Value < Bound) break;
  }
}

void TChartAxis::logLabels() {
  if (IMinimum == IMaximum) return;
  const double Base = FLogarithmicBase;
  const bool Decreasing = Base <= 1;
  double Start;
  if (IMinimum <= 0) {
    // A logarithm needs a positive minimum, so the axis' own IMinimum is replaced and stays so for
    // the calculations that follow. Zero becomes 0.1; a negative minimum becomes the power of the
    // base nearest to 1e-10.
    IMinimum = IMinimum == 0 ? 0.1 : std::pow(Base, std::nearbyint(std::log(1e-10) / std::log(Base)));
    Start = IMinimum;
  } else {
    // The nearest power can lie on either side of the minimum: with base 10, 30 gives 10 and 40
    // gives 100. The loop below skips values under the minimum.
    Start = std::pow(Base, std::nearbyint(std::log(IMinimum) / std::log(Base)));
  }
  const bool MinorGrid = FMinorGrid->Visible();
  // An extra tick one power below the range gives the minor grid a starting point for the
  // incomplete interval at the bottom, such as 10 to 100 when the axis starts at 40.
  if (MinorGrid && !Decreasing && Start / Base < IMinimum) Tick.push_back(CalcPosValue(Start / Base));
  // Multiplying by a base of 1 or less would never pass the maximum, so such a base gets no
  // labels.
  if (Decreasing) return;
  // as value labels: none when the range holds too many steps (powers of a
  // base near 1), which also ends the loop below for an end at infinity
  if ((std::log(IMaximum) - std::log(Start)) / std::log(Base) >= MaxValueLabels) return;
  bool Made = false;
  double Value = Start;
  for (; Value <= IMaximum; Value *= Base)
    if (Value >= IMinimum) {
      addValue(Value);
      Made = true;
    }
  if (!Made) {
    // within one power of the base: steps of a base's part, as many as
    // value labels may be
    const double Step = Start / Base;
    Integer Count = 0;
    for (double V = Start; V <= IMaximum && Count < MaxValueLabels; V += Step, ++Count)
      if (V >= IMinimum) addValue(V);
  }
  // The loop left Value at the first power above the maximum, which closes the last minor interval
  // in the same way as the extra tick below the range.
  if (MinorGrid && Value > IMaximum) Tick.push_back(CalcPosValue(Value));
}

bool TChartAxis::eventLabels() {
  double Value = IMinimum;
  for (Integer Index = 0; Index <= MaxEventLabels; ++Index) {
    // Set to true before each call, so a handler that does nothing stops at once. At index 0 that
    // means no event labels are wanted; later it ends the list. Value carries over from one call
    // to the next.
    bool Stop = true;
    FParentChart->OnGetNextAxisLabel(this, Index, Value, Stop);
    if (Stop) {
      if (Index == 0) return false;
      break;
    }
    // The small margin accepts values that miss an end of the range through rounding. A value
    // outside it, or NaN, ends the list, yet the result is still true and no built-in labels are
    // made.
    if (!(Value >= IMinimum - 1e-7 && Value <= IMaximum + 1e-7)) break;
    addValue(Value);
  }
  return true;
}

void TChartAxis::pointLabels(TAxisLabelStyle Style) {
  std::vector<TChartSeries*> Series;
  for (Integer I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (S->Active() && S->AssociatedToAxis(this)) Series.push_back(S);
  }
  // Point values and handler-supplied texts can come from any series of this axis; otherwise
  // series without label texts do not widen the index range.
  const bool AllSeries = Style == talPointValue || FParentChart->OnGetAxisLabel;
  Integer First = -1, Last = -1;
  bool AnyEmpty = false;
  for (TChartSeries* S : Series) {
    if (!AllSeries && !S->HasLabels()) continue;
    S->CalcFirstLastVisibleIndex();
    const Integer F = S->FirstValueIndex(), L = S->LastValueIndex();
    if (F < 0) continue;
    // The range becomes the union of the visible indexes of the series considered, with -1 meaning
    // none found so far.
    First = First < 0 ? F : std::min(First, F);
    Last = std::max(Last, L);
    AnyEmpty = AnyEmpty || S->HasEmptyLabel();
  }
  if (First < 0) return;

  // thin very many points before any text is measured
  Integer Step = 1;
  // Leaves about one point for every two pixels: 10000 points on 500 pixels give a step of 40, so
  // 250 points. A handler or an empty label rules this out, since a step could land on blank texts
  // and pass over filled ones.
  if (!FParentChart->OnGetAxisLabel && !AnyEmpty) {
    const double N = double(Last) - First + 1;
    const Integer L = FHorizontal ? FParentChart->ChartWidth() : FParentChart->ChartHeight();
    if (L > 0 && N > L) Step = std::max<Integer>(1, Integer(std::nearbyint(2 * N / L)));
  }
  const Integer A = labelsAngle();
  // Text parallel to the axis line is compared by width, text across it by height. A horizontal
  // axis uses the height at 90 and 270 degrees, a vertical one the width.
  const bool MeasureWidth = FHorizontal != (A == 90 || A == 270);
  TCanvas3D* Canvas = FParentChart->Canvas();
  const Integer Separation = FLabels->Separation();
  auto Size = [&](const String& Text) {
    Integer Lines = 1;
    const Integer W = FParentChart->MultiLineTextWidth(Text, Lines, ttfNormal);
    return MeasureWidth ? W : Canvas->FontHeight() * Lines;
  };
  for (TChartSeries* S : Series) {
    bool FirstLabel = true;
    Integer PrevPos = 0, PrevHalf = 0;
    for (Integer I = First; I <= Last; I += Step) {
      double Value;
      String Text;
      TTeePicture* Picture;
      if (!S->GetAxisLabelOfValue(this, Style, I, Value, Text, Picture) || Value < IMinimum || Value > IMaximum)
        continue;
      const Integer Pos = CalcPosValue(Value);
      // Ticks are shared by all series, so a point whose pixel already has one is skipped and the
      // earlier series keeps the place.
      if (std::find(Tick.begin(), Tick.end(), Pos) != Tick.end()) continue;
      if (!FTickOnLabelsOnly) Tick.push_back(Pos);
      if (!FLabels->Visible() || Text.isEmpty()) continue;
      const Integer LabelSize = Size(Text);
      // The first label of a series has no predecessor to collide with, and a separation of 0
      // accepts each label without a test.
      if (Separation == 0 || FirstLabel) {
        enterLabel(Value, Pos, Text, Picture, nullptr);
        PrevPos = Pos;
        PrevHalf = LabelSize / 2;
        FirstLabel = false;
        continue;
      }
      // Half the label size including the wanted gap. A size of 40 with a separation of 10 grows
      // by 8 to 48, giving 24. After a first label of the same size, whose half is 20, centres
      // closer than 44 pixels overlap.
      auto HalfOf = [Separation](Integer Size) { return (Size + Integer(std::trunc(Size * 0.02 * Separation))) / 2; };
      Integer Half = HalfOf(LabelSize);
      auto Overlaps = [&] { return std::abs(Pos - PrevPos) < PrevHalf + Half; };
      if (Overlaps()) {
        // Without trimming the label is dropped, though a tick already added stays. PrevPos is not
        // moved, so the next point is compared with the last label that was really entered.
        if (!FLabels->Automatic()->Trim()) continue;
        // Removes one character at a time and measures again until the text fits. If nothing
        // remains, the point gets no label.
        while (!Text.isEmpty() && Overlaps()) {
          Text.chop(1);
          Half = HalfOf(Size(Text));
        }
        if (Text.isEmpty()) continue;
      }
      enterLabel(Value, Pos, Text, Picture, nullptr);
      PrevPos = Pos;
      PrevHalf = Half;
    }
  }
}

void TChartAxis::customLabels() {
  for (Integer I = 0; I < FAxisItems->Count(); ++I) {
    TAxisItem* Item = FAxisItems->Get(I);
    const double Value = Item->Value();
    // Items outside the range stay in the list without a new position or tick. IBreakSize extends
    // the upper end.
    if (Value < IMinimum || Value > IMaximum + IBreakSize) continue;
    Item->LabelPos = CalcPosValue(Value);
    if (!FTickOnLabelsOnly) Tick.push_back(Item->LabelPos);
    // The item's own format decides first; enterLabel then also checks the visibility of the axis
    // labels as a whole. An item without text shows its formatted value.
    if (Item->FormatOrDefault()->Visible())
      enterLabel(Value, Item->LabelPos, Item->Text().isEmpty() ? LabelValue(Value) : Item->Text(), nullptr, Item);
  }
}
