#pragma once
// TextCache: rasterises text with SDL2_ttf (DejaVu Sans by default) into textures and keeps each
// one while it is used. A texture is made per text, pixel size, weight, outline width, wrap
// width and justification; colours are applied when it is drawn, so recolouring is free.
// Entries not used for a while are released at the end of a frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/status.h"
#include "engine/render/text_style.h"

namespace engine::render {

class Texture;

// A rasterised text block: all lines, justified, plus the outline on every side.
struct TextImage {
  const Texture* texture = nullptr;  // null for empty text or text that cannot be rendered
  glm::ivec2 size{0};                // pixels
  int lineHeight = 0;                // pixels from one line to the next
  int lineCount = 0;
};

class TextCache {
 public:
  // Frames an entry may go unused before it is released.
  static constexpr std::uint64_t kKeepFrames = 120;
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Starts SDL2_ttf and checks the fonts open. Empty paths use DejaVu Sans, found at its usual
  // place or through fontconfig. A missing bold face falls back to the regular one.
  [[nodiscard]] Status Init(const std::string& fontPath = {}, const std::string& boldFontPath = {});
  bool IsReady() const;

  // The texture for the text, made on first use. wrapWidth > 0 breaks lines between words to
  // fit that many pixels; '\n' always breaks. justify: 0 left, 1 centre, 2 right. Needs a current
  // GL context. The texture stays valid at least until the end of the next EndFrame.
  TextImage Get(std::string_view text, const TextStyle& style, int wrapWidth = 0, int justify = 1);
  // The size Get would produce, without making a texture.
  glm::ivec2 Measure(std::string_view text, const TextStyle& style, int wrapWidth = 0);

  // Releases the entries not used in the last kKeepFrames frames.
  void EndFrame();
  std::size_t EntryCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
