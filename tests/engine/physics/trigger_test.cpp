// Trigger-enter reports: both sides, once per overlap, only when one side has a body, when the
// shapes themselves meet.

#include <algorithm>
#include <cmath>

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

// The enter comes when the shapes themselves meet, not their bounding boxes, whatever the two
// shapes: a mover walks in 1 cm steps along the xz diagonal toward a trigger at the origin
// (the trigger's extent along x and z is 1, the mover's 0.25; capsules stand along y).
TEST_F(TriggerTest, TheEnterComesWhenTheShapesMeet) {
  enum class Shape { Box, Sphere, Capsule };
  auto add = [](SceneObject& object, Shape shape, float half, bool trigger) {
    Collider* collider = nullptr;
    if (shape == Shape::Box) {
      auto& box = object.AddComponent<BoxCollider>();
      box.SetSize(glm::vec3(2 * half));
      collider = &box;
    } else if (shape == Shape::Sphere) {
      auto& sphere = object.AddComponent<SphereCollider>();
      sphere.SetRadius(half);
      collider = &sphere;
    } else {
      auto& capsule = object.AddComponent<CapsuleCollider>();
      capsule.SetRadius(half);
      capsule.SetHeight(6 * half);
      collider = &capsule;
    }
    collider->SetIsTrigger(trigger);
  };
  const float root2 = std::sqrt(2.0f);
  struct Case {
    Shape trigger;
    Shape mover;
    float meetAt;  // distance of the centres along the diagonal
  };
  const Case cases[] = {
      {Shape::Box, Shape::Sphere, root2 + 0.25f},     {Shape::Box, Shape::Capsule, root2 + 0.25f},
      {Shape::Box, Shape::Box, 1.25f * root2},        {Shape::Sphere, Shape::Sphere, 1.25f},
      {Shape::Sphere, Shape::Capsule, 1.25f},         {Shape::Sphere, Shape::Box, 1.0f + 0.25f * root2},
      {Shape::Capsule, Shape::Sphere, 1.25f},         {Shape::Capsule, Shape::Capsule, 1.25f},
      {Shape::Capsule, Shape::Box, 1.0f + 0.25f * root2},
  };
  const glm::vec3 toward = glm::normalize(glm::vec3(1, 0, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.trigger) << " " << static_cast<int>(c.mover));
    SceneObject& zone = Object("Zone", {0, 0, 0});
    add(zone, c.trigger, 1.0f, true);
    SceneObject& mover = Object("Mover", -2.5f * toward);
    add(mover, c.mover, 0.25f, false);
    mover.AddComponent<Rigidbody>().SetIsKinematic(true);
    float enteredAt = -1.0f;
    Recorder(zone).onTrigger = [&](Collider&) { enteredAt = glm::length(mover.transform().Position()); };
    for (int i = 0; i <= 200 && enteredAt < 0; ++i) {
      mover.transform().SetPosition(-(2.5f - 0.01f * static_cast<float>(i)) * toward);
      Step(1);
    }
    // Within a step or so; the collision margin rounds box corners, which meet up to 3 cm late.
    EXPECT_NEAR(enteredAt, c.meetAt, 0.04f);
    EXPECT_EQ(Recorder(zone).triggers, Names{"Mover"});
    engine.Destroy(zone);
    engine.Destroy(mover);
    Step(1);
  }
}

// A body of several colliders enters through the member that overlaps, which both sides name.
TEST_F(TriggerTest, ACompoundBodyEntersThroughTheMemberThatOverlaps) {
  SceneObject& zone = Sphere("Zone", {0, 0, 0}, 1.0f, Kind::Static, true);
  SceneObject& carrier = Object("Carrier", {-4, 0, 0});
  carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
  Box("Back", {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, Kind::Static, false, &carrier.transform());
  Sphere("Front", {-3.5f, 0, 0}, 0.25f, Kind::Static).transform().SetParent(&carrier.transform());
  float enteredAt = 0;
  Recorder(zone).onTrigger = [&](Collider&) { enteredAt = carrier.transform().Position().x; };
  Recorder(carrier);
  for (int i = 1; i <= 200; ++i) {
    carrier.transform().SetPosition({-4.0f + 0.02f * static_cast<float>(i), 0, 0});
    Step(1);
  }
  EXPECT_EQ(Recorder(zone).triggers, Names{"Front"});
  EXPECT_EQ(Recorder(carrier).triggers, Names{"Zone"});
  EXPECT_NEAR(enteredAt, -1.75f, 0.03f);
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
