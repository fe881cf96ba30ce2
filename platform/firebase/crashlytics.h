#pragma once
// Crashlytics: the crash-report part of the Firebase library.

namespace platform::firebase {

class Crashlytics {
 public:
  // Whether crash reports are collected (services.json: firebase.crashlyticsCollectionEnabled).
  static bool IsCrashlyticsCollectionEnabled();
};

}  // namespace platform::firebase
