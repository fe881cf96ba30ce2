#include "platform/firebase/firebase_analytics.h"

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/firebase/firebase_stand_in.h"

namespace platform::firebase {

void FirebaseAnalytics::LogEvent(std::string_view name) {
  Recorder().RecordCall("LogEvent", Json{{"name", std::string(name)}});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
  Json values = Json::object();
  for (const Parameter& parameter : parameters) values[parameter.Name()] = parameter.Value();
  Recorder().RecordCall("LogEvent", Json{{"name", std::string(name)}, {"parameters", std::move(values)}});
}

}  // namespace platform::firebase
