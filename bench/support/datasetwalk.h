// A step of a walk that a benchmark repeats over a dataset.
#pragma once

#include "platform/db/dataset.h"

#include <benchmark/benchmark.h>

// Next, back to the first record (off the clock) past the last.
inline void NextWrapping(benchmark::State& State, TDataSet& DataSet) {
  if (DataSet.Eof()) {
    State.PauseTiming();
    DataSet.First();
    State.ResumeTiming();
  }
  DataSet.Next();
}
