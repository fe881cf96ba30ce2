#pragma once
// Sprite: a picture for images, read from a PNG (any file SDL2_image reads), shared read-only
// between the images that show it (std::shared_ptr<const Sprite>).
//
// Content asset form ("assets/UI/Panel.json"):
//   {"type": "Sprite", "fields": {"file": "assets/UI/panel.png", "border": [24, 24, 24, 24]}}
// "file" is a content path with its extension (or an absolute path); "border" is the part of
// each edge (left, bottom, right, top, in the picture's pixels) that a sliced image keeps
// unstretched. In code: Sprite::FromFile("/path/star.png").
//
// The picture is read into a GL texture on first draw (a GL context is current then); a file
// that cannot be read is logged once, naming the file and the reason, and the image draws its
// plain colour instead.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/content/type_builder_fwd.h"

namespace engine {
class Object;
}
namespace engine::render {
class Texture;
}

namespace engine::ui {

class Sprite {
 public:
  Sprite();
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  static void Describe(TypeBuilder<Sprite>& type);
  static std::shared_ptr<const Sprite> FromFile(std::filesystem::path file, glm::vec4 border = glm::vec4(0.0f));

  const std::string& file() const { return file_; }
  // Left, bottom, right, top, in pixels of the picture.
  glm::vec4 border() const { return border_; }

  // The picture as a texture, read on first use; relative files are found under contentRoot.
  // Null when it cannot be read (logged once, with `user`, the image showing it, as context).
  // Needs a current GL context.
  const render::Texture* LoadedTexture(const std::filesystem::path& contentRoot, const Object* user = nullptr) const;

 private:
  std::string file_;
  glm::vec4 border_{0.0f};
  // The GL copy, a cache behind the sprite's read-only face (main thread only).
  mutable std::unique_ptr<render::Texture> texture_;
  mutable bool failed_ = false;
};

}  // namespace engine::ui
