// The managers: gathered from the bootstrap's object and below, else placeholders with fixed
// answers.
#include <gtest/gtest.h>

#include "sdk/common/i_ad_manager.h"
#include "sdk/common/i_consent_manager.h"
#include "sdk/common/i_iap_manager.h"
#include "sdk/common/i_remote_config_manager.h"
#include "sdk/common/i_ui_manager.h"
#include "sdk/core/dummy_ad_manager.h"
#include "sdk/core/dummy_analytics_manager.h"
#include "sdk/core/dummy_iap_manager.h"
#include "sdk/core/dummy_remote_config_manager.h"
#include "sdk/core/dummy_ui_manager.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using tavo::TavoCore;

// One component serving two kinds.
class UiAndRemoteConfig : public engine::Component, public tavo::IUIManager, public tavo::IRemoteConfigManager {
 public:
  // Counts the calls, since a component that serves two interfaces can be initialized more than
  // once.
  int initializeCalls = 0;
  // Both interfaces declare the manager functions, and this single set of overrides answers for
  // both of them.
  engine::EventHandle AddInitialized(tavo::ManagerInitialization listener) override {
    return initialized_.Add(std::move(listener));
  }
  void RemoveInitialized(engine::EventHandle handle) override { initialized_.Remove(handle); }
  void Initialize() override { ++initializeCalls; }
  bool IsInitalized() const override { return true; }
  void Dispose() override {}
  void LevelEnd() override {}
  // The getters ignore key and default, so their answers can be told from those of the
  // placeholder, which hands the default back.
  std::string GetString(std::string_view, std::string_view) const override { return "remote"; }
  bool GetBool(std::string_view, bool) const override { return true; }
  float GetFloat(std::string_view, float) const override { return 1.0f; }
  int32_t GetInt(std::string_view, int32_t) const override { return 1; }
  tavo::RemoteConfigMode GetMode() const override { return tavo::RemoteConfigMode::Remote; }
  bool HasKey(std::string_view) const override { return true; }
  void SetMode(tavo::RemoteConfigMode) override {}

 private:
  engine::Event<> initialized_;
};

using ManagersTest = SdkFixture;

TEST_F(ManagersTest, WithoutManagerComponentsEveryKindButConsentGetsAPlaceholder) {
  Launch();
  EXPECT_NE(dynamic_cast<tavo::DummyUIManager*>(&TavoCore::UIManager()), nullptr);
  EXPECT_NE(dynamic_cast<tavo::DummyAnalyticsManager*>(&TavoCore::AnalyticsManager()), nullptr);
  EXPECT_NE(dynamic_cast<tavo::DummyAdManager*>(&TavoCore::AdManager()), nullptr);
  EXPECT_NE(dynamic_cast<tavo::DummyRemoteConfigManager*>(&TavoCore::RemoteConfigManager()), nullptr);
  EXPECT_NE(dynamic_cast<tavo::DummyIAPManager*>(&TavoCore::IAPManager()), nullptr);
  // Consent has no placeholder: its accessor returns a pointer that may be null, where the other
  // five return references. Callers have to check it.
  EXPECT_EQ(TavoCore::ConsentManager(), nullptr);
  for (tavo::IManager* m : std::initializer_list<tavo::IManager*>{
           &TavoCore::UIManager(), &TavoCore::AnalyticsManager(), &TavoCore::AdManager(),
           &TavoCore::RemoteConfigManager(), &TavoCore::IAPManager()}) {
    // Placeholders still report false after the start-up is over, so code that waits for true
    // would wait for ever when no real manager is present.
    EXPECT_FALSE(m->IsInitalized());
  }

  // Every analytics event becomes one warning: the id, then each parameter's value.
  log.Clear();
  // Null Parameters are allowed and leave just the id. The number in the second field does not
  // appear in the line, neither this 0 nor the 3 of "Score".
  TavoCore::AnalyticsManager().LogEvent({"LevelEnd", 0.0f, nullptr});
  tavo::TavoAnalyticsEvent withParameters{"Score", 3.0f, nullptr};
  // The keys are out of alphabetical order on purpose. Insertion order b, a, c gives "2:1:x y",
  // where a sorted map would give "1:2:x y".
  withParameters.Parameters =
      std::make_shared<const tavo::ParameterMap>(tavo::ParameterMap{{"b", "2"}, {"a", "1"}, {"c", "x y"}});
  TavoCore::AnalyticsManager().LogEvent(withParameters);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            (std::vector<std::string>{"[Analytics Event]: LevelEnd", "[Analytics Event]: Score:2:1:x y"}));
  TavoCore::UIManager().LevelEnd();
  EXPECT_TRUE(log.Contains("Dummy UI"));
}

TEST_F(ManagersTest, PlaceholderAdsSucceedAtOnceInOrder) {
  Launch();
  tavo::IAdManager& ads = TavoCore::AdManager();
  EXPECT_TRUE(ads.IsInterstitialAvailable());
  EXPECT_TRUE(ads.IsRewardedAvailable());

  std::vector<std::string> journal;
  // The listeners and the callback write to one journal, so the comparison at the end checks their
  // order as well as their arguments.
  ads.AddRewardedVideoRewarded([&](const std::string& p) { journal.push_back("rewarded " + p); });
  ads.AddRewardedVideoClosed([&](bool ok) { journal.push_back(std::string("closed ") + (ok ? "true" : "false")); });
  ads.AddInterstitialClosed(
      [&](bool ok) { journal.push_back(std::string("interstitial ") + (ok ? "true" : "false")); });
  ads.ShowRewardedVideo("level_end", [&](const std::string& p, bool ok) {
    journal.push_back("callback " + p + (ok ? " true" : " false"));
  });
  ads.ShowInterstitial("level_end");
  ads.ShowRewardedVideo("no_callback", nullptr);  // an empty callback is skipped
  // For a rewarded video the reward event comes first, then the closed event, then the caller's
  // own callback. No frame runs in between, so all of them have fired by the time the show call
  // returns.
  EXPECT_EQ(journal, (std::vector<std::string>{"rewarded level_end", "closed true", "callback level_end true",
                                               "interstitial true", "rewarded no_callback", "closed true"}));
}

TEST_F(ManagersTest, PlaceholderRemoteConfigAndPurchasesAnswerDefaults) {
  Launch();
  tavo::IRemoteConfigManager& config = TavoCore::RemoteConfigManager();
  EXPECT_EQ(config.GetInt("any", 7), 7);
  EXPECT_FALSE(config.HasKey("any"));
  EXPECT_EQ(config.GetString("PrePermissionContent", "fallback"), "fallback");
  EXPECT_EQ(config.GetFloat("any", 2.5f), 2.5f);
  EXPECT_TRUE(config.GetBool("any", true));
  // The placeholder ignores the request, and the mode read back is still DefaultParameter.
  config.SetMode(tavo::RemoteConfigMode::Remote);
  EXPECT_EQ(config.GetMode(), tavo::RemoteConfigMode::DefaultParameter);

  tavo::IIAPManager& iap = TavoCore::IAPManager();
  bool called = false;
  iap.BuyProduct("coins", [&](std::shared_ptr<const tavo::IAPInfo>, bool) { called = true; });
  // The purchase callback has not run when BuyProduct returns, unlike the ad placeholder's, which
  // runs inside the show call.
  EXPECT_FALSE(called);
  EXPECT_EQ(iap.GetProductInfo("coins"), nullptr);
}

TEST_F(ManagersTest, AComponentServingTwoKindsIsTakenForBothAndInitializedForEach) {
  UiAndRemoteConfig* both = nullptr;
  // The hook receives the bootstrap's object in time for the managers to be gathered. Putting the
  // component on a child shows that the search goes below that object itself.
  Launch([&](engine::SceneObject& core) {
    both = &engine().CreateObject("Services", &core.transform()).AddComponent<UiAndRemoteConfig>();
  });
  // Each interface is a separate base subobject with its own address, so the pointer is cast to
  // the matching base before comparing.
  EXPECT_EQ(&TavoCore::UIManager(), static_cast<tavo::IUIManager*>(both));
  EXPECT_EQ(&TavoCore::RemoteConfigManager(), static_cast<tavo::IRemoteConfigManager*>(both));
  // A component that serves several kinds must therefore tolerate repeated Initialize calls.
  EXPECT_EQ(both->initializeCalls, 2);  // once per entry of the manager list
  // Only the kinds that the component serves go without a placeholder; analytics still gets its
  // own.
  EXPECT_FALSE(log.Contains("Dummy UI Manager initialized."));
  EXPECT_TRUE(log.Contains("Dummy Analytics Manager Initialized."));
}

// Uses no fixture, so there is an engine but no bootstrap in it.
TEST(ManagersWithoutCore, AccessorsNeedTheBootstrap) {
  engine::Engine engine;
  EXPECT_THROW(TavoCore::AnalyticsManager(), engine::ScriptError);
  // Throws here too, so a null consent manager means a running bootstrap without a consent module,
  // not a missing bootstrap.
  EXPECT_THROW(TavoCore::ConsentManager(), engine::ScriptError);
}

}  // namespace
}  // namespace tavo_test
