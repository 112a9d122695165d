/*
 * Checks how a column's filter turns a typed text into a record of one or two conditions and
 * writes such a record as text again. Further tests follow the record to lookup keys, pick lists
 * and the ticks of a filter list, and check how long cached value lists and owned objects live.
 * Each test adds the columns it needs to the grid and works on their STFilter; open() opens both
 * datasets and links the grid where live fields are needed. Names supplies the pairs of keys and
 * names for the lookup and list-source tests.
 */
#include "gridlib/dbgrid/stfilter.h"

#include "gridlib/base/fieldlists.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/stfilterparser.h"
#include "gridlib/grid/listboxes.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <random>

namespace {

// A command line of a filter list: not a value.
class TCommandItem : public TCustomListboxItemEh {
public:
  bool IsDataItem() override { return false; }
};

// A grid over N (integer), S (string), D (date-time) and B (Boolean); K is
// a lookup dataset of keys and names.
class STColumnFilterTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    // Expected texts such as 1.5 and 2020-01-01 12:00:00 follow these settings, so they are fixed
    // here instead of being left to the machine.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().DateSeparator = u'-';
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("N", ftInteger);
    Data->FieldDefs()->Add("S", ftString, 20);
    Data->FieldDefs()->Add("D", ftDateTime);
    Data->FieldDefs()->Add("B", ftBoolean);
    Data->AppendRow({1, String("a"), VarFromDateTime(EncodeDate(2020, 1, 1)), true});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Names = new TRowListDataSet(Form);
    Names->FieldDefs()->Add("K", ftInteger);
    Names->FieldDefs()->Add("Name", ftString, 20);
    // The key is the row count before the append plus one: Smith is 1, O'Hara 2 and the empty name
    // 3. The quote tests doubling, and the empty name gives an empty text a key to find.
    for (const char* Name : {"Smith", "O'Hara", ""}) Names->AppendRow({Names->RowCount() + 1, String(Name)});
    NamesSource = new TDataSource(Form);
    NamesSource->SetDataSet(Names);
    Items = new TStringList;
  }
  void TearDown() override {
    // The string list does not own its objects by default, so the items made by addItem are freed
    // while the list can still name them.
    for (Integer I = 0; I < Items->Count(); ++I) delete Items->Objects(I);
    delete Items;
    DBGridFixture::TearDown();
  }
  TColumnEh* column(const String& FieldName) {
    TColumnEh* Column = Grid->Columns()->Add();
    Column->SetFieldName(FieldName);
    return Column;
  }
  // Kept out of SetUp because some tests need the state before the data is open, or no open data
  // at all.
  void open() {
    Data->Open();
    Names->Open();
    Grid->SetDataSource(Source);
  }
  // Column N shows the names of K through its lookup.
  TColumnEh* lookupColumn() {
    TColumnEh* Column = column("N");
    TDBLookupDataEh* Lookup = Column->LookupParams();
    Lookup->SetLookupDataSet(Names);
    Lookup->SetKeyFieldNames("N");
    Lookup->SetLookupKeyFieldNames("K");
    Lookup->SetLookupDisplayFieldName("Name");
    open();
    // Called once the fields are named and both datasets are open. The check after it keeps an
    // inactive lookup from showing up later as a puzzling mismatch of keys.
    Lookup->UpdateLookupState();
    EXPECT_TRUE(Lookup->LookupActive());
    return Column;
  }
  // The parameter Data hides the dataset member of that name: true adds an item that counts as a
  // value, false a command line.
  void addItem(const String& Text, bool Data = true) {
    Items->AddObject(Text, Data ? new TCustomListboxItemEh : new TCommandItem);
  }

  TFormatSettingsScope FKeep;
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TRowListDataSet* Names = nullptr;
  TDataSource* NamesSource = nullptr;
  TStringList* Items = nullptr;
};

// Left at the defaults, the second half means "no second condition": foNon twice and a Null
// operand. sameRecord compares that half too, so these defaults have to equal what the parser
// leaves there.
TSTFilterExpressionEh record(TSTOperandTypeEh Type, TSTFilterOperatorEh Op1, const Variant& V1,
                             TSTFilterOperatorEh Rel = foNon, TSTFilterOperatorEh Op2 = foNon,
                             const Variant& V2 = Null()) {
  TSTFilterExpressionEh E;
  E.ExpressionType = Type;
  E.Operator1 = Op1;
  E.Operand1 = V1;
  E.Relation = Rel;
  E.Operator2 = Op2;
  E.Operand2 = V2;
  return E;
}

// Stricter than ==, because the variant types have to agree as well: the key 1 and the text "1"
// are different operands. An array never equals a single value, and arrays are compared item by
// item in order.
bool sameOperand(const Variant& A, const Variant& B) {
  if (VarIsArray(A) || VarIsArray(B)) {
    if (!VarIsArray(A) || !VarIsArray(B) || VarArrayHighBound(A, 1) != VarArrayHighBound(B, 1)) return false;
    for (Integer I = 0; I <= VarArrayHighBound(A, 1); ++I)
      if (!sameOperand(VarArrayGet(A, I), VarArrayGet(B, I))) return false;
    return true;
  }
  // Two Nulls are the same by type alone, without comparing their values.
  return VarType(A) == VarType(B) && (VarIsNull(A) || A == B);
}

bool sameRecord(const TSTFilterExpressionEh& A, const TSTFilterExpressionEh& B) {
  return A.ExpressionType == B.ExpressionType && A.Operator1 == B.Operator1 && sameOperand(A.Operand1, B.Operand1) &&
         A.Relation == B.Relation && A.Operator2 == B.Operator2 && sameOperand(A.Operand2, B.Operand2);
}

}  // namespace

TEST_F(STColumnFilterTest, RecordsAreWrittenAsText) {
  TSTColumnFilterEh* F = column("S")->STFilter();
  // The record's own type decides the form, not the column's: number and date records go through
  // string column S here. Strings are quoted with inner quotes doubled, numbers are bare, and a
  // date gets a time only if it has one. A record without a type or an operator writes an empty
  // text.
  const struct {
    TSTFilterExpressionEh Record;
    const char* Text;
  } Cases[] = {
      {record(botString, foEqual, String("abc")), "= 'abc'"},
      {record(botString, foLike, String("ab%")), "~ 'ab%'"},
      {record(botString, foIn, VarArrayOf({String("a"), String("b")})), "In ('a','b')"},
      {record(botString, foNotIn, VarArrayOf({String("a"), String("b")})), "!In ('a','b')"},
      {record(botString, foNull, Null()), "=Null"},
      {record(botString, foNotNull, Null()), "<>Null"},
      {record(botNumber, foGreaterThan, 5.0, foAND, foLessThan, 10.0), "> 5 AND < 10"},
      {record(botString, foEqual, String("O'Brien")), "= 'O''Brien'"},
      {record(botNumber, foIn, VarArrayOf({1.5, Null()})), "In (1.5,Null)"},
      {record(botDateTime, foGreaterOrEqual, VarFromDateTime(EncodeDate(2020, 1, 1))), ">= 2020-01-01"},
      {record(botDateTime, foGreaterOrEqual, VarFromDateTime(EncodeDate(2020, 1, 1) + EncodeTime(12, 0, 0, 0))),
       ">= 2020-01-01 12:00:00"},
      {record(botNon, foEqual, String("x")), ""},
      {record(botString, foNon, Null()), ""},
  };
  for (const auto& C : Cases) {
    F->SetExpression(C.Record);
    EXPECT_EQ(F->ExpressionStr(), QString::fromUtf8(C.Text));
  }
  // With a list source set, GetExpressionText gives the operand without its operator: the items of
  // a list are quoted, a single string comes as it is.
  F->SetListSource(NamesSource);
  F->SetExpression(record(botString, foIn, VarArrayOf({String("a"), String("d'e")})));
  EXPECT_EQ(F->GetExpressionText(), "'a','d''e'");
  F->SetExpression(record(botString, foIn, String("a b")));
  EXPECT_EQ(F->GetExpressionText(), "a b");
}

// Records of every operand type, written and read back, are the same
// conditions; also under a decimal comma, where list items are quoted.
TEST_F(STColumnFilterTest, WrittenRecordsParseBackToTheSameConditions) {
  TSTColumnFilterEh* Filters[] = {column("S")->STFilter(), column("N")->STFilter(), column("D")->STFilter(),
                                  column("B")->STFilter()};
  open();
  // A fixed seed, so that a failing record can be met again.
  std::mt19937 Random(45);
  auto value = [&](TSTOperandTypeEh Type) -> Variant {
    switch (Type) {
      case botString: {
        // Texts that could be taken for something else when read back: a keyword, a number, a
        // wildcard, a list of two, or an operand with a quote or a blank.
        const char* Texts[] = {"abc", "O'Brien", "a b", "x,y", "in", "5", "%z", "and so"};
        return String(Texts[Random() % 8]);
      }
      // Eighths from -125 to 124.875 are exact as doubles and need at most three decimals, so the
      // text can give back the very same number; 1001, for example, becomes 0.125.
      case botNumber: return double(Integer(Random() % 2000) - 1000) / 8;
      case botDateTime:
        // Days stop at 28 so that each month has them, and the milliseconds are 0 because the
        // written time ends at the seconds.
        return VarFromDateTime(EncodeDate(2000 + Random() % 30, 1 + Random() % 12, 1 + Random() % 28) +
                               (Random() % 2 ? EncodeTime(Random() % 24, Random() % 60, Random() % 60, 0) : 0));
      default: return bool(Random() % 2);
    }
  };
  const TSTFilterOperatorEh ValueOps[] = {foEqual, foNotEqual, foGreaterThan, foLessThan, foGreaterOrEqual,
                                          foLessOrEqual, foLike, foNotLike};
  auto condition = [&](TSTOperandTypeEh Type, TSTFilterOperatorEh& Op, Variant& V) {
    // Out of twelve kinds, 0 to 7 pick an operator with a single value, 8 and 9 a list, and 10 and
    // 11 a test for Null that needs no value.
    const unsigned Kind = Random() % 12;
    if (Kind < 8) {
      Op = ValueOps[Kind];
      V = value(Type);
    } else if (Kind < 10) {
      Op = Kind == 8 ? foIn : foNotIn;
      // The Null among the values checks that a list keeps it as Null and does not turn it into a
      // text.
      V = VarArrayOf({value(Type), value(Type), Null()});
    } else {
      Op = Kind == 10 ? foNull : foNotNull;
      V = Null();
    }
  };
  for (Char Decimal : {u'.', u','}) {
    FormatSettings().DecimalSeparator = Decimal;
    for (int N = 0; N < 400; ++N) {
      TSTColumnFilterEh* F = Filters[N % 4];
      // Counts on the operand types following botString in the same order as Filters, so that one
      // index picks a column and the type that suits it.
      const TSTOperandTypeEh Type = TSTOperandTypeEh(botString + N % 4);
      TSTFilterExpressionEh E = record(Type, foNon, Null());
      condition(Type, E.Operator1, E.Operand1);
      if (Random() % 2) {
        E.Relation = Random() % 2 ? foAND : foOR;
        condition(Type, E.Operator2, E.Operand2);
      }
      F->SetExpression(E);
      const String Text = F->ExpressionStr();
      F->SetExpressionStr(Text);
      EXPECT_TRUE(sameRecord(F->Expression(), E)) << Text.toStdString();
    }
  }
}

TEST_F(STColumnFilterTest, TextsApplyOnlyWhenTheyParse) {
  TSTColumnFilterEh* F = column("N")->STFilter();
  open();
  F->SetExpressionStr("  >  5 ");
  // The text is kept just as it was typed, blanks included, while ParseExpression answers with the
  // normal form "> 5".
  EXPECT_EQ(F->ExpressionStr(), "  >  5 ");
  EXPECT_EQ(F->Expression().Operator1, foGreaterThan);
  EXPECT_EQ(F->ParseExpression(">5"), "> 5");
  // The texts fail in different places: no second condition, an operand that is no number, a quote
  // left open, and a bad second half after a good first one. The last shows that "> 1" must not be
  // stored on its own: after a failure both the old text and the old record are still there.
  for (const char* Bad : {"> 5 AND", "> abc", "'x", "> 1 OR < abc"}) {
    EXPECT_THROW(F->SetExpressionStr(Bad), Exception) << Bad;
    EXPECT_EQ(F->ExpressionStr(), "  >  5 ");
    EXPECT_TRUE(sameRecord(F->Expression(), record(botNumber, foGreaterThan, 5.0))) << Bad;
  }
  F->Clear();
  EXPECT_EQ(F->Expression().Operator1, foNon);
  EXPECT_EQ(F->ExpressionStr(), "");
}

// A text the grammar cannot close becomes a LIKE of the whole text in any
// column; what is written for it reads back as that same condition.
TEST_F(STColumnFilterTest, TextsThatFallBackReadBackTheSame) {
  TSTColumnFilterEh* Filters[] = {column("S")->STFilter(), column("N")->STFilter(), column("D")->STFilter(),
                                  column("B")->STFilter()};
  open();
  // The record is a LIKE in each case, but the writing depends on the column. String column S
  // writes ~ and a quoted text; the number, date and Boolean columns write the bare text without
  // its outer blanks, so " > Null " becomes "> Null". A LIKE typed as such, "~ now", keeps its
  // operator in the date column.
  const struct {
    Integer Filter;
    const char* Text;
    const char* Written;
  } Cases[] = {
      {1, "in (7,14", "in (7,14"},
      {1, " > Null ", "> Null"},
      {2, "in (2020-01-01", "in (2020-01-01"},
      {3, "> Null", "> Null"},
      {0, "in (7,14", "~ 'in (7,14'"},
      {2, "~ now", "~ 'now'"},
  };
  for (const auto& C : Cases) {
    TSTColumnFilterEh* F = Filters[C.Filter];
    F->SetExpressionStr(C.Text);
    // A copy, because setting the written text below replaces the filter's record.
    const TSTFilterExpressionEh Typed = F->Expression();
    EXPECT_EQ(Typed.Operator1, foLike) << C.Text;
    const String Written = F->GetExpressionText();
    EXPECT_EQ(Written, QString::fromUtf8(C.Written));
    EXPECT_NO_THROW(F->SetExpressionStr(Written)) << C.Text;
    EXPECT_TRUE(sameRecord(F->Expression(), Typed)) << C.Text;
  }
}

TEST_F(STColumnFilterTest, TheCentreGivesTheDefaultOperatorAndPickListsRecodeToKeys) {
  // A text without an operator takes the centre's default; under fdoContains, abc becomes a LIKE
  // of %abc%.
  Grid->Center()->STFilterDefaultStringOperator = fdoContains;
  TColumnEh* S = column("S");
  open();
  S->STFilter()->SetExpressionStr("abc");
  EXPECT_TRUE(sameRecord(S->STFilter()->Expression(), record(botString, foLike, String("%abc%"))));
  Grid->Center()->STFilterDefaultStringOperator = fdoAuto;

  TColumnEh* N = column("N");
  // Keys and pick texts belong together by position, so "one" becomes "1", while "three" is not in
  // the pick list and stays as typed. The operands are strings although N is an integer field.
  N->KeyList()->SetCommaText("1,2");
  N->PickList()->SetCommaText("one,two");
  N->STFilter()->SetExpressionStr("in (one,three)");
  EXPECT_TRUE(sameRecord(N->STFilter()->Expression(),
                         record(botString, foIn, VarArrayOf({String("1"), String("three")}))));
  // A list source switches the pick-list recoding off: "two" stays "two" and does not become "2".
  N->STFilter()->SetListSource(NamesSource);
  N->STFilter()->SetExpressionStr("= two");
  EXPECT_TRUE(sameRecord(N->STFilter()->Expression(), record(botString, foEqual, String("two"))));
}

TEST_F(STColumnFilterTest, LookupTextsBecomeKeys) {
  TColumnEh* Column = lookupColumn();
  TSTColumnFilterEh* F = Column->STFilter();
  EXPECT_TRUE(F->ListIsLookup());
  EXPECT_EQ(F->CurrentDataField(), "N");
  EXPECT_EQ(F->CurrentKeyField(), "K");
  EXPECT_EQ(F->CurrentListField(), "Name");
  EXPECT_EQ(F->CurrentListDataSet(), Names);
  // The special row adds a text that no record of Names has, with -1 as its key.
  Column->DropDownSpecRow()->SetVisible(true);
  Column->DropDownSpecRow()->SetCellsText("(all)");
  Column->DropDownSpecRow()->SetValue(-1);
  // Names are replaced by keys in the order typed, so O'Hara and Smith give 2 and 1. A name that
  // is not found stays as text, and the two halves are looked up separately: "Nobody" remains
  // while the empty text becomes 3.
  const struct {
    const char* Text;
    TSTFilterExpressionEh Expected;
  } Cases[] = {
      {"= Smith", record(botString, foEqual, 1)},
      {"in ('O''Hara',Smith)", record(botString, foIn, VarArrayOf({2, 1}))},
      {"= '(all)'", record(botString, foEqual, -1)},
      {"= Nobody", record(botString, foEqual, String("Nobody"))},
      {"<> Nobody OR = ''", record(botString, foNotEqual, String("Nobody"), foOR, foEqual, 3)},
  };
  for (const auto& C : Cases) {
    F->SetExpressionStr(C.Text);
    // Only the record holds keys; the text still shows the names as typed.
    EXPECT_EQ(F->ExpressionStr(), C.Text);
    EXPECT_TRUE(sameRecord(F->Expression(), C.Expected)) << C.Text;
  }
  // an empty text that names no row is "no key"
  Names->Last();
  // Removes key 3, the row with the empty name that the last case above still found.
  Names->Delete();
  F->SetExpressionStr("= ''");
  EXPECT_TRUE(sameRecord(F->Expression(), record(botString, foNull, Null())));
}

TEST_F(STColumnFilterTest, TickedItemsBecomeAnExpression) {
  TColumnEh* S = column("S");
  TColumnEh* N = column("N");
  open();
  // "(Blanks)" is added as a command line, so ticking it gives no value. QByteArray makes the
  // comparison one of content, not of pointers.
  for (const char* Text : {"abc", "d'e", "", "(Blanks)"}) addItem(Text, QByteArray(Text) != "(Blanks)");
  // The ticks may be fewer than the items; those left out count as off. One ticked value gives =,
  // several give in, and a ticked command line is passed over. The empty item is written as '' for
  // the string column but as Null for the integer column.
  const struct {
    TColumnEh* Column;
    std::vector<bool> Checks;
    const char* Expected;
  } Cases[] = {
      {S, {true}, "='abc'"},
      {S, {true, true}, "in ('abc','d''e')"},
      {S, {false, false, true, true}, "=''"},
      {N, {false, false, true}, "=Null"},
      {S, {false, false, false, true}, ""},
      {N, {}, ""},
  };
  for (const auto& C : Cases) {
    C.Column->STFilter()->SetExpressionFromCheckedList(Items, C.Checks);
    EXPECT_EQ(C.Column->STFilter()->ExpressionStr(), C.Expected);
  }
  // Column N had =Null from an earlier case, so this shows that an empty set of ticks clears the
  // record along with the text.
  EXPECT_EQ(N->STFilter()->Expression().Operator1, foNon);
}

TEST_F(STColumnFilterTest, ExpressionsTickTheItemsTheyName) {
  TColumnEh* S = column("S");
  TColumnEh* Box = column("B");
  open();
  for (const char* Text : {"abc", "x", "", "True", "False"}) addItem(Text);
  // Two equalities joined by OR tick the same items as a list does, and = Null ticks the empty
  // item. A comparison such as > x names no item and ticks nothing, not even x.
  const struct {
    TColumnEh* Column;
    const char* Text;
    std::vector<bool> Expected;
  } Cases[] = {
      {S, "in (abc,x)", {true, true, false, false, false}},
      {S, "= x OR = abc", {true, true, false, false, false}},
      {S, "= Null", {false, false, true, false, false}},
      {S, "> x", {false, false, false, false, false}},
      {Box, "= True", {false, false, false, true, false}},
  };
  Box->SetCheckboxes(true);
  for (const auto& C : Cases) {
    C.Column->STFilter()->SetExpressionStr(C.Text);
    std::vector<bool> Checks(Items->Count(), false);
    C.Column->STFilter()->CheckListItemsFromExpression(Items, Checks);
    EXPECT_EQ(Checks, C.Expected) << C.Text;
  }
  // ticks are never cleared
  std::vector<bool> Checks(Items->Count(), true);
  // Column S still holds "> x", which ticks nothing, so any lost tick would have been cleared by
  // this call. A caller who wants a fresh result has to pass flags that are all off.
  S->STFilter()->CheckListItemsFromExpression(Items, Checks);
  EXPECT_EQ(Checks, std::vector<bool>(Items->Count(), true));
}

TEST_F(STColumnFilterTest, LookupExpressionsTickTheDisplayTexts) {
  TSTColumnFilterEh* F = lookupColumn()->STFilter();
  for (const char* Text : {"Smith", "O'Hara", "Jones"}) addItem(Text);
  // The record now holds the keys 2 and 1, which have to lead back to names before the items can
  // be compared. Jones is in no row of Names and stays off.
  F->SetExpressionStr("in ('O''Hara',Smith)");
  std::vector<bool> Checks(3, false);
  F->CheckListItemsFromExpression(Items, Checks);
  EXPECT_EQ(Checks, (std::vector<bool>{true, true, false}));
}

TEST_F(STColumnFilterTest, OperandsShowAsTheyWouldBeTyped) {
  TSTColumnFilterEh* F = column("S")->STFilter();
  // Quotes are added only where the bare text would be read in another way. A comma counts inside
  // a list, so a,b is quoted for foIn but not for foEqual. The words and and or in any case, also
  // at the end of a text, and outer blanks need quotes. An inner quote does not, but a leading one
  // does and is then doubled: 'q becomes '''q'.
  const struct {
    TSTFilterOperatorEh Op;
    Variant Operand;
    const char* Expected;
  } Cases[] = {
      {foIn, String("a,b"), "'a,b'"},
      {foEqual, String("a,b"), "a,b"},
      {foEqual, String("or"), "'or'"},
      {foEqual, String("And"), "'And'"},
      {foEqual, String("this or"), "'this or'"},
      {foEqual, String(" x"), "' x'"},
      {foEqual, String("x "), "'x '"},
      {foEqual, String("it's"), "it's"},
      {foEqual, String("'q"), "'''q'"},
      {foIn, VarArrayOf({String("a"), String("b,c")}), "a,'b,c'"},
      {foEqual, 5, "5"},
  };
  for (const auto& C : Cases) EXPECT_EQ(F->GetOperandAsString(C.Op, C.Operand), C.Expected) << C.Expected;

  TSTColumnFilterEh* L = lookupColumn()->STFilter();
  // Keys are shown by their names; O'Hara stays bare because its quote is inside the word.
  EXPECT_EQ(L->GetOperandAsString(foIn, VarArrayOf({1, 2})), "Smith,O'Hara");
}

TEST_F(STColumnFilterTest, ListSourceValuesBecomeKeys) {
  TSTColumnFilterEh* F = column("N")->STFilter();
  open();
  F->SetListSource(NamesSource);
  F->SetListField("Name");
  F->SetKeyField("K");
  TStringList Values;
  Values.Add("Smith");
  Values.Add("O'Hara");
  // The filter's text lists the names while its operand holds the matching keys, here as strings
  // although K is an integer field.
  F->SetKeysFromListValues(&Values);
  EXPECT_EQ(F->ExpressionStr(), "'Smith','O''Hara'");
  EXPECT_EQ(F->Expression().Operator1, foIn);
  EXPECT_TRUE(sameOperand(F->GetOperand1(), VarArrayOf({String("1"), String("2")})));
  // An empty list of values removes the filter: no text is left and the keys are Null.
  Values.Clear();
  F->SetKeysFromListValues(&Values);
  EXPECT_EQ(F->ExpressionStr(), "");
  EXPECT_TRUE(VarIsNull(F->KeyValues()));

  IPtr<IMemTableDataFieldValueListEh> List = F->GetFieldValueList();
  ASSERT_TRUE(bool(List));
  // One value for each row of Names, the empty name included.
  EXPECT_EQ(List->GetValues()->Count(), 3);
  // A list field that the source does not have gives a null list and no exception, so callers have
  // to test the result.
  F->SetListField("Missing");
  EXPECT_FALSE(bool(F->GetFieldValueList()));
}

TEST_F(STColumnFilterTest, AssignCopiesTheSourcesAndVisibleReportsAChange) {
  TColumnEh* A = column("S");
  TColumnEh* B = column("N");
  A->STFilter()->SetDataField("X");
  A->STFilter()->SetKeyField("K");
  A->STFilter()->SetListField("Name");
  A->STFilter()->SetListSource(NamesSource);
  A->STFilter()->SetVisible(false);
  B->STFilter()->Assign(A->STFilter());
  EXPECT_EQ(B->STFilter()->DataField(), "X");
  EXPECT_EQ(B->STFilter()->KeyField(), "K");
  EXPECT_EQ(B->STFilter()->ListField(), "Name");
  EXPECT_EQ(B->STFilter()->ListSource(), NamesSource);
  EXPECT_FALSE(B->STFilter()->Visible());
  // The copied data field goes before the column's own field name, which is still N.
  EXPECT_EQ(B->STFilter()->GetFilterFieldName(), "X");
  EXPECT_TRUE(B->STFilter()->HasDropDownButton());
}

TEST_F(STColumnFilterTest, ListSourceActivityDropsTheCachedValuesWhileTheColumnLives) {
  TColumnEh* Column = column("N");
  open();
  Column->STFilter()->SetListSource(NamesSource);
  Column->STFilter()->SetListField("Name");
  // The cache is filled by hand so that closing the list source has something to drop.
  Column->FieldValueList() = Column->STFilter()->GetFieldValueList();
  ASSERT_TRUE(bool(Column->FieldValueList()));
  Names->Close();
  EXPECT_FALSE(bool(Column->FieldValueList()));
  Names->Open();
  // Filled once more, so the column is freed with a cached list and an open source.
  Column->FieldValueList() = Column->STFilter()->GetFieldValueList();
  // freeing the column lets go of the list source without reaching back
  Column->Free();
}

// The filter list's item data and the drop-down form parameters live and
// die with the column's filter.
TEST_F(STColumnFilterTest, TheFilterListDataIsOwned) {
  // Sets a flag of the test when it is destroyed, which makes the moment of the delete visible
  // from outside.
  struct TTracked : TObject {
    explicit TTracked(bool& AFreed) : Freed(AFreed) {}
    ~TTracked() override { Freed = true; }
    bool& Freed;
  };
  bool FirstFreed = false;
  bool SecondFreed = false;
  TColumnEh* Column = column("S");
  TSTColumnFilterEh* F = Column->STFilter();
  EXPECT_NE(F->DropDownFormParams(), nullptr);
  EXPECT_EQ(F->PopupListboxItemData(), nullptr);
  F->SetPopupListboxItemData(new TTracked(FirstFreed));
  // Setting new data frees the data held before it, so the filter must be given objects that
  // nobody else deletes.
  F->SetPopupListboxItemData(new TTracked(SecondFreed));
  EXPECT_TRUE(FirstFreed);
  EXPECT_FALSE(SecondFreed);
  // The filter goes with its column and F dangles from here on, so only the flag may be read.
  Column->Free();
  EXPECT_TRUE(SecondFreed);
}

TEST_F(STColumnFilterTest, CurrentValueListIsCachedUntilTheGridsLinkTurns) {
  TColumnEh* Column = column("N");
  EXPECT_FALSE(bool(Column->GetCurrentFieldValueList())) << "no list source and no memory table";
  open();
  Column->STFilter()->SetListSource(NamesSource);
  Column->STFilter()->SetListField("Name");
  const IPtr<IMemTableDataFieldValueListEh> First = Column->GetCurrentFieldValueList();
  ASSERT_TRUE(bool(First));
  EXPECT_EQ(First->GetValues()->Count(), 3);
  // Compares the interface pointers, not the contents: a second call must give the very list of
  // the first.
  EXPECT_TRUE(Column->GetCurrentFieldValueList() == First);
  // Names stays open, so here the cache can be dropped only through the grid's own link to Data.
  Data->Close();
  EXPECT_FALSE(bool(Column->FieldValueList())) << "the grid's link went inactive";
  Data->Open();
  const IPtr<IMemTableDataFieldValueListEh> Second = Column->GetCurrentFieldValueList();
  ASSERT_TRUE(bool(Second));
  // First still holds the old list, so a newly built one cannot have the same address by chance.
  EXPECT_FALSE(Second == First);
}
