// The document viewer TfmEditGrid (fmEditGrid, caption "View document"): the
// main window's current reference (dmCatalog->fdqCatalog through dsCatalog)
// read full-window, the citation in a read-only strip at the top and the
// abstract below it in a font and colours the user picks and may save in the
// settings file's [Font] section.  Made once at start-up.  Typing in the
// abstract is an edit of fdqCatalog like any other of the main window; each
// showing runs in a transaction level of its own (modalwindow.h), and its
// close posts and stores fdqCatalog durably or stays open and says why.
#pragma once

#include "app/modalwindow.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/forms.h"

class TColorDialog;
class TDBMemo;
class TFontDialog;
class TToolBar;
class TToolButton;

class TfmEditGrid : public TForm {
  RTL_CLASS(TfmEditGrid, TForm)
public:
  // Lays the window out; FormCreate runs from AfterConstruction, so make it
  // through CreateForm after the data module and the main window.
  explicit TfmEditGrid(TComponent* AOwner);
  // Rolls back a level still open.
  void BeforeDestruction() override;

  // ---- the tool bar, in its order
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbtnCopySel = nullptr;       // "Copy link"
  TToolButton* tbtnCopyAll = nullptr;       // "Copy abstract"
  TToolButton* tbtnSeeFile = nullptr;       // "Show document"
  TToolButton* tbtnFont = nullptr;          // the abstract's font
  TToolButton* tbtnColorBcgr = nullptr;     // the abstract's background
  TToolButton* tbtnDefaultColor = nullptr;  // "Font and background default"
  TToolButton* tbtSaveConfig = nullptr;     // "Save settings"
  TToolButton* tbtnExit = nullptr;          // "Exit"
  TDBNavigator* DBNavigator2 = nullptr;     // first, prior, next, last

  TDBMemo* dbmSource = nullptr;   // SOURCE, read only, along the top
  TDBMemo* dbmSummary = nullptr;  // SUMMARY, the rest of the window, no border
  TFontDialog* FontDialog1 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;

  // ---- the look kept between showings
  Integer AbstractFontSize = 0;
  String AbstractFontName;
  TColor AbstractFontColor = clBlack;
  TColor AbstractColor = clWhite;

  // ---- the window
  // The look from the settings file in the program folder; a missing file is
  // reported and the built-in look kept.
  void FormCreate(TObject* Sender);
  // The level started; focus on the abstract; "Show document" follows the
  // reference's file.
  void FormShow(TObject* Sender);
  // The reference posted and stored, the level committed and made durable;
  // on failure the window stays.
  void FormClose(TObject* Sender, TCloseAction& Action);

  // ---- commands
  void tbtnCopySelClick(TObject* Sender);
  void tbtnCopyAllClick(TObject* Sender);
  void tbtnSeeFileClick(TObject* Sender);
  void tbtnFontClick(TObject* Sender);
  void tbtnColorBcgrClick(TObject* Sender);
  // Background "#FFFFFF", font colour "#000000", size 11, "Arial".
  void tbtnDefaultColorClick(TObject* Sender);
  // The row posted, then the four [Font] keys written in the settings folder.
  void tbtSaveConfigClick(TObject* Sender);
  // The memo's look into the four fields; the window closes.
  void tbtnExitClick(TObject* Sender);
  void DBNavigator2Click(TObject* Sender, TNavigateBtn Button);

private:
  void createToolBar();
  void createMemos();
  void updateSeeFile();

  TWindowLevel FLevel;
};

// The viewer, made at start-up and freed before the units stop; nullptr
// outside that span.
extern TfmEditGrid* fmEditGrid;
