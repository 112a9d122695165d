// The data grid's cell dispatch and data-cell painting, the selection and
// highlight colours of cells and the hiding of repeated values.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridstyle.h"

void TCustomDBGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  TCustomDBAxisGridEh::DrawCell(ACol, ARow, ARect, AState);
}

void TCustomDBGridEh::DrawDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                   TGridDrawState State, TCellAreaTypeEh AreaType) {}

void TCustomDBGridEh::DefaultDrawColumnDataCell(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                const TRect& AreaRect, TColCellParamsEh& Params) {}

void TCustomDBGridEh::DrawColumnDataCellBackground(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                   const TRect& AreaRect, TColCellParamsEh& Params) {}

void TCustomDBGridEh::DrawColumnDataCellMainContent(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                    const TRect& AreaRect, TColCellParamsEh& Params,
                                                    const TRect& ContentRect) {}

void TCustomDBGridEh::DrawColumnCell(TGridCoord Cell, TGridCoord AreaCell, const TRect& ARect, TColumnEh* Column,
                                     TColCellParamsEh& Params) {}

void TCustomDBGridEh::DoDrawDataCell(const TRect& ARect, TField* Field, TGridDrawState State) {}

void TCustomDBGridEh::DrawFocusFrame(TCanvas* ACanvas, const TRect& ARect, const TRect* ClipRect) {}

bool TCustomDBGridEh::IsDrawEditButton(TColumnEh* AColumn, Integer ARow) { return false; }

void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column,
                                            TGridDrawState State) {}

void TCustomDBGridEh::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {}

void TCustomDBGridEh::GetCellParams(TAxisBarEh* Bar, TFont* AFont, TColor& Background, TGridDrawState State) {
  if (OnGetCellParams) OnGetCellParams(this, static_cast<TColumnEh*>(Bar), AFont, Background, State);
}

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

bool TCustomDBGridEh::IsDrawCellByThemes(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                         TGridDrawState State, TCellAreaTypeEh AreaType, bool Draw3D) {
  return false;
}

void TCustomDBGridEh::FillDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                                    const TRect& ARect, TAxisColCellParamsEh* Params) {}

TColor TCustomDBGridEh::GetDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                     TColCellParamsEh& Params) {
  return clNone;
}

bool TCustomDBGridEh::CheckFillDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                        const TRect& AreaRect, TAxisColCellParamsEh* Params) {
  return TCustomDBAxisGridEh::CheckFillDataCell(Cell, AreaCell, AxisBar, AreaRect, Params);
}

bool TCustomDBGridEh::CheckColumnDuplicateValues(TColumnEh* Column, Integer DataRow, const String& Text,
                                                 bool CheckPrevRow, Integer& NextTreeNodeLevel) {
  NextTreeNodeLevel = -1;
  return false;
}
