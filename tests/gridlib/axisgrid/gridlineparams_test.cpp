// The axis grid's line parameters: data-line switches, the dark, bright and
// boundary colours by scheme and style.
#include "gridlib/axisgrid/gridlineparams.h"

#include "gridlib/base/colors.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/graphics/styles.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

using AxisGridLineParamsTest = AxisGridFixture;

// Params is the base class itself, made directly on the grid. It has no defaults to fall back on,
// so reading an unset value raises with the name of the method to supply.
TEST_F(AxisGridLineParamsTest, AClassWithoutDefaultsRaisesTheirTexts) {
  TDBAxisGridLineParamsEh Params(Grid);
  struct Case {
    // Wrapped in a function so that the raise happens inside the try block and not while the table
    // is built.
    std::function<void()> Call;
    const char* Text;
  };
  for (const Case& C : {Case{[&] { Params.DataHorzLines(); }, "Realize DefaultDataHorzLines in an inherited class"},
                        Case{[&] { Params.DataVertLines(); }, "Realize DefaultDataVertLines in an inherited class"},
                        Case{[&] { Params.GetActualColorScheme(); },
                             "Realize GetActualColorScheme in an inherited class"}}) {
    try {
      C.Call();
      // Reached only if the call returned normally; the failure is recorded and the remaining
      // cases still run.
      ADD_FAILURE() << "no raise for " << C.Text;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, C.Text);
    }
  }
}

// Horizontal lines change row heights, so they take a new layout;
// vertical ones only a repaint.
TEST_F(AxisGridLineParamsTest, DataLineSwitchesStoreAndRelayout) {
  TDBAxisGridLineParamsEh* Params = Grid->GridLineParams();
  // Counts the layouts an action causes, so each check stands apart from the layouts before it.
  const auto Layouts = [&](const std::function<void()>& Action) {
    const int Before = Grid->LayoutCount;
    Action();
    return Grid->LayoutCount - Before;
  };
  EXPECT_TRUE(Params->DataHorzLines());
  EXPECT_FALSE(Params->DataHorzLinesStored());
  // equal to the default, still stored
  EXPECT_GT(Layouts([&] { Params->SetDataHorzLines(true); }), 0);
  EXPECT_TRUE(Params->DataHorzLinesStored());
  // The value is already stored and equal, so nothing changes and no layout is due.
  EXPECT_EQ(Layouts([&] { Params->SetDataHorzLines(true); }), 0);
  EXPECT_GT(Layouts([&] { Params->SetDataHorzLines(false); }), 0);
  EXPECT_FALSE(Params->DataHorzLines());
  // Dropping the stored flag brings back the default of true. The visible value changes from
  // false, so the rows need a new layout.
  EXPECT_GT(Layouts([&] { Params->SetDataHorzLinesStored(false); }), 0);
  EXPECT_TRUE(Params->DataHorzLines());

  // The value does change and is stored, yet the layout count stays the same.
  EXPECT_EQ(Layouts([&] { Params->SetDataVertLines(false); }), 0);
  EXPECT_FALSE(Params->DataVertLines());
  EXPECT_TRUE(Params->DataVertLinesStored());
}

TEST_F(AxisGridLineParamsTest, DarkColourBySchemeAndStyle) {
  TDBAxisGridLineParamsEh* Params = Grid->GridLineParams();
  TRecordingStyleServices Styles;
  struct Case {
    TDBGridLinesColorSchemeEh Scheme;
    bool Styled;
    bool Custom;
    TColor Expected;
  };
  const TColor Border = TRecordingStyleServices::ElementColorOf(ecBorderColor);
  const TColor EdgeFill = TRecordingStyleServices::ElementColorOf(ecEdgeFillColor);
  // Without style services each scheme has a fixed colour. With them, classic takes a system
  // colour and themed the edge fill of a style element. An active custom style gives its border
  // colour, here even under the flat scheme.
  for (const Case& C : {Case{glcsFlatEh, false, false, TColor(0x808080)},
                        Case{glcsThemedEh, false, false, TColor(0xB8C7CB)},
                        Case{glcsClassicEh, false, false, clBlack}, Case{glcsDefaultEh, false, false, clBlack},
                        Case{glcsClassicEh, true, false, cl3DDkShadow}, Case{glcsThemedEh, true, false, EdgeFill},
                        Case{glcsFlatEh, true, true, Border}}) {
    Params->SetColorScheme(C.Scheme);
    Styles.CustomStyleActive = C.Custom;
    // The style services are global, so each case installs its own and puts the old ones back
    // before the next.
    TCustomStyleServices* Old = SetStyleServices(C.Styled ? &Styles : nullptr);
    EXPECT_EQ(Params->GetDarkColor(), C.Expected) << int(C.Scheme) << C.Styled << C.Custom;
    SetStyleServices(Old);
  }
  // before version 6 the themed scheme has no header colour to read
  TWin32Version Old5;
  Old5.MajorVersion = 5;
  // The pretended version 5 holds until the end of the test.
  TWin32VersionScope Version(Old5);
  Params->SetColorScheme(glcsThemedEh);
  TCustomStyleServices* Old = SetStyleServices(&Styles);
  Styles.CustomStyleActive = false;
  // The same colour as the themed case without services, although services are installed now.
  EXPECT_EQ(Params->GetDarkColor(), TColor(0xB8C7CB));
  // A colour set explicitly wins over scheme and version.
  Params->SetDarkColor(clRed);
  EXPECT_EQ(Params->GetDarkColor(), clRed);
  SetStyleServices(Old);
}

TEST_F(AxisGridLineParamsTest, BrightColourByStyle) {
  TDBAxisGridLineParamsEh* Params = Grid->GridLineParams();
  // Read before any services are installed, as the value the flat scheme must still give once they
  // are.
  const TColor Plain = Params->GetBrightColor();
  TRecordingStyleServices Styles;
  TCustomStyleServices* Old = SetStyleServices(&Styles);
  Params->SetColorScheme(glcsThemedEh);
  EXPECT_EQ(Params->GetBrightColor(), clBtnFace);
  Params->SetColorScheme(glcsFlatEh);
  EXPECT_EQ(Params->GetBrightColor(), Plain);
  Styles.CustomStyleActive = true;
  // The scheme is still flat, so the border colour shows that a custom style comes before the
  // scheme.
  EXPECT_EQ(Params->GetBrightColor(), TRecordingStyleServices::ElementColorOf(ecBorderColor));
  Params->SetBrightColor(clLime);
  EXPECT_EQ(Params->GetBrightColor(), clLime);
  // Styles is a local, so the global pointer must be set back before it is destroyed.
  SetStyleServices(Old);
}

// An explicit boundary colour comes first, then the darker of the vertical and horizontal colours,
// and the dark colour when neither is set.
TEST_F(AxisGridLineParamsTest, BoundaryColour) {
  TDBAxisGridLineParamsEh* Params = Grid->GridLineParams();
  Params->SetColorScheme(glcsFlatEh);
  EXPECT_EQ(Params->DataBoundaryColor(), TColor(0x808080));  // both unset: the dark colour
  Params->SetDataVertColor(clRed);
  Params->SetDataHorzColor(clNavy);
  EXPECT_EQ(Params->DataBoundaryColor(), DarkerOfColorsEh(clRed, clNavy));
  // clNone counts as a colour that was set: it goes into the comparison like any other.
  Params->SetDataVertColor(clNone);
  Params->SetDataHorzColor(clNone);
  EXPECT_EQ(Params->DataBoundaryColor(), DarkerOfColorsEh(clNone, clNone));
  Params->SetDataBoundaryColor(clGreen);
  EXPECT_EQ(Params->DataBoundaryColor(), clGreen);
}

}  // namespace
