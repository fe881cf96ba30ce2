/*
 * Checks that a PreferenceStore gives back exactly what was written, through reopening, odd keys,
 * a killed writer and unreadable files, and that the data folder is chosen from the environment in
 * the right order. The store tests share a fixture with a fresh temporary folder and one store
 * path; they close a store before opening the path again, so that later reads come from disk. For
 * unreadable files, a table of functions puts a bad file at that path, and Open must then move it
 * aside and start empty. CaptureLog objects are created ahead of the calls whose messages are
 * checked.
 */
#include "engine/prefs/preference_store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/data_directory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Compares floats by representation, because == would take -0 for 0 and would fail for a NaN even
// when it came back unchanged.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Reads through the stream buffer, which skips no whitespace and keeps nul bytes. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on to open the file.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets its own empty folder; the store file sits one folder deeper so that Open
// has to create it.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tornado-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    file_ = root_ / "data" / "prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(root_); }

  // EXPECT records a null store but does not stop the test, so callers still assert before using
  // the result.
  std::unique_ptr<PreferenceStore> Open() {
    auto store = PreferenceStore::Open(file_);
    EXPECT_NE(store, nullptr);
    return store;
  }

  // The files that Open moved aside, by name.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      const std::string name = entry.path().filename().string();
      // Side files moved along with a store are left out, so that one store moved aside counts
      // once.
      if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        moved.push_back(entry.path());
      }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(moved.begin(), moved.end());
    return moved;
  }

  fs::path root_;
  fs::path file_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
  // Values that a detour through text or a plain comparison could spoil: negative zero, the
  // smallest subnormal, the largest finite float, infinity and a NaN with a payload.
  const float floats[] = {0.1f, -0.f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity(), std::nanf("7")};
  // The last text is built with its length, 3 + 1 + 6 = 10, since a plain literal would end at the
  // nul.
  const std::string texts[] = {"", "plain", "İstanbul — 東京 🌪", std::string("nul\0inside", 10)};
  {
    // The inner block closes this store before the file is opened again.
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::exists(file_));
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat(fmt::format("float{}", i), floats[i]);
    for (size_t i = 0; i < std::size(texts); ++i) store->SetString(fmt::format("text{}", i), texts[i]);
    store->SetInt("overwritten", 1);
    store->SetInt("overwritten", 2);
    store->SetInt("deleted", 5);
    store->DeleteKey("deleted");
  }
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
  for (size_t i = 0; i < std::size(floats); ++i) {
    // The default 99 is none of the stored values, so a lost key cannot pass. The "?" below does
    // the same for the empty text, which the usual default would hide.
    EXPECT_EQ(Bits(store->GetFloat(fmt::format("float{}", i), 99.f)), Bits(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(store->GetString(fmt::format("text{}", i), "?"), texts[i]);
  EXPECT_EQ(store->GetInt("overwritten"), 2);
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_TRUE(store->HasKey("max"));

  store->DeleteAll();
  // Without the reset, the assignment would open the second store while the first was still open.
  store.reset();
  store = Open();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("max"));
  EXPECT_EQ(store->GetInt("max", -1), -1);
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
  auto store = Open();
  ASSERT_TRUE(store);
  // A text that looks like a number: SQLite would readily convert it to 12, but GetInt must give
  // the default.
  store->SetString("text", "12");
  store->SetInt("int", 12);
  store->SetFloat("float", 12.f);
  store->SetInt("retyped", 3);
  store->SetString("retyped", "now a text");

  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing", "none"), "none");
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetString("missing"), "");

  EXPECT_EQ(store->GetInt("text", 7), 7);
  EXPECT_EQ(store->GetFloat("text", 2.5f), 2.5f);
  EXPECT_EQ(store->GetFloat("int", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("int", "none"), "none");
  EXPECT_EQ(store->GetInt("float", 7), 7);
  EXPECT_EQ(store->GetString("float", "none"), "none");
  EXPECT_EQ(store->GetInt("retyped", 7), 7);
  EXPECT_EQ(store->GetString("retyped"), "now a text");
  EXPECT_TRUE(store->HasKey("text"));
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
  auto store = Open();
  ASSERT_TRUE(store);
  // Pasted into a statement, this key would close the quoted text and drop the table; as a bound
  // value it is a key like any other.
  const std::string hostile = "x'); DROP TABLE preferences; --";
  store->SetInt("kept", 1);
  store->SetInt(hostile, 2);
  store->SetInt("", 3);
  store->SetInt("%", 4);
  EXPECT_EQ(store->GetInt(hostile), 2);
  EXPECT_EQ(store->GetInt(""), 3);
  EXPECT_EQ(store->GetInt("kept"), 1);
  // In a LIKE pattern "%" matches everything, so a delete by pattern would take "kept" as well.
  store->DeleteKey("%");
  EXPECT_TRUE(store->HasKey("kept"));
  EXPECT_FALSE(store->HasKey("%"));
}

TEST_F(PreferenceStoreTest, KilledWriterLeavesEveryWriteThatReturned) {
  fs::create_directories(file_.parent_path());
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: an item, then the count that covers it, then a report to the parent.
    close(pipeEnds[0]);
    log::SetConsoleEnabled(false);
    auto store = PreferenceStore::Open(file_);
    if (!store) _exit(1);
    for (int32_t i = 0;; ++i) {
      // The item goes in before the count, so a stored count of n promises that items 0 to n - 1
      // are there.
      store->SetString(fmt::format("item{}", i), fmt::format("value {}", i));
      store->SetInt("count", i + 1);
      const int32_t done = i + 1;
      // A pipe takes a write this small whole or not at all, so the kill cannot leave half a
      // number behind.
      if (write(pipeEnds[1], &done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(2);
    }
  }
  // The parent must give up its own writing end, or the last read loop would wait forever instead
  // of seeing the end of the pipe.
  close(pipeEnds[1]);
  int32_t confirmed = 0;
  int32_t report = 0;
  // Also ends if the writer exits early, which the checks after the kill then report.
  while (confirmed < 150 && read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
    confirmed = report;
  }
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped no report can be added, so draining the pipe next yields the last
  // confirmed count.
  waitpid(child, &status, 0);
  while (read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) confirmed = report;
  close(pipeEnds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
  ASSERT_GE(confirmed, 150);

  CaptureLog capture;
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
  const int32_t count = store->GetInt("count");
  // The count may be ahead: a writer killed between storing 160 and reporting it leaves 159
  // confirmed.
  EXPECT_GE(count, confirmed);
  for (int32_t i = 0; i < count; ++i) ASSERT_EQ(store->GetString(fmt::format("item{}", i)), fmt::format("value {}", i));
  // At most the item of an unfinished step may follow the count, nothing beyond it.
  EXPECT_FALSE(store->HasKey(fmt::format("item{}", count + 1)));
}

// Files that are no readable store, each written in place of the store before it opens.
struct BadStore {
  const char* what;
  void (*make)(const fs::path& file);
};

const BadStore kBadStores[] = {
    {"garbage bytes",
     [](const fs::path& file) {
       std::string bytes;
       // A fixed pattern that begins with byte 11, so it lacks the header text of an SQLite file
       // and is the same on each run.
       for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
       WriteAll(file, bytes);
     }},
    {"an SQLite file of another program",
     [](const fs::path& file) {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       // A sound database that lacks the store's table: opening it as SQLite works, yet it must be
       // treated as unreadable.
       sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"a store with damaged pages",
     [](const fs::path& file) {
       {
         // The block closes the store before its bytes are read and changed.
         auto store = PreferenceStore::Open(file);
         for (int i = 0; i < 500; ++i) store->SetString(fmt::format("key{}", i), std::string(100, 'x'));
       }
       std::string bytes = ReadAll(file);
       ASSERT_GT(bytes.size(), 8192u);
       // The first 4096 bytes stay intact, so the file still starts like a real database; beyond
       // them every seventh byte is overwritten. The 500 texts of 100 bytes ensure that there is
       // enough to damage.
       for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 13);
       WriteAll(file, bytes);
     }},
};

TEST_F(PreferenceStoreTest, UnreadableStoreIsMovedAsideAndReplaced) {
  for (const BadStore& bad : kBadStores) {
    SCOPED_TRACE(bad.what);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    bad.make(file_);
    const std::string original = ReadAll(file_);

    CaptureLog capture;
    auto store = Open();
    ASSERT_TRUE(store);
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadAll(moved[0]), original);  // nothing is lost
    const auto warnings = capture.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], ::testing::HasSubstr(moved[0].string()));
    EXPECT_THAT(warnings[0], ::testing::StartsWith("[PREFS] "));

    // Present in the damaged store, but the replacement starts empty.
    EXPECT_FALSE(store->HasKey("key0"));
    store->SetInt("fresh", 1);
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("fresh"), 1);
    // Still the single warning from the first opening: the replacement was accepted as it is.
    EXPECT_EQ(capture.Lines(LogLevel::Warning).size(), 1u);
  }
}

TEST_F(PreferenceStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  fs::create_directories(file_.parent_path());
  for (const char* bytes : {"first garbage", "second garbage", "third garbage"}) {
    WriteAll(file_, std::string(bytes) + std::string(600, '!'));
    CaptureLog capture;
    ASSERT_TRUE(Open());
  }
  std::vector<std::string> contents;
  // Six characters tell the copies apart. They are compared in any order, as the names need not
  // sort by age.
  for (const auto& path : MovedAside()) contents.push_back(ReadAll(path).substr(0, 6));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first ", "second", "third "));
}

TEST_F(PreferenceStoreTest, NoStoreWhereNoFileCanBeMade) {
  fs::create_directories(root_);
  // A plain file in the folder's place stops even root, which a permission would not.
  WriteAll(root_ / "occupied", "a file, not a folder");
  CaptureLog capture;
  EXPECT_EQ(PreferenceStore::Open(root_ / "occupied" / "prefs.sqlite"), nullptr);
  ASSERT_EQ(capture.Lines(LogLevel::Error).size(), 1u);
  EXPECT_THAT(capture.Lines(LogLevel::Error)[0], ::testing::HasSubstr("occupied"));
}

class DataDirectoryTest : public ::testing::Test {
 protected:
  tests::ScopedEnvironment environment_{{"XDG_DATA_HOME", "HOME"}};
};

TEST_F(DataDirectoryTest, OverrideThenXdgThenHome) {
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  // A given folder wins over both variables and is used as it is, with no "tornado" added.
  EXPECT_EQ(DataDirectory(fs::path("/given")), fs::path("/given"));
  EXPECT_EQ(DataDirectory(std::nullopt), fs::path("/xdg/data/tornado"));
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(DataDirectory(std::nullopt), fs::path("/home/player/.local/share/tornado"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataDirectory(std::nullopt), fs::path("/home/player/.local/share/tornado"));
  EXPECT_EQ(PreferenceFile("/given"), fs::path("/given/prefs.sqlite"));
}

}  // namespace
}  // namespace engine
