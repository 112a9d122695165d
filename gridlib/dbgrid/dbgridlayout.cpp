// The data grid's cell areas, the reading of data rows without moving the
// dataset, the paint entry, the rows of the data link and the layout.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/base/textsearch.h"
#include "platform/db/datasource.h"
#include "platform/ui/graphics/gdi.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/db/dataset.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/controls.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------
// cell areas

TCellAreaTypeEh TCustomDBGridEh::GetCellAreaType(Integer ACol, Integer ARow, Integer& AreaCol, Integer& AreaRow) {
  // AreaCol and AreaRow start as the raw grid coordinates and change only where an area has its
  // own origin. With title and filter shown, Top 2 and RowCount() 7, grid row 1 is filter row 0,
  // grid row 4 is data row 2 and grid row 7 is footer row 0.
  TCellAreaTypeEh Result;
  const Integer Top = TopDataOffset();
  // Footer rows are not part of RowCount(): they sit at RowCount() and beyond, where
  // layoutFooterRows() sets their heights.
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
    // Reached when Top is larger than the title and filter offsets together and ARow falls in the
    // gap between them.
    throw Exception(QStringLiteral("Algorithm error in TCustomDBGridEh.GetCellType"));
  }
  return Result;
}

// A title of several levels still takes one grid row; layoutMultiTitleRow() makes that row taller
// instead of adding more.
Integer TCustomDBGridEh::GetTitleRowOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }

Integer TCustomDBGridEh::GetFilterRowOffset() const {
  return FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh ? 1 : 0;
}

// The sum runs from 0 to 2, so the narrowing to Byte loses nothing.
Byte TCustomDBGridEh::GetTopDataOffset() const { return Byte(GetTitleRowOffset() + GetFilterRowOffset()); }

// ---------------------------------------------------------------------------
// instant reading

Integer TCustomDBGridEh::InstantReadRecordCount() {
  // The count must match what InstantReadDataRowEnter() takes as DataRow. A grouped grid therefore
  // counts the visible tree nodes, group and footer rows included, and not the records.
  if (IsGroupingWorks()) return FDataGrouping->GroupDataTree()->FlatVisibleCount();
  if (ViewScrollAvailable() && DataLink()->DataSet() && DataLink()->DataSet()->Active())
    return IntMemTable()->InstantReadRowCount();
  return DataLink()->RecordCount();
}

// Null has two meanings here: no read is open, or the innermost open read is of an ungrouped row,
// for which Enter stores a null node.
TGroupDataTreeNodeEh* TCustomDBGridEh::InstantReadCurDataNode() {
  return FInstantReadDataNodes.empty() ? nullptr : FInstantReadDataNodes.back().Node;
}

// Each Enter saves what it replaces, so Enter/Leave pairs nest.  A grouped
// grid reads the record a node names: a group row its first record, a
// footer row none.
void TCustomDBGridEh::InstantReadDataRowEnter(Integer DataRow) {
  if (TGroupDataTreeNodeEh* Node = flatNode(DataRow)) {
    const Integer ViewNo = Node->DataSetRecordViewNo();
    const bool Enter = Node->NodeType() != dntDataGroupFooterEh && ViewNo >= 0 &&
                       ViewNo < IntMemTable()->InstantReadRowCount();
    // The flag goes with the node so that Leave knows whether an InstantReadEnter() has to be
    // undone; a footer row has none.
    FInstantReadDataNodes.push_back({Node, Enter});
    // The current row is saved before InstantReadEnter() moves it. It is pushed even when nothing
    // is entered, because Leave pops one value for each Enter.
    PushActiveRecord(IntMemTable()->GetInstantReadCurRow());
    if (Enter) IntMemTable()->InstantReadEnter(ViewNo);
    return;
  }
  FInstantReadDataNodes.push_back({nullptr, false});
  if (ViewScrollAvailable()) {
    PushActiveRecord(IntMemTable()->GetInstantReadCurRow());
    IntMemTable()->InstantReadEnter(DataRow);
    return;
  }
  // Without a view the link's active record itself is moved, so the old index has to be kept for
  // Leave to put back.
  PushActiveRecord(DataLink()->ActiveRecord());
  DataLink()->SetActiveRecord(DataRow);
}

// Needs an open Enter, since back() and pop_back() are undefined on an empty vector. Callers do
// best to pair the two through a TScopeExit, so that an exception cannot leave a read open.
void TCustomDBGridEh::InstantReadDataRowLeave() {
  const TInstantReadNodeEh Read = FInstantReadDataNodes.back();
  FInstantReadDataNodes.pop_back();
  if (Read.Node) {
    if (Read.Entered) IntMemTable()->InstantReadLeave();
    PopActiveRecord();
    return;
  }
  // The branch is chosen by asking again, not from the saved entry, so ViewScrollAvailable() must
  // not change its answer between an Enter and its Leave.
  if (ViewScrollAvailable()) {
    IntMemTable()->InstantReadLeave();
    PopActiveRecord();
    return;
  }
  DataLink()->SetActiveRecord(PopActiveRecord());
}

// ---------------------------------------------------------------------------
// the paint entry

namespace {
// The super-titles painted by the previous paint are due again.
void clearDrawnMarks(TDBGridMultiTitleNodeEh* Node) {
  Node->SetDrawn(false);
  for (Integer I = 0; I < Node->Count(); ++I) clearDrawnMarks(Node->Items(I));
}

// The columns' answers kept for one paint: asked afresh from its start,
// dropped at its end.
void setColumnsPainting(TDBGridColumnsEh* Columns, bool Painting) {
  for (Integer I = 0; I < Columns->Count(); ++I) {
    TColumnEh* Column = Columns->Items(I);
    Column->PaintCanModify =
        Painting ? TColumnEh::TPaintCanModify::Unknown : TColumnEh::TPaintCanModify::NotPainting;
    if (Painting)
      Column->PaintWordWrap = TColumnEh::TPaintWordWrap{};
    else
      Column->PaintWordWrap.reset();
  }
}
}  // namespace

void TCustomDBGridEh::Paint() {
  // the style goes with the unit's shutdown; a grid left on screen after it
  // has nothing to paint its fixed cells with
  if (!FStyle) return;
  // This exit comes before any per-paint state is set up, so it leaves nothing to undo.
  if (FShowingLoadingMode) return paintLoadingStatus();
  // the duplicates flags of the previous paint describe other rows
  if (HasHideDuplicatesColumns()) {
    // The lower bound of 0 keeps a negative row count from turning into a huge size_t. Ten visible
    // rows give 12 flags per column, and none still give 2.
    const size_t Count = size_t(std::max(GetVisibleDataRowCount(), 0)) + 2;
    for (Integer I = 0; I < Columns()->Count(); ++I) Columns()->Items(I)->CheckedDuplicates.assign(Count, 0);
  }
  if (IsUseMultiTitle()) clearDrawnMarks(FHeadTree->Root());
  FDrawnGroupList.clear();
  setColumnsPainting(Columns(), /*Painting=*/true);
  keepBorderAnswers();
  // Runs on every way out from here, exceptions included, and after the empty-data text is
  // painted, so the kept answers last through both painting steps below.
  const TScopeExit EndPaint([this] {
    setColumnsPainting(Columns(), /*Painting=*/false);
    FPaintBorders.clear();
    FPaintBorderCols = 0;
  });
  TCustomDBAxisGridEh::Paint();
  if (FEmptyDataInfo->Showing()) FEmptyDataInfo->PaintEmptyDataInfo();
}

// ---------------------------------------------------------------------------
// rows of the data link

void TCustomDBGridEh::LayoutRows() {
  // Lays the rows out from the top down: the fixed rows and their heights first, then the record
  // buffer sized to the room left, then the footers behind the last data row. A grid with view
  // scrolling takes its own path through ViewLayoutRows().
  if (!DataLink()) return;
  if (ViewScrollAvailable()) {
    ViewLayoutRows();
    return;
  }
  const Integer OldRowCount = RowCount();
  const Integer Top = TopDataOffset();
  // The grid must have a row left below the fixed ones before their count is set: with Top at 2
  // and two rows, it first grows to three.
  if (Top >= RowCount()) SetRowCountClamped(Top + 1);
  // The frozen rows are the last of the fixed ones: title plus filter give two fixed rows, one of
  // them frozen. Frozen goes to 0 first so that the new fixed count never meets an old frozen
  // count.
  SetFrozenRowCount(0);
  SetFixedRowCount(Top);
  SetFrozenRowCount(GetFilterRowOffset());
  {
    LockEditor();
    const TScopeExit Unlock([this] { UnlockEditor(); });
    SetDefaultRowHeight(FStdDefaultRowHeight);
    // The reset comes before the title and filter heights are set, as they would otherwise be put
    // back to standard. The filter's row index is 0 or 1, depending on whether a title precedes
    // it.
    resetDataRowHeights();
    if (FOptions.Contains(dgTitles)) SetRowHeightWithoutLine(0, FTitleRowHeight);
    if (GetFilterRowOffset() > 0) SetRowHeights(GetTitleRowOffset(), FStdDefaultRowHeight);
  }
  SetTopRow(Top);
  if (DataLink()->Active() && DataLink()->RecordCount() > 0 && HandleAllocated()) {
    // The room is worked out from the heights of the fixed rows, so this has to follow their
    // setting above. RecordCount() is read again afterwards because the buffer size limits it.
    DataLink()->SetBufferCount(standardDataRowCount());
    SetRowCountClamped(Top + std::max(DataLink()->RecordCount(), 1));
    layoutFooterRows();
    SyncCurrentCell();
    // the reset above gave every row the standard height; rows fitted to
    // their texts are measured again for the records now buffered
    UpdateAllDataRowHeights();
  } else {
    // Without a window, an active link or records, one blank data row stays under the fixed rows.
    SetRowCountClamped(Top + 1);
    // Footer indices start at RowCount(), so the footers are laid out after each change of that
    // count.
    layoutFooterRows();
  }
  UpdateHorzScrollBarParams();
  if (RowCount() != OldRowCount) Invalidate();
}

// With a client height of 300, a title of 22, one footer of 20 and a row line of 1, the fixed part
// is 20 + 1 + 22 = 43 and 257 pixels remain. In a small window the result can be negative.
Integer TCustomDBGridEh::dataRowsRoom() {
  const Integer Line = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  const Integer Footers = FullFooterRowCount();
  Integer Fixed = Footers * FStdDefaultRowHeight + (Footers > 0 ? Line : 0);
  for (Integer I = 0; I < TopDataOffset(); ++I) Fixed += RowHeights(I);
  return GridClientHeight() - Fixed;
}

// A room of 257 and a standard height of 20 give 12 rows; the part row left over is not counted.
// The bounds keep the divisor from being 0 and the result from dropping below 1.
Integer TCustomDBGridEh::standardDataRowCount() {
  return std::max(dataRowsRoom() / std::max(FStdDefaultRowHeight, 1), 1);
}

void TCustomDBGridEh::layoutFooterRows() {
  const Integer Footers = FullFooterRowCount();
  TCustomGridEh::SetContraRowCount(Footers);
  const std::vector<Integer>& Heights = FFooterParams->CalculatedRowHeights();
  // The height list may be shorter than the number of footers; the rest get the standard height.
  for (Integer I = 0; I < Footers; ++I)
    SetRowHeights(RowCount() + I, I < Integer(Heights.size()) ? Heights[size_t(I)] : FStdDefaultRowHeight);
}


void TCustomDBGridEh::SyncCurrentCell() {
  if (ViewScrollAvailable()) {
    ViewSyncCurrentCell(0);
    return;
  }
  if (!DataLink()->Active() || !HandleAllocated() || isLoading()) return;
  // The link counts records from the start of its buffer, so record 3 under two fixed rows is grid
  // row 5.
  const Integer NewRow = DataLink()->ActiveRecord() + TopDataOffset();
  // With the row panel active one grid cell holds all columns, so the current cell stays in the
  // first column after the fixed ones.
  const Integer NewCol = FGridRowPanel->Active() ? FixedColCount() : Col();
  // Leaving here when nothing moved also keeps an open editor from being hidden for no reason.
  if (NewRow == Row() && NewCol == Col()) return;
  if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
  MoveCurrentCell(NewCol, NewRow, false, false);
  InvalidateEditor();
}

// A new height changes how many records the link buffers: the rows are laid
// out again before the base handling repaints.
void TCustomDBGridEh::WMSize(TWMSize& Message) {
  if (isLoading() || isDestroying()) {
    DispatchAs<TCustomDBAxisGridEh>(Message);
    return;
  }
  if (UpdateLock() > 0) {
    // recorded for the update's end, which lays the grid out
    FSizeChanged = true;
    LayoutChanged();
  } else if (IsAutoFitColWidthsActive()) {
    // Fitted widths depend on the client width, so here a size change needs the whole layout and
    // not just the rows.
    UpdateGridLayout();
    LayoutChanged();
    InvalidateEditor();
  } else {
    UpdateGridLayout();
    // The bars are updated on both sides of LayoutRows(): before, because a bar takes up client
    // space that the rows are measured against, and after, because the number of rows may have
    // changed.
    UpdateScrollBars();
    LayoutRows();
    UpdateScrollBars();
    UpdateFilterEdit(/*Reload=*/false);
  }
  DispatchAs<TCustomDBAxisGridEh>(Message);
  RealignSearchPanel();
}

// ---------------------------------------------------------------------------
// layout

void TCustomDBGridEh::InternalLayout() {
  // The order matters throughout: the indicator offset comes before the column counts built on it,
  // the counts before the measures, and the standard and title heights before LayoutRows(), which
  // applies them.
  if (isLoading() || isDestroying()) return;
  UpdateExtraFirstColumnWidth();
  UpdateGridLayout();
  // the buttons of a cell's place box are as high as the column's own widths give
  for (Integer I = 0; I < Columns()->Count(); ++I)
    Columns()->Items(I)->SetEditorButtonHeight(Columns()->Items(I)->CalcEditorButtonHeight());
  FColWidthsChanged = false;
  LockPaint();
  // Painting stays locked until the whole layout is done, on an exception too, and the scroll bar
  // is brought up to date once it is unlocked.
  const TScopeExit Unlock([this] {
    UnlockPaint();
    UpdateHorzScrollBarParams();
  });
  FIndicatorOffset = HasIndicatorColumn() ? 1 : 0;
  TCustomDBAxisGridEh::InternalLayout();
  // default columns come and go with the dataset's fields
  if (FDataGrouping) FDataGrouping->ColumnsChanged();
  TDBGridColumnsEh* Cols = Columns();
  const Integer Count = Cols->Count();
  // The scrolling range leaves out the leading frozen entries and the trailing contra ones. With
  // eight visible columns, FFrozenCols 2 and FContraColCount 1, it runs from index 2 to index 6.
  // Either end stays null if no column qualifies.
  TColumnEh* FirstScroll = nullptr;
  TColumnEh* LastScroll = nullptr;
  for (Integer I = 0; I < Count; ++I) {
    TColumnEh* Column = Cols->Items(I);
    if (!Column->Visible()) continue;
    VisibleAxisBars().Add(Column);
    if (I < FFrozenCols) continue;
    if (!FirstScroll) FirstScroll = Column;
    if (I < Count - FContraColCount) LastScroll = Column;
  }
  Cols->SetScrollVisibleColumns(FirstScroll, LastScroll);
  if (HandleAllocated()) layoutRowPanel();

  // frozen columns count collection entries up to the FrozenCols-th visible
  // one; at least one column stays scrollable
  Integer Frozen = 0;
  Integer Contra = 0;
  if (DataLink()->Active() || Cols->State() == csCustomized) {
    // Hidden columns on the way are counted in Frozen but not in Shown. With six columns, the
    // second hidden and FFrozenCols 2, the loop passes indices 0, 1 and 2 and ends with Frozen at
    // 3.
    for (Integer Shown = 0; Frozen < Count - 1 && Shown < FFrozenCols; ++Frozen)
      if (Cols->Items(Frozen)->Visible()) ++Shown;
    // The contra columns give way so that one column can scroll: with six columns, four frozen and
    // three contra asked for, only 6 - 4 - 1 = 1 is granted.
    Contra = FContraColCount < Count - Frozen ? FContraColCount : std::max(Count - Frozen - 1, 0);
  }
  const Integer NewColCount = Count + FIndicatorOffset - FContraColCount > 0 ? Count + FIndicatorOffset - Contra : 1;
  // As with the rows, frozen is cleared first and set last, because the frozen columns are part of
  // the fixed count set in between.
  SetFrozenColCount(0);
  // the base grid keeps one scrolling column: a grid without columns has
  // its one column unfixed
  SetFixedColCount(std::min(FIndicatorOffset + Frozen, NewColCount - 1));
  SetColCount(NewColCount);
  TCustomGridEh::SetContraColCount(Contra);
  SetFrozenColCount(Frozen);

  // without a window the measures wait for its creation, which lays the
  // grid out again
  if (HandleAllocated()) {
    // the layout may run inside a caller's measuring, which set the font
    std::unique_ptr<TFont> SavedFont(new TFont());
    SavedFont->Assign(Canvas()->Font());
    const TScopeExit Restore([this, &SavedFont] { Canvas()->Font()->Assign(SavedFont.get()); });
    measureDefaultRowHeight(Canvas());
    fitRowHeightToRowPanel();
    // Each step replaces the title height of the one before: the plain title row, then the title
    // tree, then the master cell height of the row panel.
    if (FOptions.Contains(dgTitles)) {
      layoutTitleRow(Canvas());
      if (IsUseMultiTitle()) layoutMultiTitleRow(Canvas());
      if (FGridRowPanel->Active()) FTitleRowHeight = FGridMasterCellHeight;
    }
  } else if (FStdDefaultRowHeight == 0) {
    // A standard height that is already known is kept; the default only fills in when there is
    // none.
    FStdDefaultRowHeight = DefaultRowHeight();
  }

  applyWidthsToGrid();
  UpdateFooterRowHeights();
  LayoutRows();
  BarsStateChanged();
  Invalidate();
  // hidden or deleted columns leave the column selection
  if (FSelection->SelectionType() == gstColumns) FSelection->Columns()->Refresh();
  UpdateFilterEdit(true);
  UpdateRowDetailPanelBounds();
}

namespace {
// Value * 3 / 2 to the nearest integer, halves to even.
Integer threeHalvesHalfEven(Integer Value) {
  // 5 gives 7.5 and becomes 8, while 7 gives 10.5 and becomes 10: only an odd quotient with a
  // remainder is raised.
  const Integer Twice = Value * 3;
  Integer Result = Twice / 2;
  if (Twice % 2 != 0 && Result % 2 != 0) ++Result;
  return Result;
}
}  // namespace

void TCustomDBGridEh::measureDefaultRowHeight(TCanvas* Canvas) {
  Canvas->Font()->Assign(Font());
  const Integer Extra = (Flat() ? 1 : 3) + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
  // a font of height 0 measures 0; one pixel keeps the line arithmetic whole
  const Integer TextH = std::max(Canvas->TextHeight(QStringLiteral("Wg")), 1);
  const Integer LineH = GetFontTextHeightEh(Canvas, Font(), true);
  // A height given in lines and pixels wins over the one taken from the font: with a line height
  // of 16, FRowLines 2 and FNewRowHeight 4 the row is 36 high.
  if (FNewRowHeight > 0 || FRowLines > 0) {
    FStdDefaultRowHeight = LineH * FRowLines + FNewRowHeight;
    FStdDefaultTextHeight = LineH;
  } else {
    FStdDefaultRowHeight = TextH + Extra;
    FStdDefaultTextHeight = TextH;
  }
  // The height is brought to whole text lines; a rest of more than half a line adds one. With
  // TextH 16 and Extra 4, a height of 44 leaves a rest of 8 and becomes 36 with two lines, while
  // 45 leaves 9 and becomes 52 with three. One line is the least.
  if (FOptionsEh.Contains(dghFitRowHeightToText)) {
    Integer Lines = (FStdDefaultRowHeight - Extra) / TextH;
    const Integer Rest = (FStdDefaultRowHeight - Extra) % TextH;
    if (Rest > TextH / 2 || Lines <= 0) Lines = std::max(Lines, 0) + 1;
    FStdDefaultRowHeight = Lines * TextH + Extra;
    // The fitted result is written back to the row settings, so the next layout takes the branch
    // for given heights above.
    FRowLines = Lines;
    FNewRowHeight = Extra;
  }
  // a row with room for a second line lets the cells wrap
  SetAllowWordWrap(LineH + Interlinear() < FStdDefaultRowHeight);
  const Integer ButtonWidth = InplaceEditorButtonWidth();
  // The button fills a low row and has its own height in a tall one: a width of 17 gives a limit
  // of 26, so a row of 20 gets a button of 20 and a row of 40 gets the default height.
  SetInplaceEditorButtonHeight(threeHalvesHalfEven(ButtonWidth) < FStdDefaultRowHeight
                                   ? DefaultEditButtonHeightEh(ButtonWidth, Flat())
                                   : FStdDefaultRowHeight);
  FSTFilter->UpdateInplaceEditorButtonHeight();
}

void TCustomDBGridEh::layoutTitleRow(TCanvas* Canvas) {
  FTitleRowHeight = GetTitleTextHeight();
  // With neither lines nor pixels given, the height of the tallest title text stands.
  if (FTitleParams->RowHeight() == 0 && FTitleParams->RowLines() == 0) return;
  // the line height of the title font whose text is tallest
  TFont* Tallest = GetTitleFont();
  // Starting below 0 lets the first column win even if its font measures 0. Without columns the
  // grid's title font stays in use.
  Integer TallestHeight = -1;
  for (Integer I = 0; I < Columns()->Count(); ++I) {
    TFont* F = Columns()->Items(I)->Title()->Font();
    Canvas->Font()->Assign(F);
    const Integer H = Canvas->TextHeight(QStringLiteral("Wg"));
    if (H > TallestHeight) {
      TallestHeight = H;
      Tallest = F;
    }
  }
  const Integer LineH = GetFontTextHeightEh(Canvas, Tallest, true);
  const Integer Lines = FTitleParams->RowLines();
  // Two lines of 16, a RowHeight of 5 and row lines give 2 * 16 + 2 + 5 + 1 = 40.
  FTitleRowHeight = (Lines > 0 ? Lines * LineH + 2 : 0) + FTitleParams->RowHeight() +
                    (FOptions.Contains(dgRowLines) ? 1 : 0);
}

// The tree follows the captions; its root's band heights give the row.
void TCustomDBGridEh::layoutMultiTitleRow(TCanvas* Canvas) {
  Canvas->Font()->Assign(GetTitleFont());
  FHeadTree->CreateFieldTree(this);
  const bool HorzLines = FTitleParams->HorzLines();
  const bool RowLines = FOptions.Contains(dgRowLines);
  // For a tree height of 41 the row is 40 if row lines and title lines are both on or both off, 41
  // with title lines alone and 39 with row lines alone.
  FTitleRowHeight = CalcMultiTitleHeights(FHeadTree->Root()) - 1;
  if (!RowLines && HorzLines) ++FTitleRowHeight;
  if (RowLines && !HorzLines) --FTitleRowHeight;
  // Takes back the pixel that CalcMultiTitleHeights() adds to the root's band for this border, so
  // the row itself does not grow.
  if (FTitleParams->BorderInFillStyle()) --FTitleRowHeight;
}

TDBGridMultiTitleNodeEh* TCustomDBGridEh::leafNode(Integer DataCol) const {
  const std::vector<TDBGridMultiTitleNodeEh*>& Leafs = FHeadTree->Leafs();
  return DataCol >= 0 && DataCol < Integer(Leafs.size()) ? Leafs[size_t(DataCol)] : nullptr;
}

// Works from the bottom up: each call measures the children of one node, returns the height of
// their common band, and shares that band out between each child and what lies under it.
Integer TCustomDBGridEh::CalcMultiTitleHeights(TDBGridMultiTitleNodeEh* Node) {
  TCanvas* C = Canvas();
  gdi::HDC ScreenDC = nullptr;
  // With neither a window nor a handle on the canvas, a screen DC is borrowed for measuring. The
  // nested calls then find a handle in place, so the outermost call alone borrows and releases it.
  if (!HandleAllocated() && !C->HandleAllocated()) {
    ScreenDC = gdi::GetDC(nullptr);
    C->SetHandle(ScreenDC);
  }
  const TScopeExit Release([C, ScreenDC] {
    if (!ScreenDC) return;
    // The canvas has to let go of the DC before it is released.
    C->SetHandle(nullptr);
    gdi::ReleaseDC(nullptr, ScreenDC);
  });
  const Integer Count = Node->Count();
  if (Count == 0) return 0;
  TDBGridDrawTitleCellParamsEh* P = FTitleCellDrawState;
  const bool Solid = FTitleParams->GetActualFillStyle() == cfstSolidEh;
  std::vector<Integer> Sub(size_t(Count), 0);
  Integer Band = 0;
  for (Integer I = 0; I < Count; ++I) {
    TDBGridMultiTitleNodeEh* Child = Node->Items(I);
    // The recursion comes before the parameters and font of this child are set, because the nested
    // calls overwrite the same shared FTitleCellDrawState and the same canvas font.
    if (Child->Count() > 0) Sub[size_t(I)] = CalcMultiTitleHeights(Child);
    auto* Column = Child->NodeType() == gmtnColumnTitleEh ? static_cast<TColumnEh*>(Child->Column()) : nullptr;
    const TRect Cell(0, 0, Child->Width(), 0);
    Integer Insets = 0;
    if (Column) {
      const Integer DataCol = Column->Index();
      // The parameters outlive the tree, which was just rebuilt: the fill
      // reads the node, so it must be this one, not one of the old tree.
      P->MultiTitleNode = Child;
      FillTitleCellDrawParams(DataColToGridCol(DataCol), 0, DataCol, 0, Cell, TGridDrawState{gdFixed},
                              TCellAreaTypeEh{hctDataEh, vctTitleEh}, P);
      // Set again so that DoGetTitleParams() sees this node whatever the fill left there.
      P->MultiTitleNode = Child;
      DoGetTitleParams(P);
      C->Font()->Assign(Column->Title()->Font());
      if (Solid) Insets += Flat() ? 3 : 2;
    } else {
      FillMultiTitleCellDrawParams(Cell, Child, P, false);
      DoGetTitleParams(P);
      C->Font()->Assign(P->Font);
      if (Solid && Flat() && I > 0) Insets += 1;
    }
    // Adds what the content rectangle leaves free on both sides: 2 to 97 in a cell 100 wide gives
    // 2 + 3 = 5, and with no WIndent() the text width is then 100 - 4 - 5 = 91.
    Insets += P->ForeInsideRect.Left + (Cell.Width() - P->ForeInsideRect.Right);
    Integer TextWidth = Child->Width() - 4 - Child->WIndent() - Insets;
    String Text = Child->Text();
    bool Vertical = false;
    if (Column) {
      TColumnTitleEh* Title = Column->Title();
      TextWidth -= Title->ImageAreaWidth();
      // A title that shows its image in place of the text must not grow with a long caption nobody
      // sees.
      if (TitleImages() && Title->ImageIndex() != -1 && !Title->ShowImageAndText()) Text = String();
      Vertical = Title->Orientation() == tohVertical;
    }
    TextWidth = std::max(TextWidth, 1);
    // An empty caption is measured as a space, so it still takes up a line.
    if (Text.isEmpty()) Text = QStringLiteral(" ");
    Integer Own = 0;
    if (!Vertical) {
      if (Child->Width() > 0) {
        TSize Size{};
        MeasureWrappedTextEh(C, TextWidth, Text, true, Size);
        Own = Size.cy;
      }
      Own += FTitleParams->VTitleMargin();
    } else if (Child->Width() >= 1) {
      // A vertical caption runs along the height of the cell, so the width of its text counts
      // here.
      Own = C->TextWidth(Text) + 6;
    }
    const bool OnRoot = Node == FHeadTree->Root();
    Band = std::max(Band, Sub[size_t(I)] + Own + (FTitleParams->BorderInFillStyle() && OnRoot ? 1 : 0));
  }
  for (Integer I = 0; I < Count; ++I) {
    TDBGridMultiTitleNodeEh* Child = Node->Items(I);
    // A childless title fills the whole band, and a parent takes what its children leave: in a
    // band of 60, a parent over a subtree of 25 gets 35. This replaces the height that the nested
    // call stored in the child.
    Child->SetHeight(Child->Count() > 0 ? Band - Sub[size_t(I)] : Band);
  }
  Node->SetHeight(Band);
  return Band;
}

void TCustomDBGridEh::applyWidthsToGrid() {
  UpdateGridColWidths();
  // Fitting needs the client width, hence a window. The new widths reach the grid's columns
  // through the second call.
  if (IsAutoFitColWidthsActive() && HandleAllocated()) {
    autoFitColWidths();
    applyColumnWidths();
  }
}

void TCustomDBGridEh::autoFitColWidths() {
  TDBGridColumnsEh* Cols = Columns();
  std::vector<TColumnEh*> Fitting;
  for (Integer I = 0; I < Cols->Count(); ++I)
    if (Cols->Items(I)->Visible()) Fitting.push_back(Cols->Items(I));
  const Integer VisibleCount = Integer(Fitting.size());
  const bool ColLines = FOptions.Contains(dgColLines);
  std::vector<bool> OutOfRange(Fitting.size(), false);
  Integer Avail = 0;
  Integer Sum = 0;
  // Columns whose width was not accepted become fixed and the others share again. With 300 pixels
  // and initial widths 100, 100 and 200, the shares are 75, 75 and 150; if the second column
  // insists on 90, the next pass shares 210 as 70 and 140. Each further pass needs a newly fixed
  // column, so the column count bounds the loop.
  for (Integer Pass = 0; Pass < VisibleCount; ++Pass) {
    Integer FixedSum = 0;
    Integer InitSum = 0;
    for (size_t I = 0; I < Fitting.size(); ++I)
      if (!Fitting[I]->AutoFitColWidth() || OutOfRange[I])
        FixedSum += Fitting[I]->Width();
      else
        InitSum += Fitting[I]->InitWidth();
    // FMinAutoFitWidth sets a lower limit, so in a narrow window the columns may together be wider
    // than the client area.
    Avail = std::max(std::max(GridClientWidth(), FMinAutoFitWidth) - FixedSum, 0);
    if (HasIndicatorColumn()) Avail -= GetColWidthWithoutLine(0);
    if (ColLines) Avail -= VisibleCount + (HasIndicatorColumn() ? 1 : 0);
    Avail -= FExtraFirstColumnWidth;
    Sum = 0;
    bool Flagged = false;
    for (size_t I = 0; I < Fitting.size(); ++I) {
      TColumnEh* Column = Fitting[I];
      if (!Column->AutoFitColWidth() || OutOfRange[I]) continue;
      // without initial widths there is no ratio: nothing to share out
      const Integer Width = InitSum > 0 ? MulDiv(Column->InitWidth(), std::max(Avail, 0), InitSum) : 0;
      Column->SetWidth(Width);
      // Reading the width back shows whether the column took its share or kept to a limit of its
      // own.
      if (Column->Width() != Width) {
        OutOfRange[I] = true;
        Flagged = true;
      }
      Sum += Column->Width();
    }
    if (!Flagged) break;
  }
  // the rounding of the shares leaves a few pixels: spread them one each
  Integer Diff = Avail - Sum;
  // The difference can go either way, as MulDiv rounds to nearest: three equal columns in 100
  // pixels get 33 each and the last becomes 34, while in 101 they get 34 each and the last becomes
  // 33.
  for (Integer I = VisibleCount - 1; I >= 0 && Diff != 0; --I) {
    TColumnEh* Column = Fitting[size_t(I)];
    if (!Column->AutoFitColWidth() || OutOfRange[size_t(I)] || Column->Width() <= 0) continue;
    const Integer Old = Column->Width();
    Column->SetWidth(Old + (Diff > 0 ? 1 : -1));
    // Counts the change that really happened, so a pixel the column refused goes on to the next
    // one to the left.
    Diff -= Column->Width() - Old;
  }
  UpdateGridLayout();
}

void TCustomDBGridEh::Loaded() {
  TDBGridColumnsEh* Cols = Columns();
  if (Cols->Count() > 0) {
    SetColCount(Cols->Count() + FixedColCount());
    if (IsAutoFitColWidthsActive()) {
      Cols->BeginUpdate();
      const TScopeExit End([Cols] { Cols->EndUpdate(); });
      // The loaded widths become the initial ones, which autoFitColWidths() uses as the ratio for
      // its shares.
      for (Integer I = 0; I < Cols->Count(); ++I) Cols->Items(I)->SetInitWidth(Cols->Items(I)->Width());
    }
    SetSortMarkedColumns();
  }
  TCustomDBAxisGridEh::Loaded();
  // the grouping levels bind the columns they name once every column is read
  FDataGrouping->Loaded();
  if (DataSource()) FSumList->ReactivateIfActive();
  SetCol(FixedColCount());
}

void TCustomDBGridEh::LinkActive(bool Value) {
  UpdateIntMemTable();
  FSelection->LinkActive(Value);
  FSumList->SetDataSet(DataSource() ? DataSource()->DataSet() : nullptr);
  if (ViewScrollAvailable() && !isLoading()) LayoutRows();
  SyncDataSetFilterEventHook();
  // A grid being destroyed still passes the change to its selection, sums and filter hook, but
  // skips the base handling and the scroll bar.
  if (isDestroying()) return;
  TCustomDBAxisGridEh::LinkActive(Value);
  UpdateHorzScrollBarParams();
  UpdateIntMemTable();
}

void TCustomDBGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBAxisGridEh::Notification(AComponent, Operation);
  // From here on the grid drops its own pointers to a component that is going away, so that none
  // is left dangling.
  if (Operation != opRemove) return;
  memTableRemoved(AComponent);
  if (AComponent == FFilterEdit) FFilterEdit = nullptr;
  if (AComponent == FRowDetailControl) FRowDetailControl = nullptr;
  // The grid's parts are tested first because a removal can also be reported while the grid itself
  // is being built or torn down.
  if (FRowDetailPanel && AComponent == FRowDetailPanel->ActiveControl()) FRowDetailPanel->SetActiveControl(nullptr);
  if (FTitleParams && AComponent == TitleImages()) SetTitleImages(nullptr);
  if (dynamic_cast<TDataSet*>(AComponent) && FSumList) {
    UpdateIntMemTable();
    if (AComponent == FSumList->DataSet()) {
      // the view loses its rows with the dataset
      if (ViewScrollAvailable()) {
        LayoutRows();
        ReceiveMTEvent(-1, 4, -1);
      }
      LayoutChanged();
    }
  }
  if (FIndicatorTitle && AComponent == FIndicatorTitle->DropdownMenu()) FIndicatorTitle->SetDropdownMenu(nullptr);
}

void TCustomDBGridEh::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  TCustomDBAxisGridEh::ChangeScale(M, D, IsDpiChange);
  if (M == D) return;
  FSortMarkerFont->SetHeight(MulDiv(-8, M, D));
  // A font taken over from the parent is left alone here; just the title and footer fonts set on
  // their own are scaled.
  if (!FTitleParams->ParentFont()) FTitleParams->Font()->SetHeight(MulDiv(FTitleParams->Font()->Height(), M, D));
  if (!FFooterParams->ParentFont()) FFooterParams->Font()->SetHeight(MulDiv(FFooterParams->Font()->Height(), M, D));
  TDBGridColumnsEh* Cols = Columns();
  Cols->BeginUpdate();
  const TScopeExit End([Cols] { Cols->EndUpdate(); });
  // scaling the right edges keeps the rounding of one width out of the next
  Integer Sum = 0;
  Integer Edge = 0;
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    Sum += Column->Width();
    // Three widths of 33 scaled by 3/2 have their edges at 50, 99 and 149, which gives widths of
    // 50, 49 and 50. Scaled one by one they would be 50 each and end a pixel too far right.
    const Integer NewEdge = MulDiv(Sum, M, D);
    Column->SetWidth(NewEdge - Edge);
    Edge = NewEdge;
  }
}

void TCustomDBGridEh::InvalidateEditor() {
  TCustomDBAxisGridEh::InvalidateEditor();
  if (FFilterEditMode) UpdateFilterEdit(true);
}

void TCustomDBGridEh::RecordChanged(TField* Field) { TCustomDBAxisGridEh::RecordChanged(Field); }

bool TCustomDBGridEh::HasIndicatorColumn() {
  // Each of the three settings needs the column by itself, so record numbers or row checkboxes
  // bring it in even without dgIndicator.
  return FOptions.Contains(dgIndicator) || FOptionsEh.Contains(dghShowRecNo) ||
         FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
}

// Leaves the last measured font on the canvas, so a caller that goes on drawing must restore its
// own, as InternalLayout() does.
Integer TCustomDBGridEh::GetTitleTextHeight() {
  TCanvas* C = Canvas();
  Integer Result = 0;
  auto measureFont = [&](TFont* F) {
    C->Font()->Assign(F);
    Result = std::max(Result, C->TextHeight(QStringLiteral("Wg")));
  };
  if (Columns()->Count() == 0) measureFont(GetTitleFont());
  for (Integer I = 0; I < Columns()->Count(); ++I) measureFont(Columns()->Items(I)->Title()->Font());
  return Result + Interlinear();
}

bool TCustomDBGridEh::HasHideDuplicatesColumns() {
  for (Integer I = 0; I < Columns()->Count(); ++I)
    if (Columns()->Items(I)->HideDuplicates()) return true;
  return false;
}
