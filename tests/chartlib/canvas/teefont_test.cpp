/*
 * Exercises the chart font's settings, change events and streaming. A test that cares about
 * notifications passes a counter's event to the constructor and compares its count around a
 * setter; the others pass null. Streaming is checked in two ways: by the list of properties that
 * would be written, and by copying one font through a stream into a fresh one. One table drives
 * the same extreme heights through setters, stored properties and assignment.
 */
#include "chartlib/canvas/teefont.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/chartlib/canvas/changecounter.h"
#include "tests/chartlib/canvas/streamhost.h"

#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/fontmap.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

using TeeFontTest = CanvasTest;

TEST_F(TeeFontTest, DefaultFontStreamsNeitherNameHeightColourNorStyle) {
  TTeeFont F(nullptr);
  EXPECT_EQ(F.Name(), "Arial");
  EXPECT_EQ(F.Size(), 8);
  EXPECT_EQ(F.Color(), clBlack);
  EXPECT_TRUE(StreamedProperties(&F).isEmpty());
  F.SetSize(12);
  F.SetStyle({fsBold});
  F.SetName("Tahoma");
  const QStringList Props = StreamedProperties(&F);
  // 12 points are 12 * 96 / 72 = 16 pixels; the minus sign marks a height taken from a point size.
  EXPECT_TRUE(Props.contains("Height = -16"));
  EXPECT_TRUE(Props.contains("Name = 'Tahoma'"));
  EXPECT_TRUE(Props.contains("Style = [fsBold]"));
  F.Shadow()->SetHorizSize(2);
  // Height is in whole pixels, so 12.5 points (16.67 pixels) survive the copy only through the
  // streamed fraction.
  F.SetSizeFloat(12.5f);
  TTeeFont Back(nullptr);
  StreamCopy(&F, &Back);
  EXPECT_EQ(Back.Name(), "Tahoma");
  EXPECT_FLOAT_EQ(Back.SizeFloat(), 12.5f);
  EXPECT_EQ(Back.Style(), TFontStyles{fsBold});
  ASSERT_TRUE(Back.HasShadow());
  EXPECT_EQ(Back.Shadow()->HorizSize(), 2);
}

TEST_F(TeeFontTest, SizeFloatKeepsTheFractionAndFiresOnlyOnTheIntegerPart) {
  TChangeCounter Changes;
  TTeeFont F(Changes.Event());
  F.SetSizeFloat(10.5f);
  EXPECT_EQ(F.Size(), 10);
  EXPECT_FLOAT_EQ(F.SizeFloat(), 10.5f);
  // Taken as a baseline because the first change may fire more than once; 10.25 has the same whole
  // part, 10, so it must add nothing.
  const int After = Changes.Count;
  EXPECT_GT(After, 0);
  F.SetSizeFloat(10.25f);
  EXPECT_FLOAT_EQ(F.SizeFloat(), 10.25f);
  EXPECT_EQ(Changes.Count, After);
  EXPECT_TRUE(StreamedProperties(&F).contains("SizeFloat = 10.25"));
}

// A chart font's height is a pixel size like any other a chart stores: every
// route to it holds it within the canvas' reach, keeping its sign (a size
// of 1e9 once overflowed the sums that place a text's shadow), and fires
// once; an ordinary size is kept as asked.
TEST_F(TeeFontTest, EveryRouteHoldsTheHeightWithinReach) {
  struct Route {
    const char* Name;
    std::function<void(TTeeFont&, Int64)> Set;
    bool InPoints;   // a size: the height takes the other sign
    Integer Reach;   // the largest height the route gives
  } const Routes[] = {
      {"stored Height", [](TTeeFont& F, Int64 V) { SetOrdProp(&F, GetPropInfo(&F, "Height"), V); }, false,
       TeeMaxPixel},
      {"stored Size", [](TTeeFont& F, Int64 V) { SetOrdProp(&F, GetPropInfo(&F, "Size"), V); }, true, TeeMaxPixel},
      // the fraction's route stops at the largest font the platform draws
      {"stored SizeFloat", [](TTeeFont& F, Int64 V) { SetFloatProp(&F, GetPropInfo(&F, "SizeFloat"), double(V)); },
       true, -MulDiv(-MaxFontHeight, 96, 72)},
      {"SetHeight", [](TTeeFont& F, Int64 V) { F.SetHeight(Integer(V)); }, false, TeeMaxPixel},
      {"SetSize", [](TTeeFont& F, Int64 V) { F.SetSize(Integer(V)); }, true, TeeMaxPixel},
      {"a platform font assigned",
       [](TTeeFont& F, Int64 V) {
         TFont Plain;
         Plain.SetHeight(Integer(V));
         F.Assign(&Plain);
       },
       false, TeeMaxPixel},
  };
  for (const Route& R : Routes) {
    // INT32_MIN is among the values because its negation does not fit 32 bits, and a size changes
    // sign on its way to a height.
    for (const Int64 V : {Int64(INT32_MIN), Int64(-1000000000), Int64(1000000000), Int64(INT32_MAX)}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(R.Name).arg(V).toStdString());
      TChangeCounter Changes;
      TTeeFont F(Changes.Event());
      R.Set(F, V);
      // A size of -1000000000 gives a positive height, since a negative V and a true InPoints
      // cancel; the same number given as a height stays negative.
      EXPECT_EQ(F.Height(), ((V < 0) != R.InPoints ? -1 : 1) * R.Reach);
      EXPECT_EQ(Changes.Count, 1);
    }
    TTeeFont F(nullptr);
    R.Set(F, R.InPoints ? 12 : -16);
    EXPECT_EQ(F.Height(), -16) << R.Name;
  }
}

TEST_F(TeeFontTest, AssigningAFontWithoutAShadowRemovesIt) {
  TTeeFont Source(nullptr), Target(nullptr);
  Target.Shadow()->SetHorizSize(3);
  Source.SetInterCharSize(2);
  Source.Emboss()->Show();
  Source.SetColor(clRed);
  // Assign makes the optional parts match the source: the target's shadow goes, while the source's
  // emboss appears.
  Target.Assign(&Source);
  EXPECT_FALSE(Target.HasShadow());
  ASSERT_TRUE(Target.HasEmboss());
  EXPECT_TRUE(Target.Emboss()->Visible());
  EXPECT_EQ(Target.InterCharSize(), 2);
  EXPECT_EQ(Target.Color(), clRed);
}

TEST_F(TeeFontTest, InitColorSetsTheDefaultSilently) {
  TChangeCounter Changes;
  TTeeFont F(Changes.Event());
  // InitColor moves the value and its streaming default together, so white is not written although
  // a new font is black; the brush colour follows.
  F.InitColor(clWhite);
  EXPECT_EQ(F.Color(), clWhite);
  EXPECT_EQ(F.Brush()->Color(), clWhite);
  EXPECT_EQ(Changes.Count, 0);
  EXPECT_TRUE(StreamedProperties(&F).isEmpty());
  F.SetQuality(tee::fqClearType);
  EXPECT_EQ(StreamedProperties(&F), QStringList({"Quality = fqClearType"}));
}

}  // namespace
