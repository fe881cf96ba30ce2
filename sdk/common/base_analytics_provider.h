#pragma once
// BaseAnalyticsProvider: the base of every analytics provider, the adapter that passes the
// SDK's events on to one outside service. The analytics manager copies provider templates from
// the "AnalyticsProviders" resource folder, initializes each once and hands it every event; a
// provider decides by itself whether it sends at once or holds events until its service is
// ready. Subclasses stay copy-constructible (templates are copied with the copy constructor).

#include <functional>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "sdk/common/tavo_analytics_event.h"

namespace tavo {

class BaseAnalyticsProvider : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<BaseAnalyticsProvider>& type);

  virtual engine::EventHandle AddInitialized(std::function<void()> listener) = 0;
  virtual void RemoveInitialized(engine::EventHandle handle) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitCompleted() const = 0;
  virtual void LogEvent(TavoAnalyticsEvent evnt) = 0;
};

}  // namespace tavo
