// Reading citation files.
//
// The files are made at start in a temporary folder by repeating the real
// exports of tests/app/data: a 20 MB MEDLINE file and a 20 MB RIS file of
// repeated records (the first is read, and every later one is counted), and
// the same 20 MB as one record with no end,
// whose every line goes through the tag tables too.  Each file is read
// beside its yardstick, a plain read and UTF-8 decode of the same bytes: the
// goal is at least 500 MB/s for every file and within twice the yardstick's
// time.  The parse of the citations is measured in citationparser_bench.cpp.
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

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 FileSize = 20LL << 20;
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

}  // namespace

int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  TBenchFiles BenchFiles;
  Files = &BenchFiles;
  registerFileReadings();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Files = nullptr;
  FinalizeUnits();
  return 0;
}
