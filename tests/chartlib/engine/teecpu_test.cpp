/*
 * Checks the processor helpers of TTeeCPU: the parallel loop, the instruction set flags, the
 * processor count, the identification strings and the memory total. The loop tests hand
 * ParallelFor a body that logs index and thread under a lock, then compare the log once the call
 * has returned. The other tests put made-up processor answers in place through a TCpuAnswersScope
 * and ask TTeeCPU while that scope is alive, so the results do not depend on the machine running
 * them.
 */
#include "chartlib/engine/teecpu.h"

#include "platform/os/sysinfo.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/engine/enginefixture.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using TeeCPUTest = EngineTest;

// Every call of a loop body: its index and the thread it ran on.
struct TLoopLog {
  // Guards Calls while workers append. The readers below take no lock, so they may run only after
  // ParallelFor has returned.
  std::mutex Lock;
  std::vector<std::pair<Integer, std::thread::id>> Calls;

  // The returned body captures this, so the log has to outlive the loop that runs it.
  TParallelProc Body() {
    return [this](Integer Index) {
      const std::lock_guard Guard(Lock);
      Calls.emplace_back(Index, std::this_thread::get_id());
    };
  }
  // A multiset keeps duplicates, so an index that ran twice makes the comparison fail just as a
  // missing one does.
  std::multiset<Integer> Indexes() const {
    std::multiset<Integer> R;
    for (const auto& C : Calls) R.insert(C.first);
    return R;
  }
  // The first index each thread ran.
  std::set<Integer> FirstIndexes() const {
    // try_emplace ignores a thread already present. A thread appends its own calls in order, so
    // the entry kept is the first index it ran.
    std::map<std::thread::id, Integer> First;
    for (const auto& C : Calls) First.try_emplace(C.second, C.first);
    std::set<Integer> R;
    for (const auto& F : First) R.insert(F.second);
    return R;
  }
};

// Both ends are included, and From above To gives an empty set.
std::multiset<Integer> range(Integer From, Integer To) {
  std::multiset<Integer> R;
  for (Integer I = From; I <= To; ++I) R.insert(I);
  return R;
}

TEST_F(TeeCPUTest, ParallelForRunsEveryIndexOnce) {
  struct Case {
    Integer Min, Max, Threads;
    std::multiset<Integer> Expected;
  } Cases[] = {
      {5, 4, 4, {}},
      {0, 0, 1, {0}},
      {0, 9, 4, range(0, 9)},
      {0, 1, 4, {0, 1}},
      {10, 12, 2, {10, 11, 12}},
      {3, 5, 0, {3, 4, 5}},   // a count below 1 runs on the caller as one thread
      {3, 5, -2, {3, 4, 5}},
      {0, 999, 8, range(0, 999)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " on " << C.Threads);
    TLoopLog Log;
    TTeeCPU::ParallelFor(C.Min, C.Max, C.Threads, Log.Body(), tpHigher);
    EXPECT_EQ(Log.Indexes(), C.Expected);
    if (C.Threads <= 1) {
      for (const auto& Call : Log.Calls) EXPECT_EQ(Call.second, std::this_thread::get_id());
    }
  }
}

TEST_F(TeeCPUTest, WorkersStartOnTheFirstIndexesOffTheCallingThread) {
  TLoopLog Log;
  TTeeCPU::ParallelFor(0, 9, 4, Log.Body(), tpNormal);
  // Four workers on 0..9 must begin with 0, 1, 2 and 3, one each. Which worker takes the later
  // indexes is left open.
  EXPECT_EQ(Log.FirstIndexes(), (std::set<Integer>{0, 1, 2, 3}));
  for (const auto& Call : Log.Calls) EXPECT_NE(Call.second, std::this_thread::get_id());
}

TEST_F(TeeCPUTest, AWorkersExceptionReachesTheCallerAfterTheRestIsDone) {
  TLoopLog Log;
  const TParallelProc Record = Log.Body();
  const TParallelProc Body = [&Record](Integer Index) {
    // Thrown before Record, so index 2 is the one index that leaves no entry in the log.
    if (Index == 2) throw EConvertError("bad index 2");
    Record(Index);
  };
  EXPECT_RAISES(TTeeCPU::ParallelFor(0, 99, 4, Body, tpNormal), EConvertError, "bad index 2");
  // The other 99 indexes must have run by the time the exception arrives here.
  std::multiset<Integer> Expected = range(0, 99);
  Expected.erase(2);
  EXPECT_EQ(Log.Indexes(), Expected);
}

TEST_F(TeeCPUTest, InstructionSetFlagsFromTheProcessorAnswers) {
  constexpr Cardinal MMX = 1u << 23, SSE = 1u << 25, SSE2 = 1u << 26;
  constexpr Cardinal SavedState = 1u << 27, AVX = 1u << 28;
  struct Case {
    const char* Name;
    Cardinal MaxLeaf, Ecx, Edx;
    UInt64 XCR0;
    bool HasSSE2, HasAVX;
  } Cases[] = {
      {"SSE2 without AVX", 1, 0, MMX | SSE | SSE2, 0, true, false},
      {"AVX enabled", 1, SavedState | AVX, SSE2, 0b111, true, true},
      {"AVX states not enabled", 1, SavedState | AVX, SSE2, 0b001, true, false},
      {"AVX without the saved-state bit", 1, AVX, SSE2, 0b111, true, false},
      {"no leaf 1", 0, SavedState | AVX, SSE2, 0b111, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The leaf's fields follow the register order EAX, EBX, ECX, EDX. HasAVX needs leaf 1, both
    // ECX bits and the enabled states in XCR0 together; dropping one of them turns it false.
    const TCpuAnswersScope Scope({.Leaf0 = TCpuIdLeaf{C.MaxLeaf}, .Leaf1 = TCpuIdLeaf{0, 0, C.Ecx, C.Edx},
                                  .XCR0 = C.XCR0});
    EXPECT_EQ(TTeeCPU::HasSSE2(), C.HasSSE2);
    EXPECT_EQ(TTeeCPU::HasAVX(), C.HasAVX);
    EXPECT_EQ(TTeeCPU::HasMMX(), (C.Edx & MMX) != 0);
    EXPECT_EQ(TTeeCPU::HasSSE(), (C.Edx & SSE) != 0);
  }
}

TEST_F(TeeCPUTest, ProcessorCountFromTheAffinityMask) {
  {
    // 0b1010 has two bits set, hence two processors.
    const TCpuAnswersScope Two({.AffinityMask = std::optional<UInt64>(0b1010)});
    EXPECT_EQ(TTeeCPU::NumberOfProcessors(), 2);
  }
  {
    // Bits 40 and 0 are set; bit 40 lies above the lowest 32, which leaves one.
    const TCpuAnswersScope HighOnly({.AffinityMask = std::optional<UInt64>(UInt64(1) << 40 | 1)});
    EXPECT_EQ(TTeeCPU::NumberOfProcessors(), 1) << "only the lowest 32 processors count";
  }
  const TCpuAnswersScope Unreadable({.AffinityMask = std::optional<UInt64>()});
  EXPECT_EQ(TTeeCPU::NumberOfProcessors(), TThread::ProcessorCount());
}

TEST_F(TeeCPUTest, ProcessorKeyAndMemory) {
  {
    const TCpuAnswersScope NoKey({.CpuInfo = String()});
    EXPECT_EQ(TTeeCPU::Identifier(), "");
    EXPECT_EQ(TTeeCPU::Name(), "");
    EXPECT_EQ(TTeeCPU::Speed(), 0);
  }
  // 5 * 2^32 bytes does not fit an Integer, and its low 32 bits are all zero, so a plain cut would
  // report 0.
  const TCpuAnswersScope Amd({.AllocatedBytes = UInt64(5) << 32,
                              .CpuInfo = "vendor_id : AuthenticAMD\ncpu family : 23\nmodel : 49\n"
                                         "model name : Test Processor\nstepping : 0\ncpu MHz : 2200.000\n"});
  EXPECT_EQ(TTeeCPU::Identifier(), "AMD64 Family 23 Model 49 Stepping 0");
  EXPECT_EQ(TTeeCPU::Name(), "Test Processor");
  EXPECT_EQ(TTeeCPU::Speed(), 2200);
  EXPECT_EQ(TTeeCPU::TotalMemoryAllocated(), std::numeric_limits<Integer>::max()) << "clamped, not wrapped";
}

}  // namespace
