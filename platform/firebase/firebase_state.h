#pragma once
// State of the Firebase stand-in shared between its files; not part of the library's calls.

namespace platform::firebase::detail {

// Whether DefaultInstance() has created the default app; Reset() clears it.
bool& DefaultAppCreated();

}  // namespace platform::firebase::detail
