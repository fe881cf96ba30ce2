/*
 * Runs the tornado binary as a child process and judges it from outside, by exit code, standard
 * output, standard error and the files it leaves. Tornado() starts it through the shell and
 * gathers the results; ContentWith() first writes a minimal content folder, in which a test can
 * replace one file to plant a fault. The tests tell four exit codes apart: 0 for success, 1 for
 * faulty content, 2 for bad arguments and 3 when no window can open.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("app-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Nothing removes the folder after a test, so it is emptied here; a preference database left
    // by an earlier run could otherwise affect this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  // The prefix lands directly before the quoted binary, so it must end in a space. The arguments
  // reach the shell unquoted and are split there, so paths inside them need their own quotes.
  RunResult Tornado(const std::string& arguments, const std::string& prefix = "") {
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    const std::string command =
        prefix + "'" + TORNADO_BINARY + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    RunResult run;
    // std::system gives a wait status, not an exit code. It describes the shell, which usually
    // reports a command killed by signal 11 as 139, so -1 means the shell itself did not exit
    // normally.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
  }

  // A small content folder of its own (the game's content needs every module wired in), with
  // one file replaced when asked.
  fs::path ContentWith(const std::string& file = "", const std::string& text = "") {
    const fs::path root = dir / "content";
    fs::create_directories(root / "scenes");
    std::ofstream(root / "project.json") << R"({"firstScene": "Start", "tags": ["Hole"]})";
    std::ofstream(root / "scenes/Start.json")
        << R"({"objects": [{"name": "Camera", "tag": "MainCamera", "position": [0, 10, -12]},
                           {"name": "Track", "children": [{"name": "Block 1"}, {"name": "Block 2"}]}]})";
    // Written after the defaults, so naming one of them overwrites it, while another name adds a
    // file.
    if (!file.empty()) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << text;
    }
    return root;
  }
  std::string Content(const fs::path& root) { return " --content '" + root.string() + "'"; }

  fs::path dir;
};

TEST_F(AppTest, HeadlessRunForAFixedNumberOfFramesExitsCleanly) {
  // Neither folder of this path exists yet, so the run has to create both before it can store
  // prefs.sqlite.
  const fs::path data = dir / "data" / "nested";
  const RunResult run = Tornado("--headless --frames 120 --seed 7 --data-dir '" + data.string() + "' --log-file '" +
                                (dir / "log.txt").string() + "'" + Content(ContentWith()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(data / "prefs.sqlite"));
  EXPECT_TRUE(fs::exists(dir / "log.txt"));
}

TEST_F(AppTest, CleanContentChecksClean) {
  const RunResult run = Tornado("--check-content" + Content(ContentWith()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(AppTest, BrokenContentFailsBothTheRunAndTheCheckNamingTheFileAndPath) {
  const fs::path content =
      ContentWith("scenes/Start.json", R"({"objects": [{"name": "Camera", "position": [0, "up", 0]}]})");
  // The path counts from zero: object 0 is the camera, and element 1 of its position is the string
  // "up".
  const std::string fault = "scenes/Start.json: /objects/0/position/1: expected a number, got a string";

  const RunResult run = Tornado("--headless --frames 10" + Content(content) + " --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(fault), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tornado: cannot load the scene \"Start\""), std::string::npos) << run.err;

  const RunResult check = Tornado("--check-content" + Content(content));
  EXPECT_EQ(check.exitCode, 1);
  // The newline requires the line to end right after the fault text.
  EXPECT_NE(check.err.find(fault + "\n"), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("tornado: 1 content fault in "), std::string::npos) << check.err;
}

TEST_F(AppTest, BrokenProjectFileFailsTheRun) {
  const fs::path content = ContentWith("project.json", "{\"firstScene\": 3}");
  const RunResult run = Tornado("--headless" + Content(content) + " --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("project.json: /firstScene: expected a string, got a number"), std::string::npos) << run.err;
}

TEST_F(AppTest, BadArgumentsExitWithTwo) {
  // The long number has 23 digits, more than 64 bits can hold. /dev/zero never ends, so it has to
  // be refused rather than read to its end.
  for (const char* arguments : {"--frames -3", "--frames many", "--frames 99999999999999999999999", "--frames 1e5",
                                "--headless --input /dev/zero", "--bogus", "--seed -1",
                                "--content /nonexistent/tornado-content", "--headless --log-file /nonexistent/dir/log",
                                "--format json", "--list-types --format yaml",
                                "--headless --bot --bot-reward triple", "--headless --runs 0",
                                "--headless --report /nonexistent/dir/report.json"}) {
    const RunResult run = Tornado(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_FALSE(run.err.empty()) << arguments;
  }
}

TEST_F(AppTest, ListTypesPrintsTheContentReferenceAsMarkdownOrJson) {
  const RunResult markdown = Tornado("--list-types");
  EXPECT_EQ(markdown.exitCode, 0) << markdown.err;
  EXPECT_EQ(markdown.out.rfind("# Content reference\n", 0), 0u);
  EXPECT_NE(markdown.out.find("### CameraBrain"), std::string::npos);

  const RunResult json = Tornado("--list-types --format json");
  EXPECT_EQ(json.exitCode, 0) << json.err;
  // With exceptions off, malformed output gives a discarded value, which the next check reports
  // along with the start of the text.
  const nlohmann::json reference = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_TRUE(reference.is_object()) << json.out.substr(0, 200);
  // Registration order: every engine type before the first SDK type.
  size_t lastEngine = 0;
  size_t firstSdk = 0;
  // Walks backwards, so firstSdk ends at the lowest SDK index while lastEngine keeps the first
  // engine hit, the highest. With engine types at 0 and 1 and SDK types at 2 and 3, they become 2
  // and 1.
  for (size_t i = reference["components"].size(); i-- > 0;) {
    const std::string name = reference["components"][i]["cppName"].get<std::string>();
    if (name.rfind("tavo::", 0) == 0) firstSdk = i;
    if (name.rfind("engine::", 0) == 0 && lastEngine == 0) lastEngine = i;
  }
  EXPECT_GT(firstSdk, lastEngine);
  bool eases = false;
  // The count is exact, so adding or removing an ease means changing it here.
  for (const auto& e : reference["enums"]) eases = eases || (e["name"] == "Ease" && e["values"].size() == 31);
  EXPECT_TRUE(eases);
}

// env drops the display variables for the child only, so a desktop session's own display settings
// do not reach the game.
TEST_F(AppTest, WithoutADisplayTheWindowedRunExitsThreeAndSaysWhy) {
  // Probing for a display loads Mesa's driver; under the sanitizers leaks are checked here too.
  const RunResult run = Tornado("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("tornado: cannot open a window: "), std::string::npos) << run.err;
}

}  // namespace
