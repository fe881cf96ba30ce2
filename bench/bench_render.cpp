// Frame cost of the renderer: N visible props (boxes and spheres on a track, with blob
// shadows) in a 540x960 offscreen frame, glFinish included. Reports draw calls per frame.
// BM_DrawFrame submits draw items straight to the renderer; BM_DrawSceneFrame draws the same
// props as N MeshRenderer components through the RenderSystem, a whole Engine::RunFrame each.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay_batch.h"
#include "engine/render/text_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "bench/gl_context.h"

namespace {

using namespace engine::render;

using bench_gl::Context;
using bench_gl::Shared;

// msaa: samples, or -1 for the FXAA edge filter. shrink: props scaled to a speck each, so
// that what remains is the cost per instance and vertex without the fill.
void DrawFrame(benchmark::State& state, int msaa, bool shrink = false) {
  Context* context = Shared();
  if (!context->ok) {
    state.SkipWithError("no GL context");
    return;
  }
  Renderer& renderer = context->renderer;
  renderer.Settings().msaaSamples = std::max(msaa, 0);
  renderer.Settings().fxaa = msaa < 0;
  CameraMath camera;
  camera.position = {0.0f, 9.0f, -10.0f};
  camera.rotation = glm::quat(glm::radians(glm::vec3(32.0f, 0.0f, 0.0f)));
  renderer.SetCamera(camera);

  // Props on a grid over the visible part of the track, sized and coloured at random.
  const int count = static_cast<int>(state.range(0));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<DrawItem> items;
  const int columns = 16;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const float x = (static_cast<float>(i % columns) - 7.5f) * 0.6f + (unit(rng) - 0.5f) * 0.2f;
    const float z = 1.0f + static_cast<float>(row) * 0.45f;
    const float size = (0.25f + 0.2f * unit(rng)) * (shrink ? 0.02f : 1.0f);
    const bool box = i % 2 == 0;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {x, size * 0.5f, z});
    model = glm::rotate(model, unit(rng) * 3.0f, glm::vec3(0, 1, 0));
    model = glm::scale(model, glm::vec3(size));
    items.push_back({renderer.Mesh(box ? BuiltinMesh::Box : BuiltinMesh::Sphere), model,
                     {0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 1.0f}});
  }
  const DrawItem floor{renderer.Mesh(BuiltinMesh::Box),
                       glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 40}), {12, 1, 100}),
                       {0.9f, 0.88f, 0.84f, 1.0f}, false};

  const glm::ivec2 size = context->window.DrawableSize();
  for (auto _ : state) {
    renderer.Submit(floor);
    for (const DrawItem& item : items) renderer.Submit(item);
    renderer.RenderFrame(size);
    glFinish();
  }
  const RenderStats& stats = renderer.Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culled;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["render_frame_cpu_ms"] = stats.cpuMilliseconds;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawFrame(benchmark::State& state) { DrawFrame(state, 0); }

// The same scene as DrawFrame, built from components: a camera, a floor and N props with
// MeshRenderers sharing a few materials.
void BM_DrawSceneFrame(benchmark::State& state) {
  Context* context = Shared();
  if (!context->ok) {
    state.SkipWithError("no GL context");
    return;
  }
  Renderer& renderer = context->renderer;
  renderer.Settings().msaaSamples = 0;
  renderer.Settings().fxaa = false;
  engine::Engine engine;
  engine.AddSystem<engine::RenderSystem>(engine, &renderer).SetScreenSize(context->window.DrawableSize());
  engine::SceneObject& eye = engine.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0.0f, 9.0f, -10.0f});
  eye.transform().SetEulerAngles({32.0f, 0.0f, 0.0f});
  eye.AddComponent<engine::Camera>();

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < 8; ++i) {
    materials.push_back(std::make_shared<engine::Material>(
        engine::Color{0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 1.0f}));
  }
  engine::SceneObject& floor = engine.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 40});
  floor.transform().SetLocalScale({12, 1, 100});
  auto& floorMesh = floor.AddComponent<engine::MeshRenderer>();
  floorMesh.castShadows = false;
  floorMesh.SetSharedMaterial(std::make_shared<engine::Material>(engine::Color{0.9f, 0.88f, 0.84f, 1.0f}));

  const int count = static_cast<int>(state.range(0));
  const int columns = 16;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const float x = (static_cast<float>(i % columns) - 7.5f) * 0.6f + (unit(rng) - 0.5f) * 0.2f;
    const float z = 1.0f + static_cast<float>(row) * 0.45f;
    const float size = 0.25f + 0.2f * unit(rng);
    engine::SceneObject& prop = engine.CreateObject("Prop");
    prop.transform().SetPosition({x, size * 0.5f, z});
    prop.transform().SetEulerAngles({0.0f, unit(rng) * 170.0f, 0.0f});
    prop.transform().SetLocalScale(glm::vec3(size));
    auto& mesh = prop.AddComponent<engine::MeshRenderer>();
    mesh.SetMesh(i % 2 == 0 ? BuiltinMesh::Box : BuiltinMesh::Sphere);
    mesh.SetSharedMaterial(materials[static_cast<std::size_t>(i) % materials.size()]);
  }

  for (auto _ : state) {
    engine.RunFrame();
    glFinish();
  }
  const RenderStats& stats = renderer.Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culled;
  state.counters["render_frame_cpu_ms"] = stats.cpuMilliseconds;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_DrawFrameMsaa2(benchmark::State& state) { DrawFrame(state, 2); }
void BM_DrawFrameMsaa4(benchmark::State& state) { DrawFrame(state, 4); }
void BM_DrawFrameFxaa(benchmark::State& state) { DrawFrame(state, -1); }
void BM_DrawFrameSpecks(benchmark::State& state) { DrawFrame(state, 0, true); }

// A money counter showing a new number each iteration, as the HUD's does while stars land:
// the text's layout and whatever upload it needs, up to the quads in the overlay (glFinish
// included, so an upload is paid for here and not in a later frame).
void BM_TextCounterChange(benchmark::State& state) {
  Context* context = Shared();
  if (!context->ok) {
    state.SkipWithError("no GL context");
    return;
  }
  OverlayBatch& overlay = context->renderer.Overlay();
  TextStyle style;
  style.pixelSize = 44;
  style.bold = true;
  style.outlineWidth = 3;
  const Rect area{300, 880, 220, 60};
  int value = 1000;
  std::size_t quads = 0;
  overlay.DrawText(std::to_string(value), style, area, TextAlignment::MiddleRight);  // the digits, once
  overlay.Clear();
  for (auto _ : state) {
    value += 7;
    overlay.DrawText(std::to_string(value), style, area, TextAlignment::MiddleRight);
    glFinish();
    quads = overlay.Quads().size();
    overlay.Clear();
    context->renderer.Text().EndFrame();
  }
  state.counters["quads"] = static_cast<double>(quads);
}

}  // namespace

BENCHMARK(BM_DrawFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrameMsaa2)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrameMsaa4)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrameFxaa)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrameSpecks)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawSceneFrame)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextCounterChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
