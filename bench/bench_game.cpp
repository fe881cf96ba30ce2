// The whole game on its shipped content, headless, the steering bot playing the biggest level
// of the LevelManager's list (by prop count): what a frame costs without drawing, how much
// faster than real time a level simulates, what a reload of "Main" costs in time and memory,
// and what tumbling ragdolls of the shipped Person cost a step.
//
//   bench_game --benchmark_filter=BM_GameFrame
//
// Each benchmark is one whole run (or one series of reloads); their figures are counters:
//   BM_GameFrame        median_ms, p99_ms, max_ms of the frames of one bot run (with
//                       TORNADO_BENCH_FRAMES=FILE set, every frame's time goes to FILE, one
//                       line each: frame, ms, awake bodies); bullet_ms, the
//                       mean cost of stepping the same bodies on Bullet alone (bullet_mirror.h),
//                       taken after each frame; ratio = mean frame / bullet_ms per step;
//                       awake_mean, still_mean: awake dynamic bodies per frame, and those of
//                       them moving slower than their sleep thresholds (waiting to sleep);
//                       manifolds_mean/_max, touching_mean/_max: contact manifolds the
//                       dispatcher holds after a frame, and those with points; pairs_mean:
//                       broadphase pairs after a frame.
//   BM_LevelSimulation  realtime_x: game seconds simulated per wall-clock second; peak_rss_mb.
//   BM_SceneReload      one iteration: LoadScene("Main") until the first frame of the new run
//                       has built its level.
//   BM_ReloadMemory     resident size after the 10th and the last of 1,000 reloads.
//   BM_TumblingRagdolls range(0) shipped Persons fallen as ragdolls, tumbling down a slope; the
//                       time is per physics step of their first 2 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/bench_game_run.h"
#include "bench/bullet_mirror.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/props/character_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Awake dynamic bodies, and how many of them are below their sleep thresholds.
struct AwakeCount {
  int awake = 0;
  int still = 0;
};

AwakeCount CountAwake(const btDiscreteDynamicsWorld& world) {
  AwakeCount count;
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (body == nullptr || body->isStaticOrKinematicObject() || !body->isActive()) continue;
    ++count.awake;
    if (body->getLinearVelocity().length() < body->getLinearSleepingThreshold() &&
        body->getAngularVelocity().length() < body->getAngularSleepingThreshold()) {
      ++count.still;
    }
  }
  return count;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1);
  return v[i];
}

// Frames of one run at most: a level lasts 30 to 60 s (1,800 to 3,600 frames) plus dialogs.
constexpr int kMaxFrames = 20000;

bool Prepare(bench_game::GameRun& run, benchmark::State& state) {
  std::string error;
  if (!run.PickBiggestLevel(error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  state.SetLabel(run.LevelName() + ", " + std::to_string(run.LevelProps()) + " props");
  return true;
}

void BM_GameFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    engine::CaptureLog quiet;
    bench_game::GameRun run;
    if (!Prepare(run, state)) return;
    engine::Engine& engine = run.engine();
    auto& physics = *engine.GetSystem<engine::PhysicsWorld>();
    engine.LoadScene("Main");
    bench_game::BulletMirror mirror;
    std::vector<double> frames;
    std::vector<int> awakePerFrame;
    double bullet = 0.0;
    double awake = 0.0;
    double still = 0.0;
    double manifolds = 0.0;
    double touching = 0.0;
    double pairs = 0.0;
    int manifoldsMax = 0;
    int touchingMax = 0;
    int64_t steps = 0;
    int64_t stepsBefore = physics.Stats().steps;
    for (int i = 0; i < kMaxFrames && !engine.QuitRequested(); ++i) {
      const auto t0 = Clock::now();
      engine.RunFrame(engine::Time::kHeadlessFrame);
      frames.push_back(Ms(Clock::now() - t0));
      const int64_t now = physics.Stats().steps;
      if (physics.BulletWorld() != nullptr) {
        const AwakeCount count = CountAwake(*physics.BulletWorld());
        awake += count.awake;
        awakePerFrame.push_back(count.awake);
        still += count.still;
        const btDispatcher& dispatcher = *physics.BulletWorld()->getDispatcher();
        const int made = dispatcher.getNumManifolds();
        int touchingNow = 0;
        for (int m = 0; m < made; ++m) {
          touchingNow += const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(m)->getNumContacts() > 0 ? 1 : 0;
        }
        manifolds += made;
        touching += touchingNow;
        manifoldsMax = std::max(manifoldsMax, made);
        touchingMax = std::max(touchingMax, touchingNow);
        pairs += physics.Stats().broadphasePairs;
        for (int64_t s = stepsBefore; s < now; ++s) {
          mirror.Sync(*physics.BulletWorld());
          const auto b0 = Clock::now();
          mirror.Step();
          bullet += Ms(Clock::now() - b0);
          ++steps;
        }
      }
      stepsBefore = now;
    }
    state.ResumeTiming();
    if (const char* path = std::getenv("TORNADO_BENCH_FRAMES")) {
      std::ofstream out(path);
      for (size_t f = 0; f < frames.size(); ++f) {
        out << f << ' ' << frames[f] << ' ' << (f < awakePerFrame.size() ? awakePerFrame[f] : 0) << '\n';
      }
    }
    const double total = std::accumulate(frames.begin(), frames.end(), 0.0);
    state.SetIterationTime(total / 1000.0);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["mean_ms"] = total / static_cast<double>(frames.size());
    // Per physics step: the game's frames against Bullet alone on the same bodies.
    state.counters["game_per_step_ms"] = total / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["bullet_per_step_ms"] = bullet / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["ratio"] = bullet > 0 ? total / bullet : 0.0;
    state.counters["awake_mean"] = awake / static_cast<double>(frames.size());
    state.counters["still_mean"] = still / static_cast<double>(frames.size());
    state.counters["manifolds_mean"] = manifolds / static_cast<double>(frames.size());
    state.counters["manifolds_max"] = manifoldsMax;
    state.counters["touching_mean"] = touching / static_cast<double>(frames.size());
    state.counters["touching_max"] = touchingMax;
    state.counters["pairs_mean"] = pairs / static_cast<double>(frames.size());
    if (const auto* report = run.Report(); report != nullptr && !report->runs().empty()) {
      state.counters["props_consumed"] = report->runs()[0].propsConsumed;
      if (report->runs()[0].outcome != "success") state.SkipWithError(("the bot's run ended in " + report->runs()[0].outcome).c_str());
    } else {
      state.SkipWithError("the bot's run did not end");
    }
  }
}

void BM_LevelSimulation(benchmark::State& state) {
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::CaptureLog quiet;
    bench_game::GameRun run;
    if (!Prepare(run, state)) return;
    engine::Engine& engine = run.engine();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    engine.LoadScene("Main");
    for (int i = 0; i < kMaxFrames && !engine.QuitRequested(); ++i) engine.RunFrame(engine::Time::kHeadlessFrame);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    const auto* report = run.Report();
    if (report == nullptr || report->runs().empty() || report->runs()[0].outcome != "success") {
      state.SkipWithError("the bot did not win the level");
      return;
    }
    simulated += report->runs()[0].seconds;
    wall += seconds;
    state.counters["peak_rss_mb"] = bench_game::PeakResidentMB();
    state.ResumeTiming();
  }
  state.counters["realtime_x"] = wall > 0 ? simulated / wall : 0.0;
  state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
}

void BM_SceneReload(benchmark::State& state) {
  engine::CaptureLog quiet;
  bench_game::GameRun run(false);
  if (!Prepare(run, state)) return;
  if (!run.LoadMainUntilBuilt()) {
    state.SkipWithError("\"Main\" never built its level");
    return;
  }
  for (auto _ : state) {
    if (!run.LoadMainUntilBuilt()) {
      state.SkipWithError("\"Main\" never built its level");
      return;
    }
  }
}

void BM_ReloadMemory(benchmark::State& state) {
  const int reloads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::CaptureLog quiet;
    bench_game::GameRun run(false);
    if (!Prepare(run, state)) return;
    double afterTenth = 0.0;
    for (int i = 1; i <= reloads; ++i) {
      if (!run.LoadMainUntilBuilt()) {
        state.SkipWithError("\"Main\" never built its level");
        return;
      }
      run.engine().RunFrame(engine::Time::kHeadlessFrame);
      if (i == 10) afterTenth = bench_game::ResidentMB();
    }
    const double last = bench_game::ResidentMB();
    state.counters["rss_10th_mb"] = afterTenth;
    state.counters["rss_last_mb"] = last;
    state.counters["growth_mb"] = last - afterTenth;
    state.counters["peak_rss_mb"] = bench_game::PeakResidentMB();
  }
}

// range(0) shipped Persons fallen as ragdolls at once, 1 m above a slope of 20 degrees: they
// drop, hit it and tumble down it. One iteration times the first 2 s (100 steps) of a fresh
// drop (made and destroyed outside the timing); the time shown is per step.
void BM_TumblingRagdolls(benchmark::State& state) {
  constexpr int kSteps = 100;
  const int count = static_cast<int>(state.range(0));
  engine::CaptureLog quiet;
  bench_game::GameRun run(false);
  engine::Engine& engine = run.engine();
  auto* content = engine.GetSystem<engine::Content>();
  auto person = content->LoadTemplate("templates/Props/Person");
  if (!person) {
    state.SkipWithError("templates/Props/Person did not load");
    return;
  }
  auto& slope = engine.CreateObject("Slope");
  slope.transform().SetPosition({0, -0.5f, 0});
  slope.transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
  slope.AddComponent<engine::BoxCollider>().SetSize({60, 1, 400});
  auto& physics = *engine.GetSystem<engine::PhysicsWorld>();
  double touching = 0;
  for (auto _ : state) {
    std::vector<engine::SceneObject*> people;
    for (int i = 0; i < count; ++i) {
      auto& copy = person->Instantiate();
      copy.transform().SetPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, 1.0f, static_cast<float>(i / 10) * 3.0f});
      people.push_back(&copy);
    }
    engine.RunFrame(0.02);
    for (auto* p : people) {
      if (auto* ragdoll = p->GetComponent<game::CharacterController>()) ragdoll->ToggleRagdoll(true, true);
    }
    engine.RunFrame(0.02);
    const auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) engine.RunFrame(0.02);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() / kSteps);
    if (const btDiscreteDynamicsWorld* world = physics.BulletWorld()) {
      const btDispatcher& dispatcher = *world->getDispatcher();
      for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        touching += const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
      }
    }
    state.counters["awake_bodies"] = physics.Stats().awakeBodies;
    state.counters["joints"] = physics.Stats().joints;
    for (auto* p : people) engine.Destroy(*p);
    engine.RunFrame(0.0);
  }
  state.counters["touching_pairs"] = touching / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_GameFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSimulation)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TumblingRagdolls)->Arg(1)->Arg(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
