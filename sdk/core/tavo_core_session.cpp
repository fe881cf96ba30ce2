// TavoCore's session tracking: the launch count and the time spent in the foreground, kept in
// the preference store and reported at start-up, on each pause and at quit.

#include <memory>
#include <string>

#include "engine/core/culture.h"
#include "engine/core/text.h"
#include "engine/prefs/preference_store.h"
#include "sdk/common/i_analytics_manager.h"
#include "sdk/common/local_clock.h"
#include "sdk/common/prefs.h"
#include "sdk/common/tavo_analytics_event.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

int32_t TavoCore::SessionCount() { return Prefs().GetInt(kSessionCountKey, 0); }
void TavoCore::SetSessionCount(int32_t count) { Prefs().SetInt(kSessionCountKey, count); }
float TavoCore::TotalSessionTime() { return Prefs().GetFloat(kSessionTimeKey, 0.0f); }
void TavoCore::SetTotalSessionTime(float seconds) { Prefs().SetFloat(kSessionTimeKey, seconds); }

void TavoCore::StartSession() {
  SetSessionCount(SessionCount() + 1);
  SendSessionEvent("NewSession");
  _run->_sessionStartTime = LocalNow();
}

void TavoCore::OnApplicationPause(bool paused) {
  if (!_run->_started || Instance() != this) return;
  if (paused) {
    EndSessionStretch("SessionTime");
  } else {
    _run->_sessionStartTime = LocalNow();
  }
}

void TavoCore::OnApplicationQuit() {
  if (!_run->_started || Instance() != this) return;
  EndSessionStretch("SessionTimeQuit");
}

void TavoCore::EndSessionStretch(const char* eventId) {
  // Both local readings go through the time zone's rules, so a daylight-saving change in
  // between counts the seconds that really passed; a clock set back still counts negatively.
  const double elapsed = engine::SecondsBetween(_run->_sessionStartTime, LocalNow());
  SetTotalSessionTime(TotalSessionTime() + static_cast<float>(elapsed));
  SendSessionEvent(eventId);
}

void TavoCore::SendSessionEvent(const char* eventId) {
  // Both values read back from the store, formatted in the culture current now.
  auto parameters = std::make_shared<ParameterMap>();
  parameters->Set("sessionCount", engine::ToText(SessionCount()));
  parameters->Set("sessionTime", engine::Culture::Current().FormatFloat(TotalSessionTime()));
  TavoAnalyticsEvent evnt;
  evnt.EventId = eventId;
  evnt.Value = 0.0f;
  evnt.Parameters = std::move(parameters);
  AnalyticsManager().LogEvent(std::move(evnt));
}

}  // namespace tavo
