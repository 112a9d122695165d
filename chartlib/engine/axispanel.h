// The chart panel that holds series and axes: its series list, the choice of
// a free series colour, the legend queries over the series and the series
// events its listeners hear.
#pragma once

#include "chartlib/engine/axis.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/rtl/lists.h"

#include <memory>
#include <vector>

class TChartAxis;
class TTeeHover;
class TChartTools;
class TChartAnimations;
class TTeeCustomDesigner;
class TTeeCustomTool;
class TTeePen;
class TSeriesGroup;
class TSeriesGroups;
class TChartSeries;
class TCustomChartSeries;
class TCustomAxisPanel;

// Asked by the draw cycle for the label positions of an axis it hides.
using TAxisCalcPosLabels = TMethodPtr<void(TChartAxis* Axis, Integer& Value)>;

// Every axis of a chart in creation order; the list does not own them (each
// axis joins it when made and leaves it when freed).
class TChartAxes : public TObjectListOf<TChartAxis> {
public:
  explicit TChartAxes(TCustomAxisPanel* AChart = nullptr)
      : TObjectListOf<TChartAxis>(/*AOwnsObjects=*/false), FChart(AChart) {}
  // Frees every listed axis (each leaves the list as it goes).
  void Clear() override;
  // Axes map values through the fast pair while it is on, which rounds the
  // offset and skips the screen limit; setting it makes every axis choose
  // again.
  bool FastCalc() const { return IFastCalc; }
  void SetFastCalc(bool Value);
  // The chart's standard axes.
  TChartAxis* Left() const;
  TChartAxis* Top() const;
  TChartAxis* Right() const;
  TChartAxis* Bottom() const;
  TChartAxis* Depth() const;
  TChartAxis* DepthTop() const;
  // The chart's AxisBehind and AxisVisible.
  bool Behind() const;
  void SetBehind(bool Value);
  bool Visible() const;
  void SetVisible(bool Value);
  // Every listed axis is automatic; setting it sets each one.
  bool Automatic() const;
  void SetAutomatic(bool Value);
  // Every axis automatic again.
  void Reset() { SetAutomatic(true); }
  // The chart shows no axes.
  void Hide() { SetVisible(false); }
  // The first visible axis, in list order, that X, Y is on; nil when none.
  TChartAxis* Clicked(Integer X, Integer Y) const;
  TAxisCalcPosLabels CalcPosLabels;

protected:
  // An axis leaving the list leaves the tools bound to it.
  void Notify(Pointer Ptr, TListNotification Action) override;

private:
  TCustomAxisPanel* FChart;
  bool IFastCalc = false;
};

// Axes owned as collection items: the chart's custom axes, or an axis'
// sub-axes.
class TChartCustomAxes : public TOwnedCollection {
  RTL_CLASS(TChartCustomAxes, TOwnedCollection)
public:
  explicit TChartCustomAxes(TPersistent* AOwner) : TOwnedCollection(AOwner, TChartAxis::StaticClass()) {}
  // A new axis; in an axis' sub-axes it takes that axis as master, with its
  // orientation and side and no grid.
  TChartAxis* Add();
  TChartAxis* Axis(int Index) const { return static_cast<TChartAxis*>(Items(Index)); }
  // Copies Value into the axis at Index.
  void SetAxis(int Index, TChartAxis* Value) { Axis(Index)->Assign(Value); }
  // Every axis whose master is Axis takes Axis' range.
  void ResetScales(TChartAxis* Axis);
};

// The text of a label: Series and ValueIndex name the point (nil and -1 for
// a value label); the handler may change LabelText.
using TAxisOnGetLabel =
    TMethodPtr<void(TChartAxis* Sender, TChartSeries* Series, Integer ValueIndex, String& LabelText)>;

// A list of series that does not own them.  Indexed reads raise EListError
// "List index out of bounds (%d)" for a bad index.
class TCustomSeriesList {
public:
  explicit TCustomSeriesList(TCustomAxisPanel* AOwner = nullptr) : FOwner(AOwner) {}
  TCustomAxisPanel* Owner() const { return FOwner; }
  Integer Count() const { return Integer(FItems.size()); }
  TChartSeries* Items(Integer Index) const;
  TChartSeries* First() const { return Items(0); }
  TChartSeries* Last() const { return Items(Count() - 1); }
  Integer IndexOf(const TChartSeries* Series) const;
  void Add(TChartSeries* Series) { FItems.push_back(Series); }
  // Index may be Count (an append).
  void Insert(Integer Index, TChartSeries* Series);
  void Clear() { FItems.clear(); }
  void Delete(Integer Index);
  void Exchange(Integer A, Integer B);
  // Removes every point of every series.
  void ClearValues();
  // Fills every series with Num sample values (0: each series' own number).
  void FillSampleValues(Integer Num = 0);

  std::vector<TChartSeries*>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TChartSeries*>::const_iterator end() const { return FItems.end(); }

private:
  TCustomAxisPanel* FOwner;
  std::vector<TChartSeries*> FItems;
};

// The panel's series in drawing (and legend) order, with their groups.
class TChartSeriesList : public TCustomSeriesList {
public:
  explicit TChartSeriesList(TCustomAxisPanel* AOwner);
  ~TChartSeriesList();
  TSeriesGroups* Groups() const { return FGroups.get(); }
  void SetGroups(TSeriesGroups* Value);
  // A new group named Name.
  TSeriesGroup* AddGroup(const String& Name);
  // The series named Name exactly, nil when none.
  TChartSeries* Find(const String& Name) const;
  bool AllActive() const;
  void SetAllActive(bool Value);

private:
  std::unique_ptr<TSeriesGroups> FGroups;
};

enum TChartSeriesEvent { seAdd, seRemove, seChangeTitle, seChangeColor, seSwap, seChangeActive, seDataChanged, seAfterRemove };

// What the panel's listeners hear when a series changes.
class TTeeSeriesEvent : public TTeeEvent {
  RTL_CLASS(TTeeSeriesEvent, TTeeEvent)
public:
  TChartSeriesEvent Event = seAdd;
  // nil for seSwap.
  TCustomChartSeries* Series = nullptr;
};

using TSeriesNotifyEvent = TMethodPtr<void(TCustomChartSeries* Sender)>;
// May overrule whether AComponent can feed ASeries.
using TValidDataSourceEvent = TMethodPtr<void(TChartSeries* ASeries, TComponent* AComponent, bool& Valid)>;
using TSeriesDrawValue = TMethodPtr<void(TChartSeries* Series, Integer Index)>;

// Heard by the panel's listeners when the page count or the current page
// changes.
class TChartChangePage : public TTeeEvent {
  RTL_CLASS(TChartChangePage, TTeeEvent)
};

// The paging of a panel's points: with MaxPointsPerPage above 0 one page of
// points is shown at a time.
class TChartPage : public TPersistent {
  RTL_CLASS(TChartPage, TPersistent)
public:
  explicit TChartPage(TCustomAxisPanel* AParent) : IParent(AParent) {}
  static void DescribeProperties(TPropertyTable& Props);
  // Copies the four settings as they are, without clamping or events.
  void Assign(TPersistent* Source) override;
  TCustomAxisPanel* Parent() const { return IParent; }

  // 1 without paging or series; else the pages the most points of the
  // active series on the label axes need.
  Integer Count() const;
  // From 1; clamped to 1..Count.
  Integer Current() const { return FCurrent; }
  void SetCurrent(Integer Value);
  // 0 for no paging; ChartException "MaxPointsPerPage must be >= 0" for a
  // negative value.
  Integer MaxPointsPerPage() const { return FPointsPerPage; }
  void SetMaxPointsPerPage(Integer Value);
  // The value axis scales to the current page's points only.
  bool AutoScale() const { return FAutoScale; }
  void SetAutoScale(bool Value);
  // The last, shorter page scales to its own points.
  bool ScaleLastPage() const { return FScaleLastPage; }
  void SetScaleLastPage(bool Value);
  void NextPage();
  void PreviousPage();
  // The index of the current page's first point.
  Integer FirstValueIndex() const { return (FCurrent - 1) * FPointsPerPage; }

private:
  void changed();

  bool FAutoScale = false;
  Integer FCurrent = 1;
  Integer FPointsPerPage = 0;
  bool FScaleLastPage = true;
  TCustomAxisPanel* IParent;
};

class TCustomAxisPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TCustomAxisPanel, TCustomTeePanelExtended)
public:
  // Makes the six standard axes: bottom, top, left, right, depth, depth-top.
  explicit TCustomAxisPanel(TComponent* AOwner);
  ~TCustomAxisPanel() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Another panel's 3D, axis, palette, hover and paging settings.
  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // series

  // Gives the series this chart; answers it.
  TChartSeries* AddSeries(TChartSeries* ASeries);
  // Lists the series once: it takes its colour and joins the list, and the
  // listeners and OnAddSeries hear of it.
  void InternalAddSeries(TChartSeries* ASeries);
  // Takes the series off the list without freeing it; nothing when it is not
  // listed.
  void RemoveSeries(TChartSeries* ASeries);
  void RemoveSeries(Integer SeriesIndex);
  // Frees the series of SeriesClass (every series for nullptr), keeping the
  // order of the others.
  void FreeAllSeries(TClass SeriesClass = nullptr);
  TChartSeriesList* SeriesList() { return &FSeriesList; }
  TSeriesGroups* SeriesGroups() const { return FSeriesList.Groups(); }
  void SetSeriesGroups(TSeriesGroups* Value) { FSeriesList.SetGroups(Value); }
  Integer SeriesCount() const { return FSeriesList.Count(); }
  // EListError for a bad index.
  TChartSeries* GetSeries(Integer Index) const { return FSeriesList.Items(Index); }
  TChartSeries* Series(Integer Index) const { return GetSeries(Index); }
  Integer CountActiveSeries() const;
  // The most points of an active series.
  Integer GetMaxValuesCount() const;
  // Swaps the two entries, each moved past series for internal use first;
  // EListError for an index outside the list, nothing when the move runs off
  // it.
  void ExchangeSeries(Integer A, Integer B);
  // The same by series; series of two charts change charts.
  void ExchangeSeries(TChartSeries* A, TChartSeries* B);

  // -------------------------------------------------------------------------
  // colours

  // The chart palette's colour Index (cycling), else the default palette's.
  TColor GetDefaultColor(Integer Index) const;
  // The first free palette colour among all but the last entry; else the
  // colour of the number of listed series.
  TColor GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series);
  // introduced virtual: whether AColor is free for ASeries; the chart
  // answers it, the panel itself raises EAbstractError.
  virtual bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries);
  // Every series with an automatic colour takes a free one.
  void AssignFreeColors();
  // The chart's own palette; empty for the default one.
  std::vector<TColor> ColorPalette;
  // Draws each value in place of the series when assigned.
  TSeriesDrawValue OnDrawValue;
  // introduced virtual: the legend's text of a point; empty here, the chart
  // answers it.
  virtual String FormattedValueLegend(TChartSeries* ASeries, Integer ValueIndex) { return String(); }
  // introduced virtual: the legend symbol in Rect, with Picture when given;
  // the chart answers it, the panel itself raises EAbstractError.
  virtual void DrawLegendSymbolImage(const TRect& Rect, TGraphic* Picture);

  // -------------------------------------------------------------------------
  // legend queries

  // The ItemIndex-th series shown in the legend (and active, with
  // OnlyActive); nil when there are fewer.
  TChartSeries* SeriesLegend(Integer ItemIndex, bool OnlyActive) const;
  TChartSeries* ActiveSeriesLegend(Integer ItemIndex) const { return SeriesLegend(ItemIndex, true); }
  String SeriesTitleLegend(Integer ItemIndex, bool OnlyActive = true) const;
  // The text on one line: column and line separators become spaces.
  static String CleanLegendTitle(const String& Text);

  // -------------------------------------------------------------------------
  // events and data

  // Tells the listeners (if any) of Event of Series.
  void BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event);
  // introduced virtual: refreshes a series from its first source (a series
  // or a series source); without one, a function that needs none computes
  // the points, or a designed series without own data shows samples.
  // Nothing while the series loads.
  virtual void CheckDatasource(TChartSeries* ASeries);
  // AComponent can feed ASeries: a series ASeries takes, or a series source
  // available here; OnValidDataSource has the last word on a yes.
  virtual bool IsValidDataSource(TChartSeries* ASeries, TComponent* AComponent);
  // ASeries dropped AComponent: a series source that was its data source
  // forgets the series.
  virtual void DataSourceRemoved(TChartSeries* ASeries, TComponent* AComponent);
  TValidDataSourceEvent OnValidDataSource;
  // -------------------------------------------------------------------------
  // axes

  TChartAxes* Axes() { return &FAxes; }
  TChartAxes* AxesList() { return &FAxes; }
  TChartCustomAxes* CustomAxes() { return FCustomAxes.get(); }
  void SetCustomAxes(TChartCustomAxes* Value) { FCustomAxes->Assign(Value); }
  // The standard axes; their setters copy the given axis in.
  TChartAxis* BottomAxis() const { return FBottomAxis; }
  TChartAxis* TopAxis() const { return FTopAxis; }
  TChartAxis* LeftAxis() const { return FLeftAxis; }
  TChartAxis* RightAxis() const { return FRightAxis; }
  TChartAxis* DepthAxis() const { return FDepthAxis; }
  TChartAxis* DepthTopAxis() const { return FDepthTopAxis; }
  void SetBottomAxis(TChartAxis* Value) { FBottomAxis->Assign(Value); }
  void SetTopAxis(TChartAxis* Value) { FTopAxis->Assign(Value); }
  void SetLeftAxis(TChartAxis* Value) { FLeftAxis->Assign(Value); }
  void SetRightAxis(TChartAxis* Value) { FRightAxis->Assign(Value); }
  void SetDepthAxis(TChartAxis* Value) { FDepthAxis->Assign(Value); }
  void SetDepthTopAxis(TChartAxis* Value) { FDepthTopAxis->Assign(Value); }
  // Axes and grids drawn on the back wall in 3D.
  bool AxisBehind() const { return FAxisBehind; }
  void SetAxisBehind(bool Value) { SetBooleanProperty(FAxisBehind, Value); }
  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value) { SetBooleanProperty(FAxisVisible, Value); }

  // -------------------------------------------------------------------------
  // 3D and drawing settings

  // The depth of the 3D view in percent, 1..100.
  Integer Chart3DPercent() const { return F3DPercent; }
  void SetChart3DPercent(Integer Value);
  // Series drawing is clipped to the chart rectangle.
  bool ClipPoints() const { return FClipPoints; }
  void SetClipPoints(bool Value) { SetBooleanProperty(FClipPoints, Value); }
  // Walls have thickness in 3D.
  bool View3DWalls() const { return FView3DWalls; }
  void SetView3DWalls(bool Value) { SetBooleanProperty(FView3DWalls, Value); }
  // Width3D is the user's, not computed.
  bool CustomWidth3D() const { return FCustomWidth3D; }
  void SetCustomWidth3D(bool Value) { SetBooleanProperty(FCustomWidth3D, Value); }
  // The highest z order of the last draw.
  Integer MaxZOrder() const { return FMaxZOrder; }
  void SetMaxZOrder(Integer Value) { FMaxZOrder = Value; }
  // The depth of one z slot in pixels.
  Integer SeriesWidth3D() const { return FSeriesWidth3D; }
  Integer SeriesHeight3D() const { return FSeriesHeight3D; }
  // Recomputed at the start of each draw.
  bool InvertedRotation = false;
  // Above 1 the draw cycle prepares series on that many threads.
  Integer ParallelThreads = 0;
  // The legend symbol being drawn: written by the legend, read by the
  // series drawing it.
  TColor LegendColor = clDefault;
  TTeePen* LegendPen = nullptr;
  TNotifyEvent OnBeforeDrawChart;
  TNotifyEvent OnBeforeDrawAxes;
  TNotifyEvent OnBeforeDrawSeries;

  // -------------------------------------------------------------------------
  // pages

  TChartPage* Pages() const { return FPage.get(); }
  void SetPages(TChartPage* Value) { FPage->Assign(Value); }
  Integer Page() const { return FPage->Current(); }
  void SetPage(Integer Value) { FPage->SetCurrent(Value); }
  Integer MaxPointsPerPage() const { return FPage->MaxPointsPerPage(); }
  void SetMaxPointsPerPage(Integer Value) { FPage->SetMaxPointsPerPage(Value); }
  bool ScaleLastPage() const { return FPage->ScaleLastPage(); }
  void SetScaleLastPage(bool Value) { FPage->SetScaleLastPage(Value); }
  virtual Integer NumPages() const { return FPage->Count(); }
  // Prints pages FromPage..ToPage (0: from the first, to the last), one
  // printer page each, in one job; the current page comes back, also on
  // error (the job is then aborted).
  void PrintPages(Integer FromPage = 0, Integer ToPage = 0);
  TNotifyEvent OnPageChange;

  // -------------------------------------------------------------------------
  // themes: the theme panel's first matching series, tool or axis styles a
  // new one (nothing without a theme)

  void ApplyThemeToSeries(TChartSeries* Series);
  void ApplyThemeToTool(TTeeCustomTool* Tool);
  void ApplyThemeToAxis(TChartAxis* Axis);
  // Whether the last drawing showed Axis (and it was not hidden since).
  bool IsAxisVisible(TChartAxis* Axis) const { return Axis->IsVisible && Axis->Visible(); }
  // introduced virtual: the size of the 3D wall beside Axis; the chart
  // answers it, the panel itself raises EAbstractError.
  virtual Integer CalcWallSize(TChartAxis* Axis);
  // The range of Axis changed: the chart repaints.
  void AxisRangeChanged(TChartAxis* Axis);
  // The data extremes along Axis over the active series drawn on it (0
  // without any): X values for a horizontal axis, Y values otherwise.
  double MinXValue(TChartAxis* Axis) const { return dataExtreme(Axis, true, true); }
  double MaxXValue(TChartAxis* Axis) const { return dataExtreme(Axis, false, true); }
  double MinYValue(TChartAxis* Axis) const { return dataExtreme(Axis, true, false); }
  double MaxYValue(TChartAxis* Axis) const { return dataExtreme(Axis, false, false); }
  // The first active series drawn on Axis, else the first inactive one; nil
  // when none.
  TChartSeries* GetAxisSeries(TChartAxis* Axis) const;

  // The widest mark text of the active series; 0 without any.
  Integer MaxMarkWidth() const;
  // The widest point label of every series, in pixels over all its lines.
  Integer MaxTextWidth();

  TAxisOnGetLabel OnGetAxisLabel;
  TAxisOnGetNextLabel OnGetNextAxisLabel;

  // -------------------------------------------------------------------------
  // tools

  TChartTools* Tools() const { return FTools.get(); }
  TChartAnimations* Animations() const { return FAnimations.get(); }
  // A drawing stage to every active tool, or animation.
  void NotifyTools(Integer Stage);
  void NotifyAnimations(Integer Stage);
  // Every active tool, then every active animation; each list stops at
  // CancelMouse.
  void NotifyToolsMouse(Integer Kind, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void NotifyToolsKey(Integer Kind, Word& Key, Char& KeyChar, TShiftState Shift);
  void NotifyToolsDrag(Integer Kind, TObject* Object, Integer X, Integer Y, TDragState State, bool& Accept);
  // Stops at CancelMouse.
  void NotifyToolsWheel(Integer Kind, Integer WheelDelta, Integer X, Integer Y);
  // An editor's hook, owned; nil without one.
  std::unique_ptr<TTeeCustomDesigner> Designer;

  // How hovered elements are highlighted.
  TTeeHover* Hover() const { return FHover.get(); }
  void SetHover(TTeeHover* Value);
  // Every active series, the last first, hears the mouse at (X, Y) (its
  // hover index, enter and leave); true when any of them answered true.
  bool SeriesMouseMove(Integer X, Integer Y);
  // With Hover visible: on every shown axis (sub-axes after their master)
  // whose labels highlight on hover, the label under (X, Y) becomes the
  // hover index (-1 for none); true when any axis had a hit.
  bool CheckAxisLabelsHover(Integer X, Integer Y);
  // introduced virtual: Axis is leaving the axes list (it is being freed).
  virtual void AxisRemoved(TChartAxis* Axis) {}

  bool DoNotBroadcast = false;
  TSeriesNotifyEvent OnAddSeries;

  // -------------------------------------------------------------------------
  // the draw cycle

  // The whole chart into Rect: background, titles and legend, the axes'
  // visibility, ranges and room, then walls, axes and series in z order,
  // with the tools told each stage.  AutoRepaint is off meanwhile and comes
  // back on every path.
  void InternalDraw(const TRect& Rect) override;
  // The depth of the 3D view: SeriesWidth3D and SeriesHeight3D of one z
  // slot, Width3D and Height3D of all; all 0 in 2D.
  void CalcSize3DWalls();
  // introduced virtual: ChartRect shrinks for the 3D walls; the chart
  // answers it (running CalcSize3DWalls), the panel itself raises
  // EAbstractError.
  virtual void CalcWallsRect();
  // introduced virtuals: each fires the event of its name when assigned.
  virtual void DoAfterDraw();
  virtual void DoBeforeDrawAxes();
  virtual void DoBeforeDrawChart();
  virtual void DoBeforeDrawSeries();
  // introduced virtual: titles and legend take their room (BeforeSeries) or
  // are drawn over the series; the chart answers it, the panel itself
  // raises EAbstractError.
  virtual void DrawTitlesAndLegend(bool BeforeSeries);
  // introduced virtual: the chart rectangle at depth Z is seen from behind
  // (never on a canvas that rotates freely).
  virtual bool IsChartRectReversed(Integer Z);
  // introduced virtual: the 3D walls; the chart answers it, the panel
  // itself raises EAbstractError.
  virtual void DrawWalls();
  TSeriesNotifyEvent OnRemoveSeries;

protected:
  // Frees the series, animations, pages, axes, designer and tools, in that
  // order, while the panel is whole.
  void BeforeDestruction() override;
  // Groups find their stored series.
  void Loaded() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Paging as older forms stored it: read, never written.
  void DefineProperties(TFiler* Filer) override;

  // The stages of InternalDraw, in the order it runs them.
  void CalcInvertedRotation();
  void CalcZOrders();
  // Each axis' visibility and range, the room the visible ones take out of
  // ChartRect, and their pixel spans on what is left.
  void CalcAxesRect();
  bool ShouldDrawAxis(TChartAxis* Axis) const;
  // The axes' ranges widen for the series' margins and their own offsets.
  void AdjustAxisMargins();
  void DrawAxesAndSeries();
  void DrawAxes();
  void DrawAllSeries();

private:
  friend class TChartSeries;  // joins and leaves the list through SetParentChart
  friend class TChartPage;    // stores its settings through the panel's setters
  double dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const;
  double pageExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const;
  void release();
  bool isCustomAxesStored() const { return FCustomAxes->Count() > 0; }
  bool isSeriesGroupsStored() const;
  void readMaxPointsPerPage(TReader* Reader);
  void readPage(TReader* Reader);
  void readScaleLastPage(TReader* Reader);
  // the draw cycle's helpers
  void notifyStage(Integer Stage);
  // Clips drawing to the chart rectangle (a pixel taller at both ends) over
  // the whole depth, when the panel may clip.
  bool clipToChart();
  void drawSeries(TChartSeries* Series);
  // The first series of a shared z slot draws every series of the slot
  // value by value.
  void drawSharedZOrder(TChartSeries* First);
  void drawSeriesMarks(TChartSeries* Series);
  void drawInParallel();
  void prepareSeriesInParallel(Integer Index);

  Integer F3DPercent = 15;
  std::unique_ptr<TChartAnimations> FAnimations;
  TChartAxes FAxes;
  bool FAxisBehind = true;
  bool FAxisVisible = true;
  bool FClipPoints = true;
  std::unique_ptr<TChartCustomAxes> FCustomAxes;
  std::unique_ptr<TTeeHover> FHover;
  TChartSeriesList FSeriesList;
  TChartAxis* FDepthAxis = nullptr;
  TChartAxis* FDepthTopAxis = nullptr;
  TChartAxis* FTopAxis = nullptr;
  TChartAxis* FBottomAxis = nullptr;
  TChartAxis* FLeftAxis = nullptr;
  TChartAxis* FRightAxis = nullptr;
  bool FView3DWalls = true;
  std::unique_ptr<TChartPage> FPage;
  bool FCustomWidth3D = false;
  Integer FMaxZOrder = 0;
  Integer FSeriesWidth3D = 0;
  Integer FSeriesHeight3D = 0;
  std::unique_ptr<TChartTools> FTools;
};
