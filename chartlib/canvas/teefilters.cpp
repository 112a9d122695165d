/*
 * Implements the concrete image filters, the image control that paints through them, and the
 * registry that makes the filter classes known by name. Most filters take one path: Apply copies
 * its rectangle, prepare builds the row table and clips the copy to the bitmap, and the pixels are
 * then changed in place, through 256-entry tables where the new value of a channel depends on that
 * channel alone. The geometry filters use the rectangle less or not at all and build temporary
 * bitmaps that are drawn or assigned back. TImageFiltered keeps the filtered copy until its
 * picture or its filters change. InitializeFilters registers the classes and installs the gradient
 * rotation; FinalizeFilters takes back the hook and the name list.
 */
#include "chartlib/canvas/teefilters.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teeresample.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/controls/scrollbar.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace {

// Message-table entries of the filters' descriptions and editor captions.
enum : int {
  msgHeight = 184,
  msgAntialias = 277,
  msgPercent = 278,
  msgSmooth = 279,
  msgWidth = 281,
  msgResize = 282,
  msgLeft = 283,
  msgTop = 284,
  msgCrop = 285,
  msgInvert = 286,
  msgGrayScale = 287,
  msgMosaic = 288,
  msgFlip = 289,
  msgReverse = 290,
  msgBrightness = 291,
  msgColor = 292,
  msgHueLumSat = 293,
  msgSharpen = 294,
  msgGamma = 295,
  msgEmboss = 296,
  msgContrast = 297,
  msgRotate = 298,
  msgBack = 299,
  msgAutosize = 300,
  msgMirror = 301,
  msgColumns = 302,
  msgRows = 303,
  msgTile = 304,
  msgBevel = 305,
  msgZoom = 306,
  msgColorReplacer = 391,
  msgEqualize = 392,
  msgSobel = 393,
  msgSepia = 394,
};

// Larger gradient bitmaps are not turned pixel by pixel.
constexpr Int64 MaxRotatedGradientPixels = 0xFFFFFF;

Integer nearestInt(double V) { return Integer(std::nearbyint(V)); }

// Settings come from streams as any 32-bit value.  A step added to a channel
// saturates it from 255 on, so steps beyond that range are taken at its end:
// the picture is the same and the sums cannot overflow.
Integer channelStep(Integer V) { return std::clamp(V, -255, 255); }
// An amount is a percentage of a channel's range or a channel step.
Integer channelAmount(Integer Amount, bool Percent) {
  // A percentage of 250 counts as 100, and a step of 300 as 255.
  return Percent ? std::clamp(Amount, -100, 100) : channelStep(Amount);
}

// The filter's row table as bytes: 4 per pixel when RGBA, else 3.
struct TRows {
  // Borrowed pointers into the bitmap's pixels, indexed by bitmap row and not by row of the
  // rectangle. Nothing here frees them.
  std::vector<Byte*> Rows;
  // Bytes from one pixel to the next. The colour bytes lie at offsets 0, 1 and 2 as blue, green
  // and red in both layouts.
  Integer Step = 3;
  bool empty() const { return Rows.empty(); }
  // No range check. X may be one past the last column to form an end pointer, as flipRows does.
  Byte* at(Integer X, Integer Y) const { return Rows[Y] + X * Step; }
};

// Reads the table that RGBA selects, so the base Apply must have built it with the same RGBA
// setting. A bitmap without rows gives an empty result.
TRows rowsOf(const TTeeFilter& F) {
  TRows R;
  if (F.RGBA) {
    R.Step = 4;
    for (TRGBA* Row : F.LinesRGBA) R.Rows.push_back(reinterpret_cast<Byte*>(Row));
  } else {
    for (TRGB* Row : F.Lines) R.Rows.push_back(reinterpret_cast<Byte*>(Row));
  }
  return R;
}

// Builds the row table (24-bit unless Deep and RGBA) and limits R to the
// bitmap; false when there is nothing to filter.
bool prepare(TTeeFilter& F, TBitmap* Bitmap, TRect& R, TRows& Rows, bool Deep = false) {
  // Has to come before the base Apply, which chooses the table to build by this flag. The filter
  // keeps the changed value afterwards.
  if (!Deep) F.RGBA = false;
  // The qualified name calls the base version directly. A virtual call would enter the
  // descendant's Apply again, which calls prepare, without end.
  F.TTeeFilter::Apply(Bitmap, R);
  Rows = rowsOf(F);
  if (Rows.empty()) return false;
  // The edges are inclusive, so the largest column is Width - 1: a Right of 150 on a bitmap 100
  // wide becomes 99. A rectangle wholly outside ends up with Left > Right or Top > Bottom, and the
  // return value reports it as empty.
  R = {std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Bitmap->Width() - 1),
       std::min(R.Bottom, Bitmap->Height() - 1)};
  return R.Left <= R.Right && R.Top <= R.Bottom;
}

// Fn(Red, Green, Blue) on every pixel of the inclusive rectangle R.
template <class Fn>
void eachPixel(const TRows& Rows, const TRect& R, Fn&& F) {
  // The step is a template argument, so each layout gets its own inner loop with a constant
  // stride, and the layout is tested once per call rather than once per pixel.
  auto Run = [&]<int Step>() {
    for (Integer Y = R.Top; Y <= R.Bottom; ++Y) {
      Byte* P = Rows.Rows[Y] + R.Left * Step;
      // The bytes are passed by reference, so F changes the bitmap directly. They are stored blue
      // first, hence the reversed indexes. The fourth byte of a 32-bit pixel is not handed over
      // and keeps its value.
      for (Integer X = R.Left; X <= R.Right; ++X, P += Step) F(P[2], P[1], P[0]);
    }
  };
  if (Rows.Step == 4)
    Run.template operator()<4>();
  else
    Run.template operator()<3>();
}

// A per-channel table applied to every pixel.
void applyTable(const TRows& Rows, const TRect& R, const std::array<Byte, 256>& T) {
  eachPixel(Rows, R, [&](Byte& Red, Byte& Green, Byte& Blue) {
    Red = T[Red];
    Green = T[Green];
    Blue = T[Blue];
  });
}

// Swaps rows from the outside inwards, within the columns of R only. Five rows give a Count of 2:
// rows 0 and 4 are swapped, then 1 and 3, and the middle row stays.
void flipRows(const TRows& Rows, const TRect& R) {
  const Integer Count = (R.Bottom - R.Top + 1) / 2;
  for (Integer K = 0; K < Count; ++K)
    std::swap_ranges(Rows.at(R.Left, R.Top + K), Rows.at(R.Right + 1, R.Top + K), Rows.at(R.Left, R.Bottom - K));
}

// Eight 24-bit pixels in reverse order: the 24 bytes reversed as three
// byte-swapped words, then each pixel's first and last bytes swapped back.
void reverseEightPixels(const Byte* In, Byte* Out) {
  std::uint64_t W0, W1, W2;
  // Copies instead of casts, since a 3-byte pixel address need not be aligned for a 64-bit read.
  // All 24 input bytes are read before any is written.
  std::memcpy(&W0, In, 8);
  std::memcpy(&W1, In + 8, 8);
  std::memcpy(&W2, In + 16, 8);
  // The last word comes first, which completes the reversal of all 24 bytes. The pixels are now in
  // the right order, but each has its blue and red bytes exchanged.
  const std::uint64_t V0 = __builtin_bswap64(W2), V1 = __builtin_bswap64(W1), V2 = __builtin_bswap64(W0);
  // the masks of the pixels' first, middle and last bytes in each word
  constexpr std::uint64_t F0 = 0x00FF0000FF0000FF, F1 = 0xFF0000FF0000FF00, F2 = 0x0000FF0000FF0000;
  constexpr std::uint64_t M0 = 0xFF0000FF0000FF00, M1 = 0x0000FF0000FF0000, M2 = 0x00FF0000FF0000FF;
  constexpr std::uint64_t L0 = 0x0000FF0000FF0000, L1 = 0x00FF0000FF0000FF, L2 = 0xFF0000FF0000FF00;
  // On a little-endian machine byte J of a word occupies the bits from 8 * J. First bytes move up
  // by two places (<< 16), last bytes down by two (>> 16), and middle bytes stay. Pixels that
  // straddle two words need the shifts by 48: in the pixel of bytes 6 to 8, byte 8 is byte 0 of V1
  // and goes to place 6 of W0, while byte 6 of V0 goes to place 0 of W1.
  W0 = (V0 & M0) | (V0 & F0) << 16 | (V0 & L0) >> 16 | (V1 & L1) << 48;
  W1 = (V1 & M1) | (V1 & F1) << 16 | (V0 & F0) >> 48 | (V1 & L1) >> 16 | (V2 & L2) << 48;
  W2 = (V2 & M2) | (V2 & F2) << 16 | (V1 & F1) >> 48 | (V2 & L2) >> 16;
  std::memcpy(Out, &W0, 8);
  std::memcpy(Out + 8, &W1, 8);
  std::memcpy(Out + 16, &W2, 8);
}

#if defined(__x86_64__)
// The byte shuffles that reverse sixteen 24-bit pixels held in three 16-byte
// registers: output register K is the OR of source register S shuffled by
// Masks[K][S], where -128 clears a byte that comes from another register.
using TReverseMasks = std::array<std::array<std::array<std::int8_t, 16>, 3>, 3>;

constexpr TReverseMasks reverseMasks() {
  TReverseMasks Masks{};
  for (int K = 0; K < 3; ++K)
    for (int J = 0; J < 16; ++J) {
      // Out is the byte's place among the 48 output bytes. It belongs to pixel Out / 3, which
      // comes from pixel 15 - Out / 3, and it keeps its channel Out % 3. For K = 1, J = 5: Out is
      // 21, pixel 7, channel 0, so Source is 3 * 8 = 24, that is byte 8 of source register 1.
      const int Out = 16 * K + J, Source = 3 * (15 - Out / 3) + Out % 3;
      // Exactly one of the three masks gets an index for this byte. The other two get -128, so the
      // OR of the shuffled registers leaves the byte intact.
      for (int S = 0; S < 3; ++S) Masks[K][S][J] = std::int8_t(Source / 16 == S ? Source % 16 : -128);
    }
  return Masks;
}

constexpr bool clearsAll(const std::array<std::int8_t, 16>& Mask) {
  // The byte shuffle writes 0 wherever the mask byte has its top bit set, that is, is negative.
  return std::all_of(Mask.begin(), Mask.end(), [](std::int8_t B) { return B < 0; });
}
// Proves at compile time that the two shuffles left out of reversePixelsSsse3 would contribute
// nothing. The first 16 output bytes, for instance, come from source bytes 30 to 47, none of which
// lie in register 0.
static_assert(clearsAll(reverseMasks()[0][0]) && clearsAll(reverseMasks()[2][2]));

// Width 24-bit pixels reversed in place, sixteen at a time from both ends
// with SSSE3's byte shuffle (about four times the scalar swap's speed); the
// fewer than 32 left in the middle one by one.
__attribute__((target("ssse3"))) void reversePixelsSsse3(Byte* Row, Integer Width) {
  // Compiled for SSSE3 whatever the rest of the program targets, so the caller has to check the
  // processor first, as reverseColumns does.
  static constexpr TReverseMasks Masks = reverseMasks();
  __m128i M[3][3];
  for (int K = 0; K < 3; ++K)
    for (int S = 0; S < 3; ++S) M[K][S] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Masks[K][S].data()));
  // Both are pixel indexes of the start of a block of 16. Below a Width of 16 Right is negative,
  // the loop does not run, and the closing reverse handles the whole row.
  Integer Left = 0, Right = Width - 16;
  // The condition keeps the two blocks from overlapping. With Width 40 the blocks at 0 and 24 are
  // exchanged, then Left is 16 and Right 8, the loop ends, and pixels 16 to 23 are left for the
  // closing reverse.
  for (; Left + 16 <= Right; Left += 16, Right -= 16) {
    Byte* const Ends[2] = {Row + 3 * Left, Row + 3 * Right};
    // Both blocks are loaded and shuffled before either is stored, because each is written over
    // the other's place.
    __m128i In[2][3], Out[2][3];
    for (int E = 0; E < 2; ++E)
      for (int S = 0; S < 3; ++S) In[E][S] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ends[E] + 16 * S));
    // the first output register takes nothing from the first source
    // register, the last nothing from the last
    for (int E = 0; E < 2; ++E) {
      Out[E][0] = _mm_or_si128(_mm_shuffle_epi8(In[E][1], M[0][1]), _mm_shuffle_epi8(In[E][2], M[0][2]));
      Out[E][1] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(In[E][0], M[1][0]), _mm_shuffle_epi8(In[E][1], M[1][1])),
                               _mm_shuffle_epi8(In[E][2], M[1][2]));
      Out[E][2] = _mm_or_si128(_mm_shuffle_epi8(In[E][0], M[2][0]), _mm_shuffle_epi8(In[E][1], M[2][1]));
    }
    // Index 1 - E stores the reversed left block at the right end and the reversed right block at
    // the left end.
    for (int E = 0; E < 2; ++E)
      for (int K = 0; K < 3; ++K) _mm_storeu_si128(reinterpret_cast<__m128i*>(Ends[1 - E] + 16 * K), Out[E][K]);
  }
  auto* Pixels = reinterpret_cast<TRGB*>(Row);
  // Right + 16 is the end of the unprocessed middle, exclusive. It equals Width when no block was
  // exchanged.
  std::reverse(Pixels + Left, Pixels + Right + 16);
}
#endif

// Without SSSE3 each row is copied aside and written back from its end,
// 24-bit rows eight pixels at a time.  Swapping pixels byte by byte, the row
// looked up per pixel, took 11x a plain QImage loop; a 3-byte move per pixel
// still 2x.
void reverseColumns(const TRows& Rows, const TRect& R) {
  const Integer Width = R.Right - R.Left + 1;
#if defined(__x86_64__)
  // The processor is asked at run time, since an SSSE3 instruction would fault on one without it.
  // 32-bit rows take the general path below.
  if (Rows.Step == 3 && __builtin_cpu_supports("ssse3")) {
    for (Integer Y = R.Top; Y <= R.Bottom; ++Y) reversePixelsSsse3(Rows.Rows[Y] + R.Left * 3, Width);
    return;
  }
#endif
  // Room for one row of the rectangle, reused for each row. Reading from this copy lets the row be
  // overwritten from its start.
  std::vector<Byte> Copy(std::size_t(Width * Rows.Step));
  auto Run = [&]<int Step>() {
    for (Integer Y = R.Top; Y <= R.Bottom; ++Y) {
      Byte* Out = Rows.Rows[Y] + R.Left * Step;
      std::memcpy(Copy.data(), Out, Copy.size());
      Integer X = 0;
      // Each group of eight is read from the mirrored place in the copy. With a Width of 20, X = 0
      // takes pixels 12 to 19 and X = 8 takes 4 to 11; the loop after it then sets pixels 16 to 19
      // from 3 down to 0.
      if constexpr (Step == 3)
        for (; X + 8 <= Width; X += 8) reverseEightPixels(Copy.data() + (Width - X - 8) * Step, Out + X * Step);
      // Takes the rest of a 24-bit row and the whole of a 32-bit row, whose fourth byte travels
      // with its pixel.
      for (; X < Width; ++X) std::memcpy(Out + X * Step, Copy.data() + (Width - 1 - X) * Step, Step);
    }
  };
  if (Rows.Step == 4)
    Run.template operator()<4>();
  else
    Run.template operator()<3>();
}

void fillBitmap(TBitmap* B, TColor Color) {
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(TeeSizeRect(B->Width(), B->Height()));
}

template <class T>
T* sameClass(TPersistent* Source) {
  // Also matches a descendant of T. A null source or one of another class gives nullptr; the
  // Assign methods then skip their own properties and leave the source to the base class.
  return dynamic_cast<T*>(Source);
}

String msg(int Index) { return ChartMessage(Index); }

}  // namespace

// ---------------------------------------------------------------------------
// colour model

THLS TeeRGBToHLS(Byte R, Byte G, Byte B) {
  // Hue, luminance and saturation are all on a scale of 0 to 240. For pure red (255, 0, 0) L is
  // 120.5, stored as 120; S is 61327.5 / 255 = 240.5, stored as 240; and H is 0. The choice of
  // formula for S uses L before rounding.
  const Integer Mx = std::max({R, G, B}), Mn = std::min({R, G, B});
  const float L = float(((Mx + Mn) * 240 + 255) / 510.0);
  THLS Result;
  Result.L = Word(nearestInt(L));
  // A grey has no hue and would make D zero, so it leaves before the divisions by D. Its hue is
  // reported as 160.
  if (Mx == Mn) {
    Result.H = 160;
    return Result;
  }
  const double Sum = Mx + Mn, D = Mx - Mn;
  const double S = L <= 120 ? (D * 240 + Sum / 2) / Sum : (D * 240 + 255 - Sum / 2) / (510 - Sum);
  const double Rd = ((Mx - R) * 40 + D / 2) / D, Gd = ((Mx - G) * 40 + D / 2) / D, Bd = ((Mx - B) * 40 + D / 2) / D;
  // The largest channel selects the third of the circle: red around 0, green around 80, blue
  // around 160, with the other two channels shifting the hue by up to 40 either way. On a tie red
  // wins over green and green over blue.
  double H = R == Mx ? Bd - Gd : G == Mx ? 80 + Rd - Bd : 160 + Gd - Rd;
  // Negative when red leads and blue exceeds green: (255, 0, 128) gives about -20, which becomes
  // 220.
  if (H < 0) H += 240;
  if (H > 240) H -= 240;
  Result.H = Word(nearestInt(H));
  Result.S = Word(nearestInt(S));
  return Result;
}

void TeeHLSToRGB(Integer H, Integer L, Integer S, Byte& R, Byte& G, Byte& B) {
  // Without saturation the hue does not matter and the three channels are equal: L = 120 gives
  // 127.5, rounded to 128. The clamp takes care of an L above 240, which would exceed 255.
  if (S == 0) {
    R = G = B = clampByte(nearestInt(L * 255 / 240.0));
    return;
  }
  // M2 is the level of the strongest channel and M1 that of the weakest, both on the 0 to 240
  // scale. For H = 0, L = 120, S = 240 they are 240.5 and -0.5.
  const float M2 = L <= 120 ? float((L * (S + 240) + 120) / 240.0) : float(L + S - (L * S + 120) / 240.0);
  const float M1 = 2 * L - M2;
  auto Channel = [&](Integer Hue) {
    // One correction is enough for the hues passed below as long as H lies between -160 and 400.
    if (Hue < 0) Hue += 240;
    if (Hue > 240) Hue -= 240;
    Integer V;
    // Around the circle a channel rises from M1 to M2 over 40 units, stays at M2 for 80, falls for
    // 40 and rests at M1 for the remaining 80.
    if (Hue < 40)
      V = nearestInt(M1 + ((M2 - M1) * Hue + 20) / 40);
    else if (Hue < 120)
      V = nearestInt(M2);
    else if (Hue < 160)
      V = nearestInt(M1 + ((M2 - M1) * (160 - Hue) + 20) / 40);
    else
      V = nearestInt(M1);
    // The clamp is needed even for ordinary colours: a V of 240 gives 255.5, which rounds to 256.
    return clampByte(nearestInt((V * 255 + 120) / 240.0));
  };
  // The same curve serves the three channels, a third of the circle apart. In the pure red example
  // the hues 80, 0 and 160 give 255, 0 and 0.
  R = Channel(H + 80);
  G = Channel(H);
  B = Channel(H - 80);
}

// ---------------------------------------------------------------------------
// per-pixel filters

void TInvertFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  // The rectangle comes in as a constant, so a copy is made for prepare to clip. The other filters
  // do the same.
  TRect R = ARect;
  TRows Rows;
  // Deep keeps the caller's RGBA setting, so this filter also works on 32-bit rows; their fourth
  // byte is not inverted.
  if (!prepare(*this, Bitmap, R, Rows, /*Deep=*/true)) return;
  eachPixel(Rows, R, [](Byte& Red, Byte& Green, Byte& Blue) {
    Red = 255 - Red;
    Green = 255 - Green;
    Blue = 255 - Blue;
  });
}

String TInvertFilter::Description() { return msg(msgInvert); }

void TGrayScaleFilter::DescribeProperties(TPropertyTable& Props) {
  // Defaults are left out when the filter is written, so a default here has to equal the value a
  // new filter starts with; otherwise that setting would change on a reload.
  Props.Add("Method", &TGrayScaleFilter::Method, &TGrayScaleFilter::Method).Default(gmSimple);
}

void TGrayScaleFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TGrayScaleFilter>(Source)) Method = S->Method;
  TTeeFilter::Assign(Source);
}

void TGrayScaleFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows, /*Deep=*/true)) return;
  // The formula is a template parameter, so the method is chosen once per call and not once per
  // pixel. The results need no clamp because the weights of each formula add up to one whole.
  auto Run = [&](auto Grey) {
    eachPixel(Rows, R, [&](Byte& Red, Byte& Green, Byte& Blue) { Red = Green = Blue = Byte(Grey(Red, Green, Blue)); });
  };
  // Pure green (0, 255, 0) shows the difference: gmSimple gives 85, gmEye 149.685 rounded to 150,
  // gmEye2 4080 >> 5 = 127, and gmLight 255 >> 1 = 127.
  switch (Method) {
    case gmSimple: Run([](Integer Rd, Integer Gr, Integer Bl) { return (Rd + Gr + Bl) / 3; }); break;
    case gmEye: Run([](Integer Rd, Integer Gr, Integer Bl) { return nearestInt(0.299 * Rd + 0.587 * Gr + 0.114 * Bl); }); break;
    case gmEye2: Run([](Integer Rd, Integer Gr, Integer Bl) { return (16 * Gr + 11 * Rd + 5 * Bl) >> 5; }); break;
    case gmLight:
      Run([](Integer Rd, Integer Gr, Integer Bl) { return (std::max({Rd, Gr, Bl}) + std::min({Rd, Gr, Bl})) >> 1; });
      break;
  }
}

void TGrayScaleFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddCombo(QStringLiteral("Method"));
}

String TGrayScaleFilter::Description() { return msg(msgGrayScale); }

void TAmountFilter::DescribeProperties(TPropertyTable& Props) {
  // Descendants with another starting amount override this default in their own table as well as
  // setting the field in their constructor.
  Props.Add("Amount", &TAmountFilter::Amount, &TAmountFilter::Amount).Default(5);
  Props.Add("Percent", &TAmountFilter::Percent, &TAmountFilter::Percent).Default(true);
}

void TAmountFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TAmountFilter>(Source)) {
    Amount = S->Amount;
    Percent = S->Percent;
  }
  TTeeFilter::Assign(Source);
}

// These limits bind the editor's scroll bar only. A value from a stream can lie outside them, so
// each Apply bounds the amount or computes widely enough on its own.
Integer TAmountFilter::minimumAmount() const { return IOnlyPositive ? 0 : Percent ? -100 : -255; }
Integer TAmountFilter::maximumAmount() const { return Percent ? 100 : 255; }

void TAmountFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  // Kept so that percentClicked can change the range later. If the creator returns another kind of
  // control, the cast gives nullptr and the range stays as it was built.
  IScroll = dynamic_cast<TScrollBar*>(Creator->AddScroll(QStringLiteral("Amount"), minimumAmount(), maximumAmount()));
  Creator->AddCheckBox(QStringLiteral("Percent"), msg(msgPercent), TNotifyEvent(this, &TAmountFilter::percentClicked));
}

void TAmountFilter::percentClicked(TObject*) {
  // The range depends on Percent: ticking the box narrows the upper limit from 255 to 100,
  // clearing it widens it again. The position is handed back unchanged.
  if (IScroll) IScroll->SetParams(IScroll->Position(), minimumAmount(), maximumAmount());
}

void TBrightnessFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows) || Amount == 0) return;
  const Integer A = channelAmount(Amount, Percent);
  // A percentage refers to the full channel range: 50 gives 127.5, rounded to a step of 128, so a
  // channel of 200 saturates at 255 and one of 40 becomes 168.
  const Integer D = Percent ? nearestInt(255 * double(float(A * 0.01))) : A;
  std::array<Byte, 256> T;
  for (Integer V = 0; V < 256; ++V) T[V] = clampByte(V + D);
  applyTable(Rows, R, T);
}

String TBrightnessFilter::Description() { return msg(msgBrightness); }

void TContrastFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  std::array<Byte, 256> T;
  // Any amount has a visible effect on some channel value, so it is kept
  // whole and the products are taken in 64 bits.
  const float P = float(Amount * 0.01);
  // Channels move away from the middle value 128, which stays where it is; a negative amount pulls
  // them towards it. At 50 percent, V = 200 gives 200 + 100 * 72 / 256 = 228 and V = 50 gives 50 -
  // 7 = 43, as the division drops the fraction. As a plain amount, 50 moves 200 only to 214. The
  // product is clamped before it is narrowed to a byte.
  for (Integer V = 0; V < 256; ++V)
    T[V] = Percent ? clampByte(V + (Int64(std::nearbyint(float(V * P))) * (V - 128)) / 256)
                   : clampByte(V + ((V - 128) * Int64(Amount)) / 256);
  applyTable(Rows, R, T);
}

String TContrastFilter::Description() { return msg(msgContrast); }

TGammaCorrectionFilter::TGammaCorrectionFilter(TCollection* Collection) : TAmountFilter(Collection) {
  // Has to agree with the default in DescribeProperties, which replaces the base's 5.
  Amount = 70;
  IOnlyPositive = true;
}

void TGammaCorrectionFilter::DescribeProperties(TPropertyTable& Props) { Props.Override("Amount").Default(70); }

void TGammaCorrectionFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  // The sign is ignored. The value is widened first because the most negative Integer has no
  // positive counterpart of its own type.
  const Int64 Magnitude = std::abs(Int64(Amount));
  // The lower bound keeps the exponent below from dividing by zero when Amount is 0.
  const float G = Percent ? std::max(0.001f, float(Magnitude * 0.01)) : std::max(0.001f, float(Magnitude / 255.0));
  std::array<Byte, 256> T;
  // Set by hand because the logarithm of 0 is not finite. The loop therefore starts at 1.
  T[0] = 0;
  // Computes 255 * (I / 255) ^ (1 / G). The starting amount of 70 percent makes G 0.7, which turns
  // 128 into 95; G = 1 changes nothing and a larger G brightens.
  for (Integer I = 1; I < 256; ++I) T[I] = clampByte(nearestInt(255 * std::exp(std::log(I / 255.0) / G)));
  applyTable(Rows, R, T);
}

String TGammaCorrectionFilter::Description() { return msg(msgGamma); }

void TColorFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Blue", &TColorFilter::Blue, &TColorFilter::Blue).Default(0);
  Props.Add("Green", &TColorFilter::Green, &TColorFilter::Green).Default(0);
  Props.Add("Red", &TColorFilter::Red, &TColorFilter::Red).Default(0);
}

void TColorFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TColorFilter>(Source)) {
    Red = S->Red;
    Green = S->Green;
    Blue = S->Blue;
  }
  TTeeFilter::Assign(Source);
}

void TColorFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows) || (Red == 0 && Green == 0 && Blue == 0)) return;
  // The bounded steps keep V + step within -255 to 510, which the clamp then brings back to a
  // byte: a Red of 40 takes 230 to 255.
  const Integer DR = channelStep(Red), DG = channelStep(Green), DB = channelStep(Blue);
  std::array<Byte, 256> TR, TG, TB;
  for (Integer V = 0; V < 256; ++V) {
    TR[V] = clampByte(V + DR);
    TG[V] = clampByte(V + DG);
    TB[V] = clampByte(V + DB);
  }
  eachPixel(Rows, R, [&](Byte& Rd, Byte& Gr, Byte& Bl) {
    Rd = TR[Rd];
    Gr = TG[Gr];
    Bl = TB[Bl];
  });
}

void TColorFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  for (const char* Name : {"Red", "Green", "Blue"}) Creator->AddScroll(QString::fromLatin1(Name), -255, 255);
}

String TColorFilter::Description() { return msg(msgColor); }

void TColorReplaceFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Color", &TColorReplaceFilter::Color, &TColorReplaceFilter::Color).Default(clWhite).Idents(ColorIdents());
  Props.Add("FromValue", &TColorReplaceFilter::FromValue, &TColorReplaceFilter::FromValue).Default(Byte(0));
  Props.Add("Method", &TColorReplaceFilter::Method, &TColorReplaceFilter::Method).Default(cmHue);
  Props.Add("ToValue", &TColorReplaceFilter::ToValue, &TColorReplaceFilter::ToValue).Default(Byte(0));
}

void TColorReplaceFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TColorReplaceFilter>(Source)) {
    Color = S->Color;
    FromValue = S->FromValue;
    ToValue = S->ToValue;
    Method = S->Method;
  }
  TTeeFilter::Assign(Source);
}

void TColorReplaceFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  // A colour value holds red in its lowest byte, then green, then blue, the opposite of the order
  // in the pixel rows.
  const Byte NewR = Byte(Color & 0xFF), NewG = Byte((Color >> 8) & 0xFF), NewB = Byte((Color >> 16) & 0xFF);
  eachPixel(Rows, R, [&](Byte& Rd, Byte& Gr, Byte& Bl) {
    const THLS C = TeeRGBToHLS(Rd, Gr, Bl);
    // The component is on the 0 to 240 scale although the limits accept up to 255, so a FromValue
    // above 240 matches nothing. Since greys report hue 160, a hue range that includes 160
    // replaces them too.
    const Word V = Method == cmHue ? C.H : Method == cmLum ? C.L : C.S;
    // Both limits are inclusive. A FromValue greater than ToValue leaves the picture as it is.
    if (V < FromValue || V > ToValue) return;
    Rd = NewR;
    Gr = NewG;
    Bl = NewB;
  });
}

void TColorReplaceFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddCombo(QStringLiteral("Method"));
  Creator->AddScroll(QStringLiteral("FromValue"), 0, 255);
  Creator->AddScroll(QStringLiteral("ToValue"), 0, 255);
  Creator->AddColor(QStringLiteral("Color"), QStringLiteral("Color"));
}

String TColorReplaceFilter::Description() { return msg(msgColorReplacer); }

void THueLumSatFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Hue", &THueLumSatFilter::Hue, &THueLumSatFilter::Hue).Default(0);
  Props.Add("Luminance", &THueLumSatFilter::Luminance, &THueLumSatFilter::Luminance).Default(0);
  Props.Add("Saturation", &THueLumSatFilter::Saturation, &THueLumSatFilter::Saturation).Default(0);
}

void THueLumSatFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<THueLumSatFilter>(Source)) {
    Hue = S->Hue;
    Luminance = S->Luminance;
    Saturation = S->Saturation;
  }
  TTeeFilter::Assign(Source);
}

void THueLumSatFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  // With nothing to change the pixels are not converted at all: the way through 241 luminance
  // steps cannot bring back 256 different greys.
  if (!prepare(*this, Bitmap, R, Rows) || (Hue == 0 && Luminance == 0 && Saturation == 0)) return;
  // A component that is not moved passes through untouched. A moved one stops at the end of the
  // byte range and does not wrap: hue 10 moved by -30 becomes 0.
  auto Moved = [](Integer V, Integer By) { return By == 0 ? V : Integer(clampByte(V + By)); };
  const Integer DH = channelStep(Hue), DL = channelStep(Luminance), DS = channelStep(Saturation);
  eachPixel(Rows, R, [&](Byte& Rd, Byte& Gr, Byte& Bl) {
    const THLS C = TeeRGBToHLS(Rd, Gr, Bl);
    TeeHLSToRGB(Moved(C.H, DH), Moved(C.L, DL), Moved(C.S, DS), Rd, Gr, Bl);
  });
}

void THueLumSatFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  for (const char* Name : {"Hue", "Luminance", "Saturation"}) Creator->AddScroll(QString::fromLatin1(Name), -255, 255);
}

String THueLumSatFilter::Description() { return msg(msgHueLumSat); }

void TSepiaFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  eachPixel(Rows, R, [](Byte& Rd, Byte& Gr, Byte& Bl) {
    // The three originals are saved first, because Rd is overwritten before the green and blue
    // sums that still need it.
    const double R0 = Rd, G0 = Gr, B0 = Bl;
    // The red and green weights add up to more than 1, so bright pixels rely on the clamp: white
    // gives sums of about 345 and 307, held at 255, and a blue of 239.
    Rd = clampByte(nearestInt(0.393 * R0 + 0.769 * G0 + 0.189 * B0));
    Gr = clampByte(nearestInt(0.349 * R0 + 0.686 * G0 + 0.168 * B0));
    Bl = clampByte(nearestInt(0.272 * R0 + 0.534 * G0 + 0.131 * B0));
  });
}

String TSepiaFilter::Description() { return msg(msgSepia); }

// ---------------------------------------------------------------------------
// neighbourhood filters

TSharpenFilter::TSharpenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // Eight neighbours at -0.125 and a centre of 2 add up to 1. An even area keeps its colour, while
  // a difference from the neighbours is enlarged.
  for (auto& Row : Weights) std::fill(std::begin(Row), std::end(Row), -0.125f);
  Weights[1][1] = 2;
}

String TSharpenFilter::Description() { return msg(msgSharpen); }

TEmbossFilter::TEmbossFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // These weights add up to -1, and the convolution divides by that sum, which turns every sign
  // round. An even area therefore keeps its colour, and the upper, lower and left neighbours count
  // positively against the centre and the right one.
  const float W[3][3] = {{0, -1, 0}, {-1, 1, 1}, {0, -1, 0}};
  std::copy(&W[0][0], &W[0][0] + 9, &Weights[0][0]);
}

String TEmbossFilter::Description() { return msg(msgEmboss); }

TSoftenFilter::TSoftenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // Averages four pixels: the pixel itself, its right neighbour and the two below these. The
  // weights add up to 4.
  const float W[3][3] = {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}};
  std::copy(&W[0][0], &W[0][0] + 9, &Weights[0][0]);
}

String TSoftenFilter::Description() { return msg(msgAntialias); }

TMosaicFilter::TMosaicFilter(TCollection* Collection) : TAmountFilter(Collection) {
  // Blocks of 8 by 8 pixels to start with. All three settings differ from the base, and the two
  // published ones are repeated as overridden defaults in DescribeProperties.
  Amount = 8;
  Percent = false;
  IOnlyPositive = true;
}

void TMosaicFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Override("Amount").Default(8);
  Props.Override("Percent").Default(false);
}

void TMosaicFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows) || Amount <= 0) return;
  // A percentage refers to the shorter side: 10 percent of a rectangle of 200 by 100 pixels gives
  // 99 * 10 * 0.01 = 9.9, so blocks of 10. Working in double keeps a huge streamed Amount from
  // overflowing before the size is limited.
  const double Wanted = Percent ? std::max(1.0, std::nearbyint(std::min(R.Right - R.Left, R.Bottom - R.Top) *
                                                                double(Amount) * 0.01))
                                : double(Amount);
  // A block as large as the rectangle covers it whole, as any larger one does.
  const Integer S = Integer(std::min(Wanted, double(std::max({1, R.Right - R.Left, R.Bottom - R.Top}))));
  // Replaces the block with its mean colour, channel by channel. The sums are finished before the
  // first pixel is written.
  auto Block = [&](Integer X0, Integer X1, Integer Y0, Integer Y1) {  // inclusive
    Int64 Sum[3] = {0, 0, 0};
    for (Integer Y = Y0; Y <= Y1; ++Y)
      for (Integer X = X0; X <= X1; ++X)
        for (int K = 0; K < 3; ++K) Sum[K] += Rows.at(X, Y)[K];
    const float F = float(1.0 / ((X1 - X0 + 1) * (Y1 - Y0 + 1)));
    Byte Mean[3];
    for (int K = 0; K < 3; ++K) Mean[K] = clampByte(nearestInt(Sum[K] * double(F)));
    for (Integer Y = Y0; Y <= Y1; ++Y)
      for (Integer X = X0; X <= X1; ++X) std::copy(Mean, Mean + 3, Rows.at(X, Y));
  };
  auto BlockRow = [&](Integer Y0, Integer Y1) {
    Integer X = R.Left;
    // Whole blocks are laid while more than S columns follow; the last block takes the remainder
    // and may be one column wider than S. With S = 8 and columns 0 to 20 the blocks are 0-7, 8-15
    // and 16-20; with columns 0 to 16 they are 0-7 and 8-16.
    for (; X < R.Right - S; X += S) Block(X, X + S - 1, Y0, Y1);
    if (X < R.Right) Block(X, R.Right, Y0, Y1);
  };
  Integer Y = R.Top;
  for (; Y < R.Bottom - S; Y += S) BlockRow(Y, Y + S - 1);
  // the rectangle's bottom row keeps its pixels
  if (Y < R.Bottom) BlockRow(Y, R.Bottom - 1);
}

String TMosaicFilter::Description() { return msg(msgMosaic); }

void TEqualizeFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  // The outermost pixels of the rectangle are neither measured nor changed. A rectangle under
  // three pixels wide or high has no inside and is left alone.
  const TRect In{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (In.Left > In.Right || In.Top > In.Bottom) return;
  Byte Min[3] = {255, 255, 255}, Max[3] = {0, 0, 0};
  for (Integer Y = In.Top; Y <= In.Bottom; ++Y)
    for (Integer X = In.Left; X <= In.Right; ++X)
      for (int K = 0; K < 3; ++K) {
        Min[K] = std::min(Min[K], Rows.at(X, Y)[K]);
        Max[K] = std::max(Max[K], Rows.at(X, Y)[K]);
      }
  // Each channel already spans 0 to 255, so the tables would map every value to itself.
  if (Min[0] == 0 && Min[1] == 0 && Min[2] == 0 && Max[0] == 255 && Max[1] == 255 && Max[2] == 255) return;
  std::array<Byte, 256> T[3];
  for (int K = 0; K < 3; ++K) {
    // Stretches the range found to 0 to 255: with a minimum of 50 and a maximum of 200 the factor
    // is 1.7 and a value of 100 becomes 85. A channel with a single value gets factor 0 instead of
    // a division by zero, and so becomes 0.
    const float F = Max[K] == Min[K] ? 0.0f : float(255.0 / (Max[K] - Min[K]));
    for (Integer V = 0; V < 256; ++V) T[K][V] = clampByte(nearestInt((V - Min[K]) * double(F)));
  }
  eachPixel(Rows, In, [&](Byte& Rd, Byte& Gr, Byte& Bl) {
    // The minimum and maximum were gathered by byte offset, so table 0 belongs to blue and table 2
    // to red.
    Bl = T[0][Bl];
    Gr = T[1][Gr];
    Rd = T[2][Rd];
  });
}

String TEqualizeFilter::Description() { return msg(msgEqualize); }

void TSobelFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  const Integer W = R.Right - R.Left + 1, H = R.Bottom - R.Top + 1;
  // The greys are held apart from the bitmap, so results already written do not enter the sums of
  // later pixels. The entries along the edge stay 0 and count as such for the pixels beside them.
  std::vector<Integer> Grey(size_t(W) * H, 0);
  auto G = [&](Integer X, Integer Y) -> Integer& { return Grey[size_t(Y) * W + X]; };
  for (Integer Y = 1; Y < H - 1; ++Y)
    for (Integer X = 1; X < W - 1; ++X) {
      const Byte* P = Rows.at(R.Left + X, R.Top + Y);
      G(X, Y) = (P[0] + P[1] + P[2]) / 3;
    }
  for (Integer Y = 1; Y < H - 1; ++Y)
    for (Integer X = 1; X < W - 1; ++X) {
      // SX is the left column less the right one and SY below is the upper row less the lower one,
      // with the middle neighbour counted twice. An upright edge from grey 100 to grey 150 gives
      // SX = 400 - 600 = -200 and SY = 0, so the pixel becomes 200.
      const Integer SX = G(X - 1, Y - 1) + 2 * G(X - 1, Y) + G(X - 1, Y + 1) - G(X + 1, Y - 1) - 2 * G(X + 1, Y) -
                         G(X + 1, Y + 1);
      const Integer SY = G(X - 1, Y - 1) + 2 * G(X, Y - 1) + G(X + 1, Y - 1) - G(X - 1, Y + 1) - 2 * G(X, Y + 1) -
                         G(X + 1, Y + 1);
      Byte* P = Rows.at(R.Left + X, R.Top + Y);
      // The two magnitudes are added and held at 255. The rectangle's edge pixels are not visited
      // and keep their colour.
      P[0] = P[1] = P[2] = Byte(std::min(std::abs(SX) + std::abs(SY), 255));
    }
}

String TSobelFilter::Description() { return msg(msgSobel); }

void TBevelFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Bright", &TBevelFilter::Bright, &TBevelFilter::Bright).Default(64);
  Props.Add("Size", &TBevelFilter::Size, &TBevelFilter::Size).Default(15);
}

void TBevelFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TBevelFilter>(Source)) {
    Bright = S->Bright;
    Size = S->Size;
  }
  TTeeFilter::Assign(Source);
}

void TBevelFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  // A negative Bright darkens where the frame is normally lit and lights where it is normally
  // dark.
  const Integer Step = channelStep(Bright);
  auto Brighten = [&](Integer X, Integer Y) {
    Byte* P = Rows.at(X, Y);
    for (int K = 0; K < 3; ++K) P[K] = clampByte(P[K] + Step);
  };
  auto Darken = [&](Integer X, Integer Y) {
    Byte* P = Rows.at(X, Y);
    for (int K = 0; K < 3; ++K) P[K] = clampByte(P[K] - Step);
  };
  // Past half the smaller side the frame covers the rectangle: further
  // rounds would touch no pixel.
  const Integer Rounds = std::min(Size, std::min(R.Bottom - R.Top, R.Right - R.Left) / 2 + 1);
  // K is the distance of the ring from the rectangle's edge. In a rectangle of 20 by 20 a Size of
  // 15 is cut to 19 / 2 + 1 = 10 rounds, of which the conditions inside let 9 draw. A Size of 0 or
  // less draws nothing.
  for (Integer K = 0; K < Rounds; ++K) {
    // The conditions stop each pair of opposite sides before they meet, separately for rows and
    // columns, so an oblong rectangle may go on with one pair only.
    if (K < (R.Bottom - R.Top) / 2)
      for (Integer X = R.Left + K; X <= R.Right - K; ++X) {
        Brighten(X, R.Top + K);
        Darken(X, R.Bottom - K);
      }
    if (K < (R.Right - R.Left) / 2)
      for (Integer Y = R.Top + K + 1; Y <= R.Bottom - K; ++Y) {
        Brighten(R.Left + K, Y);
        Darken(R.Right - K, Y);
      }
  }
}

void TBevelFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddScroll(QStringLiteral("Bright"), 1, 255);
  Creator->AddScroll(QStringLiteral("Size"), 1, 1000);
}

String TBevelFilter::Description() { return msg(msgBevel); }

void TFlipFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (prepare(*this, Bitmap, R, Rows)) flipRows(Rows, R);
}

String TFlipFilter::Description() { return msg(msgFlip); }

void TReverseFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (prepare(*this, Bitmap, R, Rows)) reverseColumns(Rows, R);
}

String TReverseFilter::Description() { return msg(msgReverse); }

// ---------------------------------------------------------------------------
// geometry filters

void TResizeFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Height", &TResizeFilter::Height, &TResizeFilter::Height).Default(0);
  Props.Add("Width", &TResizeFilter::Width, &TResizeFilter::Width).Default(0);
}

void TResizeFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TResizeFilter>(Source)) {
    Width = S->Width;
    Height = S->Height;
  }
  TTeeFilter::Assign(Source);
}

void TResizeFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  // The rectangle only decides whether there is anything to do; the whole bitmap is scaled. A
  // Width or Height of 0, the default, means no resizing.
  if (!prepare(*this, Bitmap, R, Rows) || Width <= 0 || Height <= 0) return;
  TBitmap Resized;
  Resized.SetPixelFormat(pf24bit);
  Resized.SetSize(Width, Height);
  // The scaled copy is finished before the bitmap gets its new size, since the source pixels must
  // still be intact here.
  TeeSmoothStretch(Bitmap, &Resized);
  Bitmap->SetSize(Width, Height);
  Bitmap->Canvas()->Draw(0, 0, &Resized);
}

void TResizeFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddInteger(QStringLiteral("Width"), msg(msgWidth), 0, 10000);
  Creator->AddInteger(QStringLiteral("Height"), msg(msgHeight), 0, 10000);
}

String TResizeFilter::Description() { return msg(msgResize); }

void TCropFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Left", &TCropFilter::Left, &TCropFilter::Left).Default(0);
  Props.Add("Smooth", &TCropFilter::Smooth, &TCropFilter::Smooth).Default(false);
  Props.Add("Top", &TCropFilter::Top, &TCropFilter::Top).Default(0);
}

void TCropFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TCropFilter>(Source)) {
    Left = S->Left;
    Top = S->Top;
    Smooth = S->Smooth;
  }
  // Goes through the resize filter, which copies Width and Height before it reaches the common
  // properties.
  TResizeFilter::Assign(Source);
}

void TCropFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  // As in the resize filter, the rectangle is only tested for being empty. The part to keep is
  // given by Left, Top, Width and Height in bitmap coordinates.
  if (!prepare(*this, Bitmap, R, Rows) || Width <= 0 || Height <= 0) return;
  TBitmap Part;
  Part.SetPixelFormat(Bitmap->PixelFormat());
  // The size guard refuses a part too large to hold, before any sum below.
  Part.SetSize(Width, Height);
  // A part wholly off the bitmap shows the same wherever it lies.
  const Integer X = std::clamp(Left, -Width, Bitmap->Width()), Y = std::clamp(Top, -Height, Bitmap->Height());
  // the source's right and bottom edges are exclusive: the part is stretched by one pixel
  Part.Canvas()->CopyRect(TeeSizeRect(Width, Height), Bitmap->Canvas(), {X, Y, X + Width - 1, Y + Height - 1});
  // The part is stretched back over the bitmap it was cut from, so the bitmap keeps its size and
  // the part appears enlarged. Smooth selects the resampling stretch over the canvas's own.
  if (Smooth)
    TeeSmoothStretch(&Part, Bitmap);
  else
    Bitmap->Canvas()->StretchDraw({0, 0, Bitmap->Width() - 1, Bitmap->Height() - 1}, &Part);
}

void TCropFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TResizeFilter::CreateEditor(Creator, AChanged);
  Creator->AddInteger(QStringLiteral("Left"), msg(msgLeft), 0, 10000);
  Creator->AddInteger(QStringLiteral("Top"), msg(msgTop), 0, 10000);
  Creator->AddCheckBox(QStringLiteral("Smooth"), msg(msgSmooth), {});
}

String TCropFilter::Description() { return msg(msgCrop); }

TZoomFilter::TZoomFilter(TCollection* Collection) : TTeeFilter(Collection) {}

void TZoomFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Percent", &TZoomFilter::Percent, &TZoomFilter::Percent);
  Props.Add("Smooth", &TZoomFilter::Smooth, &TZoomFilter::Smooth).Default(false);
}

void TZoomFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TZoomFilter>(Source)) {
    Percent = S->Percent;
    Smooth = S->Smooth;
  }
  TTeeFilter::Assign(Source);
}

void TZoomFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  const Integer A = R.Right - R.Left + 1, B = R.Bottom - R.Top + 1;
  // From 0 to 100 % the crop shrinks to a pixel; a negative or unreadable
  // percentage zooms nothing.
  const double P = std::isnan(Percent) ? 0 : std::clamp(Percent, 0.0, 100.0);
  // Half of the percentage is cut from each side. At 50 percent a rectangle of 200 by 100 loses 50
  // columns left and right and 25 rows above and below; the remaining 100 by 50 are stretched to
  // twice their size. At 100 percent nothing would remain, hence the minimum of one pixel below.
  const Integer DX = nearestInt(P * A * 0.005), DY = nearestInt(P * B * 0.005);
  TCropFilter Crop(nullptr);
  Crop.Width = std::max(1, A - 2 * DX);
  Crop.Height = std::max(1, B - 2 * DY);
  Crop.Smooth = Smooth;
  // The crop filter stretches over the whole bitmap it is given, so it can work on this one
  // directly only when the rectangle covers it.
  if (A == Bitmap->Width() && B == Bitmap->Height()) {
    Crop.Left = R.Left + DX;
    Crop.Top = R.Top + DY;
    Crop.Apply(Bitmap);
    return;
  }
  // A smaller rectangle is copied out, zoomed by itself and drawn back, which leaves the pixels
  // around it alone. The copy's right and bottom edges are exclusive, hence the + 1.
  TBitmap Part;
  Part.SetPixelFormat(pf24bit);
  Part.SetSize(A, B);
  Part.Canvas()->CopyRect(TeeSizeRect(A, B), Bitmap->Canvas(), {R.Left, R.Top, R.Right + 1, R.Bottom + 1});
  // Relative to the copy, whose first pixel is the rectangle's upper left corner.
  Crop.Left = DX;
  Crop.Top = DY;
  Crop.Apply(&Part);
  Bitmap->Canvas()->Draw(R.Left, R.Top, &Part);
}

void TZoomFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddScroll(QStringLiteral("Percent"), 0, 100);
  Creator->AddCheckBox(QStringLiteral("Smooth"), msg(msgSmooth), {});
}

String TZoomFilter::Description() { return msg(msgZoom); }

void TTileFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("NumCols", &TTileFilter::NumCols, &TTileFilter::NumCols).Default(3);
  Props.Add("NumRows", &TTileFilter::NumRows, &TTileFilter::NumRows).Default(3);
}

void TTileFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TTileFilter>(Source)) {
    NumCols = S->NumCols;
    NumRows = S->NumRows;
  }
  TTeeFilter::Assign(Source);
}

void TTileFilter::Apply(TBitmap* Bitmap, const TRect&) {
  // The rectangle passed in is ignored, so a region has no effect on the tiles.
  TRect R = TeeRect(0, 0, Bitmap->Width() - 1, Bitmap->Height() - 1);
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  // The corrected counts are stored in the filter itself, so its properties show them after the
  // first run.
  NumCols = std::max(1, NumCols);
  NumRows = std::max(1, NumRows);
  // Tiles are measured on the width and height less one, in whole pixels. A width of 300 in 3
  // columns gives 299 / 3 = 99, and the last 3 columns of the bitmap keep their pixels.
  const Integer TW = (R.Right - R.Left) / NumCols, TH = (R.Bottom - R.Top) / NumRows;
  // More tiles than there are pixels to share leave the picture unchanged.
  if (TW <= 0 || TH <= 0) return;
  TBitmap Tile;
  Tile.SetPixelFormat(pf24bit);
  Tile.SetSize(TW, TH);
  // The reduced copy must be complete before the first tile is drawn, since the drawing overwrites
  // its source.
  TeeSmoothStretch(Bitmap, &Tile);
  for (Integer Row = 0; Row < NumRows; ++Row)
    for (Integer Col = 0; Col < NumCols; ++Col) Bitmap->Canvas()->Draw(TW * Col, TH * Row, &Tile);
}

void TTileFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddInteger(QStringLiteral("NumCols"), msg(msgColumns), 1, 1000);
  Creator->AddInteger(QStringLiteral("NumRows"), msg(msgRows), 1, 1000);
}

String TTileFilter::Description() { return msg(msgTile); }

// The filter doubles the whole bitmap, so an editor has no region to offer.
TMirrorFilter::TMirrorFilter(TCollection* Collection) : TTeeFilter(Collection) { AllowRegion = false; }

void TMirrorFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Direction", &TMirrorFilter::Direction, &TMirrorFilter::Direction).Default(mdDown);
}

void TMirrorFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TMirrorFilter>(Source)) Direction = S->Direction;
  TTeeFilter::Assign(Source);
}

void TMirrorFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows)) return;
  const Integer W = Bitmap->Width(), H = Bitmap->Height();
  const bool Vertical = Direction == mdDown || Direction == mdUp;
  TBitmap Mirrored;
  Mirrored.Assign(Bitmap);
  // The mirrored half is made by the flip or reverse filter on a copy, so the original stays
  // available for the other half.
  TTeeFilter::ApplyTo(Vertical ? TFlipFilter::StaticClass() : TReverseFilter::StaticClass(), &Mirrored);
  // rows copied directly: drawing 24-bit bitmaps through the canvas costs a
  // conversion per draw
  TBitmap Doubled;
  Doubled.SetPixelFormat(pf24bit);
  Doubled.SetSize(Vertical ? W : 2 * W, Vertical ? 2 * H : H);
  const TRGBArray Out = TeeCalcScanLines(&Doubled);
  const TRGBArray Plain = TeeCalcScanLines(Bitmap), Turned = TeeCalcScanLines(&Mirrored);
  // The direction names the side on which the mirror image appears: for mdUp and mdLeft it
  // precedes the original, for the other two it follows.
  const bool MirrorFirst = Direction == mdUp || Direction == mdLeft;
  const TRGBArray& First = MirrorFirst ? Turned : Plain;
  const TRGBArray& Second = MirrorFirst ? Plain : Turned;
  // With mdDown and 50 rows, output rows 0 to 49 are the original and row 50 + Y is original row
  // 49 - Y, so the rows on both sides of the seam are alike.
  for (Integer Y = 0; Y < H; ++Y) {
    if (Vertical) {
      std::copy(First[Y], First[Y] + W, Out[Y]);
      std::copy(Second[Y], Second[Y] + W, Out[H + Y]);
    } else {
      std::copy(First[Y], First[Y] + W, Out[Y]);
      std::copy(Second[Y], Second[Y] + W, Out[Y] + W);
    }
  }
  // The bitmap comes back with twice its former height or width, so later filters in the
  // collection see the larger size.
  Bitmap->Assign(&Doubled);
}

void TMirrorFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddCombo(QStringLiteral("Direction"));
}

String TMirrorFilter::Description() { return msg(msgMirror); }

void TRotateFilter::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Angle", &TRotateFilter::Angle, &TRotateFilter::Angle);
  Props.Add("AutoSize", &TRotateFilter::AutoSize, &TRotateFilter::AutoSize).Default(true);
  Props.Add("BackColor", &TRotateFilter::BackColor, &TRotateFilter::BackColor).Default(clWhite).Idents(ColorIdents());
}

void TRotateFilter::Assign(TPersistent* Source) {
  if (auto* S = sameClass<TRotateFilter>(Source)) {
    Angle = S->Angle;
    AutoSize = S->AutoSize;
    BackColor = S->BackColor;
  }
  TTeeFilter::Assign(Source);
}

void TRotateFilter::Apply(TBitmap* Bitmap, const TRect& ARect) {
  TRect R = ARect;
  TRows Rows;
  if (!prepare(*this, Bitmap, R, Rows) || !std::isfinite(Angle)) return;
  // What subtracting 360 until the angle is at most 360 gives, in one step
  // however large the angle.
  if (Angle > 360) Angle = std::fmod(Angle, 360) == 0 ? 360 : std::fmod(Angle, 360);
  // Reversing the rows and then the columns is a half turn, without a second bitmap or any
  // rounding of positions.
  if (Angle == 180) {
    TTeeFilter::ApplyTo(TFlipFilter::StaticClass(), Bitmap);
    TTeeFilter::ApplyTo(TReverseFilter::StaticClass(), Bitmap);
    return;
  }
  if (Angle == 0) return;
  const Integer W = Bitmap->Width(), H = Bitmap->Height();
  const bool Quarter = Angle == 90 || Angle == 270;
  // The angle is taken negatively because the loop below works backwards, from a pixel of the
  // result to its source.
  const float S = float(std::sin((360 - Angle) * DegToRad)), C = float(std::cos((360 - Angle) * DegToRad));
  // Without AutoSize, and for other than quarter turns, the result keeps the old size and the
  // turned corners are cut off.
  Integer NW = W, NH = H;
  if (Quarter) {
    NW = H;
    NH = W;
  } else if (AutoSize) {
    // The signs decide which form adds the two shares instead of letting them cancel. For 30
    // degrees S is -0.5 and C 0.866, so a bitmap of 100 by 50 takes the second form: 86.6 + 25
    // gives a width of 112, and 50 + 43.3 a height of 93.
    if (S * C > 0) {
      NW = std::abs(nearestInt(W * C + H * S));
      NH = std::abs(nearestInt(W * S + H * C));
    } else {
      NW = std::abs(nearestInt(W * C - H * S));
      NH = std::abs(nearestInt(W * S - H * C));
    }
  }
  if (W <= 1 || H <= 1) return;
  TBitmap Turned;
  Turned.SetPixelFormat(pf24bit);
  Turned.SetSize(NW, NH);
  // a new bitmap is black: every background but transparency is filled
  fillBitmap(&Turned, BackColor == clNone ? clWhite : BackColor);
  // The fill above is white in this case, and it has to match the transparent colour for the
  // background to show through.
  if (BackColor == clNone) {
    Turned.SetTransparentColor(clWhite);
    Turned.SetTransparent(true);
  }
  // These rows point into the bitmap being turned, so they serve only until the assignment at the
  // end. prepare forced 24-bit rows, so this is the table it filled.
  const TRGBArray Old = Lines;
  const TRGBArray New = TeeCalcScanLines(&Turned);
  // A quarter turn clockwise: the top row becomes the right column. Quarter turns move every pixel
  // exactly, with no sine or cosine involved.
  if (Angle == 90) {
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) New[X][H - 1 - Y] = Old[Y][X];
  } else if (Angle == 270) {
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) New[W - 1 - X][Y] = Old[Y][X];
  } else {
    // Runs over the result and looks up the source of each pixel, so no gaps appear as they would
    // when moving source pixels forward. The centres correspond: I = NH / 2 and J = NW / 2 give X
    // = W / 2 and Y = H / 2.
    for (Integer I = 0; I < NH; ++I) {
      const float F = float(I - NH / 2);
      for (Integer J = 0; J < NW; ++J) {
        const float G = float(J - NW / 2);
        const Integer X = nearestInt(G * C - F * S + W / 2), Y = nearestInt(G * S + F * C + H / 2);
        // Positions outside the old bitmap keep the background filled in earlier.
        if (X >= 0 && X < W && Y >= 0 && Y < H) New[I][J] = Old[Y][X];
      }
    }
  }
  Bitmap->Assign(&Turned);
}

void TRotateFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) {
  TTeeFilter::CreateEditor(Creator, AChanged);
  Creator->AddScroll(QStringLiteral("Angle"), 0, 360);
  Creator->AddColor(QStringLiteral("BackColor"), msg(msgBack));
  Creator->AddCheckBox(QStringLiteral("AutoSize"), msg(msgAutosize), {});
}

String TRotateFilter::Description() { return msg(msgRotate); }

// ---------------------------------------------------------------------------
// TImageFiltered

TImageFiltered::TImageFiltered(TComponent* AOwner)
    : TImage(AOwner), FFilters(new TFilterItems(this)) {
  FControlStyle.Include(csOpaque);
  // The handler already on the picture is saved before it is replaced, and pictureChanged passes
  // the notification on to it. In the other order the saved handler would be pictureChanged
  // itself, calling itself without end.
  InheritedChanged = Picture()->OnChange;
  Picture()->OnChange = TNotifyEvent(this, &TImageFiltered::pictureChanged);
  FFilters->OnChange = TNotifyEvent(this, &TImageFiltered::filtersChanged);
}

TImageFiltered::~TImageFiltered() {
  dropCache();
  // The control owns the collection and the cached bitmap, and frees both here.
  FFilters->Free();
}

void TImageFiltered::DescribeProperties(TPropertyTable& Props) {
  // streamed as "FilterItems"
  Props.Add("Filters", &TImageFiltered::Filters, &TImageFiltered::SetFilters).Stored(false);
}

void TImageFiltered::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TImageFiltered*>(Source)) SetFilters(S->FFilters);
  TImage::Assign(Source);
}

void TImageFiltered::SetFilters(TFilterItems* Value) {
  // The content is copied into the existing collection, so the control's OnChange handler stays
  // attached and Value remains the caller's.
  FFilters->Assign(Value);
  dropCache();
}

// A null pointer stands for an outdated cache: the next call of Filtered builds the bitmap again.
void TImageFiltered::dropCache() { FreeAndNil(IFilteredPicture); }

void TImageFiltered::pictureChanged(TObject* Sender) {
  // While Filtered copies the graphic, a change notification must not free the very bitmap being
  // filled. The earlier handler is called in either case.
  if (!IAssigning) dropCache();
  if (InheritedChanged) InheritedChanged(Sender);
}

// Only asks for a repaint. The cache is dropped later, when Filtered finds the collection's
// Changed flag set.
void TImageFiltered::filtersChanged(TObject*) { Invalidate(); }

TBitmap* TImageFiltered::Filtered() {
  // Clearing the flag here marks the change as dealt with, so several changes between two paints
  // cost a single rebuild.
  if (FFilters->Changed) {
    dropCache();
    FFilters->Changed = false;
  }
  // The bitmap still belongs to the control; a caller may draw it but not free it, and must not
  // keep it past the next change.
  if (IFilteredPicture) return IFilteredPicture;
  if (!Picture()->Graphic()) return nullptr;
  IFilteredPicture = new TBitmap;
  {
    IAssigning = true;
    // Resets the flag on an exception too; otherwise later picture changes would no longer drop
    // the cache.
    const TScopeExit Done([&] { IAssigning = false; });
    TTeePicture::AssignGraphic(IFilteredPicture, Picture()->Graphic());
  }
  FFilters->ApplyTo(IFilteredPicture);
  return IFilteredPicture;
}

void TImageFiltered::Paint() {
  TCanvas* C = TGraphicControl::Canvas();
  if (TBitmap* B = Filtered()) {
    const TRect D = DestRect();
    // At equal size the bitmap is drawn pixel for pixel; only a different size needs stretching.
    if (B->Width() == D.Width() && B->Height() == D.Height())
      C->Draw(D.Left, D.Top, B);
    else
      C->StretchDraw(D, B);
  }
  // What follows is the dashed outline shown in the form designer. The clear brush keeps the
  // rectangle from covering the picture, and the transparent background mode leaves the gaps
  // between the dashes unpainted.
  if (!ComponentState().Contains(csDesigning)) return;
  C->Pen()->SetStyle(psDash);
  C->Brush()->SetStyle(bsClear);
  gdi::SetBkMode(C->Handle(), gdi::TRANSPARENT);
  C->Rectangle(0, 0, Width(), Height());
}

void TImageFiltered::DefineProperties(TFiler* Filer) {
  TImage::DefineProperties(Filer);
  // The last argument suppresses the entry when there is no filter to write.
  Filer->DefineProperty(QStringLiteral("FilterItems"), TReaderProc(this, &TImageFiltered::readFilters),
                        TWriterProc(this, &TImageFiltered::writeFilters), FFilters->Count() > 0);
}

void TImageFiltered::readFilters(TReader* Reader) { FFilters->ReadData(Reader); }
void TImageFiltered::writeFilters(TWriter* Writer) { FFilters->WriteData(Writer); }

// ---------------------------------------------------------------------------
// registry and unit

namespace {

struct TFiltersUnitState {
  // Class names in order of registration, each once.
  std::vector<String> Names;
};

std::unique_ptr<TFiltersUnitState>& filtersState() {
  static std::unique_ptr<TFiltersUnitState> State;
  return State;
}

TFiltersUnitState& ensureState() {
  auto& S = filtersState();
  // Created on first use, and again if needed after FinalizeFilters has released it.
  if (!S) S = std::make_unique<TFiltersUnitState>();
  return *S;
}

}  // namespace

void TeeRegisterFilterClasses(std::initializer_list<TClass> FilterClasses) {
  TeeActivateClassGroup();
  std::vector<String>& Names = ensureState().Names;
  for (TClass C : FilterClasses) {
    // The name list serves as the record of what is registered, so repeated calls with the same
    // class have no further effect.
    if (std::find(Names.begin(), Names.end(), C->ClassName()) != Names.end()) continue;
    Names.push_back(C->ClassName());
    RegisterClass(C);
  }
}

// The reference points into the unit's state and must not be used after FinalizeFilters.
const std::vector<String>& TeeFilterClassNames() { return ensureState().Names; }

void TeeRotateGradientWithFilter(TCustomTeeGradient* Gradient, TBitmap* Bitmap) {
  // The product is taken in 64 bits so that large sides cannot overflow it. A bitmap of 4096 by
  // 4096 has one pixel more than the limit and is left unturned.
  if (Int64(Bitmap->Width()) * Bitmap->Height() > MaxRotatedGradientPixels) return;
  TRotateFilter Rotate(nullptr);
  Rotate.Angle = Gradient->Angle();
  Rotate.Apply(Bitmap);
}

void InitializeFilters() {
  TeeActivateClassGroup();
  TeeRegisterFilterClasses({TInvertFilter::StaticClass(), TGrayScaleFilter::StaticClass(),
                            TMosaicFilter::StaticClass(), TFlipFilter::StaticClass(), TReverseFilter::StaticClass(),
                            TBrightnessFilter::StaticClass(), TContrastFilter::StaticClass(),
                            TColorFilter::StaticClass(), TColorReplaceFilter::StaticClass(),
                            THueLumSatFilter::StaticClass(), TBlurFilter::StaticClass(),
                            TSharpenFilter::StaticClass(), TGammaCorrectionFilter::StaticClass(),
                            TEmbossFilter::StaticClass(), TSoftenFilter::StaticClass(), TCropFilter::StaticClass(),
                            TResizeFilter::StaticClass(), TRotateFilter::StaticClass(), TMirrorFilter::StaticClass(),
                            TTileFilter::StaticClass(), TBevelFilter::StaticClass(), TEqualizeFilter::StaticClass(),
                            TZoomFilter::StaticClass(), TSobelFilter::StaticClass(), TSepiaFilter::StaticClass()});
  // Until this is set, the gradient code has no rotation from this unit to call.
  SetTeeRotateGradientBitmap(&TeeRotateGradientWithFilter);
}

void FinalizeFilters() {
  // The hook is removed before the state is released. The classes registered with RegisterClass
  // are not withdrawn here.
  SetTeeRotateGradientBitmap(nullptr);
  filtersState().reset();
}
