#pragma once
// The SDK's cases on the shared test context (tests/support/test_context.h): the app headless,
// with content in a scratch folder, a preference store that outlives restarts, two test-only
// types, and a local clock the test moves by hand.
//
//   Write("resources/Initializers/A.json", R"({"name": "A", "components": [...]})");
//   Launch();              // a fresh engine, and a TavoCore made at once (its start-up runs)
//   Advance(30);           // the SDK's local clock moves 30 s
//   Restart();             // engine gone, store reopened, Launch() again (quit first if wanted)

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/i_analytics_manager.h"
#include "sdk/common/local_clock.h"
#include "sdk/core/tavo_core.h"
#include "tests/support/test_context.h"

namespace tavo_test {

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
    app_.registry().AddComponent<TestModule>();
    app_.registry().AddComponent<RecordingAnalytics>();
    tavo::SetLocalClock([this] { return now; });
  }
  ~SdkFixture() override {
    app_.Stop();
    tavo::SetLocalClock(nullptr);
  }

  // Writes a content file (path relative to the content root).
  void Write(const std::string& path, std::string_view text) { app_.Write(path, text); }
  void Remove(const std::string& path) { app_.Remove(path); }
  // Copies a file of the project's own content into the scratch content.
  void CopyProjectContent(const std::string& path) { app_.CopyShippedContent(path); }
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

  // A fresh engine on the scratch content and the store, with the app's systems.
  void StartEngine() { app_.Start(); }
  // StartEngine, then an object "TavoCore" whose TavoCore starts up at once. `before` may put
  // children under the object first (managers the bootstrap should find).
  tavo::TavoCore& Launch(const std::function<void(engine::SceneObject&)>& before = {}) {
    StartEngine();
    return MakeCore(before);
  }
  // The app ends (without a quit notification: a test sends one when it wants it) and is
  // launched again on the same store.
  tavo::TavoCore& Restart(const std::function<void(engine::SceneObject&)>& before = {}) {
    app_.Restart();
    return MakeCore(before);
  }

  void Frames(int count) { app_.Frames(count); }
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
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const { return app_.LinesStartingWith(prefix); }

  // Types a test adds must be added before Launch.
  engine::TypeRegistry& registry() { return app_.registry(); }
  engine::PreferenceStore& store() { return app_.store(); }
  engine::Engine& engine() { return app_.engine(); }
  engine::ui::UiSystem& ui() { return app_.ui(); }
  tests::TestContext& app() { return app_; }

 private:
  tavo::TavoCore& MakeCore(const std::function<void(engine::SceneObject&)>& before) {
    engine::SceneObject& object = app_.engine().CreateObject("TavoCore");
    if (before) before(object);
    return object.AddComponent<tavo::TavoCore>();
  }

  tests::TestContext app_;

 protected:
  engine::CaptureLog& log = app_.log;
  engine::DateTime now{2026, 3, 5, 10, 0, 0};
};

}  // namespace tavo_test
