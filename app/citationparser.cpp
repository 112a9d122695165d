#include "app/citationparser.h"

#include "app/catalogcolumns.h"
#include "app/fcommon.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/regex.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Found in the upper-cased text, so "doi:" and "Doi:" count too.
const char DoiLabel[] = "DOI:";
// What a DOI written after its label as an address begins with.
constexpr const char* WebSchemes[] = {"https://", "http://"};
constexpr const char* ResolverHosts[] = {"doi.org/", "dx.doi.org/"};
// A blank, the English month, a semicolon: "2020 Jan;15(3)" loses " Jan".
constexpr const char* MonthTokens[] = {" Jan;", " Feb;", " Mar;", " Apr;", " May;", " Jun;",
                                       " Jul;", " Aug;", " Sep;", " Oct;", " Nov;", " Dec;"};
constexpr int MonthTokenCount = int(std::size(MonthTokens));
// The blank and the month name; the semicolon stays.
constexpr qsizetype MonthNameLength = 4;
constexpr qsizetype MonthLetters = MonthNameLength - 1;
constexpr qsizetype MonthTokenLength = MonthNameLength + 1;
// Compared with the upper-cased word; a particle joins the word after it,
// which may be one too: "van der Meer", "de la Torre".
constexpr std::initializer_list<const char*> NameParticles = {"DE", "DA", "VAN", "VON", "DER", "DEN", "DEL", "LA"};
// In this order: apostrophe, right and left single quotation marks.
constexpr std::initializer_list<char16_t> ApostropheMarks = {u'\'', u'\u2019', u'\u2018'};
// A possessive "'s" is cut with the character after it: "Alzheimer's," -> "Alzheimer".
constexpr int PossessiveLength = 3;
// A year has four digits; by position it is the text just before the first
// ';' ("Lancet 2019;").
constexpr int YearDigits = 4;
// A year is taken from this year up to next year: where citations write it
// ("2019;", "1985. 109(2)", "(2019)") or, failing that, anywhere it stands
// free ("1976. Т. 64").
constexpr int EarliestYear = 1800;
// A year this many years old or younger (up to next year) is plausible: it
// wins over an older one, wherever each is written.
constexpr int PlausibleYears = 40;
// The month of a month-and-year date, "08/2019".
constexpr int MonthsInYear = 12;
// How far before a year, within its sentence, a later date than the
// publication's names itself: "Accessed 12 May 2023", "[cited 2021 Mar 5]",
// "Epub 2019 Dec 5", "Updated 2021 Feb 2".
constexpr qsizetype LaterDateReach = 24;
constexpr std::initializer_list<const char*> LaterDateWords = {"accessed", "cited",   "retrieved", "viewed",
                                                               "epub",     "updated", "revised",   "modified"};
// How long the word may be that a year is glued to by a period ("Cardiol.2019").
constexpr qsizetype AbbreviationReach = 32;
// The labels of a volume, an issue or pages that may follow a year, compared
// without case: "2019, pp. 112", "2017. № 3", "2018. Т. 17", "1882. Вып. 3".
// The short ones count only with their period, as "с" is also a Russian
// word ("в 2015, с 5 по 10").
constexpr std::initializer_list<const char16_t*> DetailWords = {u"vol", u"volume", u"no",    u"nr",
                                                                u"issue", u"suppl", u"pp", u"№"};
constexpr std::initializer_list<const char16_t*> DetailAbbreviations = {u"p", u"s", u"т", u"вып", u"с"};
// A reference list's number: "139.", "12)", "[12]" or "(12)", of at most
// this many digits; "12 " of at most three, since four digits and a blank
// open titles ("2019 ESC Guidelines", "1000 Genomes Project").
constexpr qsizetype ListNumberDigits = 4;
constexpr qsizetype BlankListNumberDigits = 3;
const char EntryDateFormat[] = "yyyy-mm-dd";

// Reference-type codes.
const char TypeAbstract[] = "sum";
const char TypeGuideline[] = "rec";
const char TypeOnlineFirst[] = "onln";
const char TypeMetaAnalysis[] = "met";
const char TypeRandomised[] = "rci";
const char TypeRegister[] = "reg";

constexpr std::initializer_list<const char*> GuidelineWords = {
    "guideline", "guidance", "recommendations", "statement", "position paper"};
// ";0" is the volume of an issue not yet out: "2024;0:1-9".
constexpr std::initializer_list<const char*> OnlineFirstWords = {"online", ";0", "n/a"};
constexpr std::initializer_list<const char*> MetaAnalysisWords = {"meta-analyses", "meta-analysis",
                                                                      "cochrane"};
// "Mendelian randomization" is a genetic study design, not a trial.
const char MendelianWord[] = "mendelian";
constexpr std::initializer_list<const char*> RegisterWords = {"registry", "register"};
// The words of a randomisation; "nonrandomised" and "non-randomized" are none.
constexpr std::initializer_list<const char*> RandomWords = {"random",        "randomized",   "randomised",
                                                            "randomly",      "randomization", "randomisation"};
const char NegationPrefix[] = "non-";

bool isDigit(QChar C) { return C >= u'0' && C <= u'9'; }
bool isWordChar(QChar C) { return C.isLetterOrNumber(); }
// The hyphen, the Unicode dashes and the minus sign: a page range is written
// with any of them ("1840-1842", "1840–1842").
bool isDash(QChar C) { return C == u'-' || (C >= u'\u2010' && C <= u'\u2015') || C == u'\u2212'; }

// Whether the Length chars at At stand as whole words: no letter or digit
// joins them on a side where they begin or end with one.
bool isWholeWords(const String& Text, qsizetype At, qsizetype Length) {
  const qsizetype End = At + Length;
  const bool OpenStart = At > 0 && isWordChar(Text[At]) && isWordChar(Text[At - 1]);
  const bool OpenEnd = End < Text.size() && isWordChar(Text[End - 1]) && isWordChar(Text[End]);
  return !OpenStart && !OpenEnd;
}

// Word occurs in Text as a whole word, or as one with a plural "s"
// ("guidelines"): "registered" holds no "register", "nonlinear" no
// "online".  A word after "non-" is denied, not said.
bool containsWord(const String& Text, QLatin1StringView Word) {
  for (qsizetype At = Text.indexOf(Word); At >= 0; At = Text.indexOf(Word, At + 1)) {
    const qsizetype End = At + Word.size();
    const qsizetype Length = Word.size() + (End < Text.size() && Text[End] == u's' ? 1 : 0);
    const bool Denied = QStringView(Text).first(At).endsWith(QLatin1StringView(NegationPrefix));
    if (!Denied && isWholeWords(Text, At, Length)) return true;
  }
  return false;
}

bool containsAny(const String& Text, std::initializer_list<const char*> Words) {
  return std::any_of(Words.begin(), Words.end(),
                     [&](const char* Word) { return containsWord(Text, QLatin1StringView(Word)); });
}

qsizetype digitsAt(const String& S, qsizetype From) {
  qsizetype End = From;
  while (End < S.size() && isDigit(S[End])) ++End;
  return End - From;
}

// T without the number a reference list puts before each citation ("139.
// Smith J", "[12] Smith J", "(12) Smith J", "12) Smith J", "12 Smith J");
// T itself when it has none.  A number followed by more digits ("1.5
// Tesla") stays.
String withoutListMarker(const String& T) {
  const bool Bracketed = T.startsWith(u'[') || T.startsWith(u'(');
  const qsizetype First = Bracketed ? 1 : 0;
  const qsizetype Digits = digitsAt(T, First);
  if (Digits == 0 || Digits > ListNumberDigits) return T;
  const qsizetype Sign = First + Digits;
  if (Sign >= T.size()) return T;
  const bool BlankAfterSign = Sign + 1 < T.size() && T[Sign + 1] == u' ';
  bool Marker = false;
  if (Bracketed)
    Marker = T[Sign] == (T[0] == u'[' ? u']' : u')');
  else if (T[Sign] == u' ')
    Marker = Digits <= BlankListNumberDigits;
  else
    Marker = (T[Sign] == u'.' || T[Sign] == u')') && BlankAfterSign;
  if (!Marker) return T;
  const String Rest = Trim(T.mid(Sign + 1));
  return Rest.isEmpty() || isDigit(Rest[0]) ? T : Rest;
}

// What the DOI steps take from a citation: the DOI, and the text that
// followed it, where the year may still stand ("doi:10.1/x. 2020."); that
// text stays in the stored citation.
struct TDoiCut {
  std::optional<String> Doi;
  String After;
};

// The DOI written from the 1-based From on, blanks before it skipped, up to
// the next blank; and the text after that blank.
std::pair<String, String> doiAndRest(const String& T, int From) {
  const String Rest = Trim(Copy(T, From, Length(T)));
  const int P = Pos(" ", Rest);
  if (P == 0) return {Rest, String()};
  return {Trim(Copy(Rest, 1, P - 1)), Trim(Copy(Rest, P + 1, Length(Rest)))};
}

// Cuts T from the character before P (the blank before the DOI) to its end,
// and puts what followed the DOI before the text after a DOI cut before; a
// DOI that opens the text leaves the text whole.
void cutDoiOff(String& T, int P, const String& Following, TDoiCut& Cut) {
  if (P <= 1) return;
  Delete(T, P - 1, Length(T));
  T = Trim(T);
  Cut.After = Trim(Following + u' ' + Cut.After);
}

// D without a resolver address before the DOI: the configured one, or any
// web address ("http://dx.doi.org/10.1/x" gives "10.1/x", as does
// "doi.org/10.1/x").
String withoutResolverAddress(const String& D, const String& Prefix) {
  if (!Prefix.isEmpty() && D.startsWith(Prefix, Qt::CaseInsensitive)) return D.mid(Prefix.size());
  const auto startsWith = [](const String& S, const char* Start) {
    return S.startsWith(QLatin1StringView(Start), Qt::CaseInsensitive);
  };
  String Address = D;
  const auto Scheme = std::find_if(std::begin(WebSchemes), std::end(WebSchemes),
                                   [&](const char* S) { return startsWith(D, S); });
  if (Scheme != std::end(WebSchemes))
    Address = D.mid(qsizetype(std::strlen(*Scheme)));
  else if (std::none_of(std::begin(ResolverHosts), std::end(ResolverHosts),
                        [&](const char* Host) { return startsWith(D, Host); }))
    return D;
  const qsizetype Slash = Address.indexOf(u'/');
  return Slash < 0 ? String() : Address.mid(Slash + 1);
}

// "... 123-9. doi: 10.1016/x." gives "10.1016/x"; the final period is the
// citation's, not the DOI's.
void takeLabelledDoi(String& T, const String& Prefix, TDoiCut& Cut) {
  const int P = Pos(DoiLabel, UpperCase(T));
  if (P == 0) return;
  auto [D, Following] = doiAndRest(T, P + Length(DoiLabel));
  if (D.isEmpty()) return;
  if (D.endsWith(u'.')) D.chop(1);
  Cut.Doi = withoutResolverAddress(D, Prefix);
  cutDoiOff(T, P, Following, Cut);
}

// "... https://doi.org/10.1016/x" gives "10.1016/x".  It wins over a
// labelled DOI after it; a label before it has already cut it off.
void takeDoiAddress(String& T, const String& Prefix, TDoiCut& Cut) {
  const int P = Pos(Prefix, T);
  if (P == 0) return;
  const auto [D, Following] = doiAndRest(T, P + Length(Prefix));
  if (D.isEmpty()) return;
  Cut.Doi = D;
  cutDoiOff(T, P, Following, Cut);
}

// Text without the words that are DOI addresses: the DOI written again
// after the one cut ("doi:10.1/x. https://doi.org/10.1/x (2018)." keeps
// "(2018).").
String withoutDoiAddresses(const String& Text, const String& Prefix) {
  if (Prefix.isEmpty() || !Text.contains(Prefix)) return Text;
  QStringList Kept;
  for (const String& Word : Text.split(u' ', Qt::SkipEmptyParts))
    if (!Word.startsWith(Prefix)) Kept << Word;
  return Kept.join(u' ');
}

// The first token in list order that occurs goes, at its first occurrence.
// Every token ends in ';', so one pass over the semicolons finds them all
// instead of a search of the whole text per month.
void removeMonthToken(String& T) {
  int Found = MonthTokenCount;
  qsizetype FoundAt = -1;
  for (qsizetype Semicolon = T.indexOf(u';'); Semicolon >= 0; Semicolon = T.indexOf(u';', Semicolon + 1)) {
    const qsizetype At = Semicolon - MonthNameLength;
    if (At < 0) continue;
    const QStringView Candidate = QStringView(T).sliced(At, MonthTokenLength);
    for (int Month = 0; Month < Found; ++Month) {
      if (Candidate.compare(QLatin1String(MonthTokens[Month])) != 0) continue;
      Found = Month;
      FoundAt = At;
      break;
    }
  }
  if (FoundAt >= 0) T.remove(FoundAt, MonthNameLength);
}

bool isNameParticle(QStringView Word) {
  return std::any_of(NameParticles.begin(), NameParticles.end(), [&](const char* Particle) {
    return Word.compare(QLatin1String(Particle), Qt::CaseInsensitive) == 0;
  });
}

void removeApostrophes(String& W) {
  for (const char16_t Mark : ApostropheMarks) {
    const int P = Pos(QChar(Mark), W);
    if (P == 0) continue;
    if (Copy(W, P + 1, 1) == "s")
      Delete(W, P, PossessiveLength);
    else
      W = DeleteAllChars(W, QChar(Mark));
  }
}

// The first word of T, with the words after it while the last one taken is
// a name particle ("van Gogh", "van der Meer"), up to a comma; "" when T
// has no blank.
String firstAuthor(const String& T) {
  qsizetype Blank = T.indexOf(u' ');
  String W = T.left(std::max<qsizetype>(Blank, 0));
  // the words are found in place: a text of particles costs one pass
  for (QStringView Word = QStringView(T).first(W.size()); Blank >= 0 && isNameParticle(Word);) {
    qsizetype Start = Blank + 1;
    while (Start < T.size() && T[Start] <= u' ') ++Start;
    // a rest without a blank gives an empty word, as it gives no surname
    Blank = T.indexOf(u' ', Start);
    Word = Blank < 0 ? QStringView() : QStringView(T).sliced(Start, Blank - Start);
    W += u' ';
    W += Word;
  }
  removeApostrophes(W);
  W = DeleteAllChars(W, u'.');
  // "Chen, Y." styles end the surname with a comma
  const qsizetype Comma = W.indexOf(u',');
  if (Comma >= 0) W.truncate(Comma);
  return Trim(W);
}

// Blanks, an optional sign and decimal digits only; 0 for anything else.
Integer decimalOrZero(const String& S) {
  qsizetype I = 0;
  while (I < S.size() && S[I] == u' ') ++I;
  if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) ++I;
  if (I == S.size()) return 0;
  for (; I < S.size(); ++I)
    if (S[I] < u'0' || S[I] > u'9') return 0;
  Integer Value = 0;
  return TryStrToInt(S, Value) ? Value : 0;
}

// The four characters before the first ";" as a number ("Lancet 2019;"),
// unless they end a page range ("1840–1842;") or a longer number ("PMID:
// 31234567;").
Integer yearBeforeSemicolon(const String& T) {
  const int P = Pos(";", T);
  if (P == 0) return 0;
  const int From = std::max(1, P - YearDigits);
  if (From > 1 && (isDash(T[From - 2]) || isDigit(T[From - 2]))) return 0;
  return decimalOrZero(Copy(T, From, P - From));
}

// Whether Text ends with Word as a whole word: "pp" ends "105(4), pp", not
// "Sapp".
bool endsWithWord(QStringView Text, QStringView Word) {
  return Text.endsWith(Word) && (Text.size() == Word.size() || !isWordChar(Text[Text.size() - Word.size() - 1]));
}

// Whether the number at At stands where pages do: after "p." or "pp.", or
// after the colon or comma that follows a volume or an issue ("45: 1989-90",
// "171(4356), 1989-90"); not after a label ("Published: 2010-10-29").
bool atPagePlace(const String& T, qsizetype At) {
  qsizetype Before = At;
  while (Before > 0 && T[Before - 1] == u' ') --Before;
  if (Before == 0) return false;
  const QChar Sign = T[Before - 1];
  const QStringView Ahead = QStringView(T).first(Before - 1);
  if (Sign == u':' || Sign == u',') return !Ahead.isEmpty() && (isDigit(Ahead.back()) || Ahead.back() == u')');
  return Sign == u'.' && (endsWithWord(Ahead, u"p") || endsWithWord(Ahead, u"pp"));
}

// Where the year whose digits begin at At ends, with the letter that tells
// two papers of one year apart ("2019a", "1950г"); "1990s" names a decade.
qsizetype afterYearLetter(const String& T, qsizetype At) {
  const qsizetype End = At + YearDigits;
  const bool Letter = End < T.size() && T[End].isLower() && T[End] != u's' &&
                      (End + 1 == T.size() || !isWordChar(T[End + 1]));
  return Letter ? End + 1 : End;
}

// Where a range or a date that the year at At begins ends: the second year
// of a range ("1999/2000", "1999/00", "1989-90") or the month and day of a
// date ("2010-10-29"); At + 4 when there is none.  A dash where pages stand
// makes a page range ("45: 1989-90"), which has no year.
qsizetype rangeEnd(const String& T, qsizetype At) {
  const qsizetype End = At + YearDigits;
  if (End == T.size()) return End;
  const QChar Sign = T[End];
  if (Sign != u'/' && !(isDash(Sign) && !atPagePlace(T, At))) return End;
  const qsizetype Second = digitsAt(T, End + 1);
  if (Sign == u'/' && Second == YearDigits) return End + 1 + Second;
  if (Second != 2) return End;
  const qsizetype Month = End + 3;
  return Month < T.size() && T[Month] == Sign && digitsAt(T, Month + 1) == 2 ? Month + 3 : Month;
}

// Whether the English name of a month stands at At as a word of its own:
// "2019Mar;" writes it glued to the year.
bool monthNameAt(const String& T, qsizetype At) {
  const qsizetype End = At + MonthLetters;
  if (End > T.size() || (End < T.size() && T[End].isLetter())) return false;
  const QStringView Name = QStringView(T).sliced(At, MonthLetters);
  return std::any_of(std::begin(MonthTokens), std::end(MonthTokens), [&](const char* Token) {
    return Name.compare(QLatin1StringView(Token + 1, MonthLetters)) == 0;
  });
}

// " Jan", " Jan-Feb", " Jan 15", "Mar": the month and day a date may give
// after its year ("2020 Jan 15;395", "2019Mar;393"); answers where the date
// ends.
qsizetype afterMonthAndDay(const String& T, qsizetype At) {
  const auto monthAt = [&](qsizetype P) {
    return P + 3 <= T.size() && T[P].isUpper() && T[P + 1].isLower() && T[P + 2].isLower();
  };
  if (monthNameAt(T, At))
    At += MonthLetters;
  else if (At + 1 < T.size() && T[At] == u' ' && monthAt(At + 1))
    At += MonthNameLength;
  else
    return At;
  if (At < T.size() && T[At] == u'-' && monthAt(At + 1)) At += 4;
  if (At + 1 < T.size() && T[At] == u' ') {
    const qsizetype Day = digitsAt(T, At + 1);
    if (Day >= 1 && Day <= 2) At += 1 + Day;
  }
  return At;
}

// Whether a number may begin after C: not within a word, a page range, a
// path or a DOI ("e2019", "1840–1842", "jama.2019").
bool opensNumber(QChar C) { return !isWordChar(C) && !isDash(C) && C != u'/' && C != u'.'; }

// Whether the digits at At begin apart from a word, a path or a DOI, and
// not as the end of a range: a dash makes one after a number or a word
// ("1840–1842", "COVID-2019"), not after a sign ("Journal.–2019.–Vol. 18").
bool beginsFree(const String& T, qsizetype At) {
  if (At == 0 || opensNumber(T[At - 1])) return true;
  return isDash(T[At - 1]) && (At == 1 || !isWordChar(T[At - 2]));
}

qsizetype digitsBefore(const String& S, qsizetype End) {
  qsizetype From = End;
  while (From > 0 && isDigit(S[From - 1])) --From;
  return End - From;
}

// The first character before At that is no blank; a null one at the start.
QChar beforeBlanks(const String& T, qsizetype At) {
  while (At > 0 && T[At - 1] == u' ') --At;
  return At > 0 ? T[At - 1] : QChar();
}

// The first character after the blanks from At on; a null one at the end.
QChar afterBlanks(const String& T, qsizetype At) {
  while (At < T.size() && T[At] == u' ') ++At;
  return At < T.size() ? T[At] : QChar();
}

// Whether a month comes before the year at At as a month-and-year date
// writes it: "08/2019", "12.2017", "(6/2018)"; a month of one digit only
// in parentheses, since "1/2000" is a fraction and "1.2019" a decimal.
bool afterMonth(const String& T, qsizetype At) {
  if (At < 2 || (T[At - 1] != u'/' && T[At - 1] != u'.')) return false;
  const qsizetype Digits = digitsBefore(T, At - 1);
  const qsizetype MonthAt = At - 1 - Digits;
  const qsizetype FewestDigits = MonthAt > 0 && T[MonthAt - 1] == u'(' ? 1 : 2;
  if (Digits < FewestDigits || Digits > 2 || !beginsFree(T, MonthAt)) return false;
  const int Month = T.mid(MonthAt, Digits).toInt();
  return Month >= 1 && Month <= MonthsInYear;
}

// Whether the year at At is glued by a period to the abbreviation before it,
// "Cardiol.2019", in a word that is no address or DOI ("jama.2019" in
// "10.1001/jama.2019.1234").
bool gluedToAbbreviation(const String& T, qsizetype At) {
  if (At < 2 || T[At - 1] != u'.' || !T[At - 2].isLetter()) return false;
  const qsizetype Reach = std::max<qsizetype>(0, At - AbbreviationReach);
  for (qsizetype I = At - 2; I >= Reach; --I) {
    if (T[I] == u' ') return true;
    if (T[I] == u'/') return false;
  }
  return Reach == 0;
}

// Whether the year at At follows a copyright mark: "Oxford: OUP; c1998".
bool afterCopyrightMark(const String& T, qsizetype At) {
  return At > 0 && T[At - 1] == u'c' && (At == 1 || !isWordChar(T[At - 2]));
}

// Whether the digits at At begin as a year may: free, or after the month of
// its date or a copyright mark, or glued to a journal's abbreviation.
bool beginsYear(const String& T, qsizetype At) {
  return beginsFree(T, At) || afterMonth(T, At) || afterCopyrightMark(T, At) || gluedToAbbreviation(T, At);
}

// Whether the sentence of the year at At names it a later date than the
// publication's ("Accessed 12 May 2023", "Epub 2019 Dec 5"): the reader's
// or the publisher's, not the citation's year.
bool afterLaterDateLabel(const String& T, qsizetype At) {
  const qsizetype Reach = std::max<qsizetype>(0, At - LaterDateReach);
  QStringView Sentence = QStringView(T).sliced(Reach, At - Reach);
  if (const qsizetype End = Sentence.lastIndexOf(u". "); End >= 0) Sentence = Sentence.sliced(End + 2);
  return containsAny(LowerCase(Sentence.toString()), LaterDateWords);
}

// Whether the label of a volume, an issue or pages, followed by its number,
// stands at At: "pp. 112", "№ 3", "Т. 17".
bool detailLabelAt(const String& T, qsizetype At) {
  const QStringView Rest = QStringView(T).sliced(At);
  const auto labelled = [&](const char16_t* Label, bool NeedsPeriod) {
    const QStringView Name(Label);
    if (!Rest.startsWith(Name, Qt::CaseInsensitive)) return false;
    qsizetype After = At + Name.size();
    const bool Period = After < T.size() && T[After] == u'.';
    if ((NeedsPeriod && !Period) || (After < T.size() && T[After].isLetter())) return false;
    return isDigit(afterBlanks(T, Period ? After + 1 : After));
  };
  return std::any_of(DetailWords.begin(), DetailWords.end(), [&](const char16_t* L) { return labelled(L, false); }) ||
         std::any_of(DetailAbbreviations.begin(), DetailAbbreviations.end(),
                     [&](const char16_t* L) { return labelled(L, true); });
}

// Whether the year ending at End, after a comma or a period, opens the issue
// of a journal without volumes: "Chinese Journal of Epidemiology, 2019(5):
// 412-415" (a volume and its issue, "J Biol 1985(3):12", follow a word).
bool opensIssue(const String& T, qsizetype At, qsizetype End) {
  const QChar Before = beforeBlanks(T, At);
  if (End >= T.size() || T[End] != u'(' || (Before != u',' && Before != u'.')) return false;
  const qsizetype Issue = digitsAt(T, End + 1);
  const qsizetype Close = End + 1 + Issue;
  return Issue > 0 && Close + 1 < T.size() && T[Close] == u')' && T[Close + 1] == u':';
}

// Whether the year ending at End is followed by a volume and an article, each
// after a colon: "BMJ 2019:364:l1234" ("1986:14" is a volume and its page);
// or, after a publisher's "; ", by the chapter's pages: "Oxford: Blackwell;
// 2005:123-45" ("2019;1985:12" is a volume after its year).
bool opensColonDetails(const String& T, qsizetype At, qsizetype End) {
  if (End >= T.size() || T[End] != u':') return false;
  if (At > 0 && T[At - 1] == u' ' && beforeBlanks(T, At) == u';') return isDigit(afterBlanks(T, End + 1));
  const qsizetype Volume = digitsAt(T, End + 1);
  const qsizetype Colon = End + 1 + Volume;
  return Volume > 0 && Colon < T.size() && T[Colon] == u':';
}

// Whether the year at At stands where citations write it: in parentheses,
// "(2019)"; followed (after a month and day) by ";", "." or "," and then the
// volume, its label or the end, "Dev Biol, 1985. 109(2)", ", 2019, pp. 112",
// "2017. № 3"; or before an issue or a volume and article after colons.  A
// date of access or of an update is no such place.
bool isYearPlace(const String& T, qsizetype At) {
  if (!beginsYear(T, At) || afterLaterDateLabel(T, At)) return false;
  const qsizetype End = afterYearLetter(T, At);
  // "(2019)" and "Lancet(2019)" are years, "171(2001)" the issue after a
  // volume
  if (At > 0 && T[At - 1] == u'(')
    return (At == 1 || !isDigit(T[At - 2])) && End < T.size() && T[End] == u')';
  if (opensIssue(T, At, End) || opensColonDetails(T, At, End)) return true;
  qsizetype After = afterMonthAndDay(T, End);
  if (After >= T.size() || (T[After] != u';' && T[After] != u'.' && T[After] != u',')) return false;
  ++After;
  while (After < T.size() && T[After] == u' ') ++After;
  return After == T.size() || isDigit(T[After]) || detailLabelAt(T, After);
}

// Whether the digits at At are neither the volume after a year
// ("2019;1985") nor a page or the issue after a volume ("12:1899",
// "171(1985)").
bool followsNoVolume(const String& T, qsizetype At) {
  if (At > 0 && (T[At - 1] == u';' || T[At - 1] == u':')) return false;
  return !(At > 1 && T[At - 1] == u'(' && isDigit(T[At - 2]));
}

// Whether what comes at End leaves the number before it alone: not a word,
// a range, the issue or pages after a volume ("1985(3)", "1985:12"), a path
// or the rest of a decimal ("1985.5").
bool endsAlone(const String& T, qsizetype End) {
  if (End == T.size()) return true;
  const QChar After = T[End];
  if (isWordChar(After) || isDash(After) || After == u'(' || After == u'/' || After == u':') return false;
  return !((After == u'.' || After == u',') && End + 1 < T.size() && isDigit(T[End + 1]));
}

// Whether the year at At stands alone: begun as a year and ended free, and
// no volume, issue, page or later date.
bool standsAlone(const String& T, qsizetype At) {
  return beginsYear(T, At) && followsNoVolume(T, At) && endsAlone(T, afterYearLetter(T, At)) &&
         !afterLaterDateLabel(T, At);
}

// Whether a day and a month, each of one or two digits, come before At as a
// date writes them before its year: "29/10/2010", "29.10.2010".
bool afterDayAndMonth(const String& T, qsizetype At) {
  if (At == 0) return false;
  const QChar Sign = T[At - 1];
  if (Sign != u'/' && Sign != u'.' && !isDash(Sign)) return false;
  const qsizetype MonthAt = At - 1 - digitsBefore(T, At - 1);
  const qsizetype Month = At - 1 - MonthAt;
  if (Month < 1 || Month > 2 || MonthAt < 1 || T[MonthAt - 1] != Sign) return false;
  const qsizetype DayAt = MonthAt - 1 - digitsBefore(T, MonthAt - 1);
  const qsizetype Day = MonthAt - 1 - DayAt;
  return Day >= 1 && Day <= 2 && beginsFree(T, DayAt);
}

// Whether the year at At stands alone with what a date, a range or a book
// writes beside it: "29/10/2010", "2010-10-29", "(1999/2000)", "1989-90", or
// a colon before the publisher, "London, 1998: Harcourt" ("1998: 12" is a
// volume and its pages).  A title may write a year so too ("Mortality,
// 1990-99", "Diabetes 2001: a review"), so these come after every year that
// stands alone.  A later date is none of them.
bool standsAloneWithMore(const String& T, qsizetype At) {
  if (!followsNoVolume(T, At) || afterLaterDateLabel(T, At)) return false;
  if (afterDayAndMonth(T, At)) return endsAlone(T, At + YearDigits);
  if (!beginsFree(T, At)) return false;
  const qsizetype End = At + YearDigits;
  if (End < T.size() && T[End] == u':') return !isDigit(afterBlanks(T, End + 1));
  const qsizetype RangeEnd = rangeEnd(T, At);
  return RangeEnd > End && endsAlone(T, RangeEnd);
}

// Whether the number that ends at End is a month, 1 to 12 in one or two
// digits: "29.10", "08".
bool isMonthBefore(const String& T, qsizetype End) {
  const qsizetype Digits = digitsBefore(T, End);
  if (Digits < 1 || Digits > 2) return false;
  const int Month = T.mid(End - Digits, Digits).toInt();
  return Month >= 1 && Month <= MonthsInYear;
}

// Whether the digits at At may be a year that no rule places: not within a
// word, and no page, volume, issue, end of a range or part of a number
// after a slash or a period ("e2019", "12:1899", "1985(3)", "45: 1989-90",
// "1840–1842", "019/2006", "0.2019").  A year naming a thing ("2019-nCoV"),
// in an address ("care/2019/") or after a month ("1.2020") stays one.
bool mayBeYear(const String& T, qsizetype At) {
  if (!followsNoVolume(T, At)) return false;
  if (At > 0) {
    const QChar Before = T[At - 1];
    const bool AfterNumber = At > 1 && isDigit(T[At - 2]);
    if (isWordChar(Before) || (isDash(Before) && AfterNumber)) return false;
    if ((Before == u'/' || Before == u'.') && AfterNumber && !isMonthBefore(T, At - 1)) return false;
  }
  const qsizetype End = At + YearDigits;
  if (End == T.size()) return true;
  const QChar After = T[End];
  if (After == u':') return !isDigit(afterBlanks(T, End + 1));
  if (After == u'(' || After == u'/' || After == u'.' || After == u',')
    return End + 1 == T.size() || !isDigit(T[End + 1]);
  return !isDash(After) || !atPagePlace(T, At);
}

using TYearTest = bool (*)(const String& T, qsizetype At);

// The years a test may take: from Lowest to Highest.
struct TYearSpan {
  Integer Lowest;
  Integer Highest;

  bool Holds(Integer Year) const { return Year >= Lowest && Year <= Highest; }
};

// The first run of four digits in T that holds a year of Span and stands
// where InPlace(T, At) says; 0 when none does.
Integer firstYear(const String& T, const TYearSpan& Span, TYearTest InPlace) {
  for (qsizetype At = 0; At < T.size();) {
    const qsizetype Digits = digitsAt(T, At);
    if (Digits == 0) {
      ++At;
      continue;
    }
    if (Digits == YearDigits && InPlace(T, At)) {
      const Integer Year = T.mid(At, YearDigits).toInt();
      if (Span.Holds(Year)) return Year;
    }
    At += Digits;
  }
  return 0;
}

// The first year that InPlace takes in the citation T, else in the text
// AfterDoi that followed its DOI.
Integer firstYear(const String& T, const String& AfterDoi, const TYearSpan& Span, TYearTest InPlace) {
  const Integer Year = firstYear(T, Span, InPlace);
  return Year ? Year : firstYear(AfterDoi, Span, InPlace);
}

// The year before the first ";" of the citation T when it is one (also a
// future one, as an online-first date may be).  Else, of the plausible
// years, the first written in its place, in T and then in the text AfterDoi
// that followed its DOI; else the first that stands alone there, or alone
// with a date, a range or a publisher; else the first number that may be a
// year at all.  Else an older year found the same ways but the last; else
// the current year.  The DOI itself is no part of either text.
//
// A plausible year is from PlausibleYears ago to next year: a number there
// is a year far more often than an older year beside it is the citation's
// ("The Influenza Pandemic (1918) Revisited ..., 2019, pp."), and an older
// citation rarely holds one.
Integer publicationYear(const String& T, const String& AfterDoi, Integer CurrentYear) {
  const Integer BeforeSemicolon = yearBeforeSemicolon(T);
  if (BeforeSemicolon >= EarliestYear) return BeforeSemicolon;
  const TYearSpan Plausible{CurrentYear - PlausibleYears + 1, CurrentYear + 1};
  for (const TYearTest Test : {isYearPlace, standsAlone, standsAloneWithMore, mayBeYear})
    if (const Integer Year = firstYear(T, AfterDoi, Plausible, Test)) return Year;
  const TYearSpan Any{EarliestYear, CurrentYear + 1};
  for (const TYearTest Test : {isYearPlace, standsAlone, standsAloneWithMore})
    if (const Integer Year = firstYear(T, AfterDoi, Any, Test)) return Year;
  return CurrentYear;
}

// Where a citation names its journal: after the end of a sentence (". ",
// "? ", "// ", "In: ", "', ", "– ") and before the details or the end of
// one ("Lancet. 2020;", "N Engl J Med 2015;373", "Nature, 171(4356)",
// "Circulation. Published online", "Lancet (London)", "BMJ [Internet]").
// A name within a title ("Hypertension in pregnancy", "Int J Cancer")
// stands elsewhere.
bool atJournalPlace(const String& T, qsizetype At, qsizetype End) {
  qsizetype Before = At;
  while (Before > 0 && T[Before - 1] == u' ') --Before;
  if (Before == At || Before == 0) return false;
  const QChar Sign = T[Before - 1];
  const bool AfterSentence = QStringView(u".?!/:,'\"\u2019\u201d").contains(Sign) || isDash(Sign);
  if (!AfterSentence) return false;
  if (End == T.size() || QStringView(u".,;:").contains(T[End])) return true;
  return T[End] == u' ' && End + 1 < T.size() && (isDigit(T[End + 1]) || T[End + 1] == u'(' || T[End + 1] == u'[');
}

// A journal name found in a citation.  One at the journal's place beats one
// elsewhere; of two there the later wins (the title comes first), and of
// two at one place, or of two elsewhere, the longer ("JAMA Cardiol" over
// "JAMA"); the query's order settles the rest.
struct TJournalMatch {
  qsizetype At = -1;
  qsizetype Length = 0;
  bool AtPlace = false;

  bool Beats(const TJournalMatch& Other) const {
    if (Other.At < 0 || AtPlace != Other.AtPlace) return Other.At < 0 || AtPlace;
    if (AtPlace && At != Other.At) return At > Other.At;
    return Length > Other.Length;
  }
};

TField* field(TDataSet* DataSet, const String& Name) { return DataSet->FieldByName(Name); }

}  // namespace

std::vector<String> FindNumbers(const String& Text) {
  static const TRegEx Digits(QStringLiteral("\\d+"));
  return Digits.Matches(Text);
}

String CitationType(const String& Text) {
  const String T = LowerCase(Text);
  if (containsAny(T, GuidelineWords)) return TypeGuideline;
  if (containsAny(T, OnlineFirstWords)) return TypeOnlineFirst;
  if (containsAny(T, MetaAnalysisWords)) return TypeMetaAnalysis;
  if (containsAny(T, RandomWords) && !containsWord(T, QLatin1StringView(MendelianWord))) return TypeRandomised;
  if (containsAny(T, RegisterWords)) return TypeRegister;
  return TypeAbstract;
}

String StudyType(const String& Abstract) {
  const String T = LowerCase(Abstract);
  if (containsAny(T, MetaAnalysisWords)) return TypeMetaAnalysis;
  if (containsAny(T, RandomWords)) return TypeRandomised;
  if (containsAny(T, RegisterWords)) return TypeRegister;
  return String();
}

TParsedCitation ParseCitationText(const String& Citation, const String& DoiResolverPrefix,
                                  Integer CurrentYear) {
  const String Orig = withoutListMarker(Trim(Citation));
  String T = Orig;
  TDoiCut Cut;
  takeLabelledDoi(T, DoiResolverPrefix, Cut);
  takeDoiAddress(T, DoiResolverPrefix, Cut);
  Cut.After = withoutDoiAddresses(Cut.After, DoiResolverPrefix);
  removeMonthToken(T);

  TParsedCitation Result;
  Result.Doi = Cut.Doi;
  Result.Source = Cut.After.isEmpty() ? T : T + u' ' + Cut.After;
  Result.Author = firstAuthor(T);
  Result.Year = publicationYear(T, Cut.After, CurrentYear);
  Result.FileType = CitationType(Orig);
  return Result;
}

String FindJournal(TDataSet* Journal, const String& Citation) {
  assert(Journal && "FindJournal needs the journal query");
  Journal->Open();
  TField* FullName = field(Journal, QStringLiteral("full_name"));
  TField* ShortName = field(Journal, QStringLiteral("short_name"));
  TJournalMatch Best;
  String Result;
  for (Journal->First(); !Journal->Eof(); Journal->Next()) {
    const String Full = FullName->AsString();
    if (Full.isEmpty()) continue;
    for (qsizetype At = Citation.indexOf(Full); At >= 0; At = Citation.indexOf(Full, At + 1)) {
      if (!isWholeWords(Citation, At, Full.size())) continue;
      const TJournalMatch Match{At, Full.size(), atJournalPlace(Citation, At, At + Full.size())};
      if (!Match.Beats(Best)) continue;
      Best = Match;
      Result = ShortName->AsString();
    }
  }
  Journal->Close();
  return Result;
}

void ParseCitation(TDataSet* Catalog, TDataSet* Journal, const String& TitleText,
                   const String& DoiResolverPrefix) {
  assert(Catalog && "ParseCitation needs the catalog query");
  const String Orig = Trim(TitleText);
  if (Orig.isEmpty()) return;
  const TDateTime Today = Date();
  const TParsedCitation Parsed = ParseCitationText(Orig, DoiResolverPrefix, YearOf(Today));

  namespace col = catalogcolumns;
  if (Parsed.Doi) field(Catalog, col::Doi())->SetAsString(*Parsed.Doi);
  field(Catalog, col::Source())->SetAsString(Parsed.Source);
  field(Catalog, col::Author())->SetAsString(Parsed.Author);
  field(Catalog, col::Year())->SetAsInteger(Parsed.Year);
  // Emptied before the walk: a journal query that fails must not leave the
  // old journal beside the new citation.
  field(Catalog, col::Journal())->SetAsString(String());
  field(Catalog, col::Journal())->SetAsString(FindJournal(Journal, Orig));
  field(Catalog, col::EntryDate())->SetAsString(FormatDateTime(EntryDateFormat, Today));
  field(Catalog, col::FileType())->SetAsString(Parsed.FileType);
}

void SetStudyType(TDataSet* Catalog, const String& AbstractText) {
  assert(Catalog && "SetStudyType needs the catalog query");
  const String Abstract = Trim(AbstractText);
  if (Abstract.isEmpty()) return;
  const String Type = StudyType(Abstract);
  if (!Type.isEmpty()) field(Catalog, catalogcolumns::FileType())->SetAsString(Type);
}
