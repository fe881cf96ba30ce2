/*
 * Unregisters a listener as it is destroyed, so that a queued delivery cannot call into it.
 */
#include "platform/appsflyer/conversion_data_listener.h"

#include "platform/appsflyer/appsflyer_state.h"

namespace platform::appsflyer {

ConversionDataListener::~ConversionDataListener() {
  auto& state = detail::State();
  // Destroying a listener that is not the registered one, such as a copy, changes nothing.
  if (state.listener == this) state.listener = nullptr;
}

}  // namespace platform::appsflyer
