/*
 * Keeps a loaded object tree alive through its holder and has the tree's own engine copy it.
 */
#include "engine/content/template.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

// holder_ is declared before root_, so it is already set when root_ is taken from it.
Template::Template(std::string contentPath, std::unique_ptr<SceneObject> holder)
    : path_(std::move(contentPath)), holder_(std::move(holder)), root_(&holder_->transform().GetChild(0).object()) {}

Template::~Template() = default;

const std::string& Template::Name() const { return root_->Name(); }

SceneObject& Template::Instantiate(Transform* parent) const { return root_->engine().Instantiate(*root_, parent); }

}  // namespace engine
