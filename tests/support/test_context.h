#pragma once
// TestContext: the app as a test drives it, headless. One per case; it owns
//   - a scratch folder with content/ (files written by the case, or copied from the shipped
//     content/) and data/ (the preference store, the service records), removed at the end;
//   - the registry, filled by app::RegisterModuleTypes (a case may add its own types to it);
//   - an engine made by Start(): Content on the scratch content (project.json read when
//     present, the scene loader installed), then the app's systems (app::AddModuleSystems)
//     with no window, a silent audio device and a 540 x 960 screen without safe-area insets;
//   - a preference store in data/ that Restart() reopens, as the next launch of the app does;
//   - frames of exactly 1/60 s, pointer and key input through the Input module, and a press on
//     a UI control found by its hierarchy path;
//   - `log`, which records every line while the context lives.
// The culture is invariant and the service stand-ins are reset, before and after.
//
//   tests::TestContext app;
//   app.CopyShippedContent();                  // or app.Write("scenes/Main.json", "...")
//   app.LoadScene("Main");                     // starts the engine first
//   app.Press("Canvas/StartPanel/PlayButton"); // down and up at its centre, one frame
//   app.Frames(30);
//   EXPECT_TRUE(app.log.Contains("Level 1 started"));

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/type_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/platform_event.h"

namespace engine {
class Content;
class Engine;
class Input;
class PreferenceStore;
namespace ui {
class Button;
class UiSystem;
}  // namespace ui
}  // namespace engine

namespace tests {

struct StartOptions {
  // As the app: the stand-ins read data/services.json and write their records under
  // data/services/. Off, they keep the settings a case gave them in code and record in memory.
  bool serviceFiles = false;
  // A Content system on the scratch content folder (project.json read when present, the
  // scene loader installed). Off: a bare engine, for cases that add their own Content.
  bool content = true;
  // The app's systems (app::AddModuleSystems); needs `content`. Off: the case adds the systems
  // it tests.
  bool appSystems = true;
  uint32_t seed = 0;
};

class TestContext {
 public:
  // `registerModules` false leaves the registry empty, for cases that test the registry itself.
  explicit TestContext(bool registerModules = true);
  ~TestContext();
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  // ---- Content (paths relative to the scratch content folder) ---------------------------------
  const std::filesystem::path& ContentDir() const { return contentDir_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  void Write(const std::string& path, std::string_view text) const;
  void Remove(const std::string& path) const;
  // A file or folder of the shipped content/ (all of it when empty), over what is there.
  void CopyShippedContent(const std::string& path = "") const;
  engine::TypeRegistry& registry() { return registry_; }

  // ---- Running ---------------------------------------------------------------------------------
  // A fresh engine (the previous one ends first, without a quit notification).
  engine::Engine& Start(const StartOptions& options = {});
  // Loads scenes/<name>.json now, starting the engine when none runs; false when it failed.
  bool LoadScene(const std::string& name);
  // The app ends and launches again: engine gone, store closed and reopened, Start(options).
  engine::Engine& Restart(const StartOptions& options = {});
  // Ends the engine (its objects are destroyed); the store stays open.
  void Stop();
  // Runs frames of exactly 1/60 s.
  void Frames(int count = 1);

  bool Running() const { return engine_ != nullptr; }
  engine::Engine& engine() const;  // these throw std::logic_error before Start
  engine::Content& content() const;
  engine::ui::UiSystem& ui() const;
  engine::Input& input() const;
  engine::PreferenceStore& store() const { return *store_; }

  // ---- Input: each transition goes through the Input module and is delivered in one frame ----
  void PointerDown(glm::vec2 screen);
  void PointerDrag(glm::vec2 screen);
  void PointerUp(glm::vec2 screen);
  void Tap(glm::vec2 screen);  // down, then up: two frames
  void KeyDown(engine::render::Key key);
  void KeyUp(engine::render::Key key);
  void PressKey(engine::render::Key key);  // down, then up: two frames
  // One platform event, then one frame.
  void Send(const engine::render::PlatformEvent& event);

  // ---- UI ----------------------------------------------------------------------------------------
  // Down and up at the centre of the Button on the active object at `path` ("Canvas/Panel/Yes"),
  // through the UI's event system, then one frame. A missing object or button fails the case.
  void Press(std::string_view path);
  void Press(engine::ui::Button& button);

  // ---- Looking in ------------------------------------------------------------------------------
  // The active object at a hierarchy path from a root ("Canvas/Panel/Yes"); null when absent.
  engine::SceneObject* FindObject(std::string_view path) const;
  // As FindObject, but a missing object fails the case (and throws).
  engine::SceneObject& Object(std::string_view path) const;
  // The component T on the object at `path`; missing fails the case (and throws).
  template <typename T>
  T& Get(std::string_view path) const {
    T* component = Object(path).GetComponent<T>();
    if (component == nullptr) MissingComponent(path);
    return *component;
  }
  // The captured lines that start with `prefix`.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const;

  engine::CaptureLog log;

 private:
  [[noreturn]] static void MissingComponent(std::string_view path);

  std::filesystem::path root_;
  std::filesystem::path contentDir_;
  std::filesystem::path dataDir_;
  engine::TypeRegistry registry_;
  std::unique_ptr<engine::PreferenceStore> store_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tests
