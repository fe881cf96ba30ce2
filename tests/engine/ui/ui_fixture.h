#pragma once
// The UI's cases on the shared test context (tests/support/test_context.h): the app's systems
// headless, and helpers that build UI objects and drive the pointer through real frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/synthetic_events.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_context.h"

namespace engine::ui::testing {

// Writes every pointer event it receives to a shared journal: "name down 270,480".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  std::vector<std::string>* journal = nullptr;

  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    if (journal == nullptr) return;
    journal->push_back(object().Name() + " " + what + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                       std::to_string(static_cast<int>(e.position.y)));
  }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : engine(app.Start()), input(&app.input()), ui(&app.ui()) {}

  // A root canvas on the reference resolution 1080 x 1920, matching `match`.
  Canvas& MakeCanvas(const std::string& name = "Canvas", float match = 0.0f) {
    SceneObject& object = engine.CreateObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetMatchWidthOrHeight(match);
    return canvas;
  }

  // A rectangle under `parent`, its anchors meeting at `anchor` unless `anchorMax` is given.
  RectTransform& MakeRect(Component& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                          glm::vec2 anchored, glm::vec2 size, glm::vec2 anchorMax = {-1.0f, -1.0f}) {
    SceneObject& object = engine.CreateObject(name, &parent.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchorMax.x < 0.0f ? anchor : anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchored);
    return rect;
  }

  // A centred image of `size` canvas units at `anchored` from the parent's centre.
  Image& MakeImage(Component& parent, const std::string& name, glm::vec2 anchored, glm::vec2 size,
                   Color color = Color::White()) {
    RectTransform& rect = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, anchored, size);
    Image& image = rect.object().AddComponent<Image>();
    image.SetColor(color);
    return image;
  }

  PointerRecorder& Record(Component& on) {
    auto& recorder = on.object().AddComponent<PointerRecorder>();
    recorder.journal = &journal;
    return recorder;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame();
  }
  // One pointer transition through the input module, delivered in the next frame.
  void Down(float x, float y) { Send(synthetic::PointerDown(x, y)); }
  void Move(float x, float y) { Send(synthetic::PointerMove(x, y)); }
  void Up(float x, float y) { Send(synthetic::PointerUp(x, y)); }
  void Click(float x, float y) {
    Down(x, y);
    Up(x, y);
  }
  void Send(const render::PlatformEvent& e) { app.Send(e); }

  ::tests::TestContext app;
  Engine& engine;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  std::vector<std::string> journal;
};

}  // namespace engine::ui::testing
