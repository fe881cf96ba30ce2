/*
 * Builds, edits and evaluates a curve held as one vector of keys, and converts it to and from
 * JSON. The constructor and AddKey keep that vector sorted by time, and Evaluate's binary search
 * depends on it. FromJson is stricter than the constructor: it refuses keys out of order instead
 * of sorting them, and hands over a curve only once the whole input has passed. Infinite tangents
 * mark steps and travel through JSON as strings.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/field_codec.h"

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());

// Strictly less, so keys of equal time count as equivalent: the stable sort keeps their order and
// AddKey's search passes beyond them.
bool TimeBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Tells ReadFloat which leniencies apply; time and value get none of them.
enum class Field { Required, Tangent };

// Reads key[name] into `out`. A missing required field, a non-number, or a number beyond float
// range is a fault; a tangent may be missing (0), "Infinity"/"-Infinity", or beyond float range
// (which is as good as infinite).
bool ReadFloat(const nlohmann::json& key, std::string_view name, Field kind, const std::string& path,
               float& out, std::string& error) {
  const auto it = key.find(name);
  if (it == key.end()) {
    if (kind == Field::Tangent) {
      out = 0.0f;
      return true;
    }
    error = fmt::format("{}.{}: missing", path, name);
    return false;
  }
  // Integers and floating-point numbers both pass here; true, null and quoted digits do not.
  if (it->is_number()) {
    const double number = it->get<double>();
    // The range is tested while the number is still a double, because converting a double beyond
    // float's range to float is undefined. 1e39 as a time is an error, while as a tangent it
    // becomes infinity.
    if (std::abs(number) <= kFloatMax) {
      out = static_cast<float>(number);
      return true;
    }
    if (kind == Field::Tangent) {
      out = number > 0 ? kInfinity : -kInfinity;
      return true;
    }
    error = fmt::format("{}.{}: number out of range", path, name);
    return false;
  }
  if (kind == Field::Tangent) {
    if (it->is_string()) {
      const auto& text = it->get_ref<const std::string&>();
      if (text == "Infinity") {
        out = kInfinity;
        return true;
      }
      if (text == "-Infinity") {
        out = -kInfinity;
        return true;
      }
    }
    error = fmt::format("{}.{}: expected a number, \"Infinity\" or \"-Infinity\"", path, name);
    return false;
  }
  error = fmt::format("{}.{}: expected a number", path, name);
  return false;
}

nlohmann::json TangentToJson(float tangent) {
  // JSON has no infinite number, and nlohmann would write one as null, so infinity goes out as the
  // strings ReadFloat accepts.
  if (std::isinf(tangent)) return tangent > 0 ? "Infinity" : "-Infinity";
  return tangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), TimeBefore);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // A zero-length span would divide by zero below, so only the first point is kept and v1 is
  // dropped.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}});
  // With every tangent equal to the chord's slope the cubic terms cancel and the Hermite form is
  // the straight line. From (0, 1) to (2, 5) the slope is 2, and t = 1 gives 3.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return Linear(t0, value, t1, value);
}

float AnimationCurve::Evaluate(float t) const {
  const size_t count = keys_.size();
  if (count == 0) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (!(t > first.time)) return first.value;  // also a NaN t
  if (t >= last.time) return last.value;

  // Here first.time < t < last.time, so the span's right key is the first key later than t,
  // somewhere in [1, count - 1]; its left key is at or before t, so the span has length > 0
  // even when keys share a time.
  const auto right = std::upper_bound(keys_.begin() + 1, keys_.end() - 1, t,
                                      [](float time, const Keyframe& key) { return time < key.time; });
  // The search range ends at the last key, and upper_bound returns that end when no inner key is
  // later than t, so this dereference is valid even with two keys.
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  const float m0 = k0.outTangent;
  const float m1 = k1.inTangent;
  // Must come before the blend, where an infinite tangent would yield infinity or NaN. The step
  // ends exactly at k1.time, since at that t the search already moves on to the next span.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;

  // Cubic Hermite on the unit span; the tangents are slopes over time, so scale them by the
  // span's length.
  const float span = k1.time - k0.time;
  // Example: keys (0, 0) with outTangent 2 and (1, 1) with inTangent 0, at t = 0.5. The weights
  // are 0.5, 0.125, 0.5 and -0.125, so the result is 0.125 * 2 + 0.5 * 1 = 0.75.
  const float s = (t - k0.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = 3.0f * s2 - 2.0f * s3;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * span * m0 + h01 * k1.value + h11 * span * m1;
}

void AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, TimeBefore);
  keys_.insert(at, key);
}

// The pointer only selects the overload by type; it is never read.
std::string JsonForm(const AnimationCurve*) {
  return R"({"keys": [{"time", "value", "inTangent", "outTangent"}, ...]} in increasing time)";
}

bool FromJson(const nlohmann::json& json, AnimationCurve& out, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object with \"keys\"";
    return false;
  }
  // Unknown names are refused before "keys" is looked up, so a misspelt {"key": []} reports "key:
  // unknown field" rather than a missing "keys".
  for (const auto& [name, value] : json.items()) {
    if (name != "keys") {
      error = fmt::format("{}: unknown field", name);
      return false;
    }
  }
  const auto keysIt = json.find("keys");
  if (keysIt == json.end()) {
    error = "keys: missing";
    return false;
  }
  if (!keysIt->is_array()) {
    error = "keys: expected an array";
    return false;
  }

  // Keys gather in a local vector so that a fault in a later key cannot leave out half filled.
  std::vector<Keyframe> keys;
  keys.reserve(keysIt->size());
  for (size_t i = 0; i < keysIt->size(); ++i) {
    const nlohmann::json& item = (*keysIt)[i];
    const std::string path = fmt::format("keys[{}]", i);
    if (!item.is_object()) {
      error = path + ": expected an object";
      return false;
    }
    for (const auto& [name, value] : item.items()) {
      if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent") {
        error = fmt::format("{}.{}: unknown field", path, name);
        return false;
      }
    }
    Keyframe key;
    // The chain stops at the first failure, so error keeps the message of the first bad field.
    if (!ReadFloat(item, "time", Field::Required, path, key.time, error) ||
        !ReadFloat(item, "value", Field::Required, path, key.value, error) ||
        !ReadFloat(item, "inTangent", Field::Tangent, path, key.inTangent, error) ||
        !ReadFloat(item, "outTangent", Field::Tangent, path, key.outTangent, error)) {
      return false;
    }
    // Times are compared after rounding to float: 1.0 and 1.00000001 become the same float, and
    // the second key is refused.
    if (!keys.empty() && !(key.time > keys.back().time)) {
      error = path + ".time: must be greater than the previous key's time";
      return false;
    }
    keys.push_back(key);
  }
  // The keys are already strictly increasing, so the constructor's sort changes nothing.
  out = AnimationCurve(std::move(keys));
  return true;
}

nlohmann::json ToJson(const AnimationCurve& curve) {
  nlohmann::json keys = nlohmann::json::array();
  for (const Keyframe& key : curve.Keys()) {
    // A braced list of string-first pairs becomes a JSON object, so each push adds one object to
    // the array.
    keys.push_back({{"time", key.time},
                    {"value", key.value},
                    {"inTangent", TangentToJson(key.inTangent)},
                    {"outTangent", TangentToJson(key.outTangent)}});
  }
  return {{"keys", std::move(keys)}};
}

}  // namespace engine

ENGINE_FIELD_CODEC(engine::AnimationCurve);
