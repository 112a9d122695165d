// The per-record work of fitting a column to its texts over 100,000
// records: the column's text value (on the shared text parameters, with
// the grid's OnGetCellParams assigned) and its width in the column font
// (goal: at most 1.5 times the yardstick), beside the yardstick in the same
// run: the field's display text measured with TextWidth.
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/forms.h"

namespace {

constexpr int Records = 100000;

// A shown grid over one string column of Records rows.
struct TColumnTextSetup {
  TForm Form{nullptr};
  TRowListDataSet* Data;
  TDBGridEh* Grid;
  TColumnEh* Column;

  TColumnTextSetup() {
    Data = new TRowListDataSet(&Form);
    Data->FieldDefs()->Add("Title", ftString, 60);
    for (int I = 0; I < Records; ++I) Data->AppendRow({String("Reference title %1").arg(I)});
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, 400, 300);
    Column = Grid->Columns()->Add();
    Column->SetFieldName("Title");
    Data->Open();
    Grid->SetDataSource(Source);
    Form.Show();
    Grid->OnGetCellParams = TGetCellEhParamsEvent([](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {});
    // the walk over the records runs with the controls off, as the width
    // fitting walks them: the shown grid would follow every record
    Data->DisableControls();
  }
  ~TColumnTextSetup() { Data->EnableControls(); }
};

void BM_ColumnTextValueWidth(benchmark::State& State) {
  TColumnTextSetup S;
  TCanvas* Canvas = S.Grid->Canvas();
  for (auto _ : State) {
    Integer Widest = 0;
    Canvas->Font()->Assign(S.Column->Font());
    for (S.Data->First(); !S.Data->Eof(); S.Data->Next())
      Widest = std::max(Widest, Canvas->TextWidth(S.Column->GetTextValue(true)));
    benchmark::DoNotOptimize(Widest);
  }
  State.SetItemsProcessed(State.iterations() * Records);
}
BENCHMARK(BM_ColumnTextValueWidth)->Unit(benchmark::kMillisecond);

void BM_FieldDisplayTextWidth(benchmark::State& State) {
  TColumnTextSetup S;
  TCanvas* Canvas = S.Grid->Canvas();
  TField* Field = S.Data->FieldByName("Title");
  for (auto _ : State) {
    Integer Widest = 0;
    Canvas->Font()->Assign(S.Column->Font());
    for (S.Data->First(); !S.Data->Eof(); S.Data->Next())
      Widest = std::max(Widest, Canvas->TextWidth(Field->DisplayText()));
    benchmark::DoNotOptimize(Widest);
  }
  State.SetItemsProcessed(State.iterations() * Records);
}
BENCHMARK(BM_FieldDisplayTextWidth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
