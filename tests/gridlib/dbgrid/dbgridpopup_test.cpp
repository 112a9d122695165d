// The data grid's popup menus through right clicks and the menu key, the
// menus answered by the menu responder: which menu a cell offers, where it
// pops up, the request left to OnContextPopup and AutoPopup, and the
// composite menu copied into the shared global menu.
#include "gridlib/base/langconsts.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "platform/ui/windowing/menus.h"
#include "tests/gridlib/dbgrid/dbgridmousefixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A menu item class of the application's own, which Assign cannot copy.
class TOwnMenuItem : public TMenuItem {
  // Gives the class a class object of its own, by which the copying test tells a TOwnMenuItem from
  // a plain TMenuItem.
  RTL_CLASS(TOwnMenuItem, TMenuItem)
public:
  using TMenuItem::TMenuItem;
};

// Stands in for the user at an open menu. The responder installed in SetUp notes each request and
// answers it with the item Choose picks, so a test reads from Shown and Points which menu was
// asked for and where.
class DBGridPopupTest : public DBGridMouseFixture {
protected:
  void SetUp() override {
    DBGridMouseFixture::SetUp();
    Previous = SetMenuResponder([this](const TMenuRequest& Request) -> TMenuItem* {
      Shown.push_back(Request.Menu);
      Points.push_back(Request.Point);
      // Without a Choose function the answer is nullptr, which picks no item; most checks need
      // only the request.
      return Choose ? Choose(Request) : nullptr;
    });
  }
  void TearDown() override {
    // The responder captures this, so it has to be taken out before the fixture goes away.
    SetMenuResponder(Previous);
    DBGridMouseFixture::TearDown();
  }
  // The form owns the menu and the menu owns its items. Captions are numbered from 0: menu("grid",
  // 2) holds "grid0" and "grid1", and with Items at 0 the menu stays empty.
  TPopupMenu* menu(const char* Caption, int Items = 1) {
    auto* M = new TPopupMenu(Form);
    for (int I = 0; I < Items; ++I) {
      auto* Item = new TMenuItem(M);
      Item->SetCaption(QString::fromUtf8(Caption) + QString::number(I));
      M->Items()->Add(Item);
    }
    return M;
  }
  void rightClick(TPoint P) {
    later();
    test::Click(Grid, P, mbRight);
  }
  // Reads one level only; items of a submenu need a call of their own.
  static std::vector<String> captions(TMenuItem* Root) {
    std::vector<String> C;
    for (Integer I = 0; I < Root->Count(); ++I) C.push_back(Root->Items(I)->Caption());
    return C;
  }

  TMenuResponder Previous;
  std::function<TMenuItem*(const TMenuRequest&)> Choose;
  std::vector<TMenu*> Shown;
  std::vector<TPoint> Points;
};

TEST_F(DBGridPopupTest, EachCellOffersItsOwnMenuElseTheNextOne) {
  open(3);
  TPopupMenu* GridMenu = menu("grid");
  TPopupMenu* TitleMenu = menu("title");
  TPopupMenu* TitlesMenu = menu("titles");
  TPopupMenu* ColumnMenu = menu("column");
  Grid->SetPopupMenu(GridMenu);
  column(0)->Title()->SetPopupMenu(TitleMenu);
  column(1)->SetPopupMenu(ColumnMenu);
  const TRect Cells = Grid->DataRect();
  // The cases go down the order of choice: the title's own menu, then the column's, then the
  // grid's. Column 1 has no title menu, so its title offers ColumnMenu; column 2 has neither and
  // falls through to GridMenu, as does a point below the cells.
  struct Case {
    const char* Name;
    TPoint Point;
    TPopupMenu* Menu;
  } Cases[] = {
      {"outside every cell", {Cells.Left + 10, Cells.Bottom + 20}, GridMenu},
      {"a title with a menu", atTitle(0), TitleMenu},
      {"a title without, no title parameters' menu", atTitle(1), ColumnMenu},
      {"a column's data cell", atData(1, 1), ColumnMenu},
      {"a column without menus", atData(2, 1), GridMenu},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Shown.clear();
    Points.clear();
    rightClick(C.Point);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], C.Menu);
    EXPECT_EQ(Points[0], Grid->ClientToScreen(C.Point));
    EXPECT_EQ(C.Menu->PopupComponent(), Grid);
  }
  // Set only after the loop, since it comes before the column's menu and would change the answer
  // of the third case.
  Grid->TitleParams()->SetPopupMenu(TitlesMenu);
  Shown.clear();
  rightClick(atTitle(1));
  EXPECT_EQ(Shown, (std::vector<TMenu*>{TitlesMenu})) << "the title parameters' menu before the column's";
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBGridPopupTest, TheMenuKeyPopsTheMenuAtTheCurrentCellsCentre) {
  open();
  Grid->SetPopupMenu(menu("grid"));
  // The left click makes the cell current and opens no menu, so the single point recorded below
  // comes from the key. The key carries no mouse position, which is why the place has to come from
  // the cell.
  test::Click(Grid, atData(1, 4));
  test::Key(gdi::VK_APPS);
  ASSERT_EQ(Points.size(), 1u);
  EXPECT_EQ(Points[0], Grid->ClientToScreen(atData(1, 4)));
}

// No menu is set on the grid, a title or a column here, so the one shown can only come from
// UseIndicatorMenu.
TEST_F(DBGridPopupTest, TheIndicatorMenuStandsInWhenNothingElseIsFound) {
  open();
  Grid->PopupMenuParams()->SetUseIndicatorMenu(true);
  rightClick(atData(0, 1));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_GT(Shown[0]->Items()->Count(), 0);
}

TEST_F(DBGridPopupTest, OnContextPopupAndAutoPopupKeepTheMenuClosed) {
  open();
  TPopupMenu* GridMenu = menu("grid");
  Grid->SetPopupMenu(GridMenu);
  // Setting Handled ends the request in the grid, before GridMenu is opened.
  Grid->OnContextPopup = TContextPopupEvent([](TObject*, TPoint, bool& Handled) { Handled = true; });
  rightClick(atData(0, 1));
  EXPECT_TRUE(Shown.empty());

  // The handler is removed so that AutoPopup alone keeps the menu closed. In that case the grid
  // has not dealt with the request, and the form's handler must still see it.
  Grid->OnContextPopup = {};
  GridMenu->SetAutoPopup(false);
  bool Unhandled = false;
  Form->OnContextPopup = TContextPopupEvent([&](TObject*, TPoint, bool&) { Unhandled = true; });
  rightClick(atData(0, 1));
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(Unhandled) << "the request goes on to the parent";
}

TEST_F(DBGridPopupTest, TheCompositeMenuHoldsCopiesASeparatorAndTheIndicatorItems) {
  open();
  TPopupMenu* GridMenu = menu("grid", 2);
  auto* Sub = new TMenuItem(GridMenu);
  Sub->SetCaption(QStringLiteral("sub"));
  // A nested item under "grid1", to show that the copying goes below the first level.
  GridMenu->Items()->Items(1)->Add(Sub);
  TMenuItem* First = GridMenu->Items()->Items(0);
  First->SetChecked(true);
  First->SetHint(QStringLiteral("hint"));
  int Clicks = 0, Popups = 0;
  First->OnClick = TNotifyEvent([&](TObject*) { ++Clicks; });
  GridMenu->OnPopup = TNotifyEvent([&](TObject*) { ++Popups; });
  Grid->SetPopupMenu(GridMenu);
  Grid->PopupMenuParams()->SetBuildMenuOnPopup(true);
  Grid->PopupMenuParams()->SetUseIndicatorMenu(true);
  // Picks the item by caption from the menu that was shown. That is the global menu, so the click
  // lands on the copy and not on First.
  Choose = [](const TMenuRequest& Request) { return Request.Menu->Items()->Find(QStringLiteral("grid0")); };

  rightClick(atData(0, 1));
  ASSERT_NE(DBGridEhGlobalPopupMenu, nullptr);
  ASSERT_EQ(Shown, (std::vector<TMenu*>{DBGridEhGlobalPopupMenu}));
  const std::vector<String> Items = captions(DBGridEhGlobalPopupMenu->Items());
  ASSERT_GT(Items.size(), 3u) << "two copies, the separator, the indicator items";
  // The place of the copies is looked up, so the test does not depend on where the indicator's
  // items stand.
  const auto First0 = std::find(Items.begin(), Items.end(), QStringLiteral("grid0"));
  ASSERT_NE(First0, Items.end());
  // Makes sure that the two items read after First0 exist: with the copies starting at 0 the list
  // needs at least three entries.
  ASSERT_LT(std::distance(Items.begin(), First0) + 2, Integer(Items.size()));
  EXPECT_EQ(*(First0 + 1), QStringLiteral("grid1"));
  EXPECT_EQ(*(First0 + 2), QStringLiteral("-")) << "the copies, then the separator";
  EXPECT_NE(std::find(Items.begin(), Items.end(), GetGridLibLanguageConsts()->SelectAll), Items.end())
      << "the indicator's items";
  const Integer At = Integer(std::distance(Items.begin(), First0));
  TMenuItem* Copy = DBGridEhGlobalPopupMenu->Items()->Items(At);
  EXPECT_NE(Copy, First);
  EXPECT_TRUE(Copy->Checked());
  EXPECT_EQ(Copy->Hint(), QStringLiteral("hint"));
  EXPECT_EQ(captions(DBGridEhGlobalPopupMenu->Items()->Items(At + 1)), (std::vector<String>{QStringLiteral("sub")}));
  EXPECT_EQ(Clicks, 1) << "the copy runs the original's OnClick";
  EXPECT_EQ(Popups, 1) << "the grid's OnPopup once, before the menu is chosen";

  // the next popup rebuilds it; the grid's own items stay untouched
  rightClick(atData(0, 2));
  // Equal lists mean that the copies of the first popup were cleared away; if they were left in,
  // the second list would be longer.
  EXPECT_EQ(captions(DBGridEhGlobalPopupMenu->Items()), Items);
  EXPECT_EQ(GridMenu->Items()->Count(), 2);
  EXPECT_EQ(Popups, 2);
}

TEST_F(DBGridPopupTest, AnItemAssignCannotCopyIsCopiedPropertyByProperty) {
  open();
  // Starts empty, so that the item of the application's own class is the only one and its copy is
  // found at index 0.
  TPopupMenu* GridMenu = menu("grid", 0);
  auto* Own = new TOwnMenuItem(GridMenu);
  Own->SetCaption(QStringLiteral("own"));
  Own->SetEnabled(false);
  GridMenu->Items()->Add(Own);
  Grid->SetPopupMenu(GridMenu);
  Grid->PopupMenuParams()->SetBuildMenuOnPopup(true);
  rightClick(atData(0, 1));
  ASSERT_NE(DBGridEhGlobalPopupMenu, nullptr);
  TMenuItem* Copy = DBGridEhGlobalPopupMenu->Items()->Items(0);
  // The copy has to be created from the class of the original; a plain TMenuItem with the same
  // caption would not do.
  EXPECT_EQ(Copy->ClassType(), TOwnMenuItem::StaticClass());
  EXPECT_EQ(Copy->Caption(), QStringLiteral("own"));
  EXPECT_FALSE(Copy->Enabled());
}

TEST_F(DBGridPopupTest, AFreedMenuIsForgottenAndRaisingHandlersAreReportedOnce) {
  open();
  TPopupMenu* GridMenu = menu("grid");
  Grid->SetPopupMenu(GridMenu);
  // The grid still refers to the menu at this point and has to drop the pointer when the menu
  // goes; the right click below would otherwise use freed memory.
  delete GridMenu;
  rightClick(atData(0, 1));
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(Errors.empty());

  // Each case arms one event with a handler that throws. The loop then sets it off and expects the
  // message exactly once, neither lost nor reported again on the way out.
  struct Case {
    const char* Name;
    std::function<void(TPopupMenu*)> Arm;
  } Cases[] = {
      {"OnContextPopup",
       [&](TPopupMenu*) {
         Grid->OnContextPopup = TContextPopupEvent([](TObject*, TPoint, bool&) { throw Exception(QStringLiteral("boom")); });
       }},
      {"OnPopup",
       [&](TPopupMenu* M) {
         // The menu's OnPopup is raised here on the way through the composite menu, so building
         // has to be switched on for this case.
         Grid->PopupMenuParams()->SetBuildMenuOnPopup(true);
         M->OnPopup = TNotifyEvent([](TObject*) { throw Exception(QStringLiteral("boom")); });
       }},
      {"OnDblClick", [&](TPopupMenu*) { Grid->OnDblClick = TNotifyEvent([](TObject*) { throw Exception(QStringLiteral("boom")); }); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Errors.clear();
    TPopupMenu* M = menu("grid");
    Grid->SetPopupMenu(M);
    C.Arm(M);
    // This event needs a double click; the other two are reached by a right click.
    if (std::string(C.Name) == "OnDblClick") {
      later();
      test::DblClick(Grid, atData(0, 2));
    } else {
      rightClick(atData(0, 2));
    }
    EXPECT_EQ(Errors, (std::vector<String>{QStringLiteral("boom")}));
    expectIdle();
    // Takes the grid's handlers off before the next case. The throwing OnPopup needs no reset, as
    // it sits on M and the next pass sets a new menu.
    Grid->OnContextPopup = {};
    Grid->OnDblClick = {};
    Grid->PopupMenuParams()->SetBuildMenuOnPopup(false);
    later();
    test::Click(Grid, atData(0, 3));
    EXPECT_EQ(current(), 3) << "the grid stays usable";
    later();
    // Goes back to the first row, so the click on row 3 in the next pass is a real move again.
    test::Click(Grid, atData(0, 0));
  }
}

// A picture for review: cream even rows, three rows selected with the bar on
// the current one, an ascending sort marker, and a title's menu open over
// the title it belongs to (drawn into the shot while the menu runs).
TEST_F(DBGridPopupTest, PictureOfASortedSelectedGridWithATitleMenuOpen) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect, dgRowSelect});
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  Grid->SetEvenRowColor(TColor(0x00E0F8FF));
  column(1)->Title()->SetTitleButton(true);
  int Sorts = 0;
  Grid->OnSortMarkingChanged = TNotifyEvent([&](TObject*) { ++Sorts; });
  test::Click(Grid, atTitle(1));
  later();
  // The plain click starts the selection at row 2 and the shift click extends it to row 4, which
  // gives rows 2, 3 and 4: the three bookmarks checked below.
  test::Click(Grid, atData(1, 2));
  later();
  test::Click(Grid, atData(1, 4), mbLeft, {ssShift});
  ASSERT_EQ(Sorts, 1);
  ASSERT_NE(column(1)->Title()->SortMarker(), smNoneEh);
  ASSERT_EQ(Grid->Bookmarks()->Count(), 3);

  TPopupMenu* TitleMenu = menu("Sort by title ", 3);
  column(1)->Title()->SetPopupMenu(TitleMenu);
  QImage Shot;
  // Runs while the menu request is being answered, when both the grid's window and the Qt menu can
  // be drawn.
  Choose = [&](const TMenuRequest& Request) -> TMenuItem* {
    // A copy of its own, since the menu is painted onto it below.
    Shot = test::WindowImage(Grid).copy();
    // Gives the menu the size its items need before it is drawn into a pixmap.
    Request.QtMenu->adjustSize();
    const QPixmap Open = Request.QtMenu->grab();
    const TPoint At = Grid->ScreenToClient(Request.Point);
    QPainter Painter(&Shot);
    Painter.drawPixmap(At.X, At.Y, Open);
    // No item is chosen, so the picture is the only result of the popup.
    return nullptr;
  };
  rightClick(atTitle(1));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], TitleMenu);
  // Also shows that Choose ran, as nothing else fills Shot.
  ASSERT_FALSE(Shot.isNull());
  SaveForReview(Shot, QStringLiteral("dbgrid-selection-sort-popup.png"));
}

}  // namespace
