// The dataset features of the FD datasets, the ones the catalog's grids
// show: sorting and filtering in memory (IndexFieldNames, Filter) or on the
// server (the query's ORDER BY and marker lines), as the grid's SortLocal
// and its filter row's Local say.
#pragma once

#include "gridlib/services/sqldatasetfeatures.h"

class TFDDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
  RTL_CLASS(TFDDatasetFeaturesEh, TSQLDatasetFeaturesEh)
public:
  TFDDatasetFeaturesEh();

  // Nothing for a closed dataset.  A local filter row becomes Filter (OR
  // chains for IN lists, Filtered only when there is a text); else the
  // marker line is rewritten with the server's date literals.
  void ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) override;
  // Nothing for a closed dataset.  With SortLocal the sort-marked columns
  // become IndexFieldNames ("A;B:D", left as it was when a name is
  // unknown); else the ORDER BY line, by field names on MySQL and by field
  // numbers elsewhere.
  void ApplySorting(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) override;
};

// A date literal for the server of DataSet's connection (STANDARD without
// one).
String FDServerDateLiteral(TDataSet* DataSet, const Variant& Value);
// The value's text between single quotes.
String StandardDateLiteral(TDataSet* DataSet, const Variant& Value);

// Registers the FD features for TFDQuery, TFDStoredProc, TFDTable and
// TFDMemTable; the registry must exist.
void RegisterFDDatasetFeaturesEh();
