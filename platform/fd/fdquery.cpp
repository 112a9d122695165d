#include "platform/fd/fdquery.h"

#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconsts.h"
#include "platform/fd/fdguix.h"
#include "platform/fd/fdsqlite.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QHashFunctions>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

// The field type for a declared column type, in the order SQLite decides a
// column's affinity (INT before CHAR before BLOB before REAL).  ftUnknown:
// no rule applies (expressions, unusual types); the values decide.
TFieldType typeOfDeclared(const String& Declared, int& Size) {
  const String Type = UpperCase(Declared);
  Size = 0;
  if (Type.isEmpty()) return ftUnknown;
  if (Type.contains(u"INT")) return Type.contains(u"BIGINT") || Type.contains(u"INT8") ? ftLargeint : ftInteger;
  if (Type.contains(u"CHAR")) {
    const qsizetype Open = Type.indexOf(u'(');
    const qsizetype Close = Type.indexOf(u')', Open + 1);
    bool Ok = false;
    if (Open >= 0 && Close > Open) Size = Type.mid(Open + 1, Close - Open - 1).trimmed().toInt(&Ok);
    if (Ok && Size > 0) return ftString;
    Size = 0;
    return ftMemo;
  }
  if (Type.contains(u"CLOB") || Type.contains(u"TEXT")) return ftMemo;
  if (Type.contains(u"BLOB")) return ftBlob;
  for (const char16_t* Real : {u"REAL", u"FLOA", u"DOUB", u"NUMERIC", u"DECIMAL"})
    if (Type.contains(Real)) return ftFloat;
  return ftUnknown;
}

TFieldType typeOfValue(TFDValueKind Kind) {
  switch (Kind) {
    case TFDValueKind::Integer: return ftLargeint;
    case TFDValueKind::Real: return ftFloat;
    case TFDValueKind::Blob: return ftBlob;
    default: return ftMemo;
  }
}

String utf8(const char* Text) { return Text ? String::fromUtf8(Text) : String(); }

// Values that may be long enough to be worth reading only when shown.
bool isLong(TFieldType Type) { return Type == ftMemo || Type == ftBlob; }

// The statement of Command around it, with Null in place of the Deferred
// columns.  SQLite flattens the common table expression into the scan, so
// the columns left out are never read from the file; rows, their order and
// every other value stay the command's.
String scanSQL(const TFDStatement& Command, const std::vector<int>& Deferred) {
  String Inner = utf8(sqlite3_sql(Command.Handle())).trimmed();
  while (Inner.endsWith(u';')) Inner = Inner.chopped(1).trimmed();
  QStringList Names;
  QStringList Outputs;
  for (int I = 0; I < Command.ColumnCount(); ++I) {
    Names.push_back(QStringLiteral("c%1").arg(I));
    Outputs.push_back(std::binary_search(Deferred.begin(), Deferred.end(), I) ? QStringLiteral("NULL") : Names.back());
  }
  // The line break ends a trailing "--" comment of the command.
  return QStringLiteral("WITH \"fd_deferred_scan\"(%1) AS (\n%2\n) SELECT %3 FROM \"fd_deferred_scan\"")
      .arg(Names.join(QStringLiteral(", ")), Inner, Outputs.join(QStringLiteral(", ")));
}

// The Key values of Row, packed; empty when they are all Null (an outer
// join's row without a row of the table).
QByteArray packedKey(const TFDRow& Row, const std::vector<int>& Key) {
  TFDRowBuilder Builder;
  bool AllNull = true;
  for (const int Column : Key) {
    AllNull = AllNull && Row.Value(Column).IsNull();
    Builder.Add(Row.Value(Column));
  }
  const TFDRow Packed = Builder.Finish();
  return AllNull ? QByteArray() : Packed.Bytes();
}

// A value's bits folded into a hash of a row's key.
std::uint64_t mixedHash(std::uint64_t Hash, const TFDValueRef& Value) {
  std::uint64_t Bits = 0;
  switch (Value.Kind) {
    case TFDValueKind::Null: break;
    case TFDValueKind::Integer: Bits = std::uint64_t(Value.Int); break;
    case TFDValueKind::Real: std::memcpy(&Bits, &Value.Real, sizeof Bits); break;
    default: Bits = qHashBits(Value.Data, Value.Size); break;
  }
  Hash = (Hash ^ Bits ^ std::uint64_t(Value.Kind)) * 0x9E3779B97F4A7C15ULL;
  return Hash ^ (Hash >> 29);
}

// The rows of a scan of the update table, found by their key values (the
// first KeyCount values of each row, identical values matching).  Open
// addressing over one array whose slots keep the keys' hashes, so a probe
// visits a row only to confirm a match: with a node per row the look-ups
// were most of opening a catalog of a million references.
class TKeyedRows {
public:
  TKeyedRows(TFDStatement& Table, int KeyCount, int ValueCount) : FKeyCount(KeyCount), FKey(KeyCount) {
    TFDRowBuilder Builder;
    while (Table.Step()) {
      for (int C = 0; C < KeyCount + ValueCount; ++C) Builder.Add(Table.Column(C));
      FRows.push_back(Builder.Finish());
    }
    std::size_t Size = 16;
    while (Size < 2 * FRows.size()) Size *= 2;
    FSlots.assign(Size, TSlot());
    for (std::uint32_t I = 0; I < FRows.size(); ++I) {
      for (int C = 0; C < KeyCount; ++C) FKey[C] = FRows[I].Value(C);
      // Keys are unique in the table; a repeated one keeps its first row.
      if (TSlot& Slot = slotOf(FKey); Slot.Row == 0) Slot = {hashOf(FKey), I + 1};
    }
  }

  // The row whose key values are identical to Key; nullptr when there is
  // none or Key is all Null (an outer join's row without a row of the table).
  const TFDRow* Find(const std::vector<TFDValueRef>& Key) {
    if (std::all_of(Key.begin(), Key.end(), [](const TFDValueRef& V) { return V.IsNull(); })) return nullptr;
    const TSlot& Slot = slotOf(Key);
    return Slot.Row == 0 ? nullptr : &FRows[Slot.Row - 1];
  }

private:
  struct TSlot {
    std::uint64_t Hash = 0;
    std::uint32_t Row = 0;  // the row's index + 1; 0: empty
  };

  static std::uint64_t hashOf(const std::vector<TFDValueRef>& Key) {
    std::uint64_t Hash = 0;
    for (const TFDValueRef& Value : Key) Hash = mixedHash(Hash, Value);
    return Hash;
  }
  // The slot holding Key, else the empty one where it would go.
  TSlot& slotOf(const std::vector<TFDValueRef>& Key) {
    const std::uint64_t Hash = hashOf(Key);
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
      TSlot& Slot = FSlots[At];
      if (Slot.Row == 0 || (Slot.Hash == Hash && holds(FRows[Slot.Row - 1], Key))) return Slot;
    }
  }
  bool holds(const TFDRow& Row, const std::vector<TFDValueRef>& Key) const {
    for (int C = 0; C < FKeyCount; ++C)
      if (!FDIdenticalValues(Row.Value(C), Key[C])) return false;
    return true;
  }

  int FKeyCount;
  std::vector<TFDValueRef> FKey;  // scratch for the rows' keys
  std::vector<TFDRow> FRows;
  std::vector<TSlot> FSlots;
};

// Name, or Name_1, Name_2 ... when a column before it has the name (fields
// are found ignoring case).
String uniqueName(const String& Name, const std::vector<String>& Taken) {
  auto isTaken = [&Taken](const String& Candidate) {
    return std::any_of(Taken.begin(), Taken.end(), [&](const String& T) { return SameText(T, Candidate); });
  };
  if (!isTaken(Name)) return Name;
  for (int Suffix = 1;; ++Suffix)
    if (const String Candidate = Name + u'_' + QString::number(Suffix); !isTaken(Candidate)) return Candidate;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFDAdaptedDataSet

TFDAdaptedDataSet::TFDAdaptedDataSet(TComponent* AOwner)
    : TFDDataSet(AOwner),
      FParams(std::make_unique<TFDParams>()),
      FResourceOptions(std::make_unique<TFDResourceOptions>()) {}

void TFDAdaptedDataSet::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Connection", &TFDAdaptedDataSet::Connection, &TFDAdaptedDataSet::SetConnection);
  Props.Add("ResourceOptions", &TFDAdaptedDataSet::ResourceOptions, &TFDAdaptedDataSet::SetResourceOptions);
}

void TFDAdaptedDataSet::SetConnection(TFDCustomConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) {
    FConnection->DetachClient(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  UpdateOptions()->SetParent(Value ? Value->UpdateOptions() : nullptr);
  if (Value) {
    Value->AttachClient(this, this);
    Value->FreeNotification(this);
  }
}

void TFDAdaptedDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TFDDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    FConnection = nullptr;
    UpdateOptions()->SetParent(nullptr);
  }
}

void TFDAdaptedDataSet::SetResourceOptions(TFDResourceOptions* Value) {
  FResourceOptions->Assign(Value);
  CommandChanged();
}

String TFDAdaptedDataSet::CommandText() { return String(); }

void TFDAdaptedDataSet::CommandChanged() {
  if (Active()) Close();
  if (FResourceOptions->ParamCreate())
    FParams->Update(FDParamNames(CommandText()));
  else
    FParams->Clear();
}

TFDCustomConnection* TFDAdaptedDataSet::checkConnection() {
  if (!FConnection) FDExceptionFmt(FDConsts::SConnectionMissing, {Name()});
  return FConnection;
}

TFDStatement TFDAdaptedDataSet::prepareCommand(const String& Sql, std::vector<Variant>& Binds, bool Later) {
  TFDCustomConnection* Connection = checkConnection();
  TFDStatement Statement = Later ? Connection->PrepareRead(Sql) : Connection->Prepare(Sql);
  for (int I = 1; I <= Statement.ParamCount(); ++I) {
    // Markers keep their prefix character (":name").
    const String Name = Statement.ParamName(I).mid(1);
    const TFDParam* Param = Name.isEmpty() ? nullptr : FParams->FindParam(Name);
    if (!Param) {
      // Not made into a parameter (ParamCreate off): the engine binds NULL.
      Binds.push_back(Null());
      continue;
    }
    if (!Param->Assigned()) FDExceptionFmt(FDConsts::SParamNoValue, {Param->Name()});
    Statement.Bind(I, Param->Value());
    Binds.push_back(Param->Value());
  }
  return Statement;
}

bool TFDAdaptedDataSet::runQuery(std::vector<TFDRow>& Rows, TRun Run) {
  TFDWaitScope Wait;
  const bool Later = Run == TRun::Rest;
  std::vector<Variant> Binds;
  TFDStatement Statement = prepareCommand(CommandText(), Binds, Later);
  const int Count = Statement.ColumnCount();
  // Checked before any step: a statement without result columns (an UPDATE
  // left in the text) must never run through Open.
  if (Count == 0) FDException(FDConsts::SNoResultSet);
  FConnection->Trace(CommandText(), Binds);
  // Refresh reads every value: the rows it brings replace whole records.
  const bool Describe = Run == TRun::Open;
  if (Describe) {
    readColumnInfo(Statement);
    FLongColumns = deferrableColumns(Statement);
    if (rangesServe()) {
      describeColumns(Statement, std::vector<TFDValueKind>(Count, TFDValueKind::Null));
      return true;
    }
  }
  const std::vector<int> Deferred = Run == TRun::Refresh ? std::vector<int>() : FLongColumns;
  // With rows on demand the columns the view compares come from the update
  // table alone, where an index that holds them serves the scan; read
  // through the command they would cost a visit to every row of the table.
  std::vector<int> Compared;
  QStringList TableNames;
  for (const int Column : FLongKey) TableNames.push_back(FDQuoteName(FColumns[Column].Origin));
  for (int I = 0; I < Count && !Deferred.empty() && FetchOptions()->Mode() == fmOnDemand; ++I) {
    int Size = 0;
    const bool InKey = std::find(FLongKey.begin(), FLongKey.end(), I) != FLongKey.end();
    if (!FColumns[I].Updatable || InKey || std::binary_search(Deferred.begin(), Deferred.end(), I) ||
        typeOfDeclared(utf8(sqlite3_column_decltype(Statement.Handle(), I)), Size) == ftUnknown)
      continue;
    Compared.push_back(I);
    TableNames.push_back(FDQuoteName(FColumns[I].Origin));
  }
  TFDStatement Scan;
  if (!Deferred.empty()) {
    std::vector<int> Left = Deferred;
    Left.insert(Left.end(), Compared.begin(), Compared.end());
    std::sort(Left.begin(), Left.end());
    std::vector<Variant> ScanBinds;
    Scan = prepareCommand(scanSQL(Statement, Left), ScanBinds, Later);
  }
  TFDStatement& Source = Deferred.empty() ? Statement : Scan;
  // The table is read first, so each row of the scan takes its compared
  // values as it is packed.
  std::optional<TKeyedRows> Table;
  std::vector<int> ComparedSlot(Count, -1);
  if (!Compared.empty()) {
    const String SQL = QStringLiteral("SELECT %1 FROM %2").arg(TableNames.join(QStringLiteral(", ")), updateTableSQL());
    std::vector<Variant> TableBinds;
    TFDStatement TableScan = prepareCommand(SQL, TableBinds, Later);
    FConnection->Trace(SQL, TableBinds);
    Table.emplace(TableScan, int(FLongKey.size()), int(Compared.size()));
    for (std::size_t Slot = 0; Slot < Compared.size(); ++Slot) ComparedSlot[Compared[Slot]] = int(FLongKey.size() + Slot);
  }
  std::vector<TFDValueRef> Key(FLongKey.size());
  std::vector<TFDValueKind> FirstKinds(Count, TFDValueKind::Null);
  TFDRowBuilder Builder;
  while (Source.Step()) {
    const TFDRow* Found = nullptr;
    if (Table) {
      for (std::size_t K = 0; K < Key.size(); ++K) Key[K] = Source.Column(FLongKey[K]);
      Found = Table->Find(Key);
    }
    for (int I = 0; I < Count; ++I) {
      TFDValueRef Value;
      if (ComparedSlot[I] < 0)
        Value = Source.Column(I);
      else if (Found)
        Value = Found->Value(ComparedSlot[I]);
      if (FirstKinds[I] == TFDValueKind::Null) FirstKinds[I] = Value.Kind;
      Builder.Add(Value);
    }
    Rows.push_back(Builder.Finish());
  }
  if (Describe) describeColumns(Statement, FirstKinds);
  return false;
}

void TFDAdaptedDataSet::readColumnInfo(const TFDStatement& Statement) {
  sqlite3_stmt* Stmt = Statement.Handle();
  FColumns.clear();
  for (int I = 0; I < Statement.ColumnCount(); ++I) {
    TColumnInfo Info;
    Info.Schema = utf8(sqlite3_column_database_name(Stmt, I));
    Info.Table = utf8(sqlite3_column_table_name(Stmt, I));
    Info.Origin = utf8(sqlite3_column_origin_name(Stmt, I));
    int Size = 0;
    Info.Declared = typeOfDeclared(utf8(sqlite3_column_decltype(Stmt, I)), Size);
    if (!Info.Table.isEmpty()) {
      const TFDTableInfo& Table = FConnection->TableInfo(Info.Schema, Info.Table);
      if (const TFDTableInfo::TColumn* Column = Table.Find(Info.Origin)) {
        Info.RowId = SameText(Table.RowIdAlias, Column->Name);
        Info.InKey = Column->KeyPosition > 0;
        Info.Required = Column->NotNull && !Column->HasDefault && !Info.RowId;
      }
    }
    FColumns.push_back(Info);
  }

  // The update table, and which columns belong to it.
  FUpdateTable = UpdateOptions()->UpdateTableName();
  FUpdateSchema = QStringLiteral("main");
  if (FUpdateTable.isEmpty()) {
    for (const TColumnInfo& Info : FColumns) {
      if (Info.Table.isEmpty()) continue;
      FUpdateTable = Info.Table;
      FUpdateSchema = Info.Schema;
      break;
    }
  }
  for (TColumnInfo& Info : FColumns)
    Info.Updatable = !FUpdateTable.isEmpty() && SameText(Info.Table, FUpdateTable) && SameText(Info.Schema, FUpdateSchema);
}

void TFDAdaptedDataSet::describeColumns(const TFDStatement& Statement, const std::vector<TFDValueKind>& FirstKinds) {
  sqlite3_stmt* Stmt = Statement.Handle();
  FieldDefs()->Clear();
  std::vector<String> Names;
  for (int I = 0; I < Statement.ColumnCount(); ++I) {
    const TColumnInfo& Info = FColumns[I];
    int Size = 0;
    TFieldType Type = Info.RowId ? ftAutoInc : typeOfDeclared(utf8(sqlite3_column_decltype(Stmt, I)), Size);
    if (Type == ftUnknown) Type = typeOfValue(FirstKinds[I]);
    Names.push_back(uniqueName(utf8(sqlite3_column_name(Stmt, I)), Names));
    FieldDefs()->Add(Names.back(), Type, Size, Info.Required);
  }
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    const TColumnInfo& Info = FColumns[I];
    if (!Info.Updatable || Info.RowId) FieldDefs()->Items(I)->SetAttributes(FieldDefs()->Items(I)->Attributes() + TFieldAttributes{faReadonly});
  }
}

void TFDAdaptedDataSet::applyColumnInfo() {
  for (int I = 0; I < Fields()->Count(); ++I) {
    TField* Field = Fields()->Fields(I);
    const int Column = ColumnOf(Field);
    if (Column < 0 || Column >= int(FColumns.size())) continue;
    const TColumnInfo& Info = FColumns[Column];
    Field->SetOrigin(Info.Origin);
    if (Info.InKey && Info.Updatable) Field->SetProviderFlags(Field->ProviderFlags() + TProviderFlags{pfInKey});
    if (Info.RowId) {
      // Keys never change identity by user edits; the database assigns them.
      Field->SetReadOnly(true);
      Field->SetAutoGenerateValue(arAutoInc);
    }
    if (!Info.Updatable) Field->SetReadOnly(true);
  }
  // The key: UpdateOptions.KeyFields, else the fields flagged pfInKey.
  FKeyColumns.clear();
  if (FUpdateTable.isEmpty()) return;
  std::vector<TField*> KeyFields;
  if (const String Names = UpdateOptions()->KeyFields(); !Names.isEmpty()) {
    GetFieldList(KeyFields, Names);
  } else {
    for (int I = 0; I < Fields()->Count(); ++I)
      if (TField* Field = Fields()->Fields(I); Field->ProviderFlags().Contains(pfInKey)) KeyFields.push_back(Field);
  }
  for (TField* Field : KeyFields) {
    const int Column = ColumnOf(Field);
    if (Column >= 0 && Column < int(FColumns.size()) && FColumns[Column].Updatable) FKeyColumns.push_back(Column);
  }
}

void TFDAdaptedDataSet::InternalOpen() {
  std::vector<TFDRow> Rows;
  const bool ByRanges = runQuery(Rows, TRun::Open);
  LoadRows(std::move(Rows));
  DeferColumns(FLongColumns);
  if (ByRanges) LoadByRanges();
  TFDDataSet::InternalOpen();
  applyColumnInfo();
}

void TFDAdaptedDataSet::InternalClose() {
  // Finalized with the result: no statement outlives what it serves.
  FLongValues = TFDStatement();
  FLongBatch = 0;
  TFDDataSet::InternalClose();
}

void TFDAdaptedDataSet::InternalInitFieldDefs() {
  std::vector<TFDRow> Rows;
  runQuery(Rows, TRun::Open);
}

bool TFDAdaptedDataSet::FetchRows(std::vector<TFDRow>& Rows) {
  runQuery(Rows, TRun::Refresh);
  return true;
}

// ---------------------------------------------------------------------------
// rows by master ranges

bool TFDAdaptedDataSet::rangesServe() const {
  if (FetchOptions()->Mode() != fmOnDemand || FLongColumns.empty() || !MasterSource() || MasterFields().isEmpty())
    return false;
  return std::all_of(FColumns.begin(), FColumns.end(),
                     [](const TColumnInfo& Info) { return Info.RowId || Info.Declared != ftUnknown; });
}

bool TFDAdaptedDataSet::FetchRange(const std::vector<int>& Columns, const std::vector<Variant>& Values,
                                   std::vector<TFDRow>& Rows) {
  // The statement's "=" finds what the view's comparison finds only for
  // integers in integer columns (an integer column keeps numbers as numbers).
  const bool Integers = std::all_of(Columns.begin(), Columns.end(), [this](int Column) {
    const TFieldType Type = FColumns[Column].Declared;
    return FColumns[Column].RowId || Type == ftInteger || Type == ftLargeint;
  });
  if (!Integers) return false;
  TFDWaitScope Wait;
  std::vector<Variant> Binds;
  const TFDStatement Command = prepareCommand(CommandText(), Binds, /*Later=*/true);
  QStringList Terms;
  for (std::size_t I = 0; I < Columns.size(); ++I) Terms.push_back(QStringLiteral("c%1 = :fd_range_%2").arg(Columns[I]).arg(I));
  const String SQL = scanSQL(Command, FLongColumns) + QStringLiteral(" WHERE ") + Terms.join(QStringLiteral(" AND "));
  Binds.clear();
  TFDStatement Scan = prepareCommand(SQL, Binds, /*Later=*/true);
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    const QByteArray Name = QStringLiteral(":fd_range_%1").arg(I).toUtf8();
    const int Index = sqlite3_bind_parameter_index(Scan.Handle(), Name.constData());
    Scan.Bind(Index, Values[I]);
    Binds[std::size_t(Index) - 1] = Values[I];
  }
  FConnection->Trace(SQL, Binds);
  const int Count = Scan.ColumnCount();
  TFDRowBuilder Builder;
  while (Scan.Step()) {
    for (int I = 0; I < Count; ++I) Builder.Add(Scan.Column(I));
    Rows.push_back(Builder.Finish());
  }
  return true;
}

void TFDAdaptedDataSet::FetchAll(std::vector<TFDRow>& Rows) { runQuery(Rows, TRun::Rest); }

std::vector<int> TFDAdaptedDataSet::KeyColumns() { return FKeyColumns; }

// ---------------------------------------------------------------------------
// long values on demand

std::vector<int> TFDAdaptedDataSet::deferrableColumns(const TFDStatement& Statement) {
  FLongKey.clear();
  const bool RowsOnDemand = FetchOptions()->Mode() == fmOnDemand;
  if ((!RowsOnDemand && FetchOptions()->Items().Contains(fiBlobs)) || FUpdateTable.isEmpty()) return {};
  // The rows of a compound statement come from several tables, while the
  // columns name the first one's.
  for (const char* Compound : {"UNION", "INTERSECT", "EXCEPT"})
    if (FDContainsKeyword(CommandText(), QLatin1String(Compound))) return {};
  const int Count = int(FColumns.size());
  auto resultColumn = [&](const String& Origin, bool RowId) {
    for (int I = 0; I < Count; ++I)
      if (FColumns[I].Updatable && (RowId ? FColumns[I].RowId : SameText(FColumns[I].Origin, Origin))) return I;
    return -1;
  };
  // The rowid finds a row again; else the whole primary key of a table
  // without one.  A result with neither reads everything ahead.
  if (const int RowId = resultColumn(String(), /*RowId=*/true); RowId >= 0) {
    FLongKey.push_back(RowId);
  } else {
    const TFDTableInfo& Table = FConnection->TableInfo(FUpdateSchema, FUpdateTable);
    for (int Position = 1; Position <= Table.KeyColumnCount; ++Position) {
      const auto Key = std::find_if(Table.Columns.begin(), Table.Columns.end(),
                                    [Position](const TFDTableInfo::TColumn& C) { return C.KeyPosition == Position; });
      const int Column = Key == Table.Columns.end() ? -1 : resultColumn(Key->Name, /*RowId=*/false);
      if (Column < 0) {
        FLongKey.clear();
        return {};
      }
      FLongKey.push_back(Column);
    }
    if (FLongKey.empty()) return {};
  }
  // The view's columns are compared across every row as soon as it opens.
  const std::vector<String> Compared = RowsOnDemand ? ViewFieldNames() : std::vector<String>();
  auto compared = [&](int I) {
    const String Name = utf8(sqlite3_column_name(Statement.Handle(), I));
    return std::any_of(Compared.begin(), Compared.end(), [&](const String& N) { return SameText(N, Name); });
  };
  std::vector<int> Long;
  for (int I = 0; I < Count; ++I) {
    int Size = 0;
    const bool InKey = std::find(FLongKey.begin(), FLongKey.end(), I) != FLongKey.end();
    if (!FColumns[I].Updatable || InKey) continue;
    // A type the values decide must be seen in the scan.
    const TFieldType Type = typeOfDeclared(utf8(sqlite3_column_decltype(Statement.Handle(), I)), Size);
    if (RowsOnDemand ? Type != ftUnknown && !compared(I) : isLong(Type)) Long.push_back(I);
  }
  return Long;
}

String TFDAdaptedDataSet::longValuesSQL(int Count) const {
  QStringList Keys;
  for (const int Column : FLongKey) Keys.push_back(FDQuoteName(FColumns[Column].Origin));
  QStringList Names = Keys;
  for (const int Column : FLongColumns) Names.push_back(FDQuoteName(FColumns[Column].Origin));
  QStringList Markers(FLongKey.size(), QStringLiteral("?"));
  const String Tuple = Markers.join(QStringLiteral(", "));
  const QStringList Tuples(Count, FLongKey.size() == 1 ? Tuple : u'(' + Tuple + u')');
  const String Where = FLongKey.size() == 1
                           ? QStringLiteral("%1 IN (%2)").arg(Keys.front(), Tuples.join(QStringLiteral(", ")))
                           : QStringLiteral("(%1) IN (VALUES %2)")
                                 .arg(Keys.join(QStringLiteral(", ")), Tuples.join(QStringLiteral(", ")));
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(Names.join(QStringLiteral(", ")), updateTableSQL(), Where);
}

QByteArray TFDAdaptedDataSet::longKeyOf(const TFDRow& Row) const { return packedKey(Row, FLongKey); }

void TFDAdaptedDataSet::rowGone(const TFDRow& Row) const {
  QStringList Key;
  for (const int Column : FLongKey)
    Key.push_back(FColumns[Column].Origin + QStringLiteral(" = ") + VarToStr(FDValueToVariant(Row.Value(Column))));
  FDExceptionFmt(FDConsts::SDeferredRowGone, {Key.join(QStringLiteral(", ")), FUpdateTable});
}

std::vector<TFDRow> TFDAdaptedDataSet::FetchDeferred(std::span<const TFDRow* const> Rows) {
  TFDCustomConnection* Connection = checkConnection();
  std::vector<TFDRow> Values(Rows.size());
  // An outer join's row without a row of the table: its values are Null.
  // Rows of a join may share one row of the table.
  std::unordered_map<QByteArray, std::vector<std::size_t>> Wanted;
  std::vector<const TFDRow*> Asked;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    if (QByteArray Key = longKeyOf(*Rows[I]); !Key.isEmpty()) {
      std::vector<std::size_t>& Places = Wanted[Key];
      if (Places.empty()) Asked.push_back(Rows[I]);
      Places.push_back(I);
      continue;
    }
    TFDRowBuilder Builder;
    for (std::size_t C = 0; C < FLongColumns.size(); ++C) Builder.Add(TFDValueRef());
    Values[I] = Builder.Finish();
  }
  if (Asked.empty()) return Values;
  const int Batch = std::max(FetchOptions()->RowsetSize(), int(Asked.size()));
  const String SQL = longValuesSQL(Batch);
  // Read where the transaction takes no lock for it (ReadHandle); the
  // statement follows that choice.
  if (!FLongValues.Handle() || FLongBatch != Batch ||
      sqlite3_db_handle(FLongValues.Handle()) != Connection->ReadHandle()) {
    FLongValues = Connection->PrepareRead(SQL);
    FLongBatch = Batch;
  }
  // A statement left on its row would hold the file's read lock.
  const TScopeExit Reset([Handle = FLongValues.Handle()] { sqlite3_reset(Handle); });
  std::vector<Variant> Binds;
  int Marker = 0;
  // The first row stands in for the places a short page leaves over.
  for (int I = 0; I < Batch; ++I)
    for (const int Column : FLongKey) {
      const TFDValueRef Value = Asked[std::size_t(I) < Asked.size() ? I : 0]->Value(Column);
      FLongValues.Bind(++Marker, Value);
      Binds.push_back(FDValueToVariant(Value));
    }
  Connection->Trace(SQL, Binds);
  const int KeyCount = int(FLongKey.size());
  TFDRowBuilder Builder;
  while (FLongValues.Step()) {
    for (int C = 0; C < KeyCount; ++C) Builder.Add(FLongValues.Column(C));
    const auto Places = Wanted.find(Builder.Finish().Bytes());
    if (Places == Wanted.end()) continue;
    for (std::size_t C = 0; C < FLongColumns.size(); ++C) Builder.Add(FLongValues.Column(KeyCount + int(C)));
    TFDRow Found = Builder.Finish();
    for (const std::size_t Place : Places->second) Values[Place] = Found.Clone();
  }
  if (Values.front().IsEmpty()) rowGone(*Rows.front());
  return Values;
}

bool TFDAdaptedDataSet::GetCanModify() { return TFDDataSet::GetCanModify() && !FUpdateTable.isEmpty(); }

int TFDAdaptedDataSet::ApplyLevel() { return FConnection ? FConnection->TransactionLevel() : 0; }

void TFDAdaptedDataSet::ExecSQL() {
  if (Active()) Close();
  TFDWaitScope Wait;
  std::vector<Variant> Binds;
  TFDStatement Statement = prepareCommand(CommandText(), Binds);
  FConnection->Trace(CommandText(), Binds);
  FRowsAffected = Statement.Run();
  FConnection->SchemaChanged();
}

// ---------------------------------------------------------------------------
// writing changes

String TFDAdaptedDataSet::updateTableSQL() const {
  const String Table = FDQuoteName(FUpdateTable);
  return SameText(FUpdateSchema, QStringLiteral("main")) ? Table : FDQuoteName(FUpdateSchema) + u'.' + Table;
}

std::vector<int> TFDAdaptedDataSet::updateColumns() const {
  std::vector<int> Columns;
  for (int I = 0; I < int(FColumns.size()); ++I)
    if (FColumns[I].Updatable) Columns.push_back(I);
  return Columns;
}

// Many rows of one apply store the same columns: their statements are
// prepared once and run again, and the quoted names are made once.
class TFDAdaptedDataSet::TApplyRun {
public:
  TApplyRun(TFDCustomConnection* Connection, const TFDAdaptedDataSet& DataSet)
      : Table(DataSet.updateTableSQL()), Columns(DataSet.updateColumns()), FConnection(Connection) {
    for (const int Column : Columns) Names.push_back(FDQuoteName(DataSet.FColumns[Column].Origin));
  }

  // SQL prepared (or made ready again), Binds bound, traced.
  TFDStatement& Bound(const String& SQL, const std::vector<Variant>& Binds) {
    auto Found = FPrepared.find(SQL);
    if (Found == FPrepared.end())
      Found = FPrepared.emplace(SQL, FConnection->Prepare(SQL)).first;
    else
      Found->second.Reset();
    TFDStatement& Statement = Found->second;
    for (std::size_t I = 0; I < Binds.size() && int(I) < Statement.ParamCount(); ++I)
      Statement.Bind(int(I) + 1, Binds[I]);
    FConnection->Trace(SQL, Binds);
    return Statement;
  }
  int Execute(const String& SQL, const std::vector<Variant>& Binds) { return Bound(SQL, Binds).Run(); }

  const String Table;
  const std::vector<int> Columns;  // the update columns
  QStringList Names;               // theirs, quoted
  String ReadBackSQL;              // made by the first insert

private:
  TFDCustomConnection* FConnection;
  std::map<String, TFDStatement> FPrepared;
};

void TFDAdaptedDataSet::ApplyItems(std::span<TFDApplyItem> Items) {
  if (FUpdateTable.isEmpty()) DatabaseError(DBConsts::SDataSetReadOnly, this);
  TFDCustomConnection* Connection = checkConnection();
  TFDWaitScope Wait;
  const String Savepoint = Connection->BeginApplySavepoint();
  try {
    {
      TApplyRun Run(Connection, *this);
      for (TFDApplyItem& Item : Items) applyItem(Run, Item);
    }
    Connection->EndApplySavepoint(Savepoint, /*Success=*/true);
  } catch (...) {
    for (TFDApplyItem& Item : Items) Item.ReadBack = TFDRow();
    try {
      Connection->EndApplySavepoint(Savepoint, /*Success=*/false);
    } catch (const EDatabaseError&) {
      // The apply's own error is the one to report; the engine ends the
      // savepoint with the transaction at the latest.
      HandleException(std::current_exception());
    }
    throw;
  }
}

String TFDAdaptedDataSet::whereClause(const TFDRow& Old, const std::vector<int>& Changed,
                                      std::vector<Variant>& Binds) const {
  std::vector<int> Columns = FKeyColumns;
  bool ByRowId = Columns.empty();
  switch (UpdateOptions()->UpdateMode()) {
    case upWhereKeyOnly:
      break;
    case upWhereChanged:
      for (const int Column : Changed)
        if (std::find(Columns.begin(), Columns.end(), Column) == Columns.end()) Columns.push_back(Column);
      break;
    case upWhereAll:
      Columns = updateColumns();
      break;
  }
  if (ByRowId) Columns = updateColumns();
  QStringList Terms;
  for (const int Column : Columns) {
    Terms.push_back(FDQuoteName(FColumns[Column].Origin) + QStringLiteral(" IS ?"));
    Binds.push_back(FDValueToVariant(Old.Value(Column)));
  }
  const String Condition = Terms.join(QStringLiteral(" AND "));
  if (!ByRowId) return QStringLiteral(" WHERE ") + Condition;
  // No key: one row with these values, whichever of equal rows comes first.
  return QStringLiteral(" WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)").arg(updateTableSQL(), Condition);
}

void TFDAdaptedDataSet::checkOneRow(int Changed) const {
  if (Changed != 1)
    throw EFDDBEngineException(Format(FDConsts::SUpdateRowCount, {FUpdateTable, Changed}), 0);
}

void TFDAdaptedDataSet::applyItem(TApplyRun& Run, TFDApplyItem& Item) {
  std::vector<Variant> Binds;
  switch (Item.Kind) {
    case TFDChangeKind::Insert: {
      QStringList Names;
      QStringList Markers;
      for (std::size_t I = 0; I < Run.Columns.size(); ++I) {
        const TFDValueRef Value = Item.New->Value(Run.Columns[I]);
        // Null columns are left to the table's defaults and the rowid.
        if (Value.IsNull()) continue;
        Names.push_back(Run.Names[qsizetype(I)]);
        Markers.push_back(QStringLiteral("?"));
        Binds.push_back(FDValueToVariant(Value));
      }
      const String SQL = Names.isEmpty()
                             ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Run.Table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(Run.Table, Names.join(QStringLiteral(", ")),
                                        Markers.join(QStringLiteral(", ")));
      Run.Execute(SQL, Binds);
      readBack(Run, Item);
      break;
    }
    case TFDChangeKind::Modify: {
      std::vector<int> Changed;
      for (const int Column : Run.Columns)
        if (!FDIdenticalValues(Item.Old->Value(Column), Item.New->Value(Column))) Changed.push_back(Column);
      if (Changed.empty()) return;
      QStringList Sets;
      for (const int Column : Changed) {
        Sets.push_back(FDQuoteName(FColumns[Column].Origin) + QStringLiteral(" = ?"));
        Binds.push_back(FDValueToVariant(Item.New->Value(Column)));
      }
      const String SQL = QStringLiteral("UPDATE %1 SET %2").arg(Run.Table, Sets.join(QStringLiteral(", "))) +
                         whereClause(*Item.Old, Changed, Binds);
      checkOneRow(Run.Execute(SQL, Binds));
      break;
    }
    case TFDChangeKind::Delete: {
      const String SQL = QStringLiteral("DELETE FROM %1").arg(Run.Table) + whereClause(*Item.Old, {}, Binds);
      checkOneRow(Run.Execute(SQL, Binds));
      break;
    }
  }
}

void TFDAdaptedDataSet::readBack(TApplyRun& Run, TFDApplyItem& Item) {
  if (Run.ReadBackSQL.isEmpty())
    Run.ReadBackSQL =
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(Run.Names.join(QStringLiteral(", ")), Run.Table);
  const std::vector<Variant> Binds{Variant(Int64(sqlite3_last_insert_rowid(FConnection->SQLiteHandle())))};
  TFDStatement& Statement = Run.Bound(Run.ReadBackSQL, Binds);
  if (!Statement.Step()) return;
  // The stored values of the table's columns; the other columns as posted.
  TFDRowBuilder Builder;
  std::size_t Next = 0;
  for (int Column = 0; Column < int(FColumns.size()); ++Column) {
    if (Next < Run.Columns.size() && Run.Columns[Next] == Column)
      Builder.Add(Statement.Column(int(Next++)));
    else
      Builder.Add(Item.New->Value(Column));
  }
  Item.ReadBack = Builder.Finish();
  Statement.Reset();
}

// ---------------------------------------------------------------------------
// TFDQuery

TFDQuery::TFDQuery(TComponent* AOwner) : TFDAdaptedDataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = TNotifyEvent(this, &TFDQuery::sqlChanged);
}

void TFDQuery::DescribeProperties(TPropertyTable& Props) {
  Props.Add("SQL", &TFDQuery::SQL, &TFDQuery::SetSQL);
}

TStrings* TFDQuery::SQL() const { return FSQL.get(); }

void TFDQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

String TFDQuery::CommandText() { return FSQL->Text(); }

void TFDQuery::sqlChanged(TObject*) { CommandChanged(); }

// ---------------------------------------------------------------------------
// TFDTable, TFDStoredProc, TFDMemTable

void TFDTable::DescribeProperties(TPropertyTable& Props) {
  Props.Add("TableName", &TFDTable::TableName, &TFDTable::SetTableName);
}

void TFDTable::SetTableName(const String& Value) {
  if (Value == FTableName) return;
  FTableName = Value;
  CommandChanged();
}

String TFDTable::CommandText() {
  return FTableName.isEmpty() ? String() : QStringLiteral("SELECT * FROM ") + FDQuoteName(FTableName);
}

void TFDStoredProc::DescribeProperties(TPropertyTable& Props) {
  Props.Add("StoredProcName", &TFDStoredProc::StoredProcName, &TFDStoredProc::SetStoredProcName);
}

void TFDStoredProc::ExecProc() { FDException(FDConsts::SStoredProcNotSupported); }

void TFDStoredProc::InternalOpen() { FDException(FDConsts::SStoredProcNotSupported); }

void TFDMemTable::InternalOpen() {
  LoadRows({});
  TFDDataSet::InternalOpen();
}

void TFDMemTable::InternalInitFieldDefs() { TFDDataSet::InternalInitFieldDefs(); }
bool TFDMemTable::GetCanModify() { return TFDDataSet::GetCanModify(); }
void TFDMemTable::ApplyItems(std::span<TFDApplyItem> Items) { TFDDataSet::ApplyItems(Items); }
int TFDMemTable::ApplyLevel() { return TFDDataSet::ApplyLevel(); }
bool TFDMemTable::FetchRows(std::vector<TFDRow>& Rows) { return TFDDataSet::FetchRows(Rows); }
