// The window "Documents" (TfmFileDir, fmFileDir): checks that the document
// linked to each reference (file_doc) exists, lists every path it tested in
// "filelist.txt" (a missing one with a leading "*"), and clears the links
// of the missing documents once the user agrees.  The main window's
// "Documents" command makes it with itself as owner, shows it modally and
// frees it.
//
// The list is written whole before anything is cleared, and the links are
// cleared only on "Yes": a catalog written on another machine, or a drive
// not mounted, makes every document look missing, and clearing them unasked
// would wipe every link.  The cleared links are stored in a transaction
// level of their own, so a failing store rolls back only that.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBitBtn;
class TLabel;
class TSettings;

inline constexpr QLatin1StringView FileListName{"filelist.txt"};
// The list's folder, relative to the current one, when the report folder
// does not exist.
inline constexpr QLatin1StringView FallbackReportFolder{"report"};
inline constexpr QLatin1StringView DocumentsSQL{"Select * from bibliona order by file_doc desc"};
inline constexpr QLatin1StringView VerifyingText{"Verification of documents: wait, not switch!"};
inline constexpr QLatin1StringView CheckOverText{"Verification of documents: Check is over!"};
inline constexpr QLatin1StringView NoDocumentsText{"Verification of documents: No documents found!"};
inline constexpr QLatin1StringView ClearLinksQuestion{"Clear the links of %d missing documents?"};
// A path that was not found starts its line with this mark.
inline constexpr QLatin1StringView MissingMark{"*"};

class TfmFileDir : public TForm {
  RTL_CLASS(TfmFileDir, TForm)
public:
  // Works on dmCatalog and fmMain (its FileOut and settings), which must
  // exist.
  explicit TfmFileDir(TComponent* AOwner);

  // components
  TLabel* lblTxt;      // "Verification of documents:", bold
  TLabel* lblFile;     // "Files:", then the path under test
  TLabel* ibiReport;   // "Report:", each check appends the list's name
  TBitBtn* bbtnVerify; // "Checking"
  TBitBtn* bbtnReport; // "Report"
  TBitBtn* bbtnOK;     // "Exit"

  // The check: the list written, the missing links cleared on "Yes".  Each
  // path is tested as DocumentPath gives it (a relative one in the
  // catalog's folder); a folder is no document and counts as missing.
  void CheckFiles();

  // handlers
  void bbtnVerifyClick(TObject* Sender);
  // Opens the file FileOut names, when it exists.
  void bbtnReportClick(TObject* Sender);
  // Closes, then refreshes fdqCatalog so cleared links show.
  void bbtnOKClick(TObject* Sender);
};

extern TfmFileDir* fmFileDir;

// The document check window made with Owner, shown modally and freed.
void ShowFileDir(TComponent* Owner);

// The list file for ReportCatalog: ReportCatalog + "filelist.txt" when that
// folder exists or can be made, else "report/filelist.txt" under the current
// folder, which is made then.  EInOutError naming the folder when it cannot
// be made.
String FileListPath(const String& ReportCatalog);
