// Which colliders may touch, decided per collider: each filters by its own object's layer and
// the layers it excludes, and an ignored pair is exactly those two colliders, also when either
// is one member of a body's compound shape.
//
// A body's broadphase proxy carries every layer of its members (FilterOf), so that a pair
// exists whenever some member could touch the other object. Bullet then makes one contact
// algorithm per pair of shapes and keeps it while their boxes overlap; the world's dispatcher
// (physics_world.cpp) asks ColliderPairFiltered when it makes one for a compound member and
// hands out an empty algorithm for a filtered pair. That costs nothing per step: the question
// is asked when two shapes first come near, never while they stay so. Whole objects (standalone
// colliders, a body's only collider, also one in a compound of one) are filtered by the
// broadphase, for layers and for ignores (PairIgnored: also a whole collider that ignores
// every member of a body), so that an ignored pair never enters the pair cache; the
// dispatcher's needsCollision asks the same for continuous collision, which sweeps past the
// pair cache.
//
// A change (a layer, the matrix, an ignore) drops the algorithms of the pairs concerned, so
// that Bullet makes them again through the filter, and wakes the sides it may move. An ignore
// that makes the pair ignored as a whole removes it from the cache; un-ignoring pairs the two
// again at once when their boxes overlap (the broadphase would not: it pairs boxes only as
// they move), as does a body that gains members.

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/physics/burst_broadphase.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace detail;

ColliderRecord* PhysicsWorld::Impl::WholeCollider(const btCollisionObject& object) const {
  auto* o = static_cast<WorldObject*>(object.getUserPointer());
  if (o == nullptr) return nullptr;
  if (o->kind != WorldObject::Kind::Body) return o->collider;
  const BodyRecord& body = *o->body;
  // A single member off the body's origin sits in a compound of one: still the whole object.
  return body.solids.size() == 1 ? body.solids[0] : nullptr;
}

ColliderRecord* PhysicsWorld::Impl::ColliderOfSide(const btCollisionObject& object, int childIndex) const {
  auto* o = static_cast<WorldObject*>(object.getUserPointer());
  if (o == nullptr) return nullptr;
  if (o->kind == WorldObject::Kind::Body && childIndex >= 0) {
    const auto& solids = o->body->solids;
    const auto index = static_cast<size_t>(childIndex);
    return index < solids.size() && solids[index]->childIndex == childIndex ? solids[index] : nullptr;
  }
  return WholeCollider(object);
}

bool PhysicsWorld::Impl::PairIgnored(const btCollisionObject& a, const btCollisionObject& b) const {
  if ((a.getUserIndex() & b.getUserIndex() & kBitIgnores) == 0) return false;
  const ColliderRecord* ca = WholeCollider(a);
  const ColliderRecord* cb = WholeCollider(b);
  auto ignores = [](const ColliderRecord& c, const ColliderRecord* other) {
    return std::find(c.ignored.begin(), c.ignored.end(), other) != c.ignored.end();
  };
  // The shorter list: a person's volume ignores a dozen bones, each bone only the volume.
  if (ca != nullptr && cb != nullptr) {
    return ca->ignored.size() <= cb->ignored.size() ? ignores(*ca, cb) : ignores(*cb, ca);
  }
  // A whole collider and a body of several members (a person's bones gathered on one body
  // once the joints go): ignored when it ignores every member.
  const ColliderRecord* whole = ca != nullptr ? ca : cb;
  const auto* many = static_cast<const WorldObject*>((ca != nullptr ? b : a).getUserPointer());
  if (whole == nullptr || many == nullptr || many->kind != WorldObject::Kind::Body) return false;
  const std::vector<ColliderRecord*>& solids = many->body->solids;
  if (solids.empty() || whole->ignored.size() < solids.size()) return false;
  for (const ColliderRecord* member : solids) {
    if (!ignores(*whole, member)) return false;
  }
  return true;
}

bool PhysicsWorld::Impl::ColliderPairFiltered(const ColliderRecord& a, const ColliderRecord& b) const {
  const int la = std::clamp(a.component->object().Layer(), 0, kLayerCount - 1);
  const int lb = std::clamp(b.component->object().Layer(), 0, kLayerCount - 1);
  if (!settings.LayersCollide(la, lb) || !settings.LayersCollide(lb, la)) return true;
  if (((a.excludeMask >> lb) & 1u) != 0 || ((b.excludeMask >> la) & 1u) != 0) return true;
  return std::find(a.ignored.begin(), a.ignored.end(), &b) != a.ignored.end();
}

uint32_t PhysicsWorld::Impl::ExcludeMaskOf(const Collider& collider) const {
  uint32_t mask = 0;
  for (const std::string& name : collider.ExcludeLayers()) {
    const int layer = settings.NameToLayer(name);
    if (layer < 0) {
      log::Error(Format("[PHYSICS] {0} excludes the layer \"{1}\", which the project does not define", collider, name),
                 &collider);
      continue;
    }
    mask |= 1u << static_cast<uint32_t>(layer);
  }
  return mask;
}

void PhysicsWorld::Impl::UpdateIgnoreBit(WorldObject& object) {
  if (object.object == nullptr) return;
  bool ignores = false;
  if (object.kind == WorldObject::Kind::Body) {
    for (const ColliderRecord* c : object.body->solids) ignores = ignores || !c->ignored.empty();
  } else {
    ignores = !object.collider->ignored.empty();
  }
  const int bits = object.object->getUserIndex();
  object.object->setUserIndex(ignores ? bits | kBitIgnores : bits & ~kBitIgnores);
}

void PhysicsWorld::Impl::IgnoreChanged(ColliderRecord& a, ColliderRecord& b, bool pairAgain) {
  WorldObject* oa = ObjectOf(a);
  WorldObject* ob = ObjectOf(b);
  if (oa != nullptr) UpdateIgnoreBit(*oa);
  if (ob != nullptr) UpdateIgnoreBit(*ob);
  if (oa == nullptr || ob == nullptr || oa == ob) return;
  // The pair's algorithms and contact points outlive the change in Bullet: drop them, so that a
  // touching pair separates at once and an un-ignored one is paired afresh. An ignored pair of
  // whole objects leaves the cache (the filter keeps it out from now on); one of compound
  // members stays, its member pairs filtered as Bullet makes them again.
  if (oa->inWorld && ob->inWorld && !Released()) {
    btOverlappingPairCache* pairs = broadphase->getOverlappingPairCache();
    btBroadphaseProxy* pa = oa->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = ob->object->getBroadphaseHandle();
    if (btBroadphasePair* pair = pairs->findPair(pa, pb)) {
      if (PairIgnored(*oa->object, *ob->object)) {
        pairs->removeOverlappingPair(pa, pb, dispatcher.get());
      } else {
        pairs->cleanOverlappingPair(*pair, dispatcher.get());
      }
    } else if (pairAgain) {
      const auto* da = static_cast<const btDbvtProxy*>(pa);
      const auto* db = static_cast<const btDbvtProxy*>(pb);
      // Through the pair filter, which may still keep the pair out (layers, resting solids).
      if (da->leaf != nullptr && db->leaf != nullptr && Intersect(da->leaf->volume, db->leaf->volume)) {
        pairs->addOverlappingPair(pa, pb);
      }
    }
  }
  // An ignore wakes the dynamic sides, which may fall or slide apart now; a kinematic, static or
  // trigger side at rest stays asleep (nothing of it changes). Pairing again wakes both, so that
  // the pair is tested at the next step.
  for (WorldObject* o : {oa, ob}) {
    if (pairAgain || (o->kind == WorldObject::Kind::Body && !o->body->component->IsKinematic())) WakeObject(*o);
  }
}

void PhysicsWorld::Impl::PairWithNeighbours(WorldObject& object) {
  if (!object.inWorld || Released()) return;
  // The broadphase makes pairs only when a box moves; a body that turns dynamic in place has
  // not moved, so its box is tested against both trees here (through the pair filter).
  struct Visit final : btDbvt::ICollide {
    btOverlappingPairCache* pairs = nullptr;
    btDbvtProxy* self = nullptr;
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btDbvtProxy*>(leaf->data);
      if (other != self) pairs->addOverlappingPair(self, other);
    }
  } visit;
  visit.pairs = broadphase->getOverlappingPairCache();
  visit.self = static_cast<btDbvtProxy*>(object.object->getBroadphaseHandle());
  if (visit.self == nullptr || visit.self->leaf == nullptr) return;
  const btDbvtVolume volume = visit.self->leaf->volume;
  for (btDbvt& set : broadphase->m_sets) set.collideTV(set.m_root, volume, visit);
}

void PhysicsWorld::Impl::WakePartners(WorldObject& object, bool dropContacts) {
  if (!object.inWorld || Released()) return;
  struct Visit final : btOverlapCallback {
    PhysicsWorld::Impl* impl = nullptr;
    btBroadphaseProxy* self = nullptr;
    bool drop = false;
    bool processOverlap(btBroadphasePair& pair) override {
      if (pair.m_pProxy0 != self && pair.m_pProxy1 != self) return false;
      btBroadphaseProxy* other = pair.m_pProxy0 == self ? pair.m_pProxy1 : pair.m_pProxy0;
      const auto* object = static_cast<const btCollisionObject*>(other->m_clientObject);
      if (auto* partner = static_cast<WorldObject*>(object->getUserPointer())) impl->WakeObject(*partner);
      if (drop) impl->broadphase->getOverlappingPairCache()->cleanOverlappingPair(pair, impl->dispatcher.get());
      return false;
    }
  } visit;
  visit.impl = this;
  visit.self = object.object->getBroadphaseHandle();
  visit.drop = dropContacts;
  broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&visit, dispatcher.get());
}

}  // namespace engine
