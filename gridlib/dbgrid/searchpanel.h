// The search panel of a data grid: what is searched, where and how, where
// the panel sits, and its commands, which become the grid's text location
// and record filtering.  The visible panel (edit box, buttons, hit counter)
// is a control of the grid services, reached through
// IDBGridSearchPanelControlEh; without one the edit-box calls do nothing.
#pragma once

#include "gridlib/base/datasetfeatureshook.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/inputrouter.h"

#include <vector>

class TColumnEh;
class TCustomDBGridEh;
class TMRUListEh;
class TWinControl;

RTL_ENUM(TDBGridSearchPanelScopeEh, gssCurrentColumnEh, gssEntireGridEh)
RTL_ENUM(TDBGridSearchPanelOptionsMenuItemEh, gsmuSearchScopesEh, gsmuCaseSensitiveEh, gsmuWholeWordsEh,
         gsmuBeginsWithEh)
using TDBGridSearchPanelOptionsMenuItemsEh = TSet<TDBGridSearchPanelOptionsMenuItemEh>;
// Where the panel sits: at the grid's top, in the horizontal scroll bar's
// extra panel, driven by an outside control, or inside the current cell.
RTL_ENUM(TSearchPanelLocationEh, splGridTopEh, splHorzScrollBarExtraPanelEh, splExternal, splCellInplaceEh)

class IDBGridSearchPanelControlEh;

using TDBGridGetHighlightStringsEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, std::vector<String>& Strings)>;
using TGridSearchEditChangeEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, TObject* SearchEdit)>;
using TGridSearchEditKeyEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TObject* SearchEdit, Word& Key, TShiftState Shift)>;
using TGridSearchEditKeyPressEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, TObject* SearchEdit, QChar& Key)>;

class TDBGridSearchPanelEh : public TComponent {
  RTL_CLASS(TDBGridSearchPanelEh, TComponent)
public:
  // AOwner is the grid.
  explicit TDBGridSearchPanelEh(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FGrid; }
  // The visible panel; not owned, nullptr removes it.
  IDBGridSearchPanelControlEh* PanelControl() const { return FPanelControl; }
  void SetPanelControl(IDBGridSearchPanelControlEh* Value) { FPanelControl = Value; }

  // published settings
  bool Enabled() const { return FEnabled; }
  // Then shown while it persists or holds a text, and enabled.
  void SetEnabled(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool CellBeginsWithMode() const { return FCellBeginsWithMode; }
  void SetCellBeginsWithMode(bool Value);
  bool WholeWords() const { return FWholeWords; }
  void SetWholeWords(bool Value);
  bool FilterEnabled() const { return FFilterEnabled; }
  void SetFilterEnabled(bool Value);
  bool FilterOnTyping() const { return FFilterOnTyping; }
  void SetFilterOnTyping(bool Value) { FFilterOnTyping = Value; }
  TSearchPanelLocationEh Location() const { return FLocation; }
  void SetLocation(TSearchPanelLocationEh Value);
  TDBGridSearchPanelOptionsMenuItemsEh OptionsPopupMenuItems() const { return FOptionsPopupMenuItems; }
  // The panel control shows the buttons anew.
  void SetOptionsPopupMenuItems(TDBGridSearchPanelOptionsMenuItemsEh Value);
  bool PersistentShowing() const { return FPersistentShowing; }
  void SetPersistentShowing(bool Value);
  bool PreferSearchToEdit() const { return FPreferSearchToEdit; }
  void SetPreferSearchToEdit(bool Value) { FPreferSearchToEdit = Value; }
  TDBGridSearchPanelScopeEh SearchScope() const { return FSearchScope; }
  void SetSearchScope(TDBGridSearchPanelScopeEh Value);
  // Ctrl+F at creation.
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  // The panel control's edit-box history; none without a control.
  TMRUListEh* MRUList() const;
  void SetMRUList(TMRUListEh* Value);
  TGridSearchPanelCheckColumnValueAcceptEventEh OnCheckCellHitSearch;
  TDBGridGetHighlightStringsEventEh OnGetHighlightStrings;
  TGridSearchEditChangeEventEh OnSearchEditChange;
  TGridSearchEditKeyEventEh OnSearchEditKeyDown;
  TGridSearchEditKeyPressEventEh OnSearchEditKeyPress;
  TGridSearchEditKeyEventEh OnSearchEditKeyUp;

  // state
  // In use: with splExternal the panel's own flag, otherwise the grid's
  // search-panel mode.
  bool Active() const;
  void SetActive(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& SearchingText() const { return FSearchingText; }
  void SetSearchingText(const String& Value);
  // The panel control's typed text: stored only.
  void InternalSetSearchingText(const String& Value);
  // The searched column in current-column scope: the one fixed by the
  // first text, else the grid's selected column.
  Integer SearchingColumnIndex() const;
  Integer FoundColumnIndex() const { return FFoundColumnIndex; }
  // Makes the found column current (scrolls it into view with dgRowSelect).
  void SetFoundColumnIndex(Integer Value);
  bool DataSetFilterEventNeeded() const { return FDataSetFilterEventNeeded; }
  // A change hooks or unhooks the grid's record filter.
  void SetDataSetFilterEventNeeded(bool Value);

  // commands
  void FindNext();
  void FindPrev();
  void RestartFind(Cardinal TimeOut);
  void ApplySearchFilter();
  void CancelSearchFilter() { SetDataSetFilterEventNeeded(false); }
  void SetSearchEditorActive(bool Value);
  bool GetSearchEditorActive() const;
  void CancelSearchPanelMode();
  // The height the grid reserves above its titles.
  Integer InGridVertCaptureSize() const;
  // Whether the current record's cell of Column matches: OnCheckCellHitSearch,
  // else the grid's default check.
  void CheckCellHitSearch(TCustomDBGridEh* Grid, TColumnEh* Column, bool& Accept);

  // introduced virtuals, in slot order
  virtual TColor GetHitHighlightColor() { return TColor(0x0096FFFF); }
  virtual TColor GetCurrentCellHitHighlightColor() { return TColor(0x5796FD); }
  virtual bool IsShortCutStored() const;
  // Locates Text anywhere in the grid; answers whether a record was found.
  virtual bool TryFindText(const String& Text);

private:
  bool locate(const String& Text, TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching, bool WithWholeWords,
              Integer TimeOut);

  bool FActive = false;
  bool FCaseSensitive = false;
  bool FCellBeginsWithMode = false;
  bool FEnabled = false;
  bool FDataSetFilterEventNeeded = false;
  bool FFilterEnabled = true;
  bool FFilterOnTyping = false;
  Integer FFoundColumnIndex = 0;
  TCustomDBGridEh* FGrid;
  TSearchPanelLocationEh FLocation = splGridTopEh;
  TDBGridSearchPanelOptionsMenuItemsEh FOptionsPopupMenuItems{gsmuSearchScopesEh, gsmuCaseSensitiveEh,
                                                              gsmuWholeWordsEh, gsmuBeginsWithEh};
  bool FPersistentShowing = true;
  bool FPreferSearchToEdit = false;
  Integer FSearchingColumnIndex = -1;
  String FSearchingText;
  TDBGridSearchPanelScopeEh FSearchScope = gssEntireGridEh;
  TShortCut FShortCut;
  bool FVisible = false;
  bool FWholeWords = false;
  IDBGridSearchPanelControlEh* FPanelControl = nullptr;
};

// What the search panel needs of the visible panel control.
class IDBGridSearchPanelControlEh {
public:
  virtual ~IDBGridSearchPanelControlEh() = default;
  // the edit box
  virtual TMRUListEh* MRUList() = 0;
  virtual void SetEditText(const String& Text) = 0;
  virtual void SetEditIsEmptyState(bool Value) = 0;
  virtual bool EditVisible() = 0;
  virtual bool EditFocused() = 0;
  virtual void FocusEdit() = 0;
  // the control
  virtual Integer Height() = 0;
  virtual bool Showing() = 0;
  virtual bool Visible() = 0;
  virtual void CancelSearchEditorMode() = 0;
  virtual void ResetVisibleControls() = 0;
  // the window the grid places: its child at the grid top, or the scroll
  // bar's navigator panel's
  virtual TWinControl* Control() = 0;
  // The height the panel needs for its edit box in its current font.
  virtual Integer CalcAutoHeight() = 0;
  // The edit box takes AFont (not kept).
  virtual void SetEditFont(TFont* AFont) = 0;
  // Reloads the texts of the program's language.
  virtual void LanguageChanged() = 0;
};
