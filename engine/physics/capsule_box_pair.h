#pragma once
// The narrowphase of a capsule against a box (a ragdoll's limb against the floor or a prop).
// Bullet gives the pair its general convex algorithm: a GJK search each step, and an EPA
// expansion whenever the capsule's core segment reaches into the box, which a limb landing on a
// crate or thrown into a car often does; one point a step, so that a limb lying on the floor
// builds its two supporting points over several steps. This algorithm treats the capsule as
// the spheres along its segment: the end sphere nearer the box (both when the two lie level
// with it, within 5 mm), and the sphere at the segment's point deepest in (or nearest to) the
// box when it lies deeper than both ends (a limb across an edge). Each sphere within the
// contact distance gives one point, measured exactly against the box: a limb lying flat gets
// both its points at once.

class btCollisionAlgorithm;
class btDispatcher;
class btPersistentManifold;
struct btCollisionObjectWrapper;

namespace engine::detail {

// Whether the pair is a capsule and a box, in either order.
bool UsesCapsuleBoxPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b);

// Made with the dispatcher's allocator, freed by it like Bullet's own algorithms. `shared` is
// the manifold of a compound pair this pair is a member pair of (the compound's algorithm then
// refreshes its points), or null: the algorithm makes its own when first needed.
btCollisionAlgorithm* NewCapsuleBoxPair(btDispatcher& dispatcher, btPersistentManifold* shared,
                                        const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b);

}  // namespace engine::detail
