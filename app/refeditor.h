// The reference editor TfmShow (fmShow, caption "Edit"): the window in which
// one reference is written or corrected.  Every bound control edits the
// current row of dmCatalog->fdqCatalog in place; the window never moves to
// another row.
//
// Split by concern:
//   refeditor.cpp         creation and layout, the tool buttons' images
//   refeditorcommands.cpp  show and close, the text, document, look-up and
//                          import commands
//
// Transaction: each showing runs inside a level of its own on the catalog
// connection (TWindowLevel), from FormShow to the close; an added reference
// is made inside it too (AddReference), so a crash with the window open
// leaves the catalog as it was.  Every way out (Exit, Esc, the window
// system's close) runs FormClose, which stores the row, commits the level
// and makes it durable; a failing store rolls the level back, starts it
// again and keeps the window open with the row as edited, and the next
// close stores it, so the level count after the show is always the one
// before it.
#pragma once

#include "app/modalwindow.h"
#include "platform/rtl/variant.h"
#include "platform/ui/windowing/forms.h"

class TComboBox;
class TDBComboBox;
class TDBComboBoxEh;
class TDBEdit;
class TDBMemo;
class TEdit;
class TImageList;
class TLabel;
class TOpenDialog;
class TPanel;
class TSpeedButton;
class TToolBar;
class TToolButton;

class TfmShow : public TForm {
  RTL_CLASS(TfmShow, TForm)
public:
  // Lays the window out and wires its handlers; FormCreate runs from
  // AfterConstruction, so make it through CreateForm after the data module
  // and the main window.
  explicit TfmShow(TComponent* AOwner);

  // ---- the upper tool bar (title side), in its order
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbtnImportRis = nullptr;          // "Import reference"
  TToolButton* tbtnCopy0all = nullptr;           // "Copy reference to clipboard"
  TToolButton* tbtnCopy0 = nullptr;              // "Copy selection"
  TToolButton* tbtnCut0 = nullptr;               // "Cut selection"
  TToolButton* tbtnPaste0 = nullptr;             // "Insert"
  TToolButton* tbtnCancel = nullptr;             // "Cancel"
  TToolButton* tbtnClear = nullptr;              // "Clear"
  TToolButton* tbtnCharDel = nullptr;            // "Remove garbage"
  TToolButton* tbtnUpLow = nullptr;              // "First capital letter"
  TToolButton* tbtnLow = nullptr;                // "Lower case"
  TToolButton* tbtnEtal = nullptr;               // "Insert \"et al\""
  TToolButton* tbtnEtal1 = nullptr;              // "Three authors, then \"et al\""
  TToolButton* tbtnEditBy = nullptr;             // "Edited by"
  TToolButton* tbtnAuthor = nullptr;             // "Author, year, journal"
  TToolButton* tbtnCopyStudyToAuthor = nullptr;  // "Copy to author field"
  TToolButton* tbtnDelCR = nullptr;              // "Removing hyphens"
  TToolButton* tbtnToBuffer = nullptr;           // "Text in storage"
  TEdit* edBuffer = nullptr;                     // the kept snippet
  TToolButton* tbtnBuffer = nullptr;             // "Text in title"
  TToolButton* tbtnSetData = nullptr;            // "Current entry date"
  TToolButton* tbtnCharDelEdit = nullptr;        // "Samples of garbage" (the cleaning-pair window)
  TToolButton* tbtnShortName = nullptr;          // "Journal abbreviations" (the journal window)
  TToolButton* tbtnRef = nullptr;                // "Reference examples" (the formatting-rule window)
  TToolButton* tbtnExit = nullptr;               // "Exit"
  TDBMemo* dbmSource = nullptr;                  // SOURCE, "Title (<255 characters)"

  // ---- the lower tool bar (abstract side)
  TToolBar* ToolBar2 = nullptr;
  TToolButton* tbtnCopyAll = nullptr;             // "Copy abstract"
  TToolButton* tbtnCopy = nullptr;                // "Copy selection of the abstract"
  TToolButton* tbtnCut = nullptr;                 // "Cut selection of the abstract"
  TToolButton* tbtnPaste = nullptr;               // "Insert into the abstract"
  TToolButton* tbtnUndoRef = nullptr;             // "Undo in the abstract": its one-step undo
  TToolButton* tbtnClearRef = nullptr;            // "Clear abstract"
  TToolButton* tbtnCharDel2 = nullptr;            // "Remove garbage from the abstract"
  TToolButton* tbtnDelhyphenRef = nullptr;        // "Remove hyphens in the abstract"
  TToolButton* tbtnFormat1 = nullptr;             // "Format text"
  TToolButton* tbtnStudyType = nullptr;           // "Study type"
  TToolButton* tbtnCopyStudyToAuthor1 = nullptr;  // "Copy abstract selection to author field"
  TDBMemo* dbmSummary = nullptr;                  // SUMMARY, "Abstract"

  // ---- the field panel
  TPanel* pnlFields = nullptr;
  TDBEdit* dbeAuthor = nullptr;           // AUTHOR, "Author, trial"
  TDBEdit* dbeYear = nullptr;             // data_make, "Year"
  TDBComboBox* dbcboxJournals = nullptr;  // journal, "Source", 28 rows
  TDBComboBoxEh* dbcboxTypeEh = nullptr;  // FILE_TYPE, "File type", 15 rows
  TComboBox* cboxTypeChange = nullptr;    // "Change file type", not bound
  TDBEdit* dbedFilePath = nullptr;        // FILE_DOC, "File"
  TDBEdit* dbedFilePath1 = nullptr;       // doi, "DOI"
  TDBEdit* dbeDate = nullptr;             // DATA_INPUT, "Entry date "
  TSpeedButton* sbAdd = nullptr;             // "Add file"
  TSpeedButton* sbDel = nullptr;             // "Delete file"
  TSpeedButton* sbShow = nullptr;            // "View document"
  TSpeedButton* sbtnShowDoi = nullptr;       // "Search by DOI"
  TSpeedButton* sbtnFindInPubmed = nullptr;  // "Search by Google in Pubmed"
  TSpeedButton* sbtnShowInternet = nullptr;  // "Web search"
  // the import's own dialog; documents use the data module's shared one
  TOpenDialog* FileOpenDialog = nullptr;
  // the tool and speed buttons' images, drawn at creation
  TImageList* ImageList1 = nullptr;

  // ---- fields
  String CurrYear;  // data_make when the window was shown

  // Readies the hidden window for its first showing, run once the start is
  // on the screen: the toolkit's window and its image of the window's size,
  // whose fresh pages cost a first showing most of its time, and the
  // controls as a showing leaves them, showing inside the hidden window and
  // painted into their own images, so that the first showing repaints only
  // what changed since, as later ones do.  Nothing shows or moves, the
  // focus stays.
  void PrepareFirstShow();

  // ---- the window (refeditorcommands.cpp)
  // The journal list, cboxTypeChange at its first item, the shared open
  // dialog's folder, title and filter.
  void FormCreate(TObject* Sender);
  // edBuffer from the main window's Paste, the row in edit state, the
  // window's level started, CurrYear.
  void FormShow(TObject* Sender);
  // Parses, stores and commits the row; see the file comment.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // "Add": a new reference in the current subgroup, made current and the
  // position marked, edited here until it is stored.  Answers its number,
  // or Empty when the user left it with nothing written: then the file
  // never held it and the list no longer shows it.  A failure to make the
  // row is raised, with nothing of it left.
  Variant AddReference();
  // Esc in a field whose value differs from the stored one (typed, chosen
  // from a list) shows the stored value again, an open list closing first;
  // the next Esc closes the window as its caption's close button does.

  // ---- commands
  void tbtnImportRisClick(TObject* Sender);
  void tbtnCopy0allClick(TObject* Sender);
  void tbtnCopy0Click(TObject* Sender);
  void tbtnCut0Click(TObject* Sender);
  void tbtnPaste0Click(TObject* Sender);
  void tbtnCancelClick(TObject* Sender);
  void tbtnClearClick(TObject* Sender);
  void tbtnCharDelClick(TObject* Sender);
  void tbtnUpLowClick(TObject* Sender);
  void tbtnLowClick(TObject* Sender);
  void tbtnEtalClick(TObject* Sender);
  void tbtnEtal1Click(TObject* Sender);
  void tbtnEditByClick(TObject* Sender);
  void tbtnAuthorClick(TObject* Sender);
  void tbtnCopyStudyToAuthorClick(TObject* Sender);
  void tbtnDelCRClick(TObject* Sender);
  void tbtnToBufferClick(TObject* Sender);
  void tbtnBufferClick(TObject* Sender);
  void tbtnSetDataClick(TObject* Sender);
  void tbtnExitClick(TObject* Sender);
  // The cleaning-pair, journal and formatting-rule windows, owned by this
  // one, shown modally and freed.
  void tbtnCharDelEditClick(TObject* Sender);
  void tbtnShortNameClick(TObject* Sender);
  void tbtnRefClick(TObject* Sender);
  void tbtnCopyAllClick(TObject* Sender);
  void tbtnCopyClick(TObject* Sender);
  void tbtnCutClick(TObject* Sender);
  void tbtnPasteClick(TObject* Sender);
  void tbtnUndoRefClick(TObject* Sender);
  void tbtnClearRefClick(TObject* Sender);
  void tbtnCharDel2Click(TObject* Sender);
  void tbtnDelhyphenRefClick(TObject* Sender);
  void tbtnFormat1Click(TObject* Sender);
  void tbtnStudyTypeClick(TObject* Sender);
  void tbtnCopyStudyToAuthor1Click(TObject* Sender);
  void sbAddClick(TObject* Sender);
  void sbDelClick(TObject* Sender);
  void sbShowClick(TObject* Sender);
  void sbtnShowDoiClick(TObject* Sender);
  void sbtnFindInPubmedClick(TObject* Sender);
  void sbtnShowInternetClick(TObject* Sender);

private:
  // creation (refeditor.cpp)
  void createToolBars();
  void createMemos();
  void createFieldPanel();
  void createSpeedButtons();

  // The close's writing of the reference being edited: the citation parsed
  // into a blank year or author, the type of an abstract, the citation and
  // abstract written, then posted (a reference started over an empty list
  // with nothing written is cancelled instead); raises a refused value.
  void writeOnClose();
  // An added row taken back: the level rolled back and the list's changes
  // since the Add dropped.
  void dropAddedRow();
  // The title memo's selection replaced by Text (inserted at the caret
  // without one).
  void replaceTitleSelection(const String& Text);
  // The title memo's selection, or its whole text without one, through
  // Convert.
  void convertTitle(String (*Convert)(const String&));

  TWindowLevel FLevel;
  Int64 FAdding = -1;                  // AddReference runs: the list's save point before its row
  String FImportedFile;                // the import's file, deleted once the row is stored
};

// The editor, made at start-up after the main window and freed before the
// units stop; nullptr outside that span.
extern TfmShow* fmShow;
