#pragma once
// Reading frames back: the pixels of the current read framebuffer as an image, and PNG files
// written through SDL2_image. Read after drawing and before presenting: once a frame is
// swapped its back buffer holds nothing defined.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/status.h"

namespace engine::render {

// RGBA pixels, top row first (as in a picture file).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the top; (0, 0, 0, 0) outside the image.
  glm::u8vec4 At(int x, int y) const;
};

// The framebuffer bound for reading (the window's, after RenderFrame), width x height from
// the bottom-left corner, turned right side up.
Image ReadFramebuffer(int width, int height);
[[nodiscard]] Status SavePng(const Image& image, const std::string& path);
// ReadFramebuffer and SavePng in one.
[[nodiscard]] Status SaveScreenshot(const std::string& path, int width, int height);

}  // namespace engine::render
