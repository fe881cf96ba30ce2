#pragma once
// ContentWatcher: takes changes to the content folder while the game runs. It watches the
// folder and every folder under it through the kernel's change notifications (inotify), and at
// the start of each frame (OnInput, so the rest of the frame sees the change) hands every
// .json file written, saved over or moved in since the last frame to Content::ReloadFile, once
// per file, in the order they changed. Faults are logged as errors ("[CONTENT] <file>: <json
// path>: <what>") and the game goes on with what it had; a file taken is logged as info.
//
//   auto& content = engine.AddSystem<engine::Content>(engine, registry, root);
//   ...
//   auto& watcher = engine.AddSystem<engine::ContentWatcher>(content);
//   if (!watcher.Start(error)) ...   // no inotify: say why, run without watching
//
// Nothing is read per frame but what the kernel reports: a frame without changes costs one
// non-blocking read. Folders made later are watched from when they appear.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Content;

class ContentWatcher final : public EngineSystem {
 public:
  explicit ContentWatcher(Content& content);
  ~ContentWatcher() override;
  ContentWatcher(const ContentWatcher&) = delete;
  ContentWatcher& operator=(const ContentWatcher&) = delete;

  // Begins watching the content's root; false, with `error` saying why, when it cannot.
  [[nodiscard]] bool Start(std::string& error);
  bool Watching() const { return fd_ >= 0; }

  // Takes what changed since the last frame.
  void OnInput() override;

 private:
  // Watches `folder` (relative to the root; empty for the root) and every folder under it;
  // the .json files already there go into `found` when given (a folder just made may have
  // been filled before its watch began).
  void WatchTree(const std::string& folder, std::vector<std::string>* found);
  // The changed files (relative paths) the kernel reported since the last call.
  std::vector<std::string> ReadChanges();

  Content& content_;
  int fd_ = -1;
  std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder relative to the root
};

}  // namespace engine
