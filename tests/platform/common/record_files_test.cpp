// The record files over several launches: every launch appends its lines under its own number,
// and a file that grows past its limit is moved aside rather than grown without end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/common/call_recorder.h"
#include "platform/common/services.h"
#include "platform/gameanalytics/game_analytics.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "tests/platform/service_test.h"

namespace platform {
namespace {

using RecordFilesTest = platform::testing::ServiceTest;

// "launch/seq call" for every line of a record.
std::vector<std::string> Summary(const std::vector<nlohmann::ordered_json>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    out.push_back(std::to_string(line["launch"].get<int>()) + "/" + std::to_string(line["seq"].get<int>()) + " " +
                  line.value("eventId", line.value("call", std::string())));
  }
  return out;
}

TEST_F(RecordFilesTest, EachLaunchAppendsItsLinesUnderItsOwnNumber) {
  for (const char* event : {"first", "second", "third"}) {
    ConfigureServices(engine_, dataDir_);
    gameanalytics::GameAnalytics::NewDesignEvent(event);
    gameanalytics::GameAnalytics::NewDesignEvent(std::string(event) + "-again");
  }
  EXPECT_EQ(Summary(ReadRecord("gameanalytics")),
            (std::vector<std::string>{"1/1 first", "1/2 first-again", "2/1 second", "2/2 second-again", "3/1 third",
                                      "3/2 third-again"}));
  EXPECT_EQ(ReadFile(dataDir_ / "services" / "launch-count"), "3\n");
  // A service that received nothing in a launch still counts it.
  EXPECT_TRUE(ReadRecord("firebase").empty());
  ConfigureServices(engine_, dataDir_);
  EXPECT_EQ(gameanalytics::Recorder().Launch(), 4);
}

TEST_F(RecordFilesTest, AnUnreadableLaunchCountIsReportedAndCountingStartsAgain) {
  for (const char* text : {"three\n", "", "-2\n", "4 launches\n"}) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(dataDir_ / "services");
    std::ofstream(dataDir_ / "services" / "launch-count") << text;
    engine::CaptureLog log;
    ConfigureServices(engine_, dataDir_);
    const std::string file = (dataDir_ / "services" / "launch-count").string();
    std::string shown(text);
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    EXPECT_EQ(log.Lines(engine::LogLevel::Error),
              (std::vector<std::string>{"[SERVICES] " + file + ": expected the number of the last launch, found \"" +
                                        shown + "\"; launches are counted from 1 again."}));
    EXPECT_EQ(gameanalytics::Recorder().Launch(), 1);
    EXPECT_EQ(ReadFile(dataDir_ / "services" / "launch-count"), "1\n");
  }
}

TEST_F(RecordFilesTest, AFilePastItsLimitIsMovedAsideAndAFreshOneStarted) {
  WriteServicesJson(R"({"records": {"maxFileBytes": 1024}})");
  ConfigureServices(engine_, dataDir_);
  const std::string padding(80, 'x');  // each line takes a little over 150 bytes
  for (int i = 1; i <= 10; ++i) gameanalytics::GameAnalytics::NewDesignEvent(std::to_string(i) + padding);

  const auto current = ReadRecord("gameanalytics");
  std::vector<nlohmann::ordered_json> rotated;
  {
    std::ifstream in(dataDir_ / "services" / "gameanalytics.1.jsonl");
    for (std::string line; std::getline(in, line);) rotated.push_back(nlohmann::ordered_json::parse(line));
  }
  // Nothing lost, nothing doubled: the moved-aside file holds the older lines in order.
  ASSERT_EQ(rotated.size() + current.size(), 10u);
  ASSERT_FALSE(rotated.empty());
  for (size_t i = 0; i < rotated.size(); ++i) EXPECT_EQ(rotated[i]["seq"], i + 1);
  for (size_t i = 0; i < current.size(); ++i) EXPECT_EQ(current[i]["seq"], rotated.size() + i + 1);
  EXPECT_LE(std::filesystem::file_size(dataDir_ / "services" / "gameanalytics.1.jsonl"), 1024u);
  EXPECT_LE(std::filesystem::file_size(dataDir_ / "services" / "gameanalytics.jsonl"), 1024u);

  // The next launch goes on in the current file, and moves it aside (replacing the older
  // one) once it is full in turn; a record never holds more than twice the limit.
  for (int launch = 0; launch < 3; ++launch) {
    ConfigureServices(engine_, dataDir_);
    for (int i = 0; i < 10; ++i) gameanalytics::GameAnalytics::NewDesignEvent(padding);
  }
  EXPECT_LE(std::filesystem::file_size(dataDir_ / "services" / "gameanalytics.1.jsonl"), 1024u);
  EXPECT_LE(std::filesystem::file_size(dataDir_ / "services" / "gameanalytics.jsonl"), 1024u);
  EXPECT_EQ(ReadRecord("gameanalytics").back()["launch"], 4);
}

TEST_F(RecordFilesTest, ALineLongerThanTheLimitStillGetsWrittenAlone) {
  CallRecorder recorder("sample");
  ASSERT_TRUE(recorder.WriteTo(dataDir_ / "sample.jsonl", 1024));
  recorder.RecordCall("Long", Json{{"text", std::string(2000, 'y')}});
  recorder.RecordCall("Short", Json::object());
  EXPECT_EQ(ReadFile(dataDir_ / "sample.jsonl"), "{\"launch\":0,\"seq\":2,\"frame\":0,\"call\":\"Short\"}\n");
  EXPECT_GT(std::filesystem::file_size(dataDir_ / "sample.1.jsonl"), 2000u);
}

}  // namespace
}  // namespace platform
