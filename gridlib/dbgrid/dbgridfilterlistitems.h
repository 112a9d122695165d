// The items of a filter-row cell's drop-down list, placed as objects beside
// the list's strings: a separator line, the two sort commands, the special
// commands (clear, all, empties, not empties, the filter dialog, apply) and
// the data item that stands for every value line.  One instance of each
// exists for the whole program (dbgridunit.h); every list refers to them.
#pragma once

#include "gridlib/base/drawstyle.h"
#include "gridlib/grid/popuplistboxes.h"

class TColumnEh;
class TGridDataGroupLevelEh;

RTL_ENUM(TPopupListboxItemEhSpecType, ptFilterSpecItemClearFilter, ptFilterSpecItemAll, ptFilterSpecItemEmpties,
         ptFilterSpecItemNotEmties, ptFilterSpecItemDialog, ptFilterApply)

// The sort command of a list that a grouping level's box opened: the down
// marker sorts the level ascending, the up marker descending.
void SortGroupLevelByMarker(TGridDataGroupLevelEh* Level, TSortMarkerEh Marker);

// The common ground of the filter-row list items: none of them is a plain
// text item of the list.
class TDBGridFilterPopupListboxItemEh : public TPopupListboxItemEh {
  RTL_CLASS(TDBGridFilterPopupListboxItemEh, TPopupListboxItemEh)
public:
  bool ItemQuery() override { return false; }

  // ---- introduced virtuals, in slot order ----
  // The column the list serves: the grid's in-title filter list column
  // when the grid owns the list, else the column of the filter editor that
  // owns the list (or the list's form).
  virtual TColumnEh* GetColumn(TCustomListboxEh* Sender);
  // The grouping level the list serves: the grid's in-title filter list
  // level when the grid owns the list, else none.
  virtual TGridDataGroupLevelEh* GetDataGroupLevel(TCustomListboxEh* Sender);
};

class TPopupListboxItemEhLine : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhLine, TDBGridFilterPopupListboxItemEh)
public:
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  bool IsDataItem() override { return false; }
  bool CloseOnExecute(TCustomListboxEh*, Integer) override { return false; }
};

class TPopupListboxItemEhSort : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSort, TDBGridFilterPopupListboxItemEh)
public:
  explicit TPopupListboxItemEhSort(TSortMarkerEh SortState) : FSortState(SortState) {}
  TSortMarkerEh SortState() const { return FSortState; }
  // The item's sort marker in the box where the other items have theirs.
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  bool IsDataItem() override { return false; }
  // A grouping level takes the item's order (ascending for the down marker);
  // otherwise the column's title takes the item's sort marker, and the grid
  // sorts.
  void Execute(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint InItemPos, TShiftState Shift) override;

private:
  TSortMarkerEh FSortState;
};

class TPopupListboxItemEhSpec : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSpec, TDBGridFilterPopupListboxItemEh)
public:
  explicit TPopupListboxItemEhSpec(TPopupListboxItemEhSpecType Type) : FType(Type) {}
  TPopupListboxItemEhSpecType Type() const { return FType; }
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint InItemPos, TShiftState Shift) override;

private:
  TPopupListboxItemEhSpecType FType;
};

// A value line with its tick box.  A click toggles one tick; Enter leaves
// only the item ticked; a drag gives the dragged range the opposite of the
// first item's tick.  Every change becomes the column's condition at once.
class TPopupListboxItemEhData : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhData, TDBGridFilterPopupListboxItemEh)
public:
  String GetDisplayText(TCustomListboxEh* Listbox, Integer DataIndex) override;
  void DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect, TGridDrawState State) override;
  void MouseDown(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint InItemPos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseMove(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void KeyPress(TCustomListboxEh*, Integer, Char&, TShiftState, bool&) override {}
  void Execute(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void QueryCloseOnExecute(TCustomListboxEh* Listbox, Integer DataIndex, TPoint Point, TMouseButton Button,
                           TShiftState Shift, bool& IsCloseListbox) override;
  bool CloseOnExecute(TCustomListboxEh*, Integer) override { return false; }
};
