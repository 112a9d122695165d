// TCustomDBGridEh: the data grid, an axis grid (axisgrids.h) whose bars are
// columns with titles, footers, a filter row, sort markers and a search
// panel, painted in the colours of a shared style object (dbgridstyle.h);
// its selection and selected rows live in dbgridselection.h.
//
// This is the class's one declaration.  Members whose work belongs to parts
// of the grid not built yet answer neutrally: no search panel activity, no
// filter-row editing.
//
// Style and centre: every grid takes the unit's default style and centre
// at creation (dbgridunit.h) and registers with the style, which repaints it
// through DrawStyleChanged.  A grid given no style takes the default style
// again, or none once the default style is gone.
#pragma once

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/searchpanel.h"

class TColCellParamsEh;
class TColumnEh;
class TCustomImageList;
class TCustomDBEditEh;
class TDBGridColumnsEh;
class TColumnFooterEh;
class TDBGridEhCenter;
class TDBGridEhStyle;
class TDBGridEhSumList;
class TDBGridBackgroundDataEh;
class TDBGridEhIndicatorTitle;
class TDBGridEhPopupMenuParams;
class TDBGridFooterParamsEh;
class TDBGridIndicatorParamsEh;
class TDBGridLineParamsEh;
class TDBGridTitleParamsEh;
class TGridTreeViewParamsEh;
class TSTDBGridEhFilter;
class TGridEmptyDataInfoEh;
class TDBGridEhDataGroupsEh;
class TDBGridDrawTitleCellParamsEh;
class TDBGridMultiTitleNodeEh;
class TGroupDataTreeNodeEh;
struct TDBGridDrawFixedStateEh;

// ---------------------------------------------------------------------------
// types

RTL_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
         dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption>;

RTL_ENUM(TDBGridEhOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart,
         dghHighlightFocus, dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking,
         dghEnterAsTab, dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight,
         dghDblClickOptimizeColWidth, dghDialogFind, dghRecordMoving, dghShowRecNo, dghColumnResize,
         dghColumnMove, dghAutoFitRowHeight, dghHotTrack, dghExtendVertLines)
using TDBGridEhOptions = TSet<TDBGridEhOption>;

RTL_ENUM(TGridEditActionEh, geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh)
using TGridEditActionsEh = TSet<TGridEditActionEh>;

RTL_ENUM(THorzCellAreaTypeEh, hctIndicatorEh, hctDataEh)
RTL_ENUM(TVertCellAreaTypeEh, vctTitleEh, vctSubTitleEh, vctDataEh, vctAboveFooterEh, vctFooterEh)
struct TCellAreaTypeEh {
  THorzCellAreaTypeEh HorzType = hctIndicatorEh;
  TVertCellAreaTypeEh VertType = vctTitleEh;
};

RTL_ENUM(TDBGridEhIndicatorOption, gioShowRowIndicatorEh, gioShowRecNoEh, gioShowRowselCheckboxesEh)
using TDBGridEhIndicatorOptions = TSet<TDBGridEhIndicatorOption>;

RTL_ENUM(TEditButtonsShowOptionEh, sebShowOnlyForCurCellEh, sebShowOnlyForCurRowEh, sebShowOnlyWhenGridActiveEh,
         sebShowOnlyWhenDataEditingEh)
using TEditButtonsShowOptionsEh = TSet<TEditButtonsShowOptionEh>;

// the application's cell painters and parameter events
using TDrawColumnEhCellEvent =
    TMethodPtr<void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumnEh* Column, TGridDrawState State)>;
using TDrawDataCellEvent = TMethodPtr<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TCheckRowHaveDetailPanelEventEh = TMethodPtr<void(TCustomDBGridEh* Sender, bool& HaveDetailPanel)>;
using TDBGridGetDrawTitleParamsEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TDBGridDrawTitleCellParamsEh* Params)>;
using TDBGridDrawTitleEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, TCanvas* ACanvas, const TRect& ARect,
                                                TDBGridDrawTitleCellParamsEh* Params, bool& Processed)>;
using TGetFooterParamsEvent =
    TMethodPtr<void(TObject* Sender, Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                    TColor& Background, TAlignment& Alignment, TGridDrawState State, String& Text)>;
// The title-button parameters of a column's title, asked before and after
// the centre's.
using TGetBtnEhParamsEvent = TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TFont* AFont,
                                             TColor& Background, TSortMarkerEh& SortMarker, bool IsDown)>;
using TDrawFooterCellEvent = TMethodPtr<void(TObject* Sender, Integer DataCol, Integer Row, TColumnEh* Column,
                                             const TRect& Rect, TGridDrawState State)>;
using TDBGridClickEvent = TMethodPtr<void(TColumnEh* Column)>;
using TMovedEvent = TMethodPtr<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;

// Whether the user may select the grid's current row.
using TDBGridCanUserSelectRowEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, bool& CanSelectRow)>;
// A bookmark added to or deleted from the grid's selected rows.
using TDBGridSelectedRowsItemChangedEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, const TBookmark& Item, TListNotification Action)>;
using TGetCellEhParamsEvent =
    TMethodPtr<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;

// The text of a group row, which the handler may change.
using TDBGridEhDataGroupGetGroupRowTextEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, String& GroupRowText)>;

RTL_ENUM(TGridRowPanelNavKeysNavigationTypeEh, rpntRowToRowEh, rpntCellToCellEh)
RTL_ENUM(TGridRowPanelTabNavigationTypeEh, rpntUpToDownPriorityEh, rpntLeftToRightPriorityEh)

class TCustomDBGridEh;

// The row panel's settings: whether each record is one panel of columns
// placed on lines, and how the arrow and tab keys move inside it.
class TGridRowPanelEh : public TPersistent {
  RTL_CLASS(TGridRowPanelEh, TPersistent)
public:
  explicit TGridRowPanelEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
  static void DescribeProperties(TPropertyTable& Props);
  // Only Active, from another row panel.
  void Assign(TPersistent* Source) override;
  bool Active() const { return FActive; }
  // Switching it on makes the first data column current; relays the grid out.
  void SetActive(bool Value);
  TGridRowPanelNavKeysNavigationTypeEh NavKeysNavigationType() const { return FNavKeysNavigationType; }
  void SetNavKeysNavigationType(TGridRowPanelNavKeysNavigationTypeEh Value) { FNavKeysNavigationType = Value; }
  TGridRowPanelTabNavigationTypeEh TabNavigationType() const { return FTabNavigationType; }
  void SetTabNavigationType(TGridRowPanelTabNavigationTypeEh Value) { FTabNavigationType = Value; }

private:
  bool FActive = false;
  TCustomDBGridEh* FGrid;
  TGridRowPanelNavKeysNavigationTypeEh FNavKeysNavigationType = rpntRowToRowEh;
  TGridRowPanelTabNavigationTypeEh FTabNavigationType = rpntUpToDownPriorityEh;
};

// ---------------------------------------------------------------------------
// TCustomDBGridEh

// Picks the constructor of a grid made without a designer.
struct TCreateNewEh {};
inline constexpr TCreateNewEh CreateNewEh{};

class TCustomDBGridEh : public TCustomDBAxisGridEh {
  RTL_CLASS(TCustomDBGridEh, TCustomDBAxisGridEh)
public:
  explicit TCustomDBGridEh(TComponent* AOwner);
  // A grid that never consults a design-time controller.
  TCustomDBGridEh(TComponent* AOwner, TCreateNewEh);
  ~TCustomDBGridEh() override;
  // Leaves the style's change list before the parts go.
  void BeforeDestruction() override;

  // properties
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  TDBGridEhOptions OptionsEh() const { return FOptionsEh; }
  void SetOptionsEh(TDBGridEhOptions Value);
  TDBGridEhStyle* Style() const { return FStyle; }
  // Nothing when unchanged; nil takes the default style (none when it is gone).
  void SetStyle(TDBGridEhStyle* Value);
  TDBGridEhCenter* Center() const { return FCenter; }
  // The grid starts with the default centre; nil leaves it without one.
  void SetCenter(TDBGridEhCenter* Value);
  TDBGridEhSelection* Selection() const { return FSelection; }
  // The selected rows (Selection()->Rows()).
  TBookmarkListEh* Bookmarks() const { return FBookmarks; }
  // The selection the search filter works in; it has no grid.
  TDBGridEhSelection* SearchFilterSelection() const { return FSearchFilterSelection; }
  TDBGridEhAllowedSelections AllowedSelections() const { return FAllowedSelections; }
  void SetAllowedSelections(TDBGridEhAllowedSelections Value) { FAllowedSelections = Value; }
  TDBGridCanUserSelectRowEventEh OnCanUserSelectRow;
  TDBGridSelectedRowsItemChangedEh OnSelectedRowsItemChanged;
  TDBGridSearchPanelEh* SearchPanel() const { return FSearchPanel; }
  // The text the search panel's filter keeps the records of.
  const String& SearchFilter() const { return FSearchFilter; }
  void SetSearchFilter(const String& Value) { FSearchFilter = Value; }
  // the parameter objects of the fixed parts, lines, tree and menus
  TDBGridTitleParamsEh* TitleParams() const { return FTitleParams; }
  TDBGridIndicatorParamsEh* IndicatorParams() const { return FIndicatorParams; }
  TDBGridFooterParamsEh* FooterParams() const { return FFooterParams; }
  TDBGridLineParamsEh* GridLineParams() const;
  TDBGridBackgroundDataEh* BackgroundData() const;
  TGridTreeViewParamsEh* TreeViewParams() const { return FTreeViewParams; }
  TDBGridEhIndicatorTitle* IndicatorTitle() const { return FIndicatorTitle; }
  TDBGridEhPopupMenuParams* PopupMenuParams() const { return FPopupMenuParams; }
  // The filter row's settings.
  TSTDBGridEhFilter* STFilter() const { return FSTFilter; }
  // The notice over an open dataset without records.
  TGridEmptyDataInfoEh* EmptyDataInfo() const { return FEmptyDataInfo; }
  // The grouping of the records by column values.
  TDBGridEhDataGroupsEh* DataGrouping() const { return FDataGrouping; }
  void SetDataGrouping(TDBGridEhDataGroupsEh* Value);
  // Raised while the grid itself changes the title or footer font, which
  // then does not count as the user's own font.
  bool SelfChangingTitleFont() const { return FSelfChangingTitleFont; }
  bool SelfChangingFooterFont() const { return FSelfChangingFooterFont; }
  // Stores the options and lays the grid out again.
  void ApplyOptions(TDBGridOptions Value);
  bool FilterEditMode() const { return FFilterEditMode; }
  // The clipboard and selection actions the grid accepts at all.
  TGridEditActionsEh EditActions() const { return FEditActions; }
  void SetEditActions(TGridEditActionsEh Value) { FEditActions = Value; }
  // Whether each edit action can run now: copy needs an active link; delete
  // also a writable grid and dataset, a record and the allowed operation;
  // cut both; paste a writable grid and dataset, clipboard text or rows and
  // the allowed update; select-all a record and gstAll allowed.
  bool CheckCopyAction();
  bool CheckCutAction() { return CheckCopyAction() && CheckDeleteAction(); }
  bool CheckPasteAction();
  bool CheckDeleteAction();
  bool CheckSelectAllAction();
  // Whether the filter row applies each change at once.
  bool STFilterInstantApply() const;
  // The filter row's editor while it exists.
  TCustomDBEditEh* FilterEdit() const { return FFilterEdit; }
  // Repaints the rows above the data: the titles and the filter row.
  void InvalidateTitle();
  Byte IndicatorOffset() const { return FIndicatorOffset; }
  // The grid row of the first data row: 1 under the title row with dgTitles.
  Byte GetTopDataOffset() const;
  TDBGridColumnsEh* Columns() const;
  // The columns bound to the field FieldName (compared without case).
  std::vector<TColumnEh*> GetFieldColumns(const String& FieldName);
  // The current record kept before a walk over the dataset, and back to it
  // afterwards.
  void SaveBookmark();
  void RestoreBookmark();
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  // AutoFitColWidths and not designing.
  bool IsAutoFitColWidthsActive() const;
  // Whether a new column width is passed back to its field's DisplayWidth.
  bool UpdateFields() const { return FUpdateFields; }
  void SetUpdateFields(bool Value) { FUpdateFields = Value; }
  // The tree and grouping indent of the first visible column.
  Integer ExtraFirstColumnWidth() const { return FExtraFirstColumnWidth; }
  TFont* TitleFont() const { return FTitleFont; }
  bool RowSizingAllowed() const { return FRowSizingAllowed; }
  // Whether the titles show "|"-separated captions as levels; off until
  // the grid's title parameters carry the switch.
  bool UseMultiTitle() const { return FUseMultiTitle; }
  TGridRowPanelEh* RowPanel() const { return FGridRowPanel; }
  void SetRowPanel(TGridRowPanelEh* Value) { FGridRowPanel->Assign(Value); }
  TDBGridEhSumList* SumList() const { return FSumList; }
  // The footer parameters' font.
  TFont* FooterFont() const;
  void SetFooterFont(TFont* Value);
  // The font of the sort-order numbers beside the markers.
  TFont* SortMarkerFont() const { return FSortMarkerFont; }
  // The title parameters' images.
  TCustomImageList* TitleImages() const;
  void SetTitleImages(TCustomImageList* Value);
  // The sort-marked columns in sort order: entry k holds the column whose
  // title's SortIndex is k + 1.
  std::vector<TColumnEh*>& SortMarkedColumns() { return FSortMarkedColumns; }
  // Whether the dataset features sort in memory rather than on the server.
  bool SortLocal() const { return FSortLocal; }
  void SetSortLocal(bool Value) { FSortLocal = Value; }

  // column and grid-column mapping
  Integer DataColToGridCol(Integer DataCol) const { return DataCol + FIndicatorOffset; }
  Integer GridColToDataCol(Integer GridCol) const { return GridCol - FIndicatorOffset; }
  // The grid column width of a column width: the extra first-column width
  // added for the first visible column, 0 for a hidden column.
  Integer ColumnWidthToGridColWidth(TColumnEh* Column, Integer Width);
  Integer GridColWidthToColumnWidth(TColumnEh* Column, Integer Width);
  // A grid column's width less (or plus) the vertical grid line with dgColLines.
  Integer GetColWidthWithoutLine(Integer Index) const;
  void SetColWidthWithoutLine(Integer Index, Integer Width);
  // Rebuilds the list of sort-marked columns from the titles' SortIndex
  // (a later column holding the same index replaces an earlier one).
  void SetSortMarkedColumns();
  void InvalidateCol(Integer ACol);

  // selection
  // gstNon always; another kind with dgMultiSelect when allowed.
  bool CanSelectType(TDBGridEhSelectionType Value) const;
  // Every kind of selection cleared, the selecting move ended.
  void ClearSelection();
  // ClearSelection with dghClearSelection; the selecting move ends anyway.
  void CheckClearSelection();
  bool IsDataCellSelected(Integer DataCol, const TBookmark& Bookmark);
  // Moves the current record Distance rows (with ToEnd to the first or last
  // record) while the row or rectangle selection follows when Select.  A
  // move that raises leaves the dataset's controls, the update brackets and
  // the row lock as they were, and the error passes on.
  void MoveWithSelection(bool Select, Integer Distance, bool ToEnd, bool RowsOnly);
  // Moves the current record; clears the selection unless dgMultiSelect;
  // answers the distance moved (0 at an end).
  Integer MoveBy(Integer Distance);
  // Set by each key press: Ctrl held or dghClearSelection off.
  bool AntiSelection() const { return FAntiSelection; }
  void SetAntiSelection(bool Value) { FAntiSelection = Value; }
  bool Selecting() const { return FSelecting; }
  Integer LockRowPosFromDatasetPos() const { return FLockRowPosFromDatasetPos; }
  void DoSelectedRowsItemChanged(const TBookmark& Item, TListNotification Action);
  // Makes data row DataRow readable without moving the dataset, until Leave.
  void InstantReadDataRowEnter(Integer DataRow);
  void InstantReadDataRowLeave();
  // The data rows that fit in the grid.
  Integer GetVisibleDataRowCount();
  // events
  TGetCellEhParamsEvent OnGetCellParams;
  TDBGridEhDataGroupGetGroupRowTextEvent OnDataGroupGetRowText;
  TNotifyEvent OnActiveGroupingStructChanged;
  TNotifyEvent OnSortMarkingChanged;

  // introduced virtuals
  // Whether a selected indicator, title or footer cell takes the selection
  // look; asks the style.
  virtual bool HighlightFixedCellColor(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                       TCellAreaTypeEh AreaType, TGridDrawState AState, bool IsSelected,
                                       TColor& AColor, TFont* AFont);
  // The style's colours of a column (the column's own without a style).
  virtual TColor GetColumnColor(TColumnEh* Column);
  virtual TColor GetColumnFontColor(TColumnEh* Column, TGridDrawState State);
  virtual TColor GetFooterColor() { return FixedColor(); }
  // The text a footer of Column shows: its aggregate, record count, field
  // value or fixed text, formatted.
  virtual String GetFooterValue(TColumnFooterEh* Footer, TColumnEh* Column);
  // The centre's sorting and filtering.
  virtual void DefaultApplyFilter();
  virtual void DefaultApplySorting();
  // The question before records are deleted: True unless the user cancels.
  virtual bool ConfirmDeleteRecords();
  virtual void UpdateIndicatorWidth() {}
  // Tells the scroll-bar panel (when there is one) that the selection changed.
  virtual void SelectionChanged() {}
  virtual bool CheckCanUserSelectCurrentRow();
  // Sets the current row's selection when the check allows; answers whether.
  virtual bool CheckSetCurrentRowSelected(bool Value);
  // Places, shows and (Reload) reloads the filter editor; nothing until the
  // editor is built.
  virtual void UpdateFilterEdit(bool Reload) {}
  // Filters the data by the filter row; nothing until filtering is built.
  virtual void DoApplyFilter() {}
  // Leaves filter-row editing; nothing until the filter editor is built.
  virtual void ExitFilterEditMode() {}
  // Hooks or unhooks the dataset's record filter event as the filter row
  // needs; nothing until filtering through that event is built.
  virtual void UpdateDataSetFilterEventHook() {}
  // The filter row applied through the dataset's record filter event: the
  // event filter is switched off when the row holds no condition, switched
  // on when it was off, and re-run when it was already on.
  void ApplyFilterViaDataSetFilterEvent();
  // With dghAutoSortMarking: OnSortMarkingChanged, else the default sorting.
  virtual void SortMarkingChanged();
  // Lays out the grouping panel and the search panel again; nothing until
  // the grid lays them out.
  virtual void GroupPanelChanged() {}
  // A memory table's view event; nothing until the group tree is built.
  virtual void ReceiveMTEvent(Integer RecIndex, Integer Event, Integer SecondIndex) {}
  // Places the search panel control; nothing until the control is built.
  virtual void RealignSearchPanel() {}
  // Enters or leaves search-panel mode; nothing until the mode is built.
  virtual void SetSearchPanelMode(bool Value) {}
  virtual bool SearchPanelMode() { return false; }
  // Shows or hides the cell editor as the mode asks; nothing until then.
  virtual void UpdateEditorVisibility() {}
  // Whether Column's cell of the current record matches SearchText; leaves
  // Accept as it is until the search painting is built.
  virtual void DefaultCheckCellHitSearchPanelData(TColumnEh* Column, bool& Accept, const String& SearchText) {}

  // ---- life cycle: properties, events and editing rules ----
  TDBGridEhIndicatorOptions IndicatorOptions() const { return FIndicatorOptions; }
  // Stores the options and lays the grid out again.
  void SetIndicatorOptions(TDBGridEhIndicatorOptions Value);
  // The height of a data row in the grid font: "Wg" plus the cell margins
  // and the row line.
  Integer StdDefaultRowHeight() const { return FStdDefaultRowHeight; }
  bool NoDesigntControler() const { return FNoDesigntControler; }
  // The title row's height, from the title fonts or the title parameters.
  Integer TitleRowHeight() const { return FTitleRowHeight; }
  // The columns kept at the far right, counted from the last.
  Integer ContraColCount() const { return FContraColCount; }
  void SetContraColCount(Integer Value);
  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TMovedEvent OnColumnMoved;
  TNotifyEvent OnColWidthsChanged;
  virtual void CellClick(TColumnEh* Column);
  virtual void ColEnter();
  virtual void ColExit();

  // ---- cell areas, instant reading and the paint entry ----
  // The area of a grid cell and the cell's column and row inside it; raises
  // for a row that lies in no area.
  TCellAreaTypeEh GetCellAreaType(Integer ACol, Integer ARow, Integer& AreaCol, Integer& AreaRow);
  // The data rows that can be read.
  Integer InstantReadRecordCount();
  // The group node being read; nil without grouping.
  TGroupDataTreeNodeEh* InstantReadCurDataNode();

  // ---- data rows over the data link ----
  Byte TopDataOffset() const { return GetTopDataOffset(); }
  Integer DataRowCount() const { return RowCount() - TopDataOffset(); }
  // 1 for the title row with dgTitles; 1 for the filter row under the titles.
  virtual Integer GetTitleRowOffset() const;
  virtual Integer GetFilterRowOffset() const;
  // Sizes the row axis and the link's buffer to the rows that fit.
  virtual void LayoutRows();
  // The row count of the group tree; the view's in view mode.
  virtual void UpdateRowCount();
  // The record number a data row shows (0 when unknown).
  Integer DataRowToRecNo(Integer DataRow);
  Integer GetRowHeightWithoutLine(Integer ARow);
  void SetRowHeightWithoutLine(Integer ARow, Integer Value);
  // Moves the current cell inside the new count first.
  void SetRowCountClamped(Integer Value);
  // The height of a data row without its detail panel.
  Integer GetDataRowHeight(Integer DataRow);

  // ---- view mode over a memory table ----
  virtual bool IsExtendedScrollingActive();
  // Reads the dataset's memory-table interface again.
  void UpdateIntMemTable();
  void ViewLayoutRows();
  void ViewSyncCurrentCell(Integer Distance);
  void FetchRecordsOnDemand();
  // The data row shows the dataset's current record.
  bool IsDataRowCurrent(Integer DataRow);
  void PushActiveRecord(Integer Value) { FOldActiveRecords.push_back(Value); }
  Integer PopActiveRecord();

  // ---- options and property setters ----
  Integer FooterRowCount() const { return FFooterRowCount; }
  void SetFooterRowCount(Integer Value);
  Integer FrozenCols() const { return FFrozenCols; }
  void SetFrozenCols(Integer Value);
  Integer RowHeight() const { return FNewRowHeight; }
  void SetRowHeight(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);
  Integer MinAutoFitWidth() const { return FMinAutoFitWidth; }
  void SetMinAutoFitWidth(Integer Value);
  void SetRowSizingAllowed(bool Value);
  TEditButtonsShowOptionsEh EditButtonsShowOptions() const { return FEditButtonsShowOptions; }
  void SetEditButtonsShowOptions(TEditButtonsShowOptionsEh Value);
  // "Wg" in the grid font plus the cell margins and the row line.
  Integer CalcStdDefaultRowHeight();
  virtual bool IsCellSelected(Integer ACol, Integer ARow, Integer DataCol, const TBookmark& Bookmark);
  virtual void KeepColumnOnIndicatorChange(TDBGridOptions OldOptions);
  virtual void DoTitleClick(TColumnEh* Column);
  // UseMultiTitle, and the row panel off.
  virtual bool IsUseMultiTitle();

  // ---- indicator column ----
  // The column shows: dgIndicator, dghShowRecNo or the row check boxes.
  bool IsIndicatorVisible() const;
  Integer CalcIndicatorColWidth();
  // Recomputes the width; True (once) when it changed.
  bool CheckIndicatorColWidthChanged();
  virtual void DrawSmallDownSign(const TRect& ARect, bool Highlighted);
  virtual void DrawIndicatorTitleDropDownSign(Integer ACol, Integer ARow, const TRect& ARect, bool Pressed);
  // Kind: 0 current row, 1 current row selected, 2 editing, 3 inserting,
  // 4 in-place searching.
  virtual void DrawIndicatorStateGlyph(Integer ACol, Integer ARow, const TRect& ARect, Integer XOffs, Integer YOffs,
                                       Byte Kind);
  virtual Integer DefaultCalcIndicatorRowNumAreaWidth();

  // ---- cell painters, chosen by DrawCell ----
  virtual void DrawIndicatorCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                 TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                            TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                             TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                              TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawFilterRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                 TCellAreaTypeEh AreaType, const TRect& ARect, TGridDrawState State,
                                 bool& Highlighted);
  virtual void DrawRowPanelCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawRowPanelDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                    const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawRowPanelFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                      const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType);

  // ---- data cells ----
  // The default data-cell painter; handlers of OnAdvDrawDataCell may call it.
  virtual void DefaultDrawColumnDataCell(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                         const TRect& AreaRect, TColCellParamsEh& Params);
  virtual void DrawColumnDataCellBackground(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                            const TRect& AreaRect, TColCellParamsEh& Params);
  // ContentRect relative to the area rectangle's top-left corner.
  virtual void DrawColumnDataCellMainContent(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                             const TRect& AreaRect, TColCellParamsEh& Params,
                                             const TRect& ContentRect);
  // Fires OnDrawColumnCell.
  virtual void DrawColumnCell(TGridCoord Cell, TGridCoord AreaCell, const TRect& ARect, TColumnEh* Column,
                              TColCellParamsEh& Params);
  // Fires the legacy OnDrawDataCell.
  virtual void DoDrawDataCell(const TRect& ARect, TField* Field, TGridDrawState State);
  // The focus rectangle, clipped to ClipRect when given.
  virtual void DrawFocusFrame(TCanvas* ACanvas, const TRect& ARect, const TRect* ClipRect);
  virtual bool IsDrawEditButton(TColumnEh* AColumn, Integer ARow);
  // Simple painters for OnDrawColumnCell and OnDrawDataCell handlers.
  void DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column, TGridDrawState State);
  void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  using TCustomDBAxisGridEh::DefaultDrawDataCell;
  virtual bool IsDrawCellByThemes(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                  TGridDrawState State, TCellAreaTypeEh AreaType, bool Draw3D);
  // The colour the selection or highlight overlay would use; clNone for none.
  virtual TColor GetDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                              TColCellParamsEh& Params);
  // Whether the neighbouring row (the previous one with CheckPrevRow)
  // holds the same value; NextTreeNodeLevel: -1 or the next tree row's level.
  bool CheckColumnDuplicateValues(TColumnEh* Column, Integer DataRow, const String& Text, bool CheckPrevRow,
                                  Integer& NextTreeNodeLevel);
  // Paints the themed selection of a data cell; nothing while themed
  // highlight is off.
  void DrawCellSelectionHighlight(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column, const TRect& ARect,
                                  TGridDrawState State, bool RowSelect);
  // Tree lines and signs of a memory table's tree.
  void DrawDataCellTreeElements(Integer AreaCol, Integer AreaRow, TGridDrawState State, const TRect& ARect,
                                bool The3DRect);
  void DrawTreeLinesInRect(TCanvas* ACanvas, const TRect& ARect, bool DrawVertLines, bool DrawAll);
  // The row detail panel's expander; answers its width.
  Integer DrawRowDetailPanelSign(Integer AreaCol, Integer AreaRow, TGridDrawState State, const TRect& ARect,
                                 bool The3DRect);
  // The search panel's text and the highlight texts marked inside a cell.
  void DrawSearchMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect, TColCellParamsEh& Params);
  void DrawHighlightTextMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect, TColCellParamsEh& Params);
  // Whether the search panel holds a search text.
  virtual bool IsSearchingState();
  // Makes the canvas select its font, pen and brush again.
  void RefreshCanvasTools();
  void SetCanvasRightToLeftMapping(bool Mirrored);
  // group rows and group footers
  virtual void DrawGroupRow(Integer Level, TGridDrawState State, const TRect& ARect, bool The3DRect,
                            bool NotCurrentDetailRow);
  void DrawGroupDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                         TGridDrawState State, TCellAreaTypeEh AreaType);
  virtual void DrawGroupFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                                   TGridDrawState State, TCellAreaTypeEh AreaType);
  // Whether grouping works on the grid's data; False until grouping is built.
  bool IsGroupingWorks() { return false; }
  // The colours of odd and even data rows: the grid's Color until set.
  TColor EvenRowColor() const { return FEvenRowColorStored ? FEvenRowColor : Color(); }
  void SetEvenRowColor(TColor Value);
  TColor OddRowColor() const { return FOddRowColorStored ? FOddRowColor : Color(); }
  void SetOddRowColor(TColor Value);
  TCheckRowHaveDetailPanelEventEh OnCheckRowHaveDetailPanel;
  TDBGridEhAdvDrawColumnDataEvent OnAdvDrawDataCell;
  TDrawColumnEhCellEvent OnDrawColumnCell;
  TDrawDataCellEvent OnDrawDataCell;

  // ---- title cells ----
  // The parameters of a column's (leaf) title cell.
  virtual void FillTitleCellDrawParams(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                       const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType,
                                       TDBGridDrawTitleCellParamsEh* Params);
  // The parameters of a super-title cell.
  virtual void FillMultiTitleCellDrawParams(const TRect& ARect, TDBGridMultiTitleNodeEh* Node,
                                            TDBGridDrawTitleCellParamsEh* Params, bool ResetState);
  virtual void DoGetTitleParams(TDBGridDrawTitleCellParamsEh* Params);
  virtual void DefaultDrawTitleCell(TCanvas* ACanvas, const TRect& ARect, TDBGridDrawTitleCellParamsEh* Params);
  virtual void DrawTitleCellBackground(TCanvas* ACanvas, const TRect& ARect, TDBGridDrawTitleCellParamsEh* Params);
  virtual void DrawTitleCellForeground(TCanvas* ACanvas, const TRect& ARect, TDBGridDrawTitleCellParamsEh* Params);
  virtual void DrawTitleSortMarkerAndFilterButton(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect,
                                                  TDBGridDrawTitleCellParamsEh* Params);
  // The title fill style is themed and the platform's style is enabled.
  bool IsTitleFillThemedByStyle();
  // The height of the bands below Node; sets every node's height.
  Integer CalcMultiTitleHeights(TDBGridMultiTitleNodeEh* Node);
  TDBGridGetDrawTitleParamsEventEh OnGetTitleParams;
  TDBGridDrawTitleEventEh OnDrawTitle;
  TGetBtnEhParamsEvent OnGetBtnParams;
  // Whether a title or footer cell lies in the selection: always under
  // gstAll, else by the selected columns or the selected rectangle.
  bool IsFixedCellInSelection(Integer ACol, Integer ARow, Integer AreaCol);

  // ---- footer cells ----
  // FooterRowCount plus the visible group footers.
  Integer FullFooterRowCount() { return GetFullFooterRowCount(); }
  virtual Integer GetFullFooterRowCount();
  // The default content of a footer cell, for OnDrawFooterCell handlers.
  virtual void DefaultDrawFooterCell(const TRect& Rect, Integer DataCol, Integer Row, TColumnEh* Column,
                                     TGridDrawState State);
  // Fires OnGetFooterParams.
  virtual void GetFooterParams(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                               TAlignment& Alignment, TGridDrawState State, String& Text);
  TGetFooterParamsEvent OnGetFooterParams;
  TDrawFooterCellEvent OnDrawFooterCell;

  // ---- hot tracking and hit tests ----
  // 0 when the point (relative to the cell) lies on the cell's filter
  // button, else -1.
  virtual Integer IsTitleFilterButtonAt(Integer ACol, Integer ARow, TColumnEh* Column, Integer X, Integer Y);
  // The row panel's column under a point of a cell; nil until the row
  // panel is built.
  TColumnEh* GetColumnInRowPanelAtPos(TPoint InCellPos, bool IsTitleTypeCell);

  // ---- row heights ----
  virtual Integer CalcDataRowHeight(Integer DataRow);
  virtual Integer CalcRecordRowHeight();
  virtual void UpdateDataRowHeight(Integer DataRow);
  virtual void UpdateAllDataRowHeights();
  virtual void UpdateAllGridDataRowHeights();
  virtual void UpdateFooterRowHeights();
  virtual void UpdateGroupFooterRowHeights();
  virtual Integer CalcGroupNodeRowHeight(TGroupDataTreeNodeEh* Node);
  // ExtraHeight plus Lines times the font's text height.
  Integer CalcTextLinesHeight(TFont* Font, Integer Lines, Integer ExtraHeight);

  // ---- layout ----
  // dgIndicator, dghShowRecNo or the row check boxes.
  virtual bool HasIndicatorColumn();
  // The tallest title font's "Wg" plus the interlinear space.
  Integer GetTitleTextHeight();
  bool HasHideDuplicatesColumns();

  // reimplemented
  void DrawStyleChanged() override;
  // The axis grid's answer, unless the centre turns view scrolling off.
  bool ViewScrollAvailable() override;
  // The selection forgets a deleted column.
  void AxisBarDeleting(TAxisBarEh* Bar) override;
  // The selected rows follow the link; the selection is cleared.
  void LinkActive(bool Value) override;
  // The data column of the current cell.
  Integer GetSelectedIndex() override { return GridColToDataCol(Col()); }
  void SetSelectedIndex(Integer Value) override;
  TGridAxisBarsEh* CreateAxisBars() override;
  TAxisBarDefValuesEh* CreateColumnDefValues() override;
  TAxisColCellParamsEh* CreateColCellParams() override;
  TGridLineColorsEh* CreateGridLineColors() override;
  TGridBackgroundDataEh* CreateBackgroundData() override;
  TGridScrollBarEh* CreateScrollBar(TScrollBarKind Kind) override;
  TAxisGridDataLinkEh* CreateDataLink() override;
  String GetBarsPropertyName() override { return QStringLiteral("Columns"); }
  TFont* GetTitleFont() override { return FTitleFont; }
  void SetTitleFont(TFont* Value) override;
  // Copies each visible column's width into its grid column.
  void UpdateGridColWidths() override;
  // Resets the column's lookup cache: one empty entry per view row while
  // its lookup is active over the grid's memory table, else none; repaints.
  void BarChanged(TAxisBarEh* Bar) override;
  // A data cell's box: the column's content and buttons laid out in the
  // cell less its lines; other cells get an empty box.
  void UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) override;
  void UpdateCellTextBoundsAtPos(Integer X, Integer Y) override;
  // Fires OnGetCellParams.
  void GetCellParams(TAxisBarEh* Bar, TFont* AFont, TColor& Background, TGridDrawState State) override;
  // The style's answer for the data cell at (DataCol, DataRow).
  bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text, TGridDrawState State,
                              TColor& AColor, TFont* AFont) override;

  // data cells and cell lines
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void FillDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& ARect,
                                     TAxisColCellParamsEh* Params) override;
  bool CheckFillDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& AreaRect,
                         TAxisColCellParamsEh* Params) override;
  void GetCellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                               TColor& Color, bool& IsExtent) override;
  bool IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) override;
  // rows of the data link
  // Moves the current row to the link's active record.
  virtual void SyncCurrentCell();
  // hot tracking
  bool CanHotTrackCell(Integer ACol, Integer ARow) override;
  void UpdateHotTrackAtPos(TPoint Pos) override;
  void UpdateCellTextBoundsForCell(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) override;
  // life cycle: editing, column moves and widths, data changes
  // Moves the selected columns together; keeps the dataset's fields in the
  // columns' order while the columns are not customised.
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  // Clamps each width to its column's range; under automatic fitting the
  // initial widths follow the user's change.
  void ColWidthsChanged() override;
  void DataChanged() override;
  void EditingChanged() override;
  bool CanShowEditorOnLinkActive() override { return !FFilterEditMode; }
  TColor GetSelectionColor() override;
  Integer GetBorderFlatStyle() override;
  // layout
  void InternalLayout() override;
  void InvalidateEditor() override;
  void RecordChanged(TField* Field) override;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  // the empty area right of and below the cells
  void PaintEmptyArea(Integer ACol, Integer ARow, const TRect& ARect) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Paint() override;
  void CreateWnd() override;
  // Reads the legacy title and footer settings of old stored forms.
  void DefineProperties(TFiler* Filer) override;
  UI_MESSAGE_MAP
  // The title and footer parameters follow the new font.
  void CMFontChanged(TMessage& Message);

private:
  // data cells and cell borders
  Integer lastVisibleCol() const;
  Integer lastVisibleRow() const;
  // The data column of the first visible column.
  Integer firstVisibleColumn();
  bool isBlankDataRow(Integer AreaRow);
  // The odd or even row colour where they apply, else the column's.
  TColor dataRowColor(TColumnEh* Column);
  void drawDataCellFocusFrame(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State);
  void drawRequiredMark(TGridCoord Cell, TColumnEh* Column, const TRect& FillRect, TColCellParamsEh& Params);
  // The data row the instant read has made current.
  Integer currentReadDataRow();
  bool isRowHighlightCell(TGridCoord Cell, TGridDrawState State);
  TColor currentCellOverlayColor();

  // Every column's width into its grid column, and the indicator's width.
  void applyColumnWidths();
  // Fits the fitting columns' widths into the client width.
  void autoFitColWidths();
  // The column widths (fitted when the grid fits them) into the grid.
  void applyWidthsToGrid();
  // The footer rows at the bottom and their heights.
  void layoutFooterRows();
  // The title row's height from the title parameters or the title fonts.
  void layoutTitleRow(TCanvas* Canvas);
  void measureDefaultRowHeight(TCanvas* Canvas);
  void readVTitleMargin(TReader* Reader);
  void readUseMultiTitle(TReader* Reader);
  void readTitleHeight(TReader* Reader);
  void readTitleLines(TReader* Reader);
  void readFooterColor(TReader* Reader);
  void moveSelectedColumns(Integer ToDataCol);
  void moveRowsWithSelection(bool Select, Integer Distance, bool ToEnd);
  void moveRectWithSelection(bool Select, Integer Distance, bool ToEnd);
  // fixed cells: the indicator's background (every branch) and its rows,
  // the filter-row and above-footer cells of the titles, the in-title
  // filter button, the custom style's footer colours
  void fillIndicatorBackground(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State, bool Themed,
                               bool IncHorzBoundary, TDBGridDrawFixedStateEh& Fixed);
  void drawIndicatorDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                             TGridDrawState State, TCellAreaTypeEh AreaType, bool Themed,
                             TDBGridDrawFixedStateEh& Fixed);
  void drawIndicatorTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                              TGridDrawState State, TCellAreaTypeEh AreaType, bool Themed,
                              TDBGridDrawFixedStateEh& Fixed);
  bool isTitleFilterButtonShown(TColumnEh* Column, TGridDrawState State);
  void drawSubTitleCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                        TGridDrawState State, TCellAreaTypeEh AreaType);
  void drawTitleFilterButton(TCanvas* ACanvas, TColumnEh* Column, TRect Button, const TRect& ButtonColumn,
                             Integer PressOffset, const TDBGridDrawTitleCellParamsEh& P);
  // The text rectangle of the default cell and footer painters, inside the
  // 3D frame under dghFooter3D, with the text offsets that go with it.
  TRect defaultCellTextRect(const TRect& Rect, Integer& DX, Integer& DY);
  // Answers whether the background became the grid's internal colour.
  bool applyCustomStyleFooterColors(TGridCellFillStyleEh FillStyle, TDBGridDrawFixedStateEh& Fixed);

  bool FAutoFitColWidths = false;
  TDBGridEhCenter* FCenter = nullptr;
  Integer FExtraFirstColumnWidth = 0;
  bool FRowSizingAllowed = false;
  TFont* FTitleFont;
  TFont* FSortMarkerFont;
  TDBGridEhSumList* FSumList;
  TGridRowPanelEh* FGridRowPanel;
  bool FUseMultiTitle = false;
  TGridEditActionsEh FEditActions;
  std::vector<TColumnEh*> FSortMarkedColumns;
  bool FSortLocal = false;
  TBookmark FSavedBookmark;
  bool FUpdateFields = true;
  Byte FIndicatorOffset = 1;
  bool FFilterEditMode = false;
  TCustomDBEditEh* FFilterEdit = nullptr;
  TDBGridOptions FOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                          dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
  TDBGridEhOptions FOptionsEh{dghFixed3D,      dghHighlightFocus, dghClearSelection, dghDialogFind,
                              dghColumnResize, dghColumnMove,     dghExtendVertLines};
  TDBGridEhSelection* FSelection;
  TDBGridEhAllowedSelections FAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
  bool FAntiSelection = false;
  TBookmarkListEh* FBookmarks;
  Integer FLockRowPosFromDatasetPos = 0;
  TDBGridEhSelection* FSearchFilterSelection;
  bool FSelecting = false;
  TBookmark FSelectionAnchor;
  bool FSelectionAnchorSelected = false;
  bool FSizeChanged = false;
  TDBGridSearchPanelEh* FSearchPanel;
  TDBGridEhStyle* FStyle = nullptr;
  TDBGridTitleParamsEh* FTitleParams;
  TDBGridIndicatorParamsEh* FIndicatorParams;
  TDBGridFooterParamsEh* FFooterParams;
  TGridTreeViewParamsEh* FTreeViewParams;
  TDBGridEhIndicatorTitle* FIndicatorTitle;
  TDBGridEhPopupMenuParams* FPopupMenuParams;
  TSTDBGridEhFilter* FSTFilter;
  TGridEmptyDataInfoEh* FEmptyDataInfo;
  TDBGridEhDataGroupsEh* FDataGrouping;
  String FSearchFilter;
  bool FSelfChangingTitleFont = false;
  bool FSelfChangingFooterFont = false;
  TDBGridEhIndicatorOptions FIndicatorOptions{gioShowRowIndicatorEh};
  Integer FStdDefaultRowHeight = 0;
  Integer FRecNoTextWidth = 0;
  Integer FRowselCheckboxesWidth = 0;
  Integer FSelRow = 0;
  Integer FPressedCol = -1;
  Integer FPressedDataCol = -1;
  Integer FFooterRowCount = 0;
  Integer FFrozenCols = 0;
  Integer FNewRowHeight = 0;
  Integer FRowLines = 0;
  Integer FMinAutoFitWidth = 0;
  TEditButtonsShowOptionsEh FEditButtonsShowOptions;
  TColor FEvenRowColor = clWindow;
  TColor FOddRowColor = clWindow;
  bool FEvenRowColorStored = false;
  bool FOddRowColorStored = false;
  // the active records saved by the nested instant reads
  std::vector<Integer> FOldActiveRecords;
  // The shared drawing parameters of title cells.
  TDBGridDrawTitleCellParamsEh* FTitleCellDrawState;
  bool FNoDesigntControler = false;
  Integer FTitleRowHeight = 0;
  Integer FStdDefaultTextHeight = 0;
  Integer FContraColCount = 0;
  bool FColWidthsChanged = false;
  // the hot element of the hot cell: -1 none, 0 the filter button, 1 the
  // row check box
  Integer FHotTrackEditButton = -1;
  bool FMouseInTrackRowRect = false;
};

// The published form; adds nothing.
class TDBGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBGridEh, TCustomDBGridEh)
public:
  using TCustomDBGridEh::TCustomDBGridEh;
};
