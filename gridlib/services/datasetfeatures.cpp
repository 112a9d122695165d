/*
 * Finds the feature object for a dataset's class and supplies the default features: sorting and
 * filter texts, moving records, and testing a record against the grid's filter.
 * InitializeDatasetFeaturesEh must run before classes are registered, as registration does nothing
 * without the registry; a lookup then picks the nearest registered ancestor. Filter text is built
 * in layers: gridText joins the columns, columnText joins a column's one or two conditions, and a
 * binary expression function writes each condition. BuildGridSTFilterString gets that function as
 * a parameter, while TDatasetFeaturesEh uses its own methods.
 * CheckCurrentRecordMatchesGridSTFilter applies the same conditions to the current record without
 * any text.
 */
#include "gridlib/services/datasetfeatures.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridlookupdata.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/memtable/datastruct.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/locatetext.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/exprevaluator.h"
#include "platform/db/fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Holds the dataset class by name, since lookups compare names along the class chain. The entry
// owns its feature object.
struct TRegistryEntry {
  String DataSetClassName;
  std::unique_ptr<TDatasetFeaturesEh, void (*)(TDatasetFeaturesEh*)> Features;
};

// The deleter of the registry's pointers: the objects are created through their class reference
// and released with Free.
void freeFeatures(TDatasetFeaturesEh* Features) { Features->Free(); }

// In registration order; nil outside the services' start-up and shutdown.
std::vector<TRegistryEntry>* DatasetFeaturesRegistry = nullptr;
// Start-ups not yet undone: the last shutdown frees the registry.
int FeaturesStartUps = 0;

IDatasetFeaturesEh* findFeaturesHook(TDataSet* DataSet) { return FindDatasetFeaturesForClass(DataSet->ClassType()); }

// A record taken out by MoveRecords: its field values and selection mark.
struct TMovedRecordEh {
  // One value for each field, read-only ones included, so that a position here is the same field's
  // position in the dataset.
  std::vector<Variant> Values;
  bool Selected = false;
};

// Whether every value of the current record is one a re-insert can give
// back: a data field that cannot be modified must be empty.
bool canReinsertCurrentRecord(TDataSet* DataSet) {
  for (int I = 0; I < DataSet->FieldCount(); ++I) {
    TField* Field = DataSet->Fields()->Fields(I);
    // Calculated and lookup fields are not considered, only data fields. A read-only data field
    // holding 17 makes the record immovable; the same field empty does not.
    if (Field->FieldKind() == fkData && !Field->CanModify() && !Field->IsNull()) return false;
  }
  return true;
}

// Leaves Selected false; MoveRecords fills it in.
TMovedRecordEh takeCurrentRecord(TDataSet* DataSet) {
  TMovedRecordEh Record;
  for (int I = 0; I < DataSet->FieldCount(); ++I) Record.Values.push_back(DataSet->Fields()->Fields(I)->AsVariant());
  return Record;
}

// Fills the new record being inserted and posts it.
void postRecord(TDataSet* DataSet, const TMovedRecordEh& Record) {
  for (int I = 0; I < DataSet->FieldCount(); ++I) {
    TField* Field = DataSet->Fields()->Fields(I);
    // Read-only fields are passed over. For data fields canReinsertCurrentRecord has made sure
    // that they were empty, so nothing is dropped.
    if (Field->CanModify()) Field->SetValue(Record.Values[I]);
  }
  DataSet->Post();
}

// Does nothing unless an insert is still open, so it can follow a failure at any step of
// appending, filling or posting.
void cancelPendingInsert(TDataSet* DataSet) {
  if (DataSet->State() == dsInsert) DataSet->Cancel();
}

// Steps from C up to the class named Name; -1 when none of C's chain is.
int distanceTo(TClass C, const String& Name) {
  int Steps = 0;
  for (; C; C = C->ClassParent(), ++Steps)
    if (C->ClassNameIs(Name)) return Steps;
  return -1;
}

}  // namespace

void RegisterDatasetFeaturesClass(TClass FeaturesClass, TClass DataSetClass) {
  if (!DataSetClass || !DatasetFeaturesRegistry) return;
  // Checked before the cast below, which does not test the class itself.
  if (!FeaturesClass->InheritsFrom(TDatasetFeaturesEh::StaticClass()))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  auto* Features = static_cast<TDatasetFeaturesEh*>(FeaturesClass->Create());
  Features->FDataSetClass = DataSetClass;
  TRegistryEntry Entry{DataSetClass->ClassName(), {Features, &freeFeatures}};
  for (TRegistryEntry& Existing : *DatasetFeaturesRegistry)
    if (Existing.DataSetClassName.compare(Entry.DataSetClassName, Qt::CaseInsensitive) == 0) {
      // A second registration for the same class name replaces the first in its place. The swap
      // moves the old object into Entry, which frees it on return.
      Existing.Features.swap(Entry.Features);
      return;
    }
  DatasetFeaturesRegistry->push_back(std::move(Entry));
}

TDatasetFeaturesEh* FindDatasetFeaturesForClass(TClass DataSetClass) {
  if (!DatasetFeaturesRegistry || !DataSetClass) return nullptr;
  TDatasetFeaturesEh* Best = nullptr;
  int BestDistance = std::numeric_limits<int>::max();
  for (const TRegistryEntry& Entry : *DatasetFeaturesRegistry) {
    const int Distance = distanceTo(DataSetClass, Entry.DataSetClassName);
    // The nearest ancestor wins whatever the registration order: for a grandchild of a registered
    // class whose parent is registered as well, distance 1 beats distance 2.
    if (Distance >= 0 && Distance < BestDistance) {
      Best = Entry.Features.get();
      BestDistance = Distance;
    }
  }
  return Best;
}

TDatasetFeaturesEh* DatasetFeaturesEh(TDataSet* DataSet) {
  // Answers nullptr also when the object found is not a TDatasetFeaturesEh, since the lookup deals
  // in the interface.
  return dynamic_cast<TDatasetFeaturesEh*>(FindDatasetFeaturesForDataSet(DataSet));
}

namespace {

// The grid centre's filter text: the local form, no date function, no field
// origins, LIKE supported, IN as the centre asks.
String gridSTFilterToString(TCustomDBGridEh* Grid, bool MemTableSyntax) {
  return BuildGridSTFilterString(Grid, &LocalFilterBinaryExpressionString, nullptr, false, true, ncsAsIsNullEh,
                                 MemTableSyntax);
}

void setGridSTFilterToString(TGridSTFilterToStringProcEh Proc) {
  // Installing an empty set hands back the hooks to work on, so just this one member changes and
  // the rest are put back. Between the two calls the empty set is in place.
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh(TGridServiceHooksEh());
  Hooks.STFilterToString = Proc;
  SetGridServiceHooksEh(Hooks);
}

}  // namespace

void InitializeDatasetFeaturesEh() {
  // Start-ups are counted and only the first one does the work; each needs its own shutdown.
  if (FeaturesStartUps++ > 0) return;
  DatasetFeaturesRegistry = new std::vector<TRegistryEntry>();
  SetFindDatasetFeaturesHookEh(&findFeaturesHook);
  setGridSTFilterToString(&gridSTFilterToString);
}

void FinalizeDatasetFeaturesEh() {
  // A shutdown without a start-up is ignored, and the earlier ones of several only lower the
  // count.
  if (FeaturesStartUps == 0 || --FeaturesStartUps > 0) return;
  setGridSTFilterToString(nullptr);
  // The hooks are withdrawn before the feature objects are freed, so that no lookup through them
  // can reach a freed one.
  SetFindDatasetFeaturesHookEh(nullptr);
  for (TRegistryEntry& Entry : *DatasetFeaturesRegistry) Entry.Features.reset();
  delete DatasetFeaturesRegistry;
  DatasetFeaturesRegistry = nullptr;
}

// Answers the position from 1, or 0 when the segment is not found. In "abcd" the segment "b?d"
// with "?" as the wildcard fails at Start 0 and fits at Start 1, giving 2. An empty segment fits
// at once and gives 1.
Integer FindPatternSegment(const String& Text, const String& Segment, QChar SingleWildcard) {
  for (qsizetype Start = 0; Start + Segment.size() <= Text.size(); ++Start) {
    qsizetype I = 0;
    while (I < Segment.size() && (Segment[I] == SingleWildcard || Segment[I] == Text[Start + I])) ++I;
    if (I == Segment.size()) return Integer(Start + 1);
  }
  return 0;
}

bool MatchLikePattern(const String& Value, const String& Pattern, bool CaseInsensitive,
                      const String& SingleWildcard, const String& MultiWildcard) {
  // Equal texts match before the wildcards are looked at, so the length checks below are not
  // reached for them.
  if (Value == Pattern) return true;
  if (SingleWildcard.size() > 1)
    throw Exception(QStringLiteral("Multi-character value in a SingleCharWildcard variable is not supported."));
  if (MultiWildcard.size() > 1)
    throw Exception(QStringLiteral("Multi-character value in a MultipleCharsWildcard variable is not supported."));
  // The matcher folds every run of wildcards holding a multiple one into
  // that one, and a lone multiple wildcard matches everything.
  return LikeMatch(Value, Pattern, CaseInsensitive, SingleWildcard.isEmpty() ? QChar() : SingleWildcard[0],
                   MultiWildcard);
}

// ---------------------------------------------------------------------------
// Filter texts

const char* const FilterOperatorWords[foNotEqualToNull + 1] = {
    "",   "=",      "<>", ">", "<", ">=", "<=",      "LIKE",    "NOT LIKE", "IN", "NOT IN", "IS NULL", "IS NOT NULL",
    "AND", "OR", "",   "= NULL", "<> NULL"};
// Read each time a name is bracketed, so a change affects the filter texts built afterwards. The
// sorting text and the simple text filter write their own square brackets.
String FilterFieldNameOpenQuote = QStringLiteral("[");
String FilterFieldNameCloseQuote = QStringLiteral("]");

namespace {

// The operator's number is the index into the table, so the order of the words must follow the
// enumeration.
String word(TSTFilterOperatorEh Operator) { return QString::fromLatin1(FilterOperatorWords[Operator]); }

bool isNullOperator(TSTFilterOperatorEh Operator) {
  return Operator == foNull || Operator == foNotNull || Operator == foEqualToNull || Operator == foNotEqualToNull;
}

// Only the "= NULL" syntax changes anything: foNull becomes foEqualToNull and foNotNull becomes
// foNotEqualToNull. Other operators come back as they are.
TSTFilterOperatorEh mapNullOperator(TSTFilterOperatorEh Operator, TNullComparisonSyntaxEh NullSyntax) {
  if (NullSyntax != ncsAsEqualToNullEh) return Operator;
  return Operator == foNull ? foEqualToNull : Operator == foNotNull ? foNotEqualToNull : Operator;
}

// Doubling the inner quotes keeps them from ending the literal: O'Brien becomes 'O''Brien'.
String quoted(const String& Text) { return '\'' + String(Text).replace('\'', QStringLiteral("''")) + '\''; }

String localValue(const Variant& Value, TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc) {
  // Only a double is written bare. An integer 5 falls through to the last line and is written as
  // '5'.
  if (VarType(Value) == varDouble) return FloatToStr(Value.AsDouble());
  // Without a DateFunc the date is written as quoted text in the current date format.
  if (VarType(Value) == varDate) return DateFunc ? DateFunc(DataSet, Value) : quoted(DateTimeToStr(Value.AsDouble()));
  return quoted(VarToStr(Value));
}

String sqlValue(const Variant& Value, TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc) {
  // Every numeric kind is written bare and with a point, so 2.5 stays 2.5 where the user's decimal
  // separator is a comma, which SQL would read as a list separator.
  if (VarIsNumericEh(Value)) {
    // A copy: the process-wide settings never change, not even for a moment.
    TFormatSettings PointSettings = FormatSettings();
    PointSettings.DecimalSeparator = '.';
    return FloatToStr(Value.AsDouble(), PointSettings);
  }
  if (VarType(Value) == varDate) return DateFunc ? DateFunc(DataSet, Value) : quoted(DateTimeToStr(Value.AsDouble()));
  return quoted(VarToStr(Value));
}

std::vector<Variant> listElements(const Variant& Operand) {
  // A single value counts as a list of one, which spares the callers a case of their own.
  if (!VarIsArray(Operand)) return {Operand};
  std::vector<Variant> Elements;
  // The array's own bounds are used, as it need not start at 0.
  for (Integer I = VarArrayLowBound(Operand, 1); I <= VarArrayHighBound(Operand, 1); ++I)
    Elements.push_back(Operand[I]);
  return Elements;
}

// "( " + " F1 op v1" + " AND " + " F2 op v2" + " )" for a key group.
template <class TFieldText, class TValueText>
String keyGroup(const String& FieldNames, const String& OperatorText, bool NullOperator, const Variant& Values,
                TFieldText FieldText, TValueText ValueText) {
  // Pairs the names with the values by position. For "A;B", the operator "=" and the doubles 1 and
  // 2, bracketed names give "(  [A] = 1 AND  [B] = 2 )".
  const QStringList Names = FieldNames.split(';');
  const std::vector<Variant> Elements = listElements(Values);
  QStringList Parts;
  for (qsizetype I = 0; I < Names.size(); ++I) {
    String Part = ' ' + FieldText(Names[I]) + ' ' + OperatorText;
    // A name without a matching value is compared with Null, so a short or single operand does not
    // read past the list.
    if (!NullOperator) Part += ' ' + ValueText(size_t(I) < Elements.size() ? Elements[I] : Null());
    Parts.append(Part);
  }
  return "( " + Parts.join(QStringLiteral(" AND ")) + " )";
}

// How one form writes the pieces of an IN list.
struct TInListWriter {
  // The field as it is to appear in the text. It is not used for a key group, where Group writes
  // the names itself.
  String F;
  bool SupportsIn;
  bool KeyGroup;
  std::function<String(const Variant&)> Value;
  // Writes one list element as a whole key, so the element holds one value for each key field.
  std::function<String(const Variant&)> Group;
  String IsNull, IsNotNull;
};

// An IN or NOT IN list in the local form.  With In( support the Null
// elements are tested apart, so NOT IN drops the Null records as the form
// without In( does.
String localInList(TSTFilterOperatorEh Operator, const Variant& Operand, const TInListWriter& W) {
  const bool NotIn = Operator == foNotIn;
  const String Not = NotIn ? QStringLiteral(" NOT") : String();
  QStringList Parts;
  // The In( form needs an array and a single field. A single operand or a key group takes the OR
  // chain further down.
  if (W.SupportsIn && VarIsArray(Operand) && !W.KeyGroup) {
    bool HasNull = false;
    for (const Variant& Element : listElements(Operand)) {
      if (VarIsNull(Element))
        HasNull = true;
      else
        Parts.append(W.Value(Element));
    }
    if (Parts.isEmpty()) return Not + " (" + W.F + ' ' + W.IsNull + ')';
    String Result = " (" + W.F + (NotIn ? " Not In(" : " In(") + Parts.join(QStringLiteral(" ,  ")) + ") ";
    // Example with the values 1 and Null: IN gives " ([F] In(1)  OR [F] Is Null )" and NOT IN
    // gives " ([F] Not In(1)  AND [F] Is Not Null )".
    if (HasNull) Result += NotIn ? " AND " + W.F + ' ' + W.IsNotNull + ' ' : " OR " + W.F + ' ' + W.IsNull + ' ';
    return Result + ')';
  }
  for (const Variant& Element : listElements(Operand))
    Parts.append(W.KeyGroup          ? W.Group(Element)
                 : VarIsNull(Element) ? W.F + ' ' + W.IsNull
                                      : W.F + " = " + W.Value(Element));
  // Negation is put before the whole chain, not on its parts: NOT IN with 1 and 2 gives " NOT ([F]
  // = 1 OR [F] = 2)".
  return Not + " (" + Parts.join(QStringLiteral(" OR ")) + ')';
}

TField* columnFilterField(TColumnEh* Column) {
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  // A lookup column is filtered by its first key field, the stored one, and not by the field it
  // shows.
  if (Lookup && Lookup->LookupActive() && !Lookup->KeyFields().empty()) return Lookup->KeyFields().front();
  return Column->Field();
}

String columnFilterFieldName(TColumnEh* Column, bool UseFieldOrigin) {
  TField* Field = columnFilterField(Column);
  if (!Field) return String();
  // The origin gives way to a DataField set on the column's filter, which names the field to
  // filter by explicitly.
  if (UseFieldOrigin && !Field->Origin().isEmpty() && Column->STFilter()->DataField().isEmpty())
    return Field->Origin();
  return Column->STFilter()->GetFilterFieldName();
}

// One column's one or two conditions; Binary(operator, operand, IsFirst).
template <class TBinary>
String columnText(TColumnEh* Column, TBinary Binary) {
  const TSTFilterExpressionEh Expression = Column->STFilter()->Expression();
  // An empty text means that the column adds no condition; gridText then leaves it out together
  // with its AND.
  if (Expression.ExpressionType == botNon || Expression.Operator1 == foNon || !columnFilterField(Column))
    return String();
  String Text = Binary(Expression.Operator1, Expression.Operand1, true);
  // A comparison begins with a space of its own, so none is added after the relation: " [A] > 1"
  // and " [A] < 5" give " [A] > 1 AND [A] < 5".
  if (Expression.Relation != foNon)
    Text += ' ' + word(Expression.Relation) + Binary(Expression.Operator2, Expression.Operand2, false);
  // The columns are joined with AND, which binds tighter than OR, so only an OR pair needs
  // parentheses.
  return Expression.Relation == foOR ? '(' + Text + ')' : Text;
}

// Every column's text followed by " AND ", less the last "AND ".
template <class TColumnText>
String gridText(TCustomDBGridEh* Grid, TColumnText ColumnText) {
  TDataSource* Source = Grid->DataSource();
  if (!Source || !Source->DataSet()) return String();
  String Result;
  TDBGridColumnsEh* Columns = Grid->Columns();
  for (Integer I = 0; I < Columns->Count(); ++I) {
    const String Text = ColumnText(Columns->Items(I));
    if (!Text.isEmpty()) Result += Text + " AND ";
  }
  // Cuts "AND " but keeps the space before it: "X AND Y AND " ends as "X AND Y ". With no
  // condition the text is empty and stays so.
  Result.chop(4);
  return Result;
}

String bracketed(const String& Name) { return FilterFieldNameOpenQuote + Name + FilterFieldNameCloseQuote; }

}  // namespace

String LocalFilterBinaryExpressionString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                         const String& FieldName, TDataSet* DataSet,
                                         TDateValueToSQLStringProcEh DateFunc, bool SupportsLike,
                                         TNullComparisonSyntaxEh NullSyntax, bool SupportsIn) {
  const auto Value = [&](const Variant& V) { return localValue(V, DataSet, DateFunc); };
  const auto Group = [&](TSTFilterOperatorEh GroupOperator, const Variant& Values) {
    return keyGroup(FieldName, word(GroupOperator), isNullOperator(GroupOperator), Values, &bracketed, Value);
  };
  const String F = bracketed(FieldName);
  // A semicolon in the name means several key fields, with the operand holding one value for each
  // of them.
  const bool KeyGroup = FieldName.contains(';');
  Operator = mapNullOperator(Operator, NullSyntax);
  // Comes before the key group case below, because localInList handles lists of keys itself.
  if (Operator == foIn || Operator == foNotIn)
    return localInList(Operator, Operand,
                       {F, SupportsIn, KeyGroup, Value, [&](const Variant& V) { return Group(foEqual, V); },
                        QStringLiteral("Is Null"), QStringLiteral("Is Not Null")});
  if (Operator == foLike || Operator == foNotLike) {
    // Without LIKE the pattern is compared as plain text, wildcards and all.
    if (!SupportsLike) return ' ' + F + (Operator == foLike ? " = " : " <> ") + Value(Operand);
    const String Like = ' ' + F + " Like " + Value(Operand);
    return Operator == foLike ? Like : " Not (" + Like + ')';
  }
  if (KeyGroup) return Group(Operator, Operand);
  // For example " [Price] > 2.5". The null operators carry their whole test in the operator word
  // and take no operand.
  return ' ' + F + ' ' + word(Operator) + (isNullOperator(Operator) ? String() : ' ' + Value(Operand));
}

// A LIKE pattern as the server is to read it: as the local filter does, a
// run of wildcards holding "%" is that "%" ("ab_%" is "ab%"), so both ways
// give the same rows.
namespace {
Variant likePatternForServer(const Variant& Pattern) {
  // An operand that is not a string has no wildcards to fold and is passed on unchanged.
  return VarIsStr(Pattern) ? Variant(FoldLikeWildcardRuns(VarToStr(Pattern))) : Pattern;
}
}  // namespace

// The two unnamed flags are ignored: LIKE and IN are written whatever the caller says about their
// support.
String SQLFilterBinaryExpressionString(TSTFilterOperatorEh Operator, const Variant& Operand, const String& FieldName,
                                       TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc, bool,
                                       TNullComparisonSyntaxEh NullSyntax, bool) {
  Operator = mapNullOperator(Operator, NullSyntax);
  if (Operator == foIn || Operator == foNotIn) {
    // A Null element is no value an IN list could hold: tested apart.
    QStringList Values;
    bool HasNull = false;
    for (const Variant& Element : listElements(Operand)) {
      if (VarIsNull(Element))
        HasNull = true;
      else
        Values.append(sqlValue(Element, DataSet, DateFunc));
    }
    const String Not = Operator == foNotIn ? QStringLiteral("NOT ") : String();
    const String In = FieldName + ' ' + Not + "IN (" + Values.join(',') + ')';
    // Without Null the list is written directly, as in "F NOT IN (1,2)".
    if (!HasNull) return In;
    const String IsNull = FieldName + " IS NULL";
    if (Values.isEmpty()) return Not + '(' + IsNull + ')';
    // In SQL a NULL inside NOT IN makes the test unknown for rows not in the list, so none would
    // be returned. For 1 and Null this gives "NOT (F IN (1) OR F IS NULL)" instead.
    return Not + '(' + FieldName + " IN (" + Values.join(',') + ") OR " + IsNull + ')';
  }
  const Variant Value = (Operator == foLike || Operator == foNotLike) ? likePatternForServer(Operand) : Operand;
  return ' ' + FieldName + ' ' + word(Operator) +
         (isNullOperator(Operator) ? String() : ' ' + sqlValue(Value, DataSet, DateFunc));
}

String BuildGridSTFilterString(TCustomDBGridEh* Grid, TBinaryExpressionStringProcEh BinaryFunc,
                               TDateValueToSQLStringProcEh DateFunc, bool UseFieldOrigin, bool SupportsLike,
                               TNullComparisonSyntaxEh NullSyntax, bool SupportsIn) {
  TDataSet* DataSet = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  return gridText(Grid, [&](TColumnEh* Column) {
    const String FieldName = columnFilterFieldName(Column, UseFieldOrigin);
    return columnText(Column, [&](TSTFilterOperatorEh Operator, const Variant& Operand, bool IsFirst) {
      // In( is offered to a column's first condition only; a list in the second is written as the
      // OR chain by the local form.
      return BinaryFunc(Operator, Operand, FieldName, DataSet, DateFunc, SupportsLike, NullSyntax,
                        SupportsIn && IsFirst);
    });
  });
}

// ---------------------------------------------------------------------------
// TDatasetFeaturesEh

String TDatasetFeaturesEh::BuildSortingString(TCustomDBGridEh* AGrid, TDataSet* DataSet) {
  // Gives a text such as "[Name], [Price] DESC", with the keys in the order of the grid's sort
  // marks.
  QStringList Keys;
  for (TColumnEh* Column : AGrid->SortMarkedColumns()) {
    // Gaps in the sort indexes leave empty places in the list.
    if (!Column) continue;
    // The grid's centre decides which direction a marker stands for, so the marker is not read
    // directly.
    const bool Descending =
        AGrid->Center()->GetSortOrderForSortMarker(AGrid, Column, Column->Title()->SortMarker()) == soDescEh;
    const String Order = Descending ? QStringLiteral(" DESC") : String();
    TField* Field = Column->Field();
    if (Field && Field->FieldKind() == fkLookup) {
      // Every key of a lookup sorts the same way, not only the last one.
      std::vector<TField*> KeyFields;
      // A lookup field's value comes from another dataset, so the sort goes by its key fields. For
      // keys "A;B", descending, this gives "[A] DESC, [B] DESC".
      DataSet->GetFieldList(KeyFields, Field->KeyFields());
      for (TField* Key : KeyFields) Keys.append('[' + Key->FieldName() + ']' + Order);
    } else {
      Keys.append('[' + Column->FieldName() + ']' + Order);
    }
  }
  return Keys.join(QStringLiteral(", "));
}

bool TDatasetFeaturesEh::CanFilterField(TField* Field) {
  // Leaves out calculated and lookup fields. ApplySimpleTextFilter asks this when it is to search
  // all fields, not when the caller names them.
  return Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc;
}

// Picks the types that ApplySimpleTextFilter may put a "like" test on; fields of other types, such
// as numbers and dates, get no term.
bool TDatasetFeaturesEh::CheckFieldForSimpleTextFilter(TField* Field) {
  switch (Field->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftOraInterval:
      return true;
    default:
      return false;
  }
}

// Moves records by deleting them and inserting copies elsewhere. It runs in four steps: check that
// each record can be rebuilt, read them all, delete them all, insert them at the target. Answers
// false, with the data unchanged, when the grid or the dataset does not allow it or when a record
// fails the check.
bool TDatasetFeaturesEh::MoveRecords(TCustomDBGridEh* Sender, TBMListEh* BookmarkList, Integer ToRecNo,
                                     bool CheckOnly) {
  auto* Grid = dynamic_cast<TDBGridEh*>(Sender);
  if (!Grid) return false;
  TDataSet* DataSet = Grid->DataSource()->DataSet();
  if (!DataSet->CanModify()) return false;
  // Last bookmark first: each record is re-inserted before the one put back
  // just before it.
  std::vector<TBookmark> Marks;
  // The bookmarks are copied out first, so clearing selection marks later cannot disturb the walk.
  // Marks[0] is the last bookmark.
  for (Integer I = BookmarkList->Count() - 1; I >= 0; --I) Marks.push_back(BookmarkList->GetItem(I));

  DataSet->DisableControls();
  // Turns the controls back on however the method ends, by a return or by an exception.
  struct TControlsEnabler {
    TDataSet* DataSet;
    ~TControlsEnabler() { DataSet->EnableControls(); }
  } Enabler{DataSet};

  const TBookmark Current = DataSet->GetBookmark();
  bool Movable = true;
  // All records are checked before the first is touched, so a refusal cannot leave a move half
  // done.
  for (const TBookmark& Mark : Marks) {
    DataSet->GotoBookmark(Mark);
    if (!(Movable = canReinsertCurrentRecord(DataSet))) break;
  }
  if (CheckOnly || !Movable) {
    // The check has walked through the dataset, so the user's place is restored.
    if (!Current.isEmpty()) DataSet->GotoBookmark(Current);
    return Movable;
  }

  TBMListEh* Selection = Grid->Bookmarks();
  // Decided here because both ToRecNo and the record count change further down.
  const bool AtEnd = ToRecNo >= DataSet->RecordCount();
  std::vector<TMovedRecordEh> Records;
  for (size_t I = 0; I < Marks.size(); ++I) {
    DataSet->GotoBookmark(Marks[I]);
    Records.push_back(takeCurrentRecord(DataSet));
    // The target moves up as records above it go; the first one read is not counted. With six
    // records, moving 2 and 3 to 5 lowers ToRecNo once, to 4. After the deletes 1, 4, 5, 6 remain,
    // the insert goes before 6, and the order is 1, 4, 5, 2, 3, 6 with the last moved record at
    // number 5.
    if (I > 0 && DataSet->RecNo() < ToRecNo) --ToRecNo;
    Records.back().Selected = Selection->CurrentRowSelected();
    // The mark belongs to a record about to be deleted, so it is cleared while that record is
    // still there and set again on the copy.
    if (Records.back().Selected) Selection->SetCurrentRowSelected(false);
  }

  // Records [0, Deleted) are out of the dataset; [Restored, end) are back.
  size_t Deleted = 0, Restored = Records.size();
  try {
    // Starts only after every record has been read, so a failure while reading costs nothing.
    // Deleted is raised after each success, which tells the recovery how far this got.
    for (const TBookmark& Mark : Marks) {
      DataSet->GotoBookmark(Mark);
      DataSet->Delete();
      ++Deleted;
    }
    // Runs from the back of Records, which is the first bookmark, so the copies go in from top to
    // bottom.
    for (size_t I = Records.size(); I-- > 0;) {
      if (AtEnd) {
        DataSet->Append();
      } else {
        // Only the first copy is placed by number. After that the cursor is on the copy just
        // posted, and stepping to the next record and inserting before it puts the new one right
        // below.
        if (I + 1 == Records.size())
          DataSet->SetRecNo(ToRecNo);
        else
          DataSet->Next();
        DataSet->Insert();
      }
      postRecord(DataSet, Records[I]);
      if (Records[I].Selected) Selection->SetCurrentRowSelected(true);
      // Lowered only once the copy is posted, so a failure before that leaves this record among
      // those to be recovered.
      Restored = I;
    }
  } catch (...) {
    // No record is lost: those still out go back at the end, in their order.
    cancelPendingInsert(DataSet);
    // If the third delete fails, Deleted is 2 and records 1 and 0 go back. If all were deleted and
    // Restored has come down to 3, records 2, 1 and 0 are still out.
    for (size_t I = std::min(Deleted, Restored); I-- > 0;) {
      try {
        DataSet->Append();
        postRecord(DataSet, Records[I]);
      } catch (...) {
        // A record that cannot be put back must not stop the others, so its insert is dropped and
        // the loop goes on. The first error is the one raised again below.
        cancelPendingInsert(DataSet);
      }
    }
    throw;
  }
  return true;
}

void TDatasetFeaturesEh::ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {
  if (Sender) ApplyGridLocalFilter(Sender, DataSet, IsReopen);
}

void TDatasetFeaturesEh::ApplyGridLocalFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool) {
  // With an event filter the grid tests the records itself and no filter text is built.
  if (GetLocalFilterApplyingWay() == lfawEventFilterEh) {
    Grid->ApplyFilterViaDataSetFilterEvent();
    return;
  }
  TDataSet* GridDataSet = Grid->DataSource()->DataSet();
  // The text goes to the grid's own dataset; the DataSet parameter is only handed on to the
  // methods that write the text. The text is set before filtering is switched on, so an earlier
  // one is not applied first.
  GridDataSet->SetFilter(GetGridFilterAsFilterString(Grid, DataSet, true));
  GridDataSet->SetFiltered(true);
  // Passes the text as the dataset gives it back, not the one built above, so later comparisons
  // are made with what the dataset holds.
  Grid->STFilter()->NoteAppliedLocalFilter(GridDataSet->Filter());
}

String TDatasetFeaturesEh::GetGridFilterAsFilterString(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter) {
  return gridText(Grid, [&](TColumnEh* Column) {
    return GetColumnExpressionAsFilterString(Column, Grid, DataSet, IsLocalFilter);
  });
}

String TDatasetFeaturesEh::GetColumnExpressionAsFilterString(TColumnEh* Column, TCustomDBGridEh* Grid,
                                                             TDataSet* DataSet, bool IsLocalFilter) {
  // Worked out once and used for both of the column's conditions.
  const String FieldName = GetColumnFilterFieldName(Column, Grid, DataSet, IsLocalFilter);
  return columnText(Column, [&](TSTFilterOperatorEh Operator, const Variant& Operand, bool) {
    return GetBinaryExpressionAsFilterString(FieldName, Operator, Operand, Column, Grid, DataSet, IsLocalFilter);
  });
}

// Follows the same steps as LocalFilterBinaryExpressionString, but asks this object's methods for
// names, values, operators and what the dataset supports.
String TDatasetFeaturesEh::GetBinaryExpressionAsFilterString(const String& FieldName, TSTFilterOperatorEh AnOperator,
                                                             const Variant& AnOperand, TColumnEh* Column,
                                                             TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                             bool IsLocalFilter) {
  const auto Value = [&](const Variant& V) {
    return ExpressionValueToFilterStrValue(AnOperator, V, Column, Grid, DataSet, IsLocalFilter);
  };
  const auto FieldText = [&](const String& Name) {
    return FilterFieldNameToStrValue(Name, Column, Grid, DataSet, IsLocalFilter);
  };
  const auto Group = [&](TSTFilterOperatorEh GroupOperator, const Variant& Values) {
    return keyGroup(FieldName, GetOperatorFilterStrValue(GroupOperator, Grid, DataSet, IsLocalFilter),
                    isNullOperator(GroupOperator), Values, FieldText, Value);
  };
  const String F = FieldText(FieldName);
  const bool KeyGroup = FieldName.contains(';');
  // Has to come first: ColumnOperatorValueToFilterStrValue at the end raises for lists, and key
  // groups in a list are written by localInList.
  if (AnOperator == foIn || AnOperator == foNotIn)
    return localInList(AnOperator, AnOperand,
                       {F, IsInOperatorSupported(Grid, DataSet, IsLocalFilter), KeyGroup, Value,
                        [&](const Variant& V) { return Group(foEqual, V); },
                        GetNullComparisionFilterString(foNull, Grid, DataSet, IsLocalFilter),
                        GetNullComparisionFilterString(foNotNull, Grid, DataSet, IsLocalFilter)});
  if (AnOperator == foLike || AnOperator == foNotLike) {
    // Falls back to "=" or "<>" with the pattern as a plain value.
    if (!IsLikeOperatorSupported(Grid, DataSet, IsLocalFilter))
      return ' ' + F + ' ' +
             GetOperatorFilterStrValue(AnOperator == foLike ? foEqual : foNotEqual, Grid, DataSet, IsLocalFilter) +
             ' ' + Value(AnOperand);
    // Wildcard runs are folded for the server only, because the local matcher folds them itself
    // while matching.
    const Variant Pattern = IsLocalFilter ? AnOperand : likePatternForServer(AnOperand);
    return AnOperator == foLike ? ' ' + F + " Like " + Value(Pattern)
                                : " Not (" + F + " Like " + Value(Pattern) + ')';
  }
  if (KeyGroup) return Group(AnOperator, AnOperand);
  return ' ' + F + ' ' + ColumnOperatorValueToFilterStrValue(AnOperator, AnOperand, Column, Grid, DataSet, IsLocalFilter);
}

String TDatasetFeaturesEh::GetColumnFilterFieldName(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                    bool IsLocalFilter) {
  return columnFilterFieldName(Column, IsFilterUseFieldOrigin(Column, Grid, DataSet, IsLocalFilter));
}

String TDatasetFeaturesEh::ColumnOperatorValueToFilterStrValue(TSTFilterOperatorEh AnOperator,
                                                               const Variant& AnOperand, TColumnEh* Column,
                                                               TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                               bool IsLocalFilter) {
  // Lists need the field name repeated inside the text, which this method does not have, so a
  // direct call with one is refused.
  if (AnOperator == foIn || AnOperator == foNotIn)
    throw Exception(
        QStringLiteral("Operator \"In\" should be implemented in the GetBinaryExpressionAsLocalFilterString method"));
  if (VarIsArray(AnOperand)) throw Exception(QStringLiteral("Operand should not be an Array"));
  TSTFilterOperatorEh Written = AnOperator;
  // The operator written may differ from the one asked for, while the value below is still
  // formatted for the original.
  if ((AnOperator == foLike || AnOperator == foNotLike) && !IsLikeOperatorSupported(Grid, DataSet, IsLocalFilter))
    Written = AnOperator == foLike ? foEqual : foNotEqual;
  const String Operator = GetOperatorFilterStrValue(Written, Grid, DataSet, IsLocalFilter);
  // A null test is complete without an operand, for example "Is Null".
  if (isNullOperator(AnOperator)) return Operator;
  return Operator + ' ' + ExpressionValueToFilterStrValue(AnOperator, AnOperand, Column, Grid, DataSet, IsLocalFilter);
}

String TDatasetFeaturesEh::GetNullComparisionFilterString(TSTFilterOperatorEh AnOperator, TCustomDBGridEh* Grid,
                                                          TDataSet* DataSet, bool IsLocalFilter) {
  // The operator says only whether Null is wanted; the wording comes from the syntax the dataset
  // reports. So foNull may be written as "= Null", and foEqualToNull as "Is Null".
  const bool Positive = AnOperator == foNull || AnOperator == foEqualToNull;
  if (NullComparisonSyntax(Grid, DataSet, IsLocalFilter) == ncsAsEqualToNullEh)
    return Positive ? QStringLiteral("= Null") : QStringLiteral("<> Null");
  return Positive ? QStringLiteral("Is Null") : QStringLiteral("Is Not Null");
}

String TDatasetFeaturesEh::GetOperatorFilterStrValue(TSTFilterOperatorEh AnOperator, TCustomDBGridEh* Grid,
                                                     TDataSet* DataSet, bool IsLocalFilter) {
  return isNullOperator(AnOperator) ? GetNullComparisionFilterString(AnOperator, Grid, DataSet, IsLocalFilter)
                                    : word(AnOperator);
}

String TDatasetFeaturesEh::FilterFieldNameToStrValue(const String& FieldName, TColumnEh*, TCustomDBGridEh*, TDataSet*,
                                                     bool IsLocalFilter) {
  // For the server the name is left as it is, since it may be a field origin with a table name,
  // which brackets around the whole would break.
  return IsLocalFilter ? bracketed(FieldName) : FieldName;
}

String TDatasetFeaturesEh::ExpressionValueToFilterStrValue(TSTFilterOperatorEh AnOperator, const Variant& Value,
                                                           TColumnEh* Column, TCustomDBGridEh* Grid,
                                                           TDataSet* DataSet, bool IsLocalFilter) {
  // Chooses the writer by the value's type, so a descendant can change how one kind is written.
  // What is no number, date or boolean ends up as quoted text.
  if (VarIsNumericEh(Value))
    return FloatValueToFilterStrValue(AnOperator, Value.AsDouble(), Column, Grid, DataSet, IsLocalFilter);
  if (VarType(Value) == varDate)
    return DateTimeValueToFilterStrValue(AnOperator, Value.AsDouble(), Column, Grid, DataSet, IsLocalFilter);
  if (VarType(Value) == varBoolean)
    return BooleanValueToFilterStrValue(AnOperator, Value.AsBoolean(), Column, Grid, DataSet, IsLocalFilter);
  return VarValueToFilterStrValue(AnOperator, Value, Column, Grid, DataSet, IsLocalFilter);
}

String TDatasetFeaturesEh::DateTimeValueToFilterStrValue(TSTFilterOperatorEh, TDateTime Value, TColumnEh*,
                                                         TCustomDBGridEh*, TDataSet*, bool) {
  return quoted(DateTimeToStr(Value));
}

String TDatasetFeaturesEh::FloatValueToFilterStrValue(TSTFilterOperatorEh, Extended Value, TColumnEh*,
                                                      TCustomDBGridEh*, TDataSet*, bool) {
  return FloatToStr(Value);
}

String TDatasetFeaturesEh::BooleanValueToFilterStrValue(TSTFilterOperatorEh, bool Value, TColumnEh*, TCustomDBGridEh*,
                                                        TDataSet*, bool) {
  return Value ? QStringLiteral("True") : QStringLiteral("False");
}

String TDatasetFeaturesEh::VarValueToFilterStrValue(TSTFilterOperatorEh, const Variant& Value, TColumnEh*,
                                                    TCustomDBGridEh*, TDataSet*, bool) {
  return quoted(VarToStr(Value));
}

// Columns are combined with AND, as in the filter text, so the first one that fails settles the
// answer.
bool TDatasetFeaturesEh::CheckCurrentRecordMatchesGridSTFilter(TCustomDBGridEh* Grid, TDataSet* DataSet) {
  TDBGridColumnsEh* Columns = Grid->Columns();
  for (Integer I = 0; I < Columns->Count(); ++I)
    if (!CheckCurrentRecordMatchesGridSTFilterColumn(Columns->Items(I), Grid, DataSet)) return false;
  return true;
}

bool TDatasetFeaturesEh::CheckCurrentRecordMatchesGridSTFilterColumn(TColumnEh* Column, TCustomDBGridEh* Grid,
                                                                     TDataSet* DataSet) {
  const TSTFilterExpressionEh Expression = Column->STFilter()->Expression();
  // A column without a filter lets every record pass.
  if (Expression.ExpressionType == botNon) return true;
  const bool R1 =
      CheckCurrentRecordMatchesSimpleExpression(Column, Grid, DataSet, Expression.Operator1, Expression.Operand1);
  // Without a relation the second operator and operand are not looked at.
  if (Expression.Relation == foNon) return R1;
  const bool R2 =
      CheckCurrentRecordMatchesSimpleExpression(Column, Grid, DataSet, Expression.Operator2, Expression.Operand2);
  return Expression.Relation == foAND ? R1 && R2 : R1 || R2;
}

bool TDatasetFeaturesEh::CheckCurrentRecordMatchesSimpleExpression(TColumnEh* Column, TCustomDBGridEh*, TDataSet*,
                                                                   TSTFilterOperatorEh AnOperator,
                                                                   const Variant& AnOperand) {
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  TField* Field = Column->Field();
  // An active lookup is tested by its key value, in line with the filter text, which names the key
  // field. A column with neither a lookup nor a field is tested as Null.
  const Variant Value = Lookup && Lookup->LookupActive() ? Lookup->GetKeyValue()
                        : Field                         ? Field->AsVariant()
                                                        : Null();
  Variant Operand = AnOperand;
  if (AnOperator == foNull || AnOperator == foEqualToNull || AnOperator == foNotNull ||
      AnOperator == foNotEqualToNull) {
    // The null tests become an equality test with Null, so the cases below need no branch of their
    // own for them.
    AnOperator = AnOperator == foNull || AnOperator == foEqualToNull ? foEqual : foNotEqual;
    Operand = Null();
  }
  switch (AnOperator) {
    case foNon:
      return true;
    case foEqual:
      return VariantsEqualEh(Value, Operand);
    case foNotEqual:
      return !VariantsEqualEh(Value, Operand);
    case foGreaterThan:
    case foLessThan:
    case foGreaterOrEqual:
    case foLessOrEqual: {
      // Values may also have no order between them; then none of the three relations applies and
      // all four operators give false. For 5 compared with 5 only ">=" and "<=" hold.
      const TVariantRelationship Relation = VarCompareValue(Value, Operand);
      if (Relation == vrEqual) return AnOperator == foGreaterOrEqual || AnOperator == foLessOrEqual;
      if (Relation == vrLessThan) return AnOperator == foLessThan || AnOperator == foLessOrEqual;
      if (Relation == vrGreaterThan) return AnOperator == foGreaterThan || AnOperator == foGreaterOrEqual;
      return false;
    }
    case foLike:
    case foNotLike:
      // Matches without regard to case. Comparing the result with "is it LIKE" turns it round for
      // NOT LIKE: a match gives true == false, hence false.
      return MatchLikePattern(VarToStr(Value), VarToStr(Operand), true, CustomFilterSingleCharWildcard(),
                              CustomFilterMultipleCharsWildcard()) == (AnOperator == foLike);
    case foIn:
    case foNotIn: {
      bool Found = false;
      if (VarIsArray(Operand)) {
        // Stops at the first equal element, since one is enough for both IN and NOT IN.
        for (Integer I = VarArrayLowBound(Operand, 1); !Found && I <= VarArrayHighBound(Operand, 1); ++I)
          Found = VariantsEqualEh(Value, Operand[I]);
      } else {
        Found = VariantsEqualEh(Value, Operand);
      }
      // The same turn as for LIKE: a value found passes IN and fails NOT IN.
      return Found == (AnOperator == foIn);
    }
    default:
      return false;
  }
}

TMTDataFieldEh* TDatasetFeaturesEh::CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) {
  return DataStruct->BuildAndCopyDataFieldForField(AField);
}

bool TDatasetFeaturesEh::LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                    TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                    TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh,
                                    Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  // The tree range is not passed on, so this default searches without regard to it.
  return LocateTextInGrid(AGrid, FieldName, Text, Options, Direction, Matching, TimeOut, CheckValueEvent);
}

Integer TDatasetFeaturesEh::WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable,
                                                   Integer RecordCount, TLoadMode Mode, bool UseCachedUpdates) {
  return MemTable->DefaultLoadFromDataSet(DataSet, RecordCount, Mode, UseCachedUpdates);
}

void TDatasetFeaturesEh::ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames,
                                               TLSAutoFilterTypeEh Operation, const String& FilterText) {
  // Clears the filter text but leaves the Filtered switch as it is.
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  const String Wildcard = GetDataSetLikeWildcardForSeveralCharacters();
  std::vector<TField*> Fields;
  if (!FieldNames.isEmpty() && FieldNames != QStringLiteral("*")) {
    // Fields named by the caller are not put through CanFilterField, though the loop below still
    // skips those that are not text.
    DataSet->GetFieldList(Fields, FieldNames);
  } else {
    for (int I = 0; I < DataSet->FieldCount(); ++I)
      if (CanFilterField(DataSet->Fields()->Fields(I))) Fields.push_back(DataSet->Fields()->Fields(I));
  }
  // For the text O'B and the wildcard "%", a contains search gives %O''B% and any other operation
  // gives O''B%, a match at the start. Wildcards typed by the user are not escaped.
  const String Pattern = (Operation == lsftContainsEh ? Wildcard : String()) +
                         String(FilterText).replace('\'', QStringLiteral("''")) + Wildcard;
  QStringList Terms;
  for (TField* Field : Fields)
    if (CheckFieldForSimpleTextFilter(Field)) Terms.append('[' + Field->FieldName() + "] like '" + Pattern + '\'');
  // One match is enough, hence OR: "[A] like '%x%' OR [B] like '%x%'". If no field is of a text
  // type, the filter is empty.
  DataSet->SetFilter(Terms.join(QStringLiteral(" OR ")));
  DataSet->SetFiltered(true);
}

void TDatasetFeaturesEh::ExecuteFindDialog(TCustomDBGridEh* Sender, const String& Text, const String&, bool Modal) {
  // Does nothing for another kind of grid or when no dialog procedure is installed. The field name
  // argument is not used; the dialog gets an empty one.
  if (dynamic_cast<TDBGridEh*>(Sender) && ExecuteDBGridEhFindDialogProc)
    ExecuteDBGridEhFindDialogProc(Sender, Text, String(), TColumnFieldsArrEh(), Modal);
}

void TDatasetFeaturesEh::FillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {
  // The standard list is made by the grid's centre; without a centre Items stays as it was passed
  // in.
  if (AGrid->Center()) AGrid->Center()->StandardFillSTFilterListDataValues(AGrid, Column, Items);
}

void TDatasetFeaturesEh::FillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {
  if (AGrid->Center()) AGrid->Center()->StandardFillSTFilterListCommandValues(AGrid, Column, Items, true, true);
}

void TDatasetFeaturesEh::FillFieldUniqueValues(TField*, TStrings*) {
  // The default has no general way to collect the values, so it raises. The class name in the
  // message is the one given at registration and is empty for an object made outside the registry.
  throw Exception("A List of Field Values feature is not supported for \r\n DataSet class: " +
                  (FDataSetClass ? FDataSetClass->ClassName() : String()));
}
