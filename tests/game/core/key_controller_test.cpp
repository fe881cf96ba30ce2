// The key and stick controller beside the drag controller: held keys and the left stick give
// the drag's moveX smoothing, a release eases back, and whichever input was used last steers
// the Player. Frames run headless at 1/60 s; keys, stick and pointer go through the input
// module (and the pointer through the UI event system to the drag controller).

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/synthetic_events.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/basic_controller.h"
#include "game/core/key_controller.h"
#include "game/core/player.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

using engine::render::ControllerAxis;
using engine::render::Key;
using engine::ui::PointerEventData;

constexpr float kLerp = 0.3f;

class KeyControllerTest : public ::testing::Test {
 protected:
  KeyControllerTest() {
    auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    engine::SceneObject& area = engine.CreateObject("InputArea", &canvas.transform());
    auto& areaRect = area.AddComponent<engine::ui::RectTransform>();
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    areaRect.SetSizeDelta({0.0f, 0.0f});
    area.AddComponent<engine::ui::Image>();
    auto& trigger = area.AddComponent<engine::ui::EventTrigger>();
    engine::SceneObject& positioner = engine.CreateObject("Positioner", &canvas.transform());
    drag = &engine.CreateObject("Controller").AddComponent<BasicController>();
    drag->positioner = positioner.AddComponent<engine::ui::RectTransform>();
    drag->accelerationLerp = kLerp;
    trigger.onPointerDown.Add([this](const PointerEventData& e) { drag->onControllerPressDown(e); });
    trigger.onDrag.Add([this](const PointerEventData& e) { drag->onControllerPressDrag(e); });
    trigger.onPointerUp.Add([this](const PointerEventData& e) { drag->onControllerPressUp(e); });

    // The Player only names its controller here: disabled, it moves no body.
    player = &engine.CreateObject("Tornado").AddComponent<Player>();
    player->SetEnabled(false);
    player->controller = engine::Ref<ControllerBase>(*drag);
    keys = &engine.CreateObject("Keys").AddComponent<KeyController>();
    keys->drag = engine::Ref<BasicController>(*drag);
    keys->player = engine::Ref<Player>(*player);
    engine.RunFrame();
  }

  ControllerBase* Steering() const { return player->controller.Get(); }

  tests::TestContext app;
  engine::Engine& engine = app.Start();
  BasicController* drag = nullptr;
  Player* player = nullptr;
  KeyController* keys = nullptr;
};

TEST_F(KeyControllerTest, AHeldKeyEasesMoveXTowardKeyMoveAsASteadyDragWouldAndAReleaseEasesItBack) {
  struct Case {
    Key key;
    float sign;
  };
  for (const Case& c : {Case{Key::Right, 1.0f}, Case{Key::D, 1.0f}, Case{Key::Left, -1.0f}, Case{Key::A, -1.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    keys->SetMoveX(0.0f);
    drag->SetMoveX(0.0f);
    app.KeyDown(c.key);  // one frame, held
    EXPECT_EQ(Steering(), keys);
    // Each held frame the target is keyMove again, then both blends: moveX = keyMove (1 - 0.7^n).
    EXPECT_NEAR(keys->moveX(), c.sign * keys->keyMove * kLerp, 1e-6f);
    app.Frames(29);
    EXPECT_NEAR(keys->moveX(), c.sign * keys->keyMove * (1.0f - std::pow(1.0f - kLerp, 30.0f)), 1e-5f);

    // Let go: the target is gone at once, moveX eases down over the next frames.
    const float held = keys->moveX();
    app.KeyUp(c.key);
    EXPECT_NEAR(keys->moveX(), held * (1.0f - kLerp), 1e-6f);
    EXPECT_FLOAT_EQ(keys->targetPosX, 0.0f);
    app.Frames(60);
    EXPECT_NEAR(keys->moveX(), 0.0f, 1e-6f);
    EXPECT_EQ(Steering(), keys);  // still the last input used
  }

  // Both sides held steer nowhere; the space key (the game manager's) does nothing here.
  app.KeyDown(Key::Left);
  app.KeyDown(Key::D);
  EXPECT_FLOAT_EQ(keys->targetPosX, 0.0f);
  app.Frames(30);
  EXPECT_NEAR(keys->moveX(), 0.0f, 1e-4f);
  app.KeyUp(Key::Left);
  app.KeyUp(Key::D);
  const float easing = keys->moveX();
  app.KeyDown(Key::Space);
  EXPECT_NEAR(keys->moveX(), easing * (1.0f - kLerp), 1e-6f);
  EXPECT_FLOAT_EQ(keys->targetPosX, 0.0f);
}

TEST_F(KeyControllerTest, TheLeftStickSteersPastItsDeadZoneScaledToItsTravel) {
  // Inside the dead zone the stick is not even noticed: the drag controller keeps the Player.
  app.Send(engine::synthetic::ControllerAxis(ControllerAxis::LeftX, 0.2f));
  EXPECT_EQ(Steering(), drag);
  // Three quarters of the way out past a dead zone of a quarter: two thirds of keyMove.
  app.Send(engine::synthetic::ControllerAxis(ControllerAxis::LeftX, 0.75f));
  EXPECT_EQ(Steering(), keys);
  EXPECT_NEAR(keys->moveX(), keys->keyMove * (2.0f / 3.0f) * kLerp, 1e-6f);
  app.Send(engine::synthetic::ControllerAxis(ControllerAxis::LeftX, -1.0f));
  app.Frames(60);
  EXPECT_NEAR(keys->moveX(), -keys->keyMove, 1e-4f);
  // Back to rest: as a release.
  app.Send(engine::synthetic::ControllerAxis(ControllerAxis::LeftX, 0.05f));
  app.Frames(60);
  EXPECT_NEAR(keys->moveX(), 0.0f, 1e-5f);
  // The other stick and the triggers steer nothing.
  app.Send(engine::synthetic::ControllerAxis(ControllerAxis::RightX, 1.0f));
  app.Frames(5);
  EXPECT_NEAR(keys->moveX(), 0.0f, 1e-5f);
}

TEST_F(KeyControllerTest, APointerPressMidRunHandsSteeringBackToTheDragWithoutAJerkAndAKeyTakesItAgain) {
  app.KeyDown(Key::Right);
  app.Frames(20);
  const float keyMove = keys->moveX();
  ASSERT_GT(keyMove, 0.15f);

  // The finger goes down while the key is still held: the drag steers from the same offset.
  app.PointerDown({270, 480});
  EXPECT_EQ(Steering(), drag);
  EXPECT_NEAR(drag->moveX(), keyMove, 0.05f);
  const float before = keys->moveX();
  app.Frames(5);
  EXPECT_FLOAT_EQ(keys->moveX(), before);  // the key controller rests while the drag steers

  // A drag of 50 pixels is 100 canvas units: the drag's own target, as without keys.
  app.PointerDrag({320, 480});
  EXPECT_NEAR(drag->targetPosX, 0.85f, 1e-4f);
  app.PointerUp({320, 480});
  app.KeyUp(Key::Right);

  // A key again: the key controller starts from where the drag had got to.
  app.Frames(3);
  const float dragNow = drag->moveX();
  app.KeyDown(Key::Left);
  EXPECT_EQ(Steering(), keys);
  EXPECT_LT(keys->moveX(), dragNow);
  EXPECT_GT(keys->moveX(), dragNow - 0.5f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The shipped game scene: a run started by a touch is steered by the arrow keys, then by a drag.
TEST(KeyControllerSceneTest, InTheShippedSceneAHeldKeySteersTheRunningTornadoAndATouchTakesOver) {
  tests::TestContext app;
  app.CopyShippedContent();
  app.Start();
  app.store().SetInt("tavo-prepopup-accepted", 1);  // no consent popup in the way
  ASSERT_TRUE(app.LoadScene("Main"));
  app.Frames(10);
  app.PointerDown({270, 300});  // the first touch starts the run
  app.Frames(20);
  app.PointerUp({270, 300});
  app.Frames(20);

  auto& player = app.Get<Player>("Tornado");
  auto& keys = app.Get<KeyController>("Keys");
  ASSERT_TRUE(player.Enabled());
  const float startX = player.transform().Position().x;
  app.KeyDown(Key::Right);
  app.Frames(30);
  EXPECT_EQ(player.controller.Get(), &keys);
  EXPECT_GT(player.transform().Position().x, startX + 1.0f);
  app.KeyUp(Key::Right);

  app.PointerDown({270, 300});
  EXPECT_EQ(player.controller.Get(), &app.Get<BasicController>("Controller"));
  EXPECT_TRUE(app.LinesStartingWith("Exception").empty());
}

}  // namespace
}  // namespace game
