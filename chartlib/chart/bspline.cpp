/*
 * Evaluates a cubic B-spline over 2D control points and uses it to fill a chart series with a
 * smoothed copy of its source. Changing a point, a knuckle or the interpolation mode discards the
 * vertices, and the next Value call lays them out again through Rebuild, solving a tridiagonal
 * system first when interpolating. TSmoothingFunction::AddPoints loads the source points into a
 * local spline, sets its mode and fragment count, then samples it at even steps from 0 to 1 into
 * the parent series. Points, knuckle flags and vertices count from 1, so slot 0 of the point and
 * flag lists stays unused.
 */
#include "chartlib/chart/bspline.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/typinfo.h"

#include <cmath>

namespace {

// Rows of the interpolation system: sub-diagonal, diagonal, super-diagonal.
struct TBand {
  // The defaults form an identity row, which leaves a vertex equal to its control point.
  double Lower = 0;
  double Diagonal = 1;
  double Upper = 0;
};

// The uniform cubic B-spline weight at distance A (0 <= A < 2) from a vertex.
double splineWeight(double A) {
  // Both branches give 1/6 at A = 1, so the curve has no jump there. At a whole position the
  // weights are 1/6, 2/3 and 1/6, which sum to 1; these are also the inner rows of splineSystem.
  if (A < 1) return 2.0 / 3.0 - A * A + A * A * A / 2;
  const double B = 2 - A;
  return B * B * B / 6;
}

bool sameVertex(const TVertex& A, const TVertex& B) {
  constexpr double Tolerance = 1e-5;
  return std::abs(A.X - B.X) < Tolerance && std::abs(A.Y - B.Y) < Tolerance;
}

// The system's rows 1..N: B-spline weights inside, identity at both ends and
// over every run of three equal vertices (a knuckle).
std::vector<TBand> splineSystem(const TVertexList& V, Integer N) {
  std::vector<TBand> Rows(size_t(N) + 1);
  for (Integer I = 2; I < N; ++I) Rows[size_t(I)] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
  // Centres run from 3 to N - 2. GetKnuckle never reports an end point, so the earliest triple
  // fills vertices 2 to 4. With three points and a knuckle in the middle, N is 5 and rows 2, 3 and
  // 4 become identity.
  Integer I = 3;
  while (I < N - 1) {
    // The test compares coordinates, not knuckle flags, so three consecutive control points at the
    // same place are treated like a knuckle.
    if (sameVertex(V[size_t(I)], V[size_t(I) - 1]) && sameVertex(V[size_t(I)], V[size_t(I) + 1])) {
      for (Integer J = I - 1; J <= I + 1; ++J) Rows[size_t(J)] = TBand{};
      I += 2;
    } else {
      ++I;
    }
  }
  return Rows;
}

// Gaussian elimination without pivoting, which on a tridiagonal system only
// ever touches the next row: the same arithmetic as the dense elimination,
// in O(N).
void solveTridiagonal(std::vector<TBand>& Rows, TVertexList& V, Integer N) {
  for (Integer I = 1; I < N; ++I) {
    TBand& Next = Rows[size_t(I) + 1];
    // The divisor cannot reach zero: a diagonal starts at 1 or 2/3 and each step takes little from
    // it. Row 3, for example, becomes 2/3 - 1/4 * 1/6 = 0.625.
    const double M = Next.Lower / Rows[size_t(I)].Diagonal;
    Next.Diagonal -= M * Rows[size_t(I)].Upper;
    V[size_t(I) + 1].X -= M * V[size_t(I)].X;
    V[size_t(I) + 1].Y -= M * V[size_t(I)].Y;
  }
  V[size_t(N)].X /= Rows[size_t(N)].Diagonal;
  V[size_t(N)].Y /= Rows[size_t(N)].Diagonal;
  for (Integer I = N - 1; I >= 1; --I) {
    const TBand& Row = Rows[size_t(I)];
    V[size_t(I)].X = (V[size_t(I)].X - Row.Upper * V[size_t(I) + 1].X) / Row.Diagonal;
    V[size_t(I)].Y = (V[size_t(I)].Y - Row.Upper * V[size_t(I) + 1].Y) / Row.Diagonal;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TBSpline

TBSpline::TBSpline(std::initializer_list<std::pair<float, float>> Points) {
  Clear();
  for (const auto& [X, Y] : Points) AddPoint(X, Y);
}

void TBSpline::AddPoint(double X, double Y) {
  // The lists hold one slot more than the capacity, so the first point makes six slots and goes
  // into slot 1.
  if (FNoPoints == FCapacity) setCapacity(FCapacity + 5);
  ++FNoPoints;
  FPointList[size_t(FNoPoints)] = {X, Y};
  SetBuild(false);
}

void TBSpline::Clear() {
  FVertexList.clear();
  FPointList.clear();
  FKnuckleList.clear();
  FNoPoints = 0;
  FNoVertices = 0;
  FBuild = false;
  // The capacity has to return to 0 together with the emptied lists, or the next AddPoint would
  // write into slots that no longer exist.
  FCapacity = 0;
  FInterpolated = false;
  FFragments = 100;
}

void TBSpline::Reserve(Integer Count) {
  if (Count > FCapacity) setCapacity(Count);
}

void TBSpline::setCapacity(Integer Value) {
  FCapacity = Value;
  if (Value <= 0) return;
  FPointList.resize(size_t(Value) + 1);
  // One flag per point, at the point's index; the points' own flags stay
  // (clearing them would drop every knuckle set before the list grew), the
  // new room has none.
  FKnuckleList.resize(size_t(Value) + 1, false);
}

void TBSpline::checkIndex(Integer Index) const {
  if (Index < 1 || Index > FNoPoints) TeeListIndexError(Index);
}

bool TBSpline::GetKnuckle(Integer Index) const {
  // An index at or beyond either end answers false instead of raising. SetKnuckle still stores a
  // flag for the last point, and it takes effect once another point follows.
  if (Index <= 1 || Index >= FNoPoints) return false;
  return FKnuckleList[size_t(Index)];
}

void TBSpline::SetKnuckle(Integer Index, bool Value) {
  checkIndex(Index);
  FKnuckleList[size_t(Index)] = Value;
  SetBuild(false);
}

TVertex TBSpline::GetPoint(Integer Index) const {
  checkIndex(Index);
  return FPointList[size_t(Index)];
}

void TBSpline::SetPoint(Integer Index, TVertex Value) {
  checkIndex(Index);
  FPointList[size_t(Index)] = Value;
  SetBuild(false);
}

void TBSpline::SetBuild(bool Value) {
  if (!Value && FBuild) {
    FVertexList.clear();
    FNoVertices = 0;
  }
  FBuild = Value;
}

void TBSpline::SetInterpolated(bool Value) {
  if (FInterpolated == Value) return;
  FInterpolated = Value;
  SetBuild(false);
}

// Changing the fragment count keeps the vertices, because Value does not use it.
void TBSpline::SetFragments(Integer Value) { FFragments = std::min(Value, MaxFragments); }

Integer TBSpline::NumberOfVertices() {
  if (!FBuild) Rebuild();
  return FNoVertices;
}

void TBSpline::layVertices() {
  FVertexList.clear();
  FNoVertices = FNoPoints;
  for (Integer I = 1; I <= FNoPoints; ++I)
    if (GetKnuckle(I)) FNoVertices += 2;
  FVertexList.reserve(size_t(FNoVertices) + 2);
  // The phantom slots at both ends are only placeholders here; Rebuild fills them once the real
  // vertices are final.
  FVertexList.emplace_back();
  for (Integer I = 1; I <= FNoPoints; ++I) {
    const TVertex& P = FPointList[size_t(I)];
    FVertexList.push_back(P);
    if (GetKnuckle(I)) FVertexList.insert(FVertexList.end(), {P, P});
  }
  FVertexList.emplace_back();
}

void TBSpline::solveInterpolation() {
  const Integer N = FNoVertices;
  // Both rows of a two-vertex system are identity, so there is nothing to solve.
  if (N <= 2) return;
  std::vector<TBand> Rows = splineSystem(FVertexList, N);
  solveTridiagonal(Rows, FVertexList, N);
}

void TBSpline::Rebuild() {
  if (FNoPoints > 1) {
    layVertices();
    if (FInterpolated) solveInterpolation();
    const size_t N = size_t(FNoVertices);
    // Each phantom mirrors the inner neighbour through the end vertex, which makes the curve start
    // and end exactly on the end vertices. With X of 0 and 3 the phantom is -3, and -3/6 + 0 + 3/6
    // = 0. It has to follow the solving, which moves the inner vertices.
    FVertexList[0] = {2 * FVertexList[1].X - FVertexList[2].X, 2 * FVertexList[1].Y - FVertexList[2].Y};
    FVertexList[N + 1] = {2 * FVertexList[N].X - FVertexList[N - 1].X, 2 * FVertexList[N].Y - FVertexList[N - 1].Y};
  }
  FBuild = true;
}

TVertex TBSpline::Value(double Parameter) {
  TVertex Result;
  if (FNoPoints < 2) return Result;
  if (!FBuild) Rebuild();
  const Integer N = FNoVertices;
  // Maps 0 .. 1 onto vertex positions 1 .. N. With N = 5 and Parameter 0.5, U is 3 and C is 2, so
  // vertices 2, 3 and 4 weigh 1/6, 2/3 and 1/6, and vertex 5, at distance 2, is skipped.
  const double U = (N - 1) * Parameter + 1;
  const double Start = std::max(0.0, std::trunc(U - 1));
  // A parameter outside 0 .. 1 (or not finite) reaches no vertex.
  if (!(Start <= N + 1)) return Result;
  const Integer C = Integer(Start);
  for (Integer I = std::min(C, N + 1); I <= std::min(C + 3, N + 1); ++I) {
    const double A = std::abs(I - U);
    if (A >= 2) continue;
    const double W = splineWeight(A);
    Result.X += FVertexList[size_t(I)].X * W;
    Result.Y += FVertexList[size_t(I)].Y * W;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TSmoothingFunction

TSmoothingFunction::TSmoothingFunction(TComponent* AOwner) : TTeeFunction(AOwner) {
  CanUsePeriod = false;
  SingleSource = true;
  SetPeriodValue(1);
}

void TSmoothingFunction::DescribeProperties(TPropertyTable& Props) {
  // These defaults repeat the initial values of FFactor and FInterpolate in the class, so change
  // them together.
  Props.Add("Factor", &TSmoothingFunction::Factor, &TSmoothingFunction::SetFactor).Default(4);
  Props.Add("Interpolate", &TSmoothingFunction::Interpolate, &TSmoothingFunction::SetInterpolate).Default(true);
}

String TSmoothingFunction::GetEditorClassName() const { return QStringLiteral("TSmoothFuncEditor"); }

void TSmoothingFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  if (Chart->SeriesCount() > 0) Chart->GetSeries(0)->FillSampleValues(10);
  if (TChartSeries* Parent = ParentSeries()) {
    Parent->SetTransparency(70);
    Parent->Pen()->SetWidth(10);
  }
  SetFactor(8);
}

void TSmoothingFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  if (!Parent) return;
  Parent->Clear();
  // The list orders are set while the parent is empty. With equal orientation the curve is kept
  // ascending by position and its values stay unsorted.
  if (!Parent->HasZValues()) {
    const bool SameOrientation = Parent->YMandatory == Source->YMandatory;
    Parent->NotMandatoryValueList()->SetOrder(SameOrientation ? loAscending : loNone);
    Parent->MandatoryValueList()->SetOrder(SameOrientation ? loNone : loAscending);
    Parent->CalcVisiblePoints = SameOrientation;
  }
  const Integer Count = Source->Count();
  if (Count == 0) return;
  TChartValueList* V = SourceValueList(Source);
  TChartValueList* Position = Parent->YMandatory ? Source->XValues() : Source->YValues();
  // P.X carries the position and P.Y the value, so a parent whose mandatory values are X gets them
  // swapped.
  auto add = [Parent](TVertex P) {
    if (Parent->YMandatory)
      Parent->AddXY(P.X, P.Y);
    else
      Parent->AddXY(P.Y, P.X);
  };
  // A spline of one point answers the zero vertex everywhere: the curve is
  // that point.
  if (Count == 1) return add({Position->GetValue(0), V->GetValue(0)});
  TBSpline Spline;
  Spline.Reserve(Count);
  for (Integer I = 0; I < Count; ++I) Spline.AddPoint(Position->GetValue(I), V->GetValue(I));
  Spline.SetInterpolated(FInterpolate);
  // The product is taken in 64 bits so a large source cannot overflow it before the cap. 100
  // points at factor 4 give 400 fragments, while 200 points would give 800 and are held to 600.
  Spline.SetFragments(Integer(std::min<long long>(TBSpline::MaxFragments, (long long)Count * FFactor)));
  const Integer Fragments = Spline.Fragments();
  // Both ends are included, so 400 fragments add 401 points. Count is at least 2 and Factor at
  // least 1 here, so Fragments is never 0.
  for (Integer K = 0; K <= Fragments; ++K) add(Spline.Value(double(K) / Fragments));
}

// ---------------------------------------------------------------------------
// registration

void InitializeSmoothingUnit() {
  TeeRegisterFunctionOnPage(TSmoothingFunction::StaticClass(), ChartMessage(cmGallerySmoothing),
                            ChartMessage(cmGalleryExtended), 1);
}

void FinalizeSmoothingUnit() {
  TeeUnregisterFunctions({TSmoothingFunction::StaticClass()});
  UnRegisterClass(TSmoothingFunction::StaticClass());
}
