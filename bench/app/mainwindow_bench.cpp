// The main window on the reference catalog, offscreen: from the
// splash to the end of the window's first paint (the data module, the
// window's creation with its settings and queries, its first show), a
// level-5 move with the window repainted, and the close.
//
// Yardsticks in the same run: a plain sqlite3 loop that reads the rows the
// window shows (the five level lists and the references of the current
// subgroup), the one that reads every row the module's queries fetch (also
// the close's), and the one that reads one subgroup's references per move.
// The built program's start up to its catalog test (a process, its Qt
// application and its units) is timed as a whole.  The start, its yardsticks
// and the module's share run on catalogs of 10,000, 100,000 and 1,000,000
// references (the argument); the rest on 100,000.  Aims: under 0.3 s at
// 100,000 and under 0.5 s at 1,000,000, which is within 2x of the start at
// 10,000.
#include "bench/support/guibench.h"
#include "bench/support/mainwindowstart.h"
#include "bench/support/rawrows.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dbunit.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace refcatalog;

void withCatalogSizes(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Arg(10000)->Arg(ReferenceCount)->Arg(1000000);
}

// The process's peak resident memory so far, in megabytes (0 when the
// system does not tell).
double peakResidentMegabytes() {
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmHWM:")) return Line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// Run one size a process for its peak memory: the catalog's making and the
// other sizes' starts count in the process's peak too.
void BM_MainWindowStartsAndPaints(benchmark::State& State) {
  const TProgramFolder Program(int(State.range(0)));
  for (auto _ : State) {
    startMainWindow();
    State.PauseTiming();
    State.counters["refs_shown"] = dmCatalog->fdqCatalog->RecordCount();
    State.counters["peak_rss_mb"] = peakResidentMegabytes();
    freeMainWindow();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStartsAndPaints)->Apply(withCatalogSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the rows the window shows, read with a connection of its
// own.
void BM_RawLoopReadsTheRowsTheWindowShows(benchmark::State& State) {
  // The groups, the children of the first row of each level, and the first
  // subgroup's references.
  const TRawQuery Shown[] = {
      {"select * from gr_name order by gr_title"},
      {"select * from sbgr1_nm where gr_number = 1 order by sbgr1_name"},
      {"select * from sbgr2_nm where sbgr1_nmb = 1 order by sbgr2_name"},
      {"select * from sbgr3_nm where sbgr2_nmb = 1 order by sbgr3_name"},
      {"select * from sbgr4_nm where sbgr3_nmb = 1 order by sbgr4_name"},
      {"select * from bibliona where sbgr4_nmb = 1 order by DATA_MAKE desc, DATA_INPUT desc"},
  };
  RawLoopReadsStatements(State, Shown, int(State.range(0)));
}
BENCHMARK(BM_RawLoopReadsTheRowsTheWindowShows)
    ->Apply(withCatalogSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The yardstick of the module's share: every row its queries fetch.
void BM_RawLoopReadsEveryRowTheModuleFetches(benchmark::State& State) {
  RawLoopReadsStatements(State, MainWindowQueries, int(State.range(0)));
}
BENCHMARK(BM_RawLoopReadsEveryRowTheModuleFetches)
    ->Apply(withCatalogSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The share of the data module: OpenCatalog alone, on a module without a
// window.
void BM_DataModuleOpensTheCatalog(benchmark::State& State) {
  const String Path = catalogFile(int(State.range(0))).Path();
  for (auto _ : State) {
    State.PauseTiming();
    auto* Module = new TdmCatalog(nullptr);
    State.ResumeTiming();
    Module->OpenCatalog(Path);
    State.PauseTiming();
    Module->Free();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_DataModuleOpensTheCatalog)->Apply(withCatalogSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The built program up to its catalog test, which stops it: the process,
// its Qt application, its units and the guard.
void BM_ProgramStartsUpToItsCatalogTest(benchmark::State& State) {
  QTemporaryDir Folder;
  const String Program = Folder.filePath(QStringLiteral("bibliona"));
  QFile::copy(QStringLiteral(BIBLIONA_BUILD_DIR "/app/bibliona"), Program);
  for (auto _ : State) {
    QProcess Process;
    Process.start(Program, {});
    Process.waitForFinished();
    if (Process.exitCode() == 0) State.SkipWithError("the program did not stop at its catalog test");
  }
}
BENCHMARK(BM_ProgramStartsUpToItsCatalogTest)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level-5 move with the window repainted: the next subgroup, every grid's
// change painted.
void BM_MoveTheLevel5MasterAndRepaint(benchmark::State& State) {
  const TProgramFolder Program;
  startMainWindow();
  TFDQuery* Level5 = dmCatalog->fdqSubPropety;
  for (auto _ : State) {
    if (Level5->RecNo() == Level5->RecordCount())
      Level5->First();
    else
      Level5->Next();
    Application->ProcessMessages();
  }
  freeMainWindow();
}
BENCHMARK(BM_MoveTheLevel5MasterAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_RawLoopReadsOneSubgroup(benchmark::State& State) { RawLoopReadsOneSubgroup(State); }
BENCHMARK(BM_RawLoopReadsOneSubgroup)->Unit(benchmark::kMicrosecond);

// The close as the program runs it once the window hides: the store and the
// durable commit, then the windows and the data module with every fetched
// row freed.  Its yardstick is the loop over every row the module fetches:
// freeing them should take a fraction of reading them.  Last, since closing
// the main window ends the application's run.
void BM_MainWindowClosesAndFrees(benchmark::State& State) {
  const TProgramFolder Program;
  for (auto _ : State) {
    State.PauseTiming();
    startMainWindow();
    State.ResumeTiming();
    fmMain->Close();
    freeMainWindow();
  }
}
BENCHMARK(BM_MainWindowClosesAndFrees)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
