/*
 * Drives a grid's in-place editor with simulated keys, clicks and messages and checks its text,
 * place, focus, write-back and repainting. The grid under test answers cell texts made from the
 * column number and logs what the editor writes, so a reload and a write can be told apart. A test
 * opens the editor through the fixture, which shows, activates and focuses the grid beforehand,
 * and then acts on the core control inside the editor. Tests that move between cells turn on
 * goAlwaysShowEditorEh first and keep using the same editor pointer.
 */
#include "gridlib/grid/inplaceedit.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/grid/gridfixture.h"

#include <QPainter>

#include <algorithm>

namespace {

using namespace gdi;

// Cells edit "c<col>"; writes are logged and may raise; digits may be
// refused; a read-only cell answers the limit -1.
class TEditGrid : public TCustomGridEh {
public:
  using TCustomGridEh::TCustomGridEh;
  String GetEditText(Integer ACol, Integer) override { return QStringLiteral("c%1").arg(ACol); }
  Integer GetEditLimit() override { return ReadOnly ? -1 : 0; }
  bool EditorCanAcceptChar(Char Ch) override { return !(RefuseDigits && Ch.isDigit()); }
  // The write is logged before it raises, so a failed write still leaves its entry.
  void SetEditText(Integer ACol, Integer, const String& Value) override {
    Written.push_back(QStringLiteral("%1=%2").arg(ACol).arg(Value));
    if (WriteRaises) throw Exception(QStringLiteral("write"));
  }
  TRect CellEditRect(Integer ACol, Integer ARow) override {
    return ACol == NoRoomCol ? TRect() : TCustomGridEh::CellEditRect(ACol, ARow);
  }
  QStringList Written;
  bool ReadOnly = false;
  bool RefuseDigits = false;
  bool WriteRaises = false;
  Integer NoRoomCol = -1;  // the editor gets an empty rectangle there
};

class InplaceEditTest : public GridFixtureOf<TEditGrid> {
protected:
  // The base sets up Grid, so it runs first. Activation comes before SetFocus because several
  // tests compare GetFocus() with the editor's or the grid's window.
  void SetUp() override {
    GridFixtureOf<TEditGrid>::SetUp();
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->SetOptions(Grid->Options() + TGridOptionsEh{goEditingEh, goTabsEh});
    showGrid(300, 120);
    test::Activate(Form);
    Grid->SetFocus();
  }
  // Opens the editor on the current cell, (1, 1) after SetUp, and leaves its whole text selected,
  // so the first typed character replaces it.
  TInplaceEdit* edit() {
    Grid->ShowEditor();
    return Grid->InplaceEditor();
  }
  // Also true for an empty text, where both lengths are 0.
  bool allSelected(TInplaceEdit* E) { return E->SelStart() == 0 && E->SelLength() == E->GetTextLen(); }
  // The focus and the typed keys belong to this inner window, not to the editor's outer one.
  HWND coreWindow(TInplaceEdit* E) { return E->EditCoreControl()->Handle(); }
  // The grid as the user sees it: its window with the editor's two windows
  // over it.
  QImage seen(TInplaceEdit* E) {
    Application->ProcessMessages();
    QImage Result = test::WindowImage(Grid).copy();
    QPainter P(&Result);
    // The core's bounds are relative to the editor, so both offsets are added to place it on the
    // grid's image.
    const TRect Host = E->BoundsRect(), Core = E->EditCoreControl()->BoundsRect();
    P.drawImage(Host.Left, Host.Top, test::WindowImage(E));
    P.drawImage(Host.Left + Core.Left, Host.Top + Core.Top, test::WindowImage(E->EditCoreControl()));
    return Result;
  }

  // Time stands still unless a test advances it, so clicks in a row count as simultaneous.
  // ClockScope refers to Clock and must stay declared after it, to be destroyed first.
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
};

TEST_F(InplaceEditTest, TheEditorSitsOverTheCellWithTheCellsText) {
  TInplaceEdit* E = edit();
  ASSERT_TRUE(E->Visible());
  EXPECT_EQ(E->Text(), "c1");
  EXPECT_TRUE(allSelected(E));
  EXPECT_EQ(E->BoundsRect(), Grid->CellEditRect(1, 1));
  // Inset by 2 on the left, top and right, but reaching down to the editor's bottom edge.
  EXPECT_EQ(E->EditCoreControl()->BoundsRect(), TRect(2, 2, E->Width() - 2, E->Height()));
  EXPECT_EQ(Form->ActiveControl(), Grid) << "the grid stays the active control";
}

// Without goAlwaysShowEditorEh the grid's own Enter closes the editor first.
TEST_F(InplaceEditTest, EnterTogglesTheSelection) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  TInplaceEdit* E = edit();
  ASSERT_TRUE(allSelected(E));
  test::Key(VK_RETURN);
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_EQ(E->CaretIndex(), 0);
  test::Key(VK_RETURN);
  EXPECT_TRUE(allSelected(E));
  EXPECT_TRUE(Grid->EditorMode()) << "the editor took Enter";
}

TEST_F(InplaceEditTest, EnterClosesTheEditorThatDoesNotAlwaysShow) {
  TInplaceEdit* E = edit();
  test::Key(VK_RETURN);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_FALSE(E->Visible());
}

TEST_F(InplaceEditTest, CtrlASelectsAllButCtrlShiftADoesNot) {
  TInplaceEdit* E = edit();
  // A caret after "c" with nothing selected, so that either shortcut's effect on the selection
  // would show.
  E->SetSel(1, 0);
  test::Key('A', {ssCtrl, ssShift});
  EXPECT_EQ(E->SelLength(), 0);
  test::Key('A', {ssCtrl});
  EXPECT_TRUE(allSelected(E));
}

TEST_F(InplaceEditTest, AReadOnlyCellDropsEveryChange) {
  Grid->ReadOnly = true;
  TInplaceEdit* E = edit();
  EXPECT_FALSE(Grid->CanEditModify());
  // With the caret before "c", Delete has a character it could remove.
  E->SetSel(0, 0);
  test::Key(VK_DELETE);
  test::Key(VK_INSERT, {ssShift});
  test::Type("x");
  test::Key(VK_BACK);
  // Sent straight to the core control, so the refusal has to hold for messages as well as for
  // keys.
  E->EditCoreControl()->Perform(WM_PASTE, 0, 0);
  E->EditCoreControl()->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(E->Text(), "c1");
  EXPECT_TRUE(Grid->Written.isEmpty());
}

TEST_F(InplaceEditTest, ARefusedCharacterBeepsAndInsertsNothing) {
  Grid->RefuseDigits = true;
  TInplaceEdit* E = edit();
  // The caret goes to the end of "c1", which is why the accepted "x" yields "c1x".
  E->SetSel(2, 0);
  test::TBeepRecorder Beeps;
  test::Type("5");
  EXPECT_EQ(E->Text(), "c1");
  EXPECT_EQ(Beeps.Count(), 1);
  test::Type("x");
  EXPECT_EQ(E->Text(), "c1x");
  EXPECT_EQ(Grid->Written.back(), "1=c1x") << "every keystroke reaches the grid";
}

TEST_F(InplaceEditTest, TheClickThatOpenedTheEditorAndTheNextMakeADoubleClick) {
  Integer DblClicks = 0;
  Grid->OnDblClick = TNotifyEvent([&DblClicks](TObject*) { ++DblClicks; });
  test::Click(Grid, {75, 30});
  ASSERT_TRUE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible());
  // The second click lands in another window than the first, yet the grid's own OnDblClick has to
  // fire.
  test::Click(Grid->InplaceEditor()->EditCoreControl(), {10, 5});
  EXPECT_EQ(DblClicks, 1);

  // One millisecond past the limit, so the third click cannot pair with the second by time.
  Clock.Advance(GetDoubleClickTime() + 1);
  test::Click(Grid->InplaceEditor()->EditCoreControl(), {12, 5});
  EXPECT_EQ(DblClicks, 1) << "the click time is used once";
}

TEST_F(InplaceEditTest, AnotherColumnWritesBackAndReloads) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  TInplaceEdit* E = edit();
  test::Type("zz");
  // Typing has already logged its own writes; clearing them leaves only the one that Tab causes.
  Grid->Written.clear();
  test::Key(VK_TAB);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Written, QStringList({"1=zz"}));
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(E->Text(), "c2");
}

// The focus stays in the editor while it is reloaded for the next cell: a
// trip through the grid would leave the whole grid to repaint.
TEST_F(InplaceEditTest, MovingOnKeepsTheFocusAndLeavesOnlyTheTwoCellsToRepaint) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  TInplaceEdit* E = edit();
  // Paints what is pending, so the update rectangle read below comes from SetCol alone.
  Grid->Update();
  ASSERT_EQ(GetFocus(), coreWindow(E));
  Grid->SetCol(2);
  EXPECT_EQ(GetFocus(), coreWindow(E));
  EXPECT_EQ(E->BoundsRect(), Grid->CellEditRect(2, 1));
  TRect Invalid;
  GetUpdateRect(Grid->Handle(), &Invalid, /*Erase=*/false);
  // The update rectangle must lie within the span of both cells; min and max make the check
  // independent of which one is on the left.
  const TRect From = Grid->CalcCellRect(1, 1), To = Grid->CalcCellRect(2, 1);
  EXPECT_TRUE(Invalid.Left >= std::min(From.Left, To.Left) && Invalid.Right <= std::max(From.Right, To.Right) &&
              Invalid.Top >= From.Top && Invalid.Bottom <= From.Bottom)
      << Invalid.Left << "," << Invalid.Top << "-" << Invalid.Right << "," << Invalid.Bottom;
}

// Going on to another cell of the same size the editor's window shows what
// it showed, moved: only the text and the cell it left are painted, once.
TEST_F(InplaceEditTest, MovingOnPaintsTheTextAndTheCellLeftOnce) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  TInplaceEdit* E = edit();
  // Lets the paints of the opening finish before Count starts.
  ASSERT_TRUE(test::PumpUntilIdle());
  const test::TPaintCount Count;
  Grid->SetCol(2);
  ASSERT_TRUE(test::PumpUntilIdle());
  ASSERT_TRUE(E->Visible());
  EXPECT_EQ(Count.Of(E->Handle()), 0);
  EXPECT_EQ(Count.Of(coreWindow(E)), 1);
  EXPECT_EQ(Count.Of(Grid->Handle()), 1);
}

TEST_F(InplaceEditTest, AnEditorWithNoRoomOnTheNextCellLeavesTheFocusToTheGrid) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  // Column 2 now answers an empty rectangle, so the first Tab hides the editor and the second
  // reaches the grid's own window.
  Grid->NoRoomCol = 2;
  TInplaceEdit* E = edit();
  test::Key(VK_TAB);
  EXPECT_FALSE(E->Visible());
  EXPECT_EQ(GetFocus(), Grid->Handle());
  test::Key(VK_TAB);
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(GetFocus(), coreWindow(E)) << "the next cell has room again";
}

// The text, its selection and the caret are laid out for the wider cell
// while the editor is hidden: it looks as one opened there.
TEST_F(InplaceEditTest, AnEditorMovedToAWiderCellLooksAsOneOpenedThere) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  Grid->SetColWidths(2, 2 * Grid->ColWidths(1));
  TInplaceEdit* E = edit();
  test::Key(VK_TAB);
  ASSERT_EQ(E->Text(), "c2");
  const QImage Moved = seen(E);
  SaveForReview(Moved, QStringLiteral("inplaceedit-moved-to-wider-cell.png"));
  // Hiding forgets the cell, so UpdateEditor loads it afresh at the same place, which gives the
  // picture to compare with.
  Grid->HideEdit();
  Grid->UpdateEditor();
  ASSERT_EQ(GetFocus(), coreWindow(E));
  const QImage Opened = seen(E);
  // The streamed part runs only on failure, so the second picture is saved only when the two
  // differ.
  EXPECT_TRUE(Moved == Opened) << "see " << qPrintable(SaveForReview(Opened, QStringLiteral("inplaceedit-opened.png")));
}

TEST_F(InplaceEditTest, TheSameCellOnlyRepositions) {
  TInplaceEdit* E = edit();
  test::Type("zz");
  // Widening column 0 shifts cell (1, 1). The grid would still answer "c1", so a kept "zz" proves
  // that nothing was reloaded.
  Grid->SetColWidths(0, 80);
  Grid->UpdateEditor();
  EXPECT_EQ(E->Text(), "zz");
  EXPECT_EQ(E->BoundsRect(), Grid->CellEditRect(1, 1));
}

TEST_F(InplaceEditTest, AnEmptyRectangleHides) {
  TInplaceEdit* E = edit();
  E->Move(TRect());
  EXPECT_FALSE(E->Visible());
}

TEST_F(InplaceEditTest, HideEditForgetsTheCellEvenWhenTheWriteRaises) {
  TInplaceEdit* E = edit();
  Grid->WriteRaises = true;
  EXPECT_THROW(Grid->HideEdit(), Exception);
  EXPECT_FALSE(E->Visible());
  Grid->WriteRaises = false;
  Grid->Written.clear();
  // Had the cell been remembered, UpdateEditor would only reposition and this text would stay.
  E->SetText("changed");
  Grid->UpdateEditor();
  EXPECT_EQ(E->Text(), "c1") << "the cell was forgotten, so the editor reloads";
}

}  // namespace
