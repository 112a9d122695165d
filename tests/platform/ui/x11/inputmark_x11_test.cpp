// The input mark on the real X11 platform: Qt reads it behind the events
// sent before it, and a wait for it gives up after its patience on the
// installed clock, whatever the wall clock does meanwhile.
#include "platform/rtl/clock.h"
#include "tests/platform/ui/x11/x11fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

class InputMarkX11Test : public X11Fixture {};

TEST_F(InputMarkX11Test, AMarkUnreadIsOverdueOnlyAfterItsPatienceOnTheInstalledClock) {
  TManualClock Clock(0, 1000);
  const TClockScope Installed(Clock);
  const std::uint32_t Mark = ui_detail::SendInputMark();
  ASSERT_NE(Mark, 0u);
  // Qt reads the mark only when it is let run.
  EXPECT_FALSE(ui_detail::InputMarkReached(Mark));
  EXPECT_FALSE(ui_detail::InputMarkOverdue(Mark));
  Clock.Advance(ui_detail::InputMarkPatience - 1);
  EXPECT_FALSE(ui_detail::InputMarkOverdue(Mark));
  Clock.Advance(1);
  EXPECT_TRUE(ui_detail::InputMarkOverdue(Mark));
  EXPECT_TRUE(waitUntil([Mark] { return ui_detail::InputMarkReached(Mark); }));
}

}  // namespace
