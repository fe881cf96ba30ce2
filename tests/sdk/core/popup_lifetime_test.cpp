// The consent module when its popup goes away without an answer, or never comes: the game must
// not stay paused and the module must not stay pending.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/input/pointer_event.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using tavo::ConsentInitializer;
using Lines = std::vector<std::string>;

class PopupLifetimeTest : public SdkFixture {
 protected:
  PopupLifetimeTest() {
    CopyProjectContent("resources/Initializers/ConsentInitializer.json");
    CopyProjectContent("resources/PrePermissionPopup.json");
    CopyProjectContent("resources/TavoConfigs/AppConfiguration.json");
  }
  ConsentInitializer& Consent() { return *dynamic_cast<ConsentInitializer*>(tavo::TavoCore::ConsentManager()); }
  void Press(engine::ui::Button& button) { app().Press(button); }
};

// When the copy is destroyed, counted in frames from the launch (the popup opens at frame 60,
// its opening ends by frame 76; a press at frame 87 starts the 0.165 s closing).
struct Loss {
  const char* name;
  int framesBefore;      // frames run before the copy is destroyed
  bool pressYesFirst;    // the closing animation is playing when the copy goes
  const char* errorLine;
};

class PopupLossTest : public PopupLifetimeTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(PopupLossTest, ACopyDestroyedBeforeItAnswersFinishesTheModuleAndRestoresTheTimeScale) {
  const Loss& loss = GetParam();
  const int woken = tavo::PrePermissionPopup::WokenCount();
  Launch();
  engine().time().SetTimeScale(0.5f);
  int initialized = 0;
  Consent().AddInitialized([&] { ++initialized; });
  Frames(loss.framesBefore);
  ASSERT_NE(Consent().prePermissionPopup(), nullptr);
  EXPECT_EQ(tavo::PrePermissionPopup::WokenCount(), woken + 1) << "the copy in the scene counts";
  if (loss.pressYesFirst) {
    Press(*Consent().prePermissionPopup()->yesButton());
    Frames(2);  // part of the closing animation
  }
  engine().Destroy(Consent().prePermissionPopup()->object());  // e.g. a scene load
  Frames(70);  // past the opening delay, whenever the copy went
  EXPECT_EQ(tavo::PrePermissionPopup::WokenCount(), woken) << "a freed copy no longer counts";

  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_EQ(Consent().ATTStatus(), tavo::ATTResponseStatus::Incompatible);
  EXPECT_EQ(engine().time().TimeScale(), 0.5f);
  EXPECT_FALSE(store().HasKey(ConsentInitializer::PrePopupAcceptKey));  // no answer was given
  EXPECT_EQ(log.Lines(engine::LogLevel::Error), (Lines{loss.errorLine}));
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 1"));
}

constexpr const char* kMissing = "[TAVO][CONSENT] The pre-permission popup is missing; finishing without an answer.";
constexpr const char* kDestroyed =
    "[TAVO][CONSENT] The pre-permission popup was destroyed while open; finishing without an answer.";

INSTANTIATE_TEST_SUITE_P(When, PopupLossTest,
                         ::testing::Values(Loss{"BeforeItOpens", 10, false, kMissing},
                                           Loss{"WhileItOpens", 64, false, kDestroyed},
                                           Loss{"WhileItWaitsForAnAnswer", 87, false, kDestroyed},
                                           Loss{"WhileItCloses", 87, true, kDestroyed}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PopupLifetimeTest, AnAnsweredPopupGoingAwayIsNotALoss) {
  Launch();
  Frames(87);
  Press(*Consent().prePermissionPopup()->noButton());
  Frames(12);
  EXPECT_EQ(Consent().prePermissionPopup(), nullptr);
  Frames(2);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
  EXPECT_EQ(log.Count("[TAVO] Finalized initialization for ConsentInitializer"), 1u);
}

// A popup template that cannot be used: the module finishes at once, with an error naming why,
// instead of staying pending; the game is never paused.
struct BrokenTemplate {
  const char* name;
  const char* moduleTemplate;  // resources/Initializers/ConsentInitializer.json
  const char* popupTemplate;   // resources/PrePermissionPopup.json; null leaves the project's
  const char* errorStart;
};

class PopupTemplateTest : public PopupLifetimeTest, public ::testing::WithParamInterface<BrokenTemplate> {};

TEST_P(PopupTemplateTest, FinishesTheModuleAtOnceAndSaysWhy) {
  const BrokenTemplate& c = GetParam();
  Write("resources/Initializers/ConsentInitializer.json", c.moduleTemplate);
  if (c.popupTemplate != nullptr) Write("resources/PrePermissionPopup.json", c.popupTemplate);
  Launch();
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_EQ(Consent().prePermissionPopup(), nullptr);
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error)[0].starts_with(c.errorStart)) << log.Lines(engine::LogLevel::Error)[0];
  Frames(70);
  EXPECT_EQ(engine().time().TimeScale(), 1.0f);
  EXPECT_FALSE(log.Contains("Opening pre-permission popup"));
  EXPECT_EQ(store().GetInt(ConsentInitializer::PrePopupShowCountKey), 1);  // it was scheduled
}

constexpr const char* kModule =
    R"({"name": "ConsentInitializer", "components": [{"type": "ConsentInitializer", "fields": {"_prePopupTemplate": "resources/PrePermissionPopup"}}]})";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PopupTemplateTest, ::testing::Values(
    BrokenTemplate{"NoneSet", R"({"name": "ConsentInitializer", "components": [{"type": "ConsentInitializer"}]})",
                   nullptr, "[TAVO][CONSENT] No pre-permission popup template is set (_prePopupTemplate)."},
    BrokenTemplate{"NoPopupOnItsRoot", kModule, R"({"name": "PrePermissionPopup", "components": [{"type": "Canvas"}]})",
                   "[TAVO][CONSENT] The popup template resources/PrePermissionPopup has no PrePermissionPopup on its root."}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
}  // namespace tavo_test
