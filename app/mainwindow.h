// The catalog's main window TfmMain (fmMain): the five classification levels
// side by side, the citation memo, the references of the current level-5
// subgroup, the commands of the menu and the tool bar, the settings and the
// marked position that the other windows read and write.
//
// Split by concern:
//   mainwindow.cpp     creation, layout, FormCreate / FormShow / FormClose,
//                      the exit commands and the program's main sequence
//   mainbrowsing.cpp   the marked position, the special groups, the sort
//                      popup, the drawing handlers and the start position
//   maincommands.cpp   the command table and the reference commands
//
// Position text: six integers joined by "," with no blanks: the group key,
// the keys of levels 2 to 5 and the reference's `number` (0 for an empty
// list), for example "1,108,357,523,627,42092".
#pragma once

#include "app/settings.h"
#include "gridlib/grid/grids.h"
#include "platform/ui/windowing/forms.h"

class TColCellParamsEh;
class TColumnEh;
class TCustomDBGridEh;
class TDBGridEh;
class TDBMemo;
class TImage;
class TImageList;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStatusBar;
class TToolBar;
class TToolButton;

// The reference list's default order, restored by every command that
// reopens the list.
inline constexpr QLatin1StringView DefaultCatalogSQL{"select * from bibliona order by DATA_MAKE desc, DATA_INPUT desc"};

class TfmMain : public TForm {
  RTL_CLASS(TfmMain, TForm)
 public:
  // Lays the window out and wires its handlers (CreateCommands builds the
  // menu and the tool bar); FormCreate runs from AfterConstruction, so make
  // it through CreateForm.
  explicit TfmMain(TComponent* AOwner);

  // ---- layout: the levels, the memo, the references, the status bar
  TPanel* Panel1 = nullptr;           // level 1, 330 x 298 at the left
  TDBGridEh* DBGridEh1 = nullptr;     // dsPart1, gr_title
  TImage* Image1 = nullptr;           // arrow between levels 1 and 2
  TPanel* Panel2 = nullptr;           // level 2, the middle
  TDBGridEh* DBGridEh2 = nullptr;     // dsPart2, sbgr1_name
  TImage* Image2 = nullptr;           // arrow between levels 2 and 3
  TPanel* Panel3 = nullptr;           // levels 3 to 5, the right
  TDBGridEh* DBGridEh3 = nullptr;     // dsDisease, sbgr2_name, 114 high
  TDBGridEh* DBGridEh4 = nullptr;     // dsDisPropety, sbgr3_name, 92 high
  TDBGridEh* DBGridEh5 = nullptr;     // dsSubPropety, sbgr4_name, 70 high
  TDBMemo* DBMemo1 = nullptr;         // dsCatalog SOURCE, 1003 x 42
  TDBGridEh* dbgrCatalog1 = nullptr;  // dsCatalog, 1003 x 319
  TImageList* ImageList1 = nullptr;   // the nine reference-type images of dbgrCatalog1
  TStatusBar* StatusBar1 = nullptr;   // panels: the reference count, the keys, the last command's word
  // the sort popup of dbgrCatalog1
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* miSortDatesAsc = nullptr;    // "Sort by >dates"
  TMenuItem* miSortDatesDesc = nullptr;   // "Sort by <dates"
  TMenuItem* miSortAuthorAsc = nullptr;   // "Sort by >last name"
  TMenuItem* miSortAuthorDesc = nullptr;  // "Sort by <surname"

  // ---- the command table (built by CreateCommands)
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* miCatalog = nullptr;          // "Catalog"
  TMenuItem* miCatalogEdit = nullptr;      //   "Edit" F2
  TMenuItem* miCatalogSave = nullptr;      //   "Save"
  TMenuItem* miComorbidity = nullptr;      //   "COMORBIDITY" Ctrl+A
  TMenuItem* miPrognosis = nullptr;        //   "PROGNOSIS" Ctrl+B
  TMenuItem* miPsychosomatics = nullptr;   //   "PSYCHOSOMATICS" Ctrl+F
  TMenuItem* miExit = nullptr;             //   "Exit" Alt+X
  TMenuItem* miReferences = nullptr;       // "References "
  TMenuItem* miRefView = nullptr;          //   "View" F3
  TMenuItem* miRefEdit = nullptr;          //   "Edit" F4
  TMenuItem* miShowFile = nullptr;         //   "Show file" F5
  TMenuItem* miDesignRules = nullptr;      //   "Design rules"
  TMenuItem* miEdit = nullptr;             // "Edit"
  TMenuItem* miAdd = nullptr;              //   "Add" Ins
  TMenuItem* miDelete = nullptr;           //   "Delete"
  TMenuItem* miCopy = nullptr;             //   "Copy"
  TMenuItem* miCancel = nullptr;           //   "Cancel" Alt+Backspace
  TMenuItem* miSearch = nullptr;           // "Search"
  TMenuItem* miSearchStandard = nullptr;   //   "Standard" F6
  TMenuItem* miSqlQuery = nullptr;         //   "SQL query"
  TMenuItem* miPubMed = nullptr;           //   "PubMed"
  TMenuItem* miInternetAddress = nullptr;  //   "Internet address"
  TMenuItem* miSample = nullptr;           // "Sample"
  TMenuItem* miSampling = nullptr;         //   "Reference sampling"
  TMenuItem* miOutputWord = nullptr;       //   "Output to Word file"
  TMenuItem* miOutputText = nullptr;       //   "Output to text file"
  TMenuItem* miOpenFile = nullptr;         //   "Open file" Ctrl+R
  TMenuItem* miTools = nullptr;            // "Tools"
  TMenuItem* miJournals = nullptr;         //   "Journal abbreviations"
  TMenuItem* miGarbage = nullptr;          //   "Samples of garbage"
  TMenuItem* miDocuments = nullptr;        //   "Documents"
  TMenuItem* miProgram = nullptr;          // "Program"
  TMenuItem* miSetup = nullptr;            //   "Setup "
  TMenuItem* miStatistics = nullptr;       //   "Statistics"
  TMenuItem* miHelp = nullptr;             //   "Help"
  TMenuItem* miAbout = nullptr;            //   "About"
  TToolBar* ToolBar1 = nullptr;            // 25-pixel buttons, images of dmCatalog->ImageList2
  TToolButton* tbtnEditCatalog = nullptr;  // "Edit directories"
  TToolButton* tbtnExit = nullptr;         // "Exit"
  TToolButton* tbtnViewDoc = nullptr;      // "View document"
  TToolButton* tbtnEditRecord = nullptr;   // "Edit record"
  TToolButton* tbtnViewFile = nullptr;     // "View file"
  TToolButton* tbtnAdd = nullptr;          // "Add reference"
  TToolButton* tbtnDelete = nullptr;       // "Remove reference"
  TToolButton* tbtnCopy = nullptr;         // "Reference copy"
  TToolButton* tbtnSearch = nullptr;       // "Reference search"
  TToolButton* tbtnSample = nullptr;       // "Sample"
  TToolButton* tbtnSettings = nullptr;     // "Program settings"
  TToolButton* tbtnClipboard = nullptr;    // "Copy reference to clipboard"
  TToolButton* tbtnWebLookup = nullptr;    // "Find selected text on PubMed"
  TToolButton* tbtnFirst = nullptr;        // "First link"
  TToolButton* tbtnLast = nullptr;         // "Last link"
  TToolButton* tbtnMark = nullptr;         // "Create bookmark"
  TToolButton* tbtnSendToCat = nullptr;    // "Move to bookmark"
  TToolButton* tbtnGoToPos = nullptr;      // "Go to bookmark"
  TToolButton* tbtnBookmarks = nullptr;    // "Bookmark handling"
  TToolButton* tbtnSelectOne = nullptr;    // "Copy reference to sample"
  TToolButton* tbtnSelectAll = nullptr;    // "Copy all references to sample"
  TToolButton* tbtnToBasket = nullptr;     // "Send to wastebasket"
  TToolButton* tbtnGoToOld = nullptr;      // "View wastebasket": image 19 empty, 20 not

  // ---- public fields
  // the settings file's values, read once by FormCreate; other windows read
  // and change them here, never in the file
  TSettings Settings;
  String path_ini;            // the program folder, with a trailing delimiter
  String DataBaseFullPath;    // path_ini + Settings.DataBase
  bool CatalogOpen = false;   // FormCreate opened the catalog whole and writable
  TDateTime CurrDate = 0;     // today, taken once at creation
  String FileOut;             // the file of the last text report
  bool SetMark = false;       // a position is marked
  Integer cur_sbgr4_nmb = 0;  // level-5 key of the marked position
  String BuffStr;             // the reference editor's "Text in storage"

  // ---- the window (mainwindow.cpp)
  // Caption, date format, CurrDate, settings, SaveDate, cnt, the connection
  // and the queries; the program's error box (ApplicationException).
  void FormCreate(TObject* Sender);
  // The error box goes back to the application's own.
  void BeforeDestruction() override;
  // Every error that reaches the message loop: a database failure outside
  // a window's store (a read on a full disk) names the catalog file, as a
  // store's does, and may have ended the program-wide transaction, which
  // starts again so the rest of the run stores into it.  A paint the file
  // cannot serve while the user has been told of its failure (a list that
  // paints again behind the box, and again after it) goes to standard
  // error instead of a box each time (TdmCatalog::TellFailure).
  void ApplicationException(TObject* Sender, Exception* E);
  // The wastebasket button, no mark, the splash freed, the start position,
  // the program-wide transaction.
  void FormShow(TObject* Sender);
  // The backup offer when one is due (BackupDue), the store and commit, the
  // position written.  A commit
  // that keeps failing asks "Close without storing the changes?" (default
  // No: the window stays).
  void FormClose(TObject* Sender, TCloseAction& Action);
  // "Exit" and Alt+X: closes the window, which ends the program.
  void ExitClick(TObject* Sender);
  // Text in the status bar's last panel: what a command that opens no
  // window did.
  void SayInStatus(const String& Text);

  // ---- browsing (mainbrowsing.cpp)
  // The current keys of the five levels and the reference's number into
  // pos1..pos6 and cur_sbgr4_nmb; answers the position text.
  String SetPosition();
  // The form's placement keeps its own name beside the position text's.
  using TForm::SetPosition;
  // SetPosition, then SetMark and the two bookmark buttons enabled.
  void MarkCurrentPosition();
  // Nothing unless SetMark: positions the levels on pos1..pos5, then the
  // list on its first row (FirstRec) or on number pos6; focuses the list.
  void GoToPos(bool FirstRec);
  // "Create bookmark".
  void tbtnMarkClick(TObject* Sender);
  // "Go to bookmark": GoToPos, first row when the current group is the
  // wastebasket's.
  void tbtnGoToPosClick(TObject* Sender);
  // Catalog "COMORBIDITY", "PROGNOSIS", "PSYCHOSOMATICS": groups 14, 24, 26.
  void ComorbidityClick(TObject* Sender);
  void PrognosisClick(TObject* Sender);
  void PsychosomaticsClick(TObject* Sender);
  // "First link", "Last link".
  void tbtnFirstClick(TObject* Sender);
  void tbtnLastClick(TObject* Sender);
  // A double click on the list runs "References " "Edit" when the list has a
  // row (a disabled item does nothing).
  void dbgrCatalog1DblClick(TObject* Sender);
  // The sort popup's items: the list reopened in the item's order.
  void SortClick(TObject* Sender);
  // Level-1 titles in their colours.
  void DBGridEh1AdvDrawDataCell(TCustomDBGridEh* Sender, TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                const TRect& ARect, TColCellParamsEh& Params, bool& Processed);
  // Status panel 0: "References: " + the list's row count.
  void dbgrCatalog1DrawColumnCell(TObject* Sender, const TRect& Rect, Integer DataCol, TColumnEh* Column,
                                  TGridDrawState State);
  // The memo's bevel by the reference's type; "View file" and "Show file"
  // by its document.
  void DBMemo1Change(TObject* Sender);
  // The data module's notice of a new level-5 subgroup: marks it.
  void dmMarkPosition(TObject* Sender);
  // FirstPart split and the five levels positioned on it; the list at its
  // first row.
  void RestoreStartPosition();
  // Reopens the reference list with SQL (the cascade keeps it on the
  // current subgroup).
  void ReopenCatalog(const String& SQL);

  // ---- reference commands (maincommands.cpp)
  // Builds MainMenu1, ToolBar1 and their shortcuts, hints and images, wired
  // to the handlers; called by the constructor.
  void CreateCommands();
  // "Add": a new row in the current subgroup, marked, edited in the
  // reference editor, then the list reopened in its default order.  The row
  // is made inside a transaction level of its own that ends after the
  // editor, so it becomes durable only once the editor has stored it; left
  // with nothing written into it, it is taken out again.
  void AddReferenceClick(TObject* Sender);
  // "Edit" (F4), "Edit record" and the list's double click: the reference
  // editor on the current reference; nothing for an empty list.
  void EditReferenceClick(TObject* Sender);
  // "View" (F3) and "View document": the document viewer on the current
  // reference; nothing for an empty list.
  void ViewDocumentClick(TObject* Sender);
  // "Edit" (F2) and "Edit directories": the classification editor, owned by
  // this window, shown modally and freed.
  void EditCatalogClick(TObject* Sender);
  void CopyReference();
  void DeleteReferenceClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  // "Move to bookmark": MoveToSubgroup(cur_sbgr4_nmb).
  void tbtnSendToCatClick(TObject* Sender);
  // The current reference into Subgroup, then the list at its first row.
  // Out of the wastebasket the move is stored at once (in a transaction
  // level of its own) and the wastebasket button refreshed; any other move
  // stays pending, so "Cancel" can bring it back.  Nothing for an empty list.
  void MoveToSubgroup(Integer Subgroup);
  // "Send to wastebasket".
  void SendToBasketClick(TObject* Sender);
  // "View wastebasket".
  void tbtnGoToOldClick(TObject* Sender);
  // Refreshes the wastebasket button's image.
  void tbtnMakeOldFull();
  // The data module's notice that the wastebasket's image changed.
  void dmWastebasketChange(TObject* Sender);
  void SelectOneRec();
  void SelectAllRec();
  void ShowFileClick(TObject* Sender);
  void CopyToClipboardClick(TObject* Sender);
  void WebLookupClick(TObject* Sender);
  void PubMedClick(TObject* Sender);
  void OpenReportClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void AboutClick(TObject* Sender);
  // "Statistics": the statistics window, owned by this window, shown
  // modally and freed.
  void StatisticsClick(TObject* Sender);
  // "Setup " and "Program settings": the settings window (ShowConfig).
  void SetupClick(TObject* Sender);
  void OutputToWordClick(TObject* Sender);
  void OutputToTextClick(TObject* Sender);
  // "Standard" and "Reference search": the search window, shown modally.
  void SearchClick(TObject* Sender);
  // "Reference sampling" and "Sample": ShowBuffer(this).
  void SamplingClick(TObject* Sender);
  // The selection buffer window with Owner, shown modally and freed; its
  // reports are this window's.
  void ShowBuffer(TComponent* Owner);
  // "Bookmark handling": the bookmark window, shown modally.
  void BookmarksClick(TObject* Sender);
  // Catalog "Save": the backup window, owned by this window, shown modally
  // and freed.
  void SaveDBClick(TObject* Sender);
  // Tools "Documents": the document check window, owned by this window,
  // shown modally and freed.
  void DocumentsClick(TObject* Sender);
  // "Journal abbreviations", "Samples of garbage", "Design rules" and
  // "Internet address": the side-table windows, owned by this window, shown
  // modally and freed.
  void JournalsClick(TObject* Sender);
  void GarbageClick(TObject* Sender);
  void DesignRulesClick(TObject* Sender);
  void InternetAddressClick(TObject* Sender);
  // "SQL query": the free SQL window, owned by this window, shown modally and
  // freed.
  void SqlQueryClick(TObject* Sender);

 private:
  // creation (mainwindow.cpp)
  void createLayout();
  void createLevelGrids();
  void createReferenceList();
  // The citation memo's face: the layout's size while the citation shows
  // whole in it, a pixel smaller at a time for a longer one.
  void fitCitation();

  // the marked position: group key, keys of levels 2 to 5, reference number
  Integer pos1 = 0;
  Integer pos2 = 0;
  Integer pos3 = 0;
  Integer pos4 = 0;
  Integer pos5 = 0;
  Integer pos6 = 0;
  Integer cnt = 0;  // the Word reports' counter
};

// The main window, made by RunMainWindow and freed at the program's end;
// nullptr outside that span.
extern TfmMain* fmMain;

// Runs the program from the splash on: the data module, the main window and
// its message loop; answers the exit code.  A catalog that cannot be used
// ends the program after its one message, before the window shows, with
// ExitCatalogUnusable.
inline constexpr int ExitCatalogUnusable = 2;
int RunMainWindow();
// Makes the windows the start makes hidden beside the main window (the
// editor, the bookmarks, the backup, the search and its viewers, the chart
// and its setup) unless they are made.  RunMainWindow makes them once the
// main window's first picture is on the screen; each command of the main
// window makes them first, should it come sooner.  Nothing outside
// RunMainWindow.
void MakeStartWindows();

// Tells on stdout that the catalog FullPath does not exist and how to build
// the sample one or put the user's own there.
void ReportMissingCatalog(const String& FullPath);
