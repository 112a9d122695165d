// A lookup column over a memory table of 100,000 rows, its display text read
// for every view row as the painter reads it (inside the table's instant
// read): the first pass, which looks each key up and fills the column's
// cache, and the cached second pass; beside the yardstick in the same run:
// the key field's own display text read the same way.  Goal for the cached
// pass: at most 1.25 x BM_KeyFieldDisplayText (was: 0.3 us a row, 30 ms a
// pass).
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/windowing/forms.h"

namespace {

constexpr int Rows = 100000;
constexpr int Names = 1000;

// A shown grid over a memory table of Rows keys (1 .. Names, repeating)
// with one column looking the key up in a list of Names names.
struct TLookupSetup {
  TForm Form{nullptr};
  TMemTableEh* Table;
  TDBGridEh* Grid;
  TColumnEh* Column;

  TLookupSetup() {
    auto* List = new TRowListDataSet(&Form);
    List->FieldDefs()->Add("K", ftInteger);
    List->FieldDefs()->Add("Name", ftString, 40);
    for (int I = 1; I <= Names; ++I) List->AppendRow({I, String("Journal of medicine %1").arg(I)});
    List->Open();
    Table = new TMemTableEh(&Form);
    Table->FieldDefs()->Add("K", ftInteger);
    Table->CreateDataSet();
    TField* Key = Table->FieldByName("K");
    for (int I = 0; I < Rows; ++I) {
      Table->Append();
      Key->SetAsInteger(I % Names + 1);
      Table->Post();
    }
    Table->First();
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Table);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, 400, 300);
    Column = Grid->Columns()->Add();
    Column->SetFieldName("K");
    TDBLookupDataEh* Lookup = Column->LookupParams();
    Lookup->SetLookupDataSet(List);
    Lookup->SetKeyFieldNames("K");
    Lookup->SetLookupKeyFieldNames("K");
    Lookup->SetLookupDisplayFieldName("Name");
    Grid->SetDataSource(Source);
    Form.Show();
    Lookup->UpdateLookupState();
    Lookup->RefreshLookupListCache();
  }
  // Every view row's text as Read answers it, inside the instant read.
  template <class F>
  Integer readAll(F Read) {
    Integer Length = 0;
    for (int Row = 0; Row < Rows; ++Row) {
      Table->InstantReadEnter(Row);
      Length += Read().length();
      Table->InstantReadLeave();
    }
    return Length;
  }
  void check(benchmark::State& State) {
    if (!Column->LookupParams()->LookupValuesCached() || Integer(Column->LookupValues().size()) != Rows)
      State.SkipWithError("the lookup values are not cached per view row");
  }
};

void BM_LookupDisplayTextFirstPass(benchmark::State& State) {
  TLookupSetup S;
  S.check(State);
  std::vector<Variant>& Cache = S.Column->LookupValues();
  for (auto _ : State) {
    State.PauseTiming();
    Cache.assign(Cache.size(), Unassigned());
    State.ResumeTiming();
    benchmark::DoNotOptimize(S.readAll([&] { return S.Column->DisplayText(); }));
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_LookupDisplayTextFirstPass)->Unit(benchmark::kMillisecond);

void BM_LookupDisplayTextCachedPass(benchmark::State& State) {
  TLookupSetup S;
  S.check(State);
  S.readAll([&] { return S.Column->DisplayText(); });
  for (auto _ : State) benchmark::DoNotOptimize(S.readAll([&] { return S.Column->DisplayText(); }));
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_LookupDisplayTextCachedPass)->Unit(benchmark::kMillisecond);

void BM_KeyFieldDisplayText(benchmark::State& State) {
  TLookupSetup S;
  TField* Key = S.Table->FieldByName("K");
  for (auto _ : State) benchmark::DoNotOptimize(S.readAll([&] { return Key->DisplayText(); }));
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_KeyFieldDisplayText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
}
