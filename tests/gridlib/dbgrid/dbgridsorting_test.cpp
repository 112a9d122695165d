// The grid's side of sorting: a multi-column marking sorts once at the Ctrl
// release or the focus loss, the markers clear without re-sorting, gaps in
// the sort indexes, the displayed-value sort and its values.
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// A focused grid over five references in a shown form; the centre's sorting
// is counted (and changes nothing).
class DBGridSortingTest : public DBGridFixture {
protected:
  // The rows are in order by number but not by source or author, so a sort on either of those
  // columns would visibly move records.
  DBGridSortingTest()
      : Catalog("INSERT INTO bibliona (number, source, author) VALUES (1, 'b', 'x'), (2, 'a', 'y'), (3, 'c', 'z'),"
                " (4, 'e', 'w'), (5, 'd', 'v');") {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid->SetDataSource(Source);
    Grid->Columns()->SetState(csCustomized);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
    // The replacement handler captures this fixture, so the original is kept here and put back in
    // TearDown.
    SavedApply = Grid->Center()->OnApplySorting;
    // Counting without sorting leaves the query in number order, which the tests rely on when they
    // check the current record.
    Grid->Center()->OnApplySorting = [this](TObject*) { ++Sorts; };
    focusGrid(true);
    test::Activate(Form);
    Grid->SetFocus();
  }
  void TearDown() override {
    // Restored before the base teardown, while the grid is still there to reach the centre
    // through.
    Grid->Center()->OnApplySorting = SavedApply;
    DBGridFixture::TearDown();
  }

  // Index counts columns from 0 in the query's order: 0 is number, 1 source, 2 author.
  TColumnTitleEh* title(int Index) { return Grid->Columns()->Items(Index)->Title(); }
  // Two titles marked, as Ctrl+clicks on them leave the grid.
  void markTwoWithCtrl() {
    title(1)->SetSortMarker(smUpEh);
    // Sort indexes count from 1, and 0 stands for a column outside the sort.
    title(1)->SetSortIndex(1);
    title(2)->SetSortMarker(smDownEh);
    title(2)->SetSortIndex(2);
    // Leaves the marking pending: the Ctrl release or the focus loss ends it and resets this flag.
    Grid->SetSortMarking(true);
  }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  TNotifyEvent SavedApply;
  int Sorts = 0;
};

}  // namespace

TEST_F(DBGridSortingTest, AMultiColumnMarkingSortsOnceAtTheCtrlRelease) {
  markTwoWithCtrl();
  test::KeyUp(VK_SHIFT);
  EXPECT_EQ(Sorts, 0);
  test::KeyUp(VK_CONTROL);
  EXPECT_EQ(Sorts, 1);
  EXPECT_FALSE(Grid->SortMarking());
  // The flag is already down, so a second release finds nothing pending and the count stays at 1.
  test::KeyUp(VK_CONTROL);
  EXPECT_EQ(Sorts, 1);
  ASSERT_EQ(Grid->SortMarkedColumns().size(), 2u);
  // The list is ordered by sort index, so sort index 1 is entry 0.
  EXPECT_EQ(Grid->SortMarkedColumns()[0], Grid->Columns()->Items(1));

  // the grid's handler replaces the sort
  int Handled = 0;
  Grid->OnSortMarkingChanged = [&Handled](TObject*) { ++Handled; };
  Grid->SetSortMarking(true);
  test::KeyUp(VK_CONTROL);
  EXPECT_EQ(Handled, 1);
  EXPECT_EQ(Sorts, 1);

  // without automatic marking nothing sorts
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghAutoSortMarking});
  // The flag is raised by hand, yet the release calls neither the handler nor the centre once the
  // option is gone.
  Grid->SetSortMarking(true);
  test::KeyUp(VK_CONTROL);
  EXPECT_EQ(Handled, 1);
}

TEST_F(DBGridSortingTest, TheFocusLossSortsAndAFailingSortStillLosesTheFocus) {
  markTwoWithCtrl();
  Other->SetFocus();
  EXPECT_EQ(Sorts, 1);
  EXPECT_FALSE(Grid->SortMarking());
  Grid->SetFocus();
  EXPECT_EQ(Sorts, 1);

  Grid->Center()->OnApplySorting = [](TObject*) { throw Exception("server sort failed"); };
  Grid->SetSortMarking(true);
  // The exception reaches the caller only after the focus has moved and the flag is down.
  EXPECT_THROW(Other->SetFocus(), Exception);
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(Grid->Focused());
  EXPECT_FALSE(Grid->SortMarking());
}

TEST_F(DBGridSortingTest, ClearingMarkersKeepsTheOrderAndGapsLeaveEmptyEntries) {
  // as a stored form sets them
  Grid->Columns()->BeginUpdate();
  title(0)->SetSortMarker(smUpEh);
  title(0)->SetSortIndex(1);
  title(2)->SetSortMarker(smDownEh);
  // Index 2 is left out, so the list has three entries: column 0, null, column 2.
  title(2)->SetSortIndex(3);
  Grid->Columns()->EndUpdate();
  ASSERT_EQ(Grid->SortMarkedColumns().size(), 3u);
  EXPECT_EQ(Grid->SortMarkedColumns()[1], nullptr);
  EXPECT_FALSE(Grid->RequireExternalSorting()) << "the empty entry is skipped";

  // Parks the dataset on number 5, so that a clearing that moved the cursor would show in the last
  // check.
  Query->Last();
  Grid->ClearSortMarkers();
  EXPECT_TRUE(Grid->SortMarkedColumns().empty());
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(title(I)->SortMarker(), smNoneEh);
    EXPECT_EQ(title(I)->SortIndex(), 0);
  }
  EXPECT_EQ(Sorts, 0);
  EXPECT_EQ(Query->FieldByName(QStringLiteral("number"))->AsInteger(), 5);
}

TEST_F(DBGridSortingTest, KeyPickListColumnsNeedTheDisplayedValues) {
  EXPECT_FALSE(Grid->RequireExternalSorting());
  title(1)->SetSortMarker(smUpEh);
  title(1)->SetSortIndex(1);
  EXPECT_FALSE(Grid->RequireExternalSorting());
  Query->First();
  Variant Value;
  // The 0 is a position in the marked list, not a column: column 0 would give the number 1, while
  // the first marked column, source, gives "b".
  Grid->GetSortValue(Value, 0);
  EXPECT_EQ(Value.AsString(), QStringLiteral("b"));

  TColumnEh* Author = Grid->Columns()->Items(2);
  // Keys and pick values pair up line by line: x shows as "ex", y as "why".
  Author->KeyList()->SetText(QStringLiteral("x\ny"));
  Author->PickList()->SetText(QStringLiteral("ex\nwhy"));
  ASSERT_EQ(Author->GetBarType(), ctKeyPickList);
  title(2)->SetSortMarker(smUpEh);
  title(2)->SetSortIndex(2);
  // One marked key pick list column is enough, although the first marked column is still a plain
  // one.
  EXPECT_TRUE(Grid->RequireExternalSorting());
}
