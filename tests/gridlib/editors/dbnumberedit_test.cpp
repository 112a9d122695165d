/*
 * Tests a numeric edit and the free routines beneath it: cleaning pasted text, grouping thousands,
 * deriving an edit format, and clamping with rounding. The routines are checked with tables; the
 * control is then driven by paste, keys, arrows, the calculator, a field and the component stream.
 * Text() holds what the user sees, grouped, while Value() is the number, and the two may differ
 * when a limit applies. Separators live in the shared FormatSettings(), so a test that changes
 * them must put them back before the next one runs.
 */
#include "gridlib/editors/dbnumberedit.h"

#include "gridlib/editors/calculator.h"
#include "gridlib/editors/fielddatalink.h"
#include "gridlib/editors/popupcalculator.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <cmath>

using namespace gdi;

namespace {

// The locale's separators for one test, restored after.
struct TSeparators {
  TSeparators(Char Decimal, Char Thousands) {
    FormatSettings().DecimalSeparator = Decimal;
    FormatSettings().ThousandSeparator = Thousands;
  }
  // Sets "." and "," outright instead of the values found on entry; the tests that set no
  // separators of their own expect exactly these two.
  ~TSeparators() {
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
  }
};

// A dot that is not the thousands separator can stand for the decimal one: "12.5" gives "12,5"
// when thousands are spaces, but "125" when the dot groups. Two dots can only be grouping, so
// "1.234.5" becomes "12345". In "-+1-2e3e-4" the leading minus and the first "e" stay and the
// later signs and the second "e" drop out, which leaves "-12e34".
TEST(NumberRoutinesEh, NormalizeNumberText) {
  struct Case {
    Char Decimal, Thousands;
    const char* In;
    const char* Out;
  } const Cases[] = {
      {u',', u' ', "12.5", "12,5"},   {u',', u'.', "12.5", "125"},   {u',', u' ', "1.234.5", "12345"},
      {u'.', u',', "1,234.5", "1234.5"}, {u'.', u',', "-+1-2e3e-4", "-12e34"}, {u'.', u',', " $ 7 ", "7"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.In);
    TSeparators Locale(C.Decimal, C.Thousands);
    EXPECT_EQ(NormalizeNumberText(C.In, FormatSettings(), u'.'), C.Out);
  }
}

// Grouping touches only the integer digits: decimals and exponent stay as they are, so "1234e5"
// becomes "1,234e5". The edit format keeps the first section and loses quoted text and the
// exponent, so "#,##0.00 'kg';-0" is cut to "#,##0.00".
TEST(NumberRoutinesEh, GroupThousandsAndEditFormats) {
  const auto& S = FormatSettings();
  EXPECT_EQ(GroupThousands("-1234567.891", true, S), "-1,234,567.891");
  EXPECT_EQ(GroupThousands("-1,234,567.891", false, S), "-1234567.891");
  EXPECT_EQ(GroupThousands("123", true, S), "123");
  EXPECT_EQ(GroupThousands("1234e5", true, S), "1,234e5");
  struct Case {
    const char* Display;
    const char* Edit;
  } const Cases[] = {{",0.00", ",0.00"}, {"#,##0.00 'kg';-0", "#,##0.00"}, {"0.0E+00", "0.00"}, {"", ""}};
  for (const Case& C : Cases) EXPECT_EQ(EditFormatFromDisplayFormat(C.Display), C.Edit) << C.Display;
}

// Two zero limits mean no limits, so -50 stays. Min 5 with max 0 applies only the minimum: 1 rises
// to 5, but 50 is not pulled down to 0. Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4
// and 0.125 gives 0.12. A huge value or 40 places must come back unchanged, not overflow.
TEST(NumberRoutinesEh, ClampAndRound) {
  struct Case {
    double X, Min, Max;
    Cardinal Places;
    double Result;
  } const Cases[] = {
      {150, 0, 100, 2, 100}, {-5, 0, 100, 2, 0},   {1, 5, 0, 2, 5},     {50, 5, 0, 2, 50},
      {-50, 0, 0, 2, -50},   {2.5, 0, 0, 0, 2},    {3.5, 0, 0, 0, 4},   {0.125, 0, 0, 2, 0.12},
      {1e300, 0, 0, 2, 1e300}, {1.23456, 0, 0, 40, 1.23456},
  };
  for (const Case& C : Cases) EXPECT_EQ(ClampAndRound(C.X, C.Min, C.Max, C.Places), C.Result) << C.X;
}

// One record with a float AMOUNT and an integer QTY; a button to leave for.
class DBNumberEditEhTest : public EditorsFixture {
protected:
  DBNumberEditEhTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("AMOUNT", ftFloat);
    DataSet.FieldDefs()->Add("QTY", ftInteger);
    DataSet.FieldDefs()->Add("STAMP", ftDateTime);
    // Nulls in every field, so a bound edit starts empty and typed keys are its whole text.
    DataSet.AppendRow({Variant(Null()), Variant(Null()), Variant(Null())});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  void TearDown() override {
    Form->Free();
    EditorsFixture::TearDown();
  }
  // Without a field name the edit stays unbound. Focus comes last, after the form is shown,
  // because test::Type() names no control and its keys go to the focused one.
  TDBNumberEditEh* edit(const char* FieldName = nullptr) {
    auto* E = make<TDBNumberEditEh>(Bounds(10, 10, 150, 21));
    if (FieldName) {
      E->SetDataSource(&Source);
      E->SetDataField(FieldName);
    }
    Form->Show();
    E->SetFocus();
    return E;
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
};

TEST_F(DBNumberEditEhTest, PastedTextFollowsTheLocalesSeparators) {
  struct Case {
    Char Thousands;
    double Value;
  } const Cases[] = {{u' ', 12.5}, {u'.', 125}};
  for (const Case& C : Cases) {
    // The decimal separator is a comma in both cases; only the role of the dot changes, so the
    // same "12.5" pastes as 12.5 or as 125.
    TSeparators Locale(u',', C.Thousands);
    auto* E = edit();
    Clipboard()->SetAsText("12.5");
    E->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(E->Value().AsDouble(), C.Value);
    E->Free();
  }
}

TEST_F(DBNumberEditEhTest, AFailingPasteRestoresTheTextAndRaisesNothing) {
  auto* E = edit();
  test::Type("42");
  Clipboard()->SetAsText("abc");
  EXPECT_NO_THROW(E->Perform(WM_PASTE, 0, 0));
  EXPECT_EQ(E->Text(), "42");
  // The restored "42" is left fully selected, so the next key would replace it.
  EXPECT_EQ(E->SelLength(), 2);
}

TEST_F(DBNumberEditEhTest, TypingGroupsThousandsAndKeepsTheCaretAtTheEnd) {
  auto* E = edit();
  E->SetDisplayFormat(",0.00");
  test::Type("1234567");
  EXPECT_EQ(E->Text(), "1,234,567");
  // Seven digits and two separators make nine characters. The caret has to move along as commas
  // appear, or the next digit would land inside the number.
  EXPECT_EQ(E->SelStart(), 9);
  EXPECT_EQ(E->Value().AsDouble(), 1234567);
}

// Typing and limits work at different points. A key that would break the format is refused at
// once, as is a negative number when the minimum is 0, but a number above the maximum may be
// typed: "150" stays in the text while Value() gives 100.
TEST_F(DBNumberEditEhTest, TheFilterFollowsDecimalPlacesAndLimits) {
  struct Case {
    Cardinal Places;
    double Min, Max;
    const char* Keys;
    const char* Text;
  } const Cases[] = {
      {2, 0, 0, "1.234", "1.23"},      // a third decimal refused
      {2, 0, 0, "1,5", "1.5"},         // "," types the separator
      {0, 0, 0, "1.5", "15"},          // no separator at all
      {2, 0, 100, "-5", "-"},          // "-" alone, then a negative refused
      {2, 0, 100, "150", "150"},       // typed beyond the limit; Value clamps
      {17, 0, 0, "12", ""},            // no digit typeable
      {0, 0, 0, "123456789012345678", "12,345,678,901,234,567"},  // 17 integer digits
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Keys);
    auto* E = edit();
    // Turns grouping on, which is why the long last case shows commas.
    E->SetDisplayFormat(",0");
    E->SetDecimalPlaces(C.Places);
    E->SetMinValue(C.Min);
    E->SetMaxValue(C.Max);
    test::Type(C.Keys);
    EXPECT_EQ(E->Text(), C.Text);
    // Wrapping the keys in String compares characters; comparing the two char pointers would
    // compare addresses.
    if (String(C.Keys) == "150") {
      EXPECT_EQ(E->Value().AsDouble(), 100);
    }
    E->Free();
  }
}

// An empty edit has no number to step from, so either arrow puts in the increment, 1, and Down
// does not give -1. Once there is a value, Up adds: 1 becomes 2. An increment of 0 leaves it
// alone.
TEST_F(DBNumberEditEhTest, ArrowsStepFromEmptyToTheIncrement) {
  auto* E = edit();
  test::Key(VK_UP);
  EXPECT_EQ(E->Value().AsDouble(), 1);
  E->SetText("");
  test::Key(VK_DOWN);
  EXPECT_EQ(E->Value().AsDouble(), 1) << "from empty either way";
  test::Key(VK_UP);
  EXPECT_EQ(E->Value().AsDouble(), 2);
  E->SetIncrement(0);
  test::Key(VK_UP);
  EXPECT_EQ(E->Value().AsDouble(), 2);
}

TEST_F(DBNumberEditEhTest, FormatsAlignmentAndLimitsFallBackToTheField) {
  auto* Unbound = edit();
  EXPECT_EQ(Unbound->Alignment(), taRightJustify);
  Unbound->SetCurrency(true);
  EXPECT_EQ(Unbound->EditFormat(), ",#.00");
  // The cast relies on the ftFloat definition having produced a TFloatField.
  auto* Amount = static_cast<TFloatField*>(DataSet.FieldByName("AMOUNT"));
  Amount->SetDisplayFormat("#,##0.0");
  Amount->SetMaxValue(10);
  Amount->SetAlignment(taCenter);
  auto* E = edit("AMOUNT");
  EXPECT_EQ(E->Alignment(), taCenter);
  EXPECT_EQ(E->DisplayFormat(), "#,##0.0");
  EXPECT_EQ(E->MaxValue(), 10);
  test::Type("50");
  EXPECT_EQ(E->Value().AsDouble(), 50) << "the field's limit is not applied";
  // Lifts the field's maximum before the focus change stores 50, which is above the earlier limit
  // of 10.
  Amount->SetMaxValue(0);
  Ok->SetFocus();
  EXPECT_EQ(Amount->AsFloat(), 50);
  EXPECT_EQ(E->Text(), "50.0");
  // Drops the pending 50, so the dataset is no longer being edited when the next control binds to
  // it.
  DataSet.Cancel();
  static_cast<TDateTimeField*>(DataSet.FieldByName("STAMP"))->SetDisplayFormat("0.00");
  EXPECT_EQ(edit("STAMP")->DisplayFormat(), "0.00") << "a date-time field lends its format too";
}

TEST_F(DBNumberEditEhTest, AggregateAndFmtBcdFieldsLendFormatAndCurrency) {
  TRowListDataSet Totals{nullptr};
  Totals.FieldDefs()->Add("PRICE", ftFMTBcd, 4);
  auto* Sum = new TAggregateField(&Totals);
  Sum->SetFieldName("SUM");
  Sum->SetDataSet(&Totals);
  Sum->SetDisplayFormat("#,##0.00");
  Sum->SetCurrency(true);
  // One value only: the row covers the defined PRICE, and the aggregate field, added by hand,
  // takes no column in it.
  Totals.AppendRow({Variant(Null())});
  Totals.Open();
  static_cast<TFMTBCDField*>(Totals.FieldByName("PRICE"))->SetCurrency(true);
  Source.SetDataSet(&Totals);
  auto* Price = edit("PRICE");
  EXPECT_TRUE(Price->Currency());
  EXPECT_EQ(Price->DisplayFormat(), "");
  EXPECT_EQ(Price->EditFormat(), ",#.00");
  auto* Total = edit("SUM");
  EXPECT_EQ(Total->DisplayFormat(), "#,##0.00");
  EXPECT_TRUE(Total->Currency());
  Total->SetCurrency(false);
  EXPECT_FALSE(Total->Currency()) << "an explicit value wins";
  // Totals is local and ends with this test, while Source and the bound edits live until the
  // fixture is torn down, so the link is cut here.
  Source.SetDataSet(nullptr);
}

// The popup starts from the edit's value, and while it is open the edit shows neither selection
// nor caret. Each sum builds on the last result: 12 * 20 = 240, then 240 * 10 = 2400, which stays
// above the new maximum of 100 although a typed number would be clamped. Dividing by zero yields
// no result, so 2400 remains.
TEST_F(DBNumberEditEhTest, TheCalculatorOpensWithTheValueAndGivesItsResult) {
  auto* E = edit();
  E->SetValue(Variant(12.0));
  E->SetFlat(true);
  int Closes = 0;
  E->OnCloseUp = [&](TObject*, bool) { ++Closes; };
  E->DropDown();
  ASSERT_TRUE(E->CalculatorVisible());
  auto* Popup = dynamic_cast<TPopupCalculatorFormEh*>(E->GetDropDownCalculator());
  ASSERT_NE(Popup, nullptr);
  EXPECT_EQ(Popup->Calculator->DisplayText(), "12");
  EXPECT_TRUE(Popup->Flat());
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_FALSE(test::IsCaretVisible());
  test::Type("*20");
  test::Key(VK_RETURN);
  test::Key(VK_RETURN);
  EXPECT_FALSE(E->CalculatorVisible());
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(E->Value().AsDouble(), 240);

  E->SetMaxValue(100);
  E->DropDown();
  test::Type("*10");
  test::Key(VK_RETURN);
  test::Key(VK_RETURN);
  EXPECT_EQ(E->Value().AsDouble(), 2400) << "taken unclamped";

  E->DropDown();
  test::Type("/0");
  test::Key(VK_RETURN);
  test::Key(VK_RETURN);
  EXPECT_EQ(E->Value().AsDouble(), 2400) << "the error ignored";
}

TEST_F(DBNumberEditEhTest, AFormWithTheEditRoundTripsThroughTheComponentStream) {
  auto* E = edit();
  E->SetName("Number1");
  E->SetDecimalPlaces(3);
  E->SetDisplayFormat("0.000");
  E->SetMaxValue(9);
  E->SetIncrement(0.5);
  const String Text = ComponentToTextEh(E);
  // The text still carries the name Number1, and the copy is created under the same owner, where
  // two components cannot share a name, so the first one is renamed.
  E->SetName("Original");
  // Properties left at their defaults must not be written; the changed ones are checked on the
  // copy.
  EXPECT_FALSE(Text.contains("MinValue")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("currency")) << Text.toStdString();
  auto* Copy = static_cast<TDBNumberEditEh*>(TextToComponentEh(Text, Form));
  EXPECT_EQ(Copy->DecimalPlaces(), 3u);
  EXPECT_EQ(Copy->DisplayFormat(), "0.000");
  EXPECT_EQ(Copy->MaxValue(), 9);
  EXPECT_EQ(Copy->Increment(), 0.5);
}

}  // namespace
