// TGDIPlusCanvas: the graphics object and its life cycle, colours, pens,
// brushes and gradients, opacity, clipping, groups and XOR drawing.
#include "chartlib/canvas/gdipluscanvas.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teefilter.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/controls.h"

#include <algorithm>
#include <cmath>

using namespace gdiplus;

namespace {

// Full opacity on the 0..255 scale that the canvas opacity and the brush opacities share.
constexpr Integer Opaque = 255;
// 1 / 255 as the opacity arithmetic has always used it: 50 % of an opaque
// canvas is 127, just below the half.
constexpr double PerByte = 0.00392156862745098;
// Turns a percentage into the byte range: 100 * 2.55 is 255.
constexpr double PercentToByte = 2.55;
// Hatch numbers below this one have a counterpart among the plain brush styles, so hatchOf takes
// those from Style() and not from HatchStyle().
constexpr int FirstGdiplusHatch = 6;

// Indexed directly by the status value, so the order must follow the GDI+ Status enumeration; a
// text inserted or moved here gives wrong messages for the statuses after it.
const char* const StatusTexts[] = {
    "Ok", "Generic Error", "Invalid Parameter", "Out Of Memory", "Object Busy", "Insufficient Buffer",
    "Not Implemented", "Win32 Error", "Wrong State", "Aborted", "File Not Found", "Value Overflow",
    "Access Denied", "Unknown Image Format", "Font Family Not Found", "Font Style Not Found", "Not TrueType Font",
    "Unsupported Gdiplus Version", "Gdiplus Not Initialized", "Property Not Found", "Property Not Supported"};

// The gradient directions whose colour list runs from the start of the fill.
bool reversedDirection(TGradientDirection D) {
  return D == gdBottomTop || D == gdRightLeft || D == gdFromBottomLeft || D == gdDiagonalDown;
}

// How a direction is handed to LinearGradientBrush: Mode serves a gradient whose Angle is 0,
// BaseAngle is the starting angle in degrees to which any other Angle is added.
struct TLinearDirection {
  LinearGradientMode Mode;
  float BaseAngle;
};

TLinearDirection linearDirection(TGradientDirection D) {
  switch (D) {
  case gdBottomTop: return {LinearGradientModeVertical, 270};
  case gdLeftRight: return {LinearGradientModeHorizontal, 0};
  case gdRightLeft: return {LinearGradientModeHorizontal, 180};
  case gdFromTopLeft: return {LinearGradientModeForwardDiagonal, 45};
  case gdFromBottomLeft: return {LinearGradientModeBackwardDiagonal, 135};
  case gdDiagonalUp: return {LinearGradientModeBackwardDiagonal, 45};
  case gdDiagonalDown: return {LinearGradientModeForwardDiagonal, 135};
  default: return {LinearGradientModeVertical, 90};  // gdTopBottom
  }
}

// A HatchStyle() of 6 or more is used as the GDI+ number itself, with horizontal lines for one
// beyond HatchStyleMax. Below that the brush style chooses, and a style without a case of its own
// gives the diagonal cross.
HatchStyle hatchOf(TTeeBrush* B) {
  const Integer Style = Integer(B->HatchStyle());
  if (Style >= FirstGdiplusHatch) return Style <= HatchStyleMax ? HatchStyle(Style) : HatchStyleHorizontal;
  switch (B->Style()) {
  case bsHorizontal: return HatchStyleHorizontal;
  case bsVertical: return HatchStyleVertical;
  case bsFDiagonal: return HatchStyleForwardDiagonal;
  case bsBDiagonal: return HatchStyleBackwardDiagonal;
  case bsCross: return HatchStyleCross;
  default: return HatchStyleDiagonalCross;
  }
}

// Builds a new GDI+ bitmap from the handle on each call, with no palette, and the caller owns it.
// B must not be null.
std::unique_ptr<gdiplus::Bitmap> gdiplusBitmap(TBitmap* B) {
  return std::make_unique<gdiplus::Bitmap>(B->Handle(), nullptr);
}

// Tells that no custom gradient target was set. Both sides must be zero: a target of zero height
// but some width still counts as set.
bool emptyTarget(const TRectF& R) { return R.Left == R.Right && R.Top == R.Bottom; }

}  // namespace

String TeeGDIPlusStatusText(Integer Status) {
  // The bounds test comes before the lookup, so a negative or unlisted status yields a text
  // instead of reading outside the table.
  if (Status < 0 || Status >= Integer(std::size(StatusTexts))) return QStringLiteral("Unknown");
  return QString::fromLatin1(StatusTexts[Status]);
}

// ---------------------------------------------------------------------------
// life cycle

TGDIPlusCanvas::TGDIPlusCanvas() {
  FontQuality = tee::fqDefault;
  Transparency = Opaque;
  // The member initialisers have run by now, so FAnti is already true here; SetAntiAlias keeps the
  // two flags equal afterwards.
  INoFixAlign = FAnti;
  FSupportsAlpha = true;
  IXORCanvas = new TTeeCanvas3D;
  // The XOR figures have to land directly on the reference canvas, so this canvas must not collect
  // them in a buffer of its own.
  IXORCanvas->SetUseBuffer(false);
}

TGDIPlusCanvas::~TGDIPlusCanvas() {
  FGPPenFill.reset();
  FGPPen.reset();
  FGPBrush.reset();
  FGPFont.reset();
  freeGraphics();
  // IXORCanvas is a raw pointer created in the constructor, so unlike the smart pointers above it
  // has to be released by hand.
  IXORCanvas->Free();
}

// Probes the library by creating a throwaway brush. Only the status for a library that was not
// started counts as unavailable; any other failure still answers true.
bool TGDIPlusCanvas::IsAvailable() {
  SolidBrush* Probe = nullptr;
  const Status S = GdipCreateSolidFill(0, &Probe);
  if (Probe) GdipDeleteBrush(Probe);
  return S != GdiplusNotInitialized;
}

// Clears the remembered device context together with the graphics, as InitWindow compares that
// context to decide whether a graphics can be kept.
void TGDIPlusCanvas::freeGraphics() {
  FGraphics.reset();
  FGraphicsDC = nullptr;
}

// Callers must test the result: without a buffer and without FCanvas there is nothing to draw on
// and it stays null. An existing graphics is returned as it is, whatever the target is now, so
// whoever changes the target has to call freeGraphics first.
gdiplus::Graphics* TGDIPlusCanvas::GetGraphics() {
  if (!FGraphics) {
    if (UseBuffer()) {
      if (!FBitmap) SetBitmap(new TBitmap);
      const gdi::HDC DC = FBitmap->Canvas()->Handle();
      const int Bits = gdi::GetDeviceCaps(DC, gdi::BITSPIXEL) * gdi::GetDeviceCaps(DC, gdi::PLANES);
      // The buffer gets 32 bits per pixel when its device context reports 32 and 24 in all other
      // cases, so it never has a palette format. The handle is fetched again below because
      // changing the format may replace the bitmap behind it.
      FBitmap->SetPixelFormat(Bits == 32 ? pf32bit : pf24bit);
      CreateGraphics(FBitmap->Canvas()->Handle());
    } else if (FCanvas) {
      CreateGraphics(FCanvas->Handle());
    }
  }
  // Done even when no graphics could be made, so the font object is created on the first call
  // either way.
  if (!FGPFont) ApplyFont();
  return FGraphics.get();
}

// The painter draws a thin line (a pen of one pixel or less: the grid
// lines, ticks, outlines and mark arrows) straight into the pixels only
// while it clips to a rectangle; unclipped it hands every span of the line
// to its span functions.  Same pixels (HistogramTest compares the smoothed
// histogram with pictures drawn unclipped), at 2.6 times the cost: a
// third of the catalog's histogram frame.  So a graphics that draws into
// pixels clips to what its device context shows, which changes nothing
// that shows.  A page or a recording gets no clip it did not ask for.
void TGDIPlusCanvas::CreateGraphics(gdi::HDC DC) {
  if (!DC) throw Exception(QStringLiteral("GDI Error: Canvas Handle HDC is zero"));
  FGraphics = std::make_unique<gdiplus::Graphics>(DC);
  FGraphicsDC = DC;
  const Status S = FGraphics->GetLastStatus();
  if (S != Ok) throw Exception(QStringLiteral("GDI+ Error: ") + IntToStr(S) + QLatin1Char(' ') + TeeGDIPlusStatusText(S));
  gdi::TDCDeviceInfo Device;
  // Must be settled before clipToShown, which does nothing while this flag is false.
  FClipsToShown =
      gdi::GetDCDeviceInfo(DC, Device) && !Device.IsPrinter && !Device.IsMetafile && !gdi::IsRecordingDC(DC);
  clipToShown();
  // A new Graphics starts with the library's default modes, so smoothing, pixel offset and text
  // hint are all sent again here; the settings kept in the canvas would otherwise not reach it.
  ApplyAntiAlias(FAnti);
  SetTextHint(AntiAliasText());
  FGraphics->SetPageUnit(UnitPixel);
}

TRect TGDIPlusCanvas::InitWindow(TCanvas* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor, bool Is3D,
                                 const TRect& UserRect) {
  TRect R = UserRect;
  // With Scale 2 and a rectangle from 0,0 to 300,200 the drawing area becomes 600 by 400.
  if (FScale != 1) {
    // drawn that much larger into the buffer, shrunk again by ShowImage
    R.Right = Integer(Round((R.Right - R.Left) * FScale));
    R.Bottom = Integer(Round((R.Bottom - R.Top) * FScale));
  }
  const TRect Result = TTeeCanvas3D::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, R);
  FX = FY = FZ = 0;
  // A buffered drawing starts with a fresh graphics each time, since the one at hand may belong to
  // the screen (ShowImage makes such a one). Unbuffered, it is kept as long as the device context
  // is the same.
  if (FGraphics && (UseBuffer() || FGraphicsDC != Handle())) freeGraphics();
  GetGraphics();
  TCanvas* Target = UseBuffer() ? FBitmap->Canvas() : DestCanvas;
  if (UseBuffer() && TeeEraseBackground() && FGraphics) FGraphics->Clear(Color(ToARGB(ABackColor)));
  IXORCanvas->InitWindow(Target, A3DOptions, ABackColor, Is3D, R);
  if (FTransform && FTransform->Enabled) {
    // The background is filled before the transform is applied, so it covers the window unrotated
    // and unscaled, and only what is drawn later is transformed.
    FillRect(R);
    ApplyTransform(FTransform);
  }
  return Result;
}

void TGDIPlusCanvas::ShowImage(TCanvas* DestCanvas, TCanvas* DefaultCanvas, const TRect& UserRect) {
  // The enlarged drawing is taken as a separate bitmap and drawn back into the buffer at the size
  // of UserRect, before the inherited ShowImage brings the buffer to the destination. FGraphics
  // still draws into the buffer here, so this has to precede freeGraphics.
  if (FScale > 1 && UseBuffer() && FBitmap && FGraphics) {
    const auto Buffer = gdiplusBitmap(FBitmap);
    FGraphics->DrawImage(Buffer.get(), UserRect.Left, UserRect.Top, UserRect.Right - UserRect.Left,
                         UserRect.Bottom - UserRect.Top);
  }
  TTeeCanvas3D::ShowImage(DestCanvas, DefaultCanvas, UserRect);
  // GDI queues its calls per thread; flushing completes them before the graphics objects are
  // exchanged below.
  gdi::GdiFlush();
  if (!UseBuffer()) return;
  freeGraphics();
  auto* Panel = F3DOptions ? dynamic_cast<TControl*>(F3DOptions->Parent()) : nullptr;
  // Gives drawing outside a paint a graphics on the canvas handle, but only when the options
  // belong to a control that has a parent. The next buffered InitWindow frees it again.
  if (Panel && Panel->Parent()) CreateGraphics(Handle());
  IXORCanvas->SetReferenceCanvas(DestCanvas);
}

// The inherited setter runs first, as UseBuffer() decides which target GetGraphics picks. The old
// graphics draws on the former target and must go in any case; a new one is made at once only when
// there are options and a canvas.
void TGDIPlusCanvas::SetUseBuffer(bool Value) {
  if (Value == UseBuffer()) return;
  TTeeCanvas3D::SetUseBuffer(Value);
  freeGraphics();
  if (F3DOptions && FCanvas) CreateGraphics(Handle());
}

// Passed on to the XOR canvas as well; otherwise XOR figures would go on appearing on the previous
// canvas.
void TGDIPlusCanvas::SetReferenceCanvas(TCanvas* Value) {
  TTeeCanvas3D::SetReferenceCanvas(Value);
  IXORCanvas->SetReferenceCanvas(Value);
}

// ---------------------------------------------------------------------------
// options and modes

void TGDIPlusCanvas::SetScale(float Value) {
  if (FScale == Value) return;
  FScale = Value;
  if (F3DOptions) F3DOptions->Repaint();
}

void TGDIPlusCanvas::SetAntiAlias(bool Value) {
  if (FAnti == Value) return;
  FAnti = Value;
  INoFixAlign = Value;
  if (FGraphics) ApplyAntiAlias(Value);
  if (F3DOptions) F3DOptions->Repaint();
}

// Several font qualities may share one answer: those without a case here read back as gpfDefault.
TGDIPlusFontQuality TGDIPlusCanvas::AntiAliasText() const {
  switch (FontQuality) {
  case tee::fqBest: return gpfBest;
  case tee::fqNormal: return gpfNormal;
  case tee::fqClearType: return gpfClearType;
  default: return gpfDefault;
  }
}

void TGDIPlusCanvas::SetAntiAliasText(TGDIPlusFontQuality Value) {
  if (AntiAliasText() == Value) return;
  // Indexed by TGDIPlusFontQuality, so the order must match that enumeration: best, default,
  // ClearType, normal. Together with AntiAliasText it forms a round trip, which lets the test
  // above detect an unchanged value.
  static constexpr tee::TFontQuality Qualities[] = {tee::fqBest, tee::fqDefault, tee::fqClearType, tee::fqNormal};
  FontQuality = Qualities[Value];
  if (F3DOptions) F3DOptions->Repaint();
  if (FGraphics) SetTextHint(Value);
}

// ICachedAntialias holds the last mode asked for, which spares a library call when consecutive
// figures want the same one. It changes even without a graphics, so a new graphics must go through
// ApplyAntiAlias, which does not rely on it.
void TGDIPlusCanvas::SetSmoothing(bool On) {
  if (On == ICachedAntialias) return;
  if (FGraphics) FGraphics->SetSmoothingMode(On ? SmoothingModeHighQuality : SmoothingModeHighSpeed);
  ICachedAntialias = On;
}

// Sends both modes whatever the cache says. Pixel offset is set here alone, so the later
// SetSmoothing calls from PreparePen switch the smoothing but leave the offset.
void TGDIPlusCanvas::ApplyAntiAlias(bool On) {
  ICachedAntialias = !On;  // forces the smoothing to be sent
  SetSmoothing(On);
  if (FGraphics) FGraphics->SetPixelOffsetMode(On ? PixelOffsetModeHighQuality : PixelOffsetModeNone);
}

void TGDIPlusCanvas::SetAntiAliasing(bool Value) {
  if (FGraphics) ApplyAntiAlias(Value && FAnti);
  // the pen sets the smoothing again: a visible pen keeps AntiAlias
  PreparePen();
}

void TGDIPlusCanvas::SetTextHint(TGDIPlusFontQuality Quality) {
  // Indexed by TGDIPlusFontQuality: gpfNormal, the last entry, gives text without smoothing.
  static constexpr TextRenderingHint Hints[] = {TextRenderingHintAntiAlias, TextRenderingHintSystemDefault,
                                                TextRenderingHintClearTypeGridFit,
                                                TextRenderingHintSingleBitPerPixelGridFit};
  if (FGraphics) FGraphics->SetTextRenderingHint(Hints[Quality]);
}

// ---------------------------------------------------------------------------
// colours and opacity

ARGB TGDIPlusCanvas::ToARGB(TColor AColor, Integer Opacity) {
  const Cardinal C = Cardinal(AColor);
  // The top byte of the colour is an amount of transparency, not of alpha: with Opacity 255 and a
  // top byte of 64 the alpha is 191. With Opacity 127 and a top byte of 200 the difference is
  // negative and is held at 0, so it cannot wrap round in the cast to BYTE.
  const Integer Alpha = std::max(0, Opacity - Integer(C >> 24));
  // TColor keeps red in its lowest byte while ARGB keeps blue there, so opaque $000000FF, red,
  // becomes $FFFF0000.
  return Color::MakeARGB(BYTE(Alpha), BYTE(C), BYTE(C >> 8), BYTE(C >> 16));
}

// The canvas opacity multiplies in, so nested transparencies combine: 20 % on an opaque canvas
// gives 80 * 2.55 = 204, and another 20 % inside that gives 204 * 204 / 255, rounded to 163.
Integer TGDIPlusCanvas::TransparencyToAlpha(Integer T) const {
  return Integer(Round((100 - TeeLimitTransparency(T)) * PercentToByte * Transparency * PerByte));
}

// The old opacity is pushed before the new one is computed from it, and EndBlending pops it, so
// the two calls must be paired. The null result means that EndBlending has no blend object to
// free.
TTeeBlend* TGDIPlusCanvas::BeginBlending(const TRect&, TTeeTransparency ATransparency) {
  PushTransparency();
  Transparency = TransparencyToAlpha(ATransparency);
  return nullptr;
}

void TGDIPlusCanvas::EndBlending(TTeeBlend* Blend) {
  if (Blend) Blend->Free();
  PopTransparency();
}

// ---------------------------------------------------------------------------
// pens

void TGDIPlusCanvas::ApplyPen() {
  // Both cached objects are dropped here and nothing is built; the next PreparePen makes the pen
  // from the current settings.
  FGPPenFill.reset();
  FGPPen.reset();
}

std::unique_ptr<gdiplus::Pen> TGDIPlusCanvas::CreatePen(ARGB AColor) {
  auto P = std::make_unique<gdiplus::Pen>(Color(AColor), 1.0f);
  P->SetWidth(REAL(FPen->Width()));
  // SmallDots takes precedence over Style, so a dashed pen with it set still draws dots.
  if (FPen->SmallDots()) {
    P->SetDashStyle(DashStyleDot);
  } else {
    switch (FPen->Style()) {
    case psDash: P->SetDashStyle(DashStyleDash); break;
    case psDot: P->SetDashStyle(DashStyleDot); break;
    case psDashDot: P->SetDashStyle(DashStyleDashDot); break;
    case psDashDotDot: P->SetDashStyle(DashStyleDashDotDot); break;
    default: break;  // solid, and the styles GDI+ has no dash for
    }
  }
  switch (FPen->EndStyle()) {
  case esRound: P->SetLineCap(LineCapRound, LineCapRound, DashCapRound); break;
  case esSquare: P->SetLineCap(LineCapSquare, LineCapSquare, DashCapTriangle); break;
  case esFlat: P->SetLineCap(LineCapFlat, LineCapFlat, DashCapFlat); break;
  }
  // Indexed by the value of JoinStyle(), so the order round, bevel, miter must stay that of the
  // join style enumeration.
  static constexpr LineJoin Joins[] = {LineJoinRound, LineJoinBevel, LineJoinMiter};
  P->SetLineJoin(Joins[FPen->JoinStyle()]);
  return P;
}

// Answers false for a hidden or clear pen, and FGPPen may then be null, so callers must not draw
// an outline after false. Smoothing is set on each call, not just when the pen is made, because
// other drawing changes it in between; a pen of width 0 draws unsmoothed.
bool TGDIPlusCanvas::PreparePen() {
  if (!FPen->Visible() || FPen->Style() == psClear) return false;
  if (!FGPPen) FGPPen = CreatePen(ToARGB(FPen->Color()));
  SetSmoothing(FPen->Width() != 0 && FAnti);
  return true;
}

// Needs a preceding PreparePen, as it dereferences FGPPen. The pen itself is cached, but its
// gradient brush depends on the area of the figure and is therefore rebuilt on each call.
bool TGDIPlusCanvas::preparePenFillArea(const TRectF& Area) {
  if (!FPen->IsGradientVisible()) return true;
  FGPPenFill = CreateBrush(FPen->Fill(), Area);
  FGPPen->SetBrush(FGPPenFill.get());
  return true;
}

bool TGDIPlusCanvas::PreparePenFill(const TRect& R) {
  if (!PreparePen()) return false;
  // The outline straddles the edge of the figure, so the gradient area grows by half the pen. For
  // width 3 and a top of 10 the area starts at 10 - 1.5 - 1 = 7.5.
  const float Half = FPen->Width() * 0.5f;
  // an odd (or zero) width leaves its extra pixel row above
  const float TopExtra = FPen->Width() == 0 || FPen->Width() % 2 == 1 ? 1 : 0;
  return preparePenFillArea({R.Left - Half, R.Top - Half - TopExtra, R.Right + Half, R.Bottom + Half});
}

bool TGDIPlusCanvas::PreparePenFill(const RectF& R) {
  if (!PreparePen()) return false;
  const float Half = FPen->Width() * 0.5f;
  return preparePenFillArea({R.X - Half, R.Y - Half, R.GetRight() + Half, R.GetBottom() + Half});
}

bool TGDIPlusCanvas::PreparePenFill(std::span<const TPoint> Points, bool FullWidth) {
  if (!PreparePen()) return false;
  // Leaves early for a plain pen, which spares measuring the points when no gradient needs the
  // bounds.
  if (!FPen->IsGradientVisible()) return true;
  const TRectF Target = FPen->Fill()->Gradient()->FCustomTargetRectangle;
  TRect R = emptyTarget(Target) ? TeePolygonBounds(Points)
                                : TRect{Integer(Round(Target.Left)), Integer(Round(Target.Top)),
                                        Integer(Round(Target.Right)), Integer(Round(Target.Bottom))};
  // With bounds from 10 to 50 and a pen of width 4, the area runs from 8 to 52, or from 6 to 54
  // with FullWidth.
  const float Grow = FullWidth ? float(FPen->Width()) : FPen->Width() * 0.5f;
  return preparePenFillArea({R.Left - Grow, R.Top - Grow, R.Right + Grow, R.Bottom + Grow});
}

bool TGDIPlusCanvas::PreparePenFill(std::span<const TPointFloat> Points) {
  if (!PreparePen()) return false;
  if (!FPen->IsGradientVisible()) return true;
  const TRectF Target = FPen->Fill()->Gradient()->FCustomTargetRectangle;
  TRectF R = emptyTarget(Target) ? TeePolygonBoundsF(Points) : Target;
  const float Half = FPen->Width() * 0.5f;
  return preparePenFillArea({R.Left - Half, R.Top - Half, R.Right + Half, R.Bottom + Half});
}

// ---------------------------------------------------------------------------
// brushes

void TGDIPlusCanvas::ApplyBrush(TTeeBrush* ABrush) {
  // A solid brush that has a back colour takes neither branch, so the back mode and back colour of
  // the previous brush remain in force.
  if (ABrush->BackColor() == clNone || ABrush->Style() == bsClear) {
    SetBackMode(cbmTransparent);
  } else if (ABrush->Style() != bsSolid) {
    SetBackMode(cbmOpaque);
    SetBackColor(ABrush->BackColor());
  }
}

namespace {

// The texture of Image: at full opacity the image alone, else its whole
// rectangle with the alpha scaled.
std::unique_ptr<gdiplus::Brush> textureOf(gdiplus::Bitmap& Image, Integer Opacity) {
  if (Opacity >= Opaque) return std::make_unique<TextureBrush>(&Image, WrapModeTile);
  ColorMatrix M = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
  // Only the alpha entry of the identity matrix changes, so colours stay as they are and alpha
  // already in the image is scaled, not replaced: opacity 127 multiplies it by about 0.498.
  M.m[3][3] = REAL(Opacity) / Opaque;
  ImageAttributes Attributes;
  Attributes.SetColorMatrix(&M);
  return std::make_unique<TextureBrush>(&Image, gdiplus::Rect(0, 0, INT(Image.GetWidth()), INT(Image.GetHeight())),
                                        &Attributes);
}

}  // namespace

// The first source present wins: image, then bitmap, then hatch, then plain colour. Callers have
// to rule out bsClear, which is not tested here and would be treated as a hatch.
std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::CreatePlainBrush(TTeeBrush* ABrush, Integer Opacity) {
  if (ABrush->HasImage()) {
    TGraphic* Picture = ABrush->Image()->Filtered();
    if (auto* B = dynamic_cast<TBitmap*>(Picture)) return textureOf(*gdiplusBitmap(B), Opacity);
    // A picture that is not a bitmap is first drawn into a temporary one, since the texture needs
    // a bitmap handle.
    TBitmap Converted;
    Converted.Assign(Picture);
    return textureOf(*gdiplusBitmap(&Converted), Opacity);
  }
  if (TBitmap* B = ABrush->Bitmap(); B && !B->Empty()) return textureOf(*gdiplusBitmap(B), Opacity);
  if (ABrush->Style() != bsSolid)
    return std::make_unique<HatchBrush>(hatchOf(ABrush), Color(ToARGB(ABrush->Color(), Opacity)),
                                        Color(ToARGB(ABrush->BackColor(), Opacity)));
  return std::make_unique<SolidBrush>(Color(ToARGB(ABrush->Color(), Opacity)));
}

// A clear style suppresses the gradient too, even if the gradient is marked visible.
std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::CreateBrush(TTeeBrush* ABrush, const TRectF& Area) {
  if (ABrush->Style() != bsClear && ABrush->IsGradientVisible()) return CreateGradientBrush(ABrush->Gradient(), Area);
  return CreatePlainBrush(ABrush, Transparency);
}

// Refills the two shared vectors, so their contents hold only until the next gradient is built.
// For the other directions both the order and the offsets are mirrored: offsets 0, 0.3, 1 become
// 0, 0.7, 1 with the colours reversed. That keeps the positions ascending, as the interpolation
// calls require.
void TGDIPlusCanvas::CalcBlend(TCustomTeeGradient* Gradient) {
  TTeeGradientColors* Colors = Gradient->Colors();
  const int Count = Colors->Count();
  const bool InOrder = reversedDirection(Gradient->Direction());
  IBlendColors.clear();
  IBlendPositions.clear();
  for (int I = 0; I < Count; ++I) {
    TTeeGradientColor* C = Colors->Get(InOrder ? I : Count - 1 - I);
    IBlendColors.emplace_back(ToARGB(C->Color(), TransparencyToAlpha(C->Transparency())));
    IBlendPositions.push_back(REAL(InOrder ? C->Offset() : 1 - C->Offset()));
  }
}

// Needs at least one colour, because the end colours are read by index without a test. With one or
// two colours the brush runs evenly between the ends and the offsets have no effect; from three
// on, the stops of CalcBlend replace the two end colours.
std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::linearGradient(TCustomTeeGradient* Gradient, const RectF& R) {
  TTeeGradientColors* Colors = Gradient->Colors();
  const int N = Colors->Count();
  auto colorAt = [&](int I) {
    TTeeGradientColor* C = Colors->Get(I);
    return Color(ToARGB(C->Color(), TransparencyToAlpha(C->Transparency())));
  };
  const bool InOrder = reversedDirection(Gradient->Direction());
  const Color C1 = colorAt(InOrder ? 0 : N - 1), C2 = colorAt(InOrder ? N - 1 : 0);
  const TLinearDirection D = linearDirection(Gradient->Direction());
  std::unique_ptr<LinearGradientBrush> B =
      Gradient->Angle() == 0 ? std::make_unique<LinearGradientBrush>(R, C1, C2, D.Mode)
                             : std::make_unique<LinearGradientBrush>(R, C1, C2, D.BaseAngle + Gradient->Angle());
  if (N > 2) {
    CalcBlend(Gradient);
    B->SetInterpolationColors(IBlendColors.data(), IBlendPositions.data(), INT(IBlendColors.size()));
  }
  return B;
}

// In a path gradient position 0 lies on the boundary and 1 at the centre. The radial and centre
// directions are not among those listed in order, so CalcBlend puts the last colour of the list on
// the edge and the first one in the middle.
std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::pathGradient(TCustomTeeGradient* Gradient, const GraphicsPath& P,
                                                             const PointF& Centre) {
  auto B = std::make_unique<PathGradientBrush>(&P);
  B->SetCenterPoint(Centre);
  CalcBlend(Gradient);
  B->SetInterpolationColors(IBlendColors.data(), IBlendPositions.data(), INT(IBlendColors.size()));
  return B;
}

std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::CreateGradientBrush(TCustomTeeGradient* Gradient,
                                                                    const TRectF& Area) {
  TRectF T = Gradient->FCustomTargetRectangle;
  if (T.Width() == 0 && T.Height() == 0) T = Area;
  const float RadialX = float(Gradient->RadialX()), RadialY = float(Gradient->RadialY());
  switch (Gradient->Direction()) {
  case gdFromCenter: {
    GraphicsPath P;
    // The extra pixel covers the right and bottom edges of the fill and keeps the rectangle from
    // being empty when the area has no width or height.
    P.AddRectangle(RectF(T.Left, T.Top, T.Width() + 1, T.Height() + 1));
    return pathGradient(Gradient, P, PointF((T.Left + T.Right) / 2 + RadialX, (T.Top + T.Bottom) / 2 + RadialY));
  }
  case gdRadial: {
    // A quarter of the size on each side makes the ellipse 1.5 times as large as the target. An
    // ellipse through the corners of a rectangle needs about 1.414 times, so the corners lie
    // inside; this matters because a path gradient paints nothing outside its path. A width of 100
    // gives an ellipse from -26 to 126, with the extra pixel.
    const float DX = T.Width() / 4, DY = T.Height() / 4;
    const TRectF G{T.Left - DX, T.Top - DY, T.Right + DX, T.Bottom + DY};
    GraphicsPath P;
    P.AddEllipse(RectF(G.Left - 1, G.Top - 1, G.Width() + 2, G.Height() + 2));
    return pathGradient(Gradient, P, PointF((G.Left + G.Right) / 2 + RadialX, (G.Top + G.Bottom) / 2 + RadialY));
  }
  default:
    return linearGradient(Gradient, RectF(T.Left, T.Top, T.Width() + 1, T.Height() + 1));
  }
}

std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::CreatePathGradient(TTeeBrush* ABrush,
                                                                   std::span<const TPointFloat> Points) {
  const std::span<const TPointFloat> Outline = IGradientPolygon.empty() ? Points : std::span(IGradientPolygon);
  std::vector<PointF> Polygon;
  for (const TPointFloat& P : Outline) Polygon.emplace_back(P.x, P.y);
  GraphicsPath Path(FillModeAlternate);
  Path.AddPolygon(Polygon.data(), INT(Polygon.size()));
  RectF B;
  Path.GetBounds(&B);
  TCustomTeeGradient* Gradient = ABrush->Gradient();
  const TGradientDirection D = Gradient->Direction();
  // The linear directions need no path, just the bounding box of the outline.
  if (D != gdRadial && D != gdFromCenter) return linearGradient(Gradient, B);
  Path.Reset();
  if (D == gdRadial) {
    const REAL DX = REAL(Round(B.Width / 4)), DY = REAL(Round(B.Height / 4));
    Path.AddEllipse(RectF(B.X - DX, B.Y - DY, B.Width + 2 * DX, B.Height + 2 * DY));
  } else {
    Path.AddRectangle(B);
  }
  auto Brush = std::make_unique<PathGradientBrush>(&Path);
  if (Gradient->RadialX() != 0 || Gradient->RadialY() != 0) {
    PointF C;
    // The offsets are relative to the centre the brush computed from its path, so that point is
    // read back first; with a C.X of 10.4 and a RadialX of 5 the new centre is at 15.
    Brush->GetCenterPoint(&C);
    Brush->SetCenterPoint(gdiplus::Point(INT(Round(C.X)) + Gradient->RadialX(), INT(Round(C.Y)) + Gradient->RadialY()));
  }
  CalcBlend(Gradient);
  Brush->SetInterpolationColors(IBlendColors.data(), IBlendPositions.data(), INT(IBlendColors.size()));
  return Brush;
}

// ---------------------------------------------------------------------------
// clipping and groups

void TGDIPlusCanvas::PushClip() {
  RectF R;
  if (gdiplus::Graphics* G = GetGraphics()) G->GetVisibleClipBounds(&R);
  IOldClipRect.push_back(R);
}

void TGDIPlusCanvas::ClipRectangle(const TRect& Rect) {
  PushClip();
  if (gdiplus::Graphics* G = GetGraphics())
    G->SetClip(gdiplus::Rect(Rect.Left, Rect.Top - 1, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top + 2),
               CombineModeIntersect);
}

void TGDIPlusCanvas::ClipRectangle(const TRect& Rect, Integer RoundX, Integer RoundY) {
  if (RoundX <= 0 && RoundY <= 0) {
    ClipRectangle(Rect);
    return;
  }
  // Reached only for real rounding, as the plain case above goes through the other overload. That
  // one pushes the clip itself, and a push before the test would leave an extra entry behind.
  PushClip();
  if (gdiplus::Graphics* G = GetGraphics()) G->SetClip(RoundRectPath(Rect, RoundX, RoundY).get(), CombineModeIntersect);
}

void TGDIPlusCanvas::ClipEllipse(const TRect& Rect, bool Inverted) {
  PushClip();
  GraphicsPath P;
  P.AddEllipse(gdiplus::Rect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top));
  // Inverted removes the ellipse from the current clip, so drawing continues around it; otherwise
  // drawing is confined to its inside.
  if (gdiplus::Graphics* G = GetGraphics()) G->SetClip(&P, Inverted ? CombineModeExclude : CombineModeIntersect);
}

void TGDIPlusCanvas::ClipPolygon(std::span<const TPoint> Points, Integer NumPoints, bool DiffRegion) {
  PushClip();
  std::vector<gdi::POINT> P;
  // NumPoints may be larger than the span; the smaller of the two counts, so no point beyond the
  // span is read.
  for (Integer I = 0; I < std::min<Integer>(NumPoints, Integer(Points.size())); ++I)
    P.push_back({Points[I].X, Points[I].Y});
  gdi::HRGN Region = gdi::CreatePolygonRgn(P.data(), int(P.size()), gdi::ALTERNATE);
  {
    const gdiplus::Region Area(Region);
    if (gdiplus::Graphics* G = GetGraphics()) G->SetClip(&Area, DiffRegion ? CombineModeExclude : CombineModeIntersect);
  }
  // The handle was created here and is deleted here; the inner block ends the life of the GDI+
  // region built from it first.
  gdi::DeleteObject(Region);
}

// Replaces the clip with its own visible bounds: nothing more is hidden, but the graphics then has
// an explicit rectangle to clip to. If the bounds cannot be read the clip stays untouched.
void TGDIPlusCanvas::clipToShown() {
  RectF Shown;
  if (FClipsToShown && FGraphics->GetVisibleClipBounds(&Shown) == Ok) FGraphics->SetClip(Shown, CombineModeReplace);
}

void TGDIPlusCanvas::UnClipRectangle() {
  gdiplus::Graphics* G = GetGraphics();
  // Without a saved entry this falls back to the basic state. ResetClip leaves the graphics
  // unclipped, so the clip to the shown area has to be set again after it.
  if (IOldClipRect.empty()) {
    if (!G) return;
    G->ResetClip();
    clipToShown();
    return;
  }
  if (G) G->SetClip(IOldClipRect.back(), CombineModeReplace);
  // Popped even when there is no graphics, matching PushClip, which also pushes without one.
  IOldClipRect.pop_back();
}

// Adds an entry for each group, including one without an enabled transform, so that EndGroup
// removes exactly its own. Saved stays null in that case, which tells EndGroup to restore nothing.
void TGDIPlusCanvas::BeginGroup(const String&, TTeeTransform* Transform) {
  TGroupTransform Entry;
  gdiplus::Graphics* G = GetGraphics();
  if (Transform && Transform->Enabled && G) {
    Entry.Saved = std::make_unique<Matrix>();
    // The matrix must be read before ApplyTransform changes it. The whole matrix is kept, so
    // EndGroup restores it exactly instead of undoing each step.
    G->GetTransform(Entry.Saved.get());
    Entry.Clipped = ApplyTransform(Transform);
  }
  ITransform.push_back(std::move(Entry));
}

void TGDIPlusCanvas::EndGroup() {
  if (ITransform.empty()) return;
  TGroupTransform& Last = ITransform.back();
  if (Last.Saved) {
    // The transform goes back before the clip: ApplyTransform saved the clip bounds under the
    // outer transform, and restoring them under that of the group would move or scale them.
    if (gdiplus::Graphics* G = GetGraphics()) G->SetTransform(Last.Saved.get());
    // only the group's own clip goes: an outer one stays
    if (Last.Clipped) UnClipRectangle();
  }
  ITransform.pop_back();
}

bool TGDIPlusCanvas::ApplyTransform(TTeeTransform* T) {
  // Clips before the matrix changes, so Bounds is taken in the coordinates outside the group.
  if (T->Clip) ClipRectangle(T->Bounds);
  gdiplus::Graphics* G = GetGraphics();
  // The clip entry was pushed even without a graphics, so the answer still has to report it for
  // EndGroup to pop it.
  if (!G) return T->Clip;
  if (T->Translate.X != 0 || T->Translate.Y != 0) G->TranslateTransform(T->Translate.X, T->Translate.Y, MatrixOrderPrepend);
  const bool Rotate = T->Rotate != 0, Scale = T->Scale.X != 1 || T->Scale.Y != 1;
  if (Rotate || Scale) {
    // Prepended steps act on a point in reverse order: away from Origin, scale, rotate, back to
    // Origin, and the translation above last. With Origin 50,50, scale 2 and a translation of 5,0
    // the point 60,50 goes to 70,50 and ends at 75,50.
    G->TranslateTransform(T->Origin.X, T->Origin.Y, MatrixOrderPrepend);
    if (Rotate) G->RotateTransform(T->Rotate, MatrixOrderPrepend);
    if (Scale) G->ScaleTransform(T->Scale.X, T->Scale.Y, MatrixOrderPrepend);
    G->TranslateTransform(-T->Origin.X, -T->Origin.Y, MatrixOrderPrepend);
  }
  return T->Clip;
}

// ---------------------------------------------------------------------------
// XOR drawing

bool TGDIPlusCanvas::isXORPen() const { return FPen->Mode() == pmXor || FPen->Mode() == pmNotXor; }

// Fills in FCanvas only where no reference canvas is set, so one chosen by ShowImage or
// SetReferenceCanvas is kept.
void TGDIPlusCanvas::CheckXORCanvas() {
  if (!IXORCanvas->ReferenceCanvas()) IXORCanvas->SetReferenceCanvas(FCanvas);
}

// The private canvas does not follow later changes of this canvas's brush and pen, so both are
// copied again before each figure.
void TGDIPlusCanvas::prepareXORCanvas() {
  CheckXORCanvas();
  IXORCanvas->AssignBrush(FBrush, FBrush->Color(), FBrush->BackColor());
  IXORCanvas->AssignVisiblePenColor(FPen, FPen->Color());
}

void TGDIPlusCanvas::XORLine(Integer X0, Integer Y0, Integer X1, Integer Y1) {
  CheckXORCanvas();
  // A line has no inside, so only the pen is copied and the brush of the private canvas stays as
  // it was.
  IXORCanvas->AssignVisiblePenColor(FPen, FPen->Color());
  IXORCanvas->Line(X0, Y0, X1, Y1);
}

void TGDIPlusCanvas::XORRectangle(const TRect& R) {
  prepareXORCanvas();
  IXORCanvas->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}
