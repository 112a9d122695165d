#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <climits>

namespace {

// Four columns A, B, C, D over four records; the grid's own layout (not
// the hand layout of the paint fixture) places them in the panel.
class RowPanelTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    for (const char* Name : {"A", "B", "C", "D"}) Data->FieldDefs()->Add(Name, ftString, 10);
    for (int R = 1; R <= 4; ++R)
      Data->AppendRow({String("a%1").arg(R), String("b%1").arg(R), String("c%1").arg(R), String("d%1").arg(R)});
    Data->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Form->Show();
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgColLines, dgRowLines});
    Grid->SetDataSource(Source);
    Grid->Columns()->AddAllColumns(true);
  }
  TColumnEh* col(const char* FieldName) {
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == FieldName) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // A, B spanning two lines, C on line 1, D hidden on line "-3"
  void placeFour() {
    Grid->BeginLayout();
    const struct {
      const char* Name;
      Integer Pos, Lines, Width;
      bool Visible;
    } Places[] = {{"A", 0, 1, 50, true}, {"B", 0, 2, 40, true}, {"C", 1, 1, 30, true}, {"D", -3, 0, 20, false}};
    for (const auto& P : Places) {
      TColumnEh* C = col(P.Name);
      C->SetInRowLinePos(P.Pos);
      C->SetInRowLineHeight(P.Lines);
      C->SetWidth(P.Width);
      C->SetVisible(P.Visible);
    }
    Grid->RowPanel()->SetActive(true);
    Grid->EndLayout();
  }
  Integer step() { return Grid->InRowPanelLineHeight() + Grid->GridLineWidth(); }
  TPoint inPanel(Integer Record, TColumnEh* Column) {
    const TRect Cell = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + Record, false);
    const TColumnEhInRowPanelPlacement& P = Column->RowPlacement();
    return TPoint(Cell.Left + P.DataCellLeft + P.DataCellWidth / 2, Cell.Top + P.Top + P.Height / 2);
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

}  // namespace

TEST_F(RowPanelTest, ColumnsPackOnTheirLinesAndTheCollectionFollowsThePanel) {
  placeFour();
  const Integer S = step(), W = Grid->GridLineWidth();
  const struct {
    const char* Name;
    Integer Index, Left, Top, Width, Height;
  } Expected[] = {
      {"A", 0, 0, 0, 50, S - W},
      {"B", 1, 51, 0, 40, 2 * S - W},      // right of A, over both lines
      {"D", 2, 92, 0, 0, S - W},           // line 0 (not -3), hidden: no width, no advance
      {"C", 3, 92, S, 30, S - W},          // line 1 starts right of B
  };
  for (const auto& E : Expected) {
    SCOPED_TRACE(E.Name);
    TColumnEh* C = col(E.Name);
    EXPECT_EQ(C->Index(), E.Index);
    const TColumnEhInRowPanelPlacement& P = C->RowPlacement();
    EXPECT_EQ(TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height),
              TRect(E.Left, E.Top, E.Left + E.Width, E.Top + E.Height));
  }
  EXPECT_EQ(Grid->GridMasterCellWidth(), 122);
  EXPECT_EQ(Grid->GridMasterCellHeight(), 2 * S - W);
  EXPECT_EQ(Grid->RowHeights(Grid->TopDataOffset()), Grid->StdDefaultRowHeight());
  EXPECT_GE(Grid->StdDefaultRowHeight(), 2 * S - W) << "a record is two lines high";
  EXPECT_EQ(Grid->ColWidths(Grid->IndicatorOffset()), 122 + W) << "one master column";
}

TEST_F(RowPanelTest, AClickOnTheSecondLinesColumnMakesItCurrent) {
  placeFour();
  test::Click(Grid, inPanel(1, col("C")));
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "a2");
  EXPECT_EQ(Grid->SelectedIndex(), col("C")->Index());
  test::Click(Grid, inPanel(1, col("B")));
  EXPECT_EQ(Grid->SelectedIndex(), col("B")->Index());
  EXPECT_EQ(Grid->GetColumnInRowPanelAtPos(TPoint(200, 1), /*IsTitleTypeCell=*/false), nullptr);
  TRect R;
  EXPECT_EQ(Grid->GetCellRectInRowPanelAtPos(TPoint(95, step() + 2), R, /*IncludeLines=*/true), col("C"));
  EXPECT_EQ(R, TRect(92, step(), 92 + 30 + 1, 2 * step()));
}

TEST_F(RowPanelTest, TabMovesFollowThePanelsOrder) {
  placeFour();
  Grid->SetFocus();
  Grid->SetSelectedIndex(col("A")->Index());
  const char* UpToDown[] = {"B", "C"};
  for (const char* Name : UpToDown) {
    test::Key(gdi::VK_TAB);
    EXPECT_EQ(Grid->SelectedIndex(), col(Name)->Index()) << Name;
  }
}

TEST_F(RowPanelTest, BadPlacementsAreClamped) {
  const struct {
    const char* Name;
    Integer Pos, Lines;
  } Cases[] = {{"past the count", 1000, 1}, {"huge span", 0, INT_MAX}, {"both", INT_MAX, INT_MAX}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Grid->BeginLayout();
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
      Grid->Columns()->Items(I)->SetInRowLinePos(Case.Pos);
      Grid->Columns()->Items(I)->SetInRowLineHeight(Case.Lines);
    }
    Grid->RowPanel()->SetActive(true);
    Grid->EndLayout();
    EXPECT_LE(Grid->GridMasterCellHeight(), 4 * step());
  }
}

TEST_F(RowPanelTest, AssignCopiesEverySetting) {
  TGridRowPanelEh Source(Other);
  Source.SetNavKeysNavigationType(rpntCellToCellEh);
  Source.SetTabNavigationType(rpntLeftToRightPriorityEh);
  Grid->SetRowPanel(&Source);
  EXPECT_EQ(Grid->RowPanel()->NavKeysNavigationType(), rpntCellToCellEh);
  EXPECT_EQ(Grid->RowPanel()->TabNavigationType(), rpntLeftToRightPriorityEh);
  EXPECT_FALSE(Grid->RowPanel()->Active());
}
