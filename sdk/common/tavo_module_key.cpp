/*
 * Maps module keys to their names for content and log text, from one table that both EnumNames and
 * ToName rely on.
 */
#include "sdk/common/tavo_module_key.h"

#include <iterator>

namespace tavo {
namespace {

using engine::EnumName;

constexpr EnumName<TavoModuleKey> kNames[] = {
    {TavoModuleKey::Custom, "Custom"},
    {TavoModuleKey::AdManager, "AdManager"},
    {TavoModuleKey::AnalyticsManager, "AnalyticsManager"},
    {TavoModuleKey::ConsentInitializer, "ConsentInitializer"},
    {TavoModuleKey::RemoteConfigManager, "RemoteConfigManager"},
    {TavoModuleKey::IAPManager, "IAPManager"},
    {TavoModuleKey::FirebaseWrapper, "FirebaseWrapper"},
    {TavoModuleKey::AppsFlyerWrapper, "AppsFlyerWrapper"},
    {TavoModuleKey::FacebookWrapper, "FacebookWrapper"},
};
// Compares the table's 9 rows with the constant 9, so a row added or removed without changing the
// constant stops the build.
static_assert(std::size(kNames) == kTavoModuleKeyCount);

}  // namespace

std::span<const EnumName<TavoModuleKey>> EnumNames(TavoModuleKey) { return kNames; }

std::string ToName(TavoModuleKey key) {
  // Key 3 gives "ConsentInitializer"; a value of 42 has no row and falls through to give "42".
  if (auto name = engine::FindEnumName(key)) return std::string(*name);
  // A value cast in from outside the list: its number, as an unnamed enum value prints.
  return std::to_string(static_cast<int32_t>(key));
}

}  // namespace tavo
