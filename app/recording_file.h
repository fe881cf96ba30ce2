#pragma once
// The recording of a run, as JSON lines a person can read and trim:
//
//   {"recording": "tornado", "format": 1, "seed": 7, "frameStep": 0.016666666666666666,
//    "content": "fnv1a64:...", "scene": "Main"}
//   {"frame": 100, "events": [{"type": "MouseDown", "x": 370, "y": 370}]}
//   {"frame": 101, "dt": 0.0171}
//   {"frame": 240, "pause": [true], "screen": [1080, 1920]}
//   {"end": 1200}
//
// The header line comes first: format version, seed of the random source, the frame length a
// frame line without "dt" runs with, the content's hash (content_hash.h) and the first scene.
// Then one line per frame that has something to say, frames rising (the first frame is 1):
// "events" are the platform events that reached the input system in that frame, in order
// (fields left out are 0 / false; "key" names a key, "ms" is the platform timestamp);
// "dt" the frame's real length in seconds; "pause" the pause notifications the app made
// before it (true: went to the background); "screen" the drawable size from that frame on.
// The end line gives the frame count at which the run quit; nothing may follow it.
// Blank lines are skipped. Sizes are capped (a line, the file, events per frame) and lines
// may nest no deeper than engine::kMaxJsonDepth.

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/platform_event.h"

namespace app {

inline constexpr int kRecordingFormat = 1;

struct RecordingHeader {
  std::uint32_t seed = 0;
  double frameStep = 1.0 / 60.0;
  std::string content;  // the content folder's hash
  std::string scene;    // the scene the run started with
};

struct RecordedFrame {
  std::int64_t frame = 0;
  std::optional<double> dt;  // absent: the header's frameStep
  std::optional<glm::ivec2> screen;
  std::vector<bool> pauses;
  std::vector<engine::render::PlatformEvent> events;

  // Nothing to write: no events, pauses or screen change, and the default frame length.
  bool IsEmpty() const { return !dt && !screen && pauses.empty() && events.empty(); }
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;  // frame numbers rising
  std::int64_t end = 0;               // the frame count at which the run quit

  // Nothing, with `error` as "<name>: line N: <what>", when the text is not a whole recording.
  static std::optional<Recording> Parse(std::string_view text, std::string_view name, std::string& error);
  static std::optional<Recording> Load(const std::filesystem::path& file, std::string& error);
};

// The lines of a recording, without their line ends.
std::string HeaderLine(const RecordingHeader& header);
std::string FrameLine(const RecordedFrame& frame);
std::string EndLine(std::int64_t frames);

}  // namespace app
