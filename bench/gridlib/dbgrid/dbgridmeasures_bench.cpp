// What the data grid measures over the catalog's 100,000 references, each
// beside its yardstick in the same run:
//   - UpdateAllDataRowHeights on a page of the reference grid (1000 x 700,
//     the citation 750 pixels wide and wrapped), goal at most 1.5 times a
//     plain loop reading the same page's wrapped texts (the citation and the
//     author, both text fields the grid wraps) from the dataset and
//     measuring them with MeasureWrappedTextEh;
//   - SumListRecalcAll with a sum, a count and an average over every
//     reference, beside a plain loop over the dataset reading the same field.
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/forms.h"

#include <memory>

namespace {

// The reference grid over the catalog: number, citation, author, year.
struct TReferenceGrid {
  TReferenceGrid() : Form(new TForm(nullptr)) {
    Connection = std::make_unique<TFDConnection>(nullptr);
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + refcatalog::catalogFile().Path());
    Connection->Open();
    Query = std::make_unique<TFDQuery>(nullptr);
    Query->SetConnection(Connection.get());
    Query->SQL()->SetText(QStringLiteral("select number, source, author, data_make from bibliona order by number"));
    Query->Open();
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Query.get());
    Form->SetBounds(0, 0, 1010, 710);
    Grid = CreateGridEh<TDBGridEh>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 1000, 700);
    Grid->HandleNeeded();
    Grid->SetDrawMemoText(true);
    Grid->SetDataSource(Source);
    Grid->Columns()->AddAllColumns(true);
    const Integer Widths[] = {60, 750, 120, 50};
    for (Integer I = 0; I < 4; ++I) column(I)->SetWidth(Widths[I]);
    column(1)->SetWordWrap(true);
  }
  ~TReferenceGrid() {
    Form.reset();
    Query.reset();
  }
  TColumnEh* column(Integer I) { return Grid->Columns()->Items(I); }

  std::unique_ptr<TForm> Form;
  std::unique_ptr<TFDConnection> Connection;
  std::unique_ptr<TFDQuery> Query;
  TDataSource* Source = nullptr;
  TDBGridEh* Grid = nullptr;
};

void BM_UpdateAllDataRowHeights(benchmark::State& State) {
  TReferenceGrid R;
  R.Grid->SetOptionsEh(R.Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  for (auto _ : State) R.Grid->UpdateAllDataRowHeights();
  State.counters["rows"] = R.Grid->DataLink()->RecordCount();
}
BENCHMARK(BM_UpdateAllDataRowHeights)->Unit(benchmark::kMicrosecond);

// The yardstick: each row of the page made the active record, its citation
// and author read as the grid reads its wrapped columns, and measured at
// their columns' widths in the column font.
void BM_MeasureWrappedCitations(benchmark::State& State) {
  TReferenceGrid R;
  // the rows of its page: the grid buffers those that fit at their heights
  R.Grid->SetOptionsEh(R.Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  TDataLink* Link = R.Grid->DataLink();
  const Integer Rows = Link->RecordCount();
  struct TWrapped {
    TField* Field;
    Integer Width;
  };
  const TWrapped Wrapped[] = {{Link->DataSet()->FieldByName(QStringLiteral("source")), 750 - 3},
                              {Link->DataSet()->FieldByName(QStringLiteral("author")), 120 - 3}};
  TCanvas* Canvas = R.Grid->Canvas();
  Canvas->Font()->Assign(R.column(1)->Font());
  for (auto _ : State)
    for (Integer I = 0; I < Rows; ++I) {
      Link->SetActiveRecord(I);
      for (const TWrapped& W : Wrapped) {
        TSize Size{0, 0};
        MeasureWrappedTextEh(Canvas, W.Width, W.Field->AsString(), true, Size);
        benchmark::DoNotOptimize(Size);
      }
    }
  State.counters["rows"] = double(Rows);
}
BENCHMARK(BM_MeasureWrappedCitations)->Unit(benchmark::kMicrosecond);

void BM_SumListRecalcAll(benchmark::State& State) {
  TReferenceGrid R;
  R.Grid->SumList()->SetDataSet(R.Query.get());
  R.Grid->SetFooterRowCount(1);
  R.column(0)->Footer()->SetValueType(fvtCount);
  R.column(3)->Footer()->SetValueType(fvtSum);
  R.column(3)->Footers()->Add();
  static_cast<TColumnFooterEh*>(R.column(3)->Footers()->Items(0))->SetValueType(fvtAvg);
  R.Grid->SumList()->SetActive(true);
  for (auto _ : State) R.Grid->SumList()->RecalcAll();
  State.SetItemsProcessed(State.iterations() * refcatalog::ReferenceCount);
}
BENCHMARK(BM_SumListRecalcAll)->Unit(benchmark::kMillisecond);

// The yardstick: every record visited, its year read for the sum and the
// average, and counted.
void BM_DatasetLoopReadingTheYear(benchmark::State& State) {
  TReferenceGrid R;
  TDataSet* Data = R.Query.get();
  TField* Year = Data->FieldByName(QStringLiteral("data_make"));
  for (auto _ : State) {
    double Sum = 0;
    Integer Count = 0;
    Data->DisableControls();
    for (Data->First(); !Data->Eof(); Data->Next()) {
      Sum += Year->AsFloat();
      ++Count;
    }
    Data->First();
    Data->EnableControls();
    benchmark::DoNotOptimize(Sum / std::max(Count, 1));
  }
  State.SetItemsProcessed(State.iterations() * refcatalog::ReferenceCount);
}
BENCHMARK(BM_DatasetLoopReadingTheYear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
