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

}  // namespace

BENCHMARK(BM_ResumeFrameRoutines)->Arg(10000);
BENCHMARK(BM_TimerRoutines)->Arg(10000);
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(10000);
BENCHMARK(BM_CopyTemplate)->Arg(100);
BENCHMARK(BM_LoadScene)->Arg(5000);

BENCHMARK_MAIN();
