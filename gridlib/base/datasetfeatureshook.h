// The seam through which the library's lower layers reach the dataset
// features that the grid services register per dataset class.  The services
// stand above the grid and the memory table, so they install the finder at
// start-up; until then every lookup answers "none" and callers fall back to
// their own default.
#pragma once

#include "platform/rtl/typinfo.h"

class TBMListEh;
class TColumnEh;
class TCustomDBGridEh;
class TCustomMemTableEh;
class TDataSet;
class TField;
class TMTDataFieldEh;
class TMTDataStructEh;
class TStrings;

// How a memory table takes a dataset's data: replace its structure and copy
// the records, add the records to the structure it has (fields matched by
// name), or replace the structure only.
RTL_ENUM(TLoadMode, lmCopy, lmAppend, lmCopyStructureOnly)

// How a list or a dataset is narrowed by a typed text.
RTL_ENUM(TLSAutoFilterTypeEh, lsftBeginsWithEh, lsftContainsEh)

// The search of a text in a grid's records.
RTL_ENUM(TLocateTextOptionEh, ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoMatchFormatEh, ltoIgnoteCurrentPosEh,
         ltoStopOnEscapeEh, ltoInsideSelectionEh, ltoRestartAfterLastHitEh, ltoWholeWordsEh, ltoStopKeyMessageEh)
using TLocateTextOptionsEh = TSet<TLocateTextOptionEh>;
RTL_ENUM(TLocateTextDirectionEh, ltdUpEh, ltdDownEh, ltdAllEh)
RTL_ENUM(TLocateTextMatchingEh, ltmAnyPartEh, ltmWholeEh, ltmFromBegingEh)
RTL_ENUM(TLocateTextTreeFindRangeEh, lttInAllNodesEh, lttInExpandedNodesEh, lttInCurrentLevelEh,
         lttInCurrentNodeEh)
// Whether the current record's cell of Column matches the searched text.
using TGridSearchPanelCheckColumnValueAcceptEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, bool& Accept)>;

// What the lower layers ask of one dataset class's features.  The services'
// TDatasetFeaturesEh implements it; the registry keeps the objects.
class IDatasetFeaturesEh {
public:
  virtual ~IDatasetFeaturesEh() = default;
  // Fills Values with the distinct values of Field in its dataset.
  virtual void FillFieldUniqueValues(TField* Field, TStrings* Values) = 0;
  // Creates in DataStruct the field definition for AField, with its name and
  // display properties copied; answers it (DataStruct owns it).
  virtual TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) = 0;
  // Loads DataSet into MemTable in the way of DataSet's class; answers the
  // number of records loaded.  The memory table's DefaultLoadFromDataSet is
  // the default way.
  virtual Integer WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable, Integer RecordCount,
                                         TLoadMode Mode, bool UseCachedUpdates) = 0;
  // The LIKE wildcard for several characters that DataSet's class
  // understands.
  virtual String GetDataSetLikeWildcardForSeveralCharacters() { return QStringLiteral("*"); }

  // What the data grid's centre routes here; until the grid services
  // implement them, nothing happens and every answer is "not done".
  // The grid's sort markers, then its filter-row conditions, applied to
  // DataSet (reopened when IsReopen).
  virtual void ApplySorting(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {}
  virtual void ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {}
  // Narrows DataSet to the records whose FieldNames (";"-separated) match.
  virtual void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, TLSAutoFilterTypeEh Operation,
                                     const String& FilterText) {}
  // True when a matching record became current.
  virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                          TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                          TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                          Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
    return false;
  }
  // Moves the bookmarked records before record ToRecNo (only checks whether
  // it could with CheckOnly); true when done or possible.
  virtual bool MoveRecords(TCustomDBGridEh* Sender, TBMListEh* BookmarkList, Integer ToRecNo, bool CheckOnly) {
    return false;
  }
  virtual void ExecuteFindDialog(TCustomDBGridEh* Sender, const String& Text, const String& FieldName, bool Modal) {}
  // The grid's filter-row conditions applied to DataSet as a local filter.
  virtual void ApplyGridLocalFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsReopen) {}
  // Whether DataSet's current record passes Grid's filter-row conditions;
  // every record passes until the grid services answer.
  virtual bool CheckCurrentRecordMatchesGridSTFilter(TCustomDBGridEh* Grid, TDataSet* DataSet) { return true; }
  // The data values, then the commands, of a filter-row drop-down list.
  virtual void FillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {}
  virtual void FillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {}
};

// The registered features whose dataset class is the nearest ancestor of
// DataSet's class; nullptr when none.  Not owned by the caller.
using TFindDatasetFeaturesHookEh = IDatasetFeaturesEh* (*)(TDataSet* DataSet);

// Installs the finder (nullptr uninstalls it); answers the one it replaces,
// so a test can put it back.
TFindDatasetFeaturesHookEh SetFindDatasetFeaturesHookEh(TFindDatasetFeaturesHookEh Hook);
// The installed finder's answer, or nullptr when none is installed.
IDatasetFeaturesEh* FindDatasetFeaturesForDataSet(TDataSet* DataSet);
