// An EMF or WMF picture as a file or a blob gives it: read, played onto a
// bitmap, written by both writers and each written form read and played
// again.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/metafile.h"

namespace {

void play(TMetafile& Metafile) {
  TBitmap Target;
  Target.SetSize(32, 32);
  Target.Canvas()->StretchDraw(Rect(0, 0, 32, 32), &Metafile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    TBytesStream Stream(TBytes(Data, Data + Size));
    TMetafile Metafile;
    Metafile.LoadFromStream(&Stream);
    play(Metafile);
    for (bool Enhanced : {true, false}) {
      Metafile.SetEnhanced(Enhanced);
      TMemoryStream Written;
      Metafile.SaveToStream(&Written);
      Written.SetPosition(0);
      TMetafile Reloaded;
      Reloaded.LoadFromStream(&Written);
      play(Reloaded);
    }
  } catch (const Exception&) {
  }
  return 0;
}
