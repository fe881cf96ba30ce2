// The drag controller turns pointer drags on a full-screen input area into moveX; the Player
// pushes the tornado body forward and steers it within the lane. Frames run headless at
// 1/60 s, pointer input goes through the input module and the UI event system.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/synthetic_events.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/basic_controller.h"
#include "game/core/controller_base.h"
#include "game/core/player.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

using engine::ui::PointerEventData;

// A 540 x 960 screen under a canvas of reference 1080 x 1920: one pixel is two canvas units.
class DragTest : public ::testing::Test {
 protected:
  DragTest() {
    auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    canvas.SetReferenceResolution({1080.0f, 1920.0f});

    engine::SceneObject& area = engine.CreateObject("InputArea", &canvas.transform());
    auto& areaRect = area.AddComponent<engine::ui::RectTransform>();
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    areaRect.SetSizeDelta({0.0f, 0.0f});
    area.AddComponent<engine::ui::Image>();
    auto& trigger = area.AddComponent<engine::ui::EventTrigger>();

    engine::SceneObject& positioner = engine.CreateObject("Positioner", &canvas.transform());
    controller = &engine.CreateObject("Controller").AddComponent<BasicController>();
    controller->positioner = positioner.AddComponent<engine::ui::RectTransform>();

    trigger.onPointerDown.Add([this](const PointerEventData& e) { controller->onControllerPressDown(e); });
    trigger.onDrag.Add([this](const PointerEventData& e) { controller->onControllerPressDrag(e); });
    trigger.onPointerUp.Add([this](const PointerEventData& e) { controller->onControllerPressUp(e); });
    engine.RunFrame();
  }

  // One pointer transition, delivered (and followed by the controller's step) in one frame.
  void Send(const engine::render::PlatformEvent& e) { app.Send(e); }

  tests::TestContext app;
  engine::Engine& engine = app.Start();
  BasicController* controller = nullptr;
};

TEST_F(DragTest, ADragSetsTheTargetWhichMoveXFollowsAndBothDecay) {
  Send(engine::synthetic::PointerDown(200, 480));
  EXPECT_FLOAT_EQ(controller->moveX(), 0.0f);
  // 50 pixels are 100 canvas units: target 1.0, then one step of each blend.
  Send(engine::synthetic::PointerMove(250, 480));
  EXPECT_NEAR(controller->moveX(), 0.3f, 1e-5f);
  EXPECT_NEAR(controller->targetPosX, 0.85f, 1e-5f);
  EXPECT_NEAR(controller->prevPosX, controller->positioner->anchoredPosition().x, 1e-4f);

  // The finger rests: the target decays at half the rate, and moveX follows it down.
  float previousMove = controller->moveX();
  float peak = previousMove;
  for (int i = 0; i < 120; ++i) {
    engine.RunFrame();
    peak = std::max(peak, controller->moveX());
    previousMove = controller->moveX();
  }
  EXPECT_LT(peak, 0.85f);
  EXPECT_NEAR(previousMove, 0.0f, 1e-4f);
  EXPECT_NEAR(controller->targetPosX, 0.0f, 1e-4f);
}

TEST_F(DragTest, EachDragReplacesTheTargetWithTheLatestDelta) {
  Send(engine::synthetic::PointerDown(200, 480));
  Send(engine::synthetic::PointerMove(300, 480));  // +200 units
  Send(engine::synthetic::PointerMove(290, 480));  // -20 units: target -0.2, not 1.8
  EXPECT_NEAR(controller->targetPosX, -0.2f * 0.85f, 1e-5f);
}

TEST_F(DragTest, SensitivityScalesTheDelta) {
  controller->sensitivity = 2.5f;
  Send(engine::synthetic::PointerDown(200, 480));
  Send(engine::synthetic::PointerMove(240, 480));  // 80 units: 0.8 x 2.5 = 2.0
  EXPECT_NEAR(controller->moveX(), 0.6f, 1e-5f);
}

TEST_F(DragTest, ReleasingZeroesTheTargetAtOnceWhileMoveXEasesOut) {
  Send(engine::synthetic::PointerDown(200, 480));
  Send(engine::synthetic::PointerMove(250, 480));
  const float before = controller->moveX();
  Send(engine::synthetic::PointerUp(250, 480));
  EXPECT_FLOAT_EQ(controller->targetPosX, 0.0f);
  EXPECT_NEAR(controller->moveX(), before * 0.7f, 1e-5f);
  float previous = controller->moveX();
  for (int i = 0; i < 10; ++i) {
    engine.RunFrame();
    EXPECT_GT(controller->moveX(), 0.0f);
    EXPECT_LT(controller->moveX(), previous);
    previous = controller->moveX();
  }
}

TEST_F(DragTest, APointerEventWithoutAPositionerIsAScriptErrorNotACrash) {
  engine::CaptureLog log;
  controller->positioner = nullptr;
  Send(engine::synthetic::PointerDown(200, 480));
  Send(engine::synthetic::PointerMove(250, 480));
  EXPECT_FALSE(log.Lines(engine::LogLevel::Error).empty());
  EXPECT_FLOAT_EQ(controller->targetPosX, 0.0f);
}

// The Player on a body without gravity, fed by a controller whose moveX the test sets.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    controller = &engine.CreateObject("Controller").AddComponent<ControllerBase>();
    engine::SceneObject& tornado = engine.CreateObject("Tornado");
    body = &tornado.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    player = &tornado.AddComponent<Player>();
    player->controller = *controller;
    player->rBody = *body;
  }

  // Runs frames, returning the body's x after each.
  std::vector<float> Frames(int count) {
    std::vector<float> xs;
    for (int i = 0; i < count; ++i) {
      engine.RunFrame();
      xs.push_back(body->Position().x);
    }
    return xs;
  }

  tests::TestContext app;
  engine::Engine& engine = app.Start();
  ControllerBase* controller = nullptr;
  engine::Rigidbody* body = nullptr;
  Player* player = nullptr;
};

TEST_F(PlayerTest, PushesTheBodyForwardAtSpeedZ) {
  player->speedZ = 5.0f;
  Frames(61);
  EXPECT_FLOAT_EQ(body->Velocity().z, 5.0f);
  // 1 s of physics steps after the first frame's push.
  EXPECT_NEAR(body->Position().z, 5.0f, 0.11f);
  EXPECT_FLOAT_EQ(body->Position().x, 0.0f);
}

TEST_F(PlayerTest, ADisabledPlayerNeitherPushesNorSteers) {
  player->SetEnabled(false);
  controller->SetMoveX(0.5f);
  Frames(30);
  EXPECT_EQ(body->Position(), glm::vec3(0.0f));
}

struct SteerCase {
  const char* name;
  float startX;
  float moveX;
  float sensitivityX;
  float settledX;  // where x ends up
};

TEST_F(PlayerTest, TheBodyNeverLeavesTheLane) {
  const SteerCase cases[] = {
      {"full step", 0.0f, 0.3f, 1.0f, 1.0f},
      {"sensitivity above 1 is the full step", 0.0f, 0.3f, 2.0f, 1.0f},
      {"hard drag left", 0.0f, -40.0f, 0.4f, -1.0f},
      {"no sensitivity never moves", 0.0f, 0.3f, 0.0f, 0.0f},
      {"starting outside is pulled back", 3.0f, 0.0f, 1.0f, 1.0f},
      {"starting outside with a drag outward", -2.5f, -1.0f, 0.5f, -1.0f},
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.name);
    body->SetPosition({c.startX, 0.0f, 0.0f});
    controller->SetMoveX(c.moveX);
    player->sensitivityX = c.sensitivityX;
    const std::vector<float> xs = Frames(180);
    const bool startsInside = std::abs(c.startX) <= player->xLimit;
    float previous = std::abs(c.startX);
    for (size_t i = 0; i < xs.size(); ++i) {
      if (startsInside) {
        ASSERT_LE(std::abs(xs[i]), player->xLimit + 1e-5f) << "frame " << i;
      } else {
        // From outside it closes a fraction of the gap each physics step, never moving away.
        ASSERT_LE(std::abs(xs[i]), previous) << "frame " << i;
        previous = std::abs(xs[i]);
      }
    }
    EXPECT_NEAR(xs.back(), c.settledX, 1e-3f);
    if (c.sensitivityX == 0.0f) {
      for (float x : xs) EXPECT_FLOAT_EQ(x, c.startX);
    }
  }
}

TEST_F(PlayerTest, EachPhysicsStepMovesAFractionOfTheWay) {
  controller->SetMoveX(0.5f);
  player->sensitivityX = 0.4f;
  std::vector<float> xs = Frames(12);
  // The distinct positions the body took: 0.2 a step until the limit gets near.
  std::vector<float> steps;
  for (float x : xs) {
    if (steps.empty() ? x != 0.0f : x != steps.back()) steps.push_back(x);
  }
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps[0], 0.2f, 1e-5f);
  EXPECT_NEAR(steps[1], 0.4f, 1e-5f);
  EXPECT_NEAR(steps[2], 0.6f, 1e-5f);
}

TEST_F(PlayerTest, AMissingControllerIsAScriptErrorEveryFrameAndNothingMoves) {
  engine::CaptureLog log;
  player->controller = nullptr;
  player->speedZ = 5.0f;
  Frames(3);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 3u);
  EXPECT_EQ(body->Position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace game
