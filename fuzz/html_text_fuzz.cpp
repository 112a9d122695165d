// Chart text with HTML tags, measured and drawn on a chart's canvas.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teehtml.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"

// Measures the fuzzed text, then draws it at (4, 4) on one canvas over a 200 by 100 bitmap. An
// Exception from measuring skips the drawing and still counts as a normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  InitializeUnits({ChartMessagesUnit, CanvasUnit});
  TBitmap Window;
  Window.SetSize(200, 100);
  // Declared after Window, so it is destroyed before the bitmap it draws on.
  TTeeCanvas3D Canvas;
  Canvas.InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(0, 0, 200, 100));
  const String Text = FuzzText(Data, Size);
  try {
    TeeHtmlTextExtent(&Canvas, Text);
    TeeDrawHtml(&Canvas, 4, 4, Text);
  } catch (const Exception&) {
  }
  return 0;
}
