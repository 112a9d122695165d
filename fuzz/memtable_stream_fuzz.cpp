// A memory table's saved data in either form, loaded over a table that
// holds rows, then shown.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "platform/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  const TCatalogTable Table = NewTable();
  try {
    OpenCatalogTable(*Table);
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, Int64(Size));
    Stream.SetPosition(0);
    Table->LoadFromStream(&Stream);
    ShowEveryRow(*Table);
  } catch (const Exception&) {
  }
  return 0;
}
