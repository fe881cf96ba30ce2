// Drawing the busiest frame of the biggest shipped level: the level with the most props in the
// LevelManager's list is played by the steering bot at fixed 1/60 s steps, drawn offscreen at
// 540 x 960 (as --screenshot draws) on whatever GL the machine has (llvmpipe here). A first run
// finds the busiest frame once the multiplier wall is up (the most mesh instances, overlay
// quads and labels: the spit in progress, stars in flight, the HUD); a second, identical run
// stops there (once, for every variant; never ended, like the window), and each iteration
// draws that frame again: the UI into the overlay, the render
// system's submissions and RenderFrame, glFinish. `range(0)` more props (built-in meshes on
// the track around the wall, in view) stand for the bigger levels to come; `range(1)` is the
// anti-aliasing: 0 none, 2 / 4 multisampling, -1 the FXAA pass. "process_cpu_ms" is the CPU time
// of all the process's threads per frame, the rasteriser's included.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/modules.h"
#include "app/run_options.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "bench/biggest_level.h"
#include "bench/gl_context.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::render;

using bench_gl::Context;
using bench_gl::Shared;

// The app as tornado --bot runs it, on the shipped content, drawing with the shared renderer.
class Game {
 public:
  Game(Renderer& renderer, glm::ivec2 size, int level) : engine_(engine::EngineOptions{0, false}) {
    data_ = fs::temp_directory_path() / ("bench-draw-game-" + std::to_string(getpid()));
    fs::remove_all(data_);
    fs::create_directories(data_);
    prefs_ = engine::PreferenceStore::Open(engine::PreferenceFile(data_));
    if (level >= 0) prefs_->SetInt(game::LevelManager::CurrentLevelKey, level);
    app::RegisterModuleTypes(registry_);
    auto& content = engine_.AddSystem<engine::Content>(engine_, registry_, TORNADO_CONTENT_DIR);
    if (!content.LoadProject().empty()) return;
    app::AddModuleSystems(app::AppContext{engine_, registry_, content, prefs_.get(), data_, false, &renderer});
    app::RunOptions run;
    run.bot = true;
    app::StartRunTools(engine_, run);
    content.InstallSceneLoader();
    ui_ = engine::ui::UiSystem::Find(engine_);
    draw_ = engine::RenderSystem::Find(engine_);
    if (ui_ == nullptr || draw_ == nullptr) return;
    ui_->SetOverlay(&renderer.Overlay());
    ui_->SetScreenSize(size);
    draw_->SetScreenSize(size);
    ok_ = engine_.LoadScene(content.Project().firstScene);
  }
  ~Game() {
    engine_.NotifyQuit();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  bool ok() const { return ok_; }
  engine::Engine& engine() { return engine_; }
  void Frame() { engine_.RunFrame(engine::Time::kHeadlessFrame); }
  // Draws the current state again without advancing the game.
  void Redraw() {
    ui_->OnDraw();
    draw_->OnDraw();
  }

 private:
  engine::CaptureLog quiet_;
  engine::TypeRegistry registry_;
  engine::Engine engine_;
  fs::path data_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  engine::ui::UiSystem* ui_ = nullptr;
  engine::RenderSystem* draw_ = nullptr;
  bool ok_ = false;
};

struct Busiest {
  int level = -1;
  int props = 0;
  long long frame = -1;
  int score = 0;
};

constexpr long long kMaxFrames = 60 * 180;

// The level with the most props, and its busiest frame with the wall up.
const Busiest& FindBusiest(Context& context) {
  static Busiest found = [&] {
    Busiest b;
    const glm::ivec2 size = context.window.DrawableSize();
    {
      Game probe(context.renderer, size, -1);
      if (!probe.ok()) return b;
      if (auto* manager = probe.engine().FindObjectOfType<game::LevelManager>()) {
        const bench_game::BiggestLevel biggest = bench_game::FindBiggestLevel(*manager);
        b.level = biggest.index;
        b.props = biggest.props;
      }
    }
    if (b.level < 0) return b;
    Game run(context.renderer, size, b.level);
    bool wallSeen = false;
    for (long long frame = 1; frame <= kMaxFrames && run.ok(); ++frame) {
      run.Frame();
      const RenderStats& stats = context.renderer.Stats();
      if (stats.labels > 0) wallSeen = true;
      if (!wallSeen) continue;
      const int score = stats.instances + stats.overlayQuads + stats.labels;
      if (score > b.score) {
        b.score = score;
        b.frame = frame;
      }
      // The success dialog over the settled wall is calmer than the spit: stop a while after.
      if (wallSeen && b.frame > 0 && frame > b.frame + 600) break;
    }
    return b;
  }();
  return found;
}

void BM_DrawGameFrame(benchmark::State& state) {
  Context* context = Shared();
  if (!context->ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const Busiest& busiest = FindBusiest(*context);
  if (busiest.frame < 0) {
    state.SkipWithError("no level with a wall was played");
    return;
  }
  Renderer& renderer = context->renderer;
  const glm::ivec2 size = context->window.DrawableSize();
  // One replay to the busiest frame serves every variant: redrawing does not advance it.
  static Game* const replay = [&] {
    auto* played = new Game(renderer, size, busiest.level);
    for (long long frame = 1; frame <= busiest.frame && played->ok(); ++frame) played->Frame();
    return played;
  }();

  // Extra props standing on the ground where the camera sees it: random screen points cast
  // onto the ground, a mix of built-in meshes and colours.
  const int extra = static_cast<int>(state.range(0));
  std::vector<DrawItem> items;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  CameraMath camera = renderer.Camera();
  camera.pixelSize = glm::vec2(size);
  const BuiltinMesh meshes[] = {BuiltinMesh::Box, BuiltinMesh::Sphere, BuiltinMesh::Cylinder, BuiltinMesh::Capsule};
  for (int tries = 0; static_cast<int>(items.size()) < extra && tries < extra * 20; ++tries) {
    const Ray ray = camera.ViewportPointToRay({0.05f + 0.9f * unit(rng), 0.05f + 0.9f * unit(rng)});
    if (ray.direction.y > -0.05f) continue;  // at or above the horizon
    const float scale = 0.3f + 0.3f * unit(rng);
    const float distance = (scale * 0.5f - ray.origin.y) / ray.direction.y;
    if (distance <= 0.0f || distance > std::min(camera.farClip, renderer.Settings().fog.end)) continue;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), ray.GetPoint(distance));
    model = glm::rotate(model, unit(rng) * 6.0f, glm::vec3(0, 1, 0));
    model = glm::scale(model, glm::vec3(scale));
    items.push_back({renderer.Mesh(meshes[items.size() % 4]), model,
                     {0.4f + 0.6f * unit(rng), 0.4f + 0.6f * unit(rng), 0.4f + 0.6f * unit(rng), 1.0f}});
  }

  renderer.Settings().msaaSamples = 0;
  const int antiAliasing = static_cast<int>(state.range(1));
  auto apply = [&] {
    renderer.Settings().msaaSamples = antiAliasing > 0 ? antiAliasing : 0;
    renderer.Settings().fxaa = antiAliasing < 0;
  };
  apply();
  for (const DrawItem& item : items) renderer.Submit(item);
  replay->Redraw();  // the first frame into this target warms its pipelines
  glFinish();
  // The CPU time of every thread (the rasteriser's too) per frame: less at the mercy of other
  // work on the machine than the wall time.
  auto processCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  };
  const double cpuBefore = processCpu();
  for (auto _ : state) {
    apply();
    for (const DrawItem& item : items) renderer.Submit(item);
    replay->Redraw();
    glFinish();
  }
  state.counters["process_cpu_ms"] = (processCpu() - cpuBefore) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const RenderStats& stats = renderer.Stats();
  state.counters["level"] = busiest.level + 1;
  state.counters["level_props"] = busiest.props;
  state.counters["frame"] = static_cast<double>(busiest.frame);
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culled;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["labels"] = stats.labels;
  state.counters["overlay_quads"] = stats.overlayQuads;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["render_frame_cpu_ms"] = stats.cpuMilliseconds;
}

}  // namespace

// Shipped content, then 1,500 props more; without anti-aliasing, 2x and 4x multisampling, FXAA.
BENCHMARK(BM_DrawGameFrame)
    ->ArgsProduct({{0, 1500}, {0, 2, 4, -1}})
    ->ArgNames({"extra_props", "aa"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
