#pragma once
// What a caller hands the renderer each frame: mesh instances and world-space text labels.
// Items live for one frame; submit them again every frame.

#include <cstdint>
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/text_style.h"

namespace engine::render {

// A mesh registered with the renderer (built in or added). Default-constructed: no mesh. The
// generation tells a removed mesh's id from the id of a later mesh in the same slot.
struct MeshId {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;
  bool IsValid() const { return index != std::numeric_limits<std::uint32_t>::max(); }
  explicit operator bool() const { return IsValid(); }
  friend bool operator==(MeshId, MeshId) = default;
};

// One mesh instance. An alpha below 1 makes it transparent: blended, drawn after every opaque
// item, back to front within its mesh.
struct DrawItem {
  MeshId mesh;
  glm::mat4 model{1.0f};     // local to world
  glm::vec4 color{1.0f};     // main colour, RGBA in [0, 1]
  bool castShadow = true;    // a blob shadow on the ground plane under it
};

// Text on a quad in the world. The text lies in the label's local XY plane, reads along +X with
// +Y up, and faces a camera looking along the label's +Z (its front is its -Z side).
struct WorldLabel {
  std::string text;
  glm::mat4 transform{1.0f};  // label space to world
  float lineHeight = 1.0f;    // world height of one line of text
  TextStyle style;            // pixelSize sets the texture's resolution, not the world size
  // Which point of the text block sits at the label's origin.
  TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine::render
