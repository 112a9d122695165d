// The reference editor's show and close, and its commands: the title and
// abstract text commands, the citation parser, the document and look-up
// buttons and the import.  The landed text routines write the current row
// of fdqCatalog; the window passes them the memos' texts, typing included.
#include "app/catalogcolumns.h"
#include "app/citationparser.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/journal.h"
#include "app/journallist.h"
#include "app/mainwindow.h"
#include "app/refdocument.h"
#include "app/reference.h"
#include "app/refeditor.h"
#include "app/refimport.h"
#include "app/refuse.h"
#include "app/showdoc.h"
#include "app/textcleaning.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/filesys.h"
#include "platform/os/process.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/clipbrd.h"
#include "gridlib/editors/dbcombobox.h"

#include <algorithm>

namespace col = catalogcolumns;

namespace {

constexpr const char* DocumentDialogTitle = "Document selection";
constexpr const char* DocumentDialogFilter =
    "documents|*.chm;*.doc;*.docx;*.djvu;*.pdf;*.txt|*.pdf|*.pdf|pictures|*.gif;*.jpg;*.png|all files|*.*|*.chm|*.chm|"
    "*.djvu|*.djvu|*.doc|*.doc;*.docx|*.txt|*.txt";
constexpr const char* ImportDialogTitle = "Open file";
constexpr const char* ImportDialogFilter = "All files|*.*|File RIS|*.RIS|File PubMed|*.NBIB";
constexpr const char* EntryDateFormat = "yyyy-mm-dd";

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

TFDQuery* catalog() { return dmCatalog->fdqCatalog; }
TFDConnection* connection() { return dmCatalog->myFDConnection1; }
TField* field(const String& Name) { return catalog()->FieldByName(Name); }

bool blank(const String& Text) { return Trim(Text).isEmpty(); }
bool editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }
void ensureEditing() {
  if (!editing(catalog())) catalog()->Edit();
}

String lowerCase(const String& Text) {
  String Result = Text;
  LowerCaseText(Result);
  return Result;
}

void focus(TWinControl* Control) {
  if (Control->CanFocus()) Control->SetFocus();
}

// The shared open dialog as the documents need it; the main window's report
// command sets it for reports in between.
void setDocumentDialog() {
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  Dialog->InitialDir = DocumentDialogFolder(fmMain->Settings);
  Dialog->Title = text(DocumentDialogTitle);
  Dialog->Filter = text(DocumentDialogFilter);
}

}  // namespace

// ---------------------------------------------------------------------------
// the window

void TfmShow::FormCreate(TObject*) {
  if (connection()->Connected()) FillJournalList(dmCatalog->fdqJournal, dbcboxJournals->Items());
  cboxTypeChange->SetItemIndex(0);
  setDocumentDialog();
}

Variant TfmShow::AddReference() {
  FLevel.Start();
  FAdding = catalog()->SavePoint();
  try {
    // The new-record handler stores the row in the current subgroup, inside
    // the level, and makes it current.
    catalog()->Append();
  } catch (...) {
    dropAddedRow();
    throw;
  }
  fmMain->MarkCurrentPosition();
  ShowModal();
  const bool Added = FAdding >= 0;
  FAdding = -1;
  return Added ? field(QStringLiteral("number"))->Value() : Variant();
}

void TfmShow::dropAddedRow() {
  FLevel.Rollback();
  catalog()->SetSavePoint(FAdding);
  FAdding = -1;
}

void TfmShow::FormShow(TObject*) {
  edBuffer->SetText(fmMain->Settings.Paste);
  FLevel.Start();
  catalog()->Edit();
  CurrYear = field(col::Year())->AsString();
  FImportedFile.clear();
  focus(dbmSource);
}

void TfmShow::FormClose(TObject*, TCloseAction& Action) {
  try {
    if (editing(catalog())) writeOnClose();
  } catch (const Exception& E) {
    // A value the field refuses (a year of letters): the user corrects it.
    // Or the file cannot be read now (a full disk): the next close tries
    // again.
    dmCatalog->ShowFailure(E);
    ensureEditing();
    Action = caNone;
    return;
  }
  // Left with nothing written into it, an added row never reaches the file.
  if (FAdding >= 0 && TdmCatalog::NothingWritten(catalog())) {
    dropAddedRow();
    return;
  }
  try {
    FLevel.Commit([] { TdmCatalog::ApplyAndClear(catalog()); });
  } catch (const Exception& E) {
    // The level is open again and the row pending again as the user left
    // it: the window stays, and the next close stores it.
    ensureEditing();
    dmCatalog->ShowFailure(E);
    Action = caNone;
    return;
  }
  // The imported file goes only once the file holds its record.
  if (!FImportedFile.isEmpty()) DeleteFile(FImportedFile);
  FImportedFile.clear();
  if (field(col::Year())->AsString() != CurrYear) catalog()->Refresh();
  // The main window's memo and document commands follow the stored row.
  fmMain->DBMemo1Change(this);
}

void TfmShow::writeOnClose() {
  if (blank(dbeDate->Text()) || blank(dbeAuthor->Text()))
    ParseCitation(catalog(), dmCatalog->fdqJournal, dbmSource->Text(), DoiResolverPrefix);
  if (!blank(dbmSummary->Text()) && blank(dbcboxTypeEh->Text()) && blank(dbedFilePath->Text()))
    field(col::FileType())->SetAsString(text(NewReferenceType));
  dbmSource->SelectAll();
  dbmSource->CopyToClipboard();
  field(col::Source())->SetAsString(dbmSource->Text());
  field(col::Summary())->SetAsString(dbmSummary->Text());
  dmCatalog->PostReference();
}

void TfmShow::tbtnExitClick(TObject*) { Close(); }

void TfmShow::tbtnCharDelEditClick(TObject*) { ShowSideWindow<TfmRefuse>(this); }

void TfmShow::tbtnShortNameClick(TObject*) { ShowSideWindow<TfmJournal>(this); }

void TfmShow::tbtnRefClick(TObject*) { ShowSideWindow<Tfmreference>(this); }

// ---------------------------------------------------------------------------
// the title

void TfmShow::replaceTitleSelection(const String& Text) {
  ensureEditing();
  dbmSource->SetSelText(Text);
}

void TfmShow::convertTitle(String (*Convert)(const String&)) {
  if (dbmSource->SelLength() > 0) {
    replaceTitleSelection(Convert(dbmSource->SelText()));
    return;
  }
  ensureEditing();
  field(col::Source())->SetAsString(Convert(dbmSource->Text()));
}

void TfmShow::tbtnCopy0allClick(TObject*) { Clipboard()->SetAsText(dbmSource->Text()); }
void TfmShow::tbtnCopy0Click(TObject*) { dbmSource->CopyToClipboard(); }
void TfmShow::tbtnCut0Click(TObject*) { dbmSource->CutToClipboard(); }
void TfmShow::tbtnPaste0Click(TObject*) { dbmSource->PasteFromClipboard(); }

void TfmShow::tbtnCancelClick(TObject*) {
  catalog()->Cancel();
  catalog()->Edit();
  // The import's text went with the cancelled edit; its file stays.
  FImportedFile.clear();
}

void TfmShow::tbtnClearClick(TObject*) {
  ensureEditing();
  field(col::Source())->SetAsString(String());
  focus(dbmSource);
}

void TfmShow::tbtnCharDelClick(TObject*) {
  if (RemoveGarbage(catalog(), dmCatalog->fdqRefuse, dbmSource->Text()))
    dbmSource->SetSelStart(Integer(dbmSource->Text().size()));
}

void TfmShow::tbtnUpLowClick(TObject*) { convertTitle(CapitalizeWords); }
void TfmShow::tbtnLowClick(TObject*) { convertTitle(lowerCase); }
void TfmShow::tbtnEtalClick(TObject*) { replaceTitleSelection(QStringLiteral(", et al. ")); }
void TfmShow::tbtnEtal1Click(TObject*) { ShortenAuthorList(catalog(), dbmSource->Text()); }
void TfmShow::tbtnEditByClick(TObject*) { replaceTitleSelection(QStringLiteral(". Edited by ")); }

void TfmShow::tbtnAuthorClick(TObject*) {
  ParseCitation(catalog(), dmCatalog->fdqJournal, dbmSource->Text(), DoiResolverPrefix);
}

void TfmShow::tbtnCopyStudyToAuthorClick(TObject*) { CopyToAuthor(catalog(), dbmSource->SelText()); }
void TfmShow::tbtnDelCRClick(TObject*) { JoinTitleLines(catalog(), dbmSource->Text()); }

void TfmShow::tbtnToBufferClick(TObject*) {
  const String Selection = dbmSource->SelText();
  fmMain->BuffStr = Selection;
  if (Selection.isEmpty()) {
    ShowMessageBox(TMessageKind::Warning, QStringLiteral("No text selected"));
    return;
  }
  edBuffer->SetText(Selection);
}

void TfmShow::tbtnBufferClick(TObject*) { replaceTitleSelection(edBuffer->Text()); }

void TfmShow::tbtnSetDataClick(TObject*) {
  ensureEditing();
  field(col::EntryDate())->SetAsString(FormatDateTime(text(EntryDateFormat), Date()));
}

// ---------------------------------------------------------------------------
// the abstract

void TfmShow::tbtnCopyAllClick(TObject*) { Clipboard()->SetAsText(dbmSummary->Text()); }
void TfmShow::tbtnCopyClick(TObject*) { dbmSummary->CopyToClipboard(); }
void TfmShow::tbtnCutClick(TObject*) { dbmSummary->CutToClipboard(); }
void TfmShow::tbtnPasteClick(TObject*) { dbmSummary->PasteFromClipboard(); }
void TfmShow::tbtnUndoRefClick(TObject*) { dbmSummary->Undo(); }

void TfmShow::tbtnClearRefClick(TObject*) {
  ensureEditing();
  field(col::Summary())->SetAsString(String());
  focus(dbmSummary);
}

void TfmShow::tbtnCharDel2Click(TObject*) {
  RemoveAbstractGarbage(catalog(), dmCatalog->fdqRefuse, dbmSummary->Text());
}
void TfmShow::tbtnDelhyphenRefClick(TObject*) { JoinAbstractLines(catalog(), dbmSummary->Text()); }
void TfmShow::tbtnFormat1Click(TObject*) { FormatAbstract(catalog(), dbmSummary->Text()); }
void TfmShow::tbtnStudyTypeClick(TObject*) { SetStudyType(catalog(), dbmSummary->Text()); }
void TfmShow::tbtnCopyStudyToAuthor1Click(TObject*) { CopyToAuthor(catalog(), dbmSummary->SelText()); }

// ---------------------------------------------------------------------------
// the document and the look-ups

void TfmShow::sbAddClick(TObject*) {
  setDocumentDialog();
  const Integer Choice = cboxTypeChange->ItemIndex();
  // A typed text that names no item changes nothing, as "not change".
  const TDocumentTypeChange Change = Choice > dtcNone && Choice <= dtcBook ? TDocumentTypeChange(Choice) : dtcNone;
  AttachDocument(catalog(), dmCatalog->FileOpenDialog, Change);
}

void TfmShow::sbDelClick(TObject*) { DeleteDocument(catalog(), fmMain->Settings); }
void TfmShow::sbShowClick(TObject* Sender) { fmMain->ShowFileClick(Sender); }
void TfmShow::sbtnShowDoiClick(TObject*) { OpenDoi(dbedFilePath1->Text()); }

void TfmShow::sbtnFindInPubmedClick(TObject*) {
  const String Query = WebLookupQuery(dbmSource->SelText(), dbmSource->Text());
  if (!Query.isEmpty()) OpenWebSearch(QStringLiteral(" pubmed ") + Query);
}

void TfmShow::sbtnShowInternetClick(TObject*) {
  ShellOpen(QStringLiteral("OPEN"), WebSearchURL(dbmSource->Text(), WebSearchAddress2), SW_SHOWNORMAL);
}

// ---------------------------------------------------------------------------
// the import

void TfmShow::tbtnImportRisClick(TObject*) {
  FileOpenDialog->Title = text(ImportDialogTitle);
  FileOpenDialog->Filter = text(ImportDialogFilter);
  if (!FileOpenDialog->Execute()) return;
  ensureEditing();
  TImportedFile Imported;
  try {
    Imported = ImportReferenceFile(catalog(), dmCatalog->fdqRefuse, dmCatalog->fdqJournal, FileOpenDialog->FileName,
                                   dbmSummary->Text(), DoiResolverPrefix);
  } catch (const EReferenceFileError& E) {
    ShowMessageBox(TMessageKind::Warning, E.Message + u'\n' + E.Reason);
    return;
  }
  // Only the last import's text is in the row: a file imported before it
  // in this showing keeps its record.
  FImportedFile = Imported.FileToDelete;
  if (FImportedFile.isEmpty())
    ShowMessageBox(TMessageKind::Information, FirstRecordOnlyText(FileOpenDialog->FileName, Imported.RecordCount));
}
