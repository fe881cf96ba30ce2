#pragma once
// The narrowphase of a pair where one side or both is a compound shape of exactly one member
// (a body whose only collider sits off the body's origin: a prop's box centred at half its
// height, a ragdoll bone's capsule, a collider on a child object) and the other side is a
// plain shape or another compound of one. Bullet's compound algorithms would walk child trees,
// pair caches and per-member algorithm lists (allocating a stack for the tree walk at every
// test) for that one member; this algorithm puts the member in the compound's place (its shape
// at the object's pose times the member's offset, child index 0) and runs the one algorithm
// the dispatcher gives for the member against the other side, which may itself be the member
// of a compound of one. The body keeps its compound, its centre of mass and its poses.
//
// It takes Bullet's compound algorithms' steps for one member in their order, so that the
// contacts are the same to the bit: the member first against a plain shape; the member's
// points refreshed before the test; the box tree's test, then the world boxes' test, before
// the member's algorithm runs; that algorithm dropped (its manifold with it) once the world
// boxes part, and made again when either compound changes (a member added, removed or
// replaced: the compound's revision). A compound that comes to hold another number of members
// is passed whole to the algorithm the dispatcher gives for it.

#include <cstdint>
#include <vector>

#include <LinearMath/btTransform.h>

class btCollisionAlgorithm;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDispatcher;
struct btCollisionObjectWrapper;

namespace engine::detail {

// Whether a pair of these two whole objects gets the algorithm: one side is a compound of
// exactly one member, the other such a compound too or not a compound.
bool UsesOneChildPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b);

// Each side's pose (a compound of one's member's) and world box, worked out once per object in
// a pass of the narrowphase over the pairs (an object in a heap pairs with half a dozen
// others); outside a pass every question is worked out afresh. Objects are found by their
// index in the world's array.
class MemberPoses {
 public:
  struct Pose {
    const btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;  // the object's shape when worked out
    int revision = 0;                         // a compound's revision then
    uint32_t pass = 0;
    btTransform pose;
    btVector3 lo;
    btVector3 hi;
  };

  // Objects do not move between the two (only the narrowphase runs).
  void BeginPass() {
    ++pass_;
    open_ = true;
  }
  void EndPass() { open_ = false; }

  // `member` is the side's compound of one, or null for a plain shape.
  const Pose& Of(const btCollisionObjectWrapper& side, const btCompoundShape* member);

 private:
  std::vector<Pose> poses_;
  Pose scratch_;
  uint32_t pass_ = 0;
  bool open_ = false;
};

// Made with the dispatcher's allocator, freed by it like Bullet's own algorithms; the member's
// algorithm (and through it the pair's contact manifold) comes from the same dispatcher's
// findAlgorithm, so that its filters and caps apply to the member as they do to a compound's
// members. `poses` outlives the algorithm.
btCollisionAlgorithm* NewOneChildPair(btDispatcher& dispatcher, MemberPoses& poses);

}  // namespace engine::detail
