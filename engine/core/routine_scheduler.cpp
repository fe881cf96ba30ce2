#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <exception>
#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The scheduler of the innermost routine step (or predicate poll) under way, if any.
RoutineScheduler* g_currentScheduler = nullptr;

}  // namespace

// Marks a slot's step (or predicate poll) as under way for as long as it lives.
class RoutineScheduler::ActiveScope {
 public:
  ActiveScope(RoutineScheduler& scheduler, uint32_t slot)
      : scheduler_(scheduler), step_{slot, scheduler.active_}, outerScheduler_(g_currentScheduler) {
    scheduler_.active_ = &step_;
    g_currentScheduler = &scheduler_;
  }
  ~ActiveScope() {
    scheduler_.active_ = step_.outer;
    g_currentScheduler = outerScheduler_;
  }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

 private:
  RoutineScheduler& scheduler_;
  ActiveStep step_;
  RoutineScheduler* outerScheduler_;
};

// Holds back the waiters of ended routines until a group of stops is complete.
class RoutineScheduler::Batch {
 public:
  explicit Batch(RoutineScheduler& scheduler) : scheduler_(scheduler) { ++scheduler_.batchDepth_; }
  ~Batch() {
    --scheduler_.batchDepth_;
    scheduler_.ResumeWaitersIfIdle();
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  RoutineScheduler& scheduler_;
};

RoutineOwner::~RoutineOwner() {
  if (routineSlots_.empty() || routineScheduler_ == nullptr) return;
  log::Error(fmt::format(
      "A routine owner was destroyed with {} routine(s) still running; they are stopped now, "
      "but the engine must stop them before destroying their owner",
      routineSlots_.size()));
  routineScheduler_->StopAllOf(*this, false);
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  shuttingDown_ = true;
  for (uint32_t slot = 0; slot < hot_.size(); ++slot) {
    if (cold_[slot].state == SlotState::Running || cold_[slot].state == SlotState::Stopping) {
      EndSlot(slot, nullptr);
    }
  }
}

// ---- Starting and stopping

RoutineHandle RoutineScheduler::Start(RoutineOwner& owner, Routine routine) {
  return StartOwned(owner, std::move(routine), nullptr);
}

RoutineHandle RoutineScheduler::StartOwned(RoutineOwner& owner, Routine routine,
                                           std::unique_ptr<KeptClosure> closure) {
  if (!routine || shuttingDown_ || !owner.CanRunRoutines()) return {};
  if (owner.routineScheduler_ != nullptr && owner.routineScheduler_ != this) {
    log::Error("Cannot start a routine of " + owner.RoutineOwnerName() +
               ": its other routines run on another scheduler");
    return {};
  }
  const uint32_t slot = AllocateSlot();
  const detail::RoutineCoroutine coroutine = routine.Release();
  coroutine.promise().scheduler = this;
  coroutine.promise().slot = slot;
  hot_[slot].coroutine = coroutine;
  cold_[slot].state = SlotState::Running;
  cold_[slot].closure = std::move(closure);
  LinkOwner(owner, slot);
  ++runningCount_;
  const RoutineHandle handle(this, slot, hot_[slot].generation);
  Resume(slot);
  return handle;
}

uint32_t RoutineScheduler::AllocateSlot() {
  if (!freeSlots_.empty()) {
    const uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  hot_.emplace_back();
  cold_.emplace_back();
  return static_cast<uint32_t>(hot_.size() - 1);
}

void RoutineScheduler::LinkOwner(RoutineOwner& owner, uint32_t slot) {
  owner.routineScheduler_ = this;
  cold_[slot].owner = &owner;
  cold_[slot].ownerIndex = static_cast<uint32_t>(owner.routineSlots_.size());
  owner.routineSlots_.push_back(slot);
}

void RoutineScheduler::UnlinkOwner(uint32_t slot) {
  RoutineOwner* owner = cold_[slot].owner;
  if (owner == nullptr) return;
  auto& slots = owner->routineSlots_;
  const uint32_t index = cold_[slot].ownerIndex;
  const uint32_t moved = slots.back();
  slots[index] = moved;
  cold_[moved].ownerIndex = index;
  slots.pop_back();
  if (slots.empty()) owner->routineScheduler_ = nullptr;
  cold_[slot].owner = nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  // A slot's generation moves on when its routine ends, so an old handle never matches again.
  return handle.scheduler_ == this && handle.slot_ < hot_.size() &&
         hot_[handle.slot_].generation == handle.generation_;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Batch batch(*this);
  StopSlot(handle.slot_, true);
}

void RoutineScheduler::StopAll(RoutineOwner& owner) { StopAllOf(owner, true); }

void RoutineScheduler::StopAllOf(RoutineOwner& owner, bool ownerAlive) {
  if (owner.routineScheduler_ != this) return;
  Batch batch(*this);
  // Each stop unlinks its slot; a routine a destructor starts here meanwhile is stopped too.
  while (!owner.routineSlots_.empty()) StopSlot(owner.routineSlots_.back(), ownerAlive);
}

bool RoutineScheduler::OnCallStack(uint32_t slot) const {
  for (const ActiveStep* step = active_; step != nullptr; step = step->outer) {
    if (step->slot == slot) return true;
  }
  return false;
}

void RoutineScheduler::BumpGeneration(uint32_t slot) {
  uint32_t& generation = hot_[slot].generation;
  if (++generation == 0) generation = 1;
}

void RoutineScheduler::StopSlot(uint32_t slot, bool ownerAlive) {
  if (!OnCallStack(slot)) {
    EndSlot(slot, nullptr);
    return;
  }
  // Its step is under way: the frame cannot go now. It ends when that step returns to Resume;
  // from now on the handle tests false and the owner no longer lists it.
  std::string ownerName = ownerAlive ? OwnerNameOf(slot) : std::string("a destroyed owner");
  cold_[slot].stoppedOwnerName = std::move(ownerName);
  cold_[slot].state = SlotState::Stopping;
  --runningCount_;
  BumpGeneration(slot);
  UnlinkOwner(slot);
}

void RoutineScheduler::EndSlot(uint32_t slot, std::exception_ptr fault) {
  if (fault) LogFault(slot, fault);
  if (cold_[slot].state == SlotState::Running) {
    --runningCount_;
    BumpGeneration(slot);
  }
  cold_[slot].state = SlotState::Ending;
  UnlinkOwner(slot);
  std::vector<Entry> waiters = std::move(cold_[slot].waiters);
  cold_[slot].waiters.clear();
  std::unique_ptr<KeptClosure> closure = std::move(cold_[slot].closure);
  const detail::RoutineCoroutine coroutine = std::exchange(hot_[slot].coroutine, nullptr);
  ++hot_[slot].ticket;  // retires whatever entry the routine still has in a queue

  // The frame's locals run their destructors here and may call back into the scheduler
  // (stop, start): nothing above is held by reference across these two lines.
  coroutine.destroy();
  closure.reset();

  ready_.insert(ready_.end(), waiters.begin(), waiters.end());
  cold_[slot].state = SlotState::Free;
  cold_[slot].stoppedOwnerName.clear();
  freeSlots_.push_back(slot);
}

std::string RoutineScheduler::OwnerNameOf(uint32_t slot) const {
  const ColdSlot& cold = cold_[slot];
  return cold.owner != nullptr ? cold.owner->RoutineOwnerName() : cold.stoppedOwnerName;
}

void RoutineScheduler::LogFault(uint32_t slot, const std::exception_ptr& fault) const {
  std::string what;
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  log::Error("Exception in routine of " + OwnerNameOf(slot) + ": " + what);
}

// ---- Resuming

void RoutineScheduler::Resume(uint32_t slot) {
  const detail::RoutineCoroutine coroutine = hot_[slot].coroutine;
  const uint32_t generation = hot_[slot].generation;
  {
    ActiveScope scope(*this, slot);
    coroutine.resume();
  }
  // hot_ may have grown during the step (a routine started there): index it afresh.
  if (coroutine.done()) {
    EndSlot(slot, coroutine.promise().exception);
  } else if (hot_[slot].generation != generation) {
    EndSlot(slot, nullptr);  // stopped during its own step
  }
  if (!ready_.empty()) ResumeWaitersIfIdle();
}

void RoutineScheduler::ResumeWaitersIfIdle() {
  if (active_ != nullptr || batchDepth_ > 0 || shuttingDown_ || ready_.empty()) return;
  // Resumed one after another from here, never nested in each other: a chain of routines
  // that each wait for the previous one unwinds in a loop, not on the stack.
  ++batchDepth_;
  for (size_t i = 0; i < ready_.size(); ++i) {
    const Entry entry = ready_[i];
    if (Matches(entry.slot, entry.ticket)) Resume(entry.slot);
  }
  ready_.clear();
  --batchDepth_;
}

template <bool kPrefetch, typename Entries>
void RoutineScheduler::ResumeEntries(const Entries& list) {
  // Timers come due in no useful order of slots and frames: fetch those a few entries ahead, so
  // that the misses overlap instead of stalling each resume in turn. Lists in suspend order
  // mostly follow memory order, which the hardware prefetcher already handles.
  constexpr size_t kSlotAhead = 8, kFrameAhead = 4;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (kPrefetch && i + kSlotAhead < count) __builtin_prefetch(&hot_[list[i + kSlotAhead].slot]);
    if (kPrefetch && i + kFrameAhead < count) {
      const auto* frame = static_cast<const char*>(hot_[list[i + kFrameAhead].slot].coroutine.address());
      if (frame != nullptr) {
        __builtin_prefetch(frame);
        __builtin_prefetch(frame + 64);
      }
    }
    const auto& entry = list[i];
    if (Matches(entry.slot, entry.ticket)) Resume(entry.slot);
  }
}

void RoutineScheduler::ResumeList(detail::RoutineQueue<Entry>& list) {
  ResumeEntries<false>(list);
  list.clear();
}

void RoutineScheduler::ResumeTimers(detail::RoutineTimerWheel& wheel, double now) {
  wheel.CollectDue(now, dueTimers_);
  ResumeEntries<true>(dueTimers_);
  dueTimers_.clear();
}

void RoutineScheduler::PollConditions() {
  for (const ConditionEntry& entry : conditions_) {
    if (!Matches(entry.slot, entry.ticket)) continue;
    const uint32_t generation = hot_[entry.slot].generation;
    bool holds = false;
    std::exception_ptr fault;
    {
      ActiveScope scope(*this, entry.slot);
      try {
        holds = entry.poll(entry.awaiter);
      } catch (...) {
        fault = std::current_exception();
      }
    }
    if (fault || hot_[entry.slot].generation != generation) {
      EndSlot(entry.slot, fault);  // faulted, or stopped by its own predicate
    } else if (holds) {
      Resume(entry.slot);
    } else {
      conditionsIncoming_.push_back(entry);
    }
    ResumeWaitersIfIdle();  // a predicate may have stopped some other routine
  }
  conditions_.clear();
}

bool RoutineScheduler::EnterPhase(const char* phase) {
  if (inPhase_ || active_ != nullptr) {
    log::Error(fmt::format("[ROUTINES] RoutineScheduler::{} called while routines are being resumed; ignored", phase));
    return false;
  }
  return true;
}

void RoutineScheduler::BeginFrame(double scaledDelta, double unscaledDelta) {
  if (!EnterPhase("BeginFrame")) return;
  // std::max(0.0, NaN) is 0: a broken delta stops the clock instead of poisoning it.
  gameTime_ += std::max(0.0, scaledDelta);
  realTime_ += std::max(0.0, unscaledDelta);
  nextFrame_.Append(nextFrameIncoming_);
  conditions_.Append(conditionsIncoming_);
}

void RoutineScheduler::ResumePhysicsStep() {
  if (!EnterPhase("ResumePhysicsStep")) return;
  inPhase_ = true;
  physicsStep_.Append(physicsStepIncoming_);
  ResumeList(physicsStep_);
  inPhase_ = false;
}

void RoutineScheduler::ResumeFrame() {
  if (!EnterPhase("ResumeFrame")) return;
  inPhase_ = true;
  ResumeTimers(gameTimers_, gameTime_);
  ResumeTimers(realTimers_, realTime_);
  ResumeList(nextFrame_);
  PollConditions();
  signaled_.Append(signaledIncoming_);
  ResumeList(signaled_);
  inPhase_ = false;
}

void RoutineScheduler::ResumeEndOfFrame() {
  if (!EnterPhase("ResumeEndOfFrame")) return;
  inPhase_ = true;
  endOfFrame_.Append(endOfFrameIncoming_);
  ResumeList(endOfFrame_);
  inPhase_ = false;
}

// ---- Debugging

std::string RoutineScheduler::DebugDump() const {
  std::vector<std::string> waits(hot_.size());
  auto mark = [&](const auto& entries, const char* what) {
    for (const auto& entry : entries) {
      if (Matches(entry.slot, entry.ticket)) waits[entry.slot] = what;
    }
  };
  mark(nextFrame_, "next frame");
  mark(nextFrameIncoming_, "next frame");
  mark(endOfFrame_, "end of frame");
  mark(endOfFrameIncoming_, "end of frame");
  mark(physicsStep_, "physics step");
  mark(physicsStepIncoming_, "physics step");
  mark(conditions_, "condition");
  mark(conditionsIncoming_, "condition");
  mark(signaled_, "signal (fired)");
  mark(signaledIncoming_, "signal (fired)");
  gameTimers_.ForEach([&](const auto& entry) {
    if (Matches(entry.slot, entry.ticket)) waits[entry.slot] = fmt::format("game time {}", entry.wake);
  });
  realTimers_.ForEach([&](const auto& entry) {
    if (Matches(entry.slot, entry.ticket)) waits[entry.slot] = fmt::format("real time {}", entry.wake);
  });
  for (uint32_t slot = 0; slot < cold_.size(); ++slot) {
    for (const Entry& waiter : cold_[slot].waiters) {
      if (Matches(waiter.slot, waiter.ticket)) waits[waiter.slot] = fmt::format("routine in slot {}", slot);
    }
  }

  std::string dump = fmt::format("{} routine(s) running, game time {}, real time {}\n", runningCount_,
                                 gameTime_, realTime_);
  for (uint32_t slot = 0; slot < cold_.size(); ++slot) {
    const ColdSlot& cold = cold_[slot];
    if (cold.state != SlotState::Running && cold.state != SlotState::Stopping) continue;
    const bool onStack = OnCallStack(slot);
    dump += fmt::format("  slot {} of {}: {}{}\n", slot, OwnerNameOf(slot),
                        onStack ? "running its step"
                                : (waits[slot].empty() ? "suspended (signal or other)" : "waits for " + waits[slot]),
                        cold.state == SlotState::Stopping ? ", stopped" : "");
  }
  return dump;
}

// ---- The current routine

RoutineScheduler& CurrentScheduler() {
  if (g_currentScheduler == nullptr) {
    log::Error("[ROUTINES] CurrentScheduler() called outside a routine step");
    assert(false && "CurrentScheduler() called outside a routine step");
    std::abort();
  }
  return *g_currentScheduler;
}

RoutineHandle CurrentRoutine() {
  RoutineScheduler* scheduler = g_currentScheduler;
  if (scheduler == nullptr || scheduler->active_ == nullptr) return {};
  const uint32_t slot = scheduler->active_->slot;
  if (scheduler->cold_[slot].state != RoutineScheduler::SlotState::Running) return {};
  return RoutineHandle(scheduler, slot, scheduler->hot_[slot].generation);
}

RoutineHandle StartChild(Routine routine) {
  RoutineScheduler* scheduler = g_currentScheduler;
  if (scheduler == nullptr || scheduler->active_ == nullptr) {
    log::Error("[ROUTINES] StartChild called outside a routine step; the routine is dropped");
    return {};
  }
  // A routine stopped during its step has no owner any more and starts nothing.
  RoutineOwner* owner = scheduler->cold_[scheduler->active_->slot].owner;
  if (owner == nullptr) return {};
  return scheduler->Start(*owner, std::move(routine));
}

// ---- What the awaitables ask

namespace detail {

void SuspendNextFrame(RoutineCoroutine routine) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  scheduler.nextFrameIncoming_.push_back({promise.slot, scheduler.NextTicket(promise.slot)});
}

void SuspendEndOfFrame(RoutineCoroutine routine) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  scheduler.endOfFrameIncoming_.push_back({promise.slot, scheduler.NextTicket(promise.slot)});
}

void SuspendPhysicsStep(RoutineCoroutine routine) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  scheduler.physicsStepIncoming_.push_back({promise.slot, scheduler.NextTicket(promise.slot)});
}

void SuspendSeconds(RoutineCoroutine routine, double seconds, bool realTime) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  const double now = realTime ? scheduler.realTime_ : scheduler.gameTime_;
  const double wake = now + seconds;
  // A wait too short to move the clock (or not positive, or NaN) is a wait for the next frame.
  if (!(seconds > 0.0) || !(wake > now)) {
    SuspendNextFrame(routine);
    return;
  }
  auto& wheel = realTime ? scheduler.realTimers_ : scheduler.gameTimers_;
  wheel.Add({promise.slot, scheduler.NextTicket(promise.slot), wake});
}

void SuspendUntil(RoutineCoroutine routine, bool (*poll)(void*), void* awaiter) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  scheduler.conditionsIncoming_.push_back({promise.slot, scheduler.NextTicket(promise.slot), poll, awaiter});
}

bool SuspendOnRoutine(RoutineCoroutine routine, const RoutineHandle& target) {
  RoutinePromise& promise = routine.promise();
  RoutineScheduler& scheduler = *promise.scheduler;
  if (!scheduler.IsRunning(target)) return false;
  const uint32_t ticket = scheduler.NextTicket(promise.slot);
  scheduler.cold_[target.slot_].waiters.push_back({promise.slot, ticket});
  return true;
}

uint32_t SuspendOnSignal(RoutineCoroutine routine) {
  RoutinePromise& promise = routine.promise();
  return promise.scheduler->NextTicket(promise.slot);
}

void WakeFromSignal(RoutineScheduler& scheduler, uint32_t slot, uint32_t ticket) {
  scheduler.signaledIncoming_.push_back({slot, ticket});
}

}  // namespace detail

}  // namespace engine
