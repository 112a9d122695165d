// The extended chart panel: what a chart shows around and behind its data
// (the surround in the parent's colour, shadow, emboss, the filled and framed
// panel rectangle with gradient and rounded corners, bevels) and the zoom and
// panning settings with the rubber band of a zoom drag.
#pragma once

#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/teepanel.h"

#include <memory>

class TTeeCanvas;
class TTeeGradient;
class TCustomTeeGradient;
class TTeeZoom;

RTL_ENUM(TPanningMode, pmNone, pmHorizontal, pmVertical, pmBoth)
RTL_ENUM(TTeeBackImageMode, pbmStretch, pbmTile, pbmCenter, pbmCustom)

class TCustomTeePanelExtended;

// The background picture of panels, walls and shapes: stretched (turned by
// Angle), tiled, centred or placed at (Left, Top), over the whole panel or
// Inside the chart rectangle.  Every setter notifies the picture's owner on
// a change.
class TBackImage : public TTeePicture {
  RTL_CLASS(TBackImage, TTeePicture)
public:
  static void DescribeProperties(TPropertyTable& Props);
  // From another back image: the placement; then the picture.
  void Assign(TPersistent* Source) override;

  // The filtered graphic into R at depth Z, drawn in Mode with the canvas's
  // stretch quality set to DrawQuality; clipped to R where the panel may
  // clip.  Nothing without a graphic.
  void Draw(TCustomTeePanelExtended* Panel, TRect R, Integer Z);

  // (Left, Top, Right, Bottom), a zero Right or Bottom standing for the
  // picture's width or height past Left or Top.
  TRect Bounds();
  void SetBounds(const TRect& Value);

  Integer Bottom() const { return FBottom; }
  void SetBottom(Integer Value) { setValue(FBottom, Value); }
  TCanvasStretchQuality DrawQuality() const { return FDrawQuality; }
  void SetDrawQuality(TCanvasStretchQuality Value) { setValue(FDrawQuality, Value); }
  bool Inside() const { return FInside; }
  void SetInside(bool Value) { setValue(FInside, Value); }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { setValue(FLeft, Value); }
  TTeeBackImageMode Mode() const { return FMode; }
  void SetMode(TTeeBackImageMode Value) { setValue(FMode, Value); }
  Integer Right() const { return FRight; }
  void SetRight(Integer Value) { setValue(FRight, Value); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { setValue(FTop, Value); }

  // Set by shapes while they clip themselves.
  bool IDontClip = false;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  void drawPlaced(TCustomTeePanelExtended* Panel, TGraphic* Graphic, TRect R, Integer Z, bool Orthogonal);

  Integer FBottom = 0;
  TCanvasStretchQuality FDrawQuality = sqHigh;
  bool FInside = false;
  Integer FLeft = 0;
  TTeeBackImageMode FMode = pbmStretch;
  Integer FRight = 0;
  Integer FTop = 0;
};

// Whether a visible gradient has a colour with some transparency.
bool TeeGradientHasTransparency(TCustomTeeGradient* Gradient);

// A bevel of Width (at most half R's height or width) inside R, which
// shrinks past it: white and grey 0xA0A0A0, raised or lowered; a rounded
// outline in the top colour when RoundSize is 1 or more.  Nothing for bvNone.
void TeeDrawBevel(TTeeCanvas* Canvas, TBevelCut Bevel, TRect& R, Integer Width, Integer RoundSize);

class TCustomTeePanelExtended : public TCustomTeePanel {
  RTL_CLASS(TCustomTeePanelExtended, TCustomTeePanel)
public:
  // AllowPanning pmBoth, ScrollMouseButton mbRight, a default Zoom.
  explicit TCustomTeePanelExtended(TComponent* AOwner);
  ~TCustomTeePanelExtended() override;

  // From another extended panel: the back image, gradient, panning, scroll
  // button and zoom settings; then the base panel's.
  void Assign(TPersistent* Source) override;
  // The start colour of a visible gradient, else the base answer.
  TColor GetBackColor() override;

  // -------------------------------------------------------------------------
  // new virtual operations, in slot order

  // The panel rectangle in its fill colour (the parent's with ParentColor),
  // framed by Border, with the gradient and BorderRound corners.  Nothing
  // while printing without TeePrintPanelFrame, or without border and fill.
  virtual void FillPanelRect(const TRect& R);
  // The whole background inside the group "Panel": the erase in the
  // parent's colour, shadow and emboss (R shrinks past them), the panel
  // rectangle and the bevels (R shrinks past them too).
  virtual void DrawPanelBackground(TRect& R);

  // Outer bevel, BorderWidth in the panel colour, inner bevel, inside the
  // border; R shrinks past them.
  void DrawPanelBevels(TRect& Rect) override;
  // Fires OnUndoZoom, repaints and clears Zoomed.
  virtual void UndoZoom();

  // Insets R by the border pen's width so a wide pen draws inside it;
  // answers the inset of the right and bottom edges (1 for small dots,
  // which leave R).
  Integer BorderPenInset(TRect& R);
  // The zoom drag's band (X0, Y0)-(X1, Y1): in XOR mode, so a second call
  // erases it, unless FullRepaint or the canvas cannot draw XOR.
  void DrawZoomRectangle();
  // Erases the band by drawing it again, or repaints the chart when XOR
  // drawing is off.
  void RedrawZoomRectangle();
  // The back image holds a graphic.
  bool HasBackImage() const;
  // The back image into R at depth Z, when there is one.
  void DrawBackImage(const TRect& R, Integer Z);
  // Every device is true colour: no palette.
  gdi::HPALETTE GetPalette() { return nullptr; }
  // Without a parent window: the owner window's DC (else the panel's own).
  gdi::HDC GetDeviceContext(gdi::HWND& WindowHandle) override;

  // -------------------------------------------------------------------------
  // properties

  TPanningMode AllowPanning() const { return FAllowPanning; }
  void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
  bool AllowZoom() const;
  void SetAllowZoom(bool Value);
  // Made on first read, repainting the panel on change; nullptr frees it
  // and repaints, another picture is copied.
  TBackImage* BackImage();
  void SetBackImage(TBackImage* Value);
  bool BackImageInside();
  void SetBackImageInside(bool Value);
  TTeeBackImageMode BackImageMode();
  void SetBackImageMode(TTeeBackImageMode Value);
  // The back image's graphic is transparent; False, and ignored, without one.
  bool BackImageTransp() const;
  void SetBackImageTransp(bool Value);
  bool AnimatedZoom() const;
  void SetAnimatedZoom(bool Value);
  Integer AnimatedZoomSteps() const;
  void SetAnimatedZoomSteps(Integer Value);
  // Made on first read, repainting the panel on change; nullptr frees it.
  TTeeGradient* Gradient();
  void SetGradient(TTeeGradient* Value);
  bool HasGradient() const { return FGradient != nullptr; }
  TMouseButton ScrollMouseButton() const { return FScrollMouse; }
  void SetScrollMouseButton(TMouseButton Value) { FScrollMouse = Value; }
  TTeeZoom* Zoom() const { return FZoom.get(); }
  void SetZoom(TTeeZoom* Value);
  TMouseWheelStyle ZoomWheel() const { return FZoomWheel; }
  void SetZoomWheel(TMouseWheelStyle Value) { FZoomWheel = Value; }
  bool Zoomed() const { return FZoomed; }
  void SetZoomed(bool Value) { FZoomed = Value; }

  TNotifyEvent OnAfterDraw;
  TNotifyEvent OnScroll;
  TNotifyEvent OnUndoZoom;
  TNotifyEvent OnZoom;

protected:
  // Reads the zoom switches of older forms into Zoom (never written), and
  // streams PrintMargins when they are not all 15.
  void DefineProperties(TFiler* Filer) override;

private:
  void readAllowZoom(TReader* Reader);
  void readAnimatedZoom(TReader* Reader);
  void readAnimatedZoomSteps(TReader* Reader);
  void readPrintMargins(TReader* Reader);
  void writePrintMargins(TWriter* Writer);
  // Drawing of the background is skipped while printing without the frame.
  bool skipsFrame() const;

  TPanningMode FAllowPanning = pmBoth;
  std::unique_ptr<TBackImage> FBackImage;
  std::unique_ptr<TTeeGradient> FGradient;
  TMouseButton FScrollMouse = mbRight;
  std::unique_ptr<TTeeZoom> FZoom;
  TMouseWheelStyle FZoomWheel = pmwNone;
  bool FZoomed = false;
};
