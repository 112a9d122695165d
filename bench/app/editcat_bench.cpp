// The classification editor on the 100,000-reference catalog, offscreen: its
// creation, show and first paint; and a move of the group grid, which
// re-filters and repaints the five grids below it.
//
// Yardstick in the same run: a raw sqlite3 read of the rows those five grids
// show after the move (each level's rows under the first row of the level
// above, every column stepped through).  Goals: the opening under 100 ms; the
// move within 3x of its yardstick.
#include "app/editcat.h"
#include "bench/support/guibench.h"
#include "bench/support/mainwindowstart.h"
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

#include <sqlite3.h>

namespace {

using namespace refcatalog;

struct TMainStarted {
  TMainStarted() { startMainWindow(); }
  ~TMainStarted() { freeMainWindow(); }
  const TProgramFolder Program;
};

// Made, shown (its level started) and painted; then closed and freed.
void BM_EditCatOpensAndPaints(benchmark::State& State) {
  const TMainStarted Main;
  for (auto _ : State) {
    auto* Window = new TfmEditCat(fmMain);
    Window->Show();
    Application->ProcessMessages();
    State.PauseTiming();
    Window->Close();
    Window->Free();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_EditCatOpensAndPaints)->Unit(benchmark::kMillisecond)->Iterations(20);

// The group grid moved between its first two rows, the five grids below
// repainted.
void BM_EditCatLevel1MoveRepaints(benchmark::State& State) {
  const TMainStarted Main;
  auto* Window = new TfmEditCat(fmMain);
  Window->Show();
  Application->ProcessMessages();
  TFDQuery* Groups = dmCatalog->fdqPart1;
  Groups->First();
  bool Down = true;
  for (auto _ : State) {
    if (Down)
      Groups->Next();
    else
      Groups->Prior();
    Down = !Down;
    Application->ProcessMessages();
  }
  Window->Close();
  Window->Free();
}
BENCHMARK(BM_EditCatLevel1MoveRepaints)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Steps Statement to its end, reading every column; answers the first
// column of the first row.
sqlite3_int64 readAll(sqlite3_stmt* Statement, sqlite3_int64 Key, int KeyColumn) {
  sqlite3_bind_int64(Statement, 1, Key);
  sqlite3_int64 First = 0;
  bool Any = false;
  while (sqlite3_step(Statement) == SQLITE_ROW) {
    for (int C = 0; C < sqlite3_column_count(Statement); ++C) benchmark::DoNotOptimize(sqlite3_column_text(Statement, C));
    if (!Any) First = sqlite3_column_int64(Statement, KeyColumn);
    Any = true;
  }
  sqlite3_reset(Statement);
  return First;
}

// The yardstick: the rows of levels 2 to 5 and the references under the
// first row of each level, for the first two groups in turn.
void BM_RawLowerLevelsRead(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().Path().toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr);
  const char* const Sql[] = {
      "SELECT sbgr1_nmb, * FROM sbgr1_nm WHERE gr_number = ?1 ORDER BY sbgr1_name DESC",
      "SELECT sbgr2_nmb, * FROM sbgr2_nm WHERE sbgr1_nmb = ?1 ORDER BY sbgr2_name DESC",
      "SELECT sbgr3_nmb, * FROM sbgr3_nm WHERE sbgr2_nmb = ?1 ORDER BY sbgr3_name DESC",
      "SELECT sbgr4_nmb, * FROM sbgr4_nm WHERE sbgr3_nmb = ?1 ORDER BY sbgr4_name DESC",
      "SELECT number, * FROM bibliona WHERE sbgr4_nmb = ?1 ORDER BY DATA_MAKE DESC, DATA_INPUT DESC",
  };
  std::vector<sqlite3_stmt*> Statements;
  for (const char* Text : Sql) {
    sqlite3_stmt* S = nullptr;
    if (sqlite3_prepare_v2(Db, Text, -1, &S, nullptr) != SQLITE_OK) State.SkipWithError(sqlite3_errmsg(Db));
    Statements.push_back(S);
  }
  std::vector<sqlite3_int64> GroupKeys;
  sqlite3_stmt* Groups = nullptr;
  sqlite3_prepare_v2(Db, "SELECT gr_number FROM gr_name ORDER BY gr_title DESC LIMIT 2", -1, &Groups, nullptr);
  while (sqlite3_step(Groups) == SQLITE_ROW) GroupKeys.push_back(sqlite3_column_int64(Groups, 0));
  sqlite3_finalize(Groups);
  size_t Turn = 0;
  for (auto _ : State) {
    sqlite3_int64 Key = GroupKeys[Turn++ % GroupKeys.size()];
    for (sqlite3_stmt* S : Statements) Key = readAll(S, Key, 0);
  }
  for (sqlite3_stmt* S : Statements) sqlite3_finalize(S);
  sqlite3_close(Db);
}
BENCHMARK(BM_RawLowerLevelsRead)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
