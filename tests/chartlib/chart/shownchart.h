// A shown form holding the catalog's histogram chart (fifty bars), drawn
// once so that its axes map pixels, for tests that drive it with real input.
#pragma once

#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"

#include "tests/chartlib/chart/histogramchart.h"
#include "tests/chartlib/engine/panelfixture.h"

class ShownChartTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    Form->SetBounds(50, 50, 700, 500);
    Chart = make<TChart>(Bounds(0, 0, 600, 400));
    histogram::storedLook(Chart);
    histogram::histogramAxes(Chart);
    Series = histogram::addHistogram(Chart, Form, 1975, histogram::fiftyYears());
    Form->Show();
    test::Activate(Form);
    Chart->Repaint();
  }

  // The middle of the chart rectangle of the last drawing.
  TPoint middle() const { return TPoint{(Chart->ChartRect.Left + Chart->ChartRect.Right) / 2,
                                        (Chart->ChartRect.Top + Chart->ChartRect.Bottom) / 2}; }
  static TPoint offset(TPoint P, Integer DX, Integer DY) { return TPoint{P.X + DX, P.Y + DY}; }
  // Button pressed at From, moved to To in one step, released there.
  void drag(TPoint From, TPoint To, TMouseButton Button = mbLeft) {
    test::MouseDown(Chart, From, Button);
    test::MouseMove(Chart, To);
    test::MouseUp(Chart, To, Button);
  }

  TChart* Chart = nullptr;
  TBarSeries* Series = nullptr;
};
