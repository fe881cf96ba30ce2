#pragma once
// DependencyTask: the pending Firebase dependency check that
// FirebaseApp::CheckAndFixDependenciesAsync() starts, and ContinueWithOnMainThread, which runs
// a continuation with the finished check on the main thread.
//
// The check itself runs on a worker thread. It counts as finished at an end of frame on the
// main thread (after the frames services.json sets, see firebase_stand_in.h); the
// continuations then run there, in the order they were given. A check can end without a
// status (it failed or was cancelled): Result() then throws DependencyCheckFault.

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/firebase/dependency_status.h"

namespace platform::firebase {

namespace detail {
struct DependencyCheck;
}

// Thrown by Result() when the check ended without a status, or has not ended yet.
class DependencyCheckFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DependencyTask {
 public:
  // A task that belongs to no check: never completes.
  DependencyTask() = default;
  explicit DependencyTask(std::shared_ptr<detail::DependencyCheck> check);

  // Safe from any thread.
  bool IsCompleted() const;
  // Completed without a status.
  bool IsFaulted() const;
  // The status found; throws DependencyCheckFault when faulted or not completed.
  DependencyStatus Result() const;

 private:
  friend void ContinueWithOnMainThread(const DependencyTask& task,
                                       std::function<void(const DependencyTask&)> continuation);
  std::shared_ptr<detail::DependencyCheck> check_;
};

// Runs `continuation` on the main thread once `task` has completed: at the end of the frame on
// which it completes, or, when it has completed already, at the next end of frame. An
// exception escaping the continuation is logged as an error and goes no further.
void ContinueWithOnMainThread(const DependencyTask& task, std::function<void(const DependencyTask&)> continuation);

}  // namespace platform::firebase
