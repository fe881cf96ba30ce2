#pragma once
// Work posted from any thread, run on the main thread at the end of a frame, in posting order.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // Safe from any thread.
  void Post(std::function<void()> work);
  // Main thread: runs what was posted before this call; work posted meanwhile waits a frame.
  void RunPending();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
