#include "engine/physics/capsule_box_pair.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

namespace {

bool IsCapsule(const btCollisionObjectWrapper& side) {
  return side.getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
}
bool IsBox(const btCollisionObjectWrapper& side) {
  return side.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

// How far a point lies outside the box of half extents h (negative inside: minus the depth
// to the nearest face); in the box's own space.
btScalar SignedDistance(const btVector3& p, const btVector3& h) {
  const btVector3 out(std::abs(p.x()) - h.x(), std::abs(p.y()) - h.y(), std::abs(p.z()) - h.z());
  const btScalar inside = std::min(std::max(out.x(), std::max(out.y(), out.z())), btScalar(0));
  const btVector3 beyond(std::max(out.x(), btScalar(0)), std::max(out.y(), btScalar(0)), std::max(out.z(), btScalar(0)));
  return beyond.length() + inside;
}

// The nearest point of the box's surface to p and the surface's outward normal there, in the
// box's space; returns the signed distance of p.
btScalar NearestOnSurface(const btVector3& p, const btVector3& h, btVector3& point, btVector3& normal) {
  const btVector3 clamped(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
  const btVector3 away = p - clamped;
  const btScalar distance2 = away.length2();
  if (distance2 > SIMD_EPSILON * SIMD_EPSILON) {
    const btScalar distance = btSqrt(distance2);
    point = clamped;
    normal = away / distance;
    return distance;
  }
  // Inside (or on the surface): out through the nearest face.
  int axis = 0;
  btScalar depth = h.x() - std::abs(p.x());
  for (int i = 1; i < 3; ++i) {
    const btScalar d = h[i] - std::abs(p[i]);
    if (d < depth) {
      depth = d;
      axis = i;
    }
  }
  const btScalar sign = p[axis] < 0 ? btScalar(-1) : btScalar(1);
  point = p;
  point[axis] = sign * h[axis];
  normal = btVector3(0, 0, 0);
  normal[axis] = sign;
  return -depth;
}

// Which side of the box a point lies on along each axis (-1, 0 within the slab, +1), packed.
int Region(const btVector3& p, const btVector3& h) {
  int code = 0;
  for (int i = 0; i < 3; ++i) code = code * 3 + (p[i] > h[i] ? 2 : p[i] < -h[i] ? 0 : 1);
  return code;
}

// True for the region straight out from one face: outside along one axis, within the other two.
bool FaceRegion(int code) {
  int outside = 0;
  for (int i = 0; i < 3; ++i, code /= 3) outside += code % 3 != 1 ? 1 : 0;
  return outside == 1;
}

class CapsuleBoxPair final : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxPair(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper& a,
                 const btCollisionObjectWrapper& b)
      : btActivatingCollisionAlgorithm(info, &a, &b), manifold_(info.m_manifold) {}
  CapsuleBoxPair(const CapsuleBoxPair&) = delete;
  CapsuleBoxPair& operator=(const CapsuleBoxPair&) = delete;
  ~CapsuleBoxPair() override {
    if (ownManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    const bool capsuleFirst = IsCapsule(*a);
    const btCollisionObjectWrapper& capsuleSide = capsuleFirst ? *a : *b;
    const btCollisionObjectWrapper& boxSide = capsuleFirst ? *b : *a;
    if (manifold_ == nullptr) {
      manifold_ = m_dispatcher->getNewManifold(capsuleSide.getCollisionObject(), boxSide.getCollisionObject());
      ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    // A point is reported on the manifold's second body with the normal toward its first,
    // whichever order the pair comes in: the box's when the capsule comes first (always so
    // for a manifold of its own).
    const bool capsuleLeads = manifold_->getBody0() == capsuleSide.getCollisionObject();

    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleSide.getCollisionShape());
    const auto& box = static_cast<const btBoxShape&>(*boxSide.getCollisionShape());
    const btTransform& boxPose = boxSide.getWorldTransform();
    const btTransform toBox = boxPose.inverseTimes(capsuleSide.getWorldTransform());
    btVector3 tip(0, 0, 0);
    tip[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 start = toBox(-tip);
    const btVector3 end = toBox(tip);
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btScalar radius = capsule.getRadius();
    const btScalar reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;

    const btScalar atStart = SignedDistance(start, h);
    const btScalar atEnd = SignedDistance(end, h);
    // The nearer end touches; the farther one too when the capsule lies level with the face
    // (a point under a raised end, against its joint, kept a bent forearm rocking).
    if (atStart <= atEnd + kLevel) Touch(start, h, radius, reach, boxPose, capsuleLeads, *result);
    if (atEnd <= atStart + kLevel) Touch(end, h, radius, reach, boxPose, capsuleLeads, *result);
    // No inner point comes nearer than both ends when the segment lies straight out from one
    // face (the distance is linear there: a limb lying on the floor or on a crate's top), nor
    // when every point of it is out of reach (the distance changes no faster than along the
    // segment). Otherwise the distance along the segment is convex: a golden-section search
    // finds its least, which counts when clearly below both ends' (a limb across an edge).
    const btScalar nearestEnd = std::min(atStart, atEnd);
    const int region = Region(start, h);
    const bool flat = region == Region(end, h) && FaceRegion(region);
    const bool far = nearestEnd - radius > reach + (end - start).length() * btScalar(0.5);
    if (!flat && !far) {
      btScalar t = 0;
      if (DeepestAlong(start, end, h, t) < nearestEnd - kDeeper) {
        Touch(start.lerp(end, t), h, radius, reach, boxPose, capsuleLeads, *result);
      }
    }
    if (ownManifold_) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ != nullptr && ownManifold_) manifolds.push_back(manifold_);
  }

 private:
  // The least signed distance to the box along the segment, and where (t from 0 to 1).
  static btScalar DeepestAlong(const btVector3& start, const btVector3& end, const btVector3& h, btScalar& t) {
    constexpr btScalar kGolden = btScalar(0.6180339887);
    btScalar lo = 0;
    btScalar hi = 1;
    btScalar t1 = hi - kGolden * (hi - lo);
    btScalar t2 = lo + kGolden * (hi - lo);
    btScalar d1 = SignedDistance(start.lerp(end, t1), h);
    btScalar d2 = SignedDistance(start.lerp(end, t2), h);
    for (int i = 0; i < kSearchSteps; ++i) {
      if (d1 < d2) {
        hi = t2;
        t2 = t1;
        d2 = d1;
        t1 = hi - kGolden * (hi - lo);
        d1 = SignedDistance(start.lerp(end, t1), h);
      } else {
        lo = t1;
        t1 = t2;
        d1 = d2;
        t2 = lo + kGolden * (hi - lo);
        d2 = SignedDistance(start.lerp(end, t2), h);
      }
    }
    t = d1 < d2 ? t1 : t2;
    return std::min(d1, d2);
  }

  static constexpr int kSearchSteps = 16;           // to the segment's length times 0.618^16: under 0.05 %
  static constexpr btScalar kDeeper = btScalar(1e-3);  // m
  static constexpr btScalar kLevel = btScalar(5e-3);   // m: both ends this near count as level

  // The sphere of the capsule at `centre` (box space) against the box: one point when within
  // reach, on the box's surface with the normal from the box toward the capsule, or on the
  // sphere with the normal reversed when the box leads the manifold.
  static void Touch(const btVector3& centre, const btVector3& h, btScalar radius, btScalar reach,
                    const btTransform& boxPose, bool capsuleLeads, btManifoldResult& result) {
    btVector3 point;
    btVector3 normal;
    const btScalar distance = NearestOnSurface(centre, h, point, normal) - radius;
    if (distance > reach) return;
    const btVector3 worldNormal = boxPose.getBasis() * normal;
    const btVector3 onBox = boxPose(point);
    if (capsuleLeads) {
      result.addContactPoint(worldNormal, onBox, distance);
    } else {
      result.addContactPoint(-worldNormal, onBox + worldNormal * distance, distance);
    }
  }

  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
};

static_assert(sizeof(CapsuleBoxPair) <= sizeof(btCompoundCollisionAlgorithm));

}  // namespace

bool UsesCapsuleBoxPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  return (IsCapsule(a) && IsBox(b)) || (IsBox(a) && IsCapsule(b));
}

btCollisionAlgorithm* NewCapsuleBoxPair(btDispatcher& dispatcher, btPersistentManifold* shared,
                                        const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  btCollisionAlgorithmConstructionInfo info;
  info.m_dispatcher1 = &dispatcher;
  info.m_manifold = shared;
  return new (dispatcher.allocateCollisionAlgorithm(sizeof(CapsuleBoxPair))) CapsuleBoxPair(info, a, b);
}

}  // namespace engine::detail
