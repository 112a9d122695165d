// The data grid's side of sorting: clearing the markers, whether a sort
// needs the displayed values, those values, and the end of a multi-column
// marking at the Ctrl release or the focus loss.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/window.h"

#include <exception>

using namespace gdi;

void TCustomDBGridEh::ClearSortMarkers() {
  TDBGridColumnsEh* Cols = Columns();
  Cols->BeginUpdate();
  const TScopeExit End([Cols] { Cols->EndUpdate(); });
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnTitleEh* Title = Cols->Items(I)->Title();
    Title->SetSortIndex(0);
    Title->SetSortMarker(smNoneEh);
  }
}

bool TCustomDBGridEh::RequireExternalSorting() {
  for (TColumnEh* Column : FSortMarkedColumns)
    if (Column && (Column->LookupParams()->LookupActive() || Column->GetBarType() == ctKeyPickList)) return true;
  return false;
}

void TCustomDBGridEh::GetSortValue(Variant& VarValue, Integer Index) {
  TColumnEh* Column = FSortMarkedColumns.at(Index);
  VarValue = Column ? Column->EditValue() : Variant();
}

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift) {
  if (FSortMarking && Key == VK_CONTROL) {
    FSortMarking = false;
    SortMarkingChanged();
  }
  TCustomDBAxisGridEh::KeyUp(Key, Shift);
}

void TCustomDBGridEh::WMKillFocus(TWMKillFocus& Message) {
  // A sort that fails still lets the grid lose the focus; the error
  // passes on afterwards.
  std::exception_ptr Failure;
  if (FSortMarking) {
    TInplaceEdit* Editor = InplaceEditor();
    const bool ToEditor = Editor && Editor->HandleAllocated() && Message.FocusedWnd &&
                          (Message.FocusedWnd == Editor->Handle() || IsChild(Editor->Handle(), Message.FocusedWnd));
    if (!ToEditor) {
      FSortMarking = false;
      try {
        SortMarkingChanged();
      } catch (...) {
        Failure = std::current_exception();
      }
    }
  }
  if (HandleAllocated() && FOptions.Contains(dgRowSelect)) InvalidateRow(Row());
  DispatchAs<TCustomDBAxisGridEh>(Message);
  if (Failure) std::rethrow_exception(Failure);
}
