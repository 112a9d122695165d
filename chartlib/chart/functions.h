// The standard functions a series can be given as its FunctionType: sum,
// difference, product and quotient of several series; high, low, average,
// median and mode of a period; y = f(x) from a handler; a subset of a source
// by X range; and the cumulative percentage (Pareto).  Most only supply the
// formula that turns a set of values into one number; y = f(x) and subset
// produce their points themselves.  Every formula answers 0 for no values.
#pragma once

#include "chartlib/engine/teefunction.h"

class TAddTeeFunction : public TTeeFunction {
  RTL_CLASS(TAddTeeFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
};

// The common base of the functions that combine several series.
class TManySeriesTeeFunction : public TTeeFunction {
  RTL_CLASS(TManySeriesTeeFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
};

// The first value minus the others.
class TSubtractTeeFunction : public TManySeriesTeeFunction {
  RTL_CLASS(TSubtractTeeFunction, TManySeriesTeeFunction)
public:
  using TManySeriesTeeFunction::TManySeriesTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
};

class TMultiplyTeeFunction : public TManySeriesTeeFunction {
  RTL_CLASS(TMultiplyTeeFunction, TManySeriesTeeFunction)
public:
  using TManySeriesTeeFunction::TManySeriesTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
  // The right axis shows exponents ("1E+1").
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
};

// The first value divided by the others; a divisor of 0 is skipped.
class TDivideTeeFunction : public TManySeriesTeeFunction {
  RTL_CLASS(TDivideTeeFunction, TManySeriesTeeFunction)
public:
  using TManySeriesTeeFunction::TManySeriesTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
};

// Over a whole source with nulls included these read the source list's
// cached maximum, minimum and total.
class THighTeeFunction : public TTeeFunction {
  RTL_CLASS(THighTeeFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) override;
};

class TLowTeeFunction : public TTeeFunction {
  RTL_CLASS(TLowTeeFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) override;
};

class TAverageTeeFunction : public TTeeFunction {
  RTL_CLASS(TAverageTeeFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override;
  String GetEditorClassName() const override;
  double Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) override;
};

// Keeps its value set sorted as it is collected (equal values in arrival
// order).
class TCustomSortedFunction : public TTeeFunction {
  RTL_CLASS(TCustomSortedFunction, TTeeFunction)
public:
  using TTeeFunction::TTeeFunction;
  void StoreValue(double Value, TChartValues& Values, Integer Index) override;
};

class TMedianTeeFunction : public TCustomSortedFunction {
  RTL_CLASS(TMedianTeeFunction, TCustomSortedFunction)
public:
  using TCustomSortedFunction::TCustomSortedFunction;
  double CalculateFromValues(const TChartValues& Values) override;
};

// The value of the longest run of equal values; the smallest among equals.
class TModeTeeFunction : public TCustomSortedFunction {
  RTL_CLASS(TModeTeeFunction, TCustomSortedFunction)
public:
  using TCustomSortedFunction::TCustomSortedFunction;
  double CalculateFromValues(const TChartValues& Values) override;
};

class TCustomTeeFunction;
// Gives y for x; the function's X may be moved for this point only.
using TCalculateEvent = TMethodPtr<void(TCustomTeeFunction* Sender, const double x, double& y)>;

// y = f(x): NumPoints points from StartX on, Period apart, each y from
// OnCalculate.  Needs no source.
class TCustomTeeFunction : public TTeeFunction {
  RTL_CLASS(TCustomTeeFunction, TTeeFunction)
public:
  explicit TCustomTeeFunction(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  String GetEditorClassName() const override;
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
  void AddPoints(TChartSeries* Source) override;

  Integer NumPoints() const { return FNumPoints; }
  void SetNumPoints(Integer Value) { FNumPoints = Value; }
  double StartX() const { return FStartX; }
  void SetStartX(double Value) { FStartX = Value; }
  // The x of the point being calculated.
  double X() const { return FX; }
  void SetX(double Value) { FX = Value; }
  TCalculateEvent OnCalculate;
  // The point being calculated; -1 outside a calculation.
  Integer ValueIndex = -1;

private:
  bool isStartXStored() const { return FStartX != 0; }
  // The gallery's curve: (sin x + cos x)^2 of x in degrees.
  void galleryCurve(TCustomTeeFunction* Sender, const double x, double& y);

  Integer FNumPoints = 100;
  double FStartX = 0;
  double FX = 0;
};

// The source points whose X lies within StartValue .. EndValue.
class TSubsetTeeFunction : public TTeeFunction {
  RTL_CLASS(TSubsetTeeFunction, TTeeFunction)
public:
  explicit TSubsetTeeFunction(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  String GetEditorClassName() const override;
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
  void AddPoints(TChartSeries* Source) override;

  double StartValue() const { return FStart; }
  void SetStartValue(double Value) { setAndRecalculate(FStart, Value); }
  double EndValue() const { return FEnd; }
  void SetEndValue(double Value) { setAndRecalculate(FEnd, Value); }

private:
  bool isStartStored() const { return FStart != 0; }
  bool isEndStored() const { return FEnd != 0; }

  double FEnd = 0;
  double FStart = 0;
};

// The cumulative share of the source's absolute values up to each point, in
// percent.
class TParetoTeeFunction : public TTeeFunction {
  RTL_CLASS(TParetoTeeFunction, TTeeFunction)
public:
  explicit TParetoTeeFunction(TComponent* AOwner);
  void PrepareForGallery(TCustomAxisPanel* Chart) override;
  double Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) override;
};

// Receives each standard function with its description.
using TTeeFunctionRegistrar = void (*)(TTeeFunctionClass FunctionClass, const String& Description);
// Registers the twelve standard functions in gallery order through Register
// (the series-type registry's function registration); without one they are
// registered for streaming only.
void TeeRegisterStandardFunctions(TTeeFunctionRegistrar Register = nullptr);
