// Colliders: static ones follow their transforms, children move with their parent's body,
// scale scales shapes, bounds are world boxes.

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, AStaticColliderMovedByItsTransformIsHitWhereItNowIs) {
  Floor("Ground", -10.0f);
  SceneObject& shelf = Box("Shelf", {0, 0, 0}, {2, 0.2f, 2}, Kind::Static);
  Step(2);
  shelf.transform().SetPosition({6, 0, 0});
  SceneObject& onNew = Box("OnNew", {6, 2, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  SceneObject& onOld = Box("OnOld", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  Seconds(2.0f);
  EXPECT_NEAR(Y(onNew), 0.1f + 0.25f, 0.02f);
  EXPECT_NEAR(Y(onOld), -10.0f + 0.25f, 0.02f);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({6, 5, 0.8f}, {0, -1, 0}, 100.0f, kAllLayers, hit));
  EXPECT_EQ(&hit.collider->object(), &shelf);
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-4f);
}

// A static wall moved by game code or a tween pushes and wakes the bodies in its way, and so
// does the collider on its child.
TEST_F(ColliderTest, AMovingStaticWallPushesAndWakesSleepingBodiesWithItsChild) {
  Floor();
  SceneObject& wall = Box("Wall", {-2, 1, 0}, {0.5f, 2, 0.5f}, Kind::Static);
  SceneObject& arm = Box("Arm", {-2, 0.25f, 3}, {0.5f, 0.5f, 0.5f}, Kind::Static, false, &wall.transform());
  SceneObject& a = Box("A", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& b = Box("B", {0, 0.5f, 3}, {1, 1, 1}, Kind::Dynamic);
  Seconds(3.0f);
  ASSERT_TRUE(Body(a).IsSleeping());
  ASSERT_TRUE(Body(b).IsSleeping());
  for (int i = 1; i <= 60; ++i) {
    wall.transform().SetPosition({-2.0f + 0.05f * static_cast<float>(i), 1, 0});
    Step(1);
  }
  EXPECT_NEAR(arm.transform().Position().x, 1.0f, 1e-4f);
  EXPECT_GT(a.transform().Position().x, 1.4f);
  EXPECT_GT(b.transform().Position().x, 1.4f);
  // Once the wall stops it turns static again and the bodies settle.
  Seconds(3.0f);
  EXPECT_TRUE(Body(a).IsSleeping());
}

TEST_F(ColliderTest, AChildColliderMovesWithItsParentsBody) {
  Floor();
  SceneObject& cart = Object("Cart", {0, 4, 0});
  cart.AddComponent<SphereCollider>().SetRadius(0.5f);
  cart.AddComponent<Rigidbody>();
  SceneObject& skid = Box("Skid", {0, 3, 0}, {1, 1, 1}, Kind::Static, false, &cart.transform());
  auto& cartReports = Recorder(cart);
  auto& skidReports = Recorder(skid);
  EXPECT_EQ(ColliderOn(skid).AttachedRigidbody(), &Body(cart));
  Seconds(3.0f);
  // It stands on the skid, whose box reaches 1.5 m below the cart's centre.
  EXPECT_NEAR(Y(cart), 1.5f, 0.03f);
  EXPECT_NEAR(ColliderOn(skid).Bounds().Min().y, 0.0f, 0.03f);
  EXPECT_EQ(cartReports.contactNames, Names{"Floor"});
  EXPECT_EQ(skidReports.contactNames, Names{"Floor"});
  EXPECT_EQ(&cartReports.collisions[0].contacts[0].thisCollider->object(), &skid);
}

TEST_F(ColliderTest, ACollidersBodyGoesAndComesBack) {
  Floor();
  SceneObject& crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(0.2f);
  // Without its body the collider is static where it is...
  Body(crate).Destroy();
  Step(1);
  EXPECT_EQ(ColliderOn(crate).AttachedRigidbody(), nullptr);
  const float hanging = Y(crate);
  SceneObject& ball = Sphere("Ball", {0, hanging + 2, 0}, 0.25f, Kind::Dynamic);
  Seconds(2.0f);
  EXPECT_NEAR(Y(crate), hanging, 1e-5f);
  EXPECT_NEAR(Y(ball), hanging + 0.75f, 0.03f);
  // ...and with a new body it falls again.
  crate.AddComponent<Rigidbody>();
  Seconds(2.0f);
  EXPECT_NEAR(Y(crate), 0.5f, 0.03f);
}

TEST_F(ColliderTest, TheObjectsScaleScalesItsShapes) {
  Floor();
  SceneObject& big = Box("Big", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  big.transform().SetLocalScale({2, 2, 2});
  Seconds(2.0f);
  EXPECT_NEAR(Y(big), 1.0f, 0.03f);
  // A tween shrinking it at run time shrinks its shape too.
  big.transform().SetLocalScale({1, 1, 1});
  Seconds(2.0f);
  EXPECT_NEAR(Y(big), 0.5f, 0.03f);
}

TEST_F(ColliderTest, BoundsAreTheWorldBoxAroundTheShape) {
  SceneObject& plank = Object("Plank", {1, 2, 3});
  plank.transform().SetEulerAngles({0, 0, 90});
  auto& box = plank.AddComponent<BoxCollider>();
  box.SetSize({2, 1, 1});
  box.SetCenter({1, 0, 0});
  const Bounds b = box.Bounds();
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 3.0f, 1e-5f) << "the centre turns with the object";
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 0.5f, 1e-5f);

  SceneObject& egg = Object("Egg", {0, 0, 0});
  egg.transform().SetLocalScale({1, 3, 1});
  auto& sphere = egg.AddComponent<SphereCollider>();
  sphere.SetRadius(0.5f);
  EXPECT_NEAR(sphere.Bounds().extents.x, 1.5f, 1e-5f) << "a sphere scales with its largest axis";

  SceneObject& pill = Object("Pill", {0, 0, 0});
  auto& capsule = pill.AddComponent<CapsuleCollider>();
  capsule.SetDirection(CapsuleCollider::kZ);
  capsule.SetHeight(4.0f);
  capsule.SetRadius(0.5f);
  EXPECT_NEAR(capsule.Bounds().extents.z, 2.0f, 1e-5f);
  EXPECT_NEAR(capsule.Bounds().extents.x, 0.5f, 1e-5f);
}

TEST_F(ColliderTest, CapsulesAndSpheresRestAtTheirSize) {
  Floor();
  SceneObject& pill = Object("Pill", {0, 3, 0});
  auto& capsule = pill.AddComponent<CapsuleCollider>();
  capsule.SetHeight(2.0f);
  capsule.SetRadius(0.25f);
  auto& body = pill.AddComponent<Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::FreezeRotation);
  SceneObject& ball = Sphere("Ball", {3, 3, 0}, 0.4f, Kind::Dynamic);
  Seconds(3.0f);
  EXPECT_NEAR(Y(pill), 1.0f, 0.03f) << "standing on its end";
  EXPECT_NEAR(Y(ball), 0.4f, 0.03f);
}

}  // namespace
}  // namespace engine::testing
