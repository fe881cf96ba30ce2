// The desktop edition's Debian package, made by CPack from this build tree and unpacked into a
// scratch root (dpkg -x: nothing is installed on the machine). The package holds the install
// layout, depends on the runtime packages of the stack, and the installed game finds its own
// content from wherever it is started and plays a level with the bot. About 15 s: CPack strips
// and packs the executable, and the bot plays the first level.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PackageTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("package-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root);
  }
  // Runs `command` in `folder`; its standard output lands in out.txt, its errors in err.txt.
  int Run(const std::string& command, const fs::path& folder) {
    const std::string line = "cd '" + folder.string() + "' && " + command + " >'" + (root / "out.txt").string() +
                             "' 2>'" + (root / "err.txt").string() + "'";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return Slurp(root / "out.txt"); }
  std::string Err() const { return Slurp(root / "err.txt"); }
  fs::path root;
};

TEST_F(PackageTest, ThePackageUnpackedIntoAScratchRootIsAGameThatFindsItsContentAndPlaysALevel) {
  ASSERT_EQ(Run("'" TORNADO_CPACK "' --config '" TORNADO_CPACK_CONFIG "' -G DEB -B '" + (root / "pack").string() + "'",
                root),
            0)
      << Out() << Err();
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(root / "pack")) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << Out();
  ASSERT_EQ(Run("dpkg --print-architecture", root), 0);
  std::string arch = Out();
  arch.erase(arch.find_last_not_of("\n") + 1);
  EXPECT_EQ(deb.filename().string(), "tornado_" TORNADO_VERSION "_" + arch + ".deb");

  // Its dependencies: the shared libraries' packages, and what is loaded by other means.
  ASSERT_EQ(Run("dpkg-deb -f '" + deb.string() + "' Package Version Depends Section", root), 0) << Err();
  const std::string fields = Out();
  for (const char* needed : {"Package: tornado", "Section: games", "libsdl2-2.0-0", "libsdl2-image-2.0-0",
                             "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0", "libbullet", "libepoxy0", "libsqlite3-0",
                             "libfmt", "libgl1-mesa-dri", "libegl-mesa0", "fonts-dejavu-core"}) {
    EXPECT_NE(fields.find(needed), std::string::npos) << needed << " in\n" << fields;
  }

  const fs::path installed = root / "installed";
  ASSERT_EQ(Run("dpkg -x '" + deb.string() + "' '" + installed.string() + "'", root), 0) << Err();
  const fs::path usr = installed / "usr";
  for (const char* file : {"bin/tornado", "share/tornado/content/project.json", "share/tornado/content/scenes/Main.json",
                           "share/applications/tornado.desktop", "share/icons/hicolor/scalable/apps/tornado.svg",
                           "share/icons/hicolor/16x16/apps/tornado.png", "share/icons/hicolor/512x512/apps/tornado.png",
                           "share/doc/tornado/copyright", "share/doc/tornado/licenses/glm"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  }
  for (const auto& entry : fs::recursive_directory_iterator(usr / "share/tornado/content")) {
    EXPECT_NE(entry.path().extension(), ".py") << "a content maker script was installed: " << entry.path();
  }
  const std::string desktop = Slurp(usr / "share/applications/tornado.desktop");
  for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nExec=tornado\n", "\nIcon=tornado\n",
                           "\nCategories=Game;ArcadeGame;\n"}) {
    EXPECT_NE(desktop.find(line), std::string::npos) << line;
  }

  // Started from another folder, without --content: the content beside the executable.
  const std::string game = "'" + (usr / "bin/tornado").string() + "'";
  ASSERT_EQ(Run(game + " --check-content", fs::path("/")), 0) << Err();
  EXPECT_EQ(Out(), "tornado: " + (usr / "share/tornado/content").string() + " has no content faults\n");
  ASSERT_EQ(Run(game + " --check-content --content '" TORNADO_SOURCE_DIR "/content'", fs::path("/")), 0) << Err();
  EXPECT_EQ(Out(), "tornado: " TORNADO_SOURCE_DIR "/content has no content faults\n");

  const fs::path report = root / "report.json";
  ASSERT_EQ(Run(game + " --headless --bot --runs 1 --data-dir '" + (root / "data").string() + "' --report '" +
                    report.string() + "'",
                fs::path("/")),
            0)
      << Err();
  const auto runs = nlohmann::json::parse(Slurp(report))["runs"];
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["outcome"], "success");
  EXPECT_GT(runs[0]["propsConsumed"].get<int>(), 0);
}

}  // namespace
