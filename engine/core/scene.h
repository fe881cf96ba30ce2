#pragma once
// Scene: a named set of root objects. The engine keeps the loaded scenes, the active one
// (where new objects go) and the survivors' scene of objects marked to survive scene loads.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Engine& engine() const { return *engine_; }
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  bool IsLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class SceneObject;
  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool loaded_ = true;
};

// What LoadSceneAsync returns: IsDone() turns true once the new scene is in place.
class SceneLoad {
 public:
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class Engine;
  std::string name_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace engine
