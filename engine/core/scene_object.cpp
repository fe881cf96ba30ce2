/*
 * Keeps the object tree consistent while nodes are linked, moved, reordered and switched on or
 * off. Each parent-child link is stored twice, in the objects' own lists, which hold ownership,
 * and in the transforms' lists of plain pointers, so edits update both in the same order. Moves go
 * through UnlinkChild and then LinkChild, after which Reparent settles scene and activity.
 * Activity changes are handed to the engine only when the effective state, own flag and parent's
 * combined, really differs.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene.h"

namespace engine {

// Storing the scene here puts the object in no list; LinkChild does that.
SceneObject::SceneObject(Engine& engine, std::string name, Scene* scene)
    : engine_(&engine), scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
  // Each child repeats these steps, so a parent's components are destroyed before those of its
  // descendants.
  children_.clear();
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  // Type and object are set before activation, because hooks run inside ActivateComponent and may
  // already look up siblings through object_.
  c.type_ = &type;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (scene_ != nullptr && activeInHierarchy_) engine_->ActivateComponent(c);
  return c;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
  const bool nowActive = active && parentActive;
  // Under an inactive parent only the own flag changes; it takes effect once the parent becomes
  // active.
  if (nowActive == activeInHierarchy_) return;
  if (nowActive) {
    engine_->EnterActive(*this);
  } else {
    engine_->LeaveActive(*this);
  }
}

SceneObject& SceneObject::LinkChild(std::unique_ptr<SceneObject> child, SceneObject* parent, Scene* scene) {
  SceneObject& ref = *child;
  if (parent != nullptr) {
    // Checked before any link changes. A throw here destroys `child`, which this call already
    // owns, so callers that must keep it check first.
    parent->RefuseChildEditDuringWalk("add", &ref, "to");
    ref.parent_ = parent;
    ref.transform_.parent_ = &parent->transform_;
    parent->children_.push_back(std::move(child));
    parent->transform_.children_.push_back(&ref.transform_);
  } else {
    ref.parent_ = nullptr;
    ref.transform_.parent_ = nullptr;
    scene->roots_.push_back(std::move(child));
  }
  return ref;
}

std::unique_ptr<SceneObject> SceneObject::UnlinkChild(SceneObject& child) {
  if (child.parent_ == nullptr && child.scene_ == nullptr) return nullptr;
  if (child.parent_ != nullptr) child.parent_->RefuseChildEditDuringWalk("take", &child, "out of");
  auto& list = child.SiblingList();
  // From the back: scene loads and destruction mostly take the last ones.
  auto it = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == &child; });
  if (it == list.rend()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  // A reverse iterator's base() lies one element further on, hence the next(): for the last of
  // three, next(it).base() is begin() + 2, that same element.
  list.erase(std::next(it).base());
  if (child.parent_ != nullptr) {
    auto& transforms = child.parent_->transform_.children_;
    if (auto t = std::find(transforms.rbegin(), transforms.rend(), &child.transform_); t != transforms.rend()) {
      transforms.erase(std::next(t).base());
    }
  }
  child.parent_ = nullptr;
  child.transform_.parent_ = nullptr;
  return owned;
}

void SceneObject::RefuseChildEditDuringWalk(std::string_view verb, const SceneObject* moving,
                                            std::string_view preposition) const {
  if (walks_ == 0) return;
  // The message is built only here: links and unlinks outside a walk are the common case.
  std::string edit(verb);
  // With a moving object the text reads "Cannot take A out of the children of B"; a reorder names
  // none.
  if (moving != nullptr) edit += " " + moving->DisplayName() + " " + std::string(preposition);
  throw ScriptError("Cannot " + edit + " the children of " + DisplayName() +
                    " while they are being walked; change the hierarchy after the walk");
}

void SceneObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  // Indexed with the size read afresh, so a hook that adds a component does not invalidate the
  // loop.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::SiblingList() {
  if (parent_ != nullptr) return parent_->children_;
  if (scene_ != nullptr) return scene_->roots_;
  // A template root has no siblings.
  static thread_local std::vector<std::unique_ptr<SceneObject>> none;
  none.clear();
  return none;
}

int SceneObject::SiblingIndexInternal() const {
  if (parent_ == nullptr && scene_ == nullptr) return 0;
  auto& list = const_cast<SceneObject*>(this)->SiblingList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void SceneObject::SetSiblingIndexInternal(int index) {
  if (parent_ == nullptr && scene_ == nullptr) return;
  auto& list = SiblingList();
  const int current = SiblingIndexInternal();
  const int last = static_cast<int>(list.size()) - 1;
  // Out-of-range indices go to the nearest end: 9 among four siblings becomes 3.
  const int target = std::clamp(index, 0, last);
  if (target == current) return;
  if (parent_ != nullptr) parent_->RefuseChildEditDuringWalk("reorder");
  auto moving = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  // The target is the final position, needing no shift after the erase: moving A to 2 in A B C D
  // leaves B C D, then B C A D.
  list.insert(list.begin() + target, std::move(moving));
  if (parent_ != nullptr) {
    auto& tchildren = parent_->transform_.children_;
    // Rebuilt whole so the transforms' order matches children_ again.
    tchildren.clear();
    for (auto& child : parent_->children_) tchildren.push_back(&child->transform_);
  }
}

void SceneObject::Reparent(SceneObject* newParent) {
  if (newParent == parent_) return;
  if (newParent != nullptr && newParent->scene_ != scene_ && (newParent->scene_ == nullptr || scene_ == nullptr)) {
    throw ScriptError("Cannot move " + DisplayName() + " between a template and a scene; copy it instead");
  }
  const bool wasActive = activeInHierarchy_;

  if (parent_ == nullptr && scene_ == nullptr) throw ScriptError("Cannot re-parent the template root " + DisplayName());
  // Refused before unlinking; if LinkChild threw instead, it would destroy the subtree already
  // taken out.
  if (newParent != nullptr) newParent->RefuseChildEditDuringWalk("add", this, "to");
  Scene* scene = scene_;
  std::unique_ptr<SceneObject> self = UnlinkChild(*this);
  LinkChild(std::move(self), newParent, scene);
  if (newParent != nullptr) {
    // Moving under an object of another scene moves the subtree into that scene.
    if (newParent->scene_ != scene_) {
      Scene* target = newParent->scene_;
      // Includes this object and inactive descendants.
      VisitHierarchy([&](SceneObject& o) { o.scene_ = target; });
    }
  }

  // Compared with the state before the move, so going between two active parents triggers no
  // activation change.
  const bool nowActive = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  if (nowActive != wasActive) {
    if (nowActive) {
      engine_->EnterActive(*this);
    } else {
      engine_->LeaveActive(*this);
    }
  }
}

namespace detail {

// The lookup templates pass the type as text, so this need not be a template.
void ThrowMissingComponent(const SceneObject& object, std::string_view pretty, bool inChildren, bool includeInactive) {
  std::string message = object.DisplayName() + " has no component " + ShortTypeName(QualifiedTypeName(pretty));
  if (inChildren) message += includeInactive ? " on it or its children" : " on it or its active children";
  throw ScriptError(message);
}

}  // namespace detail

}  // namespace engine
