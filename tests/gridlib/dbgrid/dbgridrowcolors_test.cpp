// The far-right frozen column count with its errors, the stored odd and
// even row colours, clearing a selection kind no longer allowed, and the
// indicator's title cell: select all and clear, or its menu under the cell.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// A grid over ten records of three fields.
class DBGridRowColorsTest : public DBGridFixture {
protected:
  // The base fixture runs first because Form and Grid come from it. The dataset is filled but
  // stays closed and the grid unbound, so a test can look at an unlinked grid before calling
  // open().
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    for (const char* Name : {"A", "B", "C"}) Data->FieldDefs()->Add(QString::fromLatin1(Name), ftInteger);
    for (int I = 0; I < 10; ++I) Data->AppendRow({I, I * 2, I * 3});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->HandleNeeded();
  }
  // Opens the dataset before the grid is bound to it. Afterwards the grid shows one default column
  // for each of the three fields, which the column limits below rely on.
  void open() {
    Data->Open();
    Grid->SetDataSource(Source);
  }
  // Returns the error's message, or an empty string when the count was accepted. An accepted count
  // stays in the grid, so callers set it back to 0 where the next check needs a clean start. Only
  // the grid's own exception is caught; another type would fail the test.
  String contraError(Integer Value) {
    try {
      Grid->SetContraColCount(Value);
    } catch (const EInvalidGridOperationEh& E) {
      return E.Message;
    }
    return String();
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

}  // namespace

TEST_F(DBGridRowColorsTest, ContraColCountChecksItsRangeOutsideLoading) {
  EXPECT_EQ(contraError(5), String()) << "no link, default columns: any count";
  EXPECT_EQ(Grid->ContraColCount(), 5);
  Grid->SetContraColCount(0);
  EXPECT_EQ(contraError(-1), QStringLiteral("Grid index out of range"));

  // While the form is loading even -1 is stored without an error, so it must be replaced by 0
  // before loading ends.
  BeginLoading(Form);
  EXPECT_EQ(contraError(-1), String());
  Grid->SetContraColCount(0);
  EndLoading(Form);

  open();
  // The limits below are worked out from three columns, so a different count stops the test here.
  ASSERT_EQ(Grid->Columns()->Count(), 3);
  const String TooMany = QStringLiteral("Contra column count must be less than scrollable column count");
  // With nothing frozen all three columns scroll: 3 is not less than 3 and fails, 2 passes.
  EXPECT_EQ(contraError(3), TooMany);
  EXPECT_EQ(contraError(2), String());
  // One frozen column leaves two that scroll, so 1 still passes and 2, accepted a moment ago, now
  // fails.
  Grid->SetFrozenCols(1);
  EXPECT_EQ(contraError(1), String());
  Grid->SetContraColCount(0);
  EXPECT_EQ(contraError(2), TooMany);
}

TEST_F(DBGridRowColorsTest, ARowColourOnceSetNoLongerFollowsTheGridColour) {
  Grid->SetColor(clWhite);
  EXPECT_EQ(Grid->EvenRowColor(), clWhite);
  // The value equals the current grid colour on purpose: storing it must count as a choice even
  // though nothing visible changes. Once the grid turns yellow, the even rows stay white and the
  // untouched odd rows turn yellow.
  Grid->SetEvenRowColor(clWhite);
  Grid->SetColor(clYellow);
  EXPECT_EQ(Grid->EvenRowColor(), clWhite);
  EXPECT_EQ(Grid->OddRowColor(), clYellow);
}

TEST_F(DBGridRowColorsTest, RemovingTheSelectedKindClearsTheSelection) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // Two corners on the same record make the rectangle: the first call starts it at column 0, the
  // second adds column 1.
  Grid->Selection()->Rect()->Select(0, Data->Bookmark(), /*AddSel=*/false);
  Grid->Selection()->Rect()->Select(1, Data->Bookmark(), /*AddSel=*/true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  // This set still holds gstRectangle, so the selection survives; the next one drops it, and the
  // setter itself must clear what is selected.
  Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle, gstAll});
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  Grid->SetAllowedSelections({gstRecordBookmarks, gstAll});
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);

  Grid->SetAllowedSelections({gstColumns, gstRectangle});
  EXPECT_TRUE(Grid->CanSelectType(gstColumns));
  // The allowed set is not the only condition. It still names columns and rectangles, but row
  // selection rules both out.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  EXPECT_FALSE(Grid->CanSelectType(gstColumns));
  EXPECT_FALSE(Grid->CanSelectType(gstRectangle));
}

TEST_F(DBGridRowColorsTest, IndicatorTitlePressesSelectAllThenClear) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  const TGridCoord Cell{0, 0};
  // First is the kind an opening left press selects: gstAll where it is allowed, otherwise
  // bookmarks of the records.
  struct Case {
    TDBGridEhAllowedSelections Allowed;
    TDBGridEhSelectionType First;
  };
  // Each round ends with nothing selected, so the second case starts from the same state as the
  // first.
  for (const Case& C : {Case{{gstRecordBookmarks, gstAll}, gstAll}, Case{{gstRecordBookmarks}, gstRecordBookmarks}}) {
    Grid->SetAllowedSelections(C.Allowed);
    Grid->IndicatorTitleMouseDown(Cell, mbLeft, {}, 2, 2);
    EXPECT_EQ(Grid->Selection()->SelectionType(), C.First);
    Grid->IndicatorTitleMouseDown(Cell, mbRight, {}, 2, 2);
    EXPECT_EQ(Grid->Selection()->SelectionType(), C.First) << "the right button does nothing";
    Grid->IndicatorTitleMouseDown(Cell, mbLeft, {}, 2, 2);
    EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  }
  EXPECT_EQ(Data->RecNo(), 1) << "selecting all returns to the record";

  bool Asked = false;
  // The selection is empty here, so a left press would normally select. Setting Handled makes the
  // grid skip that, and the kind stays gstNon.
  Grid->OnIndicatorTitleMouseDown = [&Asked](TCustomDBGridEh*, TGridCoord, TMouseButton, TShiftState, Integer,
                                             Integer, bool& Handled) {
    Asked = true;
    Handled = true;
  };
  Grid->IndicatorTitleMouseDown(Cell, mbLeft, {}, 2, 2);
  EXPECT_TRUE(Asked);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

TEST_F(DBGridRowColorsTest, TitleButtonPopsTheMenuUnderTheCellAndEatsTheClosingClick) {
  open();
  Form->Show();
  Grid->IndicatorTitle()->SetTitleButton(true);
  const TGridCoord Cell{0, 0};
  const TRect CellRect = Grid->CalcCellRect(0, 0);
  std::vector<TPoint> Points;
  bool DownWhileOpen = false;
  // The responder stands in for the user while the menu is up; it returns no item, so nothing is
  // chosen.
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& Request) -> TMenuItem* {
    Points.push_back(Request.Point);
    // Read here because the button is up again by the time the press returns.
    DownWhileOpen = Grid->IndicatorTitle()->Down();
    // the click that closes the menu lands on the cell
    PostMessage(Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    return nullptr;
  });
  // The responder refers to locals of this test, so it must be taken out even when an ASSERT
  // leaves early. Declared after those locals, this guard is destroyed before them.
  const TScopeExit Restore([&] { SetMenuResponder(Previous); });
  Grid->IndicatorTitleMouseDown(Cell, mbLeft, {}, 2, 2);
  ASSERT_EQ(Points.size(), 1u);
  // The cell rectangle is in client coordinates and the menu request in screen coordinates, hence
  // the conversion of the bottom left corner.
  EXPECT_EQ(Points[0], Grid->ClientToScreen(TPoint{CellRect.Left, CellRect.Bottom}));
  EXPECT_TRUE(DownWhileOpen);
  EXPECT_FALSE(Grid->IndicatorTitle()->Down());
  MSG Left{};
  // Looks only for a left press and leaves the queue as it is. Had the posted click stayed, it
  // would press the title cell again and reopen the menu.
  EXPECT_FALSE(PeekMessage(Left, Grid->Handle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));

  // a handler's own menu, owned by the form, stays
  auto* Own = new TPopupMenu(Form);
  auto* Item = new TMenuItem(Own);
  Own->Items()->Add(Item);
  Grid->OnBuildIndicatorTitleMenu = [Own](TCustomDBGridEh*, TPopupMenu*& Menu) { Menu = Own; };
  Grid->IndicatorTitleMouseDown(Cell, mbLeft, {}, 2, 2);
  ASSERT_EQ(Points.size(), 2u);
  EXPECT_EQ(Own->Items()->Count(), 1);
}

TEST_F(DBGridRowColorsTest, DefaultsAndTheEmptyNoticeAreAssignedIntoTheGrids) {
  TDBGridEh* Source2 = Other;
  Source2->ColumnDefValues()->SetToolTips(true);
  // The values are copied: the tooltip setting arrives, yet each grid keeps an object of its own.
  Grid->SetColumnDefValues(Source2->ColumnDefValues());
  EXPECT_TRUE(Grid->ColumnDefValues()->ToolTips());
  EXPECT_NE(Grid->ColumnDefValues(), Source2->ColumnDefValues());
  Source2->EmptyDataInfo()->SetText(QStringLiteral("No references"));
  // Taken before the assignment, so the comparison afterwards shows that the same object received
  // the new text.
  TGridEmptyDataInfoEh* Own = Grid->EmptyDataInfo();
  Grid->SetEmptyDataInfo(Source2->EmptyDataInfo());
  EXPECT_EQ(Grid->EmptyDataInfo(), Own);
  EXPECT_EQ(Grid->EmptyDataInfo()->Text(), QStringLiteral("No references"));
}
