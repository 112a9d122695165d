/*
 * Checks the shared memo window in its two roles: dropped down from a bound edit, and shown
 * modally through ShowModal or the dialog routine. The fixture binds an edit to a memo field and
 * leaves the button without handlers, so a click on it opens the window. The tests reach the
 * window through its global reference, put text in its memo, press OK or Cancel and then look at
 * where the text ended up: the field, the variable bag or the passed string. One window serves all
 * of this, so the tests close it again and put back the default form class if they replaced it.
 */
#include "gridlib/editors/memoeditwin.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editordialogs.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/editors/dropdownfixture.h"

using namespace gdi;

namespace {

// A bound edit on a memo field (two rows) whose main drop-down button has
// no handlers: the editors' start-up makes the memo window its form.
class MemoEditWinEhTest : public DropDownFixture {
protected:
  // The field definitions come before the rows, whose values are listed in the same order: ID,
  // then Notes. Once open, the data set stands on the first row, which is why the tests below
  // start from "first\r\nnote".
  void SetUp() override {
    DropDownFixture::SetUp();
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Notes", ftMemo);
    DataSet.AppendRow({1, String("first\r\nnote")});
    DataSet.AppendRow({2, String("second")});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    E = make<TDBEditEh>(Bounds(10, 10, 200, 21));
    E->SetDataSource(&Source);
    E->SetDataField("Notes");
    E->EditButton()->SetVisible(true);
    E->EditButton()->SetStyle(ebsDropDownEh);
    Form->Show();
  }
  // The form goes first because its edit is bound to Source and DataSet; these are members, so
  // they live until the fixture itself is destroyed, after TearDown.
  void TearDown() override {
    Form->Free();
    DropDownFixture::TearDown();
  }

  // The cast is unchecked: it relies on the global reference being of this very class.
  TMemoEditWinEh* window() { return static_cast<TMemoEditWinEh*>(TMemoEditWinEh::GetGlobalRef()); }
  // A failed ASSERT_ here leaves this helper but not the calling test, which goes on with its next
  // line.
  void dropDown() {
    TEditButtonControlEh* Control = E->ButtonsBox()->Entry(0).EditButtonControl;
    ASSERT_NE(Control, nullptr);
    test::Click(Control, {3, 3});
    ASSERT_TRUE(window()->Visible());
  }
  void click(TControl* Button) { test::Click(Button, {5, 5}); }
  String notes() { return DataSet.FieldByName("Notes")->AsString(); }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TDBEditEh* E = nullptr;
};

TEST_F(MemoEditWinEhTest, TheStartUpInstallsTheWindowAndTheDialogRoutine) {
  EXPECT_EQ(DefaultDropDownMemoFormClass(), TMemoEditWinEh::StaticClass());
  EXPECT_EQ(GetClass("TMemoEditWinEh"), TMemoEditWinEh::StaticClass());
  EXPECT_EQ(MemoEditDialogProc, &ExecuteMemoEditDialogEh);
  EXPECT_EQ(window(), TMemoEditWinEh::GetGlobalRef()) << "one shared window";
  EXPECT_EQ(window()->Owner(), Application);
}

TEST_F(MemoEditWinEhTest, UnderAMemoFieldOkWritesAndCancelDoesNot) {
  struct Case {
    const char* Name;
    // Cancel has to come first: the ok case changes the field, and both cases expect to find the
    // original text on opening.
    bool Accept;
    const char* Expected;
  } Cases[] = {{"cancel", false, "first\r\nnote"}, {"ok", true, "changed\r\ntext"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    dropDown();
    TMemoEditWinEh* W = window();
    EXPECT_EQ(W->Memo1->Text(), "first\r\nnote");
    EXPECT_TRUE(W->sbOk->Enabled());
    EXPECT_FALSE(W->Memo1->ReadOnly());
    W->Memo1->SetText("changed\r\ntext");
    click(C.Accept ? W->sbOk : W->sbCancel);
    EXPECT_FALSE(W->Visible());
    EXPECT_EQ(notes(), C.Expected);
    // The write on OK must not leave the data set in its edit state.
    EXPECT_EQ(DataSet.State(), dsBrowse);
  }
}

TEST_F(MemoEditWinEhTest, ReadOnlyDataDisablesOkAndTheMemo) {
  DataSet.FieldByName("Notes")->SetReadOnly(true);
  dropDown();
  TMemoEditWinEh* W = window();
  EXPECT_EQ(W->Memo1->Text(), "first\r\nnote");
  EXPECT_FALSE(W->sbOk->Enabled());
  EXPECT_TRUE(W->Memo1->ReadOnly());
  // Closes the shared window so that it is not left open for the next test.
  click(W->sbCancel);
}

TEST_F(MemoEditWinEhTest, WithTwoVariablesTheFirstIsShownAndWrittenBack) {
  TMemoEditWinEh* W = window();
  TDynVarsEh Bag(nullptr);
  Bag.CreateDynVar("A", Variant(String("alpha")));
  Bag.CreateDynVar("B", Variant(String("beta")));
  W->SetDynParams(&Bag);
  test::ModalScript Script;
  Script.Then([this](TModalRequest& R) {
    TMemoEditWinEh* W = window();
    EXPECT_EQ(R.Form, W);
    EXPECT_EQ(W->Memo1->Text(), "alpha");
    EXPECT_EQ(W->PassParams(), pspRecordValuesEh);
    W->Memo1->SetText("gamma");
    click(W->sbOk);
  });
  EXPECT_EQ(W->ShowModal(), mrOk);
  // Bag is a local of this test while the window lives on, so the window must let go of it before
  // it is destroyed.
  W->SetDynParams(nullptr);
  EXPECT_EQ(Bag.Items(0)->AsString(), "gamma");
  EXPECT_EQ(Bag.Items(1)->AsString(), "beta");
}

TEST_F(MemoEditWinEhTest, TheModalDialogAnswersWhetherTheTextChanged) {
  struct Case {
    const char* Name;
    bool Accept;
    bool Expected;
    const char* Text;
  } Cases[] = {{"cancel keeps the text", false, false, "old"}, {"ok gives the new text", true, true, "new"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    String Text = "old";
    TRect Unused;
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      TMemoEditWinEh* W = window();
      EXPECT_EQ(W->Memo1->Text(), "old");
      W->Memo1->SetText("new");
      click(C.Accept ? W->sbOk : W->sbCancel);
    });
    EXPECT_EQ(MemoEditDialogProc(Text, Unused, /*ReadOnly=*/false), C.Expected);
    EXPECT_EQ(Text, C.Text);
  }

  // With a default class that is not the memo window, the routine answers false and opens no
  // dialog, hence the empty log. The real class is put back at the end, as the setting is global.
  SetDefaultDropDownMemoFormClass(TPlainTestFormEh::StaticClass());
  test::ModalScript None;
  String Text = "old";
  TRect Unused;
  EXPECT_FALSE(ExecuteMemoEditDialogEh(Text, Unused, false));
  EXPECT_TRUE(None.Log().isEmpty()) << "nothing shown";
  SetDefaultDropDownMemoFormClass(TMemoEditWinEh::StaticClass());
}

TEST_F(MemoEditWinEhTest, TheButtonsShowATickAndACross) {
  dropDown();
  TMemoEditWinEh* W = window();
  W->Repaint();
  TBitmap Shot;
  Shot.SetImage(test::WindowImage(W->Panel1));
  SaveForReview(Shot.Image(), "memoeditwin-buttons.png");
  // BoundsRect is in the coordinates of the button's parent, so the shot has to be of Panel1 and
  // not of the whole window.
  const auto Count = [&](TControl* B, TColor C) { return CountPixels(&Shot, B->BoundsRect(), C); };
  EXPECT_GT(Count(W->sbOk, clGreen), 0);
  EXPECT_EQ(Count(W->sbOk, clMaroon), 0);
  EXPECT_GT(Count(W->sbCancel, clMaroon), 0);
  EXPECT_EQ(Count(W->sbCancel, clGreen), 0);
  EXPECT_EQ(Count(W->sbOk, clOlive) + Count(W->sbCancel, clOlive), 0) << "the glyphs' ground is transparent";
  click(W->sbCancel);
}

TEST_F(MemoEditWinEhTest, TheTextsAreTheTablesAndComeBackAfterASettingsChange) {
  TMemoEditWinEh* W = window();
  EXPECT_EQ(W->sbOk->Caption(), "OK");
  EXPECT_EQ(W->sbCancel->Caption(), QString::fromUtf8("Отмена"));
  EXPECT_EQ(W->Caption(), GetGridLibLanguageConsts()->MemoEditWin_Caption);
  // Spoils the caption on purpose: only a reload of the texts on the message can bring the right
  // one back.
  W->sbCancel->SetCaption("x");
  W->Perform(WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(W->sbCancel->Caption(), QString::fromUtf8("Отмена"));
}

}  // namespace
