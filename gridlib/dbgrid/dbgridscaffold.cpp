// Scaffold: stands in for members completed by the class header's owner.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/filterrow.h"

// Classifies a grid cell by horizontal and vertical area, with its position counted from that
// area's origin, and picks the source of the record count. Rows stack as title, filter, data,
// footer. With title and filter rows and a RowCount() of 10, row 2 is data row 0 and row 10 is
// footer row 0.
TCellAreaTypeEh TCustomDBGridEh::GetCellAreaType(Integer ACol, Integer ARow, Integer& AreaCol, Integer& AreaRow) {
  TCellAreaTypeEh Result;
  AreaCol = ACol;
  AreaRow = ARow;
  if (ACol < FIndicatorOffset) {
    Result.HorzType = hctIndicatorEh;
  } else {
    Result.HorzType = hctDataEh;
    AreaCol = ACol - FIndicatorOffset;
  }
  const Integer TitleRows = FOptions.Contains(dgTitles) ? 1 : 0;
  // The filter row counts only beneath a title row.
  const Integer FilterRows =
      FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh && TitleRows ? 1 : 0;
  const Integer Top = TitleRows + FilterRows, Bottom = RowCount() - 1;
  if (ARow < TitleRows) {
    Result.VertType = vctTitleEh;
  } else if (ARow < TitleRows + FilterRows) {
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

// The in-memory table answers only while the dataset is active; otherwise the link's count is
// used.
Integer TCustomDBGridEh::InstantReadRecordCount() {
  if (HasIntMemTable() && DataSetActive()) return IntMemTable()->InstantReadRowCount();
  return DataLink()->RecordCount();
}
