#pragma once
// Routines: work that spans frames, written as C++20 coroutines returning `Routine`.
//
//   Routine Player::Blink(int times) {            // a member function, parameters by value
//     for (int i = 0; i < times; ++i) {
//       SetVisible(false);
//       co_await WaitSeconds(0.1);
//       SetVisible(true);
//       co_await NextFrame();
//     }
//   }
//   RoutineHandle h = scheduler.Start(*this, Blink(3));   // the first step runs inside Start
//
// The scheduler (routine_scheduler.h) owns every started routine and resumes it from its frame
// phases; a `RoutineHandle` is a weak reference that tests false once the routine has ended.
//
// Coding rules inside a routine body (each avoids a g++ 12 coroutine miscompilation):
//   - Only `co_await` the engine's awaitables below; they all produce no value.
//   - Never write `co_await` inside an `if`, `while` or `switch` condition, nor inside a
//     brace initialiser; never `co_await Type{...}`: build aggregates in a named local first.
//   - `WaitUntil` predicates capture by reference or pointer only (owning captures are
//     rejected at compile time): keep owned state in a local of the routine and capture that.
//   - A capturing lambda must not be a routine by itself (its frame refers to the closure);
//     pass the lambda to `RoutineScheduler::Start`, which keeps the closure alive.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Routine;
class RoutineHandle;
class RoutineScheduler;
class SignalAwaiter;

namespace detail {

class RoutinePromise {
 public:
  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  std::suspend_always final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  // Kept for the scheduler to report; never rethrown (rethrowing here leaks the frame on g++ 12).
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  // Set by the scheduler when the routine is started.
  RoutineScheduler* scheduler = nullptr;
  uint32_t slot = 0;
  std::exception_ptr exception;
};

using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

// What the awaitables below ask of the routine's scheduler (defined in routine_scheduler.cpp).
void SuspendNextFrame(RoutineCoroutine routine);
void SuspendEndOfFrame(RoutineCoroutine routine);
void SuspendPhysicsStep(RoutineCoroutine routine);
void SuspendSeconds(RoutineCoroutine routine, double seconds, bool realTime);
void SuspendUntil(RoutineCoroutine routine, bool (*poll)(void*), void* awaiter);
// False when `target` no longer runs: the waiting routine then goes on at once.
bool SuspendOnRoutine(RoutineCoroutine routine, const RoutineHandle& target);
// Marks the routine as waiting for a signal; returns the ticket its wake-up must carry.
uint32_t SuspendOnSignal(RoutineCoroutine routine);
void WakeFromSignal(RoutineScheduler& scheduler, uint32_t slot, uint32_t ticket);

}  // namespace detail

// The return type of a routine. Move-only; owns its coroutine frame until it is started.
// Dropping a routine that was never started frees it without running any of its body.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() noexcept = default;
  Routine(Routine&& other) noexcept : coroutine_(std::exchange(other.coroutine_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // True while this object still holds a frame that has not been started.
  explicit operator bool() const noexcept { return static_cast<bool>(coroutine_); }

 private:
  friend class detail::RoutinePromise;
  friend class RoutineScheduler;
  explicit Routine(detail::RoutineCoroutine coroutine) noexcept : coroutine_(coroutine) {}
  // Hands the frame over to the scheduler.
  detail::RoutineCoroutine Release() noexcept { return std::exchange(coroutine_, nullptr); }

  detail::RoutineCoroutine coroutine_;
};

// A weak, copyable reference to a started routine. Default-constructed it refers to nothing.
// It tests true while the routine runs: false once it returned, faulted or was stopped.
// It must not be tested after its scheduler is destroyed.
class RoutineHandle {
 public:
  RoutineHandle() noexcept = default;

  explicit operator bool() const;
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  friend bool detail::SuspendOnRoutine(detail::RoutineCoroutine, const RoutineHandle&);
  friend RoutineHandle CurrentRoutine();
  RoutineHandle(RoutineScheduler* scheduler, uint32_t slot, uint32_t generation) noexcept
      : scheduler_(scheduler), slot_(slot), generation_(generation) {}

  RoutineScheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 never names a routine
};

// The scheduler running the current routine step (or the `WaitUntil` predicate being polled).
// Calling it anywhere else is a programming error (asserted; logs and aborts in release).
RoutineScheduler& CurrentScheduler();
// The handle of the routine whose step is running now, or a null handle outside a step.
RoutineHandle CurrentRoutine();
// Starts `routine` on the scheduler and owner of the routine whose step is running now:
// the way a routine starts a child, usually to await it with `co_await WaitRoutine(...)`.
// Outside a routine step it logs an error, frees `routine` unrun and returns a null handle.
RoutineHandle StartChild(Routine routine);

// ---- Awaitables. Each is a class with a constructor (never an aggregate: see the rules above),
// made by the factory function after it.

class NextFrameAwaiter {
 public:
  NextFrameAwaiter() noexcept {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoroutine routine) const { detail::SuspendNextFrame(routine); }
  void await_resume() const noexcept {}
};

class EndOfFrameAwaiter {
 public:
  EndOfFrameAwaiter() noexcept {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoroutine routine) const { detail::SuspendEndOfFrame(routine); }
  void await_resume() const noexcept {}
};

class PhysicsStepAwaiter {
 public:
  PhysicsStepAwaiter() noexcept {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoroutine routine) const { detail::SuspendPhysicsStep(routine); }
  void await_resume() const noexcept {}
};

class SecondsAwaiter {
 public:
  SecondsAwaiter(double seconds, bool realTime) noexcept : seconds_(seconds), realTime_(realTime) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineCoroutine routine) const {
    detail::SuspendSeconds(routine, seconds_, realTime_);
  }
  void await_resume() const noexcept {}

 private:
  double seconds_;
  bool realTime_;
};

template <typename Predicate>
class UntilAwaiter {
  // An owning capture (a string, a shared_ptr) in a lambda inside `co_await` is destroyed twice
  // by g++ 12. Keep such state in a local of the routine and capture it by reference.
  static_assert(std::is_trivially_destructible_v<Predicate>,
                "WaitUntil: the predicate must not own state (capture by reference or pointer)");

 public:
  explicit UntilAwaiter(Predicate predicate) noexcept : predicate_(predicate) {}
  // A condition that already holds does not suspend. An exception here is the routine's own.
  bool await_ready() { return static_cast<bool>(predicate_()); }
  void await_suspend(detail::RoutineCoroutine routine) { detail::SuspendUntil(routine, &Poll, this); }
  void await_resume() const noexcept {}

 private:
  static bool Poll(void* self) { return static_cast<bool>(static_cast<UntilAwaiter*>(self)->predicate_()); }
  Predicate predicate_;
};

class RoutineAwaiter {
 public:
  explicit RoutineAwaiter(RoutineHandle target) noexcept : target_(target) {}
  bool await_ready() const { return !target_; }
  bool await_suspend(detail::RoutineCoroutine routine) const {
    return detail::SuspendOnRoutine(routine, target_);
  }
  void await_resume() const noexcept {}

 private:
  RoutineHandle target_;
};

// Resumes in the next frame's routine pass (after the next `BeginFrame`).
inline NextFrameAwaiter NextFrame() { return NextFrameAwaiter(); }
// Resumes at the end of the current frame, after drawing.
inline EndOfFrameAwaiter EndOfFrame() { return EndOfFrameAwaiter(); }
// Resumes after the next physics step; frozen while no step runs (time scale 0).
inline PhysicsStepAwaiter NextPhysicsStep() { return PhysicsStepAwaiter(); }
// Resumes in the first routine pass where game time has advanced by `seconds`.
// Frozen at time scale 0. `seconds` <= 0 (or NaN) waits for the next frame.
inline SecondsAwaiter WaitSeconds(double seconds) { return SecondsAwaiter(seconds, false); }
// As WaitSeconds, on unscaled real time: goes on at time scale 0.
inline SecondsAwaiter WaitRealSeconds(double seconds) { return SecondsAwaiter(seconds, true); }
// Resumes once `predicate()` is true: checked at once (true: no suspension), then polled once a
// frame from the next frame on. An exception from a polled predicate ends the routine as faulted.
template <typename Predicate>
  requires std::is_invocable_v<std::decay_t<Predicate>&>
UntilAwaiter<std::decay_t<Predicate>> WaitUntil(Predicate&& predicate) {
  return UntilAwaiter<std::decay_t<Predicate>>(std::forward<Predicate>(predicate));
}
// Resumes right after `target` ends (returns, faults or is stopped), in that same frame.
// A null or ended handle does not suspend.
inline RoutineAwaiter WaitRoutine(RoutineHandle target) { return RoutineAwaiter(target); }

// A one-shot completion that other modules fire (a tween's completion, for example).
// Copies share one state. Firing twice does nothing more.
class Signal {
 public:
  Signal();
  void Fire();
  bool Fired() const;

 private:
  friend class SignalAwaiter;
  struct State {
    bool fired = false;
    std::vector<SignalAwaiter*> waiters;
  };
  std::shared_ptr<State> state_;
};

class SignalAwaiter {
 public:
  explicit SignalAwaiter(Signal signal) noexcept : signal_(std::move(signal)) {}
  SignalAwaiter(const SignalAwaiter&) = delete;
  SignalAwaiter& operator=(const SignalAwaiter&) = delete;
  // Unregisters when the waiting routine is stopped before the signal fired.
  ~SignalAwaiter();

  bool await_ready() const noexcept { return signal_.Fired(); }
  void await_suspend(detail::RoutineCoroutine routine);
  void await_resume() const noexcept {}

 private:
  friend class Signal;
  Signal signal_;
  RoutineScheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t ticket_ = 0;
  bool registered_ = false;
};

// Resumes in the first routine pass after `signal` fires; no suspension if it already fired.
// A signal that is dropped unfired leaves its waiter suspended until it is stopped.
inline SignalAwaiter WaitSignal(Signal signal) { return SignalAwaiter(std::move(signal)); }

}  // namespace engine
