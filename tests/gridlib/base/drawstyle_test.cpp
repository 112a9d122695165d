/*
 * Checks the painters behind the grid's drawing style: sort markers measured and drawn at several
 * resolutions, the width of the tree sign area, and the style object that holds the painters.
 * Marker tests draw on a small white bitmap and compare pixels, while the themed test compares
 * recorded drawing calls instead. The fixture replaces the monitor list and the style services,
 * both global, so its teardown has to put them back before the next test.
 */
#include "gridlib/base/drawstyle.h"

#include "gridlib/base/basecontrols.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/application.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <vector>

namespace {

constexpr TColor Dark = clBlack;

// A white 40 x 40 bitmap on a monitor of a chosen resolution.
class SortMarkerPainterEh : public ::testing::Test {
protected:
  // The forms are initialised first, then the style services are set to null so that the plain
  // tests don't depend on a theme, and last comes a 96 PPI monitor, the resolution at which the
  // pixel tests state their numbers.
  void SetUp() override {
    InitializeForms();
    // each themed test installs the recording services
    Styles.Install(SetStyleServices, nullptr);
    setPixelsPerInch(96);
    Bitmap.SetSize(40, 40);
    clear(&Bitmap);
  }
  void TearDown() override {
    Styles.Restore();
    test::SetMonitors({});
    FinalizeForms();
    FinalizeBaseControlsEh();
  }

  // Replaces the monitor list with a single primary monitor. Marker sizes follow this resolution,
  // so a test can change it between two measurements on the same canvas.
  static void setPixelsPerInch(Integer Ppi) {
    TMonitorInfo Monitor;
    Monitor.Bounds = Monitor.WorkArea = Rect(0, 0, 1920, 1080);
    Monitor.PixelsPerInch = Ppi;
    Monitor.Primary = true;
    test::SetMonitors({Monitor});
  }
  static void clear(TBitmap* B) {
    B->Canvas()->Brush()->SetColor(Paper);
    B->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
  }

  TSortMarkerPainterEh Painter;
  TBitmap Bitmap;
  TSeamScope Styles;
};

// Framed markers scale a base of 8: at 120 PPI 8 * 1.25 = 10, so classic is 10 high and one less,
// 9, wide. The solid marker scales a width of 9 and keeps it odd so that it can end in a single
// pixel; its height is half of the width plus one, as in (13 + 1) / 2 = 7.
TEST_F(SortMarkerPainterEh, MarkerSizes) {
  const struct {
    const char* Name;
    Integer Ppi;
    TSortMarkerStyleEh Style;
    TSize Size;
  } Cases[] = {
      {"default is classic", 96, smstDefaultEh, {7, 8}},
      {"classic", 96, smstClassicEh, {7, 8}},
      {"frame", 96, smstFrameEh, {7, 8}},
      {"3-D frame", 96, smst3DFrameEh, {8, 8}},
      {"solid", 96, smstSolidEh, {9, 5}},
      {"classic at 120", 120, smstClassicEh, {9, 10}},
      {"solid at 120 (11.25: 11)", 120, smstSolidEh, {11, 6}},
      {"classic at 144 (12)", 144, smstClassicEh, {11, 12}},
      {"solid at 144 (13.5: 14, even: 13)", 144, smstSolidEh, {13, 7}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    setPixelsPerInch(C.Ppi);
    const TSize Size = Painter.GetSorMarkerSize(Bitmap.Canvas(), C.Style);
    EXPECT_EQ(Size.cx, C.Size.cx);
    EXPECT_EQ(Size.cy, C.Size.cy);
  }
  // past the last style, within the type
  const TSize Unknown = Painter.GetSorMarkerSize(Bitmap.Canvas(), TSortMarkerStyleEh(7));
  // A style the painter doesn't know is reported as -1 by -1, which can't be confused with a real
  // size.
  EXPECT_EQ(Unknown.cx, -1);
  EXPECT_EQ(Unknown.cy, -1);
}

// The markers at 96 PPI (R = 8, E = 4) against the same lines drawn
// directly, each line leaving out its end point.
TEST_F(SortMarkerPainterEh, FramedMarkersMatchTheirLines) {
  using TLines = std::vector<std::pair<TColor, std::pair<TPoint, TPoint>>>;
  // Resolved to plain RGB, because the expected lines and the bitmap are compared by pixel colour.
  const TColor Window = TColor(ColorToRGB(clWindow));
  const struct {
    const char* Name;
    TSortMarkerStyleEh Style;
    TSortMarkerEh Direction;
    TLines Lines;  // relative to (L, T) = (3, 2)
  } Cases[] = {
      {"classic down", smstClassicEh, smDownEh, {{Dark, {{0, 0}, {7, 0}}}, {Dark, {{0, 0}, {4, 8}}}, {Dark, {{6, 0}, {3, 7}}}}},
      {"classic up", smstClassicEh, smUpEh, {{Dark, {{0, 7}, {7, 7}}}, {Dark, {{3, 0}, {0, 7}}}, {Dark, {{3, 0}, {6, 7}}}}},
      {"3-D down", smst3DFrameEh, smDownEh, {{Dark, {{0, 0}, {8, 0}}}, {Dark, {{3, 7}, {0, 0}}}, {Window, {{4, 7}, {7, 0}}}}},
      {"3-D up", smst3DFrameEh, smUpEh, {{Window, {{0, 7}, {8, 7}}}, {Window, {{4, 0}, {8, 8}}}, {Dark, {{3, 0}, {0, 7}}}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    clear(&Bitmap);
    // A pen colour that no marker uses, so that a painter which forgot to restore the pen would
    // show.
    Bitmap.Canvas()->Pen()->SetColor(clRed);
    // Yellow and blue are absent from the expected lines, so either one reaching a framed marker
    // fails the comparison. The rectangle is far larger than the marker, which shows that drawing
    // starts at its top left corner and isn't stretched or centred.
    Painter.Draw(Bitmap.Canvas(), C.Style, C.Direction, Bounds(3, 2, 20, 20), clYellow, Dark, clBlue);
    EXPECT_EQ(Bitmap.Canvas()->Pen()->Color(), clRed) << "the pen is restored";
    TBitmap Expected;
    Expected.SetSize(40, 40);
    clear(&Expected);
    for (const auto& [Color, Line] : C.Lines) {
      Expected.Canvas()->Pen()->SetColor(Color);
      // Shifts each line by the rectangle's corner (3, 2). The classic top edge from (0,0) to
      // (7,0) thus becomes (3,2) to (10,2) and colours x = 3 to 9, seven pixels.
      const TPoint Points[2] = {{Line.first.X + 3, Line.first.Y + 2}, {Line.second.X + 3, Line.second.Y + 2}};
      Expected.Canvas()->Polyline(Points);
    }
    EXPECT_TRUE(ImagesEqual(&Bitmap, &Expected, 0));
    // Two blank bitmaps would also be equal, so this makes sure that something was drawn.
    EXPECT_GT(CountPixels(&Bitmap, Rect(0, 0, 40, 40), Dark), 5);
  }
}

TEST_F(SortMarkerPainterEh, DefaultFrameColourIsAMidGrey) {
  Painter.Draw(Bitmap.Canvas(), smstClassicEh, smDownEh, Bounds(0, 0, 20, 20), clNone, clDefault, clNone);
  // The grey itself isn't fixed here. Its value is taken from the first pixel, and the seven
  // pixels of the top edge must then all share it.
  const TColor Grey = PixelAt(&Bitmap, 0, 0);
  EXPECT_NE(Grey, Paper);
  EXPECT_EQ(CountPixels(&Bitmap, Rect(0, 0, 7, 1), Grey), 7);
}

// Rows from x = i to x = 9 - i, the last pixel left out: 9, 7, 5, 3, 1.
TEST_F(SortMarkerPainterEh, SolidMarkerIsFilledRows) {
  for (const TSortMarkerEh Direction : {smDownEh, smUpEh}) {
    SCOPED_TRACE(int(Direction));
    clear(&Bitmap);
    Painter.Draw(Bitmap.Canvas(), smstSolidEh, Direction, Bounds(10, 10, 20, 20), clNone, clNone, clBlue);
    for (int I = 0; I <= 4; ++I) {
      const int Y = 10 + (Direction == smDownEh ? I : 4 - I);
      EXPECT_EQ(CountPixels(&Bitmap, Rect(0, Y, 40, Y + 1), clBlue), 9 - 2 * I);
      EXPECT_EQ(PixelAt(&Bitmap, 10 + I, Y), clBlue);
    }
    // 9 + 7 + 5 + 3 + 1 = 25, so no blue pixel lies outside the five rows.
    EXPECT_EQ(CountPixels(&Bitmap, Rect(0, 0, 40, 40), clBlue), 25);
  }
}

TEST_F(SortMarkerPainterEh, NoneDrawsNothing) {
  for (const auto Style : {smstClassicEh, smst3DFrameEh, smstSolidEh, smstThemeDefinedEh})
    Painter.Draw(Bitmap.Canvas(), Style, smNoneEh, Bounds(0, 0, 20, 20), Dark, Dark, Dark);
  EXPECT_EQ(CountPixels(&Bitmap, Rect(0, 0, 40, 40), Paper), 40 * 40);
}

TEST_F(SortMarkerPainterEh, ThemeDefinedUsesTheHeaderSortArrow) {
  TRecordingStyleServices Recording;
  SetStyleServices(&Recording);
  const TSize Size = Painter.GetSorMarkerSize(Bitmap.Canvas(), smstThemeDefinedEh);
  EXPECT_EQ(Size.cx, TRecordingStyleServices::ElementSize - 2);
  EXPECT_EQ(Size.cy, TRecordingStyleServices::ElementSize + 1);
  // Drops whatever the size query recorded, leaving the two draws below as the whole log.
  Recording.Calls.clear();
  Painter.Draw(Bitmap.Canvas(), smstThemeDefinedEh, smUpEh, Rect(1, 2, 12, 16), Dark, Dark, Dark);
  Painter.Draw(Bitmap.Canvas(), smstThemeDefinedEh, smDownEh, Rect(1, 2, 12, 16), Dark, Dark, Dark);
  // Up and down share one part of the header element and differ in the state, 1 for up and 2 for
  // down, so the part is looked up once.
  const Integer Part = Recording.GetElementDetails(thHeaderSortArrowSortedUp).Part;
  EXPECT_EQ(Recording.Calls, QStringList({QStringLiteral("DrawElement(teHeader,%1,1,(1,2,12,16))").arg(Part),
                                          QStringLiteral("DrawElement(teHeader,%1,2,(1,2,12,16))").arg(Part)}));
}

TEST(TreeSignPainterEh, AreaWidthRoundsHalvesToEven) {
  TTreeSignPainterEh Painter;
  const struct {
    double Scale;
    Integer Width;
  } Cases[] = {{1.0, 18}, {1.25, 22}, {1.5, 27}, {2.0, 36}};
  for (const auto& C : Cases) EXPECT_EQ(Painter.GetTreeSignAreaWidth(nullptr, 20, C.Scale), C.Width) << C.Scale;
}

TEST(GridLibDrawStyleEh, ReplacingAPainterFreesTheOldOne) {
  TGridLibDrawStyleEh Style;
  TSortMarkerPainterEh* Held = Style.SortmarkerPainter();
  // Setting the painter already held must not free it. The ClassType call below would otherwise go
  // through a dead object.
  Style.SetSortmarkerPainter(Held);
  EXPECT_EQ(Style.SortmarkerPainter(), Held);
  EXPECT_EQ(Held->ClassType(), TSortMarkerPainterEh::StaticClass()) << "still usable";
  auto* Tree = new TTreeSignPainterEh;
  // The style takes over the new painter, which is why the test has no delete for it.
  Style.SetTreeSignPainter(Tree);
  EXPECT_EQ(Style.TreeSignPainter(), Tree);
  EXPECT_EQ(Style.TreeSignPainter()->GetTreeSignAreaWidth(nullptr, 0, 1.0), 18);
}

}  // namespace
