// A picture file whose class its first bytes decide, drawn as a cell image.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Int64(Size));
    Stream.SetPosition(0);
    TPicture Picture;
    Picture.LoadFromStream(&Stream);
    TBitmap Cell;
    Cell.SetSize(24, 24);
    Cell.Canvas()->StretchDraw(Rect(0, 0, 24, 24), Picture.Graphic());
  } catch (const Exception&) {
  }
  return 0;
}
