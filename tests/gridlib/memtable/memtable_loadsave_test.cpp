// The memory table's loading and saving: from and to a query over a real
// SQLite file, from another memory table, and its container through streams
// and files in both forms, truncated and corrupt input included.
#include "gridlib/memtable/memtable.h"

#include "gridlib/memtable/datastruct.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/indexdefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "tests/gridlib/memtable/memtablefixture.h"
#include "tests/gridlib/memtable/memtablestreams.h"
#include "tests/platform/fd/fdfixture.h"

#include <QFile>

using namespace memtabletest;
using namespace fdtest;

namespace {

// The three rows cover a full record, a record with Null in everything but the key, and edge
// values. The number 5000000000 does not fit in 32 bits, the first picture begins with a zero
// byte, and the last code is longer than its declared 5 characters, which SQLite accepts.
const char* const ItemSchema = R"(
CREATE TABLE item (id INTEGER PRIMARY KEY, code VARCHAR(5), note TEXT, qty INTEGER, big BIGINT,
  price REAL, pic BLOB);
INSERT INTO item VALUES (1, 'abc', 'Привет, мир', 10, 5000000000, 1.5, x'00FF10');
INSERT INTO item VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO item VALUES (3, 'much too long', 'x', -1, 0, 0.25, x'41');
)";

// The order matters: comparisons pick values by position, so index 1 in a row is the code column.
const char* const FieldNames[] = {"id", "code", "note", "qty", "big", "price", "pic"};

// A value as comparable text: the bytes of a binary blob in hex (the table's
// stream has no Null for them: a Null blob reads back empty), else "NULL" or
// the field's text.
String fieldText(TField* Field) {
  if (Field->DataType() == ftBlob) {
    const TBytes Bytes = Field->AsBytes();
    return String::fromLatin1(QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size())).toHex());
  }
  if (Field->IsNull()) return QStringLiteral("NULL");
  return Field->AsString();
}

// A database file with the item table, a connection and a memory table.
class LoadFromQuery : public ::testing::Test {
protected:
  // File and Connection are initialised by their member initialisers, in declaration order, so
  // both exist when this body runs.
  LoadFromQuery() : Table(new TProbeMemTable(nullptr)) {
    SetParams(*Connection, File.Path);
    Connection->ExecSQLScript(String::fromUtf8(ItemSchema));
  }
  ~LoadFromQuery() override {
    // The table goes first, then the connection together with the queries it owns. File is a
    // member and is destroyed after this body, when nothing holds the database open any more.
    Table->Free();
    Connection->Free();
  }
  TFDQuery* Query(const char* Sql = "select * from item order by id", bool Open = true) {
    // Owned by the connection, so tests can pass a query straight into a call without freeing it.
    // With Open false the query stays closed, for tests in which the load has to open it.
    auto* Q = new TFDQuery(Connection);
    Q->SetConnection(Connection);
    Q->SQL()->SetText(String::fromUtf8(Sql));
    if (Open) Q->Open();
    return Q;
  }
  // Every value of the dataset, row by row, in FieldNames order.
  static std::vector<std::vector<String>> Rows(TDataSet* DataSet) {
    std::vector<std::vector<String>> Result;
    // Moves the dataset's own cursor and leaves it at the end. A test that reads the current
    // record afterwards has to go back to First.
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      std::vector<String> Row;
      for (const char* Name : FieldNames) Row.push_back(fieldText(DataSet->FieldByName(QString::fromLatin1(Name))));
      Result.push_back(Row);
    }
    return Result;
  }
  String field(const char* Name) { return Table->FieldByName(QString::fromLatin1(Name))->AsString(); }

  TTempDatabase File;
  TFDConnection* Connection = new TFDConnection(nullptr);
  TProbeMemTable* Table;
};

}  // namespace

TEST_F(LoadFromQuery, CopyTakesTypesAndEveryValue) {
  TFDQuery* Source = Query();
  // A record count of 0 stands for all records of the source; the answer is the number of records
  // taken over.
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 0, lmCopy, /*UseCachedUpdates=*/false), 3);
  ASSERT_TRUE(Table->Active());
  // The integer primary key arrives as an auto-increment field, TEXT as a memo and BIGINT as a
  // large integer. A size of 0 in this list means that the size is not compared.
  const struct {
    const char* Name;
    TFieldType Type;
    Integer Size;
  } Expected[] = {{"id", ftAutoInc, 0}, {"code", ftString, 5}, {"note", ftMemo, 0}, {"qty", ftInteger, 0},
                  {"big", ftLargeint, 0}, {"price", ftFloat, 0}, {"pic", ftBlob, 0}};
  for (const auto& E : Expected) {
    SCOPED_TRACE(E.Name);
    TField* Field = Table->FieldByName(QString::fromLatin1(E.Name));
    EXPECT_EQ(Field->DataType(), E.Type);
    if (E.Size) {
      EXPECT_EQ(Field->Size(), E.Size);
    }
  }
  auto Loaded = Rows(Table);
  auto Read = Rows(Source);
  // SQLite keeps a text longer than its declared size; loading keeps it
  // whole, though the field shows the Size characters it can hold.
  EXPECT_EQ(Loaded[2][1], QStringLiteral("much "));
  // Reads past the field into the stored record, where the text is still complete.
  EXPECT_EQ(Table->MemTableData()->RecordsList()->Rec(2)->GetDataValue(1, dvvValueEh),
            Variant(QStringLiteral("much too long")));
  // The long code is the one value in which the two sides may differ. With it set equal, the
  // remaining values can be compared in a single step.
  Loaded[2][1] = Read[2][1];
  EXPECT_EQ(Loaded, Read);
  Table->First();
  EXPECT_EQ(field("note"), QStringLiteral("Привет, мир"));
  EXPECT_EQ(Table->RecNo(), 1);
}

TEST_F(LoadFromQuery, AClosedSourceIsClosedAgainAndTheTableEndsAtItsFirstRecord) {
  TFDQuery* Source = Query("select * from item order by id", /*Open=*/false);
  // The load has to open the source itself and therefore has to close it again. Source is left as
  // it was found, while the table stays open on its first record.
  EXPECT_EQ(Table->LoadFromDataSet(Source, 0, lmCopy, /*UseCachedUpdates=*/false), 3);
  EXPECT_FALSE(Source->Active());
  EXPECT_EQ(Table->RecNo(), 1);
}

TEST_F(LoadFromQuery, StructureOnlyLeavesTheTableClosedAndEmpty) {
  TFDQuery* Source = Query();
  // No records are copied, so the answer is 0. The seven field definitions remain in the closed
  // table, and the Open below builds an empty table from them.
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 0, lmCopyStructureOnly, false), 0);
  EXPECT_FALSE(Table->Active());
  EXPECT_EQ(Table->FieldDefs()->Count(), 7);
  EXPECT_EQ(Table->MemTableData()->RecordsList()->Count(), 0);
  Table->Open();
  EXPECT_EQ(Table->RecordCount(), 0);
}

TEST_F(LoadFromQuery, APositiveCountStartsAtTheSourcesCurrentRecord) {
  TFDQuery* Source = Query();
  Source->First();
  Source->Next();
  // The source stands on its second record. Five are asked for, but just records 2 and 3 are left,
  // so the answer is 2.
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 5, lmCopy, false), 2);
  Table->First();
  EXPECT_EQ(field("id"), QStringLiteral("2"));
}

// The first load leaves the source at its end. A positive count reads on from there and finds
// nothing, while a count of 0 goes back to the first record. The copy keeps the keys 1 to 3; the
// appended records take -1, -2 and -3 from the table's counter, so the two sets do not clash.
TEST_F(LoadFromQuery, AppendNumbersAutoIncrementFromTheTablesCounterCopyKeepsTheSources) {
  TFDQuery* Source = Query();
  Table->DefaultLoadFromDataSet(Source, 0, lmCopy, false);
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 2, lmAppend, false), 0) << "the source is at its end";
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 0, lmAppend, false), 3);
  std::vector<String> Ids;
  for (Table->First(); !Table->Eof(); Table->Next()) Ids.push_back(field("id"));
  EXPECT_EQ(Ids, (std::vector<String>{"1", "2", "3", "-1", "-2", "-3"}));
}

// The view takes the loaded records in one pass after the fetch: the rows
// come out filtered and in the table's order, and a fetch that fails half
// way leaves the view showing the records that did arrive.
TEST_F(LoadFromQuery, AnOpenTableShowsTheLoadedRecordsThroughItsFilterAndOrder) {
  TFDQuery* Source = Query();
  Table->DefaultLoadFromDataSet(Source, 0, lmCopy, false);
  Table->SetSortOrder(QStringLiteral("id DESC"));
  // Of the source's quantities 10, Null and -1, just the first passes. After the copy and the
  // append that leaves record 1 and its second copy, numbered -1, in descending order.
  Table->SetFilterText(QStringLiteral("qty >= 0"));
  Table->SetFiltered(true);
  EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 0, lmAppend, false), 3);
  std::vector<String> Ids;
  for (Table->First(); !Table->Eof(); Table->Next()) Ids.push_back(field("id"));
  EXPECT_EQ(Ids, (std::vector<String>{"1", "-1"}));
  EXPECT_EQ(Table->RecordCount(), 2);

  Table->SetFiltered(false);
  Source->First();
  // Starts over with a single record, the one with the code abc. The copy also restarts the
  // counter, which is why the records appended below are numbered from -1 again.
  Table->DefaultLoadFromDataSet(Source, 1, lmCopy, false);
  Table->IndexDefs()->Add(QStringLiteral("ByCode"), QStringLiteral("code"), {ixUnique});
  // Reopening puts the new index definition into force.
  Table->Close();
  Table->Open();
  // The third record read has the code of the one the table holds.
  EXPECT_THROW(Table->DefaultLoadFromDataSet(Query("select * from item order by id desc"), 0, lmAppend, false),
               EUniqueKeyViolationEh);
  // One record was there, and two more arrived before the third was refused. The sort order set
  // earlier still applies, so they appear as 1, -1, -2.
  EXPECT_EQ(Table->RecordCount(), 3);
  Ids.clear();
  for (Table->First(); !Table->Eof(); Table->Next()) Ids.push_back(field("id"));
  EXPECT_EQ(Ids, (std::vector<String>{"1", "-1", "-2"}));
}

TEST_F(LoadFromQuery, CachedUpdatesMarkLoadedRecordsInsertedOnlyWhenAsked) {
  for (const bool UseCachedUpdates : {false, true}) {
    SCOPED_TRACE(UseCachedUpdates);
    TFDQuery* Source = Query();
    // Copying the structure leaves the table closed and empty, so both passes begin in the same
    // state and cached updates are switched on before any record arrives.
    Table->DefaultLoadFromDataSet(Source, 0, lmCopyStructureOnly, false);
    Table->SetCachedUpdates(true);
    EXPECT_EQ(Table->DefaultLoadFromDataSet(Source, 0, lmAppend, UseCachedUpdates), 3);
    // Cached updates are on in both passes. The argument alone decides whether the records count
    // as new or as data that was already in the database.
    for (Table->First(); !Table->Eof(); Table->Next())
      EXPECT_EQ(Table->UpdateStatus(), UseCachedUpdates ? usInserted : usUnmodified);
    EXPECT_EQ(Table->HasCachedChanges(), UseCachedUpdates);
    Table->Close();
    Table->SetCachedUpdates(false);
    // Freed by hand because the loop opens a new query in each pass; otherwise it would live on
    // until the connection goes.
    Source->Free();
  }
}

TEST_F(LoadFromQuery, AnErrorWhileLoadingClosesTheSourceAgainAndEnablesControls) {
  // Closed on purpose, so that the failing load is the one that opened it and has to close it.
  TFDQuery* Source = Query("select * from item order by id", /*Open=*/false);
  Table->DefaultLoadFromDataSet(Source, 0, lmCopyStructureOnly, false);
  Table->SetCachedUpdates(true);
  Table->Open();
  // Set after Open, since the field objects do not exist before the table is opened.
  Table->FieldByName(QStringLiteral("code"))->SetRequired(true);
  // The second record has no code: its Post fails.
  EXPECT_THROW(Table->DefaultLoadFromDataSet(Source, 0, lmAppend, /*UseCachedUpdates=*/true), EDatabaseError);
  EXPECT_FALSE(Source->Active());
  EXPECT_FALSE(Table->ControlsDisabled());
  EXPECT_FALSE(Source->ControlsDisabled());
  // The failed record is given up, so the table is back in browse state. The record posted before
  // it stays, which makes the count 1.
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->RecordCount(), 1);
  EXPECT_EQ(Table->RecNo(), 1);
}

namespace {

// Dataset features that load by their own way and count the calls.
class TLoadingFeatures : public IDatasetFeaturesEh {
public:
  void FillFieldUniqueValues(TField*, TStrings*) override {}
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) override {
    return DataStruct->BuildAndCopyDataFieldForField(AField);
  }
  Integer WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable, Integer RecordCount,
                                 TLoadMode Mode, bool UseCachedUpdates) override {
    ++Calls;
    // Calls the default load directly: LoadFromDataSet would look up these features again and end
    // up here once more. The factor of ten marks the answer, so 3 records come back as 30 and show
    // which way the load went.
    return MemTable->DefaultLoadFromDataSet(DataSet, RecordCount, Mode, UseCachedUpdates) * 10;
  }
  int Calls = 0;
};
// At namespace scope because the lambda that returns it captures nothing.
TLoadingFeatures LoadingFeatures;

}  // namespace

TEST_F(LoadFromQuery, RegisteredFeaturesLoadInsteadOfTheDefault) {
  // The hook is shared by the whole process. The former one is kept and put back right after the
  // load, before the results are checked, so that later tests see the usual lookup.
  const auto Previous = SetFindDatasetFeaturesHookEh([](TDataSet*) -> IDatasetFeaturesEh* { return &LoadingFeatures; });
  const Integer Answer = Table->LoadFromDataSet(Query(), 0, lmCopy, false);
  SetFindDatasetFeaturesHookEh(Previous);
  EXPECT_EQ(Answer, 30);
  EXPECT_EQ(LoadingFeatures.Calls, 1);
}

TEST_F(LoadFromQuery, SaveToDataSetWritesEveryRecordThatASecondConnectionReads) {
  Table->DefaultLoadFromDataSet(Query(), 0, lmCopy, false);
  // Empties the database while the memory table keeps its copy, so the rows found later can come
  // from the save alone.
  Connection->ExecSQL(QStringLiteral("delete from item"));
  Table->First();
  // Moves off the first record to show that a count of 0 saves the table from its beginning, not
  // from where it stands.
  Table->Next();
  TFDQuery* Dest = Query();
  EXPECT_EQ(Table->SaveToDataSet(Dest, 0), 3);
  EXPECT_EQ(Dest->RecNo(), 1);
  // A second connection reads what has reached the file, independent of anything the first one
  // holds in memory. The case expression in its query is needed because hex gives an empty text
  // for Null, which would look the same as an empty blob.
  TRawConnection Raw(File.Path);
  // The database numbers the keys (the query's key field is read-only); the
  // long text is written as the table's field shows it.
  EXPECT_EQ(Raw.Rows("select id, code, note, qty, big, price, case when pic is null then 'NULL' else hex(pic) end"
                     " from item order by id"),
            (std::vector<String>{QStringLiteral("1|abc|Привет, мир|10|5000000000|1.5|00FF10"),
                                 "2|NULL|NULL|NULL|NULL|NULL|NULL", "3|much |x|-1|0|0.25|41"}));
}

TEST_F(LoadFromQuery, SaveToDataSetLeavesTheDestinationAtItsFirstRecordAfterAnError) {
  Table->DefaultLoadFromDataSet(Query(), 0, lmCopy, false);
  Connection->ExecSQL(QStringLiteral("create table strict (id INTEGER PRIMARY KEY, code VARCHAR(5) NOT NULL)"));
  // This table has just the id and code columns, so the other fields of the memory table have no
  // counterpart and are left out.
  TFDQuery* Dest = Query("select * from strict");
  // The second record has no code: its insert fails.
  EXPECT_THROW(Table->SaveToDataSet(Dest, 0), EDatabaseError);
  EXPECT_EQ(Dest->State(), dsBrowse);
  EXPECT_EQ(Dest->RecNo(), 1);
  // The record written before the error remains; the save is not undone as a whole.
  EXPECT_EQ(TRawConnection(File.Path).Rows("select code from strict"), (std::vector<String>{"abc"}));
  // Saving a table into itself writes nothing and answers 0.
  EXPECT_EQ(Table->SaveToDataSet(Table, 0), 0);
}

// ---------------------------------------------------------------------------
// from another memory table

namespace {

class LoadFromMemTable : public ::testing::Test {
protected:
  // Target has no fields of its own, so its structure has to come from the load.
  LoadFromMemTable() : Source({{"Id", ftInteger}, {"Name", ftString, 10}}), Target({}) {
    Source.Table->CreateDataSet();
    for (int I = 1; I <= 5; ++I) Source.AppendRow({I, String("n%1").arg(I)});
  }
  TMemTableTestFixture Source;
  TMemTableTestFixture Target;
};

}  // namespace

TEST_F(LoadFromMemTable, DisregardingTheFilterCopiesHiddenRecordsInListOrder) {
  Source.Table->SetSortOrder(QStringLiteral("Id DESC"));
  Source.Table->SetFilterText(QStringLiteral("Id > 3"));
  Source.Table->SetFiltered(true);
  // The filter leaves records 4 and 5, and the descending order puts 5 first: without the extra
  // option the load takes the rows as the source shows them.
  EXPECT_EQ(Target.Table->LoadFromMemTableEh(Source.Table, 0, lmCopy, {tloOpenOnLoad}), 2);
  EXPECT_EQ(Target.Column("Id"), (std::vector<Variant>{5, 4}));
  // With the filter disregarded the sort order is passed over too, and the records come as they
  // lie in the list, 1 to 5. Because the mode is copy, the two records loaded before are replaced.
  EXPECT_EQ(Target.Table->LoadFromMemTableEh(Source.Table, 0, lmCopy, {tloOpenOnLoad, tloDisregardFilterEh}), 5);
  EXPECT_EQ(Target.Column("Id"), (std::vector<Variant>{1, 2, 3, 4, 5}));
}

TEST_F(LoadFromMemTable, APositiveCountStartsAtTheCurrentRecord) {
  Source.Table->First();
  Source.Table->MoveBy(3);
  // Three steps from record 1 lead to record 4. Ten records are asked for, two are left, and the
  // copy ends there without an error.
  EXPECT_EQ(Target.Table->LoadFromMemTableEh(Source.Table, 10, lmCopy, {tloOpenOnLoad}), 2);
  EXPECT_EQ(Target.Column("Name"), (std::vector<Variant>{"n4", "n5"}));
}

TEST_F(LoadFromMemTable, AppendMatchesByNameAndFieldOrderFollowsTheSource) {
  // Has the same two fields as the source, in another order and with an extra one between them, so
  // matching by position would put values into the wrong columns.
  TMemTableTestFixture Other({{"Name", ftString, 10}, {"Extra", ftInteger}, {"Id", ftInteger}});
  Other.Table->CreateDataSet();
  Other.AppendRow({"x", 7, 100});
  // The table is already open, so no option to open it is needed. Its own record 100 stays in
  // front of the five new ones, whose Extra is Null because the source has no such field.
  EXPECT_EQ(Other.Table->LoadFromMemTableEh(Source.Table, 0, lmAppend, {}), 5);
  EXPECT_EQ(Other.Column("Id"), (std::vector<Variant>{100, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Other.Column("Extra"), (std::vector<Variant>{7, Null(), Null(), Null(), Null(), Null()}));
  // The load also moves the fields: those of the source come first, in the source's order,
  // although Name stood before Id here.
  EXPECT_EQ(Other.Field("Id")->Index(), 0);
  EXPECT_EQ(Other.Field("Name")->Index(), 1);
}

TEST_F(LoadFromMemTable, UseCachedUpdatesLogsTheRecordsAsInserted) {
  // Gives the table its structure and opens it empty, so that cached updates can be switched on
  // before any records arrive.
  Target.Table->LoadFromMemTableEh(Source.Table, 0, lmCopyStructureOnly, {tloOpenOnLoad});
  Target.Table->SetCachedUpdates(true);
  EXPECT_EQ(Target.Table->LoadFromMemTableEh(Source.Table, 0, lmAppend, {tloUseCachedUpdatesEh}), 5);
  EXPECT_TRUE(Target.Table->HasCachedChanges());
  Target.Table->Last();
  EXPECT_EQ(Target.Table->UpdateStatus(), usInserted);
}

// Loading a table from itself, or from one that shares its container, would
// destroy the source before reading it.
TEST_F(LoadFromMemTable, ASourceSharingTheContainerLoadsNothing) {
  EXPECT_EQ(Source.Table->LoadFromMemTableEh(Source.Table, 0, lmCopy, {}), 0);
  // From here the target shows the records of the source's own container, so the two are different
  // tables over the same data.
  Target.Table->SetExternalMemData(Source.Table);
  Target.Table->Open();
  EXPECT_EQ(Target.Table->LoadFromMemTableEh(Source.Table, 0, lmCopy, {}), 0);
  EXPECT_EQ(Source.Table->RecordCount(), 5);
  EXPECT_EQ(Source.Column("Id"), (std::vector<Variant>{1, 2, 3, 4, 5}));
}

// ---------------------------------------------------------------------------
// structure

TEST(MemTableCopyStructure, OpenTableRaisesClosedTableDropsNestedDataSets) {
  TRowListDataSet* Source = new TRowListDataSet(nullptr);
  // Runs on each way out of the test, including a failed ASSERT. Target is declared later and so
  // is destroyed before the source is freed.
  const TScopeExit FreeSource([Source] { Source->Free(); });
  Source->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
  Source->FieldDefs()->Add(QStringLiteral("Nested"), ftDataSet);
  Source->FieldDefs()->Add(QStringLiteral("Name"), ftString, 10);
  TMemTableTestFixture Target({{"Old", ftInteger}});
  Target.Table->CreateDataSet();
  // The structure cannot be replaced under an open table; the same call succeeds after the Close
  // below.
  EXPECT_RAISES(Target.Table->CopyStructure(Source), EDatabaseError,
                "Cannot perform this operation on an open dataset");
  Target.Table->Close();
  Target.Table->CopyStructure(Source);
  EXPECT_FALSE(Target.Table->Active());
  // Three definitions less the nested dataset leave two, so Name moves up to index 1.
  ASSERT_EQ(Target.Table->FieldDefs()->Count(), 2);
  EXPECT_EQ(Target.Table->FieldDefs()->Items(0)->Name(), QStringLiteral("Id"));
  EXPECT_EQ(Target.Table->FieldDefs()->Items(1)->Size(), 10);
  // Copying fills the definitions alone. The field objects come into being when the table is
  // created from them.
  EXPECT_EQ(Target.Table->Fields()->Count(), 0);
  Target.Table->CreateDataSet();
  EXPECT_EQ(Target.Table->FieldByName(QStringLiteral("Name"))->DataType(), ftString);
}

// ---------------------------------------------------------------------------
// streams and files

namespace {

class MemTableStreams : public ::testing::Test {
protected:
  MemTableStreams()
      : F({{"Id", ftAutoInc},
           {"Name", ftString, 10},
           {"Wide", ftWideString, 10},
           {"Count", ftInteger},
           {"Big", ftLargeint},
           {"Ratio", ftFloat},
           {"Money", ftCurrency},
           {"Flag", ftBoolean},
           {"Day", ftDate},
           {"Stamp", ftDateTime},
           {"Memo", ftMemo},
           {"WideMemo", ftWideMemo},
           {"Data", ftBlob}}) {
    F.Table->CreateDataSet();
    // A key given as Null is filled by the auto-increment counter, so the three rows get -1, -2
    // and -3. The blob is built with an explicit length because it begins with a zero byte, which
    // would otherwise end the text at once.
    F.AppendRow({Null(), "abc", QStringLiteral("Жук"), 42, Int64(5000000000), 0.125, Currency(12.5), true,
                 TDateTime(45000), TDateTime(45000.25), QStringLiteral("line 1\r\nстрока 2"),
                 QStringLiteral("ünï"), VarArrayFromBytes(QByteArray("\x00\x01\xFF", 3))});
    F.AppendRow({Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(),
                 Null()});
    // Zeros and empty texts in contrast to the Nulls of the row before: after a round trip the two
    // rows still have to differ in everything but the blob.
    F.AppendRow({Null(), "", "", 0, Int64(-1), -1.5, Currency(0), false, TDateTime(1), TDateTime(0.5), "", "",
                 VarArrayFromBytes(QByteArray())});
  }
  std::vector<std::vector<String>> Rows() {
    std::vector<std::vector<String>> Result;
    // Reads by moving the table's cursor, which is left at the end.
    for (F.Table->First(); !F.Table->Eof(); F.Table->Next()) {
      std::vector<String> Row;
      for (Integer I = 0; I < F.Table->Fields()->Count(); ++I) Row.push_back(fieldText(F.Table->Fields()->Fields(I)));
      Result.push_back(Row);
    }
    return Result;
  }
  QByteArray saved(TDfmStreamFormatEh Format) { return savedTable(F.Table, Format); }
  void load(const QByteArray& Bytes) { loadTable(F.Table, Bytes); }

  TMemTableTestFixture F;
};

}  // namespace

TEST_F(MemTableStreams, BothFormsRestoreStructureAndRecords) {
  const auto Before = Rows();
  for (const TDfmStreamFormatEh Format : {dfmBinaryEh, dfmTextEh}) {
    SCOPED_TRACE(int(Format));
    const QByteArray Bytes = saved(Format);
    // Taken before the table is emptied. It is read again in each pass because the record appended
    // below moves the counter on.
    const Integer NextId = F.Table->AutoIncrement()->CurValue();
    // The binary form starts with the signature TPF0 and the text form does not, which lets a load
    // tell them apart without being told the format.
    EXPECT_EQ(Bytes.startsWith("TPF0"), Format == dfmBinaryEh);
    // Removes the records, so that those compared afterwards must have come from the stream.
    F.Table->EmptyTable();
    load(Bytes);
    ASSERT_TRUE(F.Table->Active()) << "an open table is open again";
    EXPECT_EQ(F.Table->Fields()->Count(), 13);
    EXPECT_EQ(F.Table->FieldByName(QStringLiteral("Name"))->Size(), 10);
    EXPECT_EQ(Rows(), Before);
    // The counter goes on after the loaded records.
    F.Table->Append();
    F.Table->Post();
    EXPECT_EQ(F.Field("Id")->AsInteger(), NextId);
    // Takes the extra record away again, so the next pass saves the same three rows.
    F.Table->Delete();
  }
}

TEST_F(MemTableStreams, AClosedTableStaysClosedAndFilesRoundTrip) {
  const auto Before = Rows();
  QTemporaryDir Dir;
  for (const TDfmStreamFormatEh Format : {dfmBinaryEh, dfmTextEh}) {
    SCOPED_TRACE(int(Format));
    const String Path = Dir.filePath(QStringLiteral("table.dat"));
    F.Table->SaveToFile(Path, Format);
    // Drops the structure along with the records and closes the table. Fields and rows both have
    // to come back from the file.
    F.Table->DestroyTable();
    // No format is passed; the content of the file decides. The table was closed before the load
    // and has to be closed after it.
    F.Table->LoadFromFile(Path);
    EXPECT_FALSE(F.Table->Active());
    F.Table->Open();
    EXPECT_EQ(Rows(), Before);
  }
}

TEST_F(MemTableStreams, TextWithAByteOrderMarkLoads) {
  const auto Before = Rows();
  // The three bytes are the UTF-8 byte-order mark that text editors may put in front. The reader
  // has to skip them before it looks for the form.
  load(QByteArray("\xEF\xBB\xBF") + saved(dfmTextEh));
  EXPECT_EQ(Rows(), Before);
}

TEST_F(MemTableStreams, AStreamOfNeitherFormRaisesAndTheTableKeepsItsData) {
  const auto Before = Rows();
  // An empty stream, readable text with a foreign start and plain binary bytes: none begins like
  // either form, so the load is refused before anything in the table changes.
  for (const char* Bytes : {"", "PK\x03\x04 not a table", "\x01\x02\x03\x04"}) {
    SCOPED_TRACE(Bytes);
    EXPECT_RAISES(load(QByteArray(Bytes)), Exception, "Invalid stream format.");
    EXPECT_TRUE(F.Table->Active());
    EXPECT_EQ(Rows(), Before);
  }
}

// A file cut anywhere, or with a byte changed, raises the reader's error;
// the table keeps its structure, records and open state, and stays usable.
TEST_F(MemTableStreams, TruncatedOrCorruptStreamsRaiseAndLeaveTheTableAsItWas) {
  const auto Before = Rows();
  for (const TDfmStreamFormatEh Format : {dfmBinaryEh, dfmTextEh}) {
    const QByteArray Bytes = saved(Format);
    std::vector<QByteArray> Broken;
    // The short binary form is cut after each possible byte. The text form is cut at every
    // seventh, which keeps the number of loads down.
    for (qsizetype Cut = 1; Cut < Bytes.size(); Cut += Format == dfmBinaryEh ? 1 : 7) Broken.push_back(Bytes.left(Cut));
    // Starts behind the four signature bytes, so that damage reaches the reader itself instead of
    // being refused as an unknown format.
    for (qsizetype At = 4; At < Bytes.size(); At += 3) {
      QByteArray Changed = Bytes;
      // XOR with a value other than zero is certain to change the byte.
      Changed[At] = char(Changed[At] ^ 0x5A);
      Broken.push_back(Changed);
    }
    for (const QByteArray& Input : Broken) {
      try {
        load(Input);
      } catch (const Exception&) {
        // An ASSERT rather than an EXPECT, because later cases would be measured against a table
        // that is already wrong. The size printed tells which cut failed.
        ASSERT_TRUE(F.Table->Active()) << "size " << Input.size();
        ASSERT_EQ(Rows(), Before) << "size " << Input.size();
        continue;
      }
      // A changed byte inside a value may still read as a valid stream: the
      // table then holds what it says, and is put back for the next case.
      ASSERT_TRUE(F.Table->Active());
      load(Bytes);
    }
  }
  // After all those failed loads an ordinary append still has to work: three records plus one give
  // 4.
  F.Table->Append();
  F.Table->Post();
  EXPECT_EQ(F.Table->RecordCount(), 4);
}

// Whatever a file holds, a load that fails leaves the table open with its
// fields, its records and its current record: cut files of both forms fail
// while reading, data without fields before the swap, and data the sort order
// cannot use when the table reopens.
TEST_F(MemTableStreams, AFailedLoadFromFileLeavesTheTableAsItWas) {
  const QByteArray Binary = saved(dfmBinaryEh);
  const QByteArray Text = saved(dfmTextEh);
  QByteArray Renamed = Text;
  // Both the object's name and its FieldName change, so the data stays a valid stream. It just no
  // longer has the Id column that the sort order below asks for.
  Renamed.replace("object Id: ", "object Key: ").replace("FieldName = 'Id'", "FieldName = 'Key'");
  // Cut positions are searched for by name, so they stay in the intended part when lengths change.
  // Examples: the text cut in the records ends inside 'abc', one letter after the quote, and the
  // last text case drops the 5 characters of "end" and its line break. Where Error is nullptr, any
  // Exception will do.
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Error;  // the message, where it is the table's own
  } Cases[] = {
      {"empty", QByteArray(), "Invalid stream format."},
      {"binary signature only", Binary.left(4), nullptr},
      {"binary cut in the header", Binary.left(12), nullptr},
      {"binary cut in the structure", Binary.left(Binary.indexOf("Ratio")), nullptr},
      {"binary cut in the records", Binary.left(Binary.size() - 60), nullptr},
      {"binary without its last byte", Binary.left(Binary.size() - 1), nullptr},
      {"text cut in the first line", Text.left(20), nullptr},
      {"text cut in the structure", Text.left(Text.indexOf("object Ratio")), nullptr},
      {"text cut in the records", Text.left(Text.indexOf("'abc'") + 2), nullptr},
      {"text without its last end", Text.left(Text.size() - 5), nullptr},
      {"no fields", "object MemTableData: TMemTableDataEh\r\nend\r\n",
       "The loaded data has no field definitions."},
      {"no field of the sort order", Renamed, " Field - \"Id\" not found."},
  };
  // Needed for the last case, which fails because this field is missing from the renamed data. It
  // also makes the reopening after a failure restore an order, not just records.
  F.Table->SetSortOrder(QStringLiteral("Id DESC"));
  const auto Before = Rows();
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("table.dat"));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(C.Bytes);
    // Closed before the load, so that the bytes are on disk when the table opens the same path.
    File.close();
    F.Table->First();
    // Stands on the second record, so that a table merely reopened at its first record would be
    // noticed. Moving there is repeated for each case because Rows() leaves the cursor at the end.
    F.Table->Next();
    const Variant Current = F.Field("Id")->AsVariant();
    if (C.Error)
      EXPECT_RAISES(F.Table->LoadFromFile(Path), Exception, C.Error);
    else
      EXPECT_THROW(F.Table->LoadFromFile(Path), Exception);
    ASSERT_TRUE(F.Table->Active());
    EXPECT_EQ(F.Table->State(), dsBrowse);
    EXPECT_EQ(F.Table->RecNo(), 2);
    EXPECT_EQ(F.Field("Id")->AsVariant(), Current);
    EXPECT_EQ(F.Table->Fields()->Count(), 13);
    EXPECT_EQ(Rows(), Before);
  }
  // The data without fields is refused in the same way when it comes from a stream instead of a
  // file.
  EXPECT_THROW(load("object MemTableData: TMemTableDataEh\r\nend\r\n"), EDatabaseError);
}

// The bytes of a small saved table in both forms, as every earlier version
// wrote them: files saved before must load, and files saved now must load in
// older code.
const char* const SavedBinaryHex =
    "545046300f544d656d5461626c654461746145680c4d656d5461626c65446174610f4175746f496e6343757256616c75"
    "6502fc000f544d544461746153747275637445680a446174615374727563740015544d544e756d657269634461746146"
    "69656c644568024964094669656c644e616d65060249640f4e756d657269634461746154797065070c6664744175746f"
    "496e6345680d4175746f496e6372656d656e74090863757272656e63790809507265636973696f6e020f000014544d54"
    "537472696e67446174614669656c644568044e616d65094669656c644e616d6506044e616d650e537472696e67446174"
    "6154797065070b666474537472696e6745680453697a65020a000014544d54537472696e67446174614669656c644568"
    "0457696465094669656c644e616d650604576964650e537472696e674461746154797065070f66647457696465537472"
    "696e6745680453697a65020a000015544d544e756d65726963446174614669656c64456805436f756e74094669656c64"
    "4e616d650605436f756e740f4e756d657269634461746154797065070c666474496e746567657245680d4175746f496e"
    "6372656d656e74080863757272656e63790809507265636973696f6e020f000015544d544e756d657269634461746146"
    "69656c64456803426967094669656c644e616d6506034269670f4e756d657269634461746154797065070d6664744c61"
    "726765696e7445680d4175746f496e6372656d656e74080863757272656e63790809507265636973696f6e020f000015"
    "544d544e756d65726963446174614669656c64456805526174696f094669656c644e616d650605526174696f0f4e756d"
    "657269634461746154797065070a666474466c6f617445680d4175746f496e6372656d656e74080863757272656e6379"
    "0809507265636973696f6e020f000015544d544e756d65726963446174614669656c644568054d6f6e6579094669656c"
    "644e616d6506054d6f6e65790f4e756d657269634461746154797065070d66647443757272656e637945680d4175746f"
    "496e6372656d656e74080863757272656e63790809507265636973696f6e020f000015544d54426f6f6c65616e446174"
    "614669656c64456804466c6167094669656c644e616d650604466c6167000016544d544461746554696d654461746146"
    "69656c64456803446179094669656c644e616d650603446179104461746554696d654461746154797065070966647444"
    "6174654568000016544d544461746554696d65446174614669656c644568055374616d70094669656c644e616d650605"
    "5374616d70104461746554696d654461746154797065070d6664744461746554696d654568000012544d54426c6f6244"
    "6174614669656c644568044d656d6f094669656c644e616d6506044d656d6f08426c6f6254797065070666744d656d6f"
    "0d5472616e736c6974657261746508000012544d54426c6f62446174614669656c64456808576964654d656d6f094669"
    "656c644e616d650608576964654d656d6f08426c6f6254797065070a6674576964654d656d6f0d5472616e736c697465"
    "7261746508000012544d54426c6f62446174614669656c6445680444617461094669656c644e616d650604446174610d"
    "5472616e736c69746572617465080000000e545265636f7264734c69737445680b5265636f7264734c69737404446174"
    "61010102ff06036162631406000000d096d183d0ba022a1300f2052a0100000015000000000000c03f1048e801000000"
    "000009110000000000f9e540110000000008f9e54014160000006c696e6520310d0ad181d182d180d0bed0bad0b02032"
    "1405000000c3bc6ec3af0a030000000001ff000102fe0d0d0d0d0d0d0d0d0d0d0d0a00000000000102fd060006000200"
    "02ff15000000000000f8bf1000000000000000000811000000000000f03f11000000000000e03f060006000a00000000"
    "0000000000";

// The text form of the fixture's three rows. The counter stands at -4, the key after -1, -2 and
// -3. Null is written as nil, but a Null blob as {} just like an empty one. Currency is scaled by
// 10000, so 12.5 appears as 125000c, dates carry a d, and characters outside ASCII are written as
// their code, 1046 for Ж. The last field has no BlobType line, unlike the two memos.
const char* const SavedText =
    "object MemTableData: TMemTableDataEh\r\n"
    "  AutoIncCurValue = -4\r\n"
    "  object DataStruct: TMTDataStructEh\r\n"
    "    object Id: TMTNumericDataFieldEh\r\n"
    "      FieldName = 'Id'\r\n"
    "      NumericDataType = fdtAutoIncEh\r\n"
    "      AutoIncrement = True\r\n"
    "      currency = False\r\n"
    "      Precision = 15\r\n"
    "    end\r\n"
    "    object Name: TMTStringDataFieldEh\r\n"
    "      FieldName = 'Name'\r\n"
    "      StringDataType = fdtStringEh\r\n"
    "      Size = 10\r\n"
    "    end\r\n"
    "    object Wide: TMTStringDataFieldEh\r\n"
    "      FieldName = 'Wide'\r\n"
    "      StringDataType = fdtWideStringEh\r\n"
    "      Size = 10\r\n"
    "    end\r\n"
    "    object Count: TMTNumericDataFieldEh\r\n"
    "      FieldName = 'Count'\r\n"
    "      NumericDataType = fdtIntegerEh\r\n"
    "      AutoIncrement = False\r\n"
    "      currency = False\r\n"
    "      Precision = 15\r\n"
    "    end\r\n"
    "    object Big: TMTNumericDataFieldEh\r\n"
    "      FieldName = 'Big'\r\n"
    "      NumericDataType = fdtLargeintEh\r\n"
    "      AutoIncrement = False\r\n"
    "      currency = False\r\n"
    "      Precision = 15\r\n"
    "    end\r\n"
    "    object Ratio: TMTNumericDataFieldEh\r\n"
    "      FieldName = 'Ratio'\r\n"
    "      NumericDataType = fdtFloatEh\r\n"
    "      AutoIncrement = False\r\n"
    "      currency = False\r\n"
    "      Precision = 15\r\n"
    "    end\r\n"
    "    object Money: TMTNumericDataFieldEh\r\n"
    "      FieldName = 'Money'\r\n"
    "      NumericDataType = fdtCurrencyEh\r\n"
    "      AutoIncrement = False\r\n"
    "      currency = False\r\n"
    "      Precision = 15\r\n"
    "    end\r\n"
    "    object Flag: TMTBooleanDataFieldEh\r\n"
    "      FieldName = 'Flag'\r\n"
    "    end\r\n"
    "    object Day: TMTDateTimeDataFieldEh\r\n"
    "      FieldName = 'Day'\r\n"
    "      DateTimeDataType = fdtDateEh\r\n"
    "    end\r\n"
    "    object Stamp: TMTDateTimeDataFieldEh\r\n"
    "      FieldName = 'Stamp'\r\n"
    "      DateTimeDataType = fdtDateTimeEh\r\n"
    "    end\r\n"
    "    object Memo: TMTBlobDataFieldEh\r\n"
    "      FieldName = 'Memo'\r\n"
    "      BlobType = ftMemo\r\n"
    "      Transliterate = False\r\n"
    "    end\r\n"
    "    object WideMemo: TMTBlobDataFieldEh\r\n"
    "      FieldName = 'WideMemo'\r\n"
    "      BlobType = ftWideMemo\r\n"
    "      Transliterate = False\r\n"
    "    end\r\n"
    "    object Data: TMTBlobDataFieldEh\r\n"
    "      FieldName = 'Data'\r\n"
    "      Transliterate = False\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object RecordsList: TRecordsListEh\r\n"
    "    Data = (\r\n"
    "      (\r\n"
    "        -1\r\n"
    "        'abc'\r\n"
    "        #1046#1091#1082\r\n"
    "        42\r\n"
    "        5000000000\r\n"
    "        0.125\r\n"
    "        125000c\r\n"
    "        True\r\n"
    "        45000d\r\n"
    "        45000.25d\r\n"
    "        'line 1'#13#10#1089#1090#1088#1086#1082#1072' 2'\r\n"
    "        #252'n'#239\r\n"
    "        {0001FF})\r\n"
    "      (\r\n"
    "        -2\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        nil\r\n"
    "        {})\r\n"
    "      (\r\n"
    "        -3\r\n"
    "        ''\r\n"
    "        ''\r\n"
    "        0\r\n"
    "        -1\r\n"
    "        -1.5\r\n"
    "        0c\r\n"
    "        False\r\n"
    "        1d\r\n"
    "        0.5d\r\n"
    "        ''\r\n"
    "        ''\r\n"
    "        {}))\r\n"
    "  end\r\n"
    "end\r\n";

// Works in both directions: what is saved now has to equal the constants byte for byte, and the
// constants have to load into the same rows. A change to the fixture's columns or rows therefore
// needs new constants as well.
TEST_F(MemTableStreams, SavedBytesStayTheSameAndLoad) {
  const auto Before = Rows();
  EXPECT_EQ(saved(dfmBinaryEh).toHex(), QByteArray(SavedBinaryHex));
  EXPECT_EQ(saved(dfmTextEh), QByteArray(SavedText));
  for (const QByteArray& Bytes : {QByteArray::fromHex(SavedBinaryHex), QByteArray(SavedText)}) {
    // Emptied for each form, so that rows left over from the other one cannot satisfy the
    // comparison.
    F.Table->EmptyTable();
    load(Bytes);
    EXPECT_EQ(Rows(), Before);
  }
}

// ---------------------------------------------------------------------------
// texts through the streams

namespace {

class MemTableStreamTexts : public ::testing::Test {
protected:
  MemTableStreamTexts() : F({{"Text", ftMemo}, {"Count", ftInteger}}) { F.Table->CreateDataSet(); }
  QByteArray saved(TDfmStreamFormatEh Format) { return savedTable(F.Table, Format); }
  void load(const QByteArray& Bytes) { loadTable(F.Table, Bytes); }
  // The "Data" value as each field writes one value it is given.
  QByteArray dataWrittenValueByValue() {
    TMemTableDataEh* Data = F.Table->MemTableData();
    TMemoryStream Stream;
    {
      // The inner block ends the writer's life before the stream is read: a writer collects its
      // output in a buffer and passes the rest on when it is destroyed.
      TWriter Writer(&Stream);
      // One outer list holds the records, and each record is a list of its values in field order.
      Writer.WriteListBegin();
      for (Integer R = 0; R < Data->RecordsList()->Count(); ++R) {
        Writer.WriteListBegin();
        for (Integer I = 0; I < Data->DataStruct()->Count(); ++I)
          Data->DataStruct()->GetDataField(I)->WriteDataToWriter(
              Data->RecordsList()->Rec(R)->GetDataValue(I, dvvValueEh), &Writer);
        Writer.WriteListEnd();
      }
      Writer.WriteListEnd();
    }
    // Built with the size, because the bytes contain zeros that would cut a plain C string short.
    return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
  }

  TMemTableTestFixture F;
};

}  // namespace

// Texts on both sides of each edge of how a row keeps them (Latin-1 or
// UTF-16, empty) and of how the stream writes them (short or long, ASCII or
// UTF-8) come back the same from both forms, and the binary form holds the
// bytes each field writes for the value.
TEST_F(MemTableStreamTexts, EveryWidthAndLengthRoundTrips) {
  // The lengths 255 and 256 lie on both sides of what a single length byte can hold. The 300
  // accented letters take 600 bytes in UTF-8, so counting characters instead of bytes would show.
  // After 63 letters a surrogate pair takes positions 64 and 65, where a text line cut after 64
  // characters would separate its halves.
  const struct {
    const char* Name;
    Variant Value;
  } Cases[] = {
      {"ASCII", Variant(QStringLiteral("Smith J."))},
      {"255 ASCII", Variant(QString(255, u'a'))},
      {"256 ASCII", Variant(QString(256, u'a'))},
      {"Latin-1", Variant(QString::fromUtf8("Müller, café"))},
      {"Latin-1 edges", Variant(QString::fromUtf8("\x7F\xC2\x80\xC3\xBF"))},
      {"300 Latin-1", Variant(QString(300, QChar(0xE9)))},
      {"past Latin-1", Variant(QString::fromUtf8("\xC4\x80"))},
      {"Cyrillic", Variant(QString::fromUtf8("Иванов И. И."))},
      {"surrogate pair", Variant(QString::fromUtf8("x \xF0\x9F\x98\x80 y"))},
      {"byte-order mark first", Variant(QString::fromUtf8("\xEF\xBB\xBFx"))},
      {"quotes and controls", Variant(QString::fromUtf8("it's\r\n\t\x01 \"q\" ''"))},
      {"pair cut by a text line", Variant(QString(63, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80" "b"))},
      {"300 Cyrillic", Variant(QString(300, QChar(0x416)))},
      {"empty", Variant(String())},
      {"Null", Null()},
  };
  Integer Count = 0;
  // Count numbers the rows from 1, so the last row holds the number of cases.
  for (const auto& C : Cases) F.AppendRow({C.Value, ++Count});
  // Read back from the table and not taken from the cases, so the comparison measures the streams
  // alone and not how the table stores a value.
  const std::vector<Variant> Before = F.Column("Text");
  const QByteArray Binary = saved(dfmBinaryEh);
  // The table writes its records in one go, and the result has to contain the same bytes, in one
  // piece, as writing value by value through the fields.
  EXPECT_TRUE(Binary.contains(dataWrittenValueByValue()));
  for (const QByteArray& Bytes : {Binary, saved(dfmTextEh)}) {
    F.Table->EmptyTable();
    load(Bytes);
    const std::vector<Variant> After = F.Column("Text");
    ASSERT_EQ(After.size(), std::size(Cases));
    for (size_t I = 0; I < After.size(); ++I) {
      SCOPED_TRACE(Cases[I].Name);
      // Compared separately because Null and an empty text both turn into an empty string in the
      // next check.
      EXPECT_EQ(VarIsNull(After[I]), VarIsNull(Before[I]));
      EXPECT_EQ(VarToStr(After[I]), VarToStr(Before[I]));
    }
    // The number follows the text in each record, so a reader that stopped at the wrong byte of a
    // text would hardly deliver it intact.
    EXPECT_EQ(F.Column("Count").back().AsInteger(), Count);
  }
}

// A text value written with another string tag, as other writers do, reads
// as its own encoding says; ill-formed UTF-8 as Qt's decoder replaces it.
TEST_F(MemTableStreamTexts, EveryStringTagReads) {
  F.AppendRow({QStringLiteral("abc"), 1});
  const QByteArray Binary = saved(dfmBinaryEh);
  // The text abc as the table writes it: the tag 06, the length 03 and the three letters.
  const QByteArray Written = QByteArray::fromHex("0603616263");
  // The replacement below changes all occurrences, so a second one elsewhere in the stream would
  // be damaged with it.
  ASSERT_EQ(Binary.count(Written), 1);
  // After the tag the short form has one length byte and the others four, lowest byte first. UTF-8
  // counts bytes, so é has the length 2; UTF-16 counts units, so the length 2 there covers four
  // bytes. The ANSI case expects the bytes c0 and e1 to read as Cyrillic letters.
  const struct {
    const char* Name;
    const char* Value;  // hex
    const char* Text;   // UTF-8
  } Cases[] = {
      {"short, ANSI code page", "0602c0e1", "Аб"},
      {"long, ASCII", "0c020000006162", "ab"},
      {"UTF-8, ASCII", "14020000006162", "ab"},
      {"UTF-8", "1402000000c3a9", "é"},
      {"UTF-8, Cyrillic", "1404000000d096d0b0", "Жа"},
      {"UTF-8, byte-order mark first", "1404000000efbbbf78", "\xEF\xBB\xBF" "x"},
      {"UTF-8, ill formed", "140300000061ff62", "a\xEF\xBF\xBD" "b"},
      {"UTF-8, Cyrillic cut short", "1403000000d096d0", "Ж\xEF\xBF\xBD"},
      {"UTF-16LE", "120200000016043000", "Ж0"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh copy for each case, because replace changes the array it is called on and the next
    // case needs the original bytes.
    QByteArray Bytes = Binary;
    load(Bytes.replace(Written, QByteArray::fromHex(C.Value)));
    EXPECT_EQ(F.Field("Text")->AsString(), String::fromUtf8(C.Text));
    // The new values are shorter or longer than the five bytes they replace. The number behind
    // them still reads as 1 if the reader took exactly the bytes of the text.
    EXPECT_EQ(F.Field("Count")->AsInteger(), 1);
  }
}
