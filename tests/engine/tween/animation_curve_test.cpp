/*
 * Checks keyed curves from three sides: evaluation between, on and beyond the keys, the upkeep of
 * the key list, and reading and writing as JSON. Each key is written as time, value, in-tangent,
 * out-tangent. A span between two keys uses the left key's out-tangent and the right key's
 * in-tangent, and an infinite one of either turns the span into a step. Expected values are mostly
 * exact, because a key's own value must come back without rounding.
 */
#include "engine/tween/animation_curve.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Spans of length 1 and 2, and tangents that differ on each side of every key, so that using
// the wrong key's tangent, the wrong side's, or forgetting to scale by the span all show.
AnimationCurve ThreeKeys() {
  // The first key's in-tangent, 7, and the last key's out-tangent, 9, belong to no span, so
  // neither may affect a result.
  return AnimationCurve({
      {0.0f, 0.0f, 7.0f, 2.0f},
      {1.0f, 1.0f, 1.0f, 0.0f},
      {3.0f, 0.5f, -1.0f, 9.0f},
  });
}

TEST(AnimationCurve, EvaluatesHermiteBetweenKeys) {
  const AnimationCurve curve = ThreeKeys();
  // v = h00 v0 + h10 span m0 + h01 v1 + h11 span m1, by hand:
  struct Case {
    // Take t = 1.5: it lies in the span from 1 to 3, a quarter of the way along. The tangents are
    // 0 and -1, the last weight is -0.046875, and the sum is 0.84375 + 0.078125 + 0.09375 =
    // 1.015625.
    float t, expected;
  } cases[] = {
      {0.25f, 0.390625f},  // 0.140625*2 + 0.15625*1 - 0.046875*1
      {0.5f, 0.625f},      // 0.125*2 + 0.5*1 - 0.125*1
      {1.5f, 1.015625f},   // 0.84375*1 + 0.15625*0.5 + 0.046875*2*1
      {2.0f, 1.0f},        // 0.5*1 + 0.5*0.5 + 0.125*2*1
      {0.0f, 0.0f},        // keys are hit exactly
      {1.0f, 1.0f},
      {3.0f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << "t = " << c.t;
}

TEST(AnimationCurve, ClampsOutsideTheKeyRange) {
  const AnimationCurve curve = ThreeKeys();
  EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(-kInf), 0.0f);
  EXPECT_EQ(curve.Evaluate(10.0f), 0.5f);
  EXPECT_EQ(curve.Evaluate(kInf), 0.5f);
  // NaN compares false with both ends of the range, so it needs an answer of its own instead of
  // spreading into whatever the curve drives.
  EXPECT_EQ(curve.Evaluate(std::nanf("")), 0.0f);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  // With one key there is no span, so its tangents of 3 must not tilt the result before or after
  // it.
  const AnimationCurve one({{2.0f, 7.0f, 3.0f, 3.0f}});
  for (float t : {-5.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
  const AnimationCurve curve({
      {0.0f, 1.0f, 0.0f, kInf},   // infinite out-tangent: step at the next key
      {1.0f, 3.0f, 0.0f, 0.0f},
      {2.0f, 5.0f, -kInf, 0.0f},  // infinite in-tangent: step on arriving
      {3.0f, 0.0f, 0.0f, 0.0f},
  });
  // The Hermite sum would itself be infinite here, so such a span has to be recognised and held at
  // its left value right up to the next key.
  EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
  EXPECT_EQ(curve.Evaluate(1.5f), 3.0f);
  EXPECT_EQ(curve.Evaluate(2.0f), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 2.5f);  // an ordinary span after the steps
}

TEST(AnimationCurve, LinearAndConstantHelpers) {
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 4.0f);
  // The slope is (4 - 0) / (3 - 1) = 2, so t = 2.7 gives 3.4.
  for (float t : {1.0f, 1.5f, 2.0f, 2.7f, 3.0f}) EXPECT_FLOAT_EQ(line.Evaluate(t), 2.0f * (t - 1.0f));
  EXPECT_EQ(line.Evaluate(0.0f), 0.0f);
  EXPECT_EQ(line.Evaluate(5.0f), 4.0f);

  const AnimationCurve flat = AnimationCurve::Constant(0.0f, 1.0f, 5.0f);
  for (float t : {-1.0f, 0.3f, 2.0f}) EXPECT_EQ(flat.Evaluate(t), 5.0f);
  // Two ends at the same time would make the slope a division by zero, so a single key is
  // expected.
  EXPECT_EQ(AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 9.0f).Keys().size(), 1u);
}

TEST(AnimationCurve, KeysAreKeptSortedByTime) {
  // The keys are given out of order, and AddKey then has to place one in the middle and one at the
  // end. Times equal their final index, and values are ten times that.
  AnimationCurve curve({{2.0f, 20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
  curve.AddKey({1.0f, 10.0f, 0.0f, 0.0f});
  curve.AddKey({3.0f, 30.0f, 0.0f, 0.0f});
  ASSERT_EQ(curve.Keys().size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(curve.Keys()[i].time, static_cast<float>(i));
  EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
}

TEST(AnimationCurve, ReadsJsonWithDefaultsAndInfiniteTangents) {
  // JSON has no literal for infinity, hence the strings. Tangents that are left out read as 0.
  const auto json = nlohmann::json::parse(R"({"keys": [
      {"time": 0, "value": 0, "outTangent": 2},
      {"time": 1.5, "value": -1, "inTangent": "Infinity", "outTangent": "-Infinity"}]})");
  AnimationCurve curve;
  std::string error;
  ASSERT_TRUE(FromJson(json, curve, error)) << error;
  EXPECT_EQ(curve, AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.5f, -1.0f, kInf, -kInf}}));

  // The curve still holds two keys from the read above, so this also shows that a successful read
  // replaces the old keys.
  ASSERT_TRUE(FromJson(nlohmann::json::parse(R"({"keys": []})"), curve, error)) << error;
  EXPECT_TRUE(curve.Empty());
}

TEST(AnimationCurve, JsonRoundTrip) {
  // Neither 0.1 nor 1/3 is exact in binary, so equality after a trip through text shows that no
  // float loses a bit on the way.
  const AnimationCurve curve({{0.0f, 0.1f, 0.0f, kInf}, {0.3f, 2.5f, -kInf, 1.0f / 3.0f}, {2.0f, -4.0f, 0.0f, 0.0f}});
  const nlohmann::json json = ToJson(curve);
  EXPECT_EQ(json["keys"][0]["outTangent"], "Infinity");
  EXPECT_EQ(json["keys"][1]["inTangent"], "-Infinity");
  AnimationCurve back;
  std::string error;
  ASSERT_TRUE(FromJson(nlohmann::json::parse(json.dump()), back, error)) << error;
  EXPECT_EQ(back, curve);
}

TEST(AnimationCurve, JsonFaultsNameThePath) {
  struct Case {
    const char* json;
    // The message is compared whole, including the index of the faulty key. 1e39 is a valid double
    // but beyond the range of float, so the parser accepts it and FromJson has to refuse it.
    const char* error;
  } cases[] = {
      {R"([])", R"(expected an object with "keys")"},
      {R"({})", "keys: missing"},
      {R"({"keys": 3})", "keys: expected an array"},
      {R"({"keys": [], "key": []})", "key: unknown field"},
      {R"({"keys": [1]})", "keys[0]: expected an object"},
      {R"({"keys": [{"value": 0}]})", "keys[0].time: missing"},
      {R"({"keys": [{"time": 0}]})", "keys[0].value: missing"},
      {R"({"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 0}, {"time": "2", "value": 0}]})",
       "keys[2].time: expected a number"},
      {R"({"keys": [{"time": 0, "value": true}]})", "keys[0].value: expected a number"},
      {R"({"keys": [{"time": 1e39, "value": 0}]})", "keys[0].time: number out of range"},
      {R"({"keys": [{"time": 0, "value": 0, "inTangent": "inf"}]})",
       R"(keys[0].inTangent: expected a number, "Infinity" or "-Infinity")"},
      {R"({"keys": [{"time": 0, "value": 0, "outTangent": null}]})",
       R"(keys[0].outTangent: expected a number, "Infinity" or "-Infinity")"},
      {R"({"keys": [{"time": 0, "value": 0, "tangent": 1}]})", "keys[0].tangent: unknown field"},
      {R"({"keys": [{"time": 0, "value": 0}, {"time": 2, "value": 0}, {"time": 1, "value": 0}]})",
       "keys[2].time: must be greater than the previous key's time"},
      {R"({"keys": [{"time": 0, "value": 0}, {"time": 0, "value": 1}]})",
       "keys[1].time: must be greater than the previous key's time"},
  };
  const AnimationCurve original = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);
  // Some cases fail only after good keys have been read, such as keys[2].time after two of them,
  // so a reader that filled the curve as it went would be caught.
  for (const Case& c : cases) {
    AnimationCurve curve = original;
    std::string error;
    EXPECT_FALSE(FromJson(nlohmann::json::parse(c.json), curve, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
    EXPECT_EQ(curve, original) << "a failed read changed the curve: " << c.json;
  }
}

}  // namespace
}  // namespace engine
