// The found-reference viewer: its layout, show and close, and its commands.
#include "app/showfind.h"

#include "app/catalogcolumns.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/journallist.h"
#include "app/mainwindow.h"
#include "app/refdocument.h"
#include "app/seekallform.h"
#include "app/showdoc.h"
#include "app/splash.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/process.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/clipbrd.h"

TfmShowFind* fmShowFind = nullptr;

namespace col = catalogcolumns;

namespace {

// Sizes are in pixels. WideWidth is what is left of the client width between the two side margins,
// 760 - 2 * 6 = 748, so the two memos follow when ClientW or Margin changes; the smaller boxes
// below them have literal widths and do not.
constexpr Integer ClientW = 760;
constexpr Integer Margin = 6;
constexpr Integer WideWidth = ClientW - 2 * Margin;
constexpr Integer LabelHeight = 16;
constexpr Integer EditHeight = 23;
constexpr Integer SpeedSize = 25;
constexpr Integer SourceHeight = 110;
constexpr Integer SummaryHeight = 200;
constexpr Integer JournalRows = 28;
constexpr Integer TypeRows = 15;

constexpr const char* DocumentDialogTitle = "Document selection";
constexpr const char* DocumentDialogFilter =
    "documents|*.chm;*.doc;*.docx;*.djvu;*.htm;*.html;*.pdf;*.txt|pictures|*.gif;*.jpg;*.png|all files|*.*|"
    "*.htm|*.htm;*.html;*.chm|*.pdf|*.pdf|*.djvu|*.djvu|*.doc|*.doc;*.docx|*.txt|*.txt";
// A shorter probable title is more likely an author list or a journal.
constexpr int MinTitleLength = 26;

String text(const char* Utf8) { return String::fromUtf8(Utf8); }
// Asked of the data module on each call, so that the commands and the close work on the search
// result itself and this window keeps no dataset pointer of its own.
TFDQuery* seek() { return dmCatalog->fdqSeek; }
TField* field(const String& Name) { return seek()->FieldByName(Name); }
// The two states in which a row has changes that Post must still take over. The close posts only
// then, and ensureEditing leaves such a row as it is.
bool editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

TLabel* placeLabel(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, const char* Caption) {
  auto* Label = PlaceControl<TLabel>(Parent, Owner, Left, Top, 0, LabelHeight);
  Label->SetAutoSize(true);
  Label->SetCaption(text(Caption));
  return Label;
}

// A control bound to the search result, with its label above it; answers
// the control's bottom through Bottom.
template <class T>
T* placeBound(TfmShowFind* Form, Integer Left, Integer Top, Integer Width, Integer Height, const char* Field,
              const char* Caption) {
  placeLabel(Form, Form, Left, Top, Caption);
  // The label takes the first 16 pixels at Top and the control starts below it. The next row
  // therefore begins at Top + LabelHeight + Height + Margin, the step createControls makes after
  // each row.
  auto* Control = PlaceControl<T>(Form, Form, Left, Top + LabelHeight, Width, Height);
  Control->SetDataSource(dmCatalog->dsSeekAll);
  Control->SetDataField(QString::fromLatin1(Field));
  return Control;
}

}  // namespace

// Expects a citation of the form "authors. title. journal". "Smith J. A long title of a reference
// here. Nature" gives "A long title of a reference here", 32 characters. With "Smith J.K. A long
// title" the text between the first two points is just "K", below the 26 required, so the whole
// citation is searched instead.
String TitleSentenceQuery(const String& Citation) {
  const String Whole = Trim(Citation);
  if (Whole.isEmpty()) return String();
  const qsizetype First = Whole.indexOf(u'.');
  // Without a first point, or without a second one below, there is no sentence to cut out. Both
  // cases answer Citation itself, with its outer blanks, not the trimmed Whole.
  if (First < 0) return Citation;
  const String Rest = Trim(Whole.mid(First + 1));
  const qsizetype Second = Rest.indexOf(u'.');
  if (Second < 0) return Citation;
  const String Title = Trim(Rest.left(Second));
  return Title.size() >= MinTitleLength ? Title : Citation;
}

// ---------------------------------------------------------------------------
// creation

TfmShowFind::TfmShowFind(TComponent* AOwner) : TForm(AOwner), FLevel(dmCatalog) {
  SetName(QStringLiteral("fmShowFind"));
  SetCaption(QStringLiteral("Reference"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetShowHint(true);
  OnCreate = TNotifyEvent(this, &TfmShowFind::FormCreate);
  OnShow = TNotifyEvent(this, &TfmShowFind::FormShow);
  OnClose = TCloseEvent(this, &TfmShowFind::FormClose);
  SetClientWidth(ClientW);
  // The tool bar comes first because createControls reads its height to place the first row, and
  // the active control can be set only once dbmSource exists.
  createToolBar();
  createControls();
  SetActiveControl(dbmSource);
}

// Catches a window freed while its level is still open, that is without a close that committed:
// the changes of that showing are undone before the form is taken down.
void TfmShowFind::BeforeDestruction() {
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmShowFind::createToolBar() {
  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/false);
  ToolBar1->SetImages(dmCatalog->ImageList2);
  // One row of the table holds all that differs between the buttons. Button and Click are pointers
  // to members, so the loop below can both store the new button in its field and bind its handler
  // to this window. A new button needs a field, a handler and a row here.
  struct TButtonDesign {
    TToolButton* TfmShowFind::*Button;
    const char* Hint;
    Integer Image;  // of the main tool bar's images
    void (TfmShowFind::*Click)(TObject*);
  };
  static constexpr TButtonDesign Buttons[] = {
      {&TfmShowFind::tbtnCopy0all, "Copy reference to clipboard", 11, &TfmShowFind::tbtnCopy0allClick},
      {&TfmShowFind::tbtnCopy0, "Copy selection", 7, &TfmShowFind::tbtnCopy0Click},
      {&TfmShowFind::tbtnCut0, "Cut selection", 6, &TfmShowFind::tbtnCut0Click},
      {&TfmShowFind::tbtnPaste0, "Insert", 5, &TfmShowFind::tbtnPaste0Click},
      {&TfmShowFind::tbtnExit, "Exit", 1, &TfmShowFind::tbtnExitClick},
  };
  for (const TButtonDesign& Design : Buttons)
    this->*Design.Button =
        AddToolButton(ToolBar1, this, Design.Hint, "", Design.Image, TNotifyEvent(this, Design.Click));
}

void TfmShowFind::createControls() {
  // Top runs down the window: every row is placed at it and then adds its own height, so rows can
  // be inserted or resized without touching those below.
  Integer Top = ToolBar1->Height() + Margin;
  dbmSource = placeBound<TDBMemo>(this, Margin, Top, WideWidth, SourceHeight, "SOURCE", "Reference");
  Top += LabelHeight + SourceHeight + Margin;
  dbmSummary = placeBound<TDBMemo>(this, Margin, Top, WideWidth, SummaryHeight, "SUMMARY", "Abstract");
  dbmSummary->SetScrollBars(ssVertical);
  Top += LabelHeight + SummaryHeight + Margin;

  // Four boxes share this row with gaps of 6 pixels. The offsets are summed by hand: the author
  // box ends at Margin + 220, so the year starts at Margin + 226. Changing one width means moving
  // all boxes to its right.
  DBEdit1 = placeBound<TDBEdit>(this, Margin, Top, 220, EditHeight, "AUTHOR", "Author");
  DBEdit2 = placeBound<TDBEdit>(this, Margin + 226, Top, 60, EditHeight, "DATA_MAKE", "Year");
  dbcboxJournals = placeBound<TDBComboBox>(this, Margin + 292, Top, 220, EditHeight, "journal", "Source");
  dbcboxJournals->SetDropDownCount(JournalRows);
  dbcboxTypeEh = placeBound<TDBComboBoxEh>(this, Margin + 518, Top, 170, EditHeight, "FILE_TYPE", "File type");
  // Items and KeyItems run in parallel: the label at a position is what the user sees, the code at
  // the same position is what the field holds. Both must be added in the same pass to stay
  // matched.
  for (const TReferenceType& Type : ReferenceTypes) {
    dbcboxTypeEh->Items()->Add(text(Type.Label));
    dbcboxTypeEh->KeyItems()->Add(text(Type.Code));
  }
  dbcboxTypeEh->DropDownBox()->SetRows(TypeRows);
  // The images belong to the main window; without one the list simply shows its labels alone.
  if (fmMain) dbcboxTypeEh->SetImages(fmMain->ImageList1);
  Top += LabelHeight + EditHeight + Margin;

  dbedFilePath = placeBound<TDBEdit>(this, Margin, Top, 500, EditHeight, "FILE_DOC", "File");
  dbeDate = placeBound<TDBEdit>(this, Margin + 620, Top, 120, EditHeight, "DATA_INPUT", "Entry date ");
  Top += LabelHeight + EditHeight + Margin;
  DbedDOI = placeBound<TDBEdit>(this, Margin, Top, 500, EditHeight, "doi", "DOI");
  Top += LabelHeight + EditHeight + Margin;
  // Must follow the file and DOI boxes, whose positions the buttons are computed from.
  createSpeedButtons();
  // Top now lies one margin below the DOI row, which makes the client height the tool bar's height
  // plus 495.
  SetClientHeight(Top);
}

void TfmShowFind::createSpeedButtons() {
  struct TSpeedDesign {
    TSpeedButton* TfmShowFind::*Button;
    const char* Hint;
    const char* Caption;
    void (TfmShowFind::*Click)(TObject*);
  };
  // Three beside the file box, three beside the DOI box.
  static constexpr TSpeedDesign Designs[] = {
      {&TfmShowFind::sbShow1, "View document", "V", &TfmShowFind::sbShow1Click},
      {&TfmShowFind::sbAdd1, "Add file", "+", &TfmShowFind::sbAdd1Click},
      {&TfmShowFind::sbDel1, "Delete file", "x", &TfmShowFind::sbDel1Click},
      {&TfmShowFind::sbtnShowDoi, "Search by DOI", "doi", &TfmShowFind::sbtnShowDoiClick},
      {&TfmShowFind::sbtnFindInPubmed, "Search by Google in Pubmed", "Pm", &TfmShowFind::sbtnFindInPubmedClick},
      {&TfmShowFind::sbtnFindInGoogle, "Web search", "W", &TfmShowFind::sbtnFindInGoogleClick},
  };
  // The position in the table decides the place: entries 0 to 2 go beside the file box, 3 to 5
  // beside the DOI box. Both boxes end at 506, so each trio starts at 510, 537 and 564 and ends at
  // 589, short of the entry date box at 626.
  constexpr int PerRow = 3;
  int Index = 0;
  for (const TSpeedDesign& Design : Designs) {
    const TDBEdit* Beside = Index < PerRow ? dbedFilePath : DbedDOI;
    const Integer Left = Beside->Left() + Beside->Width() + 4 + (Index % PerRow) * (SpeedSize + 2);
    auto* Button = PlaceControl<TSpeedButton>(this, this, Left, Beside->Top(), SpeedSize, EditHeight);
    Button->SetCaption(text(Design.Caption));
    Button->SetHint(text(Design.Hint));
    Button->OnClick = TNotifyEvent(this, Design.Click);
    this->*Design.Button = Button;
    ++Index;
  }
}

// ---------------------------------------------------------------------------
// the window

void TfmShowFind::FormCreate(TObject*) {
  // Filling the list reads the journal query, which needs an open connection; without one the box
  // keeps the items it has.
  if (dmCatalog->myFDConnection1->Connected()) FillJournalList(dmCatalog->fdqJournal, dbcboxJournals->Items());
}

// The level starts before the row goes into edit state, so that whatever this showing stores lies
// inside it and can be rolled back as a whole.
void TfmShowFind::FormShow(TObject*) {
  FLevel.Start();
  ensureEditing();
  if (dbmSource->CanFocus()) dbmSource->SetFocus();
}

// Shared by the show, the file commands and a failed close. A field can be assigned only while its
// row is being edited, so the commands call this before they write; a row already in edit or
// insert state keeps its pending changes.
void TfmShowFind::ensureEditing() {
  // F3 opens the viewer on an empty result too: editing there would append
  // a blank reference that the close then stores.
  if (!seek()->Active() || seek()->IsEmpty() || editing(seek())) return;
  seek()->Edit();
}

void TfmShowFind::FormClose(TObject*, TCloseAction& Action) {
  try {
    // Post moves the open row into the query's change cache and ApplyAndClear writes that cache to
    // the database, hence this order. An inactive query has nothing to store, yet the level is
    // still ended. An exception from any step, MakeLevelDurable included, ends in the handler
    // below.
    FLevel.Commit([] {
      if (!seek()->Active()) return;
      if (editing(seek())) seek()->Post();
      TdmCatalog::ApplyAndClear(seek());
    });
    // Shown from the search window, the level commits into that window's,
    // which would reach the file only when the search closes.
    if (fmSeekAll) fmSeekAll->MakeLevelDurable();
  } catch (const Exception& E) {
    ShowMessageBox(TMessageKind::Error, E.Message);
    // The durable step failed after the level ended: what the engine undid
    // is pending again in fdqSeek, for this window to store once more.
    FLevel.Start();
    ensureEditing();
    // Cancels the close: the window stays with the row in edit state, and the next attempt runs
    // the same steps again.
    Action = caNone;
  }
}

// ---------------------------------------------------------------------------
// commands

void TfmShowFind::tbtnCopy0allClick(TObject*) { Clipboard()->SetAsText(dbmSource->Text()); }
// Copy, cut and paste act on the reference memo, even when the cursor is in another box.
void TfmShowFind::tbtnCopy0Click(TObject*) { dbmSource->CopyToClipboard(); }
void TfmShowFind::tbtnCut0Click(TObject*) { dbmSource->CutToClipboard(); }
void TfmShowFind::tbtnPaste0Click(TObject*) { dbmSource->PasteFromClipboard(); }
// Goes through FormClose, so leaving by this button stores the changes too.
void TfmShowFind::tbtnExitClick(TObject*) { Close(); }
void TfmShowFind::sbShow1Click(TObject*) { fmSeekAll->ShowDoc(); }

void TfmShowFind::sbAdd1Click(TObject*) {
  if (seek()->IsEmpty()) return;
  ensureEditing();
  // The dialog belongs to the data module, not to this window, so folder, title and filter are set
  // before each use.
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  Dialog->InitialDir = DocumentDialogFolder(fmMain->Settings);
  Dialog->Title = text(DocumentDialogTitle);
  Dialog->Filter = text(DocumentDialogFilter);
  AttachDocument(seek(), Dialog, dtcNone);
  // Compares the stored code, not the label, and relies on the order of ReferenceTypes: entry 0 is
  // replaced by entry 1, while a row of another type keeps it.
  TField* Type = field(col::FileType());
  if (Type->AsString() == text(ReferenceTypes[0].Code)) Type->SetAsString(text(ReferenceTypes[1].Code));
}

void TfmShowFind::sbDel1Click(TObject*) {
  if (seek()->IsEmpty()) return;
  ensureEditing();
  // These assignments change just the row being edited; they reach the database when the close
  // posts and applies it.
  field(QStringLiteral("file_doc"))->SetAsString(String());
  field(col::Journal())->SetAsString(String());
  field(col::FileType())->SetAsString(text(NewReferenceType));
}

void TfmShowFind::sbtnShowDoiClick(TObject*) {
  ShellOpen(QStringLiteral("open"), DoiResolverPrefix + DbedDOI->Text(), SW_SHOWMAXIMIZED);
}

void TfmShowFind::sbtnFindInPubmedClick(TObject*) {
  const String Selection = dbmSource->SelText();
  // A selection of blanks counts as none and the title is taken from the text. A real selection is
  // used with its outer blanks.
  const String Query = Trim(Selection).isEmpty() ? TitleSentenceQuery(dbmSource->Text()) : Selection;
  if (Query.isEmpty()) return;
  // This is a general web search with the word "pubmed" added, not the database's own search.
  // Selecting "gene therapy" asks for " pubmed gene therapy", and WebSearchURL encodes the blanks.
  ShellOpen(QStringLiteral("OPEN"), WebSearchURL(QStringLiteral(" pubmed ") + Query), SW_SHOWNORMAL);
}

void TfmShowFind::sbtnFindInGoogleClick(TObject*) {
  ShellOpen(QStringLiteral("OPEN"), WebSearchURL(dbmSource->Text()), SW_SHOWNORMAL);
}
