#pragma once
// DummyUIManager: the user-interface manager when no component serves one. It does no work
// and reports itself never initialized.

#include "engine/core/event.h"
#include "sdk/common/i_ui_manager.h"

namespace tavo {

class DummyUIManager final : public IUIManager {
 public:
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Logs "Dummy UI Manager initialized."
  void Initialize() override;
  bool IsInitalized() const override { return false; }
  void Dispose() override {}
  // Logs "Dummy UI".
  void LevelEnd() override;

 private:
  engine::Event<> Initialized;
};

}  // namespace tavo
