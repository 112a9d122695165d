// What one dataset class can do for the data grid: sort by the title
// markers, filter by the filter row or a typed text, move records, open the
// find dialog.  A features object is registered per dataset class and
// serves every dataset of that class and of its descendants that have no
// nearer registration.  The base class works on any dataset through its
// local Filter text.
#pragma once

#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/rtl/object.h"

class TDBGridEh;

// How a filter text compares with null: "Is Null" / "Is Not Null" or
// "= Null" / "<> Null".
RTL_ENUM(TNullComparisonSyntaxEh, ncsAsIsNullEh, ncsAsEqualToNullEh)
// A local filter is written into the dataset's Filter text or evaluated
// record by record in its filter event.
RTL_ENUM(TLocalFilterApplyingWayEh, lfawPropertyFilterEh, lfawEventFilterEh)

// A date literal for DataSet's server.
using TDateValueToSQLStringProcEh = String (*)(TDataSet* DataSet, const Variant& Value);

// The words written for each operator in a filter text.
extern const char* const FilterOperatorWords[foNotEqualToNull + 1];
// Put around field names in a local filter text.
extern String FilterFieldNameOpenQuote;
extern String FilterFieldNameCloseQuote;

// One condition on FieldName (";"-separated names for a key group, the
// operand then an array with one value per name) as filter text; DateFunc
// (may be nil) writes date values.
using TBinaryExpressionStringProcEh = String (*)(TSTFilterOperatorEh Operator, const Variant& Operand,
                                                 const String& FieldName, TDataSet* DataSet,
                                                 TDateValueToSQLStringProcEh DateFunc, bool SupportsLike,
                                                 TNullComparisonSyntaxEh NullSyntax, bool SupportsIn);
// The local filter form: " [N] = 'a'", " ([N] In('a' ,  'b') )".  Null
// elements of an IN list are tested apart: " OR [N] Is Null" for IN,
// " AND [N] Is Not Null" for NOT IN.
String LocalFilterBinaryExpressionString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                         const String& FieldName, TDataSet* DataSet,
                                         TDateValueToSQLStringProcEh DateFunc, bool SupportsLike,
                                         TNullComparisonSyntaxEh NullSyntax, bool SupportsIn);
// The SQL form: " Title LIKE 'abc%'", "Journal IN ('a','b')"; numbers
// always with a point.
String SQLFilterBinaryExpressionString(TSTFilterOperatorEh Operator, const Variant& Operand, const String& FieldName,
                                       TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc, bool SupportsLike,
                                       TNullComparisonSyntaxEh NullSyntax, bool SupportsIn);
// The filter-row conditions of every column of Grid joined with " AND ";
// empty when none or when the grid has no dataset.
String BuildGridSTFilterString(TCustomDBGridEh* Grid, TBinaryExpressionStringProcEh BinaryFunc,
                               TDateValueToSQLStringProcEh DateFunc, bool UseFieldOrigin, bool SupportsLike,
                               TNullComparisonSyntaxEh NullSyntax, bool SupportsIn);

class TDatasetFeaturesEh : public TObject, public IDatasetFeaturesEh {
  RTL_CLASS(TDatasetFeaturesEh, TObject)
public:
  TDatasetFeaturesEh() = default;

  // The sort clause of AGrid's sort-marked columns: "[A], [B] DESC".
  virtual String BuildSortingString(TCustomDBGridEh* AGrid, TDataSet* DataSet);
  // Data and internal-calculated fields.
  virtual bool CanFilterField(TField* Field);
  // Text-like fields.
  virtual bool CheckFieldForSimpleTextFilter(TField* Field);
  // Whether DataSet's current record passes the filter-row conditions of
  // every column of Grid (the columns after the first failing one are not
  // asked).
  bool CheckCurrentRecordMatchesGridSTFilter(TCustomDBGridEh* Grid, TDataSet* DataSet) override;
  // One column's one or two conditions; a column without a condition passes.
  virtual bool CheckCurrentRecordMatchesGridSTFilterColumn(TColumnEh* Column, TCustomDBGridEh* Grid,
                                                           TDataSet* DataSet);
  // One condition on the column's value (its lookup key when the lookup is
  // active).  Null is lower than every value; LIKE ignores case.
  virtual bool CheckCurrentRecordMatchesSimpleExpression(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                         TSTFilterOperatorEh AnOperator, const Variant& AnOperand);
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) override;
  String GetDataSetLikeWildcardForSeveralCharacters() override { return QStringLiteral("*"); }
  virtual TLocalFilterApplyingWayEh GetLocalFilterApplyingWay() { return lfawPropertyFilterEh; }
  // LocateTextInGrid (TreeFindRange is not used).
  bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, Integer TimeOut,
                  TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) override;
  // Moves the bookmarked records of a TDBGridEh's dataset before record
  // ToRecNo (appends them when ToRecNo is at or past the end), keeping their
  // order and selection marks.  Refused (false, nothing changed) when the
  // dataset cannot be modified or a moved record holds a value in a data
  // field that a re-insert could not give back.  A failure half-way puts
  // every deleted record back at the end before it passes on.  CheckOnly
  // only answers whether the move would be made.
  bool MoveRecords(TCustomDBGridEh* Sender, TBMListEh* BookmarkList, Integer ToRecNo, bool CheckOnly) override;
  virtual TNullComparisonSyntaxEh NullComparisonSyntax(TCustomDBGridEh* AGrid, TDataSet* DataSet,
                                                       bool IsLocalFilter) {
    return ncsAsIsNullEh;
  }
  virtual String CustomFilterSingleCharWildcard() { return QStringLiteral("_"); }
  virtual String CustomFilterMultipleCharsWildcard() { return QStringLiteral("%"); }
  // The grid's filter row applied as a local filter: through the dataset's
  // filter event with lfawEventFilterEh, else as its Filter text (Filtered
  // set also for an empty text).
  void ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) override;
  void ApplyGridLocalFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsReopen) override;

  // The filter texts, piece by piece; the local form by default.
  virtual String GetGridFilterAsFilterString(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  virtual String GetColumnExpressionAsFilterString(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                   bool IsLocalFilter);
  virtual String GetBinaryExpressionAsFilterString(const String& FieldName, TSTFilterOperatorEh AnOperator,
                                                   const Variant& AnOperand, TColumnEh* Column,
                                                   TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  virtual String GetColumnFilterFieldName(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                          bool IsLocalFilter);
  // The operator and value of one condition; raises for IN lists and
  // array operands, which GetBinaryExpressionAsFilterString writes.
  virtual String ColumnOperatorValueToFilterStrValue(TSTFilterOperatorEh AnOperator, const Variant& AnOperand,
                                                     TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                     bool IsLocalFilter);
  virtual bool IsInOperatorSupported(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter) { return true; }
  virtual bool IsLikeOperatorSupported(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter) {
    return true;
  }
  virtual bool IsFilterUseFieldOrigin(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                      bool IsLocalFilter) {
    return false;
  }
  virtual String GetNullComparisionFilterString(TSTFilterOperatorEh AnOperator, TCustomDBGridEh* Grid,
                                               TDataSet* DataSet, bool IsLocalFilter);
  virtual String GetOperatorFilterStrValue(TSTFilterOperatorEh AnOperator, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                           bool IsLocalFilter);
  virtual String FilterFieldNameToStrValue(const String& FieldName, TColumnEh* Column, TCustomDBGridEh* Grid,
                                           TDataSet* DataSet, bool IsLocalFilter);
  // By the value's type to one of the four formatters below.
  virtual String ExpressionValueToFilterStrValue(TSTFilterOperatorEh AnOperator, const Variant& Value,
                                                 TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                 bool IsLocalFilter);
  // Quoted, so that a filter engine does not read a date as arithmetic.
  virtual String DateTimeValueToFilterStrValue(TSTFilterOperatorEh AnOperator, TDateTime Value, TColumnEh* Column,
                                               TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  virtual String FloatValueToFilterStrValue(TSTFilterOperatorEh AnOperator, Extended Value, TColumnEh* Column,
                                            TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  virtual String BooleanValueToFilterStrValue(TSTFilterOperatorEh AnOperator, bool Value, TColumnEh* Column,
                                              TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  virtual String VarValueToFilterStrValue(TSTFilterOperatorEh AnOperator, const Variant& Value, TColumnEh* Column,
                                          TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter);
  // The memory table's own loading.
  Integer WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable, Integer RecordCount, TLoadMode Mode,
                                 bool UseCachedUpdates) override;
  // The most values a filter drop-down lists; -1: no limit.
  virtual Integer GetFilterListValuesLimit(TObject* Sender, TDataSet* DataSet) { return -1; }
  virtual void ApplyGridServerFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsReopen) {}
  // Filter := every qualifying field "like" the text (its start with
  // lsftBeginsWithEh), joined with OR; an empty text only clears Filter.
  void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, TLSAutoFilterTypeEh Operation,
                             const String& FilterText) override;
  // The grid find dialog with the grid and Text; FieldName is not passed on.
  void ExecuteFindDialog(TCustomDBGridEh* Sender, const String& Text, const String& FieldName, bool Modal) override;
  // The grid centre's standard data values.
  void FillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) override;
  // The grid centre's standard commands.
  void FillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) override;
  // Raises: the base knows no way to list a field's values.
  void FillFieldUniqueValues(TField* Field, TStrings* Items) override;

  // The dataset class the registry stored this object for.
  TClass DataSetClass() const { return FDataSetClass; }

private:
  friend void RegisterDatasetFeaturesClass(TClass FeaturesClass, TClass DataSetClass);
  TClass FDataSetClass = nullptr;
};

// Whether Value matches the LIKE Pattern, SingleWildcard standing for one
// character (or none at the pattern's end) and MultiWildcard for any run.
// A pattern equal to the value always matches.  Raises for a wildcard
// longer than one character.
bool MatchLikePattern(const String& Value, const String& Pattern, bool CaseInsensitive,
                      const String& SingleWildcard, const String& MultiWildcard);
// The 1-based first place in Text where Segment matches, SingleWildcard
// matching any character; 0 when there is none.
Integer FindPatternSegment(const String& Text, const String& Segment, QChar SingleWildcard);

// Creates a FeaturesClass object (a TDatasetFeaturesEh descendant) for
// DataSetClass; it replaces (and frees) one registered under the same class
// name.  A nil DataSetClass registers nothing.
void RegisterDatasetFeaturesClass(TClass FeaturesClass, TClass DataSetClass);
// The features registered for DataSetClass or its nearest registered
// ancestor (the first registered on a tie); nil when none.  Not owned by
// the caller.
TDatasetFeaturesEh* FindDatasetFeaturesForClass(TClass DataSetClass);
// The features found for DataSet through the seam, as the services' class;
// nil when none or when they are not the services' own.
TDatasetFeaturesEh* DatasetFeaturesEh(TDataSet* DataSet);

// The registry's life: created (and installed as the seam's finder, beside
// the grid's filter text) by the services' start-up, freed with every
// object by their last shutdown (counted, as the unit is).
void InitializeDatasetFeaturesEh();
void FinalizeDatasetFeaturesEh();
