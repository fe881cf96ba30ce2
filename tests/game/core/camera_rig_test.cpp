// The camera rig, loaded from a scene file: which shot each operation leaves on, the live
// camera the brain then takes, the targets of the end-wall shots and the frozen in-game shot
// of a fall.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/camera_system.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/core/camera_setup.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

// Every shot starts active, so that each operation has to switch every one of them.
constexpr const char* kRigScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Tornado"},
  {"name": "Wall", "position": [0, 2, 40]},
  {"name": "Cameras", "components": [{"type": "CameraSetup", "fields": {
     "_inGameCameras": [{"object": "Cameras/InGame 0", "component": "VirtualCamera"},
                        {"object": "Cameras/InGame 1", "component": "VirtualCamera"},
                        {"object": "Cameras/InGame 2", "component": "VirtualCamera"}],
     "_endGameCamera": {"object": "Cameras/EndGame", "component": "VirtualCamera"},
     "_stairFollowCamera": {"object": "Cameras/StairFollow", "component": "VirtualCamera"},
     "_failCamera": {"object": "Cameras/Fail", "component": "VirtualCamera"},
     "_resultCamera": {"object": "Cameras/Result", "component": "VirtualCamera"}}}],
   "children": [
     {"name": "InGame 0", "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado", "followOffset": [0, 8, -10], "damping": [0, 0, 0]}}]},
     {"name": "InGame 1", "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado", "followOffset": [0, 10, -12.5], "damping": [0, 0, 0]}}]},
     {"name": "InGame 2", "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado", "followOffset": [0, 12, -15], "damping": [0, 0, 0]}}]},
     {"name": "EndGame", "components": [{"type": "VirtualCamera"}]},
     {"name": "StairFollow", "components": [{"type": "VirtualCamera"}]},
     {"name": "Fail", "components": [{"type": "VirtualCamera"}]},
     {"name": "Result", "components": [{"type": "VirtualCamera"}]}]}]})";

// Active() walks this list, so the names it returns come in this order. A shot added to kRigScene
// has to be added here too, or leaving it on by mistake would go unnoticed.
const std::vector<std::string> kShots = {"InGame 0", "InGame 1", "InGame 2", "EndGame", "StairFollow", "Fail", "Result"};

// Each test gets a fresh engine with kRigScene loaded. The engine owns the rig, the tornado and
// the wall; the pointers here only borrow them.
class CameraRigTest : public ::testing::Test {
 protected:
  // `app` and `engine` are initialised before this body runs, so the engine has already started
  // when the scene is written and loaded. gtest's ASSERT macros return from the function and
  // cannot be used in a constructor, hence EXPECT.
  CameraRigTest() {
    app.Write("scenes/Rig.json", kRigScene);
    EXPECT_TRUE(app.LoadScene("Rig"));
    rig = engine.Find("Cameras")->GetComponent<CameraSetup>();
    tornado = &engine.Find("Tornado")->transform();
    wall = &engine.Find("Wall")->transform();
  }

  // The names of the rig's shots whose objects are active.
  std::vector<std::string> Active() const {
    std::vector<std::string> names;
    for (const std::string& name : kShots) {
      if (Shot(name).object().ActiveSelf()) names.push_back(name);
    }
    return names;
  }
  // Has to find switched-off shots as well, since Active() asks for every shot and then tests its
  // own flag. A destroyed shot has no transform to find, so this must not be called for one.
  engine::VirtualCamera& Shot(const std::string& name) const {
    engine::Transform* t = engine.Find("Cameras")->transform().Find(name);
    return *t->object().GetComponent<engine::VirtualCamera>();
  }
  engine::VirtualCamera* Live() const { return engine::CameraSystem::Find(engine)->Live(); }

  tests::TestContext app;
  // Initialised by starting the app, so `app` has to stay declared above it.
  engine::Engine& engine = app.Start();
  CameraSetup* rig = nullptr;
  engine::Transform* tornado = nullptr;
  engine::Transform* wall = nullptr;
};

// `active` is compared as a whole list, and its first name is also the shot expected to be live,
// so it must not be empty.
struct ShotCase {
  const char* name;
  std::function<void(CameraSetup&, engine::Transform& target)> operation;
  std::vector<std::string> active;
};

TEST_F(CameraRigTest, EachOperationLeavesExactlyItsShotOnAndTheBrainTakesIt) {
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->inGameCameras().size(), 3u);
  // The cases share one rig and run in order, each starting from the switches the one before left.
  // The first meets all seven shots on; the last shows that the result shot gives way to an
  // in-game one.
  const ShotCase cases[] = {
      {"in-game stage 0", [](CameraSetup& r, engine::Transform&) { r.SetInGame(0); }, {"InGame 0"}},
      {"in-game stage 2", [](CameraSetup& r, engine::Transform&) { r.SetInGame(2); }, {"InGame 2"}},
      {"end game", [](CameraSetup& r, engine::Transform&) { r.SetEndGame(); }, {"EndGame"}},
      {"fail", [](CameraSetup& r, engine::Transform&) { r.SetFail(); }, {"Fail"}},
      {"stair follow", [](CameraSetup& r, engine::Transform& t) { r.SetStairFollow(t); }, {"StairFollow"}},
      {"result", [](CameraSetup& r, engine::Transform& t) { r.SetResult(t); }, {"Result"}},
      {"stage 1 after the result", [](CameraSetup& r, engine::Transform&) { r.SetInGame(1); }, {"InGame 1"}},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.operation(*rig, *wall);
    EXPECT_EQ(Active(), c.active);
    // The switches are checked before this frame because an operation makes them at once, while
    // the brain takes its new live camera during the frame.
    engine.RunFrame();
    ASSERT_NE(Live(), nullptr);
    EXPECT_EQ(&Live()->object(), &Shot(c.active.front()).object());
  }
}

TEST_F(CameraRigTest, AnInGameIndexOutsideTheArrayLeavesEveryShotOff) {
  // The array holds three shots, so 3 is the first index past its end and -1 lies just below its
  // start.
  for (int index : {3, -1}) {
    SCOPED_TRACE(index);
    // Turns one shot on first. Without it the second round would start with everything already
    // off, and the empty list would prove nothing.
    rig->SetStairFollow(*wall);
    rig->SetInGame(index);
    EXPECT_TRUE(Active().empty());
  }
}

TEST_F(CameraRigTest, TheEndWallShotsFollowAndLookAtTheirTarget) {
  rig->SetStairFollow(*wall);
  EXPECT_EQ(Shot("StairFollow").follow.Get(), wall);
  EXPECT_EQ(Shot("StairFollow").lookAt.Get(), wall);
  // The scene gives the result shot no target, so null here shows that SetStairFollow left it
  // alone.
  EXPECT_EQ(Shot("Result").follow.Get(), nullptr);

  engine::Transform& top = engine.CreateObject("Top").transform();
  rig->SetResult(top);
  EXPECT_EQ(Shot("Result").follow.Get(), &top);
  EXPECT_EQ(Shot("Result").lookAt.Get(), &top);
  EXPECT_EQ(Shot("StairFollow").follow.Get(), wall);  // untouched by the result shot
}

TEST_F(CameraRigTest, AfterStopFollowTheInGameShotStaysPutUntilTheFailShot) {
  rig->SetInGame(1);
  // This frame puts the shot at its offset from the tornado, so `before` is a followed position
  // and not the one from the scene file.
  engine.RunFrame();
  const glm::vec3 before = Shot("InGame 1").transform().Position();

  rig->StopFollowInGame();
  EXPECT_EQ(Active(), std::vector<std::string>{"InGame 1"});
  // All three in-game shots lose their target, not just the one that is on.
  for (const char* name : {"InGame 0", "InGame 1", "InGame 2"}) EXPECT_EQ(Shot(name).follow.Get(), nullptr);

  // The tornado falls; the shot does not go with it.
  for (int i = 0; i < 30; ++i) {
    // Over the 30 frames this adds up to 3 m down and 1.5 m forward. With zero damping, a shot
    // that still followed would show the move clearly.
    tornado->SetPosition(tornado->Position() + glm::vec3(0.0f, -0.1f, 0.05f));
    engine.RunFrame();
  }
  // Compared exactly, without a tolerance: the shot must not have moved at all.
  EXPECT_EQ(Shot("InGame 1").transform().Position(), before);
  EXPECT_EQ(&Live()->object(), &Shot("InGame 1").object());

  rig->SetFail();
  engine.RunFrame();
  EXPECT_EQ(&Live()->object(), &Shot("Fail").object());
  // The follow targets are not given back.
  rig->SetInGame(1);
  EXPECT_EQ(Shot("InGame 1").follow.Get(), nullptr);
}

TEST_F(CameraRigTest, AShotLeftUnsetIsAScriptErrorThatLeavesTheEarlierSwitches) {
  engine.Destroy(Shot("Fail").object());
  // The frame lets the destruction finish, so SetEndGame meets a reference to a shot that is gone.
  engine.RunFrame();
  EXPECT_THROW(rig->SetEndGame(), engine::ScriptError);
  // End-game went on before the dead fail shot was reached.
  EXPECT_TRUE(engine.Find("Cameras")->transform().Find("EndGame")->object().ActiveSelf());
}

}  // namespace
}  // namespace game
