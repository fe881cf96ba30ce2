// The level track through frames: which level a stored index plays, the activation of props
// near the player, block entries and the removal of the blocks left behind.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "game/core/block.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"
#include "game/props/prop.h"
#include "game_scene_fixture.h"

namespace game {
namespace {

// Start pad, then blocks of 10 m centred every 10 m ahead of it.
std::string Track(int blocks, const std::string& extraOnBlock1 = "") {
  std::string children = R"([{"template": "templates/Test/Start", "name": "Start"})";
  for (int i = 1; i <= blocks; ++i) {
    children += R"(, {"template": "templates/Test/Block", "name": "Block )" + std::to_string(i) +
                R"(", "position": [0, 0, )" + std::to_string(i * 10) + "]";
    if (i == 1 && !extraOnBlock1.empty()) children += R"(, "children": [)" + extraOnBlock1 + "]";
    children += "}";
  }
  return children + "]";
}

class LevelTrackTest : public testing::GameSceneTest {};

TEST_F(LevelTrackTest, TheStoredIndexPicksTheLevelModuloTheCountAndANegativeOnePlaysTheFirst) {
  for (const char* name : {"First", "Second", "Third"}) WriteLevel(name, Track(1));
  struct Case {
    bool stored;
    int index;
    const char* expected;
  };
  // A negative index can only come from a damaged store: it plays the first level.
  const std::vector<Case> cases = {{false, 0, "First"}, {true, 7, "Second"}, {true, 3, "First"},
                                   {true, 2, "Third"},  {true, -1, "First"}, {true, -5, "First"}};
  for (const Case& c : cases) {
    if (c.stored) {
      store->SetInt(LevelManager::CurrentLevelKey, c.index);
    } else {
      store->DeleteKey(LevelManager::CurrentLevelKey);
    }
    Launch({"First", "Second", "Third"});
    Frames(1);
    SCOPED_TRACE(std::to_string(c.index));
    EXPECT_EQ(Levels().currentLevel()->Name(), c.expected);
    ASSERT_NE(Levels().ActiveLevel(), nullptr);
    EXPECT_EQ(Levels().ActiveLevel()->object().transform().Parent(), &Levels().transform());
  }
}

TEST_F(LevelTrackTest, AnEmptyLevelListIsAScriptErrorAndNothingIsBuilt) {
  expectErrors = true;
  Launch({});
  Frames(2);
  EXPECT_EQ(Levels().ActiveLevel(), nullptr);
  EXPECT_TRUE(log.Contains("the list of levels is empty")) << ::testing::PrintToString(log.Lines());
}

TEST_F(LevelTrackTest, InitCountsPropsAndBlocksAndPropsNearTheStartActivateBeforeTheFirstTouch) {
  // Activation distance at stage 0 is 12: a prop 8 m ahead wakes, one 40 m ahead does not.
  const std::string props =
      R"({"template": "templates/Test/Prop", "name": "Near", "position": [2, 0.25, -2]},
         {"template": "templates/Test/Prop", "name": "Far", "position": [2, 0.25, 30]})";
  WriteLevel("Level", Track(3, props));
  Launch({"Level"});
  Frames(3);
  EXPECT_TRUE(log.Contains("[PROP COUNT] 2"));
  EXPECT_TRUE(log.Contains("[BLOCK COUNT] 4"));
  Level& level = *Levels().ActiveLevel();
  EXPECT_EQ(level.PropCount(), 2);
  EXPECT_EQ(level.HeadBlock()->object().Name(), "Start");
  auto prop = [&](const char* name) { return level.object().transform().Find(std::string("Block 1/") + name)->object().GetComponent<Prop>(); };
  EXPECT_TRUE(prop("Near")->IsActivated());
  EXPECT_FALSE(prop("Far")->IsActivated());
  EXPECT_FALSE(PlayerOf().Enabled());
  // A waiting prop is looked at again every frame: brought near, it wakes at the next one.
  prop("Far")->transform().SetPosition({2, 0.25f, 5});
  Frames(1);
  EXPECT_TRUE(prop("Far")->IsActivated());
  for (LevelBaseItem* item : level.object().GetComponentsInChildren<LevelBaseItem>()) {
    EXPECT_EQ(item->owner.Get(), &level) << item->DisplayName();
  }
}

TEST_F(LevelTrackTest, EnteringABlockAdvancesAndRemovesTheBlockLeftThreeSecondsLater) {
  WriteLevel("Level", Track(2));
  Launch({"Level"});
  Frames(2);
  LevelManager& levels = Levels();
  Level& level = *levels.ActiveLevel();
  engine::Ref<Block> head(level.HeadBlock());
  engine::Ref<Block> first(level.GetBlockAt(1));
  engine::Ref<Block> second(level.GetBlockAt(2));
  EXPECT_EQ(levels.CurrentBlock(), head.Get());

  Press();
  int frames = 0;
  while (levels.blockIndex() == 0 && frames++ < 600) Frames(1);
  ASSERT_EQ(levels.blockIndex(), 1);
  EXPECT_EQ(levels.CurrentBlock(), first.Get());
  EXPECT_EQ(levels.NextBlock(), second.Get());
  EXPECT_TRUE(log.Contains("[BLOCK ENTER] Disabling the block Start (Block)"))
      << ::testing::PrintToString(log.Lines());

  Seconds(2.9);
  EXPECT_TRUE(head);
  Seconds(0.2);
  EXPECT_FALSE(head);
  EXPECT_TRUE(first);

  // At the last block there is no next one.
  while (levels.blockIndex() == 1 && frames++ < 1200) Frames(1);
  ASSERT_EQ(levels.blockIndex(), 2);
  EXPECT_EQ(levels.CurrentBlock(), second.Get());
  EXPECT_EQ(levels.NextBlock(), nullptr);
}

TEST_F(LevelTrackTest, DisablingABlockForgetsItsPropsBeforeDestroyingThem) {
  WriteLevel("Level", Track(2, R"({"template": "templates/Test/Prop", "name": "P", "position": [3, 0.25, 0]})"));
  Launch({"Level"});
  Frames(2);
  Level& level = *Levels().ActiveLevel();
  ASSERT_EQ(level.props().size(), 1u);
  level.DisableBlock(*level.GetBlockAt(1));
  EXPECT_TRUE(level.props().empty());
  Frames(2);
  EXPECT_EQ(level.GetBlockAt(1), nullptr);
  EXPECT_FALSE(log.Contains("Missing reference"));
}

}  // namespace
}  // namespace game
