/*
 * Holds the settings of a shape's shadow, paints that shadow on a canvas, and provides the pixel
 * code for a blurred one. Each draw call places the shape at its shadow position, then tries to
 * paint it translucently in one go; where that is refused, it brackets the canvas's own shadow
 * painting between BeginBlend and EndBlend. Those two share ITransp and IBlend, so they must run
 * as a pair on the same object. The smooth shadow draws the shape in its colour on a white work
 * bitmap, blurs it in two passes, and multiplies the result into the target, where white changes
 * nothing.
 */
#include "chartlib/canvas/teeshadow.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <typeinfo>

// A new shadow is visible but has size 0, so ShouldDraw stays false until a size is set.
TTeeShadow::TTeeShadow(TNotifyEvent AOnChange) {
  InitDefaults(true, clSilver, 0);
  IOnChange = AOnChange;
}

// Colour, sizes and visibility use a Stored test instead of a fixed default, because InitDefaults
// can give each object its own defaults for them.
void TTeeShadow::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Clip", &TTeeShadow::Clip, &TTeeShadow::SetClip).Default(false);
  Props.Add("Color", &TTeeShadow::Color, &TTeeShadow::SetColor).Idents(ColorIdents()).Stored(&TTeeShadow::isColorStored);
  Props.Add("Direction", &TTeeShadow::Direction, &TTeeShadow::SetDirection).Default(sdRightBottom);
  Props.Add("HorizSize", &TTeeShadow::HorizSize, &TTeeShadow::SetHorizSize).Stored(&TTeeShadow::isHorizSizeStored);
  Props.Add("Smooth", &TTeeShadow::Smooth, &TTeeShadow::SetSmooth).Default(true);
  Props.Add("SmoothBlur", &TTeeShadow::SmoothBlur, &TTeeShadow::SetSmoothBlur).Default(0);
  Props.Add("Transparency", &TTeeShadow::Transparency, &TTeeShadow::SetTransparency).Default(50);
  Props.Add("VertSize", &TTeeShadow::VertSize, &TTeeShadow::SetVertSize).Stored(&TTeeShadow::isVertSizeStored);
  Props.Add("Visible", &TTeeShadow::Visible, &TTeeShadow::SetVisible).Stored(&TTeeShadow::isVisibleStored);
}

// Copies the fields directly rather than through the setters, so IOnChange does not fire. The
// target keeps its own callback and its own Default values. A source of another type goes to the
// base class.
void TTeeShadow::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TTeeShadow*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FClip = S->FClip;
  FColor = S->FColor;
  FDirection = S->FDirection;
  FHorizSize = S->FHorizSize;
  FSmooth = S->FSmooth;
  FSmoothBlur = S->FSmoothBlur;
  FTransparency = S->FTransparency;
  FVertSize = S->FVertSize;
  FVisible = S->FVisible;
}

// Sets each value together with the default it is compared against, without notifying. Both sizes
// share the one DefaultSize.
void TTeeShadow::InitDefaults(bool AVisible, TColor AColor, Integer ASize) {
  FVisible = DefaultVisible = AVisible;
  FColor = DefaultColor = AColor;
  FHorizSize = FVertSize = DefaultSize = ASize;
}

// One nonzero offset is enough: a shadow moved only sideways is still drawn.
bool TTeeShadow::ShouldDraw() const { return FVisible && (FHorizSize != 0 || FVertSize != 0); }

template <class T>
void TTeeShadow::setValue(T& Field, T Value) {
  // Setting the value already held does not notify, so repeated assignments cost the owner
  // nothing.
  if (Field == Value) return;
  Field = Value;
  DoChanged();
}

void TTeeShadow::SetClip(bool Value) { setValue(FClip, Value); }
void TTeeShadow::SetColor(TColor Value) { setValue(FColor, Value); }
void TTeeShadow::SetDirection(TShadowDirection Value) { setValue(FDirection, Value); }
// The limit is applied before the comparison, so a value that is cut back to the current size
// counts as no change.
void TTeeShadow::SetHorizSize(Integer Value) { setValue(FHorizSize, TeeLimitPixels(Value)); }
void TTeeShadow::SetVertSize(Integer Value) { setValue(FVertSize, TeeLimitPixels(Value)); }
void TTeeShadow::SetSmooth(bool Value) { setValue(FSmooth, Value); }
void TTeeShadow::SetSmoothBlur(Integer Value) { setValue(FSmoothBlur, Value); }
void TTeeShadow::SetTransparency(TTeeTransparency Value) { setValue(FTransparency, Value); }
void TTeeShadow::SetVisible(bool Value) { setValue(FVisible, Value); }

Integer TTeeShadow::Size() const { return std::max(std::abs(FHorizSize), std::abs(FVertSize)); }

// Goes through both setters, so a change on both axes notifies twice, the first time with only the
// horizontal size updated.
void TTeeShadow::SetSize(Integer Value) {
  SetHorizSize(Value);
  SetVertSize(Value);
}

void TTeeShadow::DoChanged() {
  if (IOnChange) IOnChange(this);
}

// ---------------------------------------------------------------------------
// drawing

namespace {

// The area a canvas without alpha saves for blending the shadow of Rect.
TRect blendArea(const TTeeShadow& S, const TRect& Rect, double Angle) {
  TRect R;
  if (S.Smooth()) {
    R = Rect;
    // Twice the offset on each side leaves room for the shadow in whichever direction it falls:
    // Left 10, Right 110 and a size of 4 give 2 to 118.
    InflateRect(R, 2 * std::abs(S.HorizSize()), 2 * std::abs(S.VertSize()));
  } else {
    R = ShadowRect(Rect, S.Direction(), S.HorizSize(), S.VertSize());
  }
  // A turned area is no longer upright, so the upright bounds of its four corners are used.
  return Angle != 0 ? TeePolygonBounds(RotateRect(R, Angle)) : R;
}

// Every pixel a shadow of Bounds reaches with the canvas's pen: a wide pen
// strays half its width outside, and a polygon's outline covers its last
// column and row.
TRect paintedExtent(TCanvas3D* ACanvas, TRect Bounds, bool Polygon) {
  const Integer Width = ACanvas->Pen()->Width();
  // Grows by the whole pen width on each side, more than the half that strays: width 3 adds 3
  // pixels, width 1 adds none.
  const Integer Grow = Width > 1 ? Width : 0;
  InflateRect(Bounds, Grow, Grow);
  if (Polygon) {
    ++Bounds.Right;
    ++Bounds.Bottom;
  }
  return Bounds;
}

// A translucent, unblurred shadow on the GDI canvas painted straight over
// what is there, each pixel as saving the background (Area), painting the
// shadow opaquely and blending the copy back would leave it: the copies were
// most of a chart's value marks.  Only the GDI canvas itself: a derived one
// may draw its shapes otherwise.  False, with nothing drawn, where the blend
// is needed.
template <class TShape>
bool paintTranslucent(const TTeeShadow& S, TCanvas3D* ACanvas, const TRect& Area, const TRect& Extent,
                      TShape Shape) {
  // Compares the exact type, which a dynamic_cast would not do; it also makes the static_cast
  // below valid.
  if (typeid(*ACanvas) != typeid(TTeeCanvas3D)) return false;
  if (S.Color() == clNone || (S.HorizSize() == 0 && S.VertSize() == 0)) return false;
  if (S.Smooth() && static_cast<TTeeCanvas3D*>(ACanvas)->BackBuffer()) return false;  // blurred
  if (S.Transparency() == 0 && ACanvas->Transparency == 0) return false;      // opaque
  // the brush TCanvas3D::DrawShadow paints with, for the checks
  ACanvas->Brush()->SetColor(S.Color());
  ACanvas->Brush()->SetStyle(bsSolid);
  // The canvas's own transparency and the shadow's are combined into one value here, since this
  // path makes a single blended paint.
  if (!TeeBeginBlendedPaint(ACanvas, Area, Extent, TeeNestedTransparency(ACanvas->Transparency, S.Transparency())))
    return false;
  // Ends the blended paint on leaving the scope, also when Shape throws.
  const TScopeExit End([ACanvas] { TeeEndBlendedPaint(ACanvas); });
  Shape();
  return true;
}

}  // namespace

// False means there is nothing to draw, for want of a colour or an offset. True means the caller
// paints and then calls EndBlend, even for an opaque shadow, where no blend is opened.
bool TTeeShadow::BeginBlend(TCanvas3D* ACanvas, const TRect& Rect, double Angle) {
  if (FColor == clNone || (FHorizSize == 0 && FVertSize == 0)) return false;
  ITransp = Byte(FTransparency != 0 ? FTransparency : ACanvas->Transparency);
  if (ITransp == 0) return true;
  // A canvas with alpha gets an empty rectangle, as it needs no saved background area.
  const TRect R = ACanvas->SupportsAlpha() ? TRect{} : blendArea(*this, Rect, Angle);
  // the shadow's own transparency, even when ITransp came from the canvas
  IBlend = ACanvas->BeginBlending(R, FTransparency);
  return true;
}

// Tests the ITransp left by BeginBlend, not the current property, so it closes a blend exactly
// when one was opened.
void TTeeShadow::EndBlend(TCanvas3D* ACanvas) {
  if (ITransp == 0) return;
  // IBlend is cleared before the blend is ended, so no stale pointer stays behind.
  TTeeBlend* Blend = std::exchange(IBlend, nullptr);
  ACanvas->EndBlending(Blend);
}

void TTeeShadow::Draw(TCanvas3D* ACanvas, const TRect& Rect, Integer RoundSize, double Angle) {
  TTeePen* Pen = ACanvas->Pen();
  // The pen belongs to the canvas and is shared with later drawing, so its style and colour are
  // put back at the end.
  const TPenStyle SavedStyle = Pen->Style();
  const TColor SavedColor = Pen->Color();
  const TRect R = ShadowRect(Rect, FDirection, FHorizSize, FVertSize);
  const TFourPoints P = RotateRect(R, Angle);
  auto Shape = [&] {
    if (Angle != 0)
      ACanvas->DrawShadow(this, TeePolygonBounds(P), /*IsEllipse=*/false, RoundSize, P, 0, 0, 360);
    else
      ACanvas->DrawShadow(this, R, /*IsEllipse=*/false, RoundSize, {}, 0, 0, 360);
  };
  const TRect Extent = Angle != 0 ? paintedExtent(ACanvas, TeePolygonBounds(P), /*Polygon=*/true)
                                  : paintedExtent(ACanvas, R, /*Polygon=*/false);
  // The order matters: BeginBlend runs only when the direct paint drew nothing, so the shadow is
  // not laid down twice.
  if (!paintTranslucent(*this, ACanvas, blendArea(*this, Rect, Angle), Extent, Shape) &&
      BeginBlend(ACanvas, Rect, Angle)) {
    Shape();
    EndBlend(ACanvas);
  }
  Pen->SetStyle(SavedStyle);
  Pen->SetColor(SavedColor);
}

// Moves the points by the signed sizes themselves; Direction plays no part in where the polygon
// lands.
void TTeeShadow::Draw(TCanvas3D* ACanvas, std::span<const TPoint> P) {
  TPointArray Moved(P.begin(), P.end());
  for (TPoint& Pt : Moved) {
    Pt.X += FHorizSize;
    Pt.Y += FVertSize;
  }
  const TRect R = ACanvas->SupportsAlpha() ? TRect{} : TeePolygonBounds(Moved);
  auto Shape = [&] { ACanvas->DrawShadow(this, R, /*IsEllipse=*/false, 0, Moved, 0, 0, 360); };
  if (paintTranslucent(*this, ACanvas, blendArea(*this, R, 0),
                       paintedExtent(ACanvas, TeePolygonBounds(Moved), /*Polygon=*/true), Shape))
    return;
  if (!BeginBlend(ACanvas, R, 0)) return;
  Shape();
  EndBlend(ACanvas);
}

void TTeeShadow::DrawEllipse(TCanvas3D* ACanvas, const TRect& Rect, double DonutPercent, double StartAngle,
                             double EndAngle) {
  const TRect R = ShadowRect(Rect, FDirection, FHorizSize, FVertSize);
  // R is already the shifted rectangle, while the blend areas below start from the unshifted Rect
  // and work out the shift themselves.
  auto Shape = [&] { ACanvas->DrawShadow(this, R, /*IsEllipse=*/true, 0, {}, DonutPercent, StartAngle, EndAngle); };
  if (paintTranslucent(*this, ACanvas, blendArea(*this, Rect, 0), paintedExtent(ACanvas, R, /*Polygon=*/false),
                       Shape))
    return;
  if (!BeginBlend(ACanvas, Rect, 0)) return;
  Shape();
  EndBlend(ACanvas);
}

// The base constructor has already stored the callback, so these setters can notify while the
// object is still being built. DefaultVisible follows the new value, so that hidden counts as the
// default.
TTeeEmboss::TTeeEmboss(TNotifyEvent AOnChange) : TTeeShadow(AOnChange) {
  SetVisible(false);
  DefaultVisible = false;
  SetDirection(sdLeftTop);
}

// Matches the direction set in the constructor; the default must change along with it.
void TTeeEmboss::DescribeProperties(TPropertyTable& Props) { Props.Override("Direction").Default(sdLeftTop); }

// The centre case grows the rectangle on all sides, using magnitudes; the others move it at
// unchanged size, and a negative size reverses the move. With H 3 and V 2, {10, 10, 50, 40}
// becomes {7, 8, 53, 42} for sdCenter and {13, 12, 53, 42} for sdRightBottom.
TRect ShadowRect(const TRect& R, TShadowDirection Direction, Integer H, Integer V) {
  switch (Direction) {
    case sdCenter: return {R.Left - std::abs(H), R.Top - std::abs(V), R.Right + std::abs(H), R.Bottom + std::abs(V)};
    case sdLeftTop: return {R.Left - H, R.Top - V, R.Right - H, R.Bottom - V};
    case sdLeftBottom: return {R.Left - H, R.Top + V, R.Right - H, R.Bottom + V};
    case sdRightTop: return {R.Left + H, R.Top - V, R.Right + H, R.Bottom - V};
    case sdRightBottom: break;
  }
  return {R.Left + H, R.Top + V, R.Right + H, R.Bottom + V};
}

// Turns the corners about the centre by Angle degrees, counter-clockwise on a screen whose Y runs
// down, keeping their order from the top left. For {0, 0, 10, 20} at 90 degrees the centre is (5,
// 10) and corner (0, 0) moves to (-5, 15).
TFourPoints RotateRect(const TRect& R, double Angle) {
  const Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  const double A = Angle * std::numbers::pi / 180;
  const double S = std::sin(A), C = std::cos(A);
  const TFourPoints Corners{TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom},
                            TPoint{R.Left, R.Bottom}};
  TFourPoints Result;
  for (int I = 0; I < 4; ++I) {
    const double X = Corners[I].X - CX, Y = Corners[I].Y - CY;
    Result[I] = {CX + Integer(Round(X * C + Y * S)), CY + Integer(Round(-X * S + Y * C))};
  }
  return Result;
}

// ---------------------------------------------------------------------------
// smooth shadow and blur

bool TeeDrawSmoothShadow(TTeeShadow* Shadow, TBitmap* Buffer, TCanvas* ClipCanvas, const TRect& Rect,
                         bool IsEllipse, Integer RoundSize, std::span<const TPoint> Points, double DonutPercent) {
  const Integer B = Shadow->BlurSize;
  TPointArray Shifted(Points.begin(), Points.end());
  // the sides in 64 bits: a shape a stored chart made may pass Integer
  const bool Polygon = !Shifted.empty();
  const TRect Box = Polygon ? TeePolygonBounds(Shifted) : Rect;
  // Only a polygon's box is widened by the blur size; a rectangle is used as given, and the shape
  // is drawn inset within it.
  const Int64 Grow = Polygon ? B : 0;
  const Int64 Wide = std::max<Int64>(1, Int64(Box.Right) - Box.Left + Grow),
              High = std::max<Int64>(1, Int64(Box.Bottom) - Box.Top + Grow);
  // Checked before the narrowing to Integer and before any bitmap is made; false means nothing was
  // drawn.
  if (!GraphicSizeFits(Wide, High, /*BitsPerPixel=*/32)) return false;
  const Integer W = Integer(Wide), H = Integer(High);
  // Moves the points into the bitmap's own coordinates, the leftmost and topmost landing on 1.
  for (TPoint& P : Shifted) {
    P.X += 1 - Box.Left;
    P.Y += 1 - Box.Top;
  }
  TBitmap Shape;
  Shape.SetSize(W, H);
  TCanvas* C = Shape.Canvas();
  // a new bitmap is black here; the blur reads white as "no shadow"
  C->Brush()->SetColor(clWhite);
  C->FillRect(TeeSizeRect(W, H));
  // The inset of half the blur size leaves a white border for the blur to spread into.
  TRect I{B / 2, B / 2, W - B / 2, H - B / 2};
  C->Brush()->SetColor(Shadow->Color());
  C->Pen()->SetStyle(psClear);
  if (!Shifted.empty()) {
    C->Polygon(Shifted);
  } else if (IsEllipse) {
    C->Ellipse(I);
    // The hole is made by painting white, the "no shadow" colour, over the middle. With 60 percent
    // and a width of 200 the inset is 40 * 200 * 0.005 = 40 on each side, leaving about 120.
    if (DonutPercent != 0) {
      C->Brush()->SetColor(clWhite);
      InflateRect(I, -Integer(Round((100 - DonutPercent) * Rect.Width() * 0.005)),
                  -Integer(Round((100 - DonutPercent) * Rect.Height() * 0.005)));
      C->Ellipse(I);
    }
  } else if (RoundSize != 0) {
    C->RoundRect(I.Left, I.Top, I.Right, I.Bottom, RoundSize, RoundSize);
  } else {
    C->FillRect(I);
  }
  TeeSmoothBlur(&Shape, Buffer, Rect.Left, Rect.Top, W, H, B, Shadow->SmoothBlur(), ClipCanvas, Shadow->Clip());
  return true;
}

// Returns 2 * Radius + 1 symmetric weights with 100000 in the middle. They do not add up to a
// fixed total, so the user divides by the sum of those applied. Radius 0 gives the middle weight
// alone, and the loop that divides by Radius does not run.
std::vector<Integer> TeeBlurWeights(Integer Radius, double Amount) {
  Radius = std::max(0, Radius);
  const Integer N = 2 * Radius + 1;
  std::vector<Integer> W(N);
  W[Radius] = 100000;
  // a stored amount may be any integer: at -180 or below the base is no
  // number, and below -80 the weights would grow away from the middle past
  // any integer, so none is taken above the middle's
  const float Q = float((std::max(Amount, -179.0) + 180) * 0.01);
  // Fills both halves from the ends inwards. Radius 2 and Amount 0 give Q = 1.8 and the weights
  // 30864, 74536, 100000, 74536, 30864.
  for (Integer I = 0; I < Radius; ++I) {
    const float Exponent = -float((I - Radius) * (I - Radius)) / float(Radius);
    W[I] = W[N - 1 - I] = Integer(std::nearbyint(std::min(float(std::pow(Q, Exponent)) * 100000.0f, 100000.0f)));
  }
  return W;
}

namespace {

// The bytes of pixel X of a 24- or 32-bit row.
struct TShadowRows {
  // Pointers into the bitmap's own pixels, so the bitmap must outlive this object and keep its
  // format.
  std::vector<Byte*> Rows;
  Integer Step = 3;
  Byte* at(Integer X, Integer Y) const { return Rows[Y] + X * Step; }
};

TShadowRows shadowRowsOf(TBitmap* B, bool Deep) {
  TShadowRows R;
  R.Step = Deep ? 4 : 3;
  if (Deep)
    for (TRGBA* Row : TeeCalcScanLinesRGBA(B)) R.Rows.push_back(reinterpret_cast<Byte*>(Row));
  else
    for (TRGB* Row : TeeCalcScanLines(B)) R.Rows.push_back(reinterpret_cast<Byte*>(Row));
  return R;
}

bool deepPixels(TBitmap* B) { return TeeBitsPerPixel(B->Canvas()->Handle()) == 32; }

}  // namespace

// Blurs the top left Width x Height part of Source. With Dest, the result is multiplied into it at
// (DX, DY); without, it replaces the pixels of Source, which works in place because the second
// pass reads only the table.
void TeeSmoothBlur(TBitmap* Source, TBitmap* Dest, Integer DX, Integer DY, Integer Width, Integer Height,
                   Integer Radius, double Amount, TCanvas* Canvas, bool ClipTest) {
  if (Width <= 0 || Height <= 0) return;
  const std::vector<Integer> W = TeeBlurWeights(Radius, Amount);
  Radius = std::max(0, Radius);
  const Integer N = Integer(W.size());
  const TShadowRows Src = shadowRowsOf(Source, deepPixels(Source));
  // Skips the part that would fall left of or above Dest: DX = -5 starts at column 5.
  const Integer X0 = DX < 0 ? -DX : 0, Y0 = DY < 0 ? -DY : 0;
  Integer X1 = Width - 1, Y1 = Height - 1;
  if (Dest) {
    // Stops at the right edge of Dest: Width 40 at DX 80 in a Dest 100 wide gives X1 = 19, which
    // lands on column 99.
    X1 = Width + DX < Dest->Width() ? Width - 1 : Dest->Width() - DX - 1;
    if (Height + DY < Dest->Height())
      Y1 = Height + DY < 0 ? 0 : Height - 1;
    else
      Y1 = Dest->Height() - DY - 1;
  }
  X1 = std::min(X1, Width - 1);
  Y1 = std::min(Y1, Height - 1);
  // Also catches a shadow wholly outside Dest, before the table is allocated.
  if (X0 > X1 || Y0 > Y1) return;

  // horizontal pass into a Height x Width table
  std::vector<TRGB> Table(size_t(Width) * Height);
  auto TableRow = [&](Integer Y) { return reinterpret_cast<Byte*>(&Table[size_t(Y) * Width]); };
  // The pixel size is a template argument, so the inner loop is compiled with a constant step for
  // each format.
  auto Horizontal = [&]<int Step>() {
    for (Integer Y = Y0; Y <= Y1; ++Y) {
      const Byte* In = Src.Rows[Y];
      Byte* Out = TableRow(Y);
      for (Integer X = X0; X <= X1; ++X) {
        Integer I = X - Radius, J = 0;
        // A window reaching past the left edge drops its first weights, so the rest stay aligned:
        // X 1 with Radius 3 starts at pixel 0 with weight 2.
        if (I < 0) {
          J = -I;
          I = 0;
        }
        Int64 C0 = 0, C1 = 0, C2 = 0, Total = 0;
        for (const Byte* P = In + I * Step; J < N && I < Width; ++I, ++J, P += Step) {
          C0 += Int64(W[J]) * P[0];
          C1 += Int64(W[J]) * P[1];
          C2 += Int64(W[J]) * P[2];
          // Counts only the weights used, so a window cut off at an edge still yields a true
          // average and does not darken.
          Total += W[J];
        }
        if (Total == 0) continue;
        // a double quotient of two integers below 2^53 truncates exactly, and
        // divides several times faster than a 64-bit integer division
        const double T = double(Total);
        Byte* O = Out + X * 3;
        O[0] = Byte(double(C0) / T);
        O[1] = Byte(double(C1) / T);
        O[2] = Byte(double(C2) / T);
      }
    }
  };
  if (Src.Step == 4)
    Horizontal.template operator()<4>();
  else
    Horizontal.template operator()<3>();

  // vertical pass: the window depends on the row alone, so whole table rows
  // are summed at once
  const TShadowRows Dst = Dest ? shadowRowsOf(Dest, deepPixels(Dest)) : TShadowRows{};
  // Left null when no clip test is wanted, which spares the per-pixel call below.
  const gdi::HDC DC = ClipTest && Canvas ? Canvas->Handle() : nullptr;
  // Counts channel values, three per column, and the sums start at column X0, not 0.
  const Integer Span = 3 * (X1 - X0 + 1);
  std::vector<Int64> Sums(Span);
  for (Integer Y = Y0; Y <= Y1; ++Y) {
    Integer I = Y - Radius, J = 0;
    if (I < 0) {
      J = -I;
      I = 0;
    }
    // the window ends at Y1 - (first row read): kept, the shadows look so
    const Integer Last = std::min(Y1 - I, N);
    std::fill(Sums.begin(), Sums.end(), 0);
    Int64 Total = 0;
    // With Radius 2 and Y1 9, row 5 reads rows 3 to 7 with all five weights, while row 9 reads
    // only rows 7 and 8.
    for (; J < Last; ++I, ++J) {
      const Byte* In = TableRow(I) + 3 * X0;
      const Int64 Weight = W[J];
      for (Integer K = 0; K < Span; ++K) Sums[K] += Weight * In[K];
      Total += Weight;
    }
    // No weight applied means no average; the row is left as it was rather than divided by zero.
    if (Total == 0) continue;
    const double T = double(Total);
    for (Integer X = X0; X <= X1; ++X) {
      // Clipping is tested in the target's coordinates, hence the added offset.
      if (DC && !gdi::PtVisible(DC, X + DX, Y + DY)) continue;
      const Int64* S = &Sums[3 * (X - X0)];
      Byte* P = Dest ? Dst.at(X + DX, Y + DY) : Src.at(X, Y);
      // Over Dest the average acts as a factor from 0 to 1: 255 keeps the pixel, and 128 turns 200
      // into 100. Only three bytes are written, so the fourth byte of a 32-bit pixel is kept.
      for (int K = 0; K < 3; ++K)
        P[K] = Dest ? Byte(std::nearbyint(P[K] * (double(S[K]) / T / 255))) : Byte(std::nearbyint(double(S[K]) / T));
    }
  }
}
