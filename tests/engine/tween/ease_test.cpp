/*
 * Compares the engine's float easing functions with reference formulas in double precision. The
 * table kCases pairs each ease with its name and its formula, and the tests of values, end points
 * and names loop over it. They cover every ease only as long as the table does, which the first
 * test checks. Evaluation is compared within a small tolerance in general but exactly at the ends,
 * where a finished animation has to rest on its target.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Robert Penner's equations over begin 0, change 1, duration 1, in double precision, written
// out here independently of the library the engine uses. u = 2t for the in-out halves.
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

// Four parabolas share the factor 7.5625, which is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75. The later ones dip to 0.75, 0.9375 and 0.984375 and meet at 1. For t = 0.5 the second
// applies: 7.5625 * (-0.125 / 2.75)^2 + 0.75 = 0.765625.
double OutBounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
// The same curve turned about its centre, so InBounce(0.5) = 1 - 0.765625 = 0.234375.
double InBounce(double t) { return 1 - OutBounce(1 - t); }

double InElastic(double t) {
  // At t = 0 the formula leaves a remainder of about -0.0005, so the ends are returned directly.
  if (t == 0 || t == 1) return t;
  // The shift s is a quarter of the period p, which puts the sine at -1 when t = 1 and so brings
  // the curve to 1.
  const double p = 0.3, s = p / 4;
  return -(std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p));
}
double OutElastic(double t) {
  if (t == 0 || t == 1) return t;
  const double p = 0.3, s = p / 4;
  return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
double InOutElastic(double t) {
  if (t == 0 || t == 1) return t;
  // The period is half as long again as in the one-sided eases. The halves meet at u = 1, where
  // both give 0.5.
  const double p = 0.3 * 1.5, s = p / 4, u = 2 * t;
  if (u < 1) return -0.5 * std::pow(2, 10 * (u - 1)) * std::sin((u - 1 - s) * 2 * kPi / p);
  return 0.5 * std::pow(2, -10 * (u - 1)) * std::sin((u - 1 - s) * 2 * kPi / p) + 1;
}

struct EaseCase {
  Ease ease;
  std::string_view name;
  // A plain function pointer takes both the named functions above and the lambdas in the table, as
  // long as those capture nothing.
  double (*expected)(double t);
};

// One row per ease; the names are the ones content writes.
const std::array<EaseCase, kEaseCount> kCases = {{
    {Ease::Linear, "Linear", [](double t) { return t; }},
    {Ease::InSine, "InSine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, "OutSine", [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, "InOutSine", [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", [](double t) { return t * t; }},
    {Ease::OutQuad, "OutQuad", [](double t) { return -t * (t - 2); }},
    {Ease::InOutQuad, "InOutQuad",
     [](double t) { double u = 2 * t; return u < 1 ? u * u / 2 : -((u - 1) * (u - 3) - 1) / 2; }},
    {Ease::InCubic, "InCubic", [](double t) { return t * t * t; }},
    {Ease::OutCubic, "OutCubic", [](double t) { return std::pow(t - 1, 3) + 1; }},
    {Ease::InOutCubic, "InOutCubic",
     [](double t) { double u = 2 * t; return u < 1 ? std::pow(u, 3) / 2 : (std::pow(u - 2, 3) + 2) / 2; }},
    {Ease::InQuart, "InQuart", [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, "OutQuart", [](double t) { return -(std::pow(t - 1, 4) - 1); }},
    {Ease::InOutQuart, "InOutQuart",
     [](double t) { double u = 2 * t; return u < 1 ? std::pow(u, 4) / 2 : -(std::pow(u - 2, 4) - 2) / 2; }},
    {Ease::InQuint, "InQuint", [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, "OutQuint", [](double t) { return std::pow(t - 1, 5) + 1; }},
    {Ease::InOutQuint, "InOutQuint",
     [](double t) { double u = 2 * t; return u < 1 ? std::pow(u, 5) / 2 : (std::pow(u - 2, 5) + 2) / 2; }},
    {Ease::InExpo, "InExpo", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {Ease::OutExpo, "OutExpo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo, "InOutExpo",
     [](double t) {
       // The powers of two never reach zero: without this, t = 0 would give about 0.0005.
       if (t == 0 || t == 1) return t;
       double u = 2 * t;
       return u < 1 ? std::pow(2, 10 * (u - 1)) / 2 : (2 - std::pow(2, -10 * (u - 1))) / 2;
     }},
    {Ease::InCirc, "InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, "OutCirc", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc, "InOutCirc",
     [](double t) {
       double u = 2 * t;
       // Shifting u by 2 in the second half keeps the value under the root between 0 and 1. For t
       // = 0.8, u is 1.6 and the result is (sqrt(0.84) + 1) / 2, about 0.958.
       return u < 1 ? -(std::sqrt(1 - u * u) - 1) / 2 : (std::sqrt(1 - (u - 2) * (u - 2)) + 1) / 2;
     }},
    {Ease::InElastic, "InElastic", InElastic},
    {Ease::OutElastic, "OutElastic", OutElastic},
    {Ease::InOutElastic, "InOutElastic", InOutElastic},
    {Ease::InBack, "InBack", [](double t) { return t * t * ((kBack + 1) * t - kBack); }},
    {Ease::OutBack, "OutBack",
     [](double t) { double v = t - 1; return v * v * ((kBack + 1) * v + kBack) + 1; }},
    {Ease::InOutBack, "InOutBack",
     [](double t) {
       double s = kBack * 1.525, u = 2 * t;
       if (u < 1) return u * u * ((s + 1) * u - s) / 2;
       // Moves the second half from 1..2 to -1..0, so that it mirrors the first and ends at
       // exactly 1 when u is 0.
       u -= 2;
       return (u * u * ((s + 1) * u + s) + 2) / 2;
     }},
    {Ease::InBounce, "InBounce", InBounce},
    {Ease::OutBounce, "OutBounce", OutBounce},
    {Ease::InOutBounce, "InOutBounce",
     [](double t) { return t < 0.5 ? InBounce(2 * t) / 2 : OutBounce(2 * t - 1) / 2 + 0.5; }},
}};

TEST(Ease, TableCoversEveryEaseOnce) {
  std::set<Ease> seen;
  // Rows missing from the initialiser would be zero-filled, not refused by the compiler. Repeated
  // values show up here as failed inserts.
  for (const EaseCase& c : kCases) EXPECT_TRUE(seen.insert(c.ease).second) << c.name;
  EXPECT_EQ(seen.size(), static_cast<size_t>(kEaseCount));
}

TEST(Ease, MatchesPennerEquations) {
  // 0, 0.5 and 1 pin the ends and the middle; 0.25 and 0.8 tell apart the in-out eases,
  // which all pass through 0.5 at the middle.
  for (const EaseCase& c : kCases) {
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
      // The reference gets the float widened to double, not the literal, so both sides see the
      // same time even for 0.8, which float cannot hold exactly.
      EXPECT_NEAR(Evaluate(c.ease, t), c.expected(static_cast<double>(t)), 2e-5)
          << c.name << " at t = " << t;
    }
  }
}

TEST(Ease, EndsAreExactAndTimeIsClamped) {
  for (const EaseCase& c : kCases) {
    // Equality is exact on purpose: rounding left by a sine or a power would stop an animation
    // just short of its target.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f) << c.name;
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f) << c.name;
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << c.name;
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f) << c.name;
    EXPECT_EQ(Evaluate(c.ease, std::nanf("")), 0.0f) << c.name;
  }
}

TEST(Ease, BackEasesLeaveTheUnitRange) {
  float outBackMax = 0.0f;
  float inBackMin = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    const float t = static_cast<float>(i) / 100.0f;
    // The curve peaks near t = 0.58 and InBack is lowest near 0.42, so steps of 0.01 come well
    // within the tolerance of 0.005.
    outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, Evaluate(Ease::InBack, t));
  }
  // With overshoot 1.70158 the swing is 10% of the change.
  EXPECT_NEAR(outBackMax, 1.1f, 0.005f);
  EXPECT_NEAR(inBackMin, -0.1f, 0.005f);
}

TEST(Ease, NamesRoundTrip) {
  for (const EaseCase& c : kCases) {
    EXPECT_EQ(ToName(c.ease), c.name);
    EXPECT_EQ(EaseFromName(c.name), c.ease) << c.name;
  }
}

TEST(Ease, UnknownNamesAreRejected) {
  // Cut short, in the wrong case, with a trailing space or with a prefix: a name has to match
  // whole, and a miss gives no value instead of some default ease.
  for (std::string_view name : {"", "OutBounc", "outbounce", "OutBounce ", "EaseOutBounce"}) {
    EXPECT_EQ(EaseFromName(name), std::nullopt) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace engine
