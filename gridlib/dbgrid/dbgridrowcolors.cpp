// The data grid's far-right frozen columns, odd and even row colours, the
// kinds of selection allowed, the column defaults and empty-data notice,
// and the indicator's title cell (a menu button, or select all / clear).
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"

using namespace gdi;

// While the form is loading, any count is stored unchecked; the limits apply to later assignments
// only. Both checks run before the field changes, so a rejected value leaves the old count in
// place.
void TCustomDBGridEh::SetContraColCount(Integer Value) {
  if (Value == FContraColCount) return;
  if (!isLoading()) {
    if (Value < 0) throw EInvalidGridOperationEh(QStringLiteral("Grid index out of range"));
    TDBGridColumnsEh* Cols = Columns();
    // The upper limit is tested only when the data link is active or the column set is customized.
    if (DataLink()->Active() || (Cols && Cols->State() == csCustomized)) {
      const Integer Scrollable = (Cols ? Cols->Count() : 0) - FFrozenCols;
      // The limit is strict: with 8 columns and 2 frozen, 6 can scroll, so 5 is accepted and 6
      // throws.
      if (Value >= Scrollable)
        throw EInvalidGridOperationEh(QStringLiteral("Contra column count must be less than scrollable column count"));
    }
  }
  FContraColCount = Value;
  LayoutChanged();
  if (ComponentState().Contains(csDesigning) && !isLoading() && FGridRowPanel->Active() && Value > 0)
    ShowMessage(QStringLiteral("ContraColCount is not suppored when RowPanel mode is Activated "
                               "(See RowPanel.Active property)."));
}

void TCustomDBGridEh::SetEvenRowColor(TColor Value) {
  // Set ahead of the equality test, so assigning the colour already in use still marks it as
  // explicitly stored.
  FEvenRowColorStored = true;
  if (Value == FEvenRowColor) return;
  FEvenRowColor = Value;
  Invalidate();
}

void TCustomDBGridEh::SetOddRowColor(TColor Value) {
  FOddRowColorStored = true;
  if (Value == FOddRowColor) return;
  FOddRowColor = Value;
  Invalidate();
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections Value) {
  FAllowedSelections = Value;
  // A selection of a kind the new set no longer permits is dropped at once, so none outlives its
  // permission.
  const TDBGridEhSelectionType Kind = FSelection->SelectionType();
  if (Kind != gstNon && !Value.Contains(Kind)) FSelection->Clear();
}

// No selection is always permitted; any other kind needs both dgMultiSelect and its place in the
// allowed set.
bool TCustomDBGridEh::CanSelectType(TDBGridEhSelectionType Value) const {
  if (Value == gstNon) return true;
  if (!FOptions.Contains(dgMultiSelect) || !FAllowedSelections.Contains(Value)) return false;
  // a whole-row grid selects rows, never cells or columns
  return (Value != gstRectangle && Value != gstColumns) || !FOptions.Contains(dgRowSelect);
}

// The cast is unchecked, so AxisBarDefValues must hold a TColumnDefValuesEh.
TColumnDefValuesEh* TCustomDBGridEh::ColumnDefValues() const {
  return static_cast<TColumnDefValuesEh*>(AxisBarDefValues());
}

void TCustomDBGridEh::SetColumnDefValues(TColumnDefValuesEh* Value) { ColumnDefValues()->Assign(Value); }

void TCustomDBGridEh::SetEmptyDataInfo(TGridEmptyDataInfoEh* Value) { FEmptyDataInfo->Assign(Value); }

void TCustomDBGridEh::IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                              Integer Y) {
  // A handler that sets this to true replaces the default press entirely, menu and selection
  // included.
  bool Handled = false;
  if (OnIndicatorTitleMouseDown) OnIndicatorTitleMouseDown(this, Cell, Button, Shift, X, Y, Handled);
  if (!Handled) DefaultIndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

void TCustomDBGridEh::DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                                     Integer X, Integer Y) {
  if (Button != mbLeft) return;
  if (FIndicatorTitle->TitleButton()) {
    const TRect CellRect = CalcCellRect(Cell.X, Cell.Y);
    FIndicatorTitle->SetDown(true);
    InvalidateCell(Cell.X, Cell.Y);
    // Paints the pressed look now, before the menu opens and holds up further painting.
    Update();
    // the cell comes up again however the menu ends, unless a press
    // without a menu holds it as a title button until the release
    bool Held = false;
    const TScopeExit Release([&] {
      if (Held) return;
      FIndicatorTitle->SetDown(false);
      InvalidateCell(Cell.X, Cell.Y);
    });
    TPopupMenu* Menu = nullptr;
    BuildIndicatorTitleMenu(Menu);
    if (!Menu || Menu->Items()->Count() == 0) {
      // Without the capture the release might go elsewhere, so the press is not held and the guard
      // raises the cell.
      if (!MouseCapture()) return;
      Held = true;
      FDBGridEhState = dgsTitleDown;
      FTracking = true;
      FPressedCol = Cell.X;
      // X and Y count from the cell's corner: in a cell whose left edge is 40, an X of 5 becomes
      // 45 in the grid.
      UpdatePressedStateAtPos(CellRect.Left + X, CellRect.Top + Y);
      return;
    }
    const TPoint At = ClientToScreen(TPoint{CellRect.Left, CellRect.Bottom});
    {
      // A menu with an owner is left to that owner; only an ownerless one is freed here, even if
      // Popup throws.
      const TScopeExit FreeMenu([Menu] {
        if (!Menu->Owner()) Menu->Free();
      });
      Menu->Popup(At.X, At.Y);
    }
    // the press that closed the menu over this cell must not open it again
    MSG Queued{};
    // The press is first looked at without removing it, so a click outside this cell stays queued
    // and acts normally. The handle is tested again because a menu command may have destroyed the
    // window.
    if (HandleAllocated() && PeekMessage(Queued, Handle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) &&
        CellRect.Contains(TPoint{GET_X_LPARAM(Queued.lParam), GET_Y_LPARAM(Queued.lParam)}))
      PeekMessage(Queued, Handle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    return;
  }
  if (!FOptions.Contains(dgMultiSelect) || !DataLink()->Active()) return;
  if (!FAllowedSelections.Contains(gstRecordBookmarks) && !FAllowedSelections.Contains(gstAll)) return;
  // Clicks alternate: an existing selection of any kind is cleared, otherwise everything is
  // selected, by gstAll if allowed and else through the row bookmarks.
  if (FSelection->SelectionType() != gstNon)
    FSelection->Clear();
  else if (FAllowedSelections.Contains(gstAll))
    FSelection->SelectAll();
  else
    FSelection->Rows()->UserSelectAll();
}

// The menu pointer goes by reference; if it is still null or its menu is empty afterwards, the
// press is handled as a plain title button.
void TCustomDBGridEh::BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu) {
  if (OnBuildIndicatorTitleMenu)
    OnBuildIndicatorTitleMenu(this, PopupMenu);
  else
    DefaultBuildIndicatorTitleMenu(PopupMenu);
}

void TCustomDBGridEh::DefaultBuildIndicatorTitleMenu(TPopupMenu*& PopupMenu) {
  if (FCenter) FCenter->BuildIndicatorTitleMenu(this, PopupMenu);
}
