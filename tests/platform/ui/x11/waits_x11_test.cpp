// The tests' own bounded wait on the real X11 platform: between its pump
// turns it runs a worker's synchronised calls as they come, so a worker that
// hands every step to the GUI thread is not held to one step a turn when it
// queues its next call a little late, as on a busy machine.
#include "platform/rtl/threads.h"
#include "tests/platform/ui/x11/x11fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace x11test;

// Hands Steps steps to the GUI thread, one synchronised call each, with a
// pause of a millisecond before each call.
class TLateStepper : public TThread {
public:
  explicit TLateStepper(int Steps) : TThread(/*CreateSuspended=*/true), FSteps(Steps) {}
  std::atomic<int> Served{0};

protected:
  void Execute() override {
    for (int I = 0; I < FSteps && !Terminated(); ++I) {
      Sleep(1);
      Synchronize(TThreadMethod([this] { ++Served; }));
    }
  }

private:
  const int FSteps;
};

class WaitsX11Test : public X11Fixture {};

}  // namespace

TEST_F(WaitsX11Test, AWorkersCallsRunDuringTheRestNotOneATurn) {
  constexpr int Steps = 400;
  auto* Worker = new TLateStepper(Steps);
  Worker->Start();
  int Turns = 0;
  const bool Done = waitUntil([&] {
    ++Turns;
    return Worker->Served == Steps;
  });
  Worker->Free();
  ASSERT_TRUE(Done);
  // a rest that only slept served one call a turn: Turns came to Steps
  EXPECT_LT(Turns, Steps / 2);
}
