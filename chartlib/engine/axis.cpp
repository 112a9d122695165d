#include "chartlib/engine/axis.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/axissteps.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Below this the range counts as zero.
constexpr double ZeroRange = 1e-12;

// V (at most 2^51 in magnitude) rounded halves to even: adding 1.5 * 2^52
// leaves no bits below the unit, and the FPU's default mode rounds to even.
// Inline, it keeps the per-point mapping free of a library call.
double roundHalfEven(double V) {
  constexpr double Shift = 6755399441055744.0;
  return (V + Shift) - Shift;
}

// V rounded halves to even after clamping to the screen limit.
Integer clampedRound(double V) {
  return Integer(roundHalfEven(std::clamp(V, -TeeMaxPixelPos, TeeMaxPixelPos)));
}

// V rounded halves to even, saturated at the 32-bit range.
Integer saturatedRound(double V) {
  if (std::isnan(V)) return 0;
  return Integer(roundHalfEven(std::clamp(V, double(INT32_MIN), double(INT32_MAX))));
}

// Pixel + Offset, saturated at the 32-bit range.
Integer saturatedAdd(Integer Pixel, int64_t Offset) {
  return Integer(std::clamp<int64_t>(Pixel + Offset, INT32_MIN, INT32_MAX));
}

}  // namespace

TChartAxis::TChartAxis(TCustomAxisPanel* Chart) : TCollectionItem(nullptr), FParentChart(Chart) {
  if (FParentChart) FParentChart->Axes()->Add(this);
  SetCalcPosFunctions();
}

TChartAxis::~TChartAxis() {
  if (FParentChart) FParentChart->Axes()->Remove(this);
}

void TChartAxis::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic).Default(true);
  Props.Add("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum).Default(true);
  Props.Add("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum).Default(true);
  Props.Add("EndPosition", &TChartAxis::EndPosition, &TChartAxis::SetEndPosition)
      .Stored(&TChartAxis::isEndPositionStored);
  Props.Add("ExactDateTime", &TChartAxis::ExactDateTime, &TChartAxis::SetExactDateTime).Default(true);
  Props.Add("Horizontal", &TChartAxis::Horizontal, &TChartAxis::SetHorizontal)
      .Stored(&TChartAxis::isHorizontalStored);
  Props.Add("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement).Stored(&TChartAxis::isIncrementStored);
  Props.Add("Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted).Default(false);
  Props.Add("Logarithmic", &TChartAxis::Logarithmic, &TChartAxis::SetLogarithmic).Default(false);
  Props.Add("LogarithmicBase", &TChartAxis::LogarithmicBase, &TChartAxis::SetLogarithmicBase)
      .Stored(&TChartAxis::isLogarithmicBaseStored);
  Props.Add("Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum).Stored(&TChartAxis::isMaximumStored);
  Props.Add("Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum).Stored(&TChartAxis::isMinimumStored);
  Props.Add("StartPosition", &TChartAxis::StartPosition, &TChartAxis::SetStartPosition)
      .Stored(&TChartAxis::isStartPositionStored);
  Props.Add("ZPosition", &TChartAxis::ZPosition, &TChartAxis::SetZPosition).Stored(&TChartAxis::isZPositionStored);
}

bool TChartAxis::isReading() const {
  return FParentChart && FParentChart->ComponentState().Contains(csReading);
}

void TChartAxis::setDouble(double& Field, double Value) {
  if (FParentChart)
    FParentChart->SetDoubleProperty(Field, Value);
  else
    Field = Value;
}

void TChartAxis::setBool(bool& Field, bool Value) {
  if (FParentChart)
    FParentChart->SetBooleanProperty(Field, Value);
  else
    Field = Value;
}

void TChartAxis::checkFinite(double Value, int Message) {
  if (!std::isfinite(Value)) throw AxisException(ChartMessage(Message));
}

// ---------------------------------------------------------------------------
// range

void TChartAxis::InternalSetMinimum(double Value) {
  if (FMinimumValue == Value) return;
  FMinimumValue = Value;
  if (FParentChart) FParentChart->AxisRangeChanged(this);
}

void TChartAxis::InternalSetMaximum(double Value) {
  if (FMaximumValue == Value) return;
  FMaximumValue = Value;
  if (FParentChart) FParentChart->AxisRangeChanged(this);
}

void TChartAxis::SetMinimum(double Value) {
  checkFinite(Value, cmAxisMinimum);
  if (!isReading() && Value > FMaximumValue) throw AxisException(ChartMessage(cmAxisMinimum));
  InternalSetMinimum(Value);
}

void TChartAxis::SetMaximum(double Value) {
  checkFinite(Value, cmAxisMaximum);
  if (!isReading() && Value < FMinimumValue) throw AxisException(ChartMessage(cmAxisMaximum));
  InternalSetMaximum(Value);
}

void TChartAxis::SetMinMax(double AMin, double AMax) {
  checkFinite(AMin, cmAxisMinimum);
  checkFinite(AMax, cmAxisMaximum);
  FAutomatic = false;
  FAutomaticMinimum = false;
  FAutomaticMaximum = false;
  InternalSetMinimum(std::min(AMin, AMax));
  InternalSetMaximum(std::max(AMin, AMax));
}

void TChartAxis::SetAutomatic(bool Value) {
  setBool(FAutomatic, Value);
  if (FParentChart && FParentChart->ComponentState().Contains(csLoading)) return;
  FAutomaticMinimum = Value;
  FAutomaticMaximum = Value;
}

void TChartAxis::SetAutomaticMaximum(bool Value) {
  setBool(FAutomaticMaximum, Value);
  FAutomatic = Value ? FAutomaticMinimum : false;
}

void TChartAxis::SetAutomaticMinimum(bool Value) {
  setBool(FAutomaticMinimum, Value);
  FAutomatic = Value ? FAutomaticMaximum : false;
}

void TChartAxis::SetIncrement(double Value) {
  if (!(Value >= 0) || std::isinf(Value)) throw AxisException(ChartMessage(cmAxisIncrement));
  setDouble(FDesiredIncrement, Value);
}

void TChartAxis::SetLogarithmic(bool Value) {
  if (Value && (FMinimumValue < 0 || FMaximumValue < 0)) throw AxisException(ChartMessage(cmLogarithmicMinMax));
  setBool(FLogarithmic, Value);
  SetCalcPosFunctions();
}

void TChartAxis::SetLogarithmicBase(double Value) {
  if (Value == 1 || !(Value > 0) || std::isinf(Value)) throw AxisException(ChartMessage(cmAxisLogBase));
  setDouble(FLogarithmicBase, Value);
}

void TChartAxis::SetHorizontal(bool Value) {
  setBool(FHorizontal, Value);
  SetCalcPosFunctions();
}

void TChartAxis::SetZPosition(double Value) {
  setDouble(FZPosition, Value);
  // 0 would put the grid on the wall's face, where it fights with the wall
  if (FZPosition == 0) FZPosition = 0.01;
}

// ---------------------------------------------------------------------------
// layout

void TChartAxis::recalcSizeCenter() {
  IRange = IMaximum - IMinimum;
  IRangeZero = std::abs(IRange) <= ZeroRange;
  IAxisSizeRange = IRangeZero || IRange <= 10 * TeeMinAxisIncrement ? 0 : IAxisSize / IRange;
  if (FLogarithmic) {
    ILogMin = IMinimum > 0 ? std::log(IMinimum) : 0;
    ILogMax = IMaximum > 0 ? std::log(IMaximum) : 0;
    IRangeLog = ILogMax - ILogMin;
    IAxisLogSizeRange = std::abs(IRangeLog) <= ZeroRange ? 0 : IAxisSize / IRangeLog;
  }
  if (FParentChart) {
    const double Depth = IDepthAxis ? FParentChart->ChartHeight() : FParentChart->Width3D();
    IZPos = saturatedRound(FZPosition * 0.01 * Depth);
  }
}

void TChartAxis::InternalCalcPositions() {
  Integer Origin = 0, Size = 0;
  if (FParentChart) {
    const TRect& R = FParentChart->ChartRect;
    if (IDepthAxis) {
      Size = FParentChart->Width3D();
    } else if (FHorizontal) {
      Origin = R.Left;
      Size = R.Width();
    } else {
      Origin = R.Top;
      Size = R.Height();
    }
  }
  IStartPos = Origin + saturatedRound(Size * 0.01 * FStartPosition);
  IEndPos = Origin + saturatedRound(Size * 0.01 * FEndPosition);
  IAxisSize = IEndPos - IStartPos;
  ICenterPos = (IStartPos + IEndPos) / 2;
  recalcSizeCenter();
}

void TChartAxis::SetCalcPosFunctions() {
  if (FLogarithmic) {
    FCalcXPosValue = &TChartAxis::logX;
    FCalcYPosValue = &TChartAxis::logY;
  } else if (IDepthAxis) {
    FCalcXPosValue = FCalcYPosValue = &TChartAxis::depth;
  } else if (FParentChart && FParentChart->Axes()->FastCalc()) {
    FCalcXPosValue = &TChartAxis::fastX;
    FCalcYPosValue = &TChartAxis::fastY;
  } else {
    FCalcXPosValue = &TChartAxis::linearX;
    FCalcYPosValue = &TChartAxis::linearY;
  }
  FCalcPosValue = FHorizontal ? FCalcXPosValue : FCalcYPosValue;
}

void TChartAxis::AdjustMaxMinRect(const TRect& R) {
  const Integer First = FHorizontal ? R.Left : R.Top;
  const Integer Second = FHorizontal ? R.Right : R.Bottom;
  const Integer OldStart = IStartPos, OldEnd = IEndPos;
  IStartPos += First;
  IEndPos -= Second;
  IAxisSize = IEndPos - IStartPos;
  const double AtStart = CalcPosPoint(OldStart);
  const double AtEnd = CalcPosPoint(OldEnd);
  InternalCalcPositions();
  IMaximum = AtEnd;
  IMinimum = AtStart;
  if (IMinimum > IMaximum) std::swap(IMinimum, IMaximum);
  recalcSizeCenter();
}

// ---------------------------------------------------------------------------
// label steps

bool TChartAxis::UseCalendarSteps(int StepIndex) const {
  return FExactDateTime && IAxisDateTime && StepIndex >= TeeFirstCalendarStep;
}

bool TChartAxis::IncDecValue(bool Forward, double& Value, double Step) const {
  const double Result = Forward ? Value + Step : Value - Step;
  if (!std::isfinite(Result)) return false;
  Value = Result;
  return true;
}

bool TChartAxis::IncDecDateTime(bool Forward, double& Value, double Step, int StepIndex) const {
  const double Old = Value;
  TeeIncDecDateTime(Forward, Value, Step, StepIndex);
  return Value != Old;
}

// ---------------------------------------------------------------------------
// mapping

Integer TChartAxis::linearX(double Value) const {
  if (IRangeZero) return ICenterPos;
  const double P = (Value - IMinimum) * IAxisSizeRange;
  return clampedRound(FInverted ? IEndPos - P : IStartPos + P);
}

Integer TChartAxis::linearY(double Value) const {
  if (IRangeZero) return ICenterPos;
  const double P = (Value - IMinimum) * IAxisSizeRange;
  return clampedRound(FInverted ? IStartPos + P : IEndPos - P);
}

// The fast pair rounds the offset before adding the end pixel, so it may
// differ from the linear pair by one pixel.
Integer TChartAxis::fastX(double Value) const {
  if (IRangeZero) return ICenterPos;
  const Integer R = saturatedRound((Value - IMinimum) * IAxisSizeRange);
  return FInverted ? saturatedAdd(IEndPos, -int64_t(R)) : saturatedAdd(IStartPos, R);
}

Integer TChartAxis::fastY(double Value) const {
  if (IRangeZero) return ICenterPos;
  const Integer R = saturatedRound((Value - IMinimum) * IAxisSizeRange);
  return FInverted ? saturatedAdd(IStartPos, R) : saturatedAdd(IEndPos, -int64_t(R));
}

Integer TChartAxis::depth(double Value) const {
  if (IRangeZero) return ICenterPos;
  return saturatedRound(IAxisSizeRange * (FInverted ? IMaximum - Value : Value - IMinimum));
}

Integer TChartAxis::logX(double Value) const {
  if (IRangeLog == 0) return ICenterPos;
  if (Value <= 0) return FInverted ? IEndPos : IStartPos;
  const double D = FInverted ? ILogMax - std::log(Value) : std::log(Value) - ILogMin;
  return clampedRound(IStartPos + double(saturatedRound(D * IAxisLogSizeRange)));
}

Integer TChartAxis::logY(double Value) const {
  if (IRangeLog == 0) return ICenterPos;
  if (Value <= 0) return FInverted ? IStartPos : IEndPos;
  const double D = FInverted ? ILogMax - std::log(Value) : std::log(Value) - ILogMin;
  if (IRadiusAxis) return clampedRound(ICenterPos - double(saturatedRound(D * IAxisLogSizeRange * 0.5)));
  return clampedRound(IEndPos - double(saturatedRound(D * IAxisLogSizeRange)));
}

double TChartAxis::CalcPosPoint(Integer Pixel) const {
  const double Along = FInverted ? IEndPos - Pixel : Pixel - IStartPos;
  if (!FLogarithmic) {
    if (IAxisSize < 1) return 0;
    const double C = Along * IRange / IAxisSize;
    return FHorizontal ? IMinimum + C : IMaximum - C;
  }
  const bool Forward = FHorizontal != FInverted;
  if (Pixel == IStartPos) return Forward ? IMinimum : IMaximum;
  if (Pixel == IEndPos) return Forward ? IMaximum : IMinimum;
  if (IRangeLog == 0 || IAxisSize == 0) return IMinimum;
  const double C = Along * IRangeLog / IAxisSize;
  return FHorizontal ? std::exp(ILogMin + C) : std::exp(ILogMax - C);
}

Integer TChartAxis::CalcSizeValue(double Start, double Finish) const {
  const double A = std::abs(Finish - Start);
  if (!(A > 0)) return 0;
  if (FLogarithmic) return CalcPosValue(Finish) - CalcPosValue(Start);
  return IRange != 0 ? saturatedRound(A * IAxisSizeRange) : 0;
}
