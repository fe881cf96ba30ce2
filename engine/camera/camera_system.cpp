/*
 * Keeps lists of virtual cameras and brains, which it does not own, and runs both once per frame.
 * Components join and leave through their OnEnable and OnDisable. Poses are updated first, so the
 * brains follow this frame's pose and not the last one's.
 */
#include "engine/camera/camera_system.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/render/list_slot.h"

namespace engine {

CameraSystem::CameraSystem(Engine& engine) : engine_(&engine) {
  for (VirtualCamera* c : engine.FindObjectsOfType<VirtualCamera>()) {
    // Disabled components are skipped, as they add themselves when enabled; those enabled earlier
    // found no system to join.
    if (c->IsActiveAndEnabled()) Add(*c);
  }
  for (CameraBrain* b : engine.FindObjectsOfType<CameraBrain>()) {
    if (b->IsActiveAndEnabled()) Add(*b);
  }
}

CameraSystem::~CameraSystem() {
  // Resets the slots so that components outliving the system keep no index into a list that is
  // gone.
  for (VirtualCamera* c : cameras_) c->slot_->index = -1;
  for (CameraBrain* b : brains_) b->slot_->index = -1;
}

CameraSystem* CameraSystem::Find(const Engine& engine) { return engine.GetSystem<CameraSystem>(); }

VirtualCamera* CameraSystem::Live() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    // With priorities 10, 10 and 5 and activation orders 3, 5 and 8, the second wins: activation
    // order matters only between equal priorities.
    if (best == nullptr || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationOrder() > best->ActivationOrder())) {
      best = c;
    }
  }
  return best;
}

void CameraSystem::Add(VirtualCamera& camera) { detail::AddToList(cameras_, camera, camera.slot_); }
void CameraSystem::Remove(VirtualCamera& camera) { detail::RemoveKeepingOrder(cameras_, camera, camera.slot_, &VirtualCamera::slot_); }
void CameraSystem::Add(CameraBrain& brain) { detail::AddToList(brains_, brain, brain.slot_); }
void CameraSystem::Remove(CameraBrain& brain) { detail::RemoveKeepingOrder(brains_, brain, brain.slot_, &CameraBrain::slot_); }

void CameraSystem::OnLateUpdate() {
  const float dt = engine_->time().DeltaTime();
  // Neither update enables or disables anything, so the lists hold still during the walks.
  for (VirtualCamera* camera : cameras_) {
    engine_->Guarded(*camera, [&] { camera->UpdateState(dt); });
  }
  // Chosen once, so all brains get the same camera this frame.
  VirtualCamera* live = Live();
  for (CameraBrain* brain : brains_) {
    engine_->Guarded(*brain, [&] { brain->UpdateBrain(live, dt); });
  }
}

}  // namespace engine
