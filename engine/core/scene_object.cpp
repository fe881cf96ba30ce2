#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, Scene* scene)
    : engine_(&engine), scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
  children_.clear();
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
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
  if (nowActive == activeInHierarchy_) return;
  if (nowActive) {
    engine_->EnterActive(*this);
  } else {
    engine_->LeaveActive(*this);
  }
}

void SceneObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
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
  const int target = std::clamp(index, 0, last);
  if (target == current) return;
  auto moving = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + target, std::move(moving));
  if (parent_ != nullptr) {
    auto& tchildren = parent_->transform_.children_;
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

  // Take ownership out of the old sibling list.
  std::unique_ptr<SceneObject> self;
  if (parent_ != nullptr || scene_ != nullptr) {
    auto& list = SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    self = std::move(*it);
    list.erase(it);
    if (parent_ != nullptr) std::erase(parent_->transform_.children_, &transform_);
  } else {
    throw ScriptError("Cannot re-parent the template root " + DisplayName());
  }

  parent_ = newParent;
  transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
  if (newParent != nullptr) {
    newParent->children_.push_back(std::move(self));
    newParent->transform_.children_.push_back(&transform_);
    // Moving under an object of another scene moves the subtree into that scene.
    if (newParent->scene_ != scene_) {
      Scene* target = newParent->scene_;
      VisitHierarchy([&](SceneObject& o) { o.scene_ = target; });
    }
  } else {
    scene_->roots_.push_back(std::move(self));
  }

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

void ThrowMissingComponent(const SceneObject& object, std::string_view pretty, bool inChildren, bool includeInactive) {
  std::string message = object.DisplayName() + " has no component " + ShortTypeName(QualifiedTypeName(pretty));
  if (inChildren) message += includeInactive ? " on it or its children" : " on it or its active children";
  throw ScriptError(message);
}

}  // namespace detail

}  // namespace engine
