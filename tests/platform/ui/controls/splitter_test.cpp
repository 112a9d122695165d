/*
 * Drags a splitter between a client-aligned panel and a bottom panel and checks the sizes on both
 * sides, the minimum sizes and when a move is reported. Mouse points are relative to the splitter,
 * which itself moves during a drag.
 */
#include "platform/ui/controls/splitter.h"

#include "platform/ui/controls/extctrls.h"

#include "tests/platform/ui/formfixture.h"

namespace {

// A 200 x 300 host: a 40-high top bar, a client area, the splitter and a
// 100-high bottom control.
class SplitterTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    Host = make<TPanel>(Bounds(0, 0, 200, 300));
    Host->SetBevelOuter(bvNone);
    aligned(Bounds(0, 0, 200, 40), alTop);
    Middle = aligned(Bounds(0, 40, 200, 157), alClient);
    Lower = aligned(Bounds(0, 200, 200, 100), alBottom);
    Split = new TSplitter(Form);
    Split->SetAlign(alBottom);  // before the parent: it starts left-aligned
    // A top of 190 is above Lower's 200, so alignment places the splitter over Lower, at 300 - 100
    // - 3 = 197.
    Split->SetBoundsRect(Bounds(0, 190, 200, 3));
    Split->SetParent(Host);
    Split->OnMoved = [this](TObject*) { ++Moves; };
    Form->Show();
  }
  TPanel* aligned(TRect Bounds, TAlign Align) {
    auto* P = make<TPanel>(Bounds, Host);
    P->SetAlign(Align);
    return P;
  }

  TPanel* Host = nullptr;
  TPanel* Middle = nullptr;
  TPanel* Lower = nullptr;
  TSplitter* Split = nullptr;
  int Moves = 0;
};

}  // namespace

TEST_F(SplitterTest, DraggingResizesTheControlBesideItWithinTheMinimumSizes) {
  ASSERT_EQ(Split->Top(), 197) << "aligned just above the bottom control";
  EXPECT_EQ(Split->Cursor(), crVSplit);
  test::MouseDown(Split, {5, 1});
  test::MouseMove(Split, {5, 1 - 50});
  EXPECT_EQ(Lower->Height(), 150);
  EXPECT_EQ(Split->Top(), 147) << "the splitter follows";
  EXPECT_EQ(Middle->Height(), 107);
  // Middle stops at 30, which leaves Lower 300 - 40 - 30 - 3 = 227.
  test::MouseMove(Split, {5, -1000});
  EXPECT_EQ(Middle->Height(), 30) << "the other side keeps MinSize";
  EXPECT_EQ(Lower->Height(), 227);
  test::MouseUp(Split, {5, -1000});
  // Counted on release: two mouse moves make one report.
  EXPECT_EQ(Moves, 1);

  Split->SetMinSize(20);
  // The pressed point in the host's coordinates, 70 + 1 = 71. After the drag down the splitter is
  // at 277, so 71 - 277 = -206 leads back to that point.
  const int DownAt = Split->Top() + 1;
  test::MouseDown(Split, {5, 1});
  test::MouseMove(Split, {5, 1000});
  EXPECT_EQ(Lower->Height(), 20) << "the sized control keeps MinSize";
  test::MouseMove(Split, {5, DownAt - Split->Top()});
  EXPECT_EQ(Lower->Height(), 227) << "back where it started";
  test::MouseUp(Split, {5, DownAt - Split->Top()});
  EXPECT_EQ(Moves, 1) << "no move reported when the size ends as it was";
}

TEST_F(SplitterTest, WithoutAControlBesideItADragChangesNothing) {
  Lower->SetVisible(false);
  // Read after Lower is hidden, since Middle may take over its space.
  const TRect Before = Middle->BoundsRect();
  test::MouseDown(Split, {5, 1});
  test::MouseMove(Split, {5, -40});
  test::MouseUp(Split, {5, -40});
  EXPECT_EQ(Middle->BoundsRect(), Before);
  EXPECT_EQ(Moves, 0);
}

TEST_F(SplitterTest, PublishedOnceAtTheirDefaults) {
  // A new splitter, because Split's alignment, and with it the cursor, has been changed.
  auto* Fresh = new TSplitter(Form);
  EXPECT_EQ(Fresh->Align(), alLeft);
  EXPECT_EQ(Fresh->Cursor(), crHSplit);
  ExpectPublishedOnceAtDefaults(Fresh, {"Align", "MinSize", "OnMoved"});
}
