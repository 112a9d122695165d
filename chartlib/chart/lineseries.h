// The line family: TCustomLineSeries (line pen, clickable line),
// TCustomSeries (a pointer at every value, TSeriesPointerItems), and
// TCustomStackSeries, which lines and areas share: stacking of several
// series of one class, stairs, the origin of each point, smoothing through a
// hidden series of raw points, and the per-value drawing.  The concrete
// types TLineSeries, THorizLineSeries and TPointSeries follow.
//
// Stacking: the partners of a series are the active series of its chart of
// the same class.  A stacked value stands on the sum of the partners' values
// before it (cssStack), or on its share of the absolute total (cssStack100);
// its origin is the top of the partners below.
#pragma once

#include "chartlib/engine/series.h"
#include "chartlib/engine/seriespointer.h"

#include <memory>
#include <vector>

class TCustomSeries;
class TSmoothingFunction;
class TTeeBrush;
class TTeeEmboss;
class TTeeGradient;
class TTeeHiddenPen;
class TTeeShadow;

RTL_ENUM(TCustomSeriesStack, cssNone, cssOverlap, cssStack, cssStack100)
RTL_ENUM(TCustomSeriesDrawStyle, dsSegments, dsAll, dsCurve)

using TSeriesClickPointerEvent = TMethodPtr<void(TCustomSeries* Sender, Integer ValueIndex, Integer X, Integer Y)>;
using TOnGetPointerStyle = TMethodPtr<TSeriesPointerStyle(TChartSeries* Sender, Integer ValueIndex)>;

class TCustomLineSeries : public TChartSeries {
  RTL_CLASS(TCustomLineSeries, TChartSeries)
public:
  explicit TCustomLineSeries(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  bool ClickableLine() const { return FClickableLine; }
  void SetClickableLine(bool Value) { FClickableLine = Value; }
  Integer ClickTolerance() const { return FClickTolerance; }
  void SetClickTolerance(Integer Value) { FClickTolerance = Value; }
  TTeePen* LinePen() const { return Pen(); }
  void SetLinePen(TTeePen* Value) { SetPen(Value); }

protected:
  bool FDrawLine = false;

private:
  bool FClickableLine = true;
  Integer FClickTolerance = 0;
};

// The common pointer, and optionally a pointer of a value's own.
class TSeriesPointerItems : public TSeriesPointer {
  RTL_CLASS(TSeriesPointerItems, TSeriesPointer)
public:
  explicit TSeriesPointerItems(TChartSeries* AOwner) : TSeriesPointer(AOwner) {}
  ~TSeriesPointerItems() override;
  // Value Index's own pointer, made (a copy of the common one) when missing.
  TSeriesPointer* Get(Integer Index);
  // Value Index's own pointer when it has one, else the common pointer.
  TSeriesPointer* ItemOrSelf(Integer Index) const;
  // Value gives value Index a pointer of its own (the old one is freed);
  // nil takes it away.  Repaints.
  void Put(Integer Index, std::unique_ptr<TSeriesPointer> Value);
  Integer Count() const { return Integer(FItems.size()); }
  // Every value back on the common pointer.  Repaints.
  void Clear();
  // The pointers follow their values.
  void Delete(Integer Index);
  void Swap(Integer A, Integer B);

private:
  std::vector<std::unique_ptr<TSeriesPointer>> FItems;
};

class TCustomSeries : public TCustomLineSeries {
  RTL_CLASS(TCustomSeries, TCustomLineSeries)
public:
  explicit TCustomSeries(TComponent* AOwner);
  ~TCustomSeries() override;
  static void DescribeProperties(TPropertyTable& Props);

  void SetParentChart(TCustomAxisPanel* Value) override;
  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
  void AssignVisualFormat(TChartSeries* Source) override;
  // The mouse at (PX, PY) lies within the common pointer's half sizes plus
  // ClickTolerance of (X, Y); never for a hidden pointer or psNothing.
  bool ClickedPointer(Integer ValueIndex, Integer X, Integer Y, Integer PX, Integer PY) override;
  bool HasClickEvents() override;
  // Then OnClickPointer for a click on the pointer, unless the chart is
  // cancelling its mouse handling.
  void DoSeriesClick(Integer ValueIndex, bool PointerClicked, TMouseButton Button, TShiftState Shift, Integer X,
                     Integer Y) override;
  // OnGetPointerStyle's answer, else the style of the value's pointer.
  TSeriesPointerStyle GetPointerStyle(Integer ValueIndex);
  virtual void PreparePointer(Integer ValueIndex) {}
  // The pointer of ValueIndex at (X, Y) in AColor, in the style
  // OnGetPointerStyle gives.
  virtual void DrawValuePointer(Integer X, Integer Y, TColor AColor, Integer ValueIndex);
  // The segment that starts at ValueIndex is hovered (the canvas pen then
  // is the hover pen): itself, or beside a hovered pointer or mark as
  // HoverElement says.
  bool GetHoverPen(Integer ValueIndex) override;
  // The series' own hover, or its pointer's: either needs the mouse
  // followed.
  bool HoverEnabled() override;
  // The chart (if any) and the pointer's Selected.Hover (once made) are
  // visible.
  bool PointerHoverEnabled();
  // The hovered pointer's value; -1 when no pointer is hovered.
  Integer HoveredPointerIndex();

  bool InflateMargins() const { return FInflateMargins; }
  void SetInflateMargins(bool Value) { SetBooleanProperty(FInflateMargins, Value); }
  TSeriesPointerItems* Pointer() const { return FPointer.get(); }
  void SetPointer(TSeriesPointer* Value);
  bool PointerBehind() const { return FPointerBehind; }
  void SetPointerBehind(bool Value) { SetBooleanProperty(FPointerBehind, Value); }
  TSeriesClickPointerEvent OnClickPointer;
  TOnGetPointerStyle OnGetPointerStyle;

protected:
  void inflatePointerMargins(bool Horizontal, Integer& A, Integer& B);
  // The pointer of ValueIndex is hovered, itself or beside a hovered
  // segment.
  bool pointerHovered(Integer ValueIndex);

private:
  bool FInflateMargins = true;
  std::unique_ptr<TSeriesPointerItems> FPointer;
  bool FPointerBehind = false;
};

class TCustomStackSeries : public TCustomSeries {
  RTL_CLASS(TCustomStackSeries, TCustomSeries)
public:
  explicit TCustomStackSeries(TComponent* AOwner);
  ~TCustomStackSeries() override;
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  void AssignVisualFormat(TChartSeries* Source) override;

  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
  void DoBeforeDrawChart() override;
  void CalcZOrder() override;
  void Clear() override;
  void ReloadFromSource(TChartSeries* Source) override;
  void Delete(Integer ValueIndex) override;
  using TChartSeries::Delete;
  void SwapValueIndex(Integer A, Integer B) override;
  double MaxXValue() const override;
  double MaxYValue() const override;
  double MinXValue() const override;
  double MinYValue() const override;
  Integer CalcXPos(Integer ValueIndex) override;
  Integer CalcYPos(Integer ValueIndex) override;
  void CalcFirstLastVisibleIndex() override;
  bool IsValueInChartRect(Integer ValueIndex) override;
  // Also the value of the hovered pointer, when HoverElement joins the
  // mark to its current element (heCurrent and heJoin).
  bool IsHoverElement(Integer ValueIndex) override;

  // The value whose pointer, point or entering segment (or area) lies at
  // (X, Y) within ClickTolerance; -1 for none.
  Integer Clicked(Integer X, Integer Y) override;
  using TChartSeries::Clicked;

  // drawing
  void DrawAllValues() override;
  void DrawValue(Integer ValueIndex) override;
  // The line from the previous point to ValueIndex's point moved to the gap
  // (hidden when the previous value lies in it), and the previous pointer.
  void DrawValueOrigin(Integer ValueIndex, double StartValue, double EndValue, Integer GapSize,
                       TChartAxis* Axis) override;
  // The pointer symbol and the line across Rect, or the filled rectangle of
  // a series without a line (or with an area); -1 is the whole series.
  void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
  // At the front of the series; a vertical series lifts the mark by the
  // callout's length.
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;

  // new operations
  virtual Integer MarksMargin();
  // The smallest (IsMin) or largest drawable mandatory value; 0 for none.
  double MinMaxMandatory(bool IsMin) const;
  virtual bool IsStackPartner(TChartSeries* Other) const;
  virtual Integer GetOriginPos(Integer ValueIndex);
  // The sum of the partners' values at ValueIndex before this series, or
  // (All) the sum of every partner's absolute value.
  double StackSum(Integer ValueIndex, bool All) const;
  Integer StackedPosition(Integer ValueIndex, double Value);
  // The screen position along the value axis of the line from Index1 to
  // Index2 at index-axis value Value.
  Integer InterpolatedPosition(double Value, Integer Index1, Integer Index2);

  // The gradient of the area brush (area series) or of the element brush.
  virtual TTeeGradient* GetGradient() const;
  // The area colour when it is set, else AColor (the pass colour in the
  // shadow, emboss and outline passes).
  TColor AreaColorFor(TColor AColor) const;
  // The element brush (and an area series' area brush) solid, in the
  // automatic colour.
  virtual void ResetBrush();

  // properties
  TTeeBrush* AreaChartBrush() const { return FAreaBrush.get(); }
  void SetAreaChartBrush(TTeeBrush* Value);
  TBrushStyle AreaBrush() const;
  void SetAreaBrush(TBrushStyle Value);
  // The outline of area segments and the lines down to the origin.
  TTeePen* AreaLinesPen() const { return FAreaLinesPen.get(); }
  void SetAreaLinesPen(TTeePen* Value);
  TTeeGradient* Gradient() const { return GetGradient(); }
  void SetGradient(TTeeGradient* Value);
  TColor AreaColor() const { return FAreaColor; }
  void SetAreaColor(TColor Value) { SetColorProperty(FAreaColor, Value); }
  bool ColorEachLine() const { return FColorEachLine; }
  void SetColorEachLine(bool Value) { SetBooleanProperty(FColorEachLine, Value); }
  bool Closed() const { return FClosed; }
  void SetClosed(bool Value) { SetBooleanProperty(FClosed, Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
  bool DrawArea() const { return FDrawArea; }
  void SetDrawArea(bool Value) { SetBooleanProperty(FDrawArea, Value); }
  TCustomSeriesDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TCustomSeriesDrawStyle Value);
  bool InvertedStairs() const { return FInvertedStairs; }
  void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
  Integer LineHeight() const { return FLineHeight; }
  void SetLineHeight(Integer Value) { SetIntegerProperty(FLineHeight, TeeLimitPixels(Value)); }
  bool Smoothed() const { return FSmoothed; }
  virtual void SetSmoothed(bool Value) { SetBooleanProperty(FSmoothed, Value); }
  TCustomSeriesStack Stacked() const { return FStacked; }
  // Every other stack series of the chart whose class is this one's or an
  // ancestor of it switches too.
  void SetStacked(TCustomSeriesStack Value);
  TBrushStyle LineBrush() const;
  void SetLineBrush(TBrushStyle Value);
  bool Stairs() const { return FStairs; }
  void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }
  // The shadow and emboss passes' settings, made on first read; writing
  // assigns.
  TTeeShadow* Shadow();
  void SetShadow(TTeeShadow* Value);
  TTeeEmboss* Emboss();
  void SetEmboss(TTeeEmboss* Value);
  // The outline pass's pen, made on first read; writing nil frees it.
  TTeeHiddenPen* OutLine();
  void SetOutLine(TTeePen* Value);
  // The series draws a line between its points.
  bool DrawsLine() const { return FDrawLine; }
  // The hidden series of raw points while smoothing is in force.
  TCustomStackSeries* SmoothSeries() const { return FSmoothSeries; }
  // Part of the points the whole-series path draws.
  float DisplayLast = 1.0f;

protected:
  // Runs before every chart drawing: starts or ends smoothing.
  void PrepareSmoothing();
  void FreeSmoothSeries();
  // Stores the stacking without passing it on.
  void setStackedValue(TCustomSeriesStack Value) { FStacked = Value; }
  bool isStacked() const { return FStacked == cssStack || FStacked == cssStack100; }
  // An area standing on a fixed value: its base line is drawn too.
  virtual bool hasFixedOrigin() const { return false; }
  TChartAxis* valueAxis() const { return GetValueAxis(); }
  // The room the line pen and the outline need at both ends.
  void widenLineMargins(Integer& A, Integer& B);
  // Draws the segment from (OldX, OldY), the point of Previous, to (X, Y),
  // the point of ValueIndex, with the two pointers when asked.
  void DrawSegment(Integer ValueIndex, Integer Previous, bool IsLast, Integer X, Integer Y, TColor C,
                   bool WithPointers);
  void drawPointerOf(Integer ValueIndex, Integer X, Integer Y, TColor C);
  // The segment that enters the chart rectangle from the hidden value
  // before ValueIndex.
  void drawEnteringSegment(Integer ValueIndex, Integer X, Integer Y, TColor C);
  // Brings a point of the segment ending at ValueIndex within +-32767.
  void clipPoint(Integer ValueIndex, Integer& X, Integer& Y);
  // Segment: the value the segment starts at, for its hover pen (-1: none).
  void drawLine2D(Integer X, Integer Y, TColor C, Integer Segment);
  // The points the whole-series path joins: First to Last (with the stair
  // corners), then the partial point DisplayLast asks for.
  struct TWholePath {
    Integer First = 0, Last = 0;
    double Frac = 0;
    std::vector<TPoint> Points;
  };
  TWholePath wholePath();
  void drawWholePointers(const TWholePath& Path);
  // The whole series as one polyline or curve (polygon or curved path for
  // areas); false when the per-value drawing applies.
  bool drawWholeSeries();
  // The area of dsCurve: the path from Start (the origin under the first
  // point) through the points down to End.
  void drawCurveArea(const std::vector<TPoint>& Points, TPoint Start, TPoint End);
  // The area lines pen from the origin up to every point but the first.
  void drawOriginLines(const std::vector<TPoint>& Points, Integer Origin);
  // The legend's line symbol (a rectangle in 3D) and pointer symbol.
  void drawLegendLine(TColor Color, const TRect& Rect);
  void drawLegendPointer(Integer ValueIndex, TColor Color, const TRect& Rect);
  // The faces in depth of the segment ending at ValueIndex: steps or the
  // ribbon (with the band of LineHeight), in C or the element brush.
  void drawFace3D(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor C);
  void drawSteps3D(Integer X, Integer Y, TColor F);
  void drawRibbon3D(bool IsLast, Integer X, Integer Y, TColor F);
  // The area between the segment and the origins: its front face (a step
  // or a quadrilateral), the end face in 3D and the closing lines.
  void drawArea(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor C);
  void drawAreaStep(Integer ValueIndex, Integer X, Integer Y);
  void drawAreaStepLines(Integer ValueIndex, Integer X, Integer Y);
  void drawAreaEnd(Integer ValueIndex, bool IsLast, Integer X, Integer Y, TColor K, TColor Back);
  void drawClosingLines(Integer ValueIndex, Integer X, Integer Y);

  // The click hits the segment (area) from (OldX, OldY) to P.
  bool segmentClicked(TPoint Click, TPoint P);
  bool areaClicked(TPoint Click, TPoint P);

  // drawing state of the previous value
  Integer BottomPos = 0;
  Integer OldBottomPos = 0;
  Integer OldX = 0;
  Integer OldY = 0;
  TColor OldColor = clNone;
  // |SeriesHeight3D / SeriesWidth3D| at the start of a pass: a segment
  // rising more steeply shows its darker side.
  double tmpDark3DRatio = 1;
  TComponent* OldDataSource = nullptr;
  bool IDirty = false;
  // The chart's bounds at the start of the drawing pass.
  TRect IClientRect;

private:
  // The passes under the main one: the whole series again in the shadow's
  // (emboss's) colour, moved by its size (Direction +1 / -1), and in the
  // outline pen widened around the line pen.
  void effectPass(TTeeShadow* Effect, Integer Direction);
  void outlinePass();
  bool hasShadow() const { return bool(FShadow); }
  bool hasEmboss() const { return bool(FEmboss); }
  bool hasOutLine() const { return bool(FOutLine); }
  void startSmoothing();
  void endSmoothing();
  void restoreRawPoints();

  TColor FAreaColor = clDefault;
  bool FColorEachLine = true;
  bool FDark3D = true;
  bool FDrawArea = false;
  TCustomSeriesDrawStyle FDrawStyle = dsSegments;
  bool FClosed = true;
  bool FInvertedStairs = false;
  Integer FLineHeight = 0;
  bool FSmoothed = false;
  TSmoothingFunction* FSmoothFunction = nullptr;
  TCustomStackSeries* FSmoothSeries = nullptr;
  TCustomSeriesStack FStacked = cssNone;
  bool FStairs = false;
  std::unique_ptr<TTeeShadow> FShadow;
  std::unique_ptr<TTeeEmboss> FEmboss;
  std::unique_ptr<TTeeHiddenPen> FOutLine;
  std::unique_ptr<TTeeBrush> FAreaBrush;
  std::unique_ptr<TTeePen> FAreaLinesPen;
  // The colour of every point and line in a shadow, emboss or outline pass;
  // clNone outside them.
  TColor FPassColor = clNone;
};

class TLineSeries : public TCustomStackSeries {
  RTL_CLASS(TLineSeries, TCustomStackSeries)
public:
  explicit TLineSeries(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  // A source of another kind leaves the pointer hidden; the line is on.
  void Assign(TPersistent* Source) override;
  // "Normal", "Stairs", "Points", "Height", "Hollow", "Colors", "Marks",
  // "No Border", "Outline".
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;
};

// The index along the vertical axis; every point is always drawn.
class THorizLineSeries : public TLineSeries {
  RTL_CLASS(THorizLineSeries, TLineSeries)
public:
  explicit THorizLineSeries(TComponent* AOwner);
  Integer MarksMargin() override { return MaxMarkWidth(); }
  // Beside the point, on the side away from the origin.
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;
};

// Pointers only: no line, no area.
class TPointSeries : public TCustomStackSeries {
  RTL_CLASS(TPointSeries, TCustomStackSeries)
public:
  explicit TPointSeries(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  void SetColorEachPoint(bool Value) override;
  void SetTransparency(TTeeTransparency Value) override;
  // The gallery offers the pointer styles as sub-styles.
  static bool HasPointerStyleGallery() { return true; }
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;

private:
  void pointMode();
};
