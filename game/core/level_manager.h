#pragma once
// LevelManager: the level track of one load of the game scene. It chooses a level template
// from the persisted level index, builds it under its own transform, follows the tornado from
// block to block, removes blocks 3 s after they have been left, and is the single relay
// through which level items report to the game: its four events are bound in the scene to
// the game manager's handlers.
//
// The level played is levels[index % levels.size()], where index is the persisted
// "tavo-current-level" (0 when absent). The index counts completed levels and is never
// wrapped in storage; a negative stored index (a damaged store) plays the first level.
//
// Runs:    initCurrentLevel once per run (the game manager's start routine); handle...
//          when level items report; DelayedDisableBlock routines, one per block left.
// Touches: the preference store (the level index); builds and destroys the level copy.
// Ends:    DelayedDisableBlock routines end with this object.
// Faults:  an empty `levels` list, or a template without a Level on its root, is a script
//          error naming the manager and no level is built.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Template;
}

namespace game {

class Block;
class CollectableObject;
class Level;
class Prop;

class LevelManager : public engine::Component {
 public:
  static constexpr const char* CurrentLevelKey = "tavo-current-level";
  static constexpr const char* kBlockEnterLog = "[BLOCK ENTER] Disabling the block {0}";
  // Seconds between leaving a block and its removal.
  static constexpr float kBlockRemovalDelay = 3.0f;

  static void Describe(engine::TypeBuilder<LevelManager>& type);

  // Level templates in play order (a Level on each root).
  std::vector<std::shared_ptr<const engine::Template>> levels;

  // A block was entered.
  engine::BoundEvent<Block&> onBlockEnter;
  // The player touched a collectable object that is not a prop (a hole).
  engine::BoundEvent<CollectableObject&> onCollectObject;
  // A prop finished fading into the tornado.
  engine::BoundEvent<Prop&> onConsumedObject;
  // The tornado caught a prop.
  engine::BoundEvent<Prop&> onSuckedObject;

  // The persisted level index, read and written at once.
  int32_t currentLevelIndex() const;
  void SetCurrentLevelIndex(int32_t value);
  // The template of this run, chosen on first use from the level index and kept.
  const std::shared_ptr<const engine::Template>& currentLevel();
  void SetCurrentLevel(std::shared_ptr<const engine::Template> level);
  // The built level (null before initCurrentLevel).
  Level* ActiveLevel() const { return mActiveLevel.Get(); }
  // ActiveLevel's block at the entry count, and the one after it; nullptr past the end.
  Block* CurrentBlock() const;
  Block* NextBlock() const;
  // Number of block entries since the level was built.
  int32_t blockIndex() const { return _blockIndex; }

  // Destroys a previous copy, builds currentLevel under this transform and inits it; the
  // head block becomes the current block.
  void initCurrentLevel();
  // Every entry: raises onBlockEnter, schedules the block being left for removal, advances.
  void handleBlockEnter(Block& _block);
  void handleCollectObject(CollectableObject& _collectableObject);
  void handleConsumedObject(Prop& prop);
  void handleSuckedObject(Prop& prop);
  // Waits `duration` seconds of game time, then ActiveLevel()->DisableBlock(block).
  engine::Routine DelayedDisableBlock(engine::Ref<Block> block, float duration);

 private:
  engine::Ref<Level> mActiveLevel;
  std::shared_ptr<const engine::Template> mCurrentLevel;
  engine::Ref<Block> _currentBlock;
  int32_t _blockIndex = 0;
};

}  // namespace game
