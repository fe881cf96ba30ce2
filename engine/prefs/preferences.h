#pragma once
// Preferences: the engine system that holds the process's one preference store, so that any
// component reaches it through its engine: `engine::Prefs(engine()).GetInt("tavo-current-level")`.

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/prefs/preference_store.h"

namespace engine {

class Preferences final : public EngineSystem {
 public:
  // Owns the store.
  explicit Preferences(std::unique_ptr<PreferenceStore> store) : owned_(std::move(store)), store_(owned_.get()) {}
  // Uses a store the caller keeps alive for the engine's life (tests keep theirs).
  explicit Preferences(PreferenceStore& store) : store_(&store) {}
  PreferenceStore& Store() const { return *store_; }

  // Opens "<dataDir>/prefs.sqlite" and adds the system; false (with the reason logged) when no
  // store could be made.
  [[nodiscard]] static bool Install(Engine& engine, const std::filesystem::path& dataDir);

 private:
  std::unique_ptr<PreferenceStore> owned_;
  PreferenceStore* store_;
};

// The engine's store; throws ScriptError when none was installed.
PreferenceStore& Prefs(Engine& engine);

}  // namespace engine
