#pragma once
// State of the AppsFlyer stand-in shared between its files; not part of the library's calls.

namespace platform::appsflyer {
class ConversionDataListener;
}

namespace platform::appsflyer::detail {

struct LibraryState {
  bool isDebug = false;
  bool initialized = false;
  ConversionDataListener* listener = nullptr;  // cleared when the listener is destroyed
};

LibraryState& State();

}  // namespace platform::appsflyer::detail
