// The data grid's row heights.  With dghAutoFitRowHeight a data row is as
// tall as its tallest wrapped cell text: in view mode every view row is
// measured, in buffered mode the rows of the link's buffer, which are the
// rows shown.  Footer rows take their heights from the footer font.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Keeps the canvas font of the caller across a measuring.
class TSavedCanvasFont {
public:
  explicit TSavedCanvasFont(TCanvas* Canvas) : FCanvas(Canvas), FFont(new TFont()) { FFont->Assign(Canvas->Font()); }
  ~TSavedCanvasFont() { FCanvas->Font()->Assign(FFont.get()); }
  TSavedCanvasFont(const TSavedCanvasFont&) = delete;
  TSavedCanvasFont& operator=(const TSavedCanvasFont&) = delete;

private:
  TCanvas* FCanvas;
  std::unique_ptr<TFont> FFont;
};

}  // namespace

// ---------------------------------------------------------------------------
// a column's share

Integer TColumnEh::CalcRowHeight() {
  TCustomDBGridEh* G = Grid();
  if (!G) return 0;
  const Integer Standard = G->StdDefaultRowHeight();
  if (!G->OptionsEh().Contains(dghAutoFitRowHeight) || !G->HandleAllocated() || !WordWrap()) return Standard;
  Integer Offset = GetDataCellHorzOffset();
  if (AlwaysShowEditButton()) Offset += EditButtonsWidth();
  const TAxisBarsEhList& Visible = G->VisibleAxisBars();
  if (Visible.Count() > 0 && Visible.AxisBar(0) == this) Offset += G->GetCellTreeElmentsAreaWidth();
  if (ShowImageAndText() && ImageList()) Offset += ImageList()->Width() + 4;
  TCanvas* Canvas = G->Canvas();
  Canvas->Font()->Assign(Font());
  const String Text = GetTextValue(false);
  TSize Size{0, 0};
  MeasureWrappedTextEh(Canvas, Width() - Offset, Text, /*WordWrap=*/true, Size);
  if (Size.cy <= Standard) return Standard;
  return Size.cy + (G->Flat() ? 1 : 3) + (G->Options().Contains(dgRowLines) ? G->GridLineWidth() : 0);
}

// ---------------------------------------------------------------------------
// data rows

Integer TCustomDBGridEh::CalcRecordRowHeight() {
  Integer Height = FStdDefaultRowHeight;
  if (FOptionsEh.Contains(dghAutoFitRowHeight)) {
    Height = 0;
    TDBGridColumnsEh* Cols = Columns();
    for (Integer I = 0; I < Cols->Count(); ++I)
      if (Cols->Items(I)->Visible()) Height = std::max(Height, Cols->Items(I)->CalcRowHeight());
  }
  if (OnGetRowHeight) OnGetRowHeight(this, Height);
  return Height;
}

Integer TCustomDBGridEh::CalcDataRowHeight(Integer DataRow) {
  if (!DataLink()->Active()) return FStdDefaultRowHeight;
  if (!FOptionsEh.Contains(dghAutoFitRowHeight) && !IsGroupingWorks()) return FStdDefaultRowHeight;
  InstantReadDataRowEnter(DataRow);
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  return CalcRecordRowHeight();
}

// The height includes the row line once, as the standard height does.
void TCustomDBGridEh::UpdateDataRowHeight(Integer DataRow) {
  SetRowHeights(DataRow + TopDataOffset(), CalcDataRowHeight(DataRow));
}

void TCustomDBGridEh::UpdateAllGridDataRowHeights() {
  TDataSet* DataSet = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
  const Integer Count = !DataSet || DataSet->IsEmpty() ? 0 : InstantReadRecordCount();
  if (Count == 0) {
    if (TopDataOffset() < RowCount()) SetRowHeights(TopDataOffset(), FStdDefaultRowHeight);
    return;
  }
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  // a buffered grid has as many rows as its buffer; a view grows with it
  const Integer Top = TopDataOffset();
  const Integer Rows = std::max(std::min(Count, RowCount() - Top), 0);
  std::vector<Integer> Before(size_t(Rows), 0);
  for (Integer DataRow = 0; DataRow < Rows; ++DataRow) Before[size_t(DataRow)] = RowHeights(DataRow + Top);
  {
    const TSavedCanvasFont Saved(Canvas());
    for (Integer DataRow = 0; DataRow < Rows; ++DataRow) UpdateDataRowHeight(DataRow);
  }
  bool Changed = false;
  for (Integer DataRow = 0; DataRow < Rows && !Changed; ++DataRow)
    Changed = RowHeights(DataRow + Top) != Before[size_t(DataRow)];
  if (!Changed) return;
  // Only the row positions follow: a whole layout would give every row the
  // standard height again and measure it a second time.  Rows that shrank
  // may leave room for a view to fetch into.
  UpdateGridLayout();
  if (ViewScrollAvailable()) FetchRecordsOnDemand();
}

void TCustomDBGridEh::scrollFittedRowHeights(Integer Distance) {
  const Integer Top = TopDataOffset();
  const Integer Rows = DataRowCount();
  if (std::abs(Distance) >= Rows || !HandleAllocated()) {
    UpdateAllDataRowHeights();
    return;
  }
  std::vector<Integer> Heights(size_t(Rows), 0);
  for (Integer DataRow = 0; DataRow < Rows; ++DataRow) Heights[size_t(DataRow)] = RowHeights(DataRow + Top);
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  const TSavedCanvasFont Saved(Canvas());
  for (Integer DataRow = 0; DataRow < Rows; ++DataRow) {
    const Integer From = DataRow + Distance;
    if (From >= 0 && From < Rows)
      SetRowHeights(DataRow + Top, Heights[size_t(From)]);
    else
      UpdateDataRowHeight(DataRow);
  }
}

void TCustomDBGridEh::UpdateAllDataRowHeights() {
  if (isLoading() || !HandleAllocated()) return;
  UpdateAllGridDataRowHeights();
  UpdateGroupFooterRowHeights();
  UpdateFooterRowHeights();
}

// ---------------------------------------------------------------------------
// footer rows and group rows

void TCustomDBGridEh::UpdateFooterRowHeights() {
  if (!HandleAllocated()) return;
  std::vector<Integer>& Heights = FFooterParams->CalculatedRowHeights();
  Heights.assign(size_t(FFooterRowCount), FStdDefaultRowHeight);
  TFont* Footer = FooterFont();
  const TSavedCanvasFont Saved(Canvas());
  for (Integer& Height : Heights) {
    if (FFooterParams->RowLines() != 0 || FFooterParams->RowHeight() != 0) {
      Height = CalcTextLinesHeight(Footer, FFooterParams->RowLines(), FFooterParams->RowHeight());
    } else if (Font()->Size() != Footer->Size()) {
      Canvas()->Font()->Assign(Footer);
      Height = Canvas()->TextHeight(QStringLiteral("Wg")) + Interlinear();
    }
  }
}

// Group footers come with the group tree; until then there are none.
void TCustomDBGridEh::UpdateGroupFooterRowHeights() {}

Integer TCustomDBGridEh::CalcGroupNodeRowHeight(TGroupDataTreeNodeEh*) { return 0; }

Integer TCustomDBGridEh::CalcTextLinesHeight(TFont* Font, Integer Lines, Integer ExtraHeight) {
  Canvas()->Font()->Assign(Font);
  return ExtraHeight + Lines * GetFontTextHeightEh(Canvas(), Font, /*WithExternalLeading=*/true);
}
