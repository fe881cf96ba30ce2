/*
 * Answers the Facebook library's calls by recording them and, for Init, queueing callbacks for a
 * later end of frame. Init itself leaves the initialized flag alone; the queued completion updates
 * it, so calls made in between are still marked as made before initialization. The flag and the
 * tracking setting live in the state shared with facebook_stand_in.cpp.
 */
#include "platform/facebook/fb.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"
#include "platform/facebook/facebook_stand_in.h"
#include "platform/facebook/facebook_state.h"

namespace platform::facebook {
namespace {

// Calls made before the library is initialized are marked, so a reader of the record sees them.
Json Marked(Json fields) {
  if (!detail::State().initialized) fields["initialized"] = false;
  return fields;
}

}  // namespace

bool FB::IsInitialized() {
  auto& state = detail::State();
  // An empty optional differs from both true and false, so the first query is recorded. Answers of
  // false, false, true write two lines.
  if (state.lastRecordedInitialized != state.initialized) {
    Recorder().RecordCall("IsInitialized", Json{{"result", state.initialized}});
    state.lastRecordedInitialized = state.initialized;
  }
  return state.initialized;
}

void FB::Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged,
              std::optional<std::string> authResponse) {
  Recorder().RecordCall("Init", Json{{"authResponse", authResponse ? Json(*authResponse) : Json(nullptr)}});
  const FacebookSettings& settings = Settings();
  // Copied now, so settings changed while the completion is pending do not alter this Init.
  const bool succeeds = settings.initSucceeds;
  DeliverOnMainThread(settings.initDelayFrames, [succeeds, onInitComplete = std::move(onInitComplete)] {
    auto& state = detail::State();
    // A failing Init does not undo an earlier success. The flag is set before the callback runs,
    // so IsInitialized called from it gives the new answer.
    state.initialized = state.initialized || succeeds;
    Recorder().RecordCallback("InitComplete", Json{{"initialized", state.initialized}});
    if (onInitComplete) onInitComplete();
  });
  for (const VisibilityChange& change : settings.visibilityChanges) {
    const bool shown = change.isGameShown;
    // Delays count from Init, not from the previous change: 3 and 10 put the second call 7 frames
    // after the first. The callback is copied for each delivery because several may need it.
    DeliverOnMainThread(change.afterFrames, [shown, onVisibilityChanged] {
      Recorder().RecordCallback("VisibilityChanged", Json{{"isGameShown", shown}});
      if (onVisibilityChanged) onVisibilityChanged(shown);
    });
  }
}

void FB::ActivateApp() { Recorder().RecordCall("ActivateApp", Marked(Json::object())); }

void FB::SetAdvertiserTrackingEnabled(bool enabled) {
  Recorder().RecordCall("SetAdvertiserTrackingEnabled", Marked(Json{{"enabled", enabled}}));
  detail::State().advertiserTrackingEnabled = enabled;
}

void FB::LogAppEvent(std::string_view logEvent, float valueToSum, const std::optional<AppEventParameters>& parameters) {
  Json values(nullptr);
  if (parameters) {
    values = Json::object();
    // A repeated key keeps its first position but takes the last value: a=1, b=2, a=3 is recorded
    // as a=3, b=2. No parameters gives null, an empty map gives an empty object.
    for (const auto& [key, value] : *parameters) values[key] = value;
  }
  Recorder().RecordCall("LogAppEvent", Marked(Json{{"name", std::string(logEvent)},
                                                   {"valueToSum", FloatToJson(valueToSum)},
                                                   {"parameters", std::move(values)}}));
}

}  // namespace platform::facebook
