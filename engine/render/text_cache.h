#pragma once
// TextCache: text rasterised with SDL2_ttf (DejaVu Sans by default), in two forms.
//   Lay:  each glyph is rasterised once per pixel size, weight and outline width into a shared
//         glyph atlas (glyph_atlas.h), and a text is a list of quads on it. A new text of
//         glyphs seen before (a counter's next number) costs its layout alone, no rasterising
//         and no upload. The overlay and world labels draw their text this way.
//   Get:  the whole text rasterised into a mipmapped texture of its own, for a caller that
//         wants one picture. Made once per text, size, weight, outline, wrap width and
//         justification.
// Both give the same pixels for the same text and style. Colours are applied when the text is
// drawn, so recolouring is free. Layouts and textures not used for a while are released at the
// end of a frame; glyphs stay.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// One glyph of a laid-out text: a rectangle of the text block and its place in the atlas.
struct TextGlyph {
  glm::ivec2 min{0};  // pixels from the block's top-left corner, y down
  glm::ivec2 max{0};
  glm::vec2 uvMin{0.0f};  // texture coordinates of the rectangle's bottom-left corner
  glm::vec2 uvMax{0.0f};  // and of its top-right corner
  const Texture* texture = nullptr;  // an atlas page (TextureKind::TextCoverage)
};

// A text block as glyph quads: the same block Get would rasterise.
struct TextLayout {
  glm::ivec2 size{0};  // pixels, outline included
  int lineHeight = 0;
  int lineCount = 0;
  std::vector<TextGlyph> glyphs;  // in reading order; blank glyphs (spaces) have none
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
  // The text as glyph quads (arguments as for Get): null for empty text or text that cannot be
  // rendered. Glyphs not seen before at this style are rasterised into the atlas now. The
  // layout stays valid at least until the end of the next EndFrame. `mipmapped`: glyphs from
  // the atlas with smaller levels, for text seen smaller than its pixel size (world labels);
  // overlay text, drawn pixel for pixel, uses the one without.
  const TextLayout* Lay(std::string_view text, const TextStyle& style, int wrapWidth = 0, int justify = 1,
                        bool mipmapped = false);
  // Opens the style's font and rasterises these characters (UTF-8) into the atlas ahead of
  // their first use, so that the first frame showing them pays nothing.
  void Warm(std::string_view characters, const TextStyle& style, bool mipmapped = false);
  // Brings the atlas's smaller levels up to date; the renderer calls it before drawing text.
  void FlushAtlas();
  std::size_t AtlasPageCount() const;
  // Glyphs rasterised into the atlas so far, over every style.
  std::size_t GlyphCount() const;

  // Releases the entries not used in the last kKeepFrames frames.
  void EndFrame();
  std::size_t EntryCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
