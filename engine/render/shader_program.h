#pragma once
// ShaderProgram: a linked GLSL program, move-only. Uniform locations are looked up once and
// remembered. Needs a current GL context.

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/status.h"

namespace engine::render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; the message names the program and carries the driver's log.
  [[nodiscard]] Status Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
  void Release();
  bool IsValid() const { return program_ != 0; }

  void Use() const;
  // Setters act on the program in use; an unknown uniform is ignored.
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const glm::vec2& value);
  void Set(const char* uniform, const glm::vec3& value);
  void Set(const char* uniform, const glm::vec4& value);
  void Set(const char* uniform, const glm::mat4& value);

 private:
  int Location(const char* uniform);

  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace engine::render
