// The data grid's side of its cell editor: making it, its rectangle, its
// showing, the keys of an editor the grid holds (the filter-row editor),
// leaving the grid with a pending edit, and the previous record's value.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridinplaceedit.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/editors/dbedit.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {
// EM_SETSEL's start that puts the caret past any text.
constexpr WPARAM CaretToEndStart = 0x7FFFFFFF;

// The caret of a filter editor at the start or the end of its text, as the
// filter row decides whether Left, Right, Home and End leave the cell.
bool caretAtStart(TCustomEdit* Edit) {
  const Integer Caret = Edit->Buffer().Caret();
  const Integer Len = Integer(Edit->Text().size());
  return Caret == -1 || (Caret == 0 && Edit->SelStart() == 0 && (Edit->SelLength() == 0 || Edit->SelLength() == Len));
}

bool caretAtEnd(TCustomEdit* Edit) {
  const Integer Len = Integer(Edit->Text().size());
  return Edit->Buffer().Caret() == Len &&
         (Edit->SelLength() == 0 || (Edit->SelStart() == 0 && Edit->SelLength() == Len));
}
}  // namespace

TInplaceEdit* TCustomDBGridEh::CreateEditor() {
  auto* Editor = new TDBGridInplaceEdit(this);
  Editor->AfterConstruction();
  return Editor;
}

TRect TCustomDBGridEh::CellEditRect(Integer ACol, Integer ARow) {
  TRect R = TCustomDBAxisGridEh::CellEditRect(ACol, ARow);
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Area = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  if (Area.HorzType != hctDataEh || Area.VertType != vctDataEh) return R;
  if (FGridRowPanel->Active()) return rowPanelEditRect(ACol, ARow);
  const Integer DataCol = GridColToDataCol(ACol);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return R;
  TColumnEh* Column = Columns()->Items(DataCol);
  TRect A = CellRectAbs(ACol, ARow, false);
  if (UseRightToLeftAlignment()) {
    A.Left += Column->GetCellEditorRightMargin();
    A.Right -= Column->GetCellEditorLeftMargin();
  } else {
    A.Left += Column->GetCellEditorLeftMargin();
    A.Right -= Column->GetCellEditorRightMargin();
  }
  R.Left = std::max(R.Left, A.Left);
  R.Right = std::min(R.Right, A.Right);
  R.Left = std::min(R.Left, R.Right);
  R.Right = std::max(R.Right, R.Left);
  const bool FirstVisible = DataCol == firstVisibleColumn();
  // a grouped grid's data line of the first column is drawn under the editor
  if (FirstVisible && ARow >= TopDataOffset() && DataGrouping()->IsGroupingWorksWithLevel() &&
      InstantReadRecordCount() > 0 && GridLineParams()->DataHorzLines())
    R.Bottom -= GridLineWidth();
  // the tree lines and signs of the current node stay visible left of the editor
  if (FirstVisible && ARow == Row()) cutFirstColumnStrip(R, GetCellTreeElmentsAreaWidth());
  if (FRowDetailPanel->Active() && FirstVisible) cutFirstColumnStrip(R, RowDetailExpanderWidth());
  // the editor stays on the record line above the open panel
  if (FRowDetailPanel->Visible() && ARow == Row()) R.Bottom = std::min(R.Bottom, R.Top + CalcDataRowHeight(ARow - TopDataOffset()));
  return R;
}

// Takes Width off the leading side of R unless that would leave it empty.
void TCustomDBGridEh::cutFirstColumnStrip(TRect& R, Integer Width) {
  if (Width <= 0) return;
  if (UseRightToLeftAlignment() && R.Left < R.Right - Width) R.Right -= Width;
  if (!UseRightToLeftAlignment() && R.Left + Width < R.Right) R.Left += Width;
}

// The tree area and the group indent stand at the cell's leading side: its
// right in a right-to-left grid.
TRect TCustomDBGridEh::CellEditRectAbs(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) {
  if (FGridRowPanel->Active() && AxisBar) return rowPanelDataRect(ACol, ARow, static_cast<TColumnEh*>(AxisBar));
  TRect R = TCustomDBAxisGridEh::CellEditRectAbs(ACol, ARow);
  const Integer DataRow = ARow - TopDataOffset();
  if (FGridRowPanel->Active() || DataRow < 0 || GridColToDataCol(ACol) != firstVisibleColumn() ||
      !DataLink()->Active())
    return R;
  InstantReadDataRowEnter(DataRow);
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  Integer Indent = GetCellTreeElmentsAreaWidth();
  if (DataGrouping()->IsGroupingWorksWithLevel() && InstantReadRecordCount() > 0) Indent += FExtraFirstColumnWidth;
  if (UseRightToLeftAlignment())
    R.Right -= Indent;
  else
    R.Left += Indent;
  return R;
}

void TCustomDBGridEh::ShowEditor() {
  if (FFilterEditMode) ExitFilterEditMode();
  if (FGridRowPanel->Active()) ScrollToRowPanelColumn(SelectedIndex());
  TCustomDBAxisGridEh::ShowEditor();
}

void TCustomDBGridEh::InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) {
  TCustomDBAxisGridEh::InplaceEditKeyDown(Editor, Key, Shift);
  if (UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  auto* Edit = dynamic_cast<TCustomEdit*>(Editor);
  if (!Edit) return;
  if (auto* Combo = dynamic_cast<TCustomDBEditEh*>(Editor); Combo && Combo->DroppedDown()) return;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool NoModifier = (Shift * TShiftState{ssShift, ssAlt, ssCtrl}).Empty();
  // Forward and FromEdge as the filter row moves: End searches backward
  // from the last column, Home forward from the first.
  const auto move = [this, &Key](bool Forward, bool FromEdge) {
    Key = 0;
    const Integer Count = Columns()->Count();
    Integer Start = FFilterCol;
    if (FromEdge) {
      Start = Forward ? Count : -1;
      Forward = !Forward;
    }
    Integer N = Forward ? Start + 1 : Start - 1;
    if (N >= Count) N = 0;
    if (N < 0) N = Count - 1;
    if (N == Start) return;
    for (; N >= 0 && N < Count; N += Forward ? 1 : -1)
      if (CanEditFilterCell(Columns()->Items(N))) return EnterFilterEditMode(N);
  };
  switch (Key) {
    case VK_LEFT:
      if (Ctrl || caretAtStart(Edit)) move(/*Forward=*/false, /*FromEdge=*/false);
      break;
    case VK_RIGHT:
      if (Ctrl || caretAtEnd(Edit)) move(/*Forward=*/true, /*FromEdge=*/false);
      break;
    case VK_HOME:
      if (Ctrl || caretAtStart(Edit)) move(/*Forward=*/false, /*FromEdge=*/true);
      break;
    case VK_END:
      if (Ctrl || caretAtEnd(Edit)) move(/*Forward=*/true, /*FromEdge=*/true);
      break;
    case VK_TAB:
      if (FOptions.Contains(dgTabs)) move(!Shift.Contains(ssShift), /*FromEdge=*/false);
      break;
    case VK_UP:
      if (NoModifier) Key = 0;
      break;
    case VK_DOWN:
      if (!NoModifier && Shift != TShiftState{ssCtrl}) break;
      if (DataLink()->Active()) {
        SetSelectedIndex(FFilterCol);
        if (NoModifier) MoveBy(-DataLink()->ActiveRecord());
        ExitFilterEditMode();
        Key = 0;
      }
      break;
    case VK_F2:
      if (Edit->HandleAllocated()) SendMessage(Edit->Handle(), EM_SETSEL, CaretToEndStart, LPARAM(-1));
      Key = 0;
      break;
    default: break;
  }
}

void TCustomDBGridEh::InplaceEditKeyPress(TControl* Editor, Char& Key) {
  TCustomDBAxisGridEh::InplaceEditKeyPress(Editor, Key);
  if (Key == Tab && dynamic_cast<TCustomDBEditEh*>(Editor)) Key = Char(0);
}

void TCustomDBGridEh::DoExit() {
  if (DataLink()->Active()) {
    try {
      TDataSet* DS = DataLink()->DataSet();
      if (FOptions.Contains(dgCancelOnExit) && DS->State() == dsInsert && !DS->Modified() &&
          !DataLink()->IsModified())
        DS->Cancel();
      else
        DataLink()->UpdateData();
    } catch (...) {
      SetFocus();
      throw;
    }
  }
  TCustomDBAxisGridEh::DoExit();
}

// ---------------------------------------------------------------------------
// the previous record's value

void TCustomDBGridEh::SetValueFromPrevRecord() {
  if (!DataLink()->Active()) return;
  const bool ViewMode = ViewScrollAvailable();
  // Under grouping the group list's rows are not the table's: the current
  // record's view number counts, and its predecessor in the table's view
  // order is read, never a line of the group list.
  const bool GroupedView = ViewMode && FDataGrouping->GroupLevels()->Count() > 0;
  Integer Cur = -1;
  if (GroupedView && IsGroupingWorks()) {
    TGroupDataTreeNodeEh* Node = CurDataNode();
    // a group row or a group footer holds no value of its own to replace
    if (!Node || Node->NodeType() != dntDataSetRecordEh) return;
    Cur = Node->DataSetRecordViewNo();
  } else {
    Cur = ViewMode ? IntMemTable()->GetInstantReadCurRow() : DataLink()->ActiveRecord();
  }
  const Integer Selected = SelectedIndex();
  if (Cur <= 0 || Selected < 0 || Selected >= Columns()->Count()) return;
  TColumnEh* Column = Columns()->Items(Selected);
  TField* Field = Column->Field();
  if (!Field || !Column->CanModify(/*TryEdit=*/true)) return;
  Variant Value;
  String Text;
  {
    if (GroupedView)
      IntMemTable()->InstantReadEnter(Cur - 1);
    else
      InstantReadDataRowEnter(Cur - 1);
    const TScopeExit Leave([this, GroupedView] {
      if (GroupedView)
        IntMemTable()->InstantReadLeave();
      else
        InstantReadDataRowLeave();
    });
    // A lookup copies its keys: the looked-up text follows them.
    if (Column->LookupParams()->LookupActive())
      Value = DataLink()->DataSet()->FieldValues(Column->LookupParams()->KeyFieldNames());
    else if (Field->FieldKind() == fkLookup)
      Value = Field->DataSet()->FieldValues(Field->KeyFields());
    else
      Value = Field->AsVariant();
    Text = VarToStr(Field->AsVariant());
  }
  Selection()->Clear();
  Column->UpdateDataValue(Text, Value, /*UseText=*/false);
  ShowEditor();
  if (InplaceEditor() && InplaceEditor()->Visible()) InplaceEditor()->SelectAll();
}
