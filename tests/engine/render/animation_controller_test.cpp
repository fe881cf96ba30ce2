// The animation controller, driven through frames: triggers switch states, states with a
// duration move on, the motion sits on the visual child's own pose, and a disabled
// controller moves nothing.
#include "engine/render/animation_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

class AnimationControllerTest : public ::testing::Test {
 protected:
  AnimationControllerTest()
      : person(engine.CreateObject("Person")),
        visual(engine.CreateObject("Visual", &person.transform())),
        animator(person.AddComponent<AnimationController>()) {}

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame();
  }

  Engine engine;
  SceneObject& person;
  SceneObject& visual;
  AnimationController& animator;
};

TEST_F(AnimationControllerTest, ScareTriggerScaresThenRuns) {
  ASSERT_EQ(animator.CurrentState(), "Idle");
  ASSERT_EQ(animator.target.Get(), &visual.transform()) << "the first child is the default target";

  // Idle: a gentle bob, never below the rest pose, never above the bob height.
  float lowest = 1.0f, highest = -1.0f;
  for (int i = 0; i < 60; ++i) {
    engine.RunFrame();
    lowest = std::min(lowest, visual.transform().LocalPosition().y);
    highest = std::max(highest, visual.transform().LocalPosition().y);
  }
  EXPECT_GE(lowest, -1e-6f);
  EXPECT_LE(highest, 0.03f + 1e-6f);
  EXPECT_GT(highest, 0.02f);
  EXPECT_EQ(person.transform().Position(), glm::vec3(0.0f)) << "the object itself is never moved";

  animator.SetTrigger("Scare");
  EXPECT_TRUE(animator.IsTriggerSet("Scare"));
  EXPECT_EQ(animator.CurrentState(), "Idle") << "triggers are taken at the next update";
  Frames(1);
  EXPECT_EQ(animator.CurrentState(), "Scared");
  EXPECT_FALSE(animator.IsTriggerSet("Scare")) << "the transition took the trigger";

  Frames(34);  // 0.583 s of the 0.6 s scare, the frame it began in included
  EXPECT_EQ(animator.CurrentState(), "Scared");
  Frames(2);
  EXPECT_EQ(animator.CurrentState(), "Running");
  Frames(30);
  // Running leans forward: the visual's forward axis dips towards the ground.
  EXPECT_LT(visual.transform().Forward().y, -0.2f);
}

TEST_F(AnimationControllerTest, ATriggerNoTransitionTakesStaysSetUntilReset) {
  animator.transitions = {AnimationTransition{.trigger = "Scare", .from = "Running", .to = "Scared"}};
  animator.SetTrigger("Scare");  // no transition from Idle takes it
  Frames(5);
  EXPECT_EQ(animator.CurrentState(), "Idle");
  EXPECT_TRUE(animator.IsTriggerSet("Scare"));
  ASSERT_TRUE(animator.Play("Running"));
  Frames(1);
  EXPECT_EQ(animator.CurrentState(), "Scared") << "the trigger waited for its state";

  animator.SetTrigger("Scare");
  animator.ResetTrigger("Scare");
  EXPECT_FALSE(animator.IsTriggerSet("Scare"));
  EXPECT_FALSE(animator.Play("Flying"));
  EXPECT_EQ(animator.CurrentState(), "Scared");
}

TEST_F(AnimationControllerTest, ADisabledControllerLeavesTheTargetAlone) {
  Frames(20);
  animator.SetEnabled(false);
  const glm::vec3 position = visual.transform().LocalPosition();
  const glm::quat rotation = visual.transform().LocalRotation();
  animator.SetTrigger("Scare");
  Frames(20);
  EXPECT_EQ(visual.transform().LocalPosition(), position);
  EXPECT_EQ(visual.transform().LocalRotation(), rotation);
  EXPECT_EQ(animator.CurrentState(), "Idle");
  animator.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(animator.CurrentState(), "Scared");
}

TEST_F(AnimationControllerTest, MovesMadeByOthersAreKept) {
  AnimationState bobbing;
  bobbing.name = "Idle";
  bobbing.bob = 0.5f;
  bobbing.bobFrequency = 2.0f;
  animator.states = {bobbing};
  for (int i = 0; i < 30; ++i) {
    visual.transform().SetLocalPosition(visual.transform().LocalPosition() + glm::vec3(0.0f, 0.0f, 1.0f));
    engine.RunFrame();
  }
  const glm::vec3 p = visual.transform().LocalPosition();
  EXPECT_FLOAT_EQ(p.z, 30.0f);
  EXPECT_GE(p.y, 0.0f);
  EXPECT_LE(p.y, 0.5f + 1e-5f);
}

TEST_F(AnimationControllerTest, WithoutATargetNothingMovesAndItSaysSoOnce) {
  CaptureLog log;
  SceneObject& lone = engine.CreateObject("Lone");
  lone.AddComponent<AnimationController>();
  Frames(3);
  EXPECT_EQ(log.Count("AnimationController on Lone (SceneObject) has no target"), 1u);
  EXPECT_EQ(lone.transform().LocalPosition(), glm::vec3(0.0f));
}

class AnimationContentTest : public render::testing::ContentFixture {};

TEST_F(AnimationContentTest, StatesTransitionsAndTargetComeFromContent) {
  OpenContent();
  ASSERT_TRUE(LoadScene("Anim", R"([
    {"name": "Person", "components": [{"type": "AnimationController", "fields": {
       "target": "Person/Body/Mesh",
       "defaultState": "Wait",
       "states": [{"name": "Wait", "bob": 0.0},
                  {"name": "Panic", "shake": 0.2, "shakeFrequency": 4, "duration": 0.25, "next": "Gone"}],
       "transitions": [{"trigger": "Scare", "to": "Panic"}]}}],
     "children": [{"name": "Body", "children": [{"name": "Mesh"}]}]}])"));
  auto& animator = *Object("Person").GetComponent<AnimationController>();
  EXPECT_EQ(animator.target.Get(), &Object("Mesh").transform());
  EXPECT_EQ(animator.CurrentState(), "Wait");
  animator.SetTrigger("Scare");
  engine->RunFrame();
  EXPECT_EQ(animator.CurrentState(), "Panic");
  EXPECT_NE(Object("Mesh").transform().LocalPosition().x, 0.0f) << "the panic shakes the mesh";

  // "Gone" is no state: the controller says so and stays in Panic.
  CaptureLog log;
  for (int i = 0; i < 20; ++i) engine->RunFrame();
  EXPECT_EQ(log.Count("AnimationController on Person (SceneObject): there is no state \"Gone\""), 1u);
  EXPECT_EQ(animator.CurrentState(), "Panic");
}

// A still pose (no bob, shake or lean) leaves the target alone, so that physics bodies under
// it can sleep; the scare still moves it.
TEST_F(AnimationControllerTest, AStillStateNeverTouchesTheTarget) {
  AnimationState idle;
  idle.name = "Idle";
  idle.bob = 0.0f;
  AnimationState scared;
  scared.name = "Scared";
  scared.bob = 0.1f;
  scared.bobFrequency = 4.0f;
  AnimationTransition scare;
  scare.trigger = "Scare";
  scare.to = "Scared";
  animator.states = {idle, scared};
  animator.transitions = {scare};
  Frames(2);
  const uint64_t still = visual.transform().WorldVersion();
  Frames(30);
  EXPECT_EQ(visual.transform().WorldVersion(), still);
  animator.SetTrigger("Scare");
  Frames(10);
  EXPECT_NE(visual.transform().WorldVersion(), still);
}

// A still state reached through a fade ends on its own pose and then holds it untouched; a
// change to its lean (or bob) made meanwhile still shows.
TEST_F(AnimationControllerTest, AStillLeanReachedThroughAFadeIsHeldAndFollowsItsState) {
  AnimationState moving;
  moving.name = "Idle";
  moving.bob = 0.2f;
  moving.bobFrequency = 3.0f;
  AnimationState leaning;
  leaning.name = "Lean";
  leaning.lean = 20.0f;
  AnimationTransition settle;
  settle.trigger = "Settle";
  settle.to = "Lean";
  animator.states = {moving, leaning};
  animator.transitions = {settle};
  Frames(10);
  animator.SetTrigger("Settle");
  Frames(12);  // the 0.15 s fade and more
  const glm::quat leaned = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  auto expectPose = [&](const glm::quat& rotation, float y, const char* when) {
    const Transform& t = visual.transform();
    EXPECT_NEAR(t.LocalPosition().y, y, 1e-5f) << when;
    EXPECT_GT(std::abs(glm::dot(t.LocalRotation(), rotation)), 1.0f - 1e-6f) << when;
  };
  expectPose(leaned, 0.0f, "after the fade");
  const uint64_t held = visual.transform().WorldVersion();
  Frames(30);
  EXPECT_EQ(visual.transform().WorldVersion(), held) << "a held pose is not written again";

  animator.states[1].lean = -10.0f;
  Frames(1);
  expectPose(glm::angleAxis(glm::radians(-10.0f), glm::vec3(1, 0, 0)), 0.0f, "the new lean");
  animator.states[1].bob = 0.1f;
  animator.states[1].bobFrequency = 1.0f;
  Frames(10);
  EXPECT_GT(visual.transform().LocalPosition().y, 0.0f) << "a bob given to the state moves it again";
}

}  // namespace
}  // namespace engine
