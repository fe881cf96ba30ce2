/*
 * Checks the geometry of the built-in shapes as plain vertex and index data, without a GL context.
 * One case walks through every shape at every level and tests its indices, bounds, normals and
 * winding, and for closed shapes that the surface has no holes. Another compares the full-detail
 * sizes with a table, and the last turns a single wrongly wound triangle. The helpers weld
 * vertices by position and measure a mesh's extent.
 */
#include "engine/render/mesh_data.h"

#include <cmath>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// The plane and the funnel have open borders, where an edge belongs to one triangle only, so the
// watertight check would fail on them. A new open shape has to be added here.
bool IsClosed(BuiltinMesh mesh) { return mesh != BuiltinMesh::Plane && mesh != BuiltinMesh::Funnel; }

// Starts from the first vertex instead of zero, so a mesh lying wholly on one side of the origin
// is measured correctly. The mesh must have at least one vertex.
glm::vec3 Extent(const MeshData& mesh, bool maximum) {
  glm::vec3 result = mesh.vertices.front().position;
  for (const Vertex& v : mesh.vertices) result = maximum ? glm::max(result, v.position) : glm::min(result, v.position);
  return result;
}

// Welds vertices by position so seams and poles count as shared.
using Key = std::tuple<long, long, long>;
// Rounds to a grid of 0.0001, so 0.25 becomes 2500. Whole numbers make exact map keys, where
// floats differing in the last bit would split one corner into two.
Key Weld(const glm::vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every built-in shape at every level: indices in range, inside the unit cube, unit normals,
// triangles wound along their normals; closed shapes are watertight and consistently wound
// (each edge is crossed once in each direction).
TEST(MeshData, BuiltinShapesAreWellFormed) {
  // Relies on the enum's values running from 0 without gaps; a shape that raises the count is
  // tested without further changes.
  for (int i = 0; i < kBuiltinMeshCount; ++i) {
    const auto kind = static_cast<BuiltinMesh>(i);
    const auto levels = MakeBuiltinMeshLevels(kind);
    ASSERT_FALSE(levels.empty()) << ToName(kind);
    for (std::size_t level = 0; level < levels.size(); ++level) {
      const MeshData& mesh = levels[level];
      SCOPED_TRACE(::testing::Message() << ToName(kind) << " level " << level);
      ASSERT_GT(mesh.TriangleCount(), 0u);
      ASSERT_EQ(mesh.indices.size() % 3, 0u);
      // Must stop the test on failure, since the loops below use these indices to reach into the
      // vertices.
      for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
      for (const Vertex& v : mesh.vertices) {
        EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
      // Counts directed edges: a to b and b to a are separate entries.
      std::map<std::pair<Key, Key>, int> edges;
      for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[t]];
        const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The cross product of a triangle without area is zero, so collapsed triangles fail here
        // as well as reversed ones.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
        const Key k[3] = {Weld(a.position), Weld(b.position), Weld(c.position)};
        // The remainder closes the loop: the edges are 0 to 1, 1 to 2 and 2 to 0.
        for (int e = 0; e < 3; ++e) ++edges[{k[e], k[(e + 1) % 3]}];
      }
      if (IsClosed(kind)) {
        for (const auto& [edge, count] : edges) {
          // Neighbours wound alike run along their common edge in opposite directions. A count of
          // 2 means that one is flipped or that an extra triangle shares the edge.
          EXPECT_EQ(count, 1) << "an edge is crossed twice the same way";
          const auto reverse = edges.find({edge.second, edge.first});
          EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << "an edge has one side only";
        }
      }
    }
  }
}

TEST(MeshData, BuiltinShapesHaveTheirDocumentedSizes) {
  struct Case {
    BuiltinMesh mesh;
    glm::vec3 low;
    glm::vec3 high;
  };
  const Case cases[] = {
      {BuiltinMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {BuiltinMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {BuiltinMesh::Capsule, {-0.25f, -0.5f, -0.25f}, {0.25f, 0.5f, 0.25f}},
      {BuiltinMesh::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {BuiltinMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {BuiltinMesh::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
      {BuiltinMesh::Funnel, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    const MeshData mesh = MakeBuiltinMesh(c.mesh);
    SCOPED_TRACE(ToName(c.mesh));
    const glm::vec3 low = Extent(mesh, false);
    const glm::vec3 high = Extent(mesh, true);
    for (int axis = 0; axis < 3; ++axis) {
      // The tolerance leaves room for round shapes, whose flat facets need not have a corner
      // exactly on each axis.
      EXPECT_NEAR(low[axis], c.low[axis], 0.02f) << "axis " << axis;
      EXPECT_NEAR(high[axis], c.high[axis], 0.02f) << "axis " << axis;
    }
  }
  // The funnel narrows to a fifth of its width at the bottom and is open at both ends.
  const MeshData funnel = MakeFunnel();
  for (const Vertex& v : funnel.vertices) {
    // Distance from the vertical axis. Only the two rims are checked, so rings between them may
    // have any radius.
    const float radius = std::hypot(v.position.x, v.position.z);
    if (v.position.y < -0.4999f) {
      EXPECT_NEAR(radius, 0.1f, 1e-4f);
    }
    if (v.position.y > 0.4999f) {
      EXPECT_NEAR(radius, 0.5f, 1e-4f);
    }
  }
  EXPECT_EQ(MakePlane().vertices.front().normal, glm::vec3(0, 1, 0));
}

TEST(MeshData, FixWindingTurnsTrianglesAgainstTheirNormals) {
  MeshData mesh;
  mesh.vertices = {{{0, 0, 0}, {0, 1, 0}, {}}, {{1, 0, 0}, {0, 1, 0}, {}}, {{0, 0, 1}, {0, 1, 0}, {}}};
  mesh.indices = {0, 1, 2};  // cross points down, normals up
  FixWinding(mesh);
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  // A triangle that already agrees with its normals must stay as it is, so a second pass changes
  // nothing.
  FixWinding(mesh);
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));
}

}  // namespace
}  // namespace engine::render
