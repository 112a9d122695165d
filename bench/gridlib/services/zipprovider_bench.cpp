// 100 MB of catalog-like text zipped through the system zip provider
// (AddFile, then FinalizeZipFile into a memory stream) beside the platform's
// TZipFile alone on the same bytes, in the same run.  Goal: at most 1.1 times
// TZipFile alone.
#include "bench/support/referencecatalog.h"
#include "gridlib/services/zipprovider.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/streams.h"

#include <benchmark/benchmark.h>

namespace {

constexpr Int64 SourceSize = 100LL << 20;

// Reference lines of Russian and English words, made once.
TMemoryStream& source() {
  static TMemoryStream* Source = [] {
    auto* Stream = new TMemoryStream;
    refcatalog::Random R;
    for (int Number = 1; Stream->Size() < SourceSize; ++Number) {
      const std::string Line = std::to_string(Number) + ". " + refcatalog::pick(R, refcatalog::Authors) + ' ' +
                               refcatalog::words(R, 120) + " // " + refcatalog::pick(R, refcatalog::Journals) +
                               ". " + std::to_string(1970 + R.Next(55)) + ".\r\n";
      Stream->WriteBuffer(Line.data(), Int64(Line.size()));
    }
    return Stream;
  }();
  return *Source;
}

void BM_Provider(benchmark::State& State) {
  TMemoryStream& Source = source();
  Int64 Archive = 0;
  for (auto _ : State) {
    TSystemZipFileProviderEh Provider;
    Provider.InitZipFileWriting(String());
    Provider.AddFile(&Source, QStringLiteral("catalog.txt"));
    TMemoryStream Out;
    Provider.FinalizeZipFile(&Out);
    Archive = Out.Size();
  }
  State.SetBytesProcessed(State.iterations() * Source.Size());
  State.counters["ratio%"] = 100.0 * Archive / Source.Size();
}

void BM_ZipFileYardstick(benchmark::State& State) {
  TMemoryStream& Source = source();
  Int64 Archive = 0;
  for (auto _ : State) {
    TMemoryStream Out;
    TZipFile Zip;
    Zip.Open(&Out, zmWrite);
    Zip.Add(&Source, QStringLiteral("catalog.txt"), zcDeflate);
    Zip.Close();
    Archive = Out.Size();
  }
  State.SetBytesProcessed(State.iterations() * Source.Size());
  State.counters["ratio%"] = 100.0 * Archive / Source.Size();
}

}  // namespace

BENCHMARK(BM_ZipFileYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Provider)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
