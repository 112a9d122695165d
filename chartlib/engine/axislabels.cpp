#include "chartlib/engine/axislabels.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/numconv.h"

#include <cmath>

// ---------------------------------------------------------------------------
// TAxisLabels

TAxisLabels::TAxisLabels(TChartAxis* AAxis) : Axis(AAxis) {}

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

void TAxisLabels::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(QStringLiteral("GridIgnoresLabelSize"), TReaderProc(this, &TAxisLabels::readIgnored),
                        TWriterProc(), false);
}

void TAxisLabels::readIgnored(TReader* Reader) { Reader->ReadBoolean(); }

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
  FUseImages = L->FUseImages;
}

void TAxisLabels::invalidate() {
  if (Axis->ParentChart()) Axis->ParentChart()->Invalidate();
}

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

void TAxisLabels::SetAngle(Integer Value) { setInteger(FAngle, Value % 360); }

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
  if (IAxisDateTime)
    Result = FormatDateTime(FDateTimeFormat.isEmpty() ? TeeDateTimeDefaultFormat(IRange) : FDateTimeFormat, Value);
  else if (IAxisGeo)
    Result = ToDegree(float(Value), !FHorizontal);
  else
    Result = FormatFloat(FAxisValuesFormat, Value);
  if (FParentChart && FParentChart->OnGetAxisLabel) FParentChart->OnGetAxisLabel(this, nullptr, -1, Result);
  if (FLabels->MultiLine()) Result = TeeReplaceChar(Result, u' ', TeeTextLineBreak);
  return Result;
}

// In single precision, as the value arrives: 10.0025 is 10.00249958..., so
// its seconds truncate to 8.
String TChartAxis::ToDegree(float Value) {
  if (Value > 2e15f) return QStringLiteral("+INF");
  if (Value < -2e15f) return QStringLiteral("-INF");
  const float Degrees = std::trunc(Value);
  String Result = IntToStr(Int64(Degrees)) + u'\u00B0';
  const float Seconds = (Value - Degrees) * 3600.0f;
  const auto Minutes = Int64(std::trunc(Seconds / 60.0f));
  const auto Rest = Int64(std::trunc(Seconds - float(Minutes) * 60.0f));
  if (Minutes != 0 || Rest != 0) Result += IntToStr(Minutes) + u'\'';
  if (Rest != 0) Result += IntToStr(Rest) + u'"';
  return Result;
}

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
void TChartAxis::SetLabelsFormat(TAxisLabelsFormat* Value) { FLabelsFormat->Assign(Value); }
