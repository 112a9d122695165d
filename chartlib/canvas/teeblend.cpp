/*
 * Saves the pixels under a rectangle in a bitmap and later mixes them back over what was drawn
 * there, which makes the drawing look translucent. SetRectangle takes the copy and DoBlend passes
 * it to TeeBlendBitmaps, which uses the system routine or falls back to a loop over pixels. The
 * library and routine found are kept in the canvas unit state. A second route,
 * TeeBeginBlendedPaint, sets the same weight on the device context instead and must be closed by
 * TeeEndBlendedPaint.
 */
#include "chartlib/canvas/teeblend.h"

#include "chartlib/canvas/canvasunit_p.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teemodules.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/alphafill.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>
#include <memory>

namespace {

using TAlphaBlendProc = gdi::BOOL (*)(gdi::HDC Dest, int X, int Y, int Width, int Height, gdi::HDC Source, int XSrc,
                                      int YSrc, int WidthSrc, int HeightSrc, gdi::BLENDFUNCTION Blend);

// The system blend, decided on the first blend of the run.
TAlphaBlendProc systemAlphaBlend() {
  TCanvasUnitState* S = CanvasUnitState();
  if (!S) return nullptr;
  if (!S->AlphaBlendDecided) {
    // Set before the library is loaded, so a failed load is not tried again and later blends go
    // straight to the software loop.
    S->AlphaBlendDecided = true;
    if (S->NTPlatform) {
      S->MsImg32 = TeeLoadLibrary(QStringLiteral("msimg32.dll"));
      if (S->MsImg32) S->AlphaBlend = GetProcAddress(S->MsImg32, "AlphaBlend");
    }
  }
  return reinterpret_cast<TAlphaBlendProc>(S->AlphaBlend);
}

void softwareBlend(TBitmap* Background, TBitmap* Target, Integer X, Integer Y, Integer W, Integer H, Integer Alpha) {
  const TRGBArray Back = TeeCalcScanLines(Background);
  const TRGBArray Dest = TeeCalcScanLines(Target);
  // Moves D towards B by Alpha / 255: D = 200, B = 100 and Alpha = 102 give 200 - 100 * 102 / 255
  // = 160. The signed difference lets the value move either way.
  auto Mix = [Alpha](Byte& D, Byte B) { D = Byte(D + (Integer(B) - D) * Alpha / 255); };
  for (Integer Row = 0; Row < H; ++Row)
    for (Integer Col = 0; Col < W; ++Col) {
      TRGB& D = Dest[Y + Row][X + Col];
      const TRGB& B = Back[Row][Col];
      Mix(D.Blue, B.Blue);
      Mix(D.Green, B.Green);
      Mix(D.Red, B.Red);
    }
}

// The GDI canvas's back buffer, when the canvas draws on one: the blend
// then reads and writes it directly.
TBitmap* backBuffer(TTeeCanvas* Canvas) {
  auto* Gdi = dynamic_cast<TTeeCanvas3D*>(Canvas);
  return Gdi ? Gdi->BackBuffer() : nullptr;
}

// R normalised and clamped to the canvas, at least 1 x 1 unless it lies
// wholly right of or below the canvas.
TRect savedRect(TTeeCanvas* Canvas, const TRect& R) {
  TRect N = TeeNormalizedRect(R);
  N = {std::max(N.Left, 0), std::max(N.Top, 0), std::max(N.Right, 0), std::max(N.Bottom, 0)};
  if (N.Right <= N.Left) N.Right = N.Left + 1;
  if (N.Bottom <= N.Top) N.Bottom = N.Top + 1;
  N.Right = std::min(N.Right, Canvas->Bounds().Right);
  N.Bottom = std::min(N.Bottom, Canvas->Bounds().Bottom);
  return N;
}

// The constant alpha of the background blended back at Amount percent of
// the drawing kept.
Integer blendAlpha(double Amount) { return 255 - Integer(Round(Amount * 2.55)); }

// Inner may come with swapped edges and is normalised here; Outer has to be normalised already, as
// savedRect returns it.
bool contains(const TRect& Outer, const TRect& Inner) {
  const TRect R = TeeNormalizedRect(Inner);
  return R.Left >= Outer.Left && R.Top >= Outer.Top && R.Right <= Outer.Right && R.Bottom <= Outer.Bottom;
}

}  // namespace

TTeeBlend::TTeeBlend(TTeeCanvas* ACanvas, const TRect& R) : FCanvas(ACanvas) {
  if (FCanvas) SetRectangle(R);
}

TTeeBlend::~TTeeBlend() {
  if (FBitmap) FBitmap->Free();
}

void TTeeBlend::SetRectangle(const TRect& R) {
  const TRect N = savedRect(FCanvas, R);
  FRect = N;
  IValidSize = N.Width() > 0 && N.Height() > 0;
  // An empty area keeps the earlier bitmap, but IValidSize stops DoBlend from using it.
  if (!IValidSize) return;
  if (FBitmap) FBitmap->Free();
  FBitmap = new TBitmap;
  FBitmap->SetIgnorePalette(true);
  FBitmap->SetPixelFormat(pf32bit);
  FBitmap->SetSize(N.Width(), N.Height());
  TBitmap* Buffer = backBuffer(FCanvas);
  FBitmap->Canvas()->CopyRect(TeeSizeRect(N.Width(), N.Height()),
                              Buffer ? Buffer->Canvas() : FCanvas->ReferenceCanvas(), N);
}

void TTeeBlend::DoBlend(TTeeTransparency Transparency) {
  if (FCanvas->Metafiling() || !IValidSize) return;
  TBitmap* Buffer = backBuffer(FCanvas);
  std::unique_ptr<TBitmap> Copy;
  TCanvas* Reference = FCanvas->ReferenceCanvas();
  // Without a back buffer the current drawing is copied to a bitmap, blended there at 0, 0 and
  // drawn back at the end. With one, the blend lands in the buffer at FRect's own position.
  if (!Buffer) {
    Copy = std::make_unique<TBitmap>();
    Copy->SetPixelFormat(pf24bit);
    Copy->SetSize(FRect.Width(), FRect.Height());
    Copy->Canvas()->CopyRect(TeeSizeRect(FRect.Width(), FRect.Height()), Reference, FRect);
  }
  const Integer Align = FCanvas->TextAlign();
  TeeBlendBitmaps(100 - TeeLimitTransparency(Transparency), FBitmap, Buffer ? Buffer : Copy.get(),
                  Buffer ? FRect.TopLeft() : TPoint{0, 0});
  // If the text alignment differs after the blend, the font is applied again first and the
  // alignment is set last, so that it is the value left standing.
  if (FCanvas->TextAlign() != Align) {
    FCanvas->AssignFont(FCanvas->Font());
    FCanvas->SetTextAlign(Align);
  }
  if (Copy) Reference->Draw(FRect.Left, FRect.Top, Copy.get());
}

void TeeBlendBitmaps(double Amount, TBitmap* Background, TBitmap* Target, TPoint Position) {
  const Integer X = std::max(0, Position.X), Y = std::max(0, Position.Y);
  const Integer W = std::min(Background->Width(), Target->Width() - X);
  const Integer H = std::min(Background->Height(), Target->Height() - Y);
  if (W <= 0 || H <= 0) return;
  const Integer Alpha = blendAlpha(Amount);
  if (TAlphaBlendProc Blend = systemAlphaBlend()) {
    gdi::BLENDFUNCTION F;
    F.SourceConstantAlpha = gdi::BYTE(Alpha);
    Blend(Target->Canvas()->Handle(), X, Y, W, H, Background->Canvas()->Handle(), 0, 0, W, H, F);
    return;
  }
  softwareBlend(Background, Target, X, Y, W, H, Alpha);
}

TTeeTransparency TeeNestedTransparency(Integer Outer, TTeeTransparency Inner) {
  // Opacities multiply: 50 inside 50 leaves 50 * 50 * 0.01 = 25 percent opaque, so the result is
  // 75.
  return 100 - Integer(Round((100 - TeeLimitTransparency(Outer)) * (100 - TeeLimitTransparency(Inner)) * 0.01));
}

bool TeeBeginBlendedPaint(TTeeCanvas* Canvas, const TRect& Area, const TRect& Extent,
                          TTeeTransparency Transparency) {
  TCanvas* Target = Canvas->ReferenceCanvas();
  if (!Target || Canvas->Metafiling() || Canvas->IsBrushGradientVisible() || Canvas->Brush()->HasImage()) return false;
  if (TBitmap* Buffer = backBuffer(Canvas); Buffer && Buffer->Canvas() != Target) return false;
  const TRect Saved = savedRect(Canvas, Area);
  if (Saved.Width() <= 0 || Saved.Height() <= 0 || !contains(Saved, Extent)) return false;
  // The weight matches DoBlend's: a transparency of 40 keeps 60 percent of the painting, which is
  // a background alpha of 102. TeeEndBlendedPaint sets 0, which is plain opaque painting.
  return gdi::SetDCPaintBlend(Target->Handle(), gdi::BYTE(blendAlpha(100 - TeeLimitTransparency(Transparency))));
}

void TeeEndBlendedPaint(TTeeCanvas* Canvas) { gdi::SetDCPaintBlend(Canvas->ReferenceCanvas()->Handle(), 0); }
