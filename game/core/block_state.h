#pragma once
// BlockState: what entering a track block does to the run (stored as a 32-bit signed integer).
// The one name table below serves content parsing, log text and registration.

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class BlockState : int32_t {
  DEFAULT = 0,  // ordinary track
  END = 1,      // the final block: entering it ends the run with the end-of-level sequence
  BRIDGE = 2,   // recorded, nothing else
};

inline constexpr int kBlockStateCount = 3;

// "DEFAULT", "END", "BRIDGE"; "Unknown" for a value outside the enumeration.
std::string_view ToName(BlockState state);
// The state with exactly that name; nullopt for any other text.
std::optional<BlockState> BlockStateFromName(std::string_view name);

}  // namespace game
