#pragma once
// FB: the Facebook library's calls, all static.
//
// Init completes later: at an end of frame on the main thread (services.json sets how many
// frames later and whether it succeeds), the library becomes initialized or not, then calls
// the init-complete callback once. The visibility callback is called on the main thread
// whenever one of the library's own screens hides the game (false) or shows it again (true).
// Callbacks are kept until they run: capture an engine::Ref, not a raw pointer, of an owner
// that may die first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/text_map.h"

namespace platform::facebook {

using InitCallback = std::function<void()>;
using VisibilityCallback = std::function<void(bool isGameShown)>;
// An app event's parameters, in the order the caller added them.
using AppEventParameters = TextMap;

class FB {
 public:
  static bool IsInitialized();
  // Either callback may be empty. `authResponse`: none to start without a login.
  static void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged,
                   std::optional<std::string> authResponse = std::nullopt);
  // Records the app's activation.
  static void ActivateApp();
  static void SetAdvertiserTrackingEnabled(bool enabled);
  // `parameters`: none for an event without parameters.
  static void LogAppEvent(std::string_view logEvent, float valueToSum,
                          const std::optional<AppEventParameters>& parameters);
};

}  // namespace platform::facebook
