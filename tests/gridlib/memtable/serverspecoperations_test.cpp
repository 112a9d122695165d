/*
 * Checks the exact text of the insert, update and delete statements generated from a single memory
 * record, and the registry of server types. The fixture puts two fetched rows into a record list,
 * switches on cached updates and describes the table through the driver's dynamic SQL parameters.
 * A fixture test then brings a record into an update state, generates into the driver's service
 * command and compares the lines found there. Generation depends on the record's status and on the
 * parameters as they stand at that moment, so parameters are set first. The statements are
 * compared but not executed.
 */
#include "gridlib/memtable/serverspecoperations.h"

#include "gridlib/memtable/sqldatadriver.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/units.h"
#include "tests/gridlib/memtable/memtabletesting.h"
#include "tests/gridlib/memtable/sqldrivertesting.h"

namespace {

using namespace sqldrivertest;

// Records of a table T (ID, NAME, PRICE) in each update state, and a driver
// whose dynamic SQL writes them.
class DynamicSQL : public ::testing::Test, public TMemTableFixture {
protected:
  DynamicSQL() : Driver(new TTestSQLDataDriver(nullptr)) {
    InitializeUnits({GridLibSQLDataDriverUnitEh});
    AddField(QStringLiteral("ID"), ftInteger);
    AddString(QStringLiteral("NAME"));
    AddField(QStringLiteral("PRICE"), ftFloat);
    Append({1, QStringLiteral("one"), 1.5}, /*Fetch=*/true);
    Append({2, QStringLiteral("two"), 2.5}, /*Fetch=*/true);
    // The two rows go in as fetched ones before caching is switched on, so that the edits, inserts
    // and deletes of the tests are the changes being logged.
    List()->SetCachedUpdates(true);
    Params()->SetUpdateTable(QStringLiteral("T"));
    Params()->SetKeyFields(QStringLiteral("ID"));
    Params()->SetUpdateFields(QStringLiteral("NAME,PRICE"));
  }
  ~DynamicSQL() override { Driver->Free(); }

  TDynaSQLParamsEh* Params() { return Driver->DynaSQLParams(); }
  // Edits record 0 by field position, 1 being NAME and 2 PRICE in the order the constructor adds
  // them. Passing the loaded values "one" and 1.5 gives a record that was posted without differing
  // from its old values.
  TMemoryRecordEh* modified(const Variant& Name, const Variant& Price) {
    TMemoryRecordEh* Rec = List()->GetRec(0);
    Rec->Edit();
    Rec->SetDataValue(1, dvvValueEh, Name);
    Rec->SetDataValue(2, dvvValueEh, Price);
    Rec->Post();
    return Rec;
  }
  // Another call appends another record with ID 3; the duplicate does no harm, as no database sees
  // it.
  TMemoryRecordEh* inserted() { return Append({3, QStringLiteral("three"), 3.5}); }
  // A deleted record stays in the list at index 1 with status usDeleted, so later calls return it
  // without deleting it twice.
  TMemoryRecordEh* deleted() {
    TMemoryRecordEh* Rec = List()->GetRec(1);
    if (Rec->UpdateStatus() != usDeleted) List()->DeleteRecord(1);
    return Rec;
  }
  // The service command belongs to the driver and is reused from call to call, so its text is read
  // out right after generating.
  Strings generate(TMemoryRecordEh* Rec) {
    TServerSpecOperationsEh Operations;
    Operations.GenerateDynaSQLCommand(Rec, Driver->ServiceCommand());
    EXPECT_EQ(Driver->ServiceCommand()->CommandType(), cthUpdateQuery);
    return Lines(Driver->ServiceCommand()->CommandText());
  }

  TTestSQLDataDriver* Driver;
};

TEST_F(DynamicSQL, TheThreeStatementsLineByLine) {
  EXPECT_EQ(generate(inserted()), (Strings{"insert into T", "  (ID, NAME, PRICE)", "values", "  (:ID, :NAME, :PRICE)"}));
  EXPECT_EQ(generate(modified(QStringLiteral("uno"), 9.0)),
            (Strings{"update T", "set", " NAME = :NAME,", " PRICE = :PRICE", "where", " ID = :OLD_ID"}));
  EXPECT_EQ(generate(deleted()), (Strings{"delete from T", "where", " ID = :OLD_ID"}));
}

TEST_F(DynamicSQL, ColumnListsByKeysUpdateFieldsAndTheAutoIncrementField) {
  struct Case {
    const char* Name;
    const char* UpdateFields;
    const char* AutoIncrementField;
    Strings Insert;
  } Cases[] = {
      {"a key that is an update field is listed once", "ID,NAME", "",
       {"insert into T", "  (ID, NAME)", "values", "  (:ID, :NAME)"}},
      {"the auto-increment field is left out", "ID,NAME,PRICE", "ID",
       {"insert into T", "  (NAME, PRICE)", "values", "  (:NAME, :PRICE)"}},
      {"the auto-increment field is compared with case", "NAME", "id",
       {"insert into T", "  (ID, NAME)", "values", "  (:ID, :NAME)"}},
  };
  // An insert lists the key fields first, then the update fields not listed yet, less the
  // auto-increment field. Key ID with update fields NAME gives (ID, NAME).
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Params()->SetUpdateFields(QString::fromLatin1(C.UpdateFields));
    Driver->SpecParams()->SetText(QStringLiteral("AUTO_INCREMENT_FIELD=") + QString::fromLatin1(C.AutoIncrementField));
    EXPECT_EQ(generate(inserted()), C.Insert);
  }
  // Updates keep the auto-increment field.
  EXPECT_EQ(generate(modified(QStringLiteral("uno"), 1.5)),
            (Strings{"update T", "set", " NAME = :NAME", "where", " ID = :OLD_ID"}));
}

TEST_F(DynamicSQL, LongColumnListsWrapAfterSeventyCharacters) {
  // With no key fields the insert lists the update fields alone; a leading ID would move the place
  // where the lines wrap.
  Params()->SetKeyFields(String());
  Params()->SetUpdateFields(QStringLiteral("COLUMN_NUMBER_01 COLUMN_NUMBER_02 COLUMN_NUMBER_03 COLUMN_NUMBER_04 "
                                           "COLUMN_NUMBER_05 COLUMN_NUMBER_06 COLUMN_NUMBER_07 COLUMN_NUMBER_08"));
  // The fourth name takes the line to 73 characters; the eighth to 75, but
  // the last name never starts a new line.
  EXPECT_EQ(generate(inserted()),
            (Strings{"insert into T", "  (COLUMN_NUMBER_01, COLUMN_NUMBER_02, COLUMN_NUMBER_03, COLUMN_NUMBER_04",
                     "   , COLUMN_NUMBER_05, COLUMN_NUMBER_06, COLUMN_NUMBER_07, COLUMN_NUMBER_08)", "values",
                     "  (:COLUMN_NUMBER_01, :COLUMN_NUMBER_02, :COLUMN_NUMBER_03, :COLUMN_NUMBER_04",
                     "   , :COLUMN_NUMBER_05, :COLUMN_NUMBER_06, :COLUMN_NUMBER_07, :COLUMN_NUMBER_08)"}));
}

TEST_F(DynamicSQL, SkipUnchangedFieldsWritesOnlyWhatChanged) {
  Params()->SetSkipUnchangedFields(true);
  // Posting the values already there leaves nothing to set, so the text stays empty instead of
  // holding an update without assignments.
  EXPECT_EQ(generate(modified(QStringLiteral("one"), 1.5)), Strings{});
  EXPECT_EQ(generate(modified(QStringLiteral("one"), 7.0)),
            (Strings{"update T", "set", " PRICE = :PRICE", "where", " ID = :OLD_ID"}));

  Params()->SetUpdateFields(QStringLiteral("NAME,NOPE"));
  EXPECT_RAISES(generate(List()->GetRec(0)), Exception, "Invalid field name \"NOPE\" in field list \"NAME,NOPE\"");
}

TEST_F(DynamicSQL, KeysSeparatedByABlankGiveTwoConditionLines) {
  Params()->SetKeyFields(QStringLiteral("ID NAME"));
  EXPECT_EQ(generate(deleted()), (Strings{"delete from T", "where", " ID = :OLD_ID and", " NAME = :OLD_NAME"}));
  Params()->SetKeyFields(String());
  EXPECT_EQ(generate(deleted()), (Strings{"delete from T"}));
}

TEST_F(DynamicSQL, NamesThatAreNoPlainIdentifiersAreQuotedOrRefused) {
  // A plain name passes unchanged, and so does one qualified by a dot. Other text is enclosed in
  // double quotes with its inner quotes doubled, which turns all of it, semicolon included, into
  // one identifier.
  Params()->SetUpdateTable(QStringLiteral("T; drop table T"));
  EXPECT_EQ(generate(deleted()).front(), QStringLiteral("delete from \"T; drop table T\""));
  Params()->SetUpdateTable(QStringLiteral("main.T"));
  EXPECT_EQ(generate(deleted()).front(), QStringLiteral("delete from main.T"));
  Params()->SetUpdateTable(QStringLiteral("say \"hi\""));
  EXPECT_EQ(generate(deleted()).front(), QStringLiteral("delete from \"say \"\"hi\"\"\""));

  // A field name cannot become a parameter marker unless it is plain.
  Params()->SetUpdateFields(QStringLiteral("\"NAME = 1; --\""));
  EXPECT_RAISES(generate(inserted()), EDatabaseError,
                "Field name \"NAME = 1; --\" cannot be a parameter of a generated SQL statement");
  Params()->SetUpdateFields(QStringLiteral("NAME"));
  // The quotes keep "I D" together as one name; without them the blank would separate two key
  // fields, as in "ID NAME".
  Params()->SetKeyFields(QStringLiteral("\"I D\""));
  EXPECT_RAISES(generate(deleted()), EDatabaseError,
                "Field name \"I D\" cannot be a parameter of a generated SQL statement");
}

TEST(ServerSpecOperationsRegistry, HoldsTheEightServerTypesInStartUpOrder) {
  InitializeUnits({GridLibSQLDataDriverUnitEh});
  Strings Names;
  for (TServerSpecOperationsClassEh C : ServerSpecOperationsClassesEh()) Names.push_back(C->GetServerTypeName());
  EXPECT_EQ(Names, (Strings{"AnsiServer", "Oracle", "MSSQL", "Interbase", "Informix", "DB2", "Sybase", "MSAccess"}));
  ASSERT_NE(DefaultServerSpecOperationsEh(), nullptr);
  EXPECT_EQ(DefaultServerSpecOperationsEh()->ClassType(), TServerSpecOperationsEh::StaticClass());

  // The registry is global and outlives this test, so a refused registration must leave its eight
  // entries as they were.
  EXPECT_RAISES(RegisterServerSpecOperationsEh(
                    static_cast<TServerSpecOperationsClassEh>(TOracleSpecOperationsEh::StaticClass())),
                Exception, "Server type w ith name: \"Oracle\" is already registered");
  EXPECT_EQ(ServerSpecOperationsClassesEh().size(), 8u);
}

}  // namespace
