// The main window's reference commands: adding, copying, deleting and moving
// references, the wastebasket, the selection buffer, the linked document,
// the clipboard, the web look-ups, the reports, help and about.
//
// Storing: a command that stores fdqCatalog's or fdqSelected's cache does it
// through the data module's StoreCommand (or StoreTogether), which makes it
// durable at once, so a crash loses none of it, and abandons the command
// alone when the store fails, so the list shows what the file holds.  A move
// between ordinary subgroups and the memo's typing stay pending, so "Cancel"
// can still bring them back.
#include "app/aboutbox.h"
#include "app/bookmarks.h"
#include "app/buffer.h"
#include "app/configform.h"
#include "app/datamodule.h"
#include "app/editcat.h"
#include "app/editgrid.h"
#include "app/fcommon.h"
#include "app/filedir.h"
#include "app/inform.h"
#include "app/internetadress.h"
#include "app/journal.h"
#include "app/modalwindow.h"
#include "app/mainwindow.h"
#include "app/reference.h"
#include "app/refeditor.h"
#include "app/refuse.h"
#include "app/reports.h"
#include "app/savedbform.h"
#include "app/seekallform.h"
#include "app/showdoc.h"
#include "app/sqlform.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/process.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/clipbrd.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* ReportOpenTitle = "Report selection";
constexpr const char* ReportOpenFilter =
    "text (*.txt,*.doc,*.docx,*.rtf)|*.txt;*.doc;*.rtf|all files|*.*|*.rtf|*.rtf|*.doc|*.doc|*.docx|*.docx|*.txt|*.txt";
constexpr const char* TextReportTitle = "Save as...";
constexpr const char* TextReportFilter = "Text file (*.txt)|*.TXT|RTF file (*.rtf)|*.RTF|All files (*.*)|*.*";
constexpr const char* TextReportExt = "txt";
constexpr const char* HelpFile = "bibliona.pdf";

// The reference's fields a buffer row takes as they are; Data_Make goes over
// as an integer, Sbgr4_nmb and Data_Input are the buffer's own.
constexpr const char* BufferCopiedFields[] = {"Source", "Summary", "Author", "Journal", "File_doc", "File_type"};

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

TField* field(TDataSet* DataSet, const char* Name) { return DataSet->FieldByName(text(Name)); }

String today() { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Date()); }

TFDQuery* references() { return dmCatalog->fdqCatalog; }

// Sets the current reference's subgroup and posts.
void moveReference(Integer Subgroup) {
  TFDQuery* List = references();
  List->Edit();
  field(List, "sbgr4_nmb")->SetAsInteger(Subgroup);
  List->Post();
}

// A buffer row for the current reference (SelectOneRec's steps): appended
// (the buffer's new-record handler dates it today and stores it, unless the
// caller stores it together with its filling), filled and posted.
void appendToBuffer() {
  TFDQuery* List = references();
  TFDQuery* Buffer = dmCatalog->fdqSelected;
  Buffer->Append();
  Buffer->Edit();
  field(Buffer, "Sbgr4_nmb")->SetAsInteger(WastebasketSubgroup);
  for (const char* Name : BufferCopiedFields) field(Buffer, Name)->SetValue(field(List, Name)->Value());
  field(Buffer, "Data_Make")->SetAsInteger(field(List, "Data_Make")->AsInteger());
  field(Buffer, "Data_Input")->SetAsString(today());
  Buffer->Post();
}

}  // namespace

// ---------------------------------------------------------------------------
// adding, copying, deleting, cancelling

void TfmMain::AddReferenceClick(TObject*) {
  if (!fmShow) return;
  const Variant Added = fmShow->AddReference();
  // The list is read again in its default order with the new reference
  // current, so the user sees what they stored; not while a store the
  // engine rolled back leaves changes pending in its cache (a deletion, a
  // move), which reading again would drop.
  if (!references()->UpdatesPending()) ReopenCatalog(DefaultCatalogSQL);
  if (!VarIsEmpty(Added)) references()->Locate(QStringLiteral("number"), Added, {});
}

void TfmMain::EditReferenceClick(TObject*) {
  if (references()->IsEmpty()) return;
  fmShow->ShowModal();
}

void TfmMain::ViewDocumentClick(TObject*) {
  if (fmEditGrid && !references()->IsEmpty()) fmEditGrid->ShowModal();
}

void TfmMain::EditCatalogClick(TObject*) { ShowEditCat(this); }

void TfmMain::CopyReference() {
  TFDQuery* List = references();
  if (List->IsEmpty()) return;
  std::vector<std::pair<TField*, Variant>> Values;
  for (int Index = 0; Index < List->Fields()->Count(); ++Index) {
    TField* Field = List->Fields()->Fields(Index);
    if (Field->DataType() != ftAutoInc) Values.emplace_back(Field, Field->Value());
  }
  // Stored once filled: the default row the new-record handler would store
  // first is never in the file alone.
  dmCatalog->StoreTogether(List, [List, &Values] {
    List->Append();
    List->Edit();
    for (const auto& [Field, Value] : Values) Field->SetValue(Value);
    List->Post();
  });
  ReopenCatalog(DefaultCatalogSQL);
}

void TfmMain::DeleteReferenceClick(TObject*) {
  // The data module asks, stores the deletion and refreshes the wastebasket.
  references()->Delete();
}

void TfmMain::CancelClick(TObject*) { references()->CancelUpdates(); }

// ---------------------------------------------------------------------------
// moving and the wastebasket

void TfmMain::tbtnSendToCatClick(TObject*) { MoveToSubgroup(cur_sbgr4_nmb); }

void TfmMain::MoveToSubgroup(Integer Subgroup) {
  TFDQuery* List = references();
  if (List->IsEmpty()) return;
  const Integer From = field(List, "sbgr4_nmb")->AsInteger();
  if (From == WastebasketSubgroup) {
    dmCatalog->StoreCommand(List, [Subgroup] { moveReference(Subgroup); });
    tbtnMakeOldFull();
  } else {
    moveReference(Subgroup);
  }
  List->First();
}

void TfmMain::SendToBasketClick(TObject*) {
  TFDQuery* List = references();
  if (List->IsEmpty()) return;
  dmCatalog->StoreCommand(List, [] { moveReference(WastebasketSubgroup); });
  List->First();
  tbtnMakeOldFull();
}

void TfmMain::tbtnGoToOldClick(TObject*) {
  MarkCurrentPosition();
  dmCatalog->fdqPart1->Locate(QStringLiteral("gr_number"), WastebasketGroup, {});
}

void TfmMain::tbtnMakeOldFull() { dmCatalog->RefreshWastebasket(); }

void TfmMain::dmWastebasketChange(TObject*) { tbtnGoToOld->SetImageIndex(dmCatalog->WastebasketImage()); }

// ---------------------------------------------------------------------------
// the selection buffer

void TfmMain::SelectOneRec() {
  if (references()->IsEmpty()) return;
  // Stored once filled: no blank buffer row is ever in the file alone.
  dmCatalog->StoreTogether(dmCatalog->fdqSelected, appendToBuffer);
  SayInStatus(CopiedToSampleText(1, dmCatalog->fdqSelected->RecordCount()));
}

void TfmMain::SelectAllRec() {
  TFDQuery* List = references();
  if (List->IsEmpty()) return;
  TFDQuery* Buffer = dmCatalog->fdqSelected;
  List->DisableControls();
  const TBookmark Current = List->Bookmark();
  const TScopeExit Thaw([List, &Current] {
    List->SetBookmark(Current);
    List->EnableControls();
  });
  // Stored whole or not at all, as one copy is.
  dmCatalog->StoreTogether(Buffer, [List] {
    for (List->First(); !List->Eof(); List->Next()) appendToBuffer();
  });
  SayInStatus(CopiedToSampleText(List->RecordCount(), Buffer->RecordCount()));
}

// ---------------------------------------------------------------------------
// the document, the clipboard, the web

void TfmMain::ShowFileClick(TObject*) { ShowDoc(field(references(), "file_doc")->AsString(), Settings); }

void TfmMain::CopyToClipboardClick(TObject*) { Clipboard()->SetAsText(DBMemo1->Text()); }

// "Find selected text on PubMed": the literature database's own search, not
// the general web search.
void TfmMain::WebLookupClick(TObject*) { OpenPubMedSearch(WebLookupQuery(DBMemo1->SelText(), DBMemo1->Text())); }

void TfmMain::PubMedClick(TObject*) { ShellOpen(QStringLiteral("open"), LiteratureHomeAddress, SW_SHOWNORMAL); }

// ---------------------------------------------------------------------------
// reports, help, about

void TfmMain::OpenReportClick(TObject*) {
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  Dialog->InitialDir = Settings.ReportCatalog;
  Dialog->FileName = String();
  Dialog->Title = text(ReportOpenTitle);
  Dialog->Filter = text(ReportOpenFilter);
  if (Dialog->Execute()) ShellOpen(QStringLiteral("open"), Dialog->FileName, SW_SHOWNORMAL);
}

// The main window owns the Word components of a report left open in Word.
void TfmMain::OutputToWordClick(TObject*) { MakeText1(this, dmCatalog->fdqSelected, Settings, cnt); }

void TfmMain::OutputToTextClick(TObject*) {
  TSaveDialog* Dialog = dmCatalog->SaveDialog1;
  Dialog->FileName = String();
  Dialog->InitialDir = Settings.ReportCatalog;
  Dialog->Filter = text(TextReportFilter);
  Dialog->DefaultExt = text(TextReportExt);
  Dialog->Title = text(TextReportTitle);
  if (!Dialog->Execute()) return;
  FileOut = Dialog->FileName;
  if (FileOut.isEmpty()) return;
  LiterToFile(dmCatalog->fdqSelected, FileOut, Settings);
}

void TfmMain::HelpClick(TObject*) { ShellOpen(QStringLiteral("open"), path_ini + text(HelpFile), SW_SHOWNORMAL); }

void TfmMain::AboutClick(TObject*) { ShowAboutBox(this); }

void TfmMain::SearchClick(TObject*) {
  if (fmSeekAll) fmSeekAll->ShowModal();
}

void TfmMain::SamplingClick(TObject*) { ShowBuffer(this); }

void TfmMain::ShowBuffer(TComponent* Owner) {
  auto* Window = CreateForm<TfmBuffer>(Owner, Settings, TNotifyEvent(this, &TfmMain::OutputToTextClick),
                                       TNotifyEvent(this, &TfmMain::OutputToWordClick));
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  Window->ShowModal();
}

void TfmMain::JournalsClick(TObject*) { ShowSideWindow<TfmJournal>(this); }

void TfmMain::GarbageClick(TObject*) { ShowSideWindow<TfmRefuse>(this); }

void TfmMain::DesignRulesClick(TObject*) { ShowSideWindow<Tfmreference>(this); }

void TfmMain::InternetAddressClick(TObject*) { ShowSideWindow<TfmInternetAdress>(this); }

void TfmMain::SqlQueryClick(TObject*) {
  auto* Window = CreateForm<TfmSQL>(this, Settings);
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  Window->ShowModal();
}

void TfmMain::BookmarksClick(TObject*) {
  if (fmBookMark) fmBookMark->ShowModal();
}

void TfmMain::SaveDBClick(TObject*) { ShowSaveDB(this); }

void TfmMain::DocumentsClick(TObject*) { ShowFileDir(this); }

void TfmMain::SetupClick(TObject*) { ShowConfig(this); }

void TfmMain::StatisticsClick(TObject*) {
  auto* Window = new TfmInform(this, dmCatalog, Settings);
  const TScopeExit FreeWindow([Window] { Window->Free(); });
  Window->ShowModal();
}
