#include "platform/ui/windowing/scrollbox.h"

#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/support/testing.h"

using namespace gdi;

namespace {

// A 200 x 120 top-level scroll box without border holding a 50 x 50 child
// at the top and another 300 pixels down: the content is 350 high.
class ScrollBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetUi();
    Box = new TScrollBox(nullptr);
    Box->SetBorderStyle(bsNone);
    Box->SetBounds(300, 200, 200, 120);
    Top = child(0);
    Bottom = child(300);
    Box->SetParentWindow(GetDesktopWindow());
    Box->HandleNeeded();
  }
  void TearDown() override {
    Box->Free();
    test::ResetUi();
  }
  TWinControl* child(Integer Y) {
    auto* C = new TWinControl(Box);
    C->SetBounds(10, Y, 50, 50);
    C->SetParent(Box);
    return C;
  }
  bool vertShown() const { return (GetWindowLong(Box->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; }

  TScrollBox* Box = nullptr;
  TWinControl* Top = nullptr;
  TWinControl* Bottom = nullptr;
};

}  // namespace

TEST_F(ScrollBoxTest, RangeFollowsTheChildrenAndShowsOnlyTheBarThatIsNeeded) {
  EXPECT_EQ(Box->VertScrollBar()->Range(), 350);
  EXPECT_EQ(Box->HorzScrollBar()->Range(), 60);
  EXPECT_TRUE(vertShown());
  EXPECT_EQ(GetWindowLong(Box->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  EXPECT_EQ(Box->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO Info;
  Info.fMask = SIF_ALL;
  GetScrollInfo(Box->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nMax, 349);
  EXPECT_EQ(Info.nPage, 120u);

  // Hiding the far child leaves nothing to scroll: the bar goes and the
  // view returns to the top.
  Box->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(Top->Top(), -100);
  Bottom->SetVisible(false);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 50);
  EXPECT_FALSE(vertShown());
  EXPECT_EQ(Box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(Top->Top(), 0);
  EXPECT_EQ(Box->ClientWidth(), 200);
}

TEST_F(ScrollBoxTest, BarInputMovesEveryChild) {
  const Integer Width = Box->ClientWidth();
  // The down arrow: one increment.
  test::Click(Box, {Width + 8, 115});
  EXPECT_EQ(Box->VertScrollBar()->Position(), 8);
  EXPECT_EQ(Top->Top(), -8);
  EXPECT_EQ(Bottom->Top(), 292);
  EXPECT_EQ(GetScrollPos(Box->Handle(), SB_VERT), 8);

  struct TCase {
    int Code;
    Integer Position;
  };
  for (const TCase& C : {TCase{SB_BOTTOM, 230}, TCase{SB_LINEDOWN, 230}, TCase{SB_PAGEUP, 230 - 108},
                         TCase{SB_TOP, 0}, TCase{SB_LINEUP, 0}}) {
    SendMessage(Box->Handle(), WM_VSCROLL, MAKEWPARAM(C.Code, 0), 0);
    EXPECT_EQ(Box->VertScrollBar()->Position(), C.Position) << C.Code;
    EXPECT_EQ(Bottom->Top(), 300 - C.Position) << C.Code;
  }

  // A dragged thumb moves the view only with Tracking.
  SendMessage(Box->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 0);
  Box->VertScrollBar()->SetTracking(true);
  SendMessage(Box->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 40);
}

TEST_F(ScrollBoxTest, DisabledAutoRangeWaitsForTheLastEnable) {
  Box->DisableAutoRange();
  Box->DisableAutoRange();
  Bottom->SetTop(500);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 350);
  Box->EnableAutoRange();
  EXPECT_EQ(Box->VertScrollBar()->Range(), 350);
  Box->EnableAutoRange();
  EXPECT_EQ(Box->VertScrollBar()->Range(), 550);
  // Children placed in view coordinates while scrolled count from the
  // scrolled area's top.
  Box->VertScrollBar()->SetPosition(100);
  Bottom->SetTop(600 - 100);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 650);
}
