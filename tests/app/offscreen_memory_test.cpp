// A long offscreen run draws every frame and keeps its memory flat: each frame is finished
// before the next is queued, so the software rasterizer never piles frames up.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  int exitCode = -1;
  long peakKb = 0;  // the child's peak resident set
};

// Runs tornado with a screenshot of the Demo scene after `frames` frames, without a display.
ChildRun Screenshot(const fs::path& dir, int frames) {
  const std::string shot = (dir / ("frame" + std::to_string(frames) + ".png")).string();
  const std::string data = (dir / "data").string();
  const std::string log = (dir / "out.txt").string();
  std::vector<std::string> args = {TORNADO_BINARY, "--scene", "Demo", "--screenshot", shot,
                                   "--frames", std::to_string(frames), "--data-dir", data};
  const pid_t child = fork();
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Under the address sanitizer: its quarantine of freed memory would count as growth, and the
    // GL driver's own allocations at exit are not what this measures.
    setenv("ASAN_OPTIONS", "quarantine_size_mb=1", 1);
    if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
  }
  return run;
}

TEST(OffscreenMemory, SixHundredFramesUseNoMoreMemoryThanOne) {
  const fs::path dir = fs::path(testing::TempDir()) / "offscreen-memory";
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const ChildRun one = Screenshot(dir, 1);
  if (one.exitCode == 3) GTEST_SKIP() << "no OpenGL context on this machine";
  ASSERT_EQ(one.exitCode, 0);
  const ChildRun many = Screenshot(dir, 600);
  ASSERT_EQ(many.exitCode, 0);
  // Queued frames cost about 0.8 MB each, 500 MB over this run; a flat run stays within a few MB.
  EXPECT_LT(many.peakKb - one.peakKb, 64 * 1024) << "one frame: " << one.peakKb << " KB, 600 frames: " << many.peakKb
                                                  << " KB";
  EXPECT_TRUE(fs::exists(dir / "frame600.png"));
}

}  // namespace
