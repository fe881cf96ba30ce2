/*
 * Opens a preference store and hands its ownership to an engine system, leaving the engine
 * unchanged when opening fails; later lookups go through the engine and throw without that system.
 */
#include "engine/prefs/preferences.h"

#include "engine/core/error.h"
#include "engine/prefs/data_directory.h"

namespace engine {

bool Preferences::Install(Engine& engine, const std::filesystem::path& dataDir) {
  auto store = PreferenceStore::Open(PreferenceFile(dataDir));
  if (!store) return false;
  engine.AddSystem<Preferences>(std::move(store));
  return true;
}

PreferenceStore& Prefs(Engine& engine) {
  auto* prefs = engine.GetSystem<Preferences>();
  if (prefs == nullptr) throw ScriptError("[PREFS] No preference store is open");
  return prefs->Store();
}

}  // namespace engine
