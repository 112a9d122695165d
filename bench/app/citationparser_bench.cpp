// Parsing citations, beside the plain rule.
//
// The yardstick is the plain work in QString (plainParse below): the same
// passes over each text as the parser makes (the labelled DOI in the
// upper-cased text, the resolver address, a month token before a
// semicolon, the first word and a name particle, the year before the first
// semicolon or the first plausible number, the type keywords in the
// lower-cased text), with the plain year rule.  Two populations are parsed
// both ways in the same run, and the ratio of the parser's CPU time to the
// yardstick's is printed at the end; the goal is 1.0x or below:
//   - 10,000 citations: the lines the exports of tests/app/data give, each
//     with its record number and one of a few endings (labelled DOI,
//     resolver address, month token, no year by position), so every step of
//     the parser runs;
//   - the labelled set, tests/app/data/citations/years.tsv, every line
//     parsed (8,391 reference-list entries of many styles).
//
// Pathological texts: shapes that once took time quadratic in their length
// ("A " and "doi:" repeated before a run of tabs in one word, "see (" and
// " May 1999" repeated, "see " and "x, 1999) " repeated, resolver
// addresses before tabs), a citation with a long pasted tail, and every
// token class the parser knows repeated with no gap, with blanks, tabs or
// control characters between (the last two keep it one word), at 10 KB,
// 100 KB and 1 MB.  The goal is any text of n bytes within 50 ms + 1 ms per
// KB; the end of the run names each text over it.
//
// Measured in the RelWithDebInfo tree (tools/build, -O2), CPU time: see the
// commits that change the parser for the figures of their day.
#include "app/citationparser.h"
#include "app/refimport.h"
#include "bench/support/medians.h"
#include "platform/rtl/units.h"
#include "tests/support/sourcepath.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int CitationCount = 10000;
constexpr Integer CurrentYear = 2024;
// The year the labelled set was measured in, as its test reads it.
constexpr Integer LabelledYear = 2026;
const String Resolver = QStringLiteral("https://doi.org/");

// The goal for a text of n bytes: 50 ms + 1 ms per KB.
constexpr double GoalBaseMs = 50;
constexpr double GoalMsPerKB = 1;
constexpr const char* GoalCounter = "goal_ms";

const char* const Exports[] = {"medline_single_name_author.nbib", "medline_pmc.txt", "medline_multiple_entries.txt",
                               "ris_empty_tag.ris", "ris_bom_repeated_tags.ris", "ris_extraneous_data.ris",
                               "ris_utf_chars.ris"};

// 10,000 citations: the lines the exports give, each with its record number
// and one of a few endings, so every step of the parser runs.
std::vector<String> tenThousandCitations() {
  std::vector<String> Lines;
  for (const char* Name : Exports)
    Lines.push_back(ReadReferenceFile(SourcePath(QStringLiteral("tests/app/data/") + Name), Resolver).Citation);
  const QStringList Endings = {QStringLiteral(" 2019 Jan;12(3):45-9. doi: 10.1000/%1."),
                               QStringLiteral(" 2021;7:e%1. https://doi.org/10.1000/%1"),
                               QStringLiteral(" Published online %1 2022."), QStringLiteral(" Report %1.")};
  std::vector<String> Result;
  for (int I = 0; I < CitationCount; ++I)
    Result.push_back(QStringLiteral("van Der%1 A, ").arg(I) + Lines[I % Lines.size()] +
                     Endings[I % Endings.size()].arg(I));
  return Result;
}

// The citations of the labelled set, without their labels.
std::vector<String> labelledCitations() {
  QFile File(SourcePath(QStringLiteral("tests/app/data/citations/years.tsv")));
  if (!File.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(File.fileName()));
    std::exit(1);
  }
  QStringList Lines = String::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
  if (!Lines.isEmpty()) Lines.removeFirst();
  std::vector<String> Result;
  for (const String& Line : Lines)
    if (const qsizetype Tab = Line.indexOf(u'\t'); Tab > 0) Result.push_back(Line.mid(Tab + 1).trimmed());
  return Result;
}

struct TPlainCitation {
  QString Doi, Source, Author, Type;
  int Year = 0;
};

// The first word of Text, up to its first blank.
QString firstWord(QStringView Text) {
  const qsizetype Blank = Text.indexOf(u' ');
  return (Blank < 0 ? Text : Text.first(Blank)).toString();
}

// The word of T from P on, blanks before it skipped.
QString wordAfter(const QString& T, qsizetype P) { return firstWord(QStringView(T).sliced(P).trimmed()); }

bool containsAnyOf(const QString& Text, std::initializer_list<const char*> Words) {
  for (const char* Word : Words)
    if (Text.contains(QLatin1String(Word))) return true;
  return false;
}

TPlainCitation plainParse(const QString& Citation, int Year) {
  TPlainCitation R;
  const QString Orig = Citation.trimmed();
  QString T = Orig;
  if (const qsizetype P = T.toUpper().indexOf(QLatin1String("DOI:")); P >= 0) {
    R.Doi = wordAfter(T, P + 4);
    if (R.Doi.endsWith(u'.')) R.Doi.chop(1);
    T = T.left(P).trimmed();
  }
  if (const qsizetype P = T.indexOf(Resolver); P >= 0) {
    R.Doi = wordAfter(T, P + Resolver.size());
    T = T.left(P).trimmed();
  }
  static const QStringList Months = {QStringLiteral(" Jan"), QStringLiteral(" Feb"), QStringLiteral(" Mar"),
                                     QStringLiteral(" Apr"), QStringLiteral(" May"), QStringLiteral(" Jun"),
                                     QStringLiteral(" Jul"), QStringLiteral(" Aug"), QStringLiteral(" Sep"),
                                     QStringLiteral(" Oct"), QStringLiteral(" Nov"), QStringLiteral(" Dec")};
  for (qsizetype S = T.indexOf(u';'); S >= 4; S = T.indexOf(u';', S + 1))
    if (Months.contains(QStringView(T).sliced(S - 4, 4))) {
      T.remove(S - 4, 4);
      break;
    }
  R.Source = T;
  R.Author = firstWord(T);
  static const QStringList Particles = {QStringLiteral("DE"), QStringLiteral("DA"), QStringLiteral("VAN"),
                                        QStringLiteral("VON")};
  if (Particles.contains(R.Author, Qt::CaseInsensitive)) R.Author += u' ' + wordAfter(T, R.Author.size());
  R.Author.remove(u'.');
  if (const qsizetype S = T.indexOf(u';'); S >= 0)
    R.Year = QStringView(T).sliced(std::max<qsizetype>(0, S - 4), std::min<qsizetype>(S, 4)).toInt();
  for (qsizetype I = 0; R.Year == 0 && I < Orig.size(); ++I) {
    qsizetype End = I;
    while (End < Orig.size() && Orig[End].isDigit()) ++End;
    if (End == I) continue;
    const int Value = QStringView(Orig).sliced(I, End - I).toInt();
    if (Year - 40 < Value && Value < Year + 2) R.Year = Value;
    I = End;
  }
  const QString Lower = Orig.toLower();
  if (containsAnyOf(Lower, {"guideline", "guidance", "recommendations", "statement", "position paper"}))
    R.Type = QStringLiteral("rec");
  else if (containsAnyOf(Lower, {"online", ";0", "n/a"}))
    R.Type = QStringLiteral("onln");
  else if (containsAnyOf(Lower, {"meta-analyses", "meta-analysis", "cochrane"}))
    R.Type = QStringLiteral("met");
  else if (Lower.contains(QLatin1String("random")) && !Lower.contains(QLatin1String("mendelian")))
    R.Type = QStringLiteral("rci");
  else if (containsAnyOf(Lower, {"registry", "register"}))
    R.Type = QStringLiteral("reg");
  else
    R.Type = QStringLiteral("sum");
  return R;
}

void parseAll(benchmark::State& State, const std::vector<String>* Citations, Integer Year) {
  for (auto _ : State)
    for (const String& Citation : *Citations) benchmark::DoNotOptimize(ParseCitationText(Citation, Resolver, Year));
  State.SetItemsProcessed(State.iterations() * qint64(Citations->size()));
}

void plainParseAll(benchmark::State& State, const std::vector<String>* Citations, Integer Year) {
  for (auto _ : State)
    for (const String& Citation : *Citations) benchmark::DoNotOptimize(plainParse(Citation, Year));
  State.SetItemsProcessed(State.iterations() * qint64(Citations->size()));
}

// Each population parsed by the parser, then by the yardstick; the report
// at the end divides the first's time by the second's.
struct TPopulation {
  const char* Name;
  std::vector<String> Citations;
  Integer Year;
};

std::vector<std::pair<std::string, std::string>> Yardsticks;  // parser's benchmark, the yardstick's

void registerPopulations(std::vector<TPopulation>& Populations) {
  for (const TPopulation& P : Populations) {
    const std::string Parser = std::string("BM_Parse") + P.Name;
    const std::string Plain = std::string("BM_PlainParse") + P.Name;
    benchmark::RegisterBenchmark(Parser.c_str(), parseAll, &P.Citations, P.Year)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Plain.c_str(), plainParseAll, &P.Citations, P.Year)->Unit(benchmark::kMillisecond);
    Yardsticks.emplace_back(Parser, Plain);
  }
}

// Open, then Repeated written again, each time followed by Gap, until the
// text and Close hold at least Size characters; then Close.
String repeatedText(const String& Open, const String& Repeated, const String& Gap, qsizetype Size,
                    const String& Close) {
  String Text = Open;
  const String Unit = Repeated + Gap;
  Text.reserve(Size + Unit.size() + Close.size());
  while (Text.size() + Close.size() < Size) Text += Unit;
  return Text + Close;
}

// Open, then Repeated until Size characters.
String repeatedUnit(const char* Open, const char* Repeated, qsizetype Size) {
  return repeatedText(String::fromUtf8(Open), String::fromUtf8(Repeated), String(), Size, String());
}

// Text of about Size characters: Head, Repeated over half the size, then a
// run of tabs in the same word, then Tail.
String beforeTabs(const char* Head, const char* Repeated, qsizetype Size, const char* Tail) {
  const String Repeats = repeatedUnit(Head, Repeated, Size / 2);
  return Repeats + String(Size - Repeats.size(), u'\t') + String::fromUtf8(Tail);
}

using TTextMaker = String (*)(qsizetype Size);

void parseText(benchmark::State& State, TTextMaker Make) {
  const String Text = Make(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(ParseCitationText(Text, Resolver, CurrentYear));
  State.SetBytesProcessed(State.iterations() * Text.size());
  State.counters[GoalCounter] = GoalBaseMs + GoalMsPerKB * double(Text.size()) / 1024;
}

const std::pair<const char*, TTextMaker> Shapes[] = {
    {"LabelsBeforeTabs", [](qsizetype Size) { return beforeTabs("A ", "doi:", Size, " x 2019"); }},
    {"AddressesBeforeTabs", [](qsizetype Size) { return beforeTabs("", "https://doi.org/", Size, ""); }},
    {"FarParenthesisDates", [](qsizetype Size) { return repeatedUnit("see (", " May 1999", Size); }},
    {"YearsBeforeParenthesis", [](qsizetype Size) { return repeatedUnit("see ", "x, 1999) ", Size); }},
};

// A citation with a long pasted tail.
const std::pair<const char*, const char*> Tails[] = {{"MonthTokens", " Jan;"},
                                                     {"DoiWords", " doi:10.1000/x"},
                                                     {"DoiAddresses", " https://doi.org/10.1000/x"},
                                                     {"LabelsWithoutDoi", " DOI: (2019)."},
                                                     {"GluedLabels", "doi:"},
                                                     {"Years", " 2019"}};

// Every token class the parser reads: DOI labels and addresses, month
// tokens and names, dates, parentheses, list numbers, labels of volumes
// and pages, later dates and other editions, the signs of an author list
// and a title.
const std::pair<const char*, const char*> TokenClasses[] = {
    {"Label", "doi:"},
    {"LabelAndDoi", "doi:10.1000/x"},
    {"LabelInCapitals", "DOI:"},
    {"Address", "https://doi.org/"},
    {"AddressAndDoi", "https://doi.org/10.1/x"},
    {"ResolverHost", "dx.doi.org/"},
    {"DoiWithGluedYear", "10.1039/x(2019)."},
    {"MonthToken", " Jan;"},
    {"MonthName", "May"},
    {"MonthDate", "November 6-10, 2006"},
    {"MonthAndYear", "08/2019"},
    {"Date", "29.10.2010"},
    {"Opening", "("},
    {"Closing", ")"},
    {"YearInParentheses", "(2019)."},
    {"ListNumber", "12."},
    {"BracketedNumber", "[12]"},
    {"Year", "1999"},
    {"YearBeforeSemicolon", "2019;"},
    {"YearAndColons", "2019:364:"},
    {"Range", "1989-90"},
    {"VolumeLabel", "Vol."},
    {"Pages", "pp."},
    {"LaterDate", "Accessed"},
    {"OtherEdition", "Reprinted in"},
    {"AuthorList", "Smith, J.,"},
    {"EtAl", "et al."},
    {"ContainingWork", "In:"},
    {"Quotation", "\""},
    {"Sentence", "."},
    {"Slashes", "//"},
    {"Copyright", "c1998"},
    {"CharacterReference", "&#160;"},
    {"DateInParentheses", "(5 jan 2020)."},
    {"EastAsianYear", "1936\xe5\xb9\xb4"},
    {"VolumeSlashYear", "101/2015,"},
    {"GluedEdition", "Oxford 20206."},
    {"ElectronicPage", "e426"},
    {"ListLabel", "[Hart95]"},
    {"GivenName", "Robert"},
    {"ScriptSign", "\xe3\x80\x81"},
    {"RunningTextCount", "in 2000 patients"},
};

// What stands between two tokens: nothing, a blank, or a tab or a control
// character, which keep the tokens in one word.
const std::pair<const char*, char16_t> Gaps[] = {{"NoGap", 0}, {"Blanks", u' '}, {"Tabs", u'\t'}, {"Controls", 1}};

// Open, then Unit and Gap repeated, then Close, of State.range(0) characters.
void parseRepeated(benchmark::State& State, String Open, String Unit, String Gap, String Close) {
  const String Text = repeatedText(Open, Unit, Gap, State.range(0), Close);
  for (auto _ : State) benchmark::DoNotOptimize(ParseCitationText(Text, Resolver, CurrentYear));
  State.SetBytesProcessed(State.iterations() * Text.size());
  State.counters[GoalCounter] = GoalBaseMs + GoalMsPerKB * double(Text.size()) / 1024;
}

constexpr qsizetype Sizes[] = {10 << 10, 100 << 10, 1 << 20};

void withSizes(benchmark::internal::Benchmark* B) {
  for (const qsizetype Size : Sizes) B->Arg(Size);
  B->Unit(benchmark::kMillisecond);
}

void registerPathologicalTexts() {
  for (const auto& [Name, Make] : Shapes)
    withSizes(benchmark::RegisterBenchmark((std::string("BM_ParseText") + Name).c_str(), parseText, Make));
  for (const auto& [Name, Tail] : Tails)
    withSizes(benchmark::RegisterBenchmark((std::string("BM_ParseLongCitation") + Name).c_str(), parseRepeated,
                                           QStringLiteral("Smith J. Title. Lancet 2019"),
                                           String::fromUtf8(Tail), String(), String()));
  const String TextEnd = QStringLiteral(" x 2019");
  String Every;
  for (const auto& [Name, Token] : TokenClasses) Every += String::fromUtf8(Token);
  for (const auto& [GapName, Gap] : Gaps) {
    const String GapText = Gap ? String(QChar(Gap)) : String();
    for (const auto& [Name, Token] : TokenClasses)
      withSizes(benchmark::RegisterBenchmark((std::string("BM_ParseTokens") + Name + GapName).c_str(), parseRepeated,
                                             QStringLiteral("A "), String::fromUtf8(Token), GapText, TextEnd));
    withSizes(benchmark::RegisterBenchmark((std::string("BM_ParseTokensEveryClass") + GapName).c_str(),
                                           parseRepeated, QStringLiteral("A "), Every, GapText, TextEnd));
  }
}

// The console's report, and at its end the ratios to the yardsticks and
// the texts over their goal.
class TYardstickReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.run_type != Run::RT_Iteration || R.error_occurred) continue;
      const double Ms = R.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(R.time_unit);
      Times[R.benchmark_name()].push_back(Ms);
      const auto Goal = R.counters.find(GoalCounter);
      if (Goal == R.counters.end()) continue;
      const TTextTime Text{R.benchmark_name(), Ms, Goal->second.value};
      ++Texts;
      if (Text.Ms > Text.Goal) Over.push_back(Text);
      if (Text.Ms / Text.Goal > Nearest.Ms / Nearest.Goal) Nearest = Text;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [Parser, Plain] : Yardsticks)
      if (Times.count(Parser) && Times.count(Plain))
        std::printf("%s: %.1f ms, the yardstick %.1f ms: %.2fx\n", Parser.c_str(), benchmeasure::median(Times[Parser]),
                    benchmeasure::median(Times[Plain]),
                    benchmeasure::median(Times[Parser]) / benchmeasure::median(Times[Plain]));
    if (Texts == 0) return;
    std::printf("%d pathological texts, %zu over 50 ms + 1 ms per KB; nearest its goal: %s, %.1f ms of %.0f\n",
                Texts, Over.size(), Nearest.Name.c_str(), Nearest.Ms, Nearest.Goal);
    for (const TTextTime& T : Over) std::printf("over its goal: %s, %.1f ms of %.0f\n", T.Name.c_str(), T.Ms, T.Goal);
  }

private:
  struct TTextTime {
    std::string Name;
    double Ms = 0;
    double Goal = 1;
  };

  std::map<std::string, std::vector<double>> Times;
  std::vector<TTextTime> Over;
  TTextTime Nearest;
  int Texts = 0;
};

}  // namespace

int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  std::vector<TPopulation> Populations = {{"Citation10000", tenThousandCitations(), CurrentYear},
                                          {"LabelledSet", labelledCitations(), LabelledYear}};
  registerPopulations(Populations);
  registerPathologicalTexts();
  benchmark::Initialize(&argc, argv);
  TYardstickReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  FinalizeUnits();
  return 0;
}
