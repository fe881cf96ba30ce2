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
  // An event with its parameters, in array order.
  static void LogEvent(std::string_view name, std::span<const Parameter> parameters);
};

}  // namespace platform::firebase
