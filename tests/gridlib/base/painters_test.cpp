#include "gridlib/base/painters.h"

#include "gridlib/base/alphabitmap.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QRect>

using namespace gdi;

namespace {

// A white 100 x 60 bitmap and the classic look, or the recording style
// services for the themed branches.
class PaintersEh : public ::testing::Test {
protected:
  // Installing null gives the classic look until a test calls themed() or SetStyleServices. The
  // bitmap gets its size before its canvas is fetched and painted.
  void SetUp() override {
    // each themed test installs the recording services
    Styles.Install(SetStyleServices, nullptr);
    Bitmap.SetSize(100, 60);
    Canvas = Bitmap.Canvas();
    clear();
  }
  // Restore comes first because the installed services may be a local of the test body, such as
  // Wide in CheckBoxPlacement, which has ended by now. The check box size is then measured again,
  // so that a 16 x 13 box does not reach the next test.
  void TearDown() override {
    Styles.Restore();
    CloseExplorerTreeThemeEh();
    InitCheckBoxSizeEh();
  }

  // Resets the brush as well as the pixels, so a case does not inherit the fill of the one before.
  // The pen is left alone: tests that draw lines set its colour themselves.
  void clear() {
    Canvas->Brush()->SetColor(Paper);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect(0, 0, 100, 60));
  }
  void themed() { SetStyleServices(&Recording); }
  // Bounding box of the pixels of Color (system colours resolved).
  QRect box(TColor Color) {
    // Starts as a null rectangle, which a union ignores, so the first matching pixel sets the box.
    // With no match the result equals QRect(), which the image tests use to say that nothing was
    // drawn.
    QRect Box;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X)
        if (PixelAt(&Bitmap, X, Y) == ColorToRGB(Color)) Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  int count(TColor Color) { return CountPixels(&Bitmap, Rect(0, 0, 100, 60), ColorToRGB(Color)); }
  // For glyphs whose colour the test does not name: whatever is no longer paper counts as ink.
  int inkNotPaper() { return 100 * 60 - count(Paper); }
  // The defaults describe an enabled, unpressed, raised button with its face, so that a test names
  // just what it changes. The scale is fixed at 1.0 and the check state at unchecked.
  void button(TDrawButtonControlStyleEh Style, const TRect& R, Integer PressedPart = 0, bool Flat = false,
              bool Active = false, bool Enabled = true, bool DrawBack = true, TColor BackColor = clNone) {
    PaintButtonControlEh(Canvas, R, BackColor, Style, PressedPart, Flat, Active, Enabled, cbUnchecked, 1.0,
                         DrawBack);
  }

  TBitmap Bitmap;
  TCanvas* Canvas = nullptr;
  TRecordingStyleServices Recording;
  TSeamScope Styles;
};

// ---------------------------------------------------------------------------
// glyph geometry

TEST_F(PaintersEh, TriangleSizes) {
  // A triangle of M pixels loses one at both ends in each further row, so M = 9 gives 9 + 7 + 5 +
  // 3 + 1 = 25. At a side of 11 the look matters: the classic triangle is 3 wide, the themed one
  // 5.
  const struct {
    const char* Name;
    int Side;
    bool Themed;
    int Pixels;  // rows of M, M - 2 ... 1 pixels
  } Cases[] = {
      {"20 x 20: 9 pixels", 20, false, 9 + 7 + 5 + 3 + 1},
      {"16 x 16: 7 pixels", 16, false, 7 + 5 + 3 + 1},
      {"15 x 15: 5 pixels", 15, false, 5 + 3 + 1},
      {"11 x 11 classic: 3 pixels", 11, false, 3 + 1},
      {"11 x 11 themed: 5 pixels", 11, true, 5 + 3 + 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    SetStyleServices(C.Themed ? &Recording : nullptr);
    button(bcsAltDropDownEh, Bounds(10, 10, C.Side, C.Side));
    // The themed total is exactly the triangle, which also shows that the recorded face leaves no
    // pixels of its own.
    EXPECT_EQ(C.Themed ? inkNotPaper() : count(clWindowText), C.Pixels);
  }
}

TEST_F(PaintersEh, TriangleIsCentredAndPointsDown) {
  button(bcsAltDropDownEh, Bounds(10, 10, 20, 20));
  // Origin ((10 + 30 - 9) / 2, (10 + 30 - 4 - 1) / 2) = (15, 17).
  EXPECT_EQ(box(clWindowText), QRect(15, 17, 9, 5));
  // The bounding box is the same for a triangle pointing up, so the full row of 9 at the top is
  // what proves the direction.
  EXPECT_EQ(CountPixels(&Bitmap, Rect(15, 17, 24, 18), ColorToRGB(clWindowText)), 9);  // the long row on top
  clear();
  button(bcsAltDropDownEh, Bounds(10, 10, 20, 20), ButtonPressedUpperEh);
  EXPECT_EQ(box(clWindowText), QRect(16, 18, 9, 5));  // pressed: one pixel right and down
}

TEST_F(PaintersEh, EllipsisDots) {
  // The box is three dots plus two gaps: 1 + 1 + 1 + 1 + 1 = 5 at width 7, 2 + 1 + 2 + 1 + 2 = 8
  // at width 10, and 2 + 2 + 2 + 2 + 2 = 10 at width 16. A 2-pixel dot is also two rows high,
  // hence 3 * 4 = 12 pixels.
  const struct {
    const char* Name;
    int Width;
    QRect Dots;  // the three dots' bounding box
    int Pixels;
  } Cases[] = {
      {"7 wide: 1-pixel dots, 1 apart", 7, QRect(11, 20, 5, 1), 3},
      {"10 wide: 2-pixel dots, 1 apart", 10, QRect(11, 19, 8, 2), 12},
      {"16 wide: 2-pixel dots, 2 apart", 16, QRect(13, 19, 10, 2), 12},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    button(bcsEllipsisEh, Bounds(10, 10, C.Width, 20));
    EXPECT_EQ(box(clBtnText), C.Dots);
    EXPECT_EQ(count(clBtnText), C.Pixels);
  }
  clear();
  button(bcsEllipsisEh, Bounds(10, 10, 7, 20));
  // The dots are at 11, 13 and 15. Box and count alone would also accept 11, 12 and 15, so the
  // columns between are checked too.
  for (int X = 11; X <= 15; ++X) EXPECT_EQ(PixelAt(&Bitmap, X, 20) == ColorToRGB(clBtnText), X % 2 == 1) << X;
}

TEST_F(PaintersEh, PlusAndMinusBars) {
  const struct {
    const char* Name;
    TDrawButtonControlStyleEh Style;
    bool DrawBack, Flat;
    int Len, Thick;
  } Cases[] = {
      {"plus in 14 with its face", bcsPlusEh, true, false, 8, 2},
      {"plus in 14 alone (2 pixels in)", bcsPlusEh, false, false, 6, 2},
      {"minus in 14 with its face", bcsMinusEh, true, false, 8, 2},
      {"flat plus in 14", bcsPlusEh, true, true, 8, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    // Without its face the plus keeps further from the edge, so in the same 14 pixels its bars
    // shrink from 8 to 6.
    PaintButtonStyleEh(Canvas, C.Style, Bounds(10, 10, 14, 14), true, C.Flat, false, false, false, C.DrawBack);
    const QRect Ink = box(clBtnText);
    EXPECT_EQ(Ink.width(), C.Len);
    if (C.Style == bcsPlusEh) {
      EXPECT_EQ(Ink.height(), C.Len);
      // The top row of a plus meets just the upright bar, so its ink is the bar's thickness.
      // QRect::right() is the last column inside, while Rect wants the one after it, hence the +
      // 1.
      EXPECT_EQ(CountPixels(&Bitmap, Rect(Ink.left(), Ink.top(), Ink.right() + 1, Ink.top() + 1), ColorToRGB(clBtnText)),
                C.Thick);
    } else {
      EXPECT_EQ(Ink.height(), C.Thick);
    }
  }
}

TEST_F(PaintersEh, DisabledGlyphIsEmbossed) {
  // On yellow both copies of the glyph stand out; a highlight as white as the usual paper could
  // not be told from it.
  Canvas->Brush()->SetColor(clYellow);
  Canvas->FillRect(Rect(0, 0, 100, 60));
  PaintButtonStyleEh(Canvas, bcsMinusEh, Bounds(10, 10, 14, 14), /*Enabled=*/false, false, false, false, false,
                     /*DrawBack=*/false);
  EXPECT_EQ(count(clBtnText), 0);
  const QRect Shadow = box(clBtnShadow);
  // The bar is 6 x 2 as no face is drawn: 10 + (14 - 6) / 2 = 14 and 10 + (14 - 2) / 2 = 16.
  EXPECT_EQ(Shadow, QRect(14, 16, 6, 2));
  // The highlight copy lies one pixel down and right, under the shadow.
  EXPECT_EQ(PixelAt(&Bitmap, Shadow.right() + 1, Shadow.bottom() + 1), ColorToRGB(clBtnHighlight));
}

// ---------------------------------------------------------------------------
// buttons

TEST_F(PaintersEh, UpDownHalvesWithBackColorBetween) {
  button(bcsAltUpDownEh, Bounds(10, 10, 15, 21), 0, false, false, true, true, clRed);
  // 21 rows: 10 for each half and the middle row 20 in red.
  EXPECT_EQ(CountPixels(&Bitmap, Rect(10, 20, 25, 21), clRed), 15);
  // The total equals the middle row alone, so no red has spilled into either half.
  EXPECT_EQ(count(clRed), 15);
  // The upper half points up, the lower down.
  const QRect Upper = QRect(10, 10, 15, 10);
  int UpperInk = 0, LowerInk = 0;
  // Covers rows 10 to 30. Rows 10 to 19 are the upper half, so ink from row 20 on counts as lower.
  for (int Y = 10; Y < 31; ++Y)
    for (int X = 10; X < 25; ++X)
      if (PixelAt(&Bitmap, X, Y) == ColorToRGB(clWindowText)) (Upper.contains(X, Y) ? UpperInk : LowerInk) += 1;
  // A half of 15 x 10 has room for a 3-pixel triangle: 3 + 1 = 4.
  EXPECT_EQ(UpperInk, 4);
  EXPECT_EQ(LowerInk, 4);
  clear();
  button(bcsAltUpDownEh, Bounds(10, 10, 15, 20), 0, false, false, true, true, clRed);
  EXPECT_EQ(count(clRed), 0);  // an even height leaves no row
}

TEST_F(PaintersEh, FlatButtonIsFramedInBackColor) {
  button(bcsDropDownEh, Bounds(10, 10, 17, 20), 0, /*Flat=*/true, false, true, true, clRed);
  // Two rows of 17, and two columns of 20 - 2 = 18 because the corners already belong to the rows:
  // 70 pixels.
  EXPECT_EQ(count(clRed), 2 * 17 + 2 * 18);  // the one-pixel frame
  EXPECT_EQ(PixelAt(&Bitmap, 11, 11), ColorToRGB(clBtnFace));  // no 3-D edge inside
  EXPECT_EQ(PixelAt(&Bitmap, 9, 9), Paper);
  clear();
  button(bcsUpDownEh, Bounds(10, 10, 17, 20), 0, /*Flat=*/true, false, true, true, clRed);
  // The flat look widens the middle to three rows (even height: two).
  EXPECT_EQ(CountPixels(&Bitmap, Rect(11, 19, 26, 21), clRed), 2 * 15);
}

TEST_F(PaintersEh, ThemedButtonsAskForTheirElements) {
  themed();
  // The expected text gives the element's class, part, state and rectangle. States run 1 normal, 2
  // hot, 3 pressed, 4 disabled. The third case is active and pressed as well as disabled, and
  // shows that disabled wins. For the spin button DownDirect picks part 2, the lower half.
  const struct {
    const char* Name;
    TDrawButtonControlStyleEh Style;
    bool Active, Enabled, Pressed, DownDirect;
    const char* Element;
  } Cases[] = {
      {"drop-down", bcsDropDownEh, false, true, false, false, "DrawElement(teComboBox,1,1,(0,0,16,20))"},
      {"hot drop-down", bcsDropDownEh, true, true, false, false, "DrawElement(teComboBox,1,2,(0,0,16,20))"},
      {"disabled drop-down", bcsDropDownEh, true, false, true, false, "DrawElement(teComboBox,1,4,(0,0,16,20))"},
      {"pressed lower spin", bcsUpDownEh, false, true, true, true, "DrawElement(teSpin,2,3,(0,0,16,20))"},
      {"upper spin", bcsUpDownEh, false, true, false, false, "DrawElement(teSpin,1,1,(0,0,16,20))"},
      {"ellipsis face", bcsEllipsisEh, false, true, true, false, "DrawElement(teComboBox,2,3,(0,0,16,20))"},
      {"upper alt spin face overlaps", bcsAltUpDownEh, false, true, false, false,
       "DrawElement(teComboBox,2,1,(0,0,16,21))"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Emptied for each case, since the test looks at the first call. Later calls are not compared,
    // so the case is about the face or button drawn first.
    Recording.Calls.clear();
    PaintButtonStyleEh(Canvas, C.Style, Rect(0, 0, 16, 20), C.Enabled, false, C.Active, C.Pressed, C.DownDirect, true);
    ASSERT_FALSE(Recording.Calls.isEmpty());
    EXPECT_EQ(Recording.Calls.first(), QString::fromLatin1(C.Element));
  }
}

TEST_F(PaintersEh, EditButtonSizes) {
  EXPECT_EQ(DefaultEditButtonWidthEh(), 12);  // (17 + 1) / 3 * 2
  EXPECT_EQ(DefaultEditButtonHeightEh(12, true), 16);
  EXPECT_EQ(DefaultEditButtonHeightEh(12, false), 12);
}

TEST_F(PaintersEh, ButtonBitmapInfoEquality) {
  // B is made equal to A again before the next change, so each inequality comes from one member
  // alone: the direction, the check state or the height.
  TButtonBitmapInfoEh A;
  A.Size = {16, 20};
  TButtonBitmapInfoEh B = A;
  EXPECT_EQ(A, B);
  B.DownDirect = true;
  EXPECT_FALSE(A == B);
  B = A;
  B.CheckState = cbGrayed;
  EXPECT_FALSE(A == B);
  B = A;
  B.Size.cy = 21;
  EXPECT_FALSE(A == B);
}

// A cache that counts how often it is emptied.
class TCountingCache : public IButtonsBitmapCacheEh {
public:
  // Just counts, so the test can tell that a clear reached the installed cache exactly once.
  void Clear() override { ++Cleared; }
  int Cleared = 0;
};

TEST_F(PaintersEh, ButtonsBitmapCacheSlot) {
  ClearButtonsBitmapCacheEh();  // an empty slot: nothing happens
  TCountingCache Cache;
  // Setting the slot hands back what it held before: null here, and the test's own cache at the
  // end.
  EXPECT_EQ(SetButtonsBitmapCacheEh(&Cache), nullptr);
  ClearButtonsBitmapCacheEh();
  EXPECT_EQ(Cache.Cleared, 1);
  // Also takes the local cache out of the slot before it is destroyed; left in, a later clear
  // would call a dead object.
  EXPECT_EQ(SetButtonsBitmapCacheEh(nullptr), &Cache);
}

// ---------------------------------------------------------------------------
// check boxes

TEST_F(PaintersEh, CheckBoxesClassic) {
  // The 13-pixel square starts at row 10 + (30 - 13) / 2 = 18, and the tick lies three pixels
  // inside it, which gives the 13 and 21 expected below.
  DrawCheckBoxEh(Canvas->Handle(), Rect(10, 10, 23, 40), cbChecked, true, false, false, false);
  // The square sits in the middle of the taller rectangle; its tick is black.
  EXPECT_EQ(box(clWindowText), QRect(13, 21, 7, 7));
  clear();
  DrawCheckBoxEh(Canvas->Handle(), Rect(10, 10, 23, 23), cbUnchecked, true, /*Flat=*/true, false, false);
  // The frame of a 13 x 13 square has 4 * 13 - 4 = 48 pixels, the corners counted once.
  EXPECT_EQ(CountPixels(&Bitmap, Rect(10, 10, 23, 23), ColorToRGB(clBtnShadow)), 4 * 12);  // a one-pixel frame
  EXPECT_EQ(PixelAt(&Bitmap, 12, 12), ColorToRGB(clWindow));
}

TEST_F(PaintersEh, CheckBoxButtonFlatAndActive) {
  PaintButtonControlEh(Canvas, Rect(10, 10, 24, 24), clRed, bcsCheckboxEh, 0, /*Flat=*/true, false, true,
                       cbUnchecked);
  // The rectangle is 14 wide, so its outer ring has 4 * 13 = 52 pixels and the box starts one
  // pixel further in.
  EXPECT_EQ(CountPixels(&Bitmap, Rect(10, 10, 24, 24), clRed), 4 * 13);  // BackColor outside
  EXPECT_EQ(PixelAt(&Bitmap, 11, 11), ColorToRGB(clBtnShadow));          // the box's frame inside
  clear();
  PaintButtonControlEh(Canvas, Rect(10, 10, 24, 24), clRed, bcsCheckboxEh, 0, true, /*Active=*/true, true,
                       cbUnchecked);
  EXPECT_EQ(count(clRed), 0);
  EXPECT_EQ(PixelAt(&Bitmap, 10, 10), ColorToRGB(clBtnShadow));  // a sunken outer edge instead
}

TEST_F(PaintersEh, CheckBoxesThemed) {
  themed();
  // Each check state has four consecutive theme states: normal, hot, pressed, disabled. Unchecked
  // starts at 1, checked at 5 and mixed at 9, so checked and hot is 5 + 1 = 6. Pushed beats hot (9
  // + 2 = 11), and disabled beats both (5 + 3 = 8).
  const struct {
    TCheckBoxState State;
    bool Enabled, Pushed, Hot;
    const char* Element;
  } Cases[] = {
      {cbUnchecked, true, false, false, "DrawElement(teButton,3,1,(0,0,16,13))"},
      {cbChecked, true, false, true, "DrawElement(teButton,3,6,(0,0,16,13))"},
      {cbGrayed, true, true, true, "DrawElement(teButton,3,11,(0,0,16,13))"},
      {cbChecked, false, true, true, "DrawElement(teButton,3,8,(0,0,16,13))"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Element);
    Recording.Calls.clear();
    DrawCheckBoxEh(Canvas->Handle(), Rect(0, 0, 16, 13), C.State, C.Enabled, false, C.Pushed, C.Hot);
    EXPECT_EQ(Recording.Calls, QStringList{QString::fromLatin1(C.Element)});
  }
}

// Style services whose check box is wider than high.
class TWideCheckBoxStyle : public TRecordingStyleServices {
public:
  // Answers with the same size whatever element is asked for. Unequal sides make a swap of width
  // and height show up in the placement test.
  bool GetElementSize(HDC, const TThemedElementDetails&, TElementSize, TSize& Size) const override {
    Size = {16, 13};
    return true;
  }
};

TEST_F(PaintersEh, CheckBoxPlacement) {
  InitCheckBoxSizeEh();
  EXPECT_EQ(CheckBoxSizeEh(), (TSize{13, 13}));  // a cell of the system bitmap
  TWideCheckBoxStyle Wide;
  SetStyleServices(&Wide);
  // The size is measured here and kept, so it has to be measured again after the services change.
  InitCheckBoxSizeEh();
  // Stops the test if the size is wrong, because the expected rectangles below are worked out from
  // 16 x 13.
  ASSERT_EQ(CheckBoxSizeEh(), (TSize{16, 13}));
  // Bottom gives 40 - 13 = 27 and right gives 40 - 16 = 24. Centring in 41 drops the half: (41 -
  // 16) / 2 = 12 and (41 - 13) / 2 = 14. The 10 x 10 rectangle is smaller than the box both ways,
  // so the result is that rectangle itself.
  const struct {
    const char* Name;
    TRect Rect;
    TAlignment Horz;
    TTextLayout Vert;
    TRect Expected;
  } Cases[] = {
      {"top left", Rect(0, 0, 40, 40), taLeftJustify, tlTop, Rect(0, 0, 16, 13)},
      {"bottom: the height above the bottom", Rect(0, 0, 40, 40), taLeftJustify, tlBottom, Rect(0, 27, 16, 40)},
      {"right", Rect(0, 0, 40, 40), taRightJustify, tlTop, Rect(24, 0, 40, 13)},
      {"centred", Rect(0, 0, 41, 41), taCenter, tlCenter, Rect(12, 14, 28, 27)},
      {"clipped to a small rectangle", Rect(5, 5, 15, 15), taCenter, tlBottom, Rect(5, 5, 15, 15)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(PlaceCheckBoxInRectEh(C.Rect, C.Horz, C.Vert), C.Expected);
  }
}

// ---------------------------------------------------------------------------
// trees, lines and gradients

TEST_F(PaintersEh, DottedLines) {
  // Dots sit where X + Y is even, so that lines drawn separately join in one pattern. From (10,
  // 10) a length of 7 gives 10, 12, 14 and 16. From (11, 10) the first fitting pixel is 12, which
  // leaves three. With the back dot the line starts on 11 after all. FirstX is checked for
  // horizontal lines only.
  const struct {
    const char* Name;
    TPoint Start;
    bool BackDot, Horizontal;
    int Dots;
    int FirstX;
  } Cases[] = {
      {"parity matches: 4 dots", {10, 10}, false, true, 4, 10},
      {"one pixel off: 3 dots", {11, 10}, false, true, 3, 12},
      {"back dot", {11, 10}, true, true, 4, 11},
      {"vertical", {10, 10}, false, false, 4, 10},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    // The dots take the pen's colour, which clear() does not set.
    Canvas->Pen()->SetColor(clBlack);
    DrawDottedLineEh(Canvas, C.Start, 7, C.Horizontal, C.BackDot);
    EXPECT_EQ(count(clBlack), C.Dots);
    if (C.Horizontal) {
      EXPECT_EQ(box(clBlack).left(), C.FirstX);
    }
  }
}

TEST_F(PaintersEh, TreeSigns) {
  Canvas->Pen()->SetColor(clBlack);
  PaintTreeElementEh(Canvas, Rect(0, 0, 18, 18), tehPlusUpDown, false, 1, 1, false, /*Coloured=*/true,
                     tvgsClassicEh);
  // A 9 x 9 box around the centre (9, 9) in the shadow colour, a 5-pixel plus
  // inside in the window-text colour.
  EXPECT_EQ(box(ColorToRGB(clWindowText)), QRect(7, 7, 5, 5));
  // Two bars of 5 that share the centre pixel: 5 + 5 - 1 = 9.
  EXPECT_EQ(count(ColorToRGB(clWindowText)), 9);
  EXPECT_EQ(PixelAt(&Bitmap, 5, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(&Bitmap, 13, 13), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(&Bitmap, 6, 6), ColorToRGB(clWindow));
  // Dotted lines up, down and to the right of the box.
  EXPECT_GT(CountPixels(&Bitmap, Rect(9, 0, 10, 5), ColorToRGB(clBtnShadow)), 0);
  // The box covers 5 to 13, so these ranges begin at 14 and the one above ends at 4; otherwise the
  // box's own edge would count as a line.
  EXPECT_GT(CountPixels(&Bitmap, Rect(9, 14, 10, 18), ColorToRGB(clBtnShadow)), 0);
  EXPECT_GT(CountPixels(&Bitmap, Rect(14, 9, 18, 10), ColorToRGB(clBtnShadow)), 0);

  clear();
  Canvas->Pen()->SetColor(clBlack);  // the coloured sign left the shadow colour
  PaintTreeElementEh(Canvas, Rect(0, 0, 18, 18), tehMinus, false, 1, 1, false, false, tvgsDefaultEh);
  EXPECT_EQ(box(clBlack), QRect(7, 9, 5, 1));  // the bar alone: no box, no lines
}

TEST_F(PaintersEh, TreeLinesOnly) {
  Canvas->Pen()->SetColor(clBlack);
  PaintTreeElementEh(Canvas, Rect(0, 0, 18, 18), tehCrossUp, false, 1, 1, false, false, tvgsClassicEh);
  // Row 0 stays blank because 9 + 0 is odd, so the first dot is on row 1. The line to the right
  // runs to column 17, where 17 + 9 is even.
  EXPECT_EQ(box(clBlack), QRect(9, 1, 9, 9));  // up to the centre, then right
  clear();
  PaintTreeElementEh(Canvas, Rect(0, 0, 18, 18), tehVLine, true, 1, 1, false, false, tvgsClassicEh);
  EXPECT_EQ(box(clBlack), QRect(9, 0, 1, 17));  // the last dot on row 16
}

TEST_F(PaintersEh, ExplorerTreeSignInASmallCellIsClipped) {
  themed();
  // The Explorer look needs its theme opened before the first paint; TearDown closes it again.
  OpenExplorerTreeThemeEh();
  PaintTreeElementEh(Canvas, Rect(0, 0, 10, 10), tehPlus, false, 1, 1, false, false, tvgsExplorerThemedEh);
  // The sign is 13 x 13, so in a cell of 10 it starts at (10 - 13) / 2 = -1, rounded towards zero,
  // and sticks out on all sides. The clip keeps it inside the cell.
  EXPECT_EQ(Recording.Calls, QStringList{"DrawElement(teTreeview,1,1,(-1,-1,12,12)) clip=(0,0,10,10)"});
  Recording.Calls.clear();
  PaintTreeElementEh(Canvas, Rect(0, 0, 20, 20), tehMinus, false, 1, 1, false, false, tvgsExplorerThemedEh);
  // Here the sign fits, from (20 - 13) / 2 = 3 to 16, so no clip is recorded. State 2 is the
  // opened sign, state 1 the closed one.
  EXPECT_EQ(Recording.Calls, QStringList{"DrawElement(teTreeview,1,2,(3,3,16,16))"});
  Recording.Calls.clear();
  PaintTreeElementEh(Canvas, Rect(0, 0, 20, 20), tehMinus, false, 1, 1, false, false, tvgsThemedEh);
  EXPECT_EQ(Recording.Calls, QStringList{"DrawElement(teTreeview,1,2,(6,6,15,15))"});  // into the sign box
}

TEST_F(PaintersEh, Gradients) {
  // Two points make one row, its start and its end. The number passed with them is the index of
  // the last point: 5 for six points, 1 for the two in Backward.
  const TPoint Rows[] = {{0, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {4, 2}};
  DrawGradientSegmentsEh(Canvas, {10, 10}, Rows, 5, clBlack, clWhite);
  EXPECT_EQ(PixelAt(&Bitmap, 10, 10), clBlack);
  // The middle of three rows is half way between the colours: 255 / 2 = 127.5, which rounds to the
  // even 128, or 80 in hex.
  EXPECT_EQ(PixelAt(&Bitmap, 13, 11), TColor(0x808080));  // Round(127.5) to even
  EXPECT_EQ(PixelAt(&Bitmap, 13, 12), clWhite);
  EXPECT_EQ(PixelAt(&Bitmap, 14, 10), Paper);  // rows leave out their end

  // While the shared alpha bitmap is captured the rows go there, opaque,
  // over the same pixels, and the canvas is left alone.
  clear();
  TCacheAlphaBitmapEh* Alpha = GetCacheAlphaBitmapEh(20, 20);
  Alpha->Capture();
  // Runs from right to left. The end point is again left out, so the row covers 11 to 14 instead
  // of 10 to 13.
  const TPoint Backward[] = {{4, 3}, {0, 3}};
  DrawGradientSegmentsEh(Canvas, {10, 10}, Rows, 5, clBlack, clRed);
  DrawGradientSegmentsEh(Canvas, {10, 10}, Backward, 1, clBlue, clBlue);
  Alpha->Release();
  EXPECT_EQ(CountPixels(&Bitmap, Rect(0, 0, Bitmap.Width(), Bitmap.Height()), Paper), Bitmap.Width() * Bitmap.Height());
  // Reads whole 32-bit pixels with alpha in the top byte, then red, green and blue. Opaque red is
  // therefore 0xFFFF0000, although TColor keeps red in its lowest byte. An untouched pixel is 0.
  const auto AlphaAt = [Alpha](int X, int Y) { return reinterpret_cast<const quint32*>(Alpha->ScanLine(Y))[X]; };
  // Goes one pixel past the forward rows on both sides, to catch a row that starts early or ends
  // late.
  for (int X = 9; X <= 14; ++X) {
    SCOPED_TRACE(X);
    const bool Inside = X >= 10 && X <= 13;
    EXPECT_EQ(AlphaAt(X, 10), Inside ? 0xFF000000u : 0u);
    EXPECT_EQ(AlphaAt(X, 12), Inside ? 0xFFFF0000u : 0u);
    EXPECT_EQ(AlphaAt(X, 13), X >= 11 && X <= 14 ? 0xFF0000FFu : 0u) << "from the end point's right neighbour";
  }
  // Frees the bitmap that Alpha points to, so it has to come after the last AlphaAt.
  FreeCacheAlphaBitmapEh();

  clear();
  FillRectGradientEh(Canvas, Rect(0, 0, 10, 3), clBlack, clWhite);
  // Column 9 is the last one in the rectangle. It must be filled although a gradient row leaves
  // out its end point.
  EXPECT_EQ(PixelAt(&Bitmap, 9, 0), clBlack);
  EXPECT_EQ(PixelAt(&Bitmap, 9, 1), TColor(0x808080));
  EXPECT_EQ(PixelAt(&Bitmap, 9, 2), clWhite);
  FillRectGradientEh(Canvas, Rect(20, 0, 21, 3), clBlack, clWhite);  // one pixel wide: lines
  EXPECT_EQ(PixelAt(&Bitmap, 20, 1), TColor(0x808080));
  FillRectGradientEh(Canvas, Rect(30, 0, 40, 1), clRed, clWhite);  // one row: the top colour
  EXPECT_EQ(PixelAt(&Bitmap, 35, 0), clRed);
  FillRectGradientEh(Canvas, Rect(50, 5, 60, 5), clRed, clWhite);  // no height: nothing
  EXPECT_EQ(PixelAt(&Bitmap, 55, 5), Paper);
}

// ---------------------------------------------------------------------------
// images

// An image list of one 4 x 4 red image.
class ImagesEh : public PaintersEh {
protected:
  // The base SetUp runs first, since it prepares the canvas that the tests draw on. The list gets
  // its 4 x 4 size before the matching image is added.
  void SetUp() override {
    PaintersEh::SetUp();
    Images.SetWidth(4);
    Images.SetHeight(4);
    TBitmap Image;
    Image.SetSize(4, 4);
    Image.Canvas()->Brush()->SetColor(clRed);
    Image.Canvas()->FillRect(Rect(0, 0, 4, 4));
    Images.Add(&Image, nullptr);
  }
  TImageList Images{nullptr};
};

TEST_F(ImagesEh, PlacedInTheRectangle) {
  // The offsets are 1 and 1 in a rectangle of 20 x 10. Left starts at 10 + 1 = 11, centre at 10 +
  // (20 - 4) / 2 + 1 = 19, and right at 30 - 4 + 1 = 27, where the edge at 30 cuts one column off.
  // At scale 1 the row is 10 + (10 - 4) / 2 + 1 = 14.
  const struct {
    const char* Name;
    TAlignment Align;
    TRect ClipRect;
    double Scale;
    QRect Expected;
  } Cases[] = {
      {"left", taLeftJustify, Rect(0, 0, 100, 60), 1.0, QRect(11, 14, 4, 4)},
      {"right, DX pushes it over the edge", taRightJustify, Rect(0, 0, 100, 60), 1.0, QRect(27, 14, 3, 4)},
      {"centre", taCenter, Rect(0, 0, 100, 60), 1.0, QRect(19, 14, 4, 4)},
      {"outside the clip rectangle", taCenter, Rect(50, 50, 60, 60), 1.0, QRect()},
      {"doubled", taLeftJustify, Rect(0, 0, 100, 60), 2.0, QRect(12, 12, 8, 8)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear();
    DrawImageInRectEh(&Images, nullptr, Canvas, Rect(10, 10, 30, 20), 0, 1, 1, C.Align, C.ClipRect, C.Scale, true);
    EXPECT_EQ(box(clRed), C.Expected);
  }
}

TEST_F(ImagesEh, ClippedToASmallRectangle) {
  DrawImageInRectEh(&Images, nullptr, Canvas, Rect(10, 10, 12, 12), 0, 0, 0, taLeftJustify, Rect(0, 0, 100, 60),
                    1.0, true);
  EXPECT_EQ(box(clRed), QRect(10, 10, 2, 2));
  // Clipping the image to its rectangle must not outlast the call, or later drawing on this canvas
  // would be cut off too.
  EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 100, 60));
  clear();
  TBitmap Plain;
  Plain.SetSize(3, 3);
  Plain.Canvas()->Brush()->SetColor(clBlue);
  Plain.Canvas()->FillRect(Rect(0, 0, 3, 3));
  // With no image list the bitmap is drawn instead, at its own size: 10 + (10 - 3) / 2 = 13.
  DrawImageInRectEh(nullptr, &Plain, Canvas, Rect(10, 10, 20, 20), 0, 0, 0, taCenter, Rect(0, 0, 100, 60), 1.0, true);
  EXPECT_EQ(box(clBlue), QRect(13, 13, 3, 3));
}

TEST_F(ImagesEh, CentredAndSelected) {
  DrawImageCenteredEh(Canvas, Rect(10, 10, 20, 20), &Images, 0, false);
  EXPECT_EQ(box(clRed), QRect(13, 13, 4, 4));
  clear();
  DrawImageCenteredEh(Canvas, Rect(10, 10, 20, 20), &Images, 0, /*Selected=*/true);
  // Half way to the highlight colour ($D77800): (pixel + highlight) div 2.
  const COLORREF H = COLORREF(ColorToRGB(clHighlight));
  // The image is pure red, so red becomes the mean of 255 and the highlight, while green and blue
  // are half the highlight's.
  EXPECT_EQ(PixelAt(&Bitmap, 15, 15), TColor(RGB((255 + GetRValue(H)) / 2, GetGValue(H) / 2, GetBValue(H) / 2)));
  clear();
  DrawImageCenteredEh(Canvas, Rect(10, 10, 12, 12), &Images, 0, false);  // larger than the cell
  EXPECT_EQ(box(clRed), QRect(10, 10, 2, 2));
}

// ---------------------------------------------------------------------------
// styles

TEST_F(PaintersEh, StyleQueries) {
  EXPECT_FALSE(IsStyleServicesEnabledEh());
  // Asks through StyleServices() while null is installed, so the call must still return an object
  // that can be queried.
  EXPECT_FALSE(IsThemeElementDefinedEh(StyleServices()->GetElementDetails(tcReadOnlyNormal)));
  themed();
  EXPECT_TRUE(IsStyleServicesEnabledEh());
  EXPECT_TRUE(IsThemedVistaOrLaterEh());
  EXPECT_FALSE(IsCustomStyleActiveEh());
  EXPECT_TRUE(IsThemeElementDefinedEh(StyleServices()->GetElementDetails(tcComboBoxRoot)));
  // Set on the services already installed, so the next query has to read the flag afresh.
  Recording.CustomStyleActive = true;
  EXPECT_TRUE(IsCustomStyleActiveEh());
}

}  // namespace
