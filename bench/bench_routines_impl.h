#pragma once
// Benchmark bodies for the routine scheduler; bench_core registers them, e.g.
//   BENCHMARK(BM_ResumeFrameRoutines)->Arg(10000);
//   BENCHMARK(BM_TimerRoutines)->Arg(10000);
// The argument is the number of routines. "per_resume" is the time of one frame divided by the
// routines it resumed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"

namespace bench_routines {

class Owner final : public engine::RoutineOwner {
 public:
  std::string RoutineOwnerName() const override { return "Bench (Owner)"; }
  bool CanRunRoutines() const override { return true; }
};

inline engine::Routine EveryFrame(uint64_t* resumes) {
  for (;;) {
    co_await engine::NextFrame();
    ++*resumes;
  }
}

inline engine::Routine EveryFewSeconds(double first, double period, uint64_t* resumes) {
  co_await engine::WaitSeconds(first);
  for (;;) {
    ++*resumes;
    co_await engine::WaitSeconds(period);
  }
}

}  // namespace bench_routines

// One iteration is one frame (BeginFrame + ResumeFrame) with N routines that each wait for the
// next frame in a loop: N resumes.
static inline void BM_ResumeFrameRoutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  bench_routines::Owner owner;
  uint64_t resumes = 0;
  {
    engine::RoutineScheduler scheduler;
    for (int i = 0; i < count; ++i) scheduler.Start(owner, bench_routines::EveryFrame(&resumes));
    for (auto _ : state) {
      scheduler.BeginFrame(1.0 / 60.0, 1.0 / 60.0);
      scheduler.ResumeFrame();
    }
    scheduler.StopAll(owner);
  }
  benchmark::DoNotOptimize(resumes);
  state.counters["per_resume"] = benchmark::Counter(static_cast<double>(resumes) / static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One iteration is one frame of 1/60 s with N routines that each wait 0.5 to 3 s (a seeded
// spread, first waits staggered) in a loop: about N / 105 resumes a frame, plus the wheel's walk.
static inline void BM_TimerRoutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  bench_routines::Owner owner;
  uint64_t resumes = 0;
  {
    engine::RoutineScheduler scheduler;
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> period(0.5, 3.0);
    std::uniform_real_distribution<double> phase(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
      const double p = period(random);
      scheduler.Start(owner, bench_routines::EveryFewSeconds(p * phase(random), p, &resumes));
    }
    // Three seconds of warm-up: every routine is in its steady cycle and every bucket is allocated.
    for (int frame = 0; frame < 180; ++frame) {
      scheduler.BeginFrame(1.0 / 60.0, 1.0 / 60.0);
      scheduler.ResumeFrame();
    }
    resumes = 0;
    for (auto _ : state) {
      scheduler.BeginFrame(1.0 / 60.0, 1.0 / 60.0);
      scheduler.ResumeFrame();
    }
    scheduler.StopAll(owner);
  }
  benchmark::DoNotOptimize(resumes);
  state.counters["resumes_per_frame"] =
      benchmark::Counter(static_cast<double>(resumes) / static_cast<double>(state.iterations()));
}
