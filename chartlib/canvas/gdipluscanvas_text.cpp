// TGDIPlusCanvas: fonts, measuring and drawing text, and pictures.
#include "chartlib/canvas/gdipluscanvas.h"

#include "chartlib/canvas/privatefonts.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teehtml.h"
#include "chartlib/canvas/teemodules.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streamadapter.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/pngimage.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace gdiplus;

namespace {

// Floor for ApplyFont: a GDI+ font needs a size above zero, so a font size of 0 becomes 0.1 point.
constexpr float SmallestFontSize = 0.1f;
constexpr float LargeTextSize = 20;  // from this size on default text is antialiased rather than ClearType
constexpr double PointsPerInch = 72;
constexpr TColor TransparentFlag = TColor(0x02000000);
// TextOut compares FTextAlign with these as whole values, not bit by bit. With any other value the
// text keeps its top left corner at the given point.
constexpr Integer AlignRight = 2;
constexpr Integer AlignCenter = 6;
constexpr Integer AlignCenterBottom = 14;

INT gdiplusStyle(const TFontStyles& S) {
  return (S.Contains(fsBold) ? FontStyleBold : 0) | (S.Contains(fsItalic) ? FontStyleItalic : 0) |
         (S.Contains(fsUnderline) ? FontStyleUnderline : 0) | (S.Contains(fsStrikeOut) ? FontStyleStrikeout : 0);
}

// The match is exact, case included. Only these names make FindPrivateFamily create and fill the
// private collection.
bool isPrivateName(const String& Name) {
  return Name == QStringLiteral("DS-Digital") || Name == QStringLiteral("Elektra");
}

// The sizes a visible shadow and emboss add to a text: horizontal, vertical.
TPointFloat effectSizes(TTeeFont* Font) {
  TPointFloat R;
  for (TTeeShadow* S : {Font->VisibleShadow(), Font->VisibleEmboss()}) {
    if (!S) continue;
    // Absolute values, so a negative size widens the box as much as a positive one. The two
    // effects add up: a shadow of 3 and an emboss of -1 give 4.
    R.x += float(std::abs(S->HorizSize()));
    R.y += float(std::abs(S->VertSize()));
  }
  return R;
}

// The sizes count as pointing right and down, and the direction flips their signs. Sizes 3 and 2
// with sdLeftBottom give DX = -3 and DY = 2.
void shadowOffset(TTeeShadow* S, float& DX, float& DY) {
  DX = float(S->HorizSize());
  DY = float(S->VertSize());
  switch (S->Direction()) {
  case sdLeftTop: DX = -DX; DY = -DY; break;
  case sdLeftBottom: DX = -DX; break;
  case sdRightTop: DY = -DY; break;
  default: break;  // right-bottom and centre
  }
}

std::unique_ptr<gdiplus::Bitmap> gpBitmap(TBitmap* B) { return std::make_unique<gdiplus::Bitmap>(B->Handle(), nullptr); }

// Logical units per inch of DC as a GDI+ surface on it counts them: a
// printer page mapped to the chart's size in logical units (a partial
// print) counts its resolution divided by the mapping's scale.
REAL logicalDpiY(gdi::HDC DC) { return Graphics(DC).GetDpiY(); }

}  // namespace

// ---------------------------------------------------------------------------
// fonts

void TGDIPlusCanvas::ApplyFont() {
  // The font is rebuilt only when its name, final size or style changes, but the text hint is set
  // on every call because the quality can change on its own.
  if (!FFont) return;
  float Size = std::max(SmallestFontSize, FFont->SizeFloat());
  // Drawn into another device, text keeps its size in the chart's logical
  // units, as the lines do: in proportion to the chart on a printed page.
  if (Metafiling() && FCanvas) {
    const REAL TargetDpi = FGraphics ? FGraphics->GetDpiY() : logicalDpiY(FCanvas->Handle());
    // Example: 10 points at 96 pixels per inch on a 600 dpi target become 10 * 96 / 600 = 1.6
    // points, which is again 13.3 units high. A target that reports no resolution leaves the size
    // alone, which also avoids a division by zero.
    if (TargetDpi > 0) Size = Size * FFont->PixelsPerInch() / TargetDpi;
  }
  const String Name = FFont->Name();
  // Size is compared after the scaling above, so moving to a device with another resolution
  // rebuilds the font even if FFont is unchanged.
  if (!FGPFont || Name != IOldFont.Name || Size != IOldFont.Size || FFont->Style() != IOldFont.Style) {
    FGPFont.reset();
    const INT Style = gdiplusStyle(FFont->Style());
    if (const std::unique_ptr<FontFamily> Family = FindPrivateFamily(Name))
      FGPFont = std::make_unique<gdiplus::Font>(Family.get(), Size, Style, UnitPoint);
    else
      FGPFont = std::make_unique<gdiplus::Font>(Name.constData(), Size, Style, UnitPoint, nullptr);
    IOldFont = {Name, Size, FFont->Style()};
  }
  // The font can be built without a surface, for a later one; the text hint belongs to the surface
  // and has to wait for it.
  if (!FGraphics) return;
  switch (FFont->Quality()) {
  case tee::fqBest: SetTextHint(gpfBest); break;
  case tee::fqNormal: SetTextHint(gpfNormal); break;
  case tee::fqClearType: SetTextHint(gpfClearType); break;
  default: {
    TGDIPlusFontQuality Q = AntiAliasText();
    // Only gpfDefault is resolved by size, and by the scaled one: 12 gives ClearType, 20 gives
    // gpfBest. Another AntiAliasText setting is used as it stands.
    if (Q == gpfDefault) Q = Size < LargeTextSize ? gpfClearType : gpfBest;
    SetTextHint(Q);
  }
  }
}

std::unique_ptr<FontFamily> TGDIPlusCanvas::FindPrivateFamily(const String& Name) {
  if (!isPrivateName(Name)) return nullptr;
  // The collection is created before the resources are read, so loading is tried once even if it
  // finds nothing. A null result makes ApplyFont look the name up among the installed fonts.
  if (!IPrivateFonts) {
    IPrivateFonts = std::make_unique<PrivateFontCollection>();
    LoadPrivateFonts();
  }
  std::vector<FontFamily> Families(size_t(IPrivateFonts->GetFamilyCount()));
  INT Found = 0;
  if (!Families.empty()) IPrivateFonts->GetFamilies(INT(Families.size()), Families.data(), &Found);
  // Goes by Found, the number GetFamilies really filled in, not by the size of the array.
  for (INT I = 0; I < Found; ++I)
    if (Families[I].Name() == Name) return std::make_unique<FontFamily>(Name.constData(), IPrivateFonts.get());
  return nullptr;
}

// A program without the font resources skips them.
void TGDIPlusCanvas::LoadPrivateFonts() {
  // Needs IPrivateFonts to exist already; FindPrivateFamily sees to that.
  for (const char* Resource : TeePrivateFontResources) {
    const std::unique_ptr<TStream> Stream(TeeFindResourceStream(QString::fromLatin1(Resource)));
    if (!Stream) continue;
    const TBytes Data = Stream->ReadBytes(Stream->Size() - Stream->Position());
    IPrivateFonts->AddMemoryFont(Data.data(), INT(Data.size()));
  }
}

// ---------------------------------------------------------------------------
// measuring

RectF TGDIPlusCanvas::MeasureText(const String& Text, bool Typographic) {
  // Stays an empty box when there is no surface or no font. Shadow and emboss are not included;
  // the callers add them. The typographic format leaves out the padding GDI+ otherwise puts around
  // a string.
  RectF Box;
  gdiplus::Graphics* G = GetGraphics();
  if (G && FGPFont)
    G->MeasureString(Text.constData(), INT(Text.size()), FGPFont.get(), PointF(0, 0),
                     Typographic ? StringFormat::GenericTypographic() : nullptr, &Box);
  return Box;
}

// The text's width is rounded before the effects are added: 40.6 with a shadow of 3 gives 41 + 3 =
// 44.
Integer TGDIPlusCanvas::MeasureWidth(const String& Text, bool Typographic) {
  return Integer(Round(MeasureText(Text, Typographic).Width)) + Integer(effectSizes(FFont).x);
}

Integer TGDIPlusCanvas::TextWidth(const String& St) { return MeasureWidth(St, UseTypoGraphicMeasure); }

Integer TGDIPlusCanvas::TextHeight(const String& St) {
  return Integer(Round(MeasureText(St, UseTypoGraphicMeasure).Height)) + Integer(effectSizes(FFont).y);
}

TPointFloat TGDIPlusCanvas::TextSize(const String& St) {
  const RectF Box = MeasureText(St, UseTypoGraphicMeasure);
  const TPointFloat Extra = effectSizes(FFont);
  return {Box.Width + Extra.x, Box.Height + Extra.y};
}

// Each edge is rounded, not the size, so the width can differ by one from TextWidth: X = 0.4 and a
// width of 10.3 give edges 0 and 11.
TRect TGDIPlusCanvas::TextBounds(float X, float Y, const String& Text) {
  const TPointFloat S = TextSize(Text);
  return {Integer(Round(X)), Integer(Round(Y)), Integer(Round(X + S.x)), Integer(Round(Y + S.y))};
}

// ---------------------------------------------------------------------------
// text

std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::CreateTextBrush(TColor AColor, float X, float Y, const String& Text) {
  // Both kinds of brush are built from FBrush, so the colour is written there first, and it stays
  // there after the call.
  FBrush->SetColor(AColor);
  if (IsBrushGradientVisible()) {
    const TRect R = TextBounds(X, Y, Text);
    return CreateBrush(FBrush, {float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)});
  }
  return CreatePlainBrush(FBrush, Transparency);
}

void TGDIPlusCanvas::drawPlainText(float X, float Y, const String& Text, TColor AColor) {
  FGPBrush.reset();
  FGPBrush = CreateTextBrush(AColor, X, Y, Text);
  if (gdiplus::Graphics* G = GetGraphics())
    G->DrawString(Text.constData(), INT(Text.size()), FGPFont.get(), PointF(X, Y), nullptr, FGPBrush.get());
}

void TGDIPlusCanvas::drawOutlineText(float X, float Y, const String& Text) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  FontFamily Family;
  FGPFont->GetFamily(&Family);
  GraphicsPath Path;
  // A path takes its font size in the surface's units, not in points: 12 points at 96 dpi are 12 *
  // 96 / 72 = 16.
  Path.AddString(Text.constData(), INT(Text.size()), &Family, FGPFont->GetStyle(),
                 REAL(FGPFont->GetSize() * G->GetDpiY() / PointsPerInch), PointF(X, Y), nullptr);
  AssignVisiblePenColor(FFont->OutLine(), FFont->OutLine()->Color());
  RectF Bounds;
  Path.GetBounds(&Bounds);
  if (PreparePenFill(Bounds)) G->DrawPath(FGPPen.get(), &Path);
  // the fill covers the inner half of the outline
  FGPBrush.reset();
  FGPBrush = CreateTextBrush(FFont->Color(), X, Y, Text);
  G->FillPath(FGPBrush.get(), &Path);
}

void TGDIPlusCanvas::drawTextShadow(TTeeShadow* Shadow, float X, float Y, const String& Text) {
  if (!Shadow->Visible() || Shadow->Size() == 0) return;
  float DX, DY;
  shadowOffset(Shadow, DX, DY);
  // Keeps the shadow in its own plain colour. TextOut assigns the font's brush to FBrush after the
  // shadows, so this does not carry over to the text itself.
  if (FBrush->HasGradient()) FBrush->Gradient()->SetVisible(false);
  drawPlainText(X + DX, Y + DY, Text, Shadow->Color());
  TBitmap* Buffer = BackBuffer();
  // The blur works on the back buffer's pixels. Without a buffer the sharp shadow just drawn is
  // the result.
  if (!Shadow->Smooth() || Shadow->SmoothBlur() == 0 || !Buffer) return;
  const TRect B = TextBounds(X + DX, Y + DY, Text);
  // Clips to the buffer: with a width of 200, bounds from 190 to 210 become 190 to 199. A shadow
  // wholly outside gives an empty or reversed box, which the next test drops.
  const TRect Inside{std::max(0, B.Left), std::max(0, B.Top), std::min(B.Right, Buffer->Width() - 1),
                     std::min(B.Bottom, Buffer->Height() - 1)};
  if (Inside.Left >= Inside.Right || Inside.Top >= Inside.Bottom) return;
  TBlurFilter Blur(nullptr);
  Blur.RGBA = true;
  Blur.Steps = Shadow->SmoothBlur();
  // The blur changes whatever is already inside the box, so the text must be drawn after its
  // shadows.
  Blur.Apply(Buffer, Inside);
}

void TGDIPlusCanvas::TextOut(Integer X, Integer Y, const String& Text) { TextOut(float(X), float(Y), Text); }

void TGDIPlusCanvas::TextOut(float X, float Y, const String& Text) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  // Turns the anchor into the top left corner that the rest of the method uses. For X = 100 and a
  // width of 40, right alignment starts at 60 and centred at 80; AlignCenterBottom also moves up
  // by the text's height.
  if (FTextAlign == AlignRight) {
    X -= MeasureWidth(Text, UseTypoGraphicMeasure);
  } else if (FTextAlign == AlignCenter) {
    X -= 0.5f * MeasureWidth(Text, UseTypoGraphicMeasure);
  } else if (FTextAlign == AlignCenterBottom) {
    const TPointFloat S = TextSize(Text);
    X -= 0.5f * S.x;
    Y -= S.y;
  }
  // the rotation goes in front of the world transform once, and the
  // transform (a group's, say) comes back afterwards
  std::unique_ptr<Matrix> Saved;
  // 360 has to count as level too: RotateLabel passes 360 - 0 for an unrotated label.
  if (ITextRotation != 0 && ITextRotation != 360) {
    PointF Centre(X, Y);
    // The pivot is a centre set beforehand, or else the aligned corner. For AlignCenter half the
    // width is added back, so the text turns about the X the caller gave.
    if (IUseTextCenter)
      Centre = PointF(float(ITextCenter.X + 1), float(ITextCenter.Y));
    else if (FTextAlign == AlignCenter)
      Centre = PointF(X + 0.5f * TextWidth(Text), Y);
    Saved = std::make_unique<Matrix>();
    G->GetTransform(Saved.get());
    Matrix Rotation;
    Rotation.RotateAt(REAL(ITextRotation), Centre);
    // Prepended, the rotation acts on the text's own coordinates before the transform in force.
    // Appended, Centre would be taken in already transformed coordinates and the text would swing
    // away.
    G->MultiplyTransform(&Rotation, MatrixOrderPrepend);
  }
  const TCanvasBackMode OldMode = FBackMode;
  // The background goes first, or it would cover the shadows and the text.
  if (OldMode != cbmTransparent) FillRect(TextBounds(X, Y, Text));
  drawTextShadow(FFont->Shadow(), X, Y, Text);
  drawTextShadow(FFont->Emboss(), X, Y, Text);
  // Has to follow the shadows, which recolour FBrush and hide its gradient.
  FBrush->Assign(FFont->Brush());
  if (FFont->HasOutLine() && FFont->OutLine()->Visible())
    drawOutlineText(X, Y, Text);
  else
    drawPlainText(X, Y, Text, FFont->Color());
  // Keeps the font's gradient and picture from filling the next shape. The colour is not put back:
  // FBrush still holds the text's.
  if (FBrush->HasGradient()) FBrush->Gradient()->SetVisible(false);
  if (FBrush->HasImageObject()) FBrush->SetImage(nullptr);
  SetBackMode(OldMode);
  if (Saved) G->SetTransform(Saved.get());
}

void TGDIPlusCanvas::RotateLabel(Integer X, Integer Y, const String& St, double RotDegree, bool AllowHTML) {
  // RotDegree runs counterclockwise while GDI+ turns clockwise, so 90 becomes 270. TextOut reads
  // the angle from this field, which is why it is reset to 0 below.
  ITextRotation = 360 - RotDegree;
  if (AllowHTML)
    TeeDrawHtml(this, X, Y, St);
  else
    TextOut(X, Y, St);
  ITextRotation = 0;
}

void TGDIPlusCanvas::TextOut3D(Integer X, Integer Y, Integer Z, const String& Text, bool AllowHTML) {
  // Replaces X and Y with the projected point; the text itself is drawn flat there, at its normal
  // size.
  Calc3DPos(X, Y, Z);
  if (AllowHTML)
    TeeDrawHtml(this, X, Y, Text);
  else
    TextOut(X, Y, Text);
}

// ---------------------------------------------------------------------------
// pictures

std::unique_ptr<gdiplus::Bitmap> TeeGPTransparentBitmap(TBitmap* Bitmap) {
  const Integer W = Bitmap->Width(), H = Bitmap->Height();
  auto Result = std::make_unique<gdiplus::Bitmap>(W, H, PixelFormat32bppARGB);
  TCanvas* Canvas = Bitmap->Canvas();
  // In fixed mode the flag bit is removed so that the value can equal a pixel: 0x020000FF becomes
  // 0x000000FF. Otherwise the bottom left pixel names the transparent colour.
  const TColor Transparent = Bitmap->TransparentMode() == tmFixed
                                 ? TColor(Bitmap->TransparentColor() & ~TransparentFlag)
                                 : Canvas->Pixels(0, H - 1);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      // Only an exact match becomes transparent; a pixel one shade off stays opaque.
      const TColor C = Canvas->Pixels(X, Y);
      Result->SetPixel(X, Y, Color(C == Transparent ? TransparentWhite : TGDIPlusCanvas::ToARGB(C, 255)));
    }
  return Result;
}

// A null result means there is nothing to draw, and DrawImage accepts it.
std::unique_ptr<gdiplus::Image> TGDIPlusCanvas::imageOf(TGraphic* Graphic, bool Transparent) {
  if (auto* B = dynamic_cast<TBitmap*>(Graphic)) {
    if (Transparent && B->Transparent()) return TeeGPTransparentBitmap(B);
    return gpBitmap(B);
  }
  if (dynamic_cast<TMetafile*>(Graphic)) return nullptr;  // metafiles record nothing: nothing to draw
  if (auto* Icon = dynamic_cast<TIcon*>(Graphic)) {
    TBitmap Pixels;
    TeeSetBitmapSize(&Pixels, Icon->Width(), Icon->Height());
    Pixels.Canvas()->Draw(0, 0, Icon);
    return gpBitmap(&Pixels);
  }
  TMemoryStream Bytes;
  Graphic->SaveToStream(&Bytes);
  // Saving leaves the position at the end, where the decoder would find no data.
  Bytes.SetPosition(0);
  TStreamAdapter Adapter(&Bytes);
  auto Decoded = std::make_unique<gdiplus::Bitmap>(static_cast<IStream*>(&Adapter));
  if (Decoded->GetLastStatus() != Ok) return nullptr;
  return Decoded;
}

void TGDIPlusCanvas::DrawImage(gdiplus::Image* Image, float X, float Y, float W, float H, bool Stretched,
                               float Angle) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G || !Image) return;
  G->SetInterpolationMode(StretchDrawQuality() == sqHigh ? InterpolationModeHighQuality
                                                         : InterpolationModeNearestNeighbor);
  std::unique_ptr<ImageAttributes> Attributes;
  if (Transparency < 255) {
    ColorMatrix M = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
    // This entry multiplies each pixel's alpha, so a picture's own transparency is kept: at
    // Transparency 128 an alpha of 200 becomes about 100. A value of 255 is opaque and needs no
    // attributes.
    M.m[3][3] = REAL(Transparency) / 255;
    Attributes = std::make_unique<ImageAttributes>();
    Attributes->SetColorMatrix(&M);
  }
  const RectF Dest(X, Y, W, H);
  // W and H count when the picture is blended, stretched or rotated. In the plain case GDI+ takes
  // the size from the picture itself.
  auto draw = [&] {
    if (Attributes)
      G->DrawImage(Image, Dest, 0, 0, REAL(Image->GetWidth()), REAL(Image->GetHeight()), UnitPixel,
                   Attributes.get());
    else if (Stretched || Angle != 0)
      G->DrawImage(Image, Dest);
    else
      G->DrawImage(Image, X, Y);
  };
  if (Angle == 0) {
    draw();
    return;
  }
  Matrix Rotation;
  // Turns about the middle of the target box: a 100 by 40 box at (10, 20) turns about (60, 40).
  Rotation.RotateAt(Angle, PointF(X + 0.5f * W, Y + 0.5f * H));
  Matrix Saved;
  G->GetTransform(&Saved);
  G->SetTransform(&Rotation);
  draw();
  G->SetTransform(&Saved);
}

void TGDIPlusCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic) return;
  // Draw ignores the bitmap's transparent colour, while StretchDraw and StretchRotate honour it.
  const std::unique_ptr<gdiplus::Image> Image = imageOf(Graphic, /*Transparent=*/false);
  DrawImage(Image.get(), float(X), float(Y), float(Graphic->Width()), float(Graphic->Height()), false, 0);
}

void TGDIPlusCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) { StretchRotate(Rect, Graphic, 0); }

void TGDIPlusCanvas::StretchRotate(const TRect& Rect, TGraphic* Graphic, float Angle) {
  if (!Graphic) return;
  const std::unique_ptr<gdiplus::Image> Image = imageOf(Graphic, /*Transparent=*/true);
  DrawImage(Image.get(), float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left),
            float(Rect.Bottom - Rect.Top), true, Angle);
}

// Dest must already have its final size, because the picture is scaled to whatever Dest measures.
// Source is only read.
void TGDIPlusCanvas::ResizeBitmap(TBitmap* Source, TBitmap* Dest) {
  gdiplus::Graphics G(Dest->Canvas()->Handle());
  const gdiplus::Bitmap Image(Source->Handle(), nullptr);
  G.SetInterpolationMode(InterpolationModeHighQuality);
  G.DrawImage(&Image, 0, 0, Dest->Width(), Dest->Height());
}
