/*
 * Moves the real camera to the live virtual camera's pose, or part of the way while a blend runs.
 * UpdateBrain notices a change of live camera, takes the last output as the blend's start and
 * passes the resulting pose to ApplyPose, which writes it out and keeps it as the next possible
 * start.
 */
#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/camera/camera_system.h"
#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Sixty frames of 1/60 s add up to a hair under 1: a blend that close is over.
constexpr float kBlendEndSlack = 1e-5f;
}  // namespace

void CameraBrain::Describe(TypeBuilder<CameraBrain>& type) {
  type.Field("blendTime", &CameraBrain::blendTime).Field("blendEase", &CameraBrain::blendEase);
}

float CameraBrain::BlendProgress() const {
  // The negated test also covers a zero or NaN duration, which must not reach the division.
  if (!blending_ || !(blendDuration_ > 0.0f)) return 1.0f;
  return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

void CameraBrain::UpdateBrain(VirtualCamera* live, float dt) {
  if (live != live_.Get()) {
    // Cuts when there is no earlier output to start from or blendTime is not positive.
    blending_ = hasOutput_ && live != nullptr && blendTime > 0.0f;
    if (blending_) {
      blendFrom_ = output_;
      blendElapsed_ = 0.0f;
      // Copied, so changing blendTime during a blend affects only the next one.
      blendDuration_ = blendTime;
    }
    live_ = Ref<VirtualCamera>(live);
  }
  // hasOutput_ stays set, so a later live camera is blended to from the last pose.
  if (live == nullptr) return;

  const CameraPose wanted = live->State();
  CameraPose pose = wanted;
  if (blending_) {
    // The first blend frame already advances: with a 1 s blend and dt 0.25, progress runs 0.25,
    // 0.5, 0.75, and the fourth frame uses the wanted pose exactly.
    blendElapsed_ += dt;
    if (blendElapsed_ >= blendDuration_ - kBlendEndSlack) {
      blending_ = false;
    } else {
      const float f = Evaluate(blendEase, blendElapsed_ / blendDuration_);
      pose.position = glm::mix(blendFrom_.position, wanted.position, f);
      pose.rotation = glm::slerp(blendFrom_.rotation, wanted.rotation, f);
      pose.fieldOfView = blendFrom_.fieldOfView + (wanted.fieldOfView - blendFrom_.fieldOfView) * f;
    }
  }
  ApplyPose(pose);
}

void CameraBrain::ApplyPose(const CameraPose& pose) {
  // The shake goes into the transform only; storing it in output_ would carry it into the next
  // blend's start.
  transform().SetPositionAndRotation(pose.position + shakeOffset_, pose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
  output_ = pose;
  hasOutput_ = true;
}

void CameraBrain::OnEnable() {
  // A brain (re-)enabled starts over: its first live camera is cut to.
  live_.Reset();
  hasOutput_ = false;
  blending_ = false;
  if (CameraSystem* system = CameraSystem::Find(engine())) {
    system->Add(*this);
  } else if (!warnedNoSystem_) {
    log::Warning(Format("[CAMERA] CameraBrain on {0}: the engine has no CameraSystem, so the brain does not move the camera",
                        object()),
                 this);
    warnedNoSystem_ = true;
  }
}

void CameraBrain::OnDisable() {
  if (CameraSystem* system = CameraSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
