#include "game/props/people.h"

#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/props/character_controller.h"
#include "game/props/hole.h"

namespace game {

void People::Describe(engine::TypeBuilder<People>& type) {
  type.Base<Prop>().Field("_charController", &People::_charController);
}

CharacterController& People::Controller() const {
  if (!_charController) throw engine::ScriptError(DisplayName() + " has no character controller (_charController)");
  return *_charController;
}

void People::hitObstacle(CollectableObject* obj) {
  if (dynamic_cast<Hole*>(obj) == nullptr) return;
  engine::Transform* parent = obj->transform().Parent();
  engine::Collider* ground = parent != nullptr ? parent->object().GetComponent<engine::Collider>() : nullptr;
  if (ground == nullptr) throw engine::ScriptError(obj->DisplayName() + " has no ground collider on its parent");
  Controller().DisableCollisionWith(*ground);
}

void People::SetParent(Tornado& tornado) {
  Controller().ToggleRagdoll(true, false);
  _ragdollBody = Controller().RagdollParent().object().GetComponent<engine::Rigidbody>();
  Prop::SetParent(tornado);
}

void People::Activate() {
  _activated = true;
  Controller().StartRunning();
}

void People::PrepareForSpit() {
  Prop::PrepareForSpit();
  Controller().ResetRagdollPosition();
  // The volume only tells untaken props that a person ran into them; on the wall it would
  // test itself against every prop of the heap around it, each step, for nothing.
  if (engine::Collider* volume = Collider(); volume != nullptr && volume->IsTrigger()) KeepOffOnWall(*volume);
  // The forearms and shins stay off too: thin ends of limbs that the spine, head and upper
  // limbs hold off the step anyway, while in a heap of people every pair of them would be one
  // more contact to test and solve. So does the root bone's own box (the pelvis): it lies
  // between the spine and the thighs and within 2 cm of their outline, so they hold it up.
  engine::SceneObject& root = Controller().RagdollParent().object();
  for (engine::Collider* limb : root.GetComponentsInChildren<engine::Collider>()) {
    if (&limb->object() == &root || limb->object().Name().starts_with(kWallLimbPrefix)) KeepOffOnWall(*limb);
  }
}

void People::PreFadeOut() { Controller().DestroyRagdoll(); }

void People::AfterCollision(const engine::Collision& /*col*/, Prop& other) {
  Controller().StopRunning();
  Controller().ToggleRagdoll(true, true);
  engine::Rigidbody* root = GetRigidbody();
  if (root == nullptr) throw engine::ScriptError(DisplayName() + " has no body on its ragdoll root");
  root->AddForce(other.transform().Forward() * kHitForce, engine::ForceMode::Force);
}

void People::ApplyTranslation(const glm::vec3& t) {
  if (!_ragdollBody) throw engine::ScriptError(DisplayName() + " has no ragdoll body to move");
  engine::Transform& root = _ragdollBody->transform();
  root.SetPosition(root.Position() + t);
}

engine::Rigidbody* People::GetRigidbody() {
  return Controller().RagdollParent().object().GetComponent<engine::Rigidbody>();
}

}  // namespace game
