// The find dialog of the data grid: it gathers what to look for, where and
// how, and asks its grid to locate the next hit (TCustomDBGridEh::LocateText).
// One instance serves the program (ExecuteDBGridEhFindDialog); it follows one
// grid at a time and forgets it when that grid is freed.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/ui/windowing/forms.h"

class TButton;
class TCustomDBGridEh;
class TDBCheckBoxEh;
class TDBComboBoxEh;
class TLabel;

class TDBGridEhFindDlg : public TForm {
  RTL_CLASS(TDBGridEhFindDlg, TForm)
  UI_MESSAGE_MAP
public:
  explicit TDBGridEhFindDlg(TComponent* AOwner);

  // Prepares the dialog for AGrid, starting with Text, and shows it (in a
  // modal loop when Modal).  ColumnFieldName and ColumnFields are not read.
  void Execute(TCustomDBGridEh* AGrid, const String& Text, const String& ColumnFieldName,
               const TColumnFieldsArrEh& ColumnFields, bool Modal);
  void FillColumnsList();
  void FillFindColumnsList();
  virtual void UpdateLocaleTexts();

  TCustomDBGridEh* Grid() const { return FGrid; }
  bool FirstTry() const { return IsFirstTry; }

  // components
  TDBComboBoxEh* cbText;
  TButton* bFind;
  TButton* bCancel;
  TLabel* Label1;
  TDBComboBoxEh* cbFindIn;
  TLabel* Label2;
  TDBComboBoxEh* cbMatchinType;
  TLabel* cbMatchType;
  TDBComboBoxEh* cbFindDirection;
  TLabel* Label3;
  TDBCheckBoxEh* cbCharCase;
  TDBCheckBoxEh* cbUseFormat;
  TLabel* Label4;
  TDBComboBoxEh* dbcTreeFindRange;

  // handlers
  void bFindClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void cbFindInChange(TObject* Sender);
  void cbTextChange(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BeforeDestruction() override;
  void WMSettingChange(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

private:
  void setGrid(TCustomDBGridEh* Value);
  void showTreeRow(bool Show);
  bool isTreeDataSet() const;
  void findNext(bool Reverse);
  TColumnEh* chosenColumn();

  TCustomDBGridEh* FGrid = nullptr;
  bool IsFirstTry = true;
  Integer FSourceHeight = 0;
  // The controls stand mirrored for right-to-left alignment.
  bool ChildrenRightToLeft = false;
  // The columns of the "Find in" items, in item order (owned list, borrowed
  // columns).
  TColumnsEhList FFindColumnsList;
  Integer FCurInListColIndex = -1;
  TColumnFieldsArrEh FColumnFields;
};

// The launcher the grid calls through ExecuteDBGridEhFindDialogProc: makes
// the one dialog (owned by the application) on first use and runs Execute.
void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& ColumnFieldName,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal);
// The one dialog, nullptr before the first launch.
TDBGridEhFindDlg* DBGridEhFindDlg();

// Start-up stores the launcher in ExecuteDBGridEhFindDialogProc; shutdown
// clears it and frees the dialog.
void InitializeDBGridEhFindDlg();
void FinalizeDBGridEhFindDlg();
