#include "chartlib/canvas/teeresample.h"

#include "chartlib/canvas/teecolors.h"
#include "platform/ui/graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float LanczosRadius = 3.0f;
constexpr float LinearRadius = 1.0f;
constexpr float FixedOne = 1024.0f;   // weight of 1.0
constexpr Integer FixedShift = 10;
constexpr Integer FixedMax = 255 * 1024;  // a sum above it is white
constexpr double Pi = 3.141592653589793;
constexpr double PiThird = 1.0471975511965976;

// Every step in single precision: the weights, and so the pixels, depend on it.
float lanczos(float X) {
  if (X == 0) return 1;
  X = std::fabs(X);
  if (X >= LanczosRadius) return 0;
  const float A = float(Pi * X), B = float(X * PiThird);
  const float QA = float(std::sin(A) / A), QB = float(std::sin(B) / B);
  return QA * QB;
}

float linear(float X) {
  X = std::fabs(X);
  return X < 1 ? 1 - X : 0;
}

// Reflects an index about the source's edges until it lies inside: a single
// reflection is not enough when the window is wider than the source.
Integer reflect(Integer J, Integer Count) {
  while (J < 0 || J >= Count) J = J < 0 ? -J : 2 * Count - J - 1;
  return J;
}

// Branch-free, so the loops over whole rows stay vector loops.
Byte clampFixed(Integer Sum) { return Byte(std::clamp(Sum, Integer(0), FixedMax) >> FixedShift); }

// Windows are summed two taps at a time: one 16-bit multiply-add of a pair of
// source values by a pair of weights per channel (SSE2's pmaddwd).
constexpr Integer TapBlock = 2;

// The windows of one axis: destination index I sums the Taps source indexes
// Left[I], Left[I] + 1, ... (before reflection) with Weights[I * Taps ...],
// zero past the window's own end.  Taps is even.  A weight is at most 1024
// in magnitude: 16 bits hold it.
struct TWindows {
  Integer Taps = 0;
  std::vector<Integer> Left;
  std::vector<std::int16_t> Weights;

  const std::int16_t* weightsOf(Integer I) const { return Weights.data() + size_t(I) * size_t(Taps); }
  Integer lowest() const { return Left.empty() ? 0 : *std::min_element(Left.begin(), Left.end()); }
  Integer highest() const { return Left.empty() ? 0 : *std::max_element(Left.begin(), Left.end()) + Taps - 1; }
};

TWindows stretchWindows(Integer SourceCount, Integer DestCount, float Scale, bool Linear) {
  const float Radius = Linear ? LinearRadius : LanczosRadius;
  float (*Kernel)(float) = Linear ? linear : lanczos;
  const float Inverse = float(1.0 / Scale);
  const float Width = Radius * Inverse;
  const float Factor = Scale >= 1 ? FixedOne : Scale * FixedOne;
  TWindows Result;
  Result.Left.resize(size_t(std::max(DestCount, Integer(0))));
  std::vector<Integer> Right(Result.Left.size());
  for (Integer I = 0; I < DestCount; ++I) {
    const float Centre = float(I) * Inverse;
    Result.Left[I] = Integer(std::floor(Centre - Width));
    Right[I] = Integer(std::ceil(Centre + Width));
    Result.Taps = std::max(Result.Taps, Right[I] - Result.Left[I] + 1);
  }
  Result.Taps = (Result.Taps + TapBlock - 1) / TapBlock * TapBlock;
  Result.Weights.assign(Result.Left.size() * size_t(Result.Taps), 0);
  for (Integer I = 0; I < DestCount; ++I) {
    const float Centre = float(I) * Inverse;
    std::int16_t* Weights = Result.Weights.data() + size_t(I) * size_t(Result.Taps);
    for (Integer J = Result.Left[I]; J <= Right[I]; ++J) {
      float X = Centre - float(J);
      if (Scale < 1) X *= Scale;
      Weights[J - Result.Left[I]] = std::int16_t(std::nearbyint(Factor * Kernel(X)));
    }
  }
  return Result;
}

// Two 16-bit weights in one 32-bit word, the first in the low half: the
// operand of one multiply-add over a pair of taps.
std::int32_t weightPair(std::int16_t First, std::int16_t Second) {
  return std::int32_t(std::uint32_t(std::uint16_t(First)) | (std::uint32_t(std::uint16_t(Second)) << 16));
}

// Every window's weights as pairs, window after window.
std::vector<std::int32_t> weightPairs(const TWindows& W) {
  std::vector<std::int32_t> Pairs(W.Weights.size() / 2);
  for (size_t J = 0; J < Pairs.size(); ++J) Pairs[J] = weightPair(W.Weights[2 * J], W.Weights[2 * J + 1]);
  return Pairs;
}

// A source row as overlapping pairs of neighbours, reflected past both edges
// so that every window reads a plain run.  Pair P holds the row's pixels
// p = reflect(P - Margin) and q = reflect(P + 1 - Margin) as eight 16-bit
// values: p.Blue, q.Blue, p.Green, q.Green, p.Red, q.Red, 0, 0.  Tap pair J
// of a window starting at Left is pair Margin + Left + 2 J.
class TPairRow {
public:
  static constexpr size_t Lanes = 8;

  TPairRow(const TWindows& Columns, Integer SourceCount)
      : Margin(std::max(-Columns.lowest(), Integer(0))),
        Length(size_t(Margin + std::max(Columns.highest() + 1, SourceCount))),
        Index(Length + 1),
        Pairs(Length * Lanes) {
    for (size_t P = 0; P <= Length; ++P) Index[P] = reflect(Integer(P) - Margin, SourceCount);
  }
  void load(const TRGB* Row) {
    std::int16_t* Out = Pairs.data();
    const TRGB* Next = &Row[Index[0]];
    for (size_t P = 0; P < Length; ++P, Out += Lanes) {
      const TRGB* Pixel = Next;
      Next = &Row[Index[P + 1]];
      Out[0] = Pixel->Blue;
      Out[1] = Next->Blue;
      Out[2] = Pixel->Green;
      Out[3] = Next->Green;
      Out[4] = Pixel->Red;
      Out[5] = Next->Red;
    }
  }
  const std::int16_t* at(Integer Left) const { return Pairs.data() + size_t(Margin + Left) * Lanes; }

private:
  Integer Margin;
  size_t Length;
  std::vector<Integer> Index;
  std::vector<std::int16_t> Pairs;  // the two zero lanes of each pair stay zero
};

// The row indexes and weight pairs of one destination row's window, the
// zero weights left out and an odd tap paired with a zero weight.
void rowTaps(const TWindows& Rows, Integer I, Integer SourceCount, std::vector<Integer>& Sources,
             std::vector<std::int32_t>& Pairs) {
  Sources.clear();
  Pairs.clear();
  const std::int16_t* Weights = Rows.weightsOf(I);
  std::int16_t Pending = 0;
  for (Integer K = 0; K < Rows.Taps; ++K) {
    if (Weights[K] == 0) continue;
    Sources.push_back(reflect(Rows.Left[I] + K, SourceCount));
    if (Sources.size() % 2 == 0)
      Pairs.push_back(weightPair(Pending, Weights[K]));
    else
      Pending = Weights[K];
  }
  if (Sources.size() % 2 == 0) return;
  Sources.push_back(Sources.back());
  Pairs.push_back(weightPair(Pending, 0));
}

#if defined(__SSE2__)

// One destination pixel of the horizontal pass: Count tap pairs from Pairs
// (a TPairRow run) summed per channel, clamped, and its B, G, R bytes written
// to Out together with one byte past them.
void stretchPixel(Byte* Out, const std::int16_t* Pairs, const std::int32_t* Weights, Integer Count) {
  __m128i Sum = _mm_setzero_si128();
  for (Integer J = 0; J < Count; ++J, Pairs += 2 * TPairRow::Lanes) {
    const __m128i Values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pairs));
    Sum = _mm_add_epi32(Sum, _mm_madd_epi16(Values, _mm_set1_epi32(Weights[J])));
  }
  // the shift then the saturating packs clamp as clampFixed does: a sum
  // below 0 shifts to -1 or less, one above FixedMax to 255 or more
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srai_epi32(Sum, FixedShift), Zero), Zero);
  const std::int32_t Pixel = _mm_cvtsi128_si32(Bytes);
  std::memcpy(Out, &Pixel, sizeof Pixel);
}

// Out[K] for K < Count: the rows Sources summed at K with the weight pairs,
// each pair weighing two consecutive rows, and clamped.
void stretchRow(Byte* Out, const std::vector<const Byte*>& Sources, const std::vector<std::int32_t>& Pairs,
                size_t Count) {
  constexpr size_t Block = 16;
  const __m128i Zero = _mm_setzero_si128();
  size_t K = 0;
  for (; K + Block <= Count; K += Block) {
    __m128i Sum[4] = {Zero, Zero, Zero, Zero};
    for (size_t J = 0; J < Pairs.size(); ++J) {
      const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Sources[2 * J] + K));
      const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Sources[2 * J + 1] + K));
      const __m128i W = _mm_set1_epi32(Pairs[J]);
      const __m128i Low = _mm_unpacklo_epi8(A, Zero), LowB = _mm_unpacklo_epi8(B, Zero);
      const __m128i High = _mm_unpackhi_epi8(A, Zero), HighB = _mm_unpackhi_epi8(B, Zero);
      Sum[0] = _mm_add_epi32(Sum[0], _mm_madd_epi16(_mm_unpacklo_epi16(Low, LowB), W));
      Sum[1] = _mm_add_epi32(Sum[1], _mm_madd_epi16(_mm_unpackhi_epi16(Low, LowB), W));
      Sum[2] = _mm_add_epi32(Sum[2], _mm_madd_epi16(_mm_unpacklo_epi16(High, HighB), W));
      Sum[3] = _mm_add_epi32(Sum[3], _mm_madd_epi16(_mm_unpackhi_epi16(High, HighB), W));
    }
    const __m128i Words0 = _mm_packs_epi32(_mm_srai_epi32(Sum[0], FixedShift), _mm_srai_epi32(Sum[1], FixedShift));
    const __m128i Words1 = _mm_packs_epi32(_mm_srai_epi32(Sum[2], FixedShift), _mm_srai_epi32(Sum[3], FixedShift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + K), _mm_packus_epi16(Words0, Words1));
  }
  for (; K < Count; ++K) {
    Integer Sum = 0;
    for (size_t J = 0; J < Pairs.size(); ++J)
      Sum += Integer(Sources[2 * J][K]) * std::int16_t(Pairs[J]) + Integer(Sources[2 * J + 1][K]) * (Pairs[J] >> 16);
    Out[K] = clampFixed(Sum);
  }
}

#else

// The same sums as the SSE2 kernels, channel by channel.
void stretchPixel(Byte* Out, const std::int16_t* Pairs, const std::int32_t* Weights, Integer Count) {
  Integer Sum[3] = {0, 0, 0};
  for (Integer J = 0; J < Count; ++J, Pairs += 2 * TPairRow::Lanes)
    for (int C = 0; C < 3; ++C)
      Sum[C] += Integer(Pairs[2 * C]) * std::int16_t(Weights[J]) + Integer(Pairs[2 * C + 1]) * (Weights[J] >> 16);
  for (int C = 0; C < 3; ++C) Out[C] = clampFixed(Sum[C]);
}

void stretchRow(Byte* Out, const std::vector<const Byte*>& Sources, const std::vector<std::int32_t>& Pairs,
                size_t Count) {
  for (size_t K = 0; K < Count; ++K) {
    Integer Sum = 0;
    for (size_t J = 0; J < Pairs.size(); ++J)
      Sum += Integer(Sources[2 * J][K]) * std::int16_t(Pairs[J]) + Integer(Sources[2 * J + 1][K]) * (Pairs[J] >> 16);
    Out[K] = clampFixed(Sum);
  }
}

#endif

}  // namespace

float TeeStretchScale(Integer SourceCount, Integer DestCount) {
  return float(double(DestCount - 1) / double(SourceCount - 1));
}

std::vector<TStretchContributors> TeeStretchContributions(Integer SourceCount, Integer DestCount, float Scale,
                                                          bool Linear) {
  const TWindows Windows = stretchWindows(SourceCount, DestCount, Scale, Linear);
  std::vector<TStretchContributors> Lists(Windows.Left.size());
  for (size_t I = 0; I < Lists.size(); ++I) {
    const std::int16_t* Weights = Windows.weightsOf(Integer(I));
    for (Integer K = 0; K < Windows.Taps; ++K)
      if (Weights[K] != 0) Lists[I].push_back({reflect(Windows.Left[I] + K, SourceCount), Weights[K]});
  }
  return Lists;
}

Integer TeeStretchListCapacity(float XScale, float YScale, bool Linear) {
  const float Radius = Linear ? LinearRadius : LanczosRadius;
  return Integer(std::trunc(2.0 * Radius / std::min(XScale, YScale))) + 3;
}

void TeeSmoothStretch(TBitmap* Source, TBitmap* Dest) { TeeSmoothStretch(Source, Dest, /*Linear=*/false); }

void TeeSmoothStretch(TBitmap* Source, TBitmap* Dest, bool Linear) {
  if (!Source || !Dest) return;
  const Integer SW = Source->Width(), SH = Source->Height(), DW = Dest->Width(), DH = Dest->Height();
  if (SW <= 1 || SH <= 1 || DW <= 1 || DH <= 1) return;
  const TRGBArray Src = TeeCalcScanLines(Source);
  // the horizontal pass's result as plain rows, with room for the byte
  // written past the last pixel; every byte is written before it is read
  const size_t Channels = size_t(DW) * sizeof(TRGB);
  const std::unique_ptr<Byte[]> Mid = std::make_unique_for_overwrite<Byte[]>(Channels * size_t(SH) + 1);
  const TWindows Columns = stretchWindows(SW, DW, TeeStretchScale(SW, DW), Linear);
  const std::vector<std::int32_t> ColumnWeights = weightPairs(Columns);
  const Integer TapPairs = Columns.Taps / 2;
  TPairRow Pairs(Columns, SW);
  for (Integer Y = 0; Y < SH; ++Y) {
    Pairs.load(Src[Y]);
    Byte* Out = Mid.get() + size_t(Y) * Channels;
    for (Integer I = 0; I < DW; ++I, Out += sizeof(TRGB))
      stretchPixel(Out, Pairs.at(Columns.Left[I]), ColumnWeights.data() + size_t(I) * size_t(TapPairs), TapPairs);
  }
  // row by row rather than column by column, a row's channels as one run of
  // bytes: the same sums, each weight applied across the whole row
  const TRGBArray Dst = TeeCalcScanLines(Dest);
  const TWindows Rows = stretchWindows(SH, DH, TeeStretchScale(SH, DH), Linear);
  std::vector<Integer> Taps;
  std::vector<std::int32_t> RowWeights;
  std::vector<const Byte*> Sources;
  for (Integer I = 0; I < DH; ++I) {
    rowTaps(Rows, I, SH, Taps, RowWeights);
    Sources.clear();
    for (Integer Row : Taps) Sources.push_back(Mid.get() + size_t(Row) * Channels);
    stretchRow(reinterpret_cast<Byte*>(Dst[I]), Sources, RowWeights, Channels);
  }
}
