#pragma once
// The state one dependency check shares between its worker thread, the main thread and the
// tasks handed out for it. Private to the Firebase stand-in.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/firebase/dependency_status.h"

namespace platform::firebase {

class DependencyTask;

namespace detail {

struct DependencyCheck {
  mutable std::mutex mutex;
  bool completed = false;                         // guarded by mutex
  std::optional<DependencyStatus> status;         // guarded by mutex; none = no result
  std::vector<std::function<void(const DependencyTask&)>> continuations;  // guarded by mutex
  std::optional<DependencyStatus> found;          // written by the worker, read after joining it
  // Last, so that it is joined before the fields above are destroyed.
  std::jthread worker;
};

// Main thread: joins the worker, marks the check completed and runs its continuations.
void CompleteCheck(const std::shared_ptr<DependencyCheck>& check);

}  // namespace detail
}  // namespace platform::firebase
