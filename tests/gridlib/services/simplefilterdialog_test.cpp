// The column's custom filter dialog over a grid of keyed names: what the
// dialog shows for a filter text, what OK writes back, the operators each
// column kind offers, a text the parser rejects and a second opening.
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/services/servicesunit.h"
#include "gridlib/services/simplefilterdialog.h"
#include "platform/db/datasource.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

class SimpleFilterDialogTest : public DBGridFixture {
protected:
  SimpleFilterDialogTest() : DBGridFixture(NoClipboard) {}  // makes its own
  // The clipboard and the services are set up after the base fixture and taken down before it, in
  // reverse order, so whoever adds a step here should mirror it in TearDown.
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeClipboard();
    InitializeGridLibServicesEh();
    auto* Source = new TDataSource(Form);
    // Gives the grid a numeric key as column 0 and the string "Name" as column 1; the tests pick a
    // column by that kind.
    Source->SetDataSet(keyedNames("Name", {"Adams", "Brown"}));
    Grid->SetDataSource(Source);
    Grid->STFilter()->SetVisible(true);
  }
  void TearDown() override {
    FinalizeGridLibServicesEh();
    FinalizeClipboard();
    DBGridFixture::TearDown();
  }

  TColumnEh* column(int I) { return Grid->Columns()->Items(I); }
  // Looks an operator up by the code stored as its item's object, not by position, because the two
  // differ on a number column: code 15 stands at index 7 there.
  static void selectCode(TComboBox* C, Integer Code) {
    for (Integer I = 0; I < C->Items()->Count(); ++I)
      if (C->Items()->Objects(I) == reinterpret_cast<TObject*>(std::intptr_t(Code))) return C->SetItemIndex(I);
    // FAIL leaves just this helper; the calling step goes on with the old choice.
    FAIL() << "no code " << Code;
  }
  // Turns the stored objects back into numbers, in list order, so a test can compare the offer and
  // its order at once.
  static std::vector<Integer> codes(TComboBox* C) {
    std::vector<Integer> R;
    for (Integer I = 0; I < C->Items()->Count(); ++I)
      R.push_back(Integer(reinterpret_cast<std::intptr_t>(C->Items()->Objects(I))));
    return R;
  }
  // Gives null when the request holds no form or a form of another class, such as a message.
  static TDBGridEhSimpleFilterDialog* dialogOf(TModalRequest& R) {
    return dynamic_cast<TDBGridEhSimpleFilterDialog*>(R.Form);
  }
};

}  // namespace

TEST_F(SimpleFilterDialogTest, TheServicesFillTheGridsSlot) {
  // SetUp has run InitializeGridLibServicesEh by now, which is what links the grid's hook to the
  // dialog.
  EXPECT_EQ(ShowSimpleFilterDialogProc, &ShowSimpleFilterDialog);
}

TEST_F(SimpleFilterDialogTest, ALikeTextOpensAsItsWordsAndOkWritesItBack) {
  // Percent signs at the ends choose the operator and are taken off the value: "~'abc%'" opens as
  // code 7 with "abc". One in the middle keeps the whole pattern under code 13. A lone "%" opens
  // as "contains" with an empty value, so OK writes it back with two.
  struct Case {
    const char* In;
    Integer Code;
    const char* Value;
    const char* Out;
  } Cases[] = {
      {"~'%abc%'", 11, "abc", "~'%abc%'"},
      {"~'ab%cd'", 13, "ab%cd", "~'ab%cd'"},
      {"~'abc%'", 7, "abc", "~'abc%'"},
      {"!~'%abc'", 10, "abc", "!~'%abc'"},
      {"~'%'", 11, "", "~'%%'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.In);
    column(1)->STFilter()->SetExpressionStr(C.In);
    // The call that opens the dialog does not return until it is closed, so the step that inspects
    // and closes it must be scripted beforehand.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& R) {
      TDBGridEhSimpleFilterDialog* D = dialogOf(R);
      ASSERT_TRUE(D);
      EXPECT_EQ(SimpleFilterOperatorCodeEh(D->ComboBox1), C.Code);
      EXPECT_EQ(D->DBComboBoxEh1->Text(), QString(C.Value));
      EXPECT_EQ(D->Caption(), QStringLiteral("Пользовательский фильтр"));
      EXPECT_EQ(D->ClientWidth(), 410);
      D->SetModalResult(mrOk);
    });
    EXPECT_TRUE(ShowSimpleFilterDialog(column(1)));
    EXPECT_EQ(column(1)->STFilter()->ExpressionStr(), QString(C.Out));
  }
}

TEST_F(SimpleFilterDialogTest, OkWritesTheConditionsAsFilterText) {
  // Before is the filter set ahead of the dialog, null to leave it untouched. Code 0 with an empty
  // value means no second condition. The column decides the quoting: "5" gives =5 on the number
  // and ='5' on the string.
  struct Case {
    const char* Name;
    int Column;
    const char* Before;
    Integer Code1;
    const char* Value1;
    Integer Code2;
    const char* Value2;
    bool Or;
    const char* Out;
  } Cases[] = {
      // first: filters whose text was never set (no Before)
      {"equals on a string never filtered", 1, nullptr, 1, "5", 0, "", false, "='5'"},
      {"equals on a number never filtered", 0, nullptr, 1, "5", 0, "", false, "=5"},
      {"equals on a number", 0, "", 1, "5", 0, "", false, "=5"},
      {"equals on a string", 1, "='x'", 1, "5", 0, "", false, "='5'"},
      {"in list", 0, "", 15, "1,2,3", 0, "", false, "in(1,2,3)"},
      {"blank ignores the value", 1, "='x'", 17, "abc", 0, "", false, "=Null"},
      {"bare value", 0, "", 0, "2", 0, "", false, "2"},
      {"two joined by or", 1, "='x'", 11, "abc", 3, "B", true, "~'%abc%' OR >'B'"},
      {"two joined by and", 0, "", 4, "1", 6, "2", false, ">=1 AND <=2"},
  };
  // The cases share the two columns and each OK leaves a filter behind, so those without a Before
  // must be the first to use their column.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Before) column(C.Column)->STFilter()->SetExpressionStr(C.Before);
    test::ModalScript Script;
    Script.Then([&](TModalRequest& R) {
      TDBGridEhSimpleFilterDialog* D = dialogOf(R);
      // Code 0 writes the value bare, code 15 wraps it in "in(...)" and code 17 drops it for
      // "=Null". Codes 4 and 6 with 1 and 2, joined by the radio buttons below, give ">=1 AND
      // <=2".
      selectCode(D->ComboBox1, C.Code1);
      D->DBComboBoxEh1->SetText(C.Value1);
      selectCode(D->ComboBox2, C.Code2);
      D->DBComboBoxEh2->SetText(C.Value2);
      // Both buttons are set outright, so the result does not rest on the state in which the
      // dialog opened.
      D->rbOr->SetChecked(C.Or);
      D->rbAnd->SetChecked(!C.Or);
      D->SetModalResult(mrOk);
    });
    EXPECT_TRUE(ShowSimpleFilterDialog(column(C.Column)));
    EXPECT_EQ(column(C.Column)->STFilter()->ExpressionStr(), QString(C.Out));
  }
}

TEST_F(SimpleFilterDialogTest, TheDialogShowsItsRussianTexts) {
  test::ModalScript Script;
  Script.Then([](TModalRequest& R) {
    TDBGridEhSimpleFilterDialog* D = dialogOf(R);
    const std::pair<TControl*, const char*> Texts[] = {
        {D, "Пользовательский фильтр"},
        {D->Label1, "Показывать только те записи, значения которых:"},
        {D->Label2, "Знак \"_\" обозначает один любой знак"},
        {D->Label3, "Знак \"%\" обозначает последовательность любых знаков"},
        {D->rbOr, "И&ли"},
        {D->rbAnd, "&И"},
        {D->bOk, "OK"},
        {D->bCancel, "Отмена"},
    };
    for (auto [Control, Text] : Texts) EXPECT_EQ(Control->Caption(), QString::fromUtf8(Text));
    // The position in this list is the operator's code, from 0 for the blank entry to 18. That
    // holds for a string column, which offers them all, hence column 1 below.
    const char* const Operators[] = {"",
                                     "равно",
                                     "не равно",
                                     "больше",
                                     "больше или равно",
                                     "меньше",
                                     "меньше или равно",
                                     "начинается с",
                                     "не начинается с",
                                     "заканчивается на",
                                     "не заканчивается на",
                                     "содержит",
                                     "не содержит",
                                     "подобно",
                                     "не подобно",
                                     "в списке",
                                     "не в списке",
                                     "пустые",
                                     "не пустые"};
    // A fatal check, as the loop after it indexes Operators by the combo box's count and could run
    // past the end.
    ASSERT_EQ(D->ComboBox1->Items()->Count(), Integer(std::size(Operators)));
    for (Integer I = 0; I < D->ComboBox1->Items()->Count(); ++I)
      EXPECT_EQ(D->ComboBox1->Items()->Strings(I), QString::fromUtf8(Operators[I]));
    R.Form->SetModalResult(mrCancel);
  });
  // Closing with Cancel makes the call return false, where OK returned true.
  EXPECT_FALSE(ShowSimpleFilterDialog(column(1)));
}

TEST_F(SimpleFilterDialogTest, TheColumnKindDecidesTheOperatorsOffered) {
  // Numbers lack codes 7 to 14, the ones that match parts of a text or a pattern, which leaves 11
  // of the 19 operators.
  const std::vector<Integer> Number{0, 1, 2, 3, 4, 5, 6, 15, 16, 17, 18};
  std::vector<Integer> Text;
  for (Integer I = 0; I <= 18; ++I) Text.push_back(I);
  for (auto [Col, Expected] : {std::pair{0, Number}, std::pair{1, Text}}) {
    test::ModalScript Script;
    // Expected is copied under its own name because a structured binding cannot be captured by
    // reference in C++17.
    Script.Then([&, Expected = Expected](TModalRequest& R) {
      EXPECT_EQ(codes(dialogOf(R)->ComboBox1), Expected);
      EXPECT_EQ(codes(dialogOf(R)->ComboBox2), Expected);
      // The list drops down to its full length, so no operator has to be scrolled to.
      EXPECT_EQ(dialogOf(R)->ComboBox1->DropDownCount(), Integer(Expected.size()));
      R.Form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(ShowSimpleFilterDialog(column(Col)));
  }
}

TEST_F(SimpleFilterDialogTest, ARejectedTextKeepsTheDialogOpenAndASecondOpeningStartsClean) {
  // Two conditions joined by OR, so that the dialog opens with a state that differs from a blank
  // one in all its parts.
  column(1)->STFilter()->SetExpressionStr("~'%abc%' OR ='z'");
  test::ModalScript Script;
  Script
      .Then([](TModalRequest& R) {
        TDBGridEhSimpleFilterDialog* D = dialogOf(R);
        EXPECT_TRUE(D->rbOr->Checked());
        // With the blank operator the value goes to the parser as typed, so the broken "=("
        // reaches it unchanged.
        selectCode(D->ComboBox1, 0);
        D->DBComboBoxEh1->SetText("=(");  // the parser rejects it
        D->SetModalResult(mrOk);
      })
      .Answer(mrOk)  // the parser's message
      .Then([](TModalRequest& R) {
        EXPECT_TRUE(R.Form->Visible()) << "still open";
        R.Form->SetModalResult(mrCancel);
      });
  EXPECT_FALSE(ShowSimpleFilterDialog(column(1)));
  // Three entries: the dialog, the parser's message and the dialog again. The size is checked
  // first because the next line reads the second entry.
  ASSERT_EQ(Script.Log().size(), 3);
  // A form's entry starts with "form", so this tells that the second one was a message.
  EXPECT_FALSE(Script.Log()[1].startsWith("form")) << Script.Log()[1].toStdString();
  // The rejected text has replaced nothing; the filter is the one set at the start.
  EXPECT_EQ(column(1)->STFilter()->ExpressionStr(), QStringLiteral("~'%abc%' OR ='z'"));

  test::ModalScript Second;
  Second.Then([](TModalRequest& R) {
    TDBGridEhSimpleFilterDialog* D = dialogOf(R);
    // This opening is for the unfiltered column 0, so the "=(", the second condition and the OR of
    // the first opening must not show up in it.
    EXPECT_EQ(SimpleFilterOperatorCodeEh(D->ComboBox1), 0);
    EXPECT_EQ(D->DBComboBoxEh1->Text(), String());
    EXPECT_EQ(D->DBComboBoxEh2->Text(), String());
    EXPECT_TRUE(D->rbAnd->Checked());
    R.Form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(ShowSimpleFilterDialog(column(0)));
}
