// A query's changes over a disk that fails: a store over every one of its
// writes in turn, on a real file, read back through a second connection.
#include "platform/fd/fdquery.h"

#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconsts.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/support/failingwrites.h"

#include <functional>

using namespace fdtest;

namespace {

// What a query leaves to demand.
enum class TStoreDemand { LongValues, Rows };

struct FDStoreFailureTest : ::testing::TestWithParam<TStoreDemand> {};

INSTANTIATE_TEST_SUITE_P(Demand, FDStoreFailureTest, ::testing::Values(TStoreDemand::LongValues, TStoreDemand::Rows),
                         [](const auto& Info) {
                           return std::string(Info.param == TStoreDemand::Rows ? "Rows" : "LongValues");
                         });

}  // namespace

// A store the disk fails, each of its writes failing in turn: what the
// engine undid of the levels' applies is pending again.  Whatever was read since the apply (a
// refresh, another range), every change is pending again with the values the
// user gave it, and the next store writes them whole: no row holds less.
TEST_P(FDStoreFailureTest, AFailedCommitLeavesEveryChangeToBeWrittenWhole) {
  const char* const Rows = R"(
INSERT INTO sbgr4_nm (sbgr4_nmb, sbgr3_nmb, sbgr4_name) VALUES (10, 1, 'a'), (11, 1, 'b');
INSERT INTO bibliona (number, sbgr4_nmb, source, summary, author, data_make)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  SELECT i, 10 + i % 2, 'source ' || i, 'summary ' || i, 'A' || i, 2000 + i % 9 FROM n;)";
  using TBetween = std::function<void(TFDQuery* Query, TFDQuery* Master)>;
  auto toSubgroup = [](TFDQuery* Master, int Subgroup) {
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
  };
  const struct {
    const char* Name;
    TBetween Between;  // after the apply, before the commit that makes it durable
  } Cases[] = {
      {"nothing read", [](TFDQuery*, TFDQuery*) {}},
      {"a refresh", [](TFDQuery* Query, TFDQuery*) { Query->Refresh(); }},
      {"another range, then a refresh",
       [&](TFDQuery* Query, TFDQuery* Master) {
         toSubgroup(Master, 11);
         Query->Refresh();
         toSubgroup(Master, 10);
       }},
  };
  auto set = [](TFDQuery* Query, const char* Name, const char* Value) {
    Query->FieldByName(QLatin1String(Name))->SetAsString(QString::fromUtf8(Value));
  };
  const char* const Stored =
      "SELECT number, author, source, summary FROM bibliona WHERE author = 'Zeta' OR number = 2 ORDER BY number";
  TFailingWrites Disk;
  for (const auto& C : Cases) {
    for (int N = 1;; ++N) {
      SCOPED_TRACE(testing::Message() << C.Name << ", write " << N << " fails");
      TCatalogFixture Local(Rows);
      TFDConnection* Connection = Local.Connection;
      TFDQuery* Master = Local.Query("select * from sbgr4_nm order by sbgr4_nmb");
      auto* Source = new TDataSource(Connection);
      Source->SetDataSet(Master);
      TFDQuery* Query = Local.Query("select * from bibliona order by number", /*Open=*/false);
      if (GetParam() == TStoreDemand::Rows)
        Query->FetchOptions()->SetMode(fmOnDemand);
      else
        Query->FetchOptions()->SetItems(TFDFetchItems{});
      Query->SetCachedUpdates(true);
      Query->SetMasterSource(Source);
      Query->SetMasterFields(QStringLiteral("sbgr4_nmb"));
      Query->Open();

      Connection->StartTransaction();  // the program's, made durable below
      Connection->StartTransaction();  // a window's
      Query->Append();
      set(Query, "author", "Zeta");
      set(Query, "source", "typed source");
      set(Query, "summary", "typed summary");
      Query->Post();
      ASSERT_TRUE(Query->Locate(QStringLiteral("number"), Variant(2), {}));
      Query->Edit();
      set(Query, "summary", "edited summary");
      Query->Post();
      Disk.FailFrom(N);
      bool Failed = false;
      try {
        Query->ApplyUpdates();
        Connection->Commit();
        Query->CommitUpdates();
        C.Between(Query, Master);
        Connection->Commit();
      } catch (const EFDDBEngineException&) {
        Failed = true;
      }
      const bool Reached = Disk.Fired();
      Disk.Heal();
      EXPECT_EQ(Failed, Reached);
      EXPECT_TRUE(Query->CheckConsistency());
      // The list still shows what the user gave.
      ASSERT_TRUE(Query->Locate(QStringLiteral("author"), Variant(QStringLiteral("Zeta")), {}));
      EXPECT_EQ(Query->FieldByName(QStringLiteral("summary"))->AsString(), QStringLiteral("typed summary"));
      // The next store, whatever levels the failure left.
      if (!Connection->InTransaction()) Connection->StartTransaction();
      Query->ApplyUpdates();
      while (Connection->InTransaction()) Connection->Commit();
      Query->CommitUpdates();
      TRawConnection Reader(Local.File.Path);
      EXPECT_EQ(Reader.Rows("PRAGMA integrity_check"), Lines({"ok"}));
      const std::vector<String> Written = Reader.Rows(Stored);
      ASSERT_EQ(Written.size(), 2u);
      EXPECT_EQ(Written[0], QStringLiteral("2|A2|source 2|edited summary"));
      EXPECT_TRUE(Written[1].endsWith(QStringLiteral("|Zeta|typed source|typed summary"))) << Written[1].toStdString();
      EXPECT_EQ(Reader.Rows("SELECT count(*) FROM bibliona WHERE source IS NULL OR summary IS NULL"), Lines({"0"}));
      if (!Reached) break;
    }
  }
}

// A commit the disk fails may leave its journal behind, hot: with the
// catalog's writes failing and the journal's not, the engine cannot put the
// file back as it was.  Once the disk heals, the reads of a new transaction
// (which go through the second connection) and the next store work, as
// often as the failure comes back.
TEST(FDStoreFailure, ReadsAndStoresWorkAgainAfterEveryFailedCommit) {
  const char* const Rows = R"(
INSERT INTO bibliona (number, sbgr4_nmb, source) VALUES (1, 10, 'one'), (2, 10, 'two');)";
  auto count = [](TFDConnection* Connection) {
    TFDStatement Read = Connection->PrepareRead(QStringLiteral("SELECT count(*) FROM bibliona"));
    EXPECT_TRUE(Read.Step());
    return Read.Column(0).Int;
  };
  TFailingWrites Disk;
  for (const TFailingFiles Files : {TFailingFiles::All, TFailingFiles::CatalogOnly}) {
    SCOPED_TRACE(Files == TFailingFiles::All ? "every file fails" : "the catalog's writes alone fail");
    TCatalogFixture Local(Rows);
    TFDConnection* Connection = Local.Connection;
    Int64 Stored = 2;
    for (int Round = 1; Round <= 3; ++Round) {
      SCOPED_TRACE(testing::Message() << "round " << Round);
      // A store that fails, then one that works.
      for (const bool Fails : {true, false}) {
        Connection->StartTransaction();
        ASSERT_NE(Connection->ReadHandle(), Connection->SQLiteHandle()) << "the read goes through the second one";
        EXPECT_EQ(count(Connection), Stored);
        Connection->Execute(QStringLiteral("INSERT INTO bibliona (sbgr4_nmb, source) VALUES (10, 'added')"));
        if (Fails) Disk.FailFrom(1, SQLITE_FULL, Files);
        try {
          Connection->Commit();
          EXPECT_FALSE(Fails);
          ++Stored;
        } catch (const EFDDBEngineException& E) {
          EXPECT_TRUE(Fails) << E.Message.toStdString();
          EXPECT_FALSE(Connection->InTransaction());
        }
        Disk.Heal();
      }
    }
    EXPECT_EQ(count(Connection), Stored);
    TRawConnection Raw(Local.File.Path);
    EXPECT_EQ(Raw.Rows("PRAGMA integrity_check"), Lines({"ok"}));
    EXPECT_EQ(Raw.Rows("SELECT count(*) FROM bibliona"), std::vector<String>{QString::number(Stored)});
  }
}

// The second connection reads and never writes.
TEST(FDStoreFailure, TheReadConnectionRefusesChanges) {
  TCatalogFixture Local("INSERT INTO bibliona (number, source) VALUES (1, 'one');");
  Local.Connection->StartTransaction();
  sqlite3* Reader = Local.Connection->ReadHandle();
  ASSERT_NE(Reader, Local.Connection->SQLiteHandle());
  EXPECT_NE(sqlite3_exec(Reader, "DELETE FROM bibliona", nullptr, nullptr, nullptr), SQLITE_OK);
  Local.Connection->Rollback();
  TRawConnection Raw(Local.File.Path);
  EXPECT_EQ(Raw.Rows("SELECT count(*) FROM bibliona"), Lines({"1"}));
}
