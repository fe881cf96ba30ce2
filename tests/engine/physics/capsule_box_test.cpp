// A capsule against a box: a limb lying on the floor, across an edge, sunk into a crate, and
// against a box that moves, in both orders of the pair.

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

class CapsuleBoxTest : public PhysicsTest {
 protected:
  // A dynamic capsule of the given total height and radius, lying along x.
  SceneObject& Limb(const glm::vec3& position, float height, float radius) {
    SceneObject& limb = Object("Limb", position);
    auto& capsule = limb.AddComponent<CapsuleCollider>();
    capsule.SetDirection(CapsuleCollider::kX);
    capsule.SetHeight(height);
    capsule.SetRadius(radius);
    limb.AddComponent<Rigidbody>();
    return limb;
  }

  // How far the limb's axis leans out of the horizontal, in radians.
  static float Tilt(SceneObject& limb) {
    const glm::vec3 axis = limb.transform().Rotation() * glm::vec3(1, 0, 0);
    return std::asin(std::min(1.0f, std::abs(axis.y)));
  }
};

// Which is made first decides the order in which the pair reaches the narrowphase.
class CapsuleBoxOrderTest : public CapsuleBoxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CapsuleBoxOrderTest, ALimbDroppedFlatRestsLevelOnBothEndsAndSleeps) {
  const bool floorFirst = GetParam();
  if (floorFirst) Floor();
  SceneObject& limb = Limb({0, 0.6f, 0}, 0.45f, 0.08f);
  if (!floorFirst) Floor();
  Recorder(limb);
  Seconds(0.6f);
  ASSERT_FALSE(Recorder(limb).collisions.empty());
  EXPECT_EQ(Recorder(limb).collisions[0].contacts.size(), 2u) << "both end spheres land in the first step";
  for (const ContactPoint& p : Recorder(limb).collisions[0].contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f) << "from the floor toward the limb";
  }
  Seconds(3.0f);
  EXPECT_NEAR(Y(limb), 0.08f, 0.01f);
  EXPECT_LT(Tilt(limb), 0.02f);
  EXPECT_TRUE(Body(limb).IsSleeping());
}

// A crate dropped squarely onto a limb lying on the floor comes to rest on it, the limb
// staying where it lay: whether the limb is the pair's first body or its second, the points
// push the two apart along the right normal.
TEST_P(CapsuleBoxOrderTest, ACrateDroppedSquarelyOnALimbComesToRestOnIt) {
  const bool crateFirst = GetParam();
  Floor();
  SceneObject* crate = crateFirst ? &Box("Crate", {0, 1.0f, 0}, {0.3f, 0.3f, 0.3f}, Kind::Dynamic) : nullptr;
  SceneObject& limb = Limb({0, 0.08f, 0}, 0.6f, 0.08f);
  if (!crateFirst) crate = &Box("Crate", {0, 1.0f, 0}, {0.3f, 0.3f, 0.3f}, Kind::Dynamic);
  Seconds(3.0f);
  EXPECT_NEAR(Y(*crate), 0.16f + 0.15f, 0.01f);
  EXPECT_NEAR(Y(limb), 0.08f, 0.01f);
  EXPECT_LT(glm::length(limb.transform().Position() - glm::vec3(0, 0.08f, 0)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, CapsuleBoxOrderTest, ::testing::Bool());

// A limb lying across a block's top, both ends beyond its sides: only the segment's middle
// touches the block, and it holds the limb up.
TEST_F(CapsuleBoxTest, ALimbAcrossABlockIsHeldUpByTheMiddleOfItsSegment) {
  Box("Block", {0, 0.5f, 0}, {1, 1, 1}, Kind::Static);
  SceneObject& limb = Limb({0, 1.2f, 0}, 3.0f, 0.1f);
  Body(limb).SetConstraints(RigidbodyConstraints::FreezeRotation);
  Seconds(2.0f);
  EXPECT_NEAR(Y(limb), 1.1f, 0.01f);
}

// A limb whose segment starts inside a crate (a prop landed on it) is pushed out through the
// nearest face, here the top.
TEST_F(CapsuleBoxTest, ALimbSunkIntoABoxIsPushedOutThroughTheNearestFace) {
  Box("Crate", {0, 0.5f, 0}, {2, 1, 2}, Kind::Static);
  SceneObject& limb = Limb({0, 0.9f, 0}, 0.5f, 0.1f);
  Seconds(2.0f);
  EXPECT_NEAR(Y(limb), 1.1f, 0.01f);
  EXPECT_NEAR(limb.transform().Position().x, 0.0f, 0.05f);
  EXPECT_LT(Tilt(limb), 0.02f);
}

// Standing on its end on a turned block, a capsule's lower sphere alone touches it: the
// block's pose, not only its size, decides where the point lies.
TEST_F(CapsuleBoxTest, AnUprightCapsuleStandsOnATurnedBlockAtItsRadius) {
  SceneObject& block = Box("Block", {2, 0.5f, 1}, {1, 1, 1}, Kind::Static);
  block.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  SceneObject& post = Object("Post", {2, 1.6f, 1});
  auto& capsule = post.AddComponent<CapsuleCollider>();
  capsule.SetHeight(0.8f);
  capsule.SetRadius(0.1f);
  post.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
  Seconds(2.0f);
  EXPECT_NEAR(Y(post), 1.0f + 0.4f, 0.01f);
}

}  // namespace
}  // namespace engine::testing
