// The chart window "Graphics" (TfmCombGraph) and its setup dialog "Setup"
// (TfmCombGrafCfg).  The statistics window makes a chart window, fills its
// chart with the histogram, shows it modally and frees it; each showing of a
// chart window makes its own setup dialog and frees it when it closes.
//
// Ownership and the globals: fmCombGraph and fmCombGrafCfg name the window
// last assigned to them by their creators, and a window freed while a global
// names it sets that global to null.  A setup dialog acts on the chart window
// that owns it, the shift buttons on their own window; only a dialog without
// a chart window for owner falls back to whatever fmCombGraph names.
#pragma once

#include "platform/ui/windowing/forms.h"

class TChart;
class TChartAxis;
class TCheckBox;
class TImageList;
class TLabel;
class TSaveDialog;
class TSpinEdit;
class TToolBar;
class TToolButton;
class TButton;
class TfmCombGrafCfg;

// Said once "Save to file" has written the picture.
inline constexpr QLatin1StringView PictureSavedText{"The picture is saved to %1."};

class TfmCombGraph : public TForm {
  RTL_CLASS(TfmCombGraph, TForm)
public:
  explicit TfmCombGraph(TComponent* AOwner);
  void BeforeDestruction() override;

  // components
  TToolBar* ToolBar1;           // 24 x 24 buttons, images of ImageList1
  TImageList* ImageList1;       // one image per button, in button order
  TToolButton* tbtnLeft;        // "Shift left"
  TToolButton* tbtnRight;       // "Shift right"
  TToolButton* tbtnDown;        // "Shift down"
  TToolButton* tbtnUp;          // "Shift up"
  TToolButton* tbtnZoomIn;      // "Zoom in"
  TToolButton* tbtnZoomOut;     // "Zoom Out"
  TToolButton* tbtnUnZoom;      // "Unscaling"
  TToolButton* tbtnNumbers;     // "Values"
  TToolButton* tbtbGraphSetup;  // "Graph setup"
  TToolButton* tbtnPrint;       // "Print"
  TToolButton* tbtnSaveToFile;  // "Save to file"
  TToolButton* tbtnPicToBuffer; // "Image to buffer"
  TToolButton* tbtnClose;       // "Exit"
  TLabel* lblStat;              // under the chart: "Mean:" and the caller's figure
  TChart* Chart1;               // fills the rest of the client area
  TSaveDialog* SaveDialog1;

  // fields
  String st;            // full name of the default picture file, set by the caller
  bool cMarks = false;  // the series' value marks are shown

  // The setup dialog this window made at its show; null before the first
  // show and after the close.  Owned by this window.
  TfmCombGrafCfg* SetupDialog() const { return FSetupDialog; }

  // Moves Axis's range by Percent percent of its width towards larger values,
  // fixing the range.
  void ScrollAxis(TChartAxis* Axis, Integer Percent);
  // The left axis, then the right.
  void VertScroll(Integer Percent);
  // The top axis, then the bottom.
  void HorizScroll(Integer Percent);
  // The value marks of every series of Chart1 shown or hidden.
  void ShowMarks(bool Visible);

  // event handlers
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void tbtnLeftClick(TObject* Sender);
  void tbtnRightClick(TObject* Sender);
  void tbtnDownClick(TObject* Sender);
  void tbtnUpClick(TObject* Sender);
  void tbtnZoomInClick(TObject* Sender);
  void tbtnZoomOutClick(TObject* Sender);
  void tbtnUnZoomClick(TObject* Sender);
  void tbtnNumbersClick(TObject* Sender);
  void tbtbGraphSetupClick(TObject* Sender);
  // A landscape job with the chart 10 printer pixels inside the page; a
  // failure aborts the job and raises again.
  void tbtnPrintClick(TObject* Sender);
  // The chart's pixels as a JPEG or, for a ".bmp" name, a bitmap file named
  // by the save dialog (started at st), then PictureSavedText.
  void tbtnSaveToFileClick(TObject* Sender);
  void tbtnPicToBufferClick(TObject* Sender);
  void tbtnCloseClick(TObject* Sender);

private:
  void createToolBar();
  void setStoredChart();

  TfmCombGrafCfg* FSetupDialog = nullptr;
};

class TfmCombGrafCfg : public TForm {
  RTL_CLASS(TfmCombGrafCfg, TForm)
public:
  // Acts on AOwner when it is a chart window.
  explicit TfmCombGrafCfg(TComponent* AOwner);
  void BeforeDestruction() override;

  // components, with their labels where the code enables them
  TCheckBox* cbxGridX;          // "Grid X:"
  TCheckBox* cbxGridY;          // "Grid Y:"
  TCheckBox* cbxMarks;          // "Values:"
  TSpinEdit* seTop;             // "Top edge:" 1..50
  TSpinEdit* seBottom;          // "Bottom edge:" 1..50
  TSpinEdit* seRight;           // "Right edge:" 1..50
  TSpinEdit* seLeft;            // "Left edge:" 1..50
  TCheckBox* cbxAxYzero;        // "Y-axis from 0:"
  TCheckBox* cbx3D;             // "3D View:"
  TCheckBox* cbxOrtogonal;      // "Perpendicular:"
  TLabel* lblAngle;             // "Climb:"
  TSpinEdit* sedAngle;          // 1..600
  TLabel* lblRotation;          // "Turn:"
  TSpinEdit* sedRotation;       // 1..600
  TLabel* lblChart3DPercent;    // "Depth:"
  TSpinEdit* sedChart3DPercent; // 1..50
  TSpinEdit* sedFontSizeX;      // "X axis font:" 1..18
  TSpinEdit* sedFontSizeY;      // "Y axis font:" 1..18
  TSpinEdit* seCanvasWidth;     // "Canvas length:" 1..3000
  TSpinEdit* seCanvasHeight;    // "Canvas height:" 1..2000
  TButton* btnOK;               // "Further"

  // The chart window the dialog acts on: its owner, else fmCombGraph.
  TfmCombGraph* Graph() const;

  // event handlers
  void FormShow(TObject* Sender);
  void cbx3DClick(TObject* Sender);
  void cbxOrtogonalClick(TObject* Sender);
  void cbxAxYzeroClick(TObject* Sender);
  void seTopChange(TObject* Sender);
  void seBottomChange(TObject* Sender);
  void seLeftChange(TObject* Sender);
  void seRightChange(TObject* Sender);
  void sedAngleChange(TObject* Sender);
  void sedRotationChange(TObject* Sender);
  void sedChart3DPercentChange(TObject* Sender);
  void sedFontSizeXChange(TObject* Sender);
  void sedFontSizeYChange(TObject* Sender);
  void cbxGridXClick(TObject* Sender);
  void cbxGridYClick(TObject* Sender);
  void btnOKClick(TObject* Sender);

private:
  void createControls();
  // The chart of Graph(); null without one and while FormShow fills the
  // controls.
  TChart* chartToChange() const;
  // The elevation and rotation edits with their labels.
  void enableAngleParts(bool Enabled);
  // The depth edit with its label.
  void enableDepthParts(bool Enabled);

  TfmCombGraph* FGraph;  // not owned: the owner, or null
  bool FShowing = false;
};

extern TfmCombGraph* fmCombGraph;
extern TfmCombGrafCfg* fmCombGrafCfg;
