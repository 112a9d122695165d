// A chart of one series of the line family painted once: the points come
// from outside (a stored chart, a data source), so any double, infinities
// and NaN included, must paint in bounded time and memory.
//
//   byte 0      the series kind, an index into Kinds (modulo its size)
//   byte 1      drawing options, the bits of TOption
//   then        X, Y pairs of little-endian doubles (a short tail ignored)
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/areaseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriespointer.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QtEndian>

#include <array>

namespace {

enum TOption : uint8_t {
  View3D = 0x01,
  GdiPlusCanvas = 0x02,
  MarksShown = 0x04,
  LogarithmicLeft = 0x08,
  LogarithmicBottom = 0x10,
  InvertedLeft = 0x20,
  InvertedBottom = 0x40,
};

using TMakeSeries = TChartSeries* (*)(TComponent* Owner);

template <class TSeries>
TChartSeries* plain(TComponent* Owner) {
  return new TSeries(Owner);
}

template <class TSeries>
TChartSeries* withPointer(TComponent* Owner) {
  auto* S = new TSeries(Owner);
  S->Pointer()->SetVisible(true);
  return S;
}

template <class TSeries, bool Inverted>
TChartSeries* stairs(TComponent* Owner) {
  auto* S = new TSeries(Owner);
  S->SetStairs(true);
  S->SetInvertedStairs(Inverted);
  return S;
}

// one stroke a pixel column from the lowest to the highest point in it
TChartSeries* fastLineByColumns(TComponent* Owner) {
  auto* S = new TFastLineSeries(Owner);
  S->SetDrawAllPoints(false);
  S->SetDrawAllPointsStyle(daMinMax);
  return S;
}

const std::array<TMakeSeries, 14> Kinds{
    plain<TFastLineSeries>,                // 0
    stairs<TFastLineSeries, false>,        // 1
    stairs<TFastLineSeries, true>,         // 2
    fastLineByColumns,                     // 3
    plain<TLineSeries>,                    // 4
    stairs<TLineSeries, false>,            // 5
    stairs<TLineSeries, true>,             // 6
    withPointer<TLineSeries>,              // 7
    plain<THorizLineSeries>,               // 8
    withPointer<THorizLineSeries>,         // 9
    plain<TPointSeries>,                   // 10
    plain<TAreaSeries>,                    // 11
    stairs<TAreaSeries, false>,            // 12
    plain<THorizAreaSeries>,               // 13
};

constexpr size_t HeaderSize = 2;
constexpr size_t PairSize = 2 * sizeof(double);
constexpr int ChartWidth = 240, ChartHeight = 160;

double doubleAt(const uint8_t* At) { return qFromLittleEndian<double>(At); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const bool Started = [] {
    InitializeUnits({WindowingUnit, ChartMessagesUnit, CanvasUnit, PanelUnit, EngineUnit, ChartUnit});
    return true;
  }();
  (void)Started;
  if (Size < HeaderSize) return 0;
  const uint8_t Options = Data[1];
  auto* Chart = new TChart(nullptr);
  const TScopeExit FreeChart([Chart] { Chart->Free(); });
  try {
    Chart->SetBounds(0, 0, ChartWidth, ChartHeight);
    if (Options & GdiPlusCanvas) Chart->SetInternalCanvas(new TGDIPlusCanvas);
    Chart->SetView3D(Options & View3D);
    Chart->LeftAxis()->SetLogarithmic(Options & LogarithmicLeft);
    Chart->BottomAxis()->SetLogarithmic(Options & LogarithmicBottom);
    Chart->LeftAxis()->SetInverted(Options & InvertedLeft);
    Chart->BottomAxis()->SetInverted(Options & InvertedBottom);
    TChartSeries* Series = Kinds[Data[0] % Kinds.size()](Chart);
    Series->Marks()->SetVisible(Options & MarksShown);
    for (size_t At = HeaderSize; At + PairSize <= Size; At += PairSize)
      Series->AddXY(doubleAt(Data + At), doubleAt(Data + At + sizeof(double)));
    Chart->AddSeries(Series);
    TBitmap Window;
    Window.SetSize(ChartWidth, ChartHeight);
    Chart->Draw(Window.Canvas(), TRect(0, 0, ChartWidth, ChartHeight));
  } catch (const Exception&) {
  }
  return 0;
}
