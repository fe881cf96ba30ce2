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
//
// A collider can exclude layers: it then neither touches nor overlaps any collider on them,
// whatever the layer matrix says of its own layer (a trigger that shares its layer with solid
// colliders but has no use for some of the colliders that those meet). A layer name that the
// project does not define is logged and left out.

#include <string>
#include <string_view>
#include <vector>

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

  // The layers, by name, whose colliders this one never meets. A change takes effect at the
  // next step, as a layer change does.
  const std::vector<std::string>& ExcludeLayers() const { return excludeLayers_; }
  void SetExcludeLayers(std::vector<std::string> layers);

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
  // After a change of its layer or of its excluded layers: its pairs are filtered again.
  void FilterChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  std::vector<std::string> excludeLayers_;
  // Where the world keeps it; a copy starts outside every world.
  struct Binding {
    PhysicsWorld* world = nullptr;
    detail::ColliderRecord* record = nullptr;
  };
  RuntimeState<Binding> bound_;
};

}  // namespace engine
