// Transform::Rotate in its two spaces, and Instantiate at a world pose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Space;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Under a parent yawed 90 degrees (the child's forward is world +X), a turn of 90 about "up" is
// the same in both spaces, since both ups agree; about "right" they differ: the child's own
// right is world -Z (a pitch: forward turns down), the world's is +X (forward stays).
TEST(TransformRotate, SelfTurnsAboutTheObjectsAxesAndWorldAboutTheWorlds) {
  struct Case {
    glm::vec3 axis;
    Space space;
    glm::vec3 forward;  // the child's world forward afterwards
  };
  for (const Case& c : {Case{{0, 1, 0}, Space::Self, {0, 0, -1}}, Case{{0, 1, 0}, Space::World, {0, 0, -1}},
                        Case{{1, 0, 0}, Space::Self, {0, -1, 0}}, Case{{1, 0, 0}, Space::World, {1, 0, 0}},
                        Case{{0, 0, 1}, Space::World, {0, 1, 0}}}) {
    SCOPED_TRACE(static_cast<int>(c.space));
    SCOPED_TRACE(c.axis.x + 2 * c.axis.y + 4 * c.axis.z);
    Engine engine;
    auto& parent = engine.CreateObject("Parent").transform();
    parent.SetEulerAngles({0, 90, 0});
    auto& child = engine.CreateObject("Child", &parent).transform();
    ExpectNear(child.Forward(), {1, 0, 0});
    child.Rotate(c.axis * 3.0f, 90.0f, c.space);  // the axis need not be a unit vector
    ExpectNear(child.Forward(), c.forward);
    ExpectNear(child.Position(), {0, 0, 0});
  }
}

TEST(TransformRotate, MatchesTheEulerConventionAndIgnoresADegenerateAxis) {
  Engine engine;
  auto& t = engine.CreateObject("T").transform();
  t.Rotate({0, 1, 0}, 30.0f);
  t.Rotate({0, 1, 0}, 15.0f, Space::World);
  EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), engine::QuatFromEuler({0, 45, 0}))), 1.0f, 1e-5f);
  const glm::quat before = t.LocalRotation();
  t.Rotate({0, 0, 0}, 90.0f);
  t.Rotate({0, 1, 0}, std::nanf(""));
  EXPECT_EQ(t.LocalRotation(), before);
}

// Records the world pose its object has when Awake runs.
class PoseProbe : public engine::Component {
 public:
  void Awake() override {
    position = transform().Position();
    forward = transform().Forward();
    parentName = transform().Parent() ? transform().Parent()->Name() : "";
    ++awakes;
  }
  glm::vec3 position{-1.0f};
  glm::vec3 forward{-1.0f};
  std::string parentName;
  int awakes = 0;
};

TEST(InstantiateAtPose, AwakeSeesTheFinalWorldPoseOfTheRootAndItsChildren) {
  Engine engine;
  auto source = engine.CreateTemplate("Prop");
  source->transform().SetLocalPosition({5, 5, 5});
  SceneObject& part = engine.CreateObject("Part", &source->transform());
  part.transform().SetLocalPosition({0, 0, 1});
  source->AddComponent<PoseProbe>();
  part.AddComponent<PoseProbe>();

  auto& holder = engine.CreateObject("Holder").transform();
  holder.SetPosition({10, 0, 0});
  holder.SetEulerAngles({0, 90, 0});
  const glm::quat yaw = engine::QuatFromEuler({0, -90, 0});  // faces world -X
  for (engine::Transform* parent : {static_cast<engine::Transform*>(nullptr), &holder}) {
    SCOPED_TRACE(parent ? "under a parent" : "at the root");
    SceneObject& copy = engine.Instantiate(*source, {1, 2, 3}, yaw, parent);
    const auto& root = *copy.GetComponent<PoseProbe>();
    const auto& child = *copy.transform().GetChild(0).object().GetComponent<PoseProbe>();
    EXPECT_EQ(root.awakes, 1);
    ExpectNear(root.position, {1, 2, 3});
    ExpectNear(root.forward, {-1, 0, 0});
    ExpectNear(child.position, {0, 2, 3});  // one unit along the root's forward
    EXPECT_EQ(root.parentName, parent ? "Holder" : "");
    ExpectNear(copy.transform().Position(), {1, 2, 3});
  }
}

}  // namespace
