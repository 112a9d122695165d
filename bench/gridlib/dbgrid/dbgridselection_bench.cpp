// The grid's selection over 100,000 records of a row-list dataset, each
// beside its yardstick in the same run:
//   - UserSelectAll (goal 200 ms, at most twice the base list's SelectAll);
//   - DataCellSelected for every cell of a 40 x 30 page with every record
//     selected (goal 100 us a page), beside Find of the page's 30 bookmarks;
//   - a toggle-mode selecting move from the first record to the last (goal
//     4 us a record), beside a plain Next loop.
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/windowing/forms.h"

#include <memory>

namespace {

constexpr int RecordTotal = 100000;
constexpr int PageCols = 40;
constexpr int PageRows = 30;

// The base list over a dataset, as B3 measures it.
class TDataSetBMList : public TBMListEh {
public:
  explicit TDataSetBMList(TDataSet* DataSet) : FDataSet(DataSet) { SetLinkActive(true); }
  TDataSet* GetDataSet() override { return FDataSet; }

private:
  TDataSet* FDataSet;
};

// A form with a multi-select grid over 100,000 records.
struct TBench {
  TBench() : Form(new TForm(nullptr)) {
    Data = new TRowListDataSet(Form.get());
    Data->SetLogging(false);
    Data->FieldDefs()->Add("A", ftInteger);
    for (int I = 0; I < RecordTotal; ++I) Data->AppendRow({I});
    Data->Open();
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TDBGridEh>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect, dgRowSelect});
    Grid->SetDataSource(Source);
  }
  std::unique_ptr<TForm> Form;
  TRowListDataSet* Data;
  TDataSource* Source;
  TDBGridEh* Grid;
};

void BM_UserSelectAll(benchmark::State& State) {
  TBench B;
  for (auto _ : State) {
    State.PauseTiming();
    B.Grid->ClearSelection();
    State.ResumeTiming();
    B.Grid->Bookmarks()->UserSelectAll();
  }
  State.SetItemsProcessed(State.iterations() * RecordTotal);
}
BENCHMARK(BM_UserSelectAll)->Unit(benchmark::kMillisecond);

void BM_BaseListSelectAll(benchmark::State& State) {
  TBench B;
  auto* List = new TDataSetBMList(B.Data);
  for (auto _ : State) {
    State.PauseTiming();
    List->Clear();
    State.ResumeTiming();
    List->SelectAll();
  }
  State.SetItemsProcessed(State.iterations() * RecordTotal);
  List->Free();
}
BENCHMARK(BM_BaseListSelectAll)->Unit(benchmark::kMillisecond);

// The bookmarks of a page of rows in the middle of the dataset.
std::vector<TBookmark> pageBookmarks(TRowListDataSet* Data) {
  std::vector<TBookmark> Page;
  Data->First();
  Data->MoveBy(RecordTotal / 2);
  for (int Row = 0; Row < PageRows; ++Row, Data->Next()) Page.push_back(Data->Bookmark());
  return Page;
}

void BM_DataCellSelected_Page(benchmark::State& State) {
  TBench B;
  B.Grid->Bookmarks()->UserSelectAll();
  const std::vector<TBookmark> Page = pageBookmarks(B.Data);
  TDBGridEhSelection* Selection = B.Grid->Selection();
  for (auto _ : State)
    for (const TBookmark& Row : Page)
      for (int Col = 0; Col < PageCols; ++Col) benchmark::DoNotOptimize(Selection->DataCellSelected(Col, Row));
  State.SetItemsProcessed(State.iterations() * PageCols * PageRows);
}
BENCHMARK(BM_DataCellSelected_Page)->Unit(benchmark::kMicrosecond);

void BM_FindPageBookmarks(benchmark::State& State) {
  TBench B;
  B.Grid->Bookmarks()->UserSelectAll();
  const std::vector<TBookmark> Page = pageBookmarks(B.Data);
  TBMListEh* List = B.Grid->Bookmarks();
  for (auto _ : State)
    for (const TBookmark& Row : Page) {
      Integer Index;
      benchmark::DoNotOptimize(List->Find(Row, Index));
    }
  State.SetItemsProcessed(State.iterations() * PageRows);
}
BENCHMARK(BM_FindPageBookmarks)->Unit(benchmark::kMicrosecond);

void BM_SelectingMoveToEnd(benchmark::State& State) {
  TBench B;
  B.Grid->SetAntiSelection(true);
  for (auto _ : State) {
    State.PauseTiming();
    B.Grid->ClearSelection();
    B.Data->First();
    State.ResumeTiming();
    B.Grid->MoveWithSelection(/*Select=*/true, 1, /*ToEnd=*/true, /*RowsOnly=*/true);
  }
  State.SetItemsProcessed(State.iterations() * RecordTotal);
}
BENCHMARK(BM_SelectingMoveToEnd)->Unit(benchmark::kMillisecond);

void BM_NextLoop(benchmark::State& State) {
  TBench B;
  for (auto _ : State) {
    State.PauseTiming();
    B.Data->First();
    State.ResumeTiming();
    while (!B.Data->Eof()) B.Data->Next();
  }
  State.SetItemsProcessed(State.iterations() * RecordTotal);
}
BENCHMARK(BM_NextLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
