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
#include "bench/support/shippedprogram.h"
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
#include <QThread>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <set>

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

// The pages the process has touched for the first time so far (its minor
// page faults).
long minorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// Run one size a process for its peak memory: the catalog's making and the
// other sizes' starts count in the process's peak too.  fresh_pages: the
// pages a start touches for the first time, which cost this machine's
// kernel far more than the writes into them.
void BM_MainWindowStartsAndPaints(benchmark::State& State) {
  const TProgramFolder Program(int(State.range(0)));
  long Faults = 0;
  for (auto _ : State) {
    const long Before = minorFaults();
    startMainWindow();
    State.PauseTiming();
    Faults += minorFaults() - Before;
    State.counters["refs_shown"] = dmCatalog->fdqCatalog->RecordCount();
    State.counters["peak_rss_mb"] = peakResidentMegabytes();
    freeMainWindow();
    State.ResumeTiming();
  }
  State.counters["fresh_pages"] = benchmark::Counter(double(Faults), benchmark::Counter::kAvgIterations);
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

// ---------------------------------------------------------------------------
// the shipped program on the X server

// The built program in a folder of its own with a copy of the catalog of
// References, started for each iteration with its own home and runtime
// folders on the X server of DISPLAY, and killed once measured (its stores
// are the close's business, measured above).  The time is the launch to the
// main window's first picture on the server; the counter cpu_to_rest_ms is
// the CPU the process has used by the time it rests (no CPU for a quarter
// of a second).  Aim: the window painted within 0.3 s of the launch.
void BM_ShippedProgramStartsAndPaints(benchmark::State& State) {
  constexpr int MainWindowMinWidth = 1000;
  constexpr int PollMs = 5;
  // One connection for the run: a virtual server resets when its last client
  // leaves.
  static TDisplay Display;
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !Display.Connected()) {
    State.SkipWithError("needs an X server: run the benchmark under xvfb-run");
    return;
  }
  TShippedProgram Program(int(State.range(0)));
  double CpuToRest = 0;
  for (auto _ : State) {
    const double Ms = Program.StartAndShow(Display, MainWindowMinWidth, PollMs);
    State.SetIterationTime(Ms / 1e3);
    if (Ms < 0) {
      State.SkipWithError(("the main window never showed painted: " + Program.Errors()).constData());
      break;
    }
    CpuToRest += Program.CpuSecondsAtRest();
    Program.Stop();
  }
  State.counters["cpu_to_rest_ms"] = benchmark::Counter(CpuToRest * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShippedProgramStartsAndPaints)
    ->Arg(10000)
    ->Arg(ReferenceCount)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
  // The starts in this process after the first reuse what the ones before
  // freed, whatever the order of the sizes; the shipped program's start
  // shows what a first start pays for fresh pages.
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
