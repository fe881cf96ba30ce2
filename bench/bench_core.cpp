// Engine core costs: routine resumes, timers, the per-frame walk, template copies, scene loads.
// One iteration of a frame benchmark is one frame.
#include <benchmark/benchmark.h>

#include "bench/bench_content_impl.h"
#include "bench/bench_routines_impl.h"
#include "engine/core/engine.h"

namespace {

class Busy : public engine::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(++counter); }
  int counter = 0;
};

class Idle : public engine::Component {};

// `range(0)` components, of which 100 have per-frame work; the rest must cost nothing.
void BM_IdleFrame(benchmark::State& state) {
  engine::Engine engine;
  const auto total = static_cast<int>(state.range(0));
  for (int i = 0; i < total; ++i) {
    auto& object = engine.CreateObject("Prop");
    if (i % (total / 100) == 0) {
      object.AddComponent<Busy>();
    } else {
      object.AddComponent<Idle>();
    }
  }
  engine.RunFrame();
  for (auto _ : state) engine.RunFrame(0.001);  // no physics step: the walk alone
  state.SetItemsProcessed(state.iterations());
}

// Unloading a scene of `range(0)` root objects (one component each): linear in the roots, so
// the time per root stays flat from 20,000 to 200,000.
void BM_UnloadRoots(benchmark::State& state) {
  engine::Engine engine;
  engine.SetSceneLoader([](engine::Engine&, engine::Scene&) { return true; });
  const auto total = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine.LoadScene("Bench");
    for (int i = 0; i < total; ++i) engine.CreateObject("Prop").AddComponent<Idle>();
    state.ResumeTiming();
    engine.LoadScene("Empty");
  }
  state.counters["per_root"] =
      benchmark::Counter(static_cast<double>(total) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_UnloadRoots)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumeFrameRoutines)->Arg(10000);
BENCHMARK(BM_TimerRoutines)->Arg(10000);
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(10000);
BENCHMARK(BM_CopyTemplate)->Arg(100);
BENCHMARK(BM_LoadScene)->Arg(5000);

BENCHMARK_MAIN();
