// A chart with a custom vertical axis and a line series on it, painted once.
// A stored chart is input like any file, so any value of an axis property
// must paint in bounded time and memory, without overflow.  The input is
// either such a chart as the chart writer stores it (text or binary form),
// read through the component reader, or settings of the axis:
//
//   byte 0      switches, the bits of TSwitch
//   then        9-byte records: a property, an index into Settings (modulo
//               its size), and its value, a little-endian double (an
//               Integer property takes it saturated); a short tail ignored
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

enum TSwitch : uint8_t {
  View3D = 0x01,
  GdiPlusCanvas = 0x02,
  Logarithmic = 0x04,
  Inverted = 0x08,
  OtherSide = 0x10,
  MinorGrid = 0x20,
  GridShown = 0x40,
  AxisBehind = 0x80,
};

Integer saturated(double V) {
  if (std::isnan(V)) return 0;
  return Integer(std::clamp(V, double(INT32_MIN), double(INT32_MAX)));
}

using TSetting = void (*)(TChart* Chart, TChartAxis* Axis, double Value);

const std::array<TSetting, 20> Settings{
    [](TChart*, TChartAxis* A, double V) { A->SetStartPosition(V); },                // 0
    [](TChart*, TChartAxis* A, double V) { A->SetEndPosition(V); },                  // 1
    [](TChart*, TChartAxis* A, double V) { A->SetPositionPercent(V); },              // 2
    [](TChart*, TChartAxis* A, double V) { A->SetZPosition(V); },                    // 3
    [](TChart*, TChartAxis* A, double V) { A->SetLogarithmicBase(V); },              // 4
    [](TChart*, TChartAxis* A, double V) { A->SetMinimum(V); },                      // 5
    [](TChart*, TChartAxis* A, double V) { A->SetMaximum(V); },                      // 6
    [](TChart*, TChartAxis* A, double V) { A->SetIncrement(V); },                    // 7
    [](TChart*, TChartAxis* A, double V) { A->SetMaximumOffset(saturated(V)); },     // 8
    [](TChart*, TChartAxis* A, double V) { A->SetMinimumOffset(saturated(V)); },     // 9
    [](TChart*, TChartAxis* A, double V) { A->SetTickLength(saturated(V)); },        // 10
    [](TChart*, TChartAxis* A, double V) { A->SetMinorTickLength(saturated(V)); },   // 11
    [](TChart*, TChartAxis* A, double V) { A->SetTickInnerLength(saturated(V)); },   // 12
    [](TChart*, TChartAxis* A, double V) { A->SetMinorTickCount(saturated(V)); },    // 13
    [](TChart*, TChartAxis* A, double V) { A->SetLabelsSeparation(saturated(V)); },  // 14
    [](TChart*, TChartAxis* A, double V) { A->SetLabelsAngle(saturated(V)); },       // 15
    [](TChart*, TChartAxis* A, double V) { A->Grid()->SetZPosition(V); },            // 16
    [](TChart* C, TChartAxis*, double V) { C->Walls()->Back()->SetSize(saturated(V)); },  // 17
    [](TChart*, TChartAxis* A, double V) { A->SetTitleSize(saturated(V)); },         // 18
    [](TChart* C, TChartAxis*, double V) { C->SetChart3DPercent(saturated(V)); },    // 19
};

constexpr size_t RecordSize = 1 + sizeof(double);
constexpr int ChartWidth = 400, ChartHeight = 250;

// A chart as the chart writer stores it, in either form.
void readStored(TStream* Input, TStreamOriginalFormat Format, TChart* Chart) {
  TMemoryStream Binary;
  TStream* Source = Input;
  if (Format == sofText || Format == sofUTF8Text) {
    ObjectTextToBinary(Input, &Binary);
    Binary.SetPosition(0);
    Source = &Binary;
  }
  Source->ReadComponent(Chart);
}

void craft(const uint8_t* Data, size_t Size, TChart* Chart) {
  const uint8_t Switches = Data[0];
  if (Switches & GdiPlusCanvas) Chart->SetInternalCanvas(new TGDIPlusCanvas);
  Chart->SetView3D(Switches & View3D);
  Chart->SetAxisBehind(Switches & AxisBehind);
  auto* Axis = new TChartAxis(Chart);
  Axis->SetMinMax(1, 1e6);
  Axis->SetLogarithmic(Switches & Logarithmic);
  Axis->SetInverted(Switches & Inverted);
  Axis->SetOtherSide(Switches & OtherSide);
  Axis->MinorGrid()->SetVisible(Switches & MinorGrid);
  Axis->Grid()->SetVisible(Switches & GridShown);
  auto* Series = new TLineSeries(Chart);
  Series->SetCustomVertAxis(Axis);
  for (const double Y : {1.0, 1000.0, 1e6}) Series->Add(Y);
  Chart->AddSeries(Series);
  for (size_t At = 1; At + RecordSize <= Size; At += RecordSize) {
    const double Value = qFromLittleEndian<double>(Data + At + 1);
    // a refused value leaves the property as it was, as a loader does
    try {
      Settings[Data[At] % Settings.size()](Chart, Axis, Value);
    } catch (const Exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const bool Started = [] {
    InitializeUnits(
        {WindowingUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
    return true;
  }();
  (void)Started;
  if (Size == 0) return 0;
  auto* Chart = new TChart(nullptr);
  const TScopeExit FreeChart([Chart] { Chart->Free(); });
  try {
    TMemoryStream Input;
    Input.WriteBuffer(Data, Int64(Size));
    Input.SetPosition(0);
    const TStreamOriginalFormat Format = TestStreamFormat(&Input);
    if (Format == sofUnknown)
      craft(Data, Size, Chart);
    else
      readStored(&Input, Format, Chart);
    // the stored size is input too: the picture keeps its own
    Chart->SetBounds(0, 0, ChartWidth, ChartHeight);
    TBitmap Window;
    Window.SetSize(ChartWidth, ChartHeight);
    Chart->Draw(Window.Canvas(), TRect(0, 0, ChartWidth, ChartHeight));
  } catch (const Exception&) {
  }
  return 0;
}
