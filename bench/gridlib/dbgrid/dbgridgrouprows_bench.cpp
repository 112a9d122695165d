// Group rows on screen, each beside its yardstick in the same run:
// - a page of 36 rows grouped into 5 groups (group rows, records and their
//   level indent) repainted whole, vs the same page of the same table
//   ungrouped (goal at most 1.5 x);
// - opening a group of 10,000 records (the shown rows, the grid's rows and
//   their heights follow), vs the memory table's plain view of the same
//   10,000 records rebuilt, the ungrouped grid following (goal at most
//   1.5 x).
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/forms.h"

namespace {

constexpr int PageRows = 36;

// A shown grid over a memory table of Rows references in Groups years
// (consecutive records share a year), three columns.
struct TGroupPage {
  TForm Form{nullptr};
  TMemTableEh* Table;
  TDBGridEh* Grid;
  TDBGridEhDataGroupsEh* Groups;
  TColumnEh* Year;

  TGroupPage(int Rows, int GroupCount) {
    Table = new TMemTableEh(&Form);
    Table->FieldDefs()->Add("Y", ftInteger);
    Table->FieldDefs()->Add("A", ftString, 30);
    Table->FieldDefs()->Add("P", ftInteger);
    Table->CreateDataSet();
    TField* Y = Table->FieldByName("Y");
    TField* A = Table->FieldByName("A");
    TField* P = Table->FieldByName("P");
    const int PerGroup = (Rows + GroupCount - 1) / GroupCount;
    for (int I = 0; I < Rows; ++I) {
      Table->Append();
      Y->SetAsInteger(2000 + I / PerGroup);
      A->SetAsString(QStringLiteral("Author %1").arg(I));
      P->SetAsInteger(I % 500);
      Table->Post();
    }
    Table->First();
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Table);
    Form.SetBounds(0, 0, 640, 900);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetParent(&Form);
    Grid->SetBorderStyle(bsNone);
    Year = Grid->Columns()->Add();
    Year->SetFieldName("Y");
    for (const char* Field : {"A", "P"}) Grid->Columns()->Add()->SetFieldName(Field);
    Grid->SetDataSource(Source);
    Form.Show();
    // room for the titles and PageRows rows
    Grid->SetBounds(0, 0, 600, Grid->RowHeights(0) + PageRows * Grid->DefaultRowHeight() + 2);
    Groups = Grid->DataGrouping();
    Groups->SetDefaultStateExpanded(true);
  }
  void group() {
    static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add())->SetColumn(Year);
    Groups->SetActive(true);
    Grid->Repaint();
  }
};

void repaintPage(benchmark::State& State, TDBGridEh* Grid) {
  for (auto _ : State) {
    Grid->Invalidate();
    Grid->Update();
  }
  State.counters["rows"] = Grid->VisibleRowCount();
}

void BM_GroupedPage(benchmark::State& State) {
  TGroupPage Page(PageRows + 4, 5);
  Page.group();
  repaintPage(State, Page.Grid);
}
BENCHMARK(BM_GroupedPage)->Unit(benchmark::kMicrosecond);

void BM_UngroupedPage(benchmark::State& State) {
  TGroupPage Page(PageRows + 4, 5);
  Page.Grid->Repaint();
  repaintPage(State, Page.Grid);
}
BENCHMARK(BM_UngroupedPage)->Unit(benchmark::kMicrosecond);

constexpr int BigGroup = 10000;

void BM_ExpandBigGroup(benchmark::State& State) {
  TGroupPage Page(BigGroup, 1);
  Page.Groups->SetDefaultStateExpanded(false);
  Page.group();
  TGroupDataTreeNodeEh* Group = Page.Groups->GroupDataTree()->Root()->GetDataItem(0);
  Integer Rows = 0;
  for (auto _ : State) {
    Group->SetExpanded(true);
    State.PauseTiming();
    Rows = Page.Grid->RowCount();
    Group->SetExpanded(false);
    State.ResumeTiming();
  }
  State.counters["rows"] = Rows;
}
BENCHMARK(BM_ExpandBigGroup)->Unit(benchmark::kMillisecond);

void BM_PlainViewRebuild(benchmark::State& State) {
  TGroupPage Page(BigGroup, 1);
  Page.Grid->Repaint();
  for (auto _ : State) Page.Table->RecordsView()->RefreshFilteredRecsList(/*NotifyListChanged=*/true);
  State.counters["rows"] = Page.Grid->RowCount();
}
BENCHMARK(BM_PlainViewRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
}
