// RTF reading and writing of a 1 MB document (5,000 paragraphs, a run change
// every 20 characters, a third of the text Cyrillic written as \uN), each
// beside a plain pass over the same document: the tokenizer splits groups,
// control words and text and builds nothing; the plain encoding appends each
// paragraph's and run's control words as fixed bytes and each run's text
// through QString::toUtf8 into one reserved QByteArray.
// Goals: reading at most 100 ms and at most 3 times the tokenizer pass;
// writing at most 50 ms and at most 100 times the plain encoding pass.
// Run with --benchmark_repetitions=3 and compare the medians of rounds run
// beside each other, in the tree tools/build makes (RelWithDebInfo) and in
// Release.  On a noisy 8-core machine reading takes 2.0-2.4 times its
// yardstick (RelWithDebInfo) and 1.7-2.5 times (Release), writing 2.1-2.5
// and 1.4-2.0 times; each is 1-2 ms.
// The reader keeps the words it read by the bytes they came from, and whole
// rows of format words, so the words a document repeats for every run are
// not read letter by letter again; the writer puts its bytes through a
// cursor into an array of the estimated size.  What remains of reading (a
// Release profile): the document's own making, about 28 % (a string per run
// and a run list per paragraph allocated, filled and freed again on every
// pass, the text copied into the runs), the \uN chars a quarter, and the
// format words' meaning.
#include "platform/ui/controls/richtext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Paragraphs = 5000;
constexpr int RunsPerParagraph = 2;
constexpr int RunLength = 20;

TRichDocument sampleDocument() {
  const String Latin = QStringLiteral("abcdefghijklm");  // two thirds of a run
  const String Cyrillic = QString::fromUtf8("абвгдеж");  // one third
  TRichDocument D;
  for (int P = 0; P < Paragraphs; ++P) {
    TRichParagraph Para;
    Para.Alignment = TRichAlignment(P % 4);
    for (int R = 0; R < RunsPerParagraph; ++R) {
      TRichCharFormat F;
      F.Bold = R % 2;
      F.Italic = R % 3 == 0;
      F.HalfPoints = 20 + 2 * R;
      Para.Runs.push_back({F, (Latin + Cyrillic).left(RunLength)});
    }
    D.Paragraphs.push_back(std::move(Para));
  }
  return D;
}

const QByteArray& sampleRtf() {
  static const QByteArray Rtf = WriteRtf(sampleDocument());
  return Rtf;
}

// The yardstick: one pass that splits groups, control words and text.
int tokenize(const QByteArray& Rtf) {
  int Tokens = 0, Depth = 0;
  const char* P = Rtf.constData();
  const char* End = P + Rtf.size();
  while (P < End) {
    const char C = *P++;
    if (C == '{') {
      ++Depth;
    } else if (C == '}') {
      --Depth;
    } else if (C == '\\') {
      while (P < End && ((*P >= 'a' && *P <= 'z') || (*P >= 'A' && *P <= 'Z'))) ++P;
      while (P < End && (*P == '-' || (*P >= '0' && *P <= '9'))) ++P;
      if (P < End && *P == ' ') ++P;
    }
    ++Tokens;
  }
  return Tokens + Depth;
}

void BM_TokenizeRtf(benchmark::State& State) {
  const QByteArray& Rtf = sampleRtf();
  for (auto _ : State) benchmark::DoNotOptimize(tokenize(Rtf));
  State.counters["bytes"] = double(Rtf.size());
}
BENCHMARK(BM_TokenizeRtf)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State& State) {
  const QByteArray& Rtf = sampleRtf();
  for (auto _ : State) benchmark::DoNotOptimize(ReadRtf(Rtf));
  State.counters["bytes"] = double(Rtf.size());
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State& State) {
  const TRichDocument D = sampleDocument();
  for (auto _ : State) benchmark::DoNotOptimize(WriteRtf(D));
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

// The yardstick: the document's texts turned into bytes by Qt's encoder,
// with fixed control words where the writer puts its paragraph and run
// words, into a buffer of the writer's estimated size.
QByteArray encodePlainly(const TRichDocument& D, qsizetype Capacity) {
  QByteArray Out;
  Out.reserve(Capacity);
  Out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}\r\n";
  for (const TRichParagraph& P : D.Paragraphs) {
    Out += "\\pard\\ql";
    for (const TRichRun& R : P.Runs) {
      Out += "\\f0\\fs20\\b0\\i0\\ulnone\\strike0\\cf0 ";
      Out += R.Text.toUtf8();
    }
    Out += "\\par\r\n";
  }
  Out += '}';
  return Out;
}

void BM_PlainEncodeText(benchmark::State& State) {
  const TRichDocument D = sampleDocument();
  const qsizetype Capacity = sampleRtf().size();
  for (auto _ : State) benchmark::DoNotOptimize(encodePlainly(D, Capacity));
}
BENCHMARK(BM_PlainEncodeText)->Unit(benchmark::kMillisecond);

}  // namespace
