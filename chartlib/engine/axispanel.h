// The chart panel that holds series (and, with them, axes): today its series
// list and the series queries the engine's routines need.
#pragma once

#include "chartlib/engine/axis.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/rtl/lists.h"

#include <vector>

class TChartAxis;
class TChartSeries;

// Every axis of a chart in creation order; the list does not own them (each
// axis joins it when made and leaves it when freed).
class TChartAxes : public TObjectListOf<TChartAxis> {
public:
  TChartAxes() : TObjectListOf<TChartAxis>(/*AOwnsObjects=*/false) {}
  // Axes made while it is on map values through the fast pair, which rounds
  // the offset and skips the screen limit.
  bool FastCalc() const { return IFastCalc; }
  void SetFastCalc(bool Value) { IFastCalc = Value; }

private:
  bool IFastCalc = false;
};

// Axes owned as collection items: the chart's custom axes, or an axis'
// sub-axes.
class TChartCustomAxes : public TOwnedCollection {
  RTL_CLASS(TChartCustomAxes, TOwnedCollection)
public:
  explicit TChartCustomAxes(TPersistent* AOwner) : TOwnedCollection(AOwner, TChartAxis::StaticClass()) {}
  TChartAxis* Axis(int Index) const { return static_cast<TChartAxis*>(Items(Index)); }
  // Every axis whose master is Axis takes Axis' range.
  void ResetScales(TChartAxis* Axis);
};

// The text of a label: Series and ValueIndex name the point (nil and -1 for
// a value label); the handler may change LabelText.
using TAxisOnGetLabel =
    TMethodPtr<void(TChartAxis* Sender, TChartSeries* Series, Integer ValueIndex, String& LabelText)>;

class TCustomAxisPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TCustomAxisPanel, TCustomTeePanelExtended)
public:
  explicit TCustomAxisPanel(TComponent* AOwner);
  ~TCustomAxisPanel() override;

  // introduced virtual: whether AColor is free for ASeries; the chart
  // answers it, the panel itself raises EAbstractError.
  virtual bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries);

  // The series in drawing order; the panel lists them, their owners own
  // them, and the panel frees those still listed when it is freed.
  Integer SeriesCount() const { return Integer(FSeriesList.size()); }
  TChartSeries* GetSeries(Integer Index) const { return FSeriesList.at(size_t(Index)); }
  Integer CountActiveSeries() const;
  TChartAxes* Axes() { return &FAxes; }
  TChartCustomAxes* CustomAxes() { return FCustomAxes.get(); }
  // The standard axes series fall back to: the first and third of the list.
  TChartAxis* BottomAxis() { return FAxes.Count() > 0 ? FAxes.Items(0) : nullptr; }
  TChartAxis* LeftAxis() { return FAxes.Count() > 2 ? FAxes.Items(2) : nullptr; }
  TChartAxis* RightAxis() { return FAxes.Count() > 3 ? FAxes.Items(3) : nullptr; }
  TChartAxis* DepthAxis() { return FAxes.Count() > 4 ? FAxes.Items(4) : nullptr; }
  TChartAxis* DepthTopAxis() { return FAxes.Count() > 5 ? FAxes.Items(5) : nullptr; }
  // Axes and grids drawn on the back wall in 3D.
  bool AxisBehind() const { return FAxisBehind; }
  void SetAxisBehind(bool Value) { SetBooleanProperty(FAxisBehind, Value); }
  // Whether the chart shows Axis in the current drawing.
  bool IsAxisVisible(TChartAxis* Axis) const { return Axis->Visible(); }
  // introduced virtual: the size of the 3D wall beside Axis; the chart
  // answers it, the panel itself raises EAbstractError.
  virtual Integer CalcWallSize(TChartAxis* Axis);
  // The range of Axis changed: the chart repaints.
  void AxisRangeChanged(TChartAxis* Axis);
  // The data extremes along Axis over the active series drawn on it (0
  // without any): X values for a horizontal axis, Y values otherwise.
  double MinXValue(TChartAxis* Axis) const { return dataExtreme(Axis, true, true); }
  double MaxXValue(TChartAxis* Axis) const { return dataExtreme(Axis, false, true); }
  double MinYValue(TChartAxis* Axis) const { return dataExtreme(Axis, true, false); }
  double MaxYValue(TChartAxis* Axis) const { return dataExtreme(Axis, false, false); }

  // The legend title of the series at legend position Index (among the
  // active series with OnlyActive): its name here; empty outside the list.
  String SeriesTitleLegend(Integer Index, bool OnlyActive = true) const;
  // The widest mark text of the active series: none yet.
  Integer MaxMarkWidth() const { return 0; }

  TAxisOnGetLabel OnGetAxisLabel;
  TAxisOnGetNextLabel OnGetNextAxisLabel;

protected:
  void BeforeDestruction() override;

private:
  friend class TChartSeries;  // joins and leaves the list through SetParentChart
  double dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const;

  std::vector<TChartSeries*> FSeriesList;
  bool FAxisBehind = true;
  TChartAxes FAxes;
  // After FAxes: custom axes leave the list as they are freed.
  std::unique_ptr<TChartCustomAxes> FCustomAxes;
};
