#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/lookupdata.h"

#include <algorithm>

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomDBAxisGridEh(AOwner),
      FTitleFont(new TFont()),
      FSelection(new TDBGridEhSelection()),
      FSearchPanel(new TDBGridSearchPanelEh(this)),
      FTitleParams(new TDBGridTitleParamsEh(this)),
      FIndicatorParams(new TDBGridIndicatorParamsEh(this)),
      FFooterParams(new TDBGridFooterParamsEh(this)),
      FTreeViewParams(new TGridTreeViewParamsEh(this)),
      FIndicatorTitle(new TDBGridEhIndicatorTitle(this)),
      FPopupMenuParams(new TDBGridEhPopupMenuParams(this)),
      FSTFilter(new TSTDBGridEhFilter(this)),
      FEmptyDataInfo(new TGridEmptyDataInfoEh(this)) {
  SetCenter(GetDefaultDBGridEhCenter());
  SetStyle(nullptr);
}

TCustomDBGridEh::~TCustomDBGridEh() {
  delete FSelection;
  delete FTitleFont;
  delete FTitleParams;
  delete FIndicatorParams;
  delete FFooterParams;
  delete FTreeViewParams;
  delete FIndicatorTitle;
  delete FPopupMenuParams;
  delete FSTFilter;
  delete FEmptyDataInfo;
}

const TMessageMap& TCustomDBGridEh::MessageMap() {
  static const TMessageMap Map(TCustomDBAxisGridEh::MessageMap(), {
      {CM_FONTCHANGED, &TCustomDBGridEh::CMFontChanged},
  });
  return Map;
}

void TCustomDBGridEh::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomDBAxisGridEh>(Message);
  FTitleParams->RefreshDefaultFont();
  FFooterParams->RefreshDefaultFont();
  FSTFilter->RefreshDefaultFont();
  FEmptyDataInfo->RefreshDefaultFont();
}

TGridScrollBarEh* TCustomDBGridEh::CreateScrollBar(TScrollBarKind Kind) {
  if (Kind == sbHorizontal) return new THorzDBGridEhScrollBar(this, Kind);
  return new TVertDBGridEhScrollBar(this, Kind);
}

TAxisGridDataLinkEh* TCustomDBGridEh::CreateDataLink() { return new TGridDataLinkEh(this); }

TDBGridLineParamsEh* TCustomDBGridEh::GridLineParams() const {
  return static_cast<TDBGridLineParamsEh*>(GridLineColors());
}

TDBGridBackgroundDataEh* TCustomDBGridEh::BackgroundData() const {
  return static_cast<TDBGridBackgroundDataEh*>(TCustomDBAxisGridEh::BackgroundData());
}

TGridLineColorsEh* TCustomDBGridEh::CreateGridLineColors() { return new TDBGridLineParamsEh(this); }

TGridBackgroundDataEh* TCustomDBGridEh::CreateBackgroundData() { return new TDBGridBackgroundDataEh(this); }

void TCustomDBGridEh::BeforeDestruction() {
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = nullptr;
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FCenter = nullptr;
  TCustomDBAxisGridEh::BeforeDestruction();
}

void TCustomDBGridEh::SetOptions(TDBGridOptions Value) {
  if (Value == FOptions) return;
  ApplyOptions(Value);
}

void TCustomDBGridEh::ApplyOptions(TDBGridOptions Value) {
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
  if (!Visible.empty() && Visible.front() == Column) return Width + FExtraFirstColumnWidth;
  return Width;
}

Integer TCustomDBGridEh::GridColWidthToColumnWidth(TColumnEh* Column, Integer Width) {
  const TAxisBarsEhList& Visible = VisibleAxisBars();
  if (!Visible.empty() && Visible.front() == Column) return Width - FExtraFirstColumnWidth;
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

void TCustomDBGridEh::InvalidateTitle() {
  if (!HandleAllocated() || GetTopDataOffset() == 0) return;
  InvalidateRect(MakeGridRectEh(0, 0, ColCount() - 1, GetTopDataOffset() - 1));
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
