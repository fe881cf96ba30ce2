#pragma once
// MeshData: a triangle mesh on the CPU (positions, normals, texture coordinates, indices) and
// the generators of the built-in shapes. Every built-in shape is centred on the origin and fits
// the unit cube [-0.5, 0.5]^3:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 0.5, height 1 along Y (MakeCapsule builds other proportions)
//   Cylinder  diameter 1, height 1 along Y, capped
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5, capped base
//   Plane     1 x 1 in XZ at y = 0, facing +Y
//   Funnel    a tornado: open, hollow, diameter 1 at the top (y = +0.5) narrowing to 0.2 at
//             the bottom, its rings twisted around Y; u runs around, v runs up
// Triangles wind so that cross(b - a, c - a) points along the outward normal.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/enum_names.h"

namespace engine::render {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t TriangleCount() const { return indices.size() / 3; }
  // The distance from the origin to the farthest vertex.
  float BoundingRadius() const;
};

enum class BuiltinMesh { Box, Sphere, Capsule, Cylinder, Cone, Plane, Funnel };
inline constexpr int kBuiltinMeshCount = 7;
// The names content gives the built-in meshes ("Box", ...; mesh_renderer.h).
std::span<const EnumName<BuiltinMesh>> EnumNames(BuiltinMesh);
std::string_view ToName(BuiltinMesh mesh);

MeshData MakeBuiltinMesh(BuiltinMesh mesh);
// The shape at falling levels of detail, finest first (one level for shapes with no curves).
std::vector<MeshData> MakeBuiltinMeshLevels(BuiltinMesh mesh);

MeshData MakeBox();
MeshData MakeSphere(int segments = 16, int rings = 10);
MeshData MakeCapsule(float radius = 0.25f, float height = 1.0f, int segments = 16, int capRings = 4);
MeshData MakeCylinder(int segments = 16);
MeshData MakeCone(int segments = 16);
MeshData MakePlane(int subdivisions = 1);
// twistDegrees: how far the top ring is turned against the bottom one.
MeshData MakeFunnel(int segments = 32, int rings = 14, float bottomDiameter = 0.2f, float twistDegrees = 100.0f);

// Turns every triangle whose winding disagrees with its vertex normals.
void FixWinding(MeshData& mesh);

}  // namespace engine::render
