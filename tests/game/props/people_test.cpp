// People on the shipped person template: standing animated and kinematic, scared into a run,
// knocked over as a ragdoll with gravity, taken as one without, and stripped to one body
// when faded into the tornado and spat out.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animation_controller.h"
#include "game/core/configs.h"
#include "game/props/character_controller.h"
#include "game/props/end_block.h"
#include "game/props/people.h"
#include "game/props/tornado.h"
#include "living_scene.h"









namespace living_test {
namespace {

using game::CharacterController;
using game::People;

std::vector<engine::Rigidbody*> Bodies(People& person) {
  return person.object().GetComponentsInChildren<engine::Rigidbody>();
}

bool AllAsleep(const std::vector<engine::Rigidbody*>& bodies) {
  return std::all_of(bodies.begin(), bodies.end(), [](engine::Rigidbody* b) { return b->IsSleeping(); });
}

// Every bone's body has the flags and the ragdoll's drag.
void ExpectBones(People& person, bool kinematic, bool gravity) {
  const auto bodies = Bodies(person);
  ASSERT_EQ(bodies.size(), 11u);
  for (engine::Rigidbody* body : bodies) {
    EXPECT_EQ(body->IsKinematic(), kinematic) << body->object().Name();
    EXPECT_EQ(body->UseGravity(), gravity) << body->object().Name();
    EXPECT_FLOAT_EQ(body->Drag(), CharacterController::kRagdollDrag) << body->object().Name();
  }
}

TEST(People, StandsStillAndKinematicThenScaresAndRunsStraightAheadAfterTheDelay) {
  LivingScene scene;
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0}, 90.0f);  // facing +x
  scene.app.Frames(2);
  ExpectBones(person, true, false);
  auto& animator = *person.object().GetComponent<engine::AnimationController>();
  EXPECT_TRUE(animator.Enabled());
  EXPECT_EQ(animator.CurrentState(), "Idle");
  scene.app.Frames(150);  // the bones of a person standing still fall asleep
  EXPECT_TRUE(person.Rigidbody()->IsSleeping());

  person.Activate();
  const game::Configs& config = game::GameManager::Config();
  scene.app.Frames(static_cast<int>(config.PeopleRunDelay * 60.0f) - 2);
  EXPECT_FALSE(person.Controller().IsRunning());
  EXPECT_NEAR(glm::length(person.transform().Position()), 0.0f, 1e-5f);
  scene.app.Frames(62);
  EXPECT_TRUE(person.Controller().IsRunning());
  EXPECT_EQ(animator.CurrentState(), "Running");
  const glm::vec3 at = person.transform().Position();
  EXPECT_NEAR(at.x, config.PeopleSpeed, config.PeopleSpeed * 0.05f);  // about one second of running
  EXPECT_NEAR(at.z, 0.0f, 1e-4f);
  ExpectBones(person, true, false);  // running is still animation: the bones follow the transform
}

// A crate thrown into the person from the -x side, facing +x.
void Throw(LivingScene& scene, const glm::vec3& target) {
  engine::SceneObject& crate = scene.Copy("templates/Props/Crate", target + glm::vec3(-1.6f, 0.2f, 0), 90.0f);
  auto* body = crate.GetComponent<engine::Rigidbody>();
  body->SetIsKinematic(false);
  body->SetVelocity({6, 0, 0});
}

TEST(People, APropEnteringARunningPersonStopsTheRunAndDropsTheRagdollWithGravity) {
  LivingScene scene;
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});  // facing +z
  scene.app.Frames(2);
  person.Activate();
  scene.app.Frames(40);  // running along +z
  ASSERT_TRUE(person.Controller().IsRunning());
  const glm::vec3 pelvis = person.Rigidbody()->Position();
  Throw(scene, person.transform().Position());
  for (int i = 0; i < 30 && person.Controller().IsRunning(); ++i) scene.app.Frames(1);
  EXPECT_FALSE(person.Controller().IsRunning());
  ExpectBones(person, false, true);
  EXPECT_FALSE(person.object().GetComponent<engine::AnimationController>()->Enabled());

  const glm::vec3 stopped = person.transform().Position();
  scene.app.Frames(120);
  EXPECT_EQ(person.transform().Position(), stopped);  // the run is over: the transform stays
  const glm::vec3 fallen = person.Rigidbody()->Position();
  EXPECT_LT(fallen.y, pelvis.y - 0.3f);  // it fell
  EXPECT_GT(fallen.y, -0.1f);            // onto the ground, not through it
}

TEST(People, AKnockedPersonIsPushedAlongTheHittersForward) {
  LivingScene scene;
  // Two people alike, hit by props facing +x and -x that never touch them.
  People& east = scene.Place<People>("templates/Props/Person", {-4, 0, 0});
  People& west = scene.Place<People>("templates/Props/Person", {4, 0, 0});
  auto& eastward = *scene.Copy("templates/Props/Crate", {-4, 0, -8}, 90.0f).GetComponent<game::Prop>();
  auto& westward = *scene.Copy("templates/Props/Crate", {4, 0, -8}, -90.0f).GetComponent<game::Prop>();
  scene.app.Frames(2);
  east.AfterCollision(engine::Collision{}, eastward);
  west.AfterCollision(engine::Collision{}, westward);
  // One step of the push, before the fall itself sways the bones: the roots move off along
  // the hitters' forwards.
  scene.app.Frames(2);
  EXPECT_GT(east.Rigidbody()->Velocity().x, 0.01f);
  EXPECT_LT(west.Rigidbody()->Velocity().x, -0.01f);
}

TEST(People, APersonHitBeforeItsRunDelayGoesRagdollAndNeverRuns) {
  LivingScene scene;
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
  engine::SceneObject& hitter = scene.Copy("templates/Props/Crate", {0, 0, -5});
  scene.app.Frames(2);
  person.Activate();
  scene.app.Frames(6);  // a tenth of a second: well inside the delay
  person.AfterCollision(engine::Collision{}, *hitter.GetComponent<game::Prop>());
  scene.app.Frames(90);
  EXPECT_FALSE(person.Controller().IsRunning());
  EXPECT_NEAR(glm::length(person.transform().Position()), 0.0f, 1e-5f);
  ExpectBones(person, false, true);
}

// A knocked person collapses onto flat ground and comes to rest: every bone falls asleep within
// seconds (no limb keeps jittering against its joint limits and the ground).
TEST(People, AKnockedPersonOnFlatGroundFallsAsleepWithinSeconds) {
  LivingScene scene;
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
  engine::SceneObject& hitter = scene.Copy("templates/Props/Crate", {0, 0, -5});
  scene.app.Frames(2);
  person.AfterCollision(engine::Collision{}, *hitter.GetComponent<game::Prop>());
  const auto bodies = Bodies(person);
  ASSERT_EQ(bodies.size(), 11u);
  scene.app.Frames(90);  // lying
  // Elbows and knees bent as a fall can leave them, the forearms and shins pressed on the ground.
  for (engine::Rigidbody* body : bodies) {
    const std::string& name = body->object().Name();
    if (name.rfind("LowerArm", 0) != 0 && name.rfind("LowerLeg", 0) != 0) continue;
    engine::Transform& bone = body->transform();
    bone.SetLocalRotation(bone.LocalRotation() * glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
  }
  int frames = 0;
  for (; frames < 8 * 60 && !AllAsleep(bodies); ++frames) scene.app.Frames(1);
  for (engine::Rigidbody* body : bodies) EXPECT_TRUE(body->IsSleeping()) << body->object().Name() << " after 8 s";
  EXPECT_GT(frames, 60) << "asleep before it even came to rest";
  EXPECT_LT(person.Rigidbody()->Position().y, 0.5f);  // lying, not standing
  EXPECT_GT(person.Rigidbody()->Position().y, 0.0f);
  ExpectBones(person, false, true);
}

// Whichever way a knocked person falls, it comes to rest within seconds with its limbs as the
// fall left them, although a forearm then trembles about its long axis against the ground now
// and then: the whole ragdoll falls asleep, and never while it falls.
TEST(People, AKnockedPersonFallsAsleepWhicheverWayItFalls) {
  for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) {
    SCOPED_TRACE(yaw);
    LivingScene scene;
    People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0}, yaw);
    engine::SceneObject& hitter = scene.Copy("templates/Props/Crate", {0, 0, -5});
    scene.app.Frames(2);
    person.AfterCollision(engine::Collision{}, *hitter.GetComponent<game::Prop>());
    const auto bodies = Bodies(person);
    ASSERT_EQ(bodies.size(), 11u);
    int frames = 0;
    for (; frames < 6 * 60 && !AllAsleep(bodies); ++frames) scene.app.Frames(1);
    for (engine::Rigidbody* body : bodies) EXPECT_TRUE(body->IsSleeping()) << body->object().Name() << " after 6 s";
    EXPECT_GT(frames, 90) << "asleep while it fell";
    EXPECT_LT(person.Rigidbody()->Position().y, 0.5f);  // lying, not standing
    EXPECT_GT(person.Rigidbody()->Position().y, 0.0f);
  }
}

TEST(People, ATakenPersonHangsWithoutGravityAndIsSpatOutAsOneBodyWithoutJoints) {
  LivingScene scene;
  auto& tornado = scene.Place<game::Tornado>("templates/Test/Tornado", {0, 0.5f, -1.5f});
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
  scene.Own(person);
  const float standing = person.transform().Position().y + 0.95f;
  for (int i = 0; i < 30 && !person.IsDestroyed(); ++i) scene.app.Frames(1);
  ASSERT_TRUE(person.IsDestroyed()) << "the range never took the person";
  ExpectBones(person, false, false);
  scene.app.Frames(30);
  EXPECT_GE(person.Rigidbody()->Position().y, standing);  // lifted, never dropped
  for (engine::Rigidbody* body : Bodies(person)) EXPECT_GT(body->transform().Position().y, 0.2f);
  EXPECT_EQ(person.object().GetComponentsInChildren<engine::CharacterJoint>().size(), 10u);

  // The fade-out (after the 1 s of swirl) strips the limbs to colliders of the pelvis.
  scene.app.Frames(60);
  ASSERT_EQ(person.transform().Parent(), &tornado.Top());
  EXPECT_TRUE(person.object().GetComponentsInChildren<engine::CharacterJoint>().empty());
  ASSERT_EQ(Bodies(person).size(), 1u);
  EXPECT_EQ(Bodies(person)[0], person.Rigidbody());

  scene.app.Frames(30);  // faded
  person.transform().SetParent(nullptr, true);
  person.PrepareForSpit();
  EXPECT_EQ(person.Rigidbody()->transform().LocalPosition(), glm::vec3(0.0f));
  const std::vector<engine::Collider*> colliders = person.object().GetComponentsInChildren<engine::Collider>();
  ASSERT_GE(colliders.size(), 11u);  // the volume and the bones
  for (engine::Collider* collider : colliders) EXPECT_FALSE(collider->Enabled()) << collider->object().Name();
  person.transform().SetPosition({3, 1.2f, 0});
  scene.app.Frames(2);
  person.PostSpit();
  // Landed, it collides with its spine, head and upper limbs; the pelvis, forearms, shins and
  // volume stay off.
  for (engine::Collider* collider : colliders) {
    const std::string& name = collider->object().Name();
    const bool off = collider == person.Collider() || name == "Pelvis" || name.starts_with("Lower");
    EXPECT_EQ(collider->Enabled(), !off) << name;
  }
  scene.app.Frames(400);
  EXPECT_TRUE(person.Rigidbody()->UseGravity());
  EXPECT_TRUE(person.Rigidbody()->IsKinematic());  // at rest: it stays where it lies
  EXPECT_LT(person.Rigidbody()->Position().y, 1.0f);  // landed on the ground as one body
  EXPECT_GT(person.Rigidbody()->Position().y, 0.0f);
  EXPECT_TRUE(person.Rigidbody()->IsSleeping());
}


// The limbs stripped at the fade-out go back to the pose they stood in, so a person spat out in
// the swirl's crumple lands as one upright compact body and comes to rest within seconds.
TEST(People, ASpatPersonLandsInItsStandingPoseAndFallsAsleep) {
  LivingScene scene;
  auto& tornado = scene.Place<game::Tornado>("templates/Test/Tornado", {0, 0.5f, -1.5f});
  People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
  scene.Own(person);
  struct Pose {
    engine::Transform* bone;
    glm::vec3 position;
    glm::quat rotation;
  };
  std::vector<Pose> standing;
  for (engine::CharacterJoint* joint : person.object().GetComponentsInChildren<engine::CharacterJoint>()) {
    standing.push_back({&joint->transform(), joint->transform().LocalPosition(), joint->transform().LocalRotation()});
  }
  ASSERT_EQ(standing.size(), 10u);
  for (int i = 0; i < 30 && !person.IsDestroyed(); ++i) scene.app.Frames(1);
  ASSERT_TRUE(person.IsDestroyed()) << "the range never took the person";
  scene.app.Frames(30);
  // Other props knock the swirling limbs about: bend every one of them out of its pose.
  for (const Pose& pose : standing) {
    pose.bone->SetLocalRotation(pose.rotation * glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
  }
  scene.app.Frames(30);
  scene.app.Frames(30);  // faded: the limbs are the pelvis's colliders, as they stood
  ASSERT_EQ(person.transform().Parent(), &tornado.Top());
  ASSERT_TRUE(person.object().GetComponentsInChildren<engine::CharacterJoint>().empty());
  for (const Pose& pose : standing) {
    SCOPED_TRACE(pose.bone->object().Name());
    EXPECT_LT(glm::length(pose.bone->LocalPosition() - pose.position), 1e-5f);
    EXPECT_GT(std::abs(glm::dot(pose.bone->LocalRotation(), pose.rotation)), 1.0f - 1e-5f);
  }

  person.transform().SetParent(nullptr, true);
  person.PrepareForSpit();
  person.transform().SetPosition({3, 2.0f, 0});
  scene.app.Frames(2);
  person.PostSpit();
  int frames = 0;
  while (frames < 300 && !person.Rigidbody()->IsSleeping()) {
    scene.app.Frames(1);
    ++frames;
  }
  EXPECT_TRUE(person.Rigidbody()->IsSleeping()) << "still moving 5 s after the spit";
  EXPECT_GT(person.Rigidbody()->Position().y, 0.0f);
  EXPECT_LT(person.Rigidbody()->Position().y, 2.0f);
  // Still in its standing pose at rest: one rigid shape, not a ragdoll.
  for (const Pose& pose : standing) EXPECT_LT(glm::length(pose.bone->LocalPosition() - pose.position), 1e-5f);
}

// A spat person's bones collide with what the heap rests on: one dropped onto a step of the
// end wall stays on it, standing or faded to one body, and does not fall through to the ground.
TEST(People, ASpatPersonLandsOnAStepOfTheWall) {
  for (bool faded : {false, true}) {
    SCOPED_TRACE(faded);
    LivingScene scene;
    auto& end = scene.Place<game::EndBlock>("templates/EndBlock", {0, 0, 30});
    engine::SceneObject& step = end.SpawnStackBlock(nullptr, 1.0f);
    step.transform().SetPosition({0, 3, 10});
    People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
    scene.app.Frames(2);
    if (faded) {
      person.Controller().ToggleRagdoll(true, false);
      person.PreFadeOut();
      scene.app.Frames(1);
    }
    person.PrepareForSpit();
    person.transform().SetPosition({0, 6, 10});
    scene.app.Frames(2);
    person.PostSpit();
    scene.app.Frames(180);
    const float top = 3.0f + 0.5f * step.transform().LocalScale().y;
    EXPECT_GT(person.Rigidbody()->Position().y, top) << "fell through the step";
  }
}

}  // namespace
}  // namespace living_test
