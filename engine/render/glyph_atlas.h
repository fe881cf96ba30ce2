#pragma once
// GlyphAtlas: packs small pictures (rasterised glyphs) into a few large textures, so text is
// drawn as quads on a shared texture instead of a texture per text. Pages are kPageSize square,
// mipmapped or not (world labels are seen small and far; overlay text is drawn pixel for
// pixel, and remaking a page's smaller levels costs milliseconds on a software rasteriser)
// and made as needed; pictures are placed on shelves, left to right, with a blank border so
// that filtering down to the third smaller level never reads a neighbour. Nothing is ever removed: a page holds hundreds of glyphs of
// the sizes the game uses. Needs a current GL context.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/texture.h"

namespace engine::render {

struct AtlasCell {
  const Texture* texture = nullptr;  // null: the picture could not be placed
  glm::vec2 uvMin{0.0f};             // texture coordinates of the picture's bottom-left corner
  glm::vec2 uvMax{0.0f};             // and of its top-right corner
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(bool mipmapped = false) : mipmapped_(mipmapped) {}

  static constexpr int kPageSize = 1024;
  static constexpr int kBorder = 4;
  static constexpr int kMipmapLevels = 3;  // below the full size

  // rgba: width x height pixels of 4 bytes, top row first, of `kind`. Pictures larger than a
  // page are refused (a null texture).
  AtlasCell Add(int width, int height, const std::uint8_t* rgba, TextureKind kind = TextureKind::TextCoverage);
  // Remakes the smaller levels of the pages added to since the last call: once before drawing,
  // not once per glyph.
  void Flush();
  std::size_t PageCount() const { return pages_.size(); }
  void Clear() { pages_.clear(); }

 private:
  struct Page {
    Texture texture;
    int shelfTop = 0;     // top of the shelf being filled
    int shelfHeight = 0;  // its height so far
    int cursor = 0;       // next free x on it
    bool dirty = false;   // smaller levels out of date
  };
  bool Place(Page& page, int width, int height, glm::ivec2& at);

  bool mipmapped_;
  std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace engine::render
