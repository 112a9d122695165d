/*
 * Draws a chart through GDI, either straight onto the destination canvas or into an off-screen
 * bitmap copied out when the frame is done, and turns points in space into screen points and back.
 * A frame begins with InitWindow, which takes the view options, computes the angles and picks the
 * reference canvas; Projection must follow, since it sets the centres, zoom and perspective that
 * the point routines read. ShowImage ends the frame by copying the bitmap and marking it up to
 * date, which lets ReDrawBitmap and RenderToBitmap reuse it without drawing again.
 */
#include "chartlib/canvas/teecanvas3d.h"

#include "chartlib/canvas/teeshadow.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/controls.h"

#include <algorithm>
#include <cmath>

namespace {

// Divisors of the projection and its inverse stay at least this far from 0.
constexpr double MinDivisor = 1e-5;
// Below this cosine an orthogonal angle counts as vertical.
constexpr double VerticalCosine = 0.01;
constexpr double PerspectiveScale = 0.008333333333333333;  // 1/120

// The perspective divisor, its size held at MinDivisor or more.
double perspectiveDivisor(double D) {
  if (std::abs(D) >= MinDivisor) return D;
  // The sign is kept so that a point just behind the eye stays on its own side: 0.000002 becomes
  // 0.00001 and -0.000002 becomes -0.00001. Exact zero counts as positive.
  return D < 0 ? -MinDivisor : MinDivisor;
}

}  // namespace

// The zooms are percentages, so 100 gives natural sizes until InitWindow receives view options.
TTeeCanvas3D::TTeeCanvas3D() {
  FFontZoom = FPenZoom = FCheckBoxZoom = 100;
  IZoomText = IZoomPen = true;
}

TTeeCanvas3D::~TTeeCanvas3D() { FreeBitmap(); }

// Returns the rectangle to draw in. Buffered, it starts at the bitmap's own origin: a UserRect of
// (10, 20, 310, 220) gives (0, 0, 300, 200), and ShowImage adds the 10 and 20 back when copying.
// Unbuffered, it is UserRect itself.
TRect TTeeCanvas3D::InitWindow(TCanvas* DestCanvas, TView3DOptions* A3DOptions, TColor, bool Is3D,
                               const TRect& UserRect) {
  FBounds = UserRect;
  F3DOptions = A3DOptions;
  if (A3DOptions) {
    FFontZoom = A3DOptions->FontZoom();
    FPenZoom = A3DOptions->PenZoom();
    FCheckBoxZoom = A3DOptions->CheckBoxZoom();
    IZoomText = A3DOptions->ZoomText() != ztNo;
    IZoomPen = A3DOptions->ZoomPen() != zpNo;
  }
  FIs3D = Is3D;
  FIsOrthogonal = false;
  IZoomFactor = 1;
  if (Is3D && A3DOptions) {
    FIsOrthogonal = A3DOptions->Orthogonal();
    if (FIsOrthogonal) {
      Integer Angle = A3DOptions->OrthoAngle();
      IOrthoX = 1;
      // Angles past 90 are mirrored: depth then runs the other way in X with the slope of the
      // supplementary angle. For example 135 gives IOrthoX = -1 and a slope of 1, and 120 gives -1
      // and about 1.73.
      if (Angle > 90) {
        IOrthoX = -1;
        Angle = 180 - Angle;
      }
      const double S = std::sin(Angle * DegToRad), C = std::cos(Angle * DegToRad);
      // The slope is the tangent, which grows without bound near 90 degrees, so there a slope of 1
      // is used instead.
      FIOrthoY = C < VerticalCosine ? 1.0 : S / C;
    }
  }
  // Has to come after FIsOrthogonal is settled, because CalcTrigValues returns at once for an
  // orthogonal view.
  if (Is3D) CalcTrigValues();
  TRect Result = UserRect;
  if (UseBuffer()) {
    const Integer W = UserRect.Right - UserRect.Left, H = UserRect.Bottom - UserRect.Top;
    if (!FBitmap) {
      FBitmap = new TBitmap;
      FBitmap->SetIgnorePalette(true);
    }
    TeeSetBitmapSize(FBitmap, W, H);
    // Detached so that drawing into the buffer does not fire the bitmap's change handlers.
    FBitmap->Canvas()->OnChange = nullptr;
    FBitmap->Canvas()->OnChanging = nullptr;
    SetReferenceCanvas(FBitmap->Canvas());
    Result = {0, 0, W, H};
  } else {
    SetReferenceCanvas(DestCanvas);
  }
  // The back mode belongs to the device context, so it is set only once the reference canvas has
  // been chosen.
  SetBackMode(cbmOpaque);
  return Result;
}

void TTeeCanvas3D::ShowImage(TCanvas* DestCanvas, TCanvas* DefaultCanvas, const TRect& UserRect) {
  if (UseBuffer() && FBitmap) {
    CopyBufferTo(UserRect.Left, UserRect.Top, DestCanvas);
    FDirty = false;
  }
  // From here until the next InitWindow, drawing goes to DefaultCanvas; ReDrawBitmap paints the
  // kept bitmap there.
  SetReferenceCanvas(DefaultCanvas);
}

bool TTeeCanvas3D::ReDrawBitmap() {
  if (FDirty || !FBitmap) return false;
  FCanvas->Draw(0, 0, FBitmap);
  return true;
}

// Succeeds only when R is exactly the whole buffer at the origin and the buffer is current. On
// false ABitmap is left as it was and the caller has to draw the chart itself; on true it must
// already exist, since it is assigned to and not created.
bool TTeeCanvas3D::RenderToBitmap(TBitmap*& ABitmap, const TRect& R) {
  if (FDirty || !UseBuffer() || !FBitmap || R != TRect{0, 0, FBitmap->Width(), FBitmap->Height()}) return false;
  ABitmap->Assign(FBitmap);
  return true;
}

// The smooth shadow needs the back buffer's pixels, so without a buffer, while metafiling, or when
// TeeDrawSmoothShadow answers false, the inherited shadow is drawn.
void TTeeCanvas3D::DrawShadow(TTeeShadow* Shadow, const TRect& Rect, bool IsEllipse, Integer RoundSize,
                              std::span<const TPoint> Points, double DonutPercent, double StartAngle,
                              double EndAngle) {
  // a shadow too large to blur draws plain
  if (TBitmap* Buffer = BackBuffer(); Shadow->Smooth() && !Metafiling() && Buffer &&
                                      TeeDrawSmoothShadow(Shadow, Buffer, FCanvas, Rect, IsEllipse, RoundSize,
                                                          Points, DonutPercent))
    return;
  TCanvas3D::DrawShadow(Shadow, Rect, IsEllipse, RoundSize, Points, DonutPercent, StartAngle, EndAngle);
}

gdi::HDC TTeeCanvas3D::GetHandle() { return FCanvas->Handle(); }
TColor TTeeCanvas3D::GetBackColor() { return TColor(gdi::GetBkColor(Handle())); }
void TTeeCanvas3D::SetBackColor(TColor Value) { gdi::SetBkColor(Handle(), gdi::COLORREF(Value)); }

TCanvasBackMode TTeeCanvas3D::GetBackMode() {
  return gdi::GetBkMode(Handle()) == gdi::TRANSPARENT ? cbmTransparent : cbmOpaque;
}

// cbmNone and cbmTransparent both become TRANSPARENT, so GetBackMode reports cbmNone as
// cbmTransparent.
void TTeeCanvas3D::SetBackMode(TCanvasBackMode Value) {
  gdi::SetBkMode(Handle(), Value == cbmOpaque ? gdi::OPAQUE : gdi::TRANSPARENT);
}

void TTeeCanvas3D::SetMonochrome(bool Value) {
  if (FMonochrome == Value) return;
  FMonochrome = Value;
  FDirty = true;
  if (F3DOptions) F3DOptions->Repaint();
}

TColor TTeeCanvas3D::GetPixel(Integer X, Integer Y) { return FCanvas->Pixels(X, Y); }
void TTeeCanvas3D::SetPixel(Integer X, Integer Y, TColor Value) {
  gdi::SetPixel(Handle(), X, Y, gdi::COLORREF(ColorToRGB(Value)));
}
Integer TTeeCanvas3D::GetTextAlign() { return Integer(gdi::GetTextAlign(Handle())); }
void TTeeCanvas3D::SetTextAlign(Integer Value) { gdi::SetTextAlign(Handle(), gdi::UINT(Value)); }

void TTeeCanvas3D::SetUseBuffer(bool Value) {
  if (FBufferedDisplay == Value) return;
  FBufferedDisplay = Value;
  // With no bitmap yet there is nothing to switch; the next InitWindow creates one if buffering is
  // on.
  if (!FBitmap) return;
  if (Value) {
    SetReferenceCanvas(FBitmap->Canvas());
  } else if (!IKeepBitmap) {
    FreeBitmap();
    SetReferenceCanvas(nullptr);
    FDirty = true;
  }
}

// Keeps the device handle so that FastLineTo need not fetch it for each segment. Call FastLineTo
// only between On and Off, and switch on again after changing the reference canvas, as the kept
// handle does not follow it.
void TTeeCanvas3D::SetFastLineMode(bool On) { IFastLine = On ? Handle() : nullptr; }
void TTeeCanvas3D::FastLineTo(Integer X, Integer Y) { gdi::LineTo(IFastLine, X, Y); }

void TTeeCanvas3D::SetBitmap(TBitmap* Value) { FBitmap = Value; }
// Leaves FBitmap null, which the other methods test to see whether there is a buffer.
void TTeeCanvas3D::FreeBitmap() { FreeAndNil(FBitmap); }

void TTeeCanvas3D::CopyBufferTo(Integer X, Integer Y, TCanvas* Dest) {
  // A control without a parent has no window to supply a device context, so the copy is skipped
  // before Dest's handle is requested.
  if (auto* C = dynamic_cast<TControlCanvas*>(Dest); C && C->Control() && !C->Control()->Parent()) return;
  gdi::BitBlt(Dest->Handle(), X, Y, FBitmap->Width(), FBitmap->Height(), FBitmap->Canvas()->Handle(), 0, 0,
              gdi::SRCCOPY);
}

void TTeeCanvas3D::CalcTrigValues() {
  if (FIsOrthogonal) return;
  double E = 0, R = 0, T = 0;
  if (F3DOptions) {
    E = -F3DOptions->ElevationFloat();
    R = -F3DOptions->RotationFloat();
    T = F3DOptions->Tilt();
  }
  // Perspective is cleared here and set again by Projection, once the drawing rectangle is known.
  IHasPerspec = false;
  IZoomPerspec = 0;
  s1 = std::sin(E * DegToRad);
  c1 = std::cos(E * DegToRad);
  s2 = std::sin(R * DegToRad);
  c2 = std::cos(R * DegToRad);
  IHasTilt = T != 0;
  s3 = std::sin(T * DegToRad);
  c3 = std::cos(T * DegToRad);
}

// The pivot (FXCenter, FYCenter, FZCenter) is subtracted before rotating and the offsets are added
// after it. The user's scroll goes only into the offsets, so it moves the picture without changing
// the point it turns about.
void TTeeCanvas3D::Projection(Integer MaxDepth, const TRect&, const TRect& Rect) {
  FXCenter = (Rect.Left + Rect.Right) / 2 + rounded(RotationCenter.X);
  FYCenter = (Rect.Top + Rect.Bottom) / 2 + rounded(RotationCenter.Y);
  FZCenter = rounded(MaxDepth * 0.5 + RotationCenter.Z);
  XCenterOffset = FXCenter;
  YCenterOffset = FYCenter;
  if (!F3DOptions) return;
  XCenterOffset += F3DOptions->HorizOffset();
  YCenterOffset += F3DOptions->VertOffset();
  if (FIs3D) IZoomFactor = F3DOptions->ZoomFloat() * 0.01;
  CalcPerspective(Rect);
}

void TTeeCanvas3D::CalcPerspective(const TRect& Rect) {
  const Integer Perspective = F3DOptions->Perspective();
  IHasPerspec = Perspective > 0;
  // Dividing by the width keeps the effect alike at different chart sizes. Perspective 15 at zoom
  // 1 and width 500 gives 0.00025, so a point 400 deep after rotation is divided by 1.1. A width
  // of zero or less counts as 1.
  if (IHasPerspec)
    IZoomPerspec = IZoomFactor * Perspective * PerspectiveScale / std::max(1, Rect.Right - Rect.Left);
}

// Calls do not nest: one saved value is kept, so a second call before EnableRotation would save
// false.
void TTeeCanvas3D::DisableRotation() {
  FWas3D = FIs3D;
  FIs3D = false;
}

void TTeeCanvas3D::EnableRotation() { FIs3D = FWas3D; }

void TTeeCanvas3D::rotate(Integer& X, Integer& Y, Integer Z) const {
  const double DX = X - FXCenter, DY = Y - FYCenter, DZ = Z - FZCenter;
  // Turns about the vertical axis first, then elevation, then perspective and zoom, and tilt in
  // the screen plane last. Calculate2DPosition undoes these steps, so a change here has to be
  // matched there and in rotateFloat.
  const double ZR = DZ * c2 - DX * s2, XR = DX * c2 + DZ * s2;
  const double F =
      IHasPerspec ? IZoomFactor / perspectiveDivisor(IZoomPerspec * (ZR * c1 + DY * s1) + 1.0) : IZoomFactor;
  const double YR = DY * c1 - ZR * s1;
  if (IHasTilt) {
    X = pixel((XR * c3 - YR * s3) * F) + XCenterOffset;
    Y = pixel((YR * c3 + XR * s3) * F) + YCenterOffset;
  } else {
    X = pixel(XR * F) + XCenterOffset;
    Y = pixel(YR * F) + YCenterOffset;
  }
}

TPoint TTeeCanvas3D::Calculate3DPosition(Integer X, Integer Y, Integer Z) {
  Calc3DPos(X, Y, Z);
  return {X, Y};
}

void TTeeCanvas3D::rotateFloat(TPointFloat& P, float ZPos) const {
  const float DX = P.x - FXCenter, DY = P.y - FYCenter, DZ = ZPos - FZCenter;
  const float ZR = float(DZ * c2 - DX * s2), XR = float(DX * c2 + DZ * s2);
  const float F = IHasPerspec ? float(IZoomFactor / perspectiveDivisor(IZoomPerspec * (ZR * c1 + DY * s1) + 1.0))
                              : float(IZoomFactor);
  const float YR = float(DY * c1 - ZR * s1);
  // No separate untilted case is needed: at tilt 0, c3 is 1 and s3 is 0, which leaves XR and YR as
  // they are.
  P.x = float((XR * c3 - YR * s3) * F) + XCenterOffset;
  P.y = float((YR * c3 + XR * s3) * F) + YCenterOffset;
}

// Z has to be the depth of the wanted point, since one screen point matches a different X and Y at
// each depth. At zoom 0 X and Y stay unchanged.
void TTeeCanvas3D::Calculate2DPosition(Integer& X, Integer& Y, Integer Z) {
  if (IZoomFactor == 0) return;
  const double K = 1 / IZoomFactor;
  if (FIsOrthogonal) {
    X = rounded((X - XCenterOffset) * K - IOrthoX * Z) + FXCenter;
    Y = rounded((Y - YCenterOffset) * K + FIOrthoY * Z) + FYCenter;
    return;
  }
  if (!FIs3D) return;
  // The projection undone exactly.  Untilted and unzoomed, the screen point
  // is the rotated point (XR, YR) over the perspective's divisor, and XR, YR
  // and the divisor are all linear in the point: two linear equations in
  // DX and DY at the known depth.
  const double U = X - XCenterOffset, V = Y - YCenterOffset, DZ = Z - FZCenter;
  // A and B are XR and YR over the perspective divisor, with tilt and zoom taken off.
  const double A = (U * c3 + V * s3) * K, B = (V * c3 - U * s3) * K;
  const double P = IHasPerspec ? IZoomPerspec : 0;
  const double D = P * DZ * c2 * c1 + 1;
  const double A11 = c2 + A * P * s2 * c1, A12 = -A * P * s1, R1 = A * D - DZ * s2;
  const double A21 = s2 * s1 + B * P * s2 * c1, A22 = c1 - B * P * s1, R2 = B * D + DZ * c2 * s1;
  const double Det = A11 * A22 - A12 * A21;
  // The plane at this depth is seen edge-on, so no single point answers and X and Y are left
  // alone. Without perspective Det is c1 * c2, which vanishes at a rotation of 90 degrees.
  if (std::abs(Det) < MinDivisor) return;
  X = FXCenter + rounded((R1 * A22 - A12 * R2) / Det);
  Y = FYCenter + rounded((A11 * R2 - A21 * R1) / Det);
}
