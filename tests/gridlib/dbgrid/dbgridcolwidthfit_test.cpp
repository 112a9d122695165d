/*
 * Tests the widening of text columns to their content: by a double click on a title border, by a
 * direct call for one column and the selection, and for all columns at once. Each test first takes
 * from fitted() the width every column reaches alone and then compares widths() with that record.
 * Columns stand at 20 pixels before each step, since squeeze() runs in SetUp and again between
 * steps, so a remaining 20 means the column was not fitted.
 */
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "platform/db/datasource.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <vector>

namespace {

// Three text columns of different widths, each squeezed to 20 pixels.
class DBGridColWidthFitTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    auto* Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftString, 40);
    Data->FieldDefs()->Add("B", ftString, 40);
    Data->FieldDefs()->Add("C", ftString, 40);
    Data->AppendRow({String("short"), String("a rather longer text"), String("mid text")});
    Data->AppendRow({String("the longest text of column A"), String("b"), String("c")});
    Data->Open();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    Grid->SetBounds(0, 0, 480, 200);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghDblClickOptimizeColWidth});
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    squeeze();
    focusGrid(true);
  }
  void squeeze() {
    for (Integer I = 0; I < 3; ++I) col(I)->SetWidth(20);
  }
  TColumnEh* col(Integer I) { return Grid->Columns()->Items(I); }
  // The width each column fits to alone.
  std::vector<Integer> fitted() {
    std::vector<Integer> W;
    for (Integer I = 0; I < 3; ++I) {
      const Integer Old = col(I)->Width();
      col(I)->OptimizeWidth();
      W.push_back(col(I)->Width());
      // Puts the old width back, so measuring leaves the columns as squeezed as before.
      col(I)->SetWidth(Old);
    }
    return W;
  }
  std::vector<Integer> widths() { return {col(0)->Width(), col(1)->Width(), col(2)->Width()}; }
};

}  // namespace

TEST_F(DBGridColWidthFitTest, DoubleClickOnATitleBorderFitsItsColumnAndTheSelectedOnes) {
  const std::vector<Integer> Fit = fitted();
  ASSERT_GT(Fit[0], 100);
  ASSERT_GT(Fit[1], 60);
  Grid->Selection()->Columns()->Select(col(0), /*AddSel=*/false);
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(2), 0);
  test::DblClick(Grid, {Title.Right - 1, Title.Top + 5});
  EXPECT_EQ(widths(), (std::vector<Integer>{Fit[0], 20, Fit[2]}))
      << "the selected column and the clicked one, not the others";

  squeeze();
  Grid->Selection()->SelectAll();
  Grid->OptimizeColumnAndSelectionWidth(col(1), 0);
  EXPECT_EQ(widths(), Fit) << "a whole-grid selection fits every column";

  squeeze();
  Grid->Selection()->Clear();
  Grid->OptimizeColumnAndSelectionWidth(col(1), 0);
  EXPECT_EQ(widths(), (std::vector<Integer>{20, Fit[1], 20}));
}

TEST_F(DBGridColWidthFitTest, AllColumnsFitHiddenOnesTooAndTheRowCountBoundsTheWalk) {
  const std::vector<Integer> Fit = fitted();
  col(2)->SetVisible(false);
  // The -1 puts no limit on the rows measured, so A finds its longest text in the second record.
  Grid->OptimizeAllColsWidth(-1, 0);
  EXPECT_EQ(widths(), Fit);
  squeeze();
  // With one row allowed, A is measured on "short" and misses the longer text in the second
  // record, while B already has its longest text in the first and still reaches its full fit.
  Grid->OptimizeAllColsWidth(1, 0);
  EXPECT_LT(col(0)->Width(), Fit[0]) << "only the first record measured";
  EXPECT_EQ(col(1)->Width(), Fit[1]);
}
