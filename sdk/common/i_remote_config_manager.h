/*
 * Declares typed reads of configuration values, where the caller supplies the default with each
 * read, and a mode that can be read and set. A returned value equal to the default does not show
 * whether the key exists; HasKey answers that.
 */
#pragma once
// IRemoteConfigManager: remote configuration values by text key.

#include <string>
#include <string_view>

#include "sdk/common/i_manager.h"

namespace tavo {

class IRemoteConfigManager : public virtual IManager {
 public:
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual RemoteConfigMode GetMode() const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void SetMode(RemoteConfigMode mode) = 0;
};

}  // namespace tavo
