#include "app/citationyear.h"

#include "app/citationauthor.h"
#include "app/citationtext.h"
#include "app/givennames.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <utility>

namespace {

// A year is taken from this year up to next year.
constexpr int EarliestYear = 1800;
// A number of the last this many years, this year among them, or of next
// year is read as the year where no place of the citation holds one: the
// plain reading.
constexpr int PlausibleYears = 40;
// How far before a year the name of its month may stand, a day or a span of
// days between: "November 6 -10,2006".
constexpr qsizetype MonthDateReach = 16;
// The month of a month-and-year date, "08/2019".
constexpr int MonthsInYear = 12;
// How far before a year, within its sentence, a later date than the
// publication's names itself: "Accessed 12 May 2023", "[cited 2021 Mar 5]",
// "Epub 2019 Dec 5", "Updated 2021 Feb 2", "consulté le 12 septembre 2020",
// "дата обращения: 12.03.2020", "Reissued in 2010".
constexpr qsizetype LaterDateReach = 32;
// The words of the reader's or the publisher's later date (a later edition's
// too), in the languages the catalog's users paste, compared without case as
// whole words.
constexpr std::initializer_list<QStringView> LaterDateWords = {
    u"accessed", u"cited", u"retrieved", u"viewed", u"epub", u"updated", u"revised", u"modified", u"as of",
    u"reissued", u"reissue", u"facsimile", u"new edition", u"new ed", u"nouvelle édition", u"neuauflage",
    u"mise à jour", u"mis à jour", u"consulté", u"aktualisiert", u"abgerufen", u"zugegriffen", u"обновлено",
    u"обновление", u"дата обращения", u"просмотрено", u"actualizado", u"consultado", u"aggiornato", u"consultato",
    u"downloaded", u"accedido", u"acceso", u"accesso", u"acesso", u"acessado", u"acedido", u"zugriff", u"consultat",
    u"geraadpleegd", u"hämtad", u"tilgået", u"viitattu", u"dostęp", u"erişim", u"pristupljeno", u"access",
    u"abruf", u"consulta", u"geprüft", u"sótt", u"参照", u"引用日期", u"访问日期", u"閲覧",
    u"besucht", u"diunduh", u"captured on", u"last visited", u"consultée", u"geliş tarihi"};
// A later edition's words that end with the period of an abbreviation,
// which ends no sentence there: "Facsimile ed. 1990".
constexpr std::initializer_list<QStringView> LaterEditionAbbreviations = {u"facsimile ed.", u"new ed."};
// The words after which a citation names another edition or a work that
// holds it (a reprint, a translation, the original, a work that cites it):
// its years are not the citation's, "(1964). ... Reprinted in BMJ 2004.",
// "Oxford 1971 (Rpt. 1987)", "Paris, 1976 (édition originale : ..., 1972)".
constexpr std::initializer_list<QStringView> OtherEditionWords = {
    u"reprinted", u"reprint", u"rpt", u"also in", u"cited in", u"english transl", u"ristampa", u"ristampato",
    u"nachdruck", u"réimpression", u"réimpr", u"reimpresión", u"reimpreso", u"переиздание", u"перепечатано",
    u"édition originale", u"original edition", u"originally published", u"first published",
    u"original work published", u"1re éd", u"1ère éd"};
// How far before a year the "(" of the parentheses it stands in is looked
// for: a place's or a note's ("(Princeton: Princeton University Press,
// 1999)", "(accessed May 24, 2020)") is far shorter.
constexpr qsizetype ParenthesesReach = 200;
// How long the word may be that a year is glued to by a period ("Cardiol.2019").
constexpr qsizetype AbbreviationReach = 32;
// The months' names a date writes before its year, in English, French,
// German, Spanish, Italian, Portuguese, Dutch, Russian (the genitive of a
// date too), Danish and Swedish.
constexpr std::initializer_list<QStringView> MonthNames = {
    u"january", u"february", u"march", u"april", u"may", u"june", u"july", u"august", u"september", u"october",
    u"november", u"december", u"janvier", u"février", u"mars", u"avril", u"mai", u"juin", u"juillet", u"août",
    u"septembre", u"octobre", u"novembre", u"décembre", u"januar", u"februar", u"märz", u"juni", u"juli", u"oktober",
    u"dezember", u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto", u"septiembre",
    u"octubre", u"noviembre", u"diciembre", u"gennaio", u"febbraio", u"aprile", u"maggio", u"giugno", u"luglio",
    u"settembre", u"ottobre", u"dicembre", u"janeiro", u"fevereiro", u"março", u"maio", u"junho", u"julho",
    u"setembro", u"outubro", u"dezembro", u"januari", u"februari", u"maart", u"mei", u"augustus", u"январь",
    u"января", u"февраль", u"февраля", u"март", u"марта", u"апрель", u"апреля", u"май", u"мая", u"июнь", u"июня",
    u"июль", u"июля", u"август", u"августа", u"сентябрь", u"сентября", u"октябрь", u"октября", u"ноябрь",
    u"ноября", u"декабрь", u"декабря", u"marts", u"maj", u"augusti", u"december"};
// The labels of a volume, an issue or pages that may follow a year, compared
// without case: "2019, pp. 112", "2017. № 3", "2018. Т. 17", "1882. Вып. 3".
// The short ones count only with their period, as "с" is also a Russian
// word ("в 2015, с 5 по 10").
constexpr std::initializer_list<QStringView> DetailWords = {u"vol",   u"volume", u"no", u"nr",
                                                            u"issue", u"suppl",  u"pp", u"№"};
constexpr std::initializer_list<QStringView> DetailAbbreviations = {u"p", u"s", u"т", u"вып", u"с"};
// The Russian word for "year" and its abbreviations, which a date writes
// after its year: "1980 г.", "2019 года".
constexpr std::initializer_list<QStringView> YearWords = {u"г", u"гг", u"год", u"года", u"году"};
// The marks of an editors' list, compared without case: "(Eds.)", "ed.".
constexpr std::initializer_list<QStringView> EditorMarks = {u"ed", u"eds", u"editor", u"editors", u"hrsg",
                                                            u"red", u"réd", u"éd", u"éds", u"dir", u"dirs", u"coord",
                                                            u"ред"};
// The labels of pages, compared without case: "p. 27", "Pp. 2001–2009".
constexpr std::initializer_list<QStringView> PageLabels = {u"p", u"pp", u"page", u"pages"};
// The labels of a volume or an issue, compared without case: "Vol. 1987",
// "V. 1850", "Bd. 12", "Т. 17", "No. 1987", "n° 1987", "č. 1987", a series'
// book's "bk. 2001", "zv. 2001", "Cilt 2001".
constexpr std::initializer_list<QStringView> VolumeLabels = {
    u"vol", u"volume", u"v", u"bd", u"t", u"т", u"no", u"n", u"nr", u"n\u00b0", u"n\u00ba", u"n\u1d52", u"\u010d",
    u"ro\u010d", u"jg", u"afl", u"zv", u"sv", u"bk", u"cilt",
    u"num", u"n\u00fam", u"issue", u"heft", u"\u2116"};
// The marks of an edition's number, compared without case: "(3ᵉ éd.)",
// "(2nd ed.)", "(3. Aufl.)".
constexpr std::initializer_list<QStringView> EditionMarks = {u"ed", u"éd", u"edn", u"aufl", u"изд"};
// The labels of a volume that count only with their period, as "c" also
// marks a copyright's year ("c1997"): the Turkish volume's "C. 1850".
constexpr std::initializer_list<QStringView> VolumeAbbreviations = {u"c"};
// The particles of names, in lower case: "van der Meer", "de la Cruz".
constexpr std::initializer_list<QStringView> NameParticles = {
    u"van", u"von", u"der", u"den", u"de", u"da", u"del", u"della", u"di", u"du", u"dos", u"das", u"la", u"le",
    u"ter", u"ten", u"vander", u"vanden"};
// The other words an author list writes in lower case: the words that join
// names in the languages of the styles, "et al.", "Smith and Jones", "Smith
// ve Jones", "Smith a Jones", "Smith i Jones", "Smith \u0648 Jones", "Smith
// dan Jones", and the marks of authors left out: "Smith, A. \u2026 Ueda,
// A.", "SMITH A. \u7b49", "et alii", "y otros", "and others", "vd.".
constexpr std::initializer_list<QStringView> AuthorListWords = {
    u"y", u"e", u"et", u"al", u"and", u"und", u"и", u"ve", u"og", u"och", u"és", u"ja", u"și", u"a", u"i", u"và",
    u"\u2026", u"\u7b49", u"alii", u"altri", u"otros", u"others", u"vd", u"\u0648", u"dan"};

// The marks that stand for an unknown author, compared without case:
// "Anon 2015:", "Anón 2009.", "anonimo 2015:", and the German "o. A." and
// "o. V.", written out too ("ohne Autor", "ohne Verfasser").
constexpr std::initializer_list<QStringView> AnonymityMarks = {
    u"anon", u"anón", u"anonym", u"anonyme", u"anonymous", u"anonimo", u"anónimo", u"аноним"};
constexpr std::initializer_list<QStringView> UnknownAuthorLetters = {u"a", u"v"};
constexpr std::initializer_list<QStringView> UnknownAuthorWords = {u"autor", u"verfasser"};

// The words that join the last author in some languages and are common
// title words in others ("Hartono, B. in Suryani, D." in Slovene, "Smit,
// M. en Jansen, P." in Dutch), in lower case: they join only after initials
// and before a surname with its comma.
constexpr std::initializer_list<QStringView> JoiningAfterInitials = {u"in", u"en"};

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

qsizetype blanksEnd(const String& T, qsizetype At);
qsizetype addressAt(QStringView Word);

// The four characters before the first ";" as a number ("Lancet 2019;"),
// unless they end a page range ("1840–1842;") or a longer number ("PMID:
// 31234567;"), or a word follows, as after a title's year ("Report 2021;
// WHO/UCN/TB/2021.3; World Health Organization: Geneva, 2022."), not a web
// address ("documentation2020;https://...").
Integer numberBeforeSemicolon(const String& T) {
  const int P = Pos(";", T);
  if (P == 0) return 0;
  const int From = std::max(1, P - YearDigits);
  if (From > 1 && (isDash(T[From - 2]) || isDigit(T[From - 2]))) return 0;
  const qsizetype After = blanksEnd(T, P);
  if (After < T.size() && T[After].isLetter() && addressAt(QStringView(T).sliced(After)) != 0) return 0;
  return decimalOrZero(Copy(T, From, P - From));
}

// Whether Text ends with Word as a whole word: "pp" ends "105(4), pp", not
// "Sapp".
bool endsWithWord(QStringView Text, QStringView Word) {
  return Text.endsWith(Word) && (Text.size() == Word.size() || !isWordChar(Text[Text.size() - Word.size() - 1]));
}

// Whether the number at At stands where pages do: after "p.", "pp.", "pp"
// or "Pages", or after the colon or comma that follows a volume or an issue
// ("45: 1989-90", "171(4356), 1989-90"); not after a label ("Published:
// 2010-10-29").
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
  return isListedWord(QStringView(T).sliced(Start, Before - Start), PageLabels);
}

// Where the year whose digits begin at At ends, with the letter that tells
// two papers of one year apart ("2019a", "1950г"); "1990s" names a decade.
qsizetype afterYearLetter(const String& T, qsizetype At) {
  const qsizetype End = At + YearDigits;
  const bool Letter = End < T.size() && T[End].isLower() && T[End] != u's' &&
                      (End + 1 == T.size() || !isWordChar(T[End + 1]));
  return Letter ? End + 1 : End;
}

// The four digits at At as a number, read in place.
Integer yearAt(const String& T, qsizetype At) { return QStringView(T).sliced(At, YearDigits).toInt(); }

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

// Where the blanks from At on end: At itself when none stands there.
qsizetype blanksEnd(const String& T, qsizetype At) {
  while (At < T.size() && T[At] == u' ') ++At;
  return At;
}

// The first character after the blanks from At on; a null one at the end.
QChar afterBlanks(const String& T, qsizetype At) {
  At = blanksEnd(T, At);
  return At < T.size() ? T[At] : QChar();
}

// Whether a number or an electronic page ("e426") begins at At.
bool opensNumberOrPage(const String& T, qsizetype At) {
  if (At >= T.size()) return false;
  return isDigit(T[At]) || (T[At] == u'e' && At + 1 < T.size() && isDigit(T[At + 1]));
}

// Whether a month comes before the year at At as a month-and-year date
// writes it: "08/2019", "12.2017", "(6/2018)"; a month of one digit only
// in parentheses or after a volume's comma ("40, 8/2014"), since "1/2000"
// is a fraction and "1.2019" a decimal.
bool afterMonth(const String& T, qsizetype At) {
  if (At < 2 || (T[At - 1] != u'/' && T[At - 1] != u'.')) return false;
  const qsizetype Digits = digitsBefore(T, At - 1);
  const qsizetype MonthAt = At - 1 - Digits;
  // one digit in parentheses or as an issue after its volume's comma: "(6/2018)", "Ethics 40, 8/2014"
  const bool AfterVolume = MonthAt > 2 && T[MonthAt - 1] == u' ' && T[MonthAt - 2] == u',' && isDigit(T[MonthAt - 3]);
  const qsizetype FewestDigits = MonthAt > 0 && (T[MonthAt - 1] == u'(' || AfterVolume) ? 1 : 2;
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

// A list of words (written in lower case) with their first letters, so that
// a text's word that begins with none is passed over at once.
struct TWordList {
  explicit TWordList(std::initializer_list<QStringView> List) : Words(List) {
    for (const QStringView W : Words) {
      if (W[0] < QChar(AsciiEnd))
        AsciiFirsts.set(W[0].unicode());
      else
        OtherFirsts = true;
    }
  }
  bool MayBegin(char16_t First) const { return First < AsciiEnd ? AsciiFirsts[First] : OtherFirsts; }

  std::initializer_list<QStringView> Words;
  std::bitset<AsciiEnd> AsciiFirsts;
  bool OtherFirsts = false;
};

const TWordList LaterDateList(LaterDateWords);
const TWordList OtherEditionList(OtherEditionWords);

// Where in Text the first of List's words begins as whole words, compared
// without case (Cyrillic and accented letters too); -1 when none does.  One
// walk over the words' starts, each tried only against the words of its
// first letter.
qsizetype firstWordAt(QStringView Text, const TWordList& List) {
  bool AfterWordChar = false;
  for (qsizetype At = 0; At < Text.size(); ++At) {
    const QChar C = Text[At];
    // an ordinal's digits open a word too: "1re éd."
    const bool Starts = !AfterWordChar && (C.isLetter() || isDigit(C));
    AfterWordChar = isWordChar(C);
    if (!Starts) continue;
    const char16_t First = C.unicode() < AsciiEnd ? asciiLower(C.unicode()) : C.toLower().unicode();
    if (!List.MayBegin(First)) continue;
    for (const QStringView W : List.Words) {
      if (W[0] != First || At + W.size() > Text.size() || !mayEqualWithoutCase(Text[At + W.size() - 1], W.back()))
        continue;
      if (!Text.sliced(At).startsWith(W, Qt::CaseInsensitive)) continue;
      const qsizetype End = At + W.size();
      if (End == Text.size() || !isWordChar(Text[End])) return At;
    }
  }
  return -1;
}

bool isMonthName(QStringView Word);
bool afterMonthName(const String& T, qsizetype At);

// Whether only periods and blanks stand from At to the text's end.
bool endsText(const String& T, qsizetype At) {
  while (At < T.size() && (T[At] == u'.' || T[At] == u' ')) ++At;
  return At >= T.size();
}

// Whether the year at At closes the citation in a date right after a web
// address, where styles write the day the reader saw it: in brackets,
// "https://example.org (1 August 2022 ).", "<https://example.org>
// [03.02.2025]."; after a comma and a label, with its day, "https://...,
// 01.08.2022.", "<https://...>, Stand: 01.08.2022."; not a year alone,
// "(2016)", "( 1955)".
bool accessDateAfterAddress(const String& T, qsizetype At) {
  constexpr qsizetype DateReach = 16;
  constexpr qsizetype AddressReach = 512;
  qsizetype End = blanksEnd(T, At + YearDigits);
  const bool Bracketed = End < T.size() && (T[End] == u')' || T[End] == u']');
  if (!endsText(T, Bracketed ? End + 1 : End)) return false;
  // without brackets, only a date with its day and month in digits: "01.08.2022", not "Saunders, 2012"
  if (!Bracketed && (At == 0 || (T[At - 1] != u'.' && T[At - 1] != u'/'))) return false;
  const auto opens = [&](QChar C) { return Bracketed ? C == u'(' || C == u'[' : C == u','; };
  qsizetype Open = At;
  while (Open > 0 && At - Open < DateReach && !opens(T[Open - 1])) --Open;
  if (Open == 0 || blanksEnd(T, Open) == At || !opens(T[Open - 1])) return false;
  qsizetype WordEnd = Open - 1;
  while (WordEnd > 0 && T[WordEnd - 1] == u' ') --WordEnd;
  qsizetype Word = WordEnd;
  while (Word > 0 && T[Word - 1] != u' ' && WordEnd - Word < AddressReach) --Word;
  return addressAt(QStringView(T).sliced(Word, WordEnd - Word)) >= 0;
}

// Whether the sentence of the year at At names it a later date than the
// publication's ("Accessed 12 May 2023", "Epub 2019 Dec 5", "mise à jour
// 01/2019"), or it closes the citation as the date a web address was seen
// (accessDateAfterAddress): the reader's or the publisher's, not the
// citation's year.  A period after a day ("abgerufen am 12. März 2020")
// ends no sentence.
bool afterLaterDateLabel(const String& T, qsizetype At) {
  const qsizetype Reach = std::max<qsizetype>(0, At - LaterDateReach);
  QStringView Sentence = QStringView(T).sliced(Reach, At - Reach);
  bool WebMedium = false;
  for (qsizetype End = Sentence.lastIndexOf(u". "); End >= 0; End = Sentence.lastIndexOf(u". ", End - 1)) {
    if (End > 0 && isDigit(Sentence[End - 1])) continue;
    const QStringView Ahead = Sentence.first(End + 1);
    // a month's abbreviation ends no sentence: "Acesso em: 8 mar. 2021"
    if (isMonthName(Ahead.chopped(1).sliced(Ahead.chopped(1).lastIndexOf(u' ') + 1))) continue;
    // the word's own period ends no sentence: "Retrieved. May 12, 2023."
    if (firstWordAt(Ahead.sliced(Ahead.lastIndexOf(u' ') + 1), LaterDateList) >= 0) continue;
    if (std::any_of(LaterEditionAbbreviations.begin(), LaterEditionAbbreviations.end(),
                    [&](QStringView Word) { return Ahead.endsWith(Word, Qt::CaseInsensitive); }))
      continue;
    // the medium's word that some styles write as a sentence before the date a page was seen:
    // "2024. Web. 3 Feb. 2025."
    WebMedium = Ahead.endsWith(QLatin1StringView(". Web.")) && afterMonthName(T, At);
    Sentence = Sentence.sliced(End + 2);
    break;
  }
  return WebMedium || firstWordAt(Sentence, LaterDateList) >= 0 || accessDateAfterAddress(T, At);
}

// Whether the label of a volume, an issue or pages, followed by its number,
// stands at At: "pp. 112", "№ 3", "Т. 17".
bool detailLabelAt(const String& T, qsizetype At) {
  const QStringView Rest = QStringView(T).sliced(At);
  const auto labelled = [&](QStringView Name, bool NeedsPeriod) {
    if (!Rest.startsWith(Name, Qt::CaseInsensitive)) return false;
    qsizetype After = At + Name.size();
    const bool Period = After < T.size() && T[After] == u'.';
    if ((NeedsPeriod && !Period) || (After < T.size() && T[After].isLetter())) return false;
    return isDigit(afterBlanks(T, Period ? After + 1 : After));
  };
  return std::any_of(DetailWords.begin(), DetailWords.end(), [&](QStringView L) { return labelled(L, false); }) ||
         std::any_of(DetailAbbreviations.begin(), DetailAbbreviations.end(),
                     [&](QStringView L) { return labelled(L, true); });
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
// or, after a publisher's "; " or ", ", by the chapter's pages: "Oxford:
// Blackwell; 2005:123-45", "London: RCN Publishing, 2011: 45-52"
// ("2019;1985:12" is a volume after its year).
bool opensColonDetails(const String& T, qsizetype At, qsizetype End) {
  if (End >= T.size() || T[End] != u':') return false;
  const QChar Before = beforeBlanks(T, At);
  if (At > 0 && T[At - 1] == u' ' && (Before == u';' || Before == u',')) return isDigit(afterBlanks(T, End + 1));
  const qsizetype Volume = digitsAt(T, End + 1);
  const qsizetype Colon = End + 1 + Volume;
  return Volume > 0 && Colon < T.size() && T[Colon] == u':';
}

// Whether the digits at At are neither the volume after a year
// ("2019;1985") nor a page or the issue after a volume ("12:1899",
// "171(1985)").
bool followsNoVolume(const String& T, qsizetype At) {
  if (At > 0 && (T[At - 1] == u';' || T[At - 1] == u':')) return false;
  if (At < 2 || T[At - 1] != u'(' || !isDigit(T[At - 2])) return true;
  // an issue glued to its volume by a comma is followed by no other: "21,14(1895):221"
  const qsizetype Issue = At - 1 - digitsBefore(T, At - 1);
  return Issue > 0 && T[Issue - 1] == u',';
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

// Where "(2019)", "( 1985)", "(2003 )", "(2019a)" or, with the issue or
// month after it, "(2015/10)" and "(2022 Mar)", whose year begins at At,
// ends: after its ")"; -1 when the year stands in no parentheses.  Open is
// set to its "(".
qsizetype parenthesesEnd(const String& T, qsizetype At, qsizetype& Open) {
  Open = At;
  while (Open > 0 && T[Open - 1] == u' ') --Open;
  if (Open == 0 || T[--Open] != u'(') return -1;
  qsizetype Close = afterYearLetter(T, At);
  if (Close < T.size() && T[Close] == u'/' && digitsAt(T, Close + 1) > 0 && digitsAt(T, Close + 1) != YearDigits)
    Close += 1 + digitsAt(T, Close + 1);
  else if (Close + 1 < T.size() && T[Close] == u' ' && monthNameAt(T, Close + 1))
    Close += 1 + MonthLetters;
  Close = blanksEnd(T, Close);
  return Close < T.size() && T[Close] == u')' ? Close + 1 : -1;
}

// Whether the year at At stands in parentheses where a citation closes its
// year: before the end, a sign or the pages ("Smith, J. (1971).", "Phys.
// Rev. D 68(2003 )091502", "J Biol (2025) 12:1", "(2018) e426").  After a volume,
// "171(2001), 737" and "171(2001):737" are an issue before its pages.
bool closesInParentheses(const String& T, qsizetype At) {
  qsizetype Open = 0;
  const qsizetype End = parenthesesEnd(T, At, Open);
  if (End < 0) return false;
  const QChar Next = afterBlanks(T, End);
  // an issue is never written with blanks inside: "(1986 )" is a year
  const bool Blanks = T[Open + 1] == u' ' || T[End - 2] == u' ';
  if (Open > 0 && isDigit(T[Open - 1])) return Blanks || (Next != u',' && Next != u':');
  // a part of its own between sentences: "... cardiomyocytes. (2015) Biochimica"
  if (isDigit(beforeBlanks(T, Open)) || (beforeBlanks(T, Open) == u'.' && Next.isUpper())) return true;
  qsizetype Page = blanksEnd(T, End);
  return Next.isNull() || opensNumberOrPage(T, Page) || QStringView(u".,;:[)").contains(Next);
}

// Whether Word names a month: in full, or in Latin letters by its first
// three or more ("Sept", "Jan", "Febr").
bool isMonthName(QStringView Word) {
  if (Word.size() < MonthLetters) return false;
  const char16_t First = Word.front().toLower().unicode();
  return std::any_of(MonthNames.begin(), MonthNames.end(), [&](QStringView Full) {
    if (Full[0] != First) return false;
    const bool Cut = Word.size() < Full.size() && Full[0] < u'\x80';
    return (Word.size() == Full.size() || Cut) && Full.first(Word.size()).compare(Word, Qt::CaseInsensitive) == 0;
  });
}

// Whether a month's name comes before the year at At, with a day or a span
// of days between: "September 2001", "Aug.-Sept.1961", "November 6 -10,2006",
// "June1 - 19,2015", "12 mars 2014".
bool afterMonthName(const String& T, qsizetype At) {
  qsizetype End = At;
  const qsizetype Reach = std::max<qsizetype>(0, At - MonthDateReach);
  const auto skip = [&](auto Skipped) {
    while (End > Reach && Skipped(T[End - 1])) --End;
  };
  skip([](QChar C) { return C == u' ' || C == u',' || C == u'.'; });
  skip([](QChar C) { return isDigit(C) || C == u' ' || isDash(C); });
  skip([](QChar C) { return C == u' ' || C == u'.'; });
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  return End > Start && isMonthName(QStringView(T).sliced(Start, End - Start));
}

// Where the "(" that At stands within opens, if no ")" closes it before At;
// -1 when there is none within ParenthesesReach.  The search is bounded: a
// text of years each after one far "(" ("see ( May 1999 May 1999 ...")
// would walk back to it for every year.
qsizetype openParenthesisBefore(const String& T, qsizetype At, QChar Open = u'(', QChar Close = u')') {
  const qsizetype Reach = std::max<qsizetype>(0, At - ParenthesesReach);
  for (qsizetype I = std::min(At, T.size() - 1); I >= Reach; --I) {
    if (T[I] == Close) return -1;
    if (T[I] == Open) return I;
  }
  return -1;
}

// Whether At stands within parentheses or brackets: a meeting's or an
// access date there ("(Nicosia October 18-22 1994)", "(accessed May 24,
// 2020)", "https://... [12 May 2023]") is a side note, not the citation's
// date.
bool withinParentheses(const String& T, qsizetype At) {
  return openParenthesisBefore(T, At) >= 0 || openParenthesisBefore(T, At, u'[', u']') >= 0;
}

// Whether the year at At closes, after a comma, parentheses of words: a
// publisher's or a meeting's place, "(Princeton: Princeton University
// Press, 1999).", "( Banff, AB ,1994 ),".  Parentheses that hold a date
// or other numbers are a side note ("(15 May 1993)").
bool closesPlaceParentheses(const String& T, qsizetype At) {
  qsizetype Close = blanksEnd(T, afterYearLetter(T, At));
  if (Close == T.size() || T[Close] != u')' || beforeBlanks(T, At) != u',') return false;
  const qsizetype Open = openParenthesisBefore(T, At);
  if (Open < 0) return false;
  return std::none_of(T.begin() + Open, T.begin() + At, [](QChar C) { return isDigit(C); });
}

// Whether the year at At, after a comma, comes before a note in parentheses
// that opens with a word: "Columbus, OH, 1996( Ohio State University ...)",
// "Paris, 1976 (édition originale ...)".
bool beforeNoteInParentheses(const String& T, qsizetype At) {
  const qsizetype End = afterYearLetter(T, At);
  qsizetype Open = blanksEnd(T, End);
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

// Whether a volume's or an issue's label comes before the number at At:
// "Vol. 1987", "vol 12", "Т. 17", "No. 1987".  A journal that numbers its
// volumes by year writes the year there too, so the number is no place of
// the year, though it may be one.
bool afterVolumeLabel(const String& T, qsizetype At) {
  qsizetype End = At;
  while (End > 0 && T[End - 1] == u' ') --End;
  // "Report No.: 2003-17"
  if (End > 0 && T[End - 1] == u':') --End;
  const bool Period = End > 0 && T[End - 1] == u'.';
  if (Period) --End;
  qsizetype Start = End;
  while (Start > 0 && (T[Start - 1].isLetter() || T[Start - 1] == u'\u00b0' || T[Start - 1] == u'\u2116')) --Start;
  const QStringView Word = QStringView(T).sliced(Start, End - Start);
  if (Word.isEmpty()) return false;
  return isListedWord(Word, VolumeLabels) || (Period && isListedWord(Word, VolumeAbbreviations));
}

// Whether a word of running text, in lower case, follows the year ending at
// End: "19th September 2008 at the LHC" is a title's date.  The word for
// "year" that a Russian date writes after it ("12 марта 1980 г.") is none.
bool beforeLowerCaseWord(const String& T, qsizetype End) {
  qsizetype At = blanksEnd(T, End);
  if (At == T.size() || !T[At].isLetter() || !T[At].isLower()) return false;
  qsizetype WordEnd = At;
  while (WordEnd < T.size() && T[WordEnd].isLetter()) ++WordEnd;
  const QStringView Word = QStringView(T).sliced(At, WordEnd - At);
  return std::none_of(YearWords.begin(), YearWords.end(), [&](QStringView W) { return Word == W; });
}

// Whether the number at At stands within running text as a count does,
// between a short word in lower case and another: "Outcomes in 2000
// patients", "a review of 1850 cases"; not a date ("6 noviembre 2024
// https"), a year after a noun ("documentation 2020 at") or one of a list
// or a range ("of 2001 and 2021", "from 1999 to 2017").
bool inRunningText(const String& T, qsizetype At) {
  constexpr qsizetype ShortWord = 5;
  static constexpr std::initializer_list<QStringView> ListWords = {u"and", u"or", u"to", u"und", u"et", u"y",
                                                                   u"e",   u"bis", u"a", u"till"};
  if (!afterLowerCaseWord(T, At) || !beforeLowerCaseWord(T, At + YearDigits)) return false;
  qsizetype End = At;
  while (End > 0 && T[End - 1] == u' ') --End;
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  const QStringView Before = QStringView(T).sliced(Start, End - Start);
  qsizetype Next = blanksEnd(T, At + YearDigits);
  qsizetype NextEnd = Next;
  while (NextEnd < T.size() && T[NextEnd].isLetter()) ++NextEnd;
  const QStringView After = QStringView(T).sliced(Next, NextEnd - Next);
  return Before.size() <= ShortWord && !isMonthName(Before) && !isListedWord(After, ListWords);
}

bool afterDayAndMonth(const String& T, qsizetype At);

// Whether the year at At closes a date in parentheses after a volume or an
// issue: "Practice 69 (gennaio 2019), 678", "Journal 41/5 (14/1/2020)",
// "41/5 (14.01.2020)".
bool closesDatedVolume(const String& T, qsizetype At) {
  if (!afterMonthName(T, At) && !afterDayAndMonth(T, At) && !afterMonth(T, At)) return false;
  const qsizetype Open = openParenthesisBefore(T, At);
  const qsizetype End = afterYearLetter(T, At);
  return Open > 0 && At - Open <= MonthDateReach && isDigit(beforeBlanks(T, Open)) && End < T.size() &&
         T[End] == u')';
}


// Whether the year at At stands before its volume and a slash after a
// journal's name, as Dutch legal styles write it: "The Lancet 1936/227,
// afl. 5874", "Circulation 2018/138"; not a season, "influenza 2019/20",
// nor a volume before its issue.
bool beforeSlashedVolume(const String& T, qsizetype At) {
  const qsizetype Slash = At + YearDigits;
  if (At < 2 || T[At - 1] != u' ' || !T[At - 2].isLetter() || Slash >= T.size() || T[Slash] != u'/') return false;
  const qsizetype Digits = digitsAt(T, Slash + 1);
  const qsizetype End = Slash + 1 + Digits;
  const bool Season = Digits == 2 && QStringView(T).sliced(Slash + 1, 2).toInt() == (yearAt(T, At) + 1) % 100;
  if (Digits == 0 || Digits >= YearDigits || Season) return false;
  // a volume and its issue are followed by their year: "Subjects 1850/10 (2015)", "1850/10, 2015"
  qsizetype Next = End;
  while (Next < T.size() && (T[Next] == u',' || T[Next] == u' ')) ++Next;
  return Next == T.size() || (Next > End && T[Next].isLetter());
}

// Whether the year at At stands where citations write it: in parentheses
// that close it, "(2019).", "(2003 )091502", "((2019))", a place's,
// "(Princeton: ..., 1999)", or a date's after a volume, "69 (gennaio
// 2019)"; after a month's name, "November 6-10, 2006"; followed (after
// a month and day) by ";", "." or "," and then the volume, an electronic
// page, a label or the end, "Dev Biol, 1985. 109(2)", ", 2018, e426", ",
// 2019, pp. 112", "2017. № 3", ", 1967.";
// before an issue, a volume and article after colons, a chapter's pages, a
// note in parentheses or the next reference's author.  A later date, the
// end of a page range and a year within running text ("the cohort of 1950,
// Vol. 2") are no such place, nor a month's date within parentheses.
// Whether the year at At follows a numbered edition and its comma, as the
// edition's year: "12th ed., 2012, Saunders" (not the pages, "12th ed.,
// 2001–2009").
bool afterNumberedEdition(const String& T, qsizetype At) {
  if (At + YearDigits < T.size() && isDash(T[At + YearDigits])) return false;
  qsizetype End = At;
  while (End > 0 && T[End - 1] == u' ') --End;
  if (End < 2 || T[End - 1] != u',') return false;
  const qsizetype Mark = T.lastIndexOf(u' ', End - 1) + 1;
  const QStringView Word = nameCore(QStringView(T).sliced(Mark, End - 1 - Mark));
  if (Word.isEmpty() || !isListedWord(Word, EditionMarks)) return false;
  qsizetype Number = Mark;
  while (Number > 0 && T[Number - 1] == u' ') --Number;
  Number = T.lastIndexOf(u' ', Number - 1) + 1;
  return Number < Mark && isDigit(T[Number]);
}

bool isYearPlace(const String& T, qsizetype At) {
  if (afterLaterDateLabel(T, At) || endsRange(T, At)) return false;
  if (closesInParentheses(T, At) || closesPlaceParentheses(T, At) || closesDatedVolume(T, At) ||
      beforeSlashedVolume(T, At) || afterNumberedEdition(T, At))
    return true;
  if (afterMonthName(T, At) && !isDigit(T[At - 1]) && !withinParentheses(T, At))
    return !beforeLowerCaseWord(T, At + YearDigits);
  if (!beginsYear(T, At) || !followsNoVolume(T, At) || afterVolumeLabel(T, At)) return false;
  const qsizetype End = afterYearLetter(T, At);
  if (opensIssue(T, At, End) || opensColonDetails(T, At, End) || beforeNoteInParentheses(T, At) ||
      beforeNextAuthor(T, End))
    return true;
  // a blank may stand before the sign: "Europe 2014, 2015 ,"
  qsizetype After = blanksEnd(T, afterMonthAndDay(T, End));
  // the end of the text after a comma, as its period would: "Eur Heart J 41: 512-580, 2020" (not a page
  // after a year, "practice, 1975, 1998")
  if (After >= T.size()) {
    qsizetype Comma = At;
    while (Comma > 0 && T[Comma - 1] == u' ') --Comma;
    if (Comma == 0 || T[--Comma] != u',') return false;
    const qsizetype Number = digitsBefore(T, Comma);
    const bool AfterYear = Number == YearDigits && (Comma == Number || !isDash(T[Comma - Number - 1]));
    return !AfterYear && !afterLowerCaseWord(T, At);
  }
  if (T[After] != u';' && T[After] != u'.' && T[After] != u',') return false;
  // "1804.07405" is a decimal, not a year and its volume
  if (T[After] == u'.' && After + 1 < T.size() && isDigit(T[After + 1])) return false;
  const QChar Sign = T[After++];
  // the signs a style leaves between empty parts: "Humana, 2019. ; 2001: 1-5"
  while (After < T.size() && (T[After] == u' ' || T[After] == u';')) ++After;
  // a GOST book's next area: "М.: Медиа, 2021. – 128 с."
  const bool NextArea = Sign == u'.' && After < T.size() && isDash(T[After]);
  // after a word in lower case only before the volume and pages: "methods and protocols 2019, 2001, 1–15"
  // (not "Act of 1992, 9 Space Pol'y 319")
  const qsizetype NumberEnd = After + digitsAt(T, After);
  const bool BeforeNumbers = Sign == u',' && NumberEnd > After && NumberEnd < T.size() && T[NumberEnd] == u',';
  return (After == T.size() || opensNumberOrPage(T, After) || detailLabelAt(T, After) || NextArea) &&
         (BeforeNumbers || !afterLowerCaseWord(T, At));
}

// Whether what comes at End leaves the number before it alone: not a word,
// a range, the issue or pages after a volume ("1985(3)", "1985:12"), a path
// or the rest of a decimal ("1985.5").
bool endsAlone(const String& T, qsizetype End) {
  if (End == T.size()) return true;
  const QChar After = T[End];
  if (isWordChar(After) || isDash(After) || After == u'(' || After == u'/' || After == u':') return false;
  // a volume before its article or pages with a blank before the colon, the year after them: "Conf Ser
  // 1880 : 012001, 2021", "Subjects 1850 : 2089–2097, 2015" (not a year before its pages, "2019 : 15-20")
  if (After == u' ' && afterBlanks(T, End) == u':') {
    qsizetype Number = blanksEnd(T, blanksEnd(T, End) + 1);
    Number += digitsAt(T, Number);
    if (Number > End && Number < T.size() && isDash(T[Number])) Number += 1 + digitsAt(T, Number + 1);
    if (Number < T.size() && T[Number] == u',' && digitsAt(T, blanksEnd(T, Number + 1)) == YearDigits) return false;
  }
  return !((After == u'.' || After == u',') && End + 1 < T.size() && isDigit(T[End + 1]));
}

// Whether the year at At stands within a name, between a word in lower case
// and a capitalised one, as a meeting's does: "Proceedings of the 2012
// European Congress".
bool inName(const String& T, qsizetype At) {
  return afterLowerCaseWord(T, At) && afterBlanks(T, At + YearDigits).isUpper();
}

// Whether the year at At stands alone: begun as a year and ended free, and
// no volume ("v. 1880"), issue, page, later date or part of a name.
bool standsAlone(const String& T, qsizetype At) {
  return beginsYear(T, At) && followsNoVolume(T, At) && endsAlone(T, afterYearLetter(T, At)) &&
         !afterVolumeLabel(T, At) && !afterLaterDateLabel(T, At) && !inName(T, At) && !inRunningText(T, At);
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

// Whether the year at At opens a date of one- or two-digit month and day:
// "2012/5/18", "2019-3-1".
bool opensDate(const String& T, qsizetype At) {
  const qsizetype End = At + YearDigits;
  if (End >= T.size() || (T[End] != u'/' && T[End] != u'.' && !isDash(T[End]))) return false;
  const qsizetype Month = digitsAt(T, End + 1);
  const qsizetype DayAt = End + 2 + Month;
  if (Month < 1 || Month > 2 || DayAt > T.size() || T[DayAt - 1] != T[End]) return false;
  const qsizetype Day = digitsAt(T, DayAt);
  return Day >= 1 && Day <= 2;
}

// Whether the year at At stands alone with what a date, a range or a book
// writes beside it: "29/10/2010", "2010-10-29", "(1999/2000)", "1989-90", or
// a colon before the publisher, "London, 1998: Harcourt" ("1998: 12" is a
// volume and its pages).  A title may write a year so too ("Mortality,
// 1990-99", "Diabetes 2001: a review"), so these come after every year that
// stands alone.  A later date is none of them.
bool standsAloneWithMore(const String& T, qsizetype At) {
  if (!followsNoVolume(T, At) || afterLaterDateLabel(T, At) || afterVolumeLabel(T, At)) return false;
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
  const qsizetype Before = At - 1 - digitsBefore(T, At - 1);
  const bool AfterPages = T[At - 1] == u'.' && endsRange(T, Before);
  // a year after its volume's slash, far from it as no season's second year is: "Conf Ser 1880/2021"
  const bool AfterVolume = T[At - 1] == u'/' && At - 1 - Before == YearDigits && beginsFree(T, Before) &&
                           std::abs(yearAt(T, At) - yearAt(T, Before)) > 1;
  return !isMonthBefore(T, At - 1) && !AfterPages && !AfterVolume;
}

// Whether the digits at At may be a year that no rule places: not within a
// word, and no page, volume, issue, end of a range or part of a number
// after a slash or a period ("e2019", "12:1899", "1985(3)", "45: 1989-90",
// "1840–1842", "019/2006", "0.2019").  A year naming a thing ("2019-nCoV"),
// in an address ("care/2019/"), after a month ("1.2020"), before one
// ("1983.09") or in a date ("2012/05/18", "2012/5/18", "3/13/2019") stays
// one.
bool mayBeYear(const String& T, qsizetype At) {
  if (afterDayAndMonth(T, At) || opensDate(T, At)) return true;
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
  if (After == u'/' && rangeEnd(T, At) > End) return endsAlone(T, rangeEnd(T, At));
  if (After == u'(' || After == u'/' || After == u'.' || After == u',')
    return End + 1 == T.size() || !isDigit(T[End + 1]);
  if (!isDash(After)) return true;
  // a range's end of one or three digits shortens pages, not years: "2001–9", "1998–004"
  const qsizetype RangeDigits = digitsAt(T, End + 1);
  return RangeDigits != 1 && RangeDigits != 3 && !atPagePlace(T, At);
}

using TYearTest = bool (*)(const String& T, qsizetype At);

// The years a test may take: from Lowest to Highest.
struct TYearSpan {
  Integer Lowest;
  Integer Highest;

  bool Holds(Integer Year) const { return Year >= Lowest && Year <= Highest; }
};

// Where the first run of four digits in T from From on begins that holds a
// year of Span and stands where InPlace(T, At) says; -1 when none does.
qsizetype firstYearAt(const String& T, const TYearSpan& Span, TYearTest InPlace, qsizetype From = 0) {
  for (qsizetype At = From; At < T.size();) {
    const qsizetype Digits = digitsAt(T, At);
    if (Digits == 0) {
      ++At;
      continue;
    }
    if (Digits == YearDigits && Span.Holds(yearAt(T, At)) && InPlace(T, At)) return At;
    At += Digits;
  }
  return -1;
}

// The year firstYearAt finds; 0 when none.
Integer firstYear(const String& T, const TYearSpan& Span, TYearTest InPlace, qsizetype From = 0) {
  const qsizetype At = firstYearAt(T, Span, InPlace, From);
  return At < 0 ? 0 : yearAt(T, At);
}

// Whether the number at At stands where pages or a volume's issue do, not
// a year: after a volume's colon ("45:1989", "12: 1890;"), a page range's
// first or last number ("45: 1989-90", "pp. 1989-93", "1840–1842"), or
// the issue of "171(2001), 737".
bool isPageNumber(const String& T, qsizetype At) {
  if (endsRange(T, At)) return true;
  const QChar Before = beforeBlanks(T, At);
  if (Before == u':') return true;
  // a volume after its year's semicolon, not a year after a publisher's: "Southampton: NIHR Library; 2004"
  if (Before == u';') {
    qsizetype Sign = At;
    while (T[Sign - 1] != u';') --Sign;
    return !beforeBlanks(T, Sign - 1).isLetter();
  }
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

// mayBeRecentYear and mayBeYear outside running text, where a number is
// more often a count than the citation's year.
bool mayBeRecentYearOutsideText(const String& T, qsizetype At) {
  return mayBeRecentYear(T, At) && !inRunningText(T, At);
}
bool mayBeYearOutsideText(const String& T, qsizetype At) { return mayBeYear(T, At) && !inRunningText(T, At); }

// Whether the year at At closes in parentheses after a volume, as numbered
// styles write the source: "Vaccine 26 (2008) 1-5", "J Phys Conf Ser 1880,
// 012001 (2021)"; a number glued to the parenthesis ("171(2001)") is an
// issue's.
// Whether a page's label comes before the number at At: "p. 27", "pp 12".
bool afterPageLabel(const String& T, qsizetype At) {
  qsizetype End = At;
  while (End > 0 && (T[End - 1] == u' ' || T[End - 1] == u'.')) --End;
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1].isLetter()) --Start;
  const QStringView Word = QStringView(T).sliced(Start, End - Start);
  return isListedWord(Word, PageLabels);
}

// The number before it stands free and is no year, page or date: "2006 (
// 2007)" is a meeting's date and its proceedings', "p. 27 (2009)" a page,
// "NK1 (1972)" a name; a volume with its issue ("40/8 (2014)"), and pages
// after the volume ("1850, 2089–2097 (2015)", "1850, 2089 (2015)": no date
// after its year), count.
bool closesAfterVolume(const String& T, qsizetype At) {
  qsizetype Open = 0;
  const qsizetype Close = parenthesesEnd(T, At, Open);
  if (Close < 0 || Open == 0 || T[Open - 1] != u' ') return false;
  // an issue before its month in parentheses of its own: "Nursing Times, 115 (1987) (June), 34-37"
  if (const qsizetype Month = blanksEnd(T, Close); Month + 1 < T.size() && T[Month] == u'(') {
    qsizetype MonthEnd = Month + 1;
    while (MonthEnd < T.size() && T[MonthEnd].isLetter()) ++MonthEnd;
    if (isMonthName(QStringView(T).sliced(Month + 1, MonthEnd - Month - 1))) return false;
  }
  qsizetype NumberEnd = Open;
  while (NumberEnd > 0 && T[NumberEnd - 1] == u' ') --NumberEnd;
  const qsizetype Digits = digitsBefore(T, NumberEnd);
  qsizetype NumberAt = NumberEnd - Digits;
  // "115 (1987), 34-37" is a volume's issue before the pages, unless an
  // issue stands before it after its volume, a number below the year:
  // "1850, 10 (2015), 2089-97"; not "Nursing Times 2019, 115 (1987), 34-37"
  bool AfterVolume = false;
  if (beforeBlanks(T, NumberAt) == u',') {
    qsizetype VolumeEnd = T.lastIndexOf(u',', NumberAt);
    while (VolumeEnd > 0 && T[VolumeEnd - 1] == u' ') --VolumeEnd;
    const qsizetype VolumeDigits = digitsBefore(T, VolumeEnd);
    AfterVolume = VolumeDigits > 0 && VolumeDigits <= YearDigits &&
                  QStringView(T).sliced(VolumeEnd - VolumeDigits, VolumeDigits).toInt() < yearAt(T, At);
  }
  if (afterBlanks(T, Close) == u',' && !AfterVolume) {
    // the pages after the comma, with their label too: "115 (1987), pp. 34-37"
    const qsizetype Label = blanksEnd(T, T.indexOf(u',', Close) + 1);
    constexpr qsizetype LabelReach = 8;
    qsizetype Page = Label;
    while (Page < T.size() && Page - Label < LabelReach && !isDigit(T[Page])) ++Page;
    if (Page < T.size() && isDigit(T[Page]) && (Page == Label || afterPageLabel(T, Page))) return false;
  }
  // a volume and its issue, or a page range: "40/8 (2014)", "2089–2097 (2015)"
  if (Digits > 0 && NumberAt > 1 && (T[NumberAt - 1] == u'/' || isDash(T[NumberAt - 1])) &&
      isDigit(T[NumberAt - 2]))
    NumberAt -= 1 + digitsBefore(T, NumberAt - 1);
  const bool Date = Digits == YearDigits && yearAt(T, NumberEnd - Digits) <= yearAt(T, At);
  if (Digits == 0 || Date || !beginsFree(T, NumberAt) || afterPageLabel(T, NumberAt)) return false;
  return !afterLaterDateLabel(T, At);
}

// Whether the year at At stands in parentheses after a word, as a title
// writes one: "the Helsinki Declaration (1964),".
bool inWordParentheses(const String& T, qsizetype At) {
  qsizetype Open = 0;
  return parenthesesEnd(T, At, Open) >= 0 && Open > 0 && beforeBlanks(T, Open).isLetter();
}

// Whether the year at At stands in parentheses after a title's word and
// before its part's sign: "Lectures on tropical diseases (1910), New York".
bool closesTitleWithOriginal(const String& T, qsizetype At) {
  const qsizetype Close = At + YearDigits;
  return inWordParentheses(T, At) && Close + 1 < T.size() && T[Close] == u')' &&
         (T[Close + 1] == u',' || T[Close + 1] == u'.');
}

// Whether the year at At stands in parentheses within a title, a word
// before it and a subtitle after it: "the Helsinki Declaration (1964): a
// review", "(1964): A Review" (an author's year with its colon is the
// structure's: "Kurz, Matthias (2015): Mitochondrial"); not before a year
// that opens a title ("Morten (2020): 2019 ESC Guidelines").
bool inTitleParentheses(const String& T, qsizetype At) {
  if (!inWordParentheses(T, At)) return false;
  const qsizetype Close = At + YearDigits;
  return Close + 1 < T.size() && T[Close] == u')' && T[Close + 1] == u':' && afterBlanks(T, Close + 2).isLetter();
}

// Whether the number at At is the volume of the source whose year in
// parentheses is at Volume: only numbers, blanks and signs part them
// ("1880, 012001 (2021)", "1850, 2089–2097 (2015)"), and an issue's label
// ("1850, no. 10 (2015)").
bool volumeBefore(const String& T, qsizetype At, qsizetype Volume) {
  for (qsizetype I = At; I < Volume; ++I) {
    if (isDigit(T[I]) || isDash(T[I]) || QStringView(u" ,:;(").contains(T[I])) continue;
    qsizetype End = I;
    while (End < Volume && T[End].isLetter()) ++End;
    if (End == I || !isListedWord(QStringView(T).sliced(I, End - I), VolumeLabels)) return false;
    I = End < Volume && T[End] == u'.' ? End : End - 1;
  }
  return true;
}

// Whether only blanks part the number at At from another: a volume before
// its pages or article ("Conf. Ser. 1880 012001", "Med. Phys. 41 2001-9"),
// as the styles that separate a source's parts by nothing write them; an
// earlier year before it is a title's ("Europe 2014 2015.").  An
// edition's ordinal is no number there ("Saunders, 2012 12th ed."), and a
// number before two others opens the year, the volume and the pages
// ("Interventions 2016 9 1241–1250", "Circulation 2018 138 e426").
bool besideNumber(const String& T, qsizetype At) {
  const qsizetype Digits = digitsAt(T, At);
  const qsizetype End = At + Digits;
  // a later year before it is the year before its volume: "Cardiology, 2020 2019: 7012345"
  qsizetype Previous = At;
  while (Previous > 0 && T[Previous - 1] == u' ') --Previous;
  const qsizetype PreviousDigits = digitsBefore(T, Previous);
  const bool EarlierYear = PreviousDigits == YearDigits && Digits == YearDigits &&
                           yearAt(T, Previous - YearDigits) < yearAt(T, At);
  const bool Before = Previous < At && PreviousDigits > 0 && !EarlierYear;
  qsizetype Next = blanksEnd(T, End);
  const qsizetype NextEnd = Next + digitsAt(T, Next);
  qsizetype Third = blanksEnd(T, NextEnd);
  const bool After = Next > End && NextEnd > Next && (NextEnd == T.size() || !T[NextEnd].isLetter()) &&
                     !(Third > NextEnd && opensNumberOrPage(T, Third));
  return Before || After;
}

// standsAlone and mayBeRecentYear in the source part, where a number beside
// another is a volume, a page or an article, and one after a volume's label
// ("; Vol. 2001;") a series' volume.
bool standsAloneInSource(const String& T, qsizetype At) { return standsAlone(T, At) && !besideNumber(T, At); }
bool mayBeRecentYearInSource(const String& T, qsizetype At) {
  return mayBeRecentYear(T, At) && !besideNumber(T, At) && !afterVolumeLabel(T, At);
}

// Where a word begins and ends in T: from At, blanks skipped, to the next
// blank.
struct TWord {
  qsizetype At;
  qsizetype End;
};

TWord wordAt(const String& T, qsizetype At) {
  At = blanksEnd(T, At);
  qsizetype End = T.indexOf(u' ', At);
  return {At, End < 0 ? T.size() : End};
}

// The word that ends before At, the blanks between skipped; an empty word
// at the text's start.
TWord wordBefore(const String& T, qsizetype At) {
  qsizetype End = At;
  while (End > 0 && T[End - 1] == u' ') --End;
  qsizetype Start = End;
  while (Start > 0 && T[Start - 1] != u' ') --Start;
  return {Start, End};
}

// Whether Word is one of Words, whose longest has Longest characters, in
// capitals too ("AND", "Van"); a single letter only in lower case, as "E."
// is an initial.
bool isLowerCaseListWord(QStringView Word, std::initializer_list<QStringView> Words, qsizetype Longest) {
  // most words are names longer than any listed word
  if (Word.size() > Longest) return false;
  const Qt::CaseSensitivity Case = Word.size() > 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // a case-blind compare folds each character alone: texts of two lengths differ
  return std::any_of(Words.begin(), Words.end(), [&](QStringView Listed) {
    return Word.size() == Listed.size() && mayEqualWithoutCase(Word[0], Listed[0]) && Word.compare(Listed, Case) == 0;
  });
}

bool isParticle(QStringView Word) {
  static constexpr qsizetype Longest = longestWord(NameParticles);
  return isLowerCaseListWord(Word, NameParticles, Longest);
}

// Whether Word is a particle or one of AuthorListWords.
bool isAuthorListWord(QStringView Word) {
  static constexpr qsizetype Longest = longestWord(AuthorListWords);
  return isParticle(Word) || isLowerCaseListWord(Word, AuthorListWords, Longest);
}

// Whether Core marks the editors of a list: "(Eds.)", "eds.", "(Hrsg.)".
bool isEditorMark(QStringView Core) {
  return Core.size() <= longestWord(EditorMarks) && isListedWord(Core, EditorMarks);
}

bool namesJoinedBySlashes(QStringView W);

bool hasLowerCase(QStringView W) {
  return std::any_of(W.begin(), W.end(), [](QChar C) { return C.isLower(); });
}

// Whether Word, in lower case, joins two names: "and", "und,", "&".
bool joinsNames(QStringView Word) {
  return !Word.isEmpty() && (Word == u"&" || Word.front().isLower()) && joinsAuthors(Word);
}

// Whether W may be a word of an author list: a name ("Smith,", "O'Brien",
// "Crick,"), an initial, a particle or a joining word ("van", "de", "et
// al.", "&", "and"), a corporate author's word ("Organization"); no
// number and no other word in lower case.
bool isAuthorWord(QStringView W) {
  const QStringView Core = nameCore(W);
  // a dash stands for the author of the entry before: "\u2014\u2014, 2022:"
  if (Core.isEmpty() || std::all_of(Core.begin(), Core.end(), isDash)) return true;
  if (std::any_of(Core.begin(), Core.end(), [](QChar C) { return C.isDigit(); })) return false;
  if (Core.contains(QChar(u'/'))) return namesJoinedBySlashes(W);
  return (Core.front().isLetter() && Core.front().isUpper()) || isAuthorListWord(Core) || isEditorMark(Core);
}

// Whether the parts of W between its slashes are names or initials, as
// authors joined by slashes write them: "Budi/Suryani,", "A.L./M.",
// "/Kurz,"; not "ACC/AHA".  One walk over the word, however many slashes.
bool namesJoinedBySlashes(QStringView W) {
  for (qsizetype At = 0; At <= W.size();) {
    qsizetype Slash = W.indexOf(QChar(u'/'), At);
    if (Slash < 0) Slash = W.size();
    const QStringView Part = W.sliced(At, Slash - At);
    if (!Part.isEmpty() && !(isAuthorWord(Part) && (hasLowerCase(Part) || isInitials(Part)))) return false;
    At = Slash + 1;
  }
  return true;
}

// Whether W is an initial or initials that go on an author's name: "D.,",
// "F.H.C.", "J.-P.", "Ch.", or a word that joins two names ("&", "and",
// "et al.", a dash: "Hartono, B. \u2013 Suryani, D.", a slash before the
// next name or initials: "Ferreira, A. L. /Kurz, M.", "Ferreira A.L./M. Kurz").
bool continuesAuthor(QStringView W) {
  const QStringView Core = nameCore(W);
  const bool Dash = !Core.isEmpty() && std::all_of(Core.begin(), Core.end(), isDash);
  const qsizetype Slash = W.lastIndexOf(u'/');
  // the next author's initials after a slash: "/Kurz,", "A.L./M."
  const bool NextBySlash = Slash >= 0 && Slash + 1 < W.size() && (Slash == 0 || isInitials(W.sliced(Slash + 1))) &&
                           namesJoinedBySlashes(W);
  return Core.isEmpty() || Dash || Core == u"/" || NextBySlash || isAuthorListWord(Core) || isEditorMark(Core) ||
         isInitials(W);
}


// Whether a colon may close an author year at the word W of T: at the
// start of the author list (ListStart: the text's, or after a corporate
// name, "World Health Organization 2022:"), or after a name with its sign,
// in capitals or initials ("Smith, J. 2020:", "ANON 2015:"), after a known
// given name ("Kurz, Matthias 2015:"), or before a title that opens with
// its year ("Banda 2019: 2018 update"), not after a title's first word
// ("Influenza 1918: lessons").
bool colonClosesAuthorYear(const String& T, TWord W, qsizetype ListStart) {
  if (W.At <= ListStart) return true;
  const TWord BeforeWord = wordBefore(T, W.At);
  const qsizetype Start = BeforeWord.At;
  const QStringView Before = QStringView(T).sliced(Start, BeforeWord.End - Start);
  const TWord Next = wordAt(T, W.End);
  // a label of surnames and year before the entry: "Greaves 2019: H. Greaves,", "Ferreira, Kurz 2015: A.L."
  const bool Label = Next.At < Next.End && isInitials(QStringView(T).sliced(Next.At, Next.End - Next.At));
  // a title that opens with its own year: "Moses Banda 2019: 2018 update on"
  const bool YearTitle = Next.End - Next.At == YearDigits && digitsAt(T, Next.At) == YearDigits &&
                         afterBlanks(T, Next.End).isLetter();
  // a given name ends the author before it: "Kurz, Matthias 2015: Title", "Pruitt, Loretta 2019: Title"
  qsizetype SurnameEnd = Start;
  while (SurnameEnd > 0 && T[SurnameEnd - 1] == u' ') --SurnameEnd;
  qsizetype Surname = SurnameEnd;
  while (Surname > 0 && T[Surname - 1] != u' ' && T[Surname - 1] != u'/') --Surname;
  // (not a title's first word before its subtitle: "Anon, Influenza 1918: lessons")
  const bool Named = Before.front().isUpper() && std::all_of(Before.begin(), Before.end(), isWordChar) &&
                     Next.At < Next.End && T[Next.At].isUpper();
  const bool Inverted = Named && SurnameEnd > Surname + 2 && T[SurnameEnd - 1] == u',' && T[Surname].isUpper();
  // a known given name before the surname, or any name after a joining word that follows an author's
  // sign: "und Ayşe Demir 2020: Firearm", "Whitaker, James E., Jr. und Loretta Pruitt 2019: Firearm"
  const auto givenFirst = [&] {
    const QStringView Given = QStringView(T).sliced(Surname, SurnameEnd - Surname);
    if (!Named || Given.isEmpty()) return false;
    if (IsGivenName(Given)) return true;
    const TWord Joining = wordBefore(T, Surname);
    const TWord Closed = wordBefore(T, Joining.At);
    return Given.front().isUpper() && std::all_of(Given.begin(), Given.end(), isWordChar) && hasLowerCase(Given) &&
           joinsNames(QStringView(T).sliced(Joining.At, Joining.End - Joining.At)) && Closed.At < Closed.End &&
           (T[Closed.End - 1] == u'.' || T[Closed.End - 1] == u',');
  };
  // a name in capitals, not a title in capitals going on: "ANON 2015: Title", not "INFLUENZA 1918: LESSONS"
  const auto capitals = [](QStringView W) {
    return std::none_of(W.begin(), W.end(), [](QChar C) { return C.isLower(); });
  };
  const QStringView NextWord = QStringView(T).sliced(Next.At, Next.End - Next.At);
  const bool TitleInCapitals = NextWord.size() > 1 && NextWord[0].isLetter() && NextWord[1].isLetter() &&
                               capitals(NextWord);
  return Label || YearTitle || Inverted || QStringView(u".,)").contains(Before.back()) ||
         (capitals(Before) && !TitleInCapitals) || IsGivenName(nameCore(Before)) || givenFirst();
}

Integer editionAfterOriginal(const String& T, qsizetype At);

// Whether the parentheses opened at Open hold an edition's number and mark:
// "(3ᵉ éd.)", "(2nd ed.)".
bool editionInParentheses(const String& T, qsizetype Open) {
  constexpr qsizetype EditionReach = 16;
  const qsizetype Close = T.indexOf(u')', Open);
  if (Close < 0 || Close - Open > EditionReach || !isDigit(T[Open + 1])) return false;
  const qsizetype Mark = T.lastIndexOf(u' ', Close) + 1;
  const QStringView Word = nameCore(QStringView(T).sliced(Mark, Close - Mark));
  return Mark > Open && !Word.isEmpty() && isListedWord(Word, EditionMarks);
}

// Where the year begins of an author-year date in parentheses that opens
// at the word W, its day and month before it: "(juin 2019).", "(5 jan
// 2020).", "(5. Januar 2020):", "(January 5, 2020)", "(16.11.2015)."; -1
// when W opens none.
qsizetype datedAuthorYear(const String& T, TWord W) {
  constexpr int DateWords = 3;
  // a date in digits: "(16.11.2015)", "(1/8/2022)"
  if (const qsizetype Close = QStringView(T).sliced(W.At, W.End - W.At).indexOf(u')'); Close > YearDigits)
    if (const qsizetype Year = W.At + Close - YearDigits; digitsAt(T, Year) == YearDigits && afterDayAndMonth(T, Year))
      return Year;
  TWord Part{W.At + 1, W.End};
  for (int I = 0; I < DateWords && Part.At < Part.End; ++I, Part = wordAt(T, Part.End)) {
    if (digitsAt(T, Part.At) == YearDigits) {
      const qsizetype End = afterYearLetter(T, Part.At);
      return afterMonthName(T, Part.At) && End < T.size() && T[End] == u')' ? Part.At : -1;
    }
    QStringView Word = QStringView(T).sliced(Part.At, Part.End - Part.At);
    while (!Word.isEmpty() && (Word.back() == u'.' || Word.back() == u',')) Word.chop(1);
    const bool Day = !Word.isEmpty() && Word.size() <= 2 && digitsAt(T, Part.At) == Word.size();
    if (!Day && !isMonthName(Word)) return -1;
  }
  return -1;
}

// Whether the word W is a sign alone that parts an author year from the
// title: "2014 – Informed", "2014 . Informed", "Ashworth 2014 = Ashworth, G.".
bool separatesTitle(const String& T, TWord W) {
  return W.End == W.At + 1 && (isDash(T[W.At]) || T[W.At] == u'.' || T[W.At] == u'=');
}

// Whether the word W is a month's name closed by Close, after the year it
// dates: "(2022 Mar) Global", "2022 Mar. Global".
bool closesMonth(const String& T, TWord W, QChar Close) {
  return W.End > W.At + 1 && T[W.End - 1] == Close && isMonthName(QStringView(T).sliced(W.At, W.End - 1 - W.At));
}

// Where the year of an author-year citation stands in the word W, closed as
// those styles write it: "(2015)", "2009.", "(2019a).", "2011b.",
// "(1989-90)", "2015,", "2020:"; or after names, bare before the title's
// first word ("Aasi J et al 2015 Advanced LIGO", "Kurz 2015 “Mitochondrial");
// -1 when W is no such
// year.  A year opening the text before a title ("2019 ESC Guidelines") is
// none.  ListStart is where the author list begins.
qsizetype authorYearAt(const String& T, TWord W, qsizetype ListStart = 0) {
  // "((1910) 1987)": an original's year in the parentheses of the edition's
  const bool Doubled = W.At + 1 < W.End && T[W.At] == u'(' && T[W.At + 1] == u'(';
  const qsizetype At = W.At + (Doubled ? 2 : T[W.At] == u'(' || T[W.At] == u'[' ? 1 : 0);
  if (At > W.At && digitsAt(T, At) != YearDigits) return datedAuthorYear(T, W);
  if (digitsAt(T, At) != YearDigits) return -1;
  const qsizetype End = std::max(afterYearLetter(T, At), rangeEnd(T, At));
  if (End == W.End) {
    const TWord Next = wordAt(T, W.End);
    if (Next.At == Next.End) return -1;
    if (Next.End == Next.At + 1 && T[Next.At] == u':') return At;
    if (closesMonth(T, Next, At > W.At ? u')' : u'.')) return At;
    // the original's year after the edition's, or the edition's number: "Fairbairn A. 1987 (1910).
    // Lectures", "Rawlinson M. D. 2005 (3ᵉ éd.) : Clinical"
    if (T[Next.At] == u'(' && digitsAt(T, Next.At + 1) == YearDigits && Next.At + 1 + YearDigits < T.size() &&
        T[Next.At + 1 + YearDigits] == u')')
      return At;
    if (T[Next.At] == u'(' && editionInParentheses(T, Next.At)) return At;
    // a sign alone between the year and the title: "2014 « Informed", "2014 – Informed", "2014 . Informed"
    const bool Sign = separatesTitle(T, Next) || (Next.End == Next.At + 1 && opensQuotation(T[Next.At]));
    const TWord First = Sign ? wordAt(T, Next.End) : Next;
    if (First.At == First.End) return -1;
    const qsizetype Title = First.At + (opensQuotation(T[First.At]) && First.At + 1 < First.End ? 1 : 0);
    return W.At > 0 && At == W.At && T[Title].isUpper() ? At : -1;
  }
  if (At > W.At && editionAfterOriginal(T, At)) return At;
  const bool Colon = At > W.At || colonClosesAuthorYear(T, W, ListStart);
  const QStringView Closers = Colon ? QStringView(u").,;:]") : QStringView(u").,;]");
  for (qsizetype I = End; I < W.End; ++I) {
    // the month glued to the year: "(2022marts)."
    if (I == End && T[I].isLetter()) {
      qsizetype Letters = I;
      while (Letters < W.End && T[Letters].isLetter()) ++Letters;
      if (!isMonthName(QStringView(T).sliced(I, Letters - I))) return -1;
      I = Letters - 1;
      continue;
    }
    // the title's quotation glued to the year, or a capital after its period or parenthesis:
    // "(2019)‘Isolation", "2016.How to", "2016.February 29.", "(2013)Sugammadex"
    if (I > End && (opensQuotation(T[I]) || ((T[I - 1] == u'.' || T[I - 1] == u')') && T[I].isUpper()))) break;
    if (!Closers.contains(T[I])) return -1;
  }
  // a volume before its pages: "Biochimica et Biophysica Acta 1850, 2089 (2015)"
  if (At == W.At && T[W.End - 1] == u',' && isDigit(afterBlanks(T, W.End))) return -1;
  return At;
}

bool isBareInitials(QStringView W);

// Whether the word W joins the last author after initials
// (JoiningAfterInitials): "in" of "Hartono, B. in Suryani, D.".
bool joinsAfterInitials(const String& T, TWord W) {
  const QStringView Word = QStringView(T).sliced(W.At, W.End - W.At);
  if (Word.isEmpty() || !Word.front().isLower() || !isListedWord(Word, JoiningAfterInitials)) return false;
  const TWord Next = wordAt(T, W.End);
  return Next.End - Next.At > 2 && T[Next.At].isUpper() && T[Next.End - 1] == u',';
}

qsizetype afterAnonymityMark(const String& T, TWord W);

// How many names a surname after initials may take ("D. Charles Hair,").
constexpr int NamesAfterInitials = 3;

// Whether the word W, after initials, begins the surname of a list that
// writes initials first: "E. Davoine,", "N. N. Achasov and", "D. Charles
// Hair,", "Henry M. Leicester (1967).", "M. Kurz 2015 \u201cTitle", not "K.
// Hospital admissions".
// Strict, after a surname's initials ("DUPRAT, H. Traité de"), only a
// comma, "et al.", an author-year or initials before one, "et al." or the
// next author ("Whitcombe R. Banda M. 2019.") show a surname: a title
// begins there too.  After a joining word (LastAuthor: "and A. Demir 2020 Title") any
// year right after the name shows it.
bool isSurnameAfterInitials(const String& T, TWord W, bool Strict, bool LastAuthor) {
  for (int Names = 0; Names < NamesAfterInitials && W.At < W.End; ++Names, W = wordAt(T, W.End)) {
    if (!T[W.At].isUpper()) return false;
    if (T[W.End - 1] == u',') return true;
    const TWord Next = wordAt(T, W.End);
    if (Next.At == Next.End) return false;
    // a year closed by its sign ("(1967).", "2016:"; not strict, "2016." too),
    // or bare before a quoted title
    const TWord Title = wordAt(T, Next.End);
    const QChar Sign = T[Next.End - 1];
    const bool Closed = QStringView(u".,:").contains(Sign) && (!Strict || T[Next.At] == u'(' || Sign == u':');
    const bool Quoted = !Strict && Title.At < Title.End && opensQuotation(T[Title.At]);
    const bool AuthorYear = authorYearAt(T, Next) >= 0 && (Closed || Quoted || (LastAuthor && Names == 0));
    const QStringView NextWord = QStringView(T).sliced(Next.At, Next.End - Next.At);
    // the editors' or an unknown author's mark after the name: "C. Ortiz (Editors)Anon (2009)."
    if (AuthorYear || nameCore(NextWord) == u"et" || afterAnonymityMark(T, Next) >= 0) return true;
    // initials before the year, "et al.", "&" or the next surname and its initials: "Whitcombe R. Banda M.
    // 2019.", "ALDRIDGE F. BANERJEE A. COSTA B. 等, 2020."
    if (isInitials(NextWord) && Title.At < Title.End) {
      const QStringView TitleWord = QStringView(T).sliced(Title.At, Title.End - Title.At);
      const TWord AfterTitle = wordAt(T, Title.End);
      const QStringView AfterWord = QStringView(T).sliced(AfterTitle.At, AfterTitle.End - AfterTitle.At);
      const bool NextAuthor = T[Title.At].isUpper() && (isInitials(AfterWord) || isBareInitials(AfterWord));
      const bool Joins = TitleWord == u"&" || isAuthorListWord(nameCore(TitleWord));
      if (authorYearAt(T, Title) >= 0 || Joins || NextAuthor) return true;
    }
    // "and" joins two names, not "Diagnosis and management"
    const TWord After = wordAt(T, Next.End);
    const bool JoinsLowerCase = isAuthorListWord(nameCore(NextWord)) && After.At < After.End && T[After.At].isLower();
    if (!Strict && continuesAuthor(NextWord) && !JoinsLowerCase) return true;
  }
  return false;
}

// Whether W, after a surname, is a Vancouver list's initials, without
// periods before the comma that ends the author: "JM,", "K,".  Such a list
// ends at the period after its last initials, whatever word follows.
bool isBareInitials(QStringView W) {
  if (!W.endsWith(u',')) return false;
  const QStringView Initials = W.chopped(1);
  return !Initials.isEmpty() && Initials.size() <= 3 &&
         std::all_of(Initials.begin(), Initials.end(), [](QChar C) { return C.isUpper(); });
}

// Where the part after a title quoted from At on begins: after its closing
// mark (a single quotation mark closes only before a sign, as an
// apostrophe stands within words: 'Alzheimer's disease',), the signs and
// blanks after it skipped; -1 when it never closes.
qsizetype quotedTitleEnd(const String& T, qsizetype At) {
  const auto Quotes = *std::find_if(std::begin(TitleQuotes), std::end(TitleQuotes),
                                    [&](const auto& Q) { return T[At] == Q.first; });
  for (qsizetype Close = T.indexOf(QChar(Quotes.second), At + 1); Close >= 0;
       Close = T.indexOf(QChar(Quotes.second), Close + 1)) {
    qsizetype After = Close + 1;
    if (Quotes.second == u'\'' && After < T.size() && !QStringView(u",.;: ").contains(T[After])) continue;
    while (After < T.size() && QStringView(u",.;: ").contains(T[After])) ++After;
    return After;
  }
  return -1;
}

// Where a sentence of T from At on ends: after ". ", "? ", "! " (a closing
// quotation mark or parenthesis may stand between) whose word is no single
// letter, or after "// "; the blanks after it are skipped.  -1 when no
// sentence ends.
qsizetype sentenceEnd(const String& T, qsizetype At) {
  for (qsizetype I = At; I + 1 < T.size(); ++I) {
    if (T[I] == u'/' && T[I + 1] == u'/') return wordAt(T, I + 2).At;
    if (T[I] != u'.' && T[I] != u'?' && T[I] != u'!') continue;
    qsizetype After = I + 1;
    while (After < T.size() && QStringView(u"\"'\u2019\u201d\u00bb)]").contains(T[After])) ++After;
    if (After == T.size() || T[After] != u' ') continue;
    const bool Initial = I > 0 && T[I - 1].isLetter() && (I == 1 || !T[I - 2].isLetter());
    if (!Initial) return wordAt(T, After).At;
  }
  return -1;
}

// Where the part after the title that begins at At begins: after the
// quotation that holds it, else after its sentence; -1 when it never ends.
qsizetype titleEnd(const String& T, qsizetype At) {
  return opensQuotation(T[At]) ? quotedTitleEnd(T, At) : sentenceEnd(T, At);
}

// Where the parts of a citation begin, as far as its text shows them: the
// year an author-year style writes right after the author list ("Smith J
// (2015)", "Smith, J., 2009.", "Smith J. 2009.", "Aasi J et al 2015
// Advanced LIGO"), and the source part (the journal or the publisher, with
// its date, volume and pages) after the title that follows the author list
// or that year.
struct TCitationParts {
  qsizetype AuthorYear = -1;  // where that year's digits begin; -1 when none
  bool BareYear = false;      // the year is written bare, as a title's first word may be: "2019 ESC Guidelines"
  qsizetype Source = 0;       // where the source part begins; 0 when the text shows no title
};

// Whether W ends an initials-first author list as its last surname with
// the list's period: "K. Jones." in "J. Smith and K. Jones. Title.", "P.
// GRAY.".
bool endsWithSurname(QStringView W) {
  const QStringView Core = nameCore(W);
  if (!W.endsWith(u'.') || Core.size() < 2 || !Core.front().isUpper()) return false;
  return Core.size() >= 3 || Core.back().isLower();
}

// Whether the word W names the work that holds the citation's, where a
// title would stand: "In: Green B, ed.", "In Neutrino '96", "Dans The
// mechanisms", "A. in B Henderson" (not "In vivo gene delivery").
bool opensContainingWork(const String& T, TWord W) {
  const QStringView Word = QStringView(T).sliced(W.At, W.End - W.At);
  if (Word == u"In:") return true;
  // right after the author's period, in lower case too: "Leclerc, A. in B Henderson & R Olsen (editors)"
  const bool AfterAuthor = Word == u"in" && beforeBlanks(T, W.At) == u'.';
  if (Word != u"In" && Word != u"Dans" && !AfterAuthor) return false;
  const TWord Next = wordAt(T, W.End);
  return Next.At < Next.End && T[Next.At].isUpper();
}

// Where the source part begins after the title that begins with the word
// Title: after the title's quotation or sentence, or at a containing work's
// "In:"; 0 when the text shows none.
qsizetype sourceAfterTitle(const String& T, TWord Title) {
  if (Title.At == Title.End) return 0;
  if (opensContainingWork(T, Title)) return Title.At;
  return std::max<qsizetype>(titleEnd(T, Title.At), 0);
}

// Whether the bare year of the word W may be the title's first word: after
// the sign that ends a list ("Grundy SM, et al. 2018 AHA/ACC Guideline",
// "Baas, N.A., Rognes, J.: 2019 ESC Guidelines", "J. Knuuti, W. Wijns, 2019
// ESC Guidelines"), not after a name without one ("Ferreira, A. L., and M.
// Kurz 2015") nor before a quoted title ("Ashworth, G. 2014 “Informed
// consent"), a sign alone ("ASHWORTH G., 2014 - Informed"), its month
// ("2022 Mar. Global") or an edition's number ("2005 (3ᵉ éd.) : Clinical").
bool mayOpenTitle(const String& T, TWord W) {
  const TWord Next = wordAt(T, W.End);
  const QChar Before = beforeBlanks(T, W.At);
  if (Next.At < Next.End && (opensQuotation(T[Next.At]) || (T[Next.At] == u'(' && editionInParentheses(T, Next.At))))
    return false;
  return QStringView(u".:,").contains(Before) && !separatesTitle(T, Next) && !closesMonth(T, Next, u'.');
}

// The parts of T whose author list ends with the word W, an author-year
// style's year at Year.  A year written bare that may open the title is
// read as its first word; a closed one ("(2015)", "2009.") the title
// follows.
TCitationParts partsAfterAuthorYear(const String& T, TWord W, qsizetype Year) {
  // a date's year stands words after W: "(juin 2019)."
  while (Year >= W.End) W = wordAt(T, W.End);
  const bool Bare = Year == W.At && std::max(afterYearLetter(T, Year), rangeEnd(T, Year)) == W.End &&
                    mayOpenTitle(T, W);
  return {Year, Bare, sourceAfterTitle(T, Bare ? W : wordAt(T, W.End))};
}

// The parts of T whose title begins with the word Title, right after the
// author list: the author-year style's year there, and the source part
// after the title.
// Where the word after an unknown author's mark at the word W begins, the
// editors' mark glued before it skipped ("(eds.)Anon (2009)"); -1 when W
// opens no such mark.
qsizetype afterAnonymityMark(const String& T, TWord W) {
  QStringView Word = QStringView(T).sliced(W.At, W.End - W.At);
  // every mark begins with an "a" or an "o": most words are passed at their first letter
  const auto marks = [](QChar C) { return C == u'a' || C == u'A' || C == u'o' || C == u'O' || C == u'\u0430'; };
  if (Word.front() != u'(' && !marks(Word.front())) return -1;
  if (Word.front() == u'(')
    if (const qsizetype Close = Word.indexOf(u')'); Close > 0) Word = Word.sliced(Close + 1);
  const QStringView Core = nameCore(Word);
  if (Core.isEmpty() || !marks(Core.front())) return -1;
  if (Core.size() <= longestWord(AnonymityMarks) && isListedWord(Core, AnonymityMarks)) return W.End;
  if (Core != u"o" && Core != u"ohne") return -1;
  const TWord Next = wordAt(T, W.End);
  const QStringView Letter = nameCore(QStringView(T).sliced(Next.At, Next.End - Next.At));
  const auto& Words = Core == u"o" ? UnknownAuthorLetters : UnknownAuthorWords;
  return !Letter.isEmpty() && isListedWord(Letter, Words) ? Next.End : -1;
}

// Whether the word W opens the German "u. a." ("and others") that closes an
// author list: "Eriksen u. a. 2020.".
bool opensOthersMark(const String& T, TWord W) {
  if (QStringView(T).sliced(W.At, W.End - W.At) != u"u.") return false;
  const TWord Next = wordAt(T, W.End);
  return QStringView(T).sliced(Next.At, Next.End - Next.At) == u"a.";
}

// The parts of T after an unknown author's mark at the word W and its year,
// which closes the list as one at its start would ("o. A. 2015: Title",
// after the editors "Ortiz, C. (eds.)Anon (2009). Title"); no author year
// when W opens no such mark with its year.
TCitationParts partsAfterAnonymityMark(const String& T, TWord W) {
  const qsizetype Mark = afterAnonymityMark(T, W);
  if (Mark < 0) return {};
  const TWord Next = wordAt(T, Mark);
  if (Next.At == Next.End) return {};
  const qsizetype Year = authorYearAt(T, Next, Next.At);
  return Year >= 0 ? partsAfterAuthorYear(T, Next, Year) : TCitationParts{};
}

// How many words a publisher's name and its year may take as a sentence of
// their own after the author list: "Centers for Disease Control and
// Prevention, 2020.".
constexpr int PublisherSentenceWords = 8;

// The word of the year that ends a short sentence from the word W on after
// a name and its comma, as styles that put the publisher and the year
// before the title write it ("Humana, 2019. Isolation of ..."); an empty
// word when that sentence ends otherwise.
TWord publisherYearAfter(const String& T, TWord W) {
  for (int Words = 0; Words < PublisherSentenceWords && W.At < W.End; ++Words) {
    const TWord Next = wordAt(T, W.End);
    if (T[W.End - 1] == u'.' || Next.At == Next.End) return {};
    const bool AfterName = T[W.End - 1] == u',' && W.End - W.At > 1 && T[W.End - 2].isLetter();
    if (AfterName && Next.End - Next.At == YearDigits + 1 && T[Next.End - 1] == u'.' &&
        digitsAt(T, Next.At) == YearDigits)
      return Next;
    W = Next;
  }
  return {};
}

// Whether a capitalised word from At to End is a known given name.
bool holdsGivenName(const String& T, qsizetype At, qsizetype End) {
  for (TWord W = wordAt(T, At); W.At < End; W = wordAt(T, W.End))
    if (T[W.At].isUpper() && IsGivenName(QStringView(T).sliced(W.At, W.End - W.At))) return true;
  return false;
}

// How many words the rest of an author list may take after its first
// author's period: "Jens Schulze y Anja Weber (2020)."
constexpr int ListRestWords = 8;

// The parts of T when the sentence from the word W on goes on with the
// author list after a first author closed by a period, as some styles
// write it ("von Hartmann Friederike. Jens Schulze y Anja Weber (2020).
// “Title”"): names joined by a joining word, a known given name among
// them, up to an author year in parentheses, or names up to the German
// mark of authors left out and their year ("Pieter J. Mulder Ana Costa u.
// a. 2021."); no author year when that sentence is no such list (a title
// in capitals, "Logics and Languages (1972).").
TCitationParts partsOfListRest(const String& T, TWord W) {
  const TWord First = W;
  bool Joined = false;
  for (int Words = 0; Words < ListRestWords && W.At < W.End; ++Words, W = wordAt(T, W.End)) {
    if (T[W.At] == u'(') {
      const qsizetype Year = Joined ? authorYearAt(T, W) : -1;
      return Year >= 0 && holdsGivenName(T, First.At, W.At) ? partsAfterAuthorYear(T, W, Year) : TCitationParts{};
    }
    const QStringView Word = QStringView(T).sliced(W.At, W.End - W.At);
    if (opensOthersMark(T, W)) {
      const TWord Year = wordAt(T, wordAt(T, W.End).End);
      const qsizetype At = Year.At < Year.End ? authorYearAt(T, Year) : -1;
      return At >= 0 ? partsAfterAuthorYear(T, Year, At) : TCitationParts{};
    }
    if (!isAuthorWord(Word) || Word.back() == u'.') return {};
    Joined = Joined || joinsNames(Word);
  }
  return {};
}

TCitationParts partsFromTitle(const String& T, TWord Title, qsizetype ListStart = 0) {
  if (Title.At == Title.End) return {};
  if (const TCitationParts Parts = partsAfterAnonymityMark(T, Title); Parts.AuthorYear >= 0) return Parts;
  if (const TWord Year = publisherYearAfter(T, Title); Year.At < Year.End)
    return partsAfterAuthorYear(T, Year, Year.At);
  if (const TCitationParts Parts = partsOfListRest(T, Title); Parts.AuthorYear >= 0) return Parts;
  if (!opensContainingWork(T, Title))
    if (const qsizetype Year = authorYearAt(T, Title, ListStart); Year >= 0)
      return partsAfterAuthorYear(T, Title, Year);
  return {-1, false, sourceAfterTitle(T, Title)};
}

// Walks the author list's words: it ends at a year an author-year style
// writes there, at a quoted title, after a word with its colon ("Smith, J.,
// Jones, K.: Title"), or after a word with its period that no initial,
// joining word or surname after initials follows.  A word no author list
// holds (a number, a word of running text) shows no structure.  A list
// that writes an author's initials without periods (Vancouver, "Smith JM,")
// ends at the period after its last initials.
qsizetype datedIssueAfter(const String& T, qsizetype At);

// Where a title that opens the citation at At ends, when a year of its own
// stands before its first comma: at its sentence's end, at a year in
// parentheses after it, as author-date styles write a work's without
// authors ("Surveillance in Europe 2014 (2015). ECDC", "... 2014 (2015, 16
// November)", "... 2014 2015.", "... 2014 (16/11/2015)"), or after its
// year when a sign or a note closes it
// ("Surveillance in Europe 2014: 2015.", "Surveillance in Europe 2014,
// ECDC, 16 Nov 2015", "Surveillance in Europe 2014 [WWW Document], 2015");
// 0 when it holds no year there or no end shows.
qsizetype openingTitleEnd(const String& T, qsizetype At) {
  qsizetype End = sentenceEnd(T, At);
  if (End < 0) End = T.size();
  const qsizetype Comma = T.indexOf(u", ", At);
  const qsizetype Reach = Comma >= 0 && Comma < End ? Comma + 1 : End;
  bool OwnYear = false;
  for (qsizetype I = At; I < Reach; ++I) {
    const qsizetype Digits = digitsAt(T, I);
    if (Digits == 0) continue;
    const qsizetype After = I + Digits;
    if (Digits == YearDigits && After < T.size()) {
      qsizetype Unused = 0;
      if (I > 0 && T[I - 1] == u'(' && (parenthesesEnd(T, I, Unused) >= 0 || T[After] == u',')) return I - 1;
      // the work's year right after the title's: "Surveillance in Europe 2014 2015.", "... 2014 (16/11/2015)"
      if (T[After] == u' ' && digitsAt(T, After + 1) == YearDigits) return After + 1;
      if (datedIssueAfter(T, I) >= 0) return After + 1;
      if (QStringView(u",:").contains(T[After])) return wordAt(T, After + 1).At;
      // a note after it: "Surveillance in Europe 2014 [WWW Document], 2015."
      if (After + 1 < T.size() && T[After] == u' ' && T[After + 1] == u'[') return After + 1;
      OwnYear = true;
    }
    I = After;
  }
  return OwnYear && End < T.size() ? End : 0;
}

TCitationParts citationParts(const String& T) {
  // a corporate author ends at its sign, or goes on with the list's year
  const qsizetype Corporate = CorporateAuthorEnd(T);
  const qsizetype Start = wordAt(T, std::max<qsizetype>(Corporate, 0)).At;
  if (Corporate > 0 && (T[Corporate - 1] == u'.' || T[Corporate - 1] == u':'))
    return partsFromTitle(T, wordAt(T, Start), Start);
  // after its comma, a title with a year of its own, not the date of its year: "World Health Organization,
  // Global Tuberculosis Report 2021, World Health Organization, Geneva 2022.", not "..., Mar 2022, Global"
  const TWord First = wordAt(T, Start);
  if (Corporate > 0 && T[Corporate - 1] == u',' && Start < T.size() && T[Start].isLetter() &&
      !isMonthName(nameCore(QStringView(T).sliced(First.At, First.End - First.At))))
    if (const qsizetype Source = openingTitleEnd(T, Start); Source > 0) return {-1, false, Source};
  bool Vancouver = false;
  bool AfterSurname = false;       // after a capitalised word, no initial: "Smith" of "Smith JM,", not "J" of "J E,"
  bool AfterSurnameComma = false;  // after one with its comma: "Smith," of "Smith, J."
  bool AfterGivenName = false;     // after a known given name: "Michael" of "Michael D. Rawlinson"
  bool AfterInitials = false;
  bool InitialsFirst = true;       // the last initials began an author: "J." of "J. Smith"
  bool SignSeen = false;           // an author's sign or initials: "Smith," or "J."
  bool AfterAuthorSign = false;    // after a word that ends an author: "I.," of "Petrescu, I., A. Holm"
  bool AfterJoiningWord = false;   // "and" of "and A. Demir"
  bool LastAuthor = false;         // the last initials follow a joining word
  for (TWord W = wordAt(T, Start); W.At < W.End; W = wordAt(T, W.End)) {
    if (const qsizetype Year = authorYearAt(T, W, Start); Year >= 0) return partsAfterAuthorYear(T, W, Year);
    if (const TCitationParts Parts = partsAfterAnonymityMark(T, W); Parts.AuthorYear >= 0) return Parts;
    if (opensOthersMark(T, W)) {
      W = wordAt(T, W.End);
      continue;
    }
    if (opensQuotation(T[W.At])) return {-1, false, std::max<qsizetype>(titleEnd(T, W.At), 0)};
    const QStringView Word = QStringView(T).sliced(W.At, W.End - W.At);
    const bool JoinsLast = AfterInitials && joinsAfterInitials(T, W);
    if (!isAuthorWord(Word) && !JoinsLast) {
      // running text after the first words: the citation opens with its
      // title ("Antimicrobial resistance surveillance in Europe 2014. 2015.")
      const bool Title = W.At > Start && !SignSeen && Word.front().isLower() && Word.back().isLetter();
      return Title ? TCitationParts{-1, false, openingTitleEnd(T, Start)} : TCitationParts{};
    }
    SignSeen = SignSeen || continuesAuthor(Word) || QStringView(u",;:").contains(Word.back());
    Vancouver = Vancouver || (AfterSurname && isBareInitials(Word));
    // a surname with its initials glued by a comma: "Hartono,B."
    const qsizetype Comma = Word.indexOf(u',');
    const bool Glued = Comma > 0 && Comma + 1 < Word.size() && isInitials(Word.sliced(Comma + 1));
    const bool Initials = Glued || (continuesAuthor(Word) && !isAuthorListWord(nameCore(Word)));
    // initials after a sign or a joining word begin the next author: "Petrescu, I., A. Holm", "A. & C. Ortiz"
    // "A.L./M." ends one author and begins the next with initials
    const bool NextBySlash = Initials && Word.indexOf(u'/') > 0;
    // a known given name before them writes the initials of the middle: "Michael D. Rawlinson"
    if (Initials && (!AfterInitials || AfterAuthorSign || AfterJoiningWord))
      InitialsFirst = NextBySlash || (!Glued && (!AfterSurname || AfterGivenName) && !AfterSurnameComma);
    // "&" counts as initials: "E. & A. Demir"
    if (Initials && (!AfterInitials || AfterJoiningWord)) LastAuthor = AfterJoiningWord;
    AfterAuthorSign = Word.endsWith(u',') || Word.endsWith(u';');
    AfterJoiningWord = JoinsLast || joinsNames(Word);
    AfterSurname = Word.size() > 1 && Word.front().isUpper() && Word.back().isLetter();
    AfterGivenName = AfterSurname && IsGivenName(Word);
    AfterSurnameComma = Word.front().isUpper() && Word.endsWith(u',') && !Initials && !AfterInitials;
    // a particle keeps the initials before it: "F. von Hartmann, J. Schulze"
    AfterInitials = Initials || (AfterInitials && Word.front().isLower() && isParticle(nameCore(Word)));
    const TWord Next = wordAt(T, W.End);
    if (Word.endsWith(u':')) return partsFromTitle(T, Next);
    if (T[W.End - 1] != u'.' || Next.At == Next.End) continue;
    const QStringView NextWord = QStringView(T).sliced(Next.At, Next.End - Next.At);
    if (Vancouver || !Initials) return partsFromTitle(T, Next);
    if (continuesAuthor(NextWord) || joinsAfterInitials(T, Next) ||
        isSurnameAfterInitials(T, Next, /*Strict=*/!InitialsFirst, LastAuthor))
      continue;
    if (InitialsFirst && endsWithSurname(NextWord)) return partsFromTitle(T, wordAt(T, Next.End));
    return partsFromTitle(T, Next);
  }
  return {};
}

// Where the year of the issue's date in parentheses after the year at At
// begins, when that year is a volume's: "Cardiology 2019 (January 2020)",
// "2019 (5/1/2020)", "2019 (05.01.2020)"; -1 when no later date follows.
qsizetype datedIssueAfter(const String& T, qsizetype At) {
  constexpr qsizetype DateReach = 24;
  qsizetype Open = blanksEnd(T, At + YearDigits);
  if (Open == At + YearDigits || Open == T.size() || T[Open] != u'(') return -1;
  for (qsizetype I = Open + 1; I < T.size() && I <= Open + DateReach && T[I] != u')'; ++I) {
    if (digitsAt(T, I) != YearDigits || isDigit(T[I - 1])) continue;
    const bool Dated = afterMonthName(T, I) || afterDayAndMonth(T, I) || afterMonth(T, I);
    const qsizetype Close = I + YearDigits;
    if (Dated && Close < T.size() && T[Close] == u')' && yearAt(T, I) >= yearAt(T, At) && !afterLaterDateLabel(T, I))
      return I;
  }
  return -1;
}

// Whether the year at Later ends the text as the first page after a single
// number from From on, as chemistry styles write the year, the volume and
// the page: "Acta 1975, 198, 1998."; not after an article's number
// ("Conf Ser 1880, 012001, 2021").
bool endsAsPageAfterVolume(const String& T, qsizetype From, qsizetype Later) {
  if (!endsText(T, Later + YearDigits)) return false;
  int Numbers = 0;
  for (qsizetype At = From; At < Later; ++At) {
    if (isDash(T[At])) return false;
    if (!isDigit(T[At]) || isDigit(T[At - 1])) continue;
    if (T[At] == u'0' || digitsAt(T, At) > YearDigits) return false;
    ++Numbers;
  }
  return Numbers == 1;
}

// The first year where citations write it (step 3 of CitationYear): a
// volume's year in parentheses wins over an earlier place that is a title's
// ("Heart failure after the Helsinki Declaration (1964), Int. J. Cardiol. 41
// (2020) 407") or the volume of its source ("J Phys Conf Ser 1880, 012001
// (2021)"), and so does the date of an issue after it ("Case Rep Cardiol
// 2019 (January 2020)"); a year of the last decades right after an older
// one is the year after its volume ("Subjects. 1850, 2015, 10"), and so is
// one after an older number's issue or pages ("Subjects 1850, no. 10
// (2015)"); an original's year after a title gives way to a later
// edition's ("Lectures (1910), New York: Dover, 1987.").
// Whether the year at At stands at a year's place after a word and its
// comma or colon, as a publisher's year does: "Dover, 1987.", "Diseases,
// (1987), New York"; not a page after a volume, "198: 1998.".
bool isPublisherYear(const String& T, qsizetype At) {
  if (!isYearPlace(T, At)) return false;
  qsizetype Sign = At;
  while (Sign > 0 && (T[Sign - 1] == u' ' || T[Sign - 1] == u'(')) --Sign;
  return Sign > 1 && (T[Sign - 1] == u',' || T[Sign - 1] == u':') && T[Sign - 2].isLetter();
}

// Where the year begins of the source before a smaller number in
// parentheses at At, after a word and its comma (or its period before the
// parentheses): the edition's before the original's ("New York, Dover,
// 1987 (1910).") or the year before the volume in some renderings of
// GOST's ("Conference Series. 2021. (1880). C. 012001"); so is one before
// a smaller number that ends the text after a blank only, the pages'
// ("Philadelphia, Saunders, 2012 2001."); -1 when none stands there.
qsizetype yearBeforeSmallerNumber(const String& T, qsizetype At) {
  const qsizetype Close = At + YearDigits;
  const bool Parenthesized = At > 0 && T[At - 1] == u'(' && Close < T.size() && T[Close] == u')';
  const bool Ending = At > 0 && T[At - 1] == u' ' && endsText(T, Close);
  if (!Parenthesized && !Ending) return -1;
  const qsizetype Open = Parenthesized ? At - 1 : At;
  qsizetype End = Open;
  while (End > 0 && T[End - 1] == u' ') --End;
  const bool Period = Parenthesized && End < Open && T[End - 1] == u'.';
  if (Period) --End;
  const qsizetype Year = End - YearDigits;
  if (Year < 1 || End == Open || digitsAt(T, Year) != YearDigits) return -1;
  // after a word's sign, not the pages after a volume: "Phys. Rev. Lett. 62, 2503 (1989)"
  qsizetype Sign = Year;
  while (Sign > 0 && T[Sign - 1] == u' ') --Sign;
  if (Sign < 2 || (T[Sign - 1] != u',' && (!Period || T[Sign - 1] != u'.')) || !T[Sign - 2].isLetter()) return -1;
  return yearAt(T, Year) > yearAt(T, At) ? Year : -1;
}

qsizetype quotedTitleEnd(const String& T, qsizetype At);
bool closesVolumeInParentheses(const String& T, qsizetype At);

// Where the later year begins that follows right after the year at At, in
// parentheses after a volume, which is then the issue: "Nursing Times 115
// (1987), 2019, p. 34", "115 (1987) (2019) 34-37"; not the pages that end
// the text ("Phys. Rev. C 39 (1989) 1992.").  -1 when none does.
qsizetype yearAfterIssue(const String& T, qsizetype At, const TYearSpan& Plausible) {
  qsizetype Open = 0;
  const qsizetype Close = parenthesesEnd(T, At, Open);
  if (Close < 0) return -1;
  qsizetype Next = blanksEnd(T, Close);
  if (Next < T.size() && T[Next] == u',') Next = blanksEnd(T, Next + 1);
  const bool Parenthesized = Next < T.size() && T[Next] == u'(';
  if (Parenthesized) ++Next;
  if (Next + YearDigits >= T.size() || digitsAt(T, Next) != YearDigits) return -1;
  const Integer Year = yearAt(T, Next);
  const QChar After = T[Next + YearDigits];
  const bool Closed = Parenthesized ? After == u')' : After == u',' && !endsText(T, Next + YearDigits + 1);
  const bool Later = Closed && Year > yearAt(T, At) && Plausible.Holds(Year);
  return Later && closesVolumeInParentheses(T, At) ? Next : -1;
}

// Whether At stands within a quotation that opens at a word's start before
// it, within ParenthesesReach: a quoted title's year.
bool withinQuotation(const String& T, qsizetype At) {
  for (qsizetype I = At - 1; I >= 0 && At - I <= ParenthesesReach; --I)
    if (opensQuotation(T[I]) && (I == 0 || T[I - 1] == u' ')) return quotedTitleEnd(T, I) > At;
  return false;
}

qsizetype placedYearAt(const String& Text, const TYearSpan& Any, const TYearSpan& Plausible, qsizetype From = 0) {
  const qsizetype Place = firstYearAt(Text, Any, isYearPlace, From);
  if (Place < 0) return -1;
  if (const qsizetype Year = yearBeforeSmallerNumber(Text, Place); Year >= From && Any.Holds(yearAt(Text, Year)))
    return Year;
  if (const qsizetype Issue = datedIssueAfter(Text, Place); Issue >= 0) return Issue;
  if (const qsizetype Year = yearAfterIssue(Text, Place, Plausible); Year >= 0) return Year;
  const qsizetype Volume = firstYearAt(Text, Any, closesAfterVolume, Place + YearDigits);
  const bool Overruled = Volume > 0 && (inWordParentheses(Text, Place) || volumeBefore(Text, Place, Volume));
  if (Overruled) return Volume;
  if (inTitleParentheses(Text, Place)) {
    // a title's year gives way to one at a year's place after it: "after the
    // Helsinki Declaration (1964): a review, J Med Ethics 40, 2014, 515-520"
    for (const TYearTest Test : {isYearPlace, standsAlone})
      if (const qsizetype Later = firstYearAt(Text, Plausible, Test, Place + YearDigits); Later >= 0) return Later;
    // within the title's quotation marks it is the title's wherever the citation's stands: "2014,
    // \u201cInformed consent ... Declaration (1964): a review\u201d, Journal of Medical Ethics. pp. 515\u201320."
    if (withinQuotation(Text, Place)) return -1;
  } else if (closesTitleWithOriginal(Text, Place)) {
    // the original's year after a title gives way to the edition's after it, outside parentheses
    // (a date's or a translation's): "Lectures on tropical diseases (1910), New York: Dover, 1987."
    const TYearSpan Edition{yearAt(Text, Place) + 1, Any.Highest};
    const qsizetype Later = firstYearAt(Text, Edition, isYearPlace, Place + YearDigits);
    if (Later >= 0 && !withinParentheses(Text, Later)) return Later;
  }
  // an old number followed by its issue or pages, and the year at its place after them: "Subjects.
  // 1850(10):2089. (2015)", "Subjects 1850 : 2089–2097, 2015", "Subjects 1850, 10, 2015, pp. 2089"
  // ("Acta 1975, 198, 1998." keeps 1975)
  qsizetype After = blanksEnd(Text, Place + YearDigits);
  bool Numbers = After < Text.size() && QStringView(u"(:,").contains(Text[After]);
  if (Numbers) {
    // the issue or the pages, with their label too: "1850, no. 10 (2015)", "1880, p. 012001 (2021)"
    qsizetype Number = blanksEnd(Text, After + 1);
    qsizetype LabelEnd = Number;
    while (LabelEnd < Text.size() && Text[LabelEnd].isLetter()) ++LabelEnd;
    const QStringView Label = QStringView(Text).sliced(Number, LabelEnd - Number);
    if (LabelEnd > Number && (isListedWord(Label, PageLabels) || isListedWord(Label, VolumeLabels)))
      Number = blanksEnd(Text, LabelEnd < Text.size() && Text[LabelEnd] == u'.' ? LabelEnd + 1 : LabelEnd);
    Numbers = Number < Text.size() && isDigit(Text[Number]);
    // after a comma, numbers and signs only: not a date, "1953, 15 января 2019 года"
    if (Numbers && Text[After] == u',') Numbers = !afterBlanks(Text, Number + digitsAt(Text, Number)).isLetter();
  }
  if (!Plausible.Holds(yearAt(Text, Place)) && Numbers) {
    // at a year's place, else alone: "Subjects 1850, 2089–2097, 2015" (not the page right after it
    // that ends the text, "Acta, 1975, 1998")
    qsizetype Later = firstYearAt(Text, Plausible, isYearPlace, Place + YearDigits);
    if (Later < 0)
      if (const qsizetype Alone = firstYearAt(Text, Plausible, standsAlone, Place + YearDigits);
          Alone != blanksEnd(Text, After + 1) || blanksEnd(Text, Alone + YearDigits) < Text.size())
        Later = Alone;
    if (Later >= 0 && (Text[After] != u',' || !endsAsPageAfterVolume(Text, After + 1, Later))) return Later;
  }
  // a volume and the year after it: "Conference Series, 1880, 2021, p. 012001", "Cardiology 2019, 2020, 7012345"
  const qsizetype Next = Place + YearDigits + 1;
  if (Next < Text.size() && Text[Next - 1] == u',' && digitsAt(Text, Next + 1) == YearDigits && Text[Next] == u' ') {
    const Integer Year = yearAt(Text, Next + 1);
    const bool OlderVolume = !Plausible.Holds(yearAt(Text, Place)) || Year > yearAt(Text, Place);
    if (OlderVolume && Plausible.Holds(Year) && isYearPlace(Text, Next + 1)) return Next + 1;
  }
  return Place;
}

Integer placedYear(const String& Text, const TYearSpan& Any, const TYearSpan& Plausible, qsizetype From = 0) {
  const qsizetype At = placedYearAt(Text, Any, Plausible, From);
  return At < 0 ? 0 : yearAt(Text, At);
}

// Whether the number at At is followed by another, as a volume by its
// issue or article: "1880, 012001", "2019: 7012345", "1850, 10"; not by a
// page range, as a year may be ("1989, 14-23"), unless Ranges.
bool beforeNumber(const String& T, qsizetype At, bool Ranges = false) {
  qsizetype After = At + YearDigits;
  while (After < T.size() && QStringView(u" ,:").contains(T[After])) ++After;
  const qsizetype End = After + digitsAt(T, After);
  return After > At + YearDigits && End > After && (Ranges || End == T.size() || !isDash(T[End]));
}

// Whether the year at At closes in parentheses after a volume and is no
// later date: "Circulation 138 (2018), e426".
bool closesVolumeInParentheses(const String& T, qsizetype At) {
  qsizetype Open = 0;
  return parenthesesEnd(T, At, Open) >= 0 && isDigit(beforeBlanks(T, Open)) && !afterLaterDateLabel(T, At);
}

// The year of the edition after an original's year in brackets at At, as
// reprints write the two ("(1910) 1987.", "(1910)1987", "[1752] 1955,",
// "(1910/1987)", "(1910) (1987)", not the season "(1999/2000)"); 0 when
// none follows.
Integer editionAfterOriginal(const String& T, qsizetype At) {
  if (At == 0 || (T[At - 1] != u'(' && T[At - 1] != u'[')) return 0;
  const qsizetype Close = At + YearDigits;
  if (Close >= T.size()) return 0;
  qsizetype Edition = Close + 1;
  if (T[Close] == u'/' && T[At - 1] == u'(') {
    if (digitsAt(T, Edition) != YearDigits || yearAt(T, Edition) <= yearAt(T, At) + 1) return 0;
  } else {
    if (T[Close] != (T[At - 1] == u'(' ? u')' : u']')) return 0;
    Edition = blanksEnd(T, Edition);
    // the edition's year in parentheses of its own: "(1910) (1987)", "[1910] (1987)"
    if (Edition < T.size() && T[Edition] == u'(') {
      ++Edition;
      if (Edition + YearDigits >= T.size() || T[Edition + YearDigits] != u')') return 0;
    }
    if (digitsAt(T, Edition) != YearDigits) return 0;
  }
  const qsizetype End = Edition + YearDigits;
  // glued to the original's, the edition's year may end a label before the entry: "Fairbairn (1910)1987 A."
  const QStringView Closers = Edition == Close + 1 ? QStringView(u".,:;) ") : QStringView(u".,:;)");
  return End == T.size() || Closers.contains(T[End]) ? yearAt(T, Edition) : 0;
}

// The year the citation's structure gives (step 2 of CitationYear); 0 when
// it gives none.
Integer structureYear(const String& Text, const TYearSpan& Any, const TYearSpan& Plausible) {
  // a year that opens the text, as a title's first word may, is the work's when it stands alone again
  // after it before a sign, as styles without authors write it first: "2015 Antimicrobial resistance
  // surveillance in Europe 2014, 2015 ," (not the title again: "2018 update ... \u201e2018 update")
  if (digitsAt(Text, 0) == YearDigits && Text.size() > YearDigits && Text[YearDigits] == u' ') {
    const Integer Opening = yearAt(Text, 0);
    const qsizetype Again = Any.Holds(Opening) ? firstYearAt(Text, {Opening, Opening}, standsAlone, YearDigits) : -1;
    if (Again > 0 && !afterBlanks(Text, Again + YearDigits).isLetter()) return Opening;
  }
  const TCitationParts Parts = citationParts(Text);
  Integer AuthorYear = 0;
  if (Parts.AuthorYear >= 0 && !afterLaterDateLabel(Text, Parts.AuthorYear)) {
    const Integer Year = yearAt(Text, Parts.AuthorYear);
    if (Any.Holds(Year)) AuthorYear = Year;
    if (const Integer Edition = editionAfterOriginal(Text, Parts.AuthorYear); Any.Holds(Edition) && Edition > Year)
      return Edition;
  }
  // a year written bare after the names, without a sign, may open the title
  // in the styles that separate nothing ("Kaur 2017 ACC/AHA guideline ...,
  // in: Circulation 138 (2018), e426"): a later year in parentheses wins
  const qsizetype AfterYear = Parts.AuthorYear + YearDigits;
  if (AuthorYear && !Parts.BareYear && Text[Parts.AuthorYear - 1] == u' ' && AfterYear < Text.size() &&
      Text[AfterYear] == u' ') {
    if (const Integer Year = firstYear(Text, {AuthorYear + 1, Any.Highest}, closesVolumeInParentheses, AfterYear))
      return Year;
  }
  if (AuthorYear && !Plausible.Holds(AuthorYear)) {
    // an old work's year after its names gives way to its reprint's at a year's place
    // after the title: "Fairbairn, A. (1910). Lectures. New York: Dover, 1987."
    const TYearSpan Reprint{std::max(AuthorYear + 1, Plausible.Lowest), Plausible.Highest};
    if (const Integer Year = firstYear(Text, Reprint, isPublisherYear, std::max(Parts.Source, AfterYear)))
      return Year;
  }
  if (Parts.Source > 0) {
    if (AuthorYear && !Parts.BareYear) return AuthorYear;
    qsizetype At = placedYearAt(Text, Any, Plausible, Parts.Source);
    if (At < 0) At = firstYearAt(Text, Any, standsAloneInSource, Parts.Source);
    const bool Placed = At >= 0;
    if (At < 0) At = firstYearAt(Text, Plausible, mayBeRecentYearInSource, Parts.Source);
    if (const qsizetype Issue = At >= 0 ? datedIssueAfter(Text, At) : -1; Issue >= 0) return yearAt(Text, Issue);
    if (At >= 0) {
      // a number before the year that may open the title, followed by another,
      // is the source's volume: "Suryani D. 2021 A low-cost sensor. J Phys Conf
      // Ser 1880, 012001", "Demir, 2020 Takotsubo ... Case Rep Cardiol 2019: 7012345";
      // one at no year's place within a name names a meeting, one opening a range is a
      // page: "Hoffmann K. 2013 Sugammadex. In: Proceedings of the 2012 European Congress,
      // pp. 112-118.", "Leclerc, A. 2012 Disorders. Pp. 2001–2009 in Textbook"
      const Integer Year = yearAt(Text, At);
      const qsizetype YearEnd = At + YearDigits;
      const bool Range = YearEnd + 1 < Text.size() && isDash(Text[YearEnd]) && isDigit(Text[YearEnd + 1]);
      const bool Other = !Placed && (inName(Text, At) || Range);
      // so is an old number before pages after a bare year that follows the last initials, no title's
      // word: "Kurz M. 2015 Mitochondrial ... Subjects 1850, 2089–2097." (not "Bergren, Odyssean
      // Temporality: 2019 ESC ... Austin 1983, 38-73")
      const TWord Last = wordBefore(Text, Parts.AuthorYear);
      const bool Ranges = !Plausible.Holds(Year) && Plausible.Holds(AuthorYear) &&
                          isInitials(QStringView(Text).sliced(Last.At, Last.End - Last.At));
      return Year < AuthorYear && (beforeNumber(Text, At, Ranges) || Other) ? AuthorYear : Year;
    }
  }
  if (Parts.BareYear) {
    // no sentence ends the title, or the source part after it holds no year
    // ("..., Journal 41/5 (2020), pp. 512"): a volume's year may still close the source
    // ("M. Cox, 1968 Hong Kong Influenza, Vaccine 26 (2008) 1-5"), or a year
    // not before the title's stand at a year's place ("Morten, 2019 ESC
    // Guidelines ..., Eur Heart J 2020, 512-580")
    const TYearSpan Later{AuthorYear, Any.Highest};
    const TYearSpan& Volumes = Parts.Source > 0 ? Later : Any;
    if (const Integer Year = firstYear(Text, Volumes, closesAfterVolume, Parts.AuthorYear)) return Year;
    if (const Integer Year = firstYear(Text, Later, isYearPlace, Parts.AuthorYear + YearDigits)) return Year;
  }
  return AuthorYear;
}


// The steps of CitationYear (citationyear.h), numbered as there; Later is the
// text from the mention of another edition or work on, Addresses the web
// addresses of the citation.
// The year the run of Digits digits at At writes in a form that no usual
// reading takes; 0 for none.  The forms: before the East Asian word for
// "year" ("1936年"); after a volume and its slash ("Heart 101/2015,");
// before the volume and the pages, each with its colon ("Wochenschrift
// 1895: 21: 221"); glued to the volume in parentheses before the pages'
// colon ("Acta 198(1975):1998") or after a colon ("Heart. 101:2015)
// 1204"); between a publisher's colon and the pages' ("Philadelphia,
// Saunders: 2012: 2001–2009."); glued to the superscript number of an
// edition after a place or a publisher ("Oxford 62020.", "Press, 20206.",
// "Philadelphia 201212, pp."), a year of the last decades first; glued to
// the pages or the volume before the semicolon that ends them
// ("31:1701–82014;").
Integer otherFormYear(const String& T, qsizetype At, qsizetype Digits, const TYearSpan& Any,
                      const TYearSpan& Plausible) {
  constexpr qsizetype EditionDigits = 2;
  const qsizetype End = At + Digits;
  const QChar After = End < T.size() ? T[End] : QChar();
  const QChar Before = At > 0 ? T[At - 1] : QChar();
  const bool Closed = After.isNull() || QStringView(u".,;:)").contains(After);
  if (Digits == YearDigits) {
    const Integer Year = yearAt(T, At);
    // a register's number writes a zero first: "AWMF-Register 019/2006"
    bool AfterVolume = false;
    if (Before == u'/') {
      const qsizetype Volume = At - 1 - digitsBefore(T, At - 1);
      AfterVolume = Volume < At - 1 && T[Volume] != u'0';
    }
    // a volume and its pages after it: "1895: 21: 221", not "J Biol 1978: 12."
    const qsizetype Pages = End + 1 < T.size() && T[End + 1] == u' ' ? End + 2 : End + 1;
    const bool BeforeVolume = After == u':' && digitsAt(T, Pages) > 0 && Pages + digitsAt(T, Pages) < T.size() &&
                              T[Pages + digitsAt(T, Pages)] == u':';
    // in parentheses before the pages' colon, or after a colon, glued to the volume: "198(1975):1998",
    // "Heart. 101:2015) 1204"; not an issue, "171(2001), 737"
    const bool PagesAfter = Before == u':' || (End + 1 < T.size() && T[End + 1] == u':');
    const bool VolumeYear = (Before == u'(' || Before == u':') && At > 1 && isDigit(T[At - 2]) && After == u')' &&
                            PagesAfter;
    // after a publisher's colon, before the chapter's pages: "Saunders: 2012: 2001–2009."
    const bool PublisherYear = After == u':' && beforeBlanks(T, At) == u':' && isDigit(afterBlanks(T, End + 1));
    const bool Form = After == u'\u5e74' || (AfterVolume && Closed) || VolumeYear || PublisherYear ||
                      (BeforeVolume && beforeBlanks(T, At).isLetter());
    return Form && Any.Holds(Year) ? Year : 0;
  }
  if (After == u';') return Any.Holds(yearAt(T, End - YearDigits)) ? yearAt(T, End - YearDigits) : 0;
  qsizetype Name = At;
  while (Name > 0 && (T[Name - 1] == u' ' || T[Name - 1] == u',')) --Name;
  // an article's number ("Series 012001", "page 2012345") is none
  if (Digits > YearDigits + EditionDigits || Name == At || Name == 0 || !T[Name - 1].isLetter() || !Closed ||
      T[At] == u'0' || afterPageLabel(T, At))
    return 0;
  for (const TYearSpan& Span : {Plausible, Any})
    for (const Integer Year : {yearAt(T, At), yearAt(T, End - YearDigits)})
      if (Span.Holds(Year)) return Year;
  return 0;
}

// The year glued to the pages or the article's number before the semicolon
// that ends the citation, as styles that leave out the sign between them
// write it: "86:657–82008;", "22:305212017;"; 0 when the text ends
// otherwise.
Integer gluedBeforeFinalSemicolon(const String& T, const TYearSpan& Any) {
  qsizetype End = T.size();
  while (End > 0 && T[End - 1] == u' ') --End;
  if (End == 0 || T[End - 1] != u';' || T.indexOf(u';') != End - 1) return 0;
  const qsizetype Digits = digitsBefore(T, End - 1);
  const qsizetype Run = End - 1 - Digits;
  // an article's number writes its zeros first: "1880:012001;"
  if (Digits <= YearDigits || Run == 0 || T[Run] == u'0' || !(isDash(T[Run - 1]) || T[Run - 1] == u':')) return 0;
  const Integer Year = yearAt(T, End - 1 - YearDigits);
  return Any.Holds(Year) ? Year : 0;
}

// The year that ends the citation glued to its edition's superscript number
// after the place or the publisher ("Edinburgh 20053.", "Edinburgh
// 32005."), which no title's year goes before; 0 when the text ends
// otherwise.
Integer editionGluedAtEnd(const String& T, const TYearSpan& Any, const TYearSpan& Plausible) {
  qsizetype End = T.size();
  while (End > 0 && (T[End - 1] == u' ' || T[End - 1] == u'.' || T[End - 1] == u')')) --End;
  const qsizetype Digits = digitsBefore(T, End);
  return Digits > YearDigits ? otherFormYear(T, End - Digits, Digits, Any, Plausible) : 0;
}

// The first year of a form that no usual reading takes (otherFormYear); 0
// when the text writes none so.
Integer yearInOtherForm(const String& T, const TYearSpan& Any, const TYearSpan& Plausible) {
  for (qsizetype At = 0; At < T.size();) {
    const qsizetype Digits = digitsAt(T, At);
    if (Digits == 0) {
      ++At;
      continue;
    }
    if (Digits >= YearDigits)
      if (const Integer Year = otherFormYear(T, At, Digits, Any, Plausible)) return Year;
    At += Digits;
  }
  return 0;
}

// The year of a markup's year field ("|year=2023", "year = 2019"), which
// names it outright; 0 when the text holds none.
Integer fieldYear(const String& T, const TYearSpan& Any) {
  constexpr QLatin1StringView Field{"year"};
  // found by its "=", which few citations hold
  for (qsizetype Sign = T.indexOf(u'='); Sign >= 0; Sign = T.indexOf(u'=', Sign + 1)) {
    qsizetype End = Sign;
    while (End > 0 && T[End - 1] == u' ') --End;
    const qsizetype At = End - Field.size();
    if (At < 0 || (At > 0 && T[At - 1].isLetter()) ||
        QStringView(T).sliced(At, Field.size()).compare(Field, Qt::CaseInsensitive) != 0)
      continue;
    const qsizetype Value = blanksEnd(T, Sign + 1);
    if (digitsAt(T, Value) == YearDigits && Any.Holds(yearAt(T, Value))) return yearAt(T, Value);
  }
  return 0;
}

// The first year the East Asian word for "year" marks ("2020年第5期",
// "Humana2019年版") outside a title in its quotation marks ("《2018年报告》")
// and no later date ("[参照 2023年5月12日]"), not a decade ("1920年代"); 0 when the text marks none.
Integer markedYear(const String& T, const TYearSpan& Any) {
  // few citations hold the word: the walk below only where one does
  if (!T.contains(u'\u5e74')) return 0;
  int OpenTitles = 0;
  for (qsizetype At = 0; At < T.size(); ++At) {
    if (T[At] == u'\u300a' || T[At] == u'\u300c' || T[At] == u'\u300e') ++OpenTitles;
    if (T[At] == u'\u300b' || T[At] == u'\u300d' || T[At] == u'\u300f') OpenTitles = std::max(OpenTitles - 1, 0);
    const qsizetype End = At + YearDigits;
    if (OpenTitles == 0 && End < T.size() && T[End] == u'\u5e74' && digitsAt(T, At) == YearDigits &&
        (End + 1 == T.size() || T[End + 1] != u'\u4ee3') && (At == 0 || !isDigit(T[At - 1])) &&
        Any.Holds(yearAt(T, At)) && !afterLaterDateLabel(T, At))
      return yearAt(T, At);
  }
  return 0;
}

Integer publicationYear(const String& Text, const String& Later, const String& Addresses, Integer CurrentYear) {
  const TYearSpan Any{EarliestYear, CurrentYear + 1};
  const TYearSpan Plausible{CurrentYear - PlausibleYears + 1, CurrentYear + 1};
  if (const Integer Year = fieldYear(Text, Any)) return Year;
  if (const Integer Year = markedYear(Text, Any)) return Year;
  const Integer BeforeSemicolon = numberBeforeSemicolon(Text);
  if (Any.Holds(BeforeSemicolon) && !isPageNumber(Text, Text.indexOf(u';') - YearDigits)) return BeforeSemicolon;
  if (const Integer Year = editionGluedAtEnd(Text, Any, Plausible)) return Year;
  if (const Integer Year = gluedBeforeFinalSemicolon(Text, Any)) return Year;
  if (const Integer Year = structureYear(Text, Any, Plausible)) return Year;
  if (const Integer Year = placedYear(Text, Any, Plausible)) return Year;  // 3.
  for (const TYearTest Test : {standsAlone, standsAloneWithMore, mayBeRecentYearOutsideText})  // 4.
    if (const Integer Year = firstYear(Text, Plausible, Test)) return Year;
  for (const TYearTest Test : {opensInParentheses, standsAlone, standsAloneWithMore})  // 5.
    if (const Integer Year = firstYear(Text, Any, Test)) return Year;
  if (const Integer Year = firstYear(Addresses, Plausible, mayBeRecentYear)) return Year;  // 6.
  if (const Integer Year = firstYear(Addresses, Any, mayBeYear)) return Year;
  for (const TYearTest Test : {mayBeYearOutsideText, mayBeYear})  // 7.
    if (const Integer Year = firstYear(Text, Any, Test)) return Year;
  if (const Integer Year = firstYear(Later, Any, mayBeYear)) return Year;  // 8.
  if (const Integer Year = yearInOtherForm(Text, Any, Plausible)) return Year;  // 9.
  return CurrentYear;
}

// Whether Word holds a DOI ("10.1016/j.cmet.2020.01.006", "doi:10.1/x"), a
// resolver address or is a DOI's label: its numbers are never the year.
bool isDoiWord(QStringView Word, const String& Prefix) {
  const bool Label =
      !Word.isEmpty() && mayEqualWithoutCase(Word[0], u'd') && Word.startsWith(u"doi", Qt::CaseInsensitive);
  if (Label && (Word.size() == 3 || !Word[3].isLetter())) return true;
  if (!Prefix.isEmpty() && Word.contains(Prefix)) return true;
  for (qsizetype At = 0; At + 2 < Word.size(); ++At) {
    if (Word[At] != u'1' || Word[At + 1] != u'0' || Word[At + 2] != u'.') continue;
    qsizetype Slash = At + 3;
    while (Slash < Word.size() && isDigit(Word[Slash])) ++Slash;
    if (Slash - At - 3 >= 4 && Slash < Word.size() && Word[Slash] == u'/' && (At == 0 || !isDigit(Word[At - 1])))
      return true;
  }
  return false;
}

// Calls Visit with each word of Text, the runs between blanks, in order;
// found in place, not split into a list.
template <typename TVisit>
void forEachWord(QStringView Text, TVisit Visit) {
  for (qsizetype At = 0; At < Text.size();) {
    if (Text[At] == u' ') {
      ++At;
      continue;
    }
    qsizetype End = At;
    while (End < Text.size() && Text[End] != u' ') ++End;
    Visit(Text.sliced(At, End - At));
    At = End;
  }
}

// Stored without the words that are or hold a DOI (or a resolver address,
// Prefix), its words joined by one blank; Stored itself, not a copy, when
// it holds none and no other blanks.
String withoutDoiWords(const String& Stored, const String& Prefix) {
  // most texts hold no address: one search of the text spares one per word
  const String Address = !Prefix.isEmpty() && findText(Stored, Prefix) >= 0 ? Prefix : String();
  qsizetype Length = -1;  // of the words joined by one blank
  bool DoiWords = false;
  forEachWord(Stored, [&](QStringView Word) {
    Length += Word.size() + 1;
    DoiWords = DoiWords || isDoiWord(Word, Address);
  });
  if (Length == Stored.size() && !DoiWords) return Stored;
  String Text;
  Text.reserve(Stored.size());
  forEachWord(Stored, [&](QStringView Word) {
    if (isDoiWord(Word, Address)) return;
    if (!Text.isEmpty()) Text += u' ';
    Text += Word;
  });
  return Text;
}

// Where the web address in Word begins, "https://www.cdc.gov/...?BeginYear=
// 2017" or "www.who.int", glued to what comes before it too ("2020.https://",
// "2019;(https://"); -1 when it holds none.
qsizetype addressAt(QStringView Word) {
  const qsizetype Scheme = Word.indexOf(u"://");
  qsizetype Start = Scheme > 0 ? Scheme : Word.indexOf(u"www.", 0, Qt::CaseInsensitive);
  if (Scheme > 0) {
    while (Start > 0 && Word[Start - 1].isLetter()) --Start;
    if (Start == Scheme) return -1;
  }
  return Start;
}

// Whether Text may hold a web address: a "://" or a "www." in either case.
// Found by the slashes and periods, which a search for one character finds
// many times quicker than one for the words.
bool holdsAddress(const String& Text) {
  for (qsizetype At = Text.indexOf(QChar(u'/')); At > 0; At = Text.indexOf(QChar(u'/'), At + 1))
    if (Text[At - 1] == u':' && At + 1 < Text.size() && Text[At + 1] == u'/') return true;
  for (qsizetype At = Text.indexOf(QChar(u'.')); At >= 3; At = Text.indexOf(QChar(u'.'), At + 1))
    if (QStringView(Text).sliced(At - 3, 3).compare(u"www", Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Text with the digits of its web addresses masked, as their numbers are
// the year only where the rest holds none, and a number glued before one
// parted from it (Addresses is set to the addresses, joined by blanks);
// Text itself, not a copy, when it holds none.
String withoutAddresses(const String& Text, String& Addresses) {
  if (!holdsAddress(Text)) return Text;
  String Rest = Text;
  forEachWord(Text, [&](QStringView Word) {
    const qsizetype WordAt = Word.begin() - Text.begin();
    const qsizetype At = addressAt(Word);
    if (At < 0) return;
    if (!Addresses.isEmpty()) Addresses += u' ';
    Addresses += Word.sliced(At);
    for (qsizetype I = WordAt + At; I < WordAt + Word.size(); ++I)
      if (isDigit(Rest[I])) Rest[I] = u'x';
    // a year glued to the address stands alone: "London: NICE; 2024https://..."
    if (At > 0 && isDigit(Word[At - 1])) Rest[WordAt + At] = u' ';
  });
  return Rest;
}

bool isHexDigit(QChar C) { return isDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }

// Text with its numeric character references ("&#160;", "&#x2013;") as the
// characters they stand for, a no-break space as a blank, as a citation
// copied from a web page's source keeps them; Text itself when it has none.
String withoutCharacterReferences(const String& Text) {
  constexpr qsizetype CodeDigits = 6;
  if (!Text.contains(u"&#")) return Text;
  String Result;
  Result.reserve(Text.size());
  for (qsizetype At = 0; At < Text.size(); ++At) {
    if (Text[At] != u'&' || At + 3 >= Text.size() || Text[At + 1] != u'#') {
      Result += Text[At];
      continue;
    }
    const bool Hex = Text[At + 2] == u'x' || Text[At + 2] == u'X';
    const qsizetype Start = At + (Hex ? 3 : 2);
    qsizetype End = Start;
    while (End < Text.size() && End - Start < CodeDigits && (Hex ? isHexDigit(Text[End]) : isDigit(Text[End])))
      ++End;
    bool Read = false;
    const uint Code = QStringView(Text).sliced(Start, End - Start).toUInt(&Read, Hex ? 16 : 10);
    if (!Read || End == Text.size() || Text[End] != u';' || Code == 0 || Code > 0xffff) {
      Result += Text[At];
      continue;
    }
    Result += Code == 0xa0 ? QChar(u' ') : QChar(char16_t(Code));
    At = End;
  }
  return Result;
}

}  // namespace

// Whether the words at At name a reprint as the edition cited, after the
// original's year and its period: "Lectures. 1910. Reprint, New York: Dover,
// 1987.", not "(1964). Reprinted in BMJ 2004".
bool citesReprint(const String& T, qsizetype At) {
  constexpr QLatin1StringView Reprint{"reprint,"};
  if (!QStringView(T).sliced(At).startsWith(Reprint, Qt::CaseInsensitive)) return false;
  qsizetype Year = At;
  while (Year > 0 && T[Year - 1] == u' ') --Year;
  if (Year == 0 || T[Year - 1] != u'.') return false;
  Year -= 1 + YearDigits;
  return Year >= 0 && digitsAt(T, Year) == YearDigits && (Year == 0 || !isWordChar(T[Year - 1]));
}

Integer CitationYear(const String& Text, const String& DoiResolverPrefix, Integer CurrentYear) {
  String Addresses;
  const String Words =
      withoutAddresses(withoutDoiWords(withoutCharacterReferences(Text), DoiResolverPrefix), Addresses);
  const qsizetype LaterAt = firstWordAt(Words, OtherEditionList);
  if (LaterAt < 0) return publicationYear(Words, String(), Addresses, CurrentYear);
  if (citesReprint(Words, LaterAt))
    for (const TYearTest Test : {isYearPlace, mayBeYear})
      if (const Integer Year = firstYear(Words, {EarliestYear, CurrentYear + 1}, Test, LaterAt)) return Year;
  return publicationYear(Words.left(LaterAt), Words.mid(LaterAt), Addresses, CurrentYear);
}
