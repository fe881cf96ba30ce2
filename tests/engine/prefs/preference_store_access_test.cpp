// The store under conditions a phone or a desktop can put it in: files and folders that cannot
// be written, side files in the way, and several processes counting at once. None of them may
// lose a committed value.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Serves as both the group and the user id a root child drops to, so file permissions apply to it.
constexpr uid_t kNobody = 65534;

class PreferenceStoreAccessTest : public ::testing::Test {
 protected:
  // Every test starts from a store that already holds two values and has been closed, since the
  // local `store` ends with this function. The root folder is opened to everyone because mkdtemp
  // makes it accessible to its owner alone, and a child that dropped to kNobody could not even
  // reach the file.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tornado-prefs-access-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::permissions(root_, fs::perms::all);
    folder_ = root_ / "data";
    file_ = folder_ / "prefs.sqlite";
    auto store = PreferenceStore::Open(file_);
    ASSERT_TRUE(store);
    store->SetInt("tavo-current-money", 42);
    store->SetString("tavo-prepopup-show-date", "12/24/2026 10:00:00");
  }
  // Permissions come back first, because the entries of a folder left read-only could not be
  // deleted. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::all, ec);
    fs::remove_all(root_, ec);
  }

  // Runs `body` in a child process that cannot override file permissions (root may write any
  // file, so a root child drops to "nobody"); true when the child's checks all held.
  static bool InChildWithoutPrivileges(const std::function<bool()>& body) {
    // The child works on its own copy of memory, so its verdict can come back only as an exit
    // status. _exit ends it on the spot, without running the remaining tests or flushing output
    // buffers copied from the parent.
    const pid_t pid = fork();
    if (pid == 0) {
      // The group has to change first: once the user id is no longer root's, setgid would be
      // refused.
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
      _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The checks of a store that can only be read: values as stored, writes refused and logged,
  // a warning at opening, nothing moved aside.
  static bool OpensReadOnlyKeepingValues(const fs::path& file) {
    // Capturing starts before Open so that the warning given at opening is counted below.
    CaptureLog capture;
    auto store = PreferenceStore::Open(file);
    if (!store || !store->IsReadOnly()) return false;
    if (store->GetInt("tavo-current-money") != 42) return false;
    if (store->GetString("tavo-prepopup-show-date") != "12/24/2026 10:00:00") return false;
    store->SetInt("tavo-current-money", 7);
    if (store->GetInt("tavo-current-money") != 42) return false;
    // Exactly one warning, from opening, and one error, from the refused SetInt: the reads must
    // add nothing to either.
    if (capture.Lines(LogLevel::Warning).size() != 1 || capture.Lines(LogLevel::Error).size() != 1) return false;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (entry.path().filename().string().find("corrupt") != std::string::npos) return false;
    }
    return true;
  }

  fs::path root_;
  fs::path folder_;
  fs::path file_;
};

TEST_F(PreferenceStoreAccessTest, AStoreThatCannotBeWrittenIsReadNotReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    // True where the obstacle is a permission, which root would simply pass. A directory in the
    // log's place stops any user, so that case runs in the test process itself.
    bool withoutPrivileges;
  };
  // Each permission case opens up the other item, file or folder, so that a single obstacle is at
  // work.
  const Case cases[] = {
      {"a read-only file",
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(folder, fs::perms::all);
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       true},
      {"a read-only folder",
       [](const fs::path& folder, const fs::path& file) {
         fs::permissions(file, fs::perms::all);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       true},
      {"a folder where the write-ahead log goes",
       [](const fs::path&, const fs::path& file) { fs::create_directory(file.string() + "-wal"); }, false},
  };
  // The cases share one store file, so each round has to undo its obstacle before the next one
  // starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(folder_, file_);
    const fs::path file = file_;
    EXPECT_TRUE(c.withoutPrivileges ? InChildWithoutPrivileges([file] { return OpensReadOnlyKeepingValues(file); })
                                    : OpensReadOnlyKeepingValues(file));
    // Once the obstacle is gone the values are all there, writable again.
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    // fs::remove deletes an empty directory as well as a file and merely returns false when
    // nothing is there, so this line fits all the cases.
    fs::remove(file_.string() + "-wal");
    auto store = PreferenceStore::Open(file_);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->IsReadOnly());
    // Still 42: the 7 that was refused has not turned up later.
    EXPECT_EQ(store->GetInt("tavo-current-money"), 42);
  }
}

TEST_F(PreferenceStoreAccessTest, AReadOnlyFolderWithoutAStoreIsNamedInTheError) {
  const fs::path empty = root_ / "locked";
  fs::create_directory(empty);
  fs::permissions(empty, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  // With no file to read there is nothing to fall back on, so Open must give null here instead of
  // a read-only store.
  EXPECT_TRUE(InChildWithoutPrivileges([empty] {
    CaptureLog capture;
    if (PreferenceStore::Open(empty / "prefs.sqlite") != nullptr) return false;
    const auto errors = capture.Lines(LogLevel::Error);
    return errors.size() == 1 && errors[0].find("is not writable") != std::string::npos &&
           errors[0].find(empty.string()) != std::string::npos;
  }));
}

// Each child opens its own connection after the fork, as an SQLite connection must not be carried
// across one. The key starts out missing and counts from 0, so 10 processes with 20 increments
// each must give 200; a read and a write that were not one atomic step would lose some.
TEST_F(PreferenceStoreAccessTest, IncrementsFromManyProcessesAtOnceAreAllCounted) {
  constexpr int kProcesses = 10;
  constexpr int kIncrements = 20;
  for (int i = 0; i < kProcesses; ++i) {
    if (fork() == 0) {
      auto store = PreferenceStore::Open(file_);
      for (int n = 0; store && n < kIncrements; ++n) store->IncrementInt("tavo-sdk-session-count");
      // _exit skips the store's destructor, so the increments must already be committed when
      // IncrementInt returns.
      _exit(store ? 0 : 1);
    }
  }
  for (int i = 0; i < kProcesses; ++i) {
    int status = 0;
    // Takes whichever child ends next; after the loop all have finished and the total is final.
    wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = PreferenceStore::Open(file_);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("tavo-sdk-session-count"), kProcesses * kIncrements);
}

TEST_F(PreferenceStoreAccessTest, ACountStopsAtItsLimitWithAWarning) {
  auto store = PreferenceStore::Open(file_);
  ASSERT_TRUE(store);
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // One below the limit: the first increment reaches 2147483647 silently, the second has no room,
  // so it returns the same value and warns.
  store->SetInt("count", kMax - 1);
  CaptureLog capture;
  EXPECT_EQ(store->IncrementInt("count"), kMax);
  EXPECT_TRUE(capture.Lines(LogLevel::Warning).empty());
  EXPECT_EQ(store->IncrementInt("count"), kMax);
  EXPECT_EQ(store->GetInt("count"), kMax);
  ASSERT_EQ(capture.Lines(LogLevel::Warning).size(), 1u);
  EXPECT_THAT(capture.Lines(LogLevel::Warning)[0], HasSubstr("\"count\" stays at 2147483647"));
  // A key of another type counts from 0.
  store->SetString("text", "five");
  EXPECT_EQ(store->IncrementInt("text", 5), 5);
}

}  // namespace
}  // namespace engine
