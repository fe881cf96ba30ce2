#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/call_recorder.h"
#include "platform/facebook/facebook_stand_in.h"
#include "platform/facebook/fb.h"
#include "tests/platform/service_test.h"

namespace platform::facebook {
namespace {

using FacebookTest = platform::testing::ServiceTest;

TEST_F(FacebookTest, InitCompletesLaterOnTheMainThreadSuccessfullyOrNot) {
  struct Case {
    bool succeeds;
    int delayFrames;
  };
  for (const Case& c : {Case{true, 0}, Case{true, 3}, Case{false, 2}}) {
    SCOPED_TRACE(::testing::Message() << "succeeds " << c.succeeds << ", delay " << c.delayFrames);
    // Without this the second case would begin with the library already initialized by the first.
    Reset();
    SetSettings(FacebookSettings{.initDelayFrames = c.delayFrames, .initSucceeds = c.succeeds});
    const int64_t calledOn = Frame();
    std::vector<int64_t> completedOn;
    bool initializedInCallback = false;
    FB::Init(
        [&] {
          completedOn.push_back(Frame());
          initializedInCallback = FB::IsInitialized();
          EXPECT_TRUE(OnMainThread());
        },
        nullptr);
    EXPECT_FALSE(FB::IsInitialized());
    // Stops one frame short of completion, which is due on the frame after the delay: with a delay
    // of 3 it comes on the fourth frame.
    RunFrames(c.delayFrames);
    EXPECT_TRUE(completedOn.empty()) << "completed early";
    EXPECT_FALSE(FB::IsInitialized());
    // The first of these frames completes the call, and the other three would reveal a second
    // completion.
    RunFrames(4);
    EXPECT_EQ(completedOn, std::vector<int64_t>{calledOn + 1 + c.delayFrames}) << "called once, on time";
    // The callback runs on failure too, so callers must ask IsInitialized to learn the outcome.
    // The answer is already final inside the callback.
    EXPECT_EQ(initializedInCallback, c.succeeds);
    EXPECT_EQ(FB::IsInitialized(), c.succeeds);
  }
}

TEST_F(FacebookTest, VisibilityCallbackIsCalledAsConfigured) {
  SetSettings(FacebookSettings{.visibilityChanges = {{.afterFrames = 1, .isGameShown = false},
                                                     {.afterFrames = 4, .isGameShown = true}}});
  std::vector<std::pair<int64_t, bool>> calls;
  FB::Init(nullptr, [&](bool isGameShown) { calls.emplace_back(Frame(), isGameShown); });
  RunFrames(10);
  // Changes count from the Init call on frame 0 and come one frame after their number: 1 gives
  // frame 2, and 4 gives frame 5.
  EXPECT_EQ(calls, (std::vector<std::pair<int64_t, bool>>{{2, false}, {5, true}}));
  EXPECT_TRUE(FB::IsInitialized()) << "an empty init callback is fine";
}

TEST_F(FacebookTest, ALibraryInitializedAtStartNeedsNoInit) {
  SetSettings(FacebookSettings{.initializedAtStart = true});
  EXPECT_TRUE(FB::IsInitialized());
  // The reset drops the setting along with the state, so the library is uninitialized again.
  Reset();
  EXPECT_FALSE(FB::IsInitialized());
}

TEST_F(FacebookTest, RecordsCallsFoldingRepeatedQueries) {
  EXPECT_FALSE(FB::IsInitialized());
  // Same answer as the query before, so it adds no line: seq 2 goes to the event that follows.
  EXPECT_FALSE(FB::IsInitialized());
  FB::LogAppEvent("Early", 0.0f, std::nullopt);
  FB::Init([] {}, nullptr);
  RunFrames(1);
  // Three queries make one line, seq 5. It is a new line because the answer changed from false to
  // true.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FB::IsInitialized());
  FB::ActivateApp();
  FB::SetAdvertiserTrackingEnabled(true);
  FB::LogAppEvent("NewSession", 0.0f, AppEventParameters{{"sessionCount", "1"}, {"sessionTime", "0"}});
  FB::LogAppEvent("level-start", 2.5f, std::nullopt);
  // An empty set of parameters is recorded as {}, unlike the null for no parameters above, and
  // 0.1f is written as 0.1.
  FB::LogAppEvent("Tenth", 0.1f, AppEventParameters{});

  EXPECT_TRUE(AdvertiserTrackingEnabled());
  std::vector<std::string> lines;
  for (const auto& line : Recorder().Records()) lines.push_back(line.dump());
  // Callbacks share the numbering with calls, so InitComplete is seq 4. Only the event logged
  // before Init carries "initialized":false; the later ones have no such key.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"launch":0,"seq":1,"frame":0,"call":"IsInitialized","result":false})",
                       R"({"launch":0,"seq":2,"frame":0,"call":"LogAppEvent","name":"Early","valueToSum":0.0,"parameters":null,"initialized":false})",
                       R"({"launch":0,"seq":3,"frame":0,"call":"Init","authResponse":null})",
                       R"({"launch":0,"seq":4,"frame":1,"callback":"InitComplete","initialized":true})",
                       R"({"launch":0,"seq":5,"frame":1,"call":"IsInitialized","result":true})",
                       R"({"launch":0,"seq":6,"frame":1,"call":"ActivateApp"})",
                       R"({"launch":0,"seq":7,"frame":1,"call":"SetAdvertiserTrackingEnabled","enabled":true})",
                       R"({"launch":0,"seq":8,"frame":1,"call":"LogAppEvent","name":"NewSession","valueToSum":0.0,"parameters":{"sessionCount":"1","sessionTime":"0"}})",
                       R"({"launch":0,"seq":9,"frame":1,"call":"LogAppEvent","name":"level-start","valueToSum":2.5,"parameters":null})",
                       R"({"launch":0,"seq":10,"frame":1,"call":"LogAppEvent","name":"Tenth","valueToSum":0.1,"parameters":{}})",
                   }));
}

}  // namespace
}  // namespace platform::facebook
