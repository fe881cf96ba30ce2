#include "platform/firebase/firebase_analytics.h"

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/firebase/firebase_stand_in.h"

namespace platform::firebase {

void FirebaseAnalytics::LogEvent(std::string_view name) {
  Recorder().RecordCall("LogEvent", Json{{"name", std::string(name)}});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
  // A list in the order given: two parameters may share a name, and both were passed.
  Json values = Json::array();
  for (const Parameter& parameter : parameters) {
    values.push_back(Json{{"name", parameter.Name()}, {"value", parameter.Value()}});
  }
  Recorder().RecordCall("LogEvent", Json{{"name", std::string(name)}, {"parameters", std::move(values)}});
}

}  // namespace platform::firebase
