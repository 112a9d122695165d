// The grouping panel read in both directions: with two levels and the
// filter row in the titles, each box shows where the mouse finds it (left
// to right from the left edge, right to left from the right edge), turns
// hot and pressed there, its filter button sits at the box's trailing end
// and shows pressed while the level's list is open, and a title dragged
// into the panel lands before or after a box by the side it was dropped on.
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/filterdropdownstandin.h"
#include "tests/gridlib/dbgrid/groupfixture.h"
#include "tests/gridlib/grid/routeddrag.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

using namespace grouptest;

namespace {

// The bounding box of the pixels that differ between two shots.
QRect changedBox(const QImage& A, const QImage& B) {
  QRect Box;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if (A.pixel(X, Y) != B.pixel(X, Y)) Box |= QRect(X, Y, 1, 1);
  return Box;
}

QRect toQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

class DBGridGroupPanelTest : public GroupFixture, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    GroupFixture::SetUp();
    SysLocale.MiddleEast = true;
    G->SetBorderStyle(bsNone);  // shots in client coordinates
    G->SetBounds(0, 0, 500, 300);
    for (TColumnEh* C : {Author, Year, Journal, Pages}) C->SetWidth(90);
    G->SetBiDiMode(rightToLeft() ? bdRightToLeft : bdLeftToRight);
    G->STFilter()->SetVisible(true);
    G->STFilter()->SetLocation(stflInTitleFilterEh);
    Groups->SetGroupPanelVisible(true);
    Form->Show();
    G->HandleNeeded();
  }
  void TearDown() override {
    SysLocale.MiddleEast = MiddleEast;
    GroupFixture::TearDown();
  }
  bool rightToLeft() const { return GetParam(); }
  QImage shot() {
    G->Repaint();
    return test::WindowImage(G).copy(0, 0, G->ClientWidth(), G->OutBoundaryData()->TopIndent());
  }
  // Where active level Index's box shows, in client coordinates.
  TRect shownBox(Integer Index) {
    TRect R = Groups->GetActiveGroupLevels(Index)->GroupPanelRect;
    OffsetRect(R, 0, Groups->Top());
    if (rightToLeft()) R = TRect(G->ClientWidth() - R.Right, R.Top, G->ClientWidth() - R.Left, R.Bottom);
    return R;
  }
  static TPoint centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // A point on the box's filter button: its trailing end.
  TPoint onButton(Integer Index) {
    const TRect R = shownBox(Index);
    return {rightToLeft() ? R.Left + 4 : R.Right - 4, (R.Top + R.Bottom) / 2};
  }
  // Grouped by year, the journal's title dragged into the panel and dropped
  // past the year's box (After) or just inside its leading edge.
  void dropJournalBesideTheYearBox(bool After, test::TDragWay Way = test::TDragWay::EachTaken) {
    G->SetOptionsEh(G->OptionsEh() + TDBGridEhOptions{dghColumnMove});
    addLevel(Year);
    Groups->SetActive(true);
    Year->SetVisible(false);
    G->GroupPanelChanged();
    G->Repaint();
    const TRect Box = shownBox(0);
    const Integer X = After ? (rightToLeft() ? Box.Left - 6 : Box.Right + 6) : (rightToLeft() ? Box.Right - 3 : Box.Left + 3);
    const TPoint To{X, centre(Box).Y};
    const TPoint From = centre(G->CellRect(G->DataColToGridCol(Journal->Index()), 0, false));
    test::RoutedDrag(G, From, To, Way);
  }
  void groupByYearAndJournalShown() {
    groupByYearAndJournal();
    Year->SetVisible(false);
    Journal->SetVisible(false);
    G->GroupPanelChanged();
  }

  bool MiddleEast = SysLocale.MiddleEast;
  // presses far apart in time: a second press is no double click
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
};

std::string directionName(const ::testing::TestParamInfo<bool>& Info) {
  return Info.param ? "RightToLeft" : "LeftToRight";
}

}  // namespace

// The boxes paint where the mouse finds them: their frames stand on the
// shown boxes' edges, and hot tracking changes pixels only inside the box
// under the mouse.
TEST_P(DBGridGroupPanelTest, BoxesShowWhereTheMouseFindsThemAndTurnHotThere) {
  groupByYearAndJournalShown();
  const QImage Idle = shot();
  SaveForReview(Idle, rightToLeft() ? QStringLiteral("dbgrid-group-panel-rtl.png")
                                    : QStringLiteral("dbgrid-group-panel-ltr.png"));
  const TColor Dark = ColorToRGB(G->GridLineParams()->GetDarkColor());
  const QRgb Frame = qRgb(gdi::GetRValue(Dark), gdi::GetGValue(Dark), gdi::GetBValue(Dark));
  for (Integer I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    const TRect Box = shownBox(I);
    const Integer Y = (Box.Top + Box.Bottom) / 2;
    EXPECT_EQ(Idle.pixel(Box.Left, Y) & 0xFFFFFF, Frame & 0xFFFFFF) << "the box's left edge";
    EXPECT_EQ(Idle.pixel(Box.Right - 1, Y) & 0xFFFFFF, Frame & 0xFFFFFF) << "the box's right edge";
    test::MouseMove(G, centre(Box));
    EXPECT_EQ(Groups->HotTrackGroupLevelIdx(), I);
    const QRect Changed = changedBox(Idle, shot());
    EXPECT_FALSE(Changed.isEmpty()) << "the hot look";
    EXPECT_TRUE(toQRect(Box).contains(Changed)) << "only the hot box changes";
    test::MouseMove(G, TPoint{G->ClientWidth() / 2, G->ClientHeight() - 5});
  }
}

// A box is laid out in its column's title measures and paints its caption
// in the title font: a larger grid font moves the box (the panel's margins
// follow the grid font) but neither cuts its caption short nor changes it.
TEST_P(DBGridGroupPanelTest, ABoxShowsItsCaptionWholeWhateverTheGridFont) {
  groupByYearAndJournalShown();
  G->Font()->SetSize(8);
  G->TitleFont()->SetSize(8);
  G->GroupPanelChanged();
  const QImage Alike = shot().copy(toQRect(shownBox(0)));
  G->Font()->SetSize(16);
  G->TitleFont()->SetSize(8);
  G->GroupPanelChanged();
  const QImage Larger = shot().copy(toQRect(shownBox(0)));
  ASSERT_EQ(Larger.size(), Alike.size());
  SaveForReview(Larger, rightToLeft() ? QStringLiteral("dbgrid-group-panel-box-large-font-rtl.png")
                                      : QStringLiteral("dbgrid-group-panel-box-large-font-ltr.png"));
  EXPECT_TRUE(changedBox(Alike, Larger).isEmpty());
}

// A box that acts as a button shows pressed while held inside it; released
// there, its level's order turns round.
TEST_P(DBGridGroupPanelTest, APressedBoxShowsDownAndItsReleaseReversesTheOrder) {
  groupByYearAndJournalShown();
  Journal->Title()->SetTitleButton(true);
  const TRect Box = shownBox(1);
  test::MouseMove(G, centre(Box));
  const QImage Hot = shot();
  test::MouseDown(G, centre(Box));
  const QRect Changed = changedBox(Hot, shot());
  EXPECT_FALSE(Changed.isEmpty()) << "the pressed look";
  EXPECT_TRUE(toQRect(Box).contains(Changed));
  test::MouseUp(G, centre(Box));
  EXPECT_EQ(Groups->GetActiveGroupLevels(1)->SortOrder(), soDescEh);
}

// The filter button stands at the box's trailing end; a press there opens
// the level's list below the box, and the button shows pressed while the
// list is open.
TEST_P(DBGridGroupPanelTest, TheFilterButtonOpensTheLevelsListAndShowsPressed) {
  groupByYearAndJournalShown();
  auto* DropDown = new TTestFilterDropDownForm(Form);
  static TTestFilterDropDownForm* Shown = nullptr;
  Shown = DropDown;
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = [] { return static_cast<TDBGridFilterDropDownFormIntfEh*>(Shown); };
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });

  const TRect Box = shownBox(1);
  const TPoint Button = onButton(1);
  EXPECT_EQ(G->IsGroupLevelFilterButtonAt(1, Button.X, Button.Y), 0);
  EXPECT_EQ(G->IsGroupLevelFilterButtonAt(1, centre(Box).X, centre(Box).Y), -1);
  test::MouseMove(G, Button);
  const QImage Before = shot();
  test::Click(G, Button);
  ASSERT_EQ(DropDown->Opened, 1);
  EXPECT_EQ(DropDown->Column(), Journal);
  EXPECT_EQ(G->InTitleFilterListboxGroupLevel(), Groups->GetActiveGroupLevels(1));
  const TPoint BoxOnScreen = G->ClientToScreen(TPoint{Box.Left, Box.Top});
  EXPECT_EQ(DropDown->OpenedAt.Left, BoxOnScreen.X) << "under the shown box";
  const QImage Pressed = shot();
  SaveForReview(Pressed, rightToLeft() ? QStringLiteral("dbgrid-group-panel-filter-open-rtl.png")
                                       : QStringLiteral("dbgrid-group-panel-filter-open-ltr.png"));
  const QRect Changed = changedBox(Before, Pressed);
  EXPECT_FALSE(Changed.isEmpty()) << "the button shows pressed";
  EXPECT_TRUE(toQRect(Box).contains(Changed));
  DropDown->CloseWith(/*Accept=*/false);
}

// A title dropped past a box's trailing edge lands after it, on its
// leading half before it: the trailing edge is the right one left to right,
// the left one right to left.
TEST_P(DBGridGroupPanelTest, ATitleDroppedPastABoxLandsAfterIt) {
  dropJournalBesideTheYearBox(/*After=*/true);
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 2);
  EXPECT_EQ(Groups->GetActiveGroupLevels(1)->Column(), Journal);
}

TEST_P(DBGridGroupPanelTest, ATitleDroppedOnABoxsLeadingHalfLandsBeforeIt) {
  dropJournalBesideTheYearBox(/*After=*/false);
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 2);
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->Column(), Journal);
}

// However the drag came (its moves taken one by one, all queued while the
// program was busy, or a press and a release alone), a title released in
// the panel groups by its column rather than moving it.
TEST_P(DBGridGroupPanelTest, ATitleFlickedIntoThePanelGroupsByItsColumn) {
  for (test::TDragWay Way :
       {test::TDragWay::EachTaken, test::TDragWay::QueuedWhileBusy, test::TDragWay::PressAndReleaseOnly}) {
    SCOPED_TRACE(test::DragWayName(Way));
    Groups->GroupLevels()->Clear();
    Journal->SetVisible(true);
    Clock.Advance(1000);
    const Integer JournalIndex = Journal->Index();
    dropJournalBesideTheYearBox(/*After=*/true, Way);
    ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 2);
    EXPECT_EQ(Groups->GetActiveGroupLevels(1)->Column(), Journal);
    EXPECT_EQ(Journal->Index(), JournalIndex) << "the column stays in its place";
    EXPECT_EQ(G->GridState(), gsNormalEh);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, DBGridGroupPanelTest, ::testing::Bool(), directionName);
