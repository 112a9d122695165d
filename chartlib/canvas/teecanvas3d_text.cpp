// The GDI canvas's text: plain, rotated and at a depth, with the chart
// font's shadow, emboss, outline and gradient or picture glyph fills.
//
// Plain text is one TextOutW.  The effects go through a path of the glyphs:
// the path clips the gradient or picture laid over the text box, and is
// stroked (and filled) for an outline.
#include "chartlib/canvas/teecanvas3d.h"

#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teehtml.h"
#include "chartlib/canvas/teeshadow.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/paths.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr gdi::BYTE OutTrueTypeOnly = 7;  // OUT_TT_ONLY_PRECIS
// The value of GDI's TA_BOTTOM flag, which is added to the horizontal alignment: 14 is 6 with the
// bottom flag.
constexpr Integer TextAlignBottom = 8;

void textOut(gdi::HDC DC, Integer X, Integer Y, const String& Text) {
  gdi::TextOutW(DC, X, Y, Text.constData(), int(Text.size()));
}

// The alignment flags without the bottom flag, as the text box reads them.
Integer horizontalAlign(Integer Align) { return Align >= TextAlignBottom ? Align - TextAlignBottom : Align; }

// How far left of its anchor a text of width W starts.
Integer leftShift(Integer Align, Integer W) {
  // Halving is an integer division, so a centred text of width 41 starts 20 pixels left of its
  // anchor.
  switch (horizontalAlign(Align)) {
    case TeeTextAlignRight: return W;
    case TeeTextAlignCenter: return W / 2;
    default: return 0;
  }
}

gdi::LOGFONTW logFontOf(TFont* Font) {
  gdi::LOGFONTW Result;
  gdi::GetObject(Font->Handle(), sizeof(Result), &Result);
  return Result;
}

// Creates the font of LogFont and selects it into DC; on destruction the
// previous font comes back and the created one is deleted.  A font that
// cannot be created leaves the DC's font in use.
class TSelectedFont {
public:
  TSelectedFont(gdi::HDC DC, const gdi::LOGFONTW& LogFont) : FDC(DC), FFont(gdi::CreateFontIndirectW(LogFont)) {
    // FOld is set only when the font was created, and the destructor relies on the same test.
    if (FFont) FOld = gdi::SelectObject(DC, FFont);
  }
  ~TSelectedFont() {
    if (!FFont) return;
    // The old font must go back first, as GDI does not delete a font that is still selected into a
    // DC.
    gdi::SelectObject(FDC, FOld);
    gdi::DeleteObject(FFont);
  }
  // A copy would select and delete the same font a second time.
  TSelectedFont(const TSelectedFont&) = delete;
  TSelectedFont& operator=(const TSelectedFont&) = delete;

private:
  gdi::HDC FDC;
  gdi::HFONT FFont;
  gdi::HGDIOBJ FOld = nullptr;
};

}  // namespace

gdi::BYTE TTeeCanvas3D::FontQualityByte() const {
  // The font's own quality wins, and only fqDefault falls through to FontQuality below. ClearType
  // set on the font gives plain antialiasing; only FontQuality leads to CLEARTYPE_QUALITY.
  switch (FFont->Quality()) {
    case tee::fqBest:
    case tee::fqClearType: return gdi::ANTIALIASED_QUALITY;
    case tee::fqNormal: return gdi::NONANTIALIASED_QUALITY;
    case tee::fqDefault: break;
  }
  switch (FontQuality) {
    case tee::fqBest: return gdi::ANTIALIASED_QUALITY;
    case tee::fqNormal: return gdi::NONANTIALIASED_QUALITY;
    case tee::fqDefault: return gdi::DEFAULT_QUALITY;
    case tee::fqClearType: break;
  }
  return gdi::CLEARTYPE_QUALITY;
}

// Returns the font that was selected before. The caller must select it back and delete the one
// that comes out. Null means the font could not be created and the DC is unchanged.
gdi::HFONT TTeeCanvas3D::SelectSizedFont(gdi::HDC DC, Integer Size) {
  gdi::LOGFONTW LogFont = logFontOf(FFont);
  // A negative height asks for the character height without the internal leading. Size 10 at 96
  // pixels per inch gives -13.
  LogFont.lfHeight = -MulDiv(Size, FFont->PixelsPerInch(), 72);
  LogFont.lfQuality = FontQualityByte();
  const gdi::HFONT Font = gdi::CreateFontIndirectW(LogFont);
  if (!Font) return nullptr;
  return gdi::HFONT(gdi::SelectObject(DC, Font));
}

void TTeeCanvas3D::TextOut(Integer X, Integer Y, const String& Text) {
  const gdi::HDC DC = Handle();
  const gdi::HFONT Old = SelectSizedFont(DC, FFont->Size());
  if (!Old) {
    DoTextOut(DC, X, Y, Text);
    return;
  }
  // Selecting the old font hands back the created one, which can then be deleted. This runs only
  // after the text has been drawn.
  const TScopeExit Restore([&] { gdi::DeleteObject(gdi::SelectObject(DC, Old)); });
  DoTextOut(DC, X, Y, Text);
}

TRect TTeeCanvas3D::TextBox(Integer X, Integer Y, const String& Text) {
  const TPointFloat Size = TextSize(Text);
  const Integer W = Integer(Round(Size.x)), H = Integer(Round(Size.y));
  // The box follows the alignment so that it covers the glyphs: right-aligned text lies left of X,
  // centred text on both sides. At X = 100 a centred width of 40 spans 80 to 120.
  switch (horizontalAlign(TextAlign())) {
    case TeeTextAlignRight: return {X - W, Y, X, Y + H};
    case TeeTextAlignCenter: return {X - W / 2, Y, X + W / 2, Y + H};
    default: return {X, Y, X + W, Y + H};
  }
}

// Sign is 1 for a shadow and -1 for an emboss, which falls on the opposite side. DC, X and Y are
// references because the text drawn afterwards must use the moved anchor and the current DC.
void TTeeCanvas3D::drawShadowText(TTeeShadow* Shadow, Integer Sign, gdi::HDC& DC, Integer& X, Integer& Y,
                                  const String& Text) {
  if (!Shadow->Visible() || (Shadow->HorizSize() == 0 && Shadow->VertSize() == 0)) return;
  // a negative size keeps the shadow at the anchor and moves the text instead
  auto Place = [Sign](Integer& Anchor, Integer Size) {
    // For a shadow at anchor 100, size 3 puts the shadow at 103 and leaves the text at 100. Size
    // -3 keeps the shadow at 100 and moves the text to 103.
    if (Size >= 0) return Anchor + Sign * Size;
    const Integer At = Anchor;
    Anchor -= Sign * Size;
    return At;
  };
  const Integer SX = Place(X, Shadow->HorizSize()), SY = Place(Y, Shadow->VertSize());
  TTeeBlend* Blend = nullptr;
  if (Shadow->Transparency() != 0)
    Blend = BeginBlending(FSupportsAlpha ? TRect{} : TextBox(SX, SY, Text), Shadow->Transparency());
  // Ends the blend on every way out, so a smoothed shadow is blurred before the blending finishes.
  const TScopeExit EndBlend([&] {
    if (Shadow->Transparency() != 0) EndBlending(Blend);
  });
  gdi::SetTextColor(DC, gdi::COLORREF(ColorToRGB(Shadow->Color())));
  textOut(DC, SX, SY, Text);
  TBitmap* Buffer = BackBuffer();
  if (!Shadow->Smooth() || !Buffer) return;

  // Read before the blur, because the DC is fetched anew afterwards and the alignment and
  // background mode have to be set on it again.
  const Integer Align = TextAlign();
  const Integer W = FCanvas->TextWidth(Text), H = FCanvas->TextHeight(Text);
  const Integer BW = Buffer->Width(), BH = Buffer->Height();
  const Integer Left = SX - leftShift(Align, W);
  TBlurFilter Blur(nullptr);
  Blur.Steps = std::max(1, Shadow->SmoothBlur());
  // The area is held inside the buffer, so a shadow partly off the canvas does not make the blur
  // reach beyond the bitmap.
  Blur.Apply(Buffer, TRect{std::min(std::max(0, Left - 1), BW - 1), std::min(std::max(0, SY), BH - 2),
                           std::min(Left + W, BW - 1), std::min(SY + H - 1, BH - 1)});
  DC = Handle();
  // the whole alignment comes back, bottom flag included
  SetTextAlign(Align);
  SetBackMode(cbmTransparent);
}

void TTeeCanvas3D::DoTextOut(gdi::HDC DC, Integer X, Integer Y, const String& Text) {
  // Shadow and emboss come first so that the glyphs lie on top. Each may move X and Y, and the
  // next step starts from the moved anchor.
  if (FFont->HasShadow()) drawShadowText(FFont->Shadow(), 1, DC, X, Y, Text);
  if (FFont->HasEmboss()) drawShadowText(FFont->Emboss(), -1, DC, X, Y, Text);
  gdi::SetTextColor(DC, gdi::COLORREF(ColorToRGB(FFont->Color())));
  TTeeHiddenPen* OutLine = FFont->HasOutLine() && FFont->OutLine()->Visible() ? FFont->OutLine() : nullptr;
  TTeeBrush* Glyphs = FFont->Brush();
  const bool Gradient = Glyphs->IsGradientVisible();
  const bool Picture = Glyphs->HasImage();
  // Without an outline, gradient or picture no path is needed, and pen and brush stay untouched.
  if (!OutLine && !Gradient && !Picture) {
    textOut(DC, X, Y, Text);
    return;
  }
  if (OutLine)
    AssignVisiblePenColor(OutLine, OutLine->Color());
  else
    FPen->SetStyle(psClear);
  FBrush->SetColor(FFont->Color());
  FBrush->SetStyle(bsSolid);
  // With an opaque background the path would take in the text's background box as well as the
  // letters.
  SetBackMode(cbmTransparent);
  // Between BeginPath and EndPath the text is only recorded, not drawn.
  auto BuildPath = [&] {
    gdi::BeginPath(DC);
    textOut(DC, X, Y, Text);
    gdi::EndPath(DC);
  };
  // the glyphs' path as a clip on the stack, so that UnClip restores the
  // clip that was in force before
  auto ClipToPath = [&] { PushClipRegion(DC, gdi::PathToRegion(DC), gdi::RGN_AND); };
  BuildPath();
  bool OutLinePending = OutLine != nullptr;
  if (Gradient || Picture) {
    // When the outline has a visible gradient of its own, the path is widened to the pen's stroke,
    // so the fill covers the band along the letters' edges and no separate stroke follows.
    const bool Widen = Gradient && OutLine && OutLine->HasFill() && OutLine->Fill()->IsGradientVisible();
    if (Widen) gdi::WidenPath(DC);
    ClipToPath();
    const TRect Box = TextBox(X, Y, Text);
    if (Gradient)
      Glyphs->Gradient()->Draw(this, Box, 0);
    else
      StretchDraw(Box, Glyphs->Image()->Filtered());
    UnClipRectangle();
    if (Widen) {
      OutLinePending = false;
    } else if (OutLine) {
      // Clipping used up the path, so it is recorded again for the stroke. The brush is cleared so
      // that the path's fill leaves the gradient or picture alone.
      BuildPath();
      FBrush->SetStyle(bsClear);
    }
  }
  if (!OutLinePending) return;
  // Path calls use whatever is selected in the DC, so the canvas's pen and brush go in first.
  gdi::SelectObject(DC, FCanvas->Pen()->Handle());
  gdi::SelectObject(DC, FCanvas->Brush()->Handle());
  if (FFont->Color() == clNone) {
    gdi::StrokePath(DC);
    return;
  }
  gdi::StrokeAndFillPath(DC);
  const Integer Half = OutLine->Width() / 2;
  textOut(DC, X + Half, Y + Half, Text);
}

void TTeeCanvas3D::RotateLabel(Integer X, Integer Y, const String& St, double RotDegree, bool) {
  while (RotDegree > 360) RotDegree -= 360;
  if (RotDegree == 0 && CharacterAngle == 0) {
    TextOut(X, Y, St);
    return;
  }
  gdi::LOGFONTW LogFont = logFontOf(FFont);
  // Font angles are in tenths of a degree: 45 becomes 450.
  LogFont.lfEscapement = gdi::LONG(Round(RotDegree * 10));
  if (CharacterAngle != 0) LogFont.lfOrientation = gdi::LONG(Round(CharacterAngle * 10));
  LogFont.lfOutPrecision = OutTrueTypeOnly;
  LogFont.lfQuality = FontQualityByte();
  const gdi::HDC DC = Handle();
  // GDI lets a character's angle differ from the line's angle only in the advanced mode.
  if (CharacterAngle != 0) gdi::SetGraphicsMode(DC, gdi::GM_ADVANCED);
  const TScopeExit Compatible([&] {
    if (CharacterAngle != 0) gdi::SetGraphicsMode(DC, gdi::GM_COMPATIBLE);
  });
  // Declared after the mode guard, so it is destroyed first: the font is put back before the mode.
  const TSelectedFont Font(DC, LogFont);
  // Turns the anchor round ITextCenter by the same angle as the text. With y growing downwards, an
  // anchor 10 to the right turned by 90 degrees ends up 10 above the centre.
  if (IUseTextCenter) {
    const double T = RotDegree * 0.017453292519943295;
    const double S = std::sin(T), C = std::cos(T);
    const double DX = TextAlign() == TeeTextAlignCenter ? 0 : X - ITextCenter.X;
    const double DY = Y - ITextCenter.Y;
    X = Integer(Round(ITextCenter.X + DX * C + DY * S));
    Y = Integer(Round(ITextCenter.Y - DX * S + DY * C));
  }
  DoTextOut(DC, X, Y, St);
}

void TTeeCanvas3D::RotateLabel3D(Integer X, Integer Y, Integer Z, const String& St, double RotDegree,
                                 bool AllowHTML) {
  // Only the anchor is projected; the angle is applied on screen afterwards and does not follow
  // the view's rotation.
  Calc3DPos(X, Y, Z);
  RotateLabel(X, Y, St, RotDegree, AllowHTML);
}

void TTeeCanvas3D::TextOut3D(Integer X, Integer Y, Integer Z, const String& Text, bool AllowHTML) {
  Calc3DPos(X, Y, Z);
  if (AllowHTML)
    TeeDrawHtml(this, X, Y, Text);
  else
    DoTextOut(Handle(), X, Y, Text);
}
