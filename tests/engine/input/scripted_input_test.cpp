/*
 * Drives an Input from JSON scripts and checks on which frame each event arrives, and that a
 * faulty script yields null plus log errors naming its source and the place in it. Good scripts go
 * from Load or Parse into AddSource, after which running engine frames delivers their events; the
 * results are read back from Input after each frame. Bad scripts never reach an engine: they are
 * parsed under a CaptureLog, whose lines are then compared. Files are written to a temporary
 * directory made for each test.
 */
#include "engine/input/scripted_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ScriptedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tornado-input-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
    // pattern holds the real directory name only after the call succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before a test loads it.
    std::ofstream(file) << text;
    return file;
  }

  // Pointer (button 0) and Space each frame as "pointer:DHU key:DHU": down this frame, held,
  // up this frame, a dot where false.
  std::string Snapshot() const {
    auto flags = [](bool down, bool held, bool up) {
      return fmt::format("{}{}{}", down ? 'D' : '.', held ? 'H' : '.', up ? 'U' : '.');
    };
    return "pointer:" + flags(input_.GetMouseButtonDown(0), input_.GetMouseButton(0), input_.GetMouseButtonUp(0)) +
           " key:" + flags(input_.GetKeyDown(Key::Space), input_.GetKey(Key::Space), input_.GetKeyUp(Key::Space));
  }

  fs::path dir_;
  Engine engine_;
  // Must stay below engine_: members are initialized in the order of declaration, and this
  // initializer calls into the engine.
  Input& input_ = engine_.AddSystem<Input>(engine_);
};

TEST_F(ScriptedInputTest, FileDrivesHeldPressedReleasedSequence) {
  const fs::path file = Write("run.json", R"({"events": [
    {"frame": 2, "type": "key", "key": "Space", "down": true},
    {"frame": 3, "type": "down", "x": 270, "y": 480},
    {"time": 0.06, "type": "drag", "x": 300, "y": 470},
    {"frame": 5, "type": "key", "key": "Space", "down": false},
    {"frame": 5, "type": "up"}
  ]})");
  // AddSource takes the source over and returns a pointer to it, which lets the test query the
  // script while Input uses it. The downcast is valid because the object passed in is a
  // ScriptedInput. A refused file would come through as null and stop at the assertion below.
  auto* script = static_cast<ScriptedInput*>(input_.AddSource(ScriptedInput::Load(file)));
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->Remaining(), 5u);

  std::vector<std::string> frames;
  std::vector<PointerEvent> pointerEvents;
  for (int i = 0; i < 6; ++i) {
    engine_.RunFrame();
    frames.push_back(Snapshot());
    // PointerEvents covers just the latest frame, so the events are gathered here as the frames go
    // by.
    pointerEvents.insert(pointerEvents.end(), input_.PointerEvents().begin(), input_.PointerEvents().end());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{
                        "pointer:... key:...",
                        "pointer:... key:DH.",
                        "pointer:DH. key:.H.",
                        "pointer:.H. key:.H.",  // 0.06 s is reached in frame 4 (4/60 s)
                        "pointer:..U key:..U",
                        "pointer:... key:...",
                    }));
  ASSERT_EQ(pointerEvents.size(), 3u);
  EXPECT_EQ(pointerEvents[1].phase, PointerPhase::Drag);
  // The drag is measured from the press: 300 - 270 = 30 and 470 - 480 = -10.
  EXPECT_EQ(pointerEvents[1].delta, glm::vec2(30, -10));
  // An "up" without a position releases where the pointer was.
  EXPECT_EQ(pointerEvents[2].phase, PointerPhase::Up);
  EXPECT_EQ(pointerEvents[2].position, glm::vec2(300, 470));
  EXPECT_TRUE(script->Finished());
}

TEST_F(ScriptedInputTest, TimedEventsLandOnTheFrameThatReachesThem) {
  // The entries are deliberately not in order of time: the one due last stands first, and it must
  // not hold back the two behind it.
  auto script = ScriptedInput::Parse(R"({"events": [
    {"time": 1.25, "type": "key", "key": "LeftShift", "down": true},
    {"time": 0.05, "type": "down", "finger": 2, "x": 1, "y": 1},
    {"frame": 3, "type": "down", "finger": 1, "x": 2, "y": 2}
  ]})",
                                     "inline");
  ASSERT_NE(script, nullptr);
  input_.AddSource(std::move(script));

  for (int frame = 1; frame <= 3; ++frame) engine_.RunFrame();
  // Both due in frame 3 (0.05 s = 3/60 s): the file's order holds.
  ASSERT_EQ(input_.PointerEvents().size(), 2u);
  EXPECT_EQ(input_.PointerEvents()[0].pointerId, 2);
  // Finger 2 becomes primary because its press is delivered first; the lower id of finger 1 does
  // not matter.
  EXPECT_TRUE(input_.PointerEvents()[0].primary);
  EXPECT_EQ(input_.PointerEvents()[1].pointerId, 1);

  // 75 steps of 1/60 s sum to a hair under 1.25: the event still belongs to frame 75.
  while (engine_.time().FrameCount() < 74) engine_.RunFrame();
  // After frame 74 the clock stands near 74/60 = 1.233 s, still short of 1.25, so a key held here
  // would mean the event came a frame early.
  EXPECT_FALSE(input_.GetKey(Key::LeftShift));
  engine_.RunFrame();
  EXPECT_TRUE(input_.GetKeyDown(Key::LeftShift));
}

struct BadScript {
  const char* json;
  // Text to be found in the log after the [INPUT] prefix. Places are written as paths with indexes
  // from zero, so /events/0/type is the type field of the first event.
  const char* fault;
};

TEST_F(ScriptedInputTest, BadScriptsAreRefusedNamingFileAndPath) {
  const BadScript cases[] = {
      {R"({"events": [{"time": 1, "type": "jump"}]})",
       R"(bad.json: /events/0/type: expected "down", "drag", "up" or "key", got "jump")"},
      {R"({"events": [{"type": "down", "x": 1, "y": 2}]})", R"(bad.json: /events/0: has neither "frame" nor "time")"},
      {R"({"events": [{"frame": 1, "time": 2, "type": "up"}]})", R"(bad.json: /events/0: gives both "frame" and "time")"},
      {R"({"events": [{"frame": -1, "type": "up"}]})",
       "bad.json: /events/0/frame: expected a frame number of 0 or more, got -1"},
      {R"({"events": [{"frame": 1.5, "type": "up"}]})", "bad.json: /events/0/frame: expected a frame number"},
      {R"({"events": [{"time": -0.5, "type": "up"}]})", "bad.json: /events/0/time: expected seconds of 0 or more"},
      {R"({"events": [{"frame": 1, "type": "down", "x": "a", "y": 2}]})",
       R"(bad.json: /events/0/x: expected a position in pixels, got "a")"},
      {R"({"events": [{"frame": 1, "type": "drag", "x": 1}]})", "bad.json: /events/0/y: missing"},
      {R"({"events": [{"frame": 1, "type": "key", "key": "Enter", "down": true}]})",
       R"(bad.json: /events/0/key: expected one of Space, LeftShift, Escape, Left, Right, Up, Down, Return, A, D, F11, got "Enter")"},
      {R"({"events": [{"frame": 1, "type": "key", "key": "Space"}]})", "bad.json: /events/0/down: missing"},
      {R"({"events": [{"frame": 1, "type": "up", "fram": 2}]})", "bad.json: /events/0/fram: unknown field"},
      {R"({"events": [{"frame": 1, "type": "key", "key": "Space", "down": true, "x": 3}]})",
       R"(bad.json: /events/0/x: not a field of a "key" event)"},
      {R"({"events": [{"frame": 1, "type": "down", "x": 1, "y": 1, "finger": -2}]})",
       "bad.json: /events/0/finger: expected a finger id of 0 or more, got -2"},
      {R"({"events": [{"frame": 1, "type": "down", "x": 1, "y": 1, "button": 9}]})",
       "bad.json: /events/0/button: expected a mouse button from 0 to 7, got 9"},
      {R"({"events": [1]})", "bad.json: /events/0: expected an event object, got 1"},
      {R"({"events": {}})", "bad.json: /events: expected an array of events, got object"},
      {R"({"event": []})", "bad.json: /events: missing"},
      {R"([])", R"(bad.json: /: expected an object with an "events" array)"},
      {R"({"events": [)", "bad.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Made anew for each case, so a message logged for an earlier script cannot satisfy this one's
    // check.
    CaptureLog log;
    // The second argument is only the name used in messages; the script itself comes from the
    // string, and no file called bad.json is written.
    EXPECT_EQ(ScriptedInput::Parse(c.json, "bad.json"), nullptr);
    EXPECT_TRUE(log.Contains(c.fault)) << ::testing::PrintToString(log.Lines());
    for (const auto& line : log.Lines(LogLevel::Error)) EXPECT_THAT(line, HasSubstr("[INPUT] bad.json: "));
  }
}

// Checking goes on past the first fault, so a script's author sees both errors at once, yet one
// bad entry is enough to refuse the whole file. The valid entry in the middle still counts, which
// makes the second fault /events/2. An "up" may leave out its position, but giving x alone makes y
// required, and key names are case-sensitive: "space" is not "Space".
TEST_F(ScriptedInputTest, EveryBadEntryIsReported) {
  CaptureLog log;
  const fs::path file = Write("two.json", R"({"events": [
    {"frame": 1, "type": "up", "x": 1},
    {"frame": 2, "type": "up"},
    {"frame": 3, "type": "key", "key": "space", "down": true}
  ]})");
  EXPECT_EQ(ScriptedInput::Load(file), nullptr);
  const auto errors = log.Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr(file.string() + ": /events/0/y: missing"));
  EXPECT_THAT(errors[1], HasSubstr(file.string() + ": /events/2/key: expected one of"));
}

TEST_F(ScriptedInputTest, MissingFileIsAnError) {
  CaptureLog log;
  const fs::path file = dir_ / "nowhere.json";
  EXPECT_EQ(ScriptedInput::Load(file), nullptr);
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{"[INPUT] Cannot read the scripted input file " + file.string() + ": no such file"});
  // Null goes in and null comes out, so the result of a failed Load can be passed straight to
  // AddSource.
  EXPECT_EQ(input_.AddSource(nullptr), nullptr);
}

TEST_F(ScriptedInputTest, OversizedOrDeepScriptsAreRefusedWithoutCrashing) {
  // Far beyond the 512 levels named in the expected message. Parsing or destroying such nesting by
  // plain recursion could exhaust the stack, hence the depth limit.
  const std::string deep(100000, '[');
  struct Case {
    const char* what;
    // A std::string and not a const char*, because the rows are built at run time by joining long
    // runs of characters.
    std::string json;
    const char* fault;
  };
  const Case cases[] = {
      {"nested where an event goes", R"({"events": [)" + deep + "]}", "nested deeper than 512 levels"},
      {"nested in an event's field", R"({"events": [{"frame": 1, "type": "up", "x": )" + deep + "}]}",
       "nested deeper than 512 levels"},
      {"a huge unknown field", R"({")" + std::string(1 << 20, 'k') + R"(": 1, "events": []})", "(1048576 bytes)"},
      {"a number beyond a double", R"({"events": [{"frame": 1, "type": "down", "x": 1e400, "y": 0}]})",
       "not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
      {"an unterminated huge text", R"({"events": [")" + std::string(1 << 20, 's'), "not valid JSON ("},
  };
  for (const Case& c : cases) {
    // Traces the short description, since the script itself can be over a megabyte long and would
    // swamp the failure output.
    SCOPED_TRACE(c.what);
    CaptureLog log;
    EXPECT_EQ(ScriptedInput::Parse(c.json, "bad.json"), nullptr);
    // Stops here if nothing was logged, because the next line reads the first element.
    ASSERT_FALSE(log.Lines(LogLevel::Error).empty());
    EXPECT_THAT(log.Lines(LogLevel::Error)[0], HasSubstr(c.fault));
    // Messages must not quote their input in full: the unknown field's name alone is 1 << 20 =
    // 1048576 bytes, and is reported by that size instead.
    for (const auto& line : log.Lines(LogLevel::Error)) EXPECT_LT(line.size(), 300u);
  }
  // A device that never ends is read only up to the limit.
  CaptureLog log;
  // /dev/zero supplies bytes without end, so the limit has to act during reading; waiting for the
  // end of the file would never finish.
  EXPECT_EQ(ScriptedInput::Load("/dev/zero"), nullptr);
  // ElementsAre with one matcher also requires that this is the only error, so the cut-off content
  // is not reported as bad JSON as well.
  EXPECT_THAT(log.Lines(LogLevel::Error), ::testing::ElementsAre(HasSubstr("is larger than 16 MiB")));
}

}  // namespace
}  // namespace engine
