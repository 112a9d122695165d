// The chart panel that holds series (and, with them, axes): today its series
// list and the series queries the engine's routines need.
#pragma once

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
  // The range of Axis changed: the chart repaints.
  void AxisRangeChanged(TChartAxis* Axis);

protected:
  void BeforeDestruction() override;

private:
  friend class TChartSeries;  // joins and leaves the list through SetParentChart
  std::vector<TChartSeries*> FSeriesList;
  TChartAxes FAxes;
};
