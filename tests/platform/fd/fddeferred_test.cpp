// Values left to demand (the long ones, or every one the view does not
// compare): every read, order, range, edit, apply and cancel gives what a
// query that read everything ahead gives on the same file.
#include "platform/fd/fdquery.h"

#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconsts.h"
#include "tests/platform/fd/fdfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <random>

using namespace fdtest;

namespace {

// Texts, empty texts and nulls kept apart, a blob in a text column, Cyrillic,
// one 10 MB summary, and a table keyed without a rowid.
const char* const Sample = R"(
INSERT INTO sbgr4_nm (sbgr4_nmb, sbgr3_nmb, sbgr4_name) VALUES (10, 1, 'a'), (11, 1, 'b'), (12, 1, 'c'), (13, 1, 'd');
INSERT INTO bibliona (number, sbgr4_nmb, source, summary, author, data_make, data_input)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 240)
  SELECT i, 10 + i % 4,
    CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 'Источник ' || i WHEN 3 THEN x'00ff10' ELSE 'src ' || i END,
    CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'summary ' || i || ' ' || hex(randomblob(i % 40)) END,
    'A' || (i % 7), 2000 + i % 9, printf('2020-01-%02d', 1 + i % 28)
  FROM n;
INSERT INTO bibliona (number, sbgr4_nmb, source, summary, data_make)
  VALUES (1000, 12, 'huge', replace(hex(zeroblob(5 * 1024 * 1024)), '0', 'a'), 1999);
INSERT INTO cat_arc (number, source, summary) SELECT number, source, summary FROM bibliona WHERE number < 30;
CREATE TABLE notes (topic TEXT, page INTEGER, body TEXT, PRIMARY KEY (topic, page)) WITHOUT ROWID;
INSERT INTO notes SELECT 't' || (number % 3), number, summary FROM bibliona WHERE number < 60;
)";

// A value with its kind: an integer 1 and a text "1" differ, as do Null and "".
String signature(TField* Field) {
  const Variant Value = Field->Value();
  if (VarIsNull(Value)) return QStringLiteral("null");
  if (VarIsArray(Value)) return QStringLiteral("blob:") + String::fromLatin1(VarArrayToByteArray(Value).toHex());
  return QString::number(VarType(Value)) + u':' + VarToStr(Value);
}

std::vector<String> currentRow(TDataSet* DataSet) {
  std::vector<String> Row;
  for (int I = 0; I < DataSet->Fields()->Count(); ++I) Row.push_back(signature(DataSet->Fields()->Fields(I)));
  return Row;
}

std::vector<std::vector<String>> everyRow(TDataSet* DataSet) {
  std::vector<std::vector<String>> Rows;
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) Rows.push_back(currentRow(DataSet));
  return Rows;
}

std::vector<String> column(TDataSet* DataSet, const char* Name) {
  std::vector<String> Values;
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
    Values.push_back(signature(DataSet->FieldByName(QLatin1String(Name))));
  return Values;
}

std::vector<String> fieldDefs(TDataSet* DataSet) {
  std::vector<String> Defs;
  for (int I = 0; I < DataSet->FieldDefs()->Count(); ++I) {
    const TFieldDef* Def = DataSet->FieldDefs()->Items(I);
    Defs.push_back(Def->Name() + u':' + QString::number(int(Def->DataType())) + u':' + QString::number(Def->Size()));
  }
  return Defs;
}

// What a query leaves to demand.
enum class TDemand { LongValues, Rows };

struct TDeferredTest : ::testing::TestWithParam<TDemand> {
  TCatalogFixture Catalog{Sample};

  bool RowsOnDemand() const { return GetParam() == TDemand::Rows; }
  // The same statement read ahead (Full) and with values on demand.
  TFDQuery* Full(const char* Sql) { return Catalog.Query(Sql); }
  TFDQuery* Lazy(const char* Sql, bool Open = true) {
    TFDQuery* Query = Catalog.Query(Sql, /*Open=*/false);
    if (RowsOnDemand())
      Query->FetchOptions()->SetMode(fmOnDemand);
    else
      Query->FetchOptions()->SetItems(TFDFetchItems{});
    if (Open) Query->Open();
    return Query;
  }
  // The subgroups, the masters of the detail queries below, and a source on
  // a master.
  TFDQuery* Subgroups() { return Full("select * from sbgr4_nm order by sbgr4_nmb"); }
  TDataSource* SourceOn(TFDQuery* Master) {
    auto* Source = new TDataSource(Catalog.Connection);
    Source->SetDataSet(Master);
    return Source;
  }
  // Query ranged by the subgroup of Source's current row.
  static void BySubgroup(TFDQuery* Query, TDataSource* Source) {
    Query->SetMasterSource(Source);
    Query->SetMasterFields(QStringLiteral("sbgr4_nmb"));
  }
  // The statements that read the values of rows by their keys.
  int RowReads() const {
    return int(std::count_if(Catalog.Trace.Statements.begin(), Catalog.Trace.Statements.end(),
                             [](const String& S) { return S.contains(QStringLiteral(" IN (")); }));
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Demand, TDeferredTest, ::testing::Values(TDemand::LongValues, TDemand::Rows),
                         [](const auto& Info) {
                           return std::string(Info.param == TDemand::Rows ? "Rows" : "LongValues");
                         });

// ---------------------------------------------------------------------------
// reading

TEST_P(TDeferredTest, EveryValueInAnyOrderIsTheFullFetchs) {
  struct TCase {
    const char* Sql;
    bool Deferred;  // the long values wait for a field to ask
  } Cases[] = {
      {"select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc", true},
      {"select * from bibliona where summary like '%1%' order by number;  -- trailing", true},
      {"select b.*, s.sbgr4_name from bibliona b join sbgr4_nm s on s.sbgr4_nmb = b.sbgr4_nmb order by b.number", true},
      {"select number, summary || '!' as tagged, summary from bibliona where sbgr4_nmb = :grp", true},
      {"select * from notes order by page desc", true},
      {"select b.number, b.summary, s.sbgr4_name from sbgr4_nm s left join bibliona b "
       "on b.sbgr4_nmb = s.sbgr4_nmb and b.number < 3 order by s.sbgr4_nmb",
       true},
      {"select number, length(summary), upper(source) from bibliona", false},
      {"select length(summary) as n, source from bibliona", false},
      {"select * from cat_arc", false},
      {"select distinct sbgr4_nmb, source from bibliona", false},
      {"select number, summary from bibliona where number < 5 "
       "union all select number, 'other ' || summary from cat_arc",
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Sql);
    TFDQuery* Ahead = Catalog.Query(Case.Sql, /*Open=*/false);
    TFDQuery* OnDemand = Lazy(Case.Sql, /*Open=*/false);
    for (TFDQuery* Query : {Ahead, OnDemand}) {
      if (TFDParam* Param = Query->FindParam(QStringLiteral("grp"))) Param->SetValue(Variant(11));
      Query->Open();
    }
    EXPECT_EQ(fieldDefs(OnDemand), fieldDefs(Ahead));
    Catalog.Trace.Clear();
    const std::vector<std::vector<String>> Expected = everyRow(Ahead);
    ASSERT_FALSE(Expected.empty());
    EXPECT_EQ(everyRow(OnDemand), Expected);
    EXPECT_EQ(RowReads() > 0, Case.Deferred);
    // A fresh open, read in random order.
    OnDemand->Close();
    OnDemand->Open();
    std::vector<int> Order(Expected.size());
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = int(I);
    std::shuffle(Order.begin(), Order.end(), std::mt19937(7));
    for (const int I : Order) {
      OnDemand->SetRecNo(I + 1);
      EXPECT_EQ(currentRow(OnDemand), Expected[I]) << "row " << I;
    }
    EXPECT_TRUE(OnDemand->CheckConsistency());
  }
}

TEST_P(TDeferredTest, OpeningReadsNoLongValueAndARowsAreReadOnce) {
  TFDQuery* Query = Lazy("select * from bibliona order by number");
  EXPECT_EQ(RowReads(), 0);
  EXPECT_EQ(Query->RecordCount(), 241);
  Query->SetRecNo(5);
  // A row whose values are read on demand is not at hand whole, and asking
  // for it reads nothing.
  std::vector<TFDValueRef> Row;
  EXPECT_FALSE(Query->GetRowRawValues(Row));
  EXPECT_EQ(RowReads(), 0);
  for (const char* Name : {"summary", "source", "author", "summary"}) Query->FieldByName(QLatin1String(Name))->AsString();
  // One statement for the values of the row and the page after it, by
  // their rowids, held prepared.
  EXPECT_EQ(RowReads(), 1);
  const String Short = RowsOnDemand() ? QStringLiteral("\"sbgr4_nmb\", ") : String();
  const String MakeColumn = RowsOnDemand() ? QStringLiteral("\"data_make\", ") : String();
  EXPECT_TRUE(Catalog.Trace.Statements.back().startsWith(
      QStringLiteral("SELECT \"number\", ") + Short + QStringLiteral("\"source\", \"summary\", \"author\", ") + MakeColumn +
      QStringLiteral("\"journal\", \"file_doc\", \"file_doc1\", \"data_input\", \"file_type\", \"doi\" FROM \"bibliona\" "
                     "WHERE \"number\" IN (?, ?, ")))
      << Catalog.Trace.Statements.back().toStdString();
  // Values borrowed from a row stay valid when another value of it is read.
  Query->SetRecNo(6);
  TFDValueRef Made;
  ASSERT_TRUE(Query->GetFieldRawValue(Query->FieldByName(QStringLiteral("data_input")), Made));
  const QByteArray Before(Made.Data, qsizetype(Made.Size));
  TFDValueRef Journal;
  ASSERT_TRUE(Query->GetFieldRawValue(Query->FieldByName(QStringLiteral("summary")), Journal));
  EXPECT_EQ(QByteArray(Made.Data, qsizetype(Made.Size)), Before);
  EXPECT_EQ(Before, QByteArray("2020-01-07"));
  // Fetching leaves no statement running between reads.
  Catalog.Connection->StartTransaction();
  Catalog.Connection->Commit();
}

TEST_P(TDeferredTest, ARowsetIsReadInOneStatementAlongTheView) {
  TFDQuery* Master = Subgroups();
  TDataSource* Source = SourceOn(Master);
  TFDQuery* Query = Lazy("select * from bibliona order by data_make desc", /*Open=*/false);
  Query->FetchOptions()->SetRowsetSize(20);
  Query->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
  BySubgroup(Query, Source);
  Query->Open();
  Catalog.Trace.Clear();
  // The compared column came with the keys; a short one waits with rows on
  // demand; the 60 rows of the range come in three statements.
  ASSERT_EQ(Query->RecordCount(), 60);
  column(Query, "sbgr4_nmb");
  EXPECT_EQ(RowReads(), 0);
  column(Query, "data_make");
  EXPECT_EQ(RowReads(), RowsOnDemand() ? 3 : 0);
  everyRow(Query);
  EXPECT_EQ(RowReads(), 3);
}

TEST_P(TDeferredTest, OrdersSetBeforeOpeningGiveTheFullFetchsRows) {
  struct TCase {
    const char* Sql;
    const char* Index;
  } Cases[] = {
      {"select * from bibliona where number % 7 = 0 order by data_make", "author:D;data_make"},
      {"select b.number, b.sbgr4_nmb, b.summary, s.sbgr4_name from sbgr4_nm s left join bibliona b "
       "on b.sbgr4_nmb = s.sbgr4_nmb and b.number < 3 order by s.sbgr4_nmb",
       "sbgr4_nmb"},
      {"select * from notes order by page desc", "body;topic"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Sql);
    TFDQuery* Ahead = Catalog.Query(Case.Sql, /*Open=*/false);
    TFDQuery* OnDemand = Lazy(Case.Sql, /*Open=*/false);
    for (TFDQuery* Query : {Ahead, OnDemand}) {
      Query->SetIndexFieldNames(QLatin1String(Case.Index));
      Query->Open();
    }
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    EXPECT_TRUE(OnDemand->CheckConsistency());
  }
}

// ---------------------------------------------------------------------------
// positions: locate, filters, ranges, counts, orders, bookmarks

TEST_P(TDeferredTest, PositionsAndSubsetsAreTheFullFetchs) {
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  TFDQuery* Ahead = Full(Sql);
  TFDQuery* OnDemand = Lazy(Sql);
  auto both = [&](const std::function<String(TFDQuery*)>& Probe) {
    const String Expected = Probe(Ahead);
    EXPECT_EQ(Probe(OnDemand), Expected);
  };
  auto numbers = [](TFDQuery* Query) {
    QStringList Numbers;
    for (const String& N : column(Query, "number")) Numbers.push_back(N);
    return QString::number(Query->RecordCount()) + u'|' + Numbers.join(u',');
  };
  both([](TFDQuery* Q) {
    const bool Found = Q->Locate(QStringLiteral("summary"), Variant(QStringLiteral("")), {});
    return QString::number(Found) + u'@' + QString::number(Q->RecNo());
  });
  both([](TFDQuery* Q) {
    const bool Found = Q->Locate(QStringLiteral("sbgr4_nmb;author"), VarArrayOf({Variant(12), Variant(QStringLiteral("a2"))}),
                                 {loCaseInsensitive});
    return QString::number(Found) + u'@' + QString::number(Q->RecNo());
  });
  both([&](TFDQuery* Q) {
    Q->SetFilter(QStringLiteral("summary = '' or sbgr4_nmb = 13"));
    Q->SetFiltered(true);
    const String Result = numbers(Q);
    Q->SetFiltered(false);
    return Result;
  });
  // Orders on long values: stable, nulls first, case folded.
  both([&](TFDQuery* Q) {
    Q->SetIndexFieldNames(QStringLiteral("source:DN;summary"));
    return numbers(Q);
  });
  both([&](TFDQuery* Q) {
    Q->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
    Q->SetRecNo(50);
    const TBookmark Mark = Q->Bookmark();
    Q->SetRecNo(9);
    const TBookmark Earlier = Q->Bookmark();
    Q->First();
    Q->GotoBookmark(Mark);
    return Q->FieldByName(QStringLiteral("number"))->AsString() + u'@' + QString::number(Q->RecNo()) + u'/' +
           QString::number(Q->CompareBookmarks(Earlier, Mark));
  });
}

TEST_P(TDeferredTest, DetailRangesFollowTheMasterAsAFullFetchDoes) {
  TFDQuery* Master = Subgroups();
  TDataSource* Source = SourceOn(Master);
  const char* Sql = "select * from bibliona order by data_make desc";
  TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
  TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
  // One detail ranged by its index, one by a pass over the rows.
  Ahead->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
  OnDemand->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
  TFDQuery* Unindexed = Lazy(Sql, /*Open=*/false);
  for (TFDQuery* Query : {Ahead, OnDemand, Unindexed}) {
    BySubgroup(Query, Source);
    Query->Open();
  }
  for (Master->First(); !Master->Eof(); Master->Next()) {
    SCOPED_TRACE(Master->FieldByName(QStringLiteral("sbgr4_nmb"))->AsString().toStdString());
    const std::vector<std::vector<String>> Expected = everyRow(Ahead);
    EXPECT_EQ(everyRow(OnDemand), Expected);
    // Ties keep the fetch order, so the pass finds the same rows in order.
    EXPECT_EQ(everyRow(Unindexed), Expected);
  }
}

// A detail with rows on demand loads only the ranges its master shows; each
// step that needs more loads the rest, and the view stays the full fetch's.
TEST_P(TDeferredTest, RangesLoadedOnDemandShowTheFullFetchsViews) {
  TFDQuery* Master = Subgroups();
  TDataSource* Source = SourceOn(Master);
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
  TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
  for (TFDQuery* Query : {Ahead, OnDemand}) {
    Query->SetCachedUpdates(true);
    Query->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
    BySubgroup(Query, Source);
  }
  Ahead->Open();
  Catalog.Trace.Clear();
  OnDemand->Open();
  // The open reads no row beyond the first range's, in one statement.
  ASSERT_EQ(Catalog.Trace.Statements.size(), RowsOnDemand() ? 2u : 1u);
  EXPECT_EQ(Catalog.Trace.Statements.back().contains(QStringLiteral("WHERE c1 = :fd_range_0")), RowsOnDemand());
  ASSERT_EQ(OnDemand->RecordCount(), Ahead->RecordCount());

  auto same = [&](const char* Step) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(OnDemand->RecordCount(), Ahead->RecordCount());
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    EXPECT_TRUE(OnDemand->CheckConsistency());
  };
  auto locate = [](TFDQuery* Query, int Number) {
    return Query->Locate(QStringLiteral("number"), Variant(Number), {});
  };
  // Bookmarks of a range stay valid after the master went elsewhere.
  OnDemand->SetRecNo(7);
  const TBookmark Mark = OnDemand->Bookmark();
  const String Marked = OnDemand->FieldByName(QStringLiteral("number"))->AsString();
  for (const int Subgroup : {11, 13, 10, 11}) {
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
    same("a master move");
  }
  // The file moves a loaded row to a range not loaded yet: the row stays
  // where it was first seen, as in rows read ahead.
  TRawConnection Other(Catalog.File.Path);
  ASSERT_EQ(Other.Exec("UPDATE bibliona SET sbgr4_nmb = 12 WHERE number = 16"), SQLITE_OK);
  ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(12), {}));
  same("the range the row moved to");
  ASSERT_EQ(Other.Exec("UPDATE bibliona SET sbgr4_nmb = 10 WHERE number = 16"), SQLITE_OK);
  ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(10), {}));
  OnDemand->GotoBookmark(Mark);
  EXPECT_EQ(OnDemand->FieldByName(QStringLiteral("number"))->AsString(), Marked);
  same("back at the first range");

  // An edit that moves a record to another range loads every row first: the
  // record takes its place among that range's rows.
  for (TFDQuery* Query : {Ahead, OnDemand}) {
    ASSERT_TRUE(locate(Query, 20));
    Query->Edit();
    Query->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(11);
    Query->Post();
  }
  same("after the edit");
  ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(11), {}));
  same("the edited row's new range");
  for (TFDQuery* Query : {Ahead, OnDemand}) Query->CancelUpdates();
  same("cancelled");
}

TEST_P(TDeferredTest, RangesGiveWayToEveryRowWhenTheViewNeedsMore) {
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  struct TCase {
    const char* Name;
    std::function<void(TFDQuery*)> Step;
  } Cases[] = {
      {"the master unlinked", [](TFDQuery* Q) { Q->SetMasterSource(nullptr); }},
      {"an order on a column left to demand", [](TFDQuery* Q) { Q->SetIndexFieldNames(QStringLiteral("author;number")); }},
      {"a range by a text column",
       [](TFDQuery* Q) {
         Q->SetMasterFields(QStringLiteral("sbgr4_name"));
         Q->SetDetailFields(QStringLiteral("author"));
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFDQuery* Master = Full("select sbgr4_nmb, 'A' || (sbgr4_nmb % 7) as sbgr4_name from sbgr4_nm order by sbgr4_nmb");
    TDataSource* Source = SourceOn(Master);
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(12), {}));
    TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
    TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
    for (TFDQuery* Query : {Ahead, OnDemand}) {
      Query->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
      BySubgroup(Query, Source);
      Query->Open();
      Query->SetRecNo(3);
      Case.Step(Query);
    }
    EXPECT_EQ(OnDemand->RecNo(), Ahead->RecNo());
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    EXPECT_TRUE(OnDemand->CheckConsistency());
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(10), {}));
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
  }
}

// A refresh of rows loaded by ranges reads those ranges again and no other:
// it shows what another connection changed, added and removed in them, the
// current record stays current, and cached changes stay, cancelled to the
// values the file holds now.
TEST_P(TDeferredTest, ARefreshReadsTheLoadedRangesAgainAndNoOther) {
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  TFDQuery* Master = Subgroups();
  TDataSource* Source = SourceOn(Master);
  TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
  TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
  auto both = [&](const std::function<void(TFDQuery*)>& Step) {
    for (TFDQuery* Query : {Ahead, OnDemand}) Step(Query);
  };
  both([&](TFDQuery* Q) {
    Q->SetCachedUpdates(true);
    Q->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
    BySubgroup(Q, Source);
    Q->Open();
  });
  for (const int Subgroup : {12, 11}) ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
  auto number = [](TFDQuery* Q) { return Q->FieldByName(QStringLiteral("number"))->AsInteger(); };
  auto text = [](TFDQuery* Q, const char* Name) { return Q->FieldByName(QLatin1String(Name))->AsString(); };
  OnDemand->SetRecNo(2);
  const int Edited = number(OnDemand);
  OnDemand->SetRecNo(7);
  const int Deleted = number(OnDemand);
  both([](TFDQuery* Q) {
    Q->SetRecNo(2);
    Q->Edit();
    Q->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("cached"));
    Q->Post();
    Q->Append();
    Q->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("appended"));
    Q->Post();
    Q->SetRecNo(5);
  });
  const int Current = number(OnDemand);
  ASSERT_NE(Current, Deleted);
  text(OnDemand, "summary");

  TRawConnection Other(Catalog.File.Path);
  const QByteArray Changes = QStringLiteral(
      "UPDATE bibliona SET summary = 'outside' WHERE number IN (%1, %2);"
      "UPDATE bibliona SET author = 'elsewhere' WHERE number IN (2, 3);"
      "DELETE FROM bibliona WHERE number = %3;"
      "INSERT INTO bibliona (number, sbgr4_nmb, source, data_make) VALUES (2001, 11, 'new here', 2003), "
      "(2002, 13, 'new there', 2003);").arg(Current).arg(Edited).arg(Deleted).toUtf8();
  ASSERT_EQ(Other.Exec(Changes.constData()), SQLITE_OK);
  Catalog.Trace.Clear();
  OnDemand->Refresh();
  // Rows on demand read the ranges loaded (10 at open, 12, 11), not 13 nor
  // every row.
  const std::vector<String>& Statements = Catalog.Trace.Statements;
  EXPECT_EQ(std::count(Statements.begin(), Statements.end(), OnDemand->SQL()->Text()), RowsOnDemand() ? 0 : 1);
  EXPECT_EQ(std::count_if(Statements.begin(), Statements.end(),
                          [](const String& S) { return S.contains(QStringLiteral("fd_range")); }),
            RowsOnDemand() ? 3 : 0);
  Ahead->Refresh();
  EXPECT_EQ(number(OnDemand), Current);
  EXPECT_EQ(text(OnDemand, "summary"), QStringLiteral("outside"));
  auto same = [&](const char* Step) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(OnDemand->RecNo(), Ahead->RecNo());
    EXPECT_EQ(currentRow(OnDemand), currentRow(Ahead));
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    EXPECT_TRUE(OnDemand->CheckConsistency());
  };
  same("refreshed");
  for (const int Subgroup : {12, 13, 11}) {
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
    same("a master move");
  }
  both([](TFDQuery* Q) { Q->CancelUpdates(); });
  same("cancelled");
  ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(Edited), {}));
  EXPECT_EQ(text(OnDemand, "summary"), QStringLiteral("outside"));
  EXPECT_NE(text(OnDemand, "author"), QStringLiteral("cached"));
}

// Inside the connection's open transaction, what is read on demand before
// the transaction touched the file leaves the file to other writers and
// shows what they committed; once the transaction has written, a read shows
// its writes.  A saved change that moves a row to another range shows as
// the file then holds it.
TEST_P(TDeferredTest, ReadsInsideAnUntouchedTransactionLeaveTheFileToOtherWriters) {
  TFDQuery* Master = Subgroups();
  TDataSource* Source = SourceOn(Master);
  TFDQuery* OnDemand = Lazy("select * from bibliona order by data_make desc, data_input desc", /*Open=*/false);
  OnDemand->SetCachedUpdates(true);
  OnDemand->SetIndexFieldNames(QStringLiteral("sbgr4_nmb"));
  BySubgroup(OnDemand, Source);
  OnDemand->Open();
  TRawConnection Other(Catalog.File.Path);
  // A subgroup's rows as "number|author", in the file and in the view.
  auto held = [&](int Subgroup) {
    std::vector<String> Rows = Other.Rows(
        QStringLiteral("select number, author from bibliona where sbgr4_nmb = %1").arg(Subgroup).toUtf8().constData());
    std::sort(Rows.begin(), Rows.end());
    return Rows;
  };
  auto shown = [&](int Subgroup) {
    EXPECT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
    std::vector<String> Rows;
    for (OnDemand->First(); !OnDemand->Eof(); OnDemand->Next()) {
      TField* Author = OnDemand->FieldByName(QStringLiteral("author"));
      Rows.push_back(OnDemand->FieldByName(QStringLiteral("number"))->AsString() + u'|' +
                     (Author->IsNull() ? QStringLiteral("NULL") : Author->AsString()));
    }
    std::sort(Rows.begin(), Rows.end());
    return Rows;
  };

  Catalog.Connection->StartTransaction();
  for (const int Subgroup : {11, 12}) {
    SCOPED_TRACE(Subgroup);
    // A writer that began before the read commits after it.
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_EQ(shown(Subgroup), held(Subgroup));
    ASSERT_EQ(Other.Exec("UPDATE bibliona SET author = 'other ' || number WHERE sbgr4_nmb = 13"), SQLITE_OK);
    EXPECT_EQ(Other.Exec("COMMIT"), SQLITE_OK) << "the read kept the file locked";
  }
  const std::vector<String> Committed = shown(13);
  EXPECT_EQ(Committed, held(13));
  EXPECT_NE(std::find(Committed.begin(), Committed.end(), "103|other 103"), Committed.end());

  // The transaction writes: what it reads next holds the write.
  Catalog.Connection->ExecSQL(QStringLiteral("UPDATE bibliona SET author = 'mine' WHERE number = 20"));
  const std::vector<String> Shown = shown(10);
  EXPECT_NE(std::find(Shown.begin(), Shown.end(), "20|mine"), Shown.end());
  EXPECT_EQ(Shown.size(), held(10).size());

  // A saved move between ranges, then durable.
  ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(24), {}));
  OnDemand->Edit();
  OnDemand->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(11);
  OnDemand->Post();
  OnDemand->ApplyUpdates(-1);
  OnDemand->CommitUpdates();
  Catalog.Connection->Commit();
  Catalog.Connection->StartTransaction();
  for (const int Subgroup : {10, 11, 12, 13}) {
    SCOPED_TRACE(Subgroup);
    EXPECT_EQ(shown(Subgroup), held(Subgroup));
  }
  EXPECT_EQ(Other.Exec("UPDATE bibliona SET author = 'last' WHERE number = 1"), SQLITE_OK);
  Catalog.Connection->Commit();
}

// ---------------------------------------------------------------------------
// editing, applying, cancelling

TEST_P(TDeferredTest, EditsApplyOnlyWhatChangedAndCancelRestoresTheFile) {
  const char* Sql = "select * from bibliona order by number";
  TFDQuery* OnDemand = Lazy(Sql);
  OnDemand->SetCachedUpdates(true);
  const std::vector<std::vector<String>> Before = everyRow(Full(Sql));
  OnDemand->Close();
  OnDemand->Open();

  auto edit = [&](int Number, const char* Field, const Variant& Value) {
    ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(Number), {}));
    OnDemand->Edit();
    OnDemand->FieldByName(QLatin1String(Field))->SetValue(Value);
    OnDemand->Post();
  };
  // Edited before any long value of the row was read: reads give the edit
  // and the file's values around it.
  edit(7, "sbgr4_nmb", Variant(99));
  edit(8, "summary", Variant(QStringLiteral("mine")));
  EXPECT_EQ(OnDemand->FieldByName(QStringLiteral("summary"))->AsString(), QStringLiteral("mine"));
  ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(7), {}));
  EXPECT_EQ(currentRow(OnDemand)[3], Before[6][3]);
  EXPECT_EQ(OnDemand->FieldByName(QStringLiteral("sbgr4_nmb"))->AsInteger(), 99);

  OnDemand->CancelUpdates();
  EXPECT_EQ(everyRow(OnDemand), Before);

  edit(7, "sbgr4_nmb", Variant(99));
  edit(8, "summary", Variant(QStringLiteral("mine")));
  edit(5, "summary", Null());
  ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(10), {}));
  OnDemand->Delete();
  Catalog.Trace.Clear();
  OnDemand->ApplyUpdates();
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("UPDATE DELETE")),
            (std::vector<String>{
                QStringLiteral("UPDATE \"bibliona\" SET \"sbgr4_nmb\" = ? WHERE \"number\" IS ?"),
                QStringLiteral("UPDATE \"bibliona\" SET \"summary\" = ? WHERE \"number\" IS ?"),
                QStringLiteral("UPDATE \"bibliona\" SET \"summary\" = ? WHERE \"number\" IS ?"),
                QStringLiteral("DELETE FROM \"bibliona\" WHERE \"number\" IS ?"),
            }));
  EXPECT_EQ(everyRow(OnDemand), everyRow(Full(Sql)));
  EXPECT_TRUE(OnDemand->CheckConsistency());
}

TEST_P(TDeferredTest, RefreshAfterEditsKeepsTheCachedChanges) {
  const char* Sql = "select * from bibliona order by number";
  TFDQuery* OnDemand = Lazy(Sql);
  OnDemand->SetCachedUpdates(true);
  OnDemand->SetRecNo(3);
  OnDemand->FieldByName(QStringLiteral("summary"))->AsString();
  OnDemand->Edit();
  OnDemand->FieldByName(QStringLiteral("source"))->SetAsString(QStringLiteral("cached"));
  OnDemand->Post();
  Catalog.Connection->ExecSQL(QStringLiteral("UPDATE bibliona SET summary = 'outside' WHERE number = 4"));
  OnDemand->Refresh();
  TFDQuery* Ahead = Full(Sql);
  std::vector<std::vector<String>> Expected = everyRow(Ahead);
  ASSERT_TRUE(OnDemand->Locate(QStringLiteral("number"), Variant(3), {}));
  EXPECT_EQ(OnDemand->FieldByName(QStringLiteral("source"))->AsString(), QStringLiteral("cached"));
  Expected[2][2] = signature(OnDemand->FieldByName(QStringLiteral("source")));
  EXPECT_TRUE(Expected[3][3].endsWith(QStringLiteral(":outside")));
  EXPECT_EQ(everyRow(OnDemand), Expected);
}

// A detail changed within the ranges it loaded: an edit that moves the record
// in the order, one of a value left to demand, an insert before a record and
// an append, cancels and a delete read no other range, and the delete asks
// before reading anything.  Each view, its order and the cursor's place stay
// the full load's, in the ranges and once every row is loaded.
TEST_P(TDeferredTest, ChangesWithinLoadedRangesReadNoOtherRange) {
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  struct TCase {
    const char* Index;
    bool Cached;
  } Cases[] = {{"sbgr4_nmb", false}, {"sbgr4_nmb;author:D", true}, {"", true}, {"", false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Index) + (Case.Cached ? " cached" : " applied at once"));
    // The query that reads every row ahead works on a copy of the file, so
    // that each writes its own changes.
    QTemporaryDir Folder;
    const String CopyPath = Folder.filePath(QStringLiteral("copy.sqlite"));
    ASSERT_TRUE(QFile::copy(Catalog.File.Path, CopyPath));
    auto* Copy = new TFDConnection(Catalog.Connection);
    SetParams(*Copy, CopyPath);
    TFDQuery* Master = Subgroups();
    TDataSource* Source = SourceOn(Master);
    ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(11), {}));
    TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
    Ahead->SetConnection(Copy);
    TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
    for (TFDQuery* Query : {Ahead, OnDemand}) {
      Query->SetCachedUpdates(Case.Cached);
      Query->SetIndexFieldNames(QLatin1String(Case.Index));
      BySubgroup(Query, Source);
      Query->Open();
    }
    Catalog.Trace.Clear();
    auto same = [&](const char* Step) {
      SCOPED_TRACE(Step);
      EXPECT_EQ(OnDemand->RecNo(), Ahead->RecNo());
      EXPECT_EQ(currentRow(OnDemand), currentRow(Ahead));
      EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
      EXPECT_TRUE(OnDemand->CheckConsistency());
    };
    auto both = [&](const std::function<void(TFDQuery*)>& Change) {
      for (TFDQuery* Query : {Ahead, OnDemand}) Change(Query);
    };
    auto set = [](TFDQuery* Query, const char* Name, const Variant& Value) {
      Query->FieldByName(QLatin1String(Name))->SetValue(Value);
    };
    both([&](TFDQuery* Q) {
      Q->SetRecNo(2);
      Q->Edit();
      set(Q, "author", Variant(QStringLiteral("Zed")));
      Q->Post();
    });
    same("an edit that moves the record in the order");
    both([&](TFDQuery* Q) {
      Q->SetRecNo(5);
      Q->Edit();
      set(Q, "summary", Variant(QStringLiteral("mine")));
      Q->Post();
    });
    same("an edit of a value left to demand");
    both([&](TFDQuery* Q) {
      Q->SetRecNo(3);
      Q->Insert();
      set(Q, "author", Variant(QStringLiteral("A new")));
      set(Q, "data_make", Variant(2030));
      Q->Post();
    });
    same("an insert before a record");
    both([&](TFDQuery* Q) {
      Q->Append();
      set(Q, "author", Variant(QStringLiteral("A last")));
      Q->Post();
    });
    same("an append");
    both([&](TFDQuery* Q) {
      Q->SetRecNo(4);
      Q->Edit();
      set(Q, "author", Variant(QStringLiteral("undone")));
      Q->Cancel();
      Q->Insert();
      set(Q, "author", Variant(QStringLiteral("undone")));
      Q->Cancel();
    });
    same("cancels");
    const std::size_t BeforeDelete = Catalog.Trace.Statements.size();
    std::size_t ReadsBeforeQuestion = 0;
    OnDemand->BeforeDelete = TDataSetNotifyEvent(
        [&](TDataSet*) { ReadsBeforeQuestion = Catalog.Trace.Statements.size() - BeforeDelete; });
    both([](TFDQuery* Q) {
      Q->SetRecNo(6);
      Q->Delete();
    });
    EXPECT_EQ(ReadsBeforeQuestion, 0u);
    same("a delete");
    for (const int Subgroup : {12, 11}) {
      ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
      same("a master move");
    }
    const std::vector<String>& Statements = Catalog.Trace.Statements;
    EXPECT_EQ(std::count(Statements.begin(), Statements.end(), OnDemand->SQL()->Text()), 0);
    EXPECT_EQ(std::count_if(Statements.begin(), Statements.end(),
                            [](const String& S) { return S.contains(QStringLiteral("fd_range")); }),
              RowsOnDemand() ? 1 : 0);

    // Every row: pending changes and written ones keep their places among
    // their range's rows.  Without an order, rows of other ranges come
    // between them in the file's order, where a row whose change was written
    // may sit elsewhere than in the first read.
    both([](TFDQuery* Q) { Q->SetMasterSource(nullptr); });
    if (*Case.Index || Case.Cached) {
      same("every row");
    } else {
      std::vector<std::vector<String>> Shown = everyRow(OnDemand);
      std::vector<std::vector<String>> Expected = everyRow(Ahead);
      std::sort(Shown.begin(), Shown.end());
      std::sort(Expected.begin(), Expected.end());
      EXPECT_EQ(Shown, Expected);
    }
    if (Case.Cached) {
      both([](TFDQuery* Q) {
        Q->ApplyUpdates();
        Q->CommitUpdates();
      });
      same("applied");
    }
  }
}

// A post that puts a row in another range than the one it came from, or in
// one not loaded, reads every row first: the row takes the place a full
// load gives it among its new range's rows.
TEST_P(TDeferredTest, APostIntoAnotherRangeTakesTheFullLoadsPlace) {
  const char* Sql = "select * from bibliona order by data_make desc, data_input desc";
  struct TCase {
    const char* Name;
    const char* Index;
    std::function<void(TFDQuery*)> Change;
  } Cases[] = {
      {"an edit into a loaded range", "sbgr4_nmb",
       [](TFDQuery* Q) {
         Q->SetRecNo(2);
         Q->Edit();
         Q->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(12);
         Q->Post();
       }},
      {"an append into a range not loaded", "sbgr4_nmb",
       [](TFDQuery* Q) {
         Q->Append();
         Q->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(13);
         Q->Post();
       }},
      {"an insert before a record of another range", "",
       [](TFDQuery* Q) {
         Q->SetRecNo(2);
         Q->Insert();
         Q->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(12);
         Q->Post();
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFDQuery* Master = Subgroups();
    TDataSource* Source = SourceOn(Master);
    TFDQuery* Ahead = Catalog.Query(Sql, /*Open=*/false);
    TFDQuery* OnDemand = Lazy(Sql, /*Open=*/false);
    for (TFDQuery* Query : {Ahead, OnDemand}) {
      Query->SetCachedUpdates(true);
      Query->SetIndexFieldNames(QLatin1String(Case.Index));
      BySubgroup(Query, Source);
      Query->Open();
    }
    for (const int Subgroup : {12, 11}) ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
    Catalog.Trace.Clear();
    for (TFDQuery* Query : {Ahead, OnDemand}) Case.Change(Query);
    const std::vector<String>& Statements = Catalog.Trace.Statements;
    EXPECT_EQ(std::count(Statements.begin(), Statements.end(), OnDemand->SQL()->Text()), RowsOnDemand() ? 1 : 0);
    EXPECT_EQ(OnDemand->RecNo(), Ahead->RecNo());
    for (const int Subgroup : {11, 12, 13}) {
      SCOPED_TRACE(Subgroup);
      ASSERT_TRUE(Master->Locate(QStringLiteral("sbgr4_nmb"), Variant(Subgroup), {}));
      EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    }
    for (TFDQuery* Query : {Ahead, OnDemand}) Query->SetMasterSource(nullptr);
    EXPECT_EQ(everyRow(OnDemand), everyRow(Ahead));
    EXPECT_TRUE(OnDemand->CheckConsistency());
  }
}

// ---------------------------------------------------------------------------
// the file changing underneath

TEST_P(TDeferredTest, ARowDeletedElsewhereFailsClearlyAndLeavesTheQueryUsable) {
  TFDQuery* Query = Lazy("select * from bibliona order by number");
  TRawConnection Other(Catalog.File.Path);
  ASSERT_EQ(Other.Exec("DELETE FROM bibliona WHERE number = 8"), SQLITE_OK);
  Query->SetRecNo(8);
  try {
    Query->FieldByName(QStringLiteral("summary"))->AsString();
    ADD_FAILURE() << "no error";
  } catch (const EFDException& E) {
    EXPECT_EQ(E.Message,
              QStringLiteral("The row number = 8 of table \"bibliona\" no longer exists; its values cannot be read"));
  }
  // Short values stay; the neighbours read on; the row fails the same way
  // again rather than showing half its values.
  EXPECT_EQ(Query->FieldByName(QStringLiteral("number"))->AsInteger(), 8);
  Query->Next();
  EXPECT_EQ(Query->FieldByName(QStringLiteral("source"))->AsString(), QStringLiteral("src 9"));
  Query->Prior();
  EXPECT_THROW(Query->FieldByName(QStringLiteral("source"))->AsString(), EFDException);
  EXPECT_TRUE(Query->CheckConsistency());
  Query->Close();
  Query->Open();
  EXPECT_EQ(Query->RecordCount(), 240);
}

TEST_P(TDeferredTest, ValuesReadInsideARolledBackLevelAreReadAgain) {
  const std::vector<String> Summaries = column(Full("select summary from bibliona order by number"), "summary");
  TFDQuery* Query = Lazy("select * from bibliona order by number", /*Open=*/false);
  // Row by row, so that each row is read where the case says.
  Query->FetchOptions()->SetRowsetSize(1);
  Query->Open();
  Query->SetCachedUpdates(true);
  auto summaryOf = [&](int Number) {
    EXPECT_TRUE(Query->Locate(QStringLiteral("number"), Variant(Number), {}));
    return signature(Query->FieldByName(QStringLiteral("summary")));
  };
  EXPECT_EQ(summaryOf(11), Summaries[10]);
  Catalog.Connection->StartTransaction();
  Catalog.Connection->StartTransaction();
  Catalog.Connection->ExecSQL(QStringLiteral("UPDATE bibliona SET summary = 'inside' WHERE number IN (11, 14, 17)"));
  const String Inside = summaryOf(14);
  EXPECT_TRUE(Inside.endsWith(QStringLiteral(":inside")));
  Query->Locate(QStringLiteral("number"), Variant(20), {});
  Query->Edit();
  Query->FieldByName(QStringLiteral("summary"))->SetAsString(QStringLiteral("mine"));
  Query->Post();
  Catalog.Connection->Rollback();
  // Read before the level: as read; read in it: the file's again; edited in
  // it: the cached edit.
  EXPECT_EQ(summaryOf(11), Summaries[10]);
  EXPECT_EQ(summaryOf(14), Summaries[13]);
  EXPECT_EQ(summaryOf(17), Summaries[16]);
  EXPECT_TRUE(summaryOf(20).endsWith(QStringLiteral(":mine")));
  // A committed level keeps what was read in it.
  Catalog.Connection->StartTransaction();
  Catalog.Connection->ExecSQL(QStringLiteral("UPDATE bibliona SET summary = 'inside' WHERE number = 23"));
  Catalog.Connection->StartTransaction();
  summaryOf(23);
  Catalog.Connection->Commit();
  EXPECT_TRUE(summaryOf(23).endsWith(QStringLiteral(":inside")));
  Catalog.Connection->Rollback();
  EXPECT_EQ(summaryOf(23), Summaries[22]);
  EXPECT_TRUE(Query->CheckConsistency());
}
