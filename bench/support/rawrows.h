// The raw yardsticks of the catalog benchmarks: rows read through SQLite's C
// API into memory the way a query keeps them, with nothing of the data layer.
#pragma once

#include "bench/support/referencecatalog.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace refcatalog {

// The references of one subgroup in the list's default order.
inline constexpr const char* SubgroupSQL =
    "select * from bibliona where sbgr4_nmb = ? order by DATA_MAKE desc, DATA_INPUT desc";

// A text's place in its row's block of texts.
struct TTextSpan {
  std::uint32_t Begin, End;
};
using TCell = std::variant<std::monostate, std::int64_t, double, TTextSpan>;
static_assert(std::is_trivially_copyable_v<TCell> && std::is_trivially_destructible_v<TCell>);

// A row in one heap block, as a query keeps a row: its column count, its
// cells, then the bytes of its texts.  A vector of cells beside a string
// made two blocks a row, work the layer does not do; and the handle is one
// pointer, as the query's, so that the vector of rows grows alike (a 16-byte
// handle cost the loop half its time more in malloc).
class TRawRow {
public:
  TRawRow(std::span<const TCell> Cells, std::string_view Texts)
      : FBlock(new std::uint64_t[1 + (Cells.size() * sizeof(TCell) + Texts.size() + 7) / 8]) {
    static_assert(alignof(TCell) <= alignof(std::uint64_t));
    FBlock[0] = Cells.size();
    std::uninitialized_copy(Cells.begin(), Cells.end(), reinterpret_cast<TCell*>(FBlock.get() + 1));
    std::memcpy(texts(), Texts.data(), Texts.size());
  }
  const TCell& Cell(std::size_t Column) const {
    return std::launder(reinterpret_cast<const TCell*>(FBlock.get() + 1))[Column];
  }
  std::string_view Text(TTextSpan Span) const { return {texts() + Span.Begin, Span.End - Span.Begin}; }

private:
  char* texts() const { return reinterpret_cast<char*>(FBlock.get() + 1) + FBlock[0] * sizeof(TCell); }

  std::unique_ptr<std::uint64_t[]> FBlock;
};
static_assert(sizeof(TRawRow) == sizeof(void*));

// Every row Stmt gives, every column read into memory by its type; the
// statement is reset for the next run.
inline std::vector<TRawRow> readRows(sqlite3_stmt* Stmt) {
  std::vector<TRawRow> Rows;
  const int Columns = sqlite3_column_count(Stmt);
  std::vector<TCell> Cells(static_cast<std::size_t>(Columns));
  std::string Texts;
  while (sqlite3_step(Stmt) == SQLITE_ROW) {
    Texts.clear();
    for (int C = 0; C < Columns; ++C) switch (sqlite3_column_type(Stmt, C)) {
        case SQLITE_INTEGER: Cells[C] = sqlite3_column_int64(Stmt, C); break;
        case SQLITE_FLOAT: Cells[C] = sqlite3_column_double(Stmt, C); break;
        case SQLITE_NULL: Cells[C] = std::monostate{}; break;
        default: {
          const auto Begin = std::uint32_t(Texts.size());
          Texts.append(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, C)),
                       std::size_t(sqlite3_column_bytes(Stmt, C)));
          Cells[C] = TTextSpan{Begin, std::uint32_t(Texts.size())};
        }
      }
    Rows.emplace_back(Cells, Texts);
  }
  sqlite3_reset(Stmt);
  return Rows;
}

// SQLite's order of two cells of a column: Null, then numbers, then text
// by its bytes, as the query's client-side index orders them.
inline int compareCells(const TRawRow& A, const TRawRow& B, std::size_t Column) {
  const TCell &X = A.Cell(Column), &Y = B.Cell(Column);
  auto ThreeWay = [](auto P, auto Q) { return int(P > Q) - int(P < Q); };
  auto Class = [](const TCell& C) { return std::holds_alternative<double>(C) ? 1 : int(C.index()); };
  if (Class(X) != Class(Y)) return ThreeWay(Class(X), Class(Y));
  if (std::holds_alternative<std::monostate>(X)) return 0;
  if (std::holds_alternative<TTextSpan>(X))
    return A.Text(std::get<TTextSpan>(X)).compare(B.Text(std::get<TTextSpan>(Y)));
  if (std::holds_alternative<std::int64_t>(X) && std::holds_alternative<std::int64_t>(Y))
    return ThreeWay(std::get<std::int64_t>(X), std::get<std::int64_t>(Y));
  auto Number = [](const TCell& C) {
    return std::holds_alternative<double>(C) ? std::get<double>(C) : double(std::get<std::int64_t>(C));
  };
  return ThreeWay(Number(X), Number(Y));
}

// The columns of Stmt named in IndexFieldNames ("a;b", any case), in order.
inline std::vector<std::size_t> indexColumns(sqlite3_stmt* Stmt, std::string_view IndexFieldNames) {
  std::vector<std::size_t> Result;
  while (!IndexFieldNames.empty()) {
    const std::size_t End = std::min(IndexFieldNames.find(';'), IndexFieldNames.size());
    const std::string Name(IndexFieldNames.substr(0, End));
    IndexFieldNames.remove_prefix(std::min(End + 1, IndexFieldNames.size()));
    for (int C = 0; C < sqlite3_column_count(Stmt); ++C)
      if (strcasecmp(sqlite3_column_name(Stmt, C), Name.c_str()) == 0) Result.push_back(std::size_t(C));
  }
  return Result;
}

// A query's statement and the fields of the client-side index it orders its
// rows by, as its IndexFieldNames (ascending only); "" keeps the statement's
// order.
struct TRawQuery {
  const char* SQL;
  const char* IndexFieldNames = "";
};

// The rows' order by Columns, stable over the statement's order.
inline std::vector<std::uint32_t> indexOrder(const std::vector<TRawRow>& Rows, const std::vector<std::size_t>& Columns) {
  std::vector<std::uint32_t> Order(Rows.size());
  std::iota(Order.begin(), Order.end(), 0u);
  std::stable_sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
    for (std::size_t Column : Columns)
      if (const int Result = compareCells(Rows[A], Rows[B], Column)) return Result < 0;
    return false;
  });
  return Order;
}

// The statements the main window's queries open with, in their order, with
// their client-side indexes.
inline constexpr TRawQuery MainWindowQueries[] = {
    {"SELECT * FROM gr_name ORDER BY gr_title DESC", "GR_TITLE;GR_NUMBER"},
    {"select * from sbgr1_nm order by sbgr1_name desc", "GR_NUMBER;sbgr1_name"},
    {"select * from sbgr2_nm order by sbgr2_name desc", "SBGR1_NMB;sbgr2_name"},
    {"select * from sbgr3_nm order by sbgr3_name desc", "SBGR2_NMB;sbgr3_name"},
    {"select * from sbgr4_nm order by sbgr4_name desc", "SBGR3_NMB;sbgr4_name"},
    {"select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc", "sbgr4_nmb"},
    {"select * from  cat_arc"},
    {"select * from reference"},
};

// A fresh connection to the catalog reads every row of each of Queries into
// memory an iteration and orders them by their indexes, as the queries keep
// theirs; the rows and the connection go off the clock, as a query and a
// module free theirs later.  Sets the counter "rows" to the rows one
// iteration read.  References picks the catalog.
inline void RawLoopReadsStatements(benchmark::State& State, std::span<const TRawQuery> Queries,
                                   int References = ReferenceCount) {
  const std::string Path = catalogFile(References).PathUtf8();
  std::size_t Rows = 0;
  for (auto _ : State) {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::vector<TRawRow>> Read;
    std::vector<std::vector<std::uint32_t>> Orders;
    Rows = 0;
    for (const TRawQuery& Query : Queries) {
      const TStatement Statement(Db, Query.SQL);
      Rows += Read.emplace_back(readRows(*Statement)).size();
      const std::vector<std::size_t> Columns = indexColumns(*Statement, Query.IndexFieldNames);
      if (!Columns.empty()) Orders.push_back(indexOrder(Read.back(), Columns));
    }
    benchmark::DoNotOptimize(Read.data());
    benchmark::DoNotOptimize(Orders.data());
    State.PauseTiming();
    Read.clear();
    Orders.clear();
    sqlite3_close(Db);
    State.ResumeTiming();
  }
  State.counters["rows"] = double(Rows);
}

// The references of the next subgroup read again, a subgroup an iteration:
// the yardstick of a level-5 move.
inline void RawLoopReadsOneSubgroup(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().Path().toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE, nullptr);
  TStatement Statement(Db, SubgroupSQL);
  int Subgroup = 0;
  std::int64_t Shown = 0;
  for (auto _ : State) {
    Subgroup = Subgroup % SubgroupCount + 1;
    sqlite3_bind_int(*Statement, 1, Subgroup);
    const auto Rows = readRows(*Statement);
    Shown += std::int64_t(Rows.size());
    benchmark::DoNotOptimize(Rows.data());
  }
  State.counters["refs_per_subgroup"] = double(Shown) / double(State.iterations());
  sqlite3_close(Db);
}

// Runs Sql (a statement that writes) on the catalog file once an iteration,
// each run rolled back off the clock: the raw yardstick of a window's copy.
inline void RawStatementRolledBack(benchmark::State& State, const char* Sql) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READWRITE, nullptr);
  for (auto _ : State) {
    State.PauseTiming();
    sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
    State.ResumeTiming();
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK) State.SkipWithError(sqlite3_errmsg(Db));
    State.PauseTiming();
    State.counters["rows"] = sqlite3_changes(Db);
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    State.ResumeTiming();
  }
  sqlite3_close(Db);
}

}  // namespace refcatalog
