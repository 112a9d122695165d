/*
 * Checks the spline class TBSpline and TSmoothingFunction, which fills a series with samples of a
 * smoothed curve. The spline is tested on small worked cases and settings first, then against a
 * reference that shares no code with it: denseSolve finds the vertices and curveFrom evaluates the
 * curve they give. The smoothing tests chain a source series to a second one through the function
 * and look at sample counts, positions and list orders. Points of TBSpline count from 1, those of
 * a series from 0.
 */
#include "chartlib/chart/bspline.h"

#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/series.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <vector>

namespace {

// The interpolation system solved the straightforward way: the N x N matrix
// and Gaussian elimination without pivoting over every later row.
std::vector<TVertex> denseSolve(std::vector<TVertex> V, const std::vector<bool>& IdentityRow) {
  const size_t N = V.size();
  std::vector<std::vector<double>> M(N, std::vector<double>(N, 0));
  for (size_t I = 0; I < N; ++I) {
    // The end rows and the knuckle rows say vertex = point. Taking the ends here also keeps I - 1
    // and I + 1 below inside the matrix.
    if (I == 0 || I == N - 1 || IdentityRow[I]) {
      M[I][I] = 1;
      continue;
    }
    // The weights a uniform cubic B-spline gives at a vertex to its neighbours and itself, the
    // same ones curveFrom gets for distances 1, 0 and 1. Solving for them makes the curve pass the
    // points.
    M[I][I - 1] = 1.0 / 6;
    M[I][I] = 2.0 / 3;
    M[I][I + 1] = 1.0 / 6;
  }
  for (size_t I = 0; I < N; ++I)
    for (size_t J = I + 1; J < N; ++J) {
      // No pivoting is needed: 2/3 outweighs the two sixths beside it, so the diagonal never
      // becomes zero.
      const double F = M[J][I] / M[I][I];
      for (size_t K = 0; K < N; ++K) M[J][K] -= F * M[I][K];
      V[J].X -= F * V[I].X;
      V[J].Y -= F * V[I].Y;
    }
  V[N - 1].X /= M[N - 1][N - 1];
  V[N - 1].Y /= M[N - 1][N - 1];
  for (size_t I = N - 1; I-- > 0;) {
    V[I].X = (V[I].X - M[I][I + 1] * V[I + 1].X) / M[I][I];
    V[I].Y = (V[I].Y - M[I][I + 1] * V[I + 1].Y) / M[I][I];
  }
  return V;
}

// The curve at t from vertices V[1..N] with their phantom ends.
TVertex curveFrom(const std::vector<TVertex>& Inner, double T) {
  // A placeholder at index 0 shifts the inner vertices to 1..N; it gets its value once they are
  // in.
  std::vector<TVertex> V{{}};
  V.insert(V.end(), Inner.begin(), Inner.end());
  const size_t N = Inner.size();
  // Mirroring the neighbour in the end vertex makes the curve end there: (V[N-1] + 4 V[N] + 2 V[N]
  // - V[N-1]) / 6 = V[N]. This takes at least two inner vertices.
  V.push_back({2 * V[N].X - V[N - 1].X, 2 * V[N].Y - V[N - 1].Y});
  V[0] = {2 * V[1].X - V[2].X, 2 * V[1].Y - V[2].Y};
  // T from 0 to 1 runs over the vertex positions 1 to N; with 8 vertices T = 1/7 is position 2.
  const double U = (N - 1) * T + 1;
  TVertex R;
  for (size_t I = 0; I < V.size(); ++I) {
    const double A = std::abs(double(I) - U);
    // Both pieces give 1/6 at distance 1, and from distance 2 on the weight is 0, so at most four
    // vertices shape a point of the curve.
    const double W = A < 1 ? 2.0 / 3 - A * A + A * A * A / 2 : A < 2 ? std::pow(2 - A, 3) / 6 : 0;
    R.X += V[I].X * W;
    R.Y += V[I].Y * W;
  }
  return R;
}

TEST(BSplineTest, ValuesOfTheDocumentedCases) {
  TBSpline Straight({{0, 0}, {10, 10}});
  EXPECT_EQ(Straight.Value(0), (TVertex{0, 0}));
  EXPECT_EQ(Straight.Value(1), (TVertex{10, 10}));
  EXPECT_NEAR(Straight.Value(0.5).X, 5, 1e-12);
  EXPECT_NEAR(Straight.Value(0.5).Y, 5, 1e-12);

  TBSpline Arch({{0, 0}, {1, 1}, {2, 0}});
  Arch.SetInterpolated(true);
  EXPECT_NEAR(Arch.Value(0.5).X, 1, 1e-12);
  EXPECT_NEAR(Arch.Value(0.5).Y, 1, 1e-12);
  EXPECT_NEAR(Arch.Value(0).Y, 0, 1e-12);
  EXPECT_NEAR(Arch.Value(1).X, 2, 1e-12);
  // Now the points themselves serve as vertices, and the middle one counts for only 2/3: the
  // height is about 0.67 instead of 1.
  Arch.SetInterpolated(false);
  EXPECT_LT(Arch.Value(0.5).Y, 1) << "approaching only";

  TBSpline Few;
  EXPECT_EQ(Few.Value(0.5), TVertex{});
  Few.AddPoint(3, 4);
  EXPECT_EQ(Few.Value(0.5), TVertex{}) << "one point answers the zero vertex";
  EXPECT_EQ(Few.NumberOfVertices(), 0);
}

TEST(BSplineTest, KnucklesAndSettings) {
  TBSpline S({{0, 0}, {5, 10}, {10, 0}});
  S.SetKnuckle(2, true);
  // A knuckle puts its point in three times, 3 + 2 = 5 vertices. At T = 0.5 the weights 1/6, 2/3
  // and 1/6 all fall on copies of the same point, which is why the curve meets it without
  // interpolation.
  EXPECT_EQ(S.NumberOfVertices(), 5);
  EXPECT_TRUE(S.Build());
  // the curve has a corner at the knuckle: it passes through it
  EXPECT_NEAR(S.Value(0.5).X, 5, 1e-12);
  EXPECT_NEAR(S.Value(0.5).Y, 10, 1e-12);
  S.SetKnuckle(1, true);
  EXPECT_FALSE(S.GetKnuckle(1)) << "never on the first point";
  EXPECT_FALSE(S.Build());
  // Valid indices are 1 to Count, so both 4 and 0 are out of range here.
  EXPECT_THROW(S.SetKnuckle(4, true), EListError);
  EXPECT_THROW(S.GetPoint(0), EListError);
  S.SetPoint(3, {20, 0});
  EXPECT_EQ(S.GetPoint(3), (TVertex{20, 0}));

  // The number of fragments is capped at 600. Clear below resets it to 100 along with the
  // interpolation flag and the points.
  S.SetFragments(1000);
  EXPECT_EQ(S.Fragments(), 600);
  S.Clear();
  EXPECT_EQ(S.Count(), 0);
  EXPECT_EQ(S.Fragments(), 100);
  EXPECT_FALSE(S.Interpolated());
  for (int I = 0; I < 12; ++I) S.AddPoint(I, I * I);
  EXPECT_EQ(S.Count(), 12) << "capacity grows as needed";
  EXPECT_EQ(S.GetPoint(12), (TVertex{11, 121}));
}

TEST(BSplineTest, KnucklesStayWhenTheListsGrow) {
  TBSpline S({{0, 0}, {5, 10}, {10, 0}});
  S.SetKnuckle(2, true);
  // past the first five points the lists grow, and again after a reserve
  for (int I = 0; I < 5; ++I) S.AddPoint(20 + I, 0);
  S.Reserve(100);
  S.AddPoint(30, 0);
  EXPECT_TRUE(S.GetKnuckle(2));
  // The neighbour is checked too, so that a flag moved by one place would show.
  EXPECT_FALSE(S.GetKnuckle(3));
  EXPECT_EQ(S.NumberOfVertices(), 11) << "nine points, one of them three times";
  EXPECT_EQ(S.GetPoint(9), (TVertex{30, 0}));
}

// The linear solve gives the dense elimination's vertices, knuckles
// included, to 1e-12.
TEST(BSplineTest, BandedSolveMatchesTheDenseOne) {
  const std::vector<TVertex> Points{{0, 3}, {1, -2}, {2.5, 7}, {3, 7}, {4, 1}, {6, 0}, {7, 4}, {9, -3}};
  for (bool Knuckle : {false, true}) {
    SCOPED_TRACE(Knuckle ? "with a knuckle" : "plain");
    TBSpline S;
    for (const TVertex& P : Points) S.AddPoint(P.X, P.Y);
    S.SetInterpolated(true);
    std::vector<TVertex> Laid;
    std::vector<bool> Identity;
    for (size_t I = 0; I < Points.size(); ++I) {
      // Index 4 here is point 5 for SetKnuckle below. All three copies get identity rows, which
      // pins their vertices to the point.
      const bool K = Knuckle && I == 4;
      Laid.insert(Laid.end(), K ? 3 : 1, Points[I]);
      Identity.insert(Identity.end(), K ? 3 : 1, K);
    }
    if (Knuckle) S.SetKnuckle(5, true);
    const std::vector<TVertex> Dense = denseSolve(Laid, Identity);
    // 1/64 is exact in binary, so the sum reaches 1 without rounding and the end of the curve is
    // compared as well.
    for (double T = 0; T <= 1; T += 1.0 / 64) {
      const TVertex Expected = curveFrom(Dense, T);
      const TVertex Got = S.Value(T);
      EXPECT_NEAR(Got.X, Expected.X, 1e-12) << T;
      EXPECT_NEAR(Got.Y, Expected.Y, 1e-12) << T;
    }
    // every control point lies on the curve
    EXPECT_NEAR(S.Value(3.0 / (S.NumberOfVertices() - 1)).Y, 7, 1e-12);
  }
}

// ---------------------------------------------------------------------------
// the smoothing function

class SmoothingTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  TChartSeries* source(Integer Count, bool Horizontal = false) {
    auto* S = new TChartSeries(Form);
    if (Horizontal) S->SetHorizontalMandatory();
    // The values repeat 0, 2, 4, 1, 3, uneven enough for a smoothed curve to differ from the
    // points.
    for (Integer I = 0; I < Count; ++I) S->AddXY(I, (I * 7) % 5);
    Chart->AddSeries(S);
    return S;
  }
  TChartSeries* smoothed(TChartSeries* Source, Integer Factor, bool Horizontal = false) {
    auto* S = new TChartSeries(Form);
    if (Horizontal) S->SetHorizontalMandatory();
    Chart->AddSeries(S);
    Function = new TSmoothingFunction(Form);
    // The factor is set before the data source arrives, so the samples are counted with it.
    // Function keeps pointing at the latest call's function.
    Function->SetFactor(Factor);
    S->SetFunction(Function);
    S->SetDataSource(Source);
    return S;
  }

  TTestAxisPanel* Chart = nullptr;
  TSmoothingFunction* Function = nullptr;
};

TEST_F(SmoothingTest, SampleCounts) {
  struct Case {
    Integer Points, Factor, Expected;
  } Cases[] = {{10, 4, 41}, {200, 4, 601}, {10, 0, 11}, {10, -3, 11}, {2, 1, 3}, {0, 4, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Points << " points, factor " << C.Factor);
    TChartSeries* S = smoothed(source(C.Points), C.Factor);
    EXPECT_EQ(S->Count(), C.Expected);
    EXPECT_GE(Function->Factor(), 1);
  }
}

TEST_F(SmoothingTest, DefaultsAndCurve) {
  TSmoothingFunction F(nullptr);
  EXPECT_FALSE(F.CanUsePeriod);
  EXPECT_TRUE(F.SingleSource);
  EXPECT_TRUE(F.Interpolate());
  EXPECT_EQ(F.Factor(), 4);
  EXPECT_EQ(F.Period(), 1);
  EXPECT_EQ(F.GetEditorClassName(), "TSmoothFuncEditor");

  // 4 points, 12 fragments: interpolated, every fourth sample is a point
  TChartSeries* Source = source(4);
  TChartSeries* S = smoothed(Source, 3);
  ASSERT_EQ(S->Count(), 13);
  for (Integer I = 0; I < 4; ++I) {
    EXPECT_NEAR(S->XValue(I * 4), Source->XValue(I), 1e-9);
    EXPECT_NEAR(S->YValue(I * 4), Source->YValue(I), 1e-9);
  }
  EXPECT_EQ(S->XValues()->Order(), loAscending);
  EXPECT_EQ(S->YValues()->Order(), loNone);
  Function->SetInterpolate(false);
  EXPECT_EQ(S->Count(), 13) << "recalculated";
  // Sample 8 is at the third point, whose value 4 has the neighbours 2 and 1: (2 + 4 * 4 + 1) / 6
  // is about 3.17.
  EXPECT_GT(std::abs(S->YValue(8) - Source->YValue(2)), 0.1) << "approaching only";
}

TEST_F(SmoothingTest, OnePointAndHorizontalParents) {
  TChartSeries* One = smoothed(source(1), 4);
  // The usual count would be 1 * 4 + 1 = 5; a spline of one point has no curve to sample.
  ASSERT_EQ(One->Count(), 1) << "the point itself, not a curve at the origin";
  EXPECT_EQ(One->XValue(0), 0);
  EXPECT_EQ(One->YValue(0), 0);

  // values along X at the positions 0, 1, 2; the curve passes (9, 1)
  auto* Source = new TChartSeries(Form);
  Source->SetHorizontalMandatory();
  for (auto [Value, Position] : {std::pair{0.0, 0.0}, {9.0, 1.0}, {4.0, 2.0}}) Source->AddXY(Value, Position);
  Chart->AddSeries(Source);
  TChartSeries* Horizontal = smoothed(Source, 2, true);
  // 3 * 2 + 1 = 7 samples, so sample 3 is halfway and falls on the middle point.
  ASSERT_EQ(Horizontal->Count(), 7);
  EXPECT_NEAR(Horizontal->XValue(3), 9, 1e-9);
  EXPECT_NEAR(Horizontal->YValue(3), 1, 1e-9);
  EXPECT_EQ(Horizontal->YValues()->Order(), loAscending);
  EXPECT_TRUE(Horizontal->CalcVisiblePoints);

  // a vertical source smoothed into a horizontal series: position ordered
  TChartSeries* Crossed = smoothed(source(3), 2, true);
  EXPECT_EQ(Crossed->XValues()->Order(), loAscending);
  EXPECT_EQ(Crossed->YValues()->Order(), loNone);
  EXPECT_FALSE(Crossed->CalcVisiblePoints);
}

TEST_F(SmoothingTest, RegisteredOnTheExtendedPage) {
  // Emptying the shared list first makes the smoothing entry number 0 and lets the count return to
  // 0 at the end.
  TeeFreeSeriesTypes();
  InitializeSmoothingUnit();
  TTeeSeriesType* Entry = TeeSeriesTypesList()->Get(0);
  EXPECT_EQ(Entry->FunctionClass, TSmoothingFunction::StaticClass());
  EXPECT_EQ(Entry->Caption(), "Smoothing");
  EXPECT_EQ(*Entry->GalleryPage, "Extended");
  EXPECT_EQ(Entry->NumGallerySeries, 1);
  FinalizeSmoothingUnit();
  EXPECT_EQ(TeeSeriesTypesList()->Count(), 0);
}

TEST_F(SmoothingTest, TwentyThousandPoints) {
  TChartSeries* S = smoothed(source(20000), 4);
  // 80000 fragments are cut to 600, while the interpolation still has to solve for all 20000
  // points.
  EXPECT_EQ(S->Count(), 601);
  for (Integer I = 0; I < S->Count(); ++I) ASSERT_TRUE(std::isfinite(S->YValue(I))) << I;
}

}  // namespace
