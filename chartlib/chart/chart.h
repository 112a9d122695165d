// The chart control: an axis panel framed by its four titles, its legend and
// its four walls, with its own colour palette.
//
// TCustomChart answers the stages the panel's draw cycle leaves abstract:
//
//   CalcWallsRect        the chart rectangle shrinks for the 3D walls
//   DrawTitlesAndLegend  first pass: legend and titles take their room;
//                        second pass: the legend (unless drawn behind), the
//                        custom-positioned titles, the walls in front
//   DrawWalls            the walls behind the series
//
// The series are listed, never owned: RemoveAllSeries frees nothing.
// TChart publishes the control; it adds no code.
//
// Zoom and scroll (chart_zoom.cpp): a zoom to a pixel rectangle or by a
// percentage, drag zoom (rubber band) and drag pan, the wheel, and UndoZoom.
// The first change after creation or an undo saves every axis' automatic
// flags and range (FSavedScales); UndoZoom steps back through the zoom
// history or restores them.  Mouse (chart_mouse.cpp): the hit test
// CalcClickedPart, the click events, hover and cursor, and every mouse event
// to the tools and animations.
#pragma once

#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/engine/axispanel.h"

#include <memory>
#include <vector>

class TCustomChart;
class TChartValueList;
class TColorPalettes;

// What lies under a point of the chart.
RTL_ENUM(TChartClickedPartStyle, cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect, cpSeriesMarks,
         cpSeriesPointer, cpSubTitle, cpSubFoot, cpAxisTitle)

struct TChartClickedPart {
  TChartClickedPartStyle Part = cpNone;
  Integer PointIndex = -1;
  TChartSeries* ASeries = nullptr;
  TChartAxis* AAxis = nullptr;
};

// One axis' scale as a zoom or scroll found it, kept for UndoZoom.  Axis
// names the axis it belongs to, so axes made or freed in between never take
// another's range.
struct TAxisSavedScales {
  TChartAxis* Axis = nullptr;
  bool Auto = true;
  bool AutoMin = true;
  bool AutoMax = true;
  double Min = 0;
  double Max = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

using TChartClick =
    TMethodPtr<void(TCustomChart* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TChartClickAxis = TMethodPtr<void(TCustomChart* Sender, TChartAxis* Axis, TMouseButton Button, TShiftState Shift,
                                        Integer X, Integer Y)>;
using TChartClickSeries = TMethodPtr<void(TCustomChart* Sender, TChartSeries* Series, Integer ValueIndex,
                                          TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TChartClickTitle = TMethodPtr<void(TCustomChart* Sender, TChartTitle* ATitle, TMouseButton Button,
                                         TShiftState Shift, Integer X, Integer Y)>;
// Before a drag or wheel scroll of Sender: the handler may change the new
// range or forbid the scroll.
using TChartAllowScrollEvent = TMethodPtr<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;

// Unit-wide settings (GUI thread).
// An animated zoom moves each axis end by 1 / this of what is left per step.
inline double TeeZoomAnimationDivisor = 3;
// Keys a pan drag needs held besides the scroll button.
inline TShiftState TeeScrollShift;

// LegendText may be changed for item Index of the legend listing in
// LegendStyle.
using TOnGetLegendText =
    TMethodPtr<void(TCustomAxisPanel* Sender, TLegendStyle LegendStyle, Integer Index, String& LegendText)>;
// The text x, row top and symbol x of item Index may be moved.
// Hands one text to the editor that asked for a list.
using TGetStrProc = TMethodPtr<void(const String& S)>;
using TOnGetLegendPos = TMethodPtr<void(TCustomChart* Sender, Integer Index, Integer& X, Integer& Y, Integer& XColor)>;
// The legend's laid-out rectangle may be changed.
using TOnGetLegendRect = TMethodPtr<void(TCustomChart* Sender, TRect& Rect)>;

class TCustomChart : public TCustomAxisPanel {
  RTL_CLASS(TCustomChart, TCustomAxisPanel)
  UI_MESSAGE_MAP
public:
  // Walls and legend, then the palette "DefaultPalette" of the editor
  // options names (13 without it).
  explicit TCustomChart(TComponent* AOwner);
  ~TCustomChart() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From a chart: palette index, titles, legend and walls; then the panel's.
  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // titles, legend, walls

  // Each title is made on first read; setting nil frees it, another title is
  // copied in.
  TChartTitle* Title() { return title(FTitle, /*Foot=*/false); }
  void SetTitle(TChartTitle* Value) { setTitle(FTitle, Value, /*Foot=*/false); }
  TChartTitle* SubTitle() { return title(FSubTitle, /*Foot=*/false); }
  void SetSubTitle(TChartTitle* Value) { setTitle(FSubTitle, Value, /*Foot=*/false); }
  TChartTitle* Foot() { return title(FFoot, /*Foot=*/true); }
  void SetFoot(TChartTitle* Value) { setTitle(FFoot, Value, /*Foot=*/true); }
  TChartTitle* SubFoot() { return title(FSubFoot, /*Foot=*/true); }
  void SetSubFoot(TChartTitle* Value) { setTitle(FSubFoot, Value, /*Foot=*/true); }
  TChartLegend* Legend() const { return FLegend.get(); }
  void SetLegend(TChartLegend* Value) { FLegend->Assign(Value); }
  TChartWalls* Walls() const { return FWalls.get(); }
  void SetWalls(TChartWalls* Value) { FWalls->Assign(Value); }
  TChartBackWall* BackWall() const { return FWalls->Back(); }
  TChartLeftWall* LeftWall() const { return FWalls->Left(); }
  TChartBottomWall* BottomWall() const { return FWalls->Bottom(); }
  TChartRightWall* RightWall() const { return FWalls->Right(); }
  // The back wall's pen.
  TTeePen* Frame() const { return FWalls->Back()->Pen(); }
  // The back wall's colour; with a parent window (not loading) its brush
  // becomes solid.
  TColor BackColor() { return GetBackColor(); }
  void SetBackColor(TColor Value);

  // -------------------------------------------------------------------------
  // colour palette

  // -1 none, -2 the chart's own palette (streamed with it), else a palette
  // number; setting applies that palette.
  Integer ColorPaletteIndex() const { return FColorPaletteIndex; }
  void SetColorPaletteIndex(Integer Value);

  // -------------------------------------------------------------------------
  // reimplemented panel operations

  // The visible, opaque back wall's colour (its gradient's start colour
  // when it has one); else the panel's.
  TColor GetBackColor() override;
  void CalcWallsRect() override;
  // The size of the visible 3D wall beside Axis; 0 in 2D or without walls.
  Integer CalcWallSize(TChartAxis* Axis) override;
  void DrawTitlesAndLegend(bool BeforeSeries) override;
  void DrawLegendSymbolImage(const TRect& Rect, TGraphic* Picture) override;
  void DrawWalls() override;
  // The series' own legend formats the value, else the chart's legend.
  String FormattedValueLegend(TChartSeries* ASeries, Integer ValueIndex) override;
  // Another listed series has AColor, or (CheckBackground) the chart's or
  // the back wall's colour is AColor.
  bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries) override;

  // -------------------------------------------------------------------------
  // legend texts

  // ALegend's text of item Index, as OnGetLegendText leaves it.
  String FormattedLegendText(TCustomChartLegend* ALegend, Integer Index);
  String FormattedLegend(Integer Index) { return FormattedLegendText(FLegend.get(), Index); }

  // -------------------------------------------------------------------------
  // series

  // No active series, or an active one that uses axes.
  bool HasAxisSeries() const;
  // No active series, or an active one that can zoom and scroll.
  bool HasZoomScrollSeries() const;
  // The first active series; nil when none.
  TChartSeries* GetASeries() const;
  // One place towards the front or back of the list; nothing at the end.
  void SeriesUp(TChartSeries* ASeries);
  void SeriesDown(TChartSeries* ASeries);
  // Takes every series off the chart without freeing any.
  void RemoveAllSeries();
  // Frees the series, tools and animations and brings every setting back to
  // a new chart's.
  void ClearChart();
  void NextPage();
  void PreviousPage();
  // The axis title's caption, else the axis' name ("Left Axis" ...).
  String AxisTitleOrName(TChartAxis* Axis);
  // Editor hooks: the data sources a series may take (none here), and the
  // names of the value lists of the series a value list's series is fed by.
  virtual void FillSeriesSourceItems(TChartSeries* ASeries, TGetStrProc Proc);
  virtual void FillValueSourceItems(TChartValueList* ValueList, TGetStrProc Proc);

  // -------------------------------------------------------------------------
  // zoom and scroll (chart_zoom.cpp)

  // Zooms the axes to the pixels of Rect.
  void ZoomRect(const TRect& Rect);
  // Zooms to the zoom's corners (X0, Y0)-(X1, Y1), ordered first; a
  // snapshot joins the history when History is on.
  virtual void ApplyZoomRect();
  // The ranges to the directions the zoom allows, animated when Animated;
  // then Zoomed and OnZoom.  The first change saves the axis scales.
  void ZoomToAxesRanges(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                        double LeftMax, double RightMin, double RightMax);
  // Above 100 narrows every allowed side axis' visible range by
  // (PercentZoom - 100) percent at each end, below 100 widens it.
  void ZoomPercent(double PercentZoom);
  // One zoom back through the history, else the saved scales; then the
  // panel's UndoZoom.
  void UndoZoom() override;
  // Every axis' automatic flags and range, for RestoreAxisScales.
  void SaveAxisScales();
  // The saved flags and ranges back onto the axes they came from (axes
  // freed since are skipped, new ones left alone); the saved list empties.
  void RestoreAxisScales();
  // Forgets Axis' saved scale.
  void AxisRemoved(TChartAxis* Axis) override;
  // The zoom rectangle takes its values from the last active series that
  // can zoom instead of from each axis.
  bool ZoomSeries() const { return FZoomSeries; }
  void SetZoomSeries(bool Value) { FZoomSeries = Value; }
  // True while no zoom or scroll has saved the axis scales.
  bool RestoredAxisScales = true;

  // -------------------------------------------------------------------------
  // clicked parts and hover (chart_mouse.cpp)

  // What lies under Pos: legend, series marks or values, axes, titles or
  // the chart rectangle, in that order of precedence.
  void CalcClickedPart(TPoint Pos, TChartClickedPart& Part);

  // events
  TChartAllowScrollEvent OnAllowScroll;
  TChartClickAxis OnClickAxis;
  TChartClick OnClickBackground;
  TChartClick OnClickLegend;
  TChartClickSeries OnClickSeries;
  TChartClickTitle OnClickTitle;
  TOnGetLegendText OnGetLegendText;
  TOnGetLegendPos OnGetLegendPos;
  TOnGetLegendRect OnGetLegendRect;

protected:
  // Frees the titles, walls and legend while the panel is whole.
  void BeforeDestruction() override;
  // The panel's children, then the tools, then the animations.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // "ColorPaletteIndex", "ColorPalette" and, read only, "BackColor".
  void DefineProperties(TFiler* Filer) override;
  // Then every active tool hears the key (kinds 0, 1, 2).
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  // Then every active tool hears the drag: over (kind 0) and drop (1) with
  // the source, start (2) and end (3) with the target.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  // Clicks, drags, hover and cursor; every event then reaches the tools and
  // animations (codes 0 down, 1 move, 2 up).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Wheel pan, zoom or 3D zoom; then the tools (codes 0 down, 2 up, 1 the
  // whole delta).  A turn the chart used goes no further.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Notes a button release, whose capture change ends no drag.
  void WndProc(TMessage& Message) override;

  // message handlers
  // Clears every hover highlight; the tools get stage 5.
  void CMMouseLeave(TMessage& Message);
  // A lost capture ends a zoom or pan drag without zooming.
  void WMCancelMode(TMessage& Message);
  void WMCaptureChanged(TMessage& Message);

private:
  friend class TColorPalettes;  // stores the index of a palette it applied

  TChartTitle* title(std::unique_ptr<TChartTitle>& Field, bool Foot);
  void setTitle(std::unique_ptr<TChartTitle>& Field, TChartTitle* Value, bool Foot);
  bool hasSeriesThat(bool (TChartSeries::*Test)() const) const;
  bool isTitleStored() const { return bool(FTitle); }
  bool isSubTitleStored() const { return bool(FSubTitle); }
  bool isFootStored() const { return bool(FFoot); }
  bool isSubFootStored() const { return bool(FSubFoot); }
  bool isColorPaletteIndexStored(TFiler* Filer) const;
  void readBackColor(TReader* Reader);
  void readColorPaletteIndex(TReader* Reader);
  void writeColorPaletteIndex(TWriter* Writer);
  void readColorPalette(TReader* Reader);
  void writeColorPalette(TWriter* Writer);
  // the draw stages' parts (chart_draw.cpp)
  void drawTitles(bool CustomPosition);
  void drawLegendStage(bool BeforeSeries);
  void drawFrontWalls();
  void prepareWall(TCustomChartWall* Wall);
  void drawSideWall(bool Right);
  void drawBackWall();
  void drawBottomWall();
  // The right (or left) wall's plane is seen from outside: the wall goes in
  // front of the series.
  bool sideWallInFront(bool Right);
  // zoom and pan drags, the wheel (chart_zoom.cpp)
  void saveScalesOnce();
  void applyAxesRanges(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                       double LeftMax, double RightMin, double RightMax);
  void animateZoom(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin, double LeftMax,
                   double RightMin, double RightMax);
  void addZoomSnapshot();
  // Starts a zoom or pan drag for an unhandled press; answers whether one
  // started.
  bool startDrag(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void followZoom(Integer X, Integer Y);
  void followPan(Integer X, Integer Y);
  // Pans Axis from pixel A to pixel B; answers whether it moved.
  bool panAxis(TChartAxis* Axis, Integer A, Integer B);
  void endZoom(TMouseButton Button, Integer X, Integer Y);
  void endPan();
  void cancelDrags();
  // Answers whether the chart panned or zoomed.
  bool wheelTurned(bool Up);
  void wheelPan(bool Up);
  // mouse (chart_mouse.cpp)
  // OnlyClickable skips series without click events while the chart has
  // no OnClickSeries.
  void calcClickedPart(TPoint Pos, bool OnlyClickable, TChartClickedPart& Part);
  bool clickedSeries(TPoint Pos, bool OnlyClickable, TChartClickedPart& Part);
  bool clickedAxis(TPoint Pos, TChartClickedPart& Part);
  bool clickedTitle(TPoint Pos, TChartClickedPart& Part);
  bool clickPart(const TChartClickedPart& Part, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  bool offerClick(const TChartClick& Event, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void hoverAndCursor(Integer X, Integer Y);
  void legendHover(Integer Item);

  TAllAxisSavedScales FSavedScales;
  bool FZoomSeries = false;
  // A button release is being handled: its capture change is no loss.
  bool IButtonUp = false;

  Integer FColorPaletteIndex = -1;
  // Made at design time: the title, when made, shows the class name.
  bool IDesigned = false;
  std::unique_ptr<TChartTitle> FFoot;
  std::unique_ptr<TChartLegend> FLegend;
  std::unique_ptr<TChartTitle> FSubFoot;
  std::unique_ptr<TChartTitle> FSubTitle;
  std::unique_ptr<TChartTitle> FTitle;
  std::unique_ptr<TChartWalls> FWalls;
};

// The chart control forms hold.
class TChart : public TCustomChart {
  RTL_CLASS(TChart, TCustomChart)
public:
  using TCustomChart::TCustomChart;
};
