/*
 * Checks text measuring and drawing through the GDI-style calls: DrawText, TextOut, ExtTextOut,
 * extents, metrics, mappings and turned fonts. The first fixture uses fixed metrics, where units
 * have a known advance, line height and box, so extents and ink can be worked out by hand and
 * compared exactly. The second derives from it and switches to the Qt engine, where results are
 * compared with ranges, with each other or with a second rendering. In both, a test draws on a
 * white surface and reads the result back as pixel counts or as the bounding box of the ink.
 */
#include "platform/ui/graphics/drawtext.h"

#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/paths.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/graphics/surface.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QImage>

#include <limits>

using namespace gdi;

namespace {

constexpr QRgb WhiteRgb = 0xFFFFFFFF;
constexpr QRgb BlackRgb = 0xFF000000;
constexpr QRgb RedRgb = 0xFFFF0000;
// The same red as RedRgb in the other byte order: a QRgb has red above green and blue, a COLORREF
// has it in the low byte.
constexpr COLORREF RedRef = 0x0000FF;

// A white 120 x 40 surface with a DC and the default font (-11: em 11).  In
// fixed metrics every unit advances 6 px, lines are 13 px high and each
// drawn unit is a 5 x 11 box at the top of its cell.
class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTextEngine(TTextEngine::FixedMetrics);
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(WhiteRgb);
    Surface = std::make_shared<TSurface>(Image);
    DC = CreateSurfaceDC(Surface);
    SelectFont(-11);
    // Without a background box, what is not white is glyph ink; tests that want the box turn
    // OPAQUE on themselves.
    SetBkMode(DC, TRANSPARENT);
  }
  void TearDown() override {
    // Deleting the DC first releases the font selected into it, so the font can then be deleted.
    DeleteDC(DC);
    if (Font) DeleteObject(Font);
    SetTextEngine(TTextEngine::Qt);
  }

  void SelectFont(LONG Height, LONG Weight = FW_NORMAL, const char* Face = "Tahoma", BYTE Quality = 0,
                  LONG Escapement = 0, LONG Orientation = 0, BYTE Italic = 0) {
    LOGFONTW LogFont;
    LogFont.lfHeight = Height;
    LogFont.lfItalic = Italic;
    LogFont.lfEscapement = Escapement;
    LogFont.lfOrientation = Orientation;
    LogFont.lfWeight = Weight;
    LogFont.lfQuality = Quality;
    SetLogFontFaceName(LogFont, Face);
    // The old font is deleted only after the new one has taken its place in the DC, since a
    // selected font must not be deleted. On the first call there is no old font of the fixture's
    // to delete.
    const HFONT Previous = Font;
    Font = CreateFontIndirectW(LogFont);
    SelectObject(DC, Font);
    if (Previous) DeleteObject(Previous);
  }

  const QImage& image() { return Surface->Image(); }
  void clear() { Surface->Image().fill(WhiteRgb); }

  int count(QRgb Color, QRect Area = QRect(0, 0, Width, Height)) {
    int N = 0;
    // QRect::bottom() and right() are the last row and column inside the area, hence <=. The area
    // must lie within the image.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
      for (int X = Area.left(); X <= Area.right(); ++X) N += image().pixel(X, Y) == Color;
    return N;
  }
  // Bounding box of everything that is not white.
  QRect ink() {
    // Starts as a null rectangle, which a union ignores: the first inked pixel becomes the box,
    // and a blank image leaves it empty. Boxes built from two QPoints have both corners inside.
    QRect Box;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        if (image().pixel(X, Y) != WhiteRgb) Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  // Whether column X holds ink between rows Top and Bottom - 1.
  bool inkInColumn(int X, int Top = 0, int Bottom = Height) {
    for (int Y = Top; Y < Bottom; ++Y)
      if (image().pixel(X, Y) != WhiteRgb) return true;
    return false;
  }

  // Takes the rectangle by value, so what DT_CALCRECT writes to it is lost here; tests that need
  // the measured rectangle call DrawTextW themselves. The answer is the text height, or 0 on
  // failure.
  int drawText(const String& Text, TRect Rect, UINT Format, DRAWTEXTPARAMS* Params = nullptr) {
    return DrawTextExW(DC, Text.constData(), static_cast<int>(Text.size()), &Rect, Format, Params);
  }
  void textOut(int X, int Y, const String& Text) {
    TextOutW(DC, X, Y, Text.constData(), static_cast<int>(Text.size()));
  }

  static constexpr int Width = 120;
  static constexpr int Height = 40;
  std::shared_ptr<TSurface> Surface;
  HDC DC = nullptr;
  HFONT Font = nullptr;
};

// The expected values come from 6 px units and 13 px lines. "aa bb" is 5 * 6 = 30 and just fits a
// width of 30, so "cc" makes a second line and the height is 26. Eight units without a break need
// 48, so the rectangle grows instead. Empty text pulls the right edge back to the left one and
// puts the bottom at 5 + 13 = 18.
TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
  struct Case {
    const char* Name;
    String Text;
    UINT Format;
    TRect Rect;
    TRect Expected;
  } Cases[] = {
      {"narrows to the text", "abc", 0, {0, 0, 1, 0}, {0, 0, 18, 13}},
      {"an over-wide word widens", "aaaaaaaa", DT_WORDBREAK, {0, 0, 30, 0}, {0, 0, 48, 13}},
      {"wrapped lines", "aa bb cc", DT_WORDBREAK, {0, 0, 30, 0}, {0, 0, 30, 26}},
      {"empty text is one line", "", 0, {4, 5, 60, 6}, {4, 5, 4, 18}},
      {"natural width despite ellipsis", "abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 30, 20},
       {0, 0, 60, 13}},
      {"centring does not move the measured text", "abc", DT_SINGLELINE | DT_VCENTER, {0, 0, 1, 0},
       {0, 0, 18, 13}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRect R = C.Rect;
    EXPECT_EQ(DrawTextW(DC, C.Text.constData(), static_cast<int>(C.Text.size()), &R, C.Format | DT_CALCRECT),
              C.Expected.Height());
    EXPECT_EQ(R, C.Expected);
  }
  EXPECT_TRUE(ink().isEmpty());
}

// Chart HTML once passed a 44440-point font to the rasteriser, which
// crashed; an 8890-point one took 1.4 GB.  Every height is clamped to the
// largest font, with either engine.
TEST_F(DrawTextTest, HugeFontHeightsAreClampedToTheLargestFont) {
  const String Text = QStringLiteral("xW");
  for (TTextEngine Engine : {TTextEngine::Qt, TTextEngine::FixedMetrics}) {
    SetTextEngine(Engine);
    // The smallest LONG has no positive counterpart, so taking its magnitude before clamping would
    // overflow. The loop variable hides the fixture's Height.
    for (LONG Height : {-59253, -11853, 59253, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()}) {
      SCOPED_TRACE(Height);
      SelectFont(Height);
      TRect R(0, 0, 1, 0);
      const int Measured = DrawTextW(DC, Text.constData(), int(Text.size()), &R, DT_CALCRECT | DT_SINGLELINE);
      // The limits are wide because the height of a line is not the height asked for and depends
      // on the engine.
      EXPECT_GT(Measured, MaxFontHeight / 2);
      EXPECT_LE(Measured, MaxFontHeight * 2);
      textOut(0, 0, Text);
    }
  }
}

TEST_F(DrawTextTest, AnswersTheTextHeight) {
  EXPECT_EQ(drawText("aa bb cc", {0, 0, 30, 40}, DT_WORDBREAK), 26);
  EXPECT_EQ(drawText("a\r\nb", {0, 0, 30, 40}, 0), 26);
  // In single-line mode CR and LF do not start a new line.
  EXPECT_EQ(drawText("a\r\nb", {0, 0, 30, 40}, DT_SINGLELINE), 13);
  // Vertically centred: from the rect's top to the bottom of the text.
  EXPECT_EQ(drawText("a", {0, 0, 30, 21}, DT_SINGLELINE | DT_VCENTER), 17);
}

// The lines are "aa bb" and "cc". The last unit of the first starts at 24 and its box ends at
// column 28; the second line starts at row 13 and its boxes end at 13 + 11 - 1 = 23.
TEST_F(DrawTextTest, WrappedLinesStackByLineHeight) {
  drawText("aa bb cc", {0, 0, 30, 40}, DT_WORDBREAK);
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(28, 23)));
  EXPECT_EQ(count(BlackRgb, QRect(0, 13, 30, 11)), 2 * 5 * 11);
}

// Five units fit in 30 px, and three of them go to the dots, which leaves "ab". Drawing that
// string directly must give the same image.
TEST_F(DrawTextTest, EndEllipsisDrawsTheShortenedText) {
  drawText("abcdefghij", {0, 0, 30, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  const QImage Shortened = image().copy();
  clear();
  drawText("ab...", {0, 0, 30, 20}, DT_SINGLELINE);
  EXPECT_EQ(Shortened, image());
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(28, 10)));
}

// Boxes fill rows 0 to 10, so the underline has row 11 to itself. It is as wide as the advance, 6
// px, and so reaches one column past the 5 px box. A consumed "&" takes no cell, leaving four
// boxes of 55 pixels; with DT_NOPREFIX it is drawn as a fifth.
TEST_F(DrawTextTest, PrefixIsUnderlinedUnlessHiddenOrOff) {
  drawText("&File", {0, 0, 24, 20}, DT_SINGLELINE);
  EXPECT_EQ(count(BlackRgb, QRect(0, 11, Width, 1)), 6);
  EXPECT_TRUE(image().pixel(5, 11) == BlackRgb && image().pixel(6, 11) == WhiteRgb);
  EXPECT_EQ(count(BlackRgb), 4 * 55 + 6);

  clear();
  drawText("&File", {0, 0, 24, 20}, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(count(BlackRgb), 4 * 55);

  clear();
  drawText("&File", {0, 0, 60, 20}, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(count(BlackRgb), 5 * 55);
}

// Stops are eight average widths apart: 8 * 6 = 48. The box of "b" then covers columns 48 to 52.
TEST_F(DrawTextTest, ExpandedTabPutsTheNextUnitOnTheStop) {
  drawText("a\tb", {0, 0, Width, 20}, DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_FALSE(inkInColumn(47));
  EXPECT_TRUE(inkInColumn(48));
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(52, 10)));
}

TEST_F(DrawTextTest, RightAlignedTextEndsAtTheRightMargin) {
  DRAWTEXTPARAMS Params;
  // Margins are taken in the rectangle's own units, not in characters: the text must end at 100 -
  // 9 = 91 and so starts at 91 - 18 = 73. The left margin plays no part in that.
  Params.iLeftMargin = 3;
  Params.iRightMargin = 9;
  EXPECT_EQ(drawText("abc", {0, 0, 100, 20}, DT_SINGLELINE | DT_RIGHT, &Params), 13);
  EXPECT_EQ(Params.uiLengthDrawn, 3u);
  // The cell ends at 91; the last box covers 85..89.
  EXPECT_EQ(ink(), QRect(QPoint(73, 0), QPoint(89, 10)));

  // The size field must match the structure; with another value the call fails and answers 0,
  // though text and rectangle are the same.
  Params.cbSize = 4;
  EXPECT_EQ(drawText("abc", {0, 0, 100, 20}, DT_SINGLELINE, &Params), 0);
}

// The second box covers columns 6 to 10, so a 10 px wide rectangle cuts off its last column.
// Unclipped, the fourth box ends at 18 + 5 - 1 = 22.
TEST_F(DrawTextTest, OutputIsClippedToTheRectUnlessNoClip) {
  drawText("abcd", {0, 0, 10, 13}, DT_SINGLELINE);
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(9, 10)));
  clear();
  drawText("abcd", {0, 0, 10, 13}, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(22, 10)));
}

// The rectangle has room for the whole text, so the cut after column 7 can only come from the DC's
// own clip.
TEST_F(DrawTextTest, DrawTextClipIntersectsTheDCClip) {
  IntersectClipRect(DC, 0, 0, 8, 40);
  drawText("abcd", {0, 0, 100, 13}, DT_SINGLELINE);
  EXPECT_EQ(ink(), QRect(QPoint(0, 0), QPoint(7, 10)));
}

TEST_F(DrawTextTest, OpaqueModeFillsEachLineBoxOnly) {
  SetBkMode(DC, OPAQUE);
  SetBkColor(DC, RedRef);
  drawText("ab\r\nc", {10, 5, 100, 40}, 0);
  // Each line's box is its extent times 13 rows, less the glyph boxes: 12 * 13 - 110 = 46 for "ab"
  // and 6 * 13 - 55 = 23 for "c". The rest of the rectangle stays white.
  EXPECT_EQ(count(RedRgb), (12 * 13 - 2 * 55) + (6 * 13 - 55));
  EXPECT_EQ(ink(), QRect(10, 5, 12, 26));
}

TEST_F(DrawTextTest, TextColourComesFromTheDC) {
  SetTextColor(DC, RedRef);
  textOut(0, 0, "a");
  EXPECT_EQ(count(RedRgb), 55);
}

// The extent of "ab" is 12 x 13 but its ink is 11 x 11, starting at the cell's top left. Right
// alignment starts the cell at 50 - 12 = 38 and centring at 50 - 6 = 44; the baseline lies 11 rows
// below the top, so the top is at 20 - 11 = 9, and for the bottom it is 20 - 13 = 7.
TEST_F(DrawTextTest, TextOutAnchorsByTextAlignment) {
  struct Case {
    const char* Name;
    UINT Align;
    QRect Ink;  // of "ab" anchored at (50, 20)
  } Cases[] = {
      {"left top", TA_LEFT | TA_TOP, QRect(QPoint(50, 20), QPoint(60, 30))},
      {"right", TA_RIGHT, QRect(QPoint(38, 20), QPoint(48, 30))},
      {"centre", TA_CENTER, QRect(QPoint(44, 20), QPoint(54, 30))},
      {"baseline", TA_BASELINE, QRect(QPoint(50, 9), QPoint(60, 19))},
      {"bottom", TA_BOTTOM, QRect(QPoint(50, 7), QPoint(60, 17))},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    SetTextAlign(DC, C.Align);
    textOut(50, 20, "ab");
    EXPECT_EQ(ink(), C.Ink);
  }
}

// With TA_UPDATECP the coordinates passed in are ignored: "ab" starts at the current position 10
// and moves it to 22, and "c" moves it on to 28. The y stays 2.
TEST_F(DrawTextTest, UpdateCurrentPositionMovesByTheExtent) {
  SetTextAlign(DC, TA_UPDATECP);
  MoveToEx(DC, 10, 2, nullptr);
  textOut(0, 0, "ab");
  textOut(0, 0, "c");
  EXPECT_EQ(ink(), QRect(QPoint(10, 2), QPoint(26, 12)));
  POINT Position;
  GetCurrentPositionEx(DC, &Position);
  EXPECT_EQ(Position, (POINT{28, 2}));
}

TEST_F(DrawTextTest, OpaqueTextOutFillsOnlyTheCellBox) {
  SetBkMode(DC, OPAQUE);
  SetBkColor(DC, RedRef);
  textOut(10, 10, "ab");
  EXPECT_EQ(count(RedRgb), 12 * 13 - 2 * 55);
  EXPECT_EQ(count(BlackRgb), 2 * 55);
  EXPECT_EQ(ink(), QRect(10, 10, 12, 13));
}

TEST_F(DrawTextTest, ExtTextOutOpaqueRectAndClipping) {
  SetBkColor(DC, RedRef);
  const RECT Box{0, 0, 8, 8};
  const String Text = "abc";
  // ETO_OPAQUE fills the rectangle although the background mode is transparent. Within the 8 x 8
  // clip the first box keeps 5 columns and the second, starting at 6, keeps 2; column 5 between
  // them shows the background, 8 pixels.
  ExtTextOutW(DC, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &Box, Text.constData(), 3, nullptr);
  EXPECT_EQ(ink(), QRect(0, 0, 8, 8));
  EXPECT_EQ(count(BlackRgb), 5 * 8 + 2 * 8);
  EXPECT_EQ(count(RedRgb), 8);

  // Without text ETO_OPAQUE is a rectangle fill in the background colour.
  clear();
  const RECT Fill{20, 20, 30, 25};
  ExtTextOutW(DC, 0, 0, ETO_OPAQUE, &Fill, nullptr, 0, nullptr);
  EXPECT_EQ(count(RedRgb), 50);
}

TEST_F(DrawTextTest, ExtTextOutTakesTheCallersAdvances) {
  const String Text = "ab";
  // Each entry is the advance after its unit, so the first one places "b" at 20; the second would
  // matter only for a third unit.
  const int Dx[] = {20, 6};
  ExtTextOutW(DC, 0, 0, 0, nullptr, Text.constData(), 2, Dx);
  EXPECT_TRUE(inkInColumn(20));
  EXPECT_FALSE(inkInColumn(19));
}

// Reading order can be asked for by an ExtTextOut option, by the DC's text alignment or by a
// DrawText format. Column 6 tells the orders apart: it holds the box of "b" in plain order and the
// blank once reordered.
TEST_F(DrawTextTest, RightToLeftReadingMovesFinalPunctuationToTheFront) {
  // "ab !" reads "! ab": boxes at 0, 12 and 18 instead of 0, 6 and 18.
  const String Text = "ab !";
  textOut(0, 0, Text);
  EXPECT_TRUE(inkInColumn(6));
  clear();
  ExtTextOutW(DC, 0, 0, ETO_RTLREADING, nullptr, Text.constData(), 4, nullptr);
  EXPECT_FALSE(inkInColumn(6));
  EXPECT_TRUE(inkInColumn(12));
  clear();
  SetTextAlign(DC, TA_RTLREADING);
  textOut(0, 0, Text);
  EXPECT_FALSE(inkInColumn(6));
  clear();
  drawText(Text, {0, 0, 100, 13}, DT_SINGLELINE | DT_RTLREADING);
  EXPECT_FALSE(inkInColumn(6));
  EXPECT_TRUE(inkInColumn(12));
}

TEST_F(DrawTextTest, ExtentsAreCumulative) {
  const String Text = "abc";
  int Fit = -1;
  int Dx[3] = {};
  SIZE Size;
  // Two units take 12 of the 13 px allowed and a third would need 18, so two fit. The cumulative
  // widths are still filled in for all three.
  ASSERT_TRUE(GetTextExtentExPointW(DC, Text.constData(), 3, 13, &Fit, Dx, &Size));
  EXPECT_EQ(Fit, 2);
  EXPECT_EQ(std::vector<int>(Dx, Dx + 3), (std::vector<int>{6, 12, 18}));
  EXPECT_EQ(Size, (SIZE{18, 13}));

  // The extra space is added after each unit, the last included: 3 * (6 + 2) = 24.
  SetTextCharacterExtra(DC, 2);
  ASSERT_TRUE(GetTextExtentPoint32W(DC, Text.constData(), 3, &Size));
  EXPECT_EQ(Size, (SIZE{24, 13}));
  ASSERT_TRUE(GetTextExtentExPointW(DC, Text.constData(), 3, 0, &Fit, Dx, &Size));
  EXPECT_EQ(Fit, 0);
  EXPECT_EQ(Dx[2], 24);
}

// Measuring keeps the DC's last text set-up between calls; every change of
// what it reads must still show.
TEST_F(DrawTextTest, ExtentsFollowTheSelectedFontAndTheTextEngine) {
  const String Text = "abc";
  auto width = [&] {
    SIZE Size{};
    EXPECT_TRUE(GetTextExtentPoint32W(DC, Text.constData(), 3, &Size));
    return Size.cx;
  };
  EXPECT_EQ(width(), 18);
  SelectFont(-22);
  EXPECT_GT(width(), 18);
  SelectFont(-11);  // a new font equal to the first
  EXPECT_EQ(width(), 18);
  // The engine changes without a call on the DC, so measuring has to notice it by itself. The
  // width must differ from 18, or a stale result would pass unseen.
  SetTextEngine(TTextEngine::Qt);
  const int QtWidth = width();
  EXPECT_GT(QtWidth, 0);
  EXPECT_NE(QtWidth, 18);
  SetTextEngine(TTextEngine::FixedMetrics);
  EXPECT_EQ(width(), 18);
}

TEST_F(DrawTextTest, FixedTextMetrics) {
  TEXTMETRICW M;
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  EXPECT_EQ(M.tmHeight, 13);
  EXPECT_EQ(M.tmAscent, 11);
  EXPECT_EQ(M.tmDescent, 2);
  // The part of the line height above the em: 13 - 11.
  EXPECT_EQ(M.tmInternalLeading, 2);
  EXPECT_EQ(M.tmExternalLeading, 0);
  EXPECT_EQ(M.tmAveCharWidth, 6);
  EXPECT_EQ(M.tmWeight, FW_NORMAL);
  EXPECT_EQ(M.tmOverhang, 0);

  SelectFont(-16, FW_BOLD);
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  EXPECT_EQ(M.tmHeight, 20);
  EXPECT_EQ(M.tmAveCharWidth, 9);
  EXPECT_EQ(M.tmWeight, FW_BOLD);
}

// Counts include the terminator: "Tahoma" is 6 + 1 = 7. Without a buffer the call answers the size
// needed; with room for 4 it stores three letters and the terminator and answers 4.
TEST_F(DrawTextTest, TextFace) {
  WCHAR Face[32];
  EXPECT_EQ(GetTextFaceW(DC, 32, Face), 7);
  EXPECT_EQ(String(reinterpret_cast<const QChar*>(Face)), String("Tahoma"));
  EXPECT_EQ(GetTextFaceW(DC, 0, nullptr), 7);
  EXPECT_EQ(GetTextFaceW(DC, 4, Face), 4);
  EXPECT_EQ(String(reinterpret_cast<const QChar*>(Face)), String("Tah"));
}

TEST_F(DrawTextTest, MirroredMappingMirrorsTheTextBoxButNotTheGlyphs) {
  // The mapping mode comes first, because extents can be set only in a scalable mode. With these
  // values device x is 120 - x, so logical 10 lands on 110 and 22 on 98. The glyphs still run left
  // to right within the mirrored box.
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowOrgEx(DC, Width, 0, nullptr);
  SetWindowExtEx(DC, -Width, Height, nullptr);
  SetViewportExtEx(DC, Width, Height, nullptr);
  textOut(10, 0, "ab");
  // The logical cell [10, 22) lands on device [98, 110).
  EXPECT_EQ(ink(), QRect(QPoint(98, 0), QPoint(108, 10)));
  // A left-aligned line sits at the rect's logical left: the device right.
  clear();
  drawText("ab", {0, 0, 30, 13}, DT_SINGLELINE);
  EXPECT_EQ(ink(), QRect(QPoint(108, 0), QPoint(118, 10)));
}

TEST_F(DrawTextTest, CompatibleScalingScalesTheFontAndReportsLogicalUnits) {
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowExtEx(DC, 1, 1, nullptr);
  SetViewportExtEx(DC, 2, 2, nullptr);
  textOut(0, 0, "a");
  // Em 22 on the device: an 11 px advance, a 10 x 22 box.
  EXPECT_EQ(ink(), QRect(0, 0, 10, 22));
  TEXTMETRICW M;
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  // Metrics are converted back to logical units and rounded: 27 / 2 = 13.5 gives 14. The width
  // below is two advances of 11 device px, 22 / 2 = 11.
  EXPECT_EQ(M.tmHeight, 14);  // 27 device rows
  TRect R{0, 0, 1, 0};
  const String Text = "ab";
  DrawTextW(DC, Text.constData(), 2, &R, DT_CALCRECT);
  EXPECT_EQ(R, (TRect{0, 0, 11, 14}));
}

TEST_F(DrawTextTest, AdvancedModeRotatesTheGlyphs) {
  // Must precede the world transform, which is refused in compatible mode.
  SetGraphicsMode(DC, GM_ADVANCED);
  const XFORM Rotate90{0, 1, -1, 0, 30, 0};  // x' = -y + 30, y' = x
  SetWorldTransform(DC, &Rotate90);
  textOut(0, 0, "abc");
  // Boxes 5 wide and 11 high turn into 11 wide and 5 high, stacked downwards.
  EXPECT_EQ(ink(), QRect(QPoint(19, 0), QPoint(29, 16)));
  EXPECT_EQ(count(BlackRgb), 3 * 55);
}

// Turned text, fixed metrics: "abc" is three 5 x 11 boxes 6 apart in an 18 x 13
// cell; turned a quarter counter-clockwise about (10, 30) the boxes stand 11
// wide and 5 high, running upwards from the reference point.
TEST_F(DrawTextTest, EscapementTurnsTheBaselineAboutTheReferencePoint) {
  struct Case {
    const char* Name;
    UINT Align;
    int Mode;
    // An opaque cell is 13 wide and 18 high, running up from row 29 to row 12. Glyphs alone span 2
    // * 6 + 5 = 17 rows, so they stop at 13. Centring moves the text half its extent, 9 rows, down
    // the turned baseline: 13 to 29 becomes 22 to 38.
    QRect Ink;
  } const Cases[] = {
      {"left", TA_LEFT | TA_TOP, OPAQUE, QRect(QPoint(10, 12), QPoint(22, 29))},
      {"centred along the turned baseline", TA_CENTER | TA_TOP, TRANSPARENT, QRect(QPoint(10, 22), QPoint(20, 38))},
      {"left, glyphs only", TA_LEFT | TA_TOP, TRANSPARENT, QRect(QPoint(10, 13), QPoint(20, 29))},
  };
  // Escapement is in tenths of a degree, so 900 is a quarter turn.
  SelectFont(-11, FW_NORMAL, "Tahoma", 0, /*Escapement=*/900);
  SetBkColor(DC, RedRef);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    SetTextAlign(DC, C.Align);
    SetBkMode(DC, C.Mode);
    textOut(10, 30, "abc");
    EXPECT_EQ(ink(), C.Ink);
    EXPECT_EQ(count(BlackRgb), 3 * 55);
    if (C.Mode == OPAQUE) {
      EXPECT_EQ(count(RedRgb), 13 * 18 - 3 * 55);
    } // the background box turned too
  }
  SIZE Extent;
  const String Text = "abc";
  GetTextExtentPoint32W(DC, Text.constData(), 3, &Extent);
  EXPECT_EQ(Extent.cx, 18);  // extents stay unturned
  EXPECT_EQ(Extent.cy, 13);
}

TEST_F(DrawTextTest, OrientationTurnsEachGlyphInAdvancedMode) {
  SelectFont(-11, FW_NORMAL, "Tahoma", 0, /*Escapement=*/0, /*Orientation=*/900);
  textOut(20, 20, "abc");
  EXPECT_EQ(ink(), QRect(QPoint(20, 20), QPoint(36, 30)));  // compatible mode: orientation unused
  clear();
  SetGraphicsMode(DC, GM_ADVANCED);
  textOut(20, 20, "abc");
  // each box turned about its origin on the baseline (y 31), the baseline level
  EXPECT_EQ(ink(), QRect(QPoint(9, 26), QPoint(31, 30)));
}

TEST_F(DrawTextTest, TurnedTextInAPathAndOnTheRecordingLine) {
  SelectFont(-11, FW_NORMAL, "Tahoma", 0, /*Escapement=*/900);
  BeginPath(DC);
  textOut(10, 35, "abc");
  EndPath(DC);
  const HRGN Region = PathToRegion(DC);
  // Inside a path the text becomes an outline, turned like drawn text: 17 rows up from row 34 end
  // at row 18.
  EXPECT_EQ(RegionOf(Region).boundingRect(), QRect(QPoint(10, 18), QPoint(20, 34)));
  // PathToRegion hands over a new region, which the caller deletes.
  DeleteObject(Region);

  auto Recording = TSurface::MakeRecording(50, 50);
  const HDC Recorder = CreateSurfaceDC(Recording);
  SelectObject(Recorder, Font);
  // Switched on after the font is selected, so the text call is the one entry expected.
  Recording->Recording = true;
  const String Text = "ab";
  TextOutW(Recorder, 1, 2, Text.constData(), 2);
  ASSERT_EQ(Recording->RecordedCalls.size(), 1);
  EXPECT_TRUE(Recording->RecordedCalls[0].startsWith("TextOut(1,2,ab) font=Tahoma/-11/"));
  EXPECT_TRUE(Recording->RecordedCalls[0].contains(" esc=900"));
  // Takes the fixture's font out of this DC before teardown deletes the font.
  DeleteDC(Recorder);
}

TEST_F(DrawTextTest, CountMinusOneReadsToTheTerminator) {
  const String Text = "abc";
  TRect R{0, 0, 1, 0};
  DrawTextW(DC, Text.constData(), -1, &R, DT_CALCRECT);
  EXPECT_EQ(R.Right, 18);
}

// Real fonts: ranges and relations rather than exact pixels.
class QtTextTest : public DrawTextTest {
 protected:
  // The base set-up leaves the fixed engine on, so the switch has to follow it. The base teardown
  // already ends on the Qt engine.
  void SetUp() override {
    DrawTextTest::SetUp();
    SetTextEngine(TTextEngine::Qt);
  }
};

TEST_F(QtTextTest, MetricsOfTheMappedFont) {
  TEXTMETRICW M;
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  EXPECT_EQ(M.tmHeight, M.tmAscent + M.tmDescent);
  // The font was asked for with height -11, an em of 11; what the line has beyond that is internal
  // leading.
  EXPECT_EQ(M.tmInternalLeading, M.tmHeight - 11);
  EXPECT_GE(M.tmHeight, 12);
  EXPECT_LE(M.tmHeight, 15);
  EXPECT_GE(M.tmAveCharWidth, 5);
  EXPECT_LE(M.tmAveCharWidth, 7);
  EXPECT_GE(M.tmMaxCharWidth, M.tmAveCharWidth);
  EXPECT_GE(M.tmExternalLeading, 0);

  // A positive height asks for the cell height.
  SelectFont(20);
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  EXPECT_GE(M.tmHeight, 19);
  EXPECT_LE(M.tmHeight, 21);
}

// These pairs are ones that fonts commonly kern or join into a ligature. GDI-style extents must be
// plain sums of the single advances, and the cumulative array must end on the same total as the
// whole extent.
TEST_F(QtTextTest, ExtentsAreAdditiveWithoutKerning) {
  for (const char* Face : {"Tahoma", "Arial", "Times New Roman"}) {
    SelectFont(-15, FW_NORMAL, Face);
    for (const char* Pair : {"AV", "To", "Wa", "fi", "LT", "y,"}) {
      SCOPED_TRACE(std::string(Face) + " " + Pair);
      const String Text = Pair;
      SIZE Whole, First, Second;
      GetTextExtentPoint32W(DC, Text.constData(), 2, &Whole);
      GetTextExtentPoint32W(DC, Text.constData(), 1, &First);
      GetTextExtentPoint32W(DC, Text.constData() + 1, 1, &Second);
      EXPECT_EQ(Whole.cx, First.cx + Second.cx);
      int Dx[2];
      GetTextExtentExPointW(DC, Text.constData(), 2, 0, nullptr, Dx, nullptr);
      EXPECT_EQ(Dx[1], Whole.cx);
    }
  }
}

TEST_F(QtTextTest, MeasuredTextIsDrawnText) {
  const String Text = "Hello World";
  SIZE Size;
  GetTextExtentPoint32W(DC, Text.constData(), static_cast<int>(Text.size()), &Size);
  TRect Calc{0, 0, 1, 0};
  DrawTextW(DC, Text.constData(), static_cast<int>(Text.size()), &Calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(Calc.Width(), Size.cx);
  EXPECT_EQ(Calc.Height(), Size.cy);

  drawText(Text, {0, 0, 100, 20}, DT_SINGLELINE | DT_RIGHT);
  const QRect Ink = ink();
  // Right-aligned text ends at column 99 at the latest; the last glyph may leave up to three blank
  // columns at its right side.
  EXPECT_LE(Ink.right(), 99);
  EXPECT_GE(Ink.right(), 96);
  EXPECT_GE(Ink.left(), 100 - Size.cx);
  EXPECT_LE(Ink.bottom(), Size.cy - 1);
}

TEST_F(QtTextTest, QualityDecidesAntialiasing) {
  // Counts pixels that are neither text nor background colour. With black text on white these are
  // the blended edges that antialiasing makes.
  auto greys = [&] {
    int N = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) N += image().pixel(X, Y) != WhiteRgb && image().pixel(X, Y) != BlackRgb;
    return N;
  };
  SelectFont(-15, FW_NORMAL, "Tahoma", NONANTIALIASED_QUALITY);
  textOut(2, 2, "Quality");
  // Makes sure text was drawn, since a blank image would also hold no greys.
  EXPECT_GT(count(BlackRgb), 20);
  EXPECT_EQ(greys(), 0);

  clear();
  SelectFont(-15, FW_NORMAL, "Tahoma", ANTIALIASED_QUALITY);
  textOut(2, 2, "Quality");
  EXPECT_GT(greys(), 0);
}

TEST_F(QtTextTest, EllipsisFitsTheRect) {
  // DT_NOCLIP keeps the rectangle from hiding an overrun, so the limit tests the shortening
  // itself.
  drawText("A rather long cell text", {0, 0, 60, 20}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(ink().right(), 59);
}

TEST_F(QtTextTest, MirroredGlyphsStayUpright) {
  textOut(60, 5, "Fa");
  const QImage Plain = image().copy();
  clear();
  SetLayout(DC, LAYOUT_RTL);
  SIZE Size;
  GetTextExtentPoint32W(DC, String("Fa").constData(), 2, &Size);
  // Under the mirrored layout a cell starting at x covers device columns from 120 - x - cx.
  // Starting it at 120 - 60 - cx puts it back at column 60, where the plain text was drawn.
  textOut(Width - 60 - Size.cx, 5, "Fa");
  EXPECT_EQ(image(), Plain);
}

TEST_F(QtTextTest, GlyphsBlendedIntoPixelsMatchThePaintersGlyphs) {
  // A printer-kind surface over an image draws glyphs through the painter
  // only; the bitmap surface blends them straight into its pixels.
  QImage Printed(Width, Height, QImage::Format_RGB32);
  Printed.fill(WhiteRgb);
  const HDC PrinterDC =
      CreateSurfaceDC(std::make_shared<TSurface>(TSurface::TKind::Printer, &Printed, Width, Height, 96, 96));
  for (const HDC Target : {DC, PrinterDC}) {
    SelectObject(Target, Font);
    SetBkMode(Target, TRANSPARENT);
    SetTextColor(Target, RGB(0x20, 0x40, 0xC0));
    // The gap of columns 20 to 25 makes glyph runs cross a clip that is not one rectangle; those
    // columns must still be white at the end.
    ExcludeClipRect(Target, 20, 0, 26, Height);  // a clip of two rectangles
    const RECT Clip{3, 3, 70, 30};
    const String Text = "Glyphs: Ag, \u0416\u044f";
    ExtTextOutW(Target, 5, 5, ETO_CLIPPED, &Clip, Text.constData(), static_cast<UINT>(Text.size()), nullptr);
    const String Clipped = "clipped by the rect";
    RECT Box{5, 20, 60, 30};
    DrawTextW(Target, Clipped.constData(), static_cast<int>(Clipped.size()), &Box, 0);
  }
  // The painter has to finish before Printed is read, and the surface is reached through the DC,
  // so this comes before the DC is deleted.
  DCSurface(PrinterDC)->EndPainting();
  DeleteDC(PrinterDC);
  // Same blending arithmetic; a unit of slack for another Qt's rounding.
  auto near = [](int A, int B) { return std::abs(A - B) <= 1; };
  int Differences = 0;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const QRgb A = image().pixel(X, Y), B = Printed.pixel(X, Y);
      Differences += !near(qRed(A), qRed(B)) || !near(qGreen(A), qGreen(B)) || !near(qBlue(A), qBlue(B));
    }
  EXPECT_EQ(Differences, 0);
  // Two blank images would agree as well, so the comparison counts only if something was drawn.
  EXPECT_FALSE(ink().isEmpty());
  EXPECT_EQ(count(WhiteRgb, QRect(20, 0, 6, Height)), 6 * Height);
}

// Glyphs cut by the image's edges, blended over pixels whose channels all
// differ: the blended pixels match the painter's glyphs on the same pixels.
TEST_F(QtTextTest, GlyphsCutByTheImageEdgesBlendOverEveryChannel) {
  // Red reaches 238 at most and green stays between 21 and 255 on this surface, so neither needs a
  // mask; blue can exceed 255 and is wrapped.
  const auto background = [](int X, int Y) { return qRgb(X * 2, 255 - Y * 6, (X * 7 + Y * 13) & 0xFF); };
  const struct {
    const char* Name;
    int X, Y;
  } Places[] = {{"left edge", -7, 10}, {"right edge", Width - 23, 12}, {"top edge", 31, -6},
                {"bottom edge", 48, Height - 8}, {"corner", Width - 17, -5}};
  const String Text = "Wgj\u0416 Ma";
  for (const auto& P : Places) {
    SCOPED_TRACE(P.Name);
    QImage Printed(Width, Height, QImage::Format_RGB32);
    // Both images start from the same background, so any difference afterwards comes from the
    // text.
    for (QImage* Image : {&Surface->Image(), &Printed})
      for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) Image->setPixel(X, Y, background(X, Y));
    const HDC PrinterDC =
        CreateSurfaceDC(std::make_shared<TSurface>(TSurface::TKind::Printer, &Printed, Width, Height, 96, 96));
    for (const HDC Target : {DC, PrinterDC}) {
      SelectObject(Target, Font);
      SetBkMode(Target, TRANSPARENT);
      SetTextColor(Target, RGB(0xE0, 0x30, 0x90));
      TextOutW(Target, P.X, P.Y, Text.constData(), static_cast<int>(Text.size()));
    }
    DCSurface(PrinterDC)->EndPainting();
    DeleteDC(PrinterDC);
    int Blended = 0, Differences = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        const QRgb A = image().pixel(X, Y), B = Printed.pixel(X, Y);
        // Counts the pixels the text changed; the check below proves that a part of the run did
        // land inside the image.
        Blended += A != background(X, Y);
        // Compares blue, green and red in turn and skips alpha. Differences therefore counts
        // channels, not pixels.
        for (int Shift = 0; Shift < 24; Shift += 8)
          Differences += std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 1;
      }
    EXPECT_GT(Blended, 20);
    EXPECT_EQ(Differences, 0);
  }
}

// Blank glyphs have no mask at all, and a slanted glyph at the left edge
// reaches out of its cell: slanted runs ending in either are blended into the
// pixels with no byte read outside a mask (the sanitized run checks each
// one), and a blank end adds no ink.
TEST_F(QtTextTest, SlantedRunsEndingInBlankGlyphsDrawOnlyTheirInk) {
  const struct {
    const char* Name;
    char16_t End;
    // Says whether the ending may leave no ink. The accent is visible, so for it the test only
    // asks that the ink box still covers that of the plain run.
    bool Blank;
  } Ends[] = {{"no-break space", u'\u00A0', true},
              {"thin space", u'\u2009', true},
              {"zero width space", u'\u200B', true},
              {"combining acute", u'\u0301', false}};
  for (const LONG Weight : {FW_NORMAL, FW_BOLD}) {
    SelectFont(-15, Weight, "Tahoma", 0, 0, 0, /*Italic=*/1);
    clear();
    // Starting at column 0 puts the slanted first glyph against the image edge.
    drawText("fj", {0, 2, Width, Height}, DT_SINGLELINE);
    const QImage Run = image().copy();
    const QRect RunInk = ink();
    // An empty plain run would make both comparisons below meaningless.
    ASSERT_FALSE(RunInk.isEmpty());
    for (const auto& E : Ends) {
      SCOPED_TRACE(std::string(E.Name) + (Weight == FW_BOLD ? " bold italic" : " italic"));
      clear();
      drawText(String("fj") + QChar(E.End), {0, 2, Width, Height}, DT_SINGLELINE);
      if (E.Blank)
        EXPECT_EQ(image(), Run);
      else
        EXPECT_TRUE(ink().contains(RunInk));
    }
  }
}

TEST_F(QtTextTest, WrappedTextBreaksAtWordsAndIsCutAtTheRectsBottom) {
  SelectFont(-13, FW_NORMAL, "Arial");
  const String Text = "&Reference text, wrapped by words into the rect";
  TEXTMETRICW M;
  ASSERT_TRUE(GetTextMetricsW(DC, &M));
  const TRect Box{2, 2, 118, 38};
  TRect Measured = Box;
  // The helper works on its own copy, so only the height is used here. The box has 36 rows, so
  // three lines overrun it once a line is taller than 12.
  EXPECT_EQ(drawText(Text, Measured, DT_WORDBREAK | DT_CALCRECT), 3 * M.tmHeight);

  drawText(Text, Box, DT_WORDBREAK | DT_END_ELLIPSIS);
  const QRect Ink = ink();
  EXPECT_EQ(Ink.left(), Box.Left);
  EXPECT_LT(Ink.right(), Box.Right);
  // The third line starts inside the rect and is cut at its bottom edge.
  EXPECT_EQ(Ink.bottom(), Box.Bottom - 1);
  for (int Line = 0; Line < 3; ++Line) {
    const int Top = Box.Top + Line * M.tmHeight;
    // The last line's area is cut at the box bottom, so that only rows inside the rectangle are
    // searched.
    EXPECT_GT(count(BlackRgb, QRect(Box.Left, Top, Box.Width(), std::min(M.tmHeight, Box.Bottom - Top))), 0) << Line;
  }
  // Only the prefixed R is underlined: the row under the first line's
  // baseline holds ink under the R and nowhere past it.
  const int Underline = Box.Top + M.tmAscent + 1;
  EXPECT_TRUE(inkInColumn(Box.Left + 2, Underline, Underline + 1));
  EXPECT_FALSE(inkInColumn(Box.Left + 20, Underline, Underline + 1));
  SaveForReview(image(), QStringLiteral("drawtext_wrapped.png"));
}

}  // namespace
