// The buttons of a bar: main-button visibility and style, widths, the place
// of each button in a cell, and in-cell buttons answering real presses.
#include "gridlib/axisgrid/barbuttons.h"

#include "axisgridfixture.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/base/painters.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/padding.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Shared ground for the button tests: a borderless grid, with helpers that turn a bar index and a
// record into a grid cell, and a button in that cell into a client rectangle that simulated mouse
// input can hit. Tests of properties get by with open(), while tests that lay out, press or paint
// cells call openAll() first. The rectangles and place boxes describe the layout of the moment, so
// a test asks for them after columns and buttons are set up and asks again after a change.
class BarButtonsTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    Grid->SetBorderStyle(bsNone);
  }
  // The dataset open, all three records in the grid's rows, on screen.
  void openAll() {
    Data->Open();
    // Ten buffers are more than the three records, so each record has a row and cellOf can address
    // records 0 to 2 without scrolling.
    Grid->DataLink()->SetBufferCount(10);
    Grid->SetDataSource(Source);
    Form->Show();
  }
  // The new button lives in the bar's own collection, so the caller must not delete it. The layout
  // is refreshed after the placement is set and thus sees the right side; a width or margin set on
  // the returned button comes after that refresh.
  TCellButtonEh* addCellButton(TAxisBarEh* Bar, TEditButtonHorzPlacementEh Placement = ebhpRightEh) {
    TCellButtonEh* B = Bar->CellButtons()->Add();
    B->SetHorzPlacement(Placement);
    Grid->LayoutChanged();
    return B;
  }
  // Record counts from 0 below the fixed rows: with one fixed row, record 1 is in row 2. This
  // holds while the first record stands in the first data row.
  TGridCoord cellOf(int BarIndex, int Record) { return {Grid->ColOfBar(BarIndex), Grid->FixedRowCount() + Record}; }
  // The rectangle of Control in the cell, in grid client coordinates.
  TRect buttonRect(TObject* Control, TGridCoord Cell) {
    TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(Control);
    // A function that returns a value cannot use ASSERT, so a missing box is recorded as a failure
    // and an empty rectangle goes back instead of a null pointer being followed.
    EXPECT_NE(Box, nullptr);
    if (!Box) return TRect();
    // The box measures from the cell's corner, so the cell's own position is added: a button at 40
    // in a cell that starts at 64 ends up at 104. Margins are already left out of this rectangle,
    // so its centre lies on the button itself.
    TRect R = Box->CtrlClientRect();
    const TRect C = Grid->CellRect(Cell.X, Cell.Y, false);
    OffsetRect(R, C.Left, C.Top);
    return R;
  }
  TPoint centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Reads the dataset's current record, whichever cell a test has in mind; the up-down tests press
  // in record 0 and compare this value before and after.
  int valueA() { return Data->FieldByName("A")->AsInteger(); }
};

// ---------------------------------------------------------------------------
// the main edit button

TEST_F(BarButtonsTest, MainButtonIsVisibleByTheBarsKindUntilAValueIsStored) {
  // Visible() has two sources: a stored flag that wins while it is set, and otherwise an answer
  // worked out from the bar. The steps switch one source at a time to show which of them decides.
  open();
  TAxisBarEh* Plain = bar(0);
  TAxisBarMainEditButtonEh* Main = Plain->EditButton();
  EXPECT_FALSE(Main->Visible());
  EXPECT_EQ(Plain->ButtonStyle(), cbsAuto);
  // a pick list makes the button wanted, until the bar is read-only
  Plain->PickList()->Add("x");
  EXPECT_TRUE(Main->Visible());
  Plain->SetReadOnly(true);
  EXPECT_FALSE(Main->Visible());
  Plain->SetReadOnly(false);
  // storing freezes the present default; the kind no longer decides
  Main->SetVisibleStored(true);
  // With the pick list gone the worked-out answer is false, so the true that follows can come only
  // from the stored flag. Clearing the flag then brings the false to light.
  Plain->PickList()->Clear();
  EXPECT_TRUE(Main->Visible());
  Main->SetVisibleStored(false);
  EXPECT_FALSE(Main->Visible());
  // a drop-down form class also asks for the button
  Plain->DropDownFormParams()->SetDropDownFormClassName("TSomeFormEh");
  EXPECT_TRUE(Main->Visible());
}

// Setting the bar's style must change both the visibility and the style of its main button, and
// reading it back must give the same value.
TEST_F(BarButtonsTest, ButtonStyleGoesThroughTheMainButton) {
  open();
  TAxisBarEh* Bar = bar(1);
  TAxisBarMainEditButtonEh* Main = Bar->EditButton();
  struct Case {
    TCellButtonStyleEh Style;
    bool Visible;
    TEditButtonStyleEh ButtonStyle;
  };
  for (const Case& C : {Case{cbsEllipsis, true, ebsEllipsisEh}, Case{cbsUpDown, true, ebsUpDownEh},
                        Case{cbsDropDown, true, ebsDropDownEh}, Case{cbsAltUpDown, true, ebsAltUpDownEh},
                        Case{cbsAltDropDown, true, ebsAltDropDownEh}, Case{cbsNone, false, ebsDropDownEh}}) {
    // The cases share the same expectations, so the style's number is added to a failure to tell
    // them apart. Their order matters too: cbsNone follows cbsAltDropDown, so its expected
    // ebsDropDownEh shows that hiding the button also resets its style.
    SCOPED_TRACE(int(C.Style));
    Bar->SetButtonStyle(C.Style);
    EXPECT_EQ(Bar->ButtonStyle(), C.Style);
    EXPECT_EQ(Main->Visible(), C.Visible);
    EXPECT_EQ(Main->Style(), C.ButtonStyle);
  }
  // The bar arrives here with the button hidden by cbsNone. Going back to cbsAuto has to drop the
  // stored flag, so that visibility equals the default again, whatever that default is.
  Bar->SetButtonStyle(cbsAuto);
  EXPECT_FALSE(Main->VisibleStored());
  EXPECT_EQ(Main->Visible(), Main->DefaultVisible());
}

TEST_F(BarButtonsTest, AssignAndRestoreDefaultsCarryTheButtons) {
  open();
  // This local hides the fixture's data source of the same name for the rest of the test.
  TAxisBarEh* Source = bar(0);
  Source->SetButtonStyle(cbsEllipsis);
  Source->EditButtons()->Add()->SetWidth(9);
  int Clicks = 0;
  // The handler sits on the bar, not on a button. The click further down is made on the target's
  // main button, so a count of 1 shows that Assign carried the handler over and that the button
  // finds it through its bar.
  Source->SetOnEditButtonClick(TButtonClickEventEh([&Clicks](TObject*, bool&) { ++Clicks; }));
  TAxisBarEh* Target = bar(1);
  Target->Assign(Source);
  EXPECT_EQ(Target->ButtonStyle(), cbsEllipsis);
  ASSERT_EQ(Target->EditButtons()->Count(), 1);
  EXPECT_EQ(Target->EditButtons()->EditButton(0)->Width(), 9);
  bool Handled = false;
  Target->EditButton()->Click(nullptr, Handled);
  EXPECT_EQ(Clicks, 1);
  // Reaching cbsAuto from the copied cbsEllipsis shows that the style is among the things
  // restored.
  Target->RestoreDefaults();
  EXPECT_EQ(Target->ButtonStyle(), cbsAuto);
}

// ---------------------------------------------------------------------------
// widths, margins and heights

TEST_F(BarButtonsTest, WidthsAndEditorMargins) {
  open();
  TAxisBarEh* Bar = bar(0);
  const int Scroll = GetSystemMetrics(SM_CXVSCROLL);
  // Without a width of its own, and with the grid not yet flat, the button is as wide as the
  // system's vertical scroll bar.
  EXPECT_EQ(Bar->EditButtonWidth(Bar->EditButton()), Scroll);
  Bar->EditButton()->SetWidth(11);
  EXPECT_EQ(Bar->GetMainEditButtonWidth(), 11);
  Grid->SetFlat(true);
  // Without style services a flat button is one pixel wider, and the separator takes another one.
  // If the default were 10, the further button would be 11 and the total 12, or 23 once the main
  // button's own 11 joins; with style services the same sums give 10, 10 and 21.
  const int FlatWidth = DefaultEditButtonWidthEh() + (IsStyleServicesEnabledEh() ? 0 : 1);
  TAxisBarVisibleEditButtonEh* Further = Bar->EditButtons()->Add();
  EXPECT_EQ(Bar->EditButtonWidth(Further), FlatWidth);
  // the main button is hidden: only the further button and its separator
  EXPECT_EQ(Bar->EditButtonsWidth(), FlatWidth + (IsStyleServicesEnabledEh() ? 0 : 1));
  Bar->SetButtonStyle(cbsDropDown);
  EXPECT_EQ(Bar->EditButtonsWidth(), 11 + FlatWidth + (IsStyleServicesEnabledEh() ? 0 : 1));

  // The editor keeps clear of the side buttons only: 5 on the left and 7 + 8 = 15 on the right.
  // The in-content button's 30 counts on neither side.
  addCellButton(Bar, ebhpLeftEh)->SetWidth(5);
  addCellButton(Bar, ebhpRightEh)->SetWidth(7);
  addCellButton(Bar, ebhpRightEh)->SetWidth(8);
  addCellButton(Bar, ebhpInContentEh)->SetWidth(30);
  EXPECT_EQ(Bar->GetCellEditorLeftMargin(), 5);
  EXPECT_EQ(Bar->GetCellEditorRightMargin(), 15);
}

TEST_F(BarButtonsTest, EditorButtonHeightFollowsOwnWidths) {
  // The height is one and a half times the button's own width, raised to the grid's height and
  // capped at the default row height. Width 12 gives 18, width 3 gives 4.5 and is raised to 10,
  // and width 100 gives 150 and is cut to the row height.
  open();
  TAxisBarEh* Bar = bar(0);
  Grid->SetInplaceEditorButtonHeight(10);
  EXPECT_EQ(Bar->CalcEditorButtonHeight(), 10);
  Bar->SetButtonStyle(cbsDropDown);
  const int RowHeight = Bar->DefaultRowHeight();
  struct Case {
    int Width;
    int Expected;
  };
  for (const Case& C : {Case{12, 18}, Case{3, 10}, Case{100, RowHeight}}) {
    Bar->EditButton()->SetWidth(C.Width);
    EXPECT_EQ(Bar->CalcEditorButtonHeight(), C.Expected) << C.Width;
  }
  // 4.5 goes to the even neighbour, then up to the grid's height
  Grid->SetInplaceEditorButtonHeight(2);
  // The grid's height is down to 2 here, so the rounded 4 shows through; with the 10 used above,
  // the lower limit would hide the rounding.
  Bar->EditButton()->SetWidth(3);
  EXPECT_EQ(Bar->CalcEditorButtonHeight(), 4);
}

TEST_F(BarButtonsTest, ButtonWidthsFollowTheGridsMonitor) {
  test::SetMonitors({{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true},
                     {TRect(1920, 0, 3840, 1080), TRect(1920, 0, 3840, 1080), 144, 0, 0, false}});
  // Puts the monitors back on every way out of the test, so the two-monitor setup does not leak
  // into later tests.
  const TScopeExit Restore([] { test::SetMonitors({}); });
  openAll();
  TAxisBarEh* Bar = bar(1);
  Grid->SetColWidths(Grid->ColOfBar(1), 150);
  TCellButtonEh* B = addCellButton(Bar);
  B->SetWidth(10);
  const TGridCoord Cell = cellOf(1, 0);
  struct Case {
    const char* Name;
    int FormLeft;
    int ScrollWidth, CellButtonWidth;
  } Cases[] = {{"96 PPI", 100, 17, 10}, {"144 PPI", 2200, 26, 15}};
  // Widths scale by the monitor's PPI over 96. At 144 that is 1.5, so the button's 10 becomes 15
  // and the scroll bar's 17 becomes 25.5, expected as 26. The stored width stays 10 throughout;
  // only the laid-out box grows.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A left edge of 100 puts the form on the first monitor, and 2200 puts it on the second, which
    // starts at 1920.
    Form->SetLeft(C.FormLeft);
    Grid->Invalidate();
    EXPECT_EQ(Bar->EditButtonWidth(Bar->EditButton()), C.ScrollWidth);
    // The box is looked up in each round, after the form has moved and the grid has been
    // invalidated, so the width comes from the present monitor.
    TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(B);
    EXPECT_EQ(Box->AreaRect().Width(), C.CellButtonWidth);
  }
}

// ---------------------------------------------------------------------------
// the place of each button in a cell

TEST_F(BarButtonsTest, CellLayoutOrdersLeftContentEditAndRightButtons) {
  openAll();
  TAxisBarEh* Bar = bar(0);
  Grid->SetColWidths(Grid->ColOfBar(0), 150);
  Bar->SetAlwaysShowEditButton(true);
  Bar->SetButtonStyle(cbsDropDown);
  Bar->EditButtons()->Add();
  // The right button is added before the left one, so the expected places cannot come from the
  // order of creation.
  TCellButtonEh* Right = addCellButton(Bar, ebhpRightEh);
  TCellButtonEh* Left = addCellButton(Bar, ebhpLeftEh);
  const TGridCoord Cell = cellOf(0, 0);
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y);
  // Five children: the content, the main button, the further button and the two cell buttons. The
  // content is child 0 even though the left button lies before it, which is why the other boxes
  // are found by their control.
  ASSERT_EQ(Box->ChildCount(), 5);
  const TRect L = Box->FindChildBoxByControl(Left)->AreaRect();
  const TRect Content = Box->GetChildItem(0)->AreaRect();
  const TRect Main = Box->FindChildBoxByControl(Bar->EditButton())->AreaRect();
  const TRect Further = Box->FindChildBoxByControl(Bar->EditButtons()->EditButton(0))->AreaRect();
  const TRect R = Box->FindChildBoxByControl(Right)->AreaRect();
  // Each box must start where the one before it ends, going left button, content, main button,
  // further button, right button. Together with the check on the last right edge this leaves no
  // gap and no overlap.
  EXPECT_EQ(L.Left, 0);
  EXPECT_EQ(Content.Left, L.Right + 0);
  EXPECT_EQ(Main.Left, Content.Right);
  EXPECT_EQ(Further.Left, Main.Right);
  EXPECT_EQ(R.Left, Further.Right);
  EXPECT_EQ(Further.Width(), Grid->InplaceEditorButtonWidth()) << "a button without a width of its own";
  // together they fill the cell less its lines
  TRect Inner(0, 0, Grid->ColWidths(Cell.X), Grid->RowHeights(Cell.Y));
  Grid->ExcludeCellLines(Cell.X, Cell.Y, Inner);
  EXPECT_EQ(R.Right, Inner.Right);

  // a narrow cell leaves the content empty, never negative
  Grid->SetColWidths(Cell.X, 20);
  // The width has changed, so the box is fetched anew. The buttons keep their claim on the 20
  // pixels and the content gives way down to zero.
  Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y);
  EXPECT_EQ(Box->GetChildItem(0)->AreaRect().Width(), 0);
}

TEST_F(BarButtonsTest, InContentButtonsShareTheContentArea) {
  openAll();
  TAxisBarEh* Bar = bar(0);
  // the content area of a 3D-less cell is the cell less its lines
  TCellButtonEh* Buttons[3];
  for (TCellButtonEh*& B : Buttons) B = addCellButton(Bar, ebhpInContentEh);
  // Buttons that fill the content change the kind of the bar, and with that its cells are no
  // longer edited as text.
  EXPECT_EQ(Bar->GetBarType(), ctInContentCellButton);
  EXPECT_FALSE(Bar->TextEditing());
  const TGridCoord Cell = cellOf(0, 0);
  const int ContentWidth = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->GetChildItem(0)->AreaRect().Width();
  // Sets the content to exactly 100 pixels whatever the cell lines take. If a column of 64 had a
  // content of 61, the new width would be 64 + 100 - 61 = 103, again with 3 for the lines.
  Grid->SetColWidths(Cell.X, Grid->ColWidths(Cell.X) + 100 - ContentWidth);
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y);
  ASSERT_EQ(Box->GetChildItem(0)->AreaRect().Width(), 100);
  int X = Box->GetChildItem(0)->AreaRect().Left;
  for (int I = 0; I < 3; ++I) {
    const TRect A = Box->FindChildBoxByControl(Buttons[I])->AreaRect();
    // 100 / 3 is 33 with 1 left over, and the first button takes the spare pixel. Counted from the
    // content's left edge the borders fall at 34, 67 and 100, so the whole area is used.
    EXPECT_EQ(A.Width(), I == 0 ? 34 : 33);
    EXPECT_EQ(A.Left, X);
    X = A.Right;
  }
}

TEST_F(BarButtonsTest, CellButtonMarginsWidenTheSlotAndInsetTheButton) {
  openAll();
  TAxisBarEh* Bar = bar(1);
  Grid->SetColWidths(Grid->ColOfBar(1), 150);
  TCellButtonEh* Left = addCellButton(Bar, ebhpLeftEh);
  Left->SetWidth(12);
  // With fading on, the face would be drawn pale and be harder to tell from the background in the
  // pixel checks below.
  Left->SetAutoFade(false);
  // The order is left, top, right, bottom. Across, the margins add to the slot: 2 + 12 + 4 = 18,
  // with the button keeping its own 12.
  Left->Margins()->SetBounds(2, 3, 4, 5);
  TCellButtonEh* Right = addCellButton(Bar, ebhpRightEh);
  Right->SetWidth(10);
  Right->Margins()->SetLeft(6);
  const TGridCoord Cell = cellOf(1, 1);
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y);
  const int ButtonH = Bar->GetEditorButtonHeight();
  const int CellH = Box->GetChildItem(0)->AreaRect().Bottom;
  ASSERT_GT(CellH, ButtonH);
  TInCellPlaceBoxEh* L = Box->FindChildBoxByControl(Left);
  EXPECT_EQ(L->AreaRect(), TRect(0, 0, 2 + 12 + 4, CellH));
  // The bottom edge is the button height moved down by the top margin, held inside the cell, less
  // the bottom margin. With a button height of 17 in a cell of 19 that is min(20, 19) - 5 = 14, so
  // the button spans 3 to 14.
  EXPECT_EQ(L->CtrlClientRect(), TRect(2, 3, 2 + 12, std::min(ButtonH + 3, CellH) - 5));
  EXPECT_EQ(Box->GetChildItem(0)->AreaRect().Left, 18) << "the content starts after the left slot";
  TInCellPlaceBoxEh* R = Box->FindChildBoxByControl(Right);
  EXPECT_EQ(R->AreaRect().Width(), 16);
  EXPECT_EQ(R->CtrlClientRect().Left, R->AreaRect().Left + 6);
  EXPECT_EQ(R->CtrlClientRect().Width(), 10);

  // the margins stay cell background, the button paints inside them
  Grid->Invalidate();
  Grid->Repaint();
  // The copy keeps the pixels of this paint apart from anything the window draws later.
  const QImage Image = test::WindowImage(Grid).copy();
  const TRect CellR = Grid->CellRect(Cell.X, Cell.Y, false);
  auto at = [&](int X, int Y) { return Image.pixel(CellR.Left + X, CellR.Top + Y); };
  // Column 1 of the last row lies in both the left and the bottom margin, so it gives the plain
  // background that the other pixels are compared with.
  const QRgb Back = at(1, CellH - 1);
  // Row 2 is the last of the three rows of top margin, and 18 columns cover the whole slot. Below
  // it, column 1 stands for the left margin (0 and 1) and column 15 for the right one (14 to 17).
  for (int X = 0; X < 18; ++X) EXPECT_EQ(at(X, 2), Back) << "top margin, x " << X;
  for (int Y = 3; Y < L->CtrlClientRect().Bottom; ++Y) {
    EXPECT_EQ(at(1, Y), Back) << "left margin, y " << Y;
    EXPECT_EQ(at(15, Y), Back) << "right margin, y " << Y;
  }
  int Face = 0;
  for (int Y = 3; Y < L->CtrlClientRect().Bottom; ++Y)
    for (int X = 2; X < 14; ++X) Face += at(X, Y) != Back;
  // More than half of the 12-pixel-wide face must differ from the background. A share is enough,
  // since parts of a button may be drawn in the background's colour.
  EXPECT_GT(Face, 12 * (L->CtrlClientRect().Height()) / 2);
}

TEST_F(BarButtonsTest, InContentButtonMarginsInsetEachButton) {
  openAll();
  TAxisBarEh* Bar = bar(0);
  TCellButtonEh* A = addCellButton(Bar, ebhpInContentEh);
  TCellButtonEh* B = addCellButton(Bar, ebhpInContentEh);
  // In-content buttons split the content without regard to margins, unlike the side buttons, whose
  // slots grow. With a content of 60 from 0, B's area is 30 to 60 and the button itself 31 to 57.
  B->Margins()->SetBounds(1, 2, 3, 4);
  const TGridCoord Cell = cellOf(0, 0);
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y);
  const TRect Content = Box->GetChildItem(0)->AreaRect();
  const TRect AArea = Box->FindChildBoxByControl(A)->AreaRect();
  EXPECT_EQ(Box->FindChildBoxByControl(A)->CtrlClientRect(), AArea);
  TInCellPlaceBoxEh* BBox = Box->FindChildBoxByControl(B);
  EXPECT_EQ(BBox->AreaRect(), TRect(AArea.Right, 0, Content.Right, Content.Bottom)) << "margins take no width";
  EXPECT_EQ(BBox->CtrlClientRect(), TRect(AArea.Right + 1, 2, Content.Right - 3, Content.Bottom - 4));
}

TEST_F(BarButtonsTest, MarginsRelayoutTheCellAndTravelWithTheButton) {
  openAll();
  TCellButtonEh* Source = addCellButton(bar(0));
  const TGridCoord Cell = cellOf(0, 0);
  // Kept as a rectangle, not as a box pointer, so it stays valid when the cell is laid out again.
  const TRect Before = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(Source)->CtrlClientRect();
  Source->Margins()->SetLeft(5);
  // the data grid repaints a changed column's cells; the kit's bars leave
  // that to the test
  Grid->InvalidateCell(Cell.X, Cell.Y);
  // A right-hand slot grows leftwards and the new margin takes up just that room. A slot of 40 to
  // 50 becomes 35 to 50, and the button stays at 40 to 50.
  const TRect After = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(Source)->CtrlClientRect();
  EXPECT_EQ(After.Left, Before.Left) << "the slot widens to the left by the margin";
  EXPECT_EQ(After.Width(), Before.Width());
  EXPECT_EQ(Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(Source)->AreaRect().Width(),
            Before.Width() + 5);
  TCellButtonEh* Target = addCellButton(bar(1));
  Source->Margins()->SetBounds(1, 2, 3, 4);
  // Assign has to carry the margins as well. The first and the last of four different numbers are
  // checked, so a mix-up of the sides would show there.
  Target->Assign(Source);
  EXPECT_EQ(Target->Margins()->Left(), 1);
  EXPECT_EQ(Target->Margins()->Bottom(), 4);
}

// ---------------------------------------------------------------------------
// in-cell buttons

TEST_F(BarButtonsTest, CellButtonFontFollowsTheBarUntilSet) {
  open();
  TAxisBarEh* Bar = bar(0);
  TCellButtonEh* B = addCellButton(Bar);
  TFont Big;
  Big.Assign(Bar->Font());
  Big.SetSize(20);
  // The cell button has no font yet, so the bar's 20 shows through it while IsFontStored stays
  // false.
  Bar->SetFont(&Big);
  EXPECT_EQ(B->Font()->Size(), 20);
  EXPECT_FALSE(B->IsFontStored());
  TFont Small;
  Small.SetSize(7);
  B->SetFont(&Small);
  // The bar's font is set once more after the button has its own, to show that the link is cut:
  // the button stays at 7.
  Bar->SetFont(&Big);
  EXPECT_EQ(B->Font()->Size(), 7);
  EXPECT_TRUE(B->IsFontStored());
}

TEST_F(BarButtonsTest, ShortCutLookupAndContentCounts) {
  open();
  TCellButtonsEh* Buttons = bar(0)->CellButtons();
  TCellButtonEh* First = addCellButton(bar(0));
  TCellButtonEh* Second = addCellButton(bar(0), ebhpInContentEh);
  addCellButton(bar(0), ebhpInContentEh)->SetVisible(false);
  // Both buttons now answer to the same shortcut, and the lookup returns the earlier one in the
  // collection. First's shortcut was not set here, so the lookup also shows that Alt+Down is the
  // default.
  Second->SetShortCut(First->ShortCut());
  EXPECT_EQ(Buttons->GetButtonByShortCut(AltDownShortCutEh), First);
  EXPECT_EQ(Buttons->GetButtonByShortCut(TShortCut(65)), nullptr);
  // The hidden in-content button is in the first count but not in the second, and the right-hand
  // button is in neither.
  EXPECT_EQ(Buttons->InContentButtonCount(), 2);
  EXPECT_EQ(Buttons->InContentVisibleButtonCount(), 1);
}

// Runs the press tests on a clock held by the fixture, so repeat delays and the pause after a menu
// do not depend on real time.
class CellButtonMouseTest : public BarButtonsTest {
protected:
  test::TStepClock Clock{1000, 0};
  // Must stay below Clock: members are built in order of declaration and destroyed in reverse, so
  // the scope refers to a live clock for its whole life.
  TClockScope ClockScope{Clock};
};

TEST_F(CellButtonMouseTest, UpDownButtonStepsAndRepeatsWhileHeld) {
  openAll();
  TAxisBarEh* Bar = bar(0);
  TCellButtonEh* B = addCellButton(Bar);
  B->SetStyle(ebsUpDownEh);
  // No handler is set, so the change of the value has to come from the button's default action.
  B->SetDefaultAction(true);
  const TRect R = buttonRect(B, cellOf(0, 0));
  const int Before = valueA();
  // The press steps at once, the first repeat comes after 400 ms and the next one 100 ms later:
  // three steps at 0, 400 and 500 ms. The 399 and 1 split pins the first delay to the millisecond.
  test::MouseDown(Grid, TPoint{R.Left + 2, R.Top + 1});
  EXPECT_EQ(valueA(), Before + 1);
  EXPECT_EQ(B->UpDownButtonNum(), 1);
  test::AdvanceTime(399);
  EXPECT_EQ(valueA(), Before + 1);
  test::AdvanceTime(1);
  EXPECT_EQ(valueA(), Before + 2);
  test::AdvanceTime(100);
  EXPECT_EQ(valueA(), Before + 3);
  test::MouseUp(Grid, TPoint{R.Left + 2, R.Top + 1});
  EXPECT_EQ(B->UpDownButtonNum(), 0);
  // Half a second would be room for several more steps, so an unchanged value shows that the
  // release ended the repeat.
  test::AdvanceTime(500);
  EXPECT_EQ(valueA(), Before + 3);
}

TEST_F(CellButtonMouseTest, UpDownHalvesOfTheButton) {
  openAll();
  TCellButtonEh* B = addCellButton(bar(0));
  B->SetStyle(ebsUpDownEh);
  B->SetDefaultAction(true);
  const TRect R = buttonRect(B, cellOf(0, 0));
  // With a height of 17, H / 2 is 8: rows 0 and 7 step up, and rows 8, 9 and 16 step down. Row 8
  // is the odd middle row; with an even height H / 2 and H - H / 2 name the same row.
  const int H = R.Height();
  struct Case {
    int Y;
    int Step;
  };
  // the middle rows belong to neither half and step down
  for (const Case& C : {Case{0, 1}, Case{H / 2 - 1, 1}, Case{H / 2, -1}, Case{H - H / 2, -1}, Case{H - 1, -1}}) {
    SCOPED_TRACE(C.Y);
    // Read again for each case, since the steps add up on the same record.
    const int Before = valueA();
    test::Click(Grid, TPoint{R.Left + 2, R.Top + C.Y});
    EXPECT_EQ(valueA(), Before + C.Step);
  }
}

TEST_F(CellButtonMouseTest, ClickRunsOnlyWhenReleasedOnTheSameButton) {
  openAll();
  TCellButtonEh* B = addCellButton(bar(0));
  std::vector<TObject*> Clicked;
  B->SetOnClick(TButtonClickEventEh([&Clicked](TObject* Sender, bool& Handled) {
    Clicked.push_back(Sender);
    Handled = true;
  }));
  // One button object serves all records, but each cell has its own place box. A release over the
  // same button in another record must therefore not count as a click, and the grid must also
  // forget the box that was pressed.
  const TRect Here = buttonRect(B, cellOf(0, 0));
  const TRect Other = buttonRect(B, cellOf(0, 1));
  test::Click(Grid, centre(Here));
  EXPECT_EQ(Clicked, std::vector<TObject*>{B});
  test::MouseDown(Grid, centre(Here));
  test::MouseUp(Grid, centre(Other));
  EXPECT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Grid->MouseDownInCellPlaceBox(), nullptr);
}

TEST_F(CellButtonMouseTest, DisabledButtonIgnoresPresses) {
  openAll();
  TCellButtonEh* B = addCellButton(bar(0));
  int Downs = 0;
  B->SetOnDown(TEditButtonDownEventEh([&Downs](TObject*, bool, bool&, bool&) { ++Downs; }));
  bool Enabled = false;
  // The handler can only narrow the state it is given, through the &&. It reads Enabled by
  // reference at the time of the press, so flipping the variable is enough to let the second click
  // through.
  B->OnGetEnabledState = TCellButtonGetEnabledStateEventEh(
      [&Enabled](TCustomDBAxisGridEh*, TAxisBarEh*, TCellButtonEh*, bool& State) { State = State && Enabled; });
  const TRect R = buttonRect(B, cellOf(0, 0));
  test::Click(Grid, centre(R));
  EXPECT_EQ(Downs, 0);
  Enabled = true;
  test::Click(Grid, centre(R));
  EXPECT_EQ(Downs, 1);
}

TEST_F(CellButtonMouseTest, MenuButtonIsHeldWhileItsMenuRunsAndIsNotReopenedByTheClosingClick) {
  openAll();
  TCellButtonEh* B = addCellButton(bar(0));
  TPopupMenu Menu(Form);
  B->SetDropdownMenu(&Menu);
  int Popups = 0;
  bool HeldDuringMenu = false;
  TPoint At;
  // The responder answers in place of a real menu and returns null, meaning no item was chosen. It
  // runs while the button is held, which makes it the place to read PersistentDown().
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& Request) -> TMenuItem* {
    ++Popups;
    HeldDuringMenu = B->PersistentDown();
    At = Request.Point;
    return nullptr;
  });
  const TRect R = buttonRect(B, cellOf(0, 1));
  test::Click(Grid, centre(R));
  EXPECT_EQ(Popups, 1);
  EXPECT_TRUE(HeldDuringMenu);
  EXPECT_FALSE(B->PersistentDown());
  const TRect CellScreen = Grid->CellEditRectAbs(cellOf(0, 1).X, cellOf(0, 1).Y);
  // The two CellScreen.Left terms cancel out, so the menu opens at the button's left edge and the
  // cell's bottom edge.
  EXPECT_EQ(At, Grid->ClientToScreen(TPoint{CellScreen.Left + (R.Left - CellScreen.Left), CellScreen.Bottom}));
  // the click that closed the menu lands on the button again
  test::Click(Grid, centre(R));
  // No time has passed since the menu closed, so this press is taken as the one that closed it.
  // After 100 ms the same click opens the menu again.
  EXPECT_EQ(Popups, 1);
  test::AdvanceTime(100);
  test::Click(Grid, centre(R));
  EXPECT_EQ(Popups, 2);
  // The responder refers to locals of this test, so it has to be replaced before they go out of
  // scope.
  SetMenuResponder(Previous);
}

// ---------------------------------------------------------------------------
// painting

TEST_F(BarButtonsTest, CellButtonsArePaintedFadedUnlessSelected) {
  openAll();
  Grid->SetColWidths(Grid->ColOfBar(1), 120);
  TCellButtonEh* B = addCellButton(bar(1));
  B->SetCaption("Go");
  // Wide enough for the caption, whose dark letters are the ink that is counted.
  B->SetWidth(40);
  Grid->Invalidate();
  Grid->Repaint();
  const QImage Image = test::WindowImage(Grid).copy();
  // Counts pixels with a grey value below 100. It is bound to the first image, so the hot state
  // further down needs a loop of its own.
  auto dark = [&Image](const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += qGray(Image.pixel(X, Y)) < 100;
    return N;
  };
  // record 0 holds the selected cell of the grid only in bar 0, so both
  // cells of bar 1 are faded alike; a fade of 80 leaves no dark ink
  const TRect Faded = buttonRect(B, cellOf(1, 1));
  EXPECT_EQ(dark(Faded), 0);
  // the mouse over the button shows it whole
  test::MouseMove(Grid, centre(Faded));
  Grid->Repaint();
  const QImage& Hot = test::WindowImage(Grid);
  int Ink = 0;
  for (int Y = Faded.Top; Y < Faded.Bottom; ++Y)
    for (int X = Faded.Left; X < Faded.Right; ++X) Ink += qGray(Hot.pixel(X, Y)) < 100;
  EXPECT_GT(Ink, 0);
}


// ---------------------------------------------------------------------------
// the in-cell edit-buttons box of a picture bar

class EditButtonsBoxTest : public BarButtonsTest {
protected:
  void SetUp() override {
    BarButtonsTest::SetUp();
    // The field has to be defined before openAll() opens the dataset, and the bar that shows it is
    // added once the grid is connected.
    Data->FieldDefs()->Add("P", ftGraphic);
    openAll();
    Bar = addBar("P");
    Grid->SetDrawGraphicData(true);
  }
  void TearDown() override {
    FreeGraphicProvidersEh();
    BarButtonsTest::TearDown();
  }
  // The bar's cell must be the current one before the box is placed, because the box goes to the
  // current cell. Call this again after changing the bar, since a pointer kept from before says
  // nothing about a new placement.
  TEditButtonsBoxEh* placedBox() {
    Grid->SetSelectedIndex(Bar->Index());
    Grid->PlaceEditButtonsBox();
    return Grid->GetEditButtonsBox();
  }
  TAxisBarEh* Bar = nullptr;
};

TEST_F(EditButtonsBoxTest, ShownOnlyWhileThePictureIsNotEditedAsText) {
  Bar->SetButtonStyle(cbsEllipsis);
  EXPECT_TRUE(placedBox()->Visible());
  Bar->SetTextEditing(true);
  EXPECT_FALSE(placedBox()->Visible());
}

TEST_F(EditButtonsBoxTest, OneButtonTakesTheDefaultAction) {
  // The default action belongs to a visible main button as long as the bar has no click handler.
  // Otherwise it passes to the further buttons without a handler of their own, which can be both
  // at once, as the second and fourth cases show.
  TAxisBarVisibleEditButtonEh* First = Bar->EditButtons()->Add();
  TAxisBarVisibleEditButtonEh* Second = Bar->EditButtons()->Add();
  const TButtonClickEventEh Handler([](TObject*, bool&) {});
  struct Case {
    bool MainVisible;
    bool BarHandler;
    bool FirstHandler;
    bool Main, First, Second;
  };
  for (const Case& C : {Case{true, false, false, true, false, false}, Case{true, true, false, false, true, true},
                        Case{true, true, true, false, false, true}, Case{false, false, false, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << C.MainVisible << C.BarHandler << C.FirstHandler);
    Bar->SetButtonStyle(C.MainVisible ? cbsEllipsis : cbsNone);
    // An empty event clears what the case before has left, since all cases work on the same bar
    // and buttons.
    Bar->SetOnEditButtonClick(C.BarHandler ? Handler : TButtonClickEventEh());
    First->SetOnClick(C.FirstHandler ? Handler : TButtonClickEventEh());
    // The flags are worked out in this call, so it has to follow the three settings above.
    Bar->UpdateEditButtonsBoxState(Grid->GetEditButtonsBox(), TRect());
    EXPECT_EQ(Bar->EditButton()->DefaultAction(), C.Main);
    EXPECT_EQ(First->DefaultAction(), C.First);
    EXPECT_EQ(Second->DefaultAction(), C.Second);
  }
}

TEST_F(EditButtonsBoxTest, ClicksOnTheBoxReachTheBarsButtons) {
  TFakeEditorDialogsEh Dialogs;
  // These are static and keep their values between tests, so both are set here. The picture editor
  // is answered with a refusal, and its calls are counted from zero.
  TFakeEditorDialogsEh::Accept = false;
  TFakeEditorDialogsEh::PictureCalls = 0;
  Bar->SetButtonStyle(cbsEllipsis);
  int GridClicks = 0;
  Grid->OnEditButtonClick = TNotifyEvent([&GridClicks](TObject*) { ++GridClicks; });
  TAxisBarVisibleEditButtonEh* Further = Bar->EditButtons()->Add();
  int FurtherClicks = 0;
  Further->SetOnClick(TButtonClickEventEh([&FurtherClicks](TObject*, bool& Handled) {
    ++FurtherClicks;
    Handled = true;
  }));
  TEditButtonsBoxEh* Box = placedBox();
  ASSERT_TRUE(Box->Visible());
  const TRect Cell = Grid->CellRect(Grid->Col(), Grid->Row(), true);
  // The box is aligned to the right edge of the cell and is just as wide as the bar's buttons
  // together.
  EXPECT_EQ(Box->BoundsRect().Right, Cell.Right);
  EXPECT_EQ(Box->Width(), Bar->EditButtonsWidth());
  // the main ellipsis: the grid's click, then the picture editor
  test::Click(Box->Entry(0).EditButtonControl, TPoint{3, 3});
  EXPECT_EQ(GridClicks, 1);
  EXPECT_EQ(TFakeEditorDialogsEh::PictureCalls, 1);
  // Entry 0 is the main button and entry 1 the further one. This click reaches only the further
  // button's handler, so the grid's click count and the picture editor's count both stay at 1.
  test::Click(Box->Entry(1).EditButtonControl, TPoint{3, 3});
  EXPECT_EQ(FurtherClicks, 1);
  EXPECT_EQ(GridClicks, 1);
  EXPECT_EQ(TFakeEditorDialogsEh::PictureCalls, 1);
}

TEST_F(EditButtonsBoxTest, AFurtherButtonsMenuOpensOnPressAndReleasesTheButton) {
  TAxisBarVisibleEditButtonEh* Further = Bar->EditButtons()->Add();
  TPopupMenu Menu(Form);
  Further->SetDropdownMenu(&Menu);
  int Popups = 0;
  const TMenuResponder Previous = SetMenuResponder([&Popups](const TMenuRequest&) -> TMenuItem* {
    ++Popups;
    return nullptr;
  });
  TEditButtonControlEh* Control = placedBox()->Entry(1).EditButtonControl;
  // the button takes the default action too, whose picture menu must not
  // follow its own
  ASSERT_TRUE(Further->DefaultAction());
  // Only a press is sent. The menu must open without a release, and the control must have left the
  // pressed state by itself once the menu is done.
  test::MouseDown(Control, TPoint{3, 3});
  EXPECT_EQ(Popups, 1);
  EXPECT_NE(Control->State(), bsPressedEh);
  SetMenuResponder(Previous);
}

// ---------------------------------------------------------------------------
// a cell button's drop-down form

// A form that hands back Picked when accepted.
class TPickFormEh : public TCustomDropDownFormEh {
  RTL_CLASS(TPickFormEh, TCustomDropDownFormEh)
public:
  explicit TPickFormEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) { SetBounds(0, 0, 120, 80); }
  // The base class runs first so that Picked has the last word on the first parameter. With an
  // empty list there is nothing to fill.
  void ReturnParams(TDynVarsEh* DynParams) override {
    TCustomDropDownFormEh::ReturnParams(DynParams);
    if (DynParams->Count() > 0) DynParams->Items(0)->SetValue(Variant(Picked));
  }
  // The result is set before closing, so that the close is seen as an acceptance.
  void Accept() {
    SetModalResult(mrOk);
    Close();
  }
  String Picked;
};

TEST_F(BarButtonsTest, CellButtonFormIsHeldOpenThenWritesBackAndNoticesTheGrid) {
  openAll();
  TAxisBarEh* Bar = bar(1);
  TCellButtonEh* B = addCellButton(Bar);
  // Form owns the picker, so the test does not delete it.
  auto* Picker = new TPickFormEh(Form);
  Picker->Picked = "picked";
  B->DropDownFormParams()->SetDropDownForm(Picker);
  std::vector<String> Events;
  Bar->OnOpenDropDownForm = TDBAxisGridShowDropDownFormEventEh(
      [&Events](TCustomDBAxisGridEh*, TAxisBarEh*, TEditButtonEh*, TCustomForm*&, TDynVarsEh*) {
        Events.push_back("open");
      });
  Bar->OnCloseDropDownForm = TDBAxisGridCloseDropDownFormEventEh(
      [&Events](TCustomDBAxisGridEh*, TAxisBarEh*, TEditButtonEh*, bool Accept, TCustomForm*, TDynVarsEh*) {
        Events.push_back(Accept ? "accept" : "cancel");
      });
  const TGridCoord Cell = cellOf(1, 0);
  const TRect R = buttonRect(B, Cell);
  // Fetched before the click because its address is also the key under which the pending close
  // notice is looked up below.
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(B);
  test::Click(Grid, centre(R));
  ASSERT_TRUE(Picker->Visible());
  EXPECT_TRUE(B->PersistentDown());
  Picker->Accept();
  EXPECT_FALSE(B->PersistentDown());
  EXPECT_EQ(Events, (std::vector<String>{"open", "accept"}));
  // Accepting sends "picked" through the form's returned parameter into field B of the record.
  EXPECT_EQ(Data->FieldByName("B")->AsString(), "picked");
  // the close notice waits for the grid, so the closing click opens nothing
  EXPECT_TRUE(Grid->IsPostedUserMessagePending(gdi::LPARAM(Box)));
  // Pressed directly on the button while the notice is still pending. The form stays closed and no
  // second "open" is recorded.
  B->MouseDown(Cell.X, Cell.Y, Box, mbLeft, TShiftState(), 2, 2);
  EXPECT_FALSE(Picker->Visible());
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(BarButtonsTest, BarsCloseOfAFormFromACellPostsTheNoticeOnlyForAPlaceBox) {
  openAll();
  TAxisBarEh* Bar = bar(1);
  TCellButtonEh* B = addCellButton(Bar);
  auto* Picker = new TPickFormEh(Form);
  B->DropDownFormParams()->SetDropDownForm(Picker);
  int Closes = 0;
  Bar->OnCloseDropDownForm = TDBAxisGridCloseDropDownFormEventEh(
      [&Closes](TCustomDBAxisGridEh*, TAxisBarEh*, TEditButtonEh*, bool, TCustomForm*, TDynVarsEh*) { ++Closes; });
  const TGridCoord Cell = cellOf(1, 0);
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Cell.X, Cell.Y)->FindChildBoxByControl(B);
  // a form that is no drop-down form, or one not opened from a cell
  auto* Plain = new TForm(Form);
  // Both calls reach the bar's close event, which makes two closes, but neither form was opened
  // from a cell, so there is no place box to post a notice for.
  Bar->CloseDropDownForm(B, /*Accept=*/false, Plain, nullptr);
  Bar->CloseDropDownForm(B, /*Accept=*/false, Picker, nullptr);
  EXPECT_FALSE(Grid->IsPostedUserMessagePending(gdi::LPARAM(Box)));
  EXPECT_EQ(Closes, 2);
  test::Click(Grid, centre(buttonRect(B, Cell)));
  ASSERT_TRUE(Picker->Visible());
  // Opening from the cell gives the form its system parameters. With them in place the same call
  // on the same form now posts the notice, and the close event runs a third time.
  ASSERT_NE(Picker->SysParams(), nullptr);
  EXPECT_FALSE(Grid->IsPostedUserMessagePending(gdi::LPARAM(Box)));
  Bar->CloseDropDownForm(B, /*Accept=*/true, Picker, nullptr);
  EXPECT_TRUE(Grid->IsPostedUserMessagePending(gdi::LPARAM(Box)));
  EXPECT_EQ(Closes, 3);
}

TEST_F(BarButtonsTest, ShortCutActionPressesAndReleasesTheButtonOfTheCurrentCell) {
  openAll();
  TCellButtonEh* B = addCellButton(bar(0));
  std::vector<String> Steps;
  B->SetOnDown(TEditButtonDownEventEh([&Steps](TObject*, bool, bool&, bool&) { Steps.push_back("down"); }));
  B->SetOnClick(TButtonClickEventEh([&Steps](TObject*, bool& Handled) {
    Steps.push_back("click");
    Handled = true;
  }));
  // The action takes no cell and works on the current one, so the button's bar has to be selected
  // first. No mouse input is involved, yet the press must come before the click.
  Grid->SetSelectedIndex(0);
  B->DoDownUpAction();
  EXPECT_EQ(Steps, (std::vector<String>{"down", "click"}));
}

}  // namespace
