#pragma once
// The level the game benchmarks measure: the one with the most props in a LevelManager's list,
// whatever the list holds.

#include <cstddef>
#include <string>

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"

namespace bench_game {

struct BiggestLevel {
  int index = -1;  // -1: no level of the list has props
  int props = 0;
  std::string name;
};

inline BiggestLevel FindBiggestLevel(const game::LevelManager& manager) {
  BiggestLevel best;
  for (std::size_t i = 0; i < manager.levels.size(); ++i) {
    const auto& level = manager.levels[i];
    if (!level) continue;
    const int props = static_cast<int>(level->Root().GetComponentsInChildren<game::Prop>(true).size());
    if (props > best.props) best = {static_cast<int>(i), props, level->Name()};
  }
  return best;
}

}  // namespace bench_game
