/*
 * Numbers cast slots from one process-wide atomic counter, where only uniqueness matters.
 */
#include "engine/core/component_cast.h"

#include <atomic>

namespace engine::detail {

int NewCastSlot() {
  static std::atomic<int> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
