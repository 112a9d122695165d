// The items of a filter-row cell's drop-down list, placed as objects beside
// the list's strings: a separator line, the two sort commands, the special
// commands (clear, all, empties, not empties, the filter dialog, apply) and
// the data item that stands for every value line.  One instance of each
// exists for the whole program (dbgridunit.h); every list refers to them.
#pragma once

#include "gridlib/base/drawstyle.h"
#include "gridlib/grid/popuplistboxes.h"

RTL_ENUM(TPopupListboxItemEhSpecType, ptFilterSpecItemClearFilter, ptFilterSpecItemAll, ptFilterSpecItemEmpties,
         ptFilterSpecItemNotEmties, ptFilterSpecItemDialog, ptFilterApply)

// The common ground of the filter-row list items: none of them is a plain
// text item of the list.
class TDBGridFilterPopupListboxItemEh : public TPopupListboxItemEh {
  RTL_CLASS(TDBGridFilterPopupListboxItemEh, TPopupListboxItemEh)
public:
  bool ItemQuery() override { return false; }
};

class TPopupListboxItemEhLine : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhLine, TDBGridFilterPopupListboxItemEh)
public:
  bool IsDataItem() override { return false; }
  bool CloseOnExecute(TCustomListboxEh*, Integer) override { return false; }
};

class TPopupListboxItemEhSort : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSort, TDBGridFilterPopupListboxItemEh)
public:
  explicit TPopupListboxItemEhSort(TSortMarkerEh SortState) : FSortState(SortState) {}
  TSortMarkerEh SortState() const { return FSortState; }
  bool IsDataItem() override { return false; }

private:
  TSortMarkerEh FSortState;
};

class TPopupListboxItemEhSpec : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSpec, TDBGridFilterPopupListboxItemEh)
public:
  explicit TPopupListboxItemEhSpec(TPopupListboxItemEhSpecType Type) : FType(Type) {}
  TPopupListboxItemEhSpecType Type() const { return FType; }
  bool IsDataItem() override { return false; }

private:
  TPopupListboxItemEhSpecType FType;
};

class TPopupListboxItemEhData : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhData, TDBGridFilterPopupListboxItemEh)
public:
  bool CloseOnExecute(TCustomListboxEh*, Integer) override { return false; }
};
