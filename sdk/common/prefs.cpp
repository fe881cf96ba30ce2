/*
 * Gives access to the current engine's preference store, checking first that an engine exists.
 */
#include "sdk/common/prefs.h"

#include "engine/core/error.h"

namespace tavo {

engine::PreferenceStore& Prefs() {
  if (!engine::Engine::HasCurrent()) throw engine::ScriptError("[TAVO] No preference store: no engine is running");
  return engine::Prefs(engine::Engine::Current());
}

}  // namespace tavo
