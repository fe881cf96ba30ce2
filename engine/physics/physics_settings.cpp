/*
 * Keeps layer names and a 32-by-32 bit matrix of colliding layers. SetLayerCollision writes a pair
 * into both rows and LayersCollide wants both bits, so rows copied in directly still give one
 * answer for either argument order.
 */
#include "engine/physics/physics_settings.h"

namespace engine {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

PhysicsSettings::PhysicsSettings() {
  layerNames[0] = "Default";
  collisionMatrix.fill(kAllLayers);
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
  // Unused layers have empty names, so an empty query would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (layerNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) return;
  // SetLayerCollision(2, 5, false) clears 0x20 in row 2 and 0x4 in row 5.
  auto set = [&](int row, int bit) {
    uint32_t& mask = collisionMatrix[static_cast<size_t>(row)];
    const uint32_t flag = 1u << static_cast<uint32_t>(bit);
    mask = collide ? (mask | flag) : (mask & ~flag);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
  if (!InRange(a) || !InRange(b)) return false;
  const uint32_t rowA = collisionMatrix[static_cast<size_t>(a)];
  const uint32_t rowB = collisionMatrix[static_cast<size_t>(b)];
  return (rowA & (1u << static_cast<uint32_t>(b))) != 0 && (rowB & (1u << static_cast<uint32_t>(a))) != 0;
}

}  // namespace engine
