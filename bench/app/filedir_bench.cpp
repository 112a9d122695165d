// The document check on the 100,000-reference catalog with 10,000 document
// paths, half of them existing files, offscreen: the window's CheckFiles
// (the statement, the pass, the list written; the question answered No)
// against a plain loop of stat over the same paths, read beforehand, in the
// same run.  Goal: at most 1.5x the loop.  Counters: both times, the ratio.
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/filedir.h"
#include "app/mainwindow.h"
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/grids.h"
#include "platform/db/dbunit.h"
#include "platform/os/osunit.h"
#include "platform/os/program.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace refcatalog;
using TClock = std::chrono::steady_clock;

// Must stay within a tenth of the catalog's reference numbers: the paths go to every tenth number,
// so 10,000 of them reach number 100,000.
constexpr int DocumentCount = 10000;

double seconds(TClock::duration Span) { return std::chrono::duration<double>(Span).count(); }

// The catalog with DocumentCount paths into Docs, every second one a file
// there; every other reference without a document.
std::vector<std::string> linkDocuments(const String& Catalog, const String& Docs) {
  sqlite3* Db = nullptr;
  sqlite3_open(QFile::encodeName(Catalog).constData(), &Db);
  // A single transaction holds the clearing and all the updates; without it each update would be a
  // commit of its own. Clearing first leaves no path from earlier data to be counted in the check.
  sqlite3_exec(Db, "BEGIN; UPDATE bibliona SET file_doc = NULL", nullptr, nullptr, nullptr);
  std::vector<std::string> Paths;
  sqlite3_stmt* Update = nullptr;
  sqlite3_prepare_v2(Db, "UPDATE bibliona SET file_doc = ? WHERE number = ?", -1, &Update, nullptr);
  for (int I = 1; I <= DocumentCount; ++I) {
    const std::string Path = Docs.toStdString() + "/" + std::to_string(I) + ".pdf";
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    // 2.pdf exists and 1.pdf does not, so 5,000 of the 10,000 paths are found.
    if (I % 2 == 0) QFile(QString::fromStdString(Path)).open(QIODevice::WriteOnly);
    sqlite3_bind_text(Update, 1, Path.c_str(), -1, SQLITE_TRANSIENT);
    // Spreads the paths over the whole table: path 1 goes to reference 10, path 2 to 20, path
    // 10,000 to 100,000.
    sqlite3_bind_int(Update, 2, I * 10);
    sqlite3_step(Update);
    // A stepped statement takes new bindings only after a reset.
    sqlite3_reset(Update);
    Paths.push_back(Path);
  }
  // Finalized before the close, since sqlite3_close refuses a connection that still has
  // statements.
  sqlite3_finalize(Update);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
  return Paths;
}

void BM_CheckFilesAgainstAStatLoop(benchmark::State& State) {
  const String Catalog = catalogFile().Path();
  const String Folder = ExtractFilePath(Catalog);
  QTemporaryDir Docs;
  // The links are written and their connection closed before the data module is made. Docs must
  // live as long as the measuring, because its destructor removes the folder with the files.
  const std::vector<std::string> Paths = linkDocuments(Catalog, Docs.path());
  QDir(Folder).mkpath(QStringLiteral("report"));
  QFile(Folder + QStringLiteral("bibliona")).open(QIODevice::WriteOnly);
  QFile Settings(Folder + QStringLiteral("bibliona.ini"));
  Settings.open(QIODevice::WriteOnly);
  Settings.write(QStringLiteral("[System]\nIsLastCatalog=0\nFirstPart=1,1,1,1,1,1\nDataBase=bibliona.sqlite\n"
                                "[Save]\nLastSaveDate=2026-01-01\nInterval=365\n[Report]\nReportCatalog=%1report/\n")
                     .arg(Folder)
                     .toUtf8());
  // Closing flushes the buffered settings to disk before the program's objects are made.
  Settings.close();
  const TProgramPathScope Program(Folder + QStringLiteral("bibliona"));
  SetMessageHandler([](TMessageKind, const String&) {});
  SetQuestionHandler([](TMessageKind, const String&, const String&, TMessageButtons) { return TMessageAnswer::No; });
  dmCatalog = new TdmCatalog(Application);
  Application->CreateForm(fmMain);
  fmMain->Show();
  fmFileDir = CreateForm<TfmFileDir>(fmMain);
  fmFileDir->Show();
  // Handles the events the two shows have queued, so that they don't fall into the first timed
  // check.
  Application->ProcessMessages();

  double Ours = 0;
  double Loop = 0;
  for (auto _ : State) {
    const TClock::time_point Start = TClock::now();
    fmFileDir->CheckFiles();
    const TClock::time_point End = TClock::now();
    Ours += seconds(End - Start);
    // Reports the check alone; the loop below runs in the same iteration but adds only to its own
    // total.
    State.SetIterationTime(seconds(End - Start));

    const TClock::time_point LoopStart = TClock::now();
    int Found = 0;
    struct stat Info;
    // Each comparison adds 1 for a path that exists and 0 for one that does not.
    for (const std::string& Path : Paths) Found += stat(Path.c_str(), &Info) == 0;
    Loop += seconds(TClock::now() - LoopStart);
    // Keeps the compiler from dropping the count as unused.
    benchmark::DoNotOptimize(Found);
  }
  const double Runs = double(State.iterations());
  State.counters["check_ms"] = 1000 * Ours / Runs;
  State.counters["stat_loop_ms"] = 1000 * Loop / Runs;
  // The number of runs cancels out, so this is total over total: 30 ms of checks against 20 ms of
  // loops gives 1.5.
  State.counters["ratio_to_loop"] = Ours / Loop;

  // Freed in the reverse order of creation, and before the handlers are reset, so a message or
  // question raised while closing is still answered without a user.
  fmFileDir->Free();
  fmFileDir = nullptr;
  fmMain->Free();
  fmMain = nullptr;
  dmCatalog->Free();
  dmCatalog = nullptr;
  SetQuestionHandler({});
  SetMessageHandler({});
}
// Manual time is what makes the benchmark use the value set in each iteration; wall time would
// include the stat loop.
BENCHMARK(BM_CheckFilesAgainstAStatLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
