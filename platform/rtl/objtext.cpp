#include "platform/rtl/objtext.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/lanes.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/textfiles.h"
#include "platform/rtl/utf8.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr Byte Utf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr Byte BinarySignature[] = {'T', 'P', 'F', '0'};
// Quoted runs of a string end after this many chars, where a "+" line follows.
constexpr int StringLineLength = 64;
constexpr int BinaryBytesPerLine = 32;
constexpr char LineBreakBytes[] = "\r\n";
// The text goes to the output in pieces of about this size, not as a whole.
constexpr qsizetype TextChunkSize = 1 << 20;

// Printable ASCII but the quote, which the text form keeps between quotes.
template <class TChar>
bool quotable(TChar C) {
  return C >= TChar(' ') && C != TChar('\'') && C <= TChar(127);
}

// "#" and the decimal code of each char below 0x800 (Latin, Greek,
// Cyrillic), made once: most of a text in a script outside ASCII is such
// codes, and formatting each took more than the rest of its conversion.
// An entry is copied whole, eight bytes; Length of them count.
struct TCharCodeText {
  char Text[7];
  char Length;
};
constexpr auto CharCodeTexts = [] {
  std::array<TCharCodeText, 0x800> Table{};
  for (unsigned Code = 0; Code < Table.size(); ++Code) {
    char Digits[4];
    int Count = 0;
    for (unsigned Value = Code; Count == 0 || Value > 0; Value /= 10) Digits[Count++] = char('0' + Value % 10);
    Table[Code].Text[0] = '#';
    for (int I = 0; I < Count; ++I) Table[Code].Text[1 + I] = Digits[Count - 1 - I];
    Table[Code].Length = char(Count + 1);
  }
  return Table;
}();
// The longest text of a char in a string: "#65535".
constexpr std::size_t MaxCharCodeChars = 6;

// The end of the run of quotable chars from I on, at most End.  Sixteen
// bytes of chars are tested at a step, in the vector lanes of the baseline
// instruction set: most of a catalog's text is long quotable runs.
template <class TChar>
struct TCharLanes;
template <>
struct TCharLanes<unsigned char> {
  using TElement = unsigned char;
  using TType = TByteLanes;
};
template <>
struct TCharLanes<char16_t> {
  using TElement = unsigned short;
  using TType = TUnitLanes;
};

template <class TChar>
int quotableRunEnd(const TChar* Chars, int I, int End) {
  using TLanes = typename TCharLanes<TChar>::TType;
  using TElement = typename TCharLanes<TChar>::TElement;
  constexpr int LaneCount = int(sizeof(TLanes) / sizeof(TChar));
  static_assert(sizeof(TElement) == sizeof(TChar));
  for (; I + LaneCount <= End; I += LaneCount) {
    TLanes Lanes;
    std::memcpy(&Lanes, Chars + I, sizeof Lanes);
    // a comparison sets a lane to all ones where it holds
    const auto Unquotable = (Lanes < TElement(' ')) | (Lanes > TElement(127)) | (Lanes == TElement('\''));
    if (AnyLaneSet(Unquotable)) break;
  }
  while (I < End && quotable(Chars[I])) ++I;
  return I;
}

// Copies Count chars below 128 to Out as bytes; answers the end.
char* copyAscii(char* Out, const unsigned char* Chars, int Count) {
  std::memcpy(Out, Chars, std::size_t(Count));
  return Out + Count;
}
char* copyAscii(char* Out, const char16_t* Chars, int Count) {
  int I = 0;
  for (; I + 8 <= Count; I += 8) {
    TUnitLanes Units;
    std::memcpy(&Units, Chars + I, sizeof Units);
    const THalfByteLanes Bytes = __builtin_convertvector(Units, THalfByteLanes);
    std::memcpy(Out + I, &Bytes, sizeof Bytes);
  }
  for (; I < Count; ++I) Out[I] = char(Chars[I]);
  return Out + Count;
}

// Writes "#" and Code's decimal digits at Out, which has room for eight
// bytes; answers the end of what counts.
char* writeCharCode(char* Out, unsigned Code) {
  if (Code < CharCodeTexts.size()) {
    std::memcpy(Out, &CharCodeTexts[Code], sizeof(TCharCodeText));
    return Out + CharCodeTexts[Code].Length;
  }
  *Out++ = '#';
  return std::to_chars(Out, Out + MaxCharCodeChars, Code).ptr;
}

// ---------------------------------------------------------------------------
// Binary to text

// The identifiers that have tags of their own, as TReader::ReadIdent names them.
const char* ownTagName(TValueType Tag) {
  switch (Tag) {
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    default: return "Null";
  }
}

// The text on its way to the output, a piece of TextChunkSize at a time:
// values are formatted straight into it, with none of a general container's
// checks per call.
class TTextOut {
public:
  explicit TTextOut(TStream* Output) : FOutput(Output), FData(std::size_t(TextChunkSize)) {}

  // Room for Count more bytes at the answer; commit() the end of what went there.
  char* room(std::size_t Count) {
    if (FUsed + Count > FData.size()) {
      flush();
      if (Count > FData.size()) FData.resize(Count);
    }
    return FData.data() + FUsed;
  }
  void commit(const char* End) { FUsed = std::size_t(End - FData.data()); }
  void append(const char* Bytes, std::size_t Count) {
    std::memcpy(room(Count), Bytes, Count);
    FUsed += Count;
  }
  void append(const char* Text) { append(Text, std::strlen(Text)); }
  void append(char C) {
    *room(1) = C;
    ++FUsed;
  }
  void appendSpaces(std::size_t Count) {
    std::memset(room(Count), ' ', Count);
    FUsed += Count;
  }
  void flush() {
    FOutput->WriteBuffer(FData.data(), Int64(FUsed));
    FUsed = 0;
  }

private:
  TStream* FOutput;
  std::vector<char> FData;
  std::size_t FUsed = 0;
};

class TBinaryToText {
public:
  TBinaryToText(TStream* Input, TStream* Output) : FReader(Input), FText(Output) {}

  void Convert() {
    FReader.ReadSignature();
    convertObject();
    FText.flush();
  }

private:
  // One level deeper for as long as the result lives; bounds the recursion
  // of objects, lists and collections.
  auto deeper() {
    if (FDepth >= MaxStreamNesting)
      throw EReadError(QStringLiteral("Stream nesting exceeds %d levels"), {MaxStreamNesting});
    ++FDepth;
    return TScopeExit([this] { --FDepth; });
  }

  void write(const String& S) {
    const QByteArray Bytes = S.toUtf8();
    FText.append(Bytes.constData(), std::size_t(Bytes.size()));
  }
  void write(const char* S) { FText.append(S); }
  void writeIndent() { FText.appendSpaces(std::size_t(2 * FIndent)); }
  void newLine() {
    FText.append(LineBreakBytes, sizeof LineBreakBytes - 1);
    writeIndent();
  }
  void writeNumber(Int64 Value) {
    char* Out = FText.room(MaxNumberChars);
    FText.commit(std::to_chars(Out, Out + MaxNumberChars, Value).ptr);
  }

  void convertObject();
  void convertHeader();
  void convertProperty();
  void convertValue();
  void convertString();
  bool decodedUtf8(const unsigned char* Bytes, int Count);
  template <class TChar>
  void convertChars(const TChar* Chars, int Length);
  void convertBinary();
  void convertCollection();
  template <class TValue>
  void writeFloat(TValue Value, const char* Suffix);

  // A decimal Int64 or "#" and a char's code, and the shortest text of a
  // double, each fits.
  static constexpr std::size_t MaxNumberChars = 32;

  TReader FReader;
  TTextOut FText;
  int FIndent = 0;
  int FDepth = 0;
  String FObjectName;  // for error messages
  String FPropName;
  std::vector<char16_t> FDecoded;  // a UTF-8 string's chars, kept for the next one
};

void TBinaryToText::convertObject() {
  const auto Depth = deeper();
  convertHeader();
  const String ObjectName = FObjectName;
  ++FIndent;
  while (!FReader.EndOfList()) convertProperty();
  FReader.ReadListEnd();
  while (!FReader.EndOfList()) convertObject();
  FReader.ReadListEnd();
  FObjectName = ObjectName;
  --FIndent;
  writeIndent();
  write("end");
  write(LineBreakBytes);
}

void TBinaryToText::convertHeader() {
  TFilerFlags Flags;
  int ChildPos = 0;
  FReader.ReadPrefix(Flags, ChildPos);
  const String ClassName = FReader.ReadStr();
  const String ObjectName = FReader.ReadStr();
  writeIndent();
  if (Flags.Contains(ffInherited))
    write("inherited ");
  else if (Flags.Contains(ffInline))
    write("inline ");
  else
    write("object ");
  if (!ObjectName.isEmpty()) write(ObjectName + QStringLiteral(": "));
  write(ClassName);
  if (Flags.Contains(ffChildPos)) write(QStringLiteral(" [%1]").arg(ChildPos));
  write(LineBreakBytes);
  FObjectName = ObjectName.isEmpty() ? ClassName : ObjectName;
}

void TBinaryToText::convertProperty() {
  writeIndent();
  FPropName = FReader.ReadStr();
  write(FPropName);
  write(" = ");
  convertValue();
  write(LineBreakBytes);
}

void TBinaryToText::convertValue() {
  switch (FReader.NextValue()) {
    case vaList: {
      const auto Depth = deeper();
      FReader.ReadValue();
      write("(");
      ++FIndent;
      while (!FReader.EndOfList()) {
        newLine();
        convertValue();
      }
      FReader.ReadListEnd();
      --FIndent;
      write(")");
      return;
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      writeNumber(FReader.ReadInt64());
      return;
    case vaExtended:
    case vaDouble:
      writeFloat(FReader.ReadFloat(), "");
      return;
    case vaSingle:
      writeFloat(FReader.ReadSingle(), "s");
      return;
    case vaCurrency:
      writeNumber(FReader.ReadCurrency().Raw());
      write("c");
      return;
    case vaDate:
      writeFloat(FReader.ReadDate(), "d");
      return;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
      convertString();
      return;
    case vaFalse:
    case vaTrue:
    case vaNil:
    case vaNull:
      // Their names, without a String made for each null field of a table.
      write(ownTagName(FReader.ReadValue()));
      return;
    case vaIdent:
      write(FReader.ReadIdent());
      return;
    case vaBinary:
      convertBinary();
      return;
    case vaSet: {
      FReader.ReadValue();
      write("[");
      for (String Name = FReader.ReadStr(), Separator; !Name.isEmpty(); Name = FReader.ReadStr()) {
        write(Separator + Name);
        Separator = QStringLiteral(", ");
      }
      write("]");
      return;
    }
    case vaCollection:
      convertCollection();
      return;
  }
  throw EReadError(QStringLiteral("Error reading %s.%s: Invalid property value"), {FObjectName, FPropName});
}

// The shortest text that reads back as the same value, in capitals; a whole
// double without a suffix keeps a ".0" so that it reads back as a float, not
// an integer.
template <class TValue>
void TBinaryToText::writeFloat(TValue Value, const char* Suffix) {
  char* const Start = FText.room(MaxNumberChars + 2 + std::strlen(Suffix));
  char* End = std::to_chars(Start, Start + MaxNumberChars, Value).ptr;
  bool Whole = true;
  for (char* C = Start; C != End; ++C) {
    if (*C >= 'a' && *C <= 'z') *C = char(*C - 'a' + 'A');
    if (*C == '.' || *C == 'E') Whole = false;
  }
  if (*Suffix == 0 && Whole) End = std::copy_n(".0", 2, End);
  FText.commit(std::copy(Suffix, Suffix + std::strlen(Suffix), End));
}

// Decodes well-formed UTF-8 into FDecoded, whose block stays for the next
// string; false for anything else.  The catalog's texts are mostly
// Cyrillic, and Qt's general decoder took a third of the conversion.
bool TBinaryToText::decodedUtf8(const unsigned char* Bytes, int Count) {
  FDecoded.resize(std::size_t(Count));  // a unit per byte at most
  const std::ptrdiff_t Units =
      DecodeWellFormedUtf8(Bytes, std::size_t(Count), FDecoded.data(), FDecoded.size()).Units;
  if (Units < 0) return false;
  FDecoded.resize(std::size_t(Units));
  return true;
}

// The string's chars where the stream holds them: ASCII bytes as they are,
// well-formed UTF-8 decoded here, the rest decoded as TReader decodes them.
void TBinaryToText::convertString() {
  TValueType Tag;
  const QByteArrayView Bytes = FReader.ReadStringBytes(Tag);
  const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.data());
  const int Count = int(Bytes.size());
  if (Tag != vaWString && IsAsciiBytes(Data, std::size_t(Count))) {
    convertChars(Data, Count);
  } else if (Tag == vaUTF8String && decodedUtf8(Data, Count)) {
    convertChars(FDecoded.data(), int(FDecoded.size()));
  } else {
    const String S = TReader::DecodeString(Tag, Bytes);
    convertChars(reinterpret_cast<const char16_t*>(S.utf16()), int(S.size()));
  }
}

// Printable ASCII goes in quotes, every other char (the quote too) as #code;
// a string longer than a line starts on a line of its own, and its parts
// continue on "+" lines, one every StringLineLength chars.  A line's text
// goes into room taken once for the whole line, not once a char.
template <class TChar>
void TBinaryToText::convertChars(const TChar* Chars, int Length) {
  if (Length == 0) {
    write("''");
    return;
  }
  ++FIndent;
  if (Length > StringLineLength) newLine();
  for (int LineStart = 0; LineStart < Length;) {
    const int LineEnd = std::min(Length, LineStart + StringLineLength);
    // a char alone in quotes takes three bytes, a code up to six; the last
    // code's entry is copied whole
    char* Out = FText.room(std::size_t(LineEnd - LineStart) * MaxCharCodeChars + sizeof(TCharCodeText));
    for (int I = LineStart; I < LineEnd;) {
      if (!quotable(Chars[I])) {
        Out = writeCharCode(Out, unsigned(Chars[I++]));
        continue;
      }
      const int RunEnd = quotableRunEnd(Chars, I + 1, LineEnd);
      *Out++ = '\'';
      Out = copyAscii(Out, Chars + I, RunEnd - I);
      *Out++ = '\'';
      I = RunEnd;
    }
    FText.commit(Out);
    LineStart = LineEnd;
    if (LineStart < Length) {
      write(" +");
      newLine();
    }
  }
  --FIndent;
}

void TBinaryToText::convertBinary() {
  const TBytes Data = FReader.ReadBinary();
  const QByteArray Hex = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()))
                             .toHex()
                             .toUpper();
  const bool MultiLine = Data.size() >= BinaryBytesPerLine;
  write("{");
  ++FIndent;
  for (qsizetype Offset = 0; Offset < Hex.size(); Offset += 2 * BinaryBytesPerLine) {
    if (MultiLine) newLine();
    const qsizetype Part = std::min<qsizetype>(2 * BinaryBytesPerLine, Hex.size() - Offset);
    FText.append(Hex.constData() + Offset, std::size_t(Part));
  }
  --FIndent;
  write("}");
}

void TBinaryToText::convertCollection() {
  const auto Depth = deeper();
  FReader.ReadValue();
  write("<");
  ++FIndent;
  while (!FReader.EndOfList()) {
    newLine();
    write("item");
    const TValueType Next = FReader.NextValue();
    if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
      write(QStringLiteral(" [%1]").arg(FReader.ReadInteger()));
    write(LineBreakBytes);
    FReader.ReadListBegin();
    ++FIndent;
    while (!FReader.EndOfList()) convertProperty();
    FReader.ReadListEnd();
    --FIndent;
    writeIndent();
    write("end");
  }
  FReader.ReadListEnd();
  --FIndent;
  write(">");
}

// ---------------------------------------------------------------------------
// Text to binary

enum class TToken { EndOfText, Symbol, String, Integer, Float, Char };

// The first quote, CR or LF in Text from Pos on, or Size: where a quoted
// run ends.  Eight bytes at a time, as quoted runs are most of a table's
// text: a word holds one of the three when its bytes xor-ed with it have a
// zero byte.
qsizetype quotedRunEnd(const char* Text, qsizetype Pos, qsizetype Size) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = Ones * 0x80;
  const auto holds = [](std::uint64_t Word, unsigned char Byte) {
    const std::uint64_t Xored = Word ^ (Ones * Byte);
    return (Xored - Ones) & ~Xored & Highs;
  };
  for (std::uint64_t Word; Pos + qsizetype(sizeof Word) <= Size; Pos += qsizetype(sizeof Word)) {
    std::memcpy(&Word, Text + Pos, sizeof Word);
    if (holds(Word, '\'') | holds(Word, '\r') | holds(Word, '\n')) break;
  }
  while (Pos < Size && Text[Pos] != '\'' && Text[Pos] != '\r' && Text[Pos] != '\n') ++Pos;
  return Pos;
}

constexpr std::size_t MaxUnitUtf8 = 3;

// A UTF-16 unit as UTF-8 of one to MaxUnitUtf8 bytes at Out; a surrogate is
// written as the three bytes its code would take, which well-formed text
// never holds, for joinedSurrogates to pair or replace once the whole value
// is known.  Answers the bytes written.
std::size_t writeUnitUtf8(char* Out, char16_t Unit) {
  if (Unit < 0x80) {
    Out[0] = char(Unit);
    return 1;
  }
  if (Unit < 0x800) {
    Out[0] = char(0xC0 | Unit >> 6);
    Out[1] = char(0x80 | (Unit & 0x3F));
    return 2;
  }
  Out[0] = char(0xE0 | Unit >> 12);
  Out[1] = char(0x80 | ((Unit >> 6) & 0x3F));
  Out[2] = char(0x80 | (Unit & 0x3F));
  return 3;
}

// Utf8 with the surrogates writeUnitUtf8 wrote as the writer's UTF-16 to
// UTF-8 makes them: a high one right before a low one becomes the four bytes
// of their char, any other a '?'.  Utf8 itself when it holds none, as nearly
// every text does, else the text made in Joined.
std::string_view joinedSurrogates(std::string_view Utf8, std::string& Joined) {
  const auto surrogateAt = [&Utf8](std::size_t I, unsigned char Low, unsigned char High) {
    if (I + 2 >= Utf8.size() || static_cast<unsigned char>(Utf8[I]) != 0xED) return false;
    const auto Second = static_cast<unsigned char>(Utf8[I + 1]);
    return Second >= Low && Second <= High;
  };
  const auto unitAt = [&Utf8](std::size_t I) {
    return char32_t(0xD000 | (Utf8[I + 1] & 0x3F) << 6 | (Utf8[I + 2] & 0x3F));
  };
  std::size_t I = Utf8.find('\xED');
  while (I != std::string_view::npos && !surrogateAt(I, 0xA0, 0xBF)) I = Utf8.find('\xED', I + 1);
  if (I == std::string_view::npos) return Utf8;
  Joined.assign(Utf8.substr(0, I));
  while (I < Utf8.size()) {
    if (!surrogateAt(I, 0xA0, 0xBF)) {
      Joined += Utf8[I++];
    } else if (surrogateAt(I, 0xA0, 0xAF) && surrogateAt(I + 3, 0xB0, 0xBF)) {
      const char32_t Code = 0x10000 + ((unitAt(I) - 0xD800) << 10) + (unitAt(I + 3) - 0xDC00);
      Joined += char(0xF0 | Code >> 18);
      Joined += char(0x80 | ((Code >> 12) & 0x3F));
      Joined += char(0x80 | ((Code >> 6) & 0x3F));
      Joined += char(0x80 | (Code & 0x3F));
      I += 6;
    } else {
      Joined += '?';
      I += 3;
    }
  }
  return Joined;
}

// Splits the text form into tokens.  A string token joins adjacent quoted
// parts and #codes; a number token keeps its text and its suffix.  The
// parser reads the bytes themselves, in Encoding from Start on: the syntax
// is ASCII, and only names and quoted runs are decoded, so text of hundreds
// of MB is not held a second time as UTF-16.
class TParser {
public:
  // WellFormedUtf8: the text is UTF-8 with no ill-formed sequence, so that
  // its quoted runs are the UTF-8 of their chars.
  TParser(const QByteArray& Bytes, qsizetype Start, TEncoding* Encoding, bool WellFormedUtf8)
      : FText(Bytes), FEncoding(Encoding), FPos(Start), FUtf8Strings(WellFormedUtf8) {
    NextToken();
  }

  TToken Token() const { return FToken; }
  bool TokenIs(char16_t C) const { return FToken == TToken::Char && FTokenChar == C; }
  bool TokenSymbolIs(const char* Symbol) const {
    return FToken == TToken::Symbol && FTokenString.compare(QLatin1StringView(Symbol), Qt::CaseInsensitive) == 0;
  }
  const String& TokenString() const { return FTokenString; }
  // In well-formed UTF-8 text a string token keeps its UTF-8 instead of its chars
  // (TokenString is then empty): quoted runs as they are, #codes encoded,
  // surrogates as writeUnitUtf8 writes them.
  bool Utf8Strings() const { return FUtf8Strings; }
  // Valid until the next string token; a lone quoted run without '' is read
  // in place, the others are gathered in the token's own block.
  std::string_view TokenUtf8() const { return FTokenUtf8View; }
  // Whether TokenUtf8 lies in the text itself, and so outlives the token.
  bool TokenUtf8InText() const { return FTokenUtf8View.data() != FTokenUtf8.data(); }
  // The float suffix: 0 (none or 'f'), 's', 'c' or 'd'.
  char16_t FloatType() const { return FFloatType; }
  Int64 TokenInt() const;
  double TokenFloat() const;
  float TokenSingle() const;
  Currency TokenCurrency() const;
  // The symbol with the ".Name" parts that follow it without blanks.
  String TokenComponentIdent();
  // The hex digits from the current '{' token to the next '}', which becomes
  // the current token.
  TBytes HexToBinary();

  void NextToken();
  void CheckToken(TToken Expected) const;
  void CheckChar(char16_t Expected) const;
  void CheckTokenSymbol(const char* Symbol) const;
  [[noreturn]] void Error(const String& Message) const;

private:
  // The byte at I as a char (Latin-1), or 0 past the end.
  Char at(qsizetype I) const { return I < FText.size() ? Char(static_cast<unsigned char>(FText[I])) : Char(); }
  static bool isDigit(Char C) { return C >= u'0' && C <= u'9'; }
  static bool isHexDigit(Char C) { return isDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }
  static int hexValue(Char C) { return isDigit(C) ? C.unicode() - u'0' : (C.unicode() | 0x20) - u'a' + 10; }
  // The value of a decimal digit byte, or with Hex of a hex one; -1 for
  // another byte.  On bytes: char codes are most of a text in a script
  // outside ASCII, four or five digits each.
  static int digitValue(unsigned char B, bool Hex) {
    if (unsigned(B - '0') < 10) return B - '0';
    const unsigned Letter = unsigned(B | 0x20) - 'a';
    return Hex && Letter < 6 ? int(Letter) + 10 : -1;
  }
  // The bytes of the identifier char at I (a letter, '_', or past the first
  // a digit), 0 when there is none there.
  qsizetype identCharLength(qsizetype I, bool First) const;
  qsizetype identEnd(qsizetype I) const;
  // The bytes from Start to End, decoded.
  String text(qsizetype Start, qsizetype End) const;
  // Decodes the bytes onto the token's text, whose block stays from token
  // to token: a new String for each would cost an allocation.
  void appendText(qsizetype Start, qsizetype End);
  void setTokenText(qsizetype Start, qsizetype End) {
    FTokenString.resize(0);
    appendText(Start, End);
  }
  // A number token's bytes, without its suffix.
  QByteArrayView numberBytes() const { return QByteArrayView(FText).sliced(FNumberStart, FNumberEnd - FNumberStart); }
  template <class TValue>
  TValue parsedFloat() const;
  void skipBlanks();
  void readString();
  void readQuoted();
  void readCharCode();
  void readNumber();

  const QByteArray FText;
  TEncoding* FEncoding;
  qsizetype FPos;
  int FLine = 1;
  int FTokenLine = 1;
  const bool FUtf8Strings;
  TToken FToken = TToken::EndOfText;
  Char FTokenChar;
  String FTokenString;
  std::string FTokenUtf8;
  std::string_view FTokenUtf8View;
  qsizetype FNumberStart = 0;
  qsizetype FNumberEnd = 0;
  char16_t FFloatType = 0;
};

void TParser::Error(const String& Message) const {
  throw EParserError(QStringLiteral("Line %d: %s"), {FTokenLine, Message});
}

// Locals, not members, in the loop: the text's chars could alias them, so
// the members would be stored at every byte of a table's indentation.
void TParser::skipBlanks() {
  const char* const Text = FText.constData();
  const qsizetype Size = FText.size();
  qsizetype Pos = FPos;
  int Line = FLine;
  for (; Pos < Size && static_cast<unsigned char>(Text[Pos]) <= ' '; ++Pos)
    if (Text[Pos] == '\n') ++Line;
  FPos = Pos;
  FLine = Line;
}

qsizetype TParser::identCharLength(qsizetype I, bool First) const {
  const Char C = at(I);
  if (C.unicode() < 0x80) return C == u'_' || C.isLetter() || (!First && isDigit(C)) ? 1 : 0;
  // A UTF-8 lead byte says how many bytes its char takes.
  qsizetype Length = 1;
  if (FEncoding->CodePage() == CP_UTF8)
    Length = C >= u'\xF0' ? 4 : C >= u'\xE0' ? 3 : C >= u'\xC0' ? 2 : 1;
  Length = std::min(Length, FText.size() - I);
  const String Decoded = text(I, I + Length);
  return Decoded.size() == 1 && Decoded[0].isLetter() ? Length : 0;
}

qsizetype TParser::identEnd(qsizetype I) const {
  while (const qsizetype Length = identCharLength(I, /*First=*/false)) I += Length;
  return I;
}

String TParser::text(qsizetype Start, qsizetype End) const {
  return FEncoding->GetString(reinterpret_cast<const Byte*>(FText.constData()) + Start, int(End - Start));
}

void TParser::appendText(qsizetype Start, qsizetype End) {
  const QByteArrayView Bytes(FText.constData() + Start, End - Start);
  if (std::all_of(Bytes.begin(), Bytes.end(), [](char B) { return static_cast<unsigned char>(B) < 0x80; })) {
    FTokenString.append(QLatin1StringView(Bytes));
  } else if (FEncoding->CodePage() == CP_UTF8) {
    AppendUtf8(FTokenString, Bytes);
  } else {
    FTokenString += text(Start, End);
  }
}

void TParser::NextToken() {
  skipBlanks();
  FTokenLine = FLine;
  FTokenString.resize(0);
  FFloatType = 0;
  if (FPos >= FText.size()) {
    FToken = TToken::EndOfText;
    return;
  }
  const Char C = at(FPos);
  if (identCharLength(FPos, /*First=*/true) > 0) {
    const qsizetype Start = FPos;
    FPos = identEnd(FPos);
    FToken = TToken::Symbol;
    setTokenText(Start, FPos);
  } else if (C == u'\'' || C == u'#') {
    readString();
  } else if (isDigit(C) || C == u'$' || (C == u'-' && isDigit(at(FPos + 1)))) {
    readNumber();
  } else {
    FToken = TToken::Char;
    FTokenChar = C;
    ++FPos;
  }
}

void TParser::readString() {
  FToken = TToken::String;
  FTokenUtf8.clear();
  if (FUtf8Strings && at(FPos) == u'\'') {
    const qsizetype End = quotedRunEnd(FText.constData(), FPos + 1, FText.size());
    const Char After = at(End + 1);
    if (at(End) == u'\'' && After != u'\'' && After != u'#') {
      FTokenUtf8View = std::string_view(FText.constData() + FPos + 1, std::size_t(End - FPos - 1));
      FPos = End + 1;
      return;
    }
  }
  for (;;) {
    if (at(FPos) == u'\'')
      readQuoted();
    else if (at(FPos) == u'#')
      readCharCode();
    else
      break;
  }
  FTokenUtf8View = FTokenUtf8;
}

// A quoted part, where '' stands for a quote; its runs are appended whole.
void TParser::readQuoted() {
  qsizetype RunStart = ++FPos;
  for (;;) {
    FPos = quotedRunEnd(FText.constData(), FPos, FText.size());
    if (at(FPos) != u'\'') Error(QStringLiteral("Unterminated string"));  // a line break or the end
    if (FUtf8Strings)
      FTokenUtf8.append(FText.constData() + RunStart, std::size_t(FPos + 1 - RunStart));
    else
      appendText(RunStart, FPos + 1);
    if (at(FPos + 1) != u'\'') break;
    FPos += 2;
    RunStart = FPos;
  }
  // the closing quote
  if (FUtf8Strings)
    FTokenUtf8.pop_back();
  else
    FTokenString.chop(1);
  ++FPos;
}

// #code, decimal or $hex, for one UTF-16 unit, and the codes right after
// it: a text in a script outside ASCII is all codes.  Read with a local
// position (the gathered bytes could alias the member, which would be read
// again after each), and in UTF-8 text gathered in a local block appended to
// the token a block at a time, not a code at a time.
void TParser::readCharCode() {
  const char* const Text = FText.constData();
  const qsizetype Size = FText.size();
  const auto byteAt = [Text](qsizetype I) { return static_cast<unsigned char>(Text[I]); };
  char Gathered[256];
  std::size_t Used = 0;
  qsizetype Pos = FPos;
  do {
    const qsizetype Start = ++Pos;
    const bool Hex = Pos < Size && Text[Pos] == '$';
    if (Hex) ++Pos;
    const qsizetype Digits = Pos;
    unsigned Code = 0;
    if (Hex) {
      for (int Value; Pos < Size && (Value = digitValue(byteAt(Pos), /*Hex=*/true)) >= 0; ++Pos)
        if (Code <= 0xFFFF) Code = Code * 16 + unsigned(Value);
    } else {
      // the writer's form, and nearly every code: a loop of its own
      for (unsigned Digit; Pos < Size && (Digit = byteAt(Pos) - unsigned('0')) < 10; ++Pos)
        if (Code <= 0xFFFF) Code = Code * 10 + Digit;
    }
    if (Pos == Digits || Code > 0xFFFF) {
      FPos = Pos;
      Error(QStringLiteral("Invalid character code #%1").arg(text(Start, Pos)));
    }
    if (!FUtf8Strings) {
      FTokenString += Char(char16_t(Code));
      continue;
    }
    if (Used + MaxUnitUtf8 > sizeof Gathered) {
      FTokenUtf8.append(Gathered, Used);
      Used = 0;
    }
    Used += writeUnitUtf8(Gathered + Used, char16_t(Code));
  } while (Pos < Size && Text[Pos] == '#');
  FPos = Pos;
  FTokenUtf8.append(Gathered, Used);
}

void TParser::readNumber() {
  const qsizetype Start = FPos;
  FToken = TToken::Integer;
  if (at(FPos) == u'$') {
    for (++FPos; isHexDigit(at(FPos)); ++FPos) {
    }
  } else {
    for (++FPos; isDigit(at(FPos)); ++FPos) {
    }
    for (; isDigit(at(FPos)) || CharInSet(at(FPos), {u'.', u'e', u'E', u'+', u'-'}); ++FPos) FToken = TToken::Float;
    if (CharInSet(at(FPos), {u's', u'S', u'c', u'C', u'd', u'D', u'f', u'F'})) {
      FToken = TToken::Float;
      const char16_t Suffix = at(FPos).toLower().unicode();
      FFloatType = Suffix == u'f' ? 0 : Suffix;
      FNumberStart = Start;
      FNumberEnd = FPos;
      setTokenText(Start, FPos);
      ++FPos;
      return;
    }
  }
  FNumberStart = Start;
  FNumberEnd = FPos;
  setTokenText(Start, FPos);
}

Int64 TParser::TokenInt() const {
  Int64 Value = 0;
  if (!TryStrToInt64(FTokenString, Value)) Error(QStringLiteral("'%1' is not a valid integer value").arg(FTokenString));
  return Value;
}

template <class TValue>
TValue TParser::parsedFloat() const {
  const QByteArrayView Text = numberBytes();
  TValue Value = 0;
  const auto [End, Status] = std::from_chars(Text.begin(), Text.end(), Value);
  if (Status != std::errc() || End != Text.end())
    Error(QStringLiteral("'%1' is not a valid floating point value").arg(FTokenString));
  return Value;
}

double TParser::TokenFloat() const { return parsedFloat<double>(); }

// Parsed as a float itself: going through a double could round twice.
float TParser::TokenSingle() const { return parsedFloat<float>(); }

// The text is the amount times 10^4: exact when it is an integer.
Currency TParser::TokenCurrency() const {
  Int64 Raw = 0;
  if (TryStrToInt64(FTokenString, Raw)) return Currency::FromRaw(Raw);
  return Currency(TokenFloat() / Currency::Scale);
}

String TParser::TokenComponentIdent() {
  while (at(FPos) == u'.' && identCharLength(FPos + 1, /*First=*/true) > 0) {
    const qsizetype Start = ++FPos;
    FPos = identEnd(FPos);
    FTokenString += u'.' + text(Start, FPos);
  }
  return FTokenString;
}

TBytes TParser::HexToBinary() {
  QByteArray Hex;
  for (skipBlanks(); at(FPos) != u'}'; skipBlanks()) {
    if (!isHexDigit(at(FPos))) Error(QStringLiteral("Invalid binary value"));
    Hex += FText[FPos++];
  }
  if (Hex.size() % 2 != 0) Error(QStringLiteral("Invalid binary value"));
  NextToken();
  const QByteArray Bytes = QByteArray::fromHex(Hex);
  return TBytes(Bytes.begin(), Bytes.end());
}

void TParser::CheckToken(TToken Expected) const {
  if (FToken == Expected) return;
  switch (Expected) {
    case TToken::Symbol:
      Error(QStringLiteral("Identifier expected"));
    case TToken::String:
      Error(QStringLiteral("String expected"));
    case TToken::Integer:
    case TToken::Float:
      Error(QStringLiteral("Number expected"));
    case TToken::EndOfText:
    case TToken::Char:
      break;
  }
  Error(QStringLiteral("Invalid property value"));
}

void TParser::CheckChar(char16_t Expected) const {
  if (!TokenIs(Expected)) Error(QStringLiteral("'%1' expected").arg(QChar(Expected)));
}

void TParser::CheckTokenSymbol(const char* Symbol) const {
  if (!TokenSymbolIs(Symbol)) Error(QStringLiteral("%1 expected").arg(String::fromLatin1(Symbol).toUpper()));
}

class TTextToBinary {
public:
  TTextToBinary(const QByteArray& Text, qsizetype Start, TEncoding* Encoding, bool WellFormedUtf8, TStream* Output)
      : FParser(Text, Start, Encoding, WellFormedUtf8), FWriter(Output) {}

  void Convert() {
    FWriter.WriteSignature();
    convertObject();
    FWriter.FlushBuffer();
  }

private:
  // One level deeper for as long as the result lives; bounds the recursion
  // of objects, lists and collections.
  auto deeper() {
    if (FDepth >= MaxStreamNesting) FParser.Error(QStringLiteral("Nesting exceeds %1 levels").arg(MaxStreamNesting));
    ++FDepth;
    return TScopeExit([this] { --FDepth; });
  }

  bool atObjectStart() const {
    return FParser.TokenSymbolIs("object") || FParser.TokenSymbolIs("inherited") || FParser.TokenSymbolIs("inline");
  }
  void convertObject();
  void convertHeader(TFilerFlags Flags);
  void convertProperty();
  void convertValue();
  void convertUtf8String();
  void writeUtf8String(std::string_view Value);
  void convertSet();
  void convertCollection();

  TParser FParser;
  TWriter FWriter;
  int FDepth = 0;
  String FValue;  // a string value's parts joined, its block kept for the next
  std::string FUtf8Value;  // the same in a UTF-8 text
  std::string FJoined;     // a value whose surrogates were joined
};

void TTextToBinary::convertObject() {
  const auto Depth = deeper();
  TFilerFlags Flags;
  if (FParser.TokenSymbolIs("inherited"))
    Flags.Include(ffInherited);
  else if (FParser.TokenSymbolIs("inline"))
    Flags.Include(ffInline);
  else
    FParser.CheckTokenSymbol("object");
  FParser.NextToken();
  convertHeader(Flags);
  while (!FParser.TokenSymbolIs("end") && !atObjectStart()) convertProperty();
  FWriter.WriteListEnd();
  while (!FParser.TokenSymbolIs("end")) convertObject();
  FWriter.WriteListEnd();
  FParser.NextToken();
}

void TTextToBinary::convertHeader(TFilerFlags Flags) {
  FParser.CheckToken(TToken::Symbol);
  String ClassName = FParser.TokenString();
  String ObjectName;
  FParser.NextToken();
  if (FParser.TokenIs(u':')) {
    FParser.NextToken();
    FParser.CheckToken(TToken::Symbol);
    ObjectName = ClassName;
    ClassName = FParser.TokenString();
    FParser.NextToken();
  }
  int ChildPos = 0;
  if (FParser.TokenIs(u'[')) {
    FParser.NextToken();
    FParser.CheckToken(TToken::Integer);
    ChildPos = int(FParser.TokenInt());
    FParser.NextToken();
    FParser.CheckChar(u']');
    FParser.NextToken();
    Flags.Include(ffChildPos);
  }
  FWriter.WritePrefix(Flags, ChildPos);
  FWriter.WriteStr(ClassName);
  FWriter.WriteStr(ObjectName);
}

void TTextToBinary::convertProperty() {
  FParser.CheckToken(TToken::Symbol);
  String Name = FParser.TokenString();
  FParser.NextToken();
  while (FParser.TokenIs(u'.')) {
    FParser.NextToken();
    FParser.CheckToken(TToken::Symbol);
    Name += u'.' + FParser.TokenString();
    FParser.NextToken();
  }
  FWriter.WriteStr(Name);
  FParser.CheckChar(u'=');
  FParser.NextToken();
  convertValue();
}

void TTextToBinary::convertValue() {
  if (FParser.Token() == TToken::String && FParser.Utf8Strings()) {
    convertUtf8String();
    return;
  }
  if (FParser.Token() == TToken::String) {
    // Copied, not shared: the token's block then stays the parser's own.
    FValue.resize(0);
    FValue.append(QStringView(FParser.TokenString()));
    for (FParser.NextToken(); FParser.TokenIs(u'+'); FParser.NextToken()) {
      FParser.NextToken();
      FParser.CheckToken(TToken::String);
      FValue.append(QStringView(FParser.TokenString()));
    }
    FWriter.WriteString(QStringView(FValue));
    return;
  }
  switch (FParser.Token()) {
    case TToken::Symbol:
      FWriter.WriteIdent(FParser.TokenComponentIdent());
      break;
    case TToken::Integer:
      FWriter.WriteInteger(FParser.TokenInt());
      break;
    case TToken::Float:
      switch (FParser.FloatType()) {
        case u's':
          FWriter.WriteSingle(FParser.TokenSingle());
          break;
        case u'c':
          FWriter.WriteCurrency(FParser.TokenCurrency());
          break;
        case u'd':
          FWriter.WriteDate(FParser.TokenFloat());
          break;
        default:
          FWriter.WriteFloat(FParser.TokenFloat());
      }
      break;
    case TToken::Char:
      if (FParser.TokenIs(u'[')) {
        convertSet();
      } else if (FParser.TokenIs(u'(')) {
        const auto Depth = deeper();
        FParser.NextToken();
        FWriter.WriteListBegin();
        while (!FParser.TokenIs(u')')) convertValue();
        FWriter.WriteListEnd();
      } else if (FParser.TokenIs(u'{')) {
        const TBytes Bytes = FParser.HexToBinary();
        FWriter.WriteBinary(Bytes.data(), Int64(Bytes.size()));
      } else if (FParser.TokenIs(u'<')) {
        convertCollection();
      } else {
        FParser.Error(QStringLiteral("Invalid property value"));
      }
      break;
    case TToken::String:
    case TToken::EndOfText:
      FParser.Error(QStringLiteral("Invalid property value"));
  }
  FParser.NextToken();
}

// A string value's parts joined as UTF-8 and written as they are, with no
// chars decoded from the text only for the writer to encode them again.  A
// value of one part in the text is written from there, uncopied.
void TTextToBinary::convertUtf8String() {
  std::string_view Value = FParser.TokenUtf8();
  if (!FParser.TokenUtf8InText()) Value = FUtf8Value.assign(Value);
  for (FParser.NextToken(); FParser.TokenIs(u'+'); FParser.NextToken()) {
    FParser.NextToken();
    FParser.CheckToken(TToken::String);
    if (Value.data() != FUtf8Value.data()) FUtf8Value.assign(Value);
    Value = FUtf8Value.append(FParser.TokenUtf8());
  }
  writeUtf8String(Value);
}

// As TWriter::WriteString writes the chars: ASCII in a string of its own
// kind, anything else (a lone surrogate too, whose '?' is ASCII) as UTF-8.
void TTextToBinary::writeUtf8String(std::string_view Value) {
  if (IsAsciiBytes(reinterpret_cast<const unsigned char*>(Value.data()), Value.size())) {
    FWriter.WriteString(QLatin1StringView(Value.data(), qsizetype(Value.size())));
    return;
  }
  const std::string_view Utf8 = joinedSurrogates(Value, FJoined);
  const auto Count = std::uint32_t(Utf8.size());
  const Byte Head[] = {vaUTF8String, Byte(Count), Byte(Count >> 8), Byte(Count >> 16), Byte(Count >> 24)};
  FWriter.Write(Head, sizeof Head);
  FWriter.Write(Utf8.data(), Int64(Utf8.size()));
}

void TTextToBinary::convertSet() {
  FParser.NextToken();
  FWriter.WriteValue(vaSet);
  while (!FParser.TokenIs(u']')) {
    if (FParser.Token() != TToken::Integer) FParser.CheckToken(TToken::Symbol);
    FWriter.WriteStr(FParser.TokenString());
    FParser.NextToken();
    if (FParser.TokenIs(u']')) break;
    FParser.CheckChar(u',');
    FParser.NextToken();
  }
  FWriter.WriteStr(String());
}

void TTextToBinary::convertCollection() {
  const auto Depth = deeper();
  FParser.NextToken();
  FWriter.WriteValue(vaCollection);
  while (!FParser.TokenIs(u'>')) {
    FParser.CheckTokenSymbol("item");
    FParser.NextToken();
    if (FParser.TokenIs(u'[')) {
      FParser.NextToken();
      FParser.CheckToken(TToken::Integer);
      FWriter.WriteInteger(FParser.TokenInt());
      FParser.NextToken();
      FParser.CheckChar(u']');
      FParser.NextToken();
    }
    FWriter.WriteListBegin();
    while (!FParser.TokenSymbolIs("end")) convertProperty();
    FWriter.WriteListEnd();
    FParser.NextToken();
  }
  FWriter.WriteListEnd();
}

// Whether the bytes from Start on are well-formed UTF-8.  Checked in pieces,
// so that no decoded copy of the whole text is made.
bool wellFormedUtf8(const QByteArray& Bytes, qsizetype Start) {
  constexpr qsizetype Piece = 1 << 16;
  QStringDecoder Decoder(QStringDecoder::Utf8);
  std::vector<QChar> Decoded(std::size_t(Decoder.requiredSpace(Piece)));
  for (qsizetype At = Start; At < Bytes.size() && !Decoder.hasError(); At += Piece)
    Decoder.appendToBuffer(Decoded.data(), QByteArrayView(Bytes).sliced(At, std::min(Piece, Bytes.size() - At)));
  return !Decoder.hasError();
}

// UTF-8 after a byte-order mark, which Start skips, or when well formed;
// other text was written in the ANSI code page.  WellFormed tells whether
// the text's quoted runs may be taken as the UTF-8 of their chars.
TEncoding* textEncoding(const QByteArray& Bytes, qsizetype& Start, bool& WellFormed) {
  Start = Bytes.startsWith(QByteArrayView(Utf8Bom, sizeof Utf8Bom)) ? qsizetype(sizeof Utf8Bom) : 0;
  WellFormed = wellFormedUtf8(Bytes, Start);
  return Start > 0 || WellFormed ? TEncoding::UTF8() : TEncoding::ANSI();
}

// The bytes from Input's position to its end.  A memory stream's stay where
// they are, which saves a copy of hundreds of MB, unless Output is the same
// stream and could move them.
QByteArray remainingBytes(TStream* Input, TStream* Output) {
  const Int64 Start = Input->Position();
  const Int64 Count = Input->Size() - Start;
  auto* Memory = dynamic_cast<TCustomMemoryStream*>(Input);
  if (Memory && Input != Output && Start >= 0 && Count >= 0) {
    Input->Seek(Count, soCurrent);
    return QByteArray::fromRawData(static_cast<const char*>(Memory->Memory()) + Start, qsizetype(Count));
  }
  QByteArray Bytes(qsizetype(std::max<Int64>(Count, 0)), Qt::Uninitialized);
  Input->ReadBuffer(Bytes.data(), Count);
  return Bytes;
}

// ---------------------------------------------------------------------------
// Converting while the binary form is written or read

// The binary stream between a thread that writes it and one that reads it,
// at most PipeCapacity bytes at a time: the writer waits while the pipe is
// full, the reader while it is empty.  Either side closes its end when it
// is done or has failed; the other side then sees the end of the stream
// (Read answers 0) or a failed write (Write answers 0).
//
// Its position is the count of bytes read.  Its size is not known until the
// writer is done; until then it answers a size far beyond the position, so
// that a count read from the stream is checked only when its bytes are read
// (the writer is our own converter, whose counts are those of its values).
class TPipeStream : public TStream {
public:
  enum class TSide { None, Writer, Reader };

  // The ring is left uninitialised: a small stream touches only its first pages.
  TPipeStream() : FRing(new char[RingSize]) {}

  // reimplemented
  Integer Read(void* Buffer, Integer Count) override {
    std::unique_lock Lock(FMutex);
    FCanRead.wait(Lock, [this] { return FUsed > 0 || FWriterClosed || FReaderClosed; });
    if (FReaderClosed || Count <= 0) return 0;
    const Integer Got = Integer(std::min<Int64>(Count, FUsed));
    copyOut(static_cast<char*>(Buffer), Got);
    FCanWrite.notify_one();
    return Got;
  }
  Integer Write(const void* Buffer, Integer Count) override {
    std::unique_lock Lock(FMutex);
    FCanWrite.wait(Lock, [this] { return FUsed < PipeCapacity || FReaderClosed || FWriterClosed; });
    if (FReaderClosed || FWriterClosed || Count <= 0) return 0;
    const Integer Put = Integer(std::min<Int64>(Count, PipeCapacity - FUsed));
    copyIn(static_cast<const char*>(Buffer), Put);
    FCanRead.notify_one();
    return Put;
  }
  // Forward moves skip bytes; a move back (a reader giving back what it
  // buffered) cannot be made and is ignored.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Origin == soCurrent && Offset > 0) {
      char Discard[4096];
      for (Int64 Left = Offset; Left > 0;) {
        const Integer Got = Read(Discard, Integer(std::min<Int64>(Left, sizeof Discard)));
        if (Got == 0) break;
        Left -= Got;
      }
    }
    const std::lock_guard Lock(FMutex);
    return FReadCount;
  }
  Int64 Size() override {
    const std::lock_guard Lock(FMutex);
    return FReadCount + FUsed + (FWriterClosed ? 0 : UnknownRest);
  }

  // Side's end (the writer's or the reader's), closed once it is done or has Failed.
  void Close(TSide Side, bool Failed) { close(Side == TSide::Writer ? FWriterClosed : FReaderClosed, Failed, Side); }
  // The side whose failure came first, when one failed.
  TSide FirstFailure() const { return FFirstFailure; }

private:
  // About the bytes of a few of the filers' buffers: enough for neither side
  // to wait on every piece, few enough to stay in the processor's caches.
  static constexpr Int64 PipeCapacity = Int64(1) << 20;
  static constexpr Int64 UnknownRest = std::numeric_limits<Int64>::max() / 4;
  static constexpr std::size_t RingSize = std::size_t(PipeCapacity);

  void close(bool& Closed, bool Failed, TSide Side) {
    const std::lock_guard Lock(FMutex);
    Closed = true;
    if (Failed && FFirstFailure == TSide::None) FFirstFailure = Side;
    FCanRead.notify_all();
    FCanWrite.notify_all();
  }
  // The ring's bytes from FHead on are unread; both copies wrap around.
  void copyOut(char* Target, Integer Count) {
    const auto First = std::min<std::size_t>(std::size_t(Count), RingSize - FHead);
    std::memcpy(Target, FRing.get() + FHead, First);
    std::memcpy(Target + First, FRing.get(), std::size_t(Count) - First);
    FHead = (FHead + std::size_t(Count)) % RingSize;
    FUsed -= Count;
    FReadCount += Count;
  }
  void copyIn(const char* Source, Integer Count) {
    const std::size_t Tail = (FHead + std::size_t(FUsed)) % RingSize;
    const auto First = std::min<std::size_t>(std::size_t(Count), RingSize - Tail);
    std::memcpy(FRing.get() + Tail, Source, First);
    std::memcpy(FRing.get(), Source + First, std::size_t(Count) - First);
    FUsed += Count;
  }

  std::mutex FMutex;
  std::condition_variable FCanRead;
  std::condition_variable FCanWrite;
  std::unique_ptr<char[]> FRing;
  std::size_t FHead = 0;
  Int64 FUsed = 0;
  Int64 FReadCount = 0;
  bool FWriterClosed = false;
  bool FReaderClosed = false;
  TSide FFirstFailure = TSide::None;
};

using TPipeSide = std::function<void(TStream* Pipe)>;

// One side of the pipe: its work, which end it holds, and its failure.
struct TPipeRun {
  const TPipeSide& Work;
  TPipeStream::TSide End;
  std::exception_ptr Error;
};

// Runs Run's work and closes its end, keeping a failure for the caller.
void runSide(TPipeRun& Run, TPipeStream& Pipe) {
  bool Failed = false;
  try {
    Run.Work(&Pipe);
  } catch (...) {
    Run.Error = std::current_exception();
    Failed = true;
  }
  Pipe.Close(Run.End, Failed);
}

// Runs Write, which writes the pipe, and Read, which reads it, one on this
// thread and the other on a second one, and raises the failure that came
// first: the other side's failure only followed from its end being closed.
void runThroughPipe(const TPipeSide& Write, const TPipeSide& Read, bool WriteHere) {
  TPipeStream Pipe;
  TPipeRun Writing{Write, TPipeStream::TSide::Writer, nullptr};
  TPipeRun Reading{Read, TPipeStream::TSide::Reader, nullptr};
  TPipeRun& Here = WriteHere ? Writing : Reading;
  TPipeRun& There = WriteHere ? Reading : Writing;
  std::thread Other([&There, &Pipe] { runSide(There, Pipe); });
  runSide(Here, Pipe);
  Other.join();
  if (Writing.Error && (!Reading.Error || Pipe.FirstFailure() == TPipeStream::TSide::Writer))
    std::rethrow_exception(Writing.Error);
  if (Reading.Error) std::rethrow_exception(Reading.Error);
}

}  // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output) { TBinaryToText(Input, Output).Convert(); }

// The component code stays on the calling thread; the conversion runs beside
// it, so that the binary form passes through the pipe in pieces instead of
// being held whole (156 MB for a table of 100,000 references).
void WriteComponentAsText(TStream* Output, TComponent* Instance) {
  runThroughPipe([Instance](TStream* Pipe) { Pipe->WriteComponent(Instance); },
                 [Output](TStream* Pipe) { ObjectBinaryToText(Pipe, Output); }, /*WriteHere=*/true);
}

TComponent* ReadComponentFromText(TStream* Input, TComponent* Instance) {
  TComponent* Result = nullptr;
  runThroughPipe([Input](TStream* Pipe) { ObjectTextToBinary(Input, Pipe); },
                 [Instance, &Result](TStream* Pipe) { Result = Pipe->ReadComponent(Instance); },
                 /*WriteHere=*/false);
  return Result;
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  const QByteArray Text = remainingBytes(Input, Output);
  qsizetype Start = 0;
  bool WellFormed = false;
  TEncoding* const Encoding = textEncoding(Text, Start, WellFormed);
  TTextToBinary(Text, Start, Encoding, WellFormed, Output).Convert();
}

TStreamOriginalFormat TestStreamFormat(TStream* Stream) {
  const Int64 Start = Stream->Position();
  Byte Head[sizeof BinarySignature] = {};
  const Integer Got = Stream->Read(Head, sizeof Head);
  Stream->SetPosition(Start);
  if (Got == sizeof Head && std::memcmp(Head, BinarySignature, sizeof Head) == 0) return sofBinary;
  if (Got >= Integer(sizeof Utf8Bom) && std::memcmp(Head, Utf8Bom, sizeof Utf8Bom) == 0) return sofUTF8Text;
  if (Got >= 1 && CharInSet(Char(Head[0]), {u'o', u'O', u'i', u'I', u' ', u'\t', u'\r', u'\n'})) return sofText;
  return sofUnknown;
}
