#pragma once
// PhysicsSettings: what the project decides about physics (content/project.json): gravity, the
// 32 named layers and which layers collide, how long a still body waits before it sleeps and how
// many passes the contact and joint solver makes per step. The app fills it before adding the PhysicsWorld.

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
  // Seconds a dynamic body rests below its sleep threshold before it falls asleep (above 0).
  float sleepDelay = 2.0f;
  // Solver passes per step (1 to 100): fewer are cheaper, more settle stacks and joints stiffer.
  int solverIterations = 10;

  // The index of the named layer, or -1.
  int NameToLayer(std::string_view name) const;
  // Sets both rows; out-of-range layers are ignored.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
};

}  // namespace engine
