/*
 * Translates block states to names and back through one array indexed by the state's integer
 * value, so the array must keep the enumeration's order.
 */
#include "game/core/block_state.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kBlockStateCount> kNames = {"DEFAULT", "END", "BRIDGE"};
}  // namespace

std::string_view ToName(BlockState state) {
  const auto index = static_cast<int32_t>(state);
  // Tested while still signed: cast to size_t, a negative value would become a huge index.
  if (index < 0 || index >= kBlockStateCount) return "Unknown";
  return kNames[static_cast<size_t>(index)];
}

std::optional<BlockState> BlockStateFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<BlockState>(i);
  }
  return std::nullopt;
}

}  // namespace game
