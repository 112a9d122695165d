// The bar family: TCustomBarSeries with its self-stacking settings
// (TSelfStack), and the two bar series types, TBarSeries (vertical bars) and
// THorizBarSeries (horizontal bars).
//
// Bars lie across the category axis (the horizontal axis of vertical bars)
// and grow along the value axis from a base.  Before every chart drawing the
// layout pass (DoBeforeDrawChart) fixes, from the bar series of the chart:
//
//   INumBars       bars that share one category slot
//   IOrderPos      this series' 1-based place inside the slot
//   IMaxBarPoints  slots the category axis is divided into
//   IPreviousCount points of the bar series before this one (mbSideAll)
//   IBarSize       bar size in pixels across the category axis, computed
//                  when the margins are asked or before the values are drawn
//
// Drawing one value: CalcBarBounds gives FBarBounds, then the shadow pass,
// the emboss pass and the bar itself (DrawBar), each blended with its own
// transparency.
#pragma once

#include "chartlib/engine/series.h"

#include <memory>
#include <vector>

class TCustomBarSeries;
class TTeeEmboss;
class TTeeGradient;
class TTeeHiddenPen;
class TTeeShadow;

RTL_ENUM(TBarStyle, bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient, bsCone,
         bsBevel, bsSlantCube, bsDiamond, bsInvArrow, bsInvCone, bsCustom, bsRoundRectangle)
RTL_ENUM(TMultiBar, mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack)
RTL_ENUM(TBarRound, brNone, brAtValue, brBothEnds)
RTL_ENUM(TMarksLocation, mlStart, mlCenter, mlEnd)

using TGetBarStyleEvent = TMethodPtr<void(TCustomBarSeries* Sender, Integer ValueIndex, TBarStyle& TheBarStyle)>;
using TGetBarBoundsEvent = TMethodPtr<void(TCustomBarSeries* Sender, Integer ValueIndex, TRect& Rect)>;

// Where a self-stacked series stands and whether it fills 100 %.
class TSelfStack : public TPersistent {
  RTL_CLASS(TSelfStack, TPersistent)
public:
  // AParent is not owned; it is repainted on every change.
  explicit TSelfStack(TCustomBarSeries* AParent) : IParent(AParent) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  bool Percent() const { return FPercent; }
  void SetPercent(bool Value);
  double Position() const { return FPosition; }
  void SetPosition(double Value);
  bool UsePosition() const { return FUsePosition; }
  void SetUsePosition(bool Value);

private:
  bool FPercent = false;
  double FPosition = 0;
  bool FUsePosition = false;
  TCustomBarSeries* IParent;
};

class TCustomBarSeries : public TChartSeries {
  RTL_CLASS(TCustomBarSeries, TChartSeries)
public:
  explicit TCustomBarSeries(TComponent* AOwner = nullptr);
  ~TCustomBarSeries() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From a bar series: BarStyle, MultiBar, YOrigin, SelfStack, StackGroup,
  // UseYOrigin; then the series'.
  void Assign(TPersistent* Source) override;
  // The look of another bar series; AutoBarSize and Sides are not copied.
  void AssignVisualFormat(TChartSeries* Source);
  String GetEditorClassName() const { return QStringLiteral("TBarSeriesEditor"); }

  // -------------------------------------------------------------------------
  // introduced virtuals, in slot order

  // Size of a mark across the bar end; 0 here.
  virtual Integer MarkTextExtent(Integer ValueIndex) { return 0; }
  // P lies on the bar of ValueIndex; false here.
  virtual bool BarContainsPoint(Integer ValueIndex, TPoint P) { return false; }
  // The gallery offers the stacking styles.
  static bool HasStackGallery() { return true; }
  virtual TRect CalcBarBounds(Integer ValueIndex) = 0;
  // Paints the bar of BarIndex whose rectangle is FBarBounds; StartPos and
  // EndPos are its extent along the value axis, StartPos the smaller.
  virtual void DrawBar(Integer BarIndex, Integer StartPos, Integer EndPos) = 0;
  // The value the bar of ValueIndex starts from; with SumAll the total of the
  // percent modes.
  virtual double PointOrigin(Integer ValueIndex, bool SumAll);
  // A line across the bar at the value axis position Position.
  virtual void DrawTickLine(Integer Position, TBarStyle Style);

  // -------------------------------------------------------------------------
  // reimplemented

  void SetParentChart(TCustomAxisPanel* Value) override;
  void DoBeforeDrawChart() override;
  void CalcZOrder() override;
  void CalcZPositions() override;
  void DoBeforeDrawValues() override;
  void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;
  void DrawValue(Integer ValueIndex) override;
  bool IsDrawOrderFlipped() const override;
  bool IsValueInChartRect(Integer ValueIndex) override;
  bool SharesZOrder() const override;
  void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  void CalcFirstLastVisibleIndex() override;
  bool DrawValuesForward() const override;
  // The explicit value order of a self-stacked series without Percent;
  // empty for the usual order.
  std::vector<Integer> GetDrawOrderIndex(Integer First, Integer Last, bool OnlySelf) override;
  // The order of the chart's series FirstSeries .. LastSeries - 1 at
  // ValueIndex for the stacked modes (bars below the origin first); empty
  // for the list order.
  std::vector<Integer> GetDrawOrderRange(Integer FirstSeries, Integer LastSeries, Integer ValueIndex) override;
  // The point whose bar holds (X, Y), -1 for none.
  Integer Clicked(Integer X, Integer Y) override;

  // gallery and sample values
  // "Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", the stacking
  // styles, "Sides", "Side All", "Self Stack 100%".
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  // The stacking styles give a series alone in its chart a companion of its
  // class, so that they show two series.
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;
  void PrepareForGallery(bool IsEnabled) override;
  // The point count of the first other bar series of the chart that has
  // points; 6 when there is none.
  Integer NumSampleValues() override;
  // Random X values only next to a same-class series with X values of its
  // own; else X values 0 .. NumValues - 1.
  void AddRandomValues(Integer NumValues, bool OnlyMandatory = false) override;

  // -------------------------------------------------------------------------
  // operations

  // Add(AValue, ALabel, AColor), its index.
  Integer AddBar(double AValue, const String& ALabel = String(), TColor AColor = clDefault);
  // The pixels one side of the category axis needs.
  Integer BarMargin();
  // Position moved by OffsetPercent of the bar size.
  Integer ApplyBarOffset(Integer Position) const;
  // Pixels a mark needs beyond a bar end.
  Integer CalcMarkLength(Integer ValueIndex);
  // The canvas pen and brush of one bar.
  void SetPenBrushBar(TColor BarColor, Integer ValueIndex);
  // Paints a 2D rectangular bar with the prepared pen and brush; BarColor is
  // not used.
  void BarRectangle(TColor BarColor, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom,
                    bool Rounded = false);
  void BarRectangle(TColor BarColor, const TRect& R, bool Rounded = false) {
    BarRectangle(BarColor, R.Left, R.Top, R.Right, R.Bottom, Rounded);
  }
  // Screen position of the bar's base along the value axis.
  Integer GetOriginPos(Integer ValueIndex);
  // The category value a self-stacked series stands at.
  double SelfStackPosition() const;
  bool IsSelfStacked() const { return FMultiBar == mbSelfStack; }

  // -------------------------------------------------------------------------
  // properties

  bool AutoBarSize() const { return FAutoBarSize; }
  void SetAutoBarSize(bool Value) { SetBooleanProperty(FAutoBarSize, Value); }
  bool AutoMarkPosition();
  void SetAutoMarkPosition(bool Value);
  TTeeBrush* BarBrush() const { return Brush(); }
  void SetBarBrush(TTeeBrush* Value) { SetBrush(Value); }
  TTeePen* BarPen() const { return Pen(); }
  void SetBarPen(TTeePen* Value) { SetPen(Value); }
  TBarRound BarRound() const { return FBarRound; }
  void SetBarRound(TBarRound Value);
  TBarStyle BarStyle() const { return FBarStyle; }
  // bsRectangle also hides the gradient.
  void SetBarStyle(TBarStyle Value);
  Integer BarWidthPercent() const { return FBarWidthPercent; }
  void SetBarWidthPercent(Integer Value) { SetIntegerProperty(FBarWidthPercent, Value); }
  Integer BevelSize() const { return FBevelSize; }
  void SetBevelSize(Integer Value) { SetIntegerProperty(FBevelSize, TeeLimitPixels(Value)); }
  Integer ConePercent() const { return FConePercent; }
  void SetConePercent(Integer Value) { SetIntegerProperty(FConePercent, Value); }
  Integer CustomBarSize() const { return FCustomBarSize; }
  void SetCustomBarSize(Integer Value) { SetIntegerProperty(FCustomBarSize, Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
  Integer DarkPen() const { return FDarkPen; }
  void SetDarkPen(Integer Value) { SetIntegerProperty(FDarkPen, Value); }
  Integer DepthPercent() const { return FDepthPercent; }
  void SetDepthPercent(Integer Value) { SetIntegerProperty(FDepthPercent, TeeLimitPixels(Value)); }
  TTeeEmboss* Emboss() const { return FEmboss.get(); }
  void SetEmboss(TTeeEmboss* Value);
  TTeeGradient* Gradient() const;
  void SetGradient(TTeeGradient* Value);
  bool GradientRelative() const { return FGradientRelative; }
  void SetGradientRelative(bool Value) { SetBooleanProperty(FGradientRelative, Value); }
  TMarksLocation MarksLocation() const { return FMarksLocation; }
  void SetMarksLocation(TMarksLocation Value);
  bool MarksOnBar() const { return FMarksOnBar; }
  void SetMarksOnBar(bool Value) { SetBooleanProperty(FMarksOnBar, Value); }
  TMultiBar MultiBar() const { return FMultiBar; }
  // Every bar series of the chart follows.
  void SetMultiBar(TMultiBar Value);
  Integer OffsetPercent() const { return FOffsetPercent; }
  void SetOffsetPercent(Integer Value) { SetIntegerProperty(FOffsetPercent, TeeLimitPixels(Value)); }
  Integer RoundSize() const { return FRoundSize; }
  void SetRoundSize(Integer Value) { SetIntegerProperty(FRoundSize, Value); }
  TSelfStack* SelfStack() const { return FSelfStack.get(); }
  void SetSelfStack(TSelfStack* Value) { FSelfStack->Assign(Value); }
  TTeeShadow* Shadow() const { return FShadow.get(); }
  void SetShadow(TTeeShadow* Value);
  // Every bar series of the chart follows.
  bool SideMargins() const { return FSideMargins; }
  void SetSideMargins(bool Value);
  Integer Sides() const { return FSides; }
  void SetSides(Integer Value) { SetIntegerProperty(FSides, Value); }
  Integer StackGroup() const { return FStackGroup; }
  void SetStackGroup(Integer Value) { SetIntegerProperty(FStackGroup, Value); }
  // Made on first read: hidden, flat ends.
  TTeeHiddenPen* TickLines();
  bool HasTickLines() const { return bool(FTickLines); }
  // nullptr frees the pen.
  void SetTickLines(TTeeHiddenPen* Value);
  bool UseYOrigin() const { return FUseOrigin; }
  void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseOrigin, Value); }
  double YOrigin() const { return FOrigin; }
  void SetYOrigin(double Value) { SetDoubleProperty(FOrigin, Value); }
  TGetBarStyleEvent OnGetBarStyle;
  TGetBarBoundsEvent FOnCalcBounds;

  // -------------------------------------------------------------------------
  // the layout pass and the bar being drawn

  Integer INumBars = 0;
  Integer IMaxBarPoints = 0;
  Integer IOrderPos = 0;
  Integer IPreviousCount = 0;
  Integer IBarSize = 0;
  TRect FBarBounds;
  TColor NormalBarColor = clDefault;

protected:
  // The bar size into IBarSize.
  void CalcBarWidth();
  // The category axis (across the bars) and the value axis (along them).
  TChartAxis* categoryAxis() const { return YMandatory ? GetHorizAxis() : GetVertAxis(); }
  TChartAxis* valueAxis() const { return YMandatory ? GetVertAxis() : GetHorizAxis(); }
  // Leading edge of the bar across the category axis.
  Integer categoryPos(Integer ValueIndex);
  // The value end along the value axis.
  Integer valuePos(Integer ValueIndex);
  Integer valuePosOf(double Value) { return YMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value); }
  // The category margins, with BarMargin added to both sides.
  void categoryMargins(Integer& A, Integer& B);
  // The value-axis margins: Beyond is the side of values above the origin.
  void valueMargins(Integer& Beyond, Integer& Below);
  // Both orientations' stacked extremes of the value axis.
  double stackedMaximum(double BaseMax);
  double stackedMinimum(double BaseMin);
  // The style table of both orientations.
  void drawBarShape(Integer BarIndex, Integer StartPos, Integer EndPos);
  // Marks beyond or on the bar, for both orientations.
  void placeMark(Integer ValueIndex, TSeriesMarkPosition& APosition);
  bool containsPoint(Integer ValueIndex, TPoint P);
  bool drawSeriesForwardStacked(Integer ValueIndex, bool Inverted);
  // The marks' computed left (Side 0) or right (Side 2) margin for the
  // mark at P, else 0.
  Integer computedMargin(const TSeriesMarkPosition& P, Integer Side);

private:
  void copyMultiBar();
  // The canvas pen of a bar, darkened by DarkPen.
  void preparePen(Integer ValueIndex);
  // The brush's colour, or the chart's for the automatic one.
  TColor brushBackColor() const;
  // The shadow or emboss pass of one bar.
  void drawShadowPass(Integer ValueIndex, TTeeShadow* E);
  // The bar blended with Transparency.
  void drawBlended(Integer ValueIndex, TTeeTransparency Transparency);
  // The relative gradient; true when start and end colours were exchanged.
  bool applyRelativeGradient(Integer ValueIndex);
  void drawBevel();
  void drawTickLines(Integer StartPos, Integer EndPos, TBarStyle Style);
  void shapeChanged(TObject* Sender) { Repaint(); }

  bool FAutoBarSize = false;
  TBarRound FBarRound = brAtValue;
  TBarStyle FBarStyle = bsRectangle;
  Integer FBarWidthPercent = 70;
  Integer FBevelSize = 1;
  Integer FConePercent = 0;
  bool FDark3D = true;
  Integer FDarkPen = 0;
  Integer FDepthPercent = 100;
  std::unique_ptr<TTeeEmboss> FEmboss;
  bool FGradientRelative = false;
  TMarksLocation FMarksLocation = mlEnd;
  bool FMarksOnBar = false;
  TMultiBar FMultiBar = mbSide;
  Integer FOffsetPercent = 0;
  double FOrigin = 0;
  Integer FRoundSize = 16;
  std::unique_ptr<TSelfStack> FSelfStack;
  std::unique_ptr<TTeeShadow> FShadow;
  bool FSideMargins = true;
  Integer FSides = 32;
  Integer FStackGroup = 0;
  std::unique_ptr<TTeeHiddenPen> FTickLines;
  bool FUseOrigin = true;
  Integer FCustomBarSize = 0;
};

// Vertical bars: across the horizontal axis at X, from the base to Y.
class TBarSeries : public TCustomBarSeries {
  RTL_CLASS(TBarSeries, TCustomBarSeries)
public:
  explicit TBarSeries(TComponent* AOwner = nullptr);
  static void DescribeProperties(TPropertyTable& Props);

  Integer CustomBarWidth() const { return CustomBarSize(); }
  void SetCustomBarWidth(Integer Value) { SetCustomBarSize(TeeLimitPixels(Value)); }

  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
  void CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) override;
  double MaxXValue() const override;
  double MaxYValue() const override;
  double MinXValue() const override;
  double MinYValue() const override;
  Integer CalcXPos(Integer ValueIndex) override { return categoryPos(ValueIndex); }
  Integer CalcYPos(Integer ValueIndex) override { return valuePos(ValueIndex); }
  using TChartSeries::DrawSeriesForward;
  virtual bool DrawSeriesForward(Integer ValueIndex);
  Integer MarkTextExtent(Integer ValueIndex) override;
  bool BarContainsPoint(Integer ValueIndex, TPoint P) override { return containsPoint(ValueIndex, P); }
  TRect CalcBarBounds(Integer ValueIndex) override;
  void DrawBar(Integer BarIndex, Integer StartPos, Integer EndPos) override {
    drawBarShape(BarIndex, StartPos, EndPos);
  }
};

// Horizontal bars: across the vertical axis at Y, from the base to X.
class THorizBarSeries : public TCustomBarSeries {
  RTL_CLASS(THorizBarSeries, TCustomBarSeries)
public:
  explicit THorizBarSeries(TComponent* AOwner = nullptr);
  static void DescribeProperties(TPropertyTable& Props);

  Integer CustomBarHeight() const { return CustomBarSize(); }
  void SetCustomBarHeight(Integer Value) { SetCustomBarSize(TeeLimitPixels(Value)); }

  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
  void CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) override;
  bool IsDrawOrderFlipped() const override;
  // The legend runs top to bottom like the bars.
  bool IsLegendReversed() override;
  double MaxXValue() const override;
  double MaxYValue() const override;
  double MinXValue() const override;
  double MinYValue() const override;
  Integer CalcXPos(Integer ValueIndex) override { return valuePos(ValueIndex); }
  Integer CalcYPos(Integer ValueIndex) override { return categoryPos(ValueIndex); }
  bool DrawValuesForward() const override;
  using TChartSeries::DrawSeriesForward;
  virtual bool DrawSeriesForward(Integer ValueIndex);
  Integer MarkTextExtent(Integer ValueIndex) override;
  bool BarContainsPoint(Integer ValueIndex, TPoint P) override { return containsPoint(ValueIndex, P); }
  TRect CalcBarBounds(Integer ValueIndex) override;
  void DrawBar(Integer BarIndex, Integer StartPos, Integer EndPos) override {
    drawBarShape(BarIndex, StartPos, EndPos);
  }

private:
  // The 3D rotation lies strictly between 0 and 180 degrees.
  bool rotatedHalf() const;
};
