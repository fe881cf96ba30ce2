#pragma once
// IAnalyticsManager: the manager every analytics event goes through (TavoCore::AnalyticsManager()).

#include "sdk/common/i_manager.h"
#include "sdk/common/tavo_analytics_event.h"

namespace tavo {

class IAnalyticsManager : public virtual IManager {
 public:
  virtual void LogEvent(TavoAnalyticsEvent evnt) = 0;
};

}  // namespace tavo
