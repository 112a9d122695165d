// The data grid following its dataset: buffered rows over the catalog's
// query, pixel scrolling read from the repainted rows and the blit, the
// vertical bar by record number, the indicator's record-number width and
// signs, the loading status, and view mode over a memory table with
// on-demand fetching through a counting data driver.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtablefilters.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Records what the grid paints and hears.
class TNavGridEh : public TDBGridEh {
  RTL_CLASS(TNavGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override {
    PaintedRows.insert(ARow);
    TDBGridEh::DrawCell(ACol, ARow, ARect, AState);
  }
  void ReceiveMTEvent(Integer RowNum, Integer Event, Integer OldRowNum) override {
    ++Events;
    TDBGridEh::ReceiveMTEvent(RowNum, Event, OldRowNum);
  }
  void setFilterObj(TMemTableFilterItemEh* Item) { FFilterObj = Item; }
  std::set<Integer> PaintedRows;
  Integer Events = 0;
  Integer Paints = 0;
  // Each paint takes this long on the installed clock.
  TManualClock* PaintClock = nullptr;
  UInt64 PaintTicks = 0;

protected:
  void Paint() override {
    ++Paints;
    if (PaintClock) PaintClock->Advance(PaintTicks);
    TDBGridEh::Paint();
  }
};

// A driver that counts the records it reads and can be told to fail.
class TCountingDriverEh : public TDataDriverEh {
public:
  using TDataDriverEh::TDataDriverEh;
  Integer ReadData(TMemTableDataEh* MemTableData, Integer Count) override {
    if (Fail) throw EDatabaseError(QStringLiteral("connection lost"));
    const Integer Read = TDataDriverEh::ReadData(MemTableData, Count);
    RecordsRead += Read;
    return Read;
  }
  Integer RecordsRead = 0;
  bool Fail = false;
};

constexpr int CatalogRowCount = 1000;

// The vertical bar's parameters.
struct TBar {
  Integer Position = 0, Min = 0, Max = 0, Page = 0;
  bool operator==(const TBar&) const = default;
};

void PrintTo(const TBar& B, std::ostream* Os) {
  *Os << "{pos " << B.Position << ", " << B.Min << ".." << B.Max << ", page " << B.Page << "}";
}

// References 1 .. Count, "source <n>" by "author <n>".
String numberedRows(int Count) {
  return QStringLiteral(
             "INSERT INTO bibliona (number, source, author) WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL "
             "SELECT v + 1 FROM n WHERE v < %1) SELECT v, 'source ' || v, 'author ' || v FROM n;")
      .arg(Count);
}

class NavigationFixture : public FormFixture {
protected:
  NavigationFixture() : FormFixture(NoClipboard, Bounds(100, 100, 600, 500)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
    FormFixture::SetUp();
    Grid = CreateGridEh<TNavGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 250);
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Source = new TDataSource(Form);
    Form->Show();
    Grid->HandleNeeded();
  }

  void bind(TDataSet* Data) {
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
  }
  // Exactly Rows data rows fit under the title row.
  void showRows(int Rows) {
    Grid->SetHeight(Grid->Height() - Grid->ClientHeight() + Grid->RowHeights(0) + Rows * Grid->StdDefaultRowHeight());
    Grid->LayoutChanged();
  }
  void settle() { Grid->Update(); }
  void validate() {
    settle();
    gdi::ValidateRect(Grid->Handle(), nullptr);
    Grid->PaintedRows.clear();
  }
  TRect updateRect() {
    gdi::RECT R{};
    return gdi::GetUpdateRect(Grid->Handle(), &R, /*Erase=*/0) ? TRect(R) : TRect();
  }
  TBar vertBar() {
    TBar B;
    Grid->VertScrollBar()->GetScrollBarParams(B.Position, B.Min, B.Max, B.Page);
    return B;
  }
  Integer top() { return Grid->TopDataOffset(); }

  TNavGridEh* Grid = nullptr;
  TDataSource* Source = nullptr;
};

// ---------------------------------------------------------------------------
// buffered rows over the catalog's query

class BufferedNavigationTest : public NavigationFixture {
protected:
  BufferedNavigationTest() : Catalog(numberedRows(CatalogRowCount).toUtf8().constData()) {}
  void SetUp() override {
    NavigationFixture::SetUp();
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    bind(Query);
    showRows(20);
    settle();
  }
  Integer number() { return Query->FieldByName(QStringLiteral("number"))->AsInteger(); }
  // The numbers of the records the rows show (a record's number is its place).
  std::set<Integer> shownNumbers() {
    std::set<Integer> Numbers;
    for (Integer R = 0; R < Grid->DataRowCount(); ++R) Numbers.insert(Grid->DataRowToRecNo(R));
    return Numbers;
  }
  // The grid row of the record Number, or none.
  std::set<Integer> rowOf(Integer Number) {
    for (Integer R = 0; R < Grid->DataRowCount(); ++R)
      if (Grid->DataRowToRecNo(R) == Number) return {top() + R};
    return {};
  }
  // Word-wrapped sources 120 pixels wide, rows fitted to them.
  void fitRowsToWrappedSources() {
    Query->Close();
    Query->Open();
    Grid->SetDrawMemoText(true);
    Grid->Columns()->AddAllColumns(true);
    Grid->Columns()->Items(1)->SetWidth(120);
    Grid->Columns()->Items(1)->SetWordWrap(true);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  }
  // Row, buffer, bar and dataset tell the same story.
  void expectInStep() {
    EXPECT_EQ(Grid->Row(), top() + Grid->DataLink()->ActiveRecord());
    EXPECT_EQ(Grid->DataRowCount(), 20);
    EXPECT_EQ(Grid->DataRowToRecNo(Grid->Row() - top()), number());
    EXPECT_EQ(vertBar(), (TBar{number(), 1, CatalogRowCount + 19, 20}));
  }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
};

TEST_F(BufferedNavigationTest, CurrentCellBufferAndBarFollowTheDatasetBothWays) {
  ASSERT_EQ(Grid->GetVisibleDataRowCount(), 20);
  struct Step {
    const char* Name;
    std::function<void()> Move;
    int Number;
  };
  const Step Steps[] = {
      {"first", [&] { Query->First(); }, 1},
      {"dataset moves", [&] { Query->MoveBy(25); }, 26},
      {"grid moves the dataset", [&] { EXPECT_EQ(Grid->MoveBy(-3), -3); }, 23},
      {"last", [&] { Query->Last(); }, CatalogRowCount},
      {"grid stops at the end", [&] { EXPECT_EQ(Grid->MoveBy(5), 0); }, CatalogRowCount},
      {"locate", [&] { Query->Locate(QStringLiteral("number"), 500, {}); }, 500},
      {"prior", [&] { Query->Prior(); }, 499},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Move();
    settle();
    EXPECT_EQ(number(), S.Number);
    expectInStep();
  }
  Query->First();
  EXPECT_TRUE(Grid->Bof());
  Query->Last();
  EXPECT_TRUE(Grid->Eof());
}

TEST_F(BufferedNavigationTest, NextAtTheLastVisibleRowBlitsOneRowAndPaintsOnlyWhatChanged) {
  Query->First();
  Query->MoveBy(19);  // the last visible row
  settle();
  const Integer Last = top() + 19;
  ASSERT_EQ(Grid->Row(), Last);
  validate();
  const TRect Data(0, Grid->CalcCellRect(0, top()).Top, Grid->ClientWidth(), Grid->CalcCellRect(0, Last).Bottom);
  std::unique_ptr<TBitmap> Before = GrabWindow(Grid, Data);
  Query->Next();
  // the new last row, and the old current row one row up to lose its highlight
  EXPECT_EQ(Grid->PaintedRows, (std::set<Integer>{Last - 1, Last}));
  std::unique_ptr<TBitmap> After = GrabWindow(Grid, Data);
  const Integer Step = Grid->StdDefaultRowHeight();
  const Integer Moved = Data.Height() - 2 * Step;
  const int Width = Grid->VertScrollBarPanelControl()->Left();  // the bar is a window of its own
  for (int Y = 0; Y < Moved; Y += 3)
    for (int X = 0; X < Width; X += 7)
      ASSERT_EQ(PixelAt(After.get(), X, Y), PixelAt(Before.get(), X, Y + Step)) << X << "," << Y;
  expectInStep();
}

// Rows fitted to their texts scroll by a blit: each step of a walk down and
// back up paints only the row losing the highlight and the row gaining it,
// and, with rows of several heights too, shows what a full repaint shows.
TEST_F(BufferedNavigationTest, FittedRowsScrollByABlitAndPaintOnlyWhatChanged) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  const TRect Client(0, 0, Grid->VertScrollBarPanelControl()->Left(), Grid->ClientHeight());
  for (const bool Wrapped : {false, true}) {
    SCOPED_TRACE(Wrapped ? "every seventh row wraps" : "one line each");
    if (Wrapped) {
      Catalog.Connection->ExecSQLScript(QStringLiteral(
          "UPDATE bibliona SET source = 'a source long enough to wrap over several lines' WHERE number % 7 = 0;"));
      fitRowsToWrappedSources();
    }
    Query->First();
    settle();
    for (const int Direction : {1, -1}) {
      for (int Step = 0; Step < 45; ++Step) {
        SCOPED_TRACE(Direction * Step);
        validate();
        const Integer Before = number();
        const std::set<Integer> ShownBefore = shownNumbers();
        Query->MoveBy(Direction);
        ASSERT_EQ(number(), Before + Direction);
        if (!Wrapped) {
          EXPECT_EQ(Grid->PaintedRows, (std::set<Integer>{Grid->Row() - Direction, Grid->Row()}));
        }
        // rows whose heights differ come and go: the rows of the records
        // that came in are painted, and of the others only the two whose
        // highlight changes
        std::set<Integer> Expected = rowOf(Before);
        Expected.insert(Grid->Row());
        for (const Integer Number : shownNumbers())
          if (!ShownBefore.contains(Number)) Expected.merge(rowOf(Number));
        EXPECT_EQ(Grid->PaintedRows, Expected);
        std::unique_ptr<TBitmap> Scrolled = GrabWindow(Grid, Client);
        Grid->Invalidate();
        settle();
        std::unique_ptr<TBitmap> Repainted = GrabWindow(Grid, Client);
        ASSERT_TRUE(ImagesEqual(Scrolled.get(), Repainted.get(), 0));
      }
    }
    if (Wrapped) {
      EXPECT_GT(Grid->RowHeights(top() + 6), Grid->RowHeights(top()));
    }
  }
}

// Rows of several lines leave room for fewer records than standard rows do:
// the rows buffered are those that fill the room, the last one cut at the
// bottom, so a Down onto it or past it scrolls, the current row always shows
// whole (a row taller than the view alone, from its top), and the rows fill
// the room again once the tall rows have gone.  Up past the tall row shows
// the rows below the current one down to the bottom, the tall one's top cut
// there, never an empty room while records follow.
TEST_F(BufferedNavigationTest, DownAndUpShowTheCurrentRowWholeAndFillTheRoom) {
  String Huge;
  for (int I = 0; I < 40; ++I) Huge += QStringLiteral("a source long enough to wrap ");
  Catalog.Connection->ExecSQLScript(
      QStringLiteral("UPDATE bibliona SET source = 'a source long enough to wrap over several lines' "
                     "WHERE number BETWEEN 10 AND 22 AND number % 2 = 0;"
                     "UPDATE bibliona SET source = '%1' WHERE number = 30;")
          .arg(Huge));
  fitRowsToWrappedSources();
  test::Activate(Form);
  Grid->SetFocus();
  Query->First();
  settle();
  const Integer Room = Grid->ClientHeight() - Grid->RowHeights(0);
  const TRect Client(0, 0, Grid->VertScrollBarPanelControl()->Left(), Grid->ClientHeight());
  // the height of the first Rows data rows
  const auto rowsHeight = [&](Integer Rows) {
    Integer Height = 0;
    for (Integer R = 0; R < Rows; ++R) Height += Grid->RowHeights(top() + R);
    return Height;
  };
  const auto expectCurrentRowWholeInAFullRoom = [&] {
    EXPECT_EQ(Grid->Row(), top() + Grid->DataLink()->ActiveRecord());
    EXPECT_EQ(Grid->DataRowToRecNo(Grid->Row() - top()), number());
    const TRect Current = Grid->CalcCellRect(0, Grid->Row());
    EXPECT_GE(Current.Top, Grid->RowHeights(0));
    EXPECT_GT(Current.Height(), 0);
    const Integer Rows = Grid->DataRowCount();
    if (Grid->DataRowToRecNo(Rows - 1) < CatalogRowCount) {
      EXPECT_GE(rowsHeight(Rows), Room) << "empty room below the rows";
    }
    if (Rows == 1) return;
    EXPECT_LE(rowsHeight(Grid->Row() - top() + 1), Room) << "the current row cut";
    EXPECT_LT(rowsHeight(Rows - 1), Room) << "a row starting below the room";
  };
  // a record is measured as it comes into the rows shown, never again while
  // it stays
  std::set<Integer> Measured;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer&) { Measured.insert(number()); });
  for (const Word Key : {gdi::VK_DOWN, gdi::VK_UP}) {
    for (int Step = 0; Step < 49; ++Step) {
      SCOPED_TRACE(testing::Message() << (Key == gdi::VK_DOWN ? "down " : "up ") << Step);
      const Integer Before = number();
      const std::set<Integer> ShownBefore = shownNumbers();
      Measured.clear();
      test::Key(Key);
      settle();
      ASSERT_EQ(number(), Before + (Key == gdi::VK_DOWN ? 1 : -1));
      expectCurrentRowWholeInAFullRoom();
      for (const Integer N : Measured) EXPECT_FALSE(ShownBefore.contains(N)) << N;
      std::unique_ptr<TBitmap> Scrolled = GrabWindow(Grid, Client);
      Grid->Invalidate();
      settle();
      std::unique_ptr<TBitmap> Repainted = GrabWindow(Grid, Client);
      ASSERT_TRUE(ImagesEqual(Scrolled.get(), Repainted.get(), 0));
    }
    // the tall rows are out of the buffer: it holds its standard rows again
    if (Key == gdi::VK_DOWN) {
      EXPECT_EQ(Grid->DataRowCount(), 20);
    }
  }
  EXPECT_EQ(number(), 1);
  EXPECT_LT(Grid->DataRowCount(), 20);
  Grid->OnGetRowHeight = {};
}

// Re-enabling the controls tells the grid its dataset changed: the buffer
// grows to the standard rows around the current record and shrinks back to
// the room, so records come in above and below the current one.  Every row
// that shows is measured for its own text, the rows below the current one
// too, as a full measuring would give.
TEST_F(BufferedNavigationTest, RowsFittedAfterTheDatasetChangedShowTheirWholeTexts) {
  Catalog.Connection->ExecSQLScript(
      QStringLiteral("UPDATE bibliona SET source = 'a source that wraps to lines' WHERE number > 900;"
                     "UPDATE bibliona SET source = 'a source long enough to wrap over several lines' "
                     "WHERE number > 900 AND number % 3 = 0;"));
  fitRowsToWrappedSources();
  test::Activate(Form);
  Grid->SetFocus();
  test::Key(gdi::VK_END, {ssCtrl});
  test::Key(gdi::VK_PRIOR);
  settle();
  ASSERT_LT(Grid->DataRowCount(), 20);
  const Integer Current = number();
  Query->DisableControls();
  Query->EnableControls();
  settle();
  ASSERT_EQ(number(), Current);
  ASSERT_LT(Grid->Row() - top(), Grid->DataRowCount() - 1) << "no row below the current one";
  const Integer Room = Grid->ClientHeight() - Grid->RowHeights(0);
  Integer Height = 0;
  for (Integer R = 0; R < Grid->DataRowCount(); ++R) {
    SCOPED_TRACE(Grid->DataRowToRecNo(R));
    EXPECT_LT(Height, Room) << "a row starting below the room";
    const Integer Fitted = Grid->CalcDataRowHeight(R);
    EXPECT_GT(Fitted, Grid->StdDefaultRowHeight());
    EXPECT_EQ(Grid->RowHeights(top() + R), Fitted);
    Height += Fitted;
  }
  EXPECT_GE(Height, Room) << "empty room below the rows";
  const TRect Client(0, 0, Grid->VertScrollBarPanelControl()->Left(), Grid->ClientHeight());
  std::unique_ptr<TBitmap> Shown = GrabWindow(Grid, Client);
  Grid->UpdateAllDataRowHeights();
  Grid->Invalidate();
  settle();
  std::unique_ptr<TBitmap> Remeasured = GrabWindow(Grid, Client);
  EXPECT_TRUE(ImagesEqual(Shown.get(), Remeasured.get(), 0));
}

TEST_F(BufferedNavigationTest, AWalkWithControlsDisabledPaintsNothingAndTheGridCatchesUpAfter) {
  Query->First();
  validate();
  const Integer Paints = Grid->Paints;
  Query->DisableControls();
  for (int I = 0; I < 300; ++I) Query->Next();
  settle();
  EXPECT_EQ(Grid->Paints, Paints);
  EXPECT_TRUE(Grid->PaintedRows.empty());
  Query->EnableControls();
  settle();
  EXPECT_EQ(number(), 301);
  expectInStep();
}

TEST_F(BufferedNavigationTest, ScrollBeyondTheVisibleRowsRepaintsTheWholeGrid) {
  struct Case {
    int Distance;
    bool TitleRepainted;
  };
  for (const Case C : {Case{20, false}, Case{21, true}}) {
    SCOPED_TRACE(C.Distance);
    validate();
    Grid->BeginUpdate();  // read the invalid region before it is painted
    Grid->Scroll(C.Distance);
    const TRect R = updateRect();
    Grid->EndUpdate();
    EXPECT_EQ(R.Top == 0, C.TitleRepainted);
    EXPECT_GE(R.Bottom, Grid->CalcCellRect(0, top() + 19).Bottom);
  }
}

TEST_F(BufferedNavigationTest, MoveByZeroKeepsTheEditorAndAClosedDatasetShowsOneEmptyRow) {
  Grid->SetFocus();
  Grid->ShowEditor();
  ASSERT_TRUE(Grid->InplaceEditorVisible());
  EXPECT_EQ(Grid->MoveBy(0), 0);
  EXPECT_TRUE(Grid->InplaceEditorVisible());
  Query->Close();
  settle();
  EXPECT_EQ(Grid->MoveBy(3), 0);
  EXPECT_EQ(Grid->RowCount(), top() + 1);
  EXPECT_EQ(Grid->DataRowToRecNo(0), 0);
  EXPECT_EQ(vertBar(), (TBar{0, 0, 1, 2}));
}

TEST_F(BufferedNavigationTest, ARaisingAfterScrollLeavesRowBufferAndBarInStep) {
  Query->AfterScroll = TDataSetNotifyEvent([](TDataSet*) { throw Exception(QStringLiteral("after scroll")); });
  for (int Distance : {5, 30, -12}) {
    SCOPED_TRACE(Distance);
    EXPECT_THROW(Grid->MoveBy(Distance), Exception);
    settle();
    expectInStep();
  }
  EXPECT_THROW(Query->Last(), Exception);
  settle();
  expectInStep();
  Query->AfterScroll = {};
}

TEST_F(BufferedNavigationTest, AColumnWhoseFieldVanishesOnReopenPaintsEmpty) {
  Grid->Columns()->SetState(csCustomized);
  Query->Close();
  Query->SQL()->SetText(QStringLiteral("select number, source from bibliona order by number"));
  Query->Open();
  Query->MoveBy(40);
  Grid->Invalidate();
  settle();
  expectInStep();
  EXPECT_EQ(Grid->Columns()->Count(), 3);
}

// The bar's commands move the dataset: a line to the record just past the
// rows shown, a page by the rows shown, the thumb to a record number.
TEST_F(BufferedNavigationTest, ScrollCommandsMoveTheDatasetByRecords) {
  Query->Locate(QStringLiteral("number"), 500, {});
  settle();
  struct Case {
    const char* Name;
    Integer Code, Pos;
    std::function<int(int Number, int Active)> Expected;
  };
  const Case Cases[] = {
      {"line down", gdi::SB_LINEDOWN, 0, [](int N, int A) { return N + 20 - A; }},
      {"line up", gdi::SB_LINEUP, 0, [](int N, int A) { return N - A - 1; }},
      {"page down", gdi::SB_PAGEDOWN, 0, [](int N, int) { return N + 20; }},
      {"page up", gdi::SB_PAGEUP, 0, [](int N, int) { return N - 20; }},
      {"thumb dropped", gdi::SB_THUMBPOSITION, 700, [](int, int) { return 700; }},
      {"thumb dragged", gdi::SB_THUMBTRACK, 650, [](int, int) { return 650; }},
      {"thumb past the end", gdi::SB_THUMBPOSITION, 5000, [](int, int) { return CatalogRowCount; }},
      {"top", gdi::SB_TOP, 0, [](int, int) { return 1; }},
      {"line up at the top", gdi::SB_LINEUP, 0, [](int, int) { return 1; }},
      {"bottom", gdi::SB_BOTTOM, 0, [](int, int) { return CatalogRowCount; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Expected = C.Expected(number(), Grid->DataLink()->ActiveRecord());
    Grid->VertScrollCommand(C.Code, C.Pos);
    settle();
    EXPECT_EQ(number(), Expected);
    expectInStep();
  }
  // a line down from inside the rows shown brings one new row in at the bottom
  Query->Locate(QStringLiteral("number"), 300, {});
  Query->MoveBy(-Grid->DataLink()->ActiveRecord());
  settle();
  const int FirstShown = number();
  Grid->VertScrollCommand(gdi::SB_LINEDOWN, 0);
  settle();
  EXPECT_EQ(number(), FirstShown + 20);
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), 19);
}

// The size message lays the rows out: the link buffers as many records as
// now fit, and inside an update the layout waits for its end.
TEST_F(BufferedNavigationTest, TheSizeMessageSizesTheBufferToTheRowsThatFit) {
  Query->Locate(QStringLiteral("number"), 300, {});
  settle();
  const auto heightFor = [&](int Rows) {
    return Grid->Height() - Grid->ClientHeight() + Grid->RowHeights(0) + Rows * Grid->StdDefaultRowHeight();
  };
  Grid->SetHeight(heightFor(25));
  settle();
  EXPECT_EQ(Grid->DataRowCount(), 25);
  EXPECT_EQ(Grid->DataLink()->BufferCount(), 25);
  EXPECT_EQ(vertBar().Page, 25);
  Grid->BeginUpdate();
  Grid->SetHeight(heightFor(10));
  EXPECT_EQ(Grid->DataRowCount(), 25);
  Grid->EndUpdate();
  settle();
  EXPECT_EQ(Grid->DataRowCount(), 10);
  EXPECT_EQ(Grid->DataLink()->BufferCount(), 10);
  EXPECT_EQ(number(), 300);
  EXPECT_EQ(Grid->Row(), top() + Grid->DataLink()->ActiveRecord());
  EXPECT_EQ(Grid->DataRowToRecNo(Grid->Row() - top()), 300);
}

TEST_F(BufferedNavigationTest, CancelEditingCancelsTheDatasetsChange) {
  Query->Locate(QStringLiteral("number"), 7, {});
  Query->Edit();
  Query->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("changed"));
  Grid->CancelEditing();
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(Query->FieldByName(QStringLiteral("author"))->AsString(), QStringLiteral("author 7"));
}

// ---------------------------------------------------------------------------
// the vertical bar and the indicator over a row-list dataset

class RowListNavigationTest : public NavigationFixture {
protected:
  void SetUp() override {
    NavigationFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
    for (int I = 0; I < 30; ++I) Data->AppendRow({I});
    Data->Open();
    bind(Data);
    settle();
  }
  TRowListDataSet* Data = nullptr;
};

TEST_F(RowListNavigationTest, AnUnsequencedDatasetHasAThreePositionBar) {
  Data->Close();
  Data->SetSequenced(false);
  Data->Open();
  struct Case {
    const char* Name;
    std::function<void()> Move;
    int Position;
  };
  const Case Cases[] = {
      {"first", [&] { Data->First(); }, 0},
      {"middle", [&] { Data->MoveBy(10); }, 2},
      {"last", [&] { Data->Last(); }, 4},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Move();
    EXPECT_EQ(vertBar(), (TBar{C.Position, 0, 4, 0}));
  }
}

// A bar by record number always has room for its thumb; shown automatically
// it comes only while some record lies outside the rows shown.
TEST_F(RowListNavigationTest, TheAutoShownBarComesOnlyWhenSomeRecordDoesNotFit) {
  showRows(20);
  struct Case {
    const char* Name;
    int Records;
    bool Sequenced;
    TScrollBarVisibleModeEh Mode;
    bool Shows;
  };
  const Case Cases[] = {
      {"a few records", 5, true, sbAutoShowEh, false},
      {"exactly the rows shown", 20, true, sbAutoShowEh, false},
      {"one record more", 21, true, sbAutoShowEh, true},
      {"no record numbers, a few", 5, false, sbAutoShowEh, false},
      // a full buffer cannot tell whether more records follow
      {"no record numbers, a full buffer", 20, false, sbAutoShowEh, true},
      {"always shown", 5, true, sbAlwaysShowEh, true},
      {"never shown", 30, true, sbNeverShowEh, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Rows = new TRowListDataSet(Form);
    Rows->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
    for (int I = 0; I < C.Records; ++I) Rows->AppendRow({I});
    Rows->SetSequenced(C.Sequenced);
    Rows->Open();
    Grid->VertScrollBar()->SetVisibleMode(C.Mode);
    bind(Rows);
    settle();
    EXPECT_EQ(Grid->VertScrollBar()->IsScrollBarShowing(), C.Shows);
    EXPECT_EQ(Grid->VertScrollBarPanelControl()->Width() > 0, C.Shows);
    // the columns get the room the bar leaves
    EXPECT_EQ(Grid->HorzAxis()->GridClientStop(), Grid->ClientWidth() - Grid->VertScrollBarPanelControl()->Width());
  }
  // the bar comes when the records outgrow the rows and goes when they fit again
  Grid->VertScrollBar()->SetVisibleMode(sbAutoShowEh);
  bind(Data);
  for (int I = 30; I < 32; ++I) {
    Data->Append();
    Data->FieldByName(QStringLiteral("A"))->SetAsInteger(I);
    Data->Post();
  }
  settle();
  EXPECT_TRUE(Grid->VertScrollBar()->IsScrollBarShowing());
  Data->First();
  while (Data->RecordCount() > 20) Data->Delete();
  settle();
  EXPECT_FALSE(Grid->VertScrollBar()->IsScrollBarShowing());
  EXPECT_EQ(Grid->VertScrollBarPanelControl()->Width(), 0);
}

// The five thumb positions of a bar without record numbers: first record,
// a page up, nothing, a page down, last record.
TEST_F(RowListNavigationTest, AThumbDroppedOnABarWithoutRecordNumbersSteps) {
  Data->Close();
  Data->SetSequenced(false);
  while (Data->RowCount() < 100) Data->AppendRow({Data->RowCount()});
  Data->Open();
  showRows(10);
  settle();
  const auto value = [&] { return Data->FieldByName(QStringLiteral("A"))->AsInteger(); };
  const struct {
    Integer Pos;
    int Value;
  } Cases[] = {{3, 60}, {1, 50}, {2, 50}, {4, 99}, {0, 0}};
  Data->MoveBy(50);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Pos);
    Grid->VertScrollCommand(gdi::SB_THUMBPOSITION, C.Pos);
    EXPECT_EQ(value(), C.Value);
  }
}

TEST_F(RowListNavigationTest, InsertingKeepsTheThumbWhereTheRecordWas) {
  Data->Close();
  Data->SetSequenced(true);
  Data->Open();
  Data->MoveBy(6);
  ASSERT_EQ(vertBar().Position, 7);
  Data->Insert();
  Grid->UpdateHorzScrollBarParams();
  EXPECT_EQ(vertBar().Position, 7);
  Data->Cancel();
}

TEST_F(RowListNavigationTest, RecordNumbersWidenTheIndicatorOnceWhenTheCountGainsADigit) {
  Data->Close();
  while (Data->RowCount() < 99) Data->AppendRow({Data->RowCount()});
  Data->Open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghShowRecNo});
  Grid->SetIndicatorOptions(Grid->IndicatorOptions() + TDBGridEhIndicatorOptions{gioShowRecNoEh});
  settle();
  EXPECT_FALSE(Grid->CheckIndicatorColWidthChanged());
  const Integer Narrow = Grid->ColWidths(0);
  Grid->BeginUpdate();  // no relayout: only the check sees the new width
  Data->Append();
  Data->FieldByName(QStringLiteral("A"))->SetAsInteger(99);
  Data->Post();
  ASSERT_EQ(Data->RecordCount(), 100);
  EXPECT_TRUE(Grid->CheckIndicatorColWidthChanged());
  EXPECT_FALSE(Grid->CheckIndicatorColWidthChanged());
  Grid->EndUpdate();
  settle();
  EXPECT_GT(Grid->ColWidths(0), Narrow);
}

TEST_F(RowListNavigationTest, RecordNumberAreaHasAFloorAndTheCheckBoxNeedsAWindow) {
  auto* Empty = new TRowListDataSet(Form);
  Empty->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
  Empty->Open();
  bind(Empty);
  EXPECT_EQ(Grid->DefaultCalcIndicatorRowNumAreaWidth(), 11);
  auto* Loose = CreateGridEh<TNavGridEh>(Form);  // never shown: no window
  const Integer Plain = Loose->CalcIndicatorColWidth();
  Loose->SetIndicatorOptions(Loose->IndicatorOptions() + TDBGridEhIndicatorOptions{gioShowRowselCheckboxesEh});
  EXPECT_EQ(Loose->CalcIndicatorColWidth(), Plain);
}

TEST_F(RowListNavigationTest, SmallSignsAreDrawnAsGradientTriangles) {
  TBitmap Bitmap;
  Bitmap.SetSize(40, 20);
  Bitmap.Canvas()->Brush()->SetColor(clWhite);
  Bitmap.Canvas()->FillRect(TRect(0, 0, 40, 20));
  PaintOnCanvas(Grid->Canvas(), Bitmap.Canvas()->Handle(), [&] {
    Grid->DrawSmallDownSign(TRect(0, 0, 20, 20), /*Highlighted=*/false);
    Grid->DrawIndicatorTitleDropDownSign(0, 0, TRect(20, 0, 40, 20), /*Pressed=*/false);
  });
  // the small arrow from (8, 7) down, each segment without its end point:
  // five pixels, three, one, one, one
  const auto Inked = [&](int X, int Y) { return PixelAt(&Bitmap, X, Y) != clWhite; };
  const std::pair<int, int> Rows[] = {{8, 12}, {9, 11}, {10, 10}, {10, 10}, {10, 10}};
  for (int Y = 0; Y < 5; ++Y) {
    SCOPED_TRACE(Y);
    EXPECT_FALSE(Inked(Rows[Y].first - 1, 7 + Y));
    for (int X = Rows[Y].first; X <= Rows[Y].second; ++X) EXPECT_TRUE(Inked(X, 7 + Y)) << X;
    EXPECT_FALSE(Inked(Rows[Y].second + 1, 7 + Y));
  }
  EXPECT_EQ(InkIn(&Bitmap, TRect(0, 12, 20, 20)), 0);
  EXPECT_GT(InkIn(&Bitmap, TRect(20, 0, 40, 20)), 0);
}

// Random moves, inserts, deletes, grid moves, scrolls and resizes, each
// checked against a model: the records in order, the current one, and the
// window of rows the grid shows (consecutive records holding the current
// one, as many as fit).
TEST_F(RowListNavigationTest, ModelOfTheRowsShownHoldsThroughRandomSteps) {
  std::vector<int> Model;
  for (int I = 0; I < 30; ++I) Model.push_back(I);
  int Next = 30;
  std::mt19937 Random(20261212);
  const auto pick = [&](int N) { return int(Random() % unsigned(N)); };
  const auto currentValue = [&] { return Data->FieldByName(QStringLiteral("A"))->AsInteger(); };
  const auto shownValue = [&](int DataRow) {
    Grid->InstantReadDataRowEnter(DataRow);
    const int Value = Data->FieldByName(QStringLiteral("A"))->AsInteger();
    Grid->InstantReadDataRowLeave();
    return Value;
  };
  for (int Step = 0; Step < 300; ++Step) {
    const int Kind = pick(7);
    SCOPED_TRACE(testing::Message() << "step " << Step << " kind " << Kind);
    switch (Kind) {
      case 0:
        Data->MoveBy(pick(21) - 10);
        break;
      case 1:
        Grid->MoveBy(pick(41) - 20);
        break;
      case 2:
        if (pick(2)) Data->First(); else Data->Last();
        break;
      case 3: {  // insert before the current record
        const auto At = std::find(Model.begin(), Model.end(), currentValue());
        Data->Insert();
        Data->FieldByName(QStringLiteral("A"))->SetAsInteger(Next);
        Data->Post();
        Model.insert(At, Next++);
        break;
      }
      case 4:
        if (Model.size() > 1) {
          Model.erase(std::find(Model.begin(), Model.end(), currentValue()));
          Data->Delete();
        }
        break;
      case 5:  // a page at a time
        Grid->MoveBy((pick(2) ? 1 : -1) * Grid->GetVisibleDataRowCount());
        break;
      case 6:
        Grid->SetHeight(120 + pick(260));
        break;
    }
    settle();
    const int Current = currentValue();
    const int Index = int(std::find(Model.begin(), Model.end(), Current) - Model.begin());
    ASSERT_LT(Index, int(Model.size()));
    EXPECT_EQ(Data->RecNo(), Index + 1);
    const int Fit = std::max<int>(1, (Grid->GridClientHeight() - Grid->RowHeights(0)) / Grid->StdDefaultRowHeight());
    const int Shown = std::min<int>(Fit, int(Model.size()));
    ASSERT_EQ(Grid->DataRowCount(), Shown);
    ASSERT_EQ(Grid->Row(), top() + Grid->DataLink()->ActiveRecord());
    const int First = Index - Grid->DataLink()->ActiveRecord();
    ASSERT_GE(First, 0);
    ASSERT_LE(First + Shown, int(Model.size()));
    for (int R = 0; R < Shown; ++R) ASSERT_EQ(shownValue(R), Model[size_t(First + R)]) << R;
    EXPECT_EQ(vertBar().Position, Index + 1);
    EXPECT_EQ(vertBar().Max, int(Model.size()) + vertBar().Page - 1);
  }
}

// ---------------------------------------------------------------------------
// the loading status

TEST_F(RowListNavigationTest, LoadingStatusNestsAndShowsOnlyItsPicture) {
  settle();
  Grid->StartLoadingStatus(QStringLiteral("Loading"), 0, /*ShowCaption=*/false);
  Grid->StartLoadingStatus(QString(), 0, false);
  Grid->FinishLoadingStatus(0);
  EXPECT_TRUE(Grid->ShowingLoadingMode());
  Grid->PaintedRows.clear();
  Grid->Invalidate();
  settle();
  EXPECT_TRUE(Grid->PaintedRows.empty());
  // a white data cell seen through the grey veil
  std::unique_ptr<TBitmap> Shot = GrabWindow(Grid, Grid->ClientRect());
  const TRect Cell = Grid->CalcCellRect(1, top() + 1);
  EXPECT_EQ(PixelAt(Shot.get(), Cell.Right - 2, Cell.Bottom - 3), TColor(0xB2B2B2));
  Grid->FinishLoadingStatus(0);
  EXPECT_FALSE(Grid->ShowingLoadingMode());
  EXPECT_THROW(
      {
        try {
          Grid->FinishLoadingStatus(0);
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message, QStringLiteral("FinishLoadingStatus occurred before StartLoadingStatus"));
          throw;
        }
      },
      Exception);
  Grid->Invalidate();
  settle();
  EXPECT_FALSE(Grid->PaintedRows.empty());
}

TEST_F(RowListNavigationTest, LoadingFadesStepByTheTickCount) {
  TManualClock Clock;
  const TClockScope Scope(Clock);
  Grid->PaintClock = &Clock;
  struct Case {
    Integer Duration, PaintTicks, FadePaints;
  };
  // each fade step lasts one paint; the steps stop when the duration is spent
  for (const Case C : {Case{300, 100, 3}, Case{500, 100, 5}, Case{1, 100, 0}, Case{20, 0, 19}}) {
    SCOPED_TRACE(C.Duration);
    Grid->PaintTicks = C.PaintTicks;
    settle();
    Grid->Paints = 0;
    Grid->StartLoadingStatus(QString(), C.Duration, true);
    EXPECT_EQ(Grid->Paints, C.FadePaints + 1);
    Grid->Paints = 0;
    Grid->FinishLoadingStatus(C.Duration);
    // one more paint grabs the grid's own picture before the fade
    EXPECT_EQ(Grid->Paints, C.FadePaints + (C.FadePaints > 0 ? 2 : 1));
  }
}

TEST_F(RowListNavigationTest, FocusChangeRepaintsTheCurrentRowOnly) {
  settle();
  validate();
  Grid->SelectionActiveChanged();
  TRect Row = Grid->CalcCellRangeRect(0, Grid->Row(), Grid->ColCount() - 1, Grid->Row(), false, true);
  const TRect R = updateRect();
  EXPECT_EQ(R.Top, Row.Top);
  EXPECT_EQ(R.Bottom, Row.Bottom);
}

// ---------------------------------------------------------------------------
// view mode over a memory table

class ViewModeTest : public NavigationFixture {
protected:
  void SetUp() override {
    NavigationFixture::SetUp();
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("N"), ftInteger);
    Table->CreateDataSet();
  }
  void fill(int Count) {
    for (int I = 0; I < Count; ++I) {
      Table->Append();
      Table->FieldByName(QStringLiteral("N"))->SetAsInteger(I);
      Table->Post();
    }
  }
  Integer currentN() { return Table->FieldByName(QStringLiteral("N"))->AsInteger(); }
  TMemTableEh* Table = nullptr;
};

TEST_F(ViewModeTest, EveryViewRowIsAGridRowAndTheCurrentCellFollowsTheTable) {
  bind(Table);
  settle();
  ASSERT_TRUE(Grid->ViewScrollAvailable());
  EXPECT_EQ(Grid->RowCount(), top() + 1);
  EXPECT_EQ(Grid->Row(), top());
  EXPECT_FALSE(Grid->IsDataRowCurrent(0));
  fill(30);
  settle();
  EXPECT_EQ(Grid->RowCount(), top() + 30);
  struct Step {
    const char* Name;
    std::function<void()> Change;
    Integer Rows;
  };
  const Step Steps[] = {
      {"first", [&] { Table->First(); }, 30},
      {"locate", [&] { Table->Locate(QStringLiteral("N"), 17, {}); }, 30},
      {"insert", [&] {
         Table->Insert();
         Table->FieldByName(QStringLiteral("N"))->SetAsInteger(100);
         Table->Post();
       }, 31},
      {"delete", [&] { Table->Delete(); }, 30},
      {"last", [&] { Table->Last(); }, 30},
      {"filter below the current row", [&] {
         Table->SetFilter(QStringLiteral("N < 5"));
         Table->SetFiltered(true);
       }, 5},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Change();
    settle();
    EXPECT_EQ(Grid->RowCount(), top() + S.Rows);
    EXPECT_EQ(Grid->Row(), top() + Table->RecNo() - 1);
    EXPECT_TRUE(Grid->IsDataRowCurrent(Grid->Row() - top()));
    EXPECT_EQ(Grid->DataRowToRecNo(Grid->Row() - top()), Table->RecNo());
    EXPECT_LE(Grid->TopRow(), Grid->Row());
  }
  while (!Table->IsEmpty()) Table->Delete();
  settle();
  EXPECT_EQ(Grid->RowCount(), top() + 1);
  EXPECT_FALSE(Grid->IsDataRowCurrent(0));
}

TEST_F(ViewModeTest, MoveEventsMoveGridRows) {
  fill(5);
  bind(Table);
  settle();
  Grid->SetRowHeights(top() + 1, 40);
  Grid->ReceiveMTEvent(3, mtRowMovedEh, 1);
  EXPECT_EQ(Grid->RowHeights(top() + 3), 40);
}

TEST_F(ViewModeTest, LeavingATableUnregistersTheGridAndDropsItsFilter) {
  fill(10);
  bind(Table);
  settle();
  Grid->setFilterObj(Table->AddExtraFilter(QStringLiteral("N > 3"), {}));
  ASSERT_EQ(Table->ExtraFilters()->Count(), 1);
  fill(1);
  ASSERT_GT(Grid->Events, 0);
  auto* Other = new TRowListDataSet(Form);
  Other->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
  Other->AppendRow({1});
  Other->Open();
  Source->SetDataSet(Other);
  EXPECT_FALSE(Grid->HasIntMemTable());
  EXPECT_EQ(Table->ExtraFilters()->Count(), 0);
  Grid->Events = 0;
  fill(2);
  EXPECT_EQ(Grid->Events, 0);
}

TEST_F(ViewModeTest, AFreedTableIsForgotten) {
  fill(10);
  bind(Table);
  settle();
  ASSERT_TRUE(Grid->HasIntMemTable());
  Table->Free();
  Table = nullptr;
  EXPECT_FALSE(Grid->HasIntMemTable());
  Grid->Invalidate();
  settle();
  EXPECT_EQ(Grid->RowCount(), top() + 1);
}

class OnDemandFetchTest : public ViewModeTest {
protected:
  OnDemandFetchTest() : Catalog(numberedRows(200).toUtf8().constData()) {}
  void SetUp() override {
    ViewModeTest::SetUp();
    Query = Catalog.Query("select number, source from bibliona order by number", /*Open=*/false);
    Driver = new TCountingDriverEh(Form);
    Driver->SetProviderDataSet(Query);
    Fetching = new TMemTableEh(Form);
    Fetching->SetFetchAllOnOpen(false);
    Fetching->SetDataDriver(Driver);
  }
  // Rows that fit whole in the data band.
  Integer fittingRows() { return (Grid->VertAxis()->ContraStart() - Grid->RowHeights(0)) / Grid->StdDefaultRowHeight(); }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TCountingDriverEh* Driver = nullptr;
  TMemTableEh* Fetching = nullptr;
};

TEST_F(OnDemandFetchTest, OpensWithAPageAndFetchesOneMoreAtTheLastRow) {
  bind(Fetching);
  Fetching->Open();
  settle();
  const Integer Page = fittingRows();
  EXPECT_EQ(Driver->RecordsRead, Page + 1);
  EXPECT_EQ(Grid->DataRowCount(), Page + 1);
  // scroll until the last row shows whole: the scroll itself asks for one more record
  Integer TopLeftChanges = 0;
  Grid->OnTopLeftChanged = TNotifyEvent([&](TObject*) { ++TopLeftChanges; });
  Grid->SetTopRow(Grid->RowCount() - Page);
  EXPECT_EQ(Driver->RecordsRead, Page + 2);
  EXPECT_EQ(Grid->DataRowCount(), Page + 2);
  EXPECT_GT(TopLeftChanges, 0);
  Grid->FetchRecordsOnDemand();  // the new last row is cut: nothing more
  EXPECT_EQ(Driver->RecordsRead, Page + 2);
  // a failing read passes its error on; the rows stay and the next scroll asks again
  Driver->Fail = true;
  EXPECT_THROW(Grid->SetTopRow(Grid->RowCount() - Page), EDatabaseError);
  EXPECT_EQ(Grid->DataRowCount(), Page + 2);
  Driver->Fail = false;
  Grid->FetchRecordsOnDemand();
  EXPECT_EQ(Driver->RecordsRead, Page + 3);
  Grid->OnTopLeftChanged = {};
}

// The size message grows a view's client area: the room below the rows is
// filled by one fetch of as many records as fit, plus one.
TEST_F(OnDemandFetchTest, AGrownGridFetchesTheRowsThatNowFit) {
  bind(Fetching);
  Fetching->Open();
  settle();
  const Integer Page = fittingRows();
  Grid->SetHeight(Grid->Height() + 10 * Grid->StdDefaultRowHeight());
  settle();
  const Integer Grown = fittingRows();
  ASSERT_EQ(Grown, Page + 10);
  EXPECT_EQ(Driver->RecordsRead, Grown + 1);
  EXPECT_EQ(Grid->DataRowCount(), Grown + 1);
}

// A view fits each row to its wrapped text, and a later layout, which gives
// every row the standard height first, fits them again.
TEST_F(ViewModeTest, RowsFittedToTheirTextsKeepTheirHeightsThroughALayout) {
  auto* Texts = new TMemTableEh(Form);
  Texts->FieldDefs()->Add(QStringLiteral("T"), ftString, 400);
  Texts->CreateDataSet();
  const String Long = QStringLiteral("a text long enough to wrap over several lines of a narrow column");
  for (const String& Text : {QStringLiteral("short"), Long, QStringLiteral("short")}) {
    Texts->Append();
    Texts->FieldByName(QStringLiteral("T"))->SetAsString(Text);
    Texts->Post();
  }
  bind(Texts);
  Grid->Columns()->AddAllColumns(true);
  Grid->Columns()->Items(0)->SetWidth(120);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  settle();
  const Integer Standard = Grid->StdDefaultRowHeight();
  const Integer Tall = Grid->RowHeights(top() + 1);
  ASSERT_GT(Tall, 2 * Standard);
  for (const char* Step : {"measured", "laid out again", "a row added"}) {
    SCOPED_TRACE(Step);
    if (std::string(Step) == "laid out again") Grid->LayoutChanged();
    if (std::string(Step) == "a row added") {
      Texts->Append();
      Texts->FieldByName(QStringLiteral("T"))->SetAsString(QStringLiteral("short"));
      Texts->Post();
    }
    settle();
    EXPECT_EQ(Grid->RowHeights(top()), Standard);
    EXPECT_EQ(Grid->RowHeights(top() + 1), Tall);
    EXPECT_EQ(Grid->RowHeights(top() + 2), Standard);
  }
}

// With a column hiding repeated values, the row that was on top is painted
// again after a scroll instead of being moved by the blit.
TEST_F(ViewModeTest, AScrollRepaintsTheOldTopRowOnlyWhenDuplicatesHide) {
  fill(40);
  bind(Table);
  settle();
  Grid->Columns()->SetState(csCustomized);
  // no empty room right of the column, which each scroll paints afresh
  Grid->Columns()->Items(0)->SetWidth(Grid->ClientWidth());
  for (const bool Hide : {false, true}) {
    SCOPED_TRACE(Hide);
    Grid->Columns()->Items(0)->SetHideDuplicates(Hide);
    Grid->SetTopRow(top() + 5);
    validate();
    Grid->SetTopRow(top() + 4);
    settle();
    EXPECT_TRUE(Grid->PaintedRows.count(top() + 4));
    EXPECT_EQ(Grid->PaintedRows.count(top() + 5) > 0, Hide);
  }
}

}  // namespace
