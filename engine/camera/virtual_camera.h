#pragma once
// VirtualCamera: one shot of the camera rig. It does not draw; it works out a camera pose each
// frame (position from its follow target plus an offset, rotation towards its look-at target)
// and the CameraBrain on the real camera takes the pose of the live virtual camera.
//
// Which one is live: of the active and enabled virtual cameras (their objects active), the one
// with the highest priority, and among equals the one activated last. A shot is selected by
// activating its object and deactivating the others (the camera rig's way).
//
// Each frame (the camera system's OnLateUpdate, after every LateUpdate) an active virtual
// camera:
//   position: follow target alive: follow position + followOffset (world axes), damped;
//             no follow target: stays where it is (clearing the target freezes the shot).
//   rotation: look-at target alive: turned to face it (world up), damped by lookAtDamping;
//             no look-at target: its object's own rotation.
// It writes the pose onto its own transform, so the object shows where the shot is. On
// activation it starts at the undamped pose. Damping is the time in seconds to cover 99 % of
// the way to the wanted pose (per axis for the position); 0 follows rigidly.
//
// Content fields and their defaults: docs/content-reference.md.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/list_slot.h"

namespace engine {

class CameraSystem;

// A camera pose: what a virtual camera produces and the brain blends.
struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

class VirtualCamera : public Component {
 public:
  static void Describe(TypeBuilder<VirtualCamera>& type);

  Ref<Transform> follow;
  Ref<Transform> lookAt;
  glm::vec3 followOffset{0.0f, 6.0f, -10.0f};
  glm::vec3 damping{1.0f, 1.0f, 1.0f};
  float lookAtDamping = 0.0f;
  float fieldOfView = 60.0f;  // the lens the brain gives the real camera
  int priority = 10;

  // The pose worked out this frame (its transform's pose before its first update).
  CameraPose State() const;
  // Counts activations engine-wide: the later one wins among equal priorities.
  std::uint64_t ActivationOrder() const { return activation_; }
  // This camera is the live one of the engine's camera system.
  bool IsLive() const;

  // Works the pose out for a frame of dt seconds (the camera system calls it).
  void UpdateState(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraSystem;

  detail::ListSlot slot_;
  std::uint64_t activation_ = 0;
  bool hasState_ = false;
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
