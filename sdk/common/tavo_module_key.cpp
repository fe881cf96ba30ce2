#include "sdk/common/tavo_module_key.h"

#include <array>
#include <string_view>

namespace tavo {

std::string ToName(TavoModuleKey key) {
  static constexpr std::array<std::string_view, kTavoModuleKeyCount> kNames = {
      "Custom",     "AdManager",       "AnalyticsManager", "ConsentInitializer", "RemoteConfigManager",
      "IAPManager", "FirebaseWrapper", "AppsFlyerWrapper", "FacebookWrapper"};
  const auto index = static_cast<int32_t>(key);
  if (index >= 0 && index < kTavoModuleKeyCount) return std::string(kNames[static_cast<size_t>(index)]);
  // A value cast in from outside the list: its number, as an unnamed enum value prints.
  return std::to_string(index);
}

}  // namespace tavo
