/*
 * Builds the wall that closes a level and has the tornado spit the props onto it. StackProps
 * leads: CreateWall sorts the props into rows and starts CreateStack, which drops the blocks one
 * by one and signals after the first three; the spit then begins while later blocks still fall,
 * and the camera follows a moving target up the stairs. The row count, the prop list and the slot
 * list are filled by CreateStackPositions and read by the later steps, so it has to run before
 * them.
 */
#include "game/props/end_block.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/camera_setup.h"
#include "game/core/configs.h"
#include "game/core/game_manager.h"
#include "game/props/end_wall_stack_block.h"
#include "game/props/prop.h"
#include "game/props/tornado.h"

namespace game {

namespace {

// Wall blocks of one colour group; 25 blocks share the colours.
constexpr int32_t kColourGroupSpan = 25;
// More wall blocks than prop rows.
constexpr int32_t kExtraWallBlocks = 10;
// Props spat per second of spit, and the longest spit.
constexpr float kSpitRate = 40.0f;
constexpr float kMaxSpitDuration = 8.0f;
// The result camera's hold before the sequence reports back.
constexpr double kResultHold = 2.75;
// The label pop's delay: one flight, so it pops as the row's first prop lands.
constexpr float kLabelPopDelay = 0.75f;

}  // namespace

void EndBlock::Describe(engine::TypeBuilder<EndBlock>& type) {
  type.Base<Block>()
      .Field("_wallStackParent", &EndBlock::_wallStackParent)
      .Field("_tornadoParent", &EndBlock::_tornadoParent)
      .Field("_stackColors", &EndBlock::_stackColors)
      .Field("_defaultMaterial", &EndBlock::_defaultMaterial)
      .Field("_config", &EndBlock::_config)
      .Field("_blockTemplate", &EndBlock::_blockTemplate);
}

const Configs& EndBlock::Tuning() const {
  // The configuration is a content reference, so a missing one is reported with the block's name
  // instead of being dereferenced.
  if (!_config) throw engine::ScriptError(DisplayName() + " has no tuning configuration (_config)");
  return *_config;
}

glm::vec3 EndBlock::WallParentPosition() const { return _wallStackParent->Position(); }

glm::vec3 EndBlock::TornadoPosition() const { return _tornadoParent->Position(); }

// ---- The end sequence --------------------------------------------------------------------------

engine::Routine EndBlock::StackProps(std::vector<engine::Ref<Prop>> props, engine::Ref<Tornado> tornado,
                                     std::function<void()> callback) {
  // This routine runs on the game manager: after every wait, make sure this block still exists.
  const engine::Ref<EndBlock> self(this);
  // Shared between this routine and the stored callback, so the flag outlives whichever of them
  // ends first. The raw pointer in the wait is good because this routine's frame holds a share.
  auto wallReady = std::make_shared<bool>(false);
  CreateWall(props, [wallReady] { *wallReady = true; });
  engine::log::Info(kWallCreatedLog, this);
  bool* ready = wallReady.get();
  co_await engine::WaitUntil([ready] { return *ready; });
  if (!self) co_return;

  engine::log::Info(engine::Format(kSpittingLog, _propsToSpit.size(), _propPositions.size(), _currentStackCount), this);
  // At 40 props a second, 100 props take 2.5 s; from 320 props on the limit of 8 s holds and the
  // rate rises instead.
  const float duration = std::min(static_cast<float>(_propsToSpit.size()) / kSpitRate, kMaxSpitDuration);
  // The two lists run in parallel: the prop at an index belongs to the slot at that index. The
  // callback outlasts this statement, so it goes through the Ref in case the block is destroyed
  // during the spit.
  tornado->Spit(_propsToSpit, _propPositions, duration, [self](int32_t k) {
    if (self) self->OnStackIndex(k);
  }, [] {}, {});

  const Configs& config = Tuning();
  engine::Transform& follow = *_stairFollowTarget;
  const float rows = static_cast<float>(_currentStackCount);
  // The climb stops 4 units short of the rows' full height and depth. With steps 1 high and 2
  // deep, 10 rows give 6 up and 16 forward; a single row would go negative and is held at 0.
  const glm::vec3 climb(0.0f, std::max(0.0f, config.WallStackSize.y * rows - 4.0f),
                        std::max(0.0f, config.WallStackSize.z * rows - 4.0f));
  engine::Tween climbing = engine::TweenPosition(follow, follow.Position() + climb, duration + 1.0f)
                               .SetEase(engine::Ease::InSine);
  GameManager::instance->CameraSystem().SetStairFollow(follow);
  co_await climbing.WaitForCompletion();
  if (!self || !_stairFollowTarget) co_return;

  // The follow target was created 5 units to the side of the wall's foot; the result view has it
  // on the world's centre line, at the height and depth the climb reached.
  glm::vec3 resultPosition = _stairFollowTarget->Position();
  resultPosition.x = 0.0f;
  _stairFollowTarget->SetPosition(resultPosition);
  GameManager::instance->CameraSystem().SetResult(*_stairFollowTarget);
  co_await engine::WaitSeconds(kResultHold);
  if (callback) callback();
}

void EndBlock::OnStackIndex(int32_t k) {
  // Guards against an index outside the wall and against a piece that has been destroyed since it
  // was built.
  if (k < 0 || static_cast<size_t>(k) >= _wallPieces.size() || !_wallPieces[static_cast<size_t>(k)]) return;
  // The second argument is true just for the topmost prop row: with 7 rows that is k = 6, although
  // the wall goes on above it.
  _wallPieces[static_cast<size_t>(k)]->SetAnimation(kLabelPopDelay, k == _currentStackCount - 1);
  engine::log::Info(engine::Format(kIndexLog, k), this);
}

// ---- Building the wall -------------------------------------------------------------------------

void EndBlock::CreateWall(const std::vector<engine::Ref<Prop>>& props, std::function<void()> callback) {
  *_wallCreationCallback = std::move(callback);
  // The coloured copies are made for the first wall and reused by a later one.
  if (_coloredMatInstances.empty()) CreateMaterials();
  // Sets the row count that the spawn height below and CreateStack's block count are computed
  // from.
  CreateStackPositions(props);

  const glm::vec3 size = Tuning().WallStackSize;
  const glm::vec3 foot = WallParentPosition();
  engine::SceneObject& follow = engine().CreateObject(kStairFollowTargetName);
  follow.transform().SetPosition(foot + glm::vec3(0.0f, 0.0f, -size.z) + glm::vec3(-5.0f, 0.0f, 0.0f));
  _stairFollowTarget = &follow.transform();

  // One step above the highest block's resting place, so blocks come down from above: 7 rows make
  // 17 blocks, the top one rests at 16 steps and they spawn at 17.
  _spawnPosition = foot + glm::vec3(0.0f, size.y * static_cast<float>(_currentStackCount + kExtraWallBlocks), 0.0f);
  engine::log::Info(engine::Format(kSpawnPositionLog, _spawnPosition), this);
  StartRoutine(CreateStack());
}

void EndBlock::CreateMaterials() {
  if (!_defaultMaterial) throw engine::ScriptError(DisplayName() + " has no default material");
  _coloredMatInstances.clear();
  for (const engine::Color& colour : _stackColors) {
    // A copy per colour, since setting the colour on the default material itself would recolour
    // whatever else uses it.
    std::shared_ptr<engine::Material> copy = _defaultMaterial->Copy();
    copy->SetColor(colour);
    _coloredMatInstances.push_back(std::move(copy));
  }
}

void EndBlock::CreateStackPositions(const std::vector<engine::Ref<Prop>>& props) {
  _propPositions.clear();
  _propsToSpit.clear();
  _currentStackCount = 0;
  // Goes from the largest class down, so big props fill the lowest steps. Rows are not shared
  // between classes, and an empty class takes no step.
  for (int32_t c = Tuning().SizeStageCount - 1; c >= 0; --c) {
    std::vector<engine::Ref<Prop>> group;
    for (const engine::Ref<Prop>& prop : props) {
      // Dead props are left out here, which lets LevelStackPositions dereference its row without a
      // test. A size outside the counted classes gets no slot.
      if (prop && prop->Size() == c) group.push_back(prop);
    }
    if (group.empty()) continue;
    // A prop of class c takes 2^c of the 16 units of a step. A class above 4 cannot share a
    // step at all: it gets a step of its own rather than none.
    const size_t perRow = c < 5 ? static_cast<size_t>(StackReqCount >> c) : 1;
    // Rounds up so that a remainder gets its own row. Class 3 fits 16 >> 3 = 2 to a row, so 5
    // props need (5 + 2 - 1) / 2 = 3 rows, holding 2, 2 and 1.
    const size_t rows = (group.size() + perRow - 1) / perRow;
    for (size_t r = 0; r < rows; ++r) {
      const auto first = group.begin() + static_cast<std::ptrdiff_t>(r * perRow);
      const auto last = group.begin() + static_cast<std::ptrdiff_t>(std::min(group.size(), (r + 1) * perRow));
      const std::vector<engine::Ref<Prop>> row(first, last);
      // Reads the row count as this row's level, so the count may go up only after the call.
      std::vector<LiteTransform> slots = LevelStackPositions(row);
      _propPositions.insert(_propPositions.end(), slots.begin(), slots.end());
      _propsToSpit.insert(_propsToSpit.end(), row.begin(), row.end());
      ++_currentStackCount;
    }
  }
}

std::vector<LiteTransform> EndBlock::LevelStackPositions(const std::vector<engine::Ref<Prop>>& row) {
  const int32_t level = _currentStackCount;
  const glm::vec3 foot = WallParentPosition();
  const float rise = Tuning().WallStackSize.y;
  const float run = Tuning().WallStackSize.z;
  std::vector<LiteTransform> slots;
  slots.reserve(row.size());
  for (const engine::Ref<Prop>& prop : row) {
    LiteTransform slot;
    // Tall props are laid on their side.
    if (prop->OrigBounds.extents.y > prop->OrigBounds.extents.x) {
      const float angle = engine().random().Value() < 0.5f ? 90.0f : -90.0f;
      slot.rotation = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // The slot is at the height of the block with the same index but one step nearer. With steps 1
    // high and 2 deep, level 3 lies 3 up and 4 in, while block 3 rests 3 up and 6 in. The random x
    // spreads a row's props sideways.
    slot.position = glm::vec3(foot.x + engine().random().Range(-2.0f, 2.0f), foot.y + rise * static_cast<float>(level),
                              foot.z + run * static_cast<float>(level - 1));
    slot.stackLevel = level;
    slots.push_back(slot);
  }
  return slots;
}

engine::Routine EndBlock::CreateStack() {
  const int32_t count = _currentStackCount + kExtraWallBlocks;
  _wallPieces.clear();
  const int32_t colours = static_cast<int32_t>(_stackColors.size());
  const int32_t materials = static_cast<int32_t>(_coloredMatInstances.size());
  // Colours fill groups of 25 / C blocks: the first group takes colour 0, later groups cycle
  // through colours 1 .. C - 1. Outside 1 .. 25 colours, or with one colour past the first
  // group, that scheme has no answer; the wall then falls back as logged below.
  const int32_t group = colours > 0 ? std::max(1, kColourGroupSpan / colours) : 1;
  if (colours < 1 || colours > kColourGroupSpan || (materials < 2 && count > group)) {
    engine::log::Error("[END WALL] " + DisplayName() + ": the wall needs 1 to 25 stack colours, and 2 or more for " +
                           std::to_string(count) + " blocks; it has " + std::to_string(colours) + " and falls back to fewer colours",
                       this);
  }
  for (int32_t j = 0; j < count; ++j) {
    std::shared_ptr<const engine::Material> material = _defaultMaterial;
    if (materials > 0) {
      // With 5 colours a group is 5 blocks: blocks 0 to 4 take index 0, 5 to 9 take (1 % 4) + 1 =
      // 2, then come 3, 4, 1 and 2 again. The test for fewer than two materials also avoids a
      // remainder by zero.
      const int32_t index = (j < group || materials < 2) ? 0 : ((j / group) % (materials - 1)) + 1;
      material = _coloredMatInstances[static_cast<size_t>(index)];
    }
    // The bottom block has a multiplier of 1; with an increase of 0.2, block 5 has 2.
    const float multiplier = 1.0f + Tuning().MultiplierIncrease * static_cast<float>(j);
    engine::SceneObject& block = SpawnStackBlock(material, multiplier);
    _wallPieces.emplace_back(block.GetComponent<EndWallStackBlock>());
  }

  for (int32_t i = 0; i < count; ++i) {
    // Signals once three blocks have had their fall time. The extra blocks keep the count at 10 or
    // more, so this index is reached even when there are no props.
    if (i == 3 && *_wallCreationCallback) (*_wallCreationCallback)();
    const Configs& config = Tuning();
    const float step = static_cast<float>(i);
    const glm::vec3 target = WallParentPosition() + glm::vec3(0.0f, config.WallStackSize.y * step, 0.0f) +
                             glm::vec3(0.0f, 0.0f, config.WallStackSize.z * step);
    const engine::Ref<EndWallStackBlock>& piece = _wallPieces[static_cast<size_t>(i)];
    if (piece) {
      engine::Ref<engine::Transform> block(&piece->transform());
      // Copied by value for the callback, which runs later, when this pass's locals may be gone.
      const glm::vec3 punch = config.WallStackPunchStrength;
      const float bounce = config.WallStackBounceDuration;
      engine::TweenPosition(*block, target, config.WallStackFallInterval)
          .SetEase(config.WallStackFallEaseMethod)
          .OnComplete([block, punch, bounce, piece] {
            if (block) engine::TweenPunchScale(*block, punch, bounce, 1, 1.0f);
            if (piece) piece->onLanded.Raise();
          });
    }
    // The wait equals the fall time, so a block starts to fall about when the one before it lands.
    co_await engine::WaitSeconds(static_cast<double>(config.WallStackFallInterval));
  }
}

engine::SceneObject& EndBlock::SpawnStackBlock(std::shared_ptr<const engine::Material> material, float multiplier) {
  if (!_blockTemplate) throw engine::ScriptError(DisplayName() + " has no wall block template");
  const glm::vec3 size = Tuning().WallStackSize;
  engine::SceneObject& block = _blockTemplate->Instantiate();
  block.transform().SetLocalScale(size);
  block.transform().SetPosition(_spawnPosition);
  // The object is scaled to the block size, so a unit box in its local space covers the block.
  block.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.0f));

  block.RequireComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
  block.RequireComponent<EndWallStackBlock>().SetMultiplier(multiplier);

  // Made a child of the block, so it comes down with it.
  engine::SceneObject& blocker = engine().CreateObject(kBlockerName, &block.transform());
  blocker.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, -size.z));
  auto& box = blocker.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetCenter(glm::vec3(0.0f, size.y * 0.5f, 0.0f));
  auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  // A missing physics world and an undefined layer both end up as a negative number and raise the
  // same error.
  const int layer = physics != nullptr ? physics->NameToLayer(kBlockerLayer) : -1;
  if (layer < 0) throw engine::ScriptError(std::string("The physics layer \"") + kBlockerLayer + "\" is not defined");
  blocker.SetLayer(layer);
  return block;
}

}  // namespace game
