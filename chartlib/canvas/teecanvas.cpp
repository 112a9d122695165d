/*
 * Implements the base of the chart canvases: it owns a brush, font and pen, and copies their
 * settings to a reference canvas and its device context. Changing one of them fires a change
 * handler that applies it; the assigning methods mute that handler, make several changes and apply
 * once at the end. Drawing primitives without a body here throw, while shapes such as arrows,
 * frames and angle-based arcs are built on those primitives. Clip regions and transparencies are
 * kept on stacks, so beginnings and ends have to be paired. Free functions at the end build pens
 * and draw check boxes.
 */
#include "chartlib/canvas/teecanvas.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teehtml.h"
#include "chartlib/canvas/teepath.h"
#include "platform/os/locales.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr Integer CheckBoxSide = 12;  // pixels at a check-box zoom of 100 %

// Pen style codes of the geometric pen: end caps and joins.
gdi::DWORD endCapOf(TPenEndStyle Style) {
  switch (Style) {
    case esSquare: return gdi::PS_ENDCAP_SQUARE;
    case esFlat: return gdi::PS_ENDCAP_FLAT;
    case esRound: break;
  }
  // The round style breaks out of the switch to reach this return, as would a value outside the
  // enumeration.
  return gdi::PS_ENDCAP_ROUND;
}

gdi::DWORD joinOf(TPenJoinStyle Style) {
  switch (Style) {
    case jsBevel: return gdi::PS_JOIN_BEVEL;
    case jsMitter: return gdi::PS_JOIN_MITER;
    case jsRound: break;
  }
  return gdi::PS_JOIN_ROUND;
}

gdi::LOGBRUSH solidBrush(TColor AColor) {
  gdi::LOGBRUSH B;
  B.lbStyle = gdi::BS_SOLID;
  B.lbColor = gdi::COLORREF(ColorToRGB(AColor));
  return B;
}

// The point of angle Degrees on the ellipse with half axes A and B around C.
TPoint ellipsePoint(TPoint C, Integer A, Integer B, double Degrees) {
  const double T = Degrees * DegToRad;
  // Screen y grows downwards, so the sine is subtracted and angles run counterclockwise. Around
  // 50, 50 with both half axes 10, 90 degrees gives 50, 40.
  return {C.X + Integer(Round(A * std::cos(T))), C.Y - Integer(Round(B * std::sin(T)))};
}

// Rect in the device coordinates of ACanvas.
TRect deviceRect(TCanvas* ACanvas, const TRect& Rect) {
  // GDI clip regions are measured in device units, so both corners are converted before a region
  // is made from them.
  TPoint P[2] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Bottom}};
  gdi::LPtoDP(ACanvas->Handle(), P, 2);
  return {P[0].X, P[0].Y, P[1].X, P[1].Y};
}

// Cross product signs of consecutive point triples: both signs met means
// concave; no sign at all means every point is collinear.
template <class P>
bool convex(std::span<const P> Points, auto X, auto Y) {
  const size_t N = Points.size();
  if (N < 3) return false;
  int Flags = 0;
  for (size_t I = 0; I < N; ++I) {
    const P& A = Points[I];
    const P& B = Points[(I + 1) % N];
    const P& C = Points[(I + 2) % N];
    // The indices wrap round, so the corners at the closing edge are tested too. For the square
    // 0,0 1,0 1,1 0,1 each product is 1, which sets a single flag. A zero product, from collinear
    // or repeated points, sets none.
    const double Cross = double(X(B) - X(A)) * (Y(C) - Y(B)) - double(Y(B) - Y(A)) * (X(C) - X(B));
    if (Cross < 0) Flags |= 1;
    if (Cross > 0) Flags |= 2;
    if (Flags == 3) return false;
  }
  return Flags != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// life cycle

TTeeCanvas::TTeeCanvas()
    : FBrush(new TTeeBrush(TNotifyEvent(this, &TTeeCanvas::brushChanged))),
      FFont(new TTeeFont(TNotifyEvent(this, &TTeeCanvas::fontChanged))),
      FPen(new TTeePen(TNotifyEvent(this, &TTeeCanvas::penChanged))) {}

// The canvas owns these three objects, and also the regions saved by clips that were not undone.
TTeeCanvas::~TTeeCanvas() {
  FPen->Free();
  FBrush->Free();
  FFont->Free();
  FreeClipHistory();
}

// Deletes the saved regions without selecting one, so the clip now active in the device context
// stays as it is.
void TTeeCanvas::FreeClipHistory() {
  for (gdi::HRGN R : ClipHistory) gdi::DeleteObject(R);
  ClipHistory.clear();
}

void TTeeCanvas::brushChanged(TObject*) { ApplyBrush(FBrush); }
void TTeeCanvas::penChanged(TObject*) { ApplyPen(); }

void TTeeCanvas::fontChanged(TObject*) {
  // AssignFontSize sets the flag while it changes several properties, then applies the font itself
  // once.
  if (!IChangingFont) ApplyFont();
}

// Throws instead of returning, which is why slots with a result can consist of this call alone.
void TeeAbstractCall() { throw EAbstractError(QStringLiteral("Abstract Error")); }

// ---------------------------------------------------------------------------
// slots with a body here

void TTeeCanvas::SetReferenceCanvas(TCanvas* Value) { FCanvas = Value; }

void TTeeCanvas::ApplyBrush(TTeeBrush* ABrush) {
  FCanvas->Brush()->Assign(ABrush);
  // A clear style or no back colour lets what lies beneath show through the gaps of a pattern.
  // Other patterns need the opaque mode and a back colour to fill those gaps. A solid brush has no
  // gaps, so its background mode is left alone.
  if (ABrush->BackColor() == clNone || ABrush->Style() == bsClear) {
    SetBackMode(cbmTransparent);
  } else if (ABrush->Style() != bsSolid) {
    SetBackMode(cbmOpaque);
    SetBackColor(ABrush->BackColor());
  }
}

void TTeeCanvas::ApplyFont() {
  if (!FFont) return;
  SetInterCharSize(FFont->InterCharSize());
  if (!FCanvas || !FCanvas->Font()) return;
  TFont* Target = FCanvas->Font();
  const Integer Saved = Target->PixelsPerInch();
  // The target takes on FFont's pixels per inch for the assignment, so both fonts are at one
  // resolution while the size is carried over. Its own value comes back afterwards.
  Target->SetPixelsPerInch(FFont->PixelsPerInch());
  Target->Assign(FFont);
  Target->SetPixelsPerInch(Saved);
}

void TTeeCanvas::ApplyPen() {
  if (FPen->Visible()) {
    // The pen is copied to the reference canvas only on the NT platform and when the canvas has no
    // full rotation. Hiding the pen, below, works in either case.
    if (TeeNTPlatform() && !SupportsFullRotation()) {
      TeeSetPenFromTeePen(FCanvas->Pen(), FPen, FPen->Color());
      ApplyPenMode(FPen);
    }
  } else if (FCanvas->Pen()->Style() != psClear) {
    FCanvas->Pen()->SetStyle(psClear);
  }
}

void TTeeCanvas::FastLineTo(Integer X, Integer Y) { LineTo(X, Y); }
TColor TTeeCanvas::GetBackColor() { TeeAbstractCall(); }
TCanvasBackMode TTeeCanvas::GetBackMode() { TeeAbstractCall(); }
gdi::HDC TTeeCanvas::GetHandle() { TeeAbstractCall(); }
bool TTeeCanvas::GetIsNoBMPGrid() { TeeAbstractCall(); }
bool TTeeCanvas::GetMonochrome() { TeeAbstractCall(); }
TColor TTeeCanvas::GetPixel(Integer, Integer) { TeeAbstractCall(); }
bool TTeeCanvas::GetSupportsFullRotation() { TeeAbstractCall(); }
bool TTeeCanvas::GetSupportsXORMode() { TeeAbstractCall(); }
Integer TTeeCanvas::GetTextAlign() { TeeAbstractCall(); }
bool TTeeCanvas::GetUseBuffer() { TeeAbstractCall(); }
bool TTeeCanvas::GetAntiAliasing() { return false; }
bool TTeeCanvas::GetSupportsAntiAliasing() { TeeAbstractCall(); }
void TTeeCanvas::SetAntiAliasing(bool) {}
void TTeeCanvas::SetBackColor(TColor) { TeeAbstractCall(); }
void TTeeCanvas::SetBackMode(TCanvasBackMode) { TeeAbstractCall(); }
void TTeeCanvas::SetFastLineMode(bool) { TeeAbstractCall(); }

void TTeeCanvas::SetInterCharSize(Integer Value) {
  const gdi::HDC DC = Handle();
  // The device context is written only when the spacing differs from the one it has.
  if (gdi::GetTextCharacterExtra(DC) != Value) gdi::SetTextCharacterExtra(DC, Value);
}

void TTeeCanvas::SetMonochrome(bool) { TeeAbstractCall(); }

void TTeeCanvas::ApplyPenMode(TTeePen* APen) {
  if (APen->Width() > 1 && APen->EndStyle() != esRound) gdi::SetROP2(Handle(), PenModeToRop2(APen->Mode()));
}

void TTeeCanvas::SetPixel(Integer, Integer, TColor) { TeeAbstractCall(); }
void TTeeCanvas::SetTextAlign(Integer) { TeeAbstractCall(); }
void TTeeCanvas::SetUseBuffer(bool) { TeeAbstractCall(); }
TPointFloatArray TTeeCanvas::GetFloatPoints() { return {}; }

namespace {

// True when assigning the plain solid brush ABrush in AColor over ABackColor
// would leave both brushes as they are: a run of equal bars then sets its
// brush up once.  Patterns, pictures, gradients and a clear back colour also
// touch the background mode, so they always take the full path.
bool plainBrushInPlace(const TTeeBrush* ABrush, TColor AColor, TColor ABackColor, TTeeBrush* Current,
                       const TBrush* Target) {
  if (ABrush->Style() != bsSolid || ABrush->Bitmap() || ABrush->HasImageObject() || ABrush->IsGradientVisible())
    return false;
  // A current brush without a gradient object does not qualify, because the full path in
  // AssignBrush goes on to use its Gradient().
  if (ABackColor == clNone || !Current->HasGradient() || Current->IsGradientVisible()) return false;
  return Current->Style() == bsSolid && Current->Color() == AColor && Current->BackColor() == ABackColor &&
         Current->HatchStyle() == ABrush->HatchStyle() && !Current->Bitmap() && !Current->HasImageObject() &&
         Target->Style() == bsSolid && Target->Color() == AColor && !Target->Bitmap();
}

}  // namespace

void TTeeCanvas::AssignBrush(TTeeBrush* ABrush, TColor AColor, TColor ABackColor) {
  // Monochrome output paints plain brushes white, so the comparison has to use white as well.
  if (plainBrushInPlace(ABrush, Monochrome() ? clWhite : AColor, ABackColor, FBrush, FCanvas->Brush())) return;
  const TNotifyEvent Saved = FBrush->OnChange;
  // With the handler muted the steps below do not each reach the reference canvas; ApplyBrush does
  // it once, after the handler is back in place.
  FBrush->OnChange = nullptr;
  if (ABrush->HasImageObject() && ABrush->Image()->Graphic()) {
    FBrush->SetStyle(bsClear);
    TTeePicture* Picture = ABrush->Image();
    if (!dynamic_cast<TBitmap*>(Picture->Graphic())) {
      TBitmap Converted;
      TeeSetBitmapSize(&Converted, Picture->Width(), Picture->Height());
      Converted.Canvas()->Draw(0, 0, Picture->Graphic());
      // The converted bitmap goes into ABrush's own picture, so the caller's brush is changed. The
      // type test above then spares a later call the conversion.
      Picture->SetGraphic(&Converted);
    }
    assignPattern(Picture->Bitmap(), AColor, ABackColor);
  } else if (ABrush->Bitmap()) {
    FBrush->SetStyle(bsClear);
    assignPattern(ABrush->Bitmap(), AColor, ABackColor);
  } else {
    FBrush->SetBitmap(nullptr);
    if (Monochrome()) AColor = clWhite;
    FBrush->Assign(ABrush);
    if (ABrush->Style() != bsClear) FBrush->SetColor(AColor);
    FBrush->SetBackColor(ABackColor);
    FCanvas->Brush()->Assign(ABrush);
  }
  if (ABrush->HasGradient())
    FBrush->Gradient()->Assign(ABrush->Gradient());
  else
    FBrush->Gradient()->SetVisible(false);
  // The gradient is settled before this point. A brush without one hides the gradient left by the
  // previous brush, which would otherwise still count as visible.
  FBrush->OnChange = Saved;
  ApplyBrush(FBrush);
}

void TTeeCanvas::assignPattern(TBitmap* Bitmap, TColor AColor, TColor ABackColor) {
  FBrush->SetBitmap(Bitmap);
  // GDI paints the 0 bits of a monochrome pattern in the text colour and the 1 bits in the back
  // colour, so AColor is passed as text colour.
  gdi::SetTextColor(Handle(), gdi::COLORREF(ColorToRGB(AColor)));
  SetBackMode(cbmOpaque);
  SetBackColor(ABackColor);
}

void TTeeCanvas::AssignVisiblePenColor(TTeePen* APen, TColor AColor) {
  const TNotifyEvent Saved = FPen->OnChange;
  // Muted as in AssignBrush, so the intermediate pen states are not applied; ApplyPen runs once at
  // the end.
  FPen->OnChange = nullptr;
  if (APen->Visible()) {
    const bool Mono = Monochrome();
    FPen->Assign(APen);
    FPen->SetColor(Mono ? clBlack : AColor);
    // A width of 3 at a pen zoom of 200 becomes 6.
    if (IZoomPen && FPenZoom != 100) FPen->SetWidth(Integer(Round(APen->Width() * FPenZoom * 0.01)));
  } else if (FPen->Style() != psClear) {
    FPen->SetStyle(psClear);
  }
  FPen->OnChange = Saved;
  ApplyPen();
}

TTeeBlend* TTeeCanvas::BeginBlending(const TRect& R, TTeeTransparency ATransparency) {
  // The outer value is saved before it is replaced by the combined one. The returned object
  // belongs to the caller until EndBlending takes and frees it.
  PushTransparency();
  Transparency = TeeNestedTransparency(Transparency, ATransparency);
  return new TTeeBlend(this, R);
}

void TTeeCanvas::EndBlending(TTeeBlend* Blend) {
  if (Blend) {
    // The blend needs the combined transparency set by BeginBlending, so it has to come before the
    // pop that brings back the outer value.
    Blend->DoBlend(Transparency);
    Blend->Free();
  }
  PopTransparency();
}

void TTeeCanvas::Arc(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }

// Turns the angles into end points for the eight-integer Arc. In the box 0, 0, 100, 50 the half
// axes are 50 and 25, so 0 degrees gives the point 100, 25 and 90 degrees gives 50, 0. The points
// are swapped when the end angle is not above the start.
void TTeeCanvas::Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, float StartAngle, float EndAngle) {
  const Integer A = (Right - Left) / 2, B = (Bottom - Top) / 2;
  const TPoint C{Left + A, Top + B};
  TPoint Start = ellipsePoint(C, A, B, StartAngle), End = ellipsePoint(C, A, B, EndAngle);
  if (EndAngle <= StartAngle) std::swap(Start, End);
  Arc(Left, Top, Right, Bottom, Start.X, Start.Y, End.X, End.Y);
}

void TTeeCanvas::ArcTo(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4,
                       bool ClockWise) {
  const gdi::HDC DC = Handle();
  // The direction is a lasting setting of the device context. Counterclockwise is its default and
  // is put back afterwards, so later arcs are not mirrored; the code relies on it being in force
  // on entry.
  if (ClockWise) gdi::SetArcDirection(DC, gdi::AD_CLOCKWISE);
  gdi::ArcTo(DC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  if (ClockWise) gdi::SetArcDirection(DC, gdi::AD_COUNTERCLOCKWISE);
}

void TTeeCanvas::Donut(Integer, Integer, Integer, Integer, double, double, double) { TeeAbstractCall(); }
void TTeeCanvas::Draw(Integer, Integer, TGraphic*) { TeeAbstractCall(); }
void TTeeCanvas::Ellipse(Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::FillRect(const TRect&) { TeeAbstractCall(); }

// Draws Width nested frames and shrinks the caller's Rect to the space left inside. With 0, 0, 10,
// 10 and a Width of 2, Rect comes back as 2, 2, 8, 8. A Width of zero or less draws nothing and
// leaves Rect as it was.
void TTeeCanvas::Frame3D(TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  const TNotifyEvent Saved = FPen->OnChange;
  FPen->OnChange = nullptr;
  FPen->SetWidth(1);
  FPen->SetStyle(psSolid);
  FPen->Fill()->Gradient()->SetVisible(false);
  FPen->OnChange = Saved;
  ApplyPen();
  // Right and Bottom lie just outside the rectangle, so they are moved onto the last column and
  // row for drawing and moved back after the loop.
  --Rect.Right;
  --Rect.Bottom;
  for (; Width > 0; --Width) {
    FPen->SetColor(TopColor);
    const TPoint TopLeft[] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    Polyline(TopLeft);
    FPen->SetColor(BottomColor);
    // A GDI polyline leaves out its last pixel, so the line runs to one past the left edge to
    // paint the corner itself.
    const TPoint BottomRight[] = {{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
    Polyline(BottomRight);
    InflateRect(Rect, -1, -1);
  }
  ++Rect.Right;
  ++Rect.Bottom;
}

void TTeeCanvas::LineTo(Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::LineTo(TPointFloat P) { LineTo(Integer(Round(P.x)), Integer(Round(P.y))); }
void TTeeCanvas::MoveTo(Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::MoveTo(TPointFloat P) { MoveTo(Integer(Round(P.x)), Integer(Round(P.y))); }
void TTeeCanvas::Pie(const TRect&, double, double) { TeeAbstractCall(); }
void TTeeCanvas::Pie(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::Rectangle(Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::RoundRect(Integer, Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TTeeCanvas::StretchDraw(const TRect&, TGraphic*) { TeeAbstractCall(); }
void TTeeCanvas::StretchRotate(const TRect&, TGraphic*, float) { TeeAbstractCall(); }
void TTeeCanvas::TextOut(Integer, Integer, const String&) { TeeAbstractCall(); }

Integer TTeeCanvas::TextHeight(const String& St) {
  Integer Result = FCanvas->TextHeight(St);
  // Shadow and emboss both widen the space taken, and an offset to either side counts by its size:
  // a shadow of -2 and an emboss of 1 add 3. TextWidth and TextSize follow the same rule.
  for (TTeeShadow* S : {FFont->VisibleShadow(), FFont->VisibleEmboss()})
    if (S) Result += std::abs(S->VertSize());
  return Result;
}

TPointFloat TTeeCanvas::TextSize(const String& St) {
  const TSize Extent = FCanvas->TextExtent(St);
  TPointFloat Result{float(Extent.cx), float(Extent.cy)};
  for (TTeeShadow* S : {FFont->VisibleShadow(), FFont->VisibleEmboss()})
    if (S) {
      Result.x += std::abs(S->HorizSize());
      Result.y += std::abs(S->VertSize());
    }
  return Result;
}

Integer TTeeCanvas::DeviceSteps() const {
  // The perimeter of the bounds, summed in 64 bits so that large bounds cannot overflow before the
  // clamp. Bounds of 800 x 600 give 2800.
  const Int64 Round = 2 * (Int64(FBounds.Width()) + Int64(FBounds.Height()));
  return Integer(std::clamp<Int64>(Round, TeeOrdinarySteps, INT32_MAX));
}

Integer TTeeCanvas::TextWidth(const String& St) {
  Integer Result = FCanvas->TextWidth(St);
  for (TTeeShadow* S : {FFont->VisibleShadow(), FFont->VisibleEmboss()})
    if (S) Result += std::abs(S->HorizSize());
  return Result;
}

void TTeeCanvas::ClipRectangle(const TRect&) { TeeAbstractCall(); }

void TTeeCanvas::ClipRectangle(const TRect& Rect, Integer RoundX, Integer RoundY) {
  const TRect R = deviceRect(FCanvas, Rect);
  PushClipRegion(Handle(), gdi::CreateRoundRectRgn(R.Left, R.Top, R.Right, R.Bottom, RoundX, RoundY), gdi::RGN_AND);
}

void TTeeCanvas::ClipEllipse(const TRect& Rect, bool Inverted) {
  const TRect R = deviceRect(FCanvas, Rect);
  PushClipRegion(Handle(), gdi::CreateEllipticRgn(R.Left, R.Top, R.Right, R.Bottom),
                 Inverted ? gdi::RGN_XOR : gdi::RGN_AND);
}

void TTeeCanvas::ClipPolygon(std::span<const TPoint> Points, Integer NumPoints, bool DiffRegion) {
  const gdi::HDC DC = Handle();
  // NumPoints is limited to the points really passed, and a negative count gives none. The points
  // are copied because LPtoDP converts in place and the caller's array has to stay in logical
  // units.
  TPointArray P(Points.begin(), Points.begin() + std::clamp<Integer>(NumPoints, 0, Integer(Points.size())));
  if (gdi::GetMapMode(DC) != gdi::MM_TEXT) gdi::LPtoDP(DC, P.data(), int(P.size()));
  PushClipRegion(DC, gdi::CreatePolygonRgn(P.data(), int(P.size()), gdi::ALTERNATE),
                 DiffRegion ? gdi::RGN_DIFF : gdi::RGN_AND);
}

TTeeBasePath* TTeeCanvas::CreatePath() { return CreatePath({}, {}); }

TTeeBasePath* TTeeCanvas::CreatePath(const TPointFloatArray&, const TPathPointTypes&) { return new TTeePath(this); }

// The base has no smoothing: it joins the points with straight lines and leaves both float
// arguments unused.
void TTeeCanvas::Curve(std::span<const TPoint> Points, float, bool Closed, float) {
  if (Closed)
    Polygon(Points);
  else
    Polyline(Points);
}

void TTeeCanvas::DoHorizLine(Integer X0, Integer X1, Integer Y) {
  MoveTo(X0, Y);
  LineTo(X1, Y);
}

void TTeeCanvas::DoVertLine(Integer X, Integer Y0, Integer Y1) {
  MoveTo(X, Y0);
  LineTo(X, Y1);
}

void TTeeCanvas::DrawCheckBox(Integer X, Integer Y, bool Checked, TColor, bool CheckBox) {
  // Drawn straight on the reference canvas as a system control, so the colour argument and this
  // canvas's pen and brush play no part.
  TeeDrawCheckBox(X, Y, FCanvas, Checked, CheckBox, GetCheckBoxSize());
}

void TTeeCanvas::EraseBackground(const TRect&) { TeeAbstractCall(); }
void TTeeCanvas::GradientFill(const TRect&, TColor, TColor, TGradientDirection, Integer, Integer, Integer) {
  TeeAbstractCall();
}
void TTeeCanvas::Invalidate() { TeeAbstractCall(); }

void TTeeCanvas::Line(Integer X0, Integer Y0, Integer X1, Integer Y1) {
  MoveTo(X0, Y0);
  LineTo(X1, Y1);
}

void TTeeCanvas::Polyline(std::span<const TPoint>) { TeeAbstractCall(); }
void TTeeCanvas::PolylineFloat(std::span<const TPointFloat>) { TeeAbstractCall(); }
void TTeeCanvas::Polygon(std::span<const TPoint>) { TeeAbstractCall(); }
void TTeeCanvas::PolygonConcave(std::span<const TPoint> Points) { Polygon(Points); }
void TTeeCanvas::PolygonFloat(std::span<const TPointFloat>) { TeeAbstractCall(); }
void TTeeCanvas::RotateLabel(Integer, Integer, const String&, double, bool) { TeeAbstractCall(); }
void TTeeCanvas::UnClipRectangle() { TeeAbstractCall(); }

Integer TTeeCanvas::GetCheckBoxSize() {
  if (FCheckBoxZoom == 100) return CheckBoxSide;
  // A zoom of 150 gives 18 pixels. The lower bound keeps the box at one pixel or more, however
  // small the zoom is.
  return Integer(Round(std::max(1.0, CheckBoxSide * FCheckBoxZoom * 0.01)));
}

// ---------------------------------------------------------------------------
// attributes

void TTeeCanvas::AssignFont(TTeeFont* AFont) { AssignFontSize(AFont, AFont->SizeFloat()); }

void TTeeCanvas::AssignFontSize(TTeeFont* AFont, float ASize) {
  if (IZoomText && FFontZoom != 100) ASize = float(ASize * FFontZoom * 0.01);
  // Assigning the font and setting its size and colour would otherwise each run ApplyFont through
  // the change handler.
  IChangingFont = true;
  FFont->Assign(AFont);
  FFont->SetSizeFloat(ASize);
  if (Monochrome()) FFont->SetColor(clBlack);
  IChangingFont = false;
  ApplyFont();
}

void TTeeCanvas::ResetState() {
  FPen->SetColor(clBlack);
  FPen->SetWidth(1);
  FPen->SetStyle(psSolid);
  FBrush->SetColor(clWhite);
  FBrush->SetStyle(bsSolid);
  if (FBrush->HasImageObject()) FBrush->Image()->SetGraphic(nullptr);
  FFont->SetColor(clBlack);
  FFont->SetStyle({});
  FFont->SetCharset(gdi::DEFAULT_CHARSET);
  FFont->SetName(TeeDefaultFontName());
  FFont->SetSize(TeeDefaultFontSize());
  // For a Japanese user language the size set just above is replaced by one derived from the
  // platform's default font. A height of -11 at 96 pixels per inch gives 11 * 72 / 96, rounded to
  // 8 points.
  if (PRIMARYLANGID(GetUserDefaultLangID()) == LANG_JAPANESE) {
    const TFont PlatformDefault;
    FFont->SetSize(-MulDiv(PlatformDefault.Height(), 72, ScreenMetrics().PixelsPerInch));
  }
  FBrush->Gradient()->InitDefaults();
  SetBackColor(clWhite);
  SetBackMode(cbmTransparent);
  SetTextAlign(TeeTextAlignLeft);
}

void TTeeCanvas::SetDarkBrushColor(TColor AColor, Byte Quantity) {
  const TColor C = TeeDarkenColor(AColor, Quantity);
  // A patterned brush shows the darkened colour behind its pattern and keeps its own colour. A
  // solid one is changed here and on the reference canvas, so the result does not hang on the
  // change handler.
  if (FBrush->Style() != bsSolid) {
    SetBackColor(C);
    return;
  }
  FBrush->SetColor(C);
  FCanvas->Brush()->SetColor(C);
}

bool TTeeCanvas::IsBrushGradientVisible() { return FBrush->Style() != bsClear && FBrush->IsGradientVisible(); }

void TTeeCanvas::PushTransparency() { ITranspStack.push_back(Transparency); }

void TTeeCanvas::PopTransparency() {
  // an end without its begin leaves the stack alone
  if (ITranspStack.empty()) return;
  Transparency = ITranspStack.back();
  ITranspStack.pop_back();
}

// ---------------------------------------------------------------------------
// shapes built on the primitives

TTeeBlend* TTeeCanvas::BeginBlending(const TPointArray& P, TTeeTransparency ATransparency) {
  if (ATransparency == 0) return nullptr;
  // A canvas with alpha support gets an empty rectangle, and the bounds of the points are not
  // worked out.
  if (FSupportsAlpha) return BeginBlending(TRect{}, ATransparency);
  TRect R = TeePolygonBounds(P);
  // Right and Bottom are exclusive, so the bounds grow by one to take in the pixels on the far
  // edges.
  ++R.Right;
  ++R.Bottom;
  return BeginBlending(R, ATransparency);
}

// The reverse of the angle-based Arc: two points become angles in degrees around the centre of the
// box. In the box 0, 0, 100, 100 the point 50, 0 gives 90. Negative results of atan2 are moved up
// by a full turn, so the end angle can be below the start angle.
void TTeeCanvas::CalcArcAngles(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer X3, Integer Y3,
                               Integer X4, Integer Y4, float& StartAngle, float& EndAngle) {
  const double CX = (Left + Right) * 0.5, CY = (Top + Bottom) * 0.5;
  auto Angle = [&](Integer X, Integer Y) {
    double A = std::atan2(CY - Y, X - CX);
    if (A < 0) A += 2 * std::numbers::pi;
    return float(A * 180 / std::numbers::pi);
  };
  StartAngle = Angle(X3, Y3);
  EndAngle = Angle(X4, Y4);
}

// Computes the seven corners in a frame turned along the arrow, then turns them back. From 0,0 to
// 100,0 with width 20, height 10 and 50 percent they are 0,5 0,-5 90,-5 90,-10 100,0 90,10 and
// 90,5.
TPointArray TTeeCanvas::GetArrowPoints(float ArrowPercent, TPoint FromPoint, TPoint ToPoint, Integer ArrowWidth,
                                       Integer ArrowHeight) {
  const double DX = ToPoint.X - FromPoint.X, DY = FromPoint.Y - ToPoint.Y;
  const double L = std::sqrt(DX * DX + DY * DY);
  // Equal end points have no direction and would divide by zero below; Arrow draws nothing for the
  // empty result.
  if (L <= 0) return {};
  // The head is not made longer than the rounded arrow length: a height of 10 on an arrow of
  // length 5 gives a head of 5.
  const double Head = std::min<double>(Round(L), ArrowHeight);
  const double S = DY / L, C = DX / L;
  // a frame turned to the arrow: u along it, v across it
  const double UTip = ToPoint.X * C - ToPoint.Y * S;
  const double UBase = UTip - Head, UTail = FromPoint.X * C - FromPoint.Y * S;
  const double VAxis = ToPoint.X * S + ToPoint.Y * C;
  // Half the shaft's thickness, as it is laid off on both sides of the axis. Width 20 at 50
  // percent gives 5, so the shaft is 10 across.
  const double Shaft = ArrowWidth * double(ArrowPercent) * 0.005;
  auto Back = [S, C](double U, double V) {
    return TPoint{Integer(Round(U * C + V * S)), Integer(Round(-U * S + V * C))};
  };
  // The order matters to Arrow, which takes the two barbs from indices 3 and 5; the tip at index 4
  // is the given point, unrounded.
  return {Back(UTail, VAxis + Shaft),      Back(UTail, VAxis - Shaft),
          Back(UBase, VAxis - Shaft),      Back(UBase, VAxis - ArrowWidth * 0.5),
          ToPoint,                         Back(UBase, VAxis + ArrowWidth * 0.5),
          Back(UBase, VAxis + Shaft)};
}

void TTeeCanvas::Arrow(bool Filled, double ArrowPercent, TPoint FromPoint, TPoint ToPoint, Integer ArrowWidth,
                       Integer ArrowHeight) {
  const TPointArray P = GetArrowPoints(float(ArrowPercent), FromPoint, ToPoint, ArrowWidth, ArrowHeight);
  if (P.empty()) return;
  if (Filled) {
    Polygon(P);
    return;
  }
  Line(FromPoint, ToPoint);
  // Continues from the tip, where the line just drawn has left the current position, to one barb;
  // the next line draws the other.
  LineTo(P[5]);
  Line(ToPoint, P[3]);
}

void TTeeCanvas::RoundRect(const TRect& R, Integer X, Integer Y, TTeeCorners* ACorners) {
  if (!ACorners) {
    RoundRect(R.Left, R.Top, R.Right, R.Bottom, X, Y);
    return;
  }
  // The path comes back owned by the caller and is deleted when this method returns.
  std::unique_ptr<TTeeBasePath> Path(ACorners->CreateCornersPath(this, R, X, Y));
  Path->Draw(this);
}

void TTeeCanvas::TextOut(Integer X, Integer Y, const String& Text, bool AllowHtml) {
  if (AllowHtml)
    TeeDrawHtml(this, X, Y, Text);
  else
    TextOut(X, Y, Text);
}

// ---------------------------------------------------------------------------
// class routines

bool TTeeCanvas::IsConvexPolygon(std::span<const TPoint> P) {
  // Coordinates become double before they are subtracted, so distant integer points cannot
  // overflow.
  return convex(P, [](const TPoint& A) { return double(A.X); }, [](const TPoint& A) { return double(A.Y); });
}

bool TTeeCanvas::IsConvexPolygon(std::span<const TPointFloat> P) {
  return convex(P, [](const TPointFloat& A) { return double(A.x); }, [](const TPointFloat& A) { return double(A.y); });
}

// Reduces Points in place to their convex hull by sorting round a pivot and scanning. For 0,0 10,0
// 10,10 0,10 4,2 the pivot is 10,0, the sort gives 10,10 0,10 4,2 0,0, the scan drops 4,2 and the
// pivot is added last. Three points come back untouched, fewer return false.
bool TTeeCanvas::ConvexHull(TPointArray& Points) {
  if (Points.size() == 3) return true;
  if (Points.size() < 3) return false;
  // the pivot: smallest y, then largest x
  size_t PivotIndex = 0;
  for (size_t I = 1; I < Points.size(); ++I) {
    const TPoint& P = Points[I];
    const TPoint& Best = Points[PivotIndex];
    if (P.Y < Best.Y || (P.Y == Best.Y && P.X > Best.X)) PivotIndex = I;
  }
  const TPoint Pivot = Points[PivotIndex];
  // The last point fills the pivot's place; the order lost this way does not matter, because the
  // sort follows.
  Points[PivotIndex] = Points.back();
  Points.pop_back();
  auto Key = [Pivot](const TPoint& P) {
    const float DX = float(Pivot.X - P.X), DY = float(Pivot.Y - P.Y);
    const float D = std::sqrt(DX * DX + DY * DY);
    // The cosine of the direction to the pivot serves as the angle, since no point lies above the
    // pivot. A duplicate of the pivot has no direction and gets 0 instead of a division by zero.
    return D == 0 ? 0.0f : DX / D;
  };
  std::stable_sort(Points.begin(), Points.end(), [&](const TPoint& A, const TPoint& B) { return Key(A) < Key(B); });
  // drop every point where the outline does not turn the hull's way; the
  // scan ends on the last index
  size_t I = 1;
  while (I + 1 < Points.size()) {
    // Dropping a point steps back so that its predecessor is tested again. At index 0 there is no
    // predecessor, so the scan moves on.
    if (I == 0) {
      ++I;
      continue;
    }
    const TPoint& Prev = Points[I - 1];
    const TPoint& Cur = Points[I];
    const TPoint& Next = Points[I + 1];
    // The products are formed in 64 bits. A zero means the three points are in line, and the
    // middle one is dropped.
    const Int64 Cross = Int64(Prev.X - Cur.X) * (Next.Y - Cur.Y) - Int64(Next.X - Cur.X) * (Prev.Y - Cur.Y);
    if (Cross < 0) {
      ++I;
    } else {
      Points.erase(Points.begin() + std::ptrdiff_t(I));
      --I;
    }
  }
  Points.push_back(Pivot);
  return true;
}

void TTeeCanvas::Clip(TCanvas* ACanvas, const TRect& Rect, gdi::HRGN& Region) {
  // The caller receives the new region and has to dispose of it; the Clip below does so by handing
  // it to PushClipRegion.
  Region = gdi::CreateRectRgnIndirect(deviceRect(ACanvas, Rect));
}

// ---------------------------------------------------------------------------
// the clipping stack

void TTeeCanvas::Clip(const TRect& Rect) {
  gdi::HRGN Region;
  Clip(FCanvas, Rect, Region);
  PushClipRegion(Handle(), Region, gdi::RGN_AND);
}

void TTeeCanvas::UnClip() {
  const gdi::HDC DC = Handle();
  // An empty history means the device context had no clip before the outermost push, so clipping
  // is switched off altogether.
  if (ClipHistory.empty()) {
    gdi::SelectClipRgn(DC, nullptr);
    return;
  }
  gdi::SelectClipRgn(DC, ClipHistory.back());
  // GDI selects a copy of a clip region, so the saved one can be deleted straight away.
  gdi::DeleteObject(ClipHistory.back());
  ClipHistory.pop_back();
}

// Takes ownership of Region and combines it with the clip in force. The earlier clip is saved only
// if there was one: two nested clips on an unclipped context store one region, the first UnClip
// selects it and the second finds the history empty.
void TTeeCanvas::PushClipRegion(gdi::HDC DC, gdi::HRGN Region, int Mode) {
  if (!Region) return;
  gdi::HRGN Saved = gdi::CreateRectRgn(0, 0, 0, 0);
  if (gdi::GetClipRgn(DC, Saved) == 1)
    ClipHistory.push_back(Saved);
  else
    gdi::DeleteObject(Saved);
  gdi::ExtSelectClipRgn(DC, Region, Mode);
  gdi::DeleteObject(Region);
}

// ---------------------------------------------------------------------------
// platform-level helpers

void TeeSetPenFromTeePen(TPen* Target, TTeePen* APen, TColor AColor) {
  if (APen->SmallDots() && APen->Style() != psClear) {
    Target->SetHandle(TeeSmallDotsPen(AColor, APen->SmallSpace()));
    Target->SetMode(APen->Mode());
    return;
  }
  Target->Assign(APen);
  if (APen->Width() > 1) {
    Target->SetColor(AColor);
    // The pen style value goes into the GDI style code as it is, so the enumeration has to keep
    // the numbers of the PS_ styles. End caps and joins take effect only on geometric pens, hence
    // the special pen for widths above 1.
    const gdi::DWORD Style =
        gdi::DWORD(APen->Style()) | gdi::PS_GEOMETRIC | endCapOf(APen->EndStyle()) | joinOf(APen->JoinStyle());
    const gdi::LOGBRUSH Brush = solidBrush(AColor);
    Target->SetHandle(gdi::ExtCreatePen(Style, gdi::DWORD(APen->Width()), &Brush, 0, nullptr));
  } else if (Target->Color() != AColor) {
    Target->SetColor(AColor);
  }
}

gdi::HPEN TeeSmallDotsPen(TColor AColor, Integer Space) {
  const gdi::LOGBRUSH Brush = solidBrush(AColor);
  // Without spacing the alternate style sets every other pixel; GDI offers it for cosmetic pens
  // only.
  if (Space <= 0) return gdi::ExtCreatePen(gdi::PS_COSMETIC | gdi::PS_ALTERNATE, 1, &Brush, 0, nullptr);
  // a zero-length dash with round ends is one dot
  const gdi::DWORD Pattern[2] = {0, gdi::DWORD(Space + 1)};
  // A Space of 3 makes the gap entry 4. The new pen belongs to the caller; TeeSetPenFromTeePen
  // passes it on to the target pen.
  return gdi::ExtCreatePen(gdi::PS_GEOMETRIC | gdi::PS_USERSTYLE, 1, &Brush, 2, Pattern);
}

void TeeDrawCheckBox(Integer X, Integer Y, TCanvas* Canvas, bool Checked, bool IsCheckBox, Integer Size) {
  const gdi::HDC DC = Canvas->Handle();
  gdi::SetTextAlign(DC, gdi::TA_LEFT | gdi::TA_TOP);
  // The box is two pixels larger than Size both ways: the normal 12 gives a 14 x 14 control.
  gdi::RECT R{X, Y, X + Size + 2, Y + Size + 2};
  gdi::UINT State = IsCheckBox ? gdi::DFCS_BUTTONCHECK : gdi::DFCS_BUTTONRADIO;
  if (Checked) State |= gdi::DFCS_CHECKED;
  gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON, State);
}

// Draws the box from lines and fills on the canvas's own primitives. The canvas's pen and brush
// are changed and not restored, so a caller has to set its own again afterwards.
void TeeDrawCheckBoxLines(TTeeCanvas* ACanvas, Integer X, Integer Y, bool Checked, TColor ABackColor, bool CheckBox) {
  const Integer S = ACanvas->GetCheckBoxSize();
  TTeePen* Pen = ACanvas->Pen();
  TTeeBrush* Brush = ACanvas->Brush();
  Pen->SetStyle(psSolid);
  Pen->SetWidth(1);
  Pen->SetColor(clGray);
  Brush->SetStyle(bsSolid);
  Brush->Gradient()->SetVisible(false);
  Brush->SetColor(clWhite);
  if (CheckBox) {
    ACanvas->MoveTo(X + S, Y);
    ACanvas->LineTo(X, Y);
    ACanvas->LineTo(X, Y + S + 1);
    // The right and bottom edges are white for a sunken look, or silver on a white background,
    // where white would not show.
    Pen->SetColor(ABackColor == clWhite ? clSilver : clWhite);
    ACanvas->MoveTo(X, Y + S + 1);
    ACanvas->LineTo(X + S + 1, Y + S + 1);
    ACanvas->LineTo(X + S + 1, Y - 1);
    Pen->SetColor(clBlack);
    ACanvas->MoveTo(X + S - 1, Y + 1);
    ACanvas->LineTo(X + 1, Y + 1);
    ACanvas->LineTo(X + 1, Y + S);
    // With no outline the white fill does not draw over the frame lines just made.
    Pen->SetStyle(psClear);
    ACanvas->Rectangle(X + 2, Y + 2, X + S + 1, Y + S + 1);
  } else {
    ACanvas->Ellipse(X, Y, X + S + 1, Y + S + 1);
  }
  if (!Checked) return;
  Pen->SetStyle(psSolid);
  Pen->SetColor(clBlack);
  if (!CheckBox) {
    Brush->SetColor(clBlack);
    ACanvas->Ellipse(X + 3, Y + 3, X + 9, Y + 9);
    return;
  }
  // the tick keeps its size whatever the box's
  for (Integer I = 1; I <= 3; ++I) ACanvas->Line(X + I + 2, Y + I + 4, X + I + 2, Y + I + 7);
  // The three strokes above step down from X + 3 to X + 5 and these four step up from X + 6 to X +
  // 9. The end pixel of a GDI line is not drawn, so a stroke is three pixels tall.
  for (Integer I = 1; I <= 4; ++I) ACanvas->Line(X + I + 5, Y - I + 7, X + I + 5, Y - I + 10);
}
