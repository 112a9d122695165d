// The loading status: while the application loads data behind the grid, the
// grid shows a dimmed picture of itself with a caption instead of its cells,
// faded in and out by the tick count.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/windowing/controls.h"

#include <algorithm>
#include <memory>

namespace {

// The dimmed picture: the grid at 102 of 255 over mid grey.
constexpr TColor LoadingGrey = TColor(8421504);
constexpr Byte LoadingAlpha = 102;
// The caption box: 5 pixels beyond the text on each side.
constexpr Integer CaptionPadding = 5;
constexpr double CaptionFrameWeight = 128;

void blend(TBitmap& Dest, TBitmap& Source, Integer Alpha) {
  gdi::BLENDFUNCTION Blend;
  Blend.SourceConstantAlpha = gdi::BYTE(std::clamp(Alpha, 0, 255));
  gdi::AlphaBlend(Dest.Canvas()->Handle(), 0, 0, Dest.Width(), Dest.Height(), Source.Canvas()->Handle(), 0, 0,
                  Source.Width(), Source.Height(), Blend);
}

std::unique_ptr<TBitmap> newPicture(Integer Width, Integer Height, TColor Fill) {
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetSize(Width, Height);
  Picture->Canvas()->Brush()->SetColor(Fill);
  Picture->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return Picture;
}

}  // namespace

void TCustomDBGridEh::StartLoadingStatus(const String& LoadingCaption, Integer RenderDuration, bool ShowCaption) {
  FLoadingModeText = LoadingCaption.isEmpty() ? GetGridLibLanguageConsts()->GridLoadingModeTextEh : LoadingCaption;
  FLoadingShowText = ShowCaption;
  // a nested start keeps the picture the outermost one made
  if (FLoadingModeCallCount++ > 0) return;
  FLoadingModeBitmap.reset(new TBitmap());
  if (RenderDuration < 0) RenderDuration = FStyle ? FStyle->StartLoadingStatusRenderDuration() : 300;
  if (HandleAllocated()) {
    const Integer W = ClientWidth(), H = ClientHeight();
    std::unique_ptr<TBitmap> Screen = GrabWindow(this, ClientRect());
    std::unique_ptr<TBitmap> Target = newPicture(W, H, LoadingGrey);
    blend(*Target, *Screen, LoadingAlpha);
    if (ShowCaption) drawLoadingCaption(*Target);
    FShowingLoadingMode = true;
    fadeLoadingPicture(*Screen, *Target, RenderDuration);
    FLoadingModeBitmap.reset(Target.release());
  }
  FShowingLoadingMode = true;
  if (HandleAllocated()) Repaint();
}

void TCustomDBGridEh::FinishLoadingStatus(Integer RenderDuration) {
  if (FLoadingModeCallCount == 0)
    throw Exception(QStringLiteral("FinishLoadingStatus occurred before StartLoadingStatus"));
  if (--FLoadingModeCallCount > 0) return;
  if (RenderDuration < 0) RenderDuration = FStyle ? FStyle->FinishLoadingStatusRenderDuration() : 500;
  if (HandleAllocated() && RenderDuration > 1) {
    // the grid's real contents, painted with the status off for a moment
    FShowingLoadingMode = false;
    Invalidate();
    std::unique_ptr<TBitmap> Real = GrabWindow(this, ClientRect());
    FShowingLoadingMode = true;
    fadeLoadingPicture(*FLoadingModeBitmap, *Real, RenderDuration);
  }
  FShowingLoadingMode = false;
  FLoadingModeBitmap.reset();
  if (HandleAllocated()) {
    Repaint();
    UpdateScrollBars();
  }
}

void TCustomDBGridEh::drawLoadingCaption(TBitmap& Picture) {
  TCanvas* C = Picture.Canvas();
  C->Font()->Assign(Font());
  const TSize Extent = C->TextExtent(FLoadingModeText);
  const Integer BoxW = Extent.cx + 2 * CaptionPadding, BoxH = Extent.cy + 2 + 2 * CaptionPadding;
  TRect Box(0, 0, BoxW, BoxH);
  OffsetRect(Box, (Picture.Width() - BoxW) / 2, (Picture.Height() - BoxH) / 2);
  C->Brush()->SetColor(Color());
  C->FillRect(Box);
  C->SetTextFlags(UseRightToLeftReading() ? gdi::ETO_RTLREADING : 0);
  C->Brush()->SetStyle(bsClear);
  C->TextOut(Box.Left + (BoxW - Extent.cx) / 2, Box.Top + (BoxH - Extent.cy) / 2, FLoadingModeText);
  C->SetTextFlags(0);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(MixColorsEh(Font()->Color(), Color(), CaptionFrameWeight));
  TRect Frame = Box;
  InflateRect(Frame, 1, 1);
  C->FrameRect(Frame);
}

void TCustomDBGridEh::fadeLoadingPicture(TBitmap& From, TBitmap& To, Integer Duration) {
  if (Duration <= 1) return;
  std::unique_ptr<TBitmap> Work = newPicture(To.Width(), To.Height(), clWindow);
  // the paint shows the working picture while the fade runs
  std::unique_ptr<TBitmap> Kept(FLoadingModeBitmap.release());
  const TScopeExit Restore([&] { FLoadingModeBitmap.reset(Kept.release()); });
  const UInt64 Start = Clock().TickCount64();
  Integer Steps = 0;
  for (Integer V = 1; V < Duration;) {
    const Integer Alpha = Integer(Round(V * 255.0 / Duration));
    Work->Canvas()->Brush()->SetColor(clWindow);
    Work->Canvas()->FillRect(TRect(0, 0, Work->Width(), Work->Height()));
    blend(*Work, From, 255 - Alpha);
    blend(*Work, To, Alpha);
    FLoadingModeBitmap.reset(Work.release());
    Repaint();
    Work.reset(FLoadingModeBitmap.release());
    ++Steps;
    // steps of the average time a step took so far, so the fade lasts
    // about Duration however fast the grid paints
    const UInt64 Elapsed = Clock().TickCount64() - Start;
    V += std::max<Integer>(1, Integer(Elapsed / UInt64(Steps)));
  }
}

void TCustomDBGridEh::TLoadingPictureDeleter::operator()(TBitmap* Picture) const { delete Picture; }

void TCustomDBGridEh::paintLoadingStatus() {
  if (FLoadingModeBitmap && FLoadingModeBitmap->Width() > 0) Canvas()->Draw(0, 0, FLoadingModeBitmap.get());
}
