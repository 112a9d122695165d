#include "platform/ui/controls/richtext.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/format.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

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

// The code page of each font character set (\fcharset) whose bytes the
// reader can decode; any other set reads in the document's code page.
constexpr struct {
  int Charset;
  Cardinal CodePage;
} CharsetCodePages[] = {{0, 1252}, {161, 1253}, {204, 1251}, {238, 1250}};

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

// Text bytes (and chars, when written) that stand for themselves in the text
// destination.  A byte above 0x7F reads here as a char above 0xFF7F.
constexpr bool isPlainText(char16_t C) { return C >= 0x20 && C < 0x7F && C != u'\\' && C != u'{' && C != u'}'; }

// The same for a byte of the input, by a table: the test runs for every byte
// of the text.
bool isPlainByte(char C) {
  static constexpr auto Plain = [] {
    std::array<bool, 256> Table{};
    for (int B = 0; B < 256; ++B) Table[std::size_t(B)] = isPlainText(char16_t(B));
    return Table;
  }();
  return Plain[uchar(C)];
}

// The same for a char of a run's text, as the writer scans it.
bool isPlainChar(char16_t C) { return C < 0x80 && isPlainByte(char(C)); }

bool isLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool isDigit(char C) { return C >= '0' && C <= '9'; }

int hexValue(char C) {
  if (isDigit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The control words the reader knows.
enum class TWord {
  Unknown, Skipped,  // Skipped: a destination whose content is not read
  Par, Line, Tab, U, Uc, B, I, Ul, UlNone, Strike, F, Fs, Cf, Plain, Pard, Ql, Qc, Qr, Qj, Fi, Li, Ri, Deff,
  AnsiCpg, Bin, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, FontTbl, ColorTbl, PnText, Pn,
  Red, Green, Blue, FCharset, Cell, Row
};

// The words in an open-addressed table made once, keyed by their first eight
// letters read as one number: the dispatch is the reader's hottest path,
// where a general hash map's hashing and probing, or comparing letter by
// letter, cost more than reading the word.
class TWordTable {
public:
  TWordTable() {
    for (const auto& [Name, Word] : std::initializer_list<std::pair<std::string_view, TWord>>{
             {"u", TWord::U}, {"b", TWord::B}, {"i", TWord::I}, {"f", TWord::F}, {"fs", TWord::Fs},
             {"cf", TWord::Cf}, {"ul", TWord::Ul}, {"uc", TWord::Uc}, {"ql", TWord::Ql}, {"qc", TWord::Qc},
             {"qr", TWord::Qr}, {"qj", TWord::Qj}, {"fi", TWord::Fi}, {"li", TWord::Li}, {"ri", TWord::Ri},
             {"pn", TWord::Pn}, {"par", TWord::Par}, {"line", TWord::Line}, {"tab", TWord::Tab},
             {"uld", TWord::Ul}, {"uldb", TWord::Ul}, {"ulw", TWord::Ul}, {"uldash", TWord::Ul},
             {"ulnone", TWord::UlNone}, {"strike", TWord::Strike}, {"plain", TWord::Plain}, {"pard", TWord::Pard},
             {"deff", TWord::Deff}, {"ansicpg", TWord::AnsiCpg}, {"bin", TWord::Bin}, {"emdash", TWord::EmDash},
             {"endash", TWord::EnDash}, {"bullet", TWord::Bullet}, {"lquote", TWord::LQuote},
             {"rquote", TWord::RQuote}, {"ldblquote", TWord::LDblQuote}, {"rdblquote", TWord::RDblQuote},
             {"fonttbl", TWord::FontTbl}, {"colortbl", TWord::ColorTbl}, {"pntext", TWord::PnText},
             {"red", TWord::Red}, {"green", TWord::Green}, {"blue", TWord::Blue}, {"fcharset", TWord::FCharset},
             {"cell", TWord::Cell}, {"row", TWord::Row}})
      add(Name, Word);
    for (const char* Name :
         {"info", "stylesheet", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
          "footerf", "footnote", "object", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
          "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "fldinst", "filetbl",
          "private", "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "nonshppict", "shppict", "author",
          "operator", "title", "subject", "keywords", "comment", "doccomm", "company"})
      add(Name, TWord::Skipped);
  }

  // Word is the whole word, Key its first eight letters as keyOf reads them.
  TWord Find(std::uint64_t Key, std::string_view Word) const {
    for (std::size_t Slot = hash(Key);; Slot = (Slot + 1) & SlotMask) {
      const TEntry& E = FEntries[Slot];
      if (E.Name.empty()) return TWord::Unknown;
      // no letter is a zero byte, so up to eight letters equal keys are equal words
      if (E.Key == Key && E.Name.size() == Word.size() && (Word.size() <= 8 || E.Name == Word)) return E.Word;
    }
  }

  // The first eight bytes at Word (all of a shorter word's, then zeros),
  // the first lowest.  Those of the input are read in one load when eight
  // bytes are left, whatever the word's length.
  static std::uint64_t keyOf(std::string_view Word, const char* End) {
    std::uint64_t Key = 0;
    if (End - Word.data() < 8) {
      std::memcpy(&Key, Word.data(), Word.size());
      return Key;
    }
    std::memcpy(&Key, Word.data(), 8);
    return Word.size() >= 8 ? Key : Key & ((std::uint64_t(1) << (8 * Word.size())) - 1);
  }

private:
  static_assert(std::endian::native == std::endian::little, "keys are read first byte lowest");
  // Three times the words the table holds, so a probe rarely goes on.
  static constexpr std::size_t SlotCount = 256, SlotMask = SlotCount - 1;

  struct TEntry {
    std::string_view Name;
    std::uint64_t Key = 0;
    TWord Word = TWord::Unknown;
  };

  // The top bits of a product, which every letter of the key reaches.
  static std::size_t hash(std::uint64_t Key) { return std::size_t((Key * 0x9E3779B97F4A7C15ull) >> 56); }

  void add(std::string_view Name, TWord Word) {
    const std::uint64_t Key = keyOf(Name, Name.data() + Name.size());
    std::size_t Slot = hash(Key);
    while (!FEntries[Slot].Name.empty()) Slot = (Slot + 1) & SlotMask;
    FEntries[Slot] = {Name, Key, Word};
  }

  std::array<TEntry, SlotCount> FEntries{};
};

// Word lies in an input that ends at End.
TWord lookupWord(std::string_view Word, const char* End) {
  if (Word.size() > MaxControlWordLength) return TWord::Unknown;
  static const TWordTable Table;
  return Table.Find(TWordTable::keyOf(Word, End), Word);
}

// A control word as read: which it is, its number, and the bytes it takes
// after its backslash, the space that ends it included.
struct TToken {
  TWord Word = TWord::Unknown;
  bool HasParam = false;
  int Param = 0;
  qsizetype Length = 0;
};

// The control words read last, keyed by the eight bytes after their
// backslash.  A document repeats the same few words in the same order (every
// run's format, every char written as \uN), so most words are found here and
// their letters, number and the word table are not read again.  A word is
// kept when the bytes that decide it (itself and what ended it) lie within
// the eight: those bytes alone then give it.
class TTokenCache {
public:
  // The word at the eight bytes Window, or null.
  const TToken* Find(std::uint64_t Window) const {
    const TEntry& E = FEntries[slot(Window)];
    return (Window & E.Mask) == E.Bytes ? &E.Token : nullptr;
  }

  // T was read from Window; Decided: the bytes that decide it.
  void Keep(std::uint64_t Window, const TToken& T, qsizetype Decided) {
    if (Decided == 0 || Decided > 8) return;
    const std::uint64_t Mask = Decided == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * Decided)) - 1;
    FEntries[slot(Window)] = {Window & Mask, Mask, T};
  }

private:
  static constexpr std::size_t SlotCount = 256;
  struct TEntry {
    std::uint64_t Bytes = 1, Mask = 0;  // an empty entry: no window matches
    TToken Token;
  };
  static std::size_t slot(std::uint64_t Window) { return std::size_t((Window * 0x9E3779B97F4A7C15ull) >> 56); }

  std::array<TEntry, SlotCount> FEntries{};
};

// The rows of format words read last, keyed by the eight bytes after their
// first backslash.  A writer puts the same row before every run of a format
// ("\\f0\\fs20\\b0\\i0 ..."): met again, its words are taken from here in one
// step instead of one by one, and only their meaning is given again.
class TFormatRows {
public:
  static constexpr qsizetype MaxBytes = 64;
  static constexpr int MaxWords = 12;

  struct TRow {
    std::array<char, MaxBytes> Bytes{};  // from the first letter on
    qsizetype Length = 0;   // the bytes the row takes
    qsizetype Decided = 0;  // the bytes that decide it, as the reader's decidingBytes counts them
    int Count = 0;
    std::array<TToken, MaxWords> Words{};
  };

  // The row that the bytes from Start on are, or null; Window: the eight bytes at Start.
  const TRow* Find(std::uint64_t Window, const char* Start, const char* End) const {
    if (FRows.empty()) return nullptr;
    const TRow& R = FRows[slot(Window)];
    if (R.Decided == 0 || End - Start < R.Decided || std::memcmp(Start, R.Bytes.data(), std::size_t(R.Decided)) != 0)
      return nullptr;
    return &R;
  }

  void Keep(std::uint64_t Window, const TRow& Row) {
    if (FRows.empty()) FRows.resize(SlotCount);
    FRows[slot(Window)] = Row;
  }

private:
  static constexpr std::size_t SlotCount = 16;
  static std::size_t slot(std::uint64_t Window) { return std::size_t((Window * 0x9E3779B97F4A7C15ull) >> 60); }

  std::vector<TRow> FRows;  // made with the first row: most texts a reader reads are short
};

TEncoding* encodingOf(Cardinal CodePage) {
  try {
    return TEncoding::GetEncoding(CodePage);
  } catch (const EEncodingError&) {
    return nullptr;  // an unknown code page reads as the document's
  }
}

TEncoding* charsetEncoding(int Charset) {
  for (const auto& E : CharsetCodePages)
    if (E.Charset == Charset) return encodingOf(E.CodePage);
  return nullptr;
}

class TRtfReader {
public:
  explicit TRtfReader(const QByteArray& Rtf)
      : FIn(Rtf), FBegin(Rtf.constData()), FEnd(FBegin + Rtf.size()),
        FAnsi(TEncoding::GetEncoding(CodePageWesternEurope)) {}

  TRichDocument Read() {
    FStack.push_back(TGroupState{});
    // Some writers open the document "{urtf" where RTF has "{\rtf".
    if (FIn.startsWith("{urtf")) {
      FPos = 1;
      openGroup();
      control();
    }
    while (FPos < size() && !FStopped) step();
    if (!FRuns.empty()) endParagraph();
    if (!FStopped)
      fault(QStringLiteral("the document's group is not closed (%d bytes, truncated)"), {FIn.size()});
    return std::move(FDocument);
  }

  // Why the reading stopped before the document's group closed; empty when
  // it closed.
  const String& Fault() const { return FFault; }

private:
  TGroupState& state() { return FStack.back(); }

  void step() {
    const char C = FBegin[FPos++];
    switch (C) {
      case '{': openGroup(); break;
      case '}': closeGroup(); break;
      case '\\': control(); break;
      case '\r':
      case '\n': break;
      default:
        if (isPlainByte(C) && FSkipChars == 0 && state().Destination == TDestination::Text)
          plainSpan();
        else
          rawByte(C);
    }
  }

  // A run of plain text bytes taken at once: most of a document's text.
  void plainSpan() {
    const char* const Start = at() - 1;
    const char* P = at();
    while (P < end() && isPlainByte(*P)) ++P;
    moveTo(P);
    std::u16string& Text = runText();
    const std::size_t Kept = Text.size();
    Text.resize(Kept + std::size_t(P - Start));
    std::copy(Start, P, Text.data() + Kept);  // ASCII: each byte is its char
  }

  // The bytes are scanned through pointers kept in registers; the position
  // is stored once a token is read.
  const char* at() const { return FBegin + FPos; }
  const char* end() const { return FEnd; }
  qsizetype size() const { return FEnd - FBegin; }
  void moveTo(const char* P) { FPos = P - FBegin; }

  void openGroup() {
    if (int(FStack.size()) >= MaxRtfGroupDepth) {
      fault(QStringLiteral("groups nested deeper than %d at byte %d"), {MaxRtfGroupDepth, FPos - 1});
      return;
    }
    FStack.push_back(state());
    state().Ignorable = false;
    FSkipChars = 0;
  }

  void closeGroup() {
    FFormatMayDiffer = true;
    if (state().Destination == TDestination::FontTable) commitFont();
    // The document's group closes: the reading ends, and a last paragraph
    // without \par keeps the properties it was written with.
    if (FStack.size() == 2) {
      if (!FRuns.empty()) endParagraph();
      FStopped = true;
    }
    if (FStack.size() > 1) FStack.pop_back();
    FSkipChars = 0;
  }

  // A control symbol, or a control word and the words straight after it: a
  // run's format is written as a row of words, read here one after another
  // rather than each through step(), and taken whole when it was met before.
  void control() {
    TFormatRows::TRow& Row = FRow;
    Row.Count = 0;
    const char* RowStart = nullptr;
    for (;;) {
      const char* P = at();
      if (P == end()) break;
      if (!isLetter(*P)) {
        keepRow(Row, RowStart, P - 1);
        ++FPos;
        symbol(*P);
        return;
      }
      if (Row.Count == 0 && knownRow(P)) {
        if (FPos >= size() || FBegin[FPos] != '\\') return;
        ++FPos;
        continue;
      }
      const TToken T = token(P);
      moveTo(P + T.Length);
      if (word(T.Word, T.HasParam, T.Param) && at() - (Row.Count == 0 ? P : RowStart) <= TFormatRows::MaxBytes &&
          Row.Count < TFormatRows::MaxWords) {
        if (Row.Count == 0) RowStart = P;
        Row.Words[std::size_t(Row.Count++)] = T;
      } else {
        keepRow(Row, RowStart, P - 1);
        Row.Count = 0;
      }
      if (FStopped || FPos >= size() || FBegin[FPos] != '\\') break;
      ++FPos;
    }
    keepRow(Row, RowStart, at());
  }

  // At P, the first letter of a row of format words read before: its words
  // are given their meaning again and the reading goes on after it.
  bool knownRow(const char* P) {
    if (end() - P < 8 || state().Destination != TDestination::Text) return false;
    std::uint64_t Window;
    std::memcpy(&Window, P, 8);
    const TFormatRows::TRow* Row = FRows.Find(Window, P, end());
    if (!Row) return false;
    FFormatMayDiffer = true;
    TGroupState& S = state();
    for (int I = 0; I < Row->Count; ++I) {
      const TToken& T = Row->Words[std::size_t(I)];
      formatWord(S, T.Word, !T.HasParam || T.Param != 0, T.Param);
    }
    moveTo(P + Row->Length);
    return true;
  }

  // The row of Row's words, from Start up to End, is kept if it has more
  // than one word and its end is decided within the input.
  void keepRow(TFormatRows::TRow& Row, const char* Start, const char* End) {
    if (Row.Count < 2) return;
    Row.Length = End - Start;
    Row.Decided = decidingBytes(Start, End);
    if (Row.Decided == 0 || Row.Decided > TFormatRows::MaxBytes || end() - Start < 8) return;
    std::memcpy(Row.Bytes.data(), Start, std::size_t(Row.Decided));
    std::uint64_t Window;
    std::memcpy(&Window, Start, 8);
    FRows.Keep(Window, Row);
  }

  // The control word whose first letter is at P.
  TToken token(const char* P) {
    if (end() - P < 8) return readToken(P);
    std::uint64_t Window;
    std::memcpy(&Window, P, 8);
    if (const TToken* Known = FTokens.Find(Window)) return *Known;
    const TToken T = readToken(P);
    FTokens.Keep(Window, T, decidingBytes(P, P + T.Length));
    return T;
  }

  // The bytes from Start that decide the words read up to End: their own,
  // the byte that ended the last unless it was a space it took, and after a
  // '-' the byte that would have made it a number's sign.  0 when the input
  // ends before they do.
  qsizetype decidingBytes(const char* Start, const char* End) const {
    if (End[-1] == ' ') return End - Start;
    const qsizetype Decided = End - Start + (End < end() && *End == '-' ? 2 : 1);
    return Decided <= end() - Start ? Decided : 0;
  }

  TToken readToken(const char* const Start) const {
    const char* const End = end();
    const char* P = Start;
    while (P < End && isLetter(*P)) ++P;
    TToken T;
    T.Word = lookupWord(std::string_view(Start, std::size_t(P - Start)), End);
    P = numberAt(P, T.Param, T.HasParam);
    if (P < End && *P == ' ') ++P;
    T.Length = P - Start;
    return T;
  }

  // The number at P, if any, into Value; answers where it ends.
  const char* numberAt(const char* P, int& Value, bool& HasParam) const {
    const char* const End = end();
    const bool Negative = End - P >= 2 && *P == '-' && isDigit(P[1]);
    if (Negative) ++P;
    const char* const Digits = P;
    std::int64_t Read = 0;
    // past the clamp the digits are only read over: the value cannot overflow
    for (; P < End && isDigit(*P); ++P)
      if (Read <= MaxRtfNumber) Read = Read * 10 + (*P - '0');
    HasParam = P > Digits;
    Read = std::min(Read, MaxRtfNumber);
    Value = int(Negative ? -Read : Read);
    return P;
  }

  void symbol(char C) {
    switch (C) {
      case '*': state().Ignorable = true; break;
      case '\'': hexByte(); break;
      case '~': character(u'\x00A0'); break;
      case '_': character(u'\x2011'); break;
      case '\r':
      case '\n': word(TWord::Par, false, 0); break;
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

  void text(QChar C) { runText() += C.unicode(); }

  // The text of the run the current format writes to: the last one, or a new
  // one when the format differs from it.  The formats are compared only after
  // a control word or a group's end could have changed the current one.
  // The last run's text is gathered in a buffer kept from run to run and
  // given to the run when it ends, so each run's text is allocated once, at
  // its size, rather than grown piece by piece.
  std::u16string& runText() {
    if (FRuns.empty() || (FFormatMayDiffer && !(FRuns.back().Format == state().Format))) {
      endRun();
      FRuns.push_back({state().Format, String()});
    }
    FFormatMayDiffer = false;
    // the tab after a cell comes only before the next cell's text, so a
    // row's last cell ends without one
    if (FCellEnded) FRunText += u'\t';
    FCellEnded = false;
    return FRunText;
  }

  void endRun() {
    if (FRunText.empty()) return;
    FRuns.back().Text = String(reinterpret_cast<const QChar*>(FRunText.data()), qsizetype(FRunText.size()));
    FRunText.clear();
  }

  // The paragraph's runs move out of the reader's list, which keeps its room
  // for the next paragraph; the paragraph's own list is allocated once.
  void endParagraph() {
    endRun();
    const TGroupState& S = state();
    TRichParagraph& P = FDocument.Paragraphs.emplace_back();
    P.Alignment = S.Alignment;
    P.FirstIndent = S.FirstIndent;
    P.LeftIndent = S.LeftIndent;
    P.RightIndent = S.RightIndent;
    P.Bullet = S.Bullet;
    P.Runs.assign(std::make_move_iterator(FRuns.begin()), std::make_move_iterator(FRuns.end()));
    FRuns.clear();
    FCellEnded = false;
  }

  void commitFont() {
    if (FFontNumber < 0) return;
    TFontEntry& Entry = FFonts[FFontNumber];
    Entry.Name = FFontName.trimmed();
    // A name like the default's takes the default's text, which is static and
    // so copied into every run's format without counting references.
    static const String DefaultName = TRichCharFormat{}.FontName;
    if (Entry.Name == DefaultName) Entry.Name = DefaultName;
    Entry.Encoding = FFontEncoding;
    FFontName.clear();
    FFontNumber = -1;
    FFontEncoding = nullptr;
  }

  void setFont(int Number) {
    const auto It = FFonts.find(Number);
    if (It == FFonts.end()) return;
    // a run's every \f names the font it has already: the name is shared
    // then, and assigning it again would only count its references
    String& Name = state().Format.FontName;
    if (!Name.isSharedWith(It->second.Name)) Name = It->second.Name;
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

  // True for a word of the text's format.
  bool word(TWord W, bool HasParam, int P) {
    TGroupState& S = state();
    if (W != TWord::U) FFormatMayDiffer = true;
    switch (S.Destination) {
      case TDestination::Skip:
        if (W == TWord::Bin) binary(HasParam ? P : 0);
        return false;
      case TDestination::FontTable: fontTableWord(W, P); return false;
      case TDestination::ColorTable: colorTableWord(W, P); return false;
      case TDestination::Text: break;
    }
    if (formatWord(S, W, !HasParam || P != 0, P)) return true;
    textWord(W, HasParam, P);
    return false;
  }

  // The words of the character and paragraph format, most of a document's
  // words, apart from the others: their calls then need not set up what the
  // others' do.  False for any other word.
  bool formatWord(TGroupState& S, TWord W, bool On, int P) {
    TRichCharFormat& F = S.Format;
    switch (W) {
      case TWord::B: F.Bold = On; break;
      case TWord::I: F.Italic = On; break;
      case TWord::Ul: F.Underline = On; break;
      case TWord::UlNone: F.Underline = false; break;
      case TWord::Strike: F.StrikeOut = On; break;
      case TWord::F: setFont(P); break;
      case TWord::Fs: F.HalfPoints = std::clamp(P, MinHalfPoints, MaxHalfPoints); break;
      case TWord::Cf: setColor(P); break;
      case TWord::Plain: plain(); break;
      case TWord::Pard: pard(); break;
      case TWord::Ql: S.Alignment = TRichAlignment::Left; break;
      case TWord::Qc: S.Alignment = TRichAlignment::Center; break;
      case TWord::Qr: S.Alignment = TRichAlignment::Right; break;
      case TWord::Qj: S.Alignment = TRichAlignment::Justify; break;
      case TWord::Fi: S.FirstIndent = P; break;
      case TWord::Li: S.LeftIndent = P; break;
      case TWord::Ri: S.RightIndent = P; break;
      default: return false;
    }
    return true;
  }

  // The other words of the text, out of line: word() runs for every word
  // and stays small.
  [[gnu::noinline]] void textWord(TWord W, bool HasParam, int P) {
    TGroupState& S = state();
    switch (W) {
      case TWord::Par: endParagraph(); break;
      // A table shows as text: a tab between cells, a paragraph per row.
      case TWord::Cell: FCellEnded = true; break;
      case TWord::Row: endParagraph(); break;
      case TWord::Line: character(u'\v'); break;
      case TWord::Tab: character(u'\t'); break;
      case TWord::U: FSkipChars == 0 ? unicodeText(P) : unicode(P); break;
      case TWord::Uc: S.UnicodeSkip = std::clamp(P, 0, MaxRtfUnicodeSkip); break;
      case TWord::Deff: FDefaultFont = P; break;
      case TWord::AnsiCpg: ansiCodePage(P); break;
      case TWord::Bin: binary(HasParam ? P : 0); break;
      case TWord::EmDash: character(u'\x2014'); break;
      case TWord::EnDash: character(u'\x2013'); break;
      case TWord::Bullet: character(u'\x2022'); break;
      case TWord::LQuote: character(u'\x2018'); break;
      case TWord::RQuote: character(u'\x2019'); break;
      case TWord::LDblQuote: character(u'\x201C'); break;
      case TWord::RDblQuote: character(u'\x201D'); break;
      case TWord::FontTbl: destination(TDestination::FontTable); break;
      case TWord::ColorTbl: destination(TDestination::ColorTable); break;
      case TWord::PnText:
      case TWord::Pn:
        markBullet();
        destination(TDestination::Skip);
        break;
      case TWord::Skipped: destination(TDestination::Skip); break;
      default:
        if (S.Ignorable) destination(TDestination::Skip);
    }
  }

  void fontTableWord(TWord W, int P) {
    switch (W) {
      case TWord::F:
        commitFont();
        FFontNumber = std::max(P, 0);
        break;
      // a font's own character set decodes its text, whatever the document's code page
      case TWord::FCharset: FFontEncoding = charsetEncoding(P); break;
      case TWord::U: unicode(P); break;
      case TWord::Skipped: destination(TDestination::Skip); break;
      default:
        if (state().Ignorable) destination(TDestination::Skip);
    }
  }

  void colorTableWord(TWord W, int P) {
    const int Component = std::clamp(P, 0, 255);
    switch (W) {
      case TWord::Red: FColor.Red = Component; break;
      case TWord::Green: FColor.Green = Component; break;
      case TWord::Blue: FColor.Blue = Component; break;
      default: return;
    }
    FColor.Set = true;
  }

  void unicode(int P) {
    const int Code = P < 0 ? P + 0x10000 : P;
    if (Code >= 0 && Code <= 0xFFFF) character(QChar(char16_t(Code)));
    FSkipChars = state().UnicodeSkip;
  }

  // \uN words in a row, each with its fallback of plain bytes, as writers
  // put every char outside the code page: taken in one pass into the run's
  // text, where the general path looked the run up for every char.  Any
  // other fallback or word is left to the general path, as is a \uN met
  // while a fallback is still being skipped.
  void unicodeText(int N) {
    // gathered here and appended in pieces, not one char at a time
    std::array<char16_t, 64> Chars;
    std::size_t Count = 0;
    const auto flush = [&] {
      if (Count > 0) runText().append(Chars.data(), Count);
      Count = 0;
    };
    const int Skip = state().UnicodeSkip;
    const char* P = at();
    for (;;) {
      const int Code = N < 0 ? N + 0x10000 : N;
      if (Code >= 0 && Code <= 0xFFFF) {
        Chars[Count++] = char16_t(Code);
        if (Count == Chars.size()) flush();
      }
      int Left = Skip;
      for (; Left > 0 && P < end() && isPlainByte(*P); ++P) --Left;
      FSkipChars = Left;
      if (Left > 0 || !nextUnicodeWord(P, N)) break;
    }
    moveTo(P);
    flush();
  }

  // At "\uN" (N a number, not "\uc1"): N is read and P moved past the word.
  // Read here, not through the kept words: the next char's place then follows
  // from the digits' loop, whose branches are foreseen, rather than waiting
  // on a look-up, and a text of such chars is a chain of them.
  bool nextUnicodeWord(const char*& P, int& N) const {
    const qsizetype Left = end() - P;
    if (Left < 3 || P[0] != '\\' || P[1] != 'u') return false;
    const char First = P[2];
    if (!isDigit(First) && !(First == '-' && Left > 3 && isDigit(P[3]))) return false;
    bool HasParam = false;
    P = numberAt(P + 2, N, HasParam);
    if (P < end() && *P == ' ') ++P;
    return true;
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
      fault(QStringLiteral("\\bin%d at byte %d needs more than the %d bytes left"), {Count, FPos, FIn.size() - FPos});
      return;
    }
    FPos += Count;
  }

  void fault(const String& Fmt, std::initializer_list<TVarRec> Args) {
    FFault = Format(Fmt, Args);
    FStopped = true;
  }

  const QByteArray& FIn;
  const char* const FBegin;
  const char* const FEnd;
  qsizetype FPos = 0;
  bool FStopped = false;
  String FFault;
  TEncoding* FAnsi;
  std::vector<TGroupState> FStack;
  int FSkipChars = 0;
  bool FFormatMayDiffer = true;
  bool FCellEnded = false;  // a \cell whose tab waits for the next cell's text
  TRichDocument FDocument;
  std::vector<TRichRun> FRuns;  // the paragraph's so far
  std::u16string FRunText;      // the last run's, until it ends
  std::map<int, TFontEntry> FFonts;
  int FFontNumber = -1;
  String FFontName;
  TEncoding* FFontEncoding = nullptr;
  int FDefaultFont = 0;
  std::vector<TColorEntry> FColors;
  TColorEntry FColor;
  TTokenCache FTokens;
  TFormatRows FRows;
  TFormatRows::TRow FRow;  // the format words read one by one since the last other word
};

// The writer's bytes, written through a cursor into an array made at the
// estimated size and cut to what was written at the end: appends are pointer
// steps and copies of known size, which the compiler writes out in place of
// a call, and the answer is the array itself, not a copy of it.
class TRtfOutput {
public:
  void Reserve(qsizetype Size) {
    FBytes = QByteArray(Size, Qt::Uninitialized);
    FAt = FBytes.data();
    FEnd = FAt + Size;
  }

  TRtfOutput& operator+=(std::string_view S) {
    std::memcpy(Extend(qsizetype(S.size())), S.data(), S.size());
    return *this;
  }
  TRtfOutput& operator+=(char C) {
    *Extend(1) = C;
    return *this;
  }

  // Room for N bytes at the cursor, which moves past them: the caller
  // writes them.
  char* Extend(qsizetype N) {
    if (FEnd - FAt < N) grow(N);
    char* const At = FAt;
    FAt += N;
    return At;
  }

  // The first N of the Width bytes at Bytes: all Width are copied, a copy
  // of fixed size, and the cursor moves by N.
  template <std::size_t Width>
  void AppendPart(const char (&Bytes)[Width], qsizetype N) {
    if (FEnd - FAt < qsizetype(Width)) grow(qsizetype(Width));
    std::memcpy(FAt, Bytes, Width);
    FAt += N;
  }

  QByteArray Take() {
    FBytes.truncate(FAt - FBytes.constData());
    FAt = FEnd = nullptr;
    return std::move(FBytes);
  }

private:
  // Only when the estimate fell short.
  void grow(qsizetype N) {
    const qsizetype Used = FAt - FBytes.constData();
    FBytes.resize(std::max(2 * FBytes.size(), Used + N));
    FAt = FBytes.data() + Used;
    FEnd = FBytes.data() + FBytes.size();
  }

  QByteArray FBytes;
  char* FAt = nullptr;
  char* FEnd = nullptr;
};

class TRtfWriter {
public:
  explicit TRtfWriter(const TRichDocument& Document) : FDocument(Document) {}

  QByteArray Write() {
    collectTables();
    FOut.Reserve(estimatedSize());
    FOut += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (int I = 0; I < int(FFonts.size()); ++I) {
      controlWord("{\\f", I);
      FOut += "\\fnil ";
      escaped(FFonts[I]);
      FOut += ";}";
    }
    FOut += "}";
    if (!FColors.empty()) {
      FOut += "{\\colortbl ;";
      for (TColor C : FColors) {
        const Integer Rgb = ColorToRGB(C);
        controlWord("\\red", Rgb & 0xFF);
        controlWord("\\green", (Rgb >> 8) & 0xFF);
        controlWord("\\blue", (Rgb >> 16) & 0xFF);
        FOut += ';';
      }
      FOut += "}";
    }
    FOut += "\r\n";
    for (const TRichParagraph& P : FDocument.Paragraphs) paragraph(P);
    FOut += "}";
    return FOut.Take();
  }

private:
  // Room for the text and its words, so the output does not grow: a plain
  // char is one byte, any other at most nine ("\\u-32768?").
  qsizetype estimatedSize() const {
    constexpr qsizetype Tables = 1024, ParagraphWords = 96, RunWords = 48, WidestChar = 9;
    qsizetype Size = Tables;
    for (const TRichParagraph& P : FDocument.Paragraphs) {
      Size += ParagraphWords;
      for (const TRichRun& R : P.Runs) {
        const auto Plain = std::count_if(R.Text.begin(), R.Text.end(), [](QChar C) { return isPlainChar(C.unicode()); });
        Size += RunWords + Plain + (R.Text.size() - Plain) * WidestChar;
      }
    }
    return Size;
  }

  void collectTables() {
    for (const TRichParagraph& P : FDocument.Paragraphs)
      for (const TRichRun& R : P.Runs) {
        if (!written(R)) continue;  // its font and colour would read back as unused
        if (fontIndex(R.Format.FontName) < 0) FFonts.append(tableName(R.Format.FontName));
        if (!automatic(R.Format.Color) && std::find(FColors.begin(), FColors.end(), R.Format.Color) == FColors.end())
          FColors.push_back(R.Format.Color);
      }
    if (FFonts.isEmpty()) FFonts.append(TRichCharFormat{}.FontName);
  }

  // The window text colour is the automatic one (a rich edit's default
  // format takes it from its font): written as such, so a plain text keeps
  // following the system's colours, where a colour table would fix it to
  // the black it is today.  Not in the table, it is written as \cf0.
  static bool automatic(TColor Color) { return Color == clDefault || Color == clWindowText; }

  // Whether A and B are written alike: equal, or but for their automatic
  // colours and for what the font table drops of their fonts' names.
  static bool sameWritten(const TRichCharFormat& A, const TRichCharFormat& B) {
    if (A == B) return true;
    TRichCharFormat AsWritten = B;
    if (automatic(A.Color) && automatic(B.Color)) AsWritten.Color = A.Color;
    if (A.FontName != B.FontName && tableName(A.FontName) == tableName(B.FontName)) AsWritten.FontName = A.FontName;
    return A == AsWritten;
  }

  void paragraph(const TRichParagraph& P) {
    static constexpr std::string_view Alignments[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    FOut += "\\pard";
    FOut += Alignments[int(P.Alignment)];
    if (P.FirstIndent) controlWord("\\fi", P.FirstIndent);
    if (P.LeftIndent) controlWord("\\li", P.LeftIndent);
    if (P.RightIndent) controlWord("\\ri", P.RightIndent);
    if (P.Bullet) FOut += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}";
    FLastFormat = nullptr;
    for (const TRichRun& R : P.Runs) run(R);
    FOut += "\\par\r\n";
  }

  void run(const TRichRun& R) {
    // A run of nothing the writer keeps would leave only its formatting,
    // which reads back as no run: writing, reading and writing would differ.
    if (!written(R)) return;
    // Runs of one format side by side read back as one: written apart,
    // writing, reading and writing would differ.
    const bool SameFormat = FLastFormat && sameWritten(*FLastFormat, R.Format);
    FLastFormat = &R.Format;
    if (!SameFormat) format(R.Format);
    escaped(R.Text);
  }

  void format(const TRichCharFormat& F) {
    const auto flag = [this](std::string_view On, std::string_view Off, bool Value) { FOut += Value ? On : Off; };
    controlWord("\\f", fontIndex(F.FontName));
    controlWord("\\fs", F.HalfPoints);
    flag("\\b", "\\b0", F.Bold);
    flag("\\i", "\\i0", F.Italic);
    flag("\\ul", "\\ulnone", F.Underline);
    flag("\\strike", "\\strike0", F.StrikeOut);
    const auto Color = std::find(FColors.begin(), FColors.end(), F.Color);
    controlWord("\\cf", Color == FColors.end() ? 0 : int(Color - FColors.begin()) + 1);
    FOut += ' ';
  }

  // Word and its number, appended at once without building temporaries:
  // runs and \\u characters write one each.
  void controlWord(std::string_view Word, int Number) {
    char Bytes[32];  // room for the longest word written, "\\green", and "-2147483648"
    std::memcpy(Bytes, Word.data(), Word.size());
    const auto End = std::to_chars(Bytes + Word.size(), std::end(Bytes), Number).ptr;
    FOut.AppendPart(Bytes, End - Bytes);
  }

  // The font table's entry for a run's font, or -1.  Runs side by side
  // mostly share their font: the last name's entry is kept, so the name is
  // not made into its table form and searched for at every run.
  int fontIndex(const String& Name) {
    if (FLastFontIndex < 0 || Name != FLastFontName) {
      FLastFontIndex = int(FFonts.indexOf(tableName(Name)));
      FLastFontName = Name;
    }
    return FLastFontIndex;
  }

  // Characters below a space other than tab and line break are dropped.
  static bool isWritten(QChar C) { return C.unicode() >= 0x20 || C == u'\t' || C == u'\v'; }
  static bool written(const TRichRun& R) { return std::any_of(R.Text.begin(), R.Text.end(), isWritten); }
  // A font's name as the font table can hold it and reads it back: no
  // semicolon (the entry's end), no control character, no outer spaces.
  static String tableName(const String& Name) {
    String Result = Name;
    Result.removeIf([](QChar C) { return C == u';' || C.unicode() < 0x20; });
    return Result.trimmed();
  }

  void escaped(const String& Text) {
    for (const QChar *C = Text.begin(), *End = Text.end(); C != End;) {
      const QChar* Plain = std::find_if_not(C, End, [](QChar P) { return isPlainChar(P.unicode()); });
      if (Plain != C) {
        plainChars(C, Plain);
        C = Plain;
        continue;
      }
      const char16_t U = (C++)->unicode();
      if (U == u'\\' || U == u'{' || U == u'}') {
        FOut += '\\';
        FOut += char(U);
      } else if (U == u'\t') {
        FOut += "\\tab ";
      } else if (U == u'\v') {
        FOut += "\\line ";
      } else if (U >= 0x80 || U == 0x7F) {
        controlWord("\\u", std::int16_t(U));
        FOut += '?';
      }
    }
  }

  // ASCII text written as one block into the output's room rather than
  // appended char by char: most of a document is such text.
  void plainChars(const QChar* From, const QChar* To) {
    std::transform(From, To, FOut.Extend(To - From), [](QChar C) { return char(C.unicode()); });
  }

  const TRichDocument& FDocument;
  TRtfOutput FOut;
  QStringList FFonts;
  std::vector<TColor> FColors;
  const TRichCharFormat* FLastFormat = nullptr;  // of the paragraph's last written run
  String FLastFontName;     // the name fontIndex was last asked for
  int FLastFontIndex = -1;  // and its entry; -1: none yet, or not in the table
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

bool IsRtfText(const String& Text) {
  return Text.startsWith(QStringLiteral("{\\rtf")) || Text.startsWith(QStringLiteral("{urtf"));
}

TRichDocument ReadRtf(const QByteArray& Rtf) { return TRtfReader(Rtf).Read(); }

TRichDocument ReadRtf(const QByteArray& Rtf, String& Fault) {
  TRtfReader Reader(Rtf);
  TRichDocument Result = Reader.Read();
  Fault = Reader.Fault();
  return Result;
}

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
