// The grid export as an RTF table, and the multi-level title layout that the
// RTF and XML Spreadsheet exports share.
//
// Document:
//   {\rtf0\ansi
//   {\colortbl\redR\greenG\blueB;...}     black, white, button face, then
//   {\fonttbl\f0\fnil Arial;...}          every colour and font in first use
//   \trowd\trgaph40 ... {\trrh0 ...cells... \pard\intbl\row}   per row
//   }
// The tables precede the body yet are known only after it, so the body is
// written to a cache stream first.
//
// Title levels: Levels[0] holds each exported column's leaf of the grid's
// multi-title tree, each higher level the nodes one step up, the last level
// the top of the title.  MergeTitleCells turns a node repeated down and to
// the right into one block: the covered cells become empty (nullptr) and
// the block's inner sides are marked suppressed.
#pragma once

#include "gridlib/base/basecontrols.h"
#include "gridlib/services/gridexport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TDBGridMultiTitleNodeEh;

// A memory stream growing in steps of 128 KiB: the RTF cache and the
// clipboard copy carry whole documents of a large selection.
class TExportMemoryStreamEh : public TMemoryStreamEh {
  RTL_CLASS(TExportMemoryStreamEh, TMemoryStreamEh)
public:
  TExportMemoryStreamEh() { FHalfMemoryDelta = 65536; }
};

using TTitleLevelEh = std::vector<TDBGridMultiTitleNodeEh*>;
using TTitleLevelsEh = std::vector<TTitleLevelEh>;

// The sides of a title cell that a block leaves out.
struct TTitleCellSidesEh {
  bool Left = false;
  bool Top = false;
  bool Bottom = false;
  bool Right = false;
};
using TTitleSidesEh = std::vector<std::vector<TTitleCellSidesEh>>;  // [level][column]

struct TTitleBlockEh {
  Integer Width = 1;   // columns
  Integer Height = 1;  // levels
};

// The title levels of Columns in Grid's multi-title tree (one level when a
// column has no leaf).
TTitleLevelsEh BuildTitleRows(TCustomDBGridEh* Grid, const TColumnsEhList& Columns);
// The block of the cell at (Level, Col); empties the cells it covers and
// marks their inner sides in Sides (sized as Levels).
TTitleBlockEh MergeTitleCells(TTitleLevelsEh& Levels, Integer Level, Integer Col, TTitleSidesEh& Sides);

class TDBGridEhExportAsRTF : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)
public:
  TDBGridEhExportAsRTF();
  ~TDBGridEhExportAsRTF() override;

  // reimplemented
  void EmitDocumentEnd() override;
  void EmitTitleRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataRow(const TColumnsEhList& ColumnsList) override;
  void EmitDataCell(TColumnEh* Column, TColCellParamsEh* CellParams) override;
  void EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) override;
  void EmitFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont, TColor Background,
                      TAlignment Alignment, const String& Text) override;
  // The body goes to a cache; the caller's stream is untouched when the
  // export fails.
  void ExportToStream(TStream* AStream, bool IsExportAll) override;

  // A backslash and braces escaped, code units from 128 up as \uN?.
  static String EscapeRTFText(const String& Text);

private:
  // The Put operations gather the bytes; flush hands them to FStream.
  void PutStr(const String& Text);
  // ASCII text, written as it is.
  void PutStr(const char* Text);
  void PutLine(const String& Text);
  void PutLine(const char* Text);
  void flush();
  Integer ColorIndex(TColor Color);
  Integer FontIndex(const String& Name);
  static const char* AlignmentToRTF(TAlignment Alignment);
  void PutCellBorders(const TTitleCellSidesEh& Suppressed);
  void PutFontAndText(TFont* Font, const String& Text, TColor Background);
  // One cell definition: borders, shading, right edge.
  void putCellDefinition(TColumnEh* Column, TColor Background, const TTitleCellSidesEh& Suppressed);
  void putRowStart();
  void putRowEnd();
  void putCell(TAlignment Alignment, const std::string& Spacing, TFont* Font, const String& Text,
               TColor Background);
  void putMultiTitleRows(const TColumnsEhList& Columns);
  std::string multiTitleSpacing();
  Integer pixelsPerInch();
  Integer columnTwips(TColumnEh* Column);

  std::unique_ptr<TExportMemoryStreamEh> FCacheStream;
  // RGB values in colour-number order (the key of a colour is its RGB).
  std::vector<Integer> ColorTblList;
  // The colours asked for in this export with their numbers.
  std::vector<std::pair<TColor, Integer>> FColorIndexes;
  std::vector<String> FontTblList;
  Integer FRunningWidth = 0;
  Integer FPixelsPerInch = 0;
  // The export's data and footer cell spacing in twips, by the grid's Flat.
  std::string FSpacing;
  // Each exported column's width in twips, as first asked in this export.
  std::vector<std::pair<TColumnEh*, Integer>> FColumnTwips;
  std::string FPending;
};
