// The data grid's cell dispatch and data-cell painting: the painter each
// area gets, the application's draw events, the selection, current-cell and
// hot-track overlays, memo, key-image and word-wrapped cells, a field that
// fails while it is painted, and repeated values hidden in a column.
#include "gridlib/base/colors.h"
#include "gridlib/base/sumlist.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Records the painter each cell reaches, with its area coordinates.
class TDispatchRecordingGridEh : public TLaidOutDBGridEh {
  RTL_CLASS(TDispatchRecordingGridEh, TLaidOutDBGridEh)
public:
  using TLaidOutDBGridEh::TLaidOutDBGridEh;
  using TCall = std::tuple<String, Integer, Integer>;  // painter, area column, area row
  // Keyed by grid column and row; painting a cell again overwrites its entry. The overrides do not
  // call the base painters, so the cells are only recorded, not drawn.
  std::map<std::pair<Integer, Integer>, TCall> Calls;

  void DrawIndicatorCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                         TGridDrawState State, TCellAreaTypeEh AreaType) override {
    Calls[{ACol, ARow}] = {"indicator", AreaCol, AreaRow};
  }
  void DrawTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                     TGridDrawState State, TCellAreaTypeEh AreaType) override {
    Calls[{ACol, ARow}] = {"title", AreaCol, AreaRow};
  }
  void DrawFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                      TGridDrawState State, TCellAreaTypeEh AreaType) override {
    Calls[{ACol, ARow}] = {"footer", AreaCol, AreaRow};
  }
  void DrawDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                    TGridDrawState State, TCellAreaTypeEh AreaType) override {
    Calls[{ACol, ARow}] = {"data", AreaCol, AreaRow};
  }
};

class DBGridDataCellsTest : public DBGridPaintFixture {
protected:
  // Rows r0, r1, r2 with B = 1, 2, 3; column A is 80 wide, B 40.
  void openRows() {
    open({{"r0", 1}, {"r1", 2}, {"r2", 3}}, 80);
    column(1)->SetWidth(40);
  }
  TColumnEh* column(Integer I) { return Painted->Columns()->Items(I); }
  // A spot of the cell that no text reaches: its lower right corner.
  static TPoint emptySpot(const TRect& R) { return {R.Right - 4, R.Bottom - 3}; }
  // Reads a cell's background: away from the text, the pixel shows the fill with any overlay on
  // it.
  TColor spot(const QImage& Image, Integer ACol, Integer ARow) {
    const TPoint P = emptySpot(cell(ACol, ARow));
    return pixel(Image, P.X, P.Y);
  }
  TColor windowColor() { return ColorToRGB(clWindow); }
};

TEST_F(DBGridDataCellsTest, EachAreaGoesToItsPainter) {
  open({{"r0", 1}, {"r1", 2}});
  // The fixture's grid gives way to the recording one; Painted is dangling until it is reassigned,
  // so nothing may use it in between.
  Painted->Free();
  auto* Recording = CreateGridEh<TDispatchRecordingGridEh>(Form);
  Painted = Recording;
  Painted->SetParent(Form);
  Painted->FooterRows = 1;
  Painted->STFilter()->SetVisible(true);
  bind();
  painted();
  // rows: 0 title, 1 filter row, 2-3 data, 4 footer
  struct Case {
    Integer Col, Row;
    const char* Painter;
    Integer AreaCol, AreaRow;
  };
  // Area coordinates restart at 0 in each area: grid cell (2, 3) is data column 1, data row 1,
  // because one indicator column and the title and filter rows precede it. The filter row has no
  // painter of its own here; its cell (1, 1) reaches the title painter with area row 0.
  const Case Cases[] = {
      {0, 0, "indicator", 0, 0}, {1, 0, "title", 0, 0},      {2, 0, "title", 1, 0},
      {0, 1, "indicator", 0, 0}, {1, 1, "title", 0, 0},      {0, 2, "indicator", 0, 0},
      {1, 2, "data", 0, 0},      {2, 3, "data", 1, 1},       {0, 4, "indicator", 0, 0},
      {1, 4, "footer", 0, 0},    {2, 4, "footer", 1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Col << "," << C.Row);
    // Checked first, because operator[] on the map would insert an empty entry for a cell that was
    // never painted.
    ASSERT_TRUE(Recording->Calls.count({C.Col, C.Row}));
    const auto& [Painter, AreaCol, AreaRow] = Recording->Calls[{C.Col, C.Row}];
    EXPECT_EQ(Painter, C.Painter);
    EXPECT_EQ(AreaCol, C.AreaCol);
    EXPECT_EQ(AreaRow, C.AreaRow);
  }
}

TEST_F(DBGridDataCellsTest, AdvancedDrawEventSeesTheRowAndSetsTheFont) {
  openRows();
  std::vector<String> Seen;
  Painted->OnAdvDrawDataCell = [&](TCustomDBGridEh*, TGridCoord, TGridCoord AreaCell, TColumnEh* Column,
                                   const TRect&, TColCellParamsEh& Params, bool&) {
    if (Column->Index() != 0) return;
    // The field is read from the dataset itself, so this holds only if the grid has moved to the
    // painted row's record before it raises the event.
    Seen.push_back(Data->FieldByName("A")->AsString());
    EXPECT_EQ(Params.Text, String("r%1").arg(AreaCell.Y));
    Params.Font->SetColor(clRed);
  };
  const QImage& Image = painted();
  EXPECT_EQ(Seen, (std::vector<String>{"r0", "r1", "r2"}));
  for (Integer Row = 1; Row <= 3; ++Row) EXPECT_GT(countReddish(Image, cell(1, Row)), 5) << Row;
  // the dataset is back on its own record
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "r0");
}

TEST_F(DBGridDataCellsTest, ProcessedCellGetsOnlyTheFocusFrame) {
  openRows();
  int ColumnCellCalls = 0;
  Painted->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnEh*, TGridDrawState) {
    ++ColumnCellCalls;
  };
  Painted->OnAdvDrawDataCell = [&](TCustomDBGridEh* G, TGridCoord, TGridCoord, TColumnEh*, const TRect& R,
                                   TColCellParamsEh&, bool& Processed) {
    G->Canvas()->Brush()->SetColor(clYellow);
    G->Canvas()->FillRect(R);
    // Tells the grid that the cell is done: the text and OnDrawColumnCell are skipped, and only
    // the focus frame still comes on top.
    Processed = true;
  };
  Form->Show();
  Painted->SetFocus();
  const QImage& Image = painted();
  EXPECT_EQ(ColumnCellCalls, 0);
  // every other cell is the handler's yellow only; the current one has its frame
  const TRect Other = cell(1, 2), Current = cell(Painted->Col(), Painted->Row());
  EXPECT_EQ(count(Image, Other, clYellow), Other.Width() * Other.Height());
  EXPECT_GT(Current.Width() * Current.Height() - count(Image, Current, clYellow), 0);
  EXPECT_EQ(ink(Image, Other), 0);
}

TEST_F(DBGridDataCellsTest, ColumnCellEventPerCellWithTheSelectionBrush) {
  openRows();
  Form->Show();
  Painted->SetFocus();
  int Calls = 0;
  TColor CurrentBrush = clNone;
  Painted->OnDrawColumnCell = [&](TObject*, const TRect&, Integer DataCol, TColumnEh*, TGridDrawState State) {
    ++Calls;
    if (State.Contains(gdCurrent)) CurrentBrush = Painted->Canvas()->Brush()->Color();
  };
  painted();
  EXPECT_EQ(Calls, 6);
  EXPECT_EQ(CurrentBrush, Painted->InternalCurrentStyleCellColor());
}

TEST_F(DBGridDataCellsTest, CurrentCellAndRowOverlays) {
  openRows();
  Form->Show();
  struct Case {
    const char* Name;
    TDBGridOptions Add;
    bool Focused;
    std::vector<Integer> Cols;  // the current row's cells in the overlay colour
  };
  const Case Cases[] = {
      {"focused grid: the current cell", {}, true, {1}},
      {"unfocused grid showing its selection: the current cell", {dgAlwaysShowSelection}, false, {1}},
      {"unfocused row selection: the whole row", {dgRowSelect, dgAlwaysShowSelection}, false, {1, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Painted->SetOptions(Painted->Options() + C.Add);
    // the base grid's row selection, which the options' translation sets
    if (C.Add.Contains(dgRowSelect)) Painted->SetGridOptions(Painted->GetGridOptions() + TGridOptionsEh{goRowSelectEh});
    focusGrid(false);
    if (C.Focused) Painted->SetFocus();
    const TColor Expected = ColorToRGB(C.Focused ? Painted->InternalCurrentStyleCellColor()
                                                 : Painted->Style()->GetSelectionInactiveColor());
    const QImage& Image = painted();
    for (Integer Col = 1; Col <= 2; ++Col) {
      const bool Overlaid = std::find(C.Cols.begin(), C.Cols.end(), Col) != C.Cols.end();
      // Holds in both directions: a listed cell must have the colour and an unlisted one must not.
      // Without row selection only column 1 matches, with it columns 1 and 2.
      EXPECT_EQ(spot(Image, Col, 1) == Expected, Overlaid) << Col;
    }
    EXPECT_EQ(spot(Image, 1, 2), windowColor());
    // Takes the case's options off again so that they do not pile up in the next one;
    // goRowSelectEh was set separately and has to be removed separately.
    Painted->SetOptions(Painted->Options() - C.Add);
    Painted->SetGridOptions(Painted->GetGridOptions() - TGridOptionsEh{goRowSelectEh});
  }
}

TEST_F(DBGridDataCellsTest, HotTrackOverlaysOnlyTheCellUnderTheMouse) {
  openRows();
  Painted->SetOptionsEh(Painted->OptionsEh() + TDBGridEhOptions{dghHotTrack});
  Form->Show();
  painted();
  const TRect Hot = cell(2, 3);
  test::MouseMove(Painted, {Hot.Left + 5, Hot.Top + 5});
  ASSERT_EQ(Painted->HotTrackCell(), (TGridCoord{2, 3}));
  const QImage& Image = painted();
  // Only a difference from the window colour is asked of the hot cell. The neighbours to the left
  // and above stay plain, so neither the row nor the column is tracked as a whole.
  EXPECT_NE(spot(Image, 2, 3), windowColor());
  EXPECT_EQ(spot(Image, 1, 3), windowColor());
  EXPECT_EQ(spot(Image, 2, 2), windowColor());
}

TEST_F(DBGridDataCellsTest, MemoCellsShowTheirTextOnlyWhenAsked) {
  Data->FieldDefs()->Add("M", ftMemo);
  Data->AppendRow({String("memo text")});
  bind(120);
  String Written;
  Painted->OnAdvDrawDataCell = [&](TCustomDBGridEh*, TGridCoord, TGridCoord, TColumnEh*, const TRect&,
                                   TColCellParamsEh& Params, bool&) { Written = Params.Text; };
  for (bool DrawMemoText : {false, true}) {
    Painted->SetDrawMemoText(DrawMemoText);
    const QImage& Image = painted();
    EXPECT_EQ(Written, DrawMemoText ? String("memo text") : String("(MEMO)"));
    EXPECT_GT(ink(Image, cell(1, 1)), 0);
  }
}

TEST_F(DBGridDataCellsTest, KeyImageColumnShowsTheKeysImage) {
  openRows();
  auto* Images = new TImageList(Form);
  Images->SetWidth(12);
  Images->SetHeight(12);
  for (TColor Color : {clRed, clLime}) {
    TBitmap B;
    B.SetSize(12, 12);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, 12, 12));
    Images->Add(&B, nullptr);
  }
  // A key's position in KeyList is the index of its image: "1" comes first and shows the red one,
  // "2" second and shows the lime one. The bar type is not set directly but follows from the key
  // list and the image list.
  TColumnEh* Keyed = column(1);
  Keyed->KeyList()->Add("1");
  Keyed->KeyList()->Add("2");
  Keyed->SetImageList(Images);
  ASSERT_EQ(Keyed->GetBarType(), ctKeyImageList);
  const QImage& Image = painted();
  EXPECT_GT(count(Image, cell(2, 1), clRed), 50);
  EXPECT_GT(count(Image, cell(2, 2), clLime), 50);
  // 3 is not listed
  EXPECT_EQ(count(Image, cell(2, 3), clRed) + count(Image, cell(2, 3), clLime), 0);
}

TEST_F(DBGridDataCellsTest, WrappedTextStaysInItsCell) {
  open({{"alpha beta gamma delta epsilon zeta", 1}, {"", 2}}, 50);
  column(0)->SetWordWrap(true);
  const Integer Line = Painted->Canvas()->TextHeight("Wg");
  // Leaves room for two lines of text. The second record is empty, so ink in its cell could only
  // have run over from the first.
  Painted->SetRowHeights(1, Line * 2 + 4);
  const QImage& Image = painted();
  const TRect First = cell(1, 1);
  EXPECT_GT(ink(Image, TRect(First.Left, First.Top + Line + 2, First.Right, First.Bottom)), 0);
  EXPECT_EQ(ink(Image, cell(1, 2)), 0);
}

// A paint measures a wrapping column once per row height: a row too low
// for a second line shows the text on one line, cut at the cell's edge.
TEST_F(DBGridDataCellsTest, EachRowHeightWrapsOnItsOwn) {
  const char* Long = "alpha beta gamma delta epsilon zeta";
  open({{Long, 1}, {Long, 2}, {Long, 3}}, 50);
  column(0)->SetWordWrap(true);
  const Integer Line = Painted->Canvas()->TextHeight("Wg");
  Painted->SetRowHeights(1, Line * 2 + 4);
  // Too low for a second line. It stands between two rows of equal height, so a wrap result kept
  // from the row before would show up as wrong either here or in row 3.
  Painted->SetRowHeights(2, Line + 2);
  Painted->SetRowHeights(3, Line * 2 + 4);
  const QImage& Image = painted();
  const auto secondLine = [&](Integer Row) {
    const TRect R = cell(1, Row);
    return ink(Image, TRect(R.Left, R.Top + Line + 2, R.Right, R.Bottom));
  };
  // Tells the two layouts apart: wrapped lines break at a word before the last 6 pixels, while a
  // single line runs on until the edge cuts it and leaves ink there.
  const auto rightEdge = [&](Integer Row) {
    const TRect R = cell(1, Row);
    return ink(Image, TRect(R.Right - 6, R.Top, R.Right, R.Bottom));
  };
  EXPECT_GT(secondLine(1), 0);
  EXPECT_EQ(rightEdge(1), 0);
  EXPECT_GT(rightEdge(2), 0);
  EXPECT_GT(secondLine(3), 0);
  EXPECT_EQ(rightEdge(3), 0);
}

TEST_F(DBGridDataCellsTest, FieldFailingInAPaintIsReportedOnceAndLeavesTheRecord) {
  openRows();
  bool Fail = true;
  // Throws for the second record alone, and only while Fail is set, so the same handler serves the
  // failing and the good paint.
  Data->FieldByName("A")->SetOnGetText([&](TField* F, String& Text, bool) {
    Text = F->AsString();
    if (Fail && Text == "r1") throw Exception("unreadable");
  });
  int Reported = 0;
  Application->OnException = [&](TObject*, Exception* E) {
    ++Reported;
    EXPECT_EQ(E->Message, "unreadable");
  };
  painted();
  // The handler holds a reference to the local Reported and Application outlives the test, so it
  // is removed as soon as the paint is over.
  Application->OnException = {};
  EXPECT_EQ(Reported, 1);
  // The failure came while the grid stood on record 1 for painting; both the link and the field
  // values must be back on record 0, where B is 1.
  EXPECT_EQ(Painted->DataLink()->ActiveRecord(), 0);
  EXPECT_EQ(Data->FieldByName("B")->AsInteger(), 1);
  Fail = false;
  const QImage& Image = painted();
  for (Integer Row = 1; Row <= 3; ++Row) EXPECT_GT(ink(Image, cell(1, Row)), 0) << Row;
}

TEST_F(DBGridDataCellsTest, ClosedAndEmptyDataPaintOneBlankRow) {
  Data->FieldDefs()->Add("A", ftString, 20);
  bind();
  Data->Close();
  for (bool Open : {false, true}) {
    if (Open) Data->Open();
    const QImage& Image = painted();
    EXPECT_EQ(Painted->RowCount(), 2);
    EXPECT_EQ(ink(Image, cell(1, 1)), 0);
  }
}

TEST_F(DBGridDataCellsTest, RequiredEmptyFieldIsUnderlinedOnlyWhileEdited) {
  openRows();
  Data->FieldByName("A")->SetRequired(true);
  column(0)->SetHighlightRequired(true);
  const auto redUnder = [&](const QImage& Image) {
    const TRect R = cell(1, 1);
    return count(Image, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), clRed);
  };
  EXPECT_EQ(redUnder(painted()), 0);
  Data->Edit();
  // The mark appears with the record in edit and the value empty. Before the edit, A is "r0" and
  // nothing is drawn; Cancel() ends the edit and brings the value back, and the mark goes.
  Data->FieldByName("A")->Clear();
  EXPECT_GT(redUnder(painted()), 3);
  // B asks for no mark
  const TRect B = cell(2, 1);
  EXPECT_EQ(count(painted(), TRect(B.Left, B.Bottom - 1, B.Right, B.Bottom), clRed), 0);
  Data->Cancel();
  EXPECT_EQ(redUnder(painted()), 0);
}

TEST_F(DBGridDataCellsTest, EditButtonShownAsItsOptionsNarrowIt) {
  openRows();
  Form->Show();
  struct Case {
    const char* Name;
    TEditButtonsShowOptionsEh Options;
    bool Always;
    // Column counts data columns from 0 while Row is a grid row, so the current cell is column 0,
    // row 1.
    Integer Column, Row;
    bool Focused, Editing, Shown;
  };
  // The options can only narrow a button that is always shown: the second case gives false
  // although its cell is current, focused and in edit. "Current row only" accepts column 1 on row
  // 1 and refuses row 2, while "current cell only" refuses column 1 on row 1 too.
  const Case Cases[] = {
      {"always shown", {}, true, 0, 2, false, false, true},
      {"not always shown", {}, false, 0, 1, true, true, false},
      {"current row only, on it", {sebShowOnlyForCurRowEh}, true, 1, 1, false, false, true},
      {"current row only, elsewhere", {sebShowOnlyForCurRowEh}, true, 0, 2, false, false, false},
      {"current cell only, on it", {sebShowOnlyForCurCellEh}, true, 0, 1, false, false, true},
      {"current cell only, another column", {sebShowOnlyForCurCellEh}, true, 1, 1, false, false, false},
      {"grid active only, unfocused", {sebShowOnlyWhenGridActiveEh}, true, 0, 1, false, false, false},
      {"grid active only, focused", {sebShowOnlyWhenGridActiveEh}, true, 0, 1, true, false, true},
      {"while editing only, browsing", {sebShowOnlyWhenDataEditingEh}, true, 0, 1, false, false, false},
      {"while editing only, editing", {sebShowOnlyWhenDataEditingEh}, true, 0, 1, false, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Painted->SetEditButtonsShowOptions(C.Options);
    column(C.Column)->SetAlwaysShowEditButton(C.Always);
    focusGrid(false);
    if (C.Focused) Painted->SetFocus();
    if (C.Editing) Data->Edit();
    EXPECT_EQ(Painted->IsDrawEditButton(column(C.Column), C.Row), C.Shown);
    if (C.Editing) Data->Cancel();
  }
}

TEST_F(DBGridDataCellsTest, FixedCellSelectionColoursWithoutAStyle) {
  openRows();
  Form->Show();
  FinalizeDBGridsEh();
  ASSERT_EQ(Painted->Style(), nullptr);
  struct Case {
    const char* Name;
    TCellAreaTypeEh Area;
    bool Selected, Focused, Result;
    TColor Color, FontColor;
  };
  const TColor Dim = MixColorsEh(TColor(0x404040), clHighlight, 63);
  const Case Cases[] = {
      {"indicator", {hctIndicatorEh, vctDataEh}, true, false, true, Dim, clWhite},
      {"column title", {hctDataEh, vctTitleEh}, true, false, true, Dim, clWhite},
      {"filter cell", {hctDataEh, vctSubTitleEh}, true, false, true, Dim, clWhite},
      {"footer in a focused grid", {hctDataEh, vctFooterEh}, true, true, true, clHighlight, clHighlightText},
      {"footer in an unfocused grid", {hctDataEh, vctFooterEh}, true, false, true, clBtnFace, clBlack},
      {"not selected", {hctIndicatorEh, vctDataEh}, false, true, false, clBlack, clBlack},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    focusGrid(false);
    if (C.Focused) Painted->SetFocus();
    // Both start black for each case since the call writes through them; the unselected case
    // returns false and must leave them black.
    TColor Color = clBlack;
    TFont Font;
    Font.SetColor(clBlack);
    EXPECT_EQ(Painted->HighlightFixedCellColor(1, 1, 0, 0, C.Area, {}, C.Selected, Color, &Font), C.Result);
    EXPECT_EQ(Color, C.Color);
    EXPECT_EQ(Font.Color(), C.FontColor);
  }
  // Undoes FinalizeDBGridsEh, which is not tied to this grid, so that later tests find a style
  // again.
  InitializeDBGridsEh();
}

TEST_F(DBGridDataCellsTest, OddAndEvenRowColoursNeedNumberedRecords) {
  openRows();
  // the rows are numbered by the grid's sum list over the data
  Painted->SumList()->SetDataSet(Data);
  Painted->SetOddRowColor(clYellow);
  Painted->SetEvenRowColor(clAqua);
  for (bool Sequenced : {true, false}) {
    SCOPED_TRACE(Sequenced);
    // Without sequenced records there are no numbers to call odd or even, so all three rows fall
    // back to the window colour. With them, records 1, 2 and 3 give yellow, aqua and yellow.
    Data->SetSequenced(Sequenced);
    const QImage& Image = painted();
    const std::vector<TColor> Expected =
        Sequenced ? std::vector<TColor>{clYellow, clAqua, clYellow} : std::vector<TColor>(3, windowColor());
    for (Integer Row = 1; Row <= 3; ++Row) EXPECT_EQ(spot(Image, 2, Row), Expected[Row - 1]) << Row;
  }
}

// A font as tall as a row takes a pixel off the text's top offset; the
// fonts alternate cell by cell and may change between paints.
TEST_F(DBGridDataCellsTest, TopOffsetFollowsEachColumnsFont) {
  openRows();
  std::map<Integer, std::vector<Integer>> Offsets;  // column: the rows' offsets
  Painted->OnAdvDrawDataCell = [&](TCustomDBGridEh*, TGridCoord, TGridCoord, TColumnEh* Column, const TRect&,
                                   TColCellParamsEh& Params, bool&) {
    Offsets[Column->Index()].push_back(Params.YFrameOffs);
  };
  const Integer Tall = Painted->StdDefaultRowHeight() * 2;
  // B is tall first, then A, then A again: the second pass catches an offset kept from the paint
  // before, the third checks that a paint with no change gives the same answer.
  for (Integer TallColumn : {1, 0, 0}) {
    SCOPED_TRACE(TallColumn);
    column(TallColumn)->Font()->SetHeight(-Tall);
    column(1 - TallColumn)->Font()->SetHeight(Painted->Font()->Height());
    Offsets.clear();
    painted();
    const Integer Normal = Offsets[1 - TallColumn].at(0);
    ASSERT_GT(Normal, 0);
    EXPECT_EQ(Offsets[1 - TallColumn], std::vector<Integer>(3, Normal));
    EXPECT_EQ(Offsets[TallColumn], std::vector<Integer>(3, Normal - 1));
  }
}

// ---------------------------------------------------------------------------
// repeated values

class DBGridDuplicatesTest : public DBGridDataCellsTest {
protected:
  // Ink in column A, row by row.
  std::vector<bool> shown(const QImage& Image) {
    std::vector<bool> Result;
    // Starts below the title, so entry 0 is the first visible record; false stands for a cell left
    // blank as a repeat.
    for (Integer Row = 1; Row < Painted->RowCount(); ++Row) Result.push_back(ink(Image, cell(1, Row)) > 0);
    return Result;
  }
};

TEST_F(DBGridDuplicatesTest, RunsShowTheirFirstValueAsOneCell) {
  open({{"A", 1}, {"A", 2}, {"B", 3}, {"B", 4}, {"B", 5}});
  column(0)->SetHideDuplicates(true);
  const QImage& Image = painted();
  EXPECT_EQ(shown(Image), (std::vector<bool>{true, false, true, false, false}));
  // no line inside a run; the line between the runs stays
  const TColor Line = ColorToRGB(Painted->GridLineParams()->GetBrightColor());
  // Samples the bottom pixel row of the cell in the middle, where the line to the next row lies.
  // Row 2 ends the A run and keeps its line; rows 1, 3 and 4 have a repeat below them and lose it.
  const auto lineUnder = [&](Integer Row) {
    const TRect R = Painted->CellRect(1, Row, true);
    return pixel(Image, (R.Left + R.Right) / 2, R.Bottom - 1);
  };
  EXPECT_NE(lineUnder(1), Line);
  EXPECT_EQ(lineUnder(2), Line);
  EXPECT_NE(lineUnder(3), Line);
  EXPECT_NE(lineUnder(4), Line);
  // the other column keeps its lines
  const TRect B = Painted->CellRect(2, 1, true);
  EXPECT_EQ(pixel(Image, (B.Left + B.Right) / 2, B.Bottom - 1), Line);
}

TEST_F(DBGridDuplicatesTest, FirstRowAfterScrollingShowsItsValue) {
  open({{"A", 1}, {"A", 2}, {"A", 3}, {"B", 4}, {"B", 5}});
  column(0)->SetHideDuplicates(true);
  // Three records fit the buffer, so after Last() the rows are records 3 to 5 with A, B, B. Record
  // 3 repeats record 2, but that one is scrolled out; the top row must show its A, and only the
  // last B is hidden.
  Painted->Buffer = 3;
  Painted->LayoutChanged();
  Data->Last();
  ASSERT_EQ(Data->FieldByName("B")->AsInteger(), 5);
  EXPECT_EQ(shown(painted()), (std::vector<bool>{true, true, false}));
}

TEST_F(DBGridDuplicatesTest, KeyEventJoinsDatesOfOneYear) {
  Data->FieldDefs()->Add("D", ftDate);
  for (const auto& [Y, M] : {std::pair{2020, 1}, {2020, 6}, {2021, 2}, {2021, 3}})
    Data->AppendRow({Variant(EncodeDate(Word(Y), Word(M), 5))});
  bind(90);
  column(0)->SetHideDuplicates(true);
  EXPECT_EQ(shown(painted()), (std::vector<bool>{true, true, true, true}));
  // The handler replaces the value used for comparison. Without it four different dates all show;
  // with it the keys are 2020, 2020, 2021, 2021 and the second of each pair is hidden.
  column(0)->OnGetHideDuplicatesValue = [](TCustomDBGridEh*, TColumnEh* Column, Variant& Value) {
    Value = Integer(YearOf(Column->Field()->AsDateTime()));
  };
  EXPECT_EQ(shown(painted()), (std::vector<bool>{true, false, true, false}));
}

}  // namespace

// The editable state is asked once a paint per column, but a column whose
// own handler decides it may answer row by row, and each row keeps its answer.
TEST_F(DBGridDataCellsTest, AColumnsCellParamsHandlerDecidesReadOnlyRowByRow) {
  openRows();
  std::map<String, bool> ReadOnlySeen;
  // Called in two modes: with EditMode set the handler decides ReadOnly from the record the
  // dataset stands on, otherwise it only reads back what the grid has stored for the row being
  // painted.
  column(0)->SetOnGetCellParams(TGetColCellParamsEventEh([&](TObject*, bool EditMode, TAxisColCellParamsEh* Params) {
    if (EditMode)
      Params->ReadOnly = Data->FieldByName("B")->AsInteger() % 2 == 0;
    else
      ReadOnlySeen[Params->Text] = Params->ReadOnly;
  }));
  painted();
  // B is 1, 2, 3, so only r1 with the even 2 is read-only. One answer kept for the whole column
  // would give three equal flags.
  EXPECT_EQ(ReadOnlySeen, (std::map<String, bool>{{"r0", false}, {"r1", true}, {"r2", false}}));
}
