// The image filters a stored chart picture carries, read from its stream
// and applied to a small bitmap.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefilters.h"
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

// Reads the input as a list of filters, then applies that list to a 16 by 12 bitmap. A read that
// raises an Exception skips the bitmap part, and the run still returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  InitializeUnits({ChartMessagesUnit, CanvasUnit, FiltersUnit});
  TFilterItems Filters(nullptr);
  try {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Int64(Size));
    // Writing left the position at the end; without this the reader would find no bytes.
    Stream.SetPosition(0);
    {
      TReader Reader(&Stream);
      Filters.ReadData(&Reader);
    }
    TBitmap Picture;
    Picture.SetSize(16, 12);
    Picture.Canvas()->Brush()->SetColor(clTeal);
    // Fills columns 0 to 7 of 16, leaving a vertical edge inside the picture.
    Picture.Canvas()->FillRect(Rect(0, 0, 8, 12));
    Filters.ApplyTo(&Picture);
  } catch (const Exception&) {
  }
  return 0;
}
