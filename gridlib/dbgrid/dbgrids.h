// TCustomDBGridEh: the data grid, an axis grid (axisgrids.h) whose bars are
// columns with titles, footers, a filter row, sort markers and a search
// panel, painted in the colours of a shared style object (dbgridstyle.h).
//
// This is the class's one declaration.  Members whose work belongs to parts
// of the grid not built yet answer neutrally: no selection (gstNon), no
// search panel activity, no filter-row editing.
//
// Style and centre: every grid takes the unit's default style and centre
// at creation (dbgridunit.h) and registers with the style, which repaints it
// through DrawStyleChanged.  A grid given no style takes the default style
// again, or none once the default style is gone.
#pragma once

#include "gridlib/axisgrid/axisgrids.h"

class TColumnEh;
class TCustomDBEditEh;
class TDBGridColumnsEh;
class TDBGridEhCenter;
class TDBGridEhStyle;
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

RTL_ENUM(TDBGridEhSelectionType, gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon)
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType>;

RTL_ENUM(THorzCellAreaTypeEh, hctIndicatorEh, hctDataEh)
RTL_ENUM(TVertCellAreaTypeEh, vctTitleEh, vctSubTitleEh, vctDataEh, vctAboveFooterEh, vctFooterEh)
struct TCellAreaTypeEh {
  THorzCellAreaTypeEh HorzType = hctIndicatorEh;
  TVertCellAreaTypeEh VertType = vctTitleEh;
};

// The grid's selection: one kind at a time; none until selecting is built.
class TDBGridEhSelection : public TPersistent {
  RTL_CLASS(TDBGridEhSelection, TPersistent)
public:
  TDBGridEhSelection() = default;
  TDBGridEhSelectionType SelectionType() const { return FSelectionType; }

private:
  TDBGridEhSelectionType FSelectionType = gstNon;
};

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
  // Rebuilds the list of sort-marked columns (empty until titles carry sort marks).
  void SetSortMarkedColumns() {}
  void InvalidateCol(Integer ACol);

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
  // The centre's sorting and filtering.
  virtual void DefaultApplyFilter();
  virtual void DefaultApplySorting();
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
  // The data column of the current cell.
  Integer GetSelectedIndex() override { return GridColToDataCol(Col()); }
  void SetSelectedIndex(Integer Value) override;
  TGridAxisBarsEh* CreateAxisBars() override;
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
  // The style's answer for the data cell at (DataCol, DataRow).
  bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text, TGridDrawState State,
                              TColor& AColor, TFont* AFont) override;

  UI_MESSAGE_MAP
  // The title and footer parameters follow the new font.
  void CMFontChanged(TMessage& Message);

private:
  bool FAutoFitColWidths = false;
  TDBGridEhCenter* FCenter = nullptr;
  Integer FExtraFirstColumnWidth = 0;
  bool FRowSizingAllowed = false;
  TFont* FTitleFont;
  bool FUpdateFields = true;
  Byte FIndicatorOffset = 1;
  bool FFilterEditMode = false;
  TCustomDBEditEh* FFilterEdit = nullptr;
  TDBGridOptions FOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                          dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
  TDBGridEhOptions FOptionsEh{dghFixed3D,      dghHighlightFocus, dghClearSelection, dghDialogFind,
                              dghColumnResize, dghColumnMove,     dghExtendVertLines};
  TDBGridEhSelection* FSelection;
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
