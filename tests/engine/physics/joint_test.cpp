// Character joints: ragdolls whose limbs and joints go at run time, limits, missing bodies,
// copies.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

class JointTest : public PhysicsTest {
 protected:
  struct Ragdoll {
    SceneObject* root = nullptr;
    SceneObject* limbs[2] = {nullptr, nullptr};
  };

  // A root bone with two limbs hanging off its sides, each tied to the root by a joint.
  Ragdoll MakeRagdoll(const glm::vec3& at, Transform* parent = nullptr) {
    Ragdoll r;
    r.root = &Box("Root", at, {0.6f, 0.6f, 0.6f}, Kind::Dynamic, false, parent);
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 0 ? -1.0f : 1.0f;
      SceneObject& limb =
          Box(side == 0 ? "LeftLimb" : "RightLimb", at + glm::vec3(sign * 0.8f, 0, 0), {0.8f, 0.3f, 0.3f}, Kind::Dynamic,
              false, &r.root->transform());
      auto& joint = limb.AddComponent<CharacterJoint>();
      joint.SetConnectedBody(&Body(*r.root));
      joint.SetAnchor({-sign * 0.45f, 0, 0});
      joint.SetAxis({sign, 0, 0});
      r.limbs[side] = &limb;
    }
    return r;
  }
  static CharacterJoint& JointOn(SceneObject& o) { return *o.GetComponent<CharacterJoint>(); }
};

TEST_F(JointTest, JointsHoldTheLimbsToTheRoot) {
  Ragdoll ragdoll = MakeRagdoll({0, 5, 0});
  Body(*ragdoll.root).SetIsKinematic(true);
  Seconds(2.0f);
  EXPECT_EQ(physics.Stats().joints, 2);
  for (SceneObject* limb : ragdoll.limbs) {
    ASSERT_TRUE(JointOn(*limb).IsConnected());
    EXPECT_LT(Y(*limb), 5.0f) << "hangs under gravity";
    // The anchor on the limb stays at the root's side.
    const glm::vec3 anchor = limb->transform().TransformPoint(JointOn(*limb).Anchor());
    const float side = limb == ragdoll.limbs[0] ? -0.35f : 0.35f;
    EXPECT_LT(glm::length(anchor - glm::vec3(side, 5, 0)), 0.05f);
  }
}

// A ragdoll standing kinematic (a person before it falls) gives the solver nothing; its joints
// must hold again each time its limbs turn dynamic, and let go of nothing while they are not.
TEST_F(JointTest, JointsHoldAgainAfterTheirBodiesWereAllKinematic) {
  Ragdoll ragdoll = MakeRagdoll({0, 5, 0});
  Body(*ragdoll.root).SetIsKinematic(true);
  for (int round = 0; round < 2; ++round) {
    for (SceneObject* limb : ragdoll.limbs) Body(*limb).SetIsKinematic(true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Y(*ragdoll.limbs[0]), round == 0 ? 5.0f : Y(*ragdoll.limbs[0])) << "kinematic limbs stay put";
    for (SceneObject* limb : ragdoll.limbs) Body(*limb).SetIsKinematic(false);
    Seconds(2.0f);
    EXPECT_EQ(physics.Stats().joints, 2);
    for (SceneObject* limb : ragdoll.limbs) {
      EXPECT_LT(Y(*limb), 5.0f) << "hangs under gravity, round " << round;
      const glm::vec3 anchor = limb->transform().TransformPoint(JointOn(*limb).Anchor());
      const float side = limb == ragdoll.limbs[0] ? -0.35f : 0.35f;
      EXPECT_LT(glm::length(anchor - glm::vec3(side, 5, 0)), 0.05f) << "round " << round;
    }
  }
}

// A running person: a kinematic ragdoll whose root is moved a little every step, its broadphase
// boxes leading the move (see leading_box.h). At every step a ray finds the root where it is
// now and not where it was, and a resting ball in its way is pushed along.
TEST_F(JointTest, AKinematicRagdollMovedEveryStepIsSeenWhereItIsAndPushesWhatItMeets) {
  Floor();
  SceneObject& ball = Sphere("Ball", {0, 0.25f, 2.0f}, 0.25f, Kind::Dynamic);
  Ragdoll ragdoll = MakeRagdoll({0, 0.4f, 0});
  Body(*ragdoll.root).SetIsKinematic(true);
  for (SceneObject* limb : ragdoll.limbs) Body(*limb).SetIsKinematic(true);
  Step(2);
  for (int step = 0; step < 80; ++step) {
    Transform& root = ragdoll.root->transform();
    root.SetPosition(root.Position() + glm::vec3(0, 0, 0.05f));
    Step(1);
    const float z = root.Position().z;
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 3, z}, {0, -1, 0}, 10.0f, kAllLayers, hit)) << "step " << step;
    EXPECT_EQ(&hit.collider->object(), ragdoll.root) << "step " << step;
    ASSERT_TRUE(physics.Raycast({0, 3, z - 0.45f}, {0, -1, 0}, 10.0f, kAllLayers, hit)) << "step " << step;
    EXPECT_NE(&hit.collider->object(), ragdoll.root) << "the root has left there, step " << step;
  }
  EXPECT_GT(ball.transform().Position().z, 3.0f) << "pushed along by the root";
}

TEST_F(JointTest, TwistStopsAtItsLimits) {
  for (float spin : {4.0f, -4.0f}) {
    SceneObject& root = Box("Root", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Kinematic);
    SceneObject& limb = Box("Limb", {1, 5, 0}, {1, 0.3f, 0.3f}, Kind::Dynamic, false, &root.transform());
    Body(limb).SetUseGravity(false);
    auto& joint = limb.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&Body(root));
    joint.SetAnchor({-0.5f, 0, 0});
    joint.SetLowTwistLimit(-10.0f);
    joint.SetHighTwistLimit(60.0f);
    Step(1);
    for (int i = 0; i < 50; ++i) {
      Body(limb).SetAngularVelocity({spin, 0, 0});
      Step(1);
    }
    const glm::quat q = limb.transform().Rotation();
    const float twist = glm::degrees(2.0f * std::atan2(q.x, q.w));
    EXPECT_NEAR(twist, spin > 0 ? 60.0f : -10.0f, 1.5f);
    engine.Destroy(root);
    Step(1);
  }
}

// Bodies linked through joints that turn collision off never touch, also when no one joint
// links them (a ragdoll's two legs); a joint that keeps collision, or a link that goes, lets
// them touch. The limbs overlap each other and carry offset shapes, as bones do.
TEST_F(JointTest, BodiesLinkedThroughJointsDoNotTouchEachOther) {
  enum class Case { Linked, JointKeepsCollision, JointDestroyed };
  for (Case c : {Case::Linked, Case::JointKeepsCollision, Case::JointDestroyed}) {
    SCOPED_TRACE(static_cast<int>(c));
    SceneObject& root = Box("Root", {0, 5, 0}, {0.6f, 0.6f, 0.6f}, Kind::Kinematic);
    SceneObject* limbs[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
      SceneObject& limb = Box(i == 0 ? "Limb0" : "Limb1", {0.2f * static_cast<float>(i) - 0.1f, 4.2f, 0},
                              {0.5f, 0.3f, 0.3f}, Kind::Dynamic, false, &root.transform());
      static_cast<BoxCollider&>(ColliderOn(limb)).SetCenter({0.05f, 0, 0});
      Body(limb).SetUseGravity(false);
      auto& joint = limb.AddComponent<CharacterJoint>();
      joint.SetConnectedBody(&Body(root));
      joint.SetEnableCollision(c == Case::JointKeepsCollision && i == 1);
      limbs[i] = &limb;
    }
    ReportRecorder& recorder = Recorder(*limbs[0]);
    Step(5);
    if (c == Case::JointDestroyed) {
      EXPECT_TRUE(recorder.contactNames.empty());
      engine.Destroy(JointOn(*limbs[1]));
      Step(5);
    }
    const bool touched = std::find(recorder.contactNames.begin(), recorder.contactNames.end(), "Limb1") !=
                         recorder.contactNames.end();
    EXPECT_EQ(touched, c != Case::Linked);
    EXPECT_EQ(std::count(recorder.contactNames.begin(), recorder.contactNames.end(), "Root"), 0);
    engine.Destroy(root);
    Step(1);
  }
}

// However the limbs' joints and bodies go, no joint is left on a removed body, the root keeps
// its body, and the limbs' colliders that remain join the root's shape.
TEST_F(JointTest, RagdollLimbsAndJointsDestroyedInAnyOrderLeaveTheRootBody) {
  enum class Order { JointThenBody, BodyThenJoint, BothJointFirst, BothBodyFirst, WholeLimb, BodyOnly };
  for (Order order : {Order::JointThenBody, Order::BodyThenJoint, Order::BothJointFirst, Order::BothBodyFirst,
                      Order::WholeLimb, Order::BodyOnly}) {
    SCOPED_TRACE(static_cast<int>(order));
    CaptureLog log;
    SceneObject& floor = Floor();
    Ragdoll ragdoll = MakeRagdoll({0, 3, 0});
    Seconds(0.2f);
    ASSERT_EQ(physics.Stats().joints, 2);
    for (SceneObject* limb : ragdoll.limbs) {
      CharacterJoint& joint = JointOn(*limb);
      Rigidbody& body = Body(*limb);
      switch (order) {
        case Order::JointThenBody:
          joint.Destroy();
          Step(1);
          body.Destroy();
          break;
        case Order::BodyThenJoint:
          body.Destroy();
          Step(1);
          joint.Destroy();
          break;
        case Order::BothJointFirst:
          joint.Destroy();
          body.Destroy();
          break;
        case Order::BothBodyFirst:
          body.Destroy();
          joint.Destroy();
          break;
        case Order::WholeLimb:
          engine.Destroy(*limb);
          break;
        case Order::BodyOnly:
          body.Destroy();
          break;
      }
    }
    Seconds(2.0f);
    EXPECT_EQ(physics.Stats().joints, 0);
    EXPECT_EQ(physics.Stats().bodies, 1);
    ASSERT_NE(ragdoll.root->GetComponent<Rigidbody>(), nullptr);
    if (order != Order::WholeLimb) {
      for (SceneObject* limb : ragdoll.limbs) EXPECT_EQ(ColliderOn(*limb).AttachedRigidbody(), &Body(*ragdoll.root));
      // One body now: limbs and root lie on the floor together.
      EXPECT_LT(std::abs(Y(*ragdoll.limbs[0]) - Y(*ragdoll.root)), 0.05f);
    }
    EXPECT_LT(Y(*ragdoll.root), 0.5f);
    // A joint left without its body for a step complains, once per joint.
    const bool orphaned = order == Order::BodyOnly || order == Order::BodyThenJoint;
    EXPECT_EQ(log.Count("cannot connect: its object has no enabled Rigidbody"), orphaned ? 2u : 0u);
    engine.Destroy(floor);
    engine.Destroy(*ragdoll.root);
    Step(1);
  }
}

TEST_F(JointTest, AJointToAMissingBodyLogsAnErrorAndWaits) {
  CaptureLog log;
  SceneObject& root = Box("Root", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Kinematic);
  SceneObject& limb = Box("Limb", {1, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  auto& joint = limb.AddComponent<CharacterJoint>();
  Seconds(0.5f);
  EXPECT_FALSE(joint.IsConnected());
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{"[PHYSICS] Limb (CharacterJoint) cannot connect: the connected body is null"});
  EXPECT_LT(Y(limb), 5.0f) << "the world goes on";
  joint.SetConnectedBody(&Body(root));
  Step(1);
  EXPECT_TRUE(joint.IsConnected());
  Body(root).Destroy();
  Seconds(0.5f);
  EXPECT_FALSE(joint.IsConnected());
  EXPECT_EQ(log.Count("cannot connect: the connected body was destroyed"), 1u);
}

TEST_F(JointTest, AJointCopiedWithItsHierarchyConnectsToTheCopy) {
  std::unique_ptr<SceneObject> prefab = engine.CreateTemplate("Person");
  SceneObject& root = engine.CreateObject("Root", &prefab->transform());
  root.AddComponent<BoxCollider>();
  root.AddComponent<Rigidbody>();
  SceneObject& limb = engine.CreateObject("Limb", &root.transform());
  limb.transform().SetLocalPosition({1, 0, 0});
  limb.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  limb.AddComponent<Rigidbody>();
  limb.AddComponent<CharacterJoint>().SetConnectedBody(root.GetComponent<Rigidbody>());

  SceneObject& copy = engine.Instantiate(*prefab);
  Step(1);
  Transform* copiedLimb = copy.transform().Find("Root/Limb");
  ASSERT_NE(copiedLimb, nullptr);
  auto* joint = copiedLimb->object().GetComponent<CharacterJoint>();
  EXPECT_EQ(joint->ConnectedBody().Get(), copy.transform().Find("Root")->object().GetComponent<Rigidbody>());
  EXPECT_TRUE(joint->IsConnected());
}

}  // namespace
}  // namespace engine::testing
