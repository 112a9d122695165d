#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/grid/gridparts.h"
#include "platform/ui/windowing/messages.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"
#include "tests/gridlib/dbgrid/searchpanelcontrolstandin.h"

namespace {

constexpr Integer PanelHeight = 26;

IDBGridSearchPanelControlEh* makePlacedControl(TCustomDBGridEh* Grid) {
  // a hidden window of the grid, as the services make it
  auto* Control = new TSearchPanelControlStandIn(Grid, PanelHeight);
  // Hidden at first, so a test that finds it visible knows the grid has shown it.
  Control->SetVisible(false);
  Control->SetParent(Grid);
  return Control;
}

class TFakeNavigator : public IDBGridEhNavigatorPanelEh {
public:
  TNavButtonSetEh VisibleButtons() override { return {}; }
  void SetVisibleButtons(TNavButtonSetEh) override {}
  TGridSBItemsEh VisibleItems() override { return {gsbiNavigator}; }
  void SetVisibleItems(TGridSBItemsEh) override {}
  IDBGridSearchPanelControlEh* SearchPanelControl() override { return Held; }
  void SetSearchPanelControl(IDBGridSearchPanelControlEh* Value) override {
    // stands for parenting it to the navigator's own window
    if (Value) Value->Control()->SetParent(nullptr);
    // Only the pointer is kept. On null the old control's parent is left as it is, so a return to
    // the grid shows up only if the grid parents the control itself.
    Held = Value;
  }
  void ResetWidth() override { ++WidthResets; }
  IDBGridSearchPanelControlEh* Held = nullptr;
  int WidthResets = 0;
};

class TOwnSearchPanelEh : public TDBGridSearchPanelEh {
  RTL_CLASS(TOwnSearchPanelEh, TDBGridSearchPanelEh)
public:
  using TDBGridSearchPanelEh::TDBGridSearchPanelEh;
};

class TOwnPanelGridEh : public TLaidOutDBGridEh {
  RTL_CLASS(TOwnPanelGridEh, TLaidOutDBGridEh)
public:
  using TLaidOutDBGridEh::TLaidOutDBGridEh;
  // A virtual call made while a base constructor runs would not reach this override, so the panel
  // must be made after TLaidOutDBGridEh is constructed.
  TDBGridSearchPanelEh* CreateSearchPanel() override { return new TOwnSearchPanelEh(this); }
};

class SearchPanelPlaceTest : public DBGridPaintFixture {
protected:
  void SetUp() override {
    // The base SetUp makes the grid, and the grid asks the hook while it is made; clearing the
    // hook afterwards leaves grids made later in a test without a control.
    CreateDBGridSearchPanelControlProc = makePlacedControl;
    DBGridPaintFixture::SetUp();
    CreateDBGridSearchPanelControlProc = nullptr;
    Form->Show();
    open({{"Apple", 1}, {"Banana", 2}, {"Cherry", 3}}, 120);
    Panel = dynamic_cast<TSearchPanelControlStandIn*>(Painted->SearchPanel()->PanelControl());
    // A fatal failure in SetUp keeps the test body from running, so the tests use Panel without
    // checking it.
    ASSERT_NE(Panel, nullptr);
  }
  void TearDown() override {
    // A test may have lent the scroll bar a navigator of its own, so the link is cut before the
    // base TearDown.
    if (auto* Horz = dynamic_cast<THorzDBGridEhScrollBar*>(Painted->HorzScrollBar()))
      Horz->ExtraPanel()->SetNavigatorPanel(nullptr);
    DBGridPaintFixture::TearDown();
  }
  // The height kept free above the grid's cells, 0 when there is no band.
  Integer topIndent() { return Painted->OutBoundaryData()->TopIndent(); }
  TSearchPanelControlStandIn* Panel = nullptr;
};

}  // namespace

TEST_F(SearchPanelPlaceTest, AtTheTopThePanelTakesABandAboveTheTitles) {
  // Taken before the band exists: with it the titles must start 26 pixels lower, and without it
  // here again.
  const Integer TitleTop = Painted->CellRect(1, 0, false).Top;
  Painted->SearchPanel()->SetEnabled(true);
  ASSERT_TRUE(Painted->SearchPanel()->Visible());
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->Parent(), Painted);
  EXPECT_EQ(Panel->BoundsRect(), TRect(0, 0, Painted->ClientWidth(), PanelHeight));
  EXPECT_EQ(Panel->EditFontSize, Painted->Font()->Size());
  EXPECT_GT(Panel->Resets, 0);
  EXPECT_EQ(topIndent(), PanelHeight);
  EXPECT_EQ(Painted->CellRect(1, 0, false).Top, TitleTop + PanelHeight) << "titles laid out under the band";

  Painted->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(Panel->Width(), Painted->ClientWidth()) << "the band follows the grid's width";

  Painted->SearchPanel()->SetEnabled(false);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Panel->BoundsRect(), TRect(0, 0, 0, 0));
  EXPECT_EQ(topIndent(), 0);
  EXPECT_EQ(Painted->CellRect(1, 0, false).Top, TitleTop);
}

TEST_F(SearchPanelPlaceTest, TheScrollBarLocationMovesThePanelIntoTheNavigatorAndBack) {
  auto* Horz = dynamic_cast<THorzDBGridEhScrollBar*>(Painted->HorzScrollBar());
  ASSERT_NE(Horz, nullptr);
  TFakeNavigator Navigator;
  Horz->ExtraPanel()->SetNavigatorPanel(&Navigator);
  Painted->SearchPanel()->SetEnabled(true);
  // A navigator alone draws nothing to it: the panel stays at the top until its location says
  // otherwise.
  ASSERT_EQ(topIndent(), PanelHeight);

  Painted->SearchPanel()->SetLocation(splHorzScrollBarExtraPanelEh);
  EXPECT_EQ(Navigator.Held, Panel);
  EXPECT_EQ(Panel->Parent(), nullptr);
  EXPECT_GT(Navigator.WidthResets, 0);
  EXPECT_EQ(topIndent(), 0) << "no band over the titles";

  Painted->SearchPanel()->SetLocation(splGridTopEh);
  EXPECT_EQ(Navigator.Held, nullptr);
  EXPECT_EQ(Panel->Parent(), Painted);
  EXPECT_EQ(topIndent(), PanelHeight);
}

TEST_F(SearchPanelPlaceTest, OtherLocationsAndAMissingNavigatorLeaveNoBand) {
  Painted->SearchPanel()->SetEnabled(true);
  // No navigator is set in this test, so even the scroll bar location has no place for the panel.
  for (TSearchPanelLocationEh Location : {splExternal, splCellInplaceEh, splHorzScrollBarExtraPanelEh}) {
    SCOPED_TRACE(int(Location));
    Painted->SearchPanel()->SetLocation(Location);
    EXPECT_FALSE(Panel->Visible());
    EXPECT_EQ(topIndent(), 0);
    // Going back to the top each time gives the next location a band to take away.
    Painted->SearchPanel()->SetLocation(splGridTopEh);
    EXPECT_EQ(topIndent(), PanelHeight);
  }
}

TEST_F(SearchPanelPlaceTest, FocusLanguageAndTheCellEditorFollowThePanel) {
  Painted->SetFocus();
  EXPECT_EQ(Panel->EditFocusings, 0);
  Painted->SearchPanel()->SetEnabled(true);
  Painted->SetSearchPanelMode(true);
  // Entering search mode may itself focus the edit box, so the count is compared with its value
  // from here on.
  const int Before = Panel->EditFocusings;
  // Another control takes the focus first, so that the next SetFocus is a real change of focus.
  Other->SetFocus();
  Painted->SetFocus();
  EXPECT_EQ(Panel->EditFocusings, Before + 1) << "in search mode the focus goes on to the edit box";

  Painted->Perform(gdi::WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(Panel->LanguageReloads, 1);

  Painted->SetSearchPanelMode(false);
  // With the editor always shown where it is allowed, EditorMode tells whether the search holds it
  // back.
  Painted->SetOptions(Painted->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
  Painted->SearchPanel()->SetLocation(splCellInplaceEh);
  Painted->UpdateEditorVisibility();
  EXPECT_TRUE(Painted->EditorMode());
  Painted->SetSearchPanelMode(true);
  Painted->UpdateEditorVisibility();
  EXPECT_FALSE(Painted->EditorMode()) << "the search edits inside the cell";
  Painted->SetSearchPanelMode(false);
  Painted->UpdateEditorVisibility();
  EXPECT_TRUE(Painted->EditorMode());
}

TEST_F(SearchPanelPlaceTest, ADerivedGridsFactoryMakesItsSearchPanel) {
  auto* Own = CreateGridEh<TOwnPanelGridEh>(Form);
  EXPECT_NE(dynamic_cast<TOwnSearchPanelEh*>(Own->SearchPanel()), nullptr);
  EXPECT_EQ(Own->SearchPanel()->Name(), QStringLiteral("SearchPanel"));
  EXPECT_EQ(Own->SearchPanel()->Grid(), Own);
  EXPECT_EQ(dynamic_cast<TOwnSearchPanelEh*>(Painted->SearchPanel()), nullptr);
}
