// A translation file of the grid library's texts, read over its built-in
// texts in either stored form.
#include "fuzz/fuzzsupport.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/langresources.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  InitializeUnits({GridLibBaseUnitEh});
  TGridLibLanguageConsts Texts(nullptr);
  try {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Int64(Size));
    Stream.SetPosition(0);
    GetLanguageResourceManagerEh()->ReadComponentFromStream(&Texts, &Stream);
  } catch (const Exception&) {
  }
  return 0;
}
