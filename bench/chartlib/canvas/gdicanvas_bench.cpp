// The GDI canvas drawing into its 1000 x 600 back buffer, each case beside
// the plain work it stands for in the same run, done with a QPainter held
// open on a QImage of the buffer's size and format:
// - the default gradient (white to yellow, top to bottom) over the whole
//   buffer (goal: 1 ms), beside BM_PlainLinearGradientFill, a
//   QLinearGradient of the same colours;
// - a radial gradient over 400 x 400 (goal: 15 ms), beside
//   BM_PlainRadialGradientFill, a QRadialGradient of the same colours (the
//   canvas paints up to 256 nested ellipses instead);
// - a 500 x 300 fill blended at half transparency (goal: 1 ms), beside
//   BM_PlainTranslucentFill, the same rectangle in a colour of half alpha;
// - 200 labels turned by 90 degrees (goal: 5 ms), beside
//   BM_PlainRotatedLabels, the same texts drawn turned with QPainter;
// - the histogram's frame shown in a window (goal: 10 ms), beside
//   BM_PlainFrame, the same gradient, dashed lines, bars and texts drawn on
//   the buffer image and the image copied onto the window's.
// At the yardsticks' CPU times when these ratios were fixed, the goals
// become: the bands at most 30 times their yardstick, the radial gradient
// 100 times, the blend 10 times, the turned labels 9 times, the frame 7.5
// times.
#include "bench/chartlib/canvas/chartcanvasbench.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr Integer Width = 1000, Height = 600;

// A buffered GDI canvas ready to draw, and the window it shows in.
struct TFrame {
  TFrame() {
    Window.SetSize(Width, Height);
    C.InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(0, 0, Width, Height));
  }
  TBitmap Window;
  TTeeCanvas3D C;
};

void BM_GradientBands(benchmark::State& State) {
  TFrame F;
  TTeeGradient G(nullptr);
  G.SetVisible(true);
  for (auto _ : State) F.C.GradientFill(&G, Rect(0, 0, Width, Height));
}
BENCHMARK(BM_GradientBands)->Unit(benchmark::kMicrosecond);

void BM_PlainLinearGradientFill(benchmark::State& State) {
  TPlainSurface B(Width, Height);
  QLinearGradient Gradient(0, Height, 0, 0);
  Gradient.setColorAt(0, Qt::white);
  Gradient.setColorAt(1, Qt::yellow);
  for (auto _ : State) B.Painter.fillRect(0, 0, Width, Height, Gradient);
}
BENCHMARK(BM_PlainLinearGradientFill)->Unit(benchmark::kMicrosecond);

void BM_GradientRadial(benchmark::State& State) {
  TFrame F;
  TTeeGradient G(nullptr);
  G.SetVisible(true);
  G.SetDirection(gdRadial);
  for (auto _ : State) F.C.GradientFill(&G, Rect(0, 0, 400, 400));
}
BENCHMARK(BM_GradientRadial)->Unit(benchmark::kMicrosecond);

void BM_PlainRadialGradientFill(benchmark::State& State) {
  TPlainSurface B(Width, Height);
  QRadialGradient Gradient(200, 200, 200);
  Gradient.setColorAt(0, Qt::white);
  Gradient.setColorAt(1, Qt::yellow);
  for (auto _ : State) B.Painter.fillRect(0, 0, 400, 400, Gradient);
}
BENCHMARK(BM_PlainRadialGradientFill)->Unit(benchmark::kMicrosecond);

void BM_Blend(benchmark::State& State) {
  TFrame F;
  F.C.Brush()->SetColor(clRed);
  for (auto _ : State) {
    TTeeBlend* Blend = F.C.BeginBlending(Rect(100, 100, 600, 400), 50);
    F.C.FillRect(Rect(100, 100, 600, 400));
    F.C.EndBlending(Blend);
  }
}
BENCHMARK(BM_Blend)->Unit(benchmark::kMicrosecond);

void BM_PlainTranslucentFill(benchmark::State& State) {
  TPlainSurface B(Width, Height);
  const QColor HalfRed(255, 0, 0, 128);
  for (auto _ : State) B.Painter.fillRect(100, 100, 500, 300, HalfRed);
}
BENCHMARK(BM_PlainTranslucentFill)->Unit(benchmark::kMicrosecond);

void BM_RotatedLabels(benchmark::State& State) {
  TFrame F;
  F.C.Font()->SetName("Verdana");
  F.C.Font()->SetSize(12);
  F.C.SetBackMode(cbmTransparent);
  for (auto _ : State)
    for (Integer I = 0; I < 200; ++I) F.C.RotateLabel(5 * I, 500, "Label 1234", 90, false);
}
BENCHMARK(BM_RotatedLabels)->Unit(benchmark::kMicrosecond);

void BM_PlainRotatedLabels(benchmark::State& State) { PlainRotatedLabels(State); }
BENCHMARK(BM_PlainRotatedLabels)->Unit(benchmark::kMicrosecond);

// The histogram's frame: a gradient back with a middle colour, 1,000 bars,
// 60 dashed grid lines, 100 labels, then the buffer shown in the window.
void BM_Frame(benchmark::State& State) {
  TFrame F;
  TTeeCanvas3D& C = F.C;
  C.Font()->SetName("Verdana");
  C.Font()->SetSize(12);
  for (auto _ : State) {
    C.InitWindow(F.Window.Canvas(), nullptr, clWhite, false, Rect(0, 0, Width, Height));
    C.Pen()->SetStyle(psClear);
    C.Brush()->SetStyle(bsSolid);
    TTeeGradient* Back = C.Brush()->Gradient();
    Back->SetStartColor(TColor(15395562));
    Back->SetEndColor(clWhite);
    Back->SetMidColor(clSilver);
    Back->SetVisible(true);
    C.FillRect(Rect(0, 0, Width, Height));
    Back->SetVisible(false);
    C.Pen()->SetStyle(psDash);
    C.Pen()->SetWidth(0);
    C.Pen()->SetColor(clGray);
    for (Integer I = 0; I < 60; ++I) C.Line(0, 10 * I, Width, 10 * I);
    C.Pen()->SetStyle(psSolid);
    C.Pen()->SetWidth(1);
    C.Pen()->SetColor(clBlack);
    C.Brush()->SetColor(clRed);
    for (Integer I = 0; I < 1000; ++I) C.Rectangle(I, 600 - (I * 7) % 500, I + 1, 600);
    C.SetBackMode(cbmTransparent);
    for (Integer I = 0; I < 100; ++I) C.TextOut(10 * I, 580, QString::number(I));
    C.ShowImage(F.Window.Canvas(), F.Window.Canvas(), Rect(0, 0, Width, Height));
  }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// The same frame drawn plainly on the buffer image: the gradient with its
// middle colour, the dashed lines in the canvas's dash (18 on, 6 off), the
// bars (one pixel wide, so all outline: filled spans, Qt's quickest way to
// those pixels), the numbers; then the buffer copied onto the window's image.
void BM_PlainFrame(benchmark::State& State) {
  QImage Window(Width, Height, QImage::Format_RGB32);
  QImage Buffer(Width, Height, QImage::Format_RGB32);
  QLinearGradient Back(0, 0, 0, Height);
  Back.setColorAt(0, Qt::white);
  Back.setColorAt(0.5, QColor(0xC0, 0xC0, 0xC0));
  Back.setColorAt(1, QColor(0xEA, 0xEA, 0xEA));
  const QFont Font = PlainLabelFont();
  QPen Dashed(QColor(0x80, 0x80, 0x80), 0);
  Dashed.setDashPattern({18, 6});
  for (auto _ : State) {
    QPainter P(&Buffer);
    P.fillRect(0, 0, Width, Height, Back);
    P.setPen(Dashed);
    for (int I = 0; I < 60; ++I) P.drawLine(0, 10 * I, Width, 10 * I);
    for (int I = 0; I < 1000; ++I) {
      const int Top = 600 - (I * 7) % 500;
      P.fillRect(I, Top, 1, Height - Top, Qt::black);
    }
    TPlainLabels Labels(P, Font);
    for (int I = 0; I < 100; ++I) Labels.Draw(10 * I, 580, QString::number(I));
    P.end();
    QPainter(&Window).drawImage(0, 0, Buffer);
  }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunChartCanvasBenchmarks(argc, argv); }
