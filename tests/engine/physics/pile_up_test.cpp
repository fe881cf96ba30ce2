// Thousands of bodies placed at one point: every pair touches. The world keeps its memory
// bounded, warns once, and goes on stepping.
#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

using PileUpTest = PhysicsTest;

TEST_F(PileUpTest, BodiesPiledAtOnePointKeepMemoryBoundedAndWarnOnce) {
  for (int i = 0; i < 2000; ++i) Box("Crate", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, Kind::Dynamic);
  CaptureLog log;
  const long before = PeakResidentKilobytes();
  Step(3);
  const long grown = PeakResidentKilobytes() - before;
  const auto warnings = log.Lines(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_THAT(warnings[0], ::testing::StartsWith("[PHYSICS] More than "));
  // Every pair touching would hold about two million contact manifolds (gigabytes).
  EXPECT_LT(grown, 600 * 1024) << grown << " kB";
}

}  // namespace
}  // namespace engine::testing
