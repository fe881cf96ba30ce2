#pragma once
// ScriptedInput: timed pointer and key events from a JSON file, for headless runs and tests.
// It drives the input module exactly as the window would.
//
//   {"events": [
//     {"frame": 60, "type": "down", "x": 270, "y": 480},
//     {"time": 1.25, "type": "drag", "x": 300, "y": 480},
//     {"frame": 90, "type": "up"},
//     {"frame": 70, "type": "key", "key": "Space", "down": true}
//   ]}
//
// Each event gives either "frame" (the engine's frame count, the first frame being 1) or
// "time" (unscaled seconds since the start). It is delivered in the first frame whose count
// or unscaled time has reached it; events due in the same frame keep the file's order.
// Types: "down", "drag" and "up" move a pointer to "x", "y" (drawable pixels, origin
// bottom-left; "up" may leave them out to release where the pointer is). The pointer is the
// mouse (its "button", 0 unless given) or, with "finger": id, a touch. "key" presses
// ("down": true) or releases ("down": false) the "key" named (Space, LeftShift, ...).
//
// A file that cannot be read or holds a bad entry is refused as a whole: each fault is logged
// as an error naming the file, the JSON path of the entry's field and what was expected.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

class ScriptedInput : public InputSource {
 public:
  // Null when the file cannot be read or is not a valid script (faults logged).
  [[nodiscard]] static std::unique_ptr<ScriptedInput> Load(const std::filesystem::path& file);
  // The same from text; `sourceName` names it in error lines.
  [[nodiscard]] static std::unique_ptr<ScriptedInput> Parse(std::string_view json, std::string_view sourceName);

  void Poll(const Time& time, std::vector<render::PlatformEvent>& out) override;
  bool Finished() const override;
  // Events not yet delivered.
  size_t Remaining() const;

  // One parsed event of the file.
  struct Entry {
    bool byFrame = true;
    std::int64_t frame = 0;
    double time = 0.0;
    size_t order = 0;                 // place in the file
    bool keepPosition = false;        // an "up" with no position: release where the pointer is
    render::PlatformEvent event;
  };

 private:
  explicit ScriptedInput(std::vector<Entry> entries);

  std::vector<Entry> byFrame_;  // sorted by frame, then file order
  std::vector<Entry> byTime_;   // sorted by time, then file order
  size_t nextFrame_ = 0;
  size_t nextTime_ = 0;
  std::vector<const Entry*> due_;
  // Last position of each pointer the script moved, for "up" events without one.
  struct PointerPosition {
    bool mouse = true;
    std::int64_t id = 0;
    float x = 0;
    float y = 0;
  };
  std::vector<PointerPosition> positions_;
};

}  // namespace engine
