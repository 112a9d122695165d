// The data grid's title filter drop-down (TDBGridFilterDropDownForm): the
// value check list with a short menu above the search box (sort ascending
// and descending, clear the grid's filter, clear the column's filter, the
// custom filter dialog) and a cap on the number of checked values when the
// dataset's features ask for one.  One shared form serves every grid; the
// grid sets Column before each opening.
#pragma once

#include "gridlib/base/drawstyle.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/services/filterdropdownforms.h"

class TColumnEh;

namespace dbgridfilterdropdown {
// The commands of the menu rows (the data grid has its own type of the name).
RTL_ENUM(TPopupListboxItemEhSpecType, ptFilterSpecItemClearFilter, ptFilterSpecItemClearColumnFilter,
         ptFilterSpecItemDialog, ptFilterApply)
}  // namespace dbgridfilterdropdown

class TDBGridFilterDropDownForm;

// A menu row that shows a sort marker at its leading edge.
class TDBGridMenuButtonEh : public TMenuButtonEh {
  RTL_CLASS(TDBGridMenuButtonEh, TMenuButtonEh)
public:
  using TMenuButtonEh::TMenuButtonEh;
  TSortMarkerEh SortState() const { return FSortState; }
  void SetSortState(TSortMarkerEh Value) { FSortState = Value; }

  virtual void DrawSortMarker(const TRect& ARect);

protected:
  void Paint() override;

private:
  TSortMarkerEh FSortState = smNoneEh;
};

// The row behaviours of the menu rows: the form is the list's owner.
class TDDFormGridFilterListboxItemEh : public TDDFormFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormGridFilterListboxItemEh, TDDFormFilterPopupListboxItemEh)
public:
  TColumnEh* GetColumn(TCustomListboxEh* Listbox);
  bool IsDataItem() override { return false; }
};

// Sorts the form's column one way.
class TDDFormListboxItemEhSort : public TDDFormGridFilterListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSort, TDDFormGridFilterListboxItemEh)
public:
  explicit TDDFormListboxItemEhSort(TSortMarkerEh ASortState) : FSortState(ASortState) {}
  TSortMarkerEh SortState() const { return FSortState; }
  void Execute(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TShiftState Shift) override;

private:
  TSortMarkerEh FSortState;
};

// Clears a filter, opens the custom filter dialog or applies the checked list.
class TDDFormListboxItemEhSpec : public TDDFormGridFilterListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSpec, TDDFormGridFilterListboxItemEh)
public:
  explicit TDDFormListboxItemEhSpec(dbgridfilterdropdown::TPopupListboxItemEhSpecType AType) : FType(AType) {}
  dbgridfilterdropdown::TPopupListboxItemEhSpecType Type() const { return FType; }
  void Execute(TCustomListboxEh* Listbox, Integer Index, TPoint Pos, TShiftState Shift) override;

private:
  dbgridfilterdropdown::TPopupListboxItemEhSpecType FType;
};

class TDBGridFilterDropDownForm : public TFilterDropDownForm, public TDBGridFilterDropDownFormIntfEh {
  RTL_CLASS_META(TDBGridFilterDropDownForm, TFilterDropDownForm, TDropDownFormClassOf<TDBGridFilterDropDownForm>)
  UI_MESSAGE_MAP
public:
  explicit TDBGridFilterDropDownForm(TComponent* AOwner);
  ~TDBGridFilterDropDownForm() override;
  // The shared form, made on first use and owned by the application.
  static TCustomDropDownFormEh* GetGlobalRef();

  // TDBGridFilterDropDownFormIntfEh
  TCustomForm* Form() override { return this; }
  TStrings* BaseList() override;
  std::vector<bool>& ListValuesCheckingState() override { return TFilterDropDownForm::ListValuesCheckingState(); }
  TColumnEh* Column() override { return FColumn; }
  // The column's grid is watched: its freeing clears Column.
  void SetColumn(TColumnEh* Value) override;
  void InitDataForBaseList() override { TFilterDropDownForm::InitDataForBaseList(); }

  TDBGridMenuButtonEh* ClearColumnFilterButton() const { return FClearColumnFilterButton; }
  TDBGridMenuButtonEh* ClearFilterButton() const { return FClearFilterButton; }
  TDBGridMenuButtonEh* CustomFilterButton() const { return FCustomFilterButton; }
  TDBGridMenuButtonEh* LineMenuButton1() const { return FLineMenuButton1; }
  TDBGridMenuButtonEh* LineMenuButton2() const { return FLineMenuButton2; }
  TDBGridMenuButtonEh* SortButton1() const { return FSortButton1; }
  TDBGridMenuButtonEh* SortButton2() const { return FSortButton2; }
  bool AutoSelectAllOnFilterSearching() const { return FAutoSelectAllOnFilterSearching; }

  // reimplemented
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void SearchTextChanged() override;
  void SelectAllStateChanged(bool IsSelected) override;
  void CheckedStateChanged() override;
  // Refuses, with a message, more checked values than the limit.
  bool CheckSelectedValues() override;
  void InitOpening() override;
  void RealignControls() override;

  // introduced virtuals, in slot order
  // A row with a behaviour closes the form unapplied, then runs it.
  virtual void MenuButtonClick(TObject* Sender);
  // The dataset features' cap on checked values; -1 for none.
  virtual Integer SelectedValuesFilterLimit();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool FAutoSelectAllOnFilterSearching = false;
  void WMSettingChange(TMessage& Message);

private:
  TDBGridMenuButtonEh* makeMenuButton(TCustomListboxItemEh* Item, TSortMarkerEh Marker, bool Line);
  void applyTexts();
  Integer placeButton(TDBGridMenuButtonEh* Button, Integer Top);

  TDBGridMenuButtonEh* FClearColumnFilterButton;
  TDBGridMenuButtonEh* FClearFilterButton;
  TColumnEh* FColumn = nullptr;
  TComponent* FColumnGrid = nullptr;  // watched while it holds FColumn
  TDBGridMenuButtonEh* FCustomFilterButton;
  TDBGridMenuButtonEh* FLineMenuButton1;
  TDBGridMenuButtonEh* FLineMenuButton2;
  TDBGridMenuButtonEh* FSortButton1;
  TDBGridMenuButtonEh* FSortButton2;
};

// The shared form as the grid's interface.
TDBGridFilterDropDownFormIntfEh* GetDBGridFilterDropDownForm();
// The five shared row behaviours, and the grid's getter installed.
void InitializeDBGridFilterDropDownFormsEh();
void FinalizeDBGridFilterDropDownFormsEh();
