// Trigger-enter and contact-began reports: found in one pass over Bullet's contact manifolds
// after the step, delivered afterwards from a buffer.
//
// Pairs are keyed by the ids the two Bullet objects got when they entered the world. An id is
// never reused, so a destroyed object leaves nothing behind that a new object at the same
// address could match: last step's set needs no purge.
//
// Hysteresis: a pair begins when one of its points penetrates (distance <= 0) and stays begun
// while any of its manifolds keeps a point (Bullet drops a point once the surfaces are about
// 1 cm apart). Compound children have a manifold each; the key merges them into one report.

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace detail;

namespace {

bool WantsOnObject(const SceneObject& object, ComponentHook hook) {
  for (auto& component : object.Components()) {
    if (component->Type().Has(hook)) return true;
  }
  return false;
}

bool Wants(const Collider& collider, const Rigidbody* body, ComponentHook hook) {
  if (WantsOnObject(collider.object(), hook)) return true;
  return body != nullptr && &body->object() != &collider.object() && WantsOnObject(body->object(), hook);
}

Rigidbody* BodyOf(const WorldObject& object) { return object.body != nullptr ? object.body->component : nullptr; }

}  // namespace

Collider* PhysicsWorld::Impl::ColliderOf(const WorldObject& object, int childIndex) const {
  if (object.kind != WorldObject::Kind::Body) return object.collider->component;
  const BodyRecord& body = *object.body;
  if (body.solids.empty()) return nullptr;
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < body.solids.size() && body.solids[0]->childIndex >= 0) {
    return body.solids[static_cast<size_t>(childIndex)]->component;
  }
  return body.solids[0]->component;
}

void PhysicsWorld::Impl::FindReports() {
  currentPairs.Clear();
  // The touching pairs first, then their lookups, each fetched a few pairs ahead: the sets are
  // cold after the step, and a lookup waits on memory, not on work.
  touching.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;  // boxes overlap, shapes do not: the usual case
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // A solid pair whose dynamic side turned kinematic keeps stale points: it is not touching.
    if (((a->getUserIndex() | b->getUserIndex()) & (kBitTrigger | kBitDynamic)) == 0) continue;
    touching.emplace_back(m, PairSet::Key(static_cast<uint32_t>(a->getUserIndex3()), static_cast<uint32_t>(b->getUserIndex3())));
  }
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < touching.size(); ++k) {
    if (k + kAhead < touching.size()) {
      previousPairs.Prefetch(touching[k + kAhead].second);
      currentPairs.Prefetch(touching[k + kAhead].second);
    }
    btPersistentManifold* m = touching[k].first;
    const uint64_t key = touching[k].second;
    const int count = m->getNumContacts();
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // A pair begun before stays begun (a merged compound child inserts nothing new).
    if (previousPairs.Contains(key)) {
      currentPairs.Insert(key);
      continue;
    }
    if (currentPairs.Contains(key)) continue;
    bool penetrating = false;
    for (int j = 0; j < count && !penetrating; ++j) penetrating = m->getContactPoint(j).getDistance() <= 0;
    if (!penetrating) continue;
    currentPairs.Insert(key);

    const auto& oa = *static_cast<const WorldObject*>(a->getUserPointer());
    const auto& ob = *static_cast<const WorldObject*>(b->getUserPointer());
    const bool trigger = ((a->getUserIndex() | b->getUserIndex()) & kBitTrigger) != 0;
    const btManifoldPoint& first = m->getContactPoint(0);
    Collider* ca = ColliderOf(oa, first.m_index0);
    Collider* cb = ColliderOf(ob, first.m_index1);
    if (ca == nullptr || cb == nullptr) continue;
    Rigidbody* ba = BodyOf(oa);
    Rigidbody* bb = BodyOf(ob);
    const ComponentHook hook = trigger ? kHookTriggerEnter : kHookCollisionEnter;
    if (!Wants(*ca, ba, hook) && !Wants(*cb, bb, hook)) continue;

    PendingReport& report = reports.emplace_back();
    report.trigger = trigger;
    report.colliderA = ca;
    report.colliderB = cb;
    report.bodyA = ba;
    report.bodyB = bb;
    if (trigger) continue;
    report.velocityA = oa.kind == WorldObject::Kind::Body ? oa.body->stepVelocity : glm::vec3(0.0f);
    report.velocityB = ob.kind == WorldObject::Kind::Body ? ob.body->stepVelocity : glm::vec3(0.0f);
    report.points.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ContactPoint& point = report.points.emplace_back();
      point.point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
      point.normal = ToGlm(p.m_normalWorldOnB);
      point.separation = p.getDistance();
      point.thisCollider = ColliderOf(oa, p.m_index0);
      point.otherCollider = ColliderOf(ob, p.m_index1);
    }
  }
  previousPairs.Swap(currentPairs);
}

namespace {

// Both colliders must still take part when their turn comes: an earlier report may have
// disabled, deactivated or destroyed either of them.
bool StillValid(const Ref<Collider>& self, const Ref<Collider>& other) {
  const Collider* s = self.Get();
  const Collider* o = other.Get();
  return s != nullptr && o != nullptr && s->IsActiveAndEnabled() && o->IsActiveAndEnabled();
}

void DeliverTo(SceneObject& object, const PendingReport& report, const Ref<Collider>& self, const Ref<Collider>& other,
               const Collision* collision) {
  const ComponentHook hook = report.trigger ? kHookTriggerEnter : kHookCollisionEnter;
  std::vector<Ref<Component>> targets;
  for (auto& component : object.Components()) {
    if (component->Type().Has(hook) && component->IsActiveAndEnabled()) targets.emplace_back(component.get());
  }
  for (auto& ref : targets) {
    Component* component = ref.Get();
    if (component == nullptr || !component->IsActiveAndEnabled() || !StillValid(self, other)) continue;
    component->engine().Guarded(*component, [&] {
      if (report.trigger) {
        component->OnTriggerEnter(*other.Get());
      } else {
        component->OnCollisionEnter(*collision);
      }
    });
  }
}

void DeliverSide(const PendingReport& report, bool sideA) {
  const Ref<Collider>& self = sideA ? report.colliderA : report.colliderB;
  const Ref<Collider>& other = sideA ? report.colliderB : report.colliderA;
  if (!StillValid(self, other)) return;
  Collision collision;
  if (!report.trigger) {
    collision.collider = other;
    collision.rigidbody = sideA ? report.bodyB : report.bodyA;
    collision.relativeVelocity = sideA ? report.velocityB - report.velocityA : report.velocityA - report.velocityB;
    collision.contacts = report.points;
    if (!sideA) {
      for (ContactPoint& p : collision.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
      }
    }
  }
  // The collider's own object, then its body's object where that differs; the body's object is
  // looked up now, in case an earlier report changed the hierarchy.
  Ref<SceneObject> own(&self->object());
  const Ref<Rigidbody>& body = sideA ? report.bodyA : report.bodyB;
  Ref<SceneObject> bodyObject = body ? Ref<SceneObject>(&body->object()) : Ref<SceneObject>();
  if (own) DeliverTo(*own, report, self, other, &collision);
  if (bodyObject && bodyObject.Get() != own.Get() && StillValid(self, other)) {
    DeliverTo(*bodyObject, report, self, other, &collision);
  }
}

}  // namespace

void PhysicsWorld::Impl::DeliverReports() {
  if (reports.empty()) return;
  std::vector<PendingReport> pending;
  pending.swap(reports);
  for (const PendingReport& report : pending) {
    DeliverSide(report, true);
    DeliverSide(report, false);
  }
}

}  // namespace engine
