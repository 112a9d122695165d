// Animates the change from one picture of a control to another: a snapshot
// of the old page and one of the new, composed into frames (a cross-fade, a
// sideways slide or a zoom into or out of a cell) for a fixed time.
//
// The calendar picker lays it over its pages, fills the snapshots with
// Reset, shows it on top for the turn and hides it afterwards.  Elapsed
// wall-clock time drives the frames, not their count: a slow machine shows
// fewer frames, never a longer animation.  The animation runs on the GUI
// thread, repaints at once and processes no messages.
#pragma once

#include "gridlib/base/basecontrols.h"

#include <memory>

class TBitmap;

RTL_ENUM(TImageTransformStyleEh, itsTransparentTransformEh, itsLeftToRightTransformEh, itsRightToLeftTransformEh,
         itsZoomInTransformEh, itsZoomOutTransformEh)

class TImageTransformatorEh : public TCustomControlEh {
  RTL_CLASS(TImageTransformatorEh, TCustomControlEh)
public:
  explicit TImageTransformatorEh(TComponent* AOwner);
  ~TImageTransformatorEh() override;

  // properties
  TImageTransformStyleEh TransformStyle() const { return FTransformStyle; }
  void SetTransformStyle(TImageTransformStyleEh Value) { FTransformStyle = Value; }
  // Milliseconds; 1 or less draws no frame.
  Integer TransformTime() const { return FTransformTime; }
  void SetTransformTime(Integer Value) { FTransformTime = Value; }
  // The cell, in client coordinates, a zoom starts from or ends in.
  const TRect& ZoomWinRect() const { return FZoomWinRect; }
  void SetZoomWinRect(const TRect& Value) { FZoomWinRect = Value; }
  bool OutputDebugString() const { return FOutputDebugString; }
  void SetOutputDebugString(bool Value) { FOutputDebugString = Value; }

  // operations
  // Sizes the snapshots to the control; Control1 (when given) becomes the
  // old picture, Control2 (when given) the new one and the shown frame.
  void Reset(TWinControl* Control1, TWinControl* Control2);
  // Runs the animation and returns when it is over; the last state is not
  // drawn: the caller hides the transformator and shows the real page.
  void AnimatedTransform();
  // One frame at Elapsed of Total ms, shown at once.
  void DrawFadeFrame(Integer Elapsed, Integer Total);
  void DrawSlideFrame(Integer Elapsed, Integer Total);
  // An empty ZoomWinRect has no scale to zoom by: the frame cross-fades.
  void DrawZoomFrame(Integer Elapsed, Integer Total);
  void DebugOut(const String& Text);

protected:
  // reimplemented
  void Paint() override;

private:
  void drawFrame(Integer Elapsed, Integer Total);
  void startFrame();
  void blend(TBitmap* Source, const TRect& Dest, Integer Opacity);

  std::unique_ptr<TBitmap> FBitmap1;  // the old picture
  std::unique_ptr<TBitmap> FBitmap2;  // the new picture
  std::unique_ptr<TBitmap> FResultBitmap;
  TImageTransformStyleEh FTransformStyle = itsTransparentTransformEh;
  Integer FTransformTime = 1000;
  TRect FZoomWinRect;
  bool FOutputDebugString = false;
};
