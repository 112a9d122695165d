// The data grid's scroll bars: a buffered grid holds only the rows that fit,
// so its vertical bar shows where the current record lies in the whole
// dataset rather than the grid's own rows.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>

namespace {

// A dataset without record numbers gets a bar of three positions: first
// record, somewhere between, last record.  Its thumb dropped between them
// pages up or down.
constexpr Integer UnsequencedTop = 0;
// The bar itself only ever parks at 0, 2 or 4. Positions 1 and 3 arise only from a dropped thumb,
// and VertScrollCommand turns them into a move of one page.
constexpr Integer UnsequencedPageUp = 1;
constexpr Integer UnsequencedMiddle = 2;
constexpr Integer UnsequencedPageDown = 3;
constexpr Integer UnsequencedBottom = 4;

}  // namespace

void TCustomDBGridEh::CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) {
  // VertScrollCommand makes the same test, so the range set here and the positions handled there
  // stay in the same units.
  if (IsExtendedScrollingActive()) {
    TCustomDBAxisGridEh::CalcVertScrollBarParams(Position, Min, Max, PageSize);
    return;
  }
  if (!DataLink()) return;
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataLink()->Active() || !DataSet || !DataSet->Active()) {
    // the page covers the whole range: nothing to scroll
    Min = 0;
    Max = 1;
    PageSize = 2;
    Position = 0;
    return;
  }
  if (FSumList->IsSequenced()) {
    Min = 1;
    PageSize = GetVisibleDataRowCount();
    // A scroll bar's thumb stops at Max - PageSize + 1, so the page is added to let it reach the
    // last record. With 100 records and 10 visible rows Max is 109, and the furthest thumb
    // position is 109 - 10 + 1 = 100.
    Max = FSumList->RecordCount() + PageSize - 1;
    // In the states not tested below, Position keeps the value the caller passed in.
    const TDataSetState State = DataSet->State();
    // a record being inserted has no number of its own yet
    if (State == dsInactive || State == dsBrowse || State == dsEdit) Position = FSumList->RecNo();
    return;
  }
  Min = 0;
  PageSize = 0;
  Max = UnsequencedBottom;
  // BOF is tested first, so an empty dataset, which is at both ends at once, shows the thumb at
  // the top.
  Position = DataLink()->BOF() ? UnsequencedTop : DataLink()->Eof() ? UnsequencedBottom : UnsequencedMiddle;
}

void TCustomDBGridEh::UpdateHorzScrollBarParams() {
  if (LayoutLock() > 0) return;
  TCustomDBAxisGridEh::UpdateHorzScrollBarParams();
  // The search panel may sit in the navigator beside this bar, so it is placed again whenever the
  // bar's parameters change.
  if (HandleAllocated()) RealignSearchPanel();
}

bool TCustomDBGridEh::ScrollBarPanel() {
  return HorzScrollBar()->ScrollBarPanel() || VertScrollBar()->ScrollBarPanel();
}

namespace {

TGridScrollBarPanelControlEh* createScrollBarPanel(TCustomDBGridEh* Grid, TScrollBarKind Kind) {
  if (!CreateDBGridScrollBarPanelControlProc) return nullptr;
  return CreateDBGridScrollBarPanelControlProc(Grid, Kind);
}

}  // namespace

TGridScrollBarPanelControlEh* TCustomDBGridEh::CreateHorzScrollBarPanel() {
  // The hook may be absent or may return null, and either way the base class supplies the panel.
  // Only a panel made by the hook has its navigator connected to the bar.
  TGridScrollBarPanelControlEh* Panel = createScrollBarPanel(this, sbHorizontal);
  if (!Panel) return TCustomDBAxisGridEh::CreateHorzScrollBarPanel();
  auto* Intf = dynamic_cast<IDBGridScrollBarPanelControlEh*>(Panel);
  if (auto* Bar = dynamic_cast<THorzDBGridEhScrollBar*>(HorzScrollBar()); Bar && Intf)
    Bar->ExtraPanel()->SetNavigatorPanel(Intf->NavigatorPanel());
  return Panel;
}

TGridScrollBarPanelControlEh* TCustomDBGridEh::CreateVertScrollBarPanel() {
  TGridScrollBarPanelControlEh* Panel = createScrollBarPanel(this, sbVertical);
  return Panel ? Panel : TCustomDBAxisGridEh::CreateVertScrollBarPanel();
}

void TCustomDBGridEh::UpdateScrollBars() {
  TCustomDBAxisGridEh::UpdateScrollBars();
  if (!DataLink()) return;
  auto* Panel = dynamic_cast<IDBGridScrollBarPanelControlEh*>(HorzScrollBarPanelControl());
  auto* Bar = dynamic_cast<THorzDBGridEhScrollBar*>(HorzScrollBar());
  if (Panel && Bar)
    Panel->UpdateNavigator(Bar->ExtraPanel()->Visible(), DataSource(), GridLineParams()->GetBrightColor());
}

void TCustomDBGridEh::NavigatorPanelButtonClick(TNavigateBtnEh Button, bool& Processed) {
  if (OnNavigatorPanelButtonClick) OnNavigatorPanelButtonClick(this, Button, Processed);
}

// ---------------------------------------------------------------------------
// scroll commands and the reaction to a scroll

void TCustomDBGridEh::VertScrollCommand(Integer Code, Integer Pos) {
  if (IsExtendedScrollingActive()) {
    TCustomDBAxisGridEh::VertScrollCommand(Code, Pos);
    return;
  }
  if (!DataLink()->Active()) return;
  TDataSet* DataSet = DataLink()->DataSet();
  const Integer Page = GetVisibleDataRowCount();
  switch (Code) {
    // The move is counted from the current row to the row just above the view, so the view shifts
    // by one line wherever the current record is. With TopRow 1 and Row 4 the move is 1 - 1 - 4 =
    // -4.
    case gdi::SB_LINEUP: DataLink()->MoveBy(TopRow() - 1 - Row()); break;
    // The target is the first row below the view: with TopRow 1, 10 visible rows and Row 4 the
    // move is 1 + 10 - 4 = 7, to row 11.
    case gdi::SB_LINEDOWN: DataLink()->MoveBy(TopRow() + VisibleRowCount() - Row()); break;
    case gdi::SB_PAGEUP: DataLink()->MoveBy(-Page); break;
    case gdi::SB_PAGEDOWN: DataLink()->MoveBy(Page); break;
    case gdi::SB_TOP: DataSet->First(); break;
    case gdi::SB_BOTTOM: DataSet->Last(); break;
    case gdi::SB_THUMBPOSITION:
      if (FSumList->IsSequenced()) {
        // The count is tested first because std::clamp needs its lower bound not to exceed the
        // upper one, which an empty dataset would break.
        if (FSumList->RecordCount() > 0) FSumList->SetRecNo(std::clamp(Pos, 1, FSumList->RecordCount()));
        break;
      }
      switch (Pos) {
        case UnsequencedTop: DataSet->First(); break;
        case UnsequencedPageUp: DataLink()->MoveBy(-Page); break;
        case UnsequencedPageDown: DataLink()->MoveBy(Page); break;
        case UnsequencedBottom: DataSet->Last(); break;
        default: break;
      }
      break;
    case gdi::SB_THUMBTRACK:
      // Following the thumb needs record numbers, so an unsequenced dataset moves only when the
      // thumb is dropped. With Pos 40 and current record 25 the move is 15.
      if (VertScrollBar()->Tracking() && FSumList->IsSequenced()) DataLink()->MoveBy(Pos - FSumList->RecNo());
      break;
    default: break;
  }
}

void TCustomDBGridEh::ScrollBarsUpdated() {
  // Auto-fitted column widths are laid out again once the bars have changed, but not while an
  // update lock is held.
  if (UpdateLock() == 0 && IsAutoFitColWidthsActive()) LayoutChanged();
}

void TCustomDBGridEh::GridLayoutChanged(Int64 OldLeftPos, Int64 OldTopPos) {
  TCustomDBAxisGridEh::GridLayoutChanged(OldLeftPos, OldTopPos);
  if (ViewScrollAvailable()) FetchRecordsOnDemand();
  UpdateFilterEdit(/*Reload=*/false);
  if (OnTopLeftChanged) OnTopLeftChanged(this);
  if (!HasHideDuplicatesColumns() || !HandleAllocated()) return;
  // the row that was on top showed its value whatever its neighbour held
  TGridAxisDataEh* Axis = VertAxis();
  // The cell positions must be current before the old pixel offset is looked up in them.
  Axis->CheckUpdateRolCelPosArr();
  Integer Cel = 0;
  Int64 Offset = 0;
  Axis->RolCellAtPos(OldTopPos, Cel, Offset);
  // The axis counts cells without the fixed rows, so these are added to get a grid row. The row
  // count may have shrunk since, hence the bound.
  if (Cel + FixedRowCount() < RowCount()) InvalidateRow(Cel + FixedRowCount());
  // The new top row has no visible neighbour above it any more, so it must show a value it may
  // have hidden as a duplicate.
  InvalidateRow(TopRow());
}
