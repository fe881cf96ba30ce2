#pragma once
// A headless game screen for the dialog tests, until the shared test context lands: an engine
// on a scratch copy of the project's dialog templates, with the UI at 540 x 960, tweens, input,
// content scene loading and a preference store that can be reopened as after a crash.
//
//   UiFixture() writes scenes/Main.json: the screen canvases of the game ("Canvas" >
//   "SafeArea" > "MainUI", and "UICanvas") and an object "Marker"; Start() loads it.
//   Frames(18);                      // 0.3 s: each frame is 1/60 s of real and game time
//   Press("SuccessDialog/Safe/Panel/DoubleButton");   // down and up at the control's centre

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/camera/camera_types.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event.h"
#include "engine/physics/physics_types.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/core/game_types.h"

namespace game_ui_test {

namespace fs = std::filesystem;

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
    std::string pattern = (fs::temp_directory_path() / "tornado-ui-XXXXXX").string();
    root_ = fs::path(mkdtemp(pattern.data()));
    for (const char* path :
         {"project.json", "resources/LevelStartDialog.json", "resources/EndGameDialog.json",
          "resources/SuccessDialog.json", "resources/FailDialog.json", "resources/CanvasSceneTransions.json",
          "assets/ui/Rounded.json", "assets/ui/Rounded.png", "assets/ui/Star.json", "assets/ui/Star.png",
          "assets/ui/TransitionCover.json", "assets/ui/TransitionCover.png"}) {
      CopyProjectContent(path);
    }
    WriteScene("Main", "");
    store_ = engine::PreferenceStore::Open(root_ / "data" / "prefs.sqlite");
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterCameraTypes(registry);
    engine::ui::RegisterUiTypes(registry);
    game::RegisterGameTypes(registry);
  }
  ~UiFixture() override {
    engine_.reset();
    store_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& path, std::string_view text) {
    const fs::path file = root_ / "content" / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void CopyProjectContent(const std::string& path) {
    const fs::path to = root_ / "content" / path;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(TORNADO_SOURCE_DIR) / "content" / path, to, fs::copy_options::overwrite_existing);
  }
  // scenes/<name>.json with the canvases and "Marker", then `objects` (a comma-led list or "");
  // without the canvases when `canvases` is false (`objects` then leads with no comma).
  void WriteScene(const std::string& name, std::string_view objects, bool canvases = true) {
    Write("scenes/" + name + ".json",
          std::string("{\"objects\": [") + (canvases ? kCanvases : "") + std::string(objects) + "]}");
  }

  // A fresh engine on the scratch content and the store; loads `scene` ("" for none).
  void Start(const std::string& scene = "Main") {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    auto& content = engine_->AddSystem<engine::Content>(*engine_, registry, root_ / "content");
    ASSERT_TRUE(content.LoadProject().empty());
    content.InstallSceneLoader();
    engine_->AddSystem<engine::Preferences>(*store_);
    engine_->AddSystem<engine::Input>(*engine_);
    ui_ = &engine_->AddSystem<engine::ui::UiSystem>(*engine_);
    ui_->SetScreenSize({540, 960});
    ui_->SetSafeAreaInsets({});
    engine_->AddSystem<engine::TweenSystem>(*engine_);
    if (!scene.empty()) {
      ASSERT_TRUE(engine_->LoadScene(scene));
    }
  }

  // The store as a second process would find it now (every write is committed at once).
  std::unique_ptr<engine::PreferenceStore> ReopenStore() const {
    return engine::PreferenceStore::Open(root_ / "data" / "prefs.sqlite");
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame();
  }

  // The object at `path`: its first name is found in the scene, the rest below it.
  engine::SceneObject* Object(std::string_view path) const {
    const size_t slash = path.find('/');
    engine::SceneObject* top = engine_->Find(path.substr(0, slash));
    if (top == nullptr || slash == std::string_view::npos) return top;
    engine::Transform* below = top->transform().Find(path.substr(slash + 1));
    return below ? &below->object() : nullptr;
  }
  float LocalScale(std::string_view path) const {
    engine::SceneObject* object = Object(path);
    if (object == nullptr) throw std::runtime_error("no object " + std::string(path));
    return object->transform().LocalScale().x;
  }

  // A press and release at the centre of the control at `path`, delivered by the UI's event
  // system in the next frame.
  void Press(std::string_view path) {
    engine::SceneObject* control = Object(path);
    if (control == nullptr) throw std::runtime_error("no control " + std::string(path));
    const auto corners = control->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    engine::PointerEvent down;
    down.phase = engine::PointerPhase::Down;
    down.position = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    down.primary = true;
    engine::PointerEvent up = down;
    up.phase = engine::PointerPhase::Up;
    ui_->InjectPointer(down);
    ui_->InjectPointer(up);
    Frames(1);
  }

  engine::Engine& engine() { return *engine_; }
  engine::PreferenceStore& store() { return *store_; }
  void SetTimeScale(float scale) { engine_->time().SetTimeScale(scale); }

  engine::TypeRegistry registry;
  engine::CaptureLog log;

 private:
  fs::path root_;
  std::unique_ptr<engine::PreferenceStore> store_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ui::UiSystem* ui_ = nullptr;
};

}  // namespace game_ui_test
