#pragma once
// The SDK's analytics cases on the shared test context (tests/support/test_context.h): the app
// headless, with content in a scratch folder, a preference store, two test-only types, and the
// service stand-ins reset around each case. Their records stay in memory unless a case calls
// ConfigureServices.
//
//   WriteInitializer("FirebaseInitializer", "FirebaseInitializer");   // resources/Initializers/FirebaseInitializer.json
//   WriteProvider("1_Firebase", "FirebaseAnalyticsProvider");
//   Launch();                             // a TavoCore made at once: its start-up runs
//   Frames(2);
//   platform::firebase::Recorder().CallsNamed("LogEvent")

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/pointer_event.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "platform/common/services.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/analytics_types.h"
#include "sdk/appsflyer/appsflyer_types.h"
#include "sdk/common/base_analytics_provider.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/common_types.h"
#include "sdk/common/i_consent_manager.h"
#include "sdk/common/local_clock.h"
#include "sdk/common/prefs.h"
#include "sdk/core/core_types.h"
#include "sdk/core/tavo_core.h"
#include "sdk/facebook/facebook_types.h"
#include "sdk/firebase/firebase_types.h"
#include "sdk/gameanalytics/gameanalytics_types.h"
#include "tests/support/test_context.h"

namespace analytics_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;
using tavo::TavoAnalyticsEvent;
using tavo::TavoModuleKey;
using Status = tavo::BaseInitializer::InitStatus;

// A consent manager the case answers by hand: module ConsentInitializer, finishing at once
// (finishAtOnce) or when Finish is called, with the answer set in `status`.
class TestConsent : public tavo::BaseInitializer, public tavo::IConsentManager {
 public:
  static void Describe(engine::TypeBuilder<TestConsent>& t) {
    t.Base<tavo::BaseInitializer>().Field("status", &TestConsent::status).Field("finishAtOnce", &TestConsent::finishAtOnce);
  }
  tavo::ATTResponseStatus status = tavo::ATTResponseStatus::Incompatible;
  bool finishAtOnce = true;

  TavoModuleKey ModuleKey() const override { return TavoModuleKey::ConsentInitializer; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }
  tavo::ATTResponseStatus ATTStatus() const override { return status; }
  engine::EventHandle AddInitialized(tavo::ManagerInitialization listener) override {
    return initialized_.Add(std::move(listener));
  }
  void RemoveInitialized(engine::EventHandle handle) override { initialized_.Remove(handle); }
  void Initialize() override {}
  bool IsInitalized() const override { return answered_; }
  void Dispose() override {}
  size_t InitializedListeners() const { return initialized_.Count(); }

  // The player answered: Initialized, then the bootstrap hears the finish.
  void Finish() {
    answered_ = true;
    initialized_.Raise();
    FinalizeInit();
  }

 protected:
  void InitStep() override {
    if (finishAtOnce) Finish();
  }

 private:
  engine::Event<> initialized_;
  bool answered_ = false;
};

// A provider that keeps what it is given, or throws on every event (`throws`).
class TestProvider : public tavo::BaseAnalyticsProvider {
 public:
  static void Describe(engine::TypeBuilder<TestProvider>& t) {
    t.Base<tavo::BaseAnalyticsProvider>().Field("throws", &TestProvider::throws);
  }
  bool throws = false;
  std::vector<TavoAnalyticsEvent> events;

  engine::EventHandle AddInitialized(std::function<void()> listener) override { return initialized_.Add(std::move(listener)); }
  void RemoveInitialized(engine::EventHandle handle) override { initialized_.Remove(handle); }
  void Initialize() override {}
  bool IsInitCompleted() const override { return true; }
  void LogEvent(TavoAnalyticsEvent evnt) override {
    if (throws) throw std::runtime_error("provider failure: " + evnt.EventId);
    events.push_back(std::move(evnt));
  }

 private:
  engine::Event<> initialized_;
};

inline TavoAnalyticsEvent Event(std::string id, tavo::ParameterMap parameters, float value = 0.0f) {
  TavoAnalyticsEvent e;
  e.EventId = std::move(id);
  e.Value = value;
  e.Parameters = std::make_shared<const tavo::ParameterMap>(std::move(parameters));
  return e;
}
inline TavoAnalyticsEvent EventWithoutParameters(std::string id, float value = 0.0f) {
  TavoAnalyticsEvent e;
  e.EventId = std::move(id);
  e.Value = value;
  return e;
}

// A record line without its "launch", "seq" and "frame".
inline Json Call(Json line) {
  line.erase("launch");
  line.erase("seq");
  line.erase("frame");
  return line;
}
inline std::vector<Json> Calls(const std::vector<Json>& lines) {
  std::vector<Json> out;
  for (const Json& line : lines) out.push_back(Call(line));
  return out;
}

class AnalyticsFixture : public ::testing::Test {
 protected:
  AnalyticsFixture() {
    app_.registry().AddComponent<TestConsent>();
    app_.registry().AddComponent<TestProvider>();
    tavo::SetLocalClock([this] { return now; });
  }
  ~AnalyticsFixture() override {
    app_.Stop();
    platform::ResetServices();
    tavo::SetLocalClock(nullptr);
  }

  // ---- Content -------------------------------------------------------------------------------
  void Write(const std::string& path, std::string_view text) { app_.Write(path, text); }
  // A module template "Initializers/<name>" holding one component of `type`.
  void WriteInitializer(const std::string& name, const std::string& type, const std::string& fields = "{}") {
    Write("resources/Initializers/" + name + ".json", "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"" +
                                                          type + "\", \"fields\": " + fields + "}]}");
  }
  void WriteProvider(const std::string& name, const std::string& type, const std::string& fields = "{}") {
    Write("resources/AnalyticsProviders/" + name + ".json",
          "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"" + type + "\", \"fields\": " + fields + "}]}");
  }
  // A consent module answered by hand (TestConsent).
  void WriteConsent(bool finishAtOnce, std::string_view status = "Incompatible") {
    WriteInitializer("ConsentInitializer", "TestConsent",
                std::string("{\"status\": \"") + std::string(status) + "\", \"finishAtOnce\": " +
                    (finishAtOnce ? "true" : "false") + "}");
  }
  // Copies the project's own content files (relative to content/) into the scratch content.
  void CopyProjectContent(const std::string& path) { app_.CopyShippedContent(path); }

  // ---- Running -------------------------------------------------------------------------------
  // A fresh engine on the scratch content, with the app's systems and the store.
  void StartEngine() { app_.Start(); }
  // StartEngine, then an object "TavoCore" whose TavoCore starts up at once. With
  // `configureServices` the stand-ins are set up from the data directory first, as the app
  // does (services.json read, records written under services/).
  tavo::TavoCore& Launch(bool configureServices = false) {
    app_.Start({.serviceFiles = configureServices});
    return app_.engine().CreateObject("TavoCore").AddComponent<tavo::TavoCore>();
  }
  void Frames(int count) { app_.Frames(count); }

  // ---- Looking in ----------------------------------------------------------------------------
  // The component T of the bootstrap's child made from template `name`.
  template <typename T>
  T& Module(const std::string& name) {
    return Child<T>(tavo::TavoCore::Instance()->transform(), name);
  }
  tavo::AnalyticsManager& Manager() { return Module<tavo::AnalyticsManager>("AnalyticsManager"); }
  template <typename T>
  T& ProviderOf(const std::string& name) {
    return Child<T>(Manager().transform(), name);
  }
  TestConsent& TestConsentModule() { return Module<TestConsent>("ConsentInitializer"); }

  // The captured lines that start with `prefix`.
  Lines LinesStartingWith(std::string_view prefix) const { return app_.LinesStartingWith(prefix); }

  // A press and release at the button's centre, through the UI's event system.
  void Press(engine::ui::Button& button) { app_.Press(button); }

  fs::path DataDir() const { return app_.DataDir(); }
  // Every line of a record file under the data directory, parsed.
  std::vector<Json> ReadRecord(const std::string& service) const {
    std::vector<Json> lines;
    std::ifstream in(DataDir() / "services" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }

  engine::Engine& engine() { return app_.engine(); }
  engine::PreferenceStore& store() { return app_.store(); }
  tests::TestContext& app() { return app_; }

 private:
  template <typename T>
  static T& Child(engine::Transform& parent, const std::string& name) {
    engine::Transform* t = parent.Find(name + "(Clone)");
    T* component = t != nullptr ? t->object().GetComponent<T>() : nullptr;
    if (component == nullptr) throw std::runtime_error("no " + name + "(Clone) with the asked component");
    return *component;
  }

  tests::TestContext app_;

 protected:
  engine::CaptureLog& log = app_.log;
  engine::DateTime now{2026, 3, 5, 10, 0, 0};
};

}  // namespace analytics_test
