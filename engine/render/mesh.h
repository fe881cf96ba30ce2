#pragma once
// Mesh: a triangle mesh asset of the content's own, for shapes the built-in meshes do not
// cover (MeshRenderer names built-in ones by name). Loaded once and shared; the render system
// uploads it on first use and keeps it for the life of the renderer.
//
// Content:
//   {"type": "Mesh", "fields": {
//      "geometry": {"positions": [[x, y, z], ...],          // at least 3
//                   "indices": [0, 1, 2, ...],               // three per triangle
//                   "normals": [[x, y, z], ...],             // optional, one per position
//                   "uvs": [[u, v], ...]},                   // optional, one per position
//      "doubleSided": false, "stripes": 0}}
// Triangles wind so that cross(b - a, c - a) points out of the surface. Without normals, each
// vertex gets the average of the normals of the triangles around it. A fault in the geometry
// (an index past the positions, counts that do not match) fails the load naming the value.

#include <memory>

#include "engine/content/type_builder_fwd.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Mesh {
 public:
  static void Describe(TypeBuilder<Mesh>& type);

  Mesh() = default;
  explicit Mesh(render::MeshData data) : data_(std::move(data)) {}

  const render::MeshData& Data() const { return data_; }
  void SetData(render::MeshData data) { data_ = std::move(data); }

  bool doubleSided = false;  // draw both faces (open shapes)
  float stripes = 0.0f;      // strength of spiral colour bands, 0 to 1

 private:
  render::MeshData data_;
};

// Gives every vertex the area-weighted average normal of its triangles.
void ComputeSmoothNormals(render::MeshData& mesh);

}  // namespace engine
