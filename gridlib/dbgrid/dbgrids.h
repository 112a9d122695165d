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
#include "gridlib/dbgrid/dbgridselection.h"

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

// Whether the user may select the grid's current row.
using TDBGridCanUserSelectRowEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, bool& CanSelectRow)>;
// A bookmark added to or deleted from the grid's selected rows.
using TDBGridSelectedRowsItemChangedEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, const TBookmark& Item, TListNotification Action)>;
using TGetCellEhParamsEvent =
    TMethodPtr<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;

RTL_ENUM(TDBGridSearchPanelScopeEh, gssCurrentColumnEh, gssEntireGridEh)
RTL_ENUM(TDBGridSearchPanelOptionsMenuItemEh, gsmuSearchScopesEh, gsmuCaseSensitiveEh, gsmuWholeWordsEh,
         gsmuBeginsWithEh)
using TDBGridSearchPanelOptionsMenuItemsEh = TSet<TDBGridSearchPanelOptionsMenuItemEh>;

// The search panel's settings and state: whether it is in use, how it
// matches, where it searches, the column of its last hit.
class TDBGridSearchPanelEh : public TComponent {
  RTL_CLASS(TDBGridSearchPanelEh, TComponent)
public:
  explicit TDBGridSearchPanelEh(TComponent* AOwner) : TComponent(AOwner) {}
  bool Active() const { return FActive; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  bool CellBeginsWithMode() const { return FCellBeginsWithMode; }
  void SetCellBeginsWithMode(bool Value) { FCellBeginsWithMode = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  Integer FoundColumnIndex() const { return FFoundColumnIndex; }
  TDBGridSearchPanelOptionsMenuItemsEh OptionsPopupMenuItems() const { return FOptionsPopupMenuItems; }
  void SetOptionsPopupMenuItems(TDBGridSearchPanelOptionsMenuItemsEh Value) { FOptionsPopupMenuItems = Value; }
  TDBGridSearchPanelScopeEh SearchScope() const { return FSearchScope; }
  void SetSearchScope(TDBGridSearchPanelScopeEh Value) { FSearchScope = Value; }
  bool WholeWords() const { return FWholeWords; }
  void SetWholeWords(bool Value) { FWholeWords = Value; }

private:
  bool FActive = false;
  bool FCaseSensitive = false;
  bool FCellBeginsWithMode = false;
  bool FEnabled = false;
  Integer FFoundColumnIndex = 0;
  TDBGridSearchPanelOptionsMenuItemsEh FOptionsPopupMenuItems{gsmuSearchScopesEh, gsmuCaseSensitiveEh,
                                                              gsmuWholeWordsEh, gsmuBeginsWithEh};
  TDBGridSearchPanelScopeEh FSearchScope = gssEntireGridEh;
  bool FWholeWords = false;
};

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

class TCustomDBGridEh : public TCustomDBAxisGridEh {
  RTL_CLASS(TCustomDBGridEh, TCustomDBAxisGridEh)
public:
  explicit TCustomDBGridEh(TComponent* AOwner);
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
  void UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) override {}
  void UpdateCellTextBoundsAtPos(Integer X, Integer Y) override {}
  // Fires OnGetCellParams.
  void GetCellParams(TAxisBarEh* Bar, TFont* AFont, TColor& Background, TGridDrawState State) override;
  // The style's answer for the data cell at (DataCol, DataRow).
  bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text, TGridDrawState State,
                              TColor& AColor, TFont* AFont) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  UI_MESSAGE_MAP
  // The title and footer parameters follow the new font.
  void CMFontChanged(TMessage& Message);

private:
  void moveRowsWithSelection(bool Select, Integer Distance, bool ToEnd);
  void moveRectWithSelection(bool Select, Integer Distance, bool ToEnd);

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
  Integer FInstantReadSavedRecord = -1;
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
  bool FSelfChangingTitleFont = false;
  bool FSelfChangingFooterFont = false;
};

// The published form; adds nothing.
class TDBGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBGridEh, TCustomDBGridEh)
public:
  using TCustomDBGridEh::TCustomDBGridEh;
};
