// Bad input is refused with an error naming the object and the value; the world goes on.

#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Drives setters, transforms and world queries of a running physics world with NaN, infinity,
// zero, negative and out-of-range arguments. Two tests walk a table that pairs a call with the
// exact error it must log, clearing the shared log before each call so that a line can only come
// from the case at hand. They read the state back once the whole table has run, so one check
// covers the refusals before it. The other two tests make single calls and count one message each.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BadInputTest : public PhysicsTest {};

TEST_F(BadInputTest, NonFiniteStateIsRefused) {
  CaptureLog log;
  Floor();
  SceneObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  // Gets no bad call itself. It falls 2.5 m in about 0.7 s, so it already lies on the floor when
  // the bad calls start, and its height at the end shows whether a bad value in the crate's body
  // spread to another one.
  SceneObject& witness = Box("Witness", {5, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Rigidbody& body = Body(crate);
  Seconds(1.0f);
  const struct {
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {[&] { body.SetPosition({kNaN, 0, 0}); }, "[PHYSICS] Crate (Rigidbody) ignored a non-finite position (NaN, 0, 0)"},
      {[&] { body.SetVelocity({0, kInf, 0}); }, "[PHYSICS] Crate (Rigidbody) ignored a non-finite velocity (0, Infinity, 0)"},
      {[&] { body.AddForce({0, 0, -kInf}, ForceMode::Impulse); },
       "[PHYSICS] Crate (Rigidbody) ignored a non-finite force (0, 0, -Infinity)"},
      {[&] { body.MovePosition({kNaN, kNaN, kNaN}); },
       "[PHYSICS] Crate (Rigidbody) ignored a non-finite target position (NaN, NaN, NaN)"},
      {[&] { body.SetAngularVelocity({kNaN, 0, 0}); },
       "[PHYSICS] Crate (Rigidbody) ignored a non-finite angular velocity (NaN, 0, 0)"},
      {[&] { body.SetMass(0.0f); }, "[PHYSICS] Crate (Rigidbody) refused the mass 0; a mass must be positive"},
      {[&] { body.SetMass(-2.0f); }, "[PHYSICS] Crate (Rigidbody) refused the mass -2; a mass must be positive"},
      {[&] { body.SetDrag(-1.0f); }, "[PHYSICS] Crate (Rigidbody) refused the drag -1; drag must be zero or more"},
  };
  for (const auto& c : cases) {
    log.Clear();
    c.call();
    // Comparing the whole list also fails a call that logs its error twice or adds a second one.
    EXPECT_EQ(log.Lines(LogLevel::Error), std::vector<std::string>{c.line});
  }
  // A bad value that was stored despite the error would show up only once the solver has used it.
  // NaN fails EXPECT_NEAR, as no comparison with it holds.
  Seconds(1.0f);
  EXPECT_NEAR(Y(crate), 0.5f, 0.02f);
  EXPECT_EQ(body.Mass(), 1.0f);
  EXPECT_NEAR(Y(witness), 0.5f, 0.02f);
}

TEST_F(BadInputTest, SizesMustBePositive) {
  CaptureLog log;
  SceneObject& thing = Object("Thing", {0, 0, 0});
  auto& box = thing.AddComponent<BoxCollider>();
  auto& sphere = thing.AddComponent<SphereCollider>();
  auto& capsule = thing.AddComponent<CapsuleCollider>();
  // NaN is neither above zero nor at or below it, so the NaN side is refused only if the check
  // covers more than "zero or less".
  const struct {
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {[&] { box.SetSize({0, 1, 1}); },
       "[PHYSICS] Thing (BoxCollider) refused the size (0, 1, 1); every side must be positive"},
      {[&] { box.SetSize({1, -1, 1}); },
       "[PHYSICS] Thing (BoxCollider) refused the size (1, -1, 1); every side must be positive"},
      {[&] { box.SetSize({1, 1, kNaN}); },
       "[PHYSICS] Thing (BoxCollider) refused the size (1, 1, NaN); every side must be positive"},
      {[&] { sphere.SetRadius(0.0f); }, "[PHYSICS] Thing (SphereCollider) refused the radius 0; it must be positive"},
      {[&] { capsule.SetHeight(-1.0f); }, "[PHYSICS] Thing (CapsuleCollider) refused the height -1; it must be positive"},
      {[&] { capsule.SetDirection(3); },
       "[PHYSICS] Thing (CapsuleCollider) refused the direction 3; it must be 0 (x), 1 (y) or 2 (z)"},
  };
  for (const auto& c : cases) {
    log.Clear();
    c.call();
    EXPECT_EQ(log.Lines(LogLevel::Error), std::vector<std::string>{c.line});
  }
  // No setter call in the table succeeds, so these are still the values the colliders were created
  // with.
  EXPECT_EQ(box.Size(), glm::vec3(1.0f));
  EXPECT_EQ(sphere.Radius(), 0.5f);
  EXPECT_EQ(capsule.Height(), 2.0f);
  EXPECT_EQ(capsule.Direction(), 1);
}

TEST_F(BadInputTest, ANonFinitePoseFromGameCodeKeepsTheBodysLastPose) {
  CaptureLog log;
  Floor();
  SceneObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(0.5f);
  // Writes the transform, not the Rigidbody, so the error is looked for after a step has run.
  crate.transform().SetPosition({kNaN, 1, 0});
  Step(1);
  EXPECT_EQ(log.Count("[PHYSICS] Crate (SceneObject) has a non-finite pose"), 1u);
  // A finite pose must be taken up again after the refused one: the crate drops from y = 3 at x =
  // 2 and has 1.5 s to land.
  crate.transform().SetPosition({2, 3, 0});
  Seconds(1.5f);
  EXPECT_NEAR(crate.transform().Position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(Y(crate), 0.5f, 0.02f);
}

TEST_F(BadInputTest, RaysAndIgnoresNeedSoundArguments) {
  CaptureLog log;
  SceneObject& a = Box("A", {0, 0, 0}, {1, 1, 1}, Kind::Static);
  SceneObject& b = Box("B", {3, 0, 0}, {1, 1, 1}, Kind::Static);
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, 0, 0}, 10.0f, kAllLayers, hit));
  EXPECT_EQ(log.Count("[PHYSICS] Raycast needs a finite origin and a non-zero direction"), 1u);
  // Disabled first, because the refusal under test depends on one collider of the pair being off.
  ColliderOn(b).SetEnabled(false);
  physics.IgnoreCollision(ColliderOn(a), ColliderOn(b));
  EXPECT_EQ(log.Count("[PHYSICS] IgnoreCollision between A (BoxCollider) and B (BoxCollider) needs both colliders "
                      "enabled"),
            1u);
  // The refused call must leave no ignored pair behind.
  EXPECT_FALSE(physics.GetIgnoreCollision(ColliderOn(a), ColliderOn(b)));
}

}  // namespace
}  // namespace engine::testing
