#pragma once
// TavoModuleKey: the identifiers of the SDK's initialization modules. Log lines print a key by
// its name (ToName), through engine::Format.

#include <cstdint>
#include <span>
#include <string>

#include "engine/content/enum_names.h"

namespace tavo {

enum class TavoModuleKey : int32_t {
  Custom = 0,
  AdManager = 1,
  AnalyticsManager = 2,
  ConsentInitializer = 3,
  RemoteConfigManager = 4,
  IAPManager = 5,
  FirebaseWrapper = 6,
  AppsFlyerWrapper = 7,
  FacebookWrapper = 8,
};

inline constexpr int kTavoModuleKeyCount = 9;

std::span<const engine::EnumName<TavoModuleKey>> EnumNames(TavoModuleKey);
// The key's name ("ConsentInitializer"); the number as text for a value outside the list.
std::string ToName(TavoModuleKey key);

}  // namespace tavo
