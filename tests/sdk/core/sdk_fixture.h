#pragma once
// A headless app around the SDK: an engine with content in a scratch folder, the UI, a
// preference store that outlives restarts, and a local clock the test moves by hand.
//
//   Write("resources/Initializers/A.json", R"({"name": "A", "components": [...]})");
//   Launch();              // a fresh engine, and a TavoCore made at once (its start-up runs)
//   Advance(30);           // the SDK's local clock moves 30 s
//   Restart();             // engine gone, store reopened, Launch() again (quit first if wanted)

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/common_types.h"
#include "sdk/common/i_analytics_manager.h"
#include "sdk/common/local_clock.h"
#include "sdk/common/prefs.h"
#include "sdk/core/core_types.h"
#include "sdk/core/tavo_core.h"

namespace tavo_test {

namespace fs = std::filesystem;
using tavo::TavoModuleKey;

// A module whose key, dependencies and finishing are set in content.
class TestModule : public tavo::BaseInitializer {
 public:
  static void Describe(engine::TypeBuilder<TestModule>& t) {
    t.Base<tavo::BaseInitializer>()
        .Field("key", &TestModule::key)
        .Field("dependencies", &TestModule::dependencies)
        .Field("finishAtOnce", &TestModule::finishAtOnce);
  }
  TavoModuleKey key = TavoModuleKey::Custom;
  std::vector<TavoModuleKey> dependencies;
  bool finishAtOnce = true;
  int initSteps = 0;

  TavoModuleKey ModuleKey() const override { return key; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return dependencies; }
  // Finishes the module later (a service answered).
  void Finish() { FinalizeInit(); }

 protected:
  void InitStep() override {
    ++initSteps;
    if (finishAtOnce) FinalizeInit();
  }
};

// An analytics manager that keeps every event it is given.
class RecordingAnalytics : public engine::Component, public tavo::IAnalyticsManager {
 public:
  static void Describe(engine::TypeBuilder<RecordingAnalytics>& /*t*/) {}
  std::vector<tavo::TavoAnalyticsEvent> events;
  engine::EventHandle AddInitialized(tavo::ManagerInitialization listener) override {
    return initialized_.Add(std::move(listener));
  }
  void RemoveInitialized(engine::EventHandle handle) override { initialized_.Remove(handle); }
  void Initialize() override {}
  bool IsInitalized() const override { return true; }
  void Dispose() override {}
  void LogEvent(tavo::TavoAnalyticsEvent evnt) override { events.push_back(std::move(evnt)); }

 private:
  engine::Event<> initialized_;
};

// "NewSession sessionCount=1 sessionTime=0": the id and the parameters in map order.
inline std::string EventText(const tavo::TavoAnalyticsEvent& e) {
  std::string text = e.EventId;
  if (e.Parameters) {
    for (const auto& [key, value] : *e.Parameters) text += " " + key + "=" + value;
  }
  return text;
}

// Adds `seconds` to a local date and time.
inline engine::DateTime Plus(engine::DateTime t, int seconds) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second + seconds;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

class SdkFixture : public ::testing::Test {
 protected:
  SdkFixture() {
    std::string pattern = (fs::temp_directory_path() / "tornado-sdk-XXXXXX").string();
    root_ = fs::path(mkdtemp(pattern.data()));
    fs::create_directories(root_ / "content" / "resources");
    engine::ui::RegisterUiTypes(registry_);
    tavo::RegisterSdkCommonTypes(registry_);
    tavo::RegisterSdkCoreTypes(registry_);
    registry_.AddComponent<TestModule>();
    registry_.AddComponent<RecordingAnalytics>();
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    tavo::SetLocalClock([this] { return now; });
    store_ = engine::PreferenceStore::Open(root_ / "data" / "prefs.sqlite");
  }
  ~SdkFixture() override {
    engine_.reset();
    store_.reset();
    tavo::SetLocalClock(nullptr);
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Writes a content file (path relative to the content root).
  void Write(const std::string& path, std::string_view text) {
    const fs::path file = root_ / "content" / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void Remove(const std::string& path) { fs::remove(root_ / "content" / path); }
  // Copies a file of the project's own content into the scratch content.
  void CopyProjectContent(const std::string& path) {
    const fs::path to = root_ / "content" / path;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(TORNADO_SOURCE_DIR) / "content" / path, to, fs::copy_options::overwrite_existing);
  }
  // A module template in "Initializers".
  void WriteModule(const std::string& name, std::string_view key, std::string_view dependencies = "[]",
                   bool finishAtOnce = true) {
    Write("resources/Initializers/" + name + ".json",
          "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"TestModule\", \"fields\": {\"key\": \"" +
              std::string(key) + "\", \"dependencies\": " + std::string(dependencies) +
              ", \"finishAtOnce\": " + (finishAtOnce ? "true" : "false") + "}}]}");
  }
  void WriteConfiguration(bool showPopup) {
    Write("resources/TavoConfigs/AppConfiguration.json",
          std::string("{\"type\": \"TavoAppConfiguration\", \"fields\": {\"_showPrePermissionPopup\": ") +
              (showPopup ? "true" : "false") + "}}");
  }

  // A fresh engine on the scratch content and the store.
  void StartEngine() {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddSystem<engine::Content>(*engine_, registry_, root_ / "content");
    engine_->AddSystem<engine::TweenSystem>(*engine_);
    ui_ = &engine_->AddSystem<engine::ui::UiSystem>(*engine_);
    ui_->SetScreenSize({540, 960});
    ui_->SetSafeAreaInsets({});
    engine_->AddSystem<tavo::PrefsSystem>(*store_);
  }
  // StartEngine, then an object "TavoCore" whose TavoCore starts up at once. `before` may put
  // children under the object first (managers the bootstrap should find).
  tavo::TavoCore& Launch(const std::function<void(engine::SceneObject&)>& before = {}) {
    StartEngine();
    engine::SceneObject& object = engine_->CreateObject("TavoCore");
    if (before) before(object);
    return object.AddComponent<tavo::TavoCore>();
  }
  // The app ends (without a quit notification: a test sends one when it wants it) and is
  // launched again on the same store.
  tavo::TavoCore& Restart(const std::function<void(engine::SceneObject&)>& before = {}) {
    engine_.reset();
    store_.reset();
    store_ = engine::PreferenceStore::Open(root_ / "data" / "prefs.sqlite");
    return Launch(before);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame();
  }
  void Advance(int seconds) { now = Plus(now, seconds); }

  // The modules the bootstrap made, by template name.
  TestModule& Module(const std::string& templateName) {
    engine::Transform* t = tavo::TavoCore::Instance()->transform().Find(templateName + "(Clone)");
    if (t == nullptr || t->object().GetComponent<TestModule>() == nullptr) {
      ADD_FAILURE() << "no module " << templateName;
      throw std::runtime_error("missing module");
    }
    return *t->object().GetComponent<TestModule>();
  }

  // The captured lines that start with `prefix`.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log.Lines()) {
      if (line.starts_with(prefix)) out.push_back(line);
    }
    return out;
  }

  // Types a test adds must be added before Launch.
  engine::TypeRegistry& registry() { return registry_; }
  engine::PreferenceStore& store() { return *store_; }
  engine::Engine& engine() { return *engine_; }
  engine::ui::UiSystem& ui() { return *ui_; }

  engine::CaptureLog log;
  engine::DateTime now{2026, 3, 5, 10, 0, 0};

 private:
  fs::path root_;
  engine::TypeRegistry registry_;
  std::unique_ptr<engine::PreferenceStore> store_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ui::UiSystem* ui_ = nullptr;
};

}  // namespace tavo_test
