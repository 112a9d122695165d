// The tree area of a memory table shown as a tree: the elements each row
// draws (through a painter that writes them down), the width the area takes,
// a real click on a sign opening and closing its node, and the current
// record following a collapse.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/baseunit.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/inplaceedit.h"
#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Writes down what it draws: "<Id> <tree column> <element>" for the row the
// table reads, and "bridge" for the one-pixel line under a row.
class TRecordingSignPainter : public TTreeSignPainterEh {
  RTL_CLASS(TRecordingSignPainter, TTreeSignPainterEh)
public:
  TRecordingSignPainter(TDataSet* ATable, Integer ACellLeft) : Table(ATable), CellLeft(ACellLeft) {}
  void Draw(TTreeSignPainterDrawArgsEh* Args) override {
    TTreeSignPainterEh::Draw(Args);
    if (Args->Rect.Height() == 1) {
      Drawn.push_back(QStringLiteral("%1 bridge").arg(id()));
      return;
    }
    Drawn.push_back(QStringLiteral("%1 %2 %3")
                        .arg(id())
                        .arg((Args->Rect.Left - CellLeft) / Args->Rect.Width())
                        .arg(GetEnumName(EnumTypeInfo(Args->TreeElement), Args->TreeElement)));
  }
  int id() { return Table->FieldByName(QStringLiteral("Id"))->AsInteger(); }
  TDataSet* Table;
  Integer CellLeft;
  std::vector<String> Drawn;
};

//   1 Apress
//   2 Books
//   3   Novels
//   4     War
//   5     Peace     the last child under a parent that has a next sibling
//   6   Poems
class DBGridTreeTest : public FormFixture {
protected:
  DBGridTreeTest() : FormFixture(NoClipboard, Bounds(100, 100, 500, 300)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
    FormFixture::SetUp();
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    Table->FieldDefs()->Add(QStringLiteral("Name"), ftString, 20);
    Table->FieldDefs()->Add(QStringLiteral("ParentId"), ftInteger);
    Table->CreateDataSet();
    const struct {
      int Id;
      const char* Name;
      int Parent;
    } Rows[] = {{1, "Apress", 0}, {2, "Books", 0}, {3, "Novels", 2}, {4, "War", 3}, {5, "Peace", 3}, {6, "Poems", 2}};
    for (const auto& R : Rows) {
      Table->Append();
      Table->FieldByName(QStringLiteral("Id"))->SetAsInteger(R.Id);
      Table->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(R.Name));
      if (R.Parent) Table->FieldByName(QStringLiteral("ParentId"))->SetAsInteger(R.Parent);
      Table->Post();
    }
    TRecordsViewEh* View = Table->RecordsView();
    View->SetTreeViewKeyFieldName(QStringLiteral("Id"));
    View->SetTreeViewRefParentFieldName(QStringLiteral("ParentId"));
    View->MemoryTreeList()->SetDefaultNodeExpanded(true);
    View->SetViewAsTreeList(true);
    Table->Resync({});
    Table->First();

    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 250);
    Grid->SetBorderStyle(bsNone);  // snapshots in client coordinates
    Grid->SetDataSource(Source);
    Grid->Columns()->Clear();
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
    Grid->Columns()->Items(0)->SetWidth(200);
    Form->Show();
    Grid->HandleNeeded();
    Grid->LayoutChanged();
    Grid->Update();
  }

  Integer signWidth() { return Grid->TreeViewParams()->TreeSignPainter()->GetTreeSignAreaWidth(Grid, 0, 1.0); }
  TRect nameCell(int Row) {
    return Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() + Row, /*IncludeCellLines=*/false);
  }
  // The middle of tree column Column of view row Row.
  TPoint treeSquare(int Row, int Column) {
    const TRect R = nameCell(Row);
    return {R.Left + Column * signWidth() + signWidth() / 2, (R.Top + R.Bottom) / 2};
  }
  TRecordingSignPainter* recordPainting() {
    auto* Painter = new TRecordingSignPainter(Table, nameCell(0).Left);
    Grid->TreeViewParams()->SetTreeSignPainter(Painter);
    Grid->Invalidate();
    Grid->Update();
    return Painter;
  }
  int currentId() { return Table->FieldByName(QStringLiteral("Id"))->AsInteger(); }
  std::vector<int> visibleIds() {
    std::vector<int> Ids;
    for (Table->First(); !Table->Eof(); Table->Next()) Ids.push_back(currentId());
    return Ids;
  }

  // clicks close in time and place make double clicks
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  TMemTableEh* Table = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* Grid = nullptr;
};

std::vector<String> without(const std::vector<String>& Lines, const char* Word) {
  std::vector<String> Kept;
  for (const String& L : Lines)
    if (!L.contains(QLatin1String(Word))) Kept.push_back(L);
  return Kept;
}

TEST_F(DBGridTreeTest, EachRowDrawsItsAncestorLinesAndItsOwnElement) {
  const struct {
    const char* Name;
    bool ShowTreeLines;
    std::vector<String> Expected;
  } Cases[] = {
      {"with tree lines",
       true,
       {"1 0 tehCrossDown", "2 0 tehMinusUp", "3 1 tehMinusUpDown", "4 1 tehVLine", "4 2 tehCrossUpDown",
        "5 1 tehVLine", "5 2 tehCrossUp", "6 1 tehCrossUp"}},
      // only the signs remain; leaves and ancestor columns stay empty
      {"without tree lines", false, {"2 0 tehMinus", "3 1 tehMinus"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->TreeViewParams()->SetShowTreeLines(C.ShowTreeLines);
    TRecordingSignPainter* Painter = recordPainting();
    EXPECT_EQ(without(Painter->Drawn, "bridge"), C.Expected);
  }
}

TEST_F(DBGridTreeTest, LinesRunningDownBridgeTheRowLine) {
  TRecordingSignPainter* Painter = recordPainting();
  // downward elements: 1 CrossDown, 3 MinusUpDown, 4 VLine and CrossUpDown, 5 VLine
  EXPECT_EQ(std::count(Painter->Drawn.begin(), Painter->Drawn.end(), QStringLiteral("4 bridge")), 2);
  EXPECT_EQ(std::count(Painter->Drawn.begin(), Painter->Drawn.end(), QStringLiteral("6 bridge")), 0);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowLines});
  Painter = recordPainting();
  EXPECT_EQ(without(Painter->Drawn, "bridge").size(), Painter->Drawn.size()) << "no row line, no bridge";
}

TEST_F(DBGridTreeTest, TheAreaIsOneTreeColumnPerLevelAndPushesTheTextRight) {
  const Integer W = signWidth();
  ASSERT_GT(W, 0);
  for (const auto& [Id, Level] : {std::pair{1, 1}, {3, 2}, {5, 3}}) {
    Table->Locate(QStringLiteral("Id"), Id, {});
    EXPECT_EQ(Grid->GetCellTreeElmentsAreaWidth(), W * Level) << "Id " << Id;
  }
  // a plain table has no tree area
  Table->RecordsView()->SetViewAsTreeList(false);
  EXPECT_EQ(Grid->GetCellTreeElmentsAreaWidth(), 0);
}

TEST_F(DBGridTreeTest, TheDefaultPainterDrawsSignsInInkAndLinesInShadow) {
  Grid->Invalidate();
  std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
  SaveForReview(Shot->Image(), QStringLiteral("dbgrid-memtable-tree.png"));
  // the square of tree column Column in view row Row, inside the cell lines
  auto square = [this](int Row, int Column) {
    const TRect Cell = nameCell(Row);
    const Integer Left = Cell.Left + Column * signWidth();
    return TRect(Left + 1, Cell.Top + 1, Left + signWidth() - 1, Cell.Bottom - 1);
  };
  EXPECT_GE(InkIn(Shot.get(), square(1, 0)), 5) << "Books' minus sign";
  EXPECT_EQ(InkIn(Shot.get(), square(3, 0)), 0) << "War's first column: Books has no next sibling";
  const TColor Shadow = ColorToRGB(clBtnShadow);
  EXPECT_GE(CountPixels(Shot.get(), square(3, 1), Shadow), 4) << "War's second column: the line down to Poems";
  EXPECT_GE(CountPixels(Shot.get(), square(3, 2), Shadow), 4) << "War's own line";
}

TEST_F(DBGridTreeTest, UnderDataLinesTheAreaEndsInALineOfTheirColour) {
  Grid->Invalidate();
  std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
  const TColor Line = ColorToRGB(Grid->GridLineParams()->GetDataHorzColor());
  // Apress's own square, top half: its line goes down and right from the middle
  const TRect Cell = nameCell(0);
  const TRect Edge(Cell.Left + signWidth() - 1, Cell.Top + 1, Cell.Left + signWidth(), Cell.Top + Cell.Height() / 2 - 1);
  EXPECT_EQ(CountPixels(Shot.get(), Edge, Line), Edge.Height());
  Grid->GridLineParams()->SetDataHorzLines(false);
  Grid->Invalidate();
  Shot = test::Snapshot(Grid);
  EXPECT_EQ(CountPixels(Shot.get(), Edge, Line), 0);
}

TEST_F(DBGridTreeTest, RightToLeftTheAreaStandsMirroredAtTheCellsRight) {
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([MiddleEast] { SysLocale.MiddleEast = MiddleEast; });
  Grid->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(Grid->UseRightToLeftAlignment());
  Grid->Invalidate();
  std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);
  SaveForReview(Shot->Image(), QStringLiteral("dbgrid-memtable-tree-rtl.png"));
  const Integer W = signWidth();
  // Books' minus sign: the first tree column, counted from the cell's right
  // (cell rectangles come mirrored)
  const TRect Cell = nameCell(1);
  const Integer Right = Cell.Right;
  EXPECT_GE(InkIn(Shot.get(), TRect(Right - W + 1, Cell.Top + 1, Right - 1, Cell.Bottom - 1)), 5);
  EXPECT_EQ(InkIn(Shot.get(), TRect(Cell.Left + 1, Cell.Top + 1, Cell.Left + W - 1, Cell.Bottom - 1)), 0);
  // a click there opens and closes it, as left to right
  test::Click(Grid, TPoint{Right - W / 2, (Cell.Top + Cell.Bottom) / 2});
  EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2}));
  // the hit points of the column's links and layout objects keep clear of
  // the area on that side too
  const TRect Place = Grid->CellEditRectAbs(Grid->IndicatorOffset(), Grid->TopDataOffset() + 1);
  EXPECT_EQ(Place, TRect(Cell.Left, Cell.Top, Right - W, Cell.Bottom));
}

TEST_F(DBGridTreeTest, AClickOnASignTogglesTheNodeAndOnTheIndentationDoesNothing) {
  // Novels' sign, in its second tree column: War and Peace go
  test::Click(Grid, treeSquare(2, 1));
  EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2, 3, 6}));
  Table->First();
  // Novels' indentation (the first tree column): the click is taken, nothing toggles
  EXPECT_TRUE(Grid->TreeElementClick(treeSquare(2, 0).X, treeSquare(2, 0).Y, /*CheckOnly=*/true));
  test::Click(Grid, treeSquare(2, 0));
  EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2, 3, 6}));
  // right of the area the click is not the tree's
  const TPoint Text{nameCell(2).Left + 2 * signWidth() + 5, treeSquare(2, 0).Y};
  EXPECT_FALSE(Grid->TreeElementClick(Text.X, Text.Y, /*CheckOnly=*/true));
  // opened again
  Table->First();
  test::Click(Grid, treeSquare(2, 1));
  EXPECT_EQ(visibleIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(DBGridTreeTest, NumpadKeysOpenAndCloseTheCurrentNode) {
  Grid->SetFocus();
  Table->Locate(QStringLiteral("Id"), 3, {});
  const struct {
    Word Key;
    std::vector<int> Visible;
  } Steps[] = {
      {gdi::VK_SUBTRACT, {1, 2, 3, 6}},
      {gdi::VK_SUBTRACT, {1, 2, 3, 6}},
      {gdi::VK_ADD, {1, 2, 3, 4, 5, 6}},
      {gdi::VK_MULTIPLY, {1, 2, 3, 6}},
      {gdi::VK_MULTIPLY, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Key);
    test::Key(S.Key);
    EXPECT_EQ(currentId(), 3);
    EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible()) << "the character opens no editor";
    EXPECT_EQ(visibleIds(), S.Visible);
    Table->Locate(QStringLiteral("Id"), 3, {});
  }
}

TEST_F(DBGridTreeTest, CollapsingTheParentOfTheCurrentRecordMakesTheParentCurrent) {
  Table->Locate(QStringLiteral("Id"), 5, {});
  Grid->Update();
  test::Click(Grid, treeSquare(2, 1));
  EXPECT_EQ(currentId(), 3);
  // collapsing a branch that does not hold the current record keeps it
  test::Click(Grid, treeSquare(1, 0));
  EXPECT_EQ(currentId(), 2) << "Novels folded into Books";
  test::Click(Grid, treeSquare(1, 0));
  Table->Locate(QStringLiteral("Id"), 1, {});
  Grid->Update();
  test::Click(Grid, treeSquare(1, 0));
  EXPECT_EQ(currentId(), 1);
}

// The editor of the current node starts right of its tree area, so the
// node's lines and sign stay in sight; the hit points of the column's
// links and layout objects start there too.
TEST_F(DBGridTreeTest, TheCellEditorLeavesTheTreeAreaOfItsNodeInSight) {
  const Integer W = signWidth();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  Grid->SetFocus();
  for (const auto& [Id, Row, Level] : {std::tuple{4, 3, 3}, {2, 1, 1}}) {
    SCOPED_TRACE(Id);
    Table->Locate(QStringLiteral("Id"), Id, {});
    Grid->ShowEditor();
    TInplaceEdit* Editor = Grid->InplaceEditor();
    ASSERT_TRUE(Editor && Editor->Visible());
    const TRect Cell = nameCell(Row);
    EXPECT_GE(Editor->Left(), Cell.Left + Level * W);
    EXPECT_LE(Editor->Left(), Cell.Left + Level * W + 2);
    EXPECT_EQ(Grid->CellEditRectAbs(Grid->IndicatorOffset(), Grid->TopDataOffset() + Row).Left, Cell.Left + Level * W);
  }
  // a row that is not current: the hit points follow its own level
  EXPECT_EQ(Grid->CellEditRectAbs(Grid->IndicatorOffset(), Grid->TopDataOffset() + 4).Left, nameCell(4).Left + 3 * W);
  Table->Locate(QStringLiteral("Id"), 4, {});
  Grid->InplaceEditor()->SetSelLength(0);  // the text in ink, not selected
  Grid->Invalidate();
  std::unique_ptr<TBitmap> Shot = test::Snapshot(Grid);  // with the editor's window
  SaveForReview(Shot->Image(), QStringLiteral("dbgrid-memtable-tree-editor.png"));
  const TRect Cell = nameCell(3);
  const auto square = [&](int Column) {
    const Integer Left = Cell.Left + Column * W;
    return TRect(Left + 1, Cell.Top + 1, Left + W - 1, Cell.Bottom - 1);
  };
  const TColor Shadow = ColorToRGB(clBtnShadow);
  EXPECT_GE(CountPixels(Shot.get(), square(1), Shadow), 4) << "War's second column: the line down to Poems";
  EXPECT_GE(CountPixels(Shot.get(), square(2), Shadow), 4) << "War's own line";
  EXPECT_GE(InkIn(Shot.get(), TRect(square(2).Right + 4, square(2).Top, Cell.Right - 2, square(2).Bottom)), 5)
      << "the editor's text";
}

// Dragging a record by the indicator in a tree: the level of the drop
// follows the mouse right of the drop line's start, never deeper than one
// below the row above the drop place.
TEST_F(DBGridTreeTest, ARecordDraggedRightOfTheLineStartGoesToTheLevelUnderTheMouse) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghRecordMoving});
  std::vector<Integer> Levels;
  Grid->OnMoveRecords = [&Levels](TObject*, TBMListEh*, Integer, Integer Level, bool CheckOnly) {
    if (!CheckOnly) Levels.push_back(Level);
    return true;
  };
  const struct {
    const char* Name;
    int From, To;
    int TreeColumns;  // the mouse's X over the destination, in tree columns from the cell's left
    Integer Level;
  } Cases[] = {
      {"down under Poems, mouse at the left", 0, 5, 0, 1},
      {"down under Poems, mouse in the second column", 0, 5, 1, 1},
      {"down under Poems, mouse far right: one below Poems", 0, 5, 9, 3},
      {"up onto War, mouse at the left", 5, 3, 0, 3},
      {"up onto Books, mouse far right: one below Apress", 5, 1, 9, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Levels.clear();
    const TRect Row = nameCell(C.To);
    const TPoint From{Grid->CellRect(0, Grid->TopDataOffset() + C.From, false).Left + 3, treeSquare(C.From, 0).Y};
    const TPoint To{Row.Left + C.TreeColumns * signWidth() + signWidth() / 2, (Row.Top + Row.Bottom) / 2};
    test::MouseDown(Grid, From);
    test::MouseMove(Grid, To);
    test::MouseUp(Grid, To);
    EXPECT_EQ(Levels, (std::vector<Integer>{C.Level}));
    Clock.Advance(1000);
  }
}

}  // namespace
