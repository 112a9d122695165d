// The data grid's row heights.  With dghAutoFitRowHeight a data row is as
// tall as its tallest wrapped cell text: in view mode every view row is
// measured, in buffered mode the rows of the link's buffer, which are the
// rows shown.  Footer rows take their heights from the footer font.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>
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

// Buffered rows fitted to their texts: the link holds the rows that show.
bool fitsBuffer(TCustomDBGridEh* Grid) {
  return Grid->OptionsEh().Contains(dghAutoFitRowHeight) && !Grid->ViewScrollAvailable() &&
         Grid->HandleAllocated() && Grid->DataLink()->Active();
}

// A cell paints its column's display text in the column's font unless
// something may change either: a cell event of the grid or of the column, a
// centre or a column class of the user's own (either may change the cell's
// parameters), or the hot-track underline on the column's current cell.
bool paintsDisplayText(TCustomDBGridEh* Grid, TColumnEh* Column) {
  if (Grid->OnGetCellParams || Column->OnGetCellParams()) return false;
  if (Grid->Center() && Grid->Center()->ClassType() != TDBGridEhCenter::StaticClass()) return false;
  const TClass Class = Column->ClassType();
  if (Class != TColumnEh::StaticClass() && Class != TDBGridColumnEh::StaticClass()) return false;
  const TGridCoord Hot = Grid->HotTrackCell();
  return Hot.X != Grid->DataColToGridCol(Column->Index()) || Hot.Y != Grid->Row() || !Grid->IsMouseInCellTextBound();
}

// The heights of the first Rows data rows.
std::vector<Integer> dataRowHeights(TCustomDBGridEh* Grid, Integer Rows) {
  std::vector<Integer> Heights(size_t(std::max(Rows, 0)), 0);
  for (Integer DataRow = 0; DataRow < Rows; ++DataRow)
    Heights[size_t(DataRow)] = Grid->RowHeights(DataRow + Grid->TopDataOffset());
  return Heights;
}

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
  if (isFirstVisible()) Offset += G->GetCellTreeElmentsAreaWidth();
  if (ShowImageAndText() && ImageList()) Offset += ImageList()->Width() + 4;
  TCanvas* Canvas = G->Canvas();
  Canvas->Font()->Assign(Font());
  const String Text = paintsDisplayText(G, this) ? DisplayText() : GetTextValue(false);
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

namespace {
// A panel's height as a row's share: window extents travel as 16-bit values
// in messages, and a row of any stored height must not overflow.
constexpr Integer MaxDetailPanelHeight = 0x7FFF;
}  // namespace

Integer TCustomDBGridEh::CalcDataRowHeight(Integer DataRow) {
  if (!DataLink()->Active()) return FStdDefaultRowHeight;
  if (!FOptionsEh.Contains(dghAutoFitRowHeight) && !IsGroupingWorks()) return FStdDefaultRowHeight;
  // a grouped grid's rows keep their heights in the tree's nodes
  if (TGroupDataTreeNodeEh* Node = flatNode(DataRow)) return Node->RowHeight();
  InstantReadDataRowEnter(DataRow);
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  return CalcRecordRowHeight();
}

// The height includes the row line once, as the standard height does.
void TCustomDBGridEh::UpdateDataRowHeight(Integer DataRow) {
  Integer Height = CalcDataRowHeight(DataRow);
  // the open detail panel lies in the current row, under its record line
  if (FRowDetailPanel && FRowDetailPanel->Active() && FRowDetailPanel->Visible() &&
      DataRow + TopDataOffset() == Row())
    Height += std::clamp(FRowDetailPanel->Height(), 0, MaxDetailPanelHeight);
  SetRowHeights(DataRow + TopDataOffset(), Height);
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
  const std::vector<Integer> Before = dataRowHeights(this, Rows);
  // rows starting below the room and below the current row leave the buffer
  // unmeasured.  The room is counted from the first row that stays: rows
  // above the current one that it cannot take leave the top, and the rows
  // below that come up in their place show, so they are measured.
  const bool Fitting = fitsBuffer(this);
  const Integer Room = Fitting ? dataRowsRoom() : 0;
  const Integer Current = DataLink()->ActiveRecord();
  Integer Measured = 0;
  {
    const TSavedCanvasFont Saved(Canvas());
    for (Integer First = 0, Used = 0; Measured < Rows && (!Fitting || Used < Room || Measured <= Current);
         ++Measured) {
      UpdateDataRowHeight(Measured);
      Used += RowHeights(Measured + Top);
      for (; Fitting && Measured <= Current && First < Measured && Used > Room; ++First)
        Used -= RowHeights(First + Top);
    }
  }
  bool Changed = false;
  for (Integer DataRow = 0; DataRow < Measured && !Changed; ++DataRow)
    Changed = RowHeights(DataRow + Top) != Before[size_t(DataRow)];
  if (Fitting) {
    const Integer Buffered = DataLink()->RecordCount();
    Changed = fitBufferToRowHeights() != 0 || DataLink()->RecordCount() != Buffered || Changed;
  }
  if (!Changed) return;
  // Only the row positions follow: a whole layout would give every row the
  // standard height again and measure it a second time.  Rows that shrank
  // may leave room for a view to fetch into.
  UpdateGridLayout();
  if (ViewScrollAvailable()) FetchRecordsOnDemand();
}

void TCustomDBGridEh::placeFittedRowHeights(const std::vector<Integer>& Heights, Integer Up) {
  const Integer Top = TopDataOffset();
  const TSavedCanvasFont Saved(Canvas());
  for (Integer DataRow = 0; DataRow < DataRowCount(); ++DataRow) {
    const Integer From = DataRow + Up;
    if (From >= 0 && From < Integer(Heights.size()))
      SetRowHeights(DataRow + Top, Heights[size_t(From)]);
    else
      UpdateDataRowHeight(DataRow);
  }
}

Integer TCustomDBGridEh::scrollFittedRowHeights(Integer Distance, Integer& Kept) {
  const Integer Rows = DataRowCount();
  Kept = 0;
  // new rows ending where the rows shown began keep those rows' heights for
  // the records below them; a longer jump is measured afresh
  if (Distance >= Rows || Distance < -Rows || !HandleAllocated()) {
    UpdateAllDataRowHeights();
    return 0;
  }
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  const std::vector<Integer> Before = dataRowHeights(this, Rows);
  placeFittedRowHeights(Before, Distance);
  // rows that left the bottom come back unmeasured if the room takes them
  std::vector<Integer> Below(Before.begin() + std::clamp(DataRowCount() + Distance, 0, Rows), Before.end());
  // the record of row R before is at row R - Up now
  const Integer Up = Distance - fitBufferToRowHeights(std::move(Below));
  const std::vector<Integer> After = dataRowHeights(this, DataRowCount());
  Kept = std::clamp(Rows - Up, 0, DataRowCount());
  if (Up >= 0) return std::accumulate(Before.begin(), Before.begin() + std::min(Up, Rows), Integer(0));
  return -std::accumulate(After.begin(), After.begin() + std::min(-Up, DataRowCount()), Integer(0));
}

Integer TCustomDBGridEh::rebufferFittedRows(Integer Count, std::vector<Integer>& Below) {
  TAxisGridDataLinkEh* Link = DataLink();
  // the records buffered and those following them, in order
  std::vector<Integer> Heights = dataRowHeights(this, Link->RecordCount());
  Heights.insert(Heights.end(), Below.begin(), Below.end());
  const Integer Current = Link->ActiveRecord();
  Link->SetBufferCount(Count);
  // the current record stays in the buffer: its move is the rows' move
  const Integer Moved = Link->ActiveRecord() - Current;
  SetRowCountClamped(TopDataOffset() + std::max(Link->RecordCount(), 1));
  placeFittedRowHeights(Heights, -Moved);
  const Integer Next = std::clamp(Link->RecordCount() - Moved, 0, Integer(Heights.size()));
  Below.assign(Heights.begin() + Next, Heights.end());
  return Moved;
}

Integer TCustomDBGridEh::shrinkBufferToRoom(Integer Room, std::vector<Integer>& Below) {
  const Integer Top = TopDataOffset();
  const Integer Rows = DataLink()->RecordCount();
  const Integer Current = DataLink()->ActiveRecord();
  // rows above the current one leave the top only where it would not show
  Integer First = 0;
  Integer Height = 0;
  for (Integer DataRow = 0; DataRow <= Current; ++DataRow) Height += RowHeights(DataRow + Top);
  for (; First < Current && Height > Room; ++First) Height -= RowHeights(First + Top);
  // a smaller buffer drops rows from its top only as far as the current
  // record needs, then from its bottom
  if (First > 0) return rebufferFittedRows(Current - First + 1, Below);
  // rows below it stay while they start inside the room; the last one may
  // be cut at the bottom
  Integer Fit = Current + 1;
  for (; Fit < Rows && Height < Room; ++Fit) Height += RowHeights(Fit + Top);
  return Fit < Rows ? rebufferFittedRows(Fit, Below) : 0;
}

bool TCustomDBGridEh::currentFittedRowCut() {
  if (!fitsBuffer(this) || DataRowCount() < 2) return false;
  const Integer Current = std::min(DataLink()->ActiveRecord(), DataRowCount() - 1);
  const std::vector<Integer> Heights = dataRowHeights(this, Current + 1);
  return std::accumulate(Heights.begin(), Heights.end(), Integer(0)) > dataRowsRoom();
}

Integer TCustomDBGridEh::fitBufferToRowHeights(std::vector<Integer> Below) {
  if (!fitsBuffer(this)) return 0;
  TAxisGridDataLinkEh* Link = DataLink();
  const Integer Room = dataRowsRoom();
  const Integer Most = standardDataRowCount();
  const auto Height = [this, Link] {
    const std::vector<Integer> Heights = dataRowHeights(this, Link->RecordCount());
    return std::accumulate(Heights.begin(), Heights.end(), Integer(0));
  };
  Integer Moved = shrinkBufferToRoom(Room, Below);
  // grow while room is left below the rows
  while (Link->BufferCount() < Most && Height() < Room) {
    const Integer Rows = Link->RecordCount();
    Moved += rebufferFittedRows(Link->BufferCount() + 1, Below);
    if (Link->RecordCount() == Rows) break;
    if (Height() > Room) {
      Moved += shrinkBufferToRoom(Room, Below);
      break;
    }
  }
  SyncCurrentCell();
  return Moved;
}

void TCustomDBGridEh::UpdateAllDataRowHeights() {
  if (IsGroupingWorks()) {
    // the nodes measure themselves when their rows are asked for
    FDataGrouping->GroupDataTree()->RowHeightsChanged();
  }
  UpdateShownRowHeights();
}

void TCustomDBGridEh::UpdateShownRowHeights() {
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


Integer TCustomDBGridEh::CalcTextLinesHeight(TFont* Font, Integer Lines, Integer ExtraHeight) {
  Canvas()->Font()->Assign(Font);
  return ExtraHeight + Lines * GetFontTextHeightEh(Canvas(), Font, /*WithExternalLeading=*/true);
}
