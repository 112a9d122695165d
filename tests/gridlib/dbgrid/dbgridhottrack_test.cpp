// The data grid under a moving mouse: what is repainted, the filter
// buttons as hot elements and the text bounds of the cell under the mouse.
#include "gridlib/axisgrid/placeboxes.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <gtest/gtest.h>

namespace {

class DBGridHotTrackTest : public DBGridPaintFixture {
protected:
  void SetUp() override {
    DBGridPaintFixture::SetUp();
    open({{"a", 1}, {"bbbbbb", 2}, {"c", 3}});
    Form->Show();
    painted();
  }
  // The bounding box of what the window has to repaint; empty when nothing.
  TRect invalid() {
    gdi::RECT R{};
    return gdi::GetUpdateRect(Painted->Handle(), &R, /*Erase=*/0) ? TRect(R) : TRect();
  }
  // The mouse at (X, Y) of the painted grid (the grid's handler of mouse
  // moves, without the message loop that would paint at once).
  TRect repaintedAfterMoveTo(TPoint P) {
    painted();
    Painted->UpdateHotTrackAtPos(P);
    return invalid();
  }
  TRect whole(Integer ARow) {
    const TRect R = Painted->CellRect(0, ARow, true);
    return TRect(0, R.Top, Painted->CellRect(Painted->ColCount() - 1, ARow, true).Right, R.Bottom);
  }
  TRect cellWithLines(Integer ACol, Integer ARow) { return Painted->CellRect(ACol, ARow, true); }
};

TEST_F(DBGridHotTrackTest, AHighlightedHotRowRepaintsOnlyWhenTheRowChanges) {
  Painted->SetOptionsEh(Painted->OptionsEh() + TDBGridEhOptions{dghHotTrack, dghRowHighlight});
  const TRect A1 = cell(1, 1), B1 = cell(2, 1), A2 = cell(1, 2);
  repaintedAfterMoveTo({A1.Left + 3, A1.Top + 3});
  // along the row: the two cells the base grid repaints, not the row
  TRect Along = repaintedAfterMoveTo({B1.Left + 3, B1.Top + 3});
  EXPECT_GE(Along.Left, cellWithLines(1, 1).Left);
  EXPECT_EQ(Along.Top, cellWithLines(1, 1).Top);
  EXPECT_EQ(Along.Bottom, cellWithLines(1, 1).Bottom);
  // to the next row: both rows whole
  TRect Down = repaintedAfterMoveTo({B1.Left + 3, A2.Top + 3});
  EXPECT_EQ(Down.Left, 0);
  EXPECT_GE(Down.Right, whole(1).Right);
  EXPECT_EQ(Down.Top, whole(1).Top);
  EXPECT_EQ(Down.Bottom, whole(2).Bottom);
}

TEST_F(DBGridHotTrackTest, EnteringTheTitleRowRepaintsItWhenItsButtonsShowThen) {
  Painted->STFilter()->SetLocation(stflInTitleFilterEh);
  Painted->STFilter()->SetVisible(true);
  Painted->STFilter()->SetFilterButtonDrawTime(fbdtWhenRowHotEh);
  const TRect Data = cell(1, 1), Title = cell(1, 0);
  repaintedAfterMoveTo({Data.Left + 3, Data.Top + 3});
  const TRect Entered = repaintedAfterMoveTo({Title.Left + 3, Title.Top + 3});
  EXPECT_EQ(Entered.Left, 0);
  EXPECT_GE(Entered.Right, whole(0).Right);
  EXPECT_EQ(Entered.Top, 0);
  const QImage& Shown = painted();
  // the button takes the right of every title cell while the mouse is in the row
  const TRect Other = cell(2, 0);
  const TRect ButtonArea(Other.Right - 8, Other.Top + 2, Other.Right - 2, Other.Bottom - 2);
  const int WithButtons = count(Shown, ButtonArea, pixel(Shown, Other.Left + 1, Other.Top + 1));
  Painted->UpdateHotTrackAtPos({Data.Left + 3, Data.Top + 3});
  const QImage& Left = painted();
  EXPECT_GT(count(Left, ButtonArea, pixel(Left, Other.Left + 1, Other.Top + 1)), WithButtons);
}

TEST_F(DBGridHotTrackTest, FilterButtonHitTests) {
  Painted->STFilter()->SetVisible(true);  // under the titles
  const Integer FilterRow = 1;
  const TRect Filter = cellWithLines(1, FilterRow);
  const Integer W = Painted->InplaceEditorButtonWidth();
  EXPECT_EQ(Painted->IsTitleFilterButtonAt(1, FilterRow, Painted->Columns()->Items(0), Filter.Width() - W / 2, 2), 0);
  EXPECT_EQ(Painted->IsTitleFilterButtonAt(1, FilterRow, Painted->Columns()->Items(0), 2, 2), -1);

  // in the titles: the button where it was painted, a hot element that
  // repaints only its own cell
  Painted->STFilter()->SetLocation(stflInTitleFilterEh);
  Painted->STFilter()->SetFilterButtonDrawTime(fbdtAlwaysEh);
  painted();
  const TRect Title = cellWithLines(1, 0);
  const TPoint OnButton{Title.Width() - 6, Title.Height() / 2};
  EXPECT_EQ(Painted->IsTitleFilterButtonAt(1, 0, Painted->Columns()->Items(0), OnButton.X, OnButton.Y), 0);
  EXPECT_EQ(Painted->IsTitleFilterButtonAt(1, 0, Painted->Columns()->Items(0), 3, OnButton.Y), -1);
  EXPECT_EQ(Painted->IsTitleFilterButtonAt(1, 1, Painted->Columns()->Items(0), OnButton.X, 3), -1) << "a data cell";
  repaintedAfterMoveTo({Title.Left + 3, Title.Top + OnButton.Y});
  EXPECT_EQ(repaintedAfterMoveTo({Title.Left + OnButton.X, Title.Top + OnButton.Y}), Title);
  EXPECT_EQ(repaintedAfterMoveTo({Title.Left + 3, Title.Top + OnButton.Y}), Title);
}

TEST_F(DBGridHotTrackTest, TextBoundsAreThoseOfTheRowUnderTheMouse) {
  ASSERT_EQ(Data->RecNo(), 1);
  Painted->UpdateCellTextBoundsAtPos(1, 2);  // "bbbbbb", not the current "a"
  ASSERT_FALSE(Painted->MouseCellTextBounds().empty());
  Painted->Canvas()->Font()->Assign(Painted->Columns()->Items(0)->Font());
  EXPECT_EQ(Painted->MouseCellTextBounds().back().Width(), Painted->Canvas()->TextWidth("bbbbbb"));
  EXPECT_EQ(Data->RecNo(), 1);
  Painted->UpdateCellTextBoundsAtPos(1, 0);
  EXPECT_TRUE(Painted->MouseCellTextBounds().empty()) << "a title has none";
}

}  // namespace
