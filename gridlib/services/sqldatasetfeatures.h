// Filtering and sorting on the server for datasets that publish their SQL
// text as a property: the filter row becomes the condition of the query's
// marker line ("/*FILTER*/ ..." at the start of a line), the title sort
// markers its "ORDER BY" line, and the query is reopened.
#pragma once

#include "gridlib/services/datasetfeatures.h"

// The marker that begins the filter line of a query's SQL text.
extern String SQLFilterMarkerText;

class TSQLDatasetFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TSQLDatasetFeaturesEh, TDatasetFeaturesEh)
public:
  TSQLDatasetFeaturesEh() = default;

  // The local filter when the grid's filter row is local, else the server's.
  void ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) override;
  // Rewrites the marker line with the features' own SQL condition.
  void ApplyGridServerFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsReopen) override;
  // Rewrites the ORDER BY line; raises for a grid that sorts locally.
  void ApplySorting(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) override;
  // Local: the date-time text quoted; server: the server's date literal.
  String DateTimeValueToFilterStrValue(TSTFilterOperatorEh AnOperator, TDateTime Value, TColumnEh* Column,
                                       TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter) override;
  // Server: always with a decimal point.
  String FloatValueToFilterStrValue(TSTFilterOperatorEh AnOperator, Extended Value, TColumnEh* Column,
                                    TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsLocalFilter) override;
  virtual String GetSQLFilterMarker(TCustomDBGridEh* Grid, TDataSet* DataSet);
  // The server kind whose date literals the filter writes; "" is the
  // standard quoted text.
  virtual String GetServerTypeName(TCustomDBGridEh* Grid, TDataSet* DataSet);

protected:
  // ORDER BY lists field names when set, field numbers otherwise.
  bool FSortUsingFieldName = false;
  // The dataset's property that holds its SQL text.
  String FSQLPropName = QStringLiteral("SQL");
  TDateValueToSQLStringProcEh FDateValueToSQLString = nullptr;
};

// The filter-row conditions of Grid as the SQL condition of DataSet's
// marker line (SQLFilterMarkerText in property PropName), dates written by
// DateFunc; the dataset is reopened when IsReopen.  Without a marker line
// nothing happens.
void ApplySQLMarkerFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc,
                          bool IsReopen, const String& PropName);
// The sort-marked columns of Grid as the ORDER BY line of DataSet's SQL
// text (added as the last line when there is none), by field name or field
// number; the dataset is reopened when IsReopen.
void ApplySQLOrderBy(TCustomDBGridEh* Grid, TDataSet* DataSet, bool UseFieldName, bool IsReopen,
                     const String& PropName);
// A date literal in the form of the server kind ServerType (upper-cased:
// ORACLE, MSACCESS, MSSQL; any other is the quoted value text).
String DateValueToSQLLiteral(const String& ServerType, const Variant& Value);
// Reads the text of DataSet's published property PropName, a string or a
// string list; false when there is no such property or it holds neither.
bool GetDataSetSQLText(TDataSet* DataSet, const String& PropName, String& Text);
// Writes it; a missing property is left alone.
void SetDataSetSQLText(TDataSet* DataSet, const String& PropName, const String& Text);
