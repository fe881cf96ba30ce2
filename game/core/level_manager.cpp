/*
 * Picks a level template, builds it, and tracks the player's progress both as a reference to the
 * current block and as a count of entries. initCurrentLevel resets that pair; handleBlockEnter
 * moves it on and starts the delayed removal of the block left behind. The other handlers pass a
 * report straight to their event. The count can serve as an index because the level keeps the
 * slots of destroyed blocks.
 */
#include "game/core/level_manager.h"

#include <string>

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/prefs/preferences.h"
#include "game/core/block.h"
#include "game/core/level.h"
#include "game/props/collectable_object.h"
#include "game/props/prop.h"

namespace game {

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
  type.Field("levels", &LevelManager::levels)
      .Field("onBlockEnter", &LevelManager::onBlockEnter)
      .Field("onCollectObject", &LevelManager::onCollectObject)
      .Field("onConsumedObject", &LevelManager::onConsumedObject)
      .Field("onSuckedObject", &LevelManager::onSuckedObject);
}

int32_t LevelManager::currentLevelIndex() const { return engine::Prefs(engine()).GetInt(CurrentLevelKey, 0); }

// Leaves mCurrentLevel alone, so a new index has no effect on a template already chosen.
void LevelManager::SetCurrentLevelIndex(int32_t value) { engine::Prefs(engine()).SetInt(CurrentLevelKey, value); }

const std::shared_ptr<const engine::Template>& LevelManager::currentLevel() {
  if (!mCurrentLevel) {
    if (levels.empty()) throw engine::ScriptError("LevelManager: the list of levels is empty; no level to build");
    const auto count = static_cast<int32_t>(levels.size());
    // The index only grows from 0; a negative one comes from a damaged store and plays the
    // first level rather than indexing before the list.
    const int32_t index = currentLevelIndex();
    // The list repeats once it is played through: with 3 levels, index 7 plays levels[1].
    const int32_t i = index < 0 ? 0 : index % count;
    mCurrentLevel = levels[static_cast<size_t>(i)];
    // mCurrentLevel is still null after this throw, so the next call looks the level up again.
    if (!mCurrentLevel) {
      throw engine::ScriptError("LevelManager: levels[" + std::to_string(i) + "] names no level template");
    }
  }
  return mCurrentLevel;
}

// Passing null clears the choice, and the next currentLevel call picks from the stored index.
void LevelManager::SetCurrentLevel(std::shared_ptr<const engine::Template> level) { mCurrentLevel = std::move(level); }

Block* LevelManager::CurrentBlock() const { return mActiveLevel ? mActiveLevel->GetBlockAt(_blockIndex) : nullptr; }

Block* LevelManager::NextBlock() const { return mActiveLevel ? mActiveLevel->GetBlockAt(_blockIndex + 1) : nullptr; }

void LevelManager::initCurrentLevel() {
  if (mActiveLevel) engine().Destroy(mActiveLevel->object());
  const auto& level = currentLevel();
  engine::SceneObject& copy = level->Instantiate(&transform());
  Level* built = copy.GetComponent<Level>();
  if (built == nullptr) {
    // Without this the unusable copy would stay under the manager's transform, with no reference
    // kept to remove it by.
    engine().Destroy(copy);
    throw engine::ScriptError("LevelManager: the level template " + level->Path() + " has no Level on its root");
  }
  // Set before init, so code reached from a prop's Init already finds the new level through
  // ActiveLevel. The current block and the count are reset only after init returns.
  mActiveLevel = engine::Ref<Level>(built);
  built->init(*this);
  _currentBlock = engine::Ref<Block>(built->HeadBlock());
  _blockIndex = 0;
}

void LevelManager::handleBlockEnter(Block& _block) {
  // Raised before anything advances, so a handler that calls CurrentBlock during the raise gets
  // the block at the old count. On the first entry after a build, the head block is scheduled for
  // removal and _blockIndex goes from 0 to 1.
  onBlockEnter.Raise(_block);
  engine::log::Info(engine::Format(kBlockEnterLog, _currentBlock.Get()));
  StartRoutine(DelayedDisableBlock(_currentBlock, kBlockRemovalDelay));
  _currentBlock = engine::Ref<Block>(_block);
  ++_blockIndex;
}

void LevelManager::handleCollectObject(CollectableObject& _collectableObject) {
  onCollectObject.Raise(_collectableObject);
}

void LevelManager::handleConsumedObject(Prop& prop) { onConsumedObject.Raise(prop); }

void LevelManager::handleSuckedObject(Prop& prop) { onSuckedObject.Raise(prop); }

// Takes the Ref by value because the block may be destroyed during the wait; the pointer is
// fetched only afterwards.
engine::Routine LevelManager::DelayedDisableBlock(engine::Ref<Block> block, float duration) {
  co_await engine::WaitSeconds(duration);
  // A block already gone (entered twice, or the level rebuilt) has nothing left to remove.
  Block* target = block.Get();
  if (target != nullptr && mActiveLevel) mActiveLevel->DisableBlock(*target);
}

}  // namespace game
