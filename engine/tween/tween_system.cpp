#include "engine/tween/tween_system.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Frame times are floats summed over frames: 18 frames of 1/60 s may add up to a hair under
// 0.3 s. A microsecond of slack makes such a tween end on the frame it is due.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kPi = 3.14159265358979f;

// a at p = 0 and b at p = 1 exactly.
glm::vec3 Mix(const glm::vec4& a, const glm::vec4& b, float p) {
  return glm::vec3(a) * (1.0f - p) + glm::vec3(b) * p;
}

// The angle in [-180, 180) equal to `degrees` modulo 360.
float WrapDegrees(float degrees) {
  const float wrapped = std::fmod(degrees + 180.0f, 360.0f);
  return (wrapped < 0.0f ? wrapped + 360.0f : wrapped) - 180.0f;
}

// The punch's offset per unit of strength at progress p (see TweenPunchScale).
float PunchOffset(float p, float vibrato, float elasticity) {
  const float halfSwings = vibrato < 0.5f ? 1.0f : 2.0f * vibrato;
  float swing = std::sin(kPi * halfSwings * p);
  if (swing < 0.0f) swing *= elasticity;
  return (1.0f - p) * swing;
}

// Height above the straight line at progress p: `jumps` parabolas, each `power` high.
float JumpHeight(float p, float power, float jumps) {
  const float q = (p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p)) * jumps;
  const float u = q - std::floor(q);
  return 4.0f * power * u * (1.0f - u);
}

float Sanitized(float seconds) { return seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f; }

void ReportException(const Object* target, const detail::LifeToken* life, const char* what) {
  if (target != nullptr && life != nullptr && life->alive) {
    log::Error(fmt::format("Exception in tween of {}: {}", target->DisplayName(), what), target);
  } else {
    log::Error(fmt::format("Exception in tween: {}", what));
  }
}

// Runs fn; an exception is logged with the tween's target named. False when it threw.
template <typename F>
bool Guarded(const Object* target, const detail::LifeToken* life, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    ReportException(target, life, e.what());
  } catch (...) {
    ReportException(target, life, "unknown exception");
  }
  return false;
}

}  // namespace

TweenSystem::TweenSystem() : TweenSystem(Engine::Current()) {}

TweenSystem::TweenSystem(Engine& engine) : engine_(&engine) {}

TweenSystem::~TweenSystem() { OnShutdown(); }

TweenSystem& TweenSystem::Of(Engine& engine) {
  TweenSystem* system = engine.GetSystem<TweenSystem>();
  if (system == nullptr) throw ScriptError("[TWEEN] No TweenSystem: add one with engine.AddSystem<TweenSystem>()");
  return *system;
}

// ---- Starting ------------------------------------------------------------------------------

uint32_t TweenSystem::Allocate(TweenKind kind, float duration, const Object* target) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = hot_.Add();
    cold_.Add();
  }
  Hot& hot = hot_[slot];
  const uint32_t generation = hot.generation;
  hot = Hot{};
  hot.generation = generation;
  hot.status = Status::Running;
  hot.kind = kind;
  hot.duration = Sanitized(duration);
  Cold& cold = cold_[slot];
  if (target != nullptr) {
    cold.life = target->LifeToken();
    cold.target = target;
    hot.life = cold.life.get();
  }
  order_.push_back(slot);
  ++activeCount_;
  return slot;
}

Tween TweenSystem::StartTransform(TweenKind kind, Transform& target, const glm::vec3& to, float duration,
                                  float param0, float param1) {
  const uint32_t slot = Allocate(kind, duration, &target);
  Hot& hot = hot_[slot];
  hot.transform = &target;
  hot.to = glm::vec4(to, 0.0f);
  if (kind == TweenKind::PunchScale) {
    hot.param0 = param0 > 0.0f ? param0 : 0.0f;
    hot.param1 = param1 < 0.0f ? 0.0f : (param1 > 1.0f ? 1.0f : param1);
  } else if (kind == TweenKind::Jump) {
    hot.param0 = param0;
    hot.param1 = param1 >= 1.0f ? std::floor(param1) : 1.0f;
  }
  return HandleOf(slot);
}

Tween TweenSystem::StartFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                              const Object* target) {
  const uint32_t slot = Allocate(TweenKind::Float, duration, target);
  hot_[slot].to = glm::vec4(to, 0.0f, 0.0f, 0.0f);
  Cold& cold = cold_[slot];
  cold.getFloat = std::move(get);
  cold.setFloat = std::move(set);
  return HandleOf(slot);
}

Tween TweenSystem::StartColor(const Object& target, std::function<Color()> get,
                              std::function<void(const Color&)> set, const Color& to, float duration,
                              bool alphaOnly) {
  const uint32_t slot = Allocate(alphaOnly ? TweenKind::Alpha : TweenKind::Color, duration, &target);
  hot_[slot].to = to.ToVec4();
  Cold& cold = cold_[slot];
  cold.getColor = std::move(get);
  cold.setColor = std::move(set);
  return HandleOf(slot);
}

// ---- The per-frame pass --------------------------------------------------------------------

void TweenSystem::OnTweens() {
  const float scaled = engine_->time().DeltaTime();
  const float unscaled = engine_->time().UnscaledDeltaTime();

  // Tweens started while this loop runs (by a setter) are appended past `count` and wait for
  // the next frame. Slot records never move, so no reference below goes stale.
  const size_t count = order_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = order_[i];
    switch (Advance(slot, scaled, unscaled)) {
      case Step::Running:
        order_[kept++] = slot;
        break;
      case Step::Completed:
        completed_.push_back(slot);
        break;
      case Step::Ended:
        if (hot_[slot].status != Status::Dead) {
          // Its target is gone or an accessor threw: it ends without its callback.
          if (std::optional<Signal> signal = MarkDead(slot)) signal->Fire();
        }
        Release(slot);
        break;
    }
  }
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(kept), order_.begin() + static_cast<std::ptrdiff_t>(count));

  // Callbacks last, in the order the tweens were made. A callback may start, kill or complete
  // other tweens; everything it needs is moved out of the slot before it runs.
  for (size_t i = 0; i < completed_.size(); ++i) {
    const uint32_t slot = completed_[i];
    std::function<void()> callback = std::move(cold_[slot].onComplete);
    std::optional<Signal> signal = std::move(cold_[slot].completion);
    const Object* target = cold_[slot].target;
    std::shared_ptr<detail::LifeToken> life = std::move(cold_[slot].life);
    Release(slot);
    if (callback) Guarded(target, life.get(), callback);
    if (signal) signal->Fire();
  }
  completed_.clear();
}

TweenSystem::Step TweenSystem::Advance(uint32_t slot, float scaledDelta, float unscaledDelta) {
  Hot& hot = hot_[slot];
  if (hot.status == Status::Dead) return Step::Ended;  // killed since the last pass
  if (hot.life != nullptr && !hot.life->alive) return Step::Ended;

  hot.elapsed += static_cast<double>(hot.unscaled ? unscaledDelta : scaledDelta);
  if (!hot.started) {
    if (hot.elapsed + kTimeEpsilon < static_cast<double>(hot.delay)) return Step::Running;
    if (!CaptureStart(slot)) return Step::Ended;
    hot.started = true;
  }
  const double active = hot.elapsed - static_cast<double>(hot.delay);
  const bool end = active + kTimeEpsilon >= static_cast<double>(hot.duration);
  const float p = end ? 1.0f : Evaluate(hot.ease, static_cast<float>(active / static_cast<double>(hot.duration)));
  if (!Apply(slot, p, end)) return Step::Ended;
  if (hot.status == Status::Dead) return Step::Ended;  // its own setter killed it
  if (!end) return Step::Running;
  // It completes now; its callback and signal follow after the pass.
  EndHandles(slot);
  return Step::Completed;
}

bool TweenSystem::CaptureStart(uint32_t slot) {
  Hot& hot = hot_[slot];
  Transform* t = hot.transform;
  switch (hot.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      hot.from = glm::vec4(t->Position(), 0.0f);
      return true;
    case TweenKind::LocalPosition:
      hot.from = glm::vec4(t->LocalPosition(), 0.0f);
      return true;
    case TweenKind::Rotation: {
      // Start from the angle equal to the current one that lies within 180 degrees of the
      // target, per axis: interpolating from there takes the shorter way.
      const glm::vec3 current = t->EulerAngles();
      for (int axis = 0; axis < 3; ++axis) hot.from[axis] = hot.to[axis] - WrapDegrees(hot.to[axis] - current[axis]);
      return true;
    }
    case TweenKind::LocalScale:
    case TweenKind::PunchScale:
      hot.from = glm::vec4(t->LocalScale(), 0.0f);
      return true;
    case TweenKind::Float:
      return Guarded(cold_[slot].target, hot.life, [&] { hot.from.x = cold_[slot].getFloat(); });
    case TweenKind::Color:
      return Guarded(cold_[slot].target, hot.life, [&] { hot.from = cold_[slot].getColor().ToVec4(); });
    case TweenKind::Alpha:
      return Guarded(cold_[slot].target, hot.life, [&] { hot.from.w = cold_[slot].getColor().a; });
  }
  return false;
}

bool TweenSystem::Apply(uint32_t slot, float p, bool end) {
  Hot& hot = hot_[slot];
  Transform* t = hot.transform;
  switch (hot.kind) {
    case TweenKind::Position:
      t->SetPosition(end ? glm::vec3(hot.to) : Mix(hot.from, hot.to, p));
      return true;
    case TweenKind::LocalPosition:
      t->SetLocalPosition(end ? glm::vec3(hot.to) : Mix(hot.from, hot.to, p));
      return true;
    case TweenKind::Rotation:
      t->SetRotation(QuatFromEuler(end ? glm::vec3(hot.to) : Mix(hot.from, hot.to, p)));
      return true;
    case TweenKind::LocalScale:
      t->SetLocalScale(end ? glm::vec3(hot.to) : Mix(hot.from, hot.to, p));
      return true;
    case TweenKind::PunchScale:
      t->SetLocalScale(end ? glm::vec3(hot.from)
                           : glm::vec3(hot.from) + glm::vec3(hot.to) * PunchOffset(p, hot.param0, hot.param1));
      return true;
    case TweenKind::Jump: {
      glm::vec3 value(hot.to);
      if (!end) {
        value = Mix(hot.from, hot.to, p);
        value.y += JumpHeight(p, hot.param0, hot.param1);
      }
      t->SetPosition(value);
      return true;
    }
    case TweenKind::Float: {
      const float value = end ? hot.to.x : hot.from.x * (1.0f - p) + hot.to.x * p;
      return Guarded(cold_[slot].target, hot.life, [&] { cold_[slot].setFloat(value); });
    }
    case TweenKind::Color: {
      const glm::vec4 v = end ? hot.to : hot.from * (1.0f - p) + hot.to * p;
      return Guarded(cold_[slot].target, hot.life, [&] { cold_[slot].setColor(Color{v.r, v.g, v.b, v.a}); });
    }
    case TweenKind::Alpha: {
      const float alpha = end ? hot.to.w : hot.from.w * (1.0f - p) + hot.to.w * p;
      return Guarded(cold_[slot].target, hot.life, [&] {
        Cold& cold = cold_[slot];
        cold.setColor(cold.getColor().WithAlpha(alpha));
      });
    }
  }
  return false;
}

// ---- Ending --------------------------------------------------------------------------------

void TweenSystem::EndHandles(uint32_t slot) {
  Hot& hot = hot_[slot];
  hot.status = Status::Dead;
  if (++hot.generation == 0) hot.generation = 1;
  --activeCount_;
}

std::optional<Signal> TweenSystem::MarkDead(uint32_t slot) {
  EndHandles(slot);
  return std::exchange(cold_[slot].completion, std::nullopt);
}

void TweenSystem::Release(uint32_t slot) {
  Hot& hot = hot_[slot];
  hot.status = Status::Free;
  hot.transform = nullptr;
  hot.life = nullptr;
  cold_[slot] = Cold{};
  freeSlots_.push_back(slot);
}

void TweenSystem::OnShutdown() {
  // Taken out first: dropping a callback runs destructors of what it captured.
  const std::vector<uint32_t> slots = std::exchange(order_, {});
  for (const uint32_t slot : slots) {
    if (hot_[slot].status == Status::Running) {
      // Dropped unfired: a routine still waiting is stopped with its owner.
      MarkDead(slot);
    }
    Release(slot);
  }
  completed_.clear();
}

// ---- Handles -------------------------------------------------------------------------------

TweenSystem::Hot* TweenSystem::Live(uint32_t slot, uint32_t generation) {
  return const_cast<Hot*>(std::as_const(*this).Live(slot, generation));
}

const TweenSystem::Hot* TweenSystem::Live(uint32_t slot, uint32_t generation) const {
  if (slot >= hot_.Size()) return nullptr;
  const Hot& hot = hot_[slot];
  if (hot.generation != generation || hot.status != Status::Running) return nullptr;
  if (hot.life != nullptr && !hot.life->alive) return nullptr;
  return &hot;
}

void TweenSystem::Kill(uint32_t slot, uint32_t generation, bool complete) {
  Hot* hot = Live(slot, generation);
  if (hot == nullptr) return;
  std::function<void()> callback;
  if (complete) {
    const bool started = hot->started || CaptureStart(slot);
    hot->started = true;
    if (started && Apply(slot, 1.0f, true) && hot->status == Status::Running) {
      callback = std::move(cold_[slot].onComplete);
    }
    if (hot->status != Status::Running) return;  // a setter killed it meanwhile
  }
  // The slot itself is reclaimed by the next pass: this may run inside one of its setters.
  std::optional<Signal> signal = MarkDead(slot);
  if (callback) Guarded(cold_[slot].target, hot_[slot].life, callback);
  if (signal) signal->Fire();
}

Signal TweenSystem::CompletionOf(uint32_t slot, uint32_t generation) {
  if (Live(slot, generation) == nullptr) {
    Signal ended;
    ended.Fire();
    return ended;
  }
  std::optional<Signal>& completion = cold_[slot].completion;
  if (!completion) completion.emplace();
  return *completion;
}

}  // namespace engine
