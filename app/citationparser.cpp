#include "app/citationparser.h"

#include "app/catalogcolumns.h"
#include "app/citationauthor.h"
#include "app/citationtext.h"
#include "app/citationyear.h"
#include "app/fcommon.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/regex.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Found without case, so "DOI:" and "Doi:" count too; it ends with a colon.
constexpr char16_t DoiLabel[] = u"doi:";
// What a DOI written after its label as an address begins with.
constexpr const char* WebSchemes[] = {"https://", "http://"};
constexpr const char* ResolverHosts[] = {"doi.org/", "dx.doi.org/"};
constexpr int MonthTokenCount = int(std::size(MonthTokens));
// A month token whole: the blank, the month name and the semicolon.
constexpr qsizetype MonthTokenLength = MonthNameLength + 1;
// A reference list's number: "139.", "12)", "[12]" or "(12)", of at most
// this many digits; "12 " of at most three, since four digits and a blank
// open titles ("2019 ESC Guidelines", "1000 Genomes Project").  Four digits
// from this number on are a year, which opens the citations without
// authors of the author-year styles ("2018. Influenza 1918: lessons").
constexpr qsizetype ListNumberDigits = 4;
constexpr int FirstYearNumber = 1800;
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
constexpr std::initializer_list<const char*> MendelianWords = {"mendelian"};
constexpr std::initializer_list<const char*> RegisterWords = {"registry", "register"};
// The words of a randomisation; "nonrandomised" and "non-randomized" are none.
constexpr std::initializer_list<const char*> RandomWords = {"random",        "randomized",   "randomised",
                                                            "randomly",      "randomization", "randomisation"};
const char NegationPrefix[] = "non-";


// Whether the Length chars at At stand as whole words: no letter or digit
// joins them on a side where they begin or end with one.
bool isWholeWords(const String& Text, qsizetype At, qsizetype Length) {
  const qsizetype End = At + Length;
  const bool OpenStart = At > 0 && isWordChar(Text[At]) && isWordChar(Text[At - 1]);
  const bool OpenEnd = End < Text.size() && isWordChar(Text[End - 1]) && isWordChar(Text[End]);
  return !OpenStart && !OpenEnd;
}

// Whether Word stands at At in Text as a whole word, or as one with a
// plural "s" ("guidelines"): "registered" holds no "register", "nonlinear"
// no "online".  A word after "non-" is denied, not said.
bool keywordAt(const String& Text, qsizetype At, QLatin1StringView Word) {
  if (!QStringView(Text).sliced(At).startsWith(Word)) return false;
  const qsizetype End = At + Word.size();
  const qsizetype Length = Word.size() + (End < Text.size() && Text[End] == u's' ? 1 : 0);
  const bool Denied = QStringView(Text).first(At).endsWith(QLatin1StringView(NegationPrefix));
  return !Denied && isWholeWords(Text, At, Length);
}

// The groups of the type's keywords, one bit each.
enum TKeywordGroup : unsigned {
  GuidelineGroup = 1,
  OnlineFirstGroup = 2,
  MetaAnalysisGroup = 4,
  RandomGroup = 8,
  MendelianGroup = 16,
  RegisterGroup = 32
};

struct TKeywords {
  std::initializer_list<const char*> Words;
  TKeywordGroup Group;
};
constexpr TKeywords KeywordGroups[] = {{GuidelineWords, GuidelineGroup},       {OnlineFirstWords, OnlineFirstGroup},
                                       {MetaAnalysisWords, MetaAnalysisGroup}, {RandomWords, RandomGroup},
                                       {MendelianWords, MendelianGroup},       {RegisterWords, RegisterGroup}};

// For each character, the groups that have a keyword beginning with it.
constexpr std::array<unsigned, 128> KeywordStarts = [] {
  std::array<unsigned, 128> Starts{};
  for (const TKeywords& Keywords : KeywordGroups)
    for (const char* Word : Keywords.Words) Starts[static_cast<unsigned char>(Word[0])] |= Keywords.Group;
  return Starts;
}();

// The groups whose keywords occur in the lower-cased Text, in one walk over
// it: a keyword begins a word (";0" begins with no letter), so only the
// places where one begins are tried, each against the keywords of its first
// character.
unsigned keywordGroups(const String& Text) {
  unsigned Found = 0;
  for (qsizetype At = 0; At < Text.size(); ++At) {
    const char16_t C = Text[At].unicode();
    // the groups found already are not looked for again
    if (C >= KeywordStarts.size() || !(KeywordStarts[C] & ~Found)) continue;
    if (At > 0 && C != u';' && isWordChar(Text[At - 1])) continue;
    for (const TKeywords& Keywords : KeywordGroups) {
      if ((Found & Keywords.Group) || !(KeywordStarts[C] & Keywords.Group)) continue;
      // every keyword has two characters or more: the second is tried first
      for (const char* Word : Keywords.Words)
        if (Word[0] == C && At + 1 < Text.size() && Text[At + 1] == QLatin1Char(Word[1]) &&
            keywordAt(Text, At, QLatin1StringView(Word))) {
          Found |= Keywords.Group;
          break;
        }
    }
  }
  return Found;
}

// S without the blanks and control characters at its ends, as Trim cuts them.
QStringView trimmedView(QStringView S) {
  while (!S.isEmpty() && IsBlank(S.front())) S = S.sliced(1);
  while (!S.isEmpty() && IsBlank(S.back())) S.chop(1);
  return S;
}

// The brackets a reference list puts its numbers and labels in.
constexpr std::pair<char16_t, char16_t> ListBrackets[] = {
    {u'[', u']'}, {u'(', u')'}, {u'\u3014', u'\u3015'}, {u'\uff3b', u'\uff3d'}, {u'\u3010', u'\u3011'}};

// The bracket that closes a list number opened by Open; 0 when Open opens none.
char16_t closingListBracket(QChar Open) {
  for (const auto& [Opening, Closing] : ListBrackets)
    if (Open == Opening) return Closing;
  return 0;
}

// How much of T a list number takes, up to the sign after it: "139.",
// "[12]", "[ 52]", "〔70〕", "(12)", "12)", "12 ", "18." of "18.Smith",
// "13)" of "13)F. Achterberg", "29-" of "29- P. Jones", "61" of "61J.
// Choi"; 0 when T begins with none.
qsizetype listNumberLength(QStringView T) {
  const char16_t Close = closingListBracket(T.front());
  qsizetype First = Close ? 1 : 0;
  while (Close && First < T.size() && T[First] == u' ') ++First;
  const qsizetype Digits = digitsAt(T, First);
  if (Digits == 0 || Digits > ListNumberDigits) return 0;
  if (Digits == ListNumberDigits && T.sliced(First, Digits).toInt() >= FirstYearNumber) return 0;
  qsizetype Sign = First + Digits;
  while (Close && Sign < T.size() && T[Sign] == u' ') ++Sign;
  if (Sign + 1 >= T.size()) return 0;
  const QChar After = T[Sign + 1];
  if (Close) return T[Sign] == Close ? Sign + 1 : 0;
  if (T[Sign] == u' ') return Digits <= BlankListNumberDigits ? Sign + 1 : 0;
  // the name glued to it: "18.Smith", "13)F. Achterberg"
  const bool GluedInitial = T[Sign] == u')' && After.isUpper() && Sign + 2 < T.size() && T[Sign + 2] == u'.';
  if (T[Sign] == u'.' || T[Sign] == u')')
    return After == u' ' || (T[Sign] == u'.' && After.isLetter()) || GluedInitial ? Sign + 1 : 0;
  // a dash before a name ("29- P. Jones"), not within a title ("12- and 24-month")
  if (isDash(T[Sign])) return After == u' ' && Sign + 2 < T.size() && T[Sign + 2].isUpper() ? Sign + 1 : 0;
  // an author's initial glued to the number: "61J. Choi"
  return T[Sign].isUpper() && After == u'.' ? Sign : 0;
}

// How much of T the label an alphanumeric or author-year list puts in
// brackets before each citation takes: "[Hart95]", "[Hartmann 1895]",
// "[Pettersen and Cole(1968)]", "[Smith et al., 2019a]"; 0 for none and for
// a title in brackets ("[Treatment of type 2 diabetes]. Rev Med").  The
// label ends in a year or its last two digits, and its words in lower case
// are short joining words.  The citation keeps it: some styles write the
// year only there ("[Blackwood(2023)] S Blackwood. Waiting lists.").
qsizetype listLabelLength(QStringView T) {
  constexpr qsizetype LabelLength = 80;
  constexpr qsizetype JoiningWordLength = 3;
  if (!T.startsWith(u'[')) return 0;
  const qsizetype Close = T.indexOf(u']');
  if (Close < 3 || Close > LabelLength || Close + 1 >= T.size() || T[Close + 1] != u' ') return 0;
  QStringView Label = T.sliced(1, Close - 1);
  if (Label.contains(u'[')) return 0;
  if (Label.endsWith(u')')) Label.chop(1);
  if (!Label.isEmpty() && Label.back().isLower()) Label.chop(1);
  if (Label.size() < 2 || !isDigit(Label.back()) || !isDigit(Label[Label.size() - 2])) return 0;
  for (const QStringView Word : Label.split(u' ', Qt::SkipEmptyParts)) {
    // the word's letters: "al" of "al.(1975)"
    const qsizetype Letters =
        std::find_if(Word.begin(), Word.end(), [](QChar C) { return !C.isLetter(); }) - Word.begin();
    if (Word.front().isLower() && Letters > JoiningWordLength) return 0;
  }
  return Close + 1;
}

// How much of T the number a reference list puts before each citation
// takes, with the blanks and a lone sign after it ("[23]. Smith",
// "25 . Smith", "25. - SMITH", "9 _ Smith"); 0 when T begins with none.  A
// number followed by more digits ("1.5 Tesla", "12 2019 update") is none,
// unless they are a year or a date closed by its period ("64. 2015. Title",
// "[64] 2015-11-16. Title").
qsizetype listMarkerLength(QStringView T) {
  if (T.isEmpty()) return 0;
  qsizetype Rest = listNumberLength(T);
  if (Rest == 0) return 0;
  while (Rest < T.size() && IsBlank(T[Rest])) ++Rest;
  const auto loneSign = [](QChar C) { return C == u'.' || C == u'_' || isDash(C); };
  if (Rest + 1 < T.size() && loneSign(T[Rest]) && IsBlank(T[Rest + 1]))
    for (++Rest; Rest < T.size() && IsBlank(T[Rest]);) ++Rest;
  // a year or a date closed by its period may follow, as a list without authors writes it: "64. 2015.
  // Title", "[64] 2015-11-16. Title"
  qsizetype Closed = Rest + digitsAt(T, Rest);
  const bool Year = Closed == Rest + ListNumberDigits;
  for (int Part = 0; Year && Part < 2 && Closed + 3 < T.size() && T[Closed] == u'-' && digitsAt(T, Closed + 1) == 2;
       ++Part)
    Closed += 3;
  const bool ClosedYear = Year && Closed + 1 < T.size() && T[Closed] == u'.' && T[Closed + 1] == u' ';
  return Rest == T.size() || (isDigit(T[Rest]) && !ClosedYear) ? 0 : Rest;
}

// T without the label before it and the blanks after that; T itself when
// it has none.
String withoutListLabel(const String& T) {
  qsizetype Rest = listLabelLength(T);
  if (Rest == 0) return T;
  while (Rest < T.size() && IsBlank(T[Rest])) ++Rest;
  return T.mid(Rest);
}

// T (trimmed) without the number a reference list puts before each
// citation; T itself when it has none.
String withoutListMarker(const String& T) { return T.mid(listMarkerLength(T)); }

// T without every list number at its start, as parse after parse of the
// stored citation takes them one at a time ("1. 12. Smith").
QStringView withoutListMarkers(QStringView T) {
  for (qsizetype Length; (Length = listMarkerLength(T)) > 0;) T = T.sliced(Length);
  return T;
}

// A DOI as the text writes it after its label ("doi: 10.1/x") or after
// the resolver's address ("https://doi.org/10.1/x"): the mark, and the
// word after it.
enum class TDoiMarkKind { Label, Address };

struct TDoiMark {
  qsizetype At = -1;    // where the label or the address begins; -1: none
  qsizetype End = 0;    // where the DOI's word ends: at the blank after it, or the text's end
  QStringView Word;     // the DOI's word, trimmed, with a year glued to its end
};

// Whether D has a DOI's shape: "10.", a registrant of digits (dotted parts
// too, "10.1000.10"), a slash and a suffix.  A year, a page or a word
// after a label is none: "DOI: (2019).", "DOI: 2019;395:123-9.".
bool hasDoiShape(QStringView D) {
  if (!D.startsWith(u"10.")) return false;
  qsizetype At = 2;
  do {
    const qsizetype Digits = digitsAt(D, At + 1);
    if (Digits == 0) return false;
    At += 1 + Digits;
  } while (At < D.size() && D[At] == u'.');
  return At + 1 < D.size() && D[At] == u'/';
}

// The DOI and a year in parentheses that a pasted text glued to its end:
// "10.1039/x(2019)." gives "10.1039/x" and "(2019).".
std::pair<QStringView, QStringView> withoutGluedYear(QStringView Doi) {
  // read at the end only: a long word of marks is walked once
  const qsizetype Open = Doi.size() - YearDigits - (Doi.endsWith(u'.') ? 3 : 2);
  const bool Glued = Open > 0 && Doi[Open] == u'(' && digitsAt(Doi, Open + 1) == YearDigits &&
                     Doi[Open + 1 + YearDigits] == u')';
  if (!Glued) return {Doi, QStringView()};
  return {Doi.first(Open), Doi.sliced(Open)};
}

// D without a resolver address before the DOI: the configured one, or any
// web address ("http://dx.doi.org/10.1/x" gives "10.1/x", as does
// "doi.org/10.1/x").
QStringView withoutResolverAddress(QStringView D, const String& Prefix) {
  if (!Prefix.isEmpty() && D.startsWith(Prefix, Qt::CaseInsensitive)) return D.sliced(Prefix.size());
  const auto startsWith = [](QStringView S, const char* Start) {
    return S.startsWith(QLatin1StringView(Start), Qt::CaseInsensitive);
  };
  QStringView Address = D;
  const auto Scheme = std::find_if(std::begin(WebSchemes), std::end(WebSchemes),
                                   [&](const char* S) { return startsWith(D, S); });
  if (Scheme != std::end(WebSchemes))
    Address = D.sliced(qsizetype(std::strlen(*Scheme)));
  else if (std::none_of(std::begin(ResolverHosts), std::end(ResolverHosts),
                        [&](const char* Host) { return startsWith(D, Host); }))
    return D;
  const qsizetype Slash = Address.indexOf(u'/');
  return Slash < 0 ? QStringView() : Address.sliced(Slash + 1);
}

// The DOI a mark gives: after a label without a resolver address and
// without the citation's final period ("doi: 10.1016/x." gives
// "10.1016/x"); after the address as written.
QStringView markedDoi(const TDoiMark& Mark, TDoiMarkKind Kind, const String& Prefix) {
  QStringView Doi = withoutGluedYear(Mark.Word).first;
  if (Kind == TDoiMarkKind::Address) return Doi;
  if (Doi.endsWith(u'.')) Doi.chop(1);
  return withoutResolverAddress(Doi, Prefix);
}

// Finds the marks of one kind in a text, from left to right: the first
// from a place on whose word has a DOI's shape.  The word's end is kept,
// so the marks written into one long word ("doi:doi:doi:...") cost one
// walk over it.
class TDoiMarkFinder {
public:
  TDoiMarkFinder(const String& Text, TDoiMarkKind Kind, const String& Prefix)
      : Text(Text), Kind(Kind), Prefix(Prefix),
        Mark(Kind == TDoiMarkKind::Label ? QStringView(DoiLabel) : QStringView(Prefix)) {}

  TDoiMark Next(qsizetype From) {
    if (Mark.isEmpty()) return {};
    for (qsizetype At = find(From); At >= 0; At = find(At + 1)) {
      const TDoiMark Found = markAt(At);
      if (hasDoiShape(markedDoi(Found, Kind, Prefix))) return Found;
    }
    return {};
  }

private:
  // The next mark from From on: a label in any case, found by its colon
  // (a search without case costs a case fold at every place), or the
  // address as written.
  qsizetype find(qsizetype From) const {
    if (Kind == TDoiMarkKind::Address) return findText(Text, Mark, From);
    // the label ends with its colon, rarer in a citation than its letters
    const qsizetype ColonAt = Mark.size() - 1;
    for (qsizetype Colon = Text.indexOf(u':', From + ColonAt); Colon >= 0; Colon = Text.indexOf(u':', Colon + 1))
      if (QStringView(Text).sliced(Colon - ColonAt, Mark.size()).compare(Mark, Qt::CaseInsensitive) == 0)
        return Colon - ColonAt;
    return -1;
  }

  TDoiMark markAt(qsizetype At) {
    qsizetype Start = At + Mark.size();
    while (Start < Text.size() && IsBlank(Text[Start])) ++Start;
    if (Start >= WordEnd) {
      WordEnd = Text.indexOf(u' ', Start);
      if (WordEnd < 0) WordEnd = Text.size();
      // the blanks ending the word are cut once, not once per mark in it
      // ("doi:doi:...doi:" and a run of tabs)
      WordKept = WordEnd;
      while (WordKept > Start && IsBlank(Text[WordKept - 1])) --WordKept;
    }
    return {At, WordEnd, QStringView(Text).sliced(Start, std::max(WordKept, Start) - Start)};
  }

  const String& Text;
  TDoiMarkKind Kind;
  const String& Prefix;
  QStringView Mark;
  qsizetype WordEnd = -1;
  qsizetype WordKept = -1;  // where the word ends without its final blanks
};

// Text without each DOI with its mark (labels too when Labels is set), cut
// as a parse cuts the first: from the character before the mark to the
// DOI's end; a year glued to the DOI stays, and the parts left are joined
// by one blank.  A parse cuts the first labelled DOI and the first address
// before it; the stored text parsed again loses the next, so every cut here
// is one that a parse of the stored citation makes.
String withoutMarkedDois(const String& Text, const String& Prefix, bool Labels) {
  TDoiMarkFinder LabelFinder(Text, TDoiMarkKind::Label, Prefix);
  TDoiMarkFinder AddressFinder(Text, TDoiMarkKind::Address, Prefix);
  TDoiMark Label = Labels ? LabelFinder.Next(0) : TDoiMark();
  TDoiMark Address = AddressFinder.Next(0);
  if (Label.At < 0 && Address.At < 0) return Text;
  String Result;
  const auto add = [&Result](QStringView Part) {
    Part = trimmedView(Part);
    if (Part.isEmpty()) return;
    if (!Result.isEmpty()) Result += u' ';
    Result += Part;
  };
  qsizetype At = 0;
  while (Label.At >= 0 || Address.At >= 0) {
    const bool LabelFirst = Address.At < 0 || (Label.At >= 0 && Label.At < Address.At);
    const TDoiMark Cut = LabelFirst ? Label : Address;
    add(QStringView(Text).sliced(At, std::max(Cut.At - 1, At) - At));
    add(withoutGluedYear(Cut.Word).second);
    At = Cut.End;
    if (Labels && Label.At >= 0 && Label.At < At) Label = LabelFinder.Next(At);
    if (Address.At >= 0 && Address.At < At) Address = AddressFinder.Next(At);
  }
  add(QStringView(Text).sliced(At));
  return Result;
}

// What the DOI steps take from a citation: the DOI, and the text that
// followed it, where the year may still stand ("doi:10.1/x. 2020."); that
// text stays in the stored citation.
struct TDoiCut {
  std::optional<String> Doi;
  String After;
};

// Takes the first DOI of the kind whose word has a DOI's shape: its value
// goes to Cut, and T loses the text from the character before the mark
// (the text after the DOI goes before what a cut before left in Cut); a
// DOI that opens the text leaves the text whole.
void takeDoi(String& T, TDoiMarkKind Kind, const String& Prefix, TDoiCut& Cut) {
  const TDoiMark Mark = TDoiMarkFinder(T, Kind, Prefix).Next(0);
  if (Mark.At < 0) return;
  Cut.Doi = markedDoi(Mark, Kind, Prefix).toString();
  if (Mark.At == 0) return;
  const String Following = Trim(withoutGluedYear(Mark.Word).second.toString() + u' ' + T.mid(Mark.End));
  T = Trim(T.left(Mark.At - 1));
  Cut.After = Trim(Following + u' ' + Cut.After);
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

// Whether T ends with a blank and an English month's name, as a month token
// does before its semicolon.
bool endsWithMonthName(QStringView T) {
  if (T.size() < MonthNameLength) return false;
  const QStringView Name = T.last(MonthNameLength);
  return std::any_of(std::begin(MonthTokens), std::end(MonthTokens), [&](const char* Token) {
    return Name.compare(QLatin1StringView(Token, MonthNameLength)) == 0;
  });
}

// T without every month token, as parse after parse of the stored citation
// takes them one at a time: "2020 Jan;" and "2020 Dec Jan;" give "2020;".
// A token that a taken one leaves before a semicolon goes too.
String withoutMonthTokens(const String& T) {
  if (monthTokenAt(T) < 0) return T;
  String Result;
  Result.reserve(T.size());
  for (const QChar C : T) {
    if (C == u';')
      while (endsWithMonthName(Result)) Result.chop(MonthNameLength);
    Result += C;
  }
  return Result;
}

// T trimmed, without the list numbers at its start; T itself, not a copy,
// when it has none.
String withoutLeadingListMarkers(const String& T) {
  const QStringView Kept = withoutListMarkers(trimmedView(T));
  return Kept.size() == T.size() ? T : Kept.toString();
}

// The text the year is read from: the stored citation Source as the parses
// of it would store it again and again (without every DOI with its mark,
// every list number at its start and every month token), so the stored
// citation gives the year the citation gave; each step is one walk over the
// text.
String yearText(const String& Source, const String& Prefix) {
  const String Cut = withoutMarkedDois(withoutLeadingListMarkers(Source), Prefix, /*Labels=*/true);
  return withoutMonthTokens(withoutLeadingListMarkers(Cut));
}

// What a parse keeps of the citation Orig: the text without its DOI and
// month token (Text), what the DOI steps took, and the citation to store
// (Text and the text that followed the DOI, without its DOI addresses).
struct TStoredCitation {
  String Text;
  TDoiCut Cut;
  String Source;
};

TStoredCitation storedCitation(const String& Orig, const String& Prefix) {
  TStoredCitation Stored{Orig, {}, {}};
  takeDoi(Stored.Text, TDoiMarkKind::Label, Prefix, Stored.Cut);
  takeDoi(Stored.Text, TDoiMarkKind::Address, Prefix, Stored.Cut);
  Stored.Cut.After = withoutMarkedDois(Stored.Cut.After, Prefix, /*Labels=*/false);
  removeMonthToken(Stored.Text);
  Stored.Source = Stored.Cut.After.isEmpty() ? Stored.Text : Stored.Text + u' ' + Stored.Cut.After;
  return Stored;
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
  const unsigned Found = keywordGroups(LowerCase(Text));
  if (Found & GuidelineGroup) return TypeGuideline;
  if (Found & OnlineFirstGroup) return TypeOnlineFirst;
  if (Found & MetaAnalysisGroup) return TypeMetaAnalysis;
  if ((Found & RandomGroup) && !(Found & MendelianGroup)) return TypeRandomised;
  if (Found & RegisterGroup) return TypeRegister;
  return TypeAbstract;
}

String StudyType(const String& Abstract) {
  const unsigned Found = keywordGroups(LowerCase(Abstract));
  if (Found & MetaAnalysisGroup) return TypeMetaAnalysis;
  if (Found & RandomGroup) return TypeRandomised;
  if (Found & RegisterGroup) return TypeRegister;
  return String();
}

TParsedCitation ParseCitationText(const String& Citation, const String& DoiResolverPrefix,
                                  Integer CurrentYear) {
  const String Orig = withoutListMarker(Trim(Citation));
  const TStoredCitation Stored = storedCitation(Orig, DoiResolverPrefix);
  TParsedCitation Result;
  Result.Doi = Stored.Cut.Doi;
  Result.Source = Stored.Source;
  Result.Author = CitationAuthor(withoutListLabel(Stored.Text));
  Result.Year = CitationYear(yearText(Stored.Source, DoiResolverPrefix), DoiResolverPrefix, CurrentYear);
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
