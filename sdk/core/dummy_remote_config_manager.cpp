/*
 * Keeps the Initialized listeners; Initialize is empty and raises nothing, so they are not called.
 */
#include "sdk/core/dummy_remote_config_manager.h"

namespace tavo {

engine::EventHandle DummyRemoteConfigManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
void DummyRemoteConfigManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

}  // namespace tavo
