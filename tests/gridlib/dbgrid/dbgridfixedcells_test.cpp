// The data grid's fixed cells painted into a bitmap through the grid's own
// canvas: the indicator column over a catalog query (record numbers, state
// glyphs, width), the title cells (bevels, fonts, sort markers with their
// numbers, the press offset, filter buttons, super-titles) and the footer
// cells with their events.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/controls.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <iterator>

namespace {

constexpr int ReferenceCount = 35;
constexpr int RowHeight = 18;
constexpr int IndicatorWidth = 40;

// The ink (dark pixels) of R as positions relative to R's top-left corner:
// two pictures of the same text in the same font have the same signature.
std::vector<std::pair<int, int>> inkSignature(TBitmap* Bitmap, const TRect& R) {
  std::vector<std::pair<int, int>> Ink;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const TColor C = PixelAt(Bitmap, X, Y);
      if (std::max({C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF}) < 100) Ink.emplace_back(X - R.Left, Y - R.Top);
    }
  return Ink;
}

// The horizontal and vertical extent of the ink in R: (left, top, right, bottom), all -1 without ink.
TRect inkBounds(TBitmap* Bitmap, const TRect& R) {
  TRect B(-1, -1, -1, -1);
  for (const auto& [X, Y] : inkSignature(Bitmap, R)) {
    if (B.Left < 0 || X < B.Left) B.Left = X;
    if (B.Top < 0 || Y < B.Top) B.Top = Y;
    B.Right = std::max<int>(B.Right, X);
    B.Bottom = std::max<int>(B.Bottom, Y);
  }
  return B;
}

// The extent of the pixels of Color in R, as inkBounds.
TRect colorBounds(TBitmap* Bitmap, const TRect& R, TColor Color) {
  TRect B(-1, -1, -1, -1);
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (PixelAt(Bitmap, X, Y) == ColorToRGB(Color)) {
        if (B.Left < 0 || X < B.Left) B.Left = X;
        if (B.Top < 0 || Y < B.Top) B.Top = Y;
        B.Right = std::max<int>(B.Right, X);
        B.Bottom = std::max<int>(B.Bottom, Y);
      }
  return B;
}

// A data grid over the first references of a catalog file, painted into a
// bitmap of the grid's size.
class DBGridFixedCellsTest : public DBGridFixture {
protected:
  DBGridFixedCellsTest() : Catalog(NumberedReferences(ReferenceCount).toUtf8().constData()) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Grid->SetBounds(0, 0, 600, 60 + ReferenceCount * RowHeight);
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid->SetDataSource(Source);
    Grid->SumList()->SetDataSet(Query);
    Bitmap.SetSize(Grid->Width(), Grid->Height());
  }

  // Draw run on the grid's canvas, drawing into the bitmap (white first).
  template <class F>
  void paint(F Draw) {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(TRect(0, 0, Bitmap.Width(), Bitmap.Height()));
    PaintOnCanvas(Grid->Canvas(), Bitmap.Canvas()->Handle(), Draw);
  }

  // The grid's current row on the dataset's current record.
  // (The rows are laid out by hand: one grid row per record.)
  void makeCurrentRowVisible() {
    Grid->SetRowCount(Grid->TopDataOffset() + ReferenceCount);
    Grid->SetRow(Grid->TopDataOffset() + Grid->DataLink()->ActiveRecord());
  }
  TRect indicatorRect(int DataRow) { return TRect(0, DataRow * RowHeight, IndicatorWidth, (DataRow + 1) * RowHeight); }
  // Every record's indicator cell, one under the other.
  void paintIndicatorColumn() {
    paint([&] {
      for (int R = 0; R < ReferenceCount; ++R)
        Grid->DrawIndicatorCell(0, Grid->TopDataOffset() + R, 0, R, indicatorRect(R), {gdFixed},
                                {hctIndicatorEh, vctDataEh});
    });
  }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
  TBitmap Bitmap;
};

}  // namespace

// ---------------------------------------------------------------------------
// indicator

// With record numbers on, every RecNoShowStep-th record, the first, the last
// and the current one show their number; half way between numbers of an
// even step a "-", elsewhere a middle dot.  A step of 0 (which the indicator
// parameters accept) divides nothing: only those three records are numbered.
TEST_F(DBGridFixedCellsTest, RecordNumbersFollowTheShowStep) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghShowRecNo});
  Grid->DataLink()->SetBufferCount(ReferenceCount);
  Query->First();
  Query->MoveBy(16);  // record 17 is current
  makeCurrentRowVisible();
  const String Dot(MiddleDotCharEh());
  struct Case {
    int Step;
    std::vector<std::pair<int, String>> Marks;  // record, text
  };
  const Case Cases[] = {
      {10, {{1, "1"}, {2, Dot}, {5, "-"}, {9, Dot}, {10, "10"}, {15, "-"}, {16, Dot}, {17, "17"}, {20, "20"},
            {25, "-"}, {30, "30"}, {34, Dot}, {35, "35"}}},
      {3, {{1, "1"}, {2, Dot}, {3, "3"}, {4, Dot}, {17, "17"}, {18, "18"}, {35, "35"}}},
      {0, {{1, "1"}, {2, ""}, {5, ""}, {10, ""}, {17, "17"}, {34, ""}, {35, "35"}}},
  };
  TBitmap Expected;
  Expected.SetSize(IndicatorWidth, RowHeight);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Step);
    Grid->IndicatorParams()->SetRecNoShowStep(C.Step);
    paintIndicatorColumn();
    for (const auto& [RecNo, Text] : C.Marks) {
      SCOPED_TRACE(RecNo);
      const TRect Cell = indicatorRect(RecNo - 1);
      const TRect TextArea(2, 0, IndicatorWidth - 9 - 1, RowHeight - 1);
      // the text alone in the number area, in the grid font a point smaller
      // on the indicator's own colour: smoothed text is ink only where it
      // stands out of the same background
      Expected.Canvas()->Brush()->SetColor(Grid->FixedColor());
      Expected.Canvas()->FillRect(TRect(0, 0, IndicatorWidth, RowHeight));
      PaintOnCanvas(Grid->Canvas(), Expected.Canvas()->Handle(), [&, &Text = Text] {
        Grid->Canvas()->Font()->Assign(Grid->Font());
        Grid->Canvas()->Font()->SetSize(Grid->Font()->Size() - 1);
        Grid->WriteCellText(nullptr, Grid->Canvas(), TRect(0, 0, IndicatorWidth - 9, RowHeight), false, 0, 0, Text,
                            taCenter, tlCenter, false, false, 0, 0, true);
      });
      EXPECT_EQ(inkSignature(&Bitmap, TRect(TextArea.Left, Cell.Top, TextArea.Right, Cell.Bottom - 1)),
                inkSignature(&Expected, TextArea));
    }
  }
}

// The current record's indicator shows the glyph of the dataset's state,
// centred in the 11-pixel glyph area, or at its right edge (9 pixels wide)
// beside record numbers.  Inserting shows the insert glyph and no number.
TEST_F(DBGridFixedCellsTest, TheCurrentRowShowsItsStateGlyph) {
  Grid->DataLink()->SetBufferCount(ReferenceCount);
  Query->First();
  Query->MoveBy(4);  // record 5
  TCustomImageList* Images = DBGridIndicatorImagesEh();
  const int W = Images->Width(), H = Images->Height();
  struct Case {
    const char* Name;
    TDataSetState State;
    bool RecNo;
    int Image;
  };
  for (const Case& C : {Case{"browse", dsBrowse, false, 0}, Case{"edit", dsEdit, false, 1},
                        Case{"insert", dsInsert, false, 2}, Case{"numbers", dsBrowse, true, 0},
                        Case{"insert with numbers", dsInsert, true, 2}}) {
    SCOPED_TRACE(C.Name);
    Grid->SetOptionsEh(C.RecNo ? Grid->OptionsEh() + TDBGridEhOptions{dghShowRecNo} : Grid->OptionsEh() - TDBGridEhOptions{dghShowRecNo});
    if (C.State == dsEdit) Query->Edit();
    if (C.State == dsInsert) Query->Insert();
    makeCurrentRowVisible();
    const int Current = Grid->DataLink()->ActiveRecord();
    const TRect Cell = indicatorRect(Current);
    paint([&] {
      Grid->DrawIndicatorCell(0, Grid->TopDataOffset() + Current, 0, Current, Cell, {gdFixed},
                              {hctIndicatorEh, vctDataEh});
    });
    // the glyph's own picture, placed where the area puts it
    const int Area = C.RecNo ? 9 : 11;
    const int Left = C.RecNo ? Cell.Right - W : Cell.Right - Area + (Area - W) / 2;
    const int Top = (Cell.Top + Cell.Bottom - H) / 2;
    TBitmap Glyph;
    Glyph.SetSize(W, H);
    Glyph.Canvas()->Brush()->SetColor(clBtnFace);
    Glyph.Canvas()->FillRect(TRect(0, 0, W, H));
    Images->Draw(Glyph.Canvas(), 0, 0, C.Image, true);
    int Opaque = 0;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (PixelAt(&Glyph, X, Y) != ColorToRGB(clBtnFace)) {
          ++Opaque;
          EXPECT_EQ(PixelAt(&Bitmap, Left + X, Top + Y), PixelAt(&Glyph, X, Y)) << X << "," << Y;
        }
    EXPECT_GT(Opaque, 0);
    if (C.RecNo) {
      const bool Numbered = C.State != dsInsert;
      EXPECT_EQ(inkSignature(&Bitmap, TRect(Cell.Left + 2, Cell.Top + 1, Cell.Right - Area, Cell.Bottom - 1)).empty(),
                !Numbered);
    }
    Query->Cancel();
  }
}

// Under a visual style the current-row glyph is an arrow of one-pixel rows,
// widest in the middle, with a tail below it; without styles the picture.
TEST_F(DBGridFixedCellsTest, AStyledCurrentRowGlyphIsAnArrowOfRows) {
  const TRect R(0, 0, 11, 20);
  auto rowWidths = [&] {
    std::vector<int> Widths;
    for (int Y = 0; Y < R.Bottom; ++Y) {
      const int N = R.Width() - CountPixels(&Bitmap, TRect(0, Y, R.Right, Y + 1), clWhite);
      if (N > 0) Widths.push_back(N);
    }
    return Widths;
  };
  paint([&] { Grid->DrawIndicatorStateGlyph(0, 1, R, 0, 0, 0); });
  const std::vector<int> Classic = rowWidths();
  TRecordingStyleServices Styles;
  TCustomStyleServices* Old = SetStyleServices(&Styles);
  paint([&] { Grid->DrawIndicatorStateGlyph(0, 1, R, 0, 0, 0); });
  SetStyleServices(Old);
  EXPECT_EQ(rowWidths(), (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Classic, rowWidths());  // the picture has the same shape, in black
  // the styled rows step from a darker shade to the dark shadow colour
  std::vector<TColor> Shades;
  for (int Y = 0; Y < R.Bottom; ++Y)
    for (int X = 0; X < R.Right; ++X)
      if (PixelAt(&Bitmap, X, Y) != clWhite) {
        Shades.push_back(PixelAt(&Bitmap, X, Y));
        break;
      }
  ASSERT_EQ(Shades.size(), 9u);
  EXPECT_EQ(Shades.front(), ColorToRGB(MixColorsPercentEh(cl3DDkShadow, clBlack, 30)));
  EXPECT_EQ(Shades.back(), ColorToRGB(cl3DDkShadow));
}

// The row check boxes left of the glyph: ticked on a selected record.
TEST_F(DBGridFixedCellsTest, RowCheckBoxesShowTheSelectedRecords) {
  Form->Show();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Grid->SetIndicatorOptions(Grid->IndicatorOptions() + TDBGridEhIndicatorOptions{gioShowRowselCheckboxesEh});
  const Integer Width = Grid->CalcIndicatorColWidth();
  ASSERT_GT(Width, 11);
  Grid->DataLink()->SetBufferCount(ReferenceCount);
  Query->First();
  Grid->Selection()->Rows()->SetCurrentRowSelected(true);
  Query->MoveBy(2);
  makeCurrentRowVisible();
  paintIndicatorColumn();
  const int Box = Width - 11;
  auto box = [&](int DataRow) {
    const TRect Cell = indicatorRect(DataRow);
    return TRect(IndicatorWidth - 11 - Box, Cell.Top + 1, IndicatorWidth - 11, Cell.Bottom - 1);
  };
  for (int Row : {0, 1, 3}) {
    SCOPED_TRACE(Row);
    EXPECT_GT(CountPixels(&Bitmap, box(Row), ColorToRGB(clWindow)), 0);  // the box
    EXPECT_EQ(inkSignature(&Bitmap, box(Row)).empty(), Row != 0);        // the tick
  }
}

// The indicator is 11 pixels at 100 %, rounded half to even when scaled
// (16.5 gives 16); without dgIndicator it takes nothing.
TEST_F(DBGridFixedCellsTest, IndicatorWidthFollowsTheScale) {
  EXPECT_EQ(Grid->CalcIndicatorColWidth(), 11);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgIndicator});
  EXPECT_EQ(Grid->CalcIndicatorColWidth(), 0);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgIndicator});
  Grid->ChangeScale(3, 2, /*IsDpiChange=*/true);
  EXPECT_EQ(Grid->CalcIndicatorColWidth(), 16);
}

// ---------------------------------------------------------------------------
// titles

// Title cells over the three columns, drawn with the fixed-metrics text
// engine, whose glyphs are boxes in the text colour.
class DBGridTitleCellsTest : public DBGridFixedCellsTest {
protected:
  void SetUp() override {
    DBGridFixedCellsTest::SetUp();
    SetTextEngine(TTextEngine::FixedMetrics);
    for (const char* Name : {"number", "source", "author"}) Grid->Columns()->Add()->SetFieldName(Name);
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    DBGridFixedCellsTest::TearDown();
  }
  TColumnEh* column(int I) { return Grid->Columns()->Items(I); }
  // Column I's title cell drawn at R.
  void paintTitle(int I, const TRect& R) {
    paint([&] { Grid->DrawTitleCell(I + 1, 0, I, 0, R, {gdFixed}, {hctDataEh, vctTitleEh}); });
  }
  // Pixels of Color in R.
  int count(const TRect& R, TColor Color) { return CountPixels(&Bitmap, R, ColorToRGB(Color)); }
  TColor markerColor() { return MixColorsEh(Grid->GridLineParams()->GetDarkColor(), cl3DDkShadow, 50); }
  TColor numberColor() { return MixColorsEh(Grid->GridLineParams()->GetDarkColor(), cl3DDkShadow, 128); }
};

// Raised titles are bevelled (a highlight at the top and left, a shadow at
// the bottom and right); flat grids and grids without dghFixed3D are not.
TEST_F(DBGridTitleCellsTest, TitlesAreBevelledOnlyWhenRaised) {
  const TRect R(0, 0, 80, 20);
  struct Case {
    const char* Name;
    bool Fixed3D;
    bool Flat;
    bool Bevelled;
  };
  for (const Case& C : {Case{"raised", true, false, true}, Case{"flat grid", true, true, false},
                        Case{"no 3D", false, false, false}}) {
    SCOPED_TRACE(C.Name);
    Grid->SetOptionsEh(C.Fixed3D ? Grid->OptionsEh() + TDBGridEhOptions{dghFixed3D} : Grid->OptionsEh() - TDBGridEhOptions{dghFixed3D});
    Grid->SetFlat(C.Flat);
    paintTitle(0, R);
    const bool Light = PixelAt(&Bitmap, 20, R.Top) == ColorToRGB(clBtnHighlight) &&
                       PixelAt(&Bitmap, R.Left, 10) == ColorToRGB(clBtnHighlight);
    const bool Shadow = PixelAt(&Bitmap, 20, R.Bottom - 1) == ColorToRGB(clBtnShadow) &&
                        PixelAt(&Bitmap, R.Right - 1, 10) == ColorToRGB(clBtnShadow);
    EXPECT_EQ(Light && Shadow, C.Bevelled);
  }
}

// A title font of its own is what the caption is written in: an italic
// 11-pixel font, centred, gives boxes of its height centred in the cell.
TEST_F(DBGridTitleCellsTest, TheTitleFontAndAlignmentAreDrawnAsSet) {
  TColumnTitleEh* Title = column(0)->Title();
  Title->SetCaption("Number");
  Title->Font()->SetHeight(-11);
  Title->Font()->SetStyle({fsItalic});
  Title->Font()->SetColor(clNavy);
  Title->SetAlignment(taCenter);
  const TRect R(0, 0, 120, 24);
  paintTitle(0, R);
  const TRect Ink = colorBounds(&Bitmap, R, clNavy);
  ASSERT_GE(Ink.Left, 0);
  // the fixed engine's box is the em high; the top-aligned caption may lose
  // its top row to the bevel
  EXPECT_NEAR(Ink.Bottom - Ink.Top + 1, 11, 1);
  EXPECT_LE(std::abs(Ink.Left - R.Left - (R.Right - 1 - Ink.Right)), 2);
  // italic, in real glyphs: the same caption upright looks otherwise
  SetTextEngine(TTextEngine::Qt);
  paintTitle(0, R);
  TBitmap Italic;
  Italic.SetImage(Bitmap.Image().copy());
  Title->Font()->SetStyle({});
  paintTitle(0, R);
  EXPECT_FALSE(RectsEqual(&Italic, &Bitmap, R));
}

// Two sort-marked columns show the marker and the sort number; a title
// narrower than the marker's room drops the number first, then the marker.
TEST_F(DBGridTitleCellsTest, ANarrowTitleDropsTheSortNumberFirst) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  column(0)->Title()->SetSortMarker(smUpEh);
  column(1)->Title()->SetSortMarker(smDownEh);
  ASSERT_EQ(column(1)->Title()->SortIndex(), 2);
  struct Case {
    int Width;
    bool Marker;
    bool Number;
  };
  for (const Case& C : {Case{90, true, true}, Case{14, true, false}, Case{6, false, false}}) {
    SCOPED_TRACE(C.Width);
    const TRect R(10, 0, 10 + C.Width, 20);
    paintTitle(1, R);
    EXPECT_EQ(count(R, markerColor()) > 0, C.Marker);
    EXPECT_EQ(count(R, numberColor()) > 0, C.Number);
  }
}

// A pressed title moves its caption, marker and number by the press
// offset: one pixel right and down for a single-line title.
TEST_F(DBGridTitleCellsTest, APressedTitleShiftsItsContent) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  column(0)->Title()->SetSortMarker(smUpEh);
  column(1)->Title()->SetSortMarker(smDownEh);
  column(1)->Title()->SetCaption("Source");
  const TRect R(0, 0, 100, 22);
  const TRect Inside(2, 2, R.Right - 2, R.Bottom - 2);
  paintTitle(1, R);
  const TRect Up = inkBounds(&Bitmap, Inside);
  const int Number = count(Inside, numberColor());
  ASSERT_GT(Number, 0);
  Grid->OnGetTitleParams = TDBGridGetDrawTitleParamsEventEh(
      [](TCustomDBGridEh*, TDBGridDrawTitleCellParamsEh* Params) { Params->Down = true; });
  paintTitle(1, R);
  const TRect Down = inkBounds(&Bitmap, Inside);
  EXPECT_EQ(Down.Left, Up.Left + 1);
  EXPECT_EQ(Down.Right, Up.Right + 1);
  EXPECT_EQ(Down.Bottom, Up.Bottom + 1);
  EXPECT_EQ(count(Inside, numberColor()), Number);
}

// ---------------------------------------------------------------------------
// footers

// One footer row: a fixed text under column 0, a record count under column 1.
class DBGridFooterCellsTest : public DBGridTitleCellsTest {
protected:
  void SetUp() override {
    DBGridTitleCellsTest::SetUp();
    Grid->SetFooterRowCount(1);
    Grid->SetContraRowCount(1);  // laid out by hand
    column(0)->Footer()->SetValueType(fvtStaticText);
    column(0)->Footer()->SetValue("Total");
    column(1)->Footer()->SetValueType(fvtCount);
    Grid->SumList()->SetActive(true);
  }
  // Column I's footer cell drawn at R over a red bitmap.
  void paintFooter(int I, const TRect& R) {
    paint([&] {
      Grid->Canvas()->Brush()->SetColor(clRed);
      Grid->Canvas()->FillRect(R);
      Grid->DrawFooterCell(I + 1, Grid->RowCount(), I, 0, R, {gdFixed}, {hctDataEh, vctFooterEh});
    });
  }
};

// Without DefaultDrawing a footer cell is neither filled nor written, yet
// its 3D frame is drawn and OnDrawFooterCell still comes, once.
TEST_F(DBGridFooterCellsTest, WithoutDefaultDrawingOnlyTheFrameAndTheEventCome) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghFooter3D});
  const TRect R(0, 0, 90, 20);
  std::vector<TRect> Drawn;
  Grid->OnDrawFooterCell = TDrawFooterCellEvent(
      [&](TObject*, Integer, Integer, TColumnEh*, const TRect& Rect, TGridDrawState) { Drawn.push_back(Rect); });
  struct Case {
    bool DefaultDrawing;
    bool Filled;
  };
  for (const Case& C : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(C.DefaultDrawing);
    Grid->SetDefaultDrawing(C.DefaultDrawing);
    Drawn.clear();
    paintFooter(0, R);
    const TRect Inside(3, 3, R.Right - 3, R.Bottom - 3);
    EXPECT_EQ(count(Inside, clRed) == 0, C.Filled);
    EXPECT_EQ(inkSignature(&Bitmap, Inside).empty(), !C.Filled);
    EXPECT_EQ(PixelAt(&Bitmap, 40, R.Top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(&Bitmap, 40, R.Bottom - 1), ColorToRGB(clBtnShadow));
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0], R);
  }
}

// A text changed in OnGetFooterParams is what the footer writes, both in
// the footer painter and in DefaultDrawFooterCell: the cell looks as if the
// footer's own text were the new one.
TEST_F(DBGridFooterCellsTest, TheTextOfOnGetFooterParamsIsWritten) {
  const TRect R(0, 0, 90, 20);
  column(0)->Footer()->SetValue("Sum 35");
  paintFooter(0, R);
  const auto Wanted = inkSignature(&Bitmap, R);
  column(0)->Footer()->SetValue("Total");
  Grid->OnGetFooterParams = TGetFooterParamsEvent([](TObject*, Integer, Integer, TColumnEh*, TFont*, TColor&,
                                                     TAlignment&, TGridDrawState, String& Text) { Text = "Sum 35"; });
  paintFooter(0, R);
  EXPECT_EQ(inkSignature(&Bitmap, R), Wanted);
  EXPECT_FALSE(Wanted.empty());

  // DefaultDrawFooterCell: the handler's text too, against the plain text
  paint([&] {
    Grid->Canvas()->Brush()->SetColor(clWhite);
    Grid->DefaultDrawFooterCell(R, 0, 0, column(0), {});
  });
  const auto ByDefault = inkSignature(&Bitmap, R);
  Grid->OnGetFooterParams = {};
  column(0)->Footer()->SetValue("Sum 35");
  paint([&] {
    Grid->Canvas()->Brush()->SetColor(clWhite);
    Grid->DefaultDrawFooterCell(R, 0, 0, column(0), {});
  });
  EXPECT_EQ(inkSignature(&Bitmap, R), ByDefault);
  EXPECT_EQ(Grid->FullFooterRowCount(), 1);
}

// In-title filter buttons: a filtered column always shows its funnel; with
// fbdtWhenRowHotEh the others show theirs only while the mouse is over the
// data columns of the title row.
TEST_F(DBGridTitleCellsTest, FilterButtonsShowInTheTitleRowUnderTheMouse) {
  Grid->HandleNeeded();  // the title row takes its height from the fonts measured on the window
  Grid->SetColCount(4);  // laid out by hand: the indicator and three columns
  const TRect R(0, 0, 100, 22);
  auto painted = [&](int I) {
    paintTitle(I, R);
    auto Copy = std::make_unique<TBitmap>();
    Copy->SetImage(Bitmap.Image().copy());
    return Copy;
  };
  const auto Plain0 = painted(0), Plain1 = painted(1);
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  Grid->STFilter()->SetVisible(true);
  Grid->STFilter()->SetFilterButtonDrawTime(fbdtWhenRowHotEh);
  column(1)->STFilter()->SetExpressionStr("source 1");
  const TRect Title1 = Grid->CellRect(2, 0, false), Data1 = Grid->CellRect(2, 1, false);
  struct Case {
    const char* Name;
    TPoint Mouse;
    bool Button0;
  };
  for (const Case& C : {Case{"away", {Data1.Left + 5, Data1.Top + 5}, false},
                        Case{"over the titles", {Title1.Left + 5, Title1.Top + 5}, true},
                        Case{"left", {Data1.Left + 5, Data1.Top + 5}, false}}) {
    SCOPED_TRACE(C.Name);
    Grid->UpdateHotTrackAtPos(C.Mouse);
    EXPECT_EQ(!RectsEqual(painted(0).get(), Plain0.get(), R), C.Button0);
    EXPECT_FALSE(RectsEqual(painted(1).get(), Plain1.get(), R));  // the funnel, always
  }
}

// Without a visual style the theme's header arrow cannot be drawn: a title
// marked in that style shows the frame marker, not nothing.
TEST_F(DBGridTitleCellsTest, AThemeDefinedMarkerIsAFrameWithoutThemes) {
  column(0)->Title()->SetSortMarker(smUpEh);
  const TRect R(0, 0, 90, 20);
  const auto drawn = [&](TSortMarkerStyleEh Style) {
    Grid->TitleParams()->SetSortMarkerStyle(Style);
    paintTitle(0, R);
    return Bitmap.Image().copy(R.Left, R.Top, R.Width(), R.Height());
  };
  const QImage Frame = drawn(smstFrameEh);
  EXPECT_EQ(drawn(smstThemeDefinedEh), Frame);
  column(0)->Title()->SetSortMarker(smNoneEh);
  EXPECT_NE(drawn(smstFrameEh), Frame) << "the frame marker shows";
}

// A picture for review: for each sort-marker style, each title fill style,
// flat and raised, the three titles with one marker (left) and with three
// numbered markers (right).
TEST_F(DBGridTitleCellsTest, PictureOfTitleFillsAndSortMarkers) {
  SetTextEngine(TTextEngine::Qt);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  Grid->TitleParams()->SetSecondColor(TColor(0x00F0D8C0));
  TDBGridEhStyle* Style = Grid->Style();
  Style->SetGradientEnabledInClassicTheme(true);
  const TScopeExit Restore([Style] { Style->SetGradientEnabledInClassicTheme(false); });
  const TSortMarkerStyleEh MarkerStyles[] = {smstClassicEh, smst3DFrameEh, smstFrameEh, smstSolidEh,
                                             smstThemeDefinedEh};
  const TGridCellFillStyleEh Fills[] = {cfstSolidEh, cfstGradientEh, cfstThemedEh};
  constexpr int W = 90, H = 20, Titles = 3;
  QImage Sheet(2 * Titles * W + 8, int(std::size(MarkerStyles) * std::size(Fills) * 2) * H, QImage::Format_RGB32);
  Sheet.fill(Qt::white);
  const auto strip = [&](int Left, int Top) {
    paint([&] {
      for (int I = 0; I < Titles; ++I) Grid->DrawTitleCell(I + 1, 0, I, 0, TRect(I * W, 0, (I + 1) * W, H), {gdFixed},
                                                           {hctDataEh, vctTitleEh});
    });
    const QImage Drawn = Bitmap.Image().copy(0, 0, Titles * W, H);
    QPainter(&Sheet).drawImage(Left, Top, Drawn);
    return Drawn;
  };
  int Top = 0;
  for (TSortMarkerStyleEh Marker : MarkerStyles)
    for (TGridCellFillStyleEh Fill : Fills)
      for (bool Raised : {false, true}) {
        SCOPED_TRACE(QStringLiteral("marker %1 fill %2 raised %3").arg(int(Marker)).arg(int(Fill)).arg(Raised).toStdString());
        Grid->TitleParams()->SetSortMarkerStyle(Marker);
        Grid->TitleParams()->SetFillStyle(Fill);
        Grid->SetFlat(!Raised);
        Grid->SetOptionsEh(Raised ? Grid->OptionsEh() + TDBGridEhOptions{dghFixed3D}
                                  : Grid->OptionsEh() - TDBGridEhOptions{dghFixed3D});
        Grid->ClearSortMarkers();
        column(0)->Title()->SetSortMarker(smUpEh);
        const QImage Single = strip(0, Top);
        column(1)->Title()->SetSortMarker(smDownEh);
        column(2)->Title()->SetSortMarker(smUpEh);
        const QImage Multi = strip(Titles * W + 8, Top);
        EXPECT_NE(Single, Multi) << "the numbers and the further markers show";
        Top += H;
      }
  SaveForReview(Sheet, QStringLiteral("dbgrid-title-fills-and-markers.png"));
}
