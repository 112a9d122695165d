#include "gridlib/services/xmlspreadsheet.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/services/streamblocks.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"

#include <QHash>

namespace {

const String DefaultStyleName = QStringLiteral("Default");
// The "Default" style's number; new styles count on from it.
constexpr Integer DefaultStyleNum = 64;
constexpr double PointsPerInch = 72;
constexpr double PixelsPerInch = 96;
constexpr char16_t Blank = u' ';
constexpr char16_t ReplacementCharacter = u'\xFFFD';

const char* const LineEnd = "\r\n";

// The namespaces the format publishes, in the roles of the workbook tag.
const char* const SpreadsheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";
const char* const OfficeNamespace = "urn:schemas-microsoft-com:office:office";
const char* const ExcelNamespace = "urn:schemas-microsoft-com:office:excel";
const char* const Html40Namespace = "http://www.w3.org/TR/REC-html40";

// Characters XML 1.0 cannot carry in any form.
bool isForbiddenInXML(char16_t C) {
  return (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF;
}

// True when the character at I of Text starts or ends a surrogate pair.
bool isPairedSurrogate(const String& Text, qsizetype I) {
  const char16_t C = Text[I].unicode();
  if (QChar::isHighSurrogate(C)) return I + 1 < Text.size() && Text[I + 1].isLowSurrogate();
  return I > 0 && Text[I - 1].isHighSurrogate();
}

bool needsEscape(const String& Text, qsizetype I, bool Attribute) {
  const char16_t C = Text[I].unicode();
  if (C == u'&' || C == u'<' || C == u'>' || (Attribute && C == u'"')) return true;
  if (isForbiddenInXML(C)) return true;
  return QChar::isSurrogate(C) && !isPairedSurrogate(Text, I);
}

// Text made safe for XML content, or for an attribute value in double quotes.
String escapeXML(const String& Text, bool Attribute) {
  qsizetype First = 0;
  while (First < Text.size() && !needsEscape(Text, First, Attribute)) ++First;
  if (First == Text.size()) return Text;

  String Result = Text.left(First);
  Result.reserve(Text.size() + 16);
  for (qsizetype I = First; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    if (!needsEscape(Text, I, Attribute))
      Result += QChar(C);
    else if (C == u'&')
      Result += QLatin1String("&amp;");
    else if (C == u'<')
      Result += QLatin1String("&lt;");
    else if (C == u'>')
      Result += QLatin1String("&gt;");
    else if (C == u'"')
      Result += QLatin1String("&quot;");
    else if (QChar::isSurrogate(C))
      Result += QChar(ReplacementCharacter);
    else
      Result += QChar(Blank);
  }
  return Result;
}

// One space, the name, "=" and the value in double quotes.
void appendAttribute(String& Line, const char* Name, const String& Value) {
  Line += u' ';
  Line += QLatin1String(Name);
  Line += QLatin1String("=\"");
  Line += escapeXML(Value, /*Attribute=*/true);
  Line += u'"';
}

void appendAttribute(String& Line, const char* Name, Int64 Value) { appendAttribute(Line, Name, IntToStr(Value)); }

void appendAttribute(String& Line, const char* Name, const char* Value) {
  appendAttribute(Line, Name, QString::fromLatin1(Value));
}

void writeLine(TStream* Stream, const String& Line) {
  const QByteArray Bytes = (Line + QLatin1String(LineEnd)).toUtf8();
  Stream->WriteBuffer(Bytes.constData(), Bytes.size());
}

void writeLine(TStream* Stream, const char* Line) { writeLine(Stream, QString::fromLatin1(Line)); }

template <class T>
void hashCombine(std::size_t& Seed, const T& Value) {
  Seed ^= qHash(Value) + 0x9e3779b9 + (Seed << 6) + (Seed >> 2);
}

// A hash of exactly the fields StylesEqual compares.
std::size_t styleHash(const TSpShStyleEh& S) {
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

const char* const BorderPositions[] = {"Left", "Top", "Right", "Bottom"};

bool hasAlignment(const TSpShStyleEh& S) {
  return S.AlignmentHorizontal != haDefaultEh || S.AlignmentVertical != vaDefaultEh || S.AlignmentRotate != 0 ||
         S.AlignmentWrapText;
}

bool hasBorder(const TSpShStyleEh& S) {
  for (const TSpShBorderEh& B : S.Border)
    if (B.Line != 0) return true;
  return false;
}

}  // namespace

TXMLSpreadsheetExportEh::TXMLSpreadsheetExportEh() : FXMLStream(std::make_unique<TMemoryStream>()) {
  TSpShStyleEh Default;
  Default.StyleNum = DefaultStyleNum;
  Default.StyleName = DefaultStyleName;
  GetStyleID(Default);
}

TXMLSpreadsheetExportEh::~TXMLSpreadsheetExportEh() = default;

void TXMLSpreadsheetExportEh::InitializeStyle(TSpShStyleEh& AStyle) { AStyle = TSpShStyleEh(); }

void TXMLSpreadsheetExportEh::SetFont(TSpShStyleEh& AStyle, TFont* Font) {
  AStyle.Font.Name = Font->Name();
  AStyle.Font.Size = Font->Size();
  AStyle.Font.Style = Font->Style();
  AStyle.Font.Color = Font->Color();
}

void TXMLSpreadsheetExportEh::AddColumn(Integer ColumnWidth) {
  String Line = QStringLiteral("    <Column");
  appendAttribute(Line, "ss:Width", FloatToStrPointEh(ColumnWidth * PointsPerInch / PixelsPerInch));
  appendAttribute(Line, "ss:AutoFitWidth", "0");
  Line += QLatin1String("/>");
  writeXML(Line);
  ++FColCount;
}

void TXMLSpreadsheetExportEh::BeginRow() { writeXML(QStringLiteral("    <Row>")); }

void TXMLSpreadsheetExportEh::EndRow() {
  writeXML(QStringLiteral("    </Row>"));
  ++FRowCount;
}

void TXMLSpreadsheetExportEh::AddCell(const TSpShStyleEh& AStyle, const String& ColIndex, const String& CellType,
                                      const String& CellValue) {
  const String StyleID = GetStyleID(AStyle);
  String Line = QStringLiteral("      <Cell");
  if (!ColIndex.isEmpty()) appendAttribute(Line, "ss:Index", ColIndex);
  if (!StyleID.isEmpty() && StyleID != DefaultStyleName) appendAttribute(Line, "ss:StyleID", StyleID);
  if (AStyle.MergeCells.ColSpan > 0) appendAttribute(Line, "ss:MergeAcross", AStyle.MergeCells.ColSpan);
  if (AStyle.MergeCells.RowSpan > 0) appendAttribute(Line, "ss:MergeDown", AStyle.MergeCells.RowSpan);
  Line += QLatin1String("><Data");
  appendAttribute(Line, "ss:Type", CellType);
  Line += u'>';
  Line += EscapeXMLText(CellValue);
  Line += QLatin1String("</Data></Cell>");
  writeXML(Line);
}

void TXMLSpreadsheetExportEh::ExportToStream(TStream* AStream) {
  TMemoryStream Head;
  WriteWorkbookHeader(&Head);
  WriteStyles(&Head);

  String Worksheet = QStringLiteral("  <Worksheet");
  appendAttribute(Worksheet, "ss:Name", "Sheet1");
  writeLine(&Head, Worksheet + u'>');
  String Table = QStringLiteral("  <Table");
  appendAttribute(Table, "ss:ExpandedColumnCount", FColCount);
  appendAttribute(Table, "ss:ExpandedRowCount", FRowCount);
  appendAttribute(Table, "x:FullColumns", "1");
  appendAttribute(Table, "x:FullRows", "1");
  writeLine(&Head, Table + u'>');
  WriteMemoryInBlocksEh(AStream, &Head);

  WriteMemoryInBlocksEh(AStream, FXMLStream.get());
  writeLine(AStream, "  </Table>");
  writeLine(AStream, "  </Worksheet>");
  writeLine(AStream, "</Workbook>");
}

String TXMLSpreadsheetExportEh::GetStyleID(const TSpShStyleEh& AStyle) {
  const std::size_t Hash = styleHash(AStyle);
  const auto [First, Last] = FStyleIndex.equal_range(Hash);
  for (auto It = First; It != Last; ++It)
    if (StylesEqual(FStyles[It->second], AStyle)) return FStyles[It->second].StyleName;

  TSpShStyleEh Stored = AStyle;
  if (Stored.StyleNum == 0) {
    Stored.StyleNum = FStyles.empty() ? 1 : FStyles.back().StyleNum + 1;
    Stored.StyleName = QStringLiteral("s") + IntToStr(Stored.StyleNum);
  }
  FStyleIndex.emplace(Hash, FStyles.size());
  FStyles.push_back(std::move(Stored));
  return FStyles.back().StyleName;
}

bool TXMLSpreadsheetExportEh::BordersEqual(const TSpShStyleEh& A, const TSpShStyleEh& B) {
  return A.Border == B.Border;
}

bool TXMLSpreadsheetExportEh::StylesEqual(const TSpShStyleEh& A, const TSpShStyleEh& B) {
  return A.AlignmentHorizontal == B.AlignmentHorizontal && A.AlignmentVertical == B.AlignmentVertical &&
         A.AlignmentRotate == B.AlignmentRotate && A.AlignmentWrapText == B.AlignmentWrapText &&
         BordersEqual(A, B) && A.Interior.Pattern == B.Interior.Pattern && A.Interior.Color == B.Interior.Color &&
         A.Font.Name == B.Font.Name && A.Font.CharSet == B.Font.CharSet && A.Font.Family == B.Font.Family &&
         A.Font.Size == B.Font.Size && A.Font.Color == B.Font.Color && A.Font.Style == B.Font.Style &&
         A.SpShNumberFormat == B.SpShNumberFormat;
}

String TXMLSpreadsheetExportEh::EscapeXMLText(const String& Text) { return escapeXML(Text, /*Attribute=*/false); }

void TXMLSpreadsheetExportEh::WriteWorkbookHeader(TStream* AStream) {
  String Declaration = QStringLiteral("<?xml");
  appendAttribute(Declaration, "version", "1.0");
  writeLine(AStream, Declaration + QLatin1String("?>"));
  String Application = QStringLiteral("<?mso-application");
  appendAttribute(Application, "progid", "Excel.Sheet");
  writeLine(AStream, Application + QLatin1String("?>"));

  String Workbook = QStringLiteral("<Workbook");
  appendAttribute(Workbook, "xmlns", SpreadsheetNamespace);
  writeLine(AStream, Workbook);
  const std::pair<const char*, const char*> Namespaces[] = {{"xmlns:o", OfficeNamespace},
                                                             {"xmlns:x", ExcelNamespace},
                                                             {"xmlns:ss", SpreadsheetNamespace},
                                                             {"xmlns:html", Html40Namespace}};
  const std::size_t Count = std::size(Namespaces);
  for (std::size_t I = 0; I < Count; ++I) {
    String Line;
    appendAttribute(Line, Namespaces[I].first, Namespaces[I].second);
    writeLine(AStream, I + 1 == Count ? Line + u'>' : Line);
  }
}

void TXMLSpreadsheetExportEh::WriteStyles(TStream* AStream) {
  writeLine(AStream, "  <Styles>");
  for (const TSpShStyleEh& S : FStyles) {
    String Line = QStringLiteral("  <Style");
    appendAttribute(Line, "ss:ID", S.StyleName);
    writeLine(AStream, Line + u'>');

    if (!S.SpShNumberFormat.isEmpty()) {
      Line = QStringLiteral("    <NumberFormat");
      appendAttribute(Line, "ss:Format", S.SpShNumberFormat);
      writeLine(AStream, Line + QLatin1String("/>"));
    }

    if (hasAlignment(S)) {
      Line = QStringLiteral("    <Alignment");
      if (const char* H = horizontalName(S.AlignmentHorizontal)) appendAttribute(Line, "ss:Horizontal", H);
      if (const char* V = verticalName(S.AlignmentVertical)) appendAttribute(Line, "ss:Vertical", V);
      if (S.AlignmentRotate != 0) appendAttribute(Line, "ss:Rotate", S.AlignmentRotate);
      if (S.AlignmentWrapText) appendAttribute(Line, "ss:WrapText", "1");
      writeLine(AStream, Line + QLatin1String("/>"));
    }

    if (hasBorder(S)) {
      writeLine(AStream, "    <Borders>");
      for (std::size_t Side = 0; Side < S.Border.size(); ++Side) {
        const TSpShBorderEh& B = S.Border[Side];
        if (B.Line == 0) continue;
        Line = QStringLiteral("      <Border");
        appendAttribute(Line, "ss:LineStyle", "Continuous");
        appendAttribute(Line, "ss:Weight", B.Weight);
        appendAttribute(Line, "ss:Position", BorderPositions[Side]);
        appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(B.Color));
        writeLine(AStream, Line + QLatin1String("/>"));
      }
      writeLine(AStream, "    </Borders>");
    }

    Line = QStringLiteral("    <Font");
    if (!S.Font.Name.isEmpty()) appendAttribute(Line, "ss:FontName", S.Font.Name);
    if (S.Font.Style.Contains(fsBold)) appendAttribute(Line, "ss:Bold", "1");
    if (S.Font.Style.Contains(fsItalic)) appendAttribute(Line, "ss:Italic", "1");
    if (S.Font.Style.Contains(fsUnderline)) appendAttribute(Line, "ss:Underline", "Single");
    if (S.Font.Style.Contains(fsStrikeOut)) appendAttribute(Line, "ss:StrikeThrough", "1");
    if (S.Font.Color != clDefault) appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(S.Font.Color));
    appendAttribute(Line, "ss:Size", S.Font.Size);
    writeLine(AStream, Line + QLatin1String("/>"));

    if (S.Interior.Color != clDefault) {
      Line = QStringLiteral("    <Interior");
      appendAttribute(Line, "ss:Color", u'#' + ColorToHexRGB(S.Interior.Color));
      appendAttribute(Line, "ss:Pattern", "Solid");
      writeLine(AStream, Line + QLatin1String("/>"));
    }
    writeLine(AStream, "  </Style>");
  }
  writeLine(AStream, "  </Styles>");
}

String TXMLSpreadsheetExportEh::ColorToHexRGB(TColor Color) {
  const Integer RGB = Color == clDefault ? clBlack : ColorToRGB(Color);
  const auto Channel = [RGB](int Shift) {
    return QStringLiteral("%1").arg((RGB >> Shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
  };
  return Channel(0) + Channel(8) + Channel(16);
}

void TXMLSpreadsheetExportEh::writeXML(const String& Text) {
  const QByteArray Bytes = Text.toUtf8();
  FXMLStream->WriteBuffer(Bytes.constData(), Bytes.size());
  FXMLStream->WriteBuffer(LineEnd, 2);
}
