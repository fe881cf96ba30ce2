// The UI's share of a frame: layout, hit tests and drawing into the overlay (headless: the
// quads are recorded, nothing is rasterised). A HUD-like canvas of panels, each with images, a
// text and a few components the UI does not draw, `range(0)` graphics in all. One iteration is
// one Engine::RunFrame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/overlay_batch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

// Components the UI walks past on its objects (animators, dialogs, bindings in the game).
class Behaviour : public engine::Component {};
class OtherBehaviour : public engine::Component {};

void BM_UiFrame(benchmark::State& state) {
  engine::Engine engine;
  auto& ui = engine.AddSystem<engine::ui::UiSystem>(engine);
  engine::render::OverlayBatch overlay;
  ui.SetOverlay(&overlay);
  engine::SceneObject& root = engine.CreateObject("Canvas");
  root.AddComponent<engine::ui::Canvas>();
  const int graphics = static_cast<int>(state.range(0));
  int made = 0;
  for (int panelIndex = 0; made < graphics; ++panelIndex) {
    engine::SceneObject& panel = engine.CreateObject("Panel" + std::to_string(panelIndex), &root.transform());
    auto& rect = panel.AddComponent<engine::ui::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({-40.0f, -40.0f});
    panel.AddComponent<Behaviour>();
    panel.AddComponent<OtherBehaviour>();
    for (int i = 0; i < 9 && made < graphics; ++i, ++made) {
      engine::SceneObject& item = engine.CreateObject("Item", &panel.transform());
      auto& itemRect = item.AddComponent<engine::ui::RectTransform>();
      itemRect.SetAnchors({0.1f * static_cast<float>(i), 0.5f}, {0.1f * static_cast<float>(i), 0.5f});
      itemRect.SetSizeDelta({80.0f, 80.0f});
      item.AddComponent<Behaviour>();
      if (i == 0) {
        item.AddComponent<engine::ui::Text>().SetText("123");
      } else {
        item.AddComponent<engine::ui::Image>();
      }
    }
  }
  engine.RunFrame();
  for (auto _ : state) {
    engine.RunFrame();
    overlay.Clear();
  }
  state.counters["graphics"] = graphics;
}

}  // namespace

BENCHMARK(BM_UiFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
