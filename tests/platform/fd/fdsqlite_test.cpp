/*
 * Checks the scanning of SQL text for its first keyword, parameter names and whole keywords, the
 * quoting of names, and the preparing of one statement on a raw SQLite handle. The scanning cases
 * share one rule: text inside literals, quoted names and comments does not count, even when the
 * quote or comment is never closed.
 */
#include "platform/fd/fdsqlite.h"

#include "platform/fd/fdconsts.h"
#include "tests/support/testing.h"

#include <sqlite3.h>

namespace {

std::vector<String> names(std::initializer_list<const char*> Items) {
  std::vector<String> Result;
  for (const char* Item : Items) Result.push_back(String::fromUtf8(Item));
  return Result;
}

}  // namespace

// The keyword comes back in upper case and is matched as a whole word, so committed_rows is not
// COMMIT. A statement that opens with a literal has no keyword.
TEST(FDSQLiteText, FirstKeywordsAndTransactionStatements) {
  struct Case {
    const char* SQL;
    const char* Keyword;
    bool Transaction;
  } Cases[] = {
      {"", "", false},
      {"  -- only a comment", "", false},
      {"select 1", "SELECT", false},
      {"/* a */ /* b */\n\tBegin transaction", "BEGIN", true},
      {"--x\nrollback to s", "ROLLBACK", true},
      {"END", "END", true},
      {"savepoint a", "SAVEPOINT", true},
      {"RELEASE a", "RELEASE", true},
      {"commit;", "COMMIT", true},
      {"committed_rows", "COMMITTED_ROWS", false},
      {"'BEGIN'", "", false},
      {"/* unterminated comment BEGIN", "", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.SQL);
    EXPECT_EQ(FDFirstKeyword(String::fromUtf8(C.SQL)), String::fromUtf8(C.Keyword));
    EXPECT_EQ(FDIsTransactionStatement(String::fromUtf8(C.SQL)), C.Transaction);
  }
}

// Names are listed once, in order of appearance and without regard to case: :a and :A give just
// "a", the first spelling. A doubled quote stays inside its literal, so the :no after it''s is
// skipped while :after is found.
TEST(FDSQLiteText, ParameterMarkersOutsideLiteralsNamesAndComments) {
  struct Case {
    const char* SQL;
    std::vector<String> Names;
  } Cases[] = {
      {"select :a, :b_1, :A", names({"a", "b_1"})},
      {"select ':no', \":no\", [:no], `:no` -- :no\n /* :no */ , :yes", names({"yes"})},
      {"select 'it''s :no' || :after", names({"after"})},
      {"select \"a\"\":no\" , :x", names({"x"})},
      {"select :1, : x, ::y", names({"y"})},
      {"select 'unterminated :no", names({})},
      {"select :Жук", names({"Жук"})},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.SQL);
    EXPECT_EQ(FDParamNames(String::fromUtf8(C.SQL)), C.Names);
  }
}

TEST(FDSQLiteText, KeywordsOutsideLiteralsNamesAndComments) {
  struct Case {
    const char* SQL;
    bool Union;
  } Cases[] = {
      {"select 1 union select 2", true},
      {"select 1\nUnion\tall select 2", true},
      {"select 'union', \"union\", [union], `union` -- union\n /* union */ from t", false},
      {"select reunion, union_id, unions from t", false},
      {"select 'it''s' union select 'x'", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.SQL);
    EXPECT_EQ(FDContainsKeyword(String::fromUtf8(C.SQL), QStringLiteral("UNION")), C.Union);
  }
}

TEST(FDSQLiteText, NamesAreQuoted) {
  EXPECT_EQ(FDQuoteName(QStringLiteral("cat_arc")), QStringLiteral("\"cat_arc\""));
  // A quote inside the name is doubled; left single, it would end the quoted name early.
  EXPECT_EQ(FDQuoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(FDStatement, PrepareOneAcceptsOneStatementWithTrailingNoise) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(":memory:", &Db, SQLITE_OPEN_READWRITE, nullptr);
  TFDStatement Statement = TFDStatement::PrepareOne(Db, QStringLiteral("select 1, 'x' ; ; -- end\n /* c */"));
  // Column values can be read only while the statement stands on a row, so a failed first step
  // ends the test here.
  ASSERT_TRUE(Statement.Step());
  EXPECT_EQ(Statement.ColumnCount(), 2);
  EXPECT_EQ(Statement.Column(0).Int, 1);
  EXPECT_FALSE(Statement.Step());
  EXPECT_RAISES(TFDStatement::PrepareOne(Db, QStringLiteral("select 1; select 2")), EFDException,
                "Only one SQL statement can be executed at a time");
  EXPECT_RAISES(TFDStatement::PrepareOne(Db, QStringLiteral(" ;; ")), EFDException, "Command text must not be empty");
  EXPECT_RAISES(TFDStatement::PrepareOne(Db, QStringLiteral("select from")), EFDDBEngineException,
                "near \"from\": syntax error");
  // The statement has to be released before the handle: sqlite3_close refuses to close a
  // connection that still has unfinalized statements.
  Statement = TFDStatement();
  sqlite3_close(Db);
}
