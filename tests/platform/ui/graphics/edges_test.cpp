/*
 * Paints sample edges, buttons, check boxes, radio buttons, scroll arrows, size grips and close
 * buttons onto small surfaces and compares the resulting pixels with expected colours. The fixture
 * gives the system colours distinct values first, so a pixel's colour tells which part of a
 * control painted it. A table-driven test asks makeSurface for a fresh surface per case, draws
 * through the DC it returns and reads the image back with pixel, count and box. Those helpers look
 * at the newest surface, while the DCs gather in a list until TearDown deletes them and compares
 * the GDI object count.
 */
#include "platform/ui/graphics/edges.h"

#include "platform/ui/graphics/surface.h"
#include "tests/platform/ui/graphics/syscolors.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QImage>
#include <array>
#include <vector>

using namespace gdi;

namespace {

// The system colours the painters use, each of its own (syscolors.h).
constexpr std::array<int, 12> EdgeColorIndexes = {
    COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE, COLOR_WINDOW,
    COLOR_WINDOWFRAME, COLOR_WINDOWTEXT, COLOR_GRAYTEXT, COLOR_BTNTEXT, COLOR_HIGHLIGHT, COLOR_INFOBK};

// One expected colour. expectPixels adds an origin to X and Y, so a table can give positions
// relative to the drawn rectangle: with origin (2, 2), the entry (-1, -1) is surface pixel (1, 1),
// just outside the rectangle.
struct TPixel {
  int X, Y;
  COLORREF Color;
};

class EdgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is taken before anything else and compared last in TearDown, so the comparison
    // spans all that the test and the fixture did in between.
    Baseline = GdiObjectCount();
    SetOwnSysColors(EdgeColorIndexes);
  }
  void TearDown() override {
    // A DC counts as a GDI object until it is deleted, so the list has to be emptied before the
    // count is compared.
    for (HDC D : DCs) DeleteDC(D);
    ResetSysColors();
    EXPECT_EQ(GdiObjectCount(), Baseline) << "GDI objects leaked";
  }

  // Fills the image with Background, so that a pixel nobody painted can be told from the control
  // colours. Surface is replaced on each call while the earlier DCs stay in the list: after a
  // second call pixel, count and box no longer see what the first DC painted.
  HDC makeSurface(int Width, int Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(QColor(GetRValue(Background), GetGValue(Background), GetBValue(Background)));
    Surface = std::make_shared<TSurface>(Image);
    DCs.push_back(CreateSurfaceDC(Surface));
    return DCs.back();
  }

  COLORREF pixel(int X, int Y) { return pixelOf(Surface->Image(), X, Y); }
  // QRgb keeps red in its third byte and COLORREF keeps it in the lowest, so the channels are
  // taken apart and put together again; comparing the raw values would swap red and blue.
  static COLORREF pixelOf(const QImage& Image, int X, int Y) {
    const QRgb P = Image.pixel(X, Y);
    return RGB(BYTE(qRed(P)), BYTE(qGreen(P)), BYTE(qBlue(P)));
  }
  int count(COLORREF Color) {
    int N = 0;
    // The comparison binds tighter than +=, so a matching pixel adds 1 and another adds 0.
    for (int Y = 0; Y < Surface->Height(); ++Y)
      for (int X = 0; X < Surface->Width(); ++X) N += pixel(X, Y) == Color;
    return N;
  }
  // The bounding box of the pixels in Color.
  QRect box(COLORREF Color) {
    // A default QRect is null and uniting it with another rectangle gives the other one, so the
    // box starts at the first match. Without a match it stays null, which differs from the
    // expected boxes in these tests.
    QRect Box;
    for (int Y = 0; Y < Surface->Height(); ++Y)
      for (int X = 0; X < Surface->Width(); ++X)
        if (pixel(X, Y) == Color) Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  // The failure message names the position as the table has it, without Origin, so that it can be
  // found in the case's list. A wrong pixel does not end the loop; the others are still reported.
  void expectPixels(const std::vector<TPixel>& Pixels, TPoint Origin = {}) {
    for (const TPixel& P : Pixels)
      EXPECT_EQ(pixel(Origin.X + P.X, Origin.Y + P.Y), P.Color) << "pixel (" << P.X << ", " << P.Y << ")";
  }

  int Baseline = 0;
  // The surface the newest DC draws on. Tests read it directly as well, for instance to copy the
  // image before painting over it.
  std::shared_ptr<TSurface> Surface;
  std::vector<HDC> DCs;
};

// ---------------------------------------------------------------------------
// DrawEdge

TEST_F(EdgesTest, EdgesPaintRingsSidesAndCorners) {
  // A 10 x 10 rectangle at (2, 2) of a 14 x 14 surface; pixels relative to it.
  struct Case {
    const char* Name;
    UINT Edge, Flags;
    std::vector<TPixel> Pixels;
    TRect Adjusted;  // Rect afterwards, relative
  };
  // EDGE_RAISED is two rings: Light over DkShadow outside, Highlight over Shadow inside. With all
  // four sides the two corners where a light and a dark side meet, (9, 0) and (0, 9), go to the
  // dark one. BF_ADJUST moves a drawn side inwards by one pixel per ring: two rings make (0, 0,
  // 10, 10) into (2, 2, 8, 8), but with top and left only into (2, 2, 10, 10). Without the flag
  // the rectangle comes back as it was.
  const Case Cases[] = {
      {"raised inner: corners", BDR_RAISEDINNER, BF_RECT,
       {{0, 0, Highlight}, {9, 9, Shadow}, {9, 0, Shadow}, {0, 9, Shadow}, {8, 0, Highlight}, {0, 8, Highlight},
        {1, 1, Background}, {-1, -1, Background}, {10, 10, Background}},
       {0, 0, 10, 10}},
      {"raised inner, adjusted", BDR_RAISEDINNER, BF_RECT | BF_ADJUST, {{1, 1, Background}}, {1, 1, 9, 9}},
      {"raised", EDGE_RAISED, BF_RECT | BF_ADJUST,
       {{0, 0, Light}, {9, 0, DkShadow}, {0, 9, DkShadow}, {9, 9, DkShadow}, {1, 1, Highlight}, {8, 1, Shadow},
        {1, 8, Shadow}, {8, 8, Shadow}, {2, 2, Background}},
       {2, 2, 8, 8}},
      {"sunken", EDGE_SUNKEN, BF_RECT,
       {{0, 0, Shadow}, {9, 9, Highlight}, {9, 0, Highlight}, {1, 1, DkShadow}, {8, 8, Light}, {8, 1, Light}},
       {0, 0, 10, 10}},
      {"etched", EDGE_ETCHED, BF_RECT, {{0, 0, Shadow}, {9, 9, Highlight}, {1, 1, Highlight}, {8, 8, Shadow}},
       {0, 0, 10, 10}},
      {"bump", EDGE_BUMP, BF_RECT, {{0, 0, Light}, {9, 9, DkShadow}, {1, 1, DkShadow}, {8, 8, Light}},
       {0, 0, 10, 10}},
      {"top and left only: sides run full length", EDGE_RAISED, BF_TOPLEFT | BF_ADJUST,
       {{9, 0, Light}, {0, 9, Light}, {9, 1, Highlight}, {1, 9, Highlight}, {9, 9, Background}, {2, 2, Background}},
       {2, 2, 10, 10}},
      {"bottom and right only", EDGE_RAISED, BF_BOTTOMRIGHT | BF_ADJUST,
       {{0, 9, DkShadow}, {9, 0, DkShadow}, {0, 8, Shadow}, {8, 0, Shadow}, {0, 0, Background}, {7, 7, Background}},
       {0, 0, 8, 8}},
      {"middle", EDGE_RAISED, BF_RECT | BF_MIDDLE, {{2, 2, Face}, {7, 7, Face}, {1, 1, Highlight}}, {0, 0, 10, 10}},
      {"flat", EDGE_RAISED, BF_RECT | BF_FLAT, {{0, 0, Shadow}, {9, 9, Shadow}, {1, 1, Face}, {8, 8, Face}},
       {0, 0, 10, 10}},
      {"mono wins over flat", EDGE_SUNKEN, BF_RECT | BF_MONO | BF_FLAT,
       {{0, 0, Frame}, {9, 9, Frame}, {1, 1, Window}, {8, 8, Window}},
       {0, 0, 10, 10}},
      {"no rings, middle only", 0, BF_RECT | BF_MIDDLE | BF_ADJUST, {{0, 0, Face}, {9, 9, Face}}, {0, 0, 10, 10}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(14, 14);
    // Right and bottom are exclusive, so the rectangle covers pixels 2 to 11 and leaves a margin
    // of two untouched pixels around it, in which painting outside the rectangle would show.
    RECT R{2, 2, 12, 12};
    EXPECT_TRUE(DrawEdge(DC, &R, C.Edge, C.Flags));
    expectPixels(C.Pixels, {2, 2});
    // Adjusted is relative to (2, 2) like the pixels. For "raised", (2, 2, 8, 8) therefore stands
    // for (4, 4, 10, 10) on the surface.
    EXPECT_EQ(R, (TRect{C.Adjusted.Left + 2, C.Adjusted.Top + 2, C.Adjusted.Right + 2, C.Adjusted.Bottom + 2}));
  }
}

TEST_F(EdgesTest, EdgesFollowTheDCsMirror) {
  HDC DC = makeSurface(14, 14);
  SetLayout(DC, LAYOUT_RTL);
  RECT R{2, 2, 12, 12};
  // A single side of a single ring gives a box of one column and ten rows, rows 2 to 11. The side
  // keeps the Highlight colour of a left side although the mirror shows it near the right border.
  DrawEdge(DC, &R, BDR_RAISEDINNER, BF_LEFT);
  // logical column 2 lands on surface column 14 - 3
  EXPECT_EQ(box(Highlight), QRect(11, 2, 1, 10));
}

TEST_F(EdgesTest, EdgesRefuseBadArguments) {
  HDC DC = makeSurface(4, 4);
  RECT R{0, 0, 4, 4};
  EXPECT_FALSE(DrawEdge(DC, nullptr, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawEdge(nullptr, &R, EDGE_RAISED, BF_RECT));
  // A live handle of another kind, cast to HDC, has to be refused like a null DC: the call must
  // look at what the handle refers to, not just whether it is null.
  EXPECT_FALSE(DrawEdge(HDC(GetStockObject(BLACK_PEN)), &R, EDGE_RAISED, BF_RECT));
  // An empty rectangle is no error, unlike a missing one: the call answers true even though there
  // is no room for a ring or a middle.
  RECT Empty{5, 5, 5, 5};
  EXPECT_TRUE(DrawEdge(DC, &Empty, EDGE_RAISED, BF_RECT | BF_MIDDLE));
  // All 4 x 4 pixels still hold Background, so neither the refused calls above nor the empty
  // rectangle painted on the surface.
  EXPECT_EQ(count(Background), 16);
}

// ---------------------------------------------------------------------------
// DrawFrameControl

TEST_F(EdgesTest, PushButtonsAreRaisedFacesAndAdjustTheirRect) {
  struct Case {
    const char* Name;
    UINT State;
    std::vector<TPixel> Pixels;
    TRect Adjusted;
  };
  // The normal button has the two rings of a raised edge, so adjusting takes 2 from each side: (0,
  // 0, 20, 16) becomes (2, 2, 18, 14). The flat one has a single ring and gives up 1: (1, 1, 19,
  // 15). Pushed and checked turn the outer ring's top left corner from Light to Shadow, and mono
  // draws that ring in the window frame colour around the same face.
  const Case Cases[] = {
      {"normal", DFCS_BUTTONPUSH, {{0, 0, Light}, {1, 1, Highlight}, {19, 15, DkShadow}, {10, 8, Face}}, {0, 0, 20, 16}},
      {"adjusted", DFCS_BUTTONPUSH | DFCS_ADJUSTRECT, {{0, 0, Light}, {2, 2, Face}}, {2, 2, 18, 14}},
      {"pushed", DFCS_BUTTONPUSH | DFCS_PUSHED, {{0, 0, Shadow}, {1, 1, DkShadow}, {19, 15, Highlight}}, {0, 0, 20, 16}},
      {"checked", DFCS_BUTTONPUSH | DFCS_CHECKED, {{0, 0, Shadow}, {10, 8, Face}}, {0, 0, 20, 16}},
      {"flat", DFCS_BUTTONPUSH | DFCS_FLAT | DFCS_ADJUSTRECT, {{0, 0, Shadow}, {19, 15, Shadow}, {1, 1, Face}},
       {1, 1, 19, 15}},
      {"mono", DFCS_BUTTONPUSH | DFCS_MONO, {{0, 0, Frame}, {1, 1, Face}}, {0, 0, 20, 16}},
      {"hot draws as normal", DFCS_BUTTONPUSH | DFCS_HOT, {{0, 0, Light}, {1, 1, Highlight}}, {0, 0, 20, 16}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(20, 16);
    RECT R{0, 0, 20, 16};
    EXPECT_TRUE(DrawFrameControl(DC, &R, DFC_BUTTON, C.State));
    expectPixels(C.Pixels);
    // Cases without DFCS_ADJUSTRECT expect the full (0, 0, 20, 16) back, so a control that shrank
    // its rectangle unasked would fail here.
    EXPECT_EQ(R, C.Adjusted);
  }
}

TEST_F(EdgesTest, CheckBoxesDifferInsideOnly) {
  // The tick as 7 x 7 characters, laid at (3, 3) of the 13 x 13 box. The single '#' of the last
  // row, column 2, is thus pixel (5, 9).
  static const char* const Tick[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
  HDC DC = makeSurface(13, 13);
  RECT R{0, 0, 13, 13};
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONCHECK);
  // A deep copy, because the checked box is painted over the same image next and is then compared
  // with this state.
  const QImage Unchecked = Surface->Image().copy();
  EXPECT_EQ(pixel(0, 0), Shadow);
  EXPECT_EQ(pixel(1, 1), DkShadow);
  EXPECT_EQ(pixel(12, 12), Highlight);
  // Two rings of one pixel on each side leave 13 - 4 = 9 pixels of window colour each way,
  // starting at (2, 2). The count of 81 shows that the box is filled without gaps.
  EXPECT_EQ(box(Window), QRect(2, 2, 9, 9));
  EXPECT_EQ(count(Window), 81);

  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  for (int Y = 0; Y < 13; ++Y)
    for (int X = 0; X < 13; ++X) {
      // The range tests come first and keep the indexes into Tick within 0 to 6; outside the 7 x 7
      // area the lookup is not evaluated.
      const bool InTick = X >= 3 && X < 10 && Y >= 3 && Y < 10 && Tick[Y - 3][X - 3] == '#';
      const COLORREF Expected = InTick ? WindowText : pixelOf(Unchecked, X, Y);
      EXPECT_EQ(pixel(X, Y), Expected) << "pixel (" << X << ", " << Y << ")";
    }
}

TEST_F(EdgesTest, CheckBoxStates) {
  struct Case {
    const char* Name;
    UINT State;
    COLORREF Inside;  // at the box's corner inside the frame
    COLORREF Mark;    // at the tick's lowest pixel, (5, 9)
  };
  // Inactive and pushed boxes take the face colour inside, and inactive also greys the tick. A
  // checked 3-state box has a Shadow tick on the face, while an unchecked one shows the window
  // colour at both sampled places because there is no tick. Hot changes nothing.
  const Case Cases[] = {
      {"inactive", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, Face, GrayText},
      {"pushed", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_PUSHED, Face, WindowText},
      {"3-state checked: grey tick on face", DFCS_BUTTON3STATE | DFCS_CHECKED, Face, Shadow},
      {"3-state unchecked", DFCS_BUTTON3STATE, Window, Window},
      {"hot", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_HOT, Window, WindowText},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(13, 13);
    RECT R{0, 0, 13, 13};
    EXPECT_TRUE(DrawFrameControl(DC, &R, DFC_BUTTON, C.State));
    EXPECT_EQ(pixel(2, 2), C.Inside);
    EXPECT_EQ(pixel(5, 9), C.Mark);
  }
}

TEST_F(EdgesTest, CheckBoxSitsInTheCentredSquare) {
  HDC DC = makeSurface(21, 13);
  RECT R{0, 0, 21, 13};
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  // The box is a square as large as the shorter side, centred on the longer one: (21 - 13) / 2 =
  // 4, so it covers columns 4 to 16. The flat style has one ring, which leaves 11 x 11 inside.
  // Column 3 lies outside the square and keeps the background.
  EXPECT_EQ(box(Shadow), QRect(4, 0, 13, 13));
  EXPECT_EQ(pixel(3, 6), Background);
  EXPECT_EQ(box(Window), QRect(5, 1, 11, 11));
}

TEST_F(EdgesTest, RadioButtonsAreSunkenCirclesWithADot) {
  HDC DC = makeSurface(13, 13);
  RECT R{0, 0, 13, 13};
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONRADIO);
  // The corners of the rectangle lie outside the circle and stay unpainted. The outer ring is
  // Shadow at the top and left and Highlight at the bottom and right; the inner one goes from
  // DkShadow at (6, 1) to Light at (6, 11).
  expectPixels({{0, 0, Background}, {12, 12, Background}, {6, 0, Shadow}, {0, 6, Shadow}, {6, 12, Highlight},
                {12, 6, Highlight}, {6, 1, DkShadow}, {6, 11, Light}, {6, 6, Window}});
  EXPECT_EQ(count(WindowText), 0);
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  EXPECT_EQ(pixel(6, 6), WindowText);
  // 13 / 6 gives a radius of 2, so around the centre (6, 6) the dot reaches from 4 to 8 both ways.
  EXPECT_EQ(box(WindowText), QRect(4, 4, 5, 5));
  EXPECT_EQ(count(WindowText), 13);  // radius 13 / 6: a 3 x 3 square and its four tips
  // Painted over the checked button on the same surface: the inside turns to the face colour and
  // the dot to grey, with the same 13 pixels.
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE);
  EXPECT_EQ(count(GrayText), 13);
  EXPECT_EQ(pixel(6, 3), Face);
}

TEST_F(EdgesTest, ScrollArrowsAreCentredTriangles) {
  // A 17 x 17 button: face inside 13 x 13 from (2, 2), triangle base 7, height 4.
  struct Case {
    const char* Name;
    UINT State;
    TPixel Apex;
    QRect Glyph;
    COLORREF Color;
  };
  // The glyph is centred inside the rings: (13 - 7) / 2 + 2 = 5 across and (13 - 4) / 2 + 2 = 6
  // down. Left and right arrows swap the two. A pushed button moves the glyph one pixel right and
  // down, from (5, 6) to (6, 7).
  const Case Cases[] = {
      {"up", DFCS_SCROLLUP, {8, 6, BtnText}, QRect(5, 6, 7, 4), BtnText},
      {"down", DFCS_SCROLLDOWN, {8, 9, BtnText}, QRect(5, 6, 7, 4), BtnText},
      {"combo box as down", DFCS_SCROLLCOMBOBOX, {8, 9, BtnText}, QRect(5, 6, 7, 4), BtnText},
      {"left", DFCS_SCROLLLEFT, {6, 8, BtnText}, QRect(6, 5, 4, 7), BtnText},
      {"right", DFCS_SCROLLRIGHT, {9, 8, BtnText}, QRect(6, 5, 4, 7), BtnText},
      {"pushed moves by one", DFCS_SCROLLDOWN | DFCS_PUSHED, {9, 10, BtnText}, QRect(6, 7, 7, 4), BtnText},
      {"inactive", DFCS_SCROLLUP | DFCS_INACTIVE, {8, 6, GrayText}, QRect(5, 6, 7, 4), GrayText},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(17, 17);
    RECT R{0, 0, 17, 17};
    EXPECT_TRUE(DrawFrameControl(DC, &R, DFC_SCROLL, C.State));
    // Up and down arrows fill the same bounding box, so the position of the one-pixel tip is what
    // tells the directions apart.
    EXPECT_EQ(pixel(C.Apex.X, C.Apex.Y), C.Apex.Color);
    EXPECT_EQ(box(C.Color), C.Glyph);
    EXPECT_EQ(count(C.Color), 16);  // 7 + 5 + 3 + 1
    // The outer ring shows whether the frame itself is drawn sunken, apart from the shift of the
    // glyph.
    EXPECT_EQ(pixel(0, 0), (C.State & DFCS_PUSHED) ? Shadow : Light);
  }
}

TEST_F(EdgesTest, SizeGripsAreDiagonalPairsFromTheCorner) {
  struct Case {
    const char* Name;
    UINT State;
    std::vector<TPixel> Pixels;
  };
  const Case Cases[] = {
      {"bottom-right",
       DFCS_SCROLLSIZEGRIP,
       {{11, 11, Face}, {10, 11, Shadow}, {11, 10, Shadow}, {9, 11, Highlight}, {8, 11, Face}, {7, 11, Face},
        {6, 11, Shadow}, {1, 11, Highlight}, {0, 11, Face}, {11, 1, Highlight}, {11, 0, Face}, {5, 5, Face}}},
      {"bottom-left",
       DFCS_SCROLLSIZEGRIPRIGHT,
       {{0, 11, Face}, {1, 11, Shadow}, {0, 10, Shadow}, {2, 11, Highlight}, {10, 11, Highlight}, {11, 11, Face},
        {0, 1, Highlight}, {0, 0, Face}, {11, 0, Face}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HDC DC = makeSurface(12, 12);
    RECT R{0, 0, 12, 12};
    EXPECT_TRUE(DrawFrameControl(DC, &R, DFC_SCROLL, C.State));
    expectPixels(C.Pixels);
    // The diagonal at distance d from the corner has d + 1 pixels. Shadow lies at distances 1, 5
    // and 9 and Highlight next to it at 2, 6 and 10, which gives 2 + 6 + 10 and 3 + 7 + 11 pixels.
    // Distances 3 and 4 between two pairs show the face.
    EXPECT_EQ(count(Shadow), 2 + 6 + 10);
    EXPECT_EQ(count(Highlight), 3 + 7 + 11);
  }
}

TEST_F(EdgesTest, CloseButtonIsACross) {
  // 16 x 14: face inside 12 x 10 from (2, 2); the cross is 8 wide, 7 high from (4, 3).
  HDC DC = makeSurface(16, 14);
  RECT R{0, 0, 16, 14};
  EXPECT_TRUE(DrawFrameControl(DC, &R, DFC_CAPTION, DFCS_CAPTIONCLOSE));
  EXPECT_EQ(box(BtnText), QRect(4, 3, 8, 7));
  // Each stroke is two pixels wide in each of the seven rows, 28 in all. In the middle row both
  // strokes fall on (7, 6) and (8, 6), which takes away 2.
  EXPECT_EQ(count(BtnText), 26);
  expectPixels({{4, 3, BtnText}, {5, 3, BtnText}, {6, 3, Face}, {10, 3, BtnText}, {11, 3, BtnText},
                {7, 6, BtnText}, {8, 6, BtnText}, {6, 6, Face}, {9, 6, Face}, {4, 9, BtnText}, {11, 9, BtnText}});
  // As with the arrows, pushing moves the glyph by one pixel right and down, and inactive only
  // changes its colour.
  DrawFrameControl(DC, &R, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED | DFCS_INACTIVE);
  EXPECT_EQ(box(GrayText), QRect(5, 4, 8, 7));
  EXPECT_EQ(pixel(0, 0), Shadow);
}

TEST_F(EdgesTest, FrameControlsRefuseUnknownKinds) {
  HDC DC = makeSurface(16, 16);
  RECT R{0, 0, 16, 16};
  EXPECT_FALSE(DrawFrameControl(DC, &R, 2, 0));                     // menus: not drawn here
  EXPECT_FALSE(DrawFrameControl(DC, &R, DFC_CAPTION, 1));           // minimise
  EXPECT_FALSE(DrawFrameControl(DC, &R, DFC_SCROLL, 4));
  EXPECT_FALSE(DrawFrameControl(DC, &R, DFC_BUTTON, 1));            // radio image
  EXPECT_FALSE(DrawFrameControl(DC, nullptr, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_FALSE(DrawFrameControl(nullptr, &R, DFC_BUTTON, DFCS_BUTTONPUSH));
  // All 16 x 16 pixels are untouched: a refused call returns before it paints a frame or a face.
  EXPECT_EQ(count(Background), 256);
  // Two rings on each side would need 4 pixels, so a 2 x 2 rectangle leaves nothing inside for a
  // glyph. The calls still have to succeed rather than trip over a negative size.
  RECT Tiny{0, 0, 2, 2};
  for (UINT Kind : {DFCS_SCROLLUP, DFCS_SCROLLSIZEGRIP}) EXPECT_TRUE(DrawFrameControl(DC, &Tiny, DFC_SCROLL, Kind));
  EXPECT_TRUE(DrawFrameControl(DC, &Tiny, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  EXPECT_TRUE(DrawFrameControl(DC, &Tiny, DFC_CAPTION, DFCS_CAPTIONCLOSE));
}

// ---------------------------------------------------------------------------
// system bitmaps

TEST_F(EdgesTest, CheckBoxStripHoldsTheFrameControlsLooks) {
  HBITMAP Strip = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  ASSERT_TRUE(Strip);
  BITMAP Info;
  ASSERT_EQ(GetObject(Strip, sizeof(Info), &Info), int(sizeof(Info)));
  // Four columns by three rows of 13 x 13 cells. The columns are plain, checked, pushed, and
  // pushed and checked; the rows are check box, radio button and 3-state box.
  EXPECT_EQ(Info.bmWidth, 52);
  EXPECT_EQ(Info.bmHeight, 39);
  EXPECT_EQ(Info.bmBitsPixel, 32);
  const QImage Cells = BitmapSurface(Strip)->Image().copy();

  struct Case {
    int Column, Row;
    UINT State;
  };
  const Case Cases[] = {
      {0, 0, DFCS_BUTTONCHECK},  {1, 0, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {2, 0, DFCS_BUTTONCHECK | DFCS_PUSHED}, {3, 0, DFCS_BUTTONCHECK | DFCS_PUSHED | DFCS_CHECKED},
      {1, 1, DFCS_BUTTONRADIO | DFCS_CHECKED}, {3, 1, DFCS_BUTTONRADIO | DFCS_PUSHED | DFCS_CHECKED},
      {1, 2, DFCS_BUTTON3STATE | DFCS_CHECKED},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "cell " << C.Column << ", " << C.Row);
    HDC DC = makeSurface(13, 13);
    RECT R{0, 0, 13, 13};
    // The control leaves pixels outside a radio button's circle alone, and the strip has the
    // button face there, so the surface needs the same ground before the cells can be equal.
    FillRect(DC, R, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(DC, &R, DFC_BUTTON, C.State);
    // Mismatches are summed and checked once per cell, so that a wrong cell gives one failure and
    // not up to 169.
    int Different = 0;
    for (int Y = 0; Y < 13; ++Y)
      for (int X = 0; X < 13; ++X) Different += pixel(X, Y) != pixelOf(Cells, C.Column * 13 + X, C.Row * 13 + Y);
    EXPECT_EQ(Different, 0);
  }
  // The caller has to delete the loaded bitmap; it is no stock object that stays around.
  EXPECT_TRUE(DeleteObject(Strip));

  // A number without a bitmap gives null, and so does the check box number itself when a module
  // handle is passed instead of null.
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(32754)), nullptr);
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(std::uintptr_t(1)), MAKEINTRESOURCE(OBM_CHECKBOXES)), nullptr);
}

// A gallery for a person to look at (edges.png in the test's working folder).

}  // namespace
