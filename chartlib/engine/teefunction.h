// The base of every function: a calculation that turns the points of one or
// more source series (the data sources of its parent series) into the
// points of the parent series.  The base owns the common rules: which values
// are read, whether null points count, how a source is cut into periods (by
// a number of points or by X ranges, calendar months on exact date-time
// axes), where a result stands along X, and how several sources combine by
// point index or by X value.  A concrete function only turns a set of
// values into one number (CalculateFromValues), or replaces AddPoints.
#pragma once

#include "chartlib/engine/valuelist.h"
#include "platform/rtl/component.h"

class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;
class TDataSourcesList;

RTL_ENUM(TFunctionPeriodStyle, psNumPoints, psRange)
// The platform's popup alignment has a paCenter of its own, hence the
// namespace.
namespace tee {
RTL_ENUM(TFunctionPeriodAlign, paFirst, paCenter, paLast)
}  // namespace tee
using tee::paFirst;
using tee::paLast;
using tee::TFunctionPeriodAlign;

class TTeeFunction : public TComponent {
  RTL_CLASS(TTeeFunction, TComponent)
public:
  explicit TTeeFunction(TComponent* AOwner);
  ~TTeeFunction() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another function: the five published settings, without
  // recalculating.
  void Assign(TPersistent* Source) override;

  // properties
  bool CalcByValue() const { return FCalcByValue; }
  void SetCalcByValue(bool Value);
  bool IncludeNulls() const { return FIncludeNulls; }
  void SetIncludeNulls(bool Value);
  double Period() const { return FPeriod; }
  // ChartException "Function Period should be >= 0" below 0 (NaN too); the
  // old period stays.
  void SetPeriod(double Value);
  // Stores the period without checks or recalculation (constructors).
  void SetPeriodValue(double Value) { FPeriod = Value; }
  TFunctionPeriodAlign PeriodAlign() const { return FPeriodAlign; }
  void SetPeriodAlign(TFunctionPeriodAlign Value);
  TFunctionPeriodStyle PeriodStyle() const { return FPeriodStyle; }
  void SetPeriodStyle(TFunctionPeriodStyle Value);
  TChartSeries* ParentSeries() const { return FParent; }
  // Leaves the former series (which loses its function) and becomes the
  // function of Value.
  void SetParentSeries(TChartSeries* Value);

  // recalculation
  void BeginUpdate() { IUpdating = true; }
  // Recalculates once when an update was open.
  void EndUpdate();
  // Asks the parent series to reload from its sources; nothing while
  // updating or without a parent.
  void ReCalculate();
  // Fills the parent series from Source (nil for a function that needs no
  // source); nothing while updating.
  virtual void AddPoints(TChartSeries* Source);

  // introduced virtuals, in slot order
  virtual void AddPeriodResult(TChartSeries* Source, double X, Integer First, Integer Last);
  // Puts Value at Index of Values; sorted functions insert in order.
  virtual void StoreValue(double Value, TChartValues& Values, Integer Index);
  // The formula over a set of values; 0 in the base.
  virtual double CalculateFromValues(const TChartValues& Values) { return 0; }
  virtual void AddWholeResult(TChartSeries* Source, TChartValueList* XList);
  virtual void AddPeriodResults(TChartSeries* Source, TChartValueList* XList);
  virtual void AddResults(TChartSeries* Source, TChartValueList* XList);
  // The series class a gallery sample of this function is made with; nil:
  // the gallery's default.
  virtual TClass PreferredSeriesClass() const { return nullptr; }
  virtual String GetEditorClassName() const;
  virtual void SeriesAttached() {}
  // The chart's last series takes this function; with two or more series the
  // one before it becomes its source.
  virtual void PrepareForGallery(TCustomAxisPanel* Chart);
  // One result over the points First..Last of Source; First = -1 is the
  // whole source.
  virtual double Calculate(TChartSeries* SourceSeries, Integer First, Integer Last);
  // One result over point ValueIndex of every source.
  virtual double CalculateMany(TDataSourcesList* SourceSeriesList, Integer ValueIndex);
  // One result over the points at X = Value of every source.
  virtual double CalculateManyByValue(TDataSourcesList* SourceSeriesList, double Value);

  // overridable hooks
  virtual void SeriesCleared() {}
  virtual bool AcceptsSource(TChartSeries* ASeries) { return true; }

  // reimplemented
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // What the editors ask of a function class.
  bool CanUsePeriod = true;
  bool NoSourceRequired = false;
  bool SingleSource = false;
  bool HideSourceList = false;
  // Set between BeginUpdate and EndUpdate.
  bool IUpdating = false;

protected:
  void SetParentComponent(TComponent* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Stores Value and recalculates when it changed.
  template <class T>
  void setAndRecalculate(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    ReCalculate();
  }
  // Adds (X, Y) to the parent, exchanged when Source's values are not its Y.
  void AddResultPoint(bool SourceYMandatory, double X, double Y);
  // The source's list the function reads: the one named by the parent's
  // ValueSource, else its mandatory list.
  TChartValueList* SourceValueList(TChartSeries* Source) const;
  // First..Last of Calculate within the source's points (First = -1: all).
  static void ClampToSource(TChartSeries* Source, Integer& First, Integer& Last);

private:
  bool isPeriodStored() const { return FPeriod != 0; }
  void addPointsByIndex(TChartSeries* Source);
  void addPointsByValue();
  // Combines point Index of every source series (Index found per source by
  // IndexOf), the shared part of CalculateMany and CalculateManyByValue.
  template <class FindIndex>
  double calculateAcross(TDataSourcesList* Sources, FindIndex IndexIn);
  // Periods of a number of points / of X ranges.
  void addPointPeriods(TChartSeries* Source, TChartValueList* XList);
  void addRangePeriods(TChartSeries* Source, TChartValueList* XList);
  // Where a result stands between its period's first and last X.
  double alignedX(double PosFirst, double PosLast) const;
  // The last point of the X range that starts at First, with the range;
  // false when the advance went nowhere (the loop must end).
  bool nextRange(TChartSeries* Source, TChartValueList* XList, Integer First, double& BreakValue, Integer& Last,
                 double& PosFirst, double& PosLast);
  // The parent's horizontal axis when range periods step by its calendar.
  TChartAxis* calendarAxis(Integer StepIndex) const;
  // Makes room in the parent's value lists for Count more results.
  void reserveResults(Integer Count);
  // After an empty range: jumps BreakValue close to Next when a very long
  // run of empty ranges lies ahead.
  void skipEmptyRanges(double Next, double& BreakValue) const;

  // The value set of Calculate, kept so that a period run does not allocate
  // one per period.
  TChartValues FValues;
  bool FCalcByValue = false;
  bool FIncludeNulls = true;
  double FPeriod = 0;
  TFunctionPeriodStyle FPeriodStyle = psNumPoints;
  TFunctionPeriodAlign FPeriodAlign = tee::paCenter;
  TChartSeries* FParent = nullptr;
  // The series links itself as it takes or drops the function.
  friend class TChartSeries;
};

using TTeeFunctionClass = TClass;
