#include "chartlib/canvas/teeresample.h"

#include "chartlib/canvas/teecolors.h"
#include "platform/ui/graphics/bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// Loops over runs of a fixed length, which the compiler turns into vector
// code at any optimisation level; 16-bit operands let it use the SIMD
// multiply-adds of 16-bit lanes into 32-bit sums.
constexpr size_t Block = 16;
constexpr Integer TapBlock = 8;

// The windows of one axis: destination index I sums the Taps source indexes
// Left[I], Left[I] + 1, ... (before reflection) with Weights[I * Taps ...],
// zero past the window's own end.  Taps is a multiple of TapBlock, so every
// window is a whole number of vector runs.  A weight is at most 1024 in
// magnitude: 16 bits hold it.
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

// One channel of a source row as 16-bit values, reflected past both edges
// so that every window reads a plain run: Plane[P] is the row's pixel
// reflect(P - Margin).
class TPlanes {
public:
  TPlanes(const TWindows& Columns, Integer SourceCount)
      : Margin(std::max(-Columns.lowest(), Integer(0))),
        Length(size_t(Margin + std::max(Columns.highest() + 1, SourceCount))),
        Index(Length) {
    for (size_t P = 0; P < Length; ++P) Index[P] = reflect(Integer(P) - Margin, SourceCount);
    for (auto& Plane : Planes) Plane.resize(Length);
  }
  void load(const TRGB* Row) {
    for (size_t P = 0; P < Length; ++P) {
      const TRGB& Pixel = Row[Index[P]];
      Planes[0][P] = Pixel.Blue;
      Planes[1][P] = Pixel.Green;
      Planes[2][P] = Pixel.Red;
    }
  }
  const std::int16_t* at(int Channel, Integer Left) const { return Planes[Channel].data() + Margin + Left; }

private:
  Integer Margin;
  size_t Length;
  std::vector<Integer> Index;
  std::array<std::vector<std::int16_t>, 3> Planes;
};

Integer dot(const std::int16_t* __restrict In, const std::int16_t* __restrict Weights, Integer Taps) {
  Integer Sum = 0;
  for (Integer K = 0; K < Taps; K += TapBlock)
    for (Integer J = 0; J < TapBlock; ++J) Sum += Integer(In[K + J]) * Integer(Weights[K + J]);
  return Sum;
}

void addWeighted(Integer* __restrict Sums, const Byte* __restrict In, std::int16_t W, size_t Count) {
  size_t K = 0;
  for (; K + Block <= Count; K += Block)
    for (size_t J = 0; J < Block; ++J) Sums[K + J] += Integer(std::int16_t(In[K + J]) * W);
  for (; K < Count; ++K) Sums[K] += Integer(In[K]) * W;
}

void clampAll(Byte* __restrict Out, const Integer* __restrict Sums, size_t Count) {
  size_t K = 0;
  for (; K + Block <= Count; K += Block)
    for (size_t J = 0; J < Block; ++J) Out[K + J] = clampFixed(Sums[K + J]);
  for (; K < Count; ++K) Out[K] = clampFixed(Sums[K]);
}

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
  // the horizontal pass's result as plain rows: no device bitmap is needed
  // between the passes
  std::vector<TRGB> Mid(size_t(DW) * size_t(SH));
  const TWindows Columns = stretchWindows(SW, DW, TeeStretchScale(SW, DW), Linear);
  TPlanes Planes(Columns, SW);
  for (Integer Y = 0; Y < SH; ++Y) {
    Planes.load(Src[Y]);
    TRGB* Out = Mid.data() + size_t(Y) * size_t(DW);
    for (Integer I = 0; I < DW; ++I) {
      const std::int16_t* Weights = Columns.weightsOf(I);
      const Integer Left = Columns.Left[I];
      Out[I] = {clampFixed(dot(Planes.at(0, Left), Weights, Columns.Taps)),
                clampFixed(dot(Planes.at(1, Left), Weights, Columns.Taps)),
                clampFixed(dot(Planes.at(2, Left), Weights, Columns.Taps))};
    }
  }
  const TRGBArray Dst = TeeCalcScanLines(Dest);
  const TWindows Rows = stretchWindows(SH, DH, TeeStretchScale(SH, DH), Linear);
  // row by row rather than column by column, each channel of a row as one
  // run of bytes: the same sums, in a loop the compiler widens
  const size_t Channels = size_t(DW) * sizeof(TRGB);
  std::vector<Integer> Sums(Channels);
  for (Integer I = 0; I < DH; ++I) {
    std::fill(Sums.begin(), Sums.end(), 0);
    const std::int16_t* Weights = Rows.weightsOf(I);
    for (Integer K = 0; K < Rows.Taps; ++K) {
      if (Weights[K] == 0) continue;
      const Integer Row = reflect(Rows.Left[I] + K, SH);
      addWeighted(Sums.data(), reinterpret_cast<const Byte*>(Mid.data() + size_t(Row) * size_t(DW)), Weights[K],
                  Channels);
    }
    clampAll(reinterpret_cast<Byte*>(Dst[I]), Sums.data(), Channels);
  }
}
