// The game manager through frames: the start at the first touch, growth at exact thresholds,
// holes (shrink, fail at stage 0, instant kill), the debug keys and the end of the level.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/synthetic_events.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/platform_event.h"
#include "engine/ui/text.h"
#include "game/core/configs.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"
#include "game/props/prop.h"
#include "game/props/tornado.h"
#include "game_scene_fixture.h"

namespace game {
namespace {

// The fixture's PressKey takes an int and casts it back to engine::Key.
constexpr int kSpace = static_cast<int>(engine::Key::Space);

// Start pad and three blocks; `onBlock2` goes on block 2 (centred 20 m ahead).
std::string Track(const std::string& onBlock2 = "") {
  // Block 2's object is left without its closing brace, so that a "children" key can still be
  // added to it; the return line closes it.
  std::string children = R"([{"template": "templates/Test/Start", "name": "Start"},
    {"template": "templates/Test/Block", "name": "Block 1", "position": [0, 0, 10]},
    {"template": "templates/Test/Block", "name": "Block 2", "position": [0, 0, 20])";
  // `onBlock2` is a comma-separated run of objects without brackets. Their positions are relative
  // to block 2, so a child at z = 0 stands 20 m ahead of the start.
  if (!onBlock2.empty()) children += R"(, "children": [)" + onBlock2 + "]";
  return children + R"(}, {"template": "templates/Test/Block", "name": "Block 3", "position": [0, 0, 30]}])";
}

// `count` props parked far ahead (never reached, never activated): consumption fodder.
std::string FarProps(int count) {
  // The result has no brackets, so it can be joined to other children with a comma. Prop i sits at
  // z = 200 + i on block 2, which is 220 + i in the world. A count of 0 gives an empty string, and
  // Track then adds no children.
  std::string props;
  for (int i = 0; i < count; ++i) {
    if (i > 0) props += ", ";
    props += R"({"template": "templates/Test/Prop", "name": "P)" + std::to_string(i) + R"(", "position": [3, 0.25, )" +
             std::to_string(200 + i) + "]}";
  }
  return props;
}

// Placed at the centre of block 2, so a run from the start pad meets it about 20 m ahead.
constexpr const char* kHoleAhead = R"({"template": "templates/Test/Hole", "name": "Pit", "position": [0, 0, 0]})";

// Adds to the scene fixture the steps these tests repeat: feeding props to the level manager,
// timing the fail dialog and asking which shot is on.
class GameManagerTest : public testing::GameSceneTest {
 protected:
  // Consumes `n` of the level's props through the level manager, as their fade-outs report.
  void Consume(int n) {
    // The next prop is looked up afresh on each turn. This moves on because consuming a prop
    // deactivates its object, which NextProp then skips.
    for (int i = 0; i < n; ++i) Levels().handleConsumedObject(*NextProp());
  }
  // Skips references that are no longer valid as well as inactive props, and returns the first one
  // left in the level's order.
  Prop* NextProp() {
    for (const auto& prop : Levels().ActiveLevel()->props()) {
      if (prop && prop->object().ActiveSelf()) return prop.Get();
    }
    // Running out means the level was written with too few props for the test; gtest reports the
    // exception as a failure.
    throw std::runtime_error("out of props");
  }
  // Runs frames until the fail dialog exists (at most `limit` seconds); the seconds it took.
  double UntilFailDialog(double limit) {
    const double start = engine->time().GameTime();
    // At 60 frames a second, a limit of 3 allows 180 frames. If the dialog never comes, the result
    // is about the limit itself, which fails the caller's check on the time.
    for (int i = 0; i < limit * 60 && Find("FailDialog") == nullptr; ++i) Frames(1);
    return engine->time().GameTime() - start;
  }
  bool CameraOn(const std::string& shot) const { return Find("Cameras")->transform().Find(shot)->object().ActiveSelf(); }
};

// A second of frames without input must leave the player disabled and the tornado at the start;
// the press then sets both going.
TEST_F(GameManagerTest, TheRunWaitsForAPressWhileTheStartDialogStaysUp) {
  WriteLevel("Level", Track());
  Launch({"Level"});
  Frames(60);
  EXPECT_NE(Find("LevelStartDialog"), nullptr);
  EXPECT_FALSE(PlayerOf().Enabled());
  EXPECT_NEAR(Tornado().transform().Position().z, 0.0f, 1e-3f);
  EXPECT_EQ(Manager().SizeStage(), 0);
  EXPECT_EQ(Find("Canvas")->transform().Find("Money")->object().GetComponent<engine::ui::Text>()->text(), "0");

  Press();
  EXPECT_TRUE(PlayerOf().Enabled());
  Seconds(1.0);
  EXPECT_GT(Tornado().transform().Position().z, 4.0f);
  EXPECT_EQ(Find("LevelStartDialog"), nullptr);
}

TEST_F(GameManagerTest, APressThatAnswersAPausingPopupDoesNotStartTheRun) {
  WriteLevel("Level", Track());
  Launch({"Level"});
  Frames(5);
  // A time scale of 0 stands in for the popup that pauses the game. The press is made, held for
  // five frames and released entirely within the pause.
  engine->time().SetTimeScale(0.0f);
  Press();
  Frames(5);
  Release();
  engine->time().SetTimeScale(1.0f);
  Frames(5);
  // Five frames at normal speed have passed since the pause, so a press remembered from it would
  // have started the run by now.
  EXPECT_FALSE(PlayerOf().Enabled());
  Press();
  EXPECT_TRUE(PlayerOf().Enabled());
}

TEST_F(GameManagerTest, GrowthHappensAtExactThresholdsAndTheTopStageStillResetsTheCount) {
  // The threshold is the growth count times the stage number plus one, so 2 and three stages give
  // 2, 4 and 6.
  Tune(R"({"PropCountForGrowth": 2, "SizeStageCount": 3})");
  // The steps consume 13 props in all, so 14 is enough.
  WriteLevel("Level", Track(FarProps(14)));
  Launch({"Level"});
  Frames(2);
  struct Step {
    int consume;
    int stage;
    int count;
  };
  // 2 at stage 0, 4 at stage 1, 6 at stage 2 (the top: the count resets, the stage stays).
  const std::vector<Step> steps = {{1, 0, 1}, {1, 1, 0}, {3, 1, 3}, {1, 2, 0}, {5, 2, 5}, {1, 2, 0}, {1, 2, 1}};
  // The steps build on each other and stop one short of each threshold before reaching it. At
  // stage 1, three props leave the count at 3 with no growth; the fourth brings stage 2 and a
  // count of 0.
  for (const Step& s : steps) {
    Consume(s.consume);
    EXPECT_EQ(Manager().SizeStage(), s.stage);
    EXPECT_EQ(Manager().collectedPropCount(), s.count);
  }
  // One star for each of the 13 props: the resets of the growth count take none away.
  EXPECT_EQ(Manager().Stars(), 13);
  EXPECT_EQ(Manager().collectedProps().size(), 13u);
  EXPECT_FALSE(Manager().collectedProps().front()->object().ActiveSelf());
  // A consumed prop is kept, switched off and moved under the "Collected" object, not destroyed.
  EXPECT_EQ(Manager().collectedProps().front()->transform().Parent(), &Find("Collected")->transform());
}

TEST_F(GameManagerTest, AStageCountBelowOneIsAScriptErrorNamingTheValue) {
  // The script error ends up in the log and does not reach the test as an exception. Without this
  // flag, TearDown would fail the test for that logged error.
  expectErrors = true;
  Tune(R"({"SizeStageCount": 0})");
  WriteLevel("Level", Track());
  Launch({"Level"});
  Frames(2);
  EXPECT_TRUE(log.Contains("Configs.SizeStageCount is 0; it must be at least 1")) << ::testing::PrintToString(log.Lines());
}

TEST_F(GameManagerTest, AStageSetsSpeedAndDistanceAtOnceAndTheCameraWhenTheScaleTweenEnds) {
  WriteLevel("Level", Track());
  Launch({"Level"});
  Seconds(2.0);
  const Configs& config = GameManager::Config();
  EXPECT_TRUE(CameraOn("Stage 0"));
  PressKey(kSpace);
  PressKey(kSpace);
  // Stage 2 of 5: t = 0.4.
  EXPECT_EQ(Manager().SizeStage(), 2);
  EXPECT_FLOAT_EQ(PlayerOf().speedZ, Lerp(config.TornadoSpeedMin, config.TornadoSpeedMax, 0.4f));
  EXPECT_FLOAT_EQ(Manager().ActivationDistance, Lerp(config.ActivationDistMin, config.ActivationDistMax, 0.4f));
  // The two checks bracket the end of the scale tween: after 1.3 s the old shot is still on, and
  // after 1.6 s in all the new one is.
  Seconds(1.3);
  EXPECT_TRUE(CameraOn("Stage 0"));
  Seconds(0.3);
  EXPECT_TRUE(CameraOn("Stage 2"));
  EXPECT_FALSE(CameraOn("Stage 1"));
  EXPECT_NEAR(Tornado().transform().LocalScale().x, Lerp(config.TornadoSizeMin, config.TornadoSizeMax, 0.4f), 1e-4f);

  // Shift + space shrinks; at stage 0 it stays 0.
  input->Push(engine::synthetic::KeyDown(engine::Key::LeftShift));
  // Starting from stage 2, the presses lead to 1, 0 and 0 again, so the third one tests the lower
  // limit.
  for (int i = 0; i < 3; ++i) PressKey(kSpace);
  EXPECT_EQ(Manager().SizeStage(), 0);
}

TEST_F(GameManagerTest, AHoleAtStageTwoCostsOneStageAndKeepsTheConsumedCount) {
  // Ten props cover the seven consumed before the hole and the three after it.
  WriteLevel("Level", Track(kHoleAhead + std::string(", ") + FarProps(10)));
  Launch({"Level"});
  Frames(2);
  PressKey(kSpace);
  PressKey(kSpace);
  ASSERT_EQ(Manager().SizeStage(), 2);
  // 7 consumed at stage 2 (threshold 9): past the stage-1 threshold of 6.
  Consume(7);
  ASSERT_EQ(Manager().SizeStage(), 2);
  Press();
  // Waits at most 600 frames, ten seconds, for the tornado to reach the hole, so a run that never
  // gets there fails below and does not hang.
  for (int i = 0; i < 600 && !log.Contains("[HOLE]"); ++i) Frames(1);
  EXPECT_TRUE(log.Contains("[HOLE] Stage: 2")) << ::testing::PrintToString(log.Lines());
  EXPECT_FALSE(log.Contains("[HOLE] Enabled"));
  EXPECT_EQ(Manager().SizeStage(), 1);
  // The hole takes a stage but leaves the count alone: had it been reset, this would be 0.
  EXPECT_EQ(Manager().collectedPropCount(), 7);
  EXPECT_FALSE(Manager().finished());
  EXPECT_TRUE(PlayerOf().Enabled());
  // The count has passed the threshold: it never equals it again, so no more growth.
  Consume(3);
  EXPECT_EQ(Manager().SizeStage(), 1);
  EXPECT_EQ(Manager().collectedPropCount(), 10);
}

TEST_F(GameManagerTest, AHoleAtStageZeroFreezesTheTornadoAndShowsTheFailDialogOneSecondLater) {
  WriteLevel("Level", Track(kHoleAhead + std::string(", ") + FarProps(3)));
  Launch({"Level"});
  Frames(2);
  Press();
  for (int i = 0; i < 600 && !log.Contains("[HOLE]"); ++i) Frames(1);
  ASSERT_TRUE(log.Contains("[HOLE] Stage: 0"));
  EXPECT_TRUE(log.Contains("[HOLE] Enabled: False"));
  EXPECT_TRUE(Manager().finished());
  EXPECT_FALSE(PlayerOf().Enabled());
  EXPECT_TRUE(PlayerOf().rBody->IsKinematic());
  const double waited = UntilFailDialog(3.0);
  // The dialog can only be seen at whole frames, so the wait may be off by one; the tolerance is a
  // frame and a half.
  EXPECT_NEAR(waited, 1.0, 1.5 / 60.0);
  ASSERT_NE(Find("FailDialog"), nullptr);
  // The level index is unchanged: the same level is played again.
  EXPECT_EQ(store->GetInt(LevelManager::CurrentLevelKey), 0);

  // After the run, a consumed prop still pays and is parked, but does not count toward growth.
  Consume(3);
  // Stars and the parked props go up by three while the growth count stays at 0, so the end of the
  // run stops growth but not the payout.
  EXPECT_EQ(Manager().Stars(), 3);
  EXPECT_EQ(Manager().collectedProps().size(), 3u);
  EXPECT_EQ(Manager().collectedPropCount(), 0);
  EXPECT_EQ(Manager().SizeStage(), 0);
}

// One object to run into. `component` and `type` disagree on purpose in both cases, so the outcome
// shows which of them decides.
struct CollectableCase {
  const char* name;
  const char* component;  // the class on the object
  const char* type;       // its CollectableType
  bool hole;
};

// Takes the scene and helpers from GameManagerTest and adds the parameter, so its cases run apart
// from the plain tests.
class CollectableClassTest : public GameManagerTest, public ::testing::WithParamInterface<CollectableCase> {};

TEST_P(CollectableClassTest, TheClassMakesAHoleWhateverTheLabelledType) {
  const CollectableCase& c = GetParam();
  Write("templates/Test/Marked.json", std::string(R"({"name": "Marked", "components": [{"type": ")") + c.component +
                                          R"(", "fields": {"type": ")" + c.type + R"("}},
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]}}]})");
  WriteLevel("Level", Track(R"({"template": "templates/Test/Marked", "name": "Marked", "position": [0, 0, 0]})"));
  Launch({"Level"});
  int touches = 0;
  // The listener holds a reference to the local `touches`, so frames may run only while this test
  // body is alive.
  Levels().onCollectObject.Add([&touches](CollectableObject&) { ++touches; });
  Frames(2);
  Press();
  for (int i = 0; i < 600 && touches == 0; ++i) Frames(1);
  // The wait stops after the first frame with a touch, so a count of 1 means that the object was
  // reported once in that frame.
  ASSERT_EQ(touches, 1);
  EXPECT_EQ(log.Contains("[HOLE] Stage: 0"), c.hole);
  EXPECT_EQ(Manager().finished(), c.hole);
  EXPECT_EQ(PlayerOf().Enabled(), !c.hole);
}

// The last argument names each test after its case. gtest wants such names unique and made of
// letters and digits, which is why they have no spaces.
INSTANTIATE_TEST_SUITE_P(Classes, CollectableClassTest,
                         ::testing::Values(CollectableCase{"HoleLabelledCurrency", "Hole", "CURRENCY", true},
                                           CollectableCase{"PlainLabelledHole", "CollectableObject", "Hole", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameManagerTest, WithInstantKillTheFirstHoleEndsTheRunThroughTheTornadosFall) {
  Tune(R"({"HoleInstaKill": true})");
  WriteLevel("Level", Track(kHoleAhead));
  Launch({"Level"});
  Frames(2);
  // Stage 2 is where an ordinary hole would cost one stage and let the run go on, so ending here
  // can only come from the setting.
  PressKey(kSpace);
  PressKey(kSpace);
  // Long enough for the growth tween to end and the stage 2 shot to come on, which the camera
  // checks below rely on.
  Seconds(1.6);
  Press();
  for (int i = 0; i < 600 && !Manager().finished(); ++i) Frames(1);
  ASSERT_TRUE(Manager().finished());
  EXPECT_FALSE(log.Contains("[HOLE]"));
  EXPECT_EQ(Manager().SizeStage(), 2);
  EXPECT_TRUE(CameraOn("Stage 2"));
  // The type is written in full because the fixture's Tornado() function hides the class name
  // inside a test.
  EXPECT_EQ(Tornado().GetComponent<::game::Tornado>()->RangeCollider()->Enabled(), false);
  Seconds(0.55);
  EXPECT_TRUE(CameraOn("Fail"));
  EXPECT_FALSE(CameraOn("Stage 2"));
  const double waited = UntilFailDialog(3.0);
  // Counted from 0.55 s after the fall began, so the dialog comes about 1.5 s after the hole.
  EXPECT_NEAR(waited, 0.95, 0.1);
  EXPECT_NE(Find("FailDialog"), nullptr);
}

TEST_F(GameManagerTest, PropsSweptUpOnTheWayPayStarsAndCountTowardGrowth) {
  Tune(R"({"PropCountForGrowth": 2})");
  std::string row;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) row += ", ";
    // The props stand at x = -0.6, -0.2, 0.2 and 0.6 and 1 m apart along the track, from z = 20 to
    // 23 in the world, near enough to its middle to be swept up.
    row += R"({"template": "templates/Test/Prop", "name": "R)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(-0.6 + 0.4 * i) + R"(, 0.25, )" + std::to_string(i) + "]}";
  }
  WriteLevel("Level", Track(row));
  Launch({"Level"});
  Frames(2);
  Press();
  Seconds(6.0);
  EXPECT_EQ(Manager().Stars(), 4);
  EXPECT_EQ(Manager().collectedProps().size(), 4u);
  EXPECT_TRUE(Manager().floatingObjects().empty());
  // With a growth count of 2, the first two props bring stage 1; the other two reach only 2 of the
  // 4 needed for stage 2.
  EXPECT_EQ(Manager().SizeStage(), 1);
  // Every star has landed on the counter; the money itself is unchanged.
  EXPECT_EQ(Find("Canvas")->transform().Find("Money")->object().GetComponent<engine::ui::Text>()->text(), "4");
  EXPECT_EQ(Manager().Money(), 0);
}

TEST_F(GameManagerTest, TheEndBlockAdvancesTheLevelAtOnceAndTheEndSequenceOpensTheSuccessDialog) {
  std::string row;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) row += ", ";
    // Gives z = -2, 0 and 2 on block 1, so the props lie at 8, 10 and 12 m, before the end block.
    row += R"({"template": "templates/Test/Prop", "name": "R)" + std::to_string(i) + R"(", "position": [0, 0.25, )" +
           std::to_string(2 * i - 2) + "]}";
  }
  WriteLevel("Level", R"([{"template": "templates/Test/Start", "name": "Start"},
    {"template": "templates/Test/Block", "name": "Block 1", "position": [0, 0, 10], "children": [)" + row + R"(]},
    {"template": "templates/Test/End", "name": "End", "position": [0, 0, 20]}])");
  // Both values are stored before Launch so that the game finds them when it starts. Index 4 lies
  // past the single level in the list, and that level must still be played.
  store->SetInt(LevelManager::CurrentLevelKey, 4);
  store->SetInt(GameManager::moneyKey, 100);
  Launch({"Level"});
  Frames(2);
  Press();
  for (int i = 0; i < 900 && !Manager().finished(); ++i) Frames(1);
  ASSERT_TRUE(Manager().finished());
  EXPECT_EQ(Manager().currentState, BlockState::END);
  EXPECT_EQ(store->GetInt(LevelManager::CurrentLevelKey), 5);
  EXPECT_FALSE(PlayerOf().Enabled());

  // A second END entry changes nothing.
  Levels().handleBlockEnter(*Levels().CurrentBlock());
  EXPECT_EQ(store->GetInt(LevelManager::CurrentLevelKey), 5);

  // The end sequence gets up to 1800 frames, or 30 seconds, before the test gives up.
  for (int i = 0; i < 60 * 30 && Find("SuccessDialog") == nullptr; ++i) Frames(1);
  ASSERT_NE(Find("SuccessDialog"), nullptr);
  // The end block stands at z = 20 and its "Stop" child at z = 0 within it, so the tornado must
  // come to rest at 20.
  EXPECT_NEAR(Tornado().transform().Position().z, 20.0f, 0.05f);
  EXPECT_EQ(Manager().Stars(), 3);
  EXPECT_EQ(Manager().collectedProps().size(), 3u);
  // The three stars have not been added to the stored money by the time the dialog opens.
  EXPECT_EQ(Manager().Money(), 100);
  EXPECT_TRUE(log.Contains("Wall created"));
}

}  // namespace
}  // namespace game
