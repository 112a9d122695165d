// The processor query and the parallel loop of the chart engine.
//
// The instruction-set flags, the processor count and the memory total come
// from the platform's processor seam (platform/os/sysinfo.h); the name,
// identifier and speed from the machine hive's processor key.
//
// ParallelFor hands indexes out one at a time through one shared counter, so
// uneven work per index balances itself.  Every index is run exactly once;
// the workers are joined before it returns, and the first exception a loop
// body raised on a worker is raised again on the caller once the other
// workers have finished the remaining indexes.
#pragma once

#include "platform/rtl/methodptr.h"
#include "platform/rtl/threads.h"

// The loop body, given the index.
using TParallelProc = TMethodPtr<void(Integer Index)>;

class TTeeCPU {
public:
  TTeeCPU() = delete;

  // CPUID leaf 1: EDX bits 25, 26 and 23.
  static bool HasSSE();
  static bool HasSSE2();
  static bool HasMMX();
  // Leaf 1 exists, ECX has both the saved-state (27) and AVX (28) bits, and
  // the system saves the SSE and AVX states (XGETBV(0) bits 1 and 2).
  static bool HasAVX();
  // The processors of the affinity mask (its lowest 32 bits); the platform's
  // processor count when the mask cannot be read.
  static Integer NumberOfProcessors();
  // The processor key's "Identifier", "ProcessorNameString" and "~MHz"; "",
  // "" and 0 without the key.
  static String Identifier();
  static String Name();
  static Integer Speed();
  // The allocator's bytes in use, at most the largest Integer.
  static Integer TotalMemoryAllocated();

  // AProc(i) for every i in nMin .. nMax, on nThreads workers that start
  // with nMin, nMin + 1, ... and then take the next index not handed out.
  // Nothing for nMax < nMin; with one thread (or a count below 1) the indexes
  // run in order on the calling thread.  APriority is accepted for the
  // callers' sake: worker threads run at the platform's normal priority.
  static void ParallelFor(Integer nMin, Integer nMax, Integer nThreads, const TParallelProc& AProc,
                          TThreadPriority APriority);
  // On NumberOfProcessors workers.
  static void ParallelFor(Integer nMin, Integer nMax, const TParallelProc& AProc);
};
