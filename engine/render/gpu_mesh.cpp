/*
 * Owns a mesh's GL objects and draws it instanced. Upload fills the static buffers and records the
 * vertex layout in the vertex array; Bind then points the instance attributes at a shared buffer,
 * and DrawInstances draws whatever is bound, so it must follow Bind on the same mesh.
 */
#include "engine/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include <utility>

#include "engine/render/mesh_data.h"
#include "engine/render/window.h"

namespace engine::render {
namespace {
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

MeshInstance MeshInstance::From(const glm::mat4& model, const glm::vec4& color) {
  MeshInstance instance;
  // The fourth row is dropped, so the model matrix must be affine, with a last row of (0, 0, 0,
  // 1).
  for (int row = 0; row < 3; ++row) instance.rows[row] = glm::vec4(model[0][row], model[1][row], model[2][row], model[3][row]);
  // Adding 0.5 makes the integer cast round to nearest: 0.5 becomes 128 and 1.0 becomes 255.
  // Clamping first keeps each channel within its byte.
  const glm::vec4 clamped = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  instance.color = static_cast<std::uint32_t>(clamped.r) | static_cast<std::uint32_t>(clamped.g) << 8 |
                   static_cast<std::uint32_t>(clamped.b) << 16 | static_cast<std::uint32_t>(clamped.a) << 24;
  return instance;
}

GpuMesh::~GpuMesh() { Release(); }

// Zeroing the source's names leaves its destructor nothing to delete, so each GL object has one
// owner.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vertexBuffer_(std::exchange(other.vertexBuffer_, 0)),
      indexBuffer_(std::exchange(other.indexBuffer_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  if (this != &other) {
    Release();
    vao_ = std::exchange(other.vao_, 0);
    vertexBuffer_ = std::exchange(other.vertexBuffer_, 0);
    indexBuffer_ = std::exchange(other.indexBuffer_, 0);
    indexCount_ = std::exchange(other.indexCount_, 0);
  }
  return *this;
}

void GpuMesh::Release() {
  // Without a current context no GL call can be made, so the names are only forgotten.
  if (!HasCurrentGlContext()) vao_ = vertexBuffer_ = indexBuffer_ = 0;
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  vao_ = vertexBuffer_ = indexBuffer_ = 0;
  indexCount_ = 0;
}

void GpuMesh::Upload(const MeshData& mesh) {
  Release();
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so this must happen while vao_ is
  // bound. Bind therefore need not bind indexBuffer_ again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
  // Divisor 1 advances these attributes once per instance. Their pointers are set in Bind, since
  // the instance buffer and offset vary by draw.
  for (GLuint location = 3; location <= 6; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  indexCount_ = static_cast<int>(mesh.indices.size());
}

void GpuMesh::Bind(unsigned instanceBuffer, std::size_t byteOffset) const {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr GLsizei stride = sizeof(MeshInstance);
  for (GLuint row = 0; row < 3; ++row) {
    // The pointer captures the buffer bound to GL_ARRAY_BUFFER, so instanceBuffer is bound first.
    // Rows are 16 bytes apart: location 4 reads from byteOffset + 16.
    glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(byteOffset + offsetof(MeshInstance, rows) + row * sizeof(glm::vec4)));
  }
  // GL_TRUE scales the bytes from 0..255 back to 0..1 for the shader.
  glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(byteOffset + offsetof(MeshInstance, color)));
}

void GpuMesh::DrawInstances(int count) const {
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine::render
