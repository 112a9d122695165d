#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridunit.h"

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomDBAxisGridEh(AOwner),
      FSelection(new TDBGridEhSelection()),
      FSearchPanel(new TDBGridSearchPanelEh(this)) {
  SetCenter(nullptr);
  SetStyle(nullptr);
}

TCustomDBGridEh::~TCustomDBGridEh() { delete FSelection; }

void TCustomDBGridEh::BeforeDestruction() {
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = nullptr;
  TCustomDBAxisGridEh::BeforeDestruction();
}

void TCustomDBGridEh::SetOptions(TDBGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (Value == FOptionsEh) return;
  FOptionsEh = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value) {
  if (!Value) Value = GetDefaultDBGridEhStyle();
  if (Value == FStyle) return;
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = Value;
  if (FStyle) FStyle->AddChangeNotification(this);
}

void TCustomDBGridEh::SetCenter(TDBGridEhCenter* Value) {
  FCenter = Value ? Value : GetDefaultDBGridEhCenter();
}

Byte TCustomDBGridEh::GetTopDataOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }

void TCustomDBGridEh::DrawStyleChanged() { LayoutChanged(); }

bool TCustomDBGridEh::HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                             TGridDrawState State, TColor& AColor, TFont* AFont) {
  if (!FStyle) return false;
  return FStyle->HighlightDataCellColor(this, DataCol + FIndicatorOffset, DataRow + GetTopDataOffset(), DataCol,
                                        DataRow, Text, State, /*InMultiSelection=*/false, AColor, AFont);
}

bool TCustomDBGridEh::HighlightFixedCellColor(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                              TCellAreaTypeEh AreaType, TGridDrawState AState, bool IsSelected,
                                              TColor& AColor, TFont* AFont) {
  if (!FStyle) return false;
  return FStyle->HighlightFixedCellColor(this, ACol, ARow, AreaCol, AreaRow, AreaType, AState, IsSelected, AColor,
                                         AFont);
}
