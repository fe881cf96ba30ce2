/*
 * Reads a JSON script of input events and replays it as platform events. Load bounds the file's
 * size and hands the text to Parse, which checks the whole document through EntryReader and logs
 * every fault found; one fault is enough to refuse the script. The accepted entries are split into
 * a list ordered by frame and one ordered by time, each with a cursor that moves forward only.
 * Poll advances both cursors to the current frame, restores file order among what is due and fills
 * in timestamps, kept positions and deltas.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/message_text.h"
#include "engine/core/time.h"
#include "engine/input/key_names.h"

namespace engine {

using Json = nlohmann::json;
using render::PlatformEvent;
using render::PlatformEventType;

namespace {

// Events due at a time within this of the frame's unscaled time count as due: the frame clock
// sums 1/60 s steps, which land a hair short of round times (75 frames: 1.2499999999999998).
constexpr double kTimeTolerance = 1e-9;
// The highest button number the input module keeps state for, which has 8 buttons counted from 0.
constexpr int kMaxButton = 7;

// An input script larger than this is refused: a script of real play holds a few thousand
// events, and a device or a wrong file (/dev/zero) must not be read without end.
constexpr size_t kMaxScriptBytes = 16u << 20;
// Limits the entries separately from the bytes, since a short entry such as {} takes very few of
// them.
constexpr size_t kMaxScriptEvents = 1'000'000;

std::string Quoted(const Json& value) { return MessageText(value.dump()); }

// Checks one entry of the "events" array and turns it into a scripted event, collecting
// every fault it finds.
class EntryReader {
 public:
  // Keeps a view of the source name and a reference to the fault list, so both must outlive the
  // reader. One reader serves all entries, with path_ set anew for each.
  EntryReader(std::string_view source, std::vector<std::string>& faults) : source_(source), faults_(faults) {}

  // Reading goes on after a fault in one field, so that a single run reports all that is wrong
  // with the entry. A value that is not an object ends it at once, as it has no fields to look up.
  std::optional<ScriptedInput::Entry> Read(const Json& json, size_t index) {
    path_ = fmt::format("/events/{}", index);
    const size_t faultsBefore = faults_.size();
    if (!json.is_object()) {
      Fault(path_, fmt::format("expected an event object, got {}", Quoted(json)));
      return std::nullopt;
    }
    ScriptedInput::Entry entry;
    // The place in the file, kept because splitting and sorting the entries would otherwise lose
    // it; Poll sorts by it.
    entry.order = index;
    ReadTiming(json, entry);

    const Json* type = Field(json, "type");
    std::string typeName;
    if (type == nullptr) {
      Fault(path_ + "/type", "missing; expected \"down\", \"drag\", \"up\" or \"key\"");
    } else if (!type->is_string() || !IsKnownType(type->get<std::string>())) {
      Fault(path_ + "/type", fmt::format("expected \"down\", \"drag\", \"up\" or \"key\", got {}", Quoted(*type)));
    } else {
      typeName = type->get<std::string>();
    }
    if (typeName == "key") {
      ReadKey(json, entry);
    } else if (!typeName.empty()) {
      ReadPointer(json, typeName, entry);
    }
    CheckFields(json, typeName);
    // The list is shared by all entries, so growth since the start, not emptiness, tells whether
    // this one failed: with 2 faults from earlier entries, 2 still means success.
    if (faults_.size() != faultsBefore) return std::nullopt;
    return entry;
  }

 private:
  static bool IsKnownType(const std::string& name) {
    return name == "down" || name == "drag" || name == "up" || name == "key";
  }

  // Builds lines such as "[INPUT] run.json: /events/3/type: missing; ...", where the path leads to
  // the field from the document's root.
  void Fault(const std::string& path, const std::string& what) {
    faults_.push_back(fmt::format("[INPUT] {}: {}: {}", source_, path, what));
  }

  // The pointer leads into `json` and is valid as long as that value is; null means absent, while
  // a field holding a JSON null is found and fails its type check.
  static const Json* Field(const Json& json, const char* name) {
    auto it = json.find(name);
    return it == json.end() ? nullptr : &*it;
  }

  // Exactly one of the two fields must be present, and byFrame records which, so the constructor
  // knows the list the entry belongs to.
  void ReadTiming(const Json& json, ScriptedInput::Entry& entry) {
    const Json* frame = Field(json, "frame");
    const Json* time = Field(json, "time");
    if (frame != nullptr && time != nullptr) {
      Fault(path_, "gives both \"frame\" and \"time\"; expected one of them");
    } else if (frame != nullptr) {
      // An integer beyond the signed 64-bit range is caught by the second test:
      // 18446744073709551615 converts to -1.
      if (!frame->is_number_integer() || frame->get<std::int64_t>() < 0) {
        Fault(path_ + "/frame", fmt::format("expected a frame number of 0 or more, got {}", Quoted(*frame)));
      } else {
        entry.byFrame = true;
        entry.frame = frame->get<std::int64_t>();
      }
    } else if (time != nullptr) {
      if (!time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0.0) {
        Fault(path_ + "/time", fmt::format("expected seconds of 0 or more, got {}", Quoted(*time)));
      } else {
        entry.byFrame = false;
        entry.time = time->get<double>();
      }
    } else {
      Fault(path_, "has neither \"frame\" nor \"time\"; expected one of them");
    }
  }

  // The two fields are checked independently, so a bad key name does not hide a bad "down". The
  // event is filled in when both are usable.
  void ReadKey(const Json& json, ScriptedInput::Entry& entry) {
    const Json* key = Field(json, "key");
    std::optional<Key> parsed;
    if (key == nullptr) {
      Fault(path_ + "/key", fmt::format("missing; expected one of {}", KeyNameList()));
    } else if (!key->is_string() || !(parsed = KeyFromName(key->get<std::string>()))) {
      Fault(path_ + "/key", fmt::format("expected one of {}, got {}", KeyNameList(), Quoted(*key)));
    }
    const Json* down = Field(json, "down");
    if (down == nullptr) {
      Fault(path_ + "/down", "missing; expected true (press) or false (release)");
    } else if (!down->is_boolean()) {
      Fault(path_ + "/down", fmt::format("expected true (press) or false (release), got {}", Quoted(*down)));
    }
    if (parsed && down != nullptr && down->is_boolean()) {
      entry.event.type = down->get<bool>() ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
      entry.event.key = *parsed;
    }
  }

  void ReadPointer(const Json& json, const std::string& type, ScriptedInput::Entry& entry) {
    const Json* finger = Field(json, "finger");
    // The presence of "finger" alone makes the event a touch, even if its value is faulty, so
    // later messages are about the kind of event the script meant.
    const bool touch = finger != nullptr;
    if (touch && (!finger->is_number_integer() || finger->get<std::int64_t>() < 0)) {
      Fault(path_ + "/finger", fmt::format("expected a finger id of 0 or more, got {}", Quoted(*finger)));
    }
    const Json* button = Field(json, "button");
    if (button != nullptr && (!button->is_number_integer() || button->get<std::int64_t>() < 0 ||
                              button->get<std::int64_t>() > kMaxButton)) {
      Fault(path_ + "/button", fmt::format("expected a mouse button from 0 to {}, got {}", kMaxButton, Quoted(*button)));
    }

    const Json* x = Field(json, "x");
    const Json* y = Field(json, "y");
    const bool positionOptional = type == "up";
    // A release may leave out both coordinates and then takes the pointer's last position in Poll.
    // Giving just one of them is a fault: the other is reported as missing.
    if (positionOptional && x == nullptr && y == nullptr) {
      entry.keepPosition = true;
    } else {
      entry.event.x = ReadCoordinate(x, "x");
      entry.event.y = ReadCoordinate(y, "y");
    }

    if (touch) {
      entry.event.type = type == "down"   ? PlatformEventType::FingerDown
                         : type == "drag" ? PlatformEventType::FingerMotion
                                          : PlatformEventType::FingerUp;
      if (finger->is_number_integer()) entry.event.fingerId = finger->get<std::int64_t>();
    } else {
      entry.event.type = type == "down"   ? PlatformEventType::MouseDown
                         : type == "drag" ? PlatformEventType::MouseMotion
                                          : PlatformEventType::MouseUp;
      if (button != nullptr && button->is_number_integer()) {
        // The clamp keeps the narrowing to int in range even for a value already reported above;
        // such an entry is dropped by Read.
        entry.event.button = static_cast<int>(std::clamp<std::int64_t>(button->get<std::int64_t>(), 0, kMaxButton));
      }
    }
  }

  float ReadCoordinate(const Json* value, const char* name) {
    if (value == nullptr) {
      Fault(path_ + "/" + name, "missing; expected a position in pixels");
      // The zero merely lets reading continue, since the fault just added discards the entry.
      return 0.0f;
    }
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
      Fault(path_ + "/" + name, fmt::format("expected a position in pixels, got {}", Quoted(*value)));
      return 0.0f;
    }
    return static_cast<float>(value->get<double>());
  }

  // Fields the entry's type does not take are faults: a misspelt "frame" would otherwise
  // silently move the event.
  void CheckFields(const Json& json, const std::string& type) {
    static const std::set<std::string> kKeyFields{"frame", "time", "type", "key", "down"};
    static const std::set<std::string> kPointerFields{"frame", "time", "type", "x", "y", "finger", "button"};
    static const std::set<std::string> kAllFields{"frame", "time", "type", "x", "y", "finger", "button", "key", "down"};
    // Without a usable type there is no telling which set applies, so every known field passes and
    // only unknown names are reported beside the type fault.
    const auto& allowed = type == "key" ? kKeyFields : type.empty() ? kAllFields : kPointerFields;
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (allowed.count(it.key()) != 0) continue;
      // Tells a known field on the wrong kind of event, such as "x" on a "key", from a name that
      // no event has.
      if (kAllFields.count(it.key()) != 0) {
        Fault(path_ + "/" + it.key(), fmt::format("not a field of a \"{}\" event", type));
      } else {
        Fault(path_ + "/" + it.key(), "unknown field; expected frame, time, type, x, y, finger, button, key or down");
      }
    }
    // Each field is allowed for pointer events on its own, so the pair needs a test of its own.
    if (type != "key" && !type.empty() && json.contains("finger") && json.contains("button")) {
      Fault(path_ + "/button", "a touch (\"finger\") has no mouse button");
    }
  }

  std::string_view source_;
  std::vector<std::string>& faults_;
  std::string path_;
};

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails, `exists` is false and the
    // message says there is no such file.
    const bool exists = std::filesystem::exists(file, ec);
    log::Error(fmt::format("[INPUT] Cannot read the scripted input file {}: {}", file.string(),
                           exists ? "it cannot be opened" : "no such file"));
    return nullptr;
  }
  // One byte more than the limit is requested: a file of exactly 16 MiB fills all but the last
  // byte and is accepted, a larger one fills it and is refused, with no need to ask for a size.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end early sets the stream's fail state, which is normal here; gcount gives the
  // bytes that did arrive. An empty file thus goes on to Parse, which reports invalid JSON.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    log::Error(fmt::format("[INPUT] Cannot use the scripted input file {}: it is larger than {} MiB", file.string(),
                           kMaxScriptBytes >> 20));
    return nullptr;
  }
  return Parse(text, file.string());
}

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view json, std::string_view sourceName) {
  // Measured on the raw text, so that a deeply nested document is refused before a tree is built
  // from it.
  if (const size_t depth = JsonNestingDepth(json); depth > kMaxJsonDepth) {
    log::Error(fmt::format("[INPUT] {}: nested deeper than {} levels", sourceName, kMaxJsonDepth));
    return nullptr;
  }
  Json root;
  try {
    root = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    // A syntax error, or a number beyond a double (out_of_range); the message quotes the last
    // token read, which may be as long as the file.
    log::Error(fmt::format("[INPUT] {}: not valid JSON ({})", sourceName, MessageText(e.what(), 200)));
    return nullptr;
  }

  std::vector<std::string> faults;
  std::vector<Entry> entries;
  if (!root.is_object()) {
    faults.push_back(fmt::format("[INPUT] {}: /: expected an object with an \"events\" array", sourceName));
  } else {
    // Stray fields at the root are reported without stopping, so faults in the events appear in
    // the same run.
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() != "events") {
        faults.push_back(
            fmt::format("[INPUT] {}: /{}: unknown field; expected \"events\"", sourceName, MessageText(it.key())));
      }
    }
    auto events = root.find("events");
    if (events == root.end()) {
      faults.push_back(fmt::format("[INPUT] {}: /events: missing; expected an array of events", sourceName));
    } else if (!events->is_array()) {
      faults.push_back(fmt::format("[INPUT] {}: /events: expected an array of events, got {}", sourceName,
                                   std::string(events->type_name())));
    } else if (events->size() > kMaxScriptEvents) {
      faults.push_back(fmt::format("[INPUT] {}: /events: {} events; a script may hold at most {}", sourceName,
                                   events->size(), kMaxScriptEvents));
    } else {
      EntryReader reader(sourceName, faults);
      for (size_t i = 0; i < events->size(); ++i) {
        if (auto entry = reader.Read((*events)[i], i)) entries.push_back(std::move(*entry));
      }
    }
  }
  // All or nothing: the good entries are dropped along with the bad, as a script with gaps would
  // play a different run. An empty array has no faults and gives a script that is finished from
  // the start.
  if (!faults.empty()) {
    for (const auto& fault : faults) log::Error(fault);
    return nullptr;
  }
  return std::unique_ptr<ScriptedInput>(new ScriptedInput(std::move(entries)));
}

// Frames and seconds cannot be compared with each other, hence two lists, each sorted by its own
// measure so that Poll needs to look only at the entry under each cursor.
ScriptedInput::ScriptedInput(std::vector<Entry> entries) {
  for (auto& entry : entries) (entry.byFrame ? byFrame_ : byTime_).push_back(std::move(entry));
  std::stable_sort(byFrame_.begin(), byFrame_.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  std::stable_sort(byTime_.begin(), byTime_.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

// Must be called with time that does not run backwards, since an entry is sent once and the
// cursors never return.
void ScriptedInput::Poll(const Time& time, std::vector<PlatformEvent>& out) {
  due_.clear();
  // The comparison takes in earlier frames too, so an entry for frame 3 still goes out if the
  // first poll comes at frame 5.
  while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame <= time.FrameCount()) {
    due_.push_back(&byFrame_[nextFrame_++]);
  }
  while (nextTime_ < byTime_.size() && byTime_[nextTime_].time <= time.UnscaledTime() + kTimeTolerance) {
    due_.push_back(&byTime_[nextTime_++]);
  }
  // Entries due in the same poll go out in file order, whichever list they came from: entry 4
  // given by time precedes entry 5 given by frame, and a long frame does not reorder them by time.
  std::sort(due_.begin(), due_.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });

  // Seconds to whole milliseconds, rounded: 1.2499999999999998 s becomes 1250, where truncation
  // would give 1249.
  const auto timestamp = static_cast<std::uint32_t>(std::llround(time.UnscaledTime() * 1000.0));
  for (const Entry* entry : due_) {
    PlatformEvent event = entry->event;
    event.timestampMs = timestamp;
    const bool mouse = event.type == PlatformEventType::MouseDown || event.type == PlatformEventType::MouseMotion ||
                       event.type == PlatformEventType::MouseUp;
    const bool finger = event.type == PlatformEventType::FingerDown ||
                        event.type == PlatformEventType::FingerMotion || event.type == PlatformEventType::FingerUp;
    if (mouse || finger) {
      // The mouse has one position for all its buttons, filed under id 0; the mouse flag keeps it
      // apart from finger 0.
      const std::int64_t id = mouse ? 0 : event.fingerId;
      auto it = std::find_if(positions_.begin(), positions_.end(),
                             [&](const PointerPosition& p) { return p.mouse == mouse && p.id == id; });
      // A pointer seen for the first time starts at this event's own position, so its first deltas
      // are zero instead of a jump from elsewhere.
      if (it == positions_.end()) it = positions_.insert(positions_.end(), {mouse, id, event.x, event.y});
      if (entry->keepPosition) {
        event.x = it->x;
        event.y = it->y;
      }
      // Taken before the stored position is updated. After a down at (100, 50), a drag to (130,
      // 50) has a delta of (30, 0), and a release without coordinates lands on (130, 50) with a
      // delta of zero.
      event.deltaX = event.x - it->x;
      event.deltaY = event.y - it->y;
      it->x = event.x;
      it->y = event.y;
    }
    out.push_back(event);
  }
}

bool ScriptedInput::Finished() const { return Remaining() == 0; }

// Counts the entries past both cursors: with 3 by frame and 2 by time, one of each sent, 3 remain.
size_t ScriptedInput::Remaining() const { return (byFrame_.size() - nextFrame_) + (byTime_.size() - nextTime_); }

}  // namespace engine
