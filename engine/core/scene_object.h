#pragma once
// SceneObject: a named node of a scene with one transform and a list of components.
// The scene owns root objects, objects own their children, and objects own their components.
// Destruction is deferred to the end of the frame; `Ref`s test false from then on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Scene;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& Name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string_view TypeName() const override { return "SceneObject"; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  // The scene the object lives in; null for a template (an object kept outside every scene).
  Scene* scene() const { return scene_; }
  bool IsTemplate() const { return scene_ == nullptr; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation runs OnEnable/OnDisable through the subtree at once; deactivation ends the
  // routines of every component below.
  void SetActive(bool active);

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool IsDestroyPending() const { return destroyPending_; }

  // Adds a component; on an active object its Awake and OnEnable run inside this call.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component), ComponentTypeOf<T>());
    return ref;
  }
  // The same for a component made elsewhere (the content registry's factories).
  Component& AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Look-ups. In a hierarchy: depth first, parents before children, siblings in order,
  // active objects only unless includeInactive. Components pending destruction still count
  // until the end of the frame, as objects do.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // The same look-ups for a component the code cannot go on without: a missing one throws
  // ScriptError naming the object and the type ("LevelManager (SceneObject) has no component
  // Level"), which the engine logs with the hook or routine that asked.
  template <typename T>
  T& RequireComponent() const;
  template <typename T>
  T& RequireComponentInChildren(bool includeInactive = false) const;

  // Visits this object and its descendants depth first, parents first. While an object's
  // children are walked, changing that list (re-parenting into or out of it, reordering it) is
  // refused with a ScriptError: collect what to change, then change it after the walk.
  template <typename F>
  void VisitHierarchy(F&& visit, bool includeInactive = true);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Lifecycle;

  SceneObject(Engine& engine, std::string name, Scene* scene);

  // The one pair that changes the hierarchy: re-parenting, copies, destruction and scene loads
  // all go through them. LinkChild makes `child` the last child of `parent`, or, with no
  // parent, the last root of `scene`; it sets the child's parent links but not its scene or
  // activity, which the caller settles. UnlinkChild takes the object out of its parent's (or
  // its scene's) list and hands back ownership; null for a template root, which nothing lists.
  // Both throw ScriptError while the list they change is being walked.
  static SceneObject& LinkChild(std::unique_ptr<SceneObject> child, SceneObject* parent, Scene* scene);
  static std::unique_ptr<SceneObject> UnlinkChild(SceneObject& child);
  // Throws ScriptError when this object's children are being walked.
  // Throws while the children are being walked: "Cannot <verb> [<moving> <preposition>] the
  // children of ...".
  void RefuseChildEditDuringWalk(std::string_view verb, const SceneObject* moving = nullptr,
                                 std::string_view preposition = {}) const;

  // Counts the walks over children_ in progress (VisitHierarchy).
  struct WalkScope {
    explicit WalkScope(const SceneObject& o) : object(o) { ++object.walks_; }
    ~WalkScope() { --object.walks_; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    const SceneObject& object;
  };

  void Reparent(SceneObject* newParent);
  int SiblingIndexInternal() const;
  void SetSiblingIndexInternal(int index);
  std::vector<std::unique_ptr<SceneObject>>& SiblingList();

  Engine* engine_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Active and all parents active. A template computes it too (for look-ups) but gets no
  // lifecycle calls: those need a scene.
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable int walks_ = 0;
};

template <typename T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename F>
void SceneObject::VisitHierarchy(F&& visit, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  visit(*this);
  const WalkScope walking(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitHierarchy(visit, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<SceneObject*>(this)->VisitHierarchy(
      [&](SceneObject& o) {
        for (auto& c : o.components_) {
          if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
      },
      includeInactive);
  return out;
}

template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

namespace detail {
// Throws the ScriptError of a missing component; `inChildren`: the look-up went below the object.
[[noreturn]] void ThrowMissingComponent(const SceneObject& object, std::string_view pretty, bool inChildren,
                                        bool includeInactive);
}  // namespace detail

template <typename T>
T& SceneObject::RequireComponent() const {
  T* found = GetComponent<T>();
  if (found == nullptr) detail::ThrowMissingComponent(*this, detail::PrettyName<T>(), false, false);
  return *found;
}

template <typename T>
T& SceneObject::RequireComponentInChildren(bool includeInactive) const {
  T* found = GetComponentInChildren<T>(includeInactive);
  if (found == nullptr) detail::ThrowMissingComponent(*this, detail::PrettyName<T>(), true, includeInactive);
  return *found;
}

template <typename T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <typename T>
T& Component::RequireComponent() const {
  return object_->RequireComponent<T>();
}
template <typename T>
T& Component::RequireComponentInChildren(bool includeInactive) const {
  return object_->RequireComponentInChildren<T>(includeInactive);
}

}  // namespace engine
