/*
 * Turns the stored window keys into a placement and back again. Loading starts from the struct's
 * defaults and replaces size, place and fullscreen flag in that order, each only once its values
 * pass a check. The caller gets a usable placement even when a value is refused, with at most one
 * problem described in the string.
 */
#include "app/window_memory.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/prefs/preference_store.h"

namespace app {

namespace {

// Handed to GetInt as the default, so a missing key can be told from a stored 0 or negative
// coordinate.
constexpr int32_t kUnset = std::numeric_limits<int32_t>::min();

}  // namespace

WindowPlacement LoadWindowPlacement(const engine::PreferenceStore& store, std::string& problem) {
  problem.clear();
  WindowPlacement placement;
  const std::string where = store.File().string();
  const int32_t width = store.GetInt(kWindowWidthKey, kUnset);
  const int32_t height = store.GetInt(kWindowHeightKey, kUnset);
  if (width != kUnset || height != kUnset) {
    // A lone width of 800 fails here too: the missing height reads as kUnset, far below
    // kMinWindowSide.
    const bool usable = width >= kMinWindowSide && width <= kMaxWindowSide && height >= kMinWindowSide &&
                        height <= kMaxWindowSide;
    if (usable) {
      placement.size = {width, height};
    } else {
      problem = fmt::format("{}: {} and {} hold {} x {}, not a window size from {} to {} points; the window opens at "
                            "{} x {}",
                            where, kWindowWidthKey, kWindowHeightKey, width == kUnset ? "nothing" : std::to_string(width),
                            height == kUnset ? "nothing" : std::to_string(height), kMinWindowSide, kMaxWindowSide,
                            placement.size.x, placement.size.y);
      // Place and fullscreen keys are not read after a bad size, so both keep their defaults.
      return placement;
    }
  }
  const int32_t x = store.GetInt(kWindowXKey, kUnset);
  const int32_t y = store.GetInt(kWindowYKey, kUnset);
  if ((x == kUnset) != (y == kUnset)) {
    problem = fmt::format("{}: {} is stored without {}; the window opens centred", where,
                          x == kUnset ? kWindowYKey : kWindowXKey, x == kUnset ? kWindowXKey : kWindowYKey);
  } else if (x != kUnset) {
    placement.position = glm::ivec2(x, y);
  }
  const int32_t fullscreen = store.GetInt(kWindowFullscreenKey, 0);
  if (fullscreen == 0 || fullscreen == 1) {
    // An earlier complaint about the place is kept; a bad flag then leaves fullscreen false
    // without a message.
    placement.fullscreen = fullscreen == 1;
  } else if (problem.empty()) {
    problem = fmt::format("{}: {} holds {}, not 0 or 1; the window opens as a window", where, kWindowFullscreenKey,
                          fullscreen);
  }
  return placement;
}

void SaveWindowPlacement(engine::PreferenceStore& store, const WindowPlacement& placement) {
  store.SetInt(kWindowWidthKey, placement.size.x);
  store.SetInt(kWindowHeightKey, placement.size.y);
  if (placement.position) {
    store.SetInt(kWindowXKey, placement.position->x);
    store.SetInt(kWindowYKey, placement.position->y);
  } else {
    // Coordinates left from an earlier save would otherwise be loaded as this window's place.
    store.DeleteKey(kWindowXKey);
    store.DeleteKey(kWindowYKey);
  }
  store.SetInt(kWindowFullscreenKey, placement.fullscreen ? 1 : 0);
}

}  // namespace app
