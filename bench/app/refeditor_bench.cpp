// The reference editor on the 100,000-reference catalog, offscreen: its show
// and first paint on a reference, and its close storing one changed row
// (post, apply, commit of the window's level, the program-wide commit that
// makes it durable).
//
// Yardstick in the same run: a raw sqlite3 UPDATE of the same row inside
// SAVEPOINT / RELEASE, then the same commit-and-begin of the outer
// transaction.  Goals: the show under 50 ms (a user notices above that); the
// close within 2x of its yardstick.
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
#include "platform/ui/windowing/windowingunit.h"

#include <sqlite3.h>

#include <memory>

namespace {

using namespace refcatalog;

// The main window and the editor on the catalog's first subgroup; the
// clipboard in memory, so the close's copy stays in the process.
struct TEditorStarted {
  TEditorStarted() {
    Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
    startMainWindow();
    Application->CreateForm(fmShow);
  }
  ~TEditorStarted() {
    fmShow->Free();
    fmShow = nullptr;
    freeMainWindow();
  }
  const TProgramFolder Program;
};

// Shown (FormShow runs) and painted, then closed unchanged.
void BM_EditorShowsAndPaints(benchmark::State& State) {
  const TEditorStarted Editor;
  for (auto _ : State) {
    fmShow->Show();
    Application->ProcessMessages();
    State.PauseTiming();
    fmShow->Close();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_EditorShowsAndPaints)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditorCloseStoresOneChangedRow(benchmark::State& State) {
  const TEditorStarted Editor;
  TField* Summary = dmCatalog->fdqCatalog->FieldByName(QStringLiteral("summary"));
  int Round = 0;
  for (auto _ : State) {
    State.PauseTiming();
    fmShow->Show();
    Application->ProcessMessages();
    Summary->SetAsString(QStringLiteral("changed abstract %1").arg(++Round));
    State.ResumeTiming();
    fmShow->Close();
  }
}
BENCHMARK(BM_EditorCloseStoresOneChangedRow)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The yardstick: the same row's UPDATE in a savepoint of an open transaction,
// released, then the transaction committed and begun again.
void BM_RawSavepointUpdateAndCommit(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open(catalogFile().Path().toUtf8().constData(), &Db);
  sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* Update = nullptr;
  sqlite3_prepare_v2(Db,
                     "UPDATE bibliona SET summary = ?1 WHERE number = "
                     "(SELECT number FROM bibliona WHERE sbgr4_nmb = 1 ORDER BY DATA_MAKE DESC, DATA_INPUT DESC)",
                     -1, &Update, nullptr);
  int Round = 0;
  for (auto _ : State) {
    const std::string Text = "changed abstract " + std::to_string(++Round);
    sqlite3_exec(Db, "SAVEPOINT editor", nullptr, nullptr, nullptr);
    sqlite3_bind_text(Update, 1, Text.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(Update) != SQLITE_DONE) State.SkipWithError(sqlite3_errmsg(Db));
    sqlite3_reset(Update);
    sqlite3_exec(Db, "RELEASE SAVEPOINT editor", nullptr, nullptr, nullptr);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(Update);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
}
BENCHMARK(BM_RawSavepointUpdateAndCommit)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
