// Ray casts: the closest solid collider on the masked layers.

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// A layer index, not a mask: the casts below shift it into a bit, 1u << 8 = 256.
constexpr int kProp = 8;

// Props do not collide with the default layer, so their broadphase mask lacks bit 0: a ray
// must still see them when its mask asks for them.
PhysicsSettings PropSettings() {
  PhysicsSettings settings;
  settings.layerNames[kProp] = "Prop";
  settings.SetLayerCollision(kProp, 0, false);
  return settings;
}

class RaycastTest : public PhysicsTest {
 protected:
  // The settings go through the base constructor because PhysicsWorld is created in its
  // initialiser list, before any test body runs.
  RaycastTest() : PhysicsTest(PropSettings()) {}
};

// One downward line is cast with three masks. No step runs between building the scene and casting,
// so the rays must see colliders and a layer set since the last frame.
TEST_F(RaycastTest, TheClosestSolidColliderOnTheMaskedLayersIsHit) {
  SceneObject& floor = Floor();
  SceneObject& prop = Box("Prop", {0, 2, 0}, {1, 1, 1}, Kind::Kinematic);
  prop.SetLayer(kProp);
  Box("Sensor", {0, 5, 0}, {4, 1, 4}, Kind::Static, true);  // triggers are never hit
  const struct {
    uint32_t mask;
    SceneObject* expected;
    float y;
  } cases[] = {
      {kAllLayers, &prop, 2.5f},
      {1u << kProp, &prop, 2.5f},
      {1u, &floor, 0.0f},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in world units, 10 -
    // 2.5 = 7.5 for the prop, rather than as a multiple of the direction.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -2, 0}, 100.0f, c.mask, hit)) << c.mask;
    EXPECT_EQ(&hit.collider->object(), c.expected);
    EXPECT_NEAR(hit.point.y, c.y, 1e-4f);
    EXPECT_NEAR(hit.distance, 10.0f - c.y, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // The floor is static and has no Rigidbody, so its hit carries a null one.
    EXPECT_EQ(hit.rigidbody.Get(), c.expected == &prop ? &Body(prop) : nullptr);
  }
}

TEST_F(RaycastTest, AMissLeavesTheHitUntouched) {
  Floor();
  RaycastHit hit;
  // A distance no real hit can have, so one check after all three misses shows whether any of them
  // wrote to it.
  hit.distance = -1.0f;
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 5.0f, kAllLayers, hit)) << "too short";
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 100.0f, kAllLayers, hit)) << "away";
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, 1u << kProp, hit)) << "masked out";
  EXPECT_EQ(hit.distance, -1.0f);
  EXPECT_FALSE(hit.collider);
}

TEST_F(RaycastTest, ARayNamesTheChildColliderItHits) {
  SceneObject& cart = Object("Cart", {0, 0, 0});
  cart.AddComponent<Rigidbody>().SetIsKinematic(true);
  // Static here means the box gets no Rigidbody of its own, so both children belong to the cart's
  // body and the hit must tell them apart. Right spans x from 1.5 to 2.5, under the ray at x = 2.
  Box("Left", {-2, 0, 0}, {1, 1, 1}, Kind::Static, false, &cart.transform());
  SceneObject& right = Box("Right", {2, 0, 0}, {1, 1, 1}, Kind::Static, false, &cart.transform());
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({2, 5, 0}, {0, -1, 0}, 10.0f, kAllLayers, hit));
  EXPECT_EQ(&hit.collider->object(), &right);
  EXPECT_EQ(hit.rigidbody.Get(), &Body(cart));
}

}  // namespace
}  // namespace engine::testing
