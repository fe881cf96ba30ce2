#pragma once
// Shared fixture of the physics tests: an engine with a PhysicsWorld, builders for boxes and
// spheres, and a component that records the reports its object receives. Frames run through
// Engine::RunFrame with a 0.02 s frame, so that each frame is exactly one physics step.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::testing {

// Records the reports delivered to its object; optional hooks run inside the handlers.
class ReportRecorder : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.object().Name());
    if (onTrigger) onTrigger(other);
  }
  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back(collision);
    contactNames.push_back(collision.collider ? collision.collider->object().Name() : "");
    if (onCollision) onCollision(collision);
  }

  std::vector<std::string> triggers;      // names of the other colliders' objects
  std::vector<std::string> contactNames;  // the same for contacts
  std::vector<Collision> collisions;
  std::function<void(Collider&)> onTrigger;
  std::function<void(const Collision&)> onCollision;
};

enum class Kind { Static, Dynamic, Kinematic };

class PhysicsTest : public ::testing::Test {
 protected:
  explicit PhysicsTest(PhysicsSettings settings = {}) : physics(engine.AddSystem<PhysicsWorld>(std::move(settings))) {}

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.RunFrame(Time::kFixedDeltaTime);
  }
  void Seconds(float seconds) { Step(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f)); }

  SceneObject& Object(const std::string& name, const glm::vec3& position, Transform* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.transform().SetPosition(position);
    return object;
  }

  // An object with a box collider and, unless static, a body.
  SceneObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, Kind kind,
                   bool trigger = false, Transform* parent = nullptr) {
    SceneObject& object = Object(name, position, parent);
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    AddBody(object, kind);
    return object;
  }

  SceneObject& Sphere(const std::string& name, const glm::vec3& position, float radius, Kind kind,
                      bool trigger = false) {
    SceneObject& object = Object(name, position);
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    AddBody(object, kind);
    return object;
  }

  // A 20 x 1 x 20 static floor whose top is at y = 0.
  SceneObject& Floor(const std::string& name = "Floor", float top = 0.0f) {
    return Box(name, {0.0f, top - 0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, Kind::Static);
  }

  static Rigidbody& Body(SceneObject& object) { return *object.GetComponent<Rigidbody>(); }
  static Collider& ColliderOn(SceneObject& object) { return *object.GetComponent<Collider>(); }
  static ReportRecorder& Recorder(SceneObject& object) {
    if (auto* recorder = object.GetComponent<ReportRecorder>()) return *recorder;
    return object.AddComponent<ReportRecorder>();
  }
  static float Y(SceneObject& object) { return object.transform().Position().y; }

  Engine engine;
  PhysicsWorld& physics;

 private:
  static void AddBody(SceneObject& object, Kind kind) {
    if (kind == Kind::Static) return;
    auto& body = object.AddComponent<Rigidbody>();
    body.SetIsKinematic(kind == Kind::Kinematic);
  }
};

}  // namespace engine::testing
