/*
 * Frees coroutine frames that were never handed to a scheduler, and connects signals to the
 * routines awaiting them. A suspending awaiter leaves its raw pointer in the signal's shared
 * state; firing turns each pointer into a slot and ticket queued on the scheduler. An awaiter
 * destroyed before that withdraws its pointer.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/routine_scheduler.h"

namespace engine {

namespace detail {

Routine RoutinePromise::get_return_object() noexcept {
  return Routine(RoutineCoroutine::from_promise(*this));
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (coroutine_) coroutine_.destroy();
    coroutine_ = std::exchange(other.coroutine_, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (coroutine_) coroutine_.destroy();
}

RoutineHandle::operator bool() const { return scheduler_ != nullptr && scheduler_->IsRunning(*this); }

Signal::Signal() : state_(std::make_shared<State>()) {}

bool Signal::Fired() const { return state_->fired; }

void Signal::Fire() {
  if (state_->fired) return;
  state_->fired = true;
  // Only queues the waiters: none resumes inside this call, so no awaiter goes away under us.
  const std::vector<SignalAwaiter*> waiters = std::move(state_->waiters);
  state_->waiters.clear();
  for (SignalAwaiter* waiter : waiters) {
    // The list no longer holds this awaiter, so its destructor has nothing to withdraw.
    waiter->registered_ = false;
    detail::WakeFromSignal(*waiter->scheduler_, waiter->slot_, waiter->ticket_);
  }
}

SignalAwaiter::~SignalAwaiter() {
  if (!registered_) return;
  auto& waiters = signal_.state_->waiters;
  const auto found = std::find(waiters.begin(), waiters.end(), this);
  if (found != waiters.end()) waiters.erase(found);
}

void SignalAwaiter::await_suspend(detail::RoutineCoroutine routine) {
  scheduler_ = routine.promise().scheduler;
  slot_ = routine.promise().slot;
  // Ending the routine advances its slot's ticket, so a wake-up already queued cannot resume a
  // later routine in the same slot.
  ticket_ = detail::SuspendOnSignal(routine);
  signal_.state_->waiters.push_back(this);
  registered_ = true;
}

}  // namespace engine
