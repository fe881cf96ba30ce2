#pragma once
// The preference store the SDK reads and writes: the engine's one store (engine/prefs), which
// the app installs before the first scene loads. SDK code reaches it with tavo::Prefs().

#include "engine/prefs/preferences.h"

namespace tavo {

// The engine system that holds the store, under the name SDK code and tests use.
using PrefsSystem = engine::Preferences;

// The store of the current engine. Throws engine::ScriptError (the script host logs it) when
// the engine has none.
engine::PreferenceStore& Prefs();

}  // namespace tavo
