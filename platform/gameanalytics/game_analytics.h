#pragma once
// GameAnalytics: the GameAnalytics library's calls, all static.

#include <string_view>

namespace platform::gameanalytics {

class GameAnalytics {
 public:
  // Starts the library with its own settings.
  static void Initialize();
  // A design event; the id carries everything (no numeric value goes with it). Events sent
  // before Initialize are still recorded, marked "initialized": false.
  static void NewDesignEvent(std::string_view eventId);
};

}  // namespace platform::gameanalytics
