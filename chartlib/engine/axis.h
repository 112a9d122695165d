// One chart axis: its visible range (fixed, or automatic from the series),
// and the two-way mapping between axis values and pixel positions, linear,
// logarithmic or along the depth.
//
// The mapping works on a snapshot taken at layout time:
//   IMinimum .. IMaximum    the range used (IRange its width)
//   IStartPos .. IEndPos    its pixels (IAxisSize their distance, ICenterPos
//                           the middle); a horizontal axis grows to the right,
//                           a vertical one upwards (IEndPos is the bottom)
//   IAxisSizeRange          pixels per unit, 0 for a (near) zero range, when
//                           every value sits at ICenterPos
// The position functions only read the snapshot, so series drawing in
// parallel may call them at once.
#pragma once

#include "chartlib/engine/teepanel.h"
#include "platform/rtl/collection.h"
#include "platform/ui/graphics/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TAxisBackShape;
class TAxisGridPen;
class TChartAxisPen;
class TChartAxisTitle;
class TTeeTransform;
class TTicks;
class TAxisItem;
class TAxisItems;
class TAxisLabels;
class TAxisLabelsFormat;
class TCustomTextShape;
class TTeeFont;
class TChartAxis;
class TChartCustomAxes;
class TCustomAxisPanel;
class TTeeHiddenPen;
class TTeePicture;
class TGraphic;

// Which labels an axis shows: talAuto asks the series, talNone shows none
// (and no ticks from labels), talValue a value at every increment, and the
// others the series' mark texts, point texts or point values at their points.
RTL_ENUM(TAxisLabelStyle, talAuto, talNone, talValue, talMark, talText, talPointValue)
RTL_ENUM(TAxisLabelAlign, alDefault, alOpposite, alCenter)
RTL_ENUM(TAxisLabelsPosition, lpAtTick, lpBeforeTick, lpAfterTick, lpCenter)

// A label hook: LabelIndex, the value (which the handler may change) and a
// stop flag.
// May change the next value label's value.
using TChartAxisLabelValue = TMethodPtr<void(TChartAxis* Sender, double& Value)>;
// Before a label is drawn: its anchor, depth and text may change, and
// DrawLabel false skips it.
using TAxisDrawLabelEvent =
    TMethodPtr<void(TChartAxis* Sender, Integer& X, Integer& Y, Integer& Z, String& Text, bool& DrawLabel)>;
using TAxisOnGetNextLabel = TMethodPtr<void(TChartAxis* Sender, Integer LabelIndex, double& LabelValue, bool& Stop)>;

// The smallest label increment: the smallest positive single-precision value.
inline constexpr double TeeMinAxisIncrement = 1.40129846432482e-45;

class TChartAxis : public TCollectionItem {
  RTL_CLASS(TChartAxis, TCollectionItem)
public:
  // An item of Collection: a sub-axis when the collection belongs to an
  // axis, else an axis of the chart that owns it.  The chart's first six axes
  // (its standard ones) stay outside the collection and size the chart.
  explicit TChartAxis(TCollection* Collection);
  // An axis of Chart, made through its custom axes (standalone without one).
  explicit TChartAxis(TCustomAxisPanel* Chart);
  // Series drawn on this axis go back to the bottom and left axes; the axis
  // leaves the chart's axes list.
  ~TChartAxis() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Another axis' settings (not its ZPosition); its partner becomes the axis
  // at the same place of this chart's axes list.
  void Assign(TPersistent* Source) override;

  // introduced virtual: the label style the axis' series ask for.
  virtual TAxisLabelStyle SeriesLabelStyle();
  // The labels' Style, or the series' one under talAuto.
  TAxisLabelStyle CalcLabelStyle();
  // Some active series shows date-times on this axis (or on its topmost
  // master).
  bool IsDateTime();
  // Periods of StepIndex (of TeeDateTimeSteps) move through the calendar
  // here: ExactDateTime is on, the axis shows date-times and the step is
  // half a month or longer.
  bool IsExactDateTimeStep(Integer StepIndex);
  // Moves Value one calendar step of Period days (TeeIncDecDateTime); true
  // when it changed.
  bool IncrementByStep(bool Increment, double& Value, double Period, Integer StepIndex);
  // Value plus (or minus) Period, stored and true only when finite.
  static bool IncrementByValue(bool Increment, double& Value, double Period);
  void Hide() { SetVisible(false); }

  // -------------------------------------------------------------------------
  // range

  // A fixed range of the two values in either order; the automatic flags go
  // off.  A NaN or infinite end raises AxisException and changes nothing.
  void SetMinMax(double AMin, double AMax);
  // Store and notify without checking the other end.
  void InternalSetMinimum(double Value);
  void InternalSetMaximum(double Value);
  // The automatic sides of AMin..AMax from the data of the axis' series.
  void CalcMinMax(double& AMin, double& AMax);
  // The automatic range, the maximum-label hook's break and the rounded ends.
  void AdjustMaxMin();
  // Rounds automatic ends to the increment under MaximumRound/MinimumRound.
  void RoundMinMax();
  // Moves the range by Offset; with CheckLimits only while the data reaches
  // past the moved end.
  void Scroll(double Offset, bool CheckLimits);

  // -------------------------------------------------------------------------
  // layout and mapping

  // The pixel span from the chart rectangle and StartPosition/EndPosition.
  void InternalCalcPositions();
  // Picks the position functions for Logarithmic and Horizontal.
  void SetCalcPosFunctions();
  // Widens the range so that the data fits inside the margins of R (left and
  // right, or top and bottom) while the axis keeps its full length.
  void AdjustMaxMinRect(const TRect& R);

  // Value to pixel, inline: series call these once per point.
  Integer CalcPosValue(double Value) const { return FPosHorizontal ? CalcXPosValue(Value) : CalcYPosValue(Value); }
  Integer CalcXPosValue(double Value) const;
  Integer CalcYPosValue(double Value) const;
  // Store(I, pixel) for every Values[I], the pixel CalcXPosValue (or
  // CalcYPosValue) answers, with the mapping's kind, inversion and empty-
  // range tests made once for the whole run.
  template <class Put>
  void CalcXPosValues(std::span<const double> Values, Put Store) const {
    mapValues(Values, Store, /*AlongX=*/true);
  }
  template <class Put>
  void CalcYPosValues(std::span<const double> Values, Put Store) const {
    mapValues(Values, Store, /*AlongX=*/false);
  }
  // Horiz.CalcXPosValues(XValues, StoreX) and Vert.CalcYPosValues(YValues,
  // StoreY), in one pass over both runs when both axes map linearly: a long
  // series' two value lists are read side by side, which is what its
  // mapping's time goes on.
  template <class PutX, class PutY>
  static void CalcXYPosValues(const TChartAxis& Horiz, std::span<const double> XValues, PutX StoreX,
                              const TChartAxis& Vert, std::span<const double> YValues, PutY StoreY);
  // The pixels values map to stay within +-TeeMaxPixelPos: all but the
  // fast pair's and the depth's.
  bool LimitsPixels() const {
    return FPosMapping == TPosMapping::Linear || FPosMapping == TPosMapping::Logarithmic;
  }
  // Pixel to value.
  double CalcPosPoint(Integer Pixel) const;
  // Pixels between two values (0 for an empty span).
  Integer CalcSizeValue(double Start, double Finish) const;
  Integer CalcSizeValue(double Value) const { return CalcSizeValue(0, Value); }

  // -------------------------------------------------------------------------
  // label steps

  // The distance between labels: as many as fit along the axis.
  double CalcIncrement();
  // The increment for labels of MaxLabelSize pixels along the axis.
  double CalcXYIncrement(Integer MaxLabelSize);

  // Date-time labels step through the calendar: ExactDateTime on a date-time
  // axis with a half-month step or longer.
  bool UseCalendarSteps(int StepIndex) const;
  // Value ± Step; false (Value kept) when the result is not finite.
  bool IncDecValue(bool Forward, double& Value, double Step) const;
  // One calendar-aware step; false when Value did not change.
  bool IncDecDateTime(bool Forward, double& Value, double Step, int StepIndex) const;

  // -------------------------------------------------------------------------
  // layout, drawing and hit tests

  // Takes the room of title, labels, ticks and wall out of R (Inflate), or
  // only places the axis line, labels and title in R.
  void CalcRect(TRect& R, bool Inflate);
  // R less Size on the axis' side, never thinner than a pixel.
  void ShrinkRect(TRect& R, Integer Size) const;
  // Pos moved Delta pixels away from the chart.
  Integer MovePos(Integer Pos, Integer Delta) const;
  // Back shape, title, labels, line, ticks and grids, then the sub-axes;
  // CalcPosAxis places the line on the chart rectangle first.
  void Draw(bool CalcPosAxis);
  // The grid lines at the major ticks (TickCount of them).
  void DrawGrids(Integer TickCount);
  // Draws the axis at given positions (and range), the grid shown or not for
  // this drawing only; the stored range always comes back.
  void CustomDraw(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible);
  void CustomDrawStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible,
                          Integer AStartPos, Integer AEndPos);
  void CustomDrawMinMax(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible, double AMinimum,
                        double AMaximum, double AIncrement);
  void CustomDrawMinMaxStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible,
                                double AMinimum, double AMaximum, double AIncrement, Integer AStartPos,
                                Integer AEndPos);
  // Places and draws one label (the hover, depth and alternating rules),
  // then DrawAxisLabel.
  void DrawLabel(Integer ItemIndex, double Value, Integer Pos, const String& Text, TTeePicture* Picture,
                 TCustomTextShape* Shape);
  // Draws St anchored at (X, Y) with Format (nil: the labels' format), and
  // APicture (may be nil) beside it when the labels use images.
  void DrawAxisLabel(Integer X, Integer Y, Integer Angle, const String& St, TCustomTextShape* Format, Integer Z,
                     TTeePicture* APicture, Integer ItemIndex);
  // P lies on the shown axis (its line and labels band).
  bool Clicked(TPoint P);
  bool Clicked(Integer X, Integer Y) { return Clicked(TPoint{X, Y}); }
  Integer PosAxis() const { return FPosAxis; }
  Integer PosLabels() const { return FPosLabels; }
  Integer PosTitle() const { return FPosTitle; }
  void SetPosTitle(Integer Value) { FPosTitle = Value; }

  // -------------------------------------------------------------------------
  // properties

  // Automatic also sets both sides (not while the chart loads).
  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool Value);
  // Off also turns Automatic off; on turns it on with the other side on.
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool Value);
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool Value);
  bool ExactDateTime() const { return FExactDateTime; }
  void SetExactDateTime(bool Value) { setBool(FExactDateTime, Value); }
  double EndPosition() const { return FEndPosition; }
  void SetEndPosition(double Value) { setDouble(FEndPosition, Value); }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool Value);
  // 0 is automatic; a negative or non-finite increment raises AxisException.
  double Increment() const { return FDesiredIncrement; }
  void SetIncrement(double Value);
  bool Inverted() const { return FInverted; }
  // introduced virtual; a sub-axis also inverts its master.
  virtual void SetInverted(bool Value);
  bool Logarithmic() const { return FLogarithmic; }
  // Refuses a range with an end below 0.
  void SetLogarithmic(bool Value);
  double LogarithmicBase() const { return FLogarithmicBase; }
  void SetLogarithmicBase(double Value);
  // Not below Minimum (except while the chart reads its form).
  double Maximum() const { return FMaximumValue; }
  void SetMaximum(double Value);
  double Minimum() const { return FMinimumValue; }
  void SetMinimum(double Value);
  double StartPosition() const { return FStartPosition; }
  void SetStartPosition(double Value) { setDouble(FStartPosition, Value); }
  // Percent of the 3D depth; 0 is stored as 0.01.
  double ZPosition() const { return FZPosition; }
  void SetZPosition(double Value);

  const String& AxisValuesFormat() const { return FAxisValuesFormat; }
  void SetAxisValuesFormat(const String& Value) { setString(FAxisValuesFormat, Value); }
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const String& Value) { setString(FDateTimeFormat, Value); }
  TChartAxisPen* Axis() const { return FAxis.get(); }
  void SetAxis(TChartAxisPen* Value);
  TAxisGridPen* Grid() const { return FGrid.get(); }
  void SetGrid(TAxisGridPen* Value);
  bool GridCentered() const;
  void SetGridCentered(bool Value);
  TAxisLabels* Labels() const { return FLabels.get(); }
  // The labels' settings under the axis' own names (Labels is their Visible).
  bool LabelsVisible() const;
  void SetLabelsVisible(bool Value);
  TAxisLabelAlign LabelsAlign() const;
  void SetLabelsAlign(TAxisLabelAlign Value);
  bool LabelsAlternate() const;
  void SetLabelsAlternate(bool Value);
  Integer LabelsAngle() const;
  void SetLabelsAngle(Integer Value);
  bool LabelsBehind() const;
  void SetLabelsBehind(bool Value);
  bool LabelsExponent() const;
  void SetLabelsExponent(bool Value);
  TTeeFont* LabelsFont() const;
  void SetLabelsFont(TTeeFont* Value);
  bool LabelsMultiLine() const;
  void SetLabelsMultiLine(bool Value);
  bool LabelsOnAxis() const;
  void SetLabelsOnAxis(bool Value);
  Integer LabelsSeparation() const;
  void SetLabelsSeparation(Integer Value);
  Integer LabelsSize() const;
  void SetLabelsSize(Integer Value);
  TAxisLabelStyle LabelStyle() const;
  void SetLabelStyle(TAxisLabelStyle Value);
  bool RoundFirstLabel() const;
  void SetRoundFirstLabel(bool Value);
  void SetLabels(TAxisLabels* Value);
  void SetLabelsFormat(TAxisLabelsFormat* Value);
  // The labels' common text shape: font, frame and format of every label.
  TAxisLabelsFormat* LabelsFormat() const;
  // The labels of the last drawing, or the program's own.
  TAxisItems* Items() const { return FAxisItems.get(); }
  Integer MaximumOffset() const { return FMaximumOffset; }
  void SetMaximumOffset(Integer Value) { setInteger(FMaximumOffset, Value); }
  bool MaximumRound() const { return FMaximumRound; }
  void SetMaximumRound(bool Value) { setBool(FMaximumRound, Value); }
  Integer MinimumOffset() const { return FMinimumOffset; }
  void SetMinimumOffset(Integer Value) { setInteger(FMinimumOffset, Value); }
  bool MinimumRound() const { return FMinimumRound; }
  void SetMinimumRound(bool Value) { setBool(FMinimumRound, Value); }
  TTicks* MinorTicks() const { return FMinorTicks.get(); }
  void SetMinorTicks(TTicks* Value);
  TTeeHiddenPen* MinorGrid() const { return FMinorGrid.get(); }
  void SetMinorGrid(TTeeHiddenPen* Value);
  Integer MinorTickCount() const { return FMinorTickCount; }
  void SetMinorTickCount(Integer Value) { setInteger(FMinorTickCount, Value); }
  Integer MinorTickLength() const { return FMinorTickLength; }
  void SetMinorTickLength(Integer Value) { setInteger(FMinorTickLength, Value); }
  bool OtherSide() const { return FOtherSide; }
  void SetOtherSide(bool Value) { setBool(FOtherSide, Value); }
  // Percent of the chart rectangle (or pixels) the axis line moves inward.
  double PositionPercent() const { return FPositionPercent; }
  void SetPositionPercent(double Value) { setDouble(FPositionPercent, Value); }
  TTeeUnits PositionUnits() const { return FPositionUnits; }
  void SetPositionUnits(TTeeUnits Value);
  // Sub-axes, made on first use.
  TChartCustomAxes* SubAxes();
  bool HasSubAxes() const;
  void SetSubAxes(TChartCustomAxes* Value);
  // The back shape, made on first use.
  TAxisBackShape* Shape();
  void SetShape(TAxisBackShape* Value);
  TTicks* Ticks() const { return FTicks.get(); }
  void SetTicks(TTicks* Value);
  TTicks* TicksInner() const { return FTicksInner.get(); }
  void SetTicksInner(TTicks* Value);
  // The title, made on first use: 90 degrees on a vertical axis, 270 on one
  // on the other side.
  TChartAxisTitle* Title();
  void SetTitle(TChartAxisTitle* Value);
  // A title made, visible and with a caption.
  bool HasTitle() const;
  Integer TickInnerLength() const { return FTickInnerLength; }
  void SetTickInnerLength(Integer Value) { setInteger(FTickInnerLength, Value); }
  Integer TickLength() const { return FTickLength; }
  void SetTickLength(Integer Value) { setInteger(FTickLength, Value); }
  bool TickOnLabelsOnly() const { return FTickOnLabelsOnly; }
  void SetTickOnLabelsOnly(bool Value) { setBool(FTickOnLabelsOnly, Value); }
  Integer TitleSize() const { return FTitleSize; }
  void SetTitleSize(Integer Value) { setInteger(FTitleSize, TeeLimitPixels(Value)); }
  bool UsePartnerAxis() const { return FUsePartnerAxis; }
  void SetUsePartnerAxis(bool Value) { setBool(FUsePartnerAxis, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { setBool(FVisible, Value); }
  // Another axis of the chart whose range bounds the grid lines.
  TChartAxis* PartnerAxis() const { return FPartnerAxis; }
  void SetPartnerAxis(TChartAxis* Value) { FPartnerAxis = Value; }

  // label texts and sizes

  // introduced virtual: the text of a value label.
  virtual String LabelValue(double Value);
  // Degrees, minutes and seconds ("45°15'"); "+INF"/"-INF" beyond 2e15.
  static String ToDegree(float Value);
  // The same of |Value| with " N"/" S" (IsLat) or " E"/" W", by its sign.
  static String ToDegree(float Value, bool IsLat);
  // The extent along a horizontal (LabelWidth) or vertical axis of a value's
  // label: its width, or its lines' height when turned across.
  Integer LabelWidth(double Value);
  Integer LabelHeight(double Value);
  // The widest label; LineFactor gets the most lines of a label (1 at least).
  Integer MaxLabelsWidth();
  Integer MaxLabelsWidth(Integer& LineFactor);
  // Pixels a label of Shape at Angle takes across the axis: FixedSize when
  // not 0, else Text's size (the widest label's without a text).
  Integer TextSizeAcross(TCustomTextShape* Shape, Integer Angle, const String& Text, Integer FixedSize);
  // The room the labels take across the axis.
  Integer CalcLabelsSize();
  // Makes the labels of one drawing: the tick positions (Tick) and, for
  // computed labels, the items.
  void CalcLabels();

  TCustomAxisPanel* ParentChart() const { return FParentChart; }
  // The axis whose SubAxes hold this one; nil for the others.
  TChartAxis* Master() const { return FMaster; }

  // Called by AdjustMaxMin with index -1 and IMaximum: the value it leaves
  // is the break taken off the maximum.
  TAxisOnGetNextLabel OnCalcMaxLabel;
  TChartAxisLabelValue OnNextLabelValue;
  TAxisDrawLabelEvent OnDrawLabel;
  // Drawn instead of the grid lines' start and the axis line when set.
  TNotifyEvent OnDrawGrids;
  TNotifyEvent OnDrawAxis;
  // Passed to the canvas with the axis' group.
  TTeeTransform* Transform = nullptr;

  // -------------------------------------------------------------------------
  // run-time state

  double IMaximum = 0;
  double IMinimum = 0;
  double IRange = 0;
  bool IRangeZero = true;
  double IAxisSizeRange = 0;
  double ILogMin = 0;
  double ILogMax = 0;
  double IRangeLog = 0;
  double IAxisLogSizeRange = 0;
  Integer IStartPos = 0;
  Integer IEndPos = 0;
  Integer IAxisSize = 0;
  Integer ICenterPos = 0;
  Integer IZPos = 0;
  bool IAxisDateTime = false;
  bool IDepthAxis = false;
  bool IRadiusAxis = false;
  // Values are geographic degrees.
  bool IAxisGeo = false;
  double IBreakSize = 0;
  // Room beside the axis: extra pixels and the 3D wall's size.
  Integer IExtraSpace = 0;
  Integer IWallSize = 0;
  bool IHideBackGrid = false;
  bool IHideSideGrid = false;
  // The canvas group of the axis.
  String IAxisID;
  // Pixels of the major ticks of the last drawing.
  std::vector<Integer> Tick;
  bool FResizeChart = true;
  // The streaming default of Visible (false for the depth axes).
  bool IDefaultVisible = true;
  // The last drawing showed the axis.
  bool IsVisible = true;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  // The value-to-pixel mapping SetCalcPosFunctions chose.
  enum class TPosMapping : unsigned char { Linear, Fast, Depth, Logarithmic };

  template <class Put>
  void mapValues(std::span<const double> Values, Put Store, bool AlongX) const;
  // Whether values map linearly to pixels that differ (not all the centre).
  bool mapsLinearly() const { return FPosMapping == TPosMapping::Linear && !IRangeZero; }

  // The chart of an axis made in Collection; whether it stays outside it.
  static TCustomAxisPanel* chartOf(TCollection* Collection);
  static TCollection* joinedCollection(TCollection* Collection);
  void setDouble(double& Field, double Value);
  void setBool(bool& Field, bool Value);
  void setInteger(Integer& Field, Integer Value);
  void setString(String& Field, const String& Value);
  void penChanged(TObject* Sender);
  // The data extreme of the axis' series.
  double dataExtreme(bool IsMinimum) const;
  // The increment for at most N labels.
  double labelsIncrement(double N);
  double numericIncrement(double N);
  // Inc, or for a logarithmic base so near 1 that the increment would take
  // thousands of turns to grow to the fit of N labels, a value just short of
  // that fit.
  double logIncrementNearFit(double Inc, double N) const;
  double dateTimeIncrement(double N) const;
  // Some series places its points along this axis by index, and has at most
  // N of them.
  bool pointsByIndex(double N) const;
  Integer labelExtent(double Value, bool Horizontal);
  Integer valueLabelsWidth(Integer& LineFactor);
  Integer pointTextsWidth();
  Integer lineFactor();
  // The labels' angle in 0..359.
  Integer labelsAngle() const;
  // The kinds of labels: values at every increment, powers of a logarithmic
  // base, values asked of the chart's event, point texts, series titles
  // along the depth, the program's own.
  void valueLabels(double Inc, Integer StepIndex);
  void logLabels();
  bool eventLabels();
  void pointLabels(TAxisLabelStyle Style);
  void seriesTitleLabels();
  void customLabels();
  // A value label at its pixel when it lies on the axis.
  void addValue(double Value);
  // Enters the label at Pos (an item unless Item is given).
  void enterLabel(double Value, Integer Pos, const String& Text, TTeePicture* Picture, TAxisItem* Item);
  // The widest point picture of the active series placing their points
  // along this axis; 0 without any.
  Integer widestPointPicture();
  // The picture's rectangle of its own size beside the label in R, on the
  // side away from the axis.
  TRect pictureRect(const TRect& R, TGraphic* Graphic) const;
  void readPartner(TReader* Reader);
  void writePartner(TWriter* Writer);
  void readIgnored(TReader* Reader);
  // drawing helpers
  bool isTitleStored() const { return FAxisTitle != nullptr; }
  bool isShapeStored() const { return FShape != nullptr; }
  Integer defaultPos(const TRect& R) const;
  Integer percentOffset(Integer Pos, const TRect& R) const;
  Integer ticksSize(bool WithTicks) const;
  void copyOrientation(TChartAxis* Sub);
  void drawTitle();
  void drawBackShape();
  void drawLineTicksGrids();
  void drawAxisLine();
  void drawTicks(Integer Offset, Integer Length, const std::vector<Integer>& Positions);
  std::vector<Integer> minorPositions() const;
  void drawGridLine(Integer Pos);
  void drawLabels();
  void drawExponent(TCustomTextShape* Format, const TRect& R, Integer Z, qsizetype E);
  Integer depthAxisY() const;
  Integer wallSize(TChartAxis* Axis) const;
  bool is3D() const;  // Refuses a NaN or infinite value with Message's text.
  static void checkFinite(double Value, int Message);
  // Range bookkeeping after a change of IMinimum, IMaximum or the span.
  void recalcSizeCenter();
  bool isReading() const;
  // Stored only where the value is not computed or implied.
  bool isMaximumStored() const { return !FAutomatic && !FAutomaticMaximum; }
  bool isMinimumStored() const { return !FAutomatic && !FAutomaticMinimum; }
  bool isHorizontalStored() const { return !FResizeChart; }
  bool isAxisValuesFormatStored() const;
  bool isPositionPercentStored() const { return FPositionPercent != 0; }
  bool isSubAxesStored() const { return HasSubAxes(); }
  bool isVisibleStored() const { return FVisible != IDefaultVisible; }
  bool isEndPositionStored() const { return FEndPosition != 100; }
  bool isIncrementStored() const { return FDesiredIncrement != 0; }
  bool isStartPositionStored() const { return FStartPosition != 0; }
  bool isLogarithmicBaseStored() const { return FLogarithmicBase != 10; }
  // a near axis is made at 0 and stores its depth only beyond 0 .. 0.01
  bool isZPositionStored() const {
    return !IDepthAxis && (FOtherSide ? FZPosition != 100 : FZPosition < 0 || FZPosition > 0.011);
  }

  Integer linearX(double Value) const;
  Integer linearY(double Value) const;
  Integer fastX(double Value) const;
  Integer fastY(double Value) const;
  Integer depth(double Value) const;
  Integer logX(double Value) const;
  Integer logY(double Value) const;
  // CalcPosPoint of a logarithmic axis, an empty one, or a range about as
  // wide as the doubles.
  double calcPosPointOther(Integer Pixel) const;

  TCustomAxisPanel* FParentChart;
  TChartAxis* FMaster = nullptr;
  TChartAxis* FPartnerAxis = nullptr;
  std::unique_ptr<TAxisItems> FAxisItems;
  std::unique_ptr<TAxisLabels> FLabels;
  std::unique_ptr<TChartAxisPen> FAxis;
  std::unique_ptr<TAxisGridPen> FGrid;
  std::unique_ptr<TTicks> FTicks;
  std::unique_ptr<TTicks> FMinorTicks;
  std::unique_ptr<TTicks> FTicksInner;
  std::unique_ptr<TChartAxisTitle> FAxisTitle;
  std::unique_ptr<TAxisBackShape> FShape;
  Integer FPosAxis = 0;
  Integer FPosLabels = 0;
  Integer FPosTitle = 0;
  // Alternating labels: whether the next one sits on the labels line, and
  // how far the others move (the widest label, measured once a drawing;
  // -1 until then).
  bool IAlternateOn = false;
  Integer IAlternateShift = -1;
  std::unique_ptr<TTeeHiddenPen> FMinorGrid;
  std::unique_ptr<TChartCustomAxes> FSubAxes;
  TPosMapping FPosMapping = TPosMapping::Linear;
  bool FPosHorizontal = false;

  bool FAutomatic = true;
  bool FAutomaticMaximum = true;
  bool FAutomaticMinimum = true;
  String FAxisValuesFormat;
  String FDateTimeFormat;
  double FDesiredIncrement = 0;
  double FEndPosition = 100;
  bool FExactDateTime = true;
  bool FHorizontal = false;
  bool FInverted = false;
  bool FLogarithmic = false;
  double FLogarithmicBase = 10;
  double FMaximumValue = 0;
  Integer FMaximumOffset = 0;
  bool FMaximumRound = false;
  double FMinimumValue = 0;
  Integer FMinimumOffset = 0;
  bool FMinimumRound = false;
  Integer FMinorTickCount = 3;
  Integer FMinorTickLength = 2;
  bool FOtherSide = false;
  double FPositionPercent = 0;
  TTeeUnits FPositionUnits = muPercent;
  double FStartPosition = 0;
  Integer FTickInnerLength = 0;
  Integer FTickLength = 4;
  bool FTickOnLabelsOnly = true;
  Integer FTitleSize = 0;
  bool FUsePartnerAxis = false;
  bool FVisible = true;
  double FZPosition = 0;
};

// The chart's depth axes: hidden at first, labelled with the series' titles
// unless the series have Z values.
class TChartDepthAxis : public TChartAxis {
  RTL_CLASS(TChartDepthAxis, TChartAxis)
public:
  explicit TChartDepthAxis(TCollection* Collection);
  explicit TChartDepthAxis(TCustomAxisPanel* Chart);
  static void DescribeProperties(TPropertyTable& Props);
  TAxisLabelStyle SeriesLabelStyle() override;
  // Both depth axes of the chart invert together.
  void SetInverted(bool Value) override;

  bool LabelsAsSeriesTitles() const { return FLabelsAsTitles; }
  void SetLabelsAsSeriesTitles(bool Value);

private:
  void init();
  bool FLabelsAsTitles = true;
};

// ---------------------------------------------------------------------------
// the per-point mapping, inline

namespace axis_detail {

// Finite ends further apart than the largest double: their difference
// overflows, so widths and offsets are taken from each end on its own.
inline bool widerThanDoubles(double Min, double Max) {
  return std::isinf(Max - Min) && std::isfinite(Min) && std::isfinite(Max);
}

// (Value - Origin) * Scale, also where the difference overflows.
inline double scaledOffset(double Value, double Origin, double Scale) {
  if (!widerThanDoubles(Origin, Value)) return (Value - Origin) * Scale;
  return Value * Scale - Origin * Scale;
}

// V (at most 2^51 in magnitude) rounded halves to even: adding 1.5 * 2^52
// leaves no bits below the unit, and the FPU's default mode rounds to even.
// It keeps the per-point mapping free of a library call.
inline double roundHalfEven(double V) {
  constexpr double Shift = 6755399441055744.0;
  return (V + Shift) - Shift;
}

// V rounded halves to even after clamping to the screen limit.  An
// undefined V goes to the limit's lower end, off the top or left of any
// chart.
inline Integer clampedRound(double V) {
  // two compares the processor makes without a branch; NaN compares false
  const double Above = V > -TeeMaxPixelPos ? V : -TeeMaxPixelPos;
  return Integer(roundHalfEven(Above < TeeMaxPixelPos ? Above : TeeMaxPixelPos));
}

// V rounded halves to even, saturated at the 32-bit range.
inline Integer saturatedRound(double V) {
  if (std::isnan(V)) return 0;
  return Integer(roundHalfEven(std::clamp(V, double(INT32_MIN), double(INT32_MAX))));
}

// Pixel + Offset, saturated at the 32-bit range.
inline Integer saturatedAdd(Integer Pixel, int64_t Offset) {
  return Integer(std::clamp<int64_t>(Pixel + Offset, INT32_MIN, INT32_MAX));
}

// V (a pixel made of a stored property, which may hold any value) rounded
// and held to the screen limit, NaN as 0: sums of a few such pixels cannot
// overflow.
inline Integer limitedRound(double V) { return clampedRound(double(saturatedRound(V))); }

// The value lists of a long series are far larger than the caches, and the
// processor's own read-ahead did not keep up with the mapping: asking for
// the value ReadAhead places on while mapping one took about a fifth off
// the frame of a million-point line (its mapping had waited on memory for
// most of its time).
inline constexpr size_t ReadAhead = 256;
// (The address is reckoned as a number: past the list's end it is never
// read, and a prefetch does not fault.)
inline void readAhead(std::span<const double> Values, size_t I) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(Values.data() + I) +
                                                   ReadAhead * sizeof(double)));
}

// The linear pair's mapping of a run of values along one direction:
// clampedRound(Base + Sign * offset), the sign in the step (a negation is
// exact), so a value takes no branch.  A difference past the doubles' range
// (finite ends far apart) must be scaled end by end: Quick reports it, and
// the run is then mapped again with Exact.
struct TLinearRun {
  double Base, Min, Scale, Sign, Step;
  TLinearRun(Integer ABase, double AMin, double AScale, bool Forward)
      : Base(ABase), Min(AMin), Scale(AScale), Sign(Forward ? 1 : -1), Step(Sign * AScale) {}
  Integer Quick(double Value, bool& Infinite) const {
    const double Along = Value - Min;
    Infinite |= std::isinf(Along);
    return clampedRound(Base + Along * Step);
  }
  Integer Exact(double Value) const { return clampedRound(Base + Sign * scaledOffset(Value, Min, Scale)); }
};

}  // namespace axis_detail

inline Integer TChartAxis::linearX(double Value) const {
  if (IRangeZero) return ICenterPos;
  const double P = axis_detail::scaledOffset(Value, IMinimum, IAxisSizeRange);
  return axis_detail::clampedRound(FInverted ? IEndPos - P : IStartPos + P);
}

inline Integer TChartAxis::linearY(double Value) const {
  if (IRangeZero) return ICenterPos;
  const double P = axis_detail::scaledOffset(Value, IMinimum, IAxisSizeRange);
  return axis_detail::clampedRound(FInverted ? IStartPos + P : IEndPos - P);
}

// The fast pair rounds the offset before adding the end pixel, so it may
// differ from the linear pair by one pixel.
inline Integer TChartAxis::fastX(double Value) const {
  if (IRangeZero) return ICenterPos;
  const Integer R = axis_detail::saturatedRound(axis_detail::scaledOffset(Value, IMinimum, IAxisSizeRange));
  return FInverted ? axis_detail::saturatedAdd(IEndPos, -int64_t(R)) : axis_detail::saturatedAdd(IStartPos, R);
}

inline Integer TChartAxis::fastY(double Value) const {
  if (IRangeZero) return ICenterPos;
  const Integer R = axis_detail::saturatedRound(axis_detail::scaledOffset(Value, IMinimum, IAxisSizeRange));
  return FInverted ? axis_detail::saturatedAdd(IStartPos, R) : axis_detail::saturatedAdd(IEndPos, -int64_t(R));
}

inline Integer TChartAxis::depth(double Value) const {
  if (IRangeZero) return ICenterPos;
  return axis_detail::saturatedRound(FInverted ? axis_detail::scaledOffset(IMaximum, Value, IAxisSizeRange)
                                               : axis_detail::scaledOffset(Value, IMinimum, IAxisSizeRange));
}

inline Integer TChartAxis::CalcXPosValue(double Value) const {
  switch (FPosMapping) {
    case TPosMapping::Linear: return linearX(Value);
    case TPosMapping::Fast: return fastX(Value);
    case TPosMapping::Depth: return depth(Value);
    case TPosMapping::Logarithmic: break;
  }
  return logX(Value);
}

inline Integer TChartAxis::CalcYPosValue(double Value) const {
  switch (FPosMapping) {
    case TPosMapping::Linear: return linearY(Value);
    case TPosMapping::Fast: return fastY(Value);
    case TPosMapping::Depth: return depth(Value);
    case TPosMapping::Logarithmic: break;
  }
  return logY(Value);
}

// Along the axis from Base in the direction Sign: the linear pair is
// clampedRound(Base + Sign * offset) and the fast pair adds the rounded
// offset, the same sums the single calls make.
template <class Put>
void TChartAxis::mapValues(std::span<const double> Values, Put Store, bool AlongX) const {
  const size_t N = Values.size();
  const bool Linear = FPosMapping == TPosMapping::Linear, Fast = FPosMapping == TPosMapping::Fast;
  if (!Linear && !Fast) {
    for (size_t I = 0; I < N; ++I) Store(I, AlongX ? CalcXPosValue(Values[I]) : CalcYPosValue(Values[I]));
    return;
  }
  if (IRangeZero) {
    for (size_t I = 0; I < N; ++I) Store(I, ICenterPos);
    return;
  }
  const bool Forward = AlongX != FInverted;
  const Integer Base = Forward ? IStartPos : IEndPos;
  const double Min = IMinimum, Scale = IAxisSizeRange;
  if (Linear) {
    const axis_detail::TLinearRun Run(Base, Min, Scale, Forward);
    bool Infinite = false;
    for (size_t I = 0; I < N; ++I) {
      axis_detail::readAhead(Values, I);
      Store(I, Run.Quick(Values[I], Infinite));
    }
    if (Infinite)
      for (size_t I = 0; I < N; ++I) Store(I, Run.Exact(Values[I]));
    return;
  }
  const int64_t Sign = Forward ? 1 : -1;
  for (size_t I = 0; I < N; ++I) {
    const Integer R = axis_detail::saturatedRound(axis_detail::scaledOffset(Values[I], Min, Scale));
    Store(I, axis_detail::saturatedAdd(Base, Sign * R));
  }
}

template <class PutX, class PutY>
void TChartAxis::CalcXYPosValues(const TChartAxis& Horiz, std::span<const double> XValues, PutX StoreX,
                                 const TChartAxis& Vert, std::span<const double> YValues, PutY StoreY) {
  if (Horiz.mapsLinearly() && Vert.mapsLinearly() && XValues.size() == YValues.size()) {
    // as mapValues: forward where the pixels grow with the value
    const bool XForward = !Horiz.FInverted, YForward = Vert.FInverted;
    const axis_detail::TLinearRun X(XForward ? Horiz.IStartPos : Horiz.IEndPos, Horiz.IMinimum,
                                    Horiz.IAxisSizeRange, XForward);
    const axis_detail::TLinearRun Y(YForward ? Vert.IStartPos : Vert.IEndPos, Vert.IMinimum, Vert.IAxisSizeRange,
                                    YForward);
    bool Infinite = false;
    for (size_t I = 0; I < XValues.size(); ++I) {
      axis_detail::readAhead(XValues, I);
      axis_detail::readAhead(YValues, I);
      StoreX(I, X.Quick(XValues[I], Infinite));
      StoreY(I, Y.Quick(YValues[I], Infinite));
    }
    if (!Infinite) return;
  }
  Horiz.CalcXPosValues(XValues, StoreX);
  Vert.CalcYPosValues(YValues, StoreY);
}

inline double TChartAxis::CalcPosPoint(Integer Pixel) const {
  if (FLogarithmic || IAxisSize < 1 || axis_detail::widerThanDoubles(IMinimum, IMaximum))
    return calcPosPointOther(Pixel);
  const double Along = FInverted ? IEndPos - Pixel : Pixel - IStartPos;
  const double C = Along * IRange / IAxisSize;
  if (!std::isfinite(C)) return calcPosPointOther(Pixel);
  return FHorizontal ? IMinimum + C : IMaximum - C;
}
