#pragma once
// Level: sits on the root of a level template; the level manager builds a copy and calls
// init. The level then knows its blocks (hierarchy order, head block first) and its props,
// and every frame wakes the props that have come near the player.
//
// Runs:    Update every frame from the frame after init: each prop not yet activated whose
//          world z is less than the player's z plus GameManager::ActivationDistance is
//          activated (props at or behind the player too). The walk keeps a list of the props
//          not yet activated, so an activated prop costs at most one flag test, once.
// Touches: the level items' owner (init); Prop::Init and Prop::Activate; destroys blocks
//          (DisableBlock).
// Ends:    no routines, no tweens of its own.
// Faults:  before init the level does nothing; after it, a missing game manager or player is
//          a script error naming the level. A level without blocks has no HeadBlock (nullptr).

#include <cstdint>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/cached_position.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/prop_set.h"

namespace engine {
class Transform;
}

namespace game {

class Block;
class LevelManager;

class Level : public engine::Component {
 public:
  static constexpr const char* kPropCountLog = "[PROP COUNT] {0}";
  static constexpr const char* kBlockCountLog = "[BLOCK COUNT] {0}";

  static void Describe(engine::TypeBuilder<Level>& type);

  engine::Ref<LevelManager> owner;  // set by init
  float TotalLevelLenght = 0.0f;   // authored; not read by the game

  // Takes the level's items: owner, props (Prop::Init on each), blocks. Logs both counts.
  void init(LevelManager& _owner);
  // Forgets the block's props, then destroys the block with everything under it.
  void DisableBlock(Block& block);
  // Sets Active on the first random spawner of each block (no game logic calls it).
  void ToggleRandomness(bool toggle);
  // The block at `index` in hierarchy order; nullptr past the end (or below 0).
  Block* GetBlockAt(int index) const;
  Block* HeadBlock() const { return GetBlockAt(0); }
  // Props found by init; not updated afterwards.
  int32_t PropCount() const { return _propCount; }

  const std::vector<engine::Ref<Block>>& blocks() const { return _blocks; }
  const PropSet& props() const { return _props; }

  void Update() override;

 private:
  std::vector<engine::Ref<Block>> _blocks;
  PropSet _props;
  // The props of _props not yet activated, in the same order: the frame's walk visits only
  // these, and drops each one once it is activated. Most of them stand still until then, so
  // each keeps its position, read again only when its transform has changed.
  struct Waiting {
    explicit Waiting(Prop& prop);
    engine::Ref<Prop> prop;
    engine::CachedPosition at;
  };
  std::vector<Waiting> _waiting;
  int32_t _propCount = 0;
  engine::Ref<engine::Transform> _player;
  // The frame of init; -1 before it. A level built inside a Start would otherwise walk its
  // props in that same frame.
  int64_t _initFrame = -1;
};

}  // namespace game
