/*
 * Builds the data grid's parts and ties them to columns, selection and dataset. Both constructors
 * go through createParts, and teardown is split in two so that parts the columns still call while
 * being freed outlive them. User width changes enter at ColWidthsChanged and are stored in the
 * columns, while applyColumnWidths carries column widths back to the grid. Keyboard moves with
 * selection go through MoveWithSelection, which works either on bookmarked rows or on a rectangle.
 * Dataset changes arrive in DataChanged, which lays the grid out again and prunes the selected
 * rows.
 */
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridgrouprows.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/emptydatainfo.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/multititle.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/basecontrols.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/memtableintf.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"
#include "gridlib/base/painters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/graphics.h"
#include "gridlib/grid/inplaceedit.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/forms.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TGridRowPanelEh

void TGridRowPanelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridRowPanelEh;
  // A published value equal to the default named here is not written to a stored form, so each
  // default has to match the value its field starts with.
  Props.Add("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add("NavKeysNavigationType", &T::NavKeysNavigationType, &T::SetNavKeysNavigationType)
      .Default(rpntRowToRowEh);
  Props.Add("TabNavigationType", &T::TabNavigationType, &T::SetTabNavigationType).Default(rpntUpToDownPriorityEh);
}

void TGridRowPanelEh::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  // The panel sits in the first grid column after the indicator, so the cursor is put there before
  // the layout is rebuilt. The early return above keeps a repeated assignment from moving the
  // cursor.
  if (Value) FGrid->SetCol(FGrid->IndicatorOffset());
  FGrid->LayoutChanged();
}

// ---------------------------------------------------------------------------
// TCustomDBGridEh

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner) : TCustomDBAxisGridEh(AOwner) {
  // a part that raises leaves the others unmade: the destructor's order
  // takes what exists
  try {
    createParts();
  } catch (...) {
    // C++ does not run this class's destructor when its constructor throws, so the parts made so
    // far are released here. The exception then goes on, and the base class is torn down as usual.
    destroyParts();
    throw;
  }
}

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner, TCreateNewEh) : TCustomDBAxisGridEh(AOwner) {
  // Set before createParts, so code that runs while the parts are being made already sees the
  // flag.
  FNoDesigntControler = true;
  try {
    createParts();
  } catch (...) {
    destroyParts();
    throw;
  }
}

// The title filter drop-down is one form shared by every grid and outlives
// them: a grid freed while it is open closes it first, so its call back
// still finds the grid.
TCustomDBGridEh::~TCustomDBGridEh() {
  closeTitleFilterDropDown();
  destroyParts();
}

void TCustomDBGridEh::createParts() {
  SetStyle(nullptr);
  // The qualified call bypasses this class's own DrawStyleChanged, which would call LayoutChanged
  // while the title, footer and selection parts do not exist yet. Any new step that needs a part
  // must come after the line that creates it.
  if (!FStyle) TCustomDBAxisGridEh::DrawStyleChanged();
  SetCenter(GetDefaultDBGridEhCenter());
  FGridRowPanel = new TGridRowPanelEh(this);
  FTitleParams = new TDBGridTitleParamsEh(this);
  FIndicatorParams = new TDBGridIndicatorParamsEh(this);
  FFooterParams = new TDBGridFooterParamsEh(this);
  FSortMarkerFont = new TFont();
  // A negative height asks for the character height itself, without the font's internal leading.
  FSortMarkerFont->SetHeight(-8);
  FSortMarkerFont->SetName(QStringLiteral("Arial"));
  FBookmarks = new TBookmarkListEh(this);
  FHeadTree = new TDBGridMultiTitleTreeListEh();
  FSumList = new TDBGridEhSumList(this);
  FSelection = new TDBGridEhSelection(this);
  // a fresh selection stands for records until its list is looked at; a
  // grid that is never bound must not report a record selection
  FSelection->UpdateState();
  FSearchFilterSelection = new TDBGridEhSelection(nullptr);
  FSTFilter = new TSTDBGridEhFilter(this);
  FIndicatorTitle = new TDBGridEhIndicatorTitle(this);
  FPopupMenuParams = new TDBGridEhPopupMenuParams(this);
  FTitleImageChangeLink = new TChangeLink();
  // The sender is compared with the title images in use at the time of the call, so a change in
  // another image list causes no repaint. The lambda holds a plain pointer to the grid, and the
  // link is freed in destroyFirstParts while the grid is still there.
  FTitleImageChangeLink->OnChange = TNotifyEvent([this](TObject* Sender) {
    if (Sender == TitleImages()) Invalidate();
  });
  FRecNoTextWidth = CalcIndicatorColWidth();
  FStdDefaultRowHeight = measuredStdDefaultRowHeight();
  FDataGrouping = new TDBGridEhDataGroupsEh(this);
  FGroupRowParams = new TGroupRowParamsEh();
  FGroupFooterParams = new TGroupFooterParamsEh();
  FEmptyDataInfo = new TGridEmptyDataInfoEh(this);
  FRowDetailPanel = new TRowDetailPanelEh(this);
  // owned by the grid, which frees it with its other components
  FRowDetailControl = new TRowDetailPanelControlEh(this);
  FRowDetailControl->SetName(QStringLiteral("RowDetailData"));
  FRowDetailControl->SetVisible(false);
  FRowDetailControl->SetParent(this);
  FRowDetailControl->SetBounds(0, 0, 0, 0);
  FTreeViewParams = new TGridTreeViewParamsEh(this);
  FTitleCellDrawState = new TDBGridDrawTitleCellParamsEh();
  FSearchPanel = new TDBGridSearchPanelEh(this);
  FSearchPanel->SetName(QStringLiteral("SearchPanel"));
  // The creating function is a replaceable hook and is tested before the call, so a grid can be
  // built in a program that never sets it.
  if (CreateDBGridSearchPanelControlProc) FSearchPanelControl = CreateDBGridSearchPanelControlProc(this);
  FSearchPanel->SetPanelControl(FSearchPanelControl);
  createInplaceSearchTimer();
  HideEditor();
}

// "Wg" in the grid font plus the cell margins and the row line, measured on
// a screen context while the grid has no window.
Integer TCustomDBGridEh::measuredStdDefaultRowHeight() {
  if (HandleAllocated()) return CalcStdDefaultRowHeight();
  const gdi::HDC DC = gdi::GetDC(nullptr);
  Canvas()->SetHandle(DC);
  // The canvas must let go of the context before it is released, or it would keep a dead handle.
  // The scope exit does both in that order, also when the measuring raises, and runs after the
  // return value has been computed.
  const TScopeExit Release([this, DC] {
    Canvas()->SetHandle(nullptr);
    gdi::ReleaseDC(nullptr, DC);
  });
  return CalcStdDefaultRowHeight();
}

// Every reference is cleared before its object goes, so a part freed early
// is never reached through the grid, and a second call finds nothing to do.
void TCustomDBGridEh::destroyFirstParts() {
  // This runs from BeforeDestruction and again through destroyParts in the destructor, so each
  // step has to cope with parts that are already gone. The grid is marked as being destroyed
  // first, which keeps DoSelectedRowsItemChanged from calling user handlers while the lists are
  // emptied.
  Destroying();
  // The totals are switched off before the data source is detached, so the detach meets an
  // inactive list.
  if (FSumList) FSumList->SetActive(false);
  SetDataSource(nullptr);
  if (FSTFilter) ExitFilterEditMode();
  SetSearchPanelMode(false);
  FreeAndNil(FIndicatorTitle);
  FreeAndNil(FPopupMenuParams);
  // The style is not owned: the grid takes itself off the style's notification list and drops the
  // pointer without freeing the object. Left on the list, it would be notified after its end.
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = nullptr;
  SetCenter(nullptr);
  // The selection is emptied here but freed only in destroyLastParts. Clearing the columns there
  // still reaches AxisBarDeleting, which makes the selection forget each column.
  if (FSelection) FSelection->Clear();
  FreeAndNil(FDataGrouping);
  FCurGroupDataNode = nullptr;
  delete FGroupRowParams;
  FGroupRowParams = nullptr;
  delete FGroupFooterParams;
  FGroupFooterParams = nullptr;
  FreeAndNil(FTitleParams);
  FreeAndNil(FIndicatorParams);
  FreeAndNil(FFooterParams);
  FreeAndNil(FBookmarks);
  FreeAndNil(FTitleImageChangeLink);
  FreeAndNil(FSearchPanel);
  FreeAndNil(FSortMarkerFont);
}

// What the axis grid's own teardown may still reach goes after it.
void TCustomDBGridEh::destroyLastParts() {
  // the axis grid frees the columns next; their footers still hand their
  // aggregates back to the sum list
  if (TDBGridColumnsEh* Cols = Columns()) {
    Cols->BeginUpdate();
    Cols->Clear();
  }
  FSortMarkedColumns.clear();
  FreeAndNil(FHeadTree);
  if (FSumList) FSumList->Free();
  FSumList = nullptr;
  FreeAndNil(FSelection);
  FreeAndNil(FSearchFilterSelection);
  FreeAndNil(FSTFilter);
  FreeAndNil(FGridRowPanel);
  FreeAndNil(FRowDetailPanel);
  FreeAndNil(FEmptyDataInfo);
  FreeAndNil(FTreeViewParams);
  FreeAndNil(FTitleCellDrawState);
}

void TCustomDBGridEh::destroyParts() {
  destroyFirstParts();
  destroyLastParts();
}

TAxisBarDefValuesEh* TCustomDBGridEh::CreateColumnDefValues() { return new TColumnDefValuesEh(this); }

bool TCustomDBGridEh::STFilterInstantApply() const { return FSTFilter->InstantApply(); }

TAxisColCellParamsEh* TCustomDBGridEh::CreateColCellParams() { return new TColCellParamsEh(); }

// Rebuilds the list in sort order, with the column of sort index N in slot N - 1. If the first
// column has index 3 and the second has 1, the list grows to three slots at once, slot 2 takes the
// first column, slot 0 the second, and slot 1 stays null. Readers must therefore expect gaps. When
// two columns share an index, the later one replaces the earlier.
void TCustomDBGridEh::SetSortMarkedColumns() {
  FSortMarkedColumns.clear();
  TDBGridColumnsEh* Cols = Columns();
  if (!Cols) return;
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    const Integer Index = Column->Title()->SortIndex();
    if (Index <= 0) continue;
    if (Integer(FSortMarkedColumns.size()) < Index) FSortMarkedColumns.resize(Index, nullptr);
    FSortMarkedColumns[Index - 1] = Column;
  }
}

// ---------------------------------------------------------------------------
// edit actions

namespace {
// The clipboard format of copied grid rows.
Word gridRowsClipboardFormat() {
  // Registered on first use and kept. Windows gives the same number to everyone registering the
  // same name, so grids in different programs agree on the format.
  static const Word Format = RegisterClipboardFormat(QStringLiteral("VCLDBIF"));
  return Format;
}
}  // namespace

// The other edit checks call this first. It establishes that the data link exists and is active,
// which is what lets them use the dataset without further tests.
bool TCustomDBGridEh::CheckCopyAction() { return DataLink() && DataLink()->Active(); }

bool TCustomDBGridEh::CheckDeleteAction() {
  if (!CheckCopyAction() || ReadOnly()) return false;
  TDataSet* DS = DataLink()->DataSet();
  if (!DS->CanModify() || DS->IsEmpty()) return false;
  // rows go away; cells of a rectangle or columns are only cleared
  const TDBGridEhSelectionType Kind = FSelection->SelectionType();
  // Decides which permission is needed. With no selection, bookmarked rows or everything selected,
  // deleting records must be allowed. For a rectangle or selected columns updating is enough, so a
  // grid that forbids deletion can still have its cells cleared.
  const bool RemovesRows = Kind == gstNon || Kind == gstRecordBookmarks || Kind == gstAll;
  return AllowedOperations().Contains(RemovesRows ? alopDeleteEh : alopUpdateEh);
}

bool TCustomDBGridEh::CheckPasteAction() {
  if (!CheckCopyAction() || ReadOnly()) return false;
  TDataSet* DS = DataLink()->DataSet();
  if (!DS->CanModify()) return false;
  TClipboard* Board = Clipboard();
  if (!Board || !(Board->HasFormat(CF_TEXT) || Board->HasFormat(gridRowsClipboardFormat()))) return false;
  // Pasting into a record that is just being inserted changes no existing one, so it does not need
  // the update permission.
  return DS->State() == dsInsert || AllowedOperations().Contains(alopUpdateEh);
}

bool TCustomDBGridEh::CheckSelectAllAction() {
  return CheckCopyAction() && !DataLink()->DataSet()->IsEmpty() && FAllowedSelections.Contains(gstAll);
}

TFont* TCustomDBGridEh::FooterFont() const { return FFooterParams->Font(); }

void TCustomDBGridEh::SetFooterFont(TFont* Value) { FFooterParams->SetFont(Value); }

TCustomImageList* TCustomDBGridEh::TitleImages() const { return FTitleParams->Images(); }

void TCustomDBGridEh::SetTitleImages(TCustomImageList* Value) { FTitleParams->SetImages(Value); }

const TMessageMap& TCustomDBGridEh::MessageMap() {
  // Built on the first call and shared by all grids of this class. The base class's map is passed
  // in as the parent, and both mouse buttons lead to the same handler.
  static const TMessageMap Map(TCustomDBAxisGridEh::MessageMap(), {
      {CM_FONTCHANGED, &TCustomDBGridEh::CMFontChanged},
      {gdi::WM_CHAR, &TCustomDBGridEh::WMChar},
      {gdi::WM_KILLFOCUS, &TCustomDBGridEh::WMKillFocus},
      {gdi::WM_SIZE, &TCustomDBGridEh::WMSize},
      {CM_MOUSELEAVE, &TCustomDBGridEh::CMMouseLeave},
      {gdi::WM_SETFOCUS, &TCustomDBGridEh::WMSetFocus},
      {gdi::WM_SETTINGCHANGE, &TCustomDBGridEh::WMSettingChange},
      {gdi::WM_GETDLGCODE, &TCustomDBGridEh::WMGetDlgCode},
      {CM_WANTSPECIALKEY, &TCustomDBGridEh::CMWantSpecialKey},
      {gdi::WM_CANCELMODE, &TCustomDBGridEh::WMCancelMode},
      {CM_CANCELMODE, &TCustomDBGridEh::CMCancelMode},
      {WM_LAYOUTUPDATE_EH, &TCustomDBGridEh::WMLayoutUpdate},
      {gdi::WM_LBUTTONDOWN, &TCustomDBGridEh::WMMouseButtonDown},
      {gdi::WM_RBUTTONDOWN, &TCustomDBGridEh::WMMouseButtonDown},
      {CM_HINTSHOWPAUSE, &TCustomDBGridEh::CMHintShowPause},
      {CM_HINTSHOW, &TCustomDBGridEh::CMHintShow},
  });
  return Map;
}

void TCustomDBGridEh::CMFontChanged(TMessage& Message) {
  // The base class handles the change first, so the parts refresh their default fonts after the
  // grid has dealt with its own.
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
  // The unchecked cast relies on CreateGridLineColors making this type. A descendant that
  // overrides that factory must return something derived from it. BackgroundData and Columns
  // depend on CreateBackgroundData and CreateAxisBars in the same way.
  return static_cast<TDBGridLineParamsEh*>(GridLineColors());
}

TDBGridBackgroundDataEh* TCustomDBGridEh::BackgroundData() const {
  return static_cast<TDBGridBackgroundDataEh*>(TCustomDBAxisGridEh::BackgroundData());
}

TGridLineColorsEh* TCustomDBGridEh::CreateGridLineColors() { return new TDBGridLineParamsEh(this); }

TGridBackgroundDataEh* TCustomDBGridEh::CreateBackgroundData() { return new TDBGridBackgroundDataEh(this); }

void TCustomDBGridEh::BeforeDestruction() {
  // before the components the grid owns go with the base's teardown
  destroyFirstParts();
  TCustomDBAxisGridEh::BeforeDestruction();
}

void TCustomDBGridEh::CellClick(TColumnEh* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGridEh::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridEh::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGridEh::DefaultApplySorting() {
  if (FCenter) FCenter->ApplySorting(this);
}

void TCustomDBGridEh::SortMarkingChanged() {
  // Without automatic sort marking, a changed mark neither reaches the handler nor sorts. An
  // assigned handler replaces the default sorting rather than adding to it. The row panel's title
  // release skips this call while Ctrl is held, so several columns can be marked before one sort.
  if (!FOptionsEh.Contains(dghAutoSortMarking)) return;
  if (OnSortMarkingChanged)
    OnSortMarkingChanged(this);
  else
    DefaultApplySorting();
}

void TCustomDBGridEh::DefaultApplyFilter() {
  if (FCenter) FCenter->ApplyFilter(this);
}

void TCustomDBGridEh::ApplyFilterViaDataSetFilterEvent() {
  // Three cases: an empty filter gives up the dataset's filter event, the first real filter asks
  // for it, and a later change of the filter only updates the hook, since the flag is already
  // true.
  if (FSTFilter->IsEmpty())
    FSTFilter->SetDataSetFilterEventNeeded(false);
  else if (!FSTFilter->DataSetFilterEventNeeded())
    FSTFilter->SetDataSetFilterEventNeeded(true);
  else
    UpdateDataSetFilterEventHook();
}

void TCustomDBGridEh::DrawStyleChanged() { LayoutChanged(); }

TGridAxisBarsEh* TCustomDBGridEh::CreateAxisBars() {
  return new TDBGridColumnsEh(this, TDBGridColumnEh::StaticClass());
}

TDBGridColumnsEh* TCustomDBGridEh::Columns() const { return static_cast<TDBGridColumnsEh*>(AxisBars()); }

// Through MoveToDataCol, as every move to another column goes: the text in
// the cell editor is stored in the field before the column changes, so a
// Tab out of an edited cell keeps what the user typed.
void TCustomDBGridEh::SetSelectedIndex(Integer Value) {
  // The range test is meant for the plain layout, where a data column has a grid column of its
  // own. In panel mode the columns share one, so comparing with the number of grid columns would
  // say nothing about the index.
  if (!FGridRowPanel->Active() && (Value < 0 || DataColToGridCol(Value) >= ColCount())) return;
  MoveToDataCol(Value, 0, /*ExtendSelection=*/false);
}

bool TCustomDBGridEh::IsAutoFitColWidthsActive() const {
  return FAutoFitColWidths && !ComponentState().Contains(csDesigning);
}

// The first visible column is wider in the grid than its own width by FExtraFirstColumnWidth. With
// an extra of 16, a column of 100 takes a grid column of 116, and GridColWidthToColumnWidth turns
// 116 back into 100. The two must stay exact inverses, because ColWidthsChanged goes through both
// and a mismatch would make the column creep at each change. Hidden columns get 0.
Integer TCustomDBGridEh::ColumnWidthToGridColWidth(TColumnEh* Column, Integer Width) {
  if (FGridRowPanel->Active()) return rowPanelGridColWidth(Column);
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
  // The stored width includes the vertical line when column lines are on: with a line of 1, a grid
  // column of 101 reads as 100 here. SetColWidthWithoutLine adds the same amount back.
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
  if (!IsAutoFitColWidthsActive()) applyColumnWidths();
}

void TCustomDBGridEh::applyColumnWidths() {
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    const Integer GridCol = DataColToGridCol(I);
    // The grid may have fewer columns than the collection, and a width must not be set beyond the
    // last one.
    if (GridCol >= ColCount()) break;
    TColumnEh* Column = Cols->Items(I);
    SetColWidths(GridCol, ColumnWidthToGridColWidth(Column, Column->Width()));
  }
  if (FIndicatorOffset > 0 && HandleAllocated()) {
    FRecNoTextWidth = CalcIndicatorColWidth();
    // a width of 0 is no answer yet: the column keeps the width it has
    if (FRecNoTextWidth > 0) SetColWidths(0, FRecNoTextWidth);
  }
}

void TCustomDBGridEh::BarChanged(TAxisBarEh* Bar) {
  auto* Column = dynamic_cast<TColumnEh*>(Bar);
  if (!Column) return;
  std::vector<Variant>& Cache = Column->LookupValues();
  // Cached lookup values may no longer fit the changed column, so they are dropped in any case.
  // New slots, one for each record of the memory table, are made only for an active lookup on
  // active data; otherwise the cache stays empty. A negative row count is taken as zero.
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

// ---------------------------------------------------------------------------
// selection

bool TCustomDBGridEh::CheckCanUserSelectCurrentRow() {
  // Starts as true, so a row can be selected when there is no handler or the handler leaves the
  // argument alone.
  bool CanSelectRow = true;
  if (OnCanUserSelectRow) OnCanUserSelectRow(this, CanSelectRow);
  return CanSelectRow;
}

// Returns false when the user's handler refuses the row, and then the bookmarks are untouched. Row
// selection by keyboard goes through here, so refused rows are passed over without stopping the
// move.
bool TCustomDBGridEh::CheckSetCurrentRowSelected(bool Value) {
  if (!CheckCanUserSelectCurrentRow()) return false;
  FBookmarks->SetCurrentRowSelected(Value);
  return true;
}

void TCustomDBGridEh::DoSelectedRowsItemChanged(const TBookmark& Item, TListNotification Action) {
  if (isDestroying()) return;
  if (OnSelectedRowsItemChanged) OnSelectedRowsItemChanged(this, Item, Action);
}

bool TCustomDBGridEh::IsDataCellSelected(Integer DataCol, const TBookmark& Bookmark) {
  return FSelection->DataCellSelected(DataCol, Bookmark);
}

void TCustomDBGridEh::ClearSelection() {
  if (FOptions.Contains(dgMultiSelect)) FBookmarks->Clear();
  // Ends the running extension, so the next selecting move takes a new anchor. The early return
  // below comes after this and saves the repaint when nothing else is selected.
  FSelecting = false;
  if (FSelection->SelectionType() == gstNon) return;
  FSelection->Clear();
  Invalidate();
  InvalidateEditor();
}

void TCustomDBGridEh::CheckClearSelection() {
  if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
  // Done even when the option keeps the selected rows, or the next selecting move would go on from
  // the old anchor.
  FSelecting = false;
}

bool TCustomDBGridEh::ConfirmDeleteRecords() {
  if (!FOptions.Contains(dgConfirmDelete)) return true;
  // The plural question is asked from two bookmarked rows on; with none or one, the question is
  // about a single record. Without dgConfirmDelete the answer is yes and no box is shown.
  const char* Question = FBookmarks->Count() > 1 ? DBCtrlConsts::SDeleteMultipleRecordsQuestion
                                                 : DBCtrlConsts::SDeleteRecordQuestion;
  return MessageDlg(QString::fromLatin1(Question), mtConfirmation, mbOKCancel, /*HelpCtx=*/0) != mrCancel;
}

void TCustomDBGridEh::MoveWithSelection(bool Select, Integer Distance, bool ToEnd, bool RowsOnly) {
  if (RowsOnly || FOptions.Contains(dgRowSelect))
    moveRowsWithSelection(Select, Distance, ToEnd);
  else
    moveRectWithSelection(Select, Distance, ToEnd);
  if (UpdateLock() == 0) Update();
}

// Moves one record at a time and sets the selection on the way, so every row passed gets its
// state. Distance gives the direction and, unless ToEnd is set, the number of steps. The first
// selecting step fixes an anchor; rows left on the way back to it lose their mark, and rows
// reached beyond it gain one.
void TCustomDBGridEh::moveRowsWithSelection(bool Select, Integer Distance, bool ToEnd) {
  Select = Select && CanSelectType(gstRecordBookmarks);
  TDataSet* DataSet = DataLink()->DataSet();
  BeginUpdate();
  FBookmarks->BeginUpdate();
  ++FLockRowPosFromDatasetPos;
  bool ControlsDisabled = false;
  // The lambda captures by reference, because ControlsDisabled is set only later. The cleanup also
  // runs on the early return for a missing dataset, so whatever was opened above is closed on each
  // way out.
  const TScopeExit Finish([&] {
    if (ControlsDisabled) DataSet->EnableControls();
    FBookmarks->EndUpdate();
    EndUpdate();
    if (UpdateLock() == 0 && FSizeChanged) UpdateIndicatorWidth();
    --FLockRowPosFromDatasetPos;
  });
  if (!DataSet) return;
  const Integer Direction = Distance > 0 ? 1 : -1;
  const bool AtEnd = Distance > 0 ? DataSet->Eof() : DataSet->Bof();
  // A selecting move that covers at least as many rows as the link buffers, or runs to the end, is
  // done with the dataset's controls disabled. With 20 buffered records, a distance of 19 keeps
  // them live and 20 disables them. A modified record, or one already at the end, leaves them
  // enabled.
  if (Select && !DataLink()->IsModified() && (ToEnd || std::abs(Distance) >= DataLink()->RecordCount()) && !AtEnd) {
    DataSet->DisableControls();
    ControlsDisabled = true;
  }
  while (Distance != 0) {
    bool Extend = false;
    if (FOptions.Contains(dgMultiSelect) && DataLink()->Active()) {
      if (!Select) {
        CheckClearSelection();
      } else if (FSelecting) {
        // The sign tells on which side of the anchor the cursor stands. Moving down with the
        // anchor on row 5, row 3 gives -1, which equals -Direction: the move heads back, so row 3
        // is unmarked before it is left. Row 5 gives 0 and row 6 gives 1, and both extend. In
        // toggling mode a row left behind gets the anchor's first state instead of being simply
        // unmarked.
        const Integer Cmp = CompareBookmarksEh(DataSet, DataSet->Bookmark(), FSelectionAnchor);
        // one step before the anchor, seen from the move: going back towards it
        Extend = (Cmp > 0 ? 1 : (Cmp < 0 ? -1 : 0)) != -Direction;
        if (!Extend) CheckSetCurrentRowSelected(FAntiSelection && FSelectionAnchorSelected);
      } else {
        FSelectionAnchor = DataSet->Bookmark();
        // Must be read before the next call changes the row, since toggling later depends on the
        // state the anchor had at the start.
        FSelectionAnchorSelected = FBookmarks->CurrentRowSelected();
        // extending selects the anchor and every row reached; toggling
        // gives them the opposite of the anchor's first state
        CheckSetCurrentRowSelected(FAntiSelection ? !FSelectionAnchorSelected : true);
        FSelecting = true;
        Extend = true;
      }
    }
    // No record was passed, so the end of the data is reached. This is also what ends a ToEnd
    // move, whose distance is never reduced. Leaving before the next line keeps the last row from
    // being set again.
    if (MoveBy(Direction) == 0) break;
    if (Extend) CheckSetCurrentRowSelected(FAntiSelection ? !FSelectionAnchorSelected : true);
    if (!ToEnd) Distance -= Direction;
  }
}

void TCustomDBGridEh::moveRectWithSelection(bool Select, Integer Distance, bool ToEnd) {
  // When a rectangle is not an allowed kind of selection, the request becomes a plain move.
  Select = Select && CanSelectType(gstRectangle);
  if (!Select) {
    MoveBy(Distance);
    return;
  }
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataSet) return;
  BeginUpdate();
  const TScopeExit End([this] { EndUpdate(); });
  TDBGridEhSelectionRect* Rect = FSelection->Rect();
  // The first extending move anchors the rectangle at the current cell, before the cursor leaves
  // it. Later moves find the rectangle there and only shift its other corner, which is set after
  // the move from the new bookmark.
  if (FSelection->SelectionType() != gstRectangle) {
    Rect->Clear();
    Rect->Select(SelectedIndex(), DataSet->Bookmark(), /*AddSel=*/false);
  }
  // With ToEnd, a distance of exactly 1 means the last record; any other value goes to the first.
  if (!ToEnd)
    MoveBy(Distance);
  else if (Distance == 1)
    DataSet->Last();
  else
    DataSet->First();
  Rect->Select(SelectedIndex(), DataSet->Bookmark(), /*AddSel=*/true);
}

Integer TCustomDBGridEh::GetVisibleDataRowCount() { return VisibleRowCount(); }

bool TCustomDBGridEh::ViewScrollAvailable() {
  return TCustomDBAxisGridEh::ViewScrollAvailable() && (!FCenter || FCenter->TryUseViewScroll);
}

void TCustomDBGridEh::AxisBarDeleting(TAxisBarEh* Bar) {
  TCustomDBAxisGridEh::AxisBarDeleting(Bar);
  auto* Column = dynamic_cast<TColumnEh*>(Bar);
  if (!Column) return;
  // The parts are tested because columns are also deleted during teardown, when the grouping is
  // already gone. Each part has to drop its pointer here, before the column object is freed.
  if (FSelection) FSelection->Columns()->Forget(Column);
  if (FSearchFilterSelection) FSearchFilterSelection->Columns()->Forget(Column);
  if (FDataGrouping) FDataGrouping->ColumnDeleting(Column);
}

void TCustomDBGridEh::SetDataGrouping(TDBGridEhDataGroupsEh* Value) { FDataGrouping->Assign(Value); }


// ---------------------------------------------------------------------------
// life cycle: window, legacy properties, editing, column moves and widths

void TCustomDBGridEh::CreateWnd() {
  TCustomDBAxisGridEh::CreateWnd();
  // While the grid is loading or a layout is locked, the layout is left out here; the scroll bar
  // is set up in either case, now that the window exists.
  if (LayoutLock() == 0 && !isLoading()) LayoutChanged();
  UpdateHorzScrollBarParams();
}

// The empty writers and the false at the end mean that these names are never stored, while a form
// that contains them is still read. Removing one would make such a form fail to load.
void TCustomDBGridEh::DefineProperties(TFiler* Filer) {
  TCustomDBAxisGridEh::DefineProperties(Filer);
  // read from old stored forms only: the parameter objects store them now
  Filer->DefineProperty("VTitleMargin", TReaderProc(this, &TCustomDBGridEh::readVTitleMargin), TWriterProc(),
                        false);
  Filer->DefineProperty("UseMultiTitle", TReaderProc(this, &TCustomDBGridEh::readUseMultiTitle), TWriterProc(),
                        false);
  Filer->DefineProperty("TitleHeight", TReaderProc(this, &TCustomDBGridEh::readTitleHeight), TWriterProc(), false);
  Filer->DefineProperty("TitleLines", TReaderProc(this, &TCustomDBGridEh::readTitleLines), TWriterProc(), false);
  Filer->DefineProperty("FooterColor", TReaderProc(this, &TCustomDBGridEh::readFooterColor), TWriterProc(), false);
}

void TCustomDBGridEh::readVTitleMargin(TReader* Reader) { FTitleParams->SetVTitleMargin(Reader->ReadInteger()); }
void TCustomDBGridEh::readUseMultiTitle(TReader* Reader) { FTitleParams->SetMultiTitle(Reader->ReadBoolean()); }
void TCustomDBGridEh::readTitleHeight(TReader* Reader) { FTitleParams->SetRowHeight(Reader->ReadInteger()); }
void TCustomDBGridEh::readTitleLines(TReader* Reader) { FTitleParams->SetRowLines(Reader->ReadInteger()); }

void TCustomDBGridEh::readFooterColor(TReader* Reader) {
  // A colour may be stored as a name or as a number, and the reader raises when asked for the
  // wrong kind, so the next value is looked at before it is read.
  if (Reader->NextValue() == vaIdent)
    FFooterParams->SetColor(StringToColor(Reader->ReadIdent()));
  else
    FFooterParams->SetColor(TColor(Reader->ReadInteger()));
}

void TCustomDBGridEh::EditingChanged() {
  TCustomDBAxisGridEh::EditingChanged();
  // Column 0 is the indicator only while dgIndicator is on; it is repainted in the current row to
  // follow the editing state.
  if (FOptions.Contains(dgIndicator)) InvalidateCell(0, FSelRow);
}

bool TCustomDBGridEh::CanEditModify() {
  // group rows and group footers hold no field to edit
  if (IsGroupingWorks() && (!FCurGroupDataNode || FCurGroupDataNode->NodeType() != dntDataSetRecordEh)) return false;
  TAxisBarEh* Bar = SelectedBar();
  if (Bar && Bar->GetBarType() == ctCheckboxes) return false;
  return CanEditModifyData();
}

bool TCustomDBGridEh::CanEditShow() {
  if (!TCustomDBAxisGridEh::CanEditShow()) return false;
  if (IsGroupingWorks() && (!FCurGroupDataNode || FCurGroupDataNode->NodeType() != dntDataSetRecordEh)) return false;
  // the editor would hide a selection that the next key clears anyway
  return !(FSelection->SelectionType() != gstNon && FOptionsEh.Contains(dghClearSelection) &&
           FAllowedSelections.Contains(gstRectangle));
}

bool TCustomDBGridEh::CanEditAcceptKey(Char Key) {
  // A search panel placed in the cell and preferred to editing takes the typed characters, so they
  // must not open the cell editor.
  if (FSearchPanel->Enabled() && FSearchPanel->Location() == splCellInplaceEh && FSearchPanel->PreferSearchToEdit())
    return false;
  return TCustomDBAxisGridEh::CanEditAcceptKey(Key);
}

bool TCustomDBGridEh::IsEditorAlwaysShown() {
  TAxisBarEh* Bar = SelectedBar();
  return Bar && Bar->CanModify(false) && FOptions.Contains(dgEditing);
}

bool TCustomDBGridEh::AcquireFocusOnRequest() {
  // Kept as functions because the answer is asked for again after each attempt: handlers that run
  // during a focus change may move the focus elsewhere. The cell editor counts as the grid.
  const auto gridFocused = [this] { return Focused() || (InplaceEditor() && InplaceEditor()->Focused()); };
  const auto filterFocused = [this] { return FFilterEdit && FFilterEdit->Focused(); };
  if (gridFocused() || filterFocused()) return true;
  bool Result = false;
  if (AcquireFocus() && CanFocus() && !ComponentState().Contains(csDesigning)) {
    SetFocus();
    Result = gridFocused() || (SearchPanelMode() && FSearchPanel->Active());
    // The second attempt sets the window focus directly, and only when a form is active. Success
    // is then judged by the real focus, not by the call having been made.
    if (!Result && Screen && Screen->ActiveForm()) {
      gdi::SetFocus(Handle());
      Result = gridFocused();
    }
  }
  return Result || filterFocused();
}

String TCustomDBGridEh::GetEditMask(Integer ACol, Integer) {
  const Integer DataCol = GridColToDataCol(ACol);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return String();
  return Columns()->Items(DataCol)->GetEditorEditMask();
}

String TCustomDBGridEh::GetEditText(Integer ACol, Integer) {
  const Integer DataCol = GridColToDataCol(ACol);
  if (!DataLink()->Active() || DataCol < 0 || DataCol >= Columns()->Count()) return String();
  return Columns()->Items(DataCol)->GetEditorEditText();
}

TColor TCustomDBGridEh::GetSelectionColor() {
  return FStyle ? FStyle->GetSelectionColor() : TCustomDBAxisGridEh::GetSelectionColor();
}

Integer TCustomDBGridEh::GetBorderFlatStyle() {
  if (Flat()) return 2;
  return IsStyleServicesEnabledEh() ? 1 : 2;
}

void TCustomDBGridEh::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  TCustomDBAxisGridEh::ColumnMoved(FromIndex, ToIndex);
  TDBGridColumnsEh* Cols = Columns();
  const Integer FromCol = GridColToDataCol(FromIndex);
  const Integer ToCol = GridColToDataCol(ToIndex);
  // With no columns selected, the dragged column alone moves and the event is raised. Otherwise
  // the selected columns move together, without that event.
  if (FSelection->Columns()->Count() == 0) {
    if (FromCol >= 0 && FromCol < Cols->Count() && ToCol >= 0 && ToCol < Cols->Count())
      Cols->Items(FromCol)->SetIndex(ToCol);
    if (OnColumnMoved) OnColumnMoved(this, FromCol, ToCol);
  } else {
    // Moving right, the drop lands after the target column, so the insertion point is one further.
    // From grid column 2 to 5 it is ToCol + 1; from 5 to 2 it is ToCol itself.
    moveSelectedColumns(ToCol + (FromIndex < ToIndex ? 1 : 0));
  }
  // Columns that are not customized are made from the dataset's fields, so the field order has to
  // follow, or the next rebuild would undo the move.
  if (Cols->State() != csCustomized)
    for (Integer I = 0; I < Cols->Count(); ++I)
      if (TField* Field = Cols->Items(I)->Field()) Field->SetIndex(I);
  UpdateFilterEdit(true);
}

void TCustomDBGridEh::moveSelectedColumns(Integer ToDataCol) {
  TDBGridColumnsEh* Cols = Columns();
  TDBGridEhSelectionCols* Selected = FSelection->Columns();
  auto isSelected = [Selected](TColumnEh* Column) {
    for (Integer I = 0; I < Selected->Count(); ++I)
      if (Selected->Items(I) == Column) return true;
    return false;
  };
  // the selected columns follow the nearest unselected column before the
  // drop point, or come first when there is none
  TColumnEh* Anchor = nullptr;
  // Take A B C D E with B and D selected and a drop at 4. The search starts at D, which is
  // selected, and stops at C, so the order becomes A C B D E. A drop at 0 finds no anchor and
  // gives B D A C E. The limit keeps a drop point past the last column inside the collection.
  for (Integer I = std::min(ToDataCol, Cols->Count()) - 1; I >= 0 && !Anchor; --I)
    if (!isSelected(Cols->Items(I))) Anchor = Cols->Items(I);
  std::vector<TColumnEh*> Order;
  auto putSelected = [&] {
    for (Integer I = 0; I < Selected->Count(); ++I) Order.push_back(Selected->Items(I));
  };
  if (!Anchor) putSelected();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    if (isSelected(Column)) continue;
    Order.push_back(Column);
    if (Column == Anchor) putSelected();
  }
  Cols->BeginUpdate();
  const TScopeExit End([Cols] { Cols->EndUpdate(); });
  // Indexes are given in rising order, so placing a column never disturbs those already placed
  // before it. The order is worked out in full beforehand, because setting an index changes the
  // collection.
  for (size_t I = 0; I < Order.size(); ++I) Order[I]->SetIndex(Integer(I));
}

namespace {
// The visible column after Index, or nil.
TColumnEh* nextVisibleColumn(TDBGridColumnsEh* Cols, Integer Index) {
  for (Integer I = Index + 1; I < Cols->Count(); ++I)
    if (Cols->Items(I)->Visible()) return Cols->Items(I);
  return nullptr;
}

// InitWidth scaled by New/Old; Old 0 has no ratio, so the new width stands.
Integer scaledInitWidth(TColumnEh* Column, Integer New, Integer Old) {
  // An initial width of 80 becomes 120 when the shown width goes from 100 to 150. MulDiv
  // multiplies in 64 bits and rounds, so large widths do not overflow on the way.
  return Old > 0 ? std::max(MulDiv(Column->InitWidth(), New, Old), 0) : New;
}
}  // namespace

void TCustomDBGridEh::ColWidthsChanged() {
  TDBGridColumnsEh* Cols = Columns();
  const bool Designing = ComponentState().Contains(csDesigning);
  bool Opened = false;
  // TryBeginLayout comes last in the condition, so a layout is opened only when the branch will be
  // taken, and the scope exit below closes it. When it is refused, only the base class's handling
  // runs.
  if ((DataLink()->Active() || Cols->State() == csCustomized) && TryBeginLayout()) {
    Opened = true;
    const TScopeExit Close([this] { EndLayout(); });
    TCustomDBAxisGridEh::ColWidthsChanged();
    for (Integer I = 0; I < Cols->Count(); ++I) {
      TColumnEh* Column = Cols->Items(I);
      const Integer GridCol = DataColToGridCol(I);
      if (!Column->Visible() || GridCol >= ColCount()) continue;
      // The grid's width is turned into the column's, held to the column's limits and written
      // back, so the grid shows no width the column refuses. With an extra of 16 and a maximum of
      // 90, a drag to 116 gives 100, is clamped to 90 and goes back as 106.
      const Integer Width = Column->ClampWidth(GridColWidthToColumnWidth(Column, ColWidths(GridCol)));
      SetColWidths(GridCol, ColumnWidthToGridColWidth(Column, Width));
      const Integer Old = Column->Width();
      // Outside auto-fit the new width is simply the column's width. In auto-fit the shown widths
      // come from the layout, so the initial widths behind them are changed instead, and the next
      // fit reproduces the drag.
      if (!FAutoFitColWidths || Designing || !Column->AutoFitColWidth()) {
        Column->SetWidth(Width);
      } else if (Width != Old) {
        if (FOptionsEh.Contains(dghResizeWholeRightPart)) {
          Integer RightSum = 0;
          for (Integer K = I + 1; K < Cols->Count(); ++K)
            if (Cols->Items(K)->Visible() && Cols->Items(K)->AutoFitColWidth()) RightSum += Cols->Items(K)->Width();
          Column->SetInitWidth(scaledInitWidth(Column, Width, Old));
          // The auto-fitting columns to the right share the change in proportion. If this one
          // grows from 100 to 130 and two right ones have 200 and 100 both as width and initial
          // width, the 300 shrink to 270 and they get 180 and 90. Each keeps at least 1, and a sum
          // of 0 is left out because it is the divisor.
          if (RightSum > 0)
            for (Integer K = I + 1; K < Cols->Count(); ++K) {
              TColumnEh* Right = Cols->Items(K);
              if (Right->Visible() && Right->AutoFitColWidth())
                Right->SetInitWidth(std::max(MulDiv(RightSum + Old - Width, Right->InitWidth(), RightSum), 1));
            }
        } else {
          const Integer OldInit = Column->InitWidth();
          Column->SetInitWidth(scaledInitWidth(Column, Width, Old));
          // The next visible column gives up exactly what this one gained: from 100 to 130 here
          // means from 80 to 50 there, but not below 0. The last visible column has no neighbour
          // and changes only its own initial width.
          if (TColumnEh* Next = nextVisibleColumn(Cols, I))
            Next->SetInitWidth(std::max(Next->InitWidth() - (Column->InitWidth() - OldInit), 0));
        }
      }
    }
  } else {
    TCustomDBAxisGridEh::ColWidthsChanged();
  }
  InvalidateEditor();
  // Row heights are recalculated at once only with active data, a scrolling view and a layout that
  // this call opened. In the other cases just the flag is set. The first layout was closed with
  // its block, so the other branch opens a new one.
  if (!DataLink()->Active() || !ViewScrollAvailable() || !Opened) {
    FColWidthsChanged = true;
  } else {
    BeginLayout();
    const TScopeExit Close([this] { EndLayout(); });
    UpdateAllDataRowHeights();
  }
  if (OnColWidthsChanged) OnColWidthsChanged(this);
  UpdateFilterEdit(true);
}

void TCustomDBGridEh::DataChanged() {
  TCustomDBAxisGridEh::DataChanged();
  if (!HandleAllocated()) return;
  // The grid's own fetch only appends view rows, which their insert events
  // have laid out and repainted already.
  if (FFetchingRecords && !FWholeGridChanged) {
    UpdateHorzScrollBarParams();
    return;
  }
  LayoutChanged();
  UpdateHorzScrollBarParams();
  // Left out while an update or a layout is still open, so the columns' state is not refreshed
  // halfway through a batch.
  if (UpdateLock() == 0 && LayoutLock() == 0) BarsStateChanged();
  refreshSelectedRows();
  InvalidateEditor();
  Invalidate();
}

// Records deleted or filtered away leave the selection (and so its count
// and totals) unless the selection is kept across data changes.
void TCustomDBGridEh::refreshSelectedRows() {
  if (FBookmarks->Count() == 0 || !DataLink()->Active()) return;
  const TDataSetState State = DataLink()->DataSet()->State();
  // While a record is being edited or inserted, or a search key entered, the selection is left as
  // it is; a data change in another state brings it up to date.
  if (State == dsEdit || State == dsInsert || State == dsSetKey) return;
  const bool DeleteInvalid = FOptionsEh.Contains(dghClearSelection);
  FBookmarks->Refresh(DeleteInvalid);
  if (!DeleteInvalid || !ViewScrollAvailable()) return;
  // a memory table still holds the records its filter hides
  bool Removed = false;
  // Runs backwards, because deleting an item moves the later ones down and a forward loop would
  // skip the one after it. The change is announced once after the loop, not for each bookmark.
  for (Integer I = FBookmarks->Count() - 1; I >= 0; --I) {
    if (IntMemTable()->InstantReadIndexOfBookmark(FBookmarks->GetItem(I)) >= 0) continue;
    FBookmarks->DeleteItem(I);
    Removed = true;
  }
  if (!Removed) return;
  FBookmarks->Changed();
  Invalidate();
}
