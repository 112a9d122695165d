/*
 * Runs the SQL that fetches, refreshes and writes back a memory table's records. A driver makes
 * its five commands on first use, plus a service command for generated statements; a command's
 * final text is its own text with the driver's macros put in, rebuilt once marked obsolete. A
 * write goes from DefaultUpdateRecord to DoUpdateRecord, which picks or generates the statement,
 * fills the parameters, executes it and reads server values back. At several of these steps the
 * connection provider, then the process-wide resolver, can take over by setting Processed.
 * InitializeSQLDataDriverEh has to run before a resolver or a design procedure is set.
 */
#include "gridlib/memtable/sqldatadriver.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/serverspecoperations.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/params.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The unit's process-wide state, made at start-up and freed at shutdown.
struct TSQLDataDriverUnitState {
  // Owned here, and empty after SetSQLDataDriverResolver(nullptr), so callers of
  // SQLDataDriverResolver test the pointer even while the unit is running.
  std::unique_ptr<TSQLDataDriverResolver> Resolver;
  // In registration order: the first registered wins a tie.
  std::vector<std::pair<TClass, TDesignDataBaseProcEh>> DesignDataBaseProcs;
};

// Null before start-up and after shutdown. SQLDataDriverResolver tolerates that and answers
// nullptr, while unitState asserts.
TSQLDataDriverUnitState* GDataDriverState = nullptr;

TSQLDataDriverUnitState& unitState() {
  assert(GDataDriverState && "the SQL data driver unit is not started (InitializeSQLDataDriverEh)");
  return *GDataDriverState;
}

// Parent steps from C up to Ancestor; -1 when C does not descend from it.
int inheritanceDistance(TClass C, TClass Ancestor) {
  // Counting from 0 makes the class itself the nearest match: for a class whose parent is Ancestor
  // the loop answers 1, for the grandparent 2.
  int Steps = 0;
  for (; C; C = C->ClassParent(), ++Steps)
    if (C == Ancestor) return Steps;
  return -1;
}

// FreeOnEof tells whether the executing party handed the cursor over. If not, the cursor belongs
// to someone else and is only forgotten here.
void freeCursor(TDataSet*& Cursor, bool FreeOnEof) {
  if (Cursor && FreeOnEof) Cursor->Free();
  Cursor = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomSQLCommandEh

TCustomSQLCommandEh::TCustomSQLCommandEh(TCustomSQLDataDriverEh* ADataDriver)
    : FCommandText(new TStringList), FDataDriver(ADataDriver), FFinalCommandText(new TStringList) {
  // Hooked on the list itself, so editing CommandText() line by line is noticed as well as
  // assigning a whole text through SetCommandText.
  FCommandText->OnChange = TNotifyEvent(this, &TCustomSQLCommandEh::commandTextChangedEvent);
}

TCustomSQLCommandEh::~TCustomSQLCommandEh() {
  FCommandText->Free();
  FFinalCommandText->Free();
}

void TCustomSQLCommandEh::DescribeProperties(TPropertyTable& Props) {
  using T = TCustomSQLCommandEh;
  Props.Add("CommandText", &T::CommandText, &T::SetCommandText);
  Props.Add("CommandType", &T::CommandType, &T::SetCommandType).Stored(&T::IsCommandTypeStored);
}

// The text is formed on reading, not on change: any number of edits or macro changes in between
// cost one rebuild.
TStrings* TCustomSQLCommandEh::FinalCommandText() {
  if (FFinalCommandTextObsolete) FormFinalCommandText();
  return FFinalCommandText;
}

// A Source of another class, or a null one, is ignored without an error. The text is copied into
// this command's own list, so its OnChange stays connected to this command.
void TCustomSQLCommandEh::Assign(TPersistent* Source) {
  auto* Command = dynamic_cast<TCustomSQLCommandEh*>(Source);
  if (!Command) return;
  SetCommandText(Command->CommandText());
  SetCommandType(Command->CommandType());
}

TSQLCommandTypeEh TCustomSQLCommandEh::DefaultCommandType() {
  return FDataDriver ? FDataDriver->DefaultCommandTypeOf(this) : cthSelectQuery;
}

TStrings* TCustomSQLCommandEh::GetCommandText() { return FCommandText; }

TSQLCommandTypeEh TCustomSQLCommandEh::GetCommandType() { return FCommandType; }

// The final text is marked obsolete before the driver is told, so whatever the driver triggers in
// response cannot read the old statement.
void TCustomSQLCommandEh::CommandTextChanged(TObject*) {
  FinalCommandTextObsolete();
  if (FDataDriver) FDataDriver->CommandTextChanged(this);
}

void TCustomSQLCommandEh::SetCommandText(TStrings* Value) { FCommandText->Assign(Value); }

void TCustomSQLCommandEh::SetCommandType(TSQLCommandTypeEh Value) { FCommandType = Value; }

// The first party to set Processed ends the search; an unprocessed provider result is replaced by
// the resolver's if there is one. When both decline or are absent, FExecutedByNobody becomes true,
// and DoUpdateRecord turns that into an error. With neither present the result is -1.
Integer TCustomSQLCommandEh::Execute(TDataSet*& Cursor, bool& FreeOnEof) {
  Cursor = nullptr;
  FExecutedByNobody = false;
  bool Processed = false;
  Integer Result = -1;
  if (IConnectionProviderEh* Provider = FDataDriver ? FDataDriver->GetConnectionProvider() : nullptr) {
    Result = Provider->ExecuteCommand(FDataDriver, this, Cursor, FreeOnEof, Processed);
    if (Processed) return Result;
  }
  if (TSQLDataDriverResolver* Resolver = SQLDataDriverResolver())
    Result = Resolver->ExecuteCommand(FDataDriver, this, Cursor, FreeOnEof, Processed);
  FExecutedByNobody = !Processed;
  return Result;
}

// This class keeps no parameters, so RebuildParams, RefreshParams and SetParams below do nothing.
// Drivers test for nullptr before they walk the list.
TParams* TCustomSQLCommandEh::GetParams() { return nullptr; }

// Each macro works on the result of the one before: filter, sort order, then the named macros in
// list order. A later macro is therefore expanded inside an earlier one's value, but not the
// reverse. With A = "%B%" listed before B = "1", the text "%A%" ends as "1" if the names are
// written "%A%" and "%B%"; listed the other way round it ends as "%B%".
void TCustomSQLCommandEh::FormFinalCommandText() {
  String Text = FCommandText->Text();
  if (FDataDriver) {
    TMacroVarsEh* MacroVars = FDataDriver->MacroVars();
    TSpecMacrosEh* Spec = MacroVars->SpecMacros();
    if (MacroVars->SpecMacrosUsages().Contains(smuUseFilterMacroEh))
      Text = TMacroVarsEh::SubstituteMacro(Text, Spec->FilterMacroName(), Spec->FilterMacroValue());
    if (MacroVars->SpecMacrosUsages().Contains(smuUseSortOrderMacroEh))
      Text = TMacroVarsEh::SubstituteMacro(Text, Spec->SortOrderMacroName(), Spec->SortOrderMacroValue());
    TStringVarsEh* Macros = MacroVars->Macros();
    for (Integer I = 0; I < Macros->Count(); ++I)
      Text = TMacroVarsEh::SubstituteMacro(Text, Macros->Items(I)->Name(), Macros->Items(I)->Value());
  }
  // Only FCommandText has the change handler, so filling this list does not mark the text obsolete
  // again.
  FFinalCommandText->SetText(Text);
  FFinalCommandTextObsolete = false;
}

void TCustomSQLCommandEh::RebuildParams() {}

void TCustomSQLCommandEh::RefreshParams(TMemoryRecordEh*, TDataValueVersionEh) {}

void TCustomSQLCommandEh::SetParams(TParams*) {}

TPersistent* TCustomSQLCommandEh::GetOwner() { return FDataDriver; }

// ---------------------------------------------------------------------------
// TDynaSQLParamsEh

void TDynaSQLParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDynaSQLParamsEh;
  Props.Add("UpdateTable", &T::UpdateTable, &T::SetUpdateTable);
  Props.Add("UpdateFields", &T::UpdateFields, &T::SetUpdateFields);
  Props.Add("KeyFields", &T::KeyFields, &T::SetKeyFields);
  Props.Add("SkipUnchangedFields", &T::SkipUnchangedFields, &T::SetSkipUnchangedFields).Default(false);
  Props.Add("Options", &T::Options, &T::SetOptions).Default(TDynaSQLOptionsEh{});
}

// FDataDriver is not copied: the receiver goes on describing its own driver and asks that driver's
// provider for columns.
void TDynaSQLParamsEh::Assign(TPersistent* Source) {
  auto* Params = dynamic_cast<TDynaSQLParamsEh*>(Source);
  if (!Params) {
    TPersistent::Assign(Source);
    return;
  }
  FUpdateTable = Params->FUpdateTable;
  FUpdateFields = Params->FUpdateFields;
  FKeyFields = Params->FKeyFields;
  FSkipUnchangedFields = Params->FSkipUnchangedFields;
  FOptions = Params->FOptions;
  FUpdateFieldListSource = Params->FUpdateFieldListSource;
}

// Yields the columns a generated statement may write, either from the UpdateFields comma text as
// it stands or worked out from the table's columns on the server.
void TDynaSQLParamsEh::GetUpdateFields(TStrings* List, TMemoryRecordEh* MemRec) {
  if (FUpdateFieldListSource == tflsListPropertyEh) {
    List->SetCommaText(FUpdateFields);
    return;
  }
  IConnectionProviderEh* Provider = FDataDriver ? FDataDriver->GetConnectionProvider() : nullptr;
  // Without a provider the list is left as the caller passed it, not cleared.
  if (!Provider) return;
  TStringList Columns;
  Provider->GetTableFieldList(FUpdateTable, &Columns);
  TStringList Keys;
  Keys.SetCommaText(FKeyFields);
  // Key columns are taken out, so a key is not written as an ordinary field in this mode; a key
  // the table does not have is skipped.
  for (Integer I = 0; I < Keys.Count(); ++I)
    if (const Integer Index = Columns.IndexOf(Keys.Strings(I)); Index >= 0) Columns.Delete(Index);
  List->Clear();
  TMTDataStructEh* Struct = MemRec->DataStruct();
  // Walking the record's structure gives its field order and drops fields that are not columns.
  // With columns ID, NAME, PRICE, key ID and a record of PRICE, NAME, TOTAL, the list becomes
  // PRICE, NAME. The spelling added is the one from the table's list.
  for (Integer I = 0; I < Struct->Count(); ++I)
    if (const Integer Index = Columns.IndexOf(Struct->GetDataField(I)->FieldName()); Index >= 0)
      List->Add(Columns.Strings(Index));
}

TPersistent* TDynaSQLParamsEh::GetOwner() { return FDataDriver; }

// ---------------------------------------------------------------------------
// TSpecMacrosEh

void TSpecMacrosEh::DescribeProperties(TPropertyTable& Props) {
  using T = TSpecMacrosEh;
  Props.Add("FilterMacroName", &T::FilterMacroName, &T::SetFilterMacroName).Stored(&T::isFilterMacroNameStored);
  Props.Add("SortOrderMacroName", &T::SortOrderMacroName, &T::SetSortOrderMacroName)
      .Stored(&T::isSortOrderMacroNameStored);
}

// Only the macro names are copied. The values come from the filter and sort order applied to a
// particular driver, so the receiver keeps its own.
void TSpecMacrosEh::Assign(TPersistent* Source) {
  auto* Spec = dynamic_cast<TSpecMacrosEh*>(Source);
  if (!Spec) {
    TPersistent::Assign(Source);
    return;
  }
  FFilterMacroName = Spec->FFilterMacroName;
  FSortOrderMacroName = Spec->FSortOrderMacroName;
}

// Changed has to follow the assignment: without it a command whose final text is already formed
// would go on running with the previous filter.
void TSpecMacrosEh::SetFilterMacroValue(const String& Value) {
  FFilterMacroValue = Value;
  if (FMacroVars) FMacroVars->Changed();
}

void TSpecMacrosEh::SetSortOrderMacroValue(const String& Value) {
  FSortOrderMacroValue = Value;
  if (FMacroVars) FMacroVars->Changed();
}

TPersistent* TSpecMacrosEh::GetOwner() { return FMacroVars; }

// ---------------------------------------------------------------------------
// TMacroVarsEh

TMacroVarsEh::TMacroVarsEh(TCustomSQLDataDriverEh* ADataDriver)
    : FDataDriver(ADataDriver), FMacros(new TStringVarsEh(this)), FSpecMacros(new TSpecMacrosEh(this)) {
  FMacros->OnChange = TNotifyEvent(this, &TMacroVarsEh::macrosChanged);
}

TMacroVarsEh::~TMacroVarsEh() {
  FSpecMacros->Free();
  FMacros->Free();
}

void TMacroVarsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TMacroVarsEh;
  Props.Add("Macros", &T::Macros, &T::SetMacros);
  Props.Add("SpecMacros", &T::SpecMacros, &T::SetSpecMacros);
  Props.Add("SpecMacrosUsages", &T::SpecMacrosUsages, &T::SetSpecMacrosUsages).Default(DefaultSpecMacrosUsages);
}

void TMacroVarsEh::Assign(TPersistent* Source) {
  auto* Vars = dynamic_cast<TMacroVarsEh*>(Source);
  if (!Vars) return;
  FSpecMacros->Assign(Vars->FSpecMacros);
  FSpecMacrosUsages = Vars->FSpecMacrosUsages;
  FMacros->Assign(Vars->FMacros);
}

// The match is plain, case-sensitive text without word boundaries, so a name contained in a longer
// word is replaced there too: "%F" with value "X" turns "%Filter" into "Xilter". The replacement
// is made in a copy, leaving the caller's text alone.
String TMacroVarsEh::SubstituteMacro(const String& Text, const String& MacroName, const String& MacroValue) {
  // An empty name would match between every two characters.
  if (MacroName.isEmpty()) return Text;
  // QString::replace resumes after each inserted value, so a value holding
  // the name is inserted once and never expanded again.
  return String(Text).replace(MacroName, MacroValue, Qt::CaseSensitive);
}

void TMacroVarsEh::SetMacros(TStringVarsEh* Value) { FMacros->Assign(Value); }

void TMacroVarsEh::SetSpecMacros(TSpecMacrosEh* Value) { FSpecMacros->Assign(Value); }

// Reaches the commands through the driver, since one macro set serves all of them.
void TMacroVarsEh::Changed() {
  if (FDataDriver) FDataDriver->CommandsFinalTextObsolete();
}

TPersistent* TMacroVarsEh::GetOwner() { return FDataDriver; }

// ---------------------------------------------------------------------------
// TSQLDataDriverResolver

Integer TSQLDataDriverResolver::ExecuteCommand(TCustomSQLDataDriverEh* SQLDataDriver, TCustomSQLCommandEh* Command,
                                               TDataSet*& Cursor, bool& FreeOnEof, bool& Processed) {
  // Cleared before the handler is looked for, so the -1 returned without one reads as "not
  // executed" and not as a result. A handler has to set Processed itself, or its work counts as
  // declined.
  Processed = false;
  if (!OnExecuteCommand) return -1;
  return OnExecuteCommand(SQLDataDriver, Command, Cursor, FreeOnEof, Processed);
}

// A handler that sets Processed has the last word, even with nullptr. If it leaves Processed
// false, any Operations it filled in are discarded in favour of the resolver's own object.
TServerSpecOperationsEh* TSQLDataDriverResolver::GetServerSpecOperations(bool& Processed) {
  Processed = false;
  TServerSpecOperationsEh* Operations = nullptr;
  if (OnGetServerSpecOperations) OnGetServerSpecOperations(Processed, Operations);
  if (Processed) return Operations;
  Processed = FServerSpecOperations != nullptr;
  return FServerSpecOperations;
}

// The resolver's operations come before the driver's here, whereas GenerateDynamicSQLCommand asks
// the driver first. When none of the three sources has an object, the record keeps the values it
// was sent with.
void TSQLDataDriverResolver::DefaultGetUpdatedServerValues(TCustomSQLDataDriverEh* SQLDataDriver,
                                                           TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                           TDataSet* ResDataSet) {
  TServerSpecOperationsEh* Operations = FServerSpecOperations;
  if (!Operations) Operations = SQLDataDriver->ServerSpecOperations();
  if (!Operations) Operations = SQLDataDriver->InternalGetServerSpecOperations();
  if (Operations) Operations->GetBackUpdatedValues(MemRec, Command, ResDataSet);
}

// The operations get the record before the driver does, which lets them fetch a key first; the
// base operations simply pass it on to the driver's DoUpdateRecord. Without operations that method
// is called directly.
Integer TSQLDataDriverResolver::DefaultUpdateRecord(TCustomSQLDataDriverEh* SQLDataDriver,
                                                    TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec) {
  TServerSpecOperationsEh* Operations = FServerSpecOperations;
  if (!Operations) Operations = SQLDataDriver->InternalGetServerSpecOperations();
  if (Operations) return Operations->UpdateRecord(SQLDataDriver, MemTableData, MemRec);
  return SQLDataDriver->DoUpdateRecord(MemTableData, MemRec);
}

void TSQLDataDriverResolver::GetBackUpdatedValues(TCustomSQLDataDriverEh* SQLDataDriver, TMemoryRecordEh* MemRec,
                                                  TCustomSQLCommandEh* Command, TDataSet* ResDataSet,
                                                  bool& Processed) {
  Processed = false;
  if (OnGetBackUpdatedValues) OnGetBackUpdatedValues(SQLDataDriver, MemRec, Command, ResDataSet, Processed);
  if (Processed) return;
  DefaultGetUpdatedServerValues(SQLDataDriver, MemRec, Command, ResDataSet);
  // Set after the default work too, so the calling driver does not read the values back a second
  // time with its own operations.
  Processed = true;
}

// The event has no result of its own, so a change it handles answers 0. Otherwise the default runs
// and Processed is set, which keeps the driver from writing the same record twice.
Integer TSQLDataDriverResolver::UpdateRecord(TCustomSQLDataDriverEh* SQLDataDriver, TMemTableDataEh* MemTableData,
                                             TMemoryRecordEh* MemRec, bool& Processed) {
  Processed = false;
  if (OnUpdateRecord) OnUpdateRecord(SQLDataDriver, MemTableData, MemRec, Processed);
  if (Processed) return 0;
  const Integer Result = DefaultUpdateRecord(SQLDataDriver, MemTableData, MemRec);
  Processed = true;
  return Result;
}

TSQLDataDriverResolver* SQLDataDriverResolver() { return GDataDriverState ? GDataDriverState->Resolver.get() : nullptr; }

// Takes ownership of Value and gives up the previous resolver, which the caller must then keep or
// free. Releasing before the reset is what keeps the previous one alive for the return.
TSQLDataDriverResolver* SetSQLDataDriverResolver(TSQLDataDriverResolver* Value) {
  TSQLDataDriverResolver* Previous = unitState().Resolver.release();
  unitState().Resolver.reset(Value);
  return Previous;
}

// Registering a class twice keeps both entries, and the earlier one is used.
void RegisterDesignDataBaseProcEh(TClass DataDriverClass, TDesignDataBaseProcEh Proc) {
  unitState().DesignDataBaseProcs.emplace_back(DataDriverClass, Proc);
}

// Removes all entries of exactly this class; those of its ancestors and descendants stay.
void UnregisterDesignDataBaseProcEh(TClass DataDriverClass) {
  std::erase_if(unitState().DesignDataBaseProcs, [DataDriverClass](const auto& Entry) {
    return Entry.first == DataDriverClass;
  });
}

// ---------------------------------------------------------------------------
// TCustomSQLDataDriverEh

TCustomSQLDataDriverEh::TCustomSQLDataDriverEh(TComponent* AOwner)
    : TDataDriverEh(AOwner),
      FDynaSQLParams(new TDynaSQLParamsEh(this)),
      FMacroVars(new TMacroVarsEh(this)),
      FSpecParams(new TStringList) {
  // With this off, DoUpdateRecord and DefaultRefreshRecord go through the SQL commands. Turning it
  // on sends both to the inherited dataset handling.
  SetResolveToDataSet(false);
}

// Walks madeCommands so that only existing commands are touched; the service command is not in
// that list and is freed on its own.
TCustomSQLDataDriverEh::~TCustomSQLDataDriverEh() {
  for (TCustomSQLCommandEh* Command : madeCommands()) Command->Free();
  if (FServiceCommand) FServiceCommand->Free();
  FDynaSQLParams->Free();
  FMacroVars->Free();
  FSpecParams->Free();
}

// Kept apart from the five configured commands, so a generated statement does not overwrite a text
// that was set on them. Its text is replaced for each generated statement and must not be relied
// on between calls.
TCustomSQLCommandEh* TCustomSQLDataDriverEh::ServiceCommand() {
  if (!FServiceCommand) FServiceCommand = CreateCommand();
  return FServiceCommand;
}

TStrings* TCustomSQLDataDriverEh::SpecParams() const { return FSpecParams; }

void TCustomSQLDataDriverEh::SetSpecParams(TStrings* Value) { FSpecParams->Assign(Value); }

void TCustomSQLDataDriverEh::Notification(TComponent* AComponent, TOperation Operation) {
  TDataDriverEh::Notification(AComponent, Operation);
  // The counterpart of FreeNotification in SetDesignDataBase: the design database is not owned,
  // and the pointer would dangle once it is destroyed elsewhere.
  if (Operation == opRemove && AComponent == FDesignDataBase) FDesignDataBase = nullptr;
}

void TCustomSQLDataDriverEh::AdjustDataStruct(TFields* Fields, TMTDataStructEh* DataStruct) {
  TDataDriverEh::AdjustDataStruct(Fields, DataStruct);
  const String AutoIncField = FSpecParams->Values(QLatin1String(SpecParamAutoIncrementFieldEh));
  if (AutoIncField.isEmpty()) return;
  // A name that matches no field, or a field that is not numeric, gives a null cast and is
  // skipped. IsDynaSQLField reads the same special parameter to leave the field out of inserts.
  if (auto* Field = dynamic_cast<TMTNumericDataFieldEh*>(DataStruct->FindField(AutoIncField)))
    Field->SetAutoIncrement(true);
}

bool TCustomSQLDataDriverEh::ConnectionIsPostponed() {
  IConnectionProviderEh* Provider = GetConnectionProvider();
  return Provider && Provider->ConnectionIsPostponed();
}

void TCustomSQLDataDriverEh::AddPostponedActivationDataSet(TDataSet* ADataSet) {
  if (IConnectionProviderEh* Provider = GetConnectionProvider()) Provider->AddPostponedActivationDataSet(ADataSet);
}

// The order is provider, resolver, the driver's own operations, plain DoUpdateRecord. A change
// handled by the provider answers 0. TSQLDataDriverResolver::UpdateRecord ends with Processed
// true, so with that resolver in place the last two steps are not reached.
Integer TCustomSQLDataDriverEh::DefaultUpdateRecord(TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec) {
  bool Processed = false;
  Integer Result = 0;
  if (IConnectionProviderEh* Provider = GetConnectionProvider())
    Provider->UpdateRecord(this, MemTableData, MemRec, Processed);
  if (!Processed)
    if (TSQLDataDriverResolver* Resolver = SQLDataDriverResolver())
      Result = Resolver->UpdateRecord(this, MemTableData, MemRec, Processed);
  if (Processed) return Result;
  if (FServerSpecOperations) return FServerSpecOperations->UpdateRecord(this, MemTableData, MemRec);
  return DoUpdateRecord(MemTableData, MemRec);
}

// Only compares and changes nothing: true means the reader was opened with values that no longer
// match the cursor. With parameter ID at 7 and the cursor's ID at 8 it answers true; a parameter
// with no field of its name is passed over.
bool TCustomSQLDataDriverEh::RefreshReaderParamsFromCursor(TDataSet* DataSet) {
  if (ProviderDataSet()) return TDataDriverEh::RefreshReaderParamsFromCursor(DataSet);
  TParams* Params = SelectCommand()->GetParams();
  if (!Params) return false;
  for (Integer I = 0; I < Params->Count(); ++I) {
    TField* Field = DataSet->FindField(Params->Items(I)->Name());
    if (Field && !VariantsEqualEh(Params->Items(I)->Value(), Field->Value())) return true;
  }
  return false;
}

void TCustomSQLDataDriverEh::DefaultBuildDataStruct(TMTDataStructEh* DataStruct) {
  if (ReaderDataSet() || ProviderDataSet()) {
    TDataDriverEh::DefaultBuildDataStruct(DataStruct);
    return;
  }
  bool FreeOnEof = false;
  TDataSet* Cursor = selectCursor(FreeOnEof);
  // Set up before Open, so a failing open or a failing structure build still releases the cursor.
  const TScopeExit FreeIt([&] { freeCursor(Cursor, FreeOnEof); });
  Cursor->Open();
  DataStruct->BuildStructFromFields(Cursor->Fields());
  AdjustDataStruct(Cursor->Fields(), DataStruct);
  Cursor->Close();
}

// A select that yields no cursor is passed on as nullptr here, whereas selectCursor raises for it.
TDataSet* TCustomSQLDataDriverEh::DefaultProduceDataReader(bool& FreeOnEof) {
  if (ProviderDataSet()) return TDataDriverEh::DefaultProduceDataReader(FreeOnEof);
  TDataSet* Reader = nullptr;
  ExecuteCommand(SelectCommand(), Reader, FreeOnEof);
  return Reader;
}

void TCustomSQLDataDriverEh::DefaultRefreshRecord(TMemoryRecordEh* MemRecord) {
  if (ResolveToDataSet()) {
    TDataDriverEh::DefaultRefreshRecord(MemRecord);
    return;
  }
  TCustomSQLCommandEh* Command = GetrecCommand();
  // The server still holds the row under its oldest values. If ID was edited from 5 to 6 and not
  // yet written, the row has to be looked up by 5.
  Command->RefreshParams(MemRecord, dvvOldestValue);
  TDataSet* Cursor = nullptr;
  bool FreeOnEof = false;
  ExecuteCommand(Command, Cursor, FreeOnEof);
  const TScopeExit FreeIt([&] { freeCursor(Cursor, FreeOnEof); });
  if (Cursor && !Cursor->Active()) Cursor->Open();
  // An absent cursor and an empty one are treated alike. The record has not been put into edit
  // mode yet, so it stays as it was.
  if (!Cursor || Cursor->IsEmpty()) throw Exception(QStringLiteral("There are no fresh record on server"));

  // The reader's field map matches the select's columns; the get-record
  // cursor may list them in another order, so it is matched by name anew and
  // the map left empty for the reader to rebuild.
  FDataToRecFields.clear();
  MemRecord->EditForRefresh();
  // Runs even when assigning a field raises, so the record does not remain in edit mode. Being
  // declared after FreeIt it also runs before it, so the record is posted while the cursor still
  // exists. The map is cleared again because it may now describe this cursor's columns and not the
  // reader's.
  const TScopeExit Finish([&] {
    FDataToRecFields.clear();
    MemRecord->Post();
  });
  TMemTableDataEh* MemTableData = MemRecord->RecordsList() ? MemRecord->RecordsList()->MemTableData() : nullptr;
  // Values go into the oldest version, the one that stands for what the server holds.
  for (Integer I = 0; I < MemRecord->DataStruct()->Count(); ++I)
    AssignFieldValue(MemTableData, MemRecord, I, dvvOldestValue, Cursor);
}

// Every parameter of the select command follows the cursor, bound or not,
// and is left unbound so that the next cursor move sets it again.
void TCustomSQLDataDriverEh::SetReaderParamsFromCursor(TDataSet* DataSet) {
  if (ProviderDataSet()) {
    TDataDriverEh::SetReaderParamsFromCursor(DataSet);
    return;
  }
  TCustomSQLCommandEh* Command = SelectCommand();
  TParams* Params = Command->GetParams();
  if (Params) {
    DataSet->FieldDefs()->Update();
    for (Integer I = 0; I < Params->Count(); ++I) {
      TParam* Param = Params->Items(I);
      // FieldByName raises when the cursor has no field of that name, so a select parameter
      // without a matching master field stops here, unlike in RefreshReaderParamsFromCursor.
      Param->SetValue(DataSet->FieldByName(Param->Name())->Value());
      Param->SetBound(false);
    }
  }
  Command->SetParams(Params);
}

void TCustomSQLDataDriverEh::CommandsFinalTextObsolete() {
  for (TCustomSQLCommandEh* Command : madeCommands()) Command->FinalCommandTextObsolete();
}

// The free notification moves along with the pointer. Removing the old one first matters because
// its later destruction no longer concerns this driver.
void TCustomSQLDataDriverEh::SetDesignDataBase(TComponent* Value) {
  if (Value == FDesignDataBase) return;
  if (FDesignDataBase) FDesignDataBase->RemoveFreeNotification(this);
  FDesignDataBase = Value;
  if (FDesignDataBase) FDesignDataBase->FreeNotification(this);
}

// Created through the metaclass, so the copy has this driver's actual class. It has no owner, and
// the caller must free it.
TCustomSQLDataDriverEh* TCustomSQLDataDriverEh::CreateDesignCopy() {
  auto* Copy = static_cast<TCustomSQLDataDriverEh*>(ClassType()->Create(static_cast<TComponent*>(nullptr)));
  Copy->AssignFromDesignDriver(this);
  return Copy;
}

TComponent* TCustomSQLDataDriverEh::CreateDesignDataBase() { return nullptr; }

// Picks the procedure registered for the nearest ancestor. With procedures for a driver's parent
// (1 step) and grandparent (2 steps), the parent's runs; the strict comparison leaves a tie with
// the earlier entry. The procedure returns nothing used here, so it has to set the design database
// on this driver.
TComponent* TCustomSQLDataDriverEh::ForceGetNewDesignDataBase() {
  TDesignDataBaseProcEh Nearest = nullptr;
  int NearestSteps = -1;
  for (const auto& [DriverClass, Proc] : unitState().DesignDataBaseProcs) {
    const int Steps = inheritanceDistance(ClassType(), DriverClass);
    if (Steps >= 0 && (NearestSteps < 0 || Steps < NearestSteps)) {
      Nearest = Proc;
      NearestSteps = Steps;
    }
  }
  if (!Nearest) return nullptr;
  Nearest(this);
  return FDesignDataBase;
}

TComponent* TCustomSQLDataDriverEh::GetDesignDataBase() {
  if (IConnectionProviderEh* Provider = GetConnectionProvider())
    if (TComponent* DataBase = Provider->GetDesignDataBase()) return DataBase;
  return FDesignDataBase;
}

// Copies commands, parameters and macros only. Event handlers, the operations object and the
// design database stay as they are in the receiver.
void TCustomSQLDataDriverEh::AssignFromDesignDriver(TCustomSQLDataDriverEh* DesignDataDriver) {
  SetSelectCommand(DesignDataDriver->SelectCommand());
  SetInsertCommand(DesignDataDriver->InsertCommand());
  SetUpdateCommand(DesignDataDriver->UpdateCommand());
  SetDeleteCommand(DesignDataDriver->DeleteCommand());
  SetGetrecCommand(DesignDataDriver->GetrecCommand());
  SetSpecParams(DesignDataDriver->SpecParams());
  SetDynaSQLParams(DesignDataDriver->DynaSQLParams());
  SetMacroVars(DesignDataDriver->MacroVars());
}

// The server generates the auto-increment value, so that field is left out of an insert and kept
// otherwise. With the parameter set to "ID", an inserted record's "ID" answers false and a
// modified record's answers true. The comparison is case-sensitive, so "id" counts as a different
// field.
bool TCustomSQLDataDriverEh::IsDynaSQLField(TUpdateStatus UpdateStatus, const String& FieldName) {
  return !(UpdateStatus == usInserted &&
           FSpecParams->Values(QLatin1String(SpecParamAutoIncrementFieldEh)) == FieldName);
}

// The five factories below and ServiceCommand all end here, so the command class is chosen in one
// place.
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateCommand() { return new TCustomSQLCommandEh(this); }
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateDeleteCommand() { return CreateCommand(); }
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateGetrecCommand() { return CreateCommand(); }
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateInsertCommand() { return CreateCommand(); }
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateSelectCommand() { return CreateCommand(); }
TCustomSQLCommandEh* TCustomSQLDataDriverEh::CreateUpdateCommand() { return CreateCommand(); }

TSQLCommandTypeEh TCustomSQLDataDriverEh::DefaultCommandTypeOf(TCustomSQLCommandEh* Command) {
  return Command == FSelectCommand || Command == FGetrecCommand ? cthSelectQuery : cthUpdateQuery;
}

void TCustomSQLDataDriverEh::CommandTextChanged(TCustomSQLCommandEh* Command) {
  // Only the select text determines the table's columns; a change to another command leaves the
  // structure valid. A consumer that is not a memory table is ignored.
  if (Command != FSelectCommand) return;
  if (auto* Table = dynamic_cast<TCustomMemTableEh*>(GetDataDriverConsumer())) Table->DriverStructChanged();
}

TServerSpecOperationsEh* TCustomSQLDataDriverEh::InternalGetServerSpecOperations() { return FServerSpecOperations; }

Integer TCustomSQLDataDriverEh::DefaultExecuteCommand(TCustomSQLCommandEh* Command, TDataSet*& Cursor,
                                                      bool& FreeOnEof) {
  Cursor = nullptr;
  // Without a connection a design-time driver runs the command in its design database, and
  // otherwise the resolver is offered it. Whatever remains goes to the command's own Execute.
  if (!HaveDataConnection()) {
    IDesignDataBaseCommandEh* DesignDataBase = nullptr;
    // The designing test comes first, so the search for a design database, which may run a
    // registered procedure, does not happen in a running program.
    if (ComponentState().Contains(csDesigning) && Supports(ForceGetNewDesignDataBase(), DesignDataBase)) {
      DesignDataBase->ExecuteCommand(Command, Cursor, FreeOnEof);
      return -1;
    }
    if (TSQLDataDriverResolver* Resolver = SQLDataDriverResolver()) {
      bool Processed = false;
      const Integer Result = Resolver->ExecuteCommand(this, Command, Cursor, FreeOnEof, Processed);
      if (Processed) return Result;
    }
  }
  return Command->Execute(Cursor, FreeOnEof);
}

// Writes one record's change with the command for its status. A status with no command, such as an
// unmodified record, answers 0 without touching the server.
Integer TCustomSQLDataDriverEh::DoUpdateRecord(TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec) {
  if (ResolveToDataSet()) return TDataDriverEh::DefaultUpdateRecord(MemTableData, MemRec);
  const TUpdateStatus Status = MemRec->UpdateStatus();
  TCustomSQLCommandEh* Command = commandForUpdateStatus(Status);
  if (!Command) return 0;
  if (dynamicSQLFor(Status)) {
    Command = ServiceCommand();
    GenerateDynamicSQLCommand(MemRec, Command);
    // An update with no field to set: nothing to execute.
    if (Command->CommandText()->Count() == 0) return 0;
  }
  // Has to follow the generation above, because the parameters to fill are those of the statement
  // just written.
  Command->RefreshParams(MemRec, dvvValueEh);
  TDataSet* ResDataSet = nullptr;
  bool FreeOnEof = false;
  // Only the command's Execute sets this flag, and a handler, design database or resolver may run
  // the command without reaching it. A true left from an earlier run would then raise the error
  // below for a change that was written.
  Command->FExecutedByNobody = false;
  const Integer Result = ExecuteCommand(Command, ResDataSet, FreeOnEof);
  const TScopeExit FreeIt([&] { freeCursor(ResDataSet, FreeOnEof); });
  // Without a party to run it the change never reached the server; merging
  // it as written would lose it silently.
  if (Command->ExecutedByNobody())
    DatabaseError(QStringLiteral("No connection provider or resolver executed the SQL command; "
                                 "the change was not applied"),
                  this);
  // Called while ResDataSet is still open to reading; the guard above releases it on return.
  GetBackUpdatedValues(MemRec, Command, ResDataSet);
  return Result;
}

Integer TCustomSQLDataDriverEh::ExecuteCommand(TCustomSQLCommandEh* Command, TDataSet*& Cursor, bool& FreeOnEof) {
  // A handler replaces the default entirely: neither provider nor resolver is tried unless the
  // handler does so itself.
  if (OnExecuteCommand) return OnExecuteCommand(this, Command, Cursor, FreeOnEof);
  return DefaultExecuteCommand(Command, Cursor, FreeOnEof);
}

bool TCustomSQLDataDriverEh::FilterTextSupported() {
  return FMacroVars->SpecMacrosUsages().Contains(smuUseFilterMacroEh);
}

// Nullptr here makes HaveDataConnection false, so this class by itself depends on the resolver, a
// design database or a handler to run its commands.
IConnectionProviderEh* TCustomSQLDataDriverEh::GetConnectionProvider() { return nullptr; }

bool TCustomSQLDataDriverEh::HaveDataConnection() { return GetConnectionProvider() != nullptr; }

bool TCustomSQLDataDriverEh::OrderByTextSupported() {
  return FMacroVars->SpecMacrosUsages().Contains(smuUseSortOrderMacroEh);
}

// The filter "A = 1 or B = 2" becomes "WHERE A = 1 or B = 2", or "AND (A = 1 or B = 2)" for a
// statement that already has conditions; the parentheses keep the "or" from escaping them. An
// empty filter empties the macro, so its name vanishes from the statement. With neither usage set
// the old value stays.
void TCustomSQLDataDriverEh::ApplyFilterText(const String& FilterText) {
  TSpecMacrosEh* Spec = FMacroVars->SpecMacros();
  const TSpecMacrosUsagesEh Usages = FMacroVars->SpecMacrosUsages();
  if (FilterText.isEmpty())
    Spec->SetFilterMacroValue(String());
  else if (Usages.Contains(smuFilterAsWhereClauseEh))
    Spec->SetFilterMacroValue(QStringLiteral("WHERE ") + FilterText);
  else if (Usages.Contains(smuFilterWithANDPrecedingEh))
    Spec->SetFilterMacroValue(QStringLiteral("AND (") + FilterText + u')');
}

// For "NAME" the macro becomes "ORDER BY NAME", or ", NAME" when the statement already lists sort
// columns. The first form wins if both usages are set.
void TCustomSQLDataDriverEh::ApplyOrderByText(const String& OrderByText) {
  TSpecMacrosEh* Spec = FMacroVars->SpecMacros();
  const TSpecMacrosUsagesEh Usages = FMacroVars->SpecMacrosUsages();
  if (OrderByText.isEmpty())
    Spec->SetSortOrderMacroValue(String());
  else if (Usages.Contains(smuSortOrderAsOrderByClauseEh))
    Spec->SetSortOrderMacroValue(QStringLiteral("ORDER BY ") + OrderByText);
  else if (Usages.Contains(smuSortOrderWithCommaPrecedingEh))
    Spec->SetSortOrderMacroValue(QStringLiteral(", ") + OrderByText);
}

// Follows the order of DefaultUpdateRecord. The resolver's method ends with Processed true, so the
// driver's own operations serve the case without a resolver.
void TCustomSQLDataDriverEh::DefaultGetUpdatedServerValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                           TDataSet* ResDataSet) {
  bool Processed = false;
  if (IConnectionProviderEh* Provider = GetConnectionProvider())
    Provider->GetBackUpdatedValues(this, MemRec, Command, ResDataSet, Processed);
  if (!Processed)
    if (TSQLDataDriverResolver* Resolver = SQLDataDriverResolver())
      Resolver->GetBackUpdatedValues(this, MemRec, Command, ResDataSet, Processed);
  if (!Processed && FServerSpecOperations) FServerSpecOperations->GetBackUpdatedValues(MemRec, Command, ResDataSet);
}

// Looks for operations in the driver, then the resolver, then the process-wide default. Processed
// is not consulted: a null object alone moves the search on.
void TCustomSQLDataDriverEh::GenerateDynamicSQLCommand(TMemoryRecordEh* MemRecord, TCustomSQLCommandEh* Command) {
  TServerSpecOperationsEh* Operations = FServerSpecOperations;
  if (!Operations)
    if (TSQLDataDriverResolver* Resolver = SQLDataDriverResolver()) {
      bool Processed = false;
      Operations = Resolver->GetServerSpecOperations(Processed);
    }
  if (!Operations) Operations = DefaultServerSpecOperationsEh();
  assert(Operations && "the SQL data driver unit is not started (InitializeSQLDataDriverEh)");
  Operations->GenerateDynaSQLCommand(MemRecord, Command);
}

void TCustomSQLDataDriverEh::GetBackUpdatedValues(TMemoryRecordEh* MemRec, TCustomSQLCommandEh* Command,
                                                  TDataSet* ResDataSet) {
  if (OnGetBackUpdatedValues)
    OnGetBackUpdatedValues(this, MemRec, Command, ResDataSet);
  else
    DefaultGetUpdatedServerValues(MemRec, Command, ResDataSet);
}

TCustomSQLCommandEh* TCustomSQLDataDriverEh::command(TCustomSQLCommandEh*& Slot,
                                                     TCustomSQLCommandEh* (T::*Factory)()) {
  if (!Slot) {
    Slot = (this->*Factory)();
    // The slot must be filled first, because DefaultCommandTypeOf recognises a command by
    // comparing it with the slots. Asked earlier, it would take a new select command for an update
    // query.
    Slot->SetCommandType(DefaultCommandTypeOf(Slot));
  }
  return Slot;
}

TCustomSQLCommandEh* TCustomSQLDataDriverEh::commandForUpdateStatus(TUpdateStatus Status) {
  switch (Status) {
    case usModified: return UpdateCommand();
    case usInserted: return InsertCommand();
    case usDeleted: return DeleteCommand();
    default: return nullptr;
  }
}

// Each kind of change has its own option, so generated inserts can be combined with hand-written
// updates and deletes.
bool TCustomSQLDataDriverEh::dynamicSQLFor(TUpdateStatus Status) const {
  const TDynaSQLOptionsEh Options = FDynaSQLParams->Options();
  return (Status == usModified && Options.Contains(dsoDynamicSQLUpdateEh)) ||
         (Status == usInserted && Options.Contains(dsoDynamicSQLInsertEh)) ||
         (Status == usDeleted && Options.Contains(dsoDynamicSQLDeleteEh));
}

TDataSet* TCustomSQLDataDriverEh::selectCursor(bool& FreeOnEof) {
  TDataSet* Cursor = nullptr;
  ExecuteCommand(SelectCommand(), Cursor, FreeOnEof);
  if (!Cursor) throw Exception(QStringLiteral("SelectCommand.Execute does not get DataSet"));
  return Cursor;
}

// Reads the slots directly, so listing the commands does not create the missing ones.
std::vector<TCustomSQLCommandEh*> TCustomSQLDataDriverEh::madeCommands() const {
  std::vector<TCustomSQLCommandEh*> Commands;
  for (TCustomSQLCommandEh* Command : {FSelectCommand, FInsertCommand, FUpdateCommand, FDeleteCommand, FGetrecCommand})
    if (Command) Commands.push_back(Command);
  return Commands;
}

// ---------------------------------------------------------------------------
// unit start-up and shutdown

void InitializeSQLDataDriverEh() {
  assert(!GDataDriverState && "the SQL data driver unit is started twice");
  // The operations come first because generated statements fall back on their default object;
  // shutdown goes in the reverse order.
  InitializeServerSpecOperationsEh();
  GDataDriverState = new TSQLDataDriverUnitState;
  GDataDriverState->Resolver = std::make_unique<TSQLDataDriverResolver>();
}

void FinalizeSQLDataDriverEh() {
  // Deletes the resolver along with the registrations, so a pointer obtained earlier from
  // SQLDataDriverResolver must not be used after this.
  delete GDataDriverState;
  GDataDriverState = nullptr;
  FinalizeServerSpecOperationsEh();
}
