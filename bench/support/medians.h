// The measures that benchmarks beside an anchor take in turn within each
// iteration: a thread's CPU time, and the median of the samples.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchmeasure {

// The calling thread's CPU time so far, in milliseconds.
inline double threadCpuMilliseconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) * 1e3 + double(T.tv_nsec) / 1e6;
}

// The middle sample (the upper of the two for an even count); 0 for none.
inline double median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
  return Values[Values.size() / 2];
}

}  // namespace benchmeasure
