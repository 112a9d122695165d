// The zoom settings of a chart panel: what a mouse drag zooms, how its rubber
// band looks, and the history of zoom steps the chart control keeps.  The
// band's pen and brush, and the history, exist only once used.
#pragma once

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/teepanel.h"

#include <memory>
#include <vector>

RTL_ENUM(TTeeZoomDirection, tzdHorizontal, tzdVertical, tzdBoth)

// The band's outline: silver, 3 pixels, flat ends; the colour is stored only
// when it differs from DefaultColor.  Changes repaint nothing.
class TTeeZoomPen : public TTeePen {
  RTL_CLASS(TTeeZoomPen, TTeePen)
public:
  TTeeZoomPen();
  static void DescribeProperties(TPropertyTable& Props);

  TColor DefaultColor = clSilver;

private:
  bool isColorStored() const { return Color() != DefaultColor; }
};

// The band's fill: white and clear.  Changes repaint nothing.
class TTeeZoomBrush : public TTeeBrush {
  RTL_CLASS(TTeeZoomBrush, TTeeBrush)
public:
  TTeeZoomBrush();
  static void DescribeProperties(TPropertyTable& Props);
};

// One step of zoom history, filled and replayed by the chart control:
// minimum then maximum of the left, top, right and bottom axes, then those of
// the custom axes.
class TZoomSnapshot : public TObject {
  RTL_CLASS(TZoomSnapshot, TObject)
public:
  std::vector<double> AxesMinMax = std::vector<double>(8);
  Integer CustomCount = 0;
  std::vector<double> CustomMinMax;
};

class TTeeZoom : public TZoomPanning {
  RTL_CLASS(TTeeZoom, TZoomPanning)
public:
  TTeeZoom();
  ~TTeeZoom() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another zoom: every setting but MinimumPixels, MouseWheel and
  // UpLeftZooms.  Other sources are ignored.
  void Assign(TPersistent* Source) override;

  // Corrects the dragged corner (X1, Y1) for the mouse at (X, Y) to R's
  // proportions.
  void CorrectAspectRatio(const TRect& R, Integer X, Integer Y);

  bool Allow() const { return FAllow; }
  void SetAllow(bool Value) { FAllow = Value; }
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool Value) { FAnimated = Value; }
  Integer AnimatedSteps() const { return FAnimatedSteps; }
  void SetAnimatedSteps(Integer Value) { FAnimatedSteps = Value; }
  // Made on first read; nullptr frees it, another brush is copied.
  TTeeZoomBrush* Brush();
  void SetBrush(TTeeZoomBrush* Value);
  bool HasBrush() const { return FBrush != nullptr; }
  TTeeZoomDirection Direction() const { return FDirection; }
  void SetDirection(TTeeZoomDirection Value) { FDirection = Value; }
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool History() const { return FHistory; }
  // False also empties the history.
  void SetHistory(bool Value);
  // Made on first read.
  std::vector<std::unique_ptr<TZoomSnapshot>>& AxesHistory();
  bool HasAxesHistory() const { return FAxesHistory != nullptr; }
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool Value) { FKeepAspectRatio = Value; }
  TShiftState KeyShift() const { return FKeyShift; }
  void SetKeyShift(TShiftState Value) { FKeyShift = Value; }
  Integer MinimumPixels() const { return FMinimumPixels; }
  void SetMinimumPixels(Integer Value) { FMinimumPixels = Value; }
  TMouseButton MouseButton() const { return FMouseButton; }
  void SetMouseButton(TMouseButton Value) { FMouseButton = Value; }
  TMouseWheelStyle MouseWheel() const { return FMouseWheel; }
  void SetMouseWheel(TMouseWheelStyle Value) { FMouseWheel = Value; }
  // Made on first read; nullptr frees it, another pen is copied.
  TTeeZoomPen* Pen();
  void SetPen(TTeeZoomPen* Value);
  bool HasPen() const { return FPen != nullptr; }
  bool UpLeftZooms() const { return FUpLeftZooms; }
  void SetUpLeftZooms(bool Value) { FUpLeftZooms = Value; }

private:
  bool FAllow = true;
  bool FAnimated = false;
  Integer FAnimatedSteps = 8;
  std::unique_ptr<TTeeZoomBrush> FBrush;
  TTeeZoomDirection FDirection = tzdBoth;
  bool FFullRepaint = false;
  bool FHistory = false;
  std::unique_ptr<std::vector<std::unique_ptr<TZoomSnapshot>>> FAxesHistory;
  bool FKeepAspectRatio = false;
  TShiftState FKeyShift;
  Integer FMinimumPixels = 16;
  TMouseButton FMouseButton = mbLeft;
  TMouseWheelStyle FMouseWheel = pmwNone;
  std::unique_ptr<TTeeZoomPen> FPen;
  bool FUpLeftZooms = false;
};
