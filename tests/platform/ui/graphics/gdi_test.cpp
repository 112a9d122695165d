/*
 * Draws through the GDI calls and compares the resulting pixels: fills, outlines, lines, shapes,
 * raster operations, blits, clips, coordinate mappings, and the lifetime of objects and handles.
 * Most tests make a surface with a DC on it, select a pen and a brush, draw, and read the image
 * back. Where a result is hard to write down, it is compared with a second drawing made another
 * way, such as segment by segment, on a larger surface, or by Qt's own raster fill. The fixture
 * owns the DCs and objects and checks the object count at the end.
 */
#include "platform/ui/graphics/gdi.h"

#include "platform/ui/graphics/regions.h"
#include "platform/ui/graphics/surface.h"
#include "tests/platform/ui/graphics/gdicolors.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <sys/resource.h>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace gdi;

namespace {

// A surface of the given format filled with white, a DC on it, and a check
// that the test gives back every GDI object it makes.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { Baseline = GdiObjectCount(); }
  // DCs go before the objects, since deleting an object that is still selected only marks it and
  // the real deletion waits for the DC to let go of it. Stock objects may be in Owned too:
  // DeleteObject accepts them and leaves them in place.
  void TearDown() override {
    for (HDC D : DCs) DeleteDC(D);
    for (HGDIOBJ O : Owned) DeleteObject(O);
    EXPECT_EQ(GdiObjectCount(), Baseline) << "GDI objects leaked";
  }

  // Replaces Surface, which the reading helpers below use, and appends the DC. After a second call
  // pixel and ink show the new surface, while pen and brush still select into the first DC of the
  // list.
  HDC makeSurface(int Width, int Height, QImage::Format Format = QImage::Format_RGB32) {
    QImage Image(Width, Height, Format);
    Image.fill(Qt::white);
    Surface = std::make_shared<TSurface>(Image);
    DCs.push_back(CreateSurfaceDC(Surface));
    return DCs.back();
  }

  COLORREF pixel(int X, int Y) {
    const QRgb P = Surface->Image().pixel(X, Y);
    // QRgb and COLORREF hold red and blue at opposite ends, so the channels are repacked instead
    // of comparing the values directly.
    return RGB(BYTE(qRed(P)), BYTE(qGreen(P)), BYTE(qBlue(P)));
  }
  int count(COLORREF Color) { return count(Color, QRect(0, 0, Surface->Width(), Surface->Height())); }
  int count(COLORREF Color, QRect Area) {
    int N = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <= here, unlike the
    // exclusive edges of a GDI rectangle.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
      for (int X = Area.left(); X <= Area.right(); ++X) N += pixel(X, Y) == Color;
    return N;
  }
  // The bounding box of the pixels that are not white.
  QRect ink() {
    // Uniting with the null rectangle it starts as gives the other one, so the box begins at the
    // first inked pixel and stays null on a blank surface.
    QRect Box;
    for (int Y = 0; Y < Surface->Height(); ++Y)
      for (int X = 0; X < Surface->Width(); ++X)
        if (pixel(X, Y) != White) Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  // The surface as text, '.' for white, for failure messages.
  std::string art() {
    std::string S;
    for (int Y = 0; Y < Surface->Height(); ++Y) {
      for (int X = 0; X < Surface->Width(); ++X) S += pixel(X, Y) == White ? '.' : '#';
      S += '\n';
    }
    return S;
  }
  // A reference drawing for a person to look at, in the test's working folder.
  void save(const char* Name) { SaveForReview(Surface->Image(), QString::fromLatin1(Name)); }

  // Selects a new pen or brush into the first DC; TearDown deletes them.
  void pen(int Style, int Width, COLORREF Color) { select(CreatePen(Style, Width, Color)); }
  void brush(COLORREF Color) { select(CreateSolidBrush(Color)); }
  void nullPen() { select(GetStockObject(NULL_PEN)); }
  // Selects into the first DC in the list, not the newest. A loop that makes a new DC each round
  // can delete the old one and clear DCs to have this reach the new one. Recording the object in
  // Owned leaves its deletion to TearDown, after the DCs are gone.
  void select(HGDIOBJ Object) {
    Owned.push_back(Object);
    SelectObject(DCs.front(), Object);
  }

  int Baseline = 0;
  std::shared_ptr<TSurface> Surface;
  std::vector<HDC> DCs;
  std::vector<HGDIOBJ> Owned;
};

// ---------------------------------------------------------------------------
// pixel rules

TEST_F(GdiTest, FillRectCoversRightAndBottomExclusive) {
  HDC DC = makeSurface(20, 20, QImage::Format_BGR888);
  HBRUSH B = CreateSolidBrush(Black);
  FillRect(DC, Rect(2, 2, 5, 5), B);
  DeleteObject(B);
  // Right and bottom are exclusive: 5 - 2 = 3 pixels each way, columns and rows 2 to 4.
  EXPECT_EQ(count(Black), 9);
  EXPECT_EQ(ink(), QRect(2, 2, 3, 3));
}

TEST_F(GdiTest, RectanglePutsItsOutlineOnLeftAndRightMinusOne) {
  HDC DC = makeSurface(20, 20, QImage::Format_BGR888);
  pen(PS_SOLID, 1, Black);
  brush(Red);
  Rectangle(DC, 2, 2, 6, 6);
  // The outline runs on 2 and on 6 - 1 = 5, so the ink is 4 x 4, of which the inner 2 x 2 pixels
  // belong to the brush.
  EXPECT_EQ(ink(), QRect(2, 2, 4, 4));
  for (int I = 2; I <= 5; ++I) {
    EXPECT_EQ(pixel(I, 2), Black);
    EXPECT_EQ(pixel(I, 5), Black);
    EXPECT_EQ(pixel(2, I), Black);
    EXPECT_EQ(pixel(5, I), Black);
  }
  EXPECT_EQ(count(Red), 4);
  EXPECT_EQ(count(Red, QRect(3, 3, 2, 2)), 4);
}

TEST_F(GdiTest, NullPenShapesFillOnePixelLessRightAndBottom) {
  HDC DC = makeSurface(20, 20, QImage::Format_BGR888);
  nullPen();
  brush(Black);
  Rectangle(DC, 2, 2, 6, 6);
  // Without a pen the outline's last column and row are not painted, yet the fill does not grow
  // into them: (2, 2, 6, 6) fills just 2 to 4, which is one less than FillRect would cover.
  EXPECT_EQ(count(Black), 9);
  EXPECT_EQ(ink(), QRect(2, 2, 3, 3));
}

TEST_F(GdiTest, LineToLeavesOutTheEndPoint) {
  HDC DC = makeSurface(20, 20, QImage::Format_BGR888);
  MoveToEx(DC, 0, 0, nullptr);
  LineTo(DC, 5, 0);
  EXPECT_EQ(count(Black), 5);
  EXPECT_EQ(pixel(5, 0), White);
  POINT P;
  GetCurrentPositionEx(DC, &P);
  // The current position moves to the end point even though its pixel is not painted, so a
  // following LineTo starts there and paints it.
  EXPECT_EQ(P, Point(5, 0));
}

TEST_F(GdiTest, PolyPolylineOfOnePixelSegmentsSetsOnePixelEach) {
  HDC DC = makeSurface(20, 20, QImage::Format_BGR888);
  const POINT Points[] = {{1, 1}, {2, 1}, {4, 1}, {5, 1}, {1, 3}, {1, 4}, {7, 7}, {8, 8}};
  // The counts cut the eight points into four separate lines, with nothing drawn from one pair to
  // the next. A line one pixel long paints its start and leaves out its end.
  const DWORD Counts[] = {2, 2, 2, 2};
  PolyPolyline(DC, Points, Counts, 4);
  EXPECT_EQ(count(Black), 4);
  for (TPoint P : {Point(1, 1), Point(4, 1), Point(1, 3), Point(7, 7)}) EXPECT_EQ(pixel(P.X, P.Y), Black);
}

TEST_F(GdiTest, PolylineDrawsInnerVerticesOnce) {
  HDC DC = makeSurface(20, 20);
  // White ink XORed onto white gives black, and a second time gives white again, so a vertex
  // painted by both of its segments would stand out.
  SetROP2(DC, R2_XORPEN);
  pen(PS_SOLID, 1, White);
  const POINT Points[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  Polyline(DC, Points, 4);
  // XOR would restore a pixel drawn twice
  EXPECT_EQ(pixel(8, 2), Black);
  EXPECT_EQ(pixel(8, 8), Black);
  EXPECT_EQ(pixel(2, 8), White);
  // Three segments of 6 pixels each. Both inner vertices are counted once, as the start of the
  // segment that follows, and the last point (2, 8) is left out.
  EXPECT_EQ(count(Black), 18);
}

// A line of many thousand crossing segments in XOR paints each of its
// pixels as often as its segments drawn one by one do.
TEST_F(GdiTest, LongXorPolylineMatchesItsSegmentsDrawnOneByOne) {
  std::vector<POINT> Points;
  // The remainders scatter the points yet keep them within 0 to 96 by 0 to 60, inside the 100 x 64
  // surface, so clipping plays no part in this comparison. The largest product, 19999 * 7919,
  // still fits an int.
  for (int I = 0; I < 20000; ++I) Points.push_back({I % 97 * 5 % 97, I * 7919 % 61});
  QImage Drawn[2];
  for (int Way = 0; Way < 2; ++Way) {
    HDC DC = makeSurface(100, 64);
    SetROP2(DC, R2_XORPEN);
    Owned.push_back(CreatePen(PS_SOLID, 1, White));
    SelectObject(DC, Owned.back());
    if (Way == 0) {
      Polyline(DC, Points.data(), int(Points.size()));
    } else {
      // LineTo leaves out each end point and the next call starts with it, which is how the
      // polyline has to treat its inner vertices.
      MoveToEx(DC, Points[0].X, Points[0].Y, nullptr);
      for (size_t I = 1; I < Points.size(); ++I) LineTo(DC, Points[I].X, Points[I].Y);
    }
    Drawn[Way] = Surface->Image().copy();
  }
  EXPECT_EQ(Drawn[0], Drawn[1]);
  EXPECT_GT(count(Black), 0) << "drawn";
}

TEST_F(GdiTest, EllipseStaysInsideItsBox) {
  HDC DC = makeSurface(20, 20);
  brush(Red);
  Ellipse(DC, 0, 0, 10, 10);
  EXPECT_EQ(ink(), QRect(0, 0, 10, 10));
  EXPECT_EQ(pixel(0, 0), White);  // corners stay outside
  EXPECT_EQ(pixel(5, 5), Red);
  // The outline touches the box in the first and last column and row, 0 and 9, as a rectangle's
  // would.
  EXPECT_EQ(pixel(0, 5), Black);
  EXPECT_EQ(pixel(9, 5), Black);
  EXPECT_EQ(pixel(5, 9), Black);
}

TEST_F(GdiTest, NullPenEllipseFillsTheBoxLessOne) {
  HDC DC = makeSurface(20, 20);
  nullPen();
  brush(Black);
  Ellipse(DC, 0, 0, 10, 10);
  // As with Rectangle, a null pen costs the last column and row: a box of 10 gives a fill of 9.
  EXPECT_EQ(ink(), QRect(0, 0, 9, 9));
}

// Equal ellipses reuse the pixels of the one before, moved; each must still
// be the ellipse drawn on its own (a different one in between).
TEST_F(GdiTest, AnEllipseAfterAnEqualOneIsTheEllipseDrawnAlone) {
  // The sizes are odd and even, flat and tall, and some positions reach past the surface or the
  // clip, so that moved pixels also have to be cut correctly.
  const struct {
    int Width, Height;
    QPoint First, Second;
    bool NullPen;
  } Cases[] = {{9, 9, {2, 3}, {30, 20}, false},   {10, 7, {0, 0}, {41, 5}, false},
               {37, 41, {5, 5}, {-5, -9}, false}, {64, 3, {3, 60}, {20, 70}, false},
               {8, 8, {2, 3}, {33, 31}, true},    {5, 6, {70, 70}, {26, 26}, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + " x " + std::to_string(C.Height));
    QImage Drawn[2];
    for (int Alone = 0; Alone < 2; ++Alone) {
      HDC DC = makeSurface(80, 80);
      C.NullPen ? nullPen() : pen(PS_SOLID, 1, Black);
      brush(Red);
      IntersectClipRect(DC, 0, 0, 60, 75);
      Ellipse(DC, C.First.x(), C.First.y(), C.First.x() + C.Width, C.First.y() + C.Height);
      // An ellipse one pixel wider comes between the equal ones, so the second cannot be a repeat
      // of the first. Its rows all lie above the surface, as the tallest ends at -50 + 41 = -9, so
      // it leaves no pixel that would spoil the comparison.
      if (Alone) Ellipse(DC, -50, -50, -50 + C.Width + 1, -50 + C.Height);
      Ellipse(DC, C.Second.x(), C.Second.y(), C.Second.x() + C.Width, C.Second.y() + C.Height);
      Drawn[Alone] = Surface->Image();
      DeleteDC(DC);
      // Clearing the list makes the next round's DC the first one again, which is the one pen and
      // brush select into. It also keeps TearDown from deleting this DC a second time.
      DCs.clear();
    }
    EXPECT_EQ(Drawn[0], Drawn[1]);
    // Two blank images would be equal as well; a painted centre shows that the second ellipse was
    // really drawn.
    EXPECT_NE(Drawn[0].pixel(C.Second.x() + C.Width / 2, C.Second.y() + C.Height / 2), qRgb(255, 255, 255));
  }
}

TEST_F(GdiTest, WidePenStraddlesTheOutline) {
  HDC DC = makeSurface(30, 30);
  pen(PS_SOLID, 3, Black);
  brush(Red);
  Rectangle(DC, 5, 5, 20, 20);
  // the outline lies on 5 and 19; a 3-pixel pen covers 4 .. 6 and 18 .. 20
  EXPECT_EQ(ink(), QRect(4, 4, 17, 17));
  EXPECT_EQ(pixel(4, 12), Black);
  EXPECT_EQ(pixel(6, 12), Black);
  EXPECT_EQ(pixel(7, 12), Red);
  EXPECT_EQ(pixel(20, 12), Black);
}

TEST_F(GdiTest, InsideFramePenStaysInsideTheBox) {
  HDC DC = makeSurface(30, 30);
  pen(PS_INSIDEFRAME, 3, Black);
  Rectangle(DC, 5, 5, 20, 20);
  // The same box as with the solid pen, whose ink spreads to 4 .. 20. The inside-frame pen is
  // moved inwards as a whole and stays within 5 .. 19, which is 15 pixels.
  EXPECT_EQ(ink(), QRect(5, 5, 15, 15));
}

TEST_F(GdiTest, DashedPenGapsTakeTheBackgroundWhenOpaque) {
  HDC DC = makeSurface(40, 4);
  pen(PS_DOT, 1, Black);
  // Gaps take this colour because the background mode is still opaque here; the second line, drawn
  // after the switch to transparent, leaves them white.
  SetBkColor(DC, Red);
  MoveToEx(DC, 0, 1, nullptr);
  LineTo(DC, 12, 1);
  // 3 on, 3 off
  for (int X = 0; X < 12; ++X) EXPECT_EQ(pixel(X, 1), (X / 3) % 2 ? Red : Black) << X;
  SetBkMode(DC, TRANSPARENT);
  MoveToEx(DC, 0, 2, nullptr);
  LineTo(DC, 12, 2);
  EXPECT_EQ(pixel(4, 2), White);
  EXPECT_EQ(pixel(7, 2), Black);
}

TEST_F(GdiTest, DashPhaseRunsAcrossPolylineVertices) {
  HDC DC = makeSurface(20, 20);
  pen(PS_DOT, 1, Black);
  SetBkMode(DC, TRANSPARENT);
  const POINT Points[] = {{0, 0}, {4, 0}, {4, 10}};
  Polyline(DC, Points, 3);
  // pixels 0..2 on, 3 off, then (4,0) (4,1) off, (4,2) .. (4,4) on
  EXPECT_EQ(pixel(3, 0), White);
  EXPECT_EQ(pixel(4, 0), White);
  EXPECT_EQ(pixel(4, 1), White);
  EXPECT_EQ(pixel(4, 2), Black);
  EXPECT_EQ(pixel(4, 4), Black);
  // This is the tenth pixel along the whole polyline, index 9, where the second gap begins. A
  // phase started afresh at the corner would give other pixels in this column.
  EXPECT_EQ(pixel(4, 5), White);
}

// ---------------------------------------------------------------------------
// lines reaching far off the surface

// Lines that leave a 60 x 40 surface by up to 250 pixels paint the pixels
// that the same lines paint inside a surface large enough to hold them
// whole, dash phases included.
TEST_F(GdiTest, LinesLeavingTheSurfacePaintWhatTheWholeLinePaintsThere) {
  // The margin is larger than the 250 pixels by which the lines leave the surface, so the 660 x
  // 640 reference surface holds them whole and no clipping happens there.
  constexpr int Width = 60, Height = 40, Margin = 300;
  const LOGBRUSH InkBrush{BS_SOLID, Blue, 0};
  const DWORD Dashes[] = {5, 2, 1, 3};
  const struct {
    const char* Name;
    std::function<HPEN()> Make;
  } Pens[] = {
      {"solid", [] { return CreatePen(PS_SOLID, 1, Blue); }},
      {"dash dot", [] { return CreatePen(PS_DASHDOT, 1, Blue); }},
      {"user style", [&] { return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &InkBrush, 4, Dashes); }},
      {"wide", [] { return CreatePen(PS_SOLID, 5, Blue); }},
      {"wide mitred dashes",
       [&] { return ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_JOIN_MITER | PS_ENDCAP_FLAT, 3, &InkBrush, 0, nullptr); }},
  };
  const std::vector<std::vector<POINT>> Lines = {
      {{-250, -120}, {300, 150}},             // across, in and out
      {{-200, 20}, {30, 21}, {45, 260}},      // in from the left, out at the bottom
      {{25, -230}, {26, 290}},                // steep, through
      {{-240, 230}, {290, -180}, {10, 10}},   // a corner outside, then in
      {{-100, -100}, {-50, 200}, {250, 30}},  // passing by outside, then through
      {{70, 5}, {200, 35}},                   // never inside
  };
  for (const auto& Pen : Pens)
    for (size_t L = 0; L < Lines.size(); ++L)
      for (bool Opaque : {false, true}) {
        SCOPED_TRACE(testing::Message() << Pen.Name << ", line " << L << (Opaque ? ", opaque" : ""));
        QImage Drawn[2];
        for (int Whole = 0; Whole < 2; ++Whole) {
          const int Shift = Whole ? Margin : 0;
          HDC DC = makeSurface(Width + 2 * Shift, Height + 2 * Shift);
          Owned.push_back(Pen.Make());
          SelectObject(DC, Owned.back());
          SetBkMode(DC, Opaque ? OPAQUE : TRANSPARENT);
          SetBkColor(DC, Red);
          // The viewport origin moves the unchanged points by the margin, so both rounds pass the
          // same coordinates to Polyline. The copy below then cuts the small surface's area out of
          // the large one.
          SetViewportOrgEx(DC, Shift, Shift, nullptr);
          Polyline(DC, Lines[L].data(), int(Lines[L].size()));
          Drawn[Whole] = Surface->Image().copy(Shift, Shift, Width, Height);
        }
        // Ends the test at the first difference, so one broken pen does not repeat the failure for
        // the lines that follow.
        ASSERT_EQ(Drawn[0], Drawn[1]);
      }
}

// Lines to the ends of the coordinates paint their visible pixels without
// walking the billions outside.
TEST_F(GdiTest, LinesToTheEndsOfTheCoordinatesDrawTheirVisiblePart) {
  // From Min to Max is 4294967295 pixels, more than an int can hold, so lengths and steps of these
  // lines have to be computed in something wider.
  constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  const struct {
    POINT From, To;
    std::vector<TPoint> Pixels;  // what shows of it on a 10 x 8 surface
  } Cases[] = {
      {{Min, Min}, {Max, Max}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {{4, Min}, {4, Max}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
      {{Max, 2}, {Min, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
      {{5, 3}, {30, Min}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},  // an undefined value's pixel, as a chart may hand it
      {{Min, 7}, {2, 3}, {{0, 3}, {1, 3}}},
  };
  // ru_maxrss is the peak memory of the process and does not go down again. The difference taken
  // at the end therefore also catches memory that was allocated for a moment and released.
  struct rusage Before;
  getrusage(RUSAGE_SELF, &Before);
  for (int Style : {PS_SOLID, PS_DOT})
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << "style " << Style << " from " << C.From.X << "," << C.From.Y << " to "
                                      << C.To.X << "," << C.To.Y);
      HDC DC = makeSurface(10, 8);
      pen(Style, 1, Black);
      SetBkColor(DC, Black);  // dash gaps paint too: every pixel of the line shows
      MoveToEx(DC, C.From.X, C.From.Y, nullptr);
      LineTo(DC, C.To.X, C.To.Y);
      std::vector<TPoint> Painted;
      for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 10; ++X)
          if (pixel(X, Y) == Black) Painted.push_back({X, Y});
      std::vector<TPoint> Expected = C.Pixels;
      // Painted is collected row by row from left to right, so the expected pixels are brought
      // into that order before the two lists are compared.
      std::sort(Expected.begin(), Expected.end(), [](TPoint A, TPoint B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; });
      EXPECT_EQ(Painted, Expected) << art();
    }
  // a wide pen and a polyline of such points paint something and return
  HDC DC = makeSurface(10, 8);
  pen(PS_SOLID, 3, Black);
  const POINT Far[] = {{Min, Min}, {5, 4}, {Max, Min}, {Max, Max}, {Min, 4}};
  Polyline(DC, Far, int(std::size(Far)));
  EXPECT_EQ(pixel(5, 4), Black);
  // A wide dashed line keeps its dashes where the whole line has them: one
  // starting a million pixels out, a whole number of dash periods (12
  // pixels) before a short one, paints the same dashes.
  const LOGBRUSH InkBrush{BS_SOLID, Black, 0};
  QImage Dashed[2];
  for (int Far = 0; Far < 2; ++Far) {
    HDC Wide = makeSurface(10, 8);
    Owned.push_back(ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &InkBrush, 0, nullptr));
    SelectObject(Wide, Owned.back());
    MoveToEx(Wide, Far ? -4 - 12 * 100000 : -4, 4, nullptr);
    LineTo(Wide, Max, 4);
    Dashed[Far] = Surface->Image().copy();
  }
  EXPECT_EQ(Dashed[0], Dashed[1]);
  EXPECT_EQ(count(Black), 3 * 7) << "9 pixels on, 3 off from x = -4: columns 0 .. 4, 8 and 9\n" << art();
  struct rusage After;
  getrusage(RUSAGE_SELF, &After);
  // 64 megabytes of growth are allowed. Storing billions of pixel positions would need far more,
  // so a line clipped only after it was walked and stored fails here.
  EXPECT_LT(After.ru_maxrss - Before.ru_maxrss, 64 * 1024) << "kilobytes: the lines' pixels were not all held";
}

// ---------------------------------------------------------------------------
// solid one-pixel lines along rows and columns

// The pixels of every upright polyline below drawn with the DC's state and
// pen; each call leaves its end point out, so overlaps paint twice.
QImage paintUprightLines(QImage::Format Format, int Rop, const std::function<void(HDC)>& SetState,
                         const std::function<HPEN()>& MakePen, COLORREF DCPenColor) {
  constexpr int Width = 41, Height = 31;
  QImage Image(Width, Height, Format);
  if (Format == QImage::Format_Indexed8) {
    QList<QRgb> Table;
    // All 64 mixtures of four levels per channel. Index 27, for example, has the bit pairs 3, 2
    // and 1 from low to high and becomes red 255, green 170 and blue 85.
    for (int I = 0; I < 64; ++I) Table << qRgb((I & 3) * 85, ((I >> 2) & 3) * 85, ((I >> 4) & 3) * 85);
    Image.setColorTable(Table);
  }
  // a background of many colours, so that every raster operation shows
  std::mt19937 Random(7);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const QRgb C = qRgb(int(Random() % 256), int(Random() % 256), int(Random() % 256));
      if (Format == QImage::Format_Indexed8)
        Image.setPixel(X, Y, uint(Random() % 64));
      else
        Image.setPixel(X, Y, C);
    }
  auto Surface = std::make_shared<TSurface>(Image);
  HDC DC = CreateSurfaceDC(Surface);
  HPEN Pen = MakePen();
  // An empty handle from MakePen stands for the stock DC pen. The DC pen colour set next matters
  // to that pen alone, so callers pass the ink colour of the other pens.
  SelectObject(DC, Pen ? static_cast<HGDIOBJ>(Pen) : GetStockObject(DC_PEN));
  SetDCPenColor(DC, DCPenColor);
  SetROP2(DC, Rop);
  SetBkColor(DC, Blue);  // opaque gaps would show in it
  // Runs after the pen, the raster operation and the background colour are set and before the
  // first line, so a state's clip or mapping applies to all lines. Their points are logical and go
  // through that mapping.
  SetState(DC);
  const POINT Lines[] = {
      {2, 3},   {30, 3},            // right
      {30, 5},  {2, 5},             // left
      {4, 1},   {4, 25},            // down
      {6, 25},  {6, 1},             // up
      {9, 9},   {10, 9},            // one pixel
      {11, 9},  {11, 9},            // none
      {-6, 12}, {Width + 6, 12},    // across the surface
      {12, -5}, {12, Height + 5},   // down through it
      {0, 0},   {Width, 0},         // the top row
      {Width - 1, 0}, {Width - 1, Height},  // the last column
      {-4, 2},  {-4, 20},           // left of the surface
      {3, Height}, {30, Height},    // below it
  };
  // Every two points form a line of their own, hence the step of two. The comment behind each pair
  // tells the direction or edge case it stands for.
  for (size_t I = 0; I + 1 < std::size(Lines); I += 2) Polyline(DC, &Lines[I], 2);
  // a closed frame (its start painted twice) and a path that turns back on itself
  const POINT Frame[] = {{15, 14}, {35, 14}, {35, 28}, {15, 28}, {15, 14}, {20, 14}};
  Polyline(DC, Frame, int(std::size(Frame)));
  const POINT Back[] = {{16, 20}, {30, 20}, {22, 20}, {22, 17}, {22, 26}};
  Polyline(DC, Back, int(std::size(Back)));
  // LineTo leaves the current position at (38, 10), although that pixel is not painted by it.
  // PolylineTo then goes on from there, so its two points make two segments.
  MoveToEx(DC, 38, 2, nullptr);
  LineTo(DC, 38, 10);
  const POINT To[] = {{33, 10}, {33, 6}};
  PolylineTo(DC, To, 2);
  const POINT Pairs[] = {{25, 7}, {25, 11}, {26, 11}, {36, 11}};
  const DWORD Counts[] = {2, 2};
  PolyPolyline(DC, Pairs, Counts, 2);
  // The DC goes first: the pen is then no longer selected and is deleted at once. The stock DC
  // pen, for which Pen is null, is not deleted.
  DeleteDC(DC);
  if (Pen) DeleteObject(Pen);
  return Surface->Image();
}

TEST_F(GdiTest, UprightSolidLinesPaintTheStrokersPixels) {
  constexpr COLORREF Ink = RGB(0x33, 0x99, 0xCC);
  const LOGBRUSH InkBrush{BS_SOLID, Ink, 0};
  // The stroker's pixels: a cosmetic pattern of one pixel on and none off is
  // solid, yet walks the line pixel by pixel through the dash pattern.
  const auto Stroker = [&] {
    const DWORD Entries[] = {1, 0};
    return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &InkBrush, 2, Entries);
  };
  const struct {
    const char* Name;
    std::function<HPEN()> Make;  // none: the stock DC pen
  } Pens[] = {
      {"solid", [&] { return CreatePen(PS_SOLID, 1, Ink); }},
      {"solid, width 0", [&] { return CreatePen(PS_SOLID, 0, Ink); }},
      {"inside frame", [&] { return CreatePen(PS_INSIDEFRAME, 1, Ink); }},
      {"cosmetic solid", [&] { return ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &InkBrush, 0, nullptr); }},
      {"geometric solid, width 1", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 1, &InkBrush, 0, nullptr); }},
      {"DC pen", [] { return HPEN(); }},
  };
  // Each state changes where or how the lines land: a simple clip, a clip of several rectangles, a
  // shift, a mirror, and a scale that moves neighbouring logical pixels apart. A shortcut for
  // upright lines has to give the same result in all of them.
  const struct {
    const char* Name;
    std::function<void(HDC)> Set;
  } States[] = {
      {"plain", [](HDC) {}},
      {"clip rectangle", [](HDC DC) { IntersectClipRect(DC, 3, 2, 34, 27); }},
      {"clip with a hole",
       [](HDC DC) {
         ExcludeClipRect(DC, 10, 8, 20, 22);
         ExcludeClipRect(DC, 30, 0, 31, 31);
       }},
      {"viewport origin", [](HDC DC) { SetViewportOrgEx(DC, 5, -3, nullptr); }},
      {"right to left", [](HDC DC) { SetLayout(DC, LAYOUT_RTL); }},
      {"scaled by 2 and 3",
       [](HDC DC) {
         SetMapMode(DC, MM_ANISOTROPIC);
         SetWindowExtEx(DC, 1, 1, nullptr);
         SetViewportExtEx(DC, 2, 3, nullptr);
       }},
  };
  // Besides plain copying, these include operations that depend on the destination, one that
  // ignores the pen, and one that paints nothing. Painting a pixel twice shows with XOR and NOT.
  const int Rops[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MASKPEN, R2_MERGENOTPEN, R2_NOTCOPYPEN, R2_NOP};
  const QImage::Format Formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888,
                                    QImage::Format_Indexed8};
  for (QImage::Format Format : Formats)
    for (int Rop : Rops)
      for (const auto& State : States) {
        // Computed once for each format, operation and state, then compared with each of the six
        // pens. That makes 4 * 7 * 6 * 6 = 1008 comparisons.
        const QImage Expected = paintUprightLines(Format, Rop, State.Set, Stroker, Ink);
        for (const auto& Pen : Pens) {
          SCOPED_TRACE(testing::Message() << "format " << int(Format) << ", rop " << Rop << ", " << State.Name
                                          << ", " << Pen.Name);
          const QImage Drawn = paintUprightLines(Format, Rop, State.Set, Pen.Make, Ink);
          ASSERT_EQ(Drawn, Expected);
        }
      }
}

// Solid one-pixel pens along slanted lines paint the pixels the stroker
// walks for a pattern of one pixel on and none off, raster operations and
// clips included: each pixel as often, so XOR shows a difference.
TEST_F(GdiTest, SlantedSolidLinesPaintTheStrokersPixels) {
  constexpr COLORREF Ink = RGB(0x33, 0x99, 0xCC);
  const LOGBRUSH InkBrush{BS_SOLID, Ink, 0};
  const DWORD Entries[] = {1, 0};
  std::mt19937 Random(11);
  std::vector<POINT> Points;
  // Coordinates run from -20 to 69 and from -15 to 54, past all four sides of the 50 x 40 surface,
  // so many segments are cut at its border. The seed is fixed, and both pens draw the same list of
  // points.
  for (int I = 0; I < 60; ++I) Points.push_back({int(Random() % 90) - 20, int(Random() % 70) - 15});
  const std::function<void(HDC)> States[] = {
      [](HDC) {},
      [](HDC DC) { ExcludeClipRect(DC, 10, 8, 30, 22); },
      [](HDC DC) { SetViewportOrgEx(DC, 3, -2, nullptr); },
  };
  for (int Rop : {R2_COPYPEN, R2_XORPEN})
    for (size_t State = 0; State < std::size(States); ++State) {
      SCOPED_TRACE(testing::Message() << "rop " << Rop << ", state " << State);
      QImage Drawn[2];
      for (int Stroker = 0; Stroker < 2; ++Stroker) {
        HDC DC = makeSurface(50, 40);
        Owned.push_back(Stroker ? ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &InkBrush, 2, Entries)
                                : CreatePen(PS_SOLID, 1, Ink));
        SelectObject(DC, Owned.back());
        SetROP2(DC, Rop);
        States[State](DC);
        Polyline(DC, Points.data(), int(Points.size()));
        // A single line that starts below the surface on the left and ends above it on the right,
        // so both of its ends are clipped away.
        MoveToEx(DC, -7, 45, nullptr);
        LineTo(DC, 52, -3);
        Drawn[Stroker] = Surface->Image().copy();
      }
      ASSERT_EQ(Drawn[0], Drawn[1]);
    }
}

TEST_F(GdiTest, HatchBrushesPaintGapsOnlyWhenOpaque) {
  HDC DC = makeSurface(16, 16);
  HBRUSH B = CreateHatchBrush(HS_CROSS, Black);
  SetBkColor(DC, Red);
  FillRect(DC, Rect(0, 0, 16, 8), B);
  SetBkMode(DC, TRANSPARENT);
  FillRect(DC, Rect(0, 8, 16, 16), B);
  DeleteObject(B);
  // The cross has its lines on row 0 and column 0 of each 8 x 8 tile. (3, 3) is a gap and takes
  // the background colour, while (3, 11) is the same gap in the transparent half and stays white.
  EXPECT_EQ(pixel(0, 0), Black);
  EXPECT_EQ(pixel(3, 3), Red);
  EXPECT_EQ(pixel(8, 3), Black);  // 8 x 8 period
  EXPECT_EQ(pixel(3, 8), Black);
  EXPECT_EQ(pixel(3, 11), White);
  // the pattern is aligned to the brush origin
  HBRUSH V = CreateHatchBrush(HS_VERTICAL, Blue);
  // With the origin at 3 the vertical lines fall on columns 3 and 3 + 8 = 11. Column 0 is now a
  // gap, and as the mode is still transparent it keeps the black of the first fill.
  SetBrushOrgEx(DC, 3, 0, nullptr);
  FillRect(DC, Rect(0, 0, 16, 1), V);
  DeleteObject(V);
  EXPECT_EQ(pixel(3, 0), Blue);
  EXPECT_EQ(pixel(11, 0), Blue);
  EXPECT_EQ(pixel(0, 0), Black);
}

TEST_F(GdiTest, PatternBrushesPaintTheBitmapInTextAndBackgroundColours) {
  HDC DC = makeSurface(16, 4);
  // 2 x 2, repeated over 8 x 8: a checkerboard whose (0, 0) is a 1 bit.
  static constexpr BYTE Bits[4] = {0x80, 0, 0x40, 0};
  const HBITMAP Mono = CreateBitmap(2, 2, 1, 1, Bits);
  const HBRUSH B = CreatePatternBrush(Mono);
  DeleteObject(Mono);  // the brush keeps a copy
  ASSERT_NE(B, nullptr);
  SetTextColor(DC, Blue);
  SetBkColor(DC, Red);
  SetBkMode(DC, TRANSPARENT);  // no gaps: both colours paint
  FillRect(DC, Rect(0, 0, 16, 2), B);
  EXPECT_EQ(pixel(0, 0), Red) << "1 bits in the background colour";
  EXPECT_EQ(pixel(1, 0), Blue) << "0 bits in the text colour";
  EXPECT_EQ(pixel(0, 1), Blue);
  EXPECT_EQ(pixel(10, 1), Blue);
  // The same through PatBlt, shifted by the brush origin.
  SelectObject(DC, B);
  // The pattern starts one column later, so column 0 now shows the tile's column 1, a 0 bit, and
  // column 1 shows column 0, a 1 bit. Row 2 is the tile's row 0 again.
  SetBrushOrgEx(DC, 1, 0, nullptr);
  PatBlt(DC, 0, 2, 16, 2, PATCOPY);
  // Taking the brush out of the DC first lets DeleteObject free it right away instead of putting
  // the deletion off.
  SelectObject(DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(B);
  EXPECT_EQ(pixel(0, 2), Blue);
  EXPECT_EQ(pixel(1, 2), Red);

}

TEST_F(GdiTest, SetPixelAndGetPixelAnswerInvalidOutsideTheClip) {
  HDC DC = makeSurface(10, 10);
  EXPECT_EQ(SetPixel(DC, 3, 3, 0x02FF0000), Blue);  // palette-relative means plain RGB
  EXPECT_EQ(GetPixel(DC, 3, 3), Blue);
  EXPECT_EQ(GetPixel(DC, 10, 3), CLR_INVALID);
  EXPECT_EQ(GetPixel(DC, -1, 0), CLR_INVALID);
  // (3, 3) was readable two calls earlier. With the clip cut to 2 x 2 it answers invalid like a
  // pixel off the surface, and a write outside the clip reports failure and changes nothing.
  IntersectClipRect(DC, 0, 0, 2, 2);
  EXPECT_EQ(SetPixel(DC, 5, 5, Red), CLR_INVALID);
  EXPECT_EQ(GetPixel(DC, 3, 3), CLR_INVALID);
  EXPECT_EQ(pixel(5, 5), White);
  HDC Screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(Screen, 1, 1), CLR_INVALID);
  ReleaseDC(nullptr, Screen);
}

TEST_F(GdiTest, PieAndChordFollowTheArcDirection) {
  HDC DC = makeSurface(40, 40);
  nullPen();
  brush(Black);
  // counter-clockwise from 3 o'clock to 12 o'clock: the top-right quarter
  Pie(DC, 0, 0, 40, 40, 40, 19, 19, 0);
  EXPECT_EQ(pixel(28, 10), Black);
  EXPECT_EQ(pixel(10, 10), White);
  EXPECT_EQ(pixel(28, 28), White);
  // Wipes the surface, so that what is read next comes from the second drawing alone. The pie's
  // end points stay the same and just the direction changes, which fills the other three quarters.
  Surface->Image().fill(Qt::white);
  SetArcDirection(DC, AD_CLOCKWISE);
  Pie(DC, 0, 0, 40, 40, 40, 19, 19, 0);
  EXPECT_EQ(pixel(28, 10), White);
  EXPECT_EQ(pixel(10, 10), Black);
  EXPECT_EQ(pixel(28, 28), Black);
  Surface->Image().fill(Qt::white);
  SetArcDirection(DC, AD_COUNTERCLOCKWISE);
  // The chord closes the arc with a straight line between its ends and not through the centre.
  // Pixels near the centre, which the pie covered, now lie outside.
  Chord(DC, 0, 0, 40, 40, 40, 19, 19, 0);
  EXPECT_EQ(pixel(30, 8), Black);
  EXPECT_EQ(pixel(22, 17), White);  // beyond the chord, inside the pie
}

TEST_F(GdiTest, ArcToJoinsTheCurrentPositionAndMovesIt) {
  HDC DC = makeSurface(40, 40);
  MoveToEx(DC, 0, 39, nullptr);
  ArcTo(DC, 0, 0, 40, 40, 40, 19, 19, 0);
  POINT P;
  GetCurrentPositionEx(DC, &P);
  // The position ends where the arc meets the ray through (19, 0). One pixel of tolerance is left
  // across, while the row has to be exactly the topmost.
  EXPECT_NEAR(P.X, 19, 1);
  EXPECT_EQ(P.Y, 0);
  // The joining line falls 20 rows over 39 columns, so at column 20 it has come up from row 39 to
  // about row 29.
  EXPECT_EQ(pixel(20, 29), Black) << art();  // on the joining line to (39, 19)
}

TEST_F(GdiTest, PolygonFillModes) {
  HDC DC = makeSurface(50, 50);
  nullPen();
  brush(Black);
  // a five-pointed star drawn in one stroke: its centre is wound twice
  const POINT Star[] = {{25, 2}, {39, 46}, {2, 18}, {48, 18}, {11, 46}};
  // The first call uses the mode a new DC has. There the twice enclosed centre counts as outside
  // and stays white; the winding mode set next fills it.
  Polygon(DC, Star, 5);
  EXPECT_EQ(pixel(25, 27), White);
  SetPolyFillMode(DC, WINDING);
  Polygon(DC, Star, 5);
  EXPECT_EQ(pixel(25, 27), Black);
  save("gdi_star.png");
}

// The interior of a shape is the pixels whose centres lie inside its fill
// path (polygon vertices are pixel positions), as an aliased raster fill of
// that path decides them, ties on edges through pixel centres included.
// Shapes are XORed onto a patterned surface through a clip region with a
// hole, and every pixel is compared with that reference.
class ShapeFillTest : public GdiTest {
 protected:
  static constexpr int Size = 64;
  static constexpr COLORREF Ink = 0x5A3CC3;

  // Since X and Y stay below 64, X * 4 and Y * 4 fit a byte and give each position its own red and
  // green pair. A pixel that was painted wrongly or moved therefore cannot match by chance.
  static COLORREF background(int X, int Y) { return RGB(BYTE(X * 4), BYTE(Y * 4), BYTE(77 + (X ^ Y))); }

  // Callers delete the DC and clear DCs after each shape, because nullPen and brush select into
  // the first DC of the list.
  HDC makePatterned() {
    HDC DC = makeSurface(Size, Size);
    // The background is written before the XOR mode and the clip are set, so it is stored as it is
    // and also covers the hole.
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X) SetPixelV(DC, X, Y, background(X, Y));
    nullPen();
    brush(Ink);
    SetROP2(DC, R2_XORPEN);
    // the whole surface but a round hole: a banded region whose box is not
    // smaller than any shape
    HRGN Clip = CreateRectRgn(0, 0, Size, Size);
    HRGN Hole = CreateEllipticRgn(20, 14, 41, 33);
    CombineRgn(Clip, Clip, Hole, RGN_DIFF);
    SelectClipRgn(DC, Clip);
    // Despite its name this holds the pixels the clip lets through: the whole surface less the
    // hole. It is built by asking PtInRegion for each pixel, so the check does not rest on the
    // clipping code it is meant to judge.
    ClipHole = QRegion(QRect(0, 0, Size, Size));
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X)
        if (PtInRegion(Hole, X, Y)) ClipHole -= QRect(X, Y, 1, 1);
    // SelectClipRgn has given the DC its own copy, so both regions can go before anything is
    // drawn.
    DeleteObject(Hole);
    DeleteObject(Clip);
    return DC;
  }

  // The surface's pixels against Path filled by Rule in the clip, each filled
  // pixel Painted (by default the background XORed with Ink); the first wrong
  // pixel, or an empty string.
  std::string firstWrongPixel(const QPainterPath& Path, Qt::FillRule Rule,
                              const std::function<COLORREF(int X, int Y)>& Painted = {}) {
    QImage Mask(Size, Size, QImage::Format_Alpha8);
    Mask.fill(0);
    QPainterPath Filled = Path;
    Filled.setFillRule(Rule);
    QPainter P(&Mask);
    // Without antialiasing a mask pixel is either untouched or fully set, which makes the test for
    // non-zero below a plain inside or outside.
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 0, 0, 255));
    P.drawPath(Filled);
    // Painting has to be finished before the mask's pixels are read.
    P.end();
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X) {
        const bool Filled = Mask.constScanLine(Y)[X] && ClipHole.contains(QPoint(X, Y));
        // Outside the fill or the clip the background must be unchanged. Inside, the default
        // expectation follows from the XOR mode set in makePatterned; a test that changes the mode
        // passes Painted instead.
        const COLORREF Expected = !Filled ? background(X, Y) : Painted ? Painted(X, Y) : background(X, Y) ^ Ink;
        if (pixel(X, Y) != Expected)
          return "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") should be " +
                 (Filled ? "filled" : "untouched");
      }
    // An empty string means that all 64 x 64 pixels matched, so callers compare with "" and a
    // failure prints the first wrong position.
    return {};
  }

  QRegion ClipHole;
};

TEST_F(ShapeFillTest, PolygonsMatchTheCentreSampledFillInBothModes) {
  struct Case {
    const char* Name;
    std::vector<POINT> Points;
  };
  const Case Cases[] = {
      {"concave arrow with 45 degree edges", {{4, 30}, {30, 4}, {30, 18}, {60, 18}, {60, 42}, {30, 42}, {30, 56}}},
      {"star wound twice in the middle", {{32, 1}, {51, 60}, {2, 22}, {62, 22}, {13, 60}}},
      {"bow tie crossing between pixel centres", {{3, 5}, {60, 58}, {60, 5}, {3, 58}}},
      {"shallow and steep slopes", {{1, 10}, {62, 17}, {40, 62}, {37, 3}, {5, 50}}},
      {"spiral overlapping itself", {{10, 10}, {54, 10}, {54, 54}, {20, 54}, {20, 20}, {44, 20}, {44, 44}, {4, 60}}},
  };
  for (const Case& C : Cases)
    for (int Mode : {ALTERNATE, WINDING}) {
      SCOPED_TRACE(std::string(C.Name) + (Mode == WINDING ? ", winding" : ", alternate"));
      HDC DC = makePatterned();
      SetPolyFillMode(DC, Mode);
      Polygon(DC, C.Points.data(), int(C.Points.size()));
      QPolygonF Outline;
      for (const POINT& Pt : C.Points) Outline << QPointF(Pt.X, Pt.Y);
      QPainterPath Path;
      Path.addPolygon(Outline);
      // Polygon joins the last point to the first by itself, and the reference path has to be
      // closed to enclose the same area.
      Path.closeSubpath();
      EXPECT_EQ(firstWrongPixel(Path, Mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill), "");
      DeleteDC(DC);
      DCs.clear();
    }
}

// A colour pattern of 3 x 5, neither a power of two, copied through the
// banded clip: every painted pixel is the tile's pixel at its offset from the
// brush origin, however the shape's rows and the clip cut the tiles.
TEST_F(ShapeFillTest, PatternBrushesTileFromTheOriginInEveryClippedRow) {
  constexpr int TileWidth = 3, TileHeight = 5;
  // Gives each of the 15 tile pixels its own colour, so a tile shifted by a column or a row is
  // noticed.
  const auto tile = [](int X, int Y) { return RGB(BYTE(10 + 80 * X), BYTE(5 + 50 * Y), BYTE(200 - 9 * (X + Y))); };
  DWORD Bits[TileWidth * TileHeight];
  for (int Y = 0; Y < TileHeight; ++Y)
    for (int X = 0; X < TileWidth; ++X) {
      const COLORREF C = tile(X, Y);
      // A 32-bit bitmap pixel has red in its third byte and blue in the lowest, the reverse of a
      // COLORREF.
      Bits[Y * TileWidth + X] = DWORD(GetRValue(C)) << 16 | DWORD(GetGValue(C)) << 8 | GetBValue(C);
    }
  // The % operator keeps the sign of its left side, so -1 % 3 is -1. Adding N and taking the
  // remainder again gives 2, the tile column to the left of the origin.
  const auto wrap = [](int V, int N) { return (V % N + N) % N; };
  struct Case {
    const char* Name;
    std::function<void(HDC DC, HBRUSH Brush)> Paint;
    QPainterPath Path;
  };
  const auto rect = [](int Left, int Top, int Right, int Bottom) {
    QPainterPath Path;
    Path.addRect(Left, Top, Right - Left, Bottom - Top);
    return Path;
  };
  QPainterPath Oval;
  // With a null pen an ellipse fills its box less one column and row, so the reference is 59 - 5 -
  // 1 = 53 wide and 61 - 4 - 1 = 56 high.
  Oval.addEllipse(QRectF(5, 4, 59 - 5 - 1, 61 - 4 - 1));
  QPainterPath Star;
  Star.addPolygon(QPolygonF({QPointF(32, 1), QPointF(51, 60), QPointF(2, 22), QPointF(62, 22), QPointF(13, 60)}));
  Star.closeSubpath();
  const Case Cases[] = {
      {"rectangle across the hole", [](HDC DC, HBRUSH B) { FillRect(DC, Rect(3, 2, 61, 60), B); }, rect(3, 2, 61, 60)},
      {"column narrower than the tile", [](HDC DC, HBRUSH B) { FillRect(DC, Rect(31, 0, 33, 64), B); },
       rect(31, 0, 33, 64)},
      {"one row", [](HDC DC, HBRUSH B) { FillRect(DC, Rect(1, 20, 63, 21), B); }, rect(1, 20, 63, 21)},
      {"ellipse", [](HDC DC, HBRUSH) { Ellipse(DC, 5, 4, 59, 61); }, Oval},
      {"star", [](HDC DC, HBRUSH) {
         const POINT Points[] = {{32, 1}, {51, 60}, {2, 22}, {62, 22}, {13, 60}};
         Polygon(DC, Points, 5);
       }, Star},
  };
  // Origins are zero, positive and negative, and the 7 is larger than the tile's height of 5, so
  // they have to be reduced to the tile's size.
  const POINT Origins[] = {{0, 0}, {1, 2}, {-4, 7}, {2, -3}};
  for (const Case& C : Cases)
    for (const POINT& Origin : Origins) {
      SCOPED_TRACE(std::string(C.Name) + ", origin " + std::to_string(Origin.X) + ", " + std::to_string(Origin.Y));
      HDC DC = makePatterned();
      // Replaces the XOR mode from makePatterned, so a painted pixel is the tile's colour itself
      // and the expectation does not depend on the background.
      SetROP2(DC, R2_COPYPEN);
      const HBITMAP Pattern = CreateBitmap(TileWidth, TileHeight, 1, 32, Bits);
      const HBRUSH Brush = CreatePatternBrush(Pattern);
      DeleteObject(Pattern);
      // FillRect gets the brush as an argument, but Ellipse and Polygon take the one selected in
      // the DC.
      select(Brush);
      SetBrushOrgEx(DC, Origin.X, Origin.Y, nullptr);
      C.Paint(DC, Brush);
      EXPECT_EQ(firstWrongPixel(C.Path, Qt::OddEvenFill,
                                [&](int X, int Y) {
                                  return tile(wrap(X - Origin.X, TileWidth), wrap(Y - Origin.Y, TileHeight));
                                }),
                "");
      DeleteDC(DC);
      DCs.clear();
    }
}

TEST_F(GdiTest, PolygonsWithFarOffVerticesFillExactly) {
  // a zoomed chart puts vertices far outside the surface
  HDC DC = makeSurface(40, 30);
  nullPen();
  brush(Black);
  // The vertices are up to 6000000 apart, and the product of two such distances, 3.6 * 10^13, is
  // far beyond 32 bits. Edge positions computed in int would overflow.
  constexpr int Far = 3000000;
  const POINT LeftOf25[] = {{-Far, -Far}, {25, -Far}, {25, Far}, {-Far, Far}};
  Polygon(DC, LeftOf25, 4);
  // The right edge at 25 is exclusive for a fill without a pen, so columns 0 to 24 are painted in
  // all 30 rows.
  EXPECT_EQ(ink(), QRect(0, 0, 25, 30));
  EXPECT_EQ(count(Black), 25 * 30);
  // a sliver from far left to far right: its row is the one whose centre it covers
  const POINT Sliver[] = {{-Far, 10}, {Far, 10}, {Far, 11}, {-Far, 11}};
  brush(Red);
  Polygon(DC, Sliver, 4);
  EXPECT_EQ(count(Red), 40);
  EXPECT_EQ(count(Red, QRect(0, 10, 40, 1)), 40);
}

// Only the fill reaches the surface, the outline lies wholly outside: its
// pixels inside the clip are none at all.
TEST_F(GdiTest, ShapesWhoseOutlineMissesTheSurfaceFillItWhole) {
  const struct {
    const char* Name;
    std::function<void(HDC)> Draw;
  } Cases[] = {
      {"polygon",
       [](HDC DC) {
         const POINT Square[] = {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}};
         Polygon(DC, Square, 4);
       }},
      {"rectangle", [](HDC DC) { Rectangle(DC, -50, -50, 150, 150); }},
      {"ellipse", [](HDC DC) { Ellipse(DC, -50, -50, 150, 150); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(100, 100);
    pen(PS_SOLID, 1, Black);
    brush(Red);
    C.Draw(DC);
    // The outline at -50 and 149 cannot show, so no black is expected. An empty set of outline
    // pixels must not be taken for an empty shape: the brush still covers the whole surface.
    EXPECT_EQ(count(Red), 100 * 100);
    DeleteDC(DC);
    DCs.clear();
  }
}

TEST_F(ShapeFillTest, RandomPolygonsAndEllipsesMatchTheCentreSampledFill) {
  std::mt19937 Random(7);  // fixed: the same shapes every run
  // Reaches 6 pixels past the surface on each side, so some vertices and ellipses stick out.
  std::uniform_int_distribution<int> Coordinate(-6, Size + 6);
  for (int N = 0; N < 200; ++N) {
    SCOPED_TRACE("shape " + std::to_string(N));
    HDC DC = makePatterned();
    const int Mode = N % 2 ? WINDING : ALTERNATE;
    SetPolyFillMode(DC, Mode);
    QPainterPath Path;
    // Every fifth shape is an ellipse, 3 to 39 wide and 2 to 42 high; the others are polygons of 3
    // to 8 vertices. The fill mode alternates from one shape to the next.
    if (N % 5 == 4) {
      const int Left = Coordinate(Random), Top = Coordinate(Random);
      const int Right = Left + 3 + N % 37, Bottom = Top + 2 + N % 41;
      Ellipse(DC, Left, Top, Right, Bottom);
      // One less each way, as the null pen leaves out the last column and row.
      Path.addEllipse(QRectF(Left, Top, Right - Left - 1, Bottom - Top - 1));
    } else {
      std::vector<POINT> Points(size_t(3 + N % 6));
      QPolygonF Outline;
      for (POINT& Pt : Points) {
        Pt = {Coordinate(Random), Coordinate(Random)};
        Outline << QPointF(Pt.X, Pt.Y);
      }
      Polygon(DC, Points.data(), int(Points.size()));
      Path.addPolygon(Outline);
      Path.closeSubpath();
    }
    EXPECT_EQ(firstWrongPixel(Path, Mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill), "");
    DeleteDC(DC);
    DCs.clear();
  }
}

// ---------------------------------------------------------------------------
// raster operations

TEST_F(GdiTest, XorDrawnTwiceRestoresEveryPixel) {
  HDC DC = makeSurface(60, 40);
  HBRUSH B = CreateSolidBrush(RGB(12, 200, 99));
  FillRect(DC, Rect(10, 5, 50, 30), B);
  DeleteObject(B);
  const QImage Before = Surface->Image().copy();
  SetROP2(DC, R2_XORPEN);
  pen(PS_SOLID, 1, RGB(200, 100, 50));
  brush(RGB(1, 2, 3));
  // XOR does not depend on order, so even where the line, the rectangle and the ellipse overlap,
  // the second round takes back the first. That works only if a shape paints the same pixels
  // equally often in both rounds.
  for (int Round = 0; Round < 2; ++Round) {
    MoveToEx(DC, 0, 20, nullptr);
    LineTo(DC, 60, 22);
    Rectangle(DC, 5, 5, 40, 35);
    Ellipse(DC, 20, 2, 58, 38);
  }
  EXPECT_EQ(Surface->Image(), Before);
}

TEST_F(GdiTest, BinaryRasterOperationsAreBitwise) {
  struct Case {
    int Rop2;
    COLORREF Expected;  // pen $00F0CC0F over destination $003C55AA
  } Cases[] = {
      {R2_BLACK, 0x000000},       {R2_WHITE, 0xFFFFFF},        {R2_NOP, 0x3C55AA},
      {R2_NOT, 0xC3AA55},         {R2_COPYPEN, 0xF0CC0F},      {R2_NOTCOPYPEN, 0x0F33F0},
      {R2_XORPEN, 0xCC99A5},      {R2_NOTXORPEN, 0x33665A},    {R2_MASKPEN, 0x30440A},
      {R2_MERGEPEN, 0xFCDDAF},    {R2_MASKPENNOT, 0xC08805},   {R2_MERGENOTPEN, 0x3F77FA},
  };
  HDC DC = makeSurface(4, 4);
  pen(PS_SOLID, 1, 0xF0CC0F);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rop2);
    // The raster operation of the previous case is still set in the DC, so this relies on
    // SetPixelV storing the plain colour whatever the operation.
    SetPixelV(DC, 1, 1, 0x3C55AA);
    SetROP2(DC, C.Rop2);
    MoveToEx(DC, 1, 1, nullptr);
    LineTo(DC, 2, 1);
    EXPECT_EQ(pixel(1, 1), C.Expected);
  }
}

TEST_F(GdiTest, RasterOperationsWorkOnEveryPixelFormat) {
  for (QImage::Format Format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888,
                                QImage::Format_RGB16, QImage::Format_Mono}) {
    SCOPED_TRACE(Format);
    HDC DC = makeSurface(8, 8, Format);
    // The colour table makes index 1 white, and fill then takes the index 1. In the other formats
    // the filled value has all bits set, which is white as well.
    if (Format == QImage::Format_Mono) Surface->Image().setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    Surface->Image().fill(Format == QImage::Format_Mono ? 1 : 0xFFFFFFFFu);
    SetROP2(DC, R2_NOT);
    MoveToEx(DC, 0, 3, nullptr);
    LineTo(DC, 8, 3);
    EXPECT_EQ(pixel(2, 3), Black);
    EXPECT_EQ(pixel(2, 4), White);
    // Goes back over the same row from (8, 3), so column 2 is inverted a second time and returns
    // to white. Column 0 is the end point and is left out.
    LineTo(DC, 0, 3);
    EXPECT_EQ(pixel(2, 3), White);
  }
}

TEST_F(GdiTest, FocusRectangleDrawnTwiceRestores) {
  HDC DC = makeSurface(20, 20);
  brush(RGB(40, 90, 160));
  Rectangle(DC, 2, 2, 18, 18);
  const QImage Before = Surface->Image().copy();
  // The focus frame lies on 1 and 18, just outside the filled rectangle's 2 to 17, so it inverts
  // white pixels only.
  DrawFocusRect(DC, Rect(1, 1, 19, 19));
  EXPECT_NE(Surface->Image(), Before);
  EXPECT_EQ(pixel(1, 1), Black);   // inverted white
  EXPECT_EQ(pixel(2, 1), White);   // every other pixel
  DrawFocusRect(DC, Rect(1, 1, 19, 19));
  EXPECT_EQ(Surface->Image(), Before);
}

TEST_F(GdiTest, NopDrawsNothing) {
  HDC DC = makeSurface(20, 20);
  const QImage Before = Surface->Image().copy();
  SetROP2(DC, R2_NOP);
  brush(Red);
  Rectangle(DC, 0, 0, 10, 10);
  // The line is drawn with the default pen, so outline, fill and a plain line are all covered by
  // the unchanged image.
  LineTo(DC, 19, 19);
  EXPECT_EQ(Surface->Image(), Before);
}

// ---------------------------------------------------------------------------
// blits

class BlitTest : public GdiTest {
 protected:
  // A memory DC holding a new 32-bit bitmap filled with Color.
  HDC memoryDC(int Width, int Height, COLORREF Color) {
    HDC Mem = CreateCompatibleDC(nullptr);
    Bitmaps.push_back(CreateCompatibleBitmap(Mem, Width, Height));
    SelectObject(Mem, Bitmaps.back());
    HBRUSH B = CreateSolidBrush(Color);
    FillRect(Mem, Rect(0, 0, Width, Height), B);
    DeleteObject(B);
    // Appended to the shared list, so TearDown deletes it. A test that also uses brush should make
    // its drawing surface first, because brush selects into the first DC of the list.
    DCs.push_back(Mem);
    return Mem;
  }
  void TearDown() override {
    // The bitmaps join Owned before the base class runs, so they are deleted after the memory DCs
    // that have them selected and before the count is compared.
    for (HBITMAP B : Bitmaps) Owned.push_back(B);
    GdiTest::TearDown();
  }
  // Cuts DC's clip to Clip (empty: left whole) less Hole.
  static void clipTo(HDC DC, const QRect& Clip, const QRect& Hole) {
    // right() and bottom() of a QRect are the last pixel inside, while GDI wants the edge after
    // it, hence the + 1.
    if (!Clip.isEmpty()) IntersectClipRect(DC, Clip.left(), Clip.top(), Clip.right() + 1, Clip.bottom() + 1);
    if (!Hole.isEmpty()) ExcludeClipRect(DC, Hole.left(), Hole.top(), Hole.right() + 1, Hole.bottom() + 1);
  }
  std::vector<HBITMAP> Bitmaps;
};

TEST_F(BlitTest, TernaryOperationsCombineBitwise) {
  struct Case {
    DWORD Rop;
    COLORREF Expected;  // source $00F0CC0F, destination $003C55AA, brush $00123456
  } Cases[] = {
      {SRCCOPY, 0xF0CC0F},   {SRCAND, 0x30440A},    {SRCPAINT, 0xFCDDAF},  {SRCINVERT, 0xCC99A5},
      {SRCERASE, 0xC08805},  {NOTSRCCOPY, 0x0F33F0}, {DSTINVERT, 0xC3AA55}, {BLACKNESS, 0x000000},
      {WHITENESS, 0xFFFFFF}, {PATCOPY, 0x123456},    {PATINVERT, 0x2E61FC}, {MERGECOPY, 0x100406},
  };
  HDC DC = makeSurface(4, 4);
  brush(0x123456);
  HDC Source = memoryDC(4, 4, 0xF0CC0F);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rop);
    SetPixelV(DC, 1, 1, 0x3C55AA);
    // A single pixel is combined. In its first byte, with source F0, destination 3C and brush 12,
    // SRCERASE gives F0 & ~3C = C0, PATINVERT 12 ^ 3C = 2E and MERGECOPY F0 & 12 = 10.
    BitBlt(DC, 1, 1, 1, 1, Source, 0, 0, C.Rop);
    EXPECT_EQ(pixel(1, 1), C.Expected);
  }
}

TEST_F(BlitTest, MonochromeSourceTakesTextAndBackgroundColours) {
  HDC DC = makeSurface(8, 2);
  // one row: bits 1 0 1 1 0 0 0 0 (1 = white)
  const uchar Bits[] = {0xB0, 0x00, 0xB0, 0x00};
  HBITMAP Mask = CreateBitmap(8, 2, 1, 1, Bits);
  HDC MaskDC = CreateCompatibleDC(nullptr);
  SelectObject(MaskDC, Mask);
  SetTextColor(DC, Red);
  SetBkColor(DC, Blue);
  // A 1 bit takes the destination DC's background colour and a 0 bit its text colour, so the row 1
  // 0 1 1 0 starts blue, red, blue.
  BitBlt(DC, 0, 0, 8, 1, MaskDC, 0, 0, SRCCOPY);
  EXPECT_EQ(pixel(0, 0), Blue);
  EXPECT_EQ(pixel(1, 0), Red);
  EXPECT_EQ(pixel(2, 0), Blue);
  EXPECT_EQ(pixel(4, 0), Red);

  // the embossing operation: brush where the mask bit is 0, destination where 1
  SetTextColor(DC, White);
  SetBkColor(DC, Black);
  brush(RGB(0, 128, 0));
  BitBlt(DC, 0, 1, 8, 1, MaskDC, 0, 1, 0x00E20746);
  EXPECT_EQ(pixel(0, 1), White);
  EXPECT_EQ(pixel(1, 1), RGB(0, 128, 0));
  EXPECT_EQ(pixel(3, 1), White);
  EXPECT_EQ(pixel(4, 1), RGB(0, 128, 0));
  DeleteDC(MaskDC);
  DeleteObject(Mask);
}

TEST_F(BlitTest, ColourSourceOntoMonochromeMatchesTheSourceBackground) {
  HDC Source = memoryDC(4, 1, Red);
  SetPixelV(Source, 2, 0, Blue);
  // The source DC's background colour decides, not the destination's: pixels that equal it become
  // white and all others black.
  SetBkColor(Source, Blue);
  HBITMAP Mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC MaskDC = CreateCompatibleDC(nullptr);
  SelectObject(MaskDC, Mask);
  BitBlt(MaskDC, 0, 0, 4, 1, Source, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(MaskDC, 2, 0), White);
  EXPECT_EQ(GetPixel(MaskDC, 1, 0), Black);
  DeleteDC(MaskDC);
  DeleteObject(Mask);
}

TEST_F(BlitTest, StretchIsNearestNeighbourAndNegativeExtentsMirror) {
  HDC DC = makeSurface(8, 8);
  HDC Source = memoryDC(2, 1, Red);
  SetPixelV(Source, 1, 0, Blue);
  StretchBlt(DC, 0, 0, 8, 2, Source, 0, 0, 2, 1, SRCCOPY);
  // Two source columns over eight give four each with a sharp border between columns 3 and 4; a
  // smoothing stretch would mix red and blue there.
  EXPECT_EQ(count(Red, QRect(0, 0, 4, 2)), 8);
  EXPECT_EQ(count(Blue, QRect(4, 0, 4, 2)), 8);
  StretchBlt(DC, 8, 4, -8, 1, Source, 0, 0, 2, 1, SRCCOPY);  // mirrored onto 0 .. 7
  EXPECT_EQ(pixel(0, 4), Blue);
  EXPECT_EQ(pixel(7, 4), Red);
}

TEST_F(BlitTest, OverlappingCopyWithinOneSurface) {
  HDC DC = makeSurface(10, 1);
  for (int X = 0; X < 10; ++X) SetPixelV(DC, X, 0, RGB(BYTE(X * 20), 0, 0));
  // Source and destination share columns 2 to 7. Copying from the left in place would read column
  // 2 after it had been overwritten and repeat the first two pixels along the row.
  BitBlt(DC, 2, 0, 8, 1, DC, 0, 0, SRCCOPY);
  for (int X = 2; X < 10; ++X) EXPECT_EQ(pixel(X, 0), RGB(BYTE((X - 2) * 20), 0, 0));
}

TEST_F(BlitTest, PatBltUsesTheSelectedBrush) {
  HDC DC = makeSurface(10, 10);
  brush(Red);
  PatBlt(DC, 2, 2, 3, 3, PATCOPY);
  EXPECT_EQ(count(Red), 9);
  PatBlt(DC, 2, 2, 3, 3, DSTINVERT);
  // Inverting red gives RGB(0, 255, 255), without any use of the brush.
  EXPECT_EQ(count(RGB(0, 255, 255)), 9);
  EXPECT_EQ(PatBlt(DC, 0, 0, 1, 1, SRCCOPY), 0);  // needs a source
  SelectObject(DC, GetStockObject(NULL_BRUSH));
  // A null brush paints nothing, even with a plain pattern copy over the whole surface, so the
  // inverted square below is still there.
  PatBlt(DC, 0, 0, 10, 10, PATCOPY);
  EXPECT_EQ(count(RGB(0, 255, 255)), 9);
}

TEST_F(BlitTest, SolidPatternCopyKeepsTheClipTheDCBrushAndFlippedExtents) {
  HDC DC = makeSurface(10, 10);
  SelectObject(DC, GetStockObject(DC_BRUSH));
  SetDCBrushColor(DC, Red);
  IntersectClipRect(DC, 0, 0, 4, 10);
  PatBlt(DC, 6, 2, -4, 3, PATCOPY);  // columns 2 .. 5, clipped to 2 .. 3
  // Two visible columns by three rows, 2 to 4. The colour comes from the DC, because the selected
  // stock DC brush has none of its own.
  EXPECT_EQ(count(Red), 6);
  EXPECT_EQ(pixel(3, 4), Red);
  EXPECT_EQ(pixel(4, 4), White);
}

// Fills made one after another on one DC whose mapping and clip change
// between them paint what each would on a fresh DC set up the same way:
// nothing of an earlier fill's mapping or clip is reused.
TEST_F(BlitTest, SolidFillsFollowEveryChangeOfMappingAndClip) {
  using TStep = std::function<void(HDC)>;
  // The steps add up: each one changes the state left by those before it. That covers a shift, a
  // flipped scale, another origin, a simple clip, a clip with a hole, no clip and the mirrored
  // layout.
  const TStep Steps[] = {
      [](HDC) {},
      [](HDC D) { SetViewportOrgEx(D, 3, 8, nullptr); },
      [](HDC D) {
        SetMapMode(D, MM_ANISOTROPIC);
        SetWindowExtEx(D, 2, 2, nullptr);
        SetViewportExtEx(D, 3, -2, nullptr);
      },
      [](HDC D) { SetWindowOrgEx(D, -4, 9, nullptr); },
      [](HDC D) { IntersectClipRect(D, 0, 0, 12, 9); },
      [](HDC D) { ExcludeClipRect(D, 2, 4, 5, 7); },
      [](HDC D) { SelectClipRgn(D, nullptr); },
      [](HDC D) { SetLayout(D, LAYOUT_RTL); },
  };
  // Replays all steps up to Last on a new DC. The shared DC gets there one step at a time with a
  // fill after each, so the fills in between are the sole difference.
  const auto setUp = [&](HDC D, size_t Last) {
    SelectObject(D, GetStockObject(DC_BRUSH));
    for (size_t I = 0; I <= Last; ++I) Steps[I](D);
  };
  HDC Shared = makeSurface(20, 16);
  const std::shared_ptr<TSurface> SharedSurface = Surface;
  setUp(Shared, 0);
  for (size_t K = 0; K < std::size(Steps); ++K) {
    SCOPED_TRACE(testing::Message() << "after step " << K);
    if (K > 0) Steps[K](Shared);
    const QImage Before = SharedSurface->Image().copy();
    const int X = int(K % 3), Y = int(K % 2), W = 5 + int(K), H = 3 + int(K % 4);
    const COLORREF Colour = RGB(BYTE(30 * K), BYTE(250 - 20 * K), 7);
    // The colour changes with every step, so a fill that lands on an earlier one still alters the
    // picture.
    SetDCBrushColor(Shared, Colour);
    PatBlt(Shared, X, Y, W, H, PATCOPY);
    // Starts from the shared surface's picture before this fill, so both images can be compared as
    // a whole, earlier fills included.
    auto FreshSurface = std::make_shared<TSurface>(Before);
    HDC Fresh = CreateSurfaceDC(FreshSurface);
    setUp(Fresh, K);
    SetDCBrushColor(Fresh, Colour);
    PatBlt(Fresh, X, Y, W, H, PATCOPY);
    DeleteDC(Fresh);
    EXPECT_EQ(SharedSurface->Image(), FreshSurface->Image());
    // If the fill missed the surface, both images would be equal and prove nothing.
    EXPECT_NE(SharedSurface->Image(), Before) << "the fill painted nothing";
  }
}

TEST_F(BlitTest, SourceCopyBetween32BitImagesKeepsAlpha) {
  HDC DC = makeSurface(2, 1, QImage::Format_ARGB32_Premultiplied);
  QImage Pixels(2, 1, QImage::Format_ARGB32_Premultiplied);
  Pixels.setPixel(0, 0, 0x80400000);
  Pixels.setPixel(1, 0, 0x00000000);
  // Nothing else holds this surface, so the DC has to keep it alive for the blits below.
  HDC Source = CreateSurfaceDC(std::make_shared<TSurface>(Pixels));
  DCs.push_back(Source);
  BitBlt(DC, 0, 0, 2, 1, Source, 0, 0, SRCCOPY);
  // All four bytes arrive as stored, with no blending against the white destination; the fully
  // transparent pixel even replaces white by alpha 0.
  EXPECT_EQ(Surface->Image().pixel(0, 0), 0x80400000u);
  EXPECT_EQ(qAlpha(Surface->Image().pixel(1, 0)), 0);
  HDC Opaque = makeSurface(2, 1);
  BitBlt(Opaque, 0, 0, 2, 1, Source, 0, 0, SRCCOPY);
  EXPECT_EQ(Surface->Image().pixel(1, 0), 0xFF000000u);  // RGB32 stays opaque
}

TEST_F(BlitTest, SourceCopyBetween24And32BitImagesKeepsColoursThroughStretchMirrorAndClip) {
  const QImage::Format Formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888};
  const COLORREF Colours[] = {Red, RGB(0, 200, 0), RGB(1, 2, 3)};
  // mirrored and doubled: destination column I shows source column (5 - I) / 2
  const int SourceOf[] = {2, 2, 1, 1, 0};
  for (QImage::Format From : Formats)
    for (QImage::Format To : Formats) {
      SCOPED_TRACE(testing::Message() << "from " << From << " to " << To);
      QImage Pixels(3, 1, From);
      for (int X = 0; X < 3; ++X)
        Pixels.setPixel(X, 0, qRgb(GetRValue(Colours[X]), GetGValue(Colours[X]), GetBValue(Colours[X])));
      HDC Source = CreateSurfaceDC(std::make_shared<TSurface>(Pixels));
      DCs.push_back(Source);
      HDC DC = makeSurface(7, 1, To);
      IntersectClipRect(DC, 0, 0, 5, 1);
      // Starting at 6 with a width of -6 covers columns 5 down to 0 and gives each of the three
      // source columns two of them. The clip ends at column 4, so column 5 keeps its white.
      StretchBlt(DC, 6, 0, -6, 1, Source, 0, 0, 3, 1, SRCCOPY);
      for (int X = 0; X < 5; ++X) EXPECT_EQ(pixel(X, 0), Colours[SourceOf[X]]) << "column " << X;
      EXPECT_EQ(pixel(5, 0), White);  // clipped
      EXPECT_EQ(qAlpha(Surface->Image().pixel(0, 0)), 255);
    }
}

// Unstretched copies take each source pixel to its place, whatever the
// clip, the offsets or the part of the rectangle beyond either image.  A
// 32-bit source keeps its stored bits (alpha included) unless the
// destination is RGB32, which stays opaque.
TEST_F(BlitTest, UnstretchedSourceCopyPlacesEverySourcePixel) {
  const std::pair<QImage::Format, QImage::Format> Pairs[] = {
      {QImage::Format_RGB32, QImage::Format_RGB32},
      {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied},
      {QImage::Format_ARGB32, QImage::Format_RGB32},
      {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
      {QImage::Format_BGR888, QImage::Format_BGR888},
      {QImage::Format_BGR888, QImage::Format_RGB32},
      {QImage::Format_ARGB32, QImage::Format_BGR888},
  };
  struct Case {
    const char* Name;
    QRect To;          // on a 9 x 5 destination
    QPoint From;       // on a 7 x 4 source
    bool FlipY;        // the destination's height given upside down
    QRect Clip, Hole;  // the clip (empty: none) and a hole cut from it
  } Cases[] = {
      {"inside", QRect(1, 1, 7, 3), QPoint(0, 0), false, {}, {}},
      {"source before its image", QRect(0, 0, 9, 5), QPoint(-3, -1), false, {}, {}},
      {"source past its image", QRect(2, 1, 6, 4), QPoint(4, 2), false, {}, {}},
      {"clip with a hole", QRect(0, 0, 9, 5), QPoint(1, 0), false, QRect(1, 0, 7, 5), QRect(3, 1, 2, 2)},
      {"upside down", QRect(1, 0, 6, 5), QPoint(1, -1), true, {}, {}},
      {"destination off its image", QRect(-2, -1, 9, 4), QPoint(0, 0), false, {}, {}},
  };
  // distinct colours and alphas, RGB32 ones included, written as stored bits
  const auto stored = [](int X, int Y) {
    return QRgb((X * 37 + Y * 91) & 0xFF) << 24 | QRgb(X * 0x10203 + Y * 0x302010);
  };
  const QRect SourceBounds(0, 0, 7, 4);
  for (const auto& [FromFormat, ToFormat] : Pairs)
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.Name << ", from " << FromFormat << " to " << ToFormat);
      QImage Pixels(SourceBounds.size(), FromFormat);
      for (int Y = 0; Y < Pixels.height(); ++Y)
        for (int X = 0; X < Pixels.width(); ++X)
          if (Pixels.depth() == 32)
            reinterpret_cast<QRgb*>(Pixels.scanLine(Y))[X] = stored(X, Y);
          else
            Pixels.setPixel(X, Y, stored(X, Y) | 0xFF000000u);
      HDC Source = CreateSurfaceDC(std::make_shared<TSurface>(Pixels));
      DCs.push_back(Source);
      HDC DC = makeSurface(9, 5, ToFormat);
      clipTo(DC, C.Clip, C.Hole);
      // Upside down means starting at the edge below the rectangle with a negative height: rows 0
      // to 4 are given as top 5 and height -5.
      const int Top = C.FlipY ? C.To.bottom() + 1 : C.To.top(), Height = C.FlipY ? -C.To.height() : C.To.height();
      StretchBlt(DC, C.To.left(), Top, C.To.width(), Height, Source, C.From.x(), C.From.y(), C.To.width(),
                 C.To.height(), SRCCOPY);
      const QImage& Result = Surface->Image();
      const QRegion Painted = C.Clip.isEmpty() ? QRegion(Result.rect()) : QRegion(C.Clip).subtracted(C.Hole);
      for (int Y = 0; Y < Result.height(); ++Y)
        for (int X = 0; X < Result.width(); ++X) {
          // For the flipped case the last destination row shows the first source row. There From.y
          // is -1, so row 4 asks for source row -1, which does not exist, and stays white.
          const int Row = C.FlipY ? C.To.bottom() - Y : Y - C.To.top();
          const QPoint S(C.From.x() + X - C.To.left(), C.From.y() + Row);
          // A pixel changes only if it lies in the target rectangle, in the clip and over an
          // existing source pixel. Elsewhere the destination keeps the white of makeSurface
          // instead of being blackened.
          const bool Copied = C.To.contains(X, Y) && Painted.contains(QPoint(X, Y)) && SourceBounds.contains(S);
          QRgb Want = Copied ? Pixels.depth() == 32 ? stored(S.x(), S.y()) : Pixels.pixel(S) : 0xFFFFFFFFu;
          QRgb Got;
          if (Result.depth() == 32) {
            Got = reinterpret_cast<const QRgb*>(Result.constScanLine(Y))[X];
            if (ToFormat == QImage::Format_RGB32) Want |= 0xFF000000u;
          } else {
            Got = Result.pixel(X, Y);
            Want |= 0xFF000000u;
          }
          ASSERT_EQ(Got, Want) << "at " << X << ", " << Y;
        }
    }
}

TEST_F(BlitTest, AlphaBlendOntoA24BitImage) {
  HDC DC = makeSurface(2, 1, QImage::Format_BGR888);
  SetPixelV(DC, 0, 0, RGB(0, 100, 255));
  HDC Source = memoryDC(1, 1, RGB(255, 100, 0));
  AlphaBlend(DC, 0, 0, 1, 1, Source, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
  // Per channel: 0 + 255 * 128 / 255 = 128, then 100 on both sides stays 100, then 255 - 255 * 128
  // / 255 = 127.
  EXPECT_EQ(pixel(0, 0), RGB(128, 100, 127));
  EXPECT_EQ(pixel(1, 0), White);
}

TEST_F(BlitTest, AlphaBlendWithConstantAlpha) {
  struct Case {
    BYTE Alpha;
    BYTE Dest;
    BYTE Source;
    BYTE Expected;
  } Cases[] = {{0, 77, 200, 77}, {255, 77, 200, 200}, {128, 0, 255, 128}, {128, 255, 0, 127}, {1, 0, 255, 1}};
  HDC DC = makeSurface(2, 2);
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Alpha));
    HDC Source = memoryDC(1, 1, RGB(C.Source, C.Source, C.Source));
    SetPixelV(DC, 0, 0, RGB(C.Dest, C.Dest, C.Dest));
    // The last member of the blend function is 0, so just the constant alpha counts. Alpha 0
    // leaves the destination, 255 replaces it, and alpha 1 moves 0 towards 255 by exactly 1.
    AlphaBlend(DC, 0, 0, 1, 1, Source, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, C.Alpha, 0});
    EXPECT_EQ(pixel(0, 0), RGB(C.Expected, C.Expected, C.Expected));
  }
}

TEST_F(BlitTest, AlphaBlendWithPremultipliedSourceAlpha) {
  HDC DC = makeSurface(3, 1);
  SetPixelV(DC, 0, 0, RGB(100, 100, 100));
  SetPixelV(DC, 1, 0, RGB(100, 100, 100));
  SetPixelV(DC, 2, 0, RGB(100, 100, 100));
  QImage Pixels(3, 1, QImage::Format_ARGB32_Premultiplied);
  Pixels.setPixel(0, 0, 0x00000000);  // all zero: leaves the destination
  Pixels.setPixel(1, 0, 0x80400000);  // half covered, premultiplied red 64
  Pixels.setPixel(2, 0, 0xFF00FF00);
  auto SourceSurface = std::make_shared<TSurface>(Pixels);
  HDC Source = CreateSurfaceDC(SourceSurface);
  DCs.push_back(Source);
  AlphaBlend(DC, 0, 0, 3, 1, Source, 0, 0, 3, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  EXPECT_EQ(pixel(0, 0), RGB(100, 100, 100));
  // d' = s + d * (255 - 128) / 255 = 64 + 49 (red), 0 + 49 (green, blue)
  EXPECT_EQ(pixel(1, 0), RGB(113, 49, 49));
  EXPECT_EQ(pixel(2, 0), RGB(0, 255, 0));
  // source rectangles outside the source fail
  EXPECT_EQ(AlphaBlend(DC, 0, 0, 3, 1, Source, 1, 0, 3, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}), 0);
}

// A constant alpha without per-pixel alpha moves each stored channel of a
// 32-bit destination by (S - D) * alpha / 255, truncated towards zero (the
// alpha channel too where the destination has one, else it stays opaque),
// inside the clip only, whatever the sizes, offsets and formats.
TEST_F(BlitTest, ConstantAlphaBlendMovesEveryStoredChannel) {
  const std::pair<QImage::Format, QImage::Format> Pairs[] = {
      {QImage::Format_RGB32, QImage::Format_RGB32},
      {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied},
      {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32},
      {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
  };
  struct Case {
    const char* Name;
    QRect To;     // on a 11 x 6 destination
    QPoint From;  // on a 9 x 5 source
    QRect Clip, Hole;
  } Cases[] = {
      {"odd size inside", QRect(1, 1, 7, 3), QPoint(1, 1), {}, {}},
      {"whole rows", QRect(0, 0, 9, 5), QPoint(0, 0), {}, {}},
      {"one column", QRect(10, 2, 1, 3), QPoint(8, 0), {}, {}},
      {"clip with a hole", QRect(0, 0, 9, 5), QPoint(0, 0), QRect(1, 0, 9, 5), QRect(3, 1, 3, 2)},
      {"destination off its image", QRect(-2, -1, 9, 5), QPoint(0, 0), {}, {}},
  };
  const BYTE Alphas[] = {0, 1, 128, 254, 255};
  // Seed 1 makes the source and seed 2 the old destination, two different patterns in which the
  // alpha byte varies as well.
  const auto stored = [](int X, int Y, int Seed) {
    return QRgb(X * 0x3B1F07 + Y * 0x11D5E3 + Seed * 0x5A6B7C) ^ QRgb((X * 29 + Y * 83 + Seed) & 0xFF) << 24;
  };
  const auto channels = [](QRgb Source, QRgb Dest, int Alpha, bool DestAlpha) {
    QRgb Out = 0;
    for (int Shift = 0; Shift < 32; Shift += 8) {
      // Signed values matter here: with S = 0, D = 200 and alpha 128 the step is -25600 / 255 =
      // -100.4, cut to -100, giving 100. Rounding down would give 99.
      const int S = int((Source >> Shift) & 0xFF), D = int((Dest >> Shift) & 0xFF);
      Out |= QRgb(Shift == 24 && !DestAlpha ? 255 : D + (S - D) * Alpha / 255) << Shift;
    }
    return Out;
  };
  const QRect SourceBounds(0, 0, 9, 5);
  for (const auto& [FromFormat, ToFormat] : Pairs)
    for (const Case& C : Cases)
      for (const BYTE Alpha : Alphas) {
        SCOPED_TRACE(testing::Message() << C.Name << ", alpha " << int(Alpha) << ", from " << FromFormat << " to "
                                        << ToFormat);
        const bool DestAlpha = ToFormat != QImage::Format_RGB32;
        QImage Pixels(SourceBounds.size(), FromFormat);
        // In a source without an alpha channel the fourth byte is stored as 255, so a destination
        // with alpha is moved towards opaque.
        const QRgb SourceOpaque = Pixels.hasAlphaChannel() ? 0 : 0xFF000000u;
        for (int Y = 0; Y < Pixels.height(); ++Y)
          for (int X = 0; X < Pixels.width(); ++X)
            reinterpret_cast<QRgb*>(Pixels.scanLine(Y))[X] = stored(X, Y, 1) | SourceOpaque;
        HDC Source = CreateSurfaceDC(std::make_shared<TSurface>(Pixels));
        DCs.push_back(Source);
        HDC DC = makeSurface(11, 6, ToFormat);
        QImage& Before = Surface->Image();
        for (int Y = 0; Y < Before.height(); ++Y)
          for (int X = 0; X < Before.width(); ++X)
            reinterpret_cast<QRgb*>(Before.scanLine(Y))[X] = stored(X, Y, 2) | (DestAlpha ? 0 : 0xFF000000u);
        // A deep copy, since the blend changes the destination in place and the expectation needs
        // the old pixels.
        const QImage Original = Before.copy();
        clipTo(DC, C.Clip, C.Hole);
        // The source rectangles of all cases lie inside the 9 x 5 source, as the call fails
        // otherwise. A destination reaching off its image is allowed and is simply cut. For a
        // blended pixel the source position S therefore always exists and needs no bounds check.
        ASSERT_EQ(AlphaBlend(DC, C.To.left(), C.To.top(), C.To.width(), C.To.height(), Source, C.From.x(), C.From.y(),
                             C.To.width(), C.To.height(), BLENDFUNCTION{AC_SRC_OVER, 0, Alpha, 0}),
                  1);
        const QImage& Result = Surface->Image();
        const QRegion Painted = C.Clip.isEmpty() ? QRegion(Result.rect()) : QRegion(C.Clip).subtracted(C.Hole);
        for (int Y = 0; Y < Result.height(); ++Y)
          for (int X = 0; X < Result.width(); ++X) {
            const QRgb Old = reinterpret_cast<const QRgb*>(Original.constScanLine(Y))[X];
            const QPoint S(C.From.x() + X - C.To.left(), C.From.y() + Y - C.To.top());
            const bool Blended = C.To.contains(X, Y) && Painted.contains(QPoint(X, Y));
            const QRgb Want = Blended ? channels(reinterpret_cast<const QRgb*>(Pixels.constScanLine(S.y()))[S.x()],
                                                Old, Alpha, DestAlpha)
                                      : Old;
            ASSERT_EQ(reinterpret_cast<const QRgb*>(Result.constScanLine(Y))[X], Want) << "at " << X << ", " << Y;
          }
      }
}

// ---------------------------------------------------------------------------
// clip and SaveDC

TEST_F(GdiTest, RestoreDCBringsBackTheClipAndState) {
  HDC DC = makeSurface(20, 20);
  HRGN R = CreateRectRgn(0, 0, 1, 1);
  // SaveDC answers the level it stored, counted from 1. RestoreDC takes such a level, or a
  // negative number counted back from the latest.
  EXPECT_EQ(SaveDC(DC), 1);
  IntersectClipRect(DC, 2, 2, 5, 5);
  SetBkColor(DC, Red);
  SetROP2(DC, R2_XORPEN);
  EXPECT_EQ(SaveDC(DC), 2);
  SetTextAlign(DC, TA_RIGHT);
  // 1 says that the DC has a clip region of its own and 0 that it has none; the result is not the
  // region's kind.
  EXPECT_EQ(GetClipRgn(DC, R), 1);
  EXPECT_TRUE(RestoreDC(DC, -1));
  EXPECT_EQ(GetTextAlign(DC), TA_LEFT);
  EXPECT_EQ(GetBkColor(DC), Red);
  // Restoring level 1 brings back the state before the first SaveDC and uses the level up, which
  // is why both calls after it fail.
  EXPECT_TRUE(RestoreDC(DC, 1));
  EXPECT_EQ(GetClipRgn(DC, R), 0);
  EXPECT_EQ(GetBkColor(DC), White);
  EXPECT_EQ(GetROP2(DC), R2_COPYPEN);
  EXPECT_FALSE(RestoreDC(DC, 1));  // gone
  EXPECT_FALSE(RestoreDC(DC, -1));
  DeleteObject(R);
}

TEST_F(GdiTest, RestoreDCBringsBackSelectedObjects) {
  HDC DC = makeSurface(4, 4);
  HPEN Original = static_cast<HPEN>(GetCurrentObject(DC, OBJ_PEN));
  SaveDC(DC);
  HPEN P = CreatePen(PS_SOLID, 1, Red);
  SelectObject(DC, P);
  DeleteObject(P);  // selected: deferred
  // The handle is already invalid for the caller, although the DC goes on drawing with the pen
  // until the restore takes it out. The pen is then freed, as the count in TearDown confirms.
  EXPECT_EQ(GetObjectType(P), 0u);
  MoveToEx(DC, 0, 0, nullptr);
  LineTo(DC, 2, 0);
  EXPECT_EQ(pixel(0, 0), Red);  // still draws
  RestoreDC(DC, -1);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Original);
}

TEST_F(GdiTest, ClipRectanglesAreLogicalAndKeptInDeviceCoordinates) {
  HDC DC = makeSurface(20, 20);
  // A window origin of -10 moves logical x by +10 on the device, so the logical clip 0 .. 5 lies
  // on columns 10 to 14.
  SetWindowOrgEx(DC, -10, 0, nullptr);
  IntersectClipRect(DC, 0, 0, 5, 5);
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(DC, R), 1);
  RECT Box;
  // The region read back is in device units, 10 .. 15, whereas GetClipBox below converts to
  // logical ones and answers 0 .. 5.
  GetRgnBox(R, &Box);
  EXPECT_EQ(Box, Rect(10, 0, 15, 5));
  GetClipBox(DC, &Box);
  EXPECT_EQ(Box, Rect(0, 0, 5, 5));
  HBRUSH B = CreateSolidBrush(Black);
  FillRect(DC, Rect(-10, 0, 10, 20), B);
  EXPECT_EQ(count(Black), 25);
  EXPECT_EQ(ink(), QRect(10, 0, 5, 5));

  // A null region removes the clip altogether. The box is then the whole surface, and the same
  // fill paints all 400 pixels.
  SelectClipRgn(DC, nullptr);
  EXPECT_EQ(GetClipRgn(DC, R), 0);
  GetClipBox(DC, &Box);
  EXPECT_EQ(Box, Rect(-10, 0, 10, 20));  // the surface, in logical units
  FillRect(DC, Rect(-10, 0, 10, 20), B);
  EXPECT_EQ(count(Black), 400);
  DeleteObject(B);
  DeleteObject(R);
}

TEST_F(GdiTest, ClipRegionModes) {
  HDC DC = makeSurface(20, 20);
  HRGN A = CreateRectRgn(0, 0, 10, 10);
  HRGN B = CreateRectRgn(5, 5, 15, 15);
  HRGN Out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(SelectClipRgn(DC, A), SIMPLEREGION);
  // The union of two squares that overlap at a corner is no rectangle, hence complex. (12, 12)
  // belongs to B alone, and (12, 2) to neither.
  EXPECT_EQ(ExtSelectClipRgn(DC, B, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(DC, 12, 12));
  EXPECT_FALSE(PtVisible(DC, 12, 2));
  EXPECT_EQ(ExtSelectClipRgn(DC, B, RGN_DIFF), COMPLEXREGION);  // an L
  EXPECT_FALSE(PtVisible(DC, 6, 6));
  EXPECT_TRUE(PtVisible(DC, 2, 2));
  ExcludeClipRect(DC, 0, 0, 3, 3);
  EXPECT_FALSE(PtVisible(DC, 2, 2));
  // Moves the clip itself 10 to the right: what was visible at (4, 3) is now at (14, 3), and
  // nothing is left in columns 0 to 9, so the rectangle below is not visible.
  OffsetClipRgn(DC, 10, 0);
  EXPECT_TRUE(PtVisible(DC, 14, 3));
  RECT R = Rect(0, 0, 10, 10);
  EXPECT_FALSE(RectVisible(DC, &R));
  // A null region has a meaning just with RGN_COPY, where it resets the clip to the whole surface;
  // combined with another mode it is an error.
  EXPECT_EQ(ExtSelectClipRgn(DC, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(DC, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(PtVisible(DC, 2, 2));
  // a selected region is copied: changing it later does not move the clip
  SelectObject(DC, A);
  OffsetRgn(A, 10, 10);
  EXPECT_TRUE(PtVisible(DC, 2, 2));
  DeleteObject(A);
  DeleteObject(B);
  DeleteObject(Out);
}

// ---------------------------------------------------------------------------
// coordinate spaces

// The mirror the grid uses for right-to-left: window origin at the client
// width, window extent (-W, H), viewport extent (W, H).
void mirror(HDC DC, int Width, int Height) {
  // The mode comes first, because extents are ignored in MM_TEXT. With these values x becomes (x -
  // Width) * Width / -Width = Width - x, so for a width of 100 logical 0 goes to 100 and 10 goes
  // to 90.
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowOrgEx(DC, Width, 0, nullptr);
  SetWindowExtEx(DC, -Width, Height, nullptr);
  SetViewportExtEx(DC, Width, Height, nullptr);
}

TEST_F(GdiTest, MirroredMappingPlacesFillsAndPenPixels) {
  HDC DC = makeSurface(100, 20);
  mirror(DC, 100, 20);
  POINT P{0, 0};
  LPtoDP(DC, &P, 1);
  EXPECT_EQ(P, Point(100, 0));
  HBRUSH B = CreateSolidBrush(Black);
  FillRect(DC, Rect(0, 0, 10, 10), B);
  DeleteObject(B);
  EXPECT_EQ(ink(), QRect(90, 0, 10, 10));
  Surface->Image().fill(Qt::white);
  // A fill converts the edges of its area, a pen converts the position of its pixel. Logical 1
  // thus lands on column 99, and logical 0, tried below, on column 100 just off the surface,
  // although a fill starting at 0 does reach column 99.
  MoveToEx(DC, 1, 0, nullptr);
  LineTo(DC, 1, 20);
  EXPECT_EQ(ink(), QRect(99, 0, 1, 20));
  Surface->Image().fill(Qt::white);
  MoveToEx(DC, 0, 0, nullptr);
  LineTo(DC, 0, 20);  // column 100 is off the surface
  EXPECT_TRUE(ink().isEmpty());
}

TEST_F(GdiTest, LayoutRtlIsTheSameMirror) {
  HDC DC = makeSurface(100, 20);
  // Answers the previous layout, 0 for left to right. The mapping that follows equals the one
  // mirror sets up by hand, and DPtoLP has to undo it.
  EXPECT_EQ(SetLayout(DC, LAYOUT_RTL), 0u);
  EXPECT_EQ(GetLayout(DC), LAYOUT_RTL);
  POINT P{0, 0};
  LPtoDP(DC, &P, 1);
  EXPECT_EQ(P, Point(100, 0));
  DPtoLP(DC, &P, 1);
  EXPECT_EQ(P, Point(0, 0));
  HBRUSH B = CreateSolidBrush(Black);
  FillRect(DC, Rect(0, 0, 10, 10), B);
  DeleteObject(B);
  EXPECT_EQ(ink(), QRect(90, 0, 10, 10));
}

TEST_F(GdiTest, TextUnderTheMirrorStaysUpright) {
  HDC DC = makeSurface(100, 30);
  LOGFONTW LogFont;
  LogFont.lfHeight = -16;
  // Without antialiasing the glyph is pure ink on white, so the two cut-out images can be equal
  // pixel for pixel.
  LogFont.lfQuality = NONANTIALIASED_QUALITY;
  SetLogFontFaceName(LogFont, "Tahoma");
  select(CreateFontIndirectW(LogFont));
  SetBkMode(DC, TRANSPARENT);
  const String L = "L";
  TextOutW(DC, 10, 5, L.constData(), 1);
  const QImage Upright = Surface->Image().copy(ink());
  ASSERT_FALSE(Upright.isNull());
  // Makes sure that the glyph is not symmetric; otherwise a mirrored letter would look the same
  // and the last check could not fail.
  ASSERT_NE(Upright.mirrored(true, false), Upright);
  Surface->Image().fill(Qt::white);
  mirror(DC, 100, 30);
  TextOutW(DC, 10, 5, L.constData(), 1);
  const QRect Box = ink();
  EXPECT_GT(Box.left(), 50);  // placed from the right edge
  EXPECT_EQ(Surface->Image().copy(Box), Upright);
}

TEST_F(GdiTest, MappingModesAndExtents) {
  HDC DC = makeSurface(100, 100);
  SIZE Extent;
  // The call succeeds and has no effect, as the extent read back afterwards is still 1 x 1.
  EXPECT_TRUE(SetWindowExtEx(DC, 10, 10, &Extent));  // ignored in MM_TEXT
  GetWindowExtEx(DC, &Extent);
  EXPECT_EQ(Extent, (SIZE{1, 1}));
  EXPECT_EQ(SetMapMode(DC, MM_ANISOTROPIC), MM_TEXT);
  GetViewportExtEx(DC, &Extent);
  EXPECT_EQ(Extent, (SIZE{1, 1}));
  SetWindowExtEx(DC, 10, 10, nullptr);
  SetViewportExtEx(DC, 30, 20, nullptr);
  SetViewportOrgEx(DC, 5, 5, nullptr);
  EXPECT_FALSE(SetWindowExtEx(DC, 0, 10, nullptr));
  // Scaling by 30 / 10 and 20 / 10 and adding the viewport origin (5, 5) takes (10, 10) to (35,
  // 25). The refused zero extent just above must not have changed the window extent.
  POINT P[2] = {{0, 0}, {10, 10}};
  LPtoDP(DC, P, 2);
  EXPECT_EQ(P[0], Point(5, 5));
  EXPECT_EQ(P[1], Point(35, 25));
  // Going back to MM_TEXT resets the extents to 1 x 1 instead of leaving the scale behind.
  SetMapMode(DC, MM_TEXT);
  GetViewportExtEx(DC, &Extent);
  EXPECT_EQ(Extent, (SIZE{1, 1}));
}

TEST_F(BlitTest, NegativeWindowExtentCopiesUpsideDown) {
  HDC DC = makeSurface(4, 4);
  HDC Source = memoryDC(4, 4, Red);
  HBRUSH B = CreateSolidBrush(Blue);
  FillRect(Source, Rect(0, 0, 4, 1), B);  // blue top row
  DeleteObject(B);
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowExtEx(DC, 4, -4, nullptr);
  SetViewportExtEx(DC, 4, 4, nullptr);
  // Device y is (y - 4) * 4 / -4 = 4 - y, so the first source row, the blue one, lands on the last
  // device row.
  SetWindowOrgEx(DC, 0, 4, nullptr);
  BitBlt(DC, 0, 0, 4, 4, Source, 0, 0, SRCCOPY);
  EXPECT_EQ(count(Blue, QRect(0, 3, 4, 1)), 4);
  EXPECT_EQ(count(Red, QRect(0, 0, 4, 3)), 12);
}

TEST_F(GdiTest, WorldTransformNeedsTheAdvancedMode) {
  HDC DC = makeSurface(50, 50);
  // The transform is x' = M11 * x + M21 * y + Dx and y' = M12 * x + M22 * y + Dy. With these
  // numbers (x, y) goes to (-y, x).
  const XFORM Rotate90{0, 1, -1, 0, 0, 0};
  const XFORM Translate10{1, 0, 0, 1, 10, 0};
  EXPECT_FALSE(SetWorldTransform(DC, &Rotate90));
  EXPECT_FALSE(ModifyWorldTransform(DC, &Rotate90, MWT_LEFTMULTIPLY));
  EXPECT_EQ(SetGraphicsMode(DC, GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_TRUE(SetWorldTransform(DC, &Rotate90));
  // The compatible mode has no world transform, so the switch back is refused while one is set. It
  // succeeds at the end, once the identity is back.
  EXPECT_EQ(SetGraphicsMode(DC, GM_COMPATIBLE), 0);  // not the identity
  EXPECT_EQ(GetGraphicsMode(DC), GM_ADVANCED);

  // translate first, then rotate: (1, 2) -> (11, 2) -> (-2, 11)
  ModifyWorldTransform(DC, &Translate10, MWT_LEFTMULTIPLY);
  POINT P{1, 2};
  LPtoDP(DC, &P, 1);
  EXPECT_EQ(P, Point(-2, 11));
  // rotate first, then translate: (1, 2) -> (-2, 1) -> (8, 1)
  SetWorldTransform(DC, &Rotate90);
  ModifyWorldTransform(DC, &Translate10, MWT_RIGHTMULTIPLY);
  P = {1, 2};
  LPtoDP(DC, &P, 1);
  EXPECT_EQ(P, Point(8, 1));
  XFORM X;
  GetWorldTransform(DC, &X);
  EXPECT_EQ(X, (XFORM{0, 1, -1, 0, 10, 0}));

  ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(DC, GM_COMPATIBLE), GM_ADVANCED);
}

TEST_F(GdiTest, RotatedFillsFollowTheWorldTransform) {
  HDC DC = makeSurface(40, 40);
  SetGraphicsMode(DC, GM_ADVANCED);
  const XFORM Rotate90At20{0, 1, -1, 0, 40, 0};  // (x, y) -> (40 - y, x)
  SetWorldTransform(DC, &Rotate90At20);
  HBRUSH B = CreateSolidBrush(Black);
  // The 20 x 5 rectangle turns into one 5 wide and 20 high: y from 0 to 5 becomes x from 35 to 40,
  // and x becomes y.
  FillRect(DC, Rect(0, 0, 20, 5), B);
  DeleteObject(B);
  EXPECT_EQ(ink(), QRect(35, 0, 5, 20));
  ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
}

// ---------------------------------------------------------------------------
// objects and handles

TEST_F(GdiTest, SelectObjectAnswersThePreviousObjectOfItsKind) {
  HDC DC = makeSurface(4, 4);
  HPEN P1 = CreatePen(PS_SOLID, 1, Red);
  HPEN P2 = CreatePen(PS_DASH, 1, Blue);
  HBRUSH B = CreateSolidBrush(Red);
  HPEN Stock = static_cast<HPEN>(SelectObject(DC, P1));
  EXPECT_EQ(Stock, GetStockObject(BLACK_PEN));
  // Pen and brush have separate places in the DC: selecting the brush answers the previous brush
  // and leaves P1 selected as the pen.
  EXPECT_EQ(SelectObject(DC, B), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(DC, P2), P1);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), P2);
  LOGPEN LP;
  EXPECT_EQ(GetObjectW(P2, sizeof(LP), &LP), int(sizeof(LP)));
  EXPECT_EQ(LP.lopnStyle, PS_DASH);
  EXPECT_EQ(LP.lopnColor, Blue);
  // With the stock objects back in place P1, P2 and B are no longer selected and are really freed
  // when deleted.
  SelectObject(DC, Stock);
  SelectObject(DC, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(P1));
  EXPECT_TRUE(DeleteObject(P2));
  EXPECT_TRUE(DeleteObject(B));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock: stays
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(GdiTest, DeletingASelectedObjectIsDeferredUntilDeselected) {
  HDC DC = makeSurface(4, 4);
  // The error counter may already stand above 0, so the test compares with this start value.
  const int Errors = GdiHandleErrors();
  HPEN P = CreatePen(PS_SOLID, 1, Red);
  HGDIOBJ Old = SelectObject(DC, P);
  EXPECT_TRUE(DeleteObject(P));
  EXPECT_EQ(GdiObjectCount(), Baseline + 2);  // the DC and the pending pen
  // The handle is still answered as the previous pen although it was deleted. Taking it out of the
  // DC carries out the postponed deletion, and the count drops by one.
  EXPECT_EQ(SelectObject(DC, Old), P);
  EXPECT_EQ(GdiObjectCount(), Baseline + 1);
  EXPECT_FALSE(DeleteObject(P));  // gone now: a second delete is a handle error
  EXPECT_EQ(GdiHandleErrors(), Errors + 1);
}

TEST_F(GdiTest, BitmapsSelectIntoOneMemoryDCAtATime) {
  HBITMAP B = CreateCompatibleBitmap(nullptr, 3, 2);
  HDC M1 = CreateCompatibleDC(nullptr);
  HDC M2 = CreateCompatibleDC(nullptr);
  BITMAP Info;
  GetObjectW(GetCurrentObject(M1, OBJ_BITMAP), sizeof(Info), &Info);
  EXPECT_EQ(Info.bmWidth, 1);  // the default monochrome bitmap
  EXPECT_EQ(Info.bmBitsPixel, 1);
  // The default bitmap is kept so that it can be put back later; that is what frees B for another
  // DC.
  HGDIOBJ Default = SelectObject(M1, B);
  EXPECT_NE(Default, nullptr);
  // Null reports the refusal: B is still selected in M1. Once M1 has its default bitmap back, the
  // same call succeeds.
  EXPECT_EQ(SelectObject(M2, B), nullptr);
  GetObjectW(B, sizeof(Info), &Info);
  EXPECT_EQ(Info.bmWidth, 3);
  EXPECT_EQ(Info.bmHeight, 2);
  EXPECT_EQ(Info.bmBitsPixel, 32);
  // Three pixels of four bytes each.
  EXPECT_EQ(Info.bmWidthBytes, 12);
  TDCDeviceInfo Device;
  ASSERT_TRUE(GetDCDeviceInfo(M1, Device));
  EXPECT_TRUE(Device.IsMemory);
  // A memory DC takes its size from the selected bitmap, here 3 and no longer the 1 of the default
  // bitmap.
  EXPECT_EQ(Device.Width, 3);
  SelectObject(M1, Default);
  EXPECT_NE(SelectObject(M2, B), nullptr);
  DeleteDC(M1);
  DeleteDC(M2);
  DeleteObject(B);
}

TEST_F(GdiTest, DCBrushAndPenTakeTheirColoursFromTheDC) {
  HDC DC = makeSurface(10, 10);
  SelectObject(DC, GetStockObject(DC_BRUSH));
  SelectObject(DC, GetStockObject(DC_PEN));
  // The stock brush and pen are shared by all DCs while the colours belong to this DC. The setters
  // answer the previous colour, white for the brush and black for the pen.
  EXPECT_EQ(SetDCBrushColor(DC, Red), White);
  EXPECT_EQ(SetDCPenColor(DC, Blue), Black);
  Rectangle(DC, 0, 0, 5, 5);
  EXPECT_EQ(pixel(0, 0), Blue);
  EXPECT_EQ(pixel(2, 2), Red);
  FillRect(DC, Rect(6, 6, 8, 8), static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  EXPECT_EQ(pixel(6, 6), Red);
}

TEST_F(GdiTest, SystemColourBrushesAndTheIndexPlusOneForm) {
  HDC DC = makeSurface(10, 10);
  // A colour index plus one may be passed where a brush handle is expected. The one is added so
  // that index 0 does not look like a null handle.
  FillRect(DC, Rect(0, 0, 5, 5), reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(pixel(0, 0), RGB(0, 120, 215));
  FillRect(DC, Rect(5, 5, 10, 10), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(pixel(5, 5), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  // An index without a system colour answers 0, that is black.
  EXPECT_EQ(GetSysColor(31), 0u);
  const int Index = COLOR_BTNFACE;
  const COLORREF Value = Red;
  SetSysColors(1, &Index, &Value);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Red);
  // System colours hold for the whole process, so the change has to be taken back before other
  // tests read them.
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
}

TEST_F(GdiTest, NearestColourHookOfTheSurface) {
  HDC DC = makeSurface(4, 4);
  EXPECT_EQ(GetNearestColor(DC, 0x02123456), 0x123456u);
  // The hook is asked both by GetNearestColor and when a pixel is written: 12, 34 and 56 lose
  // their low digit and become 10, 30 and 50.
  Surface->NearestColor = [](COLORREF C) { return C & 0xF0F0F0; };
  EXPECT_EQ(GetNearestColor(DC, 0x123456), 0x103050u);
  SetPixelV(DC, 0, 0, 0x123456);
  EXPECT_EQ(pixel(0, 0), 0x103050u);
}

TEST_F(GdiTest, ScreenDCMeasuresButDoesNotDraw) {
  HDC Screen = GetDC(nullptr);
  TDCDeviceInfo Info;
  ASSERT_TRUE(GetDCDeviceInfo(Screen, Info));
  EXPECT_TRUE(Info.IsScreen);
  EXPECT_GT(Info.Width, 0);
  EXPECT_EQ(DCPainter(Screen), nullptr);
  // Drawing on the screen DC succeeds without an effect, so code that just measures with it need
  // not handle an error. There is no painter behind it, as the line above shows.
  EXPECT_TRUE(Rectangle(Screen, 0, 0, 10, 10));
  EXPECT_EQ(WindowFromDC(Screen), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, Screen), 1);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(std::uintptr_t(0x99))), nullptr);  // no windowing yet
}

TEST_F(GdiTest, WindowDCsComeFromTheProvider) {
  QImage Backing(30, 20, QImage::Format_RGB32);
  Backing.fill(Qt::white);
  // This local surface hides the fixture's member of the same name; the provider below hands out
  // DCs on it.
  auto Surface = std::make_shared<TSurface>(Backing);
  const HWND Window = reinterpret_cast<HWND>(std::uintptr_t(0x42));
  SetWindowDCProvider([&](HWND W) {
    TSurfaceDCOptions Options;
    Options.Window = W;
    Options.Origin = {5, 4};  // the client area inside the backing image
    Options.Width = 20;
    Options.Height = 12;
    return CreateSurfaceDC(Surface, Options);
  });
  HDC DC = GetDC(Window);
  EXPECT_EQ(WindowFromDC(DC), Window);
  RECT Box;
  GetClipBox(DC, &Box);
  EXPECT_EQ(Box, Rect(0, 0, 20, 12));
  HBRUSH B = CreateSolidBrush(Black);
  // Both the origin and the size of the client area apply: the fill begins at backing pixel (5, 4)
  // and ends at column 5 + 20 - 1 = 24 and row 4 + 12 - 1 = 15.
  FillRect(DC, Rect(-5, -5, 100, 100), B);  // kept inside the client area
  DeleteObject(B);
  ReleaseDC(Window, DC);
  // The provider refers to a local of this test by reference, so it must not stay installed after
  // the test returns.
  SetWindowDCProvider(nullptr);
  const QImage& Pixels = Surface->Image();
  EXPECT_EQ(Pixels.pixel(5, 4), 0xFF000000u);
  EXPECT_EQ(Pixels.pixel(24, 15), 0xFF000000u);
  EXPECT_EQ(Pixels.pixel(25, 15), 0xFFFFFFFFu);
  EXPECT_EQ(Pixels.pixel(4, 4), 0xFFFFFFFFu);
}

TEST_F(GdiTest, DCPainterCarriesTheClipAndSharesTheSurface) {
  HDC DC = makeSurface(20, 20);
  HDC Other = CreateSurfaceDC(Surface);
  DCs.push_back(Other);
  IntersectClipRect(DC, 0, 0, 5, 5);
  QPainter* P = DCPainter(DC);
  ASSERT_NE(P, nullptr);
  // The painter is already clipped to DC's 5 x 5 corner, so of the whole surface just 25 pixels
  // turn red.
  P->fillRect(QRect(0, 0, 20, 20), Qt::red);
  HBRUSH B = CreateSolidBrush(Blue);
  FillRect(Other, Rect(3, 3, 10, 10), B);  // drawing order is kept
  DeleteObject(B);
  // The blue 7 x 7 square starts at (3, 3) and covers 2 x 2 of the red pixels. It is not cut to 5
  // x 5, so the shared painter must switch to the other DC's clip before that fill.
  EXPECT_EQ(count(Red), 25 - 4);
  EXPECT_EQ(count(Blue), 49);
  EXPECT_EQ(DCPainter(Other), P);  // one painter per surface
}

TEST_F(GdiTest, DrawingOn32BitImagesWritesOpaqueAlpha) {
  HDC DC = makeSurface(4, 4, QImage::Format_ARGB32);
  // Starts with alpha 0 everywhere, so an alpha of 255 can only come from the drawing call that
  // touched the pixel. The XOR row shows that the operation is not applied to the alpha byte.
  Surface->Image().fill(Qt::transparent);
  SetPixelV(DC, 0, 0, Red);
  MoveToEx(DC, 0, 1, nullptr);
  LineTo(DC, 4, 1);
  SetROP2(DC, R2_XORPEN);
  MoveToEx(DC, 0, 2, nullptr);
  LineTo(DC, 4, 2);
  const QImage& Pixels = Surface->Image();
  EXPECT_EQ(Pixels.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixels.pixel(3, 1), 0xFF000000u);
  EXPECT_EQ(qAlpha(Pixels.pixel(3, 2)), 255);
  EXPECT_EQ(qAlpha(Pixels.pixel(3, 3)), 0);  // untouched
}

TEST_F(GdiTest, DCsFollowAResizedSurface) {
  HDC DC = makeSurface(10, 10);
  HBRUSH B = CreateSolidBrush(Black);
  // Draws once before the size changes, so that limits remembered from the 10 x 10 image would
  // show up in the fills that follow.
  FillRect(DC, Rect(0, 0, 100, 100), B);
  QImage Smaller(4, 3, QImage::Format_RGB32);
  Smaller.fill(Qt::white);
  Surface->SetImage(Smaller);
  FillRect(DC, Rect(0, 0, 100, 100), B);  // stays inside the new pixels
  EXPECT_EQ(count(Black), 12);
  QImage Larger(30, 20, QImage::Format_RGB32);
  Larger.fill(Qt::white);
  Surface->SetImage(Larger);
  FillRect(DC, Rect(0, 0, 100, 100), B);
  // 30 * 20 pixels: the DC also grows with the surface and is not held to the largest or last size
  // it has seen.
  EXPECT_EQ(count(Black), 600);
  RECT Box;
  GetClipBox(DC, &Box);
  EXPECT_EQ(Box, Rect(0, 0, 30, 20));
  DeleteObject(B);
}

TEST_F(GdiTest, RecordingSurfaceLogsCallsWithTheirState) {
  auto Recorder = TSurface::MakeRecording(100, 50);
  DCs.push_back(CreateSurfaceDC(Recorder));
  HDC DC = DCs.back();
  HBRUSH B = CreateSolidBrush(0xF0F0F0);
  FillRect(DC, Rect(10, 10, 40, 30), B);
  DeleteObject(B);
  // Shifts the device by +5 columns. From here on the logical and device positions differ, and the
  // log adds a dev(...) part that the FillRect entry before it does not have.
  SetWindowOrgEx(DC, -5, 0, nullptr);
  pen(PS_DOT, 1, Red);
  SetROP2(DC, R2_XORPEN);
  MoveToEx(DC, 0, 0, nullptr);
  LineTo(DC, 10, 0);
  IntersectClipRect(DC, 0, 0, 20, 20);
  Rectangle(DC, 1, 2, 3, 4);
  RecordTextCall(DC, "TextOut(1,2,a)");
  EXPECT_TRUE(IsRecordingDC(DC));
  EXPECT_EQ(GetPixel(DC, 1, 1), CLR_INVALID);  // nothing to read
  // An entry holds the arguments, then the state that applied at the time of the call. The clip
  // shows up from the Rectangle on and is in device units: the logical 0 .. 20 is logged as 5 ..
  // 25.
  EXPECT_EQ(Recorder->RecordedCalls,
            QStringList({"FillRect(10,10,40,30) brush=$00F0F0F0",
                         "LineTo(0,0,10,0) dev(5,0,15,0) pen=$000000FF/dot rop=7",
                         "Rectangle(1,2,3,4) dev(6,2,8,4) pen=$000000FF/dot brush=$00FFFFFF rop=7 clip=(5,0,25,20)",
                         "TextOut(1,2,a) font=MS Shell Dlg/-11/$00000000 bk=$00FFFFFF clip=(5,0,25,20)"}));
}

TEST_F(GdiTest, RecordingCanTeeIntoPixels) {
  HDC DC = makeSurface(10, 10);
  // Turned on for a surface that has pixels, the log is kept in addition to drawing, whereas a
  // surface from MakeRecording has nothing to read back.
  Surface->Recording = true;
  const POINT Points[] = {{1, 1}, {5, 1}, {5, 5}};
  Polyline(DC, Points, 3);
  EXPECT_EQ(Surface->RecordedCalls, QStringList({"Polyline(1,1,5,1,5,5) pen=$00000000"}));
  EXPECT_EQ(pixel(5, 1), Black);
  EXPECT_FALSE(IsRecordingDC(CreateSurfaceDC(nullptr)));
}

TEST_F(GdiTest, ReferenceDrawing) {
  HDC DC = makeSurface(160, 100);
  pen(PS_SOLID, 1, Black);
  brush(RGB(255, 220, 120));
  Rectangle(DC, 5, 5, 50, 40);
  RoundRect(DC, 55, 5, 100, 40, 12, 12);
  Ellipse(DC, 105, 5, 155, 40);
  Pie(DC, 5, 45, 50, 95, 50, 70, 27, 45);
  Chord(DC, 55, 45, 100, 95, 100, 70, 77, 45);
  pen(PS_DASHDOT, 1, Blue);
  Arc(DC, 105, 45, 155, 95, 155, 70, 130, 95);
  pen(PS_SOLID, 4, Red);
  MoveToEx(DC, 110, 90, nullptr);
  LineTo(DC, 150, 50);
  save("gdi_reference.png");
  // The picture is meant for the eye. The two pixels below just make sure that an outline and a
  // fill were painted at all.
  EXPECT_EQ(pixel(5, 5), Black);
  EXPECT_EQ(pixel(20, 20), RGB(255, 220, 120));
}

}  // namespace
