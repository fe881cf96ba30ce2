/*
 * Computes a virtual camera's pose from its follow and look-at targets, damped over time.
 * UpdateState stores the result, which State hands out and the next update starts from. OnEnable
 * clears hasState_, so the first update afterwards snaps to the targets.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/camera/camera_system.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// ln(100): after `damping` seconds 1 % of the way is left.
constexpr float kDampingRate = 4.60517019f;

// The exponential makes damping independent of the frame rate: with damping 1, one step of 1 s
// covers 99 %, and two of 0.5 s cover 90 % each, also leaving 1 %.
float DampFraction(float damping, float dt) {
  if (!(damping > 0.0f)) return 1.0f;
  return 1.0f - std::exp(-kDampingRate * dt / damping);
}

// The rotation whose forward axis (+Z) points along `direction`, with the world's up kept up.
bool LookRotation(const glm::vec3& direction, glm::quat& out) {
  // Too short to have a direction; normalizing it could give NaN. The output is left untouched.
  if (glm::dot(direction, direction) < 1e-12f) return false;
  const glm::vec3 f = glm::normalize(direction);
  glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), f);
  // Looking straight up or down makes the cross product with world up vanish, so +Z stands in.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  r = glm::normalize(r);
  out = glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
  return true;
}

std::uint64_t gActivations = 0;

}  // namespace

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& type) {
  type.Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("damping", &VirtualCamera::damping)
      .Field("lookAtDamping", &VirtualCamera::lookAtDamping)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("priority", &VirtualCamera::priority);
}

CameraPose VirtualCamera::State() const {
  if (hasState_) return {position_, rotation_, fieldOfView};
  return {transform().Position(), transform().Rotation(), fieldOfView};
}

bool VirtualCamera::IsLive() const {
  const CameraSystem* system = CameraSystem::Find(engine());
  return system != nullptr && system->Live() == this;
}

void VirtualCamera::UpdateState(float dt) {
  Transform& own = transform();
  glm::vec3 position = own.Position();
  if (follow) {
    const glm::vec3 wanted = follow->Position() + followOffset;
    if (!hasState_) {
      position = wanted;
    } else {
      // Continues from the stored position, so while following, outside changes to the transform
      // are overwritten.
      position = position_;
      for (int axis = 0; axis < 3; ++axis) {
        position[axis] += (wanted[axis] - position[axis]) * DampFraction(damping[axis], dt);
      }
    }
  }
  glm::quat rotation = own.Rotation();
  glm::quat wanted;
  // Aims from the position just computed, so the view matches where the camera will be this frame.
  if (lookAt && LookRotation(lookAt->Position() - position, wanted)) {
    rotation = hasState_ ? glm::slerp(rotation_, wanted, DampFraction(lookAtDamping, dt)) : wanted;
  }
  // Without targets the transform is only read, leaving the camera free to be placed by other
  // code.
  if (follow || lookAt) own.SetPositionAndRotation(position, rotation);
  position_ = position;
  rotation_ = rotation;
  hasState_ = true;
}

void VirtualCamera::OnEnable() {
  activation_ = ++gActivations;
  hasState_ = false;
  if (CameraSystem* system = CameraSystem::Find(engine())) system->Add(*this);
}

void VirtualCamera::OnDisable() {
  if (CameraSystem* system = CameraSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
