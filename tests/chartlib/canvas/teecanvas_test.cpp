/*
 * Tests the base canvas through a recording subclass that notes drawing calls as strings and can
 * also be read pixel by pixel. Geometry helpers are checked by the points they answer, drawing by
 * the recorded calls or pixels. Pen and brush assignment is checked on the canvas, on its
 * reference canvas, or on the platform pen selected there, since an assignment has to reach all of
 * them. Calls pile up within a test until it clears them.
 */
#include "chartlib/canvas/teecanvas.h"

#include "chartlib/canvas/teeblend.h"
#include "platform/ui/graphics/metrics.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/chartlib/canvas/recordingcanvas.h"

#include <functional>
#include <memory>

namespace {

class TeeCanvasTest : public CanvasTest {
protected:
  // Each test gets a fixture object of its own, so the call list starts empty.
  TRecordingCanvas C{100, 100};
};

TEST_F(TeeCanvasTest, ArrowPointsAndDrawing) {
  // The head is 10 wide and 20 long, so it starts at x 100 - 20 = 80 and reaches 5 to either side.
  // The 50 is the shaft's percentage of that width: half of 5 is 2.5, kept as 2.
  EXPECT_EQ(C.GetArrowPoints(50, {0, 0}, {100, 0}, 10, 20),
            (TPointArray{{0, 2}, {0, -2}, {80, -2}, {80, -5}, {100, 0}, {80, 5}, {80, 2}}));
  // a head longer than the arrow is cut to its length: the base at the tail
  const TPointArray Short = C.GetArrowPoints(50, {0, 0}, {10, 0}, 10, 20);
  // Index 3 is the head's first outer corner, (80,-5) in the long arrow.
  EXPECT_EQ(Short[3], (TPoint{0, -5}));
  // With equal ends there is no direction to build on, so the answer is empty and the filled arrow
  // below draws nothing.
  EXPECT_TRUE(C.GetArrowPoints(50, {5, 5}, {5, 5}, 10, 20).empty());
  C.Arrow(true, 50, {5, 5}, {5, 5}, 10, 20);
  EXPECT_TRUE(C.Calls.isEmpty());
  // The unfilled form strokes the shaft and then two barbs from the tip, each going back 20 and
  // out 5: (70,55) and (70,45).
  C.Arrow(false, 50, {10, 50}, {90, 50}, 10, 20);
  EXPECT_EQ(C.Calls, QStringList({"MoveTo(10,50)", "LineTo(90,50)", "LineTo(70,55)", "MoveTo(90,50)", "LineTo(70,45)"}));
}

TEST_F(TeeCanvasTest, ArcByAnglesPassesTheSmallerAngleAsStart) {
  // The box has its centre at (10,5), so 0 degrees is the point (20,5) and 90 degrees the top
  // (10,0), angles growing anticlockwise.
  C.Arc(0, 0, 20, 10, 90.0f, 0.0f);
  EXPECT_EQ(C.Calls, QStringList({"Arc(0,0,20,10,20,5,10,0)"}));  // 0 degrees first, then 90
  C.Calls.clear();
  C.Arc(0, 0, 20, 10, 0.0f, 90.0f);
  EXPECT_EQ(C.Calls, QStringList({"Arc(0,0,20,10,20,5,10,0)"}));
  float Start, End;
  // The reverse calculation does not sort: the start point at the top gives 90 and the end point
  // at the right gives 0, in the order passed.
  C.CalcArcAngles(0, 0, 20, 20, 10, 0, 20, 10, Start, End);
  EXPECT_FLOAT_EQ(Start, 90);
  EXPECT_FLOAT_EQ(End, 0);
}

TEST_F(TeeCanvasTest, Frame3DDrawsNestedFramesAndAnswersTheInside) {
  TRect R = Rect(0, 0, 10, 10);
  // R is changed in place. Each of the two rings takes one pixel off every side and is drawn as
  // two polylines, one per colour, hence four calls.
  C.Frame3D(R, clWhite, clGray, 2);
  EXPECT_EQ(R, Rect(2, 2, 8, 8));
  EXPECT_EQ(C.CallsOf("Polyline").size(), 4);
  EXPECT_EQ(C.Calls[0], "Polyline((0,9),(0,0),(9,0))");
  // The line runs on to x -1 because a polyline leaves its end point undrawn; stopping at 0 would
  // miss the bottom left corner.
  EXPECT_EQ(C.Calls[1], "Polyline((9,0),(9,9),(-1,9))");
  EXPECT_EQ(C.Pixels(9, 5), clGray);
}

TEST_F(TeeCanvasTest, NestedBlendingMultipliesOpacitiesAndEndsRestore) {
  TTeeBlend* Outer = C.BeginBlending(Rect(0, 0, 10, 10), 50);
  EXPECT_EQ(C.Transparency, 50);
  // Opacities multiply: half of the outer half is 25 percent, so the transparency is 100 - 25 =
  // 75, not 100.
  TTeeBlend* Inner = C.BeginBlending(Rect(0, 0, 10, 10), 50);
  EXPECT_EQ(C.Transparency, 75);
  // Blends end in reverse order of their start, each end bringing back the transparency that held
  // before its begin.
  C.EndBlending(Inner);
  EXPECT_EQ(C.Transparency, 50);
  C.EndBlending(Outer);
  EXPECT_EQ(C.Transparency, 0);
  C.EndBlending(nullptr);  // one end too many is ignored
  EXPECT_EQ(C.Transparency, 0);
  EXPECT_EQ(C.BeginBlending(TPointArray{{1, 1}}, 0), nullptr);
}

TEST_F(TeeCanvasTest, HiddenPenClearsTheReferencePenAndZoomScalesWidths) {
  TTeePen Pen(nullptr);
  Pen.Hide();
  C.AssignVisiblePen(&Pen);
  EXPECT_EQ(C.ReferenceCanvas()->Pen()->Style(), psClear);
  Pen.Show();
  Pen.SetWidth(2);
  // The zoom is a percentage applied on assignment: a width of 2 at 150 becomes 3, while the
  // colour comes from the argument.
  C.SetPenZoom(150);
  C.AssignVisiblePenColor(&Pen, clRed);
  EXPECT_EQ(C.Pen()->Width(), 3);
  EXPECT_EQ(C.Pen()->Color(), clRed);
  EXPECT_EQ(C.ReferenceCanvas()->Pen()->Color(), clRed);
}

// The extended pen now selected into the reference canvas's DC.
std::vector<gdi::DWORD> selectedExtPen(TTeeCanvas& C) {
  gdi::HGDIOBJ Pen = gdi::GetCurrentObject(C.Handle(), gdi::OBJ_PEN);
  // Asked without a buffer, GetObject answers the size in bytes, which varies because the style
  // entries trail the structure.
  const int Size = gdi::GetObject(Pen, 0, nullptr);
  // Whole DWORDs keep the buffer aligned for EXTLOGPEN; the extra one covers a remainder of the
  // division and keeps the buffer from being empty when the size is 0.
  std::vector<gdi::DWORD> Buffer(std::max(Size, 0) / 4 + 1);
  gdi::GetObject(Pen, Size, Buffer.data());
  return Buffer;
}

TEST_F(TeeCanvasTest, PenApplicationChoosesThePlatformPen) {
  // Every pen gets flat ends and bevel joins, but only the wide solid one shows them. Small dots
  // use the cosmetic alternate style without a space; a space of 2 becomes a user style with a
  // dash of 0 and a gap of 3.
  struct Case {
    const char* Name;
    Integer Width;
    bool SmallDots;
    Integer SmallSpace;
    gdi::DWORD Style;                 // EXTLOGPEN.elpPenStyle
    std::vector<gdi::DWORD> Entries;  // its style entries
  } const Cases[] = {
      {"wide flat bevel", 3, false, 0, gdi::PS_GEOMETRIC | gdi::PS_SOLID | gdi::PS_ENDCAP_FLAT | gdi::PS_JOIN_BEVEL, {}},
      {"small dots, no space", 1, true, 0, gdi::PS_COSMETIC | gdi::PS_ALTERNATE, {}},
      {"small dots, space 2", 1, true, 2, gdi::PS_GEOMETRIC | gdi::PS_USERSTYLE, {0, 3}},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    TTeePen Pen(nullptr);
    Pen.SetWidth(Cs.Width);
    Pen.SetEndStyle(esFlat);
    Pen.SetJoinStyle(jsBevel);
    Pen.SetSmallDots(Cs.SmallDots);
    Pen.SetSmallSpace(Cs.SmallSpace);
    C.AssignVisiblePen(&Pen);
    const std::vector<gdi::DWORD> P = selectedExtPen(C);
    const auto* Ext = reinterpret_cast<const gdi::EXTLOGPEN*>(P.data());
    EXPECT_EQ(Ext->elpPenStyle, Cs.Style);
    // This has to stop the test on a mismatch, since the loop below would otherwise read past the
    // entries the pen has.
    ASSERT_EQ(Ext->elpNumEntries, Cs.Entries.size());
    // The structure declares a single entry, so the others are reached by indexing from the
    // address of the first.
    for (size_t I = 0; I < Cs.Entries.size(); ++I) EXPECT_EQ((&Ext->elpStyleEntry[0])[I], Cs.Entries[I]);
  }
}

TEST_F(TeeCanvasTest, CheckBoxSizeFollowsTheZoom) {
  // The size is 12 at 100 percent and scales with the zoom, 150 giving 18. It does not fall below
  // 1: 5 percent would be 0.6, and 0 percent nothing.
  struct Case {
    double Zoom;
    Integer Size;
  } const Cases[] = {{0, 1}, {100, 12}, {150, 18}, {5, 1}};
  for (const Case& Cs : Cases) {
    C.SetCheckBoxZoom(Cs.Zoom);
    EXPECT_EQ(C.GetCheckBoxSize(), Cs.Size) << Cs.Zoom;
  }
}

TEST_F(TeeCanvasTest, TextWidthAddsAVisibleShadow) {
  TTeeFont F(nullptr);
  C.AssignFont(&F);
  const Integer Plain = C.TextWidth("Hello");
  F.Shadow()->SetHorizSize(-3);
  F.Shadow()->SetVertSize(2);
  // The font is assigned again after each change to F, so that the canvas measures the changed
  // one.
  C.AssignFont(&F);
  // The shadow counts by its magnitude, so -3 widens the text by 3 just as 3 would.
  EXPECT_EQ(C.TextWidth("Hello"), Plain + 3);
  EXPECT_EQ(C.TextHeight("Hello"), C.ReferenceCanvas()->TextHeight("Hello") + 2);
  F.Shadow()->Hide();
  C.AssignFont(&F);
  EXPECT_EQ(C.TextWidth("Hello"), Plain);
}

TEST_F(TeeCanvasTest, ConvexHullDropsInnerPointsAndEndsWithThePivot) {
  TPointArray P{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
  ASSERT_TRUE(TTeeCanvas::ConvexHull(P));
  // The array is rewritten in place: (5,5) is gone and the corners come in a new order, ending
  // with (10,0).
  EXPECT_EQ(P, (TPointArray{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  TPointArray Two{{0, 0}, {4, 4}};
  // Two points span no area, so the answer is false and the array keeps its points.
  EXPECT_FALSE(TTeeCanvas::ConvexHull(Two));
  EXPECT_EQ(Two.size(), 2u);
}

TEST_F(TeeCanvasTest, ConvexPolygons) {
  // The arrow head fails by its inward corner at (3,5). Points on one line, or fewer than three,
  // enclose nothing and are not convex either.
  struct Case {
    const char* Name;
    TPointArray P;
    bool Convex;
  } const Cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"arrow head", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, false},
      {"collinear", {{0, 0}, {5, 5}, {10, 10}}, false},
      {"two points", {{0, 0}, {5, 5}}, false},
  };
  for (const Case& Cs : Cases) EXPECT_EQ(TTeeCanvas::IsConvexPolygon(Cs.P), Cs.Convex) << Cs.Name;
  EXPECT_TRUE(TTeeCanvas::IsConvexPolygon(TPointFloatArray{{0, 0}, {1, 0}, {0.5f, 1}}));
}

TEST_F(TeeCanvasTest, AssignBrushAppliesColourOrPattern) {
  TTeeBrush B(nullptr);
  B.SetColor(clBlue);
  // The colour argument takes precedence over the brush's own blue, and clNone as background makes
  // the background mode transparent.
  C.AssignBrush(&B, clRed, clNone);
  EXPECT_EQ(C.Brush()->Color(), clRed);
  EXPECT_EQ(C.BackMode(), cbmTransparent);
  C.FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(C.Pixels(2, 2), clRed);

  TBitmap Pattern;
  Pattern.SetSize(2, 1);
  Pattern.Canvas()->SetPixels(0, 0, clLime);
  Pattern.Canvas()->SetPixels(1, 0, clYellow);
  TTeeBrush Patterned(nullptr);
  Patterned.SetBitmap(&Pattern);
  C.AssignBrush(&Patterned, clRed, clWhite);
  EXPECT_EQ(C.Brush()->Bitmap(), &Pattern);
  // The pattern is 2 wide and x 10 is even, so a tile starts here whether counted from the canvas
  // origin or from the rectangle.
  C.FillRect(Rect(10, 10, 14, 11));
  EXPECT_EQ(C.Pixels(10, 10), clLime);
  EXPECT_EQ(C.Pixels(11, 10), clYellow);
}

// Assigning the same plain brush again is cheap, yet whatever was changed in
// between on either brush is put back.
TEST_F(TeeCanvasTest, AssigningTheSameBrushAgainRestoresWhatChangedBetween) {
  TTeeBrush B(nullptr);
  B.Gradient()->SetVisible(false);
  // The changes touch the canvas brush in some steps and the reference brush in others, so looking
  // at one of them is not enough to decide that nothing changed. The empty first step covers the
  // plain repeat.
  const std::function<void()> Changes[] = {
      [] {},
      [this] { C.Brush()->SetColor(clLime); },
      [this] { C.ReferenceCanvas()->Brush()->SetColor(clLime); },
      [this] { C.ReferenceCanvas()->Brush()->SetStyle(bsClear); },
      [this] { C.Brush()->SetBackColor(clLime); },
      [this] { C.Brush()->Gradient()->SetVisible(true); },
      [this] { C.Brush()->SetStyle(bsCross); },
  };
  int Step = 0;
  for (const auto& Change : Changes) {
    C.AssignBrush(&B, clRed, clWhite);
    Change();
    C.AssignBrush(&B, clRed, clWhite);
    EXPECT_EQ(C.Brush()->Color(), clRed) << Step;
    EXPECT_EQ(C.Brush()->Style(), bsSolid) << Step;
    EXPECT_EQ(C.Brush()->BackColor(), clWhite) << Step;
    EXPECT_FALSE(C.Brush()->IsGradientVisible()) << Step;
    // The filled pixel shows that the brush really painting was restored too, which the properties
    // alone would not tell.
    C.FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(C.Pixels(2, 2), clRed) << Step;
    ++Step;
  }
}

TEST_F(TeeCanvasTest, ResetStateGivesTheDefaults) {
  // These values are moved off their defaults first, so that the reset has something to undo.
  C.Pen()->SetColor(clRed);
  C.Brush()->SetStyle(bsClear);
  C.Font()->SetSize(20);
  C.ResetState();
  EXPECT_EQ(C.Pen()->Color(), clBlack);
  EXPECT_EQ(C.Brush()->Color(), clWhite);
  EXPECT_EQ(C.Brush()->Style(), bsSolid);
  EXPECT_EQ(C.Font()->Size(), 8);
  EXPECT_EQ(C.Font()->Name(), "Arial");
  EXPECT_EQ(C.BackMode(), cbmTransparent);
  EXPECT_EQ(C.TextAlign(), 0);
}

TEST_F(TeeCanvasTest, AbstractSlotsRaise) {
  // The base class can be created; its unimplemented slots raise when called instead of being pure
  // virtual.
  TTeeCanvas Plain;
  EXPECT_RAISES(Plain.Ellipse(0, 0, 1, 1), EAbstractError, "Abstract Error");
  EXPECT_RAISES(Plain.GetHandle(), EAbstractError, "Abstract Error");
}

TEST_F(TeeCanvasTest, CheckBoxLinesDrawTheTick) {
  TeeDrawCheckBoxLines(&C, 10, 10, true, clWhite, true);
  EXPECT_EQ(C.Pixels(10, 15), clGray);   // left edge
  EXPECT_EQ(C.Pixels(11, 11), clBlack);  // inner shadow
  EXPECT_EQ(C.Pixels(13, 16), clBlack);  // the tick's first stroke
  C.DrawCheckBox(40, 40, true, clWhite, true);
  // This is the same offset of (3,6) into the box as the stroke checked above. The platform draws
  // the mark, so only a difference from white is asked for.
  EXPECT_NE(C.Pixels(43, 46), clWhite);  // the platform check mark
}

}  // namespace
