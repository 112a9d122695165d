#include "app/datamodule.h"

#include "app/catalogcolumns.h"
#include "app/fcommon.h"
#include "app/toolimages.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdconsts.h"
#include "platform/fd/fdguix.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/graphics/imagelist.h"

#include <QStringList>

#include <sqlite3.h>

#include <limits>

TdmCatalog* dmCatalog = nullptr;

namespace {

constexpr int BusyTimeoutMs = 1000;
constexpr const char* DateFormat = "yyyy-mm-dd";
constexpr const char* WastebasketSQL = "Select * from bibliona where SBGR4_NMB=874";
constexpr Integer FirstRefuseType = 1;  // a new cleaning pair cleans titles
constexpr const char* NoParentRow = "The level above shows no row, so a new row here would belong to none";
constexpr const char* CatalogUnreadable = "The catalog %s cannot be read:\n%s";
constexpr const char* CatalogUnopened = "%s\nThe catalog %s cannot be opened: %s";
constexpr const char* CatalogReadOnly = "The catalog %s is read-only: changes cannot be stored.";

// The year is a calendar year in the catalog's 32-bit integer field, though
// the engine's INTEGER holds 64 bits: a longer number typed into it is
// refused with the field's range error instead of being stored.
void keepYearTo32Bits(TDataSet* DataSet) {
  if (auto* Year = dynamic_cast<TIntegerField*>(DataSet->FindField(catalogcolumns::Year()))) {
    Year->SetMinValue(std::numeric_limits<Integer>::min());
    Year->SetMaxValue(std::numeric_limits<Integer>::max());
  }
}

// One query of the module with its data source, as designed.
struct TQueryDesign {
  TFDQuery* TdmCatalog::*Query;
  const char* Name;
  TDataSource* TdmCatalog::*Source;  // nullptr: the query has none
  const char* SourceName;
  const char* SQL;
  const char* IndexFieldNames;
  TDataSource* TdmCatalog::*Master;  // nullptr: no master
  const char* MasterFields;
  bool IndexesActive;
};

constexpr TQueryDesign QueryDesigns[] = {
    {&TdmCatalog::fdqPart1, "fdqPart1", &TdmCatalog::dsPart1, "dsPart1",
     "SELECT * FROM gr_name ORDER BY gr_title DESC", "GR_TITLE;GR_NUMBER", nullptr, "", true},
    {&TdmCatalog::fdqPart2, "fdqPart2", &TdmCatalog::dsPart2, "dsPart2",
     "select * from sbgr1_nm order by sbgr1_name desc", "GR_NUMBER;sbgr1_name", &TdmCatalog::dsPart1, "GR_NUMBER",
     true},
    {&TdmCatalog::fdqDisease, "fdqDisease", &TdmCatalog::dsDisease, "dsDisease",
     "select * from sbgr2_nm order by sbgr2_name desc", "SBGR1_NMB;sbgr2_name", &TdmCatalog::dsPart2, "SBGR1_NMB",
     true},
    {&TdmCatalog::fdqDisPropety, "fdqDisPropety", &TdmCatalog::dsDisPropety, "dsDisPropety",
     "select * from sbgr3_nm order by sbgr3_name desc", "SBGR2_NMB;sbgr3_name", &TdmCatalog::dsDisease, "SBGR2_NMB",
     true},
    {&TdmCatalog::fdqSubPropety, "fdqSubPropety", &TdmCatalog::dsSubPropety, "dsSubPropety",
     "select * from sbgr4_nm order by sbgr4_name desc", "SBGR3_NMB;sbgr4_name", &TdmCatalog::dsDisPropety,
     "SBGR3_NMB", true},
    {&TdmCatalog::fdqCatalog, "fdqCatalog", &TdmCatalog::dsCatalog, "dsCatalog",
     "select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc", "sbgr4_nmb", &TdmCatalog::dsSubPropety,
     "SBGR4_NMB", true},
    {&TdmCatalog::fdqSelected, "fdqSelected", &TdmCatalog::dsSelected, "dsSelected", "select * from  cat_arc", "",
     nullptr, "", false},
    {&TdmCatalog::fdqSociety, "fdqSociety", &TdmCatalog::dsSociety, "dsSociety", "select * from society", "", nullptr,
     "", true},
    {&TdmCatalog::fdqJournal, "fdqJournal", &TdmCatalog::dsJournal, "dsJournal",
     "select * from journal order by short_name", "short_name", nullptr, "", true},
    {&TdmCatalog::fdqRefuse, "fdqRefuse", &TdmCatalog::dsRefuse, "dsRefuse",
     "select * from refuse order by refuse desc", "refuse; type", nullptr, "", true},
    {&TdmCatalog::fdqReference, "fdqReference", &TdmCatalog::dsReference, "dsReference", "select * from reference",
     "", nullptr, "", true},
    {&TdmCatalog::FDQuery1, "FDQuery1", nullptr, "", "", "", nullptr, "", true},
    {&TdmCatalog::fdqSeek, "fdqSeek", &TdmCatalog::dsSeekAll, "dsSeekAll",
     "select * from bibliona order by DATA_INPUT desc, NUMBER desc", "", nullptr, "", false},
};

// The key field of each level, from the group down.
constexpr std::array<const char*, 5> LevelKeyFields = {"gr_number", "sbgr1_nmb", "sbgr2_nmb", "sbgr3_nmb",
                                                       "sbgr4_nmb"};

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

TField* field(TDataSet* DataSet, const char* Name) { return DataSet->FieldByName(text(Name)); }

String today() { return FormatDateTime(text(DateFormat), Date()); }

TFDQuery* query(TDataSet* DataSet) {
  auto* Query = dynamic_cast<TFDQuery*>(DataSet);
  assert(Query && "the module's handlers serve its queries only");
  return Query;
}

// A detail whose master shows no row would store a row with no parent link,
// which no list of the classification ever shows again.
void checkParentRow(TFDQuery* Query) {
  TDataSource* Master = Query->MasterSource();
  if (Master && Master->DataSet() && Master->DataSet()->IsEmpty()) throw EDatabaseError(text(NoParentRow));
}

bool editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

// The found references are what a search found: nothing adds to them, and a
// row inserted there would belong to no subgroup.  Typing into a found
// reference's field over an empty result so does nothing.
void refuseNewFound(TDataSet*) { Abort(); }

// What a user writes into a reference; its subgroup, type and entry date are
// the program's for a new row.
constexpr const char* WrittenFields[] = {"source", "summary", "author", "data_make", "journal", "file_doc", "doi"};

// Hears the browse check of the references' list: every move of it (its own
// scroll, refresh or reopening, a move of a level above, whose check reaches
// it through the master link) and every post or cancel make the check before
// they end an edit, so the list's unasked reference is taken back there.
class TReferenceCheckLink : public TDataLink {
  RTL_CLASS(TReferenceCheckLink, TDataLink)
public:
  explicit TReferenceCheckLink(std::function<void()> OnCheck) : FOnCheck(std::move(OnCheck)) {}

protected:
  void CheckBrowseMode() override { FOnCheck(); }

private:
  std::function<void()> FOnCheck;
};

// A post after the browse check took its record back has nothing to store.
void stopTakenBack(TDataSet* DataSet) {
  if (!editing(DataSet)) Abort();
}

}  // namespace

TdmCatalog::~TdmCatalog() = default;

TdmCatalog::TdmCatalog(TComponent* AOwner) : TComponent(AOwner) {
  SetName(QStringLiteral("dmCatalog"));
  createComponents();
  assignHandlers();
  DataModuleCreate(this);
}

void TdmCatalog::createComponents() {
  myFDConnection1 = new TFDConnection(this);
  myFDConnection1->SetName(QStringLiteral("myFDConnection1"));
  TFDConnectionDefParams* Params = myFDConnection1->Params();
  Params->Add(QStringLiteral("Database=") + DefaultDataBase);
  Params->Add(QStringLiteral("LockingMode=Normal"));
  Params->Add(QStringLiteral("BusyTimeout=%1").arg(BusyTimeoutMs));
  Params->Add(QStringLiteral("DriverID=SQLite"));
  myFDConnection1->SetLoginPrompt(false);
  myFDConnection1->TxOptions()->SetAutoStop(false);
  myFDConnection1->UpdateOptions()->SetUpdateMode(upWhereKeyOnly);
  myFDConnection1->UpdateOptions()->SetAutoCommitUpdates(false);

  FDPhysSQLiteDriverLink1 = new TFDPhysSQLiteDriverLink(this);
  FDPhysSQLiteDriverLink1->SetName(QStringLiteral("FDPhysSQLiteDriverLink1"));
  FDGUIxWaitCursor1 = new TFDGUIxWaitCursor(this);
  FDGUIxWaitCursor1->SetName(QStringLiteral("FDGUIxWaitCursor1"));
  FDGUIxWaitCursor1->SetProvider(QStringLiteral("Forms"));

  // In design order, so every master's data source exists before its details.
  for (const TQueryDesign& Design : QueryDesigns) {
    auto* Query = new TFDQuery(this);
    this->*Design.Query = Query;
    Query->SetName(text(Design.Name));
    Query->SetConnection(myFDConnection1);
    Query->SetCachedUpdates(true);
    Query->SQL()->SetText(text(Design.SQL));
    Query->SetIndexesActive(Design.IndexesActive);
    Query->SetIndexFieldNames(text(Design.IndexFieldNames));
    if (Design.Master) {
      Query->FetchOptions()->SetDetailCascade(true);
      Query->SetMasterSource(this->*Design.Master);
      Query->SetMasterFields(text(Design.MasterFields));
    }
    if (Design.Source) {
      auto* Source = new TDataSource(this);
      this->*Design.Source = Source;
      Source->SetName(text(Design.SourceName));
      Source->SetDataSet(Query);
    }
  }
  // The references' values are read when shown, a page at a time: opening
  // the catalog reads each row's number and the column its range compares.
  for (TFDQuery* Query : {fdqCatalog, fdqSeek, fdqSelected})
    Query->FetchOptions()->SetMode(fmOnDemand);
  FDQuery1->UpdateOptions()->SetUpdateMode(upWhereChanged);

  FileOpenDialog = new TOpenDialog(this);
  FileOpenDialog->SetName(QStringLiteral("FileOpenDialog"));
  FileOpenDialog->Title = QStringLiteral("Document selection");
  FileOpenDialog->Filter = QStringLiteral(
      "documents|*.chm;*.doc;*.docx;*.pdf;*.txt|*.htm|*.HTM;*.HTML;*.CHM|*.txt|*.TXT|*.doc|*.DOC; *.DOCX|*.pdf|*.PDF|"
      "pictures|*.JPG;*.PNG;*.GIF|all files|*.*");
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName(QStringLiteral("SaveDialog1"));

  ImageList2 = new TImageList(this);
  ImageList2->SetName(QStringLiteral("ImageList2"));
  FillToolImages(ImageList2);
}

void TdmCatalog::assignHandlers() {
  fdqPart1->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqPart1NewRecord);
  fdqPart2->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqPart2NewRecord);
  fdqDisease->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqDiseaseNewRecord);
  fdqDisPropety->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqDisPropetyNewRecord);
  fdqSubPropety->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqSubPropetyNewRecord);
  fdqCatalog->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqCatalogNewRecord);
  fdqSelected->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqSelectedNewRecord);
  fdqRefuse->OnNewRecord = TDataSetNotifyEvent(this, &TdmCatalog::fdqRefuseNewRecord);

  for (TFDQuery* Query :
       {fdqPart1, fdqPart2, fdqDisease, fdqDisPropety, fdqSubPropety, fdqSociety, fdqJournal, fdqRefuse, fdqReference}) {
    Query->BeforeDelete = TDataSetNotifyEvent(this, &TdmCatalog::fdqBeforeDelete);
    Query->AfterDelete = TDataSetNotifyEvent(this, &TdmCatalog::fdqAfterDelete);
  }
  for (TFDQuery* Query : {fdqCatalog, fdqSelected}) Query->AfterOpen = TDataSetNotifyEvent(&keepYearTo32Bits);
  fdqCatalog->BeforeDelete = TDataSetNotifyEvent(this, &TdmCatalog::fdqCatalogBeforeDelete);
  fdqCatalog->AfterDelete = TDataSetNotifyEvent(this, &TdmCatalog::fdqCatalogAfterDelete);
  fdqSeek->BeforeInsert = TDataSetNotifyEvent(&refuseNewFound);
  fdqCatalog->BeforePost = TDataSetNotifyEvent(&stopTakenBack);
  FReferenceCheck = std::make_unique<TReferenceCheckLink>([this] { TakeBackUnasked(); });
  FReferenceCheck->SetDataSource(dsCatalog);
  // The buffer holds copies only: its rows go without a question.
  fdqSelected->BeforeDelete = TDataSetNotifyEvent(this, &TdmCatalog::markDelete);
  fdqSelected->AfterDelete = TDataSetNotifyEvent(this, &TdmCatalog::fdqAfterDelete);
}

// ---------------------------------------------------------------------------
// opening

bool TdmCatalog::OpenCatalog(const String& DataBaseFullPath) {
  myFDConnection1->Close();
  myFDConnection1->Params()->SetDatabase(DataBaseFullPath);
  myFDConnection1->Params()->SetDriverID(QStringLiteral("SQLite"));
  try {
    myFDConnection1->Open();
  } catch (const EDatabaseError& E) {
    // One button: the program cannot go on without its catalog either way.
    ShowMessageBox(TMessageKind::Error,
                   Format(text(CatalogUnopened), {String(CommunicationErrorCaption), DataBaseFullPath, E.Message}));
    return false;
  }
  // Read first: a file that cannot be read is not probed with a write.
  String Problem;
  if (const String Problems = openQueries(); !Problems.isEmpty())
    Problem = Format(text(CatalogUnreadable), {DataBaseFullPath, Problems});
  else if (!catalogWritable())
    Problem = Format(text(CatalogReadOnly), {DataBaseFullPath});
  if (Problem.isEmpty()) return true;
  ShowMessageBox(TMessageKind::Error, Problem);
  myFDConnection1->Close();
  return false;
}

bool TdmCatalog::catalogWritable() {
  sqlite3* Db = myFDConnection1->SQLiteHandle();
  // A read-only file: the engine fell back to reading.
  if (sqlite3_db_readonly(Db, "main") == 1) return false;
  // A read-only folder shows only when a write needs its journal; the probe
  // table is rolled back, so the file stays as it was.  A busy file tells
  // nothing: its writer is done by the time the user stores.
  if (sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
  const int Result = sqlite3_exec(Db, "CREATE TABLE bibliona_write_probe(x)", nullptr, nullptr, nullptr);
  if (!sqlite3_get_autocommit(Db)) sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
  switch (Result & 0xFF) {  // the primary code, without the extended bits
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return false;
    default:
      return true;
  }
}

String TdmCatalog::openQueries() {
  QStringList Problems;
  for (TFDQuery* Query :
       {fdqPart1, fdqPart2, fdqDisease, fdqDisPropety, fdqSubPropety, fdqCatalog, fdqSelected, fdqReference}) {
    try {
      Query->Open();
    } catch (const EDatabaseError& E) {
      if (!Problems.contains(E.Message)) Problems.push_back(E.Message);
    }
  }
  return Problems.join(u'\n');
}

namespace {

struct TLevelLink {
  TFDQuery* TdmCatalog::*Query;
  const char* KeyField;
  const char* ParentField;
  const char* MasterField;
};
constexpr TLevelLink LevelLinks[] = {
    {&TdmCatalog::fdqCatalog, "number", "sbgr4_nmb", "sbgr4_nmb"},
    {&TdmCatalog::fdqSubPropety, "sbgr4_nmb", "sbgr3_nmb", "sbgr3_nmb"},
    {&TdmCatalog::fdqDisPropety, "sbgr3_nmb", "sbgr2_nmb", "sbgr2_nmb"},
    {&TdmCatalog::fdqDisease, "sbgr2_nmb", "sbgr1_nmb", "sbgr1_nmb"},
    {&TdmCatalog::fdqPart2, "sbgr1_nmb", "gr_number", "gr_number"},
};

}  // namespace

bool TdmCatalog::LookUpLevelKeys(const Variant& Number, TLevelKeys& Keys) {
  for (const TLevelLink& Link : LevelLinks) (this->*Link.Query)->SetMasterFields(String());
  const TScopeExit Relink([this] {
    for (const TLevelLink& Link : LevelLinks)
      (this->*Link.Query)->SetMasterFields(String::fromUtf8(Link.MasterField));
  });
  Variant Key = Number;
  bool All = true;
  for (std::size_t Level = 0; Level < std::size(LevelLinks); ++Level) {
    const TLevelLink& Link = LevelLinks[Level];
    Key = VarIsNull(Key) ? Key
                         : (this->*Link.Query)
                               ->Lookup(String::fromUtf8(Link.KeyField), Key, String::fromUtf8(Link.ParentField));
    // A missing level is no key at all: 0 is never a key.
    All = All && !VarIsNull(Key);
    Keys[Keys.size() - 1 - Level] = VarIsNull(Key) ? 0 : Key.AsInteger();
  }
  return All;
}

std::array<bool, 5> TdmCatalog::PositionLevels(const TLevelKeys& Keys) {
  const std::array<TFDQuery*, 5> Levels = {fdqPart1, fdqPart2, fdqDisease, fdqDisPropety, fdqSubPropety};
  std::array<bool, 5> Found{};
  for (std::size_t Level = 0; Level < Levels.size(); ++Level)
    Found[Level] = Levels[Level]->Locate(text(LevelKeyFields[Level]), Keys[Level], {});
  return Found;
}

// ---------------------------------------------------------------------------
// storing and transactions

void TdmCatalog::ApplyAndClear(TFDQuery* Query) {
  Query->ApplyUpdates(/*MaxErrors=*/-1);
  Query->CommitUpdates();
}

void TdmCatalog::StartProgramTransaction() {
  myFDConnection1->StartTransaction();
  FProgramTransaction = true;
}

String TdmCatalog::withFileNamed(const String& Message) const {
  const String Line = QStringLiteral("\nFile: ") + myFDConnection1->Params()->Database();
  return Message.contains(Line) ? Message : Message + Line;
}

void TdmCatalog::NameFileIn(Exception& E) const { E.Message = withFileNamed(E.Message); }

void TdmCatalog::ShowFailure(const Exception& E) {
  const bool Engine = dynamic_cast<const EFDDBEngineException*>(&E) != nullptr;
  if (IsFileFailure(E)) FFailureTold = true;
  ShowMessageBox(TMessageKind::Error, Engine ? withFileNamed(E.Message) : E.Message);
}

bool TdmCatalog::TellFailure(Exception& E, bool Painting) {
  NameFileIn(E);
  if (!IsFileFailure(E)) return true;
  const bool News = !Painting || !FFailureTold;
  FFailureTold = true;
  return News;
}

bool IsFileFailure(const Exception& E) {
  const auto* Engine = dynamic_cast<const EFDDBEngineException*>(&E);
  if (!Engine) return false;
  switch (Engine->ErrorCode & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
      return true;
    default:
      // A transaction the engine ended for one of the above.
      return Engine->ErrorCode == SQLITE_ABORT_ROLLBACK;
  }
}

void TdmCatalog::EnsureProgramTransaction() {
  if (!FProgramTransaction || myFDConnection1->InTransaction()) return;
  // Rollback drops the levels the engine ended without raising.
  myFDConnection1->Rollback();
  myFDConnection1->StartTransaction();
}

void TdmCatalog::MakeStoredDurable() {
  if (myFDConnection1->TransactionLevel() != 1) {
    EnsureProgramTransaction();
    return;
  }
  try {
    myFDConnection1->Commit();
    FFailureTold = false;
  } catch (const Exception&) {
    // A commit the engine rolled back (a full disk, an I/O error) has made
    // the work in it pending again in the queries' caches: the run goes on
    // in a new program-wide transaction, where the next store writes it.
    EnsureProgramTransaction();
    throw;
  }
  myFDConnection1->StartTransaction();
}

void TdmCatalog::StoreCommand(TFDQuery* Query, const std::function<void()>& Change) {
  const Int64 Mark = Query->SavePoint();
  try {
    Change();
    ApplyAndClear(Query);
    MakeStoredDurable();
  } catch (Exception& E) {
    abandon(Query, Mark);
    NameFileIn(E);
    throw;
  } catch (...) {
    abandon(Query, Mark);
    throw;
  }
}

void TdmCatalog::abandon(TFDQuery* Query, Int64 Mark) {
  // Only the command's own work goes: what was pending before it (a move,
  // typing) stays for Cancel or the next store.
  Query->SetSavePoint(Mark);
  EnsureProgramTransaction();
}

void TdmCatalog::StoreTogether(TFDQuery* Query, const std::function<void()>& Post) {
  // Stored one by one, a new row is inserted empty and then updated through
  // a search of its table, which a table without a key makes a full scan.
  FStoringTogether = true;
  const TScopeExit Done([this] { FStoringTogether = false; });
  StoreCommand(Query, Post);
}

void TdmCatalog::store(TFDQuery* Query) {
  if (FStoringTogether) return;
  ApplyAndClear(Query);
  MakeStoredDurable();
}

void TdmCatalog::CommitProgramTransaction() {
  // A failure is raised with the transaction left as it is: rolling back
  // would throw away the whole run's stored work for one busy moment, and
  // each apply is atomic, so closing can be tried again.  An engine error
  // that ended the transaction itself (a full disk, an I/O error) has
  // already ended the connection's levels and made their work pending again.
  PostReference();
  for (TFDQuery* Query : {fdqCatalog, fdqSubPropety, fdqDisPropety, fdqDisease, fdqPart2, fdqPart1, fdqSelected})
    if (Query->Active()) ApplyAndClear(Query);
  myFDConnection1->Commit();
  FProgramTransaction = false;
}

bool TdmCatalog::NothingWritten(TDataSet* Reference) {
  for (const char* Name : WrittenFields)
    if (!Trim(field(Reference, Name)->AsString()).isEmpty()) return false;
  // A type or an entry date other than the new record's was chosen.
  return field(Reference, "file_type")->AsString() == text(NewReferenceType) &&
         field(Reference, "data_input")->AsString() == today();
}

bool TdmCatalog::TakeBackUnasked() {
  if (FTakingBack || fdqCatalog->State() != dsInsert || !fdqCatalog->InsertedByEdit()) return false;
  // The cancel makes the browse check again.
  FTakingBack = true;
  const TScopeExit Done([this] { FTakingBack = false; });
  fdqCatalog->UpdateRecord();
  if (!NothingWritten(fdqCatalog)) return false;
  fdqCatalog->Cancel();
  return true;
}

void TdmCatalog::PostReference() {
  if (editing(fdqCatalog) && !TakeBackUnasked()) fdqCatalog->Post();
}

void TdmCatalog::DiscardReference() {
  FDiscarding = true;
  const TScopeExit Asking([this] { FDiscarding = false; });
  fdqCatalog->Delete();
}

// ---------------------------------------------------------------------------
// the wastebasket button

void TdmCatalog::RefreshWastebasket() {
  FDQuery1->Close();
  FDQuery1->SQL()->SetText(text(WastebasketSQL));
  FDQuery1->Open();
  const int Count = FDQuery1->RecordCount();
  FDQuery1->Close();
  FWastebasketImage = Count > 0 ? WastebasketFullImage : WastebasketEmptyImage;
  if (OnWastebasketChange) OnWastebasketChange(this);
}

// ---------------------------------------------------------------------------
// event handlers

void TdmCatalog::DataModuleCreate(TObject*) { myFDConnection1->Params()->SetDatabase(DefaultDataBase); }

void TdmCatalog::newLevelRow(TDataSet* DataSet, const String& NameField) {
  TFDQuery* Query = query(DataSet);
  checkParentRow(Query);
  Query->FieldByName(NameField)->SetAsString(QStringLiteral(".."));
  store(Query);
}

void TdmCatalog::fdqPart1NewRecord(TDataSet* DataSet) { newLevelRow(DataSet, QStringLiteral("gr_title")); }

void TdmCatalog::fdqPart2NewRecord(TDataSet* DataSet) { newLevelRow(DataSet, QStringLiteral("sbgr1_name")); }

void TdmCatalog::fdqDiseaseNewRecord(TDataSet* DataSet) { newLevelRow(DataSet, QStringLiteral("sbgr2_name")); }

void TdmCatalog::fdqDisPropetyNewRecord(TDataSet* DataSet) { newLevelRow(DataSet, QStringLiteral("sbgr3_name")); }

void TdmCatalog::fdqSubPropetyNewRecord(TDataSet* DataSet) {
  newLevelRow(DataSet, QStringLiteral("sbgr4_name"));
  if (OnMarkPosition) OnMarkPosition(this);
}

void TdmCatalog::fdqCatalogNewRecord(TDataSet* DataSet) {
  TFDQuery* Query = query(DataSet);
  checkParentRow(Query);
  field(Query, "sbgr4_nmb")->SetValue(field(fdqSubPropety, "sbgr4_nmb")->Value());
  field(Query, "file_type")->SetAsString(text(NewReferenceType));
  field(Query, "data_input")->SetAsString(today());
  // A reference that typing started over an empty list waits in the insert,
  // so the key goes into it and Escape or a close without anything written
  // takes it back (TakeBackUnasked).
  if (Query->InsertedByEdit()) return;
  store(Query);
  Query->Last();
  if (field(Query, "sbgr4_nmb")->AsInteger() == WastebasketSubgroup) RefreshWastebasket();
}

void TdmCatalog::fdqSelectedNewRecord(TDataSet* DataSet) {
  TFDQuery* Query = query(DataSet);
  field(Query, "data_input")->SetAsString(today());
  store(Query);
}

void TdmCatalog::fdqRefuseNewRecord(TDataSet* DataSet) {
  TFDQuery* Query = query(DataSet);
  field(Query, "type")->SetAsInteger(FirstRefuseType);
  store(Query);
  Query->Last();
}

void TdmCatalog::fdqBeforeDelete(TDataSet* DataSet) {
  if (AskQuestion(TMessageKind::Warning, DeleteQuestion, TMessageButtons::YesNo) != TMessageAnswer::Yes) Abort();
  markDelete(DataSet);
}

void TdmCatalog::fdqCatalogBeforeDelete(TDataSet* DataSet) {
  if (!FDiscarding) fdqBeforeDelete(DataSet);
  markDelete(DataSet);
  basket = field(DataSet, "sbgr4_nmb")->AsInteger() == WastebasketSubgroup;
}

void TdmCatalog::markDelete(TDataSet* DataSet) { FDeleteMark = query(DataSet)->SavePoint(); }

void TdmCatalog::fdqAfterDelete(TDataSet* DataSet) {
  TFDQuery* Query = query(DataSet);
  try {
    Query->ApplyUpdates(/*MaxErrors=*/-1);
    MakeStoredDurable();
  } catch (Exception& E) {
    // Not stored, the deletion is taken back: the list shows what the file
    // holds.
    abandon(Query, FDeleteMark);
    NameFileIn(E);
    throw;
  }
}

void TdmCatalog::fdqCatalogAfterDelete(TDataSet* DataSet) {
  fdqAfterDelete(DataSet);
  if (basket) RefreshWastebasket();
}

TSavedStatement TSavedStatement::Of(TFDQuery* Query) {
  TSavedStatement Saved{Query->SQL()->Text(), {}};
  for (Integer I = 0; I < Query->Params()->Count(); ++I)
    Saved.Params.emplace_back(Query->Params()->Items(I)->Name(), Query->Params()->Items(I)->Value());
  return Saved;
}

void TSavedStatement::Restore(TFDQuery* Query) const {
  Query->Close();
  Query->SQL()->SetText(Text);
  for (const auto& [Name, Value] : Params)
    if (TFDParam* Param = Query->Params()->FindParam(Name)) Param->SetValue(Value);
}
