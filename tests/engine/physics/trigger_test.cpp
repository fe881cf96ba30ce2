// Trigger-enter reports: both sides, once per overlap, only when one side has a body.

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, BothSidesGetOneEnterPerOverlap) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Kind::Static, true);
  SceneObject& mover = Sphere("Mover", {-3, 0, 0}, 0.25f, Kind::Dynamic);
  Recorder(zone);
  Recorder(mover);
  Body(mover).SetUseGravity(false);
  Body(mover).SetVelocity({3, 0, 0});
  Step(1);
  // Passes through the zone and out the other side...
  Seconds(2.0f);
  EXPECT_GT(mover.transform().Position().x, 2.0f);
  EXPECT_EQ(Recorder(zone).triggers, Names{"Mover"});
  EXPECT_EQ(Recorder(mover).triggers, Names{"Zone"});
  // ...and a second crossing is a second overlap.
  Body(mover).SetVelocity({-3, 0, 0});
  Seconds(2.0f);
  EXPECT_LT(mover.transform().Position().x, -2.0f);
  EXPECT_EQ(Recorder(zone).triggers, (Names{"Mover", "Mover"}));
  EXPECT_EQ(Recorder(mover).triggers, (Names{"Zone", "Zone"}));
}

TEST_F(TriggerTest, ABodyRestingInsideATriggerEntersOnce) {
  Floor();
  SceneObject& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, Kind::Static, true);
  SceneObject& box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, Kind::Dynamic);
  Recorder(zone);
  Recorder(box);
  Seconds(4.0f);
  EXPECT_TRUE(Body(box).IsSleeping());
  EXPECT_EQ(Recorder(zone).triggers, Names{"Box"});
  EXPECT_EQ(Recorder(box).triggers, Names{"Zone"});
}

// A kinematic body must enter a static trigger however it is moved, also after it has been
// still long enough to fall asleep.
TEST_F(TriggerTest, KinematicBodyEntersStaticTriggerHoweverMoved) {
  enum class Move { MovePosition, Transform, SetPosition };
  for (Move move : {Move::MovePosition, Move::Transform, Move::SetPosition}) {
    SCOPED_TRACE(static_cast<int>(move));
    SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, Kind::Static, true);
    SceneObject& player = Box("Player", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, Kind::Kinematic);
    Recorder(zone);
    Recorder(player);
    Seconds(3.0f);
    EXPECT_TRUE(Body(player).IsSleeping());
    for (int i = 1; i <= 60; ++i) {
      const glm::vec3 p(-3.0f + 0.1f * static_cast<float>(i), 0, 0);
      if (move == Move::MovePosition) Body(player).MovePosition(p);
      if (move == Move::Transform) player.transform().SetPosition(p);
      if (move == Move::SetPosition) Body(player).SetPosition(p);
      Step(1);
    }
    EXPECT_EQ(Recorder(zone).triggers, Names{"Player"});
    EXPECT_EQ(Recorder(player).triggers, Names{"Zone"});
    engine.Destroy(zone);
    engine.Destroy(player);
    Step(1);
  }
}

TEST_F(TriggerTest, StaticAgainstStaticNeverReports) {
  SceneObject& floor = Floor();
  // A trigger lying on static geometry and another trigger overlapping it: nobody has a body.
  SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Kind::Static, true);
  SceneObject& other = Box("Other", {0.5f, 0, 0}, {2, 2, 2}, Kind::Static, true);
  Recorder(floor);
  Recorder(zone);
  Recorder(other);
  Seconds(1.0f);
  EXPECT_TRUE(Recorder(floor).triggers.empty());
  EXPECT_TRUE(Recorder(zone).triggers.empty());
  EXPECT_TRUE(Recorder(other).triggers.empty());
  // A trigger carried by a kinematic body does report what it lies on and overlaps.
  SceneObject& carried = Box("Carried", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic, true);
  Recorder(carried);
  Seconds(0.5f);
  Names entered = Recorder(carried).triggers;
  std::sort(entered.begin(), entered.end());
  EXPECT_EQ(entered, (Names{"Floor", "Other", "Zone"}));
}

TEST_F(TriggerTest, ATriggerOnAChildReportsToTheBodyObjectToo) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, Kind::Static, true);
  SceneObject& tornado = Object("Tornado", {-4, 0, 0});
  tornado.AddComponent<Rigidbody>().SetIsKinematic(true);
  SceneObject& range = Box("Range", {-4, 0, 0}, {1, 1, 1}, Kind::Static, true, &tornado.transform());
  Recorder(zone);
  Recorder(tornado);
  Recorder(range);
  for (int i = 1; i <= 40; ++i) {
    Body(tornado).MovePosition({-4.0f + 0.2f * static_cast<float>(i), 0, 0});
    Step(1);
  }
  EXPECT_NEAR(range.transform().Position().x, 4.0f, 1e-4f);
  EXPECT_EQ(Recorder(range).triggers, Names{"Zone"});
  EXPECT_EQ(Recorder(tornado).triggers, Names{"Zone"});
  EXPECT_EQ(Recorder(zone).triggers, Names{"Range"});
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPairWithEachOther) {
  SceneObject& prop = Box("Prop", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneObject& sensor = Box("Sensor", {0, 0, 0}, {2, 2, 2}, Kind::Static, true, &prop.transform());
  Recorder(prop);
  Recorder(sensor);
  Seconds(0.5f);
  EXPECT_TRUE(Recorder(prop).triggers.empty());
  EXPECT_TRUE(Recorder(sensor).triggers.empty());
}

}  // namespace
}  // namespace engine::testing
