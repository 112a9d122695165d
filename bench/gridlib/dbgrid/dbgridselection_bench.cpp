// The grid's selection over 100,000 records of a row-list dataset, each
// beside its yardstick in the same run:
//   - UserSelectAll (goal 200 ms, at most twice the base list's SelectAll);
//   - DataCellSelected for every cell of a 40 x 30 page with every record
//     selected, beside Find of the page's 30 bookmarks in the grid's list
//     and beside the plain work: the 30 bookmarks found with
//     std::binary_search in a sorted std::vector of the selected ones
//     (goal: at most 100 x BM_PlainPageLookups; was: 100 us a page);
//   - a toggle-mode selecting move from the first record to the last,
//     beside a plain Next loop over the same dataset (goal: at most
//     45 x BM_NextLoop; was: 4 us a record).
// The ratio goals follow from the times at the yardsticks' CPU times when
// they were fixed.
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

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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

// The plain yardstick of the page: the selected bookmarks in a sorted
// std::vector, each page row's bookmark found in it with
// std::binary_search by its record id, and the row's answer given for
// every cell of the row.
void BM_PlainPageLookups(benchmark::State& State) {
  TBench B;
  std::vector<TBookmark> Selected;
  Selected.reserve(RecordTotal);
  for (B.Data->First(); !B.Data->Eof(); B.Data->Next()) Selected.push_back(B.Data->Bookmark());
  const std::vector<TBookmark> Page = pageBookmarks(B.Data);
  const auto Less = [](const TBookmark& A, const TBookmark& Z) {
    Int64 X = 0, Y = 0;
    std::memcpy(&X, A.constData(), sizeof X);
    std::memcpy(&Y, Z.constData(), sizeof Y);
    return X < Y;
  };
  for (auto _ : State)
    for (const TBookmark& Row : Page) {
      const bool RowSelected = std::binary_search(Selected.begin(), Selected.end(), Row, Less);
      for (int Col = 0; Col < PageCols; ++Col) benchmark::DoNotOptimize(RowSelected);
    }
  State.SetItemsProcessed(State.iterations() * PageCols * PageRows);
}
BENCHMARK(BM_PlainPageLookups)->Unit(benchmark::kMicrosecond);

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
