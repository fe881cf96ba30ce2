/*
 * Drives components through their lifecycle and runs the frame loop over them. Flags on each
 * object and component record how far it has come. Activation calls Awake and OnEnable, then parks
 * the component in the start list until RunStarts moves it to the lists its hooks ask for, which
 * Walk then calls. Destroy requests and asynchronous scene loads are queued and carried out late
 * in RunFrame, so hooks of that frame can still use what they have asked to destroy. Objects whose
 * scene is null are templates: they share the same code paths but get no lifecycle calls.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
constexpr double kStepEpsilon = 1e-9;
}  // namespace

// A per-phase list of components in registration order. Removal leaves a hole that is closed
// after the walk, so components may be added, removed or destroyed while a walk runs; a walk
// visits only what was in the list when it began.
class Engine::PhaseList {
 public:
  explicit PhaseList(int slot) : slot_(slot) {}

  // A component stores its own place in the list, so adding twice is harmless and removal needs no
  // search. A negative place means it is not listed.
  void Add(Component& c) {
    if (c.listIndex_[slot_] >= 0) return;
    c.listIndex_[slot_] = static_cast<int32_t>(items_.size());
    items_.push_back(&c);
  }

  // Compacts once more than half the entries are holes. Of 4 entries, the second removal gives 2 *
  // 2 = 4, not above 4, so the holes stay; the third gives 6 and closes them. During a walk the
  // holes wait, because moving entries would make the walk skip or repeat some.
  void Remove(Component& c) {
    const int32_t index = c.listIndex_[slot_];
    if (index < 0) return;
    items_[static_cast<size_t>(index)] = nullptr;
    c.listIndex_[slot_] = -1;
    ++holes_;
    if (walking_ == 0 && holes_ * 2 > items_.size()) Compact();
  }

  template <typename F>
  void Walk(F&& fn) {
    ++walking_;
    // The count is fixed here and entries are read by index, since an Add from fn may reallocate
    // items_. A component removed and added again during the walk lands past the count and waits
    // for the next walk.
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i) {
      if (Component* c = items_[i]) fn(*c);
    }
    // An exception leaving fn would skip this decrement and block compaction from then on, so
    // hooks are run through Guarded.
    --walking_;
    if (walking_ == 0 && holes_ > 0) Compact();
  }

  size_t Size() const { return items_.size() - holes_; }

 private:
  // Slides live entries forward in order and rewrites their stored places. With entries A, hole,
  // B, the place of B changes from 2 to 1. Must not run during a walk.
  void Compact() {
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (Component* c = items_[i]) {
        c->listIndex_[slot_] = static_cast<int32_t>(out);
        items_[out++] = c;
      }
    }
    items_.resize(out);
    holes_ = 0;
  }

  int slot_;
  int walking_ = 0;
  size_t holes_ = 0;
  std::vector<Component*> items_;
};

Engine::Engine(EngineOptions options)
    : options_(options),
      random_(options.seed),
      routines_(std::make_unique<RoutineScheduler>()),
      survivors_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
  // PhaseList indexes listIndex_ by phase, so a new phase needs a larger array in Component too.
  static_assert(sizeof(Component::listIndex_) / sizeof(Component::listIndex_[0]) == kPhaseCount,
                "a component keeps one list place per phase");
  for (int i = 0; i < kPhaseCount; ++i) phases_[i] = std::make_unique<PhaseList>(i);
  scenes_.push_back(std::make_unique<Scene>(*this, "Untitled"));
  activeScene_ = scenes_.back().get();
  // Engines may nest: the one before is remembered, and the destructor makes it current again.
  // This expects them to be destroyed in reverse order of construction.
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

Engine::~Engine() {
  shuttingDown_ = true;
  // Systems hear of the shutdown while the objects still exist, then again once they are gone.
  // They must outlive the scenes, because OnDisable and OnDestroy hooks may still reach them.
  for (auto& system : systems_) system->OnShutdown();
  for (auto& scene : scenes_) UnloadScene(*scene);
  UnloadScene(*survivors_);
  // Carries out Destroy requests made by the hooks of the unloading above, while the systems are
  // still there.
  RunDeferredDestruction();
  FreeRetired(retired_.size());
  for (auto& system : systems_) system->OnShutdown();
  // Systems go in reverse order of their adding.
  while (!systems_.empty()) systems_.pop_back();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

// Precondition: an engine exists. Code that may run without one asks HasCurrent first.
Engine& Engine::Current() {
  assert(gCurrent != nullptr && "no engine is running");
  return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

void Engine::ReportException(const Component* component, const char* what) const {
  if (component != nullptr) {
    log::Error(fmt::format("Exception in {}: {}", component->DisplayName(), what), component);
  } else {
    log::Error(fmt::format("Exception: {}", what));
  }
}

// ---- Objects ---------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
  // Under a template parent the scene is null, which makes the new object part of that template.
  Scene* scene = parent ? parent->object().scene() : activeScene_;
  std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), scene));
  SceneObject& ref = *object;
  // No hooks are run here, as the object has no components yet. The flag must be right before any
  // are added, because ActivateComponent tests it.
  ref.activeInHierarchy_ = parent == nullptr || parent->object().activeInHierarchy_;
  SceneObject::LinkChild(std::move(object), parent ? &parent->object() : nullptr, scene);
  return ref;
}

std::unique_ptr<SceneObject> Engine::CreateTemplate(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), nullptr));
}

SceneObject& Engine::Instantiate(const SceneObject& source, Transform* parent) {
  return Copy(source, parent, nullptr);
}

SceneObject& Engine::Instantiate(const SceneObject& source, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) {
  const Pose pose{position, rotation};
  return Copy(source, parent, &pose);
}

SceneObject& Engine::Copy(const SceneObject& source, Transform* parent, const Pose* pose) {
  // Sized from the source: an object and its transform, then each component.
  size_t objects = 0;
  // Counting first lets the map and the pair list be allocated once. For 3 objects with 5
  // components, the map is sized for 3 * 2 + 5 = 11 entries.
  size_t components = 0;
  // The lambda takes itself as an argument, since an auto lambda cannot name itself in its own
  // body.
  auto count = [&](auto& self, const SceneObject& o) -> void {
    ++objects;
    components += o.components_.size();
    for (auto& child : o.children_) self(self, *child);
  };
  count(count, source);
  RefRemap remap;
  remap.Reserve(objects * 2 + components);
  std::vector<std::pair<const Component*, Component*>> pairs;
  pairs.reserve(components);

  // Build the copy as a template first: no lifecycle runs until every reference is remapped.
  std::unique_ptr<SceneObject> root = CreateTemplate(source.Name() + "(Clone)");
  // Copies one object and then its children, recording each old and new address in remap. The root
  // is linked to its new parent only after this is done, so copying an object under itself or one
  // of its descendants does not recurse into the growing copy.
  std::function<void(const SceneObject&, SceneObject&)> copyInto = [&](const SceneObject& from, SceneObject& to) {
    remap.Add(&from, &to);
    remap.Add(&from.transform_, &to.transform_);
    to.tag_ = from.tag_;
    to.layer_ = from.layer_;
    to.activeSelf_ = from.activeSelf_;
    to.transform_.localPosition_ = from.transform_.localPosition_;
    to.transform_.localRotation_ = from.transform_.localRotation_;
    to.transform_.localScale_ = from.transform_.localScale_;
    to.components_.reserve(from.components_.size());
    to.children_.reserve(from.children_.size());
    to.transform_.children_.reserve(from.children_.size());
    for (auto& component : from.components_) {
      const ComponentType& type = *component->type_;
      // Throwing here leaves the scene as it was: the partial copy is still owned by root and goes
      // with it.
      if (!type.clone) {
        throw ScriptError(fmt::format("Cannot copy {}: the component {} cannot be copied", from.DisplayName(),
                                      type.name));
      }
      std::unique_ptr<Component> copy = type.clone(*component);
      copy->type_ = &type;
      copy->object_ = &to;
      remap.Add(component.get(), copy.get());
      pairs.emplace_back(component.get(), copy.get());
      to.components_.push_back(std::move(copy));
    }
    for (auto& child : from.children_) {
      std::unique_ptr<SceneObject> childCopy(new SceneObject(*this, child->name_, nullptr));
      copyInto(*child, SceneObject::LinkChild(std::move(childCopy), &to, nullptr));
    }
  };
  copyInto(source, *root);
  // This needs a pass of its own: a component of the first child may refer to one of the last
  // child, whose copy does not exist until copyInto has returned.
  for (auto& [from, to] : pairs) {
    if (from->type_->remapRefs) from->type_->remapRefs(*to, remap);
  }

  // Place it: under the parent (keeping its local placement) or at the root of the active scene.
  Scene* scene = parent ? parent->object().scene() : activeScene_;
  SceneObject& ref = *root;
  // The scene can be null only when a parent was given, since activeScene_ is set from
  // construction on. The parent is therefore used without a test.
  if (scene == nullptr) {
    // Copying into a template: the copy stays a template.
    SceneObject::LinkChild(std::move(root), &parent->object(), nullptr);
    // Each flag is computed from the parent's, so parents have to be visited before their
    // children.
    ref.VisitHierarchy([](SceneObject& o) {
      o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    });
    ref.transform_.dirty_ = false;
    ref.transform_.Invalidate();
    if (pose != nullptr) ref.transform_.SetPositionAndRotation(pose->position, pose->rotation);
    return ref;
  }
  // Every object must know its scene before activation, because ActivateObjects and
  // ActivateComponent take a null scene for a template and run nothing.
  ref.VisitHierarchy([&](SceneObject& o) { o.scene_ = scene; });
  SceneObject::LinkChild(std::move(root), parent ? &parent->object() : nullptr, scene);
  ref.transform_.dirty_ = false;
  ref.transform_.Invalidate();
  // The pose is in world space, so it is applied after linking, when the parent's transform
  // counts, and before activation, so that Awake already sees the final place.
  if (pose != nullptr) ref.transform_.SetPositionAndRotation(pose->position, pose->rotation);
  // Flags first, for the whole tree, so that Awake sees the final activity of its hierarchy.
  std::vector<SceneObject*> entered;
  entered.reserve(objects);
  ref.VisitHierarchy([&](SceneObject& o) {
    o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    if (o.activeInHierarchy_) entered.push_back(&o);
  });
  ActivateObjects(entered);
  return ref;
}

void Engine::MoveIntoScene(SceneObject& holder, Scene& scene) {
  // Taken from the back (each unlink is then immediate), linked again in file order.
  std::vector<std::unique_ptr<SceneObject>> taken;
  // With children A, B, C, taken becomes C, B, A, and the reverse walk below links them as A, B, C
  // again.
  taken.reserve(holder.children_.size());
  while (!holder.children_.empty()) taken.push_back(SceneObject::UnlinkChild(*holder.children_.back()));
  std::vector<SceneObject*> roots;
  roots.reserve(taken.size());
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    SceneObject& root = SceneObject::LinkChild(std::move(*it), nullptr, &scene);
    root.VisitHierarchy([&](SceneObject& o) { o.scene_ = &scene; });
    root.transform_.dirty_ = false;
    root.transform_.Invalidate();
    roots.push_back(&root);
  }
  // Flags first, for every moved object, so that any Awake can find any active object of the group.
  std::vector<SceneObject*> entered;
  for (SceneObject* root : roots) {
    root->VisitHierarchy([&](SceneObject& o) {
      o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
      if (o.activeInHierarchy_) entered.push_back(&o);
    });
  }
  ActivateObjects(entered);
}

// The flag makes repeated requests in one frame count once, and also keeps ActivateComponent from
// starting a component already on its way out. The queue holds Refs, so an object that dies
// earlier, such as a child destroyed with its parent, is skipped later.
void Engine::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponentDestroy_.emplace_back(&component);
}

// The whole hierarchy moves, even when called on a child. Only ownership and scene pointers
// change: activity and phase lists are left alone and no hooks run. Templates and objects already
// among the survivors are left as they are.
void Engine::DontDestroyOnLoad(SceneObject& object) {
  SceneObject& root = object.transform().Root().object();
  if (root.scene_ == nullptr || root.scene_ == survivors_.get()) return;
  std::unique_ptr<SceneObject> moving = SceneObject::UnlinkChild(root);
  if (moving == nullptr) return;
  Scene* target = survivors_.get();
  moving->VisitHierarchy([&](SceneObject& o) { o.scene_ = target; });
  SceneObject::LinkChild(std::move(moving), nullptr, target);
}

SceneObject* Engine::Find(std::string_view name) const {
  SceneObject* found = nullptr;
  // The walk has no early exit, so later matches are visited but must not replace the first.
  auto search = [&](SceneObject& o) {
    if (found == nullptr && o.name_ == name) found = &o;
  };
  ForEachObject(search, false);
  return found;
}

// ---- Lifecycle -------------------------------------------------------------------------

void Engine::EnterActive(SceneObject& root) {
  // Set the flags of the newly active part first, then run the hooks parents first.
  std::vector<SceneObject*> entered;
  // Stops at an object that is switched off itself or was active already. With a parent on, its
  // child off and a grandchild on, only the parent is entered; the grandchild waits until the
  // child is switched on.
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    const bool active = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    if (!active || o.activeInHierarchy_) return;
    o.activeInHierarchy_ = true;
    entered.push_back(&o);
    for (auto& child : o.children_) mark(*child);
  };
  mark(root);
  // In a template only the flags are kept up to date.
  if (root.scene_ == nullptr) return;
  ActivateObjects(entered);
}

void Engine::ActivateObjects(const std::vector<SceneObject*>& entered) {
  for (SceneObject* o : entered) {
    if (o->scene_ == nullptr) return;  // copied into a template: no lifecycle
    Ref<SceneObject> alive(o);
    // Awake or OnEnable may add components, so the size is read again each round. They may also
    // switch the object off, which ends the loop, or free it, which the Ref reveals before the
    // object is touched again.
    for (size_t i = 0; alive && i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      ActivateComponent(*o->components_[i]);
    }
  }
}

void Engine::LeaveActive(SceneObject& root) {
  std::vector<SceneObject*> left;
  // All flags of the subtree are cleared before any OnDisable runs, so a hook sees the whole
  // subtree as inactive and nothing in it can be activated again by ActivateComponent meanwhile.
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    o.activeInHierarchy_ = false;
    left.push_back(&o);
    for (auto& child : o.children_) mark(*child);
  };
  mark(root);
  if (root.scene_ == nullptr) return;
  for (SceneObject* o : left) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      routines_->StopAll(c);
      DisableComponent(c);
    }
  }
}

// May be called repeatedly: Awake runs once in a component's life, OnEnable once per activation. A
// component that is disabled on an active object still gets its Awake, but no OnEnable until it is
// enabled.
void Engine::ActivateComponent(Component& c) {
  SceneObject& o = *c.object_;
  if (o.scene_ == nullptr || !o.activeInHierarchy_ || c.destroyPending_) return;
  if (!c.awoken_) {
    // Set before the call, so an Awake that switches its own object off and on does not enter
    // Awake again.
    c.awoken_ = true;
    Guarded(c, [&] { c.Awake(); });
  }
  // Tested again because Awake may have disabled the component, deactivated the object or asked
  // for destruction.
  if (c.enabled_ && !c.enabledCalled_ && o.activeInHierarchy_ && !c.destroyPending_) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
  // Set before OnEnable so that a disable from inside the hook is noticed and gets its matching
  // OnDisable.
  c.enabledCalled_ = true;
  Guarded(c, [&] { c.OnEnable(); });
  if (!c.enabledCalled_) return;  // OnEnable disabled it again
  // Until Start has run, the component is in the start list alone and gets no updates. One that is
  // enabled again later skips Start and joins the end of its lists.
  if (!c.started_) {
    c.pendingStart_ = true;
    phases_[kStartPhase]->Add(c);
  } else {
    AddToPhases(c);
  }
}

// Does nothing unless OnEnable was called, which keeps the two hooks paired however many paths
// lead here. Leaving the lists first also takes back a Start still due.
void Engine::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  RemoveFromPhases(c);
  Guarded(c, [&] { c.OnDisable(); });
}

void Engine::AddToPhases(Component& c) {
  const ComponentType& type = *c.type_;
  if (type.Has(kHookFixedUpdate)) phases_[kFixedPhase]->Add(c);
  if (type.Has(kHookUpdate)) phases_[kUpdatePhase]->Add(c);
  if (type.Has(kHookLateUpdate)) phases_[kLatePhase]->Add(c);
}

void Engine::RemoveFromPhases(Component& c) {
  // A component already copied into a RunStarts batch is no longer in the start list; this flag is
  // what makes the batch pass over it.
  c.pendingStart_ = false;
  for (int i = 0; i < kPhaseCount; ++i) phases_[i]->Remove(c);
}

void Engine::RunStarts() {
  // Start may enable or create further components; they start in the same pass.
  while (phases_[kStartPhase]->Size() > 0) {
    std::vector<Component*> batch;
    phases_[kStartPhase]->Walk([&](Component& c) { batch.push_back(&c); });
    // The batch leaves the list before any Start runs. The list then holds just what those calls
    // add, and the outer loop ends when a pass adds nothing.
    for (Component* c : batch) phases_[kStartPhase]->Remove(*c);
    for (Component* c : batch) {
      if (!c->pendingStart_) continue;  // disabled by an earlier Start of this batch
      c->pendingStart_ = false;
      // Set before Start, so a component that disables and enables itself there goes straight to
      // its update lists. The AddToPhases below then finds it listed and changes nothing.
      c->started_ = true;
      Guarded(*c, [&] { c->Start(); });
      if (c->enabledCalled_) AddToPhases(*c);
    }
  }
}

// Each hook is guarded separately, so one that throws does not keep the rest from running. The
// start phase is not walked here; RunStarts handles it.
void Engine::Walk(Phase phase) {
  switch (phase) {
    case kFixedPhase:
      phases_[phase]->Walk([&](Component& c) { Guarded(c, [&] { c.FixedUpdate(); }); });
      break;
    case kUpdatePhase:
      phases_[phase]->Walk([&](Component& c) { Guarded(c, [&] { c.Update(); }); });
      break;
    case kLatePhase:
      phases_[phase]->Walk([&](Component& c) { Guarded(c, [&] { c.LateUpdate(); }); });
      break;
    default:
      break;
  }
}

void Engine::DestroyNow(SceneObject& object) {
  // A snapshot, since the hooks below may change the hierarchy.
  std::vector<SceneObject*> tree;
  object.VisitHierarchy([&](SceneObject& o) { tree.push_back(&o); });
  const bool inScene = object.scene_ != nullptr;
  if (inScene) {
    // Disable everything first, then OnDestroy: nothing in the tree runs after its OnDestroy.
    for (SceneObject* o : tree) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        // Keeps an OnDisable hook further on in the tree from activating this component again.
        c.destroyPending_ = true;
        routines_->StopAll(c);
        DisableComponent(c);
      }
      o->activeInHierarchy_ = false;
    }
    for (SceneObject* o : tree) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        routines_->StopAll(c);  // a routine OnDisable started
        // OnDestroy is paired with Awake: a component whose object was never active gets neither.
        if (c.awoken_) Guarded(c, [&] { c.OnDestroy(); });
      }
    }
  }
  FinishDestroy(object);
}

void Engine::FinishDestroy(SceneObject& object) {
  // Collected afresh, because OnDisable and OnDestroy may have added children. Those get no hooks
  // here, but their routines, list places and Refs are cleared with the others.
  std::vector<SceneObject*> tree;
  object.VisitHierarchy([&](SceneObject& o) { tree.push_back(&o); });
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      routines_->StopAll(*c);
      RemoveFromPhases(*c);
      c->MarkDead();
    }
    o->MarkDead();
  }
  // Unlink and free.
  std::unique_ptr<SceneObject> owned = SceneObject::UnlinkChild(object);
  // Outside a scene load, owned frees the whole tree on return.
  if (retiring_ && owned) Retire(std::move(owned));
}

// For a root R with children A (holding A1) and B, the list receives A1, A, B, R.
void Engine::Retire(std::unique_ptr<SceneObject> root) {
  // One entry per object, so that the freeing can stop anywhere: children before their parent,
  // siblings in order, which frees them in about the order a copy made them.
  for (auto& child : root->children_) Retire(std::move(child));
  root->children_.clear();
  retired_.push_back(std::move(root));
}

void Engine::FreeRetired(size_t maxObjects) {
  // With 4000 objects and 1500 per call, retiredFreed_ goes 1500, 3000, 4000, and then both are
  // reset. Slots are emptied in place, as erasing from the front would shift the rest each frame.
  // Passing the list's size frees everything left.
  const size_t end = std::min(retired_.size(), retiredFreed_ + maxObjects);
  for (; retiredFreed_ < end; ++retiredFreed_) retired_[retiredFreed_].reset();
  if (retiredFreed_ == retired_.size()) {
    retired_.clear();
    retiredFreed_ = 0;
  }
}

void Engine::DestroyComponentNow(Component& c) {
  routines_->StopAll(c);
  DisableComponent(c);
  // OnDisable, and OnDestroy below, may start routines on the component, so they are stopped after
  // each hook.
  routines_->StopAll(c);
  if (c.awoken_ && c.object_->scene_ != nullptr) Guarded(c, [&] { c.OnDestroy(); });
  routines_->StopAll(c);
  RemoveFromPhases(c);
  c.MarkDead();
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  // This frees the component; c must not be used afterwards.
  if (it != list.end()) list.erase(it);
}

void Engine::RunDeferredDestruction() {
  // Hooks run here may call Destroy again, so the loop goes on until both queues are empty. Each
  // queue is moved out before it is walked, because a new request would otherwise grow the vector
  // being iterated.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto components = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : objects) {
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
  }
}

void Engine::BroadcastToActive(uint32_t hook, const std::function<void(Component&)>& call) {
  // Targets are gathered before any call, as a hook may create, destroy or disable objects. The
  // Refs drop those freed meanwhile; one disabled by an earlier call is still notified.
  std::vector<Ref<Component>> targets;
  ForEachObject(
      [&](SceneObject& o) {
        for (auto& c : o.components_) {
          if (c->type_->Has(static_cast<ComponentHook>(hook)) && c->enabledCalled_) targets.emplace_back(c.get());
        }
      },
      false);
  for (auto& ref : targets) {
    if (Component* c = ref.Get()) Guarded(*c, [&] { call(*c); });
  }
}

void Engine::NotifyPause(bool paused) {
  BroadcastToActive(kHookAppPause, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
  BroadcastToActive(kHookAppQuit, [](Component& c) { c.OnApplicationQuit(); });
}

// ---- Scenes ----------------------------------------------------------------------------

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

// The roots are tested again after each destruction, so a root created in this scene by an
// OnDestroy hook is destroyed too.
void Engine::UnloadScene(Scene& scene) {
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  scene.loaded_ = false;
}

// A missing loader, a false result and a std::exception all end as false. Objects the loader had
// already placed stay in the scene.
bool Engine::FillScene(Scene& scene) {
  if (!sceneLoader_) {
    log::Error(fmt::format("Cannot load the scene \"{}\": no scene loader is set", scene.Name()));
    return false;
  }
  try {
    return sceneLoader_(*this, scene);
  } catch (const std::exception& e) {
    log::Error(fmt::format("[SCENE] Loading the scene \"{}\" failed: {}", scene.Name(), e.what()));
    return false;
  }
}

bool Engine::LoadScene(const std::string& name) {
  // Frees leftovers of the previous load first, so that at most one unloaded set of scenes is held
  // in memory.
  FreeRetired(retired_.size());
  for (auto& system : systems_) system->OnScenesUnloading();
  retiring_ = true;
  for (auto& scene : scenes_) UnloadScene(*scene);
  // Runs inside the batch so that requests queued by the unload hooks are finished before systems
  // hear that the scenes are gone. Survivors with a pending Destroy go here as well.
  RunDeferredDestruction();
  retiring_ = false;
  for (auto& system : systems_) system->OnScenesUnloaded();
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(*this, name));
  // Must precede FillScene, since CreateObject without a parent uses the active scene. If filling
  // fails, this scene stays active.
  activeScene_ = scenes_.back().get();
  return FillScene(*activeScene_);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->name_ = name;
  pendingLoads_.push_back(op);
  return op;
}

void Engine::RunSceneLoads() {
  // A load requested while these run waits for the next frame. When several are queued they run in
  // order, each replacing the one before, so the last one remains.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& op : loads) {
    const bool ok = LoadScene(op->name_);
    op->failed_ = !ok;
    op->done_ = true;
  }
}

// ---- The frame loop --------------------------------------------------------------------

void Engine::RunFrame(double realDeltaSeconds) {
  // The negated test also catches NaN, for which every comparison is false. Negative, NaN and
  // infinite times become a frame of zero length.
  if (!(realDeltaSeconds >= 0.0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0.0;
  // The cap limits how many physics steps a long stall can cause. It affects game time alone: the
  // unscaled clocks take the full duration.
  const double capped = std::min(realDeltaSeconds, static_cast<double>(Time::kMaximumDeltaTime));
  const double scaled = capped * static_cast<double>(time_.timeScale_);

  time_.unscaledDeltaTime_ = static_cast<float>(realDeltaSeconds);
  time_.realDeltaTime_ = realDeltaSeconds;
  time_.unscaledTime_ += realDeltaSeconds;
  time_.deltaTime_ = static_cast<float>(scaled);
  time_.gameTime_ += scaled;
  ++time_.frameCount_;
  routines_->BeginFrame(scaled, realDeltaSeconds);

  for (auto& system : systems_) system->OnInput();

  time_.accumulator_ += scaled;
  // The epsilon absorbs rounding: a sum 1e-10 short of a step still runs it, and the resulting
  // -1e-10 is set to 0. At time scale 0 nothing is added, so no step runs, while Update still
  // does.
  while (time_.accumulator_ + kStepEpsilon >= Time::kFixedDeltaTime) {
    time_.accumulator_ -= Time::kFixedDeltaTime;
    if (time_.accumulator_ < 0.0) time_.accumulator_ = 0.0;
    time_.fixedTime_ += Time::kFixedDeltaTime;
    time_.inFixedStep_ = true;
    // Repeated for every step, so that objects made in one step are started before the FixedUpdate
    // of the next.
    RunStarts();
    Walk(kFixedPhase);
    for (auto& system : systems_) system->OnPhysicsStep();
    routines_->ResumePhysicsStep();
    time_.inFixedStep_ = false;
  }

  RunStarts();
  Walk(kUpdatePhase);
  routines_->ResumeFrame();
  for (auto& system : systems_) system->OnTweens();
  Walk(kLatePhase);
  for (auto& system : systems_) system->OnLateUpdate();
  for (auto& system : systems_) system->OnDraw();
  routines_->ResumeEndOfFrame();
  for (auto& system : systems_) system->OnEndOfFrame();
  // Destruction comes before loading, so that a load starts with the queues already worked off.
  // Freeing also precedes it, which puts the first share of a newly unloaded scene into the next
  // frame.
  RunDeferredDestruction();
  FreeRetired(kRetiredFreedPerFrame);
  RunSceneLoads();
  mainThread_.RunPending();
}

// Negative, NaN and infinite values are ignored and the old scale stays. Zero is allowed and stops
// game time. A change made during a frame takes effect in the next, as RunFrame reads the scale
// once at its start.
void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) return;
  timeScale_ = scale;
}

}  // namespace engine
