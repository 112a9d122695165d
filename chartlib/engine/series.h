// The series: the element base every chart element shares, the series layer
// with its title and legend, and TChartSeries with its points (values,
// labels, colours), its batches and its colour rules.  The drawing and marks
// of a series complete these classes later.
#pragma once

#include "chartlib/engine/axis.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/engine/seriessource.h"
#include "chartlib/engine/textshape.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/messages.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TCustomAxisPanel;
class TCustomSeriesList;
class TSeriesDetail;
class TStream;
class TTeeBrush;
class TTeeFunction;
class TTeePicture;
class TTeePictureList;
class TTeePen;
class TBackImage;

// Where a mark sits when it was placed by hand, and the arrow to its point.
class TSeriesMarkPosition {
public:
  void Assign(const TSeriesMarkPosition& Source) { *this = Source; }
  TRect Bounds() const { return TRect(LeftTop.X, LeftTop.Y, LeftTop.X + Width, LeftTop.Y + Height); }
  // Moves the mark, its arrow's end and (when used) the bend; the arrow's
  // start stays at the point.
  void Offset(TPoint P);

  TPoint ArrowFrom;
  bool ArrowFix = false;
  TPoint ArrowTo;
  bool Custom = false;
  Integer Height = 0;
  TPoint LeftTop;
  Integer Width = 0;
  TPoint MidPoint;
  bool HasMid = false;
};

// The intersection of R1 and R2 into Dest; false when it is empty (two
// rectangles that only touch do not intersect).
bool TeeIntersectRect(TRect& Dest, const TRect& R1, const TRect& R2);

// The flags byte that opens a series' stored points.
enum : Byte {
  TeeDataCustomX = 1,        // X values other than the indexes 0, 1, 2, ...
  TeeDataColors = 2,         // points with their own colours
  TeeDataLabels = 4,         // point labels
  TeeDataMarkPositions = 8,  // marks placed by hand
  TeeDataPictures = 16,      // stored point pictures
};

// ---------------------------------------------------------------------------
// the element base

// Everything that lives on a chart and is streamed with it as a child: series
// and tools.  It knows its chart, owns a pen and a brush whose changes repaint
// the chart, and can be switched off.
class TCustomChartElement : public TComponent {
  RTL_CLASS(TCustomChartElement, TComponent)
public:
  explicit TCustomChartElement(TComponent* AOwner);
  ~TCustomChartElement() override;
  // Leaves the chart while the element is still whole.
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another element: Active, brush, pen, ShowInEditor, Tag, TagObject.
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  virtual void SetActive(bool Value);
  bool Visible() const { return FActive; }
  void SetVisible(bool Value) { SetActive(Value); }
  TTeeBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TTeeBrush* Value);
  TTeePen* Pen() const { return FPen.get(); }
  virtual void SetPen(TTeePen* Value);
  bool ShowInEditor() const { return FShowInEditor; }
  void SetShowInEditor(bool Value) { FShowInEditor = Value; }
  TObject* TagObject() const { return FTagObject; }
  void SetTagObject(TObject* Value) { FTagObject = Value; }
  TCustomAxisPanel* ParentChart() const { return FParent; }
  virtual void SetParentChart(TCustomAxisPanel* Value);

  // Invalidates the chart, if any.
  void Repaint();
  // The pen and brush's change notification: a repaint.
  virtual void AttributeChanged(TObject* Sender);

  // Store Value and repaint when it differs (a NaN always differs).
  void SetColorProperty(TColor& Field, TColor Value);
  void SetIntegerProperty(Integer& Field, Integer Value);
  void SetDoubleProperty(double& Field, double Value);
  void SetStringProperty(String& Field, const String& Value);
  void SetBooleanProperty(bool& Field, bool Value);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // The chart leaves it out of its stream.
  bool DontSerialize = false;
  // Made by another element for its own use.
  bool IInternalUse = false;

protected:
  // A chart as parent becomes the element's chart; anything else is ignored.
  void SetParentComponent(TComponent* Value) override;
  // A pen whose changes repaint the chart.
  TTeePen* CreateChartPen();

  TCustomAxisPanel* FParent = nullptr;

private:
  bool FActive = true;
  std::unique_ptr<TTeeBrush> FBrush;
  std::unique_ptr<TTeePen> FPen;
  bool FShowInEditor = true;
  TObject* FTagObject = nullptr;
};

// ---------------------------------------------------------------------------
// the series layer

enum TChartSeriesStyleItem {
  tssIsTemplate,
  tssDenyChangeType,
  tssDenyDelete,
  tssDenyClone,
  tssIsPersistent,
  tssHideDataSource
};
using TChartSeriesStyle = TSet<TChartSeriesStyleItem>;

// A series' own legend entry: its text, picture and visibility.
class TSeriesLegend : public TCustomTextShape {
  RTL_CLASS(TSeriesLegend, TCustomTextShape)
public:
  explicit TSeriesLegend(TCustomTeePanel* AOwner);
  ~TSeriesLegend() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TBackImage* Picture() const { return FPicture.get(); }
  void SetPicture(TBackImage* Value);

private:
  std::unique_ptr<TBackImage> FPicture;
};

class TCustomChartSeries : public TCustomChartElement {
  RTL_CLASS(TCustomChartSeries, TCustomChartElement)
public:
  explicit TCustomChartSeries(TComponent* AOwner);
  ~TCustomChartSeries() override;
  // From another series: Identifier, legend, Style, Title; then the element.
  void Assign(TPersistent* Source) override;
  void SetActive(bool Value) override;

  const String& Title() const { return FTitle; }
  // Repaints when changed; tells the chart's listeners in any case.
  void SetTitle(const String& Value);
  const String& Identifier() const { return FIdentifier; }
  void SetIdentifier(const String& Value) { FIdentifier = Value; }
  TChartSeriesStyle Style() const { return FStyle; }
  void SetStyle(TChartSeriesStyle Value) { FStyle = Value; }
  // The position in the chart's series list, -1 without a chart.
  Integer SeriesIndex() const;
  // Created on first use.
  TSeriesLegend* Legend();
  // nil frees the legend, anything else is copied into it.
  void SetLegend(TSeriesLegend* Value);
  bool HasLegend() const { return bool(FLegend); }
  // Read without creating the legend: "" and true until it exists.
  String LegendTitle() const;
  void SetLegendTitle(const String& Value);
  bool ShowInLegend() const;
  void SetShowInLegend(bool Value);
  // Asks an attached editor to refresh itself.
  void NotifyDesigner();
  // Either class is the other's or one of its ancestors.
  bool SameClass(const TCustomChartSeries* Other) const;

  // Extra pixels the series asks beyond the chart rectangle; 0 in the base.
  virtual void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin);
  virtual void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin);
  // Before the chart draws any series; nothing in the base.
  virtual void DoBeforeDrawChart() {}

  // Hooks the chart calls.
  virtual void AddedToChart();
  virtual void RemovedFromChart();
  void SetParentView3D(bool Value);
  virtual void CalcAxisMarginRect(TObject* Axis, TRect& Rect) {}

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  void readIdentifier(TReader* Reader);
  void writeIdentifier(TWriter* Writer);
  void readStyle(TReader* Reader);
  void writeStyle(TWriter* Writer);

  String FIdentifier;
  std::unique_ptr<TSeriesLegend> FLegend;
  TChartSeriesStyle FStyle;
  String FTitle;
};

// ---------------------------------------------------------------------------
// series data

enum TSeriesRecalcOption { rOnDelete, rOnModify, rOnInsert, rOnClear };
using TSeriesRecalcOptions = TSet<TSeriesRecalcOption>;

using TSeriesOnBeforeAdd = TMethodPtr<bool(TChartSeries* Sender)>;
using TSeriesOnAfterAdd = TMethodPtr<void(TChartSeries* Sender, Integer ValueIndex)>;
using TSeriesOnClear = TMethodPtr<void(TChartSeries* Sender)>;
using TSeriesClick = TMethodPtr<void(TChartSeries* Sender, Integer ValueIndex, TMouseButton Button, TShiftState Shift,
                                     Integer X, Integer Y)>;

// What the last hit test of a series hit.
enum TSeriesClickedPartStyle { scpNone, scpSegment, scpPointer, scpMark };

// The axes a series is drawn on.
enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
using TSeriesOnGetMarkText = TMethodPtr<void(TChartSeries* Sender, Integer ValueIndex, String& MarkText)>;
// What a legend row of a point shows besides (or instead of) its label;
// columns are separated by character 6.
RTL_ENUM(TLegendTextStyle, ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue,
         ltsValue, ltsPercent, ltsXAndValue, ltsXAndPercent, ltsXAndText, ltsXAndValueAndText)

// How null points are drawn: not at all, as a gap in a line, or as values.
RTL_ENUM(TTreatNullsStyle, tnDontPaint, tnSkip, tnIgnore)

// The parts highlighted around a hovered point or segment.
RTL_ENUM(THoverElement, hePrevious, heCurrent, heNext, heJoin)
using THoverElements = TSet<THoverElement>;

class TChartSeries : public TCustomChartSeries {
  RTL_CLASS(TChartSeries, TCustomChartSeries)
public:
  explicit TChartSeries(TComponent* AOwner = nullptr);
  ~TChartSeries() override;
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);

  // Leaves the old chart's series list and joins the new one's.
  void SetParentChart(TCustomAxisPanel* Value) override;
  void AddedToChart() override;
  void RemovedFromChart() override;

  // -------------------------------------------------------------------------
  // the lists

  // The number of points.
  Integer Count() const { return FX->Count(); }
  TChartValueLists* ValuesList() { return &FValuesList; }
  // EListError for a bad index.
  TChartValueList* ValueList(Integer Index) const { return FValuesList.Items(Index); }
  TChartValueList* XValues() const { return FX; }
  TChartValueList* YValues() const { return FY; }
  // Copy the given list's settings (not its values) into the series' own.
  void SetXValues(TChartValueList* Value);
  void SetYValues(TChartValueList* Value);
  // Source's settings without its points: no data source, the value lists'
  // settings (X to X and Y to Y, or crossed between a vertical and a
  // horizontal series), ColorEachPoint, the look (AssignVisualFormat) and
  // RecalcOptions; then the axes are resolved again.
  virtual void AssignFormat(TChartSeries* Source);
  // Source's look: legend visibility, brush, pen, colour, marks (keeping
  // this series' marks visibility), formats, axis binding, cursor, depth,
  // selection, transparency and nulls.  Series types add their own.
  virtual void AssignVisualFormat(TChartSeries* Source);
  // Vertical series (the usual ones) hold the value in Y, horizontal ones in
  // X; the other list is the position and decides where a point goes.
  bool YMandatory = true;
  TChartValueList* MandatoryValueList() const { return FMandatory; }
  TChartValueList* NotMandatoryValueList() const { return FNotMandatory; }
  void SetHorizontalMandatory();
  // Puts NewList in OldList's place (name, role and position); OldList is
  // freed.
  void ReplaceList(TChartValueList* OldList, TChartValueList* NewList);
  // The extra list named AListName (any case), else the mandatory one.
  virtual TChartValueList* GetYValueList(const String& AListName);
  virtual String TitleOfList(TChartValueList* AList) { return AList->Name(); }
  TLabelsList* Labels() { return &FLabels; }
  const TLabelsList* Labels() const { return &FLabels; }

  // -------------------------------------------------------------------------
  // adding

  virtual Integer AddXY(double AXValue, double AYValue, const String& ALabel = String(), TColor AColor = clDefault);
  virtual Integer Add(double AValue, const String& ALabel = String(), TColor AColor = clDefault);
  Integer AddX(double AXValue, const String& ALabel = String(), TColor AColor = clDefault);
  Integer AddY(double AYValue, const String& ALabel = String(), TColor AColor = clDefault);
  Integer AddNull(double Value);
  virtual Integer AddNull(const String& ALabel = String());
  virtual Integer AddNullXY(double X, double Y, const String& ALabel = String());
  Integer AddArray(const std::vector<double>& Values);
  Integer AddArray(const std::vector<Integer>& Values);
  // Both arrays of one length; EListError otherwise.
  Integer AddArray(const std::vector<double>& AXValues, const std::vector<double>& AYValues);

  // -------------------------------------------------------------------------
  // reading and changing points

  // EListError for an index outside the points.
  virtual double GetxValue(Integer Index) const { return FX->GetValue(Index); }
  virtual double GetyValue(Integer Index) const { return FY->GetValue(Index); }
  double XValue(Integer Index) const { return GetxValue(Index); }
  double YValue(Integer Index) const { return GetyValue(Index); }
  void SetXValue(Integer Index, double Value);
  void SetYValue(Integer Index, double Value);
  // Adds null points up to Index first.
  void SetXLabel(Integer Index, const String& Value);
  String GetXLabel(Integer Index) const { return FLabels.GetLabel(Index); }
  void SetMarkText(Integer Index, const String& Value) { SetXLabel(Index, Value); }
  // The colour the point was given, clDefault when none.
  TColor StoredColor(Integer Index) const;
  bool HasColors() const { return bool(FColors); }
  // Adds null points up to ValueIndex first.
  void SetValueColor(Integer ValueIndex, TColor AColor);
  void SetNull(Integer Index, bool Null = true) { SetValueColor(Index, Null ? clNone : clDefault); }
  bool IsNull(Integer Index) { return GetValueColor(Index) == clNone; }
  double DefaultNullValue() const { return FDefaultNull; }
  void SetDefaultNullValue(double Value) { FDefaultNull = Value; }

  // -------------------------------------------------------------------------
  // removing, sorting, batches

  // ChartException "Series Delete: ValueIndex %d out of bounds (0 to %d)."
  // for an index outside the points.
  virtual void Delete(Integer ValueIndex);
  // Nothing from Start = Count on; the same exception for a negative Start.
  virtual void Delete(Integer Start, Integer Quantity, bool RemoveGap = false);
  virtual void DeleteValue(TChartSeries* Source, Integer ValueIndex) { Delete(ValueIndex); }
  virtual void Clear();
  virtual void ClearLists();
  // Exchanges points A and B in every per-point list.
  virtual void SwapValueIndex(Integer A, Integer B);
  virtual void CheckOrder();
  void SortByLabels(TChartListOrder Order = loAscending);
  void BeginUpdate() { ++IUpdating; }
  void EndUpdate();
  void RefreshSeries();
  virtual void AfterAddValue(TChartSeries* Sender, Integer ValueIndex);
  virtual void NotifyValueEvent(TValueChange Event, Integer ValueIndex);
  virtual void RepaintValue(Integer ValueIndex) { Repaint(); }
  TSeriesRecalcOptions RecalcOptions() const { return FRecalcOptions; }
  void SetRecalcOptions(TSeriesRecalcOptions Value) { FRecalcOptions = Value; }

  // -------------------------------------------------------------------------
  // colours

  // The stored colour, else the series colour, or the palette colour of the
  // index with ColorEachPoint.
  virtual TColor GetValueColor(Integer ValueIndex);
  TColor ValueColor(Integer ValueIndex) { return GetValueColor(ValueIndex); }
  // The user's colour, or the automatic one the chart gave.
  TColor SeriesColor() const { return FColor == clDefault ? ISeriesColor : FColor; }
  TColor Color() const { return SeriesColor(); }
  virtual void SetSeriesColor(TColor Value);
  void SetColor(TColor Value) { SetSeriesColor(Value); }
  // No colour of the user's: the chart hands one out.
  bool HasAutomaticColor() const { return FColor == clDefault; }
  // The colour the chart hands out; the series stays automatic.
  void SetAutoSeriesColor(TColor Value);
  // Back to an automatic colour.
  void SetAutomaticColor();
  void ColorChanged();
  bool ColorEachPoint() const { return FColorEachPoint; }
  virtual void SetColorEachPoint(bool Value);
  void ColorRange(TChartValueList* AValueList, double FromValue, double ToValue, TColor AColor);
  // The name, or "Series" and the position from 1 on a chart.
  String NameOrDefault() const;
  // The title, else NameOrDefault; Flatten makes it one line.
  String TitleOrName(bool Flatten = false) const;

  // -------------------------------------------------------------------------
  // what the stored data holds

  // Position values other than 0, 1, 2, ...
  bool HasCustomXValues() const;
  // A point with a stored colour of its own.
  bool HasCustomColors() const;
  bool HasLabels() const;
  // Some point has no text.
  bool HasEmptyLabel() const;

  // -------------------------------------------------------------------------
  // axes and coordinates

  THorizAxis HorizAxis() const { return FHorizAxis; }
  // Any but aCustomHorizAxis clears CustomHorizAxis (not while loading).
  void SetHorizAxis(THorizAxis Value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis Value);
  // Custom axes: an axis makes the binding custom, nil the bottom (left)
  // axis.
  TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
  void SetCustomHorizAxis(TChartAxis* Value);
  TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
  void SetCustomVertAxis(TChartAxis* Value);
  // The axes every calculation goes through; nil off a chart.
  TChartAxis* GetHorizAxis() const { return FGetHorizAxis; }
  TChartAxis* GetVertAxis() const { return FGetVertAxis; }
  // The vertical axis for a vertical series, else the horizontal one.
  TChartAxis* GetValueAxis() const { return YMandatory ? FGetVertAxis : FGetHorizAxis; }
  // Resolves the binding against the chart's axes.
  void ResolveAxes();
  // Drawn on Axis: its bound axis of that orientation (or both), or a depth
  // axis.
  virtual bool AssociatedToAxis(TChartAxis* Axis) const;
  // The series is drawn on axes at all.
  virtual bool UseAxis() const { return true; }
  virtual bool CanZoomScroll() const { return UseAxis(); }
  // Axis changed its range; nothing here.
  virtual void AxisRangeChanged(TChartAxis* Axis) {}
  // The list Axis measures (X along a horizontal axis); nil when the series
  // is not drawn on Axis.
  virtual TChartValueList* GetValueListForAxis(TChartAxis* Axis) const;
  // The pixel span of the bound axes.
  TRect AxesRect() const;

  // Through the bound axes.
  virtual Integer CalcXPos(Integer ValueIndex);
  virtual Integer CalcYPos(Integer ValueIndex);
  virtual Integer CalcXPosValue(double Value);
  virtual Integer CalcYPosValue(double Value);
  Integer CalcPosValue(double Value) { return YMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value); }
  virtual double XScreenToValue(Integer ScreenPos);
  virtual double YScreenToValue(Integer ScreenPos);
  Integer CalcXSizeValue(double Value);
  Integer CalcYSizeValue(double Value);
  String XValueToText(double Value);
  String YValueToText(double Value);
  virtual void CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y);
  virtual double GetXValueForDraw(Integer ValueIndex) const { return XValue(ValueIndex); }

  // The extremes the series reports to its axes.
  virtual double MinXValue() const { return FX->MinValue(); }
  virtual double MaxXValue() const { return FX->MaxValue(); }
  virtual double MinYValue() const { return FY->MinValue(); }
  virtual double MaxYValue() const { return FY->MaxValue(); }
  virtual double MinZValue() const { return ZOrder(); }
  virtual double MaxZValue() const { return ZOrder(); }
  // The series carries Z values of its own: never here.
  bool HasZValues() const { return false; }

  // The points the axes show, -1 and -1 when none (see CalcVisiblePoints).
  virtual void CalcFirstLastVisibleIndex();
  Integer FirstValueIndex() const { return FFirstVisibleIndex; }
  Integer LastValueIndex() const { return FLastVisibleIndex; }
  // The points in the visible range whose values lie within the axes.
  Integer VisibleCount();
  // Points are drawn from the first to the last.
  virtual bool DrawValuesForward() const;
  // The chart draws its series list from the first.
  virtual bool DrawSeriesForward() const;
  Integer FirstDisplayedIndex() const { return DrawValuesForward() ? FFirstVisibleIndex : FLastVisibleIndex; }
  Integer LastDisplayedIndex() const { return DrawValuesForward() ? FLastVisibleIndex : FFirstVisibleIndex; }
  virtual bool IsValueInChartRect(Integer ValueIndex);
  // Off, every point counts as visible.
  bool CalcVisiblePoints = true;
  // One more point past the far edge, so lines reach the border.
  bool DrawBetweenPoints = false;
  // The index range of the chart's current page; 0..Count-1 without paging.
  void PageIndexRange(Integer& First, Integer& Last) const;

  // -------------------------------------------------------------------------
  // depth

  // The depth slot: ZOrder as set, or the automatic one (-1).
  Integer ZOrder() const { return FZOrder == -1 ? IZOrder : FZOrder; }
  void SetZOrder(Integer Value);
  // Depth in pixels; -1 takes the chart's.
  Integer Depth() const { return FDepth; }
  void SetDepth(Integer Value) { SetIntegerProperty(FDepth, Value); }
  virtual void CalcZOrder();
  virtual void CalcZPositions();
  virtual void CalcZPositionsDefault() { CalcZPositions(); }
  virtual void ZOrderChanged() {}
  // Another active series without Z values shares the depth slot.
  virtual bool SharesZOrder() const;
  // No active series earlier in the list shares the depth slot.
  bool FirstInZOrder() const;
  virtual bool IsDrawOrderFlipped() const;
  Integer IZOrder = 0;
  Integer StartZ = 0;
  Integer MiddleZ = 0;
  Integer EndZ = 0;

  // -------------------------------------------------------------------------
  // axis labels

  // Point texts (or values) along the axis the points are placed on, values
  // along the other.
  virtual TAxisLabelStyle LabelStyleForAxis(TChartAxis* Axis) const;
  virtual bool HasExtraValues() const { return false; }
  // The label of visible point ValueIndex on Axis, through the chart's
  // OnGetAxisLabel, with the point's picture (nil without one): false
  // without a text.
  virtual bool GetAxisLabelOfValue(TChartAxis* Axis, TAxisLabelStyle Style, Integer ValueIndex, double& Value,
                                   String& Text, TTeePicture*& Picture);
  virtual String GetLabelForAxis(TChartAxis* Axis, Integer ValueIndex) { return GetXLabel(ValueIndex); }

  // Some stored mark position is Custom.
  bool HasCustomMarkPositions() const;
  // The picture list has entries and is Stored.
  bool HasStoredPictures() const;
  // TeeDataCustomX | TeeDataColors | ... as the series' data is, every point
  // scanned.
  Byte DataFlags() const;

  // -------------------------------------------------------------------------
  // stored data (the "Data" and "Detail" filer properties)

  // Writes the points: flags byte, count, one record per point.
  virtual void WriteDataStream(TStream* Stream);
  // Replaces the points with the stream's.  A truncated or inconsistent
  // stream raises EReadError and leaves the series empty.
  void ReadDataStream(TStream* Stream);
  // The points go into the stream: ForceSaveData, or ManualData without
  // DontSaveData.
  bool ShouldSaveData() const { return ForceSaveData || (ManualData && !DontSaveData); }
  bool ForceSaveData = false;
  bool DontSaveData = false;
  // The series uses its position values (false for pies).
  bool IUseNotMandatory = true;

  // -------------------------------------------------------------------------
  // sources

  TDataSourcesList* DataSources() { return &FDataSources; }
  // The first source, nil without one.
  TComponent* DataSource() const { return FDataSources.Count() ? FDataSources.Get(0) : nullptr; }
  // A component becomes the only source (AddSourceChecked); nil detaches the
  // first source.
  void SetDataSource(TComponent* Value);
  // Validates Component and appends it (after clearing the list with
  // ClearFirst): its index, -1 when it was there already.  ChartException
  // "No valid DataSource: %s", "No ParentChart to validate DataSource" or
  // "Circular Series dependences are not allowed"; the list is then unchanged.
  Integer AddSourceChecked(TComponent* Component, bool ClearFirst);
  // Appends Component unchecked: a series gains this one as dependant, a
  // series source moves to this series.  -1 for nil.
  Integer AttachSource(TComponent* Component);
  // Component stops feeding the series; dropping the first source drops all.
  void DetachSource(TComponent* Component);
  // Removes Component from the list, nothing else.
  void RemoveDataSource(TComponent* Value) { FDataSources.Remove(Value); }
  // The chart refreshes the series from its sources (nothing in a batch).
  void CheckDataSource();
  // A series without data shows sample values: only at design time here.
  bool WantsSampleValues() const;
  // ChartException "Circular Series dependences are not allowed" when Source
  // takes its data from this series through any chain of sources.
  void CheckOtherSeries(TChartSeries* Source);
  // The series that take their data from this one; made on first use.
  TCustomSeriesList* LinkedSeries();
  void AddDependant(TChartSeries* Series);
  void RemoveDependant(TChartSeries* Series);
  // Leaves the dependants lists of every source series.
  void LeaveSources();
  // Replaces the points with Source's (through the function, when any).
  virtual void ReloadFromSource(TChartSeries* Source);
  // Copies Source's point ValueIndex with its colour, label, picture and
  // detail series.
  virtual void AddSourcePoint(TChartSeries* Source, Integer ValueIndex);
  // Copies Source's values of point ValueIndex (crossed between a vertical
  // and a horizontal series); the index the point got.
  virtual Integer AddSourceValues(TChartSeries* Source, Integer ValueIndex);
  void AssignValues(TChartSeries* Source) { ReloadFromSource(Source); }
  // Field names a database source reads colours and labels from.
  const String& ColorSource() const { return FColorSource; }
  void SetColorSource(const String& Value);
  const String& XLabelsSource() const { return FLabelsSource; }
  void SetXLabelsSource(const String& Value);

  // -------------------------------------------------------------------------
  // function

  TTeeFunction* FunctionType() const { return FTeeFunction; }
  // Frees the old function; the new one (which may be nil) gets this series
  // as its parent and the points are recalculated.
  virtual void SetFunction(TTeeFunction* AFunction);
  // Forgets the function without freeing it (it moves elsewhere).
  void DetachFunction();

  // -------------------------------------------------------------------------
  // detail series and pictures

  // Made on first use.
  TSeriesDetail* Detail();
  bool HasDetail() const { return bool(FDetail); }
  // Made on first use: owns its pictures and stores them.
  TTeePictureList* Pictures();
  bool HasPictures() const { return bool(FPictures); }
  // The picture of point ValueIndex; nil without one (never makes the list).
  TTeePicture* PointPicture(Integer ValueIndex) const;
  // A point aggregated from a new detail series holding ADetail, titled
  // ALabel; its index.
  Integer Add(const std::vector<double>& ADetail, const String& ALabel, TColor AColor = clDefault);
  // The series whose detail this one is; nil for most.
  TChartSeries* ParentSeries() const { return FParentSeries; }
  void SetParentSeries(TChartSeries* Value) { FParentSeries = Value; }

  // -------------------------------------------------------------------------
  // sample values and gallery

  // A series type's preferred number of samples; 0 or less: NumSampleValues.
  Integer INumSampleValues = 0;
  virtual Integer NumSampleValues() { return DefaultSampleValues; }
  // Random, plausible points (NumValues 0: the series' own number); they are
  // not the series' own data.
  virtual void FillSampleValues(Integer NumValues = 0);
  virtual void AddRandomValues(Integer NumValues, bool OnlyMandatory = false);
  struct TSeriesRandomBounds {
    double tmpX, StepX, tmpY, MinY, DifY;
  };
  // Where samples go: the chart's ranges when it has points, else X from 0
  // (or today for date-times) and Y up to 1000.
  TSeriesRandomBounds RandomBounds(Integer NumValues);
  // 0 .. Range - 1.
  static Integer RandomInt(Integer Range);
  // Four samples, small hidden marks, a palette colour.
  virtual void PrepareForGallery(bool IsEnabled);
  using TAddSubChart = TMethodPtr<void(const String& Caption)>;
  // One call per gallery sub-style: "Normal" in the base.
  virtual void CreateSubGallery(TAddSubChart AddSubChart);
  // Adds a sub-style captioned by each of these message-table entries.
  static void AddSubCharts(TAddSubChart AddSubChart, std::initializer_list<int> Messages);
  // Applies sub-style Index to Series; nothing in the base.
  virtual void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {}
  static constexpr Integer DefaultSampleValues = 25;
  // Value may feed this series: any series but itself.
  virtual bool IsValidSourceOf(TChartSeries* Value) { return Value != this; }
  // Value may be a source series of this one.
  virtual bool IsValidSeriesSource(TChartSeries* Value) { return true; }
  // Component is another series this one accepts as its source.
  bool CanTakeSeriesSource(TComponent* Component);

  // -------------------------------------------------------------------------
  // mouse

  // Selection and hover settings, made on first use.
  TTeeSelected* Selected();
  // nil frees them, anything else is copied into them.
  void SetSelected(TTeeSelected* Value);
  bool HasSelected() const { return bool(FSelected); }
  // Shown while the mouse is over a point; 0 for none.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  // The point at the screen position, -1 for none; -1 in the base, every
  // series type tests its own shapes.
  virtual Integer Clicked(Integer X, Integer Y) { return -1; }
  // The same at the nearest pixel (halves to even); a hit is a segment.
  Integer Clicked(double X, double Y);
  Integer Clicked(TPoint P);
  // The mouse at (PX, PY) is on the pointer of the point drawn at (X, Y):
  // never in the base.
  virtual bool ClickedPointer(Integer ValueIndex, Integer X, Integer Y, Integer PX, Integer PY) { return false; }
  // The same at P; a hit is a pointer.
  bool ClickedPointerAt(Integer ValueIndex, Integer X, Integer Y, TPoint P);
  // The mouse moved to (X, Y) on the chart: hover, cursor and the enter and
  // leave events.  True when over a point and the series asks to hear of
  // it.
  virtual bool HandleMouseMove(Integer X, Integer Y);
  // OnDblClick for a double click (ssDouble), else OnClick; PointerClicked
  // tells a click on the value's pointer from one on the value itself.
  virtual void DoSeriesClick(Integer ValueIndex, bool PointerClicked, TMouseButton Button, TShiftState Shift,
                             Integer X, Integer Y);
  virtual bool HasClickEvents() { return bool(OnClick) || bool(OnDblClick); }
  // The point under the mouse, -1 for none.
  Integer GetCursorValueIndex();
  // The axes' values at the mouse.
  void GetCursorValues(double& XValue, double& YValue);
  bool IsMouseInside = false;
  TSeriesClickedPartStyle IClickedPart = scpNone;
  TSeriesClick OnClick;
  TSeriesClick OnDblClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // -------------------------------------------------------------------------
  // drawing (the chart calls these in its draw cycle)

  // Opens the series' canvas group, named after it, with its transform.
  void BeginDrawGroup();
  // Tools hear stage 1 (4), then BeforeDrawValues (AfterDrawValues) fires.
  virtual void DoBeforeDrawValues();
  virtual void DoAfterDrawValues();
  // Every point from the first to the last, each through the chart's
  // OnDrawValue when it has one, else DrawValue.
  virtual void DrawAllValues();
  // One point; nothing in the base.
  virtual void DrawValue(Integer ValueIndex) {}
  // Point ValueIndex beside an axis gap from StartValue to EndValue,
  // GapSize pixels wide on Axis; nothing in the base.
  virtual void DrawValueOrigin(Integer ValueIndex, double StartValue, double EndValue, Integer GapSize,
                               TChartAxis* Axis) {}
  // An explicit order of the point indexes First..Last (of this series
  // alone with OnlySelf, else of every series sharing its z slot); empty
  // for the plain order.
  virtual std::vector<Integer> GetDrawOrderIndex(Integer First, Integer Last, bool OnlySelf) { return {}; }
  // An explicit order of the chart's series FirstSeries..LastSeries - 1 (as
  // list indexes) drawing point ValueIndex of a shared z slot; empty for the
  // list order.
  virtual std::vector<Integer> GetDrawOrderRange(Integer FirstSeries, Integer LastSeries, Integer ValueIndex) {
    return {};
  }
  // The series prepares its drawing on a worker thread of the chart's
  // parallel pass (DrawValuesInParallel), never touching the canvas there.
  virtual bool CanDrawInParallel() { return false; }
  virtual void DrawValuesInParallel() {}
  // Drawn without its values and marks (its tool stages still run).
  bool IHideWhenVisible = false;
  // Left out of its axes' automatic ranges.
  bool INoAxisMinMax = false;
  // A null point is drawn only with tnIgnore.
  bool ShouldDrawPoint(Integer ValueIndex) { return !IsNull(ValueIndex) || FTreatNulls == tnIgnore; }
  TTreatNullsStyle TreatNulls() const { return FTreatNulls; }
  void SetTreatNulls(TTreatNullsStyle Value);
  TTeeTransparency Transparency() const { return FTransparency; }
  virtual void SetTransparency(TTeeTransparency Value);
  TNotifyEvent BeforeDrawValues;
  TNotifyEvent AfterDrawValues;

  // -------------------------------------------------------------------------
  // marks text and drawing

  // The marks of the visible points, inside the series' transparency when
  // the marks use it.
  virtual void DrawMarks();
  virtual void DrawMarksRange(TSeriesMarkPosition& APosition);
  void DrawOneMark(Integer ValueIndex, Integer Step, TSeriesMarkPosition& APosition);
  // The mark's size from its text, placed at (X, Y).
  void PrepareMarkPosition(TCustomTextShape* Shape, const String& Text, Integer X, Integer Y,
                           TSeriesMarkPosition& APosition);
  virtual void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition);
  // Null points get no mark; with SoftClip neither do points outside the
  // chart rectangle.
  virtual bool IsMarkDrawable(Integer ValueIndex);
  // The widest mark text of the points whose mark shows; 0 for none.
  Integer MaxMarkWidth();
  // The point's own item text, else the text of the marks' style; then
  // OnGetMarkText.
  virtual String GetMarkText(Integer ValueIndex);
  String MarkTextStyled(bool MultiLine, Integer ValueIndex, TSeriesMarksStyle AStyle);
  // The absolute value over the absolute total, "of" the total with AddTotal.
  String MarkPercent(Integer ValueIndex, bool AddTotal = false);
  virtual double GetMarkValue(Integer ValueIndex) { return MandatoryValueList()->GetValue(ValueIndex); }
  // The value a point stands on top of; stacked series answer their total.
  virtual double GetOriginValue(Integer ValueIndex) { return GetMarkValue(ValueIndex); }
  virtual String GetValueLabelText(Integer ValueIndex) { return GetXLabel(ValueIndex); }
  String FormatValue(double Value) const;
  String FormatPercent(double Value) const;
  const String& ValueFormat() const { return FValueFormat; }
  virtual void SetValueFormat(const String& Value) { SetStringProperty(FValueFormat, Value); }
  const String& PercentFormat() const { return FPercentFormat; }
  void SetPercentFormat(const String& Value) { SetStringProperty(FPercentFormat, Value); }
  TSeriesOnGetMarkText OnGetMarkText;

  // -------------------------------------------------------------------------
  // legend items

  virtual Integer CountLegendItems() { return Count(); }
  // Legend rows and points map one to one here.
  virtual Integer LegendToValueIndex(Integer LegendIndex) { return LegendIndex; }
  virtual Integer MapValueIndex(Integer ValueIndex) { return ValueIndex; }
  virtual Integer TransformValueIndex(Integer Index) { return Index; }
  virtual bool IsLegendReversed() { return false; }
  virtual TColor LegendItemColor(Integer LegendIndex) { return GetValueColor(LegendIndex); }
  // The row's text in the given style.
  virtual String LegendString(Integer LegendIndex, TLegendTextStyle LegendTextStyle);
  // The symbol of point ValueIndex (-1: the whole series) in Rect.
  virtual void DrawLegend(Integer ValueIndex, const TRect& Rect);
  virtual void DrawLegendShape(Integer ValueIndex, const TRect& Rect);
  // Lets a series change the colour behind its symbol and the brush style.
  virtual void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {}

  // -------------------------------------------------------------------------
  // marks and hover

  // Made on first use: hidden, on the series' chart.
  TSeriesMarks* Marks();
  // Copied into the series' own marks.
  void SetMarks(TSeriesMarks* Value);
  bool HasMarks() const { return bool(FMarks); }
  // The offset along the value direction that makes mark rectangles R1 and
  // R2 touch.
  virtual TPoint MarksGap(Integer Index, const TRect& R1, const TRect& R2);
  // The chart highlights what the mouse is over, and so does the series.
  virtual bool HoverEnabled();
  // The hovered point when the mouse is over its mark (segment), else -1.
  Integer HoverMarkIndex();
  Integer HoverSegmentIndex();
  // ValueIndex is drawn highlighted.
  virtual bool IsHoverElement(Integer ValueIndex);
  // The hovered point ValueIndex takes the hover pen on the canvas: true;
  // else the canvas is left alone.
  virtual bool GetHoverPen(Integer ValueIndex);
  THoverElements HoverElement;

  // -------------------------------------------------------------------------
  // events and flags

  TSeriesOnBeforeAdd OnBeforeAdd;
  TSeriesOnAfterAdd OnAfterAdd;
  TSeriesOnClear OnClearValues;
  // The points are the series' own data (read from a stream).
  bool ManualData = false;
  // A function's whole result may be one point (else a flat segment).
  bool AllowSinglePoint = true;
  // The automatic colour the chart gave.
  TColor ISeriesColor = clDefault;
  Integer IUpdating = 0;

  // Source's settings, function, and its points or sources.
  void Assign(TPersistent* Source) override;

protected:
  // A freed function is forgotten, a freed source detached.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Resolves the source names read from "DataSources".
  void Loaded() override;
  // The function is streamed as the series' child.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void DefineProperties(TFiler* Filer) override;
  // Delete's own bounds check.
  void CheckDeleteIndex(Integer ValueIndex) const;
  // A series type's own visible range.
  void SetVisibleRange(Integer First, Integer Last) {
    FFirstVisibleIndex = First;
    FLastVisibleIndex = Last;
  }

private:
  // The lowest position value shown, from the chart rectangle's sides in the
  // order A, B, C, D.
  double visibleEdge(Integer A, Integer B, Integer C, Integer D) const;
  void findVisibleRange();

  // the filer properties
  void readDataSources(TReader* Reader);
  void writeDataSources(TWriter* Writer);
  TChartAxis* customAxisAt(Integer Index) const;
  void readCustomHorizAxis(TReader* Reader);
  void writeCustomHorizAxis(TWriter* Writer);
  void readCustomVertAxis(TReader* Reader);
  void writeCustomVertAxis(TWriter* Writer);
  void readDetail(TStream* Stream);
  void writeDetail(TStream* Stream);
  // No ancestor, or one whose "Data" bytes differ.
  bool differsFromAncestor(TPersistent* Ancestor);
  // Source's colour, label, picture and detail series of point ValueIndex
  // at point Index.
  void copySourceExtras(TChartSeries* Source, Integer ValueIndex, Integer Index);
  // Every dependant hears Event; a detail series updates its parent point.
  void notifyDependants(TValueChange Event, Integer ValueIndex);
  void updateParentPoint();

  THorizAxis FHorizAxis = aBottomAxis;
  TVertAxis FVertAxis = aLeftAxis;
  TChartAxis* FCustomHorizAxis = nullptr;
  TChartAxis* FCustomVertAxis = nullptr;
  TChartAxis* FGetHorizAxis = nullptr;
  TChartAxis* FGetVertAxis = nullptr;
  Integer FFirstVisibleIndex = -1;
  Integer FLastVisibleIndex = -1;
  Integer FZOrder = -1;
  Integer FDepth = -1;
  bool isColorStored() const { return FColor != clDefault; }
  // A single source that is no series is stored as the DataSource property;
  // series go through "DataSources".
  bool isDataSourceStored() const {
    return FDataSources.Count() == 1 && !dynamic_cast<TChartSeries*>(DataSource());
  }
  void insertColor(Integer Index, TColor AColor);
  Integer compareLabels(Integer A, Integer B);

  TChartValueLists FValuesList;
  TChartValueList* FX;
  TChartValueList* FY;
  TChartValueList* FMandatory;
  TChartValueList* FNotMandatory;
  TLabelsList FLabels;
  std::unique_ptr<std::vector<TColor>> FColors;
  TDataSourcesList FDataSources;
  std::unique_ptr<TCustomSeriesList> FLinkedSeries;
  TTeeFunction* FTeeFunction = nullptr;
  // Names read from "DataSources", resolved at Loaded.
  std::vector<String> FTempDataSources;
  bool FHasTempDataSources = false;
  String FColorSource;
  String FLabelsSource;
  std::unique_ptr<TSeriesDetail> FDetail;
  std::unique_ptr<TTeePictureList> FPictures;
  TChartSeries* FParentSeries = nullptr;
  double FDefaultNull = 0;
  TSeriesRecalcOptions FRecalcOptions = {rOnDelete, rOnModify, rOnInsert, rOnClear};
  TColor FColor = clDefault;
  bool FColorEachPoint = false;
  std::unique_ptr<TTeeSelected> FSelected;
  std::unique_ptr<TSeriesMarks> FMarks;
  String FValueFormat;
  String FPercentFormat;
  TTreatNullsStyle FTreatNulls = tnDontPaint;
  TTeeTransparency FTransparency = 0;
  bool isValueFormatStored() const;
  bool isPercentFormatStored() const;
  TCursor FCursor = 0;
  TChartListOrder ISortOrder = loNone;
};

// A series the chart's theme keeps as the template of every series type.
class TThemedSeries : public TChartSeries {
  RTL_CLASS(TThemedSeries, TChartSeries)
public:
  using TChartSeries::TChartSeries;
};
