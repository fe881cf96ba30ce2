/*
 * Lets callers query a dependency check and attach continuations, and ends the check on the main
 * thread. The tasks of one check share its state through a shared_ptr, with a mutex guarding the
 * result and the waiting list. A continuation given before completion waits in that list until
 * CompleteCheck runs it; one given later goes through the main-thread queue.
 */
#include "platform/firebase/dependency_task.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"
#include "platform/firebase/dependency_check.h"
#include "platform/firebase/firebase_stand_in.h"

namespace platform::firebase {
namespace {

// The status is copied under the lock, which is released before the continuation runs: a
// continuation that calls Result() locks the same non-recursive mutex and would otherwise
// deadlock. Catching everything lets the remaining continuations in CompleteCheck still run.
void RunContinuation(const std::shared_ptr<detail::DependencyCheck>& check,
                     const std::function<void(const DependencyTask&)>& continuation) {
  std::optional<DependencyStatus> status;
  {
    std::lock_guard lock(check->mutex);
    status = check->status;
  }
  Recorder().RecordCallback("DependencyCheckContinuation",
                            Json{{"status", status ? Json(std::string(ToName(*status))) : Json(nullptr)}});
  try {
    continuation(DependencyTask(check));
  } catch (const std::exception& e) {
    engine::log::Error(engine::Format("[Firebase] The continuation of the dependency check threw: {0}", e.what()));
  } catch (...) {
    engine::log::Error("[Firebase] The continuation of the dependency check threw an unknown exception.");
  }
}

}  // namespace

DependencyTask::DependencyTask(std::shared_ptr<detail::DependencyCheck> check) : check_(std::move(check)) {}

bool DependencyTask::IsCompleted() const {
  if (!check_) return false;
  std::lock_guard lock(check_->mutex);
  return check_->completed;
}

bool DependencyTask::IsFaulted() const {
  if (!check_) return false;
  std::lock_guard lock(check_->mutex);
  // A running check has no status either, so completed must be tested too, or a pending check
  // would look faulted.
  return check_->completed && !check_->status.has_value();
}

DependencyStatus DependencyTask::Result() const {
  if (!check_) throw DependencyCheckFault("The dependency task belongs to no check.");
  std::lock_guard lock(check_->mutex);
  if (!check_->completed) throw DependencyCheckFault("The dependency check has not completed yet.");
  if (!check_->status) throw DependencyCheckFault("The dependency check ended without a result.");
  return *check_->status;
}

void ContinueWithOnMainThread(const DependencyTask& task, std::function<void(const DependencyTask&)> continuation) {
  Recorder().RecordCall("ContinueWithOnMainThread", Json::object());
  const auto& check = task.check_;
  if (!check || !continuation) return;
  std::unique_lock lock(check->mutex);
  // Test and push share one lock. Otherwise CompleteCheck could empty the list between them and
  // this continuation would never run.
  if (!check->completed) {
    check->continuations.push_back(std::move(continuation));
    return;
  }
  lock.unlock();
  // Queued even though the result is ready, so the continuation does not run inside this call. The
  // captured shared_ptr keeps the check alive until then.
  DeliverOnMainThread(0, [check, continuation = std::move(continuation)] { RunContinuation(check, continuation); });
}

namespace detail {

void CompleteCheck(const std::shared_ptr<DependencyCheck>& check) {
  // The worker writes found without the mutex, so joining must come before reading it. The
  // joinable test matters because joining a thread that was never started or is already joined
  // throws.
  if (check->worker.joinable()) check->worker.join();
  std::vector<std::function<void(const DependencyTask&)>> continuations;
  {
    std::lock_guard lock(check->mutex);
    check->completed = true;
    check->status = check->found;
    // Swapping lets the continuations run unlocked. One that attaches another finds completed set,
    // so the new one is queued rather than added to the list.
    continuations.swap(check->continuations);
  }
  for (const auto& continuation : continuations) RunContinuation(check, continuation);
}

}  // namespace detail
}  // namespace platform::firebase
