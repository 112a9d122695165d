// A PubMed file in the MEDLINE tagged format chosen for "Import reference".
#include "app/refimport.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  try {
    ReadReferenceFile(FuzzFile(Data, Size, "reference.nbib"), QStringLiteral("https://doi.org/"));
  } catch (const Exception&) {
  }
  return 0;
}
