/*
 * Gathers a level's props and blocks in init, then wakes the props as the player nears them.
 * _props holds those still in the level, while _waiting is the list Update walks; DisableBlock
 * takes a block's props out of both before destroying it. _blocks keeps its entry for a destroyed
 * block, so the indices of the others do not shift.
 */
#include "game/core/level.h"

#include <vector>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "game/core/block.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"
#include "game/props/prop.h"
#if __has_include("game/props/random_spawner.h")
#include "game/props/random_spawner.h"
#define GAME_HAS_RANDOM_SPAWNER 1
#endif

namespace game {

void Level::Describe(engine::TypeBuilder<Level>& type) {
  type.Field("TotalLevelLenght", &Level::TotalLevelLenght);
}

Level::Waiting::Waiting(Prop& p) : prop(p), at(p.transform()) {}

void Level::init(LevelManager& _owner) {
  owner = engine::Ref<LevelManager>(_owner);
  _player = engine::Ref<engine::Transform>(GameManager::instance->player->transform());
  _props.clear();
  _waiting.clear();
  for (LevelBaseItem* item : object().GetComponentsInChildren<LevelBaseItem>()) {
    item->owner = engine::Ref<Level>(*this);
    if (auto* prop = dynamic_cast<Prop*>(item)) {
      if (_props.Add(engine::Ref<Prop>(prop))) _waiting.emplace_back(*prop);
      prop->Init();
    }
  }
  _propCount = static_cast<int32_t>(_props.size());
  engine::log::Info(engine::Format(kPropCountLog, _propCount));
  _blocks.clear();
  for (Block* block : object().GetComponentsInChildren<Block>()) _blocks.emplace_back(block);
  engine::log::Info(engine::Format(kBlockCountLog, static_cast<int32_t>(_blocks.size())));
  // Written last: if a prop's Init throws during the first init, the frame stays -1 and Update
  // stays idle.
  _initFrame = engine().time().FrameCount();
}

void Level::DisableBlock(Block& block) {
  bool removed = false;
  for (Prop* prop : block.object().GetComponentsInChildren<Prop>()) removed |= _props.Remove(engine::Ref<Prop>(prop));
  // One pass after all the removals, instead of one per prop; a block that held no known props
  // skips it.
  if (removed) std::erase_if(_waiting, [&](const Waiting& waiting) { return !_props.Contains(waiting.prop); });
  engine().Destroy(block.object());
}

void Level::ToggleRandomness(bool toggle) {
#ifdef GAME_HAS_RANDOM_SPAWNER
  for (const auto& block : _blocks) {
    if (auto* spawner = block->object().GetComponentInChildren<RandomSpawner>()) spawner->Active = toggle;
  }
#else
  // TODO(props): the random spawner is not built yet; its first one per block gets `toggle`.
  (void)toggle;
#endif
}

// An index within range can also give nullptr, once its block has been destroyed.
Block* Level::GetBlockAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= _blocks.size()) return nullptr;
  return _blocks[static_cast<size_t>(index)].Get();
}

void Level::Update() {
  // Also protects the reads below, since _player is empty until init.
  if (_initFrame < 0 || engine().time().FrameCount() == _initFrame) return;
  const float playerZ = _player->Position().z;
  const float distance = GameManager::instance->ActivationDistance;
  // The waiting props in order; those activated (here or elsewhere) or dead leave the list
  // after the walk, so an Activate that throws leaves it whole.
  bool gone = false;
  // Only an Activate can change the list meanwhile.
  size_t count = _waiting.size();
  // Walks by index and takes the count again after an Activate, because that call may shrink the
  // vector. For the same reason `waiting` must not be used once Activate has run.
  for (size_t i = 0; i < count; ++i) {
    Waiting& waiting = _waiting[i];
    Prop* prop = waiting.prop.Get();
    if (prop == nullptr || prop->IsActivated()) {
      gone = true;
      continue;
    }
    // The comparison is strict: with the player at z = 5 and a distance of 10, a prop at 14 wakes
    // (9 < 10) and one at 15 waits.
    if (waiting.at.Get().z - playerZ < distance) {
      prop->Activate();
      gone = true;
      count = _waiting.size();
    }
  }
  if (gone) {
    // Asks each prop again instead of trusting the walk, so a prop that still reports itself not
    // activated after Activate stays listed for the next frame.
    std::erase_if(_waiting, [](const Waiting& waiting) {
      const Prop* prop = waiting.prop.Get();
      return prop == nullptr || prop->IsActivated();
    });
  }
}

}  // namespace game
