// The customize-columns dialog: the visible and the hidden columns of a data
// grid as two lists, moved between and within by buttons, double clicks and
// Ctrl+arrows, widths set for one or several columns; OK writes order,
// visibility and widths back to the grid in one update.
//
// The lists are two data grids over two memory tables that share one set of
// records (MemTableEh2 shows MemTableEh1's data), filtered on "Visible": a
// record whose flag changes moves from one list to the other.  The order of
// the shared records list, hidden columns interleaved, is the column order
// written back.
#pragma once

#include "platform/ui/windowing/forms.h"

class TButton;
class TColumnEh;
class TCustomDBGridEh;
class TCustomGridEh;
class TDataSource;
class TDBGridEh;
class TLabel;
class TList;
class TMemTableEh;
class TMemoryRecordEh;
class TObjectList;
class TPanel;
class TSpeedButtonEh;
struct TGridCoord;

// A column and its index when the dialog opened.
class TColIndex : public TObject {
  RTL_CLASS(TColIndex, TObject)
public:
  explicit TColIndex(TColumnEh* AColumn);

  TColumnEh* Column;
  Integer ColumnIndex;
};

class TDBGridEhCustomizeColumnsDialog : public TForm {
  RTL_CLASS(TDBGridEhCustomizeColumnsDialog, TForm)
  UI_MESSAGE_MAP
public:
  explicit TDBGridEhCustomizeColumnsDialog(TComponent* AOwner);

  // components
  TPanel* Panel1;
  TPanel* PanelVisibleColumns;
  TPanel* PanelHiddenColumns;
  TButton* bOk;
  TButton* bCancel;
  TLabel* Label1;
  TDBGridEh* GridVisibleColumns;
  TLabel* Label2;
  TDBGridEh* GridHiddenColumns;
  TMemTableEh* MemTableEh1;
  TMemTableEh* MemTableEh2;
  TDataSource* DataSource1;
  TDataSource* DataSource2;
  TSpeedButtonEh* bSetWidth;
  TSpeedButtonEh* bMoveUp;
  TSpeedButtonEh* bMoveDown;
  TSpeedButtonEh* bHide;
  TSpeedButtonEh* bShow;
  TPanel* PanelButtons;

  // introduced virtuals
  // The texts of the library's text table; the speed buttons show hints.
  virtual void UpdateLocalizedTexts();
  // Every column of Grid, in collection order.
  virtual void FillColumnList(TCustomDBGridEh* Grid, TList* List);
  // The title caption, its "|"-separated levels joined by " - ".
  virtual String GetColumnDisplayName(TColumnEh* Column);
  // One record per column of ADBGrid; AFormSize, when both dimensions are
  // set, sizes the form.
  virtual void InitDialog(TCustomDBGridEh* ADBGrid, TSize AFormSize);
  // Order, visibility and widths of the shared records (ColumnSettingsMemTable
  // is not read: the dialog's MemTableEh1 is) into ADBGrid's columns, in one
  // columns update.
  virtual void AssignBackColumnSettings(TMemTableEh* ColumnSettingsMemTable, TCustomDBGridEh* ADBGrid);

  // handlers
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void bHideClick(TObject* Sender);
  void bShowClick(TObject* Sender);
  void bMoveUpClick(TObject* Sender);
  void bMoveDownClick(TObject* Sender);
  // A width that is not an integer raises the conversion error and changes
  // nothing.
  void bSetWidthClick(TObject* Sender);
  void GridVisibleColumnsCellMouseClick(TCustomGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                        TShiftState Shift, Integer X, Integer Y, bool& Processed);
  void GridHiddenColumnsCellMouseClick(TCustomGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                       Integer X, Integer Y, bool& Processed);
  void GridVisibleColumnsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void GridHiddenColumnsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // Col's place in FullColIndexList, -1 when absent.
  Integer IndexOfFullColIndexList(TColumnEh* Col);

  TCustomDBGridEh* DBGrid = nullptr;
  bool ChildrenRightToLeft = false;
  // The dialog's size once it has been shown; the launcher hands it back.
  TSize FormSize{0, 0};
  bool Activated = false;
  TList* ColList = nullptr;              // the columns listed, not owned
  TObjectList* FullColIndexList = nullptr;  // owns one TColIndex per grid column

protected:
  void BeforeDestruction() override;
  // A right-to-left change mirrors the dialog's children once.
  void WMSettingChange(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

private:
  void setVisibility(TDBGridEh* Source, TMemTableEh* Table, bool Visible);
  void listDoubleClicked(TDBGridEh* Grid, TShiftState Shift, bool& Processed, bool Visible);
  void moveSelected(bool Up);
  // The selected records of Grid's table, in selection order; the current
  // one when none is selected.
  std::vector<TMemoryRecordEh*> chosenRecords(TDBGridEh* Grid, TMemTableEh* Table);
  void setRecordValue(TMemoryRecordEh* Rec, const char* FieldName, const Variant& Value);
};

// Shows FormClass (the dialog class when nil) for Grid, modally, starting
// at FormSize and handing the size back; true when the user chose OK.
bool ExecuteCustomizeColumnsDialogEh(TCustomDBGridEh* Grid, TSize& FormSize, TClass FormClass);

// Start-up installs the launcher in ExecuteCustomizeColumnsDialogProc;
// shutdown takes it out.
void InitializeCustomizeColumnsDialogEh();
void FinalizeCustomizeColumnsDialogEh();
