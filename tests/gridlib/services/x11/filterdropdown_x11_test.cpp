// The column title's filter drop-down and the custom filter dialog as a user
// meets them on the X server: the title filter shortcut, typing into the
// search box, a drag over four rows and OK filter the query
// to what sqlite3 counts; the pictures of the drop-down (left to right and
// right to left) and of the dialog go to the review folder.
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/services/dbgridfilterdropdownforms.h"
#include "gridlib/services/simplefilterdialog.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace x11test;

// Puts a grid over twelve references and drives its drop-down with mouse and keys sent through
// Input. The helpers turn list rows and controls into screen points, send the input, then wait for
// the application's event queue, so a test can read the form's state straight after a call. The
// drop-down is reached through one global reference that is shared between tests, so TearDown
// closes it if it is still open. A test must drop the form down before it uses the list, the
// search box or the ticks, since those helpers dereference form() unchecked.
class FilterDropDownX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, AUTHOR VARCHAR(40), JOURNAL VARCHAR(60), YEAR INTEGER)");
    // The expected numbers in the tests rest on these rows. They hold ten distinct journals, with
    // Journal of Hepatology and Journal of Urology twice each; four names contain "journal" and
    // five contain "of".
    Raw.Exec("INSERT INTO refs (AUTHOR, JOURNAL, YEAR) VALUES "
             "('Adams', 'Annals of Surgery', 1998), ('Brown', 'Journal of Hepatology', 2001),"
             "('Иванов', 'Вестник хирургии', 2003), ('Smith', 'Journal of Urology', 2005),"
             "('Smithson', 'Lancet', 2007), ('Carter', 'Journal of Clinical Oncology', 2009),"
             "('Smith', 'Journal of Hepatology', 2011), ('Davis', 'Kidney International', 2013),"
             "('Evans', 'Journal of Pediatrics', 2015), ('Петров', 'Кардиология', 2017),"
             "('Frank', 'Journal of Urology', 2019), ('Grant', 'Nature Medicine', 2020)");
    // Together with the title button set below, this makes the column sortable, which the first
    // test relies on when it expects SortButton1 to be visible.
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
    Grid->STFilter()->SetVisible(true);
    Grid->STFilter()->SetLocation(stflInTitleFilterEh);
    Grid->STFilter()->SetFilterButtonDrawTime(fbdtAlwaysEh);
    Grid->STFilter()->SetLocal(true);  // the dataset features filter the open query
    // the value list: the distinct journals as sqlite3 gives them
    Grid->OnFillSTFilterListValues = [this](TCustomDBGridEh*, TColumnEh*, TStrings* Items, bool& Processed) {
      for (const String& V : Raw.Rows("SELECT DISTINCT JOURNAL FROM refs ORDER BY JOURNAL")) Items->Add(V);
      Processed = true;
    };
    open("SELECT * FROM refs\nORDER BY ID", {"AUTHOR", "JOURNAL", "YEAR"});
    journal()->Title()->SetCaption(QStringLiteral("Journal"));
    journal()->Title()->SetTitleButton(true);
    journal()->SetWidth(220);
    ASSERT_TRUE(waitHandled());
  }
  void TearDown() override {
    if (form() && form()->Visible()) form()->bCancelClick(nullptr);
    // This flag is global and outlives the test, so it is reset here, or the grids of later tests
    // would run with the right-to-left setting.
    SysLocale.MiddleEast = false;
    ServicesX11Fixture::TearDown();
  }

  TColumnEh* journal() { return Grid->Columns()->Items(1); }
  // Null until the drop-down has first been created, hence the null checks in TearDown and in the
  // waits for it.
  static TDBGridFilterDropDownForm* form() {
    return static_cast<TDBGridFilterDropDownForm*>(TDBGridFilterDropDownForm::GetGlobalRef());
  }
  TFilterDropDownFormListboxEh* list() { return form()->FilterList(); }

  // Drops the Journal title's filter form down with the grid's shortcut
  // (Ctrl+T) typed on the X server; waits for it.
  void dropDownByKeys() {
    // Selects the Journal column first, because the shortcut carries no column of its own; the
    // focus wait keeps the chord from being typed before the grid can receive it.
    Grid->SetSelectedIndex(1);
    ASSERT_TRUE(waitUntil([this] { return Grid->Focused(); }));
    Input.Chord(SymControl, TKeySym('t'));
    ASSERT_TRUE(waitUntil([] { return form() && form()->Visible() && widgetOf(form()); }));
    waitShown(form());
  }
  // Row counts the rows the list shows now, with select-all as row 0, so found values start at 1.
  // The result is in screen coordinates, as Input needs, and goes stale once the list changes.
  TPoint rowCentre(Integer Row) {
    const TRect R = list()->ItemRect(Row);
    return list()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void clickRow(Integer Row) {
    const TPoint P = rowCentre(Row);
    Input.Click(P.X, P.Y);
    ASSERT_TRUE(waitHandled());
  }
  // Presses on From and releases on To, passing over every row between.
  void dragRows(Integer From, Integer To) {
    TPoint P = rowCentre(From);
    Input.MoveTo(P.X, P.Y);
    Input.Press(XLeft);
    ASSERT_TRUE(waitHandled());
    // Each row gets its own move, handled before the next one is sent, so that no row is skipped.
    // dragRows(1, 4) presses on 1 and moves over 2, 3 and 4; with To below From the loop does not
    // run and the button is released on From.
    for (Integer Row = From + 1; Row <= To; ++Row) {
      P = rowCentre(Row);
      Input.MoveTo(P.X, P.Y);
      ASSERT_TRUE(waitHandled());
    }
    Input.Release(XLeft);
    ASSERT_TRUE(waitHandled());
  }
  void typeInSearchBox(const char* Text) {
    TDBEditEh* Edit = form()->SearchEdit();
    // The click in the middle of the box gives it the focus before typing. The wait compares the
    // whole content, so the box must start out empty and Text must be Latin-1.
    const TPoint S = Edit->ClientToScreen(TPoint{Edit->Width() / 2, Edit->Height() / 2});
    Input.Click(S.X, S.Y);
    type(Text);
    ASSERT_TRUE(waitUntil([&] { return form()->SearchEdit()->Text() == QString::fromLatin1(Text); }))
        << "search box: " << form()->SearchEdit()->Text().toStdString();
    ASSERT_TRUE(waitHandled());
  }
  QStringList checked() {
    QStringList R;
    // The flags are indexed by the full value list, not by the rows the search leaves visible, so
    // the names come from BaseList. Select-all is not among them.
    const std::vector<bool>& C = form()->ListValuesCheckingState();
    for (size_t I = 0; I < C.size(); ++I)
      if (C[I]) R << form()->BaseList()->Strings(Integer(I));
    return R;
  }
  QImage gridAndDropDown() { return grab(onScreen(Form).united(onScreen(form()))); }

  // an unexpected modal window (an error message) fails the test instead of waiting
  test::ModalScript NoModalExpected;
};

}  // namespace

TEST_F(FilterDropDownX11Test, ShortcutTypeDragOverFourRowsAndOkFilterTheQuery) {
  ASSERT_TRUE(Input.Ready());
  dropDownByKeys();
  EXPECT_EQ(form()->Column(), journal());
  EXPECT_TRUE(form()->SortButton1()->Visible());
  typeInSearchBox("journal");
  // The values begin with a capital "Journal", so finding them with "journal" also shows that the
  // search ignores case. The count is asserted because the drag below needs rows 1 to 4 to exist.
  ASSERT_EQ(list()->Items()->Count(), 5) << "select-all and the four journals found";
  dragRows(1, 4);
  const QStringList Ticked{"Journal of Clinical Oncology", "Journal of Hepatology", "Journal of Pediatrics",
                           "Journal of Urology"};
  EXPECT_EQ(checked(), Ticked);
  // Only four of the ten values are ticked, yet select-all shows as checked: its state follows the
  // rows the search found, not the whole list.
  EXPECT_EQ(form()->SelectAllState(), cbChecked);
  clickAt(form()->bOk, TPoint{form()->bOk->Width() / 2, form()->bOk->Height() / 2});
  ASSERT_TRUE(waitUntil([] { return !form()->Visible(); }));
  EXPECT_EQ(journal()->STFilter()->ExpressionStr(),
            QStringLiteral("in ('Journal of Clinical Oncology','Journal of Hepatology','Journal of Pediatrics',"
                           "'Journal of Urology')"));
  const std::vector<String> Expected =
      Raw.Rows("SELECT COUNT(*) FROM refs WHERE JOURNAL IN ('Journal of Clinical Oncology',"
               "'Journal of Hepatology','Journal of Pediatrics','Journal of Urology')");
  ASSERT_EQ(Expected.size(), 1u);
  EXPECT_EQ(QString::number(Query->RecordCount()), Expected[0]);
  // Clinical Oncology 1, Hepatology 2, Pediatrics 1 and Urology 2 make 6 rows. The fixed number
  // also catches a change in the test data, which the comparison with sqlite3 would let through.
  EXPECT_EQ(Query->RecordCount(), 6);
  SaveForReview(grab(onScreen(Form)), QStringLiteral("filterdropdown-x11-filtered.png"));
}

TEST_F(FilterDropDownX11Test, AClickOnTheTitleFilterButtonDropsItDownAndASecondClickClosesIt) {
  ASSERT_TRUE(Input.Ready());
  const TRect Title = Grid->CellRect(Grid->DataColToGridCol(1), 0, /*IncludeCellLines=*/true);
  // The filter button sits at the title's right end, so the point is taken 6 pixels in from that
  // edge and halfway down.
  const TPoint OnButton{Title.Right - 6, (Title.Top + Title.Bottom) / 2};
  clickAt(Grid, OnButton);
  ASSERT_TRUE(waitUntil([] { return form() && form()->Visible() && widgetOf(form()); }));
  EXPECT_EQ(form()->Column(), journal());
  EXPECT_TRUE(Grid->InTitleFilterListboxVisible());
  waitShown(form());
  clickAt(Grid, OnButton);
  ASSERT_TRUE(waitUntil([] { return !form()->Visible(); }));
  // The wait above ends at the first moment the form is hidden; this one keeps watching, since the
  // same click could still reach the button and drop the form down again.
  EXPECT_TRUE(staysTrue([] { return !form()->Visible(); })) << "the click that closed it opened it again";
  EXPECT_FALSE(Grid->InTitleFilterListboxVisible());
}

TEST_F(FilterDropDownX11Test, PictureOfTheDropDownWithMatchesAndTwoTicks) {
  ASSERT_TRUE(Input.Ready());
  dropDownByKeys();
  typeInSearchBox("of");
  // With "of" the rows are select-all, Annals of Surgery, then the journals of Clinical Oncology,
  // Hepatology, Pediatrics and Urology. Rows 2 and 4 tick Clinical Oncology and Pediatrics, two of
  // five found, so select-all turns grey.
  clickRow(2);
  clickRow(4);
  EXPECT_EQ(checked().size(), 2);
  EXPECT_EQ(form()->SelectAllState(), cbGrayed);
  SaveForReview(gridAndDropDown(), QStringLiteral("filterdropdown-x11-journal.png"));
}

TEST_F(FilterDropDownX11Test, PictureOfTheCustomFilterDialog) {
  ASSERT_TRUE(Input.Ready());
  dropDownByKeys();
  test::ModalScript Script;
  // The step is registered before the click that opens the dialog, because it has to run while the
  // dialog is modal.
  Script.Then([this](TModalRequest& R) {
    auto* D = dynamic_cast<TDBGridEhSimpleFilterDialog*>(R.Form);
    ASSERT_TRUE(D);
    ASSERT_TRUE(waitUntil([D] { return widgetOf(D) && widgetOf(D)->isVisible(); }));
    // The combo box items carry their operator code in the object slot as a plain integer, not a
    // real pointer. Choosing by code keeps the test independent of the items' order; an unknown
    // code leaves the selection as it was.
    auto select = [](TComboBox* Box, Integer Code) {
      for (Integer I = 0; I < Box->Items()->Count(); ++I)
        if (Box->Items()->Objects(I) == reinterpret_cast<TObject*>(std::intptr_t(Code))) Box->SetItemIndex(I);
    };
    select(D->ComboBox1, 11);  // "содержит"
    D->DBComboBoxEh1->SetText(QStringLiteral("abc"));
    clickAt(D->rbOr, TPoint{6, D->rbOr->Height() / 2});
    select(D->ComboBox2, 3);  // "больше"
    D->DBComboBoxEh2->SetText(QStringLiteral("5"));
    // The texts and operators are set by direct calls, but the radio button is clicked through the
    // X server, so its change has to be awaited before the picture and OK.
    ASSERT_TRUE(waitUntil([D] { return D->rbOr->Checked(); }));
    EXPECT_EQ(D->Caption(), QStringLiteral("Пользовательский фильтр"));
    SaveForReview(grab(onScreen(D).adjusted(-8, -30, 8, 8)), QStringLiteral("filterdropdown-x11-custom-filter.png"));
    clickAt(D->bOk, TPoint{D->bOk->Width() / 2, D->bOk->Height() / 2});
    ASSERT_TRUE(waitUntil([D] { return D->ModalResult() == mrOk; }));
  });
  clickAt(form()->CustomFilterButton(), TPoint{20, form()->CustomFilterButton()->Height() / 2});
  ASSERT_TRUE(waitUntil([&Script] { return Script.Remaining() == 0; }));
  // a text column's values are quoted, also when its filter was never set
  const TSTFilterExpressionEh E = journal()->STFilter()->Expression();
  // Code 11 with abc becomes foLike with the operand wrapped in percent signs, the radio button
  // gives OR, and code 3 with 5 gives the greater-than part. The quotes belong to the expression
  // text only; the operands checked below are without them.
  EXPECT_EQ(journal()->STFilter()->ExpressionStr(), QStringLiteral("~'%abc%' OR >'5'"));
  EXPECT_EQ(E.Operator1, foLike);
  EXPECT_EQ(VarToStr(E.Operand1), QStringLiteral("%abc%"));
  EXPECT_EQ(E.Relation, foOR);
  EXPECT_EQ(E.Operator2, foGreaterThan);
  EXPECT_EQ(VarToStr(E.Operand2), QStringLiteral("5"));
}

TEST_F(FilterDropDownX11Test, PictureOfTheRightToLeftDropDown) {
  ASSERT_TRUE(Input.Ready());
  // Set along with the grid's BiDiMode and before the form drops down, so that the form is laid
  // out right to left when it appears.
  SysLocale.MiddleEast = true;
  Grid->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(waitHandled());
  dropDownByKeys();
  EXPECT_TRUE(form()->UseRightToLeftAlignment());
  EXPECT_GT(form()->bOk->Left(), form()->bCancel->Left()) << "the buttons mirrored";
  typeInSearchBox("of");
  clickRow(2);
  SaveForReview(gridAndDropDown(), QStringLiteral("filterdropdown-x11-right-to-left.png"));
}
