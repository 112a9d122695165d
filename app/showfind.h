// The found-reference viewer TfmShowFind (fmShowFind, caption "Reference"):
// the search window's current found reference (dmCatalog->fdqSeek through
// dsSeekAll), edited in place with the editor's document, clipboard and web
// commands.  Made once at start-up after the search window.
//
// Transaction: each showing runs in a level of its own on the catalog
// connection.  The close stores fdqSeek, commits the level and makes it
// durable (the search window's level too, when shown from it); a failing
// store rolls it back, starts it again and keeps the window open, so every
// way out leaves the connection at the level it had before the show.
#pragma once

#include "app/modalwindow.h"
#include "platform/ui/windowing/forms.h"

class TDBComboBox;
class TDBComboBoxEh;
class TDBEdit;
class TDBMemo;
class TSpeedButton;
class TToolBar;
class TToolButton;

// The query "Search by Google in Pubmed" looks up for Citation when nothing
// is selected: the citation trimmed, its text after the first "." up to the
// next ".", trimmed, when that has 26 or more characters; else the whole
// Citation as given.  "" for a blank citation.
String TitleSentenceQuery(const String& Citation);

class TfmShowFind : public TForm {
  RTL_CLASS(TfmShowFind, TForm)
public:
  // Lays the window out; FormCreate runs from AfterConstruction, so make it
  // through CreateForm after the data module and the main window.
  explicit TfmShowFind(TComponent* AOwner);
  void BeforeDestruction() override;

  // ---- the tool bar, in its order
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbtnCopy0all = nullptr;  // "Copy reference to clipboard"
  TToolButton* tbtnCopy0 = nullptr;     // "Copy selection"
  TToolButton* tbtnCut0 = nullptr;      // "Cut selection"
  TToolButton* tbtnPaste0 = nullptr;    // "Insert"
  TToolButton* tbtnExit = nullptr;      // "Exit"

  // ---- the bound controls, all on dsSeekAll
  TDBMemo* dbmSource = nullptr;           // SOURCE, "Reference"
  TDBMemo* dbmSummary = nullptr;          // SUMMARY, "Abstract"
  TDBEdit* DBEdit1 = nullptr;             // AUTHOR, "Author"
  TDBEdit* DBEdit2 = nullptr;             // DATA_MAKE, "Year"
  TDBComboBox* dbcboxJournals = nullptr;  // journal, "Source", 28 rows
  TDBComboBoxEh* dbcboxTypeEh = nullptr;  // FILE_TYPE, "File type", 15 rows
  TDBEdit* dbedFilePath = nullptr;        // FILE_DOC, "File"
  TDBEdit* DbedDOI = nullptr;             // doi, "DOI"
  TDBEdit* dbeDate = nullptr;             // DATA_INPUT, "Entry date "

  // ---- the speed buttons beside the file and DOI boxes
  TSpeedButton* sbShow1 = nullptr;           // "View document"
  TSpeedButton* sbAdd1 = nullptr;            // "Add file"
  TSpeedButton* sbDel1 = nullptr;            // "Delete file"
  TSpeedButton* sbtnShowDoi = nullptr;       // "Search by DOI"
  TSpeedButton* sbtnFindInPubmed = nullptr;  // "Search by Google in Pubmed"
  TSpeedButton* sbtnFindInGoogle = nullptr;  // "Web search"

  // ---- the window
  // The journal list, as the editor fills its own.
  void FormCreate(TObject* Sender);
  // The level started, then the found row in edit state.
  void FormShow(TObject* Sender);
  // Posts, stores and commits; see the file comment.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Esc in a field whose value differs from the stored one (typed, chosen
  // from a list) shows the stored value again, an open list closing first;
  // the next Esc closes the window as its caption's close button does.

  // ---- commands
  void tbtnCopy0allClick(TObject* Sender);
  void tbtnCopy0Click(TObject* Sender);
  void tbtnCut0Click(TObject* Sender);
  void tbtnPaste0Click(TObject* Sender);
  void tbtnExitClick(TObject* Sender);
  void sbShow1Click(TObject* Sender);
  // The document dialog; on OK the path in lower case.  Chosen or not, the
  // type "abstract" becomes "article".
  void sbAdd1Click(TObject* Sender);
  // Without asking: file and journal emptied, type "sum"; the file stays.
  void sbDel1Click(TObject* Sender);
  // DoiResolverPrefix + the DOI box as it is, maximised.
  void sbtnShowDoiClick(TObject* Sender);
  void sbtnFindInPubmedClick(TObject* Sender);
  void sbtnFindInGoogleClick(TObject* Sender);

private:
  void createToolBar();
  void createControls();
  void createSpeedButtons();
  void ensureEditing();

  TWindowLevel FLevel;
};

// The viewer, made at start-up and freed before the units stop; nullptr
// outside that span.
extern TfmShowFind* fmShowFind;
