// A scrolling grid of small live sample charts, one per registered series
// or function type (or per entry of a given list), with a focus the mouse
// and the arrow keys move and an event when a sample is chosen.
//
// Samples are placed in reading order, NumCols to a row; NumRows follows
// from the number of samples when 0.  The focused sample shows a gradient,
// a bold title and (with FocusRotation) a slight turn.  A sample whose
// series cannot take the selected series as a source is greyed, shows
// crNoDrop, ignores clicks and is never chosen by default.
#pragma once

#include "chartlib/chart/chart.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/chart/seriestypes.h"
#include "platform/ui/windowing/scrollbox.h"

#include <vector>

class TChartGalleryPanel;
class TChartSeries;
class TCanvas3DMeta;

// A chart tuned as a gallery thumbnail.  Its Tag holds the type's SubIndex.
class TGalleryChart : public TCustomChart {
  RTL_CLASS(TGalleryChart, TCustomChart)
  UI_MESSAGE_MAP
public:
  explicit TGalleryChart(TComponent* AOwner);

  // All four margins 4 in 3D, else 5.
  void SetMargins();
  // The focused look; takes the input focus when CanSetFocus and showing.
  void Focus(bool Is3D);
  // Back to the plain look; nothing when not focused.
  void UnFocus(bool Is3D);

  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);

  bool ICreatingBitmap = false;
  bool IMouseInside = false;
  bool DisabledSeries = false;
  TTeeSeriesType* SeriesType = nullptr;
  bool CanSetFocus = true;

private:
  friend class TChartGalleryPanel;
  TChartGalleryPanel* gallery() const;
  // The title's size from the width plus Extra, then smaller while the
  // caption is wider than half the chart.
  void FitTitleFont(Integer Extra);
  TRect SubGalleryRect();
  void DrawSubGalleryMark();
  // Redraws at twice the size and resamples into the canvas's buffer.
  void DrawSmoothly();
  void BuildTypeSample(TChartGalleryPanel* Gallery);
  void afterDraw(TObject* Sender);

  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

  bool FSmooth = false;
};

// The panel's samples in creation order; never owns them.
class TChartList {
public:
  Integer Count() const { return Integer(FItems.size()); }
  // EListError for a bad index.
  TGalleryChart* Items(Integer Index) const;
  Integer IndexOf(const TGalleryChart* Chart) const;
  void Add(TGalleryChart* Chart) { FItems.push_back(Chart); }
  void Clear() { FItems.clear(); }
  std::vector<TGalleryChart*>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TGalleryChart*>::const_iterator end() const { return FItems.end(); }

  TChartGalleryPanel* IGallery = nullptr;

private:
  std::vector<TGalleryChart*> FItems;
};

class TChartGalleryPanel : public TScrollBox {
  RTL_CLASS(TChartGalleryPanel, TScrollBox)
  UI_MESSAGE_MAP
public:
  explicit TChartGalleryPanel(TComponent* AOwner);
  ~TChartGalleryPanel() override;
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);

  // The "SmoothGallery" and "GalleryMode" editor options.
  static bool DefaultSmooth();
  static void SaveSmooth(bool Value);
  static Integer DefaultMode();
  static void SaveMode(Integer Value);

  // A new sample of AType placed in the grid.
  TCustomAxisPanel* CreateChart(TTeeSeriesType* AType);
  // Cursor, click handlers and key forwarding of a new sample.
  void FinishAdd(TCustomAxisPanel* Chart, bool IsDisabled);
  // One sample per class found in the registry (plain series entries).
  void CreateChartList(const std::vector<TChartSeriesClass>& ASeriesList);
  // One sample per registered type of PageName (every page when empty).
  void CreateGalleryPage(const String& PageName);
  void FreeAllCharts();
  TGalleryChart* GetChart(Integer Index) const { return FCharts.Items(Index); }
  // Focuses Chart; with DisplaySub and the mouse on its triangle, asks for
  // the sub-gallery.
  virtual void SelectChart(TGalleryChart* Chart);
  // Focuses the first sample whose first series is of Series' class.
  void SelectSeries(TChartSeries* Series);
  // The focused sample's first series' class (kept in tmpSeries); nil
  // without a focus.
  TChartSeriesClass SelectedSeriesClass();
  bool GetSeriesClass(TChartSeriesClass& AClass, TTeeFunctionClass& AFunctionClass, Integer& ASubIndex);
  // One theme of class Theme applied to every sample in order, whose series
  // then tune themselves for the gallery again; nothing when nil or not a
  // theme class.
  void UseTheme(TChartThemeClass Theme);
  // Lays the samples out in the grid.
  void ResizeCharts();
  // (Col, Row) of Chart among the visible samples.
  void ChartPosition(TGalleryChart* Chart, Integer& Col, Integer& Row);
  // Columns: NumCols, else from NumRows and the height; 0 when neither.
  Integer GalleryColumnCount();

  // properties
  float AspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(float Value);
  const TChartList& Charts() const { return FCharts; }
  Integer ColWidth() const { return FColWidth; }
  Integer RowHeight() const { return FRowHeight; }
  bool DisplaySub() const { return FDisplaySub; }
  void SetDisplaySub(bool Value) { FDisplaySub = Value; }
  bool FocusRotation() const { return FFocusRotation; }
  void SetFocusRotation(bool Value) { FFocusRotation = Value; }
  Integer NumCols() const { return FNumCols; }
  void SetNumCols(Integer Value);
  Integer NumRows() const { return FNumRows; }
  void SetNumRows(Integer Value);
  TGalleryChart* SelectedChart() const { return ISelectedChart; }
  void SetSelectedChart(TGalleryChart* Value) { SelectChart(Value); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  bool View3D() const { return FView3D; }
  void SetView3D(bool Value);

  TNotifyEvent OnChangeChart;
  TNotifyEvent OnSelectedChart;
  TNotifyEvent OnSubSelected;
  TNotifyEvent OnShowSubGallery;

  bool ISubGallery = false;
  TChartGalleryPanel* tmpG = nullptr;
  TTeeSeriesType* tmpType = nullptr;
  TChartSeries* tmpSeries = nullptr;
  bool CanSetFocus = true;
  const TCanvas3DMeta* CanvasClass = nullptr;
  bool CheckSeries = false;
  bool FunctionsVisible = false;
  TChartSeries* SelectedSeries = nullptr;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Loaded() override;
  void Resize() override;

private:
  friend class TGalleryChart;
  // "GalleryRender" 0: the 3D canvas; else the GDI+ one when available.
  void ChooseCanvasClass();
  bool findCanvasClass(const String& Name);
  bool TypeVisible(TTeeSeriesType* AType, const String& PageName);
  void CalcGridLayout();
  void PlaceChart(TGalleryChart* Chart, Integer Offset);
  void RefocusCharts();
  void FindSelectedSeriesChart();
  void ChartChosen(TGalleryChart* Chart);
  void FireShowSubGallery();
  void finishPage();
  // The visible sample at (Col, Row); nil when none.
  TGalleryChart* chartAt(Integer Col, Integer Row);
  void chartKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  void WMGetDlgCode(TMessage& Message);

  float FAspectRatio = 1.0f;
  TChartList FCharts;
  Integer FColWidth = 0;
  bool FDisplaySub = false;
  bool FFocusRotation = true;
  Integer FNumRows = 0;
  Integer FNumCols = 4;
  Integer FRowHeight = 0;
  bool FSmooth = false;
  bool FView3D = true;
  TGalleryChart* ISelectedChart = nullptr;
  bool FOldSmooth = false;
  bool IRemoving = false;
  bool IResizing = false;
  bool ICreating = false;
};
