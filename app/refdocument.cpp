#include "app/refdocument.h"

#include "app/catalogcolumns.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/showdoc.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/os/filesys.h"
#include "platform/os/process.h"
#include "platform/ui/controls/commdlg.h"

#include <cassert>

namespace {

String documentField() { return QStringLiteral("file_doc"); }

void setType(TDataSet* Catalog, const char* Code) {
  Catalog->FieldByName(catalogcolumns::FileType())->SetAsString(QString::fromLatin1(Code));
}

// The type code each change sets, by TDocumentTypeChange.
constexpr const char* ChangedTypes[] = {nullptr, ReferenceTypes[1].Code, ReferenceTypes[3].Code,
                                        ReferenceTypes[2].Code};

}  // namespace

bool AttachDocument(TDataSet* Catalog, TOpenDialog* Dialog, TDocumentTypeChange Change) {
  assert(Catalog && Dialog && "AttachDocument needs the catalog query and a dialog");
  if (!Dialog->Execute()) return false;
  // Stored as chosen: the file system tells case apart, so a lower-cased
  // path would name a file that is not there.
  Catalog->FieldByName(documentField())->SetAsString(Dialog->FileName);
  Dialog->FileName = String();
  if (const char* Code = ChangedTypes[Change]) setType(Catalog, Code);
  return true;
}

bool DeleteDocument(TDataSet* Catalog, const TSettings& Settings) {
  assert(Catalog && "DeleteDocument needs the catalog query");
  if (AskQuestion(TMessageKind::Confirmation, QStringLiteral("Delete a file?"), TMessageButtons::YesNo) !=
      TMessageAnswer::Yes)
    return false;
  TField* Document = Catalog->FieldByName(documentField());
  const String FileDoc = Document->AsString();
  // A missing file or one the user may not delete is no reason to keep the
  // reference pointing at it.
  if (!FileDoc.isEmpty()) DeleteFile(DocumentPath(FileDoc, Settings));
  Document->SetAsString(String());
  setType(Catalog, NewReferenceType);
  return true;
}

void OpenDoi(const String& Doi) {
  const String Address = DoiURL(Doi);
  if (Address.isEmpty()) {
    ShowMessageBox(TMessageKind::Plain, QStringLiteral("No DOI given!"));
    return;
  }
  ShellOpen(QStringLiteral("open"), Address, SW_SHOWMAXIMIZED);
}
