#pragma once
// Where the game keeps what it writes between runs: the preference store and the service
// records.

#include <filesystem>
#include <optional>

namespace engine {

// The override when one is given (the command line's --data-dir), else
// $XDG_DATA_HOME/tornado, else ~/.local/share/tornado. Nothing is created here.
std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override);

// The preference store's file in a data directory: "<dataDirectory>/prefs.sqlite".
std::filesystem::path PreferenceFile(const std::filesystem::path& dataDirectory);

}  // namespace engine
