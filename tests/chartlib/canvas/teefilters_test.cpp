/*
 * Checks the bitmap filters and what surrounds them: registration, editors, streaming and the
 * image control that caches its result. Many pixel tests follow one path: a seeded random image
 * becomes a bitmap, the filter changes it in place, and the result is turned back into an image
 * and compared with a plain loop run on a copy of the input. Other tests look at sizes, single
 * colours, logged calls or stream bytes. The class registration is done once for the suite, and
 * tests that create filters by name rely on it.
 */
#include "chartlib/canvas/teefilters.h"

#include "chartlib/canvas/teegradient.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/scrollbar.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/chartlib/canvas/filteroracles.h"
#include "tests/chartlib/canvas/streamhost.h"

#include <QImage>
#include <functional>
#include <memory>
#include <climits>
#include <limits>
#include <random>
#include <set>

namespace {

// The static set-up hides the one of CanvasTest, so it has to call that one itself, and does so
// before the filter unit is initialized. It runs once, ahead of the suite's first test; lookups
// such as GetClass("TZoomFilter") depend on it.
class TeeFiltersTest : public CanvasTest {
protected:
  static void SetUpTestSuite() {
    CanvasTest::SetUpTestSuite();
    InitializeUnits({FiltersUnit});
  }
};

// One seed gives one picture, so a failure can be repeated. C++ leaves the order of the three
// draws inside qRgb open, so which draw becomes red may differ between builds. Expected values
// must therefore come from the image itself and not from colours written down once.
QImage randomImage(int W, int H, unsigned Seed) {
  QImage Img(W, H, QImage::Format_RGB32);
  std::mt19937 Gen(Seed);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Img.setPixel(X, Y, qRgb(Gen() & 0xFF, Gen() & 0xFF, Gen() & 0xFF));
  return Img;
}

// The image brings 32-bit pixels, so the format is set after it to give the rows the depth the
// test asks for.
std::unique_ptr<TBitmap> bitmapOf(const QImage& Img, TPixelFormat Format) {
  auto B = std::make_unique<TBitmap>();
  B->SetImage(Img);
  B->SetPixelFormat(Format);
  return B;
}

// QImage treats images of different formats as unequal, so 24-bit and 32-bit results are first
// brought to the format that randomImage uses.
QImage colours(TBitmap& B) { return B.Image().convertToFormat(QImage::Format_RGB32); }

std::unique_ptr<TBitmap> solid(int W, int H, TColor Color) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

TEST_F(TeeFiltersTest, FiltersEqualTheirPlainLoops) {
  struct Case {
    const char* Name;
    // Returns a new filter that the caller must own, so each depth starts with one that has not
    // run yet.
    std::function<TTeeFilter*()> Make;
    std::function<void(QImage&)> Oracle;
    bool Deep;  // also on 32-bit rows
  };
  // Filters without a set amount run with their defaults, which the oracle spells out: 70 for
  // gamma and a centre weight of 1 for blur. The sharpen weights add up to 2 - 8 * 0.125 = 1, so
  // an even area keeps its colour.
  const Case Cases[] = {
      {"invert", [] { return new TInvertFilter(nullptr); }, oracle::invert, true},
      {"gray eye2", [] { auto* F = new TGrayScaleFilter(nullptr); F->Method = gmEye2; return F; }, oracle::grayEye2, true},
      {"gray eye", [] { auto* F = new TGrayScaleFilter(nullptr); F->Method = gmEye; return F; }, oracle::grayEye, true},
      {"brightness 30 %", [] { auto* F = new TBrightnessFilter(nullptr); F->Amount = 30; return F; },
       [](QImage& I) { oracle::brightnessPercent(I, 30); }, false},
      {"contrast 60 %", [] { auto* F = new TContrastFilter(nullptr); F->Amount = 60; return F; },
       [](QImage& I) { oracle::contrastPercent(I, 60); }, false},
      {"gamma 70 %", [] { return new TGammaCorrectionFilter(nullptr); }, [](QImage& I) { oracle::gammaPercent(I, 70); },
       false},
      {"sepia", [] { return new TSepiaFilter(nullptr); }, oracle::sepia, false},
      {"flip", [] { return new TFlipFilter(nullptr); }, oracle::flip, false},
      {"reverse", [] { return new TReverseFilter(nullptr); }, oracle::reverse, false},
      {"blur", [] { return new TBlurFilter(nullptr); },
       [](QImage& I) { oracle::convolve(I, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}); }, true},
      {"sharpen", [] { return new TSharpenFilter(nullptr); },
       [](QImage& I) { oracle::convolve(I, {{-.125f, -.125f, -.125f}, {-.125f, 2, -.125f}, {-.125f, -.125f, -.125f}}); },
       true},
      {"emboss", [] { return new TEmbossFilter(nullptr); },
       [](QImage& I) { oracle::convolve(I, {{0, -1, 0}, {-1, 1, 1}, {0, -1, 0}}); }, true},
      {"antialias", [] { return new TSoftenFilter(nullptr); },
       [](QImage& I) { oracle::convolve(I, {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}}); }, true},
  };
  for (const Case& C : Cases)
    for (bool Deep : {false, true}) {
      if (Deep && !C.Deep) continue;
      SCOPED_TRACE(std::string(C.Name) + (Deep ? " 32-bit" : " 24-bit"));
      const QImage Input = randomImage(64, 48, 11);
      auto B = bitmapOf(Input, Deep ? pf32bit : pf24bit);
      std::unique_ptr<TTeeFilter> F(C.Make());
      F->RGBA = Deep;
      F->Apply(B.get());
      QImage Expected = Input.copy();
      C.Oracle(Expected);
      EXPECT_EQ(colours(*B), Expected);
    }
}

// The expected bytes can be followed by hand. Brightness 30 % adds 0.3 * 255 = 76.5, so 10 becomes
// 86.5 and rounds to 87. Contrast 256 doubles the distance from 128: 100 becomes 128 - 56 = 72,
// while 200 would become 272 and stops at 255. Gamma 70 % raises the fraction to the power 1 /
// 0.7: 255 * (128 / 255) ^ (1 / 0.7) is about 95.3, so 95.
TEST_F(TeeFiltersTest, SingleChannelCases) {
  struct Case {
    const char* Name;
    std::function<TTeeFilter*()> Make;
    Byte In;
    Byte Out;
  } const Cases[] = {
      {"brightness 30 %", [] { auto* F = new TBrightnessFilter(nullptr); F->Amount = 30; return F; }, 10, 87},
      {"brightness 50 %", [] { auto* F = new TBrightnessFilter(nullptr); F->Amount = 50; return F; }, 10, 138},
      {"contrast 256, 200", [] { auto* F = new TContrastFilter(nullptr); F->Amount = 256; F->Percent = false; return F; }, 200, 255},
      {"contrast 256, 100", [] { auto* F = new TContrastFilter(nullptr); F->Amount = 256; F->Percent = false; return F; }, 100, 72},
      {"gamma 128", [] { return new TGammaCorrectionFilter(nullptr); }, 128, 95},
      {"gamma 0", [] { return new TGammaCorrectionFilter(nullptr); }, 0, 0},
      {"gamma 255", [] { return new TGammaCorrectionFilter(nullptr); }, 255, 255},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Equal channels make one expected byte enough for a case.
    auto B = solid(3, 3, TColor(gdi::RGB(C.In, C.In, C.In)));
    std::unique_ptr<TTeeFilter> F(C.Make());
    F->Apply(B.get());
    EXPECT_EQ(B->Canvas()->Pixels(1, 1), TColor(gdi::RGB(C.Out, C.Out, C.Out)));
  }
  auto Red = solid(2, 2, clRed);
  TGrayScaleFilter Gray(nullptr);
  Gray.Method = gmEye2;
  Gray.Apply(Red.get());
  // Pure red shows the weight of the red channel under gmEye2: 87 of 255 is about 34 %.
  EXPECT_EQ(Red->Canvas()->Pixels(0, 0), TColor(gdi::RGB(87, 87, 87)));
}

// The reverse works from both ends in blocks of pixels: widths around the
// block sizes, alone and in a region that starts at an odd column.
TEST_F(TeeFiltersTest, ReverseMatchesItsLoopAtEveryBlockBoundary) {
  for (int Width : {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 95, 96, 97, 130}) {
    SCOPED_TRACE(Width);
    // The five extra columns leave three to the left of the region and two to its right, and the
    // three rows leave one above and one below, so there are neighbours that must not change.
    const QImage Input = randomImage(Width + 5, 3, unsigned(Width));
    auto Whole = bitmapOf(Input.copy(0, 0, Width, 3), pf24bit);
    TTeeFilter::ApplyTo(TReverseFilter::StaticClass(), Whole.get());
    QImage Expected = Input.copy(0, 0, Width, 3);
    oracle::reverse(Expected);
    EXPECT_EQ(colours(*Whole), Expected);

    auto Part = bitmapOf(Input, pf24bit);
    TReverseFilter F(nullptr);
    // The rectangle is inclusive, hence the - 1: a width of 7 covers columns 3 to 9.
    F.Apply(Part.get(), TRect{3, 1, 3 + Width - 1, 1});
    QImage Region = Input.copy(3, 1, Width, 1);
    oracle::reverse(Region);
    // Only the region's pixels are replaced in the expected picture, so a block that reads or
    // writes past either end shows up as a difference.
    QImage PartExpected = Input.copy();
    for (int X = 0; X < Width; ++X) PartExpected.setPixel(3 + X, 1, Region.pixel(X, 0));
    EXPECT_EQ(colours(*Part), PartExpected);
  }
}

TEST_F(TeeFiltersTest, FlipExchangesRowsAndKeepsTheMiddleOne) {
  // An even and an odd number of rows. Row Y has red Y * 10, so five rows 0, 10, 20, 30, 40 come
  // back as 40, 30, 20, 10, 0, and row 2 keeps its 20 because it has no partner.
  for (int Rows : {4, 5}) {
    SCOPED_TRACE(Rows);
    QImage In(3, Rows, QImage::Format_RGB32);
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < 3; ++X) In.setPixel(X, Y, qRgb(Y * 10, 0, 0));
    auto B = bitmapOf(In, pf24bit);
    TTeeFilter::ApplyTo(TFlipFilter::StaticClass(), B.get());
    const QImage Out = colours(*B);
    for (int Y = 0; Y < Rows; ++Y) EXPECT_EQ(qRed(Out.pixel(1, Y)), (Rows - 1 - Y) * 10);
  }
}

// Blocks of 8 divide the 100 columns into twelve full ones and a last one of four, 96 to 99. Six
// full blocks cover rows 0 to 47, so the last block row starts at 48.
TEST_F(TeeFiltersTest, MosaicBlocksAndItsUntouchedBottomRow) {
  const QImage In = randomImage(100, 50, 3);
  auto B = bitmapOf(In, pf24bit);
  TMosaicFilter F(nullptr);
  EXPECT_EQ(F.Amount, 8);
  F.Apply(B.get());
  const QImage Out = colours(*B);
  // the last block column spans 96..99 and the last block row is row 48 alone
  EXPECT_EQ(Out.pixel(96, 48), Out.pixel(99, 48));
  int Sum = 0;
  for (int X = 96; X <= 99; ++X) Sum += qRed(In.pixel(X, 48));
  // This block is four pixels wide and one row high, so its colour is the sum times 1 / 4. That
  // weight is exact even as a float, which leaves the final rounding as the only one.
  EXPECT_EQ(qRed(Out.pixel(97, 48)), oracle::rounded(Sum * double(float(1.0 / 4))));
  EXPECT_EQ(Out.pixel(0, 0), Out.pixel(7, 7));
  for (int X = 0; X < 100; ++X) EXPECT_EQ(Out.pixel(X, 49), In.pixel(X, 49));
}

TEST_F(TeeFiltersTest, EqualizeLeavesAFullRangeAlone) {
  QImage In = randomImage(20, 20, 5);
  // Random colours may miss the ends of the scale, so black and white are put in, both away from
  // the border, to make the range full for certain.
  In.setPixel(3, 3, qRgb(0, 0, 0));
  In.setPixel(4, 4, qRgb(255, 255, 255));
  auto B = bitmapOf(In, pf24bit);
  TTeeFilter::ApplyTo(TEqualizeFilter::StaticClass(), B.get());
  EXPECT_EQ(colours(*B), In);
  // a narrow range is stretched to 0..255 within the interior
  QImage Narrow(5, 5, QImage::Format_RGB32);
  // The interior runs from 50 to 150, so a value V is stretched to (V - 50) * 255 / 100: 150
  // becomes 255 and 50 becomes 0.
  Narrow.fill(qRgb(100, 100, 100));
  Narrow.setPixel(2, 2, qRgb(150, 150, 150));
  Narrow.setPixel(1, 1, qRgb(50, 50, 50));
  auto N = bitmapOf(Narrow, pf24bit);
  TTeeFilter::ApplyTo(TEqualizeFilter::StaticClass(), N.get());
  EXPECT_EQ(qRed(colours(*N).pixel(2, 2)), 255);
  EXPECT_EQ(qRed(colours(*N).pixel(1, 1)), 0);
  EXPECT_EQ(qRed(colours(*N).pixel(0, 0)), 100);  // the border is not touched
}

TEST_F(TeeFiltersTest, GeometryFiltersSizes) {
  {
    SCOPED_TRACE("rotate 90");
    auto B = solid(30, 20, clRed);
    B->Canvas()->Pixels(0, 0);
    B->Canvas()->SetPixels(29, 0, clBlue);
    TRotateFilter F(nullptr);
    // 810 degrees, two full turns more than 90, so the reduction has something to do.
    F.Angle = 90 + 720;
    // The turn is clockwise: in a bitmap of 30 x 20 the pixel (X, Y) goes to (19 - Y, X), so the
    // blue one at (29, 0) lands at (19, 29).
    F.Apply(B.get());
    EXPECT_EQ(F.Angle, 90);  // reduced in place
    EXPECT_EQ(B->Width(), 20);
    EXPECT_EQ(B->Height(), 30);
    EXPECT_EQ(B->Canvas()->Pixels(19, 29), clBlue);  // the top-right corner turns to the bottom-right
  }
  {
    SCOPED_TRACE("rotate 45 without AutoSize");
    auto B = solid(30, 20, clRed);
    TRotateFilter F(nullptr);
    F.Angle = 45;
    // The bitmap keeps its 30 x 20, so the turned picture no longer covers the corners. These take
    // BackColor, while the middle still lies within the picture.
    F.AutoSize = false;
    F.BackColor = clLime;
    F.Apply(B.get());
    EXPECT_EQ(B->Width(), 30);
    EXPECT_EQ(B->Height(), 20);
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), clLime);
    EXPECT_EQ(B->Canvas()->Pixels(15, 10), clRed);
  }
  {
    SCOPED_TRACE("mirror right");
    const QImage In = randomImage(10, 5, 9);
    auto B = bitmapOf(In, pf24bit);
    TMirrorFilter F(nullptr);
    F.Direction = mdRight;
    // The mirrored half is joined on the right: input column 0 is found at 0 and 19, and column 9
    // at 9 and 10.
    F.Apply(B.get());
    ASSERT_EQ(B->Width(), 20);
    ASSERT_EQ(B->Height(), 5);
    const QImage Out = colours(*B);
    for (int X = 0; X < 10; ++X) {
      EXPECT_EQ(Out.pixel(X, 2), In.pixel(X, 2));
      EXPECT_EQ(Out.pixel(19 - X, 2), In.pixel(X, 2));
    }
  }
  {
    SCOPED_TRACE("resize and tile");
    auto B = solid(40, 30, clBlue);
    TResizeFilter R(nullptr);
    R.Width = 10;
    R.Height = 7;
    R.Apply(B.get());
    EXPECT_EQ(B->Width(), 10);
    EXPECT_EQ(B->Height(), 7);
    TTileFilter T(nullptr);
    // The filter raises 0 to 1 in its own property. One tile column then keeps the width of 10
    // that the resize left.
    T.NumCols = 0;
    T.Apply(B.get());
    EXPECT_EQ(T.NumCols, 1);
    EXPECT_EQ(B->Width(), 10);
  }
}

TEST_F(TeeFiltersTest, HostileSizesRaiseInvalidGraphic) {
  auto B = solid(4, 4, clRed);
  TResizeFilter R(nullptr);
  // That is 10,000,000,000 pixels, more than a 32-bit count can hold.
  R.Width = R.Height = 100000;
  EXPECT_THROW(R.Apply(B.get()), EInvalidGraphic);
  auto M = solid(8, 8, clRed);
  TFilterItems Items(nullptr);
  // No single setting is large here; the size builds up from one filter to the next. If each
  // mirror doubles one side, 8 pixels grow to 8 * 2^20 = 8388608 after twenty, so the guard has to
  // act in the course of the chain.
  for (int I = 0; I < 20; ++I) Items.Add(TMirrorFilter::StaticClass());
  EXPECT_THROW(Items.ApplyTo(M.get()), EInvalidGraphic);
}

TEST_F(TeeFiltersTest, ColorReplaceByLuminance) {
  TColorReplaceFilter F(nullptr);
  // The range applies to luminance, whose scale ends at 240 and not at 255. White has 240 and
  // falls within 200..255, so it is replaced; black has 0 and stays.
  F.Method = cmLum;
  F.FromValue = 200;
  F.ToValue = 255;
  F.Color = clRed;
  auto White = solid(2, 2, clWhite), Black = solid(2, 2, clBlack);
  F.Apply(White.get());
  F.Apply(Black.get());
  EXPECT_EQ(White->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(Black->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(TeeRGBToHLS(255, 255, 255).L, 240);
  EXPECT_EQ(TeeRGBToHLS(0, 0, 0).L, 0);
}

TEST_F(TeeFiltersTest, HlsRoundTripsWithinTheScaleSteps) {
  std::mt19937 Gen(4);
  // a hue step moves a ramp channel by up to 6 of 255, a luminance step by about 1
  for (int I = 0; I < 500; ++I) {
    const Byte R = Byte(Gen()), G = Byte(Gen()), B = Byte(Gen());
    const THLS C = TeeRGBToHLS(R, G, B);
    Byte R2, G2, B2;
    TeeHLSToRGB(C.H, C.L, C.S, R2, G2, B2);
    // The bound of 8 leaves room for both steps at once, 6 + 1, and for rounding.
    EXPECT_NEAR(R2, R, 8);
    EXPECT_NEAR(G2, G, 8);
    EXPECT_NEAR(B2, B, 8);
  }
}

TEST_F(TeeFiltersTest, BlurStepsAndAmount) {
  const QImage In = randomImage(16, 16, 2);
  auto B = bitmapOf(In, pf32bit);
  TBlurFilter None(nullptr);
  // No step means no pass over the pixels. The bitmap still equals In afterwards, which lets the
  // next filter go on with it.
  None.Steps = 0;
  None.Apply(B.get());
  EXPECT_EQ(colours(*B), In);
  TBlurFilter Zero(nullptr);
  // Amount is the centre weight of the kernel, so 0 leaves the eight neighbours alone and their
  // weights add up to 8 instead of 9.
  Zero.Amount = 0;
  Zero.Apply(B.get());
  QImage Expected = In.copy();
  oracle::convolve(Expected, {{1, 1, 1}, {1, 0, 1}, {1, 1, 1}});
  EXPECT_EQ(colours(*B), Expected);
  // two pixels wide: no interior column
  const QImage Narrow = randomImage(2, 10, 3);
  auto N = bitmapOf(Narrow, pf24bit);
  TTeeFilter::ApplyTo(TSharpenFilter::StaticClass(), N.get());
  EXPECT_EQ(colours(*N), Narrow);
}

TEST_F(TeeFiltersTest, ZeroWeightSumCountsAsOne) {
  const QImage In = randomImage(8, 8, 6);
  auto B = bitmapOf(In, pf24bit);
  TBlurFilter F(nullptr);
  // Eight neighbours of weight 1 and a centre of -8 add up to 0. That sum cannot serve as a
  // divisor, so 1 takes its place and the result is the plain weighted sum.
  F.Amount = -8;
  F.Apply(B.get());
  QImage Expected = In.copy();
  oracle::convolve(Expected, {{1, 1, 1}, {1, -8, 1}, {1, 1, 1}});
  EXPECT_EQ(colours(*B), Expected);
}

// Settings come from streams as any value.  Every numeric property of every
// filter and of its region, at its type's extremes, 0 and -1, is applied to a
// 100 x 100 bitmap: the sums cannot overflow (the sanitized run checks the
// arithmetic), no loop runs on for ever, and the value stays as read, but
// where the filter's own rule changes it (a rotation past 360, fewer than one
// tile).  Only a part too large to hold is refused, by the bitmap's guard.
TEST_F(TeeFiltersTest, EveryNumericSettingAppliesAtItsExtremes) {
  const QImage Input = randomImage(100, 100, 12);
  auto makeFilter = [](const String& Name) {
    // The filter is created through its registered class, so the test covers a newly registered
    // filter without naming it. The cast gives the null the type of the constructor's collection
    // parameter.
    std::unique_ptr<TTeeFilter> F(static_cast<TTeeFilter*>(GetClass(Name)->Create(static_cast<TCollection*>(nullptr))));
    F->PrepareForGallery();
    // With a part of 40 x 40 to cut out, the crop's other settings are tried on a result that can
    // exist.
    if (auto* Crop = dynamic_cast<TCropFilter*>(F.get())) Crop->Width = Crop->Height = 40;
    return F;
  };
  const std::set<String> RewrittenByTheirRule = {"TRotateFilter.Angle", "TTileFilter.NumCols", "TTileFilter.NumRows"};
  for (const String& Name : TeeFilterClassNames()) {
    // The probe supplies the property lists and is not applied itself. The lists describe the
    // class, so they also serve for the filters made below.
    std::unique_ptr<TTeeFilter> Probe = makeFilter(Name);
    std::vector<std::pair<bool, const TPropInfo*>> Props;  // (of the region, property)
    for (const TPropInfo* P : GetPropList(Probe.get())) Props.push_back({false, P});
    for (const TPropInfo* P : GetPropList(Probe->Region())) Props.push_back({true, P});
    for (const auto& [OfRegion, P] : Props) {
      const bool Float = P->Kind() == tkFloat;
      if (!Float && P->Kind() != tkInteger) continue;
      // lowest() is the most negative double, where min() would be the smallest positive one. A
      // double holds INT_MIN and INT_MAX exactly, so one array serves both kinds and the cast to
      // Int64 below loses nothing.
      const double Values[] = {Float ? std::numeric_limits<double>::lowest() : double(INT_MIN),
                               Float ? std::numeric_limits<double>::max() : double(INT_MAX), 0, -1};
      for (const double Value : Values) {
        const String Where = Name + (OfRegion ? ".Region." : ".") + P->Name;
        SCOPED_TRACE(Where.toStdString() + " = " + std::to_string(Value));
        // A new filter for each value keeps the other settings as makeFilter left them, so a
        // failure points at one property. Owner must come from this filter and not from the probe,
        // or the value would be set on an object that is not applied.
        std::unique_ptr<TTeeFilter> F = makeFilter(Name);
        TObject* Owner = OfRegion ? static_cast<TObject*>(F->Region()) : F.get();
        if (Float)
          SetFloatProp(Owner, P, Value);
        else
          SetOrdProp(Owner, P, Int64(Value));
        auto B = bitmapOf(Input, pf24bit);
        bool Refused = false;
        try {
          // Only EInvalidGraphic counts as a refusal; another exception leaves the loop and fails
          // the test.
          F->Apply(B.get());
        } catch (const EInvalidGraphic&) {
          Refused = true;
        }
        // A refusal is expected in exactly these cases and is a failure elsewhere. A region with a
        // Width of INT_MAX is not among them, as it is cut to the bitmap, and neither are sizes of
        // 0 or below.
        const bool TooLarge = (P->Name == "Width" || P->Name == "Height") && !OfRegion && Value == INT_MAX;
        EXPECT_EQ(Refused, TooLarge);
        EXPECT_GT(B->Width(), 0);
        if (RewrittenByTheirRule.count(Name + "." + P->Name)) continue;
        // The value must read back as it was set. FromValue and ToValue are left out because a
        // byte cannot hold the extremes: -1 reads back as 255.
        if (Float) {
          EXPECT_EQ(GetFloatProp(Owner, P), Value);
        } else if (P->Name != "FromValue" && P->Name != "ToValue") {  // bytes keep their low byte
          EXPECT_EQ(GetOrdProp(Owner, P), Int64(Value));
        }
      }
    }
  }
}

// Beyond the range that changes the picture a setting acts as the end of
// that range: the inputs that once overflowed or ran on for ever paint what
// the largest meaningful setting paints.
TEST_F(TeeFiltersTest, ExtremeSettingsPaintLikeTheEndsOfTheirRange) {
  struct Case {
    const char* Name;
    std::function<TTeeFilter*(Integer)> Make;  // the filter with the setting given
    Integer Extreme;
    Integer Equivalent;
  };
  // The pointer keeps its own class, so a case can go on to set Percent after Amount.
  auto amount = [](auto* F, Integer V) { F->Amount = V; return F; };
  // Some equivalents are values well past the end and not the end itself: a crop at 10000 or -1000
  // and a bevel of 1000 already exceed the 100 x 100 picture. Contrast 1 << 20 multiplies the
  // distance from 128 by 1 + 1048576 / 256 = 4097, so even 129 reaches 255. For gamma the lowest
  // setting pairs with a large positive one, 1 << 30.
  const Case Cases[] = {
      {"brightness % max", [&](Integer V) { return amount(new TBrightnessFilter(nullptr), V); }, INT_MAX, 100},
      {"brightness % min", [&](Integer V) { return amount(new TBrightnessFilter(nullptr), V); }, INT_MIN, -100},
      {"brightness max", [&](Integer V) { auto* F = amount(new TBrightnessFilter(nullptr), V); F->Percent = false; return F; },
       INT_MAX, 255},
      {"contrast max", [&](Integer V) { auto* F = amount(new TContrastFilter(nullptr), V); F->Percent = false; return F; },
       INT_MAX, 1 << 20},
      {"gamma min", [&](Integer V) { return amount(new TGammaCorrectionFilter(nullptr), V); }, INT_MIN, 1 << 30},
      {"mosaic % max", [&](Integer V) { auto* F = amount(new TMosaicFilter(nullptr), V); F->Percent = true; return F; },
       INT_MAX, 100},
      {"color blue max", [](Integer V) { auto* F = new TColorFilter(nullptr); F->Blue = V; return F; }, INT_MAX, 255},
      {"color blue min", [](Integer V) { auto* F = new TColorFilter(nullptr); F->Blue = V; return F; }, INT_MIN, -255},
      {"hue min", [](Integer V) { auto* F = new THueLumSatFilter(nullptr); F->Hue = V; return F; }, INT_MIN, -255},
      {"hue max", [](Integer V) { auto* F = new THueLumSatFilter(nullptr); F->Hue = V; return F; }, INT_MAX, 255},
      {"bevel bright max", [](Integer V) { auto* F = new TBevelFilter(nullptr); F->Bright = V; return F; }, INT_MAX, 255},
      {"bevel bright min", [](Integer V) { auto* F = new TBevelFilter(nullptr); F->Bright = V; return F; }, INT_MIN, -255},
      {"bevel size max", [](Integer V) { auto* F = new TBevelFilter(nullptr); F->Size = V; return F; }, INT_MAX, 1000},
      {"crop left max",
       [](Integer V) { auto* F = new TCropFilter(nullptr); F->Width = F->Height = 30; F->Left = V; return F; }, INT_MAX,
       10000},
      {"crop left min",
       [](Integer V) { auto* F = new TCropFilter(nullptr); F->Width = F->Height = 30; F->Left = V; return F; }, INT_MIN,
       -1000},
      {"zoom min", [](Integer V) { auto* F = new TZoomFilter(nullptr); F->Percent = V; return F; }, INT_MIN, 0},
      {"zoom max", [](Integer V) { auto* F = new TZoomFilter(nullptr); F->Percent = V; return F; }, INT_MAX, 100},
      {"blur steps max", [](Integer V) { auto* F = new TBlurFilter(nullptr); F->Steps = V; return F; }, INT_MAX, 20},
  };
  const QImage Input = randomImage(100, 100, 13);
  // Takes over the filter and frees it on return. Each call starts from its own bitmap of Input,
  // so the two paintings of a case do not build on each other.
  auto paint = [&](TTeeFilter* Filter) {
    std::unique_ptr<TTeeFilter> F(Filter);
    auto B = bitmapOf(Input, pf24bit);
    F->Apply(B.get());
    return colours(*B);
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // One factory builds both filters, so they differ in this one setting alone.
    EXPECT_EQ(paint(C.Make(C.Extreme)), paint(C.Make(C.Equivalent)));
  }
}

TEST_F(TeeFiltersTest, RegistrationIsInTableOrderAndOnce) {
  const std::vector<String>& Names = TeeFilterClassNames();
  // Stops the test on a wrong count, since indexing a shorter vector below would be undefined.
  ASSERT_EQ(Names.size(), 25u);
  EXPECT_EQ(Names.front(), "TInvertFilter");
  EXPECT_EQ(Names[10], "TBlurFilter");
  EXPECT_EQ(Names.back(), "TSepiaFilter");
  // A class that is already registered must not add a second entry, so the count stays at 25.
  TeeRegisterFilterClasses({TInvertFilter::StaticClass()});
  EXPECT_EQ(TeeFilterClassNames().size(), 25u);
  EXPECT_EQ(GetClass("TZoomFilter"), TZoomFilter::StaticClass());
  // After the unit's initialization the gradient's rotation hook points to the function that works
  // through the filter.
  EXPECT_EQ(TeeRotateGradientBitmap(), &TeeRotateGradientWithFilter);
}

TEST_F(TeeFiltersTest, GradientHookSkipsHugeBitmaps) {
  TTeeGradient G(nullptr);
  G.SetAngle(90);
  // 5000 x 4000 is 20,000,000 pixels and is left alone, while 4000 x 4000, 16,000,000 pixels, is
  // turned. The turned bitmap is square, so its width and height hold before and after.
  for (auto [W, H, Turned] : {std::tuple{5000, 4000, false}, {4000, 4000, true}}) {
    SCOPED_TRACE(W);
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    B.SetSize(W, H);
    // Marks the top-right corner. The row table has TRGB entries, so the bitmap must be 24-bit.
    TeeCalcScanLines(&B)[0][W - 1] = TRGB{255, 255, 255};
    TeeRotateGradientWithFilter(&G, &B);
    // The row table is fetched again, as turning may give the bitmap new rows. A quarter turn
    // moves the mark from the top-right corner to the bottom-right one; a skipped bitmap still has
    // it in row 0.
    const TRGB P = TeeCalcScanLines(&B)[Turned ? H - 1 : 0][W - 1];
    EXPECT_EQ(P.Red, 255);
  }
}

TEST_F(TeeFiltersTest, DescriptionsComeFromTheMessageTable) {
  // The text for the user can differ from the class name, as "Antialias" does here.
  EXPECT_EQ(TSoftenFilter(nullptr).Description(), "Antialias");
  EXPECT_EQ(THueLumSatFilter(nullptr).Description(), "Hue,Lum,Sat");
  EXPECT_EQ(TColorReplaceFilter(nullptr).Description(), "Color Replacer");
  EXPECT_EQ(TBlurFilter(nullptr).Description(), "Blur");
}

// Logs what an editor asks for.
class TRecordingCreator : public IFormCreator {
public:
  QStringList Log;
  // The one real control handed out, so that a test can look at its range. The other methods
  // return null, so the editors run here must do without those controls. A further AddScroll sets
  // the same bar again, which then shows the last request.
  TScrollBar Scroll{nullptr};
  // The handler of the check box added last; an earlier one is overwritten. A test calls it in
  // place of a click.
  TNotifyEvent LastClick;
  TControl* AddCheckBox(const String& Prop, const String& Caption, TNotifyEvent OnClick) override {
    Log << "check " + Prop + " " + Caption;
    LastClick = OnClick;
    return nullptr;
  }
  TControl* AddColor(const String& Prop, const String& Caption) override {
    Log << "colour " + Prop + " " + Caption;
    return nullptr;
  }
  TControl* AddCombo(const String& Prop) override {
    Log << "combo " + Prop;
    return nullptr;
  }
  TControl* AddInteger(const String& Prop, const String& Caption, Integer Min, Integer Max) override {
    Log << QStringLiteral("integer %1 %2 %3..%4").arg(Prop, Caption).arg(Min).arg(Max);
    return nullptr;
  }
  TControl* AddScroll(const String& Prop, Integer Min, Integer Max) override {
    Log << QStringLiteral("scroll %1 %2..%3").arg(Prop).arg(Min).arg(Max);
    Scroll.SetParams(0, Min, Max);
    return &Scroll;
  }
};

TEST_F(TeeFiltersTest, EditorsAskForTheirControls) {
  TRecordingCreator C;
  TBrightnessFilter B(nullptr);
  B.CreateEditor(&C, {});
  EXPECT_EQ(C.Log, QStringList({"scroll Amount -100..100", "check Percent Percent"}));
  // The handler reads Percent when it is called, so the property has to change first. The range
  // then goes from -100..100 to -255..255.
  B.Percent = false;
  C.LastClick(nullptr);
  EXPECT_EQ(C.Scroll.Min(), -255);
  EXPECT_EQ(C.Scroll.Max(), 255);
  C.Log.clear();
  TRotateFilter R(nullptr);
  R.CreateEditor(&C, {});
  EXPECT_EQ(C.Log, QStringList({"scroll Angle 0..360", "colour BackColor Back", "check AutoSize Autosize"}));
  C.Log.clear();
  TCropFilter Crop(nullptr);
  Crop.CreateEditor(&C, {});
  EXPECT_EQ(C.Log, QStringList({"integer Width Width 0..10000", "integer Height Height 0..10000",
                                "integer Left Left 0..10000", "integer Top Top 0..10000", "check Smooth Smooth"}));
}

// --- the "FilterItems" stream ------------------------------------------------

QByteArray filterItemsOf(TFilterItems& Items) {
  TMemoryStream S;
  {
    // The inner block ends the writer before the memory is read: a TWriter buffers its output and
    // passes the rest to the stream when it is destroyed.
    TWriter W(&S);
    // This path must not get into the names of the items: the golden bytes have ItemClass and
    // Steps without "Picture." in front.
    W.SetPropPath(QStringLiteral("Picture."));
    Items.WriteData(&W);
  }
  return QByteArray(static_cast<const char*>(S.Memory()), int(S.Size()));
}

void readFilterItems(TFilterItems& Items, const QByteArray& Bytes) {
  TMemoryStream S;
  S.WriteBuffer(Bytes.constData(), Bytes.size());
  // Writing leaves the position at the end, where the reader would find no data.
  S.SetPosition(0);
  TReader R(&S);
  Items.ReadData(&R);
}

TEST_F(TeeFiltersTest, FilterItemsGoldenBytes) {
  TFilterItems Items(nullptr);
  auto* Blur = static_cast<TBlurFilter*>(Items.Add(TBlurFilter::StaticClass()));
  Blur->Steps = 3;
  Items.Add(TInvertFilter::StaticClass())->SetEnabled(false);
  // Names and strings follow a byte with their length, 9 for ItemClass and 11 for TBlurFilter.
  // Settings left at their defaults, such as the blur's Amount, do not appear. Zero bytes are
  // added as QByteArray(count, 0), because appending a literal stops at the first zero. "\x07" and
  // "Enabled" are separate literals, since the E would otherwise be read as another hex digit.
  const QByteArray Expected = QByteArray("\x0e", 1) +
                              "\x01\x09ItemClass\x06\x0bTBlurFilter\x05Steps\x02\x03" + QByteArray(1, 0) +
                              "\x01\x09ItemClass\x06\x0dTInvertFilter\x07" "Enabled\x08" + QByteArray(2, 0);
  EXPECT_EQ(filterItemsOf(Items), Expected);
}

TEST_F(TeeFiltersTest, PictureStreamsItsFiltersOutAndBack) {
  TTeePicture Source, Target;
  // The temporary bitmap is gone after this statement, so the test relies on the picture not
  // needing it any longer.
  Source.SetBitmap(solid(2, 2, clRed).get());
  auto* Blur = static_cast<TBlurFilter*>(Source.Filters()->Add(TBlurFilter::StaticClass()));
  Blur->Steps = 3;
  Source.Filters()->Add(TInvertFilter::StaticClass())->SetEnabled(false);
  // Reading must replace the target's list: were this filter to stay, the count below would be 3
  // and not 2.
  Target.Filters()->Add(TSepiaFilter::StaticClass());
  StreamCopy(&Source, &Target);
  ASSERT_EQ(Target.Filters()->Count(), 2);
  auto* Back = dynamic_cast<TBlurFilter*>(Target.Filters()->Items(0));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Steps, 3);
  // A default is not written to the stream, so this 1 comes from the newly created filter.
  EXPECT_EQ(Back->Amount, 1);
  EXPECT_FALSE(Target.Filters()->Items(1)->Enabled());
}

TEST_F(TeeFiltersTest, UnknownClassKeepsTheFiltersReadSoFar) {
  TFilterItems Source(nullptr);
  Source.Add(TInvertFilter::StaticClass());
  Source.Add(TSepiaFilter::StaticClass());
  QByteArray Bytes = filterItemsOf(Source);
  // The changed name also has twelve letters, so the length byte before it stays right and only
  // the lookup of the class fails.
  Bytes.replace("TSepiaFilter", "TSepiaFiltex");
  TFilterItems Target(nullptr);
  EXPECT_THROW(readFilterItems(Target, Bytes), EClassNotFound);
  ASSERT_EQ(Target.Count(), 1);
  EXPECT_NE(dynamic_cast<TInvertFilter*>(Target.Items(0)), nullptr);
}

TEST_F(TeeFiltersTest, TruncatedFilterItemsRaiseReadError) {
  TFilterItems Source(nullptr);
  // Both filters get a changed setting, so the cuts below also fall within a filter's own property
  // and within one of its region.
  static_cast<TRotateFilter*>(Source.Add(TRotateFilter::StaticClass()))->Angle = 30;
  Source.Add(TZoomFilter::StaticClass())->Region()->Left = 4;
  const QByteArray Bytes = filterItemsOf(Source);
  // Runs through each proper prefix, from no bytes at all to all but the last one, so even a
  // missing end mark has to raise. The complete stream is left out because it reads without an
  // error.
  for (int Cut = 0; Cut < Bytes.size(); ++Cut) {
    SCOPED_TRACE(Cut);
    TFilterItems Target(nullptr);
    EXPECT_THROW(readFilterItems(Target, Bytes.left(Cut)), EReadError);
  }
}

// --- the image control -------------------------------------------------------

TEST_F(TeeFiltersTest, ImageFilteredCachesUntilThePictureOrFiltersChange) {
  TImageFiltered Image(nullptr);
  EXPECT_EQ(Image.Filtered(), nullptr);
  Image.Picture()->SetBitmap(solid(4, 4, clRed).get());
  Image.Filters()->Add(TInvertFilter::StaticClass());
  TBitmap* First = Image.Filtered();
  ASSERT_NE(First, nullptr);
  // Red is (255, 0, 0), and its inverse (0, 255, 255) is aqua.
  EXPECT_EQ(First->Canvas()->Pixels(0, 0), clAqua);
  // The same pointer shows that the cached bitmap was handed out and not a new one.
  EXPECT_EQ(Image.Filtered(), First);
  Image.Filters()->Items(0)->SetEnabled(false);
  // Changed marks the cached bitmap as stale, so the next call builds it again. First is not used
  // after this point, as the bitmap behind it may be gone.
  Image.Filters()->Changed = true;
  EXPECT_EQ(Image.Filtered()->Canvas()->Pixels(0, 0), clRed);
  // A new picture makes the cache stale without the flag being set here. The filter is still
  // disabled, so the blue comes through unchanged.
  Image.Picture()->SetBitmap(solid(4, 4, clBlue).get());
  EXPECT_EQ(Image.Filtered()->Canvas()->Pixels(0, 0), clBlue);
}

}  // namespace
