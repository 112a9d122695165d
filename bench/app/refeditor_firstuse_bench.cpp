// The reference commands' first use after a fresh start of the program on
// the catalogs of 100,000 and 1,000,000 references, offscreen: the editor's
// open on the current reference ("Edit", F4), the editor a new reference
// opens ("Add", Ins) and the question of a removal ("Remove reference"), each
// timed from the command to the editor shown and painted or the question
// asked, the first after the start and the later ones, with the program's
// resident memory once its rows are shown, at the first use's editor or
// question, and once that command has ended (a close of the editor that
// refreshes the list counts there).
//
// Each round is a process of its own, started from this program on the
// catalog it made: a fresh start, its own memory.  With
// BIBLIONA_BASELINE_BENCH naming this benchmark built from another tree,
// every round runs that one too, right after, and its figures show beside
// (base_*), so both meet the same machine.
//
// Yardstick: the later uses in the same process.  Goals: the first use
// within 2x the later ones, and the memory after it within 1.25x of the
// memory with the rows shown.
//
// Measured in the RelWithDebInfo tree, medians of three interleaved rounds
// on a loaded machine, 100,000 / 1,000,000 references: the question of a
// removal 0.02 / 0.02 ms after the command (1.9x the later ones; resident
// 1.00x); the editor of a new reference 91 / 103 ms (2.3x / 3.3x; 1.10x);
// the editor's first open 83 / 61 ms, later ones 3 ms (1.10x): what is left
// of the first open is its first paint into fresh window images, not data.
// Closing the editor of a new reference refreshes the list, which reads the
// loaded ranges again: 1.11x / 1.11x resident once it ends (3.4x / 24x
// when a refresh read every value of the catalog).
#include "app/refeditor.h"
#include "bench/support/guibench.h"
#include "bench/support/mainwindowstart.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dbunit.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace refcatalog;

constexpr const char* UseOption = "--first-use=";
constexpr const char* CatalogOption = "--catalog=";
constexpr const char* Uses[] = {"open", "add", "remove"};
constexpr int LaterUses = 5;

// What one process measured, in milliseconds and megabytes.
struct TRound {
  double FirstMs = 0;
  double LaterMs = 0;  // the median of the later uses
  double ShownMb = 0;  // resident with the rows shown, before any use
  double UsedMb = 0;   // resident at the first use's editor or question
  double EndedMb = 0;  // resident once the first use's command ended
};

// One use: from the command to its editor or question.
struct TUse {
  double Ms = -1;
  double Mb = 0;  // resident then
};

double median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// The process's resident memory now, in megabytes.
double residentMegabytes() {
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmRSS:")) return Line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// ---------------------------------------------------------------------------
// one round, in a process of its own

// Runs the command and answers its editor or question at once.
TUse timedUse(const char* Use, int Round) {
  QElapsedTimer Clock;
  TUse Result;
  auto answered = [&] {
    Result.Ms = double(Clock.nsecsElapsed()) / 1e6;
    Result.Mb = residentMegabytes();
  };
  const TModalResponder Previous = SetModalResponder([&](TModalRequest& Request) {
    if (!Request.Form) return;
    // Timed to the editor painted, as the user sees it.
    Application->ProcessMessages();
    answered();
    // A new reference is kept when something is written into it.
    if (std::strcmp(Use, "add") == 0)
      dmCatalog->fdqCatalog->FieldByName(QStringLiteral("source"))
          ->SetAsString(QStringLiteral("Bench A. B. Reference %1 // J. 2024. P. 1").arg(Round));
    Request.Form->SetModalResult(mrOk);
  });
  const TQuestionHandler PreviousQuestion =
      SetQuestionHandler([&](TMessageKind, const String&, const String&, TMessageButtons) {
        answered();
        return TMessageAnswer::Yes;
      });
  Clock.start();
  if (std::strcmp(Use, "open") == 0)
    fmMain->EditReferenceClick(nullptr);
  else if (std::strcmp(Use, "add") == 0)
    fmMain->AddReferenceClick(nullptr);
  else
    fmMain->DeleteReferenceClick(nullptr);
  Application->ProcessMessages();
  SetQuestionHandler(PreviousQuestion);
  SetModalResponder(Previous);
  return Result;
}

TRound runRound(const char* Use) {
  Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  startMainWindow();
  Application->CreateForm(fmShow);
  TRound Round;
  Round.ShownMb = residentMegabytes();
  const TUse First = timedUse(Use, 0);
  Round.FirstMs = First.Ms;
  Round.UsedMb = First.Mb;
  Round.EndedMb = residentMegabytes();
  std::vector<double> Later;
  for (int I = 1; I <= LaterUses; ++I) Later.push_back(timedUse(Use, I).Ms);
  Round.LaterMs = median(Later);
  return Round;
}

int roundMain(int argc, char** argv, const char* Use, const String& Catalog) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  DisableQtHighDpiScaling();
  QApplication App(argc, argv);
  InitializeUnits({RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh,
                   AxisGridsUnitEh, DBGridsUnitEh});
  // The catalog's folder is the program's, as the parent left it.
  const TProgramPathScope Scope{ExtractFilePath(Catalog) + QStringLiteral("bibliona")};
  SetMessageHandler([](TMessageKind, const String&) {});
  const TRound Round = runRound(Use);
  std::printf("round %f %f %f %f %f\n", Round.FirstMs, Round.LaterMs, Round.ShownMb, Round.UsedMb, Round.EndedMb);
  std::fflush(stdout);
  // The figures are out; the program's close is not this benchmark's.
  std::_Exit(0);
}

// ---------------------------------------------------------------------------
// the rounds

bool runProcess(const String& Program, const char* Use, const String& Catalog, TRound& Round) {
  QProcess Process;
  Process.start(Program, {QString::fromUtf8(UseOption) + QString::fromUtf8(Use), QString::fromUtf8(CatalogOption) + Catalog});
  Process.waitForFinished(-1);
  const QList<QByteArray> Fields = Process.readAllStandardOutput().trimmed().split('\n').back().split(' ');
  if (Fields.size() != 6 || Fields[0] != "round") return false;
  Round = {Fields[1].toDouble(), Fields[2].toDouble(), Fields[3].toDouble(), Fields[4].toDouble(),
           Fields[5].toDouble()};
  return true;
}

void report(benchmark::State& State, const char* Prefix, const std::vector<TRound>& Rounds) {
  auto medianOf = [&](const std::function<double(const TRound&)>& Figure) {
    std::vector<double> Values;
    for (const TRound& Round : Rounds) Values.push_back(Figure(Round));
    return median(Values);
  };
  const std::string P = Prefix;
  State.counters[P + "first_ms"] = medianOf([](const TRound& R) { return R.FirstMs; });
  State.counters[P + "later_ms"] = medianOf([](const TRound& R) { return R.LaterMs; });
  State.counters[P + "first_x_later"] = medianOf([](const TRound& R) { return R.FirstMs / R.LaterMs; });
  State.counters[P + "shown_mb"] = medianOf([](const TRound& R) { return R.ShownMb; });
  State.counters[P + "used_mb"] = medianOf([](const TRound& R) { return R.UsedMb; });
  State.counters[P + "used_x_shown"] = medianOf([](const TRound& R) { return R.UsedMb / R.ShownMb; });
  State.counters[P + "ended_x_shown"] = medianOf([](const TRound& R) { return R.EndedMb / R.ShownMb; });
}

// Arguments: the catalog's size, the use (Uses).  The time is the median
// first use of this program's rounds.
void BM_FirstUseAfterAFreshStart(benchmark::State& State) {
  const TProgramFolder Program(int(State.range(0)));
  const char* Use = Uses[State.range(1)];
  const String Catalog = catalogFile(int(State.range(0))).Path();
  const String Baseline = qEnvironmentVariable("BIBLIONA_BASELINE_BENCH");
  std::vector<TRound> Ours, Base;
  for (auto _ : State) {
    TRound Round;
    if (!runProcess(QCoreApplication::applicationFilePath(), Use, Catalog, Round)) {
      State.SkipWithError("a round did not report its figures");
      return;
    }
    Ours.push_back(Round);
    State.SetIterationTime(Round.FirstMs / 1000);
    if (!Baseline.isEmpty() && runProcess(Baseline, Use, Catalog, Round)) Base.push_back(Round);
  }
  report(State, "", Ours);
  if (!Base.empty()) report(State, "base_", Base);
}
BENCHMARK(BM_FirstUseAfterAFreshStart)
    ->ArgsProduct({{ReferenceCount, 1000000}, {0, 1, 2}})
    ->ArgNames({"refs", "use"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  for (int I = 1; I < argc; ++I)
    if (std::strncmp(argv[I], UseOption, std::strlen(UseOption)) == 0)
      for (int J = 1; J < argc; ++J)
        if (std::strncmp(argv[J], CatalogOption, std::strlen(CatalogOption)) == 0)
          return roundMain(argc, argv, argv[I] + std::strlen(UseOption),
                           String::fromUtf8(argv[J] + std::strlen(CatalogOption)));
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
