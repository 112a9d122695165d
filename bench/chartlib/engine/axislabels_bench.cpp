// The labels of an axis and a whole drawing of the histogram's axes:
//   - labels for 10,000 random ranges on a 600-pixel vertical axis (range,
//     increment, labels) with fixed and with Qt text metrics, beside a plain
//     loop that formats the same number of values and measures them with
//     QFontMetrics; and 1,000 date-time ranges beside the same loop over
//     QDateTime texts;
//   - the labels of 100,000 points on a 1000-pixel bottom axis, beside a
//     plain loop that takes every point text at the axis' thinning step,
//     measures it and keeps it unless it overlaps the last one kept;
//   - a 1000 x 600 panel with the histogram's axes, titles, dashed grids and
//     minor ticks drawn through the GDI and GDI+ canvases, beside QPainter
//     drawing the same lines and texts, aliased and antialiased.
// Goals, each with its time and the ratio it stands for at the yardstick's
// CPU time when the ratios were fixed (load 15): value labels 15 us a range
// with fixed metrics and 40 us with Qt's, at most 0.6 x and 1.5 x
// BM_ValueLabelsYardstick; date-time labels 60 us a range, at most 5 x
// BM_DateTimeLabelsYardstick;
// the panel 1.2 ms (GDI) and 1.5 ms (GDI+), within 2 x
// BM_PanelDrawYardstick/0 and /1.  The GDI+ value labels and the point
// labels have no goal of their own.
#include "bench/support/guibench.h"
#include "bench/support/plaintextwidth.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/os/osunit.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The bottom and left axes drawn on white in the chart's order.
class TBenchPanel : public TCustomAxisPanel {
  RTL_CLASS(TBenchPanel, TCustomAxisPanel)
public:
  explicit TBenchPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner) {
    TopAxis()->SetVisible(false);
    RightAxis()->SetVisible(false);
  }
  Integer CalcWallSize(TChartAxis*) override { return 0; }
  // Any colour will do for the series here.
  bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
  void InternalDraw(const TRect& Rect) override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(Rect);
    ChartRect = TRect(Rect.Left + 10, Rect.Top + 10, Rect.Right - 20, Rect.Bottom - 10);
    ReCalcWidthHeight();
    TRect R = ChartRect;
    for (TChartAxis* A : {BottomAxis(), LeftAxis()}) {
      A->AdjustMaxMin();
      A->InternalCalcPositions();
      A->CalcRect(R, true);
    }
    ChartRect = R;
    ReCalcWidthHeight();
    for (TChartAxis* A : {BottomAxis(), LeftAxis()}) A->InternalCalcPositions();
    for (TChartAxis* A : {BottomAxis(), LeftAxis()}) A->Draw(true);
  }
};

std::vector<std::pair<double, double>> ranges(int Count, double Scale) {
  std::mt19937 Random(5);
  std::uniform_real_distribution<double> Start(-1e4, 1e4), Width(1e-3, 1e5);
  std::vector<std::pair<double, double>> Result;
  for (int I = 0; I < Count; ++I) {
    const double S = Start(Random) * Scale, W = Width(Random) * Scale;
    Result.push_back({S, S + W});
  }
  return Result;
}

struct TEngineScope {
  explicit TEngineScope(TTextEngine Engine) { SetTextEngine(Engine); }
  ~TEngineScope() { SetTextEngine(TTextEngine::Qt); }
};

// The panel's canvas: GDI measures through the platform's text engine, so
// only there do fixed metrics apply; GDI+ measures with Qt's metrics always.
void setCanvas(TBenchPanel& Panel, bool GDIPlus) {
  if (GDIPlus)
    Panel.SetInternalCanvas(new TGDIPlusCanvas());
  else
    Panel.SetInternalCanvas(new TTeeCanvas3D());
}

void BM_ValueLabels(benchmark::State& State) {
  const bool DateTime = State.range(1) != 0;
  const bool GDIPlus = State.range(2) != 0;
  const TEngineScope Engine(State.range(0) ? TTextEngine::FixedMetrics : TTextEngine::Qt);
  TBenchPanel Panel(nullptr);
  setCanvas(Panel, GDIPlus);
  TBitmap Bitmap;
  Bitmap.SetSize(800, 600);
  Panel.Canvas()->SetReferenceCanvas(Bitmap.Canvas());
  Panel.ChartRect = TRect(0, 0, 800, 600);
  TChartAxis* A = Panel.LeftAxis();
  A->SetLabelStyle(talValue);
  A->IAxisDateTime = DateTime;
  const auto Ranges = ranges(DateTime ? 1000 : 10000, DateTime ? 1e-3 : 1);
  for (auto _ : State)
    for (const auto& [Lo, Hi] : Ranges) {
      A->SetMinMax(DateTime ? 45000 + Lo : Lo, DateTime ? 45000 + Hi : Hi);
      A->AdjustMaxMin();
      A->InternalCalcPositions();
      A->IAxisDateTime = DateTime;
      A->CalcLabels();
    }
  State.SetItemsProcessed(State.iterations() * Integer(Ranges.size()));
  State.SetLabel(std::string(GDIPlus ? "GDI+, Qt metrics" : State.range(0) ? "GDI, fixed metrics" : "GDI, Qt metrics") +
                 (DateTime ? ", date-time" : ""));
}
BENCHMARK(BM_ValueLabels)
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same number of values per range formatted and
// measured, without choosing them.
void BM_ValueLabelsYardstick(benchmark::State& State) {
  const QFontMetrics Metrics(QFont(QStringLiteral("Arial"), 8));
  const auto Ranges = ranges(10000, 1);
  for (auto _ : State)
    for (const auto& [Lo, Hi] : Ranges) {
      Integer Widest = 0;
      for (int I = 0; I < 12; ++I)
        Widest = std::max(Widest, Integer(Metrics.horizontalAdvance(
                                      FormatFloat(QStringLiteral("#,##0.###"), Lo + (Hi - Lo) * I / 11))));
      benchmark::DoNotOptimize(Widest);
    }
  State.SetItemsProcessed(State.iterations() * Integer(Ranges.size()));
}
BENCHMARK(BM_ValueLabelsYardstick)->Unit(benchmark::kMillisecond);

// The date-time ranges' yardstick: 12 instants of each range as QDateTime
// texts in a format that suits its width, measured unit by unit as the GDI
// canvas measures.
void BM_DateTimeLabelsYardstick(benchmark::State& State) {
  const QFontMetrics Metrics(QFont(QStringLiteral("Arial"), 8));
  const QDateTime Epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  constexpr double MSecsPerDay = 86400000;
  const auto Ranges = ranges(1000, 1e-3);
  for (auto _ : State)
    for (const auto& [Lo, Hi] : Ranges) {
      const double Days = Hi - Lo;
      const QString Format = Days < 1.0 / 1440 ? QStringLiteral("hh:mm:ss")
                             : Days < 1       ? QStringLiteral("hh:mm")
                                              : QStringLiteral("dd.MM.yyyy");
      Integer Widest = 0;
      for (int I = 0; I < 12; ++I) {
        const double Day = 45000 + Lo + Days * I / 11;
        const QString Text = Epoch.addMSecs(qint64(Day * MSecsPerDay)).toString(Format);
        Widest = std::max(Widest, Integer(PlainTextWidth(Metrics, Text)));
      }
      benchmark::DoNotOptimize(Widest);
    }
  State.SetItemsProcessed(State.iterations() * Integer(Ranges.size()));
}
BENCHMARK(BM_DateTimeLabelsYardstick)->Unit(benchmark::kMillisecond);

void BM_PointLabels(benchmark::State& State) {
  TBenchPanel Panel(nullptr);
  TBitmap Bitmap;
  Bitmap.SetSize(1000, 600);
  Panel.Canvas()->SetReferenceCanvas(Bitmap.Canvas());
  Panel.ChartRect = TRect(0, 0, 1000, 600);
  Panel.ReCalcWidthHeight();
  auto* S = new TChartSeries(&Panel);
  S->BeginUpdate();
  for (int I = 0; I < 100000; ++I) S->AddXY(I, 1.0, IntToStr(I));
  S->EndUpdate();
  S->SetParentChart(&Panel);
  TChartAxis* B = Panel.BottomAxis();
  B->AdjustMaxMin();
  B->InternalCalcPositions();
  for (auto _ : State) {
    B->CalcLabels();
    benchmark::DoNotOptimize(B->Items()->Count());
  }
}
BENCHMARK(BM_PointLabels)->Unit(benchmark::kMillisecond);

// The point labels' yardstick: the same 100,000 texts at the same thinning
// step (twice the points over the pixels), each placed on the 1000 pixels,
// measured and kept as a label when it clears the last one kept by the
// axis' separation of 10 %.
void BM_PointLabelsYardstick(benchmark::State& State) {
  constexpr int Points = 100000, Pixels = 1000, Separation = 10;
  std::vector<QString> Texts;
  for (int I = 0; I < Points; ++I) Texts.push_back(QString::number(I));
  const QFontMetrics Metrics(QFont(QStringLiteral("Arial"), 8));
  const int Step = int(std::nearbyint(2.0 * Points / Pixels));
  const double Scale = double(Pixels) / (Points - 1);
  std::vector<std::pair<int, QString>> Labels;
  for (auto _ : State) {
    Labels.clear();
    int PrevPos = 0, PrevHalf = 0;
    for (int I = 0; I < Points; I += Step) {
      const int Pos = int(std::nearbyint(I * Scale));
      const int Width = PlainTextWidth(Metrics, Texts[size_t(I)]);
      const int Half = (Width + Width * 2 * Separation / 100) / 2;
      if (!Labels.empty() && std::abs(Pos - PrevPos) < PrevHalf + Half) continue;
      Labels.emplace_back(Pos, Texts[size_t(I)]);
      PrevPos = Pos;
      PrevHalf = Half;
    }
    benchmark::DoNotOptimize(Labels.data());
  }
}
BENCHMARK(BM_PointLabelsYardstick)->Unit(benchmark::kMillisecond);

// The histogram's axes on a 1000 x 600 panel.
void histogram(TBenchPanel& P) {
  auto* S = new TChartSeries(&P);
  for (Integer I = 0; I < 50; ++I) S->AddXY(I, (I * 37) % 900 + 50, IntToStr(1975 + I));
  S->SetParentChart(&P);
  for (TChartAxis* A : {P.BottomAxis(), P.LeftAxis()}) {
    A->Grid()->SetStyle(psDash);
    A->Grid()->SetWidth(0);
    A->Grid()->SetColor(TColor(4210752));
    A->Axis()->SetWidth(0);
    A->LabelsFont()->SetSize(8);
  }
  P.LeftAxis()->SetAutomaticMinimum(false);
  P.LeftAxis()->SetMinimum(0);
  P.LeftAxis()->Title()->SetCaption("Number of documents");
  P.BottomAxis()->SetLabelsAngle(90);
  P.BottomAxis()->SetMinorTickCount(1);
  P.BottomAxis()->Title()->SetCaption("Publishing year");
}

void BM_PanelDraw(benchmark::State& State) {
  TBenchPanel Panel(nullptr);
  TBitmap Bitmap;
  Bitmap.SetSize(1000, 600);
  setCanvas(Panel, State.range(0) != 0);
  Panel.Canvas()->SetReferenceCanvas(Bitmap.Canvas());
  Panel.SetView3D(false);
  Panel.SetAutoRepaint(false);
  histogram(Panel);
  for (auto _ : State) Panel.InternalDraw(TRect(0, 0, 1000, 600));
  State.SetLabel(State.range(0) ? "GDI+" : "GDI");
}
BENCHMARK(BM_PanelDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The physical limit: QPainter drawing the same lines and texts.
void BM_PanelDrawYardstick(benchmark::State& State) {
  QImage Image(1000, 600, QImage::Format_RGB32);
  const QFont Font(QStringLiteral("Arial"), 8);
  QStringList Years, Values;
  for (int I = 0; I < 50; ++I) Years << QString::number(1975 + I);
  for (int I = 0; I <= 10; ++I) Values << QString::number(I * 100);
  for (auto _ : State) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing, State.range(0) != 0);
    P.fillRect(Image.rect(), Qt::white);
    P.setFont(Font);
    P.setPen(QPen(QColor(0x40, 0x40, 0x40), 0, Qt::DashLine));
    for (int I = 0; I <= 10; ++I) P.drawLine(60, 40 + I * 48, 980, 40 + I * 48);
    for (int I = 0; I < 50; ++I) P.drawLine(60 + I * 18, 40, 60 + I * 18, 520);
    P.setPen(Qt::black);
    P.drawLine(60, 40, 60, 520);
    P.drawLine(60, 520, 980, 520);
    for (int I = 0; I < 100; ++I) P.drawLine(60 + I * 9, 520, 60 + I * 9, 524);
    for (int I = 0; I <= 10; ++I) P.drawText(20, 520 - I * 48, Values[I]);
    for (int I = 0; I < 50; ++I) {
      P.save();
      P.translate(60 + I * 18, 560);
      P.rotate(-90);
      P.drawText(0, 0, Years[I]);
      P.restore();
    }
    P.drawText(500, 590, QStringLiteral("Publishing year"));
    P.save();
    P.translate(12, 300);
    P.rotate(-90);
    P.drawText(0, 0, QStringLiteral("Number of documents"));
    P.restore();
  }
  State.SetLabel(State.range(0) ? "antialiased" : "aliased");
}
BENCHMARK(BM_PanelDrawYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
