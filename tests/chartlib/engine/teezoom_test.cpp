/*
 * Checks the zoom settings object and the geometry of its drag rectangle without drawing a chart.
 * The settings tests cover defaults, what is stored, copying and history. The geometry tests set
 * the corners X0, Y0 and X1, Y1, run one correction and compare the result. Pen and brush are made
 * on first access, so HasPen and HasBrush have to be asked before Pen() or Brush() is called.
 */
#include "chartlib/engine/teezoom.h"

#include "platform/rtl/typinfo.h"

#include "tests/chartlib/engine/enginefixture.h"
#include "tests/platform/ui/formfixture.h"

namespace {

class ZoomTest : public EngineTest {};

TEST_F(ZoomTest, ANewZoomHasItsDefaultsAndMakesPenAndBrushOnFirstUse) {
  TTeeZoom Z;
  EXPECT_TRUE(Z.Allow());
  EXPECT_FALSE(Z.Animated());
  EXPECT_EQ(Z.AnimatedSteps(), 8);
  EXPECT_EQ(Z.Direction(), tzdBoth);
  EXPECT_FALSE(Z.FullRepaint());
  EXPECT_FALSE(Z.History());
  EXPECT_FALSE(Z.KeepAspectRatio());
  EXPECT_TRUE(Z.KeyShift().Empty());
  EXPECT_EQ(Z.MinimumPixels(), 16);
  EXPECT_EQ(Z.MouseButton(), mbLeft);
  EXPECT_EQ(Z.MouseWheel(), pmwNone);
  EXPECT_FALSE(Z.UpLeftZooms());
  EXPECT_FALSE(Z.Active());

  EXPECT_FALSE(Z.HasBrush());
  EXPECT_FALSE(Z.HasPen());
  EXPECT_EQ(Z.Brush()->Color(), clWhite);
  EXPECT_EQ(Z.Brush()->Style(), bsClear);
  EXPECT_EQ(Z.Pen()->Color(), clSilver);
  EXPECT_EQ(Z.Pen()->Width(), 3);
  EXPECT_EQ(Z.Pen()->EndStyle(), esFlat);
  ExpectPublishedOnceAtDefaults(&Z, {"Allow", "MinimumPixels", "Pen", "UpLeftZooms"});
  ExpectPublishedOnceAtDefaults(Z.Brush(), {"Style"});
  EXPECT_FALSE(IsStoredProp(Z.Brush(), QStringLiteral("Color")));
  ExpectPublishedOnceAtDefaults(Z.Pen(), {"EndStyle"});
  EXPECT_FALSE(IsStoredProp(Z.Pen(), QStringLiteral("Color")));
  EXPECT_FALSE(IsStoredProp(Z.Pen(), QStringLiteral("Width")));
  EXPECT_FALSE(IsStoredProp(Z.Pen(), QStringLiteral("EndStyle")));

  // the pen's colour is written once it differs from its default colour
  Z.Pen()->SetColor(clRed);
  EXPECT_TRUE(IsStoredProp(Z.Pen(), QStringLiteral("Color")));
  // Storing compares with DefaultColor, not with a fixed colour: once the default is red too, the
  // red pen is no longer written.
  Z.Pen()->DefaultColor = clRed;
  EXPECT_FALSE(IsStoredProp(Z.Pen(), QStringLiteral("Color")));
}

TEST_F(ZoomTest, AssignCopiesTheSettingsButThreeAndNilPartsAreMadeAgain) {
  TTeeZoom Source, Target;
  Source.SetAllow(false);
  Source.SetAnimated(true);
  Source.SetAnimatedSteps(3);
  Source.SetDirection(tzdVertical);
  Source.SetFullRepaint(true);
  Source.SetKeepAspectRatio(true);
  Source.SetKeyShift(TShiftState{ssShift});
  Source.SetMouseButton(mbRight);
  Source.Pen()->SetColor(clRed);
  Source.SetMinimumPixels(40);
  Source.SetMouseWheel(pmwInverted);
  Source.SetUpLeftZooms(true);
  // Gives the target a brush of its own, so the test can show that copying from a source without
  // one removes it.
  Target.Brush()->SetColor(clBlue);

  Target.Assign(&Source);
  EXPECT_FALSE(Target.Allow());
  EXPECT_TRUE(Target.Animated());
  EXPECT_EQ(Target.AnimatedSteps(), 3);
  EXPECT_EQ(Target.Direction(), tzdVertical);
  EXPECT_TRUE(Target.FullRepaint());
  EXPECT_TRUE(Target.KeepAspectRatio());
  EXPECT_EQ(Target.KeyShift(), TShiftState{ssShift});
  EXPECT_EQ(Target.MouseButton(), mbRight);
  EXPECT_EQ(Target.Pen()->Color(), clRed);
  // Must come before the Brush() call on the next line, which makes a new one.
  EXPECT_FALSE(Target.HasBrush()) << "the source had none";
  EXPECT_EQ(Target.Brush()->Color(), clWhite) << "made again with its defaults";
  // The last three keep the target's own values, although the source had 40, pmwInverted and true.
  EXPECT_EQ(Target.MinimumPixels(), 16);
  EXPECT_EQ(Target.MouseWheel(), pmwNone);
  EXPECT_FALSE(Target.UpLeftZooms());

  Target.SetPen(nullptr);
  EXPECT_FALSE(Target.HasPen());
  TTeePanning Other;
  // A different class is passed over without changing the target, so Allow is still the false
  // copied earlier.
  Target.Assign(&Other);  // ignored
  EXPECT_FALSE(Target.Allow());
}

TEST_F(ZoomTest, SwitchingHistoryOffEmptiesIt) {
  TTeeZoom Z;
  Z.SetHistory(true);
  Z.AxesHistory().push_back(std::make_unique<TZoomSnapshot>());
  EXPECT_EQ(Z.AxesHistory().front()->AxesMinMax.size(), 8u);
  Z.SetHistory(false);
  EXPECT_TRUE(Z.AxesHistory().empty());
}

// The side too short for the chart's ratio is lengthened. At 200 x 100 the ratio is 2, so a drag
// of 50 x 50 becomes 100 x 50, while 300 x 50 is already too wide and gets a height of 300 / 2 =
// 150. Signs are kept, so a drag up and left stays one. A drag with no height collapses to the
// starting point.
TEST_F(ZoomTest, AspectRatioCorrectionFollowsTheChartRectangle) {
  struct Case {
    const char* Name;
    TRect R;
    TPoint Mouse;
    TPoint Corrected;
  } Cases[] = {
      {"wide chart, square drag", {0, 0, 200, 100}, {50, 50}, {100, 50}},
      {"wide chart, flat drag", {0, 0, 200, 100}, {300, 50}, {300, 150}},
      {"up and left", {0, 0, 200, 100}, {-50, -50}, {-100, -50}},
      {"no height counts as square", {0, 0, 200, 0}, {40, 10}, {40, 40}},
      {"no width counts as square", {0, 0, 0, 100}, {40, 10}, {40, 40}},
      {"no vertical drag", {0, 0, 200, 100}, {60, 0}, {0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTeeZoom Z;
    // Starting at the origin makes the corrected corner equal to the size of the drag.
    Z.Activate(0, 0);
    Z.CorrectAspectRatio(C.R, C.Mouse.X, C.Mouse.Y);
    EXPECT_EQ((TPoint{Z.X1, Z.Y1}), C.Corrected);
  }
}

TEST_F(ZoomTest, CheckOrdersTheCorners) {
  TTeeZoom Z;
  // X is reversed and Y already in order, which shows that each axis is swapped on its own.
  Z.X0 = 50, Z.Y0 = 5, Z.X1 = 10, Z.Y1 = 40;
  Z.Check();
  EXPECT_EQ(TRect(Z.X0, Z.Y0, Z.X1, Z.Y1), TRect(10, 5, 50, 40));
}

}  // namespace
