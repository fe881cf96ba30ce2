#pragma once
// CameraBrain: sits on the real camera (with its Camera) and moves it to the live virtual
// camera's pose every frame. When the live virtual camera changes, the brain blends from the
// pose the camera had at that moment to the new one's (moving) pose over blendTime seconds of
// game time, eased by blendEase; a change during a blend starts a new blend from wherever the
// camera is. The first live camera it sees after it is enabled is cut to, not blended to. With
// no live virtual camera the camera stays where it is.
//
// A shake offset (SetShakeOffset) moves the camera on top of the pose it is given, in world
// units, without entering the pose itself: Output() and the start of a blend never include it.
//
// The brain runs in the camera system's OnLateUpdate (camera_system.h), after every component's
// LateUpdate; an engine without a CameraSystem leaves its brains idle (a warning says so once).
//
// Content fields and their defaults: docs/content-reference.md.

#include <glm/vec3.hpp>

#include "engine/camera/virtual_camera.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/list_slot.h"
#include "engine/tween/ease.h"

namespace engine {

class CameraSystem;

class CameraBrain : public Component {
 public:
  static constexpr float kDefaultBlendTime = 1.0f;

  static void Describe(TypeBuilder<CameraBrain>& type);

  float blendTime = kDefaultBlendTime;  // seconds; 0 cuts
  Ease blendEase = Ease::InOutSine;

  // The virtual camera the brain follows now (null when none).
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }
  // Progress of the running blend in [0, 1] before easing; 1 when not blending.
  float BlendProgress() const;
  // The pose the brain gave the camera last, without the shake offset.
  const CameraPose& Output() const { return output_; }
  // Added to the camera's position from the next pose on, until set again (zero: none). Whatever
  // shakes the camera sets it every frame before the camera system's late update.
  void SetShakeOffset(const glm::vec3& offset) { shakeOffset_ = offset; }
  const glm::vec3& ShakeOffset() const { return shakeOffset_; }

  // One frame of dt seconds with `live` as the live virtual camera (the camera system calls it).
  void UpdateBrain(VirtualCamera* live, float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraSystem;
  void ApplyPose(const CameraPose& pose);

  detail::ListSlot slot_;
  Ref<VirtualCamera> live_;
  bool hasOutput_ = false;
  CameraPose output_;
  bool blending_ = false;
  CameraPose blendFrom_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  glm::vec3 shakeOffset_{0.0f};
  bool warnedNoSystem_ = false;
};

}  // namespace engine
