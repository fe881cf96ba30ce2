#pragma once
// Broadphase boxes that reach ahead of a running person's bones. Bullet's tree keeps each
// moving box 5 cm wider than its object; a running person's bone moves about 5 cm a step and
// leaves that within a step or two, and each time the tree is searched for the box's new
// neighbours, across the level's thousands of resting props. A bone moved by its transform
// whose box has left its leaf gets a leaf that also reaches kMoveLeadSteps steps of the move
// ahead, so that the search runs every few steps. A leaf only ever covers more than its object,
// so no pair is missed: the narrowphase decides contact.
// Only jointed bodies (kBitJointed) moved by their transforms lead. Bones that Bullet moves (a
// knocked ragdoll, one the tornado carries) keep Bullet's box: among the props around them,
// longer boxes made more pairs than the searches they saved (counted over the biggest level's
// run, also with boxes of two steps for carried bones), as would a wider box on a prop near the
// tornado's triggers. A running person's volume (a trigger moved by its transform) keeps its
// box too: leading, it saved 1% over the biggest level's first 500 frames, yet the whole run
// took 4% more instructions.

class btCollisionObject;
class btCollisionWorld;
class btVector3;

namespace engine::detail {

inline constexpr float kMoveLeadSteps = 8.0f;

// Updates the broadphase box of `object` after a move of `motion` (world units, one step): the
// box Bullet would give it, and when that has left the object's leaf, a new leaf reaching
// kMoveLeadSteps times `motion` ahead.
void UpdateLeadingBox(btCollisionWorld& world, btCollisionObject& object, const btVector3& motion);

}  // namespace engine::detail
