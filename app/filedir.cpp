#include "app/filedir.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/modalwindow.h"
#include "app/showdoc.h"
#include "app/splash.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/filesys.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/stdctrls.h"

#include <vector>

TfmFileDir* fmFileDir = nullptr;

namespace {

constexpr Integer ClientW = 520;
constexpr Integer ClientH = 160;
constexpr Integer Margin = 8;
constexpr Integer LabelHeight = 18;
constexpr Integer ButtonWidth = 120;
constexpr Integer ButtonHeight = 28;
constexpr Integer ButtonGap = 40;

constexpr const char* FilesText = "Files:";
constexpr const char* FileText = "File:";
constexpr const char* LineBreak = "\r\n";
// The path under test is shown at most this often (ms): painting every one
// would cost more than testing it, and nobody reads faster.
constexpr Cardinal ShowInterval = 50;

// A label of Lines lines at Top, as wide as the window; a path longer than
// a line wraps, and its "&" stays a character.
TLabel* label(TfmFileDir* Form, Integer Top, Integer Lines, const char* Caption) {
  auto* L = PlaceControl<TLabel>(Form, Form, Margin, Top, ClientW - 2 * Margin, Lines * LabelHeight);
  L->SetAutoSize(false);
  L->SetWordWrap(Lines > 1);
  L->SetShowAccelChar(false);
  L->SetCaption(String::fromUtf8(Caption));
  return L;
}

TBitBtn* button(TfmFileDir* Form, Integer Index, const char* Caption, void (TfmFileDir::*Click)(TObject*)) {
  const Integer Left = (ClientW - 3 * ButtonWidth - 2 * ButtonGap) / 2 + Index * (ButtonWidth + ButtonGap);
  auto* B = PlaceControl<TBitBtn>(Form, Form, Left, ClientH - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
  B->SetCaption(String::fromUtf8(Caption));
  B->OnClick = TNotifyEvent(Form, Click);
  return B;
}

// What a pass over the documents found.
struct TDocumentCheck {
  String List;                    // the list file's text
  std::vector<TBookmark> Missing; // fdqSeek's records whose file is missing
  Integer Found = 0;              // files that exist
};

// Every reference with a document path, the paths in descending order, so
// the pass ends at the first reference without one.  ShowPath sees the path
// under test now and then.
TDocumentCheck checkDocuments(TFDQuery* Seek, const TSettings& Settings,
                              const std::function<void(const String&)>& ShowPath) {
  TDocumentCheck Check;
  TField* FileDoc = Seek->FieldByName(QStringLiteral("file_doc"));
  Cardinal Shown = GetTickCount() - ShowInterval;
  for (Seek->First(); !Seek->Eof(); Seek->Next()) {
    const String Stored = FileDoc->AsString();
    const String Path = DocumentPath(Settings.IsDriveSel ? Stored : Trim(Stored), Settings);
    if (Trim(Stored).isEmpty()) break;
    if (GetTickCount() - Shown >= ShowInterval) {
      ShowPath(Path);
      Shown = GetTickCount();
    }
    if (FileExists(Path)) {
      Check.List += Path + QLatin1String(LineBreak);
      ++Check.Found;
    } else {
      Check.List += String(MissingMark) + Path + QLatin1String(LineBreak);
      Check.Missing.push_back(Seek->Bookmark());
    }
  }
  return Check;
}

void writeList(const String& FileName, const String& Text) {
  String Reason;
  if (!WriteFileAtomically(FileName, Text.toUtf8(), Reason))
    throw EInOutError(QStringLiteral("Cannot write the document list %1: %2").arg(FileName, Reason), errno);
}

// Empties file_doc of the Missing records and stores them; a failing store
// drops the emptied links from the cache as well, so the catalog and what
// the windows show agree.
void clearLinks(TFDQuery* Seek, const std::vector<TBookmark>& Missing) {
  TScopeExit Drop([Seek, Mark = Seek->SavePoint()] { Seek->SetSavePoint(Mark); });
  StoreInLevel(dmCatalog, [Seek, &Missing] {
    TField* FileDoc = Seek->FieldByName(QStringLiteral("file_doc"));
    for (const TBookmark& Mark : Missing) {
      Seek->SetBookmark(Mark);
      Seek->Edit();
      FileDoc->SetAsString(String());
      Seek->Post();
    }
    TdmCatalog::ApplyAndClear(Seek);
  });
  Drop.Release();
}

}  // namespace

TfmFileDir::TfmFileDir(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("fmFileDir"));
  SetCaption(QStringLiteral("Documents"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  constexpr Integer PathLines = 2;
  lblTxt = label(this, Margin, 1, "Verification of documents:");
  lblTxt->SetParentFont(false);
  lblTxt->Font()->SetStyle(TFontStyles{fsBold});
  const Integer FileTop = 2 * Margin + LabelHeight;
  lblFile = label(this, FileTop, PathLines, FilesText);
  ibiReport = label(this, FileTop + PathLines * LabelHeight + Margin, PathLines, "Report:");
  bbtnVerify = button(this, 0, "Checking", &TfmFileDir::bbtnVerifyClick);
  bbtnReport = button(this, 1, "Report", &TfmFileDir::bbtnReportClick);
  bbtnOK = button(this, 2, "Exit", &TfmFileDir::bbtnOKClick);
}

void TfmFileDir::CheckFiles() {
  TFDQuery* List = dmCatalog->fdqCatalog;
  TFDQuery* Seek = dmCatalog->fdqSeek;
  TSettings& Settings = fmMain->Settings;
  // Resumed on every way out, an error too: a list left frozen would stop
  // showing the catalog.
  List->DisableControls();
  const TScopeExit ResumeList([List] { List->EnableControls(); });

  String& FileOut = fmMain->FileOut;
  FileOut = FileListPath(Settings.ReportCatalog);
  ibiReport->SetCaption(ibiReport->Caption() + u' ' + FileOut);

  Seek->Close();
  Seek->SQL()->SetText(DocumentsSQL);
  Seek->Open();
  lblTxt->SetCaption(VerifyingText);
  lblTxt->Repaint();
  TDocumentCheck Check;
  {
    Seek->DisableControls();
    const TScopeExit ResumeSeek([Seek] { Seek->EnableControls(); });
    Check = checkDocuments(Seek, Settings, [this](const String& Path) {
      lblFile->SetCaption(QLatin1String(FileText) + u' ' + Path);
      lblFile->Repaint();
    });
  }
  lblTxt->SetCaption(Check.Found > 0 ? String(CheckOverText) : String(NoDocumentsText));
  lblFile->SetCaption(QLatin1String(FilesText));
  writeList(FileOut, Check.List);

  const Integer Missing = Integer(Check.Missing.size());
  if (Missing > 0 && AskQuestion(TMessageKind::Confirmation, Format(ClearLinksQuestion, {Missing}),
                                 TMessageButtons::YesNo) == TMessageAnswer::Yes)
    clearLinks(Seek, Check.Missing);
  bbtnReport->SetFocus();
}

void TfmFileDir::bbtnVerifyClick(TObject*) { CheckFiles(); }

void TfmFileDir::bbtnReportClick(TObject*) {
  const String& FileOut = fmMain->FileOut;
  if (FileExists(FileOut)) ShellOpen(QStringLiteral("open"), FileOut, SW_SHOWNORMAL);
}

void TfmFileDir::bbtnOKClick(TObject*) {
  Close();
  TFDQuery* List = dmCatalog->fdqCatalog;
  if (List->Active() && List->State() == dsBrowse) List->Refresh();
}

void ShowFileDir(TComponent* Owner) {
  auto* Window = CreateForm<TfmFileDir>(Owner);
  fmFileDir = Window;
  const TScopeExit FreeWindow([Window] {
    fmFileDir = nullptr;
    Window->Free();
  });
  Window->ShowModal();
}

String FileListPath(const String& ReportCatalog) {
  // The reports make their folder too; the default one in the user's data
  // folder does not exist before the first report.
  if (!ReportCatalog.isEmpty() && ForceDirectories(ReportCatalog))
    return IncludeTrailingPathDelimiter(ReportCatalog) + FileListName;
  const String Folder = FallbackReportFolder;
  if (!ForceDirectories(Folder)) RaiseLastOSError(QStringLiteral("Create folder"), Folder);
  return Folder + u'/' + String(FileListName);
}
