#include "chartlib/engine/teecpu.h"

#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr char16_t ProcessorKey[] = u"\\Hardware\\Description\\System\\CentralProcessor\\0";

bool leaf1EdxBit(int Bit) { return (CpuIdLeaf(1).Edx >> Bit & 1) != 0; }

// One value of the processor key, or Default when the key or value is
// missing or of another type.
template <class T, class Read>
T processorValue(const T& Default, Read ReadValue) {
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!Reg.OpenKeyReadOnly(String::fromUtf16(ProcessorKey))) return Default;
  try {
    return ReadValue(Reg);
  } catch (const ERegistryException&) {
    return Default;
  }
}

// The state the workers of one ParallelFor share.
class TParallelGroup {
public:
  TParallelGroup(Integer AMin, Integer AMax, const TParallelProc& AProc) : FMax(AMax), FProc(AProc), FNext(AMin) {}

  // Count workers, worker i starting with nMin + i; returns when all have
  // ended, raising the first exception one of them met.
  void Run(Integer Count) {
    const Integer First = FNext;
    FNext = First + Count;  // the first indexes are handed out below
    std::vector<std::thread> Workers;
    Workers.reserve(size_t(Count));
    for (Integer I = 0; I < Count; ++I) Workers.emplace_back([this, Index = First + I] { work(Index); });
    for (std::thread& W : Workers) W.join();
    if (FError) std::rethrow_exception(FError);
  }

private:
  void work(Integer Index) {
    try {
      // 64-bit counter: handing out past the largest Integer cannot wrap
      for (Int64 I = Index; I <= FMax; I = FNext.fetch_add(1, std::memory_order_relaxed)) FProc(Integer(I));
    } catch (...) {
      const std::lock_guard Guard(FErrorLock);
      if (!FError) FError = std::current_exception();
    }
  }

  const Int64 FMax;
  const TParallelProc& FProc;
  std::atomic<Int64> FNext;
  std::mutex FErrorLock;
  std::exception_ptr FError;
};

}  // namespace

bool TTeeCPU::HasSSE() { return leaf1EdxBit(25); }
bool TTeeCPU::HasSSE2() { return leaf1EdxBit(26); }
bool TTeeCPU::HasMMX() { return leaf1EdxBit(23); }

bool TTeeCPU::HasAVX() {
  if (CpuIdLeaf(0).Eax < 1) return false;
  constexpr Cardinal SavedStateAndAVX = 1u << 27 | 1u << 28;
  constexpr UInt64 SSEAndAVXStates = 0b110;
  return (CpuIdLeaf(1).Ecx & SavedStateAndAVX) == SavedStateAndAVX && (XGetBV0() & SSEAndAVXStates) == SSEAndAVXStates;
}

Integer TTeeCPU::NumberOfProcessors() {
  const std::optional<UInt64> Mask = ProcessAffinityMask();
  if (!Mask) return TThread::ProcessorCount();
  return std::popcount(*Mask & 0xFFFFFFFFu);
}

String TTeeCPU::Identifier() {
  return processorValue(String(), [](TRegistry& R) { return R.ReadString(QStringLiteral("Identifier")); });
}

String TTeeCPU::Name() {
  return processorValue(String(), [](TRegistry& R) { return R.ReadString(QStringLiteral("ProcessorNameString")); });
}

Integer TTeeCPU::Speed() {
  return processorValue(Integer(0), [](TRegistry& R) { return R.ReadInteger(QStringLiteral("~MHz")); });
}

Integer TTeeCPU::TotalMemoryAllocated() {
  return Integer(std::min<UInt64>(AllocatedMemoryBytes(), UInt64(std::numeric_limits<Integer>::max())));
}

void TTeeCPU::ParallelFor(Integer nMin, Integer nMax, Integer nThreads, const TParallelProc& AProc, TThreadPriority) {
  if (nMax < nMin) return;
  if (nThreads <= 1) {
    for (Int64 I = nMin; I <= nMax; ++I) AProc(Integer(I));
    return;
  }
  // workers past the range would start beyond it and run nothing
  TParallelGroup Group(nMin, nMax, AProc);
  Group.Run(Integer(std::min<Int64>(nThreads, Int64(nMax) - nMin + 1)));
}

void TTeeCPU::ParallelFor(Integer nMin, Integer nMax, const TParallelProc& AProc) {
  ParallelFor(nMin, nMax, NumberOfProcessors(), AProc, tpNormal);
}
