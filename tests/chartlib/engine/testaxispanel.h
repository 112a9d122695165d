// Axis panels for tests.  TTestAxisPanel answers the free-colour question the
// way a chart does, counts its repaints and records the series events it
// hears.  TStandardAxesPanel lays out and draws its axes (bottom, top, left,
// right, depth, depth-top) and series on them on a 1000 x 600 rectangle with
// fixed text metrics.
#pragma once

#include "chartlib/engine/axis.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/canvas/recordingcanvas.h"
#include "tests/chartlib/engine/panelfixture.h"

#include <vector>

class TTestAxisPanel : public TCustomAxisPanel, public ITeeEventListener {
  RTL_CLASS(TTestAxisPanel, TCustomAxisPanel)
public:
  explicit TTestAxisPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner) {}
  void BeforeDestruction() override {
    std::erase(Listeners(), static_cast<ITeeEventListener*>(this));
    TCustomAxisPanel::BeforeDestruction();
  }

  // A colour is free when no other listed series has it, and (asked to) when
  // it is not the panel's own colour.
  bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries) override {
    for (Integer I = 0; I < SeriesCount(); ++I)
      if (GetSeries(I) != ASeries && GetSeries(I)->SeriesColor() == AColor) return false;
    return !(CheckBackground && AColor == Color());
  }
  void Invalidate() override {
    ++Repaints;
    TCustomAxisPanel::Invalidate();
  }
  // The chart's stages of the draw cycle: the walls' depth is computed as
  // the chart computes it; the background, titles and walls are logged in
  // Log when one is given.
  void CalcWallsRect() override { CalcSize3DWalls(); }
  // No walls beside the axes.
  Integer CalcWallSize(TChartAxis*) override { return 0; }
  void DrawPanelBackground(TRect& R) override {
    log(QStringLiteral("Background"));
    TCustomAxisPanel::DrawPanelBackground(R);
  }
  void DrawTitlesAndLegend(bool BeforeSeries) override {
    log(BeforeSeries ? QStringLiteral("Titles(first)") : QStringLiteral("Titles(second)"));
  }
  void DrawWalls() override { log(QStringLiteral("Walls")); }
  void log(const QString& Entry) {
    if (Log) *Log << Entry;
  }
  QStringList* Log = nullptr;
  // Starts recording series events.
  void Listen() { Listeners().push_back(this); }
  void TeeEvent(TTeeEvent* Event) override {
    if (auto* E = dynamic_cast<TTeeSeriesEvent*>(Event)) Events.push_back(E->Event);
  }

  Integer Repaints = 0;
  std::vector<TChartSeriesEvent> Events;
};

// A test panel that lays out and draws its axes.
class TStandardAxesPanel : public TTestAxisPanel {
  RTL_CLASS(TStandardAxesPanel, TTestAxisPanel)
public:
  using TTestAxisPanel::TTestAxisPanel;
  // A white background and the visible axes, laid out and drawn in the
  // chart's order: ranges, spans, the room each takes, spans on what is
  // left, then the axes.
  void InternalDraw(const TRect& Rect) override {
    const bool Repaint = AutoRepaint();
    SetAutoRepaint(false);
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(Rect);
    ChartRect = TRect(Rect.Left + 10, Rect.Top + 10, Rect.Right - 20, Rect.Bottom - 10);
    ReCalcWidthHeight();
    std::vector<TChartAxis*> Shown;
    for (Integer I = 0; I < Axes()->Count(); ++I)
      if (Axes()->Items(I)->Visible()) Shown.push_back(Axes()->Items(I));
    for (TChartAxis* A : Shown) {
      A->AdjustMaxMin();
      A->InternalCalcPositions();
    }
    TRect R = ChartRect;
    for (TChartAxis* A : Shown) A->CalcRect(R, true);
    ChartRect = R;
    ReCalcWidthHeight();
    for (TChartAxis* A : Shown) {
      A->InternalCalcPositions();
      A->AdjustMaxMinRect(TRect());
    }
    for (TChartAxis* A : Shown) A->Draw(true);
    SetAutoRepaint(Repaint);
  }
  TChartAxis* axis(Integer Index) { return Axes()->Items(Index); }
  // A series on the bottom and left axes with these Y values (X the
  // indexes unless given).
  TChartSeries* addSeries(const std::vector<double>& Y, const std::vector<double>& X = {}) {
    auto* S = new TChartSeries(this);
    for (size_t I = 0; I < Y.size(); ++I) S->AddXY(I < X.size() ? X[I] : double(I), Y[I]);
    S->SetParentChart(this);
    return S;
  }
};

class AxisPanelTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    Panel = new TStandardAxesPanel(Form);
    Panel->SetBounds(0, 0, 1000, 600);
    Panel->ChartRect = TRect(0, 0, 1000, 600);
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  // The scale of A on the chart rectangle, as the chart lays it out.
  static void layout(TChartAxis* A) {
    A->InternalCalcPositions();
    A->AdjustMaxMin();
    A->InternalCalcPositions();
  }
  // The values and texts of A's labels, in the order they were made.
  static std::vector<double> labelValues(TChartAxis* A);
  static QStringList labelTexts(TChartAxis* A);
  TChartAxis* left() { return Panel->axis(2); }
  TChartAxis* bottom() { return Panel->axis(0); }
  TStandardAxesPanel* Panel = nullptr;
};


inline std::vector<double> AxisPanelTest::labelValues(TChartAxis* A) {
  std::vector<double> Result;
  for (Integer I = 0; I < A->Items()->Count(); ++I) Result.push_back(A->Items()->Get(I)->Value());
  return Result;
}

inline QStringList AxisPanelTest::labelTexts(TChartAxis* A) {
  QStringList Result;
  for (Integer I = 0; I < A->Items()->Count(); ++I) Result << A->Items()->Get(I)->Text();
  return Result;
}
