// The "Data" property of a stored series: the bytes are read into a series
// as its points, then written back and read again, as a chart that is stored
// and loaded once more would.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const bool Started = [] {
    InitializeUnits({ChartMessagesUnit, CanvasUnit, PanelUnit, EngineUnit});
    return true;
  }();
  (void)Started;
  TChartSeries Series;
  try {
    TMemoryStream Input;
    Input.WriteBuffer(Data, Int64(Size));
    Input.SetPosition(0);
    Series.ReadDataStream(&Input);
  } catch (const Exception&) {
    return 0;
  }
  TMemoryStream Again;
  Series.WriteDataStream(&Again);
  Again.SetPosition(0);
  TChartSeries Copy;
  Copy.ReadDataStream(&Again);
  return 0;
}
