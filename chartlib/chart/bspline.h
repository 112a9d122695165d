// A uniform cubic B-spline through (Interpolated) or near a list of 2D
// control points, and the smoothing function that samples one over the
// points of its single source series.
//
// Control points, knuckles and vertices are indexed from 1.  The vertex list
// carries one phantom vertex before the first and one after the last.  With
// Interpolated the vertices solve the spline's weight system, which is
// tridiagonal (1/6, 2/3, 1/6 inside, identity rows at the ends and at
// knuckles), so it is solved in linear time and memory.
#pragma once

#include "chartlib/engine/teefunction.h"
#include "platform/rtl/units.h"

#include <vector>

struct TVertex {
  double X = 0;
  double Y = 0;
  bool operator==(const TVertex&) const = default;
};
using TVertexList = std::vector<TVertex>;
using T2DPointList = std::vector<TVertex>;
using TKnuckleList = std::vector<bool>;

class TBSpline : public TObject {
  RTL_CLASS(TBSpline, TObject)
public:
  TBSpline() { Clear(); }
  // Each (x, y) pair is added in order, without knuckles.
  explicit TBSpline(std::initializer_list<std::pair<float, float>> Points);

  void AddPoint(double X, double Y);
  // No points, no vertices, not interpolated, 100 fragments.
  void Clear();
  // The curve at Parameter 0 .. 1 (the first to the last vertex); the zero
  // vertex for fewer than two points.
  TVertex Value(double Parameter);
  void Rebuild();

  // Points are 1 .. Count; another index raises EListError.  The first and
  // last point never answer a knuckle.
  bool GetKnuckle(Integer Index) const;
  void SetKnuckle(Integer Index, bool Value);
  TVertex GetPoint(Integer Index) const;
  void SetPoint(Integer Index, TVertex Value);

  Integer Count() const { return FNoPoints; }
  // Room for Count control points in all, so that adding them does not grow
  // the lists five points at a time.
  void Reserve(Integer Count);
  bool Build() const { return FBuild; }
  // False discards the vertices.
  void SetBuild(bool Value);
  bool Interpolated() const { return FInterpolated; }
  void SetInterpolated(bool Value);
  Integer Fragments() const { return FFragments; }
  // At most MaxFragments.
  void SetFragments(Integer Value);
  // Rebuilds first when needed.
  Integer NumberOfVertices();
  static constexpr Integer MaxFragments = 600;

private:
  void checkIndex(Integer Index) const;
  void setCapacity(Integer Value);
  // V[1..N]: the control points in order, a knuckle point three times.
  void layVertices();
  // Replaces V[1..N] by the vertices whose curve passes through them.
  void solveInterpolation();

  Integer FNoPoints = 0;
  Integer FCapacity = 0;
  T2DPointList FPointList;
  TVertexList FVertexList;
  TKnuckleList FKnuckleList;
  bool FBuild = false;
  Integer FNoVertices = 0;
  bool FInterpolated = false;
  Integer FFragments = 100;
};

// Fills its series with a smooth curve through the points of its one source:
// Factor samples per source point, at most 601 in all.
class TSmoothingFunction : public TTeeFunction {
  RTL_CLASS(TSmoothingFunction, TTeeFunction)
public:
  explicit TSmoothingFunction(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void AddPoints(TChartSeries* Source) override;
  String GetEditorClassName() const override;
  void PrepareForGallery(TCustomAxisPanel* Chart) override;

  Integer Factor() const { return FFactor; }
  // At least 1.
  void SetFactor(Integer Value) { setAndRecalculate(FFactor, std::max<Integer>(1, Value)); }
  bool Interpolate() const { return FInterpolate; }
  void SetInterpolate(bool Value) { setAndRecalculate(FInterpolate, Value); }

private:
  bool FInterpolate = true;
  Integer FFactor = 4;
};

// Start-up registers the smoothing function on the "Extended" gallery page
// (after the standard series); shutdown removes it.  After ChartUnit.
void InitializeSmoothingUnit();
void FinalizeSmoothingUnit();
inline constexpr TUnit SmoothingUnit{"chartlib/chart/bspline", &InitializeSmoothingUnit, &FinalizeSmoothingUnit};
