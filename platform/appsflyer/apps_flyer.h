#pragma once
// AppsFlyer: the AppsFlyer library's calls, all static.
//
// The developer key given to InitSDK is a secret: the library never logs it and its record
// holds only a fingerprint of it (see sha256.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/common/text_map.h"

namespace platform::appsflyer {

class ConversionDataListener;

// An event's values, in the order the caller added them.
using EventValues = TextMap;
// Data parsed from a callback text: each value is the JSON value's text (a text as itself).
using CallbackValues = TextMap;

class AppsFlyer {
 public:
  // With debug on, the library logs every call it receives.
  static void SetIsDebug(bool isDebug);
  // `listener`: null for no conversion data; otherwise it is called back after StartSDK.
  static void InitSDK(std::string_view devKey, std::string_view appId, ConversionDataListener* listener);
  static void StartSDK();
  // `eventValues`: none for an event without values.
  static void SendEvent(std::string_view eventName, const std::optional<EventValues>& eventValues);
  // Writes "<methodName>: <text>" to the engine's log under the library's tag "[AppsFlyer]".
  static void AFLog(std::string_view methodName, std::string_view text);
  // The entries of a JSON object text; empty (after logging why) when the text is not one.
  static CallbackValues CallbackStringToDictionary(std::string_view text);
};

}  // namespace platform::appsflyer
