/*
 * Implements string, case, compare, quoting and path routines on top of QString, turning 1-based
 * positions into Qt's 0-based ones at the edge of each call. The clamping in Copy and the backward
 * search in LastDelimiter carry most of the hint, field and path splitting, so a change to their
 * limits shows up there too. Plain compares work on UTF-16 units alone, while the collating ones
 * read a shared pair of collators. InitializeStrUtils or SetUserLocale must have run before such a
 * compare, and none may follow FinalizeStrUtils.
 */
#include "platform/rtl/strutils.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Constant-initialized, so static initializers in other units can already read it.
constinit TSysLocale SysLocale{};

namespace {

String pathDelimiters() { return QStringLiteral("/\\"); }

bool isPathDelimiter(Char C) { return pathDelimiters().contains(C); }

// Holds the path delimiters as well as the dot, so a backward search stops at the file name's
// start and a dot in a directory name is not taken for an extension.
String extensionDelimiters() { return QStringLiteral("./\\"); }

// A collator promises only the sign of its result; this narrows it to exactly -1, 0 or 1.
int sign(int V) { return (V > 0) - (V < 0); }

char16_t asciiUpper(char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - u'a' + u'A') : C; }
char16_t asciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C - u'A' + u'a') : C; }

// Returns the difference of the first unequal folded units, else of the lengths, so a prefix sorts
// first: "ab" against "abc" gives -1. Units are compared as numbers, so a surrogate pair (from
// U+D800) sorts before a char such as U+FF01.
template <typename Fold>
int compareFolded(const String& S1, const String& S2, Fold fold) {
  const qsizetype N = std::min(S1.size(), S2.size());
  for (qsizetype I = 0; I < N; ++I) {
    const int D = int(fold(S1[I].unicode())) - int(fold(S2[I].unicode()));
    if (D != 0) return D;
  }
  return int(S1.size() - S2.size());
}

template <typename Map>
String mapAscii(const String& S, Map map) {
  String R = S;
  for (QChar& C : R) C = QChar(map(C.unicode()));
  return R;
}

// Maps code point by code point with the simple (one-to-one) Unicode case
// map; a result that would change the number of UTF-16 units is not taken,
// so every position in the copy is a position in S.
template <typename Map>
String mapUnicode(const String& S, Map map) {
  String R = S;
  // The non-const data() detaches R from S once, so the writes below go to a private copy.
  QChar* P = R.data();
  const qsizetype N = R.size();
  for (qsizetype I = 0; I < N; ++I) {
    if (P[I].isHighSurrogate() && I + 1 < N && P[I + 1].isLowSurrogate()) {
      const char32_t M = map(QChar::surrogateToUcs4(P[I], P[I + 1]));
      // A pair is replaced only by another pair; a one-unit result would shift every later
      // position.
      if (QChar::requiresSurrogates(M)) {
        P[I] = QChar(QChar::highSurrogate(M));
        P[I + 1] = QChar(QChar::lowSurrogate(M));
      }
      // Steps over the low half, which the loop would otherwise visit again as a lone surrogate.
      ++I;
      continue;
    }
    const char32_t M = map(char32_t(P[I].unicode()));
    if (!QChar::requiresSurrogates(M)) P[I] = QChar(char16_t(M));
  }
  return R;
}

// The collators of the user locale, built once per locale: making an ICU
// collator costs far more than a compare, and compares run in sort loops.
struct TUserLocale {
  explicit TUserLocale(const String& LocaleName);

  String Name;
  QCollator CaseSensitive;
  QCollator CaseInsensitive;
};

// The "C" locale collates by code point ('B' < 'a'), unlike any locale a user
// works in; its texts are collated as English instead.
QLocale collationLocale(const String& Name) {
  // QLocale also falls back to "C" for a name it can't parse, so such names collate as English
  // too. TUserLocale::Name still keeps the name as given.
  const QLocale L(Name);
  return L.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : L;
}

TUserLocale::TUserLocale(const String& LocaleName)
    : Name(LocaleName),
      CaseSensitive(collationLocale(LocaleName)),
      CaseInsensitive(collationLocale(LocaleName)) {
  CaseInsensitive.setCaseSensitivity(Qt::CaseInsensitive);
  // A collator sets itself up on its first non-empty compare; doing it here
  // leaves later compares read-only, so threads may share them.
  CaseSensitive.compare(u"a", u"b");
  CaseInsensitive.compare(u"a", u"b");
}

// Owned here: replaced by SetUserLocale, deleted by FinalizeStrUtils, and null outside that span.
TUserLocale* CurrentUserLocale = nullptr;

const TUserLocale& userLocale() {
  assert(CurrentUserLocale && "user locale used before the runtime unit was initialized");
  return *CurrentUserLocale;
}

}  // namespace

// 1-based text

int Length(const String& S) { return int(S.size()); }

// Count is cut to the chars left rather than added to Index, so a huge Count can't overflow:
// Copy("abcd", 3, 9) takes min(9, 2) and gives "cd".
String Copy(const String& S, int Index, int Count) {
  if (Index < 1) Index = 1;
  const int L = Length(S);
  if (Index > L || Count <= 0) return String();
  return S.mid(Index - 1, std::min(Count, L - Index + 1));
}

int Pos(const String& Sub, const String& S) { return PosEx(Sub, S, 1); }

int PosEx(const String& Sub, const String& S, int Offset) {
  if (Sub.isEmpty() || Offset < 1 || Offset > Length(S)) return 0;
  // indexOf answers -1 when nothing is found, and adding 1 turns that into the 0 callers test for.
  return int(S.indexOf(Sub, Offset - 1)) + 1;
}

void Delete(String& S, int Index, int Count) {
  const int L = Length(S);
  if (Index < 1 || Index > L || Count <= 0) return;
  S.remove(Index - 1, std::min(Count, L - Index + 1));
}

void Insert(const String& Sub, String& S, int Index) {
  // The clamp to 1..Length + 1 matters at the far end, since QString::insert would fill a gap past
  // the end with spaces.
  S.insert(std::clamp(Index, 1, Length(S) + 1) - 1, Sub);
}

String StringOfChar(Char C, int Count) { return Count > 0 ? String(Count, C) : String(); }

String DupeString(const String& S, int Count) { return Count > 0 ? S.repeated(Count) : String(); }

int LastDelimiter(const String& Delimiters, const String& S) {
  for (int I = Length(S); I >= 1; --I)
    if (Delimiters.contains(S[I - 1])) return I;
  return 0;
}

bool IsDelimiter(const String& Delimiters, const String& S, int Index) {
  // The range tests come first, as S[Index - 1] must not be evaluated for a position outside S.
  return Index >= 1 && Index <= Length(S) && Delimiters.contains(S[Index - 1]);
}

String Trim(const String& S) { return TrimLeft(TrimRight(S)); }

String TrimLeft(const String& S) {
  qsizetype I = 0;
  while (I < S.size() && IsBlank(S[I])) ++I;
  return S.mid(I);
}

String TrimRight(const String& S) {
  qsizetype N = S.size();
  while (N > 0 && IsBlank(S[N - 1])) --N;
  return S.left(N);
}

// ASCII case and ordinal compare

String UpperCase(const String& S) { return mapAscii(S, asciiUpper); }

String LowerCase(const String& S) { return mapAscii(S, asciiLower); }

int CompareStr(const String& S1, const String& S2) {
  return compareFolded(S1, S2, [](char16_t C) { return C; });
}

// Folding up rather than down decides where the chars between 'Z' and 'a' sort: '_' (95) comes
// after 'B' (66), so "a_" is greater than "ab".
int CompareText(const String& S1, const String& S2) { return compareFolded(S1, S2, asciiUpper); }

bool SameText(const String& S1, const String& S2) { return CompareText(S1, S2) == 0; }

// locale case and compare

String AnsiUpperCase(const String& S) {
  return mapUnicode(S, [](char32_t C) { return QChar::toUpper(C); });
}

String AnsiLowerCase(const String& S) {
  return mapUnicode(S, [](char32_t C) { return QChar::toLower(C); });
}

int AnsiCompareStr(const String& S1, const String& S2) {
  return sign(userLocale().CaseSensitive.compare(S1, S2));
}

int AnsiCompareText(const String& S1, const String& S2) {
  return sign(userLocale().CaseInsensitive.compare(S1, S2));
}

bool AnsiSameText(const String& S1, const String& S2) { return AnsiCompareText(S1, S2) == 0; }

// An exact, case-sensitive search by UTF-16 unit; the user locale plays no part.
int AnsiPos(const String& Sub, const String& S) { return Pos(Sub, S); }

bool AnsiStartsText(const String& SubText, const String& Text) {
  return AnsiSameText(Copy(Text, 1, Length(SubText)), SubText);
}

bool AnsiContainsText(const String& Text, const String& SubText) {
  // Both sides go through the same case map, so no collator is needed. The result for an empty
  // SubText comes from Pos, which answers 0.
  return AnsiPos(AnsiUpperCase(SubText), AnsiUpperCase(Text)) > 0;
}

void SetUserLocale(const String& Name) {
  // Setting the current name again keeps the collators already built.
  if (CurrentUserLocale && CurrentUserLocale->Name == Name) return;
  // The new locale is complete before the old one is deleted, so an exception while building it
  // leaves the current one in place.
  auto* Next = new TUserLocale(Name);
  delete CurrentUserLocale;
  CurrentUserLocale = Next;
}

String UserLocale() { return userLocale().Name; }

// replacing and quoting

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags) {
  if (OldPattern.isEmpty()) return S;
  const bool IgnoreCase = Flags.testFlag(rfIgnoreCase);
  // Matches are looked for in the mapped copy but text is cut from S. This relies on AnsiUpperCase
  // keeping each position; a map that changed lengths would cut in the wrong places.
  const String SearchIn = IgnoreCase ? AnsiUpperCase(S) : S;
  const String Pattern = IgnoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
  String Result;
  qsizetype From = 0;
  for (;;) {
    const qsizetype At = SearchIn.indexOf(Pattern, From);
    if (At < 0) break;
    Result += QStringView(S).mid(From, At - From);
    Result += NewPattern;
    // The search resumes after the match in the source, so matches don't overlap and inserted text
    // is not searched again: replacing all "aa" by "b" in "aaa" gives "ba".
    From = At + Pattern.size();
    if (!Flags.testFlag(rfReplaceAll)) break;
  }
  Result += QStringView(S).mid(From);
  return Result;
}

String QuotedStr(const String& S) { return AnsiQuotedStr(S, u'\''); }

String AnsiQuotedStr(const String& S, Char Quote) {
  String Doubled = S;
  Doubled.replace(Quote, String(2, Quote));
  return Quote + Doubled + Quote;
}

// Reads a doubled quote as one and stops at the first single one. For 'a''b'c with a single quote
// as Quote, the pair at 2 and 3 adds one quote, the quote at 5 closes, and Src becomes "c" with
// a'b returned.
String AnsiExtractQuotedStr(String& Src, Char Quote) {
  if (Src.isEmpty() || Src[0] != Quote) return String();
  String Result;
  qsizetype I = 1;
  while (I < Src.size()) {
    if (Src[I] == Quote) {
      if (I + 1 < Src.size() && Src[I + 1] == Quote) {
        Result += Quote;
        I += 2;
        continue;
      }
      ++I;
      break;
    }
    Result += Src[I++];
  }
  Src = Src.mid(I);
  return Result;
}

String AnsiDequotedStr(const String& S, Char Quote) {
  String Rest = S;
  const String Result = AnsiExtractQuotedStr(Rest, Quote);
  const bool WhollyQuoted = !S.isEmpty() && S.front() == Quote && S.back() == Quote;
  if ((Result.isEmpty() || Rest.isEmpty()) && !S.isEmpty() && !WhollyQuoted) return S;
  return Result;
}

String AdjustLineBreaks(const String& S) {
  String Result;
  Result.reserve(S.size());
  for (qsizetype I = 0; I < S.size(); ++I) {
    const Char C = S[I];
    if (C == u'\r' || C == u'\n') {
      Result += QStringView(u"\r\n");
      // Takes the LF of a CR LF along with its CR, so the pair yields one break; LF followed by CR
      // still yields two.
      if (C == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
    } else {
      Result += C;
    }
  }
  return Result;
}

// Pos must be at least 1 on entry. For "a; b" the calls give "a" with Pos 3, then "b" with Pos 5,
// which ends the caller's loop. After a trailing ';' Pos is already past the end, so no empty last
// item is reported.
String ExtractFieldName(const String& Fields, int& Pos) {
  int I = Pos;
  while (I <= Length(Fields) && Fields[I - 1] != u';') ++I;
  const String Result = Trim(Copy(Fields, Pos, I - Pos));
  if (I <= Length(Fields)) ++I;
  Pos = I;
  return Result;
}

String GetShortHint(const String& Hint) {
  const int I = AnsiPos(QStringLiteral("|"), Hint);
  return I == 0 ? Hint : Copy(Hint, 1, I - 1);
}

String GetLongHint(const String& Hint) {
  const int I = AnsiPos(QStringLiteral("|"), Hint);
  // Length(Hint) is more than can remain after the '|', and Copy trims it to the rest.
  return I == 0 ? Hint : Copy(Hint, I + 1, Length(Hint));
}

bool CharInSet(Char C, std::initializer_list<char16_t> CharSet) {
  return std::find(CharSet.begin(), CharSet.end(), C.unicode()) != CharSet.end();
}

#if defined(__SSE2__)

qsizetype FirstCharBelow(QStringView Text, char16_t Limit) {
  assert(Limit <= 0x8000 && "FirstCharBelow needs the top bit of each char free");
  // A saturated Limit - char is zero exactly in the lanes of chars at or
  // above Limit.  32 chars give one mask of a bit each, whose lowest clear
  // bit is the answer: a line break is found in one step of the loop.
  const __m128i Limits = _mm_set1_epi16(short(Limit));
  const __m128i Zero = _mm_setzero_si128();
  const QChar* Chars = Text.data();
  const auto notBelow = [&](qsizetype From) {
    const __m128i Eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Chars + From));
    return _mm_cmpeq_epi16(_mm_subs_epu16(Limits, Eight), Zero);
  };
  // Packing narrows each 16-bit lane to a byte in order, so bit K stands for char From + K, and
  // the inversion makes a set bit mean below Limit. With Limit 14 and the first LF at char 5, bits
  // 0 to 4 are clear and bit 5 is set, so countr_zero gives 5.
  const auto bitsBelow = [&](qsizetype From) {
    const auto mask = [](__m128i Low, __m128i High) { return quint32(_mm_movemask_epi8(_mm_packs_epi16(Low, High))); };
    return ~(mask(notBelow(From), notBelow(From + 8)) | mask(notBelow(From + 16), notBelow(From + 24)) << 16);
  };
  qsizetype Index = 0;
  // Only full blocks of 32 are loaded, so no read passes the end of Text; the loop after it takes
  // the remainder singly.
  for (; Index + 32 <= Text.size(); Index += 32)
    if (const quint32 Bits = bitsBelow(Index)) return Index + std::countr_zero(Bits);
  while (Index < Text.size() && Chars[Index].unicode() >= Limit) ++Index;
  return Index;
}

#else

qsizetype FirstCharBelow(QStringView Text, char16_t Limit) {
  assert(Limit <= 0x8000 && "FirstCharBelow needs the top bit of each char free");
  // Subtracting Limit from each 16-bit lane sets the top bit of a lane that
  // held less than Limit and did not have it already; a borrow reaches the
  // next lane only from such a lane, so the test of all four is exact.
  constexpr quint64 Lanes = 0x0001000100010001;
  constexpr quint64 LaneTops = Lanes * 0x8000;
  const quint64 Limits = Lanes * Limit;
  const QChar* Chars = Text.data();
  // Tells only whether some char in the given words is below Limit, not which one. memcpy reads
  // the words because QChar data need not be aligned for a quint64.
  const auto below = [&](qsizetype From, int Words) {
    quint64 Found = 0;
    for (int Word = 0; Word < Words; ++Word) {
      quint64 Four;
      std::memcpy(&Four, Chars + From + 4 * Word, sizeof Four);
      // With Limit 14, a lane of 13 becomes 0xFFFF and counts, and a lane of 14 becomes 0 and does
      // not. The mask with ~Four drops lanes whose own top bit was set, such as 0x9000.
      Found |= (Four - Limits) & ~Four;
    }
    return (Found & LaneTops) != 0;
  };
  // Steps of 16, then 4, stop in front of the block that holds a match, and the single steps then
  // find its exact position.
  qsizetype Index = 0;
  while (Index + 16 <= Text.size() && !below(Index, 4)) Index += 16;
  while (Index + 4 <= Text.size() && !below(Index, 1)) Index += 4;
  while (Index < Text.size() && Chars[Index].unicode() >= Limit) ++Index;
  return Index;
}

#endif

// path text

String ExtractFilePath(const String& FileName) {
  // Without a delimiter LastDelimiter gives 0, and a Count of 0 makes Copy return "".
  return Copy(FileName, 1, LastDelimiter(pathDelimiters(), FileName));
}

String ExtractFileDir(const String& FileName) {
  int I = LastDelimiter(pathDelimiters(), FileName);
  // Drops the delimiter unless it is the first char or follows another one: "/usr/a" gives "/usr",
  // while "/a" keeps "/".
  if (I > 1 && !IsDelimiter(pathDelimiters(), FileName, I - 1)) --I;
  return Copy(FileName, 1, I);
}

String ExtractFileName(const String& FileName) {
  return Copy(FileName, LastDelimiter(pathDelimiters(), FileName) + 1, Length(FileName));
}

String ExtractFileExt(const String& FileName) {
  const int I = LastDelimiter(extensionDelimiters(), FileName);
  // The last delimiter must be the dot itself: "a.tar.gz" gives ".gz", but "dir.d/name" ends its
  // search at '/' and gives "".
  return I > 0 && FileName[I - 1] == u'.' ? Copy(FileName, I, Length(FileName)) : String();
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  const int I = LastDelimiter(extensionDelimiters(), FileName);
  const bool HasExt = I > 0 && FileName[I - 1] == u'.';
  return (HasExt ? Copy(FileName, 1, I - 1) : FileName) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
  return !S.isEmpty() && isPathDelimiter(S.back()) ? S : S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
  return !S.isEmpty() && isPathDelimiter(S.back()) ? S.chopped(1) : S;
}

bool TPath::IsPathRooted(const String& Path) {
  // The size test guards both index reads. A drive letter and colon are enough, so "C:name" counts
  // as rooted.
  const bool DriveFirst = Path.size() >= 2 && Path[1] == u':' && Path[0].isLetter();
  return (!Path.isEmpty() && isPathDelimiter(Path[0])) || DriveFirst;
}

String TPath::Combine(const String& A, const String& B) {
  // An empty A has to be caught here, as IncludeTrailingPathDelimiter would turn it into "/" and
  // make a relative B absolute.
  if (IsPathRooted(B) || A.isEmpty()) return B;
  if (B.isEmpty()) return A;
  return IncludeTrailingPathDelimiter(A) + B;
}

// multi-byte character tests

bool IsLeadByte(Char) { return false; }

TMbcsByteType ByteType(const String&, int) { return mbSingleByte; }

void InitializeStrUtils() { SetUserLocale(QLocale::system().name()); }

void FinalizeStrUtils() {
  delete CurrentUserLocale;
  // Back to null, so the assert in userLocale catches late use and a new InitializeStrUtils starts
  // afresh.
  CurrentUserLocale = nullptr;
}
