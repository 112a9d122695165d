// Cached updates: the change log, ApplyUpdates, CommitUpdates,
// CancelUpdates, generated statements, the undo of rolled-back levels and
// Refresh over pending changes.
#include "platform/fd/fdquery.h"

#include "platform/fd/fdconsts.h"
#include "tests/platform/fd/fdfixture.h"

using namespace fdtest;

namespace {

// Keys 1 to 4 are taken, so the next inserted row is expected to get 5. The two identical cat_arc
// rows cannot be told apart by their values. The trigger refuses only an UPDATE that sets source
// to 'fail', which lets a test make one chosen entry fail with the message 'boom'; an INSERT of
// that text would pass.
const char* const Rows = R"(
INSERT INTO bibliona (number, sbgr4_nmb, source, author, data_make)
  VALUES (1, 10, 'One', 'Ames', 2001), (2, 10, 'Two', 'Baker', 2002), (3, 10, 'Three', 'Cole', 2003),
         (4, 10, 'Four', 'Dean', 2004);
INSERT INTO cat_arc (number, source) VALUES (1, 'same'), (1, 'same'), (2, 'other');
CREATE TRIGGER refuse_fail BEFORE UPDATE ON bibliona WHEN NEW.source = 'fail'
  BEGIN SELECT RAISE(ABORT, 'boom'); END;
)";

// googletest builds a new fixture object for each test, so a test starts from the seeded rows with
// cached updates on and an empty trace.
struct TUpdatesTest : ::testing::Test {
  TCatalogFixture Catalog{Rows};
  TFDQuery* Query = nullptr;

  void SetUp() override {
    Query = Catalog.Query("select * from bibliona order by number");
    Query->SetCachedUpdates(true);
    // Drops what was traced during setup, so that tests can index Statements and Binds from 0 and
    // expect an empty trace while changes are merely cached.
    Catalog.Trace.Clear();
  }

  // Reads through a second connection, which sees committed data only: work inside a transaction
  // that is still open does not show up here. These reads also stay out of Catalog.Trace, so a
  // test may call this between steps without disturbing its statement counts.
  std::vector<String> Stored(const char* Sql = "SELECT number, source FROM bibliona ORDER BY number") {
    TRawConnection Raw(Catalog.File.Path);
    return Raw.Rows(Sql);
  }
  // Leaves the cursor on the edited record, and callers depend on that when they follow with
  // Delete, Edit or Current. A failed ASSERT returns from this helper, not from the calling test.
  void Edit(int Number, const char* Source) {
    ASSERT_TRUE(Query->Locate(QStringLiteral("number"), Number, {}));
    Query->Edit();
    Query->FieldByName(QStringLiteral("source"))->SetAsString(String::fromUtf8(Source));
    Query->Post();
  }
  String Current() { return Query->FieldByName(QStringLiteral("source"))->AsString(); }
  // Walks the whole dataset and leaves the cursor at the end. Check anything about the current
  // record before calling this.
  std::vector<String> Shown(TFDDataSet* DataSet = nullptr, const char* Field = "source") {
    TFDDataSet* D = DataSet ? DataSet : Query;
    std::vector<String> Values;
    for (D->First(); !D->Eof(); D->Next()) Values.push_back(D->FieldByName(QLatin1String(Field))->AsString());
    return Values;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// the log and applying

TEST_F(TUpdatesTest, NothingReachesTheDatabaseBeforeApplyUpdates) {
  Edit(1, "One*");
  Edit(3, "Three*");
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 2, {}));
  Query->Delete();
  EXPECT_TRUE(Catalog.Trace.Statements.empty());
  EXPECT_EQ(Stored(), Lines({"1|One", "2|Two", "3|Three", "4|Four"}));
  EXPECT_TRUE(Query->UpdatesPending());
  // Two edits, one insert and one delete, each on a different record, so nothing merges and there
  // are four entries.
  EXPECT_EQ(Query->ChangeCount(), 4);

  EXPECT_EQ(Query->ApplyUpdates(), 0);
  EXPECT_EQ(Stored(), Lines({"1|One*", "3|Three*", "4|Four", "5|Five"}));
  EXPECT_TRUE(Query->UpdatesPending()) << "applied entries stay until CommitUpdates";
  Query->CommitUpdates();
  EXPECT_FALSE(Query->UpdatesPending());
  EXPECT_TRUE(Query->CheckConsistency());

  const std::vector<String> Statements = Catalog.Trace.Statements;
  // Four entries take seven statements: the savepoint, two UPDATEs, the INSERT with the SELECT
  // that reads its row back, the DELETE and the release. They run in the order the changes were
  // made. The copy was taken after CommitUpdates, so this also shows that CommitUpdates sends no
  // SQL.
  ASSERT_EQ(Statements.size(), 7u);
  EXPECT_TRUE(Statements.front().startsWith(u"SAVEPOINT fd_apply_"));
  // IS rather than = in the WHERE, because in SQL a comparison with = NULL matches no row, while
  // IS also matches a null old value.
  EXPECT_EQ(Statements[1], QStringLiteral("UPDATE \"bibliona\" SET \"source\" = ? WHERE \"number\" IS ?"));
  EXPECT_EQ(Statements[2], QStringLiteral("UPDATE \"bibliona\" SET \"source\" = ? WHERE \"number\" IS ?"));
  EXPECT_EQ(Statements[3], QStringLiteral("INSERT INTO \"bibliona\" (\"source\") VALUES (?)"));
  EXPECT_TRUE(Statements[4].startsWith(u"SELECT \"number\", \"sbgr4_nmb\", \"source\""));
  EXPECT_EQ(Statements[5], QStringLiteral("DELETE FROM \"bibliona\" WHERE \"number\" IS ?"));
  // The front statement already begins with SAVEPOINT, so this expects "RELEASE SAVEPOINT
  // fd_apply_..." with the very name that was opened.
  EXPECT_EQ(Statements[6], QStringLiteral("RELEASE ") + Statements.front());
}

TEST_F(TUpdatesTest, AnAppliedEntryIsNeverRunAgain) {
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 2, {}));
  Query->Delete();
  Query->ApplyUpdates();
  // The delete is still in the log here because CommitUpdates has not run; being marked as applied
  // is what keeps it from running twice.
  EXPECT_EQ(Query->ApplyUpdates(), 0);
  Query->CommitUpdates();
  EXPECT_EQ(Query->ApplyUpdates(), 0);
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("DELETE")).size(), 1u);
  // Nothing pending: no statement and no savepoint at all.
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("SAVEPOINT")).size(), 1u);
}

TEST_F(TUpdatesTest, AFailingEntryLeavesEverythingPendingAndUnwritten) {
  Edit(1, "One*");
  Edit(2, "Two*");
  Edit(3, "fail");
  // The updates of rows 1 and 2 succeed before the trigger refuses row 3. Both must be undone with
  // it, or the file would hold part of the batch while the log still lists all three as pending.
  EXPECT_RAISES(Query->ApplyUpdates(), EFDDBEngineException, "boom");
  EXPECT_EQ(Stored(), Lines({"1|One", "2|Two", "3|Three", "4|Four"}));
  EXPECT_EQ(Query->ChangeCount(), 3);
  // The order matters: the loop ends on row 3, which is the record Current reads afterwards.
  for (const int Number : {1, 2, 3}) {
    ASSERT_TRUE(Query->Locate(QStringLiteral("number"), Number, {}));
    EXPECT_EQ(Query->UpdateStatus(), usModified);
  }
  EXPECT_EQ(Current(), QStringLiteral("fail")) << "the cached value stays on screen";
  // In SQLite a SAVEPOINT issued outside a transaction opens one, so a failed apply has to close
  // it as well as undo the writes.
  EXPECT_FALSE(Catalog.Connection->InTransaction());

  // Replaces the refused value in the entry that is already pending, so the retry still sends one
  // UPDATE for row 3.
  Edit(3, "Three*");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  EXPECT_EQ(Stored(), Lines({"1|One*", "2|Two*", "3|Three*", "4|Four"}));
  // Three UPDATEs from the failed attempt, counting the refused one, plus three from the retry.
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("UPDATE")).size(), 6u);
}

TEST_F(TUpdatesTest, MergedChangesWriteOnce) {
  // insert + edits = one insert of the final values
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("draft"));
  Query->Post();
  Query->Edit();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("final"));
  Query->Post();
  // Editing a row whose insert has not been applied keeps it an insert; an UPDATE would find no
  // such row in the table.
  EXPECT_EQ(Query->UpdateStatus(), usInserted);
  // edits + edits = one update from the first old values
  Edit(1, "first");
  Edit(1, "second");
  // modify + delete = delete with the original values
  Edit(2, "doomed");
  // Edit left the cursor on row 2, so this deletes the row that was just modified.
  Query->Delete();
  // insert + delete = nothing
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("never"));
  Query->Post();
  Query->Delete();
  // What remains is the insert of 'final', the modify of row 1 and the delete of row 2. The row
  // that was appended and deleted again has no entry.
  EXPECT_EQ(Query->ChangeCount(), 3);
  Query->ApplyUpdates();
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("INSERT UPDATE DELETE")).size(), 3u);
  EXPECT_EQ(Stored(), Lines({"1|second", "3|Three", "4|Four", "5|final"}));
}

TEST_F(TUpdatesTest, AnEditWithoutChangesWritesNothing) {
  // Posts the value the row already holds. Post leaves no entry when nothing differs, so the apply
  // below does not even open a savepoint.
  Edit(1, "One");
  EXPECT_FALSE(Query->UpdatesPending());
  Query->ApplyUpdates();
  EXPECT_TRUE(Catalog.Trace.Statements.empty());
}

TEST_F(TUpdatesTest, InsertReadsBackTheKeyAndTheDefaults) {
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("New"));
  Query->Post();
  // The database assigns the key, so the field is null until the insert has been applied.
  EXPECT_TRUE(Query->FieldByName(QStringLiteral("number"))->IsNull());
  Query->ApplyUpdates();
  // The INSERT names only the columns that were set, so number and file_type are filled in by the
  // database and reach the record through the read-back: 5 follows the seeded 4, and 'sum' was
  // never set here.
  EXPECT_EQ(Query->FieldByName(QStringLiteral("number"))->AsInteger(), 5);
  EXPECT_EQ(Query->FieldByName(QStringLiteral("file_type"))->AsString(), QStringLiteral("sum"));
  EXPECT_EQ(Current(), QStringLiteral("New")) << "the new row stays current";
  EXPECT_TRUE(Query->CheckConsistency());
}

TEST_F(TUpdatesTest, TheKeyCannotBeEditedByCallers) {
  // The restriction is on callers; the dataset itself still fills this field when it reads back an
  // inserted row.
  Query->Edit();
  EXPECT_RAISES(Query->FieldByName(QStringLiteral("number"))->SetAsInteger(99), EDatabaseError,
                "Field 'number' cannot be modified");
}

TEST_F(TUpdatesTest, TheWhereClauseFollowsTheUpdateMode) {
  // An empty KeyFields falls back to the table's own key, number. Several fields are separated by
  // semicolons, and each becomes one condition in the WHERE.
  struct Case {
    const char* Name;
    TFDUpdateMode Mode;
    const char* KeyFields;
    const char* Expected;
  } Cases[] = {
      {"key only", upWhereKeyOnly, "", "UPDATE \"bibliona\" SET \"source\" = ? WHERE \"number\" IS ?"},
      {"changed", upWhereChanged, "", "UPDATE \"bibliona\" SET \"source\" = ? WHERE \"number\" IS ? AND \"source\" IS ?"},
      {"key fields", upWhereKeyOnly, "author;data_make",
       "UPDATE \"bibliona\" SET \"source\" = ? WHERE \"author\" IS ? AND \"data_make\" IS ?"},
  };
  int Round = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Query->Close();
    Query->UpdateOptions()->SetUpdateMode(C.Mode);
    Query->UpdateOptions()->SetKeyFields(QLatin1String(C.KeyFields));
    Query->Open();
    // Cleared after Open, so the count below covers this round's statements alone.
    Catalog.Trace.Clear();
    // The round number makes each value new. A repeated text would equal the stored one, and Post
    // would then produce no UPDATE to compare.
    Edit(1, QStringLiteral("round %1").arg(++Round).toUtf8().constData());
    Query->ApplyUpdates();
    ASSERT_EQ(Catalog.Trace.Only(QStringLiteral("UPDATE")).size(), 1u);
    EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("UPDATE")).front(), QLatin1String(C.Expected));
  }
  Query->Close();
  Query->UpdateOptions()->SetUpdateMode(upWhereAll);
  // The last case left "author;data_make" behind, so the key fields are reset before the next mode
  // is tried.
  Query->UpdateOptions()->SetKeyFields(String());
  Query->Open();
  Catalog.Trace.Clear();
  Edit(2, "all");
  Query->ApplyUpdates();
  // Binds[0] belongs to the savepoint and Binds[1] to the UPDATE: one value for the SET and twelve
  // for the WHERE, 13 in all.
  EXPECT_EQ(Catalog.Trace.Binds[1].size(), 1u + 12u) << "every column of the table in the WHERE";
  EXPECT_EQ(Stored().at(1), QStringLiteral("2|all"));
}

TEST_F(TUpdatesTest, TheConnectionsUpdateOptionsAreTheDefaults) {
  // Query is already open and has set no mode of its own, so the connection's options must still
  // reach it when it applies.
  Catalog.Connection->UpdateOptions()->SetUpdateMode(upWhereChanged);
  Catalog.Connection->UpdateOptions()->SetAutoCommitUpdates(true);
  Edit(1, "inherited");
  Query->ApplyUpdates();
  EXPECT_FALSE(Query->UpdatesPending()) << "AutoCommitUpdates";
  EXPECT_TRUE(Catalog.Trace.Only(QStringLiteral("UPDATE")).front().endsWith(u"AND \"source\" IS ?"));
  // A value set on the query overrides the inherited one for that query and must not write through
  // to the connection.
  Query->UpdateOptions()->SetUpdateMode(upWhereKeyOnly);
  EXPECT_EQ(Catalog.Connection->UpdateOptions()->UpdateMode(), upWhereChanged);
}

TEST_F(TUpdatesTest, AnUpdateMustChangeExactlyOneRow) {
  // Cached before the other connection removes the row, so the dataset still shows a record that
  // the table no longer has.
  Edit(4, "gone meanwhile");
  {
    TRawConnection Other(Catalog.File.Path);
    Other.Exec("DELETE FROM bibliona WHERE number = 4");
  }
  // To SQLite an UPDATE that matches no row is a success. The dataset has to check the affected
  // count itself, or the edit would be lost without a word.
  EXPECT_RAISES(Query->ApplyUpdates(), EFDDBEngineException, "Update of table \"bibliona\" affected 0 rows instead of 1");
  EXPECT_EQ(Query->ChangeCount(), 1);
}

TEST_F(TUpdatesTest, RowsWithoutAKeyChangeOneAtATime) {
  TFDQuery* Archive = Catalog.Query("select * from cat_arc");
  Archive->SetCachedUpdates(true);
  // Two rows read (1, 'same'). A WHERE on the column values alone would match both, so the
  // statement picks a single rowid through a subquery.
  ASSERT_TRUE(Archive->Locate(QStringLiteral("source"), QStringLiteral("same"), {}));
  Archive->Edit();
  Archive->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("changed"));
  Archive->Post();
  Archive->ApplyUpdates();
  EXPECT_EQ(Stored("SELECT source FROM cat_arc ORDER BY rowid"), Lines({"changed", "same", "other"}));
  EXPECT_TRUE(Catalog.Trace.Only(QStringLiteral("UPDATE")).front().contains(
      u"WHERE rowid = (SELECT rowid FROM \"cat_arc\" WHERE \"number\" IS ? AND"));

  // One 'same' row is left after the first change, and deleting it must not touch 'changed' or
  // 'other'.
  ASSERT_TRUE(Archive->Locate(QStringLiteral("source"), QStringLiteral("same"), {}));
  Archive->Delete();
  Archive->ApplyUpdates();
  EXPECT_EQ(Stored("SELECT source FROM cat_arc ORDER BY rowid"), Lines({"changed", "other"}));
}

TEST_F(TUpdatesTest, ADatasetWithoutAnUpdateTableIsReadOnly) {
  // An aggregate result has no table row behind it, so there is nothing an edit could be written
  // to.
  TFDQuery* Counts = Catalog.Query("select count(*) as n from bibliona");
  EXPECT_FALSE(Counts->CanModify());
  EXPECT_RAISES(Counts->Edit(), EDatabaseError, "Cannot modify a read-only dataset");
  Query->UpdateOptions()->SetReadOnly(true);
  EXPECT_FALSE(Query->CanModify());
}

TEST_F(TUpdatesTest, TheUpdateTableCanBeNamed) {
  // Passing false leaves the query closed, so the update table can be named before Open.
  TFDQuery* Joined = Catalog.Query(
      "select s.sbgr4_nmb, s.sbgr4_name, b.number, b.source from sbgr4_nm s join bibliona b using (sbgr4_nmb)", false);
  // The seeded bibliona rows carry sbgr4_nmb 10, so this row is what the join matches them with.
  Catalog.Connection->ExecSQL(QStringLiteral("INSERT INTO sbgr4_nm VALUES (10, 1, 'Ten')"));
  Joined->UpdateOptions()->SetUpdateTableName(QStringLiteral("bibliona"));
  Joined->SetCachedUpdates(true);
  Joined->Open();
  // This column comes from the table that is not being updated, so it must not accept edits.
  EXPECT_TRUE(Joined->FieldByName(QStringLiteral("sbgr4_name"))->ReadOnly());
  Joined->Edit();
  Joined->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("via join"));
  Joined->Post();
  Joined->ApplyUpdates();
  EXPECT_EQ(Stored().front(), QStringLiteral("1|via join"));
}

TEST_F(TUpdatesTest, WithoutCachedUpdatesEveryPostIsAppliedAtOnce) {
  // Switches the mode on a dataset that is already open; from here Post and Delete write without a
  // call to ApplyUpdates.
  Query->SetCachedUpdates(false);
  Edit(1, "direct");
  EXPECT_EQ(Stored().front(), QStringLiteral("1|direct"));
  EXPECT_FALSE(Query->UpdatesPending());
  // A failing post stays in edit mode with nothing stored.
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 2, {}));
  Query->Edit();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("fail"));
  EXPECT_RAISES(Query->Post(), EFDDBEngineException, "boom");
  // Staying in dsEdit lets the user correct the value or cancel; Cancel then brings back 'Two'.
  EXPECT_EQ(Query->State(), dsEdit);
  Query->Cancel();
  EXPECT_EQ(Current(), QStringLiteral("Two"));
  Query->Delete();
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("added"));
  Query->Post();
  // The key is read back as part of Post in this mode, so it is there at once.
  EXPECT_EQ(Query->FieldByName(QStringLiteral("number"))->AsInteger(), 5);
  EXPECT_EQ(Stored(), Lines({"1|direct", "3|Three", "4|Four", "5|added"}));
  EXPECT_TRUE(Query->CheckConsistency());
}

TEST_F(TUpdatesTest, ALockedDatabaseLosesNothing) {
  Edit(1, "One*");
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  {
    TRawConnection Writer(Catalog.File.Path);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the dataset's own writes are refused
    // until the ROLLBACK below.
    ASSERT_EQ(Writer.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    try {
      Query->ApplyUpdates();
      ADD_FAILURE() << "applied past another writer's lock";
    } catch (const EFDDBEngineException& E) {
      EXPECT_EQ(E.Message, QStringLiteral("database is locked"));
      // The low byte of an extended SQLite result code is the primary code. SQLITE_BUSY_SNAPSHOT,
      // for example, is 517, and 517 & 0xFF gives 5, which is SQLITE_BUSY.
      EXPECT_EQ(E.ErrorCode & 0xFF, SQLITE_BUSY);
    }
    EXPECT_EQ(Query->ChangeCount(), 2);
    // The appended row is still current. A key filled in here would belong to a row that was never
    // stored.
    EXPECT_TRUE(Query->FieldByName(QStringLiteral("number"))->IsNull()) << "no key read back";
    Writer.Exec("ROLLBACK");
  }
  Query->ApplyUpdates();
  Query->CommitUpdates();
  EXPECT_EQ(Stored(), Lines({"1|One*", "2|Two", "3|Three", "4|Four", "5|Five"}));
}

// ---------------------------------------------------------------------------
// cancelling

TEST_F(TUpdatesTest, CancelUpdatesRevertsOnlyWhatWasNotApplied) {
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 4, {}));
  Query->Delete();
  Query->ApplyUpdates();  // the delete is in the database now
  Edit(1, "One*");
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 2, {}));
  Query->Delete();
  Edit(3, "Three*");
  // Leaves an edit open and unposted on top of a posted one; CancelUpdates has to drop both and
  // return to browse mode.
  Query->Edit();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("unposted"));

  Query->CancelUpdates();
  EXPECT_EQ(Query->State(), dsBrowse);
  // Row 2 comes back because its delete was only pending, while row 4 stays away because its
  // delete has been applied. The edits of 1 and 3 and the appended row are gone.
  EXPECT_EQ(Shown(), Lines({"One", "Two", "Three"}));
  EXPECT_TRUE(Query->UpdatesPending()) << "the applied delete waits for CommitUpdates";
  Query->CommitUpdates();
  EXPECT_FALSE(Query->UpdatesPending());
  EXPECT_TRUE(Query->CheckConsistency());
}

// A change the file lost (its level rolled back) is owed: the user stored
// it, so a cancel of what was never stored keeps it for the next apply,
// while a save point taken before it drops it with the rest since.
TEST_F(TUpdatesTest, CancelKeepsWhatARollbackMadePendingAgainASavePointDoesNot) {
  Catalog.Connection->StartTransaction();
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  Edit(1, "stored");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  Catalog.Connection->Rollback();  // the file lost both
  // Taken after the rollback, so the two owed changes lie before this mark and survive a return to
  // it.
  const Int64 Mark = Query->SavePoint();
  Edit(2, "typed");  // never stored
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Six"));
  Query->Post();

  Query->CancelUpdates();
  // 'stored' and 'Five' are the owed changes and stay; 'typed' and 'Six' were never stored and go.
  EXPECT_EQ(Shown(), Lines({"stored", "Two", "Three", "Four", "Five"}));
  EXPECT_TRUE(Query->CheckConsistency());

  // A command's own work since its save point goes, the owed stays.
  Edit(3, "command");
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Seven"));
  Query->Post();
  Query->SetSavePoint(Mark);
  EXPECT_EQ(Shown(), Lines({"stored", "Two", "Three", "Four", "Five"}));
  EXPECT_TRUE(Query->CheckConsistency());
  Query->ApplyUpdates();
  Query->CommitUpdates();
  EXPECT_EQ(Stored(), Lines({"1|stored", "2|Two", "3|Three", "4|Four", "5|Five"}));

  // A save point from before the owed changes takes them too.
  Catalog.Connection->StartTransaction();
  // Taken before the edit is made, so once the rollback has made that edit pending again it counts
  // as later than this mark.
  const Int64 Before = Query->SavePoint();
  Edit(4, "lost");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  Catalog.Connection->Rollback();
  Query->SetSavePoint(Before);
  EXPECT_FALSE(Query->UpdatesPending());
  EXPECT_EQ(Shown().at(3), QStringLiteral("Four"));
}

// ---------------------------------------------------------------------------
// the undo of rolled-back levels

TEST_F(TUpdatesTest, ARolledBackLevelMakesItsAppliedChangesPendingAgain) {
  Catalog.Connection->StartTransaction();
  // A second, nested level. The Rollback below undoes this one alone and leaves the outer
  // transaction open for the second apply.
  Catalog.Connection->StartTransaction();
  Edit(1, "renamed");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  EXPECT_FALSE(Query->UpdatesPending());
  Catalog.Connection->Rollback();

  EXPECT_TRUE(Query->UpdatesPending());
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 1, {}));
  EXPECT_EQ(Current(), QStringLiteral("renamed")) << "the value stays on screen";
  EXPECT_EQ(Query->UpdateStatus(), usModified);
  Query->ApplyUpdates();
  Query->CommitUpdates();
  // Ends the outer level. Until then the second connection behind Stored could not see the new
  // value.
  Catalog.Connection->Commit();
  EXPECT_EQ(Stored().front(), QStringLiteral("1|renamed"));
  EXPECT_TRUE(Query->CheckConsistency());
}

TEST_F(TUpdatesTest, UndoneChangesMergeWithLaterOnes) {
  Catalog.Connection->StartTransaction();
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  // Without CommitUpdates the insert stays in the log as applied, whereas the edit below is
  // committed out of it. The rollback has to bring back both kinds.
  Query->ApplyUpdates();  // applied at level 1, kept in the log
  Edit(1, "One*");
  Query->ApplyUpdates();
  Query->CommitUpdates();  // committed away, still remembered
  Edit(1, "One**");        // pending on top of the applied edit
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 5, {}));
  Query->Delete();         // pending delete of the applied insert
  Catalog.Connection->Rollback();

  // insert + delete cancel out; the two edits are one modify.
  EXPECT_EQ(Query->ChangeCount(), 1);
  EXPECT_EQ(Shown(), Lines({"One**", "Two", "Three", "Four"}));
  Catalog.Trace.Clear();
  Query->ApplyUpdates();
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("INSERT UPDATE DELETE")).size(), 1u);
  EXPECT_EQ(Stored(), Lines({"1|One**", "2|Two", "3|Three", "4|Four"}));
  EXPECT_TRUE(Query->CheckConsistency());
}

TEST_F(TUpdatesTest, CommittedLevelsHandTheirChangesToTheParent) {
  Catalog.Connection->StartTransaction();
  Catalog.Connection->StartTransaction();
  Catalog.Connection->StartTransaction();
  Edit(2, "deep");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  Catalog.Connection->Commit();  // 3 -> 2
  Catalog.Connection->Commit();  // 2 -> 1
  EXPECT_FALSE(Query->UpdatesPending());
  // Both commits passed the edit up one level, so level 1 now answers for work done at level 3.
  // Without that handover the file would lose 'deep' while the dataset counted it as stored.
  Catalog.Connection->Rollback();  // level 1 undoes it
  EXPECT_EQ(Query->ChangeCount(), 1);
  Query->ApplyUpdates();
  Query->CommitUpdates();
  EXPECT_EQ(Stored().at(1), QStringLiteral("2|deep"));

  // After the outermost commit nothing is remembered.
  Catalog.Connection->StartTransaction();
  Edit(3, "durable");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  Catalog.Connection->Commit();
  // An empty transaction that is rolled back at once: it must not revive 'durable', which the
  // outermost commit has made permanent.
  Catalog.Connection->StartTransaction();
  Catalog.Connection->Rollback();
  EXPECT_FALSE(Query->UpdatesPending());
  EXPECT_EQ(Stored().at(2), QStringLiteral("3|durable"));
}

TEST_F(TUpdatesTest, ClosingForgetsRememberedChanges) {
  Catalog.Connection->StartTransaction();
  Edit(1, "forgotten");
  Query->ApplyUpdates();
  Query->CommitUpdates();
  // Closing before the rollback is the point here: the remembered edit goes with the close, so the
  // rollback has nothing to make pending and the reopened query reads the stored 'One'.
  Query->Close();
  Catalog.Connection->Rollback();
  Query->Open();
  EXPECT_FALSE(Query->UpdatesPending());
  EXPECT_EQ(Current(), QStringLiteral("One"));
}

// ---------------------------------------------------------------------------
// refresh

TEST_F(TUpdatesTest, RefreshKeepsPendingChangesRecordsAndBookmarks) {
  Edit(2, "Two*");
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("Five"));
  Query->Post();
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 1, {}));
  const TBookmark First = Query->Bookmark();
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 3, {}));
  const TBookmark Middle = Query->Bookmark();
  {
    // Changes row 1, which has no pending edit, and adds a row with key 7, so the refresh has both
    // a new value and a new record to bring in.
    TRawConnection Other(Catalog.File.Path);
    Other.Exec("UPDATE bibliona SET source = 'One (elsewhere)' WHERE number = 1;"
               "INSERT INTO bibliona (number, source) VALUES (7, 'Seven')");
  }
  Query->Refresh();
  // Checked before Shown, which moves the cursor.
  EXPECT_EQ(Current(), QStringLiteral("Three")) << "the current record stays current";
  // Row 1 takes the value from the file and row 2 keeps its pending one. 'Seven' arrives in key
  // order, and 'Five', which has no key yet, comes after the fetched rows.
  EXPECT_EQ(Shown(), Lines({"One (elsewhere)", "Two*", "Three", "Four", "Seven", "Five"}));
  EXPECT_TRUE(Query->BookmarkValid(First));
  Query->SetBookmark(Middle);
  EXPECT_EQ(Current(), QStringLiteral("Three"));
  EXPECT_EQ(Query->ChangeCount(), 2);
  Query->ApplyUpdates();
  // 'Five' gets key 8 because 7 is now the highest key in the table.
  EXPECT_EQ(Stored(), Lines({"1|One (elsewhere)", "2|Two*", "3|Three", "4|Four", "7|Seven", "8|Five"}));
  EXPECT_TRUE(Query->CheckConsistency());

  Query->Close();
  Query->Open();
  // The same row is loaded again, but a bookmark belongs to the records of one opening: it
  // survives Refresh, not Close.
  EXPECT_FALSE(Query->BookmarkValid(Middle));
  EXPECT_RAISES(Query->SetBookmark(Middle), EDatabaseError, "Record not found");
}

TEST_F(TUpdatesTest, RefreshGoesToTheFirstRecordWhenTheCurrentOneIsGone) {
  ASSERT_TRUE(Query->Locate(QStringLiteral("number"), 3, {}));
  {
    TRawConnection Other(Catalog.File.Path);
    Other.Exec("DELETE FROM bibliona WHERE number = 3");
  }
  Query->Refresh();
  // The cursor goes to the first record, not to a neighbour of the one that vanished.
  EXPECT_EQ(Current(), QStringLiteral("One"));
  EXPECT_EQ(Query->RecordCount(), 3);
}
