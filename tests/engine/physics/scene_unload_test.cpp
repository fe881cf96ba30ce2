// Loading a scene replaces the world's content in one batch: the old scene's pairs go at once,
// what the survivors' scene holds keeps its pairs, and the new scene pairs and reports afresh.

#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Runs a hook when its object is disabled (as every object is when its scene unloads).
class OnDisableHook : public Component {
 public:
  void OnDisable() override {
    if (hook) hook();
  }
  std::function<void()> hook;
};

class SceneUnloadTest : public PhysicsTest {
 protected:
  SceneUnloadTest() {
    engine.SetSceneLoader([this](Engine&, Scene&) {
      if (fill) fill();
      return true;
    });
  }

  // A floor and a crate resting on it, in the active scene.
  SceneObject& RestingCrate(const std::string& floor, const std::string& crate) {
    Floor(floor);
    SceneObject& box = Box(crate, {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    Recorder(box);
    return box;
  }

  std::function<void()> fill;
};

TEST_F(SceneUnloadTest, AReloadDropsTheOldPairsAtOnceAndTheNewSceneReportsItsOwnTouches) {
  fill = [&] { RestingCrate("Floor", "Crate"); };
  ASSERT_TRUE(engine.LoadScene("Main"));
  Step(10);
  Ref<ReportRecorder> old(&Recorder(*engine.Find("Crate")));
  ASSERT_EQ(old->collisions.size(), 1u);
  ASSERT_GE(physics.Stats().broadphasePairs, 1);

  // The unload makes a body of its own on the way out: it goes with the scene too.
  auto& hook = engine.Find("Floor")->AddComponent<OnDisableHook>();
  hook.hook = [&] { Box("Spawned", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic); };

  ASSERT_TRUE(engine.LoadScene("Main"));
  EXPECT_FALSE(old);
  EXPECT_EQ(engine.Find("Spawned"), nullptr);
  PhysicsStats stats = physics.Stats();
  EXPECT_EQ(stats.broadphasePairs, 0);
  EXPECT_EQ(stats.worldObjects, 0) << "the new scene enters the world at its first step";
  EXPECT_EQ(stats.bodies, 1);
  EXPECT_EQ(stats.colliders, 2);

  Step(10);
  SceneObject& crate = *engine.Find("Crate");
  auto& reports = Recorder(crate);
  ASSERT_EQ(reports.collisions.size(), 1u) << "the new crate begins touching its floor once";
  EXPECT_EQ(reports.contactNames[0], "Floor");
  EXPECT_NEAR(Y(crate), 0.5f, 0.03f);
  stats = physics.Stats();
  EXPECT_EQ(stats.worldObjects, 2);
  EXPECT_EQ(stats.broadphasePairs, 1);
}

TEST_F(SceneUnloadTest, SurvivorsKeepTheirPairsAndContactsThroughAReload) {
  SceneObject& keptFloor = Floor("KeptFloor", 10.0f);
  SceneObject& ball = Sphere("Ball", {0, 10.5f, 0}, 0.5f, Kind::Dynamic);
  auto& ballReports = Recorder(ball);
  engine.DontDestroyOnLoad(keptFloor);
  engine.DontDestroyOnLoad(ball);
  fill = [&] { RestingCrate("Floor", "Crate"); };
  ASSERT_TRUE(engine.LoadScene("Main"));
  Step(10);
  ASSERT_EQ(ballReports.collisions.size(), 1u);

  ASSERT_TRUE(engine.LoadScene("Main"));
  EXPECT_EQ(physics.Stats().broadphasePairs, 1) << "the survivors' pair stays; the old scene's went";
  Step(20);
  EXPECT_EQ(ballReports.collisions.size(), 1u) << "still the same touch";
  EXPECT_NEAR(Y(ball), 10.5f, 0.03f);
  EXPECT_EQ(Recorder(*engine.Find("Crate")).collisions.size(), 1u);
}

TEST_F(SceneUnloadTest, ObjectsSavedDuringTheUnloadKeepTouching) {
  // The unload starts with nothing in the survivors' scene; on the way out the crate and its
  // floor are saved from it.
  fill = [&] {
    SceneObject& crate = RestingCrate("Floor", "Crate");
    SceneObject* floor = engine.Find("Floor");
    auto& saver = Object("Saver", {0, 0, 0}).AddComponent<OnDisableHook>();
    saver.hook = [this, &crate, floor] {
      engine.DontDestroyOnLoad(crate);
      engine.DontDestroyOnLoad(*floor);
    };
  };
  ASSERT_TRUE(engine.LoadScene("Main"));
  Step(10);
  SceneObject& crate = *engine.Find("Crate");
  auto& reports = Recorder(crate);
  ASSERT_EQ(reports.collisions.size(), 1u);

  fill = nullptr;
  ASSERT_TRUE(engine.LoadScene("Main"));
  EXPECT_EQ(crate.scene(), &engine.SurvivorScene());
  EXPECT_EQ(physics.Stats().broadphasePairs, 1) << "paired again with its floor";
  Step(50);
  EXPECT_NEAR(Y(crate), 0.5f, 0.03f) << "it rests on the floor, not through it";
  EXPECT_EQ(reports.collisions.size(), 1u) << "still the same touch";
  Body(crate).SetVelocity({0, 5, 0});
  Step(10);
  EXPECT_GT(Y(crate), 1.0f) << "it is still simulated: thrown up, it rises";
}

TEST_F(SceneUnloadTest, AScenesManyBodiesFindTheirPairsAtItsFirstStepAndALaterBodyAtOnce) {
  // Enough bodies for the load to leave the broadphase's searches to the first step.
  std::vector<SceneObject*> crates;
  fill = [&] {
    Floor("Floor");
    for (int x = 0; x < 18; ++x) {
      for (int z = 0; z < 18; ++z) {
        const glm::vec3 at{static_cast<float>(x) - 8.5f, 0.25f, static_cast<float>(z) - 8.5f};
        crates.push_back(&Box("Crate", at, {0.5f, 0.5f, 0.5f}, Kind::Dynamic));
        Recorder(*crates.back());
      }
    }
  };
  ASSERT_TRUE(engine.LoadScene("Main"));
  Step(1);
  EXPECT_EQ(physics.Stats().broadphasePairs, 18 * 18);
  Step(20);
  int resting = 0;
  for (SceneObject* crate : crates) {
    const ReportRecorder& reports = Recorder(*crate);
    if (reports.contactNames.size() == 1 && reports.contactNames[0] == "Floor" && std::abs(Y(*crate) - 0.25f) < 0.03f) {
      ++resting;
    }
  }
  EXPECT_EQ(resting, 18 * 18) << "each crate touches the floor once and rests on it";

  SceneObject& late = Sphere("Late", {-8.5f, 0.75f, -8.5f}, 0.25f, Kind::Dynamic);
  auto& reports = Recorder(late);
  Step(1);
  EXPECT_EQ(physics.Stats().broadphasePairs, 18 * 18 + 1) << "the late ball pairs with the crate under it";
  Step(20);
  ASSERT_EQ(reports.contactNames.size(), 1u);
  EXPECT_EQ(reports.contactNames[0], "Crate");
  EXPECT_NEAR(Y(late), 0.75f, 0.03f);
}

}  // namespace
}  // namespace engine::testing
