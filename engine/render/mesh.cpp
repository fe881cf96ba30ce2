/*
 * Reads a Mesh asset's geometry from JSON, checks it and turns its parallel arrays into vertices,
 * computing normals when none are given. Describe ties the "geometry" field to the MeshData codec,
 * which must be specialised before that use. Each failure is reported through the FieldReader,
 * with a Scope naming the member at fault.
 */
#include "engine/render/mesh.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/type_builder.h"

namespace engine {

// The "geometry" object of a Mesh asset, checked as a whole: counts and index ranges relate
// its members to one another.
template <>
struct FieldCodec<render::MeshData> {
  static std::string Expected() { return "an object with \"positions\" and \"indices\" (and optional \"normals\", \"uvs\")"; }

  // Builds into locals and assigns out only at the end, so a failed read leaves the caller's mesh
  // as it was.
  static bool Read(FieldReader& r, const JsonValue& j, render::MeshData& out) {
    if (!j.IsObject()) {
      codec::FailExpected(r, Expected(), j);
      return false;
    }
    for (const JsonMember& member : j.Members()) {
      // Unknown keys are errors, so a misspelt optional member such as "normal" is reported
      // instead of silently ignored.
      if (member.key != "positions" && member.key != "indices" && member.key != "normals" && member.key != "uvs") {
        FieldReader::Scope scope(r, member.key);
        r.Fail(fmt::format("unknown key \"{}\": a mesh geometry has positions, indices, normals and uvs", member.key));
        return false;
      }
    }
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    if (!ReadMember(r, j, "positions", true, positions) || !ReadMember(r, j, "indices", true, indices) ||
        !ReadMember(r, j, "normals", false, normals) || !ReadMember(r, j, "uvs", false, uvs)) {
      return false;
    }
    if (positions.size() < 3) {
      FieldReader::Scope scope(r, "positions");
      r.Fail(fmt::format("expected at least 3 positions, got {}", positions.size()));
      return false;
    }
    if (indices.empty() || indices.size() % 3 != 0) {
      FieldReader::Scope scope(r, "indices");
      r.Fail(fmt::format("expected three indices per triangle (a non-zero multiple of 3), got {}", indices.size()));
      return false;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
      // ComputeSmoothNormals indexes vertices without a check, so this must come first. With 4
      // positions the highest valid index is 3.
      if (indices[i] >= positions.size()) {
        FieldReader::Scope scope(r, "indices");
        FieldReader::Scope at(r, i);
        r.Fail(fmt::format("index {} is past the {} positions", indices[i], positions.size()));
        return false;
      }
    }
    if (!CheckCount(r, "normals", normals.size(), positions.size()) || !CheckCount(r, "uvs", uvs.size(), positions.size())) {
      return false;
    }
    render::MeshData mesh;
    mesh.vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
      mesh.vertices[i].position = positions[i];
      if (!normals.empty()) mesh.vertices[i].normal = normals[i];
      if (!uvs.empty()) mesh.vertices[i].uv = uvs[i];
    }
    mesh.indices = std::move(indices);
    // An empty "normals" array counts as absent and gets computed normals too. The indices must
    // already be in the mesh, as the triangles come from them.
    if (normals.empty()) ComputeSmoothNormals(mesh);
    out = std::move(mesh);
    return true;
  }

 private:
  template <typename T>
  static bool ReadMember(FieldReader& r, const JsonValue& j, std::string_view key, bool required, std::vector<T>& out) {
    const JsonValue* value = j.Find(key);
    if (value == nullptr) {
      if (required) r.Fail(fmt::format("the mesh geometry has no \"{}\"", key));
      // A missing optional member succeeds and leaves out empty, which the later steps read as not
      // given.
      return !required;
    }
    FieldReader::Scope scope(r, key);
    return FieldCodec<std::vector<T>>::Read(r, *value, out);
  }

  static bool CheckCount(FieldReader& r, std::string_view key, size_t count, size_t positions) {
    // Zero entries means the optional member was left out; otherwise entries pair with positions
    // by index, so the counts must match.
    if (count == 0 || count == positions) return true;
    FieldReader::Scope scope(r, key);
    r.Fail(fmt::format("expected one entry per position ({}), got {}", positions, count));
    return false;
  }
};

// Sums the face normals at each vertex, then normalises. Smoothing follows indices, not positions:
// triangles sharing an index blend, while vertices duplicated at one position keep separate
// normals and so a hard edge.
void ComputeSmoothNormals(render::MeshData& mesh) {
  std::vector<glm::vec3> sums(mesh.vertices.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Twice the triangle's area along its normal: larger triangles weigh more.
    const glm::vec3 n = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                                   mesh.vertices[c].position - mesh.vertices[a].position);
    sums[a] += n;
    sums[b] += n;
    sums[c] += n;
  }
  for (size_t i = 0; i < sums.size(); ++i) {
    const float length = glm::length(sums[i]);
    // A vertex in no triangle, or only in degenerate ones, has a near-zero sum; it gets straight
    // up instead of a division by zero.
    mesh.vertices[i].normal = length > 1e-12f ? sums[i] / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::Describe(TypeBuilder<Mesh>& type) {
  type.Field("geometry", &Mesh::data_).Field("doubleSided", &Mesh::doubleSided).Field("stripes", &Mesh::stripes);
}

}  // namespace engine
