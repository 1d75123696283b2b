#pragma once

// What the benchmark programs here share: timing ours beside a floor measured in the same run, reporting
// both, and the benchmark library's start and end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace quelta::bench {

using SteadyClock = std::chrono::steady_clock;

inline double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The CPU time the calling thread has used, in seconds: it does not advance while the thread waits or
// another process has the core.
inline double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU time all threads of this process have used, in seconds: as threadCpuSeconds, but work handed to
// another thread (a pool, a loader) counts too.
inline double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Our time and the floor's summed over the iterations; ours is also the iteration's manual time.
class FloorTally {
 public:
  explicit FloorTally(benchmark::State& state) : state_(state) {}

  void add(double ours, double floor) {
    ours_ += ours;
    floor_ += floor;
    state_.SetIterationTime(ours);
  }

  // The counters "ms" and "floor_ms" (per iteration) and "ratio" (ours over the floor's).
  void report() const {
    state_.counters["ms"] = ours_ * 1e3 / double(state_.iterations());
    state_.counters["floor_ms"] = floor_ * 1e3 / double(state_.iterations());
    state_.counters["ratio"] = floor_ > 0 ? ours_ / floor_ : 0;
  }

 private:
  benchmark::State& state_;
  double ours_ = 0;
  double floor_ = 0;
};

// Runs the benchmarks the command line selects; an argument the library does not know fails the run.
inline int runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace quelta::bench
