// The navigator beside the horizontal scroll bar and a dragged column title
// on the X server, driven by real input: holding prior, the totals of a
// selection and a title dragged across two columns.  The pictures go to the
// review folder.
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/navigatorpanel.h"
#include "gridlib/services/titledragwin.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

// The grid is switched from the fixture's query to a memory table, so these tests need no SQL.
// SetUp leaves the cursor on the first record with the grid focused, and the tests count their
// moves from there.
class NavigatorX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("YEAR"), ftInteger);
    Table->FieldDefs()->Add(QStringLiteral("PAGES"), ftFloat);
    Table->FieldDefs()->Add(QStringLiteral("TITLE"), ftString, 40);
    Table->CreateDataSet();
    for (int I = 1; I <= 1234; ++I) {
      Table->Append();
      // Years run from 1990 to 2019 and pages from 0.5 to 6.5: record 1 gets 1991 and 1.5, record
      // 7 gets 1997 and 0.5.
      Table->FieldByName("YEAR")->SetAsInteger(1990 + I % 30);
      Table->FieldByName("PAGES")->SetAsFloat(I % 7 + 0.5);
      Table->FieldByName("TITLE")->SetAsString(QStringLiteral("Article %1").arg(I));
      Table->Post();
    }
    // Appending leaves the cursor on the last record.
    Table->First();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Grid->SetAllowedSelections(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
    static_cast<THorzDBGridEhScrollBar*>(Grid->HorzScrollBar())->ExtraPanel()->SetVisible(true);
    Grid->SetDataSource(Source);
    for (const char* Name : {"YEAR", "PAGES", "TITLE"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    showActive();
    Grid->SetFocus();
    ASSERT_TRUE(waitHandled());
  }
  // The panel is reached through the control of the horizontal scroll bar, and the casts rely on
  // the data grid creating these very classes.
  TDBGridEhNavigatorPanel* navigator() {
    return static_cast<TDBGridEhScrollBarPanelControl*>(Grid->HorzScrollBarPanelControl())->ExtraPanel();
  }
  // The result is in screen coordinates, as Input expects.
  TPoint middleOf(TControl* Control) { return Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2}); }

  TMemTableEh* Table = nullptr;
};

}  // namespace

TEST_F(NavigatorX11Test, RecordsInfoButtonsAndTheTotalsOfSelectedRows) {
  // The rows aren't all adjacent, so the count of three comes from separate bookmarks and not from
  // a range.
  for (int RecNo : {2, 3, 5}) {
    Table->SetRecNo(RecNo);
    Grid->Bookmarks()->SetCurrentRowSelected(true);
  }
  // Prior is disabled only on the first record, so the cursor goes back there before the check.
  Table->First();
  ASSERT_TRUE(waitHandled());
  EXPECT_EQ(navigator()->GetRecordsInfoText(), "1234 (3)");
  EXPECT_FALSE(navigator()->Button(nbPriorEh)->Enabled());
  EXPECT_FALSE(navigator()->SelectionInfoPanelText().isEmpty());
  SaveForReview(grab(onScreen(Grid->HorzScrollBarPanelControl())), QStringLiteral("navigator-x11-rows.png"));
}

TEST_F(NavigatorX11Test, TheTotalsOfARectangle) {
  TDBGridEhSelection* Sel = Grid->Selection();
  Table->SetRecNo(1);
  // Each corner takes the bookmark of the current record, so the cursor moves before each call.
  // The second call extends the first: columns 0 and 1 over records 1 to 4 make the 8 cells
  // expected below.
  Sel->Rect()->Select(0, Table->Bookmark(), false);
  Table->SetRecNo(4);
  Sel->Rect()->Select(1, Table->Bookmark(), true);
  ASSERT_TRUE(waitHandled());
  EXPECT_TRUE(navigator()->SelectionInfoPanelText().contains(QStringLiteral("КОЛ-ВО: 8")))
      << navigator()->SelectionInfoPanelText().toStdString();
  SaveForReview(grab(onScreen(Grid)), QStringLiteral("navigator-x11-rectangle.png"));
}

TEST_F(NavigatorX11Test, HoldingNextMovesOnUntilReleased) {
  const TPoint P = middleOf(navigator()->Button(nbNextEh));
  Input.MoveTo(P.X, P.Y);
  Input.Press(XLeft);
  // A single click would move one record, from 1 to 2; reaching 4 takes the repeats of a held
  // button.
  ASSERT_TRUE(waitUntil([this] { return Table->RecNo() >= 4; })) << "at " << Table->RecNo();
  Input.Release(XLeft);
  ASSERT_TRUE(waitHandled());
  // The position is read after the release has been handled, so a step already under way isn't
  // mistaken for a later one.
  const int Stopped = Table->RecNo();
  EXPECT_TRUE(staysTrue([&] { return Table->RecNo() == Stopped; })) << "moved on to " << Table->RecNo();
}

TEST_F(NavigatorX11Test, DraggingATitleAcrossTwoColumns) {
  Grid->Style()->SetTitleStartColumnMovingAnimationTime(0);
  // Both columns are selected beforehand, so the drag starts on a title within a selection of two.
  for (int I = 0; I < 2; ++I) Grid->Selection()->Columns()->Add(Grid->Columns()->Items(I));
  // Row 0 holds the titles; grid columns 1 and 3 are two columns apart.
  const TRect From = Grid->CalcCellRect(1, 0);
  const TRect To = Grid->CalcCellRect(3, 0);
  const TPoint Start = Grid->ClientToScreen(TPoint{From.Left + 10, (From.Top + From.Bottom) / 2});
  const TPoint End = Grid->ClientToScreen(TPoint{To.Left + 30, (From.Top + From.Bottom) / 2});
  Input.MoveTo(Start.X, Start.Y);
  Input.Press(XLeft);
  // The pointer travels in steps of 10 pixels, each handled before the next, so the grid sees a
  // drag and not one jump. The last step may fall short of End: from 100 towards 255 it stops at
  // 250.
  for (int X = Start.X; X <= End.X; X += 10) {
    Input.MoveTo(X, Start.Y);
    ASSERT_TRUE(waitHandled());
  }
  ASSERT_TRUE(waitUntil([] { return GetTitleDragWin()->Visible(); }));
  ASSERT_TRUE(waitHandled());
  // The area is extended 60 pixels upwards to take in a floating title that rises above the grid.
  SaveForReview(grab(onScreen(Grid).adjusted(0, -60, 0, 0)), QStringLiteral("titledragwin-x11-drag.png"));
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([] { return !GetTitleDragWin()->Visible(); }));
}
