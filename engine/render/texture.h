#pragma once
// Texture: a 2D GL texture, move-only, released with its owner. Needs a current GL context to
// create and release. Texture coordinates put (0, 0) at the image's bottom-left corner.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/status.h"

namespace engine::render {

enum class TextureKind {
  Rgba,          // colour with premultiplied alpha
  TextCoverage,  // red: glyph fill coverage, green: outline coverage (made by TextCache)
};

class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // rgba: width * height pixels of 4 bytes, top row first, straight (not premultiplied) alpha
  // for Rgba; Rgba pixels are premultiplied on upload. Replaces what the texture held.
  [[nodiscard]] Status Create(int width, int height, const std::uint8_t* rgba, TextureKind kind = TextureKind::Rgba,
                              bool mipmaps = true);
  // Replaces a width x height block of a texture made by Create, its top-left corner x, y
  // pixels from the picture's top-left (rgba as for Create, of that kind). With mipmaps the
  // smaller levels are remade, unless remakeMipmaps is false (then call RemakeMipmaps once after
  // a batch of updates). Fails for a block outside the texture.
  [[nodiscard]] Status Update(int x, int y, int width, int height, const std::uint8_t* rgba, bool remakeMipmaps = true);
  void RemakeMipmaps();
  // Any picture SDL2_image reads (PNG, JPEG, ...). The message names the file and the reason.
  [[nodiscard]] Status Load(const std::string& path, bool mipmaps = true);
  void Release();

  bool IsValid() const { return name_ != 0; }
  unsigned GlName() const { return name_; }
  glm::ivec2 Size() const { return size_; }
  TextureKind Kind() const { return kind_; }

 private:
  unsigned name_ = 0;
  glm::ivec2 size_{0};
  TextureKind kind_ = TextureKind::Rgba;
  bool mipmaps_ = false;
};

}  // namespace engine::render
