#pragma once
// Engine: the scene objects, the frame loop and the services every module shares.
//
// One frame (RunFrame), in this order:
//   1. clocks advance; systems' OnInput (input, UI pointer events)
//   2. as many physics steps as the accumulated scaled time holds; each: pending Start calls,
//      FixedUpdate calls, systems' OnPhysicsStep (simulate, then trigger and contact reports),
//      routines waiting for the physics step
//   3. pending Start calls, then Update calls
//   4. routines waiting a frame, seconds, real seconds or a condition
//   5. systems' OnTweens (tweens advance, completion callbacks run)
//   6. LateUpdate calls, then systems' OnLateUpdate (the camera brain)
//   7. systems' OnDraw
//   8. routines waiting for the end of the frame
//   9. deferred destruction, freeing some of what the last scene load unloaded, then pending
//      scene loads
//  10. work posted to the main-thread queue
// Headless, a frame advances by exactly 1/60 s; the caller decides whether to sleep.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class RoutineScheduler;
class SceneObject;
class Transform;

// A module's hooks into the frame loop; each runs in its phase, in the order systems were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnInput() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTweens() {}
  virtual void OnLateUpdate() {}
  virtual void OnDraw() {}
  virtual void OnEndOfFrame() {}
  // Called before the engine destroys its scenes, and again (once) after.
  virtual void OnShutdown() {}
  // LoadScene is about to destroy every loaded scene (all but the survivors' scene), and then
  // has: what lies between is one batch of destruction, which a system may handle as such.
  virtual void OnScenesUnloading() {}
  virtual void OnScenesUnloaded() {}
};

struct EngineOptions {
  uint32_t seed = 0;
  bool headless = true;
};

// Fills a freshly made, active scene from content; false when it could not (the fault is logged).
using SceneLoader = std::function<bool(Engine& engine, Scene& scene)>;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the process runs (the last one constructed and not yet destroyed).
  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& Options() const { return options_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return *routines_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  // Systems and services, one per type.
  template <typename T, typename... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systemsByType_[std::type_index(typeid(T))] = system.get();
    systems_.push_back(std::move(system));
    return ref;
  }
  template <typename T>
  T* GetSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Objects. A new object goes under the parent, or at the root of the active scene.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A template root: kept outside every scene, gets no lifecycle calls; its children are made
  // with CreateObject(name, &templateRoot.transform()).
  std::unique_ptr<SceneObject> CreateTemplate(std::string name);
  // Copies an object with its whole hierarchy; references inside it are remapped to the copy.
  // The copy keeps the source's local placement under the new parent and is named
  // "<name>(Clone)". Awake and OnEnable of its active components run inside this call.
  SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr);
  // The same, with the copy's root placed at a world position and rotation (under the parent,
  // if given) before any of its Awake and OnEnable calls run.
  SceneObject& Instantiate(const SceneObject& source, const glm::vec3& position, const glm::quat& rotation,
                           Transform* parent = nullptr);
  // Moves the children of a template (the scene loader builds a scene under one nameless
  // template root) into the scene as its last roots, in order, keeping names and placement;
  // the template is left empty. Once all of them are in place, Awake and OnEnable run on their
  // active components, parents first, root by root.
  void MoveIntoScene(SceneObject& templateRoot, Scene& scene);
  // Deferred to the end of the frame; children go with the parent.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Moves the object's root into the survivors' scene.
  void DontDestroyOnLoad(SceneObject& object);

  // The first active object with this name (loaded scenes first, then the survivors).
  SceneObject* Find(std::string_view name) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Scenes.
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Loads now (start-up); false when the loader failed.
  bool LoadScene(const std::string& name);
  // Replaces the loaded scenes (all but the survivors) at the end of this frame.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  Scene& ActiveScene() const { return *activeScene_; }
  Scene& SurvivorScene() const { return *survivors_; }
  std::vector<Scene*> LoadedScenes() const;

  // The frame loop.
  void RunFrame(double realDeltaSeconds = Time::kHeadlessFrame);
  // App notifications: the app went to the background (true) or returned (false); quit.
  void NotifyPause(bool paused);
  void NotifyQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Calls fn on the component, logging an exception with the object and component named.
  template <typename F>
  void Guarded(Component& component, F&& fn);
  // Logs an exception thrown by a component's hook (or a callback run on its behalf).
  void ReportException(const Component* component, const char* what) const;

 private:
  friend class SceneObject;
  friend class Component;
  class PhaseList;
  enum Phase { kStartPhase = 0, kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 3, kPhaseCount = 4 };

  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };
  // Instantiate; a pose, when given, places the copy's root in world space before activation.
  SceneObject& Copy(const SceneObject& source, Transform* parent, const Pose* pose);

  // Lifecycle plumbing.
  void EnterActive(SceneObject& root);  // the subtree became active in a scene
  void ActivateObjects(const std::vector<SceneObject*>& entered);  // Awake/OnEnable, in order
  void LeaveActive(SceneObject& root);  // the subtree is no longer active
  void ActivateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddToPhases(Component& c);
  void RemoveFromPhases(Component& c);
  void RunStarts();
  void Walk(Phase phase);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void FinishDestroy(SceneObject& object);
  void RunDeferredDestruction();
  // The objects of unloaded scenes are dead once the load has destroyed them (every Ref tests
  // false, nothing calls them, no system lists them), but their memory is freed over the next
  // frames, kRetiredFreedPerFrame objects at the end of each, so that the frame of the load
  // does not also pay for freeing the old scene. A later load frees what is left first.
  static constexpr size_t kRetiredFreedPerFrame = 1500;
  void Retire(std::unique_ptr<SceneObject> root);
  void FreeRetired(size_t maxObjects);
  void RunSceneLoads();
  void UnloadScene(Scene& scene);
  bool FillScene(Scene& scene);
  void BroadcastToActive(uint32_t hook, const std::function<void(Component&)>& call);
  template <typename F>
  void ForEachObject(F&& visit, bool includeInactive) const;

  EngineOptions options_;
  Time time_;
  Random random_;
  std::unique_ptr<RoutineScheduler> routines_;  // held apart: its header stays out of components
  MainThreadQueue mainThread_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::unique_ptr<Scene> survivors_;
  SceneLoader sceneLoader_;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;

  std::unique_ptr<PhaseList> phases_[kPhaseCount];
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<std::unique_ptr<SceneObject>> retired_;  // children before their parent
  size_t retiredFreed_ = 0;                             // retired_[0, retiredFreed_) are freed
  bool retiring_ = false;                               // during a scene load's unload
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
  Engine* previousCurrent_ = nullptr;
};

}  // namespace engine

#include "engine/core/engine_impl.h"
