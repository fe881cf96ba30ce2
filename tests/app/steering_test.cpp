// Where the bot steers, on small snapshots of the track.

#include "app/steering.h"

#include <cmath>

#include <gtest/gtest.h>

namespace app {
namespace {

// Packs one row's literals into the snapshot that both tests hand to Steering::ChooseX, whose only
// argument it is, so a row describes its situation completely. `previous` stays 0 unless given: a
// row that starts at 2.5 and already steers there has to pass 2.5 twice.
SteeringInput Track(float x, std::vector<SteeringProp> props, std::vector<SteeringHole> holes, float previous = 0.0f) {
  SteeringInput input;
  input.x = x;
  input.previousTarget = previous;
  input.props = std::move(props);
  input.holes = std::move(holes);
  return input;
}

constexpr SteeringHole kCentreHole{0.0f, 8.0f, 1.08f, 1.08f};
constexpr SteeringHole kLeftHole{-2.5f, 8.0f, 1.08f, 1.08f};

struct Case {
  const char* what;
  SteeringInput input;
  // Equal bounds demand that exact value: the empty track must answer 1.0 and nothing near it.
  float low;   // the chosen x lies in [low, high]
  float high;
};

TEST(SteeringTest, HeadsForThePropsAndNeverIntoOrThroughAHole) {
  const Case cases[] = {
      {"an empty track keeps the line", Track(1.0f, {}, {}, 1.0f), 1.0f, 1.0f},
      {"a row of props on the right draws it there",
       Track(0.0f, {{2.5f, 6.0f, 0}, {3.0f, 6.5f, 0}, {2.0f, 7.0f, 0}}, {}), 1.5f, 3.5f},
      {"a large prop outweighs two small ones", Track(0.0f, {{-3.0f, 6.0f, 0}, {-3.2f, 6.0f, 0}, {3.0f, 6.0f, 3}}, {}),
       2.0f, 4.0f},
      {"props beyond the lookahead do not count", Track(0.0f, {{3.0f, 40.0f, 4}}, {}), 0.0f, 0.0f},
      {"a hole in the centre sends it to the side it leans to", Track(0.5f, {}, {kCentreHole}), 2.0f, 4.0f},
      {"props inside a hole's band are given up", Track(2.5f, {{0.0f, 8.0f, 4}}, {kCentreHole}, 2.5f), 2.0f, 4.0f},
      {"a near hole is passed on the tornado's own side, whatever lies beyond",
       Track(-3.5f, {{2.0f, 9.0f, 4}, {2.5f, 9.0f, 4}}, {SteeringHole{0.0f, 3.0f, 1.08f, 1.08f}}, -3.5f), -4.0f,
       -2.0f},
      {"a hole on the left leaves the right half", Track(-2.5f, {}, {kLeftHole}, -2.5f), -0.1f, 4.0f},
      {"a hole behind no longer matters", Track(0.0f, {}, {SteeringHole{0.0f, -6.0f, 1.08f, 1.08f}}), 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float x = Steering::ChooseX(c.input);
    EXPECT_GE(x, c.low);
    EXPECT_LE(x, c.high);
    // The range is only a coarse bound, so the same x also goes to Blocked: an answer within
    // [-0.1, 4.0] still fails if steering itself counts it as blocked.
    EXPECT_FALSE(Steering::Blocked(c.input, x));
  }
}

TEST(SteeringTest, TheSameSnapshotGivesTheSameAnswer) {
  // The first two props mirror each other at x = 1 and -1 with all else equal, which leaves the
  // choice between them close.
  const SteeringInput input = Track(0.3f, {{1.0f, 5.0f, 1}, {-1.0f, 5.0f, 1}, {2.2f, 9.0f, 0}}, {kLeftHole});
  const float first = Steering::ChooseX(input);
  // The floats are compared exactly on purpose, since any state carried from one call to the next
  // could shift the answer slightly.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Steering::ChooseX(input), first);
}

}  // namespace
}  // namespace app
