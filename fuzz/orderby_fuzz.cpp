// A sort order typed for a memory table ("Year DESC, Title").
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const TCatalogTable Table = NewTable();
  try {
    OpenCatalogTable(*Table);
    Table->SetSortOrder(FuzzText(Data, Size));
    ShowEveryRow(*Table);
  } catch (const Exception&) {
  }
  return 0;
}
