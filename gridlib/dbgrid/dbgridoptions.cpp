// The data grid's property setters beyond the option sets.
#include "gridlib/dbgrid/dbgrids.h"

#include "platform/ui/graphics/canvas.h"

void TCustomDBGridEh::SetFooterRowCount(Integer Value) {
  if (Value < 0 || Value == FFooterRowCount) return;
  FFooterRowCount = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetFrozenCols(Integer Value) {
  if (Value == FFrozenCols) return;
  FFrozenCols = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetRowHeight(Integer Value) {
  if (Value == FNewRowHeight) return;
  FNewRowHeight = Value < 0 ? 0 : Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetRowLines(Integer Value) {
  if (Value == FRowLines) return;
  FRowLines = Value < 0 ? 0 : Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetMinAutoFitWidth(Integer Value) {
  FMinAutoFitWidth = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value) { FRowSizingAllowed = Value; }

void TCustomDBGridEh::SetEditButtonsShowOptions(TEditButtonsShowOptionsEh Value) {
  if (Value == FEditButtonsShowOptions) return;
  FEditButtonsShowOptions = Value;
  Invalidate();
}

Integer TCustomDBGridEh::CalcStdDefaultRowHeight() {
  Canvas()->Font()->Assign(Font());
  const Integer TextHeight = Canvas()->TextHeight(QStringLiteral("Wg"));
  return TextHeight + (Flat() ? 1 : 3) + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
}

bool TCustomDBGridEh::IsCellSelected(Integer ACol, Integer ARow, Integer DataCol, const TBookmark& Bookmark) {
  return false;
}

void TCustomDBGridEh::KeepColumnOnIndicatorChange(TDBGridOptions OldOptions) {}

void TCustomDBGridEh::DoTitleClick(TColumnEh* Column) {}

bool TCustomDBGridEh::IsUseMultiTitle() { return FUseMultiTitle && !FGridRowPanel->Active(); }
