// The XML Spreadsheet writer: one worksheet of the office XML Spreadsheet
// 2003 format, with column widths, rows of typed cells and a table of shared
// cell styles.  It knows nothing of grids; the grid export feeds it.
//
// Document written by ExportToStream (UTF-8 without byte-order mark, every
// line ended by CR LF):
//
//   <?xml version="1.0"?>
//   <?mso-application progid="Excel.Sheet"?>
//   <Workbook xmlns=...              five lines: the spreadsheet, office,
//    ...>                            excel, spreadsheet and HTML namespaces
//     <Styles>                       "Default" first, then every distinct
//     ...                            cell style in the order of first use
//     <Worksheet ss:Name="Sheet1">
//     <Table ss:ExpandedColumnCount=.. ss:ExpandedRowCount=.. ...>
//       <Column .../>                the columns, then the rows, as added
//       <Row> <Cell>...</Cell> </Row>
//     </Table> </Worksheet> </Workbook>
//
// The styles are known only when the last cell is in, yet precede the table:
// columns and rows wait as UTF-8 text until the document is written.
//
// Every text given to the writer ends up well-formed XML: attribute values
// escape &, <, > and the double quote; cell text escapes &, < and > and keeps
// double quotes; characters XML 1.0 cannot carry become a blank (control
// characters, U+FFFE, U+FFFF) or U+FFFD (a lone surrogate).
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/graphics.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TFont;
class TMemoryStream;
class TStream;

RTL_ENUM(TSpShHorizontalAlignmentEh, haDefaultEh, haLeftJustifyEh, haRightJustifyEh, haCenterEh)
RTL_ENUM(TSpShVerticalAlignmentEh, vaDefaultEh, vaTopEh, vaCenterEh, vaBottomEh)
RTL_ENUM(TSpShInteriorPatternEh, ipNoneEh, ipSolidEh)
// The sides of a cell's border, in the order the styles write them.
RTL_ENUM(TSpShBorderSideEh, sbsLeftEh, sbsTopEh, sbsRightEh, sbsBottomEh)

// Options of the grid export through this writer.
RTL_ENUM(TExportAsXMLSpShOptionEh, xmlssColoredEh, xmlssDataAsDisplayTextEh, xmlssDataAsEditTextEh)
using TExportAsXMLSpShOptionsEh = TSet<TExportAsXMLSpShOptionEh>;

// One side of a cell's border.
struct TSpShBorderEh {
  Byte Line = 0;  // non-zero draws the side
  Integer Weight = 1;
  TColor Color = clDefault;  // written as black
  friend bool operator==(const TSpShBorderEh&, const TSpShBorderEh&) = default;
};

struct TSpShInteriorEh {
  TSpShInteriorPatternEh Pattern = ipNoneEh;
  TColor Color = clDefault;  // clDefault: no fill
};

struct TSpShFontEh {
  String Name;
  Integer CharSet = -1;
  String Family = QStringLiteral("Swiss");
  Integer Size = 11;  // points
  TColor Color = clDefault;
  TFontStyles Style;
};

// How many further columns and rows a cell covers.
struct TSpShMergeCells {
  Integer ColSpan = 0;
  Integer RowSpan = 0;
};

// A cell style.  The member defaults are those InitializeStyle gives.
struct TSpShStyleEh {
  Integer StyleNum = 0;  // 0: the writer numbers the style when it is stored
  String StyleName;      // the style's ID in the document
  TSpShHorizontalAlignmentEh AlignmentHorizontal = haDefaultEh;
  TSpShVerticalAlignmentEh AlignmentVertical = vaDefaultEh;
  Integer AlignmentRotate = 0;  // degrees
  bool AlignmentWrapText = false;
  std::array<TSpShBorderEh, 4> Border;  // indexed by TSpShBorderSideEh
  TSpShInteriorEh Interior;
  TSpShFontEh Font;
  TSpShMergeCells MergeCells;
  String SpShNumberFormat;
};

using TSpShStyleArrEh = std::vector<TSpShStyleEh>;

// Create, add columns, rows and cells, call ExportToStream once, free.
class TXMLSpreadsheetExportEh : public TObject {
  RTL_CLASS(TXMLSpreadsheetExportEh, TObject)
public:
  // Stores the style "Default" (number 64), so the first new style is s65.
  TXMLSpreadsheetExportEh();
  ~TXMLSpreadsheetExportEh() override;

  // Every field of AStyle to its default.
  void InitializeStyle(TSpShStyleEh& AStyle);
  // Name, size in points, style set and colour of Font; CharSet and Family stay.
  void SetFont(TSpShStyleEh& AStyle, TFont* Font);
  // A column of ColumnWidth pixels.
  void AddColumn(Integer ColumnWidth);
  void BeginRow();
  void EndRow();
  // A cell of the open row.  An empty ColIndex writes no index; CellType is
  // the format's data type ("String", "Number", "DateTime").
  void AddCell(const TSpShStyleEh& AStyle, const String& ColIndex, const String& CellType,
               const String& CellValue);
  // Writes the whole document at AStream's position.
  void ExportToStream(TStream* AStream);

private:
  // The ID of the stored style equal to AStyle, storing it first when new.
  String GetStyleID(const TSpShStyleEh& AStyle);
  static bool BordersEqual(const TSpShStyleEh& A, const TSpShStyleEh& B);
  static bool StylesEqual(const TSpShStyleEh& A, const TSpShStyleEh& B);
  void WriteWorkbookHeader(TStream* AStream);
  void WriteStyles(TStream* AStream);
  static String ColorToHexRGB(TColor Color);

  std::size_t styleIndex(const TSpShStyleEh& AStyle);
  // The style of the row's next cell, remembered from the row before.
  std::size_t cellStyleIndex(const TSpShStyleEh& AStyle);
  // A line of the columns and rows, in UTF-8, ended here.
  void writeXML(std::string& Line);

  // Counted in 32 bits: a grid over the whole catalog has more than 65535 rows.
  Cardinal FColCount = 0;
  Cardinal FRowCount = 0;
  TSpShStyleArrEh FStyles;
  // The UTF-8 text of the columns and rows written so far.  A memory stream
  // grows a large block by moving its pages, not by copying the text.
  std::unique_ptr<TMemoryStream> FXMLStream;
  // FStyles by the hash of the fields StylesEqual compares: with a thousand
  // styles a linear search would dominate the cost of a cell.
  std::unordered_multimap<std::size_t, std::size_t> FStyleIndex;
  // The index in FStyles of each cell of the last row, and the position of
  // the next cell in the row.
  std::vector<std::size_t> FStyleOfCell;
  std::size_t FCellInRow = 0;
  // A cell's line, its capacity kept from cell to cell.
  std::string FLine;
  // Each stored style's attribute in a cell (empty for "Default"), in the
  // order of FStyles.
  std::vector<std::string> FStyleAttributes;
  // The last cell type and its data tag's words.
  String FDataType;
  std::string FDataTag;
};
