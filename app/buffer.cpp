/*
 * Lets the user edit, sort, clear and report the rows of cat_arc, working throughout on the data
 * module's shared fdqSelected query. FormShow opens a transaction level before it touches the
 * query, the edits and the clearing happen inside it, and FormClose posts and stores them.
 * BeforeDestruction undoes whatever was not closed properly. The grid and the navigator share
 * dsSelected, so they follow the same current row. The two reports are handlers passed in by the
 * creator and called with this window as sender.
 */
#include "app/buffer.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/settings.h"
#include "app/showdoc.h"
#include "app/splash.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/dbctrls/dbgrid.h"
#include "platform/ui/dbctrls/dbnavigator.h"

namespace {

constexpr Integer WindowWidth = 900;
constexpr Integer WindowHeight = 520;
constexpr Integer ToolButtonSize = 25;
constexpr TColor BarColor = clTeal;

// The grid's columns in order: field, title, width (0: "Reference", which
// takes the client width minus the others' and ReferenceSlack), alignment.
struct TBufferColumn {
  const char* Field;
  const char* Title;
  Integer Width;
  TAlignment Alignment;
};
// FormCreate matches this table to the grid's columns by index, so createGrid must add them in
// this order. Exactly one entry needs width 0, because FormCreate sets that column's width without
// a null check.
constexpr TBufferColumn BufferColumns[] = {
    {"author", "Author", 70, taLeftJustify},      {"data_make", "Year", 40, taRightJustify},
    {"journal", "Journal", 60, taLeftJustify},    {"source", "Reference", 0, taLeftJustify},
    {"file_doc", "Path", 60, taLeftJustify},      {"file_type", "Type", 30, taLeftJustify},
    {"data_input", "Data input", 80, taRightJustify},
};
constexpr Integer ReferenceSlack = 6;

// The navigator assigns hints by button position, so all ten are listed although only four buttons
// are visible. Dropping the unused ones would shift "Delete" and "Add" to other buttons.
const char* const NavigatorHints[] = {"First", "Previous", "Next", "Last", "Add",
                                      "Delete", "Edit", "Accept", "Cancel", "Renewed"};

constexpr const char* ClearQuestion = "Clear the buffer?";
// Has no condition and so empties the table; it runs inside the window's level, where a rollback
// still brings the rows back.
constexpr const char* DeleteAll = "DELETE FROM cat_arc";
// The buffer's own statement (two blanks after "from", as the data module
// writes it).
constexpr const char* SelectAll = "select * from  cat_arc";
constexpr const char* ReportOpenTitle = "Report selection";
constexpr const char* ReportOpenFilter =
    "text (*.txt,*.doc,*.docx,*.rtf)|*.txt;*.doc;*.docx;*.rtf|all files|*.*|*.rtf|*.rtf|*.doc|*.doc|"
    "*.docx|*.docx|*.txt|*.txt";

TFDQuery* buffer() { return dmCatalog->fdqSelected; }

}  // namespace

TfmBuffer::TfmBuffer(TComponent* AOwner, const TSettings& Settings, TNotifyEvent TextReport,
                     TNotifyEvent WordReport)
    : TForm(AOwner),
      FLevel(dmCatalog),
      FSettings(&Settings),
      FTextReport(std::move(TextReport)),
      FWordReport(std::move(WordReport)) {
  SetName(QStringLiteral("fmBuffer"));
  SetCaption(QStringLiteral("Reference sampling"));
  SetPosition(poScreenCenter);
  SetClientWidth(WindowWidth);
  SetClientHeight(WindowHeight);
  OnCreate = TNotifyEvent(this, &TfmBuffer::FormCreate);
  OnShow = TNotifyEvent(this, &TfmBuffer::FormShow);
  OnClose = TCloseEvent(this, &TfmBuffer::FormClose);
  createToolBar();
  createGrid();
}

void TfmBuffer::BeforeDestruction() {
  // Comes before the inherited call so that the level ends while the form and its controls still
  // exist.
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmBuffer::createToolBar() {
  ToolBar1 = AddWindowToolBar(this, /*ShowCaptions=*/true);
  ToolBar1->SetColor(BarColor);
  DBNavigator1 = new TDBNavigator(this);
  DBNavigator1->SetParent(ToolBar1);
  DBNavigator1->SetDataSource(dmCatalog->dsSelected);
  DBNavigator1->SetVisibleButtons({nbFirst, nbLast, nbInsert, nbDelete});
  // Four visible buttons of 25 pixels make the navigator 100 wide; showing another button means
  // changing this factor as well.
  DBNavigator1->SetBounds(0, 0, 4 * ToolButtonSize, ToolButtonSize);
  for (const char* Hint : NavigatorHints) DBNavigator1->Hints()->Add(String::fromUtf8(Hint));
  DBNavigator1->SetShowHint(true);
  const auto button = [this](const char* Caption, void (TfmBuffer::*Click)(TObject*)) {
    return AddToolButton(ToolBar1, this, "", Caption, -1, TNotifyEvent(this, Click));
  };
  tbtnClear = button("Clear", &TfmBuffer::tbtnClearClick);
  tbtnSortAuthor = button("Sort by author", &TfmBuffer::tbtnSortAuthorClick);
  tbtnSortData = button("Sort by year of publication", &TfmBuffer::tbtnSortDataClick);
  tbtnToWord = button("References in Word file", &TfmBuffer::tbtnToWordClick);
  tbtnReportToFile = button("References to text file", &TfmBuffer::tbtnReportToFileClick);
  tbtnFileEdit = button("View file", &TfmBuffer::tbtnFileEditClick);
  ToolButton2 = button("Exit", &TfmBuffer::ToolButton2Click);
}

void TfmBuffer::createGrid() {
  DBGrid1 = new TDBGrid(this);
  DBGrid1->SetName(QStringLiteral("DBGrid1"));
  DBGrid1->SetParent(this);
  DBGrid1->SetAlign(alClient);
  // dgConfirmDelete asks before a row is deleted from the grid, and dgCancelOnExit drops an
  // inserted row that was left without any input.
  DBGrid1->SetOptions({dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete,
                       dgCancelOnExit});
  for (const TBufferColumn& Design : BufferColumns) {
    TColumn* Column = DBGrid1->Columns()->Add();
    Column->SetFieldName(QString::fromUtf8(Design.Field));
    // "Reference" gets width 0 here and its real width in FormCreate, once the grid has a window
    // to measure.
    Column->SetWidth(Design.Width);
    Column->SetAlignment(Design.Alignment);
    Column->Title()->SetCaption(QString::fromUtf8(Design.Title));
    Column->Title()->SetAlignment(taCenter);
  }
  // Attached after the columns are defined, so the grid shows these seven rather than columns made
  // from the query's fields.
  DBGrid1->SetDataSource(dmCatalog->dsSelected);
}

void TfmBuffer::FormCreate(TObject*) {
  // The client width leaves out the border, which only the window has.
  DBGrid1->HandleNeeded();
  Integer Others = 0;
  TColumn* Reference = nullptr;
  for (Integer I = 0; I < DBGrid1->Columns()->Count(); ++I) {
    TColumn* Column = DBGrid1->Columns()->Items(I);
    if (BufferColumns[I].Width == 0)
      Reference = Column;
    else
      Others += Column->Width();
  }
  // The fixed columns add up to 340, so a grid client width of 896 gives "Reference" 896 - 340 - 6
  // = 550.
  Reference->SetWidth(DBGrid1->ClientWidth() - Others - ReferenceSlack);
}

void TfmBuffer::FormShow(TObject*) {
  // An empty buffer starts an insert here, which its new-record handler
  // stores at once: the window opens on one row dated today, inside the
  // level, so it is durable only once the close stores it.
  FLevel.Start();
  buffer()->Edit();
}

void TfmBuffer::FormClose(TObject*, TCloseAction& Action) {
  // The level gets the storing work as a callback and also Action, through which a failed store
  // can keep the window open.
  FLevel.StoreOnClose([] {
    TFDQuery* Buffer = buffer();
    // A closed query has no rows to store, and posting to it would raise an error.
    if (!Buffer->Active()) return;
    // FormShow puts the query into edit mode, so a row is often still open here. It must be posted
    // first, or its last changes would be missing from what ApplyAndClear stores.
    if (Buffer->State() == dsEdit || Buffer->State() == dsInsert) Buffer->Post();
    TdmCatalog::ApplyAndClear(Buffer);
  }, Action);
}

void TfmBuffer::tbtnClearClick(TObject*) {
  // Any answer other than Yes, closing the question included, leaves the buffer as it is.
  if (AskQuestion(TMessageKind::Confirmation, String::fromUtf8(ClearQuestion), TMessageButtons::YesNo) !=
      TMessageAnswer::Yes)
    return;
  TFDQuery* Buffer = buffer();
  Buffer->DisableControls();
  // Runs on every way out, so a failing statement cannot leave the grid and navigator frozen.
  const TScopeExit Thaw([Buffer] { Buffer->EnableControls(); });
  // One query object serves both statements: it is closed, runs the delete, then gets its select
  // text back and reopens. Without restoring SelectAll, the grid and the later store would work on
  // a query that returns no rows.
  Buffer->Close();
  Buffer->SQL()->SetText(QString::fromLatin1(DeleteAll));
  Buffer->ExecSQL();
  Buffer->SQL()->SetText(QString::fromLatin1(SelectAll));
  Buffer->Open();
}

// Both sorts order the rows the query already holds by an index field; the SQL text stays as it
// is.
void TfmBuffer::tbtnSortAuthorClick(TObject*) { buffer()->SetIndexFieldNames(BufferSortAuthor); }

void TfmBuffer::tbtnSortDataClick(TObject*) { buffer()->SetIndexFieldNames(BufferSortYear); }

void TfmBuffer::tbtnToWordClick(TObject*) {
  // An empty handler is allowed: the button then does nothing.
  if (FWordReport) FWordReport(this);
}

void TfmBuffer::tbtnReportToFileClick(TObject*) {
  if (FTextReport) FTextReport(this);
}

void TfmBuffer::tbtnFileEditClick(TObject*) {
  // The dialog belongs to the data module and is shared, so every property used here is set again
  // at each click. Clearing FileName keeps an earlier choice from being offered.
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  // Read through the pointer at click time, so a report folder changed while the window is open
  // takes effect.
  Dialog->InitialDir = FSettings->ReportCatalog;
  Dialog->FileName = String();
  Dialog->Title = String::fromUtf8(ReportOpenTitle);
  Dialog->Filter = String::fromUtf8(ReportOpenFilter);
  // Cancelling the dialog opens nothing.
  if (Dialog->Execute()) ShellOpen(QStringLiteral("open"), Dialog->FileName, SW_SHOWNORMAL);
}

// Goes through FormClose, so leaving by this button stores the buffer as closing the window does.
void TfmBuffer::ToolButton2Click(TObject*) { Close(); }
