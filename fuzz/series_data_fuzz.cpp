// The "Data" property of a stored series: the bytes are read into a series
// as its points, then written back and read again, as a chart that is stored
// and loaded once more would.  The oracle: what was written reads back and
// writes the same bytes again.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/windowingunit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  static const bool Started = [] {
    InitializeUnits({WindowingUnit, ChartMessagesUnit, CanvasUnit, PanelUnit, EngineUnit});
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
  try {
    Copy.ReadDataStream(&Again);
  } catch (const Exception& E) {
    FuzzMismatch("the written data read back", QStringLiteral("the points"), QStringLiteral("raised: ") + E.Message);
  }
  TMemoryStream Rewritten;
  Copy.WriteDataStream(&Rewritten);
  const QByteArray Written(static_cast<const char*>(Again.Memory()), qsizetype(Again.Size()));
  const QByteArray Second(static_cast<const char*>(Rewritten.Memory()), qsizetype(Rewritten.Size()));
  if (Second != Written)
    FuzzMismatch("the written data read back", QString::fromLatin1(Written.toHex()), QString::fromLatin1(Second.toHex()));
  return 0;
}
