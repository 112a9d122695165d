// The free SQL window on the 100,000-reference catalog, offscreen:
//   "Query" with "select * from bibliona" through the window (the wait
//   cursor, the store of the result before, the grid's repaint included),
//   against a raw sqlite3 loop that runs the same statement and reads every
//   row into memory, as the grid's query keeps them.  Goal: the window
//   within 1.5x its loop;
//   "Copy of selection to clipboard" (into the buffer) with 1,000 result
//   rows against a raw INSERT ... SELECT of the same rows into the buffer:
//   the ratio is reported.
#include "app/mainwindow.h"
#include "app/sqlform.h"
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
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

namespace {

using namespace refcatalog;

constexpr const char* AllReferences = "select * from bibliona";
constexpr const char* CopiedRows = "select * from bibliona where NUMBER <= 1000";
constexpr const char* RawCopy =
    "INSERT INTO cat_arc (number, sbgr4_nmb, source, summary, author, journal, file_doc, file_type, data_make, "
    "data_input) SELECT number, 874, source, summary, author, journal, file_doc, file_type, data_make, data_input "
    "FROM bibliona WHERE NUMBER <= 1000";

// The main window with the SQL window shown over it (not modally: the
// benchmark drives it); freeing the window rolls its level back.
struct TSqlWindow {
  TSqlWindow() {
    startMainWindow();
    Window = CreateForm<TfmSQL>(fmMain, fmMain->Settings);
    Window->Show();
    Application->ProcessMessages();
  }
  ~TSqlWindow() {
    Window->Free();
    freeMainWindow();
  }
  void run(const char* Sql) {
    Window->Memo1->SetText(QString::fromLatin1(Sql));
    Window->tbtnSQLClick(nullptr);
    Application->ProcessMessages();
  }
  TProgramFolder Program;
  TfmSQL* Window = nullptr;
};

void BM_WindowSelectAll(benchmark::State& State) {
  TSqlWindow Sql;
  for (auto _ : State) Sql.run(AllReferences);
  State.counters["rows"] = dmCatalog->fdqSeek->RecordCount();
}
BENCHMARK(BM_WindowSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RawLoopSelectAll(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READONLY, nullptr);
  std::size_t Rows = 0;
  for (auto _ : State) {
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db, AllReferences, -1, &Stmt, nullptr) != SQLITE_OK) {
      State.SkipWithError(sqlite3_errmsg(Db));
      break;
    }
    Rows = readRows(Stmt).size();
    sqlite3_finalize(Stmt);
  }
  State.counters["rows"] = double(Rows);
  sqlite3_close(Db);
}
BENCHMARK(BM_RawLoopSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each run adds its copies to the buffer, as a user's repeated copy would.
void BM_WindowAllToBuffer(benchmark::State& State) {
  TSqlWindow Sql;
  Sql.run(CopiedRows);
  const int Before = dmCatalog->fdqSelected->RecordCount();
  for (auto _ : State) {
    Sql.Window->mnpAllToBufferClick(nullptr);
    Application->ProcessMessages();
  }
  State.counters["rows"] = double(dmCatalog->fdqSelected->RecordCount() - Before) / double(State.iterations());
}
BENCHMARK(BM_WindowAllToBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the same rows copied by one statement, each run rolled back
// off the clock.
void BM_RawInsertSelectToBuffer(benchmark::State& State) { RawStatementRolledBack(State, RawCopy); }
BENCHMARK(BM_RawInsertSelectToBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
