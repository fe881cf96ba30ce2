/*
 * Keeps one replaceable clock for the whole process and reads the engine's local time while that
 * clock is empty.
 */
#include "sdk/common/local_clock.h"

#include <utility>

namespace tavo {
namespace {
LocalClock& InstalledClock() {
  static LocalClock clock;
  return clock;
}
}  // namespace

engine::DateTime LocalNow() {
  const LocalClock& clock = InstalledClock();
  // Calling an empty std::function would throw std::bad_function_call, hence the test.
  return clock ? clock() : engine::LocalNow();
}

void SetLocalClock(LocalClock clock) { InstalledClock() = std::move(clock); }

}  // namespace tavo
