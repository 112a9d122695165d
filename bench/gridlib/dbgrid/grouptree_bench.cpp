// The group tree over a memory table of 100,000 references grouped by year
// (300 values) and journal (20 values), each beside its yardstick in the
// same run:
// - RebuildDataTree with two footers vs the table's own sort by the same
//   keys (goal at most 2 x; a user waits for it when switching grouping on,
//   absolute aim 200 ms);
// - the post that moves a record between groups, its tree update included,
//   beside the same post ungrouped (goal: the tree's part 50 us);
// - RecalculateFootersValues with five aggregates vs the table's own five
//   aggregates over the same records (goal at most 1.3 x): apart, and
//   in turn within each iteration of one run, which prints the ratio of
//   their medians (BM_FiveFootersBesideAggregates, also with the five
//   footers over three columns; on a shared machine the runs apart swing
//   more than the ratio of the two in turn).  Medians of five runs at load
//   4 on 8 cores: 1.03 x over the pages, 0.77 x over three columns (1.62 x
//   and 1.40 x while ReadStoredIntegers looked each row up on its own).
//   Reading the pages through ReadStoredIntegers alone, nothing added, is
//   about half the aggregates, which look the same rows up one by one;
// - RebuildFlatVisibleList after collapsing the 300 year groups (reported);
// - collapsing and expanding all 20 groups of the records grouped by journal
//   only, beside RebuildFlatVisibleList of the expanded tree;
// - a repainted page (1000 x 700) of the grid grouped by year and journal
//   with two visible footers vs the same grid's ungrouped page (goal at most
//   1.5 x).
#include "bench/support/guibench.h"
#include "bench/support/medians.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/forms.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Years = 300;
constexpr int Journals = 20;

struct TGroupSetup {
  TForm Form{nullptr};
  TMemTableEh* Table;
  TDBGridEh* Grid;
  TDBGridEhDataGroupsEh* Groups;
  TGridGroupDataTreeEh* Tree;
  TColumnEh* Pages;

  // FooterTypes: the aggregates of one grouping footer on the pages column;
  // ByYear: the year level above the journal level.
  explicit TGroupSetup(std::initializer_list<TGroupFooterValueTypeEh> FooterTypes, bool ByYear = true) {
    Table = new TMemTableEh(&Form);
    Table->FieldDefs()->Add("Y", ftInteger);
    Table->FieldDefs()->Add("J", ftInteger);
    Table->FieldDefs()->Add("P", ftInteger);
    Table->CreateDataSet();
    TField* Y = Table->FieldByName("Y");
    TField* J = Table->FieldByName("J");
    TField* P = Table->FieldByName("P");
    unsigned Seed = 12345;
    const auto next = [&Seed] { return (Seed = Seed * 1103515245u + 12345u) >> 8; };
    for (int I = 0; I < Rows; ++I) {
      Table->Append();
      Y->SetAsInteger(1700 + int(next() % Years));
      J->SetAsInteger(int(next() % Journals));
      P->SetAsInteger(int(next() % 500));
      Table->Post();
    }
    Table->First();
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Table);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, 400, 300);
    TColumnEh* YearColumn = Grid->Columns()->Add();
    YearColumn->SetFieldName("Y");
    TColumnEh* JournalColumn = Grid->Columns()->Add();
    JournalColumn->SetFieldName("J");
    Pages = Grid->Columns()->Add();
    Pages->SetFieldName("P");
    Grid->SetDataSource(Source);
    Form.Show();
    Groups = Grid->DataGrouping();
    Tree = Groups->GroupDataTree();
    for (TGroupFooterValueTypeEh Type : FooterTypes) {
      TGridDataGroupFooterEh* Footer = Groups->Footers()->Add();
      Footer->ColumnItems()->GetItem(Pages->Index())->SetValueType(Type);
      Footer->SetVisible(true);
    }
    if (ByYear) static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add())->SetColumn(YearColumn);
    static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add())->SetColumn(JournalColumn);
    Groups->SetActive(true);
  }
};

void BM_RebuildDataTree(benchmark::State& State) {
  TGroupSetup S({gfvSumEh, gfvCountEh});
  for (auto _ : State) {
    S.Tree->RebuildDataTree(S.Table);
    S.Tree->RecalculateFootersValues();
  }
  State.counters["groups"] = double(S.Tree->Root()->Count());
}
BENCHMARK(BM_RebuildDataTree)->Unit(benchmark::kMillisecond);

void BM_MemTableSortBySameKeys(benchmark::State& State) {
  TGroupSetup S({});
  for (auto _ : State) {
    State.PauseTiming();
    S.Table->SortByFields("P");
    State.ResumeTiming();
    S.Table->SortByFields("Y, J");
  }
}
BENCHMARK(BM_MemTableSortBySameKeys)->Unit(benchmark::kMillisecond);

// The user's move of a record to another journal: the post, which the grid
// hands on to its tree; beside it the same post in the ungrouped grid.
void postJournals(benchmark::State& State, bool Grouped) {
  TGroupSetup S({gfvSumEh, gfvCountEh});
  S.Groups->SetActive(Grouped);
  TField* J = S.Table->FieldByName("J");
  int Journal = 0;
  for (auto _ : State) {
    State.PauseTiming();
    S.Table->First();
    S.Table->Edit();
    J->SetAsInteger(Journal = (Journal + 7) % Journals);
    State.ResumeTiming();
    S.Table->Post();
  }
}

void BM_RecordChangedBetweenGroups(benchmark::State& State) { postJournals(State, /*Grouped=*/true); }
BENCHMARK(BM_RecordChangedBetweenGroups)->Unit(benchmark::kMicrosecond);

void BM_PostUngrouped(benchmark::State& State) { postJournals(State, /*Grouped=*/false); }
BENCHMARK(BM_PostUngrouped)->Unit(benchmark::kMicrosecond);

void BM_RecalculateFiveFooters(benchmark::State& State) {
  TGroupSetup S({gfvSumEh, gfvCountEh, gfvAvgEh, gfvMinEh, gfvMaxEh});
  for (auto _ : State) S.Tree->RecalculateFootersValues();
}
BENCHMARK(BM_RecalculateFiveFooters)->Unit(benchmark::kMillisecond);

// The table's own sum, count, average, minimum and maximum of a field.
void aggregateFive(TGroupSetup& S, const char* FieldName = "P") {
  TAggrResultArr Result;
  const TAggrFunctionsEh All{agfSumEh, agfCountEh, agfAvg, agfMin, agfMax};
  S.Grid->IntMemTable()->GetAggregatedValuesForRange(TBookmark(), TBookmark(), FieldName, Result, All);
  benchmark::DoNotOptimize(Result);
}

void BM_MemTableFiveAggregates(benchmark::State& State) {
  TGroupSetup S({});
  for (auto _ : State) aggregateFive(S);
}
BENCHMARK(BM_MemTableFiveAggregates)->Unit(benchmark::kMillisecond);

using benchmeasure::median;
using benchmeasure::threadCpuMilliseconds;

// The two above in turn on one grid, so that both meet the same load and
// caches: their thread CPU times' medians and the ratio of those.  One
// run of fixed length, as making the grid takes seconds.  Argument: the
// footers total the pages alone (1), or the year and the journal too (3),
// each item as the pages' item of its footer, beside the table's five
// aggregates of each of those fields.
void BM_FiveFootersBesideAggregates(benchmark::State& State) {
  TGroupSetup S({gfvSumEh, gfvCountEh, gfvAvgEh, gfvMinEh, gfvMaxEh});
  const bool ThreeColumns = State.range(0) == 3;
  for (Integer F = 0; ThreeColumns && F < S.Groups->Footers()->Count(); ++F) {
    TGridDataGroupFooterColumnItemsEh* Items = S.Groups->Footers()->GetFooter(F)->ColumnItems();
    const TGroupFooterValueTypeEh Type = Items->GetItem(S.Pages->Index())->ValueType();
    for (Integer C = 0; C < S.Pages->Index(); ++C) Items->GetItem(C)->SetValueType(Type);
  }
  std::vector<double> Footers;
  std::vector<double> Aggregates;
  for (auto _ : State) {
    const double Start = threadCpuMilliseconds();
    S.Tree->RecalculateFootersValues();
    const double Middle = threadCpuMilliseconds();
    aggregateFive(S);
    if (ThreeColumns) {
      aggregateFive(S, "Y");
      aggregateFive(S, "J");
    }
    Footers.push_back(Middle - Start);
    Aggregates.push_back(threadCpuMilliseconds() - Middle);
  }
  State.counters["footers_ms"] = median(Footers);
  State.counters["aggregates_ms"] = median(Aggregates);
  State.counters["ratio"] = median(Footers) / median(Aggregates);
}
BENCHMARK(BM_FiveFootersBesideAggregates)->Arg(1)->Arg(3)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_RebuildFlatListAfterCollapse(benchmark::State& State) {
  TGroupSetup S({gfvSumEh});
  S.Tree->CollapseLevel(1);
  for (auto _ : State) S.Tree->RebuildFlatVisibleList();
  State.counters["rows"] = double(S.Tree->FlatVisibleCount());
}
BENCHMARK(BM_RebuildFlatListAfterCollapse)->Unit(benchmark::kMicrosecond);

void BM_CollapseAndExpandAllGroups(benchmark::State& State) {
  TGroupSetup S({gfvSumEh}, /*ByYear=*/false);
  S.Tree->ExpandLevel(1);
  for (auto _ : State) {
    S.Tree->CollapseLevel(1);
    S.Tree->ExpandLevel(1);
  }
  State.counters["groups"] = double(S.Tree->Root()->Count());
}
BENCHMARK(BM_CollapseAndExpandAllGroups)->Unit(benchmark::kMillisecond);

void BM_RebuildFlatListExpanded(benchmark::State& State) {
  TGroupSetup S({gfvSumEh}, /*ByYear=*/false);
  S.Tree->ExpandLevel(1);
  for (auto _ : State) S.Tree->RebuildFlatVisibleList();
  State.counters["rows"] = double(S.Tree->FlatVisibleCount());
}
BENCHMARK(BM_RebuildFlatListExpanded)->Unit(benchmark::kMillisecond);

// A page of the grid, repainted whole, grouped or not.
void paintPages(benchmark::State& State, bool Grouped) {
  TGroupSetup S({gfvSumEh, gfvCountEh});
  S.Form.SetBounds(0, 0, 1020, 720);
  S.Grid->SetBounds(0, 0, 1000, 700);
  S.Groups->SetDefaultStateExpanded(true);
  S.Groups->SetActive(false);
  S.Groups->SetActive(Grouped);
  S.Grid->Update();
  for (auto _ : State) {
    S.Grid->Invalidate();
    S.Grid->Update();
  }
}

void BM_GroupedPage(benchmark::State& State) { paintPages(State, /*Grouped=*/true); }
BENCHMARK(BM_GroupedPage)->Unit(benchmark::kMicrosecond);

void BM_UngroupedPage(benchmark::State& State) { paintPages(State, /*Grouped=*/false); }
BENCHMARK(BM_UngroupedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
}
