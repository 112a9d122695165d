/*
 * Compares the smooth stretch with a plain summation, with Qt's scaling and with weights worked
 * out by hand. Each axis has one contribution list per destination pixel, naming source pixels and
 * their weights, where 1024 stands for 1. The reference stretches the width into an intermediate
 * picture, then the height, and cuts to bytes after each pass. The remaining tests look at the
 * lists' indexes, weights and capacity, and at sizes too small to stretch.
 */
#include "chartlib/canvas/teeresample.h"

#include "chartlib/canvas/teecolors.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/canvas/filteroracles.h"
#include "tests/support/testing.h"

#include <QImage>
#include <algorithm>
#include <random>

namespace {

std::vector<std::pair<Integer, Integer>> pairs(const TStretchContributors& L) {
  std::vector<std::pair<Integer, Integer>> Result;
  for (const TStretchContributor& C : L) Result.emplace_back(C.Pixel, C.Weight);
  return Result;
}

void fillRandom(TBitmap& B, Integer W, Integer H, unsigned Seed) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(W, H);
  // A fixed seed repeats the same picture, and a braced list is evaluated left to right, so the
  // three draws per pixel land in the same channels on every run.
  std::mt19937 Gen(Seed);
  const TRGBArray Rows = TeeCalcScanLines(&B);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) Rows[Y][X] = {Byte(Gen()), Byte(Gen()), Byte(Gen())};
}

// Each axis summed from its contribution lists, the sum clamped per pass,
// as plainly as it can be written.
QImage stretchedByTheLists(TBitmap& Source, Integer DW, Integer DH, bool Linear) {
  const Integer SW = Source.Width(), SH = Source.Height();
  const TRGBArray S = TeeCalcScanLines(&Source);
  const auto Columns = TeeStretchContributions(SW, DW, TeeStretchScale(SW, DW), Linear);
  const auto Rows = TeeStretchContributions(SH, DH, TeeStretchScale(SH, DH), Linear);
  // Negative Lanczos weights can push a sum below 0 or above 255 * 1024; without the clamp the
  // conversion to Byte would wrap. A sum of 261120 gives 255.
  auto Clamp = [](Integer Sum) { return Byte(std::clamp(Sum, 0, 255 * 1024) >> 10); };
  // Source rows by destination columns: only the width has been stretched at this point.
  std::vector<std::vector<TRGB>> Mid(size_t(SH), std::vector<TRGB>(size_t(DW), TRGB{}));
  for (Integer Y = 0; Y < SH; ++Y)
    for (Integer X = 0; X < DW; ++X) {
      Integer B = 0, G = 0, R = 0;
      for (const TStretchContributor& C : Columns[X]) {
        B += C.Weight * S[Y][C.Pixel].Blue;
        G += C.Weight * S[Y][C.Pixel].Green;
        R += C.Weight * S[Y][C.Pixel].Red;
      }
      // Cut to a byte here as well; carrying the full sums into the second pass could give
      // slightly different pixels.
      Mid[Y][X] = {Clamp(B), Clamp(G), Clamp(R)};
    }
  QImage Result(DW, DH, QImage::Format_RGB32);
  for (Integer Y = 0; Y < DH; ++Y)
    for (Integer X = 0; X < DW; ++X) {
      Integer B = 0, G = 0, R = 0;
      for (const TStretchContributor& C : Rows[Y]) {
        B += C.Weight * Mid[C.Pixel][X].Blue;
        G += C.Weight * Mid[C.Pixel][X].Green;
        R += C.Weight * Mid[C.Pixel][X].Red;
      }
      Result.setPixel(X, Y, qRgb(Clamp(R), Clamp(G), Clamp(B)));
    }
  return Result;
}

TEST(TeeResampleTest, StretchSumsBothAxesByTheirContributionLists) {
  struct Case {
    const char* Name;
    Integer SW, SH, DW, DH;
  } const Cases[] = {{"shrink by about 3", 37, 23, 11, 9},   {"enlarge by about 4", 9, 7, 40, 31},
                     {"window wider than the source", 3, 3, 2, 2}, {"2 x 2 enlarged", 2, 2, 9, 9},
                     {"shrink one way, enlarge the other", 50, 4, 7, 30}, {"same size", 16, 16, 16, 16},
                     {"halved, rows not a whole number of vector runs", 203, 41, 101, 20},
                     {"doubled", 51, 17, 103, 35}};
  for (const Case& C : Cases)
    for (bool Linear : {false, true}) {
      SCOPED_TRACE(testing::Message() << C.Name << (Linear ? ", linear" : ", Lanczos"));
      TBitmap Source, Dest;
      fillRandom(Source, C.SW, C.SH, 5);
      Dest.SetPixelFormat(pf24bit);
      Dest.SetSize(C.DW, C.DH);
      TeeSmoothStretch(&Source, &Dest, Linear);
      EXPECT_EQ(Dest.Image().convertToFormat(QImage::Format_RGB32), stretchedByTheLists(Source, C.DW, C.DH, Linear));
    }
}

// A smooth picture, shrunk and enlarged, comes out as Qt's smooth scaling
// makes it, give or take the windows' different shapes: the weights are not
// normalised, so an enlarged gradient may run a few per cent dark.
TEST(TeeResampleTest, SmoothPictureStretchesAsQtScalesIt) {
  const QImage Picture = oracle::ramp(200, 200);
  constexpr int Tolerance = 10;  // about 4 % of the brightest value
  for (const int To : {100, 400}) {
    SCOPED_TRACE(To);
    TBitmap Source, Dest;
    Source.SetImage(Picture);
    Source.SetPixelFormat(pf24bit);
    Dest.SetSize(To, To);
    TeeSmoothStretch(&Source, &Dest);
    const QImage Qts = Picture.scaled(To, To, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(oracle::spreadDifference(Dest.Image().convertToFormat(QImage::Format_RGB32), Qts), Tolerance);
  }
}

TEST(TeeResampleTest, LinearShrinkReflectsIndexesAtBothEdges) {
  // 5 -> 2: the window spans 4 source pixels each side; -2 reads 2, count + 1 reads count - 2
  const auto Lists = TeeStretchContributions(5, 2, TeeStretchScale(5, 2), /*Linear=*/true);
  ASSERT_EQ(Lists.size(), 2u);
  using P = std::vector<std::pair<Integer, Integer>>;
  // The scale is 1 / 4, so weights fall by 64 a pixel from 256 at the centre and sum to 1024.
  // Indexes -3, -2 and -1 read 3, 2 and 1.
  EXPECT_EQ(pairs(Lists[0]), (P{{3, 64}, {2, 128}, {1, 192}, {0, 256}, {1, 192}, {2, 128}, {3, 64}}));
  // The centre is pixel 4, the last one: 5, 6 and 7 read 4, 3 and 2, so on this side the edge
  // pixel itself counts twice.
  EXPECT_EQ(pairs(Lists[1]), (P{{1, 64}, {2, 128}, {3, 192}, {4, 256}, {4, 192}, {3, 128}, {2, 64}}));
}

// One reflection is not enough here: with 3 source pixels, -6 turns into 6, still past the last
// index 2.
TEST(TeeResampleTest, IndexesStayInsideWhenTheWindowIsWiderThanTheSource) {
  // 3 -> 2 with Lanczos: the window reaches 6 pixels out, twice the source
  for (auto [Count, N] : {std::pair{3, 2}, {2, 2}, {2, 9}, {4, 2}, {100, 10}, {7, 300}}) {
    SCOPED_TRACE(testing::Message() << Count << " -> " << N);
    for (bool Linear : {false, true})
      for (const TStretchContributors& L : TeeStretchContributions(Count, N, TeeStretchScale(Count, N), Linear))
        for (const TStretchContributor& C : L) {
          EXPECT_GE(C.Pixel, 0);
          EXPECT_LT(C.Pixel, Count);
        }
  }
}

TEST(TeeResampleTest, LanczosShrinkByElevenFitsItsListCapacity) {
  // Measured between end pixels: 9 steps over 99, or 1 / 11. Lanczos then reaches 33 pixels each
  // way, 67 with the centre, which 68 entries hold.
  const float Scale = TeeStretchScale(100, 10);
  EXPECT_EQ(Scale, 0.090909094f);
  const Integer Capacity = TeeStretchListCapacity(Scale, Scale, /*Linear=*/false);
  EXPECT_EQ(Capacity, 68);
  for (const TStretchContributors& L : TeeStretchContributions(100, 10, Scale, false))
    EXPECT_LE(Integer(L.size()), Capacity);
}

TEST(TeeResampleTest, LinearEnlargeKeepsCornersAndMixesTheTwoNearest) {
  TBitmap Source, Dest;
  fillRandom(Source, 2, 2, 7);
  Dest.SetSize(4, 4);
  TeeSmoothStretch(&Source, &Dest, /*Linear=*/true);
  const TRGBArray S = TeeCalcScanLines(&Source), D = TeeCalcScanLines(&Dest);
  auto Same = [](const TRGB& A, const TRGB& B) { return A.Red == B.Red && A.Green == B.Green && A.Blue == B.Blue; };
  // Destination pixels 0 and 3, divided by the scale of 3, fall exactly on source pixels 0 and 1,
  // so the corners stay unmixed.
  EXPECT_TRUE(Same(D[0][0], S[0][0]));
  EXPECT_TRUE(Same(D[0][3], S[0][1]));
  EXPECT_TRUE(Same(D[3][0], S[1][0]));
  EXPECT_TRUE(Same(D[3][3], S[1][1]));
  for (const TStretchContributors& L : TeeStretchContributions(2, 4, 3.0f, true)) EXPECT_LE(L.size(), 2u);
  // a pixel a third of the way along the top row: 683 / 341 of the two corners
  const Integer Expected = (683 * S[0][0].Red + 341 * S[0][1].Red) >> 10;
  // Row 0 lies on source row 0, so the vertical pass changes nothing and the horizontal mix can be
  // checked alone.
  EXPECT_EQ(D[0][1].Red, Expected);
}

TEST(TeeResampleTest, DegenerateSizesLeaveTheDestinationUntouched) {
  struct Case {
    const char* Name;
    Integer SW, SH, DW, DH;
  } const Cases[] = {{"1-pixel-wide source", 1, 10, 5, 5},
                     {"1-pixel-high destination", 10, 10, 5, 1},
                     {"empty source", 0, 0, 5, 5}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap Source, Dest;
    fillRandom(Source, C.SW, C.SH, 1);
    fillRandom(Dest, C.DW, C.DH, 2);
    // A deep copy: an image sharing its bits could change together with what is written through
    // scan lines.
    const QImage Before = Dest.Image().copy();
    TeeSmoothStretch(&Source, &Dest);
    EXPECT_EQ(Dest.Image(), Before);
  }
  TBitmap B;
  // A null bitmap on either side must simply return; reaching the end of the test is the check.
  TeeSmoothStretch(nullptr, &B);
  TeeSmoothStretch(&B, nullptr);
}

}  // namespace
