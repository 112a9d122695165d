// The data grid's mouse: what a press means by the cell and area under it
// (title buttons, column selection, sizing and moving, row and rectangle
// selection, check boxes), the selection drag's auto-scroll on the grid
// timer, the title band's sizing zone and cursors, and the wheel.
//
//   dgsNormal --left press on a data cell (rectangles allowed)--> dgsRectSelecting
//             --press on a row (rows selectable)--> dgsRowSelecting
//             --left press under the column-select cursor--> dgsColSelecting
//   every state returns to dgsNormal on the release, on CancelMode and when
//   tracking stops.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/incellcontrols.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/lahost.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/grid/gridparts.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <cstdlib>
#include <exception>
#include <utility>

namespace {

// A title press turns into a column move past this many pixels.
constexpr Integer ColumnMoveThreshold = 3;
// The column-select arrow shows over a title's bottom pixels.
constexpr Integer ColumnSelectBand = 7;
// The grid timer while columns are selected by dragging.
constexpr Integer ColumnSelectInterval = 60;

// Right and bottom are outside: with Left 0 and Right 10, X = 9 is in and X = 10 is not.
bool inRect(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
// Unlike inRect, both ends are outside. In a drag with the data starting at 20, Y = 20 moves to no
// row here, and SelectByMouse does not scroll for it either, since it scrolls only below 20.
bool strictlyInside(Integer V, Integer Low, Integer High) { return V > Low && V < High; }

}  // namespace

// ---------------------------------------------------------------------------
// title buttons

void TCustomDBGridEh::CheckTitleButton(Integer ACol, bool& Enabled) {
  // The range is tested before Items is called, and an index outside it turns the button off
  // without asking the handler.
  if (ACol < 0 || ACol >= Columns()->Count()) {
    Enabled = false;
    return;
  }
  // Enabled comes in with the caller's default, which in mouseDownOnTitle is the title's
  // TitleButton, and keeps it unless the handler changes it.
  if (OnCheckButton) OnCheckButton(this, ACol, Columns()->Items(ACol), Enabled);
}

void TCustomDBGridEh::TitleButtonClick(Integer ACol, TColumnEh* Column) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Column);
}

bool TCustomDBGridEh::isTitleLeafPress(Integer ACol, Integer Y) {
  // Without super-titles the whole title cell is the column's own; with
  // them only its bottom band, as high as the column's leaf, is.
  if (!IsUseMultiTitle() || !FOptions.Contains(dgTitles) || ACol < FIndicatorOffset) return true;
  const TDBGridMultiTitleNodeEh* Leaf = leafNode(GridColToDataCol(ACol));
  // A column without a leaf has no super-title to tell apart, so its whole title cell counts.
  if (!Leaf) return true;
  // With the cell's bottom at 60 and a leaf 20 high the column's own band starts at 60 - 20 + 1 =
  // 41; a press at 40 belongs to the super-title above it.
  return Y >= CalcCellRect(ACol, 0).Bottom - Leaf->Height() + 1;
}

// Works out from the mouse position whether the held title button shows pressed. A point outside
// the client area, such as the (-1, -1) StopTracking passes, gives not pressed, and the title row
// is repainted only when the state changes.
void TCustomDBGridEh::UpdatePressedStateAtPos(Integer X, Integer Y) {
  bool Pressed = false;
  if (FPressedCol >= 0 && inRect(ClientRect(), TPoint{X, Y})) {
    const TGridCoord Cell = MouseCoord(X, Y);
    Pressed = Cell.Y == 0 && Cell.X == FPressedCol && isTitleLeafPress(Cell.X, Y);
  }
  if (Pressed == FPressed) return;
  FPressed = Pressed;
  InvalidateRow(0);
}

// Ends a title, row or cell drag and resets what the press stored. It does nothing unless
// FTracking is set, so code that ends a state without tracking, such as column selection, must
// reset that state itself. It also clears FPressedCol and FPressedDataCol and gives up the
// capture: callers that still need these copy them before, or take the capture again after.
void TCustomDBGridEh::StopTracking() {
  if (!FTracking) return;
  StopGridTimer();
  FIndicatorPressed = false;
  UpdatePressedStateAtPos(-1, -1);
  FTracking = false;
  SetMouseCapture(false);
  FPressedCol = FPressedDataCol = -1;
  FDataTracking = false;
  FDBGridEhState = dgsNormal;
  FIndicatorTitle->SetDown(false);
}

// ---------------------------------------------------------------------------
// geometry

TGridRect TCustomDBGridEh::DataBox() {
  // The corners are inclusive grid coordinates. With one indicator column, one title row, 6
  // columns and 11 rows the box runs from (1, 1) to (5, 10).
  return TGridRect{FIndicatorOffset, TopDataOffset(), ColCount() - 1, RowCount() - 1};
}

TRect TCustomDBGridEh::DataRect() {
  const TGridRect Box = DataBox();
  return CalcCellRangeRect(Box.Left, Box.Top, Box.Right, Box.Bottom, false, false);
}

// Key image columns count as check boxes here because a click steps both kinds to their next value
// instead of opening an editor.
bool TCustomDBGridEh::isCheckBoxColumn(TColumnEh* Column) {
  if (!Column) return false;
  const TAxisBarEhType Type = Column->GetBarType();
  return Type == ctCheckboxes || Type == ctKeyImageList;
}

// ---------------------------------------------------------------------------
// the press

void TCustomDBGridEh::WndProc(TMessage& Message) {
  // With automatic dragging a left press is handled in manual mode with FAutoDrag set.
  // mouseDownOnData reads that flag and arms a drag only when the press lands on a selected cell,
  // so a press elsewhere can still move and select.
  const bool LeftPress = Message.Msg == gdi::WM_LBUTTONDOWN || Message.Msg == gdi::WM_LBUTTONDBLCLK;
  if (!LeftPress || DragMode() != dmAutomatic || ComponentState().Contains(csDesigning)) {
    TCustomDBAxisGridEh::WndProc(Message);
    return;
  }
  SetDragMode(dmManual);
  FAutoDrag = true;
  // Runs when the press handling throws too; otherwise the grid would stay in manual drag mode.
  const TScopeExit Restore([this] {
    FAutoDrag = false;
    SetDragMode(dmAutomatic);
  });
  TCustomDBAxisGridEh::WndProc(Message);
}

// Clears what the last press left, then offers the press to one zone after another, and the first
// that claims it returns. The order matters: sizing borders and the column-select band lie over
// the title cells, so they are asked before the title itself, and the data cells come last. A new
// zone must be placed with that overlap in mind.
void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (SearchPanelMode() && FSearchPanel->Location() != splCellInplaceEh) SetSearchPanelMode(false);
  if (Button == mbRight) SetMouseCapture(true);
  if (ComponentState().Contains(csDesigning)) FDSMouseCapture = true;
  FGroupDataMovingIndex = -1;
  FCellTreeElementMouseDown = false;
  FStartShiftState = Shift;
  FMousePressed = true;
  // Cleared before the focus request, so that a refused focus leaves no cell of an earlier press
  // behind for the release to compare with.
  SetPressedCell(TGridCoord{-1, -1});
  FPressedDataCol = -1;
  SetDownMousePos(TPoint{X, Y});
  if (!AcquireFocusOnRequest()) {
    SetMouseCapture(false);
    return;
  }

  TGridCoord Cell = MouseCoord(X, Y);
  ResetCellCoordIfOutside(Cell);
  SetPressedCell(Cell);
  // Only a press among the data cells ends filter editing here; the title rows lie above DataRect.
  if (inRect(DataRect(), TPoint{X, Y})) ExitFilterEditMode();

  // The second press of a double click ends here, so it neither starts a selection nor presses a
  // title button.
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    mouseDownDouble(Shift, Cell, X, Y);
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (IsSizingHitAt(TPoint{X, Y})) {
    DataLink()->UpdateData();
    if (FOptionsEh.Contains(dghTraceColSizing) && Button == mbLeft && !ComponentState().Contains(csDesigning) &&
        !FGridRowPanel->Active()) {
      TGridStateEh State = gsNormalEh;
      Integer Index = -1, Pos = 0, Ofs = 0;
      CalcSizingState(X, Y, State, Index, Pos, Ofs);
      // Only a column border is traced; a row border goes on to the base press below. Since the
      // base press is skipped here, MouseUp has a branch under the same conditions that ends the
      // sizing by hand.
      if (State == gsColSizingEh) {
        // no line: the column follows the mouse (MouseMove)
        if (UseRightToLeftAlignment()) Pos = ClientWidth() - Pos;
        SetSizingState(State, Index, Pos, Ofs);
        return;
      }
    }
    TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The row panel handles its title presses itself, because one grid cell holds several columns
  // there and Cell.X does not tell which was pressed. Points above TopIndent are left for
  // OutBoundaryMouseDown.
  if (FGridRowPanel->Active() && Cell.Y == 0 && FOptions.Contains(dgTitles) && Cell.X >= FIndicatorOffset &&
      Y >= OutBoundaryData()->TopIndent()) {
    RowPanelTitleMouseDown(Button, Shift, X, Y);
    return;
  }
  // Asks for the cursor instead of repeating its conditions, so a press selects columns in the
  // same band where SizingCursorAt gives the down arrow.
  if (Button == mbLeft && SizingCursorAt(TPoint{X, Y}) == DownCursorEh && Cell.X >= FIndicatorOffset) {
    TColumnEh* Column = Columns()->Items(GridColToDataCol(Cell.X));
    InvalidateCol(Cell.X);
    FDBGridEhState = dgsColSelecting;
    // The ticks reach selectColumnsByMouse, which scrolls while the mouse is held beyond the data
    // area, even when no further move messages come.
    StartGridTimer(ColumnSelectInterval);
    if (Shift.Contains(ssShift)) {
      FSelection->Columns()->SelectShift(Column);
    } else if (Shift.Contains(ssCtrl)) {
      FSelection->Columns()->InvertSelect(Column);
    } else {
      Invalidate();
      FSelection->Columns()->Select(Column, false);
    }
    return;
  }
  if (Y < OutBoundaryData()->TopIndent()) {
    OutBoundaryMouseDown(Button, Shift, X, Y);
    return;
  }
  if (Cell.Y >= 0 && Cell.Y < TopDataOffset()) {
    mouseDownOnTitle(Button, Shift, Cell, X, Y);
    return;
  }
  if (Button == mbLeft && FRowDetailPanel->Active() && DataLink()->Active() && IsRowDetailExpanderHit(Button, Shift, X, Y)) {
    // the expander of another row moves there first (which closes an open panel)
    DataLink()->UpdateData();
    HideEditor();
    // MoveBy takes a distance: a press on grid row 7 with row 4 current moves by 3, and one above
    // the current row moves by a negative count. The toggle below then applies to the row pressed.
    if (Cell.Y != Row()) MoveBy(Cell.Y - Row());
    FRowDetailPanel->SetVisible(!FRowDetailPanel->Visible());
    return;
  }
  if (Cell.X >= 0 && Cell.X < ColCount() && Cell.Y >= TopDataOffset() && Cell.Y < RowCount()) {
    mouseDownOnData(Button, Shift, Cell, X, Y);
    return;
  }
  // What is left are points on no cell, such as the space below the last row.
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
}

// A double click on a column border fits the column and stops there; anywhere else it ends in
// DblClick, after stepping the value when it hit a check box cell.
void TCustomDBGridEh::mouseDownDouble(TShiftState Shift, TGridCoord Cell, Integer X, Integer Y) {
  TGridStateEh State = gsNormalEh;
  Integer Index = -1, Pos = 0, Ofs = 0;
  CalcSizingState(X, Y, State, Index, Pos, Ofs);
  // In the row panel a border double click is used up here whether or not
  // dghDblClickOptimizeColWidth is set.
  if (FGridRowPanel->Active() && State == gsColSizingEh) {
    FitRowPanelColumnToNeighbour(Index);
    return;
  }
  TColumnEh* BorderColumn = nullptr;
  // The sizing state names the border when columns may be sized. When it reports no column sizing,
  // IsTitleColBorderAt looks by geometry alone, so fitting by double click also works in a grid
  // whose columns can't be dragged.
  if (State == gsColSizingEh && Index >= FIndicatorOffset && GridColToDataCol(Index) < Columns()->Count())
    BorderColumn = Columns()->Items(GridColToDataCol(Index));
  else if (State != gsColSizingEh)
    IsTitleColBorderAt(X, Y, BorderColumn);
  if (BorderColumn && FOptionsEh.Contains(dghDblClickOptimizeColWidth)) {
    OptimizeColWidthsByDblClick(BorderColumn);
    return;
  }
  if (Cell.X >= FIndicatorOffset && Cell.Y >= TopDataOffset() && Cell.Y < RowCount() &&
      GridColToDataCol(Cell.X) < Columns()->Count()) {
    TColumnEh* Column = Columns()->Items(GridColToDataCol(Cell.X));
    // Only columns with DblClickNextVal step here; the others step in MouseUp on a single click.
    // The two tests are opposites, so one click never steps a value in both places.
    if (isCheckBoxColumn(Column) && Column->DblClickNextVal())
      Column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
  }
  DblClick();
}

// Tries the filter button first, then the title button, then the indicator corner, and last the
// base press, which can start a column move. A press taken by a title button returns before the
// base press; trackTitlePress makes up for it once the mouse has moved far enough.
void TCustomDBGridEh::mouseDownOnTitle(TMouseButton Button, TShiftState Shift, TGridCoord Cell, Integer X,
                                       Integer Y) {
  const bool DataColumn = Cell.X >= FIndicatorOffset && GridColToDataCol(Cell.X) < Columns()->Count();
  if (DataColumn && !ComponentState().Contains(csDesigning) && isTitleLeafPress(Cell.X, Y) && Button == mbLeft) {
    const Integer DataCol = GridColToDataCol(Cell.X);
    if (mouseDownOnTitleFilterButton(Cell, Columns()->Items(DataCol), X, Y)) return;
    bool Enabled = Columns()->Items(DataCol)->Title()->TitleButton();
    CheckTitleButton(DataCol, Enabled);
    if (Enabled) {
      // The OnCheckButton handler has just run and may have cost the grid the capture, for
      // instance by opening a window. The release might then never arrive, so the button is not
      // tracked.
      if (MouseCapture()) {
        FTracking = true;
        FPressedCol = Cell.X;
        FPressedDataCol = DataCol;
        UpdatePressedStateAtPos(X, Y);
      }
      return;
    }
  }
  // The center gets coordinates relative to the corner cell. There is no return: the base press
  // below still follows.
  if (Cell.X < FIndicatorOffset && Cell.Y == 0 && FCenter) {
    const TRect R = CalcCellRect(Cell.X, Cell.Y);
    FCenter->IndicatorTitleMouseDown(this, Cell, Button, Shift, X - R.Left, Y - R.Top);
    InvalidateEditor();
  }
  DataLink()->UpdateData();
  Canvas()->Pen()->SetColor(TColor(0xC0C0C0));
  TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
}

// The press itself opens the list (or closes an open one): the click that
// closed the drop-down reaches the grid as a press, and the guard against
// reopening it looks for the close notice at that moment.
bool TCustomDBGridEh::mouseDownOnTitleFilterButton(TGridCoord Cell, TColumnEh* Column, Integer X, Integer Y) {
  if (Cell.Y != 0) return false;
  const TRect Box = CellRect(Cell.X, Cell.Y, /*IncludeCellLines=*/true);
  // Zero means the point is on the button, and any other result means it is not; SizingCursorAt
  // reads the result in the same way.
  if (IsTitleFilterButtonAt(Cell.X, Cell.Y, Column, X - Box.Left, Y - Box.Top) != 0) return false;
  // The button rectangles are stored by column index and relative to their cell, so the copy is
  // shifted to the cell: a button at 60 in a cell starting at 100 is tracked at 160.
  FTrackingStateRect = FTitleFilterButtonRects[size_t(Column->Index())];
  OffsetRect(FTrackingStateRect, Box.Left, Box.Top);
  if (FInTitleFilterListboxVisible)
    closeTitleFilterDropDown();
  else
    ShowColumnTitleFilterDropDown(Column);
  InvalidateTitle();
  return true;
}

// Handles a press on a data row in a fixed order: group rows, record moving and tree elements
// first, then the move to the pressed cell, the selection, and last the in-cell control or the
// editor. The later steps compare the new position with the old one, so the old cell is saved
// before anything moves.
void TCustomDBGridEh::mouseDownOnData(TMouseButton Button, TShiftState Shift, TGridCoord Cell, Integer X,
                                      Integer Y) {
  if (!DataLink()->Active()) {
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  // A row without a node, or with a record node, is an ordinary data row. Group rows and other
  // extra rows end here with just the OnMouseDown event, because the cell selection below needs a
  // record.
  if (TGroupDataTreeNodeEh* Node = flatNode(Cell.Y - TopDataOffset());
      Node && Node->NodeType() != dntDataSetRecordEh) {
    if (Node->NodeType() == dntDataGroupEh && Cell.X >= FIndicatorOffset)
      GroupRowMouseDown(Button, Shift, X, Y, Node);
    else if (Node->NodeType() == dntDataGroupEh && FDataGrouping->IsGroupingWorksWithLevel())
      GroupRowIndicatorClick(Button, Shift, X, Y, Cell, Node);
    else if (Cell.X >= FIndicatorOffset)
      MoveBy(Cell.Y - Row());
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && CheckStartRecordMoving(X, Y, /*CheckOnly=*/false)) return;
  if (Button == mbLeft && TreeElementMouseClick(X, Y)) {
    // Tells MouseUp that the click was meant for the tree element, so that it doesn't step a check
    // box in the same cell.
    FCellTreeElementMouseDown = true;
    return;
  }
  const bool InIndicator = Cell.X < FIndicatorOffset;
  TLaHost* PressedLaHost = nullptr;
  TPoint LaHostPoint;
  BeginUpdate();
  // Tells the scope exit whether the lock is still held. The layout branch below opens it for a
  // while, and a second EndUpdate after an exception there would unbalance the count.
  bool Locked = true;
  {
    // A move that raises leaves neither the lock nor the scroll suppression.
    const TScopeExit Release([&] {
      FLockAutoShowCurCell = false;
      if (Locked) EndUpdate();
    });
    DataLink()->UpdateData();
    HideEditor();
    // Kept for two later questions: where a Shift rectangle starts, and whether the press was on
    // the cell that was already current, which opens the editor.
    const TGridCoord OldCell = CurCell();
    const Integer OldSelectedIndex = SelectedIndex();  // a row panel's cell holds every column
    FLockAutoShowCurCell = true;
    // In this case selectRowsOnPress makes the move itself, since it selects the rows on the way.
    // Moving here first would make the pressed row current, and its distance to the pressed row
    // would be zero.
    const bool ShiftSelects = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect) &&
                              (FOptions.Contains(dgRowSelect) || InIndicator);
    if (Cell.Y != Row() && !ShiftSelects) {
      const Integer ReadCount = InstantReadRecordCount();
      MoveBy(Cell.Y - Row());
      // The move may scroll the grid, so the mouse can now be over another cell than the one
      // pressed.
      Cell = MouseCoord(X, Y);
      if (ReadCount != InstantReadRecordCount()) {
        // A changed count means the visible rows must be laid out again. The lock is released
        // around LayoutChanged so that it is not held back, and taken again for the rest of the
        // press.
        EndUpdate();
        Locked = false;
        LayoutChanged();
        BeginUpdate();
        Locked = true;
        // The cell read after the move may lie outside the data rows, and then there is nothing to
        // select; the scope exit still releases the lock.
        if (Cell.Y < TopDataOffset() || Cell.Y >= RowCount()) return;
      }
    }
    FLockAutoShowCurCell = false;
    if (Cell.X >= FIndicatorOffset)
      SetSelectedIndex(FGridRowPanel->Active() ? rowPanelDataColAt(Cell, X, Y) : GridColToDataCol(Cell.X));
    // All columns of a row panel share one grid cell, so the release needs this index to know
    // which column was pressed.
    if (FGridRowPanel->Active()) FPressedDataCol = SelectedIndex();
    // The moves above can run event handlers that take the capture away. Without it the release
    // may go elsewhere, so no drag or selection is started.
    if (!MouseCapture()) return;
    // A press on the selection only arms a drag: MouseMove starts it, and MouseUp turns it into a
    // plain click if no move came. Going on from here would clear the very selection that is to be
    // dragged.
    if (FAutoDrag && !Shift.Contains(ssShift) && Button == mbLeft && Cell.X >= FIndicatorOffset &&
        IsDataCellSelected(GridColToDataCol(Cell.X), DataLink()->DataSet()->Bookmark())) {
      FSelectedCellPressed = true;
      return;
    }

    const TRect Data = DataRect();
    // With dgRowSelect and dgMultiSelect together a press selects whole rows, which
    // selectRowsOnPress does alone; cell tracking is for the other grids.
    if (inRect(Data, TPoint{X, Y}) && !(FOptions.Contains(dgMultiSelect) && FOptions.Contains(dgRowSelect))) {
      FTracking = FDataTracking = true;
      if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && FOptionsEh.Contains(dghClearSelection)) {
        const bool PressedSelected = Cell.X >= FIndicatorOffset && DataLink()->DataSet() &&
                                     IsDataCellSelected(GridColToDataCol(Cell.X), DataLink()->DataSet()->Bookmark());
        // A left press clears the selection, while another button clears it only when pressed
        // outside it, so a right press on selected cells leaves them selected.
        if (Button == mbLeft || !PressedSelected) CheckClearSelection();
      }
      TDataSet* DataSet = DataLink()->DataSet();
      // Bof and Eof together mean an empty data set, which has no record whose bookmark could
      // anchor a rectangle.
      if (Cell.X >= FIndicatorOffset && CanSelectType(gstRectangle) && Button == mbLeft &&
          !(DataSet->Bof() && DataSet->Eof())) {
        if (Shift.Contains(ssShift)) {
          TDBGridEhSelectionRect* Rect = FSelection->Rect();
          if (FSelection->SelectionType() != gstRectangle) {
            // the rectangle starts at the cell left by the press
            Rect->Clear();
            // A cell in the indicator gives a negative data column, which becomes column 0.
            const Integer OldDataCol = std::max(GridColToDataCol(OldCell.X), 0);
            // The anchor needs the old record's bookmark, and that can be read only while the
            // record is current. From old row 3 to pressed row 8 this goes back by 5, selects the
            // anchor cell and returns by 5.
            MoveBy(OldCell.Y - Row());
            Rect->Select(OldDataCol, DataSet->Bookmark(), false);
            MoveBy(Cell.Y - Row());
          }
          Rect->Select(GridColToDataCol(Cell.X), DataSet->Bookmark(), true);
        } else if (FOptionsEh.Contains(dghClearSelection)) {
          ClearSelection();
        }
        FDBGridEhState = dgsRectSelecting;
      }
    }
    selectRowsOnPress(Button, Shift, InIndicator, Cell.Y);
    if (Button == mbLeft && FMouseOverLaHost && Cell == FMouseOverLaHostCell) {
      // a press on a hyperlink or layout object of the cell is theirs, not a drag
      PressedLaHost = FMouseOverLaHost;
      const TRect Edit = CellEditRectAbs(Cell.X, Cell.Y, FMouseOverLaHostColumn);
      LaHostPoint = TPoint{X - Edit.Left, Y - Edit.Top};
      StopTracking();
    }
    const bool DataColumn = Cell.X >= FIndicatorOffset && GridColToDataCol(Cell.X) < Columns()->Count();
    // In the row panel the column depends on the exact point, not only on the grid cell.
    TColumnEh* Column = !DataColumn              ? nullptr
                        : FGridRowPanel->Active() ? rowPanelColumnAt(Cell, X, Y)
                                                  : Columns()->Items(GridColToDataCol(Cell.X));
    const bool ControlPressed = Button == mbLeft && Column && pressInCellControl(Cell, Column, Shift, X, Y);
    // The editor opens on a press on the cell that was already current, or at once with
    // dgAlwaysShowEditor. The selected index is compared as well, because in a row panel a press
    // on another column leaves the grid cell unchanged.
    const bool ShowsEditor = !ControlPressed && Button == mbLeft && Cell.X >= FIndicatorOffset && Cell.Y >= 0 &&
                             !SearchPanelMode() &&
                             ((Cell == OldCell && SelectedIndex() == OldSelectedIndex) ||
                              FOptions.Contains(dgAlwaysShowEditor)) &&
                             !IsHotDataLink() && CanShowEditorOnLinkActive();
    if (ShowsEditor) ShowEditor();
    // MouseUp steps a check box only if the release is on the pressed cell, so other data columns
    // forget the cell here. In-cell controls keep it, as releaseInCellControl reads it.
    if (!ControlPressed && DataColumn && !isCheckBoxColumn(Columns()->Items(GridColToDataCol(Cell.X))))
      SetPressedCell(TGridCoord{-1, -1});
  }
  // Called after the update lock is released. Handlers may have run since the press was recorded,
  // so the host must still be the one under the mouse.
  if (PressedLaHost && PressedLaHost == FMouseOverLaHost)
    PressedLaHost->HandleMouseDown(mbLeft, Shift, LaHostPoint.X, LaHostPoint.Y);
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
}

// (X, Y) in the in-cell coordinates of the cell at R: a right-to-left grid
// paints the cell mirrored, its controls too.
TPoint TCustomDBGridEh::inCellPoint(const TRect& R, Integer X, Integer Y) {
  // For a cell from 100 to 180 a right-to-left press at 170 gives 180 - 1 - 170 = 9, the same as a
  // left-to-right press at 109.
  return TPoint{UseRightToLeftAlignment() ? R.Right - 1 - X : X - R.Left, Y - R.Top};
}

// Finds the box under the point and converts the point to the box's own coordinates. InControl is
// written only when a box is found.
TInCellPlaceBoxEh* TCustomDBGridEh::inCellControlAt(TGridCoord Cell, TColumnEh* Column, Integer X, Integer Y,
                                                    TPoint& InControl) {
  TInCellPlaceBoxEh* Part = columnPlaceBox(Cell, Column);
  const TPoint P = inCellPoint(CellEditRectAbs(Cell.X, Cell.Y, Column), X, Y);
  TInCellPlaceBoxEh* Box = Part ? Part->GetChildAtPos(P.X, P.Y) : nullptr;
  if (Box) InControl = TPoint{P.X - Box->CtrlClientRect().Left, P.Y - Box->CtrlClientRect().Top};
  return Box;
}

// A press on an in-cell control is the control's: it takes the press
// itself, or has the editor shown and the press passed on to the editor's
// own control under the mouse.
bool TCustomDBGridEh::pressInCellControl(TGridCoord Cell, TColumnEh* Column, TShiftState Shift, Integer X,
                                         Integer Y) {
  TPoint InControl;
  TInCellPlaceBoxEh* Box = inCellControlAt(Cell, Column, X, Y, InControl);
  auto* Control = Box ? dynamic_cast<IInCellControlEh*>(Box->Control()) : nullptr;
  // A box whose control doesn't take presses leaves the press to the caller, which may then show
  // the editor.
  if (!Control) return false;
  SetPressedCell(Cell);
  if (!Control->PassMouseDownToEditor(Cell.X, Cell.Y, Box, mbLeft, Shift, InControl.X, InControl.Y)) {
    Control->MouseDown(Cell.X, Cell.Y, Box, mbLeft, Shift, InControl.X, InControl.Y);
    return true;
  }
  // From here the result is true even if no editor appears: the press was on a control and must
  // not count as an ordinary cell press.
  if (CanShowEditorOnLinkActive()) ShowEditor();
  if (!InplaceEditorVisible()) return true;
  // The editor's control handles the mouse from now on, so the grid drops its own drag and capture
  // before passing the press on.
  StopTracking();
  const TPoint Screen = ClientToScreen(TPoint{X, Y});
  // Finds the window at that point, which may be a child of the editor, and sends it the press in
  // its own client coordinates. If it is the grid itself, there is nobody to pass the press to.
  const gdi::HWND Target = gdi::WindowFromPoint(Screen);
  if (!Target || Target == Handle()) return true;
  gdi::POINT InTarget = Screen;
  gdi::ScreenToClient(Target, &InTarget);
  gdi::SendMessage(Target, gdi::WM_LBUTTONDOWN, gdi::MK_LBUTTON, gdi::PointToLParam(InTarget));
  return true;
}

// The release goes to the control pressed, with the box under the mouse
// now (in Column, the column released on): the control tells a click from
// a release elsewhere.
void TCustomDBGridEh::releaseInCellControl(TInCellPlaceBoxEh* Pressed, Integer PressedDataCol, TColumnEh* Column,
                                           TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TGridCoord Cell = PressedCell();
  // In the row panel the pressed cell can't name the column, so the index saved at the press is
  // used.
  const Integer DataCol = FGridRowPanel->Active() ? PressedDataCol : GridColToDataCol(Cell.X);
  TColumnEh* PressedColumn = DataCol >= 0 && DataCol < Columns()->Count() ? Columns()->Items(DataCol) : nullptr;
  const TGridCoord Under = MouseCoord(X, Y);
  TPoint Unused;
  TInCellPlaceBoxEh* UnderBox = Column && Under.Y >= TopDataOffset() && Under.Y < RowCount()
                                    ? inCellControlAt(Under, Column, X, Y, Unused)
                                    : nullptr;
  // The point is measured from the pressed control even when the mouse is released elsewhere, so
  // it can be negative or lie beyond the control's size.
  const TPoint P = inCellPoint(CellEditRectAbs(Cell.X, Cell.Y, PressedColumn), X, Y);
  const TPoint InControl{P.X - Pressed->CtrlClientRect().Left, P.Y - Pressed->CtrlClientRect().Top};
  if (auto* Control = dynamic_cast<IInCellControlEh*>(Pressed->Control()))
    Control->MouseUp(Cell.X, Cell.Y, UnderBox, Button, Shift, InControl.X, InControl.Y);
  SetMouseDownInCellPlaceBox(nullptr);
  InvalidateCell(Cell.X, Cell.Y);
}

// Starts or extends the selection of whole rows and, if the capture is still held, sets up the
// drag that continues it. With row check boxes in the indicator only a press there counts; without
// them a press on a data cell counts too, with dgRowSelect or when no rectangle is being selected.
void TCustomDBGridEh::selectRowsOnPress(TMouseButton Button, TShiftState Shift, bool InIndicator,
                                        Integer PressedRow) {
  const bool Checkboxes = FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
  const bool RowSelect = FOptions.Contains(dgRowSelect);
  const bool NoRect = FSelection->SelectionType() != gstRectangle && FDBGridEhState != dgsRectSelecting;
  if (!CanSelectType(gstRecordBookmarks) || !((RowSelect && !Checkboxes) || InIndicator || (NoRect && !Checkboxes)))
    return;
  FSelecting = false;
  // A toggle leaves the other rows as they are. It applies with Ctrl, with check boxes, and in
  // grids where a plain press doesn't clear the selection.
  const bool Toggle = Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection) || Checkboxes;
  if (Shift.Contains(ssShift) && PressedRow != Row()) {
    // Continues from the anchor of the last press; without one the move
    // anchors at the current row.
    FSelecting = !FSelectionAnchor.isEmpty();
    FAntiSelection = true;
    MoveWithSelection(true, PressedRow - Row(), false, true);
  } else if (Toggle && Button == mbLeft) {
    CheckSetCurrentRowSelected(!FBookmarks->CurrentRowSelected());
  } else if (Button == mbLeft) {
    // Clearing and selecting are grouped into one update of the bookmarks, which ends even if one
    // of them throws.
    FBookmarks->BeginUpdate();
    const TScopeExit End([this] { FBookmarks->EndUpdate(); });
    if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
    CheckSetCurrentRowSelected(true);
  }
  if (!(RowSelect || NoRect || InIndicator)) return;
  if (!MouseCapture()) return;
  FIndicatorPressed = FTracking = FSelecting = true;
  // Read after the press has changed the row, so it is the opposite of the state the press left: a
  // row just selected gives false.
  FSelectionAnchorSelected = !FBookmarks->CurrentRowSelected();
  // The anchor is a bookmark, not a grid row, because the rows scroll under the mouse during the
  // drag.
  FSelectionAnchor = DataLink()->DataSet()->Bookmark();
  FAntiSelection = Toggle;
  FDBGridEhState = dgsRowSelecting;
}

// ---------------------------------------------------------------------------
// moves

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FGridRowPanel->Active() && rowPanelMouseMove(Shift, X, Y)) {
    FPrevMoveMousePos = TPoint{X, Y};
    return;
  }
  // Mouse messages can come without any change of position. The previous point is kept so that
  // such a message doesn't extend the selection.
  const TPoint Previous = FPrevMoveMousePos;
  FPrevMoveMousePos = TPoint{X, Y};
  // The first move after a press on the selection starts the armed drag; the exchange clears the
  // flag, so later moves don't start it again.
  if (std::exchange(FSelectedCellPressed, false)) {
    BeginDrag(Mouse().DragImmediate(), Mouse().DragThreshold());
    BeginDrag(/*Immediate=*/true);
    return;
  }
  if (FDBGridEhState == dgsRowMoving) {
    TrackRecordMoving(X, Y);
    return;
  }
  if (groupPanelMouseMove(Shift, X, Y)) return;
  if (FTracking && FPressedCol >= 0) {
    trackTitlePress(Shift, X, Y);
  } else if (FIndicatorPressed || FDataTracking || FDBGridEhState == dgsRectSelecting) {
    const TRect R = DataRect();
    TGridAxisDataEh* H = HorzAxis();
    TGridAxisDataEh* V = VertAxis();
    // Holds the point inside the visible cells so that MouseCoord still finds one when the mouse
    // is outside: with cells from 0 to 300, X = 350 becomes 299. The inner max keeps the upper
    // limit from falling below the lower one in a very small grid, which std::clamp does not
    // allow.
    TPoint P{std::clamp(X, H->GridClientStart(), std::max(H->GridClientStart(), Integer(H->RolInClientBoundary()) - 1)),
             std::clamp(Y, V->GridClientStart(), std::max(V->GridClientStart(), Integer(V->RolInClientBoundary()) - 1))};
    if (UseRightToLeftAlignment()) P.X = ClientWidth() - P.X;
    const TGridCoord Cell = MouseCoord(P.X, P.Y);
    const bool Moved = !(Previous == TPoint{X, Y});
    const bool Select = Shift.Contains(ssLeft);
    // A rectangle drag changes row without the row selection's own handling, which the last
    // argument turns on for the other drags; the rectangle itself is extended below.
    if (strictlyInside(Y, R.Top, R.Bottom) && Cell.Y >= TopDataOffset() && Cell.Y != Row())
      MoveWithSelection(Moved && Select, Cell.Y - Row(), false, FDBGridEhState != dgsRectSelecting);
    if (FDataTracking && strictlyInside(X, R.Left, R.Right) && Cell.X >= FIndicatorOffset && Cell.X != Col()) {
      SetSelectedIndex(GridColToDataCol(Cell.X));
      if (FDBGridEhState == dgsRectSelecting && Select && CanSelectType(gstRectangle))
        FSelection->Rect()->Select(SelectedIndex(), DataLink()->DataSet()->Bookmark(), Moved);
    }
    // A timer tick carries no mouse event, so SelectByMouse takes the point and the buttons from
    // these two fields. During a drag DownMousePos is therefore the latest point, not the press.
    SetDownMousePos(TPoint{X, Y});
    FMouseShift = Shift;
    // Starts the scroll timer when the mouse has left the data area and stops it when the mouse is
    // back inside.
    SelectByMouse();
  } else if (FDBGridEhState == dgsColSelecting) {
    const TRect R = DataRect();
    const TGridCoord Cell = MouseCoord(X, Y);
    // Inside the data area the selection follows the column under the mouse; outside it
    // SelectByMouse scrolls and selects at the edge.
    if (strictlyInside(X, R.Left, R.Right) && Cell.X >= FIndicatorOffset && GridColToDataCol(Cell.X) < Columns()->Count())
      FSelection->Columns()->SelectShift(Columns()->Items(GridColToDataCol(Cell.X)));
    else
      SelectByMouse();
  } else if (FOptionsEh.Contains(dghTraceColSizing) && !FGridRowPanel->Active() &&
             !ComponentState().Contains(csDesigning) && GridState() == gsColSizingEh) {
    traceColSizing(X);
    return;
  }
  TCustomDBAxisGridEh::MouseMove(Shift, X, Y);
}

// A title button held pressed: it shows pressed while the mouse is over it,
// and past the threshold the press becomes the base grid's column move from
// the press point.
void TCustomDBGridEh::trackTitlePress(TShiftState Shift, Integer X, Integer Y) {
  UpdatePressedStateAtPos(X, Y);
  const TPoint Down = DownMousePos();
  // The distance must exceed 3 on one axis: from a press at X = 100, 103 is still a click and 104
  // starts the move.
  const bool Far = std::abs(X - Down.X) > ColumnMoveThreshold || std::abs(Y - Down.Y) > ColumnMoveThreshold;
  if (FDBGridEhState == dgsTitleDown || !Far || !FOptionsEh.Contains(dghColumnMove)) return;
  StopTracking();
  // StopTracking has just given up the capture, and the column move needs it to follow the mouse
  // outside the grid.
  if (ControlStyle().Contains(csCaptureMouse)) SetMouseCapture(true);
  Canvas()->Pen()->SetColor(TColor(0xC0C0C0));
  TCustomDBAxisGridEh::MouseDown(mbLeft, Shift, Down.X, Down.Y);
}

void TCustomDBGridEh::traceColSizing(Integer X) {
  // The offset keeps the border as far from the mouse as it was at the press: a border at 200
  // pressed at 198 has offset 2, so moving the mouse to 230 puts it at 232.
  SetSizingPos(UseRightToLeftAlignment() ? ClientWidth() - X + SizingOfs() : X + SizingOfs());
  // At least one pixel is kept, because titleBorderAt skips columns of width 0 and the column
  // could not be dragged open again.
  const Integer Width = std::max(CalcNewSizingLength(HorzAxis()), 1);
  // In an auto-fitted grid the width stops changing near the right edge. With the boundary at 500,
  // column 3 sized and a ColCount of 6, the limit is 500 + 3 - 6 = 497.
  const bool FitsToClient = IsAutoFitColWidthsActive() &&
                            SizingPos() >= HorzAxis()->RolInClientBoundary() + SizingIndex() - ColCount();
  if (!FitsToClient) ChangeColWidth(SizingIndex(), Width);
}

// ---------------------------------------------------------------------------
// the release

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Ends whatever the press began. Each special drag has its own branch that returns early; an
  // ordinary release runs title button, base release, in-cell control or click events, and check
  // box, in that order. State the later steps need is copied first, since the earlier ones reset
  // it.
  FDSMouseCapture = false;
  const bool Pressed = std::exchange(FMousePressed, false);
  if (std::exchange(FSelectedCellPressed, false)) {
    // the armed drag never started: the press was a plain click on the selection
    if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
      CheckSetCurrentRowSelected(!FBookmarks->CurrentRowSelected());
    else if (FOptionsEh.Contains(dghClearSelection))
      ClearSelection();
  }
  // The release is also the drag's last move: a quick drag, or one made
  // while the program was busy, may bring it with no move past the
  // threshold before it.  The row panel moves its cells by its own moves.
  if (!FGridRowPanel->Active()) {
    if (FTracking && FPressedCol >= 0) trackTitlePress(Shift, X, Y);
    carryColumnIntoGroupPanel(Shift, X, Y);
  }
  const TGridCoord Cell = MouseCoord(X, Y);
  // StopTracking, called further down, sets the field to -1, and the check box test at the end
  // still needs the value.
  const Integer PressedDataCol = FPressedDataCol;
  if (FGridRowPanel->Active() && GridState() == gsColMovingEh) {
    FinishRowPanelCellMoving(Shift, X, Y, /*Accept=*/true);
    TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
    SetMouseCapture(false);
    return;
  }
  if (FOptionsEh.Contains(dghTraceColSizing) && GridState() == gsColSizingEh &&
      !ComponentState().Contains(csDesigning) && !FGridRowPanel->Active()) {
    // The columns changed width during the drag, so the scroll bar is brought up to date now. The
    // base release is not called, and the grid state is therefore reset by hand.
    UpdateHorzScrollBarParams();
    FGridState = gsNormalEh;
    SetMouseCapture(false);
    return;
  }
  if (FDBGridEhState == dgsRowMoving) {
    FinishRecordMoving(X, Y, /*Accept=*/true);
    TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (groupPanelMouseUp(Shift, X, Y)) return;
  // Both states are saved before they are reset here or by the base release. The grid is back in
  // dgsNormal before any click handler runs.
  const TDBGridEhState OldState = FDBGridEhState;
  const TGridStateEh OldGridState = GridState();
  FDBGridEhState = dgsNormal;
  FSelecting = false;
  // A row sized under the split cursor becomes the default height
  // (RowHeightsChanged, while the base release applies it).  The state is
  // asked too: the cursor shown may be left from before the press.
  if (OldGridState == gsRowSizingEh && gdi::GetCursor() == Screen->Cursors(crVSplit)) FDefaultRowChanged = true;
  const TScopeExit EndRowSizing([this] { FDefaultRowChanged = false; });

  // A refused sort still ends the press: the base release and the capture
  // release run, then the refusal passes on.
  std::exception_ptr Refused;
  const bool Sizing = OldGridState == gsRowSizingEh || OldGridState == gsColSizingEh;
  const bool PanelTitle = FGridRowPanel->Active() && (Sizing || (FTracking && FPressedCol >= 0));
  if (PanelTitle || (FTracking && FPressedCol >= 0)) {
    try {
      if (PanelTitle)
        RowPanelTitleMouseUp(Button, Shift, X, Y);
      else
        titleButtonRelease(Shift, Cell, X, Y);
    } catch (...) {
      Refused = std::current_exception();
    }
  }
  if (FIndicatorPressed || FDataTracking) StopTracking();
  // Column selection runs the timer without setting FTracking, so StopTracking would not stop it.
  if (OldState != dgsNormal) StopGridTimer();
  TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
  // a level's box dragged out of the grouping panel ended as a column move
  if (const Integer Moving = std::exchange(FGroupDataMovingIndex, -1);
      OldGridState == gsColMovingEh && Moving >= 0 && Moving < FDataGrouping->GetActiveGroupLevelsCount())
    ungroupLevel(static_cast<TDBGridEhDataGroupLevelEh*>(FDataGrouping->GetActiveGroupLevels(Moving)));

  // Tested after the base release, which may have finished a column move. The cell can also be
  // outside the columns, and then there is no click.
  const bool DataColumn = Cell.X >= FIndicatorOffset && GridColToDataCol(Cell.X) < Columns()->Count();
  TColumnEh* Column = DataColumn ? Columns()->Items(GridColToDataCol(Cell.X)) : nullptr;
  if (Column && FGridRowPanel->Active()) Column = rowPanelColumnAt(Cell, X, Y);
  // A release that belongs to an in-cell control goes to it instead of raising the title or cell
  // click events.
  if (TInCellPlaceBoxEh* InCell = MouseDownInCellPlaceBox(); InCell && !Sizing) {
    releaseInCellControl(InCell, PressedDataCol, Column, Button, Shift, X, Y);
  } else if (Pressed && !Refused && !Sizing && Button == mbLeft && Column) {
    if (Cell.Y >= 0 && Cell.Y < TopDataOffset()) {
      DoTitleClick(Column);
    } else if (Cell.Y >= TopDataOffset() && Cell.Y < RowCount()) {
      CellClick(Column);
      if (IsHotDataLink()) Column->CellDataLinkClick();
    }
  }
  // A check box steps only when pressed and released on the same cell and, in the row panel, in
  // the same column. Clicks on a tree element and columns that step by double click are left out,
  // and CanModify must agree. Shift steps backwards.
  if (Pressed && !Refused && Column && Cell == PressedCell() && Cell.Y >= TopDataOffset() && Cell.Y < RowCount() &&
      (!FGridRowPanel->Active() || Column->Index() == PressedDataCol) &&
      isCheckBoxColumn(Column) && !FCellTreeElementMouseDown && !Column->DblClickNextVal() && Button == mbLeft &&
      !Shift.Contains(ssDouble) && Column->CanModify(true))
    Column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
  // The capture is released before a refused sort is thrown on, so the exception can't leave the
  // mouse caught by the grid.
  SetMouseCapture(false);
  if (Refused) std::rethrow_exception(Refused);
}

void TCustomDBGridEh::titleButtonRelease(TShiftState Shift, TGridCoord Cell, Integer X, Integer Y) {
  // Both values are worked out before StopTracking, which sets FPressedCol to -1. A release away
  // from the pressed title counts as no click.
  const bool Counts = inRect(ClientRect(), TPoint{X, Y}) && Cell.Y == 0 && Cell.X == FPressedCol &&
                      isTitleLeafPress(Cell.X, Y);
  const Integer DataCol = GridColToDataCol(FPressedCol);
  StopTracking();
  if (!Counts || DataCol < 0 || DataCol >= Columns()->Count()) return;
  TColumnEh* Column = Columns()->Items(DataCol);
  // The click event comes before the comparability test, so handlers are told even when the sort
  // is then refused.
  TitleButtonClick(DataCol, Column);
  FSortMarking = Shift.Contains(ssCtrl);
  // MouseUp catches this, finishes the release and throws it on.
  if (FCenter && !FCenter->ColumnValueTypeIsComparable(this, Column))
    throw Exception(GetGridLibLanguageConsts()->SortingByThisColumnIsNotPossibleEh);
  if (FOptionsEh.Contains(dghAutoSortMarking)) Column->Title()->SetNextSortMarkerValue(FSortMarking);
  // With Ctrl held the markers change but the sort is not applied here, so several titles can be
  // marked first.
  if (!FSortMarking) SortMarkingChanged();
}

// ---------------------------------------------------------------------------
// columns: moving, sizing, clicks

bool TCustomDBGridEh::CanBeginColMoving(Integer Origin, Integer Destination, TPoint MousePt) {
  // While columns are selected a move may start only from one of them: with columns 2 and 3
  // selected, a drag from 5 is refused. Without a column selection any column may move.
  TDBGridEhSelectionCols* Selected = FSelection->Columns();
  if (FSelection->SelectionType() != gstColumns || Selected->Count() == 0) return true;
  const Integer DataCol = GridColToDataCol(Origin);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  for (Integer I = 0; I < Selected->Count(); ++I)
    if (Selected->Items(I) == Columns()->Items(DataCol)) return true;
  return false;
}

// Sizing one selected column gives all the selected ones the same width; a column outside the
// selection changes alone through the base.
void TCustomDBGridEh::ChangeColWidth(Integer ACol, Integer AWidth) {
  TDBGridEhSelectionCols* Selected = FSelection->Columns();
  const Integer DataCol = GridColToDataCol(ACol);
  bool IsSelected = false;
  if (FSelection->SelectionType() == gstColumns && DataCol >= 0 && DataCol < Columns()->Count())
    for (Integer I = 0; I < Selected->Count() && !IsSelected; ++I)
      IsSelected = Selected->Items(I) == Columns()->Items(DataCol);
  if (!IsSelected) {
    TCustomDBAxisGridEh::ChangeColWidth(ACol, AWidth);
    return;
  }
  // The grid's width includes the column line and the column's own does not: 101 becomes 100. Zero
  // stays zero, so the width can't turn negative.
  const Integer Width = FOptions.Contains(dgColLines) && AWidth > 0 ? AWidth - 1 : AWidth;
  Columns()->BeginUpdate();
  const TScopeExit End([this] { Columns()->EndUpdate(); });
  for (Integer I = 0; I < Selected->Count(); ++I) Selected->Items(I)->SetWidth(Width);
}

// The click goes to the center, which raises its event first and runs its default only if the
// handler left Processed false. Without a center it is dropped.
void TCustomDBGridEh::DefaultCellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  if (FCenter) FCenter->CellMouseClick(this, Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
}

void TDBGridEhCenter::CellMouseClick(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                     const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  bool Processed = false;
  if (OnCellMouseClick) OnCellMouseClick(Grid, Cell, Button, Shift, CellMousePos, Processed);
  if (!Processed) DefaultCellMouseClick(Grid, Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
}

void TDBGridEhCenter::IndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                              TShiftState Shift, Integer X, Integer Y) {
  bool Processed = false;
  if (OnIndicatorTitleMouseDown) OnIndicatorTitleMouseDown(Grid, Cell, Button, Shift, TPoint{X, Y}, Processed);
  if (!Processed) DefaultIndicatorTitleMouseDown(Grid, Cell, Button, Shift, X, Y);
}

void TDBGridEhCenter::DefaultIndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                                     TShiftState Shift, Integer X, Integer Y) {
  // The default leads back to the grid that called, so the center's event can step in before the
  // grid's own handling.
  Grid->IndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// the selection drag's auto-scroll

void TCustomDBGridEh::GridTimerTick(TObject* Sender) {
  // One timer serves several drags, so the state decides what a tick means. The moves need a mouse
  // position that the tick doesn't bring, and read it from the cursor.
  if (FGridRowPanel->Active() && GridState() == gsColMovingEh) {
    const TPoint P = ScreenToClient(GetCursorPosSafeEh());
    TrackRowPanelCellMoving(TShiftState{}, P.X, P.Y);
    return;
  }
  if (FDBGridEhState == dgsRowMoving) {
    const TPoint P = ScreenToClient(GetCursorPosSafeEh());
    TrackRecordMoving(P.X, P.Y);
    return;
  }
  if (FIndicatorPressed || FDataTracking || FDBGridEhState == dgsColSelecting) {
    try {
      SelectByMouse();
    } catch (...) {
      // a move that raises ends the drag
      CancelMode();
      // The error is thrown on after the cancel, so the drag stops and the failure is still
      // reported.
      throw;
    }
    return;
  }
  TCustomDBAxisGridEh::GridTimerTick(Sender);
}

// Scrolls and selects one step towards the mouse when it is outside the data area, then restarts
// the timer for the next step. Both MouseMove and the timer call it, so the scrolling goes on
// while the mouse rests.
void TCustomDBGridEh::SelectByMouse() {
  const TRect R = DataRect();
  if (FDBGridEhState == dgsColSelecting) {
    selectColumnsByMouse();
    return;
  }
  TPoint P = DownMousePos();
  if (UseRightToLeftAlignment()) P.X = ClientWidth() - P.X;
  Integer VDir = 0, HDir = 0, D = 0;
  if (P.Y < R.Top) {
    VDir = -1;
    D = R.Top - P.Y;
  } else if (P.Y >= R.Bottom) {
    VDir = 1;
    // The bottom edge is itself outside the area, so one is added: at P.Y = R.Bottom the distance
    // is 1.
    D = P.Y - R.Bottom + 1;
  }
  if (P.X < R.Left) {
    HDir = -1;
    // With the mouse beyond a corner the larger of the two distances sets the speed for both
    // directions.
    D = std::max(D, R.Left - P.X);
  } else if (P.X >= R.Right) {
    HDir = 1;
    D = std::max(D, P.X - R.Right);
  }
  if (VDir == 0 && HDir == 0) {
    StopGridTimer();
    return;
  }
  // A distance of 5 moves no record, 6 moves one, and from 48 on it stays at 8 per step.
  const Integer Records = std::min(D / 6, 8);
  const bool Select = FMouseShift.Contains(ssLeft);
  {
    BeginUpdate();
    const TScopeExit End([this] { EndUpdate(); });
    // A rectangle drag waits with its row move until the column has changed, so the rectangle is
    // then extended once to the final cell.
    if (VDir != 0 && FDBGridEhState != dgsRectSelecting) MoveWithSelection(Select, VDir * Records, false, true);
    if (HDir != 0 && FDataTracking) {
      const Integer Left = LeftCol() + HDir;
      if (Left >= FixedColCount() && Left < ColCount()) SetLeftCol(Left);
    }
    if (HDir != 0 && FDBGridEhState != dgsRowSelecting) {
      // The target stays within the scrolling columns, so a drag past the edge stops at the first
      // or last of them.
      const Integer Target = std::clamp(Col() + HDir, FixedColCount(), ColCount() - 1);
      if (Target != Col()) SetSelectedIndex(GridColToDataCol(Target));
    }
    if (FDBGridEhState == dgsRectSelecting) {
      if (VDir != 0) MoveWithSelection(Select, VDir * Records, false, false);
      if (CanSelectType(gstRectangle))
        FSelection->Rect()->Select(SelectedIndex(), DataLink()->DataSet()->Bookmark(), true);
    }
  }
  // Painted at once, so that each step shows before the next tick.
  if (UpdateLock() == 0) Update();
  // The farther out the mouse is, the shorter the interval: a distance of 4 gives 140, 10 gives
  // 50, and from 14 on it is 0.
  StartGridTimer(std::max(0, 200 - 15 * D));
}

void TCustomDBGridEh::selectColumnsByMouse() {
  const TRect R = DataRect();
  const TPoint P = ScreenToClient(GetCursorPosSafeEh());
  TDBGridEhSelectionCols* Selected = FSelection->Columns();
  const auto columnAt = [this](Integer GridCol) {
    // Clamping turns a grid column outside the data into the nearest data column. It needs at
    // least one column, since the upper limit would otherwise be -1, so the count is tested before
    // the first call.
    const Integer DataCol = std::clamp(GridColToDataCol(GridCol), 0, Columns()->Count() - 1);
    return Columns()->Items(DataCol);
  };
  if (Columns()->Count() == 0) return;
  if (P.X > R.Right) {
    // The axis counts only the scrolling columns: with 2 fixed ones, its last full cell 4 is grid
    // column 6.
    const Integer LastFull = HorzAxis()->RolLastFullVisCel() + FixedColCount();
    if (LastFull < ColCount() - 1 && LastFull != LeftCol()) SetLeftCol(LeftCol() + 1);
    // Read again, because scrolling has changed which column is the last full one.
    Selected->SelectShift(columnAt(HorzAxis()->RolLastFullVisCel() + FixedColCount()));
    StartGridTimer(std::max(0, 200 - 10 * (P.X - R.Right)));
  } else if (P.X < R.Left) {
    if (LeftCol() > FixedColCount()) {
      SetLeftCol(LeftCol() - 1);
      // Selects one column beyond the new left one. When the scrolling reaches the start it goes
      // to the first data column instead, which takes in the fixed data columns too.
      Selected->SelectShift(columnAt(LeftCol() > FixedColCount() ? LeftCol() - 1 : FIndicatorOffset));
    }
    StartGridTimer(std::max(0, 200 - 10 * (R.Left - P.X)));
  }
}

// Drops each unfinished move first, while its state still tells that it is running, and resets the
// shared state afterwards.
void TCustomDBGridEh::CancelMode() {
  FinishRecordMoving(0, 0, /*Accept=*/false);
  if (FGridRowPanel->Active()) FinishRowPanelCellMoving(TShiftState{}, 0, 0, /*Accept=*/false);
  if (FDBGridEhState == dgsGroupPanelTitleMoving) EndGroupPanelTitleMoving(TShiftState{}, 0, 0, /*Drop=*/false);
  SetMouseCapture(false);
  TCustomDBAxisGridEh::CancelMode();
  FDSMouseCapture = false;
  StopGridTimer();
  StopTracking();
  // Repeated here because StopTracking returns at once when nothing was tracked, as in a column
  // selection.
  FIndicatorPressed = FDataTracking = false;
  FDBGridEhState = dgsNormal;
}

// ---------------------------------------------------------------------------
// the title drag window while a column moves

TRect TCustomDBGridEh::movingTitleScreenRect() {
  const TRect R = CalcCellRect(MoveFromIndex(), 0);
  const TPoint TopLeft = ClientToScreen(TPoint{R.Left, R.Top});
  return Bounds(TopLeft.X, TopLeft.Y, R.Width(), R.Height());
}

void TCustomDBGridEh::DrawMoveLine() {
  TDBGridTitleDragWinIntfEh* Win = GetDBGridTitleDragWinProc ? GetDBGridTitleDragWinProc() : nullptr;
  // Without a drag window, or outside a column move, the base draws its own line.
  if (!Win || GridState() != gsColMovingEh) {
    TCustomDBAxisGridEh::DrawMoveLine();
    return;
  }
  constexpr Integer LiftAboveTitle = 5;  // the picture floats this far above the titles
  constexpr Integer LineMargin = 4;      // the picture keeps this far off the drop line's side
  const TRect Title = CalcCellRect(MoveFromIndex(), 0);
  // Keeps the title held at the point where it was pressed: pressed at 130 on a title starting at
  // 100, it starts at 180 when the mouse is at 210.
  const Integer OriginDistance = DownMousePos().X - Title.Left;
  const Integer MouseX = ScreenToClient(GetCursorPosSafeEh()).X;
  TRect Box = Bounds(MouseX - OriginDistance, Title.Top - LiftAboveTitle - (Title.Height() + 2), Title.Width() + 2,
                     Title.Height() + 2);
  const Integer Line = moveLinePos();
  // Stretches the picture to reach the drop line. A box from 100 to 200 with the line at 198
  // becomes 100 to 202; one from 200 to 300 with the line at 202 becomes 198 to 292.
  if (Box.Left < Line && Box.Right < Line + LineMargin) {
    Box.Right = Line + LineMargin;
  } else if (Line < Box.Right && Line - LineMargin < Box.Left) {
    Box.Left = Line - LineMargin;
    Box.Right -= 2 * LineMargin;
  }
  const TPoint Origin = ClientToScreen(TPoint{0, 0});
  const TRect ScreenBox = Bounds(Box.Left + Origin.X, Box.Top + Origin.Y, Box.Width(), Box.Height());
  const Integer ScreenLine = Line + Origin.X;
  const Integer LineHeight = VertAxis()->GridClientLen();
  // A window already showing is only moved; the first call starts the animation from the title's
  // own place.
  if (Win->Visible()) {
    Win->SetBounds(ScreenBox, ScreenLine, LineHeight);
    return;
  }
  TColumnEh* Column = Columns()->Items(GridColToDataCol(MoveFromIndex()));
  Win->StartShowAnimated(Column->Title(), movingTitleScreenRect(), ScreenBox, ScreenLine, LineHeight);
}

// The drop line: before the target column, or after the last one, never
// over the fixed columns.  A right-to-left grid's columns run leftwards, so
// there "before" is the right edge.
Integer TCustomDBGridEh::moveLinePos() {
  const bool AtEnd = MoveToIndex() >= ColCount();
  const TRect R = CalcCellRect(AtEnd ? ColCount() - 1 : MoveToIndex(), 0);
  if (UseRightToLeftAlignment())
    return std::min(AtEnd ? R.Left - 1 : R.Right, ClientWidth() - HorzAxis()->FixedBoundary());
  // A target starting at 250 puts the line at 249, the last pixel before it. A target scrolled
  // under the fixed columns would put it over them, and the max holds it at their edge.
  return std::max(AtEnd ? R.Right : R.Left - 1, HorzAxis()->FixedBoundary());
}

void TCustomDBGridEh::HideMoveWindow() {
  TCustomDBAxisGridEh::HideMoveWindow();
  TDBGridTitleDragWinIntfEh* Win = GetDBGridTitleDragWinProc ? GetDBGridTitleDragWinProc() : nullptr;
  if (!Win || !Win->Visible()) return;
  const TRect Moving = movingTitleScreenRect();
  // the target column's title, as wide as the moving one; a column moving
  // on through the columns lands on the target's near side (its left, or
  // its right in a right-to-left grid)
  const bool AtEnd = MoveToIndex() >= ColCount();
  const TRect To = CalcCellRect(AtEnd ? ColCount() - 1 : MoveToIndex(), 0);
  // For a title 80 wide and a target from 300 to 400, moving on lands at 300 - 80 = 220 and moving
  // back lands at 300. Past the last column, ending at 500, it lands at 420.
  const bool MovesOn = MoveToIndex() > MoveFromIndex();
  Integer Left = 0;
  if (UseRightToLeftAlignment())
    Left = (AtEnd ? To.Left : To.Right) + (MovesOn ? 0 : -Moving.Width());
  else
    Left = (AtEnd ? To.Right : To.Left) - (MovesOn ? Moving.Width() : 0);
  const TPoint At = ClientToScreen(TPoint{Left, To.Top});
  Win->HideAnimated(Bounds(At.X, At.Y, Moving.Width(), Moving.Height()));
}

// ---------------------------------------------------------------------------
// sizing: the title band's zone, the cursor, the line

bool TCustomDBGridEh::titleBorderAt(Integer X, Integer Y, Integer& Index, Integer& Pos) {
  // Everything below is computed left to right, and Pos is returned that way too, so
  // CalcSizingState mirrors the mouse before comparing them.
  if (UseRightToLeftAlignment()) X = ClientWidth() - X;
  TGridAxisDataEh* H = HorzAxis();
  Integer Bottom = VertAxis()->GridClientStart();
  for (Integer I = 0; I < TopDataOffset() && I < RowCount(); ++I) Bottom += RowHeights(I);
  if (Y >= Bottom) return false;
  const Integer Line = GridLineWidth();
  // With a line of 1 the zone starts (7 - 1) / 2 = 3 pixels before the border and reaches 7
  // further: a border at 200 is hit from 197 to 204, both included.
  const Integer G = Line <= 6 ? (7 - Line) / 2 : 0;
  const Integer Zone = std::max(7, Line);
  const Integer ClientBoundary = H->GridClientStop();
  const auto hit = [&](Integer Col, Integer S) {
    if (S - G <= X && X <= S - G + Zone) {
      Index = Col;
      Pos = S;
      return true;
    }
    return false;
  };
  Integer S = H->GridClientStart();
  // The indicator's width is added but its border is not offered for sizing.
  for (Integer C = 0; C < FIndicatorOffset && C < ColCount(); ++C) S += ColWidths(C);
  for (Integer C = FIndicatorOffset; C < FixedColCount(); ++C) {
    S += ColWidths(C);
    // Hidden columns have width 0 and the same border position as the column before them, so they
    // are skipped and the visible one is found.
    if (ColWidths(C) > 0 && hit(C, S)) return true;
  }
  // The first scrolling column may be partly scrolled away: with the fixed boundary at 40 and 15
  // pixels hidden, it starts at 25.
  S = H->FixedBoundary() - Integer(H->RolStartVisCelOfst());
  for (Integer C = LeftCol(); C < ColCount(); ++C) {
    S += ColWidths(C);
    // Columns further on are out of sight, so the search ends here. In a client 500 wide a column
    // ending at 560 is hit from 497 to 500.
    if (ColWidths(C) > 0 && S > ClientBoundary) {
      // the column reaching past the client sizes at the client's edge
      return ClientWidth() - G <= X && X <= ClientWidth() && ClientBoundary == ClientWidth() && hit(C, ClientWidth());
    }
    if (ColWidths(C) > 0 && hit(C, S)) return true;
  }
  return false;
}

bool TCustomDBGridEh::IsTitleColBorderAt(Integer X, Integer Y, TColumnEh*& Column) {
  Column = nullptr;
  Integer Index = -1, Pos = 0;
  if (!titleBorderAt(X, Y, Index, Pos) || Index < FIndicatorOffset) return false;
  Column = Columns()->Items(GridColToDataCol(Index));
  return true;
}

// Takes the row panel's answer first, then the base's, and only if the base finds nothing tries
// the wider zone in the title band. The cursor, the press and the double click all ask here, so
// they agree on where a border is.
void TCustomDBGridEh::CalcSizingState(Integer X, Integer Y, TGridStateEh& State, Integer& Index,
                                      Integer& SizingPos, Integer& SizingOfs) {
  if (FGridRowPanel->Active() && rowPanelSizingState(X, Y, State, Index, SizingPos, SizingOfs)) return;
  TCustomDBAxisGridEh::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
  if (State == gsRowSizingEh) {
    // row sizing from the indicator only, never in the row panel
    const Integer IndicatorWidth = FIndicatorOffset > 0 ? ColWidths(0) : 0;
    const Integer P = UseRightToLeftAlignment() ? ClientWidth() - X : X;
    if (FGridRowPanel->Active() || P >= HorzAxis()->GridClientStart() + IndicatorWidth) State = gsNormalEh;
    return;
  }
  if (State != gsNormalEh) return;
  // The base grid's options are meant here, as they hold goColSizingEh; FOptions is a different
  // set. At design time more options are allowed.
  TGridOptionsEh Opts = TCustomGridEh::Options();
  if (ComponentState().Contains(csDesigning)) Opts = Opts + DesignOptionsBoost();
  if (!Opts.Contains(goColSizingEh) || !titleBorderAt(X, Y, Index, SizingPos)) {
    Index = -1;
    return;
  }
  State = gsColSizingEh;
  // The distance from the mouse to the border: a border at 200 pressed at 197 gives 3, which
  // traceColSizing adds back on each move.
  SizingOfs = SizingPos - (UseRightToLeftAlignment() ? ClientWidth() - X : X);
}

bool TCustomDBGridEh::IsSizingHitAt(TPoint Pos) {
  TGridStateEh State = gsNormalEh;
  Integer Index = -1, SizingPos = 0, SizingOfs = 0;
  CalcSizingState(Pos.X, Pos.Y, State, Index, SizingPos, SizingOfs);
  return State != gsNormalEh;
}

TCursor TCustomDBGridEh::SizingCursorAt(TPoint Pos) {
  const bool Designing = ComponentState().Contains(csDesigning);
  // A cursor set for a running drag stays, whatever the mouse passes over.
  if ((FDBGridEhState != dgsNormal || GridState() != gsNormalEh) && Cursor() != crDefault) return Cursor();
  if (FDBGridEhState == dgsNormal && GridState() == gsNormalEh && IsSizingHitAt(Pos)) {
    TGridStateEh State = gsNormalEh;
    Integer Index = -1, SizingPos = 0, SizingOfs = 0;
    CalcSizingState(Pos.X, Pos.Y, State, Index, SizingPos, SizingOfs);
    // Row sizing is not answered here; it goes on to the base at the end.
    if (State == gsColSizingEh) return crHSplit;
  }
  const TGridCoord Cell = MouseCoord(Pos.X, Pos.Y);
  const auto handOrBase = [&] {
    if (Cell == HotTrackCell() && IsHotDataLink()) return TCursor(crHandPoint);
    return TCustomDBAxisGridEh::SizingCursorAt(Pos);
  };
  if (Designing || !DataLink()->Active() || IsSizingHitAt(Pos) || !FOptions.Contains(dgMultiSelect))
    return handOrBase();
  TDataSet* DataSet = DataLink()->DataSet();
  // The arrow for selecting rows shows only over the indicator of a data set with records. With
  // row check boxes it is left out, since a press there toggles a box.
  if (Cell.X >= 0 && Cell.X < FIndicatorOffset && Cell.Y >= TopDataOffset() && Cell.Y < RowCount() &&
      !(DataSet->Bof() && DataSet->Eof()) && FAllowedSelections.Contains(gstRecordBookmarks) &&
      !FIndicatorOptions.Contains(gioShowRowselCheckboxesEh))
    return UseRightToLeftAlignment() ? RightCursorEh : LeftCursorEh;
  if (Cell.Y == 0 && FOptions.Contains(dgTitles) && !FOptions.Contains(dgRowSelect) && Cell.X >= FIndicatorOffset &&
      GridColToDataCol(Cell.X) < Columns()->Count()) {
    const TRect Title = CalcCellRect(Cell.X, 0, false, false);
    // With the title's bottom at 30 the band starts at 23. The filter button keeps its own presses
    // where the two overlap.
    const bool InBand = Pos.Y >= Title.Bottom - ColumnSelectBand;
    TColumnEh* Column = Columns()->Items(GridColToDataCol(Cell.X));
    if (InBand && FAllowedSelections.Contains(gstColumns) &&
        IsTitleFilterButtonAt(Cell.X, 0, Column, Pos.X - Title.Left, Pos.Y - Title.Top) != 0)
      return DownCursorEh;
    return TCustomDBAxisGridEh::SizingCursorAt(Pos);
  }
  return handOrBase();
}

void TCustomDBGridEh::DrawSizingLine() {
  // the column follows the mouse instead
  if (FOptionsEh.Contains(dghTraceColSizing) && GridState() == gsColSizingEh) return;
  Integer Start = 0, Stop = 0;
  CalcSizingLineExtent(Start, Stop);
  TCanvas* C = Canvas();
  TPen* Pen = C->Pen();
  const TPenStyle OldStyle = Pen->Style();
  const TPenMode OldMode = Pen->Mode();
  const TColor OldColor = Pen->Color();
  const Integer OldWidth = Pen->Width();
  // the gaps between the dots keep what lies under them
  const int OldBkMode = gdi::SetBkMode(C->Handle(), gdi::TRANSPARENT);
  const TScopeExit Restore([&] {
    gdi::SetBkMode(C->Handle(), OldBkMode);
    Pen->SetStyle(OldStyle);
    Pen->SetMode(OldMode);
    Pen->SetColor(OldColor);
    Pen->SetWidth(OldWidth);
  });
  Pen->SetStyle(psDot);
  // Drawing the same line again in this mode brings back what was under it, so one call shows the
  // line and the next one removes it.
  Pen->SetMode(pmXor);
  Pen->SetColor(clWhite);
  Pen->SetWidth(1);
  const Integer Pos = SizingPos() - 1;
  if (GridState() == gsRowSizingEh) {
    C->MoveTo(Start, Pos);
    C->LineTo(Stop, Pos);
  } else {
    C->MoveTo(Pos, Start);
    C->LineTo(Pos, Stop);
  }
}

void TCustomDBGridEh::CalcSizingLineExtent(Integer& StartPos, Integer& StopPos) {
  if (GridState() == gsRowSizingEh) {
    StartPos = 0;
    StopPos = ClientWidth();
  } else {
    StartPos = 0;
    StopPos = ClientHeight();
  }
}

// ---------------------------------------------------------------------------
// the wheel and the mouse leaving

bool TCustomDBGridEh::wheelMove(bool Down, TShiftState Shift, TPoint MousePos) {
  // The application's handler is asked first and, by returning true, stops the grid's own move.
  const auto event = [&] { return Down ? DoMouseWheelDownEvent(Shift, MousePos) : DoMouseWheelUpEvent(Shift, MousePos); };
  const Integer Direction = Down ? 1 : -1;
  // With extended scrolling a plain wheel turn is left to the base, and Shift moves the current
  // record instead: by one, or with Ctrl by as many rows as are visible, for example 12.
  if (ViewScrollAvailable() && DataLink()->Active() && IsExtendedScrollingActive()) {
    if (!Shift.Contains(ssShift))
      return Down ? TCustomDBAxisGridEh::DoMouseWheelDown(Shift, MousePos)
                  : TCustomDBAxisGridEh::DoMouseWheelUp(Shift, MousePos);
    if (event()) return true;
    MoveBy(Shift.Contains(ssCtrl) ? Direction * GetVisibleDataRowCount() : Direction);
    return true;
  }
  // Without extended scrolling each step moves the current record by one. The result is true even
  // when nothing moved, so the wheel message counts as handled.
  if (!event() && DataLink()->Active()) MoveBy(Direction);
  return true;
}

bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) { return wheelMove(true, Shift, MousePos); }

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) { return wheelMove(false, Shift, MousePos); }

void TCustomDBGridEh::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  // The flag limits the repaint to a leave that really had a tracked row to clear.
  if (FOptionsEh.Contains(dghHotTrack) && FMouseInTrackRowRect) {
    FMouseInTrackRowRect = false;
    Invalidate();
  }
}
