/*
 * Turns a pair of GLSL sources into a linked GL program and feeds its uniforms. Build compiles
 * both stages, links them and stores the program's name only when everything succeeded; 0 stands
 * for no program. Use then has to come before the setters, which take the location from this
 * object but write to whichever program is current. Locations are cached by name and belong to one
 * program, so Release drops them together with it.
 */
#include "engine/render/shader_program.h"

#include <epoxy/gl.h>

#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/window.h"

namespace engine::render {
namespace {

// The reported length counts the terminating zero and is 0 when there is no log. At least one
// zeroed byte is therefore allocated, and an absent log comes back as an empty string.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, text.data());
  return text.data();
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

// The source is left with program 0, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)), locations_(std::move(other.locations_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Without this test a self-move would delete the very program it is about to keep.
  if (this != &other) {
    Release();
    program_ = std::exchange(other.program_, 0);
    locations_ = std::move(other.locations_);
  }
  return *this;
}

void ShaderProgram::Release() {
  // An object may be destroyed when no context is current; GL cannot be called then, so the name
  // is just forgotten. Calling this again is harmless because the name is 0 by then.
  if (program_ != 0 && HasCurrentGlContext()) glDeleteProgram(program_);
  program_ = 0;
  locations_.clear();
}

Status ShaderProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  // The old program goes first, so after a failed Build the object holds none and IsValid is
  // false.
  Release();
  GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
  const char* sources[2] = {vertexSource, fragmentSource};
  const char* stages[2] = {"vertex", "fragment"};
  for (int i = 0; i < 2; ++i) {
    glShaderSource(shaders[i], 1, &sources[i], nullptr);
    glCompileShader(shaders[i]);
    GLint ok = 0;
    glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &ok);
    if (!ok) {
      // The log has to be read before the shader is deleted.
      std::string message = fmt::format("[RENDER] The {} shader of '{}' does not compile: {}", stages[i], name,
                                        ShaderLog(shaders[i]));
      glDeleteShader(shaders[0]);
      glDeleteShader(shaders[1]);
      return Status::Failure(std::move(message));
    }
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, shaders[0]);
  glAttachShader(program, shaders[1]);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them when the program goes, so
  // neither outcome of the link has to deal with them.
  glDeleteShader(shaders[0]);
  glDeleteShader(shaders[1]);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    std::string message = fmt::format("[RENDER] The shader program '{}' does not link: {}", name, ProgramLog(program));
    glDeleteProgram(program);
    return Status::Failure(std::move(message));
  }
  program_ = program;
  return Status::Ok();
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// A name GL does not know gives -1, which is cached too. The glUniform calls ignore location -1,
// so a missing uniform costs one lookup and no error.
int ShaderProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const int location = glGetUniformLocation(program_, uniform);
  locations_.emplace(uniform, location);
  return location;
}

void ShaderProgram::Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, float value) { glUniform1f(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, const glm::vec2& value) {
  glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec3& value) {
  glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec4& value) {
  glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::mat4& value) {
  // No transpose: glm stores matrices by column, the order GL reads.
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::render
