/*
 * Checks how a text shape measures, places, clips, copies and streams its text. The fixture gives
 * a panel a canvas that writes its calls into a list of strings, and selects fixed text metrics. A
 * typical test sets up a shape, lets CalcBounds work out its margins, line count and size, then
 * draws and compares the logged calls. The log is cleared between measuring and drawing, so only
 * the drawing is compared. One test swaps in a painting canvas and looks at pixels instead.
 */
#include "chartlib/engine/textshape.h"

#include "chartlib/canvas/teepen.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/textengine.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"

namespace {

// The recording canvas with clips and rotated labels logged.
class TTextCanvas : public TRecordingCanvas {
  RTL_CLASS_META(TTextCanvas, TRecordingCanvas, TCanvas3DClassOf<TTextCanvas>)
public:
  using TRecordingCanvas::TRecordingCanvas;
  // Clips go into the same list as the text calls, so a test can see that a clip comes before the
  // text and is undone after it.
  void ClipRectangle(const TRect& R) override {
    Calls << QStringLiteral("Clip(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
  }
  void UnClipRectangle() override { Calls << QStringLiteral("UnClip"); }
  // The pivot is not an argument, so it is read from ITextCenter at the moment of the call and
  // logged with the label.
  void RotateLabel(Integer X, Integer Y, const String& St, double Angle, bool) override {
    Calls << QStringLiteral("RotateLabel(%1,%2,%3,%4 about %5,%6)")
                 .arg(X).arg(Y).arg(St).arg(Angle).arg(ITextCenter.X).arg(ITextCenter.Y);
  }
};

class TTextPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TTextPanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
};

// A text shape with its text properties published, as chart titles are.
class TPublishedText : public TCustomTextShape {
  RTL_CLASS(TPublishedText, TCustomTextShape)
public:
  using TCustomTextShape::TCustomTextShape;
  static void DescribeProperties(TPropertyTable& Props) { DescribeTextProperties(Props); }
};

class TextShapeTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The engine is chosen by a free function, not on the panel, so the choice would outlast this
    // test if TearDown did not set it back.
    SetTextEngine(TTextEngine::FixedMetrics);
    Panel = new TTextPanel(Form);
    Panel->SetBounds(0, 0, 400, 250);
    Panel->SetInternalCanvas(new TTextCanvas(400, 250));
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  // The cast is unchecked and holds only while the canvas from SetUp is installed; a test that
  // replaces the canvas must not call this.
  TTextCanvas* canvas() { return static_cast<TTextCanvas*>(Panel->Canvas()); }
  // The text calls of drawing S in R.
  QStringList drawnText(TCustomTextShape& S, const TRect& R, double Angle = 0) {
    // Measuring comes first because it updates the margins and line count. The shape is then drawn
    // in R, whatever size CalcBounds gave to ShapeBounds.
    S.CalcBounds(Panel);
    canvas()->Calls.clear();
    S.Draw(Panel, R, Angle, 0);
    // The pattern is anchored at the start of each entry and drops pen, brush and frame calls,
    // keeping the rest in the order they were made.
    return canvas()->Calls.filter(QRegularExpression("^(TextOut|RotateLabel|Clip|UnClip)"));
  }
  TSize textSize(const String& S) {
    // A temporary shape supplies the default font, so the canvas measures with the font that a
    // newly made shape uses.
    Panel->PrepareFont3D(TCustomTextShape(Panel).Font());
    return {canvas()->TextWidth(S), canvas()->TextHeight(S)};
  }
  TTextPanel* Panel = nullptr;
};

TEST_F(TextShapeTest, MarginsInEachUnit) {
  struct Case {
    const char* Name;
    TMarginUnits Units;
    Integer Left;
    Integer FontSize;
    // Only the left margin is set in each case. The others keep their defaults, which the pixel
    // case shows unscaled: 5 at the top, 10 at the right, 5 at the bottom.
    TRect Expected;  // left, top, right, bottom in pixels
  } Cases[] = {
      {"percent of a 20-pixel font", maPercentFont, 10, 20, TRect(2, 1, 2, 1)},
      {"percent of 200 x 40", maPercentSize, 10, 20, TRect(20, 2, 20, 2)},
      {"pixels", maPixels, 3, 20, TRect(3, 5, 10, 5)},
      {"halves round to even", maPercentFont, 25, 10, TRect(2, 0, 1, 0)},  // 2.5, 0.5, 1, 0.5
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMargins M(nullptr);
    M.SetUnits(C.Units);
    M.SetLeft(C.Left);
    // The unit decides which arguments count. Ten percent of font size 20 gives 2, ten percent of
    // width 200 gives 20, and five percent of height 40 gives 2; pixels use none of them.
    M.Calculate(200, 40, C.FontSize);
    EXPECT_EQ(M.Size(), C.Expected);
    EXPECT_EQ(M.HorizSize(), C.Expected.Left + C.Expected.Right);
    EXPECT_EQ(M.VertSize(), C.Expected.Top + C.Expected.Bottom);
    M.Reset();
    EXPECT_EQ(M.Size(), TRect());
  }

  TMargins M(nullptr);
  EXPECT_TRUE(StreamedProperties(&M).isEmpty()) << "defaults are not written";
  M.SetTop(2);
  M.SetUnits(maPixels);
  // Left, right and bottom still hold their defaults and so stay out of the stream.
  EXPECT_EQ(StreamedProperties(&M), (QStringList{"Top = 2", "Units = maPixels"}));
}

TEST_F(TextShapeTest, AutoSizeFitsTextPenAndMargins) {
  const TSize Text = textSize("Wide text");
  ASSERT_GT(Text.cx, 0);
  struct Case {
    const char* Name;
    bool Transparent;
    bool Pen;
    Integer PenWidth;
  } Cases[] = {
      {"no pen", false, false, 1},
      {"pen 1", false, true, 1},
      {"pen 3", false, true, 3},
      {"transparent: no margins, no pen", true, true, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCustomTextShape S(Panel);
    S.SetTransparent(C.Transparent);
    S.Pen()->SetVisible(C.Pen);
    S.Pen()->SetWidth(C.PenWidth);
    S.SetText("Wide text");
    S.ShapeBounds = Bounds(10, 20, 0, 0);
    S.CalcBounds(Panel);
    // A visible pen adds its width plus one to both dimensions, so width 3 adds 4. A transparent
    // shape adds nothing even if its pen is visible.
    const Integer Frame = !C.Transparent && C.Pen ? C.PenWidth + 1 : 0;
    const Integer H = Text.cy + Frame;
    // The default margins are percentages of the text height: a height of 20 gives 2 at the sides
    // and 1 above and below.
    const TRect Margins = C.Transparent ? TRect() : TRect(Round(Text.cy * 0.1), Round(Text.cy * 0.05),
                                                          Round(Text.cy * 0.1), Round(Text.cy * 0.05));
    EXPECT_EQ(S.Margins()->Size(), Margins);
    // The side margins count twice in the width, the others once in the height. With text height
    // 20 and pen 1, the shape is the text width plus 2 + 2 * (2 + 2) = 10 wide and 20 + 2 + 1 + 1
    // = 24 high. The top left corner stays put.
    EXPECT_EQ(S.ShapeBounds,
              Bounds(10, 20, Text.cx + Frame + 2 * (Margins.Left + Margins.Right), H + Margins.Top + Margins.Bottom));
    EXPECT_EQ(S.INumLines, 1);
  }

  // side by side, the text adds to the width; a fixed size is kept
  TCustomTextShape S(Panel);
  S.Pen()->SetVisible(false);
  S.SetText("Wide text");
  S.SetChildLayout(slLeftRight);
  S.ShapeBounds = Bounds(0, 0, 0, 0);
  S.CalcBounds(Panel);
  const Integer M = Round(Text.cy * 0.1);
  // This layout adds one more pair of side margins to the doubled ones: with M = 2, the text width
  // plus 4 + 8.
  EXPECT_EQ(S.ShapeBounds.Width(), Text.cx + 2 * M + 2 * (2 * M));
  // Unlike the stacked layout above, the height here leaves out the top and bottom margins.
  EXPECT_EQ(S.ShapeBounds.Height(), Text.cy);
  S.SetAutoSize(false);
  S.ShapeBounds = Bounds(0, 0, 7, 5);
  S.CalcBounds(Panel);
  EXPECT_EQ(S.ShapeBounds, Bounds(0, 0, 7, 5));
  EXPECT_EQ(S.INumLines, 1) << "a fixed shape still counts its lines";
}

TEST_F(TextShapeTest, LinesAlignmentAndClipping) {
  const Integer H = canvas()->FontHeight();
  TCustomTextShape S(Panel);
  S.Pen()->SetVisible(false);
  // A transparent shape has no margins, so text starts exactly at the corner of the rectangle.
  S.SetTransparent(true);

  // A carriage return with its line feed makes one break, not two: B is one font height below A.
  S.SetText("A\r\nB");
  EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60)),
            (QStringList{"TextOut(10,20,A)", QStringLiteral("TextOut(10,%1,B)").arg(20 + H)}));
  S.SetText("\n\n");
  EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60)), (QStringList{"TextOut(10,20, )"})) << "line feeds alone: a space";

  struct Align {
    TAlignment Alignment;
    Integer X;
    Integer CanvasAlign;
  } Aligns[] = {{taLeftJustify, 10, TeeTextAlignLeft}, {taCenter, 60, TeeTextAlignCenter},
                {taRightJustify, 110, TeeTextAlignRight}};
  S.SetText("A");
  // The x position is an anchor: the left edge 10, the middle (10 + 110) / 2 = 60 or the right
  // edge 110. The canvas alignment must change with it, or the text would run the wrong way from
  // the anchor.
  for (const Align& A : Aligns) {
    S.SetTextAlignment(A.Alignment);
    EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60)), (QStringList{QStringLiteral("TextOut(%1,20,A)").arg(A.X)}));
    EXPECT_EQ(canvas()->TextAlign(), A.CanvasAlign);
  }

  // a framed shape starts below its margin and half its pen
  S.SetTextAlignment(taLeftJustify);
  S.SetTransparent(false);
  S.Pen()->SetVisible(true);
  S.Pen()->SetWidth(2);
  // Draw before reading the margins: they are recalculated inside drawnText, and until then they
  // still belong to the transparent shape.
  const QStringList Framed = drawnText(S, TRect(10, 20, 110, 60));
  const TRect M = S.Margins()->Size();
  EXPECT_EQ(Framed, (QStringList{QStringLiteral("TextOut(%1,%2,A)").arg(10 + M.Left).arg(20 + M.Top + 2)}));

  // clipping: fixed unrotated shapes under ClipText, any shape with an offset, never a rotated auto-sized one
  S.SetTransparent(true);
  EXPECT_FALSE(drawnText(S, TRect(10, 20, 110, 60), 90).contains("Clip(10,20,110,60)"));
  // The label keeps its unrotated position and turns about the centre of the rectangle, (10 + 110)
  // / 2 and (20 + 60) / 2.
  EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60), 90).first(), "RotateLabel(10,20,A,90 about 60,40)");
  // The offset moves the text from 10 to 14 and brings a clip even though the shape is still
  // auto-sized.
  S.ITextOffset = 4;
  EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60)), (QStringList{"Clip(10,20,110,60)", "TextOut(14,20,A)", "UnClip"}));
  // Without the offset, the clip expected next can come only from the fixed size.
  S.ITextOffset = 0;
  S.SetAutoSize(false);
  EXPECT_EQ(drawnText(S, TRect(10, 20, 110, 60)).first(), "Clip(10,20,110,60)");
  EXPECT_FALSE(drawnText(S, TRect(10, 20, 110, 60), 45).contains("Clip(10,20,110,60)"));
  S.SetClipText(false);
  EXPECT_FALSE(drawnText(S, TRect(10, 20, 110, 60)).contains("Clip(10,20,110,60)"));
}

TEST_F(TextShapeTest, PaintsItsTextInsideItsFrame) {
  Panel->SetInternalCanvas(new TTeeCanvas3D());
  TBitmap Target;
  Target.SetSize(100, 60);
  Target.Canvas()->Brush()->SetColor(clWhite);
  Target.Canvas()->FillRect(Rect(0, 0, 100, 60));
  // Painting goes to the bitmap, where single pixels can be read back.
  Panel->Canvas()->SetReferenceCanvas(Target.Canvas());

  TCustomTextShape S(Panel);
  S.SetText("AB");
  S.Shadow()->SetVisible(false);
  // Red occurs nowhere else in the picture, so a red pixel must belong to the text.
  S.Font()->SetColor(clRed);
  S.ShapeBounds = Bounds(20, 20, 0, 0);
  S.CalcBounds(Panel);
  S.Draw(Panel, S.ShapeBounds, 0, 0);
  const TRect B = S.ShapeBounds;
  Integer Red = 0;
  for (Integer Y = 0; Y < 60; ++Y)
    for (Integer X = 0; X < 100; ++X)
      if (Target.Canvas()->Pixels(X, Y) == clRed) {
        ++Red;
        // Right and bottom are exclusive, so the frame's last column is Right - 1. The strict
        // comparisons keep the text off the frame on all four sides.
        EXPECT_TRUE(X > B.Left && X < B.Right - 1 && Y > B.Top && Y < B.Bottom - 1) << X << "," << Y;
      }
  EXPECT_GT(Red, 0) << "the text is painted";
  EXPECT_EQ(Target.Canvas()->Pixels(B.Left, B.Top + 3), clBlack) << "the frame";
}

TEST_F(TextShapeTest, CopiedAndStreamedWithVerticalAlignment) {
  TPublishedText S(Panel);
  S.SetText("T");
  S.SetClipText(false);
  S.SetTextFormat(ttfHtml);
  S.SetVertTextAlign(vtaBottom);
  S.Margins()->SetLeft(3);
  // This changes which alignment counts as the default when streaming; right alignment differs
  // from it and is therefore written below.
  S.SetDefaultTextAlign(taCenter);
  S.SetTextAlignment(taRightJustify);

  TPublishedText Copy(Panel);
  Copy.Assign(&S);
  EXPECT_EQ(Copy.Text(), "T");
  EXPECT_FALSE(Copy.ClipText());
  EXPECT_EQ(Copy.TextFormat(), ttfHtml);
  EXPECT_EQ(Copy.VertTextAlign(), vtaBottom);
  EXPECT_EQ(Copy.TextAlignment(), taRightJustify);
  EXPECT_EQ(Copy.Margins()->Left(), 3);

  EXPECT_EQ(StreamedProperties(&S), (QStringList{"ClipText = False", "Margins.Left = 3", "Text = 'T'",
                                                  "TextAlignment = taRightJustify", "TextFormat = ttfHtml",
                                                  "VertTextAlign = vtaBottom"}));
  S.SetTextAlignment(taCenter);
  EXPECT_FALSE(StreamedProperties(&S).contains("TextAlignment = taCenter")) << "its own default is not written";

  // the vertical alignment moves nothing
  S.SetTextFormat(ttfNormal);
  // Both drawings use these bounds, so a difference between them could come only from the vertical
  // alignment.
  S.CalcBounds(Panel);
  canvas()->Calls.clear();
  S.Draw(Panel, S.ShapeBounds, 0, 0);
  const QStringList Bottom = canvas()->Calls.filter("TextOut");
  S.SetVertTextAlign(vtaTop);
  canvas()->Calls.clear();
  S.Draw(Panel, S.ShapeBounds, 0, 0);
  EXPECT_EQ(canvas()->Calls.filter("TextOut"), Bottom);
}

TEST_F(TextShapeTest, ChildrenStartAfterTheText) {
  TCustomTextShape S(Panel);
  S.Pen()->SetVisible(false);
  // A lone carriage return also breaks the line.
  S.SetText("A\rB");
  S.ShapeBounds = Bounds(10, 20, 0, 0);
  S.CalcBounds(Panel);
  ASSERT_EQ(S.INumLines, 2);
  // Stacked children start at a y position: the shape's top, two lines of text and the top margin.
  EXPECT_EQ(S.ChildrenStart(), 20 + 2 * canvas()->FontHeight() + S.Margins()->Size().Top);
  S.SetChildLayout(slLeftRight);
  S.CalcBounds(Panel);
  Integer Lines = 0;
  // Side by side, the result is an x position instead: the shape's left, its left margin and the
  // width of the text. Lines only receives the line count.
  EXPECT_EQ(S.ChildrenStart(), 10 + S.Margins()->Size().Left + Panel->MultiLineTextWidth("A\rB", Lines, ttfNormal));
  S.SetText("");
  EXPECT_EQ(S.GetEditorClassName(), "TTextShapeEditor");
  EXPECT_TRUE(dynamic_cast<TCustomTextShape*>(S.Children()->Add()->Shape())) << "children are text shapes";
}

}  // namespace
