// Opening, fetching, parameters, fields from result metadata and ExecSQL.
#include "platform/fd/fdquery.h"

#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/fd/fdconsts.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"
#include "tests/platform/fd/fdfixture.h"

#include <functional>

using namespace fdtest;

namespace {

// The tests count on these rows: three references, so the next free number is 4, two of them in
// group 10 and one in group 11. The years do not follow the numbers, and cat_arc also has three
// rows.
const char* const References = R"(
INSERT INTO bibliona (number, sbgr4_nmb, source, author, data_make, file_type)
  VALUES (1, 10, 'Alpha source', 'Ames', 2001, 'atl'), (2, 10, 'Beta source', 'Baker', 2003, 'bk'),
         (3, 11, 'Gamma source', 'Cole', 2002, 'sum');
INSERT INTO cat_arc (number, source) VALUES (1, 'kept'), (2, 'kept'), (3, 'other');
)";

// The test framework builds a new fixture for each test, so every test starts from its own file
// with these rows and may change them freely.
struct TQueryTest : ::testing::Test {
  TCatalogFixture Catalog{References};
};

// Reads one field from the first record to the last, in the order the query presents them. It
// moves the cursor and leaves the query at Eof, so a caller that needs a current record must
// position it again.
std::vector<String> Column(TFDQuery* Query, const char* Field) {
  std::vector<String> Values;
  for (Query->First(); !Query->Eof(); Query->Next()) Values.push_back(Query->FieldByName(QLatin1String(Field))->AsString());
  return Values;
}

}  // namespace

// ---------------------------------------------------------------------------
// opening and fetching

TEST_F(TQueryTest, OpenFetchesEveryRowAndHoldsNoCursor) {
  // The transaction is opened before the query so that the Commit below runs while the result set
  // is still in use.
  Catalog.Connection->StartTransaction();
  TFDQuery* Query = Catalog.Query("select * from bibliona order by number");
  EXPECT_EQ(Query->RecordCount(), 3);
  Query->Last();
  EXPECT_EQ(Query->FieldByName(QStringLiteral("SOURCE"))->AsString(), QStringLiteral("Gamma source"));
  EXPECT_EQ(Query->RecNo(), 3);
  // No statement of the query is left running: COMMIT and ROLLBACK pass.
  EXPECT_EQ(sqlite3_next_stmt(Catalog.Connection->SQLiteHandle(), nullptr), nullptr);
  // The query is still open here. Its rows were all fetched and the connection has no prepared
  // statement left, so nothing of the query can hold up the commit.
  Catalog.Connection->Commit();
  EXPECT_EQ(Query->FetchOptions()->Mode(), fmAll);
}

TEST_F(TQueryTest, StatementTextsThatCannotOpen) {
  struct Case {
    const char* Name;
    const char* SQL;
    const char* Message;
  } Cases[] = {
      {"empty", "", "Command text must not be empty"},
      {"comment only", "  -- nothing here\n", "Command text must not be empty"},
      {"two statements", "select 1; select 2", "Only one SQL statement can be executed at a time"},
      {"no result set", "UPDATE bibliona SET source = 'changed'", "The statement returns no result set; use ExecSQL"},
      {"transaction", "commit", "Use the connection's transaction methods"},
      {"syntax", "SELEC * FROM bibliona", "near \"SELEC\": syntax error"},
      {"table", "select * from nowhere", "no such table: nowhere"},
  };
  // One query object goes through all the texts, so each refusal must also leave it inactive and
  // ready for the next text.
  TFDQuery* Query = Catalog.Query("", /*Open=*/false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Query->SQL()->SetText(String::fromUtf8(C.SQL));
    try {
      Query->Open();
      // Reached only when Open raises nothing, which would otherwise let the case pass without
      // comparing a message.
      ADD_FAILURE() << "opened";
    } catch (const EFDException& E) {
      EXPECT_EQ(E.Message, String::fromUtf8(C.Message));
    }
    EXPECT_FALSE(Query->Active());
  }
  // Refusing the UPDATE after running it would be too late. A second connection finds no row with
  // the new source, so the text was turned down before it changed the file.
  TRawConnection Raw(Catalog.File.Path);
  EXPECT_EQ(Raw.Rows("SELECT count(*) FROM bibliona WHERE source = 'changed'").front(), QStringLiteral("0"));
  // Trailing blanks, comments and semicolons are one statement.
  Query->SQL()->SetText(QStringLiteral("select * from bibliona; -- all\n ;"));
  Query->Open();
  EXPECT_EQ(Query->RecordCount(), 3);
}

TEST_F(TQueryTest, ChangingTheTextClosesTheQueryAndKeepsItsProperties) {
  TFDQuery* Query = Catalog.Query("select * from bibliona");
  Query->SetIndexFieldNames(QStringLiteral("author:D"));
  Query->SetCachedUpdates(true);
  // This edit stays in the update cache and is not applied, so it gives the text change below
  // something to discard.
  Query->Edit();
  Query->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("Unsaved"));
  Query->Post();
  // Adding a line to the list is enough to close the query; the whole text need not be replaced.
  // The sort order and the cached-updates setting belong to the query and not to its result set.
  Query->SQL()->Add(QStringLiteral("where data_make > 2001"));
  EXPECT_FALSE(Query->Active());
  Query->Open();
  EXPECT_FALSE(Query->UpdatesPending()) << "closing discarded the cached change";
  // The new condition drops Ames (2001) and keeps Baker (2003) and Cole (2002). Descending by
  // author, Cole comes first, which shows that the sort order set before the change is still
  // applied.
  EXPECT_EQ(Column(Query, "author"), (std::vector<String>{"Cole", "Baker"}));
  EXPECT_EQ(Query->IndexFieldNames(), QStringLiteral("author:D"));
}

TEST_F(TQueryTest, ADatasetWithoutConnectionNamesItself) {
  TFDQuery Query(nullptr);
  Query.SetName(QStringLiteral("fdqSeek"));
  Query.SQL()->SetText(QStringLiteral("select 1"));
  // Open and ExecSQL both check for a connection first and put the component's name in the
  // message, so a failure can be traced to one dataset among many.
  EXPECT_RAISES(Query.Open(), EFDException, "Connection is not assigned for [fdqSeek]");
  EXPECT_RAISES(Query.ExecSQL(), EFDException, "Connection is not assigned for [fdqSeek]");
}

TEST_F(TQueryTest, OpeningConnectsADisconnectedConnection) {
  // The fixture has already connected to build the schema, so the connection must be closed here
  // for Open to have something to reconnect.
  Catalog.Connection->Close();
  TFDQuery* Query = Catalog.Query("select number from bibliona");
  EXPECT_TRUE(Catalog.Connection->Connected());
  EXPECT_EQ(Query->RecordCount(), 3);
}

TEST_F(TQueryTest, DisconnectingClosesTheQueriesAndFreeingDropsTheReference) {
  TFDQuery* Query = Catalog.Query("select * from bibliona");
  // Outside is a local without an owner, so it lives on after the connection is freed and can be
  // asked what it still refers to. Query is not touched again after that point.
  TFDQuery Outside(nullptr);
  Outside.SetConnection(Catalog.Connection);
  Outside.SQL()->SetText(QStringLiteral("select * from gr_name"));
  Outside.Open();
  EXPECT_EQ(Catalog.Connection->DataSetCount(), 2);
  Catalog.Connection->Close();
  EXPECT_FALSE(Query->Active());
  EXPECT_FALSE(Outside.Active());
  // FreeAndNil also clears the fixture's pointer. The fixture's destructor tests that pointer
  // before freeing, so the connection is not freed twice.
  FreeAndNil(Catalog.Connection);
  EXPECT_EQ(Outside.Connection(), nullptr);
  EXPECT_EQ(Outside.PointedConnection(), nullptr);
}

// ---------------------------------------------------------------------------
// fields from result metadata

TEST(FDQueryFields, DeclaredTypesMakeTheseFields) {
  TTempDatabase File;
  TFDConnection Connection(nullptr);
  SetParams(Connection, File.Path);
  Connection.ExecSQL(QStringLiteral(
      "CREATE TABLE kinds (id INTEGER PRIMARY KEY, a INTEGER, b BIGINT, c INT8, d VARCHAR(20), e NCHAR(5),"
      " f TEXT, g CLOB, h CHAR, i REAL, j FLOAT, k DOUBLE PRECISION, l NUMERIC, m DECIMAL(10,2), n BLOB,"
      " o DATE, p)"));
  // Column p has no declared type. The 2.5 stored here is the one thing in the table that points
  // to a float, which is the field type expected for p below.
  Connection.ExecSQL(QStringLiteral("INSERT INTO kinds (a, o, p) VALUES (1, '2024-01-31', 2.5)"));
  TFDQuery Query(nullptr);
  Query.SetConnection(&Connection);
  Query.SQL()->SetText(QStringLiteral("SELECT * FROM kinds"));
  Query.Open();
  // Size follows a length given in the declaration, 20 for VARCHAR(20) and 5 for NCHAR(5). CHAR
  // without a length becomes a memo with size 0, and the 10 and 2 of DECIMAL(10,2) do not count as
  // a size.
  struct Case {
    const char* Field;
    TFieldType Type;
    int Size;
  } Cases[] = {
      {"id", ftAutoInc, 0}, {"a", ftInteger, 0}, {"b", ftLargeint, 0}, {"c", ftLargeint, 0}, {"d", ftString, 20},
      {"e", ftString, 5},   {"f", ftMemo, 0},    {"g", ftMemo, 0},     {"h", ftMemo, 0},     {"i", ftFloat, 0},
      {"j", ftFloat, 0},    {"k", ftFloat, 0},   {"l", ftFloat, 0},    {"m", ftFloat, 0},    {"n", ftBlob, 0},
      {"o", ftMemo, 0},     {"p", ftFloat, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TField* Field = Query.FieldByName(QLatin1String(C.Field));
    EXPECT_EQ(Field->DataType(), C.Type);
    EXPECT_EQ(Query.FieldDefs()->Find(QLatin1String(C.Field))->Size(), C.Size);
    EXPECT_EQ(Field->Origin(), QLatin1String(C.Field));
  }
  EXPECT_EQ(Query.FieldByName(QStringLiteral("d"))->Size(), 20);
}

TEST_F(TQueryTest, ExpressionsAndAliasesGetOriginsTypesAndReadOnly) {
  // Mixes a key, an aliased column and expressions. An alias renames the field but keeps its
  // origin, so s still comes from source and can be edited, while the expressions have an empty
  // origin and are read-only.
  TFDQuery* Query = Catalog.Query(
      "select number, source as s, count(*) c, 1.5 * data_make as r, upper(author) u, null as z, "
      "x'00ff' b from bibliona");
  struct Case {
    const char* Field;
    TFieldType Type;
    const char* Origin;
    bool ReadOnly;
  } Cases[] = {
      {"number", ftAutoInc, "number", true}, {"s", ftMemo, "source", false}, {"c", ftLargeint, "", true},
      {"r", ftFloat, "", true},              {"u", ftMemo, "", true},        {"z", ftMemo, "", true},
      {"b", ftBlob, "", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TField* Field = Query->FieldByName(QLatin1String(C.Field));
    EXPECT_EQ(Field->DataType(), C.Type);
    EXPECT_EQ(Field->Origin(), QLatin1String(C.Origin));
    EXPECT_EQ(Field->ReadOnly(), C.ReadOnly);
    // FieldNo counts from 1 and Index from 0, so number has Index 0 and FieldNo 1.
    EXPECT_EQ(Field->FieldNo(), Field->Index() + 1);
  }
  TField* Number = Query->FieldByName(QStringLiteral("number"));
  EXPECT_EQ(Number->AutoGenerateValue(), arAutoInc);
  EXPECT_TRUE(Number->ProviderFlags().Contains(pfInKey));
  // The key is not required although it identifies the row: its value is generated on insert, so a
  // new record may be posted without one.
  EXPECT_FALSE(Number->Required());
  EXPECT_FALSE(Query->FieldByName(QStringLiteral("s"))->ProviderFlags().Contains(pfInKey));
  EXPECT_EQ(Query->FieldByName(QStringLiteral("c"))->AsInteger(), 3);
}

TEST_F(TQueryTest, RequiredMeansNotNullWithoutDefault) {
  // Each column stands for one case: must has NOT NULL and no default, given has a default to fall
  // back on, free accepts NULL, and id gets its value from the engine.
  Catalog.Connection->ExecSQL(
      QStringLiteral("CREATE TABLE needs (id INTEGER PRIMARY KEY, must TEXT NOT NULL, given TEXT NOT NULL DEFAULT 'x',"
                     " free TEXT)"));
  TFDQuery* Query = Catalog.Query("select * from needs");
  EXPECT_TRUE(Query->FieldByName(QStringLiteral("must"))->Required());
  EXPECT_FALSE(Query->FieldByName(QStringLiteral("given"))->Required());
  EXPECT_FALSE(Query->FieldByName(QStringLiteral("free"))->Required());
  EXPECT_FALSE(Query->FieldByName(QStringLiteral("id"))->Required());
  // The new record is left empty, so Post stops at the one required field. The message names must
  // and mentions neither given nor id.
  Query->Append();
  EXPECT_RAISES(Query->Post(), EDatabaseError, "Field 'must' must have a value");
}

TEST_F(TQueryTest, RepeatedColumnNamesGetSuffixes) {
  // The first column takes source. SOURCE is named as the table declares it, finds that taken and
  // becomes source_1; the third finds both taken and becomes source_2. The last asks for source_1,
  // also taken, so the suffix goes onto the whole alias: source_1_1.
  TFDQuery* Query = Catalog.Query("select source, SOURCE, author as source, author as source_1 from bibliona");
  EXPECT_EQ(Query->Fields()->Fields(0)->FieldName(), QStringLiteral("source"));
  // A plain column reference is named as the table declares it.
  EXPECT_EQ(Query->Fields()->Fields(1)->FieldName(), QStringLiteral("source_1"));
  EXPECT_EQ(Query->Fields()->Fields(2)->FieldName(), QStringLiteral("source_2"));
  EXPECT_EQ(Query->Fields()->Fields(3)->FieldName(), QStringLiteral("source_1_1"));
}

TEST_F(TQueryTest, ValuesAreKeptAsFetched) {
  // SQLite keeps text it cannot convert even in an INTEGER column, so data_make holds the word
  // itself. In the TEXT column doi the number 12 is stored as the text 12.
  Catalog.Connection->ExecSQL(QStringLiteral("INSERT INTO bibliona (number, data_make, doi) VALUES (9, 'unknown', 12)"));
  TFDQuery* Query = Catalog.Query("select number, data_make, doi, summary from bibliona where number = 9");
  Query->SetCachedUpdates(true);
  TField* Year = Query->FieldByName(QStringLiteral("data_make"));
  EXPECT_EQ(Year->DataType(), ftInteger);
  // The integer field shows the text and has no number for it; the value is not lost.
  EXPECT_EQ(Year->AsString(), QStringLiteral("unknown"));
  EXPECT_RAISES(Year->AsInteger(), EDatabaseError, "'unknown' is not a valid integer value for field 'data_make'");
  EXPECT_EQ(Query->FieldByName(QStringLiteral("doi"))->AsString(), QStringLiteral("12"));
  EXPECT_TRUE(Query->FieldByName(QStringLiteral("summary"))->IsNull());
  // Only summary is edited. The apply must leave data_make and doi as they were, although the
  // integer field cannot turn its own value into a number.
  Query->Edit();
  Query->FieldByName(QStringLiteral("summary"))->SetAsString(QStringLiteral("read"));
  Query->Post();
  Query->ApplyUpdates();
  TRawConnection Raw(Catalog.File.Path);
  EXPECT_EQ(Raw.Rows("SELECT data_make, typeof(doi), summary FROM bibliona WHERE number = 9").front(),
            QStringLiteral("unknown|text|read"));
}

// The current record's values as its row keeps them, text as the stored
// UTF-8; nothing where the field shows no stored value.
TEST_F(TQueryTest, RawValuesAreTheRowsOwnBytes) {
  // Cyrillic letters take two bytes each in UTF-8, so the comparison below would fail if the raw
  // value were a count of characters or a converted string.
  Catalog.Connection->ExecSQL(QStringLiteral("UPDATE bibliona SET author = 'Иванов' WHERE number = 2"));
  TFDQuery* Query = Catalog.Query("select number, author, summary from bibliona order by number");
  TField* Author = Query->FieldByName(QStringLiteral("author"));
  // Value holds a pointer and a size, so the bytes are copied into a QByteArray of their own
  // before the query moves or the buffer changes.
  auto rawText = [&](TField* Field) {
    TFDValueRef Value;
    EXPECT_TRUE(Query->GetFieldRawValue(Field, Value));
    EXPECT_EQ(Value.Kind, TFDValueKind::Text);
    return QByteArray(Value.Data, qsizetype(Value.Size));
  };
  EXPECT_EQ(rawText(Author), QByteArray("Ames"));
  // The whole row in one pass gives what each field gives.
  auto sameAsEachField = [&] {
    // A failed ASSERT leaves only this lambda and not the test, so later checks still run after a
    // mismatch here.
    std::vector<TFDValueRef> Row;
    ASSERT_TRUE(Query->GetRowRawValues(Row));
    ASSERT_EQ(Row.size(), 3u);
    for (TField* Field : {Query->Fields()->Fields(0), Query->Fields()->Fields(1), Query->Fields()->Fields(2)}) {
      SCOPED_TRACE(Field->FieldName().toStdString());
      TFDValueRef Each;
      ASSERT_TRUE(Query->GetFieldRawValue(Field, Each));
      // The row vector is laid out by field number, which starts at 1, hence the minus one.
      const TFDValueRef& InRow = Row[std::size_t(Field->FieldNo() - 1)];
      EXPECT_TRUE(FDIdenticalValues(InRow, Each));
    }
  };
  sameAsEachField();
  TFDValueRef Value;
  ASSERT_TRUE(Query->GetFieldRawValue(Query->FieldByName(QStringLiteral("number")), Value));
  EXPECT_EQ(Value.Kind, TFDValueKind::Integer);
  EXPECT_EQ(Value.Int, 1);
  // A stored NULL is still a value of the row: the call answers true and the reference is null.
  // Below, during the edit, the answer is false, and that is how the two cases are told apart.
  ASSERT_TRUE(Query->GetFieldRawValue(Query->FieldByName(QStringLiteral("summary")), Value));
  EXPECT_TRUE(Value.IsNull());
  Query->Next();
  EXPECT_EQ(rawText(Author), QByteArray("Иванов"));
  sameAsEachField();

  // An edit buffer holds values the row does not have yet.
  Query->Edit();
  Author->SetAsString(QStringLiteral("Edited"));
  EXPECT_FALSE(Query->GetFieldRawValue(Author, Value));
  EXPECT_TRUE(Value.IsNull());
  std::vector<TFDValueRef> Row;
  // One edited field is enough for the whole-row call to refuse as well, although number and
  // summary are unchanged.
  EXPECT_FALSE(Query->GetRowRawValues(Row));
  // Cancel drops the edit buffer, so the row's own bytes can be read again.
  Query->Cancel();
  EXPECT_EQ(rawText(Author), QByteArray("Иванов"));

  TFDQuery* Other = Catalog.Query("select author from bibliona");
  // The field has the same name and column but belongs to another query, so it is refused and not
  // looked up by name.
  EXPECT_FALSE(Query->GetFieldRawValue(Other->FieldByName(QStringLiteral("author")), Value));
  Query->Close();
  Query->Open();
  // No row has number 99, so the filter leaves the open query without a current record.
  Query->SetFilter(QStringLiteral("number = 99"));
  Query->SetFiltered(true);
  EXPECT_FALSE(Query->GetFieldRawValue(Query->FieldByName(QStringLiteral("author")), Value)) << "no record";
  EXPECT_FALSE(Query->GetRowRawValues(Row)) << "no record";
}

// What an INTEGER column can hold, read through its field, kept through a
// cached edit of its row and ApplyUpdates, and read again; integers are
// also written into a new row through the field's text.
TEST(FDQueryValues, IntegerColumnsReadEveryValueTheyHold) {
  struct Case {
    const char* Column;     // "n", or the rowid alias "id"
    const char* Literal;    // as inserted
    const char* Text;       // AsString, DisplayText and Text
    const char* Type;       // typeof() in the file
    Variant Value;          // AsVariant, kind included
    const char* LargeInt;   // AsLargeInt, or its error
    const char* Integer;    // AsInteger, or its error
  };
  // In the table this text marks a read that must raise. The helper named expected recognises it
  // and fills in the value and the column, for example '2147483648' and 'n'.
  const char* const Wide = "'%1' is not a valid integer value for field '%2'";
  // The rows sit at the edges of the number types: the largest 32-bit integer and the next one up,
  // one below the smallest, 2^53 + 1, which a double cannot hold exactly, and the largest 64-bit
  // integer. The last two are a text and a real kept by an INTEGER column; reading 1.5 as an
  // integer gives 2.
  const Case Cases[] = {
      {"n", "2147483647", "2147483647", "integer", Variant(2147483647), "2147483647", "2147483647"},
      {"n", "2147483648", "2147483648", "integer", Variant(Int64(2147483648LL)), "2147483648", Wide},
      {"n", "-2147483649", "-2147483649", "integer", Variant(Int64(-2147483649LL)), "-2147483649", Wide},
      {"n", "9007199254740993", "9007199254740993", "integer", Variant(Int64(9007199254740993LL)),
       "9007199254740993", Wide},
      {"n", "9223372036854775807", "9223372036854775807", "integer", Variant(Int64(9223372036854775807LL)),
       "9223372036854775807", Wide},
      {"id", "3000000000", "3000000000", "integer", Variant(Int64(3000000000LL)), "3000000000", Wide},
      {"n", "'12ab'", "12ab", "text", Variant("12ab"), Wide, Wide},
      {"n", "1.5", "1.5", "real", Variant(1.5), "2", "2"},
  };
  // Turns a read into one string, either the number or the error message, so that success and
  // failure are compared in the same way.
  auto attempt = [](const std::function<Int64()>& Read) -> String {
    try {
      return IntToStr(Read());
    } catch (const EDatabaseError& E) {
      return E.Message;
    }
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Literal);
    // Each case gets its own file, so the keys start afresh. The locals are destroyed in reverse
    // order: the query goes before its connection, and the connection before the folder.
    TTempDatabase File;
    TFDConnection Connection(nullptr);
    SetParams(Connection, File.Path);
    Connection.ExecSQL(QStringLiteral("CREATE TABLE vals (id INTEGER PRIMARY KEY, n INTEGER, note TEXT)"));
    Connection.ExecSQL(QStringLiteral("INSERT INTO vals (%1) VALUES (%2)").arg(C.Column, C.Literal));
    const bool IsInteger = String(C.Type) == u"integer";
    auto expected = [&](const char* Result) {
      return String(Result) == Wide ? String(Wide).arg(C.Text, C.Column) : String(Result);
    };
    auto check = [&](TFDQuery& Query) {
      TField* Field = Query.FieldByName(QLatin1String(C.Column));
      EXPECT_EQ(Field->DataType(), String(C.Column) == u"id" ? ftAutoInc : ftInteger);
      EXPECT_EQ(Field->AsString(), QLatin1String(C.Text));
      EXPECT_EQ(Field->DisplayText(), QLatin1String(C.Text));
      EXPECT_EQ(Field->Text(), QLatin1String(C.Text));
      const Variant Value = Field->AsVariant();
      // The kind is compared as well as the value: 2147483647 must arrive as a 32-bit variant and
      // 2147483648 as a 64-bit one.
      EXPECT_EQ(VarType(Value), VarType(C.Value));
      EXPECT_TRUE(VarSameValue(Value, C.Value));
      EXPECT_EQ(attempt([&] { return Field->AsLargeInt(); }), expected(C.LargeInt));
      EXPECT_EQ(attempt([&] { return Field->AsInteger(); }), expected(C.Integer));
    };

    TFDQuery Query(nullptr);
    Query.SetConnection(&Connection);
    Query.SetCachedUpdates(true);
    Query.SQL()->SetText(QStringLiteral("SELECT * FROM vals ORDER BY id"));
    Query.Open();
    check(Query);
    // The edit touches only note, so the value under test has to pass through the cached row and
    // the apply unchanged.
    Query.Edit();
    Query.FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("edited"));
    Query.Post();
    Query.Append();
    // Integers for n are written through the field's text. In the other cases the new row stays
    // empty: for id the engine picks the key, and the text and the real are not written again.
    if (IsInteger && String(C.Column) == u"n") Query.FieldByName(QStringLiteral("n"))->SetAsString(C.Text);
    Query.Post();
    // Two changes are waiting, an edit and an insert, so an answer of 0 is not a count of the rows
    // applied.
    EXPECT_EQ(Query.ApplyUpdates(), 0);

    TRawConnection Raw(File.Path);
    const String Column = QLatin1String(C.Column);
    // The placeholder %1 occurs twice and one argument fills both, so the type and the value come
    // from the same column. Ordering by id puts the edited row first and the appended one second.
    const std::vector<String> Stored =
        Raw.Rows(QStringLiteral("SELECT typeof(%1), %1, note FROM vals ORDER BY id").arg(Column).toUtf8().constData());
    ASSERT_EQ(Stored.size(), 2u);
    EXPECT_EQ(Stored[0], QStringLiteral("%1|%2|edited").arg(C.Type, C.Text));
    Query.Close();
    Query.Open();
    check(Query);
    Query.Last();
    // The appended row has the higher key, so Last lands on it. With 3000000000 in the file, the
    // next key is 3000000001, which is also beyond 32 bits.
    if (String(C.Column) == u"id") {
      // The next rowid, read back at once by the insert.
      EXPECT_EQ(Stored[1], QStringLiteral("integer|3000000001|NULL"));
      EXPECT_EQ(Query.FieldByName(QStringLiteral("id"))->AsLargeInt(), 3000000001LL);
    } else if (IsInteger) {
      EXPECT_EQ(Stored[1], QStringLiteral("integer|%1|NULL").arg(C.Text));
      EXPECT_EQ(Query.FieldByName(QStringLiteral("n"))->AsString(), QLatin1String(C.Text));
    }
  }
}

TEST_F(TQueryTest, DeclaredLengthsNeverCutText) {
  // SQLite does not enforce the length in VARCHAR(20). This text has 25 characters and is stored
  // whole, so the field must not cut it to its Size either.
  Catalog.Connection->ExecSQL(QStringLiteral("INSERT INTO society (SHORT_NAME) VALUES ('a name longer than twenty')"));
  TFDQuery* Query = Catalog.Query("select * from society");
  Query->SetCachedUpdates(true);
  TField* Short = Query->FieldByName(QStringLiteral("short_name"));
  EXPECT_EQ(Short->DataType(), ftString);
  EXPECT_EQ(Short->Size(), 20);
  EXPECT_EQ(Short->AsString(), QStringLiteral("a name longer than twenty"));
  Query->Edit();
  // Now 35 characters go in through the field. The change is posted to the cache but not applied,
  // so this checks the dataset's own buffer and not the file.
  Short->SetAsString(QStringLiteral("still longer than twenty characters"));
  Query->Post();
  EXPECT_EQ(Short->AsString(), QStringLiteral("still longer than twenty characters"));
}

TEST_F(TQueryTest, TextBeyondLatinSurvivesEveryPath) {
  const String Cyrillic = QStringLiteral("Психосоматика: обзор");
  // Each four-byte sequence here is one character that takes two UTF-16 units, so code that
  // handles single units or three-byte sequences would damage it.
  const String Astral = QString::fromUtf8("\xF0\x9D\x84\x9E clef \xF0\x9F\x98\x80");
  TFDQuery* Query = Catalog.Query("select * from bibliona");
  Query->SetCachedUpdates(true);
  Query->Append();
  Query->FieldByName(QStringLiteral("source"))->SetAsString(Cyrillic);
  Query->FieldByName(QStringLiteral("author"))->SetAsString(Astral);
  Query->Post();
  Query->ApplyUpdates();
  // The first pass wrote the texts through an insert; this one sends them through an update of an
  // existing row, which is another path to the file.
  Query->First();
  Query->Edit();
  Query->FieldByName(QStringLiteral("summary"))->SetAsString(Cyrillic + Astral);
  Query->Post();
  Query->ApplyUpdates();
  Query->CommitUpdates();

  TRawConnection Raw(Catalog.File.Path);
  // The appended record had no number set. The engine gives it 4, one above the highest key in the
  // starting rows.
  EXPECT_EQ(Raw.Rows("SELECT source || '|' || author FROM bibliona WHERE number = 4").front(), Cyrillic + u'|' + Astral);
  EXPECT_EQ(Raw.Rows("SELECT summary FROM bibliona WHERE number = 1").front(), Cyrillic + Astral);

  TFDQuery* Again = Catalog.Query("select * from bibliona where author = :a", /*Open=*/false);
  // The text is also sent as a bound parameter, so the match shows that it reaches the engine in
  // the same form in which it was stored.
  Again->ParamByName(QStringLiteral("a"))->SetAsString(Astral);
  Again->Open();
  EXPECT_EQ(Again->FieldByName(QStringLiteral("source"))->AsString(), Cyrillic);

  // The engine's LIKE folds ASCII letters only: Cyrillic stays case-sensitive.
  for (const auto& [Pattern, Count] : {std::pair{"психо%", 0}, {"Психо%", 1}, {"%SOURCE", 3}}) {
    Again->Close();
    Again->SQL()->SetText(QStringLiteral("select * from bibliona where source like :p"));
    Again->ParamByName(QStringLiteral("p"))->SetAsString(String::fromUtf8(Pattern));
    Again->Open();
    // Only the appended row starts with the Cyrillic word, so the lower-case pattern finds 0 and
    // the exact one 1. The upper-case SOURCE still matches the three Latin texts that end in
    // source.
    EXPECT_EQ(Again->RecordCount(), Count) << Pattern;
  }
}

// ---------------------------------------------------------------------------
// parameters

TEST_F(TQueryTest, ParametersAreBoundNeverSpliced) {
  // Only :who and :Type count as parameters. The names inside single quotes, after the comment
  // sign and inside double quotes are plain text, and :WHO is the same parameter as :who, which
  // makes two.
  TFDQuery* Query = Catalog.Query("select * from bibliona where author = :who or source = ':who' -- :not\n"
                                  "or doi = \":x\" or file_type = :Type or author = :WHO", /*Open=*/false);
  ASSERT_EQ(Query->Params()->Count(), 2);
  EXPECT_EQ(Query->Params()->Items(0)->Name(), QStringLiteral("who"));
  EXPECT_EQ(Query->Params()->Items(1)->Name(), QStringLiteral("Type"));
  EXPECT_RAISES(Query->Open(), EFDException, "Parameter 'who' has no value");
  EXPECT_RAISES(Query->ParamByName(QStringLiteral("nobody")), EFDException, "Parameter 'nobody' not found");
  // Pasted into the text, this value would close the quote and add a condition that is true for
  // every row. As a bound value it is just an author nobody has, so no record comes back.
  Query->ParamByName(QStringLiteral("WHO"))->SetAsString(QStringLiteral("x' or '1'='1"));
  // Clear gives the parameter a value, namely NULL, so Open no longer complains about it. A
  // comparison with NULL is not true for any row, so this condition selects nothing.
  Query->ParamByName(QStringLiteral("type"))->Clear();
  Query->Open();
  EXPECT_EQ(Query->RecordCount(), 0);
  Query->Close();
  Query->ParamByName(QStringLiteral("who"))->SetAsString(QStringLiteral("Baker"));
  Query->Open();
  EXPECT_EQ(Column(Query, "number"), (std::vector<String>{"2"}));
  // The engine tells ":who" from ":WHO"; both take the one parameter.
  const std::vector<Variant>& Binds = Catalog.Trace.Binds.back();
  // Two parameters but three bound values: one for each spelling the engine sees, in the order
  // who, Type, WHO.
  ASSERT_EQ(Binds.size(), 3u);
  EXPECT_EQ(Binds[0].AsString(), QStringLiteral("Baker"));
  EXPECT_TRUE(VarIsNull(Binds[1]));
  EXPECT_EQ(Binds[2].AsString(), QStringLiteral("Baker"));
}

TEST_F(TQueryTest, ParameterValuesOutliveATextChange) {
  TFDQuery* Query = Catalog.Query("select * from bibliona where sbgr4_nmb = :g", /*Open=*/false);
  // The value is given before the text changes. The new text names :g again, so the value is
  // carried over and Open does not report a missing one.
  Query->ParamByName(QStringLiteral("g"))->SetAsInteger(10);
  Query->SQL()->SetText(QStringLiteral("select * from bibliona where sbgr4_nmb = :g order by number desc"));
  Query->Open();
  // Group 10 holds the references 1 and 2, and the new text sorts them downwards. Reference 3 is
  // in group 11.
  EXPECT_EQ(Column(Query, "number"), (std::vector<String>{"2", "1"}));
}

// A data driver fills the parameters through the provider interface.
TEST_F(TQueryTest, TheProviderParametersAreTheQuerys) {
  TFDQuery* Query = Catalog.Query("select * from bibliona where sbgr4_nmb = :g", /*Open=*/false);
  TParams* Params = Query->PSGetParams();
  // The provider interface hands out the query's own list and not a copy, so a value set through
  // it is the one that Open binds.
  ASSERT_EQ(Params, Query->Params());
  TParam* G = Params->ParamByName(QStringLiteral("G"));
  // The parameter exists as soon as the text is set but is not bound until it gets a value, here
  // through SetValue.
  EXPECT_FALSE(G->Bound());
  G->SetValue(10);
  EXPECT_TRUE(Query->ParamByName(QStringLiteral("g"))->Bound());
  // A changed text keeps the value and the bound mark.
  Query->SQL()->SetText(QStringLiteral("select * from bibliona where sbgr4_nmb = :g order by number"));
  EXPECT_TRUE(Query->ParamByName(QStringLiteral("g"))->Bound());
  Query->Open();
  EXPECT_EQ(Column(Query, "number"), (std::vector<String>{"1", "2"}));
}

TEST_F(TQueryTest, ParamCreateOffTakesTheTextLiterally) {
  TFDQuery* Query = Catalog.Query("", /*Open=*/false);
  // The option is switched off before the text is set, because setting the text is what fills the
  // parameter list.
  Query->ResourceOptions()->SetParamCreate(false);
  Query->SQL()->SetText(QStringLiteral("select :x as v, 1 as w"));
  EXPECT_EQ(Query->Params()->Count(), 0);
  Query->Open();
  // With no parameter made, :x reaches the engine without a value, and SQLite reads an unbound
  // parameter as NULL.
  EXPECT_TRUE(Query->FieldByName(QStringLiteral("v"))->IsNull());
}

// ---------------------------------------------------------------------------
// ExecSQL

TEST_F(TQueryTest, ExecSQLRunsOneStatementAndCountsRows) {
  // The same component first shows rows and then runs an UPDATE, so the test also covers leaving
  // the open state through a change of text.
  TFDQuery* Seek = Catalog.Query("select * from bibliona");
  Seek->SQL()->SetText(QStringLiteral("UPDATE bibliona SET source = REPLACE(source, 'source', :w)"));
  Seek->ParamByName(QStringLiteral("w"))->SetAsString(QStringLiteral("citation"));
  Seek->ExecSQL();
  EXPECT_EQ(Seek->RowsAffected(), 3);
  EXPECT_FALSE(Seek->Active());
  // The UPDATE left in the text never runs again through Open.
  EXPECT_RAISES(Seek->Open(), EFDException, "The statement returns no result set; use ExecSQL");
  // The trace holds the single UPDATE from ExecSQL. The refused Open added none, so the refusal
  // came before the statement ran.
  EXPECT_EQ(Catalog.Trace.Only(QStringLiteral("UPDATE")).size(), 1u);

  Seek->SQL()->SetText(QStringLiteral("select * from bibliona"));
  // ExecSQL accepts a SELECT too. It changes nothing, so the count goes back to 0 and the 3 from
  // the UPDATE does not linger.
  Seek->ExecSQL();
  EXPECT_EQ(Seek->RowsAffected(), 0);
}

TEST_F(TQueryTest, ExecSQLInsideASavepointIsUndoneByItsRollback) {
  TFDQuery* Selected = Catalog.Query("select * from cat_arc");
  Catalog.Connection->StartTransaction();
  // The second call nests inside the first as a savepoint. Rollback then undoes only this inner
  // level and leaves the outer transaction open for the Commit below.
  Catalog.Connection->StartTransaction();
  Selected->SQL()->SetText(QStringLiteral("DELETE FROM cat_arc"));
  Selected->ExecSQL();
  EXPECT_EQ(Selected->RowsAffected(), 3);
  Catalog.Connection->Rollback();
  Selected->SQL()->SetText(QStringLiteral("select * from cat_arc"));
  // Read inside the outer transaction, the three deleted rows are back before anything is
  // committed. The raw connection later confirms the same for the file.
  Selected->Open();
  EXPECT_EQ(Selected->RecordCount(), 3);
  Catalog.Connection->Commit();
  TRawConnection Raw(Catalog.File.Path);
  EXPECT_EQ(Raw.Count("cat_arc"), 3);
}

// ---------------------------------------------------------------------------
// the dataset classes

TEST_F(TQueryTest, TheFourClassesAreSiblingsWithTheirProperties) {
  // The classes are held as class references, so the loop can ask for name and ancestry without an
  // instance. All four share one direct parent and none derives from another, so code that tests
  // for one class does not also catch its siblings.
  struct Case {
    TClass Class;
    const char* Name;
  } Cases[] = {{TFDQuery::StaticClass(), "TFDQuery"},
               {TFDTable::StaticClass(), "TFDTable"},
               {TFDStoredProc::StaticClass(), "TFDStoredProc"},
               {TFDMemTable::StaticClass(), "TFDMemTable"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Class->ClassName(), QLatin1String(C.Name));
    EXPECT_EQ(C.Class->ClassParent(), TFDAdaptedDataSet::StaticClass());
    EXPECT_TRUE(C.Class->InheritsFrom(TFDDataSet::StaticClass()));
    EXPECT_TRUE(C.Class->InheritsFrom(TDataSet::StaticClass()));
    for (const Case& Other : Cases)
      if (Other.Class != C.Class) {
        EXPECT_FALSE(C.Class->InheritsFrom(Other.Class)) << Other.Name;
      }
    // The instance is made through the class reference with no owner, so the loop has to free it
    // itself.
    TComponent* Made = C.Class->Create(static_cast<TComponent*>(nullptr));
    EXPECT_TRUE(IsPublishedProp(Made, QStringLiteral("Name")));
    EXPECT_TRUE(IsPublishedProp(Made, QStringLiteral("IndexFieldNames")));
    Made->Free();
  }
  TFDQuery* Query = Catalog.Query("select 1", /*Open=*/false);
  // Looks the list up by property name, as a form loader would. It must be the query's own object:
  // the text set through it below is what Open runs.
  auto* SQL = dynamic_cast<TStrings*>(GetObjectProp(Query, QStringLiteral("SQL")));
  ASSERT_EQ(SQL, Query->SQL());
  SQL->SetText(QStringLiteral("select number from bibliona"));
  Query->Open();
  EXPECT_EQ(Query->RecordCount(), 3);
  EXPECT_EQ(Query->PointedConnection(), Catalog.Connection);
}

TEST_F(TQueryTest, TablesStoredProceduresAndMemoryTables) {
  // A table needs just a connection and a table name; no SQL is given. The connection belongs to
  // the fixture, which is destroyed after the locals of the test body.
  TFDTable Table(nullptr);
  Table.SetConnection(Catalog.Connection);
  Table.SetTableName(QStringLiteral("cat_arc"));
  Table.Open();
  EXPECT_EQ(Table.RecordCount(), 3);

  TFDStoredProc Proc(nullptr);
  Proc.SetConnection(Catalog.Connection);
  // A connection is assigned, so the error concerns the kind of dataset and not a missing
  // connection. Opening and executing are refused alike.
  EXPECT_RAISES(Proc.Open(), EFDException, "Stored procedures are not supported by SQLite");
  EXPECT_RAISES(Proc.ExecProc(), EFDException, "Stored procedures are not supported by SQLite");

  // This dataset has no connection. Its fields are defined first, and CreateDataSet then makes it
  // an open, empty set that records can be appended to.
  TFDMemTable Memory(nullptr);
  Memory.FieldDefs()->Add(QStringLiteral("id"), ftInteger);
  Memory.FieldDefs()->Add(QStringLiteral("name"), ftString, 10);
  Memory.CreateDataSet();
  // The records go in as 2 and then 1, so finding one at First below shows that the index sorts
  // them and that insertion order does not decide.
  for (const auto& [Id, Name] : {std::pair{2, "two"}, {1, "one"}}) {
    Memory.Append();
    Memory.FieldByName(QStringLiteral("id"))->SetAsInteger(Id);
    Memory.FieldByName(QStringLiteral("name"))->SetAsString(QLatin1String(Name));
    Memory.Post();
  }
  Memory.SetIndexFieldNames(QStringLiteral("id"));
  Memory.First();
  EXPECT_EQ(Memory.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("one"));
  EXPECT_EQ(Memory.RecordCount(), 2);
}
