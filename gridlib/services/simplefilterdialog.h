// The column's custom filter dialog (TDBGridEhSimpleFilterDialog): the
// column's filter-row condition shown as at most two simple conditions, an
// operator in words and a value each, joined by AND or OR; OK writes them
// back as the filter's expression text, which the filter parses.  A text
// the parser rejects keeps the dialog open with the parser's message.
#pragma once

#include "gridlib/dbgrid/stfilter.h"
#include "platform/ui/windowing/forms.h"

class TBevel;
class TButton;
class TColumnEh;
class TComboBox;
class TDBComboBoxEh;
class TEdit;
class TLabel;
class TRadioButton;
class TSTColumnFilterEh;
class TStrings;

class TDBGridEhSimpleFilterDialog : public TForm {
  RTL_CLASS(TDBGridEhSimpleFilterDialog, TForm)
  UI_MESSAGE_MAP
public:
  explicit TDBGridEhSimpleFilterDialog(TComponent* AOwner);
  ~TDBGridEhSimpleFilterDialog() override;

  // components, in their declaration order
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Edit1;
  TEdit* Edit2;
  TLabel* Label1;
  TBevel* Bevel1;
  TRadioButton* rbAnd;
  TRadioButton* rbOr;
  TLabel* Label2;
  TLabel* Label3;
  TButton* bOk;
  TButton* bCancel;
  TDBComboBoxEh* DBComboBoxEh1;
  TDBComboBoxEh* DBComboBoxEh2;

  // The column being edited (not owned); set before Init.
  TColumnEh* Column = nullptr;
  bool ChildrenRightToLeft = false;

  void Init();
  // The operators the column's kind allows, each item's object its code.
  void InitSignComboBox(TComboBox* ComboBox);
  void InitValuesComboBox(TDBComboBoxEh* ComboBox, TPoint Pos);
  void FillColumnValueList(TStrings* Items);
  void FillDialogFromColumnFilter(TSTColumnFilterEh* STFilter);
  void FillDialogFromColumnFilter1(TSTFilterOperatorEh Operator, const Variant& Operand, TComboBox* OperatorComboBox,
                                   TDBComboBoxEh* OperandComboBox);
  void SetFilterFromDialog();
  void SetFilterFromDialog1(String& FilterString, TComboBox* OperatorComboBox, TDBComboBoxEh* OperandComboBox);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  virtual void UpdateCaptions();

protected:
  void WMSettingChange(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

private:
  void DBComboBoxEh1Change(TObject*) {}
};

// The operator code of the selected item of an operator list; 0 for none.
Integer SimpleFilterOperatorCodeEh(TComboBox* ComboBox);
// The column's dialog, run modally; true when the user confirmed.
bool ShowSimpleFilterDialog(TColumnEh* Column);
// The data grid's slot filled, and cleared.
void InitializeSimpleFilterDialogEh();
void FinalizeSimpleFilterDialogEh();
