// A memory table's expression: the first byte picks a filter or an
// aggregate over the records view.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "gridlib/memtable/mtaggregates.h"
#include "gridlib/memtable/recordsview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size == 0) return 0;
  const String Expression = FuzzText(Data + 1, Size - 1);
  const TCatalogTable Table = NewTable();
  try {
    OpenCatalogTable(*Table);
    if (Data[0] & 1) {
      TMTAggregatesEh* Aggregates = Table->RecordsView()->Aggregates();
      Aggregates->SetActive(true);
      Aggregates->Add()->SetExpression(Expression);
    } else {
      Table->SetFilter(Expression);
      Table->SetFiltered(true);
      ShowEveryRow(*Table);
    }
  } catch (const Exception&) {
  }
  return 0;
}
