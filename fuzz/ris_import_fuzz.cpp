// A RIS file chosen for "Import reference".
#include "app/refimport.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    ReadReferenceFile(FuzzFile(Data, Size, "reference.ris"), QStringLiteral("https://doi.org/"));
  } catch (const Exception&) {
  }
  return 0;
}
