// Reading citation files and parsing citations.
//
// The files are made at start in a temporary folder by repeating the real
// exports of tests/app/data: a 20 MB MEDLINE file and a 20 MB RIS file of
// repeated records (the first is read, and every later one is counted), and
// the same 20 MB as one record with no end,
// whose every line goes through the tag tables too.  Each file is read
// beside its yardstick, a plain read and UTF-8 decode of the same bytes: the
// goal is at least 500 MB/s for every file and within twice the yardstick's
// time.  10,000 citations are parsed beside the plain work in QString: the
// same passes over each text (the labelled DOI in the upper-cased text, the
// resolver address, a month token before a semicolon, the first word and a
// name particle, the year before the first semicolon or the first plausible
// number, the type keywords in the lower-cased text).  The goal is the
// parse within that yardstick's time (1.0x), with the year read by the
// citation's structure (its author list, title and source part) and the
// stored text's every DOI, list number and month token cut in one walk:
// interleaved rounds on a loaded machine (CPU time), 69-76 ms beside the
// yardstick's 72-92 ms (0.80-0.98x; the parser before, which parsed the
// stored text again until nothing changed and searched once per type
// keyword, 96-126 ms, 1.3-1.5x).  A citation with a long pasted tail
// (month tokens, DOI words, addresses, labels without a DOI, glued labels,
// years) parses in time linear in its length: 100 KB in 0.7-5 ms, 1 MB in
// 6-62 ms (the parser before took 0.25 s for 10 KB of " Jan;" and 20 s for
// 100 KB).
//
// Measured in the RelWithDebInfo tree (tools/build, -O2), CPU time, medians
// of three interleaved rounds on a loaded machine: one MEDLINE record 1.9x
// its yardstick (2.3 GB/s), one RIS record 1.5x (0.9 GB/s).  The records
// after the first are counted by the roles of their lines alone (a tag at a
// line's start, a record's end), not by a reader that takes their values,
// and once a record has begun only by whether a line ends it or opens the
// next; pinned to one core, five interleaved rounds on a quiet machine: the
// MEDLINE export 4.5-5.1 ms beside its yardstick's 2.6-2.9 ms (1.6-1.9x;
// 2.1x when every line's tag was read, 3.9x with a reader), the RIS export
// 5.8-6.1 ms beside 6.5-7.0 ms (0.84-0.93x, was 1.1-1.2x).  What is left
// above the yardstick is the line scan itself: the MEDLINE export's 20 MB
// hold about 560,000 short lines, each handed over as a view.
#include "app/citationparser.h"
#include "app/refimport.h"
#include "platform/rtl/units.h"
#include "tests/support/sourcepath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 FileSize = 20LL << 20;
constexpr int CitationCount = 10000;
const String Resolver = QStringLiteral("https://doi.org/");

const char* const MedlineExports[] = {"medline_single_name_author.nbib", "medline_pmc.txt",
                                      "medline_multiple_entries.txt"};
const char* const RisExports[] = {"ris_empty_tag.ris", "ris_bom_repeated_tags.ris",
                                  "ris_extraneous_data.ris", "ris_utf_chars.ris"};

QByteArray dataFile(const char* Name) {
  QFile File(SourcePath(QStringLiteral("tests/app/data/") + Name));
  if (!File.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(File.fileName()));
    std::exit(1);
  }
  return File.readAll();
}

// The parts one after another, each followed by Separator, until Size.
QByteArray repeated(const std::vector<QByteArray>& Parts, qint64 Size, const QByteArray& Separator) {
  QByteArray Result;
  Result.reserve(Size + (1 << 16));
  while (Result.size() < Size)
    for (const QByteArray& Part : Parts) Result += Part + Separator;
  return Result;
}

// The lines of Parts without the lines that end a record, repeated: one
// record of Size bytes.
QByteArray oneRecord(const std::vector<QByteArray>& Parts, qint64 Size) {
  QByteArray Body;
  for (const QByteArray& Part : Parts)
    for (const QByteArray& Line : Part.split('\n'))
      if (!Line.trimmed().isEmpty() && !Line.startsWith("PMID-") && !Line.startsWith("ER  -"))
        Body += Line + "\n";
  return repeated({Body}, Size, QByteArray());
}

struct TBenchFiles {
  QTemporaryDir Dir;
  String Medline, Ris, MedlineRecord, RisRecord;

  TBenchFiles() {
    std::vector<QByteArray> Medlines, Riss;
    for (const char* Name : MedlineExports) Medlines.push_back(dataFile(Name));
    for (const char* Name : RisExports) Riss.push_back(dataFile(Name));
    Medline = write("export.nbib", repeated(Medlines, FileSize, "\n"));
    Ris = write("export.ris", repeated(Riss, FileSize, "\n"));
    MedlineRecord = write("record.nbib", "PMID- 1\n" + oneRecord(Medlines, FileSize));
    RisRecord = write("record.ris", oneRecord(Riss, FileSize));
  }

  String write(const char* Name, const QByteArray& Bytes) {
    const String Path = Dir.filePath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
      std::exit(1);
    }
    return Path;
  }
};

TBenchFiles* Files = nullptr;

void readFile(benchmark::State& State, const String& Path) {
  const qint64 Size = QFileInfo(Path).size();
  for (auto _ : State) benchmark::DoNotOptimize(ReadReferenceFile(Path, Resolver));
  State.SetBytesProcessed(State.iterations() * Size);
}

// The yardstick: the least any reader of the file does, in the reader's
// steps: 64 KiB blocks read into one buffer and decoded into one text
// buffer.  Reading the whole file into fresh memory each time made it pay
// for first touches of 60 MB the reader never allocates.
void plainReadAndDecode(benchmark::State& State, const String& Path) {
  constexpr qsizetype Block = 0x10000;
  const qint64 Size = QFileInfo(Path).size();
  QByteArray Bytes(Block, Qt::Uninitialized);
  QString Text;
  for (auto _ : State) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      State.SkipWithError("cannot read the file");
      break;
    }
    QStringDecoder Decoder(QStringDecoder::Utf8);
    Text.resize(Decoder.requiredSpace(Block));
    for (qint64 Got; (Got = File.read(Bytes.data(), Block)) > 0;)
      benchmark::DoNotOptimize(Decoder.appendToBuffer(Text.data(), QByteArrayView(Bytes.constData(), Got)));
  }
  State.SetBytesProcessed(State.iterations() * Size);
}

// Each file's reading, then its yardstick.
void registerFileReadings() {
  const std::pair<const char*, String TBenchFiles::*> Cases[] = {{"MedlineExport", &TBenchFiles::Medline},
                                                                 {"RisExport", &TBenchFiles::Ris},
                                                                 {"MedlineOneRecord", &TBenchFiles::MedlineRecord},
                                                                 {"RisOneRecord", &TBenchFiles::RisRecord}};
  for (const auto& [Name, File] : Cases) {
    const String& Path = Files->*File;
    benchmark::RegisterBenchmark((std::string("BM_Read") + Name).c_str(), readFile, Path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_PlainReadAndDecode") + Name).c_str(), plainReadAndDecode, Path)
        ->Unit(benchmark::kMillisecond);
  }
}

// 10,000 citations: the lines the exports give, each with its record number
// and one of a few endings (labelled DOI, resolver address, month token, no
// year by position), so every step of the parser runs.
std::vector<String> citations() {
  std::vector<String> Lines;
  for (const auto& Names : {std::vector<const char*>(std::begin(MedlineExports), std::end(MedlineExports)),
                            std::vector<const char*>(std::begin(RisExports), std::end(RisExports))})
    for (const char* Name : Names)
      Lines.push_back(ReadReferenceFile(Files->write(Name, dataFile(Name)), Resolver).Citation);
  const QStringList Endings = {QStringLiteral(" 2019 Jan;12(3):45-9. doi: 10.1000/%1."),
                               QStringLiteral(" 2021;7:e%1. https://doi.org/10.1000/%1"),
                               QStringLiteral(" Published online %1 2022."), QStringLiteral(" Report %1.")};
  std::vector<String> Result;
  for (int I = 0; I < CitationCount; ++I)
    Result.push_back(QStringLiteral("van Der%1 A, ").arg(I) + Lines[I % Lines.size()] +
                     Endings[I % Endings.size()].arg(I));
  return Result;
}

void BM_ParseCitation10000(benchmark::State& State) {
  const std::vector<String> Citations = citations();
  for (auto _ : State)
    for (const String& Citation : Citations) benchmark::DoNotOptimize(ParseCitationText(Citation, Resolver, 2024));
  State.SetItemsProcessed(State.iterations() * CitationCount);
}
BENCHMARK(BM_ParseCitation10000)->Unit(benchmark::kMillisecond);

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

TPlainCitation plainParse(const QString& Citation, int CurrentYear) {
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
    if (CurrentYear - 40 < Value && Value < CurrentYear + 2) R.Year = Value;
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

void BM_PlainParseCitation10000(benchmark::State& State) {
  const std::vector<String> Citations = citations();
  for (auto _ : State)
    for (const String& Citation : Citations) benchmark::DoNotOptimize(plainParse(Citation, 2024));
  State.SetItemsProcessed(State.iterations() * CitationCount);
}
BENCHMARK(BM_PlainParseCitation10000)->Unit(benchmark::kMillisecond);

// A citation with a long pasted tail: Repeated written again after it up
// to Size characters.  The parse must take time linear in the text's
// length, however many DOI labels and month tokens it holds: the goal is
// 100 KB within 50 ms, and ten times the text in about ten times the time.
void parseLongCitation(benchmark::State& State, const char* Repeated) {
  const String Unit = QString::fromLatin1(Repeated);
  String Citation = QStringLiteral("Smith J. Title. Lancet 2019");
  while (Citation.size() < State.range(0)) Citation += Unit;
  for (auto _ : State) benchmark::DoNotOptimize(ParseCitationText(Citation, Resolver, 2024));
  State.SetBytesProcessed(State.iterations() * Citation.size());
}

void registerLongCitations() {
  const std::pair<const char*, const char*> Tails[] = {{"MonthTokens", " Jan;"},
                                                       {"DoiWords", " doi:10.1000/x"},
                                                       {"DoiAddresses", " https://doi.org/10.1000/x"},
                                                       {"LabelsWithoutDoi", " DOI: (2019)."},
                                                       {"GluedLabels", "doi:"},
                                                       {"Years", " 2019"}};
  for (const auto& [Name, Tail] : Tails)
    benchmark::RegisterBenchmark((std::string("BM_ParseLongCitation") + Name).c_str(), parseLongCitation, Tail)
        ->Arg(10 << 10)
        ->Arg(100 << 10)
        ->Arg(1 << 20)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  TBenchFiles BenchFiles;
  Files = &BenchFiles;
  registerFileReadings();
  registerLongCitations();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Files = nullptr;
  FinalizeUnits();
  return 0;
}
