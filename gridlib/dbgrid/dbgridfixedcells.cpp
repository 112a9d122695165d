// The data grid's fixed cells: the indicator column, the titles and the
// footers.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"

// ---------------------------------------------------------------------------
// indicator

bool TCustomDBGridEh::IsIndicatorVisible() const {
  return FOptions.Contains(dgIndicator) || FOptionsEh.Contains(dghShowRecNo) ||
         FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
}

Integer TCustomDBGridEh::CalcIndicatorColWidth() { return 0; }

bool TCustomDBGridEh::CheckIndicatorColWidthChanged() { return false; }

void TCustomDBGridEh::DrawSmallDownSign(const TRect& ARect, bool Highlighted) {}

void TCustomDBGridEh::DrawIndicatorTitleDropDownSign(Integer ACol, Integer ARow, const TRect& ARect, bool Pressed) {}

void TCustomDBGridEh::DrawIndicatorStateGlyph(Integer ACol, Integer ARow, const TRect& ARect, Integer XOffs,
                                              Integer YOffs, Byte Kind) {}

Integer TCustomDBGridEh::DefaultCalcIndicatorRowNumAreaWidth() { return 0; }

void TCustomDBGridEh::DrawIndicatorCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                        const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {}

// ---------------------------------------------------------------------------
// titles

void TCustomDBGridEh::DrawTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                    TGridDrawState State, TCellAreaTypeEh AreaType) {}

void TCustomDBGridEh::FillTitleCellDrawParams(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                              const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType,
                                              TDBGridDrawTitleCellParamsEh* Params) {}

void TCustomDBGridEh::FillMultiTitleCellDrawParams(const TRect& ARect, TDBGridMultiTitleNodeEh* Node,
                                                   TDBGridDrawTitleCellParamsEh* Params, bool ResetState) {}

void TCustomDBGridEh::DoGetTitleParams(TDBGridDrawTitleCellParamsEh* Params) {}

void TCustomDBGridEh::DefaultDrawTitleCell(TCanvas* ACanvas, const TRect& ARect,
                                           TDBGridDrawTitleCellParamsEh* Params) {}

void TCustomDBGridEh::DrawTitleCellBackground(TCanvas* ACanvas, const TRect& ARect,
                                              TDBGridDrawTitleCellParamsEh* Params) {}

void TCustomDBGridEh::DrawTitleCellForeground(TCanvas* ACanvas, const TRect& ARect,
                                              TDBGridDrawTitleCellParamsEh* Params) {}

void TCustomDBGridEh::DrawTitleSortMarkerAndFilterButton(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                                         TDBGridDrawTitleCellParamsEh* Params) {}

bool TCustomDBGridEh::IsTitleFillThemedByStyle() { return false; }

// ---------------------------------------------------------------------------
// footers

void TCustomDBGridEh::DrawFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                     TGridDrawState State, TCellAreaTypeEh AreaType) {}

Integer TCustomDBGridEh::GetFullFooterRowCount() { return FFooterRowCount; }

void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, Integer DataCol, Integer Row, TColumnEh* Column,
                                            TGridDrawState State) {}

void TCustomDBGridEh::GetFooterParams(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                                      TColor& Background, TAlignment& Alignment, TGridDrawState State,
                                      String& Text) {}
