/*
 * Sends mouse, keyboard, wheel, focus and dialog messages to a grid and checks its state, its
 * timer and its painted image. The grid under test notes mouse-downs, cell clicks and timer ticks
 * and then passes them to the base class, so the real behaviour still runs. Time comes from a
 * stepped clock, which lets a test decide when timer ticks fall due. The last tests compare
 * buffered painting with unbuffered painting pixel by pixel.
 */
#include "tests/gridlib/grid/gridfixture.h"

#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window.h"

#include <vector>

using namespace gdi;

namespace {

// Records the mouse-downs and cell clicks; double clicks and the timer can
// be refused or made to raise; the editor text is written to Written.
class TMessageGrid : public TCustomGridEh {
public:
  using TCustomGridEh::TCustomGridEh;
  bool WantDoubleClicksAt(TGridCoord, TMouseButton, TShiftState, TPoint, TPoint) override { return WantDouble; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Downs.push_back(Shift);
    TCustomGridEh::MouseDown(Button, Shift, X, Y);
  }
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& R, TPoint G,
                      TPoint C) override {
    CellClicks.push_back({Cell, Shift});
    TCustomGridEh::CellMouseClick(Cell, Button, Shift, R, G, C);
  }
  void SetGridTimer(bool Enabled, Cardinal Interval) override {
    // Only stopping can raise, and it does so before the base class is reached, so the timer
    // itself is still running afterwards.
    if (!Enabled && TimerRaises) throw Exception(QStringLiteral("timer"));
    TCustomGridEh::SetGridTimer(Enabled, Interval);
  }
  void GridTimerTick(TObject* Sender) override {
    ++Ticks;
    TCustomGridEh::GridTimerTick(Sender);
  }
  String GetEditText(Integer ACol, Integer ARow) override { return QStringLiteral("c%1").arg(ACol); }
  // The text goes to the list and not to the base class. An entry such as "1=typed" gives the
  // column and the value, without the row.
  void SetEditText(Integer ACol, Integer, const String& Value) override {
    Written.push_back(QStringLiteral("%1=%2").arg(ACol).arg(Value));
    if (WriteRaises) throw Exception(QStringLiteral("write"));
  }
  struct TClick {
    TGridCoord Cell;
    TShiftState Shift;
  };
  bool WantDouble = true;
  bool TimerRaises = false;
  bool WriteRaises = false;
  Integer Ticks = 0;
  std::vector<TShiftState> Downs;
  std::vector<TClick> CellClicks;
  QStringList Written;
};

class GridMessagesTest : public GridFixtureOf<TMessageGrid> {
protected:
  void SetUp() override {
    GridFixtureOf<TMessageGrid>::SetUp();
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
  }
  void show(Integer Width = 300, Integer Height = 120) {
    showGrid(Width, Height);
    test::Activate(Form);
    Grid->SetFocus();
  }
  void options(TGridOptionsEh Add) { Grid->SetOptions(Grid->Options() + Add); }

  // Clock comes first because ClockScope refers to it: members are built in this order and
  // destroyed in reverse. Both exist before SetUp() creates the grid.
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
};

TEST_F(GridMessagesTest, RefusedDoubleClickArrivesAsASecondButtonDown) {
  show();
  // The point (75,30) lies in cell (1,1), which covers 50 to 100 across and 20 to 40 down.
  test::DblClick(Grid, {75, 30});
  ASSERT_EQ(Grid->Downs.size(), 2u);
  EXPECT_TRUE(Grid->Downs[1].Contains(ssDouble));

  Grid->Downs.clear();
  Grid->CellClicks.clear();
  Grid->WantDouble = false;
  // The pause keeps the next press from being paired with the clicks before it.
  test::AdvanceTime(1000);
  test::DblClick(Grid, {75, 30});
  ASSERT_EQ(Grid->Downs.size(), 2u);
  EXPECT_FALSE(Grid->Downs[1].Contains(ssDouble));
  for (const auto& C : Grid->CellClicks) EXPECT_FALSE(C.Shift.Contains(ssDouble));
  EXPECT_EQ(Grid->CellClicks.size(), 2u);
}

TEST_F(GridMessagesTest, ACellClickNeedsDownAndUpOnTheSameCell) {
  show();
  test::Click(Grid, {75, 30});
  ASSERT_EQ(Grid->CellClicks.size(), 1u);
  EXPECT_EQ(Grid->CellClicks[0].Cell, (TGridCoord{1, 1}));
  test::MouseDown(Grid, {75, 30}, mbRight);
  // The button goes down in column 1 and up at 125, in column 2, so the count stays at 1.
  test::MouseUp(Grid, {125, 30}, mbRight);
  EXPECT_EQ(Grid->CellClicks.size(), 1u);
}

TEST_F(GridMessagesTest, DialogCodes) {
  show();
  struct Case {
    const char* Name;
    TGridOptionsEh Options;
    LRESULT Expected;
  } Cases[] = {
      {"plain", {}, DLGC_WANTARROWS},
      {"tabs and editing", {goTabsEh, goEditingEh}, DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS},
      {"row select wins", {goTabsEh, goEditingEh, goRowSelectEh}, DLGC_WANTARROWS},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // This replaces the whole set, so nothing carries over between cases. Row selection drops the
    // wish for Tab and characters even with both of their options present.
    Grid->SetOptions(C.Options);
    EXPECT_EQ(Grid->Perform(WM_GETDLGCODE, 0, 0), C.Expected);
  }
}

TEST_F(GridMessagesTest, TypingStartsEditingButTabDoesNot) {
  options({goEditingEh});
  show();
  // Character 9 is Tab, which must not open the editor although other typed characters do.
  Grid->Perform(WM_CHAR, 9, 0);
  EXPECT_FALSE(Grid->EditorMode());
  test::Key(VK_BACK);
  EXPECT_TRUE(Grid->EditorMode());
  // The editor has to be closed again, or the typed letter would not show that typing opens it.
  Grid->HideEditor();
  test::Type("x");
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "x") << "the typed character replaces the selected cell text";
}

TEST_F(GridMessagesTest, AnAnchorOutOfRangeRaisesAndChangesNothing) {
  show();
  EXPECT_THROW(
      {
        try {
          Grid->SetAnchorCell(-1, 0);
        } catch (const EInvalidGridOperationEh& E) {
          EXPECT_EQ(E.Message, "TCustomGridEh.SetAnchorCell: Grid index out of range");
          // Thrown on so that the enclosing check still sees the exception after its message was
          // compared.
          throw;
        }
      },
      EInvalidGridOperationEh);
  EXPECT_EQ(Grid->AnchorCell(), (TGridCoord{1, 1}));
}

TEST_F(GridMessagesTest, TheTimerInterval) {
  // An interval of 0 is raised to 1. Stopping ignores the interval passed with it, so the 500
  // below leaves 1 in place.
  Grid->SetGridTimer(true, 0);
  EXPECT_EQ(Grid->GridTimerInterval(), 1u);
  EXPECT_TRUE(Grid->GridTimerEnabled());
  Grid->SetGridTimer(false, 500);
  EXPECT_EQ(Grid->GridTimerInterval(), 1u);
  EXPECT_FALSE(Grid->GridTimerEnabled());
}

// The fixed column is 250 wide, so the fixed boundary lies more than 200
// pixels right of the screen's edge and the distance counts in full.
TEST_F(GridMessagesTest, MovingAColumnLeftOfTheBoundaryShortensTheInterval) {
  options({goColMovingEh});
  Grid->SetColWidths(0, 250);
  show(500, 120);
  // At 260 the press falls in column 1, which starts at 250, and at 10 it is in the fixed row,
  // where a column can be picked up.
  test::MouseDown(Grid, {260, 10});
  ASSERT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_EQ(Grid->GridTimerInterval(), 60u);
  struct Case {
    Integer X;
    Cardinal Interval;
  } Cases[] = {{245, 360}, {100, 62}, {-20, 61}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.X);
    test::MouseMove(Grid, {C.X, 10}, {ssLeft});
    // Waiting for exactly the current interval lets the pending tick arrive, after which the new
    // interval is read.
    test::AdvanceTime(Grid->GridTimerInterval());
    EXPECT_EQ(Grid->GridTimerInterval(), C.Interval);
  }
  test::MouseUp(Grid, {260, 10});
  EXPECT_FALSE(Grid->GridTimerEnabled());
}

TEST_F(GridMessagesTest, DraggingASelectionBelowTheRowsStopsBeforeTheContraRows) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRangeSelectEh} - TGridOptionsEh{goEditingEh});
  Grid->SetRowCount(10);
  Grid->SetContraRowCount(2);
  show(300, 120);
  test::MouseDown(Grid, {75, 30});
  test::MouseMove(Grid, {75, 119}, {ssLeft});
  const Integer Before = Grid->Ticks;
  // Time for twenty ticks of 60, more than the few hidden rows need, so the anchor would run past
  // row 9 if nothing held it there.
  test::AdvanceTime(60 * 20);
  EXPECT_GT(Grid->Ticks, Before);
  EXPECT_EQ(Grid->AnchorCell().Y, Grid->RowCount() - 1);
  test::MouseUp(Grid, {75, 119});
}

TEST_F(GridMessagesTest, CancelModeResetsTheStateEvenWhenStoppingTheTimerRaises) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRangeSelectEh} - TGridOptionsEh{goEditingEh});
  show();
  test::MouseDown(Grid, {75, 30});
  ASSERT_EQ(Grid->GridState(), gsSelectingEh);
  Grid->TimerRaises = true;
  // The exception still reaches the caller, but the state must be back to normal by then, or the
  // grid would stay in selection.
  EXPECT_THROW(Grid->CancelMode(), Exception);
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  // Left on, the switch would raise again whenever the timer is stopped later, as during teardown.
  Grid->TimerRaises = false;
}

TEST_F(GridMessagesTest, FocusMovesBetweenGridAndEditorAndAway) {
  options({goEditingEh});
  auto* Other = make<TEdit>(Bounds(0, 200, 100, 20));
  show();
  Grid->ShowEditor();
  TInplaceEdit* Editor = Grid->InplaceEditor();
  ASSERT_TRUE(Editor->Visible());
  EXPECT_TRUE(Editor->Focused());
  // The editor has the keyboard, yet the form goes on naming the grid as its active control.
  EXPECT_EQ(Form->ActiveControl(), Grid);
  Editor->SetText("typed");
  // Leaving for another control hides the editor and writes its text to column 1.
  Other->SetFocus();
  EXPECT_FALSE(Editor->Visible());
  EXPECT_EQ(Grid->Written.back(), "1=typed");
}

TEST_F(GridMessagesTest, TheWheelScrollsTheViewOnly) {
  Grid->SetRowCount(40);
  show();
  // One notch down moves the top row from 1 to 2 while the current row stays at 1.
  test::Wheel(Grid, {75, 30}, -120);
  EXPECT_EQ(Grid->TopRow(), 2);
  EXPECT_EQ(Grid->Row(), 1);
  test::Wheel(Grid, {75, 30}, 120);
  EXPECT_EQ(Grid->TopRow(), 1);
}

TEST_F(GridMessagesTest, SizingCursorOverALine) {
  options({goColSizingEh});
  show();
  // The line between columns 1 and 2 is at 100, and one pixel beside it still counts; 75 is the
  // middle of a column.
  EXPECT_EQ(Grid->SizingCursorAt({101, 10}), crHSplit);
  EXPECT_EQ(Grid->SizingCursorAt({75, 10}), crDefault);
}

// The buffer is kept between paints: one of another size must not leave
// cells unpainted or cut.
TEST_F(GridMessagesTest, BufferedPaintingFollowsTheGridsSize) {
  show();
  const TPoint Sizes[] = {{Grid->Width(), Grid->Height()}, {Grid->Width() + 60, Grid->Height() + 40},
                          {Grid->Width() - 30, Grid->Height() - 20}};
  std::vector<QImage> Plain;
  for (const TPoint& Size : Sizes) {
    Grid->SetBounds(Grid->Left(), Grid->Top(), Size.X, Size.Y);
    Grid->Repaint();
    // The copy has its own pixels, so later painting cannot change the reference.
    Plain.push_back(test::WindowImage(Grid).copy());
  }
  Grid->SetDoubleBuffered(true);
  // The order makes the kept buffer grow, stay, shrink and grow again, each time compared with the
  // unbuffered image of that size.
  for (const size_t I : {0, 1, 1, 2, 0}) {
    Grid->SetBounds(Grid->Left(), Grid->Top(), Sizes[I].X, Sizes[I].Y);
    Grid->Repaint();
    EXPECT_EQ(test::WindowImage(Grid), Plain[I]) << Sizes[I].X << "x" << Sizes[I].Y;
  }
}

TEST_F(GridMessagesTest, BufferedPaintingPaintsTheSameCells) {
  show();
  Grid->Repaint();
  const QImage Plain = test::WindowImage(Grid).copy();
  Grid->SetDoubleBuffered(true);
  Grid->Repaint();
  const QImage Buffered = test::WindowImage(Grid).copy();
  int Diffs = 0;
  // Every differing pixel is counted, but only the first five are printed, which keeps a badly
  // painted grid from flooding the log.
  for (int Y = 0; Y < Plain.height(); ++Y)
    for (int X = 0; X < Plain.width(); ++X)
      if (Plain.pixel(X, Y) != Buffered.pixel(X, Y) && Diffs++ < 5)
        ADD_FAILURE() << X << "," << Y << " " << std::hex << Plain.pixel(X, Y) << " " << Buffered.pixel(X, Y);
  EXPECT_EQ(Diffs, 0) << Plain.width() << "x" << Plain.height() << " " << Buffered.width() << "x" << Buffered.height();
}

}  // namespace
