// Costs of the data grid's input over the 100,000 references of the
// catalog through a query: a Down key with its repaint in the main
// window's reference grid (1003 x 319) and in a plain 1000 x 700 grid,
// holding Down from the first record on, Page Down, a wheel notch, a row
// click and a right click; beside them, in the same run, the base grid's
// Down key and wheel notch as yardsticks.  Goal for both Downs: at most
// 5 x BM_BaseGridDownKey (was: under 1 ms).
#include "bench/support/guibench.h"
#include "bench/support/inputgrid.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/uitest.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace gdi;
using refcatalog::catalogFile;

std::size_t heapInUse() { return mallinfo2().uordblks; }

// A focused data grid on a shown form over every reference (the open is
// not timed); Reference: the main window's browsing grid.
struct TCatalogGrid {
  explicit TCatalogGrid(bool Reference) {
    Connection = new TFDConnection(nullptr);
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + catalogFile().Path());
    Connection->Open();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 1100, 800);
    Query = new TFDQuery(Form);
    Query->SetConnection(Connection);
    Query->SQL()->SetText(QStringLiteral("select number, source, author, journal from bibliona order by number"));
    Query->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
    if (Reference) {
      Grid->SetBounds(0, 0, 1003, 319);
      Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
      Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
      Grid->SetReadOnly(true);
      Grid->SetAllowedOperations({});
      Grid->SetIndicatorOptions({});
      Grid->SetAutoFitColWidths(true);
      Grid->SetEvenRowColor(TColor(0xE6F5FA));
    } else {
      Grid->SetBounds(0, 0, 1000, 700);
    }
    Grid->SetDataSource(Source);
    Form->Show();
    test::Activate(Form);
    Grid->SetFocus();
    Grid->Repaint();
  }
  ~TCatalogGrid() {
    Form->Free();
    Connection->Free();
    test::ResetUi();
  }
  TCatalogGrid(const TCatalogGrid&) = delete;
  TCatalogGrid& operator=(const TCatalogGrid&) = delete;
  // Input, then the repaint it causes, per iteration; back to the first
  // record (untimed) near the end.
  template <class F>
  void measure(benchmark::State& State, F Input) {
    for (auto _ : State) {
      if (Query->RecNo() > refcatalog::ReferenceCount - 1000) {
        State.PauseTiming();
        Query->First();
        Grid->Update();
        State.ResumeTiming();
      }
      Input();
      Grid->Update();
    }
  }

  TFDConnection* Connection;
  TForm* Form;
  TFDQuery* Query;
  TDataSource* Source;
  TDBGridEh* Grid;
};

void keyInGrid(benchmark::State& State, bool Reference, Word Key) {
  TCatalogGrid G(Reference);
  G.measure(State, [Key] { test::Key(Key); });
}

void BM_DBGridDownKey(benchmark::State& State) { keyInGrid(State, true, VK_DOWN); }
BENCHMARK(BM_DBGridDownKey)->Unit(benchmark::kMicrosecond);

void BM_DBGridDownKeyPlain(benchmark::State& State) { keyInGrid(State, false, VK_DOWN); }
BENCHMARK(BM_DBGridDownKeyPlain)->Unit(benchmark::kMicrosecond);

void BM_DBGridPageDown(benchmark::State& State) { keyInGrid(State, true, VK_NEXT); }
BENCHMARK(BM_DBGridPageDown)->Unit(benchmark::kMicrosecond);

void BM_DBGridWheelNotch(benchmark::State& State) {
  TCatalogGrid G(true);
  G.measure(State, [&G] { test::Wheel(G.Grid, {500, 150}, -120); });
}
BENCHMARK(BM_DBGridWheelNotch)->Unit(benchmark::kMicrosecond);

// A click on the third or the fifth row in turn, so each click moves.
void clickInGrid(benchmark::State& State, TMouseButton Button) {
  TCatalogGrid G(true);
  bool Odd = false;
  for (auto _ : State) {
    test::Click(G.Grid, {500, (Odd = !Odd) ? 60 : 100}, Button);
    G.Grid->Update();
  }
}

void BM_DBGridRowClick(benchmark::State& State) { clickInGrid(State, mbLeft); }
BENCHMARK(BM_DBGridRowClick)->Unit(benchmark::kMicrosecond);

void BM_DBGridRightClick(benchmark::State& State) { clickInGrid(State, mbRight); }
BENCHMARK(BM_DBGridRightClick)->Unit(benchmark::kMicrosecond);

// Down held from the first record for HeldKeys auto-repeated key downs,
// then the release: a quarter of the catalog, about 10 s at 0.4 ms a key
// (the time a key is flat along the catalog).  One pass; the figures are
// counters.
constexpr int HeldKeys = 25000;

void BM_DBGridHoldDown(benchmark::State& State) {
  TCatalogGrid G(true);
  for (auto _ : State) {
    G.Query->First();
    G.Grid->Update();
    const std::size_t HeapStart = heapInUse();
    double Slowest = 0, Total = 0;
    int Keys = 0, OverOneMs = 0;
    while (Keys < HeldKeys && !G.Query->Eof()) {
      const auto Start = std::chrono::steady_clock::now();
      test::KeyDown(VK_DOWN);
      G.Grid->Update();
      const double Us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
      Slowest = std::max(Slowest, Us);
      Total += Us;
      OverOneMs += Us > 1000;
      ++Keys;
    }
    test::KeyUp(VK_DOWN);
    State.counters["keys"] = Keys;
    State.counters["mean_us"] = Total / std::max(Keys, 1);
    State.counters["slowest_us"] = Slowest;
    State.counters["over_1ms"] = OverOneMs;
    State.counters["heap_start_kb"] = double(HeapStart) / 1024;
    State.counters["heap_end_kb"] = double(heapInUse()) / 1024;
  }
}
BENCHMARK(BM_DBGridHoldDown)->Iterations(1)->Unit(benchmark::kMillisecond);

// The yardsticks: the base grid of a million rows.
void BM_BaseGridDownKey(benchmark::State& State) {
  TInputGrid G;
  G.Measure(State, &TInputGrid::DownKey);
}
BENCHMARK(BM_BaseGridDownKey)->Unit(benchmark::kMicrosecond);

void BM_BaseGridWheelNotch(benchmark::State& State) {
  TInputGrid G;
  G.Measure(State, [&G] { G.WheelNotch(); });
}
BENCHMARK(BM_BaseGridWheelNotch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
