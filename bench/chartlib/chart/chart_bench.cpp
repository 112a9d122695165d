// The chart control's frame: a 1000 x 600 chart with a bar series drawn
// whole into a bitmap, beside a plain QPainter drawing the same parts and
// beside Qt Charts drawing the same histogram.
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
//
// Beside them, in the same run, the plain work each stands for:
// BM_QPainterYardstick draws the frame's parts with a QPainter (Args:
// antialiased, the 50 value marks with their shadows and arrows, the
// catalog's gradient panel and wall); BM_QPainterTenThousandRects the
// 10,000 bars' rectangles and the axis lines; BM_PlainBarLayoutYardstick
// finds the 100,000 points' extremes, maps every bar to its rectangle and
// measures every point label with Qt's advances (the bottom axis is sized
// from the widest of them); BM_CatalogLookBesideQtCharts has Qt Charts draw
// the catalog look's histogram in turn with the frame: the same 50 values,
// colour and image size, antialiased, values above the bars, grid lines,
// the years upright, both axis titles, the panel and plot area shaded (its
// value labels are bare texts, where our marks are framed with a shadow
// and an arrow; its grid lines stand between the years, ours at them).
// Goals, each with its time and the ratio it stands for at the yardstick's
// CPU time when the ratios were fixed (load 15):
//   - comparison frame: 1.85 ms on either canvas, about the plain frame's
//     own time (1.7-2.0 ms aliased with marks), so no layer holds it; at
//     most 2 x BM_QPainterYardstick/0/1/0 (GDI) and /1/1/0 (GDI+);
//   - the catalog's look: within 2 x BM_QPainterYardstick/1/0/1 without
//     marks; with them at most 1.2 x BM_QPainterYardstick/1/1/1, which
//     BM_CatalogLookBesideYardstick draws in turn with the frame and
//     prints the ratio of their medians: 1.04 x (load 1 to 2 on 8 cores,
//     median of ten runs, 1.03 to 1.11; 1.28 x while thin lines were
//     drawn unclipped); and at most 1.2 x Qt Charts' frame of the same
//     histogram (BM_CatalogLookBesideQtCharts): 0.97 x in the same ten
//     runs, 0.93 to 1.03 (frame 2.1 to 3.9 ms, Qt Charts 2.0 to 4.0 ms);
//   - 10,000 bars: 30 ms, which the plain rectangles alone miss (48-60 ms);
//     at most 4 x BM_QPainterTenThousandRects;
//   - the engine's 100,000 bars: 30 ms, at most 1.4 x
//     BM_PlainBarLayoutYardstick;
//   - the legend of 100 values adds under 2 ms: BM_ValuesLegendFrame/1 at
//     most 1.4 x BM_ValuesLegendFrame/0.
#include "bench/support/guibench.h"
#include "bench/support/medians.h"
#include "bench/support/plaintextwidth.h"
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
#include "platform/ui/graphics/surface.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <ctime>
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

// The comparison frame's parts with a plain QPainter: 50 outlined bars, the
// wall's frame, the axis lines, 22 value lines with their ticks and labels,
// a grid line and a tick at each of the 50 upright years, and two titles;
// with Marks each bar's value in a rounded box with a blended shadow and an
// arrow; with Gradients the panel and the wall shaded.  Without texts
// (10,000 bars) only the bars, the frame, the axis and the value lines.
struct TYardstickParts {
  bool Texts = true;
  bool Marks = false;
  bool Gradients = false;
};

constexpr int PlotLeft = 60, PlotRight = 980, PlotTop = 20, PlotBottom = 530;

void paintBackground(QPainter& P, bool Gradients) {
  if (!Gradients) {
    P.fillRect(0, 0, Width, Height, Qt::white);
    return;
  }
  const QColor Light = gdi::ToQColor(LightGray);
  QLinearGradient Panel(0, 0, 0, Height);
  Panel.setColorAt(0, Light);
  Panel.setColorAt(0.5, Light);
  Panel.setColorAt(1, Qt::white);
  P.fillRect(0, 0, Width, Height, Panel);
  QLinearGradient Wall(0, PlotTop, 0, PlotBottom);
  Wall.setColorAt(0, Light);
  Wall.setColorAt(1, Qt::white);
  P.fillRect(PlotLeft, PlotTop, PlotRight - PlotLeft, PlotBottom - PlotTop, Wall);
}

// A value mark above the bar top (X, Top): arrow, shadow, box and text.
void paintMark(QPainter& P, int X, int Top, const QString& Text) {
  const QRect Box(X - 10, Top - 24, 20, 14);
  P.setPen(Qt::black);
  P.drawLine(X, Top, X, Top - 10);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0x80, 0x80, 0x80, 0x80));
  P.drawRoundedRect(Box.translated(3, 3), 2, 2);
  P.setPen(Qt::black);
  P.setBrush(QColor(0xFF, 0xFF, 0xE1));
  P.drawRoundedRect(Box, 2, 2);
  P.drawText(Box, Qt::AlignCenter, Text);
}

void paintYardstick(QPainter& P, Integer Bars, const TYardstickParts& Parts) {
  constexpr int ValueLines = 22;
  const double Step = double(PlotRight - PlotLeft) / Bars;
  const double LineStep = double(PlotBottom - PlotTop) / (ValueLines - 1);
  paintBackground(P, Parts.Gradients);
  P.setPen(QColor(0xC0, 0xC0, 0xC0));
  for (int V = 0; V < ValueLines; ++V) {
    const int Y = PlotBottom - int(V * LineStep);
    P.drawLine(PlotLeft, Y, PlotRight, Y);
  }
  if (Parts.Texts)
    for (Integer I = 0; I < Bars; ++I) {
      const int X = PlotLeft + int((I + 0.5) * Step);
      P.drawLine(X, PlotTop, X, PlotBottom);
    }
  P.setPen(Qt::black);
  P.setBrush(Qt::NoBrush);
  P.drawRect(PlotLeft, PlotTop, PlotRight - PlotLeft, PlotBottom - PlotTop);
  QFont MarksFont = P.font();
  MarksFont.setPixelSize(9);
  const QColor BarFill = gdi::ToQColor(BarColor);
  for (Integer I = 0; I < Bars; ++I) {
    const int X = PlotLeft + int(I * Step);
    const int H = count(I) * 12;
    const int W = std::max(1, int(Step * 0.7));
    if (Bars > 1000) {
      P.fillRect(X + 2, PlotBottom - H, W, H, BarFill);
      continue;
    }
    P.setBrush(BarFill);
    P.drawRect(X + 2, PlotBottom - H, W, H);
    if (!Parts.Texts) continue;
    P.drawLine(X + int(Step / 2), PlotBottom, X + int(Step / 2), PlotBottom + 4);
    P.save();
    P.translate(X + int(Step / 2) + 4, PlotBottom + 40);
    P.rotate(-90);
    P.drawText(0, 0, QString::number(1975 + I));
    P.restore();
    if (!Parts.Marks) continue;
    P.save();
    P.setFont(MarksFont);
    paintMark(P, X + int(Step / 2), PlotBottom - H, QString::number(count(I)));
    P.restore();
  }
  if (!Parts.Texts) return;
  for (int V = 0; V < ValueLines; ++V) {
    const int Y = PlotBottom - int(V * LineStep);
    P.drawLine(PlotLeft - 4, Y, PlotLeft, Y);
    P.drawText(PlotLeft - 24, Y + 4, QString::number(V * 2));
  }
  P.drawText(480, 590, QStringLiteral("Publishing year"));
  P.save();
  P.translate(15, 350);
  P.rotate(-90);
  P.drawText(0, 0, QStringLiteral("Number of documents"));
  P.restore();
}

// The yardstick's image and font; draw() paints one frame of Parts.
struct TYardstick {
  explicit TYardstick(bool Antialiased, const TYardstickParts& Parts)
      : Image(Width, Height, QImage::Format_RGB32), Font(QStringLiteral("Liberation Sans")),
        Antialiased(Antialiased), Parts(Parts) {
    Font.setPixelSize(11);
  }
  void draw() {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing, Antialiased);
    P.setRenderHint(QPainter::TextAntialiasing, Antialiased);
    P.setFont(Font);
    paintYardstick(P, 50, Parts);
  }

  QImage Image;
  QFont Font;
  bool Antialiased;
  TYardstickParts Parts;
};

// Arguments: antialiased, value marks, gradients (each 1 or 0).
void BM_QPainterYardstick(benchmark::State& State) {
  TYardstickParts Parts;
  Parts.Marks = State.range(1) != 0;
  Parts.Gradients = State.range(2) != 0;
  TYardstick Y(State.range(0) != 0, Parts);
  for (auto _ : State) Y.draw();
  State.SetLabel(std::string(Y.Antialiased ? "antialiased" : "aliased") + (Parts.Marks ? ", marks" : "") +
                 (Parts.Gradients ? ", gradients" : ""));
}
BENCHMARK(BM_QPainterYardstick)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMicrosecond);

using benchmeasure::median;

double threadCpuMicroseconds() { return 1e3 * benchmeasure::threadCpuMilliseconds(); }

// The catalog look's frame (BM_CatalogLookFrame/1) and Anchor's drawing in
// turn within each iteration, so that both meet the same load: their thread
// CPU times' medians (AnchorCounter names the anchor's) and the ratio of
// those.
template <typename TAnchor>
void frameBesideAnchor(benchmark::State& State, TAnchor& Anchor, const char* AnchorCounter) {
  TBenchChart B(50, /*GDIPlus=*/true);
  B.catalogLook();
  std::vector<double> Frames;
  std::vector<double> Anchors;
  for (auto _ : State) {
    const double Start = threadCpuMicroseconds();
    B.frame();
    const double Middle = threadCpuMicroseconds();
    Anchor.draw();
    Frames.push_back(Middle - Start);
    Anchors.push_back(threadCpuMicroseconds() - Middle);
  }
  State.counters["frame_us"] = median(Frames);
  State.counters[AnchorCounter] = median(Anchors);
  State.counters["ratio"] = median(Frames) / median(Anchors);
}

// The frame beside BM_QPainterYardstick/1/1/1.
void BM_CatalogLookBesideYardstick(benchmark::State& State) {
  TYardstick Y(/*Antialiased=*/true, {.Marks = true, .Gradients = true});
  frameBesideAnchor(State, Y, "yardstick_us");
}
BENCHMARK(BM_CatalogLookBesideYardstick)->Unit(benchmark::kMicrosecond);

// The catalog look's histogram drawn by Qt Charts: the same 50 values and
// colour, each value shown above its bar, the years upright on a category
// axis, the value axis from 0 to 42 with a grid line at every 2, both axis
// titles, the panel and the plot area shaded, antialiased, into an image of
// the frame's size.  The chart lays itself out once; each draw() paints
// every item of the scene again, as none caches its pixels.
struct TQtChartsHistogram {
  TQtChartsHistogram() : Image(Width, Height, QImage::Format_RGB32), Chart(new QChart()) {
    Chart->addSeries(newSeries());
    Chart->addAxis(newYearsAxis(), Qt::AlignBottom);
    Chart->addAxis(newValueAxis(), Qt::AlignLeft);
    for (QAbstractAxis* A : Chart->axes()) Chart->series().first()->attachAxis(A);
    Chart->legend()->hide();
    Chart->setBackgroundRoundness(0);
    Chart->layout()->setContentsMargins(0, 0, 0, 0);
    Chart->setBackgroundBrush(shade());
    Chart->setPlotAreaBackgroundBrush(shade());
    Chart->setPlotAreaBackgroundVisible(true);
    Chart->setGeometry(0, 0, Width, Height);
    Scene.addItem(Chart);  // the scene owns it
    QCoreApplication::processEvents();  // the chart's layout request
  }
  void draw() {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setRenderHint(QPainter::TextAntialiasing);
    Scene.render(&P, QRectF(0, 0, Width, Height), QRectF(0, 0, Width, Height));
  }

  // The catalog look's light grey down to white over the shaded area.
  static QBrush shade() {
    QLinearGradient G(0, 0, 0, 1);
    G.setCoordinateMode(QGradient::ObjectBoundingMode);
    G.setColorAt(0, gdi::ToQColor(LightGray));
    G.setColorAt(1, Qt::white);
    return G;
  }
  static QBarSeries* newSeries() {
    auto* Bars = new QBarSet(QString());
    for (Integer I = 0; I < 50; ++I) Bars->append(count(I));
    Bars->setColor(gdi::ToQColor(BarColor));
    Bars->setBorderColor(Qt::black);
    Bars->setLabelColor(Qt::black);
    Bars->setLabelFont(QFont(QStringLiteral("Verdana"), 7));
    auto* Series = new QBarSeries();
    Series->append(Bars);
    Series->setBarWidth(0.7);
    Series->setLabelsVisible(true);
    Series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    return Series;
  }
  static QBarCategoryAxis* newYearsAxis() {
    auto* Axis = new QBarCategoryAxis();
    for (Integer I = 0; I < 50; ++I) Axis->append(QString::number(1975 + I));
    Axis->setLabelsAngle(-90);
    Axis->setTruncateLabels(false);
    Axis->setLabelsFont(QFont(QStringLiteral("Verdana"), 8));
    Axis->setTitleText(QStringLiteral("Publishing year"));
    return Axis;
  }
  static QValueAxis* newValueAxis() {
    auto* Axis = new QValueAxis();
    Axis->setRange(0, 42);
    Axis->setTickCount(22);
    Axis->setLabelFormat(QStringLiteral("%d"));
    Axis->setLabelsFont(QFont(QStringLiteral("Verdana"), 8));
    Axis->setTitleText(QStringLiteral("Number of documents"));
    return Axis;
  }

  QImage Image;
  QGraphicsScene Scene;
  QChart* Chart;
};

// The frame beside Qt Charts' frame of the same histogram.
void BM_CatalogLookBesideQtCharts(benchmark::State& State) {
  TQtChartsHistogram Q;
  frameBesideAnchor(State, Q, "qtcharts_us");
}
BENCHMARK(BM_CatalogLookBesideQtCharts)->Unit(benchmark::kMicrosecond);

void BM_QPainterTenThousandRects(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  TYardstickParts Parts;
  Parts.Texts = false;
  for (auto _ : State) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    paintYardstick(P, 10000, Parts);
  }
}
BENCHMARK(BM_QPainterTenThousandRects)->Unit(benchmark::kMillisecond);

// The engine's part of 100,000 bars done plainly: the extremes of the
// points, every point label measured in the labels' font (the bottom axis
// is sized from the widest) unit by unit as the GDI-style canvas measures,
// and each bar mapped to its rectangle.
void BM_PlainBarLayoutYardstick(benchmark::State& State) {
  constexpr int Points = 100000;
  std::vector<double> X(Points), Y(Points);
  std::vector<QString> Labels;
  for (int I = 0; I < Points; ++I) {
    X[size_t(I)] = I;
    Y[size_t(I)] = count(I);
    Labels.push_back(QString::number(1975 + I));
  }
  QFont Font(QStringLiteral("Liberation Sans"));
  Font.setPointSize(8);
  const QFontMetrics Metrics(Font);
  for (auto _ : State) {
    const auto [MinX, MaxX] = std::minmax_element(X.begin(), X.end());
    const auto [MinY, MaxY] = std::minmax_element(Y.begin(), Y.end());
    int Widest = 0;
    for (const QString& L : Labels) Widest = std::max(Widest, PlainTextWidth(Metrics, L));
    const int Bottom = PlotBottom - Widest;
    const double ScaleX = (PlotRight - PlotLeft) / (*MaxX - *MinX + 1);
    const double ScaleY = (Bottom - PlotTop) / (*MaxY - std::min(0.0, *MinY));
    Int64 Sum = 0;
    for (size_t I = 0; I < X.size(); ++I) {
      const int Left = PlotLeft + int((X[I] - *MinX) * ScaleX);
      const int Top = Bottom - int(Y[I] * ScaleY);
      Sum += Left ^ Top;
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_PlainBarLayoutYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
