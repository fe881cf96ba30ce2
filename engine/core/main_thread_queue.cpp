/*
 * Collects callables under a mutex and runs them in batches, logging a std::exception from one so
 * that the rest still run.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    // The lock covers only the swap, so running work can call Post without deadlocking.
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      log::Error(std::string("Exception in main-thread work: ") + e.what());
    }
  }
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
