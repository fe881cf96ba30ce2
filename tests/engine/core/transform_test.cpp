#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform_changes.h"

namespace {

using engine::Engine;
using engine::SceneObject;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST(TransformTest, AxesFollowTheEngineConvention) {
  Engine engine;
  auto& t = engine.CreateObject("T").transform();
  ExpectNear(t.Forward(), {0, 0, 1});
  t.SetEulerAngles({0, 90, 0});  // yaw right: forward turns to +X
  ExpectNear(t.Forward(), {1, 0, 0});
  t.SetEulerAngles({90, 0, 0});  // pitch: forward turns down
  ExpectNear(t.Forward(), {0, -1, 0});
  t.SetEulerAngles({10, 20, 30});
  ExpectNear(t.EulerAngles(), {10, 20, 30});
  t.SetEulerAngles({-10, 370, 0});
  ExpectNear(t.EulerAngles(), {350, 10, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseUnderRotatedScaledParents) {
  Engine engine;
  auto& parent = engine.CreateObject("Parent").transform();
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 1, 0.5f});
  auto& child = engine.CreateObject("Child").transform();
  child.SetPosition({4, -1, 2});
  child.SetEulerAngles({0, 180, 0});  // axes aligned with the parent's: no skew
  child.SetLocalScale({3, 3, 3});

  child.SetParent(&parent, true);
  ExpectNear(child.Position(), {4, -1, 2});
  ExpectSameRotation(child.Rotation(), engine::QuatFromEuler({0, 180, 0}));
  ExpectNear(child.LossyScale(), {3, 3, 3});

  // Moving the parent carries the child.
  parent.SetPosition({0, 0, 0});
  ExpectNear(child.Position(), glm::vec3(4, -1, 2) - glm::vec3(1, 2, 3));

  // Back to the root keeps the world pose; keeping the local pose instead moves it.
  const glm::vec3 before = child.Position();
  child.SetParent(nullptr, true);
  ExpectNear(child.Position(), before);
  ExpectNear(child.LocalScale(), {3, 3, 3});
  const glm::vec3 local = child.LocalPosition();
  child.SetParent(&parent, false);
  ExpectNear(child.LocalPosition(), local);
  ExpectNear(child.Position(), parent.TransformPoint(local));
}

TEST(TransformTest, PointConversionsRoundTrip) {
  Engine engine;
  auto& t = engine.CreateObject("T").transform();
  t.SetPosition({5, 0, -2});
  t.SetEulerAngles({30, 45, 10});
  t.SetLocalScale({1, 2, 3});
  const glm::vec3 p{0.5f, -1, 7};
  ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
  ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
}

TEST(TransformTest, SiblingOrderAndFind) {
  Engine engine;
  auto& root = engine.CreateObject("Root").transform();
  auto& a = engine.CreateObject("A", &root).transform();
  auto& b = engine.CreateObject("B", &root).transform();
  engine.CreateObject("Deep", &b);
  EXPECT_EQ(b.SiblingIndex(), 1);
  b.SetAsFirstSibling();
  EXPECT_EQ(&root.GetChild(0), &b);
  EXPECT_EQ(a.SiblingIndex(), 1);
  EXPECT_EQ(root.Find("B/Deep")->Name(), "Deep");
  EXPECT_EQ(root.Find("A/Deep"), nullptr);
  EXPECT_THROW(root.SetParent(&b), engine::ScriptError);
}

}  // namespace

namespace {

std::vector<std::string> Names(engine::TransformChanges& changes) {
  std::vector<engine::Transform*> taken;
  changes.Take(taken);
  std::vector<std::string> names;
  for (engine::Transform* t : taken) names.push_back(t->Name());
  return names;
}

TEST(TransformChangesTest, AWatchedTransformIsListedOnceWithTheWatchedBelowAMovedParent) {
  Engine engine;
  engine::TransformChanges changes;
  auto& root = engine.CreateObject("Root").transform();
  auto& mid = engine.CreateObject("Mid", &root).transform();  // not watched
  auto& leaf = engine.CreateObject("Leaf", &mid).transform();
  auto& other = engine.CreateObject("Other").transform();
  changes.Watch(root);
  changes.Watch(leaf);
  changes.Watch(other);
  changes.Watch(other);  // a second watcher of the same transform
  EXPECT_TRUE(changes.Empty());
  // A transform is listed when its world version changes: a dirty one (never read since its
  // last change) has no new version to give, as its world pose is worked out when read.
  leaf.Position();

  root.SetPosition({1, 0, 0});
  root.SetPosition({2, 0, 0});  // listed once until taken
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Root", "Leaf"}));
  EXPECT_TRUE(changes.Empty());
  leaf.Position();
  mid.SetPosition({0, 1, 0});  // a move above a watched transform lists it
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Leaf"}));
  EXPECT_NEAR(leaf.Position().y, 1.0f, 1e-6f);
  leaf.SetPosition({0, 0, 0});  // cleaned and moved again: listed again
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Leaf"}));
  leaf.Position();
  leaf.SetPosition({0, 1, 0});
  changes.Drop(leaf);  // its change taken in some other way
  EXPECT_FALSE(changes.Listed(leaf));
  EXPECT_TRUE(changes.Empty());
  leaf.Position();
  leaf.SetPosition({0, 2, 0});
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Leaf"})) << "the next change lists it again";

  changes.Unwatch(other);
  other.SetPosition({1, 1, 1});
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Other"})) << "one watch remains";
  other.SetPosition({2, 2, 2});
  changes.Unwatch(other);
  EXPECT_TRUE(Names(changes).empty()) << "the last unwatch takes it off the list";

  // A listed transform that is destroyed leaves the list.
  leaf.SetPosition({5, 0, 0});
  root.SetPosition({3, 0, 0});
  engine.Destroy(leaf.object());
  engine.RunFrame(0.02);
  EXPECT_EQ(Names(changes), (std::vector<std::string>{"Root"}));
  changes.Unwatch(root);
}

}  // namespace
