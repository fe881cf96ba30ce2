// The dialogs that close a run: the success dialog pays the run's stars (or twice as many) into
// the money once, in one committed write before the reload; the fail dialog reloads "Main"
// once and leaves money and level alone.

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/props/prop.h"
#include "game/ui/fail_dialog.h"
#include "game/ui/scene_transition.h"
#include "game/ui/success_dialog.h"
#include "tests/game/ui/ui_fixture.h"

namespace game_ui_test {
namespace {

constexpr const char* kMoney = "tavo-current-money";
constexpr const char* kLevel = "tavo-current-level";
constexpr const char* kDouble = "SuccessDialog/Safe/Panel/DoubleButton";
constexpr const char* kPlain = "SuccessDialog/Safe/Panel/PlainButton";
constexpr const char* kClose = "FailDialog/Safe/Panel/CloseButton";
constexpr const char* kNoThanks = "FailDialog/Safe/Panel/NoThanks";

// A game manager that never starts a run (disabled), with what consuming a prop needs, and two
// props worth 3 and 4 stars.
constexpr const char* kRun = R"(,
{"name": "GameManager", "components": [{"type": "GameManager", "enabled": false, "fields": {
  "tornado": {"object": "Tornado", "component": "Tornado"},
  "_gameConfig": "assets/RunConfigs",
  "_collectedPropsParent": "Collected",
  "_starTemplate": "templates/Star",
  "_starTarget": "StarTarget",
  "_currencyText": {"object": "Counter", "component": "Text"}}}]},
{"name": "Tornado", "components": [{"type": "Tornado", "fields": {"_top": "Tornado/Top"}}], "children": [{"name": "Top"}]},
{"name": "Collected"},
{"name": "StarTarget"},
{"name": "Counter", "components": [{"type": "Text", "fields": {"text": "0"}}]},
{"name": "Prop 2", "components": [{"type": "Prop", "fields": {"_size": 2}}]},
{"name": "Prop 3", "components": [{"type": "Prop", "fields": {"_size": 3}}]})";

class RunEndTest : public UiFixture {
 protected:
  RunEndTest() {
    Write("assets/RunConfigs.json",
          R"({"type": "Configs", "fields": {"PropCountForGrowth": 0, "StarSpawnInterval": 0.05, "StarTravelTime": 0.2}})");
    Write("templates/Star.json", R"({"name": "Star"})");
    WriteScene("Main", kRun);
  }
  game::GameManager& Manager() { return *game::GameManager::instance; }
  // The run's stars, the way the game earns them: the two props are consumed (3 + 4 stars).
  void EarnSevenStars() {
    for (const char* name : {"Prop 2", "Prop 3"}) Manager().onConsume(*Object(name)->GetComponent<game::Prop>());
    ASSERT_EQ(Manager().Stars(), 7);
  }
  // The game manager's success callback: reload "Main" behind the transition.
  static void ReloadMain(bool) { game::SceneTransition::load("Main"); }
  // Frames until the marker of the scene loaded at the start is gone (the reload landed).
  bool ReloadedWithin(int frames) {
    engine::Ref<engine::SceneObject> marker(Object("Marker"));
    for (int i = 0; i < frames && marker; ++i) Frames(1);
    return !marker;
  }
};

struct PayCase {
  const char* control;
  bool earnStars;
  int expectedMoney;  // from 100
};

class PayOutTest : public RunEndTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayOutTest, APressPaysTheRewardInOneCommittedWriteThenTheDialogGoesAndMainIsReloaded) {
  const PayCase& c = GetParam();
  store().SetInt(kMoney, 100);
  Start();
  if (c.earnStars) EarnSevenStars();
  int calls = 0;
  bool flag = false;
  game::SuccessDialog::show([&](bool value) {
    ++calls;
    flag = value;
    ReloadMain(value);
  });
  EXPECT_EQ(Object("SuccessDialog/Safe/Panel/Reward/Amount")->GetComponent<engine::ui::Text>()->text(),
            c.earnStars ? "7" : "0");
  Frames(19);

  Press(c.control);
  // What a process killed now would find on its next launch: paid, before any reload began.
  EXPECT_EQ(ReopenStore()->GetInt(kMoney), c.expectedMoney);
  EXPECT_EQ(Object("CanvasSceneTransition"), nullptr);
  Frames(19);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(flag);
  EXPECT_EQ(Object("SuccessDialog"), nullptr);

  EXPECT_TRUE(ReloadedWithin(40));
  Frames(40);
  EXPECT_EQ(Object("CanvasSceneTransition"), nullptr);
  EXPECT_EQ(Object("SuccessDialog"), nullptr);
  EXPECT_EQ(store().GetInt(kMoney), c.expectedMoney);  // the fresh scene pays nothing again
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, PayOutTest,
                         ::testing::Values(PayCase{kPlain, true, 107}, PayCase{kDouble, true, 114},
                                           PayCase{kPlain, false, 100}, PayCase{kDouble, false, 100}));

TEST_F(RunEndTest, PressesDuringThePopOutAreIgnoredSoTheRewardIsPaidOnce) {
  store().SetInt(kMoney, 100);
  Start();
  EarnSevenStars();
  int calls = 0;
  game::SuccessDialog::show([&](bool value) {
    ++calls;
    ReloadMain(value);
  });
  Frames(19);
  Press(kDouble);
  Press(kPlain);
  Frames(5);
  Press(kDouble);
  EXPECT_EQ(store().GetInt(kMoney), 114);
  Frames(19);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ReloadedWithin(40));
  EXPECT_EQ(store().GetInt(kMoney), 114);
}

TEST_F(RunEndTest, WithNoCallbackTheRewardIsPaidAndTheDialogGoesWithoutALoad) {
  store().SetInt(kMoney, 100);
  Start();
  EarnSevenStars();
  game::SuccessDialog::show(nullptr);
  Press(kPlain);  // during the pop-in: a press counts at once
  Frames(30);
  EXPECT_EQ(store().GetInt(kMoney), 107);
  EXPECT_EQ(Object("SuccessDialog"), nullptr);
  EXPECT_EQ(Object("CanvasSceneTransition"), nullptr);
  EXPECT_FALSE(ReloadedWithin(60));
}

TEST_F(RunEndTest, TheFailDialogsCloseControlReloadsMainOnceAndLeavesMoneyAndLevelAlone) {
  store().SetInt(kMoney, 100);
  store().SetInt(kLevel, 3);
  Start();
  SetTimeScale(0.0f);
  engine::Ref<game::FailDialog> dialog = game::FailDialog::show();
  Frames(19);
  Press(kClose);
  EXPECT_NE(Object("CanvasSceneTransition"), nullptr);  // the fade starts with the press
  // The transition's cover now takes the presses; the handler still ignores any that reach it.
  dialog->onCloseClick();
  Press(kNoThanks);
  Frames(17);
  EXPECT_EQ(Object("FailDialog"), nullptr);  // gone before the screen is covered
  EXPECT_NE(Object("Marker"), nullptr);

  EXPECT_TRUE(ReloadedWithin(20));
  int transitions = 0;
  for (const auto& root : engine().SurvivorScene().Roots()) transitions += root->Name() == "CanvasSceneTransition";
  EXPECT_EQ(transitions, 1);
  EXPECT_FALSE(ReloadedWithin(60));  // no second load follows
  EXPECT_EQ(Object("CanvasSceneTransition"), nullptr);
  EXPECT_EQ(store().GetInt(kMoney), 100);
  EXPECT_EQ(store().GetInt(kLevel), 3);
}

struct FadeCase {
  float timeScale;
  float alphaAfter;  // 2.3 s of real time after NoThanksAnimation
};

class NoThanksTest : public RunEndTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(NoThanksTest, TheDeclineLabelStaysHiddenTwoGameSecondsThenReaches40PercentAfterAThirdMore) {
  Start();
  SetTimeScale(GetParam().timeScale);
  engine::Ref<game::FailDialog> dialog = game::FailDialog::show();
  dialog->NoThanksAnimation();
  const engine::ui::Text& label = *Object(kNoThanks)->GetComponent<engine::ui::Text>();
  EXPECT_EQ(label.color().a, 0.0f);
  Frames(119);
  EXPECT_EQ(label.color().a, 0.0f);
  Frames(20);
  EXPECT_FLOAT_EQ(label.color().a, GetParam().alphaAfter);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, NoThanksTest, ::testing::Values(FadeCase{1.0f, 0.4f}, FadeCase{0.0f, 0.0f}));

}  // namespace
}  // namespace game_ui_test
