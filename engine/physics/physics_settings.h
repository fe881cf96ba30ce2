#pragma once
// PhysicsSettings: what the project decides about physics (content/project.json): gravity, the
// 32 named layers and which layers collide. The app fills it before adding the PhysicsWorld.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct PhysicsSettings {
  PhysicsSettings();

  // World gravity in m/s^2; every body with its gravity flag set falls with it.
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Layer names by index; an empty name marks an unused layer. Layer 0 is "Default".
  std::array<std::string, kLayerCount> layerNames;
  // Row i: bit j set when layer i collides with layer j. A pair collides only when both rows
  // allow it, so an asymmetric matrix behaves as its symmetric AND.
  std::array<uint32_t, kLayerCount> collisionMatrix;

  // The index of the named layer, or -1.
  int NameToLayer(std::string_view name) const;
  // Sets both rows; out-of-range layers are ignored.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
};

}  // namespace engine
