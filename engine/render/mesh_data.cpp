/*
 * Builds the vertices and triangles of the built-in shapes and maps those shapes to their names.
 * Sphere, capsule, cylinder and cone describe a profile that Lathe turns around Y, with Disc
 * closing flat ends; box, plane and funnel write their vertices directly. No generator has to get
 * its index order right: each one stores positions and outward normals first, adds triangles
 * through AddTriangle, which drops collapsed ones, and ends with FixWinding, which turns triangles
 * to agree with the normals. A new generator must keep that order, because AddTriangle reads
 * positions already in the mesh.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace engine::render {
namespace {

// One point of a profile turned around the Y axis: its radius and height, and the normal's
// radial and vertical parts.
struct ProfilePoint {
  float radius;
  float y;
  // The two normal parts need not form a unit vector, since Lathe normalizes them, but they must
  // not both be zero.
  float normalRadial;
  float normalY;
};

std::uint32_t Index(std::size_t i) { return static_cast<std::uint32_t>(i); }

// The cross product's length is twice the triangle's area. Dropping near-zero ones here lets
// callers emit two triangles for every grid cell with no special case where a ring shrinks to a
// point.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const glm::vec3& pa = mesh.vertices[a].position;
  const glm::vec3& pb = mesh.vertices[b].position;
  const glm::vec3& pc = mesh.vertices[c].position;
  // Triangles collapsed at a pole cover nothing.
  if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) return;
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Turns a profile around Y; ring i of the profile gets v = i / (n - 1). twistRadians turns each
// ring by that much times its v.
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments, float twistRadians = 0.0f) {
  const std::size_t base = mesh.vertices.size();
  // The first and last columns share a position but carry u = 0 and u = 1, so a texture closes
  // without running backwards across the seam: 16 segments give 17 columns.
  const std::size_t columns = static_cast<std::size_t>(segments) + 1;
  // A profile needs at least two points; with one, v would be 0 / 0.
  const float last = static_cast<float>(profile.size() - 1);
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    const float v = static_cast<float>(i) / last;
    for (std::size_t j = 0; j < columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>() + twistRadians * v;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      mesh.vertices.push_back({{p.radius * c, p.y, p.radius * s},
                               glm::normalize(glm::vec3(p.normalRadial * c, p.normalY, p.normalRadial * s)),
                               {u, v}});
    }
  }
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(segments); ++j) {
      // a and b are neighbours on ring i, c and d the matching points on the next ring. base skips
      // vertices the mesh held before this call.
      const std::uint32_t a = Index(base + i * columns + j);
      const std::uint32_t b = a + 1;
      const std::uint32_t c = Index(base + (i + 1) * columns + j);
      const std::uint32_t d = c + 1;
      AddTriangle(mesh, a, c, b);
      AddTriangle(mesh, b, c, d);
    }
  }
}

// A flat disc at height y facing up (normalY = 1) or down (-1).
void Disc(MeshData& mesh, float y, float radius, float normalY, int segments) {
  const std::uint32_t centre = Index(mesh.vertices.size());
  mesh.vertices.push_back({{0.0f, y, 0.0f}, {0.0f, normalY, 0.0f}, {0.5f, 0.5f}});
  for (int j = 0; j <= segments; ++j) {
    const float angle = static_cast<float>(j) / static_cast<float>(segments) * glm::two_pi<float>();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    mesh.vertices.push_back({{radius * c, y, radius * s}, {0.0f, normalY, 0.0f}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
  }
  for (int j = 0; j < segments; ++j) {
    // Rim vertex j sits at centre + 1 + j. In this order the face points down, so an upward disc
    // relies on FixWinding to turn it.
    AddTriangle(mesh, centre, centre + 1 + Index(static_cast<std::size_t>(j)), centre + 2 + Index(static_cast<std::size_t>(j)));
  }
}

// A hemisphere's rings from the equator (excluded) towards a pole, shifted to yOffset.
void AddHemisphere(std::vector<ProfilePoint>& profile, float radius, float yOffset, int rings, bool top) {
  for (int i = 1; i <= rings; ++i) {
    // Four rings give latitudes of 22.5, 45, 67.5 and 90 degrees. The last is set exactly below,
    // as the cosine of a rounded half pi is not quite 0.
    const float latitude = static_cast<float>(i) / static_cast<float>(rings) * glm::half_pi<float>();
    const bool pole = i == rings;
    const float c = pole ? 0.0f : std::cos(latitude);
    const float s = (pole ? 1.0f : std::sin(latitude)) * (top ? 1.0f : -1.0f);
    profile.push_back({radius * c, yOffset + radius * s, c, s});
  }
}

}  // namespace

float MeshData::BoundingRadius() const {
  float radius = 0.0f;
  // Measured from the origin, not from the mesh's own middle: the box gives sqrt(0.75), about
  // 0.866. An empty mesh gives 0.
  for (const Vertex& v : vertices) radius = std::max(radius, glm::length(v.position));
  return radius;
}

namespace {
constexpr EnumName<BuiltinMesh> kMeshNames[] = {
    {BuiltinMesh::Box, "Box"},           {BuiltinMesh::Sphere, "Sphere"}, {BuiltinMesh::Capsule, "Capsule"},
    {BuiltinMesh::Cylinder, "Cylinder"}, {BuiltinMesh::Cone, "Cone"},     {BuiltinMesh::Plane, "Plane"},
    {BuiltinMesh::Funnel, "Funnel"},
};
// Stops the build when the table and kBuiltinMeshCount disagree, so a new shape needs its name and
// the count changed together.
static_assert(std::size(kMeshNames) == kBuiltinMeshCount);
}  // namespace

// The argument's value is ignored; its type alone picks this overload.
std::span<const EnumName<BuiltinMesh>> EnumNames(BuiltinMesh) { return kMeshNames; }

std::string_view ToName(BuiltinMesh mesh) { return FindEnumName(mesh).value_or("?"); }

MeshData MakeBuiltinMesh(BuiltinMesh mesh) {
  switch (mesh) {
    case BuiltinMesh::Box: return MakeBox();
    case BuiltinMesh::Sphere: return MakeSphere();
    case BuiltinMesh::Capsule: return MakeCapsule();
    case BuiltinMesh::Cylinder: return MakeCylinder();
    case BuiltinMesh::Cone: return MakeCone();
    case BuiltinMesh::Plane: return MakePlane();
    case BuiltinMesh::Funnel: return MakeFunnel();
  }
  // Reached only by a value outside the enum. With no default case above, compilers can warn when
  // a new shape is left out.
  return MakeBox();
}

std::vector<MeshData> MakeBuiltinMeshLevels(BuiltinMesh mesh) {
  std::vector<MeshData> levels;
  switch (mesh) {
    case BuiltinMesh::Sphere:
      // The first level repeats MakeSphere's default arguments, so it equals the mesh from
      // MakeBuiltinMesh; the capsule, cylinder and cone keep to the same rule.
      levels.push_back(MakeSphere(16, 10));
      levels.push_back(MakeSphere(10, 6));
      levels.push_back(MakeSphere(6, 4));
      break;
    case BuiltinMesh::Capsule:
      levels.push_back(MakeCapsule(0.25f, 1.0f, 16, 4));
      levels.push_back(MakeCapsule(0.25f, 1.0f, 10, 2));
      levels.push_back(MakeCapsule(0.25f, 1.0f, 6, 1));
      break;
    case BuiltinMesh::Cylinder:
    case BuiltinMesh::Cone: {
      // Default arguments do not carry over to a function pointer, so each call has to pass its
      // segment count.
      const auto make = mesh == BuiltinMesh::Cylinder ? MakeCylinder : MakeCone;
      levels.push_back(make(16));
      levels.push_back(make(10));
      levels.push_back(make(6));
      break;
    }
    // Box, Plane and Funnel get a single level.
    default: levels.push_back(MakeBuiltinMesh(mesh)); break;
  }
  return levels;
}

MeshData MakeBox() {
  MeshData mesh;
  // Each face: its normal and two in-plane axes.
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& face : faces) {
    // Corners are not shared between faces, since each face needs its own flat normal: 24 vertices
    // in all.
    const std::uint32_t base = Index(mesh.vertices.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& corner : corners) {
      mesh.vertices.push_back({0.5f * (face[0] + corner.x * face[1] + corner.y * face[2]), face[0],
                               corner * 0.5f + 0.5f});
    }
    // The first in-plane axis crossed with the second points against the normal for all six faces,
    // so these triangles start out facing inward and FixWinding swaps them.
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
  }
  FixWinding(mesh);
  return mesh;
}

MeshData MakeSphere(int segments, int rings) {
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float latitude = (static_cast<float>(i) / static_cast<float>(rings) - 0.5f) * glm::pi<float>();
    // Exact poles: a ring of almost-equal points would leave slivers instead of nothing.
    const bool pole = i == 0 || i == rings;
    const float c = pole ? 0.0f : std::cos(latitude);
    const float s = pole ? (i == 0 ? -1.0f : 1.0f) : std::sin(latitude);
    profile.push_back({0.5f * c, 0.5f * s, c, s});
  }
  MeshData mesh;
  // At each pole one triangle of every cell collapses and is dropped: 16 segments and 10 rings
  // leave 8 * 32 + 2 * 16 = 288 triangles.
  Lathe(mesh, profile, segments);
  FixWinding(mesh);
  return mesh;
}

MeshData MakeCapsule(float radius, float height, int segments, int capRings) {
  // Height of the cap equators above and below the origin: 0.5 - 0.25 = 0.25 by default. When
  // height is less than twice the radius this is 0 and the result is a sphere of that radius,
  // taller than asked; the band between the equal equators collapses and is dropped.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> bottom;
  AddHemisphere(bottom, radius, -half, capRings, false);
  // AddHemisphere runs from equator to pole, so the bottom cap is reversed to make the profile
  // climb steadily from the lower pole to the upper one.
  std::vector<ProfilePoint> profile(bottom.rbegin(), bottom.rend());
  profile.push_back({radius, -half, 1.0f, 0.0f});
  profile.push_back({radius, half, 1.0f, 0.0f});
  AddHemisphere(profile, radius, half, capRings, true);
  MeshData mesh;
  Lathe(mesh, profile, segments);
  FixWinding(mesh);
  return mesh;
}

MeshData MakeCylinder(int segments) {
  MeshData mesh;
  // The side and the discs keep separate vertices along the rim, so the edge is shaded sharp
  // instead of blending the two normals.
  Lathe(mesh, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, segments);
  Disc(mesh, 0.5f, 0.5f, 1.0f, segments);
  Disc(mesh, -0.5f, 0.5f, -1.0f, segments);
  FixWinding(mesh);
  return mesh;
}

MeshData MakeCone(int segments) {
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
  MeshData mesh;
  // The apex is a whole ring of radius 0, which lets every column keep its own side normal there.
  // One triangle per cell collapses, leaving 16 on the side for 16 segments.
  Lathe(mesh, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}}, segments);
  Disc(mesh, -0.5f, 0.5f, -1.0f, segments);
  FixWinding(mesh);
  return mesh;
}

MeshData MakePlane(int subdivisions) {
  // Zero or negative subdivisions become 1, which also keeps the divisions by n valid.
  const int n = std::max(subdivisions, 1);
  MeshData mesh;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(n);
      const float v = static_cast<float>(i) / static_cast<float>(n);
      mesh.vertices.push_back({{u - 0.5f, 0.0f, v - 0.5f}, {0.0f, 1.0f, 0.0f}, {u, v}});
    }
  }
  const std::uint32_t row = Index(static_cast<std::size_t>(n) + 1);
  for (std::uint32_t i = 0; i < Index(static_cast<std::size_t>(n)); ++i) {
    for (std::uint32_t j = 0; j < Index(static_cast<std::size_t>(n)); ++j) {
      const std::uint32_t a = i * row + j;
      AddTriangle(mesh, a, a + row, a + 1);
      AddTriangle(mesh, a + 1, a + row, a + row + 1);
    }
  }
  FixWinding(mesh);
  return mesh;
}

MeshData MakeFunnel(int segments, int rings, float bottomDiameter, float twistDegrees) {
  const float bottom = bottomDiameter * 0.5f;
  const float top = 0.5f;
  const float twist = glm::radians(twistDegrees);
  // A trumpet profile: narrow for most of the height, flaring towards the top.
  auto radiusAt = [&](float t) { return bottom + (top - bottom) * std::pow(t, 1.6f); };
  MeshData mesh;
  const std::size_t columns = static_cast<std::size_t>(segments) + 1;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float r = radiusAt(t);
    const float dt = 1e-3f;
    // Central difference for the radius's change with height. Clamping makes it one-sided at the
    // ends, so the divisor is the real step (0.001 at t = 0, not 0.002), and it keeps pow from
    // getting a negative base, which would yield NaN.
    const float slope = (radiusAt(std::min(t + dt, 1.0f)) - radiusAt(std::max(t - dt, 0.0f))) /
                        (std::min(t + dt, 1.0f) - std::max(t - dt, 0.0f));
    for (std::size_t j = 0; j < columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>() + twist * t;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      // The surface's tangents along the twisted ring and up the twisted seam line.
      const glm::vec3 around(-r * s, 0.0f, r * c);
      // Derivative of the position by t, where the angle also grows with t. At radius 0 the around
      // vector would vanish and the normal could not be normalized, so bottomDiameter has to be
      // above 0.
      const glm::vec3 up(slope * c - r * twist * s, 1.0f, slope * s + r * twist * c);
      glm::vec3 normal = glm::normalize(glm::cross(up, around));
      if (glm::dot(normal, glm::vec3(c, 0.0f, s)) < 0.0f) normal = -normal;
      mesh.vertices.push_back({{r * c, t - 0.5f, r * s}, normal, {u, t}});
    }
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(rings); ++i) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(segments); ++j) {
      const std::uint32_t a = Index(i * columns + j);
      const std::uint32_t c = Index((i + 1) * columns + j);
      AddTriangle(mesh, a, c, a + 1);
      AddTriangle(mesh, a + 1, c, c + 1);
    }
  }
  FixWinding(mesh);
  return mesh;
}

void FixWinding(MeshData& mesh) {
  // The t + 2 bound copes with an empty index list and ignores an incomplete last triangle.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[t]];
    const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Swapping two indices reverses the face and leaves the shared vertices alone. A dot product
    // of exactly 0 keeps its order, and a second run changes nothing.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  }
}

}  // namespace engine::render
