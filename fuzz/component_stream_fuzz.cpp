// A stored component in either form: the text form is converted first, as
// every loader does; the binary form is shown as text and read into a new
// component of the class it names.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/component.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    TMemoryStream Input, Binary, Text;
    Input.WriteBuffer(Data, Int64(Size));
    Input.SetPosition(0);
    TStream* Source = &Input;
    const TStreamOriginalFormat Format = TestStreamFormat(&Input);
    if (Format == sofText || Format == sofUTF8Text) {
      ObjectTextToBinary(&Input, &Binary);
      Binary.SetPosition(0);
      Source = &Binary;
    }
    const Int64 Start = Source->Position();
    ObjectBinaryToText(Source, &Text);
    Source->SetPosition(Start);
    if (TComponent* Read = Source->ReadComponent(nullptr)) Read->Free();
  } catch (const Exception&) {
  }
  return 0;
}
