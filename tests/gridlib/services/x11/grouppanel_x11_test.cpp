// The grouping panel of a right-to-left grid driven with real input on the
// X server, two levels in it and the filter row in the titles: the boxes
// stand from the right edge, the one under the pointer turns hot, a box
// held down shows pressed and its release turns its order round, the
// filter button at a box's left end opens the level's list and shows
// pressed, and a title dragged into the panel left of the last box groups
// after it.  The pictures go to the review folder.
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/rtl/strutils.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

class GroupPanelX11Test : public ServicesX11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh,
                     GridLibMemTableUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibServicesUnitEh});
  }
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    SysLocale.MiddleEast = true;
    createReferences();
    Query->SQL()->SetText(QStringLiteral("SELECT * FROM refs ORDER BY ID"));
    auto* Driver = new TDataDriverEh(Form);
    Driver->SetProviderDataSet(Query);
    auto* Table = new TMemTableEh(Form);
    Table->SetFetchAllOnOpen(true);
    Table->SetDataDriver(Driver);
    Table->Open();
    Grid->DataSource()->SetDataSet(Table);
    for (const char* Name : {"AUTHOR", "TITLE", "YEAR", "ID"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
    Grid->STFilter()->SetLocation(stflInTitleFilterEh);
    Grid->STFilter()->SetVisible(true);
    Groups = Grid->DataGrouping();
    for (Integer Index : {2, 0}) {
      auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
      Level->SetColumn(Grid->Columns()->Items(Index));
      Grid->Columns()->Items(Index)->SetVisible(false);
    }
    Groups->SetActive(true);
    showActive();
    Grid->SetFocus();
    // the panel lays its boxes out on a grid with a window
    Groups->SetGroupPanelVisible(true);
    ASSERT_TRUE(waitHandled());
  }
  void TearDown() override {
    SysLocale.MiddleEast = MiddleEast;
    ServicesX11Fixture::TearDown();
  }
  // Where active level Index's box shows, in the grid's client coordinates:
  // mirrored about the client width.
  TRect shownBox(Integer Index) {
    const TRect R = Groups->GetActiveGroupLevels(Index)->GroupPanelRect;
    const Integer W = Grid->ClientWidth();
    return TRect(W - R.Right, R.Top + Groups->Top(), W - R.Left, R.Bottom + Groups->Top());
  }
  static TPoint centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  void moveTo(TPoint Client) {
    const TPoint S = Grid->ClientToScreen(Client);
    Input.MoveTo(S.X, S.Y);
  }
  QRect boxOnScreen(Integer Index) {
    const TRect R = shownBox(Index);
    const TPoint S = Grid->ClientToScreen(TPoint{R.Left, R.Top});
    return {S.X, S.Y, R.Width(), R.Height()};
  }
  QRect panelOnScreen() {
    const TPoint S = Grid->ClientToScreen(TPoint{0, 0});
    return {S.X, S.Y, Grid->ClientWidth(), Grid->OutBoundaryData()->TopIndent()};
  }

  TDBGridEhDataGroupsEh* Groups = nullptr;
  bool MiddleEast = SysLocale.MiddleEast;
};

}  // namespace

TEST_F(GroupPanelX11Test, TheBoxesStandFromTheRightAndAnswerThePointerThere) {
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 2);
  const QImage Panel = grab(panelOnScreen());
  SaveForReview(Panel, QStringLiteral("grouppanel-x11-rtl.png"));
  const QRect First = boxOnScreen(0).translated(-panelOnScreen().topLeft());
  EXPECT_LT(Panel.pixelColor(First.right(), First.center().y()).lightness(), 160) << "the first box's right edge";
  EXPECT_LT(Panel.pixelColor(First.left(), First.center().y()).lightness(), 160) << "the first box's left edge";
  EXPECT_GT(First.right(), Panel.width() * 3 / 4) << "the first box near the right edge";

  // hot under the pointer: only that box changes
  moveTo(centre(shownBox(1)));
  ASSERT_TRUE(waitUntil([this] { return Groups->HotTrackGroupLevelIdx() == 1; }));
  const QImage Hot = grab(boxOnScreen(1));
  EXPECT_NE(Hot, Panel.copy(boxOnScreen(1).translated(-panelOnScreen().topLeft())));

  // held down: pressed; released inside: the order turns round
  Grid->Columns()->Items(0)->Title()->SetTitleButton(true);
  Input.Press(XLeft);
  ASSERT_TRUE(waitUntil([this] { return Grid->MouseCapture(); }));
  const QImage Pressed = grab(boxOnScreen(1));
  EXPECT_NE(Pressed, Hot) << "the pressed look";
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([this] { return Groups->GetActiveGroupLevels(1)->SortOrder() == soDescEh; }));
}

TEST_F(GroupPanelX11Test, TheFilterButtonAtABoxsLeftEndOpensTheLevelsList) {
  const TRect Box = shownBox(0);
  const TPoint OnButton{Box.Left + 5, (Box.Top + Box.Bottom) / 2};
  ASSERT_EQ(Grid->IsGroupLevelFilterButtonAt(0, OnButton.X, OnButton.Y), 0);
  moveTo(OnButton);
  ASSERT_TRUE(waitHandled());
  const QImage Before = grab(boxOnScreen(0));
  clickAt(Grid, OnButton);
  TDBGridFilterDropDownFormIntfEh* Intf = GetDBGridFilterDropDownFormProc();
  ASSERT_TRUE(waitUntil([&] { return Intf->Form()->Visible() && widgetOf(Intf->Form()); }));
  EXPECT_EQ(Grid->InTitleFilterListboxGroupLevel(), Groups->GetActiveGroupLevels(0));
  EXPECT_EQ(Intf->Column(), Grid->Columns()->Items(2));
  const QImage Open = grab(boxOnScreen(0));
  EXPECT_NE(Open, Before) << "the button shows pressed";
  const TPoint BoxRight = Grid->ClientToScreen(TPoint{Box.Right, Box.Bottom});
  EXPECT_EQ(Intf->Form()->Left() + Intf->Form()->Width(), BoxRight.X) << "the list hangs from the box's right";
  SaveForReview(grab(panelOnScreen().united(onScreen(Intf->Form()))), QStringLiteral("grouppanel-x11-rtl-list.png"));
  Input.Key(SymEscape);
  ASSERT_TRUE(waitUntil([&] { return !Intf->Form()->Visible(); }));
}

TEST_F(GroupPanelX11Test, ATitleDraggedLeftOfTheLastBoxGroupsAfterIt) {
  TColumnEh* Title = Grid->Columns()->Items(1);
  const TRect Cell = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const TPoint From = centre(Cell);
  const TRect Last = shownBox(1);
  const TPoint To{Last.Left - 8, centre(Last).Y};
  moveTo(From);
  ASSERT_TRUE(waitHandled());
  Input.Press(XLeft);
  for (int Step = 1; Step <= 8; ++Step) {
    moveTo(TPoint{From.X + (To.X - From.X) * Step / 8, From.Y + (To.Y - From.Y) * Step / 8});
    ASSERT_TRUE(waitHandled());
  }
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([this] { return Groups->GetActiveGroupLevelsCount() == 3; }));
  EXPECT_EQ(Groups->GetActiveGroupLevels(2)->Column(), Title);
  ASSERT_TRUE(waitHandled());
  SaveForReview(grab(panelOnScreen()), QStringLiteral("grouppanel-x11-rtl-three-levels.png"));
}
