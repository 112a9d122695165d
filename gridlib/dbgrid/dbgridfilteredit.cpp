// The data grid's filter row: its editor's life over the filter cells, the
// editor's value lists, and applying and clearing the filter.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>

using namespace gdi;

namespace {

// These apply when a column's filter stores a width or row count of zero or less.
constexpr Integer DefaultFilterListWidth = 100;
constexpr Integer DefaultFilterListRows = 17;

// Every line without an item object is a value: it gets the shared value
// item, which ticks it.
void giveValueItems(TStrings* Items) {
  // Lines that already carry an object, such as commands, keep it. The value item is one shared
  // object, so it must not be freed through any single list.
  Items->BeginUpdate();
  for (Integer I = 0; I < Items->Count(); ++I)
    if (!Items->Objects(I)) Items->SetObjects(I, PopupListboxItemEhData());
  Items->EndUpdate();
}

}  // namespace

// The filter editor's drop-down list, when the editor is a combo box.
TWinControl* TCustomDBGridEh::FilterEditList() {
  // The cast also yields null while no editor has been made, so callers need only test the result.
  auto* Combo = dynamic_cast<TCustomDBComboBoxEh*>(FFilterEdit);
  return Combo ? Combo->PopupListbox() : nullptr;
}

bool TCustomDBGridEh::CanEditFilterCell(TColumnEh* Column) {
  // A column's filter cell can be edited only while the filter sits in its row under the titles. A
  // null column is accepted and refused here, which spares callers a check.
  return Column && Column->Visible() && Column->STFilter()->Visible() &&
         FSTFilter->Location() == stflUnderTitleFilterEh;
}

void TCustomDBGridEh::StartFilterEdit(TColumnEh* Column) {
  if (Column) EnterFilterEditMode(Column->Index());
}

String TCustomDBGridEh::GetColumnFilterText(Integer ColIndex) {
  if (ColIndex < 0 || ColIndex >= Columns()->Count()) return String();
  return Columns()->Items(ColIndex)->STFilter()->ExpressionStr();
}

void TCustomDBGridEh::SetFilterEditMode(bool Value) {
  if (Value == FFilterEditMode) return;
  // A current column that is no data column gives an index out of range, which EnterFilterEditMode
  // ignores, so the mode then stays off.
  if (Value)
    EnterFilterEditMode(GridColToDataCol(Col()));
  else
    ExitFilterEditMode();
}

TCustomDBEditEh* TCustomDBGridEh::CreateInplaceFilterEdit() { return new TInplaceFilterEditEh(this); }

// Opens the editor over the column's filter cell, or moves it there from another one. The steps
// are ordered: settle the pending record, store the old cell's text, scroll, and only then place
// the editor.
void TCustomDBGridEh::EnterFilterEditMode(Integer ColIndex) {
  if (ColIndex < 0 || ColIndex >= Columns()->Count()) return;
  TColumnEh* Column = Columns()->Items(ColIndex);
  if (!FSTFilter->Visible() || !CanEditFilterCell(Column)) return;
  // A pending record edit is settled first. If that throws, no filter state has changed yet.
  if (DataLink()->Active()) DataLink()->DataSet()->CheckBrowseMode();
  // The editor is made once, on first use, and then kept; HideFilterEdit only makes it invisible.
  if (!FFilterEdit) {
    FFilterEdit = CreateInplaceFilterEdit();
    FFilterEdit->SetInplaceEditHolder(this);
    FFilterEdit->SetVisible(false);
    FFilterEdit->SetParent(this);
    FFilterEdit->SetBorderStyle(bsNone);
    FFilterEdit->SetFont(FSTFilter->Font());
    FFilterEdit->SetColor(FSTFilter->GetColor());
    FFilterEdit->SetOnKeyPress(TKeyPressEvent(this, &TCustomDBGridEh::FilterEditKeyPress));
    FFilterEdit->SetOnExit(TNotifyEvent(this, &TCustomDBGridEh::FilterEditExit));
    FFilterEdit->SetFlat(Flat());
    FFilterEdit->SetTabStop(false);
    if (auto* List = dynamic_cast<TPopupListboxFormEh*>(FilterEditList()))
      List->SetUseItemObjects(true);
  }
  // Set at each entry, not just at creation, so a changed button setting takes effect on the next
  // cell.
  FFilterEdit->EditButton()->SetStyle(FSTFilter->FilterButtonDrawBackTime() == edbtAlwaysEh ? ebsDropDownEh
                                                                                           : ebsAltDropDownEh);
  // This must come before FFilterCol changes, because hiding stores the text in the column
  // FFilterCol names. Going from column 2 to column 5, the typed text still lands in column 2.
  if (FFilterCol != -1 && FFilterEdit->Visible()) HideFilterEdit();
  FFilterCol = ColIndex;
  FFilterEditMode = true;
  HideEditor();
  {
    // Scrolling and the mode change appear as one repaint. The guard releases both locks in
    // reverse order, even if the move throws.
    BeginUpdate();
    LockPaint();
    const TScopeExit Done([this] {
      UnlockPaint();
      EndUpdate();
    });
    const Integer GridCol = DataColToGridCol(ColIndex);
    // With row selection the grid only scrolls and its current cell stays put. With LeftCol 3 and
    // four visible columns, 3 to 6 are in view: column 7 is scrolled in from the right, while an
    // unfixed column 2 becomes the left one.
    if (FOptions.Contains(dgRowSelect)) {
      if (GridCol >= LeftCol() + VisibleColCount())
        ScrollCellIntoView(TGridCoord{GridCol, Row()}, true, false);
      else if (GridCol >= FixedColCount() && GridCol < LeftCol())
        SetLeftCol(GridCol);
    } else {
      MoveToDataCol(ColIndex, 0, false);
    }
    // Assigned again so that the requested column holds whatever the move did to it.
    FFilterCol = ColIndex;
    // The filter row is the one directly above the first data row, hence the offset less one.
    InvalidateRow(GetTopDataOffset() - 1);
    InvalidateRow(Row());
  }
  // Called after the locks are released and the scrolling is done, since the editor's rectangle is
  // taken from the final cell position.
  UpdateFilterEdit(true);
}

// Brings the editor in line with the current state: it leaves the mode, moves, hides or shows the
// editor. Reload also replaces its text with the column's stored expression, so pass false to keep
// what has been typed.
void TCustomDBGridEh::UpdateFilterEdit(bool Reload) {
  if (FSTFilter->UpdateCount() > 0 || !FFilterEdit) return;
  const bool Editable = FFilterCol >= 0 && FFilterCol < Columns()->Count() &&
                        CanEditFilterCell(Columns()->Items(FFilterCol));
  if (!FSTFilter->Visible() || !Editable || !FFilterEditMode) {
    // When the mode is already off this returns at once.
    SetFilterEditMode(false);
    return;
  }
  TRect Loc = CellEditRect(DataColToGridCol(FFilterCol), GetTopDataOffset() - 1);
  // One pixel stays free at the left: a cell starting at 50 gets its editor at 51.
  ++Loc.Left;
  // While the list box is in use the editor is only repositioned; its focus and text must not
  // change under the list.
  if (Columns()->Items(FFilterCol)->STFilter()->InFilterListBox) {
    FFilterEdit->Move(Loc);
    return;
  }
  if (!CanShowFilterEdit()) {
    HideFilterEdit();
    return;
  }
  // Focus moves to the filter editor only from the grid or its cell editor. A refresh of the grid
  // therefore never pulls it away from another control or from the search panel.
  if (HandleAllocated() && !SearchPanelMode() && (Focused() || (InplaceEditor() && InplaceEditor()->Focused())))
    FFilterEdit->SetFocus();
  if (Reload) {
    LoadFilterEditValue(FFilterCol);
    if (FFilterEdit->HandleAllocated()) FFilterEdit->SelectAll();
  }
  if (HandleAllocated()) FFilterEdit->Move(Loc);
}

bool TCustomDBGridEh::CanShowFilterEdit() {
  // With dghClearSelection set, an existing selection keeps the editor hidden while the mode
  // itself stays on, so the editor can return once the selection is gone.
  return FFilterEditMode && (FSelection->SelectionType() == gstNon || !FOptionsEh.Contains(dghClearSelection));
}

// Rebinds the one shared editor to the given column. ColIndex isn't checked here: UpdateFilterEdit
// has already done so.
void TCustomDBGridEh::LoadFilterEditValue(Integer ColIndex) {
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  if (!Edit) return;
  TSTColumnFilterEh* Filter = Columns()->Items(ColIndex)->STFilter();
  Edit->SetColumn(Columns()->Items(ColIndex));
  // The old column's list is dropped now, and FilterEditGetItemsList builds the new one when the
  // editor asks for it.
  Edit->Items()->Clear();
  Edit->OnCloseUp = TCloseUpEventEh(this, &TCustomDBGridEh::FilterEditCloseUp);
  Edit->OnClosingUp = TAcceptEventEh(this, &TCustomDBGridEh::FilterEditClosingUp);
  Edit->OnGetItemsList = TNotifyEvent(this, &TCustomDBGridEh::FilterEditGetItemsList);
  Edit->SetText(String());
  Edit->SetValue(Null());
  Edit->OnButtonClick = nullptr;
  Edit->EditButton()->SetVisible(true);
  Edit->DropDownBox()->SetSizable(true);
  // A filter with a key field needs both parts: the keys as the value and the expression as the
  // text shown.
  if (!Filter->CurrentKeyField().isEmpty())
    SetValueAndText(Edit, Filter->KeyValues(), Filter->ExpressionStr());
  else
    Edit->SetText(Filter->ExpressionStr());
  Edit->DropDownBox()->SetWidth(Filter->DropDownListWidth() > 0 ? Filter->DropDownListWidth()
                                                                : DefaultFilterListWidth);
  Edit->DropDownBox()->SetRows(Filter->DropDownListRows() > 0 ? Filter->DropDownListRows() : DefaultFilterListRows);
}

// Storing parses the text and can throw on one that doesn't parse; applyTypedFilter depends on
// that. A column without a field name has nothing to filter on and is skipped.
void TCustomDBGridEh::PutFilterEditTextToColumn(Integer ColIndex) {
  if (ColIndex < 0 || ColIndex >= Columns()->Count() || !FFilterEdit) return;
  TColumnEh* Column = Columns()->Items(ColIndex);
  if (!Column->FieldName().isEmpty()) Column->STFilter()->SetExpressionStr(FFilterEdit->Text());
}

void TCustomDBGridEh::FilterEditTextChanged() {
  if (FFilterCol != -1) PutFilterEditTextToColumn(FFilterCol);
}

void TCustomDBGridEh::HideFilterEdit() {
  // The column is released even when the editor is already hidden, so it keeps no pointer to a
  // column that may go away.
  if (auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit)) Edit->SetColumn(nullptr);
  if (!FFilterEdit || !FFilterEdit->Visible()) return;
  // Focus returns to the grid before the editor disappears, because a focused control that is
  // hidden would let it go elsewhere.
  if (Visible() && CanFocus() && FFilterEdit->Focused()) SetFocus();
  FFilterEdit->SetVisible(false);
  if (FFilterCol == -1) return;
  InvalidateCell(DataColToGridCol(FFilterCol), GetTopDataOffset() - 1);
  // A text left unparsed in a grid being freed has no one to hear of it.
  if (!isDestroying()) PutFilterEditTextToColumn(FFilterCol);
}

void TCustomDBGridEh::ExitFilterEditMode() {
  if (FSTFilter->UpdateCount() > 0) return;
  if (FFilterEditMode) {
    // Cleared before anything else runs: RestoreEditorVisibility reads it, and ShowEditor calls
    // back into this method while it is still set.
    FFilterEditMode = false;
    InvalidateRow(GetTopDataOffset() - 1);
    InvalidateRow(Row());
  }
  HideFilterEdit();
  RestoreEditorVisibility();
}

void TCustomDBGridEh::RestoreEditorVisibility() {
  // The cell editor comes back only in a grid that always shows one; otherwise it stays hidden
  // until asked for.
  if (!FOptions.Contains(dgAlwaysShowEditor) || FFilterEditMode || isDestroying())
    HideEditor();
  else
    ShowEditor();
}

// Enter in the editor: a text that does not parse stays in the editor for
// correction, the condition and the data unchanged; a failed filtering
// leaves filter editing.  Either is reported once, and the grid goes on.
void TCustomDBGridEh::applyTypedFilter() {
  // Tells the handler which step failed. False means the text was refused and the editor stays
  // open; true means the filtering itself failed and the mode is left.
  bool Stored = false;
  try {
    if (FFilterCol != -1) PutFilterEditTextToColumn(FFilterCol);
    Stored = true;
    DoApplyFilter();
  } catch (...) {
    if (Stored) ExitFilterEditMode();
    Application->HandleException(std::current_exception());
  }
}

void TCustomDBGridEh::FilterEditKeyPress(TObject*, Char& Key) {
  if (Key == Char(13)) {
    // Clearing the key keeps the editor from handling Enter a second time.
    Key = Char(0);
    applyTypedFilter();
    return;
  }
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  // Beyond Enter, only Ctrl+Space with the list open is handled: it works the highlighted line
  // without closing the list. Any other key passes through unchanged.
  if (Key != Char(' ') || !Edit || KeyboardStateToShiftState() != TShiftState{ssCtrl} || !Edit->ListVisible()) return;
  auto* List = dynamic_cast<TPopupListboxFormEh*>(Edit->PopupListbox());
  const Integer I = List ? List->ItemIndex() : -1;
  auto* Item = I >= 0 ? dynamic_cast<TPopupListboxItemEh*>(List->Items()->Objects(I)) : nullptr;
  if (!Item || !Edit->Column()) return;
  if (!Item->CloseOnExecute(List->ListGrid(), I))
    Item->Execute(List->ListGrid(), I, TPoint{-1, -1}, KeyboardStateToShiftState());
  // Keeps the other ticks when further lines are clicked; FilterEditClosingUp resets it.
  Edit->Column()->STFilter()->EnterNotClearData = true;
  List->SetItemIndex(I);
  Key = Char(0);
}

void TCustomDBGridEh::FilterEditClosingUp(TObject*, bool& Accept) {
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  if (!Edit || !Edit->Column()) return;
  TSTColumnFilterEh* Filter = Edit->Column()->STFilter();
  Filter->PopupListboxDownIndex = -1;
  // A size the user gave the drop-down is kept with the column's filter, even when the list is
  // cancelled, and LoadFilterEditValue reads it back.
  if (FFilterCol != -1 && Edit->Visible()) {
    Filter->SetDropDownListWidth(Edit->DropDownBox()->Width());
    Filter->SetDropDownListRows(Edit->DropDownBox()->Rows());
  }
  // Clicks keep the other ticks only while the list stays open.
  const TScopeExit Done([Filter] { Filter->EnterNotClearData = false; });
  if (!Accept) return;
  auto* List = dynamic_cast<TPopupListboxFormEh*>(Edit->PopupListbox());
  const Integer I = List ? List->ItemIndex() : -1;
  if (I >= 0 && I < List->Items()->Count()) {
    if (auto* Item = dynamic_cast<TCustomListboxItemEh*>(List->Items()->Objects(I))) {
      Item->Execute(List->ListGrid(), I, TPoint{-1, -1}, TShiftState());
      // The item has already done its work, so the close no longer counts as an accepted choice.
      Accept = false;
    }
  }
}

void TCustomDBGridEh::FilterEditCloseUp(TObject*, bool Accept) {
  if (Accept && FCenter && FCenter->FilterEditCloseUpApplyFilter) DoApplyFilter();
}

void TCustomDBGridEh::FilterEditGetItemsList(TObject*) {
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(FFilterEdit);
  if (!Edit || FFilterCol < 0 || FFilterCol >= Columns()->Count()) return;
  TSTColumnFilterEh* Filter = Columns()->Items(FFilterCol)->STFilter();
  // The width starts from the current one and can only grow, so a wider size set by the user
  // survives.
  Integer Width = Edit->DropDownBox()->Width();
  // Filling also resets the tick states to one per line, so the ticks can be read from the
  // expression only afterwards.
  FillFilterEditList(Filter, Edit->Items(), Edit->PopupListbox(), Width);
  Edit->DropDownBox()->SetWidth(Width);
  Filter->CheckListItemsFromExpression(Edit->Items(), Filter->ListValuesCheckingState());
}

void TCustomDBGridEh::FillFilterEditList(TSTColumnFilterEh* Filter, TStrings* Items, TWinControl* ListControl,
                                         Integer& Width) {
  FillSTFilterListValues(Filter, Items);
  if (ListControl) {
    TControlCanvas Measure;
    Measure.SetControl(ListControl);
    TCanvas* C = &Measure;
    C->Font()->Assign(ListControl->Font());
    // Room for the scroll bar, the check box and a small margin. A text of 120 pixels with a 17
    // pixel bar and a 13 pixel box needs 120 + 17 + 13 + 4 = 154. Value lines are left out of the
    // measuring, so long data can't stretch the list.
    const Integer Extra = GetSystemMetrics(SM_CXVSCROLL) + CheckBoxSizeEh().cx + 4;
    for (Integer I = 0; I < Items->Count(); ++I)
      if (Items->Objects(I) && !dynamic_cast<TPopupListboxItemEhData*>(Items->Objects(I)))
        Width = std::max(Width, C->TextWidth(Items->Strings(I)) + Extra);
  }
  Filter->PopupListboxDownIndex = -1;
  giveValueItems(Items);
  Filter->ListValuesCheckingState().assign(size_t(Items->Count()), false);
}

void TCustomDBGridEh::FillSTFilterListValues(TSTColumnFilterEh* Filter, TStrings* Items) {
  bool Processed = false;
  TColumnEh* Column = Filter->Column();
  // The grid's handler runs first and the centre's runs even if the first one reported the list as
  // done. The default lines are added only when Processed is still false after both.
  if (OnFillSTFilterListValues) OnFillSTFilterListValues(this, Column, Items, Processed);
  if (FCenter && FCenter->OnFillSTFilterListValues) FCenter->OnFillSTFilterListValues(this, Column, Items, Processed);
  if (!Processed) DefaultFillSTFilterListValues(Column, Items);
}

void TCustomDBGridEh::DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items) {
  if (!FCenter) return;
  // Command lines come before the values, and only for the filter row; the title drop-down gets
  // values alone.
  if (FSTFilter->Location() == stflUnderTitleFilterEh) FCenter->DefaultFillSTFilterListCommandValues(this, Column, Items);
  FCenter->DefaultFillSTFilterListDataValues(this, Column, Items);
}

void TCustomDBGridEh::DoApplyFilter() {
  // Text still in the editor is stored first. If it doesn't parse, the throw comes before the
  // restoring guard exists and before any filtering.
  if (FFilterCol != -1 && FFilterEdit && FFilterEdit->Visible()) PutFilterEditTextToColumn(FFilterCol);
  const Int64 SavedLeft = LeftPos();
  // Filtering can disturb the scroll position, the editor and the footer totals. The guard puts
  // them right after a failure as well.
  const TScopeExit Restore([this, SavedLeft] {
    SetLeftPos(SavedLeft);
    UpdateFilterEdit(true);
    if (FSumList && FSumList->Active()) FSumList->RecalcAll();
    Invalidate();
  });
  if (OnApplyFilter)
    OnApplyFilter(this);
  else
    DefaultApplyFilter();
}

void TCustomDBGridEh::ClearFilter() {
  // Leaving the mode stores the editor's text in its column, so it has to precede the clearing;
  // the other way round, that text would come back as a condition.
  ExitFilterEditMode();
  for (Integer I = 0; I < Columns()->Count(); ++I) Columns()->Items(I)->STFilter()->Clear();
  Invalidate();
}

void TCustomDBGridEh::ShowColumnTitleFilterDropDown(TColumnEh* Column) {
  if (!Column) return;
  DropDownTitleFilterForm(Column, CalcCellRect(DataColToGridCol(Column->Index()), 0));
  InvalidateTitle();
}

// Fills the shared form with the column's values and shows it without waiting. The choice arrives
// later, in TitleFilterFormClosed.
void TCustomDBGridEh::DropDownTitleFilterForm(TColumnEh* Column, const TRect& ARect, TGridDataGroupLevelEh* Level) {
  // The click that just closed this column's drop-down must not open it again.
  MSG Waiting{};
  // The mark looked for is the one TitleFilterFormClosed posts. It is only peeked at, not removed,
  // and a mark for another column doesn't stop this one from opening.
  if (HandleAllocated() && PeekMessage(Waiting, Handle(), WM_USER, WM_USER, PM_NOREMOVE) &&
      Waiting.wParam == WPARAM(Handle()) && Waiting.lParam == LPARAM(Column))
    return;
  TDBGridFilterDropDownFormIntfEh* Intf = GetDBGridFilterDropDownFormProc ? GetDBGridFilterDropDownFormProc() : nullptr;
  auto* DropDown = Intf ? dynamic_cast<IDropDownFormEh*>(Intf->Form()) : nullptr;
  if (!DropDown) return;
  const TPoint TopLeft = ClientToScreen(TPoint{ARect.Left, ARect.Top});
  const TRect Screen{TopLeft.X, TopLeft.Y, TopLeft.X + ARect.Width(), TopLeft.Y + ARect.Height()};
  Intf->Form()->SetBiDiMode(BiDiMode());
  Intf->SetColumn(Column);
  Intf->BaseList()->Clear();
  FillSTFilterListValues(Column->STFilter(), Intf->BaseList());
  // Each line needs its item before the form prepares its data, and that preparation comes before
  // the ticks are set from the column's expression.
  giveValueItems(Intf->BaseList());
  Intf->InitDataForBaseList();
  Column->STFilter()->CheckListItemsFromExpression(Intf->BaseList(), Intf->ListValuesCheckingState());
  // Both parameter objects must outlive this call, as the form stays open after it returns;
  // TitleFilterFormClosed deletes them.
  auto* DynParams = new TDynVarsEh(this);
  auto* SysParams = new TEditControlDropDownFormSysParams();
  SysParams->FEditControl = this;
  SysParams->FEditButtonObj = Column;  // the column whose values the form shows
  DropDown->SetReadOnly(false);
  DynParams->CreateDynVar(QStringLiteral("Column"), static_cast<TObject*>(Column));
  if (Column->STFilter()->DropDownFormParams()->SaveFormSize())
    Column->STFilter()->DropDownFormParams()->ApplyFormSizeOnOpen(Intf->Form());
  // Set before the form opens, so any painting it triggers already sees the title's drop-down as
  // open.
  FInTitleFilterListboxColumn = Column;
  FInTitleFilterListboxGroupLevel = Level;
  FInTitleFilterListboxVisible = true;
  DropDown->ExecuteNomodal(Screen, nullptr, UseRightToLeftAlignment() ? daRight : daLeft, DynParams, SysParams,
                           TDropDownFormCallbackProcEh(this, &TCustomDBGridEh::TitleFilterFormClosed));
}

void TCustomDBGridEh::TitleFilterFormClosed(TCustomForm*, bool Accept, TDynVarsEh* DynParams,
                                            TDropDownFormSysParams* SysParams) {
  auto* Sys = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
  // Posted, not sent, so it is still in the queue when the click that closed the form reaches the
  // title. The column is read here, before SysParams is deleted.
  if (Sys && Sys->FEditButtonObj && HandleAllocated())
    PostMessage(Handle(), WM_USER, WPARAM(Handle()), LPARAM(Sys->FEditButtonObj));
  delete DynParams;
  delete SysParams;
  FInTitleFilterListboxVisible = false;
  FInTitleFilterListboxGroupLevel = nullptr;
  TDBGridFilterDropDownFormIntfEh* Intf = GetDBGridFilterDropDownFormProc ? GetDBGridFilterDropDownFormProc() : nullptr;
  // Only an accepted close turns the ticks into the column's expression and filters; a cancelled
  // one leaves condition and data as they were.
  if (Accept && Intf && Intf->Column()) {
    Intf->Column()->STFilter()->SetExpressionFromCheckedList(Intf->BaseList(), Intf->ListValuesCheckingState());
    DoApplyFilter();
  }
  Invalidate();
}
