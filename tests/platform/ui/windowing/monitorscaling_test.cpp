// Sizes follow the monitor a window is on.
#include "platform/ui/windowing/monitorscaling.h"

#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"

#include <gtest/gtest.h>

namespace {

// Sets up two monitors side by side, 96 PPI from x = 0 and 144 PPI from x = 1920, for each test.
// The monitor list and the forms are global state, so TearDown puts both back.
class MonitorScalingTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeForms();
    test::SetMonitors({{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true},
                       {TRect(1920, 0, 3840, 1080), TRect(1920, 0, 3840, 1080), 144, 0, 0, false}});
  }
  void TearDown() override {
    test::SetMonitors({});
    FinalizeForms();
    test::ResetQueue();
  }
};

// One form is moved between the monitors and asked again each time. At 144 PPI values grow by 144
// / 96 = 1.5, so 12 becomes 18. At x = 1800 the form reaches to 2100, with 120 pixels on the first
// monitor and 180 on the second, and the larger part decides.
TEST_F(MonitorScalingTest, MetricsAndValuesFollowTheWindowsMonitor) {
  auto* F = new TForm(Application);
  F->SetBounds(100, 100, 300, 200);
  struct Case {
    const char* Name;
    TPoint Place;
    Integer ScrollWidth, Scaled12, Scaled11;
  } Cases[] = {
      {"96 PPI monitor", {100, 100}, 17, 12, 11},
      // 25.5 and 16.5 round away from zero
      {"144 PPI monitor", {2200, 100}, 26, 18, 17},
      {"mostly on the 144 PPI one", {1800, 100}, 26, 18, 17},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    F->SetBounds(C.Place.X, C.Place.Y, 300, 200);
    const gdi::HWND W = F->Handle();
    EXPECT_EQ(GetSystemMetricsForWindow(SM_CXVSCROLL, W), C.ScrollWidth);
    EXPECT_EQ(ScaleValueForWindow(12, W), C.Scaled12);
    EXPECT_EQ(ScaleValueForWindow(11, W), C.Scaled11);
    EXPECT_EQ(GetSystemMetricsForWindow(SM_CXSCREEN, W), ScreenMetrics().Width) << "the screen size is not scaled";
  }
  // no window: the screen's own setting
  EXPECT_EQ(GetSystemMetricsForWindow(SM_CXVSCROLL, nullptr), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(ScaleValueForWindow(12, nullptr), 12);
}

TEST_F(MonitorScalingTest, WithoutTheWindowingUnitTheScreenSettingHolds) {
  auto* F = new TForm(Application);
  F->SetBounds(2200, 100, 300, 200);
  const gdi::HWND W = F->Handle();
  // W outlives its form on purpose: the handle is then only a number, and the unscaled 17 must
  // come back although the form stood on the 144 PPI monitor.
  F->Free();
  FinalizeForms();
  EXPECT_EQ(GetSystemMetricsForWindow(SM_CXVSCROLL, W), 17);
  // Pairs with the FinalizeForms call that TearDown still makes.
  InitializeForms();
}

}  // namespace
