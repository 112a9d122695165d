/*
 * Edits one column's filter in a modal form as one or two operator-and-value pairs.
 * ShowSimpleFilterDialog points a single shared form at the column, and Init refills the controls,
 * operator lists first, because the filter's present operators are then looked up in them. On OK,
 * FormCloseQuery has the controls turned back into expression text and handed to the column's
 * filter. Operators travel as integer codes, which are positions in OperatorCodes, kept in the
 * object slots of the list items. The grid reaches the dialog through ShowSimpleFilterDialogProc,
 * set at start-up and cleared at shutdown.
 */
#include "gridlib/services/simplefilterdialog.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/stfilterparser.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"

#include <cstdint>
#include <exception>

using namespace gdi;

namespace {

constexpr Integer DialogClientWidth = 410, DialogClientHeight = 218;
constexpr Integer OperatorRows = 13, ValueRows = 17;

// The operators by code: their text in the language table and what they
// write; the value is wrapped by the code's own rules.
struct TOperatorCodeEh {
  // Null for code 0, which shows as an empty item.
  String TGridLibLanguageConsts::*Text;
  // Several codes share one text: 7, 9, 11 and 13 all write "~" and differ only in where
  // SetFilterFromDialog1 puts the % signs.
  const char* Written;
};
// The position is the code, so the order is fixed: codeOf, the ranges 3 to 6 and 7 to 14 in
// InitSignComboBox, and the wildcard rules all use these numbers. In each pair from 7 to 16 the
// negated form directly follows the plain one.
const TOperatorCodeEh OperatorCodes[] = {
    {nullptr, ""},
    {&TGridLibLanguageConsts::SimpFilter_equals, "="},
    {&TGridLibLanguageConsts::SimpFilter_does_not_equal, "<>"},
    {&TGridLibLanguageConsts::SimpFilter_is_greate_than, ">"},
    {&TGridLibLanguageConsts::SimpFilter_is_greate_than_or_equall_to, ">="},
    {&TGridLibLanguageConsts::SimpFilter_is_less_than, "<"},
    {&TGridLibLanguageConsts::SimpFilter_is_less_than_or_equall_to, "<="},
    {&TGridLibLanguageConsts::SimpFilter_begins_with, "~"},
    {&TGridLibLanguageConsts::SimpFilter_does_not_begin_with, "!~"},
    {&TGridLibLanguageConsts::SimpFilter_ends_with, "~"},
    {&TGridLibLanguageConsts::SimpFilter_does_not_end_with, "!~"},
    {&TGridLibLanguageConsts::SimpFilter_contains, "~"},
    {&TGridLibLanguageConsts::SimpFilter_does_not_contain, "!~"},
    {&TGridLibLanguageConsts::SimpFilter_like, "~"},
    {&TGridLibLanguageConsts::SimpFilter_not_like, "!~"},
    {&TGridLibLanguageConsts::SimpFilter_in_list, "in"},
    {&TGridLibLanguageConsts::SimpFilter_not_in_list, "!in"},
    {&TGridLibLanguageConsts::SimpFilter_is_blank, "=Null"},
    {&TGridLibLanguageConsts::SimpFilter_is_not_blank, "<>Null"},
};
// These must match the table's positions; CodeIn + 1 is the negated list, and the codes from
// CodeIsBlank on take no value.
constexpr Integer CodeIn = 15, CodeIsBlank = 17;

// The pointer carries the number itself and must not be dereferenced; SimpleFilterOperatorCodeEh
// casts it back.
TObject* codeObject(Integer Code) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Code)); }

// The code an operator of the filter shows as; -1 for those the list lacks.
Integer codeOf(TSTFilterOperatorEh Operator) {
  // Codes 7 to 12 do not come from here: the filter knows only foLike and foNotLike, and
  // FillDialogFromColumnFilter1 narrows 13 and 14 by looking at the operand's % signs.
  switch (Operator) {
    case foNon: return 0;
    case foEqual: return 1;
    case foNotEqual: return 2;
    case foGreaterThan: return 3;
    case foGreaterOrEqual: return 4;
    case foLessThan: return 5;
    case foLessOrEqual: return 6;
    case foLike: return 13;
    case foNotLike: return 14;
    case foIn: return 15;
    case foNotIn: return 16;
    case foNull: return 17;
    case foNotNull: return 18;
    default: return -1;
  }
}

// Searches by code because InitSignComboBox may leave operators out, so index and code can differ:
// in a number column code 15 sits at index 7. A code that is not in the list leaves the selection
// as it was.
void selectCode(TComboBox* ComboBox, Integer Code) {
  TStrings* Items = ComboBox->Items();
  for (Integer I = 0; I < Items->Count(); ++I)
    if (Items->Objects(I) == codeObject(Code)) return ComboBox->SetItemIndex(I);
}

// Created on the first use and then reused for every column; the form's destructor resets it.
TDBGridEhSimpleFilterDialog* SharedDialog = nullptr;

template <class T>
T* place(TDBGridEhSimpleFilterDialog* Form, Integer Left, Integer Top, Integer Width, Integer Height) {
  // The form is both owner and parent, so it frees the control and no member needs deleting.
  auto* C = new T(Form);
  C->SetParent(Form);
  C->SetBounds(Left, Top, Width, Height);
  return C;
}

// A filter whose text was never set has not learnt its column's operand type
// yet; parsing its (empty) text does, so that string values are quoted.
TSTOperandTypeEh operandTypeOf(TSTColumnFilterEh* Filter) {
  if (Filter->Expression().ExpressionType == botNon) Filter->ParseExpression(Filter->ExpressionStr());
  return Filter->Expression().ExpressionType;
}

}  // namespace

Integer SimpleFilterOperatorCodeEh(TComboBox* ComboBox) {
  const Integer I = ComboBox->ItemIndex();
  return I < 0 ? 0 : Integer(reinterpret_cast<std::intptr_t>(ComboBox->Items()->Objects(I)));
}

const TMessageMap& TDBGridEhSimpleFilterDialog::MessageMap() {
  // Built once and chained to TForm's map, so messages not listed here still find their inherited
  // handlers.
  static const TMessageMap Map(TForm::MessageMap(), {
      {WM_SETTINGCHANGE, &TDBGridEhSimpleFilterDialog::WMSettingChange},
      {CM_BIDIMODECHANGED, &TDBGridEhSimpleFilterDialog::CMBiDiModeChanged},
  });
  return Map;
}

TDBGridEhSimpleFilterDialog::TDBGridEhSimpleFilterDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(DialogClientWidth);
  SetClientHeight(DialogClientHeight);
  // Stays in place only while there is no language table, as UpdateCaptions then returns early.
  SetCaption("Custom filter");
  Label1 = place<TLabel>(this, 6, 7, 100, 13);
  Bevel1 = place<TBevel>(this, 4, 27, 399, 8);
  Bevel1->SetShape(bsTopLine);
  ComboBox1 = place<TComboBox>(this, 8, 39, 191, 21);
  Edit1 = place<TEdit>(this, 207, 39, 191, 21);
  rbAnd = place<TRadioButton>(this, 38, 69, 47, 17);
  rbOr = place<TRadioButton>(this, 105, 69, 53, 17);
  ComboBox2 = place<TComboBox>(this, 8, 92, 191, 21);
  Edit2 = place<TEdit>(this, 207, 92, 191, 21);
  Label2 = place<TLabel>(this, 6, 131, 189, 13);
  Label3 = place<TLabel>(this, 6, 151, 208, 13);
  bOk = place<TButton>(this, 237, 188, 78, 22);
  bCancel = place<TButton>(this, 323, 188, 78, 22);
  // The position does not matter here: InitValuesComboBox moves both value boxes onto the edits
  // before the form is shown.
  DBComboBoxEh1 = place<TDBComboBoxEh>(this, 0, 0, 190, 21);
  DBComboBoxEh2 = place<TDBComboBoxEh>(this, 0, 0, 191, 21);
  for (TComboBox* C : {ComboBox1, ComboBox2}) {
    C->SetStyle(csDropDownList);
    C->SetDropDownCount(OperatorRows);
  }
  // The edits stay hidden and only mark where the value boxes go.
  for (TEdit* E : {Edit1, Edit2}) E->SetVisible(false);
  for (TDBComboBoxEh* C : {DBComboBoxEh1, DBComboBoxEh2}) {
    C->SetVisible(false);
    C->DropDownBox()->SetRows(ValueRows);
    C->DropDownBox()->SetSizable(true);
    C->OnChange = TNotifyEvent(this, &TDBGridEhSimpleFilterDialog::DBComboBoxEh1Change);
  }
  rbAnd->SetChecked(true);
  bOk->SetDefault(true);
  bOk->SetModalResult(mrOk);
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  OnCloseQuery = TCloseQueryEvent(this, &TDBGridEhSimpleFilterDialog::FormCloseQuery);
  // Called from the constructor, this runs this class's version even if a derived class overrides
  // UpdateCaptions.
  UpdateCaptions();
}

TDBGridEhSimpleFilterDialog::~TDBGridEhSimpleFilterDialog() {
  // The Application owns the form and may free it first; the reset keeps
  // FinalizeSimpleFilterDialogEh from deleting it a second time.
  if (SharedDialog == this) SharedDialog = nullptr;
}

void TDBGridEhSimpleFilterDialog::UpdateCaptions() {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  if (!T) return;
  SetCaption(T->DBGridEhSimpleFilterDialog_Caption);
  Label1->SetCaption(T->DBGridEhSimpleFilterDialog_ShowRecordsWhere);
  Label2->SetCaption(T->DBGridEhSimpleFilterDialog_OneCharWildcardInfo);
  Label3->SetCaption(T->DBGridEhSimpleFilterDialog_SeveralCharsWildcardInfo);
  rbOr->SetCaption(T->DBGridEhSimpleFilterDialog_Or_Caption);
  rbAnd->SetCaption(T->DBGridEhSimpleFilterDialog_And_Caption);
  bOk->SetCaption(T->OKButtonEh);
  bCancel->SetCaption(T->CancelButtonEh);
}

void TDBGridEhSimpleFilterDialog::WMSettingChange(TMessage& Message) {
  DispatchAs<TForm>(Message);
  UpdateCaptions();
}

void TDBGridEhSimpleFilterDialog::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TForm>(Message);
  // FlipChildren mirrors the present positions, so a second flip would undo the first. The flag
  // records which way the children now lie, and only a real change of direction flips them.
  if (UseRightToLeftAlignment() == ChildrenRightToLeft) return;
  ChildrenRightToLeft = !ChildrenRightToLeft;
  FlipChildren(/*AllLevels=*/true);
}

// Needs Column set. The lists must be filled before the filter is shown, since selectCode searches
// them and InitValuesComboBox empties the value text. Edit positions are read on each call, so the
// value boxes follow a right-to-left flip.
void TDBGridEhSimpleFilterDialog::Init() {
  InitSignComboBox(ComboBox1);
  InitSignComboBox(ComboBox2);
  InitValuesComboBox(DBComboBoxEh1, TPoint{Edit1->Left(), Edit1->Top()});
  InitValuesComboBox(DBComboBoxEh2, TPoint{Edit2->Left(), Edit2->Top()});
  FillDialogFromColumnFilter(Column->STFilter());
}

void TDBGridEhSimpleFilterDialog::InitSignComboBox(TComboBox* ComboBox) {
  TField* Field = Column->Field();
  // Without a field the kind is unknown, and the full list is offered unless the filter's list is
  // a lookup.
  const TSTOperandTypeEh Kind = Field ? FieldTypeToSTOperandType[Field->DataType()] : botNon;
  bool Comparisons = true, TextOperators = true;
  if (Kind == botNumber || Kind == botDateTime || Kind == botBoolean)
    TextOperators = false;
  else if (Column->STFilter()->ListIsLookup())
    Comparisons = TextOperators = false;
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  TStrings* Items = ComboBox->Items();
  Items->Clear();
  for (Integer Code = 0; Code < Integer(std::size(OperatorCodes)); ++Code) {
    // A number, date or Boolean column loses codes 7 to 14 and keeps 11 items. A lookup list of
    // another kind also loses 3 to 6 and keeps 7: blank, equal, not equal, the two list operators
    // and the two null tests.
    if ((Code >= 3 && Code <= 6 && !Comparisons) || (Code >= 7 && Code <= 14 && !TextOperators)) continue;
    const String Text = OperatorCodes[Code].Text && T ? T->*OperatorCodes[Code].Text : String();
    Items->AddObject(Text, codeObject(Code));
  }
  // Makes the drop-down tall enough to show the whole list without scrolling.
  ComboBox->SetDropDownCount(Items->Count());
}

void TDBGridEhSimpleFilterDialog::InitValuesComboBox(TDBComboBoxEh* ComboBox, TPoint Pos) {
  ComboBox->SetBounds(Pos.X, Pos.Y, ComboBox->Width(), ComboBox->Height());
  ComboBox->SetVisible(true);
  ComboBox->Items()->Clear();
  if (Column->GetCurrentFieldValueList()) FillColumnValueList(ComboBox->Items());
  ComboBox->SetText(String());
}

void TDBGridEhSimpleFilterDialog::FillColumnValueList(TStrings* Items) {
  const IPtr<IMemTableDataFieldValueListEh> List = Column->GetCurrentFieldValueList();
  if (!List) return;
  TStrings* Values = List->GetValues();
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  TCustomDBGridEh* Grid = Column->Grid();
  // Keys are translated to display texts only for a lookup with a single key field, since each
  // listed value is one text and cannot stand for several keys joined by semicolons.
  const bool LookedUp = Lookup->LookupActive() && Grid && Grid->HasIntMemTable() &&
                        !Lookup->KeyFieldNames().contains(u';') && Lookup->LookupDataSet();
  Items->BeginUpdate();
  for (Integer I = 0; I < Values->Count(); ++I) {
    const String V = Values->Strings(I);
    if (!LookedUp) {
      Items->Add(V);
      continue;
    }
    TDataSet* LookupData = Lookup->LookupDataSet();
    TField* KeyField = Grid->DataSource() && Grid->DataSource()->DataSet()
                           ? Grid->DataSource()->DataSet()->FindField(Lookup->KeyFieldNames())
                           : nullptr;
    Variant Key(V);
    // The list holds texts, so an empty one in a non-text key field is taken as a null key.
    if (KeyField && !IsTextFieldTypeEh(KeyField->DataType()) && V.isEmpty()) Key = Null();
    // Locate moves the lookup dataset's current record. A key without a lookup record is left out,
    // except a null one, which is listed as an empty text. With keys 1 and 7 and a lookup record
    // only for 1, just the display text of 1 is added.
    if (LookupData->Locate(Lookup->LookupKeyFieldNames(), Key, {}))
      Items->Add(LookupData->FieldByName(Lookup->LookupDisplayFieldName())->AsString());
    else if (VarIsNull(Key))
      Items->Add(String());
  }
  Items->EndUpdate();
}

void TDBGridEhSimpleFilterDialog::FillDialogFromColumnFilter(TSTColumnFilterEh* STFilter) {
  TSTFilterExpressionEh Expression = STFilter->Expression();
  // Works on the local copy of the expression, turning stored keys into the display values the
  // user sees.
  if (!STFilter->ListSource()) STFilter->CheckRecodeKeyList(Expression, /*DisplayToData=*/false);
  FillDialogFromColumnFilter1(Expression.Operator1, Expression.Operand1, ComboBox1, DBComboBoxEh1);
  rbOr->SetChecked(Expression.Relation == foOR);
  // Any relation other than foOR, including none at all, shows as AND.
  rbAnd->SetChecked(Expression.Relation != foOR);
  FillDialogFromColumnFilter1(Expression.Operator2, Expression.Operand2, ComboBox2, DBComboBoxEh2);
}

void TDBGridEhSimpleFilterDialog::FillDialogFromColumnFilter1(TSTFilterOperatorEh Operator, const Variant& Operand,
                                                              TComboBox* OperatorComboBox,
                                                              TDBComboBoxEh* OperandComboBox) {
  // Set before the operator is examined, because the wildcard test below reads this text back.
  OperandComboBox->SetText(Column->STFilter()->GetOperandAsString(Operator, Operand));
  OperatorComboBox->SetItemIndex(-1);
  const Integer Code = codeOf(Operator);
  if (Code >= 0) selectCode(OperatorComboBox, Code);
  if (Operator != foLike && Operator != foNotLike) return;
  const String S = OperandComboBox->Text();
  const qsizetype N = S.size();
  // Only a single % at an end counts; a doubled one leaves the operator as plain like. For example
  // "%ab%" gives Starts and Ends, so code 11 (contains) with the text "ab", while "ab%" gives code
  // 7 with "ab". SetFilterFromDialog1 puts the signs back.
  const bool Starts = N >= 1 && S[0] == u'%' && !(N >= 2 && S[1] == u'%');
  const bool Ends = N >= 1 && S[N - 1] == u'%' && !(N >= 2 && S[N - 2] == u'%');
  const Integer Not = Operator == foNotLike ? 1 : 0;
  if (Starts && Ends) {
    selectCode(OperatorComboBox, 11 + Not);
    // A lone "%" is its own start and end, and leaves no text.
    OperandComboBox->SetText(N >= 2 ? S.mid(1, N - 2) : String());
  } else if (Starts) {
    selectCode(OperatorComboBox, 9 + Not);
    OperandComboBox->SetText(S.mid(1));
  } else if (Ends) {
    selectCode(OperatorComboBox, 7 + Not);
    OperandComboBox->SetText(S.left(N - 1));
  }
}

void TDBGridEhSimpleFilterDialog::SetFilterFromDialog1(String& FilterString, TComboBox* OperatorComboBox,
                                                       TDBComboBoxEh* OperandComboBox) {
  FilterString.clear();
  // Item 0 is code 0, as InitSignComboBox does not filter that one out.
  if (OperatorComboBox->ItemIndex() < 0 && OperatorComboBox->Items()->Count() > 0) OperatorComboBox->SetItemIndex(0);
  const Integer Code = SimpleFilterOperatorCodeEh(OperatorComboBox);
  FilterString = OperatorCodes[Code].Written;
  String T = OperandComboBox->Text();
  // Begins-with and contains need a trailing %, ends-with and contains a leading one. In a string
  // column "begins with" and the text Ab become Ab%, then 'Ab%', and the result is ~'Ab%'.
  if (Code == 7 || Code == 8 || Code == 11 || Code == 12) T += u'%';
  if (Code >= 9 && Code <= 12) T.prepend(u'%');
  // Only codes 1 to 14 are quoted here; the values of a list go into the parentheses as the user
  // typed them.
  if (operandTypeOf(Column->STFilter()) == botString && Code >= 1 && Code <= 14)
    T = u'\'' + T + u'\'';
  if (Code == CodeIn || Code == CodeIn + 1) T = u'(' + T + u')';
  // The null tests are already complete in the table, so a text left in the value box is ignored.
  if (Code < CodeIsBlank && !T.isEmpty()) FilterString += T;
}

void TDBGridEhSimpleFilterDialog::SetFilterFromDialog() {
  String S1, S2;
  SetFilterFromDialog1(S1, ComboBox1, DBComboBoxEh1);
  SetFilterFromDialog1(S2, ComboBox2, DBComboBoxEh2);
  // Without a second condition the relation is left out. In a number column, "greater or equal" 10
  // and "less or equal" 20 give ">=10 AND <=20".
  const String Text = S2.isEmpty() ? S1 : S1 + (rbOr->Checked() ? " OR " : " AND ") + S2;
  Column->STFilter()->SetExpressionStr(Text);
}

void TDBGridEhSimpleFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // Refused up front, so the failure path can simply return. Closing by anything but OK skips the
  // write and leaves the filter unchanged.
  CanClose = false;
  // A text the parser rejects keeps the dialog open with its message.
  try {
    if (ModalResult() == mrOk) SetFilterFromDialog();
  } catch (...) {
    Application->HandleException(std::current_exception());
    return;
  }
  CanClose = true;
}

bool ShowSimpleFilterDialog(TColumnEh* Column) {
  if (!Column) return false;
  // Application as owner keeps the form alive between calls; Init replaces what the previous
  // column left in it.
  if (!SharedDialog) SharedDialog = new TDBGridEhSimpleFilterDialog(Application);
  SharedDialog->Column = Column;
  SharedDialog->Init();
  return SharedDialog->ShowModal() == mrOk;
}

void InitializeSimpleFilterDialogEh() { ShowSimpleFilterDialogProc = &ShowSimpleFilterDialog; }

void FinalizeSimpleFilterDialogEh() {
  // Cleared only if the hook is still this function, so another dialog installed meanwhile stays
  // in place.
  if (ShowSimpleFilterDialogProc == &ShowSimpleFilterDialog) ShowSimpleFilterDialogProc = nullptr;
  // Does nothing if the dialog was not shown or is already gone; otherwise the destructor clears
  // the pointer, and a later start-up can build a new form.
  delete SharedDialog;
}
