// Session tracking across launches: the count and the time in the store, the three events.
#include <gtest/gtest.h>

#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using tavo::TavoCore;
using Events = std::vector<std::string>;

class SessionTest : public SdkFixture {
 protected:
  // Launches with a recording analytics manager under the bootstrap.
  void LaunchRecording() {
    Launch([&](engine::SceneObject& core) { Attach(core); });
  }
  void RestartRecording() {
    Restart([&](engine::SceneObject& core) { Attach(core); });
  }
  Events Sent() const {
    Events out;
    for (const auto& e : analytics_->events) out.push_back(EventText(e));
    return out;
  }
  RecordingAnalytics& analytics() { return *analytics_; }

 private:
  void Attach(engine::SceneObject& core) {
    analytics_ = &engine().CreateObject("Analytics", &core.transform()).AddComponent<RecordingAnalytics>();
  }
  RecordingAnalytics* analytics_ = nullptr;
};

TEST_F(SessionTest, ForegroundTimeAddsUpOverPausesAndLaunches) {
  LaunchRecording();
  EXPECT_EQ(Sent(), (Events{"NewSession sessionCount=1 sessionTime=0"}));
  EXPECT_EQ(analytics().events[0].Value, 0.0f);
  EXPECT_EQ(store().GetInt("tavo-sdk-session-count"), 1);

  Advance(30);
  engine().NotifyPause(true);
  EXPECT_FLOAT_EQ(TavoCore::TotalSessionTime(), 30.0f);
  Advance(600);  // in the background: not counted
  engine().NotifyPause(false);
  Advance(10);
  engine().NotifyPause(true);
  EXPECT_EQ(Sent(), (Events{"NewSession sessionCount=1 sessionTime=0", "SessionTime sessionCount=1 sessionTime=30",
                            "SessionTime sessionCount=1 sessionTime=40"}));

  // A background without a resume, then quit: the quit counts again from the last resume.
  Advance(5);
  analytics().events.clear();
  engine().NotifyQuit();
  EXPECT_EQ(Sent(), (Events{"SessionTimeQuit sessionCount=1 sessionTime=55"}));
  EXPECT_FLOAT_EQ(store().GetFloat("tavo-sdk-session-time"), 55.0f);

  // The next launch counts a new session and carries the total; a resume sends nothing.
  RestartRecording();
  engine().NotifyPause(false);
  EXPECT_EQ(Sent(), (Events{"NewSession sessionCount=2 sessionTime=55"}));
  EXPECT_EQ(TavoCore::SessionCount(), 2);
}

TEST_F(SessionTest, FirstLaunchWithoutAnalyticsModuleLogsTheEvent) {
  Launch();
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning), (std::vector<std::string>{"[Analytics Event]: NewSession:1:0"}));
}

TEST_F(SessionTest, ValuesAreFormattedInTheCultureOfTheMoment) {
  store().SetFloat("tavo-sdk-session-time", 2.5f);
  engine::Culture::SetCurrent(engine::Culture::FromLocaleName("de_DE.UTF-8"));
  LaunchRecording();
  engine::Culture::SetCurrent(engine::Culture::Invariant());  // what the game manager does at creation
  Advance(30);
  engine().NotifyPause(true);
  EXPECT_EQ(Sent(),
            (Events{"NewSession sessionCount=1 sessionTime=2,5", "SessionTime sessionCount=1 sessionTime=32.5"}));
}

TEST_F(SessionTest, AClockSetBackEntersTheTotalAsItIs) {
  LaunchRecording();
  Advance(-20);
  engine().NotifyPause(true);
  EXPECT_FLOAT_EQ(TavoCore::TotalSessionTime(), -20.0f);
  EXPECT_EQ(Sent().back(), "SessionTime sessionCount=1 sessionTime=-20");
}

TEST_F(SessionTest, TheSessionCountStopsAtItsMaximumInsteadOfWrapping) {
  store().SetInt("tavo-sdk-session-count", 2147483646);
  LaunchRecording();
  EXPECT_EQ(Sent(), (Events{"NewSession sessionCount=2147483647 sessionTime=0"}));
  RestartRecording();
  EXPECT_EQ(Sent().back(), "NewSession sessionCount=2147483647 sessionTime=0");
  EXPECT_EQ(store().GetInt("tavo-sdk-session-count"), 2147483647);
  EXPECT_TRUE(log.Contains("[PREFS] \"tavo-sdk-session-count\" stays at 2147483647"));
}

}  // namespace
}  // namespace tavo_test
