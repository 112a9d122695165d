// The main window on the 100,000-reference catalog, offscreen: from the
// splash to the end of the window's first paint (the data module, the
// window's creation with its settings and queries, its first show), and a
// level-5 move with the window repainted.
//
// Yardsticks in the same run: a plain sqlite3 loop that reads the rows the
// window shows (the five level lists and the references of the current
// subgroup), the one that reads every row the module's queries fetch, and
// the one that reads one subgroup's references per move.  The built
// program's start up to its catalog test (a process, its Qt application and
// its units) is timed as a whole.  Goal: the window up and painted in at
// most 1.1x the time of the loop over every row the module fetches (was:
// 0.5 s, which that loop alone takes longer than).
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

void BM_MainWindowStartsAndPaints(benchmark::State& State) {
  const TProgramFolder Program;
  for (auto _ : State) {
    startMainWindow();
    State.PauseTiming();
    State.counters["refs_shown"] = dmCatalog->fdqCatalog->RecordCount();
    freeMainWindow();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStartsAndPaints)->Unit(benchmark::kMillisecond)->Iterations(5);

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
  RawLoopReadsStatements(State, Shown);
}
BENCHMARK(BM_RawLoopReadsTheRowsTheWindowShows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick of the module's share: every row its queries fetch.
void BM_RawLoopReadsEveryRowTheModuleFetches(benchmark::State& State) {
  RawLoopReadsStatements(State, MainWindowQueries);
}
BENCHMARK(BM_RawLoopReadsEveryRowTheModuleFetches)->Unit(benchmark::kMillisecond)->Iterations(5);

// The share of the data module: OpenCatalog alone, on a module without a
// window.
void BM_DataModuleOpensTheCatalog(benchmark::State& State) {
  const String Path = catalogFile().Path();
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
BENCHMARK(BM_DataModuleOpensTheCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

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

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
