// The chart panel drawn elsewhere than its window: onto a printer page, into
// a bitmap, a file or the clipboard.  Every way reuses Draw with the canvas's
// off-screen buffer switched off, so the chart lands on the destination
// directly.
#include "chartlib/engine/teepanel.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/clipbrd.h"

#include <memory>

namespace {

// A zero extent would divide by zero or collapse the mapping.
Integer atLeastOne(Integer Extent) { return Extent == 0 ? 1 : Extent; }

// Besides clNone, this back colour makes TeeCreateBitmap mark the bitmap as transparent.
constexpr TColor clOpaqueBlackKey = TColor(0xFF000000);

}  // namespace

// ---------------------------------------------------------------------------
// drawing onto a foreign canvas

void TCustomTeePanel::DrawUnbuffered(TCanvas* ACanvas, const TRect& R) {
  // What the drawing may change on the canvas is read first, before buffering goes off, so the
  // guard below can put it back.
  TCanvas* OldReference = InternalCanvas->ReferenceCanvas();
  const bool HadNoOptions = InternalCanvas->View3DOptions() == nullptr;
  const bool OldBuffered = BufferedDisplay();
  // Only a TTeeCanvas3D has a bitmap to keep; for another canvas class GDI is null and both flag
  // changes are skipped.
  auto* GDI = dynamic_cast<TTeeCanvas3D*>(InternalCanvas);
  if (GDI) GDI->IKeepBitmap = true;
  // Runs also when Draw raises. IKeepBitmap is cleared last, so it still holds while buffering and
  // the reference canvas are put back.
  const TScopeExit Restore([&] {
    if (HadNoOptions) InternalCanvas->SetView3DOptions(nullptr);
    SetBufferedDisplay(OldBuffered);
    InternalCanvas->SetReferenceCanvas(OldReference);
    if (GDI) GDI->IKeepBitmap = false;
  });
  SetBufferedDisplay(false);
  const bool OldAutoRepaint = FAutoRepaint;
  FAutoRepaint = false;
  // Guards unwind in reverse order: AutoRepaint comes back first, then the canvas settings above.
  // Inside PrintRect the value saved here is already false, so repainting stays off until the job
  // ends.
  const TScopeExit RestoreRepaint([this, OldAutoRepaint] { FAutoRepaint = OldAutoRepaint; });
  Draw(ACanvas, R);
}

void TCustomTeePanel::DrawToMetaCanvas(TCanvas* ACanvas, const TRect& R) {
  InternalCanvas->SetMetafiling(true);
  // DrawUnbuffered saves and restores buffering too, but by then it reads false. This outer guard
  // is the one that brings back the caller's setting.
  const bool OldBuffered = BufferedDisplay();
  SetBufferedDisplay(false);
  const TScopeExit Restore([this, OldBuffered] {
    SetBufferedDisplay(OldBuffered);
    InternalCanvas->SetMetafiling(false);
  });
  DrawUnbuffered(ACanvas, R);
}

// ---------------------------------------------------------------------------
// bitmaps

TBitmap* TCustomTeePanel::TeeCreateBitmap() { return TeeCreateBitmap(Color(), GetRectangle(), pfDevice, 0); }

TBitmap* TCustomTeePanel::TeeCreateBitmap(TColor ABackColor, const TRect& Rect, TPixelFormat APixelFormat,
                                          Integer ADpi) {
  auto Result = std::make_unique<TBitmap>();
  TBitmap* Target = Result.get();
  // RenderToBitmap receives no background colour, so it is asked only when the wanted one is the
  // panel's own. If it answers false, the chart is drawn the ordinary way below.
  if (ABackColor == Color() && InternalCanvas->RenderToBitmap(Target, Rect)) {
    Result->SetPixelFormat(APixelFormat);
  } else {
    // Must precede the two setters below, which both depend on the final format: with a fully
    // rotating canvas pfDevice becomes pf24bit, and the palette is then ignored as well.
    if (InternalCanvas->SupportsFullRotation() && APixelFormat == pfDevice) APixelFormat = pf24bit;
    Result->SetIgnorePalette(APixelFormat == pf24bit);
    Result->SetPixelFormat(APixelFormat);
    if (Result->Width() != Rect.Width() || Result->Height() != Rect.Height())
      Result->SetSize(Rect.Width(), Rect.Height());
    if (ABackColor != clWhite) {
      Result->Canvas()->Brush()->SetColor(ABackColor == clDefault ? Color() : ABackColor);
      Result->Canvas()->FillRect(Rect);
    }
    // The background has to be filled before this call, since the chart is drawn straight over it.
    DrawUnbuffered(Result->Canvas(), Rect);
  }
  if (ABackColor == clNone || ABackColor == clOpaqueBlackKey) {
    Result->SetTransparent(true);
    Result->SetTransparentColor(ABackColor);
  }
  if (ADpi > 0) TeeSetBitmapDPI(Result.get(), ADpi);
  // Ownership passes to the caller only here; if a step above raises, the unique_ptr frees the
  // bitmap.
  return Result.release();
}

void TCustomTeePanel::SaveToBitmapFile(const String& FileName) { SaveToBitmapFile(FileName, GetRectangle()); }

void TCustomTeePanel::SaveToBitmapFile(const String& FileName, const TRect& R) {
  // clWhite skips the background fill, whereas the clipboard copy passes Color().
  const std::unique_ptr<TBitmap> Bitmap(TeeCreateBitmap(clWhite, R, pfDevice, 0));
  Bitmap->SaveToFile(FileName);
}

void TCustomTeePanel::CopyToClipboardBitmap() { CopyToClipboardBitmap(GetRectangle()); }

void TCustomTeePanel::CopyToClipboardBitmap(const TRect& R) {
  const std::unique_ptr<TBitmap> Bitmap(TeeCreateBitmap(Color(), R, pfDevice, 0));
  Clipboard()->Assign(Bitmap.get());
}

// ---------------------------------------------------------------------------
// metafiles

TMetafile* TCustomTeePanel::TeeCreateMetafile(bool Enhanced, const TRect& Rect) {
  auto Metafile = std::make_unique<TMetafile>();
  // An empty or inverted rectangle still gives a valid metafile: a width of 0 or -5 becomes 1.
  Metafile->SetWidth(std::max(1, Rect.Width()));
  Metafile->SetHeight(std::max(1, Rect.Height()));
  Metafile->SetEnhanced(Enhanced);
  {
    // freeing the canvas completes the recording
    TMetafileCanvas MetaCanvas(Metafile.get(), nullptr);
    // If drawing raises, the canvas is destroyed before the metafile it records into, because it
    // was declared later.
    DrawToMetaCanvas(&MetaCanvas, Rect);
  }
  return Metafile.release();
}

void TCustomTeePanel::SaveToMetafile(const String& FileName) { SaveToMetafileRect(false, FileName, GetRectangle()); }

void TCustomTeePanel::SaveToMetafileEnh(const String& FileName) { SaveToMetafileRect(true, FileName, GetRectangle()); }

void TCustomTeePanel::SaveToMetafileRect(bool Enhanced, const String& FileName, const TRect& R) {
  const std::unique_ptr<TMetafile> Metafile(TeeCreateMetafile(Enhanced, R));
  // Opened only after the recording succeeded: fmCreate empties an existing file, so a failed
  // drawing leaves the old one untouched.
  TFileStream Stream(FileName, fmCreate);
  Metafile->SaveToStream(&Stream);
}

void TCustomTeePanel::CopyToClipboardMetafile(bool Enhanced) { CopyToClipboardMetafile(Enhanced, GetRectangle()); }

void TCustomTeePanel::CopyToClipboardMetafile(bool Enhanced, const TRect& R) {
  const std::unique_ptr<TMetafile> Metafile(TeeCreateMetafile(Enhanced, R));
  Clipboard()->Assign(Metafile.get());
}

// Reached through Dest->Assign(panel) when Dest does not know how to copy a panel itself. Targets
// other than pictures and graphics are left to the base class.
void TCustomTeePanel::AssignTo(TPersistent* Dest) {
  if (auto* Picture = dynamic_cast<TPicture*>(Dest)) {
    const std::unique_ptr<TBitmap> Bitmap(TeeCreateBitmap());
    Picture->Assign(Bitmap.get());
  } else if (auto* Graphic = dynamic_cast<TGraphic*>(Dest)) {
    const std::unique_ptr<TBitmap> Bitmap(TeeCreateBitmap());
    Graphic->Assign(Bitmap.get());
  } else {
    TCustomPanelNoCaption::AssignTo(Dest);
  }
}

// ---------------------------------------------------------------------------
// printing

void TCustomTeePanel::Print() { PrintRect(ChartPrintRect()); }
void TCustomTeePanel::PrintPortrait() { PrintOrientation(poPortrait); }
void TCustomTeePanel::PrintLandscape() { PrintOrientation(poLandscape); }

void TCustomTeePanel::PrintOrientation(TPrinterOrientation AOrientation) {
  const TPrinterOrientation Old = Printer()->Orientation();
  // Must come before Print, which reads the page size to place the chart; the old orientation
  // returns only after the whole job has ended.
  Printer()->SetOrientation(AOrientation);
  const TScopeExit Restore([Old] { Printer()->SetOrientation(Old); });
  Print();
}

void TCustomTeePanel::PrintRect(const TRect& R) {
  const bool OldAutoRepaint = FAutoRepaint;
  FAutoRepaint = false;
  const TScopeExit Restore([this, OldAutoRepaint] {
    FAutoRepaint = OldAutoRepaint;
    Invalidate();
  });
  if (!Name().isEmpty()) Printer()->SetTitle(Name());
  // Kept outside the try block, so a job that fails to start is not aborted.
  Printer()->BeginDoc();
  try {
    PrintPartial(R);
    Printer()->EndDoc();
  } catch (...) {
    Printer()->Abort();
    // Abort may leave the printer still reporting a job; EndDoc then closes it before the error
    // goes on to the caller.
    if (Printer()->Printing()) Printer()->EndDoc();
    throw;
  }
}

void TCustomTeePanel::PrintPartial(const TRect& PrinterRect) { PrintPartialCanvas(Printer()->Canvas(), PrinterRect); }

void TCustomTeePanel::PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect) {
  TRect R = TeeNormalizedRect(PrinterRect);
  ICustomPrinterRect = PrinterRect;
  Integer WinWidth, WinHeight, ViewWidth, ViewHeight;
  // R enters in printer pixels and leaves in window units. For a 400 x 250 panel, PrintResolution
  // 0 and R = (100, 100, 2100, 1350), the window is 400 x 250, the view 2000 x 1250 and R becomes
  // (20, 20, 420, 270).
  CalcMetaBounds(R, GetRectangle(), WinWidth, WinHeight, ViewWidth, ViewHeight);

  const gdi::HDC DC = PrintCanvas->Handle();
  const int OldMapMode = gdi::GetMapMode(DC);
  // The extents below take effect only in a scalable mode; GDI ignores them in MM_TEXT. Both
  // origins stay at 0 because R itself carries the position on the page.
  gdi::SetMapMode(DC, gdi::MM_ANISOTROPIC);
  gdi::SetWindowOrgEx(DC, 0, 0, nullptr);
  gdi::SetWindowExtEx(DC, WinWidth, WinHeight, nullptr);
  gdi::SetViewportExtEx(DC, ViewWidth, ViewHeight, nullptr);
  gdi::SetViewportOrgEx(DC, 0, 0, nullptr);

  // Set before CanClip, whose answer depends on whether the panel is printing.
  FPrinting = true;
  IsPrinterCanvas = true;
  {
    const TScopeExit Done([this] {
      IsPrinterCanvas = false;
      FPrinting = false;
    });
    const bool Clipping = CanClip();
    if (Clipping) {
      gdi::HRGN Region;
      TTeeCanvas::Clip(PrintCanvas, R, Region);
      // GDI selects a copy of the region, so ours can be deleted at once.
      gdi::SelectClipRgn(DC, Region);
      gdi::DeleteObject(Region);
    }
    // The handler sees R in window units, not in printer pixels.
    if (OnBeforePrint) OnBeforePrint(this, PrintCanvas, R);
    DrawToMetaCanvas(PrintCanvas, R);
    if (Clipping) gdi::SelectClipRgn(DC, nullptr);
  }
  gdi::SetMapMode(DC, OldMapMode);
}

TRect TCustomTeePanel::ChartPrintRect() {
  // Overwrites PrintMargins, so margins set by hand last only while PrintProportional is off.
  if (FPrintProportional) PrintMargins = CalcProportionalMargins();
  // There is no screen fallback here: without a printer the EPrinter reaches the caller.
  const Integer PageWidth = Printer()->PageWidth();
  const Integer PageHeight = Printer()->PageHeight();
  const float XFactor = float(PageWidth * 0.01);
  const float YFactor = float(PageHeight * 0.01);
  auto Scaled = [](Integer Percent, float Factor) { return Integer(Round(Percent * double(Factor))); };
  return TRect{Scaled(PrintMargins.Left, XFactor), Scaled(PrintMargins.Top, YFactor),
               PageWidth - Scaled(PrintMargins.Right, XFactor), PageHeight - Scaled(PrintMargins.Bottom, YFactor)};
}

TRect TCustomTeePanel::CalcProportionalMargins() {
  const TRect Panel = GetRectangle();
  // An empty panel counts as 1 pixel, which keeps the ratios below from dividing by zero.
  const Integer PanelWidth = atLeastOne(Panel.Width());
  const Integer PanelHeight = atLeastOne(Panel.Height());

  Integer PageWidth = 0, PageHeight = 0;
  bool HasPrinter = true;
  try {
    PageWidth = Printer()->PageWidth();
    PageHeight = Printer()->PageHeight();
  } catch (const EPrinter&) {
    HasPrinter = false;
  }
  // A printer that reports an empty page is treated like a missing one.
  if (!HasPrinter || PageWidth < 1 || PageHeight < 1) {
    const TPoint Screen = TeeScreenSize();
    PageWidth = Screen.X;
    PageHeight = Screen.Y;
    HasPrinter = false;
  }
  float Aspect = 1;
  // The printer's handle is requested only when its page size could be read; with the screen as
  // page, Aspect stays 1.
  if (HasPrinter) {
    const gdi::HDC DC = Printer()->Handle();
    Aspect = float(gdi::GetDeviceCaps(DC, gdi::LOGPIXELSX)) / float(atLeastOne(gdi::GetDeviceCaps(DC, gdi::LOGPIXELSY)));
  }
  // The chart spans 70 percent of A; the rest of B is split into two margins.
  auto Margin = [Aspect](Integer A, Integer B, double Ratio) -> Integer {
    if (B == 0) return 0;
    const double Chart = (A - double(float(A * 0.3))) * Ratio * Aspect;
    // The rounded percentage is halved by integer division, so an odd 69 gives 34 on each side.
    return Integer(Round(100.0 * (B - Chart) / B)) / 2;
  };
  if (PanelWidth > PanelHeight) {
    // A 400 x 250 panel on a 4800 x 6600 page with equal resolutions: the chart is 3360 wide and
    // 2100 high, 68 percent of the height is left over, and the margins are (15, 34, 15, 34).
    const Integer M = Margin(PageWidth, PageHeight, double(PanelHeight) / PanelWidth);
    return TRect{15, M, 15, M};
  }
  // Square panels come here too. The page sides swap roles, so the height gets the fixed 15
  // percent margins: a 250 x 400 panel on that page gives (20, 15, 20, 15).
  const Integer M = Margin(PageHeight, PageWidth, double(PanelWidth) / PanelHeight);
  return TRect{M, 15, M, 15};
}

void TCustomTeePanel::CalcMetaBounds(TRect& R, const TRect& AChartRect, Integer& WinWidth, Integer& WinHeight,
                                     Integer& ViewWidth, Integer& ViewHeight) {
  // The view extents must be taken before R is overwritten at the end.
  ViewWidth = atLeastOne(R.Width());
  ViewHeight = atLeastOne(R.Height());
  const Integer W = AChartRect.Width();
  const Integer H = AChartRect.Height();
  // With W = 400, a PrintResolution of 10 gives 360 units and -100 gives 800. More units over the
  // same paper make anything of fixed logical size print smaller.
  WinWidth = W - Integer(Round(W * 0.01 * FPrintResolution));
  WinHeight = H - Integer(Round(H * 0.01 * FPrintResolution));
  const double XScale = double(WinWidth) / ViewWidth;
  const double YScale = double(WinHeight) / ViewHeight;
  // Scaling by window over view cancels the device mapping, so the drawing lands on the printer
  // pixels R came in with, apart from rounding.
  R = TRect{Integer(Round(R.Left * XScale)), Integer(Round(R.Top * YScale)), Integer(Round(R.Right * XScale)),
            Integer(Round(R.Bottom * YScale))};
}
