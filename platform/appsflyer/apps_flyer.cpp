#include "platform/appsflyer/apps_flyer.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/appsflyer/appsflyer_state.h"
#include "platform/appsflyer/conversion_data_listener.h"
#include "platform/appsflyer/sha256.h"
#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"

namespace platform::appsflyer {
namespace {

constexpr std::string_view kTag = "[AppsFlyer] ";

// Compact, one-line JSON. Bytes that are not valid UTF-8 are replaced, because the default handler
// would throw on them.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Records a call and, in debug mode, logs it as recorded (the record never holds the key).
void Receive(std::string_view call, const Json& fields) {
  Recorder().RecordCall(call, fields);
  if (detail::State().isDebug) {
    engine::log::Info(std::string(kTag) + "debug: " + std::string(call) + " " + Dump(fields));
  }
}

// The callbacks due after StartSDK, each to the listener registered when it runs.
void DeliverAttribution(const AppsFlyerSettings& settings) {
  // Ties the name used in the record to the text and the member function to call, so one loop can
  // deliver every kind of callback.
  struct Callback {
    const char* name;
    std::string text;
    void (ConversionDataListener::*call)(const std::string&);
  };
  // The texts are copied here, so a SetSettings call made before the delivery runs does not change
  // what it delivers.
  std::vector<Callback> callbacks;
  // An error text wins over the data, so exactly one of the two conversion callbacks is queued.
  if (settings.conversionDataError) {
    callbacks.push_back({"OnConversionDataFailed", *settings.conversionDataError,
                         &ConversionDataListener::OnConversionDataFailed});
  } else {
    callbacks.push_back(
        {"OnConversionDataReceived", settings.conversionData, &ConversionDataListener::OnConversionDataReceived});
  }
  // Unlike the conversion data, this part may queue nothing: with neither an error nor data set,
  // the listener hears only about the conversion.
  if (settings.appOpenAttributionError) {
    callbacks.push_back({"OnAppOpenAttributionFailed", *settings.appOpenAttributionError,
                         &ConversionDataListener::OnAppOpenAttributionFailed});
  } else if (settings.appOpenAttribution) {
    callbacks.push_back(
        {"OnAppOpenAttribution", *settings.appOpenAttribution, &ConversionDataListener::OnAppOpenAttribution});
  }
  DeliverOnMainThread(settings.conversionDataDelayFrames, [callbacks = std::move(callbacks)] {
    for (const Callback& callback : callbacks) {
      // Looked up again for each callback, since the one before may have destroyed the listener or
      // registered another through InitSDK. A null listener ends the delivery, and the callbacks
      // left are not recorded.
      ConversionDataListener* listener = detail::State().listener;
      if (listener == nullptr) return;
      // Recorded before the call, so that calls the listener makes from inside its callback come
      // after this line in the record.
      Recorder().RecordCallback(callback.name, Json{{"text", callback.text}});
      (listener->*callback.call)(callback.text);
    }
  });
}

}  // namespace

void AppsFlyer::SetIsDebug(bool isDebug) {
  auto& state = detail::State();
  state.isDebug = state.isDebug || isDebug;  // the call that turns debug on or off is logged too
  Receive("SetIsDebug", Json{{"isDebug", isDebug}});
  // Turning debug off while it is on keeps the flag true through Receive and clears it only here.
  state.isDebug = isDebug;
}

void AppsFlyer::InitSDK(std::string_view devKey, std::string_view appId, ConversionDataListener* listener) {
  // The record says only whether a listener was given, not which one.
  Receive("InitSDK", Json{{"devKey", SecretFingerprint(devKey)},
                          {"appId", std::string(appId)},
                          {"listener", listener != nullptr}});
  // Empty arguments only bring a warning; initialization still goes ahead.
  if (devKey.empty()) engine::log::Warning(std::string(kTag) + "InitSDK: the developer key is empty.");
  if (appId.empty()) engine::log::Warning(std::string(kTag) + "InitSDK: the app id is empty.");
  auto& state = detail::State();
  state.initialized = true;
  // The pointer is borrowed, not owned. A second InitSDK replaces it, and a delivery already
  // queued then goes to the new listener.
  state.listener = listener;
}

void AppsFlyer::StartSDK() {
  Receive("StartSDK", Json::object());
  const auto& state = detail::State();
  if (!state.initialized) {
    engine::log::Warning(std::string(kTag) + "StartSDK was called before InitSDK; nothing starts.");
    return;
  }
  // The listener is tested here only to decide whether to queue anything; the delivery looks it up
  // again when it runs.
  if (state.listener != nullptr && Settings().deliverConversionData) DeliverAttribution(Settings());
}

void AppsFlyer::SendEvent(std::string_view eventName, const std::optional<EventValues>& eventValues) {
  // Stays null when no values were passed, so the record tells that case (null) from an empty set
  // of values ({}).
  Json values(nullptr);
  if (eventValues) {
    values = Json::object();
    for (const auto& [key, value] : *eventValues) values[key] = value;
  }
  Receive("SendEvent", Json{{"name", std::string(eventName)}, {"values", std::move(values)}});
}

void AppsFlyer::AFLog(std::string_view methodName, std::string_view text) {
  Receive("AFLog", Json{{"methodName", std::string(methodName)}, {"text", std::string(text)}});
  // Written whether debug is on or off; with debug on, the text also shows up in the line Receive
  // logs.
  engine::log::Info(std::string(kTag) + std::string(methodName) + ": " + std::string(text));
}

CallbackValues AppsFlyer::CallbackStringToDictionary(std::string_view text) {
  Receive("CallbackStringToDictionary", Json{{"text", std::string(text)}});
  // With exceptions turned off, a syntax error gives a discarded value, which the next check
  // catches together with valid JSON that is not an object, such as an array.
  const Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    engine::log::Error(std::string(kTag) + "CallbackStringToDictionary: the text is not a JSON object: " +
                       std::string(text));
    return {};
  }
  CallbackValues values;
  for (const auto& [key, value] : parsed.items()) {
    // Strings lose their quotes and other values keep their JSON form:
    // {"af_status":"Organic","is_first_launch":true} gives Organic and true.
    values.emplace_back(key, value.is_string() ? value.get<std::string>() : Dump(value));
  }
  return values;
}

}  // namespace platform::appsflyer
