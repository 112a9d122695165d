#include "gridlib/services/fddatasetfeatures.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>

namespace {

TFDCustomConnection* connectionOf(TDataSet* DataSet) {
  auto* Adapted = dynamic_cast<TFDAdaptedDataSet*>(DataSet);
  return Adapted ? Adapted->PointedConnection() : nullptr;
}

// The sort-marked columns as index field names; ":D" follows a column the
// centre sorts descending, as on the server.
String localIndexFieldNames(TCustomDBGridEh* Grid, TDataSet* DataSet) {
  QStringList Names;
  for (TColumnEh* Column : Grid->SortMarkedColumns()) {
    if (!Column) continue;
    String Name = Column->FieldName();
    TField* Field = DataSet->FieldByName(Name);
    if (Field->FieldKind() == fkLookup && !Field->KeyFields().contains(';')) Name = Field->KeyFields();
    if (Grid->Center()->GetSortOrderForSortMarker(Grid, Column, Column->Title()->SortMarker()) == soDescEh)
      Name += QStringLiteral(":D");
    Names.append(Name);
  }
  return Names.join(';');
}

}  // namespace

String FDServerDateLiteral(TDataSet* DataSet, const Variant& Value) {
  TFDCustomConnection* Connection = connectionOf(DataSet);
  return DateValueToSQLLiteral(Connection ? FDRDBMSKindName(Connection->RDBMSKind()) : QStringLiteral("STANDARD"),
                               Value);
}

String StandardDateLiteral(TDataSet*, const Variant& Value) {
  return DateValueToSQLLiteral(QStringLiteral("STANDARD"), Value);
}

TFDDatasetFeaturesEh::TFDDatasetFeaturesEh() { FDateValueToSQLString = &FDServerDateLiteral; }

void TFDDatasetFeaturesEh::ApplyFilter(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {
  if (!Sender || !DataSet->Active()) return;
  if (!Sender->STFilter()->Local()) {
    ApplySQLMarkerFilter(Sender, DataSet, &FDServerDateLiteral, IsReopen, QStringLiteral("SQL"));
    return;
  }
  const String Text = BuildGridSTFilterString(Sender, &LocalFilterBinaryExpressionString, &StandardDateLiteral,
                                              false, true, ncsAsIsNullEh, false)
                          .trimmed();
  DataSet->SetFilter(Text);
  DataSet->SetFiltered(!Text.isEmpty());
  Sender->STFilter()->NoteAppliedLocalFilter(Text);
}

void TFDDatasetFeaturesEh::ApplySorting(TCustomDBGridEh* Sender, TDataSet* DataSet, bool IsReopen) {
  if (!Sender || !DataSet->Active()) return;
  if (Sender->SortLocal()) {
    auto* FDDataSet = dynamic_cast<TFDDataSet*>(DataSet);
    if (!FDDataSet) return;
    try {
      FDDataSet->SetIndexFieldNames(localIndexFieldNames(Sender, DataSet));
    } catch (const Exception&) {
      // A local sort never fails: the dataset keeps its order.
    }
    return;
  }
  TFDCustomConnection* Connection = connectionOf(DataSet);
  FSortUsingFieldName = Connection && Connection->RDBMSKind() == mkMySQL;
  TSQLDatasetFeaturesEh::ApplySorting(Sender, DataSet, IsReopen);
}

void RegisterFDDatasetFeaturesEh() {
  for (TClass DataSetClass : {TFDQuery::StaticClass(), TFDStoredProc::StaticClass(), TFDTable::StaticClass(),
                              TFDMemTable::StaticClass()})
    RegisterDatasetFeaturesClass(TFDDatasetFeaturesEh::StaticClass(), DataSetClass);
}
