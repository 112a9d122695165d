#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/lookupdata.h"

#include <algorithm>

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomDBAxisGridEh(AOwner),
      FTitleFont(new TFont()),
      FSelection(new TDBGridEhSelection()),
      FSearchPanel(new TDBGridSearchPanelEh(this)) {
  SetCenter(GetDefaultDBGridEhCenter());
  SetStyle(nullptr);
}

TCustomDBGridEh::~TCustomDBGridEh() {
  delete FSelection;
  delete FTitleFont;
}

void TCustomDBGridEh::BeforeDestruction() {
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = nullptr;
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FCenter = nullptr;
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
  if (Value == FCenter) return;
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FCenter = Value;
  if (FCenter) FCenter->AddChangeNotification(this);
}

void TCustomDBGridEh::DefaultApplySorting() {
  if (FCenter) FCenter->ApplySorting(this);
}

void TCustomDBGridEh::DefaultApplyFilter() {
  if (FCenter) FCenter->ApplyFilter(this);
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

TGridAxisBarsEh* TCustomDBGridEh::CreateAxisBars() {
  return new TDBGridColumnsEh(this, TDBGridColumnEh::StaticClass());
}

TDBGridColumnsEh* TCustomDBGridEh::Columns() const { return static_cast<TDBGridColumnsEh*>(AxisBars()); }

void TCustomDBGridEh::SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }

void TCustomDBGridEh::SetSelectedIndex(Integer Value) {
  const Integer GridCol = DataColToGridCol(Value);
  if (Value >= 0 && GridCol < ColCount()) SetCol(GridCol);
}

void TCustomDBGridEh::SetAutoFitColWidths(bool Value) {
  if (Value == FAutoFitColWidths) return;
  FAutoFitColWidths = Value;
  LayoutChanged();
}

bool TCustomDBGridEh::IsAutoFitColWidthsActive() const {
  return FAutoFitColWidths && !ComponentState().Contains(csDesigning);
}

Integer TCustomDBGridEh::ColumnWidthToGridColWidth(TColumnEh* Column, Integer Width) {
  if (!Column->Visible()) return 0;
  const TAxisBarsEhList& Visible = VisibleAxisBars();
  if (Visible.Count() > 0 && Visible.AxisBar(0) == Column) return Width + FExtraFirstColumnWidth;
  return Width;
}

Integer TCustomDBGridEh::GridColWidthToColumnWidth(TColumnEh* Column, Integer Width) {
  const TAxisBarsEhList& Visible = VisibleAxisBars();
  if (Visible.Count() > 0 && Visible.AxisBar(0) == Column) return Width - FExtraFirstColumnWidth;
  return Width;
}

Integer TCustomDBGridEh::GetColWidthWithoutLine(Integer Index) const {
  return ColWidths(Index) - (FOptions.Contains(dgColLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::SetColWidthWithoutLine(Integer Index, Integer Width) {
  SetColWidths(Index, Width + (FOptions.Contains(dgColLines) ? GridLineWidth() : 0));
}

void TCustomDBGridEh::InvalidateCol(Integer ACol) {
  if (!HandleAllocated()) return;
  InvalidateRect(MakeGridRectEh(ACol, 0, ACol, RowCount() - 1));
}

void TCustomDBGridEh::UpdateGridColWidths() {
  // an auto-fitting grid's column widths are the fitted ones, which its
  // layout sets; the columns keep the widths the user gave
  if (IsAutoFitColWidthsActive()) return;
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    const Integer GridCol = DataColToGridCol(I);
    if (GridCol >= ColCount()) break;
    TColumnEh* Column = Cols->Items(I);
    SetColWidths(GridCol, ColumnWidthToGridColWidth(Column, Column->Width()));
  }
}

void TCustomDBGridEh::BarChanged(TAxisBarEh* Bar) {
  auto* Column = dynamic_cast<TColumnEh*>(Bar);
  if (!Column) return;
  std::vector<Variant>& Cache = Column->LookupValues();
  Cache.clear();
  if (Column->LookupParams()->LookupActive() && DataLink()->Active() && HasIntMemTable())
    Cache.resize(std::max(0, IntMemTable()->InstantReadRowCount()), Unassigned());
  Invalidate();
}

TColor TCustomDBGridEh::GetColumnColor(TColumnEh* Column) {
  return FStyle ? FStyle->GetColumnColor(Column) : Column->Color();
}

TColor TCustomDBGridEh::GetColumnFontColor(TColumnEh* Column, TGridDrawState State) {
  return FStyle ? FStyle->GetColumnFontColor(Column, State) : Column->Font()->Color();
}
