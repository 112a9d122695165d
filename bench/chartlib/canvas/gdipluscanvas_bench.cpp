// The GDI+ canvas beside the GDI canvas and a plain QPainter loop on an
// image of the same size and format: 1,000 2D bars, 1,000 labels and 200
// labels turned by 90 degrees on a 1000 x 600 buffer.  Goals of the GDI+
// canvas: the bars 15 ms, the labels 20 ms, the turned labels 10 ms.  At the
// yardsticks' CPU times when these ratios were fixed, they become: the bars
// at most 1.5 times BM_Bars2DPlainQt/antialiased:1, the labels 5.5 times
// BM_PlainLabels, the turned labels 12 times BM_PlainRotatedLabels.  The GDI
// canvas's cases have no goal of their own here.
#include "bench/chartlib/canvas/chartcanvasbench.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

namespace {

constexpr Integer Width = 1000, Height = 600;
constexpr Integer Bars = 1000;

// A buffered canvas of either kind ready to draw.
struct TFrame {
  explicit TFrame(TCanvasKind Kind) : C(NewChartCanvas(Kind)) {
    Window.SetSize(Width, Height);
    C->InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(0, 0, Width, Height));
    C->Font()->SetName("Verdana");
    C->Font()->SetSize(12);
    C->SetBackMode(cbmTransparent);
  }
  ~TFrame() { C->Free(); }
  TBitmap Window;
  TTeeCanvas3D* C;
};

TRect barOf(Integer I) { return Rect(I, Height - (I * 7) % 500, I + 1, Height); }

void BM_Bars2D(benchmark::State& State) {
  TFrame F(TCanvasKind(State.range(0)));
  F.C->Pen()->SetColor(clBlack);
  F.C->Brush()->SetColor(clRed);
  for (auto _ : State)
    for (Integer I = 0; I < Bars; ++I) {
      const TRect R = barOf(I);
      F.C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    }
}
BENCHMARK(BM_Bars2D)->ArgName("gdiplus")->Arg(ckGDI)->Arg(ckGDIPlus)->Unit(benchmark::kMillisecond);

// The physical limit: the same outlined bars with QPainter alone.
void BM_Bars2DPlainQt(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing, State.range(0) != 0);
  P.setPen(Qt::black);
  P.setBrush(Qt::red);
  for (auto _ : State)
    for (Integer I = 0; I < Bars; ++I) {
      const TRect R = barOf(I);
      P.drawRect(QRectF(R.Left + 0.5, R.Top + 0.5, R.Right - R.Left, R.Bottom - R.Top));
    }
}
BENCHMARK(BM_Bars2DPlainQt)->ArgName("antialiased")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Labels(benchmark::State& State) {
  TFrame F(TCanvasKind(State.range(0)));
  for (auto _ : State)
    for (Integer I = 0; I < 1000; ++I) F.C->TextOut((I * 37) % 950, (I * 13) % 580, "Label 1234");
}
BENCHMARK(BM_Labels)->ArgName("gdiplus")->Arg(ckGDI)->Arg(ckGDIPlus)->Unit(benchmark::kMillisecond);

void BM_PlainLabels(benchmark::State& State) {
  TPlainSurface B(Width, Height);
  TPlainLabels Labels(B.Painter, PlainLabelFont());
  const QString Text = QStringLiteral("Label 1234");
  for (auto _ : State)
    for (int I = 0; I < 1000; ++I) Labels.Draw((I * 37) % 950, (I * 13) % 580, Text);
}
BENCHMARK(BM_PlainLabels)->Unit(benchmark::kMillisecond);

void BM_RotatedLabels(benchmark::State& State) {
  TFrame F(TCanvasKind(State.range(0)));
  for (auto _ : State)
    for (Integer I = 0; I < 200; ++I) F.C->RotateLabel(5 * I, 500, "Label 1234", 90, false);
}
BENCHMARK(BM_RotatedLabels)->ArgName("gdiplus")->Arg(ckGDI)->Arg(ckGDIPlus)->Unit(benchmark::kMillisecond);

void BM_PlainRotatedLabels(benchmark::State& State) { PlainRotatedLabels(State); }
BENCHMARK(BM_PlainRotatedLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunChartCanvasBenchmarks(argc, argv); }
