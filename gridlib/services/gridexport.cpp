/*
 * Walks the records a grid's selection covers and writes them as delimited text: in a chosen
 * encoding, as UTF-16, or as quoted CSV. The base exporter settles the columns, then drives
 * document start, titles, data rows, footers and document end through Emit methods that the
 * formats override. Footer totals build up in FooterValues while the rows pass, so footers can
 * only come after the last row. The text and CSV formats collect encoded output in memory and hand
 * it over after the walk, while the UTF-16 format writes straight to the target stream. Both
 * depend on FirstRec and FirstCell being reset before a document or row begins.
 */
#include "gridlib/services/gridexport.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/graphics.h"

#include <cassert>
#include <memory>

// The CSV exporter copies both characters in its constructor, so a later change here reaches only
// exporters created afterwards.
Char DBGridEhCSVSeparator = u';';
Char DBGridEhCSVQuoteChar = u'"';

namespace {

// The accumulators count ten-thousandths of a unit.
constexpr Int64 FooterValueScale = 10000;
const String CRLF = QStringLiteral("\r\n");
// The text builder is encoded whenever it holds this many code units.
constexpr qsizetype TextBlockSize = 16384;
const String TAB = QStringLiteral("\t");

// Fonts are released through Free rather than a plain delete, hence the custom deleter for
// unique_ptr.
struct TFontDeleter {
  void operator()(TFont* Font) const { Font->Free(); }
};
using TFontHolder = std::unique_ptr<TFont, TFontDeleter>;

TFontHolder copyOfFont(TFont* Source) {
  TFontHolder Font(new TFont());
  Font->Assign(Source);
  return Font;
}

void writeBytes(TStream* Stream, const TBytes& Bytes) {
  if (!Bytes.empty()) Stream->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
}

bool isIntegerFieldType(TFieldType T) { return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc; }

// Total is in ten-thousandths, the scale Currency uses for its raw value, so FromRaw needs no
// conversion: 123457 reads as 12.3457. Without a mask an integer field drops any fraction, and
// float and BCD fields follow their own currency setting. A field of another type gives an empty
// text.
String footerSumText(TField* Field, const String& Mask, Int64 Total) {
  const double Value = double(Total) / FooterValueScale;
  const Currency Amount = Currency::FromRaw(Total);
  const TFieldType T = Field->DataType();
  if (isIntegerFieldType(T)) return Mask.isEmpty() ? IntToStr(Int64(Value)) : FormatFloat(Mask, Value);
  if (T == ftFloat || T == ftCurrency) {
    if (!Mask.isEmpty()) return FormatFloat(Mask, Value);
    auto* Float = dynamic_cast<TFloatField*>(Field);
    if (Float && Float->Currency())
      return FloatToStrF(Value, ffCurrency, Float->Precision(), FormatSettings().CurrencyDecimals);
    return FloatToStrF(Value, ffGeneral, Float ? Float->Precision() : 15, 0);
  }
  if (T == ftBCD || T == ftFMTBcd) {
    if (!Mask.isEmpty()) return FormatFloat(Mask, Amount.ToDouble());
    auto* Bcd = dynamic_cast<TBCDField*>(Field);
    if (Bcd && Bcd->Currency()) return CurrToStrF(Amount, ffCurrency, FormatSettings().CurrencyDecimals);
    return CurrToStr(Amount);
  }
  return String();
}

}  // namespace

TColumnsEhList VisibleColumnsOfGridEh(TCustomDBGridEh* Grid) {
  TColumnsEhList Result;
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
    if (Grid->Columns()->Items(I)->Visible()) Result.push_back(Grid->Columns()->Items(I));
  return Result;
}

// When the center prefers edit formats, a numeric field's text comes from the column, so a text
// that an event put into CellParams is passed over. A column with no field fails the cast and
// keeps CellParams->Text.
String ExportCellTextEh(TCustomDBGridEh* Grid, TColumnEh* Column, TColCellParamsEh* CellParams) {
  const bool PreferEditText = Grid->Center() && Grid->Center()->PreferEditFormatForNumberFields;
  if (PreferEditText && dynamic_cast<TNumericField*>(Column->Field())) return Column->EditText();
  return CellParams->Text;
}

// ---------------------------------------------------------------------------
// TDBGridEhExport

TDBGridEhExport::TDBGridEhExport() : FColCellParamsEh(new TColCellParamsEh()) {}

TDBGridEhExport::~TDBGridEhExport() { delete FColCellParamsEh; }

TDataSet* TDBGridEhExport::dataSet() const {
  TDataSource* Source = FDBGridEh->DataSource();
  return Source ? Source->DataSet() : nullptr;
}

// Without a dataset nothing is emitted, not even a document start. With nothing selected, the
// current cell is exported as a document of its own, and that path emits its own document end.
void TDBGridEhExport::ExportToStream(TStream* AStream, bool IsExportAll) {
  assert(FDBGridEh && "TDBGridEhExport::ExportToStream: DBGridEh is not set");
  FStream = AStream;
  if (!dataSet()) return;
  const TDBGridEhSelectionType Kind = IsExportAll ? gstAll : FDBGridEh->Selection()->SelectionType();
  // The list a rectangle export builds lives only for this call.
  TColumnsEhList BuiltColumns;
  if (Kind == gstNon) {
    exportCurrentCell();
    return;
  }
  TDataSet* DataSet = dataSet();
  DataSet->DisableControls();
  FDBGridEh->SaveBookmark();
  {
    // Runs also when a row fails. The bookmark goes back before controls are enabled again, so
    // bound controls wake up on the record the user was on. The enclosing block makes both happen
    // before EmitDocumentEnd.
    const TScopeExit Restore([this, DataSet] {
      FDBGridEh->RestoreBookmark();
      DataSet->EnableControls();
    });
    exportRecords(Kind, BuiltColumns);
  }
  EmitDocumentEnd();
}

// Emits one cell without titles or footers. The dataset never moves here, so no bookmark is saved;
// an empty or closed dataset, or a column index out of range, produces no document.
void TDBGridEhExport::exportCurrentCell() {
  TDataSet* DataSet = dataSet();
  if (!DataSet->Active() || DataSet->IsEmpty()) return;
  const Integer Index = FDBGridEh->SelectedIndex();
  if (Index < 0 || Index >= FDBGridEh->Columns()->Count()) return;
  const TColumnsEhList Cell{FDBGridEh->Columns()->Items(Index)};
  if (FExpCols.empty()) FExpCols = Cell;
  DataSet->DisableControls();
  {
    const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
    EmitDocumentStart();
    EmitDataRow(Cell);
  }
  EmitDocumentEnd();
}

void TDBGridEhExport::exportRecords(TDBGridEhSelectionType Kind, TColumnsEhList& RectColumns) {
  TDataSet* DataSet = dataSet();
  TDBGridEhSelection* Selection = FDBGridEh->Selection();
  TColumnsEhList Columns;
  switch (Kind) {
    case gstRectangle: {
      TDBGridEhSelectionRect* Rect = Selection->Rect();
      // The rectangle's bounds are clipped to the existing columns and hidden ones are skipped:
      // columns 1 to 3 with 2 hidden export 1 and 3.
      for (Integer I = Rect->LeftCol(); I <= Rect->RightCol() && I < FDBGridEh->Columns()->Count(); ++I)
        if (I >= 0 && FDBGridEh->Columns()->Items(I)->Visible()) RectColumns.push_back(FDBGridEh->Columns()->Items(I));
      Columns = RectColumns;
      break;
    }
    case gstColumns: Columns = Selection->Columns()->List(); break;
    default: Columns = VisibleColumnsOfGridEh(FDBGridEh); break;
  }
  // FExpCols decides which columns get totals and its order fixes their slots, so it has to be
  // settled before FooterValues is sized. A list that is already filled is kept.
  if (FExpCols.empty()) FExpCols = Columns;
  // One flat array holds the footers row by row: 2 footer rows over 3 columns take 6 slots, and
  // footer 1 of column 2 sits at 1 * 3 + 2 = 5. Starting from zero keeps an earlier export's
  // totals out.
  FooterValues.assign(size_t(FDBGridEh->FooterRowCount()) * FExpCols.size(), 0);
  EmitDocumentStart();
  if (FDBGridEh->Options().Contains(dgTitles)) EmitTitleRow(Columns);
  switch (Kind) {
    case gstRecordBookmarks: {
      TBookmarkListEh* Rows = Selection->Rows();
      for (Integer I = 0; I < Rows->Count(); ++I) {
        // Rows go out in the order of the bookmark list, not in the order of the dataset.
        DataSet->GotoBookmark(Rows->GetItem(I));
        emitRowWithTotals(Columns, /*TotalsFirst=*/true);
      }
      break;
    }
    case gstRectangle: {
      TDBGridEhSelectionRect* Rect = Selection->Rect();
      const TBookmark Bottom = Rect->BottomRow();
      DataSet->GotoBookmark(Rect->TopRow());
      while (!DataSet->Eof()) {
        emitRowWithTotals(Columns, /*TotalsFirst=*/false);
        // Compared after the row is emitted, so the bottom row is included and a one-row rectangle
        // gives one row. If the bottom bookmark is never met, the loop ends at Eof.
        if (DataSet->CompareBookmarks(DataSet->Bookmark(), Bottom) == 0) break;
        DataSet->Next();
      }
      break;
    }
    default:
      DataSet->First();
      while (!DataSet->Eof()) {
        emitRowWithTotals(Columns, /*TotalsFirst=*/false);
        DataSet->Next();
      }
      break;
  }
  for (Integer I = 0; I < FDBGridEh->FooterRowCount(); ++I) EmitFooterRow(Columns, I);
}

// Either order reads the same record, as the dataset moves only after this returns. The difference
// shows only to code that runs while the row is emitted and looks at the totals.
void TDBGridEhExport::emitRowWithTotals(const TColumnsEhList& Columns, bool TotalsFirst) {
  if (TotalsFirst) AccumulateFooters();
  EmitDataRow(Columns);
  if (!TotalsFirst) AccumulateFooters();
}

// A footer without a field name of its own falls back to its column's. The result is null when
// neither has a name or the dataset has no such field, and callers must check for that.
TField* TDBGridEhExport::footerField(TDataSet* DataSet, TColumnFooterEh* Footer, TColumnEh* Column) {
  const String& Name = Footer->FieldName().isEmpty() ? Column->FieldName() : Footer->FieldName();
  return Name.isEmpty() ? nullptr : DataSet->FindField(Name);
}

// Adds the current record to the totals, so it must run exactly once per exported row. A null
// value leaves a sum alone, but a count still grows, since it only needs the field to exist.
void TDBGridEhExport::AccumulateFooters() {
  TDataSet* DataSet = dataSet();
  const size_t ColCount = FExpCols.size();
  for (Integer R = 0; R < FDBGridEh->FooterRowCount(); ++R)
    for (size_t C = 0; C < ColCount; ++C) {
      TColumnFooterEh* Footer = FExpCols[C]->ColumnUsedFooter(R);
      TField* Field = footerField(DataSet, Footer, FExpCols[C]);
      if (!Field) continue;
      Int64& Total = FooterValues[size_t(R) * ColCount + C];
      if (Footer->ValueType() == fvtSum && !Field->IsNull())
        Total += Round(Field->AsFloat() * double(FooterValueScale));
      else if (Footer->ValueType() == fvtCount)
        Total += FooterValueScale;
    }
}

// DataCol is taken as the column's position in FExpCols. A slot outside the array counts as a
// total of 0. For a sum, the footer's display format wins over the numeric field's own.
String TDBGridEhExport::ownFooterText(TColumnFooterEh* Footer, TColumnEh* Column, Integer DataCol, Integer FooterNo) {
  const size_t Slot = size_t(FooterNo) * FExpCols.size() + size_t(DataCol);
  const Int64 Total = Slot < FooterValues.size() ? FooterValues[Slot] : 0;
  if (Footer->ValueType() == fvtCount) {
    const double Count = double(Total) / FooterValueScale;
    return Footer->DisplayFormat().isEmpty() ? FloatToStr(Count) : FormatFloat(Footer->DisplayFormat(), Count);
  }
  TField* Field = footerField(dataSet(), Footer, Column);
  if (!Field) return String();
  String Mask = Footer->DisplayFormat();
  if (Mask.isEmpty())
    if (auto* Numeric = dynamic_cast<TNumericField*>(Field)) Mask = Numeric->DisplayFormat();
  return footerSumText(Field, Mask, Total);
}

// Sums and counts come from this export's own totals, other footer kinds from the grid. The event
// runs last, so it can still replace the text, color and alignment, and change the caller's font.
String TDBGridEhExport::footerCellText(TColumnEh* Column, Integer DataCol, Integer FooterNo, TFont* Font,
                                       TColor& Color, TAlignment& Alignment) {
  TColumnFooterEh* Footer = Column->ColumnUsedFooter(FooterNo);
  Font->Assign(Footer->Font());
  Color = Footer->Color();
  Alignment = Footer->Alignment();
  String Text = Footer->ValueType() == fvtSum || Footer->ValueType() == fvtCount
                    ? ownFooterText(Footer, Column, DataCol, FooterNo)
                    : FDBGridEh->GetFooterValue(Footer, Column);
  if (FDBGridEh->OnGetFooterParams)
    FDBGridEh->OnGetFooterParams(FDBGridEh, Column->Index(), FooterNo, Column, Font, Color, Alignment,
                                 TGridDrawState(), Text);
  return Text;
}

TColor TDBGridEhExport::dataCellBackground(TColumnEh* Column) {
  TColor Background = Column->Color();
  if (FDBGridEh->OnGetCellParams) {
    // The event gets a copy because it may change the font it is given, and that must not alter
    // the column's own.
    const TFontHolder Font = copyOfFont(Column->Font());
    FDBGridEh->OnGetCellParams(FDBGridEh, Column, Font.get(), Background, TGridDrawState());
  }
  return Background;
}

// Fills one shared parameter object per cell: column defaults first, then the grid's event, then
// the column's own GetColCellParams, so later steps see and may override earlier ones.
// Params->Font points to a font that dies with this call, so an EmitDataCell override must not
// keep it.
void TDBGridEhExport::EmitDataRow(const TColumnsEhList& ColumnsList) {
  const TFontHolder Font(new TFont());
  TColCellParamsEh* Params = FColCellParamsEh;
  for (TColumnEh* Column : ColumnsList) {
    // The row shares one font, and reassigning it for every column stops an event's change to one
    // cell from carrying over to the next.
    Font->Assign(Column->Font());
    Params->Row = -1;
    Params->Col = -1;
    Params->State = TGridDrawState();
    Params->Font = Font.get();
    Params->Background = Column->Color();
    Params->Alignment = Column->Alignment();
    // Only a column that shows images, or its own cell event, looks at the
    // index; it costs a second reading of a numeric field's value.
    Params->ImageIndex = Column->ImageList() || Column->OnGetCellParams() ? Column->GetImageIndex() : -1;
    Params->Text = Column->DisplayText();
    // as the painter fills it: the state costs a second decoding of the
    // field's text, and only a check box shows it
    Params->CheckboxState = Column->Checkboxes() ? Column->CheckboxState() : cbUnchecked;
    if (FDBGridEh->OnGetCellParams) {
      TColor Background = Params->Background;
      FDBGridEh->OnGetCellParams(FDBGridEh, Column, Font.get(), Background, TGridDrawState());
      Params->Background = Background;
    }
    Column->GetColCellParams(/*EditMode=*/false, Params);
    EmitDataCell(Column, Params);
  }
}

void TDBGridEhExport::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  for (size_t I = 0; I < ColumnsList.size(); ++I) {
    TColumnEh* Column = ColumnsList[I];
    const TFontHolder Font(new TFont());
    // Neither variable has a value yet; footerCellText assigns both before it passes them to the
    // event.
    TColor Color;
    TAlignment Alignment;
    const String Text = footerCellText(Column, Integer(I), FooterNo, Font.get(), Color, Alignment);
    EmitFooterCell(Integer(I), FooterNo, Column, Font.get(), Color, Alignment, Text);
  }
}

// The file is created before the export begins, so a grid without a dataset still leaves a file
// behind.
void TDBGridEhExport::ExportToFile(const String& FileName, bool IsExportAll) {
  TFileStream File(FileName, fmCreate);
  ExportToStream(&File, IsExportAll);
}

// ---------------------------------------------------------------------------
// TDBGridEhExportAsText

TDBGridEhExportAsText::TDBGridEhExportAsText() = default;
TDBGridEhExportAsText::~TDBGridEhExportAsText() = default;

void TDBGridEhExportAsText::ExportToStream(TStream* AStream, bool IsExportAll) {
  FirstRec = true;
  FStringBuilder.clear();
  FExportEncoding = FEncoding ? FEncoding : TEncoding::ANSI();
  FEncoded = std::make_unique<TMemoryStream>();
  // Drops the buffers also when the export throws; the next export starts with fresh ones.
  const TScopeExit Release([this] {
    FStringBuilder.clear();
    FEncoded.reset();
  });
  // The base gets no stream, so FStream is null during the walk and output has to go through
  // AppendText. An export that fails midway therefore leaves AStream untouched.
  TDBGridEhExport::ExportToStream(nullptr, IsExportAll);
  FStream = AStream;
  encodeBuilder();
  // A high surrogate at the very end has no pair to wait for.
  if (!FStringBuilder.isEmpty()) writeBytes(FEncoded.get(), FExportEncoding->GetBytes(FStringBuilder));
  // The preamble must precede the text. It is written even when the export produced no text.
  if (FWriteBOM) writeBytes(AStream, FExportEncoding->GetPreamble());
  if (FEncoded->Size() > 0) AStream->WriteBuffer(FEncoded->Memory(), FEncoded->Size());
}

void TDBGridEhExportAsText::AppendText(const String& Text) {
  FStringBuilder += Text;
  if (FStringBuilder.size() >= TextBlockSize) encodeBuilder();
}

// Encodes what has gathered but holds back a trailing high surrogate, because the two halves of a
// pair encoded apart would not give the character. With 16384 units ending in one, 16383 are
// encoded and 1 waits for the next text.
void TDBGridEhExportAsText::encodeBuilder() {
  qsizetype Count = FStringBuilder.size();
  if (Count > 0 && FStringBuilder[Count - 1].isHighSurrogate()) --Count;
  if (Count == 0) return;
  writeBytes(FEncoded.get(),
             FExportEncoding->GetBytes(Count == FStringBuilder.size() ? FStringBuilder : FStringBuilder.left(Count)));
  // remove keeps the builder's block for the next text
  FStringBuilder.remove(0, Count);
}

// The break goes before a row, not after it, so the output has no trailing line break: a title row
// and two data rows contain two CR LF pairs.
void TDBGridEhExportAsText::EmitRowBreak() {
  if (FirstRec)
    FirstRec = false;
  else
    AppendText(CRLF);
}

void TDBGridEhExportAsText::EmitCellBreak() {
  if (FirstCell)
    FirstCell = false;
  else
    AppendText(TAB);
}

void TDBGridEhExportAsText::EmitTitleRow(const TColumnsEhList& ColumnsList) {
  EmitRowBreak();
  for (size_t I = 0; I < ColumnsList.size(); ++I) {
    AppendText(ColumnsList[I]->Title()->Caption());
    if (I + 1 < ColumnsList.size()) AppendText(TAB);
  }
}

void TDBGridEhExportAsText::EmitDataRow(const TColumnsEhList& ColumnsList) {
  EmitRowBreak();
  // EmitCellBreak relies on this reset; without it every row after the first would begin with a
  // TAB.
  FirstCell = true;
  TDBGridEhExport::EmitDataRow(ColumnsList);
}

void TDBGridEhExportAsText::EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) {
  EmitCellBreak();
  AppendText(ExportCellTextEh(FDBGridEh, Column, CellParams));
}

void TDBGridEhExportAsText::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  EmitRowBreak();
  FirstCell = true;
  TDBGridEhExport::EmitFooterRow(ColumnsList, FooterNo);
}

void TDBGridEhExportAsText::EmitFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor, TAlignment,
                                           const String& Text) {
  EmitCellBreak();
  AppendText(Text);
}

// ---------------------------------------------------------------------------
// TDBGridEhExportAsUnicodeText

void TDBGridEhExportAsUnicodeText::writeText(const String& Text) {
  writeBytes(FStream, TEncoding::Unicode()->GetBytes(Text));
}

void TDBGridEhExportAsUnicodeText::ExportToStream(TStream* AStream, bool IsExportAll) {
  FirstRec = true;
  TDBGridEhExport::ExportToStream(AStream, IsExportAll);
}

void TDBGridEhExportAsUnicodeText::EmitRowBreak() {
  if (FirstRec)
    FirstRec = false;
  else
    writeText(CRLF);
}

void TDBGridEhExportAsUnicodeText::EmitCellBreak() {
  if (FirstCell)
    FirstCell = false;
  else
    writeText(TAB);
}

void TDBGridEhExportAsUnicodeText::EmitTitleRow(const TColumnsEhList& ColumnsList) {
  EmitRowBreak();
  QStringList Captions;
  for (TColumnEh* Column : ColumnsList) Captions.append(Column->Title()->Caption());
  writeText(Captions.join(TAB));
}

void TDBGridEhExportAsUnicodeText::EmitDataRow(const TColumnsEhList& ColumnsList) {
  EmitRowBreak();
  FirstCell = true;
  TDBGridEhExport::EmitDataRow(ColumnsList);
}

void TDBGridEhExportAsUnicodeText::EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) {
  EmitCellBreak();
  writeText(ExportCellTextEh(FDBGridEh, Column, CellParams));
}

void TDBGridEhExportAsUnicodeText::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  EmitRowBreak();
  FirstCell = true;
  TDBGridEhExport::EmitFooterRow(ColumnsList, FooterNo);
}

void TDBGridEhExportAsUnicodeText::EmitFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor, TAlignment,
                                                  const String& Text) {
  EmitCellBreak();
  writeText(Text);
}

// ---------------------------------------------------------------------------
// TDBGridEhExportAsCSV

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV() : FSeparator(DBGridEhCSVSeparator), FQuoteChar(DBGridEhCSVQuoteChar) {}

// Returns either Text itself, when quoting is switched off by a null quote character, or the
// shared FQuoted, which the next call overwrites. Use the result at once, as the callers do by
// passing it to AppendText.
const String& TDBGridEhExportAsCSV::quoted(const String& Text) {
  if (FQuoteChar == u'\0') return Text;
  // Written in place into one string kept for every cell: appending the
  // pieces cost more than reading the cell.
  FQuoted.resize(Text.size() + Text.count(FQuoteChar) + 2);
  QChar* Out = FQuoted.data();
  *Out++ = FQuoteChar;
  for (QChar C : Text) {
    *Out++ = C;
    if (C == FQuoteChar) *Out++ = FQuoteChar;
  }
  *Out = FQuoteChar;
  return FQuoted;
}

void TDBGridEhExportAsCSV::EmitCellBreak() {
  // A null separator means that cells follow each other with nothing between them.
  if (FirstCell || FSeparator == u'\0')
    FirstCell = false;
  else
    AppendText(separatorText());
}

// Caches the separator as a string so that a new one isn't built for every cell, and rebuilds it
// only when FSeparator no longer matches.
const String& TDBGridEhExportAsCSV::separatorText() {
  if (FSeparatorText.size() != 1 || FSeparatorText[0] != FSeparator) FSeparatorText = String(FSeparator);
  return FSeparatorText;
}

void TDBGridEhExportAsCSV::EmitTitleRow(const TColumnsEhList& ColumnsList) {
  EmitRowBreak();
  for (size_t I = 0; I < ColumnsList.size(); ++I) {
    AppendText(quoted(ColumnsList[I]->Title()->Caption()));
    if (I + 1 < ColumnsList.size() && FSeparator != u'\0') AppendText(separatorText());
  }
}

// Takes the cell's text as the events left it, without the edit-format choice that the two plain
// text formats make for numbers.
void TDBGridEhExportAsCSV::EmitDataCell(TColumnEh*, TColCellParamsEh* CellParams) {
  EmitCellBreak();
  AppendText(quoted(CellParams->Text));
}

void TDBGridEhExportAsCSV::EmitFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor, TAlignment,
                                          const String& Text) {
  EmitCellBreak();
  AppendText(quoted(Text));
}
