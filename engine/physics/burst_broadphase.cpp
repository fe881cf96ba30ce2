/*
 * Runs Bullet's pair search first, since it reads the deferral flag cleared afterwards.
 */
#include "engine/physics/burst_broadphase.h"

namespace engine::detail {

void BurstBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  m_deferedcollide = false;
  additions_ = 0;
}

}  // namespace engine::detail
