// The chart panel's fixed costs, each beside its yardstick: an empty frame
// against a plain fill-and-copy of the same size, a repaint from the buffer,
// text measuring against QFontMetrics over the same lines, a mouse move to
// listeners, the polygon hit test, the callback sort against std::sort, and
// the parallel loop against a plain loop.
// Goals, with the ratio each stands for at the yardstick's CPU time when
// the ratios were fixed (load 15): the empty frame within 2 x BM_FillAndCopyYardstick on either
// canvas; the sort of a million values 150 ms, at most 1.6 x
// BM_StdSortMillionYardstick.  The other cases have no goal of their own.
#include "bench/support/guibench.h"
#include "bench/support/plaintextwidth.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teecpu.h"
#include "chartlib/engine/teepanel.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace {

class TBenchPanel : public TCustomTeePanel {
  RTL_CLASS(TBenchPanel, TCustomTeePanel)
public:
  using TCustomTeePanel::TCustomTeePanel;
  using TCustomTeePanel::MouseMove;
  using TCustomTeePanel::Paint;
};

struct TCountingListener : ITeeEventListener {
  void TeeEvent(TTeeEvent*) override { ++Count; }
  Integer Count = 0;
};

// A 1000 x 600 panel drawing nothing, through the canvas of Arg 0 (GDI) or 1
// (GDI+), into a bitmap.
void BM_EmptyFrame(benchmark::State& State) {
  TBenchPanel Panel(nullptr);
  Panel.SetBounds(0, 0, 1000, 600);
  if (State.range(0) == 0) Panel.SetInternalCanvas(new TTeeCanvas3D());
  if (State.range(0) == 1) Panel.SetInternalCanvas(new TGDIPlusCanvas());
  TBitmap Target;
  Target.SetSize(1000, 600);
  for (auto _ : State) Panel.Draw(Target.Canvas(), TRect{0, 0, 1000, 600});
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Yardstick: the physical limit of a frame, a QPainter fill of an image
// copied into a second image.
void BM_FillAndCopyYardstick(benchmark::State& State) {
  QImage Buffer(1000, 600, QImage::Format_RGB32), Window(1000, 600, QImage::Format_RGB32);
  for (auto _ : State) {
    {
      QPainter P(&Buffer);
      P.fillRect(Buffer.rect(), QColor(Qt::white));
    }
    QPainter P(&Window);
    P.drawImage(0, 0, Buffer);
  }
}
BENCHMARK(BM_FillAndCopyYardstick)->Unit(benchmark::kMicrosecond);

// Paint while the GDI canvas's buffer is valid: the copy only.
void BM_PaintFromBuffer(benchmark::State& State) {
  TBitmap Window;
  Window.SetSize(1000, 600);
  TBenchPanel Panel(nullptr);
  Panel.SetInternalCanvas(new TTeeCanvas3D());
  Panel.SetBounds(0, 0, 1000, 600);
  Panel.Draw(Window.Canvas(), TRect{0, 0, 1000, 600});
  Panel.Canvas()->SetReferenceCanvas(Window.Canvas());
  for (auto _ : State) benchmark::DoNotOptimize(Panel.Canvas()->ReDrawBitmap());
}
BENCHMARK(BM_PaintFromBuffer)->Unit(benchmark::kMicrosecond);

void BM_MultiLineTextSize(benchmark::State& State) {
  TBitmap Target;
  Target.SetSize(10, 10);
  TBenchPanel Panel(nullptr);
  Panel.SetInternalCanvas(new TTeeCanvas3D());
  Panel.Canvas()->SetReferenceCanvas(Target.Canvas());
  const String Text = QStringLiteral("First line\r\nSecond, longer line\r\nThird");
  Integer Lines = 0;
  for (auto _ : State) benchmark::DoNotOptimize(Panel.MultiLineTextSize(Text, ttfNormal, Lines));
}
BENCHMARK(BM_MultiLineTextSize);

// The same three lines split at their breaks and measured unit by unit in
// the canvas's default font: the widest line and the lines' heights.
void BM_QFontMetricsLinesYardstick(benchmark::State& State) {
  const QFontMetrics Metrics(QFont(QStringLiteral("Arial"), 8));
  const QString Text = QStringLiteral("First line\r\nSecond, longer line\r\nThird");
  for (auto _ : State) {
    int Width = 0, Height = 0;
    for (QStringView Line : QStringView(Text).split(QStringLiteral("\r\n"))) {
      Width = std::max(Width, PlainTextWidth(Metrics, Line));
      Height += Metrics.height();
    }
    benchmark::DoNotOptimize(Width + Height);
  }
}
BENCHMARK(BM_QFontMetricsLinesYardstick);

// A mouse move to Arg listeners (0: nothing is built).
void BM_MouseMoveToListeners(benchmark::State& State) {
  TBenchPanel Panel(nullptr);
  std::vector<TCountingListener> Listeners(size_t(State.range(0)));
  for (TCountingListener& L : Listeners) Panel.Listeners().push_back(&L);
  for (auto _ : State) Panel.MouseMove({}, 10, 20);
}
BENCHMARK(BM_MouseMoveToListeners)->Arg(0)->Arg(10);

// A 1000-point polygon; yardstick: one pass over the points summing them.
TPointArray circle() {
  TPointArray Points;
  for (int I = 0; I < 1000; ++I)
    Points.push_back({Integer(500 + 400 * std::cos(I * 0.00628)), Integer(500 + 400 * std::sin(I * 0.00628))});
  return Points;
}

void BM_PointInPolygon(benchmark::State& State) {
  const TPointArray Points = circle();
  for (auto _ : State) benchmark::DoNotOptimize(TeePointInPolygon({500, 500}, Points));
}
BENCHMARK(BM_PointInPolygon);

void BM_PolygonPassYardstick(benchmark::State& State) {
  const TPointArray Points = circle();
  for (auto _ : State) {
    Int64 Sum = 0;
    for (const TPoint& P : Points) Sum += P.X ^ P.Y;
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_PolygonPassYardstick);

// A million doubles through method pointers, beside std::sort.
struct TSortable {
  std::vector<double> Values;
  Integer Compare(Integer A, Integer B) {
    const double X = Values[size_t(A)], Y = Values[size_t(B)];
    return X < Y ? -1 : X > Y ? 1 : 0;
  }
  void Swap(Integer A, Integer B) { std::swap(Values[size_t(A)], Values[size_t(B)]); }
};

std::vector<double> randomValues() {
  std::mt19937 Random(11);
  std::uniform_real_distribution<double> D(0, 1e6);
  std::vector<double> V(1000000);
  for (double& X : V) X = D(Random);
  return V;
}

void BM_TeeSortMillion(benchmark::State& State) {
  const std::vector<double> Input = randomValues();
  TSortable S;
  for (auto _ : State) {
    State.PauseTiming();
    S.Values = Input;
    State.ResumeTiming();
    TeeSort(0, Integer(S.Values.size()) - 1, TTeeSortCompare(&S, &TSortable::Compare),
            TTeeSortSwap(&S, &TSortable::Swap));
  }
}
BENCHMARK(BM_TeeSortMillion)->Unit(benchmark::kMillisecond);

// The value list's way: the same sort through callables the compiler sees.
void BM_TeeSortWithMillion(benchmark::State& State) {
  const std::vector<double> Input = randomValues();
  TSortable S;
  for (auto _ : State) {
    State.PauseTiming();
    S.Values = Input;
    State.ResumeTiming();
    TeeSortWith(
        0, Integer(S.Values.size()) - 1, [&S](Integer A, Integer B) { return S.Compare(A, B); },
        [&S](Integer A, Integer B) { S.Swap(A, B); });
  }
}
BENCHMARK(BM_TeeSortWithMillion)->Unit(benchmark::kMillisecond);

void BM_StdSortMillionYardstick(benchmark::State& State) {
  const std::vector<double> Input = randomValues();
  std::vector<double> V;
  for (auto _ : State) {
    State.PauseTiming();
    V = Input;
    State.ResumeTiming();
    std::sort(V.begin(), V.end());
  }
}
BENCHMARK(BM_StdSortMillionYardstick)->Unit(benchmark::kMillisecond);

// ParallelFor over Arg 1 indexes on Arg 0 threads, with a trivial body.
void BM_ParallelFor(benchmark::State& State) {
  std::vector<std::atomic<int>> Hits(size_t(State.range(1)));
  const TParallelProc Body = [&Hits](Integer I) { Hits[size_t(I)].fetch_add(1, std::memory_order_relaxed); };
  for (auto _ : State)
    TTeeCPU::ParallelFor(0, Integer(State.range(1)) - 1, Integer(State.range(0)), Body, tpHigher);
  State.SetItemsProcessed(State.iterations() * State.range(1));
}
BENCHMARK(BM_ParallelFor)
    ->Args({4, 8})
    ->Args({4, 10000000})
    ->Args({1, 10000000})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Yardstick of the short loop: starting and joining four threads that do
// nothing.
void BM_SpawnJoinYardstick(benchmark::State& State) {
  for (auto _ : State) {
    std::thread Workers[4];
    for (std::thread& W : Workers) W = std::thread([] {});
    for (std::thread& W : Workers) W.join();
  }
}
BENCHMARK(BM_SpawnJoinYardstick)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainLoopYardstick(benchmark::State& State) {
  std::vector<std::atomic<int>> Hits(size_t(State.range(0)));
  for (auto _ : State)
    for (size_t I = 0; I < Hits.size(); ++I) Hits[I].fetch_add(1, std::memory_order_relaxed);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PlainLoopYardstick)->Arg(10000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
