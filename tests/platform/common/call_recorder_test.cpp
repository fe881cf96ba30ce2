#include "platform/common/call_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/common/service_runtime.h"
#include "tests/platform/service_test.h"

namespace platform {
namespace {

using CallRecorderTest = platform::testing::ServiceTest;

TEST_F(CallRecorderTest, FileHoldsTheSameLinesAsMemoryInOrder) {
  CallRecorder recorder("sample");
  recorder.RecordCall("Before", Json::object());  // before the file: memory only
  // The folders "deep/er" do not exist yet, so WriteTo has to create them.
  ASSERT_TRUE(recorder.WriteTo(dataDir_ / "deep" / "er" / "sample.jsonl"));
  RunFrames(2);
  recorder.RecordCall("LogEvent", Json{{"name", "NewSession"}, {"parameters", Json{{"b", "1"}, {"a", "2"}}}});
  recorder.RecordCallback("Done", Json{{"ok", true}});
  recorder.RecordCall("Bytes", Json{{"text", std::string("bad \xff byte")}});  // not UTF-8: never throws

  // Calls() lists calls only; the callback "Done" is missing here but counts among the four
  // Records() below.
  EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{"Before", "LogEvent", "Bytes"}));
  // The file starts at seq 2 because "Before" took seq 1 in memory only. Keys keep their insertion
  // order, b before a, and the stray byte 0xff is written as U+FFFD, the bytes ef bf bd.
  EXPECT_EQ(ReadFile(dataDir_ / "deep" / "er" / "sample.jsonl"),
            "{\"launch\":0,\"seq\":2,\"frame\":2,\"call\":\"LogEvent\",\"name\":\"NewSession\",\"parameters\":{\"b\":\"1\",\"a\":\"2\"}}\n"
            "{\"launch\":0,\"seq\":3,\"frame\":2,\"callback\":\"Done\",\"ok\":true}\n"
            "{\"launch\":0,\"seq\":4,\"frame\":2,\"call\":\"Bytes\",\"text\":\"bad \xef\xbf\xbd byte\"}\n");
  ASSERT_EQ(recorder.Records().size(), 4u);

  // Clearing also restarts the numbering, so the next line is seq 1 and not 5.
  recorder.Clear();
  recorder.RecordCall("Again", Json::object());
  EXPECT_EQ(recorder.Records()[0]["seq"], 1);
}

TEST_F(CallRecorderTest, AnUnopenableFileIsReportedAndRecordingGoesOnInMemory) {
  // Makes a regular file where the path below needs a folder, so opening must fail.
  std::ofstream(dataDir_ / "plain") << "x";
  CallRecorder recorder("sample");
  engine::CaptureLog log;
  EXPECT_FALSE(recorder.WriteTo(dataDir_ / "plain" / "sample.jsonl"));
  EXPECT_EQ(log.Count("[SERVICES] Could not open " + (dataDir_ / "plain" / "sample.jsonl").string()), 1u);
  recorder.RecordCall("Kept", Json::object());
  EXPECT_EQ(recorder.Calls(), std::vector<std::string>{"Kept"});
}

TEST_F(CallRecorderTest, FloatsAreWrittenInTheirShortestForm) {
  // Widened to double without care, 0.1f would print as 0.10000000149011612.
  EXPECT_EQ(FloatToJson(0.1f).dump(), "0.1");
  EXPECT_EQ(FloatToJson(125.5f).dump(), "125.5");
  EXPECT_EQ(FloatToJson(0.0f).dump(), "0.0");
}

using DeliveryTest = platform::testing::ServiceTest;

TEST_F(DeliveryTest, WorkRunsOnTheMainThreadAfterTheGivenFrames) {
  std::vector<std::pair<int, int64_t>> runs;
  // The negative count is treated like 0 and runs on the next frame.
  for (int frames : {0, 1, 3, -2}) {
    DeliverOnMainThread(frames, [&, frames] {
      EXPECT_TRUE(OnMainThread());
      runs.emplace_back(frames, Frame());
    });
  }
  // Joined before any frame runs, so this work is queued after the four above, and runs is touched
  // by the main thread alone.
  std::thread other([&] { DeliverOnMainThread(0, [&] { runs.emplace_back(99, Frame()); }); });
  other.join();
  RunFrames(5);
  // Work due on the same frame runs in the order it was queued: 0, -2 and 99 on frame 1. The
  // others follow one frame after their count, 1 on frame 2 and 3 on frame 4.
  EXPECT_EQ(runs, (std::vector<std::pair<int, int64_t>>{{0, 1}, {-2, 1}, {99, 1}, {1, 2}, {3, 4}}));

  bool ran = false;
  DeliverOnMainThread(1, [&] { ran = true; });
  CancelDeliveries();
  RunFrames(3);
  EXPECT_FALSE(ran) << "cancelled";
}

TEST(ServiceEngineTest, ABoundEngineUnbindsWhenItShutsDownAndWithoutOneWorkIsDropped) {
  platform::ResetServices();
  {
    engine::Engine first;
    BindServiceEngine(first);
    EXPECT_EQ(ServiceEngine(), &first);
  }
  // The engine's destruction at the end of the block must clear the binding, or later calls would
  // use a dangling pointer.
  EXPECT_EQ(ServiceEngine(), nullptr);
  engine::CaptureLog log;
  bool ran = false;
  // Without an engine the work is dropped with one log line, neither run at once nor kept for a
  // later engine.
  DeliverOnMainThread(0, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Count("[SERVICES] No engine is running"), 1u);
  EXPECT_EQ(ServiceFrame(), 0);
}

}  // namespace
}  // namespace platform
