/*
 * Checks the shared list of named colour palettes: lookup by name and index, registering and
 * renaming, listing into strings, and applying one to a chart. The list is global state, so the
 * fixture takes the chart unit down and starts it again before each test. A last test runs the
 * base theme without a chart.
 */
#include "chartlib/chart/palettes.h"

#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "platform/rtl/stringlist.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

class PalettesTest : public PanelTest {
protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  // Every test starts from the built-in list.
  void SetUp() override {
    PanelTest::SetUp();
    // Start-ups are counted, so taking the unit down has to come first. Starting it first would
    // leave the count above zero, and a palette added by an earlier test would stay.
    FinalizeChartUnit();
    InitializeChartUnit();
  }
};

TEST_F(PalettesTest, BuiltInListIsFoundByNameAndIndex) {
  EXPECT_EQ(TColorPalettes::Count(), 23);
  struct Case {
    const char* Name;
    Integer Index;
  } Cases[] = {{"opera", 13}, {"Orvalis", 0}, {"Win. Vista", 11}, {"ACTIVITY", 22}, {"Unknown", -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TColorPalettes::IndexOf(C.Name), C.Index);
  }
  // Filled beforehand, so that leftover content would show in the size.
  TColorArray Colors{1};
  TColorPalettes::GetPalette(13, Colors);
  ASSERT_EQ(Colors.size(), 12u);
  EXPECT_EQ(Colors[0], TColor(0xA36644)) << "RGB 4466A3 keeps blue in the high byte";
  EXPECT_EQ(Colors[11], TColor(0xB4B4B4));
  TColorPalettes::GetPalette(8, Colors);
  EXPECT_EQ(Colors.size(), 25u);
  EXPECT_EQ(Colors[24], TColor(0xFF00CC));
  // 23 is one past the last entry, and entry 0 holds no colours of its own; in these cases the old
  // content is cleared too.
  for (Integer Index : {23, -1, 0}) {
    Colors = {1};
    TColorPalettes::GetPalette(Index, Colors);
    EXPECT_TRUE(Colors.empty()) << Index;
  }
}

TEST_F(PalettesTest, RegisteringReplacesByNameOrAppends) {
  TColorPalettes::RegisterPalette("WEB", {clRed, clGreen, clBlue});
  EXPECT_EQ(TColorPalettes::Count(), 23);
  TColorArray Colors;
  TColorPalettes::GetPalette(6, Colors);
  EXPECT_EQ(Colors, (TColorArray{clRed, clGreen, clBlue}));
  EXPECT_EQ(TColorPalettes::GetName(6), "Web") << "the name is kept";

  TColorPalettes::RegisterPalette("Mine", {clYellow});
  EXPECT_EQ(TColorPalettes::Count(), 24);
  TColorPalettes::SetName(23, "Ours");
  EXPECT_EQ(TColorPalettes::IndexOf("ours"), 23);
}

TEST_F(PalettesTest, AddToListsDefaultThenEveryName) {
  TStringList Items;
  TColorPalettes::AddTo(&Items, true);
  // "Default" takes the first line, so palette n stands on line n + 1: Opera, 13, is on 14.
  ASSERT_EQ(Items.Count(), 24);
  EXPECT_EQ(Items.Strings(0), "Default");
  EXPECT_EQ(Items.Strings(1), "Orvalis");
  EXPECT_EQ(Items.Strings(14), "Opera");
  EXPECT_EQ(Items.Strings(23), "Activity");
  Items.Clear();
  TColorPalettes::AddTo(&Items, false);
  EXPECT_EQ(Items.Strings(0), "Orvalis");
}

TEST_F(PalettesTest, ApplyingGivesAutomaticSeriesNewColoursOnly) {
  auto* Chart = new TTestAxisPanel(Form);
  Chart->SetColor(clWhite);
  auto* Automatic = new TChartSeries(Form);
  auto* Own = new TChartSeries(Form);
  // Setting a colour explicitly takes this series out of automatic colouring.
  Own->SetSeriesColor(clLime);
  Chart->AddSeries(Automatic);
  Chart->AddSeries(Own);
  // Adding the series may already have repainted, so the count starts again here.
  Chart->Repaints = 0;

  TColorPalettes::ApplyPalette(Chart, 13);
  EXPECT_EQ(Chart->ColorPalette.size(), 12u);
  EXPECT_EQ(Automatic->SeriesColor(), TColor(0xA36644));
  EXPECT_EQ(Own->SeriesColor(), clLime);
  EXPECT_GT(Chart->Repaints, 0);

  TColorPalettes::ApplyPalette(Chart, 0);
  EXPECT_TRUE(Chart->ColorPalette.empty());
  EXPECT_EQ(Automatic->SeriesColor(), TeeDefaultPalette[0]) << "the library's colours apply again";
}

TEST_F(PalettesTest, ThemeBaseKeepsItsChartAndDescribesItselfAsDefault) {
  TChartTheme Theme(nullptr);
  Theme.Apply();
  Theme.SetDefaultValues();
  EXPECT_EQ(Theme.Chart, nullptr);
  EXPECT_EQ(Theme.Description(), "Default");
}

}  // namespace
