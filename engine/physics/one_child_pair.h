#pragma once
// The narrowphase of a pair where one side or both is a compound shape of exactly one member
// (a body whose only collider sits off the body's origin: a prop's box centred at half its
// height, a ragdoll bone's capsule, a collider on a child object). Bullet's compound algorithms
// would walk child trees, pair caches and per-member algorithm lists for that one member; this
// algorithm puts the member in the compound's place (its shape at the object's pose times the
// member's offset, child index 0) and runs the one algorithm the dispatcher gives for the
// member against the other side, which may itself be the member of a compound of one. The body
// keeps its compound, its centre of mass and its poses; the contact points are those Bullet's
// compound algorithm makes: measured in the objects' frames, carrying the member's child index,
// refreshed before each test, and dropped with the member's algorithm once the member's box
// and the other side's box part.
//
// The member's algorithm is made again when either compound changes (a member added, removed
// or replaced: the compound's revision); a compound that no longer has exactly one member is
// then passed whole to the algorithm the dispatcher gives for it.

class btCollisionAlgorithm;
class btDispatcher;
struct btCollisionObjectWrapper;

namespace engine::detail {

// Whether a pair of these two whole objects gets the algorithm: either side is a compound of
// exactly one member.
bool UsesOneChildPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b);

// Made with the dispatcher's allocator, freed by it like Bullet's own algorithms; the member's
// algorithm (and through it the pair's contact manifold) comes from the same dispatcher's
// findAlgorithm, so that its filters and caps apply to the member as they do to a compound's
// members.
btCollisionAlgorithm* NewOneChildPair(btDispatcher& dispatcher);

}  // namespace engine::detail
