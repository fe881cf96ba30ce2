/*
 * Takes props in through the range trigger and later sends them out again along tweens, with timed
 * routines for the spit and for the fall into a hole. A prop taken here runs its own suck-in. The
 * spit routine releases props in batches through the single-prop Spit, whose jump tween hands each
 * one back to physics on landing. The routines take their arguments by value because they go on
 * after the starting call has returned.
 */
#include "game/props/tornado.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/core/player.h"
#include "game/props/prop.h"
#include "game/ui/fail_dialog.h"

namespace game {

void Tornado::Describe(engine::TypeBuilder<Tornado>& type) {
  type.Field("_rangeCollider", &Tornado::_rangeCollider)
      .Field("_top", &Tornado::_top)
      .Field("_player", &Tornado::_player);
}

// ---- Taking props ------------------------------------------------------------------------------

void Tornado::OnTriggerEnter(engine::Collider& other) {
  // Reports reach this object for every collider of the body; only the range takes props,
  // and it takes none once the fall has disabled it.
  if (!_rangeCollider || !_rangeCollider->IsActiveAndEnabled()) return;
  if (Prop* prop = other.object().GetComponent<Prop>()) prop->SetParent(*this);
}

// ---- Falling into a hole -----------------------------------------------------------------------

void Tornado::FallTrigger(std::function<void()> cameraSwitchCallback) {
  // Disabled before the routine starts, so OnTriggerEnter refuses props for the whole fall.
  _rangeCollider->SetEnabled(false);
  StartRoutine(FallToHole(std::move(cameraSwitchCallback)));
}

engine::Routine Tornado::FallToHole(std::function<void()> cameraSwitchCallback) {
  _rigidbody = engine::Ref<engine::Rigidbody>(RequireComponent<engine::Rigidbody>());
  _rigidbody->SetUseGravity(true);
  Player& player = *_player;
  // Braking takes 0.75 s, so the camera callback at 0.5 s comes while the player still moves
  // forward; the freeze at 1.5 s comes well after the stop.
  engine::TweenFloat([&player] { return player.speedZ; }, [&player](float v) { player.speedZ = v; }, 0.0f, 0.75f,
                     &player);
  co_await engine::WaitSeconds(0.5);
  if (cameraSwitchCallback) cameraSwitchCallback();
  co_await engine::WaitSeconds(1.0);
  // Without the freeze, gravity would keep pulling the body down behind the dialog.
  _rigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  FailDialog::show();
}

// ---- Spitting ----------------------------------------------------------------------------------

void Tornado::Spit(Prop& prop, float duration, const LiteTransform& pos, std::function<void()> callback) {
  // Must come first: it restores the original pose, which would overwrite the start scale,
  // position and rotation set below.
  prop.PrepareForSpit();
  engine::Transform& t = prop.transform();
  t.SetLocalScale(glm::vec3(0.1f));
  t.SetPosition(Top().Position() + glm::vec3(0.0f, -1.0f, 0.0f));
  t.SetRotation(engine().random().Rotation());
  // InCirc starts slowly: halfway through the flight only about 13% of the turn is done, so most
  // of it happens near the slot.
  engine::TweenRotation(t, engine::EulerFromQuat(pos.rotation), duration).SetEase(engine::Ease::InCirc);
  engine::TweenScale(t, prop.OriginalScale(), duration).SetEase(engine::Ease::OutBack);
  engine::Ref<Prop> landed(&prop);
  // The prop is tested after the callback, since it may be gone by then; until PostSpit its body
  // stays kinematic.
  engine::TweenJump(t, pos.position, kSpitJumpPower, 1, duration).OnComplete([landed, callback = std::move(callback)] {
    if (callback) callback();
    if (landed) landed->PostSpit();
  });
}

void Tornado::Spit(std::vector<engine::Ref<Prop>> props, std::vector<LiteTransform> midPoints, float duration,
                   std::function<void(int32_t)> stackIndexCb, std::function<void()> spitStartCb,
                   std::function<void()> callback) {
  StartRoutine(SpitAnim(std::move(props), std::move(midPoints), duration, std::move(stackIndexCb),
                        std::move(spitStartCb), std::move(callback)));
}

engine::Routine Tornado::SpitAnim(std::vector<engine::Ref<Prop>> props, std::vector<LiteTransform> midPoints,
                                  float duration, std::function<void(int32_t)> stackIndexCb,
                                  std::function<void()> spitStartCb, std::function<void()> callback) {
  const size_t count = props.size();
  // A duration of 0 gives an infinite rate, which sends every prop in the first unpaused frame.
  const double rate = static_cast<double>(count) / static_cast<double>(duration);  // props per second
  // An empty spit reports its end at once, without the swell or spitStartCb.
  if (count == 0) {
    if (callback) callback();
    co_return;
  }

  glm::vec3 swollen = transform().LocalScale();
  swollen.y += engine().random().Range(0.02f, 0.05f);
  engine::Tween swell = engine::TweenScale(transform(), swollen, 1.0f).SetEase(engine::Ease::InOutElastic);
  co_await swell.WaitForCompletion();

  const auto started = std::chrono::steady_clock::now();
  if (spitStartCb) spitStartCb();
  int32_t level = 0;
  size_t index = 0;
  while (index < count) {
    const size_t left = count - index;
    // The frame time is a float near 1/60: a rate that should give a whole number of props per
    // frame comes out a hair above it, so that hair is not rounded up to one more prop.
    // A paused frame (no time passed) sends nothing; any other sends at least one.
    const float frame = engine().time().DeltaTime();
    // With 120 props over 2 s, a 1/60 s frame wants 1 prop, not 2. Fractions round up, so a spit
    // can end early: 90 props over 1 s want 1.5, send 2 per frame and are gone in 45 frames.
    const double wanted = std::ceil(rate * static_cast<double>(frame) - 1e-4);
    size_t batch = 0;
    if (frame > 0.0f) {
      // Compared as doubles before the cast, so a huge or infinite value never reaches size_t.
      if (wanted >= static_cast<double>(left)) {
        batch = left;
      } else {
        batch = wanted > 1.0 ? static_cast<size_t>(wanted) : 1;
      }
    }
    for (size_t j = 0; j < batch; ++j) {
      const size_t k = index + j;
      if (k >= midPoints.size()) throw engine::ScriptError(DisplayName() + ": no slot for the spat prop " + std::to_string(k));
      const LiteTransform slot = midPoints[k];
      Spit(*props[k], kSpitFlightDuration, slot, {});
      // Reported just after the first prop of a new level leaves; levels 0, 0, 1, 2 report 1 and
      // 2, and a starting level of 0 is not reported.
      if (slot.stackLevel != level) {
        level = slot.stackLevel;
        engine::log::Info(engine::Format(kSpitLevelLog, level), this);
        if (stackIndexCb) stackIndexCb(level);
      }
    }
    index += batch;
    // Also reached with an empty batch, so a paused game waits here instead of looping within one
    // frame.
    co_await engine::NextFrame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  engine::log::Info(engine::Format(kSpitEndedLog, seconds), this);
  // Runs one frame after the last batch left, while those props are normally still in their 0.75 s
  // flight.
  if (callback) callback();
}

}  // namespace game
