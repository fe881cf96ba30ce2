#pragma once
// Collider: the base of the box, sphere and capsule colliders.
//
// A collider is solid or a trigger. It belongs to the nearest enabled Rigidbody on its own
// object or above it (AttachedRigidbody); a solid collider without its own body then moves
// with that body as part of its shape, and still collides by its own object's layer (a layer
// change at run time takes effect at the next step). A collider without any body is static: it follows its
// transform whenever game code or a tween moves it, pushing dynamic bodies out of the way.
//
// Registration follows the lifecycle: OnEnable adds the collider to the world's next step,
// OnDisable removes it at once (and resets every IgnoreCollision involving it). Sizes are in
// the object's local space, so the object's scale scales the shape.

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"
#include "engine/physics/bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// A collider's shape in its object's local space.
struct ColliderShape {
  enum class Type { Box, Sphere, Capsule };
  Type type = Type::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule, end to end
  int direction = 1;     // capsule axis: 0 = x, 1 = y, 2 = z
};

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  // Switching at run time re-registers the collider; its pairs begin afresh.
  void SetIsTrigger(bool trigger);

  // The world-space axis-aligned box around the shape, from the transform as it is now.
  engine::Bounds Bounds() const;
  // The nearest enabled Rigidbody on this object or its parents, or null (a static collider).
  Rigidbody* AttachedRigidbody() const;

  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  virtual ColliderShape Shape() const = 0;

  static void Describe(TypeBuilder<Collider>& type);

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 protected:
  // Derived setters call this after a change of centre or size.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  // Where the world keeps it; a copy starts outside every world.
  struct Binding {
    PhysicsWorld* world = nullptr;
    detail::ColliderRecord* record = nullptr;
  };
  RuntimeState<Binding> bound_;
};

}  // namespace engine
