// TCustomDBGridEh: the data grid, an axis grid (axisgrids.h) whose bars are
// columns with titles, footers, a filter row, sort markers and a search
// panel, painted in the colours of a shared style object (dbgridstyle.h);
// its selection and selected rows live in dbgridselection.h.
//
// This is the class's one declaration; its definitions are spread over the
// dbgrid*.cpp files by subject.
//
// Style and centre: every grid takes the unit's default style and centre
// at creation (dbgridunit.h) and registers with the style, which repaints it
// through DrawStyleChanged.  A grid given no style takes the default style
// again, or none once the default style is gone.
#pragma once

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/dbgrid/settingskeeperoptions.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/ui/dbctrls/gridtypes.h"

#include <functional>
#include <optional>
#include <vector>

class TColCellParamsEh;
class TRowDetailPanelControlEh;
class TRowDetailPanelEh;
class TColumnEh;
class TTimer;
class TColumnDefValuesEh;
class TChangeLink;
class TCustomImageList;
class TCustomDBEditEh;
class TCustomForm;
class TCustomIniFile;
class TRegIniFile;
class TSettingsKeeperEh;
class TDropDownFormSysParams;
class TDynVarsEh;
class TDBGridColumnsEh;
class TColumnFooterEh;
class TDBGridEhCenter;
class TDBGridEhStyle;
class TDBGridEhSumList;
class TDBGridEhDataHintParams;
class TDBGridLaControlLayoutNeededEventParamsEh;
class ILaHostWinControl;
class TLaHost;
struct THintInfo;
class TDBGridBackgroundDataEh;
class TDBGridEhIndicatorTitle;
class TDBGridEhPopupMenuParams;
class TDBGridFooterParamsEh;
class TDBGridIndicatorParamsEh;
class TDBGridLineParamsEh;
class TDBGridTitleParamsEh;
class TGridHighlightTextParamsEh;
class TGridTreeViewParamsEh;
class TBMListEh;
class TSTDBGridEhFilter;
class TGridEmptyDataInfoEh;
class TDBGridEhDataGroupsEh;
class TDBGridEhDataGroupLevelEh;
class TDBGridDrawTitleCellParamsEh;
class TDBGridMultiTitleNodeEh;
class TDBGridMultiTitleTreeListEh;
class TGroupDataTreeNodeEh;
class TGridDataGroupLevelEh;
class TGridDataGroupFooterColumnItemEh;
class TGridDataGroupFooterEh;
class TGroupRowParamsEh;
class TGroupFooterParamsEh;
class TMemTableFilterItemEh;
class IDatasetFeaturesEh;
class IDBGridSearchPanelControlEh;
class IDBGridEhNavigatorPanelEh;
struct TDBGridDrawFixedStateEh;
class TPopupMenu;
class TPopupMenuEh;
class TMenuItem;

// ---------------------------------------------------------------------------
// types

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
using TDrawDataCellEvent = TMethodPtr<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TCheckRowHaveDetailPanelEventEh = TMethodPtr<void(TCustomDBGridEh* Sender, bool& HaveDetailPanel)>;
// A navigator button pressed; Processed skips the button's dataset action.
using TDBGridEhNavigatorPanelButtonClickEvent =
    TMethodPtr<void(TObject* Sender, TNavigateBtnEh Button, bool& Processed)>;
// Asked before the row detail panel opens or closes; clearing the flag refuses.
using TDBGridEhRowDetailPanelShowEvent = TMethodPtr<void(TCustomDBGridEh* Sender, bool& CanShow)>;
using TDBGridEhRowDetailPanelHideEvent = TMethodPtr<void(TCustomDBGridEh* Sender, bool& CanHide)>;
// Moves (or with CheckOnly asks whether it may move) the records of
// BookmarkList to the 1-based record ToRecNo, in a tree to level TreeLevel.
using TGridMoveRecordsEventEh = TMethodPtr<bool(TObject* Sender, TBMListEh* BookmarkList, Integer ToRecNo,
                                                Integer TreeLevel, bool CheckOnly)>;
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
// May change the height measured for the record being read.
using TGetDBGridEhRowHeightEvent = TMethodPtr<void(TObject* Sender, Integer& RowHeight)>;
using TMovedEvent = TMethodPtr<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
// A press on the indicator's title cell; Handled skips the default handling.
using TDBGridEhIndicatorTitleMouseDownEvent =
    TMethodPtr<void(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                    Integer Y, bool& Handled)>;
// Builds the indicator title's menu in place of the grid centre.
using TDBGridEhBuildIndicatorTitleMenu = TMethodPtr<void(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)>;

// What the mouse is doing in the data grid, beside the base grid's state.
RTL_ENUM(TDBGridEhState, dgsNormal, dgsRowSelecting, dgsColSelecting, dgsRectSelecting, dgsPosTracing, dgsTitleDown,
         dgsColSizing, dgsRowMoving, dgsTitleFilterButtonDown, dgsGroupPanelTitleMoving, dgsGroupPanelTitleDown)

// What a layout restore applies: the column part, and the grid's (the row
// height rides on the grid entry; the others map to the column flags).
RTL_ENUM(TColumnEhRestoreParam, crpColIndexEh, crpColWidthsEh, crpSortMarkerEh, crpColVisibleEh, crpDropDownRowsEh,
         crpDropDownWidthEh, crpRowPanelColPlacementEh)
using TColumnEhRestoreParams = TSet<TColumnEhRestoreParam>;
RTL_ENUM(TDBGridEhRestoreParam, grpColIndexEh, grpColWidthsEh, grpSortMarkerEh, grpColVisibleEh, grpRowHeightEh,
         grpDropDownRowsEh, grpDropDownWidthEh, grpRowPanelColPlacementEh)
using TDBGridEhRestoreParams = TSet<TDBGridEhRestoreParam>;

// Whether the user may select the grid's current row.
using TDBGridCanUserSelectRowEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, bool& CanSelectRow)>;
// A bookmark added to or deleted from the grid's selected rows.
using TDBGridSelectedRowsItemChangedEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, const TBookmark& Item, TListNotification Action)>;

// The parameters of a group row or of a group footer cell, which the
// handler may change.
using TDataGroupGetRowParamsEventEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, TGroupRowParamsEh* Params)>;
using TDataGroupGetFooterParamsEventEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode,
                    TGridDataGroupFooterColumnItemEh* FooterColumnItem, TGroupFooterParamsEh* Params)>;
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

class TCustomDBGridEh : public TCustomDBAxisGridEh, public IMTEventReceiverEh {
  RTL_CLASS(TCustomDBGridEh, TCustomDBAxisGridEh)
public:
  explicit TCustomDBGridEh(TComponent* AOwner);
  // A grid that never consults a design-time controller.
  TCustomDBGridEh(TComponent* AOwner, TCreateNewEh);
  ~TCustomDBGridEh() override;
  // Frees the parts that go before the axis grid's own teardown.
  void BeforeDestruction() override;
  // The base grid takes the translated options once the line parameters,
  // which the translation reads, exist.
  void AfterConstruction() override;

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
  // A selection of a kind no longer allowed is cleared.
  void SetAllowedSelections(TDBGridEhAllowedSelections Value);
  TDBGridCanUserSelectRowEventEh OnCanUserSelectRow;
  TDBGridSelectedRowsItemChangedEh OnSelectedRowsItemChanged;
  TDBGridSearchPanelEh* SearchPanel() const { return FSearchPanel; }
  // The text the search panel's filter keeps the records of.
  const String& SearchFilter() const { return FSearchFilter; }
  // Filters the records by Value: hooks the record filter, or runs it again.
  virtual void SetSearchFilter(const String& Value);
  // Gives every record back.
  virtual void ClearSearchFilter();
  // Whether Column's cell of the current record holds SearchText: the
  // panel's OnCheckCellHitSearch, else the default check.
  virtual void CheckCellHitSearchPanelData(TColumnEh* Column, bool& Accept, const String& SearchText);
  // Whether Text holds SearchText, as the panel's case, whole-word and
  // begins-with settings say.
  virtual void CheckCellHitSearchPanelText(const String& Text, bool& Accept, const String& SearchText);
  // The text a search reads in Column's current cell.
  virtual String GetColumnSearchText(TColumnEh* Column);
  // Writes Text with a hit count in a box at the cell's top-right corner.
  virtual void DrawSearchHitCount(const String& Text, const TRect& ARect, TFont* AFont, Integer Size, TColor Color);
  // Marks the hits of SearchText in a cell's text written as the cell
  // painter writes it, and the hit count when any shows.
  void WriteCellTextWithSearchHits(TColumnEh* Column, TCanvas* ACanvas, const TRect& ARect, Integer DX, Integer DY,
                                   const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                   bool EndEllipsis, const String& SearchText, bool IgnoreCase, bool WholeWords,
                                   bool BeginsWith, TColor HighlightColor);
  // The extra texts marked in cells (not owned; each repaints the grid).
  void AddHighlightTextParams(TGridHighlightTextParamsEh* Item);
  void RemoveHighlightTextParams(TGridHighlightTextParamsEh* Item);
  void DrawHighlightTextParamsMatches(TCanvas* ACanvas, TColumnEh* Column, const TRect& ARect, Integer DX,
                                      Integer DY, const String& Text, TAlignment Alignment, TTextLayout Layout,
                                      bool WordWrap, bool EndEllipsis);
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
  // The data column whose filter-row cell is being edited.
  Integer FilterCol() const { return FFilterCol; }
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
  // The standard edit actions (TEditCopy ...) run on the focused grid when
  // EditActions holds theirs and its check passes; the update sets Enabled
  // from the check.  False when the grid is not focused (its cell editor
  // answers them) or no row matches.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Whether the filter row applies each change at once.
  bool STFilterInstantApply() const;
  // The filter row's editor while it exists.
  TCustomDBEditEh* FilterEdit() const { return FFilterEdit; }

  // ---- the filter row's editing (dbgridfilteredit.cpp) ----
  void SetFilterEditMode(bool Value);
  // Puts the editor over ColIndex's filter cell, the column brought into view.
  void EnterFilterEditMode(Integer ColIndex);
  // Hides the editor, storing its text as the condition of FilterCol.
  void HideFilterEdit();
  // The editor's text becomes the condition of the column edited.
  void FilterEditTextChanged();
  String GetColumnFilterText(Integer ColIndex);
  // The cell editor back under dgAlwaysShowEditor, unless filter editing.
  void RestoreEditorVisibility();
  void ApplyFilter() { DoApplyFilter(); }
  // Leaves filter editing and empties every column's condition.
  void ClearFilter();
  // The title filter drop-down belongs to its own form, which closes itself.
  void CloseTitleFilterListbox(bool) {}
  // Whether the row-select highlight is drawn as focused: dgRowSelect,
  // default drawing and the focus, not at design time.
  virtual bool IsRowSelectFocused();
  // Centres a box of the standard check-box size in ARect; a dimension
  // smaller than the box's stays as it is.
  void CenterCheckBoxRect(TRect& ARect);
  // The themed list-item background; the themed highlight is never on, so
  // nothing is drawn.
  void DrawThemedListCellBackground(const TRect& ARect, TColumnEh* Column, const TRect& ClipRect);
  // Reloads the texts of the grid's language: the search panel control's.
  virtual void LanguageChanged();
  // False on an inactive link; else the allowed update (or inserting) with
  // a current record, or an allowed insert or append.
  bool CanEditCurrentRecord() override;
  // The base's answer, or the empty-data notice is active.
  bool BackgroundShowing() override;
  // The default row height, the column widths, the window and the row
  // heights follow the flat look.
  void FlatChanged() override;
  // The filter editor's list while it is open on a column's values.
  gdi::WPARAM GetDeferredLayoutParam() override;
  TColumnEh* InTitleFilterListboxColumn() const { return FInTitleFilterListboxColumn; }
  bool InTitleFilterListboxVisible() const { return FInTitleFilterListboxVisible; }
  // The grouping level whose box opened the in-title filter list; nil when
  // a title opened it.
  TGridDataGroupLevelEh* InTitleFilterListboxGroupLevel() const { return FInTitleFilterListboxGroupLevel; }
  // The level went while its list was open: the list serves its column only.
  void ForgetInTitleFilterListboxGroupLevel() { FInTitleFilterListboxGroupLevel = nullptr; }
  // The filter list of Filter's column: OnFillSTFilterListValues (the
  // grid's, the column's, the centre's), else the default commands and values.
  virtual void FillSTFilterListValues(TSTColumnFilterEh* Filter, TStrings* Items);
  virtual void DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items);
  // The list, its value lines given the shared value item, its ticks
  // cleared; Width widened to the widest command.
  void FillFilterEditList(TSTColumnFilterEh* Filter, TStrings* Items, TWinControl* ListControl, Integer& Width);
  virtual TCustomDBEditEh* CreateInplaceFilterEdit();
  virtual void LoadFilterEditValue(Integer ColIndex);
  virtual void PutFilterEditTextToColumn(Integer ColIndex);
  virtual bool CanShowFilterEdit();
  TNotifyEvent OnApplyFilter;
  TDBGridEhFillSTFilterListValuesEvent OnFillSTFilterListValues;
  // Repaints the rows above the data: the titles and the filter row.
  void InvalidateTitle();
  Byte IndicatorOffset() const { return FIndicatorOffset; }
  // The grid row of the first data row: 1 under the title row with dgTitles.
  Byte GetTopDataOffset() const;
  TDBGridColumnsEh* Columns() const;
  // The current record kept before a walk over the dataset, and back to it
  // afterwards at the same distance from the reference row: the top row when
  // the grid scrolls through a memory table's view, else the middle of the
  // record buffer (dbgridvertpos.cpp).  A record that has gone is not
  // restored.
  void SaveBookmark();
  void RestoreBookmark();
  // Whether the record still belongs to the visible data (not deleted,
  // filtered away or in a collapsed node).
  bool BookmarkInVisibleView(const TBookmark& Bookmark);
  // As the bookmark pair, by the values of the ";"-separated key fields, for
  // work that invalidates bookmarks (re-opening a query).
  virtual void SaveVertPos(const String& KeyFieldNames);
  virtual void RestoreVertPos(const String& KeyFieldNames);
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  // AutoFitColWidths and not designing.
  bool IsAutoFitColWidthsActive() const;
  // Whether a new column width is passed back to its field's DisplayWidth.
  bool UpdateFields() const { return FUpdateFields; }
  void SetUpdateFields(bool Value) { FUpdateFields = Value; }
  // The tree and grouping indent of the first visible column.
  Integer ExtraFirstColumnWidth() const { return FExtraFirstColumnWidth; }
  // The title parameters' font.
  TFont* TitleFont() const;
  bool RowSizingAllowed() const { return FRowSizingAllowed; }
  // Whether the titles show "|"-separated captions as levels: the title
  // parameters' MultiTitle.
  bool UseMultiTitle() const;
  // The multi-title tree, rebuilt by each layout while multi-titles are used.
  TDBGridMultiTitleTreeListEh* HeadTree() const { return FHeadTree; }
  void SetUseMultiTitle(bool Value);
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
  // Repaints the grid when the title images change.
  TChangeLink* TitleImageChangeLink() const { return FTitleImageChangeLink; }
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
  // Widens or narrows each listed column to its title, its data (the first
  // CheckRowCount records, all when negative, within MaxWaitingTime ms when
  // positive) and its footers; nothing without an active link.
  void OptimizeColsWidth(const TColumnsEhList& ColumnsList, Integer CheckRowCount, Integer MaxWaitingTime);
  // OptimizeColsWidth over every column, shown or not.
  void OptimizeAllColsWidth(Integer CheckRowCount, Integer MaxWaitingTime);
  // Column and the selected columns (all columns under a gstAll selection),
  // over all records.
  void OptimizeColumnAndSelectionWidth(TColumnEh* Column, Integer MaxWaitingTime);
  // The in-title filter button's width.
  Integer TitleFilterButtonWidth();

  // selection
  // gstNon always; another kind with dgMultiSelect when allowed, but for
  // rectangles and columns under dgRowSelect.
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
  // layout hosts of the cells with a layout template (dbgridlahost.cpp)
  // The host every such cell is drawn through, made on first use.
  TLaHost* GetLaHost();
  // The caller frees the parameters.
  virtual TDBGridLaControlLayoutNeededEventParamsEh* CreateLaControlLayoutNeededParams(TColumnEh* Column,
                                                                                       TLaObjectEh* LaControl,
                                                                                       TGridDrawState CellState);
  // Runs the column's OnLaControlLayoutNeeded for LaControl.
  void DoLaControlLayoutNeeded(TColumnEh* Column, TLaObjectEh* LaControl, TGridDrawState State);
  // The cell under the mouse gets a host of its own with a copy of its
  // template; the host hears the mouse at Pos relative to the cell's edit
  // rectangle.  Any other place drops it.
  void UpdateMouseOverLaHost(TGridCoord Cell, TPoint Pos);
  // Repaints the mouse-over host's cell when Host is that host.
  void InvalidateLaHost(TLaHost* Host);
  TObject* GetCellLaHost(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) override;
  // The data rows that fit in the grid.
  Integer GetVisibleDataRowCount();
  // events
  TGetCellEhParamsEvent OnGetCellParams;
  TDBGridEhDataGroupGetGroupRowTextEvent OnDataGroupGetRowText;
  // With it assigned the grid never moves records itself.
  TGridMoveRecordsEventEh OnMoveRecords;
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
  // A pending size change: the grid laid out again when fitted widths or a
  // new indicator width ask for it, else its rows and bars.
  virtual void UpdateIndicatorWidth();
  // Fires OnSelectionChanged, unless the grid is being destroyed.
  virtual void SelectionChanged();
  virtual bool CheckCanUserSelectCurrentRow();
  // Sets the current row's selection when the check allows; answers whether.
  virtual bool CheckSetCurrentRowSelected(bool Value);
  // Places, shows and (Reload) reloads the filter editor.
  virtual void UpdateFilterEdit(bool Reload);
  // Stores the open filter cell's text, then filters the data by the filter
  // row (OnApplyFilter or the default), keeping the horizontal position; an
  // error propagates after the grid is put right again.
  virtual void DoApplyFilter();
  // Leaves filter-row editing: the editor hidden, its text stored.
  virtual void ExitFilterEditMode();
  // Hooks the grid's record filter on the dataset's filter event (or re-runs
  // it when hooked) while the search panel or the filter row needs it;
  // unhooks it when neither does (dbgridfilterevent.cpp).
  virtual void UpdateDataSetFilterEventHook();
  // With an active link UpdateDataSetFilterEventHook, else
  // CheckDataSetFilterEventHook.
  void SyncDataSetFilterEventHook();
  // Unhooks a dataset that is no longer the link's, or is closed.
  void CheckDataSetFilterEventHook();
  // The dataset whose filter event the grid holds; nil when none.
  TDataSet* EventFilterDataSet() const { return FEventFilterDataSet; }
  // The filter row applied through the dataset's record filter event: the
  // event filter is switched off when the row holds no condition, switched
  // on when it was off, and re-run when it was already on.
  void ApplyFilterViaDataSetFilterEvent();
  // With dghAutoSortMarking: OnSortMarkingChanged, else the default sorting.
  virtual void SortMarkingChanged();
  // Lays out the grouping panel and the area above the titles again.
  virtual void GroupPanelChanged();
  // Follows a change of the memory table's view (view mode only): rows
  // inserted, changed, deleted or moved, or the whole view changed.
  virtual void ReceiveMTEvent(Integer RecIndex, Integer Event, Integer SecondIndex);
  // Places the search panel control by its location: over the titles, in
  // the horizontal scroll bar's navigator panel, or hidden.
  virtual void RealignSearchPanel();
  // The grid's search panel settings object; a derived grid's own is made
  // when construction is over.
  virtual TDBGridSearchPanelEh* CreateSearchPanel();
  // Enters or leaves search-panel mode: the panel's editor follows.
  virtual void SetSearchPanelMode(bool Value);
  virtual bool SearchPanelMode() { return FSearchPanelMode; }
  // Hides the cell editor without dgAlwaysShowEditor, in filter editing, at
  // design time or while the search panel edits inside the cell; else shows it.
  virtual void UpdateEditorVisibility();
  // Whether Column's cell of the current record matches SearchText (any
  // cell matches an empty text).
  virtual void DefaultCheckCellHitSearchPanelData(TColumnEh* Column, bool& Accept, const String& SearchText);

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
  // Clears the selection; the footer aggregates follow the new dataset.
  void SetDataSource(TDataSource* Value) override;
  void SetColumns(TDBGridColumnsEh* Value);
  // The dataset moved Distance records: the data band scrolls by pixels
  // (the whole grid repaints for a jump beyond the visible rows).
  void Scroll(Integer Distance) override;
  // The dataset's Cancel.
  void CancelEditing() override;
  bool Eof();
  bool Bof();
  // the memory table's view events
  void MTViewDataEvent(Integer RowNum, TMTViewEventTypeEh Event, Integer OldRowNum) override {
    ReceiveMTEvent(RowNum, Integer(Event), OldRowNum);
  }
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
  // Selects ClipRect (mirrored under right-to-left alignment) as the
  // canvas's clip region; answers the region to restore.
  gdi::HRGN SelectClipRectangle(TCanvas* Canvas, const TRect& ClipRect);
  void RestoreClipRectangle(TCanvas* Canvas, gdi::HRGN Region);

  // ---- loading status ----
  // Fades a dimmed picture of the grid with a caption in over RenderDuration
  // milliseconds (-1: the style's); calls nest.
  void StartLoadingStatus(const String& LoadingCaption = String(), Integer RenderDuration = -1,
                          bool ShowCaption = true);
  // Fades the picture out once every start has its finish; raises without
  // an outstanding start.
  void FinishLoadingStatus(Integer RenderDuration = -1);
  bool ShowingLoadingMode() const { return FShowingLoadingMode; }
  // Repaints the selection and the current row when the focus comes or goes.
  void SelectionActiveChanged() override;

  // ---- scroll bars ----
  // A buffered grid's vertical bar follows the record number.
  void CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) override;
  // Nothing while the layout is locked.
  void UpdateHorzScrollBarParams() override;
  // Either bar shows as a panel.
  virtual bool ScrollBarPanel();
  // Then the navigator follows the horizontal bar's extra panel.
  void UpdateScrollBars() override;
  // Fires OnNavigatorPanelButtonClick.
  void NavigatorPanelButtonClick(TNavigateBtnEh Button, bool& Processed);
  TDBGridEhNavigatorPanelButtonClickEvent OnNavigatorPanelButtonClick;
  // Moves the dataset unless extended scrolling is active: a line to the
  // record beyond the rows shown, a page by the rows shown, the thumb to a
  // record number (or one of five steps without record numbers).
  void VertScrollCommand(Integer Code, Integer Pos) override;
  // Outside an update, fitted column widths follow a bar that came or went.
  void ScrollBarsUpdated() override;
  // After the blit: a view fetches the records that scrolled into reach,
  // OnTopLeftChanged fires, hidden duplicates at the top are judged again.
  void GridLayoutChanged(Int64 OldLeftPos, Int64 OldTopPos) override;
  // Nothing while view rows appended at the end are laid out: they repaint
  // only themselves.
  void Invalidate() override;
  void InvalidateRect(const TGridRect& ARect) override;
  void AxisPositionsChanged() override;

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
  // the title and footer settings, kept by the parameter objects
  Integer TitleHeight() const;
  void SetTitleHeight(Integer Value);
  Integer TitleLines() const;
  void SetTitleLines(Integer Value);
  Integer VTitleMargin() const;
  void SetVTitleMargin(Integer Value);
  TColor FooterColor() const;
  void SetFooterColor(TColor Value);
  // The first column bound to the field; nil when none.
  TColumnEh* FindFieldColumn(const String& FieldName);
  // Every column bound to the field, in collection order.
  std::vector<TColumnEh*> GetFieldColumns(const String& FieldName);

  // ---- layout storage (dbgridlayoutstore.cpp) ----
  // A flat store holds one value per column under "<Name>.<FieldName>" and
  // the grid's "RowHeight,RowLines" under the registry key's default value
  // (INI key "(Default)").  The registry overloads work in the default
  // section (GetComponentPathSection) and always erase it first; the INI
  // overloads erase only when DeleteSection.  Store errors propagate; a
  // restore still closes its update.
  void SaveColumnsLayout(TRegIniFile* ARegIni);
  void SaveColumnsLayout(TCustomIniFile* ACustIni, const String& Section);
  void SaveColumnsLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection);
  void RestoreColumnsLayout(TRegIniFile* ARegIni, TColumnEhRestoreParams RestoreParams);
  void RestoreColumnsLayout(TCustomIniFile* ACustIni, const String& Section, TColumnEhRestoreParams RestoreParams);
  void RestoreColumnsLayoutIni(const String& IniFileName, const String& Section,
                               TColumnEhRestoreParams RestoreParams);
  void SaveGridLayout(TRegIniFile* ARegIni);
  void SaveGridLayout(TCustomIniFile* ACustIni, const String& Section);
  void SaveGridLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection);
  void RestoreGridLayout(TRegIniFile* ARegIni, TDBGridEhRestoreParams RestoreParams);
  void RestoreGridLayout(TCustomIniFile* ACustIni, const String& Section, TDBGridEhRestoreParams RestoreParams);
  void RestoreGridLayoutIni(const String& IniFileName, const String& Section, TDBGridEhRestoreParams RestoreParams);
  // A settings tree: "RowHeight", "RowLines", "SearchPanel" and "Columns"
  // (one keeper per bound column, keyed by field name).  The writers return
  // the keeper they were given; ReadSettings(Keeper) applies every key.
  virtual void ReadSettings(TSettingsKeeperEh* Keeper);
  virtual void ReadSettings(TSettingsKeeperEh* Keeper, TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions,
                            TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  virtual void ReadGridSettings(TSettingsKeeperEh* Keeper, TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions);
  virtual void ReadSearchPanelSettings(TSettingsKeeperEh* Keeper,
                                       TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions);
  virtual void ReadColumnsSettings(TSettingsKeeperEh* Keeper, TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  virtual void ReadColumnSettings(TSettingsKeeperEh* Keeper, TColumnEh* Column,
                                  TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  virtual TSettingsKeeperEh* WriteSettings(TSettingsKeeperEh* Keeper);
  virtual TSettingsKeeperEh* WriteSettings(TSettingsKeeperEh* Keeper,
                                           TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions,
                                           TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  virtual TSettingsKeeperEh* WriteGridSettings(TSettingsKeeperEh* Keeper,
                                               TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions);
  virtual TSettingsKeeperEh* WriteSearchPanelSettings(TSettingsKeeperEh* Keeper,
                                                      TDBGridEhSettingsKeeperOptions GridSettingsKeeperOptions);
  virtual TSettingsKeeperEh* WriteColumnsSettings(TSettingsKeeperEh* Keeper,
                                                  TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  virtual TSettingsKeeperEh* WriteColumnSettings(TSettingsKeeperEh* Keeper, TColumnEh* Column,
                                                 TColumnEhSettingsKeeperOptions ColumnSettingsKeeperOptions);
  TDBGridClickEvent OnTitleClick;
  TNotifyEvent OnSelectionChanged;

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
  // The width of the tree area of the row being read: one tree column per
  // node level; 0 outside a memory table's tree.
  Integer GetCellTreeElmentsAreaWidth() override;
  // Whether (X, Y) lies on the tree area of a data row's first visible
  // column; unless CheckOnly, a click on the node's own sign opens or
  // closes the node.
  virtual bool TreeElementClick(Integer X, Integer Y, bool CheckOnly);
  bool TreeElementMouseClick(Integer X, Integer Y);
  // Double clicks everywhere but on tree areas.
  bool WantDoubleClicksAt(TGridCoord Cell, TMouseButton Button, TShiftState Shift, TPoint Pos,
                          TPoint InCellPos) override;
  // record moving by the indicator (dbgridrecordmoving.cpp)
  // Starts moving the record of the indicator row under (X, Y) under
  // dghRecordMoving; CheckOnly only asks whether a press there would.
  virtual bool CheckStartRecordMoving(Integer X, Integer Y, bool CheckOnly);
  virtual void TrackRecordMoving(Integer X, Integer Y);
  virtual void FinishRecordMoving(Integer X, Integer Y, bool Accept);
  bool StartDataRowMoving(Integer X, Integer Y, bool CheckOnly);
  virtual bool CanBeginDataRowMoving();
  // The drop line's left end for grid row ARow with the mouse at X; Level
  // receives the tree level a drop there gives (-1 outside a tree).
  Integer CalcDataRowMoveTarget(Integer ARow, Integer X, Integer& Level);
  virtual void TrackDataRowMoving(Integer X, Integer Y);
  void EndDataRowMoving(Integer X, Integer Y, bool Accept);
  // Moves the selected rows, else the dragged record, before data row
  // DataRow (at tree level Level); CheckOnly only asks.
  bool MoveDataRowsTo(Integer DataRow, Integer Level, bool CheckOnly);
  virtual bool DoMoveDataRows(TBMListEh* BookmarkList, Integer DataRow, Integer Level, bool CheckOnly);
  bool DefaultMoveDataRows(TBMListEh* BookmarkList, Integer ToRecNo, Integer TreeLevel, bool CheckOnly);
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
  // Whether the grouping works: active, over a memory table, link open.
  bool IsGroupingWorks();

  // ---- group rows, group footers and the group tree (dbgridgrouprows.cpp,
  // dbgridgroupnav.cpp) ----
  // The current row of the group tree; nil without grouping.
  TGroupDataTreeNodeEh* CurDataNode() { return IsGroupingWorks() ? FCurGroupDataNode : nullptr; }
  // One group level's indent: 18 pixels at 96 pixels per inch.
  Integer GroupLevelIndent();
  virtual void DrawThemedSelection(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, TColumnEh* Column,
                                   TRect& ARect, TGridDrawState State, bool RowSelect);
  virtual void DrawDataGroupIndent(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, Integer Level,
                                   TGridDrawState State, TRect& ARect, bool DrawBottomLine);
  virtual void DrawDataGroupRow(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow, const TRect& ARect,
                                TGridDrawState State);
  virtual void DrawDataGroupFooterIndent(Integer DataCol, Integer DataRow, Integer Level, TGridDrawState State,
                                         TRect& ARect);
  virtual void FillDataGroupRowParams(TGroupDataTreeNodeEh* Node, TGridDrawState State, Integer DataCol,
                                      Integer DataRow, TGroupRowParamsEh* Params);
  virtual void FillDataGroupFooterParams(TGroupDataTreeNodeEh* Node, TColumnEh* Column,
                                         TGridDataGroupFooterColumnItemEh* FooterColumnItem, TGridDrawState State,
                                         Integer DataCol, Integer DataRow, TGroupFooterParamsEh* Params);
  // The selection colours of a group row; True when it is drawn selected.
  virtual bool HighlightGroupDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                           TGridDrawState State, TColor& AColor, TFont* AFont);
  // The first visible column's room for the group levels' indent.
  void UpdateExtraFirstColumnWidth();
  TDataGroupGetRowParamsEventEh OnDataGroupGetRowParams;
  TDataGroupGetFooterParamsEventEh OnDataGroupGetFooterParams;
  // Moves the current node Distance rows through the shown rows; answers
  // the distance moved.  CanAppend lets a move past the last record add one.
  Integer MoveByGroupRows(Integer Distance, bool CanAppend);
  // Makes a shown node current, opening its groups.
  void SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowCell);
  // Makes current the nearest node on Node's path that is shown.
  void SetCurGroupNodeOnPath(TGroupDataTreeNodeEh* Node, bool ShowCell);
  // Makes the node of the view record ViewRecNo current; Expand opens its
  // groups, else its closed group row becomes current.
  void GoToGroupNodeOfRecord(Integer ViewRecNo, bool Expand);
  // The dataset moves to the current node's record.
  void UpdateDataSetPosFromGroupNode();
  // The current node follows the dataset.
  virtual void UpdateGroupNodeFromDataSetPos();
  // Keys while the current row is a group row or a group footer row.
  virtual void GroupRowKeyDown(Word& Key, TShiftState Shift);
  virtual void GroupFooterRowKeyDown(Word& Key, TShiftState Shift);
  // A press on a group row: the sign opens or closes it, elsewhere it
  // becomes current.
  virtual void GroupRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                 TGroupDataTreeNodeEh* Node);
  // A press on a group row's indicator selects or deselects its records.
  virtual void GroupRowIndicatorClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, TGridCoord Cell,
                                      TGroupDataTreeNodeEh* Node);
  bool CurGroupDataListBof() const { return FCurGroupDataListBof; }
  bool CurGroupDataListEof() const { return FCurGroupDataListEof; }

  // ---- the grouping panel (dbgridgrouppanel.cpp) ----
  // Sets the height of the area above the titles (the search panel's band,
  // then the grouping panel); True when it changed.
  virtual bool UpdateTopIndent();
  // Places every active level's box in the panel.
  void UpdateGroupPanelLayout();
  virtual void DrawGroupPanelTitle(const TRect& ARect, TGridDataGroupLevelEh* Level);
  virtual void GroupPanelMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // 0 when the point (client coordinates) lies on the filter button of
  // active level ActiveIndex's box in the grouping panel, else -1.
  Integer IsGroupLevelFilterButtonAt(Integer ActiveIndex, Integer X, Integer Y);
  virtual void StartGroupPanelTitleMoving(TShiftState Shift, Integer X, Integer Y);
  // Where a box or a title dropped at (X, Y) goes: the line's point and
  // height and the active-level position.
  void GetGroupPanelDropPos(Integer X, Integer Y, TPoint& Pt, Integer& LineHeight, Integer& Index);
  void GroupPanelTitleMouseMove(TShiftState Shift, Integer X, Integer Y);
  // Ends a drag in the panel; Drop groups or reorders.
  void EndGroupPanelTitleMoving(TShiftState Shift, Integer X, Integer Y, bool Drop);
  void GroupPanelTitleMouseUp(TShiftState Shift, Integer X, Integer Y);
  // A press in an area around the cells (the grouping panel above them).
  virtual void OutBoundaryMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // The drag under way: the box's active-level position, -1 for a title.
  Integer GroupDataMovingIndex() const { return FGroupDataMovingIndex; }
  // The colours of odd and even data rows: the grid's Color until set.
  TColor EvenRowColor() const { return FEvenRowColorStored ? FEvenRowColor : Color(); }
  void SetEvenRowColor(TColor Value);
  TColor OddRowColor() const { return FOddRowColorStored ? FOddRowColor : Color(); }
  void SetOddRowColor(TColor Value);
  // The columns' default values; the setter assigns into the grid's own.
  TColumnDefValuesEh* ColumnDefValues() const;
  void SetColumnDefValues(TColumnDefValuesEh* Value);
  // Assigns into the grid's own notice.
  void SetEmptyDataInfo(TGridEmptyDataInfoEh* Value);
  // A press on the indicator's title cell: OnIndicatorTitleMouseDown, then
  // the default unless the handler took it.
  virtual void IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                       Integer Y);
  // Left button only: the title button pops the indicator title's menu up
  // under the cell; without a title button the press selects all or clears.
  virtual void DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                              Integer Y);
  // OnBuildIndicatorTitleMenu, else the default (the grid centre's menu).
  virtual void BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu);
  virtual void DefaultBuildIndicatorTitleMenu(TPopupMenu*& PopupMenu);
  TDBGridEhIndicatorTitleMouseDownEvent OnIndicatorTitleMouseDown;
  TDBGridEhBuildIndicatorTitleMenu OnBuildIndicatorTitleMenu;

  // ---- data operations ----
  // The dataset's Insert or Append, with DataAdding raised meanwhile.
  void DataInsert();
  void DataAppend();
  // The dataset's first or last record; nothing without a dataset.
  void DataFirst();
  void DataLast();
  // The grid at its first or last row: the dataset's Bof or Eof.
  bool GetBof();
  bool GetEof();
  // Raised only while DataInsert or DataAppend runs.
  bool DataAdding() const { return FDataAdding; }

  // ---- keyboard ----
  // True: the grid handles every key.
  bool IsKeyAccepted(Word Key, TShiftState Shift) override { return true; }
  // Makes data column Index current, the cell editor's text stored first;
  // a non-zero Step skips hidden columns that way.  ExtendSelection grows a
  // rectangle selection to the new cell.
  void MoveToDataCol(Integer Index, Integer Step, bool ExtendSelection);
  // Offers typed text to incremental search or the in-cell search panel;
  // empties Text when it took it.
  virtual void InplaceSearchKeyPress(String& Text);
  // The text of the character message being handled; empty outside it.
  const String& GetCompleteKeyPress() const { return FCompleteKeyPress; }
  // Shows the filter-row editor and posts the character to it.
  void PostCharToFilterEdit(Char Ch);
  // The search panel is in its in-cell mode.
  bool GetSearchPanelInplaceMode();
  // While set, moving the record does not scroll the current cell into view.
  bool LockAutoShowCurCell() const { return FLockAutoShowCurCell; }
  void SetLockAutoShowCurCell(bool Value) { FLockAutoShowCurCell = Value; }
  // Incremental search, the find dialog, the previous record's value and
  // the filter row's editing.
  bool InplaceSearching() const { return FInplaceSearching; }
  // Extends the search text by Text and moves to the next record, in
  // Direction, whose value in the searched column begins with it; the
  // search ends TimeOut ms after the last call (negative: never).
  virtual void StartInplaceSearch(const String& Text, Integer TimeOut, TLocateTextDirectionEh Direction);
  virtual void StopInplaceSearch();
  // (Re)starts the search's time-out (1 ms for 0; nothing for negative).
  void StartInplaceSearchTimer();
  void StopInplaceSearchTimer();
  const String& InplaceSearchText() const { return FInplaceSearchText; }
  // Ends the in-place search: the time-out's tick and the actions that
  // leave it.
  virtual void StopSearchOnAction();
  // The search panel's text.
  String GetSearchingText();
  // Asks the centre (the dataset features' dialog, else the library's) to
  // run the find dialog over this grid.
  virtual void ShowFindDialog(const String& Text, const String& FieldName, bool Modal);
  virtual bool IsFindDialogShowAsModal() { return true; }
  // Finds Text through the centre, under the wait cursor; true when a
  // matching record became current.
  virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                          TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                          TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange, Integer TimeOut,
                          TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent);
  virtual void StartFilterEdit(TColumnEh* Column);
  // A visible column with a visible condition, in a filter row under the
  // titles.
  virtual bool CanEditFilterCell(TColumnEh* Column);
  // Opens the title filter drop-down of Column under its title cell.
  virtual void ShowColumnTitleFilterDropDown(TColumnEh* Column);
  // The shared filter drop-down form, filled with Column's values and
  // ticks, shown without a modal loop at ARect (client coordinates); Level
  // is the grouping level whose box opened it, if any.
  void DropDownTitleFilterForm(TColumnEh* Column, const TRect& ARect, TGridDataGroupLevelEh* Level = nullptr);

  // ---- sorting ----
  // Removes every sort marker; the data keeps its order.
  virtual void ClearSortMarkers();
  // A sort-marked column shows looked-up or pick-list texts, which the
  // dataset cannot sort by.
  bool RequireExternalSorting();
  // The edit value of the current record in sort-marked column Index.
  void GetSortValue(Variant& VarValue, Integer Index);
  // A multi-column marking (Ctrl+clicks on titles) waits for the Ctrl
  // release or the focus loss to sort.
  bool SortMarking() const { return FSortMarking; }
  void SetSortMarking(bool Value) { FSortMarking = Value; }
  TCheckRowHaveDetailPanelEventEh OnCheckRowHaveDetailPanel;
  TDBGridEhRowDetailPanelShowEvent OnRowDetailPanelShow;
  TDBGridEhRowDetailPanelHideEvent OnRowDetailPanelHide;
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
  // hints of titles, footers and cells (dbgridhints.cpp); the column's
  // handlers run after these when they leave the hint unprocessed
  TDBGridEhHintShowPauseEvent OnHintShowPause;
  TDBGridEhDataHintShowEvent OnDataHintShow;
  // Repaints every footer row.
  void InvalidateFooter();
  // Copies the list's stored settings (Active, ExternalRecalc,
  // VirtualRecords); the grid keeps its own list, aggregates and notices.
  void SetSumList(TDBGridEhSumList* Value);
  // The sum list's notices: new values repaint the footers (and refresh the
  // scroll bars, which show record numbers); the two recalculation events
  // get the list as Sender.
  virtual void SumListChanged(TObject* Sender);
  virtual void SumListRecalcAll(TObject* Sender);
  virtual void SumListAfterRecalcAll(TObject* Sender);
  TNotifyEvent OnSumListRecalcAll;
  TNotifyEvent OnSumListAfterRecalcAll;

  // ---- the mouse: presses, moves, releases, sizing, the wheel ----
  TDBGridEhState DBGridEhState() const { return FDBGridEhState; }
  // A title button, the indicator or data cells are being tracked.
  bool Tracking() const { return FTracking; }
  bool DataTracking() const { return FDataTracking; }
  // The grid and data column of the pressed title button (-1: none) and
  // whether the mouse is still over it.
  Integer PressedCol() const { return FPressedCol; }
  Integer PressedDataCol() const { return FPressedDataCol; }
  bool TitlePressed() const { return FPressed; }
  TTitleEhClickEvent OnTitleBtnClick;
  TCheckTitleEhBtnEvent OnCheckButton;
  // Enabled False for a column index outside the columns, else as
  // OnCheckButton leaves it.
  virtual void CheckTitleButton(Integer ACol, bool& Enabled);
  // Fires OnTitleBtnClick.
  virtual void TitleButtonClick(Integer ACol, TColumnEh* Column);
  // The pressed title button follows the mouse: pressed while the point
  // lies in the client area on the pressed column's title.
  void UpdatePressedStateAtPos(Integer X, Integer Y);
  // Ends any tracking: timer stopped, mouse released, dgsNormal.
  void StopTracking();
  // The pixel rectangle of the data cells, and the same as grid cells.
  TRect DataRect();
  TGridRect DataBox();
  // One auto-scroll step of a selection drag (the timer's tick).
  virtual void SelectByMouse();
  // Fits the width of Column (and the selected columns) to their text,
  // within the centre's ColWidthsOptimizationMaxWaitingTime.
  virtual void OptimizeColWidthsByDblClick(TColumnEh* Column);
  // Whether (X, Y) lies on a title column border, for the width
  // optimisation by double click; Column is the border's column.
  bool IsTitleColBorderAt(Integer X, Integer Y, TColumnEh*& Column);
  bool CanBeginColMoving(Integer Origin, Integer Destination, TPoint MousePt) override;
  // Sizing one of the selected columns sizes them all.
  void ChangeColWidth(Integer ACol, Integer AWidth) override;
  void DefaultCellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                             TPoint GridMousePos, TPoint CellMousePos) override;
  void GridTimerTick(TObject* Sender) override;
  TCursor SizingCursorAt(TPoint Pos) override;
  bool IsSizingHitAt(TPoint Pos) override;
  void CalcSizingState(Integer X, Integer Y, TGridStateEh& State, Integer& Index, Integer& SizingPos,
                       Integer& SizingOfs) override;
  void DrawSizingLine() override;
  void CalcSizingLineExtent(Integer& StartPos, Integer& StopPos) override;
  void CancelMode() override;

  // ---- popup menus ----
  // The menu of a cell, chosen by the centre (by default
  // InternalGetCellPopupMenu); Cell, InCellMousePos and InAreaCell are
  // (-1, -1) outside every cell.
  virtual TPopupMenu* GetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                       TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                       bool InplaceEditorVisible, TColumnEh* AColumn,
                                       TGroupDataTreeNodeEh* AGroupDataNode);
  TPopupMenu* InternalGetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                       TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                       bool InplaceEditorVisible, TColumnEh* AColumn,
                                       TGroupDataTreeNodeEh* AGroupDataNode);
  // Appends the grid's additions to a composite menu, through the centre.
  virtual void BuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                  TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                  TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  void InternalBuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                  TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                  TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  // The aggregate choices of a group footer cell, appended to PopupMenu; a
  // nil PopupMenu gets the grid's own group footer menu, emptied.
  virtual void BuildGroupFooterMenu(TGridDataGroupFooterColumnItemEh* FooterItem, TPopupMenu*& PopupMenu);
  virtual void GroupFooterMenuItemClick(TObject* Sender);
  // The group footer events: the column's first, then, unless it set
  // Processed, the grid's; none while the grid loads.  Processed left false
  // keeps the footer item's own computation.
  void DoDataGroupFooterAggregateValue(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                       TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue,
                                       TGroupDataTreeNodeEh* Node, bool& Processed);
  void DoDataGroupFooterFinalizeValue(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                      TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue,
                                      bool& Processed);
  void DoDataGroupFooterToDisplayText(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                      TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue,
                                      String& DisplayValue, bool& Processed);
  TDBGridEhDataGroupFooterAggregateValueEventEh OnDataGroupFooterAggregateValue;
  TDBGridEhDataGroupFooterFinalizeValueEventEh OnDataGroupFooterFinalizeValue;
  TDBGridEhDataGroupFooterToDisplayTextEventEh OnDataGroupFooterToDisplayText;

  // ---- hot tracking and hit tests ----
  // 0 when the point (relative to the cell) lies on the cell's filter
  // button, else -1.
  virtual Integer IsTitleFilterButtonAt(Integer ACol, Integer ARow, TColumnEh* Column, Integer X, Integer Y);
  // The column whose title (IsTitleTypeCell) or data rectangle, with its
  // lines, holds InCellPos (relative to the panel cell); nil when none.
  TColumnEh* GetColumnInRowPanelAtPos(TPoint InCellPos, bool IsTitleTypeCell);
  // The first column whose title rectangle holds InCellPos, that rectangle
  // in ACellRect; no right-to-left mirroring.
  TColumnEh* GetCellRectInRowPanelAtPos(TPoint InCellPos, TRect& ACellRect, bool IncludeLines);
  // ---- row panel (dbgridrowpanel.cpp) ----
  // The height of one panel line: "Wg" in the title font and its margins.
  virtual Integer InRowPanelLineHeight();
  // Gives every column the index of its place in the panel: left, then top.
  void SetColumnsIndexFromRowPanel();
  Integer InRowPanelCol() const { return FInRowPanelCol; }
  // Makes the column at Index current inside the panel.
  void SetInRowPanelCol(Integer Index);
  // Scrolls horizontally until the data cell of the column at Index is in
  // view, its left edge first when it is wider than the view.
  void ScrollToRowPanelColumn(Integer Index);
  // The panel scrolls by pixels: its one master cell is wider than the view.
  bool IsSmoothHorzScroll() override;
  // With the row panel the current cell stays put and the panel scrolls to
  // the current column.
  void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor = true) override;
  // The editor follows the current column inside the panel.
  void UpdateEditor() override;
  void HideEditor() override;
  Integer GridMasterCellWidth() const { return FGridMasterCellWidth; }
  Integer GridMasterCellHeight() const { return FGridMasterCellHeight; }

  // ---- the row detail panel (rowdetailpanel.cpp) ----
  TRowDetailPanelEh* RowDetailPanel() const { return FRowDetailPanel; }
  // Takes Value's settings.
  void SetRowDetailPanel(TRowDetailPanelEh* Value);
  TRowDetailPanelControlEh* RowDetailPanelControl() const { return FRowDetailControl; }
  // Lays the panel's control over the client under the current record, or
  // hides it, and gives the current row its height.
  void UpdateRowDetailPanelBounds();
  // Paints the expander strip at the left of ARect; its width, 0 without an
  // active panel.
  virtual Integer DrawRowDetailExpander(Integer ACol, Integer ARow, TGridDrawState State, const TRect& ARect);
  // Whether (InCellX, InCellY) of the cell lies on its expander.
  virtual bool IsInRowDetailExpander(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, TGridCoord Cell,
                                     TColumnEh* Column, const TRect& CellRect, Integer InCellX, Integer InCellY);
  // Whether the client point lies on a data row's expander.
  virtual bool IsRowDetailExpanderHit(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // The focus to the panel's ActiveControl, else to its first tab stop.
  void FocusRowDetailPanel();
  // The expander strip: 18 pixels at 96 dots per inch.
  Integer RowDetailExpanderWidth();
  // The settings' Active as OnCheckRowHaveDetailPanel leaves it for the
  // record being read.
  bool RowHasDetailPanel();

  // ---- the row panel's mouse (dbgridrowpanelmouse.cpp) ----
  // A press on the panel's title: the column under it is pressed, its
  // title button tracked.
  void RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void RowPanelTitleButtonDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, TGridCoord Cell,
                               TColumnEh* Column);
  // Widens the column at Index up to the next column on its lines, or to
  // the panel's right edge.
  void FitRowPanelColumnToNeighbour(Integer Index);
  // A column of the panel's title dragged: the drag box follows the mouse
  // and the move line shows where the column lands.
  virtual void BeginRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y, Integer Index);
  virtual void StartRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y, Integer Index,
                                       const TRect& ColumnRect);
  virtual void TrackRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y);
  // Ends the drag; with Accept the column takes the target's line and its
  // place after the target column (first on the line for target -1).
  virtual void FinishRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y, bool Accept);
  // Shows the move line at the target, or hides it.
  void DrawRowPanelMoveLine(bool Show);
  // A release after sizing inside the panel or a title-button press.
  void RowPanelTitleMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void RowPanelTitleRelease(TShiftState Shift, Integer X, Integer Y, TColumnEh* Column);
  // The column the dragged one goes after (-1: first on the line) and the
  // line it goes on; the drag box in client coordinates.
  Integer ToMoveColumnIndex() const { return FToMoveColumnIndex; }
  Integer ToMoveInRowLinePos() const { return FToMoveInRowLinePos; }
  TRect DragCellRect() const { return FDragCellRect; }

  // ---- row heights ----
  virtual Integer CalcDataRowHeight(Integer DataRow);
  virtual Integer CalcRecordRowHeight();
  // Record rows may differ in height (fitted to their texts or asked of the
  // application); otherwise every record row has the same height.
  bool RecordRowHeightsVary() const { return FOptionsEh.Contains(dghAutoFitRowHeight) || Assigned(OnGetRowHeight); }
  virtual void UpdateDataRowHeight(Integer DataRow);
  // Every row measures again, the group tree's nodes included.
  virtual void UpdateAllDataRowHeights();
  // The rows shown measure again; the group tree's nodes keep their heights.
  void UpdateShownRowHeights();
  virtual void UpdateAllGridDataRowHeights();
  virtual void UpdateFooterRowHeights();
  virtual void UpdateGroupFooterRowHeights();
  virtual Integer CalcGroupNodeRowHeight(TGroupDataTreeNodeEh* Node);
  // ExtraHeight plus Lines times the font's text height.
  Integer CalcTextLinesHeight(TFont* Font, Integer Lines, Integer ExtraHeight);
  TGetDBGridEhRowHeightEvent OnGetRowHeight;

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
  // With the row panel, the current column inside the panel.
  Integer GetSelectedIndex() override;
  void SetSelectedIndex(Integer Value) override;
  TGridAxisBarsEh* CreateAxisBars() override;
  TAxisBarDefValuesEh* CreateColumnDefValues() override;
  TAxisColCellParamsEh* CreateColCellParams() override;
  TGridLineColorsEh* CreateGridLineColors() override;
  TGridBackgroundDataEh* CreateBackgroundData() override;
  TGridScrollBarEh* CreateScrollBar(TScrollBarKind Kind) override;
  // The services' panel control when they provide one, else the base's.
  TGridScrollBarPanelControlEh* CreateHorzScrollBarPanel() override;
  TGridScrollBarPanelControlEh* CreateVertScrollBarPanel() override;
  TAxisGridDataLinkEh* CreateDataLink() override;
  String GetBarsPropertyName() override { return QStringLiteral("Columns"); }
  TFont* GetTitleFont() override { return TitleFont(); }
  void SetTitleFont(TFont* Value) override;
  void UpdateData() override;
  // Keeps the row height the user dragged as the grid's RowHeight.
  void RowHeightsChanged() override;
  // Moves the dataset past the buffered rows for flags 4 (up) and 8 (down).
  void AutoScrollSelection(Byte Directions) override;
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
  // The grouping panel above the titles.
  void PaintTopOutBoundary(const TRect& ARect) override;
  void EditingChanged() override;
  bool CanShowEditorOnLinkActive() override { return !FFilterEditMode; }
  TColor GetSelectionColor() override;
  Integer GetBorderFlatStyle() override;
  // No editing of a check-box column or during an in-place search.
  bool CanEditModify() override;
  // No editor over a selection that dghClearSelection would clear.
  bool CanEditShow() override;
  // The in-cell search panel that prefers searching takes the keys.
  bool CanEditAcceptKey(Char Key) override;
  bool IsEditorAlwaysShown() override;
  // the cell editor and its holder's answers (dbgrideditorhooks.cpp)
  TInplaceEdit* CreateEditor() override;
  // The axis grid's rectangle narrowed to the column's editor margins; in
  // the row panel the current column's data cell inside the panel.
  TRect CellEditRect(Integer ACol, Integer ARow) override;
  // The place of the cell's links and layout objects: beside the row's tree
  // area and group indent in the first column; in the row panel the given
  // column's own data cell there.
  TRect CellEditRectAbs(Integer ACol, Integer ARow, TAxisBarEh* AxisBar = nullptr) override;
  // Leaves filter-row editing first; brings the panel's column into view.
  void ShowEditor() override;
  // The keys of the filter-row editor: moves between filter cells.
  void InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) override;
  // The filter-row editor never types a Tab.
  void InplaceEditKeyPress(TControl* Editor, Char& Key) override;
  // Copies the selected column's value of the row above into the current
  // record and shows the editor; nothing on the first row.
  void SetValueFromPrevRecord();
  // True when the grid, its editor or its filter editor holds the focus
  // after the call.
  bool AcquireFocusOnRequest() override;
  String GetEditMask(Integer ACol, Integer ARow) override;
  // Empty while the link is inactive.
  String GetEditText(Integer ACol, Integer ARow) override;
  // layout
  void InternalLayout() override;
  void InvalidateEditor() override;
  void RecordChanged(TField* Field) override;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  // the empty area right of and below the cells
  void PaintEmptyArea(Integer ACol, Integer ARow, const TRect& ARect) override;
  // the base and axis grids' questions, answered from the options, the
  // style and the title parameters
  // dgRowLines (horizontal) or dgColLines (vertical), else GridBoundaries.
  bool GridLinesDrawn(bool Horizontal) override;
  bool GetDefaultDrawFocusFrame() override;
  // Whether the column can be edited in its cell.
  bool IsCellNavigable(Integer ACol) override;
  // The grid line width under dgRowLines (dgColLines), else 0.
  Integer GetHorzLineWidth() override;
  Integer GetVertLineWidth() override;
  // The base's, and the title row when the hot spot enters or leaves it.
  void InvalidateHotTrackSpot(TGridHotTrackSpotEh* Spot) override;
  // Centred under multi-level titles.
  TAlignment GetTitleDefaultAlignment() override;
  TColor GetFixedCellColor() override;
  // The fade of an auto-fading edit button: 0 focused or on the highlighted
  // current row, 30 hot (or designing), else 80.
  Integer GetCellButtonTransparency(Integer ACol, Integer ARow, TAxisBarEh* AxisBar, TGridDrawState State,
                                    TObject* Button) override;
  Integer GetSortMarkerStyle() override;
  void GetBarCurrentCell(TAxisBarEh* Bar, Integer& ACol, Integer& ARow) override;
  // The style's themed title fill rectangle.
  void InflateCellRect(TRect& ARect, bool Right, bool Bottom) override;
  // The column whose title lies under the point; only customised columns
  // count, and only right of the indicator on the title row.
  virtual TColumnEh* GetTitleBarAtPos(Integer X, Integer Y);
  // Moves both scroll positions by pixels, each kept in its range.
  void ScrollViewBy(Integer DX, Integer DY);
  // Assigns Value into the grid's own background data.
  void SetBackgroundData(TDBGridBackgroundDataEh* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The grid's own extra filter in its memory table, removed with the table.
  TMemTableFilterItemEh* FFilterObj = nullptr;
  void Loaded() override;
  void Paint() override;
  void CreateWnd() override;
  // Posts the edits of the record, or cancels an untouched appended one
  // under dgCancelOnExit; a failing post keeps the focus.
  void DoExit() override;
  // keys (dbgridkeys.cpp)
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  // Releasing Ctrl ends a multi-column sort marking.
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMChar(TWMKey& Message);
  // The focus loss ends a multi-column sort marking.
  void WMKillFocus(TWMKillFocus& Message);
  // The rows and the link's buffer follow the new height; inside an update
  // the layout waits for its end.
  void WMSize(TWMSize& Message);
  // Reads the legacy title and footer settings of old stored forms.
  void DefineProperties(TFiler* Filer) override;
  // the mouse
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Under dmAutomatic a left press is the grid's: it runs with the drag mode
  // manual and FAutoDrag set, so only a press on a selected cell arms a drag.
  void WndProc(TMessage& Message) override;
  // While a column moves, the title drag window (when the services gave
  // one) follows the mouse and flies to the drop place; else the base
  // grid's move line.
  void DrawMoveLine() override;
  void HideMoveWindow() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The cell's menu at the request point (the current cell's centre for a
  // request from the keyboard).
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void CMMouseLeave(TCMMouseLeave& Message);
  UI_MESSAGE_MAP
  // The title and footer parameters follow the new font.
  void CMFontChanged(TMessage& Message);
  // The scroll-bar corner's line after the axis grid's border.
  void PaintNonClientBorder() override;
  // window messages (dbgridmessages.cpp)
  void WMSetFocus(TWMSetFocus& Message);
  void WMSettingChange(TMessage& Message);
  void WMGetDlgCode(TWMGetDlgCode& Message);
  // Esc is kept from the window while the editor shows and Esc hides it.
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void WMCancelMode(TMessage& Message);
  void CMCancelMode(TCMCancelMode& Message);
  void WMLayoutUpdate(TMessage& Message);
  // A left or right press on an editable filter cell opens the filter
  // editor there instead of the grid's own press.
  void WMMouseButtonDown(TWMMouse& Message);
  // hint messages (dbgridhints.cpp)
  void CMHintShowPause(TMessage& Message);
  void CMHintShow(TMessage& Message);

private:
  // data cells and cell borders
  Integer lastVisibleCol() const;
  Integer lastVisibleRow() const;
  // The border as the line rules give it; no Color where the rules leave the
  // default line colour of the cell's part.
  void cellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                            std::optional<TColor>& Color, bool& IsExtent);
  // the steps of the line rules, each refining the answer so far
  struct TBorderQuery;
  void areaBorder(TBorderQuery& Q);
  void titleBorder(TBorderQuery& Q);
  void indicatorVertLineOverFixedRow(TBorderQuery& Q);
  void footerBorder(TBorderQuery& Q);
  void indicatorBorder(TBorderQuery& Q);
  void dataBorder(TBorderQuery& Q);
  void boundaryBorder(TBorderQuery& Q);
  void lastColumnBoundary(TBorderQuery& Q, bool AtContraLeft);
  void dataBoundary(TBorderQuery& Q);
  void groupModeBorder(TBorderQuery& Q);
  void recordBottomBorder(TBorderQuery& Q);
  // The first data column with a width; the first data column when none has.
  Integer firstVisibleDataCol() const;
  // The data column of the first visible column.
  Integer firstVisibleColumn();
  // tree area (dbgridtree.cpp)
  Integer treeColumnWidth();
  // Draws the tree area at Rect's left and moves Rect's left edge past it;
  // RowLines hides the row line under the indentation.
  void drawTreeArea(TCanvas* ACanvas, TRect& Rect, bool RowLines, bool ContinuationOnly);
  void drawTreeElement(TCanvas* ACanvas, const TRect& S, TTreeElementEh Element, bool BridgeRowLine);
  void toggleTreeNode(Integer AreaRow, bool Expand);
  bool movesSelectedRows();
  // The moving column's title cell in screen coordinates.
  TRect movingTitleScreenRect();
  Integer moveLinePos();
  void showDataRowMoveLine();
  void hideDataRowMoveLine();
  bool isBlankDataRow(Integer AreaRow);
  // The height of "Wg" in the canvas font, measured once per font on each
  // canvas DC: a handle names one DC or font for its whole life, and a paint
  // draws on a DC of its own.
  Integer cellFontHeight(TCanvas* C);
  // The odd or even row colour where they apply, else the column's.
  TColor dataRowColor(TColumnEh* Column);
  void drawDataCellFocusFrame(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState State);
  void drawRequiredMark(TGridCoord Cell, TColumnEh* Column, const TRect& FillRect, TColCellParamsEh& Params);
  // The data row the instant read has made current.
  Integer currentReadDataRow();
  bool isRowHighlightCell(TGridCoord Cell, TGridDrawState State);
  TColor currentCellOverlayColor();

  void rememberTitleFilterButton(const TDBGridDrawTitleCellParamsEh& P, const TRect& Button);
  // hot tracking: repaints a grid row when it exists
  void invalidateHotRow(Integer ARow);
  // The row panel's hot column under Pos in Cell (the master cell).
  void updateRowPanelHotTrack(TGridCoord Cell, TPoint Pos);
  // Up and Down from column to column of a row panel.
  void rowPanelUpDown(bool Down, TShiftState Shift);
  // Numpad "*", "+" and "-" on the current node of a memory table's tree.
  bool treeNodeKeyDown(Word Key);
  // life cycle: the parts in their order of making and of freeing
  void createParts();
  void destroyParts();
  void destroyFirstParts();
  void destroyLastParts();
  Integer measuredStdDefaultRowHeight();
  void refreshSelectedRows();
  // row panel (dbgridrowpanel.cpp)
  friend class TDBGridColumnsEh;
  void layoutRowPanel();
  void fitRowHeightToRowPanel();
  Integer rowPanelGridColWidth(TColumnEh* Column);
  Integer rowPanelDataColAt(TGridCoord Cell, Integer X, Integer Y);
  void drawRowPanelSeparators(const TRect& Cell, const TRect& R, TColor Color);
  TGridDrawState rowPanelCellState(TGridDrawState State, Integer Index, Integer ARow, bool Data);
  TRect rowPanelEditRect(Integer ACol, Integer ARow);
  TRect rowPanelDataRect(Integer ACol, Integer ARow, TColumnEh* Column);
  void cutFirstColumnStrip(TRect& R, Integer Width);
  // row panel mouse (dbgridrowpanelmouse.cpp)
  TPoint rowPanelPoint(TGridCoord Cell, Integer X, Integer Y);
  TColumnEh* rowPanelColumnAt(TGridCoord Cell, Integer X, Integer Y);
  bool rowPanelSizingState(Integer X, Integer Y, TGridStateEh& State, Integer& Index, Integer& SizingPos,
                           Integer& SizingOfs);
  bool rowPanelMouseMove(TShiftState Shift, Integer X, Integer Y);
  void rowPanelSizeWidth(TShiftState Shift, Integer X, TColumnEh* Column);
  void rowPanelSizeLines(TShiftState Shift, Integer Y, TColumnEh* Column);
  TRect rowPanelTitleCell();
  bool rowPanelAutoScroll(Integer X);
  // search panel placement (dbgridsearchpanelplace.cpp)
  void replaceSearchPanelByFactory();
  IDBGridEhNavigatorPanelEh* searchPanelNavigator();
  void placeSearchPanelAtTop(IDBGridEhNavigatorPanelEh* Navigator);
  void placeSearchPanelInNavigator(IDBGridEhNavigatorPanelEh* Navigator);
  void hideSearchPanelControl();
  void createInplaceSearchTimer();
  void inplaceSearchTimerTick(TObject* Sender);
  TColumnEh* inplaceSearchColumn();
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
  // column widths fitted to their contents
  Integer optimizedTitleWidth(TColumnEh* Column);
  Integer optimizedDataWidth(TColumnEh* Column);
  Integer optimizedFooterWidth(TColumnEh* Column);
  // multi-titles: the leaf of a column, the title row's height from the
  // tree, the super-titles above a painted leaf
  TDBGridMultiTitleNodeEh* leafNode(Integer DataCol) const;
  void layoutMultiTitleRow(TCanvas* Canvas);
  void drawSuperTitleCells(TDBGridMultiTitleNodeEh* Node, const TRect& ChildRect, bool EndEllipsis);
  // Keeps dgColumnResize and dghColumnResize with dghColumnMove as one
  // switch and gives the base grid's column sizing and moving from E.
  void syncColumnResize(TDBGridOptions O, TDBGridEhOptions& E);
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
  void customStyleSignColors(TColor& From, TColor& To);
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
  TFont* FSortMarkerFont = nullptr;
  TDBGridEhSumList* FSumList = nullptr;
  TGridRowPanelEh* FGridRowPanel = nullptr;
  TRowDetailPanelEh* FRowDetailPanel = nullptr;
  TRowDetailPanelControlEh* FRowDetailControl = nullptr;
  // the row panel's master cell, sized by the columns' relayout
  Integer FGridMasterCellWidth = 0;
  Integer FGridMasterCellHeight = 0;
  Integer FInRowPanelCol = 0;
  // the panel column whose value the cell editor holds; -1 when none
  Integer FInplaceColInRowPanel = -1;
  // a panel column's drag: target column and line, the press point's
  // offset to the column's corner, the drag box, the edge scroll running
  Integer FToMoveColumnIndex = -1;
  Integer FToMoveInRowLinePos = 0;
  TPoint FTopLeftCellOffset;
  TRect FDragCellRect;
  bool FRowPanelMoveScrolling = false;
  TDBGridMultiTitleTreeListEh* FHeadTree = nullptr;
  TGridEditActionsEh FEditActions;
  // the saved vertical position (dbgridvertpos.cpp)
  TBookmark FLockedBookmark;
  Integer FLookedOffset = 0;
  Integer FLookedTopPos = 0;
  Variant FLookedKeyValue;
  std::vector<TColumnEh*> FSortMarkedColumns;
  bool FSortLocal = false;
  bool FUpdateFields = true;
  Byte FIndicatorOffset = 1;
  bool FFilterEditMode = false;
  TCustomDBEditEh* FFilterEdit = nullptr;
  TColumnEh* FInTitleFilterListboxColumn = nullptr;
  bool FInTitleFilterListboxVisible = false;
  TGridDataGroupLevelEh* FInTitleFilterListboxGroupLevel = nullptr;
  void FilterEditKeyPress(TObject* Sender, Char& Key);
  void applyTypedFilter();
  void TitleFilterFormClosed(TCustomForm* Form, bool Accept, TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams);
  TWinControl* FilterEditList();
  void FilterEditExit(TObject*) {}
  void FilterEditCloseUp(TObject* Sender, bool Accept);
  void FilterEditClosingUp(TObject* Sender, bool& Accept);
  void FilterEditGetItemsList(TObject* Sender);
  TDBGridOptions FOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                          dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
  TDBGridEhOptions FOptionsEh{dghFixed3D,      dghHighlightFocus, dghClearSelection, dghDialogFind,
                              dghColumnResize, dghColumnMove,     dghExtendVertLines};
  TDBGridEhSelection* FSelection = nullptr;
  TDBGridEhAllowedSelections FAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
  bool FAntiSelection = false;
  TBookmarkListEh* FBookmarks = nullptr;
  Integer FLockRowPosFromDatasetPos = 0;
  TDBGridEhSelection* FSearchFilterSelection = nullptr;
  bool FSelecting = false;
  TBookmark FSelectionAnchor;
  bool FSelectionAnchorSelected = false;
  bool FSizeChanged = false;
  TDBGridSearchPanelEh* FSearchPanel = nullptr;
  // owned by the grid as a component; nullptr without the grid services
  IDBGridSearchPanelControlEh* FSearchPanelControl = nullptr;
  bool FSearchPanelMode = false;
  std::vector<TGridHighlightTextParamsEh*> FHighlightTextParamsList;
  TDBGridEhStyle* FStyle = nullptr;
  TDBGridTitleParamsEh* FTitleParams = nullptr;
  // follows the title images, set by the title parameters
  TChangeLink* FTitleImageChangeLink = nullptr;
  TDBGridIndicatorParamsEh* FIndicatorParams = nullptr;
  TDBGridFooterParamsEh* FFooterParams = nullptr;
  TGridTreeViewParamsEh* FTreeViewParams = nullptr;
  TDBGridEhIndicatorTitle* FIndicatorTitle = nullptr;
  TDBGridEhPopupMenuParams* FPopupMenuParams = nullptr;
  TSTDBGridEhFilter* FSTFilter = nullptr;
  // the record filter hooked on the dataset's filter event
  TDataSet* FEventFilterDataSet = nullptr;
  IDatasetFeaturesEh* FEventFilterDataSetFeatures = nullptr;
  TFilterRecordEvent FLastFilterPanelEvent;
  bool FSearchFilteringInProgress = false;
  Cardinal FSearchFilteringStartTime = 0;
  bool FSearchFilteringWaitStarted = false;
  // Closes the shared title filter drop-down while it is open for the grid.
  void closeTitleFilterDropDown();
  // The column whose filter cell under the titles lies at P and can be
  // edited; nullptr elsewhere.
  TColumnEh* editableFilterCellAt(TPoint P);
  // Hands a left press at P on to the window of the filter editor under it.
  void pressInFilterEdit(TPoint P);
  void HookDataSetFilterEvent();
  void UnhookDataSetFilterEvent();
  void RefreshDataSetFilterEvent();
  void DataSetFilterRecord(TDataSet* DataSet, bool& Accept);
  bool searchPanelAccepts();
  void startFilteringPass();
  void endFilteringPass();
  void checkFilteringWait();
  TGridEmptyDataInfoEh* FEmptyDataInfo = nullptr;
  TDBGridEhDataGroupsEh* FDataGrouping = nullptr;
  String FSearchFilter;
  bool FSelfChangingTitleFont = false;
  bool FSelfChangingFooterFont = false;
  TDBGridEhIndicatorOptions FIndicatorOptions{gioShowRowIndicatorEh};
  Integer FStdDefaultRowHeight = 0;
  struct TCellFontHeight {
    gdi::HDC DC = nullptr;
    gdi::HFONT Font = nullptr;
    Integer Height = 0;
  } FCellFontHeight;
  // The borders answered during the paint under way, four sides a cell, the
  // cells row by row: the place boxes' layout and the cell lines each ask
  // for a cell's right and bottom borders, and every answer reads a dozen
  // line settings.  Sized for the grid's cells when a paint starts (left
  // empty for a grid of more cells than a page could show), emptied after.
  struct TBorderAnswer {
    bool Known = false;
    bool IsDraw = false;
    bool IsExtent = false;
    TColor Color = clNone;
  };
  std::vector<TBorderAnswer> FPaintBorders;
  Integer FPaintBorderCols = 0;
  // Makes room for a paint's answers, all unknown.
  void keepBorderAnswers();
  // The kept answer of a border, nullptr when it is not kept.
  TBorderAnswer* paintBorder(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType);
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
  TDBGridDrawTitleCellParamsEh* FTitleCellDrawState = nullptr;
  bool FNoDesigntControler = false;
  Integer FTitleRowHeight = 0;
  Integer FStdDefaultTextHeight = 0;
  Integer FContraColCount = 0;
  bool FColWidthsChanged = false;
  // the hot element of the hot cell: -1 none, 0 the filter button, 1 the
  // row check box
  Integer FHotTrackEditButton = -1;
  bool FMouseInTrackRowRect = false;
  // where the title painter put each data column's filter button, in the
  // coordinates of its cell; empty for none
  std::vector<TRect> FTitleFilterButtonRects;
  // Set when the user sized a data row: RowHeightsChanged keeps the height.
  bool FDefaultRowChanged = false;

  // rows over the data link and the memory table
  // The pixels of the current row across the client width.
  TRect currentRowRect();
  // Every data row at the standard height: a new default height reaches
  // only the rows made after it.
  void resetDataRowHeights();
  // The grid forgets a memory table that goes away.
  void memTableRemoved(TComponent* AComponent);
  // The pixels below the title and filter rows, less the footers, and how
  // many standard rows they hold (at least one).
  Integer dataRowsRoom();
  Integer standardDataRowCount();
  // The buffer moved Distance records: rows fitted to their texts keep their
  // heights with their records, only the records that came in are measured,
  // and the buffer is fitted to the room.  Answers how many pixels the rows
  // shown before and after moved up (negative: down); the data rows above
  // Kept are those rows and the rows that came in above them.
  Integer scrollFittedRowHeights(Integer Distance, Integer& Kept);
  // After the blit of a scroll by Shift pixels over rows fitted to their
  // texts: the rows below the Kept data rows, and the room below the rows.
  void invalidateBelowScrolledRows(Integer Shift, Integer Kept, Integer RowsHeightBefore);
  // Rows fitted to their texts: the link buffers the rows that fill the room
  // from the top, the last one possibly cut at the bottom, and the current
  // one among them showing whole (alone, its top shown, when taller than
  // the room), at most standardDataRowCount.  Below holds the heights of
  // the records that follow the buffer, as far as they are known.  Answers
  // how many rows the records moved down (negative: rows left the top).
  Integer fitBufferToRowHeights(std::vector<Integer> Below = {});
  Integer shrinkBufferToRoom(Integer Room, std::vector<Integer>& Below);
  // The link buffers Count rows; each row keeps its height with its record,
  // the records that came in are measured unless Below knows them, and
  // Below follows the new buffer.  Answers as the fit does.
  Integer rebufferFittedRows(Integer Count, std::vector<Integer>& Below);
  // The current row is cut at the bottom of the rows fitted to their texts.
  bool currentFittedRowCut();
  // Data row R takes the height Heights[R + Up], or is measured where
  // Heights has no such row.
  void placeFittedRowHeights(const std::vector<Integer>& Heights, Integer Up);
  // Set while a scroll lays out the rows it moves: the scroll repaints what
  // changed, not the whole grid.
  bool FScrollingFittedRows = false;
  // A new view row at ARow.  Rows appended at the end move no row that
  // shows: they wait for the row positions to be laid out, and then only
  // they repaint (none when they start below the rows shown).
  void insertViewRow(Integer ARow);
  Integer FAppendedViewRowsFrom = -1;
  bool FAppendedViewRowsShow = false;
  bool FAppendingViewRows = false;
  bool FWholeGridChanged = false;
  bool FUpdatingDataRowHeightsNeeded = false;
  bool FFetchingRecords = false;

  // loading status
  void paintLoadingStatus();
  // The caption in its framed box at the picture's centre.
  void drawLoadingCaption(TBitmap& Picture);
  // Blends From into To over Duration milliseconds, repainting each step.
  void fadeLoadingPicture(TBitmap& From, TBitmap& To, Integer Duration);
  Integer FLoadingModeCallCount = 0;
  // frees the picture where its class is complete
  struct TLoadingPictureDeleter {
    void operator()(TBitmap* Picture) const;
  };
  std::unique_ptr<TBitmap, TLoadingPictureDeleter> FLoadingModeBitmap;
  // hints (dbgridhints.cpp)
  struct TDataHintParamsDeleter {
    void operator()(TDBGridEhDataHintParams* Params) const;
  };
  // One object per grid, made on first use and cleared before each later one.
  std::unique_ptr<TDBGridEhDataHintParams, TDataHintParamsDeleter> FDataHintParams;
  // layout hosts, owned as components
  ILaHostWinControl* FLaHostWinControl = nullptr;  // a component the grid owns
  TLaHost* FLaHost = nullptr;
  TLaHost* FMouseOverLaHost = nullptr;
  TGridCoord FMouseOverLaHostCell{-1, -1};
  // the column whose template the host copied: one of many in a row panel
  TColumnEh* FMouseOverLaHostColumn = nullptr;
  ILaHostWinControl* laHostWinControl();
  void dropMouseOverLaHost();
  void drawCellLaControl(TGridCoord Cell, TColumnEh* Column, TLaObjectEh* LaControl, const TRect& ContentRect,
                         const TColCellParamsEh& Params);
  struct TToolTipText;
  // The rules of the hint pause, after the handlers left it unprocessed.
  Integer defaultHintPause(TGridCoord Cell, TPoint InCell, TColumnEh* Column);
  bool titleToolTip(TColumnEh* Column, TPoint CursorPos, TToolTipText& Tip);
  bool footerToolTip(TColumnEh* Column, Integer DataCol, Integer FooterRow, TToolTipText& Tip);
  void fitToolTip(THintInfo& Info, const TToolTipText& Tip);
  void showDataHint(THintInfo& Info, TGridCoord Cell, TColumnEh* Column, const TRect& R);
  bool rowPanelHintPart(TGridCoord Cell, TPoint Pos, TColumnEh*& Column, TRect& R);
  String FLoadingModeText;
  bool FLoadingShowText = false;
  bool FShowingLoadingMode = false;

  // keyboard
  // One row down or up (Shift as held with the key); Down at the end
  // appends, an untouched appended row is kept or cancelled.
  void NextRow(bool Select, TShiftState Shift);
  void PriorRow(bool Select, TShiftState Shift);
  void MoveToTabColumn(bool GoForward, TShiftState Shift);
  void EnterFilterRowByKey(Word& Key, TShiftState Shift);
  // The shortcut rules before the key table; True when the key stops there.
  bool shortCutKeyDown(Word& Key, TShiftState Shift);
  void ctrlKeyDown(Word& Key, TShiftState Shift);
  void plainKeyDown(Word& Key, TShiftState Shift);
  // Shift held over a dgMultiSelect grid.
  bool shiftSelect(TShiftState Shift) const;
  // The dataset can be changed through the grid.
  bool canModifyData();
  void deleteByKey();
  String FCompleteKeyPress;
  bool FInplaceSearching = false;
  String FInplaceSearchText;
  Integer FInplaceSearchTimeOut = 0;
  bool FInplaceSearchingInProcess = false;
  TTimer* FInplaceSearchTimer = nullptr;  // owned through the grid
  bool FInplaceSearchTimerActive = false;
  bool FInColExit = false;
  Integer FFilterCol = 0;
  bool FLockAutoShowCurCell = false;
  bool FDataAdding = false;
  bool FSortMarking = false;
  // the mouse
  void mouseDownOnTitle(TMouseButton Button, TShiftState Shift, TGridCoord Cell, Integer X, Integer Y);
  bool mouseDownOnTitleFilterButton(TGridCoord Cell, TColumnEh* Column, Integer X, Integer Y);
  void mouseDownOnData(TMouseButton Button, TShiftState Shift, TGridCoord Cell, Integer X, Integer Y);
  void mouseDownDouble(TShiftState Shift, TGridCoord Cell, Integer X, Integer Y);
  void selectRowsOnPress(TMouseButton Button, TShiftState Shift, bool InIndicator, Integer PressedRow);
  void titleButtonRelease(TShiftState Shift, TGridCoord Cell, Integer X, Integer Y);
  // in-cell controls (cell buttons): the one under (X, Y) in Column's part
  // of Cell, with the point in its client rectangle
  TInCellPlaceBoxEh* columnPlaceBox(TGridCoord Cell, TColumnEh* Column);
  TPoint inCellPoint(const TRect& R, Integer X, Integer Y);
  TInCellPlaceBoxEh* inCellControlAt(TGridCoord Cell, TColumnEh* Column, Integer X, Integer Y, TPoint& InControl);
  bool pressInCellControl(TGridCoord Cell, TColumnEh* Column, TShiftState Shift, Integer X, Integer Y);
  void releaseInCellControl(TInCellPlaceBoxEh* Pressed, Integer PressedDataCol, TColumnEh* Column,
                            TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void traceColSizing(Integer X);
  void trackTitlePress(TShiftState Shift, Integer X, Integer Y);
  bool isTitleLeafPress(Integer ACol, Integer Y);
  bool isCheckBoxColumn(TColumnEh* Column);
  bool wheelMove(bool Down, TShiftState Shift, TPoint MousePos);
  void selectColumnsByMouse();
  // The title band's sizing zone: the border of grid column Index at Pos.
  bool titleBorderAt(Integer X, Integer Y, Integer& Index, Integer& Pos);
  TPoint FPrevMoveMousePos;
  // the empty area right of a data row; Borders continues the last cell's
  // borders into R
  void paintEmptyDataRow(Integer ARow, Integer DataRow, TRect& R, const std::function<void()>& Borders);
  TDBGridEhState FDBGridEhState = dgsNormal;
  bool FTracking = false;
  bool FDataTracking = false;
  bool FIndicatorPressed = false;
  bool FPressed = false;
  bool FDSMouseCapture = false;
  bool FCellTreeElementMouseDown = false;
  bool FAutoDrag = false;             // a dmAutomatic left press is being handled
  bool FSelectedCellPressed = false;  // that press hit a selected cell: the next move drags
  // record moving: grid rows, tree levels (-1 outside a tree), the dragged
  // record, the drop line's left end and the line's shown bounds
  Integer FMoveRowSour = -1;
  Integer FMoveRowDest = -1;
  Integer FMoveRowSourLevel = -1;
  Integer FMoveRowDestLevel = -1;
  TBookmark FMoveBookmarkSour;
  Integer FMoveRowLeftBounds = 0;
  Integer FDataRowMoveLeftBoundary = 0;
  Integer FDataRowMoveRightBoundary = 0;
  bool FDataRowMoveVisible = false;
  Integer FGroupDataMovingIndex = -1;
  Integer FPressedDataGroupLevelIdx = -1;
  // grouping: the current node of the group tree, where its last move
  // stopped, the nodes being read (a stack) and the group rows painted in
  // this paint; the lists refer to the tree's nodes without owning them
  TGroupDataTreeNodeEh* FCurGroupDataNode = nullptr;
  bool FCurGroupDataListBof = false;
  bool FCurGroupDataListEof = false;
  // set while the grid moves the dataset to the node or the node follows
  // the dataset: each returns at once when it finds it set
  bool FInternalUpdatingDatasetPos = false;
  // the nodes being read; a footer row enters no record of the table
  struct TInstantReadNodeEh {
    TGroupDataTreeNodeEh* Node;
    bool Entered;
  };
  std::vector<TInstantReadNodeEh> FInstantReadDataNodes;
  std::vector<TGroupDataTreeNodeEh*> FDrawnGroupList;
  TGroupRowParamsEh* FGroupRowParams = nullptr;
  TGroupFooterParamsEh* FGroupFooterParams = nullptr;
  TPopupMenu* FGroupFooterPopupMenu = nullptr;  // owned through the grid
  bool FGroupPanelMoveLineShown = false;
  // group rows
  // The shown node of the tree at DataRow; nil without grouping.
  TGroupDataTreeNodeEh* flatNode(Integer DataRow);
  void escapeKeyDown();
  // The data row of the current node, or of the table's current record.
  Integer currentViewDataRow();
  void receiveGroupMTEvent(Integer RowNum, TMTViewEventTypeEh Kind);
  void appendAfterLastGroupRecord(bool CanAppend);
  // A record appended into Node's group, when the grid and dataset allow it.
  void appendIntoGroup(TGroupDataTreeNodeEh* Node);
  void drawDataRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, const TRect& ARect,
                       TGridDrawState State, TCellAreaTypeEh AreaType);
  void drawGroupRowBand(TGroupDataTreeNodeEh* Node, Integer ARow, Integer DataRow, TRect Band, TGridDrawState State);
  void drawGroupRowContraCell(TGroupDataTreeNodeEh* Node, Integer DataRow, const TRect& ARect, TGridDrawState State);
  void drawInRowFooters(TGroupDataTreeNodeEh* Node, Integer DataRow, const TRect& TextRect, TGridDrawState State,
                        bool Texts);
  bool groupBottomLineDrawn();
  Integer groupRowHeight(TGroupDataTreeNodeEh* Node);
  // Tab on a group row: the next or previous row, then its tab column.
  void groupRowTab(bool Forward);
  // The view scrolled sideways by the vertical scroll step.
  void groupRowScroll(Integer Direction);
  // The run-time customizable footer item of a group footer node's data
  // column AreaCol; nil for any other cell.
  // SetCurGroupDataNode without telling the navigator.
  void placeCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowCell);
  TGridDataGroupFooterColumnItemEh* customizableFooterItem(TGroupDataTreeNodeEh* Node, Integer AreaCol);
  // A box or title dragged down out of the panel becomes a column move.
  void panelDragToColumnMove(Integer X, Integer Y);
  // Record moving past the rows shown: the dataset moves one record and
  // the view follows; False at the end of the data.
  bool rowMovingPastBuffer(Integer Direction);
  // The tallest column item of Footer; LineOnLines adds the row line to a
  // height set by the footer parameters too.
  Integer groupFooterHeight(TGridDataGroupFooterEh* Footer, bool LineOnLines);
  TColor groupLineColor();
  TColor activeLevelColor(Integer Index);
  void moveGroupPanelLine(Integer X, Integer Y);
  void hideGroupPanelLine();
  // The box of active level Index in client coordinates; ForRightToLeft
  // false: where the boxes lie left to right, as the painting lays them out
  // on the canvas a right-to-left grid mirrors.
  TRect groupPanelBox(Integer Index, bool ForRightToLeft = true);
  // The in-title filter row shows a button on the level's box too.
  bool groupBoxHasFilterButton(TDBGridEhDataGroupLevelEh* Level);
  // The filter button of active level Index's box in client coordinates,
  // at the box's end where the title painter puts it (mirrored right to left).
  TRect groupBoxFilterButton(Integer Index);
  void invalidateGroupPanelBox(Integer ActiveIndex);
  // The box under the mouse and its filter button are hot.
  void updateGroupPanelHotTrack(TPoint Pos);
  // A level for Column at active position Index (an existing one moves).
  void groupByColumn(TColumnEh* Column, Integer Index);
  void ungroupLevel(TDBGridEhDataGroupLevelEh* Level);
  // The panel's part of the mouse handlers; True when it took the event.
  bool groupPanelMouseMove(TShiftState Shift, Integer X, Integer Y);
  bool carryColumnIntoGroupPanel(TShiftState Shift, Integer X, Integer Y);
  bool groupPanelMouseUp(TShiftState Shift, Integer X, Integer Y);
  TShiftState FStartShiftState;
  // a press went to this grid: a release alone clicks nothing
  bool FMousePressed = false;
  TShiftState FMouseShift;
  TRect FTrackingStateRect;
  // popup menus
  void copyMenuItems(TPopupMenu* Source, TPopupMenuEh* Target, Integer StartIndex, bool AddSeparator);
  void cloneMenuItem(TMenuItem* Source, TMenuItem* TargetParent, Integer Index);
  static void copyMenuItemProperties(TMenuItem* Source, TMenuItem* Target);
};

// The one menu every grid assembles its composite popup menus in, created
// on first use (owned by the screen) and freed by the unit's shutdown.
extern TPopupMenuEh* DBGridEhGlobalPopupMenu;
void FreeDBGridEhGlobalPopupMenu();

// The published form; adds nothing.
class TDBGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBGridEh, TCustomDBGridEh)
public:
  using TCustomDBGridEh::TCustomDBGridEh;
};
