#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/common/call_recorder.h"
#include "platform/firebase/crashlytics.h"
#include "platform/firebase/firebase_analytics.h"
#include "platform/firebase/firebase_app.h"
#include "platform/firebase/firebase_stand_in.h"
#include "tests/platform/service_test.h"

namespace platform::firebase {
namespace {

using FirebaseTest = platform::testing::ServiceTest;

// What a continuation saw at the moment it ran, kept so that the assertions can run after
// RunFrames has returned. A frame of -1 can't be mistaken for a real frame count.
struct Arrival {
  int64_t frame = -1;
  bool onMainThread = false;
  std::optional<DependencyStatus> status;
  bool faulted = false;
};

TEST_F(FirebaseTest, ContinuationArrivesOnTheMainThreadAfterTheConfiguredFrames) {
  struct Case {
    std::optional<DependencyStatus> status;
    int delayFrames;
  };
  // UnavailableMissing is a result like any other: Result returns it instead of throwing. The
  // three cases share one engine, so the frame count carries on from one to the next and is
  // measured from calledOn.
  for (const Case& c : {Case{DependencyStatus::Available, 0}, Case{DependencyStatus::UnavailableMissing, 2},
                        Case{DependencyStatus::Available, 5}}) {
    SCOPED_TRACE(c.delayFrames);
    SetSettings(FirebaseSettings{.dependencyStatus = c.status, .checkDelayFrames = c.delayFrames});
    RunFrames(1);
    const int64_t calledOn = Frame();  // called between frames: the first end of frame is the next one
    std::vector<Arrival> arrivals;
    const DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
    ContinueWithOnMainThread(task, [&](const DependencyTask& done) {
      arrivals.push_back({Frame(), OnMainThread(), done.Result(), done.IsFaulted()});
    });
    EXPECT_FALSE(task.IsCompleted());
    // With a delay of 0 this runs no frame, and the checks below then show that the call itself
    // did not run the continuation.
    RunFrames(c.delayFrames);
    EXPECT_TRUE(arrivals.empty()) << "arrived early";
    EXPECT_FALSE(task.IsCompleted());
    RunFrames(1);
    ASSERT_EQ(arrivals.size(), 1u);
    // For the delay of 2: called on frame 6, two frames pass with no arrival, and the next one
    // delivers on 6 + 1 + 2 = 9.
    EXPECT_EQ(arrivals[0].frame, calledOn + 1 + c.delayFrames);
    EXPECT_TRUE(arrivals[0].onMainThread);
    EXPECT_EQ(arrivals[0].status, c.status);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), c.status);
    RunFrames(3);
    EXPECT_EQ(arrivals.size(), 1u) << "a continuation runs once";
  }
}

TEST_F(FirebaseTest, ACheckWithoutResultFaultsInsideTheContinuationAndTheFrameGoesOn) {
  // A null status makes the check end without a result. With a delay of 1 it completes on the
  // second of the three frames run below.
  SetSettings(FirebaseSettings{.dependencyStatus = std::nullopt, .checkDelayFrames = 1});
  engine::CaptureLog log;
  bool reachedAfterResult = false;
  bool secondRan = false;
  const DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
  ContinueWithOnMainThread(task, [&](const DependencyTask& done) {
    (void)done.Result();  // throws: the check has no status
    reachedAfterResult = true;
  });
  // Registered after the continuation that throws, so it runs only if that exception is caught for
  // each continuation separately. IsFaulted can be asked without throwing, unlike Result.
  ContinueWithOnMainThread(task, [&](const DependencyTask& done) { secondRan = done.IsFaulted(); });
  RunFrames(3);

  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_THROW((void)task.Result(), DependencyCheckFault);
  EXPECT_FALSE(reachedAfterResult);
  EXPECT_TRUE(secondRan) << "one faulting continuation does not stop the next";
  // The whole list of errors is compared, so the fault must be logged once and the second
  // continuation must add nothing.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            std::vector<std::string>{
                "[Firebase] The continuation of the dependency check threw: The dependency check ended without a result."});
}

// With the default settings the check started on frame 0 completes on frame 1. The continuation
// added then waits for frame 2, although its task is already done.
TEST_F(FirebaseTest, AContinuationGivenAfterCompletionRunsAtTheNextEndOfFrame) {
  const DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
  RunFrames(1);
  ASSERT_TRUE(task.IsCompleted());
  int64_t arrivedOn = -1;
  ContinueWithOnMainThread(task, [&](const DependencyTask&) { arrivedOn = Frame(); });
  EXPECT_EQ(arrivedOn, -1) << "never inside the call";
  RunFrames(1);
  EXPECT_EQ(arrivedOn, 2);
  // A task that no check stands behind faults in the same way when its result is read.
  EXPECT_THROW((void)DependencyTask().Result(), DependencyCheckFault);
}

TEST_F(FirebaseTest, RecordsEveryCallInOrderWithItsArguments) {
  SetSettings(FirebaseSettings{.crashlyticsCollectionEnabled = false});
  const DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
  // The calls made in here are recorded after the callback's own line, as seq 4 and 5 on frame 1.
  ContinueWithOnMainThread(task, [](const DependencyTask&) {
    (void)FirebaseApp::DefaultInstance();
    (void)Crashlytics::IsCrashlyticsCollectionEnabled();
  });
  RunFrames(1);
  (void)FirebaseApp::DefaultInstance();
  // The parameters are recorded in the order given, not sorted: "a_key" stays last.
  const std::vector<Parameter> parameters{{"sessionCount", "1"}, {"sessionTime", "0"}, {"a_key", "3-4"}};
  FirebaseAnalytics::LogEvent("NewSession", parameters);
  FirebaseAnalytics::LogEvent("level_start");
  EXPECT_FALSE(Crashlytics::IsCrashlyticsCollectionEnabled());

  // Comparing the dumped text pins the order of the keys as well as the values. DefaultInstance
  // reports "created" as true only for the first call, and an event without parameters has no
  // "parameters" key.
  std::vector<std::string> lines;
  for (const auto& line : Recorder().Records()) lines.push_back(line.dump());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"launch":0,"seq":1,"frame":0,"call":"CheckAndFixDependenciesAsync"})",
                       R"({"launch":0,"seq":2,"frame":0,"call":"ContinueWithOnMainThread"})",
                       R"({"launch":0,"seq":3,"frame":1,"callback":"DependencyCheckContinuation","status":"Available"})",
                       R"({"launch":0,"seq":4,"frame":1,"call":"DefaultInstance","created":true})",
                       R"({"launch":0,"seq":5,"frame":1,"call":"IsCrashlyticsCollectionEnabled","result":false})",
                       R"({"launch":0,"seq":6,"frame":1,"call":"DefaultInstance","created":false})",
                       R"({"launch":0,"seq":7,"frame":1,"call":"LogEvent","name":"NewSession","parameters":[{"name":"sessionCount","value":"1"},{"name":"sessionTime","value":"0"},{"name":"a_key","value":"3-4"}]})",
                       R"({"launch":0,"seq":8,"frame":1,"call":"LogEvent","name":"level_start"})",
                       R"({"launch":0,"seq":9,"frame":1,"call":"IsCrashlyticsCollectionEnabled","result":false})",
                   }));
}

TEST_F(FirebaseTest, StatusesPrintByNameInLogLines) {
  EXPECT_EQ(engine::Format("Could not resolve all Firebase dependencies: {0}", DependencyStatus::UnavailableUpdating),
            "Could not resolve all Firebase dependencies: UnavailableUpdating");
  EXPECT_EQ(static_cast<int>(DependencyStatus::Available), 0);
  // The loop relies on the values running without gaps from 0 to UnavailableOther; a status added
  // after that one would not be visited.
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
    const auto status = static_cast<DependencyStatus>(i);
    EXPECT_EQ(DependencyStatusFromName(ToName(status)), status);
  }
  // Names match by exact case, and an unknown name gives no status rather than a default one.
  EXPECT_EQ(DependencyStatusFromName("available"), std::nullopt);
}

}  // namespace
}  // namespace platform::firebase
