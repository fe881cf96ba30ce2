// The popup's message from the remote configuration ("PrePermissionContent"), when its manager
// is initialized and has a text; otherwise the template's own message stays.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/text.h"
#include "sdk/common/i_remote_config_manager.h"
#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

// A remote configuration manager holding a few texts.
class FakeRemoteConfig : public engine::Component, public tavo::IRemoteConfigManager {
 public:
  // No field is described, so content can't set this fake; the tests fill its public members
  // directly after AddComponent.
  static void Describe(engine::TypeBuilder<FakeRemoteConfig>& /*t*/) {}
  bool initialized = false;
  // The transparent comparator lets find and contains take a string_view key without building a
  // string first.
  std::map<std::string, std::string, std::less<>> texts;
  // Mutable because GetString is const yet has to leave a trace of each key it was asked for.
  mutable std::vector<std::string> asked;

  engine::EventHandle AddInitialized(tavo::ManagerInitialization listener) override {
    return initialized_.Add(std::move(listener));
  }
  void RemoveInitialized(engine::EventHandle handle) override { initialized_.Remove(handle); }
  void Initialize() override {}
  bool IsInitalized() const override { return initialized; }
  void Dispose() override {}
  // The key is recorded before the lookup, so a miss counts as asked too. A stored empty text
  // comes back as it is, not as the default: with "" under the key the caller gets "", and keeping
  // the template's message is then up to the caller.
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    asked.emplace_back(key);
    const auto it = texts.find(key);
    return it != texts.end() ? it->second : std::string(defaultValue);
  }
  bool GetBool(std::string_view, bool defaultValue) const override { return defaultValue; }
  float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
  int32_t GetInt(std::string_view, int32_t defaultValue) const override { return defaultValue; }
  tavo::RemoteConfigMode GetMode() const override { return tavo::RemoteConfigMode::Remote; }
  bool HasKey(std::string_view key) const override { return texts.contains(key); }
  void SetMode(tavo::RemoteConfigMode) override {}

 private:
  engine::Event<> initialized_;
};

constexpr const char* kTemplateMessage =
    "We use your data to show ads that fit your interests and to keep the game free. Allow tracking on the next "
    "screen?";

struct MessageCase {
  const char* name;
  bool initialized;
  const char* content;  // under "PrePermissionContent"; null for none
  const char* shown;
};

class PopupMessageTest : public SdkFixture, public ::testing::WithParamInterface<MessageCase> {
 protected:
  PopupMessageTest() {
    registry().AddComponent<FakeRemoteConfig>();
    CopyProjectContent("resources/Initializers/ConsentInitializer.json");
    CopyProjectContent("resources/PrePermissionPopup.json");
    CopyProjectContent("resources/TavoConfigs/AppConfiguration.json");
  }
};

TEST_P(PopupMessageTest, TheMessageComesFromTheRemoteConfigurationWhenItHasOne) {
  const MessageCase& c = GetParam();
  FakeRemoteConfig* remote = nullptr;
  // The callback runs before TavoCore is added to the object, and adding it runs the whole
  // start-up at once. The fake therefore has to be a child, with its state and text set, by the
  // time the callback returns.
  Launch([&](engine::SceneObject& core) {
    remote = &engine().CreateObject("RemoteConfig", &core.transform()).AddComponent<FakeRemoteConfig>();
    remote->initialized = c.initialized;
    // Null leaves the key absent, so GetString falls back to its default, while "" makes a real
    // entry. The two cases reach the template's message by different ways.
    if (c.content != nullptr) remote->texts["PrePermissionContent"] = c.content;
  });
  auto* consent = dynamic_cast<tavo::ConsentInitializer*>(tavo::TavoCore::ConsentManager());
  const engine::Transform* message = consent->prePermissionPopup()->object().transform().Find("Panel/Message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->object().GetComponent<engine::ui::Text>()->text(), kTemplateMessage);  // until it opens

  // The popup opens at frame 60 after the launch, so 62 frames end just past the opening.
  Frames(62);  // opened
  // Without this check, the three cases that expect the template's message would pass even if the
  // popup had never opened.
  ASSERT_TRUE(log.Contains("[TAVO][CONSENT] Opening pre-permission popup."));
  EXPECT_EQ(message->object().GetComponent<engine::ui::Text>()->text(), c.shown);
  // Comparing the whole list also catches a second request or another key. For a manager that
  // isn't initialized the list must be empty: ignoring its answer would not be enough.
  EXPECT_EQ(remote->asked, c.initialized ? std::vector<std::string>{"PrePermissionContent"} : std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PopupMessageTest, ::testing::Values(
    MessageCase{"FromTheRemoteConfiguration", true, "Allow tracking for better ads?", "Allow tracking for better ads?"},
    MessageCase{"AnEmptyTextKeepsTheTemplates", true, "", kTemplateMessage},
    MessageCase{"NoTextKeepsTheTemplates", true, nullptr, kTemplateMessage},
    MessageCase{"AManagerNotInitializedIsNotAsked", false, "Allow tracking for better ads?", kTemplateMessage}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
}  // namespace tavo_test
