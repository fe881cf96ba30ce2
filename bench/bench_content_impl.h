#pragma once
// Benchmark bodies for the content module; bench_core.cpp registers them:
//   BENCHMARK(BM_CopyTemplate)->Arg(100);
//   BENCHMARK(BM_LoadScene)->Arg(5000);
// The counter "per_object" is the time per object (seconds, inverted rate). The objects are
// shaped as the game's props are (a body, a collider and a mesh on each group root, meshes on
// its children) and the engine has the app's systems (app::AddModuleSystems, headless), so a
// copy pays what it pays in the game: physics and render registration included, and the
// bodies and colliders taken into the physics world as the next step would (TakeIntoWorld).
// Links tornado_modules.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/content/bound_event.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "app/modules.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

namespace bench_content {

// Two components with a few values and references each, as props and blocks have.
class BenchMover : public engine::Component {
 public:
  float speed = 1.0f;
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  engine::Ref<engine::Transform> target;
  engine::Ref<BenchMover> next;
  static void Describe(engine::TypeBuilder<BenchMover>& t) {
    t.Field("speed", &BenchMover::speed)
        .Field("direction", &BenchMover::direction)
        .Field("target", &BenchMover::target)
        .Field("next", &BenchMover::next);
  }
};

class BenchLink : public engine::Component {
 public:
  int32_t index = 0;
  engine::Ref<engine::SceneObject> peer;
  engine::BoundEvent<> onPing;
  int pings = 0;
  void Ping() { ++pings; }
  static void Describe(engine::TypeBuilder<BenchLink>& t) {
    t.Field("index", &BenchLink::index)
        .Field("peer", &BenchLink::peer)
        .Field("onPing", &BenchLink::onPing)
        .Method("Ping", &BenchLink::Ping);
  }
};

// One object of a generated file: both components, references to `next` (a sibling path) and
// to `up` (the parent's path).
// A group root also carries a kinematic body and a box collider, every object a mesh.
inline std::string BenchObject(const std::string& name, const std::string& next, const std::string& up, int index,
                               bool body = false) {
  return fmt::format(
      R"({{"name": "{0}", "position": [{3}, 0, {3}], "components": [{4})"
      R"({{"type": "MeshRenderer", "fields": {{"mesh": "Box"}}}},)"
      R"({{"type": "BenchMover", "fields": {{"speed": 2.5, "direction": [0, 0, 1], "target": "{2}",)"
      R"( "next": {{"object": "{1}", "component": "BenchMover"}}}}}},)"
      R"({{"type": "BenchLink", "fields": {{"index": {3}, "peer": "{2}",)"
      R"( "onPing": [{{"object": "{1}", "component": "BenchLink", "method": "Ping"}}]}}}}]}})",
      name, next, up, index,
      body ? R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},)"
           : "");
}

// `groups` parents under `top` with `perGroup` children each; the JSON of the top object, or of
// the scene's objects when `top` is empty (the groups are then the scene's roots).
inline std::string BenchTree(const std::string& top, int groups, int perGroup) {
  std::string out;
  const std::string prefix = top.empty() ? "" : top + "/";
  for (int g = 0; g < groups; ++g) {
    const std::string group = fmt::format("G{}", g);
    const std::string groupPath = prefix + group;
    std::string children;
    for (int i = 0; i < perGroup; ++i) {
      const std::string next = fmt::format("{}/O{}", groupPath, (i + 1) % perGroup);
      children += (i ? "," : "") + BenchObject(fmt::format("O{}", i), next, groupPath, i);
    }
    std::string object =
        BenchObject(group, fmt::format("{}G{}", prefix, (g + 1) % groups), top.empty() ? groupPath : top, g, true);
    object.pop_back();  // reopen the object for its children
    out += (g ? "," : "") + object + R"(, "children": [)" + children + "]}";
  }
  if (top.empty()) return out;
  std::string root = BenchObject(top, top, top, 0);
  root.pop_back();
  return root + R"(, "children": [)" + out + "]}";
}

// Makes the physics world take in what was made since its last step, as the next step's start
// does: a ray cast brings the world up to date first.
inline void TakeIntoWorld(engine::Engine& engine) {
  engine::RaycastHit hit;
  engine.GetSystem<engine::PhysicsWorld>()->Raycast({0, -10000, 0}, {0, -1, 0}, 0.001f, 0, hit);
}

struct BenchWorld {
  engine::TypeRegistry registry;
  std::unique_ptr<engine::Engine> engine;
  engine::Content* content = nullptr;
  std::filesystem::path root;

  explicit BenchWorld(const std::string& name) {
    app::RegisterModuleTypes(registry);
    registry.AddComponent<BenchMover>();
    registry.AddComponent<BenchLink>();
    engine = std::make_unique<engine::Engine>();
    root = std::filesystem::temp_directory_path() / fmt::format("tornado-bench-{}-{}", name, getpid());
    std::filesystem::remove_all(root);
    content = &engine->AddSystem<engine::Content>(*engine, registry, root);
    app::AddModuleSystems(app::AppContext{.engine = *engine,
                                          .registry = registry,
                                          .content = *content,
                                          .prefs = nullptr,
                                          .dataDirectory = root,
                                          .headless = true,
                                          .renderer = nullptr,
                                          .configureServices = false});
  }
  ~BenchWorld() {
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
};

}  // namespace bench_content

// Copies a template of state.range(0) objects (a root, groups of 11) and destroys each copy
// outside the timing.
inline void BM_CopyTemplate(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int perGroup = 10;
  const int groups = std::max(1, (objects - 1) / (perGroup + 1));
  const int total = 1 + groups * (perGroup + 1);
  bench_content::BenchWorld world("copy");
  world.Write("templates/Block.json", bench_content::BenchTree("Block", groups, perGroup));
  auto block = world.content->LoadTemplate("templates/Block");
  if (!block) {
    state.SkipWithError("the benchmark template did not load");
    return;
  }
  for (auto _ : state) {
    engine::SceneObject& copy = block->Instantiate();
    bench_content::TakeIntoWorld(*world.engine);
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    world.engine->Destroy(copy);
    world.engine->RunFrame(0.0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * total);
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Loads a scene of state.range(0) objects from its JSON file (read, parse, build, resolve,
// Awake/OnEnable); the previous copy is unloaded outside the timing.
inline void BM_LoadScene(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int perGroup = 49;
  const int groups = std::max(1, objects / (perGroup + 1));
  const int total = groups * (perGroup + 1);
  bench_content::BenchWorld world("scene");
  world.Write("scenes/Bench.json", "{\"objects\": [" + bench_content::BenchTree("", groups, perGroup) + "]}");
  world.Write("scenes/Empty.json", "{}");
  world.content->InstallSceneLoader();
  for (auto _ : state) {
    if (!world.engine->LoadScene("Bench")) {
      state.SkipWithError("the benchmark scene did not load");
      return;
    }
    bench_content::TakeIntoWorld(*world.engine);
    state.PauseTiming();
    world.engine->LoadScene("Empty");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * total);
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
