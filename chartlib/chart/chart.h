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
#pragma once

#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/engine/axispanel.h"

#include <memory>

class TCustomChart;
class TChartValueList;
class TColorPalettes;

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

  // events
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
