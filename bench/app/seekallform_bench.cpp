// The search window on the 100,000-reference catalog, offscreen, and the
// platform's plain grid beside the data grid:
//   MakeQuery through the window (the wait window, the grid's and the memos'
//   repaint included), a words query and the last-month query, against what
//   a user could do instead: the same statement with the same values run in
//   a query shown in the platform's plain grid of the search grid's size,
//   repainted.  Goal: the window within 1.5x that.  The raw sqlite3 loop
//   that runs the statement and reads every row found into memory stays
//   beside them as the floor; it paints nothing, and the window's grid
//   repaint is most of a small search's time;
//   "Копировать все в буффер" with 1,000 found references against a raw
//   INSERT ... SELECT of the same rows into the buffer: a user waits under
//   50 ms;
//   the plain grid's one-row scroll (the dataset's Next at the last visible
//   row, with its repaint) over 100,000 rows, against the data grid's
//   of the same size and columns.
#include "app/seekallform.h"
#include "bench/support/guibench.h"
#include "bench/support/mainwindowstart.h"
#include "bench/support/rawrows.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/dbunit.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdparams.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace refcatalog;

// The last month of the catalog's entry dates, which run to 2024.
const TDateTime Today = EncodeDate(2024, 10, 15);
constexpr const char* Words = "clinical+trial";
// The buffer copy's found references: the first 1,000.
constexpr int CopiedRows = 1000;
constexpr const char* CopiedWhere = "NUMBER <= 1000";
constexpr const char* RawCopy =
    "INSERT INTO cat_arc (sbgr4_nmb, source, summary, author, journal, file_doc, data_make, data_input) "
    "SELECT 874, source, summary, author, journal, file_doc, data_make, data_input FROM bibliona "
    "WHERE NUMBER <= 1000";
constexpr int GridWidth = 1000, GridHeight = 700;
constexpr const char* ScrollSQL =
    "select number, source, author, journal, data_make, file_type, doi, data_input, file_doc, sbgr4_nmb "
    "from bibliona order by number";

struct TFree {
  void operator()(TObject* Obj) const { Obj->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

// The main window with the search window made at its start and shown, today
// pinned.
struct TSearchWindow {
  TSearchWindow() {
    startMainWindow();
    Application->CreateForm(fmSeekAll);
    fmSeekAll->Show();
    Application->ProcessMessages();
  }
  ~TSearchWindow() {
    fmSeekAll->Free();
    fmSeekAll = nullptr;
    freeMainWindow();
  }
  TManualClock Clock{Today};
  TClockScope ClockScope{Clock};
  TProgramFolder Program;
};

// The statement fdqSeek ran last and its values, as a raw loop runs them,
// and the size of the grid the window showed them in.
struct TRawSeek {
  TRawSeek() = default;
  TRawSeek(TFDQuery* Seek, TControl* Grid)
      : SQL(Seek->SQL()->Text().toStdString()), GridWidth(Grid->Width()), GridHeight(Grid->Height()) {
    for (int I = 0; I < Seek->Params()->Count(); ++I) {
      TFDParam* Param = Seek->Params()->Items(I);
      Values.emplace_back(":" + Param->Name().toStdString(), Param->AsString().toStdString());
    }
  }
  std::string SQL;
  std::vector<std::pair<std::string, std::string>> Values;
  Integer GridWidth = 0, GridHeight = 0;
};

// What the window benchmarks ran, for the yardsticks registered after them.
TRawSeek WordsSeek;
TRawSeek LastMonthSeek;

// A yardstick run without its window benchmark before it has nothing to run.
bool leftByTheWindow(benchmark::State& State, const TRawSeek& Seek) {
  if (!Seek.SQL.empty()) return true;
  State.SkipWithError("the window's benchmark must run first, in the same run and order");
  return false;
}

// The window's search, timed: Run makes it; the yardsticks' statement is what
// it left in fdqSeek.
void searchThroughTheWindow(benchmark::State& State, const std::function<void()>& Arrange,
                            const std::function<void()>& Run, TRawSeek* Left = nullptr) {
  TSearchWindow Window;
  Arrange();
  for (auto _ : State) {
    Run();
    Application->ProcessMessages();
  }
  State.counters["rows"] = dmCatalog->fdqSeek->RecordCount();
  if (Left) *Left = TRawSeek(dmCatalog->fdqSeek, fmSeekAll->dbgrSeekAll);
}

// The raw loop over what the window ran: a fresh connection, the statement
// prepared, its values bound, every row read into memory.
void rawSearch(benchmark::State& State, const TRawSeek& Seek) {
  if (!leftByTheWindow(State, Seek)) return;
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READONLY, nullptr);
  std::size_t Rows = 0;
  for (auto _ : State) {
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db, Seek.SQL.c_str(), -1, &Stmt, nullptr) != SQLITE_OK) {
      State.SkipWithError(sqlite3_errmsg(Db));
      break;
    }
    for (const auto& [Name, Value] : Seek.Values)
      sqlite3_bind_text(Stmt, sqlite3_bind_parameter_index(Stmt, Name.c_str()), Value.c_str(), int(Value.size()),
                        SQLITE_TRANSIENT);
    const std::vector<TRawRow> Found = readRows(Stmt);
    Rows = Found.size();
    sqlite3_finalize(Stmt);
  }
  State.counters["rows"] = double(Rows);
  sqlite3_close(Db);
}

// A connection of its own to the catalog file.
TOwned<TFDConnection> connect() {
  TOwned<TFDConnection> Connection(new TFDConnection(nullptr));
  Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
  Connection->Params()->Add(QStringLiteral("Database=") + catalogFile().Path());
  Connection->Open();
  return Connection;
}

// The user's alternative: the window's statement and values in a query on a
// fresh connection, shown in the platform's plain grid of the search grid's
// size on a shown form; each run closes and opens the query and lets the
// grid repaint.
void plainGridSearch(benchmark::State& State, const TRawSeek& Seek) {
  if (!leftByTheWindow(State, Seek)) return;
  TOwned<TFDConnection> Connection = connect();
  TOwned<TFDQuery> Query(new TFDQuery(nullptr));
  Query->SetConnection(Connection.get());
  Query->SQL()->SetText(QString::fromStdString(Seek.SQL));
  TOwned<TForm> Form(new TForm(nullptr));
  Form->SetBounds(0, 0, Seek.GridWidth + 50, Seek.GridHeight + 50);
  auto* Source = new TDataSource(Form.get());
  Source->SetDataSet(Query.get());
  auto* Grid = new TDBGrid(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetDataSource(Source);
  Grid->SetBounds(0, 0, Seek.GridWidth, Seek.GridHeight);
  Form->Show();
  for (auto _ : State) {
    Query->Close();
    for (const auto& [Name, Value] : Seek.Values)
      Query->ParamByName(QString::fromStdString(Name.substr(1)))->SetAsString(QString::fromStdString(Value));
    Query->Open();
    Application->ProcessMessages();
  }
  State.counters["rows"] = Query->RecordCount();
  Query->Close();
}

// The words query's boxes: every year, the words, the entry dates to today.
void typeWords() {
  fmSeekAll->seYear11->SetValue(1900);
  fmSeekAll->seYear21->SetValue(2300);
  fmSeekAll->edTitle->SetText(QString::fromLatin1(Words));
}

void BM_WindowWordsQuery(benchmark::State& State) {
  searchThroughTheWindow(State, typeWords, [] { fmSeekAll->MakeQuery(); }, &WordsSeek);
}
BENCHMARK(BM_WindowWordsQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainGridWordsQuery(benchmark::State& State) { plainGridSearch(State, WordsSeek); }
BENCHMARK(BM_PlainGridWordsQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RawLoopWordsQuery(benchmark::State& State) { rawSearch(State, WordsSeek); }
BENCHMARK(BM_RawLoopWordsQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowLastMonthQuery(benchmark::State& State) {
  searchThroughTheWindow(State, [] {}, [] { fmSeekAll->LastMonthQuery(); }, &LastMonthSeek);
}
BENCHMARK(BM_WindowLastMonthQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainGridLastMonthQuery(benchmark::State& State) { plainGridSearch(State, LastMonthSeek); }
BENCHMARK(BM_PlainGridLastMonthQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RawLoopLastMonthQuery(benchmark::State& State) { rawSearch(State, LastMonthSeek); }
BENCHMARK(BM_RawLoopLastMonthQuery)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Копировать все в буффер" on the first 1,000 references found; each run
// adds its copies to the buffer, as a user's repeated copy would.
void BM_WindowAllToBuffer(benchmark::State& State) {
  TSearchWindow Window;
  OpenSeek(dmCatalog->fdqSeek, {QLatin1String("Select * from bibliona where ") + QLatin1String(CopiedWhere) +
                                    QLatin1String(" order by DATA_MAKE desc, DATA_INPUT desc"),
                                {}});
  const int Before = dmCatalog->fdqSelected->RecordCount();
  for (auto _ : State) {
    fmSeekAll->tbtnAllToBuffer1Click(nullptr);
    Application->ProcessMessages();
  }
  State.counters["rows"] = double(dmCatalog->fdqSelected->RecordCount() - Before) / double(State.iterations());
}
BENCHMARK(BM_WindowAllToBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the same rows copied by one statement, each run rolled back
// off the clock.
void BM_RawInsertSelectToBuffer(benchmark::State& State) { RawStatementRolledBack(State, RawCopy); }
BENCHMARK(BM_RawInsertSelectToBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------------------
// one-row scrolls over the whole catalog

// A shown form holding a grid of the benchmark's size over the catalog's
// 100,000 references; Make puts the grid on the form and the source.
struct TScrollPage {
  explicit TScrollPage(const std::function<TWinControl*(TForm*, TDataSource*)>& Make)
      : Connection(connect()), Query(new TFDQuery(nullptr)), Form(new TForm(nullptr)) {
    Query->SetConnection(Connection.get());
    Query->SQL()->SetText(QString::fromLatin1(ScrollSQL));
    Query->Open();
    Form->SetBounds(0, 0, GridWidth + 50, GridHeight + 50);
    auto* Source = new TDataSource(Form.get());
    Source->SetDataSet(Query.get());
    Grid = Make(Form.get(), Source);
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, GridWidth, GridHeight);
    Form->Show();
    Grid->Repaint();
  }
  ~TScrollPage() { Form.reset(); }

  // Next at the last visible row, each followed by its repaint.
  void scroll(benchmark::State& State, Integer VisibleRows) {
    const auto toLastVisibleRow = [&] {
      Query->First();
      Query->MoveBy(VisibleRows - 1);
      Grid->Update();
    };
    toLastVisibleRow();
    for (auto _ : State) {
      if (Query->Eof()) {
        State.PauseTiming();
        toLastVisibleRow();
        State.ResumeTiming();
      }
      Query->Next();
      Grid->Update();
    }
    State.counters["rows"] = Query->RecordCount();
    State.counters["visible_rows"] = VisibleRows;
  }

  TOwned<TFDConnection> Connection;
  TOwned<TFDQuery> Query;
  TOwned<TForm> Form;
  TWinControl* Grid = nullptr;
};

void BM_PlainGridOneRowScroll(benchmark::State& State) {
  TDBGrid* Grid = nullptr;
  TScrollPage Page([&Grid](TForm* Form, TDataSource* Source) {
    Grid = new TDBGrid(Form);
    Grid->SetDataSource(Source);
    return Grid;
  });
  Page.scroll(State, Grid->VisibleRowCount());
}
BENCHMARK(BM_PlainGridOneRowScroll)->Unit(benchmark::kMicrosecond);

void BM_DataGridOneRowScroll(benchmark::State& State) {
  TDBGridEh* Grid = nullptr;
  TScrollPage Page([&Grid](TForm* Form, TDataSource* Source) {
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetDataSource(Source);
    return Grid;
  });
  Page.scroll(State, Grid->DataRowCount());
}
BENCHMARK(BM_DataGridOneRowScroll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
