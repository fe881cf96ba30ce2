// The haptics system: what reaches its output, clamped, and what turning it off does.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/haptics.h"

namespace engine {
namespace {

// Kept apart from the output object because Haptics takes ownership of that object; the test reads
// the results here instead.
struct Recorded {
  std::vector<std::pair<float, float>> pulses;
  int stops = 0;
};

class RecordingOutput : public HapticsOutput {
 public:
  explicit RecordingOutput(Recorded& into) : into_(into) {}
  void Pulse(float strength, float seconds) override { into_.pulses.emplace_back(strength, seconds); }
  void Stop() override { ++into_.stops; }

 private:
  // A reference, so the Recorded must outlive the output. The tests declare it before the Haptics,
  // and locals are destroyed in reverse order.
  Recorded& into_;
};

struct PulseCase {
  float strength, seconds;
  bool sent;
  // Compared only when sent is true, so dropped cases fill these with zeros.
  float sentStrength, sentSeconds;
};

// A strength of 3 for 5 seconds goes out as 1 for kMaxPulseSeconds. NaN needs its own row because
// a test such as strength <= 0 is false for it.
TEST(Haptics, PulsesAreClampedAndEmptyOnesDropped) {
  const PulseCase cases[] = {
      {0.5f, 0.05f, true, 0.5f, 0.05f},
      {3.0f, 5.0f, true, 1.0f, Haptics::kMaxPulseSeconds},
      {0.0f, 0.05f, false, 0, 0},
      {0.5f, 0.0f, false, 0, 0},
      {-1.0f, 0.05f, false, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0.05f, false, 0, 0},
  };
  for (const PulseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.strength) + " for " + std::to_string(c.seconds));
    Recorded recorded;
    Haptics haptics(std::make_unique<RecordingOutput>(recorded));
    EXPECT_EQ(haptics.Pulse(c.strength, c.seconds), c.sent);
    // An ASSERT, since reading pulses[0] from an empty vector below would be undefined.
    ASSERT_EQ(recorded.pulses.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_FLOAT_EQ(recorded.pulses[0].first, c.sentStrength);
      EXPECT_FLOAT_EQ(recorded.pulses[0].second, c.sentSeconds);
    }
  }
}

TEST(Haptics, OffStopsThePulseUnderWayAndDropsLaterOnesUntilOnAgain) {
  Recorded recorded;
  Haptics haptics(std::make_unique<RecordingOutput>(recorded));
  haptics.Pulse(0.5f, 0.1f);
  haptics.SetEnabled(false);
  EXPECT_EQ(recorded.stops, 1);
  EXPECT_FALSE(haptics.Pulse(0.5f, 0.1f));
  haptics.SetEnabled(false);  // already off: nothing more to stop
  EXPECT_EQ(recorded.stops, 1);
  haptics.SetEnabled(true);
  EXPECT_TRUE(haptics.Pulse(0.5f, 0.1f));
  EXPECT_EQ(recorded.pulses.size(), 2u);
  // Two and not three: the pulse refused while off is not counted.
  EXPECT_EQ(haptics.PulseCount(), 2);

  Haptics nowhere;  // no output: pulses are counted, nothing breaks
  EXPECT_TRUE(nowhere.Pulse(0.5f, 0.1f));
}

}  // namespace
}  // namespace engine
