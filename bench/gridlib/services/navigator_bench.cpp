// The navigator panel's work, each beside its yardstick:
// - the selection totals of a whole 100,000-row column (GetGridAggrInfo)
//   beside a plain loop summing the same field's values as decimals: goal
//   1.5x;
// - the navigator's DataChanged on each record move beside the grid's own
//   repaint of the same move: aim below 0.1 ms, it runs on every scroll.
#include "bench/gridlib/services/memtablegridbench.h"
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/navigatorpanel.h"
#include "gridlib/services/selectioninfo.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/bcd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

namespace {

// Sizes the table and also bounds the yardstick's loop, so that both totals run over the same
// records.
constexpr int Rows = 100000;

using TBenchGrid = TMemTableGridBench;

// Built on the first call and kept for the whole run. Each case calls it before its timed loop, so
// appending the records is not measured. As all cases share this one grid, a case that changes its
// state has to put it back.
TBenchGrid& benchGrid() {
  static TBenchGrid G = [] {
    TBenchGrid R = MakeMemTableGridBench([](TMemTableEh* Table) { Table->FieldDefs()->Add(QStringLiteral("N"), ftFloat); },
                                         Rows, [](TMemTableEh* Table, int I) {
                                           // The values run from 0.25 to 999.25 and repeat every
                                           // 1,000 records. Each such block sums to 499,500 + 250
                                           // = 499,750, so the 100 blocks of the column total
                                           // 49,975,000.
                                           Table->FieldByName("N")->SetAsFloat(I % 1000 + 0.25);
                                         });
    static_cast<THorzDBGridEhScrollBar*>(R.Grid->HorzScrollBar())->ExtraPanel()->SetVisible(true);
    return R;
  }();
  return G;
}

// The cast is unchecked: it relies on the grid's horizontal scroll bar panel being of this type.
TDBGridEhNavigatorPanel* navigator() {
  return static_cast<TDBGridEhScrollBarPanelControl*>(benchGrid().Grid->HorzScrollBarPanelControl())->ExtraPanel();
}

void BM_GetGridAggrInfo100k(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  // Column 0 is N, the table's single field. It is selected outside the loop, so that only the
  // totalling is timed.
  G.Grid->Selection()->Columns()->Select(G.Grid->Columns()->Items(0), false);
  TGridAggrInfoArrEh Result;
  for (auto _ : State) {
    GetGridAggrInfo(G.Grid, Result);
    benchmark::DoNotOptimize(Result[gaiSumEh]);
  }
  // The grid is shared, so the selection must not stay behind for the repaint case.
  G.Grid->ClearSelection();
}
BENCHMARK(BM_GetGridAggrInfo100k)->Unit(benchmark::kMillisecond);

void BM_Yardstick_SumFieldValues100k(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  IMemTableEh* Table = G.Grid->IntMemTable();
  TField* Field = G.Table->FieldByName("N");
  for (auto _ : State) {
    TBcd Sum = IntegerToBcd(0);
    for (int I = 0; I < Rows; ++I) {
      // Field reads between Enter and Leave give record I, counted from 0. Each Enter needs its
      // Leave before the next record.
      Table->InstantReadEnter(I);
      Sum = Sum + VarToBcd(Field->Value());
      Table->InstantReadLeave();
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_Yardstick_SumFieldValues100k)->Unit(benchmark::kMillisecond);

void BM_NavigatorDataChanged(benchmark::State& State) {
  TDBGridEhNavigatorPanel* Nav = navigator();
  // Called directly, so that the grid's own response to a move stays out of the time.
  for (auto _ : State) Nav->DataChanged();
}
BENCHMARK(BM_NavigatorDataChanged)->Unit(benchmark::kMicrosecond);

void BM_Yardstick_GridRepaint(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  for (auto _ : State) {
    // Marks the grid for painting anew each round, as no data changes between rounds.
    G.Grid->Invalidate();
    G.Grid->Repaint();
  }
}
BENCHMARK(BM_Yardstick_GridRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh,
                           GridLibServicesUnitEh});
}
