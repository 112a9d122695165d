// A filter text on a dataset of the generic engine; the first byte picks
// the filter options.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "platform/db/testing/rowlistdataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size == 0) return 0;
  TRowListDataSet Table(nullptr);
  AddCatalogFields(Table);
  for (const auto& Row : CatalogRows) Table.AppendRow(TRowListDataSet::TRow(Row));
  Table.SetLogging(false);
  try {
    Table.Open();
    TFilterOptions Options;
    if (Data[0] & 1) Options.Include(foCaseInsensitive);
    if (Data[0] & 2) Options.Include(foNoPartialCompare);
    Table.SetFilterOptions(Options);
    Table.SetFilter(FuzzText(Data + 1, Size - 1));
    Table.SetFiltered(true);
    ShowEveryRow(Table);
  } catch (const Exception&) {
  }
  return 0;
}
