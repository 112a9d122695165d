// The value check list drop-down (TFilterDropDownForm): a search box, a
// check list whose row 0 checks or unchecks every shown value, and OK and
// Cancel.  It knows nothing of grids: the caller fills BaseList, calls
// InitDataForBaseList, marks ListValuesCheckingState, runs the form through
// the drop-down protocol and reads both back when it closes with OK.
//
//   BaseList          "a"  "b"  "c"            search "b":
//   rows              (select all)  "b"
//   FListRefChecking  -1            1          row -> BaseList index
//
// Values hidden by the search keep their flags.  Every row of every such
// list points at one of two shared row behaviours (a value row, the
// select-all row), made by the services' start-up.
#pragma once

#include "gridlib/editors/dropdownforms.h"
#include "gridlib/grid/listboxes.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/controls.h"

#include <vector>

class TButton;
class TDBEditEh;
class TFilterDropDownForm;
class TPanel;
class TStringList;

// The check list: item objects decide how each row draws and reacts.
class TFilterDropDownFormListboxEh : public TCustomListboxEh {
  RTL_CLASS(TFilterDropDownFormListboxEh, TCustomListboxEh)
public:
  using TCustomListboxEh::TCustomListboxEh;
  using TCustomListboxEh::DefaultRowHeight;

protected:
  TGridSelectionDrawStyleEh DefaultSelectionStyle() override;
};

// What the rows of the form's list share: the form is the list's owner.
class TDDFormFilterPopupListboxItemEh : public TCustomListboxItemEh {
  RTL_CLASS(TDDFormFilterPopupListboxItemEh, TCustomListboxItemEh)
public:
  TFilterDropDownForm* GetDropDownForm(TCustomListboxEh* Listbox);
};

// A value row: a check box for the value's flag, its text and the search hits.
class TDDFormListboxItemEhData : public TDDFormFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhData, TDDFormFilterPopupListboxItemEh)
public:
  bool ItemQuery() override { return false; }
  // An empty value shows as "(Пустые)".
  String GetDisplayText(TCustomListboxEh* Listbox, Integer DataIndex) override;
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  void MouseDown(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseMove(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TShiftState Shift) override;
  void MouseUp(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton Button, TShiftState Shift) override;
  // Toggles the row's value.
  void Execute(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TShiftState Shift) override;
};

// Row 0: checks every shown value, or unchecks them when any is checked.
class TDDFormListboxItemEhSelectAll : public TDDFormFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSelectAll, TDDFormFilterPopupListboxItemEh)
public:
  bool ItemQuery() override { return false; }
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  void MouseDown(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseUp(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TMouseButton Button, TShiftState Shift) override;
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TShiftState Shift) override;
};

// The two shared row behaviours; nullptr before the services' start-up.
TDDFormListboxItemEhData* DDFormListboxItemEhData();
TDDFormListboxItemEhSelectAll* DDFormListboxItemEhSelectAll();
void InitializeFilterDropDownFormsEh();
void FinalizeFilterDropDownFormsEh();

// A flat, menu-item-like row; a "-" caption draws a separator.
class TMenuButtonEh : public TCustomControl {
  RTL_CLASS(TMenuButtonEh, TCustomControl)
  UI_MESSAGE_MAP
public:
  explicit TMenuButtonEh(TComponent* AOwner);

  // The row behaviour the form runs on a click (not owned).
  TCustomListboxItemEh* ActionItem() const { return FActionItem; }
  void SetActionItem(TCustomListboxItemEh* Value) { FActionItem = Value; }
  Integer CaptionMargin() const { return FCaptionMargin; }
  void SetCaptionMargin(Integer Value) { FCaptionMargin = Value; }
  TFilterDropDownForm* DropDownForm() const { return FDropDownForm; }
  void SetDropDownForm(TFilterDropDownForm* Value) { FDropDownForm = Value; }
  bool MouseInControl() const { return FMouseInControl; }
  bool IsLine();

protected:
  void Paint() override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

private:
  TCustomListboxItemEh* FActionItem = nullptr;
  bool FMouseInControl = false;
  Integer FCaptionMargin = 0;
  TFilterDropDownForm* FDropDownForm = nullptr;
};

class TFilterDropDownForm : public TCustomDropDownFormEh {
  RTL_CLASS_META(TFilterDropDownForm, TCustomDropDownFormEh, TDropDownFormClassOf<TFilterDropDownForm>)
public:
  explicit TFilterDropDownForm(TComponent* AOwner);
  ~TFilterDropDownForm() override;

  TStringList* BaseList() const { return FBaseList; }
  std::vector<bool>& ListValuesCheckingState() { return FListValuesCheckingState; }
  // Row -> index in BaseList, -1 for the select-all row.
  const std::vector<Integer>& ListRefCheckingState() const { return FListRefCheckingState; }
  TFilterDropDownFormListboxEh* FilterList() const { return FFilterList; }
  TDBEditEh* SearchEdit() const { return FSearchEdit; }
  TCheckBoxState SelectAllState() const { return FSelectAllState; }
  Integer MenuItemHeight() const { return FMenuItemHeight; }
  Integer LeftMargin() const { return FLeftMargin; }
  Integer PopupListboxDownIndex() const { return FPopupListboxDownIndex; }
  Integer PopupListboxDragHoverIndex() const { return FPopupListboxDragHoverIndex; }
  bool PressInProgress() const { return FPopupListboxDownIndex >= 0; }

  // components, in their declaration order
  TPanel* Panel1;
  TButton* bOk;
  TButton* bCancel;

  // introduced virtuals, in slot order
  // Rebuilds the rows from BaseList under the search text; a key waiting
  // for the search box stops the rebuild, the next change redoes it.
  virtual void UpdateFilterListItems();
  virtual void SearchEditButtonClick(TObject* Sender, bool& Handled);
  // Space runs the current row's behaviour and is swallowed.
  virtual void FilterListKeyPress(TObject* Sender, Char& Key);
  virtual void SearchTextChanged() {}
  virtual void SelectAllStateChanged(bool IsSelected);
  virtual void CheckedStateChanged() {}
  // Asked by OK; false keeps the form open.
  virtual bool CheckSelectedValues() { return true; }
  virtual void InitOpening();
  // Gives entries without an object the value row; one cleared flag each.
  virtual void InitDataForBaseList();
  virtual void ClearAllSelected();
  // The flags of the shown values; hidden values keep theirs.
  virtual void SelectFilteredStateForRows(bool IsSelected);
  virtual void RealignControls();

  void UpdateSelectAllState();
  void CustomDropDownFormEhInitForm(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void bOkClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void CustomDropDownFormEhKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // the row behaviours' part
  void SetSelectAllState(TCheckBoxState Value) { FSelectAllState = Value; }
  void RowMouseDown(Integer Row);
  void RowMouseMove(Integer Row);
  void RowMouseUp(Integer Row, TPoint Pos, bool SelectAllRow);
  // The row is between the press and the hover row.
  bool RowPressed(Integer Row) const;

  void PaintFormBorder() override;

protected:
  // Ctrl+V outside the search box pastes into it, on one line.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Lays the search box out below Top and the list below it, down to the
  // buttons' panel, the margin on the side the reading starts.
  void placeSearchAndList(Integer Top);

  Integer FMenuItemHeight = 0;
  Integer FLeftMargin = 0;

private:
  void searchEditChange(TObject* Sender);
  void rangeToggle(Integer From, Integer To);

  TStringList* FBaseList;
  TFilterDropDownFormListboxEh* FFilterList;
  bool FInternalSearchEditChanging = false;
  std::vector<Integer> FListRefCheckingState;
  std::vector<bool> FListValuesCheckingState;
  Integer FPopupListboxDownIndex = -1;
  Integer FPopupListboxDragHoverIndex = -1;
  TDBEditEh* FSearchEdit;
  TCheckBoxState FSelectAllState = cbUnchecked;
};
