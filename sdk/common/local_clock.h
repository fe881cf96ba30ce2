#pragma once
// The local wall clock the SDK reads (session start and end, the pre-permission popup's date):
// the system's, unless a test or a tool replaced it. Main thread only.

#include <functional>

#include "engine/core/culture.h"

namespace tavo {

using LocalClock = std::function<engine::DateTime()>;

// The local date and time now, from the installed clock.
engine::DateTime LocalNow();
// Installs a clock; an empty one brings back the system's.
void SetLocalClock(LocalClock clock);

}  // namespace tavo
