// The data grid's cell areas, the reading of data rows without moving the
// dataset, the paint entry, the rows of the data link and the layout.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exceptions.h"

// ---------------------------------------------------------------------------
// cell areas

TCellAreaTypeEh TCustomDBGridEh::GetCellAreaType(Integer ACol, Integer ARow, Integer& AreaCol, Integer& AreaRow) {
  TCellAreaTypeEh Result;
  const Integer Top = TopDataOffset();
  const Integer Bottom = RowCount() - 1;
  AreaCol = ACol;
  AreaRow = ARow;
  if (ACol < FIndicatorOffset) {
    Result.HorzType = hctIndicatorEh;
  } else {
    Result.HorzType = hctDataEh;
    AreaCol = ACol - FIndicatorOffset;
  }
  const Integer TitleRows = GetTitleRowOffset();
  if (ARow < TitleRows) {
    Result.VertType = vctTitleEh;
  } else if (ARow < TitleRows + GetFilterRowOffset()) {
    Result.VertType = vctSubTitleEh;
    AreaRow = ARow - TitleRows;
  } else if (ARow >= Top && ARow <= Bottom) {
    Result.VertType = vctDataEh;
    AreaRow = ARow - Top;
  } else if (ARow > Bottom) {
    Result.VertType = vctFooterEh;
    AreaRow = ARow - (Bottom + 1);
  } else {
    throw Exception(QStringLiteral("Algorithm error in TCustomDBGridEh.GetCellType"));
  }
  return Result;
}

Integer TCustomDBGridEh::GetTitleRowOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }

Integer TCustomDBGridEh::GetFilterRowOffset() const {
  return FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh ? 1 : 0;
}

Byte TCustomDBGridEh::GetTopDataOffset() const { return Byte(GetTitleRowOffset() + GetFilterRowOffset()); }

// ---------------------------------------------------------------------------
// instant reading

Integer TCustomDBGridEh::InstantReadRecordCount() {
  if (ViewScrollAvailable() && DataLink()->DataSet() && DataLink()->DataSet()->Active())
    return IntMemTable()->InstantReadRowCount();
  return DataLink()->RecordCount();
}

TGroupDataTreeNodeEh* TCustomDBGridEh::InstantReadCurDataNode() { return nullptr; }

// ---------------------------------------------------------------------------
// the paint entry

void TCustomDBGridEh::Paint() { TCustomDBAxisGridEh::Paint(); }

// ---------------------------------------------------------------------------
// rows of the data link

void TCustomDBGridEh::LayoutRows() {}

void TCustomDBGridEh::UpdateRowCount() {}

void TCustomDBGridEh::SyncCurrentCell() {}

// ---------------------------------------------------------------------------
// layout

void TCustomDBGridEh::InternalLayout() { TCustomDBAxisGridEh::InternalLayout(); }

void TCustomDBGridEh::Loaded() { TCustomDBAxisGridEh::Loaded(); }

void TCustomDBGridEh::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  TCustomDBAxisGridEh::ChangeScale(M, D, IsDpiChange);
}

void TCustomDBGridEh::InvalidateEditor() { TCustomDBAxisGridEh::InvalidateEditor(); }

void TCustomDBGridEh::RecordChanged(TField* Field) { TCustomDBAxisGridEh::RecordChanged(Field); }

bool TCustomDBGridEh::HasIndicatorColumn() {
  return FOptions.Contains(dgIndicator) || FOptionsEh.Contains(dghShowRecNo) ||
         FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
}

Integer TCustomDBGridEh::GetTitleTextHeight() { return 0; }

bool TCustomDBGridEh::HasHideDuplicatesColumns() {
  for (Integer I = 0; I < Columns()->Count(); ++I)
    if (Columns()->Items(I)->HideDuplicates()) return true;
  return false;
}
