/*
 * Turns the text of a filter-row cell into a condition record, writes the record back as text, and
 * ties both to the cell's drop-down list. Typed text runs through parse, which fills a copy of the
 * current record; ApplyExpressionText then turns lookup texts into keys and stores record and text
 * together. Ticked list items are first written as such a text and take the same path. The
 * Current... methods find the list behind a column: the filter's own settings first, then a lookup
 * field of the grid's dataset, then the column's lookup. Keys chosen from a list source are held
 * in FKeyValues, beside the record, and setting a text does not touch them.
 */
#include "gridlib/dbgrid/stfilter.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/fieldlists.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilterparser.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/grid/listboxes.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/dialogs.h"

#include <QSet>
#include <cmath>

namespace {

// Doubling the inner quotes keeps the closing one unambiguous: O'Brien becomes 'O''Brien'.
String quoted(const String& Text) {
  String Result = Text;
  Result.replace(u'\'', QStringLiteral("''"));
  return u'\'' + Result + u'\'';
}

// The elements of an operand: its items for an array, else itself.
std::vector<Variant> operandItems(const Variant& Operand) {
  // A scalar gives one item even when it is Null, so callers can loop without a special case.
  if (!VarIsArray(Operand)) return {Operand};
  std::vector<Variant> Items;
  for (Integer I = VarArrayLowBound(Operand, 1); I <= VarArrayHighBound(Operand, 1); ++I)
    Items.push_back(VarArrayGet(Operand, I));
  return Items;
}

// Items must not be empty, as the bounds would then be 0 and -1; SetKeysFromListValues passes Null
// instead of an empty array.
Variant arrayOf(const std::vector<Variant>& Items) {
  Variant Result = VarArrayCreate({0, Integer(Items.size()) - 1}, varVariant);
  for (Integer I = 0; I < Integer(Items.size()); ++I) VarArrayPut(Result, Items[I], I);
  return Result;
}

// Operand with Convert applied to it, or to each of its items.
template <class F>
void mapOperand(Variant& Operand, F Convert) {
  if (!VarIsArray(Operand)) {
    Operand = Convert(Operand);
    return;
  }
  // The items are replaced in place, so the array keeps its bounds, its order and its duplicates.
  for (Integer I = VarArrayLowBound(Operand, 1); I <= VarArrayHighBound(Operand, 1); ++I)
    VarArrayPut(Operand, Convert(VarArrayGet(Operand, I)), I);
}

// Rests on the declaration order of TSTFilterOperatorEh: the comparing operators stand together
// from foEqual to foNotIn, while foNon, the Null tests and the relations lie outside. An operator
// added to the enumeration must respect this.
bool operatorHasOperand(TSTFilterOperatorEh Op) { return Op >= foEqual && Op <= foNotIn; }

// A value as the parser reads it back: floats and date-times bare (a list
// item holding the list's comma quoted), Null as the word, the rest quoted.
String valueText(const Variant& Value, bool InList) {
  String Text;
  switch (VarType(Value)) {
    case varNull: return QStringLiteral("Null");
    case varDouble: Text = FloatToStr(Value.AsDouble(), FormatSettings()); break;
    case varDate: {
      // The whole part of a TDateTime counts days and the fraction is the time of day: 45000 is
      // written as a date alone, 45000.5 with its noon.
      const TDateTime DateTime = Value.AsDateTime();
      // The time of day is written only when there is one, as the short
      // date alone would lose it.
      Text = DateTime == std::floor(DateTime) ? DateToStr(DateTime, FormatSettings())
                                              : DateTimeToStr(DateTime, FormatSettings());
      break;
    }
    default: return quoted(VarToStr(Value));
  }
  // With a decimal comma 1.5 is written 1,5; in a list it becomes '1,5', or it would read as the
  // two items 1 and 5.
  return InList && Text.contains(u',') ? quoted(Text) : Text;
}

String conditionText(TSTFilterOperatorEh Op, const Variant& Operand) {
  switch (Op) {
    // The Null tests ignore Operand, so whatever the record still holds there does not reach the
    // text.
    case foNull: return QStringLiteral("=Null");
    case foNotNull: return QStringLiteral("<>Null");
    case foIn:
    case foNotIn: {
      QStringList Parts;
      for (const Variant& Item : operandItems(Operand)) Parts << valueText(Item, true);
      return QString::fromLatin1(STFilterOperatorSymbols[Op]) + QStringLiteral(" (") + Parts.join(u',') + u')';
    }
    default: return QString::fromLatin1(STFilterOperatorSymbols[Op]) + u' ' + valueText(Operand, false);
  }
}

}  // namespace

// The list link, the item list and the form parameters are owned and freed by the destructor; the
// column is only referred to and may be nullptr, which the methods using Grid() allow for.
TSTColumnFilterEh::TSTColumnFilterEh(TColumnEh* AColumn)
    : FColumn(AColumn),
      FListLink(new TFieldDataLink),
      FPopupFilterItems(new TStringList),
      FDropDownFormParams(new TDropDownFormCallParamsEh) {
  ClearSTFilterExpression(FExpression);
  FListLink->OnActiveChange = TNotifyEvent(this, &TSTColumnFilterEh::ListLinkActiveChange);
}

TSTColumnFilterEh::~TSTColumnFilterEh() {
  // The column is going: letting go of the list source must not reach it.
  FListLink->OnActiveChange = TNotifyEvent();
  delete FListLink;
  delete FPopupFilterItems;
  delete FDropDownFormParams;
}

void TSTColumnFilterEh::DescribeProperties(TPropertyTable& Props) {
  using T = TSTColumnFilterEh;
  Props.Add("DataField", &T::DataField, &T::SetDataField);
  Props.Add("KeyField", &T::KeyField, &T::SetKeyField);
  Props.Add("ListField", &T::ListField, &T::SetListField);
  Props.Add("ListSource", &T::ListSource, &T::SetListSource);
  // The default given here has to agree with the initial value of FVisible; change both together.
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(true);
}

void TSTColumnFilterEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TSTColumnFilterEh*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  // Only the settings are copied: the condition, its text and the key values stay those of this
  // column. Visible and ListSource go through their setters, so that the column hears of the
  // change and the design-time check runs.
  FDataField = Other->FDataField;
  SetVisible(Other->FVisible);
  FKeyField = Other->FKeyField;
  FListField = Other->FListField;
  SetListSource(Other->ListSource());
}

void TSTColumnFilterEh::Clear() {
  // Reset here because SetExpressionStr leaves the key values alone.
  FKeyValues = Null();
  SetExpressionStr(String());
}

TCustomDBGridEh* TSTColumnFilterEh::Grid() const { return FColumn ? FColumn->Grid() : nullptr; }

TDataSource* TSTColumnFilterEh::ListSource() const { return FListLink->DataSource(); }

void TSTColumnFilterEh::SetListSource(TDataSource* Value) {
  // The source is set before the check, so the message below only informs and refuses nothing. It
  // is held back during loading, when the value comes from the stored form and not from the
  // designer's user.
  FListLink->SetDataSource(Value);
  TCustomDBGridEh* G = Grid();
  if (Value && G && G->ComponentState().Contains(csDesigning) && !G->ComponentState().Contains(csLoading) &&
      Value == G->DataSource())
    ShowMessage(QStringLiteral("The assignment of the same object to \"Column.StFilter.DataSource\" and "
                               "\"Grid.DataSource\" \rproperties can lead to malfunction of the component.\r"
                               "Please make sure that it works correctly."));
}

void TSTColumnFilterEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FColumn) FColumn->Changed(false);
}

void TSTColumnFilterEh::SetExpression(const TSTFilterExpressionEh& Value) {
  // The record must be stored first, since GetExpressionText formats FExpression and not Value.
  FExpression = Value;
  FExpressionStr = GetExpressionText();
  if (TCustomDBGridEh* G = Grid()) G->InvalidateTitle();
}

void TSTColumnFilterEh::RunWithConditionOff(const std::function<void()>& Fn) {
  // Declared before Restore, so that it is still alive when Restore runs at the end of the scope.
  // Changes Fn makes to the condition are lost by this.
  const TSTFilterExpressionEh Saved = FExpression;
  const TScopeExit Restore([this, &Saved] { FExpression = Saved; });
  FExpression.Operator1 = foNon;
  FExpression.Relation = foNon;
  Fn();
}

void TSTColumnFilterEh::SetExpressionStr(const String& Value) {
  // A text that does not parse raises here, before anything is repainted or the filter editor is
  // reloaded.
  ApplyExpressionText(Value);
  TCustomDBGridEh* G = Grid();
  if (!G) return;
  G->Invalidate();
  if (G->FilterEdit() && G->FilterEdit()->Visible()) G->UpdateFilterEdit(true);
}

// ---------------------------------------------------------------------------
// parsing and formatting

TSTFilterExpressionEh TSTColumnFilterEh::parse(const String& Text) {
  // Works on a copy, so a raising parser leaves FExpression intact. A column with neither field
  // nor lookup keeps the operand type the record already had.
  TSTFilterExpressionEh E = FExpression;
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  const bool LookupColumn = FColumn && FColumn->LookupParams() && FColumn->LookupParams()->LookupActive();
  // A lookup shows texts whatever the type of its key, so what is typed is read as a string and
  // translated to keys afterwards.
  if (LookupColumn || (Field && Field->Lookup())) E.ExpressionType = botString;
  else if (Field) E.ExpressionType = FieldTypeToSTOperandType[Field->DataType()];
  // Here the typed text is a pick-list text, even over a numeric field; it is recoded to its key
  // below.
  if (FColumn && FColumn->HasKeyList() && FColumn->HasPickList()) E.ExpressionType = botString;
  TSTFilterDefaultOperatorEh Default = fdoAuto;
  TCustomDBGridEh* G = Grid();
  // Asked only now, as the centre is handed the record with its operand type settled.
  if (G && G->Center()) Default = G->Center()->GetSTFilterDefaultOperator(G, FColumn, E);
  ParseSTFilterExpressionText(Text, E, Default);
  if (!ListSource()) CheckRecodeKeyList(E, true);
  return E;
}

String TSTColumnFilterEh::ParseExpression(const String& Text) {
  // Takes the record only: ExpressionStr stays as it was, lookup texts are not translated to keys
  // and nothing is repainted, unlike in ApplyExpressionText.
  FExpression = parse(Text);
  return GetExpressionText();
}

void TSTColumnFilterEh::ApplyExpressionText(const String& Text) {
  // Parsing and translating both work on the local record, as either may raise; the members are
  // assigned after that, so record and text always change together.
  TSTFilterExpressionEh E = parse(Text);
  translateLookupTexts(E);
  FExpression = E;
  FExpressionStr = Text;
  if (TCustomDBGridEh* G = Grid()) G->InvalidateTitle();
}

String TSTColumnFilterEh::GetExpressionText() {
  const TSTFilterExpressionEh& E = FExpression;
  if (E.ExpressionType == botNon || E.Operator1 == foNon) return String();
  // With a list source the operator is left out. SetKeyListValues stores an already quoted list
  // such as 'a','b' as one string, which is returned unchanged; quoting it again would spoil it. A
  // real array is quoted item by item.
  if (ListSource()) {
    if (!VarIsArray(E.Operand1)) return VarToStr(E.Operand1);
    QStringList Parts;
    for (const Variant& Item : operandItems(E.Operand1)) Parts << quoted(VarToStr(Item));
    return Parts.join(u',');
  }
  if (isFallBack(E)) return VarToStr(E.Operand1);
  String Text = conditionText(E.Operator1, E.Operand1);
  if (E.Relation != foNon)
    Text += u' ' + QString::fromLatin1(STFilterOperatorSymbols[E.Relation]) + u' ' +
            conditionText(E.Operator2, E.Operand2);
  return Text;
}

// A text the grammar cannot close is kept whole as a LIKE pattern.  Quoted
// after "~", a number, date or Boolean column would read it as a value of its
// type and fail; written as typed, it falls back to the same record again.
bool TSTColumnFilterEh::isFallBack(const TSTFilterExpressionEh& E) {
  // Only a lone LIKE with a string operand in a column that is not a string column can be such a
  // record.
  if (E.ExpressionType == botString || E.Operator1 != foLike || E.Relation != foNon || !VarIsStr(E.Operand1))
    return false;
  const String Text = VarToStr(E.Operand1);
  try {
    // Parsing the bare text must give the same record again. The parse fills its own copy, so
    // FExpression, which E may refer to, is not disturbed. If it raises, the answer is no and the
    // condition is written with its operator.
    const TSTFilterExpressionEh Again = parse(Text);
    return Again.Operator1 == foLike && Again.Relation == foNon && VarIsStr(Again.Operand1) &&
           VarToStr(Again.Operand1) == Text;
  } catch (const Exception&) {
    return false;
  }
}

void TSTColumnFilterEh::CheckRecodeKeyList(TSTFilterExpressionEh& Expression, bool DisplayToData) {
  if (!FColumn || !FColumn->HasKeyList() || !FColumn->HasPickList()) return;
  // The two lists are paired by position: with the pick list Yes, No and the key list Y, N, the
  // text No is found at 1 and becomes N; the other direction swaps the lists.
  TStrings* From = DisplayToData ? FColumn->PickList() : FColumn->KeyList();
  TStrings* To = DisplayToData ? FColumn->KeyList() : FColumn->PickList();
  auto recode = [&](const Variant& V) -> Variant {
    // Null is passed through, as its text would be empty and could match an empty item.
    if (VarIsNull(V)) return V;
    const Integer I = From->IndexOf(VarToStr(V));
    // A value that is not listed, or whose position lies past the end of the other list, stays as
    // it is.
    return I >= 0 && I < To->Count() ? Variant(To->Strings(I)) : V;
  };
  if (operatorHasOperand(Expression.Operator1)) mapOperand(Expression.Operand1, recode);
  if (operatorHasOperand(Expression.Operator2)) mapOperand(Expression.Operand2, recode);
}

Variant TSTColumnFilterEh::GetOperand1() {
  return CurrentKeyField().isEmpty() ? FExpression.Operand1 : FKeyValues;
}

// ---------------------------------------------------------------------------
// lookups

bool TSTColumnFilterEh::gridLinkActive() {
  TCustomDBGridEh* G = Grid();
  return G && G->DataLink() && G->DataLink()->Active();
}

TField* TSTColumnFilterEh::gridLookupField() {
  if (!gridLinkActive() || !FColumn) return nullptr;
  // An ordinary data field also answers nullptr, which sends the callers on to the column's own
  // lookup.
  TField* F = Grid()->DataLink()->DataSet()->FindField(FColumn->FieldName());
  return F && F->Lookup() ? F : nullptr;
}

namespace {
TDBLookupDataEh* activeLookup(TColumnEh* Column) {
  TDBLookupDataEh* L = Column ? Column->LookupParams() : nullptr;
  return L && L->LookupActive() ? L : nullptr;
}
}  // namespace

String TSTColumnFilterEh::CurrentDataField() {
  // For a lookup the condition applies to the key fields in the grid's dataset, not to the shown
  // field: a customer name looked up through CustomerID is filtered by CustomerID.
  if (!FDataField.isEmpty()) return FDataField;
  if (TField* F = gridLookupField()) return F->KeyFields();
  if (TDBLookupDataEh* L = activeLookup(FColumn)) return L->KeyFieldNames();
  return FColumn ? FColumn->FieldName() : String();
}

String TSTColumnFilterEh::CurrentKeyField() {
  // A name set explicitly counts even while the grid's dataset is closed; the derived ones need an
  // active link.
  if (!FKeyField.isEmpty()) return FKeyField;
  if (!gridLinkActive()) return String();
  if (TField* F = gridLookupField()) return F->LookupKeyFields();
  if (TDBLookupDataEh* L = activeLookup(FColumn)) return L->LookupKeyFieldNames();
  return String();
}

TDataSet* TSTColumnFilterEh::CurrentListDataSet() {
  // A list source is final: if it has no dataset the answer is nullptr, and the lookups are not
  // tried.
  if (ListSource()) return ListSource()->DataSet();
  if (!gridLinkActive()) return nullptr;
  if (TField* F = gridLookupField()) return F->LookupDataSet();
  if (TDBLookupDataEh* L = activeLookup(FColumn)) return L->LookupDataSet();
  return nullptr;
}

String TSTColumnFilterEh::CurrentListField() {
  if (!FListField.isEmpty()) return FListField;
  if (!gridLinkActive()) return String();
  if (TField* F = gridLookupField()) return F->LookupResultField();
  if (TDBLookupDataEh* L = activeLookup(FColumn)) return L->LookupDisplayFieldName();
  return String();
}

bool TSTColumnFilterEh::ListIsLookup() {
  // The dataset need not be open for this; code that reads rows has to check that itself, as
  // translateLookupTexts does.
  return !CurrentKeyField().isEmpty() && CurrentListDataSet() && !CurrentListField().isEmpty();
}

Variant TSTColumnFilterEh::keyOfDisplayText(const Variant& Value) {
  if (VarIsNull(Value)) return Value;
  const String Text = VarToStr(Value);
  TSpecRowEh* SpecRow = FColumn ? FColumn->DropDownSpecRow() : nullptr;
  // The special row is tried before the list, so its text wins over a row showing the same one.
  if (SpecRow && SpecRow->Visible() && Text == SpecRow->CellsText()) return SpecRow->Value();
  TDataSet* List = CurrentListDataSet();
  // The list must exist and be open, which translateLookupTexts has made sure of.
  const Variant Key = List->Lookup(CurrentListField(), Value, CurrentKeyField());
  if (!VarIsNull(Key)) return Key;
  // A text that names no row stays as typed and matches nothing; only an
  // empty text means "no key".
  return Text.isEmpty() ? Null() : Value;
}

void TSTColumnFilterEh::translateLookupTexts(TSTFilterExpressionEh& Expression) {
  if (!ListIsLookup() && !activeLookup(FColumn)) return;
  TDataSet* List = CurrentListDataSet();
  // While the list is closed the texts stay as typed.
  if (!List || !List->Active()) return;
  auto toKey = [this](const Variant& V) { return keyOfDisplayText(V); };
  if (Expression.Operator1 != foNon) mapOperand(Expression.Operand1, toKey);
  if (Expression.Operator2 != foNon) mapOperand(Expression.Operand2, toKey);
  // An empty text has become Null by now, and "=" with Null is turned into the Null test, so it is
  // written as =Null.
  if (Expression.Operator1 == foEqual && VarIsNull(Expression.Operand1)) Expression.Operator1 = foNull;
  if (Expression.Operator2 == foEqual && VarIsNull(Expression.Operand2)) Expression.Operator2 = foNull;
}

// ---------------------------------------------------------------------------
// value lists

IPtr<IMemTableDataFieldValueListEh> TSTColumnFilterEh::GetFieldValueList() {
  TDataSource* Source = ListSource();
  // An active grid link also proves that FColumn is set, since Grid() is nullptr without it; the
  // next line relies on that.
  if (!gridLinkActive() || !Source || !Source->DataSet() || !Source->DataSet()->Active()) return nullptr;
  const String Name = FListField.isEmpty() ? FColumn->FieldName() : FListField;
  if (!Source->DataSet()->FindField(Name)) return nullptr;
  auto* List = new TDatasetFieldValueListEh;
  List->SetFieldName(Name);
  List->SetDataSource(Source);
  return IPtr<IMemTableDataFieldValueListEh>(List);
}

void TSTColumnFilterEh::ListLinkActiveChange(TObject*) {
  if (FColumn) FColumn->FieldValueList().Reset();
}

void TSTColumnFilterEh::SetExpressionFromCheckedList(TStrings* Items, const std::vector<bool>& Checks) {
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  TSTOperandTypeEh Type = Field ? FieldTypeToSTOperandType[Field->DataType()] : botNon;
  // Lookup items are display texts, so an empty one is written as '' here and becomes Null later,
  // in keyOfDisplayText.
  if (activeLookup(FColumn)) Type = botString;
  // Values of these types have no empty text, so an empty item can only stand for Null.
  const bool EmptyIsNull = Type == botNumber || Type == botDateTime || Type == botBoolean;
  String Parts;
  Integer Taken = 0;
  // The shorter of the two bounds the loop, so a state vector that does not match the list is not
  // overrun.
  const Integer Count = std::min<Integer>(Integer(Checks.size()), Items->Count());
  for (Integer I = 0; I < Count; ++I) {
    auto* Item = dynamic_cast<TCustomListboxItemEh*>(Items->Objects(I));
    if (!Item || !Item->IsDataItem() || !Checks[I]) continue;
    const String Text = Items->Strings(I);
    if (Taken++ > 0) Parts += u',';
    Parts += Text.isEmpty() && EmptyIsNull ? QStringLiteral("Null") : quoted(Text);
  }
  // No tick gives an empty text, which removes the condition; a alone gives ='a'; a and b give in
  // ('a','b').
  const String Text = Taken == 0 ? String() : Taken == 1 ? u'=' + Parts : QStringLiteral("in (") + Parts + u')';
  ApplyExpressionText(Text);
  TCustomDBGridEh* G = Grid();
  if (!G) return;
  // ApplyExpressionText does not reload the editor as SetExpressionStr does, so a showing one gets
  // the text here.
  if (G->FilterEdit() && G->FilterEdit()->Visible()) G->FilterEdit()->SetText(Text);
  if (G->STFilter()->InstantApply()) G->DoApplyFilter();
}

// The reverse of keyOfDisplayText, with the special row again first. FColumn and the list dataset
// must be set; the caller checks ListIsLookup beforehand.
String TSTColumnFilterEh::displayTextOfKey(const Variant& Value) {
  TSpecRowEh* SpecRow = FColumn->DropDownSpecRow();
  if (SpecRow && SpecRow->Visible() && VarToStr(Value) == VarToStr(SpecRow->Value())) return SpecRow->CellsText();
  return VarToStr(CurrentListDataSet()->Lookup(CurrentKeyField(), Value, CurrentListField()));
}

void TSTColumnFilterEh::CheckListItemsFromExpression(TStrings* Items, std::vector<bool>& Checks) {
  const TSTFilterExpressionEh& E = FExpression;
  std::vector<Variant> Values;
  // A condition such as =1 OR =2 names two values, just as an IN list does; with other first
  // operators, such as >, the method returns without ticking anything.
  const bool SecondEqual = E.Relation == foOR && E.Operator2 == foEqual;
  if (E.Operator1 == foIn) Values = operandItems(E.Operand1);
  else if (E.Operator1 == foEqual) Values = {E.Operand1};
  else if (E.Operator1 == foNull) Values = {Null()};
  else return;
  if (E.Operator1 != foIn && SecondEqual) Values.push_back(E.Operand2);

  const bool Lookup = ListIsLookup();
  QSet<String> Texts;
  // The record holds keys for a lookup while the items show texts, so the keys are turned into
  // texts before comparing.
  for (const Variant& V : Values) Texts.insert(Lookup ? displayTextOfKey(V) : VarToStr(V));

  const TAxisBarEhType BarType = FColumn->GetBarType();
  // For these columns the record holds key-list values, so each item's pick-list text is recoded
  // by position before comparing: Yes is compared as Y.
  const bool Recode = BarType == ctKeyPickList || BarType == ctKeyImageList || BarType == ctCheckboxes;
  const Integer Count = std::min<Integer>(Integer(Checks.size()), Items->Count());
  for (Integer I = 0; I < Count; ++I) {
    auto* Item = dynamic_cast<TCustomListboxItemEh*>(Items->Objects(I));
    if (!Item || !Item->IsDataItem()) continue;
    String Compare = Items->Strings(I);
    if (Recode) {
      const Integer P = FColumn->PickList()->IndexOf(Compare);
      if (P >= 0 && P < FColumn->KeyList()->Count()) Compare = FColumn->KeyList()->Strings(P);
    }
    if (Texts.contains(Compare)) Checks[I] = true;
  }
}

void TSTColumnFilterEh::SetKeysFromListValues(TStrings* Values) {
  if (!FListLink->Active() || FListField.isEmpty()) return;
  TDataSet* List = ListSource()->DataSet();
  // Without a key field the shown field serves as its own key.
  const String KeyName = FKeyField.isEmpty() ? FListField : FKeyField;
  QStringList Parts;
  std::vector<Variant> Keys;
  for (Integer I = 0; I < Values->Count(); ++I) {
    const String Value = Values->Strings(I);
    // Keys are kept as text, one for each value and in the same order as Parts. For Oslo and Rome
    // with keys 1 and 2, the text is 'Oslo','Rome' and the array holds '1' and '2'.
    Keys.push_back(VarToStr(List->Lookup(FListField, Value, KeyName)));
    // Quotes doubled, so that a value holding one reads back whole.
    Parts << quoted(Value);
  }
  SetKeyListValues(Parts.join(u','), Keys.empty() ? Null() : arrayOf(Keys));
}

void TSTColumnFilterEh::SetKeyListValues(const String& Text, const Variant& KeyValues) {
  // Empties the old condition first, so the record built below starts without a relation or second
  // condition; with Null keys this is all that is left to do.
  SetExpressionStr(String());
  if (VarIsNull(KeyValues)) {
    FKeyValues = Null();
    return;
  }
  TSTFilterExpressionEh E = FExpression;
  E.ExpressionType = botString;
  E.Operator1 = foIn;
  E.Operand1 = Text;
  // The record is set directly, since Text with its commas is a single operand here and must not
  // go through the parser. The keys follow last, next to the record they belong to.
  SetExpression(E);
  FKeyValues = KeyValues;
}

String TSTColumnFilterEh::GetOperandAsString(TSTFilterOperatorEh Operator, const Variant& Operand) {
  const bool Lookup = ListIsLookup();
  const String KeyField = Lookup ? CurrentKeyField() : String();
  const bool MultiKey = KeyField.contains(u';');
  bool IsList = VarIsArray(Operand);
  // With several key fields one key is itself an array, so the operand is a list only if its first
  // item is an array: for A;B, (1,2) is one key and ((1,2),(3,4)) are two.
  if (Lookup && MultiKey && !VarIsNull(Operand)) IsList = IsList && VarIsArray(VarArrayGet(Operand, VarArrayLowBound(Operand, 1)));

  auto itemText = [&](Variant Value) {
    if (Lookup) {
      if (VarIsNull(Value) && MultiKey) {
        // The lookup takes one value per key field, so a Null key for A;B becomes two Nulls.
        std::vector<Variant> Nulls(KeyField.count(u';') + 1, Null());
        Value = arrayOf(Nulls);
      }
      Value = CurrentListDataSet()->Lookup(KeyField, Value, CurrentListField());
    }
    const String Text = VarType(Value) == varDate ? DateTimeToStr(Value.AsDateTime(), FormatSettings()) : VarToStr(Value);
    const String Upper = Text.toUpper();
    // Quotes go only where the bare text would be read differently: a comma inside a list, a space
    // at either end, a leading quote, or a closing OR or AND that looks like a relation. In an IN
    // list Smith, J is quoted; order stays bare.
    const bool Quote = ((Operator == foIn || Operator == foNotIn) && Text.contains(u',')) || Text.startsWith(u' ') ||
                       Text.startsWith(u'\'') || Text.endsWith(u' ') || Upper.endsWith(u" OR") ||
                       Upper.endsWith(u" AND") || Upper == u"OR" || Upper == u"AND";
    return Quote ? quoted(Text) : Text;
  };
  if (!IsList) return itemText(Operand);
  QStringList Parts;
  for (const Variant& Item : operandItems(Operand)) Parts << itemText(Item);
  return Parts.join(u',');
}
