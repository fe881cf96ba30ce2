// Recording runs of the shipped game and replaying them through the built binary: the replay
// writes the same log (less wall-clock figures) and run report and leaves the same preference
// store, headless or windowed, scripted or played by the bot, and refuses recordings it cannot
// reproduce with exit code 2.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every row of a preference store, "key (type) = value", read straight from its file.
std::map<std::string, std::string> StoreRows(const fs::path& file) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* rowsQuery = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM preferences", -1, &rowsQuery, nullptr) == SQLITE_OK) {
    while (sqlite3_step(rowsQuery) == SQLITE_ROW) {
      const auto text = [&](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(rowsQuery, column)));
      };
      rows[text(0)] = "(" + text(1) + ") " + text(2);
    }
  }
  sqlite3_finalize(rowsQuery);
  sqlite3_close(db);
  return rows;
}

class RecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) /
          ("recording-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));  // other checkouts on this machine run the same tests
    fs::remove_all(dir);
    fs::create_directories(dir);
    // "Yes" on the consent popup, a press held from frame 200 that starts the run, and drags
    // right and back left while the tornado goes along the track.
    std::ofstream(dir / "play.json") << R"({"events": [
      {"frame": 100, "type": "down", "x": 370, "y": 370}, {"frame": 102, "type": "up", "x": 370, "y": 370},
      {"frame": 200, "type": "down", "x": 270, "y": 300},
      {"frame": 260, "type": "drag", "x": 330, "y": 300}, {"frame": 300, "type": "drag", "x": 360, "y": 310},
      {"frame": 420, "type": "drag", "x": 240, "y": 300}, {"frame": 480, "type": "drag", "x": 180, "y": 290},
      {"frame": 700, "type": "up", "x": 180, "y": 290}]})";
  }

  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs the binary with `arguments` on the data folder `data` (made fresh), logging to
  // <data>.log; returns the exit code, standard error in `err`.
  int Run(const std::string& data, const std::string& arguments, const std::string& environment = "") {
    fs::remove_all(dir / data);
    fs::remove(dir / (data + ".log"));
    const std::string command = environment + " '" + TORNADO_BINARY + "' --data-dir '" + (dir / data).string() +
                                "' --log-file '" + (dir / (data + ".log")).string() + "' " + arguments + " >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    err = Slurp(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A run's log as a replay must reproduce it: the data folder named alike, the one wall-clock
  // figure (how long the spit took) and the window's description of its GL driver left out.
  std::string Log(const std::string& data, bool withoutBot = false) {
    std::string log = Slurp(dir / (data + ".log"));
    // The bot narrates its presses; a replay plays them without it.
    if (withoutBot) log = std::regex_replace(log, std::regex(R"(\[info\] \[BOT\] [^\n]*\n)"), "");
    for (size_t at; (at = log.find((dir / data).string())) != std::string::npos;) {
      log.replace(at, (dir / data).string().size(), "<data>");
    }
    log = std::regex_replace(log, std::regex(R"(\[info\] \[RENDER\] OpenGL [^\n]*\n)"), "");
    return std::regex_replace(log, std::regex("Spit ended in [0-9.E+-]+ seeconds"), "Spit ended in <t> seeconds");
  }

  // The store, less its wall-clock values: the day the popup was shown and the session's
  // length on the local clock.
  std::map<std::string, std::string> Store(const std::string& data) {
    auto rows = StoreRows(dir / data / "prefs.sqlite");
    EXPECT_EQ(rows.erase("tavo-prepopup-show-date"), 1u);
    EXPECT_EQ(rows.erase("tavo-sdk-session-time"), 1u);
    // Where a window was left is the app's, not the run's: a headless replay has no window.
    std::erase_if(rows, [](const auto& row) { return row.first.starts_with("tornado-app-window-"); });
    return rows;
  }

  std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }

  fs::path dir;
  std::string err;
};

TEST_F(RecordingTest, AReplayOfAScriptedHeadlessRunWritesTheSameLogAndLeavesTheSameStore) {
  ASSERT_EQ(Run("recorded", "--headless --frames 900 --seed 11 --input " + Path("play.json") + " --record " +
                                Path("run.jsonl") + " --report " + Path("recorded.json")),
            0)
      << err;
  const std::string recording = Slurp(dir / "run.jsonl");
  EXPECT_NE(recording.find(R"({"recording": "tornado", "format": 1, "seed": 11, "frameStep": 0.016666666666666666,)"),
            std::string::npos)
      << recording;
  EXPECT_NE(recording.find(R"({"frame": 260, "events": [{"type": "MouseMotion", "x": 330, "y": 300, "dx": 60,)"),
            std::string::npos)
      << recording;
  EXPECT_NE(recording.find("{\"end\": 900}\n"), std::string::npos) << recording;

  ASSERT_EQ(Run("replayed", "--headless --replay " + Path("run.jsonl") + " --report " + Path("replayed.json")), 0)
      << err;
  EXPECT_NE(Slurp(dir / "recorded.json").find("\"outcome\": \"quit\""), std::string::npos);
  EXPECT_EQ(Slurp(dir / "replayed.json"), Slurp(dir / "recorded.json"));
  const std::string log = Log("recorded");
  EXPECT_NE(log.find("[CONSENT] OPT-IN"), std::string::npos);
  EXPECT_NE(log.find("[BLOCK ENTER] Disabling the block Block 3"), std::string::npos) << "the run went along";
  EXPECT_EQ(Log("replayed"), log);
  EXPECT_EQ(Store("replayed"), Store("recorded"));

  // A replay recorded again is the same recording.
  ASSERT_EQ(Run("again", "--headless --replay " + Path("run.jsonl") + " --record " + Path("again.jsonl")), 0) << err;
  EXPECT_EQ(Slurp(dir / "again.jsonl"), recording);
}

TEST_F(RecordingTest, ABotRunReplaysWithoutTheBotToTheSameLogReportAndStore) {
  ASSERT_EQ(Run("recorded", "--headless --bot --runs 1 --seed 3 --record " + Path("run.jsonl") + " --report " +
                                Path("recorded.json")),
            0)
      << err;
  ASSERT_EQ(Run("replayed", "--headless --runs 1 --replay " + Path("run.jsonl") + " --report " + Path("replayed.json")),
            0)
      << err;
  const std::string report = Slurp(dir / "recorded.json");
  EXPECT_NE(report.find("\"outcome\": \"success\""), std::string::npos) << report;
  EXPECT_EQ(Slurp(dir / "replayed.json"), report);
  EXPECT_NE(Log("recorded").find("[BOT] Pressing"), std::string::npos);
  EXPECT_EQ(Log("replayed"), Log("recorded", true));
  EXPECT_EQ(Store("replayed"), Store("recorded"));
  EXPECT_EQ(Run("both", "--headless --bot --replay " + Path("run.jsonl")), 2) << "a replay takes no bot";
}

TEST_F(RecordingTest, AWindowedRunReplaysWithItsRealFrameTimesHeadlessOrInAWindow) {
  const std::string offscreen = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0";
  ASSERT_EQ(Run("recorded",
                "--frames 240 --input " + Path("play.json") + " --record " + Path("run.jsonl") + " --report " +
                    Path("recorded.json"),
                offscreen),
            0)
      << err;
  const std::string recording = Slurp(dir / "run.jsonl");
  EXPECT_NE(recording.find("\"dt\": "), std::string::npos) << "real frame times differ from 1/60 s\n" << recording;

  for (const char* replay : {"headless", "windowed"}) {
    SCOPED_TRACE(replay);
    const bool headless = std::string(replay) == "headless";
    ASSERT_EQ(Run(replay,
                  std::string(headless ? "--headless " : "") + "--replay " + Path("run.jsonl") + " --report " +
                      Path(std::string(replay) + ".json"),
                  headless ? "" : offscreen),
              0)
        << err;
    EXPECT_EQ(Log(replay), Log("recorded"));
    EXPECT_EQ(Store(replay), Store("recorded"));
    EXPECT_EQ(Slurp(dir / (std::string(replay) + ".json")), Slurp(dir / "recorded.json"));
  }
}

TEST_F(RecordingTest, ARecordingThatCannotBeReproducedIsRefusedWithExitCodeTwo) {
  ASSERT_EQ(Run("recorded", "--headless --frames 5 --record " + Path("run.jsonl")), 0) << err;
  const std::string recording = Slurp(dir / "run.jsonl");
  const std::string header = recording.substr(0, recording.find('\n') + 1);
  // The same recording from other content: a copy of the shipped folder with one file more.
  fs::copy(fs::path(TORNADO_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  std::ofstream(dir / "content" / "notes.txt") << "a note";
  ASSERT_EQ(Run("other", "--headless --content " + Path("content") + " --replay " + Path("run.jsonl")), 2);
  EXPECT_NE(err.find("was recorded with other content"), std::string::npos) << err;
  EXPECT_NE(err.find("--force"), std::string::npos) << err;
  EXPECT_EQ(Run("forced", "--headless --content " + Path("content") + " --replay " + Path("run.jsonl") + " --force"), 0)
      << err;

  struct Case {
    std::string text;
    const char* fault;
  };
  const Case cases[] = {
      {header, "line 2: the recording stops before its end line"},
      {header + "{\"frame\": 3, \"events\": [{\"type\": \"MouseDown\", \"x\": 1}]}\n{\"frame\": 2}\n{\"end\": 5}\n",
       "line 3: frame: frames must rise"},
      {header + "{\"frame\": 3, \"events\": [{\"type\": \"Wave\"}]}\n{\"end\": 5}\n", "line 2: events/0/type"},
      {header + "{\"frame\": 3, \"events\": [{\"type\": \"KeyDown\", \"key\": \"F13\"}]}\n{\"end\": 5}\n",
       "line 2: events/0/key: expected one of Space"},
      {header + "{\"frame\": 3, \"dt\": -1}\n{\"end\": 5}\n", "line 2: dt: expected seconds of 0 or more"},
      {header + "{\"frame\": 3, \"events\": [{\"type\": \"MouseDown\", \"x\": 1}\n{\"end\": 5}\n",
       "line 2: not valid JSON"},
      {header + "{\"end\": 5}\n{\"frame\": 6}\n", "line 3: nothing may follow the end line"},
      {header + "{\"frame\": 3, \"events\": " + std::string(600, '[') + std::string(600, ']') + "}\n{\"end\": 5}\n",
       "line 2: nested deeper than 512 levels"},
      {"{\"recording\": \"tornado\", \"format\": 2}\n", "line 1: format: this tornado reads recordings of format 1"},
      {"{\"events\": []}\n", "line 1: expected the header of a tornado recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::ofstream(dir / "bad.jsonl", std::ios::binary) << c.text;
    EXPECT_EQ(Run("bad", "--headless --replay " + Path("bad.jsonl")), 2);
    EXPECT_NE(err.find("bad.jsonl: " + std::string(c.fault)), std::string::npos) << err;
  }
  // The recording sets the seed, the scene and the input.
  EXPECT_EQ(Run("both", "--headless --seed 3 --replay " + Path("run.jsonl")), 2);
  EXPECT_NE(err.find("excludes"), std::string::npos) << err;
}

}  // namespace
