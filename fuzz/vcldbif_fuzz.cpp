// A VCLDBIF block, as another program may leave it on the clipboard under
// the name, read into the paste's table; and any text split as a pasted one.
#include "fuzz/fuzzsupport.h"
#include "gridlib/services/gridclipboard.h"
#include "gridlib/services/vcldbif.h"
#include "platform/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Int64(Size));
    Stream.SetPosition(0);
    ReadVCLDBIFTable(&Stream);
  } catch (const Exception&) {
  }
  SplitClipboardTextEh(FuzzText(Data, Size));
  return 0;
}
