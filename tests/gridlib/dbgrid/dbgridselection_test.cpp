/*
 * Checks what a grid's selection holds in each of its kinds (records, rectangle, columns, all,
 * none), how one kind gives way to another, and what is notified or repainted on the way.
 * TDBGridEhSelection is driven through its Rect, Columns and Rows parts, and the tests read back
 * the kind, the grid's count of notices and the window's update region. Records are numbered from
 * 0 and the title takes grid row 0, so with the dataset at its start record n stands in grid row n
 * + 1. Repaint tests call validate() just before the step they measure, since earlier invalid
 * areas would be counted too.
 */
#include "gridlib/dbgrid/dbgridselection.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/ui/graphics/regions.h"
#include "tests/gridlib/dbgrid/dbgridselectionfixture.h"

#include <functional>
#include <random>
#include <set>

namespace {

// Keeps the list's own order, so a comparison also checks that the columns are listed by index.
std::vector<Integer> indexesOf(const TColumnsEhList& List) {
  std::vector<Integer> Indexes;
  for (TColumnEh* C : List) Indexes.push_back(C->Index());
  return Indexes;
}

}  // namespace

// ---------------------------------------------------------------------------
// kinds and notifications

using SelectionKindTest = DBGridSelectionFixture;

TEST_F(SelectionKindTest, FreshSelectionHoldsNoRecordsUntilTheListUpdatesItsState) {
  // A second selection on the same grid shares the grid's bookmark list as its Rows, and takes its
  // kind from that empty list only when UpdateState is called.
  std::unique_ptr<TDBGridEhSelection> Sel(new TDBGridEhSelection(Grid));
  EXPECT_EQ(Sel->SelectionType(), gstRecordBookmarks);
  EXPECT_EQ(Sel->Rows(), Grid->Bookmarks());
  EXPECT_EQ(Sel->Rows()->Count(), 0);
  Sel->UpdateState();
  EXPECT_EQ(Sel->SelectionType(), gstNon);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  EXPECT_EQ(Grid->AllowedSelections(),
            TDBGridEhAllowedSelections({gstRecordBookmarks, gstRectangle, gstColumns, gstAll}));
  EXPECT_EQ(Grid->SearchFilterSelection()->Grid(), nullptr);
}

TEST_F(SelectionKindTest, StateTableWithTheNoticesOfEachStep) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  auto Rows = [&] { selectRows({3}); };
  // The first Select sets the anchor, the second moves the shift cell away from it; it takes both
  // to make a rectangle.
  auto Rectangle = [&] { Sel->Rect()->Select(0, bookmarkOf(1), false), Sel->Rect()->Select(1, bookmarkOf(2), true); };
  auto Columns = [&] { Sel->Columns()->Select(Grid->Columns()->Items(1), false); };
  auto All = [&] { Sel->SelectAll(); };
  // Clearing the columns as well drops their anchor, so the SelectShift case starts with none and
  // selects its one column.
  auto None = [&] {
    Sel->Clear();
    Sel->Columns()->Clear();
  };
  struct Case {
    const char* Name;
    std::function<void()> From;
    std::function<void()> Event;
    TDBGridEhSelectionType To;
    Integer Notices;
  };
  // Notices counts what Event alone sends. The rectangle made from nothing sends 2 because its
  // event is two Select calls, while selecting all twice sends 0 since nothing changes the second
  // time.
  const Case Cases[] = {
      {"rows, Clear", Rows, [&] { Sel->Clear(); }, gstNon, 1},
      {"columns, LinkActive", Columns, [&] { Sel->LinkActive(true); }, gstNon, 1},
      {"rows, SelectAll", Rows, All, gstAll, 1},
      {"all, SelectAll", All, All, gstAll, 0},
      {"none, Clear", None, [&] { Sel->Clear(); }, gstNon, 0},
      {"none, anchor then shift cell", None, Rectangle, gstRectangle, 2},
      {"rectangle, one cell", Rectangle, [&] { Sel->Rect()->Select(2, bookmarkOf(4), false); }, gstNon, 1},
      {"all, column Select", All, Columns, gstColumns, 1},
      {"columns, InvertSelect of the last", Columns,
       [&] { Sel->Columns()->InvertSelect(Grid->Columns()->Items(1)); }, gstNon, 1},
      {"none, SelectShift", None, [&] { Sel->Columns()->SelectShift(Grid->Columns()->Items(2)); }, gstColumns, 1},
      {"rectangle, a bookmark added", Rectangle, Rows, gstRecordBookmarks, 1},
      {"rows, the last one removed", Rows, [&] { Grid->Bookmarks()->SetCurrentRowSelected(false); }, gstNon, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    C.From();
    // The clearing and the preparation send notices of their own, which are dropped here.
    Grid->Notices = 0;
    C.Event();
    EXPECT_EQ(Sel->SelectionType(), C.To);
    EXPECT_EQ(Grid->Notices, C.Notices);
  }
}

TEST_F(SelectionKindTest, UpdateBracketSendsOneNoticeWhenItCloses) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  // Brackets nest: after two BeginUpdate calls the first EndUpdate still leaves one open, and the
  // three changes in between come out as one notice at the second.
  Sel->BeginUpdate();
  Sel->BeginUpdate();
  Sel->Columns()->Select(Grid->Columns()->Items(0), false);
  Sel->Columns()->InvertSelect(Grid->Columns()->Items(2));
  Sel->SelectAll();
  Sel->EndUpdate();
  EXPECT_EQ(Grid->Notices, 0);
  Sel->EndUpdate();
  EXPECT_EQ(Grid->Notices, 1);
  EXPECT_FALSE(Sel->Updating());
}

TEST_F(SelectionKindTest, DataCellSelectedByKind) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  const TBookmark B3 = bookmarkOf(3), B5 = bookmarkOf(5), B9 = bookmarkOf(9);
  struct Case {
    const char* Name;
    std::function<void()> Make;
    Integer Col;
    TBookmark Row;
    bool Expected;
  };
  // Covers data columns 1 to 2 and records 3 to 5, so record 4 in column 2 is inside and record 9
  // is below.
  auto Rect = [&] {
    Sel->Rect()->Select(1, B3, false);
    Sel->Rect()->Select(2, B5, true);
  };
  // A negative column stands for no data column: it counts as selected with all or with rows,
  // which do not look at the column, and not with a rectangle or columns.
  const Case Cases[] = {
      {"all, negative column", [&] { Sel->SelectAll(); }, -1, B9, true},
      {"rows ignore the column", [&] { selectRows({5}); }, -7, B5, true},
      {"rows, other record", [&] { selectRows({5}); }, 0, B3, false},
      {"rectangle inside", Rect, 2, bookmarkOf(4), true},
      {"rectangle, negative column", Rect, -1, B3, false},
      {"rectangle, below", Rect, 1, B9, false},
      {"columns, listed", [&] { Sel->Columns()->Select(Grid->Columns()->Items(1), false); }, 1, B9, true},
      {"columns, negative", [&] { Sel->Columns()->Select(Grid->Columns()->Items(0), false); }, -1, B9, false},
      {"none", [&] {}, 0, B3, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    C.Make();
    EXPECT_EQ(Sel->DataCellSelected(C.Col, C.Row), C.Expected);
    // The grid's own question has to give the same answer as its selection.
    EXPECT_EQ(Grid->IsDataCellSelected(C.Col, C.Row), C.Expected);
  }
}

TEST_F(SelectionKindTest, SelectionToGridRectByKind) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  const Integer Offset = Grid->GetTopDataOffset();
  ASSERT_EQ(Offset, 1);
  Sel->Clear();
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(-1, -1, -1, -1));
  Sel->SelectAll();
  // Here the right and bottom are the counts themselves, one past the last cell; the other kinds
  // below end on the last column and row.
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(0, 0, Grid->ColCount(), Grid->RowCount()));

  Grid->ClearSelection();
  Sel->Columns()->Select(Grid->Columns()->Items(0), false);
  // Inverting the only column empties the list and ends the kind, so the kind is put back by hand
  // to reach a columns selection with nothing listed.
  Sel->Columns()->InvertSelect(Grid->Columns()->Items(0));
  Sel->SetSelectionType(gstColumns);
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(Grid->DataColToGridCol(-1), 0, Grid->DataColToGridCol(-1),
                                                       Grid->FullRowCount() - 1));
  Sel->Columns()->InvertSelect(Grid->Columns()->Items(2));
  Sel->Columns()->InvertSelect(Grid->Columns()->Items(1));
  // Data columns 1 and 2 stand in grid columns 2 and 3, after the indicator; the order in which
  // they were added does not matter.
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(2, 0, 3, Grid->FullRowCount() - 1));

  // records in data rows 2 and 5 of the buffer
  Grid->ClearSelection();
  Data->First();
  selectRows({2, 5});
  // Selecting moves the cursor. Back at the first record, records 2 and 5 stand in grid rows 3 and
  // 6, which are the top and bottom expected next.
  Data->First();
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(0, 3, Grid->ColCount() - 1, 6));
  // scrolled past them
  gotoRecord(RecordTotal - 1);
  EXPECT_EQ(Sel->SelectionToGridRect(), MakeGridRectEh(-1, -1, -1, -1));
}

TEST_F(SelectionKindTest, AssignCopiesByTheSourcesKindAndTakesItQuietly) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  // The copy works on the same grid but has its own rectangle and columns, so what it holds after
  // Assign was copied.
  std::unique_ptr<TDBGridEhSelection> Copy(new TDBGridEhSelection(Grid));
  Sel->Rect()->Select(0, bookmarkOf(2), false);
  Sel->Rect()->Select(2, bookmarkOf(4), true);
  Copy->Assign(Sel);
  EXPECT_EQ(Copy->SelectionType(), gstRectangle);
  EXPECT_EQ(Copy->Rect()->Anchor().Row, Sel->Rect()->Anchor().Row);
  EXPECT_EQ(Copy->Rect()->ShiftCell().Col, 2);

  Grid->ClearSelection();
  Sel->Columns()->Select(Grid->Columns()->Items(2), false);
  Sel->Columns()->InvertSelect(Grid->Columns()->Items(0));
  // From here on, taking over a selection as a base must send the grid no notice.
  Grid->Notices = 0;
  Grid->SearchFilterSelection()->AssignAsBaseRef(Sel);
  EXPECT_EQ(Grid->SearchFilterSelection()->SelectionType(), gstColumns);
  // The columns were added as 2, then 0, and are still listed by index.
  EXPECT_EQ(indexesOf(Grid->SearchFilterSelection()->Columns()->List()), (std::vector<Integer>{0, 2}));
  EXPECT_EQ(Grid->Notices, 0);

  Grid->SearchFilterSelection()->Clear();
  Sel->SelectAll();
  Grid->SearchFilterSelection()->Assign(Sel);
  EXPECT_EQ(Grid->SearchFilterSelection()->SelectionType(), gstAll);
}

// ---------------------------------------------------------------------------
// rectangle

class SelectionRectTest : public DBGridSelectionFixture {
protected:
  // The pixels InvalidateTitle repaints; nothing is left to repaint after.
  TRect titleBand() {
    // Anything already waiting to be repainted would widen the band, so it is dropped first.
    validate();
    Grid->InvalidateTitle();
    const TRect Band = updateRect();
    validate();
    return Band;
  }
  // Read's answer on the region left to repaint.
  template <class F>
  bool readUpdateRegion(F Read) {
    // GetUpdateRgn fills a region that must already exist. This function owns it and deletes it
    // after Read, so Read must not keep the handle.
    const gdi::HRGN Update = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::GetUpdateRgn(Grid->Handle(), Update, /*Erase=*/0);
    const bool Answer = Read(Update);
    gdi::DeleteObject(Update);
    return Answer;
  }
  // The region left to repaint is exactly the union of Rects.
  bool updateRegionIs(std::initializer_list<TRect> Rects) {
    const gdi::HRGN Expected = gdi::CreateRectRgn(0, 0, 0, 0);
    // Each rectangle is joined into Expected, which may be both source and target of CombineRgn.
    // The part is no longer needed after that and is deleted in the same turn.
    for (const TRect& R : Rects) {
      const gdi::HRGN Part = gdi::CreateRectRgnIndirect(R);
      gdi::CombineRgn(Expected, Expected, Part, gdi::RGN_OR);
      gdi::DeleteObject(Part);
    }
    // EqualRgn compares the exact shapes, which updateRect, a single bounding rectangle, could not
    // tell apart.
    const bool Same = readUpdateRegion([&](gdi::HRGN Update) { return gdi::EqualRgn(Update, Expected) != 0; });
    gdi::DeleteObject(Expected);
    return Same;
  }
  // Some of R is left to repaint.
  bool partlyInvalid(const TRect& R) {
    const gdi::RECT Rect = R;
    // RectInRegion is true as soon as any part of the rectangle overlaps the region.
    return readUpdateRegion([&](gdi::HRGN Update) { return gdi::RectInRegion(Update, &Rect) != 0; });
  }
};

TEST(SelectionRectStripsTest, DifferenceOfOldAndNewRectangles) {
  struct Case {
    const char* Name;
    TRect A, B;
    std::vector<TRect> Strips;
  };
  // The strips are the area that lies in just one of the two rectangles. Growing from bottom 10 to
  // 15 leaves only the strip from 10 to 15, and equal rectangles leave none. The vectors are
  // compared in order, so disjoint rectangles must give the old one first.
  const Case Cases[] = {
      {"grown downwards", {0, 0, 10, 10}, {0, 0, 10, 15}, {{0, 10, 10, 15}}},
      {"shrunk upwards", {0, 0, 10, 15}, {0, 0, 10, 10}, {{0, 10, 10, 15}}},
      {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
      {"grown right", {0, 0, 10, 10}, {0, 0, 25, 10}, {{10, 0, 25, 10}}},
      {"same", {5, 5, 10, 10}, {5, 5, 10, 10}, {}},
      {"old empty", {}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(SelectionRectDifferenceStripsEh(C.A, C.B), C.Strips);
  }
}

TEST_F(SelectionRectTest, AnchorCellAloneLeavesNoSelectionAndAddSelMovesOnlyTheShiftCell) {
  open();
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  Grid->ClearSelection();
  // A plain Select sets anchor and shift cell to one cell, and one cell is not yet a rectangle.
  Rect->Select(1, bookmarkOf(2), false);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  Rect->Select(2, bookmarkOf(4), true);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  EXPECT_EQ(Rect->Anchor().Col, 1);
  EXPECT_EQ(Rect->Anchor().Row, bookmarkOf(2));
  EXPECT_EQ(Rect->ShiftCell().Col, 2);
  // Bringing the shift cell back onto the anchor leaves one cell again, and the kind ends.
  Rect->Select(1, bookmarkOf(2), true);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

TEST_F(SelectionRectTest, RowsFollowTheDatasetsOrder) {
  open();
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  Rect->Select(2, bookmarkOf(3), false);
  // The shift cell lies left of the anchor, so the left column comes from it and the right one
  // from the anchor: 0 and 2.
  Rect->Select(0, bookmarkOf(6), true);
  EXPECT_EQ(Rect->TopRow(), bookmarkOf(3));
  EXPECT_EQ(Rect->BottomRow(), bookmarkOf(6));
  EXPECT_EQ(Rect->LeftCol(), 0);
  EXPECT_EQ(Rect->RightCol(), 2);
  EXPECT_TRUE(Rect->DataCellSelected(1, bookmarkOf(5)));
  Data->SortRows(2);  // Z descends as A ascends: the order turns round
  // Top and bottom are worked out from the dataset's present order, not from which cell came
  // first. Record 6 now comes before 3; 5 is still between them and 7 is still outside.
  EXPECT_EQ(Rect->TopRow(), bookmarkOf(6));
  EXPECT_EQ(Rect->BottomRow(), bookmarkOf(3));
  EXPECT_TRUE(Rect->DataCellSelected(1, bookmarkOf(5)));
  EXPECT_FALSE(Rect->DataCellSelected(1, bookmarkOf(7)));
}

TEST_F(SelectionRectTest, ReadsRaiseWithAnInactiveLink) {
  // This test never opens the dataset, so the rectangle has no records to order its cells by.
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  struct Case {
    const char* Message;
    std::function<void()> Read;
  };
  const Case Cases[] = {
      {"Error in TDBGridEhSelectionRect.GetTopRow", [&] { Rect->TopRow(); }},
      {"Error in TDBGridEhSelectionRect.GetBottomRow", [&] { Rect->BottomRow(); }},
      {"Error in TDBGridEhSelectionRect.GetLeftCol", [&] { Rect->LeftCol(); }},
      {"Error in TDBGridEhSelectionRect.GetRightCol", [&] { Rect->RightCol(); }},
      {"Error in function TDBGridEhSelectionRect.CellSelected", [&] { Rect->DataCellSelected(0, TBookmark()); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      C.Read();
      // A read that returns without raising has to fail its case as well.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperationEh& E) {
      EXPECT_EQ(E.Message, C.Message);
    }
  }
  // Painting needs an answer even then, so this one gives the empty grid rectangle instead of
  // raising.
  EXPECT_EQ(Rect->SelectionToGridRect(), MakeGridRectEh(-1, -1, -1, -1));
}

TEST_F(SelectionRectTest, ExtendingRepaintsOnlyTheNewStrip) {
  open();
  Data->First();
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  Rect->Select(0, bookmarkOf(1), false);
  Rect->Select(1, bookmarkOf(2), true);
  // Data columns 0 to 1 are grid columns 1 to 2, and records 1 to 2 are grid rows 2 to 3.
  EXPECT_EQ(Rect->SelectionToGridRect(), MakeGridRectEh(1, 2, 2, 3));
  validate();
  Rect->Select(1, bookmarkOf(3), true);
  // Record 3 adds grid row 4 over the same two columns, and nothing above it is repainted.
  EXPECT_EQ(updateRect(), Grid->CellRangeRect(1, 4, 2, 4));
  // one cell of a record, then two columns of it: the old extent is the
  // whole record, so the column left out of the new one repaints
  Grid->ClearSelection();
  Rect->Select(0, bookmarkOf(5), false);
  Rect->Select(0, bookmarkOf(5), true);
  const TRect Titles = titleBand();
  // Record 5 is grid row 6 and the new rectangle covers grid columns 1 and 2, so grid column 3 is
  // the one to repaint.
  Rect->Select(1, bookmarkOf(5), true);
  // ... and the titles, which now show the rectangle's two columns
  EXPECT_TRUE(updateRegionIs({Grid->CellRangeRect(3, 6, 3, 6), Titles}));
}

// The titles show which columns the rectangle spans, so they repaint
// whenever its columns change, and only then.
TEST_F(SelectionRectTest, TheTitlesRepaintWhenTheRectanglesColumnsChange) {
  open();
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  struct Step {
    const char* Name;
    Integer Col;
    int Record;
    bool AddSel;
    bool TitlesRepaint;
  };
  // Each step starts from the one before, with the anchor at column 0, record 1. The columns
  // spanned go from 0 to 1, stay so, grow to 0 to 2, then fall back to none.
  const Step Steps[] = {
      {"two columns", 1, 2, true, true},
      {"more rows, same columns", 1, 4, true, false},
      {"a third column", 2, 4, true, true},
      {"back to the anchor: no rectangle", 0, 1, true, true},
  };
  Rect->Select(0, bookmarkOf(1), /*AddSel=*/false);
  const TRect Titles = titleBand();
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    // Looked up before validate(), so that nothing the lookup repaints is put down to Select.
    const TBookmark Row = bookmarkOf(S.Record);
    validate();
    Rect->Select(S.Col, Row, S.AddSel);
    EXPECT_EQ(partlyInvalid(Titles), S.TitlesRepaint);
  }
}

// ---------------------------------------------------------------------------
// columns

class SelectionColsTest : public DBGridSelectionFixture {
protected:
  static constexpr int ColumnTotal = 8;
  // Lies in the middle, so ranges across it show that a shift extension passes over a hidden
  // column.
  static constexpr int HiddenColumn = 4;

  void SetUp() override {
    DBGridSelectionFixture::SetUp();
    // The dataset stays closed here; columns can be selected without any records.
    for (int I = 0; I < ColumnTotal; ++I) Grid->Columns()->Add();
    Grid->Columns()->Items(HiddenColumn)->SetVisible(false);
    Cols = Grid->Selection()->Columns();
  }
  TColumnEh* col(int I) { return Grid->Columns()->Items(I); }
  std::vector<Integer> listed() { return indexesOf(Cols->List()); }

  TDBGridEhSelectionCols* Cols = nullptr;
};

TEST_F(SelectionColsTest, ShiftExtensionsUndoOnlyTheirOwnAdditions) {
  enum TClick { Plain, Ctrl, Shift };
  struct Case {
    const char* Name;
    std::vector<std::pair<TClick, int>> Clicks;
    std::vector<Integer> Listed;
    TDBGridEhSelectionType Kind;
  };
  // Ctrl on 7 and 2, then shift to 5, adds 3 and 5; shift to 0 takes those away and adds 0 and 1,
  // with 7 untouched. When ctrl deselects the anchor 3 from 1, 2, 3, 5, 6, shift to 6 also removes
  // 5 and 6, and shift back to 3 returns them.
  const Case Cases[] = {
      {"select 2, shift to 5", {{Plain, 2}, {Shift, 5}}, {2, 3, 5}, gstColumns},
      {"ctrl 7, ctrl 2, shift to 5", {{Ctrl, 7}, {Ctrl, 2}, {Shift, 5}}, {2, 3, 5, 7}, gstColumns},
      {"then back to 0", {{Ctrl, 7}, {Ctrl, 2}, {Shift, 5}, {Shift, 0}}, {0, 1, 2, 7}, gstColumns},
      {"shift without an anchor", {{Shift, 6}}, {6}, gstColumns},
      {"ctrl on the only column", {{Plain, 3}, {Ctrl, 3}}, {}, gstNon},
      {"deselecting extension", {{Plain, 1}, {Shift, 6}, {Ctrl, 3}, {Shift, 6}}, {1, 2}, gstColumns},
      {"deselecting extension undone", {{Plain, 1}, {Shift, 6}, {Ctrl, 3}, {Shift, 6}, {Shift, 3}},
       {1, 2, 5, 6}, gstColumns},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    for (auto [Click, Index] : C.Clicks) {
      if (Click == Plain) Cols->Select(col(Index), false);
      if (Click == Ctrl) Cols->InvertSelect(col(Index));
      if (Click == Shift) Cols->SelectShift(col(Index));
    }
    EXPECT_EQ(listed(), C.Listed);
    EXPECT_EQ(Grid->Selection()->SelectionType(), C.Kind);
  }
}

TEST_F(SelectionColsTest, ClearRepaintsEachListedColumnAndForgetsTheAnchor) {
  Cols->Select(col(1), false);
  Cols->SelectShift(col(2));
  validate();
  Cols->Clear();
  // The columns repaint from the title row down to the last row, since their titles show the
  // selection too.
  EXPECT_EQ(updateRect(), Grid->CellRangeRect(Grid->DataColToGridCol(1), 0, Grid->DataColToGridCol(2),
                                              Grid->RowCount() - 1));
  EXPECT_EQ(Cols->Anchor(), nullptr);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  // With the anchor forgotten there is no range to fill, so column 5 joins alone instead of
  // bringing 1 to 5.
  Cols->SelectShift(col(5));
  EXPECT_EQ(listed(), (std::vector<Integer>{5}));
}

TEST_F(SelectionColsTest, DeletedAnchorColumnIsForgotten) {
  struct Case {
    const char* Name;
    std::function<void(int Index)> Remove;
  };
  // A column can leave by way of the collection or by being freed itself, and the selection has to
  // notice both.
  const Case Cases[] = {
      {"deleted", [&](int Index) { Grid->Columns()->Delete(Index); }},
      {"freed", [&](int Index) { col(Index)->Free(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    Cols->Select(col(1), false);
    Cols->SelectShift(col(3));
    // Ctrl makes 6 the anchor and the next shift makes 7 the shift column, so removing 6 hits the
    // anchor only.
    Cols->InvertSelect(col(6));
    Cols->SelectShift(col(7));
    ASSERT_EQ(listed(), (std::vector<Integer>{1, 2, 3, 6, 7}));
    C.Remove(6);  // the anchor
    EXPECT_EQ(Cols->Anchor(), nullptr);
    EXPECT_EQ(Cols->ShiftCol(), col(6));  // the last column, moved up to 6
    EXPECT_EQ(listed(), (std::vector<Integer>{1, 2, 3, 6}));
    Cols->SelectShift(col(0));  // no anchor: the column joins and anchors
    EXPECT_EQ(listed(), (std::vector<Integer>{0, 1, 2, 3, 6}));
    EXPECT_EQ(Cols->Anchor(), col(0));
    // Brings the count back to eight, so that the next case finds a column 7 again.
    Grid->Columns()->Add();
  }
}

TEST_F(SelectionColsTest, RefreshSortsByIndexAndAnEmptyListEndsTheKind) {
  Cols->Select(col(2), false);
  Cols->InvertSelect(col(5));
  // The move puts column 5 first and pushes column 2 to index 3. The list still has them in the
  // old order until Refresh sorts it.
  col(5)->SetIndex(0);
  Cols->Refresh();
  EXPECT_EQ(listed(), (std::vector<Integer>{0, 3}));
  Cols->InvertSelect(col(0));
  Cols->InvertSelect(col(3));
  // Removing the last column has already ended the kind; it is set back by hand so that Refresh
  // has to find the empty list itself.
  Grid->Selection()->SetSelectionType(gstColumns);
  Grid->Selection()->Refresh();
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

// Random plain, control and shift clicks against the rule the walk keeps:
// the set at the last plain or control click, plus (anchor selected) or
// minus (anchor deselected) the visible columns between the anchor and the
// last shift-clicked column.
TEST_F(SelectionColsTest, RandomClicksMatchTheModel) {
  // The fixed seed gives the same clicks on every run, so the round and step in a failure message
  // can be reached again.
  std::mt19937 Random(20261212);
  for (int Round = 0; Round < 200; ++Round) {
    Grid->ClearSelection();
    // Makes the columns forget their anchor as well, to match the model's Anchor of -1.
    Cols->Clear();
    // Base is the set at the last plain or control click, Model the set expected now. They differ
    // while a shift extension is in force.
    std::set<int> Base, Model;
    int Anchor = -1;
    for (int Step = 0; Step < 12; ++Step) {
      int Index = int(Random() % ColumnTotal);
      if (Index == HiddenColumn) Index = 0;  // a hidden column has no title to click
      const int Kind = int(Random() % 3);
      if (Kind == 0) {
        Cols->Select(col(Index), false);
        Base = {Index};
      } else if (Kind == 1) {
        Cols->InvertSelect(col(Index));
        // A control click starts from what is selected now, extension included, so the extension
        // becomes lasting.
        Base = Model;
        if (!Base.erase(Index)) Base.insert(Index);
      } else {
        Cols->SelectShift(col(Index));
        // A shift click with no anchor adds its column to the set and becomes the anchor below.
        if (Anchor < 0) {
          Base = Model;
          Base.insert(Index);
        }
      }
      // Later shift clicks leave Anchor alone, so they all extend from the same column.
      if (Kind < 2 || Anchor < 0) {
        Anchor = Index;
        Model = Base;
      } else {
        const bool AnchorOn = Base.count(Anchor) > 0;
        // Starting again from Base undoes the previous extension: after anchor 2 and shift to 5, a
        // shift to 3 drops 5.
        Model = Base;
        for (int I = std::min(Anchor, Index); I <= std::max(Anchor, Index); ++I) {
          if (AnchorOn && I != HiddenColumn) Model.insert(I);
          if (!AnchorOn && I != Anchor) Model.erase(I);
        }
      }
      // A std::set runs in ascending order, so the comparison also asks that the columns be listed
      // by index.
      ASSERT_EQ(listed(), std::vector<Integer>(Model.begin(), Model.end())) << "round " << Round << " step " << Step;
      ASSERT_EQ(Grid->Selection()->SelectionType(), Model.empty() ? gstNon : gstColumns);
    }
  }
}

// ---------------------------------------------------------------------------
// selected rows

using BookmarkListTest = DBGridSelectionFixture;

TEST_F(BookmarkListTest, SelectingNeedsMultiSelectAndTheAllowedKind) {
  struct Case {
    const char* Name;
    bool MultiSelect;
    TDBGridEhAllowedSelections Allowed;
    TDBGridEhSelectionType Kind;
    bool Expected;
  };
  // No selection at all is allowed even with an empty set. Records need both multi-select and
  // their kind in the set, and a rectangle is refused with multi-select on when its kind is not
  // listed.
  const Case Cases[] = {
      {"none, always", false, {}, gstNon, true},
      {"rows without multi-select", false, {gstRecordBookmarks}, gstRecordBookmarks, false},
      {"rows allowed", true, {gstRecordBookmarks}, gstRecordBookmarks, true},
      {"rectangle not allowed", true, {gstRecordBookmarks, gstAll}, gstRectangle, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The option is taken out first, so no case depends on the fixture's options or on the case
    // before it.
    TDBGridOptions Options = Grid->Options() - TDBGridOptions{dgMultiSelect};
    if (C.MultiSelect) Options += TDBGridOptions{dgMultiSelect};
    Grid->SetOptions(Options);
    Grid->SetAllowedSelections(C.Allowed);
    EXPECT_EQ(Grid->CanSelectType(C.Kind), C.Expected);
  }
}

TEST_F(BookmarkListTest, RefusedRowIsLeftAloneAndLostRecordsAreDropped) {
  open();
  Grid->OnCanUserSelectRow = [](TCustomDBGridEh*, bool& CanSelect) { CanSelect = false; };
  gotoRecord(3);
  EXPECT_FALSE(Grid->CheckSetCurrentRowSelected(true));
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
  Grid->OnCanUserSelectRow = nullptr;
  EXPECT_TRUE(Grid->CheckSetCurrentRowSelected(true));
  selectRows({8});
  gotoRecord(3);
  // Record 3 is still selected when it goes, so its bookmark leads nowhere; Refresh drops it and
  // keeps 8, and with a row left the kind stays.
  Data->Delete();
  Grid->Selection()->Refresh();
  EXPECT_EQ(selectedRows(), (std::vector<int>{8}));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstRecordBookmarks);
}

TEST_F(BookmarkListTest, CurrentRowOfAnEmptyDatasetIsNeverSelected) {
  auto* Empty = new TRowListDataSet(Form);
  Empty->FieldDefs()->Add("A", ftInteger);
  Source->SetDataSet(Empty);
  // Data follows the source to the new dataset, so both mean the same one from here on.
  Data = Empty;
  open();
  validate();
  // Without a record there is no bookmark to add, so the count stays 0 and nothing is repainted.
  Grid->Bookmarks()->SetCurrentRowSelected(true);
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
  EXPECT_EQ(updateRect(), TRect());
}

TEST_F(BookmarkListTest, FirstBookmarkTurnsARectangleIntoRecords) {
  open();
  TDBGridEhSelection* Sel = Grid->Selection();
  Sel->Rect()->Select(0, bookmarkOf(1), false);
  Sel->Rect()->Select(1, bookmarkOf(2), true);
  ASSERT_EQ(Sel->SelectionType(), gstRectangle);
  // Adding a bookmark changes the kind by itself, without a call to Clear, and has to drop the
  // rectangle's anchor too.
  selectRows({4});
  EXPECT_EQ(Sel->SelectionType(), gstRecordBookmarks);
  EXPECT_FALSE(Sel->Rect()->Anchor().IsSet());
  EXPECT_TRUE(Sel->DataCellSelected(0, bookmarkOf(4)));
}

TEST_F(BookmarkListTest, GridHearsEachAddedAndDeletedBookmark) {
  open();
  std::vector<std::pair<TBookmark, TListNotification>> Heard;
  Grid->OnSelectedRowsItemChanged = [&](TCustomDBGridEh*, const TBookmark& Item, TListNotification Action) {
    Heard.push_back({Item, Action});
  };
  selectRows({5, 2});
  // SetCurrentRowSelected works on the current record, and record 2 was the last one selected.
  gotoRecord(5);
  Grid->Bookmarks()->SetCurrentRowSelected(false);
  const std::vector<std::pair<TBookmark, TListNotification>> Expected = {
      {bookmarkOf(5), lnAdded}, {bookmarkOf(2), lnAdded}, {bookmarkOf(5), lnDeleted}};
  EXPECT_EQ(Heard, Expected);
  EXPECT_EQ(selectedRows(), (std::vector<int>{2}));
  Heard.clear();
  // The list goes with its grid, and its remaining bookmark, record 2, must not be reported as
  // deleted on the way.
  Grid->Free();
  Grid = nullptr;
  EXPECT_TRUE(Heard.empty());
}

TEST_F(BookmarkListTest, UserSelectAllOffersEveryRecordAndReturns) {
  // The dataset is still closed, so there are no records to offer and the call does nothing.
  Grid->Bookmarks()->UserSelectAll();
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
  open();
  gotoRecord(7);
  // The handler gets no record and judges by the current one, so UserSelectAll has to move the
  // dataset to each record before asking.
  Grid->OnCanUserSelectRow = [this](TCustomDBGridEh*, bool& CanSelect) { CanSelect = current() % 2 == 1; };
  Grid->Notices = 0;
  Grid->Bookmarks()->UserSelectAll();
  EXPECT_EQ(current(), 7);
  EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
  // Ten rows were added, yet the grid hears of one change.
  EXPECT_EQ(Grid->Notices, 1);
  EXPECT_FALSE(Data->ControlsDisabled());

  Grid->ClearSelection();
  gotoRecord(4);
  Grid->OnCanUserSelectRow = [this](TCustomDBGridEh*, bool&) {
    // Throws part of the way through, with the controls disabled and the update open. The
    // exception must still reach the caller, and the controls, the update bracket and the current
    // record must be put back.
    if (current() == 6) throw Exception("refused");
  };
  EXPECT_THROW(Grid->Bookmarks()->UserSelectAll(), Exception);
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_FALSE(Grid->Bookmarks()->Updating());
  EXPECT_EQ(current(), 4);
}
