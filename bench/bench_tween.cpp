// Benchmarks of engine/tween: the per-frame cost of eases, curves and tweens.

#include <array>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace {

// Evaluation times spread over (and a little beyond) [0, 1], so each call lands on a
// different span or branch rather than repeating one the predictor has learnt.
constexpr size_t kTimeCount = 1024;
std::array<float, kTimeCount> SampleTimes() {
  std::array<float, kTimeCount> times{};
  unsigned state = 12345u;
  for (float& t : times) {
    state = state * 1664525u + 1013904223u;  // fixed-seed LCG
    t = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 1.1f - 0.05f;
  }
  return times;
}

// A 4-key curve over [0, 1], evaluated at varying t.
void BM_CurveEvaluate(benchmark::State& state) {
  const engine::AnimationCurve curve({
      {0.0f, 0.0f, 0.0f, 2.0f},
      {0.3f, 1.0f, 0.5f, 0.5f},
      {0.7f, 0.4f, -1.0f, -1.0f},
      {1.0f, 1.0f, 3.0f, 0.0f},
  });
  const auto times = SampleTimes();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.Evaluate(times[i]));
    i = (i + 1) % kTimeCount;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveEvaluate);

// Every ease in turn at varying t: the mix a scene full of tweens produces.
void BM_EaseEvaluate(benchmark::State& state) {
  const auto times = SampleTimes();
  size_t i = 0;
  int ease = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Evaluate(static_cast<engine::Ease>(ease), times[i]));
    i = (i + 1) % kTimeCount;
    ease = (ease + 1) % engine::kEaseCount;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EaseEvaluate);

}  // namespace

BENCHMARK_MAIN();
