// The scene transition: a cover that fades in on real time, reloads a scene under it, fades
// out over the new scene and goes, also while the game's time scale is 0.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/ui/scene_transition.h"
#include "tests/game/ui/ui_fixture.h"

namespace game_ui_test {
namespace {

using game::SceneTransition;

class SceneTransitionTest : public UiFixture {
 protected:
  // The cover's alpha; -1 once no transition is left.
  float CoverAlpha() const {
    engine::SceneObject* cover = Object("CanvasSceneTransition/Cover");
    return cover ? cover->GetComponent<engine::ui::Image>()->color().a : -1.0f;
  }
};

struct LoadCase {
  const char* startScene;
  bool reload;  // reload() rather than load("Main")
};

class SceneTransitionLoadTest : public SceneTransitionTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneTransitionLoadTest, CoversTheScreenInHalfARealSecondThenLoadsUnderItAndFadesAwayAtTimeScaleZero) {
  const LoadCase& c = GetParam();
  WriteScene("Other", "");
  Start(c.startScene);
  SetTimeScale(0.0f);
  engine::Ref<engine::SceneObject> oldMarker(Object("Marker"));

  if (c.reload) {
    SceneTransition::reload();
  } else {
    SceneTransition::load("Main");
  }
  engine::Ref<engine::SceneObject> transition(Object("CanvasSceneTransition"));
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->scene(), &engine().SurvivorScene());
  EXPECT_EQ(CoverAlpha(), 0.0f);

  Frames(30);  // 0.5 s: covered, and nothing loaded yet
  EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
  EXPECT_TRUE(oldMarker);

  int framesToLoad = 0;
  while (oldMarker && framesToLoad < 10) {
    Frames(1);
    ++framesToLoad;
  }
  EXPECT_FALSE(oldMarker);
  EXPECT_LE(framesToLoad, 2);  // the resumed routine asks for the load; it lands at that frame's end
  EXPECT_EQ(engine().ActiveScene().Name(), c.reload ? c.startScene : "Main");
  EXPECT_NE(Object("Marker"), nullptr);
  EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);  // still covering the fresh scene

  Frames(20);
  EXPECT_GT(CoverAlpha(), 0.0f);
  Frames(15);  // 0.5 s of fading out and the frames around it
  EXPECT_FALSE(transition);
  EXPECT_EQ(Object("CanvasSceneTransition"), nullptr);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTransitionLoadTest,
                         ::testing::Values(LoadCase{"Main", false}, LoadCase{"Other", false}, LoadCase{"Other", true}));

TEST_F(SceneTransitionTest, ShowFadesInAndStaysWhileHideFadesTheTemplatesCoverOutAndGoes) {
  Start();
  SetTimeScale(0.0f);
  int shown = 0;
  SceneTransition::create()->showClass([&] { ++shown; });
  Frames(15);
  EXPECT_GT(CoverAlpha(), 0.0f);
  EXPECT_LT(CoverAlpha(), 1.0f);
  Frames(16);
  EXPECT_EQ(shown, 1);
  EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);  // stays until something hides it

  Object("CanvasSceneTransition")->SetName("Shown");
  SceneTransition::hide();  // a fresh transition, starting from the template's opaque cover
  EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
  Frames(31);
  EXPECT_EQ(CoverAlpha(), -1.0f);
  EXPECT_NE(Object("Shown"), nullptr);
}

}  // namespace
}  // namespace game_ui_test
