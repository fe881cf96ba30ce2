/*
 * Logs the calls that reach the UI manager and keeps the Initialized listeners; Initialize writes
 * its line but does not raise the event.
 */
#include "sdk/core/dummy_ui_manager.h"

#include "engine/core/log.h"

namespace tavo {

engine::EventHandle DummyUIManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
void DummyUIManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }
void DummyUIManager::Initialize() { engine::log::Info("Dummy UI Manager initialized."); }
void DummyUIManager::LevelEnd() { engine::log::Info("Dummy UI"); }

}  // namespace tavo
