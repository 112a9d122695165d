/*
 * Draws and measures cell text on a canvas through GDI, and turns or scales the canvas itself.
 * DrawTextInRectEh picks the route: a brush colour the device can't show exactly sends the text
 * through the shared bitmap, a plain text without wrapping, margins or ellipsis goes out as one
 * line, and the rest goes to the full formatter. DrawRotatedTextInRectEh turns the canvas and then
 * relies on the same choice, while DrawSingleLineTextEh and DrawTextWithParamsEh do their own
 * output. The shared bitmap is a single counted object that must be acquired before text is drawn
 * over such a colour.
 */
#include "gridlib/base/textdraw.h"

#include "gridlib/base/winroutines.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/drawtext.h"
#include "platform/ui/windowing/application.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using namespace gdi;

namespace {

// Longer texts never take the one-line output.
constexpr int MaxOneLineText = 0x8000;
constexpr double DegreesToRadians = 0.017453292519943295;
// -pi/2 as the single-precision value the rotation is computed from.
constexpr float MinusHalfPi = -1.5707963705062866f;

// Bitmap exists while Uses is above zero and is null otherwise; the acquire and release functions
// at the end keep the two in step.
struct TSharedTextBitmap {
  TBitmap* Bitmap = nullptr;
  int Uses = 0;
};

TSharedTextBitmap SharedText;

// DT_NOPREFIX prints an ampersand as it is instead of underlining the next character. Left
// alignment adds no flag, since it is what DrawText does by default.
UINT alignmentFlags(TAlignment Alignment) {
  constexpr UINT Base = DT_NOPREFIX | DT_EXPANDTABS;
  switch (Alignment) {
    case taRightJustify: return Base | DT_RIGHT;
    case taCenter: return Base | DT_CENTER;
    default: return Base;
  }
}

// GetNearestColor answers with the colour the device would really use, so a difference means a
// fill and a text background could come out unlike each other. System colours are resolved to RGB
// first because the comparison needs plain values.
bool isPureColor(TCanvas* Canvas, TColor Color) {
  const COLORREF Resolved = COLORREF(ColorToRGB(Color));
  return GetNearestColor(Canvas->Handle(), Resolved) == Resolved;
}

// A DC whose transform can't be read counts as untransformed.
bool hasIdentityTransform(HDC DC) {
  XFORM Transform;
  return !GetWorldTransform(DC, &Transform) || Transform == XFORM{};
}

// What the formatter needs besides the canvas and the rectangle.
struct TFormatRequest {
  Integer DX = 0, DY = 0;
  // Borrowed from the caller, so a request must not outlive the call that built it.
  const String* Text = nullptr;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool WordWrap = false, EndEllipsis = false;
  Integer LeftMarg = 0, RightMarg = 0;
  bool RightToLeft = false, SingleLine = true;
};

// The full formatter: DrawTextEx in W with the request's flags, margins and
// offsets; a text taller than a centred or bottom-aligned cell is clipped at
// the cell's top (unless the canvas is transformed, where the clip would be
// wrong).
void formatText(TCanvas* Canvas, TRect W, const TFormatRequest& R) {
  // WordWrap wins over SingleLine, as DrawText doesn't wrap under DT_SINGLELINE. With neither set,
  // line breaks in the text still start new lines.
  UINT Flags = R.WordWrap ? DT_WORDBREAK : R.SingleLine ? DT_SINGLELINE : 0;
  if (R.EndEllipsis) Flags |= DT_END_ELLIPSIS;
  Flags |= alignmentFlags(R.Alignment);
  if (R.RightToLeft) Flags |= DT_RTLREADING;
  DRAWTEXTPARAMS Params;
  Params.iLeftMargin = R.LeftMarg;
  Params.iRightMargin = R.RightMarg;
  Params.uiLengthDrawn = UINT(R.Text->size());
  // DX is taken off the side the text leans on. For centred text it narrows the box on the right,
  // which moves the middle by half of it: a cell from 0 to 100 with DX 10 centres at 45.
  switch (R.Alignment) {
    case taLeftJustify: W.Left += R.DX; break;
    case taCenter: W.Right -= R.DX; break;
    case taRightJustify: Params.iRightMargin = R.LeftMarg + R.DX; break;
  }
  const HDC DC = Canvas->Handle();
  // Taken after the horizontal inset and before the vertical shift, so it still has the original
  // top to compare with and to clip at.
  const TRect Cell = W;
  Integer TextHeight = 0;
  if (R.Layout != tlTop) {
    // DT_CALCRECT rewrites the rectangle it is given, so the measuring works on a copy and W stays
    // the drawing box.
    TRect Measured = W;
    TextHeight = DrawTextExEh(DC, *R.Text, Measured, Flags | DT_CALCRECT, &Params);
  }
  // Centring leaves DY out. In a cell from 0 to 20, a text 30 high gets the top (20 + 0 - 30) / 2
  // = -5, which is above the cell and brings in the clip below.
  switch (R.Layout) {
    case tlTop: W.Top += R.DY; break;
    case tlCenter: W.Top = (W.Bottom + W.Top - TextHeight) / 2; break;
    case tlBottom: W.Top = W.Bottom - TextHeight - R.DY; break;
  }
  const bool ClipTop = W.Top < Cell.Top && hasIdentityTransform(DC);
  const HRGN Saved = ClipTop ? SelectClipRectEh(Canvas, Cell) : nullptr;
  DrawTextExEh(Canvas->Handle(), *R.Text, W, Flags, &Params);
  if (ClipTop) RestoreClipRgnEh(Canvas, Saved);
}

// Runs Draw on the shared bitmap's canvas, which is locked meanwhile and made
// at least Rect's size, after giving it Canvas's font and brush and filling
// (0, 0, Rect's size); then copies that area onto Canvas at Rect.
template <class DrawFn>
void drawThroughSharedBitmap(TCanvas* Canvas, const TRect& Rect, DrawFn Draw) {
  assert(SharedText.Bitmap && "the shared text bitmap is held from the library's start-up");
  TBitmap* Bitmap = SharedText.Bitmap;
  TCanvas* On = Bitmap->Canvas();
  On->Lock();
  TScopeExit Unlock([On] { On->Unlock(); });
  const Integer W = Rect.Width(), H = Rect.Height();
  // The bitmap grows and never shrinks here, each side by itself: a 100 by 20 bitmap asked for 60
  // by 30 becomes 100 by 30. Cells of mixed sizes therefore soon stop causing new allocations.
  if (Bitmap->Width() < W || Bitmap->Height() < H)
    Bitmap->SetSize(std::max(Bitmap->Width(), W), std::max(Bitmap->Height(), H));
  On->SetFont(Canvas->Font());
  On->SetBrush(Canvas->Brush());
  // The bitmap still holds the previous text's pixels, and a clear brush would let them show
  // through.
  On->Brush()->SetStyle(bsSolid);
  const TRect Local = Bounds(0, 0, W, H);
  On->FillRect(Local);
  // Keeps the glyphs from painting their own background boxes over the fill just made.
  SetBkMode(On->Handle(), TRANSPARENT);
  Draw(On, Local);
  Canvas->CopyRect(Rect, On, Local);
}

// The brush's colour and style, put back when the scope ends.
class TBrushKeeper {
public:
  explicit TBrushKeeper(TCanvas* Canvas)
      : FCanvas(Canvas), FColor(Canvas->Brush()->Color()), FStyle(Canvas->Brush()->Style()) {}
  ~TBrushKeeper() {
    FCanvas->Brush()->SetStyle(FStyle);
    FCanvas->Brush()->SetColor(FColor);
  }
  // A copy would write the saved state back a second time when its own scope ended.
  TBrushKeeper(const TBrushKeeper&) = delete;
  TBrushKeeper& operator=(const TBrushKeeper&) = delete;

private:
  TCanvas* FCanvas;
  TColor FColor;
  TBrushStyle FStyle;
};

// The cheap path of an ordinary cell: one TextRect, measuring only what the
// alignment and layout need.
void drawOneLine(TCanvas* Canvas, const TRect& Rect, bool FillRect, const TFormatRequest& R) {
  const String& Text = *R.Text;
  Integer TextWidth = 0;
  // Left-aligned text starts at a known place, so it skips the cost of measuring.
  if (R.Alignment != taLeftJustify) {
    const TFontStyles Style = Canvas->Font()->Style();
    TextWidth = Style.Contains(fsBold) || Style.Contains(fsItalic) ? GetTextWidthByDrawTextEh(Canvas, Text)
                                                                   : Canvas->TextWidth(Text);
  }
  Integer X = Rect.Left + R.DX;
  // One pixel is kept free beyond DX: with the right edge at 100, a width of 30 and DX 2, the text
  // starts at 67 and ends at 97.
  if (R.Alignment == taRightJustify) X = Rect.Right - TextWidth - R.DX - 1;
  if (R.Alignment == taCenter)
    X = Rect.Left < Rect.Right ? Rect.Left + Rect.Width() / 2 - TextWidth / 2 : 0;
  Integer Y = Rect.Top;
  // DY is added once more at output, so it is subtracted here in advance. In a cell from 0 to 20
  // with text 13 high and DY 2, bottom layout gives 20 - 13 - 4 = 3 and draws at 5, leaving 2
  // pixels below; centring gives 1 and draws at 3. A text too tall for the cell stays at the top,
  // so its beginning is what remains visible.
  if (R.Layout != tlTop) {
    const Integer TextHeight = Canvas->TextHeight(Text);
    if (TextHeight < Rect.Height() - R.DY)
      Y = R.Layout == tlCenter ? (Rect.Bottom + Rect.Top - TextHeight) / 2 - R.DY
                               : Rect.Bottom - TextHeight - 2 * R.DY;
  }
  // The flag stays on the canvas: the grid's later one-line calls read right
  // to left as well.
  if (R.RightToLeft) Canvas->SetTextFlags(Canvas->TextFlags() | ETO_RTLREADING);
  if (FillRect) {
    Canvas->TextRect(Rect, X, Y + R.DY, Text);
    return;
  }
  // Over a filled cell the line is what TextRect draws with a clear brush;
  // the DC's background mode alone gives it, where switching the brush to
  // clear and back changed and selected it twice a cell, a twentieth of a
  // data grid's page.
  const HDC DC = Canvas->Handle();
  const int Mode = SetBkMode(DC, TRANSPARENT);
  ExtTextOutStrEh(DC, X, Y + R.DY, ETO_CLIPPED | UINT(Canvas->TextFlags()), &Rect, Text);
  SetBkMode(DC, Mode);
}

}  // namespace

// ---------------------------------------------------------------------------
// text

void DrawTextInRectEh(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY, const String& Text,
                      TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMarg,
                      Integer RightMarg, bool RightToLeft, bool SingleLine) {
  const TFormatRequest Request{DX,        DY,        &Text,     Alignment,   Layout,    WordWrap,
                               EndEllipsis, LeftMarg, RightMarg, RightToLeft, SingleLine};
  // Tested before everything else, because the bitmap route suits each combination of options. Its
  // copy covers the whole rectangle, background included.
  if (!isPureColor(Canvas, Canvas->Brush()->Color())) {
    drawThroughSharedBitmap(Canvas, Rect, [&](TCanvas* On, const TRect& Local) { formatText(On, Local, Request); });
    return;
  }
  // These are the features a single text output call can't provide; one of them is enough to need
  // the formatter.
  const bool OneLine = !WordWrap && LeftMarg == 0 && RightMarg == 0 && !EndEllipsis &&
                       Text.size() <= MaxOneLineText && SingleLine;
  if (OneLine) {
    drawOneLine(Canvas, Rect, FillRect, Request);
    return;
  }
  if (FillRect) {
    Canvas->FillRect(Rect);
    formatText(Canvas, Rect, Request);
    return;
  }
  // Must be built before the style changes, since its constructor reads the values that its
  // destructor writes back.
  TBrushKeeper Keeper(Canvas);
  Canvas->Brush()->SetStyle(bsClear);
  formatText(Canvas, Rect, Request);
}

void DrawSingleLineTextEh(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                          TAlignment Alignment) {
  if (!isPureColor(Canvas, Canvas->Brush()->Color())) {
    const UINT Flags = alignmentFlags(Alignment) | DT_WORDBREAK;
    drawThroughSharedBitmap(Canvas, Rect, [&](TCanvas* On, const TRect& Local) {
      // The box is in the bitmap's coordinates, which start at (0, 0), so Rect's own position
      // plays no part until the copy.
      TRect TextBox(DX, DY, Local.Width() - 1, Local.Height() - 1);
      DrawTextStringEh(On->Handle(), Text, Integer(Text.size()), TextBox, Flags);
    });
    return;
  }
  // Right alignment keeps 3 pixels from the edge whatever DX says.
  constexpr Integer RightGap = 3;
  // DX counts for left alignment alone; the other two replace X completely.
  Integer X = Rect.Left + DX;
  if (Alignment == taRightJustify) X = Rect.Right - Canvas->TextWidth(Text) - RightGap;
  if (Alignment == taCenter) X = Rect.Left + Rect.Width() / 2 - Canvas->TextWidth(Text) / 2;
  // ETO_OPAQUE fills Rect with the background colour in the same call, so no separate fill is
  // needed, and ETO_CLIPPED cuts off what runs past it.
  ExtTextOutStrEh(Canvas->Handle(), X, Rect.Top + DY, ETO_CLIPPED | ETO_OPAQUE, &Rect, Text);
}

void DrawRotatedTextInRectEh(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY,
                             const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                             bool EndEllipsis) {
  const HDC DC = Canvas->Handle();
  const int Saved = SaveDC(DC);
  RotateCanvas90Eh(Canvas);
  // The rotation sends a logical point (x, y) to (y, -x), and this is the rectangle that lands on
  // Rect. For Rect (10, 20, 30, 100) it is (-100, 10, -20, 30): its top left corner goes to (10,
  // 100), the cell's bottom left, so the text reads upwards.
  const TRect Turned(-Rect.Bottom, Rect.Left, -Rect.Top, Rect.Right);
  DrawTextInRectEh(Canvas, Turned, FillRect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, 0, 0,
                   /*RightToLeft=*/false, /*SingleLine=*/false);
  // Brings back both the transform and the graphics mode that the rotation changed.
  RestoreDC(DC, Saved);
}

void DrawTextWithParamsEh(TCanvas* Canvas, const String& Text, const TRect& Rect, const TRect&,
                          const TTextDrawParamsEh& Params) {
  UINT Flags = alignmentFlags(Params.Alignment);
  if (Params.RightToLeft) Flags |= DT_RTLREADING;
  if (Params.WrapMode == TextWrapWordEh) Flags |= DT_WORDBREAK;
  if (Params.WrapMode == TextWrapSingleLineEh) Flags |= DT_SINGLELINE;
  if (Params.EndEllipsis) Flags |= DT_END_ELLIPSIS;
  const TBrushStyle OldStyle = Canvas->Brush()->Style();
  const TBrushStyle NewStyle = Params.FillBackground ? bsSolid : bsClear;
  if (NewStyle != OldStyle) Canvas->Brush()->SetStyle(NewStyle);
  TRect R = Rect;
  // The height is known only after measuring with the same flags as the drawing. In a box from 0
  // to 50, a text 20 high starts at 30 for bottom and at 15 for centre.
  if (Params.VertAlignment != taAlignTop) {
    TRect Measured = R;
    const Integer H = DrawTextExEh(Canvas->Handle(), Text, Measured, Flags | DT_CALCRECT, nullptr);
    R.Top = Params.VertAlignment == taAlignBottom ? R.Bottom - H : (R.Bottom + R.Top - H) / 2;
  }
  DrawTextExEh(Canvas->Handle(), Text, R, Flags, nullptr);
  if (NewStyle != OldStyle) Canvas->Brush()->SetStyle(OldStyle);
}

void DrawTextWithBiDiEh(TCanvas* Canvas, const String& Text, const TRect& Rect, bool FillBackground) {
  TTextDrawParamsEh Params;
  Params.FillBackground = FillBackground;
  // Without an Application object the text reads left to right.
  Params.RightToLeft = Application && Application->BiDiMode() != bdLeftToRight;
  DrawTextWithParamsEh(Canvas, Text, Rect, Rect, Params);
}

// Nothing is drawn: DT_CALCRECT widens the one-pixel box to fit the text, and as the box starts at
// 0 its right edge is the width.
Integer GetTextWidthByDrawTextEh(TCanvas* Canvas, const String& Text) {
  TRect R(0, 0, 1, 0);
  DrawTextStringEh(Canvas->Handle(), Text, Integer(Text.size()), R, DT_CALCRECT | DT_NOPREFIX);
  return R.Right;
}

// ---------------------------------------------------------------------------
// transforms

void SetCanvasTransformEh(TCanvas* Canvas, double Scale, double AngleDegrees, double DX, double DY) {
  const HDC DC = Canvas->Handle();
  // Has to come first, because GDI refuses a world transform in the compatible mode.
  SetGraphicsMode(DC, GM_ADVANCED);
  SetMapMode(DC, MM_ANISOTROPIC);
  const double Angle = AngleDegrees * DegreesToRadians;
  const float C = float(Scale * std::cos(Angle)), S = float(Scale * std::sin(Angle));
  // DX and DY are added after scaling and turning, so they are not scaled themselves. With scale 2
  // and 90 degrees, (10, 0) goes to (DX, 20 + DY).
  const XFORM Transform{C, S, -S, C, float(DX), float(DY)};
  SetWorldTransform(DC, &Transform);
}

void ResetCanvasTransformEh(TCanvas* Canvas) {
  const HDC DC = Canvas->Handle();
  // The order matters: GDI won't return to the compatible mode while the transform is anything but
  // identity.
  ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
  SetGraphicsMode(DC, GM_COMPATIBLE);
}

void RotateCanvas90Eh(TCanvas* Canvas) {
  const HDC DC = Canvas->Handle();
  const float C = std::cos(MinusHalfPi), S = std::sin(MinusHalfPi);
  const XFORM Rotation{C, S, -S, C, 0, 0};
  if (hasIdentityTransform(DC)) {
    SetGraphicsMode(DC, GM_ADVANCED);
    SetWorldTransform(DC, &Rotation);
  } else {
    // Multiplying from the left applies the rotation to the coordinates first and the transform
    // already in place afterwards, so a scaled or shifted canvas keeps its setting.
    ModifyWorldTransform(DC, &Rotation, MWT_LEFTMULTIPLY);
  }
}

// ---------------------------------------------------------------------------
// the shared text bitmap

void AcquireSharedTextBitmapEh() {
  // The old count is compared, so just the step from 0 to 1 creates the bitmap; later holders
  // share it.
  if (SharedText.Uses++ == 0) SharedText.Bitmap = new TBitmap;
}

void ReleaseSharedTextBitmapEh() {
  assert(SharedText.Uses > 0 && "released more often than acquired");
  // The last release also clears the pointer, so a later acquire starts with a new bitmap.
  if (--SharedText.Uses == 0) FreeAndNil(SharedText.Bitmap);
}

// Adds no hold: the pointer is good only while some acquire is outstanding, and null is returned
// when there is none.
TBitmap* SharedTextBitmapEh() { return SharedText.Bitmap; }
