/*
 * Composes two snapshots into an off-screen result bitmap, frame by frame, and shows each frame by
 * repainting the control. Reset must fill the snapshots first; AnimatedTransform then loops on the
 * clock and drawFrame picks the drawing method for the style. Each method turns elapsed time into
 * a share from 0 to 1, derives positions or opacities from it and calls Repaint, upon which Paint
 * copies the result bitmap to the screen.
 */
#include "gridlib/editors/imagetransformator.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/winroutines.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

namespace {

constexpr Integer Opaque = 255;

Integer nearest(double Value) { return Integer(Round(Value)); }

// E / T, kept within the animation: frames are also drawn on their own.
double shareOf(Integer Elapsed, Integer Total) {
  // 250 of 1000 gives 0.25 and 1200 of 1000 is cut to 1. A total of zero or less counts as
  // finished, which also avoids the division.
  return Total > 0 ? std::clamp(double(Elapsed) / Total, 0.0, 1.0) : 1.0;
}

}  // namespace

TImageTransformatorEh::TImageTransformatorEh(TComponent* AOwner)
    : TCustomControlEh(AOwner),
      FBitmap1(std::make_unique<TBitmap>()),
      FBitmap2(std::make_unique<TBitmap>()),
      FResultBitmap(std::make_unique<TBitmap>()) {
  Reset(nullptr, nullptr);
}

TImageTransformatorEh::~TImageTransformatorEh() = default;

void TImageTransformatorEh::Reset(TWinControl* Control1, TWinControl* Control2) {
  // The bitmaps take the control's present size, while the frames are laid out by Width() and
  // Height(), so a resized control needs another Reset.
  for (TBitmap* B : {FBitmap1.get(), FResultBitmap.get(), FBitmap2.get()}) B->SetSize(Width(), Height());
  if (Control1) Control1->PaintTo(FBitmap1->Canvas(), 0, 0);
  if (Control2) {
    Control2->PaintTo(FBitmap2->Canvas(), 0, 0);
    Control2->PaintTo(FResultBitmap->Canvas(), 0, 0);
  }
}

void TImageTransformatorEh::AnimatedTransform() {
  const Cardinal Start = GetTickCountEh();
  DebugOut(String());
  DebugOut(QStringLiteral("--"));
  DebugOut(QStringLiteral("Start Time: ") + IntToStr(Start));
  Integer Elapsed = 1;
  Integer Step = 1;
  while (Elapsed < FTransformTime) {
    drawFrame(Elapsed, FTransformTime);
    // The unsigned subtraction survives a wrap of the tick counter: from 4294967290 to 10 it gives
    // 16.
    Elapsed = Integer(GetTickCountEh() - Start);
    ++Step;
    DebugOut(QStringLiteral("Step: %1  Duration: (%2)").arg(Step).arg(Elapsed));
  }
  const Cardinal Finish = GetTickCountEh();
  DebugOut(QStringLiteral("Finish Time: ") + IntToStr(Finish));
  DebugOut(QStringLiteral("Transformation Duration: (%1)").arg(Finish - Start));
  DebugOut(QStringLiteral("--"));
}

void TImageTransformatorEh::drawFrame(Integer Elapsed, Integer Total) {
  switch (FTransformStyle) {
    case itsTransparentTransformEh: DrawFadeFrame(Elapsed, Total); break;
    case itsLeftToRightTransformEh:
    case itsRightToLeftTransformEh: DrawSlideFrame(Elapsed, Total); break;
    case itsZoomInTransformEh:
    case itsZoomOutTransformEh: DrawZoomFrame(Elapsed, Total); break;
  }
}

// The result bitmap is reused, so each frame must first cover the previous one; otherwise the
// translucent pictures would mix with it.
void TImageTransformatorEh::startFrame() {
  TCanvas* Canvas = FResultBitmap->Canvas();
  Canvas->Brush()->SetColor(GetStyledSystemColorEh(clWindow));
  Canvas->FillRect(TRect(0, 0, FResultBitmap->Width(), FResultBitmap->Height()));
}

// Stretches the whole Source into Dest. Opacity is narrowed to a byte and must lie in 0 to 255,
// which the clamped share ensures.
void TImageTransformatorEh::blend(TBitmap* Source, const TRect& Dest, Integer Opacity) {
  gdi::BLENDFUNCTION Blend;
  Blend.SourceConstantAlpha = gdi::BYTE(Opacity);
  gdi::AlphaBlend(FResultBitmap->Canvas()->Handle(), Dest.Left, Dest.Top, Dest.Width(), Dest.Height(),
                  Source->Canvas()->Handle(), 0, 0, Source->Width(), Source->Height(), Blend);
}

void TImageTransformatorEh::DrawFadeFrame(Integer Elapsed, Integer Total) {
  startFrame();
  // At a quarter of the time A is 64, so the old picture is drawn at 191 and the new one over it
  // at 64. The layers do not add up to full cover: half way, about a quarter of the window colour
  // shows through.
  const Integer A = nearest(shareOf(Elapsed, Total) * Opaque);
  const TRect All(0, 0, Width(), Height());
  blend(FBitmap1.get(), All, Opaque - A);
  blend(FBitmap2.get(), All, A);
  Repaint();
}

void TImageTransformatorEh::DrawSlideFrame(Integer Elapsed, Integer Total) {
  startFrame();
  const Integer W = Width();
  const Integer D = nearest(shareOf(Elapsed, Total) * W);
  TCanvas* Canvas = FResultBitmap->Canvas();
  // The two pictures always abut. With W 400 and D 100, left to right puts the old one at 100 and
  // the new one at -300, meeting at x = 100; right to left puts them at -100 and 300, meeting at
  // 300.
  if (FTransformStyle == itsLeftToRightTransformEh) {
    Canvas->Draw(D, 0, FBitmap1.get());
    Canvas->Draw(D - W, 0, FBitmap2.get());
  } else {
    Canvas->Draw(-D, 0, FBitmap1.get());
    Canvas->Draw(W - D, 0, FBitmap2.get());
  }
  Repaint();
}

void TImageTransformatorEh::DrawZoomFrame(Integer Elapsed, Integer Total) {
  const TRect& Z = FZoomWinRect;
  if (Z.Width() <= 0 || Z.Height() <= 0) {
    DrawFadeFrame(Elapsed, Total);
    return;
  }
  startFrame();
  const double W = Width(), H = Height();
  const double Gx = W / Z.Width(), Gy = H / Z.Height();
  const double Share = shareOf(Elapsed, Total);
  const Integer A = nearest(Share * Opaque);
  const bool ZoomIn = FTransformStyle == itsZoomInTransformEh;
  // t / T: 0 shows the cell small and the big picture whole, 1 the cell
  // filling the area
  const double t = ZoomIn ? Share : 1 - Share;
  // Big enlarges the picture around the cell, and Small is where the cell lies at that moment. For
  // an area 300 wide and a cell from 100 to 200, Gx is 3; at t = 0.5 Big spans -150 to 450, twice
  // the size, so its cell covers 50 to 250, exactly Small's span. At t = 1 both cover 0 to 300.
  // Changing one formula alone would pull the two pictures apart.
  const TRect Big(nearest(-t * Z.Left * Gx), nearest(-t * Z.Top * Gy), nearest(W + t * (W - Z.Right) * Gx),
                  nearest(H + t * (H - Z.Bottom) * Gy));
  const TRect Small(nearest(Z.Left - t * Z.Left), nearest(Z.Top - t * Z.Top), nearest(Z.Right + t * (W - Z.Right)),
                    nearest(Z.Bottom + t * (H - Z.Bottom)));
  // The picture containing the cell is the old one when zooming in and the new one when zooming
  // out. It is drawn first so that the other lies over its cell; in both cases the new picture
  // gains opacity and the old one loses it.
  if (ZoomIn) {
    blend(FBitmap1.get(), Big, Opaque - A);
    blend(FBitmap2.get(), Small, A);
  } else {
    blend(FBitmap2.get(), Big, A);
    blend(FBitmap1.get(), Small, Opaque - A);
  }
  Repaint();
}

void TImageTransformatorEh::DebugOut(const String& Text) {
  if (FOutputDebugString) DebugOutputEh(Text);
}

// Draws whatever was composed last, so a repaint outside the animation shows the latest frame or
// the picture left by Reset.
void TImageTransformatorEh::Paint() { Canvas()->Draw(0, 0, FResultBitmap.get()); }
