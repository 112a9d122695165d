// Smoothing 20,000 points (the smoothing function's work at Factor 4: the
// spline's interpolation solve and its 601 samples) beside a plain
// tridiagonal solve of the same size in the same run.
// Goal: at most 3 x BM_PlainTridiagonalSolve and 50 ms absolute.
#include "chartlib/chart/bspline.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <vector>

namespace {

constexpr int PointCount = 20000;

double sampleY(int I) { return std::sin(I * 0.01) * 100 + (I % 7); }

void BM_Smoothing(benchmark::State& State) {
  for (auto _ : State) {
    TBSpline Spline;
    Spline.Reserve(PointCount);
    for (int I = 0; I < PointCount; ++I) Spline.AddPoint(I, sampleY(I));
    Spline.SetInterpolated(true);
    Spline.SetFragments(PointCount * 4);
    const int Fragments = Spline.Fragments();
    double Sum = 0;
    for (int K = 0; K <= Fragments; ++K) Sum += Spline.Value(double(K) / Fragments).Y;
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMillisecond);

// The yardstick: the same points copied in and the 1/6, 2/3, 1/6 system
// solved by the Thomas algorithm on both coordinates.
void BM_PlainTridiagonalSolve(benchmark::State& State) {
  for (auto _ : State) {
    std::vector<double> X(PointCount), Y(PointCount), Diagonal(PointCount, 2.0 / 3.0);
    for (int I = 0; I < PointCount; ++I) {
      X[I] = I;
      Y[I] = sampleY(I);
    }
    Diagonal.front() = Diagonal.back() = 1;
    for (int I = 1; I < PointCount; ++I) {
      const double Lower = I == PointCount - 1 ? 0 : 1.0 / 6.0;
      const double Upper = I == 1 ? 0 : 1.0 / 6.0;
      const double M = Lower / Diagonal[I - 1];
      Diagonal[I] -= M * Upper;
      X[I] -= M * X[I - 1];
      Y[I] -= M * Y[I - 1];
    }
    for (int I = PointCount - 2; I >= 0; --I) {
      const double Upper = I == 0 ? 0 : 1.0 / 6.0;
      X[I] = (X[I] - Upper * X[I + 1]) / Diagonal[I];
      Y[I] = (Y[I] - Upper * Y[I + 1]) / Diagonal[I];
    }
    benchmark::DoNotOptimize(X.data());
    benchmark::DoNotOptimize(Y.data());
  }
}
BENCHMARK(BM_PlainTridiagonalSolve)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process, so that neither side pays for the
  // kernel mapping fresh pages on every run (the spline's lists are larger
  // than the yardstick's, and page faults would swamp the arithmetic).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
