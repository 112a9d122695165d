// The axis grid's test kit: a grid standing in for the data grid, its
// column, and fakes of the seams the axis grid reaches through.
//
// TTestDBAxisGridEh maps bar I to rolling column I (after the fixed
// column), shows one row per buffered record, counts its rebuilds and lets
// a test hook the per-cell parameters.
#pragma once

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/datasetfeatureshook.h"

#include <functional>

// A column with a width of its own.
class TTestColumnEh : public TBaseColumnEh {
  RTL_CLASS(TTestColumnEh, TBaseColumnEh)
public:
  explicit TTestColumnEh(TCollection* Collection) : TBaseColumnEh(Collection) {}
  // The bar's properties the data grid's column publishes, with their
  // stored rules, as that column does.
  static void DescribeProperties(TPropertyTable& Props);

  bool GetAutoFitColWidth() override { return false; }
  Integer GetWidth() override { return FWidth; }
  Integer GetMinWidth() override { return 0; }
  Integer GetMaxWidth() override { return 0; }
  void SetAutoFitColWidth(bool) override {}
  void SetMaxWidth(Integer) override {}
  void SetMinWidth(Integer) override {}
  void SetWidth(Integer Value) override { FWidth = Value; }
  // The bar's copy and the width, as the data grid's column copies.
  void Assign(TPersistent* Source) override;
  void SetTextArea(TRect& ARect) override { TextArea = ARect; }
  void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) override;
  void EditingEnded(TField* AField) override { EndedFields.push_back(AField); }

  TRect TextArea;
  std::vector<TField*> EndedFields;
  // Runs after the bar's own adjustment.
  std::function<void(bool EditMode, TAxisColCellParamsEh* Params)> OnGetColCellParams;

private:
  Integer FWidth = 64;
};

// The columns, recording what BarNotify hears.
class TTestColumnsEh : public TBaseColumnsEh {
  RTL_CLASS(TTestColumnsEh, TBaseColumnsEh)
public:
  using TBaseColumnsEh::TBaseColumnsEh;
  void BarNotify(TAxisBarEh* Bar, Integer Reason) override { Notices.push_back({Bar, Reason}); }
  std::vector<std::pair<TAxisBarEh*, Integer>> Notices;
};

// Data lines on by default; the default scheme is flat on a flat grid,
// classic otherwise.
class TTestDBAxisGridLineParamsEh : public TDBAxisGridLineParamsEh {
  RTL_CLASS(TTestDBAxisGridLineParamsEh, TDBAxisGridLineParamsEh)
public:
  using TDBAxisGridLineParamsEh::TDBAxisGridLineParamsEh;
  bool DefaultDataHorzLines() override { return true; }
  bool DefaultDataVertLines() override { return true; }
  TDBGridLinesColorSchemeEh GetActualColorScheme() override;
};

class TTestDBAxisGridEh : public TCustomDBAxisGridEh {
  RTL_CLASS(TTestDBAxisGridEh, TCustomDBAxisGridEh)
  UI_MESSAGE_MAP
public:
  explicit TTestDBAxisGridEh(TComponent* AOwner);
  ~TTestDBAxisGridEh() override;

  // the column of bar I
  Integer ColOfBar(Integer I) const { return I + FixedColCount(); }
  TTestColumnEh* Column(Integer I) const { return static_cast<TTestColumnEh*>(AxisBars()->AxisBar(I)); }
  TTestColumnsEh* Columns() const { return static_cast<TTestColumnsEh*>(AxisBars()); }

  Integer LayoutCount = 0;
  Integer DataChangedCount = 0;
  Integer CancelEditingCount = 0;
  Integer UpdateDataCount = 0;
  Integer InvalidateEditorCount = 0;
  Integer ScrollCount = 0;
  Integer LastScrollDistance = 0;
  // Raised from InternalLayout when set (then cleared).
  bool FailNextLayout = false;
  // Raised from UpdateData when set.
  bool FailUpdateData = false;
  // Re-enters the link's UpdateData from the grid's.
  bool ReenterUpdateData = false;

  // the abstract operations
  Integer GetSelectedIndex() override;
  void SetSelectedIndex(Integer Value) override;
  TFont* GetTitleFont() override { return FTitleFont; }
  void SetTitleFont(TFont* Value) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  String GetBarsPropertyName() override { return QStringLiteral("Columns"); }
  // Data cells are laid out as the data grid does; other cells hold nothing.
  void UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) override;
  // The bounds of data cell (ACol, ARow) over its record, as the data grid
  // computes them for its hot cell.
  void UpdateCellTextBoundsAtPos(Integer ACol, Integer ARow) override;
  TGridAxisBarsEh* CreateAxisBars() override;
  TGridLineColorsEh* CreateGridLineColors() override { return new TTestDBAxisGridLineParamsEh(this); }

  void InternalLayout() override;
  // Activation also takes the row count, as a change of data does.
  void LinkActive(bool Value) override {
    TCustomDBAxisGridEh::LinkActive(Value);
    DataChanged();
  }
  void DataChanged() override;
  void Scroll(Integer Distance) override;
  void CancelEditing() override { ++CancelEditingCount; }
  void UpdateData() override;
  void GetBarCurrentCell(TAxisBarEh* Bar, Integer& ACol, Integer& ARow) override;
  void InvalidateEditor() override {
    ++InvalidateEditorCount;
    TCustomDBAxisGridEh::InvalidateEditor();
  }
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  // Unselected cells fade their buttons to 80, as the data grid's do.
  Integer GetCellButtonTransparency(Integer ACol, Integer ARow, TAxisBarEh* AxisBar, TGridDrawState State,
                                    TObject* Button) override;

  // for tests
  void DoLoaded() { Loaded(); }
  void DoNotification(TComponent* AComponent, TOperation Operation) { Notification(AComponent, Operation); }
  // A hint over a data cell through DefaultFillDataHintShowInfo, into
  // HintParams (which the hint window may read while it shows).
  void CMHintShow(TCMHintShow& Message);
  TDBAxisGridDataHintParamsEh HintParams;
  // The layout host of every data cell, as the data grid's cells have one;
  // nullptr: none.
  TObject* CellLaHost = nullptr;
  TObject* GetCellLaHost(Integer, Integer, TAxisBarEh*) override { return CellLaHost; }
  void DoLayoutUpdateMessage() {
    TMessage M{};
    WMLayoutUpdate(M);
  }

protected:
  // A left press on a data cell's in-cell control goes to that control; the
  // release goes to the control that took the press.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // The in-cell control at grid point (X, Y) of Cell; InBox the point in
  // its client rectangle.
  TInCellPlaceBoxEh* inCellControlAt(TGridCoord Cell, Integer X, Integer Y, TPoint& InBox);
  TFont* FTitleFont;
};

// ---------------------------------------------------------------------------
// fakes

class TFakeDatasetFeaturesEh : public IDatasetFeaturesEh {
public:
  void FillFieldUniqueValues(TField* Field, TStrings* Values) override;
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh*, TField*) override { return nullptr; }
  Integer WriteDataSetToMemTable(TDataSet*, TCustomMemTableEh*, Integer, TLoadMode, bool) override { return 0; }
};

// A data list box that only keeps what it is told, over a test grid made
// on first use.
class TFakeDataListBoxEh : public IDataListBoxEh {
public:
  ~TFakeDataListBoxEh() override;
  String Name() override { return FName; }
  void SetName(const String& Value) override { FName = Value; }
  void SetAxisBarOwner(TPersistent* Value) override { AxisBarOwner = Value; }
  TSpecRowEh* SpecRow() override { return FSpecRow; }
  void SetSpecRow(TSpecRowEh* Value) override { FSpecRow = Value; }
  Integer Options() override { return FOptions; }
  void SetOptions(Integer Value) override { FOptions = Value; }
  TDataSource* ListSource() override { return FListSource; }
  void SetListSource(TDataSource* Value) override { FListSource = Value; }
  String KeyField() override { return FKeyField; }
  void SetKeyField(const String& Value) override { FKeyField = Value; }
  String ListField() override { return FListField; }
  void SetListField(const String& Value) override { FListField = Value; }
  TCustomDBAxisGridEh* InnerGrid() override;
  bool SortLocal() override { return FSortLocal; }
  void SetSortLocal(bool Value) override { FSortLocal = Value; }

  TPersistent* AxisBarOwner = nullptr;

private:
  String FName;
  TSpecRowEh* FSpecRow = nullptr;
  Integer FOptions = 0;
  TDataSource* FListSource = nullptr;
  String FKeyField;
  String FListField;
  bool FSortLocal = false;
  TCustomDBAxisGridEh* FInnerGrid = nullptr;
};

// The two editor dialogs, answering as told and counting their calls.
struct TFakeEditorDialogsEh {
  // Installs the fakes; the destructor puts the previous ones back.
  TFakeEditorDialogsEh();
  ~TFakeEditorDialogsEh();
  static inline bool Accept = true;
  static inline String NewText;
  static inline Integer MemoCalls = 0;
  static inline bool MemoReadOnly = false;
  static inline Integer PictureCalls = 0;

private:
  void* FOldMemo;
  void* FOldPicture;
};
