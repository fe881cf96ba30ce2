#pragma once
// Tweens: a value driven from where it stands to a target over a duration, advanced by the
// TweenSystem (tween_system.h) in the frame loop's tween slot, after routines and before
// LateUpdate. Each is started by one call and shaped by chained options:
//
//   TweenScale(insideBgr, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUnscaled();
//   TweenPosition(block, slot, fallTime).SetEase(fallEase).OnComplete([this] { Bounce(); });
//   TweenJump(prop, slot.position, 14.0f, 1, 0.75f).OnComplete([=] { prop->PostSpit(); });
//   Tween fade = TweenAlpha(image, getColor, setColor, 1.0f, 0.5f).SetUnscaled();
//   co_await fade.WaitForCompletion();      // in a routine: start it first, then await it
//
// The contract:
// - Start value. A tween reads its value when it starts moving: at its first advance once its
//   delay has passed, not when it is made. It ends exactly on its target value (a punch ends
//   exactly on the value it started from).
// - Time. Each tween advances once per frame, by the frame's scaled time, or by unscaled
//   (real) time after SetUnscaled(): an unscaled tween goes on at time scale 0. Its progress is
//   ease(elapsed / duration); a duration <= 0 jumps to the end at the first advance.
//   A tween made before the tween slot advances in that frame's slot; one made inside the slot
//   (by a callback) starts advancing in the next frame.
// - Options. Set delay, ease and time in the call that makes the tween, before it advances.
// - Overlap. Several tweens may drive one value: they advance in the order they were made,
//   so each frame the newest one writes last. Starting a tween never stops another.
// - Lifetime. A tween on a target (a transform, or the Object given to a float or colour
//   tween) dies silently with it: no callback, no further write. Getters and setters may
//   therefore capture their target by reference: they are never called once it is gone.
// - Completion. OnComplete callbacks run in the tween slot after every tween has advanced,
//   in the order the tweens were made. Each is guarded: an exception is logged as an error
//   ("Exception in tween of <target>: <what>") and the other callbacks still run. A callback
//   may start tweens (on the same target too), kill tweens and destroy objects.
//   An exception from a getter or setter is logged the same way and ends that tween.
// - Waiting. `co_await tween.WaitForCompletion()` resumes a routine in the first routine pass
//   after the tween ended: completed, killed, or gone with its target. Start a float, colour
//   or alpha tween in a statement of its own: its getter and setter are owning temporaries,
//   which g++ 12 miscompiles inside a `co_await` expression (routine.h).
//
// Main thread only. A `Tween` is a weak handle: it never keeps a tween alive, and it must not
// be used after its engine is destroyed.

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;
class TweenSystem;

// A handle to one tween. Default-constructed, or once its tween ended, every call on it does
// nothing (IsActive() false, WaitForCompletion() does not suspend). Options return the handle
// so that they chain.
class Tween {
 public:
  Tween() noexcept = default;

  // Seconds to wait before the tween reads its start value and begins to move; < 0 means 0.
  Tween& SetDelay(float seconds);
  // The ease of its progress; kDefaultEase (OutQuad) unless set.
  Tween& SetEase(Ease ease);
  // Advances by unscaled (real) frame time instead of scaled time.
  Tween& SetUnscaled(bool unscaled = true);
  // Runs once when the tween reaches its end (not when it is killed or its target dies).
  // Replaces a callback set before.
  Tween& OnComplete(std::function<void()> callback);

  // Ends the tween at once. complete = false leaves the value where it is and runs no
  // callback; complete = true sets the end value and runs the callback inside this call.
  void Kill(bool complete = false);
  // True from the start call until the tween completes, is killed or its target is gone.
  bool IsActive() const;

  // A signal that fires when the tween ends (completes, is killed or loses its target);
  // already fired for an ended tween.
  Signal Completion() const;
  // `co_await tween.WaitForCompletion();` inside a routine.
  SignalAwaiter WaitForCompletion() const { return WaitSignal(Completion()); }

  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, uint32_t slot, uint32_t generation) noexcept
      : system_(system), slot_(slot), generation_(generation) {}

  TweenSystem* system_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 never names a tween
};

// ---- Transform tweens. Each runs on the TweenSystem of the transform's engine and dies with
// the transform's object. A missing TweenSystem throws ScriptError.

// World position to `to`.
Tween TweenPosition(Transform& target, const glm::vec3& to, float duration);
// Local position (relative to the parent) to `to`.
Tween TweenLocalPosition(Transform& target, const glm::vec3& to, float duration);
// World rotation to the Euler angles `eulerDegrees` (engine convention: z, then x, then y).
// Each angle goes the shorter way round from its start: 350 to 10 turns 20 degrees, not 340.
Tween TweenRotation(Transform& target, const glm::vec3& eulerDegrees, float duration);
// Local scale to `to`; the float form scales all three axes to `uniform`.
Tween TweenScale(Transform& target, const glm::vec3& to, float duration);
Tween TweenScale(Transform& target, float uniform, float duration);
// A decaying swing of the local scale around its start value s0, ending exactly on s0:
//   scale(p) = s0 + strength * (1 - p) * w(sin(pi * n * p)),  p = eased progress,
// a sine damped by a linear envelope, with n = 2 * vibrato half-swings (at least 1) and
// w(x) = x above s0, elasticity * x below it (elasticity in [0, 1]: 0 never swings back past
// s0, 1 swings back as far as out).
Tween TweenPunchScale(Transform& target, const glm::vec3& strength, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Hops to the world position `to`: the straight line from the start to `to`, plus `jumps`
// parabolic arcs along world up, each topping out `power` above that line halfway through
// its hop. Lands exactly on `to`. The ease moves the tween along this path.
Tween TweenJump(Transform& target, const glm::vec3& to, float power, int jumps, float duration);

// ---- Value tweens through a getter and a setter.

// A float from get() to `to`. With a target, the tween dies with it; without one (null) it
// lives until it ends. Runs on the current engine's TweenSystem.
Tween TweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                 const Object* target = nullptr);
// A colour from get() to `to` (all four channels), dying with `target`. Images, text labels
// and materials wrap these in one line each, e.g.
//   Tween TweenColor(Image& image, Color to, float d) {
//     return TweenColor(image, [&image] { return image.color(); },
//                       [&image](const Color& c) { image.SetColor(c); }, to, d);
//   }
Tween TweenColor(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                 const Color& to, float duration);
// Only the alpha, to `alpha`: each frame it reads the colour and writes it back with the new
// alpha, so a change of the other channels made meanwhile is kept.
Tween TweenAlpha(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                 float alpha, float duration);

}  // namespace engine
