/*
 * Tests the connection against real SQLite files and in-memory databases: parameters, connecting,
 * nested transactions, statement execution, locks, and reads that run beside a transaction. The
 * fixture gives a test one connection to a new file with table t and records the statements it
 * runs. What is durable is checked through a separate raw connection, which sees only committed
 * rows, so tests can compare what the connection believes with what the file holds.
 */
#include "platform/fd/fdconnection.h"

#include "platform/fd/fdconsts.h"
#include "tests/platform/fd/fdfixture.h"

#include <QFile>

#include <functional>

using namespace fdtest;

namespace {

// A connection to a fresh file holding table t(v).
struct TConnectionFixture : ::testing::Test {
  TTempDatabase File;
  // A plain pointer, because one test frees the connection itself. TearDown frees it otherwise,
  // before the trace and the file are destroyed.
  TFDConnection* Connection = new TFDConnection(nullptr);
  TTraceRecorder Trace;

  void SetUp() override {
    SetParams(*Connection, File.Path, /*BusyTimeout=*/100);
    // Nothing here calls Open; the first statement connects.
    Connection->ExecSQL(QStringLiteral("CREATE TABLE t (v TEXT)"));
    // Attached after the table is made, so a test's trace begins with its own statements.
    Trace.Attach(*Connection);
  }
  void TearDown() override {
    if (Connection) Connection->Free();
  }
  std::vector<String> Committed() {
    // A second connection cannot see uncommitted changes, so the rows returned are those already
    // durable in the file.
    TRawConnection Raw(File.Path);
    return Raw.Rows("SELECT v FROM t ORDER BY rowid");
  }
  void Write(const char* Value) { Connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES (?)"), {Value}); }
};

}  // namespace

// ---------------------------------------------------------------------------
// parameters and connecting

TEST(FDConnectionConnect, AMissingFileFailsWithTheEnginesTextAndIsNotCreated) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("bibliona.sqlite"));
  TFDConnection Connection(nullptr);
  SetParams(Connection, Path);
  try {
    Connection.Open();
    ADD_FAILURE() << "a missing database opened";
  } catch (const EFDDBEngineException& E) {
    EXPECT_EQ(E.Message, QStringLiteral("unable to open database file"));
    EXPECT_EQ(E.ErrorCode, SQLITE_CANTOPEN);
  }
  EXPECT_FALSE(Connection.Connected());
  // SQLite creates a missing file when it is opened with the create flag, so the absence of the
  // file shows that connecting does not ask for that.
  EXPECT_FALSE(QFile::exists(Path));
}

TEST(FDConnectionConnect, AFileThatIsNotADatabaseFailsAtConnect) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("notes.sqlite"));
  QFile Text(Path);
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  // SQLite does not look at a file's header until something reads it. Connecting must therefore
  // read the file, or the error would turn up only with the first real statement.
  Text.write(QByteArray(4096, 'x'));
  Text.close();
  TFDConnection Connection(nullptr);
  SetParams(Connection, Path);
  EXPECT_RAISES(Connection.Open(), EFDDBEngineException, "file is not a database");
  EXPECT_FALSE(Connection.Connected());
}

TEST(FDConnectionConnect, BadParametersRaiseBeforeAnythingOpens) {
  struct Case {
    const char* Name;
    const char* Key;
    const char* Value;
    const char* Message;
  } Cases[] = {
      {"other driver", "DriverID", "MySQL", "Driver 'MySQL' is not supported"},
      {"no driver", "DriverID", "", "Driver '' is not supported"},
      {"busy time-out text", "BusyTimeout", "soon", "Invalid value 'soon' of connection parameter 'BusyTimeout'"},
      {"negative time-out", "BusyTimeout", "-1", "Invalid value '-1' of connection parameter 'BusyTimeout'"},
      {"locking mode", "LockingMode", "Shared", "Invalid value 'Shared' of connection parameter 'LockingMode'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFDConnection Connection(nullptr);
    SetParams(Connection, QStringLiteral(":memory:"));
    // Starts from working parameters and spoils just one, so the message can only come from that
    // one.
    Connection.Params()->SetValues(QLatin1String(C.Key), QLatin1String(C.Value));
    // Applies to the "no driver" case alone and puts a line with the key but no value into the
    // list.
    if (*C.Value == 0) Connection.Params()->Add(QStringLiteral("DriverID="));
    EXPECT_RAISES(Connection.Open(), EFDException, C.Message);
    EXPECT_FALSE(Connection.Connected());
  }
}

TEST(FDConnectionConnect, ParametersAreFrozenWhileConnected) {
  TFDConnection Connection(nullptr);
  SetParams(Connection, QStringLiteral(":memory:"));
  // The driver name is accepted in lower case as well, since the Open below succeeds.
  Connection.Params()->SetDriverID(QStringLiteral("sqlite"));
  Connection.Open();
  EXPECT_RAISES(Connection.Params()->SetDatabase(QStringLiteral("other.sqlite")), EFDException,
                "Cannot change parameters of an active connection");
  EXPECT_RAISES(Connection.Params()->Clear(), EFDException, "Cannot change parameters of an active connection");
  // The refused calls must leave the old value in place, not change it and then raise.
  EXPECT_EQ(Connection.Params()->Database(), QStringLiteral(":memory:"));
  // The start-up sequence: disconnect, set path and driver, reconnect.
  Connection.Close();
  Connection.Params()->SetDatabase(QStringLiteral(":memory:"));
  Connection.SetConnected(true);
  EXPECT_TRUE(Connection.Connected());
  EXPECT_NE(Connection.SQLiteHandle(), nullptr);
}

TEST(FDConnectionConnect, ConnectRunsTheLockingPragmaAndSetsTheBusyTimeout) {
  TTempDatabase File;
  TFDConnection Connection(nullptr);
  SetParams(Connection, File.Path, /*BusyTimeout=*/1000);
  Connection.Params()->SetValues(QStringLiteral("LockingMode"), QStringLiteral("Exclusive"));
  TTraceRecorder Trace;
  Trace.Attach(Connection);
  Connection.Open();
  EXPECT_EQ(Trace.Statements, Lines({"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA schema_version"}));
  // sqlite3_busy_timeout answers through the busy handler only; the pragma
  // reads it back.
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Connection.SQLiteHandle(), "PRAGMA busy_timeout", -1, &Stmt, nullptr);
  ASSERT_EQ(sqlite3_step(Stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(Stmt, 0), 1000);
  sqlite3_finalize(Stmt);
}

TEST(FDConnectionConnect, DoubleQuotedStringsAreAccepted) {
  TFDConnection Connection(nullptr);
  SetParams(Connection, QStringLiteral(":memory:"));
  Connection.ExecSQL(QStringLiteral("CREATE TABLE s (v TEXT)"));
  // No column has this name, so SQLite falls back to reading the double-quoted text as a string,
  // provided that leniency is enabled for the connection. The result 1 is the number of rows
  // inserted.
  EXPECT_EQ(Connection.ExecSQL(QStringLiteral("INSERT INTO s VALUES (\"typed by a user\")")), 1);
}

TEST(FDConnectionConnect, KindIsSQLiteAndSubclassesCanPretend) {
  struct TFakeServer : TFDConnection {
    using TFDConnection::TFDConnection;
    TFDRDBMSKind RDBMSKind() override { return mkMySQL; }
  };
  TFDConnection Real(nullptr);
  TFakeServer Fake(nullptr);
  EXPECT_EQ(Real.RDBMSKind(), mkSQLite);
  // The numeric values are checked as well as the names, so renumbering the enumeration would fail
  // here.
  EXPECT_EQ(int(Real.RDBMSKind()), 10);
  // Called through the base class to show that the override takes effect there too.
  EXPECT_EQ(int(static_cast<TFDCustomConnection&>(Fake).RDBMSKind()), 4);

  // Number 9 is inside the range but yields "Unknown", the same as mkUnknown, so the name lookup
  // must cope with gaps.
  const std::pair<TFDRDBMSKind, const char*> Names[] = {
      {mkUnknown, "Unknown"}, {mkOracle, "Oracle"},     {mkMSSQL, "MSSQL"},       {mkMSAccess, "MSAccess"},
      {mkMySQL, "MySQL"},     {mkDB2, "DB2"},           {mkSybase, "Sybase"},     {mkInformix, "Informix"},
      {mkInterbase, "Intrbase"}, {TFDRDBMSKind(9), "Unknown"}, {mkSQLite, "SQLite"},
  };
  for (const auto& [Kind, Name] : Names) EXPECT_EQ(FDRDBMSKindName(Kind), QLatin1String(Name)) << int(Kind);
}

TEST(FDConnectionConnect, ClassesAndPublishedProperties) {
  TFDConnection Connection(nullptr);
  EXPECT_EQ(Connection.ClassName(), QStringLiteral("TFDConnection"));
  EXPECT_EQ(Connection.ClassParent()->ClassName(), QStringLiteral("TFDCustomConnection"));
  for (const char* Name : {"Connected", "LoginPrompt", "Params", "TxOptions", "UpdateOptions"})
    EXPECT_TRUE(IsPublishedProp(&Connection, QLatin1String(Name))) << Name;
  EXPECT_FALSE(Connection.TxOptions()->AutoStop());
  // This default is why freeing a connection with open levels commits them, as a later test shows.
  EXPECT_EQ(Connection.TxOptions()->DisconnectAction(), xdCommit);
  EXPECT_EQ(Connection.UpdateOptions()->UpdateMode(), upWhereKeyOnly);
  EXPECT_FALSE(Connection.UpdateOptions()->AutoCommitUpdates());
}

// ---------------------------------------------------------------------------
// transactions

TEST_F(TConnectionFixture, NestedLevelsAreSavepointsAndARolledBackLevelIsReleased) {
  Connection->StartTransaction();
  Connection->StartTransaction();
  Write("x");
  Connection->Commit();
  Connection->StartTransaction();
  EXPECT_EQ(Connection->TransactionLevel(), 2);
  Write("y");
  // Undoes only "y". ROLLBACK TO leaves the savepoint itself open in SQLite, so a RELEASE has to
  // follow, or later levels would nest inside it.
  Connection->Rollback();
  // The inner Commit has already released the savepoint holding "x", but that only merges it into
  // the outer transaction.
  EXPECT_TRUE(Committed().empty()) << "nothing is durable before the outer commit";
  Connection->Commit();

  const std::vector<String> Control = Trace.Only(QStringLiteral("BEGIN SAVEPOINT RELEASE ROLLBACK COMMIT"));
  ASSERT_EQ(Control.size(), 7u);
  // Ten characters are the length of "SAVEPOINT " with its space, so the rest is the generated
  // name. Entries 1 and 3 of the control statements are the two places where a savepoint opens.
  const String A = Control[1].mid(10);
  const String B = Control[3].mid(10);
  EXPECT_NE(A, B);
  EXPECT_EQ(Control, (std::vector<String>{"BEGIN", "SAVEPOINT " + A, "RELEASE SAVEPOINT " + A, "SAVEPOINT " + B,
                                          "ROLLBACK TO SAVEPOINT " + B, "RELEASE SAVEPOINT " + B, "COMMIT"}));
  EXPECT_EQ(Committed(), Lines({"x"}));
  EXPECT_EQ(Connection->TransactionLevel(), 0);
  EXPECT_FALSE(Connection->InTransaction());
  // A nonzero result is SQLite's own word that no transaction is open, independent of the level
  // the connection counts.
  EXPECT_TRUE(sqlite3_get_autocommit(Connection->SQLiteHandle()));
}

TEST_F(TConnectionFixture, CommitAndRollbackWithoutALevelDoNothing) {
  Connection->Commit();
  Connection->Rollback();
  EXPECT_TRUE(Trace.Statements.empty());
  EXPECT_EQ(Connection->TransactionLevel(), 0);
  Connection->Close();
  Connection->Rollback();
  Connection->Commit();
  EXPECT_TRUE(Trace.Statements.empty());
}

TEST_F(TConnectionFixture, FreeingTheConnectionCommitsEveryOpenLevel) {
  for (const char* Value : {"a", "b", "c"}) {
    Connection->StartTransaction();
    Write(Value);
  }
  // Drops BEGIN, the two savepoints and the inserts, so only what happens on freeing is counted.
  Trace.Clear();
  // Also sets the pointer to null, which tells TearDown that there is nothing left to free.
  FreeAndNil(Connection);
  EXPECT_EQ(Committed(), Lines({"a", "b", "c"}));
  // Three levels close from the inside out: two savepoints are released, then the transaction is
  // committed.
  ASSERT_EQ(Trace.Statements.size(), 3u);
  EXPECT_TRUE(Trace.Statements[0].startsWith(u"RELEASE SAVEPOINT "));
  EXPECT_TRUE(Trace.Statements[1].startsWith(u"RELEASE SAVEPOINT "));
  EXPECT_EQ(Trace.Statements[2], QStringLiteral("COMMIT"));
}

TEST_F(TConnectionFixture, DisconnectActionRollbackUndoesEveryOpenLevel) {
  Connection->TxOptions()->SetDisconnectAction(xdRollback);
  for (const char* Value : {"a", "b", "c"}) {
    Connection->StartTransaction();
    Write(Value);
  }
  // The outermost level is undone too, so even "a" is lost.
  Connection->Close();
  EXPECT_EQ(Connection->TransactionLevel(), 0);
  EXPECT_TRUE(Committed().empty());
}

TEST_F(TConnectionFixture, TransactionStatementsAreRefusedBeforeTheyRun) {
  // Covers mixed case and leading spaces or comments, which must not hide the keyword, and END,
  // which SQLite treats as COMMIT.
  const char* Statements[] = {"BEGIN",      "begin immediate", "  -- note\n COMMIT", "/* x */ SAVEPOINT s",
                              "release s",  "END",             "Rollback"};
  Connection->StartTransaction();
  for (const char* SQL : Statements) {
    SCOPED_TRACE(SQL);
    EXPECT_RAISES(Connection->ExecSQL(String::fromUtf8(SQL)), EFDException, "Use the connection's transaction methods");
    // The transaction statement comes second here, so looking only at the start of the script
    // would miss it.
    EXPECT_RAISES(Connection->ExecSQLScript(QStringLiteral("INSERT INTO t VALUES ('s');\n") + String::fromUtf8(SQL)),
                  EFDException, "Use the connection's transaction methods");
  }
  EXPECT_EQ(Connection->TransactionLevel(), 1);
  // Zero means the engine's transaction is still open: none of the refused statements reached it.
  EXPECT_FALSE(sqlite3_get_autocommit(Connection->SQLiteHandle()));
  // Also discards rows that the scripts' leading inserts may have added.
  Connection->Rollback();
  // Names that merely start alike are ordinary statements.
  EXPECT_EQ(Connection->ExecSQL(QStringLiteral("CREATE TABLE beginnings (v)")), 0);
}

TEST_F(TConnectionFixture, StatementsOutsideALevelAreDurableAtOnce) {
  EXPECT_EQ(Connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES (?), (?)"), {"p", "q"}), 2);
  EXPECT_EQ(Committed(), Lines({"p", "q"}));
  // Both values belong to one statement, bound in the order given.
  EXPECT_EQ(Trace.Binds.back().size(), 2u);
  EXPECT_EQ(Trace.Binds.back()[1].AsString(), QStringLiteral("q"));
}

TEST_F(TConnectionFixture, ScriptsRunEveryStatementAndStopAtTheFirstError) {
  Connection->ExecSQLScript(QStringLiteral("INSERT INTO t VALUES ('1'); -- one\n INSERT INTO t VALUES ('2');\n\n"));
  EXPECT_EQ(Committed(), Lines({"1", "2"}));
  EXPECT_RAISES(Connection->ExecSQLScript(QStringLiteral("INSERT INTO t VALUES ('3'); INSERT INTO nowhere VALUES (1);"
                                                         "INSERT INTO t VALUES ('4')")),
                EFDDBEngineException, "no such table: nowhere");
  // A script is not atomic. Outside a level "3" was committed on its own before the error, and "4"
  // after it never ran.
  EXPECT_EQ(Committed(), Lines({"1", "2", "3"}));
}

TEST_F(TConnectionFixture, ExecSQLTakesOneStatement) {
  EXPECT_RAISES(Connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b')")),
                EFDException, "Only one SQL statement can be executed at a time");
  EXPECT_RAISES(Connection->ExecSQL(QStringLiteral("  -- nothing\n")), EFDException, "Command text must not be empty");
  // Comments, blanks and stray semicolons after the statement do not count as a second one.
  EXPECT_EQ(Connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES ('c'); -- done\n;  ")), 1);
  // Neither "a" nor "b" is there, so the two-statement text was refused before its first half ran.
  EXPECT_EQ(Committed(), Lines({"c"}));
}

TEST_F(TConnectionFixture, ADisconnectedConnectionConnectsOnceForWork) {
  Connection->Close();
  Connection->StartTransaction();
  EXPECT_TRUE(Connection->Connected());
  Write("w");
  Connection->Commit();
  Connection->Close();
  // Connects again without an explicit Open, and the 1 is the row "w" committed before the close.
  EXPECT_EQ(Connection->ExecSQL(QStringLiteral("DELETE FROM t")), 1);

  Connection->Close();
  Connection->Params()->SetDatabase(File.Dir.filePath(QStringLiteral("gone.sqlite")));
  EXPECT_RAISES(Connection->StartTransaction(), EFDDBEngineException, "unable to open database file");
  EXPECT_RAISES(Connection->ExecSQL(QStringLiteral("DELETE FROM t")), EFDDBEngineException,
                "unable to open database file");
  // A start that fails while connecting must not count a level, or a later Commit would try to end
  // a transaction that never began.
  EXPECT_EQ(Connection->TransactionLevel(), 0);
}

TEST_F(TConnectionFixture, ALockedDatabaseFailsClearlyAndKeepsTheLevel) {
  Connection->StartTransaction();
  Write("mine");
  {
    // A reader in the middle of a read transaction keeps the commit from
    // getting its exclusive lock.
    TRawConnection Reader(File.Path);
    // BEGIN alone takes no lock in SQLite; the SELECT takes the shared lock, which then lasts
    // until the reader's COMMIT.
    ASSERT_EQ(Reader.Exec("BEGIN; SELECT count(*) FROM t;"), SQLITE_OK);
    try {
      Connection->Commit();
      ADD_FAILURE() << "the commit passed a reader's lock";
    } catch (const EFDDBEngineException& E) {
      EXPECT_EQ(E.Message, QStringLiteral("database is locked"));
      EXPECT_EQ(E.ErrorCode & 0xFF, SQLITE_BUSY);
    }
    // The failed commit keeps both the level and the written row, so the same Commit can simply be
    // repeated once the reader is gone.
    EXPECT_EQ(Connection->TransactionLevel(), 1);
    Reader.Exec("COMMIT");
  }
  Connection->Commit();
  EXPECT_EQ(Committed(), Lines({"mine"}));

  TRawConnection Writer(File.Path);
  // Takes the write lock at once without changing anything, so the next Write fails after the
  // fixture's short time-out.
  ASSERT_EQ(Writer.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  EXPECT_RAISES(Write("late"), EFDDBEngineException, "database is locked");
  Writer.Exec("ROLLBACK");
  Write("late");
  EXPECT_EQ(Committed(), Lines({"mine", "late"}));
}

// A read prepared to run later (PrepareRead) inside a transaction that has
// not touched the file runs beside the connection, so that it keeps no lock
// once it ends and another program can commit; once the transaction has read
// or written, it runs on the connection and sees the transaction's writes.
TEST_F(TConnectionFixture, ReadsGoAsideOnlyWhileTheTransactionHasNotTouchedTheFile) {
  Write("committed");
  Connection->ExecSQL(QStringLiteral("CREATE TEMP TABLE scratch AS SELECT 'temporary' AS v"));
  struct TCase {
    const char* Name;
    std::function<void()> Start;
    const char* Sql;
    bool Aside;
    std::vector<String> Rows;
    // Tells whether another connection can write after the read has ended but while this
    // connection's transaction is still open.
    bool OthersCommit;
  } const Cases[] = {
      {"no transaction", [] {}, "SELECT v FROM t", false, Lines({"committed"}), true},
      {"an untouched transaction", [&] { Connection->StartTransaction(); }, "SELECT v FROM t", true,
       Lines({"committed"}), true},
      {"a transaction that read",
       [&] {
         Connection->StartTransaction();
         Connection->ExecSQL(QStringLiteral("SELECT count(*) FROM t"));
       },
       "SELECT v FROM t", false, Lines({"committed"}), false},
      {"a transaction that wrote",
       [&] {
         Connection->StartTransaction();
         Write("mine");
       },
       "SELECT v FROM t", false, Lines({"committed", "mine"}), false},
      // Only this connection holds the table: read on it after all, which
      // leaves the file alone.
      {"a temporary table", [&] { Connection->StartTransaction(); }, "SELECT v FROM scratch", false,
       Lines({"temporary"}), true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Start();
    {
      // The statement lives in its own block and is gone before the other connection writes, so a
      // lock still held then belongs to the transaction and not to the read.
      TFDStatement Read = Connection->PrepareRead(QString::fromUtf8(Case.Sql));
      // SQLite names the connection a statement was prepared on; a handle other than the main one
      // means the read went aside.
      EXPECT_EQ(sqlite3_db_handle(Read.Handle()) != Connection->SQLiteHandle(), Case.Aside);
      std::vector<String> Rows;
      while (Read.Step()) Rows.push_back(FDValueToVariant(Read.Column(0)).AsString());
      EXPECT_EQ(Rows, Case.Rows);
    }
    TRawConnection Other(File.Path);
    EXPECT_EQ(Other.Exec("DELETE FROM t WHERE v = 'other'; INSERT INTO t VALUES ('other')") == SQLITE_OK,
              Case.OthersCommit);
    // Does nothing in the first case, which opened no level.
    Connection->Rollback();
    // Restores the table for the next case, whose expected rows do not include "other". It must
    // follow the Rollback, as the locks of a transaction that read or wrote would block the
    // delete.
    Other.Exec("DELETE FROM t WHERE v = 'other'");
  }
}
