#include "gridlib/services/exportrtf.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/multititle.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/metrics.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double TwipsPerInch = 1440;
// The first code unit RTF cannot carry as a plain character.
constexpr ushort FirstEscapedCodeUnit = 128;

bool hasParent(TDBGridMultiTitleNodeEh* Node) {
  TDBGridMultiTitleNodeEh* Parent = Node->Parent();
  return Parent && Parent->NodeType() != gmtnRootEh;
}

TDBGridMultiTitleNodeEh* leafOf(TCustomDBGridEh* Grid, TColumnEh* Column) {
  TDBGridMultiTitleTreeListEh* Tree = Grid->HeadTree();
  if (!Tree) return nullptr;
  const auto& Leafs = Tree->Leafs();
  const Integer Index = Column->Index();
  return Index >= 0 && size_t(Index) < Leafs.size() ? Leafs[size_t(Index)] : nullptr;
}

// Value in decimal, appended in place: the words of every cell carry
// several numbers, and a string of their own for each cost more than the
// rest of the cell.
void appendDecimal(String& Result, Int64 Value) {
  char Digits[20];
  int Count = 0;
  quint64 Rest = Value < 0 ? 0 - quint64(Value) : quint64(Value);
  do {
    Digits[Count++] = char('0' + Rest % 10);
    Rest /= 10;
  } while (Rest != 0);
  if (Value < 0) Result += u'-';
  while (Count > 0) Result += QLatin1Char(Digits[--Count]);
}

void appendEscapedText(String& Result, const String& Text) {
  for (QChar C : Text) {
    if (C == u'\\' || C == u'{' || C == u'}') {
      Result += u'\\';
      Result += C;
    } else if (C.unicode() >= FirstEscapedCodeUnit) {
      Result += QLatin1String("\\u");
      appendDecimal(Result, C.unicode());
      Result += u'?';
    } else {
      Result += C;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// title levels

TTitleLevelsEh BuildTitleRows(TCustomDBGridEh* Grid, const TColumnsEhList& Columns) {
  TTitleLevelEh Nodes;
  std::vector<Integer> Heights;
  for (TColumnEh* Column : Columns) {
    TDBGridMultiTitleNodeEh* Leaf = leafOf(Grid, Column);
    Nodes.push_back(Leaf);
    Heights.push_back(Leaf ? Leaf->Height() : 0);
  }
  TTitleLevelsEh Levels{Nodes};
  if (Nodes.empty()) return Levels;
  for (;;) {
    const Integer Lowest = *std::min_element(Heights.begin(), Heights.end());
    bool Replaced = false;
    for (size_t C = 0; C < Nodes.size(); ++C) {
      if (Heights[C] != Lowest || !Nodes[C] || !hasParent(Nodes[C])) continue;
      Nodes[C] = Nodes[C]->Parent();
      Heights[C] += Nodes[C]->Height();
      Replaced = true;
    }
    if (!Replaced) return Levels;
    Levels.push_back(Nodes);
  }
}

TTitleBlockEh MergeTitleCells(TTitleLevelsEh& Levels, Integer Level, Integer Col, TTitleSidesEh& Sides) {
  TTitleBlockEh Block;
  TDBGridMultiTitleNodeEh* Node = Levels[size_t(Level)][size_t(Col)];
  if (!Node) return Block;
  for (Integer R = Level - 1; R >= 0 && Levels[size_t(R)][size_t(Col)] == Node; --R) {
    Levels[size_t(R)][size_t(Col)] = nullptr;
    ++Block.Height;
  }
  TTitleLevelEh& Row = Levels[size_t(Level)];
  for (size_t C = size_t(Col) + 1; C < Row.size() && Row[C] == Node; ++C) {
    Row[C] = nullptr;
    ++Block.Width;
  }
  const Integer Bottom = Level - Block.Height + 1;
  const Integer Right = Col + Block.Width - 1;
  for (Integer R = Bottom; R <= Level; ++R)
    for (Integer C = Col; C <= Right; ++C) {
      if (R < Level && C > Col) Levels[size_t(R)][size_t(C)] = nullptr;
      TTitleCellSidesEh& S = Sides[size_t(R)][size_t(C)];
      S.Left = S.Left || C > Col;
      S.Right = S.Right || C < Right;
      S.Top = S.Top || R < Level;
      S.Bottom = S.Bottom || R > Bottom;
    }
  return Block;
}

// ---------------------------------------------------------------------------
// TDBGridEhExportAsRTF

TDBGridEhExportAsRTF::TDBGridEhExportAsRTF() = default;
TDBGridEhExportAsRTF::~TDBGridEhExportAsRTF() = default;

String TDBGridEhExportAsRTF::EscapeRTFText(const String& Text) {
  String Result;
  Result.reserve(Text.size());
  appendEscapedText(Result, Text);
  return Result;
}

void TDBGridEhExportAsRTF::ExportToStream(TStream* AStream, bool IsExportAll) {
  FCacheStream = std::make_unique<TExportMemoryStreamEh>();
  ColorTblList.clear();
  FontTblList.clear();
  FPixelsPerInch = 0;
  const TScopeExit Release([this] { FCacheStream.reset(); });
  ColorIndex(clBlack);
  ColorIndex(clWhite);
  ColorIndex(clBtnFace);
  TDBGridEhExport::ExportToStream(FCacheStream.get(), IsExportAll);
  // A current cell of an empty dataset writes no document at all.
  if (FCacheStream->Size() == 0) return;
  FStream = AStream;
  PutLine("{\\rtf0\\ansi");
  PutStr("{\\colortbl");
  for (Integer RGB : ColorTblList)
    PutStr(QStringLiteral("\\red%1\\green%2\\blue%3;").arg(RGB & 0xFF).arg((RGB >> 8) & 0xFF).arg((RGB >> 16) & 0xFF));
  PutLine("}");
  PutStr("{\\fonttbl");
  for (size_t I = 0; I < FontTblList.size(); ++I) PutStr(QStringLiteral("\\f%1\\fnil %2;").arg(qsizetype(I)).arg(FontTblList[I]));
  PutLine("}");
  if (FCacheStream->Size() > 0) AStream->WriteBuffer(FCacheStream->Memory(), FCacheStream->Size());
}

void TDBGridEhExportAsRTF::PutStr(const String& Text) {
  // Control words and escaped texts are ASCII, the same bytes in every ANSI
  // code page: they skip the conversion.  Only a font name may need it.
  QVarLengthArray<char, 256> Ascii(Text.size());
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    if (C >= FirstEscapedCodeUnit) {
      const QByteArray Bytes = AnsiString(Text).Bytes();
      FStream->WriteBuffer(Bytes.constData(), Bytes.size());
      return;
    }
    Ascii[I] = char(C);
  }
  if (!Ascii.isEmpty()) FStream->WriteBuffer(Ascii.constData(), Ascii.size());
}

void TDBGridEhExportAsRTF::PutStr(const char* Text) { FStream->WriteBuffer(Text, Int64(std::strlen(Text))); }

void TDBGridEhExportAsRTF::PutLine(const String& Text) {
  PutStr(Text);
  PutStr("\r\n");
}

void TDBGridEhExportAsRTF::PutLine(const char* Text) {
  PutStr(Text);
  PutStr("\r\n");
}

Integer TDBGridEhExportAsRTF::ColorIndex(TColor Color) {
  const Integer RGB = ColorToRGB(Color);
  const auto Found = std::find(ColorTblList.begin(), ColorTblList.end(), RGB);
  if (Found != ColorTblList.end()) return Integer(Found - ColorTblList.begin());
  ColorTblList.push_back(RGB);
  return Integer(ColorTblList.size() - 1);
}

Integer TDBGridEhExportAsRTF::FontIndex(const String& Name) {
  const auto Found = std::find(FontTblList.begin(), FontTblList.end(), Name);
  if (Found != FontTblList.end()) return Integer(Found - FontTblList.begin());
  FontTblList.push_back(Name);
  return Integer(FontTblList.size() - 1);
}

String TDBGridEhExportAsRTF::AlignmentToRTF(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return QStringLiteral("\\qr");
    case taCenter: return QStringLiteral("\\qc");
    default: return QStringLiteral("\\ql");
  }
}

Integer TDBGridEhExportAsRTF::pixelsPerInch() {
  // The device does not change during an export; asking it per cell cost
  // a tenth of the export.
  if (FPixelsPerInch == 0) FPixelsPerInch = gdi::GetDeviceCaps(FDBGridEh->Canvas()->Handle(), gdi::LOGPIXELSX);
  return FPixelsPerInch;
}

String TDBGridEhExportAsRTF::spacing() const { return FDBGridEh->Flat() ? QStringLiteral("12") : QStringLiteral("24"); }

String TDBGridEhExportAsRTF::multiTitleSpacing() {
  const double Twips = double(FDBGridEh->VTitleMargin()) / 2 / pixelsPerInch() * TwipsPerInch - 20;
  return IntToStr(std::abs(Int64(std::trunc(Twips))));
}

void TDBGridEhExportAsRTF::PutCellBorders(const TTitleCellSidesEh& Suppressed) {
  const struct {
    bool Off;
    const char* Word;
  } Sides[] = {{Suppressed.Left, "\\clbrdrl"},
               {Suppressed.Top, "\\clbrdrt"},
               {Suppressed.Bottom, "\\clbrdrb"},
               {Suppressed.Right, "\\clbrdrr"}};
  for (const auto& Side : Sides) {
    if (Side.Off) continue;
    PutStr(Side.Word);
    PutStr("\\brdrs");
    PutLine("\\brdrcf0");
  }
}

void TDBGridEhExportAsRTF::putCellDefinition(TColumnEh* Column, TColor Background,
                                             const TTitleCellSidesEh& Suppressed) {
  PutCellBorders(Suppressed);
  PutStr("\\clshdng10000\\clcfpat" + IntToStr(ColorIndex(Background)));
  FRunningWidth += Integer(std::trunc(double(Column->Width()) / pixelsPerInch() * TwipsPerInch));
  PutLine("\\cellx" + IntToStr(FRunningWidth));
}

void TDBGridEhExportAsRTF::putRowStart() {
  PutStr("\\trowd");
  PutLine("\\trgaph40");
  FRunningWidth = 0;
}

void TDBGridEhExportAsRTF::PutFontAndText(TFont* Font, const String& Text, TColor Background) {
  String Words;
  Words.reserve(48 + Text.size());
  Words += QLatin1String("\\fs");
  appendDecimal(Words, Font->Size() * 2);
  const TFontStyles Style = Font->Style();
  if (Style.Contains(fsBold)) Words += QLatin1String("\\b");
  if (Style.Contains(fsItalic)) Words += QLatin1String("\\i");
  if (Style.Contains(fsStrikeOut)) Words += QLatin1String("\\strike");
  if (Style.Contains(fsUnderline)) Words += QLatin1String("\\ul");
  Words += QLatin1String("\\f");
  appendDecimal(Words, FontIndex(Font->Name()));
  Words += QLatin1String("\\cf");
  appendDecimal(Words, ColorIndex(Font->Color()));
  Words += QLatin1String("\\cb");
  appendDecimal(Words, ColorIndex(Background));
  Words += u' ';
  appendEscapedText(Words, Text);
  PutStr(Words);
}

void TDBGridEhExportAsRTF::putCell(TAlignment Alignment, const String& Spacing, TFont* Font, const String& Text,
                                   TColor Background) {
  String Start = "\\pard\\intbl{" + AlignmentToRTF(Alignment);
  if (!Spacing.isEmpty()) Start += "\\sb" + Spacing + "\\sa" + Spacing;
  PutStr(Start);
  PutFontAndText(Font, Text, Background);
  PutLine("\\cell}");
}

void TDBGridEhExportAsRTF::EmitDocumentEnd() { PutStr("}"); }

void TDBGridEhExportAsRTF::EmitDataRow(const TColumnsEhList& ColumnsList) {
  putRowStart();
  for (TColumnEh* Column : ColumnsList) putCellDefinition(Column, dataCellBackground(Column), {});
  PutLine("{\\trrh0");
  TDBGridEhExport::EmitDataRow(ColumnsList);
  PutLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::EmitDataCell(TColumnEh*, TColCellParamsEh* CellParams) {
  putCell(CellParams->Alignment, spacing(), CellParams->Font, CellParams->Text, CellParams->Background);
}

void TDBGridEhExportAsRTF::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  putRowStart();
  for (size_t I = 0; I < ColumnsList.size(); ++I) {
    TFont Font;
    TColor Color;
    TAlignment Alignment;
    footerCellText(ColumnsList[I], Integer(I), FooterNo, &Font, Color, Alignment);
    putCellDefinition(ColumnsList[I], Color, {});
  }
  PutLine("{\\trrh0");
  TDBGridEhExport::EmitFooterRow(ColumnsList, FooterNo);
  PutLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::EmitFooterCell(Integer, Integer, TColumnEh*, TFont* AFont, TColor Background,
                                          TAlignment Alignment, const String& Text) {
  putCell(Alignment, spacing(), AFont, Text, Background);
}

void TDBGridEhExportAsRTF::EmitTitleRow(const TColumnsEhList& ColumnsList) {
  if (FDBGridEh->UseMultiTitle()) {
    putMultiTitleRows(ColumnsList);
    return;
  }
  putRowStart();
  for (TColumnEh* Column : ColumnsList) putCellDefinition(Column, Column->Title()->Color(), {});
  PutLine("{\\trrh0");
  for (TColumnEh* Column : ColumnsList)
    putCell(Column->Title()->Alignment(), spacing(), Column->Title()->Font(), Column->Title()->Caption(),
            Column->Title()->Color());
  PutLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::putMultiTitleRows(const TColumnsEhList& Columns) {
  TTitleLevelsEh Levels = BuildTitleRows(FDBGridEh, Columns);
  TTitleSidesEh Sides(Levels.size(), std::vector<TTitleCellSidesEh>(Columns.size()));
  for (Integer Level = Integer(Levels.size()) - 1; Level >= 0; --Level) {
    for (size_t C = 0; C < Columns.size(); ++C) MergeTitleCells(Levels, Level, Integer(C), Sides);
    const bool Leaves = Level == 0;
    putRowStart();
    for (size_t C = 0; C < Columns.size(); ++C) {
      const TColor Background = Leaves ? Columns[C]->Title()->Color() : FDBGridEh->FixedColor();
      putCellDefinition(Columns[C], Background, Sides[size_t(Level)][C]);
    }
    PutLine("{\\trrh0");
    for (size_t C = 0; C < Columns.size(); ++C) {
      TDBGridMultiTitleNodeEh* Node = Levels[size_t(Level)][C];
      TFont* Font = Leaves ? Columns[C]->Title()->Font() : FDBGridEh->TitleFont();
      const TColor Background = Leaves ? Columns[C]->Title()->Color() : FDBGridEh->FixedColor();
      putCell(taCenter, Node ? multiTitleSpacing() : String(), Font, Node ? Node->Text() : String(), Background);
    }
    PutLine("\\pard\\intbl\\row}");
  }
}
