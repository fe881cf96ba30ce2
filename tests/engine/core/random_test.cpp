/*
 * Checks the random generator for repeatable sequences, for range limits and for even spread. Each
 * test uses a fixed seed, so even the statistical checks give the same result on each run and
 * their tolerances are not a matter of luck. A change to how draws are made can still move those
 * averages, and it also breaks the pinned values.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {
namespace {

std::vector<float> Values(Random& random, int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Value());
  return values;
}

TEST(RandomTest, ASeedGivesTheSameSequenceEverywhere) {
  // Pinned outputs: a change of generator or of the bit mapping, on any platform, shows here.
  Random random(42);
  EXPECT_FLOAT_EQ(random.Value(), 0.37454012f);
  EXPECT_FLOAT_EQ(random.Value(), 0.79654300f);
  // All kinds of draw share one stream, so each pinned value depends on the calls before it;
  // adding or reordering a draw shifts the rest.
  EXPECT_EQ(random.Range(0, 1000), 876);
  EXPECT_FLOAT_EQ(random.Range(-5.f, 5.f), -3.16565204f);

  Random a(7);
  Random b(7);
  EXPECT_EQ(Values(a, 100), Values(b, 100));
  Random c(8);
  a.Seed(7);
  EXPECT_NE(Values(a, 10), Values(c, 10));
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
  EXPECT_EQ(a.Rotation(), b.Rotation());
}

TEST(RandomTest, ValuesStayInTheirRanges) {
  Random random(1);
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Value();
    ASSERT_TRUE(v >= 0.f && v <= 1.f) << v;
    const float r = random.Range(-2.5f, 7.f);
    ASSERT_TRUE(r >= -2.5f && r <= 7.f) << r;
    // Float bounds may come in either order.
    const float reversed = random.Range(3.f, 1.f);
    ASSERT_TRUE(reversed >= 1.f && reversed <= 3.f) << reversed;
    const int n = random.Range(-3, 4);
    ASSERT_TRUE(n >= -3 && n < 4) << n;
    // The span here is 4294967295, which does not fit in an int, so the width has to be computed
    // in a wider or unsigned type.
    const int wide = random.Range(INT_MIN, INT_MAX);
    ASSERT_TRUE(wide < INT_MAX) << wide;
  }
  EXPECT_EQ(random.Range(5.f, 5.f), 5.f);
}

// The upper bound is excluded, so 10 to 15 gives five values. An empty or reversed range returns
// its first argument: (3, 3) gives 3 and (5, 2) gives 5.
TEST(RandomTest, IntegerRangeHitsEveryValueAndNothingWhenEmpty) {
  Random random(3);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(random.Range(10, 15));
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
  Random random(11);
  constexpr int kCount = 20000;
  glm::vec3 sum(0.f);
  int inner = 0;
  for (int i = 0; i < kCount; ++i) {
    const glm::vec3 p = random.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    sum += p;
    if (glm::length(p) < 0.5f) ++inner;
  }
  // Points spread evenly around the centre cancel out, so a mean away from zero would show a lean
  // to one side.
  EXPECT_LT(glm::length(sum / static_cast<float>(kCount)), 0.02f);
  // A uniform ball has 1/8 of its volume inside half the radius.
  EXPECT_NEAR(static_cast<double>(inner) / kCount, 0.125, 0.01);
}

TEST(RandomTest, RotationsAreUnitAndUniform) {
  Random random(5);
  constexpr int kCount = 20000;
  glm::vec3 forwardSum(0.f);
  double wSquaredSum = 0;
  for (int i = 0; i < kCount; ++i) {
    const glm::quat q = random.Rotation();
    ASSERT_NEAR(glm::length(q), 1.f, 1e-5f);
    forwardSum += q * glm::vec3(0.f, 0.f, 1.f);
    // Squaring makes the sign irrelevant, which matters because q and -q are the same rotation.
    wSquaredSum += static_cast<double>(q.w * q.w);
  }
  // Rotated directions cover the sphere evenly, and each component carries a quarter of the
  // unit length on average.
  EXPECT_LT(glm::length(forwardSum / static_cast<float>(kCount)), 0.02f);
  EXPECT_NEAR(wSquaredSum / kCount, 0.25, 0.01);
}

}  // namespace
}  // namespace engine
