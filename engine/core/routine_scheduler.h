#pragma once
// The routine scheduler: owns every started routine and resumes each from the frame phase it
// waits for. The engine loop calls the phases, in this order, each frame:
//
//   BeginFrame(scaled, unscaled)   advance game and real time; last frame's next-frame and
//                                  condition waits become due
//   ResumePhysicsStep()            once per physics step that runs (none at time scale 0)
//   ResumeFrame()                  after the per-frame calls: scaled timers in wake order (to
//                                  1/256 s), real timers, next-frame waits in the order they
//                                  were made, conditions (polled once a frame), fired signals
//   ResumeEndOfFrame()             after drawing
//
// A wait made while a phase is being walked lands in the next round of that phase, so no
// routine runs twice in one phase. When a routine ends (returns, faults or is stopped), the
// routines waiting on it resume right after, in that same frame.
//
// Stopping is safe anywhere: a suspended routine's frame is destroyed at once without being
// resumed (its locals' destructors run); a routine that is on the call stack (stopping itself,
// or a parent whose child stops it) only ends when its current step returns.
//
// An exception escaping a routine step or a polled `WaitUntil` predicate ends that routine and
// logs "Exception in routine of <owner>: <what>"; the frame goes on.
//
// Single-threaded: every call comes from the main thread.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/routine_owner.h"
#include "engine/core/routine_timer_wheel.h"

namespace engine {

namespace detail {

// The scheduler's wait queues: a growable array of small entries whose append is one compare
// and one store. (With std::vector the inlined growth path made every suspend save six
// registers.) Entries are only appended, read in order and cleared as a whole.
template <typename T>
class RoutineQueue {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  RoutineQueue() = default;
  RoutineQueue(const RoutineQueue&) = delete;
  RoutineQueue& operator=(const RoutineQueue&) = delete;

  void push_back(const T& value) {
    if (size_ == capacity_) [[unlikely]] Grow();
    data_[size_++] = value;
  }
  // Moves every entry of `from` to the end of this queue.
  void Append(RoutineQueue& from) {
    if (size_ == 0) {
      std::swap(data_, from.data_);
      std::swap(capacity_, from.capacity_);
      std::swap(size_, from.size_);
      return;
    }
    for (size_t i = 0; i < from.size_; ++i) push_back(from.data_[i]);
    from.size_ = 0;
  }
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const { return data_[i]; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + size_; }

 private:
  [[gnu::noinline]] void Grow() {
    const size_t capacity = capacity_ < 32 ? 64 : capacity_ * 2;
    std::unique_ptr<T[]> grown(new T[capacity]);
    std::copy(begin(), end(), grown.get());
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace detail

class RoutineScheduler {
 public:
  RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  // Destroys every routine left, unresumed.
  ~RoutineScheduler();

  // Runs the routine's first step at once, inside this call; the returned handle is already
  // valid during that step. A null handle when `routine` is empty or the owner cannot run
  // routines (the routine is then freed unrun); an ended handle when the first step finished it.
  RoutineHandle Start(RoutineOwner& owner, Routine routine);
  // Starts `function()` (a lambda that is a routine) and keeps the closure alive as long as the
  // routine runs: a capturing lambda's frame refers to its closure.
  template <typename Function>
    requires(!std::same_as<std::remove_cvref_t<Function>, Routine> &&
             std::same_as<std::invoke_result_t<std::remove_cvref_t<Function>&>, Routine>)
  RoutineHandle Start(RoutineOwner& owner, Function&& function);

  // Ends the routine; nothing for a null, ended or foreign handle.
  void Stop(RoutineHandle handle);
  // Ends every routine of `owner`. The engine calls it when the owner is deactivated or
  // destroyed, before the owner's own destructor runs.
  void StopAll(RoutineOwner& owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const { return runningCount_; }

  void BeginFrame(double scaledDelta, double unscaledDelta);
  void ResumePhysicsStep();
  void ResumeFrame();
  void ResumeEndOfFrame();

  // Seconds since the scheduler was made: game time (scaled) and real time (unscaled).
  double GameTime() const { return gameTime_; }
  double RealTime() const { return realTime_; }

  // One line per running routine: slot, owner and what it waits for. For debugging.
  std::string DebugDump() const;

 private:
  friend void detail::SuspendNextFrame(detail::RoutineCoroutine);
  friend void detail::SuspendEndOfFrame(detail::RoutineCoroutine);
  friend void detail::SuspendPhysicsStep(detail::RoutineCoroutine);
  friend void detail::SuspendSeconds(detail::RoutineCoroutine, double, bool);
  friend void detail::SuspendUntil(detail::RoutineCoroutine, bool (*)(void*), void*);
  friend bool detail::SuspendOnRoutine(detail::RoutineCoroutine, const RoutineHandle&);
  friend uint32_t detail::SuspendOnSignal(detail::RoutineCoroutine);
  friend void detail::WakeFromSignal(RoutineScheduler&, uint32_t, uint32_t);
  friend RoutineScheduler& CurrentScheduler();
  friend RoutineHandle CurrentRoutine();
  friend RoutineHandle StartChild(Routine);
  friend class RoutineOwner;

  // A closure kept alive for a lambda routine.
  struct KeptClosure {
    virtual ~KeptClosure() = default;
  };
  template <typename Function>
  struct KeptFunction final : KeptClosure {
    explicit KeptFunction(Function&& f) : function(std::forward<Function>(f)) {}
    std::remove_cvref_t<Function> function;
  };

  // A place in a queue: valid only while the slot's ticket still equals `ticket`. Every wait
  // takes a new ticket and every end retires the slot's, so stale entries are skipped in O(1)
  // and no queue is ever edited when a routine ends.
  struct Entry {
    uint32_t slot;
    uint32_t ticket;
  };
  struct ConditionEntry {
    uint32_t slot;
    uint32_t ticket;
    bool (*poll)(void*);
    void* awaiter;  // lives in the waiting routine's frame while the ticket matches
  };
  enum class SlotState : uint8_t { Free, Running, Stopping, Ending };
  // What a resume reads, kept apart from the rest.
  struct HotSlot {
    detail::RoutineCoroutine coroutine;
    uint32_t generation = 1;  // a handle is live while this matches; bumped when the routine ends
    uint32_t ticket = 0;
  };
  struct ColdSlot {
    SlotState state = SlotState::Free;
    RoutineOwner* owner = nullptr;  // null once unlinked
    uint32_t ownerIndex = 0;        // index in owner->routineSlots_
    std::vector<Entry> waiters;     // routines waiting for this one to end
    std::unique_ptr<KeptClosure> closure;
    std::string stoppedOwnerName;   // for a routine stopped while on the call stack
  };
  // The routine steps and predicate polls under way, innermost first.
  struct ActiveStep {
    uint32_t slot;
    ActiveStep* outer;
  };
  class ActiveScope;
  class Batch;

  RoutineHandle StartOwned(RoutineOwner& owner, Routine routine, std::unique_ptr<KeptClosure> closure);
  uint32_t AllocateSlot();
  void LinkOwner(RoutineOwner& owner, uint32_t slot);
  void UnlinkOwner(uint32_t slot);
  bool OnCallStack(uint32_t slot) const;
  // `ownerAlive` false: called from the owner's destructor, where its name is out of reach.
  void StopAllOf(RoutineOwner& owner, bool ownerAlive);
  void StopSlot(uint32_t slot, bool ownerAlive);
  void Resume(uint32_t slot);
  template <bool kPrefetch, typename Entries>
  void ResumeEntries(const Entries& list);  // the walked list is not changed meanwhile
  void ResumeList(detail::RoutineQueue<Entry>& list);
  void ResumeTimers(detail::RoutineTimerWheel& wheel, double now);
  void PollConditions();
  // Frees the slot of a routine that is not on the call stack, destroying its frame.
  void EndSlot(uint32_t slot, std::exception_ptr fault);
  void LogFault(uint32_t slot, const std::exception_ptr& fault) const;
  void ResumeWaitersIfIdle();
  bool EnterPhase(const char* phase);
  void BumpGeneration(uint32_t slot);
  std::string OwnerNameOf(uint32_t slot) const;
  uint32_t NextTicket(uint32_t slot) { return ++hot_[slot].ticket; }
  bool Matches(uint32_t slot, uint32_t ticket) const { return hot_[slot].ticket == ticket; }

  std::vector<HotSlot> hot_;
  std::vector<ColdSlot> cold_;
  std::vector<uint32_t> freeSlots_;
  size_t runningCount_ = 0;

  double gameTime_ = 0.0;
  double realTime_ = 0.0;

  // Double buffers: waits land in the "incoming" list while the other one is walked.
  detail::RoutineQueue<Entry> nextFrame_, nextFrameIncoming_;
  detail::RoutineQueue<Entry> endOfFrame_, endOfFrameIncoming_;
  detail::RoutineQueue<Entry> physicsStep_, physicsStepIncoming_;
  detail::RoutineQueue<ConditionEntry> conditions_, conditionsIncoming_;
  detail::RoutineQueue<Entry> signaled_, signaledIncoming_;
  detail::RoutineTimerWheel gameTimers_, realTimers_;
  std::vector<detail::RoutineTimerWheel::Entry> dueTimers_;
  // Waiters of ended routines, resumed as soon as no step is under way.
  std::vector<Entry> ready_;

  ActiveStep* active_ = nullptr;
  int batchDepth_ = 0;     // > 0 holds back resuming `ready_`
  bool inPhase_ = false;   // a frame phase is being walked
  bool shuttingDown_ = false;
};

template <typename Function>
  requires(!std::same_as<std::remove_cvref_t<Function>, Routine> &&
           std::same_as<std::invoke_result_t<std::remove_cvref_t<Function>&>, Routine>)
RoutineHandle RoutineScheduler::Start(RoutineOwner& owner, Function&& function) {
  if (!owner.CanRunRoutines()) return {};
  auto kept = std::make_unique<KeptFunction<Function>>(std::forward<Function>(function));
  Routine routine = kept->function();
  return StartOwned(owner, std::move(routine), std::move(kept));
}

}  // namespace engine
