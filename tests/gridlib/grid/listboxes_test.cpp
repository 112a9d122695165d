/*
 * Checks a list box whose filter picks the visible rows while the items themselves stay untouched.
 * Each test fills the items, most show the list at a fixed size, and then they filter, press keys
 * or click and read back indexes or pixels. Two numberings run side by side: data indexes into all
 * items and visible indexes into the filtered rows, with -1 for none. Filtering relies on a search
 * function installed outside the grid, which the fixture sets and puts back.
 */
#include "gridlib/grid/listboxes.h"

#include "gridlib/base/textsearch.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "tests/gridlib/grid/gridfixture.h"

namespace {

using namespace gdi;

// Fills its row with a colour of its own, so a test sees which object drew.
class TColorItem : public TCustomListboxItemEh {
public:
  explicit TColorItem(TColor AColor) : Color(AColor) {}
  // The row number is ignored: the colour depends only on the object, so a pixel tells which
  // object was asked to draw.
  void DrawItem(TCustomListboxEh* Listbox, Integer, const TRect& ARect, TGridDrawState) override {
    Listbox->Canvas()->Brush()->SetColor(Color);
    Listbox->Canvas()->FillRect(ARect);
  }
  TColor Color;
};

// The list at 200 x 100 with rows of 20.
class ListboxTest : public GridFixtureOf<TCustomListboxEh> {
protected:
  void SetUp() override {
    GridFixtureOf<TCustomListboxEh>::SetUp();
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    // countIn and the pixel checks rely on this height: row N covers y from 20 * N to 20 * N + 19.
    Grid->SetItemHeight(20);
    // The case-insensitive search subsystem 11 installs later.
    Previous = SetFindSubstringFuncEh(&FindSubstringEh);
  }
  // The search function is not part of the grid, so the earlier one is put back for the tests that
  // follow.
  void TearDown() override {
    SetFindSubstringFuncEh(Previous);
    GridFixtureOf<TCustomListboxEh>::TearDown();
  }
  void fill(std::initializer_list<const char*> Texts) {
    for (const char* T : Texts) Grid->Items()->Add(QString::fromUtf8(T));
  }
  QStringList visible() {
    QStringList Result;
    for (Integer I = 0; I < Grid->VisibleItems()->Count(); ++I) Result << Grid->VisibleItems()->Strings(I);
    return Result;
  }
  // Room for five rows of 20. Kept out of SetUp because tests of plain index logic need no shown
  // window.
  void show() {
    showGrid(200, 100);
    test::Activate(Form);
    Grid->SetFocus();
  }
  // Pixels of Color inside row Row.
  int countIn(Integer Row, TColor Color) {
    // Counts exact colour matches only, so blended edge pixels of the text do not add to it.
    int N = 0;
    for (int Y = Row * 20; Y < Row * 20 + 20; ++Y)
      for (int X = 0; X < 190; ++X) N += pixel(X, Y) == Color;
    return N;
  }

  TFindSubstringFuncEh Previous = nullptr;
};

TEST_F(ListboxTest, FiltersPickTheVisibleRows) {
  fill({"apple", "Banana", "grape"});
  struct Case {
    const char* Name;
    const char* Filter;
    TLSAutoFilterTypeEh Type;
    bool CaseInsensitive;
    QStringList Visible;
  } Cases[] = {
      {"begins-with, any case", "AP", lsftBeginsWithEh, true, {"apple"}},
      {"contains, any case", "AP", lsftContainsEh, true, {"apple", "grape"}},
      {"contains, exact case", "an", lsftContainsEh, false, {"Banana"}},
      {"begins-with, exact case", "AP", lsftBeginsWithEh, false, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // No clearing between the cases: each filter starts from all items, as "grape" returning in
    // the second case shows.
    Grid->ApplyFilter(C.Filter, C.Type, C.CaseInsensitive);
    EXPECT_EQ(visible(), C.Visible);
    // A filter that matches nothing still leaves one row, so the last case expects 1, not 0.
    EXPECT_EQ(Grid->RowCount(), std::max<Integer>(C.Visible.size(), 1));
  }
  Grid->ApplyFilter("an", lsftContainsEh, false);
  // Only "Banana" contains "an": data index 1 becomes visible row 0, and the hidden "apple" maps
  // to -1.
  EXPECT_EQ(Grid->VisibleIndexToDataIndex(0), 1);
  EXPECT_EQ(Grid->DataIndexToVisibleIndex(1), 0);
  EXPECT_EQ(Grid->DataIndexToVisibleIndex(0), -1);
  EXPECT_EQ(Grid->Items()->Count(), 3) << "filtering never touches the items";
}

TEST_F(ListboxTest, TheSelectionThroughFiltering) {
  fill({"apple", "Banana", "grape"});
  show();
  EXPECT_EQ(Grid->ItemIndex(), -1) << "nothing is selected at first";
  Grid->SetItemIndex(2);
  Grid->ApplyFilter("AP", lsftContainsEh, true);
  EXPECT_EQ(Grid->ItemIndex(), 2) << "grape stays selected";
  EXPECT_EQ(Grid->ItemVisibleIndex(), 1) << "on its new row";
  // "grape" has no "an", so the selected item is hidden and the selection goes with it.
  Grid->ApplyFilter("an", lsftContainsEh, false);
  EXPECT_EQ(Grid->ItemIndex(), -1);
  Grid->ClearFilter();
  EXPECT_EQ(Grid->ItemIndex(), -1) << "clearing does not restore it";
  EXPECT_EQ(visible().size(), 3);
}

TEST_F(ListboxTest, DownSelectsTheFirstItemThenMoves) {
  fill({"apple", "Banana", "grape"});
  show();
  // From -1 the first Down goes to item 0; only the second one moves on.
  test::Key(VK_DOWN);
  EXPECT_EQ(Grid->ItemIndex(), 0);
  test::Key(VK_DOWN);
  EXPECT_EQ(Grid->ItemIndex(), 1);
}

TEST_F(ListboxTest, AnEmptyListShowsOneEmptyRow) {
  show();
  EXPECT_EQ(Grid->RowCount(), 1);
  // The one row stands for no item, so Down must not select it.
  test::Key(VK_DOWN);
  EXPECT_EQ(Grid->ItemIndex(), -1);
  Grid->Repaint();
  EXPECT_EQ(pixel(10, 10), ColorToRGB(clWindow));
}

TEST_F(ListboxTest, CountIsSetOnlyInVirtualMode) {
  EXPECT_THROW(
      {
        try {
          Grid->SetCount(5);
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message, "Can't assign Count when list is not virtual");
          // Rethrown so that EXPECT_THROW still sees the exception after its message was checked.
          throw;
        }
      },
      Exception);
  EXPECT_EQ(Grid->Count(), 0);
  Grid->SetVirtualItems(true);
  Grid->SetCount(5);
  EXPECT_EQ(Grid->Count(), 5);
}

TEST_F(ListboxTest, ItemObjectsDrawTheirOwnRowsUnderAFilter) {
  const TColor Colors[] = {TColor(0x0000C0), TColor(0x00C000), TColor(0xC00000)};
  TColorItem Items[] = {TColorItem(Colors[0]), TColorItem(Colors[1]), TColorItem(Colors[2])};
  Grid->SetUseItemObjects(true);
  Grid->Items()->AddObject("apple", &Items[0]);
  Grid->Items()->AddObject("Banana", &Items[1]);
  Grid->Items()->AddObject("grape", &Items[2]);
  show();
  Grid->ApplyFilter("AP", lsftContainsEh, true);
  Grid->Repaint();
  EXPECT_EQ(pixel(100, 10), ColorToRGB(Colors[0]));
  // Row 1 shows "grape", data index 2. An object looked up by visible index would give the colour
  // of "Banana" here.
  EXPECT_EQ(pixel(100, 30), ColorToRGB(Colors[2]));
}

TEST_F(ListboxTest, MatchesAreHighlightedWhereTheTextIsDrawn) {
  fill({"apple", "Banana", "grape"});
  show();
  Grid->ApplyFilter("AP", lsftContainsEh, true);
  Grid->Repaint();
  EXPECT_GT(countIn(0, clYellow), 0);
  EXPECT_GT(countIn(1, clYellow), 0);
  // "ap" starts grape's third character: the highlight begins to its right.
  int FirstYellow = 190;
  // Scans the second row, "grape", for its leftmost yellow pixel; a value still at 190 means none
  // was found.
  for (int Y = 20; Y < 40; ++Y)
    for (int X = 0; X < FirstYellow; ++X)
      if (pixel(X, Y) == clYellow) FirstYellow = X;
  EXPECT_GT(FirstYellow, 8);
  EXPECT_LT(FirstYellow, 190);
  Grid->ClearFilter();
  Grid->Repaint();
  EXPECT_EQ(countIn(0, clYellow), 0);
}

TEST_F(ListboxTest, StrictIndexesMapPointsOutsideToTheEnds) {
  fill({"a", "b", "c", "d", "e", "f", "g", "h"});
  show();
  EXPECT_EQ(Grid->StrictVisibleIndexToClient(10, -5), 0);
  // Eight items but only five rows on screen, so the end is visible index 4, not 7.
  EXPECT_EQ(Grid->StrictVisibleIndexToClient(10, 500), 4) << "the last row on screen";
  // The x left of the list is ignored and y decides: 30 / 20 gives row 1.
  EXPECT_EQ(Grid->StrictIndexToClient(-3, 30), 1);
}

TEST_F(ListboxTest, ClickingSelectsAndTheColumnFillsTheWidth) {
  fill({"apple", "Banana", "grape"});
  show();
  Grid->SetBounds(0, 0, 180, 100);
  // The list was shown 200 wide, so the column must have followed the new width.
  EXPECT_EQ(Grid->ColWidths(0), Grid->GridClientWidth());
  test::Click(Grid, {20, 30});
  EXPECT_EQ(Grid->ItemIndex(), 1);
  test::Click(Grid, {20, 5});
  EXPECT_EQ(Grid->ItemIndex(), 0);
}

}  // namespace
