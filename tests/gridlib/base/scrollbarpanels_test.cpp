/*
 * Tests the panel that hosts a grid's scroll bar, and the size grip that resizes a form. A press
 * on the bar first asks the owner through FocusGridOnMouseDown; if that agrees, the bar scrolls
 * and the panel passes the result to ScrollBarCommand, where the test owner records it. The grip
 * tests place a grip relative to the form's corner, then check when it is active and which form
 * edges a drag moves.
 */
#include "gridlib/base/scrollbarpanels.h"

#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"

namespace {

// The grid side of a panel: records the commands.
class TOwnerControl : public TCustomControl, public TGridScrollBarOwnerEh {
public:
  using TCustomControl::TCustomControl;
  // The last argument is stored as FromBar; the arrow click test expects it to be true for a
  // command that starts at the bar.
  void ScrollBarCommand(TScrollBarKind Kind, Integer Code, Integer Pos, bool AllowRightToLeftSwap) override {
    Commands.push_back({Kind == sbVertical, Code, Pos, AllowRightToLeftSwap});
  }
  // Refused presses are counted too, because the count goes up before the answer is given.
  bool FocusGridOnMouseDown() override {
    ++Presses;
    return AllowPress;
  }
  Integer ScrollBarBoxSize(TScrollBarKind) override { return 17; }
  struct TCommand {
    bool Vertical;
    Integer Code, Pos;
    bool FromBar;
  };
  std::vector<TCommand> Commands;
  int Presses = 0;
  bool AllowPress = true;
};

class ScrollBarPanelTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    Owner = make<TOwnerControl>(Bounds(0, 0, 300, 200));
    Panel = new TGridScrollBarPanelControlEh(Owner, sbHorizontal);
    Panel->SetParent(Owner);
    // 183 + 17 = 200, so the panel lies along the bottom edge of the owner, with the same 17 that
    // ScrollBarBoxSize returns.
    Panel->SetBounds(0, 183, 300, 17);
  }
  TOwnerControl* Owner = nullptr;
  TGridScrollBarPanelControlEh* Panel = nullptr;
};

TEST_F(ScrollBarPanelTest, SetParamsDisablesDegenerateRanges) {
  // The bar is enabled when the page fits into Max - Min: a page of 100 fits 0..100 but not 0..99.
  // A Max below Min is raised to Min, so 0..-3 becomes 0..0.
  struct Case {
    const char* Name;
    Integer Position, Min, Max, Page;
    Integer ExpectedMax;
    bool Enabled;
  } Cases[] = {
      {"inverted range", 5, 0, -3, 10, 0, false},
      {"page equals the range", 0, 0, 100, 100, 100, true},
      {"page above the range", 0, 0, 99, 100, 99, false},
      {"range shrunk below the page", 0, 0, 20, 10, 20, true},
  };
  // The rows run in order on one bar, so each starts from the values before it. The last row sets
  // a Max of 20 while the bar still comes from a page of 100.
  Panel->SetParams(0, 0, 1000, 500);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Panel->SetParams(C.Position, C.Min, C.Max, C.Page);
    EXPECT_EQ(Panel->ScrollBar()->Max(), C.ExpectedMax);
    EXPECT_EQ(Panel->ScrollBar()->Enabled(), C.Enabled);
  }
}

TEST_F(ScrollBarPanelTest, CancelModeIsHeldBackWhileDisabling) {
  Panel->SetParams(0, 0, 200, 50);
  Form->Show();
  TScrollBar* Bar = Panel->ScrollBar();
  // A cancel-mode that arrives while the panel disables the bar, as one
  // from the window system would.
  const TWndMethod Original = Bar->WindowProc;
  Bar->WindowProc = [&](TMessage& Message) {
    // The bar already reads as disabled when this message arrives, so the cancel-mode lands in the
    // middle of SetParams.
    if (Message.Msg == CM_ENABLEDCHANGED && !Bar->Enabled()) Bar->Perform(gdi::WM_CANCELMODE, 0, 0);
    Original(Message);
  };
  test::MouseDown(Bar, {Bar->Width() - 3, Bar->Height() / 2});  // a press on the arrow
  // The press records commands of its own; clearing them leaves only what SetParams might cause.
  Owner->Commands.clear();
  // A page of 50 does not fit the range 0..10, so this call disables the bar while its arrow is
  // still pressed.
  Panel->SetParams(0, 0, 10, 50);
  EXPECT_FALSE(Bar->Enabled());
  EXPECT_TRUE(Owner->Commands.empty());  // the press was not ended
  // Cancel-mode is ignored only for the length of the SetParams call; the flag must be off again
  // afterwards.
  EXPECT_FALSE(Panel->IgnoreCancelMode());
  Bar->WindowProc = Original;
  test::MouseUp(Bar, {Bar->Width() - 3, Bar->Height() / 2});
}

TEST_F(ScrollBarPanelTest, ArrowClickReachesTheOwnerAsOneCommand) {
  Panel->SetParams(0, 0, 200, 50);
  Form->Show();
  TScrollBar* Bar = Panel->ScrollBar();
  test::Click(Bar, {Bar->Width() - 3, Bar->Height() / 2});  // the right arrow
  ASSERT_FALSE(Owner->Commands.empty());
  EXPECT_FALSE(Owner->Commands.front().Vertical);
  EXPECT_EQ(Owner->Commands.front().Code, 1);  // line right
  EXPECT_TRUE(Owner->Commands.front().FromBar);
  EXPECT_EQ(Owner->Presses, 1);

  Owner->Commands.clear();
  Owner->AllowPress = false;  // the owner refuses: the bar never sees the press
  test::Click(Bar, {Bar->Width() - 3, Bar->Height() / 2});
  EXPECT_TRUE(Owner->Commands.empty());
}

TEST_F(ScrollBarPanelTest, RightToLeftThumbPositionIsMirrored) {
  SysLocale.MiddleEast = true;
  // SysLocale is global, so it is reset on scope exit, which also covers an early return from the
  // ASSERT below.
  const TScopeExit Restore([] { SysLocale.MiddleEast = false; });
  Owner->SetBiDiMode(bdRightToLeft);
  Panel->SetParams(50, 0, 200, 10);
  int Pos = 50;
  Panel->ScrollBar()->OnScroll(Panel->ScrollBar(), scPosition, Pos);
  ASSERT_EQ(Owner->Commands.size(), 1U);
  // The position is mirrored within the range: 0 + 200 - 50 = 150. The page of 10 plays no part.
  EXPECT_EQ(Owner->Commands[0].Pos, 150);
}

TEST_F(ScrollBarPanelTest, NegativeSizesBecomeZero) {
  Panel->SetBounds(0, 0, -5, 10);
  EXPECT_EQ(Panel->Width(), 0);
  auto* Grip = new TSizeGripPanelEh(Owner);
  Grip->SetBounds(0, 0, 10, -1);
  EXPECT_EQ(Grip->Height(), 0);
}

// ---------------------------------------------------------------------------
// the size grip

class GripCornerTest : public FormFixture {
protected:
  GripCornerTest() : FormFixture(NoClipboard, Bounds(100, 100, 400, 300)) {}
  void SetUp() override {
    FormFixture::SetUp();
    Grip = make<TSizeGripPanelEh>(TRect());
    Form->Show();
  }
  // The grip's bottom-right corner Gap pixels from the form's client corner.
  void placeGrip(Integer Gap) {
    // Gap shifts the grip to the left only; its bottom edge stays on the client's bottom edge.
    Grip->SetBounds(Form->ClientWidth() - 17 - Gap, Form->ClientHeight() - 17, 17, 17);
  }
  TSizeGripPanelEh* Grip = nullptr;
};

TEST_F(GripCornerTest, AutoGripIsActiveOnlyInTheCorner) {
  Grip->SetGripActiveStatus(gasAutoEh);
  // A gap of 3 pixels still counts as the corner, 4 does not.
  placeGrip(3);
  EXPECT_TRUE(Grip->IsGripActive());
  placeGrip(4);
  EXPECT_FALSE(Grip->IsGripActive());
  placeGrip(0);
  Form->SetWindowState(wsMaximized);
  EXPECT_FALSE(Grip->IsGripActive());
  Grip->SetGripActiveStatus(gasNeverEh);
  EXPECT_FALSE(Grip->IsGripActive());
}

TEST_F(GripCornerTest, DragResizesTheFormFromItsCorner) {
  // Only the two edges that meet at the grip's corner move. For sgpTopLeft, left goes from 100 to
  // 110 and top from 100 to 120, while right stays 500 and bottom 400.
  struct Case {
    TSizeGripPosition Position;
    TRect Expected;  // from the form's bounds (100, 100, 500, 400) after a drag of (+10, +20)
  } Cases[] = {
      {sgpBottomRight, {100, 100, 510, 420}},
      {sgpBottomLeft, {110, 100, 500, 420}},
      {sgpTopRight, {100, 120, 510, 400}},
      {sgpTopLeft, {110, 120, 500, 400}},
  };
  Grip->SetGripActiveStatus(gasAlwaysEh);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Position);
    // The previous drag changed the form's size, so both the form and the grip are put back before
    // the next case.
    Form->SetBoundsRect(Bounds(100, 100, 400, 300));
    placeGrip(0);
    Grip->SetPosition(C.Position);
    test::MouseDown(Grip, {5, 5});
    test::MouseMove(Grip, {15, 25}, {ssLeft});
    test::MouseUp(Grip, {15, 25});
    EXPECT_EQ(Form->BoundsRect(), C.Expected);
  }
}

TEST_F(GripCornerTest, ADragBegunInactiveResizesNothing) {
  Grip->SetGripActiveStatus(gasNeverEh);
  placeGrip(0);
  // Whether a drag resizes is settled at the press; turning the grip active halfway must not start
  // one.
  test::MouseDown(Grip, {5, 5});
  Grip->SetGripActiveStatus(gasAlwaysEh);
  test::MouseMove(Grip, {15, 25}, {ssLeft});
  test::MouseUp(Grip, {15, 25});
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 400, 300));
}

}  // namespace
