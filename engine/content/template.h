#pragma once
// Template: an object tree loaded from a content file ("templates/Props/Car.json",
// "resources/LevelStartDialog.json"), kept outside every scene and shared read-only through
// std::shared_ptr<const Template>. Copies of it are made with Instantiate.

#include <memory>
#include <string>

namespace engine {

class SceneObject;
class Transform;

class Template {
 public:
  // `holder` is a template root whose only child is the template's root object.
  Template(std::string contentPath, std::unique_ptr<SceneObject> holder);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // The content path without extension: "templates/Props/Car".
  const std::string& Path() const { return path_; }
  // The root object's name ("Car"; by default the file's name).
  const std::string& Name() const;
  // The root object. It gets no lifecycle calls; read it, never change it.
  const SceneObject& Root() const { return *root_; }

  // A copy under the parent (or at the root of the active scene), named "<name>(Clone)" and
  // placed at the template's local placement, with references inside it pointing into the
  // copy; Awake and OnEnable of its active components run inside this call.
  SceneObject& Instantiate(Transform* parent = nullptr) const;

 private:
  std::string path_;
  std::unique_ptr<SceneObject> holder_;
  SceneObject* root_;
};

}  // namespace engine
