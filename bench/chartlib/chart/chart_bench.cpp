// The chart control's frame: a 1000 x 600 chart with a bar series drawn
// whole into a bitmap, beside a plain QPainter drawing the same parts.
//   - the comparison frame: white panel, 50 yearly bars, both axes with
//     ticks and grid lines, the years upright, value labels and both axis
//     titles; on the GDI and the GDI+ canvas;
//   - the catalog's look (gradients, palette 13, Verdana), with and without
//     the 50 value marks;
//   - 10,000 bars one pixel wide;
//   - a values legend of 100 items, the frame with it beside the frame
//     without it;
//   - the engine alone: 100,000 bars without marks laid out, bounded and
//     drawn onto a canvas whose drawing slots do nothing (axis texts are
//     still measured).
// Each frame is drawn straight onto the bitmap (no buffer copy).
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/os/osunit.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

constexpr Integer Width = 1000;
constexpr Integer Height = 600;
constexpr TColor BarColor = TColor(5197615);
constexpr TColor LightGray = TColor(15395562);

Integer count(Integer I) { return 3 + (I * 7) % 23 + I / 3; }

// The GDI canvas's projection and measuring, with every drawing slot a
// chart's bars, axes and texts reach left empty.
class TNullCanvas : public TTeeCanvas3D {
public:
  void Draw(Integer, Integer, TGraphic*) override {}
  void FillRect(const TRect&) override {}
  void LineTo(Integer X, Integer Y) override { MoveTo(X, Y); }
  void Rectangle(Integer, Integer, Integer, Integer) override {}
  void RoundRect(Integer, Integer, Integer, Integer, Integer, Integer) override {}
  void StretchDraw(const TRect&, TGraphic*) override {}
  void TextOut(Integer, Integer, const String&) override {}
  void DoHorizLine(Integer, Integer, Integer) override {}
  void DoVertLine(Integer, Integer, Integer) override {}
  void Polygon(std::span<const TPoint>) override {}
  void PolygonFloat(std::span<const TPointFloat>) override {}
};

enum TBenchCanvas { bcGDI, bcGDIPlus, bcNull };

TCanvas3D* newCanvas(TBenchCanvas Kind) {
  switch (Kind) {
  case bcGDIPlus: return new TGDIPlusCanvas();
  case bcNull: return new TNullCanvas();
  default: return new TTeeCanvas3D();
  }
}

// A chart of Points yearly bars on a white panel, drawn by the GDI+ canvas
// (else the GDI one, or one that draws nothing).
struct TBenchChart {
  TBenchChart(Integer Points, bool GDIPlus) : TBenchChart(Points, GDIPlus ? bcGDIPlus : bcGDI) {}
  TBenchChart(Integer Points, TBenchCanvas Kind) : Chart(new TChart(nullptr)) {
    Chart->SetBounds(0, 0, Width, Height);
    Chart->SetInternalCanvas(newCanvas(Kind));
    Chart->SetAutoRepaint(false);
    Chart->SetView3D(false);
    Chart->SetColor(clWhite);
    Chart->SetBevelOuter(bvNone);
    Chart->Legend()->SetVisible(false);
    TChartAxis* B = Chart->BottomAxis();
    B->SetLabelsAngle(90);
    B->SetMinorTickCount(1);
    B->LabelsFont()->SetSize(8);
    B->Title()->SetCaption(QStringLiteral("Publishing year"));
    Chart->LeftAxis()->Title()->SetCaption(QStringLiteral("Number of documents"));
    Series = new TBarSeries(nullptr);
    Series->BarPen()->SetWidth(0);
    Series->Marks()->SetStyle(smsValue);
    Series->Marks()->Arrow()->SetColor(clBlack);
    Series->Marks()->Font()->SetSize(7);
    Chart->AddSeries(Series);
    for (Integer I = 0; I < Points; ++I) Series->AddXY(I, count(I), IntToStr(1975 + I), BarColor);
    if (Points > 1000) Series->BarPen()->SetVisible(false);
    Target.SetSize(Width, Height);
  }
  ~TBenchChart() {
    Series->Free();
    Chart->Free();
  }
  // The chart window's stored look.
  void catalogLook() {
    Chart->SetColorPaletteIndex(13);
    Chart->Gradient()->SetVisible(true);
    Chart->Gradient()->SetStartColor(LightGray);
    Chart->Gradient()->SetMidColor(LightGray);
    Chart->Gradient()->SetEndColor(clWhite);
    Chart->BackWall()->SetTransparent(false);
    Chart->BackWall()->Gradient()->SetVisible(true);
    Chart->BackWall()->Gradient()->SetStartColor(LightGray);
    Chart->BackWall()->Gradient()->SetEndColor(clWhite);
    for (Integer I = 0; I < Chart->Axes()->Count(); ++I) {
      TChartAxis* A = Chart->Axes()->Items(I);
      A->LabelsFont()->SetName(QStringLiteral("Verdana"));
      A->Title()->Font()->SetName(QStringLiteral("Verdana"));
    }
  }
  void frame() { Chart->DrawUnbuffered(Target.Canvas(), TRect(0, 0, Width, Height)); }

  TChart* Chart;
  TBarSeries* Series;
  TBitmap Target;
};

// Arguments: GDI+ (1) or GDI (0).
void BM_ComparisonFrame(benchmark::State& State) {
  TBenchChart B(50, State.range(0) != 0);
  for (auto _ : State) B.frame();
  State.SetLabel(State.range(0) ? "GDI+ canvas" : "GDI canvas");
}
BENCHMARK(BM_ComparisonFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arguments: marks shown (1) or not (0).
void BM_CatalogLookFrame(benchmark::State& State) {
  TBenchChart B(50, /*GDIPlus=*/true);
  B.catalogLook();
  B.Series->Marks()->SetVisible(State.range(0) != 0);
  for (auto _ : State) B.frame();
  State.SetLabel(State.range(0) ? "with value marks" : "without marks");
}
BENCHMARK(BM_CatalogLookFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TenThousandBars(benchmark::State& State) {
  TBenchChart B(10000, /*GDIPlus=*/true);
  for (auto _ : State) B.frame();
}
BENCHMARK(BM_TenThousandBars)->Unit(benchmark::kMillisecond);

void BM_EngineHundredThousandBars(benchmark::State& State) {
  TBenchChart B(100000, bcNull);
  B.Series->Marks()->SetVisible(false);
  for (auto _ : State) B.frame();
}
BENCHMARK(BM_EngineHundredThousandBars)->Unit(benchmark::kMillisecond);

// Arguments: the legend of 100 values shown (1) or hidden (0).
void BM_ValuesLegendFrame(benchmark::State& State) {
  TBenchChart B(100, /*GDIPlus=*/true);
  B.Chart->Legend()->SetVisible(State.range(0) != 0);
  B.Chart->Legend()->SetMaxNumRows(100);
  B.Chart->SetBounds(0, 0, Width, 2400);  // room for every row
  for (auto _ : State) B.Chart->DrawUnbuffered(B.Target.Canvas(), TRect(0, 0, Width, 2400));
  State.SetLabel(State.range(0) ? "with the legend" : "without (yardstick)");
}
BENCHMARK(BM_ValuesLegendFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The comparison frame's parts with a plain QPainter: 50 bars, the axis
// lines, ticks and grid lines, 50 upright years, 8 value labels and two
// titles.  Argument: antialiased (1) or not (0).
void paintYardstick(QPainter& P, Integer Bars, bool Texts) {
  const int Left = 60, Right = 980, Top = 20, Bottom = 530;
  const double Step = double(Right - Left) / Bars;
  P.fillRect(0, 0, Width, Height, Qt::white);
  P.setPen(QColor(0xC0, 0xC0, 0xC0));
  for (int V = 0; V <= 8; ++V) P.drawLine(Left, Bottom - V * 60, Right, Bottom - V * 60);
  P.setPen(Qt::black);
  P.drawLine(Left, Top, Left, Bottom);
  P.drawLine(Left, Bottom, Right, Bottom);
  for (Integer I = 0; I < Bars; ++I) {
    const int X = Left + int(I * Step);
    const int H = count(I) * 12;
    P.fillRect(X + 2, Bottom - H, std::max(1, int(Step * 0.7)), H, QColor(0x2F, 0x4F, 0x4F));
    if (!Texts) continue;
    P.drawLine(X + int(Step / 2), Bottom, X + int(Step / 2), Bottom + 4);
    P.save();
    P.translate(X + int(Step / 2) + 4, Bottom + 40);
    P.rotate(-90);
    P.drawText(0, 0, QString::number(1975 + I));
    P.restore();
  }
  if (!Texts) return;
  for (int V = 0; V <= 8; ++V) P.drawText(Left - 30, Bottom - V * 60 + 4, QString::number(V * 5));
  P.drawText(480, 590, QStringLiteral("Publishing year"));
  P.save();
  P.translate(15, 350);
  P.rotate(-90);
  P.drawText(0, 0, QStringLiteral("Number of documents"));
  P.restore();
}

void BM_QPainterYardstick(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  QFont Font(QStringLiteral("Liberation Sans"));
  Font.setPixelSize(11);
  for (auto _ : State) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing, State.range(0) != 0);
    P.setRenderHint(QPainter::TextAntialiasing, State.range(0) != 0);
    P.setFont(Font);
    paintYardstick(P, 50, /*Texts=*/true);
  }
  State.SetLabel(State.range(0) ? "antialiased" : "aliased");
}
BENCHMARK(BM_QPainterYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_QPainterTenThousandRects(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  for (auto _ : State) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    paintYardstick(P, 10000, /*Texts=*/false);
  }
}
BENCHMARK(BM_QPainterTenThousandRects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
