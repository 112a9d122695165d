// The data grid's window messages outside the mouse, sorting and hints, and
// the small overrides of its bases that follow its extra parts: the filter
// editor, the title filter drop-down and the empty-data notice.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/editors/dropdowncall.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

void TCustomDBGridEh::closeTitleFilterDropDown() {
  if (!FInTitleFilterListboxVisible || !GetDBGridFilterDropDownFormProc) return;
  TDBGridFilterDropDownFormIntfEh* Intf = GetDBGridFilterDropDownFormProc();
  if (auto* DropDown = Intf ? dynamic_cast<IDropDownFormEh*>(Intf->Form()) : nullptr) DropDown->Close();
}

// Clicking back into the grid while the filter row is edited goes on in
// the filter editor.
void TCustomDBGridEh::WMSetFocus(TWMSetFocus& Message) {
  if (HandleAllocated() && FOptions.Contains(dgRowSelect)) InvalidateRow(Row());
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (!FFilterEditMode || !FFilterEdit || !FFilterEdit->Visible()) {
    if (SearchPanelMode() && FSearchPanelControl && FSearchPanelControl->Visible()) FSearchPanelControl->FocusEdit();
    return;
  }
  const bool FromEditor = FFilterEdit->HandleAllocated() && Message.FocusedWnd &&
                          (Message.FocusedWnd == FFilterEdit->Handle() ||
                           IsChild(FFilterEdit->Handle(), Message.FocusedWnd));
  if (!FromEditor && FFilterEdit->CanFocus()) FFilterEdit->SetFocus();
}

void TCustomDBGridEh::WMSettingChange(TMessage& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  LanguageChanged();
}

// Typing searches in place even inside a dialog, whose mnemonics would
// otherwise take the characters.
void TCustomDBGridEh::WMGetDlgCode(TWMGetDlgCode& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (FOptionsEh.Contains(dghIncSearch) && FOptionsEh.Contains(dghPreferIncSearch)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomDBGridEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (Message.CharCode == VK_ESCAPE && EditorMode() && !FOptions.Contains(dgAlwaysShowEditor)) Message.Result = 1;
}

void TCustomDBGridEh::WMCancelMode(TMessage& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  closeTitleFilterDropDown();
}

void TCustomDBGridEh::CMCancelMode(TCMCancelMode& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (FFilterEdit) FFilterEdit->WindowProc(AsMessage(Message));
  if (!FInTitleFilterListboxVisible || Message.Sender != this) return;
  POINT Cursor{};
  GetCursorPos(Cursor);
  if (!PtInRect(ClientRect(), ScreenToClient(Cursor))) closeTitleFilterDropDown();
}

// While the filter editor's list is open the layout only moves the editor.
void TCustomDBGridEh::WMLayoutUpdate(TMessage& Message) {
  if (Message.WParam == 0 || !FFilterEditMode || FFilterCol < 0 || FFilterCol >= Columns()->Count()) {
    DispatchAs<TCustomDBAxisGridEh>(Message);
    return;
  }
  TSTColumnFilterEh* Filter = Columns()->Items(FFilterCol)->STFilter();
  Filter->InFilterListBox = true;
  const TScopeExit Clear([Filter] { Filter->InFilterListBox = false; });
  DispatchAs<TCustomDBAxisGridEh>(Message);
}

WPARAM TCustomDBGridEh::GetDeferredLayoutParam() {
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  if (!Edit || !Edit->ListVisible() || !Edit->Column()) return 0;
  return WPARAM(Edit->PopupListbox());
}

bool TCustomDBGridEh::CanEditCurrentRecord() {
  if (!DataLink()->Active()) return false;
  TDataSet* DataSet = DataLink()->DataSet();
  const TDBGridEhAllowedOperations Allowed = AllowedOperations();
  if (!Allowed.Contains(alopUpdateEh) && DataSet->State() != dsInsert) return false;
  return !DataSet->IsEmpty() || Allowed.Contains(alopInsertEh) || Allowed.Contains(alopAppendEh);
}

bool TCustomDBGridEh::BackgroundShowing() {
  return TCustomDBAxisGridEh::BackgroundShowing() || FEmptyDataInfo->Active();
}

// The standard row height stays as measured with the grid: the row layout
// measures it again without the flat look, and a flat value here left a
// lookup list's box shorter than its rows.
void TCustomDBGridEh::FlatChanged() {
  TCustomDBAxisGridEh::FlatChanged();
  if (isDestroying()) return;
  FColWidthsChanged = true;
  RecreateWnd();
  LayoutChanged();
  UpdateAllDataRowHeights();
}

TColumnEh* TCustomDBGridEh::editableFilterCellAt(TPoint P) {
  if (ComponentState().Contains(csDesigning) || !FSTFilter->Visible() ||
      FSTFilter->Location() != stflUnderTitleFilterEh)
    return nullptr;
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  if (Cell.Y != TopDataOffset() - 1 || Cell.X < FIndicatorOffset) return nullptr;
  TColumnEh* Column = nullptr;
  if (FGridRowPanel->Active()) {
    const TRect R = CalcCellRect(Cell.X, Cell.Y);
    Column = GetColumnInRowPanelAtPos(TPoint{P.X - R.Left, P.Y - R.Top}, /*IsTitleTypeCell=*/true);
  } else {
    const Integer DataCol = GridColToDataCol(Cell.X);
    if (DataCol >= 0 && DataCol < Columns()->Count()) Column = Columns()->Items(DataCol);
  }
  return CanEditFilterCell(Column) ? Column : nullptr;
}

// The deepest window of the editor under the point takes the press, so a
// press on the drop-down button presses the button.
void TCustomDBGridEh::pressInFilterEdit(TPoint P) {
  const TPoint Screen = ClientToScreen(P);
  HWND Target = FFilterEdit->Handle();
  POINT InTarget = Screen;
  gdi::ScreenToClient(Target, &InTarget);
  for (HWND Child = ChildWindowFromPoint(Target, InTarget); Child && Child != Target;
       Child = ChildWindowFromPoint(Target, InTarget)) {
    Target = Child;
    InTarget = Screen;
    gdi::ScreenToClient(Target, &InTarget);
  }
  SendMessage(Target, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(InTarget));
}

void TCustomDBGridEh::WMMouseButtonDown(TWMMouse& Message) {
  TColumnEh* Column = editableFilterCellAt(Message.Pos());
  if (!Column) {
    DispatchAs<TCustomDBAxisGridEh>(Message);
    return;
  }
  HideEditor();
  StartFilterEdit(Column);
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  if (!FFilterEditMode || !Edit || !Edit->Visible() || !Edit->HandleAllocated()) return;
  if (Message.Msg == WM_LBUTTONDOWN) pressInFilterEdit(Message.Pos());
  Edit->NoteOpeningPress(ClientToScreen(Message.Pos()));
}
