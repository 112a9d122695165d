// The lookup grid: a data grid over a list dataset from which the user
// picks one record, identified by the values of its key fields.
//
// The selected record is not the grid's current record: the list cursor
// moves freely (keys, wheel, bar, mouse tracking) while KeyValue names the
// selection; the current row is put on the key record whenever that record
// is in view.  Optionally the grid is bound to fields of a second dataset
// (DataSource, DataField) which then hold the key, or to one lookup field
// of it, whose lookup dataset becomes the list ("lookup mode").
//
// The record window (FRecordIndex, FRecordCount): without extended
// scrolling, the list link's active record and its buffered record count;
// with it, the list's RecNo - 1 and its RecordCount.
#pragma once

#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/basecontrols.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/datasource.h"

#include <memory>

class TDBLookupGridEh;
class TSpecRowEh;

// The lookup grid's link to its data source (the dataset holding the key).
// It does not own the grid; the grid clears it before freeing the link.
class TLookupGridDataLinkEh : public TDataLink {
  RTL_CLASS(TLookupGridDataLinkEh, TDataLink)
public:
  explicit TLookupGridDataLinkEh(TDBLookupGridEh* Grid) : FDBLookupGrid(Grid) {}
  void ClearGrid() { FDBLookupGrid = nullptr; }

protected:
  // reimplemented
  void ActiveChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

private:
  TDBLookupGridEh* FDBLookupGrid;
};

// The tick of the last character typed into any lookup grid of the process;
// a pause longer than LookupSearchPauseEh starts a new search text.
inline Cardinal LastSearchTick = 0;
inline constexpr Cardinal LookupSearchPauseEh = 2000;

class TDBLookupGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBLookupGridEh, TCustomDBGridEh)
  UI_MESSAGE_MAP
public:
  explicit TDBLookupGridEh(TComponent* AOwner);
  ~TDBLookupGridEh() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // properties
  // The source of the dataset holding the key, not the list: the data
  // grid's own source is ListSource.  The data grid's internal calls of
  // SetDataSource (detaching itself) are answered by BeforeDestruction and
  // Notification first, so they only ever reach an empty list link.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value) override;
  const String& DataField() const { return FDataFieldName; }
  void SetDataField(const String& Value);
  // The first data field; nil when there is none.
  TField* Field() const { return FDataFields.empty() ? nullptr : FDataFields[0]; }
  // Nil in lookup mode, else the grid's own data source.
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  TAxisGridDataLinkEh* ListLink() const { return DataLink(); }
  // Empty in lookup mode.
  String KeyField() const;
  void SetKeyField(const String& Value);
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  Integer ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(Integer Value) { FListFieldIndex = Value; }
  const Variant& KeyValue() const { return FKeyValue; }
  // Nothing when Value equals the current key (Null to Null and equal arrays
  // included).
  void SetKeyValue(const Variant& Value);
  bool ListActive() const { return FListActive; }
  TFieldListEh* ListFields() const { return FListFields; }
  TField* ListFieldObj() const { return FListField; }
  const String& SelectedItem() const { return FSelectedItem; }
  const String& SearchText() const { return FSearchText; }
  void SetSearchText(const String& Value) { FSearchText = Value; }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  bool LookupMode() const { return FLookupMode; }
  TSpecRowEh* SpecRow() const { return FSpecRow; }
  void SetSpecRow(TSpecRowEh* Value);
  TDBLookupGridEhOptions LookupOptions() const { return FOptions; }
  // dlgColLinesEh and dlgRowLinesEh switch the data grid's line options;
  // the other data grid options stay.
  void SetLookupOptions(TDBLookupGridEhOptions Value);
  bool ShowTitles() const;
  void SetShowTitles(bool Value);
  // The lookup grid's own fitting: the columns fill the width, and a
  // column border dragged by the user changes the grid's width instead.
  bool AutoFitColWidths() const { return FLGAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  // The width the visible columns ask for (their initial widths while
  // fitting), with their lines.
  Integer GetColumnsWidthToFit();
  // A new control width grown to the left: the room the client area does
  // not give the columns is added.
  Integer RightToLeftResizedWidth(Integer NewControlWidth);
  // The rows the grid is sized for, 1 .. MaxLookupRowCount.
  Integer LookupRowCount() const { return FRowCount; }
  void SetLookupRowCount(Integer Value);
  // Taller or lower titles keep the grid's row count.
  void SetUseMultiTitle(bool Value);
  static constexpr Integer MaxLookupRowCount = 100;

  // operations
  // Makes the list's current record the selection.
  void SelectCurrent();
  // Selects the spec row's value.
  void SelectSpecRow();
  // Selects the row under (X, Y), or the spec row when the point is on it.
  void SelectRowAtPos(Integer X, Integer Y);
  void BeginListDataChange() { ++FInrenalListDataChanging; }
  void EndListDataChange() { --FInrenalListDataChanging; }
  // The data link's record changed; nil: all fields.
  void DataLinkRecordChanged(TField* Field);
  // The data row holding the key record; -1 when it is not in the window.
  Integer GetKeyRowIndex();
  Integer FindKeyInRecordWindow();
  // "Circular datalinks are not allowed" when the list follows DataSource.
  void CheckNotCircular();
  // "Property already defined by lookup field" in lookup mode.
  void CheckNotFixed();
  bool SpecRowVisible() const;
  Integer RecordCountInWindow() const { return FRecordCount; }

  // introduced virtuals, in slot order
  virtual bool CanSelectValue();
  virtual bool CanLocateKeyValue(const TFieldsArrEh& KeyFields, const Variant& KeyValue) { return true; }
  // The pixels around the rows: borders and a showing horizontal bar.
  virtual Integer GetFrameHeight();
  virtual Integer GetDataRowHeight();
  virtual Integer GetSpecRowHeight();
  virtual void KeyValueChanged();
  virtual void UpdateRecordWindow();
  virtual void SearchCharTyped(Char Key);
  virtual void SelectKeyValue(const Variant& AKeyValue);
  // Right-to-left the grid grows to the left.
  virtual void SetColResizedControlWidth(Integer NewControlWidth);
  virtual void SpecRowChanged(TObject* Sender);
  virtual void StoreInitialColumnWidths();
  virtual void UpdateDataFields();
  virtual void UpdateListFields();
  virtual void UpdateSelectedItem(bool Found);
  // True while the grid itself moves the list cursor.
  virtual bool InrenalListDataChanging() { return FInrenalListDataChanging > 0; }
  // Moves the list onto the key record; exceptions answer False.
  virtual bool LocateKey();
  virtual bool AutoHeight() { return true; }
  // The nearest height at or above the frame holding whole rows.
  virtual Integer AdjustHeight(Integer Value);
  // The height of ARowCount (clamped to 1 .. 100) data rows with the titles,
  // the spec row and the frame.
  virtual Integer CalcAutoHeightForRowCount(Integer ARowCount);
  // The selection's colours for a cell of the key record or of the selected
  // spec row; nothing unless Selected.
  virtual void HighlightLookupGridCellColor(Integer DataCol, Integer DataRow, bool Selected, const String& Value,
                                            TGridDrawState AState, TColor& AColor, TFont* AFont);

  // reimplemented
  // Columns of TDBLookupGridColumnEh with their spec-row cells.
  TGridAxisBarsEh* CreateAxisBars() override;
  TAxisBarDefValuesEh* CreateColumnDefValues() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SyncCurrentCell() override;
  bool IsExtendedScrollingActive() override { return HasIntMemTable(); }
  void CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) override;
  void VertScrollCommand(Integer Code, Integer Pos) override;
  void SelectByMouse() override;
  void LayoutRows() override;
  // The visible spec row is one more fixed row right above the data.
  Integer GetFilterRowOffset() const override;
  // The spec row's cells: its font, colour and cell texts, the selection's
  // colours and a focus rectangle while it is selected.
  void DrawFilterRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow, TCellAreaTypeEh AreaType,
                         const TRect& ARect, TGridDrawState State, bool& Highlighted) override;
  bool IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) override;
  // The record whose key is KeyValue takes the selection's colours, wherever
  // the current row stands.
  bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text, TGridDrawState State,
                              TColor& AColor, TFont* AFont) override;
  void BuildFieldMap() override;
  void GetFieldsToShow(std::vector<TField*>& List) override;
  void DataChanged() override;
  void Scroll(Integer Distance) override;
  void LinkActive(bool Value) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The height holds whole data rows (unless rows fit their text), and
  // their number becomes RowCount.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // A height offered by the layout (anchors, alignment) holds whole rows too.
  bool CanResize(int& NewWidth, int& NewHeight) override;
  // The first window's title and frame sizes give the height of the rows.
  void CreateWnd() override;
  void ColWidthsChanged() override;
  // The column's font colour as the style gives it for any cell: a selected
  // record takes its colour from the lookup highlight.
  TColor GetColumnFontColor(TColumnEh* Column, TGridDrawState State) override;
  bool HasFocus() const { return FHasFocus; }
  // The typed text the popup grid marks, one of the data grid's highlight
  // sets while it marks anything.
  TGridHighlightTextParamsEh* HighlightTextParams() const { return FHighlightTextParams.get(); }
  bool LookupTracking() const { return FLookupTracking; }

protected:
  bool FPopup = false;

private:
  void WMGetDlgCode(TWMGetDlgCode& Message);
  void WMSetFocus(TWMSetFocus& Message);
  void WMKillFocus(TWMKillFocus& Message);
  void CMHintShow(TCMHintShow& Message);
  void WMSize(TWMSize& Message);
  // No sizing cursor over the spec row.
  void WMSetCursor(TWMSetCursor& Message);
  // A width change of the grid's own does not make a new window.
  void CMRecreateWnd(TMessage& Message);
  // Runs Work with FInternalWidthSetting set; nothing while it is set.
  template <class F>
  void withInternalWidthSetting(F Work);
  template <class F>
  void withDataGridFitting(F Work);
  void storeWidthsAsInitial();
  void SetLookupMode(bool Value);
  TDataSet* listDataSet() const;
  bool listOpen() const;
  Variant currentListKey();
  Integer keyMoveDistance(Word Key);
  void moveListBy(Integer Distance);
  Integer titleHeight();
  bool rowsFitTheirText();
  Integer rowsForHeight(Integer Value);
  bool isSpecRow(Integer ARow) const;
  void startTracking(Integer Y);

  String FDataFieldName;
  TFieldsArrEh FDataFields;
  TLookupGridDataLinkEh* FDataLink = nullptr;  // owned
  bool FHasFocus = false;
  String FKeyFieldName;
  TFieldsArrEh FKeyFields;
  bool FKeyRowVisible = false;
  Variant FKeyValue;
  bool FListActive = false;
  TField* FListField = nullptr;
  Integer FListFieldIndex = 0;
  String FListFieldName;
  TFieldListEh* FListFields = nullptr;  // owned
  bool FLockPosition = false;
  bool FLookupMode = false;
  TDataSource* FLookupSource = nullptr;  // owned as a component
  String FMasterFieldNames;
  TFieldsArrEh FMasterFields;
  Integer FMousePos = 0;
  TDBLookupGridEhOptions FOptions;
  Integer FRecordCount = 0;
  Integer FRecordIndex = 0;
  Integer FRowCount = 7;
  String FSearchText;
  String FSelectedItem;
  TSpecRowEh* FSpecRow = nullptr;  // owned
  Integer FInrenalListDataChanging = 0;
  bool FInternalHeightSetting = false;
  bool FInternalWidthSetting = false;
  bool FLGAutoFitColWidths = false;
  bool FLookupTracking = false;
  std::unique_ptr<TGridHighlightTextParamsEh> FHighlightTextParams;
};
