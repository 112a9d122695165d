/*
 * Writes a grid's titles, data and footers as an RTF document made of table rows. RTF wants its
 * colour and font tables ahead of the text, but their entries are known only once the cells are
 * written. ExportToStream therefore lets the base class drive the Emit methods into a memory
 * stream, while ColorIndex and FontIndex collect entries, and then writes the header and the kept
 * body to the caller's stream. A row first defines its cells (borders, fill, right edge) and then
 * gives their texts. Multi-line titles are turned into levels of nodes, whose merged cells are
 * shown by leaving out inner borders.
 */
#include "gridlib/services/exportrtf.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/multititle.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440;
// The first code unit RTF cannot carry as a plain character.
constexpr ushort FirstEscapedCodeUnit = 128;
// The document's bytes gather in memory and go to the stream in blocks.
constexpr size_t PendingBlockSize = 65536;

// The root does not count as a parent, so a topmost heading is treated as having none.
bool hasParent(TDBGridMultiTitleNodeEh* Node) {
  TDBGridMultiTitleNodeEh* Parent = Node->Parent();
  return Parent && Parent->NodeType() != gmtnRootEh;
}

// Leaves are found by the column's index in the grid, not by its place in the exported list. The
// result is null without a title tree or when the index lies outside its leaves.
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
void appendDecimal(std::string& Result, Int64 Value) {
  // 24 characters hold any Int64, as the longest takes 20 with its sign. to_chars writes no
  // terminating zero, so the length comes from the end pointer.
  char Digits[24];
  const char* End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  Result.append(Digits, size_t(End - Digits));
}

void appendEscapedText(std::string& Result, const String& Text) {
  // Written through a pointer into room for the longest escape of every
  // unit: appending a char at a time cost more than the cell's words.
  constexpr size_t LongestEscape = sizeof("\\u65535?") - 1;
  const size_t Start = Result.size();
  Result.resize(Start + size_t(Text.size()) * LongestEscape);
  char* Out = Result.data() + Start;
  for (QChar C : Text) {
    const char16_t Unit = C.unicode();
    if (Unit == u'\\' || Unit == u'{' || Unit == u'}') {
      *Out++ = '\\';
      *Out++ = char(Unit);
    } else if (Unit >= FirstEscapedCodeUnit) {
      *Out++ = '\\';
      *Out++ = 'u';
      // Five digits are enough for the largest unit, 65535. The question mark after the number is
      // what a reader without Unicode support shows instead.
      Out = std::to_chars(Out, Out + 5, unsigned(Unit)).ptr;
      *Out++ = '?';
    } else {
      *Out++ = char(Unit);
    }
  }
  // Cuts off the room that shorter escapes and plain characters left unused.
  Result.resize(size_t(Out - Result.data()));
}

}  // namespace

// ---------------------------------------------------------------------------
// title levels

TTitleLevelsEh BuildTitleRows(TCustomDBGridEh* Grid, const TColumnsEhList& Columns) {
  // Level 0 holds the leaves and each further level lies one step higher. Each pass lifts the
  // nodes with the lowest summed height to their parents. Say A and B, 20 high, stand under G,
  // also 20, beside a lone C of 40: level 0 is A, B, C and level 1 is G, G, C. All sums are then
  // 40 and no node has a parent, so the loop ends. Without a title tree the one level returned is
  // all null.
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
      // The sum covers the node and all it was lifted from, so a tall leaf waits, repeated from
      // level to level, until its neighbours' stacks have caught up.
      Heights[C] += Nodes[C]->Height();
      Replaced = true;
    }
    if (!Replaced) return Levels;
    Levels.push_back(Nodes);
  }
}

// Joins the equal nodes below and to the right of a cell into one block, whose text stays in its
// top left cell. Calls must go from the highest level down and from left to right, since a cell
// already joined is null and is skipped. With levels G, G, C over A, B, C, the call for G joins
// two columns, and the one for C joins two rows.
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
      // In a block both wide and high the two scans above clear only its left column and top row;
      // the cells inside would otherwise start blocks of their own.
      if (R < Level && C > Col) Levels[size_t(R)][size_t(C)] = nullptr;
      TTitleCellSidesEh& S = Sides[size_t(R)][size_t(C)];
      // Only sides between two cells of the block are suppressed; its outer edge keeps its
      // borders. Flags already set are kept.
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
  std::string Result;
  Result.reserve(size_t(Text.size()));
  appendEscapedText(Result, Text);
  // After escaping, every character is below 128, so reading the bytes as Latin-1 changes nothing.
  return String::fromLatin1(Result.data(), qsizetype(Result.size()));
}

void TDBGridEhExportAsRTF::ExportToStream(TStream* AStream, bool IsExportAll) {
  FCacheStream = std::make_unique<TExportMemoryStreamEh>();
  // Tables and measurements hold for one export only: widths, fonts and the device may differ the
  // next time.
  ColorTblList.clear();
  FColorIndexes.clear();
  FontTblList.clear();
  FColumnTwips.clear();
  FPixelsPerInch = 0;
  FSpacing = FDBGridEh->Flat() ? "12" : "24";
  const TScopeExit Release([this] {
    FCacheStream.reset();
    FPending.clear();
  });
  // Black must be the first colour entered, because PutCellBorders names colour 0 for its lines.
  ColorIndex(clBlack);
  ColorIndex(clWhite);
  ColorIndex(clBtnFace);
  TDBGridEhExport::ExportToStream(FCacheStream.get(), IsExportAll);
  // Writes what is left below the block size to the memory stream. This has to happen before
  // FStream is switched, or the end of the body would land ahead of the header.
  flush();
  // A current cell of an empty dataset writes no document at all.
  if (FCacheStream->Size() == 0) return;
  FStream = AStream;
  // The group opened here is closed by the brace that EmitDocumentEnd has already put at the end
  // of the kept body.
  PutLine("{\\rtf0\\ansi");
  PutStr("{\\colortbl");
  // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
  for (Integer RGB : ColorTblList)
    PutStr(Format("\\red%d\\green%d\\blue%d;", {RGB & 0xFF, (RGB >> 8) & 0xFF, (RGB >> 16) & 0xFF}));
  PutLine("}");
  PutStr("{\\fonttbl");
  for (size_t I = 0; I < FontTblList.size(); ++I) PutStr(Format("\\f%d\\fnil %s;", {Integer(I), FontTblList[I]}));
  PutLine("}");
  // The body is written directly to the stream, past the pending bytes, so the header must leave
  // them first.
  flush();
  AStream->WriteBuffer(FCacheStream->Memory(), FCacheStream->Size());
}

void TDBGridEhExportAsRTF::flush() {
  if (!FPending.empty()) FStream->WriteBuffer(FPending.data(), Int64(FPending.size()));
  FPending.clear();
}

void TDBGridEhExportAsRTF::PutStr(const String& Text) {
  // Control words and escaped texts are ASCII, the same bytes in every ANSI
  // code page: they skip the conversion.  Only a font name may need it.
  const qsizetype Start = qsizetype(FPending.size());
  for (QChar C : Text) {
    if (C.unicode() >= FirstEscapedCodeUnit) {
      // Takes back the characters of this text already added, since the whole text is converted
      // and appended at once.
      FPending.resize(size_t(Start));
      const QByteArray Bytes = AnsiString(Text).Bytes();
      FPending.append(Bytes.constData(), size_t(Bytes.size()));
      return;
    }
    FPending += char(C.unicode());
  }
}

void TDBGridEhExportAsRTF::PutStr(const char* Text) { FPending += Text; }

void TDBGridEhExportAsRTF::PutLine(const String& Text) {
  PutStr(Text);
  PutStr("\r\n");
}

void TDBGridEhExportAsRTF::PutLine(const char* Text) {
  PutStr(Text);
  PutStr("\r\n");
}

Integer TDBGridEhExportAsRTF::ColorIndex(TColor Color) {
  // A system colour's RGB is looked up: each colour once an export.
  for (const auto& [Known, Index] : FColorIndexes)
    if (Known == Color) return Index;
  const Integer RGB = ColorToRGB(Color);
  // Different colour values with the same RGB share one table entry. Entries are only appended
  // during an export, so an index already written into the body stays valid.
  auto Found = std::find(ColorTblList.begin(), ColorTblList.end(), RGB);
  if (Found == ColorTblList.end()) Found = ColorTblList.insert(ColorTblList.end(), RGB);
  const auto Index = Integer(Found - ColorTblList.begin());
  FColorIndexes.emplace_back(Color, Index);
  return Index;
}

Integer TDBGridEhExportAsRTF::FontIndex(const String& Name) {
  const auto Found = std::find(FontTblList.begin(), FontTblList.end(), Name);
  if (Found != FontTblList.end()) return Integer(Found - FontTblList.begin());
  FontTblList.push_back(Name);
  return Integer(FontTblList.size() - 1);
}

const char* TDBGridEhExportAsRTF::AlignmentToRTF(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return "\\qr";
    case taCenter: return "\\qc";
    default: return "\\ql";
  }
}

Integer TDBGridEhExportAsRTF::pixelsPerInch() {
  // The device does not change during an export; asking it per cell cost
  // a tenth of the export.
  if (FPixelsPerInch == 0) FPixelsPerInch = gdi::GetDeviceCaps(FDBGridEh->Canvas()->Handle(), gdi::LOGPIXELSX);
  return FPixelsPerInch;
}

Integer TDBGridEhExportAsRTF::columnTwips(TColumnEh* Column) {
  // A column's width measures text when it follows its field: once an export.
  for (const auto& [Known, Twips] : FColumnTwips)
    if (Known == Column) return Twips;
  // A twip is 1/1440 inch: at 96 pixels per inch a column 120 pixels wide gives 1800. Fractions
  // are cut off.
  const auto Twips = Integer(std::trunc(double(Column->Width()) / pixelsPerInch() * TwipsPerInch));
  FColumnTwips.emplace_back(Column, Twips);
  return Twips;
}

std::string TDBGridEhExportAsRTF::multiTitleSpacing() {
  // Half the title margin in twips, less 20, without its sign. At 96 pixels per inch a margin of 6
  // gives 45 - 20 = 25, and a margin of 0 gives 20.
  const double Twips = double(FDBGridEh->VTitleMargin()) / 2 / pixelsPerInch() * TwipsPerInch - 20;
  std::string Result;
  appendDecimal(Result, std::abs(Int64(std::trunc(Twips))));
  return Result;
}

void TDBGridEhExportAsRTF::PutCellBorders(const TTitleCellSidesEh& Suppressed) {
  const struct {
    bool Off;
    const char* Words;
  } Sides[] = {{Suppressed.Left, "\\clbrdrl\\brdrs\\brdrcf0\r\n"},
               {Suppressed.Top, "\\clbrdrt\\brdrs\\brdrcf0\r\n"},
               {Suppressed.Bottom, "\\clbrdrb\\brdrs\\brdrcf0\r\n"},
               {Suppressed.Right, "\\clbrdrr\\brdrs\\brdrcf0\r\n"}};
  for (const auto& Side : Sides)
    if (!Side.Off) PutStr(Side.Words);
}

void TDBGridEhExportAsRTF::putCellDefinition(TColumnEh* Column, TColor Background,
                                             const TTitleCellSidesEh& Suppressed) {
  PutCellBorders(Suppressed);
  PutStr("\\clshdng10000\\clcfpat");
  appendDecimal(FPending, ColorIndex(Background));
  // RTF wants each cell's right edge measured from the row's start, not its width, so widths add
  // up: columns of 1440 and 720 twips end at 1440 and 2160. putRowStart sets the sum back to 0.
  FRunningWidth += columnTwips(Column);
  PutStr("\\cellx");
  appendDecimal(FPending, FRunningWidth);
  PutStr("\r\n");
}

void TDBGridEhExportAsRTF::putRowStart() {
  PutLine("\\trowd\\trgaph40");
  FRunningWidth = 0;
}

void TDBGridEhExportAsRTF::putRowEnd() {
  // The closing brace ends the group that the caller opened with "{\trrh0" after the cell
  // definitions.
  PutLine("\\pard\\intbl\\row}");
  // Checked at row ends only, so the pending bytes can exceed the block size by up to one row.
  if (FPending.size() >= PendingBlockSize) flush();
}

void TDBGridEhExportAsRTF::PutFontAndText(TFont* Font, const String& Text, TColor Background) {
  PutStr("\\fs");
  // RTF counts font sizes in half points, so size 10 is written as 20.
  appendDecimal(FPending, Font->Size() * 2);
  const TFontStyles Style = Font->Style();
  if (Style.Contains(fsBold)) PutStr("\\b");
  if (Style.Contains(fsItalic)) PutStr("\\i");
  if (Style.Contains(fsStrikeOut)) PutStr("\\strike");
  if (Style.Contains(fsUnderline)) PutStr("\\ul");
  PutStr("\\f");
  appendDecimal(FPending, FontIndex(Font->Name()));
  PutStr("\\cf");
  appendDecimal(FPending, ColorIndex(Font->Color()));
  PutStr("\\cb");
  appendDecimal(FPending, ColorIndex(Background));
  // The space ends the last control word. Without it a text starting with a digit would join the
  // number before it: "5" after "\cb1" would read as "\cb15".
  PutStr(" ");
  appendEscapedText(FPending, Text);
}

void TDBGridEhExportAsRTF::putCell(TAlignment Alignment, const std::string& Spacing, TFont* Font,
                                   const String& Text, TColor Background) {
  // The inner group keeps alignment, spacing and font styles to this cell, so no style has to be
  // switched off for the next one. An empty Spacing leaves the spacing words out.
  PutStr("\\pard\\intbl{");
  PutStr(AlignmentToRTF(Alignment));
  if (!Spacing.empty()) {
    PutStr("\\sb");
    FPending += Spacing;
    PutStr("\\sa");
    FPending += Spacing;
  }
  PutFontAndText(Font, Text, Background);
  PutLine("\\cell}");
}

void TDBGridEhExportAsRTF::EmitDocumentEnd() { PutStr("}"); }

void TDBGridEhExportAsRTF::EmitDataRow(const TColumnsEhList& ColumnsList) {
  putRowStart();
  // All cell definitions must stand before the first cell text; the base class then goes through
  // the columns again to emit the texts.
  for (TColumnEh* Column : ColumnsList) putCellDefinition(Column, dataCellBackground(Column), {});
  PutLine("{\\trrh0");
  TDBGridEhExport::EmitDataRow(ColumnsList);
  putRowEnd();
}

void TDBGridEhExportAsRTF::EmitDataCell(TColumnEh*, TColCellParamsEh* CellParams) {
  putCell(CellParams->Alignment, FSpacing, CellParams->Font, CellParams->Text, CellParams->Background);
}

void TDBGridEhExportAsRTF::EmitFooterRow(const TColumnsEhList& ColumnsList, Integer FooterNo) {
  putRowStart();
  for (size_t I = 0; I < ColumnsList.size(); ++I) {
    TFont Font;
    TColor Color;
    TAlignment Alignment;
    // Called here for the background colour alone; the font and alignment it fills in are not used
    // for the definition.
    footerCellText(ColumnsList[I], Integer(I), FooterNo, &Font, Color, Alignment);
    putCellDefinition(ColumnsList[I], Color, {});
  }
  PutLine("{\\trrh0");
  TDBGridEhExport::EmitFooterRow(ColumnsList, FooterNo);
  putRowEnd();
}

void TDBGridEhExportAsRTF::EmitFooterCell(Integer, Integer, TColumnEh*, TFont* AFont, TColor Background,
                                          TAlignment Alignment, const String& Text) {
  putCell(Alignment, FSpacing, AFont, Text, Background);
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
    putCell(Column->Title()->Alignment(), FSpacing, Column->Title()->Font(), Column->Title()->Caption(),
            Column->Title()->Color());
  putRowEnd();
}

void TDBGridEhExportAsRTF::putMultiTitleRows(const TColumnsEhList& Columns) {
  TTitleLevelsEh Levels = BuildTitleRows(FDBGridEh, Columns);
  TTitleSidesEh Sides(Levels.size(), std::vector<TTitleCellSidesEh>(Columns.size()));
  // The highest level is the top title row, so it is written first. Blocks reach down into lower
  // levels, whose suppressed sides are thus known before those rows are written.
  for (Integer Level = Integer(Levels.size()) - 1; Level >= 0; --Level) {
    // The whole level is merged before any cell is defined, because a block also sets the sides of
    // cells to its right.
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
      // A cell joined into a block has no node left; it still gets an empty text, since the row
      // needs one cell for each definition.
      putCell(taCenter, Node ? multiTitleSpacing() : std::string(), Font, Node ? Node->Text() : String(), Background);
    }
    putRowEnd();
  }
}
