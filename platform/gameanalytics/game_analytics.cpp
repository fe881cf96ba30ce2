/*
 * Turns each library call into one entry in the call recorder, and uses a shared flag to tell
 * events sent before Initialize from later ones.
 */
#include "platform/gameanalytics/game_analytics.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "platform/gameanalytics/gameanalytics_state.h"

namespace platform::gameanalytics {

void GameAnalytics::Initialize() {
  Recorder().RecordCall("Initialize", Json::object());
  detail::Initialized() = true;
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
  Json fields{{"eventId", std::string(eventId)}};
  // Once initialized, the field is left out rather than written as true.
  if (!detail::Initialized()) fields["initialized"] = false;
  Recorder().RecordCall("NewDesignEvent", fields);
}

}  // namespace platform::gameanalytics
