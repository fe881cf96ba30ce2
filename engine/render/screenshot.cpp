/*
 * Copies the pixels of the framebuffer bound for reading into an Image and writes such images as
 * PNG files. A read that cannot be done gives an empty Image, which SavePng turns into a failed
 * Status, so SaveScreenshot can chain the two without a check between them.
 */
#include "engine/render/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>

#include <fmt/format.h>

namespace engine::render {

glm::u8vec4 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image ReadFramebuffer(int width, int height) {
  Image image;
  if (width <= 0 || height <= 0 || epoxy_gl_version() == 0) return image;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  // Rows are expected back to back, so any larger alignment set earlier must not pad them. The
  // setting stays in force afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.width = width;
  image.height = height;
  image.rgba.resize(bottomUp.size());
  // GL delivers the bottom row first. With height 3, rows 0, 1, 2 are filled from rows 2, 1, 0.
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  }
  // The window's alpha is whatever blending left there; a picture of the screen is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

Status SavePng(const Image& image, const std::string& path) {
  if (image.IsEmpty()) return Status::Failure(fmt::format("[RENDER] Cannot write '{}': the image is empty", path));
  // The surface borrows the image's pixels, hence the const_cast; freeing it leaves them alone.
  // ABGR8888 names a packed 32-bit value, which on a little-endian machine lies in memory as R, G,
  // B, A.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return Status::Failure(fmt::format("[RENDER] Cannot write '{}': {}", path, SDL_GetError()));
  const int result = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) return Status::Failure(fmt::format("[RENDER] Cannot write the PNG '{}': {}", path, IMG_GetError()));
  return Status::Ok();
}

Status SaveScreenshot(const std::string& path, int width, int height) {
  return SavePng(ReadFramebuffer(width, height), path);
}

}  // namespace engine::render
