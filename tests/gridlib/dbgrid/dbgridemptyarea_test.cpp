// The data grid's empty area by its painted pixels: the rows continued right
// of the columns under each empty-space style (title only, every row, odd
// and even colours, the selection bar), and the columns continued below the
// rows, solid or fading to the grid's colour.
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/styles.h"
#include "tests/gridlib/dbgrid/dbgridmousefixture.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Colour values keep red in the lowest byte: Cream is red FF, green F8, blue E0, and Rose below is
// red FF, green C0, blue C0.
constexpr TColor Cream = TColor(0x00E0F8FF);
constexpr TColor Rose = TColor(0x00C0C0FF);

class DBGridEmptyAreaTest : public DBGridMouseFixture {
protected:
  void SetUp() override {
    DBGridMouseFixture::SetUp();
    Data->SetSequenced(true);
  }
  // Forces a full repaint before the window image is read, so a caller that has just changed a
  // style or colour sees it in the pixels without invalidating anything itself.
  const QImage& painted() {
    Grid->Invalidate();
    Grid->Repaint();
    return test::WindowImage(Grid);
  }
  // Each call repaints the grid anew; the channels are put together again as a TColor so the
  // result compares directly with ColorToRGB.
  TColor pixel(int X, int Y) {
    const QRgb P = painted().pixel(X, Y);
    return TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P))));
  }
  // A point right of the columns on data row DataRow (-1: the title row),
  // left of the vertical scroll bar.
  TPoint rightOf(Integer DataRow) {
    const TPoint P = DataRow < 0 ? atTitle(0) : atData(0, DataRow);
    return TPoint{Grid->DataRect().Right + 10, P.Y};
  }
  TDBGridLineParamsEh* lines() { return Grid->GridLineParams(); }
};

TEST_F(DBGridEmptyAreaTest, RowsContinueRightOfTheColumnsAsTheStyleAsks) {
  open(3);
  Grid->SetEvenRowColor(Cream);
  const TColor Plain = ColorToRGB(Grid->Color());
  // The rows are counted from 0, so DataRow 1 is the second, an even row, and takes Cream; DataRow
  // 2 is the third, an odd one, and has no colour set here.
  struct Case {
    const char* Name;
    TDBGridHorzEmptySpaceStyleEh Style;
    Integer DataRow;  // -1: the title row
    bool Plain;
    TColor Expected;  // when not plain; clNone: any colour but the plain one
  } Cases[] = {
      {"none: the title row", deshNonEh, -1, true, clNone},
      {"none: an even row", deshNonEh, 1, true, clNone},
      {"title only: the title row", deshExtendTitleWideSpaceEh, -1, false, clNone},
      {"title only: an even row", deshExtendTitleWideSpaceEh, 1, true, clNone},
      {"grid wide: the title row", deshExtendGridWideSpaceEh, -1, false, clNone},
      {"grid wide: an even row", deshExtendGridWideSpaceEh, 1, false, Cream},
      {"grid wide: an odd row", deshExtendGridWideSpaceEh, 2, true, clNone},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    lines()->SetHorzEmptySpaceStyle(C.Style);
    const TPoint P = rightOf(C.DataRow);
    if (C.Plain)
      EXPECT_EQ(pixel(P.X, P.Y), Plain);
    else if (C.Expected != clNone)
      EXPECT_EQ(pixel(P.X, P.Y), ColorToRGB(C.Expected));
    else
      EXPECT_NE(pixel(P.X, P.Y), Plain);
  }
}

// The row sampled is the one that showed Cream in the test above; with both colours equal it must
// show the grid's colour instead, until the event handler answers with a colour of its own.
TEST_F(DBGridEmptyAreaTest, EqualRowColoursGiveTheGridColourOrTheEventsAnswer) {
  open(3);
  lines()->SetHorzEmptySpaceStyle(deshExtendGridWideSpaceEh);
  Grid->SetEvenRowColor(Cream);
  Grid->SetOddRowColor(Cream);
  const TPoint P = rightOf(1);
  EXPECT_EQ(pixel(P.X, P.Y), ColorToRGB(Grid->Color()));
  Grid->OnGetCellParams = TGetCellEhParamsEvent(
      [](TObject*, TColumnEh* Column, TFont*, TColor& Background, TGridDrawState) { Background = Rose; });
  EXPECT_EQ(pixel(P.X, P.Y), ColorToRGB(Rose));
}

TEST_F(DBGridEmptyAreaTest, ASelectedRowExtendsItsHighlightOnlyUnderRowSelect) {
  open(3);
  lines()->SetHorzEmptySpaceStyle(deshExtendGridWideSpaceEh);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect, dgAlwaysShowSelection});
  // The second record is marked and the cursor then goes back to the first, so a highlight on
  // DataRow 1 can come only from the bookmark, not from the current row.
  Data->First();
  Data->Next();
  Grid->Bookmarks()->SetCurrentRowSelected(true);
  Data->First();
  const TPoint P = rightOf(1);
  EXPECT_EQ(pixel(P.X, P.Y), ColorToRGB(Grid->Color())) << "without dgRowSelect";
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  EXPECT_NE(pixel(P.X, P.Y), ColorToRGB(Grid->Color()));
  const TPoint Unselected = rightOf(2);
  EXPECT_EQ(pixel(Unselected.X, Unselected.Y), ColorToRGB(Grid->Color()));
}

TEST_F(DBGridEmptyAreaTest, ColumnsContinueBelowTheRowsSolidOrFading) {
  open(3);
  // The qualified call reaches the base grid's own option set; an unqualified SetOptions takes the
  // TDBGridOptions used in the tests above.
  Grid->TCustomGridEh::SetOptions(Grid->TCustomGridEh::Options() + TGridOptionsEh{goExtendVertLinesEh});
  column(1)->SetColor(Rose);
  lines()->SetVertEmptySpaceStyle(dessSolidEh);
  const TRect Cells = Grid->DataRect();
  const TPoint Red = atData(1, 0);
  const TPoint White = atData(2, 0);
  const int Top = Cells.Bottom + 2, Bottom = Cells.Bottom + 60;
  EXPECT_EQ(pixel(Red.X, Top), ColorToRGB(Rose));
  EXPECT_EQ(pixel(Red.X, Bottom), ColorToRGB(Rose)) << "solid";
  EXPECT_EQ(pixel(White.X, Bottom), ColorToRGB(Grid->Color()));

  lines()->SetVertEmptySpaceStyle(dessGradiendEh);
  // The mask keeps the green byte. Rose starts at C0 and a white grid has FF, so a fading column
  // reads a higher green at Bottom than at Top, while a solid one would read the same twice.
  const TColor NearTop = pixel(Red.X, Top), NearBottom = pixel(Red.X, Bottom);
  EXPECT_LT(NearTop & 0xFF00, NearBottom & 0xFF00) << "green rises toward the grid's white";
  EXPECT_EQ(pixel(White.X, Top), ColorToRGB(Grid->Color())) << "a column in the grid's colour stays solid";
  EXPECT_EQ(pixel(White.X, Bottom), ColorToRGB(Grid->Color()));

  Grid->TCustomGridEh::SetOptions(Grid->TCustomGridEh::Options() - TGridOptionsEh{goExtendVertLinesEh});
  EXPECT_EQ(pixel(Red.X, Top), ColorToRGB(Grid->Color())) << "without extended lines the grid's colour";
}

TEST_F(DBGridEmptyAreaTest, UnderThemesTheSelectionBarRunsOnAsTheStyledElement) {
  open(3);
  lines()->SetHorzEmptySpaceStyle(deshExtendGridWideSpaceEh);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
  Grid->SelectionDrawParams()->SetSelectionStyle(gsdsGridThemedEh);
  Data->First();
  Data->Next();
  // The recorder goes in after the grid is set up, and Restore is declared after Styles, so the
  // old services are back before Styles is destroyed, also when the assertion below ends the test
  // early.
  TRecordingStyleServices Styles;
  TCustomStyleServices* Old = SetStyleServices(&Styles);
  const TScopeExit Restore([Old] { SetStyleServices(Old); });
  painted();
  // the element's rectangle and its clip, for elements drawn right of the
  // columns beside the data rows
  struct TDrawn {
    TRect Band, Clip;
  };
  std::vector<TDrawn> RightOfColumns;
  // Captures 1 to 4 are the element's rectangle and 5 to 8 its clip; negative coordinates are
  // allowed, and calls written in another form are passed over.
  const QRegularExpression Shape(QStringLiteral(
      R"(DrawElement\(.*,\((-?\d+),(-?\d+),(-?\d+),(-?\d+)\)\) clip=\((-?\d+),(-?\d+),(-?\d+),(-?\d+)\))"));
  for (const QString& Call : Styles.Calls) {
    const QRegularExpressionMatch M = Shape.match(Call);
    if (!M.hasMatch()) continue;
    const auto n = [&M](int I) { return M.captured(I).toInt(); };
    const TDrawn D{TRect(n(1), n(2), n(3), n(4)), TRect(n(5), n(6), n(7), n(8))};
    const TRect Cells = Grid->DataRect();
    // The clip decides, not the band, because the band starts 10 pixels further left: with
    // Cells.Right at 300, a clip from 299 is taken though its band starts at 289.
    if (D.Clip.Left >= Cells.Right - 1 && D.Clip.Top >= Cells.Top) RightOfColumns.push_back(D);
  }
  ASSERT_EQ(RightOfColumns.size(), 1u) << Styles.Calls.join('\n').toStdString();
  const TDrawn& Bar = RightOfColumns[0];
  const TPoint Current = rightOf(1);
  EXPECT_TRUE(Bar.Clip.Top <= Current.Y && Current.Y < Bar.Clip.Bottom) << "on the current row";
  EXPECT_EQ(Bar.Band.Left, Bar.Clip.Left - 10) << "reaching back into the last cell";
  EXPECT_EQ(Bar.Band.Right, Bar.Clip.Right);
  EXPECT_EQ(Bar.Band.Top, Bar.Clip.Top);
}

}  // namespace
