// The characters and tokens of a citation that both the citation parser
// (citationparser.cpp) and its year rule (citationyear.cpp) read alike.
#pragma once

#include "platform/rtl/system.h"

#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

inline bool isDigit(QChar C) { return C >= u'0' && C <= u'9'; }
inline bool isWordChar(QChar C) { return C.isLetterOrNumber(); }
// The hyphen, the Unicode dashes and the minus sign: a page range is written
// with any of them ("1840-1842", "1840–1842").
inline bool isDash(QChar C) { return C == u'-' || (C >= u'\u2010' && C <= u'\u2015') || C == u'\u2212'; }

// How many of the digits 0-9 stand in S from From on.
inline qsizetype digitsAt(QStringView S, qsizetype From) {
  qsizetype End = From;
  while (End < S.size() && isDigit(S[End])) ++End;
  return End - From;
}

// Where Mark, not empty, first stands in Text from From on; -1 when
// nowhere.  Each place of its first character is tried: quicker than a
// search by hash for a citation's short texts and marks.
inline qsizetype findText(QStringView Text, QStringView Mark, qsizetype From = 0) {
  for (qsizetype At = Text.indexOf(Mark.front(), From); At >= 0; At = Text.indexOf(Mark.front(), At + 1))
    if (Text.sliced(At).startsWith(Mark)) return At;
  return -1;
}

// The end of ASCII: the characters below it are told apart by case without
// a call to the case tables.
constexpr char16_t AsciiEnd = 0x80;

// C, an ASCII character, in lower case.
inline char16_t asciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C - u'A' + u'a') : C; }

// Whether A and B may be one character without case: false only for two
// ASCII characters that differ in either case.
inline bool mayEqualWithoutCase(QChar A, QChar B) {
  if (A.unicode() >= AsciiEnd || B.unicode() >= AsciiEnd) return true;
  return asciiLower(A.unicode()) == asciiLower(B.unicode());
}

// The length of the longest of Words, known when the program is built.
constexpr qsizetype longestWord(std::initializer_list<QStringView> Words) {
  qsizetype Longest = 0;
  for (const QStringView W : Words) Longest = std::max(Longest, W.size());
  return Longest;
}

// Whether Word is one of Words, compared without case; the lengths and the
// first letters are compared first, as most words are none of them.
inline bool isListedWord(QStringView Word, std::initializer_list<QStringView> Words) {
  return std::any_of(Words.begin(), Words.end(), [&](QStringView Listed) {
    return Word.size() == Listed.size() && mayEqualWithoutCase(Word[0], Listed[0]) &&
           Word.compare(Listed, Qt::CaseInsensitive) == 0;
  });
}

// The words that join one author to the next, compared without case:
// "Smith and Jones", "Smith u. a." (and "&", whose core is empty).
constexpr std::initializer_list<QStringView> AuthorJoiningWords = {u"and", u"et", u"und", u"u", u"y", u"e", u"и"};

// The quotation marks a title is written in, opening and closing:
// "Title," Journal; “Title”; ‘Title’; «Заглавие»; »Titel«; „Titel“; 'Title',
// Journal; 「Title」, 『Title』, 《Title》.
constexpr std::pair<char16_t, char16_t> TitleQuotes[] = {
    {u'"', u'"'},           {u'\u201c', u'\u201d'}, {u'\u2018', u'\u2019'}, {u'\u00ab', u'\u00bb'},
    {u'\u00bb', u'\u00ab'}, {u'\u201e', u'\u201c'}, {u'\'', u'\''},       {u'\u300c', u'\u300d'},
    {u'\u300e', u'\u300f'}, {u'\u300a', u'\u300b'}};

inline bool opensQuotation(QChar C) {
  return std::any_of(std::begin(TitleQuotes), std::end(TitleQuotes),
                     [&](const auto& Quotes) { return C == Quotes.first; });
}

// W without the signs around a name: "Smith,", "(Eds.)", "&".
inline QStringView nameCore(QStringView W) {
  const auto isSign = [](QChar C) {
    switch (C.unicode()) {
    case u'.': case u',': case u';': case u':': case u'&': case u'(': case u')': case u'\'': case u'"': case u'\u2019':
      return true;
    default: return false;
    }
  };
  while (!W.isEmpty() && isSign(W.front())) W = W.sliced(1);
  while (!W.isEmpty() && isSign(W.back())) W.chop(1);
  return W;
}

// Whether W joins one author to the next: "and", "und,", "&", "u".
inline bool joinsAuthors(QStringView W) { return W == u"&" || isListedWord(nameCore(W), AuthorJoiningWords); }

// Whether W is an author's initials with their periods: "D.,", "F.H.C.",
// "J.-P.", "Ch.", "И.И.".
inline bool isInitials(QStringView W) {
  const QStringView Core = nameCore(W);
  if (Core.isEmpty() || Core.front().isLower()) return false;
  while (W.endsWith(u',') || W.endsWith(u';')) W.chop(1);
  if (!W.endsWith(u'.')) return false;
  // the parts between the periods, found in place: W ends with one
  for (qsizetype At = 0, Period; At < W.size(); At = Period + 1) {
    Period = W.indexOf(u'.', At);
    const QStringView Part = W.sliced(At, Period - At);
    if (Part.isEmpty()) continue;
    const QStringView Name = Part.startsWith(u'-') ? Part.sliced(1) : Part;
    if (Name.isEmpty() || Name.size() > 2 || !Name.front().isUpper()) return false;
  }
  return true;
}

// A year has four digits; by position it is the text just before the first
// ';' ("Lancet 2019;").
inline constexpr int YearDigits = 4;

// A blank, the English month, a semicolon: "2020 Jan;15(3)" loses " Jan".
inline constexpr const char* MonthTokens[] = {" Jan;", " Feb;", " Mar;", " Apr;", " May;", " Jun;",
                                              " Jul;", " Aug;", " Sep;", " Oct;", " Nov;", " Dec;"};
// The blank and the month name; the semicolon stays.
inline constexpr qsizetype MonthNameLength = 4;
inline constexpr qsizetype MonthLetters = MonthNameLength - 1;
