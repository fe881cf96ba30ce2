#pragma once
// GpuMesh: a MeshData uploaded to GL (vertex array, vertex and index buffers), drawn instanced
// from a shared buffer of MeshInstance records. Move-only; needs a current GL context.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine::render {

struct MeshData;

// One instance as the mesh shader reads it: the first three rows of the model matrix
// (attribute locations 3 to 5) and the colour as four bytes (location 6). Small records with
// few attributes keep a software rasteriser's per-vertex fetch cheap.
struct MeshInstance {
  glm::vec4 rows[3];
  std::uint32_t color;  // R, G, B, A bytes in memory order

  static MeshInstance From(const glm::mat4& model, const glm::vec4& color);
};

class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Upload(const MeshData& mesh);
  void Release();
  bool IsValid() const { return vao_ != 0; }
  int IndexCount() const { return indexCount_; }

  // Binds the vertex array with its instance attributes reading MeshInstance records from
  // instanceBuffer, starting at byteOffset.
  void Bind(unsigned instanceBuffer, std::size_t byteOffset) const;
  // Draws count instances of the bound mesh.
  void DrawInstances(int count) const;

 private:
  unsigned vao_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  int indexCount_ = 0;
};

}  // namespace engine::render
