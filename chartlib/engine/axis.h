// One chart axis: its visible range (fixed, or automatic from the series),
// and the two-way mapping between axis values and pixel positions, linear,
// logarithmic or along the depth.
//
// The mapping works on a snapshot taken at layout time:
//   IMinimum .. IMaximum    the range used (IRange its width)
//   IStartPos .. IEndPos    its pixels (IAxisSize their distance, ICenterPos
//                           the middle); a horizontal axis grows to the right,
//                           a vertical one upwards (IEndPos is the bottom)
//   IAxisSizeRange          pixels per unit, 0 for a (near) zero range, when
//                           every value sits at ICenterPos
// The position functions only read the snapshot, so series drawing in
// parallel may call them at once.
#pragma once

#include "platform/rtl/collection.h"
#include "platform/ui/graphics/geometry.h"

class TCustomAxisPanel;

// Screen positions are clamped to +-TeeMaxPixelPos before rounding, so far
// values neither overflow nor wrap.
inline constexpr double TeeMaxPixelPos = 32767;
// The smallest label increment: the smallest positive single-precision value.
inline constexpr double TeeMinAxisIncrement = 1.40129846432482e-45;

class TChartAxis : public TCollectionItem {
  RTL_CLASS(TChartAxis, TCollectionItem)
public:
  // One of the chart's standard axes, outside any collection; it joins the
  // chart's axes list.
  explicit TChartAxis(TCustomAxisPanel* Chart);
  // Leaves the chart's axes list.
  ~TChartAxis() override;
  static void DescribeProperties(TPropertyTable& Props);

  // -------------------------------------------------------------------------
  // range

  // A fixed range of the two values in either order; the automatic flags go
  // off.  A NaN or infinite end raises AxisException and changes nothing.
  void SetMinMax(double AMin, double AMax);
  // Store and notify without checking the other end.
  void InternalSetMinimum(double Value);
  void InternalSetMaximum(double Value);

  // -------------------------------------------------------------------------
  // layout and mapping

  // The pixel span from the chart rectangle and StartPosition/EndPosition.
  void InternalCalcPositions();
  // Picks the position functions for Logarithmic and Horizontal.
  void SetCalcPosFunctions();
  // Widens the range so that the data fits inside the margins of R (left and
  // right, or top and bottom) while the axis keeps its full length.
  void AdjustMaxMinRect(const TRect& R);

  Integer CalcPosValue(double Value) const { return (this->*FCalcPosValue)(Value); }
  Integer CalcXPosValue(double Value) const { return (this->*FCalcXPosValue)(Value); }
  Integer CalcYPosValue(double Value) const { return (this->*FCalcYPosValue)(Value); }
  // Pixel to value.
  double CalcPosPoint(Integer Pixel) const;
  // Pixels between two values (0 for an empty span).
  Integer CalcSizeValue(double Start, double Finish) const;
  Integer CalcSizeValue(double Value) const { return CalcSizeValue(0, Value); }

  // -------------------------------------------------------------------------
  // label steps

  // Date-time labels step through the calendar: ExactDateTime on a date-time
  // axis with a half-month step or longer.
  bool UseCalendarSteps(int StepIndex) const;
  // Value ± Step; false (Value kept) when the result is not finite.
  bool IncDecValue(bool Forward, double& Value, double Step) const;
  // One calendar-aware step; false when Value did not change.
  bool IncDecDateTime(bool Forward, double& Value, double Step, int StepIndex) const;

  // -------------------------------------------------------------------------
  // properties

  // Automatic also sets both sides (not while the chart loads).
  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool Value);
  // Off also turns Automatic off; on turns it on with the other side on.
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool Value);
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool Value);
  bool ExactDateTime() const { return FExactDateTime; }
  void SetExactDateTime(bool Value) { setBool(FExactDateTime, Value); }
  double EndPosition() const { return FEndPosition; }
  void SetEndPosition(double Value) { setDouble(FEndPosition, Value); }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool Value);
  // 0 is automatic; a negative or non-finite increment raises AxisException.
  double Increment() const { return FDesiredIncrement; }
  void SetIncrement(double Value);
  bool Inverted() const { return FInverted; }
  // introduced virtual
  virtual void SetInverted(bool Value) { setBool(FInverted, Value); }
  bool Logarithmic() const { return FLogarithmic; }
  // Refuses a range with an end below 0.
  void SetLogarithmic(bool Value);
  double LogarithmicBase() const { return FLogarithmicBase; }
  void SetLogarithmicBase(double Value);
  // Not below Minimum (except while the chart reads its form).
  double Maximum() const { return FMaximumValue; }
  void SetMaximum(double Value);
  double Minimum() const { return FMinimumValue; }
  void SetMinimum(double Value);
  double StartPosition() const { return FStartPosition; }
  void SetStartPosition(double Value) { setDouble(FStartPosition, Value); }
  // Percent of the 3D depth; 0 is stored as 0.01.
  double ZPosition() const { return FZPosition; }
  void SetZPosition(double Value);

  TCustomAxisPanel* ParentChart() const { return FParentChart; }

  // -------------------------------------------------------------------------
  // run-time state

  double IMaximum = 0;
  double IMinimum = 0;
  double IRange = 0;
  bool IRangeZero = true;
  double IAxisSizeRange = 0;
  double ILogMin = 0;
  double ILogMax = 0;
  double IRangeLog = 0;
  double IAxisLogSizeRange = 0;
  Integer IStartPos = 0;
  Integer IEndPos = 0;
  Integer IAxisSize = 0;
  Integer ICenterPos = 0;
  Integer IZPos = 0;
  bool IAxisDateTime = false;
  bool IDepthAxis = false;
  bool IRadiusAxis = false;
  bool FResizeChart = true;

private:
  using TPosFunction = Integer (TChartAxis::*)(double) const;

  void setDouble(double& Field, double Value);
  void setBool(bool& Field, bool Value);
  // Refuses a NaN or infinite value with Message's text.
  static void checkFinite(double Value, int Message);
  // Range bookkeeping after a change of IMinimum, IMaximum or the span.
  void recalcSizeCenter();
  bool isReading() const;
  // Stored only where the value is not computed or implied.
  bool isMaximumStored() const { return !FAutomatic && !FAutomaticMaximum; }
  bool isMinimumStored() const { return !FAutomatic && !FAutomaticMinimum; }
  bool isHorizontalStored() const { return !FResizeChart; }
  bool isEndPositionStored() const { return FEndPosition != 100; }
  bool isIncrementStored() const { return FDesiredIncrement != 0; }
  bool isStartPositionStored() const { return FStartPosition != 0; }
  bool isLogarithmicBaseStored() const { return FLogarithmicBase != 10; }
  bool isZPositionStored() const { return !IDepthAxis && FZPosition > 0.011; }

  Integer linearX(double Value) const;
  Integer linearY(double Value) const;
  Integer fastX(double Value) const;
  Integer fastY(double Value) const;
  Integer depth(double Value) const;
  Integer logX(double Value) const;
  Integer logY(double Value) const;

  TCustomAxisPanel* FParentChart;
  TPosFunction FCalcPosValue = nullptr;
  TPosFunction FCalcXPosValue = nullptr;
  TPosFunction FCalcYPosValue = nullptr;

  bool FAutomatic = true;
  bool FAutomaticMaximum = true;
  bool FAutomaticMinimum = true;
  double FDesiredIncrement = 0;
  double FEndPosition = 100;
  bool FExactDateTime = true;
  bool FHorizontal = false;
  bool FInverted = false;
  bool FLogarithmic = false;
  double FLogarithmicBase = 10;
  double FMaximumValue = 0;
  double FMinimumValue = 0;
  double FStartPosition = 0;
  double FZPosition = 0;
};
