/*
 * Turns keys and the left stick into a smoothed sideways offset, and swaps the player's controller
 * between this object and the drag controller. Update looks for a new key press or stick push
 * first, then for a pointer press, and computes motion just while this controller steers. TakeOver
 * and HandBack carry the offset and its target across.
 */
#include "game/core/key_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/core/basic_controller.h"
#include "game/core/configs.h"
#include "game/core/player.h"

namespace game {

namespace {

using engine::Key;

constexpr Key kSteeringKeys[] = {Key::Left, Key::A, Key::Right, Key::D};

bool Held(const engine::Input& input, Key a, Key b) { return input.GetKey(a) || input.GetKey(b); }

}  // namespace

void KeyController::Describe(engine::TypeBuilder<KeyController>& type) {
  type.Base<ControllerBase>()
      .Field("drag", &KeyController::drag)
      .Field("player", &KeyController::player)
      .Field("keyMove", &KeyController::keyMove)
      .Field("stickDeadZone", &KeyController::stickDeadZone)
      .Field("targetPosX", &KeyController::targetPosX);
}

void KeyController::Awake() { *_input = engine().GetSystem<engine::Input>(); }

void KeyController::Update() {
  const engine::Input* input = *_input;
  if (input == nullptr) return;
  const float stick = StickX();
  // Counts just the frame in which the stick leaves its dead zone. A stick still held out after a
  // pointer press must return to the zone before it can take over again.
  const bool stickPushed = stick != 0.0f && !*_stickOut;
  *_stickOut = stick != 0.0f;
  const bool keyPressed =
      std::any_of(std::begin(kSteeringKeys), std::end(kSteeringKeys), [&](Key k) { return input->GetKeyDown(k); });

  // The last input used steers; a pointer press in the same frame as a key counts as later.
  if ((keyPressed || stickPushed) && !*_steering) TakeOver();
  if (input->GetMouseButtonDown(0) && *_steering) HandBack();
  if (!*_steering) return;

  const bool right = Held(*input, Key::Right, Key::D);
  const bool left = Held(*input, Key::Left, Key::A);
  // Held: a drag of keyMove each frame (both sides held: none); released: the finger lifted.
  const float direction = right || left ? (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f) : stick;
  targetPosX = direction * keyMove;
  const float lerp = drag->accelerationLerp;
  mMoveX = Lerp(mMoveX, targetPosX, lerp);
  // The next steering frame overwrites this target, so the decay matters to what HandBack passes
  // on: a target of 0.2 with lerp 0.5 becomes 0.15.
  targetPosX = Lerp(targetPosX, 0.0f, lerp * 0.5f);
}

// Needs a non-null *_input, which Update checks first. With a dead zone of 0.25, x = 0.625 gives
// (0.625 - 0.25) / 0.75 = 0.5, so steering grows from 0 at the zone's edge instead of jumping.
float KeyController::StickX() const {
  const float x = (*_input)->GetAxis(engine::ControllerAxis::LeftX);
  // The cap at 0.95 keeps the divisor 1 - dead away from zero.
  const float dead = std::clamp(stickDeadZone, 0.0f, 0.95f);
  if (std::abs(x) <= dead) return 0.0f;
  return std::copysign((std::abs(x) - dead) / (1.0f - dead), x);
}

void KeyController::TakeOver() {
  BasicController& from = *drag;  // a missing one is a script error
  // Both references are resolved before the first write, so a missing one leaves the player's
  // controller and the steering flag unchanged.
  Player& body = *player;
  mMoveX = from.moveX();
  targetPosX = from.targetPosX;
  body.controller = engine::Ref<ControllerBase>(*this);
  *_steering = true;
}

void KeyController::HandBack() {
  BasicController& to = *drag;
  Player& body = *player;
  to.SetMoveX(mMoveX);
  to.targetPosX = targetPosX;
  body.controller = engine::Ref<ControllerBase>(to);
  *_steering = false;
}

}  // namespace game
