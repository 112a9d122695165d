// The data module's storing: pending changes, the program-wide and nested
// transactions seen from a second connection, a database another process
// holds, and catalog files that cannot be used.
#include "app/datamodule.h"

#include "tests/app/datamodulefixture.h"
#include "tests/support/programenvironment.h"

#include <csignal>
#include <functional>

using namespace dmtest;

namespace {

// Moves the current reference to Subgroup and posts, without applying.
void moveCurrentReference(TdmCatalog* Dm, Integer Subgroup) {
  // Edit works on whichever reference is current, so the caller puts the cursor there first. The
  // list is filtered by this same column, so the posted row drops out of it and a following call
  // would move a different reference.
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(Subgroup);
  Dm->fdqCatalog->Post();
}

// ---------------------------------------------------------------------------
// pending changes and transactions

TEST_F(DataModuleTest, APostedMoveStaysPendingUntilTheShutdownAndCancelBringsItBack) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  Dm->PositionLevels({1, 101, 1011, 10111, 627});
  ASSERT_EQ(Value(Dm->fdqCatalog, "number"), QStringLiteral("12"));

  moveCurrentReference(Dm, 628);
  EXPECT_EQ(Column(Dm->fdqCatalog, "number"), Lines({"11", "14", "13"})) << "it left the list at once";
  EXPECT_TRUE(Dm->fdqCatalog->UpdatesPending());
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"627"}));

  Dm->fdqCatalog->CancelUpdates();
  EXPECT_EQ(Column(Dm->fdqCatalog, "number"), Lines({"12", "11", "14", "13"}));
  EXPECT_FALSE(Dm->fdqCatalog->UpdatesPending());

  Dm->fdqCatalog->First();
  moveCurrentReference(Dm, 628);
  // An edit still open at the close is posted and stored with the rest.
  ASSERT_TRUE(Dm->fdqCatalog->Locate(QStringLiteral("number"), 11, {}));
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Trial one, revised"));
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"627"}));
  // The close posts the edit still open on reference 11, applies both cached changes and then
  // commits. Applying has to come before the commit, or 628 and the new source text would stay in
  // the cache and the second connection would not see them.
  Dm->CommitProgramTransaction();
  EXPECT_FALSE(Dm->myFDConnection1->InTransaction());
  EXPECT_FALSE(Dm->fdqCatalog->UpdatesPending());
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));
  EXPECT_EQ(Durable("SELECT source FROM bibliona WHERE number = 11"), Lines({"Trial one, revised"}));
}

// Level 1 is the program-wide transaction and level 2 the nested one. Storing passes through three
// stages: ApplyAndClear writes inside level 2, Commit folds that into level 1, and
// MakeStoredDurable commits to the file and leaves the program at level 1. The durable value stays
// 627 through the first two stages and turns to 628 at the third.
TEST_F(DataModuleTest, ANestedCommitJoinsTheProgramTransactionAndIsMadeDurableAtOnce) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  Dm->PositionLevels({1, 101, 1011, 10111, 627});

  // A modal window's transaction: a savepoint inside the program's.
  Dm->myFDConnection1->StartTransaction();
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 2);
  moveCurrentReference(Dm, 628);
  TdmCatalog::ApplyAndClear(Dm->fdqCatalog);
  Dm->MakeStoredDurable();
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"627"})) << "inside a nested level nothing is committed";
  Dm->myFDConnection1->Commit();
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"627"})) << "a new connection sees only durable data";
  Dm->MakeStoredDurable();
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1) << "the program-wide transaction goes on";
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));

  // A second window's transaction that rolls back loses only its own work:
  // the window goes back to its save point.
  Dm->fdqPart1->Locate(QStringLiteral("gr_number"), 2, {});
  const Int64 Mark = Dm->fdqPart1->SavePoint();
  Dm->myFDConnection1->StartTransaction();
  Dm->fdqPart1->Edit();
  Dm->fdqPart1->FieldByName(QStringLiteral("gr_title"))->SetAsString(QStringLiteral("ANATOMY, HUMAN"));
  Dm->fdqPart1->Post();
  Dm->fdqPart1->ApplyUpdates();
  // The rollback undoes the update in the file, while the dataset keeps the new title and counts
  // it as unsaved again. CancelUpdates leaves such a change alone, so going back to the mark taken
  // before the edit is the step that removes it.
  Dm->myFDConnection1->Rollback();
  EXPECT_EQ(Value(Dm->fdqPart1, "gr_title"), QStringLiteral("ANATOMY, HUMAN"))
      << "the rolled-back change is pending again";
  Dm->fdqPart1->CancelUpdates();
  EXPECT_EQ(Value(Dm->fdqPart1, "gr_title"), QStringLiteral("ANATOMY, HUMAN")) << "owed to the file, not cancelled";
  // Without this return the closing commit would find the title pending and store it, and the last
  // check would read ANATOMY, HUMAN in the file instead of ANATOMY.
  Dm->fdqPart1->SetSavePoint(Mark);

  Dm->CommitProgramTransaction();
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));
  EXPECT_EQ(Durable("SELECT gr_title FROM gr_name WHERE gr_number = 2"), Lines({"ANATOMY"}));
}

TEST_F(DataModuleTest, RowsTheModuleStoresAreDurableAtOnce) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  // Append returns with the row already written and committed. The caller needs no Post,
  // ApplyUpdates or MakeStoredDurable, even though a program-wide transaction is open.
  Dm->fdqPart1->Append();
  EXPECT_EQ(Durable("SELECT count(*) FROM gr_name WHERE gr_title = '..'"), Lines({"1"}));
  Dm->fdqSelected->Append();
  EXPECT_EQ(Durable("SELECT count(*) FROM cat_arc"), Lines({"2"}));
  Dm->fdqSelected->First();
  Dm->fdqSelected->Delete();
  EXPECT_EQ(Durable("SELECT count(*) FROM cat_arc"), Lines({"1"}));
  EXPECT_EQ(Dm->myFDConnection1->TransactionLevel(), 1);
}

// A window stores an edit through its nested level and the program is then
// killed: the edit is in the file.
TEST_F(DataModuleTest, StoredWorkSurvivesAKill) {
  // The fast style forks the running test, so the child inherits Path as it stands. The threadsafe
  // style would start the test program again and set up the fixture anew.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child works on this test's file
  // The block runs in the child process. SIGKILL cannot be caught, so no destructor, rollback or
  // closing commit runs there, and the file keeps just what was committed by then. Reference 12
  // goes to 628 before the store point; the reference that is current next goes to 700 after it.
  EXPECT_EXIT(
      {
        TdmCatalog* Child = new TdmCatalog(nullptr);
        Child->OpenCatalog(Path);
        Child->StartProgramTransaction();
        Child->PositionLevels({1, 101, 1011, 10111, 627});
        Child->myFDConnection1->StartTransaction();
        moveCurrentReference(Child, 628);
        TdmCatalog::ApplyAndClear(Child->fdqCatalog);
        Child->myFDConnection1->Commit();
        Child->MakeStoredDurable();
        // work of the session after the store point is lost with the kill
        moveCurrentReference(Child, 700);
        TdmCatalog::ApplyAndClear(Child->fdqCatalog);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));
  EXPECT_EQ(Durable("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 700"), Lines({"0"}));
}

TEST_F(DataModuleTest, ABusyFileAtTheCloseKeepsEveryChangeForTheNextTry) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  Dm->PositionLevels({1, 101, 1011, 10111, 627});
  moveCurrentReference(Dm, 628);

  // Another process writes: neither the new row nor the move can be stored.
  TRawConnection Other(Path);
  // BEGIN IMMEDIATE takes SQLite's write lock without writing, while readers may go on, so Durable
  // still works below. That it succeeds also shows that the module's open transaction holds no
  // write lock as long as it has stored nothing.
  ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  EXPECT_RAISES(Dm->fdqPart1->Append(), EFDDBEngineException, "database is locked");
  EXPECT_EQ(Value(Dm->fdqPart1, "gr_title"), QStringLiteral("..")) << "the new group waits in the cache";
  EXPECT_TRUE(Dm->fdqPart1->UpdatesPending());
  // A failed close has to leave both halves as they were: the transaction open and the changes of
  // both datasets pending. If a change log were cleared before the store succeeded, the move to
  // 628 or the new group would be lost to the next try.
  EXPECT_RAISES(Dm->CommitProgramTransaction(), EFDDBEngineException, "database is locked");
  EXPECT_TRUE(Dm->myFDConnection1->InTransaction());
  EXPECT_TRUE(Dm->fdqCatalog->UpdatesPending());
  EXPECT_TRUE(Dm->fdqPart1->UpdatesPending());
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"627"}));

  ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
  Dm->CommitProgramTransaction();
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));
  EXPECT_EQ(Durable("SELECT count(*) FROM gr_name WHERE gr_title = '..'"), Lines({"1"}));
}

TEST_F(DataModuleTest, ABusyCommitAtTheCloseKeepsTheWorkStoredDuringTheRun) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  Dm->fdqPart1->Append();  // stored and made durable at once
  Dm->PositionLevels({1, 101, 1011, 10111, 627});
  moveCurrentReference(Dm, 628);

  // Another process reads: the close stores everything but cannot commit.
  TRawConnection Other(Path);
  // A plain BEGIN takes no lock; the SELECT after it takes the shared lock, which is held until
  // COMMIT. A writer can prepare its changes beside such a reader but cannot finish its commit, so
  // the failure comes at the last step of the close. The 4 rows are the fixture's three groups and
  // the appended one.
  ASSERT_EQ(Other.Exec("BEGIN"), SQLITE_OK);
  ASSERT_EQ(Other.Rows("SELECT count(*) FROM gr_name"), Lines({"4"}));
  EXPECT_RAISES(Dm->CommitProgramTransaction(), EFDDBEngineException, "database is locked");
  EXPECT_TRUE(Dm->myFDConnection1->InTransaction()) << "not rolled back: the run's work is still in it";
  ASSERT_EQ(Other.Exec("COMMIT"), SQLITE_OK);

  Dm->CommitProgramTransaction();
  EXPECT_FALSE(Dm->myFDConnection1->InTransaction());
  EXPECT_EQ(Durable("SELECT count(*) FROM gr_name WHERE gr_title = '..'"), Lines({"1"}));
  EXPECT_EQ(Durable(Reference12Subgroup), Lines({"628"}));
}

TEST_F(DataModuleTest, AFullDiskAtTheCloseLosesTheTransactionButNoneOfTheWork) {
  ASSERT_TRUE(Open());
  Dm->StartProgramTransaction();
  Dm->fdqPart1->Append();  // stored in the program-wide transaction
  Dm->PositionLevels({1, 101, 1011, 10111, 627});
  Dm->fdqCatalog->Edit();
  Dm->fdqCatalog->FieldByName(QStringLiteral("summary"))->SetAsString(String(20000, u'a'));
  Dm->fdqCatalog->Post();

  // The file may not grow: the long summary cannot be stored, and the engine
  // ends the transaction.
  Dm->myFDConnection1->ExecSQL(QStringLiteral("PRAGMA max_page_count = 1"));
  // SQLite does not lower the page limit below the present size, so a limit of 1 freezes the file
  // as it is. Unlike a busy file, a full one makes the engine roll back by itself, and the second
  // line of the message tells the user so.
  EXPECT_RAISES(Dm->CommitProgramTransaction(), EFDDBEngineException,
                "database or disk is full\nThe transaction was rolled back by the database");
  EXPECT_FALSE(Dm->myFDConnection1->InTransaction());
  EXPECT_TRUE(Dm->fdqCatalog->UpdatesPending());
  // The new group was made durable when it was stored: the rollback cannot take it.
  EXPECT_FALSE(Dm->fdqPart1->UpdatesPending());
  EXPECT_EQ(Durable("SELECT count(*) FROM gr_name WHERE gr_title = '..'"), Lines({"1"}));

  Dm->myFDConnection1->ExecSQL(QStringLiteral("PRAGMA max_page_count = 1000000"));
  // No transaction is open at this point, so the call has to work without one and still store what
  // is pending.
  Dm->CommitProgramTransaction();
  EXPECT_EQ(Durable("SELECT length(summary) FROM bibliona WHERE number = 12"), Lines({"20000"}));
  EXPECT_EQ(Durable("SELECT count(*) FROM gr_name WHERE gr_title = '..'"), Lines({"1"}));
}

// ---------------------------------------------------------------------------
// catalog files that cannot be used

TEST_F(DataModuleTest, AFileThatCannotBeOpenedIsADatabaseCommunicationErrorAndStaysUntouched) {
  struct Case {
    const char* Name;
    std::function<String(const QTemporaryDir&)> Make;  // answers the path to open
    const char* Error;
  } Cases[] = {
      {"missing file", [](const QTemporaryDir& D) { return D.filePath(QStringLiteral("absent.sqlite")); },
       "unable to open database file"},
      {"a folder, as an empty DataBase setting names",
       [](const QTemporaryDir& D) { return D.path() + QStringLiteral("/"); }, "unable to open database file"},
      {"not a database",
       [](const QTemporaryDir& D) {
         // The 32-byte line repeated 200 times gives 6400 bytes. That is more than an SQLite
         // header, so the engine reads it and rejects it; a file of no bytes would pass as a new
         // database.
         const String File = D.filePath(QStringLiteral("notes.sqlite"));
         QFile Out(File);
         EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
         Out.write(QByteArray("These are notes, not a catalog.\n").repeated(200));
         return File;
       },
       "file is not a database"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Folder;
    const String File = C.Make(Folder);
    // False for the missing file and the folder, true for the notes. Comparing it again after the
    // open catches a file created on the way, which SQLite does by default when the path is
    // absent.
    const bool Existed = QFileInfo(File).isFile();
    const QByteArray Before = FileBytes(File);
    Shown.clear();
    EXPECT_FALSE(Dm->OpenCatalog(File));
    ASSERT_EQ(Shown.size(), 1u) << "one message with one button";
    EXPECT_EQ(Shown[0], QStringLiteral("Database communication error\nThe catalog ") + File +
                            QStringLiteral(" cannot be opened: ") + QString::fromUtf8(C.Error));
    EXPECT_FALSE(Dm->myFDConnection1->Connected());
    EXPECT_FALSE(Dm->fdqPart1->Active());
    EXPECT_EQ(QFileInfo(File).isFile(), Existed) << "nothing is created";
    EXPECT_EQ(FileBytes(File), Before);
  }
  EXPECT_TRUE(Asked.empty());
}

// A catalog this user may not write is said once at the open, before any
// change could show as made; the file, its folder and the journal stay as
// they were.
TEST_F(DataModuleTest, AReadOnlyFileOrFolderIsSaidOnceAtTheOpen) {
  if (RanUnprivileged()) return;
  const String Folder = QFileInfo(Path).path();
  const QFile::Permissions ReadWrite = QFile::ReadOwner | QFile::WriteOwner;
  const QFile::Permissions FolderAll = ReadWrite | QFile::ExeOwner;
  // The second case leaves the file itself writable. SQLite still has to create its journal beside
  // the file before changing it, so a folder that refuses new files makes the catalog read-only
  // too.
  struct Case {
    const char* Name;
    QFile::Permissions File, Folder;
  } const Cases[] = {
      {"a read-only file", QFile::ReadOwner, FolderAll},
      {"a read-only folder", ReadWrite, QFile::ReadOwner | QFile::ExeOwner},
  };
  const QByteArray Before = FileBytes(Path);
  const QStringList Listed = QDir(Folder).entryList(QDir::Files);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QFile::setPermissions(Path, C.File);
    QFile::setPermissions(Folder, C.Folder);
    // Opening for reading and writing does not truncate, so the probe leaves the bytes alone. It
    // says something in the read-only file case alone: in the folder case the file itself is
    // writable and opens for its owner anyway.
    if (QFile Probe(Path); Probe.open(QIODevice::ReadWrite) && C.Folder == FolderAll)
      GTEST_SKIP() << "this user writes read-only files (root)";
    Shown.clear();
    EXPECT_FALSE(Open());
    QFile::setPermissions(Folder, FolderAll);
    QFile::setPermissions(Path, ReadWrite);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], QStringLiteral("The catalog %1 is read-only: changes cannot be stored.").arg(Path));
    EXPECT_FALSE(Dm->myFDConnection1->Connected());
    EXPECT_FALSE(Dm->fdqCatalog->Active());
    EXPECT_EQ(FileBytes(Path), Before);
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files), Listed);
  }
  EXPECT_TRUE(Asked.empty());
  Shown.clear();
  EXPECT_TRUE(Open()) << "writable again";
}

TEST_F(DataModuleTest, AFileAnotherProcessHoldsIsADatabaseCommunicationErrorAndLosesNothing) {
  TRawConnection Other(Path);
  ASSERT_EQ(Other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  ASSERT_EQ(Other.Exec("INSERT INTO journal VALUES ('BMJ', 'British Medical Journal')"), SQLITE_OK);
  EXPECT_FALSE(Open());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], QStringLiteral("Database communication error\nThe catalog ") + Path +
                          QStringLiteral(" cannot be opened: database is locked"));
  // This commit needs the file to itself, so its success shows that the failed open left no lock
  // behind.
  ASSERT_EQ(Other.Exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(Durable("SELECT short_name FROM journal ORDER BY 1"), Lines({"BMJ", "Lancet"}));

  // Once the other process is done, the catalog opens.
  Shown.clear();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(Asked.empty());
}

TEST_F(DataModuleTest, AFileWithoutTheCatalogsTablesIsReportedOnceNamingFileAndTables) {
  // A null Sql stands for a complete catalog from which the reference table is dropped. For the
  // empty database, setting user_version makes SQLite write a valid file without tables, so it
  // opens as a database and the trouble shows when the queries are opened.
  struct Case {
    const char* Name;
    const char* Sql;  // what the file holds
    std::vector<const char*> Problems;
  } Cases[] = {
      {"an empty database", "PRAGMA user_version = 1",
       {"no such table: gr_name", "no such table: sbgr1_nm", "no such table: sbgr2_nm", "no such table: sbgr3_nm",
        "no such table: sbgr4_nm", "no such table: bibliona", "no such table: cat_arc", "no such table: reference"}},
      {"a catalog without its formatting rules", nullptr, {"no such table: reference"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Folder;
    const String File = Folder.filePath(QStringLiteral("bibliona.sqlite"));
    if (C.Sql) {
      execOnFile(File, C.Sql);
    } else {
      execOnFile(File, "BEGIN;" + FileBytes(schemaPath()) + CatalogRows + "DROP TABLE reference; COMMIT;");
    }
    const QByteArray Before = FileBytes(File);
    Shown.clear();
    EXPECT_FALSE(Dm->OpenCatalog(File));
    EXPECT_TRUE(Asked.empty()) << "the connection itself worked";
    ASSERT_EQ(Shown.size(), 1u);
    QStringList Problems;
    for (const char* Problem : C.Problems) Problems << QString::fromUtf8(Problem);
    // The problems are joined into one message, one line per table in the order of the list. The
    // open therefore has to go on past the first missing table, or the empty database would be
    // reported with one name instead of eight.
    EXPECT_EQ(Shown[0], QStringLiteral("The catalog %1 cannot be read:\n%2").arg(File, Problems.join(u'\n')));
    // The program cannot work on such a file: nothing stays half open.
    EXPECT_FALSE(Dm->myFDConnection1->Connected());
    EXPECT_FALSE(Dm->fdqPart1->Active());
    EXPECT_FALSE(Dm->fdqCatalog->Active());
    EXPECT_EQ(FileBytes(File), Before);
  }
}

}  // namespace
