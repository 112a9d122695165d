// The export engine of the data grid and its three plain-text formats.
//
// TDBGridEhExport walks the records and columns the grid's selection names
// (or all of them), prepares each cell as the grid paints it, keeps its own
// totals for sum and count footers, and calls a fixed sequence of virtual
// operations that each format overrides:
//
//   EmitDocumentStart
//   EmitTitleRow                       with dgTitles
//   EmitDataRow -> EmitDataCell ...    per record; AccumulateFooters beside it
//   EmitFooterRow -> EmitFooterCell    per footer row
//   EmitDocumentEnd                    only when nothing failed
//
// Which records and columns, by selection kind (gstAll when IsExportAll):
//   gstRecordBookmarks  visible columns   the bookmarks in list order
//   gstRectangle        Rect's columns    TopRow .. BottomRow (or the end)
//                       that are Visible
//   gstColumns          selected columns  every record
//   gstAll              visible columns   every record
//   gstNon              the current cell  the current record; no title, no
//                                         footers, nothing at all when the
//                                         dataset has no current record
//
// An exporter serves one export: create it, set DBGridEh, export, free it.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "platform/rtl/alignment.h"

#include <memory>
#include <vector>

class TColCellParamsEh;
class TColumnFooterEh;
class TCustomDBGridEh;
class TDataSet;
class TEncoding;
class TField;
class TFont;
class TMemoryStream;
class TStream;

// Running sum and count footers: signed counts of ten-thousandths, so a sum
// of 0.1 ten times is exactly 1.  Row-major: footer row r, exported column
// c at r * (exported column count) + c.
using TFooterValues = std::vector<Int64>;

// The grid's visible columns in column order.
TColumnsEhList VisibleColumnsOfGridEh(TCustomDBGridEh* Grid);

class TDBGridEhExport : public TObject {
  RTL_CLASS(TDBGridEhExport, TObject)
public:
  TDBGridEhExport();
  ~TDBGridEhExport() override;

  // The grid to export; not owned.
  TCustomDBGridEh* DBGridEh() const { return FDBGridEh; }
  void SetDBGridEh(TCustomDBGridEh* Value) { FDBGridEh = Value; }
  const TColumnsEhList& ExpCols() const { return FExpCols; }

  // introduced virtuals, in slot order
  virtual void AccumulateFooters();
  virtual void EmitDocumentStart() {}
  virtual void EmitDocumentEnd() {}
  virtual void EmitTitleRow(const TColumnsEhList& /*ColumnsList*/) {}
  // Prepares every cell of the current record and calls EmitDataCell.
  virtual void EmitDataRow(const TColumnsEhList& ColumnsList);
  virtual void EmitDataCell(TColumnEh* /*Column*/, TColCellParamsEh* /*CellParams*/) {}
  // Computes every footer cell of footer row FooterNo and calls EmitFooterCell.
  virtual void EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo);
  virtual void EmitFooterCell(Integer /*DataCol*/, Integer /*Row*/, TColumnEh* /*Column*/, TFont* /*AFont*/,
                              TColor /*Background*/, TAlignment /*Alignment*/, const String& /*Text*/) {}
  // (The virtual constructor is the metaclass's Create().)
  // The stream is not owned; the grid needs a data source with a dataset.
  virtual void ExportToStream(TStream* AStream, bool IsExportAll);
  // Creates (or truncates) FileName and exports into it; the file is
  // closed also when the export fails.
  virtual void ExportToFile(const String& FileName, bool IsExportAll);

protected:
  TDataSet* dataSet() const;
  // The footer row's text of an own total (sum or count) for exported
  // column DataCol.
  String ownFooterText(TColumnFooterEh* Footer, TColumnEh* Column, Integer DataCol, Integer FooterNo);
  // The text, colour and alignment a footer cell shows after the grid's
  // footer event; Font receives the footer's font.
  String footerCellText(TColumnEh* Column, Integer DataCol, Integer FooterNo, TFont* Font, TColor& Color,
                        TAlignment& Alignment);
  // The background a data cell's row definition takes: the column's colour
  // after the grid's cell event.
  TColor dataCellBackground(TColumnEh* Column);

  TColCellParamsEh* FColCellParamsEh;
  TCustomDBGridEh* FDBGridEh = nullptr;
  TColumnsEhList FExpCols;
  TStream* FStream = nullptr;
  TFooterValues FooterValues;

private:
  void exportRecords(TDBGridEhSelectionType Kind, TColumnsEhList& RectColumns);
  void exportCurrentCell();
  void emitRowWithTotals(const TColumnsEhList& Columns, bool TotalsFirst);
  static TField* footerField(TDataSet* DataSet, TColumnFooterEh* Footer, TColumnEh* Column);
};

using TDBGridEhExportClass = TClass;

// ---------------------------------------------------------------------------
// text formats

// ANSI text (or Encoding): cells separated by TAB, rows by CR LF, nothing
// quoted.  The text is held until the end, so a failing export writes
// nothing; it is held encoded, the builder passing on each block it fills,
// so that a large export neither keeps twice its text in UTF-16 nor
// encodes it all in one piece at the end.
class TDBGridEhExportAsText : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsText, TDBGridEhExport)
public:
  TDBGridEhExportAsText();
  ~TDBGridEhExportAsText() override;

  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }
  // nullptr: the system's ANSI code page.  Not owned (encodings are shared).
  TEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding* Value) { FEncoding = Value; }

  // reimplemented
  void EmitTitleRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
  void EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) override;
  void EmitFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor Background,
                      TAlignment Alignment, const String& Text) override;
  void ExportToStream(TStream* AStream, bool IsExportAll) override;

  // introduced virtuals, in slot order
  virtual void EmitRowBreak();
  virtual void EmitCellBreak();
  virtual void AppendText(const String& Text);

protected:
  bool FirstRec = true;
  bool FirstCell = true;

private:
  // Encodes the builder's text into FEncoded, but for a trailing high
  // surrogate, which waits for its pair.
  void encodeBuilder();

  bool FWriteBOM = false;
  TEncoding* FEncoding = nullptr;
  String FStringBuilder;
  // The encoding of the export under way and the text encoded so far.
  TEncoding* FExportEncoding = nullptr;
  std::unique_ptr<TMemoryStream> FEncoded;
};

// The text format's layout in UTF-16LE, without byte-order mark, written to
// the stream piece by piece.
class TDBGridEhExportAsUnicodeText : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsUnicodeText, TDBGridEhExport)
public:
  TDBGridEhExportAsUnicodeText() = default;

  // reimplemented
  void EmitTitleRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
  void EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) override;
  void EmitFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor Background,
                      TAlignment Alignment, const String& Text) override;
  void ExportToStream(TStream* AStream, bool IsExportAll) override;

  // introduced virtuals, in slot order
  virtual void EmitRowBreak();
  virtual void EmitCellBreak();

private:
  void writeText(const String& Text);

  bool FirstRec = true;
  bool FirstCell = true;
};

// The separator and quote a new CSV exporter takes; no code of the system
// changes them.
extern Char DBGridEhCSVSeparator;  // ';'
extern Char DBGridEhCSVQuoteChar;  // '"'

// Quoted cells (the quote doubled inside) separated by Separator; a zero
// Separator or QuoteChar leaves it out.
class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
  RTL_CLASS(TDBGridEhExportAsCSV, TDBGridEhExportAsText)
public:
  TDBGridEhExportAsCSV();

  Char Separator() const { return FSeparator; }
  void SetSeparator(Char Value) { FSeparator = Value; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char Value) { FQuoteChar = Value; }

  // reimplemented
  void EmitTitleRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
  void EmitFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor Background,
                      TAlignment Alignment, const String& Text) override;
  void EmitCellBreak() override;

private:
  // Text quoted, in a string kept for the next cell.
  const String& quoted(const String& Text);
  // The separator as a text, made once rather than for every cell.
  const String& separatorText();

  Char FSeparator;
  Char FQuoteChar;
  String FQuoted;
  String FSeparatorText;
};

// The text a text format writes for a data cell: the edit text of a numeric
// field when the grid's centre prefers it, else the prepared text.
String ExportCellTextEh(TCustomDBGridEh* Grid, TColumnEh* Column, TColCellParamsEh* CellParams);
