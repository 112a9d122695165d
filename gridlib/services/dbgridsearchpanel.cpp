/*
 * Runs the search typed into a grid's search panel and counts its hits. An edit enters at
 * FindEditorUserChanged, which stores the text in the grid's search settings, may filter, restarts
 * the find and ends in UpdateFoundInfo, where the old count is stopped before a new worker starts.
 * The worker hands row ranges to the GUI thread through its own fields and takes the hits back the
 * same way. Its totals land in FFoundCells, from which the info box gets its width and text; -1
 * there means that nothing is shown. Many of the other methods simply forward to the grid or its
 * search settings.
 */
#include "gridlib/services/dbgridsearchpanel.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/grid/grids.h"
#include "gridlib/services/gridexport.h"
#include "platform/db/datasource.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>

namespace {

// A running total is published at most this often.
constexpr Cardinal PublishIntervalMs = 500;
// The GUI thread examines this many rows a call, or fewer when they take
// longer than SliceMs: one call a row cost the count several times its
// checks in thread switches, and a longer slice would hold up the window.
constexpr Integer SliceRows = 64;
constexpr Cardinal SliceMs = 10;
// Looking for a waiting key press pumps the window system's input, which
// costs more than a row's hit checks; this often keeps typing answered at
// once.
constexpr Cardinal KeyCheckIntervalMs = 20;

// Whether Column's cell of the row being read is a hit for the grid's
// searching text.
bool cellHit(TCustomDBGridEh* Grid, TColumnEh* Column) {
  // The check looks at the row last entered with InstantReadEnter, so a caller enters the row
  // first and leaves it afterwards. Hit starts false, so a check that does not touch it counts as
  // a miss.
  bool Hit = false;
  Grid->CheckCellHitSearchPanelData(Column, Hit, Grid->SearchPanel()->SearchingText());
  return Hit;
}

// A key press waits for the focused window: the count gives way to typing.
bool keyPressWaiting() {
  // GetFocus and PeekMessage look at the calling thread's windows and queue, so the answer is
  // meaningful on the GUI thread only.
  const gdi::HWND Focus = gdi::GetFocus();
  if (!Focus) return false;
  gdi::MSG Msg{};
  // PM_NOREMOVE leaves the message in the queue, so the editor still receives the key that stops
  // the count.
  return gdi::PeekMessage(Msg, Focus, gdi::WM_KEYDOWN, gdi::WM_KEYDOWN, gdi::PM_NOREMOVE);
}

IDBGridSearchPanelControlEh* createSearchPanelControl(TCustomDBGridEh* Grid) {
  return CreateGridEh<TDBGridSearchPanelControlEh>(Grid);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSearchResultThread

TSearchResultThread::TSearchResultThread(TCustomDBGridEh* Grid)
    : TThread(/*CreateSuspended=*/true),
      FColCount(Integer(VisibleColumnsOfGridEh(Grid).size())),
      FGrid(Grid),
      FMemTable(Grid->IntMemTable()) {
  // Without a memory table the row count stays 0, and Execute then ends at once with a total of 0.
  if (FMemTable) FRowCount = FMemTable->InstantReadRowCount();
}

// Adds up slices until the row count taken at construction is reached. With 150 rows and no slice
// running out of time, the slices cover rows 0 to 63, 64 to 127 and 128 to 149. The return value
// becomes 1 only when the loop was not stopped.
void TSearchResultThread::Execute() {
  Cardinal Last = GetTickCount();
  Integer Sum = 0;
  for (Integer Row = 0; Row < FRowCount;) {
    // The subtraction is unsigned, so it stays right when the tick counter wraps: from 0xFFFFFFF0
    // to 0x10 gives 32.
    if (GetTickCount() - Last > PublishIntervalMs) {
      FoundCells = Sum;
      SyncUpdateHitCount();
      Last = GetTickCount();
    }
    Sum += countSlice(Row, FRowCount);
    // A slice may end before its 64 rows are done, so the next one starts where it left off and
    // not at a fixed step.
    Row = FCurRow;
    if (Terminated()) {
      FoundCells = -1;
      return;
    }
  }
  FoundCells = Sum;
  SetReturnValue(1);
}

Integer TSearchResultThread::GetHitCountAt(Integer Row, Integer) { return countSlice(Row, Row + 1); }

Integer TSearchResultThread::countSlice(Integer Row, Integer End) {
  // DoGetHitCountAt takes no parameters: these fields are its arguments and its result. They must
  // be set before Synchronize, which returns only after the GUI thread has run the call.
  FCurRow = Row;
  FSliceEnd = End;
  FDoGetHitCountAtResult = 0;
  Synchronize(TThreadMethod(this, &TSearchResultThread::DoGetHitCountAt));
  // A stopped slice examined nothing more: the loop ends on Terminated.
  if (FCurRow == Row) FCurRow = End;
  return FDoGetHitCountAtResult;
}

bool TSearchResultThread::gridUnchanged() {
  // The destroying state is tested first, so that nothing more is asked of a grid that is going
  // away. Comparing the table pointers catches a grid that was given another table since the count
  // began.
  return !FGrid->ComponentState().Contains(csDestroying) && FGrid->IntMemTable() == FMemTable &&
         FGrid->DataLink()->Active() && FGrid->SearchPanel();
}

void TSearchResultThread::DoGetHitCountAt() {
  if (!gridUnchanged()) {
    // a count over other rows than the shown ones would be stale
    Terminate();
    return;
  }
  if (GetTickCount() - FLastKeyCheck >= KeyCheckIntervalMs) {
    FLastKeyCheck = GetTickCount();
    if (keyPressWaiting()) {
      Terminate();
      return;
    }
  }
  // The table's row count is read afresh, because rows may have gone since the worker took
  // FRowCount; going by that number alone could lead past the end.
  const Integer End = std::min({FSliceEnd, FCurRow + SliceRows, FMemTable->InstantReadRowCount()});
  // The columns are collected anew for each slice, so the list holds no column that was hidden or
  // removed between two slices.
  const TColumnsEhList Columns = VisibleColumnsOfGridEh(FGrid);
  const Cardinal Start = GetTickCount();
  try {
    while (FCurRow < End) {
      FMemTable->InstantReadEnter(FCurRow);
      // Set up right after the row is entered, so that the row is left again even when a hit check
      // throws.
      const TScopeExit Leave([this] { FMemTable->InstantReadLeave(); });
      for (TColumnEh* Column : Columns)
        if (cellHit(FGrid, Column)) ++FDoGetHitCountAtResult;
      // Moved on before the time check, so that even a very slow row is passed and the next slice
      // does not count it twice.
      ++FCurRow;
      // Past the slice's time a running total may also be due.
      if (GetTickCount() - Start >= SliceMs) break;
    }
  } catch (...) {
    // the count ends empty; the user still sees what the check raised
    Terminate();
    HandleException(std::current_exception());
  }
}

void TSearchResultThread::SyncUpdateHitCount() {
  if (FOnUpdateHitCount) Synchronize(TThreadMethod([this] { FOnUpdateHitCount(this); }));
}

// ---------------------------------------------------------------------------
// TDBGridSearchPanelControlEh

TDBGridSearchPanelControlEh::TDBGridSearchPanelControlEh(TComponent* AOwner)
    : TSearchPanelControlEh(AOwner), FGrid(dynamic_cast<TCustomDBGridEh*>(AOwner)) {
  assert(FGrid && "the grid's search panel is owned by its grid");
  SetName(QStringLiteral("FSearchPanelControl"));
  SetVisible(false);
  SetParent(FGrid);
}

void TDBGridSearchPanelControlEh::BeforeDestruction() {
  stopCount();
  TSearchPanelControlEh::BeforeDestruction();
}

void TDBGridSearchPanelControlEh::stopCount() {
  if (!FSearchResultThread) return;
  TThread* Old = FSearchResultThread;
  // Cleared before the wait: WaitFor serves synchronised calls, so handlers can run inside it, and
  // a nested stopCount must find nothing left to stop or free.
  FSearchResultThread = nullptr;
  // The worker tests the flag after each slice, so the wait is short. Free comes last because the
  // worker uses its own fields until it ends. A thread that finished by itself is also kept until
  // it gets here.
  Old->Terminate();
  Old->WaitFor();
  Old->Free();
}

TDBGridSearchPanelEh* TDBGridSearchPanelControlEh::searchPanel() const { return FGrid->SearchPanel(); }

Integer TDBGridSearchPanelControlEh::GetSearchInfoBoxWidth() {
  if (!HandleAllocated() || FFoundCells == -1) return 0;
  Canvas()->Font()->Assign(Font());
  // The number alone is measured; the two extra digit widths are its margin, which the brackets of
  // a running total share.
  return Canvas()->TextWidth(IntToStr(FFoundCells)) + 2 * Canvas()->TextWidth(QStringLiteral("0"));
}

bool TDBGridSearchPanelControlEh::CancelSearchFilterEnable() { return FGrid->SearchPanelMode(); }

TSearchPanelTextEditEh* TDBGridSearchPanelControlEh::CreateFindEditor() {
  return new TDBGridSearchPanelTextEditEh(this);
}

bool TDBGridSearchPanelControlEh::GetMasterControlSearchEditMode() { return FGrid->SearchPanelMode(); }

String TDBGridSearchPanelControlEh::GetSearchInfoText() {
  if (FFoundCells == -1) return String();
  const String Count = IntToStr(FFoundCells);
  return FSearchResultFinished ? Count : u'(' + Count + u')';
}

bool TDBGridSearchPanelControlEh::OptionsButtonVisible() { return !searchPanel()->OptionsPopupMenuItems().Empty(); }

bool TDBGridSearchPanelControlEh::FilterButtonVisible() { return searchPanel()->FilterEnabled(); }

bool TDBGridSearchPanelControlEh::FilterEnabled() { return searchPanel()->FilterEnabled(); }

bool TDBGridSearchPanelControlEh::FilterOnTyping() { return searchPanel()->FilterOnTyping(); }

void TDBGridSearchPanelControlEh::AcquireMasterControlFocus() { FGrid->AcquireFocusOnRequest(); }

void TDBGridSearchPanelControlEh::BuildOptionsPopupMenu(TPopupMenu*& PopupMenu) {
  TSearchPanelControlEh::BuildOptionsPopupMenu(PopupMenu);
  // The items of the generic build are dropped, so that the menu holds just what the grid's center
  // adds, or nothing when there is no center.
  TMenuItem* Root = PopupMenu->Items();
  while (Root->Count() > 0) Root->Remove(Root->Items(0));
  if (TDBGridEhCenter* Center = FGrid->Center()) Center->BuildSearchPanelOptionsPopupMenu(FGrid, PopupMenu);
}

// The order matters. Hit checks read the stored searching text, so it is set before anything
// searches, and the filter comes before the find and the count so that both work on the rows it
// leaves. An emptied text restarts no find; it clears a filter that follows typing, and the last
// call then takes the count away.
void TDBGridSearchPanelControlEh::FindEditorUserChanged() {
  const String Text = FindEditor()->Text();
  searchPanel()->InternalSetSearchingText(Text);
  if (searchPanel()->OnSearchEditChange) searchPanel()->OnSearchEditChange(FGrid, FindEditor());
  const bool FilterWhileTyping = FilterEnabled() && FilterOnTyping();
  if (!Text.isEmpty()) {
    FindEditor()->Invalidate();
    if (FilterWhileTyping) ApplySearchFilter();
    searchPanel()->RestartFind(0);
  } else if (FilterWhileTyping) {
    ClearSearchFilter();
  }
  UpdateFoundInfo();
}

void TDBGridSearchPanelControlEh::MasterControlApplySearchFilter() { FGrid->SetSearchFilter(FindEditor()->Text()); }

void TDBGridSearchPanelControlEh::MasterControlCancelSearchEditorMode() {
  searchPanel()->InternalSetSearchingText(FindEditor()->Text());
  SetMasterControlSearchEditMode(false);
  // This also updates the hit count, so no separate call is needed here.
  ClearSearchFilter();
}

void TDBGridSearchPanelControlEh::MasterControlFindNext() { searchPanel()->FindNext(); }

void TDBGridSearchPanelControlEh::MasterControlFindPrev() { searchPanel()->FindPrev(); }

void TDBGridSearchPanelControlEh::MasterControlProcessFindEditorKeyDown(Word& Key, TShiftState Shift) {
  if (searchPanel()->OnSearchEditKeyDown) searchPanel()->OnSearchEditKeyDown(FGrid, FindEditor(), Key, Shift);
}

void TDBGridSearchPanelControlEh::ProcessMasterControlSearchPanelFindEditorKeyPress(Char& Key) {
  if (searchPanel()->OnSearchEditKeyPress) searchPanel()->OnSearchEditKeyPress(FGrid, FindEditor(), Key);
}

void TDBGridSearchPanelControlEh::MasterControlProcessFindEditorKeyUp(Word& Key, TShiftState Shift) {
  if (searchPanel()->OnSearchEditKeyUp) searchPanel()->OnSearchEditKeyUp(FGrid, FindEditor(), Key, Shift);
}

void TDBGridSearchPanelControlEh::MasterControlRestartFind() { searchPanel()->RestartFind(0); }

void TDBGridSearchPanelControlEh::SetMasterControlSearchEditMode(bool Value) { FGrid->SetSearchPanelMode(Value); }

bool TDBGridSearchPanelControlEh::CanPerformSearchActionInMasterControl() {
  TDataSource* Source = FGrid->DataSource();
  return Source && Source->State() != dsInactive;
}

TColor TDBGridSearchPanelControlEh::GetFindEditorBorderColor() { return FGrid->GridLineParams()->GetDarkColor(); }

TColor TDBGridSearchPanelControlEh::GetBorderColor() { return FGrid->GridLineParams()->GetDarkColor(); }

void TDBGridSearchPanelControlEh::ClearSearchFilter() {
  FGrid->ClearSearchFilter();
  // Without the filter other rows may be shown, so the old total no longer holds.
  UpdateFoundInfo();
}

// The grid's own colours as its painting prepares them outside a custom
// style; with the editor focused, one flat colour lightened towards the
// highlight.
void TDBGridSearchPanelControlEh::GetPaintColors(TColor& FromColor, TColor& ToColor, TColor& HighlightColor) {
  FromColor = GetStyledSystemColorEh(FGrid->Color());
  ToColor = GetStyledSystemColorEh(FGrid->FixedColor());
  // HighlightColor is written only when the editor has the focus; otherwise the caller's value
  // stays as it was.
  if (!FindEditor()->Focused()) return;
  HighlightColor = GetStyledSystemColorEh(clHighlight);
  const TColor Light = LightenColorEh(FromColor, HighlightColor, /*Ungray=*/true);
  FromColor = ToColor = HandleAllocated() ? TColor(gdi::GetNearestColor(Canvas()->Handle(), ColorToRGB(Light))) : Light;
}

void TDBGridSearchPanelControlEh::SearchResultThreadTerminated(TObject* Sender) {
  FFoundCells = static_cast<TSearchResultThread*>(Sender)->FoundCells;
  // A stopped count arrives here too, with -1, and must not be marked as finished.
  if (FFoundCells < 0) return;
  FSearchResultFinished = true;
  RealignControls();
  GetFindButtons(gnfbSearchInfoBoxEh)->Invalidate();
}

void TDBGridSearchPanelControlEh::SearchResultThreadUpdateHitCount(TObject* Sender) {
  FFoundCells = static_cast<TSearchResultThread*>(Sender)->FoundCells;
  // A longer number needs a wider box, as when the total goes from 99 to 100, so the controls are
  // laid out again before the box is repainted.
  RealignControls();
  GetFindButtons(gnfbSearchInfoBoxEh)->Invalidate();
}

// A column outside the visible ones counts as no hit. Row is not checked, so the caller keeps it
// within the table's rows.
Integer TDBGridSearchPanelControlEh::GetHitCountAt(Integer Row, Integer Col) {
  IMemTableEh* Table = FGrid->IntMemTable();
  if (!Table) return 0;
  const TColumnsEhList Columns = VisibleColumnsOfGridEh(FGrid);
  if (Col < 0 || Col >= Integer(Columns.size())) return 0;
  Table->InstantReadEnter(Row);
  const TScopeExit Leave([Table] { Table->InstantReadLeave(); });
  return cellHit(FGrid, Columns[size_t(Col)]) ? 1 : 0;
}

void TDBGridSearchPanelControlEh::UpdateFoundInfo() { UpdateFoundInfoInThread(); }

void TDBGridSearchPanelControlEh::UpdateFoundInfoInThread() {
  // Stopping comes first: the old worker's end runs SearchResultThreadTerminated, which could
  // otherwise overwrite the total and the finished flag of the new count.
  stopCount();
  if (FindEditor()->Text().isEmpty()) {
    UpdateFoundInfoNoThread();
    return;
  }
  if (!FGrid->IntMemTable()) return;
  FSearchResultFinished = false;
  auto* Thread = new TSearchResultThread(FGrid);
  FSearchResultThread = Thread;
  // Both handlers are attached while the thread is still suspended; a short count could otherwise
  // end before they are set.
  Thread->OnTerminate = TNotifyEvent(this, &TDBGridSearchPanelControlEh::SearchResultThreadTerminated);
  Thread->FOnUpdateHitCount = TNotifyEvent(this, &TDBGridSearchPanelControlEh::SearchResultThreadUpdateHitCount);
  Thread->Start();
}

void TDBGridSearchPanelControlEh::UpdateFoundInfoNoThread() {
  IMemTableEh* Table = FGrid->IntMemTable();
  if (!Table) return;
  // An empty text gives -1 and so no number at all, while a text without hits would give 0, which
  // is shown.
  Integer Total = -1;
  if (!FindEditor()->Text().isEmpty()) {
    Total = 0;
    const Integer ColCount = Integer(VisibleColumnsOfGridEh(FGrid).size());
    for (Integer Row = 0; Row < Table->InstantReadRowCount(); ++Row)
      for (Integer Col = 0; Col < ColCount; ++Col) Total += GetHitCountAt(Row, Col);
  }
  FFoundCells = Total;
  RealignControls();
  FGrid->Invalidate();
}

// ---------------------------------------------------------------------------
// IDBGridSearchPanelControlEh

TMRUListEh* TDBGridSearchPanelControlEh::MRUList() { return FindEditor()->MRUList(); }

void TDBGridSearchPanelControlEh::SetEditText(const String& Text) { FindEditor()->SetTextInternal(Text); }

void TDBGridSearchPanelControlEh::SetEditIsEmptyState(bool Value) { FindEditor()->SetIsEmptyState(Value); }

bool TDBGridSearchPanelControlEh::EditVisible() { return FindEditor()->Visible(); }

bool TDBGridSearchPanelControlEh::EditFocused() { return FindEditor()->Focused(); }

void TDBGridSearchPanelControlEh::FocusEdit() {
  if (FindEditor()->CanFocus()) FindEditor()->SetFocus();
}

void TDBGridSearchPanelControlEh::ResetVisibleControls() {
  // The location is set first, so that the generic layout that follows can go by it.
  SetLocation(searchPanel()->Location());
  TSearchPanelControlEh::ResetVisibleControls();
}

void TDBGridSearchPanelControlEh::SetEditFont(TFont* AFont) {
  // The panel's own font is set as well, because GetSearchInfoBoxWidth measures the hit count with
  // it.
  Font()->Assign(AFont);
  FindEditor()->Font()->Assign(AFont);
}

// ---------------------------------------------------------------------------

void InitializeDBGridSearchPanelEh() {
  InitializeSearchPanelControlEh();
  CreateDBGridSearchPanelControlProc = &createSearchPanelControl;
}

void FinalizeDBGridSearchPanelEh() {
  // Start-up in reverse: the factory is cleared first, so that no panel can be created through it
  // once the generic part is shut down.
  CreateDBGridSearchPanelControlProc = nullptr;
  FinalizeSearchPanelControlEh();
}
