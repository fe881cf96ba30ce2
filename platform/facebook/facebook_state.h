#pragma once
// State of the Facebook stand-in shared between its files; not part of the library's calls.

#include <optional>

namespace platform::facebook::detail {

struct LibraryState {
  bool initialized = false;
  bool advertiserTrackingEnabled = false;
  // The answer of the last IsInitialized line in the record, if any.
  std::optional<bool> lastRecordedInitialized;
};

LibraryState& State();

}  // namespace platform::facebook::detail
