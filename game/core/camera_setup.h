#pragma once
// CameraSetup: the camera rig. Switches the view between the shots of a run, each a virtual
// camera on its own scene object: one in-game shot per size stage (wider as the tornado
// grows), the end-game, fail, stair-follow and result shots. A shot is selected by activating
// its object and deactivating every other shot's object; priorities are never touched, and the
// camera brain blends from the previous live shot.
//
// Every Set... switches the four single shots first (end-game, fail, stair-follow, result),
// then sets the follow and look-at targets of the shot it activated, then switches the in-game
// shots in array order. An in-game index outside the array leaves every shot of the rig off.
//
// Runs:    nothing per frame; the operations run when called (the game manager, the end wall).
// Touches: the active flags of the shots' objects; follow and look-at of the stair-follow and
//          result shots; follow of every in-game shot (StopFollowInGame).
// Ends:    no routines, no tweens.
// Faults:  a shot left unset or destroyed is a script error (engine::ScriptError) when an
//          operation reaches it; the shots switched before it keep their new state.

#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class CameraSetup : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CameraSetup>& type);

  // Only in-game shot `index` on (the game manager passes the size stage).
  void SetInGame(int index);
  void SetEndGame();
  void SetFail();
  // The stair-follow shot on, following and looking at `target`.
  void SetStairFollow(engine::Transform& target);
  // The result shot on, following and looking at `target`.
  void SetResult(engine::Transform& target);
  // Clears the follow target of every in-game shot, leaving which one is on unchanged: the
  // shot stays where it is while the tornado falls. The targets are not given back.
  void StopFollowInGame();

  const std::vector<engine::Ref<engine::VirtualCamera>>& inGameCameras() const { return _inGameCameras; }

 private:
  enum class Shot { None, EndGame, Fail, StairFollow, Result };
  // Switches the four single shots so that only `on` is active (none for Shot::None).
  void SwitchSingles(Shot on);
  // Switches the in-game shots so that only element `index` is active (none for -1).
  void SwitchInGame(int index);
  static void Aim(engine::VirtualCamera& camera, engine::Transform& target);

  std::vector<engine::Ref<engine::VirtualCamera>> _inGameCameras;
  engine::Ref<engine::VirtualCamera> _endGameCamera;
  engine::Ref<engine::VirtualCamera> _stairFollowCamera;
  engine::Ref<engine::VirtualCamera> _failCamera;
  engine::Ref<engine::VirtualCamera> _resultCamera;
};

}  // namespace game
