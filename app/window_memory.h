#pragma once
// The window's size, place and fullscreen state between launches, kept in the preference store
// under keys of the app's own ("tornado-app-window-..."), apart from the game's:
//
//   std::string problem;
//   app::WindowPlacement placement = app::LoadWindowPlacement(store, problem);  // defaults when none
//   if (!problem.empty()) warn(problem);
//   ...the window opens there; as the app quits:
//   app::SaveWindowPlacement(store, placement);
//
// Size is in window points. A stored value out of range (a size below 200 or above 16384
// points, a fullscreen flag other than 0 or 1, a place without both coordinates) is not used:
// the window opens at its default size, centred, and `problem` says which key held what.

#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class PreferenceStore;
}

namespace app {

struct WindowPlacement {
  glm::ivec2 size{540, 960};
  std::optional<glm::ivec2> position;  // none: centred
  bool fullscreen = false;
};

inline constexpr const char* kWindowWidthKey = "tornado-app-window-width";
inline constexpr const char* kWindowHeightKey = "tornado-app-window-height";
inline constexpr const char* kWindowXKey = "tornado-app-window-x";
inline constexpr const char* kWindowYKey = "tornado-app-window-y";
inline constexpr const char* kWindowFullscreenKey = "tornado-app-window-fullscreen";

inline constexpr int kMinWindowSide = 200;
inline constexpr int kMaxWindowSide = 16384;

WindowPlacement LoadWindowPlacement(const engine::PreferenceStore& store, std::string& problem);
void SaveWindowPlacement(engine::PreferenceStore& store, const WindowPlacement& placement);

}  // namespace app
