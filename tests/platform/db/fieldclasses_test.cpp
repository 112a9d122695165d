/*
 * Checks the database field classes from three sides: which class stands for which field type, how
 * a bare field behaves, and how values and texts pass through a field attached to an in-memory
 * dataset. Most tests are tables of cases walked by one loop, so a new case is usually one more
 * row. Tests with a dataset fill in the field definitions and rows first, open it, then fetch
 * fields by name, and call Edit before writing through them. Expected texts depend on the global
 * FormatSettings, so tests that change it hold a TFormatSettingsScope. The later groups cover
 * aggregate, time stamp and exact decimal fields, each with its own small dataset.
 */
#include "platform/db/fieldclasses.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

#include "tests/support/testing.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace {

// Builds a field of the default class for Type with no owner, so the returned TOwned is what frees
// it. A type without a default class gives null, which callers have to check before they use the
// field.
TOwned<TField> makeField(TFieldType Type) {
  const TFieldClass Class = DefaultFieldClass(Type);
  if (!Class) return nullptr;
  return TOwned<TField>(dynamic_cast<TField*>(Class->Create(static_cast<TComponent*>(nullptr))));
}

// ClassName is kept as text, not as a class reference, because the same rows also drive the lookup
// by name in RegisteredByName.
struct ClassCase {
  TFieldType Type;
  const char* ClassName;
  Integer DisplayWidth;
};

// Shared by three tests: class choice, published defaults and registration. Several types may name
// one class, as ftMemo, ftFmtMemo and ftOraClob do with TMemoField. DisplayWidth is the width of a
// fresh field with no dataset and no size set by the test.
const ClassCase ClassCases[] = {
    {ftString, "TStringField", 20},        {ftFixedChar, "TStringField", 20},
    {ftOraInterval, "TStringField", 20},   {ftWideString, "TWideStringField", 20},
    {ftFixedWideChar, "TWideStringField", 20}, {ftGuid, "TGuidField", 38},
    {ftSmallint, "TSmallintField", 6},     {ftInteger, "TIntegerField", 10},
    {ftWord, "TWordField", 5},             {ftAutoInc, "TAutoIncField", 10},
    {ftShortint, "TShortintField", 4},     {ftByte, "TByteField", 3},
    {ftLongWord, "TLongWordField", 10},    {ftLargeint, "TLargeintField", 15},
    {ftFloat, "TFloatField", 10},          {ftCurrency, "TCurrencyField", 10},
    {ftExtended, "TExtendedField", 10},    {ftSingle, "TSingleField", 10},
    {ftBCD, "TBCDField", 10},              {ftBoolean, "TBooleanField", 5},
    {ftDate, "TDateField", 10},            {ftTime, "TTimeField", 10},
    {ftDateTime, "TDateTimeField", 18},    {ftBytes, "TBytesField", 10},
    {ftVarBytes, "TVarBytesField", 10},    {ftBlob, "TBlobField", 10},
    {ftParadoxOle, "TBlobField", 10},      {ftDBaseOle, "TBlobField", 10},
    {ftTypedBinary, "TBlobField", 10},     {ftOraBlob, "TBlobField", 10},
    {ftMemo, "TMemoField", 10},            {ftFmtMemo, "TMemoField", 10},
    {ftOraClob, "TMemoField", 10},         {ftWideMemo, "TWideMemoField", 10},
    {ftGraphic, "TGraphicField", 10},      {ftVariant, "TVariantField", 10},
    {ftTimeStamp, "TSQLTimeStampField", 24}, {ftOraTimeStamp, "TSQLTimeStampField", 24},
    {ftTimeStampOffset, "TSQLTimeStampOffsetField", 24}, {ftFMTBcd, "TFMTBCDField", 10},
};

TEST(FieldClassesTest, ClassTablePicksOneClassPerType) {
  for (const ClassCase& C : ClassCases) {
    SCOPED_TRACE(FieldTypeName(C.Type).toStdString());
    TOwned<TField> Field = makeField(C.Type);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->ClassName(), String(C.ClassName));
    EXPECT_EQ(Field->DisplayWidth(), C.DisplayWidth);
    // Compares two answers to one question, so it fails both for a TBlobField descendant that
    // denies being a blob and for any other class that claims to be one.
    EXPECT_EQ(Field->IsBlob(), Is<TBlobField>(Field.get()));
  }
  // These types have no class of their own. The lookup has to answer null here and not fall back
  // to some general class, since makeField takes null to mean that there is nothing to create.
  for (TFieldType Type : {ftUnknown, ftCursor, ftADT, ftArray, ftReference, ftDataSet, ftInterface, ftIDispatch,
                          ftConnection, ftParams, ftStream, ftObject}) {
    SCOPED_TRACE(FieldTypeName(Type).toStdString());
    EXPECT_EQ(DefaultFieldClass(Type), nullptr);
  }
}

TEST(FieldClassesTest, ClassFamiliesShareTheirBases) {
  // Other code picks its behaviour by casting to these base classes, as the setup lambdas further
  // down do, so a changed base would break those casts even where the class name stays the same.
  TOwned<TField> Smallint = makeField(ftSmallint), Largeint = makeField(ftLargeint),
                 Currency = makeField(ftCurrency), Date = makeField(ftDate), Guid = makeField(ftGuid),
                 Memo = makeField(ftMemo), Bytes = makeField(ftBytes), Bcd = makeField(ftBCD);
  EXPECT_TRUE(Is<TIntegerField>(Smallint.get()));
  EXPECT_TRUE(Is<TNumericField>(Largeint.get()));
  // Largeint is numeric but stands outside the TIntegerField family. A cast to TIntegerField to
  // set MinValue or MaxValue therefore gives null for it.
  EXPECT_FALSE(Is<TIntegerField>(Largeint.get()));
  EXPECT_TRUE(Is<TFloatField>(Currency.get()));
  // The inherited Currency flag is already on in a fresh currency field, whereas a plain float
  // field needs SetCurrency(true) to show the currency form.
  EXPECT_TRUE(dynamic_cast<TFloatField*>(Currency.get())->Currency());
  EXPECT_TRUE(Is<TDateTimeField>(Date.get()));
  EXPECT_TRUE(Is<TStringField>(Guid.get()));
  EXPECT_TRUE(Is<TBlobField>(Memo.get()));
  EXPECT_TRUE(Is<TBinaryField>(Bytes.get()));
  // BCD has a Currency property too, but not through TFloatField, so code that sets it has to cast
  // to TBCDField.
  EXPECT_FALSE(Is<TFloatField>(Bcd.get()));
  EXPECT_TRUE(Is<TNumericField>(Bcd.get()));
  EXPECT_EQ(Smallint->Alignment(), taRightJustify);
  EXPECT_EQ(Guid->Alignment(), taLeftJustify);
}

// A fresh field of every class holds the defaults its published properties
// declare (the streaming system leaves those values out).
TEST(FieldClassesTest, FreshFieldsHoldTheirPublishedDefaults) {
  for (const ClassCase& C : ClassCases) {
    SCOPED_TRACE(C.ClassName);
    TOwned<TField> Field = makeField(C.Type);
    // Differences are collected and compared once per class, so a single failure lists every wrong
    // property with its actual and declared value.
    QStringList Mismatches;
    for (const TPropInfo* P : GetPropList(Field.get())) {
      // A property with no declared default gives nothing to compare with, so it is passed over.
      if (!P->HasDefault) continue;
      const Int64 Value = GetOrdProp(Field.get(), P);
      if (Value != P->Default) Mismatches << QStringLiteral("%1=%2 (default %3)").arg(P->Name).arg(Value).arg(P->Default);
    }
    EXPECT_EQ(Mismatches, QStringList());
  }
}

// Streams find field classes by name once the unit has registered them.
TEST(FieldClassesTest, RegisteredByName) {
  // The class registry is shared by the whole process. This check needs the field classes to be
  // unregistered at the start, so a test that registers them has to undo it as this one does at
  // its end.
  EXPECT_EQ(GetClass("TMemoField"), nullptr);
  RegisterFieldClasses();
  for (const ClassCase& C : ClassCases) {
    SCOPED_TRACE(C.ClassName);
    // Rows that share a class look up the same entry again, which must give the identical class
    // reference that DefaultFieldClass returns.
    EXPECT_EQ(GetClass(C.ClassName), DefaultFieldClass(C.Type));
  }
  // The lower-case name shows that the lookup ignores case.
  EXPECT_EQ(FindClass("tfloatfield"), TFloatField::StaticClass());
  EXPECT_TRUE(FindClass("TDateField")->InheritsFrom(TDateTimeField::StaticClass()));
  // Puts the registry back as the first check found it, so the test also passes when it is
  // repeated in one process.
  UnRegisterFieldClasses();
  EXPECT_EQ(GetClass("TMemoField"), nullptr);
}

TEST(FieldClassesTest, DisplayWidthFollowsSizeAndTextsUntilSet) {
  TOwned<TField> Name = makeField(ftString);
  // Without an explicit width the field follows its size: 42 replaces the 20 of a fresh string
  // field. Once SetDisplayWidth has been called, the given 7 wins over the size.
  Name->SetSize(42);
  EXPECT_EQ(Name->DisplayWidth(), 42);
  Name->SetDisplayWidth(7);
  EXPECT_EQ(Name->DisplayWidth(), 7);

  TOwned<TField> Flag = makeField(ftBoolean);
  auto* Boolean = dynamic_cast<TBooleanField*>(Flag.get());
  Boolean->SetDisplayValues("Yes;Nope!");
  // The width is that of the longer of the two texts: "Nope!" has 5 characters against 3 for
  // "Yes".
  EXPECT_EQ(Flag->DisplayWidth(), 5);
  // The part after the semicolon may be empty, which leaves the 9 characters of "Certainly" to set
  // the width.
  Boolean->SetDisplayValues("Certainly;");
  EXPECT_EQ(Flag->DisplayWidth(), 9);
}

TEST(FieldClassesTest, IsValidCharByFamily) {
  TFormatSettingsScope Saved;
  // The comma is chosen so that the float rows prove the setting is read: ',' must be accepted and
  // '.' refused. Integer fields refuse both.
  FormatSettings().DecimalSeparator = u',';
  struct Case {
    TFieldType Type;
    const char* Accepted;
    const char* Refused;
  };
  // An empty Refused text means that nothing is checked as refused for that type. The character
  // filter is narrower than the parser for integers: '$' is refused here, while SetText accepts
  // "$1F" in TextsParseByClass.
  const Case Cases[] = {
      {ftInteger, "+-0123456789", "Ee,.x $"},
      {ftLargeint, "+-09", "E,"},
      {ftWord, "+-09", "e"},
      {ftFloat, "+-0123456789Ee,", ".x $"},
      {ftCurrency, "+-09Ee,", ".x"},
      {ftBCD, "+-09Ee,", ".x"},
      {ftString, "aZ9 ,.;\t", ""},
      {ftBoolean, "yNx", ""},
      {ftDate, "/.x", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(FieldTypeName(C.Type).toStdString());
    TOwned<TField> Field = makeField(C.Type);
    // The code is printed as a number because some of the characters, such as the tab, would be
    // unreadable in a failure message.
    for (QChar Ch : QString::fromUtf8(C.Accepted)) EXPECT_TRUE(Field->IsValidChar(Ch)) << int(Ch.unicode());
    for (QChar Ch : QString::fromUtf8(C.Refused)) EXPECT_FALSE(Field->IsValidChar(Ch)) << int(Ch.unicode());
  }
  // U+0416 is a Cyrillic letter, which shows that a wide string field is not limited to Latin
  // characters.
  EXPECT_TRUE(makeField(ftWideString)->IsValidChar(QChar(0x0416)));
}

TEST(FieldClassesTest, FieldsWithoutDatasetRefuseValues) {
  TOwned<TField> Field = makeField(ftInteger);
  // Error messages name the field by its display label, which is the field name until a label is
  // set. That is why the messages change from 'Qty' to 'Quantity' halfway through the test.
  Field->SetFieldName("Qty");
  EXPECT_RAISES(Field->AsInteger(), EDatabaseError, "Field 'Qty' has no dataset");
  EXPECT_RAISES(Field->SetAsInteger(5), EDatabaseError, "Field 'Qty' has no dataset");
  EXPECT_RAISES(Field->DisplayText(), EDatabaseError, "Field 'Qty' has no dataset");
  Field->SetDisplayLabel("Quantity");
  EXPECT_RAISES(Field->IsNull(), EDatabaseError, "Field 'Quantity' has no dataset");
  // Checks that need no value come first.
  EXPECT_RAISES(Field->SetAsString("12a"), EDatabaseError, "'12a' is not a valid integer value for field 'Quantity'");
  // The text is a well-formed number but exceeds 2147483647, the largest 32-bit integer. It is
  // reported as an invalid integer value, not as a range error, and before the missing dataset is
  // noticed.
  EXPECT_RAISES(Field->SetAsString("3000000000"), EDatabaseError,
                "'3000000000' is not a valid integer value for field 'Quantity'");
  // A boolean field offers no integer access at all, so the type error comes before the dataset
  // error. The name is empty because this field was never given one.
  EXPECT_RAISES(makeField(ftBoolean)->AsInteger(), EDatabaseError, "Cannot access field '' as type Integer");
}

TEST(FieldClassesTest, DisplayLabelFallsBackToFieldName) {
  TOwned<TField> Field = makeField(ftString);
  Field->SetFieldName("Title");
  EXPECT_EQ(Field->DisplayLabel(), String("Title"));
  Field->SetDisplayLabel("Book title");
  EXPECT_EQ(Field->DisplayName(), String("Book title"));
  EXPECT_TRUE(IsStoredProp(Field.get(), "DisplayLabel"));
  // A label equal to the field name counts as not set, so the property is no longer stored.
  // Streaming may leave it out because reading it back falls back to the same text.
  Field->SetDisplayLabel("Title");
  EXPECT_FALSE(IsStoredProp(Field.get(), "DisplayLabel"));
}

// ---------------------------------------------------------------------------
// values and texts through a dataset

struct DefCase {
  const char* Name;
  TFieldType Type;
  // Passed on to the field definition. The 5 of Str is what cuts "abcdefgh" to "abcde" on writing,
  // while the 2 of B does not shorten a value: 12,3456 comes back whole.
  Integer Size;
};

// One column per kind, one row of Nulls, opened and in edit mode.
const DefCase Columns[] = {
    {"I", ftInteger, 0},    {"S", ftSmallint, 0}, {"W", ftWord, 0},       {"Sh", ftShortint, 0},
    {"By", ftByte, 0},      {"L", ftLargeint, 0}, {"LW", ftLongWord, 0},  {"F", ftFloat, 0},
    {"Sg", ftSingle, 0},    {"C", ftCurrency, 0}, {"B", ftBCD, 2},        {"Bo", ftBoolean, 0},
    {"D", ftDate, 0},       {"Tm", ftTime, 0},    {"DT", ftDateTime, 0},  {"Str", ftString, 5},
    {"WStr", ftWideString, 20}, {"G", ftGuid, 38}, {"M", ftMemo, 0},      {"WM", ftWideMemo, 0},
    {"Bl", ftBlob, 0},      {"Gr", ftGraphic, 0}, {"Bt", ftBytes, 4},     {"V", ftVariant, 0},
};

class FieldValuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Tests call SetUp again for each table row to start from a fresh record. The old dataset goes
    // away here together with its fields, so a TField pointer taken before the call must not be
    // used after it.
    FDataSet.reset(new TRowListDataSet(nullptr));
    FDataSet->SetName("T");
    // The definitions must be complete before Open, which makes the fields from them. Their order
    // also fixes the order of the values in a row.
    for (const DefCase& C : Columns) FDataSet->FieldDefs()->Add(C.Name, C.Type, C.Size);
    FDataSet->AppendRow(TRowListDataSet::TRow(std::size(Columns), Null()));
    FDataSet->Open();
    // Field setters need the dataset in edit mode, so leaving it there spares each test the call.
    FDataSet->Edit();
  }

  TField* Field(const char* Name) { return FDataSet->FieldByName(Name); }

  TOwned<TRowListDataSet> FDataSet;
  // Made with the fixture, before SetUp first runs, and untouched by later SetUp calls. Settings
  // changed inside a test therefore stay in force for its remaining rows.
  TFormatSettingsScope FSettings;
};

// Parsing an edit text: Text := runs the class's rules.
TEST_F(FieldValuesTest, TextsParseByClass) {
  struct Case {
    const char* Field;
    const char* Input;
    const char* Expected;  // the field's AsString afterwards; nullptr: Null
    const char* Error;     // EDatabaseError text, nullptr when none
    // Runs on the fresh field before the text is set. A nullptr in the table becomes an empty
    // function, which the loop skips.
    std::function<void(TField*)> Setup;
  };
  // Makes a setup step that limits a field to Min through Max, both included. It casts to
  // TIntegerField, so it suits columns of that family such as I, but not L.
  auto Range = [](Integer Min, Integer Max) {
    return [=](TField* F) {
      dynamic_cast<TIntegerField*>(F)->SetMinValue(Min);
      dynamic_cast<TIntegerField*>(F)->SetMaxValue(Max);
    };
  };
  auto YesNo = [](TField* F) { dynamic_cast<TBooleanField*>(F)->SetDisplayValues("Yes;No"); };
  // Limits include their ends: with 10 to 20, both 10 and 20 pass while 9 and 21 fail. Without a
  // set range the class's own limits apply, so -32769 fails for S. Booleans match without regard
  // to case and by a leading part: "y" gives Yes, but "Yess" is longer than the text and fails. An
  // empty input normally means Null. With the texts "Yes;" it matches the empty second text
  // instead, so the field holds False and reads as "", which is not Null.
  const Case Cases[] = {
      {"I", "12", "12", nullptr, nullptr},
      {"I", "-5", "-5", nullptr, nullptr},
      {"I", "$1F", "31", nullptr, nullptr},
      {"I", "", nullptr, nullptr, nullptr},
      {"I", "12a", nullptr, "'12a' is not a valid integer value for field 'I'", nullptr},
      {"I", "1.5", nullptr, "'1.5' is not a valid integer value for field 'I'", nullptr},
      {"I", "9", nullptr, "9 is not a valid value for field 'I'. The allowed range is 10 to 20", Range(10, 20)},
      {"I", "10", "10", nullptr, Range(10, 20)},
      {"I", "20", "20", nullptr, Range(10, 20)},
      {"I", "21", nullptr, "21 is not a valid value for field 'I'. The allowed range is 10 to 20", Range(10, 20)},
      {"I", "25", nullptr, "25 is not a valid value for field 'I'. The allowed range is 10 to 20", Range(10, 20)},
      {"S", "32767", "32767", nullptr, nullptr},
      {"S", "-32769", nullptr, "-32769 is not a valid value for field 'S'. The allowed range is -32768 to 32767",
       nullptr},
      {"W", "65535", "65535", nullptr, nullptr},
      {"W", "-1", nullptr, "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535", nullptr},
      {"Sh", "128", nullptr, "128 is not a valid value for field 'Sh'. The allowed range is -128 to 127", nullptr},
      {"By", "256", nullptr, "256 is not a valid value for field 'By'. The allowed range is 0 to 255", nullptr},
      {"L", "9223372036854775807", "9223372036854775807", nullptr, nullptr},
      {"L", "1e3", nullptr, "'1e3' is not a valid integer value for field 'L'", nullptr},
      {"LW", "4294967295", "4294967295", nullptr, nullptr},
      {"LW", "4294967296", nullptr,
       "4294967296 is not a valid value for field 'LW'. The allowed range is 0 to 4294967295", nullptr},
      {"F", "1,5", "1,5", nullptr, nullptr},
      {"F", "1.5", "1,5", nullptr, nullptr},
      {"F", "-2,5E2", "-250", nullptr, nullptr},
      {"F", "", nullptr, nullptr, nullptr},
      {"F", "abc", nullptr, "'abc' is not a valid floating point value for field 'F'", nullptr},
      {"F", "2", nullptr, "2 is not a valid value for field 'F'. The allowed range is 0,5 to 1,5",
       [](TField* F) {
         // The limits appear in the error with the decimal separator of the settings, so 0.5 and
         // 1.5 read as 0,5 and 1,5.
         dynamic_cast<TFloatField*>(F)->SetMinValue(0.5);
         dynamic_cast<TFloatField*>(F)->SetMaxValue(1.5);
       }},
      {"B", "12,3456", "12,3456", nullptr, nullptr},
      {"B", "1.25", "1,25", nullptr, nullptr},
      {"B", "1,2,3", nullptr, "'1,2,3' is not a valid floating point value for field 'B'", nullptr},
      {"Bo", "y", "Yes", nullptr, YesNo},
      {"Bo", "N", "No", nullptr, YesNo},
      {"Bo", "YES", "Yes", nullptr, YesNo},
      {"Bo", "maybe", nullptr, "'maybe' is not a valid boolean value for field 'Bo'", YesNo},
      {"Bo", "Yess", nullptr, "'Yess' is not a valid boolean value for field 'Bo'", YesNo},
      {"Bo", "", nullptr, nullptr, YesNo},
      {"Bo", "", "", nullptr, [](TField* F) { dynamic_cast<TBooleanField*>(F)->SetDisplayValues("Yes;"); }},
      {"Bo", "f", "False", nullptr, nullptr},
      {"Bo", "TRUE", "True", nullptr, nullptr},
      {"D", "", nullptr, nullptr, nullptr},
      {"D", "01/02/2020", "01/02/2020", nullptr, nullptr},
      {"Tm", "13:45", "13:45:00", nullptr, nullptr},
      {"DT", "01/02/2020 13:45:10", "01/02/2020 13:45:10", nullptr, nullptr},
      {"Str", "abcdefgh", "abcde", nullptr, nullptr},
      {"M", "Привет", "Привет", nullptr, nullptr},
  };
  // With the comma as decimal separator and the dot as thousand separator, the rows show that both
  // "1,5" and "1.5" parse to one and a half. The dot is not dropped as grouping, which would have
  // given 15.
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " <- '" + C.Input + "'");
    // Starts over for each row, because a range or display texts set for one case would otherwise
    // still apply to the next case on the same column.
    SetUp();
    TField* F = Field(C.Field);
    if (C.Setup) C.Setup(F);
    if (C.Error) {
      EXPECT_RAISES(F->SetText(QString::fromUtf8(C.Input)), EDatabaseError, QString::fromUtf8(C.Error));
      // A refused text must leave the field as it was, and after SetUp that is Null.
      EXPECT_TRUE(F->IsNull());
      continue;
    }
    F->SetText(QString::fromUtf8(C.Input));
    EXPECT_EQ(F->IsNull(), C.Expected == nullptr);
    if (C.Expected) {
      EXPECT_EQ(F->AsString(), QString::fromUtf8(C.Expected));
    }
  }
  // The date parser's own EConvertError comes through here, unlike the EDatabaseError that the
  // number and boolean fields raise. Neither 13 nor 45 can be a month, so the text is wrong in any
  // day and month order.
  EXPECT_THROW(Field("D")->SetText("13/45/2020"), EConvertError);
}

// The display and edit texts of each class.
TEST_F(FieldValuesTest, DisplayAndEditTexts) {
  FormatSettings().CurrencyString = QStringLiteral("$");
  struct Case {
    const char* Name;
    const char* Field;
    Variant Value;
    const char* Display;
    const char* Edit;
    std::function<void(TField*)> Setup;
  };
  const TDateTime Day = EncodeDate(2020, 1, 2);
  const TDateTime Time = EncodeTime(13, 45, 10, 0);
  // Makes a setup step that sets both formats. An empty edit format falls back to the display
  // format, so "#,##0" with "" edits as "12,345", while "0" as edit format gives "12345".
  auto Numeric = [](const char* Display, const char* Edit) {
    return [=](TField* F) {
      dynamic_cast<TNumericField*>(F)->SetDisplayFormat(Display);
      dynamic_cast<TNumericField*>(F)->SetEditFormat(Edit);
    };
  };
  // Display and edit texts part in a few ways. Currency adds the symbol, the grouping and
  // parentheses for negatives to the display only: -1234.5 shows as ($1,234.50) and edits as
  // -1234.50. A display format wins over currency, so 0.5 with "0.000" shows 0.500. Blob kinds
  // show their kind in place of the content, in capitals when there is a value and in small
  // letters when Null. A date-time at midnight drops its time part.
  const Case Cases[] = {
      {"integer plain", "I", Variant(12345), "12345", "12345", nullptr},
      {"integer display format", "I", Variant(12345), "12,345", "12,345", Numeric("#,##0", "")},
      {"integer edit format", "I", Variant(12345), "12,345", "12345", Numeric("#,##0", "0")},
      {"largeint format", "L", Variant(Int64(-1234567)), "-1,234,567", "-1234567", Numeric("#,##0", "0")},
      {"float general", "F", Variant(1234.5678), "1234.5678", "1234.5678", nullptr},
      {"float precision 5", "F", Variant(1234.5678), "1234.6", "1234.6",
       [](TField* F) { dynamic_cast<TFloatField*>(F)->SetPrecision(5); }},
      {"float currency", "F", Variant(1234.567), "$1,234.57", "1234.57",
       [](TField* F) { dynamic_cast<TFloatField*>(F)->SetCurrency(true); }},
      {"currency field", "C", Variant(-1234.5), "($1,234.50)", "-1234.50", nullptr},
      {"currency display format", "C", Variant(0.5), "0.500", "0.500", Numeric("0.000", "")},
      {"bcd general", "B", Variant(Currency(12.5)), "12.5", "12.5", nullptr},
      {"bcd currency", "B", Variant(Currency(12.5)), "$12.50", "12.50",
       [](TField* F) { dynamic_cast<TBCDField*>(F)->SetCurrency(true); }},
      {"boolean default", "Bo", Variant(true), "True", "True", nullptr},
      {"boolean display values", "Bo", Variant(false), "No", "No",
       [](TField* F) { dynamic_cast<TBooleanField*>(F)->SetDisplayValues("Yes;No"); }},
      {"date", "D", VarFromDateTime(Day), "01/02/2020", "01/02/2020", nullptr},
      {"date display format", "D", VarFromDateTime(Day), "2020-01-02", "01/02/2020",
       [](TField* F) { dynamic_cast<TDateTimeField*>(F)->SetDisplayFormat("yyyy-mm-dd"); }},
      {"time", "Tm", VarFromDateTime(Time), "13:45:10", "13:45:10", nullptr},
      {"date-time at midnight", "DT", VarFromDateTime(Day), "01/02/2020", "01/02/2020", nullptr},
      {"date-time", "DT", VarFromDateTime(Day + Time), "01/02/2020 13:45:10", "01/02/2020 13:45:10", nullptr},
      {"string", "Str", Variant("abc"), "abc", "abc", nullptr},
      {"memo", "M", Variant("text"), "(MEMO)", "(MEMO)", nullptr},
      {"memo null", "M", Null(), "(memo)", "(memo)", nullptr},
      {"wide memo", "WM", Variant("text"), "(WIDEMEMO)", "(WIDEMEMO)", nullptr},
      {"blob", "Bl", VarArrayFromBytes(QByteArray("ab")), "(BLOB)", "(BLOB)", nullptr},
      {"graphic null", "Gr", Null(), "(graphic)", "(graphic)", nullptr},
      {"bytes", "Bt", VarArrayFromBytes(QByteArray("ab")), "(BYTES)", "(BYTES)", nullptr},
      {"integer null", "I", Null(), "", "", nullptr},
      {"float null", "F", Null(), "", "", nullptr},
      {"date null", "D", Null(), "", "", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    FormatSettings().CurrencyString = QStringLiteral("$");
    TField* F = Field(C.Field);
    if (C.Setup) C.Setup(F);
    // SetValue goes around the text parser, so a row tests the formatting alone.
    F->SetValue(C.Value);
    EXPECT_EQ(F->DisplayText(), QString::fromUtf8(C.Display));
    EXPECT_EQ(F->Text(), QString::fromUtf8(C.Edit));
  }
}

// A string field shows its value through EditMask; its edit text stays the value.
TEST_F(FieldValuesTest, StringDisplayTextAppliesEditMask) {
  struct Case {
    const char* EditMask;
    Variant Value;
    const char* Display;
    const char* Edit;
  };
  // The second part of a mask tells whether the value holds the literals. With 0 it does not, so
  // "12345" gains the dash and shows as 123-45. With 1 it does, so "1-2" is split at its own dash
  // and each side is padded to " 1- 2". A leading '!' puts the blanks in front, as in " 12". Null
  // still shows the literals of the mask, though its edit text is empty.
  const Case Cases[] = {
      {"", Variant("12345"), "12345", "12345"},
      {"000-00;0;_", Variant("12345"), "123-45", "12345"},
      {"!999;0;_", Variant("12"), " 12", "12"},
      {"!99-99;1;_", Variant("1-2"), " 1- 2", "1-2"},
      {"!99-99;1;_", Null(), "  -  ", ""},
      {"99/99;0;_", Variant("1234"), "12-34", "1234"},  // the settings' date separator
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.EditMask);
    SetUp();
    // Differs from the '/' written in the last mask, so that row shows the mask's slash being
    // replaced by the setting.
    FormatSettings().DateSeparator = u'-';
    TField* F = Field("Str");
    F->SetEditMask(C.EditMask);
    F->SetValue(C.Value);
    EXPECT_EQ(F->DisplayText(), QString::fromUtf8(C.Display));
    EXPECT_EQ(F->Text(), QString::fromUtf8(C.Edit));
  }
}

// Values come back in the kind of their class, whatever was written.
TEST_F(FieldValuesTest, ValuesTakeTheKindOfTheirClass) {
  struct Case {
    const char* Field;
    Variant Written;
    TVarType Kind;
  };
  // The kind follows the class, not the written value. Note that C gives a double although it is
  // written a Currency, whereas B gives a Currency. V has no kind of its own and keeps the Int64
  // it was given.
  const Case Cases[] = {
      {"I", Variant(Int64(7)), varInteger},   {"S", Variant(7), varSmallint},
      {"W", Variant(7.0), varWord},           {"Sh", Variant("7"), varShortInt},
      {"By", Variant(7), varByte},            {"L", Variant(7), varInt64},
      {"LW", Variant(7), varLongWord},        {"F", Variant(7), varDouble},
      {"Sg", Variant(7.5), varSingle},        {"C", Variant(Currency(7)), varDouble},
      {"B", Variant(7.25), varCurrency},      {"Bo", Variant(1), varBoolean},
      {"D", Variant(43831.75), varDate},      {"DT", Variant(43831.75), varDate},
      {"Str", Variant(12), varUString},       {"G", Variant("{00000000-0000-0000-0000-000000000000}"), varUString},
      {"M", Variant("m"), varUString},        {"WM", Variant("w"), varUString},
      {"Bl", Variant("ab"), varArray | varByte}, {"Bt", Variant("ab"), varArray | varByte},
      {"V", Variant(Int64(7)), varInt64},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    // SetUp is not repeated in this loop: each column is written once, and the checks after the
    // loop read the values left behind.
    TField* F = Field(C.Field);
    F->SetValue(C.Written);
    EXPECT_EQ(VarType(F->Value()), C.Kind);
  }
  // The loop wrote 43831.75 to D. A date field keeps the whole days and drops the .75, the time of
  // day.
  EXPECT_EQ(Field("D")->AsDateTime(), 43831.0);
  // Tm was not written in the loop, so it is still Null, and Null reads as 0.0. Once written, a
  // time field keeps the fraction only: 43831.75 becomes 0.75.
  EXPECT_EQ(Field("Tm")->AsDateTime(), 0.0);
  Field("Tm")->SetAsDateTime(43831.75);
  EXPECT_EQ(Field("Tm")->AsDateTime(), 0.75);
  EXPECT_EQ(Field("Sg")->AsFloat(), 7.5);
  EXPECT_EQ(Field("B")->AsCurrency(), Currency(7.25));
  EXPECT_EQ(Field("B")->AsInteger(), 7);
  Field("F")->SetAsFloat(2.5);
  EXPECT_EQ(Field("F")->AsInteger(), 2);  // halves to even
  EXPECT_EQ(Field("F")->AsCurrency(), Currency(2.5));
}

TEST_F(FieldValuesTest, ConversionsBetweenKinds) {
  // Text is the meeting point of the conversions: a string field accepts each kind by writing it
  // as text and converts it back on reading.
  TField* Str = Field("WStr");
  Str->SetAsInteger(42);
  EXPECT_EQ(Str->AsString(), String("42"));
  EXPECT_EQ(Str->AsInteger(), 42);
  Str->SetAsBoolean(true);
  EXPECT_EQ(Str->AsString(), String("T"));
  EXPECT_TRUE(Str->AsBoolean());
  // Reading accepts more than the "T" that SetAsBoolean writes: "yes" counts as true as well.
  Str->SetAsString("yes");
  EXPECT_TRUE(Str->AsBoolean());
  Str->SetAsFloat(1.5);
  EXPECT_EQ(Str->AsFloat(), 1.5);
  // Null does not raise in the getters. It reads as the zero of the kind asked for, so a caller
  // that must tell Null from 0 has to ask IsNull.
  Str->Clear();
  EXPECT_EQ(Str->AsInteger(), 0);
  EXPECT_EQ(Str->AsDateTime(), 0.0);

  TField* Int = Field("I");
  Int->SetAsFloat(2.5);
  EXPECT_EQ(Int->AsInteger(), 2);
  // 1e19 is beyond even a 64-bit integer, yet it must end in the field's range error, with the
  // value printed as a real number, and not in an overflow during the conversion.
  EXPECT_RAISES(Int->SetAsFloat(1e19), EDatabaseError,
                "1E19 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647");
  // One is widened to 64 bits before the shift, because shifting a 32-bit integer by 40 is
  // undefined. The result, 1099511627776, fits 64 bits but not the field.
  EXPECT_RAISES(Int->SetAsLargeInt(Int64(1) << 40), EDatabaseError,
                "1099511627776 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647");
  Int->SetAsCurrency(Currency(3));
  EXPECT_EQ(Int->AsInteger(), 3);

  TField* Flag = Field("Bo");
  // A boolean field converts neither to nor from numbers, although a string field does take
  // booleans. The error names the kind of access that was asked for.
  EXPECT_RAISES(Flag->SetAsInteger(1), EDatabaseError, "Cannot access field 'Bo' as type Integer");
  EXPECT_RAISES(Flag->AsFloat(), EDatabaseError, "Cannot access field 'Bo' as type Float");
  EXPECT_RAISES(Field("D")->AsBytes(), EDatabaseError, "Cannot access field 'D' as type Bytes");

  // A variant field takes the kind of whatever was written last: first text, which still converts
  // to 12, then a date.
  TField* Var = Field("V");
  Var->SetAsString("12");
  EXPECT_EQ(Var->AsInteger(), 12);
  Var->SetAsDateTime(1.5);
  EXPECT_EQ(VarType(Var->Value()), varDate);
  Var->Clear();
  EXPECT_EQ(Var->AsString(), String());
  EXPECT_EQ(Var->AsInteger(), 0);
}

// Bytes map 1:1 to characters; memos keep text; AnsiString is the code page.
TEST_F(FieldValuesTest, BinaryAndAnsiTexts) {
  TField* Bytes = Field("Bt");
  Bytes->SetAsBytes({0x41, 0xE9, 0xFF});
  EXPECT_EQ(Bytes->AsString(), QString::fromUtf8("Aéÿ"));
  // In UTF-8 this letter would take two bytes. The single 0xFF expected here proves that the text
  // is not encoded that way for binary fields.
  Bytes->SetAsString(QString::fromUtf8("ÿA"));
  EXPECT_EQ(Bytes->AsBytes(), (TBytes{0xFF, 0x41}));

  TField* Blob = Field("Bl");
  Blob->SetAsString(QString::fromUtf8("é"));
  EXPECT_EQ(Blob->AsBytes(), TBytes{0xE9});
  EXPECT_EQ(Blob->AsAnsiString().Bytes(), QByteArray("\xE9"));
  // The bytes of an AnsiString go into a blob as they are, without passing through the code page.
  Blob->SetAsAnsiString(AnsiString(QByteArray("\x01\x02"), DefaultSystemCodePage()));
  EXPECT_EQ(Blob->AsBytes(), (TBytes{1, 2}));

  TField* Memo = Field("M");
  Memo->SetAsString(QString::fromUtf8("Жук"));
  EXPECT_EQ(Memo->AsAnsiString().Bytes(), QByteArray("\xC6\xF3\xEA"));  // code page 1251
  EXPECT_EQ(Memo->AsBytes(), TBytes({0xD0, 0x96, 0xD1, 0x83, 0xD0, 0xBA}));  // the stream form, UTF-8
  Memo->SetAsAnsiString(AnsiString(QString::fromUtf8("Ёж")));
  EXPECT_EQ(Memo->AsString(), QString::fromUtf8("Ёж"));
  // Bytes given to a memo are read as UTF-8, the same form that AsBytes returns: D0 96 is one
  // Cyrillic letter.
  Memo->SetValue(VarArrayFromBytes(QByteArray("\xD0\x96")));
  EXPECT_EQ(Memo->AsString(), QString::fromUtf8("Ж"));
  // A wide memo takes its bytes as UTF-16 with the low byte first, so 16 04 is U+0416, the letter
  // that the plain memo gets from D0 96.
  Field("WM")->SetAsBytes({0x16, 0x04});
  EXPECT_EQ(Field("WM")->AsString(), QString::fromUtf8("Ж"));
}

// A dynamically typed store may hand a field a value of another kind: the
// texts and AsVariant give it as stored, the number getters convert it or
// raise the field's own error.
TEST(FieldClassesTest, ValuesOfAnotherKindReadAsStored) {
  TFormatSettingsScope Settings;
  FormatSettings().DecimalSeparator = u'.';
  struct Case {
    TFieldType Type;
    Variant Stored;
    const char* Text;     // AsString and DisplayText
    TVarType Kind;        // of AsVariant, which equals Stored
    const char* Integer;  // AsInteger, or its error
    const char* Float;    // AsFloat, or its error
  };
  // %1 stands for the row's own Text and is filled in by the expected lambda below, so one message
  // serves all rows.
  const char* const NoInteger = "'%1' is not a valid integer value for field 'X'";
  const char* const NoFloat = "'%1' is not a valid floating point value for field 'X'";
  const QByteArray Bytes("AB");
  // An integer that fits its class comes back in the class's kind, so an Int64 of -7 reads as
  // varInteger. One that does not fit comes back as varInt64, like 70000 in a Smallint field.
  // AsInteger is bound by 32 bits and not by the class: 70000 still reads, while 4294967295 fails
  // even though it is valid for LongWord. Reals round, so 1.5 reads as 2. The lowest Int64 is
  // written as a subtraction because its digits alone do not fit a signed literal.
  const Case Cases[] = {
      {ftInteger, Variant(Int64(5000000000LL)), "5000000000", varInt64, NoInteger, "5000000000"},
      {ftInteger, Variant(Int64(-7)), "-7", varInteger, "-7", "-7"},
      {ftSmallint, Variant(70000), "70000", varInt64, "70000", "70000"},
      {ftInteger, Variant("12ab"), "12ab", varUString, NoInteger, NoFloat},
      {ftInteger, Variant("42"), "42", varUString, "42", "42"},
      {ftInteger, Variant(1.5), "1.5", varDouble, "2", "1.5"},
      {ftInteger, VarArrayFromBytes(Bytes), "AB", varArray | varByte, NoInteger, NoFloat},
      {ftLargeint, Variant(Int64(-9223372036854775807LL - 1)), "-9223372036854775808", varInt64, NoInteger,
       "-9.22337203685478E18"},
      {ftLargeint, Variant("12ab"), "12ab", varUString, NoInteger, NoFloat},
      {ftLongWord, Variant(Int64(5000000000LL)), "5000000000", varInt64, NoInteger, "5000000000"},
      {ftLongWord, Variant(Int64(4294967295LL)), "4294967295", varLongWord, NoInteger, "4294967295"},
      {ftFloat, Variant(5e9), "5000000000", varDouble, NoInteger, "5000000000"},
      {ftFloat, Variant("n/a"), "n/a", varUString, NoInteger, NoFloat},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(FieldTypeName(C.Type).toStdString() + " " + C.Text);
    TRowListDataSet DataSet(nullptr);
    DataSet.FieldDefs()->Add("X", C.Type);
    // The row is handed to the dataset directly, without a field's setter, so the value keeps a
    // kind that the field itself would have converted or refused.
    DataSet.AppendRow({C.Stored});
    DataSet.Open();
    TField* Field = DataSet.FieldByName("X");
    const String Text = QString::fromUtf8(C.Text);
    EXPECT_EQ(Field->AsString(), Text);
    EXPECT_EQ(Field->DisplayText(), Text);
    EXPECT_EQ(VarType(Field->AsVariant()), C.Kind);
    // Arrays are left out of the comparison by value; for them the check of the kind above has to
    // do.
    EXPECT_TRUE(VarIsArray(C.Stored) || VarSameValue(Field->AsVariant(), C.Stored));
    // Turns the outcome of a read into text, be it the result or the message of an EDatabaseError,
    // so one table column can hold either. An exception of another type is not caught and fails
    // the test.
    auto attempt = [&](const std::function<String()>& Read) -> String {
      try {
        return Read();
      } catch (const EDatabaseError& E) {
        return E.Message;
      }
    };
    auto expected = [&](const char* Result) { return String(Result).replace(QStringLiteral("%1"), Text); };
    EXPECT_EQ(attempt([&] { return IntToStr(Field->AsInteger()); }), expected(C.Integer));
    EXPECT_EQ(attempt([&] { return FloatToStr(Field->AsFloat()); }), expected(C.Float));
  }
}

// With a format, stored integers beyond 32 bits and reals take it; a text
// shows as it is.
TEST(FieldClassesTest, FormatsApplyToStoredNumbersOnly) {
  TFormatSettingsScope Settings;
  FormatSettings().DecimalSeparator = u'.';
  FormatSettings().ThousandSeparator = u',';
  TRowListDataSet DataSet(nullptr);
  DataSet.FieldDefs()->Add("X", ftInteger);
  DataSet.AppendRow({Variant(Int64(5000000000LL))});
  DataSet.AppendRow({Variant(2.5)});
  DataSet.AppendRow({Variant("12ab")});
  DataSet.Open();
  auto* Field = dynamic_cast<TIntegerField*>(DataSet.FieldByName("X"));
  Field->SetDisplayFormat("#,##0.0");
  std::vector<String> Shown;
  // One field object serves all rows: it reads from the dataset's current record, so moving the
  // cursor changes what DisplayText returns.
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) Shown.push_back(Field->DisplayText());
  // The real 2.5 keeps its fraction although the field is an integer field, and 5000000000 is
  // grouped in full although it exceeds 32 bits. The text "12ab" passes the format untouched.
  EXPECT_EQ(Shown, (std::vector<String>{"5,000,000,000.0", "2.5", "12ab"}));
}

// A string field answers text whatever the store holds: stored text as it
// is (past Size too), numbers and bytes as their text, Null as Null.
TEST(FieldClassesTest, StringFieldVariantIsAlwaysText) {
  TFormatSettingsScope Settings;
  FormatSettings().DecimalSeparator = u'.';
  const struct {
    Variant Stored;
    Variant Expected;
  } Cases[] = {
      {Variant("Иванов И. И."), Variant("Иванов И. И.")},
      {Variant("longer than five"), Variant("longer than five")},
      {Variant(Int64(42)), Variant("42")},
      {Variant(1.5), Variant("1.5")},
      {VarArrayFromBytes(QByteArray("AB")), Variant("AB")},
      {Null(), Null()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(VarToStr(C.Expected).toStdString());
    TRowListDataSet DataSet(nullptr);
    // The size of 5 is there to be exceeded: it cuts a text written through the field, but must
    // not cut one that is already in the store.
    DataSet.FieldDefs()->Add("X", ftString, 5);
    DataSet.AppendRow({C.Stored});
    DataSet.Open();
    const Variant Value = DataSet.FieldByName("X")->AsVariant();
    EXPECT_EQ(VarType(Value), VarType(C.Expected));
    // For Null the check of the kind already says everything, and there is no text to compare.
    if (!VarIsNull(C.Expected)) {
      EXPECT_EQ(Value.AsString(), C.Expected.AsString());
    }
  }
}

}  // namespace

namespace {

// A dataset that computes its aggregates from the field's handle.
class TAggregatingRows : public TRowListDataSet {
public:
  TAggregatingRows() : TRowListDataSet(nullptr) {}
  Variant GetAggregateValue(TField* Field) override {
    auto* Aggregate = static_cast<TAggregateField*>(Field);
    // The handle serves only as a switch: without one the aggregate is Null, with one it answers
    // its own expression as text, which the test can recognise.
    return Aggregate->Handle() ? Variant(Aggregate->Expression()) : Null();
  }
};

TEST(AggregateField, KeptApartFromDataFieldsAndAskingTheDataset) {
  TOwned<TAggregatingRows> DataSet(new TAggregatingRows);
  DataSet->FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
  // The dataset is passed as owner and frees the field, so the plain pointer must not be deleted
  // here.
  auto* Field = new TAggregateField(DataSet.get());
  Field->SetFieldName(QStringLiteral("Total"));
  Field->SetExpression(QStringLiteral("SUM(ID)"));
  Field->SetDataSet(DataSet.get());
  // No row was ever appended. The aggregate must still give its value, since it comes from the
  // dataset and not from a record.
  DataSet->Open();
  EXPECT_EQ(Field->FieldKind(), fkAggregate);
  EXPECT_FALSE(Field->Visible());
  // The ID field is still created from its definition, so attaching an aggregate beforehand does
  // not count as having data fields. The two lists stay apart, yet FindField finds the aggregate
  // by name.
  EXPECT_EQ(DataSet->Fields()->Count(), 1);
  EXPECT_EQ(DataSet->AggFields()->Count(), 1);
  EXPECT_EQ(DataSet->FindField(QStringLiteral("Total")), Field);
  EXPECT_TRUE(VarIsNull(Field->Value()));
  TObject Handle;
  Field->SetHandle(&Handle);
  EXPECT_EQ(Field->AsString(), QStringLiteral("SUM(ID)"));
  EXPECT_EQ(Field->DisplayText(), QStringLiteral("SUM(ID)"));
  // Handle lives on the stack and is destroyed before the dataset that owns the field, so the
  // field must let go of it first.
  Field->SetHandle(nullptr);
}

// A dataset whose every aggregate holds one given value.
class TOneAggregateValue : public TRowListDataSet {
public:
  TOneAggregateValue() : TRowListDataSet(nullptr) {}
  // Ignores which field asks. The test changes Result between reads, and the field has to show the
  // new value each time and not one it remembered.
  Variant GetAggregateValue(TField*) override { return Result; }
  Variant Result;
};

// The display text follows DisplayFormat, then Currency, by the result type;
// the edit text and Null stay plain.
TEST(AggregateField, DisplayTextFollowsFormatAndCurrencyByResultType) {
  TFormatSettingsScope Settings;
  FormatSettings().CurrencyString = QStringLiteral("$");
  TOwned<TOneAggregateValue> DataSet(new TOneAggregateValue);
  DataSet->FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
  auto* Field = new TAggregateField(DataSet.get());
  Field->SetFieldName(QStringLiteral("Total"));
  Field->SetDataSet(DataSet.get());
  DataSet->Open();
  struct Case {
    const char* Name;
    TFieldType ResultType;
    Variant Value;
    const char* Format;
    bool Currency;
    const char* Display;
  };
  // A format comes first: 2.5 with "0.000" and currency on shows 2.500 without a symbol. Only with
  // an empty format does currency apply, as in ($1,234.50). The result type decides whether either
  // is used at all, so a string stays "abc" with both set, and Null shows nothing.
  const Case Cases[] = {
      {"float plain", ftFloat, Variant(1234.5), "", false, "1234.5"},
      {"float format", ftFloat, Variant(1234.5), "#,##0.00", false, "1,234.50"},
      {"float currency", ftFloat, Variant(-1234.5), "", true, "($1,234.50)"},
      {"format before currency", ftCurrency, Variant(2.5), "0.000", true, "2.500"},
      {"integer format", ftInteger, Variant(12345), "#,##0", false, "12,345"},
      {"bcd currency", ftBCD, Variant(::Currency(7.25)), "", true, "$7.25"},
      {"date format", ftDate, VarFromDateTime(EncodeDate(2020, 1, 2)), "yyyy-mm-dd", false, "2020-01-02"},
      {"string ignores both", ftString, Variant("abc"), "0.00", true, "abc"},
      {"null", ftFloat, Null(), "0.00", true, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The same field is used for all rows, so each row sets the type, the format, the flag and the
    // value, and nothing is left over from the one before.
    Field->SetResultType(C.ResultType);
    Field->SetDisplayFormat(QString::fromUtf8(C.Format));
    Field->SetCurrency(C.Currency);
    DataSet->Result = C.Value;
    EXPECT_EQ(Field->DisplayText(), QString::fromUtf8(C.Display));
    EXPECT_EQ(Field->Text(), VarToStr(C.Value));
  }
}

}  // namespace

namespace {

TEST(SQLTimeStampField, HoldsTimeStampsAndTakesDateTimes) {
  TOwned<TRowListDataSet> DataSet(new TRowListDataSet(nullptr));
  DataSet->FieldDefs()->Add(QStringLiteral("At"), ftTimeStamp);
  DataSet->FieldDefs()->Add(QStringLiteral("AtZone"), ftTimeStampOffset);
  DataSet->AppendRow({Null(), Null()});
  DataSet->Open();
  TField* At = DataSet->FieldByName(QStringLiteral("At"));
  TField* AtZone = DataSet->FieldByName(QStringLiteral("AtZone"));
  EXPECT_TRUE(Is<TSQLTimeStampField>(At));
  EXPECT_TRUE(Is<TSQLTimeStampOffsetField>(AtZone));
  EXPECT_EQ(At->AsString(), String());

  const TDateTime When = EncodeDateTime(2021, 3, 4, 10, 20, 30, 5);
  DataSet->Edit();
  // The two fields are written in different ways, one through the date-time setter and one through
  // a date variant. Each must store its own time stamp kind.
  At->SetAsDateTime(When);
  AtZone->SetValue(VarFromDateTime(When));
  // The checks that follow read the posted record, so they also show that the values survive the
  // way through the store.
  DataSet->Post();
  EXPECT_EQ(VarType(At->Value()), varSQLTimeStamp);
  EXPECT_EQ(VarType(AtZone->Value()), varSQLTimeStampOffset);
  // The 5 milliseconds in When must survive the conversion to a time stamp and back for this to be
  // equal.
  EXPECT_EQ(At->AsDateTime(), When);
  EXPECT_EQ(At->AsString(), DateTimeToStr(When));
  static_cast<TSQLTimeStampField*>(At)->SetDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn"));
  EXPECT_EQ(At->DisplayText(), QStringLiteral("2021-03-04 10:20"));

  DataSet->Edit();
  At->SetAsString(String());
  EXPECT_TRUE(At->IsNull());
  // As with the date field, a text that is no date raises the converter's EConvertError and not an
  // EDatabaseError.
  EXPECT_THROW(At->SetAsString(QStringLiteral("not a date")), EConvertError);
  DataSet->Cancel();
}

TEST(FMTBCDField, KeepsExactDecimalsBeyondCurrency) {
  TOwned<TRowListDataSet> DataSet(new TRowListDataSet(nullptr));
  DataSet->FieldDefs()->Add(QStringLiteral("Amount"), ftFMTBcd, 6);
  // Add takes a size but is given no precision here, so it is set on the definition. This has to
  // happen before Open, when the field takes it over.
  DataSet->FieldDefs()->Items(0)->SetPrecision(20);
  DataSet->AppendRow({Null()});
  DataSet->Open();
  auto* Amount = dynamic_cast<TFMTBCDField*>(DataSet->FieldByName(QStringLiteral("Amount")));
  ASSERT_NE(Amount, nullptr);
  EXPECT_EQ(Amount->Precision(), 20);
  EXPECT_EQ(Amount->Size(), 6);
  EXPECT_TRUE(Amount->IsNull());

  DataSet->Edit();
  // The number uses all 20 digits of the precision, 14 before the point and 6 after it. Currency
  // keeps four decimals, so passing through it would lose the last two.
  Amount->SetAsString(QStringLiteral("12345678901234.123456"));
  EXPECT_TRUE(VarIsFMTBcd(Amount->Value()));
  EXPECT_EQ(Amount->AsString(), QStringLiteral("12345678901234.123456"));
  Amount->SetAsInteger(7);
  EXPECT_EQ(Amount->AsInteger(), 7);
  Amount->SetAsFloat(0.1);
  // A binary double cannot hold 0.1 exactly. The field must store the short decimal form and not
  // the long tail of digits behind it.
  EXPECT_EQ(Amount->AsString(), QStringLiteral("0.1"));
  EXPECT_THROW(Amount->SetAsString(QStringLiteral("abc")), EDatabaseError);
  Amount->SetAsString(String());
  EXPECT_TRUE(Amount->IsNull());
  DataSet->Cancel();
}

// Currency shows the currency form without a format; a format still wins,
// and the digits beyond Currency's range stay exact.
TEST(FMTBCDField, CurrencyFormsItsTexts) {
  TFormatSettingsScope Settings;
  FormatSettings().CurrencyString = QStringLiteral("$");
  TOwned<TRowListDataSet> DataSet(new TRowListDataSet(nullptr));
  DataSet->FieldDefs()->Add(QStringLiteral("Amount"), ftFMTBcd, 6);
  DataSet->AppendRow({Null()});
  DataSet->Open();
  auto* Amount = dynamic_cast<TFMTBCDField*>(DataSet->FieldByName(QStringLiteral("Amount")));
  EXPECT_FALSE(Amount->Currency());
  DataSet->Edit();
  Amount->SetAsString(QStringLiteral("-1234.5"));
  EXPECT_EQ(Amount->DisplayText(), QStringLiteral("-1234.5"));
  Amount->SetCurrency(true);
  // The flag takes effect on the value already held, without writing it again. Only the display
  // gets the symbol, grouping and parentheses; the edit text has just the two decimals.
  EXPECT_EQ(Amount->DisplayText(), QStringLiteral("($1,234.50)"));
  EXPECT_EQ(Amount->Text(), QStringLiteral("-1234.50"));
  Amount->SetAsString(QStringLiteral("123456789012345"));
  EXPECT_EQ(Amount->DisplayText(), QStringLiteral("$123,456,789,012,345.00"));
  Amount->SetDisplayFormat(QStringLiteral("0.0"));
  // Currency is still on, but the format replaces its form entirely: no symbol, no grouping and
  // one decimal.
  EXPECT_EQ(Amount->DisplayText(), QStringLiteral("123456789012345.0"));
  Amount->SetAsString(String());
  // Null shows an empty text even with both a format and the currency flag set, not a formatted
  // zero.
  EXPECT_EQ(Amount->DisplayText(), String());
  DataSet->Cancel();
}

}  // namespace
