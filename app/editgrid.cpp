// The document viewer: its layout, look and commands.
#include "app/editgrid.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/clipbrd.h"

TfmEditGrid* fmEditGrid = nullptr;

namespace {

constexpr Integer ClientW = 800;
constexpr Integer ClientH = 560;
constexpr Integer SourceHeight = 64;
// One 25-pixel slot for each of the four buttons that createToolBar makes visible, 100 in all;
// showing another button means raising the factor.
constexpr Integer NavigatorWidth = 4 * 25;

// "Font and background default".
constexpr const char* DefaultAbstractColor = "#FFFFFF";
constexpr const char* DefaultAbstractFontColor = "#000000";
constexpr Integer DefaultAbstractFontSize = 11;
constexpr const char* DefaultAbstractFontName = "Arial";

String text(const char* Utf8) { return String::fromUtf8(Utf8); }
// Looked up through dmCatalog on every call, so it may only be used while the data module exists.
TFDQuery* catalog() { return dmCatalog->fdqCatalog; }

}  // namespace

// FLevel takes the value dmCatalog has at this moment, so the data module must be made before this
// window.
TfmEditGrid::TfmEditGrid(TComponent* AOwner) : TForm(AOwner), FLevel(dmCatalog) {
  SetName(QStringLiteral("fmEditGrid"));
  SetCaption(QStringLiteral("View document"));
  SetPosition(poScreenCenter);
  SetShowHint(true);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  // The handlers are only attached here. FormCreate reads the abstract memo's font, so it has to
  // run after createMemos at the end of this constructor.
  OnCreate = TNotifyEvent(this, &TfmEditGrid::FormCreate);
  OnShow = TNotifyEvent(this, &TfmEditGrid::FormShow);
  OnClose = TCloseEvent(this, &TfmEditGrid::FormClose);
  FontDialog1 = new TFontDialog(this);
  FontDialog1->SetName(QStringLiteral("FontDialog1"));
  ColorDialog1 = new TColorDialog(this);
  ColorDialog1->SetName(QStringLiteral("ColorDialog1"));
  createToolBar();
  createMemos();
}

void TfmEditGrid::createToolBar() {
  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/false);
  ToolBar1->SetImages(dmCatalog->ImageList2);
  struct TButtonDesign {
    TToolButton* TfmEditGrid::*Button;
    const char* Hint;
    const char* Caption;
    Integer Image;  // of the main tool bar's images
    void (TfmEditGrid::*Click)(TObject*);
  };
  // One row per button, in tool bar order. A row with image -1 shows its caption letter instead of
  // a picture, and the member pointers let one loop fill the fields and bind the clicks.
  static constexpr TButtonDesign Buttons[] = {
      {&TfmEditGrid::tbtnCopySel, "Copy link", "", 11, &TfmEditGrid::tbtnCopySelClick},
      {&TfmEditGrid::tbtnCopyAll, "Copy abstract", "", 7, &TfmEditGrid::tbtnCopyAllClick},
      {&TfmEditGrid::tbtnSeeFile, "Show document", "", 4, &TfmEditGrid::tbtnSeeFileClick},
      {&TfmEditGrid::tbtnFont, "", "F", -1, &TfmEditGrid::tbtnFontClick},
      {&TfmEditGrid::tbtnColorBcgr, "", "B", -1, &TfmEditGrid::tbtnColorBcgrClick},
      {&TfmEditGrid::tbtnDefaultColor, "Font and background default", "D", -1, &TfmEditGrid::tbtnDefaultColorClick},
      {&TfmEditGrid::tbtSaveConfig, "Save settings", "", 10, &TfmEditGrid::tbtSaveConfigClick},
      {&TfmEditGrid::tbtnExit, "Exit", "", 1, &TfmEditGrid::tbtnExitClick},
  };
  for (const TButtonDesign& Design : Buttons)
    this->*Design.Button =
        AddToolButton(ToolBar1, this, Design.Hint, Design.Caption, Design.Image, TNotifyEvent(this, Design.Click));

  DBNavigator2 = new TDBNavigator(this);
  DBNavigator2->SetName(QStringLiteral("DBNavigator2"));
  DBNavigator2->SetBounds(0, 0, NavigatorWidth, 25);
  DBNavigator2->SetParent(ToolBar1);
  // The navigator shares dsCatalog with both memos, so a move here changes the citation and the
  // abstract together.
  DBNavigator2->SetDataSource(dmCatalog->dsCatalog);
  // Only the four moves are offered, so no record can be inserted or deleted from this bar. The
  // hints below follow the same order.
  DBNavigator2->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
  for (const char* Hint : {"First ", "Previous", "Next", "Last"}) DBNavigator2->Hints()->Add(text(Hint));
  DBNavigator2->SetShowHint(true);
  DBNavigator2->OnClick = TNavClick(this, &TfmEditGrid::DBNavigator2Click);
}

void TfmEditGrid::createMemos() {
  dbmSource = new TDBMemo(this);
  dbmSource->SetName(QStringLiteral("dbmSource"));
  dbmSource->SetParent(this);
  dbmSource->SetAlign(alTop);
  dbmSource->SetHeight(SourceHeight);
  // The citation is for reading only; the abstract memo below is left editable, and what is typed
  // there changes the SUMMARY field of the current reference.
  dbmSource->SetReadOnly(true);
  dbmSource->SetDataSource(dmCatalog->dsCatalog);
  dbmSource->SetDataField(QStringLiteral("SOURCE"));

  dbmSummary = new TDBMemo(this);
  dbmSummary->SetName(QStringLiteral("dbmSummary"));
  dbmSummary->SetParent(this);
  // Takes whatever height the citation strip, aligned to the top, leaves over.
  dbmSummary->SetAlign(alClient);
  dbmSummary->SetBorderStyle(bsNone);
  dbmSummary->SetScrollBars(ssVertical);
  // Cuts the memo loose from the form's font, so that a later change of the form's font does not
  // replace the look the user picked.
  dbmSummary->SetParentFont(false);
  dbmSummary->SetDataSource(dmCatalog->dsCatalog);
  dbmSummary->SetDataField(QStringLiteral("SUMMARY"));
}

// ---------------------------------------------------------------------------
// the window

void TfmEditGrid::FormCreate(TObject*) {
  // A key the file lacks keeps the memo's own look.
  TAbstractFont Look;
  Look.AbstractFontSize = dbmSummary->Font()->Size();
  Look.AbstractFontName = dbmSummary->Font()->Name();
  Look.AbstractFontColor = dbmSummary->Font()->Color();
  Look.AbstractColor = dbmSummary->Color();
  // On failure nothing has been applied yet, so the memo stays as it was built. The path comes
  // from fmMain, which must therefore exist before this window.
  if (!ReadAbstractFont(SettingsFile(fmMain->path_ini), Look)) return;
  AbstractFontSize = Look.AbstractFontSize;
  AbstractFontName = Look.AbstractFontName;
  AbstractFontColor = Look.AbstractFontColor;
  AbstractColor = Look.AbstractColor;
  // The fields only remember the look; the memo shows it once it is set on its font and colour
  // here.
  dbmSummary->Font()->SetSize(AbstractFontSize);
  dbmSummary->Font()->SetName(AbstractFontName);
  dbmSummary->Font()->SetColor(AbstractFontColor);
  dbmSummary->SetColor(AbstractColor);
}

void TfmEditGrid::BeforeDestruction() {
  // Edits that no successful close has stored are dropped here, before the base class begins to
  // take the form down.
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmEditGrid::FormShow(TObject*) {
  // Started before the focus reaches the abstract, so that everything typed during this showing
  // falls inside the level.
  FLevel.Start();
  // Setting the focus on a control that cannot take it raises an exception, hence the test.
  if (dbmSummary->CanFocus()) dbmSummary->SetFocus();
  // The current reference may have changed since the last showing, so the button is worked out
  // anew each time.
  updateSeeFile();
}

void TfmEditGrid::FormClose(TObject*, TCloseAction& Action) {
  // The routine passed in does the storing and Action carries the outcome back to the form.
  // Posting comes first because a row still being edited is not yet among the changes that can be
  // applied.
  FLevel.StoreOnClose([] {
    dmCatalog->PostReference();
    TdmCatalog::ApplyAndClear(catalog());
  }, Action);
}

void TfmEditGrid::updateSeeFile() {
  // The order of the tests matters: file_doc is read only once the query is known to be open and
  // to have a row. A null field reads as empty text and so disables the button.
  const bool HasFile = catalog()->Active() && !catalog()->IsEmpty() &&
                       !catalog()->FieldByName(QStringLiteral("file_doc"))->AsString().isEmpty();
  tbtnSeeFile->SetEnabled(HasFile);
}

// A move can lead from a reference with a file to one without, so the button is checked after each
// navigator click.
void TfmEditGrid::DBNavigator2Click(TObject*, TNavigateBtn) { updateSeeFile(); }

// ---------------------------------------------------------------------------
// commands

void TfmEditGrid::tbtnCopySelClick(TObject*) { Clipboard()->SetAsText(dbmSource->Text()); }
// Takes the text as the memo shows it, including typing that has not been posted yet.
void TfmEditGrid::tbtnCopyAllClick(TObject*) { Clipboard()->SetAsText(dbmSummary->Text()); }
void TfmEditGrid::tbtnSeeFileClick(TObject* Sender) { fmMain->ShowFileClick(Sender); }

void TfmEditGrid::tbtnFontClick(TObject*) {
  // The dialog opens on the memo's present font. If it is cancelled, the memo has not been
  // touched.
  FontDialog1->Font()->Assign(dbmSummary->Font());
  if (!FontDialog1->Execute()) return;
  TFont* Font = dbmSummary->Font();
  Font->SetSize(FontDialog1->Font()->Size());
  Font->SetName(FontDialog1->Font()->Name());
  Font->SetColor(FontDialog1->Font()->Color());
  Font->SetStyle(FontDialog1->Font()->Style());
}

void TfmEditGrid::tbtnColorBcgrClick(TObject*) {
  ColorDialog1->Color = dbmSummary->Color();
  if (ColorDialog1->Execute()) dbmSummary->SetColor(ColorDialog1->Color);
}

void TfmEditGrid::tbtnDefaultColorClick(TObject*) {
  // Only the memo changes here: the settings file waits for tbtSaveConfigClick and the four fields
  // for tbtnExitClick. "#FFFFFF" becomes 255 + 255 * 256 + 255 * 65536 = 16777215, which is white.
  dbmSummary->SetColor(HexTextToColor(text(DefaultAbstractColor)));
  dbmSummary->Font()->SetColor(HexTextToColor(text(DefaultAbstractFontColor)));
  dbmSummary->Font()->SetSize(DefaultAbstractFontSize);
  dbmSummary->Font()->SetName(text(DefaultAbstractFontName));
}

void TfmEditGrid::tbtSaveConfigClick(TObject*) {
  dmCatalog->PostReference();
  const TFont* Font = dbmSummary->Font();
  // The braces fill the look by position: size, name, font colour, background. Reordering the
  // members of TAbstractFont would mix the values up.
  WriteAbstractFont(SettingsFile(fmMain->path_ini), {Font->Size(), Font->Name(), Font->Color(), dbmSummary->Color()});
}

void TfmEditGrid::tbtnExitClick(TObject*) {
  const TFont* Font = dbmSummary->Font();
  // The look is copied before Close, which leads to FormClose; if storing fails there, the window
  // stays open with the fields already updated.
  AbstractFontSize = Font->Size();
  AbstractFontName = Font->Name();
  AbstractFontColor = Font->Color();
  AbstractColor = dbmSummary->Color();
  Close();
}
