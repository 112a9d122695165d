// A panel with the chart panel's background, 3D projection (depth 100),
// zoom rectangle and printing, on which the program draws in OnPaint; and
// the two chart class names older stored charts use.
#pragma once

#include "chartlib/chart/chart.h"
#include "chartlib/engine/teepanelext.h"

using TDraw3DPaintEvent = TMethodPtr<void(TObject* Sender, const TRect& ARect)>;

class TDraw3D : public TCustomTeePanelExtended {
  RTL_CLASS(TDraw3D, TCustomTeePanelExtended)
public:
  // BevelOuter bvRaised, BackImageMode pbmStretch.
  explicit TDraw3D(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);

  // reimplemented
  // Background, projection, the user's drawing, the zoom band, OnAfterDraw.
  void InternalDraw(const TRect& UserRect) override;

  // introduced virtuals
  // Fires OnPaint.
  virtual void DrawUserContent(const TRect& ARect);

  // events
  TDraw3DPaintEvent OnPaint;

  // The canvas state is kept as OnPaint leaves it.
  bool IDontResetCanvas = false;
};

// Chart class names of older stored charts, read as charts.
class TChartChart : public TChart {
  RTL_CLASS(TChartChart, TChart)
public:
  using TChart::TChart;
};

class TODBCChart : public TChartChart {
  RTL_CLASS(TODBCChart, TChartChart)
public:
  using TChartChart::TChartChart;
};
