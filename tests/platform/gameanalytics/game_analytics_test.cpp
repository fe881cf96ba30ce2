#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/call_recorder.h"
#include "platform/gameanalytics/game_analytics.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "tests/platform/service_test.h"

namespace platform::gameanalytics {
namespace {

using GameAnalyticsTest = platform::testing::ServiceTest;

TEST_F(GameAnalyticsTest, RecordsDesignEventsAndMarksThoseBeforeInitialize) {
  GameAnalytics::NewDesignEvent("NewSession:1:0");
  EXPECT_FALSE(IsInitialized());
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("SessionTime:1:12.5");
  EXPECT_TRUE(IsInitialized());

  std::vector<std::string> lines;
  for (const auto& line : Recorder().Records()) lines.push_back(line.dump());
  // The early event is kept, not dropped or held back, and carries "initialized":false; later
  // events leave that key out. No frame is run, so the lines all say frame 0.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"launch":0,"seq":1,"frame":0,"call":"NewDesignEvent","eventId":"NewSession:1:0","initialized":false})",
                       R"({"launch":0,"seq":2,"frame":0,"call":"Initialize"})",
                       R"({"launch":0,"seq":3,"frame":0,"call":"NewDesignEvent","eventId":"SessionTime:1:12.5"})",
                   }));
}

}  // namespace
}  // namespace platform::gameanalytics
