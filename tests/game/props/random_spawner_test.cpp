// The random spawner through frames: its steady rate and bursts, its timers frozen while it
// is inactive, and the props it makes (inside its box, scaled alike on all axes, falling).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/props/prop.h"
#include "game/props/random_spawner.h"
#include "tests/support/test_context.h"

namespace {

using game::Prop;
using game::RandomSpawner;

// A pebble prop whose template is scaled 2 x 3 x 4, and a spawner over it with a 4 x 1 x 2 box.
constexpr const char* kPebble = R"({"name": "Pebble", "scale": [2, 3, 4], "components": [
  {"type": "Rigidbody", "fields": {"isKinematic": true}},
  {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}},
  {"type": "Prop", "fields": {"_size": 0}}]})";

std::string Scene(int rate, int bursts, int interval, bool active) {
  return R"({"objects": [{"name": "Spawner", "position": [1, 10, 2], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 2]}},
    {"type": "RandomSpawner", "fields": {"_propTemplates": ["templates/Pebble"],
      "_boxVolume": {"object": "Spawner", "component": "BoxCollider"}, "Rate": )" +
         std::to_string(rate) + R"(, "Bursts": )" + std::to_string(bursts) + R"(, "BurstInterval": )" +
         std::to_string(interval) + R"(, "Active": )" + (active ? "true" : "false") + "}}]}]}";
}

struct SpawnerScene {
  SpawnerScene(int rate, int bursts, int interval, bool active = true) {
    app.CopyShippedContent("project.json");
    app.Write("templates/Pebble.json", kPebble);
    app.Write("scenes/Spawn.json", Scene(rate, bursts, interval, active));
    EXPECT_TRUE(app.LoadScene("Spawn"));
  }
  RandomSpawner& spawner() { return app.Get<RandomSpawner>("Spawner"); }
  size_t Spawned() { return app.engine().FindObjectsOfType<Prop>().size(); }
  // The frames (1 = the first) at which the count grew, over `frames` frames.
  std::vector<int> SpawnFrames(int frames) {
    std::vector<int> at;
    for (int frame = 1; frame <= frames; ++frame) {
      const size_t before = Spawned();
      app.Frames(1);
      if (Spawned() > before) at.push_back(frame);
    }
    return at;
  }
  tests::TestContext app;
};

TEST(RandomSpawner, RateTwoAtSixtyFramesASecondSpawnsEveryThirtyFrames) {
  SpawnerScene scene(2, 0, 1000);
  EXPECT_EQ(scene.SpawnFrames(95), (std::vector<int>{30, 60, 90}));
}

TEST(RandomSpawner, BurstsComeEveryIntervalAndAnIntervalOfZeroBurstsEveryFrame) {
  SpawnerScene every(0, 3, 0);  // rate 0: bursts only
  every.app.Frames(4);
  EXPECT_EQ(every.Spawned(), 12u);

  SpawnerScene paced(0, 2, 1);  // a second between bursts: 60 frames, 61 if float sums fall short
  const std::vector<int> bursts = paced.SpawnFrames(130);
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_GE(bursts[0], 60);
  EXPECT_LE(bursts[0], 61);
  EXPECT_EQ(bursts[1], 2 * bursts[0]);
  EXPECT_EQ(paced.Spawned(), 4u);

  SpawnerScene empty(0, 0, 0);  // empty bursts
  empty.app.Frames(10);
  EXPECT_EQ(empty.Spawned(), 0u);
}

TEST(RandomSpawner, ClearingActiveFreezesBothTimersAndSettingItContinuesWhereTheyStood) {
  SpawnerScene steady(2, 3, 1);  // never paused: the reference
  const std::vector<int> reference = steady.SpawnFrames(150);

  SpawnerScene paused(2, 3, 1);
  paused.app.Frames(20);
  EXPECT_EQ(paused.Spawned(), 0u);
  paused.spawner().Active = false;
  paused.app.Frames(100);
  EXPECT_EQ(paused.Spawned(), 0u);
  paused.spawner().Active = true;
  std::vector<int> resumed = paused.SpawnFrames(130);
  for (int& frame : resumed) frame += 20;  // on the reference's clock
  EXPECT_EQ(resumed, reference);
  EXPECT_EQ(paused.Spawned(), steady.Spawned());
}

TEST(RandomSpawner, SpawnedPropsAppearInTheBoxScaledAlikeAndFallAtTheSceneRoot) {
  SpawnerScene scene(0, 20, 0, false);
  scene.spawner().Active = true;
  scene.app.Frames(1);
  scene.spawner().Active = false;
  const auto props = scene.app.engine().FindObjectsOfType<Prop>();
  ASSERT_EQ(props.size(), 20u);
  for (Prop* prop : props) {
    const glm::vec3 scale = prop->transform().LocalScale();
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_EQ(scale.x, scale.z);
    EXPECT_GE(scale.x, RandomSpawner::kMinScale);
    EXPECT_LE(scale.x, RandomSpawner::kMaxScale);
    const glm::vec3 p = prop->transform().Position();
    EXPECT_TRUE(p.x >= -1 && p.x <= 3 && p.y >= 9.5f && p.y <= 10.5f && p.z >= 1 && p.z <= 3) << p.x << " " << p.y
                                                                                              << " " << p.z;
    EXPECT_EQ(prop->transform().Parent(), nullptr);
    EXPECT_FALSE(prop->IsActivated());
    EXPECT_FALSE(prop->Rigidbody()->IsKinematic());
    EXPECT_TRUE(prop->Rigidbody()->UseGravity());
  }
  scene.app.Frames(30);
  EXPECT_LT(props[0]->transform().Position().y, 9.0f);  // falling
  // The prop's own start came after the spawn: its original scale is the drawn one.
  for (Prop* prop : props) EXPECT_EQ(prop->OriginalScale(), prop->transform().LocalScale());
}

}  // namespace
