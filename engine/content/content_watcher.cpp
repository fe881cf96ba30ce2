/*
 * Turns inotify events under the content root into calls of Content::ReloadFile. Start opens the
 * descriptor and WatchTree adds one watch per folder, since inotify does not descend by itself;
 * folders_ maps each watch descriptor back to its path. OnInput drains the queue through
 * ReadChanges, which also extends the watches to new folders, then reloads the collected files.
 * Until Start succeeds, OnInput does nothing.
 */
#include "engine/content/content_watcher.h"

#include <fmt/format.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/content/content.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Waiting for the writer's close avoids reading a file mid-write; IN_MOVED_TO catches editors that
// save by renaming a temporary file over the old one.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE;
constexpr uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO;

// The root is the empty string, so "project.json" there stays bare, while "scenes" and "Main.json"
// give "scenes/Main.json".
std::string Join(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

ContentWatcher::ContentWatcher(Content& content) : content_(content) {}

ContentWatcher::~ContentWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool ContentWatcher::Start(std::string& error) {
  if (fd_ >= 0) return true;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error = fmt::format("[CONTENT] Cannot watch {}: {}", content_.Root().string(), std::strerror(errno));
    return false;
  }
  WatchTree("", nullptr);
  // WatchTree only logs a failure, so an empty map means that even the root could not be watched.
  if (folders_.empty()) {
    error = fmt::format("[CONTENT] Cannot watch {}: {}", content_.Root().string(), std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

void ContentWatcher::WatchTree(const std::string& folder, std::vector<std::string>* found) {
  const std::filesystem::path path = folder.empty() ? content_.Root() : content_.Root() / folder;
  // The watch comes before the listing, so a file arriving in between is still noticed.
  const int wd = ::inotify_add_watch(fd_, path.c_str(), kFileEvents | kFolderEvents | IN_ONLYDIR);
  if (wd < 0) {
    log::Warning(
        fmt::format("[CONTENT] Cannot watch {}: {}; its changes are not taken", path.string(), std::strerror(errno)));
    return;
  }
  // Watching the same folder again yields the same descriptor, so a folder renamed within the tree
  // gets its new path here.
  folders_[wd] = folder;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Join(folder, it->path().filename().c_str());
    // Symlinked folders are skipped, so a link to a parent cannot make the recursion endless.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      WatchTree(name, found);
    } else if (found != nullptr && name.ends_with(".json") && it->is_regular_file(ec)) {
      found->push_back(name);
    }
  }
}

std::vector<std::string> ContentWatcher::ReadChanges() {
  std::vector<std::string> changed;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The name's length varies, padding included, so the step to the next event must add it.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        log::Warning("[CONTENT] Too many content changes at once: some were missed; save those files again");
        continue;
      }
      if (event->mask & IN_IGNORED) {
        folders_.erase(event->wd);
        continue;
      }
      auto folder = folders_.find(event->wd);
      if (folder == folders_.end() || event->len == 0) continue;
      const std::string path = Join(folder->second, event->name);
      if (event->mask & IN_ISDIR) {
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
          std::vector<std::string> found;
          WatchTree(path, &found);
          for (std::string& file : found) {
            if (std::find(changed.begin(), changed.end(), file) == changed.end()) changed.push_back(std::move(file));
          }
        }
        continue;
      }
      if (!(event->mask & kFileEvents) || !path.ends_with(".json")) continue;
      // A file saved twice before this call is listed once, at its first position.
      if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(path);
    }
  }
  return changed;
}

void ContentWatcher::OnInput() {
  if (fd_ < 0) return;
  for (const std::string& file : ReadChanges()) {
    if (file == "project.json") {
      log::Warning("[CONTENT] project.json changed: the game takes it at its next start");
      continue;
    }
    // Deleted files get here too, through IN_DELETE; their faults are logged below.
    const std::vector<ContentFault> faults = content_.ReloadFile(file);
    if (faults.empty()) {
      log::Info(fmt::format("[CONTENT] Took the change to {}", file));
    } else {
      for (const ContentFault& fault : faults) log::Error("[CONTENT] " + fault.ToString());
    }
  }
}

}  // namespace engine
