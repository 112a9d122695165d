// The customize-columns dialog over a catalog grid, driven by real clicks
// and keys inside its modal run: the lists it opens with, hiding and showing,
// moving through hidden neighbours, widths by the input box, what OK and
// Cancel write back, and the size the centre remembers.
#include "gridlib/dbgrid/customizecolumnsdlg.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/editors/speedbutton.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

using TDialog = TDBGridEhCustomizeColumnsDialog;

class CustomizeColumnsDlgTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    auto* Data = new TRowListDataSet(Form);
    for (const char* Name : {"author", "journal", "year", "title"}) Data->FieldDefs()->Add(Name, ftString, 20);
    Data->AppendRow({String("Adams"), String("Annals"), String("1901"), String("Letters")});
    Data->Open();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    const std::pair<const char*, Integer> Columns[] = {{"author", 80}, {"journal", 90}, {"year", 50}, {"title", 120}};
    for (const auto& [Name, Width] : Columns) {
      TColumnEh* Column = Grid->Columns()->Add();
      Column->SetFieldName(Name);
      Column->SetWidth(Width);
    }
    // These two options are what the dialog's width and move buttons depend on.
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnResize, dghColumnMove});
  }

  // The grid's columns in order, a hidden one marked "-", with its width.
  QStringList gridLayout() {
    QStringList Layout;
    // A hidden journal column 90 wide reads "-journal:90".
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
      TColumnEh* Column = Grid->Columns()->Items(I);
      Layout << QStringLiteral("%1%2:%3").arg(Column->Visible() ? "" : "-", Column->FieldName()).arg(Column->Width());
    }
    return Layout;
  }
  // The names a list shows, top to bottom.
  static QStringList listed(TMemTableEh* Table) {
    QStringList Names;
    // Reading the names moves the table's cursor, and the dialog's buttons act on the current row,
    // so the place is kept and restored. An empty bookmark means there is no row to go back to.
    const TBookmark Current = Table->GetBookmark();
    for (Table->First(); !Table->Eof(); Table->Next()) Names << Table->FieldByName("ColumnName")->AsString();
    if (!Current.isEmpty()) Table->GotoBookmark(Current);
    return Names;
  }
  // A click in the name cell of a list's data row (0 the first).
  static void clickRow(TDBGridEh* List, Integer DataRow, TShiftState Shift = {}) {
    // Row 0 of the list is its title row, so data row 0 is cell row 1.
    const TRect R = List->CellRect(0, DataRow + 1, false);
    test::Click(List, TPoint{R.Left + 5, R.Top + 3}, mbLeft, Shift);
  }
  static void click(TControl* Button) { test::Click(Button, TPoint{5, 5}); }

  // Opens the dialog through the centre; Step acts inside the modal run.
  bool run(const std::function<void(TDialog*)>& Step) {
    // The step must be queued before the dialog opens, because the call below returns only when
    // the dialog closes. Each step therefore has to end by clicking OK or Cancel; the result is
    // true for OK and false for Cancel.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) { Step(static_cast<TDialog*>(Request.Form)); });
    return ExecuteCustomizeColumnsDialogProc(Grid, Center()->DBGridEhCustomizeColumnsDialogSize, nullptr);
  }
  TDBGridEhCenter* Center() { return Grid->Center(); }
};

TEST_F(CustomizeColumnsDlgTest, OpensWithBothListsTheTextsAndTheButtonsTheGridAllows) {
  ASSERT_EQ(ExecuteCustomizeColumnsDialogProc, &ExecuteCustomizeColumnsDialogEh) << "start-up installs the launcher";
  Grid->Columns()->Items(1)->SetVisible(false);
  Grid->Columns()->Items(0)->Title()->SetCaption("Who|Author");
  run([&](TDialog* D) {
    EXPECT_EQ(D->ClientWidth(), 467);
    EXPECT_EQ(D->ClientHeight(), 441);
    EXPECT_EQ(D->Caption(), QStringLiteral("Настройка столбцов"));
    EXPECT_EQ(D->Label1->Caption(), QStringLiteral("Видимые столбцы"));
    EXPECT_EQ(D->Label2->Caption(), QStringLiteral("Скрытые столбцы"));
    EXPECT_EQ(D->GridVisibleColumns->Columns()->Items(0)->Title()->Caption(), QStringLiteral("Имя"));
    EXPECT_EQ(D->GridVisibleColumns->Columns()->Items(1)->Title()->Caption(), QStringLiteral("Ширина"));
    EXPECT_EQ(D->GridHiddenColumns->Columns()->Items(0)->Title()->Caption(), QStringLiteral("Имя"));
    EXPECT_EQ(D->bHide->Hint(), QStringLiteral("Скрыть"));
    EXPECT_EQ(D->bCancel->Caption(), QStringLiteral("Отмена"));
    // The two levels of the title "Who|Author" are shown joined by a dash, and the other columns
    // show their field names. The hidden journal is left to the second list.
    EXPECT_EQ(listed(D->MemTableEh1), QStringList({"Who - Author", "year", "title"}));
    EXPECT_EQ(listed(D->MemTableEh2), QStringList({"journal"}));
    EXPECT_TRUE(D->bSetWidth->Enabled());
    EXPECT_TRUE(D->bMoveUp->Enabled());
    click(D->bCancel);
  });

  // Without the two options, changing widths and moving are off, but hiding still works.
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghColumnResize, dghColumnMove});
  run([&](TDialog* D) {
    EXPECT_FALSE(D->bSetWidth->Enabled());
    EXPECT_FALSE(D->bMoveUp->Enabled());
    EXPECT_FALSE(D->bMoveDown->Enabled());
    EXPECT_TRUE(D->bHide->Enabled());
    click(D->bCancel);
  });
}

TEST_F(CustomizeColumnsDlgTest, OkWritesOrderVisibilityAndWidthsCancelWritesNothing) {
  const QStringList Before = gridLayout();
  // The same edits are run twice, so the button that closes the dialog is the only difference
  // between the two outcomes.
  auto edit = [&](TDialog* D) {
    clickRow(D->GridVisibleColumns, 1);  // journal
    click(D->bHide);
    EXPECT_EQ(listed(D->MemTableEh2), QStringList({"journal"}));
    clickRow(D->GridVisibleColumns, 1);  // year, behind the hidden journal
    // Hidden columns keep their place in the order, and one click moves past one neighbour, hidden
    // or not. From author, (journal), year, title the first click only passes the hidden journal,
    // so the visible list looks unchanged. The second passes author, and the third finds year
    // already first.
    click(D->bMoveUp);
    EXPECT_EQ(listed(D->MemTableEh1), QStringList({"author", "year", "title"})) << "past a hidden neighbour";
    click(D->bMoveUp);
    EXPECT_EQ(listed(D->MemTableEh1), QStringList({"year", "author", "title"}));
    click(D->bMoveUp);
    EXPECT_EQ(listed(D->MemTableEh1), QStringList({"year", "author", "title"})) << "the first record stays";
  };
  EXPECT_FALSE(run([&](TDialog* D) {
    edit(D);
    click(D->bCancel);
  }));
  EXPECT_EQ(gridLayout(), Before);

  EXPECT_TRUE(run([&](TDialog* D) {
    edit(D);
    click(D->bOk);
  }));
  EXPECT_EQ(gridLayout(), QStringList({"year:50", "author:80", "-journal:90", "title:120"}));
  // Each update lock taken while writing back must be released, or the grid's columns would stay
  // locked after OK.
  EXPECT_EQ(Grid->Columns()->UpdateCount(), 0);
}

TEST_F(CustomizeColumnsDlgTest, DoubleClicksAndCtrlArrowsMoveRowsBetweenTheLists) {
  EXPECT_TRUE(run([&](TDialog* D) {
    // Cell row 2 is the second data row, journal, because the title is row 0.
    const TRect R = D->GridVisibleColumns->CellRect(0, 2, false);
    test::DblClick(D->GridVisibleColumns, TPoint{R.Left + 5, R.Top + 3});
    EXPECT_EQ(listed(D->MemTableEh2), QStringList({"journal"}));
    EXPECT_EQ(D->GridVisibleColumns->Bookmarks()->Count(), 0);

    clickRow(D->GridVisibleColumns, 0);
    test::Key(VK_RIGHT, {ssCtrl});
    // The hidden list follows the grid's order, not the order of hiding: author went last but
    // stands first.
    EXPECT_EQ(listed(D->MemTableEh2), QStringList({"author", "journal"}));

    clickRow(D->GridHiddenColumns, 1);
    test::Key(VK_LEFT, {ssCtrl});
    EXPECT_EQ(listed(D->MemTableEh1), QStringList({"journal", "year", "title"}));
    // With journal shown again, author is the only row left in the hidden list, so it is now at
    // cell row 1.
    const TRect H = D->GridHiddenColumns->CellRect(0, 1, false);
    test::DblClick(D->GridHiddenColumns, TPoint{H.Left + 5, H.Top + 3});
    EXPECT_TRUE(D->MemTableEh2->IsEmpty());
    EXPECT_EQ(D->GridVisibleColumns->SumList()->Active(), true);
    click(D->bOk);
  }));
  // Hiding and showing again must bring each column back to its old place and width.
  EXPECT_EQ(gridLayout(), QStringList({"author:80", "journal:90", "year:50", "title:120"}));
}

TEST_F(CustomizeColumnsDlgTest, HidingEveryColumnIsAllowed) {
  EXPECT_TRUE(run([&](TDialog* D) {
    // The plain first click starts a new selection and the Ctrl clicks add to it, so all four rows
    // end up selected.
    for (Integer I = 0; I < 4; ++I) clickRow(D->GridVisibleColumns, I, I ? TShiftState{ssCtrl} : TShiftState{});
    EXPECT_EQ(D->GridVisibleColumns->Bookmarks()->Count(), 4);
    click(D->bHide);
    EXPECT_TRUE(D->MemTableEh1->IsEmpty());
    click(D->bHide);  // an empty list: nothing
    click(D->bOk);
  }));
  // Hidden columns are written back with their order and widths intact.
  EXPECT_EQ(gridLayout(), QStringList({"-author:80", "-journal:90", "-year:50", "-title:120"}));
}

TEST_F(CustomizeColumnsDlgTest, TheWidthBoxWritesEverySelectedRowAndRefusesANonInteger) {
  EXPECT_TRUE(run([&](TDialog* D) {
    clickRow(D->GridVisibleColumns, 0);
    clickRow(D->GridVisibleColumns, 2, {ssCtrl});
    clickRow(D->GridVisibleColumns, 3, {ssCtrl});
    // The input box is a second modal run inside the dialog's own, so it gets its own script. The
    // answer is queued before the click, because the click does not return until the box is
    // closed.
    test::ModalScript Box;
    String Shown;
    Box.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Caption, QStringLiteral("Введите цифровое значение"));
      EXPECT_EQ(Request.Text, QStringLiteral("Ширина столбца(ов)"));
      Shown = Request.Value;
      Request.Value = "77";
      Request.Result = mrOk;
    });
    click(D->bSetWidth);
    EXPECT_EQ(Shown, QStringLiteral("80")) << "the first selected row's width";

    // A plain click drops the three-row selection, so the next width would concern journal alone.
    clickRow(D->GridVisibleColumns, 1);
    Box.Then([](TModalRequest& Request) {
      Request.Value = "wide";
      Request.Result = mrOk;
    });
    // The handler is called directly, so the exception comes straight back to the check rather
    // than through the handling of a mouse message.
    EXPECT_THROW(D->bSetWidthClick(D->bSetWidth), EConvertError);
    click(D->bOk);
  }));
  // The refused text wrote nothing: journal keeps 90, while the three rows selected earlier have
  // 77.
  EXPECT_EQ(gridLayout(), QStringList({"author:77", "journal:90", "year:77", "title:77"}));
}

TEST_F(CustomizeColumnsDlgTest, TheCentreRemembersTheSizeTheUserGave) {
  // the centre serves every suite after this one: it keeps the size it had
  const TScopeExit Restore([this, Kept = Center()->DBGridEhCustomizeColumnsDialogSize] {
    Center()->DBGridEhCustomizeColumnsDialogSize = Kept;
  });
  Center()->DBGridEhCustomizeColumnsDialogSize = TSize{0, 0};
  run([&](TDialog* D) {
    // The dialog is resized and then cancelled: the size is remembered even though the column
    // changes are dropped.
    D->SetBounds(D->Left(), D->Top(), 600, 520);
    click(D->bCancel);
  });
  EXPECT_EQ(Center()->DBGridEhCustomizeColumnsDialogSize, (TSize{600, 520}));
  run([&](TDialog* D) {
    EXPECT_EQ(D->Width(), 600);
    EXPECT_EQ(D->Height(), 520);
    // The two lists share what is left of the panel after 60 pixels: a panel 600 wide would give
    // each (600 - 60) / 2 = 270.
    EXPECT_EQ(D->PanelVisibleColumns->Width(), (D->Panel1->Width() - 60) / 2);
    EXPECT_EQ(D->PanelHiddenColumns->Width(), D->PanelVisibleColumns->Width());
    click(D->bCancel);
  });
}

}  // namespace

TEST_F(CustomizeColumnsDlgTest, ASettingsChangeToRightToLeftMirrorsTheChildrenOnce) {
  run([&](TDialog* D) {
    const Integer OkLeft = D->bOk->Left();
    // The mirrored left edge is as far from the left side as the button's right edge was from the
    // right side. In a client area 467 wide, a button 75 wide at 300 would move to 467 - 300 - 75
    // = 92.
    const Integer Mirrored = D->ClientWidth() - OkLeft - D->bOk->Width();
    D->Perform(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(D->bOk->Left(), OkLeft) << "left to right: nothing to flip";
    D->SetBiDiMode(bdRightToLeft);
    SysLocale.MiddleEast = true;
    // The flag is shared by the whole program, so it is put back when the step ends, however it
    // ends.
    const TScopeExit Restore([] { SysLocale.MiddleEast = false; });
    D->Perform(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(D->bOk->Left(), Mirrored);
    // Mirroring twice would bring the button back to where it began, so the dialog has to know
    // that it has already flipped its children.
    D->Perform(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(D->bOk->Left(), Mirrored) << "a second change keeps the mirrored place";
    click(D->bCancel);
  });
}
