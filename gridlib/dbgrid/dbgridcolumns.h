// The data grid's columns: TColumnEh, the axis grid's base column made
// concrete for the data grid, its streamed form TDBGridColumnEh, and the
// owning collection TDBGridColumnsEh, which tells the grid of every change.
//
// Widths.  A column's width follows its field (DisplayWidth characters of
// the column font) until one is assigned; setting the width the field would
// give leaves it unassigned.  MaxWidth and MinWidth (0 or less: no limit)
// clamp every stored width.  FInitWidth is the width before the grid fitted
// its columns to its client width: when the user resizes a column of an
// auto-fitting grid, the collection moves the difference into the next
// column's initial width, so their sum stays stable.
#pragma once

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridlookupdata.h"
#include "gridlib/dbgrid/stfilter.h"

#include <memory>
#include <optional>
#include <vector>

class TColCellParamsEh;
class TColumnEh;
class TColumnTitleEh;
class TCustomDBGridEh;
class TDBGridEhDataHintParams;
class TGridDataGroupFooterColumnItemEh;
class TGridDataGroupFooterEh;
class TGroupDataTreeNodeEh;
class TLaFlowRichBlockEh;
class TLaObjectEh;

// What OnGetLaControlTemplate may replace: the layout object a cell of
// Column is drawn with.
class TDBGridGetLaControlTemplateEventParamsEh : public TObject {
  RTL_CLASS(TDBGridGetLaControlTemplateEventParamsEh, TObject)
public:
  TDBGridGetLaControlTemplateEventParamsEh(TColumnEh* AColumn, TLaObjectEh* ATemplate)
      : Column(AColumn), LaControlTemplate(ATemplate) {}
  TColumnEh* Column;
  TLaObjectEh* LaControlTemplate;
};

// The hint pause (ms) over a cell, and what a data cell's hint shows; a
// handler that sets Processed keeps the later handlers and the default out.
using TDBGridEhHintShowPauseEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TPoint CursorPos, TGridCoord Cell, TPoint InCellCursorPos,
                    TColumnEh* Column, Integer& HintPause, bool& Processed)>;
using TDBGridEhDataHintShowEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TPoint CursorPos, TGridCoord Cell, TPoint InCellCursorPos,
                    TColumnEh* Column, TDBGridEhDataHintParams* Params, bool& Processed)>;

// The link of a clicked in-cell hyperlink.
class TDBGridEhInCellHyperLinkClickEventErgs : public TObject {
  RTL_CLASS(TDBGridEhInCellHyperLinkClickEventErgs, TObject)
public:
  TDBGridEhInCellHyperLinkClickEventErgs(TColumnEh* AColumn, const String& Text)
      : Column(AColumn), DisplayText(Text), LinkText(Text) {}
  TColumnEh* Column;
  String DisplayText;
  String LinkText;
};

// What OnLaControlLayoutNeeded is told before a cell's layout object is
// laid out for the cell under the mouse.
class TDBGridLaControlLayoutNeededEventParamsEh : public TObject {
  RTL_CLASS(TDBGridLaControlLayoutNeededEventParamsEh, TObject)
public:
  TDBGridLaControlLayoutNeededEventParamsEh(TColumnEh* AColumn, TLaObjectEh* ALaControl, TGridDrawState ACellState)
      : Column(AColumn), LaControl(ALaControl), CellState(ACellState) {}
  TColumnEh* Column;
  TLaObjectEh* LaControl;
  TGridDrawState CellState;
};

using TDBGridLaControlLayoutNeededEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TDBGridLaControlLayoutNeededEventParamsEh* Params)>;
using TDBGridGetLaControlTemplateEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TDBGridGetLaControlTemplateEventParamsEh* Params)>;
using TDBGridEhInCellHyperLinkClickEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TDBGridEhInCellHyperLinkClickEventErgs* Params)>;

// The application's painter of a data cell; Processed set keeps the
// default drawing out (the focus frame still comes).
using TDBGridEhAdvDrawColumnDataEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                    const TRect& ARect, TColCellParamsEh& Params, bool& Processed)>;
using TColumnCheckDrawRequiredStateEventEh = TMethodPtr<void(TObject* Sender, const String& Text, bool& DrawState)>;
// The key a hidden-duplicates comparison uses in place of the cell's text.
using TGetHideDuplicatesValueEventEh = TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, Variant& Value)>;
using TGetColCellParamsEventEh = TMethodPtr<void(TObject* Sender, bool EditMode, TAxisColCellParamsEh* Params)>;
using TDBGridEhDropDownBoxApplyTextFilterEventEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, TColumnEh* Column, TDataSet* DataSet, const String& FieldName,
                    TLSAutoFilterTypeEh Operation, const String& FilterText)>;
// A column's key of the current record for grouping, which the handler may
// change; and the key's text in a group row.
using TDBGridEhColumnGroupGetKeyValueEventEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, TColumnEh* Column, Variant& KeyValue)>;
using TDBGridEhColumnGroupGetKeyValueAsTextEventEh =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, const Variant& KeyValue,
                    String& KeyValueAsText)>;

// A group footer's custom aggregate (Node is the child through which the
// current record is reached), its final value and its text; a handler that
// sets Processed replaces the footer item's own computation.
using TDBGridEhDataGroupFooterAggregateValueEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                    TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, TGroupDataTreeNodeEh* Node,
                    bool& Processed)>;
using TDBGridEhDataGroupFooterFinalizeValueEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                    TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, bool& Processed)>;
using TDBGridEhDataGroupFooterToDisplayTextEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                    TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, String& DisplayValue,
                    bool& Processed)>;

// A column's rectangle inside the row panel (pixels); DataCellLeft and
// DataCellWidth are the part that holds the data cell beside its title.
// Events of the data grid that a column also reaches on the inner grid of
// its drop-down box.
using TDrawColumnEhCellEvent =
    TMethodPtr<void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumnEh* Column, TGridDrawState State)>;
using TGetCellEhParamsEvent =
    TMethodPtr<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
// A click on a column's title button; whether a column's title acts as one.
using TTitleEhClickEvent = TMethodPtr<void(TObject* Sender, Integer ACol, TColumnEh* Column)>;
using TCheckTitleEhBtnEvent = TMethodPtr<void(TObject* Sender, Integer ACol, TColumnEh* Column, bool& Enabled)>;

struct TColumnEhInRowPanelPlacement {
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer DataCellLeft = 0;
  Integer DataCellWidth = 0;

  // The column's title and data-cell places in the panel.
  TRect TitleRect() const { return TRect(Left, Top, Left + Width, Top + Height); }
  TRect DataRect() const { return TRect(DataCellLeft, Top, DataCellLeft + DataCellWidth, Top + Height); }
};

class TColumnEh : public TBaseColumnEh {
  RTL_CLASS(TColumnEh, TBaseColumnEh)
public:
  explicit TColumnEh(TCollection* Collection);
  // Leaves the grid's sort-marked list first.
  ~TColumnEh() override;
  void Assign(TPersistent* Source) override;

  TCustomDBGridEh* Grid() const;
  TColumnTitleEh* Title() const;

  // widths
  // 64 without a grid; the field's DisplayWidth in the column font; the
  // grid's default column width without a field.
  Integer DefaultWidth();
  Integer Width() { return GetWidth(); }
  Integer MinWidth() const { return FMinWidth; }
  Integer MaxWidth() const { return FMaxWidth; }
  bool AutoFitColWidth() const { return FAutoFitColWidth; }
  Integer InitWidth() const { return FInitWidth; }
  void SetInitWidth(Integer Value) { FInitWidth = Value; }
  // Width, plus the grid's extra first-column width for the first visible column.
  Integer FullWidth();
  // W within MaxWidth and MinWidth (each when above 0).
  Integer ClampWidth(Integer W);

  // row panel
  // Reads 0 for a negative stored value.
  Integer InRowLinePos() const { return FRowLine < 0 ? 0 : FRowLine; }
  void SetInRowLinePos(Integer Value);
  // Reads 1 for a stored 0 or less.
  Integer InRowLineHeight() const { return FHeight <= 0 ? 1 : FHeight; }
  void SetInRowLineHeight(Integer Value);
  Integer InRowTabIndex() const { return FInRowTabIndex; }
  const TColumnEhInRowPanelPlacement& RowPlacement() const { return FRowPlacement; }
  // For the grid's row-panel layout.
  void SetRowPlacement(const TColumnEhInRowPanelPlacement& Value) { FRowPlacement = Value; }

  bool HideDuplicates() const { return FHideDuplicates; }
  TGetHideDuplicatesValueEventEh OnGetHideDuplicatesValue;
  // Per paint, one flag per visible data row (plus two): the row's value
  // was hidden as a repeat.  The grid sizes and clears it before painting.
  std::vector<Byte> CheckedDuplicates;
  // During a paint, whether the column's cells can be edited, asked once:
  // asking reads the column's whole cell parameters, a fifteenth of a page.
  // The grid sets Unknown before painting and NotPainting after.
  enum class TPaintCanModify : Byte { NotPainting, Unknown, Yes, No };
  TPaintCanModify PaintCanModify = TPaintCanModify::NotPainting;
  // During a paint, CurLineWordWrap's last answer with the row height and
  // the column font it was for: each answer measures the font on the grid's
  // canvas, saving and restoring the canvas font, a thirtieth of a page.
  // The grid makes it empty-handed before painting and drops it after.
  struct TPaintWordWrap {
    Integer RowHeight = -1;
    gdi::HFONT Font = nullptr;
    bool Wraps = false;
  };
  std::optional<TPaintWordWrap> PaintWordWrap;
  // Asked after the grid's own OnAdvDrawDataCell left the cell unprocessed.
  TDBGridEhAdvDrawColumnDataEvent OnAdvDrawDataCell;
  // May change whether an empty required field of the edited record is
  // marked in this column.
  TColumnCheckDrawRequiredStateEventEh OnCheckDrawRequiredState;
  // Asked after the grid's own handlers left the hint unprocessed.
  TDBGridEhHintShowPauseEvent OnHintShowPause;
  TDBGridEhDataHintShowEvent OnDataHintShow;

  // cell texts and parameters
  const TGetColCellParamsEventEh& OnGetCellParams() const { return FOnGetCellParams; }
  // Another handler repaints the grid.
  void SetOnGetCellParams(const TGetColCellParamsEventEh& Value);
  TDBGridEhDropDownBoxApplyTextFilterEventEh OnDropDownBoxApplyTextFilter;
  // The handlers of the data grid inside the drop-down box's data list,
  // which reading or writing them makes; empty reads and ignored writes
  // while that inner grid is no data grid.
  TCheckTitleEhBtnEvent OnDropDownBoxCheckButton();
  void SetOnDropDownBoxCheckButton(const TCheckTitleEhBtnEvent& Value);
  TDrawColumnEhCellEvent OnDropDownBoxDrawColumnCell();
  void SetOnDropDownBoxDrawColumnCell(const TDrawColumnEhCellEvent& Value);
  TGetCellEhParamsEvent OnDropDownBoxGetCellParams();
  void SetOnDropDownBoxGetCellParams(const TGetCellEhParamsEvent& Value);
  TNotifyEvent OnDropDownBoxSortMarkingChanged();
  void SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value);
  TTitleEhClickEvent OnDropDownBoxTitleBtnClick();
  void SetOnDropDownBoxTitleBtnClick(const TTitleEhClickEvent& Value);

  // hyperlinks and layout controls
  TLaObjectEh* LaControlTemplate() const { return FLaControlTemplate; }
  // Repaints the grid.
  void SetLaControlTemplate(TLaObjectEh* Value);
  bool HighlightHyperLinks() const { return FHighlightHyperLinks; }
  // Repaints the grid when changed.
  void SetHighlightHyperLinks(bool Value);
  TDBGridGetLaControlTemplateEventEh OnGetLaControlTemplate;
  TDBGridLaControlLayoutNeededEventEh OnLaControlLayoutNeeded;
  TDBGridEhInCellHyperLinkClickEventEh OnInCellHyperLinkClick;

  // grouping
  TDBGridEhColumnGroupGetKeyValueEventEh OnGroupGetKeyValue;
  TDBGridEhColumnGroupGetKeyValueAsTextEventEh OnGroupGetKeyValueAsText;
  // Run before the grid's events of the same names.
  TDBGridEhDataGroupFooterAggregateValueEventEh OnDataGroupFooterAggregateValue;
  TDBGridEhDataGroupFooterFinalizeValueEventEh OnDataGroupFooterFinalizeValue;
  TDBGridEhDataGroupFooterToDisplayTextEventEh OnDataGroupFooterToDisplayText;

  // footers
  TColumnFooterEh* Footer() const { return FFooter; }
  void SetFooter(TColumnFooterEh* Value) { FFooter->Assign(Value); }
  TColumnFootersEh* Footers() const { return FFooters; }
  void SetFooters(TColumnFootersEh* Value) { FFooters->Assign(Value); }
  // Footers[Index] when there is one, else the single Footer.
  TColumnFooterEh* ColumnUsedFooter(Integer Index);
  // The footer of a footer row (no group-footer rows come first while the
  // grid does not group its data).
  TPersistent* GetFooterObjectAtRow(Integer FooterRowIndex) { return ColumnUsedFooter(FooterRowIndex); }
  // What the footer of that row shows: its look, aggregate and the text
  // the grid makes of it.
  void FillFooterObjectValues(Integer FooterRowIndex, TFooterObjectValuesEh& FooterObjVals);
  // Whether a footer of that type suits the column's field.
  bool CanApplyAggregateFunction(TFooterValueType FooterValueType);
  // Every footer's aggregate in step with its type and field.
  void EnsureSumValues();

  // the filter-row condition and the cached distinct values of its list
  TSTColumnFilterEh* STFilter() const { return FSTFilter.get(); }
  void SetSTFilter(TSTColumnFilterEh* Value) { FSTFilter->Assign(Value); }
  IPtr<IMemTableDataFieldValueListEh>& FieldValueList() { return FFieldValueList; }
  // The cached list, else one from the filter's ListSource, else from the
  // grid's memory table for the filter's field; cached until the data link
  // turns on or off.
  IPtr<IMemTableDataFieldValueListEh> GetCurrentFieldValueList();

  // lookup values cached per row of the grid's memory-table view
  // The current record's lookup value (GetRowLookupValue(-1)).
  Variant GetLookupValue() { return GetRowLookupValue(-1); }
  TDBGridColumnLookupDataEh* LookupParams() const {
    return static_cast<TDBGridColumnLookupDataEh*>(TBaseColumnEh::LookupParams());
  }
  // The cache, one entry per view row (empty: not read yet); the grid sizes
  // it (BarChanged), the column fills and updates it.
  std::vector<Variant>& LookupValues() { return LookupParams()->LookupValues(); }
  // Keeps the cache aligned with a view event of the memory table; an event
  // for a row outside the cache rebuilds it through the grid's BarChanged.
  void UpdateLookupCacheOnMTEvent(Integer RowIndex, TMTViewEventTypeEh Event);

  // reimplemented cell slots
  // The hot-tracked text underlined, then the centre's and the column's
  // OnGetCellParams say.
  void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) override;
  // The current cell's text after the grid's and the column's parameter
  // events (the grid's shared text parameters).
  String GetTextValue(bool IsDisplayText) override;
  // A lookup's text comes from the per-row cache while the grid reads a
  // flat memory-table view.
  String DisplayText() override;
  TAlignment DefaultAlignment() override;
  // Re-reads the current row's cached lookup value after an edit of a key.
  void EditingEnded(TField* AField) override;
  void DropDownSpecRowChanged(TObject* Sender) override;
  void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer Operation,
                                  const String& FilterText) override;
  Integer DefaultRowHeight() override;
  // With dghAutoFitRowHeight the height of the wrapped cell text of the
  // record being read, when taller than the standard row.
  Integer CalcRowHeight() override;
  bool CurLineWordWrap(Integer RowHeight) override;
  // One pixel less for the row line.
  Integer GetCellHeight(Integer Row) override;
  // Less the edit buttons shown in every cell on the right; on the left
  // less the image beside the text and, in the first visible column, the
  // tree and group indents.
  void SetTextArea(TRect& ARect) override;
  // The group indent of the first visible column is no place to edit in.
  Integer GetCellEditorLeftMargin() override;

  // reimplemented width slots
  bool GetAutoFitColWidth() override { return FAutoFitColWidth; }
  Integer GetWidth() override;
  Integer GetMinWidth() override { return FMinWidth; }
  Integer GetMaxWidth() override { return FMaxWidth; }
  void SetAutoFitColWidth(bool Value) override;
  void SetMaxWidth(Integer Value) override;
  void SetMinWidth(Integer Value) override;
  void SetWidth(Integer Value) override;
  void SetField(TField* Value) override;
  TAxisBarTitleEh* CreateTitle() override;
  TDBLookupDataEh* CreateLookupData() override;
  TCellButtonsEh* CreateCellButtons() override;
  // Binding the field on first use makes the footers' aggregates.
  TField* GetField() override;
  // The grid's rule for the current row (IsDrawEditButton) over the
  // stored setting.
  bool AlwaysShowEditButton() override;

  // introduced virtuals
  virtual TColumnFooterEh* CreateFooter();
  virtual TColumnFootersEh* CreateFooters();
  virtual TSTColumnFilterEh* CreateSTFilter();
  // The layout object a cell is drawn with: the template (as the event
  // leaves it), else, with HighlightHyperLinks, the column's text block
  // filled with the display text and its links; nil otherwise.
  virtual TLaObjectEh* GetCellLaControl();
  // A link of the text block was clicked (Sender: its text item).
  virtual void InCellHyperLinkClick(TObject* Sender);
  // The lookup value of view row Row (-1: the current record).
  virtual Variant GetRowLookupValue(Integer Row);
  virtual void SetHideDuplicates(bool Value);
  // Sizes the column to its title, every record's text and its footers.
  virtual void OptimizeWidth();

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  // the field's display width for a width in pixels, in the column font
  void passWidthToField(Integer Value);
  // The first visible column carries the grid's tree and group indents.
  bool isFirstVisible();
  void readInRowLinePos(TReader* Reader);
  void writeInRowLinePos(TWriter* Writer);
  void readInRowLineHeight(TReader* Reader);
  void writeInRowLineHeight(TWriter* Writer);

  TColumnFooterEh* FFooter;
  TColumnFootersEh* FFooters;
  Integer FHeight = 0;
  bool FHideDuplicates = false;
  Integer FInRowTabIndex = 0;
  Integer FMaxWidth = 0;
  Integer FMinWidth = 0;
  bool FNotInWidthRange = false;
  Integer FRowLine = 0;
  Integer FWidth = 0;
  bool FAutoFitColWidth = true;
  Integer FInitWidth = 0;
  TColumnEhInRowPanelPlacement FRowPlacement;
  TGetColCellParamsEventEh FOnGetCellParams;
  bool FHighlightHyperLinks = false;
  TLaFlowRichBlockEh* FLaControlForHighlightURLs = nullptr;
  TLaObjectEh* FLaControlTemplate = nullptr;
  std::unique_ptr<TSTColumnFilterEh> FSTFilter;
  IPtr<IMemTableDataFieldValueListEh> FFieldValueList;
};

// The column class the grid makes and streams.
class TDBGridColumnEh : public TColumnEh {
  RTL_CLASS(TDBGridColumnEh, TColumnEh)
public:
  using TColumnEh::TColumnEh;
  static void DescribeProperties(TPropertyTable& Props);
  // Assigned and apart from DefaultWidth.
  bool IsWidthStored();
};

// The defaults a data grid's columns follow, with the titles' and the
// footers' own.
class TColumnDefValuesEh : public TCustomColumnDefValuesEh {
  RTL_CLASS(TColumnDefValuesEh, TCustomColumnDefValuesEh)
public:
  explicit TColumnDefValuesEh(TCustomDBAxisGridEh* AGrid);
  ~TColumnDefValuesEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  TColumnFooterDefValuesEh* Footer() const { return FFooter; }
  void SetFooter(TColumnFooterDefValuesEh* Value) { FFooter->Assign(Value); }
  TAxisBarCaptionDefValuesEh* CreateTitleDefValues() override;

private:
  TColumnFooterDefValuesEh* FFooter;
};

// A list of columns that owns none of them.
using TColumnsEhList = std::vector<TColumnEh*>;

class TDBGridColumnsEh : public TBaseColumnsEh {
  RTL_CLASS(TDBGridColumnsEh, TBaseColumnsEh)
public:
  TDBGridColumnsEh(TCustomDBGridEh* AGrid, TCollectionItemClass ColumnClass);

  TCustomDBGridEh* Grid() const;
  TColumnEh* Items(Integer Index) const { return static_cast<TColumnEh*>(TCollection::Items(Index)); }
  // Copies Value into the column at Index.
  void SetItem(Integer Index, TColumnEh* Value) { Items(Index)->Assign(Value); }
  TColumnEh* Add() { return static_cast<TColumnEh*>(TCollection::Add()); }
  void AddAllColumns(bool DeleteExisting) { AddAllBars(DeleteExisting); }
  void RebuildColumns() { AddAllColumns(true); }
  TColumnEh* FindColumnByName(const String& ColumnName) const {
    return static_cast<TColumnEh*>(FindBarByName(ColumnName));
  }
  void GetColumnNames(TStrings* List) const { GetBarNames(List); }
  // Whether some column's single Footer shows that type (Footers aside).
  bool ExistFooterValueType(TFooterValueType AFooterValueType) const;
  // The columns' cached value lists follow the data link's new state.
  void ActiveChanged() override;

  // The first, last and last scrolled visible columns of each horizontal
  // area, kept by the grid's layout.
  TColumnEh* FirstScrollVisibleColumn() const { return FFirstScrollVisibleColumn; }
  TColumnEh* LastScrollVisibleColumn() const { return FLastScrollVisibleColumn; }
  void SetScrollVisibleColumns(TColumnEh* First, TColumnEh* Last) {
    FFirstScrollVisibleColumn = First;
    FLastScrollVisibleColumn = Last;
  }
  TColumnEh* FirstFrozenVisibleColumn() const { return FFirstFrozenVisibleColumn; }
  TColumnEh* LastFrozenVisibleColumn() const { return FLastFrozenVisibleColumn; }
  TColumnEh* FirstContraVisibleColumn() const { return FFirstContraVisibleColumn; }
  TColumnEh* LastContraVisibleColumn() const { return FLastContraVisibleColumn; }
  // The column repeated up/down moves in the row panel keep to.
  TColumnEh* UpDownBaseColumn() const { return FUpDownBaseColumn; }
  void SetUpDownBaseColumn(TColumnEh* Value) { FUpDownBaseColumn = Value; }

  // Keyboard moves.  A tab stop is a column that can be edited in its cell;
  // the contra columns at the end take no tab moves.  Inside the row panel
  // the moves follow the columns' placements.
  TColumnEh* GetFirstTabColumn();
  TColumnEh* GetLastTabColumn();
  TColumnEh* GetNextTabColumn(TColumnEh* ForColumn, bool GoForward);
  // Along the panel's lines; TillTheLastCol goes on to the next line.
  TColumnEh* GetNextHorzColumn(TColumnEh* ForColumn, bool GoForward, bool TillTheLastCol, bool CheckTabStop);
  // To the nearest line above or below that overlaps the base column.
  TColumnEh* GetNextVertColumn(TColumnEh* ForColumn, bool GoForward);
  TColumnEh* GetTopColumn(TColumnEh* Column);
  TColumnEh* GetBottomColumn(TColumnEh* Column);
  // Places every column in the row panel (its RowPlacement) and sizes the
  // grid's master cell.
  void RelayoutCellsInRowPanel();

protected:
  // Every column change ends here (see the top).
  void Update(TCollectionItem* Item) override;
  // A column freed or cleared away leaves without the deleting notice: the
  // grid hears it as a deletion, so nothing keeps a pointer to it.
  void BarNotify(TAxisBarEh* Bar, Integer Reason) override;

private:
  void syncColumnWidth(TColumnEh* Column);
  bool widthsWaitForLayout() const;
  bool leftToRightRowPanel() const;

  TColumnEh* FUpDownBaseColumn = nullptr;
  TColumnEh* FFirstScrollVisibleColumn = nullptr;
  TColumnEh* FFirstFrozenVisibleColumn = nullptr;
  TColumnEh* FFirstContraVisibleColumn = nullptr;
  TColumnEh* FLastScrollVisibleColumn = nullptr;
  TColumnEh* FLastFrozenVisibleColumn = nullptr;
  TColumnEh* FLastContraVisibleColumn = nullptr;
};
