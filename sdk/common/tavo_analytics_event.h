#pragma once
// TavoAnalyticsEvent: one analytics event as the SDK hands it to the analytics manager and its
// providers. A value record, copied whenever it is passed or stored; copies share one
// read-only parameter map (or none).
//
//   tavo::TavoAnalyticsEvent e;
//   e.EventId = "NewSession";
//   e.Parameters = std::make_shared<const tavo::ParameterMap>(
//       tavo::ParameterMap{{"sessionCount", "1"}, {"sessionTime", "0"}});

#include <memory>
#include <string>

#include "sdk/common/parameter_map.h"

namespace tavo {

struct TavoAnalyticsEvent {
  std::string EventId;  // the event's name, e.g. "NewSession"
  float Value = 0.0f;   // 0 when the event has no value
  // In insertion order, which providers walk; null when the event has no parameters.
  std::shared_ptr<const ParameterMap> Parameters;
};

}  // namespace tavo
