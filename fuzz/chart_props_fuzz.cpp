// A chart with its series filled as a program fills a stored template, drawn
// once and written back.  A stored chart is input like any file, so any
// value of any published number of any of its parts (series, marks, legend,
// walls, titles, axes, shadows, gradients ...) must draw in bounded time and
// memory, without overflow, and write and read again.  The input is either
// such a chart as the chart writer stores it (binary, or text beginning with
// "object"), read through the component reader, or settings of a chart made
// here:
//
//   byte 0      switches, the bits of TSwitch
//   byte 1      the series' class: an index into the registered series
//               classes in name order (modulo their count), so an input
//               means the same chart in every process
//   then        11-byte records: a part (little-endian 16 bits) and one of
//               its published integer or float properties (8 bits), each
//               modulo their count, and the value, a little-endian double
//               (an integer property takes it saturated); a short tail
//               ignored
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/functions.h"
#include "chartlib/chart/testing/chartparts.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum TSwitch : uint8_t {
  View3D = 0x01,
  GdiPlusCanvas = 0x02,
  MarksShown = 0x04,
  CustomAxis = 0x08,
};

constexpr size_t HeaderSize = 2;
constexpr size_t RecordSize = 2 + 1 + sizeof(double);
constexpr int ChartWidth = 400, ChartHeight = 250;
// the points a program adds to each series of a stored template
constexpr double Points[] = {3, 7, 2, 9, 5};

struct TNumber {
  TObject* Part;
  const TPropInfo* Prop;
};

Int64 saturated(double V) {
  if (std::isnan(V)) return 0;
  return Int64(std::clamp(V, double(INT32_MIN), double(INT32_MAX)));
}

// Every published integer and float of every part, grouped by part.
std::vector<std::vector<TNumber>> numbersOf(TChart* Chart) {
  std::vector<std::vector<TNumber>> Parts;
  ForEachChartPart(Chart, [&](TObject* Part, const String&) {
    std::vector<TNumber> Own;
    for (const TPropInfo* P : GetPropList(Part))
      if ((P->Kind() == tkInteger || P->Kind() == tkFloat) && P->IsWritable()) Own.push_back({Part, P});
    if (!Own.empty()) Parts.push_back(std::move(Own));
  });
  return Parts;
}

void set(const TNumber& N, double Value) {
  if (N.Prop->Kind() == tkFloat)
    SetFloatProp(N.Part, N.Prop, Value);
  else
    SetOrdProp(N.Part, N.Prop, saturated(Value));
}

void craft(const uint8_t* Data, size_t Size, TChart* Chart) {
  if (Size < HeaderSize) return;
  const uint8_t Switches = Data[0];
  if (Switches & GdiPlusCanvas) Chart->SetInternalCanvas(new TGDIPlusCanvas);
  Chart->SetView3D(Switches & View3D);
  static const std::vector<TClass> Classes = RegisteredSeriesClasses();
  auto* Series = static_cast<TChartSeries*>(Classes[Data[1] % Classes.size()]->Create(Chart));
  Series->SetName(QStringLiteral("Series1"));
  Series->SetParentChart(Chart);
  Series->Marks()->SetVisible(Switches & MarksShown);
  if (Switches & CustomAxis) Series->SetCustomVertAxis(new TChartAxis(Chart));
  const std::vector<std::vector<TNumber>> Parts = numbersOf(Chart);
  for (size_t At = HeaderSize; At + RecordSize <= Size; At += RecordSize) {
    const auto& Part = Parts[qFromLittleEndian<uint16_t>(Data + At) % Parts.size()];
    const double Value = qFromLittleEndian<double>(Data + At + 3);
    // a refused value leaves the property as it was, as a loader does
    try {
      set(Part[Data[At + 2] % Part.size()], Value);
    } catch (const Exception&) {
    }
  }
}

// Settings may read as text to the format test; a stored text chart begins
// with its root's "object" line.
bool isStored(const uint8_t* Data, size_t Size, TStreamOriginalFormat Format) {
  if (Format == sofBinary) return true;
  if (Format == sofUnknown) return false;
  const QByteArray Head = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(std::min<size_t>(Size, 64)));
  return Head.trimmed().toLower().startsWith("object");
}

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

void fill(TChart* Chart) {
  for (Integer I = 0; I < Chart->SeriesCount(); ++I)
    for (const double Y : Points) Chart->Series(I)->Add(Y);
}

void draw(TChart* Chart) {
  // the stored size is input too: the picture keeps its own
  Chart->SetBounds(0, 0, ChartWidth, ChartHeight);
  TBitmap Window;
  Window.SetSize(ChartWidth, ChartHeight);
  Chart->Draw(Window.Canvas(), TRect(0, 0, ChartWidth, ChartHeight));
}

// What the writer stores reads again.
void writeBack(TChart* Chart) {
  TMemoryStream Stream;
  Stream.WriteComponent(Chart);
  Stream.SetPosition(0);
  auto* Read = new TChart(nullptr);
  const TScopeExit FreeRead([Read] { Read->Free(); });
  Stream.ReadComponent(Read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const bool Started = [] {
    InitializeUnits({WindowingUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit, PanelUnit, EngineUnit,
                     ChartUnit, FunctionsUnit});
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
    if (isStored(Data, Size, Format))
      readStored(&Input, Format, Chart);
    else
      craft(Data, Size, Chart);
    fill(Chart);
    draw(Chart);
    writeBack(Chart);
  } catch (const Exception&) {
  }
  return 0;
}
