// The search window "Search" (TfmSeekAll, fmSeekAll): the criteria boxes,
// the found references in a read-only data grid with the current one's
// citation, document path, DOI and abstract underneath, and the commands on
// the found set.  Made once at start-up and shown modally from the main
// window; its statements are those of seekall.h, run in the data module's
// fdqSeek.
//
// Each showing edits inside a transaction level of its own (modalwindow.h),
// ended on every way out: the close stores fdqSeek (and fdqCatalog when the
// viewer was opened) and commits it; a store that fails rolls it back,
// starts it again and keeps the window open.  What the window and its viewer
// store meanwhile (a move to the wastebasket, the viewer's close) is made
// durable when stored: the level is committed and opened again.
//
// "Edit" and the double click on the grid open the found-reference viewer on
// a found reference; F3 in the grid opens it even on an empty result.
#pragma once

#include "app/modalwindow.h"
#include "app/seekall.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/windowing/forms.h"

class TColumnEh;
class TComboBox;
class TDBComboBoxEh;
class TDBGridEh;
class TDBMemo;
class TDBNavigator;
class TLabel;
class TMaskEdit;
class TSpeedButton;
class TSpinEdit;
class TStatusBar;
class TToolBar;
class TToolButton;

namespace seekallform {

// The window's edit box: pasting replaces the whole text (not only the
// selection) with the clipboard's text, every CR LF a blank, so a citation
// copied over several lines searches as one line.
class TEdit : public ::TEdit {
  RTL_CLASS(TEdit, ::TEdit)
  UI_MESSAGE_MAP
public:
  explicit TEdit(TComponent* AOwner) : ::TEdit(AOwner) {}

protected:
  void WMPaste(TMessage& Message);
};

}  // namespace seekallform

inline constexpr QLatin1StringView WaitText{" Analyzing the database..."};
inline constexpr QLatin1StringView NoBookmarkText{"The bookmark is not marked"};
inline constexpr QLatin1StringView NoFileText{"File not specified"};
inline constexpr QLatin1StringView WastebasketQuestion{"Move all references to wastebasket?"};

class TfmSeekAll : public TForm {
  RTL_CLASS(TfmSeekAll, TForm)
public:
  // Works on dmCatalog and fmMain, which must exist; make it through
  // CreateForm so FormCreate runs.
  explicit TfmSeekAll(TComponent* AOwner);
  // Rolls back a level still open.
  void BeforeDestruction() override;

  // ---- the criteria
  TSpinEdit* seYear11;           // first year, 1900..2300
  TSpinEdit* seYear21;           // last year, 1850..2300, 4 characters
  TSpeedButton* sbtnCa2;         // "Current year": the first year into the last
  TSpeedButton* sbtnCal1;        // "Current year": the last year into the first
  TDBComboBoxEh* dbcboxTypeEh;   // the type, by key
  TMaskEdit* meDate1;            // first entry date
  TMaskEdit* meDate2;            // last entry date, today at every show
  TSpeedButton* sbtnCal2;        // "Current date": the last date into the first
  TComboBox* cboxJournal;        // the journal abbreviations
  TLabel* lblAuthor;             // "Author, trial"
  seekallform::TEdit* edAuthor1;
  TLabel* lblTitle;              // "Reference fragment, word+year (ex. smith+diabetes+2022)"
  seekallform::TEdit* edTitle;   // 300 characters
  TLabel* lblFile;               // "File"
  seekallform::TEdit* edFile;
  // ---- the result, all on dsSeekAll
  TDBGridEh* dbgrSeekAll;
  TDBMemo* DBMemo1;    // SOURCE, bold
  TDBMemo* DBMemo2;    // FILE_DOC
  TDBMemo* DBMemo3;    // doi
  TDBMemo* dbmSummary; // SUMMARY, read only
  TDBNavigator* Nv;    // first, prior, next, last
  TStatusBar* StatusBar1;
  // ---- the tool bar
  TToolBar* ToolBar1;
  TToolButton* tbtnQuery;         // "Query"
  TToolButton* tbtnLastMonth;     // "References added in the last month"
  TToolButton* tbtnAllTime;       // "All references added"
  TToolButton* tbtnShowRec;       // "Edit"
  TToolButton* tbtnClearField;    // "Clearing the field"
  TToolButton* tbtnShowFile1;     // "View file"
  TToolButton* tbtnSeekInPubmed;  // the title on the web
  TToolButton* tbtnFindDoc;       // "Find Document"
  TToolButton* tbtnCopy0all;      // "Copy reference to clipboard"
  TToolButton* tbtnCopyAll;       // "Copy abstract"
  TToolButton* tbtnGoToPos1;      // "Go to bookmark"
  TToolButton* tbtnSendToBasket;  // "Transfer to wastebasket"
  TToolButton* tbtnBuffer;        // "Buffer"
  TToolButton* tbtnToBuffer1;     // "Copy to buffer"
  TToolButton* tbtnAllToBuffer1;  // "Copy all to buffer"
  TToolButton* tbtnExit;          // "Exit"

  // The viewer was opened during this showing: the close stores fdqCatalog.
  bool IsEdit = false;

  // ---- the window
  // Years, the journal list, the type, the column widths, the last-month
  // query, then meDate1 back to "2000-01-01".
  void FormCreate(TObject* Sender);
  // meDate2 today, IsEdit cleared, edTitle focused, fdqSeek open, the level.
  void FormShow(TObject* Sender);
  // Stores and commits the level; a failing store keeps the window open.
  void FormClose(TObject* Sender, TCloseAction& Action);

  // ---- the searches
  // The criteria as the boxes hold them.
  TSeekCriteria Criteria();
  // Runs the search under the wait window; "Bad request" closes the window.
  void MakeQuery();
  // The last month's references; both date boxes show the month.
  void LastMonthQuery();

  // ---- the found reference
  // Moves the main window's levels and list to the current found reference;
  // "The bookmark is not marked" on an empty result.  Answers whether it
  // moved.
  bool GoToFound();
  // Opens the current reference's document; "File not specified" without.
  void ShowDoc();
  // The found-reference viewer, modal; IsEdit set.
  void ShowFound();
  // What the window's level holds so far is made durable (the viewer's
  // store, which runs inside it); a failure raises with the level open
  // again (TWindowLevel::MakeDurable).
  void MakeLevelDurable() { FLevel.MakeDurable(); }

  // ---- handlers
  void tbtnQueryClick(TObject* Sender);
  void tbtnLastMonthClick(TObject* Sender);
  void tbtnAllTimeClick(TObject* Sender);
  void tbtnClearFieldClick(TObject* Sender);
  void tbtnShowFile1Click(TObject* Sender);
  void tbtnSeekInPubmedClick(TObject* Sender);
  void tbtnFindDocClick(TObject* Sender);
  void tbtnCopy0allClick(TObject* Sender);
  void tbtnCopyAllClick(TObject* Sender);
  void tbtnGoToPos1Click(TObject* Sender);
  // "Move all references to wastebasket?" Yes: every found reference; No:
  // the current one; Cancel: none.
  void tbtnSendToBasketClick(TObject* Sender);
  void tbtnBufferClick(TObject* Sender);
  void tbtnToBuffer1Click(TObject* Sender);
  void tbtnAllToBuffer1Click(TObject* Sender);
  void tbtnExitClick(TObject* Sender);
  void tbtnShowRecClick(TObject* Sender);
  void dbgrSeekAllDblClick(TObject* Sender);
  // F3 (114) opens the viewer.
  void dbgrSeekAllKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void sbtnCa2Click(TObject* Sender);
  void sbtnCal1Click(TObject* Sender);
  void sbtnCal2Click(TObject* Sender);
  // Enter (13) runs the query: the year, date, type, journal, author and
  // file boxes and the form itself.
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // Enter runs the query; Ctrl+Z empties the box.
  void edTitleKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edTitleDblClick(TObject* Sender);
  // "View file" follows the document path's memo.
  void DBMemo2Change(TObject* Sender);

private:
  void createCriteria();
  void createResult();
  void createToolBar();
  void setColumnWidths();
  // The search's result into the status bar; a refused statement is "Bad
  // request" and the window closes.  The search statement runs under the
  // wait window, the last month's without one: it runs as the window is
  // made, hidden, and a wait window then would flash over the main window.
  void runSearch(const std::function<TSeekResult()>& Search, bool UnderWaitWindow);
  // A buffer row from the current found reference, posted (not stored).
  void copyToBuffer();
  // Every found reference (All) or the current one into the wastebasket
  // subgroup, stored, the main window's levels refreshed.
  void sendToBasket(bool All);
  void openWebSearch(const String& Query, QLatin1StringView Address);
  bool hasFound();
  // The last month's references found anew, as of today, on the reference
  // that was current; the date boxes stay as they are.
  void recountLastMonth();

  TWindowLevel FLevel;
  // The result is the last month's, which references added since it ran
  // make stale: each showing finds it anew.
  bool FShowsLastMonth = false;
};

extern TfmSeekAll* fmSeekAll;
