/*
 * Translates collectable types to names and back through one array indexed by the type's integer
 * value, so the array must keep the enumeration's order.
 */
#include "game/core/collectable_type.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kCollectableTypeCount> kNames = {"CURRENCY", "COLLECTABLE_1",
                                                                        "COLLECTABLE_2", "Hole"};
}  // namespace

std::string_view ToName(CollectableType type) {
  const auto index = static_cast<int32_t>(type);
  if (index < 0 || index >= kCollectableTypeCount) return "Unknown";
  return kNames[static_cast<size_t>(index)];
}

std::optional<CollectableType> CollectableTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    // The comparison is exact, including case: "Hole" gives index 3, "HOLE" matches nothing.
    if (kNames[i] == name) return static_cast<CollectableType>(i);
  }
  return std::nullopt;
}

}  // namespace game
