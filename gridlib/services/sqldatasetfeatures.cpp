/*
 * Pushes a grid's filter and sort order into the SQL text of its dataset. Both paths read the text
 * through the published property, replace one whole line (the marker line or the ORDER BY line),
 * check for pending changes, and then close the dataset, write the text back and reopen it on
 * request. The free functions do this for any dataset with such a property. TSQLDatasetFeaturesEh
 * calls the same helpers with its own property name, and its virtual methods supply the marker and
 * the server kind.
 */
#include "gridlib/services/sqldatasetfeatures.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/fd/fddataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"

#include <memory>

// Read at each call, so a new value applies from the next filter on; query texts must then begin
// their filter line with it.
String SQLFilterMarkerText = QStringLiteral("/*FILTER*/");

namespace {

std::unique_ptr<TStringList> readSQLLines(TDataSet* DataSet, const String& PropName) {
  String Text;
  // A missing property raises here, before the dataset is closed or changed.
  if (!GetDataSetSQLText(DataSet, PropName, Text))
    throw Exception(DataSet->ClassName() + " is not SQL based dataset");
  auto Lines = std::make_unique<TStringList>();
  Lines->SetText(Text);
  return Lines;
}

// Our FD datasets drop their cached changes on close: a reload would lose
// them without a word.
void checkNoPendingChanges(TDataSet* DataSet) {
  // Other kinds of dataset pass without a check.
  auto* FDDataSet = dynamic_cast<TFDDataSet*>(DataSet);
  if (FDDataSet && FDDataSet->Active() && FDDataSet->UpdatesPending())
    throw EDatabaseError(QStringLiteral("Pending changes must be applied or cancelled before the data is reloaded"));
}

// Closes DataSet, writes Lines back and reopens it when IsReopen.
void rewriteSQL(TDataSet* DataSet, const String& PropName, const TStringList& Lines, bool IsReopen) {
  // Keeps bound controls from following the close and reopen; the scope guard enables them again
  // even when Close or Open raises.
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  if (DataSet->Active()) DataSet->Close();
  SetDataSetSQLText(DataSet, PropName, Lines.Text());
  // IsReopen alone decides: an open dataset stays closed without it, and a closed one is opened
  // with it.
  if (IsReopen) DataSet->Open();
}

// Puts "Marker (Condition)" in place of the line that begins with Marker.
void replaceMarkerLine(TDataSet* DataSet, const String& PropName, const String& Marker, const String& Condition,
                       bool IsReopen) {
  // Changes only the first line that begins with the marker, in any letter case; a line with
  // spaces before it does not match. The marker is written back in front of the condition, so the
  // next call finds the line again.
  std::unique_ptr<TStringList> Lines = readSQLLines(DataSet, PropName);
  const String Upper = Marker.toUpper();
  for (Integer I = 0; I < Lines->Count(); ++I) {
    if (Lines->Strings(I).left(Marker.size()).toUpper() != Upper) continue;
    // Checked only once the marker is found, so a query without one passes untouched even with
    // changes pending.
    checkNoPendingChanges(DataSet);
    Lines->SetStrings(I, Marker + " (" + (Condition.isEmpty() ? QStringLiteral("1=1") : Condition) + ')');
    rewriteSQL(DataSet, PropName, *Lines, IsReopen);
    return;
  }
}

// The ORDER BY names of one column: field names or field numbers, a lookup
// by its key fields; empty when there is nothing to write.
QStringList orderNames(TColumnEh* Column, TDataSet* DataSet, bool UseFieldName) {
  TField* Field = Column->Field();
  QStringList Names;
  // A lookup field has no column of its own in the result, so its key fields are sorted by
  // instead.
  if (Field && Field->FieldKind() == fkLookup) {
    if (UseFieldName) {
      // Key fields come as one text: "A; B" gives A and B.
      for (const String& Key : Field->KeyFields().split(';', Qt::SkipEmptyParts)) Names.append(Key.trimmed());
    } else {
      std::vector<TField*> Keys;
      // Numbers are taken from the dataset's own fields; a key without a positive number is
      // skipped.
      DataSet->GetFieldList(Keys, Field->KeyFields());
      for (TField* Key : Keys)
        if (Key->FieldNo() > 0) Names.append(String::number(Key->FieldNo()));
    }
  } else if (UseFieldName) {
    if (!Column->FieldName().isEmpty()) Names.append(Column->FieldName());
  } else if (Field && Field->FieldNo() > 0) {
    // A calculated field has no result column to sort by.
    Names.append(String::number(Field->FieldNo()));
  }
  return Names;
}

String orderByClause(TCustomDBGridEh* Grid, TDataSet* DataSet, bool UseFieldName) {
  QStringList Keys;
  // The order of the marked columns is the order of the sort keys.
  for (TColumnEh* Column : Grid->SortMarkedColumns()) {
    if (!Column) continue;
    const bool Descending =
        Grid->Center()->GetSortOrderForSortMarker(Grid, Column, Column->Title()->SortMarker()) == soDescEh;
    // DESC applies to a single key in SQL, so it is repeated for each key of a lookup. A
    // descending lookup over fields 3 and 4, then an ascending field 1, gives "ORDER BY 3 DESC, 4
    // DESC, 1".
    for (const String& Name : orderNames(Column, DataSet, UseFieldName))
      Keys.append(Descending ? Name + " DESC" : Name);
  }
  return Keys.isEmpty() ? String() : "ORDER BY " + Keys.join(QStringLiteral(", "));
}

}  // namespace

void ApplySQLMarkerFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, TDateValueToSQLStringProcEh DateFunc,
                          bool IsReopen, const String& PropName) {
  const String Condition =
      BuildGridSTFilterString(Grid, &SQLFilterBinaryExpressionString, DateFunc, true, false, ncsAsIsNullEh, false);
  replaceMarkerLine(DataSet, PropName, SQLFilterMarkerText, Condition, IsReopen);
}

void ApplySQLOrderBy(TCustomDBGridEh* Grid, TDataSet* DataSet, bool UseFieldName, bool IsReopen,
                     const String& PropName) {
  std::unique_ptr<TStringList> Lines = readSQLLines(DataSet, PropName);
  const String Clause = orderByClause(Grid, DataSet, UseFieldName);
  // The first line that begins with ORDER BY in any letter case is taken; the loop stops as soon
  // as Line is set.
  Integer Line = -1;
  for (Integer I = 0; I < Lines->Count() && Line < 0; ++I)
    if (Lines->Strings(I).left(8).toUpper() == QStringLiteral("ORDER BY")) Line = I;
  checkNoPendingChanges(DataSet);
  if (Line < 0) {
    // Reuses an empty last line instead of adding another. After "select *" and "from T" a new
    // line is added and the clause goes to index 2.
    if (Lines->Count() == 0 || !Lines->Strings(Lines->Count() - 1).isEmpty()) Lines->Add(String());
    Line = Lines->Count() - 1;
  }
  // With no sorted columns the clause is empty and this blanks the line, which removes the
  // sorting.
  Lines->SetStrings(Line, Clause);
  rewriteSQL(DataSet, PropName, *Lines, IsReopen);
}

String DateValueToSQLLiteral(const String& ServerType, const Variant& Value) {
  const String Type = ServerType.toUpper();
  if (Type == QStringLiteral("ORACLE")) {
    // The same format writes the value and serves as the mask, so the server reads the text the
    // way it was written.
    const String Format = FormatSettings().ShortDateFormat;
    return "TO_DATE(" + QuotedStr(FormatDateTime(Format, Value.AsDateTime())) + ',' + QuotedStr(Format) + ')';
  }
  if (Type == QStringLiteral("MSACCESS")) {
    // A copy: the process-wide settings never change, not even for a moment.
    TFormatSettings Slash = FormatSettings();
    // In a format string "/" stands for the date separator of the settings, so it is fixed here
    // whatever the user's locale.
    Slash.DateSeparator = u'/';
    return '#' + FormatDateTime(QStringLiteral("MM/DD/YYYY"), Value.AsDateTime(), Slash) + '#';
  }
  if (Type == QStringLiteral("MSSQL")) {
    TFormatSettings Colon = FormatSettings();
    // ":" likewise stands for the time separator; "nn" is minutes, as "mm" would mean months.
    Colon.TimeSeparator = u':';
    return QuotedStr(FormatDateTime(QStringLiteral("yyyymmdd hh:nn:ss"), Value.AsDateTime(), Colon));
  }
  // An unknown server kind gets the variant's ordinary text in quotes.
  return QuotedStr(VarToStr(Value));
}

bool GetDataSetSQLText(TDataSet* DataSet, const String& PropName, String& Text) {
  const TPropInfo* Info = GetPropInfo(DataSet, PropName);
  if (!Info) return false;
  if (Info->Kind() == tkString) {
    Text = GetStrProp(DataSet, Info);
    return true;
  }
  // The declared class is tested first because the static_cast below does no check of its own.
  if (Info->Kind() != tkClass || !Info->PropType->ClassType ||
      !Info->PropType->ClassType->InheritsFrom(TStrings::StaticClass()))
    return false;
  try {
    // A null list leaves Text as the caller passed it, and the result is still true.
    if (auto* List = static_cast<TStrings*>(GetObjectProp(DataSet, Info))) Text = List->Text();
  } catch (const Exception&) {
    // A list that cannot be read still names an SQL property.
  }
  return true;
}

void SetDataSetSQLText(TDataSet* DataSet, const String& PropName, const String& Text) {
  const TPropInfo* Info = GetPropInfo(DataSet, PropName);
  if (!Info) return;
  if (Info->Kind() == tkString) {
    SetStrProp(DataSet, Info, Text);
  } else if (Info->Kind() == tkClass) {
    // The declared class is not tested here, so the cast decides at run time, and an object that
    // is not a string list is left alone.
    if (auto* List = dynamic_cast<TStrings*>(GetObjectProp(DataSet, Info))) List->SetText(Text);
  }
}

// ---------------------------------------------------------------------------
// TSQLDatasetFeaturesEh

void TSQLDatasetFeaturesEh::ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {
  if (!Sender) return;
  // The grid's own setting picks the path; only the server path changes the SQL text.
  if (Sender->STFilter()->Local())
    ApplyGridLocalFilter(Sender, DataSet, IsReopen);
  else
    ApplyGridServerFilter(Sender, DataSet, IsReopen);
}

void TSQLDatasetFeaturesEh::ApplyGridServerFilter(TCustomDBGridEh* Grid, TDataSet* DataSet, bool IsReopen) {
  // The marker comes from a virtual method, so a derived class can use another one without
  // overriding this.
  replaceMarkerLine(DataSet, FSQLPropName, GetSQLFilterMarker(Grid, DataSet),
                    GetGridFilterAsFilterString(Grid, DataSet, false), IsReopen);
}

void TSQLDatasetFeaturesEh::ApplySorting(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {
  if (!Sender) return;
  // Raised before the SQL text is read, so the dataset stays as it was.
  if (Sender->SortLocal())
    throw Exception(QStringLiteral("TSQLDatasetFeaturesEh can not sort data in dataset \"%1\" in local mode")
                        .arg(DataSet->Name()));
  ApplySQLOrderBy(Sender, DataSet, FSortUsingFieldName, IsReopen, FSQLPropName);
}

String TSQLDatasetFeaturesEh::DateTimeValueToFilterStrValue(TSTFilterOperatorEh AnOperator, TDateTime Value,
                                                            TColumnEh* Column, TCustomDBGridEh* Grid,
                                                            TDataSet* DataSet, bool IsLocalFilter) {
  if (IsLocalFilter)
    return TDatasetFeaturesEh::DateTimeValueToFilterStrValue(AnOperator, Value, Column, Grid, DataSet, true);
  // The server kind from GetServerTypeName picks the literal's form.
  return DateValueToSQLLiteral(GetServerTypeName(Grid, DataSet), VarFromDateTime(Value));
}

String TSQLDatasetFeaturesEh::FloatValueToFilterStrValue(TSTFilterOperatorEh, Extended Value, TColumnEh*,
                                                         TCustomDBGridEh*, TDataSet*, bool IsLocalFilter) {
  if (IsLocalFilter) return FloatToStr(Value);
  // Changes a copy, so the process-wide settings stay as they are. Where the locale uses a comma,
  // 1.5 is written "1,5" for a local filter but "1.5" for the server.
  TFormatSettings Point = FormatSettings();
  Point.DecimalSeparator = u'.';
  return FloatToStr(Value, Point);
}

String TSQLDatasetFeaturesEh::GetSQLFilterMarker(TCustomDBGridEh*, TDataSet*) { return SQLFilterMarkerText; }

String TSQLDatasetFeaturesEh::GetServerTypeName(TCustomDBGridEh*, TDataSet*) { return String(); }
