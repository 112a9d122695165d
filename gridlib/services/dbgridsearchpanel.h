// The data grid's search panel: the generic panel of searchpanelcontrol.h
// bound to its owner grid and the grid's search settings, with the hit
// counter.
//
// Typing stores the text as the grid's searching text, moves to the first
// hit, filters when asked and starts a count of the hit cells (visible
// columns x memory-table rows) in a TSearchResultThread.  The box shows the
// running total as "(n)" while counting and "n" when done; nothing while no
// count stands.
//
// The thread only loops, times and publishes: every row is examined on the
// GUI thread through TThread::Synchronize, a slice of rows a call (a few
// dozen, fewer when they take over 10 ms, so the window stays answering),
// and the totals reach the panel in handlers that run on the GUI thread
// while the worker waits (publication) or after it ended (OnTerminate), so
// no state is shared off the GUI thread and no lock is needed.  At most one thread per panel:
// a new count first terminates the old one and waits for it (the wait keeps
// serving its synchronised calls).  A count stops by itself when a key press
// waits, when the grid goes, or when the grid's memory table changes or
// closes; a stopped count shows nothing.
#pragma once

#include "gridlib/services/searchpanelcontrol.h"
#include "platform/rtl/threads.h"

class IMemTableEh;
class TCustomDBGridEh;
class TDBGridSearchPanelEh;

// The grid panel's find editor.
class TDBGridSearchPanelTextEditEh : public TSearchPanelTextEditEh {
  RTL_CLASS(TDBGridSearchPanelTextEditEh, TSearchPanelTextEditEh)
public:
  explicit TDBGridSearchPanelTextEditEh(TComponent* AOwner) : TSearchPanelTextEditEh(AOwner) {}
};

// ---------------------------------------------------------------------------
// TSearchResultThread

class TSearchResultThread : public TThread {
  RTL_CLASS(TSearchResultThread, TThread)
public:
  // Suspended; takes the row count of Grid's memory table now.  GUI thread.
  explicit TSearchResultThread(TCustomDBGridEh* Grid);

  // The running, final or stopped (-1) total.  Written by the worker; read
  // on the GUI thread only in FOnUpdateHitCount and OnTerminate.
  Integer FoundCells = -1;
  // Runs on the GUI thread, Sender the thread, when a running total is
  // published (at most every 500 ms).
  TNotifyEvent FOnUpdateHitCount;

  // The hits of data row Row (Col is not used), examined on the GUI thread.
  Integer GetHitCountAt(Integer Row, Integer Col);

protected:
  void Execute() override;

private:
  // The hits of rows Row to End - 1, as many of them as one slice takes;
  // FCurRow tells the next row to examine.
  Integer countSlice(Integer Row, Integer End);
  // GUI thread: examines a slice from FCurRow on.
  void DoGetHitCountAt();
  void SyncUpdateHitCount();
  // GUI thread: whether the grid still shows the rows the count began on.
  bool gridUnchanged();

  Integer FColCount;  // kept, not used by the loop
  Integer FCurRow = 0;
  Integer FSliceEnd = 0;
  Integer FDoGetHitCountAtResult = 0;
  TCustomDBGridEh* FGrid;
  Integer FRowCount = 0;
  IMemTableEh* FMemTable;
  // GUI thread: when a waiting key press was last looked for.
  Cardinal FLastKeyCheck = 0;
};

// ---------------------------------------------------------------------------
// TDBGridSearchPanelControlEh

class TDBGridSearchPanelControlEh : public TSearchPanelControlEh, public IDBGridSearchPanelControlEh {
  RTL_CLASS(TDBGridSearchPanelControlEh, TSearchPanelControlEh)
public:
  // AOwner: the grid.
  explicit TDBGridSearchPanelControlEh(TComponent* AOwner);
  // Stops and frees the count while the grid is still whole.
  void BeforeDestruction() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  Integer FoundCells() const { return FFoundCells; }
  bool SearchResultFinished() const { return FSearchResultFinished; }
  TThread* SearchResultThread() const { return FSearchResultThread; }

  // reimplemented (the generic panel's operations)
  Integer GetSearchInfoBoxWidth() override;
  bool CancelSearchFilterEnable() override;
  TSearchPanelTextEditEh* CreateFindEditor() override;
  bool GetMasterControlSearchEditMode() override;
  String GetSearchInfoText() override;
  bool OptionsButtonVisible() override;
  bool FilterButtonVisible() override;
  void AcquireMasterControlFocus() override;
  void BuildOptionsPopupMenu(TPopupMenu*& PopupMenu) override;
  void FindEditorUserChanged() override;
  void MasterControlApplySearchFilter() override;
  void MasterControlCancelSearchEditorMode() override;
  void MasterControlFindNext() override;
  void MasterControlFindPrev() override;
  void MasterControlProcessFindEditorKeyDown(Word& Key, TShiftState Shift) override;
  void ProcessMasterControlSearchPanelFindEditorKeyPress(Char& Key) override;
  void MasterControlProcessFindEditorKeyUp(Word& Key, TShiftState Shift) override;
  void MasterControlRestartFind() override;
  void SetMasterControlSearchEditMode(bool Value) override;
  bool CanPerformSearchActionInMasterControl() override;
  TColor GetFindEditorBorderColor() override;
  TColor GetBorderColor() override;
  bool FilterOnTyping() override;
  bool FilterEnabled() override;
  void ClearSearchFilter() override;
  void GetPaintColors(TColor& FromColor, TColor& ToColor, TColor& HighlightColor) override;

  // introduced virtuals, in slot order
  virtual void SearchResultThreadTerminated(TObject* Sender);
  virtual void SearchResultThreadUpdateHitCount(TObject* Sender);
  // 1 when the cell of data row Row and visible column Col is a hit.  GUI
  // thread only.
  virtual Integer GetHitCountAt(Integer Row, Integer Col);
  virtual void UpdateFoundInfo();
  // Stops any count and starts a new one.
  virtual void UpdateFoundInfoInThread();
  // Counts on the GUI thread (reached for an empty text only).
  virtual void UpdateFoundInfoNoThread();

  // IDBGridSearchPanelControlEh
  TMRUListEh* MRUList() override;
  void SetEditText(const String& Text) override;
  void SetEditIsEmptyState(bool Value) override;
  bool EditVisible() override;
  bool EditFocused() override;
  void FocusEdit() override;
  Integer Height() override { return TSearchPanelControlEh::Height(); }
  bool Showing() override { return TSearchPanelControlEh::Showing(); }
  bool Visible() override { return TSearchPanelControlEh::Visible(); }
  void CancelSearchEditorMode() override { TSearchPanelControlEh::CancelSearchEditorMode(); }
  // Also takes the grid's placement of the panel.
  void ResetVisibleControls() override;
  TWinControl* Control() override { return this; }
  Integer CalcAutoHeight() override { return TSearchPanelControlEh::CalcAutoHeight(); }
  void SetEditFont(TFont* AFont) override;
  void LanguageChanged() override { UpdateLanguageVars(); }

private:
  TDBGridSearchPanelEh* searchPanel() const;
  void stopCount();

  TCustomDBGridEh* FGrid;
  Integer FFoundCells = -1;
  TThread* FSearchResultThread = nullptr;
  bool FSearchResultFinished = true;
};

// Start-up fills the grid's search panel control factory; shutdown clears
// it and frees the shared options menu.
void InitializeDBGridSearchPanelEh();
void FinalizeDBGridSearchPanelEh();
