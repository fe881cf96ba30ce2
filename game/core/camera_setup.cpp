/*
 * Selects a camera shot by setting the active flag on every shot's object. Each public switch runs
 * SwitchSingles, then Aim if it was given a target, then SwitchInGame, where index -1 turns the
 * whole in-game list off.
 */
#include "game/core/camera_setup.h"

#include <cstddef>

#include "engine/camera/virtual_camera.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

void CameraSetup::Describe(engine::TypeBuilder<CameraSetup>& type) {
  type.Field("_inGameCameras", &CameraSetup::_inGameCameras)
      .Field("_endGameCamera", &CameraSetup::_endGameCamera)
      .Field("_stairFollowCamera", &CameraSetup::_stairFollowCamera)
      .Field("_failCamera", &CameraSetup::_failCamera)
      .Field("_resultCamera", &CameraSetup::_resultCamera);
}

void CameraSetup::SetInGame(int index) {
  SwitchSingles(Shot::None);
  SwitchInGame(index);
}

void CameraSetup::SetEndGame() {
  SwitchSingles(Shot::EndGame);
  SwitchInGame(-1);
}

void CameraSetup::SetFail() {
  SwitchSingles(Shot::Fail);
  SwitchInGame(-1);
}

void CameraSetup::SetStairFollow(engine::Transform& target) {
  SwitchSingles(Shot::StairFollow);
  Aim(*_stairFollowCamera, target);
  SwitchInGame(-1);
}

void CameraSetup::SetResult(engine::Transform& target) {
  SwitchSingles(Shot::Result);
  Aim(*_resultCamera, target);
  SwitchInGame(-1);
}

void CameraSetup::StopFollowInGame() {
  // Only follow is cleared; lookAt keeps its value.
  for (const engine::Ref<engine::VirtualCamera>& camera : _inGameCameras) camera->follow = nullptr;
}

void CameraSetup::SwitchSingles(Shot on) {
  // Each flag is its own comparison with the same value, so at most one of the four is true and
  // Shot::None makes all four false.
  _endGameCamera->object().SetActive(on == Shot::EndGame);
  _failCamera->object().SetActive(on == Shot::Fail);
  _stairFollowCamera->object().SetActive(on == Shot::StairFollow);
  _resultCamera->object().SetActive(on == Shot::Result);
}

void CameraSetup::SwitchInGame(int index) {
  for (std::size_t i = 0; i < _inGameCameras.size(); ++i) {
    // The sign is tested first because -1 cast to size_t would be the largest value. With three
    // shots, index 1 gives off, on, off.
    _inGameCameras[i]->object().SetActive(index >= 0 && static_cast<std::size_t>(index) == i);
  }
}

void CameraSetup::Aim(engine::VirtualCamera& camera, engine::Transform& target) {
  // Switching a shot off does not clear these, so it keeps its last target until it is aimed
  // again.
  camera.follow = target;
  camera.lookAt = target;
}

}  // namespace game
