// Benchmarks of engine/tween: the per-frame cost of eases, curves and tweens.

#include <array>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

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

// Tweens on distinct root transforms, half of them on the world position and half on the
// local scale, each restarted by its own completion callback. Durations are spread over
// 0.5 to 1 s so that about 1/45 of them finish, and restart, in any frame.
struct TweenField {
  std::vector<engine::Transform*> transforms;
  std::vector<bool> outward;  // which way each tween goes next
};

void StartTween(TweenField& field, size_t i) {
  engine::Transform& t = *field.transforms[i];
  const float duration = 0.5f + 0.5f * static_cast<float>(i % 61) / 60.0f;
  const bool outward = field.outward[i];
  field.outward[i] = !outward;
  engine::Tween tween = (i % 2 == 0) ? engine::TweenPosition(t, glm::vec3(outward ? 10.0f : -10.0f, 1.0f, 2.0f), duration)
                                     : engine::TweenScale(t, outward ? 2.0f : 0.5f, duration);
  tween.OnComplete([&field, i] { StartTween(field, i); });
}

// One iteration is one frame; the per_tween counter is the frame's time divided by the tweens.
void BM_Tweens(benchmark::State& state) {
  engine::Engine engine;
  engine.AddSystem<engine::TweenSystem>();
  const auto count = static_cast<size_t>(state.range(0));
  TweenField field;
  for (size_t i = 0; i < count; ++i) field.transforms.push_back(&engine.CreateObject("Prop").transform());
  field.outward.assign(count, true);
  for (size_t i = 0; i < count; ++i) StartTween(field, i);
  for (int frame = 0; frame < 120; ++frame) engine.RunFrame();  // every tween has restarted once

  for (auto _ : state) engine.RunFrame();
  const auto tweenFrames = static_cast<double>(state.iterations()) * static_cast<double>(count);
  state.SetItemsProcessed(static_cast<int64_t>(tweenFrames));
  state.counters["per_tween"] =
      benchmark::Counter(tweenFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tweens)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
