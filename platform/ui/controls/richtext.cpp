#include "platform/ui/controls/richtext.h"

#include "platform/rtl/ansistring.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

// RTF numbers are 16- or 32-bit in practice; longer digit strings are
// clamped, never overflowed.
constexpr std::int64_t MaxRtfNumber = 0x7FFFFFFF;
// A control word is at most 32 letters; a longer one is malformed and is
// read as an unknown word.
constexpr int MaxControlWordLength = 32;
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 3276;  // 1638 points, the largest size a font takes
constexpr Cardinal CodePageWesternEurope = 1252;
constexpr int CharsetCyrillic = 204;
constexpr Cardinal CodePageCyrillic = 1251;

enum class TDestination { Text, FontTable, ColorTable, Skip };

struct TGroupState {
  TRichCharFormat Format;
  TEncoding* Encoding = nullptr;  // for \'hh and raw 8-bit bytes; null: the document's
  TRichAlignment Alignment = TRichAlignment::Left;
  int FirstIndent = 0, LeftIndent = 0, RightIndent = 0;
  bool Bullet = false;
  TDestination Destination = TDestination::Text;
  int UnicodeSkip = 1;
  bool Ignorable = false;  // the group began with \*
};

struct TFontEntry {
  String Name;
  TEncoding* Encoding = nullptr;
};

struct TColorEntry {
  int Red = 0, Green = 0, Blue = 0;
  bool Set = false;
};

bool isLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool isDigit(char C) { return C >= '0' && C <= '9'; }

int hexValue(char C) {
  if (isDigit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool isSkippedDestination(QByteArrayView Word) {
  static const char* const Skipped[] = {
      "info",      "stylesheet", "pict",      "header",   "headerl",   "headerr",     "headerf",
      "footer",    "footerl",    "footerr",   "footerf",  "footnote",  "object",      "listtable",
      "listoverridetable", "revtbl", "rsidtbl", "generator", "themedata", "colorschememapping",
      "latentstyles", "datastore", "xmlnstbl", "fldinst",  "filetbl",   "private",     "annotation",
      "atnid",     "atnauthor",  "bkmkstart", "bkmkend",  "nonshppict", "shppict",    "author",
      "operator",  "title",      "subject",   "keywords", "comment",   "doccomm",     "company"};
  return std::any_of(std::begin(Skipped), std::end(Skipped), [&](const char* S) { return Word == S; });
}

TEncoding* encodingOf(Cardinal CodePage) {
  try {
    return TEncoding::GetEncoding(CodePage);
  } catch (const EEncodingError&) {
    return nullptr;  // an unknown code page reads as the document's
  }
}

class TRtfReader {
public:
  explicit TRtfReader(const QByteArray& Rtf) : FIn(Rtf), FAnsi(TEncoding::GetEncoding(CodePageWesternEurope)) {}

  TRichDocument Read() {
    FStack.push_back(TGroupState{});
    while (FPos < FIn.size() && !FStopped) step();
    if (!FParagraph.Runs.empty()) endParagraph();
    return std::move(FDocument);
  }

private:
  TGroupState& state() { return FStack.back(); }

  void step() {
    const char C = FIn[FPos++];
    switch (C) {
      case '{': openGroup(); break;
      case '}': closeGroup(); break;
      case '\\': control(); break;
      case '\r':
      case '\n': break;
      default: rawByte(C);
    }
  }

  void openGroup() {
    if (int(FStack.size()) >= MaxRtfGroupDepth) {
      FStopped = true;
      return;
    }
    FStack.push_back(state());
    state().Ignorable = false;
    FSkipChars = 0;
  }

  void closeGroup() {
    if (state().Destination == TDestination::FontTable) commitFont();
    // The document's group closes: the reading ends, and a last paragraph
    // without \par keeps the properties it was written with.
    if (FStack.size() == 2) {
      if (!FParagraph.Runs.empty()) endParagraph();
      FStopped = true;
    }
    if (FStack.size() > 1) FStack.pop_back();
    FSkipChars = 0;
  }

  void control() {
    if (FPos >= FIn.size()) return;
    const char C = FIn[FPos];
    if (!isLetter(C)) {
      ++FPos;
      symbol(C);
      return;
    }
    const qsizetype Start = FPos;
    while (FPos < FIn.size() && isLetter(FIn[FPos])) ++FPos;
    const qsizetype Length = FPos - Start;
    const QByteArrayView Word(FIn.constData() + Start, Length > MaxControlWordLength ? 0 : Length);
    bool HasParam = false;
    const int Param = number(HasParam);
    if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;
    word(Word, HasParam, Param);
  }

  int number(bool& HasParam) {
    bool Negative = false;
    if (FPos < FIn.size() && FIn[FPos] == '-' && FPos + 1 < FIn.size() && isDigit(FIn[FPos + 1])) {
      Negative = true;
      ++FPos;
    }
    std::int64_t Value = 0;
    while (FPos < FIn.size() && isDigit(FIn[FPos])) {
      HasParam = true;
      Value = std::min(Value * 10 + (FIn[FPos++] - '0'), MaxRtfNumber);
    }
    return int(Negative ? -Value : Value);
  }

  void symbol(char C) {
    switch (C) {
      case '*': state().Ignorable = true; break;
      case '\'': hexByte(); break;
      case '~': character(u'\x00A0'); break;
      case '_': character(u'\x2011'); break;
      case '\r':
      case '\n': word("par", false, 0); break;
      case '-': break;  // an optional hyphen shows only at a line end
      default: character(QChar(uchar(C)));
    }
  }

  void hexByte() {
    int Value = 0;
    for (int I = 0; I < 2; ++I) {
      const int Digit = FPos < FIn.size() ? hexValue(FIn[FPos]) : -1;
      if (Digit < 0) return;  // malformed: the byte is dropped
      Value = Value * 16 + Digit;
      ++FPos;
    }
    rawByte(char(Value));
  }

  void rawByte(char C) {
    if (uchar(C) < 0x80) {
      if (C == '\t') character(u'\t');
      else if (uchar(C) >= 0x20) character(QChar(uchar(C)));
      return;
    }
    TEncoding* Encoding = state().Encoding ? state().Encoding : FAnsi;
    const Byte B = Byte(C);
    const String S = Encoding->GetString(&B, 1);
    character(S.isEmpty() ? QChar(u'?') : S[0]);
  }

  // A character of the current destination; the fallback characters after a
  // \uN are dropped here.
  void character(QChar C) {
    if (FSkipChars > 0) {
      --FSkipChars;
      return;
    }
    switch (state().Destination) {
      case TDestination::Text: text(C); break;
      case TDestination::FontTable:
        if (C == u';') commitFont();
        else FFontName += C;
        break;
      case TDestination::ColorTable:
        if (C == u';') {
          FColors.push_back(FColor);
          FColor = {};
        }
        break;
      case TDestination::Skip: break;
    }
  }

  void text(QChar C) {
    std::vector<TRichRun>& Runs = FParagraph.Runs;
    if (Runs.empty() || !(Runs.back().Format == state().Format)) Runs.push_back({state().Format, String()});
    Runs.back().Text += C;
  }

  void endParagraph() {
    const TGroupState& S = state();
    FParagraph.Alignment = S.Alignment;
    FParagraph.FirstIndent = S.FirstIndent;
    FParagraph.LeftIndent = S.LeftIndent;
    FParagraph.RightIndent = S.RightIndent;
    FParagraph.Bullet = S.Bullet;
    FDocument.Paragraphs.push_back(std::move(FParagraph));
    FParagraph = {};
  }

  void commitFont() {
    if (FFontNumber < 0) return;
    TFontEntry& Entry = FFonts[FFontNumber];
    Entry.Name = FFontName.trimmed();
    Entry.Encoding = FFontEncoding;
    FFontName.clear();
    FFontNumber = -1;
    FFontEncoding = nullptr;
  }

  void setFont(int Number) {
    const auto It = FFonts.find(Number);
    if (It == FFonts.end()) return;
    state().Format.FontName = It->second.Name;
    state().Encoding = It->second.Encoding;
  }

  void setColor(int Index) {
    const bool Known = Index > 0 && Index < int(FColors.size()) && FColors[Index].Set;
    const TColorEntry& E = Known ? FColors[Index] : TColorEntry{};
    state().Format.Color = Known ? TColor(E.Red | (E.Green << 8) | (E.Blue << 16)) : clDefault;
  }

  // Bullets are marked from inside their own group ({\pntext ...}, {\*\pn ...}),
  // so the mark goes to the paragraph's group around it.
  void markBullet() {
    const std::size_t Outer = FStack.size() >= 2 ? FStack.size() - 2 : 0;
    FStack[Outer].Bullet = true;
    state().Bullet = true;
  }

  void destination(TDestination D) { state().Destination = D; }

  void word(QByteArrayView W, bool HasParam, int P) {
    TGroupState& S = state();
    TRichCharFormat& F = S.Format;
    const bool On = !HasParam || P != 0;
    if (S.Destination == TDestination::Skip) {
      if (W == "bin") binary(HasParam ? P : 0);
      return;
    }
    if (S.Destination == TDestination::FontTable) {
      if (W == "f") {
        commitFont();
        FFontNumber = std::max(P, 0);
      } else if (W == "fcharset") {
        // other character sets read in the document's code page
        FFontEncoding = P == CharsetCyrillic ? encodingOf(CodePageCyrillic) : nullptr;
      } else if (W == "u") {
        unicode(P);
      } else if (S.Ignorable || isSkippedDestination(W)) {
        destination(TDestination::Skip);
      }
      return;
    }
    if (S.Destination == TDestination::ColorTable) {
      const int Component = std::clamp(P, 0, 255);
      if (W == "red") FColor.Red = Component, FColor.Set = true;
      else if (W == "green") FColor.Green = Component, FColor.Set = true;
      else if (W == "blue") FColor.Blue = Component, FColor.Set = true;
      return;
    }
    if (W == "par") endParagraph();
    else if (W == "line") character(u'\v');
    else if (W == "tab") character(u'\t');
    else if (W == "u") unicode(P);
    else if (W == "uc") S.UnicodeSkip = std::clamp(P, 0, MaxRtfUnicodeSkip);
    else if (W == "b") F.Bold = On;
    else if (W == "i") F.Italic = On;
    else if (W == "ul" || W == "uld" || W == "uldb" || W == "ulw" || W == "uldash") F.Underline = On;
    else if (W == "ulnone") F.Underline = false;
    else if (W == "strike") F.StrikeOut = On;
    else if (W == "f") setFont(P);
    else if (W == "fs") F.HalfPoints = std::clamp(P, MinHalfPoints, MaxHalfPoints);
    else if (W == "cf") setColor(P);
    else if (W == "plain") plain();
    else if (W == "pard") pard();
    else if (W == "ql") S.Alignment = TRichAlignment::Left;
    else if (W == "qc") S.Alignment = TRichAlignment::Center;
    else if (W == "qr") S.Alignment = TRichAlignment::Right;
    else if (W == "qj") S.Alignment = TRichAlignment::Justify;
    else if (W == "fi") S.FirstIndent = P;
    else if (W == "li") S.LeftIndent = P;
    else if (W == "ri") S.RightIndent = P;
    else if (W == "deff") FDefaultFont = P;
    else if (W == "ansicpg") ansiCodePage(P);
    else if (W == "bin") binary(HasParam ? P : 0);
    else if (W == "emdash") character(u'\x2014');
    else if (W == "endash") character(u'\x2013');
    else if (W == "bullet") character(u'\x2022');
    else if (W == "lquote") character(u'\x2018');
    else if (W == "rquote") character(u'\x2019');
    else if (W == "ldblquote") character(u'\x201C');
    else if (W == "rdblquote") character(u'\x201D');
    else if (W == "fonttbl") destination(TDestination::FontTable);
    else if (W == "colortbl") destination(TDestination::ColorTable);
    else if (W == "pntext" || W == "pn") {
      markBullet();
      destination(TDestination::Skip);
    } else if (S.Ignorable || isSkippedDestination(W)) {
      destination(TDestination::Skip);
    }
  }

  void unicode(int P) {
    const int Code = P < 0 ? P + 0x10000 : P;
    if (Code >= 0 && Code <= 0xFFFF) character(QChar(char16_t(Code)));
    FSkipChars = state().UnicodeSkip;
  }

  void plain() {
    TRichCharFormat& F = state().Format;
    F = TRichCharFormat{};
    setFont(FDefaultFont);
  }

  void pard() {
    TGroupState& S = state();
    S.Alignment = TRichAlignment::Left;
    S.FirstIndent = S.LeftIndent = S.RightIndent = 0;
    S.Bullet = false;
  }

  void ansiCodePage(int P) {
    if (TEncoding* E = encodingOf(Cardinal(std::max(P, 0))); E && E->IsSingleByte()) FAnsi = E;
  }

  // \binN: N raw bytes follow; a count beyond the data ends the reading.
  void binary(int Count) {
    if (Count < 0 || Count > FIn.size() - FPos) {
      FStopped = true;
      return;
    }
    FPos += Count;
  }

  const QByteArray& FIn;
  qsizetype FPos = 0;
  bool FStopped = false;
  TEncoding* FAnsi;
  std::vector<TGroupState> FStack;
  int FSkipChars = 0;
  TRichDocument FDocument;
  TRichParagraph FParagraph;
  std::map<int, TFontEntry> FFonts;
  int FFontNumber = -1;
  String FFontName;
  TEncoding* FFontEncoding = nullptr;
  int FDefaultFont = 0;
  std::vector<TColorEntry> FColors;
  TColorEntry FColor;
};

class TRtfWriter {
public:
  explicit TRtfWriter(const TRichDocument& Document) : FDocument(Document) {}

  QByteArray Write() {
    collectTables();
    FOut += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (int I = 0; I < int(FFonts.size()); ++I) {
      FOut += "{\\f" + QByteArray::number(I) + "\\fnil ";
      escaped(String(FFonts[I]).remove(u';'));
      FOut += ";}";
    }
    FOut += "}";
    if (!FColors.empty()) {
      FOut += "{\\colortbl ;";
      for (TColor C : FColors) {
        const Integer Rgb = ColorToRGB(C);
        FOut += "\\red" + QByteArray::number(Rgb & 0xFF) + "\\green" + QByteArray::number((Rgb >> 8) & 0xFF) +
                "\\blue" + QByteArray::number((Rgb >> 16) & 0xFF) + ";";
      }
      FOut += "}";
    }
    FOut += "\r\n";
    for (const TRichParagraph& P : FDocument.Paragraphs) paragraph(P);
    FOut += "}";
    return FOut;
  }

private:
  void collectTables() {
    for (const TRichParagraph& P : FDocument.Paragraphs)
      for (const TRichRun& R : P.Runs) {
        if (!FFonts.contains(R.Format.FontName)) FFonts.append(R.Format.FontName);
        if (R.Format.Color != clDefault && std::find(FColors.begin(), FColors.end(), R.Format.Color) == FColors.end())
          FColors.push_back(R.Format.Color);
      }
    if (FFonts.isEmpty()) FFonts.append(TRichCharFormat{}.FontName);
  }

  void paragraph(const TRichParagraph& P) {
    static const char* const Alignments[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    FOut += "\\pard";
    FOut += Alignments[int(P.Alignment)];
    if (P.FirstIndent) FOut += "\\fi" + QByteArray::number(P.FirstIndent);
    if (P.LeftIndent) FOut += "\\li" + QByteArray::number(P.LeftIndent);
    if (P.RightIndent) FOut += "\\ri" + QByteArray::number(P.RightIndent);
    if (P.Bullet) FOut += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}";
    for (const TRichRun& R : P.Runs) run(R);
    FOut += "\\par\r\n";
  }

  void run(const TRichRun& R) {
    const TRichCharFormat& F = R.Format;
    const auto flag = [this](const char* On, const char* Off, bool Value) { FOut += Value ? On : Off; };
    FOut += "\\f" + QByteArray::number(FFonts.indexOf(F.FontName)) + "\\fs" + QByteArray::number(F.HalfPoints);
    flag("\\b", "\\b0", F.Bold);
    flag("\\i", "\\i0", F.Italic);
    flag("\\ul", "\\ulnone", F.Underline);
    flag("\\strike", "\\strike0", F.StrikeOut);
    const auto Color = std::find(FColors.begin(), FColors.end(), F.Color);
    FOut += "\\cf" + QByteArray::number(Color == FColors.end() ? 0 : int(Color - FColors.begin()) + 1);
    FOut += ' ';
    escaped(R.Text);
  }

  void escaped(const String& Text) {
    for (QChar C : Text) {
      const char16_t U = C.unicode();
      if (U == u'\\' || U == u'{' || U == u'}') {
        FOut += '\\';
        FOut += char(U);
      } else if (U == u'\t') {
        FOut += "\\tab ";
      } else if (U == u'\v') {
        FOut += "\\line ";
      } else if (U >= 0x20 && U < 0x7F) {
        FOut += char(U);
      } else if (U >= 0x80 || U == 0x7F) {
        FOut += "\\u" + QByteArray::number(std::int16_t(U)) + "?";
      }
    }
  }

  const TRichDocument& FDocument;
  QByteArray FOut;
  QStringList FFonts;
  std::vector<TColor> FColors;
};

}  // namespace

String TRichParagraph::Text() const {
  String Result;
  for (const TRichRun& R : Runs) Result += R.Text;
  return Result;
}

String TRichDocument::PlainText() const {
  QStringList Lines;
  for (const TRichParagraph& P : Paragraphs) Lines.append(P.Text());
  return Lines.join(QStringLiteral("\r\n"));
}

bool IsRtfText(const QByteArray& Bytes) { return Bytes.startsWith("{\\rtf") || Bytes.startsWith("{urtf"); }

TRichDocument ReadRtf(const QByteArray& Rtf) { return TRtfReader(Rtf).Read(); }

QByteArray WriteRtf(const TRichDocument& Document) { return TRtfWriter(Document).Write(); }

TRichDocument PlainTextToRichDocument(const String& Text, const TRichCharFormat& Format) {
  TRichDocument Result;
  String Normal = Text;
  Normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const String& Line : Normal.split(u'\n')) {
    TRichParagraph P;
    if (!Line.isEmpty()) P.Runs.push_back({Format, Line});
    Result.Paragraphs.push_back(std::move(P));
  }
  return Result;
}
