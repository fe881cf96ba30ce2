/*
 * Builds the paths of the data directory and the preference file from the caller's override, the
 * environment and the user database, without touching the folders themselves.
 */
#include "engine/prefs/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace {

std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // No HOME (a bare service environment): ask the user database.
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  // getpwuid_r also returns 0 when the user has no entry, and then only found stays null. The
  // entry's strings lie in buffer, so the path is copied out before it goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override) {
  if (override && !override->empty()) return *override;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "tornado";
  }
  return HomeDirectory() / ".local" / "share" / "tornado";
}

std::filesystem::path PreferenceFile(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "prefs.sqlite";
}

}  // namespace engine
