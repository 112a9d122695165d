// TDBGridEhCenter: the replaceable behaviour centre of the data grids.
// Wherever a grid takes a decision an application may want to change for
// all its grids at once, it asks its centre: how sorting and filtering reach
// the dataset, how text is located and records moved, the first sort
// direction of a column, which settings are kept.  Each default lives in a
// Default... operation, so a descendant or an event changes one decision and
// keeps the others.
//
// Dataset routing goes to the features registered for the dataset's class
// (datasetfeatureshook.h); without a data source, a dataset or features it
// does nothing or answers false, unless a fallback is named.
#pragma once

#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/dbgrid/settingskeeperoptions.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/ui/graphics/geometry.h"

#include <vector>

struct TCellAreaTypeEh;
class TGroupDataTreeNodeEh;
class TAxisColCellParamsEh;
class TColumnEh;
class TCustomDBGridEh;
class TFont;
class TPopupMenu;
class TStrings;

RTL_ENUM(TSortOrderEh, soAscEh, soDescEh)
RTL_ENUM(TGroupFooterValueTypeEh, gfvNonEh, gfvSumEh, gfvAvgEh, gfvCountEh, gfvMaxEh, gfvMinEh, gfvStaticTextEh,
         gfvCustomEh)
RTL_ENUM(TDBGridEhStyleIndicatorTitleMenuEh, itmVisibleColumnsEh, itmCut, itmCopy, itmPaste, itmDelete,
         itmSelectAll)
using TDBGridEhStyleIndicatorTitleMenusEh = TSet<TDBGridEhStyleIndicatorTitleMenuEh>;

using TLocateTextEventEh =
    TMethodPtr<bool(TObject* Sender, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                    TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                    TLocateTextTreeFindRangeEh TreeFindRange)>;

// A menu item that keeps the grid it acts on and any object it refers to,
// such as a footer column item (neither owned).
class TDBGridEhMenuItem : public TMenuItemEh {
  RTL_CLASS(TDBGridEhMenuItem, TMenuItemEh)
public:
  using TMenuItemEh::TMenuItemEh;
  TCustomDBGridEh* Grid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  TObject* TagObject() const { return FTagObject; }
  void SetTagObject(TObject* Value) { FTagObject = Value; }

private:
  TCustomDBGridEh* FGrid = nullptr;
  TObject* FTagObject = nullptr;
};

// A standard item of the indicator title menu: the grid and which command.
class TDBGridEhIndicatorTitleMenuItemEh : public TDBGridEhMenuItem {
  RTL_CLASS(TDBGridEhIndicatorTitleMenuItemEh, TDBGridEhMenuItem)
public:
  using TDBGridEhMenuItem::TDBGridEhMenuItem;
  TDBGridEhStyleIndicatorTitleMenuEh TitleMenu() const { return FTitleMenu; }
  void SetTitleMenu(TDBGridEhStyleIndicatorTitleMenuEh Value) { FTitleMenu = Value; }

private:
  TDBGridEhStyleIndicatorTitleMenuEh FTitleMenu = itmVisibleColumnsEh;
};

// An item of the visible-columns submenu: the column it shows or hides.
class TColumnEhMenuItem : public TMenuItemEh {
  RTL_CLASS(TColumnEhMenuItem, TMenuItemEh)
public:
  using TMenuItemEh::TMenuItemEh;
  TColumnEh* Column() const { return FColumn; }
  void SetColumn(TColumnEh* Value) { FColumn = Value; }

private:
  TColumnEh* FColumn = nullptr;
};

using TDBGridEhBuildIndicatorTitleMenuEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)>;
// A click in a grid's cell; Processed stops the centre's default click.
using TDBGridEhCenterCellMouseClickEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                    TPoint InCellMousePos, bool& Processed)>;
// A press on a grid's indicator title cell; Processed stops the default.
using TDBGridEhCenterIndicatorTitleMouseDownEventEh = TDBGridEhCenterCellMouseClickEventEh;

// The customize-columns dialog's launcher: shows the dialog of FormClass
// (nil: the standard one) for Grid, keeps its size in FormSize, and answers
// whether the user confirmed.  Unset until the dialog's unit stores it.
using TExecuteCustomizeColumnsDialogProcEh = bool (*)(TCustomDBGridEh* Grid, TSize& FormSize, TClass FormClass);
extern TExecuteCustomizeColumnsDialogProcEh ExecuteCustomizeColumnsDialogProc;

class TDBGridEhCenter : public TPersistent {
  RTL_CLASS(TDBGridEhCenter, TPersistent)
public:
  TDBGridEhCenter() = default;
  // Detaches every registered grid (last first), which keeps no centre.
  ~TDBGridEhCenter() override;

  // registration
  void AddChangeNotification(TCustomDBGridEh* Grid);
  void RemoveChangeNotification(TCustomDBGridEh* Grid);
  bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
  void Changed() {}

  // settings
  Integer ColWidthsOptimizationMaxWaitingTime = 2000;  // milliseconds
  bool FilterEditCloseUpApplyFilter = false;
  TDBGridEhStyleIndicatorTitleMenusEh IndicatorTitleMenus{itmVisibleColumnsEh, itmCut,    itmCopy,
                                                          itmPaste,            itmDelete, itmSelectAll};
  bool IndicatorTitleVisibleColumnsMenuAsDialog = true;
  bool PreferEditFormatForNumberFields = false;
  TSTFilterDefaultOperatorEh STFilterDefaultBooleanOperator = fdoAuto;
  TSTFilterDefaultOperatorEh STFilterDefaultDateTimeOperator = fdoAuto;
  TSTFilterDefaultOperatorEh STFilterDefaultNumberOperator = fdoAuto;
  TSTFilterDefaultOperatorEh STFilterDefaultStringOperator = fdoAuto;
  bool TryUseViewScroll = true;
  bool UseExtendedScrollingForMemTable = true;
  TSize DBGridEhCustomizeColumnsDialogSize{0, 0};
  // The dialog's form class; nil for the standard one.
  TClass CustomizeColumnsDialogFormClass = nullptr;
  TNotifyEvent OnApplyFilter;
  TDBGridEhFillSTFilterListValuesEvent OnFillSTFilterListValues;
  TDBGridEhBuildIndicatorTitleMenuEventEh OnBuildIndicatorTitleMenu;
  TDBGridEhCenterCellMouseClickEventEh OnCellMouseClick;
  TDBGridEhCenterIndicatorTitleMouseDownEventEh OnIndicatorTitleMouseDown;
  TNotifyEvent OnApplySorting;
  TLocateTextEventEh OnLocateText;

  // introduced virtuals, in slot order (of those built so far)
  virtual bool DefaultLocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                 TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                 TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                 Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);
  virtual bool DefaultMoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo, bool CheckOnly);
  virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                          TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                          TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange, Integer TimeOut,
                          TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);
  virtual bool MoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo, bool CheckOnly);
  virtual void ApplyFilter(TCustomDBGridEh* AGrid);
  virtual void ApplySimpleTextFilter(TCustomDBGridEh* AGrid, const String& FieldNames, TLSAutoFilterTypeEh Operation,
                                     const String& FilterText);
  virtual void ApplySorting(TCustomDBGridEh* AGrid);
  virtual void ExecuteFindDialog(TCustomDBGridEh* AGrid, const String& Text, const String& FieldName, bool Modal);
  // The width of the grid's record-number area: its
  // DefaultCalcIndicatorRowNumAreaWidth.
  virtual Integer CalcIndicatorRowNumAreaWidth(TCustomDBGridEh* Grid);
  virtual bool CanColumnValueReadAsText(TCustomDBGridEh* Grid, TColumnEh* Column);
  virtual bool ColumnValueTypeIsComparable(TCustomDBGridEh* Grid, TColumnEh* Column);
  virtual TColumnEhSettingsKeeperOptions GetColumnSettingsKeeperOptions(TCustomDBGridEh* Grid);
  virtual TSortMarkerEh GetFirstSortMarkerState(TCustomDBGridEh* Grid, TColumnEh* Column);
  virtual TDBGridEhSettingsKeeperOptions GetGridSettingsKeeperOptions(TCustomDBGridEh* Grid);
  virtual String GetGroupFooterFunctionNames(TGroupFooterValueTypeEh AFooterValueType);
  // Raises Exception for smNoneEh.
  virtual TSortOrderEh GetSortOrderForSortMarker(TCustomDBGridEh* Grid, TColumnEh* Column, TSortMarkerEh SortMarker);
  virtual TSTFilterDefaultOperatorEh GetSTFilterDefaultOperator(TCustomDBGridEh* Grid, TColumnEh* Column,
                                                                const TSTFilterExpressionEh& FExpression);
  // Appends the search panel's option items (the shared ones, moved here)
  // to PopupMenu; they keep the menu open when clicked, but for "close".
  virtual void BuildSearchPanelOptionsPopupMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
  virtual void DefaultApplyFilter(TCustomDBGridEh* AGrid);
  virtual void DefaultApplySorting(TCustomDBGridEh* AGrid);
  virtual void MenuSearchPanelOptionsClick(TObject* Sender);
  // The indicator title's menu: OnBuildIndicatorTitleMenu, else the
  // default.  A nil PopupMenu takes the shared menu, emptied.
  virtual void BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
  // The customize-columns item (with the dialog flag) or the visible-columns
  // submenu, then cut, copy, paste, delete and select all, each as the
  // grid's checks allow.
  virtual void DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
  // The command lines of a filter-row cell's list: the dataset's features
  // choose them when it has any, else all of them.
  virtual void DefaultFillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items);
  // The data lines of a filter-row cell's list: the dataset's features
  // fill them when it has any, else StandardFillSTFilterListDataValues.
  virtual void DefaultFillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items);
  // Shows or hides the item's column; the last visible column stays.
  virtual void MenuVisibleColumnClick(TObject* Sender);
  virtual void ShowCustomizeColumnsDialog(TCustomDBGridEh* Grid);
  // The standard items' clicks.
  void IndicatorTitleMenuItemClick(TObject* Sender);
  // A grid's cell click: OnCellMouseClick, then unless it processed the
  // click DefaultCellMouseClick (nothing here).
  virtual void CellMouseClick(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                              const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos);
  virtual void DefaultCellMouseClick(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                     const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {}
  // A press on the grid's indicator title cell (X, Y in the cell):
  // OnIndicatorTitleMouseDown, then unless it processed the press
  // DefaultIndicatorTitleMouseDown, which hands it back to the grid's
  // IndicatorTitleMouseDown.
  virtual void IndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                       Integer X, Integer Y);
  virtual void DefaultIndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                              TShiftState Shift, Integer X, Integer Y);
  // A cell's popup menu and the grid's additions to a composite menu: the
  // grid's own choice (InternalGetCellPopupMenu, InternalBuildCellPopupMenu).
  virtual TPopupMenu* GetCellPopupMenu(TCustomDBGridEh* Grid, TPoint MousePos, TGridCoord Cell,
                                       TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                       bool InplaceEditorVisible, TColumnEh* AColumn,
                                       TGroupDataTreeNodeEh* AGroupDataNode);
  virtual void BuildCellPopupMenu(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                  TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                  bool InplaceEditorVisible, TColumnEh* AColumn,
                                  TGroupDataTreeNodeEh* AGroupDataNode);
  // Hooks asked for every data and title cell and before the row detail
  // panel opens or closes; they change nothing here.
  virtual void GetColCellParams(TCustomDBGridEh* Grid, TColumnEh* Column, bool EditMode,
                                TAxisColCellParamsEh* Params) {}
  virtual void GetTitleParams(TCustomDBGridEh* Grid, TColumnEh* Column, TFont* AFont, TColor& Background,
                              TSortMarkerEh& SortMarker, bool IsDown) {}
  virtual void RowDetailPanelShow(TObject* Sender, bool& CanShow) {}
  virtual void RowDetailPanelHide(TObject* Sender, bool& CanHide) {}
  // The command lines of a filter-row cell's list, each with its shared
  // item: the two sorts and a line when a click on the title sorts, clear,
  // apply unless the filter row applies at once, the dialog, all, and the
  // not-empties and empties lines when asked for.
  // The column's distinct values among the records the other columns'
  // conditions let through (the column's cached value list filtered by
  // them), key-list values shown as their pick-list texts and sorted.
  virtual void StandardFillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items);
  virtual void StandardFillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items,
                                                     bool AddEmpties, bool AddNotEmpties);

private:
  // The customize-columns item or the visible-columns submenu, then the
  // clipboard and select-all items.
  void addStandardIndicatorTitleItems(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu);
  // A copy of each item of Dropdown, bound to it, after a line.
  void addDropdownMenuCopies(TPopupMenu* Dropdown, TPopupMenu* PopupMenu);

  std::vector<TCustomDBGridEh*> FGrids;
};

// Frees the shared search-option menu items (the unit's shutdown).
void FreeSearchPanelOptionsMenuItemsEh();
// Frees the indicator title's standard items, then its shared menu.
void FreeIndicatorTitleMenuEh();
