#pragma once
// MotionSetting: the player's "Reduce motion" choice, kept in the preference store so that it
// holds across runs and launches (the scene is loaded again after every run, and a player who
// needs the camera still should not have to ask again each level). Off when never set.
//
// Runs:    nothing of its own; read when the camera would shake, written by the settings dialog.
// Touches: the preference store's reduceMotionKey (1 on, 0 off).
// Ends:    no routines, no tweens.
// Faults:  an engine without a preference store is a script error, as for the money; a stored
//          value other than 0 reads as on.

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

class MotionSetting {
 public:
  static constexpr std::string_view reduceMotionKey = "tornado-reduce-motion";

  static bool ReduceMotion(engine::Engine& engine);
  static void SetReduceMotion(engine::Engine& engine, bool reduce);
};

}  // namespace game
