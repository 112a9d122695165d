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
class TSeriesGroup;
class TSeriesGroups;
class TChartSeries;
class TCustomChartSeries;
class TCustomAxisPanel;

// Every axis of a chart in creation order; the list does not own them (each
// axis joins it when made and leaves it when freed).
class TChartAxes : public TObjectListOf<TChartAxis> {
public:
  explicit TChartAxes(TCustomAxisPanel* AChart = nullptr)
      : TObjectListOf<TChartAxis>(/*AOwnsObjects=*/false), FChart(AChart) {}
  // Axes made while it is on map values through the fast pair, which rounds
  // the offset and skips the screen limit.
  bool FastCalc() const { return IFastCalc; }
  void SetFastCalc(bool Value) { IFastCalc = Value; }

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
  TChartAxis* Axis(int Index) const { return static_cast<TChartAxis*>(Items(Index)); }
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
  void Clear() { FItems.clear(); }
  void Delete(Integer Index);
  void Exchange(Integer A, Integer B);
  // Removes every point of every series.
  void ClearValues();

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
using TSeriesDrawValue = TMethodPtr<void(TChartSeries* Series, Integer Index)>;

class TCustomAxisPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TCustomAxisPanel, TCustomTeePanelExtended)
public:
  explicit TCustomAxisPanel(TComponent* AOwner);
  ~TCustomAxisPanel() override;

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
  // The colour behind, and the pen of, the legend symbol being drawn.
  TColor LegendColor = clDefault;
  TTeePen* LegendPen = nullptr;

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
  // introduced virtual: reloads a series from its source when it has one.
  virtual void CheckDatasource(TChartSeries* ASeries);
  // ChartException "Circular Series dependences are not allowed" when
  // Component feeds Other, directly or through its sources.
  void CheckDataSourceCycle(TComponent* Component, TChartSeries* Other);
  TChartAxes* Axes() { return &FAxes; }
  TChartCustomAxes* CustomAxes() { return FCustomAxes.get(); }
  // The standard axes series fall back to: the first and third of the list.
  TChartAxis* BottomAxis() { return FAxes.Count() > 0 ? FAxes.Items(0) : nullptr; }
  TChartAxis* LeftAxis() { return FAxes.Count() > 2 ? FAxes.Items(2) : nullptr; }
  TChartAxis* RightAxis() { return FAxes.Count() > 3 ? FAxes.Items(3) : nullptr; }
  TChartAxis* DepthAxis() { return FAxes.Count() > 4 ? FAxes.Items(4) : nullptr; }
  TChartAxis* DepthTopAxis() { return FAxes.Count() > 5 ? FAxes.Items(5) : nullptr; }
  // Axes and grids drawn on the back wall in 3D.
  bool AxisBehind() const { return FAxisBehind; }
  void SetAxisBehind(bool Value) { SetBooleanProperty(FAxisBehind, Value); }
  // Whether the chart shows Axis in the current drawing.
  bool IsAxisVisible(TChartAxis* Axis) const { return Axis->Visible(); }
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

  // The widest mark text of the active series: none yet.
  Integer MaxMarkWidth() const { return 0; }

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
  // Stops at CancelMouse.
  void NotifyToolsWheel(Integer Kind, Integer WheelDelta, Integer X, Integer Y);
  // An editor's hook, owned; nil without one.
  std::unique_ptr<TTeeCustomDesigner> Designer;

  // How hovered elements are highlighted.
  TTeeHover* Hover() const { return FHover.get(); }
  void SetHover(TTeeHover* Value);

  bool DoNotBroadcast = false;
  TSeriesNotifyEvent OnAddSeries;
  TSeriesNotifyEvent OnRemoveSeries;

protected:
  void BeforeDestruction() override;
  // Groups find their stored series.
  void Loaded() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  friend class TChartSeries;  // joins and leaves the list through SetParentChart
  double dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const;

  TChartSeriesList FSeriesList;
  bool FAxisBehind = true;
  TChartAxes FAxes;
  // After FAxes: custom axes leave the list as they are freed.
  std::unique_ptr<TChartCustomAxes> FCustomAxes;
  std::unique_ptr<TTeeHover> FHover;
  std::unique_ptr<TChartTools> FTools;
  std::unique_ptr<TChartAnimations> FAnimations;
};
