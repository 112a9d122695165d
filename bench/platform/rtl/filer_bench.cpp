// Throughput of the binary component stream, which the memory table saves
// and loads whole tables through: 1,000,000 mixed values (integers,
// 20-character strings, doubles, Booleans) written and read back.  Goal: at
// least 50 MB/s each way.  Beside each, in the same run, the plain work it
// stands for: the same values behind the same tag bytes, appended as plain
// bytes to a reused QByteArray and read back by pointer, strings decoded
// with QString::fromLatin1.  At the
// yardsticks' speed when the ratios were fixed, the goal above becomes: the
// write and the read each at most 38 times the plain loop's time.
#include "bench/support/plainbytes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <stdexcept>

namespace {

constexpr int ValueCount = 1'000'000;

constexpr QStringView SampleText = u"Petrov A, Sidorov B.";  // 20 characters

void writeValues(TStream* Stream) {
  TWriter Writer(Stream);
  for (int I = 0; I < ValueCount; I += 4) {
    Writer.WriteInteger(I * 37);
    Writer.WriteString(SampleText);
    Writer.WriteFloat(I * 0.25);
    Writer.WriteBoolean(I % 8 == 0);
  }
  Writer.FlushBuffer();
}

void BM_WriteMixedValues(benchmark::State& State) {
  TMemoryStream Stream;
  for (auto _ : State) {
    Stream.SetPosition(0);
    writeValues(&Stream);
  }
  State.SetBytesProcessed(State.iterations() * Stream.Size());
}
BENCHMARK(BM_WriteMixedValues)->Unit(benchmark::kMillisecond);

void BM_ReadMixedValues(benchmark::State& State) {
  TMemoryStream Stream;
  writeValues(&Stream);
  for (auto _ : State) {
    Stream.SetPosition(0);
    TReader Reader(&Stream);
    Int64 Sum = 0;
    for (int I = 0; I < ValueCount; I += 4) {
      Sum += Reader.ReadInteger();
      Sum += Reader.ReadString().size();
      Sum += Int64(Reader.ReadFloat());
      Sum += Reader.ReadBoolean();
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(State.iterations() * Stream.Size());
}
BENCHMARK(BM_ReadMixedValues)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the yardstick: each value behind the same tag byte as in the stream

void writePlainValues(QByteArray& Out) {
  plainbytes::TWriter Writer(Out);
  for (int I = 0; I < ValueCount; I += 4) {
    Writer.value(quint8(vaInt32));
    Writer.value(qint32(I * 37));
    Writer.value(quint8(vaString));
    Writer.text(SampleText);
    Writer.value(quint8(vaDouble));
    Writer.value(I * 0.25);
    Writer.value(quint8(I % 8 == 0 ? vaTrue : vaFalse));
  }
}

// The next value's tag, checked as the stream's reader checks it.
void expectTag(plainbytes::TReader& Reader, TValueType Tag) {
  if (Reader.value<quint8>() != Tag) throw std::runtime_error("plain stream: unexpected tag");
}

void BM_WriteMixedValues_Plain(benchmark::State& State) {
  QByteArray Out;
  for (auto _ : State) {
    Out.resize(0);  // keeps the capacity, as the stream keeps its memory
    writePlainValues(Out);
  }
  State.SetBytesProcessed(State.iterations() * Out.size());
}
BENCHMARK(BM_WriteMixedValues_Plain)->Unit(benchmark::kMillisecond);

void BM_ReadMixedValues_Plain(benchmark::State& State) {
  QByteArray In;
  writePlainValues(In);
  for (auto _ : State) {
    plainbytes::TReader Reader(In);
    Int64 Sum = 0;
    for (int I = 0; I < ValueCount; I += 4) {
      expectTag(Reader, vaInt32);
      Sum += Reader.value<qint32>();
      expectTag(Reader, vaString);
      Sum += Reader.text().size();
      expectTag(Reader, vaDouble);
      Sum += Int64(Reader.value<double>());
      Sum += Reader.value<quint8>() == vaTrue;
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(State.iterations() * In.size());
}
BENCHMARK(BM_ReadMixedValues_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeUnits();
  return 0;
}
