#pragma once
// FirebaseAnalytics: the analytics part of the Firebase library. Names and values are taken
// as they come; the library checks nothing.

#include <span>
#include <string_view>

#include "platform/firebase/parameter.h"

namespace platform::firebase {

class FirebaseAnalytics {
 public:
  // An event without parameters.
  static void LogEvent(std::string_view name);
  // An event with its parameters, recorded as the list given: [{"name": ..., "value": ...}, ...],
  // in array order (names are not merged, so two parameters may share one).
  static void LogEvent(std::string_view name, std::span<const Parameter> parameters);
};

}  // namespace platform::firebase
