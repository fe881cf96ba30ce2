#pragma once
// CameraSystem: the virtual-camera module's part of the frame loop. It keeps the active and
// enabled virtual cameras and camera brains and, in OnLateUpdate (after every component's
// LateUpdate, so targets have moved for the frame), updates each virtual camera's pose and
// then each brain with the live virtual camera.
//
//   engine.AddSystem<engine::CameraSystem>(engine);
//
// Main thread only. Components enabled before the system was added are taken up when it is
// made.

#include <vector>

#include "engine/core/engine.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

class CameraSystem final : public EngineSystem {
 public:
  explicit CameraSystem(Engine& engine);
  ~CameraSystem() override;
  CameraSystem(const CameraSystem&) = delete;
  CameraSystem& operator=(const CameraSystem&) = delete;

  // The engine's CameraSystem, or null when none was added.
  static CameraSystem* Find(const Engine& engine);

  // The live virtual camera: highest priority, then the one activated last; null when none.
  VirtualCamera* Live() const;
  const std::vector<VirtualCamera*>& VirtualCameras() const { return cameras_; }

  void OnLateUpdate() override;

 private:
  friend class CameraBrain;
  friend class VirtualCamera;
  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);

  Engine* engine_;
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
};

}  // namespace engine
