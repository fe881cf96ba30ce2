#pragma once
// LiteTransform: one prop slot on the end wall's staircase: where the spat prop lands, the
// orientation it turns to in flight and the step (row) it belongs to.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game {

struct LiteTransform {
  glm::vec3 position{0.0f};                          // world position of the slot
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};        // orientation the prop turns to in flight
  int32_t stackLevel = 0;                            // step of the staircase, 0 for the lowest
};

}  // namespace game
