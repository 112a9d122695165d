/*
 * Builds the insert, update or delete statement for a changed memory record and fetches keys that
 * the database server generates. The statement text comes from the driver's dynamic SQL settings
 * and the record's update status. Descendants put a server's key query either before the insert,
 * by overriding UpdateRecord, or into GetBackUpdatedValues, which reads the key back into the
 * record. Those queries share one path through the driver's service command. A registry holds the
 * operation classes and a default instance; it has to be initialized before a class is registered
 * or the class list is read.
 */
#include "gridlib/memtable/serverspecoperations.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/sqldatadriver.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/db/params.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

#include <cassert>
#include <memory>

namespace {

// A column list line is emitted once it grows past this many characters.
constexpr qsizetype MaxColumnListLineLength = 70;

// Exists from InitializeServerSpecOperationsEh to FinalizeServerSpecOperationsEh. Classes keeps
// the order of registration, and DefaultOperations is owned here, so pointers to it end with the
// state.
struct TServerSpecOperationsUnitState {
  std::vector<TServerSpecOperationsClassEh> Classes;
  std::unique_ptr<TServerSpecOperationsEh> DefaultOperations;
};

TServerSpecOperationsUnitState* GServerSpecState = nullptr;

// Accepts a letter or underscore followed by letters, digits or underscores: "ORDER_2" passes,
// while "2ORDER", "Unit Price" and an empty name do not. Letters are judged by Unicode, so
// accented ones pass too.
bool isPlainIdentifier(const String& Name) {
  if (Name.isEmpty() || !(Name[0].isLetter() || Name[0] == u'_')) return false;
  for (Char C : Name)
    if (!(C.isLetterOrNumber() || C == u'_')) return false;
  return true;
}

// A table, column, sequence or generator name as the statement spells it:
// plain identifiers (dotted ones too, "schema.table") as they are, anything
// else double-quoted with inner quotes doubled.
String sqlName(const String& Name) {
  bool Plain = true;
  // Each part between dots is checked alone, so "dbo.Orders" stays as it is while "Order Details"
  // ends up in double quotes.
  for (const String& Part : Name.split(u'.')) Plain = Plain && isPlainIdentifier(Part);
  if (Plain) return Name;
  return u'"' + String(Name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The parameter marker for field Name; a name the marker syntax cannot
// carry is refused rather than written into the statement.
String paramName(const String& Name) {
  // Stricter than sqlName: a dot or a space can be written in a column name, but would end a
  // parameter marker early. "Unit Price" is therefore refused here although sqlName would quote
  // it.
  if (!isPlainIdentifier(Name))
    DatabaseError(Format(QStringLiteral("Field name \"%s\" cannot be a parameter of a generated SQL statement"),
                         {Name}));
  return Name;
}

// Writes one parenthesized list over several AddNames calls. The open line and the separator carry
// over from call to call, so names from a second list continue the first, and Finish has to come
// last, to emit the open line with its closing bracket.
class TColumnListWriter {
public:
  TColumnListWriter(TStrings* SQL, TCustomSQLDataDriverEh* Driver, TUpdateStatus Status, bool AsParams)
      : FSQL(SQL), FDriver(Driver), FStatus(Status), FAsParams(AsParams) {}

  // Adds the names of Names, skipping those in Skip (when given) and those
  // the driver leaves out of its dynamic SQL.
  void AddNames(const TStrings& Names, const TStrings* Skip) {
    for (Integer I = 0; I < Names.Count(); ++I) {
      const String Name = Names.Strings(I);
      if (Skip && Skip->IndexOf(Name) >= 0) continue;
      // The answer depends on status and name, not on whether columns or markers are being
      // written, so both lists go through the same filter.
      if (!FDriver->IsDynaSQLField(FStatus, Name)) continue;
      FLine += FSeparator + (FAsParams ? u':' + paramName(Name) : sqlName(Name));
      // Empty until the first name is written, so skipped names at the start leave no stray comma.
      FSeparator = QStringLiteral(", ");
      // A line is broken after the name that takes it past the limit, and the comma then opens the
      // next line, as in "   , CITY". The last name of a list never breaks the line.
      if (FLine.length() > MaxColumnListLineLength && I != Names.Count() - 1) {
        FSQL->Add(FLine);
        FLine = QStringLiteral("   ");
      }
    }
  }
  void Finish() { FSQL->Add(FLine + u')'); }

private:
  TStrings* FSQL;
  TCustomSQLDataDriverEh* FDriver;
  TUpdateStatus FStatus;
  bool FAsParams;
  String FLine = QStringLiteral("  (");
  String FSeparator;
};

// Keys that are also update fields are skipped in the first pass and written in the second, so no
// column is named twice on their account. Keys "ID" with fields "NAME,CITY" give "(ID, NAME,
// CITY)"; with fields "NAME,ID" they give "(NAME, ID)". With AsParams the same order comes out as
// ":NAME, :ID".
void addColumnList(TStrings* SQL, TCustomSQLDataDriverEh* Driver, TUpdateStatus Status, const TStrings& Keys,
                   const TStrings& UpdateFields, bool AsParams) {
  TColumnListWriter Writer(SQL, Driver, Status, AsParams);
  Writer.AddNames(Keys, &UpdateFields);
  Writer.AddNames(UpdateFields, nullptr);
  Writer.Finish();
}

bool isInserted(TMemoryRecordEh* MemRec) { return MemRec->UpdateStatus() == usInserted; }

}  // namespace

// ---------------------------------------------------------------------------
// TServerSpecOperationsEh

void TServerSpecOperationsEh::GenerateWhereClause(const String& KeyFields, TStrings* SQL) {
  TStringList Keys;
  Keys.SetCommaText(KeyFields);
  if (Keys.Count() == 0) return;
  SQL->Add(QStringLiteral("where"));
  for (Integer I = 0; I < Keys.Count(); ++I) {
    // The OLD_ prefix keeps the key's parameter apart from the one for the field's new value, so
    // an update can change a key and still find its row. Keys "ID,LINE" give " ID = :OLD_ID and"
    // followed by " LINE = :OLD_LINE".
    String Line = Format(QStringLiteral(" %s = :OLD_%s"), {sqlName(Keys.Strings(I)), paramName(Keys.Strings(I))});
    if (I < Keys.Count() - 1) Line += QStringLiteral(" and");
    SQL->Add(Line);
  }
}

// Collects the names whose old and current values differ, in the order of Fields. ChangedFields is
// emptied before Fields is read, so the two have to be different lists. A name the record's
// structure does not know raises an exception.
void TServerSpecOperationsEh::GetChangedFields(TMemoryRecordEh* MemRec, TStrings* Fields, TStrings* ChangedFields) {
  ChangedFields->Clear();
  TMTDataStructEh* Struct = MemRec->DataStruct();
  for (Integer I = 0; I < Fields->Count(); ++I) {
    const String Name = Fields->Strings(I);
    TMTDataFieldEh* Field = Struct->FindField(Name);
    if (!Field)
      throw Exception(Format(QStringLiteral("Invalid field name \"%s\" in field list \"%s\""),
                             {Name, Fields->CommaText()}));
    const Integer Index = Field->Index();
    if (!VariantsEqualEh(MemRec->GetDataValue(Index, dvvOldValueEh), MemRec->GetDataValue(Index, dvvValueEh)))
      ChangedFields->Add(Name);
  }
}

// Hands the record to the driver and passes its result on. Descendants that need a key before the
// insert fetch it first and then call this.
Integer TServerSpecOperationsEh::UpdateRecord(TCustomSQLDataDriverEh* SQLDataDriver, TMemTableDataEh* MemTableData,
                                              TMemoryRecordEh* MemRec) {
  return SQLDataDriver->DoUpdateRecord(MemTableData, MemRec);
}

// Reads nothing back; servers that generate keys during the insert override it.
void TServerSpecOperationsEh::GetBackUpdatedValues(TMemoryRecordEh*, TCustomSQLCommandEh*, TDataSet*) {}

// Leaves the command text empty when there is nothing to execute: for a modified record without
// fields to set, and for a status other than inserted, modified or deleted.
void TServerSpecOperationsEh::GenerateDynaSQLCommand(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command) {
  TCustomSQLDataDriverEh* Driver = Command->DataDriver();
  assert(Driver && "dynamic SQL needs a command of a driver");
  TDynaSQLParamsEh* Params = Driver->DynaSQLParams();
  Command->SetCommandType(cthUpdateQuery);
  Command->CommandText()->Clear();

  const TUpdateStatus Status = MemRec->UpdateStatus();
  TStringList UpdateFields;
  Params->GetUpdateFields(&UpdateFields, MemRec);
  // Only a modified record is narrowed to its changed fields; an insert keeps the full list.
  if (Params->SkipUnchangedFields() && Status == usModified) {
    TStringList Changed;
    GetChangedFields(MemRec, &UpdateFields, &Changed);
    UpdateFields.Assign(&Changed);
  }
  TStringList Keys;
  Keys.SetCommaText(Params->KeyFields());
  const String Table = sqlName(Params->UpdateTable());

  TStringList SQL;
  switch (Status) {
    case usInserted:
      SQL.Add(Format(QStringLiteral("insert into %s"), {Table}));
      // Both lists are built from the same keys, fields and status, so each column lines up with
      // its marker in the values list.
      addColumnList(&SQL, Driver, Status, Keys, UpdateFields, /*AsParams=*/false);
      SQL.Add(QStringLiteral("values"));
      addColumnList(&SQL, Driver, Status, Keys, UpdateFields, /*AsParams=*/true);
      break;
    case usModified:
      // Without this return the statement would be an "update ... set" with no assignments.
      if (UpdateFields.Count() == 0) return;
      SQL.Add(Format(QStringLiteral("update %s"), {Table}));
      SQL.Add(QStringLiteral("set"));
      for (Integer I = 0; I < UpdateFields.Count(); ++I) {
        // Each assignment but the last ends in a comma: fields A and B give " A = :A," and " B =
        // :B".
        const String Separator = I < UpdateFields.Count() - 1 ? QStringLiteral(",") : String();
        SQL.Add(Format(QStringLiteral(" %s = :%s%s"),
                       {sqlName(UpdateFields.Strings(I)), paramName(UpdateFields.Strings(I)), Separator}));
      }
      GenerateWhereClause(Params->KeyFields(), &SQL);
      break;
    case usDeleted:
      SQL.Add(Format(QStringLiteral("delete from %s"), {Table}));
      GenerateWhereClause(Params->KeyFields(), &SQL);
      break;
    default: return;
  }
  // The text reaches the command only once it is complete. If a field name is refused on the way,
  // the command is left with the empty text set at the start.
  Command->SetCommandText(&SQL);
}

// Runs SQL on the driver's service command, not on the command that carries the record's
// statement, and returns the value of the first field. A missing data set or one without fields
// raises an error that quotes the statement.
Variant TServerSpecOperationsEh::FetchServerValue(TCustomSQLDataDriverEh* SQLDataDriver, const String& SQL) {
  TCustomSQLCommandEh* Command = SQLDataDriver->ServiceCommand();
  Command->CommandText()->SetText(SQL);
  Command->SetCommandType(cthSelectQuery);
  // The key statements take no parameters; the command must not carry over
  // those of the record statement it ran before.  The base command has none.
  if (TParams* Params = Command->GetParams()) {
    Params->Clear();
    Command->SetParams(Params);
  }
  TDataSet* Cursor = nullptr;
  bool FreeOnEof = false;
  Command->Execute(Cursor, FreeOnEof);
  // Set up before the checks below, so the cursor is also freed when one of them raises. It is
  // freed only if the command handed it over through FreeOnEof. The returned value is made before
  // this runs.
  const TScopeExit FreeIt([&] {
    if (Cursor && FreeOnEof) Cursor->Free();
  });
  if (!Cursor) DatabaseError(Format(QStringLiteral("No data set returned by \"%s\""), {SQL}), SQLDataDriver);
  if (!Cursor->Active()) Cursor->Open();
  if (Cursor->Fields()->Count() == 0)
    DatabaseError(Format(QStringLiteral("No field returned by \"%s\""), {SQL}), SQLDataDriver);
  return Cursor->Fields()->Fields(0)->Value();
}

// Callers take an empty result to mean that the parameter is not configured and skip the step that
// depends on it.
String TServerSpecOperationsEh::SpecParam(TCustomSQLDataDriverEh* SQLDataDriver, const char* Name) {
  return SQLDataDriver->SpecParams()->Values(QLatin1String(Name));
}

void TServerSpecOperationsEh::FetchIntoField(TCustomSQLDataDriverEh* SQLDataDriver, TMemoryRecordEh* MemRec,
                                             const String& FieldName, const String& SQL) {
  // Checked before the statement runs, so no query is sent when the result would have no field to
  // go to.
  if (FieldName.isEmpty() || !MemRec->DataStruct()->FindField(FieldName)) return;
  MemRec->SetDataValues(FieldName, dvvValueEh, FetchServerValue(SQLDataDriver, SQL));
}

// ---------------------------------------------------------------------------
// descendants

Integer TOracleSpecOperationsEh::UpdateRecord(TCustomSQLDataDriverEh* SQLDataDriver, TMemTableDataEh* MemTableData,
                                              TMemoryRecordEh* MemRec) {
  const String Sequence = SpecParam(SQLDataDriver, SpecParamSequenceEh);
  if (isInserted(MemRec) && !Sequence.isEmpty()) {
    const Variant Value =
        FetchServerValue(SQLDataDriver, Format(QStringLiteral("SELECT %s.curval FROM dual"), {sqlName(Sequence)}));
    const String Field = SpecParam(SQLDataDriver, SpecParamSequenceFieldEh);
    // Written before the base call, so the record already carries the value when the driver
    // processes it. Without a known field the value is dropped and the insert goes on.
    if (!Field.isEmpty() && MemRec->DataStruct()->FindField(Field)) MemRec->SetDataValues(Field, dvvValueEh, Value);
  }
  return TServerSpecOperationsEh::UpdateRecord(SQLDataDriver, MemTableData, MemRec);
}

void TMSSQLSpecOperationsEh::GetBackUpdatedValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                  TDataSet*) {
  // Updated and deleted records get no new key from the server, so nothing is queried for them.
  if (!isInserted(MemRec)) return;
  TCustomSQLDataDriverEh* Driver = Command->DataDriver();
  // @@IDENTITY belongs to the session, so the service command has to run on the connection that
  // did the insert.
  FetchIntoField(Driver, MemRec, SpecParam(Driver, SpecParamAutoIncrementFieldEh), QStringLiteral("SELECT @@IDENTITY"));
}

// GEN_ID adds Increment to the generator and returns the result: 1 draws a new number, 0 reads the
// current one. RDB$DATABASE holds a single row, so the select yields one value.
String TInterbaseSpecOperationsEh::generatorStatement(const String& Generator, Integer Increment) {
  return Format(QStringLiteral("SELECT GEN_ID(%s, %d) FROM RDB$DATABASE"), {sqlName(Generator), Increment});
}

Integer TInterbaseSpecOperationsEh::UpdateRecord(TCustomSQLDataDriverEh* SQLDataDriver,
                                                 TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec) {
  const String Generator = SpecParam(SQLDataDriver, SpecParamGeneratorEh);
  if (isInserted(MemRec) && !Generator.isEmpty()) {
    // Draws the key ahead of the insert, so that the record can hold it before the driver builds
    // or runs its statement.
    const Variant Value = FetchServerValue(SQLDataDriver, generatorStatement(Generator, 1));
    const String Field = SpecParam(SQLDataDriver, SpecParamGeneratorFieldEh);
    if (!Field.isEmpty() && MemRec->DataStruct()->FindField(Field)) MemRec->SetDataValues(Field, dvvValueEh, Value);
  }
  return TServerSpecOperationsEh::UpdateRecord(SQLDataDriver, MemTableData, MemRec);
}

void TInterbaseSpecOperationsEh::GetBackUpdatedValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                      TDataSet*) {
  if (!isInserted(MemRec)) return;
  TCustomSQLDataDriverEh* Driver = Command->DataDriver();
  const String Generator = SpecParam(Driver, SpecParamGeneratorEh);
  if (Generator.isEmpty()) return;
  // An increment of 0 leaves the generator where it stands, so reading back uses up no number.
  FetchIntoField(Driver, MemRec, SpecParam(Driver, SpecParamGeneratorFieldEh), generatorStatement(Generator, 0));
}

void TMSAccessSpecOperationsEh::GetBackUpdatedValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                     TDataSet*) {
  if (!isInserted(MemRec)) return;
  TCustomSQLDataDriverEh* Driver = Command->DataDriver();
  // As on SQL Server, the value is kept per connection and has to be read on the one that inserted
  // the row.
  FetchIntoField(Driver, MemRec, SpecParam(Driver, SpecParamAutoIncrementFieldEh), QStringLiteral("SELECT @@IDENTITY"));
}

void TInformixSpecOperationsEh::GetBackUpdatedValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                     TDataSet*) {
  if (!isInserted(MemRec)) return;
  TCustomSQLDataDriverEh* Driver = Command->DataDriver();
  // DBINFO returns the last serial value inserted in the session. The tabid condition narrows
  // systables to one row, so the value comes back once.
  FetchIntoField(Driver, MemRec, SpecParam(Driver, SpecParamAutoIncrementFieldEh),
                 QStringLiteral("select DBINFO(\"sqlca.sqlerrd1\") from systables where tabid=1"));
}

// ---------------------------------------------------------------------------
// registry

void RegisterServerSpecOperationsEh(TServerSpecOperationsClassEh OperationsClass) {
  assert(GServerSpecState && "the server operations registry is not started");
  const String Name = OperationsClass->GetServerTypeName();
  // Names are compared without regard to case, so "Oracle" and "ORACLE" count as the same server
  // type. A duplicate raises before the list is touched.
  for (TServerSpecOperationsClassEh Registered : GServerSpecState->Classes)
    if (SameText(Registered->GetServerTypeName(), Name))
      throw Exception(Format(QStringLiteral("Server type w ith name: \"%s\" is already registered"), {Name}));
  GServerSpecState->Classes.push_back(OperationsClass);
}

// The reference points into the registry itself: later registrations show through it, and it is
// invalid after finalization.
const std::vector<TServerSpecOperationsClassEh>& ServerSpecOperationsClassesEh() {
  assert(GServerSpecState && "the server operations registry is not started");
  return GServerSpecState->Classes;
}

// Returns null while the registry is not started, where the class list asserts instead.
TServerSpecOperationsEh* DefaultServerSpecOperationsEh() {
  return GServerSpecState ? GServerSpecState->DefaultOperations.get() : nullptr;
}

namespace {

template <class T>
TServerSpecOperationsClassEh operationsClass() {
  return static_cast<TServerSpecOperationsClassEh>(T::StaticClass());
}

}  // namespace

void InitializeServerSpecOperationsEh() {
  assert(!GServerSpecState && "the server operations registry is started twice");
  // Has to be set before the loop, because registration asserts on it.
  GServerSpecState = new TServerSpecOperationsUnitState;
  for (TServerSpecOperationsClassEh C :
       {operationsClass<TServerSpecOperationsEh>(), operationsClass<TOracleSpecOperationsEh>(),
        operationsClass<TMSSQLSpecOperationsEh>(), operationsClass<TInterbaseSpecOperationsEh>(),
        operationsClass<TInformixSpecOperationsEh>(), operationsClass<TDB2SpecOperationsEh>(),
        operationsClass<TSybaseSpecOperationsEh>(), operationsClass<TMSAccessSpecOperationsEh>()})
    RegisterServerSpecOperationsEh(C);
  GServerSpecState->DefaultOperations = std::make_unique<TServerSpecOperationsEh>();
}

// Destroys the class list and the default instance. Resetting the pointer makes the default read
// as null again and lets the registry be started anew; without a prior start the call does
// nothing.
void FinalizeServerSpecOperationsEh() {
  delete GServerSpecState;
  GServerSpecState = nullptr;
}
