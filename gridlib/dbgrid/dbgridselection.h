// The data grid's selection and its selected-rows list.
//
// A grid owns one TDBGridEhSelection, which holds one kind at a time:
//   gstRecordBookmarks  whole records, by bookmark, in the grid's
//                       TBookmarkListEh (sorted in dataset order)
//   gstRectangle        data cells between an anchor cell and a shift cell
//   gstColumns          a set of columns, sorted by Index
//   gstAll              the whole grid
//   gstNon              nothing
// Selecting one kind clears the previous kind first.  Every change is told
// to the grid through SelectionChanged; inside BeginUpdate/EndUpdate the
// notice is held back and sent once when the outermost bracket closes.
//
// Cells are addressed by data column (the column's place in the grid's
// Columns) and record bookmark.  A selection without a grid only holds what
// AssignAsBaseRef takes over (the grid's search filter uses one).
#pragma once

#include "gridlib/base/bookmarklist.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/ui/graphics/geometry.h"

#include <vector>

class TCustomDBGridEh;
class TObjectListEh;
class TDBGridEhSelection;

RTL_ENUM(TDBGridEhSelectionType, gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon)
using TDBGridEhAllowedSelection = TDBGridEhSelectionType;
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType>;

// A data cell: data column (-1 unset) and record bookmark (empty unset).
struct TDBCell {
  Integer Col = -1;
  TBookmark Row;
  bool IsSet() const { return Col != -1 || !Row.isEmpty(); }
};

// The pieces of the screen area that differ between an old and a new
// rectangle (bounds inclusive): both whole when they do not meet, else up to
// four strips along the edges of their union; empty strips are left out.
std::vector<TRect> SelectionRectDifferenceStripsEh(const TRect& A, const TRect& B);

// ---------------------------------------------------------------------------
// TBookmarkListEh

// The selected rows of a grid; tells the grid of every bookmark added or
// deleted and keeps the grid's selection kind in step.
class TBookmarkListEh : public TBMListEh {
  RTL_CLASS(TBookmarkListEh, TBMListEh)
public:
  // AGrid is not owned; nil for a list that only holds bookmarks.
  explicit TBookmarkListEh(TCustomDBGridEh* AGrid);
  ~TBookmarkListEh() override;
  // Forgets the grid before the base empties the list.
  void BeforeDestruction() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  // Clears, then appends every bookmark of Rows in order.
  void Assign(TBookmarkListEh* Rows);
  // Clears, then (over a memory table) takes the memory record of every row
  // Rows holds.  The records are referenced, not owned: they must not
  // outlive their table's rows.
  void AssignAsBaseRef(TBookmarkListEh* Rows);
  TObjectListEh* RowsRef() const { return FRowsRef; }
  // The grid rows that show listed records, all columns; (-1,-1,-1,-1)
  // when no visible row is listed.
  TGridRect SelectionToGridRect();

  // reimplemented, in slot order
  TDataSet* GetDataSet() override;
  void AppendItem(const TBookmark& Item) override;
  void InsertItem(Integer Index, const TBookmark& Item) override;
  void Invalidate() override;
  void Changed() override;
  // Selecting needs a current record: on an empty dataset it does nothing.
  void SetCurrentRowSelected(bool Value) override;
  void UpdateState() override;
  void Clear() override;
  void DeleteItem(Integer Index) override;

  // introduced virtuals
  // Offers every record to the grid's row-selection check and returns to
  // the starting record; nothing on an inactive link.
  virtual void UserSelectAll();

private:
  void notifyGrid(const TBookmark& Item, TListNotification Action);

  TCustomDBGridEh* FGrid;
  TObjectListEh* FRowsRef;
};

// ---------------------------------------------------------------------------
// TDBGridEhSelectionCols

// The selected columns, sorted by Index.  The columns are the grid's; the
// list owns none of them, so the grid tells it when one is deleted (Forget).
class TDBGridEhSelectionCols : public TObject {
  RTL_CLASS(TDBGridEhSelectionCols, TObject)
public:
  explicit TDBGridEhSelectionCols(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

  Integer Count() const { return Integer(FList.size()); }
  TColumnEh* Items(Integer Index) const { return FList[size_t(Index)]; }
  Integer IndexOf(TColumnEh* Column) const;
  const TColumnsEhList& List() const { return FList; }
  TColumnEh* Anchor() const { return FAnchor; }
  TColumnEh* ShiftCol() const { return FShiftCol; }
  const TColumnsEhList& ShiftSelectedCols() const { return FShiftSelectedCols; }

  // Inserts in Index order and tells the selection.
  void Add(TColumnEh* Column);
  // A plain click (AddSel false) or an added click on a column title.
  void Select(TColumnEh* ACol, bool AddSel);
  // A control-click: the column leaves the list when listed, else joins it.
  void InvertSelect(TColumnEh* ACol);
  // A shift-click: extends from the anchor to ACol, undoing what the
  // previous extension added beyond it; hidden columns are never added.
  void SelectShift(TColumnEh* ACol);
  // Repaints the listed columns, empties the list and forgets the anchor.
  void Clear();
  // Drops columns the grid no longer has and sorts by Index.
  void Refresh();
  // Copies the list (not the anchor).
  void Assign(const TDBGridEhSelectionCols* Source) { FList = Source->FList; }
  // The grid is deleting Column: no list and no anchor may keep it.
  void Forget(TColumnEh* Column);
  TGridRect SelectionToGridRect();

private:
  TDBGridEhSelection* selection() const;
  bool listed(TColumnEh* Column) const { return IndexOf(Column) >= 0; }
  void insertSorted(TColumnEh* Column);
  void remove(TColumnEh* Column);
  void repaint(TColumnEh* Column);
  void shiftStep(TColumnEh* Column, bool Adding, bool AnchorListed);

  TColumnsEhList FList;
  TColumnEh* FAnchor = nullptr;
  TCustomDBGridEh* FGrid;
  TColumnEh* FShiftCol = nullptr;
  TColumnsEhList FShiftSelectedCols;
};

// ---------------------------------------------------------------------------
// TDBGridEhSelectionRect

// A rectangle of data cells between the anchor and the shift cell.  Its
// rows follow the dataset's order, so the reads need an active data link
// and raise EInvalidGridOperationEh without one.
class TDBGridEhSelectionRect : public TObject {
  RTL_CLASS(TDBGridEhSelectionRect, TObject)
public:
  explicit TDBGridEhSelectionRect(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

  TCustomDBGridEh* Grid() const { return FGrid; }
  const TDBCell& Anchor() const { return FAnchor; }
  const TDBCell& ShiftCell() const { return FShiftCell; }

  // With an anchor and AddSel only the shift cell moves, else both cells.
  void Select(Integer ACol, const TBookmark& ARow, bool AddSel);
  void Clear();
  void Assign(const TDBGridEhSelectionRect* Source);
  TBookmark TopRow();
  TBookmark BottomRow();
  Integer LeftCol();
  Integer RightCol();
  bool DataCellSelected(Integer DataCol, const TBookmark& DataRow);
  TGridRect SelectionToGridRect();

private:
  void checkActive(const char* Where) const;
  Integer compare(const TBookmark& A, const TBookmark& B);
  // The pixel rectangle of the cells between the two columns and the two
  // records; empty when a row lies off the grid.
  TRect screenRect(Integer C1, Integer C2, TBookmark R1, TBookmark R2);

  TDBCell FAnchor;
  TCustomDBGridEh* FGrid;
  TDBCell FShiftCell;
};

// ---------------------------------------------------------------------------
// TDBGridEhSelection

class TDBGridEhSelection : public TObject {
  RTL_CLASS(TDBGridEhSelection, TObject)
public:
  // AGrid is not owned; nil for a selection that only holds a copy.
  explicit TDBGridEhSelection(TCustomDBGridEh* AGrid);
  ~TDBGridEhSelection() override;

  TDBGridEhSelectionCols* Columns() const { return FColumns; }
  TDBGridEhSelectionRect* Rect() const { return FRect; }
  // The grid's bookmark list, or the selection's own without a grid.
  TBookmarkListEh* Rows() const;
  TDBGridEhSelectionType SelectionType() const { return FSelectionType; }
  TCustomDBGridEh* Grid() const { return FGrid; }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // Tells the grid (and repaints its editor) when the kind changes.
  void SetSelectionType(TDBGridEhSelectionType Value);
  void Clear();
  void SelectAll();
  bool DataCellSelected(Integer DataCol, const TBookmark& DataRow);
  TGridRect SelectionToGridRect();
  // Drops records the dataset lost; an empty column list ends the kind.
  void Refresh();
  // An empty record or column list ends the kind.
  void UpdateState();
  void LinkActive(bool Value);
  void Assign(TDBGridEhSelection* Source);
  // As Assign, with records taken by reference (TBookmarkListEh).
  void AssignAsBaseRef(TDBGridEhSelection* Source);

  // introduced virtuals
  // Tells the grid, or marks the change pending inside an update or
  // without a grid.
  virtual void SelectionChanged();

private:
  friend class TBookmarkListEh;
  void setTypeQuietly(TDBGridEhSelectionType Value) { FSelectionType = Value; }
  void copyFrom(TDBGridEhSelection* Source, bool RowsByRef);

  TDBGridEhSelectionCols* FColumns;
  TCustomDBGridEh* FGrid;
  TDBGridEhSelectionRect* FRect;
  // Fresh: records, none yet (the list's first UpdateState ends it).
  TDBGridEhSelectionType FSelectionType = gstRecordBookmarks;
  TBookmarkListEh* FBMList;
  Integer FUpdateCount = 0;
  bool FSelectionChanged = false;
};
