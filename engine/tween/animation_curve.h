#pragma once
// AnimationCurve: a keyframed curve of one float over time, evaluated by cubic Hermite
// interpolation between neighbouring keys and held flat before the first and after the last.
//
// JSON form (content assets and fields):
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
// "time" and "value" are required, tangents default to 0 and may be "Infinity" or "-Infinity";
// keys must be in strictly increasing time order.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/field_codec_fwd.h"

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit of time) arriving at and leaving the key. An infinite tangent on
  // either side of a span makes the span a step: it holds the left key's value.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Takes the keys in any order and sorts them by time (keys of equal time keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // `value` from t0 to t1 (and, being clamped, everywhere).
  static AnimationCurve Constant(float t0, float t1, float value);

  // The curve's value at time t: 0 for an empty curve, the key's value for a single key, the
  // first/last key's value before/after the key range. Allocation-free, O(log keys); safe to
  // call from several threads on one curve.
  float Evaluate(float t) const;

  // Inserts the key after any keys at or before its time.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

// Reads the JSON form into `out`. On a fault returns false, leaves `out` untouched and sets
// `error` to the JSON path inside the curve and what was expected ("keys[2].time: expected a
// number"); the caller adds the file and the path to the curve.
[[nodiscard]] bool FromJson(const nlohmann::json& json, AnimationCurve& out, std::string& error);
// The JSON form, every field written; FromJson reads it back to an equal curve.
nlohmann::json ToJson(const AnimationCurve& curve);
// The JSON form in words, for the content reference.
std::string JsonForm(const AnimationCurve*);

}  // namespace engine

// Its content codec is made once (animation_curve.cpp).
ENGINE_DECLARE_FIELD_CODEC(engine::AnimationCurve);
