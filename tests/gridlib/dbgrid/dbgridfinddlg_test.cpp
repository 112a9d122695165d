// The grid's find dialog over a catalog query: its texts and rows, the
// "Find in" items, what "find next" asks of the grid, the not-found message,
// Ctrl+F on the grid, the keys, and a grid freed under the open dialog.
#include "gridlib/dbgrid/dbgridfinddlg.h"

#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/locatetextstandin.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// Drives the find dialog over a grid of five known rows and checks it from both ends: what its
// controls show, and which arguments and grid position a search leaves behind. Tests open the
// dialog through the launcher variable, set its combo boxes by item index, then click or press
// keys. Searches are recorded in the list behind Calls, while number() tells the record the grid
// stands on. Any step that raises a modal window needs its ModalScript answer queued beforehand.
// The rows put "smith" in the source of row 2 and, in capitals, in the author of row 4, so case
// and column choices change the result.
const char* const FindRows =
    "INSERT INTO bibliona (number, source, author) VALUES (1, 'Chronicle', 'Adams');"
    "INSERT INTO bibliona (number, source, author) VALUES (2, 'Smithsonian', 'Brown');"
    "INSERT INTO bibliona (number, source, author) VALUES (3, 'Annals', 'Carter');"
    "INSERT INTO bibliona (number, source, author) VALUES (4, 'Letters', 'SMITH');"
    "INSERT INTO bibliona (number, source, author) VALUES (5, 'Diaries', 'Evans');";

// Copies the items into a plain list, so that one comparison covers texts, order and count; an
// empty list gives an empty result.
QStringList textsOf(TStrings* Items) {
  QStringList Texts;
  for (Integer I = 0; I < Items->Count(); ++I) Texts.append(Items->Strings(I));
  return Texts;
}

// Hands FindRows to the search fixture and adds short helpers for opening, reading and clicking
// the dialog.
class DBGridFindDlgTest : public DBGridSearchFixture {
protected:
  DBGridFindDlgTest() : DBGridSearchFixture(FindRows) {}

  // Hides the dialog before the base fixture tears down its part. The accessor can return null,
  // hence the check.
  void TearDown() override {
    if (TDBGridEhFindDlg* Dialog = DBGridEhFindDlg()) Dialog->Hide();
    DBGridSearchFixture::TearDown();
  }

  // Goes through the launcher variable rather than the function behind it. Being modeless, the
  // call returns with the dialog still open, and the pointer then comes from the accessor. Calling
  // it again in the same test makes the dialog take up the grid's changed options.
  TDBGridEhFindDlg* openModeless(const String& Text = String()) {
    ExecuteDBGridEhFindDialogProc(Grid, Text, String(), TColumnFieldsArrEh(), /*Modal=*/false);
    return DBGridEhFindDlg();
  }
  QStringList findInItems(TDBGridEhFindDlg* Dialog) { return textsOf(Dialog->cbFindIn->Items()); }
  void findNext(TDBGridEhFindDlg* Dialog) { test::Click(Dialog->bFind, TPoint{5, 5}); }

  // A reference, not a copy: calls recorded later appear here, and clearing it empties the
  // recorder itself.
  std::vector<TLocateCall>& Calls = LocateCalls();
};

TEST_F(DBGridFindDlgTest, OpensWithTheRussianTextsAndWithoutTheTreeRowOverAQuery) {
  // Fatal on failure, because openModeless calls through this same variable.
  ASSERT_EQ(ExecuteDBGridEhFindDialogProc, &ExecuteDBGridEhFindDialog) << "the unit's start-up stores the launcher";
  TDBGridEhFindDlg* Dialog = openModeless("abc");
  ASSERT_NE(Dialog, nullptr);
  EXPECT_EQ(Dialog->Caption(), QStringLiteral("Поиск"));
  EXPECT_EQ(Dialog->ClientWidth(), 505);
  EXPECT_TRUE(Dialog->KeyPreview());
  EXPECT_EQ(Dialog->Label1->Caption(), QStringLiteral("&Образец:"));
  EXPECT_EQ(Dialog->Label2->Caption(), QStringLiteral("&Поиск в:"));
  EXPECT_EQ(Dialog->cbMatchType->Caption(), QStringLiteral("&Совпадение:"));
  EXPECT_EQ(Dialog->Label3->Caption(), QStringLiteral("Прос&мотр:"));
  EXPECT_EQ(Dialog->Label4->Caption(), QStringLiteral("Искать в дереве:"));
  EXPECT_EQ(Dialog->bFind->Caption(), QStringLiteral("На&йти далее"));
  EXPECT_EQ(Dialog->bCancel->Caption(), QStringLiteral("Закрыть"));
  EXPECT_EQ(Dialog->cbCharCase->Caption(), QStringLiteral("С учетом ре&гистра"));
  EXPECT_EQ(Dialog->cbUseFormat->Caption(), QStringLiteral("С у&четом формата"));
  EXPECT_EQ(textsOf(Dialog->cbMatchinType->Items()),
            QStringList({"С любой части поля", "Поля целиком", "С начала поля"}));
  EXPECT_EQ(textsOf(Dialog->cbFindDirection->Items()), QStringList({"Вверх", "Вниз", "Все"}));
  EXPECT_EQ(Dialog->cbFindDirection->ItemIndex(), 2);
  EXPECT_EQ(textsOf(Dialog->dbcTreeFindRange->Items()),
            QStringList({"Во всех ветвях", "В раскрытых ветвях", "В текущем уровне", "В текущей ветке"}));
  EXPECT_FALSE(Dialog->cbCharCase->Checked());
  EXPECT_TRUE(Dialog->cbUseFormat->Checked());
  EXPECT_EQ(Dialog->cbText->Text(), QStringLiteral("abc"));
  // a query is no memory-table tree: the tree row is cut off
  EXPECT_FALSE(Dialog->dbcTreeFindRange->Visible());
  EXPECT_FALSE(Dialog->Label4->Visible());
  // The form ends exactly where the hidden row would begin, leaving no blank strip below the other
  // controls.
  EXPECT_EQ(Dialog->ClientHeight(), Dialog->dbcTreeFindRange->Top());
  EXPECT_TRUE(Dialog->Visible());
}

TEST_F(DBGridFindDlgTest, FindInOffersTheVisibleColumnsAndChoosesTheSelectedOne) {
  // Hiding column 0 makes list positions differ from column indexes: author is grid column 2 but
  // item 1, which is what the ItemIndex check below tells apart.
  Grid->Columns()->Items(0)->SetVisible(false);
  Grid->SetSelectedIndex(2);
  TDBGridEhFindDlg* Dialog = openModeless();
  EXPECT_EQ(findInItems(Dialog), QStringList({"source", "author", "<Все>"}));
  EXPECT_EQ(Dialog->cbFindIn->ItemIndex(), 1);

  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  Dialog = openModeless();
  EXPECT_EQ(findInItems(Dialog), QStringList({"source", "author"})) << "no all-columns item in row-select mode";

}

TEST_F(DBGridFindDlgTest, FindNextWalksDownToEachHitThenReportsTheTextNotFoundAndStays) {
  TDBGridEhFindDlg* Dialog = openModeless("smith");
  // The last item is the all-columns one. It is needed here because the second hit lies in author
  // and the first in source.
  Dialog->cbFindIn->SetItemIndex(Dialog->cbFindIn->Items()->Count() - 1);
  Dialog->cbFindDirection->SetItemIndex(1);
  findNext(Dialog);
  EXPECT_EQ(number(), 2);
  findNext(Dialog);
  EXPECT_EQ(number(), 4);
  {
    // The answer must be queued before the click, which does not return until the message is
    // closed. The third search is the first to miss, so only this block has a script.
    test::ModalScript Script;
    Script.Answer(mrOk);
    findNext(Dialog);
    EXPECT_EQ(Script.Log(), QStringList({QStringLiteral("dialog 'Строка \"smith\" не найдена.'")}));
  }
  EXPECT_EQ(number(), 4) << "position kept";
  // The failed search counts as a call too: two hits and one miss.
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_EQ(Calls[0].Options, (TLocateTextOptionsEh{ltoCaseInsensitiveEh, ltoMatchFormatEh, ltoAllFieldsEh}));
  EXPECT_EQ(Calls[0].Direction, ltdDownEh);
  EXPECT_EQ(Calls[0].Matching, ltmAnyPartEh);
  // An all-columns search names no field; ltoAllFieldsEh carries that choice instead.
  EXPECT_EQ(Calls[0].FieldName, String());
  EXPECT_EQ(textsOf(Dialog->cbText->Items()), QStringList({"smith"})) << "remembered once";
}

TEST_F(DBGridFindDlgTest, TheChoicesReachTheSearch) {
  // Column, Direction and Matching are item indexes in the dialog's lists; the later members are
  // what the search must receive. In the first case 1, 0, 1 select source, up and whole field, and
  // ticking the case box removes ltoCaseInsensitiveEh from the options.
  struct Case {
    const char* Name;
    int Column, Direction, Matching;
    bool MatchCase, MatchFormat;
    TLocateTextOptionsEh Options;
    TLocateTextDirectionEh Expected;
    TLocateTextMatchingEh ExpectedMatching;
    const char* FieldName;
  } Cases[] = {
      {"up, whole, case", 1, 0, 1, true, true, {ltoMatchFormatEh}, ltdUpEh, ltmWholeEh, "source"},
      {"all, beginning, no format", 2, 2, 2, false, false, {ltoCaseInsensitiveEh}, ltdAllEh, ltmFromBegingEh,
       "author"},
  };
  // No row contains "zzz", so each case ends in the not-found message, which the answer queued in
  // the loop closes.
  TDBGridEhFindDlg* Dialog = openModeless("zzz");
  test::ModalScript Script;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Emptied per case, so that Calls[0] is the current case's search.
    Calls.clear();
    Dialog->cbFindIn->SetItemIndex(C.Column);
    Dialog->cbFindDirection->SetItemIndex(C.Direction);
    Dialog->cbMatchinType->SetItemIndex(C.Matching);
    Dialog->cbCharCase->SetChecked(C.MatchCase);
    Dialog->cbUseFormat->SetChecked(C.MatchFormat);
    Script.Answer(mrOk);
    findNext(Dialog);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Options, C.Options);
    EXPECT_EQ(Calls[0].Direction, C.Expected);
    EXPECT_EQ(Calls[0].Matching, C.ExpectedMatching);
    EXPECT_EQ(Calls[0].FieldName, QString::fromUtf8(C.FieldName));
  }
}

TEST_F(DBGridFindDlgTest, OnlyTheFirstSearchWrapsOverAllRowsAndCtrlReverses) {
  // Makes source the searched column. The last step relies on it: the SMITH of row 4 is in author,
  // so nothing matches below row 2.
  Grid->SetSelectedIndex(1);
  TDBGridEhFindDlg* Dialog = openModeless("s");
  findNext(Dialog);
  EXPECT_FALSE(Dialog->FirstTry());
  findNext(Dialog);
  // Changing the text sets FirstTry again, so the third search covers all rows and can reach row 2
  // wherever the earlier hits left the grid.
  Dialog->cbText->SetText("smith");
  EXPECT_TRUE(Dialog->FirstTry()) << "a new text wraps again";
  findNext(Dialog);
  Dialog->cbFindDirection->SetItemIndex(0);
  test::ModalScript Script;
  Script.Answer(mrOk);                 // no "smith" below the Smithsonian
  test::KeyDown(VK_RETURN, {ssCtrl});  // Ctrl+Enter: up becomes down
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Direction, ltdAllEh);
  EXPECT_EQ(Calls[1].Direction, ltdDownEh);
  EXPECT_EQ(Calls[2].Direction, ltdAllEh);
  EXPECT_EQ(Calls[3].Direction, ltdDownEh);
}

TEST_F(DBGridFindDlgTest, CtrlFOnTheGridRunsTheModalDialogOverIt) {
  Grid->SetSelectedIndex(1);
  test::ModalScript Script;
  // The key press below returns only after the modal dialog closes, so everything done inside it
  // is scripted first. Enter runs the search, and the modal result then ends the dialog.
  Script.Then([](TModalRequest& R) {
    auto* Dialog = dynamic_cast<TDBGridEhFindDlg*>(R.Form);
    ASSERT_NE(Dialog, nullptr);
    Dialog->cbText->SetText("annals");
    test::KeyDown(VK_RETURN);
    R.Form->SetModalResult(mrCancel);
  });
  test::KeyDown('F', {ssCtrl});
  EXPECT_EQ(Script.Log(), QStringList({QStringLiteral("form TDBGridEhFindDlg 'Поиск'")}));
  // The record found stays current after the dialog is cancelled.
  EXPECT_EQ(number(), 3);
}

TEST_F(DBGridFindDlgTest, RightToLeftMirrorsTheControlsOnceAndBack) {
  const bool WasMiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  // The flag is global, so it is put back however the test ends.
  const TScopeExit Restore([WasMiddleEast] { SysLocale.MiddleEast = WasMiddleEast; });
  TDBGridEhFindDlg* Dialog = openModeless();
  const Integer Left = Dialog->bFind->Left();
  Dialog->SetBiDiMode(bdRightToLeft);
  // Mirroring keeps the width and swaps the margins. For example, in a width of 505 a button 100
  // wide at 390 moves to 505 - 390 - 100 = 15; a second mirroring would return it to 390, which
  // the repeated notice below must not do.
  EXPECT_EQ(Dialog->bFind->Left(), Dialog->ClientWidth() - Left - Dialog->bFind->Width());
  Dialog->Perform(CM_BIDIMODECHANGED, 0, 0);  // a repeated notice mirrors nothing more
  EXPECT_EQ(Dialog->bFind->Left(), Dialog->ClientWidth() - Left - Dialog->bFind->Width());
  Dialog->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(Dialog->bFind->Left(), Left);
}

TEST_F(DBGridFindDlgTest, EscClosesTheModelessDialog) {
  TDBGridEhFindDlg* Dialog = openModeless();
  // With focus in the text box, Esc has to work from a child control and not just from the form.
  Dialog->cbText->SetFocus();
  test::KeyDown(VK_ESCAPE);
  EXPECT_FALSE(Dialog->Visible());
}

TEST_F(DBGridFindDlgTest, AGridFreedUnderTheOpenDialogIsForgotten) {
  TDBGridEhFindDlg* Dialog = openModeless("smith");
  Grid->Free();
  // Clears the fixture's pointer, which would otherwise dangle after the Free.
  Grid = nullptr;
  EXPECT_EQ(Dialog->Grid(), nullptr);
  EXPECT_FALSE(Dialog->bFind->Enabled());
  Dialog->bFindClick(Dialog->bFind);  // a stray click finds nothing and touches no grid
  EXPECT_TRUE(Calls.empty());
}

TEST_F(DBGridFindDlgTest, AClosedDataSetOnlyRemembersTheTextAndAReopenedOneIsSearchedWithALongText) {
  TDBGridEhFindDlg* Dialog = openModeless("adams");
  Query->Close();
  // With the query closed the click makes no search call, yet the text still enters the history
  // list.
  findNext(Dialog);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(textsOf(Dialog->cbText->Items()), QStringList({"adams"}));
  Query->Open();
  // The text matches no row, hence the queued answer, and its full length must arrive uncut.
  Dialog->cbText->SetText(String(10000, QChar('x')));
  test::ModalScript Script;
  Script.Answer(mrOk);
  findNext(Dialog);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Text.size(), 10000);
  EXPECT_EQ(Calls[0].FieldName, QStringLiteral("number")) << "the reopened grid's new column, found by caption";
}

}  // namespace
