/*
 * Runs the statement typed by the user in the shared query fdqSeek and passes the rows on to a
 * grid, the viewer, a text file, the selection buffer or the main window. FormShow sets the order
 * the rest relies on: save the query's old statement, store pending edits, mark the caches, start
 * the transaction level, run the memo. A run goes through tbtnSQLClick, runStatement and
 * fitColumns and adds the rows it changed to FStatementChanges. FormClose uses that count to
 * decide whether to ask, has endLevel commit or roll back, and then restores the old statement.
 */
#include "app/sqlform.h"

#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/seekallform.h"
#include "app/settings.h"
#include "app/showfind.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdconsts.h"
#include "platform/fd/fdquery.h"
#include "platform/os/drivemap.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/textfiles.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/menus.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr Integer WindowWidth = 900;
constexpr Integer WindowHeight = 600;
constexpr Integer QueryPanelHeight = 130;
constexpr Integer LabelHeight = 18;
constexpr Integer FieldListWidth = 200;
constexpr Integer MemoFontPixels = 15;

// One column of the designed grid layout: the result field it shows and its width in the grid.
struct TSQLColumn {
  const char* Field;
  Integer Width;  // 0: the grid's default
};
// The array order is the column order on screen. fitColumns uses the layout when the result has
// every field named here, so a name added to the list narrows the statements that get it.
constexpr TSQLColumn SQLColumns[] = {{"author", 65},     {"data_make", 60}, {"source", 463}, {"journal", 58},
                                     {"data_input", 81}, {"file_type", 0},  {"file_doc", 0}};

// The memo's first text. FormShow runs it at once, so its result also fills the field name list.
constexpr const char* StoredStatement = "select * from bibliona where author like 'Smith' and data_make>2019";
constexpr const char* SaveFilter = "Text file (*.txt)|*.TXT|All files (*.*)|*.*";
constexpr const char* TypeField = "file_type";
// The result's fields a buffer row takes, in order.
constexpr const char* BufferTexts[] = {"Source", "Summary", "Author", "Journal", "File_doc", "File_type"};

TFDQuery* seek() { return dmCatalog->fdqSeek; }

String text(const char* Utf8) { return String::fromUtf8(Utf8); }

// A running total for the connection, not the count of one statement; the caller takes the
// difference of two readings.
int totalChanges() { return sqlite3_total_changes(dmCatalog->myFDConnection1->SQLiteHandle()); }

// A row still being edited is posted first, so that it is among the changes ApplyAndClear stores.
// A closed query has nothing to post and is skipped.
void postAndStore(TFDQuery* Query) {
  if (!Query->Active()) return;
  if (Query->State() == dsEdit || Query->State() == dsInsert) Query->Post();
  TdmCatalog::ApplyAndClear(Query);
}

// A control bound to fdqSeek in another window (the search window's memos)
// names a field the user's statement did not return: the result itself is
// sound, so the error is passed over.
bool missingFieldOfAControl(const Exception& E) {
  // The message is compared with the layer's own template: its fixed parts are escaped, each "%s"
  // becomes ".*", and the end is anchored. A template "A%sB" thus gives the pattern "A.*B$". The
  // start is left open, so text in front of the message does not spoil the match. The pattern is
  // built once, at the first call that gets this far.
  if (!dynamic_cast<const EDatabaseError*>(&E)) return false;
  static const QRegularExpression Missing([] {
    QStringList Parts = String::fromLatin1(DBConsts::SFieldNotFound).split(QStringLiteral("%s"));
    for (String& Part : Parts) Part = QRegularExpression::escape(Part);
    return Parts.join(QStringLiteral(".*")) + u'$';
  }());
  return Missing.match(E.Message).hasMatch();
}

// Why a statement did not run, in the user's words where the layer speaks
// to a programmer.
String refusal(const Exception& E) {
  // The whole message must equal the constant; other errors keep the engine's own wording.
  if (E.Message == QLatin1String(FDConsts::SNoResultSet)) return RowsOnlyText;
  return E.Message;
}

TLabel* addLabel(TWinControl* Parent, const char* Caption, TAlign Align) {
  auto* Label = new TLabel(Parent);
  Label->SetParent(Parent);
  Label->SetCaption(text(Caption));
  Label->SetAlign(Align);
  Label->SetHeight(LabelHeight);
  return Label;
}

}  // namespace

// The level is tied to the data module here but not started until FormShow. createPopup has to
// come before createGrid, which hands PopupMenu1 to the grid.
TfmSQL::TfmSQL(TComponent* AOwner, const TSettings& Settings)
    : TForm(AOwner), FLevel(dmCatalog), FSettings(&Settings) {
  SetName(QStringLiteral("fmSQL"));
  SetCaption(QStringLiteral("SQL queries"));
  SetPosition(poScreenCenter);
  SetClientWidth(WindowWidth);
  SetClientHeight(WindowHeight);
  OnShow = TNotifyEvent(this, &TfmSQL::FormShow);
  OnClose = TCloseEvent(this, &TfmSQL::FormClose);
  createControls();
  createPopup();
  createGrid();
  SaveDialog1 = new TSaveDialog(this);
}

// Covers a window freed without a close. It runs ahead of the inherited step, while the form and
// its members are still whole.
void TfmSQL::BeforeDestruction() {
  FLevel.Rollback();
  TForm::BeforeDestruction();
}

void TfmSQL::createControls() {
  ToolBar1 = AddWindowToolBar(this, true);
  const auto button = [this](const char* Caption, void (TfmSQL::*Click)(TObject*)) {
    return AddToolButton(ToolBar1, this, Caption, Caption, -1, TNotifyEvent(this, Click));
  };
  tbtnSQL = button("Query", &TfmSQL::tbtnSQLClick);
  tbtnShowRec = button("View Document", &TfmSQL::tbtnShowRecClick);
  tbtnGoToPos1 = button("Go to bookmark", &TfmSQL::tbtnGoToPos1Click);
  ToolButton1 = button("Output to file", &TfmSQL::ToolButton1Click);
  tbtnExit = button("Exit", &TfmSQL::tbtnExitClick);

  auto* Query = new TPanel(this);
  Query->SetParent(this);
  Query->SetAlign(alTop);
  // Below the tool bar: top-aligned controls line up by their Top.
  Query->SetTop(ClientHeight());
  Query->SetHeight(QueryPanelHeight);
  Query->SetBevelOuter(bvNone);
  auto* Fields = new TPanel(this);
  Fields->SetParent(Query);
  Fields->SetAlign(alRight);
  Fields->SetWidth(FieldListWidth);
  Fields->SetBevelOuter(bvNone);
  addLabel(Fields, "Field names", alTop);
  lboxFieldNames = new TListBox(this);
  lboxFieldNames->SetName(QStringLiteral("lboxFieldNames"));
  lboxFieldNames->SetParent(Fields);
  lboxFieldNames->SetAlign(alClient);
  lboxFieldNames->SetSorted(true);
  addLabel(Query, "Query ", alTop);
  Memo1 = new TMemo(this);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetParent(Query);
  Memo1->SetAlign(alClient);
  Memo1->Font()->SetName(QStringLiteral("Arial"));
  Memo1->Font()->SetHeight(-MemoFontPixels);
  Memo1->SetText(text(StoredStatement));
  // Set below everything else first, so that top alignment stacks this label under the query panel
  // and not above it.
  addLabel(this, "Found sources", alTop)->SetTop(ClientHeight());
}

void TfmSQL::createPopup() {
  PopupMenu1 = new TPopupMenu(this);
  const auto item = [this](const char* Caption, void (TfmSQL::*Click)(TObject*)) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(text(Caption));
    if (Click) Item->OnClick = TNotifyEvent(this, Click);
    PopupMenu1->Items()->Add(Item);
    return Item;
  };
  mnpShowRec = item("View document", &TfmSQL::mnpShowRecClick);
  // The caption "-" makes a separator line; with a null handler the lambda leaves OnClick unset.
  item("-", nullptr);
  mnpToBuffer = item("Copy document to clipboard", &TfmSQL::mnpToBufferClick);
  mnpAllToBuffer = item("Copy of selection to clipboard", &TfmSQL::mnpAllToBufferClick);
}

void TfmSQL::createGrid() {
  dbgrSQL = new TDBGrid(this);
  dbgrSQL->SetName(QStringLiteral("dbgrSQL"));
  dbgrSQL->SetParent(this);
  dbgrSQL->SetAlign(alClient);
  // dgEditing lets cells be changed in place. Such edits land in fdqSeek and are stored by
  // postAndStore before the next statement or at the close.
  dbgrSQL->SetOptions({dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                       dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit});
  dbgrSQL->SetPopupMenu(PopupMenu1);
  dbgrSQL->OnDrawColumnCell = TDrawColumnCellEvent(this, &TfmSQL::dbgrSQLDrawColumnCell);
  dbgrSQL->OnDblClick = TNotifyEvent(this, &TfmSQL::dbgrSQLDblClick);
  dbgrSQL->OnKeyDown = TKeyEvent(this, &TfmSQL::dbgrSQLKeyDown);
  dbgrSQL->SetDataSource(dmCatalog->dsSeekAll);
}

// ---------------------------------------------------------------------------
// the window

void TfmSQL::FormShow(TObject*) {
  TFDQuery* Seek = seek();
  // Taken before tbtnSQLClick below replaces the statement; afterwards the search window's text
  // would be lost.
  sql0 = TSavedStatement::Of(Seek);
  // What the user changed before (a move, typing in the main window) is
  // stored outside the window's level, so a No at the close undoes only
  // the window's own changes.
  postAndStore(Seek);
  postAndStore(dmCatalog->fdqCatalog);
  postAndStore(dmCatalog->fdqSelected);
  dmCatalog->MakeStoredDurable();
  FSavePoints.clear();
  // The marks are taken after the stores above and before the level starts, so going back to one
  // drops just what the window added to that cache.
  for (TFDQuery* Query : {Seek, dmCatalog->fdqCatalog, dmCatalog->fdqSelected})
    FSavePoints.emplace_back(Query, Query->SavePoint());
  FLevel.Start();
  // The grid shows the result of the statement in the memo, not rows an
  // earlier search left in the shared query.
  tbtnSQLClick(this);
  // Filled after the run above, when Fields() describes its result. Later statements run in this
  // window leave the list as it is.
  lboxFieldNames->Items()->Clear();
  TFields* Fields = Seek->Fields();
  for (Integer I = 0; I < Fields->Count(); ++I) lboxFieldNames->Items()->Add(Fields->Fields(I)->FieldName());
}

void TfmSQL::FormClose(TObject*, TCloseAction& Action) {
  try {
    // With no rows changed by statements the question is skipped and Keep is true, so plain grid
    // edits are stored without asking.
    const bool Keep = FStatementChanges == 0 ||
                      AskQuestion(TMessageKind::Confirmation, StoreStatementQuestion, TMessageButtons::YesNo) ==
                          TMessageAnswer::Yes;
    endLevel(Keep);
  } catch (const Exception& E) {
    ShowMessageBox(TMessageKind::Error, E.Message);
    // The window stays open with its own statement still in fdqSeek, so the user can try the close
    // again; the restore below is not reached.
    Action = caNone;
    return;
  }
  sql0.Restore(seek());
}

void TfmSQL::endLevel(bool Keep) {
  // Once the level has ended, another call does nothing.
  if (!FLevel.Active()) return;
  if (!Keep) {
    // The rollback comes before the refreshes below, which would otherwise read back the rows
    // being undone. fdqSeek gets no refresh, because FormClose restores its old statement right
    // after.
    FLevel.Rollback();
    // The caches forget what the level wrote, and only that: what a failed
    // store before the window made pending is owed to the file.  They read
    // the file again.
    for (auto& [Query, Mark] : FSavePoints) Query->SetSavePoint(Mark);
    dmCatalog->fdqCatalog->Refresh();
    dmCatalog->fdqSelected->Refresh();
    return;
  }
  // The stores are handed to Commit as its work, so that their writes belong to the level. An
  // error from them reaches the catch in FormClose.
  FLevel.Commit([this] {
    postAndStore(seek());
    postAndStore(dmCatalog->fdqSelected);
    // showFound sets IsEdit once the viewer has been opened; without that the main window's query
    // is neither stored nor read again here.
    if (IsEdit) postAndStore(dmCatalog->fdqCatalog);
  });
  if (IsEdit) dmCatalog->fdqCatalog->Refresh();
}

// ---------------------------------------------------------------------------
// running

void TfmSQL::runStatement(const String& SQL) {
  TFDQuery* Seek = seek();
  Seek->Close();
  Seek->SQL()->SetText(SQL);
  try {
    Seek->Open();
  } catch (const Exception& E) {
    // An inactive query means the open itself failed, so the error goes on to tbtnSQLClick. An
    // active one has a usable result, and the error is dropped if it is just about a missing
    // field.
    if (!Seek->Active() || !missingFieldOfAControl(E)) throw;
    // The error stopped the news of the open before it reached the grid.
    dbgrSQL->SetDataSource(nullptr);
    dbgrSQL->SetDataSource(dmCatalog->dsSeekAll);
  }
  fitColumns();
}

void TfmSQL::fitColumns() {
  TDBGridColumns* Columns = dbgrSQL->Columns();
  Columns->BeginUpdate();
  // Ends the update on the early return below too, and when something throws.
  const TScopeExit Lay([Columns] { Columns->EndUpdate(); });
  Columns->Clear();
  // The designed columns for a result that has them all ("select *");
  // any other result shows its own columns, in its order.
  const bool Designed = std::all_of(std::begin(SQLColumns), std::end(SQLColumns), [](const TSQLColumn& Design) {
    return seek()->FindField(text(Design.Field)) != nullptr;
  });
  // "select author, source from bibliona" lacks data_make, for example, so it ends here with the
  // column list left empty.
  if (!Designed) return;
  for (const TSQLColumn& Design : SQLColumns) {
    TColumn* Column = Columns->Add();
    Column->SetFieldName(text(Design.Field));
    if (Design.Width) Column->SetWidth(Design.Width);
    Column->Title()->SetAlignment(taCenter);
  }
}

void TfmSQL::tbtnSQLClick(TObject*) {
  Screen->SetCursor(crSQLWait);
  const TScopeExit RestoreCursor([] { Screen->SetCursor(crDefault); });
  // A new statement closes the result: its edits are stored, not dropped.
  postAndStore(seek());
  // Read after the grid's edits are stored, so that they do not count as changes of the statement.
  const int Before = totalChanges();
  try {
    runStatement(Memo1->Text());
  } catch (const Exception& E) {
    // A file that cannot be read or written now: the statement stays for
    // another try.
    if (IsFileFailure(E)) {
      dmCatalog->ShowFailure(E);
    } else {
      ShowMessageBox(TMessageKind::Warning, String(InvalidRequestText) + u'\n' + refusal(E));
      // The memo takes the same text that is run next, so that it agrees with what the grid shows.
      Memo1->SetText(FallbackStatement);
      runStatement(FallbackStatement);
    }
  }
  // Reached after a handled failure as well, since a statement may change rows before it fails. A
  // total of 40 before and 43 after adds 3, and the close will then ask.
  FStatementChanges += totalChanges() - Before;
  updateCommands();
}

// Active is tested first because a refused or failed statement can leave the query closed.
bool TfmSQL::hasRecord() const { return seek()->Active() && !seek()->IsEmpty(); }

// Covers the commands that need a current row. "Output to file" and "Go to bookmark" stay enabled
// and check hasRecord themselves.
void TfmSQL::updateCommands() {
  const bool Found = hasRecord();
  tbtnShowRec->SetEnabled(Found);
  mnpShowRec->SetEnabled(Found);
  mnpToBuffer->SetEnabled(Found);
  mnpAllToBuffer->SetEnabled(Found);
}

// ---------------------------------------------------------------------------
// the viewer

void TfmSQL::showFound() {
  // The check is repeated here because a double click and F3 get past the disabled button and menu
  // item.
  if (!fmShowFind || !hasRecord()) return;
  fmShowFind->ShowModal();
  // Set whether or not the user changed anything in the viewer; the close then stores and
  // refreshes fdqCatalog.
  IsEdit = true;
}

void TfmSQL::tbtnShowRecClick(TObject*) { showFound(); }

void TfmSQL::mnpShowRecClick(TObject*) { showFound(); }

void TfmSQL::dbgrSQLDblClick(TObject*) { showFound(); }

void TfmSQL::dbgrSQLKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == gdi::VK_F3) showFound();
}

// ---------------------------------------------------------------------------
// output

void TfmSQL::ToolButton1Click(TObject*) {
  SaveDialog1->FileName = QStringLiteral("sql.txt");
  SaveDialog1->InitialDir = FSettings->ReportCatalog;
  SaveDialog1->Filter = text(SaveFilter);
  SaveDialog1->DefaultExt = QStringLiteral("txt");
  SaveDialog1->Title = QStringLiteral("Save as...");
  if (!SaveDialog1->Execute()) return;
  // UTF-8, as the text report: Cyrillic citations survive.
  TStreamWriter Writer(NativePath(SaveDialog1->FileName), /*Append=*/false, TEncoding::UTF8());
  TFDQuery* Seek = seek();
  // Without rows the file is still created, replacing one of the same name, but gets no lines.
  if (hasRecord()) {
    TField* Source = Seek->FieldByName(QStringLiteral("Source"));
    for (Seek->First(); !Seek->Eof(); Seek->Next()) {
      // Two rows A and B give four lines: A, an empty one, B, an empty one.
      Writer.WriteLine(Source->AsString());
      Writer.WriteLine();
    }
  }
  Writer.Close();
}

void TfmSQL::copyToBuffer() {
  TFDQuery* Seek = seek();
  TFDQuery* Buffer = dmCatalog->fdqSelected;
  // Read before Append, so that the new row is not counted: with 12 rows in the buffer the copy
  // gets number 13.
  const int Count = Buffer->RecordCount();
  Buffer->Append();
  Buffer->Edit();
  Buffer->FieldByName(QStringLiteral("number"))->SetAsInteger(Count + 1);
  Buffer->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(WastebasketSubgroup);
  // Fields the statement did not return are skipped and stay unset in the new row, so any result
  // with rows can be copied.
  for (const char* Name : BufferTexts)
    if (TField* From = Seek->FindField(text(Name))) Buffer->FieldByName(text(Name))->SetAsString(From->AsString());
  if (TField* Year = Seek->FindField(QStringLiteral("Data_Make")))
    Buffer->FieldByName(QStringLiteral("Data_Make"))->SetAsInteger(Year->AsInteger());
  // Passed on as a value, without a detour through text.
  if (TField* Entered = Seek->FindField(QStringLiteral("Data_Input")))
    Buffer->FieldByName(QStringLiteral("Data_Input"))->SetValue(Entered->Value());
  // The row is now in the buffer's cache; endLevel writes it to the file, or takes it back through
  // the save point on a No.
  Buffer->Post();
}

void TfmSQL::mnpToBufferClick(TObject*) {
  if (!hasRecord()) return;
  copyToBuffer();
  ShowMessageBox(TMessageKind::Information, CopiedToSampleText(1, dmCatalog->fdqSelected->RecordCount()));
}

void TfmSQL::mnpAllToBufferClick(TObject*) {
  if (!hasRecord()) return;
  TFDQuery* Seek = seek();
  const TBookmark Current = Seek->Bookmark();
  Seek->DisableControls();
  // The row is restored before the controls wake up, so the grid comes back where the user left
  // it. Current is declared earlier and so outlives this guard, which refers to it.
  const TScopeExit Thaw([Seek, &Current] {
    Seek->SetBookmark(Current);
    Seek->EnableControls();
  });
  // Each pass counts the buffer anew, so the numbers run on: 5 rows in the buffer and 3 in the
  // result give 6, 7 and 8.
  for (Seek->First(); !Seek->Eof(); Seek->Next()) copyToBuffer();
  ShowMessageBox(TMessageKind::Information,
                 CopiedToSampleText(Seek->RecordCount(), dmCatalog->fdqSelected->RecordCount()));
}

void TfmSQL::dbgrSQLDrawColumnCell(TObject*, const TRect& Rect, Integer, TColumn* Column, TGridDrawState) {
  if (seek()->RecNo() <= 0 || Column->FieldName() != QLatin1String(TypeField)) return;
  TCanvas* Canvas = dbgrSQL->Canvas();
  // Clears the cell so that the image does not lie over the code's text; a code found in no entry
  // leaves it blank.
  Canvas->FillRect(Rect);
  const String Code = seek()->FieldByName(text(TypeField))->AsString();
  TImageList* Images = fmMain->ImageList1;
  for (std::size_t Index = 0; Index < ReferenceTypes.size(); ++Index) {
    if (Code != QLatin1String(ReferenceTypes[Index].Code)) continue;
    const Integer Width = Rect.Right - Rect.Left;
    const Integer Height = Rect.Bottom - Rect.Top;
    // Centres the image: a cell from 100 to 160 and an image 16 wide give 100 + 30 - 8 = 122. The
    // position in ReferenceTypes is also the image number, so ImageList1 must keep the same order.
    Images->Draw(Canvas, Rect.Left + Width / 2 - Images->Width() / 2, Rect.Top + Height / 2 - Images->Height() / 2,
                 int(Index));
  }
}

// ---------------------------------------------------------------------------
// the classification

void TfmSQL::tbtnGoToPos1Click(TObject*) {
  // Before any link is touched: a result without "number" stops here.
  TField* Number = seek()->FieldByName(QStringLiteral("number"));
  TLevelKeys Keys{};
  // hasRecord comes first: an empty result still has the field, but no reference to look up.
  if (!hasRecord() || !dmCatalog->LookUpLevelKeys(Number->Value(), Keys)) {
    ShowMessageBox(TMessageKind::Warning, NoBookmarkText);
    return;
  }
  dmCatalog->PositionLevels(Keys);
  dmCatalog->fdqCatalog->Locate(QStringLiteral("number"), Number->Value(), {loPartialKey});
  // Goes through FormClose like any other close, so the question may still appear, and a failed
  // store keeps this window open although the main window has already moved.
  Close();
}

void TfmSQL::tbtnExitClick(TObject*) { Close(); }
