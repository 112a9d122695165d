/*
 * Copies, cuts, pastes and deletes what is selected in a database grid. Copying runs one exporter
 * after another through a memory stream into a single clipboard session. Pasting goes the other
 * way, from one clipboard format to a table of cell values and then record by record into the
 * dataset. The work moves the cursor of the grid's own dataset, so its controls are disabled
 * meanwhile and enabled again on every exit, exceptions included. Start-up registers the clipboard
 * formats and hands the four operations to the grid through its service hooks.
 */
#include "gridlib/services/gridclipboard.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/services/exportrtf.h"
#include "gridlib/services/exportxmlspsh.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/forms.h"

// These ids are assigned at run time by InitializeGridClipboardEh; zero means not registered yet,
// which ReadClipboardTableEh tests for.
Word CF_VCLDBIF = 0;
Word CF_CSV = 0;
Word CF_RICH_TEXT_FORMAT = 0;
Word CF_XML_SPREADSHEET = 0;

namespace {

// A busy cursor appears only once an operation has run this long.
constexpr Cardinal BusyCursorDelayMs = 1000;

bool isEditing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

TDataSet* gridDataSet(TCustomDBGridEh* Grid) {
  TDataSource* Source = Grid->DataSource();
  return Source ? Source->DataSet() : nullptr;
}

// The grid's columns from Rect.LeftCol to Rect.RightCol that are visible.
TColumnsEhList rectColumns(TCustomDBGridEh* Grid) {
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  TColumnsEhList Columns;
  // Both ends are clipped to the existing columns, so a rectangle from -1 to 2 gives columns 0, 1
  // and 2, less the hidden ones.
  for (Integer I = std::max(Rect->LeftCol(), 0); I <= Rect->RightCol() && I < Grid->Columns()->Count(); ++I)
    if (Grid->Columns()->Items(I)->Visible()) Columns.push_back(Grid->Columns()->Items(I));
  return Columns;
}

// Calls Step for the records of Rect.TopRow .. Rect.BottomRow (or the end).
template <class F>
void forEachRectRecord(TCustomDBGridEh* Grid, TDataSet* DataSet, F Step) {
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  const TBookmark Bottom = Rect->BottomRow();
  DataSet->GotoBookmark(Rect->TopRow());
  while (!DataSet->Eof()) {
    if (!Step()) return;
    // The comparison comes after Step and before Next, so the bottom record itself is still
    // handled. Should the bottom record never turn up, Eof ends the walk.
    if (DataSet->CompareBookmarks(DataSet->Bookmark(), Bottom) == 0) return;
    DataSet->Next();
  }
}

// The fields a column's value goes to: the lookup's key fields when the
// lookup is active, else the column's field.
std::vector<TField*> targetFields(TColumnEh* Column, TDataSet* DataSet) {
  std::vector<TField*> Fields;
  TDBLookupDataEh* Lookup = Column->LookupParams();
  if (Lookup && Lookup->LookupActive()) {
    // Key names are separated by semicolons and may carry spaces: "A; B" gives the fields A and B,
    // in that order, which assignValue relies on when it pairs them with the parts of a value.
    for (const String& Name : Lookup->KeyFieldNames().split(u';', Qt::SkipEmptyParts))
      Fields.push_back(DataSet->FieldByName(Name.trimmed()));
  } else if (TField* Field = Column->Field()) {
    Fields.push_back(Field);
  }
  return Fields;
}

// Clears the lookup's key fields where a lookup is active, so the shown text goes with them.
// Nothing is posted here; the record is left in edit state.
void clearCurrentRecordCells(TDataSet* DataSet, const TColumnsEhList& Columns) {
  for (TColumnEh* Column : Columns) {
    if (!Column->CanModify(/*TryEdit=*/false)) continue;
    for (TField* Field : targetFields(Column, DataSet)) {
      if (DataSet->CanModify()) DataSet->Edit();
      // The state is asked again because a dataset that cannot be modified was never put into edit
      // state, and clearing a field needs that state.
      if (isEditing(DataSet)) Field->Clear();
    }
  }
}

// Shows the hourglass once an operation has run BusyCursorDelayMs, and puts
// the saved cursor back when it ends.
class TBusyCursorEh {
public:
  TBusyCursorEh() : FStart(GetTickCount()) {}
  ~TBusyCursorEh() {
    if (FShown) Screen->SetCursor(FSaved);
  }
  void Check() {
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x300
    // it gives 0x400, or 1024 ms. The FShown test keeps a later call from saving the hourglass as
    // the cursor to restore.
    if (FShown || GetTickCount() - FStart <= BusyCursorDelayMs) return;
    FSaved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    FShown = true;
  }

private:
  Cardinal FStart;
  bool FShown = false;
  TCursor FSaved = crDefault;
};

// Deletes the current record; a dataset that keeps the record would make
// "delete until the end" loop for ever, so that is an error.
void deleteAndAdvance(TDataSet* DataSet) {
  // The position and count are taken before the delete for comparison. A dataset that became
  // empty, a smaller count or a different current record each counts as progress; the exception
  // needs all three to be missing.
  const TBookmark Before = DataSet->Bookmark();
  const Integer CountBefore = DataSet->RecordCount();
  DataSet->Delete();
  if (!DataSet->IsEmpty() && DataSet->RecordCount() >= CountBefore &&
      DataSet->CompareBookmarks(DataSet->Bookmark(), Before) == 0)
    throw Exception(QStringLiteral("DBGridEhDeleteSelection: the dataset kept the record it was to delete"));
}

String deleteQuestion(TCustomDBGridEh* Grid, TDBGridEhSelectionType Kind) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  switch (Kind) {
    case gstRecordBookmarks: {
      const Integer Count = Grid->Selection()->Rows()->Count();
      // A list of one record gets the single-record question; from two on, the text includes the
      // count.
      if (Count < 2) return QString::fromLatin1(DBCtrlConsts::SDeleteRecordQuestion);
      return Format(Texts->DeleteMultipleRecordsQuestionEh, {Count});
    }
    case gstAll: return Texts->DeleteAllRecordsQuestionEh;
    case gstRectangle: return Texts->ClearSelectedCells;
    default: return String();
  }
}

// ---------------------------------------------------------------------------
// paste

class TGridPasteEh {
public:
  TGridPasteEh(TCustomDBGridEh* Grid, TVarDynaTableEh Table)
      : FGrid(Grid), FDataSet(gridDataSet(Grid)), FTable(std::move(Table)) {}
  void Run(bool ForceAll);

private:
  void pasteByKind(TDBGridEhSelectionType Kind);
  void pasteFromCurrent(const TColumnsEhList& Columns);
  void pasteRow(const TColumnsEhList& Columns);
  void insertRows(const TColumnsEhList& Columns);
  void assignValue(TColumnEh* Column, const Variant& Value);
  void giveValue(TColumnEh* Column, TField* Field, const Variant& Value, bool ToField);
  void handleError(const Exception& E);
  TColumnsEhList columnsFromSelected();

  TCustomDBGridEh* FGrid;
  TDataSet* FDataSet;
  TVarDynaTableEh FTable;
  size_t FRowIndex = 0;
  bool FStop = false;
  // Counts inserted rows, not overwritten ones; insertRows uses it to decide when to post.
  Integer FPastedCount = 0;
  bool FInsertMode = false;
  bool FAppendMode = false;
  bool FInserting = false;
  bool FIgnoreAll = false;
  // Set for a selected target, which is filled by starting the table over: two rows pasted over
  // five records are used as 0, 1, 0, 1, 0.
  bool FRepeatTable = false;
};

// Needs a non-null dataset and a table with at least one row, both checked by
// PasteGridFromClipboardEh. ForceAll moves to the first record and the first visible column before
// the selection type is read.
void TGridPasteEh::Run(bool ForceAll) {
  if (ForceAll) {
    FGrid->Selection()->Clear();
    FDataSet->First();
    const TColumnsEhList Visible = VisibleColumnsOfGridEh(FGrid);
    if (!Visible.empty()) FGrid->SetSelectedIndex(Visible.front()->Index());
  }
  FInsertMode = FDataSet->State() == dsInsert;
  FAppendMode = FDataSet->Eof();
  const bool Restore = !FInsertMode;
  if (Restore) FGrid->SaveBookmark();
  FDataSet->DisableControls();
  const TScopeExit End([this, Restore] {
    // FInsertMode is read again here because pasteFromCurrent sets it when it goes on to append;
    // the cursor then stays where the paste ended. Moving back comes before EnableControls, so the
    // controls do not follow the intermediate moves.
    if (Restore && !FInsertMode) FGrid->RestoreBookmark();
    FDataSet->EnableControls();
  });
  pasteByKind(FGrid->Selection()->SelectionType());
}

void TGridPasteEh::pasteByKind(TDBGridEhSelectionType Kind) {
  TDBGridEhSelection* Selection = FGrid->Selection();
  TColumnsEhList Columns;
  switch (Kind) {
    case gstRecordBookmarks: Columns = VisibleColumnsOfGridEh(FGrid); break;
    case gstRectangle: Columns = rectColumns(FGrid); break;
    case gstColumns: Columns = Selection->Columns()->List(); break;
    case gstAll: Columns = VisibleColumnsOfGridEh(FGrid); break;
    case gstNon: Columns = columnsFromSelected(); break;
  }
  // With a new record already open, the selection only chooses the columns; the rows are inserted
  // and no existing record is walked.
  if (FInsertMode) {
    insertRows(Columns);
    return;
  }
  FRepeatTable = Kind != gstNon;
  switch (Kind) {
    case gstRecordBookmarks: {
      TBookmarkListEh* Rows = Selection->Rows();
      for (Integer I = 0; I < Rows->Count(); ++I) {
        FDataSet->GotoBookmark(Rows->GetItem(I));
        pasteRow(Columns);
      }
      break;
    }
    case gstRectangle:
      forEachRectRecord(FGrid, FDataSet, [&] {
        pasteRow(Columns);
        return true;
      });
      break;
    case gstColumns:
    case gstAll:
      FDataSet->First();
      while (!FDataSet->Eof()) {
        pasteRow(Columns);
        FDataSet->Next();
      }
      break;
    case gstNon: pasteFromCurrent(Columns); break;
  }
}

TColumnsEhList TGridPasteEh::columnsFromSelected() {
  TColumnsEhList Columns;
  for (Integer I = std::max(FGrid->SelectedIndex(), 0); I < FGrid->Columns()->Count(); ++I)
    if (FGrid->Columns()->Items(I)->Visible()) Columns.push_back(FGrid->Columns()->Items(I));
  return Columns;
}

void TGridPasteEh::pasteFromCurrent(const TColumnsEhList& Columns) {
  Integer Count = 0;
  // Goes back to the record saved by Run, which saves one whenever the dataset was not already
  // inserting, the only case that leads here.
  FGrid->RestoreBookmark();
  while (!FDataSet->Eof()) {
    pasteRow(Columns);
    if (FStop) break;
    FDataSet->Next();
    ++Count;
  }
  // Count is the number of moves, not of rows. A table of one row stops with Count 0 and leaves
  // the record open for editing, while three rows give 2 and the last one is posted.
  if (Count >= 1 && isEditing(FDataSet)) FDataSet->Post();
  if (!FGrid->AllowedOperations().Contains(alopAppendEh)) return;
  FInsertMode = true;
  FAppendMode = true;
  // Appends what did not fit: five rows pasted with two records left overwrite two and append
  // three. If the table is used up, FStop is already set and nothing is appended.
  insertRows(Columns);
}

// Uses up one table row for one record. The shorter of row and column list sets the limit: surplus
// cells are dropped, surplus columns keep their values.
void TGridPasteEh::pasteRow(const TColumnsEhList& Columns) {
  const TVariantArrayEh& Row = FTable[FRowIndex];
  for (size_t I = 0; I < Row.size() && I < Columns.size(); ++I) assignValue(Columns[I], Row[I]);
  if (++FRowIndex < FTable.size()) return;
  // While inserting, the end of the table must set FStop, since insertRows has no other normal
  // end.
  if (FRepeatTable && !FInserting)
    FRowIndex = 0;
  else
    FStop = true;
}

void TGridPasteEh::insertRows(const TColumnsEhList& Columns) {
  FInserting = true;
  while (!FStop) {
    // Posts the row before, so a rejected record raises its error before the next one is opened.
    if (FPastedCount > 0 && isEditing(FDataSet)) FDataSet->Post();
    if (FAppendMode)
      FDataSet->Append();
    else
      FDataSet->Insert();
    pasteRow(Columns);
    // Insert opens the new record before the current one; stepping past it makes the next row land
    // after it and keeps the table's order.
    if (!FAppendMode && !FStop) FDataSet->Next();
    ++FPastedCount;
  }
  // A single inserted row stays open, so the user can still complete or cancel it; with two or
  // more, the last is posted like the others.
  if (FPastedCount > 1 && isEditing(FDataSet)) FDataSet->Post();
}

void TGridPasteEh::assignValue(TColumnEh* Column, const Variant& Value) {
  // An unassigned value skips the cell and leaves its old content, whereas an empty string goes on
  // and is written.
  if (VarIsEmpty(Value) || !Column->CanModify(/*TryEdit=*/false)) return;
  TDBLookupDataEh* Lookup = Column->LookupParams();
  if (!(Lookup && Lookup->LookupActive())) {
    if (TField* Field = Column->Field()) giveValue(Column, Field, Value, /*ToField=*/false);
    return;
  }
  TStringList Parts;
  // One cell holds all key values of a lookup as comma text: "7,12" gives 7 to the first key field
  // and 12 to the second.
  Parts.SetCommaText(VarToStr(Value));
  const std::vector<TField*> Keys = targetFields(Column, FDataSet);
  for (size_t I = 0; I < Keys.size(); ++I) {
    if (I < size_t(Parts.Count())) {
      giveValue(Column, Keys[I], Variant(Parts.Strings(Integer(I))), /*ToField=*/true);
      continue;
    }
    // Too few parts for the key fields: the same dialog as a rejected value.
    handleError(Exception(QStringLiteral("The value \"%1\" has no part for the key field %2")
                              .arg(VarToStr(Value), Keys[I]->FieldName())));
  }
}

void TGridPasteEh::giveValue(TColumnEh* Column, TField* Field, const Variant& Value, bool ToField) {
  if (FDataSet->CanModify()) FDataSet->Edit();
  if (!isEditing(FDataSet)) return;
  try {
    // Empty text is no number, so for a numeric field it means null and is cleared instead of
    // converted.
    const bool NumericNull = dynamic_cast<TNumericField*>(Field) && VarToStr(Value).isEmpty();
    if (NumericNull)
      Field->Clear();
    else if (ToField)
      Field->SetAsString(VarToStr(Value));
    else
      Column->SetValueAsVariant(Value);
  } catch (const EAbort&) {
    // An abort passes through untouched. It is an Exception too, so this handler has to come
    // before the general one, which would show it as a bad value.
    throw;
  } catch (const Exception& E) {
    handleError(E);
  }
}

// Yes skips this one value, All also silences later errors of the same paste. Any other answer
// aborts, which unwinds through Run and its clean-up; values written before that are not taken
// back here.
void TGridPasteEh::handleError(const Exception& E) {
  if (FIgnoreAll) return;
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  const String Msg = Texts->ErrorDuringInsertValue + "\n" + E.Message + "\n\n" + Texts->IgnoreError;
  switch (MessageDlg(Msg, mtError, TMsgDlgButtons{mbYes, mbNo, mbAll}, /*HelpCtx=*/0)) {
    case mrAll: FIgnoreAll = true; break;
    case mrYes: break;
    default: Abort();
  }
}

// Splits one line (without its break) into cells.
TVariantArrayEh splitLine(QStringView Line) {
  TVariantArrayEh Cells;
  const qsizetype Len = Line.size();
  qsizetype I = 0;
  while (I < Len) {
    if (Line[I] == u'"') {
      String Cell;
      ++I;
      while (I < Len) {
        if (Line[I] == u'"') {
          // A doubled quote inside a quoted cell stands for one quote, so "x ""y""" reads as x
          // "y". A tab between the quotes belongs to the cell.
          if (I + 1 < Len && Line[I + 1] == u'"') {
            Cell += u'"';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Cell += Line[I++];
      }
      Cells.emplace_back(Cell);
    } else {
      const qsizetype Start = I;
      while (I < Len && Line[I] != u'\t') ++I;
      Cells.emplace_back(Line.mid(Start, I - Start).toString());
    }
    if (I < Len && Line[I] == u'\t') {
      ++I;
      // A tab at the very end still opens a last, empty cell: a, tab gives two cells. The loop
      // would stop before adding it.
      if (I == Len) Cells.emplace_back(String());
    }
  }
  return Cells;
}

}  // namespace

// ---------------------------------------------------------------------------
// streams and the clipboard

void DBGridEhExportToStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid, TStream* Stream,
                            bool IsExportAll) {
  // The exporter is made from the class reference, so the caller picks the format; it is freed
  // even when the export throws.
  auto* Exporter = static_cast<TDBGridEhExport*>(ExportClass->Create());
  const TScopeExit Free([Exporter] { Exporter->Free(); });
  Exporter->SetDBGridEh(Grid);
  Exporter->ExportToStream(Stream, IsExportAll);
}

void PutStreamToClipboard(Word Format, TMemoryStream* Stream) {
  TClipboard* Board = Clipboard();
  Board->Open();
  const TScopeExit Close([Board] { Board->Close(); });
  // The whole stream is taken, whatever its position, and copied into the byte array, so the
  // caller may clear and reuse the stream. Open and Close nest inside the session that
  // CopyGridToClipboardEh holds.
  Board->SetAsHandle(Format, QByteArray(static_cast<const char*>(Stream->Memory()), qsizetype(Stream->Size())));
}

void ReadClipboardToStream(Word Format, TStream* Stream) {
  TClipboard* Board = Clipboard();
  Board->Open();
  const TScopeExit Close([Board] { Board->Close(); });
  const QByteArray Block = Board->GetAsHandle(Format);
  if (!Block.isEmpty()) Stream->WriteBuffer(Block.constData(), Block.size());
}

// Accepts CR, LF and CR LF as line ends. A final break adds no row, but an empty line in between
// gives a row without cells, which on pasting uses up a record and changes nothing.
TVarDynaTableEh SplitClipboardTextEh(const String& Text) {
  TVarDynaTableEh Table;
  const QStringView View(Text);
  const qsizetype Len = View.size();
  qsizetype Start = 0;
  while (Start < Len) {
    qsizetype End = Start;
    while (End < Len && View[End] != u'\r' && View[End] != u'\n') ++End;
    Table.push_back(splitLine(View.mid(Start, End - Start)));
    if (End < Len && View[End] == u'\r' && End + 1 < Len && View[End + 1] == u'\n') ++End;
    Start = End + 1;
  }
  return Table;
}

TVarDynaTableEh ReadClipboardTableEh() {
  TClipboard* Board = Clipboard();
  // The formats are tried from richest to poorest: the typed table first, then Unicode text, then
  // ANSI text. An empty table means there was nothing usable.
  if (CF_VCLDBIF != 0 && Board->HasFormat(CF_VCLDBIF)) {
    TMemoryStream Stream;
    ReadClipboardToStream(CF_VCLDBIF, &Stream);
    // Writing left the position at the end, so the reader needs it set back to the start.
    Stream.SetPosition(0);
    return ReadVCLDBIFTable(&Stream);
  }
  if (Board->HasFormat(CF_UNICODETEXT)) return SplitClipboardTextEh(Board->AsText());
  if (Board->HasFormat(CF_TEXT)) {
    QByteArray Bytes = Board->GetAsHandle(CF_TEXT);
    // The text ends at its first zero byte; the block can be longer, and the rest must not become
    // cells.
    const qsizetype Zero = Bytes.indexOf('\0');
    if (Zero >= 0) Bytes.truncate(Zero);
    return SplitClipboardTextEh(AnsiString(Bytes, TEncoding::ANSI()->CodePage()).ToString());
  }
  return {};
}

// ---------------------------------------------------------------------------
// the four operations

void CopyGridToClipboardEh(TCustomDBGridEh* Grid, bool ForceAll) {
  struct TCopyStep {
    TClass ExportClass;
    qsizetype Terminator;
    Word Format;
  };
  // The array is built on each call because the registered ids are known only after start-up.
  // Terminator is the number of zero bytes appended: one for byte text, two for UTF-16, none for
  // the last two formats.
  const TCopyStep Steps[] = {
      {TDBGridEhExportAsText::StaticClass(), 1, CF_TEXT},
      {TDBGridEhExportAsUnicodeText::StaticClass(), 2, CF_UNICODETEXT},
      {TDBGridEhExportAsCSV::StaticClass(), 1, CF_CSV},
      {TDBGridEhExportAsRTF::StaticClass(), 1, CF_RICH_TEXT_FORMAT},
      {TDBGridEhExportAsVCLDBIF::StaticClass(), 0, CF_VCLDBIF},
      {TDBGridEhExportAsXMLSpreadsheet::StaticClass(), 0, CF_XML_SPREADSHEET},
  };
  TClipboard* Board = Clipboard();
  TDataSet* DataSet = gridDataSet(Grid);
  // One session: the first hand-over empties the clipboard, the six
  // formats replace its contents together.
  Board->Open();
  if (DataSet) DataSet->DisableControls();
  const TScopeExit End([Board, DataSet] {
    Board->Close();
    if (DataSet) DataSet->EnableControls();
  });
  TExportMemoryStreamEh Stream;
  static constexpr char Zeros[2] = {0, 0};
  for (const TCopyStep& Step : Steps) {
    DBGridEhExportToStream(Step.ExportClass, Grid, &Stream, ForceAll);
    if (Step.Terminator > 0) Stream.WriteBuffer(Zeros, Step.Terminator);
    PutStreamToClipboard(Step.Format, &Stream);
    // The stream is shared by all steps; without clearing, each format would also carry the ones
    // before it.
    Stream.Clear();
  }
}

// The copy has to come first, and if it throws nothing is deleted. Declining the delete question
// still leaves the copy on the clipboard.
void CutGridToClipboardEh(TCustomDBGridEh* Grid, bool ForceAll) {
  DBGridEhCopyToClipboard(Grid, ForceAll);
  DBGridEhDeleteSelection(Grid, ForceAll);
}

void PasteGridFromClipboardEh(TCustomDBGridEh* Grid, bool ForceAll) {
  TVarDynaTableEh Table = ReadClipboardTableEh();
  if (Table.empty() || !gridDataSet(Grid)) return;
  TGridPasteEh(Grid, std::move(Table)).Run(ForceAll);
}

void DeleteGridSelectionEh(TCustomDBGridEh* Grid, bool ForceAll) {
  const TDBGridEhSelectionType Kind = ForceAll ? gstAll : Grid->Selection()->SelectionType();
  TDataSet* DataSet = gridDataSet(Grid);
  if (Kind == gstNon || !DataSet) return;
  // Whole columns are cleared without a question; the other kinds ask when the grid's option says
  // so.
  if (Kind != gstColumns && Grid->Options().Contains(dgConfirmDelete) &&
      MessageDlg(deleteQuestion(Grid, Kind), mtConfirmation, mbOKCancel, /*HelpCtx=*/0) == mrCancel)
    return;
  Grid->SaveBookmark();
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  TDBGridEhSelection* Selection = Grid->Selection();
  switch (Kind) {
    case gstRecordBookmarks: {
      TBusyCursorEh Busy;
      // The grid drops a deleted record from its list: walk a copy.
      std::vector<TBookmark> Marks;
      for (Integer I = 0; I < Selection->Rows()->Count(); ++I) Marks.push_back(Selection->Rows()->GetItem(I));
      // Records are deleted from the last mark to the first, each found by its own bookmark.
      for (auto Mark = Marks.rbegin(); Mark != Marks.rend(); ++Mark) {
        DataSet->GotoBookmark(*Mark);
        DataSet->Delete();
        Busy.Check();
      }
      Selection->Clear();
      break;
    }
    case gstRectangle: {
      const TColumnsEhList Columns = rectColumns(Grid);
      // A rectangle clears cells and keeps its records, so the saved position still exists and can
      // be restored afterwards.
      forEachRectRecord(Grid, DataSet, [&] {
        clearCurrentRecordCells(DataSet, Columns);
        return true;
      });
      Grid->RestoreBookmark();
      break;
    }
    case gstColumns: {
      const TColumnsEhList Columns = Selection->Columns()->List();
      DataSet->First();
      while (!DataSet->Eof()) {
        clearCurrentRecordCells(DataSet, Columns);
        DataSet->Next();
      }
      Grid->RestoreBookmark();
      break;
    }
    case gstAll: {
      TBusyCursorEh Busy;
      DataSet->First();
      // After a delete the following record becomes current, so there is no Next here;
      // deleteAndAdvance throws if that does not happen.
      while (!DataSet->Eof() && !DataSet->IsEmpty()) {
        deleteAndAdvance(DataSet);
        Busy.Check();
      }
      break;
    }
    case gstNon: break;
  }
}

// ---------------------------------------------------------------------------
// start-up

void InitializeGridClipboardEh() {
  CF_VCLDBIF = RegisterClipboardFormat(QStringLiteral("VCLDBIF"));
  CF_CSV = RegisterClipboardFormat(QStringLiteral("Csv"));
  CF_RICH_TEXT_FORMAT = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  CF_XML_SPREADSHEET = RegisterClipboardFormat(QStringLiteral("XML Spreadsheet"));
  // Setting an empty set returns the current one; the four entries are changed in it and it is put
  // back, so hooks installed by other services survive.
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh(TGridServiceHooksEh());
  Hooks.CopyToClipboard = &CopyGridToClipboardEh;
  Hooks.CutToClipboard = &CutGridToClipboardEh;
  Hooks.PasteFromClipboard = &PasteGridFromClipboardEh;
  Hooks.DeleteSelection = &DeleteGridSelectionEh;
  SetGridServiceHooksEh(Hooks);
}

void FinalizeGridClipboardEh() {
  // The same exchange as at start-up, clearing just these four entries; the registered format ids
  // stay as they are.
  TGridServiceHooksEh Hooks = SetGridServiceHooksEh(TGridServiceHooksEh());
  Hooks.CopyToClipboard = nullptr;
  Hooks.CutToClipboard = nullptr;
  Hooks.PasteFromClipboard = nullptr;
  Hooks.DeleteSelection = nullptr;
  SetGridServiceHooksEh(Hooks);
}
