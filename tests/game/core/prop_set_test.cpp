// PropSet's stamp: what a walker that keeps its own copy of the entries (the steering bot)
// goes by. It must move on with every change of the entries and never match another set's.
#include "game/core/prop_set.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/props/prop.h"

namespace game {
namespace {

TEST(PropSetTest, TheStampMovesOnWithEveryChangeOfTheEntriesAndOnlyThen) {
  engine::Engine engine;
  std::vector<engine::Ref<Prop>> props;
  for (int i = 0; i < 3; ++i) props.emplace_back(engine.CreateObject("Prop").AddComponent<Prop>());
  PropSet set;
  uint64_t stamp = set.Stamp();
  auto changed = [&]() {
    const bool moved = set.Stamp() != stamp;
    stamp = set.Stamp();
    return moved;
  };

  EXPECT_TRUE(set.Add(props[0]));
  EXPECT_TRUE(changed()) << "an add";
  EXPECT_TRUE(set.Add(props[1]));
  EXPECT_TRUE(changed());
  EXPECT_FALSE(set.Add(props[0]));
  EXPECT_FALSE(changed()) << "adding one already there changes nothing";
  EXPECT_FALSE(set.Remove(props[2]));
  EXPECT_FALSE(changed()) << "removing one not there changes nothing";
  EXPECT_TRUE(set.Remove(props[0]));
  EXPECT_TRUE(changed()) << "a remove";

  // Copies and moves hold their own stamps: a walker of one never takes another for it.
  PropSet copy(set);
  EXPECT_NE(copy.Stamp(), set.Stamp());
  PropSet assigned;
  assigned = set;
  EXPECT_NE(assigned.Stamp(), set.Stamp());
  const uint64_t beforeMove = copy.Stamp();
  PropSet moved(std::move(copy));
  EXPECT_NE(moved.Stamp(), beforeMove);
  EXPECT_NE(copy.Stamp(), beforeMove) << "the set moved from has lost its entries";  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.size(), 1u);

  set.clear();
  EXPECT_TRUE(changed()) << "a clear";
  EXPECT_TRUE(set.empty());
}

}  // namespace
}  // namespace game
