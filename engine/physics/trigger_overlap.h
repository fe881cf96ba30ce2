#pragma once
// The narrowphase of a pair with a trigger on one side. A trigger only needs to know whether
// the two shapes overlap, so the pair gets one distance test per convex shape (GJK, never the
// penetration depth) and at most one contact point, in place of Bullet's full contact
// manifold. The point keeps the shape of the manifold the report pass reads: its distance is
// the gap between the shapes (<= 0 when they overlap), it stays while the gap is within the
// manifold's breaking threshold (the same hysteresis as Bullet's points), and its child index
// names the compound member that overlaps.

#include "engine/physics/physics_world.h"

class btCollisionAlgorithm;
class btDispatcher;
class btPersistentManifold;
struct btCollisionObjectWrapper;

namespace engine::detail {

// Whether a pair of these two whole objects gets the trigger overlap test: one is a trigger
// and each side is convex or a compound of convex shapes.
bool UsesTriggerOverlap(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b);

// Made with the dispatcher's allocator, freed by it like Bullet's own algorithms. `shared` is
// a manifold to reuse (null: the algorithm makes its own). Compound members that the world
// filters from the trigger (their layer, an ignored pair) are left out, as Bullet's compound
// algorithm leaves them out through the dispatcher.
btCollisionAlgorithm* NewTriggerOverlap(btDispatcher& dispatcher, btPersistentManifold* shared,
                                        const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
                                        const PhysicsWorld::Impl& world);

}  // namespace engine::detail
