#pragma once
// DummyRemoteConfigManager: the remote configuration when no component serves one. Every
// getter answers its default; it holds no keys and reports itself never initialized.

#include "engine/core/event.h"
#include "sdk/common/i_remote_config_manager.h"

namespace tavo {

class DummyRemoteConfigManager final : public IRemoteConfigManager {
 public:
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  void Initialize() override {}
  bool IsInitalized() const override { return false; }
  void Dispose() override {}

  std::string GetString(std::string_view /*key*/, std::string_view defaultValue) const override {
    return std::string(defaultValue);
  }
  bool GetBool(std::string_view /*key*/, bool defaultValue) const override { return defaultValue; }
  float GetFloat(std::string_view /*key*/, float defaultValue) const override { return defaultValue; }
  int32_t GetInt(std::string_view /*key*/, int32_t defaultValue) const override { return defaultValue; }
  RemoteConfigMode GetMode() const override { return RemoteConfigMode::DefaultParameter; }
  bool HasKey(std::string_view /*key*/) const override { return false; }
  void SetMode(RemoteConfigMode /*mode*/) override {}

 private:
  engine::Event<> Initialized;
};

}  // namespace tavo
