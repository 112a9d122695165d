// The raw yardsticks of the catalog benchmarks: rows read through SQLite's C
// API into memory the way a query keeps them, with nothing of the data layer.
#pragma once

#include "bench/support/referencecatalog.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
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

// A row's texts live in one block, as a query keeps a row: a string per text
// made malloc's search of its bins the loop's largest cost, one the layer
// does not have.
struct TRawRow {
  std::vector<TCell> Cells;
  std::string Texts;
};

// Every row Stmt gives, every column read into memory by its type; the
// statement is reset for the next run.
inline std::vector<TRawRow> readRows(sqlite3_stmt* Stmt) {
  std::vector<TRawRow> Rows;
  const int Columns = sqlite3_column_count(Stmt);
  std::string Texts;
  while (sqlite3_step(Stmt) == SQLITE_ROW) {
    TRawRow& Row = Rows.emplace_back();
    Row.Cells.resize(std::size_t(Columns));
    Texts.clear();
    for (int C = 0; C < Columns; ++C) switch (sqlite3_column_type(Stmt, C)) {
        case SQLITE_INTEGER: Row.Cells[C] = sqlite3_column_int64(Stmt, C); break;
        case SQLITE_FLOAT: Row.Cells[C] = sqlite3_column_double(Stmt, C); break;
        case SQLITE_NULL: break;
        default: {
          const auto Begin = std::uint32_t(Texts.size());
          Texts.append(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, C)),
                       std::size_t(sqlite3_column_bytes(Stmt, C)));
          Row.Cells[C] = TTextSpan{Begin, std::uint32_t(Texts.size())};
        }
      }
    Row.Texts = Texts;
  }
  sqlite3_reset(Stmt);
  return Rows;
}

// A fresh connection to the catalog reads every row of each of Statements
// into memory an iteration, as the queries keep theirs; the rows and the
// connection go off the clock, as a query and a module free theirs later.
// Sets the counter "rows" to the rows one iteration read.
inline void RawLoopReadsStatements(benchmark::State& State, std::span<const char* const> Statements) {
  const std::string Path = catalogFile().PathUtf8();
  std::size_t Rows = 0;
  for (auto _ : State) {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::vector<TRawRow>> Read;
    Rows = 0;
    for (const char* Sql : Statements) {
      const TStatement Statement(Db, Sql);
      Rows += Read.emplace_back(readRows(*Statement)).size();
    }
    benchmark::DoNotOptimize(Read.data());
    State.PauseTiming();
    Read.clear();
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

}  // namespace refcatalog
