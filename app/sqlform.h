// The free SQL window TfmSQL "SQL queries": any statement typed in Memo1 runs
// in the data module's fdqSeek (shared with the search window, whose
// statement comes back on the close) and shows in an editable plain grid.
// From the result: the found-reference viewer, the citations to a text
// file, rows into the selection buffer, and the main window moved to the
// current reference.  Made on demand with the main window as owner, shown
// modally and freed.
//
// Everything the window does runs inside a transaction level of its own,
// ended on every way out; what was pending before is stored when the
// window shows, outside that level.  The close stores the grid's edits and
// commits; when the user's statements changed rows ("delete from
// bibliona"), the close asks "Store the changes of the statement?" first (No
// by default), and No rolls back the whole level: nothing the window did is
// kept, and nothing from before is lost.  A close that fails to store shows
// the error and keeps the window open; freed without a close, the window
// rolls its level back.
#pragma once

#include "app/datamodule.h"
#include "app/modalwindow.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/windowing/forms.h"

#include <utility>
#include <vector>

class TListBox;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TSaveDialog;
class TSettings;
class TToolBar;
class TToolButton;

class TfmSQL : public TForm {
  RTL_CLASS(TfmSQL, TForm)
public:
  // Works on dmCatalog and fmMain (the type images, the classification),
  // which must exist; Settings (not owned) must outlive the window.
  TfmSQL(TComponent* AOwner, const TSettings& Settings);
  // Rolls back a level still open.
  void BeforeDestruction() override;

  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbtnSQL = nullptr;       // "Query"
  TToolButton* tbtnShowRec = nullptr;   // "View Document"
  TToolButton* tbtnGoToPos1 = nullptr;  // "Go to bookmark"
  TToolButton* ToolButton1 = nullptr;   // "Output to file"
  TToolButton* tbtnExit = nullptr;      // "Exit"
  TMemo* Memo1 = nullptr;               // "Query "
  TListBox* lboxFieldNames = nullptr;   // "Field names", sorted
  TDBGrid* dbgrSQL = nullptr;           // "Found sources", dsSeekAll
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* mnpShowRec = nullptr;      // "View document"
  TMenuItem* mnpToBuffer = nullptr;     // "Copy document to clipboard" (into the buffer)
  TMenuItem* mnpAllToBuffer = nullptr;  // "Copy of selection to clipboard" (into the buffer)
  TSaveDialog* SaveDialog1 = nullptr;

  TSavedStatement sql0;  // fdqSeek's statement and values when the window showed
  bool IsEdit = false;  // the viewer was opened: the close stores fdqCatalog

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Runs Memo1's text; a statement the engine refuses: "Invalid request"
  // and the engine's reason on a second line, then "select * from
  // bibliona" in the memo and run.  The grid's edits of the result before
  // are stored first.  The showing runs it too.
  void tbtnSQLClick(TObject* Sender);
  // The viewer on the current row; nothing on an empty result.
  void tbtnShowRecClick(TObject* Sender);
  void mnpShowRecClick(TObject* Sender);
  void dbgrSQLDblClick(TObject* Sender);
  // F3 (114) opens the viewer.
  void dbgrSQLKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // "Output to file": every row's Source and an empty line, UTF-8, into the
  // file the save dialog names ("sql.txt" in the report folder first).
  void ToolButton1Click(TObject* Sender);
  void mnpToBufferClick(TObject* Sender);
  void mnpAllToBufferClick(TObject* Sender);
  // The type image of a "file_type" cell, centred.
  void dbgrSQLDrawColumnCell(TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column,
                             TGridDrawState State);
  // The main window moved to the current row's reference, then the close.
  // A result without "number" raises the field error before any link is
  // touched; a reference or level not found: "The bookmark is not marked".
  void tbtnGoToPos1Click(TObject* Sender);
  void tbtnExitClick(TObject* Sender);

private:
  void createControls();
  void createGrid();
  void createPopup();
  // Opens SQL in fdqSeek and fits the grid's columns to its result; a
  // control of another window missing a field of it is no error.
  void runStatement(const String& SQL);
  // The designed columns when the result has all their fields, else every
  // field of the result.
  void fitColumns();
  void updateCommands();
  bool hasRecord() const;
  void showFound();
  // The current result row into the buffer (numbered on from its count).
  void copyToBuffer();
  // Stores what the window edited; with Keep the level is committed, else
  // rolled back (the caches reopened from the file).
  void endLevel(bool Keep);

  TWindowLevel FLevel;
  // The caches the window writes and their save points at its show: a No
  // takes back what came after.
  std::vector<std::pair<TFDQuery*, Int64>> FSavePoints;
  const TSettings* FSettings;
  int FStatementChanges = 0;  // rows the user's statements changed
};

inline constexpr QLatin1StringView InvalidRequestText{"Invalid request"};
// A statement that returns no rows (an update, a delete) is not run here.
inline constexpr QLatin1StringView RowsOnlyText{"Only statements that return rows (select) run here."};
inline constexpr QLatin1StringView FallbackStatement{"select * from bibliona"};
inline constexpr QLatin1StringView StoreStatementQuestion{"Store the changes of the statement?"};
