/*
 * Turns a recording's JSON lines into a Recording and its parts back into lines. Load reads the
 * file into memory for Parse, which sends the first line that is not blank to ReadHeader and later
 * ones to ReadFrame or the end-line branch. The readers call Fail on a bad value, and the
 * exception ends the parse in the loop that knows the line number. HeaderLine, FrameLine and
 * EndLine write what Parse reads; FrameLine leaves out defaults the readers restore, so both
 * halves must change together.
 */
#include "app/recording_file.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/message_text.h"
#include "engine/input/key_names.h"

namespace app {

namespace {

using Json = nlohmann::json;
using engine::render::PlatformEvent;
using engine::render::PlatformEventType;

// A long windowed run writes a line a frame: an hour is about 10 MiB. Past these a file is
// not a recording (or not one worth reading whole): refused before it is read.
constexpr size_t kMaxRecordingBytes = 256u << 20;
constexpr size_t kMaxLineBytes = 1u << 20;
constexpr size_t kMaxEventsPerFrame = 100'000;
constexpr int kMaxScreenSide = 1 << 15;

// Bounds the name search below: a type with a higher value is refused when read, though FrameLine
// would write it, until this constant moves up.
constexpr PlatformEventType kLastEventType = PlatformEventType::ControllerAxis;

// Compares `name` with ToName of each value up to kLastEventType, so reading accepts the names
// FrameLine writes without a second table.
std::optional<PlatformEventType> EventTypeFromName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(kLastEventType); ++i) {
    const auto type = static_cast<PlatformEventType>(i);
    if (name == engine::render::ToName(type)) return type;
  }
  return std::nullopt;
}

bool IsKeyEvent(PlatformEventType type) {
  return type == PlatformEventType::KeyDown || type == PlatformEventType::KeyUp;
}

std::string Quoted(const Json& value) { return engine::MessageText(value.dump()); }

// A fault of one line: thrown to the loop that names the line.
struct LineFault {
  std::string what;
};

// Since it never returns, the readers can use a value right after its check, such as *parsed in
// ReadEvent.
[[noreturn]] void Fail(std::string what) { throw LineFault{std::move(what)}; }

const Json* Field(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Refuses a misspelt field rather than leaving its default in place: "evnts" in a frame line is a
// fault, not a frame without events. `where` goes before the message as it is, so ReadEvent passes
// it with a closing slash.
void OnlyFields(const Json& object, std::initializer_list<const char*> allowed, std::string_view where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* name : allowed) known = known || it.key() == name;
    if (!known) Fail(fmt::format("{}unknown field \"{}\"", where, engine::MessageText(it.key())));
  }
}

// The type is tested before the value is read, so 5.0, which the parser keeps as a float, is
// refused. An integer too large for int64 turns negative in the conversion and falls below the 0
// or 1 the callers pass as `min`.
std::int64_t ReadCount(const Json& value, const std::string& what, std::int64_t min) {
  if (!value.is_number_integer() || value.get<std::int64_t>() < min) {
    Fail(fmt::format("{}: expected a whole number of {} or more, got {}", what, min, Quoted(value)));
  }
  return value.get<std::int64_t>();
}

double ReadSeconds(const Json& value, const std::string& what) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
    Fail(fmt::format("{}: expected seconds of 0 or more, got {}", what, Quoted(value)));
  }
  return value.get<double>();
}

// An absent field is 0, the value FrameLine leaves out. The range is tested as a double because
// casting one outside float's range is undefined: 1e39 is refused before the cast.
float ReadFloat(const Json& event, const char* name, const std::string& where) {
  const Json* value = Field(event, name);
  if (value == nullptr) return 0.0f;
  if (!value->is_number() || !std::isfinite(value->get<double>()) ||
      std::abs(value->get<double>()) > std::numeric_limits<float>::max()) {
    Fail(fmt::format("{}/{}: expected a number, got {}", where, name, Quoted(*value)));
  }
  return static_cast<float>(value->get<double>());
}

// An absent field is 0 here too. Callers narrow the result, so `min` and `max` must fit the type
// they cast to.
std::int64_t ReadInt(const Json& event, const char* name, const std::string& where, std::int64_t min,
                     std::int64_t max) {
  const Json* value = Field(event, name);
  if (value == nullptr) return 0;
  if (!value->is_number_integer() || value->get<std::int64_t>() < min || value->get<std::int64_t>() > max) {
    Fail(fmt::format("{}/{}: expected a whole number from {} to {}, got {}", where, name, min, max, Quoted(*value)));
  }
  return value->get<std::int64_t>();
}

PlatformEvent ReadEvent(const Json& json, const std::string& where) {
  if (!json.is_object()) Fail(fmt::format("{}: expected an event object, got {}", where, Quoted(json)));
  // These are the names FrameLine can write. A new field needs a place here, a read below and a
  // write there, or fresh recordings are refused.
  OnlyFields(json, {"type", "x", "y", "dx", "dy", "button", "finger", "key", "repeat", "width", "height", "ms"},
             where + "/");
  PlatformEvent event;
  const Json* type = Field(json, "type");
  std::optional<PlatformEventType> parsed;
  if (type == nullptr || !type->is_string() || !(parsed = EventTypeFromName(type->get<std::string>()))) {
    Fail(fmt::format("{}/type: expected an event type such as \"MouseDown\", got {}", where,
                     type == nullptr ? "nothing" : Quoted(*type)));
  }
  event.type = *parsed;
  event.x = ReadFloat(json, "x", where);
  event.y = ReadFloat(json, "y", where);
  event.deltaX = ReadFloat(json, "dx", where);
  event.deltaY = ReadFloat(json, "dy", where);
  event.button = static_cast<int>(ReadInt(json, "button", where, 0, 255));
  event.fingerId = ReadInt(json, "finger", where, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
  event.width = static_cast<int>(ReadInt(json, "width", where, 0, kMaxScreenSide));
  event.height = static_cast<int>(ReadInt(json, "height", where, 0, kMaxScreenSide));
  event.timestampMs =
      static_cast<std::uint32_t>(ReadInt(json, "ms", where, 0, std::numeric_limits<std::uint32_t>::max()));
  if (const Json* repeat = Field(json, "repeat")) {
    if (!repeat->is_boolean()) Fail(fmt::format("{}/repeat: expected true or false, got {}", where, Quoted(*repeat)));
    event.repeat = repeat->get<bool>();
  }
  // A key is checked and kept on other event types too; only for KeyDown and KeyUp is its absence
  // a fault.
  if (const Json* key = Field(json, "key")) {
    std::optional<engine::Key> named;
    if (!key->is_string() || !(named = engine::KeyFromName(key->get<std::string>()))) {
      Fail(fmt::format("{}/key: expected one of {}, got {}", where, engine::KeyNameList(), Quoted(*key)));
    }
    event.key = *named;
  } else if (IsKeyEvent(event.type)) {
    Fail(fmt::format("{}/key: missing; a {} names its key", where, engine::render::ToName(event.type)));
  }
  return event;
}

// The "recording" mark is tested first, so another kind of JSON file gets one message saying what
// was expected. Each field is required: the struct's defaults for seed and frameStep never stand
// in for a missing one.
RecordingHeader ReadHeader(const Json& json) {
  if (!json.is_object() || Field(json, "recording") == nullptr || *Field(json, "recording") != "tornado") {
    Fail("expected the header of a tornado recording ({\"recording\": \"tornado\", \"format\": 1, ...})");
  }
  OnlyFields(json, {"recording", "format", "seed", "frameStep", "content", "scene"}, "");
  const Json* format = Field(json, "format");
  if (format == nullptr || !format->is_number_integer() || format->get<std::int64_t>() != kRecordingFormat) {
    Fail(fmt::format("format: this tornado reads recordings of format {}, got {}", kRecordingFormat,
                     format == nullptr ? "nothing" : Quoted(*format)));
  }
  RecordingHeader header;
  const Json* seed = Field(json, "seed");
  // The parser keeps a whole number without a minus sign as unsigned, so this test turns away -1
  // and 7.0. The limit is checked in 64 bits, before the cast: 4294967296 would otherwise become
  // seed 0.
  if (seed == nullptr || !seed->is_number_unsigned() || seed->get<std::uint64_t>() > 0xffffffffull) {
    Fail(fmt::format("seed: expected a whole number from 0 to 4294967295, got {}",
                     seed == nullptr ? "nothing" : Quoted(*seed)));
  }
  header.seed = static_cast<std::uint32_t>(seed->get<std::uint64_t>());
  const Json* step = Field(json, "frameStep");
  if (step == nullptr) Fail("frameStep: missing; expected the frame length in seconds");
  header.frameStep = ReadSeconds(*step, "frameStep");
  for (auto [name, out] : {std::pair{"content", &header.content}, std::pair{"scene", &header.scene}}) {
    const Json* text = Field(json, name);
    if (text == nullptr || !text->is_string()) {
      Fail(fmt::format("{}: expected a text, got {}", name, text == nullptr ? "nothing" : Quoted(*text)));
    }
    *out = text->get<std::string>();
  }
  return header;
}

// `json` must be an object with a "frame" field, which Parse has checked, since the field is
// dereferenced at once. `previous` is the last frame's number, 0 before the first: after 100, a
// line for 100 is refused and 101 passes.
RecordedFrame ReadFrame(const Json& json, std::int64_t previous) {
  OnlyFields(json, {"frame", "dt", "screen", "pause", "events"}, "");
  RecordedFrame frame;
  frame.frame = ReadCount(*Field(json, "frame"), "frame", 1);
  if (frame.frame <= previous) {
    Fail(fmt::format("frame: frames must rise, and {} comes after frame {}", frame.frame, previous));
  }
  if (const Json* dt = Field(json, "dt")) frame.dt = ReadSeconds(*dt, "dt");
  if (const Json* screen = Field(json, "screen")) {
    // The order matters: the size is known to be 2 before the elements are indexed, and both are
    // integers before they are read. The range is tested in 64 bits, so the get<int> below cannot
    // cut a large number down to a plausible one.
    if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
        !(*screen)[1].is_number_integer() || (*screen)[0].get<std::int64_t>() < 1 ||
        (*screen)[1].get<std::int64_t>() < 1 || (*screen)[0].get<std::int64_t>() > kMaxScreenSide ||
        (*screen)[1].get<std::int64_t>() > kMaxScreenSide) {
      Fail(fmt::format("screen: expected [width, height] in pixels from 1 to {}, got {}", kMaxScreenSide,
                       Quoted(*screen)));
    }
    frame.screen = glm::ivec2((*screen)[0].get<int>(), (*screen)[1].get<int>());
  }
  if (const Json* pause = Field(json, "pause")) {
    if (!pause->is_array()) Fail(fmt::format("pause: expected an array of true / false, got {}", Quoted(*pause)));
    for (size_t i = 0; i < pause->size(); ++i) {
      if (!(*pause)[i].is_boolean()) {
        Fail(fmt::format("pause/{}: expected true or false, got {}", i, Quoted((*pause)[i])));
      }
      frame.pauses.push_back((*pause)[i].get<bool>());
    }
  }
  if (const Json* events = Field(json, "events")) {
    if (!events->is_array()) Fail(fmt::format("events: expected an array of events, got {}", Quoted(*events)));
    if (events->size() > kMaxEventsPerFrame) {
      Fail(fmt::format("events: {} events; a frame may hold at most {}", events->size(), kMaxEventsPerFrame));
    }
    for (size_t i = 0; i < events->size(); ++i) {
      frame.events.push_back(ReadEvent((*events)[i], fmt::format("events/{}", i)));
    }
  }
  return frame;
}

}  // namespace

// Walks the text once, with haveHeader and haveEnd as its state: header, frames, end, then nothing
// but blank lines. The first line fault sets `error` and drops what was gathered. A recording
// without frame lines is whole as long as it has its end line.
std::optional<Recording> Recording::Parse(std::string_view text, std::string_view name, std::string& error) {
  Recording recording;
  bool haveHeader = false;
  bool haveEnd = false;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    // The last line may lack its newline; it then runs to the end of the text, and start moves
    // past that, ending the loop.
    const size_t stop = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    // Blank lines count too, so the number in a message matches the line in the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    try {
      if (haveEnd) Fail("nothing may follow the end line");
      if (line.size() > kMaxLineBytes) Fail(fmt::format("longer than {} KiB", kMaxLineBytes >> 10));
      if (engine::JsonNestingDepth(line) > engine::kMaxJsonDepth) {
        Fail(fmt::format("nested deeper than {} levels", engine::kMaxJsonDepth));
      }
      Json json;
      try {
        json = Json::parse(line.begin(), line.end());
      } catch (const Json::parse_error& e) {
        Fail(fmt::format("not valid JSON ({})", e.what()));
      }
      if (!haveHeader) {
        recording.header = ReadHeader(json);
        haveHeader = true;
      } else if (!json.is_object()) {
        Fail(fmt::format("expected a frame line or the end line, got {}", Quoted(json)));
      } else if (const Json* end = Field(json, "end")) {
        // A line with both "end" and "frame" comes here and is refused for its "frame".
        OnlyFields(json, {"end"}, "");
        recording.end = ReadCount(*end, "end", 0);
        const std::int64_t last = recording.frames.empty() ? 0 : recording.frames.back().frame;
        // Frames are numbered from 1 and the end is a count, so the two may be equal: after frame
        // 240 an end of 240 passes and 239 does not.
        if (recording.end < last)
          Fail(fmt::format("end: the run cannot end at {} after frame {}", recording.end, last));
        haveEnd = true;
      } else if (Field(json, "frame") != nullptr) {
        recording.frames.push_back(ReadFrame(json, recording.frames.empty() ? 0 : recording.frames.back().frame));
      } else {
        Fail("expected a frame line ({\"frame\": N, ...}) or the end line ({\"end\": N})");
      }
    } catch (const LineFault& fault) {
      error = fmt::format("{}: line {}: {}", name, lineNumber, fault.what);
      return std::nullopt;
    }
  }
  if (!haveHeader) {
    error = fmt::format("{}: empty; expected a recording's header line", name);
    return std::nullopt;
  }
  // The missing end line is how a recording whose writing broke off is told from a finished one.
  if (!haveEnd) {
    error = fmt::format("{}: line {}: the recording stops before its end line ({{\"end\": N}}): cut short?", name,
                        lineNumber + 1);
    return std::nullopt;
  }
  return recording;
}

std::optional<Recording> Recording::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot read the recording {}", file.string());
    return std::nullopt;
  }
  // One byte more than allowed: if that byte is filled, the file is too large, which is learned
  // without asking for its size. A file of exactly 256 MiB still passes.
  std::string text(kMaxRecordingBytes + 1, '\0');
  // Meeting the end of the file first sets the stream's fail state, so gcount, not the stream,
  // tells how much arrived.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxRecordingBytes) {
    error = fmt::format("{}: larger than {} MiB; not a recording this tornado reads", file.string(),
                        kMaxRecordingBytes >> 20);
    return std::nullopt;
  }
  return Parse(text, file.string(), error);
}

// Json's dump escapes content and scene, so a quote in a scene name keeps the line valid, and
// writes frameStep with enough digits to read back as the same double.
std::string HeaderLine(const RecordingHeader& header) {
  return fmt::format(
      "{{\"recording\": \"tornado\", \"format\": {}, \"seed\": {}, \"frameStep\": {}, \"content\": {}, "
      "\"scene\": {}}}",
      kRecordingFormat, header.seed, Json(header.frameStep).dump(), Json(header.content).dump(),
      Json(header.scene).dump());
}

// Writes only what is set: frame 12 with a 1080 by 1920 screen and pauses true, false gives
// {"frame": 12, "screen": [1080, 1920], "pause": [true, false]}.
std::string FrameLine(const RecordedFrame& frame) {
  // Keys in a fixed, readable order, with a space after each separator.
  std::string line = fmt::format("{{\"frame\": {}", frame.frame);
  if (frame.dt) line += ", \"dt\": " + Json(*frame.dt).dump();  // shortest round-trip text
  if (frame.screen) line += fmt::format(", \"screen\": [{}, {}]", frame.screen->x, frame.screen->y);
  if (!frame.pauses.empty()) {
    line += ", \"pause\": [";
    for (size_t i = 0; i < frame.pauses.size(); ++i)
      line += (i == 0 ? "" : ", ") + std::string(frame.pauses[i] ? "true" : "false");
    line += "]";
  }
  if (!frame.events.empty()) {
    line += ", \"events\": [";
    for (size_t i = 0; i < frame.events.size(); ++i) {
      const PlatformEvent& e = frame.events[i];
      std::string text = fmt::format("{}{{\"type\": \"{}\"", i == 0 ? "" : ", ", engine::render::ToName(e.type));
      // A float's shortest text reads back as the same float.
      auto number = [&text](const char* name, float value) {
        // 0 is left out because ReadFloat gives it back for a missing field; the integers and
        // repeat below follow the same rule.
        if (value != 0.0f) text += fmt::format(", \"{}\": {}", name, value);
      };
      number("x", e.x);
      number("y", e.y);
      number("dx", e.deltaX);
      number("dy", e.deltaY);
      if (e.button != 0) text += fmt::format(", \"button\": {}", e.button);
      if (e.fingerId != 0) text += fmt::format(", \"finger\": {}", e.fingerId);
      // Written for a key event whatever the key, since ReadEvent refuses one without it.
      if (IsKeyEvent(e.type)) text += fmt::format(", \"key\": \"{}\"", engine::KeyName(e.key));
      if (e.repeat) text += ", \"repeat\": true";
      if (e.width != 0) text += fmt::format(", \"width\": {}", e.width);
      if (e.height != 0) text += fmt::format(", \"height\": {}", e.height);
      if (e.timestampMs != 0) text += fmt::format(", \"ms\": {}", e.timestampMs);
      line += text + "}";
    }
    line += "]";
  }
  return line + "}";
}

// `frames` must not be below the last frame written, or Parse refuses the recording.
std::string EndLine(std::int64_t frames) { return fmt::format("{{\"end\": {}}}", frames); }

}  // namespace app
