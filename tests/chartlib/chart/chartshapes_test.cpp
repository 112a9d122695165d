/*
 * Checks where chart titles and walls place themselves, how much room they take and which of their
 * values are stored. The title tests set properties, call draw() and compare TitleRect with what
 * is left of the panel's ChartRect, since each title that takes room cuts its share from that
 * rectangle. The wall tests never draw: they build walls on the same panel and ask them directly.
 * Fixed text metrics and a panel of 1000 by 600 pixels keep the expected numbers exact.
 */
#include "chartlib/chart/chartshapes.h"

#include "chartlib/canvas/teepen.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

// A panel whose drawing is its titles, in order, on the whole rectangle.
class TTitlesPanel : public TStandardAxesPanel {
  RTL_CLASS(TTitlesPanel, TStandardAxesPanel)
public:
  using TStandardAxesPanel::TStandardAxesPanel;
  // ChartRect starts again from the whole rectangle on every draw, so the room taken by earlier
  // draws does not add up. The titles then run in list order, each finding what the ones before it
  // left.
  void InternalDraw(const TRect& Rect) override {
    ChartRect = Rect;
    ReCalcWidthHeight();
    for (TChartTitle* T : Titles) T->DrawTitle();
  }
  // Plain pointers: the fixture owns the titles and frees them.
  std::vector<TChartTitle*> Titles;
};

class ChartShapesTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Text widths must not depend on the fonts of the machine. The setting outlasts the test, so
    // TearDown puts the Qt engine back.
    SetTextEngine(TTextEngine::FixedMetrics);
    Panel = new TTitlesPanel(Form);
    Panel->SetBounds(0, 0, 1000, 600);
    Panel->SetInternalCanvas(new TRecordingCanvas(1000, 600));
    Title = std::make_unique<TChartTitle>(Panel);
    Foot = std::make_unique<TChartFootTitle>(Panel);
    Panel->Titles = {Title.get(), Foot.get()};
    Target.SetSize(1000, 600);
  }
  // The titles were made on Panel, so they go before the base class cleans up.
  void TearDown() override {
    Title.reset();
    Foot.reset();
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  void draw() { Panel->Draw(Target.Canvas(), TRect(0, 0, 1000, 600)); }
  // The margin of a placed title on this 1000-pixel panel.
  Integer margin() { return Integer(Round(1000 * 0.02)) + Panel->TotalBorderWidth(); }

  TTitlesPanel* Panel = nullptr;
  std::unique_ptr<TChartTitle> Title, Foot;
  TBitmap Target;
};

TEST_F(ChartShapesTest, TitlesPlaceThemselvesAndTakeTheirRoom) {
  Title->SetCaption("Publications");
  Foot->SetCaption("by year");
  draw();
  const TRect T = Title->TitleRect(), F = Foot->TitleRect();
  EXPECT_EQ(T.Top, 0);
  // The halving is in whole pixels: a title 101 wide starts at 500 - 50 = 450.
  EXPECT_EQ(T.Left, 500 - T.Width() / 2);
  EXPECT_EQ(F.Bottom, 600);
  // A gap of 5 pixels separates each title from the chart rectangle.
  EXPECT_EQ(Panel->ChartRect.Top, T.Bottom + 5);
  EXPECT_EQ(Panel->ChartRect.Bottom, F.Top - 5);

  // no lines, or hidden: nothing drawn and no room taken
  Foot->Clear();
  Title->SetVisible(false);
  draw();
  EXPECT_EQ(Panel->ChartRect, TRect(0, 0, 1000, 600));
}

TEST_F(ChartShapesTest, PlacementByAlignmentFrameAndPen) {
  Foot->Clear();
  struct Case {
    const char* Name;
    TAlignment Align;
    bool Adjust;
    Integer PenWidth;
    bool Wide;
    Integer Left;   // -1: centred, -2: at the margin
    Integer Width;  // -1: the text's, -2: the panel less both margins
    // The extra distance a thick frame pen needs on each side: 0 for a width of 1, and 1 for a
    // width of 3.
    Integer P;
  } const Cases[] = {
      {"left", taLeftJustify, true, 1, false, -2, -1, 0},
      {"centred", taCenter, true, 1, false, -1, -1, 0},
      {"centred, wider than the chart", taCenter, true, 1, true, -2, -1, 0},
      {"no frame adjustment", taRightJustify, false, 1, false, -2, -2, 0},
      {"pen 3", taLeftJustify, true, 3, false, -2, -1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Four hundred wide letters exceed the panel, so the centred title falls back to the left
    // margin instead of starting at a negative position.
    Title->SetCaption(C.Wide ? String(400, u'W') : QStringLiteral("Title"));
    Title->SetAlignment(C.Align);
    Title->SetAdjustFrame(C.Adjust);
    Title->Frame()->SetVisible(true);
    Title->Frame()->SetWidth(C.PenWidth);
    draw();
    const TRect T = Title->TitleRect();
    const Integer M = margin();
    // Without frame adjustment the box spans the panel between its margins, so even a
    // right-aligned title has its left edge at the margin.
    EXPECT_EQ(T.Left, C.Left == -1 ? 500 - T.Width() / 2 : M);
    if (C.Width != -1) {
      EXPECT_EQ(T.Width(), 1000 - 2 * M);
    }
    EXPECT_EQ(T.Top, C.P);
    // With a pen of 3 the rectangle starts 5 + 1 = 6 pixels below the title.
    EXPECT_EQ(Panel->ChartRect.Top, T.Bottom + 5 + C.P);
  }
  // right-aligned with the frame adjusted: its right edge at the margin
  Title->SetAdjustFrame(true);
  Title->SetAlignment(taRightJustify);
  draw();
  EXPECT_EQ(Title->TitleRect().Right, 1000 - margin());
}

TEST_F(ChartShapesTest, CustomPositionNeitherMovesNorTakesRoom) {
  Foot->Clear();
  Title->SetCaption("Here");
  // Setting an edge by hand is enough to switch CustomPosition on; the test never sets it itself.
  Title->SetLeft(300);
  Title->SetTop(200);
  EXPECT_TRUE(Title->CustomPosition());
  draw();
  EXPECT_EQ(Title->Left(), 300);
  EXPECT_EQ(Title->Top(), 200);
  EXPECT_EQ(Panel->ChartRect, TRect(0, 0, 1000, 600));
  // the edges count as inside
  const TRect R = Title->TitleRect();
  EXPECT_TRUE(Title->Clicked(R.Right, R.Bottom));
  EXPECT_TRUE(Title->Clicked(R.Left, R.Top));
  EXPECT_FALSE(Title->Clicked(R.Right + 1, R.Bottom));
  Title->SetVisible(false);
  // A hidden title takes no clicks, even at a point that hit it a moment ago.
  EXPECT_FALSE(Title->Clicked(R.Left, R.Top));
}

TEST_F(ChartShapesTest, CaptionAndLinesStayEqual) {
  struct Case {
    const char* Name;
    String Caption;
    Integer Lines;
    String First, Text;
  } const Cases[] = {
      {"empty", "", 0, "", ""},
      {"two lines", "a\r\nb", 2, "a", "a\r\nb"},
      {"one line", "x", 1, "x", "x"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Starting from other text makes the empty row prove that an empty caption removes the old
    // lines.
    Title->SetCaption("old");
    Title->SetCaption(C.Caption);
    EXPECT_EQ(Title->Lines()->Count(), C.Lines);
    // Caption gives only the first line and Text all of them: "a" against "a" and "b" joined by a
    // line break.
    EXPECT_EQ(Title->Caption(), C.First);
    EXPECT_EQ(Title->Text(), C.Text);
  }
  // a list changed to one line: the text without its line break
  Title->Lines()->SetText("x");
  EXPECT_EQ(Title->Text(), "x");
  // a list whose text is exactly a line break keeps it
  Title->Lines()->Clear();
  Title->Lines()->Add("");
  EXPECT_EQ(Title->Text(), "\r\n");
  // and the text's lines reach the list
  Title->SetText("p\r\nq");
  EXPECT_EQ(Title->Lines()->Count(), 2);
}

TEST_F(ChartShapesTest, WallsDefaultsAndTheRightWallMadeOnFirstUse) {
  TChartWalls Walls(Panel);
  // RightIfAny only looks, whereas Right() makes the wall when there is none yet.
  EXPECT_EQ(Walls.RightIfAny(), nullptr);
  EXPECT_EQ(Walls.Left()->Color(), TColor(0x80FFFF));
  // The left wall's own default colour is not stored; only a colour set away from it is.
  EXPECT_FALSE(IsStoredProp(Walls.Left(), "Color"));
  Walls.Left()->SetColor(clRed);
  EXPECT_TRUE(IsStoredProp(Walls.Left(), "Color"));
  EXPECT_EQ(Walls.Bottom()->Color(), clWhite);
  EXPECT_EQ(Walls.Back()->Color(), clSilver);
  EXPECT_TRUE(Walls.Back()->Transparent());

  // the first read leaves the chart's AutoRepaint as it was
  for (bool Repaint : {false, true}) {
    SCOPED_TRACE(Repaint);
    // The right wall is made once for each set of walls, so each round needs a new set to see a
    // first read.
    TChartWalls Fresh(Panel);
    Panel->SetAutoRepaint(Repaint);
    TChartRightWall* Right = Fresh.Right();
    EXPECT_FALSE(Right->Visible());
    EXPECT_EQ(Right->Color(), clSilver);
    EXPECT_EQ(Panel->AutoRepaint(), Repaint);
  }

  TChartWalls Sized(Panel);
  // A common size has to reach the right wall too, so setting it makes that wall.
  Sized.SetSize(5);
  ASSERT_NE(Sized.RightIfAny(), nullptr);
  for (TCustomChartWall* W : std::initializer_list<TCustomChartWall*>{Sized.Left(), Sized.Right(), Sized.Back(),
                                                                       Sized.Bottom()})
    EXPECT_EQ(W->Size(), 5);
  // no wall is thicker than a canvas coordinate reaches
  for (const Integer Stored : {Integer(2147483647), Integer(-2147483647 - 1)}) {
    Sized.Back()->SetSize(Stored);
    // The limit is the same on both sides, so the lowest integer becomes -32767 and not -32768.
    EXPECT_EQ(Sized.Back()->Size(), Stored > 0 ? 32767 : -32767);
  }
}

TEST_F(ChartShapesTest, WallLimitsAndTransparency) {
  TChartWalls Walls(Panel);
  Panel->ChartRect = TRect(100, 50, 900, 450);
  struct Case {
    Integer Start, End, Top, Bottom;
  } const Cases[] = {{0, 100, 50, 450}, {25, 100, 150, 450}, {0, 50, 50, 250}};
  // The positions are percentages of the 400-pixel height, counted from the top at 50. A start of
  // 25 gives 50 + 100 = 150, and an end of 50 gives 50 + 200 = 250.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Start * 1000 + C.End);
    Walls.Left()->SetStartPosition(C.Start);
    Walls.Left()->SetEndPosition(C.End);
    Integer Top = 0, Bottom = 0;
    Walls.Left()->CalcVertLimits(Top, Bottom);
    EXPECT_EQ(Top, C.Top);
    EXPECT_EQ(Bottom, C.Bottom);
  }
  // a transparent side wall blends nothing, an opaque one does
  TTeeBlend* Blend = nullptr;
  Walls.Left()->SetTransparency(50);
  Walls.Left()->SetTransparent(true);
  EXPECT_FALSE(Walls.Left()->BeginTransparency(100, 450, Blend));
  Walls.Left()->SetTransparent(false);
  // EndTransparency needs the blend that a successful begin hands out, so the test stops here if
  // there is none.
  ASSERT_TRUE(Walls.Left()->BeginTransparency(100, 450, Blend));
  Walls.Left()->EndTransparency(Blend);
  Walls.Left()->SetAutoHide(true);
  // A wall that hides itself must refuse to be drawn in front.
  EXPECT_FALSE(Walls.Left()->CanDrawInFront());
}

}  // namespace
