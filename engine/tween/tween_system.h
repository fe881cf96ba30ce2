#pragma once
// TweenSystem: owns every tween and advances them in the frame loop's tween slot (OnTweens).
// Add it once per engine: `engine.AddSystem<TweenSystem>();`. The functions of tween.h start
// tweens on it; tween.h states the contract.
//
// Inside, tweens live in a flat pool of fixed-size records that is reused, never shrunk: the
// per-frame pass walks the running tweens in the order they were made, writes each value and
// allocates nothing. Callbacks, getters and setters live in a separate cold record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_pool.h"

namespace engine {

class Transform;

enum class TweenKind : uint8_t {
  Position,       // world position
  LocalPosition,
  Rotation,       // world rotation, to Euler angles the shorter way
  LocalScale,
  PunchScale,     // param0 = vibrato, param1 = elasticity; `to` is the strength
  Jump,           // param0 = power, param1 = number of jumps
  Float,
  Color,
  Alpha,
};

class TweenSystem final : public EngineSystem {
 public:
  // Runs on Engine::Current(): the form `engine.AddSystem<TweenSystem>()` uses.
  TweenSystem();
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The engine's tween system; throws ScriptError when none was added.
  static TweenSystem& Of(Engine& engine);

  // Starts a transform tween of `kind` (not Float, Color or Alpha); see tween.h.
  Tween StartTransform(TweenKind kind, Transform& target, const glm::vec3& to, float duration, float param0 = 0.0f,
                       float param1 = 0.0f);
  Tween StartFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                   const Object* target);
  // alphaOnly: drives only the alpha channel to `to.a`.
  Tween StartColor(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                   const Color& to, float duration, bool alphaOnly);

  // Tweens made and not yet ended (including those whose delay has not passed).
  size_t ActiveCount() const { return activeCount_; }

  // EngineSystem
  void OnTweens() override;
  // Drops every tween silently (no callbacks, no signals): the engine is going away.
  void OnShutdown() override;

 private:
  friend class Tween;
  enum class Status : uint8_t { Free, Running, Dead };  // Dead: ended, slot not yet reclaimed
  enum class Step : uint8_t { Running, Completed, Ended };

  // What the per-frame pass reads and writes.
  struct Hot {
    uint32_t generation = 1;  // a handle is live while it matches; bumped when the tween ends
    Status status = Status::Free;
    TweenKind kind = TweenKind::Position;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    bool started = false;  // the delay has passed and `from` holds the start value
    float delay = 0.0f;
    float duration = 0.0f;
    double elapsed = 0.0;  // seconds advanced, delay included
    Transform* transform = nullptr;
    const detail::LifeToken* life = nullptr;  // the target's; null: no target
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    float param0 = 0.0f;
    float param1 = 0.0f;
  };
  // What only starting, ending and value tweens touch.
  struct Cold {
    std::shared_ptr<detail::LifeToken> life;  // keeps Hot::life valid
    const Object* target = nullptr;           // names the tween in error lines
    std::function<void()> onComplete;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Color()> getColor;
    std::function<void(const Color&)> setColor;
    std::optional<Signal> completion;
  };

  uint32_t Allocate(TweenKind kind, float duration, const Object* target);
  Tween HandleOf(uint32_t slot) { return Tween(this, slot, hot_[slot].generation); }
  Hot* Live(uint32_t slot, uint32_t generation);
  const Hot* Live(uint32_t slot, uint32_t generation) const;

  Step Advance(uint32_t slot, float scaledDelta, float unscaledDelta);
  // Read the start value / write the value at eased progress p (exact end value when `end`).
  // False when a getter or setter threw (logged).
  bool CaptureStart(uint32_t slot);
  bool Apply(uint32_t slot, float p, bool end);
  // The tween ends: its handles go stale.
  void EndHandles(uint32_t slot);
  // EndHandles, and hands out its completion signal if anyone asked for one.
  std::optional<Signal> MarkDead(uint32_t slot);
  // Gives the slot back to the pool (cold data dropped).
  void Release(uint32_t slot);

  // Handle operations (tween.cpp).
  void Kill(uint32_t slot, uint32_t generation, bool complete);
  Signal CompletionOf(uint32_t slot, uint32_t generation);

  Engine* engine_;
  detail::TweenPool<Hot> hot_;
  detail::TweenPool<Cold> cold_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> order_;      // slots of unreclaimed tweens, in the order they were made
  std::vector<uint32_t> completed_;  // slots that completed in this pass, callbacks pending
  size_t activeCount_ = 0;
};

}  // namespace engine
