/*
 * Builds a spreadsheet workbook in XML from columns, rows and cells added one after another.
 * Column, row and cell lines go straight into a memory stream in the order of the calls, so
 * columns must be added before the first row. Meanwhile equal cell styles are folded into one
 * list, and each cell line refers to its style by name. The head of the document needs the
 * complete style list and the final counts, so ExportToStream writes it last of all to be built
 * but first in the output, followed by the collected rows and the closing tags.
 */
#include "gridlib/services/xmlspreadsheet.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/services/streamblocks.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"

#include <QHash>

#include <charconv>

namespace {

const String DefaultStyleName = QStringLiteral("Default");
// The "Default" style's number; new styles count on from it.
constexpr Integer DefaultStyleNum = 64;
constexpr double PointsPerInch = 72;
constexpr double PixelsPerInch = 96;
constexpr char16_t Blank = u' ';
constexpr char16_t ReplacementCharacter = u'\xFFFD';

const char* const LineEnd = "\r\n";
// The cells of a row whose styles are remembered for the next row.
constexpr std::size_t MaxRememberedCells = 1024;
// Marks a remembered cell that has no style yet; it is no valid index into FStyles and must be
// tested for before use.
constexpr std::size_t NoStyle = std::size_t(-1);

// The namespaces the format publishes, in the roles of the workbook tag.
const char* const SpreadsheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";
const char* const OfficeNamespace = "urn:schemas-microsoft-com:office:office";
const char* const ExcelNamespace = "urn:schemas-microsoft-com:office:excel";
const char* const Html40Namespace = "http://www.w3.org/TR/REC-html40";

// Characters XML 1.0 cannot carry in any form.
bool isForbiddenInXML(char16_t C) {
  // Surrogates are not refused here: appendEscaped joins the pairs and replaces the lone ones.
  return (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF;
}

// A document line in UTF-8.  Lines are assembled as bytes: a cell's line
// built as text and converted cost more than the rest of the cell.
using TLine = std::string;

// Appends Text in UTF-8 made safe for XML content, or for an attribute
// value in double quotes.  Written through a pointer into room for the
// longest form of every unit ("&quot;").
void appendEscaped(TLine& Line, const String& Text, bool Attribute) {
  // 6 bytes, the closing zero left out. UTF-8 needs at most 3 bytes for a single unit and 4 for a
  // pair, so the room is enough for those as well.
  constexpr size_t LongestUnit = sizeof("&quot;") - 1;
  const size_t Start = Line.size();
  Line.resize(Start + size_t(Text.size()) * LongestUnit);
  // Out points into Line's own storage, so nothing may resize Line until the loop is done.
  char* Out = Line.data() + Start;
  const auto put = [&Out](const char* Bytes) {
    while (*Bytes) *Out++ = *Bytes++;
  };
  // constData, not utf16: that copies a literal to end it with a zero
  const auto* Units = reinterpret_cast<const char16_t*>(Text.constData());
  const qsizetype Count = Text.size();
  for (qsizetype I = 0; I < Count; ++I) {
    // The order of the tests matters: forbidden control characters are below 0x80 and would
    // otherwise pass as plain ASCII, and 0xFFFE would be encoded as an ordinary 3-byte character.
    const char16_t C = Units[I];
    if (C == u'&')
      put("&amp;");
    else if (C == u'<')
      put("&lt;");
    else if (C == u'>')
      put("&gt;");
    else if (Attribute && C == u'"')
      put("&quot;");
    else if (isForbiddenInXML(C))
      *Out++ = char(Blank);
    else if (C < 0x80) {
      *Out++ = char(C);
    } else if (C < 0x800) {
      *Out++ = char(0xC0 | (C >> 6));
      *Out++ = char(0x80 | (C & 0x3F));
    } else if (QChar::isHighSurrogate(C) && I + 1 < Count && QChar::isLowSurrogate(Units[I + 1])) {
      const char32_t Code = QChar::surrogateToUcs4(C, Units[++I]);
      *Out++ = char(0xF0 | (Code >> 18));
      *Out++ = char(0x80 | ((Code >> 12) & 0x3F));
      *Out++ = char(0x80 | ((Code >> 6) & 0x3F));
      *Out++ = char(0x80 | (Code & 0x3F));
    } else {
      // a lone surrogate has no UTF-8 form: the replacement character
      const char16_t Unit = QChar::isSurrogate(C) ? ReplacementCharacter : C;
      *Out++ = char(0xE0 | (Unit >> 12));
      *Out++ = char(0x80 | ((Unit >> 6) & 0x3F));
      *Out++ = char(0x80 | (Unit & 0x3F));
    }
  }
  // Cuts off the room not used: "a<b" reserves 18 bytes and keeps the 6 of "a&lt;b".
  Line.resize(size_t(Out - Line.data()));
}

// One space, the name, "=" and the value in double quotes.
void appendAttribute(TLine& Line, const char* Name, const String& Value) {
  Line += ' ';
  Line += Name;
  Line += "=\"";
  appendEscaped(Line, Value, /*Attribute=*/true);
  Line += '"';
}

void appendAttribute(TLine& Line, const char* Name, Int64 Value) {
  // The longest Int64, the smallest negative one, takes 20 characters with its sign, so the
  // conversion cannot run out of room. Digits need no escaping.
  char Digits[24];
  const char* End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  Line += ' ';
  Line += Name;
  Line += "=\"";
  Line.append(Digits, size_t(End - Digits));
  Line += '"';
}

void appendAttribute(TLine& Line, const char* Name, const char* Value) {
  appendAttribute(Line, Name, QString::fromLatin1(Value));
}

// Line is taken by value, so the line end is added to a copy and the caller's text stays as it
// was.
void writeLine(TStream* Stream, TLine Line) {
  Line += LineEnd;
  Stream->WriteBuffer(Line.data(), Int64(Line.size()));
}

template <class T>
void hashCombine(std::size_t& Seed, const T& Value) {
  // The seed so far is mixed in with each value, so the order of the calls counts: the same border
  // on the left or on the right generally gives different hashes.
  Seed ^= qHash(Value) + 0x9e3779b9 + (Seed << 6) + (Seed >> 2);
}

// A hash of exactly the fields StylesEqual compares.
std::size_t styleHash(const TSpShStyleEh& S) {
  // Keep this in step with StylesEqual. A field hashed here but not compared there could store
  // equal styles twice; one compared but not hashed would only cause more collisions.
  std::size_t H = 0;
  hashCombine(H, Integer(S.AlignmentHorizontal));
  hashCombine(H, Integer(S.AlignmentVertical));
  hashCombine(H, S.AlignmentRotate);
  hashCombine(H, S.AlignmentWrapText);
  for (const TSpShBorderEh& B : S.Border) {
    hashCombine(H, B.Line);
    hashCombine(H, B.Weight);
    hashCombine(H, B.Color);
  }
  hashCombine(H, Integer(S.Interior.Pattern));
  hashCombine(H, S.Interior.Color);
  hashCombine(H, S.Font.Name);
  hashCombine(H, S.Font.CharSet);
  hashCombine(H, S.Font.Family);
  hashCombine(H, S.Font.Size);
  hashCombine(H, S.Font.Color);
  hashCombine(H, S.Font.Style.Bits());
  hashCombine(H, S.SpShNumberFormat);
  return H;
}

// A null result stands for the default alignment, for which WriteStyles leaves the attribute out.
const char* horizontalName(TSpShHorizontalAlignmentEh A) {
  switch (A) {
    case haLeftJustifyEh: return "Left";
    case haRightJustifyEh: return "Right";
    case haCenterEh: return "Center";
    case haDefaultEh: break;
  }
  return nullptr;
}

const char* verticalName(TSpShVerticalAlignmentEh A) {
  switch (A) {
    case vaTopEh: return "Top";
    case vaCenterEh: return "Center";
    case vaBottomEh: return "Bottom";
    case vaDefaultEh: break;
  }
  return nullptr;
}

// Indexed by the side's place in a style's Border array, so both must keep the same order.
const char* const BorderPositions[] = {"Left", "Top", "Right", "Bottom"};

bool hasAlignment(const TSpShStyleEh& S) {
  return S.AlignmentHorizontal != haDefaultEh || S.AlignmentVertical != vaDefaultEh || S.AlignmentRotate != 0 ||
         S.AlignmentWrapText;
}

// A side counts as drawn by its Line alone; a weight or color without a line does not bring up the
// Borders element.
bool hasBorder(const TSpShStyleEh& S) {
  for (const TSpShBorderEh& B : S.Border)
    if (B.Line != 0) return true;
  return false;
}

}  // namespace

// The default style is stored first and takes index 0. It brings its own number, 64, so the first
// new style after it becomes 65, named "s65". A cell whose style equals the default finds this
// entry and gets no style attribute.
TXMLSpreadsheetExportEh::TXMLSpreadsheetExportEh() : FXMLStream(std::make_unique<TMemoryStream>()) {
  TSpShStyleEh Default;
  Default.StyleNum = DefaultStyleNum;
  Default.StyleName = DefaultStyleName;
  GetStyleID(Default);
}

TXMLSpreadsheetExportEh::~TXMLSpreadsheetExportEh() = default;

void TXMLSpreadsheetExportEh::InitializeStyle(TSpShStyleEh& AStyle) { AStyle = TSpShStyleEh(); }

// CharSet and Family keep the values AStyle had. Both take part in comparing styles, so two styles
// given the same font here can still count as different.
void TXMLSpreadsheetExportEh::SetFont(TSpShStyleEh& AStyle, TFont* Font) {
  AStyle.Font.Name = Font->Name();
  AStyle.Font.Size = Font->Size();
  AStyle.Font.Style = Font->Style();
  AStyle.Font.Color = Font->Color();
}

void TXMLSpreadsheetExportEh::AddColumn(Integer ColumnWidth) {
  TLine Line = "    <Column";
  // Pixels become points: a width of 100 gives 100 * 72 / 96 = 75.
  appendAttribute(Line, "ss:Width", FloatToStrPointEh(ColumnWidth * PointsPerInch / PixelsPerInch));
  appendAttribute(Line, "ss:AutoFitWidth", "0");
  Line += "/>";
  writeXML(Line);
  // The count goes into the table tag when the document is exported.
  ++FColCount;
}

void TXMLSpreadsheetExportEh::BeginRow() {
  FLine = "    <Row>";
  writeXML(FLine);
  // Starts the cell positions over, so that each cell is compared with the one at the same
  // position in the row above.
  FCellInRow = 0;
}

void TXMLSpreadsheetExportEh::EndRow() {
  FLine = "    </Row>";
  writeXML(FLine);
  // Rows are counted as they end, so a row left open would be missing from the row count of the
  // table tag.
  ++FRowCount;
}

void TXMLSpreadsheetExportEh::AddCell(const TSpShStyleEh& AStyle, const String& ColIndex, const String& CellType,
                                      const String& CellValue) {
  // This also moves the cell position on, so it must run exactly once per cell. The position
  // counts calls and takes no notice of ColIndex.
  const std::size_t Style = cellStyleIndex(AStyle);
  TLine& Line = FLine;
  Line = "      <Cell";
  if (!ColIndex.isEmpty()) appendAttribute(Line, "ss:Index", ColIndex);
  // The attribute was escaped when the style was stored, and is empty for the default style.
  Line += FStyleAttributes[Style];
  // The spans count the cells beyond this one: a ColSpan of 2 covers three columns, and 0 writes
  // nothing.
  if (AStyle.MergeCells.ColSpan > 0) appendAttribute(Line, "ss:MergeAcross", AStyle.MergeCells.ColSpan);
  if (AStyle.MergeCells.RowSpan > 0) appendAttribute(Line, "ss:MergeDown", AStyle.MergeCells.RowSpan);
  // The cells of a document have few types: the last one's words are kept.
  if (FDataTag.empty() || CellType != FDataType) {
    // The kept text begins by closing the Cell tag, so any attribute of the cell must be added
    // before it. The test for an empty tag makes the first cell build it even when its type is an
    // empty text.
    FDataType = CellType;
    FDataTag = "><Data";
    appendAttribute(FDataTag, "ss:Type", CellType);
    FDataTag += '>';
  }
  Line += FDataTag;
  // Quotes stay as they are in element content; only attribute values need them escaped.
  appendEscaped(Line, CellValue, /*Attribute=*/false);
  Line += "</Data></Cell>";
  writeXML(Line);
}

void TXMLSpreadsheetExportEh::ExportToStream(TStream* AStream) {
  // The head is gathered in memory first, so its many short lines reach AStream in large blocks.
  TMemoryStream Head;
  WriteWorkbookHeader(&Head);
  WriteStyles(&Head);

  TLine Worksheet = "  <Worksheet";
  appendAttribute(Worksheet, "ss:Name", "Sheet1");
  writeLine(&Head, Worksheet + '>');
  TLine Table = "  <Table";
  appendAttribute(Table, "ss:ExpandedColumnCount", FColCount);
  appendAttribute(Table, "ss:ExpandedRowCount", FRowCount);
  appendAttribute(Table, "x:FullColumns", "1");
  appendAttribute(Table, "x:FullRows", "1");
  writeLine(&Head, Table + '>');
  WriteMemoryInBlocksEh(AStream, &Head);

  // The collected rows are not cleared afterwards, nor are the styles and counts.
  WriteMemoryInBlocksEh(AStream, FXMLStream.get());
  writeLine(AStream, "  </Table>");
  writeLine(AStream, "  </Worksheet>");
  writeLine(AStream, "</Workbook>");
}

String TXMLSpreadsheetExportEh::GetStyleID(const TSpShStyleEh& AStyle) { return FStyles[styleIndex(AStyle)].StyleName; }

// Finds the stored style equal to AStyle or adds it. The result is an index into both FStyles and
// FStyleAttributes, and stays valid because styles are only added at the end.
std::size_t TXMLSpreadsheetExportEh::styleIndex(const TSpShStyleEh& AStyle) {
  const std::size_t Hash = styleHash(AStyle);
  // Different styles can share a hash, so each candidate is still compared in full.
  const auto [First, Last] = FStyleIndex.equal_range(Hash);
  for (auto It = First; It != Last; ++It)
    if (StylesEqual(FStyles[It->second], AStyle)) return It->second;

  TSpShStyleEh Stored = AStyle;
  // A style that brings a number keeps it along with its name. Number 0 asks for a new one, one
  // above the last stored: after 64 comes 65 and the name "s65".
  if (Stored.StyleNum == 0) {
    Stored.StyleNum = FStyles.empty() ? 1 : FStyles.back().StyleNum + 1;
    Stored.StyleName = QStringLiteral("s") + IntToStr(Stored.StyleNum);
  }
  TLine Attribute;
  if (!Stored.StyleName.isEmpty() && Stored.StyleName != DefaultStyleName)
    appendAttribute(Attribute, "ss:StyleID", Stored.StyleName);
  FStyleAttributes.push_back(std::move(Attribute));
  // FStyles.size() is the index the style is about to get, so this must come before the style is
  // added.
  FStyleIndex.emplace(Hash, FStyles.size());
  FStyles.push_back(std::move(Stored));
  return FStyles.size() - 1;
}

std::size_t TXMLSpreadsheetExportEh::cellStyleIndex(const TSpShStyleEh& AStyle) {
  // A column's cells mostly share one style: comparing with the style of
  // the same cell one row up spares hashing the style's texts.
  const std::size_t Cell = FCellInRow++;
  // Cells past the first 1024 of a row are looked up by hash each time, which bounds the
  // remembered list.
  if (Cell >= MaxRememberedCells) return styleIndex(AStyle);
  if (Cell >= FStyleOfCell.size()) FStyleOfCell.resize(Cell + 1, NoStyle);
  // A reference, so a changed style is remembered for the next row at once. It stays valid through
  // styleIndex, which does not touch FStyleOfCell.
  std::size_t& Known = FStyleOfCell[Cell];
  if (Known == NoStyle || !StylesEqual(FStyles[Known], AStyle)) Known = styleIndex(AStyle);
  return Known;
}

bool TXMLSpreadsheetExportEh::BordersEqual(const TSpShStyleEh& A, const TSpShStyleEh& B) {
  return A.Border == B.Border;
}

// The style's number, name and merge spans are left out. A style without a number can thus match a
// stored one, and cells that differ only in their spans share a style, the spans being written on
// the cell itself.
bool TXMLSpreadsheetExportEh::StylesEqual(const TSpShStyleEh& A, const TSpShStyleEh& B) {
  return A.AlignmentHorizontal == B.AlignmentHorizontal && A.AlignmentVertical == B.AlignmentVertical &&
         A.AlignmentRotate == B.AlignmentRotate && A.AlignmentWrapText == B.AlignmentWrapText &&
         BordersEqual(A, B) && A.Interior.Pattern == B.Interior.Pattern && A.Interior.Color == B.Interior.Color &&
         A.Font.Name == B.Font.Name && A.Font.CharSet == B.Font.CharSet && A.Font.Family == B.Font.Family &&
         A.Font.Size == B.Font.Size && A.Font.Color == B.Font.Color && A.Font.Style == B.Font.Style &&
         A.SpShNumberFormat == B.SpShNumberFormat;
}

void TXMLSpreadsheetExportEh::WriteWorkbookHeader(TStream* AStream) {
  TLine Declaration = "<?xml";
  appendAttribute(Declaration, "version", "1.0");
  writeLine(AStream, Declaration + "?>");
  TLine Application = "<?mso-application";
  // This instruction lets Windows open the XML file in Excel rather than in the program set for
  // plain XML.
  appendAttribute(Application, "progid", "Excel.Sheet");
  writeLine(AStream, Application + "?>");

  TLine Workbook = "<Workbook";
  appendAttribute(Workbook, "xmlns", SpreadsheetNamespace);
  // The tag stays open here; the namespace lines that follow are its attributes, and the last of
  // them closes it.
  writeLine(AStream, Workbook);
  const std::pair<const char*, const char*> Namespaces[] = {{"xmlns:o", OfficeNamespace},
                                                             {"xmlns:x", ExcelNamespace},
                                                             {"xmlns:ss", SpreadsheetNamespace},
                                                             {"xmlns:html", Html40Namespace}};
  const std::size_t Count = std::size(Namespaces);
  for (std::size_t I = 0; I < Count; ++I) {
    TLine Line;
    appendAttribute(Line, Namespaces[I].first, Namespaces[I].second);
    writeLine(AStream, I + 1 == Count ? Line + '>' : Line);
  }
}

void TXMLSpreadsheetExportEh::WriteStyles(TStream* AStream) {
  writeLine(AStream, "  <Styles>");
  // The styles go out in the order they were first used, the default one at the head. It is
  // declared by name although no cell line refers to it.
  for (const TSpShStyleEh& S : FStyles) {
    TLine Line = "  <Style";
    appendAttribute(Line, "ss:ID", S.StyleName);
    writeLine(AStream, Line + '>');

    if (!S.SpShNumberFormat.isEmpty()) {
      Line = "    <NumberFormat";
      appendAttribute(Line, "ss:Format", S.SpShNumberFormat);
      writeLine(AStream, Line + "/>");
    }

    if (hasAlignment(S)) {
      Line = "    <Alignment";
      if (const char* H = horizontalName(S.AlignmentHorizontal)) appendAttribute(Line, "ss:Horizontal", H);
      if (const char* V = verticalName(S.AlignmentVertical)) appendAttribute(Line, "ss:Vertical", V);
      if (S.AlignmentRotate != 0) appendAttribute(Line, "ss:Rotate", S.AlignmentRotate);
      if (S.AlignmentWrapText) appendAttribute(Line, "ss:WrapText", "1");
      writeLine(AStream, Line + "/>");
    }

    if (hasBorder(S)) {
      writeLine(AStream, "    <Borders>");
      for (std::size_t Side = 0; Side < S.Border.size(); ++Side) {
        const TSpShBorderEh& B = S.Border[Side];
        // Sides without a line are skipped, yet Side still counts them, so the position name fits
        // the side.
        if (B.Line == 0) continue;
        Line = "      <Border";
        appendAttribute(Line, "ss:LineStyle", "Continuous");
        appendAttribute(Line, "ss:Weight", B.Weight);
        appendAttribute(Line, "ss:Position", BorderPositions[Side]);
        // A border color of clDefault comes out as black, since ColorToHexRGB turns it into
        // clBlack.
        appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(B.Color));
        writeLine(AStream, Line + "/>");
      }
      writeLine(AStream, "    </Borders>");
    }

    Line = "    <Font";
    if (!S.Font.Name.isEmpty()) appendAttribute(Line, "ss:FontName", S.Font.Name);
    if (S.Font.Style.Contains(fsBold)) appendAttribute(Line, "ss:Bold", "1");
    if (S.Font.Style.Contains(fsItalic)) appendAttribute(Line, "ss:Italic", "1");
    if (S.Font.Style.Contains(fsUnderline)) appendAttribute(Line, "ss:Underline", "Single");
    if (S.Font.Style.Contains(fsStrikeOut)) appendAttribute(Line, "ss:StrikeThrough", "1");
    // Left out for clDefault, so the program that opens the file picks the text color; converting
    // it would fix the text to black.
    if (S.Font.Color != clDefault) appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(S.Font.Color));
    appendAttribute(Line, "ss:Size", S.Font.Size);
    writeLine(AStream, Line + "/>");

    // clDefault means no fill, so the element is left out.
    if (S.Interior.Color != clDefault) {
      Line = "    <Interior";
      appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(S.Interior.Color));
      appendAttribute(Line, "ss:Pattern", "Solid");
      writeLine(AStream, Line + "/>");
    }
    writeLine(AStream, "  </Style>");
  }
  writeLine(AStream, "  </Styles>");
}

String TXMLSpreadsheetExportEh::ColorToHexRGB(TColor Color) {
  // ColorToRGB turns system colors into real ones, so the file does not depend on the color scheme
  // of the machine that opens it.
  const Integer RGB = Color == clDefault ? clBlack : ColorToRGB(Color);
  const auto Channel = [RGB](int Shift) {
    // Padded to two digits, so 5 becomes "05" and the text always has six digits.
    return QStringLiteral("%1").arg((RGB >> Shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
  };
  // A TColor holds red in its lowest byte, so reading upwards gives the red, green, blue order:
  // 0x0080FF becomes "FF8000".
  return Channel(0) + Channel(8) + Channel(16);
}

// The line end is added to the caller's own string, which spares a copy; the caller must assign
// the string anew before writing another line from it.
void TXMLSpreadsheetExportEh::writeXML(std::string& Line) {
  Line += LineEnd;
  FXMLStream->WriteBuffer(Line.data(), Int64(Line.size()));
}
