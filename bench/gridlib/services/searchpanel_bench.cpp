// The search panel's hit count over 200,000 rows x 5 columns in its thread,
// the rows examined on the GUI thread a slice per synchronised call, beside a
// plain loop on the GUI thread calling the same hit check: goal 1.3x wall
// time; and the count served by the program's message loop (rows_per_s).
// gui_share is the GUI thread's CPU time over the wall time of the
// threaded count: what the count takes from the window while it runs.
#include "bench/gridlib/services/memtablegridbench.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/dbgridsearchpanel.h"
#include "gridlib/services/gridexport.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/windowingunit.h"

#include <chrono>
#include <ctime>

namespace {

constexpr int Rows = 200000;
constexpr int Columns = 5;
const char* const SearchText = "heart";

using TBenchGrid = TMemTableGridBench;

TBenchGrid& benchGrid() {
  static TBenchGrid G = [] {
    TBenchGrid R = MakeMemTableGridBench(
        [](TMemTableEh* Table) {
          for (int C = 0; C < Columns; ++C) Table->FieldDefs()->Add(QStringLiteral("F%1").arg(C), ftString, 30);
        },
        Rows,
        [](TMemTableEh* Table, int I) {
          for (int C = 0; C < Columns; ++C)
            Table->Fields()->Fields(C)->SetAsString((I + C) % 7 == 0 ? QStringLiteral("a heart study %1").arg(I)
                                                                     : QStringLiteral("lungs %1").arg(I));
        });
    R.Grid->SearchPanel()->SetEnabled(true);
    R.Grid->SearchPanel()->InternalSetSearchingText(QString::fromLatin1(SearchText));
    return R;
  }();
  return G;
}

double threadCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

void BM_HitCountInThread(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  auto* Panel = static_cast<TDBGridSearchPanelControlEh*>(G.Grid->SearchPanel()->PanelControl());
  Panel->SetEditText(QString::fromLatin1(SearchText));
  double GuiCpu = 0, Wall = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    const double CpuStart = threadCpuSeconds();
    Panel->UpdateFoundInfo();
    Panel->SearchResultThread()->WaitFor();
    GuiCpu += threadCpuSeconds() - CpuStart;
    Wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    benchmark::DoNotOptimize(Panel->FoundCells());
  }
  State.counters["hits"] = Panel->FoundCells();
  State.counters["gui_share"] = Wall > 0 ? GuiCpu / Wall : 0;
}
BENCHMARK(BM_HitCountInThread)->Unit(benchmark::kMillisecond);

// The same count served by the program's own message loop, as while the
// user works: each row's synchronised call wakes the loop through a posted
// message, and the loop's idle work and window-system wait run between rows.
void BM_HitCountThroughMessageLoop(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  auto* Panel = static_cast<TDBGridSearchPanelControlEh*>(G.Grid->SearchPanel()->PanelControl());
  Panel->SetEditText(QString::fromLatin1(SearchText));
  for (auto _ : State) {
    Panel->UpdateFoundInfo();
    RunMessageLoop([Panel] { return Panel->SearchResultFinished(); });
    benchmark::DoNotOptimize(Panel->FoundCells());
  }
  State.counters["hits"] = Panel->FoundCells();
  State.counters["rows_per_s"] = benchmark::Counter(double(Rows) * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HitCountThroughMessageLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Yardstick_PlainHitLoop(benchmark::State& State) {
  TBenchGrid& G = benchGrid();
  IMemTableEh* Table = G.Grid->IntMemTable();
  const String Text = QString::fromLatin1(SearchText);
  Integer Hits = 0;
  for (auto _ : State) {
    Hits = 0;
    for (int Row = 0; Row < Table->InstantReadRowCount(); ++Row) {
      Table->InstantReadEnter(Row);
      for (TColumnEh* Column : VisibleColumnsOfGridEh(G.Grid)) {
        bool Hit = false;
        G.Grid->CheckCellHitSearchPanelData(Column, Hit, Text);
        Hits += Hit ? 1 : 0;
      }
      Table->InstantReadLeave();
    }
    benchmark::DoNotOptimize(Hits);
  }
  State.counters["hits"] = Hits;
}
BENCHMARK(BM_Yardstick_PlainHitLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh,
                           GridLibServicesUnitEh});
}
