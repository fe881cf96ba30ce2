#pragma once
// State of the GameAnalytics stand-in shared between its files; not part of the library's calls.

namespace platform::gameanalytics::detail {

bool& Initialized();

}  // namespace platform::gameanalytics::detail
