/*
 * Turns top-row-first RGBA pixels or picture files into 2D GL textures and replaces blocks of them
 * later. Load decodes a file and hands tight rows to Create; Create and Update both pass their
 * pixels through Prepare, which puts them in GL's bottom-up order, before uploading. The GL name
 * is the ownership token: zero means empty, and moving or releasing a texture resets it. Create,
 * Update and RemakeMipmaps leave no 2D texture bound on the active unit, so a caller must bind its
 * own again afterwards.
 */
#include "engine/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/render/window.h"

namespace engine::render {

Texture::~Texture() { Release(); }

// Zeroing the source's name hands over ownership: its destructor then finds nothing to delete.
Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), size_(other.size_), kind_(other.kind_), mipmaps_(other.mipmaps_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  // Without this test a self-assignment would release the very texture it is meant to keep.
  if (this != &other) {
    Release();
    name_ = std::exchange(other.name_, 0);
    size_ = other.size_;
    kind_ = other.kind_;
    mipmaps_ = other.mipmaps_;
  }
  return *this;
}

void Texture::Release() {
  // With no current context there is nothing to call GL on, so the name is only forgotten. That
  // lets a texture be destroyed after its window has closed.
  if (name_ != 0 && HasCurrentGlContext()) {
    GLuint name = name_;
    glDeleteTextures(1, &name);
  }
  name_ = 0;
  size_ = {0, 0};
}

namespace {

// GL's first row is the bottom one: flip, and premultiply colour pictures.
std::vector<std::uint8_t> Prepare(int width, int height, const std::uint8_t* rgba, TextureKind kind) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> pixels(w * h * 4);
  for (std::size_t y = 0; y < h; ++y) {
    // Output row y comes from input row h - 1 - y: with h = 4, row 0 reads row 3 and row 3 reads
    // row 0.
    const std::uint8_t* src = rgba + (h - 1 - y) * w * 4;
    std::uint8_t* dst = pixels.data() + y * w * 4;
    if (kind == TextureKind::Rgba) {
      for (std::size_t x = 0; x < w * 4; x += 4) {
        const unsigned a = src[x + 3];
        // Adding 127 rounds to nearest instead of down: 100 at alpha 130 gives 13127 / 255 = 51,
        // where plain division gives 50. Full colour at full alpha stays 255.
        dst[x] = static_cast<std::uint8_t>((src[x] * a + 127) / 255);
        dst[x + 1] = static_cast<std::uint8_t>((src[x + 1] * a + 127) / 255);
        dst[x + 2] = static_cast<std::uint8_t>((src[x + 2] * a + 127) / 255);
        dst[x + 3] = static_cast<std::uint8_t>(a);
      }
    } else {
      // Coverage channels are independent of one another, so no channel may be scaled by the
      // fourth.
      std::memcpy(dst, src, w * 4);
    }
  }
  return pixels;
}

}  // namespace

Status Texture::Create(int width, int height, const std::uint8_t* rgba, TextureKind kind, bool mipmaps) {
  if (width <= 0 || height <= 0 || rgba == nullptr) {
    return Status::Failure(fmt::format("[RENDER] Texture::Create: bad size {}x{} or no pixels", width, height));
  }
  if (epoxy_gl_version() == 0) return Status::Failure("[RENDER] Texture::Create: no current OpenGL context");
  const std::vector<std::uint8_t> pixels = Prepare(width, height, rgba, kind);

  // The old texture goes only after the checks above have passed, so a rejected call leaves it
  // usable.
  Release();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Unpack alignment is context-wide state. If other code had left it at 8, a 3-pixel row of 12
  // bytes would be read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects smaller levels; without this line a texture lacking
    // them would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  name_ = name;
  size_ = {width, height};
  kind_ = kind;
  mipmaps_ = mipmaps;
  return Status::Ok();
}

Status Texture::Update(int x, int y, int width, int height, const std::uint8_t* rgba, bool remakeMipmaps) {
  if (name_ == 0 || rgba == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > size_.x ||
      y + height > size_.y) {
    return Status::Failure(fmt::format("[RENDER] Texture::Update: the block {}x{} at {},{} is not inside the {}x{} texture",
                                       width, height, x, y, size_.x, size_.y));
  }
  const std::vector<std::uint8_t> pixels = Prepare(width, height, rgba, kind_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts rows from the bottom, so the block's lower edge is the offset: in a 256-pixel-high
  // texture, a 20-pixel-high block at y = 10 starts at row 226.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, size_.y - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (mipmaps_ && remakeMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  return Status::Ok();
}

void Texture::RemakeMipmaps() {
  if (name_ == 0 || !mipmaps_) return;
  glBindTexture(GL_TEXTURE_2D, name_);
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
}

Status Texture::Load(const std::string& path, bool mipmaps) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return Status::Failure(fmt::format("[RENDER] Cannot load the picture '{}': {}", path, IMG_GetError()));
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(loaded);
  if (!rgba) return Status::Failure(fmt::format("[RENDER] Cannot convert the picture '{}': {}", path, SDL_GetError()));

  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows may be padded to pitch bytes, while Create expects them packed, so each row is
    // copied by itself.
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
  }
  SDL_UnlockSurface(rgba);
  const int width = rgba->w;
  const int height = rgba->h;
  SDL_FreeSurface(rgba);
  Status status = Create(width, height, pixels.data(), TextureKind::Rgba, mipmaps);
  if (!status) return Status::Failure(fmt::format("[RENDER] Cannot upload the picture '{}': {}", path, status.Message()));
  return Status::Ok();
}

}  // namespace engine::render
