#include "app/citationauthor.h"

#include "app/citationtext.h"
#include "app/fcommon.h"
#include "app/givennames.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The size of the catalog's author column.
constexpr qsizetype AuthorFieldSize = 100;
// Compared without case; a particle joins the word after it,
// which may be one too: "van der Meer", "de la Torre", "St. John".
constexpr std::initializer_list<QStringView> NameParticles = {u"de",  u"da", u"van", u"von", u"der", u"den",
                                                              u"del", u"la", u"di",  u"st",  u"ste"};
// The signs of lists written in Arabic or East Asian scripts, the lowest
// first, and the Latin sign each stands for with a blank after it: "Whitfield، Robert",
// "F. Achterberg、G. W. Mwangi：《Title》", "Harald Pettersen＝Dorothy M. Cole".
constexpr std::pair<char16_t, char16_t> ScriptSigns[] = {
    {u'\u060c', u','}, {u'\u3001', u','}, {u'\uff0c', u','}, {u'\uff1a', u':'}, {u'\uff1b', u';'},
    {u'\uff1d', u','}};
// In this order: apostrophe, right and left single quotation marks.
constexpr std::initializer_list<char16_t> ApostropheMarks = {u'\'', u'\u2019', u'\u2018'};
// A possessive "'s" is cut with the character after it: "Alzheimer's," -> "Alzheimer".
constexpr int PossessiveLength = 3;
// How many words of a citation's start the author is looked for in.
constexpr int LeadingWords = 32;
// How many words a corporate author's name may take.
constexpr int CorporateNameWords = 24;
// Whether a list of names in full without middle initials writes the given
// names first ("Juhani Knuuti, William Wijns") rather than last ("Knuuti
// Juhani, Wijns William").
constexpr bool GivenNamesFirstUsually = false;
// How many given names and initials may stand before a surname ("Mary Ellen
// K. Smith").
constexpr int NamesBeforeSurname = 3;
// How many capitals a surname written in capitals has at least: fewer are a
// Vancouver list's initials ("Smith JM,"), more a surname ("Juhani KNUUTI,").
constexpr qsizetype CapitalSurnameLetters = 4;
// How many capitals initials written without periods before a surname take:
// "JM Smith"; three ("ESC Guidelines") are more often an acronym.
constexpr qsizetype BareInitialsFirst = 2;
// The words that make a name a corporate author's, compared without case:
// "World Health Organization", "Российское кардиологическое общество".
constexpr std::initializer_list<QStringView> CorporateWords = {
    u"organization", u"organisation", u"association", u"society",      u"institute",    u"institutes",
    u"college",      u"council",      u"committee",   u"agency",       u"department",   u"ministry",
    u"centre",       u"center",       u"centers",     u"foundation",   u"federation",   u"network",
    u"collaboration", u"collaborative", u"consortium", u"office",      u"academy",      u"commission",
    u"authority",    u"programme",    u"investigators", u"alliance",   u"bureau",       u"administration",
    u"group",        u"force",        u"board",       u"union",        u"nations",      u"services",
    u"gesellschaft", u"société",      u"sociedad",    u"società",      u"organización", u"ministère",
    u"instituto",    u"istituto",     u"общество",    u"ассоциация",   u"министерство", u"организация",
    u"институт",     u"комитет",      u"союз",        u"центр"};
// The fields of a markup that name the first author, compared without case:
// "author={Smith, J. and Jones, K.}", "| vauthors=((Smith, J.))", "|last1=Smith".
constexpr std::initializer_list<QStringView> AuthorFields = {u"author",  u"authors", u"vauthors",
                                                             u"author1", u"last",    u"last1"};
// The words a corporate name writes in lower case between its names.
constexpr std::initializer_list<QStringView> CorporateJoiningWords = {
    u"of", u"for", u"and", u"the", u"on", u"in", u"de", u"des", u"du", u"la", u"le", u"für", u"und", u"der", u"y",
    u"del", u"di", u"et", u"&", u"по", u"и"};

// Word may keep the slash that ends an author: "de/" of "Marieke de/Hall,".
bool isNameParticle(QStringView Word) {
  return isListedWord(Word.endsWith(u'/') ? Word.chopped(1) : Word, NameParticles);
}

// The first words of T, the runs between blanks; a slash between two
// authors ends a word with it ("Pettersen/Cole," gives "Pettersen/" and
// "Cole,").
std::vector<QStringView> leadingWords(const String& T) {
  std::vector<QStringView> Words;
  Words.reserve(LeadingWords);
  qsizetype Slash = T.indexOf(QChar(u'/'));  // the next slash from At on; -1 when none is left
  for (qsizetype At = 0; At < T.size() && int(Words.size()) < LeadingWords;) {
    if (T[At] == u' ') {
      ++At;
      continue;
    }
    qsizetype End = T.indexOf(QChar(u' '), At);
    if (End < 0) End = T.size();
    while (Slash >= 0 && Slash < At) Slash = T.indexOf(QChar(u'/'), Slash + 1);
    if (Slash >= 0 && Slash < End) End = Slash + 1;
    Words.push_back(QStringView(T).sliced(At, End - At));
    At = End;
  }
  return Words;
}

bool hasLower(QStringView W) {
  return std::any_of(W.begin(), W.end(), [](QChar C) { return C.isLower(); });
}

// Whether the last character of W ends an author's name: "Smith,",
// "Smith;", "Smith/".
bool endsWithAuthorSign(QStringView W) { return W.endsWith(u',') || W.endsWith(u';') || W.endsWith(u'/'); }

// Whether Core is a suffix that follows a surname: "Jr", "Sr".
bool isNameSuffix(QStringView Core) {
  return Core.compare(u"Jr", Qt::CaseInsensitive) == 0 || Core.compare(u"Sr", Qt::CaseInsensitive) == 0;
}

// Whether W is a name: letters with hyphens and apostrophes, capitalised
// ("Knuuti", "Smith-Jones", "O'Brien") or in capitals ("KNUUTI"), not
// initials.
bool isName(QStringView W) {
  // the slash that joins it to the next author: "Pettersen/" of "Pettersen/Cole"
  QStringView Core = nameCore(W);
  if (Core.endsWith(u'/')) Core = nameCore(Core.chopped(1));
  // a name's suffix is no name: "Jr." of "Whitaker J.E. Jr./L. Pruitt"
  if (isNameSuffix(Core)) return false;
  if (Core.size() < 2 || !Core.front().isUpper()) return false;
  const bool Letters = std::all_of(Core.begin(), Core.end(), [](QChar C) {
    return C.isLetter() || isDash(C) || C == u'\'' || C == u'\u2019';
  });
  return Letters && (hasLower(Core) || Core.size() >= CapitalSurnameLetters);
}

// Whether W is initials without periods before a surname: "JM" of "JM Smith,".
bool isBareInitials(QStringView W) {
  return W.size() <= BareInitialsFirst &&
         std::all_of(W.begin(), W.end(), [](QChar C) { return C.isLetter() && C.isUpper(); });
}

// Whether W is an acronym in parentheses within a corporate name: "(KDIGO)".
bool isAcronymInParentheses(QStringView W) {
  const QStringView Core = nameCore(W);
  return W.front() == u'(' && !Core.isEmpty() &&
         std::all_of(Core.begin(), Core.end(), [](QChar C) { return C.isLetter() && C.isUpper(); });
}

// Where a corporate author's name ends, counted from its first word.
struct TCorporateName {
  qsizetype NameEnd = 0;  // after its last word of the name
  qsizetype End = 0;      // after the sign that ends it, an acronym after it too ("(WHO)."), or NameEnd
};

// The corporate author that opens Words: its names up to the sign that
// ends them (a period, comma or semicolon, or a colon after the corporate
// word), or up to a year or a note, one of them a corporate word, the
// others capitalised, joining words or an acronym in parentheses (Cyrillic
// names write their adjectives in lower case): "Kidney Disease: Improving
// Global Outcomes (KDIGO) CKD Work Group.", "World Health Organization
// 2022:".  None when Words open with a person or a title.
std::optional<TCorporateName> corporateName(const std::vector<QStringView>& Words) {
  qsizetype CorporateEnd = 0;  // after the last corporate word
  TCorporateName Name;
  const QChar* Start = Words.front().begin();
  for (int I = 0; I < int(Words.size()) && I < CorporateNameWords; ++I) {
    const QStringView W = Words[I];
    const QStringView Core = nameCore(W);
    if (Core.isEmpty()) return std::nullopt;
    const bool Acronym = I > 0 && isAcronymInParentheses(W);
    const bool Numeral = std::all_of(Core.begin(), Core.end(), [](QChar C) { return isDigit(C); });
    const bool Cyrillic = Core.front().script() == QChar::Script_Cyrillic;
    const bool Lower = !Numeral && !Core.front().isUpper() && !Cyrillic && !isListedWord(Core, CorporateJoiningWords);
    if (I > 0 && !Acronym && (W.front() == u'(' || W.front() == u'[' || Numeral)) break;
    if (Lower) {
      // a title without a sign before it begins with the capitalised word
      // before, and its joining words: "World Health Organization WHO
      // guidelines on", "National Institute for Health and Care Excellence
      // Chronic cough in", "... Practice Committee Screening for type 2"
      if (CorporateEnd == 0) return std::nullopt;
      int Title = I - 1;
      while (Title > 0 && isListedWord(nameCore(Words[Title]), CorporateJoiningWords)) --Title;
      const qsizetype BeforeTitle = Title >= 1 ? nameCore(Words[Title - 1]).end() - Start : 0;
      Name.NameEnd = Name.End = std::max(CorporateEnd, BeforeTitle);
      break;
    }
    if (isListedWord(Core, CorporateWords)) CorporateEnd = Core.end() - Start;
    Name.End = W.end() - Start;
    if (!Acronym) Name.NameEnd = Name.End;
    if (QStringView(u".,;").contains(W.back()) || (W.back() == u':' && CorporateEnd > 0)) break;
  }
  if (CorporateEnd == 0) return std::nullopt;
  return Name;
}

// Whether W is a sign that stands between two authors: "/" of "Pettersen /
// Cole", "-" of "Pettersen - Cole".
bool isAuthorSeparator(QStringView W) { return W == u"/" || (W.size() == 1 && isDash(W.front())); }

// Whether W stands for the authors left out in East Asian lists: "ほか", "他", "等".
bool marksOthers(QStringView W) { return W == u"\u307b\u304b" || W == u"\u4ed6" || W == u"\u7b49"; }

// Whether Words[I] opens a name or a quoted title, or no word is left:
// "Wijns" of "Knuuti, Wijns", "de" of "and de Vries", "W." of "& W. Wijns",
// "“Adherencia" of "L. de la Cruz, “Adherencia".
bool opensName(const std::vector<QStringView>& Words, int I) {
  if (I >= int(Words.size())) return true;
  if (opensQuotation(Words[I].front())) return true;
  const QStringView Core = nameCore(Words[I]);
  return !Core.isEmpty() && (Core.front().isUpper() || isNameParticle(Core));
}

// Whether W is a year and its sign: "1936.", "(2019)".
bool isYearWord(QStringView W) {
  constexpr qsizetype YearDigits = 4;
  const QStringView Core = nameCore(W);
  return Core.size() == YearDigits && std::all_of(Core.begin(), Core.end(), [](QChar C) { return isDigit(C); });
}

// Whether the name Words[I] ends the first author, by what follows it: its
// sign and the next author ("Knuuti, W. Wijns", "Knuuti, et al."), a joining
// word and a name ("Smith and K. Jones", "Smith et al."), a year or its
// parenthesis ("J. Knuuti 2020", "Smith (2020)"), or the period or colon
// of the list's end.  After a middle initial only a sign and the next
// author do, or the list's period before its year ("Ian A. MacLeod.
// 1936."): "Knuuti J. Diabetes and Obesity." and "Smith J. Trial 2019"
// are a surname, its initial and a title.
bool endsFirstAuthor(const std::vector<QStringView>& Words, int I, bool AfterInitials) {
  const QStringView W = Words[I];
  const bool Last = I + 1 >= int(Words.size());
  const QStringView Next = Last ? QStringView() : Words[I + 1];
  const bool Joins = !Last && joinsAuthors(Next);
  // "Hannah Greaves, 2019.", not "Leclerc A. Saunders, 2012." of a publisher after the author
  if (endsWithAuthorSign(W)) return opensName(Words, I + 1) || Joins || (!AfterInitials && isYearWord(Next));
  // its suffix or the others left out: "James E. Whitaker Jr.", "Femke Achterberg ほか"
  if (!Last && (opensQuotation(Next.front()) || isNameSuffix(nameCore(Next)) || marksOthers(Next))) return true;
  // "Ian A. MacLeod. 1936."; not "Knuuti J. Diabetes and Obesity."
  if (AfterInitials) return W.endsWith(u'.') && isYearWord(Next);
  if (W.endsWith(u'.') || W.endsWith(u':') || Last || isAuthorSeparator(Next)) return true;
  // the next author's initials without periods: "M de Vries S Ahmed"
  if (isBareInitials(Next) && I + 2 < int(Words.size()) && isName(Words[I + 2])) return true;
  // "et al.", "u. a."
  const bool EtAl = Joins && I + 2 < int(Words.size()) &&
                    (Words[I + 2].startsWith(u"al") || (nameCore(Next) == u"u" && nameCore(Words[I + 2]) == u"a"));
  if (Joins) return EtAl || opensName(Words, I + 2);
  return isDigit(Next.front()) || Next.front() == u'(';
}

// Where the surname begins and ends among Words when given names and
// initials come before it from From on: the first name that ends the
// author, with the particles right before it; nothing when no name ends
// the author soon.
std::optional<std::pair<int, int>> surnameAfterNames(const std::vector<QStringView>& Words, int From) {
  int Start = -1;
  bool AfterInitials = false;
  for (int I = From; I < int(Words.size()) && I <= From + NamesBeforeSurname; ++I) {
    const QStringView W = Words[I];
    if (isNameParticle(nameCore(W))) {
      // a particle that ends the author follows its initials: "Vries M. de, S. Ahmed"
      if (endsWithAuthorSign(W) || W.endsWith(u'.')) return std::nullopt;
      if (Start < 0) Start = I;
      continue;
    }
    if (isInitials(W)) {
      if (endsWithAuthorSign(W)) return std::nullopt;
      AfterInitials = true;
      Start = -1;
      continue;
    }
    if (!isName(W)) return std::nullopt;
    // a known given name before the initials tells a surname from a title's word: "Thomas K. Ellery and",
    // "Ian A. MacLeod: The treatment", not "Smith J. Heart: a review"
    const bool AfterGivenName = AfterInitials && From > 0 && IsGivenName(nameCore(Words[From - 1]));
    if (endsFirstAuthor(Words, I, AfterInitials && !AfterGivenName)) return std::pair{Start < 0 ? I : Start, I};
    // a title after a surname's initials: "Smith J. Heart failure"
    if (AfterInitials) return std::nullopt;
    Start = -1;
  }
  return std::nullopt;
}

// Whether a list of names in full writes the given names first, by the
// names a reader knows as given ones: of the first author whose first and
// last names tell them apart ("Robert Whitfield and", "Whitfield Robert et"
// by "Robert", "María José García-López,"); nothing when none does before
// the list's end.
std::optional<bool> orderByGivenNames(const std::vector<QStringView>& Words) {
  int First = -1;  // the first name of the author read; -1 between two authors
  for (int I = 0; I < int(Words.size()); ++I) {
    const QStringView W = Words[I];
    if (First < 0 && I > 0 && (joinsAuthors(W) || isAuthorSeparator(W))) continue;
    if (!isName(W) && !isNameParticle(nameCore(W))) return std::nullopt;
    if (First < 0) First = I;
    const bool Last = I + 1 == int(Words.size());
    const bool Joins = !Last && joinsAuthors(Words[I + 1]);
    const bool Ends = Last || Joins || isAuthorSeparator(Words[I + 1]) || opensQuotation(Words[I + 1].front()) ||
                      marksOthers(Words[I + 1]);
    if (!Ends && !endsWithAuthorSign(W) && !W.endsWith(u'.') && !W.endsWith(u':')) continue;
    if (First == I) return std::nullopt;
    const bool GivenFirst = IsGivenName(nameCore(Words[First]));
    if (GivenFirst != IsGivenName(nameCore(W))) return GivenFirst;
    // a given name between a surname and a patronymic: "Иванов Сергей Петрович"
    const bool GivenBetween = std::any_of(Words.begin() + First + 1, Words.begin() + I,
                                          [](QStringView Name) { return IsGivenName(nameCore(Name)); });
    if (!GivenFirst && GivenBetween) return false;
    // this author tells nothing, the next may: "Wei Zhou, Rohan Patel, and Klara Andersson"
    First = -1;
  }
  return std::nullopt;
}

// Whether a list that writes names in full ("Juhani Knuuti," or "Knuuti
// Juhani,") writes the given names first, by the place of its middle
// initials, between the names ("Juhani K. Knuuti,") or after them ("Cole
// Dorothy M.,"), of a surname in capitals ("Juhani KNUUTI", "KNUUTI
// Juhani") or of a particle ("Vincent van Gogh"); without any, by the
// names known as given ones, else by the more usual order.
bool givenNamesFirst(const std::vector<QStringView>& Words) {
  int Names = 0;  // of the author so far
  bool Capitals = false;  // the last name was written in capitals
  for (const QStringView W : Words) {
    if (isInitials(W)) {
      if (Names >= 2) return false;
      if (Names == 1 && !endsWithAuthorSign(W)) return true;
      Names = 0;
      continue;
    }
    const bool Particle = isNameParticle(nameCore(W));
    if (!isName(W) && !Particle) break;
    // a particle that ends the author follows the given names: "Vries Maarten de,"
    if (Particle && (endsWithAuthorSign(W) || W.endsWith(u'.'))) return false;
    // a surname in capitals, or its particle, after a given name: "Juhani KNUUTI", "Vincent van Gogh"
    const bool InCapitals = !Particle && !hasLower(nameCore(W));
    if (Names >= 1 && (Particle || InCapitals) && !Capitals) return true;
    if (Names >= 1 && Capitals && !InCapitals) return false;
    Capitals = InCapitals;
    ++Names;
    if (endsWithAuthorSign(W) || W.endsWith(u'.')) Names = 0;
  }
  return orderByGivenNames(Words).value_or(GivenNamesFirstUsually);
}

// Where the first author's surname is among Words, when the style writes
// initials or given names before it: "J. Knuuti,", "JM Smith,", "Juhani
// KNUUTI,", "Vincent van Gogh and"; nothing when it writes the surname first.
std::optional<std::pair<int, int>> surnameAfterGivenNames(const std::vector<QStringView>& Words) {
  const QStringView First = Words.front();
  if (isNameParticle(nameCore(First))) return std::nullopt;
  int From = 0;
  // initials without periods, one word or one a letter ("JM Smith", "A L Ferreira")
  int Bare = 0;
  while (Bare < int(Words.size()) && Bare < NamesBeforeSurname && isBareInitials(Words[Bare])) ++Bare;
  const bool BareInitials = Bare > 0 && Bare < int(Words.size()) &&
                            ((isName(Words[Bare]) && hasLower(Words[Bare])) || isNameParticle(nameCore(Words[Bare])));
  if (isInitials(First) || BareInitials) {
    while (From < int(Words.size()) && (isInitials(Words[From]) || (From < Bare && BareInitials))) {
      if (endsWithAuthorSign(Words[From])) return std::nullopt;
      ++From;
    }
    if (From == int(Words.size())) return std::nullopt;
    if (const auto Surname = surnameAfterNames(Words, From)) return Surname;
    return std::pair{From, From};
  }
  // a given name written in full: capitalised, without a sign or a slash after it
  if (!isName(First) || !hasLower(First) || First.back() != nameCore(First).back() || First.endsWith(u'/'))
    return std::nullopt;
  if (!givenNamesFirst(Words)) return std::nullopt;
  return surnameAfterNames(Words, 1);
}

// Where the particles are among Words that a surname-first list writes
// after the first author's given names or initials: "de" of "Vries M de,"
// and "Vries, Maarten de,", "van der" of "Meer, A. van der;"; nothing when
// the author's name holds none.
std::optional<std::pair<int, int>> particlesAfterGivenNames(const std::vector<QStringView>& Words) {
  if (QStringView(u".;/").contains(Words.front().back()) || isNameParticle(nameCore(Words.front())))
    return std::nullopt;
  int Start = -1;
  for (int I = 1; I < int(Words.size()) && I <= NamesBeforeSurname + 1; ++I) {
    const QStringView W = Words[I];
    if (isNameParticle(nameCore(W))) {
      if (Start < 0) Start = I;
      const bool Last = I + 1 == int(Words.size());
      // the author's end: a sign, a joining word or the year ("Cruz L de la (2016)")
      if (Last || endsWithAuthorSign(W) || W.endsWith(u'.') || W.endsWith(u':') || joinsAuthors(Words[I + 1]) ||
          isAuthorSeparator(Words[I + 1]) || isYearWord(Words[I + 1]))
        return std::pair{Start, I};
      continue;
    }
    // a word after the particles, or the author's end before any: "Smith J. De novo", "Smith J, de Vries M"
    if (Start >= 0 || endsWithAuthorSign(W)) return std::nullopt;
    if (!isInitials(W) && !isBareInitials(W) && !(isName(W) && !W.endsWith(u'.'))) return std::nullopt;
  }
  return std::nullopt;
}

// The words of Words from First to Last as they stand in the text.
QStringView wordSpan(const std::vector<QStringView>& Words, int First, int Last) {
  return QStringView(Words[First].begin(), Words[Last].end());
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

// The first word of T from From on, with the words after it while the last
// one taken is a name particle ("van Gogh", "van der Meer"); "" when T
// has no blank.
String surnameFirst(const String& T, qsizetype From) {
  qsizetype Blank = T.indexOf(u' ', From);
  String W = T.sliced(From, std::max<qsizetype>(Blank - From, 0));
  // the words are found in place: a text of particles costs one pass
  for (QStringView Word = QStringView(T).sliced(From, W.size()); Blank >= 0 && isNameParticle(nameCore(Word));) {
    qsizetype Start = Blank + 1;
    while (Start < T.size() && T[Start] <= u' ') ++Start;
    // a rest without a blank gives an empty word, as it gives no surname
    Blank = T.indexOf(u' ', Start);
    Word = Blank < 0 ? QStringView() : QStringView(T).sliced(Start, Blank - Start);
    W += u' ';
    W += Word;
  }
  return W;
}

// The surname as the catalog stores it: without apostrophes and periods,
// up to the sign that ends it: a comma ("Chen, Y." styles end it so), a
// semicolon, a colon or a slash ("Pettersen/Cole"), and without an initial
// glued to it ("WhitfieldR.,").
String storedSurname(String W) {
  removeApostrophes(W);
  for (const QChar End : {QChar(u','), QChar(u';'), QChar(u':'), QChar(u'/')})
    if (const qsizetype At = W.indexOf(End); At >= 0) W.truncate(At);
  const qsizetype N = W.size();
  if (N > 2 && W[N - 1] == u'.' && W[N - 2].isUpper() && W[N - 3].isLower()) W.chop(2);
  // the next author's initials after a dash that joins the authors: "Sandoval-T." of "M.
  // Sandoval-T. Kowalczyk", "Thorsteinsdóttir-J.-P." of "S. Thorsteinsdóttir-J.-P. Baptiste"
  while (W.size() > 3 && W[W.size() - 1] == u'.' && W[W.size() - 2].isUpper() && isDash(W[W.size() - 3]))
    W.chop(3);
  W = DeleteAllChars(W, u'.');
  return Trim(W);
}

// The Latin sign that C of another script stands for; 0 when C is none of them.
char16_t latinSign(QChar C) {
  if (C.unicode() < ScriptSigns[0].first) return 0;
  for (const auto& [Sign, Latin] : ScriptSigns)
    if (C == Sign) return Latin;
  return 0;
}

bool isScriptSign(QChar C) { return latinSign(C) != 0; }

// T with the signs of other scripts written as the Latin ones, each with a
// blank after it.
String withLatinSigns(const String& T) {
  String Result;
  Result.reserve(T.size() + T.size() / 8);
  for (const QChar C : T) {
    const char16_t Latin = latinSign(C);
    if (Latin == 0) {
      Result += C;
      continue;
    }
    Result += QChar(Latin);
    Result += u' ';
  }
  return Result;
}

// The value of the first author field of a markup in T, without the
// brackets or quotes around it ("Smith, J. and Jones, K." of
// "author={Smith, J. and Jones, K.}", "Smith" of "|last1=Smith |"); empty
// when T holds none.
QStringView authorFieldValue(const String& T) {
  // found by its "=", which few citations hold
  for (qsizetype Sign = T.indexOf(u'='); Sign >= 0; Sign = T.indexOf(u'=', Sign + 1)) {
    qsizetype End = Sign;
    while (End > 0 && T[End - 1] == u' ') --End;
    qsizetype At = End;
    while (At > 0 && T[At - 1].isLetterOrNumber()) --At;
    // a field of its own, not "editor-last1"
    if (At == End || (At > 0 && !QStringView(u" |,{").contains(T[At - 1])) ||
        !isListedWord(QStringView(T).sliced(At, End - At), AuthorFields))
      continue;
    qsizetype Value = Sign + 1;
    while (Value < T.size() && QStringView(u" {(\"").contains(T[Value])) ++Value;
    qsizetype ValueEnd = Value;
    while (ValueEnd < T.size() && !QStringView(u"})|\"").contains(T[ValueEnd])) ++ValueEnd;
    return QStringView(T).sliced(Value, ValueEnd - Value).trimmed();
  }
  return {};
}

// The first author of Text read from its words (CitationAuthor, past a markup's field).
String authorOfWords(const String& Text) {
  if (Text.indexOf(u' ') < 0) return String();
  if (std::any_of(Text.begin(), Text.end(), isScriptSign)) return authorOfWords(withLatinSigns(Text));
  const std::vector<QStringView> Words = leadingWords(Text);
  if (const auto Corporate = corporateName(Words)) {
    const QStringView Name = nameCore(QStringView(Words.front().begin(), Corporate->NameEnd));
    return Trim(Name.left(AuthorFieldSize).toString());
  }
  if (const auto Surname = surnameAfterGivenNames(Words))
    return storedSurname(wordSpan(Words, Surname->first, Surname->second).toString());
  const String Surname = storedSurname(surnameFirst(Text, 0));
  if (const auto Particles = particlesAfterGivenNames(Words)) {
    QStringView Written = nameCore(wordSpan(Words, Particles->first, Particles->second));
    if (Written.endsWith(u'/')) Written.chop(1);
    return Written.toString() + u' ' + Surname;
  }
  return Surname;
}

}  // namespace

qsizetype CorporateAuthorEnd(const String& Text) {
  const std::vector<QStringView> Words = leadingWords(Text);
  if (Words.empty()) return -1;
  const auto Corporate = corporateName(Words);
  return Corporate ? Words.front().begin() - Text.begin() + Corporate->End : -1;
}

String CitationAuthor(const String& Text) {
  // a markup names the first author in its field: a name alone there has no blank after it
  if (const QStringView Field = authorFieldValue(Text); !Field.isEmpty()) return authorOfWords(Field.toString() + u' ');
  return authorOfWords(Text);
}
