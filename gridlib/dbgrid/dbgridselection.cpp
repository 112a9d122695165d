/*
 * Keeps what is selected in the grid: marked records, columns, a rectangle of cells or everything,
 * with one kind in force at a time. The selection object holds the kind and passes questions about
 * cells to the matching list, while selecting in another kind clears the old one first. The lists
 * report changes through SelectionChanged, which informs the grid at once or, while an update is
 * open, when the last one ends, so BeginUpdate and EndUpdate must pair up. Records are known by
 * bookmark and turned into row numbers through the memory table or the data link's buffer.
 */
#include "gridlib/dbgrid/dbgridselection.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/basecontrols.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/memtable/memoryrecord.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <array>

namespace {

// Holds the selection's notices until the operation is over, so one
// operation sends one notice.
class TSelectionUpdate {
public:
  explicit TSelectionUpdate(TDBGridEhSelection* Selection) : FSelection(Selection) {
    // A null selection is accepted and turns the guard into a no-op.
    if (FSelection) FSelection->BeginUpdate();
  }
  ~TSelectionUpdate() {
    if (FSelection) FSelection->EndUpdate();
  }
  TSelectionUpdate(const TSelectionUpdate&) = delete;
  TSelectionUpdate& operator=(const TSelectionUpdate&) = delete;

private:
  TDBGridEhSelection* FSelection;
};

// A true result also proves that the grid is not null, and callers go on to use it on that ground.
bool linkActive(TCustomDBGridEh* Grid) { return Grid && Grid->DataLink()->Active() && Grid->DataLink()->DataSet(); }

// The grid must not be null here, so callers test it first.
bool destroying(TCustomDBGridEh* Grid) { return Grid->ComponentState().Contains(csDestroying); }

Integer sign(Integer Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

// Bounds inclusive, as the strips are built from the rectangles' corners.
bool insideEither(const TRect& A, const TRect& B, TPoint P) {
  auto In = [P](const TRect& R) { return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom; };
  return In(A) || In(B);
}

// The part of an edge of the union between three points that lies in the
// rectangles: from the first point inside to the last one inside.
bool stripSpan(const TRect& A, const TRect& B, TPoint P1, TPoint P2, TPoint P3, TPoint& From, TPoint& To) {
  if (insideEither(A, B, P1)) {
    From = P1;
    To = insideEither(A, B, P3) ? P3 : P2;
    return true;
  }
  if (insideEither(A, B, P2)) {
    From = P2;
    To = P3;
    return true;
  }
  return false;
}

// Rows of the data link's buffer, read with the active record restored.
template <typename F>
void forEachBufferedBookmark(TCustomDBGridEh* Grid, F Visit) {
  TAxisGridDataLinkEh* Link = Grid->DataLink();
  TDataSet* DataSet = Link->DataSet();
  const int Saved = Link->ActiveRecord();
  // The active record is put back on every way out, including an exception from Visit; otherwise
  // the grid would be left on another row.
  const TScopeExit Restore([Link, Saved] { Link->SetActiveRecord(Saved); });
  for (int I = 0; I < Link->RecordCount(); ++I) {
    Link->SetActiveRecord(I);
    // Bookmark reads the record just made active, and Visit returns false to stop early.
    if (!Visit(I, DataSet->Bookmark())) break;
  }
}

}  // namespace

// Gives the areas covered by just one of two overlapping rectangles, so that a selection that
// grows or shrinks repaints only what changed. For (0,0,10,10) and (0,0,10,15) three strips come
// out empty and are dropped, leaving (0,10,10,15).
std::vector<TRect> SelectionRectDifferenceStripsEh(const TRect& A, const TRect& B) {
  std::vector<TRect> Strips;
  auto Keep = [&Strips](const TRect& R) {
    if (!R.IsEmpty()) Strips.push_back(R);
  };
  TRect I;
  // Without an overlap both rectangles are returned whole. An empty one is dropped by Keep, which
  // covers a first selection with no old area.
  if (!IntersectRect(I, A, B)) {
    Keep(A);
    Keep(B);
    return Strips;
  }
  TRect U;
  UnionRect(U, A, B);
  TPoint From, To;
  // The four strips run round the intersection like a pinwheel, each taking one corner, so they do
  // not overlap. For (0,0,10,10) and (5,5,15,15) they are (0,0,5,10), (5,0,10,5), (10,5,15,15) and
  // (5,10,10,15), and the two corners outside both rectangles stay out.
  if (stripSpan(A, B, {U.Left, U.Top}, {U.Left, I.Top}, {U.Left, I.Bottom}, From, To))
    Keep(TRect(U.Left, From.Y, I.Left, To.Y));
  if (stripSpan(A, B, {I.Left, U.Top}, {I.Right, U.Top}, {U.Right, U.Top}, From, To))
    Keep(TRect(From.X, U.Top, To.X, I.Top));
  if (stripSpan(A, B, {U.Right, I.Top}, {U.Right, I.Bottom}, {U.Right, U.Bottom}, From, To))
    Keep(TRect(I.Right, From.Y, U.Right, To.Y));
  if (stripSpan(A, B, {U.Left, U.Bottom}, {I.Left, U.Bottom}, {I.Right, U.Bottom}, From, To))
    Keep(TRect(From.X, I.Bottom, To.X, U.Bottom));
  return Strips;
}

// ---------------------------------------------------------------------------
// TBookmarkListEh

TBookmarkListEh::TBookmarkListEh(TCustomDBGridEh* AGrid) : FGrid(AGrid), FRowsRef(new TObjectListEh()) {}

TBookmarkListEh::~TBookmarkListEh() {
  // The grid is let go first, so that nothing the base class does while it is torn down is
  // reported to it.
  FGrid = nullptr;
  delete FRowsRef;
}

void TBookmarkListEh::BeforeDestruction() {
  FGrid = nullptr;
  TBMListEh::BeforeDestruction();
}

TDataSet* TBookmarkListEh::GetDataSet() { return FGrid ? FGrid->DataLink()->DataSet() : nullptr; }

void TBookmarkListEh::notifyGrid(const TBookmark& Item, TListNotification Action) {
  if (FGrid) FGrid->DoSelectedRowsItemChanged(Item, Action);
}

void TBookmarkListEh::AppendItem(const TBookmark& Item) {
  // The base method is called directly, as this class's own InsertItem would inform the grid a
  // second time.
  TBMListEh::InsertItem(Count(), Item);
  notifyGrid(Item, lnAdded);
}

void TBookmarkListEh::InsertItem(Integer Index, const TBookmark& Item) {
  TBMListEh::InsertItem(Index, Item);
  notifyGrid(Item, lnAdded);
}

void TBookmarkListEh::DeleteItem(Integer Index) {
  // The bookmark is copied before the deletion because the notice to the grid still needs it.
  const TBookmark Item = GetItem(Index);
  TBMListEh::DeleteItem(Index);
  notifyGrid(Item, lnDeleted);
}

void TBookmarkListEh::Invalidate() {
  if (FGrid) FGrid->Invalidate();
}

void TBookmarkListEh::Changed() {
  TBMListEh::Changed();
  if (!FGrid || !FGrid->Selection()) return;
  TDBGridEhSelection* Selection = FGrid->Selection();
  const TSelectionUpdate Update(Selection);
  // Marking a record takes the selection over from another kind. Clear acts on the old kind, so it
  // empties that list and leaves the new bookmarks alone, and only then is the kind switched.
  if (Selection->SelectionType() != gstRecordBookmarks && Count() > 0) {
    Selection->Clear();
    Selection->setTypeQuietly(gstRecordBookmarks);
  }
  // When the last bookmark has gone, this sets the kind back to none before the grid is told.
  Selection->UpdateState();
  Selection->SelectionChanged();
}

void TBookmarkListEh::SetCurrentRowSelected(bool Value) {
  TDataSet* DataSet = GetDataSet();
  // An empty dataset has no record to mark, while a request to unmark is still passed on.
  if (Value && DataSet && DataSet->IsEmpty()) return;
  TBMListEh::SetCurrentRowSelected(Value);
  if (FGrid) FGrid->InvalidateRow(FGrid->Row());
}

void TBookmarkListEh::UpdateState() {
  if (FGrid && FGrid->Selection()) FGrid->Selection()->UpdateState();
}

void TBookmarkListEh::Clear() {
  // The record references are dropped even when there are no bookmarks, since AssignAsBaseRef
  // fills them without adding any.
  FRowsRef->Clear();
  if (Count() > 0) TBMListEh::Clear();
}

void TBookmarkListEh::Assign(TBookmarkListEh* Rows) {
  Clear();
  for (Integer I = 0; I < Rows->Count(); ++I) AppendItem(Rows->GetItem(I));
}

void TBookmarkListEh::AssignAsBaseRef(TBookmarkListEh* Rows) {
  Clear();
  TCustomDBGridEh* SourceGrid = Rows->Grid();
  // References can be taken only from a source whose dataset is active and kept in a memory table;
  // otherwise the list stays empty.
  if (!SourceGrid || !SourceGrid->HasIntMemTable() || !linkActive(SourceGrid)) return;
  IMemTableEh* MemTable = SourceGrid->IntMemTable();
  TDataSet* DataSet = SourceGrid->DataLink()->DataSet();
  for (Integer I = 0; I < MemTable->InstantReadRowCount(); ++I) {
    MemTable->InstantReadEnter(I);
    // Each entered row is left again at the end of its pass, even if the bookmark search throws.
    const TScopeExit Leave([MemTable] { MemTable->InstantReadLeave(); });
    // Walking the table and not the bookmark list puts the references in the order of the table's
    // rows.
    if (Rows->IndexOf(DataSet->Bookmark()) >= 0) FRowsRef->Add(MemTable->Rec());
  }
}

// The result spans from the first to the last marked row found, gaps included: data rows 2 and 5
// with an offset of 1 give grid rows 3 to 6. Marked records outside the scanned rows do not count.
TGridRect TBookmarkListEh::SelectionToGridRect() {
  Integer First = -1, Last = -1;
  auto Note = [&](Integer Row, const TBookmark& Bookmark) {
    if (IndexOf(Bookmark) < 0) return;
    if (First < 0) First = Row;
    Last = std::max(Last, Row);
  };
  if (linkActive(FGrid) && Count() > 0) {
    if (FGrid->ViewScrollAvailable()) {
      // With view scrolling only the rows around the visible part are read, not the whole table.
      // The offset turns grid rows into data rows.
      const Integer Top = FGrid->TopRow() - FGrid->GetTopDataOffset();
      const Integer End = std::min(Top + FGrid->GetVisibleDataRowCount(), FGrid->RowCount() - FGrid->GetTopDataOffset() - 1);
      TDataSet* DataSet = GetDataSet();
      for (Integer Row = Top; Row <= End; ++Row) {
        FGrid->InstantReadDataRowEnter(Row);
        const TScopeExit Leave([this] { FGrid->InstantReadDataRowLeave(); });
        Note(Row, DataSet->Bookmark());
      }
    } else {
      forEachBufferedBookmark(FGrid, [&](int Row, const TBookmark& Bookmark) {
        Note(Row, Bookmark);
        return true;
      });
    }
  }
  // First is set only when the grid is linked and active, so the lines below may use FGrid without
  // a test.
  if (First < 0) return MakeGridRectEh(-1, -1, -1, -1);
  const Integer Offset = FGrid->GetTopDataOffset();
  Integer Bottom = Offset + Last;
  if (Bottom >= FGrid->RowCount()) Bottom = FGrid->RowCount() - 1;
  // A marked record is selected as a whole, so the range covers all columns.
  return MakeGridRectEh(0, Offset + First, FGrid->ColCount() - 1, Bottom);
}

void TBookmarkListEh::UserSelectAll() {
  if (!linkActive(FGrid)) return;
  TDataSet* DataSet = GetDataSet();
  DataSet->DisableControls();
  BeginUpdate();
  const TScopeExit Enable([this, DataSet] {
    DataSet->EnableControls();
    EndUpdate();
  });
  const TBookmark Saved = DataSet->Bookmark();
  // Scope exits run in reverse order, so the dataset returns to the saved record while its
  // controls are still disabled; then they are enabled and the held notice goes out.
  const TScopeExit Back([DataSet, &Saved] { DataSet->GotoBookmark(Saved); });
  DataSet->First();
  while (!DataSet->Eof()) {
    FGrid->CheckSetCurrentRowSelected(true);
    DataSet->Next();
  }
}

// ---------------------------------------------------------------------------
// TDBGridEhSelectionCols

TDBGridEhSelection* TDBGridEhSelectionCols::selection() const { return FGrid ? FGrid->Selection() : nullptr; }

Integer TDBGridEhSelectionCols::IndexOf(TColumnEh* Column) const {
  auto It = std::find(FList.begin(), FList.end(), Column);
  return It == FList.end() ? -1 : Integer(It - FList.begin());
}

void TDBGridEhSelectionCols::insertSorted(TColumnEh* Column) {
  // Columns are kept in index order: with 1, 4 and 7 listed, column 5 goes in front of 7.
  auto It = std::find_if(FList.begin(), FList.end(), [Column](TColumnEh* C) { return C->Index() > Column->Index(); });
  FList.insert(It, Column);
}

void TDBGridEhSelectionCols::remove(TColumnEh* Column) { std::erase(FList, Column); }

void TDBGridEhSelectionCols::repaint(TColumnEh* Column) {
  if (FGrid) FGrid->InvalidateCol(FGrid->DataColToGridCol(Column->Index()));
}

void TDBGridEhSelectionCols::Add(TColumnEh* Column) {
  // There is no check for a duplicate here; Select and InvertSelect test the list before they call
  // this.
  insertSorted(Column);
  if (TDBGridEhSelection* Selection = selection()) Selection->SelectionChanged();
}

void TDBGridEhSelectionCols::Select(TColumnEh* ACol, bool AddSel) {
  if (!FGrid) return;  // a copy without a grid is never clicked
  TDBGridEhSelection* Selection = selection();
  const TSelectionUpdate Update(Selection);
  if (Selection->SelectionType() != gstColumns) Selection->Clear();
  // Clear also forgets the anchor and sets the kind to none, so both have to be set after it.
  if (!AddSel) Clear();
  if (!listed(ACol)) Add(ACol);
  repaint(ACol);
  FAnchor = ACol;
  FShiftCol = ACol;
  Selection->SetSelectionType(gstColumns);
  // A plain selection starts afresh, so a later extension must not undo columns recorded by an
  // earlier one.
  FShiftSelectedCols.clear();
}

void TDBGridEhSelectionCols::InvertSelect(TColumnEh* ACol) {
  if (!FGrid) return;  // a copy without a grid is never clicked
  TDBGridEhSelection* Selection = selection();
  const TSelectionUpdate Update(Selection);
  if (Selection->SelectionType() != gstColumns) Selection->Clear();
  if (listed(ACol)) {
    remove(ACol);
    Selection->SelectionChanged();
  } else {
    Add(ACol);
  }
  repaint(ACol);
  FAnchor = ACol;
  FShiftCol = ACol;
  // Taking out the last column leaves no selection at all, so the kind goes back to none.
  Selection->SetSelectionType(Count() > 0 ? gstColumns : gstNon);
  FShiftSelectedCols.clear();
}

// Handles one column of a shift extension. Adding means the extension reaches the column,
// otherwise it draws back from it. The state of the anchor decides whether reaching selects or
// deselects, and FShiftSelectedCols records what was changed so that drawing back can undo just
// that.
void TDBGridEhSelectionCols::shiftStep(TColumnEh* Column, bool Adding, bool AnchorListed) {
  const bool Listed = listed(Column);
  const bool Recorded = std::find(FShiftSelectedCols.begin(), FShiftSelectedCols.end(), Column) !=
                        FShiftSelectedCols.end();
  bool Changed = false;
  if (Adding) {
    // the extension's own change: selecting from a selected anchor,
    // deselecting from a deselected one
    if (AnchorListed && !Listed && Column->Visible()) {
      insertSorted(Column);
      Changed = true;
    } else if (!AnchorListed && Listed && Column != FAnchor) {
      // The anchor is left out, as removing it would lose the state the extension started from.
      remove(Column);
      Changed = true;
    }
    if (Changed && !Recorded) FShiftSelectedCols.push_back(Column);
  } else if (AnchorListed) {
    if (!Listed || Column == FAnchor) return;
    // A column selected before the extension is not recorded and therefore stays selected when the
    // extension draws back.
    if (Recorded) {
      remove(Column);
      std::erase(FShiftSelectedCols, Column);
    }
    // Only recorded columns were taken out, but the column is repainted either way.
    Changed = true;
  } else if (!Listed && Column->Visible() && Recorded) {
    insertSorted(Column);
    std::erase(FShiftSelectedCols, Column);
    Changed = true;
  }
  if (!Changed) return;
  repaint(Column);
  selection()->SelectionChanged();
}

void TDBGridEhSelectionCols::SelectShift(TColumnEh* ACol) {
  if (!FGrid) return;  // a copy without a grid is never clicked
  TDBGridEhSelection* Selection = selection();
  const TSelectionUpdate Update(Selection);
  if (Selection->SelectionType() != gstColumns) Selection->Clear();
  // Without an anchor there is nothing to extend from, so the click acts as an ordinary added
  // selection and sets one.
  if (!FAnchor) {
    Select(ACol, /*AddSel=*/true);
  } else {
    const Integer A = FAnchor->Index();
    const Integer S = FShiftCol ? FShiftCol->Index() : A;
    const Integer C = ACol->Index();
    // A is the anchor, S the end of the last extension and C the clicked column. The walk normally
    // runs from S to C and extends; the cases below change its start, end or direction of effect.
    Integer From = S, To = C, Step = C < S ? -1 : 1, Toggle = -1;
    bool Adding = true;
    if (A != S && C == S) {
      From = C;
    } else if (A < S && C < S) {
      // Drawing back undoes from S to just before C. With A = 2, S = 6 and C = 4 columns 6 and 5
      // are undone and 4 stays.
      Adding = false;
      // Crossing the anchor undoes one side and extends on the other. With A = 2, S = 5 and C = 0
      // columns 5, 4 and 3 are undone, and from 2 on the walk adds.
      if (C < A)
        Toggle = A;
      else
        To = C + 1;
    } else if (A > S && C > S) {
      Adding = false;
      if (C > A)
        Toggle = A;
      else
        To = C - 1;
    } else if (A == S) {
      From = A;
      Step = C < A ? -1 : 1;
    }
    // Read once before the walk, so that every step follows the same direction.
    const bool AnchorListed = listed(FAnchor);
    TDBGridColumnsEh* Columns = FGrid->Columns();
    for (Integer I = From;; I += Step) {
      if (I == Toggle) Adding = !Adding;
      if (I >= 0 && I < Columns->Count()) shiftStep(Columns->Items(I), Adding, AnchorListed);
      // The end is tested after the step, so To is included and a walk of a single column still
      // runs once.
      if (I == To) break;
    }
  }
  // The next extension is measured from this column, while the anchor stays where it was.
  FShiftCol = ACol;
  Selection->SetSelectionType(Count() > 0 ? gstColumns : gstNon);
}

void TDBGridEhSelectionCols::Clear() {
  // With no grid, or one being destroyed, only the list is emptied: there is nothing to repaint or
  // inform.
  if (!FGrid || destroying(FGrid)) {
    FList.clear();
    return;
  }
  // The columns are repainted while the list still names them.
  for (TColumnEh* Column : FList) repaint(Column);
  const bool Removed = !FList.empty();
  FList.clear();
  FAnchor = nullptr;
  TDBGridEhSelection* Selection = selection();
  if (!Selection) return;
  // SetSelectionType sends the notice itself, so a separate one is needed only when the kind was
  // already none and columns were in fact removed.
  if (Selection->SelectionType() != gstNon)
    Selection->SetSelectionType(gstNon);
  else if (Removed)
    Selection->SelectionChanged();
}

void TDBGridEhSelectionCols::Refresh() {
  if (!FGrid) return;
  TDBGridColumnsEh* Columns = FGrid->Columns();
  // Only pointers are compared, so entries for columns that the grid no longer has are dropped
  // before the sort reads their Index.
  std::erase_if(FList, [Columns](TColumnEh* C) {
    for (Integer I = 0; I < Columns->Count(); ++I)
      if (Columns->Items(I) == C) return false;
    return true;
  });
  // Columns may have been moved since they were selected, so index order is restored.
  std::stable_sort(FList.begin(), FList.end(), [](TColumnEh* L, TColumnEh* R) { return L->Index() < R->Index(); });
}

// Clears every reference to the column, the anchor and the last shift column included, so none is
// left dangling. It sends no notice and repaints nothing.
void TDBGridEhSelectionCols::Forget(TColumnEh* Column) {
  remove(Column);
  std::erase(FShiftSelectedCols, Column);
  if (FAnchor == Column) FAnchor = nullptr;
  if (FShiftCol == Column) FShiftCol = nullptr;
}

TGridRect TDBGridEhSelectionCols::SelectionToGridRect() {
  Integer Left = -1, Right = -1;
  if (!FList.empty()) {
    Left = FList.front()->Index();
    Right = FList.back()->Index();
    // The bounds are searched over the whole list, so they hold even if columns were moved and the
    // list has not been sorted again.
    for (TColumnEh* C : FList) {
      Left = std::min(Left, C->Index());
      Right = std::max(Right, C->Index());
    }
  }
  return MakeGridRectEh(FGrid->DataColToGridCol(Left), 0, FGrid->DataColToGridCol(Right), FGrid->FullRowCount() - 1);
}

// ---------------------------------------------------------------------------
// TDBGridEhSelectionRect

void TDBGridEhSelectionRect::checkActive(const char* Where) const {
  // Bookmarks can be ordered only through an active dataset, so the bounds raise an error without
  // one.
  if (!linkActive(FGrid)) RaiseGridOperationErrorEh(QString::fromLatin1(Where));
}

Integer TDBGridEhSelectionRect::compare(const TBookmark& A, const TBookmark& B) {
  return sign(CompareBookmarksEh(FGrid->DataLink()->DataSet(), A, B));
}

TBookmark TDBGridEhSelectionRect::TopRow() {
  checkActive("Error in TDBGridEhSelectionRect.GetTopRow");
  // The anchor may lie on either side of the shift cell, so the bounds are worked out on request
  // and not stored in order. An anchor in column 5 and a shift cell in column 2 give columns 2 to
  // 5.
  return compare(FAnchor.Row, FShiftCell.Row) <= 0 ? FAnchor.Row : FShiftCell.Row;
}

TBookmark TDBGridEhSelectionRect::BottomRow() {
  checkActive("Error in TDBGridEhSelectionRect.GetBottomRow");
  return compare(FAnchor.Row, FShiftCell.Row) >= 0 ? FAnchor.Row : FShiftCell.Row;
}

Integer TDBGridEhSelectionRect::LeftCol() {
  checkActive("Error in TDBGridEhSelectionRect.GetLeftCol");
  return std::min(FAnchor.Col, FShiftCell.Col);
}

Integer TDBGridEhSelectionRect::RightCol() {
  checkActive("Error in TDBGridEhSelectionRect.GetRightCol");
  return std::max(FAnchor.Col, FShiftCell.Col);
}

bool TDBGridEhSelectionRect::DataCellSelected(Integer DataCol, const TBookmark& DataRow) {
  checkActive("Error in function TDBGridEhSelectionRect.CellSelected");
  // The columns are plain numbers and are tested before any bookmarks are compared. All four
  // bounds are inclusive.
  if (DataCol < LeftCol() || DataCol > RightCol()) return false;
  return compare(TopRow(), DataRow) <= 0 && compare(DataRow, BottomRow()) <= 0;
}

void TDBGridEhSelectionRect::Clear() {
  FAnchor = TDBCell();
  FShiftCell = TDBCell();
  if (!FGrid) return;
  FGrid->Invalidate();
  if (FGrid->Selection()) FGrid->Selection()->SelectionChanged();
}

void TDBGridEhSelectionRect::Assign(const TDBGridEhSelectionRect* Source) {
  // Clear comes first because it resets both cells, which are then filled from the source.
  Clear();
  FAnchor = Source->FAnchor;
  FShiftCell = Source->FShiftCell;
}

TRect TDBGridEhSelectionRect::screenRect(Integer C1, Integer C2, TBookmark R1, TBookmark R2) {
  if (C1 > C2) std::swap(C1, C2);
  if (compare(R1, R2) > 0) std::swap(R1, R2);
  const Integer Offset = FGrid->GetTopDataOffset();
  Integer Top = -1, Bottom = -1;
  if (FGrid->ViewScrollAvailable()) {
    // The memory table can give the row of a bookmark directly, while otherwise only the buffered
    // rows can be searched.
    Top = FGrid->IntMemTable()->InstantReadIndexOfBookmark(R1);
    Bottom = FGrid->IntMemTable()->InstantReadIndexOfBookmark(R2);
  } else {
    const int Count = FGrid->DataLink()->RecordCount();
    TBookmark First, Last;
    forEachBufferedBookmark(FGrid, [&](int Row, const TBookmark& Bookmark) {
      if (Row == 0) First = Bookmark;
      if (Row == Count - 1) Last = Bookmark;
      if (compare(Bookmark, R1) == 0) Top = Row;
      if (compare(Bookmark, R2) == 0) Bottom = Row;
      return true;
    });
    // A range that starts above the buffer is cut off at row 0. A start that was not found and is
    // not above counts as just below the buffer.
    if (Count > 0 && compare(R1, First) < 0)
      Top = 0;
    else if (Top < 0)
      Top = Count;
    // A range that ends below the buffer runs to the last visible row. One that ends above it
    // leaves Bottom at -1, and an empty rectangle is returned.
    if (Count > 0 && compare(R2, Last) > 0) Bottom = FGrid->GetVisibleDataRowCount() - 1;
  }
  if (C1 < 0 || Top < 0 || Bottom < 0) return TRect();
  return FGrid->CellRangeRect(FGrid->DataColToGridCol(C1), Top + Offset, FGrid->DataColToGridCol(C2), Bottom + Offset);
}

void TDBGridEhSelectionRect::Select(Integer ACol, const TBookmark& ARow, bool AddSel) {
  if (!FGrid) return;  // a copy without a grid is never clicked
  TDBGridEhSelection* Selection = FGrid->Selection();
  const TSelectionUpdate Update(Selection);
  const bool WasRectangle = Selection->SelectionType() == gstRectangle;
  if (!WasRectangle) Selection->Clear();
  // The old cells are kept for comparison, as the repaint and the notice below depend on what
  // changed.
  const TDBCell OldAnchor = FAnchor;
  const TDBCell OldShift = FShiftCell;
  // Extending keeps an anchor that is already set, so the rectangle always spans from the first
  // cell to the latest one.
  if (!(FAnchor.IsSet() && AddSel)) FAnchor = TDBCell{ACol, ARow};
  FShiftCell = TDBCell{ACol, ARow};

  const bool Active = linkActive(FGrid);
  // Bookmarks are compared through the dataset when it is active, since equal records may have
  // different bookmark bytes; otherwise their contents must do.
  auto SameRow = [&](const TBookmark& A, const TBookmark& B) { return Active ? compare(A, B) == 0 : A == B; };
  // A single cell is no rectangle, so the kind stays or becomes none, yet the anchor is kept for
  // the next extension.
  if (FAnchor.Col != FShiftCell.Col || !SameRow(FAnchor.Row, FShiftCell.Row))
    Selection->SetSelectionType(gstRectangle);
  else if (Selection->SelectionType() == gstRectangle)
    Selection->SetSelectionType(gstNon);

  if (Active && FGrid->HandleAllocated()) {
    Integer OldLeft = OldAnchor.Col, OldRight = OldShift.Col;
    // one cell of a record is drawn as the current cell, a wider range as a
    // row band: switching between them repaints the whole old record
    if (SameRow(OldAnchor.Row, OldShift.Row) && SameRow(FAnchor.Row, FShiftCell.Row)) {
      const bool OldOneCol = OldAnchor.Col == OldShift.Col;
      const bool NewOneCol = FAnchor.Col == FShiftCell.Col;
      if (OldOneCol != NewOneCol) {
        OldLeft = 0;
        OldRight = FGrid->Columns()->Count() - 1;
      }
    }
    const TRect OldRect = OldAnchor.IsSet() ? screenRect(OldLeft, OldRight, OldAnchor.Row, OldShift.Row) : TRect();
    const TRect NewRect = screenRect(FAnchor.Col, FShiftCell.Col, FAnchor.Row, FShiftCell.Row);
    // Only the difference between old and new is repainted, without erasing, which keeps a drag
    // from flickering.
    for (const TRect& Strip : SelectionRectDifferenceStripsEh(OldRect, NewRect)) {
      const gdi::RECT R = Strip;
      gdi::InvalidateRect(FGrid->Handle(), &R, /*Erase=*/false);
    }
    // the titles and footers of the rectangle's columns are highlighted too
    // (IsFixedCellInSelection), so they repaint when its columns change
    const bool IsRectangle = Selection->SelectionType() == gstRectangle;
    const auto columns = [](bool Rectangle, const TDBCell& A, const TDBCell& B) {
      // Anything but a rectangle counts as -1 to -1, so starting or ending one also shows up as a
      // change of columns.
      return Rectangle ? std::pair(std::min(A.Col, B.Col), std::max(A.Col, B.Col)) : std::pair(-1, -1);
    };
    if (columns(WasRectangle, OldAnchor, OldShift) != columns(IsRectangle, FAnchor, FShiftCell)) {
      FGrid->InvalidateTitle();
      FGrid->InvalidateFooter();
    }
  }
  // bookmarks by identity: a newly passed equal bookmark counts as a change
  auto SameCell = [](const TDBCell& A, const TDBCell& B) {
    return A.Col == B.Col && A.Row.constData() == B.Row.constData();
  };
  if (!SameCell(OldAnchor, FAnchor) || !SameCell(OldShift, FShiftCell)) Selection->SelectionChanged();
}

TGridRect TDBGridEhSelectionRect::SelectionToGridRect() {
  TGridRect Result = MakeGridRectEh(-1, -1, -1, -1);
  if (!linkActive(FGrid)) return Result;
  const Integer Left = FGrid->DataColToGridCol(LeftCol());
  const Integer Right = FGrid->DataColToGridCol(RightCol());
  const TBookmark Top = TopRow(), Bottom = BottomRow();
  Integer TopIndex = -1, BottomIndex = -1;
  if (FGrid->ViewScrollAvailable()) {
    TopIndex = FGrid->IntMemTable()->InstantReadIndexOfBookmark(Top);
    BottomIndex = FGrid->IntMemTable()->InstantReadIndexOfBookmark(Bottom);
  } else {
    forEachBufferedBookmark(FGrid, [&](int Row, const TBookmark& Bookmark) {
      // Top becomes the first buffered row at or after the range's start and Bottom the last at or
      // before its end. Records 5 to 12 with 10 to 19 in the buffer give rows 0 to 2; a range
      // wholly outside leaves one of them at -1.
      if (TopIndex < 0 && compare(Bookmark, Top) >= 0) TopIndex = Row;
      if (compare(Bookmark, Bottom) <= 0) BottomIndex = Row;
      return true;
    });
  }
  if (TopIndex < 0 || BottomIndex < 0) return Result;
  const Integer Offset = FGrid->GetTopDataOffset();
  return MakeGridRectEh(Left, TopIndex + Offset, Right, BottomIndex + Offset);
}

// ---------------------------------------------------------------------------
// TDBGridEhSelection

TDBGridEhSelection::TDBGridEhSelection(TCustomDBGridEh* AGrid)
    : FColumns(new TDBGridEhSelectionCols(AGrid)),
      FGrid(AGrid),
      FRect(new TDBGridEhSelectionRect(AGrid)),
      FBMList(new TBookmarkListEh(AGrid)) {}

TDBGridEhSelection::~TDBGridEhSelection() {
  FreeAndNil(FColumns);
  FreeAndNil(FRect);
  FreeAndNil(FBMList);
}

// With a grid the bookmarks are the grid's; the selection's own list is used directly only by one
// without a grid.
TBookmarkListEh* TDBGridEhSelection::Rows() const { return FGrid ? FGrid->Bookmarks() : FBMList; }

void TDBGridEhSelection::SelectionChanged() {
  if (!FGrid || Updating()) {
    // The change is only remembered here, and EndUpdate sends it once the count is back at zero.
    FSelectionChanged = true;
    return;
  }
  // Cleared before the call, so a change held back while the grid responds is not wiped out
  // afterwards.
  FSelectionChanged = false;
  FGrid->SelectionChanged();
}

void TDBGridEhSelection::EndUpdate() {
  --FUpdateCount;
  // Updates may be nested; only the outermost end sends the notice, and only if something changed.
  if (FUpdateCount == 0 && FSelectionChanged) SelectionChanged();
}

void TDBGridEhSelection::SetSelectionType(TDBGridEhSelectionType Value) {
  if (Value == FSelectionType) return;
  FSelectionType = Value;
  SelectionChanged();
  if (FGrid) FGrid->InvalidateEditor();
}

void TDBGridEhSelection::Clear() {
  const TSelectionUpdate Update(this);
  const TDBGridEhSelectionType Old = FSelectionType;
  // The kind is reset before the list is emptied, because the lists look at it while clearing: the
  // columns would otherwise set it themselves.
  FSelectionType = gstNon;
  switch (Old) {
    case gstRecordBookmarks:
      if (TBookmarkListEh* List = Rows()) List->Clear();
      break;
    case gstRectangle:
      FRect->Clear();
      break;
    case gstColumns:
      FColumns->Clear();
      break;
    // Selecting everything fills no list, so the notice and the repaint have to be made here.
    case gstAll:
      SelectionChanged();
      if (FGrid) FGrid->Invalidate();
      break;
    case gstNon:
      break;
  }
  // An editor that should always show is brought back once nothing is selected, but not during
  // filter editing or destruction.
  if (FGrid && FGrid->Options().Contains(dgAlwaysShowEditor) && !FGrid->FilterEditMode() && !destroying(FGrid))
    FGrid->ShowEditor();
}

void TDBGridEhSelection::SelectAll() {
  if (FSelectionType == gstAll) return;
  const TSelectionUpdate Update(this);
  // The old kind is cleared first so that its list does not keep entries that nothing would empty
  // later.
  if (FSelectionType != gstNon) Clear();
  FSelectionType = gstAll;
  if (FGrid) FGrid->Invalidate();
  SelectionChanged();
}

bool TDBGridEhSelection::DataCellSelected(Integer DataCol, const TBookmark& DataRow) {
  switch (FSelectionType) {
    case gstRecordBookmarks: {
      Integer Index;
      TBookmarkListEh* List = Rows();
      return List && List->Count() > 0 && List->Find(DataRow, Index);
    }
    case gstRectangle:
      // A negative column is refused here before the rectangle, which raises an error without an
      // active dataset, is asked.
      return DataCol >= 0 && FRect->DataCellSelected(DataCol, DataRow);
    case gstColumns:
      // The index is checked against the column count, so a column outside the range is simply not
      // selected.
      return DataCol >= 0 && FGrid && DataCol < FGrid->Columns()->Count() &&
             FColumns->IndexOf(FGrid->Columns()->Items(DataCol)) >= 0;
    case gstAll:
      return true;
    case gstNon:
      break;
  }
  return false;
}

TGridRect TDBGridEhSelection::SelectionToGridRect() {
  switch (FSelectionType) {
    case gstRecordBookmarks:
      return FGrid ? Rows()->SelectionToGridRect() : MakeGridRectEh(-1, -1, -1, -1);
    case gstRectangle:
      return FRect->SelectionToGridRect();
    case gstColumns:
      return FGrid ? FColumns->SelectionToGridRect() : MakeGridRectEh(-1, -1, -1, -1);
    case gstAll:
      return FGrid ? MakeGridRectEh(0, 0, FGrid->ColCount(), FGrid->RowCount())
                   : MakeGridRectEh(-1, -1, -1, -1);
    case gstNon:
      break;
  }
  return MakeGridRectEh(-1, -1, -1, -1);
}

void TDBGridEhSelection::Refresh() {
  if (!FGrid) return;
  if (FSelectionType == gstRecordBookmarks) {
    // Bookmarks can be checked for validity only against an active dataset, so without one they
    // are left as they are.
    if (linkActive(FGrid)) Rows()->Refresh(/*DeleteInvalid=*/true);
  } else if (FSelectionType == gstColumns && FColumns->Count() == 0) {
    FSelectionType = gstNon;
    FGrid->Invalidate();
  }
}

void TDBGridEhSelection::UpdateState() {
  if (!FGrid) return;
  const bool NoRows = FSelectionType == gstRecordBookmarks && (!Rows() || Rows()->Count() == 0);
  const bool NoColumns = FSelectionType == gstColumns && FColumns->Count() == 0;
  // Acts only when the kind in force has run empty. It sends no notice itself;
  // TBookmarkListEh::Changed does so right after calling it.
  if (!NoRows && !NoColumns) return;
  FSelectionType = gstNon;
  FGrid->Invalidate();
}

void TDBGridEhSelection::LinkActive(bool Value) {
  // The list learns the new state of the link before Clear works on it. The selection is dropped
  // on opening as well as on closing, as bookmarks do not carry over.
  if (TBookmarkListEh* List = Rows()) List->SetLinkActive(Value);
  Clear();
}

void TDBGridEhSelection::copyFrom(TDBGridEhSelection* Source, bool RowsByRef) {
  const TSelectionUpdate Update(this);
  // When both are of one kind the old entries are not cleared here: the bookmark lists and the
  // rectangle clear themselves as they are assigned.
  if (Source->FSelectionType != FSelectionType) Clear();
  switch (Source->FSelectionType) {
    case gstRecordBookmarks:
      if (RowsByRef)
        Rows()->AssignAsBaseRef(Source->Rows());
      else
        Rows()->Assign(Source->Rows());
      break;
    case gstRectangle:
      FRect->Assign(Source->FRect);
      break;
    case gstColumns:
      FColumns->Assign(Source->FColumns);
      break;
    case gstAll:
      SelectAll();
      break;
    case gstNon:
      break;
  }
  // Set last, since clearing resets the kind on the way and record references alone would not set
  // it.
  FSelectionType = Source->FSelectionType;
}

void TDBGridEhSelection::Assign(TDBGridEhSelection* Source) { copyFrom(Source, /*RowsByRef=*/false); }

void TDBGridEhSelection::AssignAsBaseRef(TDBGridEhSelection* Source) { copyFrom(Source, /*RowsByRef=*/true); }
