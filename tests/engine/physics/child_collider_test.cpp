// Colliders that ride on a parent's body (its compound shape): each one filters by its own
// object's layer, and ignoring one of them ignores only that collider.

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kProp = 8;
constexpr int kBlocker = 9;  // collides with nothing but props
constexpr int kGhost = 10;   // collides with nothing but the default layer

PhysicsSettings ChildLayerSettings() {
  PhysicsSettings settings;
  settings.layerNames[kProp] = "Prop";
  settings.layerNames[kBlocker] = "Blocker";
  settings.layerNames[kGhost] = "Ghost";
  for (int layer = 0; layer < kLayerCount; ++layer) {
    settings.SetLayerCollision(kBlocker, layer, layer == kProp);
    settings.SetLayerCollision(kGhost, layer, layer == 0);
  }
  return settings;
}

class ChildColliderTest : public PhysicsTest {
 protected:
  ChildColliderTest() : PhysicsTest(ChildLayerSettings()) {}

  // A kinematic body whose only collider, a 4 x 1 x 4 slab with its top at y = 0, sits on a
  // child object, as the end wall's blocker does.
  SceneObject& Platform(int bodyLayer, int childLayer) {
    SceneObject& body = Object("Wall", {0, 0, 0});
    body.SetLayer(bodyLayer);
    Box("Collider", {0.5f, -0.5f, 0}, {4, 1, 4}, Kind::Static, false, &body.transform()).SetLayer(childLayer);
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    return body;
  }
};

// The child's own layer decides, whatever the body's object is on; a ray on the child's layer
// meets it and a ray on the body's layer passes.
TEST_F(ChildColliderTest, AChildColliderFiltersByItsOwnLayer) {
  struct Case {
    int bodyLayer;
    int childLayer;
    bool holdsTheProp;
  };
  for (const Case& c : {Case{0, kBlocker, true}, Case{kGhost, kBlocker, true}, Case{kBlocker, kGhost, false},
                        Case{kProp, kGhost, false}}) {
    SCOPED_TRACE(c.bodyLayer);
    SCOPED_TRACE(c.childLayer);
    SceneObject& wall = Platform(c.bodyLayer, c.childLayer);
    SceneObject& prop = Box("Prop", {0, 1.0f, 0}, {1, 1, 1}, Kind::Dynamic);
    prop.SetLayer(kProp);
    Seconds(1.0f);
    if (c.holdsTheProp) {
      EXPECT_NEAR(Y(prop), 0.5f, 0.02f);
    } else {
      EXPECT_LT(Y(prop), -2.0f);
    }
    RaycastHit hit;
    const glm::vec3 above{1.5f, 5.0f, 1.5f};
    EXPECT_TRUE(physics.Raycast(above, {0, -1, 0}, 10.0f, 1u << c.childLayer, hit));
    EXPECT_FALSE(physics.Raycast(above, {0, -1, 0}, 10.0f, 1u << c.bodyLayer, hit));
    for (SceneObject* o : {&wall, &prop}) engine.Destroy(*o);
    Step(1);
  }
}

// A prop at rest on the child, then the child moves to a layer the prop passes through, and back.
TEST_F(ChildColliderTest, AChildsLayerChangedAtRunTimeTakesEffect) {
  SceneObject& wall = Platform(0, kBlocker);
  SceneObject& child = wall.transform().GetChild(0).object();
  SceneObject& prop = Box("Prop", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  prop.SetLayer(kProp);
  auto& reports = Recorder(prop);
  Seconds(3.0f);
  ASSERT_TRUE(Body(prop).IsSleeping());
  child.SetLayer(kGhost);
  Seconds(1.0f);
  EXPECT_LT(Y(prop), -2.0f);
  child.SetLayer(kBlocker);
  SceneObject& second = Box("Second", {-1, 1.0f, -1}, {1, 1, 1}, Kind::Dynamic);
  second.SetLayer(kProp);
  Seconds(1.0f);
  EXPECT_NEAR(Y(second), 0.5f, 0.02f);
  EXPECT_EQ(reports.contactNames, std::vector<std::string>{"Collider"});
}

// A bar of three boxes under one body rests on a floor; ignoring the floor for one of them
// leaves the other two holding the bar up. Ignoring all three lets it fall.
TEST_F(ChildColliderTest, IgnoringOneChildColliderIgnoresOnlyThatCollider) {
  SceneObject& floor = Floor();
  SceneObject& bar = Object("Bar", {0, 0.5f, 0});
  std::vector<Collider*> parts;
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    SceneObject& part = Box("Part", {x, 0.5f, 0}, {1, 1, 1}, Kind::Static, false, &bar.transform());
    parts.push_back(&ColliderOn(part));
  }
  bar.AddComponent<Rigidbody>();
  auto& reports = Recorder(floor);
  Seconds(3.0f);
  ASSERT_NEAR(Y(bar), 0.5f, 0.02f);
  for (bool asleep : {true, false}) {
    SCOPED_TRACE(asleep);
    ASSERT_EQ(Body(bar).IsSleeping(), asleep);
    Collider& ignored = asleep ? *parts[0] : *parts[2];
    physics.IgnoreCollision(ignored, ColliderOn(floor));
    EXPECT_TRUE(physics.GetIgnoreCollision(ColliderOn(floor), ignored));
    EXPECT_FALSE(physics.GetIgnoreCollision(ColliderOn(floor), *parts[1]));
    Seconds(1.0f);
    EXPECT_NEAR(Y(bar), 0.5f, 0.03f);
    EXPECT_NEAR(bar.transform().Up().y, 1.0f, 1e-3f) << "the bar stays level";
  }
  EXPECT_EQ(reports.contactNames.size(), 1u) << "the bar never left the floor";
  physics.IgnoreCollision(*parts[1], ColliderOn(floor));
  Seconds(1.0f);
  EXPECT_LT(Y(bar), -1.0f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A body that comes to rest tilted, with colliders two levels down its hierarchy: the scale
// read back from their rotated transforms must not count as a resize, nor the rounding of
// their world poses far from the origin (the end of a level lies 100 to 200 m out) as a move,
// or every pose write rebuilds or re-places the body's shapes and wakes it for good.
class RestingBodyTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(RestingBodyTest, ABodyWithNestedChildCollidersFallsAsleepAtRest) {
  const glm::vec3 spot(0.0f, 0.0f, GetParam());
  Box("Floor", spot + glm::vec3(0, -0.5f, 0), {20.0f, 1.0f, 20.0f}, Kind::Static);
  SceneObject& body = Object("Body", spot + glm::vec3(0, 0.6f, 0));
  body.transform().SetRotation(glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 0, 1))));
  SceneObject& arm = Box("Arm", spot + glm::vec3(0.4f, 0, 0), {0.3f, 0.3f, 0.3f}, Kind::Static, false, &body.transform());
  Box("Hand", spot + glm::vec3(0, 0.4f, 0.2f), {0.2f, 0.2f, 0.2f}, Kind::Static, false, &arm.transform());
  Box("Core", spot, {0.5f, 0.5f, 0.5f}, Kind::Static, false, &body.transform());
  body.AddComponent<Rigidbody>();
  Seconds(6.0f);
  EXPECT_TRUE(Body(body).IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(DistanceFromOrigin, RestingBodyTest, ::testing::Values(0.0f, 150.0f, 1000.0f));

}  // namespace
}  // namespace engine::testing
