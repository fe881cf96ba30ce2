#pragma once
// ProjectSettings: what project.json sets for the whole game: the 32 physics layers and which
// pairs of them collide, the tags, gravity, the first scene and the UI reference resolution.
// Other modules read it from Content::Project().
//
// JSON form (every key optional):
//   {
//     "firstScene": "Main",
//     "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Prop"],
//     "ignoredCollisions": [["Prop", "Prop"], ["Prop", "EndBlocker"]],
//     "tags": ["Hole"],
//     "gravity": [0, -9.81, 0],
//     "sleepDelay": 2,
//     "solverIterations": 10,
//     "referenceResolution": [1080, 1920]
//   }
// "layers" names layers 0, 1, 2, ... (up to 32; "" leaves one unnamed) and replaces the
// default names; every pair of layers collides unless "ignoredCollisions" lists it. "tags"
// adds to the built-in tags (Untagged, Respawn, Finish, EditorOnly, MainCamera, Player,
// GameController). "sleepDelay" is the seconds a still body waits before it sleeps (above 0),
// "solverIterations" the physics solver's passes per step (1 to 100).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class FieldReader;
class JsonValue;

struct ProjectSettings {
  static constexpr int kLayerCount = 32;

  std::array<std::string, kLayerCount> layers;  // "" for an unnamed layer
  // Bit b of collisionMasks[a] is set when layers a and b collide (kept symmetric).
  std::array<uint32_t, kLayerCount> collisionMasks;
  std::vector<std::string> tags;  // the built-in tags, then the project's
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float sleepDelay = 2.0f;
  int solverIterations = 10;
  std::string firstScene = "Main";
  glm::vec2 referenceResolution{1080.0f, 1920.0f};

  // The defaults: Unity's built-in layer names and tags, every pair of layers colliding.
  ProjectSettings();

  // The layer with that name, or -1.
  int LayerIndex(std::string_view name) const;
  // False for layers outside 0..31.
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  bool HasTag(std::string_view tag) const;
};

// Reads project.json into `out` (which starts from the defaults); faults go to the reader.
bool ReadProjectSettings(FieldReader& reader, const JsonValue& json, ProjectSettings& out);

}  // namespace engine
