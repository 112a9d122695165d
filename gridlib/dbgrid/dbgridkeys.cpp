// The data grid's keyboard: the shortcut rules and the key table of
// KeyDown (moves by cell, row, page and record set, selection with Shift,
// deletion, insertion and appending, the editor), the row steps that
// append at the end, tab columns, the characters of WM_CHAR and KeyPress,
// and MoveToDataCol, the one way keys and the mouse change the data column.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>

using namespace gdi;

namespace {

// Characters typed in these states belong to the record being edited, so the search code checks
// this before it takes them.
bool isEditingState(TDataSet* DataSet) {
  const TDataSetState State = DataSet->State();
  return State == dsEdit || State == dsInsert || State == dsSetKey;
}

// Text less its last character (both halves of a surrogate pair).
void dropLastChar(String& Text) {
  if (Text.isEmpty()) return;
  // The size test comes first, so the second-last character is read only when there is one. A low
  // surrogate without its partner is removed as a single unit.
  const bool Pair = Text.size() >= 2 && Text.back().isLowSurrogate() && Text.at(Text.size() - 2).isHighSurrogate();
  Text.chop(Pair ? 2 : 1);
}

// Shift+Insert and Ctrl+V: while an incremental search runs, the clipboard
// text is searched for instead of pasted.
void pasteByKey(TCustomDBGridEh* Grid, Integer SearchTimeOut) {
  // A running search claims the key even when the clipboard holds no text: nothing is pasted into
  // the data then.
  if (Grid->InplaceSearching()) {
    if (Clipboard()->HasFormat(CF_TEXT)) Grid->StartInplaceSearch(Clipboard()->AsText(), SearchTimeOut, ltdAllEh);
  } else if (Grid->CheckPasteAction() && Grid->EditActions().Contains(geaPasteEh)) {
    DBGridEhPasteFromClipboard(Grid, false);
  }
}

// The arrows go from cell to cell inside the row panel's record.
bool cellToCellRowPanel(TCustomDBGridEh* Grid) {
  // The range test is part of the answer: callers that get true index Columns() with
  // SelectedIndex() without testing it again.
  const Integer Selected = Grid->SelectedIndex();
  return Grid->RowPanel()->Active() && Grid->RowPanel()->NavKeysNavigationType() == rpntCellToCellEh &&
         Selected >= 0 && Selected < Grid->Columns()->Count();
}

// Ctrl+F from the shown cell editor looks for the text selected in it.
String editorSelectedText(TCustomDBGridEh* Grid) {
  TInplaceEdit* Editor = Grid->InplaceEditor();
  return Editor && Editor->Visible() ? Editor->SelText() : String();
}

void cutByKey(TCustomDBGridEh* Grid) {
  if (Grid->CheckCutAction() && Grid->EditActions().Contains(geaCutEh)) DBGridEhCutToClipboard(Grid, false);
}

}  // namespace

bool TCustomDBGridEh::shiftSelect(TShiftState Shift) const {
  return Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
}

// A missing data set counts as not modifiable, so callers need no null test of their own before
// they insert or append.
bool TCustomDBGridEh::canModifyData() {
  TDataSet* DataSet = DataLink()->DataSet();
  return DataSet && DataSet->CanModify() && !ReadOnly();
}

bool TCustomDBGridEh::GetSearchPanelInplaceMode() {
  return SearchPanelMode() && FSearchPanel->Location() == splCellInplaceEh;
}

// ---------------------------------------------------------------------------
// KeyDown


void TCustomDBGridEh::KeyDown(Word& Key, TShiftState Shift) {
  FAntiSelection = Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection);
  // the table below runs even when the handler zeroed the key
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  // Runs before the link is tested and may zero the key. A zeroed key matches no shortcut and no
  // case in the tables below.
  EnterFilterRowByKey(Key, Shift);
  // Swapping the arrows once here lets the code below treat right as the next column in both
  // reading directions.
  if (UseRightToLeftAlignment()) {
    if (Key == VK_LEFT)
      Key = VK_RIGHT;
    else if (Key == VK_RIGHT)
      Key = VK_LEFT;
  }
  if (!DataLink()->Active() || !IsKeyAccepted(Key, Shift)) return;
  // Shortcuts come before the split by node type, so they work on group and footer rows as well as
  // on records.
  if (shortCutKeyDown(Key, Shift)) return;
  if (TGroupDataTreeNodeEh* Node = CurDataNode(); Node && Node->NodeType() != dntDataSetRecordEh) {
    if (Node->NodeType() == dntDataGroupEh)
      GroupRowKeyDown(Key, Shift);
    else
      GroupFooterRowKeyDown(Key, Shift);
    return;
  }
  if (Shift.Contains(ssCtrl))
    ctrlKeyDown(Key, Shift);
  else
    plainKeyDown(Key, Shift);
}

// Esc drops the pending edit and ends any sizing or moving under way.
void TCustomDBGridEh::escapeKeyDown() {
  DataLink()->Reset();
  ClearSelection();
  if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
  // The base grid and the data grid each keep a state of their own, so both are checked before the
  // mode is cancelled.
  const TGridStateEh State = GridState();
  const bool GridMode = State == gsRowSizingEh || State == gsColSizingEh || State == gsColMovingEh;
  const bool OwnMode = FDBGridEhState == dgsColSizing || FDBGridEhState == dgsRowMoving ||
                       FDBGridEhState == dgsGroupPanelTitleMoving;
  if (GridMode || OwnMode) Perform(WM_CANCELMODE, 0, 0);
}

// Returns true when KeyDown must stop, which happens only while the search panel is in its in-cell
// mode. Otherwise the key goes on to the tables even after a shortcut matched, unless the branch
// zeroed it.
bool TCustomDBGridEh::shortCutKeyDown(Word& Key, TShiftState Shift) {
  const Integer Selected = SelectedIndex();
  TColumnEh* Column = Selected >= 0 && Selected < Columns()->Count() ? Columns()->Items(Selected) : nullptr;
  const TShortCut Cut = ShortCut(Key, Shift);
  // The test of Key covers a key zeroed earlier: its shortcut value could still carry the
  // modifiers.
  const auto Is = [Key, Cut](TShortCut Value) { return Key != 0 && Value != 0 && Cut == Value; };
  const bool PlainKey = (Shift * TShiftState{ssShift, ssAlt, ssCtrl}).Empty();

  if (FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterEh && Column && Column->STFilter()->Visible() &&
      Is(GridTitleFilterEditShortCutEh)) {
    ShowColumnTitleFilterDropDown(Column);
  } else if (Is(FSearchPanel->ShortCut()) && FSearchPanel->Enabled()) {
    SetSearchPanelMode(true);
  } else if (Is(GridValueFromPrevRecordShortCutEh)) {
    SetValueFromPrevRecord();
  } else if (Is(GridIncSearchShortCutEh) && FOptionsEh.Contains(dghIncSearch)) {
    // When both shortcuts are the same key, the first press starts the incremental search and the
    // second replaces it with the find dialog.
    if (FInplaceSearching && FOptionsEh.Contains(dghDialogFind) && GridFindDialogShortCutEh == GridIncSearchShortCutEh) {
      StopInplaceSearch();
      ShowFindDialog(editorSelectedText(this), String(), IsFindDialogShowAsModal());
    } else {
      // The empty text opens the search without moving, and -1 keeps the timer off until it is
      // stopped by other means.
      StartInplaceSearch(String(), -1, ltdAllEh);
    }
  } else if (Is(GridFindDialogShortCutEh) && FOptionsEh.Contains(dghDialogFind)) {
    ShowFindDialog(editorSelectedText(this), String(), IsFindDialogShowAsModal());
  } else if (TCellButtonEh* Button = Column && Key != 0 ? Column->CellButtons()->GetButtonByShortCut(Cut) : nullptr) {
    Button->DoDownUpAction();
    // Zeroed so that the tables do not act on the button's key a second time.
    Key = 0;
  } else if (FInplaceSearching && !EditorMode()) {
    // The key is not zeroed, so it also keeps its usual effect: F2 ends the search and then opens
    // the editor in plainKeyDown.
    if (PlainKey && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2)) {
      StopInplaceSearch();
    } else if (PlainKey && Key == VK_BACK) {
      // Shortening the text does not locate again: the current row stays, since it matched the
      // longer text, and the wait starts anew.
      dropLastChar(FInplaceSearchText);
      InvalidateRow(Row());
      StartInplaceSearchTimer();
    } else if (Is(GridIncSearchNextShortCutEh)) {
      StartInplaceSearch(String(), FInplaceSearchTimeOut, ltdDownEh);
    } else if (Is(GridIncSearchPriorShortCutEh)) {
      StartInplaceSearch(String(), FInplaceSearchTimeOut, ltdUpEh);
    }
  }

  if (!GetSearchPanelInplaceMode()) return false;
  if (PlainKey) {
    switch (Key) {
      case VK_F2:
        SetEditorMode(true);
        Key = 0;
        break;
      case VK_RETURN:
      case VK_ESCAPE: FSearchPanel->CancelSearchPanelMode(); break;
      case VK_BACK: {
        String Text = FSearchPanel->SearchingText();
        dropLastChar(Text);
        FSearchPanel->SetSearchingText(Text);
        break;
      }
      // Up and Down step between matches here. The return value below keeps them from moving the
      // row as well.
      case VK_DOWN: FSearchPanel->FindNext(); break;
      case VK_UP: FSearchPanel->FindPrev(); break;
      default: break;
    }
  }
  // Plain Left and Right pass on to move the column. Everything else ends here, including Ctrl
  // combinations and keys without a case above.
  return !(PlainKey && (Key == VK_LEFT || Key == VK_RIGHT));
}

void TCustomDBGridEh::ctrlKeyDown(Word& Key, TShiftState Shift) {
  TDataLink* Link = DataLink();
  const bool Select = shiftSelect(Shift);
  // Only the moving keys drop the selection. Copy, cut, paste and delete are left out because they
  // work on it.
  if (!Shift.Contains(ssShift) &&
      (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN))
    CheckClearSelection();
  switch (Key) {
    case VK_PRIOR:
    case VK_UP:
      // ActiveRecord counts from 0 within the link's buffer, so moving back by it reaches the
      // first buffered row: from record 4 the move is -4.
      if (Select)
        MoveWithSelection(true, -Link->ActiveRecord(), false, false);
      else
        MoveBy(-Link->ActiveRecord());
      break;
    case VK_NEXT:
    case VK_DOWN: {
      // With a detail panel in use, Ctrl+Down opens and enters it. On a row without one the key is
      // still consumed and the row does not change.
      if (Key == VK_DOWN && FRowDetailPanel->Active()) {
        if (RowHasDetailPanel()) {
          FRowDetailPanel->SetVisible(true);
          FocusRowDetailPanel();
        }
        break;
      }
      // With 10 buffered records and record 3 active, 6 steps lead to the last one.
      const Integer ToBottom = Link->BufferCount() - Link->ActiveRecord() - 1;
      if (Select)
        MoveWithSelection(true, ToBottom, false, false);
      else
        MoveBy(ToBottom);
      break;
    }
    case VK_END:
      // With the third argument true the number gives only a direction: 1 selects to the last
      // record, and -1 in the Home case to the first.
      if (Select)
        MoveWithSelection(true, 1, true, false);
      else
        DataLast();
      break;
    case VK_HOME:
      if (Select)
        MoveWithSelection(true, -1, true, false);
      else
        DataFirst();
      break;
    // The step points inwards, so hidden columns at the edge are skipped: with columns 0 and 1
    // hidden, the move ends at column 2. Ctrl+Right does the same from the other end.
    case VK_LEFT: MoveToDataCol(0, 1, false); break;
    case VK_RIGHT: MoveToDataCol(Columns()->Count() - 1, -1, false); break;
    case VK_DELETE: deleteByKey(); break;
    case 'A':
      // The exact comparison leaves Ctrl+Shift+A and Ctrl+Alt+A without effect, though they are
      // still consumed. When selecting everything is not allowed, marking all records is tried
      // instead.
      if (Shift == TShiftState{ssCtrl}) {
        if (CheckSelectAllAction() && FEditActions.Contains(geaSelectAllEh))
          FSelection->SelectAll();
        else if (FAllowedSelections.Contains(gstRecordBookmarks))
          FBookmarks->UserSelectAll();
      }
      break;
    case VK_INSERT:
    case 'C':
      if (CheckCopyAction() && FEditActions.Contains(geaCopyEh)) DBGridEhCopyToClipboard(this, false);
      break;
    case 'V': pasteByKey(this, FInplaceSearchTimeOut); break;
    case 'X': cutByKey(this); break;
    // An unknown key leaves before the zeroing below, so the caller still sees it.
    default: return;
  }
  Key = 0;
}

// Ctrl+Delete: the current record, or the selected rows together, after
// the confirmation.  Other kinds of selection go to the clipboard routines.
void TCustomDBGridEh::deleteByKey() {
  const TDBGridEhSelectionType Kind = FSelection->SelectionType();
  if (Kind != gstNon && Kind != gstRecordBookmarks) {
    if (CheckDeleteAction()) DBGridEhDeleteSelection(this, false);
    return;
  }
  TDataSet* DataSet = DataLink()->DataSet();
  // All the conditions are tested before the question, so the user is not asked to confirm a
  // deletion that cannot happen. The data set needs no null test because KeyDown gets here only
  // with an active link.
  if (ReadOnly() || DataSet->IsEmpty() || !DataSet->CanModify() || !AllowedOperations().Contains(alopDeleteEh))
    return;
  if (!ConfirmDeleteRecords()) return;
  if (FBookmarks->Count() == 0)
    DataSet->Delete();
  else
    FBookmarks->Delete();
}

void TCustomDBGridEh::plainKeyDown(Word& Key, TShiftState Shift) {
  TDataSet* DataSet = DataLink()->DataSet();
  const bool Select = shiftSelect(Shift);
  // Without rectangle selection, paging with Shift can extend the selection by whole rows only.
  const bool RowsOnly = !FAllowedSelections.Contains(gstRectangle);
  const bool OneColumn = Columns()->Count() == 1;
  switch (Key) {
    case VK_TAB:
      if (Shift.Contains(ssAlt)) return;
      MoveToTabColumn(!Shift.Contains(ssShift), Shift);
      break;
    case VK_RETURN:
      // Enter stays unconsumed without the option, and KeyPress then handles its character.
      if (!FOptionsEh.Contains(dghEnterAsTab)) return;
      MoveToTabColumn(!Shift.Contains(ssShift), Shift);
      break;
    case VK_ESCAPE: escapeKeyDown(); break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is the number of visible data rows: with 20 of them, Page Up moves by -20 and Page
      // Down by 20.
      const Integer Distance = Key == VK_PRIOR ? -GetVisibleDataRowCount() : GetVisibleDataRowCount();
      if (Select) {
        MoveWithSelection(true, Distance, false, RowsOnly);
      } else {
        CheckClearSelection();
        MoveBy(Distance);
      }
      break;
    }
    case VK_END:
    case VK_HOME: {
      const bool ToEnd = Key == VK_END;
      // In row-select mode, or with a single column, there is no other column to go to, so Home
      // and End move to the first and last record. Row-select mode keeps the selection.
      if (FOptions.Contains(dgRowSelect) || (OneColumn && !Select)) {
        if (!FOptions.Contains(dgRowSelect)) CheckClearSelection();
        ToEnd ? DataSet->Last() : DataSet->First();
      } else if (OneColumn) {
        MoveWithSelection(true, ToEnd ? 1 : -1, true, false);
      } else {
        MoveToDataCol(ToEnd ? Columns()->Count() - 1 : 0, ToEnd ? -1 : 1, Select);
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const Integer Step = Key == VK_LEFT ? -1 : 1;
      if (FOptions.Contains(dgRowSelect)) {
        // the base grid's horizontal scroll; the key stays for the platform
        HorzScrollCommand(Step < 0 ? /*SB_LINEUP=*/0 : /*SB_LINEDOWN=*/1, 0);
        return;
      }
      // With Shift the selection must survive, because MoveToDataCol extends it from its old
      // anchor.
      if (!Select) CheckClearSelection();
      if (!Select && cellToCellRowPanel(this)) {
        // a move along the line starts a new walk up and down
        Columns()->SetUpDownBaseColumn(nullptr);
        TColumnEh* Selected = Columns()->Items(SelectedIndex());
        SetSelectedIndex(Columns()->GetNextHorzColumn(Selected, Step > 0, false, false)->Index());
      } else {
        // MoveToDataCol limits the index, so Left in column 0 asks for -1 and stays at 0.
        MoveToDataCol(SelectedIndex() + Step, Step, Select);
      }
      break;
    }
    case VK_UP:
      if (cellToCellRowPanel(this))
        rowPanelUpDown(false, Shift);
      else
        PriorRow(true, Shift);
      break;
    case VK_DOWN:
      // An open detail panel lies between this row and the next, so Down enters it first.
      if (FRowDetailPanel->Visible())
        FocusRowDetailPanel();
      else if (cellToCellRowPanel(this))
        rowPanelUpDown(true, Shift);
      else
        NextRow(true, Shift);
      break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
      // The tree has first claim on these keys. Without a tree or a detail panel for the row they
      // stay unconsumed.
      if (treeNodeKeyDown(Key)) break;
      if (!FRowDetailPanel->Active() || !RowHasDetailPanel()) return;
      FRowDetailPanel->SetVisible(Key == VK_MULTIPLY ? !FRowDetailPanel->Visible() : Key == VK_ADD);
      break;
    case VK_INSERT:
      if (Shift.Contains(ssShift)) {
        pasteByKey(this, FInplaceSearchTimeOut);
        break;
      }
      if (canModifyData() && FOptions.Contains(dgEditing)) {
        CheckClearSelection();
        // Inserting is preferred; appending is used only when inserting is not allowed.
        if (AllowedOperations().Contains(alopInsertEh))
          DataInsert();
        else if (AllowedOperations().Contains(alopAppendEh))
          DataAppend();
      }
      break;
    // plain Delete is consumed with no action
    case VK_DELETE:
      if (Shift.Contains(ssShift)) cutByKey(this);
      break;
    case VK_F2: SetEditorMode(true); break;
    default: return;
  }
  Key = 0;
}

// ---------------------------------------------------------------------------
// rows and tab columns

void TCustomDBGridEh::NextRow(bool Select, TShiftState Shift) {
  TDataSet* DataSet = DataLink()->DataSet();
  // Both the data set and the link must be unchanged, so a pending edit in either keeps the new
  // row and the normal move follows.
  if (DataSet->State() == dsInsert && !DataSet->Modified() && !DataLink()->IsModified()) {
    // an untouched new row at the end stays; elsewhere it goes
    if (!GetEof()) DataSet->Cancel();
    return;
  }
  if (Shift.Contains(ssShift))
    MoveWithSelection(Select, 1, false, !FAllowedSelections.Contains(gstRectangle));
  else
    MoveWithSelection(false, 1, false, true);
  // The end is tested after the move: a step onto the last record appends nothing, while a step
  // past it does.
  if (canModifyData() && FOptions.Contains(dgEditing) && AllowedOperations().Contains(alopAppendEh) && GetEof())
    DataSet->Append();
}

void TCustomDBGridEh::PriorRow(bool Select, TShiftState Shift) {
  TDataSet* DataSet = DataLink()->DataSet();
  // Cancelling an untouched new row at the end takes the place of the move, so the cursor does not
  // go up twice.
  if (DataSet->State() == dsInsert && !DataSet->Modified() && GetEof() && !DataLink()->IsModified()) {
    DataSet->Cancel();
    return;
  }
  if (Shift.Contains(ssShift))
    MoveWithSelection(Select, -1, false, !FAllowedSelections.Contains(gstRectangle));
  else
    MoveWithSelection(false, -1, false, true);
}

void TCustomDBGridEh::MoveToTabColumn(bool GoForward, TShiftState Shift) {
  CheckClearSelection();
  {
    // The inner block ends the update before UpdateEditor is called below, so the editor is
    // refreshed once the new row and column have settled.
    BeginUpdate();
    const TScopeExit Unlock([this] { EndUpdate(); });
    TDBGridColumnsEh* Cols = Columns();
    const Integer Selected = SelectedIndex();
    TColumnEh* Current = Selected >= 0 && Selected < Cols->Count() ? Cols->Items(Selected) : nullptr;
    TColumnEh* Next = Current ? Cols->GetNextTabColumn(Current, GoForward) : Cols->GetFirstTabColumn();
    // Getting the same column back means there is no further tab stop in this direction. Going
    // forward then wraps to the first tab column of the next row.
    if (Next == Current) {
      if (GoForward) {
        NextRow(false, Shift);
        Next = Cols->GetFirstTabColumn();
      } else {
        // without group rows the column stays
        PriorRow(false, Shift);
      }
    }
    if (Next) SetSelectedIndex(Next->Index());
  }
  if (EditorMode()) UpdateEditor();
}

void TCustomDBGridEh::EnterFilterRowByKey(Word& Key, TShiftState Shift) {
  // Up enters the filter row from the first record, or from any record with Ctrl. The key is
  // zeroed once this is decided, so the row does not move too.
  if (Key != VK_UP || !FSTFilter->Visible() || FSTFilter->Location() != stflUnderTitleFilterEh ||
      !DataLink()->Active() || !(GetBof() || Shift.Contains(ssCtrl)))
    return;
  TDBGridColumnsEh* Cols = Columns();
  if (!FOptions.Contains(dgRowSelect)) {
    const Integer Selected = SelectedIndex();
    if (Selected >= 0 && Selected < Cols->Count()) StartFilterEdit(Cols->Items(Selected));
    Key = 0;
    return;
  }
  // the first editable filter cell from Start on
  const auto FirstEditable = [Cols, this](Integer Start) {
    // Start can be -1 after an earlier pass that found nothing, and the search then begins at
    // column 0.
    for (Integer I = std::max(Start, 0); I < Cols->Count(); ++I)
      if (CanEditFilterCell(Cols->Items(I))) return I;
    return Integer(-1);
  };
  FFilterCol = FirstEditable(FFilterCol);
  const Integer GridCol = DataColToGridCol(FFilterCol);
  // A remembered column that is scrolled out of view is replaced by the first editable one from
  // the left edge of the view. Fixed columns do not scroll, so the left-edge test spares them.
  if ((GridCol >= FixedColCount() && GridCol < LeftCol()) || GridCol >= LastFullVisibleCol() ||
      GridCol < FIndicatorOffset)
    FFilterCol = FirstEditable(GridColToDataCol(LeftCol()));
  if (FFilterCol >= 0) StartFilterEdit(Cols->Items(FFilterCol));
  Key = 0;
}

// ---------------------------------------------------------------------------
// the data column

void TCustomDBGridEh::MoveToDataCol(Integer Index, Integer Step, bool ExtendSelection) {
  // The order matters: anchor the selection, save and leave the old column, set the new one, enter
  // it, then extend the selection. Step is the direction in which hidden columns are skipped; 0
  // takes Index as it is.
  TDataSet* DataSet = DataLink()->DataSet();
  const bool Extend = ExtendSelection && !FOptions.Contains(dgRowSelect) && CanSelectType(gstRectangle) && DataSet;
  if (Extend && FSelection->SelectionType() != gstRectangle) {
    FSelection->Rect()->Clear();
    // The anchor is the cell held before the move, so it must be set now. The call with AddSel
    // true near the end stretches the rectangle from here to the new cell.
    FSelection->Rect()->Select(SelectedIndex(), DataSet->Bookmark(), /*AddSel=*/false);
  }
  TDBGridColumnsEh* Cols = Columns();
  // The last FContraColCount columns cannot be reached: 10 columns with 2 of these give a last
  // index of 7. A negative result must return before the clamp, whose upper bound may not lie
  // below its lower one.
  const Integer Last = Cols->Count() - FContraColCount - 1;
  if (Last < 0) return;
  Index = std::clamp(Index, 0, Last);
  if (Step != 0)
    while (!Cols->Items(Index)->Visible()) {
      Index += Step;
      // When only hidden columns remain in this direction, the current column stays and no exit or
      // enter event is raised.
      if (Index < 0 || Index > Last) return;
    }
  if (Index != SelectedIndex()) {
    // The pending edit is written while its own column is still selected. If that throws, the
    // column has not changed yet.
    DataLink()->UpdateData();
    // A ColExit handler may move the column itself and so come back here; the flag keeps the event
    // from being raised again inside it.
    if (!FInColExit) {
      const Integer Before = SelectedIndex();
      FInColExit = true;
      {
        const TScopeExit Done([this] { FInColExit = false; });
        ColExit();
      }
      // The handler chose another column, and its choice wins over the requested one.
      if (SelectedIndex() != Before) return;
    }
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    if (FGridRowPanel->Active())
      SetInRowPanelCol(Index);
    else if (!FOptions.Contains(dgRowSelect))
      SetCol(DataColToGridCol(Index));
    // Check box and image columns change their value with Space in WMChar, so they are not given a
    // permanently shown editor.
    const TAxisBarEhType Type = Cols->Items(Index)->GetBarType();
    if (Type != ctCheckboxes && Type != ctKeyImageList && FOptions.Contains(dgAlwaysShowEditor) && !FFilterEditMode)
      ShowEditor();
    ColEnter();
  }
  if (Extend) FSelection->Rect()->Select(SelectedIndex(), DataSet->Bookmark(), /*AddSel=*/true);
  if (!FInplaceSearchingInProcess) StopInplaceSearch();
  const Integer Selected = SelectedIndex();
  // The reached column becomes the new vertical line for later Up and Down moves in the row panel.
  if (Selected >= 0 && Selected < Cols->Count()) Cols->SetUpDownBaseColumn(Cols->Items(Selected));
}

// ---------------------------------------------------------------------------
// characters

void TCustomDBGridEh::KeyPress(Char& Key) {
  // Enter must become Tab before the next test, so with this option the pending edit is not
  // written here.
  if (FOptionsEh.Contains(dghEnterAsTab) && Key == CarriageReturn) Key = Tab;
  if (!FOptions.Contains(dgAlwaysShowEditor) && Key == CarriageReturn) DataLink()->UpdateData();
  TCustomDBAxisGridEh::KeyPress(Key);
  // WMChar fills this for the length of one message. It holds the whole character, while Key can
  // hold only one half of a pair.
  if (FCompleteKeyPress.isEmpty()) return;
  InplaceSearchKeyPress(FCompleteKeyPress);
  // Emptied text means that the search took the character, so it must not be typed as well.
  if (FCompleteKeyPress.isEmpty()) Key = Char(0);
}

void TCustomDBGridEh::InplaceSearchKeyPress(String& Text) {
  const Integer Selected = SelectedIndex();
  TDBGridColumnsEh* Cols = Columns();
  TColumnEh* Column = Selected >= 0 && Selected < Cols->Count() ? Cols->Items(Selected) : nullptr;
  const bool EditorVisible = InplaceEditor() && InplaceEditor()->Visible();
  // Typing searches instead of editing when the grid prefers it, or when the column cannot be
  // modified anyway.
  const bool SearchFirst = FOptionsEh.Contains(dghIncSearch) &&
                           (FOptionsEh.Contains(dghPreferIncSearch) || (Column && !Column->CanModify(false)));
  const bool StartSearch = SearchFirst && !FOptions.Contains(dgAlwaysShowEditor) && !EditorVisible;
  const bool PanelSearch = !StartSearch && !GetSearchPanelInplaceMode() && FSearchPanel->Enabled() &&
                           FSearchPanel->Location() == splCellInplaceEh && Cols->Count() > 0 &&
                           (!CanEditShow() || FSearchPanel->PreferSearchToEdit()) && !EditorVisible;
  if (!(StartSearch || FInplaceSearching || GetSearchPanelInplaceMode() || PanelSearch)) return;
  // Control characters such as Backspace sort below the space and are left alone.
  if (Text < QStringLiteral(" ") || !DataLink()->Active() || isEditingState(DataLink()->DataSet())) return;
  if (StartSearch || FInplaceSearching) {
    // A running search keeps its own time-out, so one started by shortcut with -1 stays untimed.
    // One started by typing takes the global value.
    StartInplaceSearch(Text, FInplaceSearching ? FInplaceSearchTimeOut : GridIncSearchTimeOutEh, ltdAllEh);
    Text.clear();
    return;
  }
  if (PanelSearch) SetSearchPanelMode(true);
  const String Wanted = FSearchPanel->SearchingText() + Text;
  // The longer text is kept only if it is found: with "ab" shown, a "c" without a match leaves
  // "ab".
  if (FSearchPanel->TryFindText(Wanted)) FSearchPanel->SetSearchingText(Wanted);
}

void TCustomDBGridEh::PostCharToFilterEdit(Char Ch) {
  // The filter editor is brought up to date first, then gets the character through its own message
  // queue. Without a visible editor the character is dropped.
  UpdateFilterEdit(true);
  if (FFilterEdit && FFilterEdit->Visible()) PostMessage(FFilterEdit->Handle(), WM_CHAR, WPARAM(Ch.unicode()), 0);
}

// The base column keeps the vertical line of a walk through stacked
// columns of different widths; at the stack's end the walk goes on in the
// next or the previous record.
void TCustomDBGridEh::rowPanelUpDown(bool Down, TShiftState Shift) {
  TDBGridColumnsEh* Cols = Columns();
  TColumnEh* Selected = Cols->Items(SelectedIndex());
  TColumnEh* Base = Cols->UpDownBaseColumn() ? Cols->UpDownBaseColumn() : Selected;
  // Getting Selected back means that the column is already at the end of its stack in this
  // direction.
  TColumnEh* Target = Cols->GetNextVertColumn(Selected, Down);
  TDataSet* DataSet = DataLink()->DataSet();
  const auto select = [this](TColumnEh* Column) { SetSelectedIndex(Column->Index()); };
  if (!Down) {
    if (Target != Selected || DataSet->Bof()) {
      select(Target);
    } else {
      // The column at the bottom of the stack is chosen before the record changes. If the data set
      // then reports its beginning, the selection returns to the column it started from.
      select(Cols->GetBottomColumn(Base));
      PriorRow(true, Shift);
      if (DataSet->Bof()) select(Target);
    }
  } else if (Target == Selected && !DataSet->Eof()) {
    select(Cols->GetTopColumn(Base));
    {
      const bool OldLock = FLockAutoShowCurCell;
      // Keeps the grid from scrolling to the current cell on its own during the step; the old
      // value returns even if the step throws.
      FLockAutoShowCurCell = true;
      const TScopeExit Restore([this, OldLock] { FLockAutoShowCurCell = OldLock; });
      NextRow(true, Shift);
    }
    if (DataSet->Eof()) select(Target);
  } else {
    select(Target);
  }
  // Written back last, so that the selections made on the way cannot leave another base column
  // behind.
  Cols->SetUpDownBaseColumn(Base);
}

// "*" turns the current node, "+" opens and "-" closes it.
bool TCustomDBGridEh::treeNodeKeyDown(Word Key) {
  // False lets plainKeyDown try the detail panel with the same key. The table is asked only after
  // ViewScrollAvailable has agreed.
  if (!ViewScrollAvailable() || !IntMemTable()->IsTreeView()) return false;
  const bool Expand = Key == VK_MULTIPLY ? !IntMemTable()->TreeNodeExpanded() : Key == VK_ADD;
  // The node is named by its data row: grid row 5 with 2 rows above the data gives 3.
  toggleTreeNode(Row() - TopDataOffset(), Expand);
  return true;
}

void TCustomDBGridEh::WMChar(TWMKey& Message) {
  const Integer Selected = SelectedIndex();
  TColumnEh* Column = Selected >= 0 && Selected < Columns()->Count() ? Columns()->Items(Selected) : nullptr;
  Char Ch = Char(char16_t(Message.CharCode));
  const TFormatSettings& Locale = FormatSettings();
  // In a numeric column the dot stands for the local decimal separator: where that is a comma and
  // thousands use a space, "." becomes ",". Where the dot separates thousands it is left alone, as
  // it has a meaning of its own.
  if (Ch == u'.' && Column && dynamic_cast<TNumericField*>(Column->Field()) && Locale.DecimalSeparator != u'.' &&
      Locale.ThousandSeparator != u'.') {
    Ch = Locale.DecimalSeparator;
    Message.CharCode = Ch.unicode();
  }
  FCompleteKeyPress = String(Ch);
  // Clears the text on every way out, so a later KeyPress outside this method finds none.
  const TScopeExit Clear([this] { FCompleteKeyPress.clear(); });

  // A character beyond the first plane comes as two messages: the second
  // half joins the first and leaves the queue once the first is consumed.
  MSG Next{};
  bool PairTaken = false;
  if (FFilterEditMode) {
    if (Ch == Backspace || Ch >= Space) PostCharToFilterEdit(Ch);
  } else if (Ch.isHighSurrogate() && HandleAllocated() &&
             PeekMessage(Next, Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) && Next.message != WM_QUIT &&
             Char(char16_t(Next.wParam)).isLowSurrogate()) {
    // The second half is only looked at here, since the first may not be consumed. PeekMessage can
    // return WM_QUIT whatever its filter, hence the test above.
    FCompleteKeyPress += Char(char16_t(Next.wParam));
    PairTaken = true;
  }
  const TScopeExit TakePair([&] {
    // A zero code means that the whole pair was used, so its second half must go or it would be
    // handled again as a character.
    if (PairTaken && Message.CharCode == 0) PeekMessage(Next, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
  });

  if (Column && Ch == Space && !FOptions.Contains(dgRowSelect) &&
      (Column->GetBarType() == ctCheckboxes || Column->GetBarType() == ctKeyImageList)) {
    // The key press handlers run first and can swallow the Space. Only if it is still there does
    // the value step forward, or backward with Shift.
    DoKeyPress(Message);
    if (Message.CharCode == Space)
      Column->SetNextFieldValue(KeyDataToShiftState(Message.KeyData).Contains(ssShift) ? -1 : 1);
    return;
  }
  if (!DataLink()->Active()) {
    DispatchAs<TCustomDBAxisGridEh>(Message);
    return;
  }
  const bool Searching =
      FInplaceSearching || GetSearchPanelInplaceMode() ||
      (FOptionsEh.Contains(dghIncSearch) && !IsEditorAlwaysShown()) ||
      (FOptionsEh.Contains(dghIncSearch) && FOptionsEh.Contains(dghPreferIncSearch) &&
       !FOptions.Contains(dgAlwaysShowEditor) && !(InplaceEditor() && InplaceEditor()->Visible()));
  // with a detail panel "*", "+" and "-" open and close it (KeyDown): they
  // open no editor
  const bool PanelKey = (FRowDetailPanel->Active() || (ViewScrollAvailable() && IntMemTable()->IsTreeView())) &&
                        (Ch == u'*' || Ch == u'+' || Ch == u'-');
  // This way leads to the key press handling alone. A character typed into a record being edited
  // takes the inherited way instead and can reach the cell editor.
  if (PanelKey || (Searching && (Ch == Backspace || Ch >= Space) && !isEditingState(DataLink()->DataSet())))
    DoKeyPress(Message);
  else
    DispatchAs<TCustomDBAxisGridEh>(Message);
}
