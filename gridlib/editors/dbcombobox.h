// The data-aware combo box: the library's edit with a list of captions
// (Items) and, when KeyItems holds strings, parallel keys that the field
// stores instead of the captions.
//
//   mode        value in the field      text shown
//   key-based   KeyItems[ItemIndex]     Items[ItemIndex]; a stored key
//                                       without caption shows nothing
//   free text   the edit text           the edit text; ItemIndex follows it
//
// Only the first FItemsCount captions can become a value (key-based: the
// shorter of the two lists); later captions are still listed.  A limited
// combo (LimitTextToListValues) acts as a pick list: its inner edit is
// read-only and the control turns every typed character into a search of
// the captions, with completion.  The list is a popup that never takes the
// focus; the combo keeps the keyboard and routes the list's keys to it.
#pragma once

#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/editorevents.h"
#include "gridlib/grid/listboxes.h"
#include "platform/rtl/stringlist.h"

#include <vector>

class TCustomDBComboBoxEh;
class TPopupListboxFormEh;
class TPopupListboxGridEh;

// ---------------------------------------------------------------------------
// TDropDownBoxEh: the list's options

class TDropDownBoxEh : public TPersistent {
  RTL_CLASS(TDropDownBoxEh, TPersistent)
public:
  TDropDownBoxEh() = default;
  static void DescribeProperties(TPropertyTable& Props);
  // From another drop-down box only the placement and size.
  void Assign(TPersistent* Source) override;

  TDropDownAlign Align() const { return FAlign; }
  void SetAlign(TDropDownAlign Value) { FAlign = Value; }
  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  TLSAutoFilterTypeEh AutoFilterType() const { return FAutoFilterType; }
  void SetAutoFilterType(TLSAutoFilterTypeEh Value) { FAutoFilterType = Value; }
  bool AutoFilter() const { return FAutoFilter; }
  void SetAutoFilter(bool Value) { FAutoFilter = Value; }
  Integer Rows() const { return FRows; }
  void SetRows(Integer Value) { FRows = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  // -1 fits the widest caption, a positive value is pixels, anything else
  // the control's width.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

private:
  TDropDownAlign FAlign = daLeft;
  bool FAutoDrop = false;
  TLSAutoFilterTypeEh FAutoFilterType = lsftBeginsWithEh;
  bool FAutoFilter = false;
  Integer FRows = 7;
  bool FSizable = false;
  Integer FWidth = 0;
};

// ---------------------------------------------------------------------------
// TCustomComboBoxStringsEh: the class of Items

class TCustomComboBoxStringsEh : public TStringList {
  RTL_CLASS(TCustomComboBoxStringsEh, TStringList)
public:
  TCustomComboBoxStringsEh() = default;
  // The combo box that owns the list (set right after creating it).
  TCustomDBComboBoxEh* FComboBox = nullptr;

  // The first char of each caption (0 for an empty one), made on demand and
  // kept until the list changes: a search of typed text passes over the
  // captions that differ there without copying each out of the list.
  const std::vector<char16_t>& FirstChars() const;

protected:
  // Every change passes both; either drops the kept chars, so none survive
  // a change, whether or not an update holds back the events.
  void Changing() override;
  void Changed() override;

private:
  mutable std::vector<char16_t> FFirstChars;
  mutable bool FFirstCharsKept = false;
};

// ---------------------------------------------------------------------------
// TCustomDBComboBoxEh

class TCustomDBComboBoxEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBComboBoxEh(TComponent* AOwner);
  ~TCustomDBComboBoxEh() override;

  // properties
  bool CaseInsensitiveTextSearch() const { return FCaseInsensitiveTextSearch; }
  void SetCaseInsensitiveTextSearch(bool Value);
  TDropDownBoxEh* DropDownBox() const { return FDropDownBox; }
  void SetDropDownBox(TDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TStrings* KeyItems() const { return FKeyItems; }
  void SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }
  // Computed while not stored: True with keys and no OnNotInList.
  bool LimitTextToListValues();
  void SetLimitTextToListValues(bool Value);
  bool LimitTextToListValuesStored() const { return FLimitTextToListValuesStored; }
  void SetLimitTextToListValuesStored(bool Value);
  bool ListVisible() const { return FListVisible; }
  TClass PopupListboxClass() const { return FPopupListboxClass; }
  void SetPopupListboxClass(TClass Value) { FPopupListboxClass = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  // Writes at once on a bound control; a failed write shows the field
  // again and raises.
  void SetItemIndex(Integer Value);
  bool KeyBased() const { return FKeyBased; }
  // The list window, made on first use and owned by the control.
  TWinControl* PopupListbox() { return GetPopupListbox(); }
  TWinControl* GetPopupListbox();

  // events
  TCloseUpEventEh OnCloseUp;
  TAcceptEventEh OnClosingUp;
  TNotifyEvent OnDropDown;
  TListGetImageIndexEventEh OnGetItemImageIndex;
  TNotifyEvent OnGetItemsList;
  // Assigned, the combo is no longer limited unless that was set.
  TNotInListEventEh OnNotInList;

  // introduced virtuals, in slot order
  virtual TDropDownBoxEh* CreateDropDownBox();
  virtual TClass GetItemsStringsClass();
  virtual TColor GetDropDownListColor();
  // True when the item index changed; never raises.
  virtual bool LocateItemByText(const String& Text, bool Partial);
  virtual bool ProcessTypedText(const String& Text);
  virtual TFont* GetDropDownListFont();
  virtual Integer CheckItemsList();
  virtual void ApplyItemIndex(Integer Index);
  virtual void UpdateItemIndex();
  virtual void UpdateListboxItemIndex();
  virtual void DropDown(TEditButtonEh* AEditButton);
  virtual void SelectNextValue(bool IsPrior);

  // reimplemented
  void Clear() override;
  TEditButtonEh* CreateEditButton() override;
  TAlignment DefaultAlignment() override;
  Integer DefaultImageIndex() override { return FDefaultItemIndex; }
  String GetPaintCopyText() override;
  Variant GetVariantValue() override;
  bool IsValidChar(Char Key) override;
  void CloseUp(bool Accept) override;
  void DataChanged() override;
  void EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool TopButton,
                               bool& AutoRepeat, bool& Handled) override;
  void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void WriteTextToDataLink() override;
  void ResetMaxLength() override;
  void UpdateEditReadOnly() override;
  void UpdateImageIndex() override;
  void UpdateData() override;

protected:
  // reimplemented
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Click() override;
  void Change() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  // message handlers
  void WMChar(TWMKey& Message);
  void WMClear(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMKillFocus(TWMSetFocus& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void CMCancelMode(TCMCancelMode& Message);
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void CMMouseWheel(TCMMouseWheel& Message);

  // the list's and the lists' notifications
  void ItemsChanged(TObject* Sender);
  void KeyItemsChanged(TObject* Sender);
  void ItemsListChanged();
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
  // The list grid of the list window: the window itself or the grid of a
  // list form; nullptr for a window class of another kind.
  TPopupListboxGridEh* listGrid();
  bool limited() { return LimitTextToListValues(); }
  void applyAutoFilter();
  void clearListFilter();
  void placeList();
  void sizeListWidth();
  void fillList(TPopupListboxFormEh* Form, TPopupListboxGridEh* L);
  Integer widestCaption();
  bool isListRoutedKey(Word Key, TShiftState Shift);
  bool stepByWheel(TShiftState Shift, bool IsPrior);
  void listGetImageIndex(TObject* Sender, Integer ItemIndex, Integer& ImageIndex);

  // fields, in the design's order
  bool FCaseInsensitiveTextSearch = true;
  TDropDownBoxEh* FDropDownBox = nullptr;
  TStrings* FItems = nullptr;
  TStrings* FKeyItems = nullptr;
  bool FLimitTextToListValues = false;
  bool FLimitTextToListValuesStored = false;
  bool FListVisible = false;
  TWinControl* FPopupListbox = nullptr;
  TClass FPopupListboxClass = nullptr;
  bool FWheelEventInListbox = false;
  Integer FDefaultItemIndex = -1;
  Integer FItemIndex = -1;
  Integer FItemsCount = 0;
  bool FKeyBased = false;
  Variant FVarValue = Null();
};

// The published combo box.
class TDBComboBoxEh : public TCustomDBComboBoxEh {
  RTL_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)
public:
  explicit TDBComboBoxEh(TComponent* AOwner) : TCustomDBComboBoxEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
