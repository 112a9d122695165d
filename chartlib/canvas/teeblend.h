// Transparency of chart shapes: TTeeBlend saves the background of a
// rectangle before a shape is drawn and blends it back over the drawing
// afterwards (TTeeCanvas::BeginBlending / EndBlending).  On the GDI canvas
// with a back buffer both the saving and the blending work on the buffer
// itself; on any other canvas on its reference canvas.
#pragma once

#include "chartlib/canvas/teecolors.h"
#include "platform/rtl/object.h"
#include "platform/ui/graphics/geometry.h"

class TBitmap;
class TTeeCanvas;

class TTeeBlend : public TObject {
  RTL_CLASS(TTeeBlend, TObject)
public:
  // ACanvas is not owned; with a canvas the background of R is saved.
  TTeeBlend(TTeeCanvas* ACanvas, const TRect& R);
  ~TTeeBlend() override;

  // Normalises R, clamps it to the canvas (at least 1 x 1 inside it) and
  // saves the background under it.  A rectangle wholly right of or below the
  // canvas leaves nothing to blend.
  void SetRectangle(const TRect& R);
  // Blends the saved background over what was drawn since, with the weight
  // 100 - Transparency: 0 keeps the drawing, 100 restores the background
  // (a transparency is taken within 0 .. 100 here and below).
  void DoBlend(TTeeTransparency Transparency);

  const TRect& Rect() const { return FRect; }

private:
  TBitmap* FBitmap = nullptr;
  TTeeCanvas* FCanvas;
  TRect FRect;
  bool IValidSize = false;
};

// Blends Background over Target at Position with Amount percent of the
// target kept: constant alpha 255 - Round(Amount × 2.55) for the background.
// The system routine of "msimg32.dll" is used when available (decided once
// per run), else the same weighting per 24-bit pixel.
void TeeBlendBitmaps(double Amount, TBitmap* Background, TBitmap* Target, TPoint Position);

// The transparency of a blend begun at Inner inside one at Outer: their
// opacities multiply.
TTeeTransparency TeeNestedTransparency(Integer Outer, TTeeTransparency Inner);

// Starts painting translucently on the reference canvas: until
// TeeEndBlendedPaint each pixel that shapes, lines and fills paint ends as
// BeginBlending over Area, the same opaque painting and EndBlending at
// Transparency would leave it, without the copies (gdi::SetDCPaintBlend).
// Extent bounds every pixel the painting reaches.  False, with nothing
// started, where only the saved copy gives that picture: while metafiling,
// with a back buffer that is not the reference canvas, with a gradient or a
// picture in the brush (painted by blits), Extent not wholly inside the part
// of Area the blend would save, or a surface the platform cannot blend on.
bool TeeBeginBlendedPaint(TTeeCanvas* Canvas, const TRect& Area, const TRect& Extent, TTeeTransparency Transparency);
void TeeEndBlendedPaint(TTeeCanvas* Canvas);
