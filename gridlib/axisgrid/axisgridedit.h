// TDBAxisGridInplaceEdit: the axis grid's cell editor, on the base grid's
// editor host.  The grid makes one (CreateEditor) and reuses it for every
// cell; it always edits the grid's selected bar and writes through the
// grid's edit state (edit text, edit key value) and the bar's single write
// path.  The data grid's editor derives from it.
//
// Configuration, on every show or move: UpdateContents takes the bar's
// style, font, colour, read-only state, mask and limit; then
// UpdateCoreControlBounds lays out the buttons box, decides which button
// takes the default action and settles the effective edit style, which
// picks the drop-down control (SelectActiveList).
//
// Lists.  A style has at most one drop-down: a pick list, the bar's data
// list, a calendar or a calculator (FActiveList); the recent-entries list
// is apart and closes whenever the other opens.  States: closed
// (FListVisible and FDroppedDown False) -> open (DropDown: both True) ->
// closed (CloseUp).  The editor owns the pick list, calendar, calculator,
// recent-entries control, buttons box and lookup source; the data list and
// the recent-entries list object belong to the bar.
//
// The unit is split by concern: axisgridedit.cpp (set-up, geometry,
// painting, focus), axisgrideditkeys.cpp (keys, typing, clipboard) and
// axisgrideditlists.cpp (lists and buttons).
#pragma once

#include "gridlib/editors/dbedit.h"
#include "gridlib/grid/inplaceedit.h"

class IDataListBoxEh;
class IDataListDropDownEh;
class TAxisBarEh;
class TControlCanvas;
class TCustomDBAxisGridEh;
class TDataSource;
class TDataSet;
class TEditButtonControlEh;
class TEditButtonEh;
class TEditButtonsBoxEh;
class TField;
class TMRUListEh;
class TMRUListboxEh;
class TPopupListboxFormEh;
class TWinControl;

// The cell editor's styles; the platform's grid unit has a smaller type of
// the same meaning, which this one stands beside.
RTL_ENUM(TEditStyle, esSimple, esEllipsis, esPickList, esLookupDataList, esDateCalendar, esUpDown, esDropDown,
         esAltUpDown, esAltDropDown, esAltCalendar, esAltPickList, esAltLookupDataList, esDataList, esAltDataList)

// The style groups; each "Alt" style belongs to its plain twin's groups.
bool IsListStyleEh(TEditStyle Style);
bool IsDataListStyleEh(TEditStyle Style);
bool IsPickStyleEh(TEditStyle Style);
bool IsCalendarStyleEh(TEditStyle Style);
bool IsUpDownStyleEh(TEditStyle Style);
bool IsDropDownStyleEh(TEditStyle Style);

// A decimal point or comma typed into a platform numeric field stands for
// the locale's decimal separator; any other character stays.
Char NumericTypedCharEh(TField* Field, Char Ch);

// The private message the editor purges when it is placed again.
inline constexpr gdi::UINT WM_EDITOR_DEFERRED_EH = gdi::WM_USER + 102;

// ---------------------------------------------------------------------------
// TDBAxisGridInplaceEdit

class TDBAxisGridInplaceEdit : public TInplaceEdit, public IComboEditEh {
  RTL_CLASS(TDBAxisGridInplaceEdit, TInplaceEdit)
  UI_MESSAGE_MAP
public:
  explicit TDBAxisGridInplaceEdit(TComponent* AOwner);
  void BeforeDestruction() override;

  TCustomDBAxisGridEh* GetGrid() const;
  // The grid's bar at its selected index; nil without one.
  TAxisBarEh* GetSelectedAxisBar() const;

  // properties
  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value);
  TEditStyle EditButtonStyle() const { return FEditButtonStyle; }
  void SetEditButtonStyle(TEditStyle Value);
  bool WordWrap() const { return FWordWrap; }
  // Recreates the window: the inner edit's styles depend on it.
  void SetWordWrap(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  TEditButtonsBoxEh* ButtonsBox() const { return FButtonsBox; }
  TDataSource* LookupSource() const { return FLookupSource; }
  bool DroppedDown() const { return FDroppedDown; }
  bool VisibleListWantFocus() const { return FVisibleListWantFocus; }
  TPopupListboxFormEh* PickList() const { return FPickList; }
  TMRUListboxEh* MRUListControl() const { return FMRUListControl; }
  IDataListBoxEh* DataList() const { return FDataList; }
  // Whether the read-only state came from the bar's cell-parameters event
  // rather than from the grid's own refresh.
  bool ReadOnlyAssigned() const { return FReadOnlyStored; }
  void SetReadOnlyAssigned(bool Value) { FReadOnlyStored = Value; }
  // Sets ReadOnly and marks it as set explicitly.
  void SetExplicitReadOnly(bool Value);

  // the drop-down list
  TWinControl* ActiveList() const { return FActiveList; }
  bool ListVisible() const { return FListVisible; }
  // While locked, CloseUp leaves the list open (the grid refreshes the
  // editor under an open list).
  void LockListClose() { ++FLockCloseList; }
  void UnlockListClose() { --FLockCloseList; }
  bool ListCloseLocked() const { return FLockCloseList > 0; }
  void SelectActiveList();
  // IComboEditEh
  void CloseUp(bool Accept) override;
  bool IsNumericDropDownStyle();
  void ApplyListTextFilter(const String& Text);
  void ApplyPickListFilter();
  void DisableListControls();
  void EnableListControls();
  void ShowMRUList();
  void CloseMRUList(bool Accept);
  // The window receiving a key that belongs to the open list.
  TWinControl* GetPopupCalculator();

  // the editor's buttons
  Integer FirstVisibleButtonIndex();
  bool GetMainButtonAlwaysDown();
  void SetMainButtonAlwaysDown(bool Value);
  bool ButtonPressed() { return GetMainButtonAlwaysDown(); }
  // The bar whose main button is held down; nil when none is.
  TAxisBarEh* PressedBar();
  void SetButtonPressed(bool Value, TAxisBarEh* Bar);
  // The main edit button first, then the further ones; nil when no visible
  // button has the key combination as its shortcut.
  TEditButtonEh* FindEditButtonByShortCut(Word Key, TShiftState Shift, Integer& Index);
  void UpdateEditButtons();
  void UpdateButtonsDefaultAction();
  void UpdateEditStyle();
  void StepValue(bool DownButton);

  // text
  String GetTextWithoutSelection();
  void UpdateEditValueFromText();
  bool DoListKeys(Word& Key, TShiftState Shift);

  // ---- reimplemented virtuals of TInplaceEdit, in its slot order ----
  TRect GetCoreControlRect() override;
  bool DoClipboardCut(TMessage& Message) override;
  bool DoClipboardPaste(TMessage& Message) override;
  bool DoClipboardClear(TMessage& Message) override;
  TInplaceEditCoreControl* CreateEditCoreControl() override;
  void UpdateCoreControlBounds() override;
  void TranslateCharKeyStr(String& S) override;
  void CoreControlKillFocus(gdi::HWND FocusedWindow) override;
  void UpdateContents() override;
  void Hide() override;
  void Invalidate() override;

  // ---- introduced virtuals, in slot order ----
  virtual void UpdateImageIndex();
  virtual bool ListMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void CreateMRUListControl();
  virtual bool IsDropDownClosePending(TEditButtonControlEh* ButtonControl, TEditButtonEh* EditButton);
  virtual void EditButtonDefaultAction(bool DownButton, bool& Handled);
  virtual TRect CalcEditRect();
  virtual void ShowButtonDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* ButtonControl,
                                      bool& Handled);
  virtual void CreateEditButtonControl(TEditButtonControlEh*& Control);
  virtual void DropDown();
  virtual void EditButtonClick(TObject* Sender);
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void GetVarValue(Variant& Value);
  virtual void SetVarValue(const Variant& Value);
  virtual void UserTextChanged();

  // list events
  void PickListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DataListMouseCloseUp(TObject* Sender, bool Accept);
  void MRUListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // keys: the inner edit's filter and the editor's handlers
  // True when the message was taken and must go no further.
  bool FilterKeyMessage(TMessage& Message);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // After every message of the inner edit: the recent-entries refresh.
  void AfterCoreMessage();
  void DoKeyMessage(TMessage& Message) override;

protected:
  // reimplemented
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void DefaultHandler(TMessage& Message) override;

  // message handlers
  void CMCancelMode(TCMCancelMode& Message);
  void WMCommand(TMessage& Message);
  void WMSetFocus(TWMSetFocus& Message);

  // the editor text and the grid's edit text together
  void setTextAndGrid(const String& Text);
  // The bar's list dataset located by its list field (partial, then
  // case-insensitive partial); False when it has none or no record matches.
  bool locateInList(TDataSet* List, const String& S);
  Variant listKeyValue(TAxisBarEh* Bar, TDataSet* List);
  void followKeyInList();

private:
  friend class TDBAxisGridnplaceEditCoreControl;
  void checkSelectionActive();
  bool deleteKey(Word& Key);
  bool backspaceKey(Word& Key);
  bool wordWrapLineKey(Word Key, TShiftState Shift);
  bool specRowKey(Word Key, TShiftState Shift);
  void typedInDataList(String& Text);
  void typedInPickList(String& Text);
  void pasteFreeText(const String& Clip);
  void pasteListText(const String& Clip);
  void selectDataList(TAxisBarEh* Bar);
  // The data list box as the active list; nil when another list is active.
  IDataListDropDownEh* activeDataList() const;
  bool dropDownDataList(IDataListDropDownEh* Box);
  void bindDataList(IDataListDropDownEh* Box, TAxisBarEh* Bar, TDataSet* List);
  Integer dataListWidth(IDataListDropDownEh* Box, TAxisBarEh* Bar);
  void closeUpDataList(IDataListDropDownEh* Box, Variant& Key, bool& Selected);
  void acceptDataList(IDataListDropDownEh* Box, const Variant& Key, bool Selected);
  void dataListColumnMoved(TObject* Sender);
  static bool keyFieldsModifiable(TAxisBarEh* Bar);
  static bool listAutoFilter(TAxisBarEh* Bar);
  void dropDownPickList();
  void dropDownCalendar();
  void dropDownCalculator();
  void closeUpPickList(Variant& Key, bool& Selected);
  void listClosed(TWinControl* Control, bool Accept);
  void acceptPickList(const Variant& Key, bool Selected);
  void acceptCalendar();
  void acceptCalculator();
  TEditButtonEh* editButtonOf(TObject* Sender);
  bool isDestroying() const { return ComponentState().Contains(csDestroying); }

  TWinControl* FActiveList = nullptr;
  TEditButtonsBoxEh* FButtonsBox = nullptr;
  IDataListBoxEh* FDataList = nullptr;
  bool FDroppedDown = false;
  TEditStyle FEditButtonStyle = esSimple;
  TEditStyle FEditStyle = esSimple;
  Integer FImageIndex = 0;
  bool FListColumnMothed = false;
  Integer FLockCloseList = 0;
  TDataSource* FLookupSource = nullptr;
  TMRUListEh* FMRUList = nullptr;
  TMRUListboxEh* FMRUListControl = nullptr;
  bool FNoClickCloseUp = false;
  TPopupListboxFormEh* FPickList = nullptr;
  TWinControl* FPopupCalculator = nullptr;
  TWinControl* FPopupMonthCalendar = nullptr;
  bool FUserTextChanged = false;
  bool FWordWrap = false;
  Integer FFixedDownButton = -1;
  bool FListVisible = false;
  bool FVisibleListWantFocus = false;
  bool FReadOnlyStored = false;
  // Set by KeyDown for a key that moves the caret between wrapped lines:
  // the inner edit keeps it from the grid.
  bool FKeepKeyInEdit = false;
};

// ---------------------------------------------------------------------------
// TDBAxisGridnplaceEditCoreControl: the inner edit, always a multi-line
// edit control; single-line behaviour comes from its horizontal auto-scroll
// and the editor's key handling.

class TDBAxisGridnplaceEditCoreControl : public TInplaceEditCoreControl {
  RTL_CLASS(TDBAxisGridnplaceEditCoreControl, TInplaceEditCoreControl)
public:
  explicit TDBAxisGridnplaceEditCoreControl(TComponent* AOwner);
  ~TDBAxisGridnplaceEditCoreControl() override;

  TControlCanvas* Canvas() const { return FCanvas; }
  TDBAxisGridInplaceEdit* Editor() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TControlCanvas* FCanvas = nullptr;
};
