// TPieSeries: the values of a series as the slices of a circle, a ring, a
// half circle or a 3D disc, and the small types that travel with it: the
// slice angles, the per-slice lists, the "other" slice that groups small
// values, the bevel and the radial mark options.
//
// Points and slices: every point is one slice, its angle proportional to
// |Y| (values that are not finite count as 0).  A point grouped into the
// other slice keeps X = -1 and gets no slice, mark or main legend entry;
// the other slice itself is one point appended before every drawing with
// X = OtherSliceX, and never stored.  Angles are in radians without the
// rotation, counter-clockwise from 3 o'clock.
#pragma once

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/chart/circledseries.h"

#include <vector>

class TChartLegend;
class TCustomTeeGradient;
class TPieSeries;
class TTeeGradient;

RTL_ENUM(TPieOtherStyle, poNone, poBelowPercent, poBelowValue)
RTL_ENUM(TMultiPie, mpAutomatic, mpDisabled, mpConcentric)
RTL_ENUM(TRotateStyle, rsRadial, rsTangencial)

struct TPieAngle {
  double StartAngle = 0;
  double MidAngle = 0;
  double EndAngle = 0;
};
using TPieAngles = std::vector<TPieAngle>;

// Per-slice integers that may be shorter than the series; missing entries
// read as 0.
class TSliceValueList {
public:
  explicit TSliceValueList(TPieSeries* AOwner) : OwnerSeries(AOwner) {}
  Integer Get(Integer Index) const;
  // Pads with zeros up to Index; a changed value repaints the owner.
  void Put(Integer Index, Integer Value);
  Integer Count() const { return Integer(FItems.size()); }
  void Assign(const TSliceValueList& Source) { FItems = Source.FItems; }
  void Clear() { FItems.clear(); }
  void Delete(Integer Index);
  // Both entries exist afterwards (padded to ACount).
  void Exchange(Integer A, Integer B, Integer ACount);

  TPieSeries* OwnerSeries;

private:
  std::vector<Integer> FItems;
};

// Groups the slices below a percent or a value into one slice.
class TPieOtherSlice : public TPersistent {
  RTL_CLASS(TPieOtherSlice, TPersistent)
public:
  explicit TPieOtherSlice(TPieSeries* AOwner);
  ~TPieOtherSlice() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The legend of the grouped points, made on first read: hidden, on the
  // pie's chart, listing the pie.
  TChartLegend* Legend();
  // nullptr frees the legend; another is copied into the own one.
  void SetLegend(TChartLegend* Value);
  bool HasLegend() const { return bool(FLegend); }
  // Moves the legend to the pie's current chart.
  void RelinkLegend();
  TPieOtherStyle Style() const { return FStyle; }
  void SetStyle(TPieOtherStyle Value);
  // "Other" while empty.
  String Text() const;
  void SetText(const String& Value);
  double Value() const { return FValue; }
  void SetValue(double Value);

private:
  TPieSeries* FOwner;
  TColor FColor = TColor(0x20000000);
  std::unique_ptr<TChartLegend> FLegend;
  TPieOtherStyle FStyle = poNone;
  String FText;
  double FValue = 0;
};

class TPieBevel : public TPersistent {
  RTL_CLASS(TPieBevel, TPersistent)
public:
  explicit TPieBevel(TPieSeries* ASeries) : ISeries(ASeries) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  Integer Bright() const { return FBright; }
  void SetBright(Integer Value);
  Integer Percent() const { return FPercent; }
  void SetPercent(Integer Value);
  bool UseBorder() const { return FUseBorder; }
  void SetUseBorder(bool Value);

private:
  TPieSeries* ISeries;
  Integer FBright = 32;
  Integer FPercent = 0;
  bool FUseBorder = true;
};

// Where the pie's marks go around (or inside) their slices.
class TPieMarks : public TPersistent {
  RTL_CLASS(TPieMarks, TPersistent)
public:
  explicit TPieMarks(TPieSeries* AParent) : IParent(AParent) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  bool EmptySlice() const { return FEmptySlice; }
  void SetEmptySlice(bool Value);
  bool InsideSlice() const { return FInsideSlice; }
  void SetInsideSlice(bool Value);
  Integer LegSize() const { return FLegSize; }
  void SetLegSize(Integer Value);
  bool Rotated() const { return FRotated; }
  void SetRotated(bool Value);
  TRotateStyle RotateStyle() const { return FRotateStyle; }
  void SetRotateStyle(TRotateStyle Value);
  bool VertCenter() const { return FVertCenter; }
  void SetVertCenter(bool Value);

private:
  TPieSeries* IParent;
  bool FEmptySlice = false;
  bool FInsideSlice = false;
  Integer FLegSize = 0;
  bool FRotated = false;
  TRotateStyle FRotateStyle = rsRadial;
  bool FVertCenter = false;
};

class TPieSeries : public TCircledSeries {
  RTL_CLASS(TPieSeries, TCircledSeries)
public:
  // The X value of the other slice's point.
  static constexpr double OtherSliceX = 2147483647;
  // The X value of a point grouped into the other slice.
  static constexpr double GroupedX = -1;

  explicit TPieSeries(TComponent* AOwner);
  ~TPieSeries() override;
  static void DescribeProperties(TPropertyTable& Props);
  String GetEditorClassName() const { return QStringLiteral("TPieSeriesEditor"); }

  // reimplemented: data
  // The other slice's legend follows the pie to its new chart.
  void SetParentChart(TCustomAxisPanel* Value) override;
  // Regroups the other slice before any series draws.
  void DoBeforeDrawChart() override;
  void AssignVisualFormat(TChartSeries* Source) override;
  void CalcZOrder() override;
  bool SharesZOrder() const override { return false; }
  void CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) override;
  Integer CalcXPos(Integer ValueIndex) override;
  void ClearLists() override;
  void Clear() override;
  void Delete(Integer ValueIndex) override;
  using TChartSeries::Delete;
  void SwapValueIndex(Integer A, Integer B) override;
  void CheckOrder() override;
  // The pie never widens an axis.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void CalcFirstLastVisibleIndex() override;
  // The own points only: the other slice is deleted first.
  void WriteDataStream(TStream* Stream) override;

  // reimplemented: legend
  // The points that are not grouped; while the other slice's legend draws,
  // the grouped ones.
  Integer CountLegendItems() override;
  Integer LegendToValueIndex(Integer LegendIndex) override;
  Integer TransformValueIndex(Integer Index) override { return LegendToValueIndex(Index); }
  void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
  void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;

  // reimplemented: drawing (pieseries_draw.cpp)
  void DoBeforeDrawValues() override;
  void DrawAllValues() override;
  void DrawValue(Integer ValueIndex) override;
  void DoAfterDrawValues() override;
  void DrawMarks() override;
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;
  void ShareCircleRect() override {}
  void SetPreferredView3D() override;
  // The slice under (X, Y), -1 for none (the hole of a donut included).
  Integer Clicked(Integer X, Integer Y) override;
  using TChartSeries::Clicked;

  // reimplemented: gallery and samples
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;
  void PrepareForGallery(bool IsEnabled) override;
  Integer NumSampleValues() override { return PieSampleValues; }
  void AddRandomValues(Integer NumValues, bool OnlyMandatory = false) override;

  // introduced virtuals
  virtual void CalcAngles();
  // One slice with the canvas prepared by DrawValue.
  virtual void DrawSlice(Integer ValueIndex);

  // operations
  Integer AddPie(double AValue, const String& ALabel = String(), TColor AColor = clDefault) {
    return Add(AValue, ALabel, AColor);
  }
  bool BelongsToOtherSlice(Integer ValueIndex) const { return XValue(ValueIndex) == GroupedX; }
  bool IsOtherSlicePoint(Integer ValueIndex) const { return XValue(ValueIndex) == OtherSliceX; }
  Integer CalcClickedPie(Integer X, Integer Y, bool Exploded);
  // The radii of ValueIndex's slice grown by its explode percent.
  void CalcExplodedRadius(Integer ValueIndex, Integer& AXRadius, Integer& AYRadius) const;
  // How far ValueIndex's slice moves out (screen Y grows downwards: the
  // slice centre is (CircleXCenter + DX, CircleYCenter - DY)).
  void CalcExplodedOffset(Integer ValueIndex, Integer& DX, Integer& DY) const;
  // The depth the slice's top lies at.
  Integer SliceEndZ(Integer ValueIndex) const;
  const TPieAngles& Angles() {
    if (FAngles.empty()) CalcAngles();
    return FAngles;
  }

  // properties
  Integer AngleSize() const { return FAngleSize; }
  void SetAngleSize(Integer Value) { SetIntegerProperty(FAngleSize, Value); }
  TPieBevel* Bevel() const { return FBevel.get(); }
  void SetBevel(TPieBevel* Value) { FBevel->Assign(Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
  Integer DarkPen() const { return FDarkPen; }
  void SetDarkPen(Integer Value) { SetIntegerProperty(FDarkPen, Value); }
  Integer DonutPercent() const { return FDonutPercent; }
  void SetDonutPercent(Integer Value) { SetIntegerProperty(FDonutPercent, Value); }
  TEdgeStyle EdgeStyle() const { return FEdgeStyle; }
  void SetEdgeStyle(TEdgeStyle Value);
  TSliceValueList* ExplodedSlice() { return &FExplodedSlice; }
  Integer ExplodeBiggest() const { return FExplodeBiggest; }
  void SetExplodeBiggest(Integer Value);
  TTeeGradient* Gradient() const;
  void SetGradient(TTeeGradient* Value);
  Integer GradientBright() const { return FGradientBright; }
  void SetGradientBright(Integer Value);
  TMultiPie MultiPie() const { return FMultiPie; }
  void SetMultiPie(TMultiPie Value);
  TPieOtherSlice* OtherSlice() const { return FOtherSlice.get(); }
  void SetOtherSlice(TPieOtherSlice* Value) { FOtherSlice->Assign(Value); }
  TPieMarks* PieMarks() const { return FPieMarks.get(); }
  void SetPieMarks(TPieMarks* Value) { FPieMarks->Assign(Value); }
  TSliceValueList* SliceHeight() { return &FSliceHeights; }
  bool UsePatterns() const { return FUsePatterns; }
  void SetUsePatterns(bool Value) { SetBooleanProperty(FUsePatterns, Value); }
  TTeePen* PiePen() const { return Pen(); }
  Integer BevelPercent() const { return FBevel->Percent(); }
  void SetBevelPercent(Integer Value) { FBevel->SetPercent(Value); }

  static constexpr Integer PieSampleValues = 8;

private:
  friend class TPieLayoutGuard;
  double sliceValue(Integer ValueIndex) const;
  void groupOtherSlice();
  Integer otherSliceIndex() const;
  void explodeBiggestSlice();
  void layoutGridCell();
  void layoutRings();
  void drawShadows();
  std::vector<Integer> sortedSlices();
  void restoreLayout();
  void placeMarkOutside(double Angle, Integer XR, Integer YR, TSeriesMarkPosition& APosition);
  void pushOverlappingMark(Integer ValueIndex, TSeriesMarkPosition& APosition);
  void alignTail(double Angle, const TSeriesMarkPosition& APosition);
  bool isLegendItem(Integer ValueIndex) const { return BelongsToOtherSlice(ValueIndex) == IDrawingOtherLegend; }
  void drawOtherLegend();

  Integer FAngleSize = 360;
  std::unique_ptr<TPieBevel> FBevel;
  bool FDark3D = true;
  Integer FDarkPen = 0;
  Integer FDonutPercent = 0;
  TEdgeStyle FEdgeStyle = edNone;
  TSliceValueList FExplodedSlice{this};
  Integer FExplodeBiggest = 0;
  Integer FGradientBright = 0;
  TMultiPie FMultiPie = mpAutomatic;
  std::unique_ptr<TPieOtherSlice> FOtherSlice;
  std::unique_ptr<TPieMarks> FPieMarks;
  TSliceValueList FSliceHeights{this};
  bool FUsePatterns = false;
  TPieAngles FAngles;
  TRect IOldChartRect;
  Integer IOldDonut = 0;
  // A drawing pass laid the pie out and has not restored the chart yet.
  bool ILaidOut = false;
  bool IHideSides = false;
  bool IsExploded = false;
  // The marks' tails are being aligned by angle in this drawing.
  bool FAutoMarkPointer = false;
  // The other slice's legend is drawing: its items are the grouped points.
  bool IDrawingOtherLegend = false;
};
