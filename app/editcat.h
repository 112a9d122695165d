// The classification editor TfmEditCat (caption "Edit directories"): the five
// classification levels and the references of the chosen subgroup in six
// linked data grids on the main window's master-detail queries, so a move in
// an upper grid re-filters the grids below it.  Made by the main window for
// each use (ShowEditCat), shown modally and freed.
//
// The focused level: every command works on the grid that is the window's
// active control, its query, key column and name column (levels 1 to 5);
// the reference grid has no name column, and with no grid active the
// commands do nothing.
//
// Transaction: a level of its own from the show.  Every way out ("Exit",
// the caption's close button, Alt+F4) posts and stores the six queries,
// commits the level and makes it durable (TWindowLevel::StoreOnClose).  A
// close whose store fails keeps the window open with the edits and says
// why; one that works leaves the connection at the level it had before the
// show.
#pragma once

#include "app/modalwindow.h"
#include "platform/ui/windowing/forms.h"

class TDBGridEh;
class TFDQuery;
class TMenuItem;
class TPopupMenu;
class TToolBar;
class TToolButton;

class TfmEditCat : public TForm {
  RTL_CLASS(TfmEditCat, TForm)
public:
  // Owned by AOwner (the main window); FormCreate runs from AfterConstruction.
  explicit TfmEditCat(TComponent* AOwner);
  void BeforeDestruction() override;

  // ---- the tool bar, in its order
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbtnAdd = nullptr;      // "Add"
  TToolButton* tbtnDelete = nullptr;   // "Delete"
  TToolButton* tbtnUndoRec = nullptr;  // "Undo changes ", no action
  TToolButton* tbtnFirst = nullptr;    // "First reference"
  TToolButton* tbtnLast = nullptr;     // "Last reference"
  TToolButton* tbtnExit = nullptr;     // "Exit"

  // ---- the grids, top to bottom
  TDBGridEh* dbgrPart1 = nullptr;       // dsPart1
  TDBGridEh* dbgrPart2 = nullptr;       // dsPart2
  TDBGridEh* dbgrDisease = nullptr;     // dsDisease
  TDBGridEh* dbgrDisPropety = nullptr;  // dsDisPropety
  TDBGridEh* dbgrSubPropety = nullptr;  // dsSubPropety
  TDBGridEh* dbgrCatalog = nullptr;     // dsCatalog

  // ---- the popup of the four middle grids, in its order
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* pmnAdd1 = nullptr;                   // "Add '.'"
  TMenuItem* pmnAdd2 = nullptr;                   // "Add '..'"
  TMenuItem* pmn2 = nullptr;                      // "Replace with '.'"
  TMenuItem* pmn1 = nullptr;                      // "Replace with '..'"
  TMenuItem* GUIDELINES1 = nullptr;               // "Replace with '.GUIDELINES, BOOKS'"
  TMenuItem* COMPARISON1 = nullptr;               // "Replace with '.COMPARISON'"
  TMenuItem* ReplacewithCLINICALTYPES2 = nullptr; // "Replace with 'CLINICAL TYPES'"
  TMenuItem* DIAGNOSIS1 = nullptr;                // "Replace with 'DIAGNOSIS'"
  TMenuItem* ReplacewithDIAGNOSIS1 = nullptr;     // "Replace with 'EPIDEMIOLOGY'"
  TMenuItem* ReplacewithRISKFACTORS1 = nullptr;   // "Replace with 'RISK FACTORS'"
  TMenuItem* TREATMENT1 = nullptr;                // "Replace with 'TREATMENT'"
  TMenuItem* UPPERCASE1 = nullptr;                // "UPPERCASE"
  TMenuItem* lowercase1 = nullptr;                // "lowercase"
  TMenuItem* pmnAdd = nullptr;                    // "Add section"
  TMenuItem* pmnDel = nullptr;                    // "Remove section"

  // ---- the window
  // The column widths: the first column takes what the others leave.
  void FormCreate(TObject* Sender);
  // The window's level started.
  void FormShow(TObject* Sender);
  // Stores the six queries, commits the level and makes it durable, or
  // stays; see the file comment.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Esc goes to a grid first while it shows its cell editor or holds a
  // modified row (it hides the editor, cancels the row); the next Esc closes
  // the window as its caption's close button does.

  // ---- the name routines on the focused classification level; each
  // stores the row at once and does nothing on a null name.
  void ReplaceName(const String& Text);
  void PrefixName(const String& Text);
  // Upper or lower case, trimmed.
  void UpperName();
  void LowerName();

  // ---- tool bar and popup
  void tbtnAddClick(TObject* Sender);
  // Only a row whose key is not null; the data module asks.
  void tbtnDeleteClick(TObject* Sender);
  void tbtnFirstClick(TObject* Sender);
  void tbtnLastClick(TObject* Sender);
  // Closes: the close stores.
  void tbtnExitClick(TObject* Sender);

  // ---- Down on the last row stays there instead of appending a row
  void dbgrPart1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgrPart2KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgrDiseaseKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgrDisPropetyKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgrSubPropetyKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgrCatalog1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // One grid with its query and columns; the table is in editcat.cpp.
  struct TLevel;

private:
  void createToolBar();
  void createGrids();
  void createPopupMenu();
  // The focused level, or nullptr when no grid is the active control.
  const TLevel* focusedLevel() const;
  // The focused level's name changed by Rename and stored at once.
  void renameFocused(String (*Rename)(const String& Name, const String& Text), const String& Text = String());

  TWindowLevel FLevel;
};

// "Edit directories": the editor owned by Owner, shown modally and freed.
void ShowEditCat(TComponent* Owner);
