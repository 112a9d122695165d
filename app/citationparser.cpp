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
// A year is taken from this year up to next year.
constexpr int EarliestYear = 1800;
// A number of the last this many years, this year among them, or of next
// year is read as the year where no place of the citation holds one: the
// plain reading.
constexpr int PlausibleYears = 40;
// The month of a month-and-year date, "08/2019".
constexpr int MonthsInYear = 12;
// How far before a year, within its sentence, a later date than the
// publication's names itself: "Accessed 12 May 2023", "[cited 2021 Mar 5]",
// "Epub 2019 Dec 5", "Updated 2021 Feb 2", "consulté le 12 septembre 2020",
// "дата обращения: 12.03.2020".
constexpr qsizetype LaterDateReach = 32;
// The words of the reader's or the publisher's later date, in the languages
// the catalog's users paste, compared without case as whole words.
constexpr std::initializer_list<const char16_t*> LaterDateWords = {
    u"accessed", u"cited", u"retrieved", u"viewed", u"epub", u"updated", u"revised", u"modified", u"as of",
    u"mise à jour", u"mis à jour", u"consulté", u"aktualisiert", u"abgerufen", u"zugegriffen", u"обновлено",
    u"обновление", u"дата обращения", u"просмотрено", u"actualizado", u"consultado", u"aggiornato", u"consultato"};
// The words after which a citation names another edition or a work that
// holds it (a reprint, a translation, the original, a work that cites it):
// its years are not the citation's, "(1964). ... Reprinted in BMJ 2004.",
// "Oxford 1971 (Rpt. 1987)", "Paris, 1976 (édition originale : ..., 1972)".
constexpr std::initializer_list<const char16_t*> OtherEditionWords = {
    u"reprinted", u"reprint", u"rpt", u"also in", u"cited in", u"english transl", u"ristampa", u"ristampato",
    u"nachdruck", u"réimpression", u"réimpr", u"reimpresión", u"reimpreso", u"переиздание", u"перепечатано",
    u"édition originale", u"original edition", u"originally published", u"first published"};
// How long the word may be that a year is glued to by a period ("Cardiol.2019").
constexpr qsizetype AbbreviationReach = 32;
// The months' names a date writes before its year, in English, French,
// German, Spanish, Italian and Russian (the genitive of a date too).
constexpr std::initializer_list<const char16_t*> MonthNames = {
    u"january", u"february", u"march", u"april", u"may", u"june", u"july", u"august", u"september", u"october",
    u"november", u"december", u"janvier", u"février", u"mars", u"avril", u"mai", u"juin", u"juillet", u"août",
    u"septembre", u"octobre", u"novembre", u"décembre", u"januar", u"februar", u"märz", u"juni", u"juli", u"oktober",
    u"dezember", u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto", u"septiembre",
    u"octubre", u"noviembre", u"diciembre", u"gennaio", u"febbraio", u"aprile", u"maggio", u"giugno", u"luglio",
    u"settembre", u"ottobre", u"dicembre", u"январь", u"января", u"февраль", u"февраля", u"март", u"марта",
    u"апрель", u"апреля", u"май", u"мая", u"июнь", u"июня", u"июль", u"июля", u"август", u"августа", u"сентябрь",
    u"сентября", u"октябрь", u"октября", u"ноябрь", u"ноября", u"декабрь", u"декабря"};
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

// A DOI and the text after it, with a year in parentheses that a pasted
// text glued to the DOI's end put before that text: "10.1039/x(2019)."
// gives "10.1039/x" and "(2019).".
std::pair<String, String> withoutGluedYear(const String& Doi, const String& Following) {
  const qsizetype Open = Doi.lastIndexOf(u'(');
  const qsizetype Close = Open + 1 + YearDigits;
  const bool Glued = Open > 0 && Close < Doi.size() && Doi[Close] == u')' &&
                     Doi.size() - Close <= 2 && digitsAt(Doi, Open + 1) == YearDigits &&
                     (Close + 1 == Doi.size() || Doi[Close + 1] == u'.');
  if (!Glued) return {Doi, Following};
  return {Doi.left(Open), Trim(Doi.mid(Open) + u' ' + Following)};
}

// The DOI written from the 1-based From on, blanks before it skipped, up to
// the next blank; and the text after that blank.
std::pair<String, String> doiAndRest(const String& T, int From) {
  const String Rest = Trim(Copy(T, From, Length(T)));
  const int P = Pos(" ", Rest);
  if (P == 0) return withoutGluedYear(Rest, String());
  return withoutGluedYear(Trim(Copy(Rest, 1, P - 1)), Trim(Copy(Rest, P + 1, Length(Rest))));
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

// Where the first token in list order that occurs stands, at its first
// occurrence; -1 when none does.  Every token ends in ';', so one pass over
// the semicolons finds them all instead of a search of the whole text per
// month.
qsizetype monthTokenAt(const String& T) {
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
  return FoundAt;
}

// The first token in list order that occurs goes, at its first occurrence.
void removeMonthToken(String& T) {
  if (const qsizetype At = monthTokenAt(T); At >= 0) T.remove(At, MonthNameLength);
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
Integer numberBeforeSemicolon(const String& T) {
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

// Whether the number at At stands where pages do: after "p.", "pp." or
// "Pages", or
// after the colon or comma that follows a volume or an issue ("45: 1989-90",
// "171(4356), 1989-90"); not after a label ("Published: 2010-10-29").
bool atPagePlace(const String& T, qsizetype At) {
  qsizetype Before = At;
  while (Before > 0 && T[Before - 1] == u' ') --Before;
  if (Before == 0) return false;
  const QChar Sign = T[Before - 1];
  const QStringView Ahead = QStringView(T).first(Before - 1);
  if (Sign == u':' || Sign == u',') return !Ahead.isEmpty() && (isDigit(Ahead.back()) || Ahead.back() == u')');
  if (Sign == u'.') return endsWithWord(Ahead, u"p") || endsWithWord(Ahead, u"pp");
  qsizetype Start = Before;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  const QStringView Word = QStringView(T).sliced(Start, Before - Start);
  return Word.compare(u"pages", Qt::CaseInsensitive) == 0 || Word.compare(u"page", Qt::CaseInsensitive) == 0;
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

// Where in Text the first of Words begins as whole words, compared without
// case (Cyrillic and accented letters too); -1 when none does.  One walk
// over the words' starts, each tried only against the words of its first
// letter (Words are written in lower case).
qsizetype firstWordAt(QStringView Text, std::initializer_list<const char16_t*> Words) {
  for (qsizetype At = 0; At < Text.size(); ++At) {
    if (!Text[At].isLetter() || (At > 0 && isWordChar(Text[At - 1]))) continue;
    const char16_t First = Text[At].toLower().unicode();
    for (const char16_t* Word : Words) {
      if (Word[0] != First) continue;
      const QStringView W(Word);
      if (!Text.sliced(At).startsWith(W, Qt::CaseInsensitive)) continue;
      const qsizetype End = At + W.size();
      if (End == Text.size() || !isWordChar(Text[End])) return At;
    }
  }
  return -1;
}

// Whether the sentence of the year at At names it a later date than the
// publication's ("Accessed 12 May 2023", "Epub 2019 Dec 5", "mise à jour
// 01/2019"): the reader's or the publisher's, not the citation's year.  A
// period after a day ("abgerufen am 12. März 2020") ends no sentence.
bool afterLaterDateLabel(const String& T, qsizetype At) {
  const qsizetype Reach = std::max<qsizetype>(0, At - LaterDateReach);
  QStringView Sentence = QStringView(T).sliced(Reach, At - Reach);
  for (qsizetype End = Sentence.lastIndexOf(u". "); End >= 0; End = Sentence.lastIndexOf(u". ", End - 1)) {
    if (End > 0 && isDigit(Sentence[End - 1])) continue;
    Sentence = Sentence.sliced(End + 2);
    break;
  }
  return firstWordAt(Sentence, LaterDateWords) >= 0;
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

// Whether the digits at At are neither the volume after a year
// ("2019;1985") nor a page or the issue after a volume ("12:1899",
// "171(1985)").
bool followsNoVolume(const String& T, qsizetype At) {
  if (At > 0 && (T[At - 1] == u';' || T[At - 1] == u':')) return false;
  return !(At > 1 && T[At - 1] == u'(' && isDigit(T[At - 2]));
}

// Whether the number at At ends a range of pages, written with blanks too
// ("2015- 2018", "277 - 306").
bool endsRange(const String& T, qsizetype At) {
  qsizetype Before = At;
  while (Before > 0 && T[Before - 1] == u' ') --Before;
  if (Before == 0 || !isDash(T[Before - 1])) return false;
  --Before;
  while (Before > 0 && T[Before - 1] == u' ') --Before;
  return Before > 0 && isDigit(T[Before - 1]);
}

// Where "(2019)", "( 1985)", "(2003 )" or "(2019a)", whose year begins at At,
// ends: after its ")"; -1 when the year stands in no parentheses.  Open is
// set to its "(".
qsizetype parenthesesEnd(const String& T, qsizetype At, qsizetype& Open) {
  Open = At;
  while (Open > 0 && T[Open - 1] == u' ') --Open;
  if (Open == 0 || T[--Open] != u'(') return -1;
  qsizetype Close = afterYearLetter(T, At);
  while (Close < T.size() && T[Close] == u' ') ++Close;
  return Close < T.size() && T[Close] == u')' ? Close + 1 : -1;
}

// Whether the year at At stands in parentheses where a citation closes its
// year: before the end, a sign or the pages ("Smith, J. (1971).", "Phys.
// Rev. D 68(2003 )091502", "J Biol (2025) 12:1").  After a volume,
// "171(2001), 737" and "171(2001):737" are an issue before its pages.
bool closesInParentheses(const String& T, qsizetype At) {
  qsizetype Open = 0;
  const qsizetype End = parenthesesEnd(T, At, Open);
  if (End < 0) return false;
  const QChar Next = afterBlanks(T, End);
  // an issue is never written with blanks inside: "(1986 )" is a year
  const bool Blanks = T[Open + 1] == u' ' || T[End - 2] == u' ';
  if (Open > 0 && isDigit(T[Open - 1])) return Blanks || (Next != u',' && Next != u':');
  if (isDigit(beforeBlanks(T, Open))) return true;
  return Next.isNull() || isDigit(Next) || QStringView(u".,;:[").contains(Next);
}

// Whether Word names a month: in full, or in Latin letters by its first
// three or more ("Sept", "Jan", "Febr").
bool isMonthName(QStringView Word) {
  if (Word.size() < MonthLetters) return false;
  return std::any_of(MonthNames.begin(), MonthNames.end(), [&](const char16_t* Name) {
    const QStringView Full(Name);
    const bool Cut = Word.size() < Full.size() && Full[0] < u'\x80';
    return (Word.size() == Full.size() || Cut) && Full.first(Word.size()).compare(Word, Qt::CaseInsensitive) == 0;
  });
}

// Whether a month's name comes before the year at At, with a day or a span
// of days between: "September 2001", "Aug.-Sept.1961", "November 6 -10,2006",
// "June1 - 19,2015", "12 mars 2014".
bool afterMonthName(const String& T, qsizetype At) {
  qsizetype End = At;
  const auto skip = [&](auto Skipped) {
    while (End > 0 && Skipped(T[End - 1])) --End;
  };
  skip([](QChar C) { return C == u' ' || C == u',' || C == u'.'; });
  skip([](QChar C) { return isDigit(C) || C == u' ' || isDash(C); });
  skip([](QChar C) { return C == u' ' || C == u'.'; });
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  return End > Start && isMonthName(QStringView(T).sliced(Start, End - Start));
}

// Whether At stands within parentheses: a meeting's or an access date there
// ("(Nicosia October 18-22 1994)", "(accessed May 24, 2020)") is a side
// note, not the citation's date.
bool withinParentheses(const String& T, qsizetype At) {
  const qsizetype Open = T.lastIndexOf(u'(', At);
  return Open >= 0 && T.lastIndexOf(u')', At) < Open;
}

// Whether the year at At closes, after a comma, parentheses of words: a
// publisher's or a meeting's place, "(Princeton: Princeton University
// Press, 1999).", "( Banff, AB ,1994 ),".  Parentheses that hold a date
// or other numbers are a side note ("(15 May 1993)").
bool closesPlaceParentheses(const String& T, qsizetype At) {
  qsizetype Close = afterYearLetter(T, At);
  while (Close < T.size() && T[Close] == u' ') ++Close;
  if (Close == T.size() || T[Close] != u')' || beforeBlanks(T, At) != u',') return false;
  const qsizetype Open = T.lastIndexOf(u'(', At);
  if (Open < 0 || T.lastIndexOf(u')', At) > Open) return false;
  return std::none_of(T.begin() + Open, T.begin() + At, [](QChar C) { return isDigit(C); });
}

// Whether the year at At, after a comma, comes before a note in parentheses
// that opens with a word: "Columbus, OH, 1996( Ohio State University ...)",
// "Paris, 1976 (édition originale ...)".
bool beforeNoteInParentheses(const String& T, qsizetype At) {
  const qsizetype End = afterYearLetter(T, At);
  qsizetype Open = End;
  while (Open < T.size() && T[Open] == u' ') ++Open;
  return beforeBlanks(T, At) == u',' && Open < T.size() && T[Open] == u'(' && afterBlanks(T, Open + 1).isLetter();
}

// Whether the year ending at End ends a citation before the next one's
// author, written with initials first: "Cambridge Mass. 1997. H.R.
// Barnes, ..." (a paste of two references).
bool beforeNextAuthor(const String& T, qsizetype End) {
  if (End + 4 >= T.size() || T[End] != u'.' || T[End + 1] != u' ') return false;
  qsizetype At = End + 2;
  while (At + 1 < T.size() && T[At].isUpper() && T[At + 1] == u'.') At += 2;
  return At > End + 2 && At < T.size() && T[At] == u' ';
}

// Whether the year at At stands in parentheses before words, as in
// "Smith, J. (2019) 'Title'" but also in a title, "The Influenza Pandemic
// (1918) Revisited"; not the issue after a volume.
bool opensInParentheses(const String& T, qsizetype At) {
  qsizetype Open = 0;
  return parenthesesEnd(T, At, Open) >= 0 && (Open == 0 || !isDigit(T[Open - 1])) && !afterLaterDateLabel(T, At);
}

// Whether the word before the year at At is one of running text, all in
// lower case ("in 1960", "the cohort of 1950"), not a name or a label.
bool afterLowerCaseWord(const String& T, qsizetype At) {
  qsizetype End = At;
  while (End > 0 && T[End - 1] == u' ') --End;
  if (End == At || End == 0 || !T[End - 1].isLetter()) return false;
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  for (qsizetype I = Start; I < End; ++I)
    if (!T[I].isLower()) return false;
  return true;
}

// Whether the year at At stands where citations write it: in parentheses
// that close it, "(2019).", "(2003 )091502", or a place's, "(Princeton:
// ..., 1999)"; after a month's name, "November 6-10, 2006"; followed (after
// a month and day) by ";", "." or "," and then the volume, its label or the
// end, "Dev Biol, 1985. 109(2)", ", 2019, pp. 112", "2017. № 3", ", 1967.";
// before an issue, a volume and article after colons, a chapter's pages, a
// note in parentheses or the next reference's author.  A later date, the
// end of a page range and a year within running text ("the cohort of 1950,
// Vol. 2") are no such place, nor a month's date within parentheses.
bool isYearPlace(const String& T, qsizetype At) {
  if (afterLaterDateLabel(T, At) || endsRange(T, At)) return false;
  if (closesInParentheses(T, At) || closesPlaceParentheses(T, At)) return true;
  if (afterMonthName(T, At) && !isDigit(T[At - 1]) && !withinParentheses(T, At)) return true;
  if (!beginsYear(T, At) || !followsNoVolume(T, At)) return false;
  const qsizetype End = afterYearLetter(T, At);
  if (opensIssue(T, At, End) || opensColonDetails(T, At, End) || beforeNoteInParentheses(T, At) ||
      beforeNextAuthor(T, End))
    return true;
  qsizetype After = afterMonthAndDay(T, End);
  if (After >= T.size() || (T[After] != u';' && T[After] != u'.' && T[After] != u',')) return false;
  // "1804.07405" is a decimal, not a year and its volume
  if (T[After] == u'.' && After + 1 < T.size() && isDigit(T[After + 1])) return false;
  ++After;
  while (After < T.size() && T[After] == u' ') ++After;
  return (After == T.size() || isDigit(T[After]) || detailLabelAt(T, After)) && !afterLowerCaseWord(T, At);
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

// Whether the digits at At go on a number after a slash or a period that
// follows digits other than a month's: "019/2006", "0.2019" (but "08/2019",
// "1.2020", and the pages' end before a year that lost its blank,
// "109-112.2008").
bool partOfNumber(const String& T, qsizetype At) {
  if (At < 2 || (T[At - 1] != u'/' && T[At - 1] != u'.') || !isDigit(T[At - 2])) return false;
  const bool AfterPages = T[At - 1] == u'.' && endsRange(T, At - 1 - digitsBefore(T, At - 1));
  return !isMonthBefore(T, At - 1) && !AfterPages;
}

// Whether the digits at At may be a year that no rule places: not within a
// word, and no page, volume, issue, end of a range or part of a number
// after a slash or a period ("e2019", "12:1899", "1985(3)", "45: 1989-90",
// "1840–1842", "019/2006", "0.2019").  A year naming a thing ("2019-nCoV"),
// in an address ("care/2019/"), after a month ("1.2020") or before one
// ("1983.09") stays one.
bool mayBeYear(const String& T, qsizetype At) {
  if (!followsNoVolume(T, At) || partOfNumber(T, At)) return false;
  if (At > 0) {
    const QChar Before = T[At - 1];
    if (isWordChar(Before) || (isDash(Before) && At > 1 && isDigit(T[At - 2]))) return false;
  }
  const qsizetype End = At + YearDigits;
  if (End == T.size()) return true;
  const QChar After = T[End];
  // "1900nm" is a measure, "2019a" a year
  if (After.isLetter()) return afterYearLetter(T, At) > End;
  if (After == u':') return !isDigit(afterBlanks(T, End + 1));
  if (After == u'.' && digitsAt(T, End + 1) == 2 && isMonthBefore(T, End + 3)) return true;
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

// Whether the number at At stands where pages or a volume's issue do, not
// a year: after a volume's colon ("45:1989", "12: 1890;"), a page range's
// first or last number ("45: 1989-90", "pp. 1989-93", "1840–1842"), or
// the issue of "171(2001), 737".
bool isPageNumber(const String& T, qsizetype At) {
  if (endsRange(T, At)) return true;
  const QChar Before = beforeBlanks(T, At);
  if (Before == u':' || Before == u';') return true;
  const qsizetype End = At + YearDigits;
  if (End < T.size() && isDash(T[End]) && atPagePlace(T, At)) return true;
  qsizetype Open = 0;
  return parenthesesEnd(T, At, Open) >= 0 && Open > 0 && isDigit(T[Open - 1]) && !closesInParentheses(T, At);
}

// Whether the four digits at At may be the year by the plain reading of a
// citation (a number of the last years anywhere, glued to a word too:
// "Springer1998", "2020(12):2145"), unless it is a page, an issue or a
// later date.
bool mayBeRecentYear(const String& T, qsizetype At) {
  return !isPageNumber(T, At) && !partOfNumber(T, At) && !afterLaterDateLabel(T, At);
}

// The year that the citation Text gives, by the order of the evidence:
//   1. the four characters before the first ";" when they are a year from
//      EarliestYear to next year and no page ("Lancet 2019;", not "12:1890;"
//      nor "2030;");
//   2. else the first year, whatever its age, where citations write it
//      (isYearPlace): it beats a number elsewhere, in a title, a count or
//      a later date ("(1978). Outcomes in 2000 patients");
//   3. else, of the numbers of the last PlausibleYears years to next year,
//      the first that stands alone (or with a date, a range or a
//      publisher), else the first that is no page, issue, part of a longer
//      number or later date: the plain reading, which a number there gets
//      right far more often than an older year beside it;
//   4. else an older year in parentheses before words, standing alone, with
//      a date, a range or a publisher, or anywhere a year may stand (a
//      later date's too);
//   5. else a year that may be one in the mention of another edition or
//      work (Later, the text from "Reprinted in" or "Rpt." on);
//   6. else the current year: no number of the text may be the year.
Integer publicationYear(const String& Text, const String& Later, Integer CurrentYear) {
  const TYearSpan Any{EarliestYear, CurrentYear + 1};
  const Integer BeforeSemicolon = numberBeforeSemicolon(Text);
  if (Any.Holds(BeforeSemicolon) && !isPageNumber(Text, Text.indexOf(u';') - YearDigits)) return BeforeSemicolon;
  if (const Integer Year = firstYear(Text, Any, isYearPlace)) return Year;
  const TYearSpan Plausible{CurrentYear - PlausibleYears + 1, CurrentYear + 1};
  for (const TYearTest Test : {standsAlone, standsAloneWithMore, mayBeRecentYear})
    if (const Integer Year = firstYear(Text, Plausible, Test)) return Year;
  for (const TYearTest Test : {opensInParentheses, standsAlone, standsAloneWithMore, mayBeYear})
    if (const Integer Year = firstYear(Text, Any, Test)) return Year;
  if (const Integer Year = firstYear(Later, Any, mayBeYear)) return Year;
  return CurrentYear;
}

// Whether Word holds a DOI ("10.1016/j.cmet.2020.01.006", "doi:10.1/x") or
// is a DOI's label: its numbers are never the year.
bool isDoiWord(QStringView Word) {
  if (Word.startsWith(u"doi", Qt::CaseInsensitive) && (Word.size() == 3 || !Word[3].isLetter())) return true;
  for (qsizetype At = Word.indexOf(u"10."); At >= 0; At = Word.indexOf(u"10.", At + 1)) {
    qsizetype Slash = At + 3;
    while (Slash < Word.size() && isDigit(Word[Slash])) ++Slash;
    if (Slash - At - 3 >= 4 && Slash < Word.size() && Word[Slash] == u'/' && (At == 0 || !isDigit(Word[At - 1])))
      return true;
  }
  return false;
}

// The texts the year is read from: the stored citation Source without the
// words of DOIs, cut where it first names a later work ("Reprinted in");
// the rest goes to Later.
std::pair<String, String> yearTexts(const String& Source) {
  String Text;
  Text.reserve(Source.size());
  for (const QStringView Word : QStringView(Source).split(u' ', Qt::SkipEmptyParts)) {
    if (isDoiWord(Word)) continue;
    if (!Text.isEmpty()) Text += u' ';
    Text += Word;
  }
  const qsizetype LaterAt = firstWordAt(Text, OtherEditionWords);
  if (LaterAt < 0) return {Text, String()};
  return {Text.left(LaterAt), Text.mid(LaterAt)};
}

// What a parse keeps of the citation Orig: the text without its DOI and
// month token (Text), what the DOI steps took, and the citation to store
// (Text and the text that followed the DOI).
struct TStoredCitation {
  String Text;
  TDoiCut Cut;
  String Source;
};

TStoredCitation storedCitation(const String& Orig, const String& Prefix) {
  TStoredCitation Stored{Orig, {}, {}};
  takeLabelledDoi(Stored.Text, Prefix, Stored.Cut);
  takeDoiAddress(Stored.Text, Prefix, Stored.Cut);
  Stored.Cut.After = withoutDoiAddresses(Stored.Cut.After, Prefix);
  removeMonthToken(Stored.Text);
  Stored.Source = Stored.Cut.After.isEmpty() ? Stored.Text : Stored.Text + u' ' + Stored.Cut.After;
  return Stored;
}

// Source as the parses of the stored citation would store it again, until
// one changes nothing: a second DOI label, month token or list number goes
// too, so the stored citation gives the year the citation gave.  Each parse
// that changes the text shortens it.
String storedForGood(String Source, const String& Prefix) {
  // most citations hold nothing a parse takes: the check costs less than one
  const bool MayChange = Source.contains(QLatin1StringView(DoiLabel), Qt::CaseInsensitive) ||
                         (!Prefix.isEmpty() && Source.contains(Prefix)) || monthTokenAt(Source) >= 0 ||
                         withoutListMarker(Source).size() != Source.size() || Trim(Source).size() != Source.size();
  while (MayChange) {
    String Again = storedCitation(withoutListMarker(Trim(Source)), Prefix).Source;
    if (Again == Source) break;
    Source = std::move(Again);
  }
  return Source;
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
  const TStoredCitation Stored = storedCitation(Orig, DoiResolverPrefix);
  TParsedCitation Result;
  Result.Doi = Stored.Cut.Doi;
  Result.Source = Stored.Source;
  Result.Author = firstAuthor(Stored.Text);
  const auto [YearText, Later] = yearTexts(storedForGood(Stored.Source, DoiResolverPrefix));
  Result.Year = publicationYear(YearText, Later, CurrentYear);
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
