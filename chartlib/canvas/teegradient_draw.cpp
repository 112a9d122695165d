// Drawing with a gradient: the entry points that hand the gradient to a
// canvas, and the three fills the gradient draws itself (radial rings, the
// turned fill and the sub-gradient overlay).
#include "chartlib/canvas/teegradient.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teecolors.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/alphafill.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr Integer MaxRadialSteps = 255;

struct TChannels {
  double R, G, B;
};

TChannels channelsOf(TColor C) {
  const TColor V = ColorToRGB(C);
  return {double(V & 0xFF), double((V >> 8) & 0xFF), double((V >> 16) & 0xFF)};
}

TColor packed(const TChannels& Start, double FR, double FG, double FB) {
  auto Byte_ = [](double V) { return gdi::BYTE(Integer(Round(V))); };
  return TColor(gdi::RGB(Byte_(Start.R + FR), Byte_(Start.G + FG), Byte_(Start.B + FB)));
}

}  // namespace

double TeeGradientBalanceCurve(Integer N, Integer Balance, Integer S) {
  return std::exp(std::log(double(N + 1) / double(S + 1)) * (Balance * 0.01 + 0.5));
}

void TCustomTeeGradient::Draw(TTeeCanvas* Canvas, const TRect& Rect, Integer RoundRectSize) {
  Canvas->Gradient()->Assign(this);
  if (RoundRectSize <= 0)
    Canvas->FillRect(Rect);
  else
    Canvas->RoundRect(Rect, RoundRectSize, RoundRectSize);
  if (FSub && FSub->Visible()) drawSubGradient(Canvas, Rect, RoundRectSize);
}

void TCustomTeeGradient::Draw(TTeeCanvas* Canvas, TFourPoints& P) {
  Canvas->Gradient()->Assign(this);
  Canvas->Pen()->SetStyle(psClear);
  Canvas->Polygon(P);
}

void TCustomTeeGradient::Draw(TCanvas3D* Canvas, TFourPoints& P, Integer Z) {
  for (TPoint& Pt : P) Pt = Canvas->Calculate3DPosition(Pt, Z);
  Draw(static_cast<TTeeCanvas*>(Canvas), P);
}

void TCustomTeeGradient::Draw(TCanvas3D* Canvas, const TPointArray& P, Integer Z, bool Is3D) {
  Canvas->Gradient()->Assign(this);
  if (Is3D)
    Canvas->Polygon(Canvas->Calc3DPoints(P, Z));
  else
    Canvas->Polygon(P);
}

namespace {

// The radial fill's rings: ring N (S down to 0) is the ellipse of half axes
// N FX, N FY about (CX, CY), in colour N of S0 steps from the start colour.
struct TRadialRings {
  TRadialRings(const TCustomTeeGradient& G, const TRect& R, Integer Steps)
      : Start(channelsOf(G.StartColor())), End(channelsOf(G.EndColor())), Balance(G.Balance()), S0(Steps) {
    const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
    FX = W * 0.5 / S0;
    FY = H * 0.5 / S0;
    S = (W % 2 != 0 || H % 2 != 0) ? S0 - 1 : S0;
    CX = G.RadialX() + 1 + (R.Left + R.Right) * 0.5;
    CY = G.RadialY() + 1 + (R.Top + R.Bottom) * 0.5;
    while (Innermost <= S && (Box(Innermost).Width() < 2 || Box(Innermost).Height() < 2)) ++Innermost;
  }
  TRect Box(Integer N) const {
    return {Integer(Round(CX - N * FX)), Integer(Round(CY - N * FY)), Integer(Round(CX + N * FX)),
            Integer(Round(CY + N * FY))};
  }
  TColor Color(Integer N) const {
    const TChannels Delta{End.R - Start.R, End.G - Start.G, End.B - Start.B};
    if (Balance == 50) return packed(Start, Delta.R / S0 * N, Delta.G / S0 * N, Delta.B / S0 * N);
    const double F = TeeGradientBalanceCurve(N, Balance, S);
    return packed(Start, F * Delta.R, F * Delta.G, F * Delta.B);
  }

  TChannels Start, End;
  Integer Balance, S0, S;
  double FX, FY, CX, CY;
  // the first ring whose ellipse paints: a box less than two pixels across
  // holds no pixel
  Integer Innermost = 1;
};

// The rings as ellipses painted from the outside in: what a metafile keeps.
void paintRings(TTeeCanvas* Canvas, const TRadialRings& Rings, const TRect& R, TColor EndColor) {
  TTeePen* Pen = Canvas->Pen();
  TTeeBrush* Brush = Canvas->Brush();
  const TPenStyle OldPenStyle = Pen->Style();
  const TColor OldBrushColor = Brush->Color();
  const gdi::HDC DC = Canvas->Handle();
  gdi::HGDIOBJ OldBrush = nullptr;
  const TScopeExit Restore([&] {
    if (OldBrush) gdi::SelectObject(DC, OldBrush);
    Pen->SetStyle(OldPenStyle);
    Brush->SetColor(OldBrushColor);
  });
  Pen->SetStyle(psClear);
  Brush->SetColor(EndColor);
  Canvas->FillRect(R);
  const TSetDCColorProc SetDCBrushColor = TeeSetDCBrushColorProc();
  if (SetDCBrushColor) OldBrush = gdi::SelectObject(DC, gdi::GetStockObject(gdi::DC_BRUSH));
  for (Integer N = Rings.S; N >= 0; --N) {
    const TColor C = Rings.Color(N);
    if (SetDCBrushColor)
      SetDCBrushColor(DC, gdi::COLORREF(C));
    else
      Brush->SetColor(C);
    const TRect Box = Rings.Box(N);
    Canvas->Ellipse(Box.Left, Box.Top, Box.Right, Box.Bottom);
  }
}

// The pixel of a 32-bit row for a colour.
Cardinal rowPixel(TColor C) {
  return 0xFF000000u | ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}

// The rings as one image of R: each pixel in the colour of the innermost
// ring whose ellipse holds the pixel (ring N holds it when N² is at least
// its squared distance in ring units), the end colour outside them all.
// Each half row is walked outward from the centre column, so the ring only
// grows along it; the rings are symmetric about the centre, so a column or
// row whose mirror is already done is copied from it.
std::unique_ptr<TBitmap> ringImage(const TRadialRings& Rings, const TRect& R) {
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(pf32bit);
  Image->SetSize(W, H);
  std::vector<Cardinal> Colors(size_t(Rings.S) + 2);
  for (Integer N = 0; N <= Rings.S; ++N) Colors[size_t(N)] = rowPixel(Rings.Color(N));
  Colors.back() = rowPixel(packed(Rings.End, 0, 0, 0));
  // the pixel the ellipses are painted symmetrically about (X and 2 CX - X
  // alike), and each column's squared distance from it in ring units
  const double CX = Rings.CX - 1 - R.Left, CY = Rings.CY - 1 - R.Top;
  const Integer MirrorX = Integer(Round(2 * CX)), MirrorY = Integer(Round(2 * CY));
  std::vector<double> DX2(static_cast<size_t>(W));
  for (Integer X = 0; X < W; ++X) DX2[size_t(X)] = std::pow((X - CX) / Rings.FX, 2);
  const Integer Centre = std::clamp<Integer>(Integer(std::ceil(CX)), 0, W);
  const TRGBAArray Rows = TeeCalcScanLinesRGBA(Image.get());
  for (Integer Y = 0; Y < H; ++Y) {
    Cardinal* Row = reinterpret_cast<Cardinal*>(Rows[size_t(Y)]);
    if (const Integer Done = MirrorY - Y; Done >= 0 && Done < Y) {
      std::copy_n(reinterpret_cast<const Cardinal*>(Rows[size_t(Done)]), W, Row);
      continue;
    }
    const double DY2 = std::pow((Y - CY) / Rings.FY, 2);
    auto Walk = [&](Integer From, Integer Step, Integer Stop) {
      Integer N = Rings.Innermost;
      for (Integer X = From; X != Stop; X += Step) {
        const double D2 = DX2[size_t(X)] + DY2;
        while (N <= Rings.S && double(N) * N < D2) ++N;
        Row[X] = Colors[size_t(N)];
      }
    };
    Walk(Centre, 1, W);
    Integer X = Centre - 1;
    for (; X >= 0 && MirrorX - X < W; --X) Row[X] = Row[MirrorX - X];
    Walk(X, -1, -1);
  }
  return Image;
}

}  // namespace

void TCustomTeeGradient::DrawRadial(TTeeCanvas* Canvas, const TRect& Rect) {
  const TRect R = TeeNormalizedRect(Rect);
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
  const Integer S0 = std::min(MaxRadialSteps, std::max(W, H));
  // nothing to fill, and the step sizes below would divide by zero
  if (S0 <= 0) return;
  const TRadialRings Rings(*this, R, S0);
  // a metafile keeps the ellipses; so does a fill larger than any picture
  // the platform makes (a figure a stored chart made that large)
  if (Canvas->Metafiling() || !GraphicSizeFits(W, H, /*BitsPerPixel=*/32)) {
    Canvas->ClipRectangle(R);
    TTeeGradient* CanvasGradient = Canvas->Gradient();
    const bool WasVisible = CanvasGradient->Visible();
    CanvasGradient->SetVisible(false);
    paintRings(Canvas, Rings, R, EndColor());
    CanvasGradient->SetVisible(WasVisible);
    Canvas->UnClipRectangle();
  } else {
    // A quarter of a million pixels' rings painted one ellipse at a time
    // cost twenty times the image.  Under a paint blend the overlapping
    // rings would each be blended: the image is blended once instead.
    const std::unique_ptr<TBitmap> Image = ringImage(Rings, R);
    const gdi::HDC DC = Canvas->Handle(), Source = Image->Canvas()->Handle();
    if (const gdi::BYTE DestAlpha = gdi::GetDCPaintBlend(DC)) {
      gdi::BLENDFUNCTION Blend;
      Blend.SourceConstantAlpha = gdi::BYTE(255 - DestAlpha);
      gdi::AlphaBlend(DC, R.Left, R.Top, W, H, Source, 0, 0, W, H, Blend);
    } else {
      gdi::BitBlt(DC, R.Left, R.Top, W, H, Source, 0, 0, gdi::SRCCOPY);
    }
  }
  if (FSub && FSub->Visible()) drawSubGradient(Canvas, Rect, 0);
}

bool TCustomTeeGradient::DrawRotated(TTeeCanvas* Canvas, const TRect& Rect) {
  // in doubles: the sides of a stored chart's figure may pass Integer
  const double W = double(Rect.Right) - Rect.Left, H = double(Rect.Bottom) - Rect.Top;
  const double A = (360 - double(FAngle)) * DegToRad;
  const double S = std::sin(A), C = std::cos(A);
  const double Sign = S * C > 0 ? 1 : -1;
  const Int64 Wide = std::abs(Round(W * C + Sign * H * S)) + 2, High = std::abs(Round(W * S + Sign * H * C)) + 2;
  if (!GraphicSizeFits(Wide, High, /*BitsPerPixel=*/32)) return false;
  const Integer BW = Integer(Wide), BH = Integer(High);
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetSize(BW, BH);
  {
    TTeeCanvas3D Flat;
    Flat.SetUseBuffer(false);
    Flat.InitWindow(Bitmap->Canvas(), nullptr, clWhite, /*Is3D=*/false, TeeSizeRect(BW, BH));
    const Integer SavedAngle = FAngle;
    const TScopeExit RestoreAngle([&] { FAngle = SavedAngle; });
    FAngle = 0;
    Draw(&Flat, TeeSizeRect(BW, BH), 0);
  }
  if (TTeeRotateGradientProc Rotate = TeeRotateGradientBitmap()) Rotate(this, Bitmap.get());
  Canvas->ClipRectangle(Rect);
  Canvas->Draw(Rect.Left - (Bitmap->Width() - Integer(W)) / 2, Rect.Top - (Bitmap->Height() - Integer(H)) / 2,
               Bitmap.get());
  Canvas->UnClipRectangle();
  return true;
}

void TCustomTeeGradient::drawSubGradient(TTeeCanvas* Canvas, const TRect& Rect, Integer RoundRectSize) {
  TSubGradient* Sub = FSub;
  TTeeBlend* Blend = Canvas->BeginBlending(Rect, Sub->Transparency());
  const TScopeExit End([&] { Canvas->EndBlending(Blend); });
  if (Sub->Direction() == gdRadial)
    Sub->DrawRadial(Canvas, Rect);
  else
    Sub->Draw(Canvas, Rect, RoundRectSize);
}
