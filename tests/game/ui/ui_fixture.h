#pragma once
// A headless game screen for the dialog tests, on the shared test context
// (tests/support/test_context.h): the app's systems on a scratch copy of the project's dialog
// templates, the UI at 540 x 960, and a preference store that can be reopened as after a crash.
//
//   UiFixture() writes scenes/Main.json: the screen canvases of the game ("Canvas" >
//   "SafeArea" > "MainUI", and "UICanvas") and an object "Marker"; Start() loads it.
//   Frames(18);                      // 0.3 s: each frame is 1/60 s of real and game time
//   Press("SuccessDialog/Safe/Panel/DoubleButton");   // down and up at the control's centre

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "tests/support/test_context.h"

namespace game_ui_test {

// The screen canvases of the game scene, as the game's Main.json holds them.
inline constexpr const char* kCanvases = R"(
{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}}], "children": [
  {"name": "SafeArea", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "SafeArea"}], "children": [
    {"name": "MainUI", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}
  ]}
]},
{"name": "UICanvas", "components": [{"type": "Canvas", "fields": {"sortingOrder": 20}}]},
{"name": "Marker"}
)";

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    for (const char* path :
         {"project.json", "resources/LevelStartDialog.json", "resources/EndGameDialog.json",
          "resources/SuccessDialog.json", "resources/FailDialog.json", "resources/CanvasSceneTransions.json",
          "assets/ui/Rounded.json", "assets/ui/Rounded.png", "assets/ui/Star.json", "assets/ui/Star.png",
          "assets/ui/TransitionCover.json", "assets/ui/TransitionCover.png"}) {
      CopyProjectContent(path);
    }
    WriteScene("Main", "");
  }

  void Write(const std::string& path, std::string_view text) { app_.Write(path, text); }
  void CopyProjectContent(const std::string& path) { app_.CopyShippedContent(path); }
  // scenes/<name>.json with the canvases and "Marker", then `objects` (a comma-led list or "");
  // without the canvases when `canvases` is false (`objects` then leads with no comma).
  void WriteScene(const std::string& name, std::string_view objects, bool canvases = true) {
    Write("scenes/" + name + ".json",
          std::string("{\"objects\": [") + (canvases ? kCanvases : "") + std::string(objects) + "]}");
  }

  // A fresh engine on the scratch content and the store; loads `scene` ("" for none).
  void Start(const std::string& scene = "Main") {
    app_.Start();
    if (!scene.empty()) {
      ASSERT_TRUE(app_.LoadScene(scene));
    }
  }

  // The store as a second process would find it now (every write is committed at once).
  std::unique_ptr<engine::PreferenceStore> ReopenStore() const {
    return engine::PreferenceStore::Open(app_.DataDir() / "prefs.sqlite");
  }

  void Frames(int count) { app_.Frames(count); }

  // The object at `path`: its first name is found in the scene, the rest below it.
  engine::SceneObject* Object(std::string_view path) const {
    const size_t slash = path.find('/');
    engine::SceneObject* top = app_.engine().Find(path.substr(0, slash));
    if (top == nullptr || slash == std::string_view::npos) return top;
    engine::Transform* below = top->transform().Find(path.substr(slash + 1));
    return below ? &below->object() : nullptr;
  }
  float LocalScale(std::string_view path) const {
    engine::SceneObject* object = Object(path);
    if (object == nullptr) throw std::runtime_error("no object " + std::string(path));
    return object->transform().LocalScale().x;
  }

  // A press and release at the centre of the button at `path`, delivered by the UI's event
  // system in the next frame.
  void Press(std::string_view path) {
    engine::SceneObject* control = Object(path);
    engine::ui::Button* button = control ? control->GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) throw std::runtime_error("no button at " + std::string(path));
    app_.Press(*button);
  }

  engine::Engine& engine() { return app_.engine(); }
  engine::PreferenceStore& store() { return app_.store(); }
  void SetTimeScale(float scale) { app_.engine().time().SetTimeScale(scale); }

  tests::TestContext app_;
  engine::TypeRegistry& registry = app_.registry();
  engine::CaptureLog& log = app_.log;
};

}  // namespace game_ui_test
