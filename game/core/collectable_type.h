#pragma once
// CollectableType: the kind a collectable object is labelled with in content (stored as a 32-bit
// signed integer). No logic reads it: whether an object is a hole is decided by its class.
// The one name table below serves content parsing, log text and registration.

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class CollectableType : int32_t {
  CURRENCY = 0,
  COLLECTABLE_1 = 1,
  COLLECTABLE_2 = 2,
  Hole = 3,
};

inline constexpr int kCollectableTypeCount = 4;

// "CURRENCY", "COLLECTABLE_1", "COLLECTABLE_2", "Hole"; "Unknown" outside the enumeration.
std::string_view ToName(CollectableType type);
// The type with exactly that name; nullopt for any other text.
std::optional<CollectableType> CollectableTypeFromName(std::string_view name);

}  // namespace game
