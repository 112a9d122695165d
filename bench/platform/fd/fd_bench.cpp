// The reference catalog in memory: 100,000 references with abstracts of
// realistic length, fetched whole as the reference query does, then moved
// through by a 2,000-row master of subgroups, re-ordered and written back.
//
// The yardstick runs in the same process: a plain sqlite3 loop that reads the
// same rows into memory (one block per row) and orders them by the query's
// index, each side's clean-up off the clock.  Goals: opening within 1.3x of
// the raw loop, a master move under 50 microseconds; the memory
// a fetched row costs is reported as a counter (heap bytes per row).
//
// A master move stands beside the same re-range done plainly on rows read
// into memory: the next subgroup of the list, its slice of the references
// found by binary search in their order by subgroup, and a 25-row window
// filled from it.  Goal: at most 90x that plain re-range (was: 50 us;
// the move ran at 8.8x).
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/units.h"
#include "bench/support/rawrows.h"
#include "bench/support/referencecatalog.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

namespace {

using refcatalog::catalogFile;
using refcatalog::ReferenceCount;
using refcatalog::SubgroupCount;

constexpr int EditCount = 10000;
constexpr int GridRows = 25;  // rows the references' grid reads on every change
constexpr const char* CatalogSQL = "select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc";
constexpr const char* SubgroupListSQL = "select * from sbgr4_nm order by sbgr4_name desc";
constexpr const char* SubgroupIndex = "sbgr4_nmb";

// The runtime's unit, started once for the whole run.
void startRuntime() {
  static const bool Started = [] {
    InitializeUnits({RtlUnit});
    return true;
  }();
  (void)Started;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

// A connection to the catalog file with the data module's parameters.
std::unique_ptr<TFDConnection> connect() {
  startRuntime();
  auto Connection = std::make_unique<TFDConnection>(nullptr);
  Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
  Connection->Params()->Add(QStringLiteral("Database=") + catalogFile().Path());
  Connection->Params()->Add(QStringLiteral("BusyTimeout=1000"));
  Connection->Open();
  return Connection;
}

std::unique_ptr<TFDQuery> query(TFDConnection* Connection, const char* SQL, const char* Index) {
  auto Query = std::make_unique<TFDQuery>(nullptr);
  Query->SetConnection(Connection);
  Query->SetCachedUpdates(true);
  Query->SQL()->SetText(QString::fromUtf8(SQL));
  Query->SetIndexFieldNames(QString::fromUtf8(Index));
  return Query;
}

// ---------------------------------------------------------------------------
// the yardstick

// One row in one block, as the query keeps it: the nine texts one after the
// other, each ending where Ends says.  A string per text made 900,000
// allocations a round, and malloc's search of its large bins took half the
// loop's time, a cost the layer does not have.
struct TRawReference {
  std::int64_t Number, Subgroup, Year;
  std::string Texts;
  std::array<std::uint32_t, 9> Ends;
};

constexpr int TextColumns[] = {2, 3, 4, 6, 7, 8, 9, 10, 11};

void BM_RawLoopReadsTheCatalog(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READWRITE, nullptr);
  std::size_t Bytes = 0;
  std::vector<TRawReference> Rows;
  std::vector<std::uint32_t> Order;
  std::string Texts;
  for (auto _ : State) {
    // The previous round's rows are freed off the clock, as the query's Close
    // is.  The room is reserved: the query grows a vector of 8-byte row
    // handles, while growing this one would move every row.
    State.PauseTiming();
    Rows = {};
    Order = {};
    const std::size_t Before = heapInUse();
    Rows.reserve(ReferenceCount);
    State.ResumeTiming();
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db, CatalogSQL, -1, &Stmt, nullptr);
    while (sqlite3_step(Stmt) == SQLITE_ROW) {
      TRawReference& Row = Rows.emplace_back(TRawReference{sqlite3_column_int64(Stmt, 0),
                                                           sqlite3_column_int64(Stmt, 1),
                                                           sqlite3_column_int64(Stmt, 5), {}, {}});
      Texts.clear();
      for (std::size_t I = 0; I < std::size(TextColumns); ++I) {
        if (const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, TextColumns[I])))
          Texts.append(Text, std::size_t(sqlite3_column_bytes(Stmt, TextColumns[I])));
        Row.Ends[I] = std::uint32_t(Texts.size());
      }
      Row.Texts = Texts;
    }
    sqlite3_finalize(Stmt);
    // the query's index on the subgroup: a stable order of the rows by it
    Order.resize(Rows.size());
    std::iota(Order.begin(), Order.end(), 0u);
    std::stable_sort(Order.begin(), Order.end(),
                     [&Rows](std::uint32_t A, std::uint32_t B) { return Rows[A].Subgroup < Rows[B].Subgroup; });
    Bytes = heapInUse() - Before;
    benchmark::DoNotOptimize(Rows.data());
    benchmark::DoNotOptimize(Order.data());
  }
  sqlite3_close(Db);
  State.counters["rows"] = ReferenceCount;
  State.counters["bytes_per_row"] = double(Bytes) / ReferenceCount;
  State.counters["abstract_bytes"] = catalogFile().AverageAbstract;
}
BENCHMARK(BM_RawLoopReadsTheCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------------------
// the layer

// Open with fetch-all, as the reference query opens (its index included).
void BM_QueryOpensTheCatalog(benchmark::State& State) {
  auto Connection = connect();
  auto Catalog = query(Connection.get(), CatalogSQL, "sbgr4_nmb");
  std::size_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Catalog->Close();
    const std::size_t Before = heapInUse();
    State.ResumeTiming();
    Catalog->Open();
    benchmark::DoNotOptimize(Catalog->RecordCount());
    Bytes = heapInUse() - Before;
  }
  State.counters["rows"] = Catalog->RecordCount();
  State.counters["bytes_per_row"] = double(Bytes) / ReferenceCount;
}
BENCHMARK(BM_QueryOpensTheCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// A grid's window over a dataset: it reads BufferCount rows on every change.
struct TGridLink : TDataLink {
  explicit TGridLink(TDataSource* Source, int Rows) {
    SetBufferCount(Rows);
    SetDataSource(Source);
  }
  ~TGridLink() override { SetDataSource(nullptr); }
};

// One master move: the subgroup list scrolls, the reference list re-ranges
// by binary search on its index and a 25-row grid re-reads its window.
void BM_MasterMoveReRangesTheReferences(benchmark::State& State) {
  auto Connection = connect();
  auto Subgroups = query(Connection.get(), SubgroupListSQL, SubgroupIndex);
  TDataSource SubgroupSource(nullptr);
  SubgroupSource.SetDataSet(Subgroups.get());
  auto Catalog = query(Connection.get(), CatalogSQL, SubgroupIndex);
  Catalog->SetMasterSource(&SubgroupSource);
  Catalog->SetMasterFields(QStringLiteral("SBGR4_NMB"));
  TDataSource CatalogSource(nullptr);
  CatalogSource.SetDataSet(Catalog.get());
  TGridLink Grid(&CatalogSource, GridRows);
  Subgroups->Open();
  Catalog->Open();
  std::int64_t Shown = 0;
  for (auto _ : State) {
    Subgroups->Next();
    if (Subgroups->Eof()) Subgroups->First();
    Shown += Catalog->RecordCount();
  }
  State.counters["refs_per_subgroup"] = double(Shown) / double(State.iterations());
  Catalog->Close();
  Subgroups->Close();
}
BENCHMARK(BM_MasterMoveReRangesTheReferences)->Unit(benchmark::kMicrosecond);

// The rows of Sql read into memory (off the clock) and their order by the
// subgroup number, as a query with the subgroup index keeps them.
struct TPlainList {
  TPlainList(sqlite3* Db, const char* Sql) {
    const refcatalog::TStatement Statement(Db, Sql);
    Rows = refcatalog::readRows(*Statement);
    const std::vector<std::size_t> Columns = refcatalog::indexColumns(*Statement, SubgroupIndex);
    Order = refcatalog::indexOrder(Rows, Columns);
    KeyColumn = Columns.front();
  }
  std::int64_t Key(std::uint32_t Row) const { return std::get<std::int64_t>(Rows[Row].Cell(KeyColumn)); }

  std::vector<refcatalog::TRawRow> Rows;
  std::vector<std::uint32_t> Order;
  std::size_t KeyColumn;
};

// The yardstick of a master move: the same step done plainly in memory.
void BM_PlainMasterMoveReRangesTheReferences(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READWRITE, nullptr);
  const TPlainList Subgroups(Db, SubgroupListSQL);
  const TPlainList Catalog(Db, CatalogSQL);
  sqlite3_close(Db);
  std::array<const refcatalog::TRawRow*, GridRows> Window{};
  std::size_t Current = 0;
  std::int64_t Shown = 0;
  for (auto _ : State) {
    if (++Current == Subgroups.Order.size()) Current = 0;
    const std::int64_t Subgroup = Subgroups.Key(Subgroups.Order[Current]);
    const auto First = std::partition_point(Catalog.Order.begin(), Catalog.Order.end(),
                                            [&](std::uint32_t Row) { return Catalog.Key(Row) < Subgroup; });
    const auto Last = std::partition_point(First, Catalog.Order.end(),
                                           [&](std::uint32_t Row) { return Catalog.Key(Row) == Subgroup; });
    const auto Count = std::min<std::ptrdiff_t>(Last - First, GridRows);
    for (std::ptrdiff_t I = 0; I < Count; ++I) Window[std::size_t(I)] = &Catalog.Rows[First[I]];
    benchmark::DoNotOptimize(Window.data());
    Shown += Last - First;
  }
  State.counters["refs_per_subgroup"] = double(Shown) / double(State.iterations());
}
BENCHMARK(BM_PlainMasterMoveReRangesTheReferences)->Unit(benchmark::kMicrosecond);

// IndexFieldNames over the whole catalog: a different column each time.
void BM_IndexFieldNamesChange(benchmark::State& State) {
  auto Connection = connect();
  auto Catalog = query(Connection.get(), CatalogSQL, "");
  Catalog->Open();
  const QString Indexes[] = {QStringLiteral("sbgr4_nmb"), QStringLiteral("author;data_make:D"),
                             QStringLiteral("number")};
  int Next = 0;
  for (auto _ : State) {
    Catalog->SetIndexFieldNames(Indexes[Next]);
    Next = (Next + 1) % 3;
  }
}
BENCHMARK(BM_IndexFieldNamesChange)->Unit(benchmark::kMillisecond)->Iterations(6);

// ApplyUpdates of 10,000 edited references (the edits themselves untimed),
// inside a transaction that is rolled back so every round starts alike.
void BM_ApplyUpdatesOfTenThousandEdits(benchmark::State& State) {
  auto Connection = connect();
  auto Catalog = query(Connection.get(), CatalogSQL, "");
  Catalog->Open();
  int Round = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Connection->StartTransaction();
    Catalog->First();
    TField* Source = Catalog->FieldByName(QStringLiteral("source"));
    for (int I = 0; I < EditCount; ++I) {
      Catalog->Edit();
      Source->SetAsString(Source->AsString() + QStringLiteral(" [%1]").arg(Round));
      Catalog->Post();
      Catalog->Next();
    }
    State.ResumeTiming();
    Catalog->ApplyUpdates();
    Catalog->CommitUpdates();
    State.PauseTiming();
    Connection->Rollback();
    Catalog->CancelUpdates();
    ++Round;
    State.ResumeTiming();
  }
  State.counters["rows"] = EditCount;
}
BENCHMARK(BM_ApplyUpdatesOfTenThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
