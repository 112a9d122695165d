// The XML Spreadsheet writer fed cells of pasted text: rows split at the
// byte 1E, cells at 1F.  The first byte picks each cell's data type and
// whether its text also names the cell style's font and number format.
//
// The oracle: the document is well-formed XML, holds every cell once, and
// each cell's data reads back as its text, less what XML cannot carry (a
// control character becomes a blank, a lone surrogate U+FFFD) and with the
// line ends a reader of XML makes of CR LF and CR.
#include "fuzz/fuzzsupport.h"
#include "gridlib/services/xmlspreadsheet.h"
#include "platform/rtl/streams.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {

constexpr char16_t RowBreak = 0x1E, CellBreak = 0x1F;

// Text as a reader of the written document sees it.
String readBack(const String& Text) {
  String Result;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    const bool Paired = QChar::isHighSurrogate(C) ? I + 1 < Text.size() && Text[I + 1].isLowSurrogate()
                                                  : QChar::isLowSurrogate(C) && I > 0 && Text[I - 1].isHighSurrogate();
    if (C == u'\r') {
      Result += u'\n';
      if (I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
    } else if ((C < 0x20 && C != u'\t' && C != u'\n') || C == 0xFFFE || C == 0xFFFF) {
      Result += u' ';
    } else if (QChar::isSurrogate(C) && !Paired) {
      Result += QChar(QChar::ReplacementCharacter);
    } else {
      Result += QChar(C);
    }
  }
  return Result;
}

// The data of every cell in the document, in order; a parse error is a
// difference.
QStringList cellsIn(const QByteArray& Document) {
  QStringList Cells;
  QXmlStreamReader Reader(Document);
  while (!Reader.atEnd()) {
    Reader.readNext();
    if (Reader.isStartElement() && Reader.name() == u"Data") Cells << Reader.readElementText();
  }
  if (Reader.hasError())
    FuzzMismatch("the document is well-formed XML", QStringLiteral("no error"),
                 Reader.errorString() + QStringLiteral(" at line %1").arg(Reader.lineNumber()));
  return Cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size == 0) return 0;
  const uint8_t Mode = Data[0];
  const String Text = FuzzText(Data + 1, Size - 1);
  const char* const Types[] = {"String", "Number", "DateTime"};
  QStringList Expected;
  TMemoryStream Stream;
  {
    TXMLSpreadsheetExportEh Writer;
    Writer.AddColumn(64);
    Integer N = 0;
    for (const String& Row : Text.split(QChar(RowBreak))) {
      Writer.BeginRow();
      for (const String& Cell : Row.split(QChar(CellBreak))) {
        TSpShStyleEh Style;
        Writer.InitializeStyle(Style);
        if (Mode & 4) {
          Style.Font.Name = Cell.left(12);
          Style.SpShNumberFormat = Cell.right(12);
        }
        Style.Font.Style = TFontStyles::FromBits((Mode >> 4) & 0xF);  // bold .. strike-out
        Writer.AddCell(Style, Mode & 8 ? QString::number(++N) : String(), QString::fromLatin1(Types[Mode % 3]), Cell);
        Expected << readBack(Cell);
      }
      Writer.EndRow();
    }
    Writer.ExportToStream(&Stream);
  }
  const QStringList Cells =
      cellsIn(QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size())));
  if (Cells != Expected) FuzzMismatch("every cell once, as its text", Expected.join(u'|'), Cells.join(u'|'));
  return 0;
}
