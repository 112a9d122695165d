/*
 * Turns the rows of the selection buffer into a report, either a plain text file or a document
 * typed into Word through automation. Both paths share forEachRow, which hands each row's citation
 * and optional abstract to a callback that does the writing. LiterToFile writes its file directly,
 * whereas MakeText1 first checks for Word, prepares the folder and picks a free number, then
 * passes its three automation components to typeReport and decides when they are freed.
 */
#include "app/reports.h"

#include "app/fcommon.h"
#include "app/settings.h"
#include "app/showdoc.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/os/drivemap.h"
#include "platform/os/filesys.h"
#include "platform/os/wordapp.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/textfiles.h"

#include <cstring>
#include <functional>

namespace {

constexpr const char* LineBreak = "\r\n";
constexpr const char* AbstractHeading = "ABSTRACT";
constexpr const char* ReportHeading = "\r\nLiterature\r\n";
constexpr double HeadingFontSize = 16;

struct TReportRow {
  String Citation;
  String Abstract;  // "" when the report leaves it out
};

// Calls Row for every buffer row from the first, the buffer's controls
// quiet meanwhile.
void forEachRow(TDataSet* Buffer, bool WithAbstracts, const std::function<void(const TReportRow&)>& Row) {
  // As a guard object, it enables the controls again even when Row throws, for example on a failed
  // write or Word call.
  struct TQuietControls {
    TDataSet* DataSet;
    explicit TQuietControls(TDataSet* D) : DataSet(D) { DataSet->DisableControls(); }
    ~TQuietControls() { DataSet->EnableControls(); }
  } Quiet(Buffer);
  // On an empty buffer Eof holds right after First, so Row never runs and the report has no
  // entries.
  for (Buffer->First(); !Buffer->Eof(); Buffer->Next())
    Row({Buffer->FieldByName(QStringLiteral("Source"))->AsString(),
         WithAbstracts ? Buffer->FieldByName(QStringLiteral("Summary"))->AsString() : String()});
}

// Builds the report through Application; raises what Word raises.
void typeReport(TWordApplication* Application, TWordDocument* Document, TWordParagraphFormat* Format,
                TDataSet* Buffer, const TSettings& Settings, const String& FileName) {
  // A new instance keeps the report apart from a Word the user already has open, so the later Quit
  // ends only this one. The kind has to be set before Connect uses it.
  Application->SetConnectKind(ckNewInstance);
  Application->Connect();
  Application->SetVisible(Settings.ReportEdit);
  Application->Documents().Add();
  // Add makes the new document the active one, so it must come before both ConnectTo calls.
  Document->ConnectTo(Application->ActiveDocument());
  Format->ConnectTo(Application->Selection().ParagraphFormat());
  Format->SetAlignment(wdAlignParagraphCenter);
  WordSelection Selection = Application->Selection();
  Selection.Font().SetName(Settings.prFontName);
  Selection.Font().SetSize(HeadingFontSize);
  Selection.Font().SetBold(true);
  Selection.TypeText(QLatin1String(ReportHeading));
  Selection.Font().SetBold(false);
  Selection.Font().SetSize(Settings.prFontSize);
  Format->SetAlignment(wdAlignParagraphLeft);
  forEachRow(Buffer, Settings.ReferatOut, [&Selection](const TReportRow& Row) {
    Selection.TypeText(Row.Citation);
    if (!Row.Abstract.isEmpty()) {
      Selection.TypeText(QLatin1String(LineBreak));
      Selection.TypeText(QLatin1String(AbstractHeading));
      Selection.TypeText(QLatin1String(LineBreak));
      Selection.TypeText(Row.Abstract);
    }
    Selection.TypeText(QLatin1String(LineBreak));
  });
  // One clock reading serves both date and time; two readings around midnight could pair the old
  // date with 00:00.
  const TDateTime Moment = Now();
  Selection.TypeText(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Moment) + QStringLiteral("  ") +
                     FormatDateTime(FormatSettings().LongTimeFormat, Moment));
  if (!Document->Saved()) Document->SaveAs(FileName);
  if (Settings.ReportEdit) return;  // the user goes on in Word
  Document->Close(/*SaveChanges=*/true);
  Application->Quit();
}

// The report folder is made at the first report; one that cannot be made
// is named with the setting that chooses it.
void ensureReportFolder(const String& ReportCatalog) {
  if (ReportCatalog.isEmpty() || ForceDirectories(ReportCatalog)) return;
  throw EFCreateError(QStringLiteral("The report folder %1 cannot be made (%2); choose another as "
                                     "[Report] ReportCatalog in the settings file")
                          .arg(ReportCatalog, String::fromLocal8Bit(std::strerror(errno))));
}

void sayWritten(const String& FileName) {
  ShowMessageBox(TMessageKind::Information, String(ReportWrittenText).arg(FileName));
}

}  // namespace

bool IsWordInstalled() { return WordServer().Installed(); }

void LiterToFile(TDataSet* Buffer, const String& FileOut, const TSettings& Settings) {
  if (FileOut.isEmpty()) return;
  {
    // The inner scope ends the writer before the message and the shell call, so the program that
    // opens the file finds it complete and closed.
    TStreamWriter Writer(NativePath(FileOut), /*Append=*/false, TEncoding::UTF8());
    forEachRow(Buffer, Settings.ReferatOut, [&Writer](const TReportRow& Row) {
      Writer.WriteLine(Row.Citation);
      if (!Row.Abstract.isEmpty()) {
        Writer.WriteLine();
        Writer.WriteLine(QLatin1String(AbstractHeading));
        Writer.WriteLine(Row.Abstract);
      }
      Writer.WriteLine();
    });
    Writer.Close();
  }
  sayWritten(FileOut);
  if (Settings.ReportEdit) ShellOpen(QStringLiteral("open"), FileOut, SW_SHOWNORMAL);
}

String ReportFileName(const String& ReportCatalog, Integer Cnt) {
  return TPath::Combine(ReportCatalog, QStringLiteral("report") + IntToStr(Cnt) + QStringLiteral(".doc"));
}

String MakeText1(TComponent* Owner, TDataSet* Buffer, const TSettings& Settings, Integer& cnt) {
  // Tested first, so that without Word neither the folder nor cnt is touched.
  if (!IsWordInstalled()) {
    ShowMessageBox(TMessageKind::Plain, WordMissingText);
    return String();
  }
  ensureReportFolder(Settings.ReportCatalog);
  // The counter moves before the test: with cnt at 4 and report5.doc on disk, 5 is rejected and
  // cnt ends at 6. It is the caller's variable, so the next report goes on from there.
  do ++cnt;
  while (FileExists(ReportFileName(Settings.ReportCatalog, cnt)));
  const String FileName = ReportFileName(Settings.ReportCatalog, cnt);

  // Owner keeps the components of a report left open in Word; the others go
  // as soon as Word has quit.
  auto* WordApplication1 = new TWordApplication(Owner);
  auto* WordDocument1 = new TWordDocument(Owner);
  auto* WordParagraphFormat1 = new TWordParagraphFormat(Owner);
  // Frees in reverse order of creation, so the application component outlives the two connected to
  // its objects.
  const auto release = [&] {
    for (TComponent* Component : {static_cast<TComponent*>(WordParagraphFormat1),
                                  static_cast<TComponent*>(WordDocument1), static_cast<TComponent*>(WordApplication1)})
      Component->Free();
  };
  try {
    typeReport(WordApplication1, WordDocument1, WordParagraphFormat1, Buffer, Settings, FileName);
  } catch (const Exception&) {
    // A Word left running would hold the half-made report.  Quit ends the
    // instance even when it fails itself; the first error is the one to report.
    try {
      WordApplication1->Quit();
    } catch (const EOleException&) {
    }
    release();
    // The inner handler has ended by here, so the bare throw passes on the error from typeReport,
    // not one from Quit.
    throw;
  }
  if (!Settings.ReportEdit) release();
  sayWritten(FileName);
  return FileName;
}
