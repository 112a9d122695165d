// The generic search panel: a find editor and a row of small flat buttons,
//
//   [ find editor ............ ] [hits] [filter] [next] [prev] [options]
//
// mirrored under right-to-left.  The panel lays out and paints these items,
// turns the editor's keys and the buttons' clicks into search actions and
// keeps the buttons' images, hints and enabled states in step with the
// editor.  It knows no grid: every action goes to a master control through
// the Master* virtuals, which this class leaves unimplemented (they raise);
// a concrete panel (dbgridsearchpanel.h) implements them.
#pragma once

#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/speedbutton.h"
#include "gridlib/services/navimagelists.h"

#include <array>

class TMenuItemEh;
class TPopupMenu;
class TSearchPanelControlEh;

RTL_ENUM(TDBGridEhNavigatorFindBtn, gnfbSearchInfoBoxEh, gnfbCancelSearchFilterEh, gnfbFindNextEh, gnfbFindPrevEh,
         gnfbOptionsEh)

// ---------------------------------------------------------------------------
// TNavFindButtonEh: a button of the panel; the info box draws the hit count.

class TNavFindButtonEh : public TCustomSpeedButtonEh {
  RTL_CLASS(TNavFindButtonEh, TCustomSpeedButtonEh)
public:
  explicit TNavFindButtonEh(TComponent* AOwner) : TCustomSpeedButtonEh(AOwner) {}

  TDBGridEhNavigatorFindBtn FIndex = gnfbSearchInfoBoxEh;
  // Called after the button's own mouse-down handling.
  TMouseEvent FOnPostMouseDown;

protected:
  // reimplemented
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
};

// ---------------------------------------------------------------------------
// TSearchPanelTextEditEh: the find editor, a data-independent combo box with
// the recent search texts and a prompt while empty.  Its owner is the panel.

class TSearchPanelTextEditEh : public TDBComboBoxEh {
  RTL_CLASS(TSearchPanelTextEditEh, TDBComboBoxEh)
  UI_MESSAGE_MAP
public:
  explicit TSearchPanelTextEditEh(TComponent* AOwner);

  // properties
  TSearchPanelControlEh* SearchPanelControl() const;
  bool IsEmptyState() const { return FIsEmptyState; }
  void SetIsEmptyState(bool Value) { FIsEmptyState = Value; }
  bool TextAppliedAsFilter() const { return FTextAppliedAsFilter; }
  void SetTextAppliedAsFilter(bool Value) { FTextAppliedAsFilter = Value; }
  bool MiniHeight() const { return FMiniHeight; }
  void SetMiniHeight(bool Value) { FMiniHeight = Value; }
  TEditButtonEh* MRUEditButton() const { return FMRUEditButton; }

  // Called after each change of the text or of its filter state.
  TNotifyEvent FOnUpdateModified;

  // introduced virtuals, in slot order
  virtual TColor GetBorderColor();
  // The user changed the text (not the panel).
  virtual void UserChanged();
  virtual void PaintBorder();
  virtual void MRUListActiveChanged(TObject* Sender);
  virtual void CheckAddTextToMRUList();

  // Sets the text as the panel, not the user: no UserChanged.
  void SetTextInternal(const String& Value);
  void NotifyUpdateModified();
  // The font's text height without external leading, + 3 (mini) or + 5.
  Integer GetAutoHeight();
  void CancelSearchEditorMode();
  void ApplySearchFilter();
  void ClearSearchFilter();
  // Empties the text and drops its filter state.
  void CancelFilter();
  void ClearUndoBuffer() { ClearUndo(); }

  // reimplemented
  void CalcEditRect(TRect& Rect) override;
  // The MRU button opens or closes the recent texts.
  void EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool TopButton,
                               bool& AutoRepeat, bool& Handled) override;

protected:
  // reimplemented
  void CreateWnd() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMNCPaint(TWMNCPaint& Message);
  void CMMouseEnter(TCMMouseEnter& Message);
  void CMMouseLeave(TCMMouseLeave& Message);

private:
  TColor inactiveColor();

  bool FInternalChanging = false;
  bool FIsEmptyState = true;
  bool FMiniHeight = false;
  bool FTextAppliedAsFilter = false;
  TEditButtonEh* FMRUEditButton = nullptr;
};

// ---------------------------------------------------------------------------
// TSearchPanelControlEh

class TSearchPanelControlEh : public TCustomControl {
  RTL_CLASS(TSearchPanelControlEh, TCustomControl)
  UI_MESSAGE_MAP
public:
  explicit TSearchPanelControlEh(TComponent* AOwner);
  // Builds the editor and the buttons; a descendant's factories answer only
  // once constructed.
  void AfterConstruction() override;

  // properties
  TSearchPanelTextEditEh* FindEditor() const { return FFindEditor; }
  TSearchPanelLocationEh Location() const { return FLocation; }
  // The owner lays the panel out again after setting it.
  void SetLocation(TSearchPanelLocationEh Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  TNavFindButtonEh* GetFindButtons(TDBGridEhNavigatorFindBtn FindBtn) const { return FFindButtons[size_t(FindBtn)]; }

  // introduced virtuals, in slot order
  virtual Integer GetSearchInfoBoxWidth() { return 0; }
  virtual bool CancelSearchFilterEnable();
  virtual TSearchPanelTextEditEh* CreateFindEditor();
  virtual bool GetMasterControlSearchEditMode();
  virtual String GetSearchInfoText() { return String(); }
  virtual bool OptionsButtonVisible() { return false; }
  virtual bool FilterButtonVisible() { return false; }
  virtual void AcquireMasterControlFocus();
  virtual void FindButtonPostMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void BuildOptionsPopupMenu(TPopupMenu*& PopupMenu);
  virtual void FindButtonClick(TObject* Sender);
  virtual void PaintNonClientFrame();
  virtual void ExecuteFindButton(TDBGridEhNavigatorFindBtn Kind);
  virtual void ProcessFindEditorKeyDown(Word& Key, TShiftState Shift);
  virtual void ProcessFindEditorKeyPress(Char& Key);
  virtual void ProcessFindEditorKeyUp(Word& Key, TShiftState Shift);
  virtual void FindEditorUserChanged() {}
  virtual void MasterControlApplySearchFilter();
  virtual void MasterControlCancelSearchEditorMode();
  virtual void MasterControlFindNext();
  virtual void MasterControlFindPrev();
  virtual void MasterControlProcessFindEditorKeyDown(Word& Key, TShiftState Shift);
  virtual void ProcessMasterControlSearchPanelFindEditorKeyPress(Char& Key);
  virtual void MasterControlProcessFindEditorKeyUp(Word& Key, TShiftState Shift) {}
  virtual void MasterControlRestartFind() {}
  virtual void DropDownOptionsMenu(TControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void SetMasterControlSearchEditMode(bool Value);
  virtual bool CanPerformSearchActionInMasterControl();
  virtual TColor GetFindEditorBorderColor() { return cl3DDkShadow; }
  virtual TColor GetBorderColor() { return cl3DDkShadow; }
  virtual bool FilterOnTyping();
  virtual bool FilterEnabled();
  virtual void CancelSearchEditorMode();
  virtual void ClearSearchFilter() {}
  virtual void ApplySearchFilter();
  virtual void GetPaintColors(TColor& FromColor, TColor& ToColor, TColor& HighlightColor);
  virtual void RealignControls();
  virtual void UpdateLanguageVars();

  // The editor's height + 7.
  Integer CalcAutoHeight();
  Integer CalcAutoWidthForHeight(Integer ANewHeight) { return ANewHeight * 4 + 120; }
  void ResetVisibleControls();
  // The editor's FOnUpdateModified: images, hints and enabling follow it.
  void FindEditorUpdateModified(TObject* Sender);
  String GetSearchingText();
  bool IsSearchingState();
  void DoFindNext();
  void DoFindPrev();

protected:
  // reimplemented
  void Paint() override;
  void Resize() override;

  void WMSize(TWMSize& Message);
  void WMNCPaint(TMessage& Message);

private:
  void InitItems();
  // The items for a panel H pixels high.
  void layoutItems(Integer H);
  // From X (the strip's inner edge) inwards; X ends at the editor's side.
  void layoutButtons(Integer& X);
  void layoutEditor(Integer H, Integer X);
  // Find next and previous shown and enabled exactly while the editor holds
  // a text; true when that changed.
  bool updateFindButtons();
  void notImplemented(const char* Method, bool BlankEnding = false);

  Integer FButtonWidth = 0;
  TSearchPanelTextEditEh* FFindEditor = nullptr;
  TSearchPanelLocationEh FLocation = splGridTopEh;
  TPoint MinBtnSize{10, 10};
  TMenuItemEh* FTestMenuItem = nullptr;
  std::array<TNavFindButtonEh*, 5> FFindButtons{};
};

// The search panel's small image lists (navimagelists.h); its buttons draw
// from the image items instead.
class TSearchPanelRes : public TNavImageListsResEh {
  RTL_CLASS(TSearchPanelRes, TNavImageListsResEh)
public:
  explicit TSearchPanelRes(TComponent* AOwner);
};

// The shared instance; nullptr outside start-up and shutdown.
TSearchPanelRes* SearchPanelRes();

// The options menu every search panel shares, made on first use and emptied
// (items removed, not freed) before each use.
TPopupMenu* SearchPanelOptionsPopupMenuEh();
// Unit start-up makes TSearchPanelRes.
void InitializeSearchPanelControlEh();
// Unit shutdown: removes the shared menu's items and frees it, and frees
// TSearchPanelRes.
void FinalizeSearchPanelControlEh();
