// Rigid bodies: kinematic and gravity switches, moves, frozen axes, forces and drag.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, KinematicSwitchedMidFlightKeepsThePoseAndRestartsFromRest) {
  SceneObject& box = Box("Box", {0, 20, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(0.5f);
  ASSERT_LT(Body(box).Velocity().y, -4.0f);
  const float held = Y(box);
  Body(box).SetIsKinematic(true);
  Seconds(1.0f);
  EXPECT_EQ(Y(box), held);
  EXPECT_EQ(Body(box).Velocity(), glm::vec3(0.0f));
  Body(box).SetIsKinematic(false);
  Seconds(0.5f);
  // From rest: 25 steps of semi-implicit Euler fall g * dt^2 * 25 * 26 / 2 = 1.275 m.
  EXPECT_NEAR(held - Y(box), 1.275f, 0.01f);
  EXPECT_NEAR(Body(box).Velocity().y, -9.81f * 0.5f, 0.01f);
}

TEST_F(BodyTest, GravitySwitchedMidFlightChangesOnlyThatBody) {
  SceneObject& a = Box("A", {0, 100, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& b = Box("B", {5, 100, 0}, {1, 1, 1}, Kind::Dynamic);
  Body(b).SetUseGravity(false);
  Seconds(0.5f);
  const glm::vec3 fallingAt = Body(a).Velocity();
  Body(a).SetUseGravity(false);
  Seconds(0.5f);
  EXPECT_NEAR(Body(a).Velocity().y, fallingAt.y, 1e-4f) << "coasts without gravity";
  Body(a).SetUseGravity(true);
  physics.SetGravity({0, -20, 0});  // world gravity changes reach bodies with gravity only
  Seconds(0.5f);
  EXPECT_NEAR(Body(a).Velocity().y, fallingAt.y - 10.0f, 0.01f);
  EXPECT_EQ(Body(b).Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(Y(b), 100.0f);
}

TEST_F(BodyTest, TurningGravityOnWakesASleepingBody) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
  Body(box).SetUseGravity(false);
  Seconds(3.0f);
  ASSERT_TRUE(Body(box).IsSleeping());
  Body(box).SetUseGravity(true);
  EXPECT_FALSE(Body(box).IsSleeping());
  Seconds(0.5f);
  EXPECT_LT(Y(box), 9.0f);
}

TEST_F(BodyTest, TheAwakeCountHoldsDynamicBodiesNotYetAsleepAndNeverKinematicOnes) {
  Floor();
  SceneObject& resting = Box("Resting", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& falling = Box("Falling", {4, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Box("Block", {-4, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  Step();
  EXPECT_EQ(physics.Stats().awakeBodies, 2);
  Seconds(3.0f);
  ASSERT_TRUE(Body(resting).IsSleeping());
  EXPECT_EQ(physics.Stats().awakeBodies, 0);
  Body(falling).SetPosition({4, 5, 0});
  Body(falling).WakeUp();
  EXPECT_EQ(physics.Stats().awakeBodies, 1);
  Body(falling).SetIsKinematic(true);  // a kinematic body never counts, moving or not
  EXPECT_EQ(physics.Stats().awakeBodies, 0);
}

TEST_F(BodyTest, ABodyMadeKinematicRoundTripsToAFullDynamicBody) {
  Floor();
  SceneObject& prop = Box("Prop", {0, 5, 0}, {1, 1, 1}, Kind::Kinematic);
  Body(prop).SetMass(2.0f);
  Seconds(1.0f);
  EXPECT_EQ(Y(prop), 5.0f);
  Body(prop).SetIsKinematic(false);
  Seconds(0.5f);
  EXPECT_LT(Y(prop), 4.0f) << "a body made kinematic still falls once dynamic";
  // Inverse mass: an impulse of 4 N s moves 2 kg at 2 m/s.
  Body(prop).SetUseGravity(false);
  Body(prop).SetVelocity(glm::vec3(0.0f));
  Body(prop).AddForce({4, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(Body(prop).Velocity().x, 2.0f, 1e-5f);
  // Back to kinematic: immovable under a heavy load, and no mass left for the solver.
  Body(prop).SetIsKinematic(true);
  const glm::vec3 platform = prop.transform().Position();
  SceneObject& load = Box("Load", platform + glm::vec3(0, 2, 0), {1, 1, 1}, Kind::Dynamic);
  Body(load).SetMass(100.0f);
  Seconds(2.0f);
  EXPECT_EQ(prop.transform().Position(), platform);
  EXPECT_NEAR(Y(load), platform.y + 1.0f, 0.03f);
}

TEST_F(BodyTest, MovePositionTakesEffectInTheNextStepOnly) {
  for (Kind kind : {Kind::Kinematic, Kind::Dynamic}) {
    SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1}, kind);
    Body(box).SetUseGravity(false);
    Step(1);
    Body(box).MovePosition({1, 0, 0});
    Body(box).MovePosition({2, 0, 0});  // the last target wins
    EXPECT_EQ(Body(box).Position(), glm::vec3(0.0f));
    engine.RunFrame(0.01);  // a frame without a physics step
    EXPECT_EQ(Body(box).Position(), glm::vec3(0.0f));
    engine.RunFrame(0.01);  // the step
    EXPECT_EQ(Body(box).Position(), glm::vec3(2, 0, 0));
    Step(5);
    EXPECT_NEAR(Body(box).Position().x, 2.0f, 1e-5f) << "a move is not a velocity";
    engine.Destroy(box);
    Step(1);
  }
}

TEST_F(BodyTest, ASweptKinematicPushesAndWakesWhatItMeets) {
  Floor();
  SceneObject& prop = Box("Prop", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  Seconds(3.0f);
  ASSERT_TRUE(Body(prop).IsSleeping());
  for (int i = 1; i <= 60; ++i) {
    Body(pusher).MovePosition({-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
    Step(1);
  }
  EXPECT_GT(prop.transform().Position().x, 1.5f);
}

// A teleport, by SetPosition or by a jump of the transform, places a kinematic body without
// giving it the speed of the jump.
TEST_F(BodyTest, AKinematicTeleportNextToAPropDoesNotLaunchIt) {
  for (bool bySetPosition : {true, false}) {
    SCOPED_TRACE(bySetPosition);
    SceneObject& floor = Floor();
    SceneObject& prop = Box("Prop", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    SceneObject& block = Box("Block", {20, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
    Seconds(1.0f);
    const glm::vec3 next(0.97f, 0.5f, 0);  // slightly into the prop
    if (bySetPosition) {
      Body(block).SetPosition(next);
    } else {
      block.transform().SetPosition(next);
    }
    float fastest = 0.0f;
    for (int i = 0; i < 50; ++i) {
      Step(1);
      fastest = std::max(fastest, glm::length(Body(prop).Velocity()));
    }
    EXPECT_LT(fastest, 1.5f);
    EXPECT_LT(std::abs(prop.transform().Position().x), 0.3f);
    for (SceneObject* o : {&floor, &prop, &block}) engine.Destroy(*o);
    Step(1);
  }
}

TEST_F(BodyTest, AKinematicBodyAtRestLetsItsNeighboursSleep) {
  Floor();
  Box("Block", {1.02f, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneObject& box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(4.0f);
  EXPECT_TRUE(Body(box).IsSleeping());
}

// A box at rest beside a ball that keeps spinning a hair's breadth away (their boxes overlap,
// the shapes do not touch) sleeps on time; when the ball rolls into it, it wakes in the step
// the contact is made and is pushed.
TEST_F(BodyTest, ABodyAtRestSleepsBesideAMovingOneAndWakesWhenItIsReached) {
  Floor();
  SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& ball = Sphere("Ball", {1.03f, 0.6f, 0}, 0.5f, Kind::Dynamic);
  Body(ball).SetUseGravity(false);
  Body(ball).SetAngularVelocity({0, 6, 0});
  Seconds(3.0f);
  ASSERT_FALSE(Body(ball).IsSleeping());
  EXPECT_TRUE(Body(box).IsSleeping());
  Body(ball).SetVelocity({-2, 0, 0});
  for (int i = 0; i < 10 && Body(box).IsSleeping(); ++i) Step();
  EXPECT_FALSE(Body(box).IsSleeping());
  Seconds(0.2f);
  EXPECT_LT(box.transform().Position().x, -0.05f);
}

PhysicsSettings ShortSleep() {
  PhysicsSettings settings;
  settings.sleepDelay = 0.5f;
  settings.solverIterations = 6;
  return settings;
}

class ShortSleepTest : public PhysicsTest {
 protected:
  ShortSleepTest() : PhysicsTest(ShortSleep()) {}
};

// A world with the default settings, stepped alongside the test's own.
struct DefaultWorld final : PhysicsTest {
  void TestBody() override {}
  using PhysicsTest::Box;
  using PhysicsTest::Floor;
  using PhysicsTest::Step;
};

// Bullet holds the delay in one global: each world must still sleep by its own.
TEST_F(ShortSleepTest, AShortSleepDelaySleepsRestingBodiesSoonerInThatWorldOnly) {
  DefaultWorld other;
  Floor();
  other.Floor();
  SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& otherBox = other.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  for (int i = 0; i < 40; ++i) {  // 0.8 s
    Step();
    other.Step();
  }
  EXPECT_TRUE(Body(box).IsSleeping());
  EXPECT_FALSE(Body(otherBox).IsSleeping());
  for (int i = 0; i < 75; ++i) {  // 2.3 s in all
    Step();
    other.Step();
  }
  EXPECT_TRUE(Body(otherBox).IsSleeping());
}

TEST(PhysicsSettingsTest, AnUnusableSleepDelayOrSolverCountFallsBackToTheDefault) {
  CaptureLog log;
  PhysicsSettings settings;
  settings.sleepDelay = -1.0f;
  settings.solverIterations = 0;
  Engine engine;
  PhysicsWorld& physics = engine.AddSystem<PhysicsWorld>(settings);
  EXPECT_EQ(physics.Settings().sleepDelay, 2.0f);
  EXPECT_EQ(physics.Settings().solverIterations, 10);
  EXPECT_TRUE(log.Contains("[PHYSICS] the sleep delay -1 is not a positive time; using 2 s"));
  EXPECT_TRUE(log.Contains("[PHYSICS] 0 solver iterations is outside 1 to 100; using 10"));
}

TEST_F(BodyTest, FrozenAxesHoldUnderGravityForcesAndVelocityWrites) {
  SceneObject& box = Box("Box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
  Rigidbody& body = Body(box);
  body.SetConstraints(RigidbodyConstraints::FreezePositionY);
  Seconds(1.0f);
  EXPECT_EQ(Y(box), 10.0f) << "gravity";
  body.SetVelocity({1, 2, 0});
  Seconds(0.5f);
  EXPECT_EQ(Y(box), 10.0f) << "a velocity write";
  EXPECT_NEAR(box.transform().Position().x, 0.5f, 1e-4f);
  EXPECT_EQ(body.Velocity().y, 0.0f);
  body.AddForce({0, 50, 0}, ForceMode::Impulse);
  body.AddForce({0, 50, 0}, ForceMode::VelocityChange);
  Step(1);
  EXPECT_EQ(Y(box), 10.0f) << "forces";
  // Freezing an axis while moving along it stops that motion.
  body.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY);
  EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
  // Rotation.
  body.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePosition);
  const glm::quat rotation = box.transform().Rotation();
  body.SetAngularVelocity({0, 3, 0});
  Seconds(0.5f);
  EXPECT_EQ(box.transform().Rotation(), rotation);
  body.SetConstraints(RigidbodyConstraints::FreezePosition);
  body.SetAngularVelocity({0, 3, 0});
  Seconds(0.5f);
  EXPECT_NE(box.transform().Rotation(), rotation) << "unfrozen, it turns";
}

TEST_F(BodyTest, ForceModesChangeTheVelocityAsTheyShould) {
  const struct {
    ForceMode mode;
    float change;  // for 10 units along x on 2 kg
  } cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    Body(box).SetUseGravity(false);
    Body(box).SetMass(2.0f);
    Step(1);
    Body(box).AddForce({10, 0, 0}, c.mode);
    Step(1);
    EXPECT_NEAR(Body(box).Velocity().x, c.change, 1e-5f);
    Step(1);
    EXPECT_NEAR(Body(box).Velocity().x, c.change, 1e-5f) << "a force lasts one step";
    engine.Destroy(box);
    Step(1);
  }
}

TEST_F(BodyTest, KinematicBodiesIgnoreForcesAndVelocityWrites) {
  SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  Body(box).SetVelocity({5, 0, 0});
  Body(box).AddForce({0, 100, 0}, ForceMode::Impulse);
  Seconds(0.5f);
  EXPECT_EQ(box.transform().Position(), glm::vec3(0.0f));
}

TEST_F(BodyTest, HighDragSlowsWithoutFreezing) {
  SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  Body(box).SetUseGravity(false);
  Body(box).SetDrag(100.0f);
  Body(box).SetAngularDrag(100.0f);
  Body(box).SetVelocity({9, 0, 0});
  Body(box).SetAngularVelocity({0, 9, 0});
  Step(1);
  EXPECT_NEAR(Body(box).Velocity().x, 3.0f, 1e-4f) << "9 / (1 + 100 * 0.02)";
  EXPECT_NEAR(Body(box).AngularVelocity().y, 3.0f, 1e-4f);
  Step(1);
  EXPECT_NEAR(Body(box).Velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(box.transform().Position().x, 0.02f * (3.0f + 1.0f), 1e-4f);
}

// Catching props switches them in place: nothing leaves or re-enters the world, and the
// neighbours of a switched prop are left alone.
TEST_F(BodyTest, CatchingAHundredPropsInOneFrameSwitchesThemInPlace) {
  Floor();
  std::vector<SceneObject*> props;
  for (int i = 0; i < 100; ++i) {
    const glm::vec3 p(static_cast<float>(i % 10) * 1.5f - 7.0f, 0.5f, static_cast<float>(i / 10) * 1.5f - 7.0f);
    props.push_back(&Box("Prop", p, {1, 1, 1}, Kind::Kinematic));
  }
  SceneObject& bystander = Box("Bystander", {9, 0.5f, 9}, {1, 1, 1}, Kind::Kinematic);
  Seconds(0.5f);
  const int64_t added = physics.Stats().objectsAdded;
  for (SceneObject* prop : props) Body(*prop).SetIsKinematic(false);
  Step(1);
  EXPECT_EQ(physics.Stats().objectsAdded, added);
  for (SceneObject* prop : props) EXPECT_FALSE(Body(*prop).IsSleeping());
  EXPECT_TRUE(Body(bystander).IsSleeping());
  Seconds(3.0f);
  for (SceneObject* prop : props) {
    EXPECT_TRUE(Body(*prop).IsSleeping());
    EXPECT_NEAR(Y(*prop), 0.5f, 0.02f);
  }
  for (SceneObject* prop : props) Body(*prop).SetIsKinematic(true);
  Step(1);
  EXPECT_EQ(physics.Stats().objectsAdded, added);
}

// Resting kinematic and static solids never pair, however close they stand; a body turned
// dynamic pairs with them in that same step, also right after a move (when the broadphase
// would not look again on its own), and its pairs drop again once it is kinematic.
TEST_F(BodyTest, RestingSolidsKeepNoPairsAndABodyTurnedDynamicMeetsThemAtOnce) {
  Floor();
  SceneObject& mover = Box("Mover", {0, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneObject& wall = Box("Wall", {1.05f, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  Box("Neighbour", {0, 0.5f, 1.02f}, {1, 1, 1}, Kind::Kinematic);
  Seconds(0.5f);
  EXPECT_EQ(physics.Stats().broadphasePairs, 0);

  // A slow slide: the broadphase keeps a box with a margin around it, which the body, now
  // dynamic, would stay inside while it settled.
  for (int i = 1; i <= 5; ++i) {
    mover.transform().SetPosition({0, 0.5f, 0.002f * static_cast<float>(i)});
    Step(1);
  }
  Body(mover).SetIsKinematic(false);
  float lowest = Y(mover);
  for (int i = 0; i < 25; ++i) {
    Step(1);
    lowest = std::min(lowest, Y(mover));
  }
  EXPECT_GT(lowest, 0.49f) << "sank into the floor before its pair was made";
  Body(mover).SetVelocity({4, 0, 0});
  Seconds(1.0f);
  EXPECT_LT(mover.transform().Position().x, 0.06f) << "passed into the resting wall";
  EXPECT_NEAR(Y(mover), 0.5f, 0.02f) << "fell through the floor";
  EXPECT_NEAR(wall.transform().Position().x, 1.05f, 1e-5f);

  Body(mover).SetIsKinematic(true);
  Step(2);
  EXPECT_EQ(physics.Stats().broadphasePairs, 0);
}

}  // namespace
}  // namespace engine::testing
