#pragma once
// EndBlock: the last block of a level. When the tornado has stopped in front of it, StackProps
// raises a staircase of coloured, multiplier-labelled wall blocks, works out a slot for every
// collected prop (large props on the lower steps, 16 size units per step), has the tornado spit
// the props onto the steps while a camera target climbs the staircase, and then reports back.
//
// Runs: StackProps, a routine started on the game manager (it checks after every wait that
//   this block still exists); CreateStack, a routine on this block, one wall block per
//   WallStackFallInterval; tweens for the drops, the bounces and the camera climb.
// Touches: the tornado (Spit), the camera rig through GameManager::instance (SetStairFollow,
//   SetResult), new scene objects: the wall blocks and the "Stair Follow Target".
// Ends: StackProps after the result camera's 2.75 s; CreateStack when the last block has left;
//   both end early if this block is destroyed.
// Faults: missing wall parent, template, material or tuning raise a script error. A colour
//   list the colour groups cannot use (none, more than 25, or one colour for a wall longer than
//   the first group) is logged as an error and the wall falls back: one colour for every block,
//   the default material when there is none, one block per group past 25 colours. A collected prop whose size is negative or not below
//   SizeStageCount gets no slot and stays hidden; a size class above 4 (with SizeStageCount
//   over 5) gets a step of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"
#include "game/core/block.h"
#include "game/props/lite_transform.h"

namespace engine {
class Material;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class Configs;
class EndWallStackBlock;
class Prop;
class Tornado;

class EndBlock : public Block {
 public:
  // Room on one step of the staircase, in size units; a prop of size class s takes 2^s.
  static constexpr int32_t StackReqCount = 16;

  static constexpr const char* kWallCreatedLog = "Wall created";
  static constexpr const char* kSpittingLog = "Spitting {0} into {1} positions on {2} levels.";
  static constexpr const char* kIndexLog = "[INDEX] {0}";
  static constexpr const char* kSpawnPositionLog = "Wall blocks spawn at {0}";
  static constexpr const char* kStairFollowTargetName = "Stair Follow Target";
  static constexpr const char* kBlockerName = "Collider";
  static constexpr const char* kBlockerLayer = "EndBlocker";

  static void Describe(engine::TypeBuilder<EndBlock>& type);

  engine::Transform& WallParent() const { return *_wallStackParent; }
  glm::vec3 WallParentPosition() const;
  // Where the tornado stops in front of the wall (world position).
  glm::vec3 TornadoPosition() const;
  const std::shared_ptr<const Configs>& Config() const { return _config; }

  // The whole end sequence; run it on the game manager. `props` in consumption order;
  // `callback` (may be empty) is told when the sequence is over.
  engine::Routine StackProps(std::vector<engine::Ref<Prop>> props, engine::Ref<Tornado> tornado,
                             std::function<void()> callback);
  // Works out the slots and starts raising the wall; `callback` is told as block 3 starts
  // to drop.
  void CreateWall(const std::vector<engine::Ref<Prop>>& props, std::function<void()> callback);
  void CreateMaterials();
  void CreateStackPositions(const std::vector<engine::Ref<Prop>>& props);
  // The slots of one row, on step _currentStackCount.
  std::vector<LiteTransform> LevelStackPositions(const std::vector<engine::Ref<Prop>>& row);
  engine::Routine CreateStack();
  engine::SceneObject& SpawnStackBlock(std::shared_ptr<const engine::Material> material, float multiplier);

  // What the last CreateWall worked out.
  const std::vector<engine::Ref<Prop>>& PropsToSpit() const { return _propsToSpit; }
  const std::vector<LiteTransform>& PropPositions() const { return _propPositions; }
  const std::vector<engine::Ref<EndWallStackBlock>>& WallPieces() const { return _wallPieces; }
  int32_t CurrentStackCount() const { return _currentStackCount; }
  engine::Transform* StairFollowTarget() const { return _stairFollowTarget.Get(); }
  const glm::vec3& SpawnPosition() const { return _spawnPosition; }

 private:
  // The row callback of the spit: pops the label of wall block k.
  void OnStackIndex(int32_t k);
  // The tuning, or a script error naming the block when the content sets none.
  const Configs& Tuning() const;

  engine::Ref<engine::Transform> _wallStackParent;
  engine::Ref<engine::Transform> _tornadoParent;
  std::vector<engine::Color> _stackColors;
  std::shared_ptr<const engine::Material> _defaultMaterial;
  std::shared_ptr<const Configs> _config;
  std::shared_ptr<const engine::Template> _blockTemplate;
  std::vector<std::shared_ptr<engine::Material>> _coloredMatInstances;
  glm::vec3 _spawnPosition{0.0f};
  engine::RuntimeState<std::function<void()>> _wallCreationCallback;  // a copy starts without it
  std::vector<engine::Ref<Prop>> _propsToSpit;
  std::vector<LiteTransform> _propPositions;
  std::vector<engine::Ref<EndWallStackBlock>> _wallPieces;
  int32_t _currentStackCount = 0;
  engine::Ref<engine::Transform> _stairFollowTarget;
};

}  // namespace game
