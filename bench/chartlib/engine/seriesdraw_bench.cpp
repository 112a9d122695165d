// The series' drawing:
//   - a 1000 x 600 frame of a panel with two axes through the draw cycle on
//     the GDI canvas, with no series and with one series of 50 or 10,000
//     points whose values go to a do-nothing OnDrawValue;
//   - the marks' pass of 1,000 points with framed value marks and arrows,
//     beside QPainter drawing as many rounded rectangles, texts and lines;
//   - mark texts: the default value text of 100,000 points beside formatting
//     the same values with QString::number.
// Goals, each with its time and the ratio it stands for at the yardstick's
// CPU time when the ratios were fixed (load 15): the mark texts 50 ms, at
// most 4.5 x BM_QStringNumberYardstick; the marks' pass 15 ms and at most
// 3 x BM_MarksPassYardstick; the series adds under 0.05 ms to the frame
// with 50 points and under 2 ms with 10,000, so BM_Frame/50/1 at most
// 1.2 x BM_Frame/50/0 and BM_Frame/10000/1 at most 9 x BM_Frame/10000/0.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QPainter>

#include <random>
#include <vector>

namespace {

constexpr Integer Points = 100000;

std::vector<double> values() {
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Value(-1e6, 1e6);
  std::vector<double> V(Points);
  for (double& X : V) X = Value(Random);
  return V;
}

void BM_GetMarkText(benchmark::State& State) {
  TChartSeries Series(nullptr);
  Series.AddArray(values());
  Series.Marks()->SetStyle(smsValue);
  for (auto _ : State)
    for (Integer I = 0; I < Points; ++I) benchmark::DoNotOptimize(Series.GetMarkText(I));
}
BENCHMARK(BM_GetMarkText)->Unit(benchmark::kMillisecond);

void BM_QStringNumberYardstick(benchmark::State& State) {
  const std::vector<double> V = values();
  for (auto _ : State)
    for (double X : V) benchmark::DoNotOptimize(QString::number(X, 'f', 3));
}
BENCHMARK(BM_QStringNumberYardstick)->Unit(benchmark::kMillisecond);

// A panel of the chart's stages with nothing of their own: no walls, titles
// or legend; the bottom and left axes.
class TBenchPanel : public TCustomAxisPanel {
  RTL_CLASS(TBenchPanel, TCustomAxisPanel)
public:
  explicit TBenchPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner) {
    TopAxis()->SetVisible(false);
    RightAxis()->SetVisible(false);
    SetView3D(false);
    SetAutoRepaint(false);
    Bitmap.SetSize(1000, 600);
    Canvas()->SetReferenceCanvas(Bitmap.Canvas());
  }
  Integer CalcWallSize(TChartAxis*) override { return 0; }
  bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
  void CalcWallsRect() override { CalcSize3DWalls(); }
  void DrawTitlesAndLegend(bool) override {}
  void DrawWalls() override {}
  // One frame: the chart rectangle as the panel base leaves it, then the
  // cycle.
  void frame() {
    ChartRect = TRect(10, 10, 980, 590);
    ReCalcWidthHeight();
    InternalDraw(TRect(0, 0, 1000, 600));
  }
  void ignoreValue(TChartSeries*, Integer) {}
  TBitmap Bitmap;
};

TChartSeries* addSeries(TBenchPanel& Panel, Integer Count) {
  auto* S = new TChartSeries(&Panel);
  std::mt19937 Random(11);
  std::uniform_real_distribution<double> Value(0, 1000);
  for (Integer I = 0; I < Count; ++I) S->AddXY(I, Value(Random));
  Panel.AddSeries(S);
  return S;
}

// Arguments: the points, and whether the series is there (the yardstick
// draws the same axes over the same ranges without it).
void BM_Frame(benchmark::State& State) {
  const Integer Points = Integer(State.range(0));
  TBenchPanel Panel(nullptr);
  Panel.BottomAxis()->SetMinMax(0, Points - 1);
  Panel.LeftAxis()->SetMinMax(0, 1000);
  // value labels either way (without a series the axes would show none)
  Panel.BottomAxis()->Labels()->SetStyle(talValue);
  Panel.LeftAxis()->Labels()->SetStyle(talValue);
  if (State.range(1)) addSeries(Panel, Points);
  Panel.OnDrawValue = TSeriesDrawValue(&Panel, &TBenchPanel::ignoreValue);
  for (auto _ : State) Panel.frame();
  State.SetLabel(State.range(1) ? "with the series" : "without (yardstick)");
}
BENCHMARK(BM_Frame)->Args({50, 0})->Args({50, 1})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// The histogram's marks: value texts in a frame with a black arrow.
void valueMarks(TChartSeries* S) {
  TSeriesMarks* M = S->Marks();
  M->SetStyle(smsValue);
  M->SetVisible(true);
  M->Arrow()->SetColor(clBlack);
  M->Pen()->SetWidth(0);
  M->Font()->SetSize(7);
}

void BM_MarksPass(benchmark::State& State) {
  TBenchPanel Panel(nullptr);
  TChartSeries* S = addSeries(Panel, 1000);
  valueMarks(S);
  Panel.OnDrawValue = TSeriesDrawValue(&Panel, &TBenchPanel::ignoreValue);
  Panel.frame();
  for (auto _ : State) S->DrawMarks();
  State.counters["marks"] = double((1000 + S->Marks()->DrawEveryStep() - 1) / S->Marks()->DrawEveryStep());
}
BENCHMARK(BM_MarksPass)->Unit(benchmark::kMillisecond);

// As many rounded rectangles with a text and an arrow line each as the
// marks' pass draws at most.
void BM_MarksPassYardstick(benchmark::State& State) {
  QImage Image(1000, 600, QImage::Format_RGB32);
  QFont Font(QStringLiteral("Sans Serif"));
  Font.setPointSize(7);
  std::mt19937 Random(11);
  std::uniform_int_distribution<int> Y(40, 560);
  std::vector<int> Heights(500);
  for (int& H : Heights) H = Y(Random);
  const std::vector<double> V = values();
  for (auto _ : State) {
    QPainter P(&Image);
    P.setFont(Font);
    for (int I = 0; I < 500; ++I) {
      const int X = 10 + I * 2, Top = Heights[size_t(I)];
      P.setPen(Qt::black);
      P.drawLine(X, Top, X, Top - 8);
      P.setBrush(QColor(0xFF, 0xFF, 0xE1));
      P.drawRoundedRect(X - 15, Top - 24, 30, 14, 2, 2);
      P.drawText(X - 12, Top - 13, QString::number(V[size_t(I)], 'f', 0));
    }
  }
}
BENCHMARK(BM_MarksPassYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
