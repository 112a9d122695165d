// The data grid's cell borders (whether each line is drawn, in which
// colour) by area, line settings and outer boundary, the lines as painted,
// and which cells are drawn raised.
#include "gridlib/base/colors.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The base fixture paints a real grid. This class adds three data rows and a short way to ask for
// one border of one cell.
class DBGridBordersTest : public DBGridPaintFixture {
protected:
  void SetUp() override {
    DBGridPaintFixture::SetUp();
    open({{"a", 1}, {"b", 2}, {"c", 3}});
    // Points into the current grid, so it must be read again whenever a test replaces that grid.
    Lines = Painted->GridLineParams();
  }
  struct Border {
    bool IsDraw;
    TColor Color;
  };
  Border border(Integer ACol, Integer ARow, TGridCellBorderTypeEh Type) {
    // Starts from "not drawn, no colour", so a positive answer has to come from the grid.
    Border B{false, clNone};
    bool IsExtent = false;
    Painted->GetCellBorderDrawParams(ACol, ARow, Type, B.IsDraw, B.Color, IsExtent);
    // Each border asked for through this helper is also expected to be reported as an extent.
    EXPECT_TRUE(IsExtent);
    return B;
  }
  TDBGridLineParamsEh* Lines = nullptr;
};

TEST_F(DBGridBordersTest, AnswersByAreaSettingsAndBoundary) {
  // grid: indicator, columns A (1) and B (2); title row 0, data rows 1-3
  struct Case {
    const char* Name;
    // Run on a new grid before the question is asked; null keeps the default settings.
    std::function<void(TLaidOutDBGridEh*)> Setup;
    Integer Col, Row;
    TGridCellBorderTypeEh Type;
    bool IsDraw;
    // A function rather than a value, because the dark and bright colours belong to the grid of
    // the case and can be read only after its Setup has run.
    std::function<TColor(TLaidOutDBGridEh*)> Color;  // nullptr: not checked
  };
  const auto dark = [](TLaidOutDBGridEh* G) { return G->GridLineParams()->GetDarkColor(); };
  const auto bright = [](TLaidOutDBGridEh* G) { return G->GridLineParams()->GetBrightColor(); };
  const Case Cases[] = {
      {"data horizontal line in the bright colour", nullptr, 1, 1, cbtBottomEh, true, bright},
      {"data vertical line in the bright colour", nullptr, 1, 1, cbtRightEh, true, bright},
      {"title line in the title's colour", nullptr, 1, 0, cbtRightEh, true, dark},
      {"no row lines: no data horizontal line",
       [](TLaidOutDBGridEh* G) { G->SetOptions(G->Options() - TDBGridOptions{dgRowLines}); }, 1,
       1, cbtBottomEh, false, nullptr},
      {"hidden column: no vertical line even with column lines",
       [](TLaidOutDBGridEh* G) { G->Columns()->Items(0)->SetVisible(false); }, 1, 1, cbtRightEh, false,
       nullptr},
      {"grid boundaries: the right edge of the data in the dark colour",
       [](TLaidOutDBGridEh* G) { G->GridLineParams()->SetGridBoundaries(true); }, 2, 2, cbtRightEh, true, dark},
      {"grid boundaries: the bottom edge of the data in the dark colour",
       [](TLaidOutDBGridEh* G) {
         // Column 1, row 3 is the last data row. Besides the boundaries, this case sets the style
         // of the empty space below the rows.
         G->GridLineParams()->SetGridBoundaries(true);
         G->GridLineParams()->SetVertEmptySpaceStyle(dessNonEh);
       },
       1, 3, cbtBottomEh, true, dark},
      {"grid boundaries with a set boundary colour",
       [](TLaidOutDBGridEh* G) {
         G->GridLineParams()->SetGridBoundaries(true);
         // The set boundary colour wins over the dark colour that the same edge has by default.
         G->GridLineParams()->SetDataBoundaryColor(clRed);
       },
       2, 1, cbtRightEh, true, [](TLaidOutDBGridEh*) { return clRed; }},
      {"grid boundaries with no boundary colour",
       [](TLaidOutDBGridEh* G) {
         G->GridLineParams()->SetGridBoundaries(true);
         // clNone as the boundary colour removes the line instead of falling back to the dark
         // colour.
         G->GridLineParams()->SetDataBoundaryColor(clNone);
       },
       2, 1, cbtRightEh, false, nullptr},
      {"grid boundaries, one data colour set: it is the boundary",
       [](TLaidOutDBGridEh* G) {
         G->GridLineParams()->SetGridBoundaries(true);
         // Both data colours are green and no boundary colour is set, so the edge takes the green
         // instead of the default dark.
         G->GridLineParams()->SetDataVertColor(clGreen);
         G->GridLineParams()->SetDataHorzColor(clGreen);
       },
       2, 1, cbtRightEh, true, [](TLaidOutDBGridEh*) { return clGreen; }},
      {"frozen column: a dark right line without data vertical lines",
       [](TLaidOutDBGridEh* G) {
         // With data vertical lines off, a right line at column 1 can only come from the column
         // being frozen. The next case asks the same cell unfrozen and gets none.
         G->GridLineParams()->SetDataVertLines(false);
         G->Frozen = 1;
         // The layout is worked out again after Frozen or FooterRows changes, so that the question
         // meets the new areas.
         G->LayoutChanged();
       },
       1, 1, cbtRightEh, true, dark},
      {"without data vertical lines an unfrozen column has none",
       [](TLaidOutDBGridEh* G) { G->GridLineParams()->SetDataVertLines(false); }, 1, 1, cbtRightEh, false, nullptr},
      {"border in fill style: the indicator title keeps its vertical line",
       [](TLaidOutDBGridEh* G) { G->TitleParams()->SetBorderInFillStyle(true); }, 0, 0, cbtRightEh, true,
       nullptr},
      {"border in fill style: a column title has no vertical line",
       [](TLaidOutDBGridEh* G) { G->TitleParams()->SetBorderInFillStyle(true); }, 1, 0, cbtRightEh,
       false, nullptr},
      {"title vertical lines off",
       [](TLaidOutDBGridEh* G) { G->TitleParams()->SetVertLines(false); }, 1, 0, cbtRightEh, false,
       nullptr},
      {"indicator with its own line colour",
       [](TLaidOutDBGridEh* G) { G->IndicatorParams()->SetHorzLineColor(clBlue); }, 0, 2, cbtBottomEh,
       true, [](TLaidOutDBGridEh*) { return clBlue; }},
      {"filter row takes the filter's line colour",
       [](TLaidOutDBGridEh* G) {
         // The filter row comes between the title and the data, so row 1 is now the filter row and
         // the data starts at row 2.
         G->STFilter()->SetVisible(true);
         G->STFilter()->SetHorzLineColor(clMaroon);
       },
       1, 1, cbtBottomEh, true, [](TLaidOutDBGridEh*) { return clMaroon; }},
      {"first footer row: its top line with row lines, in the footer's colour",
       [](TLaidOutDBGridEh* G) {
         // Title row 0 and data rows 1 to 3 put the first footer row at 4. Olive is darker than
         // silver, so the horizontal colour stays on the top line.
         G->FooterRows = 1;
         G->FooterParams()->SetHorzLineColor(clOlive);
         G->FooterParams()->SetVertLineColor(clSilver);
         G->LayoutChanged();
       },
       1, 4, cbtTopEh, true, [](TLaidOutDBGridEh*) { return clOlive; }},
      {"first footer row: a darker vertical colour takes its top line",
       [](TLaidOutDBGridEh* G) {
         G->FooterRows = 1;
         G->FooterParams()->SetHorzLineColor(clOlive);
         // Navy is darker than olive, so here the vertical colour takes over the top line.
         G->FooterParams()->SetVertLineColor(clNavy);
         G->LayoutChanged();
       },
       1, 4, cbtTopEh, true, [](TLaidOutDBGridEh*) { return clNavy; }},
      {"footer vertical lines off",
       [](TLaidOutDBGridEh* G) {
         G->FooterRows = 1;
         G->FooterParams()->SetVertLines(false);
         G->LayoutChanged();
       },
       1, 4, cbtRightEh, false, nullptr},
      {"a grid whose rows all have no height: the last row is the bottom edge",
       [](TLaidOutDBGridEh* G) {
         G->GridLineParams()->SetGridBoundaries(true);
         G->GridLineParams()->SetVertEmptySpaceStyle(dessNonEh);
         // Rows 1 to 3 all get height 0 and only the title keeps its own. Row 3 must still count
         // as the bottom edge when no row has a height to show.
         for (Integer R = 1; R < 4; ++R) G->SetRowHeights(R, 0);
       },
       0, 3, cbtBottomEh, true, dark},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Settings pile up on a grid, so each case gets a new one. Lines is then read again, since it
    // pointed into the old grid.
    renew();
    Lines = Painted->GridLineParams();
    if (C.Setup) C.Setup(Painted);
    const Border B = border(C.Col, C.Row, C.Type);
    EXPECT_EQ(B.IsDraw, C.IsDraw);
    // Cases that leave the colour null check only whether the line is drawn.
    if (C.Color) {
      EXPECT_EQ(B.Color, C.Color(Painted));
    }
  }
}

TEST_F(DBGridBordersTest, PaintsTheLinesItAnswers) {
  Lines->SetDataVertLines(false);
  Painted->Frozen = 1;
  Painted->LayoutChanged();
  const QImage& Image = painted();
  // the frozen column's right line is dark, the next column's absent
  const TRect A = Painted->CellRect(1, 2, true), B = Painted->CellRect(2, 2, true);
  // Right is exclusive, so the line lies at Right - 1. Halfway down the cell the sample stays
  // clear of the horizontal lines.
  EXPECT_EQ(pixel(Image, A.Right - 1, (A.Top + A.Bottom) / 2), ColorToRGB(Lines->GetDarkColor()));
  // Checked against both line colours, since a line in either one would mean that column 2 still
  // has a right border.
  EXPECT_NE(pixel(Image, B.Right - 1, (B.Top + B.Bottom) / 2), ColorToRGB(Lines->GetDarkColor()));
  EXPECT_NE(pixel(Image, B.Right - 1, (B.Top + B.Bottom) / 2), ColorToRGB(Lines->GetBrightColor()));
  // the data rows' bottom line is bright
  EXPECT_EQ(pixel(Image, (B.Left + B.Right) / 2, B.Bottom - 1), ColorToRGB(Lines->GetBrightColor()));
}

// A paint keeps the borders it has worked out only while it lasts: the next
// one draws the lines in their new colours, and a border asked for outside
// a paint is answered afresh.
TEST_F(DBGridBordersTest, EachPaintAnswersItsBordersAfresh) {
  painted();
  // The rectangle is taken once, because the changes below touch colours and not the layout.
  const TRect B = Painted->CellRect(2, 2, true);
  // Each call paints the grid again, so the pixel shows the colours set just before it.
  const auto bottomLine = [&] { return pixel(painted(), (B.Left + B.Right) / 2, B.Bottom - 1); };
  const auto rightLine = [&] { return pixel(painted(), B.Right - 1, (B.Top + B.Bottom) / 2); };
  EXPECT_EQ(bottomLine(), ColorToRGB(Lines->GetBrightColor()));
  Lines->SetDataHorzColor(clRed);
  Lines->SetDataVertColor(clBlue);
  EXPECT_EQ(bottomLine(), ColorToRGB(clRed));
  EXPECT_EQ(rightLine(), ColorToRGB(clBlue));
  EXPECT_EQ(border(2, 2, cbtBottomEh).Color, clRed);
  Lines->SetDataHorzColor(clLime);
  // No paint has happened since the change to lime, so a border kept from the last paint would
  // still answer red.
  EXPECT_EQ(border(2, 2, cbtBottomEh).Color, clLime);
  EXPECT_EQ(bottomLine(), ColorToRGB(clLime));
}

TEST_F(DBGridBordersTest, RaisedCells) {
  struct Case {
    const char* Name;
    TDBGridEhOptions OptionsEh;
    bool FilterRow;
    Integer Frozen;
    Integer Col, Row;
    // Passed in as a paint would pass it: gdFixed for title, indicator, frozen, footer and filter
    // cells, empty for ordinary data cells.
    TGridDrawState State;
    bool Raised;
  };
  const Case Cases[] = {
      {"title under fixed 3D", {dghFixed3D}, false, 0, 1, 0, {gdFixed}, true},
      {"indicator under fixed 3D", {dghFixed3D}, false, 0, 0, 2, {gdFixed}, true},
      {"flat title", {}, false, 0, 1, 0, {gdFixed}, false},
      {"data cell under data 3D", {dghData3D}, false, 0, 1, 2, {}, true},
      {"data cell without it", {dghFixed3D}, false, 0, 1, 2, {}, false},
      {"frozen data cell under frozen 3D", {dghFrozen3D}, false, 1, 1, 2, {gdFixed}, true},
      {"unfrozen data cell under frozen 3D", {dghFrozen3D}, false, 1, 2, 2, {}, false},
      {"footer row under footer 3D", {dghFooter3D}, false, 0, 1, 4, {gdFixed}, true},
      {"filter cell of a column with its filter is never raised", {dghFixed3D}, true, 0, 1, 1, {gdFixed}, false},
      {"filter cell of the indicator is", {dghFixed3D}, true, 0, 0, 1, {gdFixed}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Unlike the border cases, these share one grid, so options, filter row and frozen count are
    // all set anew each time and nothing carries over.
    Painted->SetOptionsEh(C.OptionsEh);
    Painted->STFilter()->SetVisible(C.FilterRow);
    Painted->Frozen = C.Frozen;
    // One footer row throughout. Without the filter row it is row 4, which the footer case asks
    // about.
    Painted->FooterRows = 1;
    Painted->LayoutChanged();
    EXPECT_EQ(Painted->IsCellDrawn3D(C.Col, C.Row, C.State), C.Raised);
  }
}

}  // namespace
