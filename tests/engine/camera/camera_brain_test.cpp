// Virtual cameras and the brain, driven through Engine::RunFrame at 1/60 s: which camera is
// live, the blend from the previous pose over the blend time, following with damping, a
// cleared follow target, and the content form.
#include "engine/camera/camera_brain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/camera/camera_system.h"
#include "engine/camera/camera_types.h"
#include "engine/camera/virtual_camera.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/tween/ease.h"
#include "tests/support/test_context.h"

namespace engine {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off. `what` is appended to all
// three messages to tell several checks in one test apart.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what = {}) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Owns an engine with a CameraSystem and one main camera object. The tests add shots to it, run
// frames and read the pose from the Camera's transform, so they see what the brain wrote and not
// what a shot asked for.
class CameraBrainTest : public ::testing::Test {
 protected:
  CameraBrainTest() {
    // The system goes in before the brain, because a brain enabled in an engine without a
    // CameraSystem reports that it has none.
    engine.AddSystem<CameraSystem>(engine);
    SceneObject& main = engine.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    camera = &main.AddComponent<Camera>();
    brain = &main.AddComponent<CameraBrain>();
  }

  // A virtual camera on its own object, placed at `position` looking along `euler`.
  VirtualCamera& Shot(const std::string& name, glm::vec3 position, glm::vec3 euler = {}, bool active = true) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    auto& shot = o.AddComponent<VirtualCamera>();
    // Switched off after the component was added but before any frame has run. The order of the
    // Shot calls is also the activation order, which decides between shots of equal priority.
    o.SetActive(active);
    return shot;
  }

  void Frames(int count) {
    // At 1/60 s a frame, 15 frames are a quarter second and 60 a whole one.
    for (int i = 0; i < count; ++i) engine.RunFrame();
  }
  glm::vec3 CameraPosition() const { return camera->transform().Position(); }

  Engine engine;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

// The frame that notices the switch already counts as the first step of the blend. That is why the
// later counts are 14, 15, 29 and 1: together with that frame they reach 15, 30, 59 and 60
// sixtieths of a second.
TEST_F(CameraBrainTest, SwitchingShotsBlendsFromThePreviousPoseOverTheBlendTime) {
  VirtualCamera& a = Shot("A", {0, 10, -10}, {30, 0, 0});
  a.fieldOfView = 50.0f;
  VirtualCamera& b = Shot("B", {20, 4, 0}, {0, 90, 0}, false);
  b.fieldOfView = 70.0f;

  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
  EXPECT_FALSE(brain->IsBlending()) << "the first shot is cut to";
  ExpectNear(CameraPosition(), {0, 10, -10}, 1e-5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);

  // The rig's way: activate the new shot, deactivate the old.
  b.object().SetActive(true);
  // In this order one of the two shots is live at every moment, and B is the later activation even
  // while both are active.
  a.object().SetActive(false);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
  EXPECT_TRUE(brain->IsBlending());

  // A quarter of the blend time: eased in, the camera has come less than a quarter of the way.
  Frames(14);
  // The in-out sine gives (1 - cos 45°) / 2 = 0.146 at a quarter of the time, so x is about 2.93
  // of the 20 units. Linear motion would be at 5, which the next check rules out.
  EXPECT_NEAR(CameraPosition().x, 20.0f * Evaluate(Ease::InOutSine, 0.25f), 1e-3f);
  EXPECT_LT(CameraPosition().x, 5.0f);

  // Half the blend time: the in-out sine is half way, and so is every part of the pose.
  Frames(15);
  ExpectNear(CameraPosition(), {10, 7, -5}, 1e-3f, "half way");
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
  // The rotation must follow the arc between the two orientations. A quaternion and its negative
  // are the same rotation, hence the absolute value of the dot product.
  const glm::quat halfway = glm::slerp(QuatFromEuler({30, 0, 0}), QuatFromEuler({0, 90, 0}), 0.5f);
  EXPECT_NEAR(std::abs(glm::dot(camera->transform().Rotation(), halfway)), 1.0f, 1e-4f);

  Frames(29);  // 59 frames into the one-second blend
  EXPECT_TRUE(brain->IsBlending());
  // At 59/60 the eased value is about 0.9993, which leaves some 0.016 of the 23 units between the
  // shots. The blend has slowed down but not arrived.
  EXPECT_GT(glm::length(CameraPosition() - glm::vec3(20, 4, 0)), 1e-4f);
  Frames(1);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CameraPosition(), {20, 4, 0}, 1e-5f, "at the new shot after the blend time");
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f);
}

// A stays active throughout. B goes live because it was activated later, and switching it off
// makes A live again.
TEST_F(CameraBrainTest, TheBlendFollowsTheBlendTimeAndEase) {
  brain->blendTime = 0.5f;
  brain->blendEase = Ease::Linear;
  Shot("A", {0, 0, 0});
  Frames(1);
  VirtualCamera& b = Shot("B", {0, 0, 30});
  // 15 frames are 0.25 s, half of the 0.5 s blend time, so z is 0.5 * 30 = 15.
  Frames(15);  // a quarter second
  ExpectNear(CameraPosition(), {0, 0, 15}, 1e-3f, "linear: half way at half the time");
  Frames(15);
  ExpectNear(CameraPosition(), {0, 0, 30}, 1e-5f);

  brain->blendTime = 0.0f;
  b.object().SetActive(false);
  Frames(1);
  ExpectNear(CameraPosition(), {0, 0, 0}, 1e-5f, "a blend time of 0 cuts");
}

// Live() is asked right after each change with no frame in between, so the choice must already be
// up to date. Priority is compared first, and the time of activation settles a tie.
TEST_F(CameraBrainTest, TheLiveShotIsTheLastActivatedAmongTheHighestPriority) {
  VirtualCamera& a = Shot("A", {1, 0, 0});
  VirtualCamera& b = Shot("B", {2, 0, 0});
  auto& system = *CameraSystem::Find(engine);
  EXPECT_EQ(system.Live(), &b) << "both active: the later one";
  a.object().SetActive(false);
  a.object().SetActive(true);
  EXPECT_EQ(system.Live(), &a) << "activated again: now the later one";
  // The raised priority beats A although A was activated later.
  b.priority = 20;
  EXPECT_EQ(system.Live(), &b);
  EXPECT_TRUE(b.IsLive());
  // Disabling the component takes the shot out of the choice just as deactivating its object does.
  b.SetEnabled(false);
  EXPECT_EQ(system.Live(), &a);
  a.object().SetActive(false);
  EXPECT_EQ(system.Live(), nullptr);

  // With no live shot the camera stays where the last one left it.
  a.object().SetActive(true);
  // No frame has run before this one, so it is what puts the camera at A's (1, 0, 0).
  Frames(1);
  a.object().SetActive(false);
  Frames(10);
  ExpectNear(CameraPosition(), {1, 0, 0}, 1e-5f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

// B is left at z = 30, half way from 0 to 60. C differs from that point in y alone, so z must stay
// 30 during the second blend. Starting from B's own pose instead would give z = 45 half way, and
// starting from A's would give 15.
TEST_F(CameraBrainTest, ASwitchDuringABlendStartsFromWhereTheCameraIs) {
  brain->blendEase = Ease::Linear;
  Shot("A", {0, 0, 0});
  Frames(1);
  VirtualCamera& b = Shot("B", {0, 0, 60});
  Frames(30);
  ExpectNear(CameraPosition(), {0, 0, 30}, 1e-3f);
  b.object().SetActive(false);
  Shot("C", {0, 60, 30});
  Frames(30);
  ExpectNear(CameraPosition(), {0, 30, 30}, 1e-3f, "half way from the mid-blend pose to C");
}

// The wanted position is the target's plus followOffset, and damping holds a time in seconds for
// each axis, with 0 meaning no lag.
TEST_F(CameraBrainTest, FollowingWithOffsetDampingAndLookAt) {
  SceneObject& target = engine.CreateObject("Tornado");
  VirtualCamera& shot = Shot("Follow", {0, 0, 0});
  shot.follow = Ref<Transform>(&target.transform());
  shot.lookAt = Ref<Transform>(&target.transform());
  shot.followOffset = {0, 6, -10};
  shot.damping = {0, 0, 1};
  Frames(1);
  ExpectNear(CameraPosition(), {0, 6, -10}, 1e-5f, "a new shot starts at its wanted pose");
  ExpectNear(camera->transform().Forward(), glm::normalize(glm::vec3(0, -6, 10)), 1e-4f, "looking at the target");

  // The target jumps: x follows rigidly, z takes the damping time to cover 99 % of the way.
  target.transform().SetPosition({4, 0, 20});
  Frames(1);
  EXPECT_NEAR(CameraPosition().x, 4.0f, 1e-5f);
  EXPECT_LT(CameraPosition().z, 0.0f);
  // The wanted z is 20 - 10 = 10 and the shot starts at -10, a gap of 20. After 60 frames, the
  // full second of damping, 1 % of the gap is left, so z is 10 - 0.2 = 9.8.
  Frames(59);
  EXPECT_NEAR(CameraPosition().z, 10.0f - 0.01f * 20.0f, 0.01f);
  ExpectNear(shot.transform().Position(), CameraPosition(), 1e-5f, "the shot's object shows the pose");

  // A cleared follow target freezes the position; the look-at target is still watched.
  const glm::vec3 frozen = CameraPosition();
  shot.follow.Reset();
  target.transform().SetPosition({4, -8, 30});
  Frames(10);
  ExpectNear(CameraPosition(), frozen, 1e-5f, "stays where it was");
  ExpectNear(camera->transform().Forward(), glm::normalize(glm::vec3(4, -8, 30) - frozen), 1e-4f);

  // A destroyed target is a cleared one (from the end of the frame it was destroyed in).
  shot.follow = Ref<Transform>(&target.transform());
  engine.Destroy(target);
  // `last` is read after this frame because the target still exists while it runs. The wanted z is
  // 20 by now and the camera is far short of it, so a shot that went on following would visibly
  // move in the next three frames.
  Frames(1);
  const glm::vec3 last = CameraPosition();
  Frames(3);
  ExpectNear(CameraPosition(), last, 1e-5f, "the target is gone");
}

TEST_F(CameraBrainTest, ALiveShotDestroyedLeavesTheCameraWhereItWas) {
  VirtualCamera& a = Shot("A", {3, 2, 1});
  Frames(1);
  engine.Destroy(a.object());
  Frames(5);
  ExpectNear(CameraPosition(), {3, 2, 1}, 1e-5f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

// The brain is enabled twice, by being added and by SetEnabled(true), and the message must still
// appear once.
TEST(CameraBrainWithoutSystem, SaysOnceThatItCannotMoveTheCamera) {
  CaptureLog log;
  Engine engine;
  SceneObject& o = engine.CreateObject("Main Camera");
  auto& brain = o.AddComponent<CameraBrain>();
  brain.SetEnabled(false);
  brain.SetEnabled(true);
  EXPECT_EQ(log.Count("CameraBrain on Main Camera (SceneObject): the engine has no CameraSystem"), 1u);
}

// Rig.json is loaded and run, while Bad.json is never loaded and is there for CheckAll to find.
TEST(CameraContent, VirtualCamerasAndTheBrainComeFromContent) {
  ::tests::TestContext app;
  const auto root = app.ContentDir();
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Rig.json") << R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera"}, {"type": "CameraBrain", "fields": {"blendTime": 0.75, "blendEase": "InOutCubic"}}]},
    {"name": "Tornado", "position": [0, 0, 5]},
    {"name": "Rig", "children": [
      {"name": "Stage 0", "components": [{"type": "VirtualCamera", "fields": {
         "follow": "Tornado", "lookAt": "Tornado", "followOffset": [0, 8, -12], "damping": [0.5, 0.5, 0.5],
         "fieldOfView": 55, "priority": 11}}]},
      {"name": "Fail", "active": false, "components": [{"type": "VirtualCamera"}]}]}]})";
  std::ofstream(root / "scenes" / "Bad.json") << R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "CameraBrain", "fields": {"blendEase": "Wobbly"}}]}]})";

  Engine& engine = app.Start({.appSystems = false});  // Content only: the case adds the system it tests
  engine.AddSystem<CameraSystem>(engine);
  ASSERT_TRUE(engine.LoadScene("Rig"));
  auto& brain = *engine.Find("Main Camera")->GetComponent<CameraBrain>();
  EXPECT_FLOAT_EQ(brain.blendTime, 0.75f);
  EXPECT_EQ(brain.blendEase, Ease::InOutCubic);
  auto& stage = *engine.Find("Stage 0")->GetComponent<VirtualCamera>();
  EXPECT_EQ(stage.follow.Get(), &engine.Find("Tornado")->transform());
  EXPECT_EQ(stage.followOffset, glm::vec3(0, 8, -12));
  EXPECT_EQ(stage.priority, 11);
  engine.RunFrame();
  // The Tornado at (0, 0, 5) plus the offset (0, 8, -12) gives (0, 8, -7). The damping of 0.5 does
  // not delay this, since a new shot starts at its wanted pose.
  ExpectNear(engine.Find("Main Camera")->transform().Position(), {0, 8, -7}, 1e-5f);
  EXPECT_FLOAT_EQ(engine.Find("Main Camera")->GetComponent<Camera>()->fieldOfView, 55.0f);

  bool found = false;
  engine::Content& content = app.content();
  for (const ContentFault& fault : content.CheckAll()) {
    // The file, the field and the rejected value must all be named in one fault, as they are what
    // an author needs to find the mistake.
    if (fault.ToString().find("scenes/Bad.json") != std::string::npos &&
        fault.ToString().find("blendEase") != std::string::npos && fault.ToString().find("Wobbly") != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << ToString(content.CheckAll());
}

}  // namespace
}  // namespace engine
