/*
 * Packs pictures into the newest page, shelf by shelf, and opens another page when the picture
 * does not fit or its kind differs. Add uploads the pixels and returns texture coordinates; in a
 * mipmapped atlas it also marks the page dirty, and Flush must run before drawing to bring the
 * smaller levels up to date.
 */
#include "engine/render/glyph_atlas.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::render {

bool GlyphAtlas::Place(Page& page, int width, int height, glm::ivec2& at) {
  const int w = width + 2 * kBorder;
  const int h = height + 2 * kBorder;
  if (page.cursor + w > kPageSize) {  // a new shelf under the last one
    page.shelfTop += page.shelfHeight;
    page.shelfHeight = 0;
    page.cursor = 0;
  }
  if (page.shelfTop + h > kPageSize || w > kPageSize) return false;
  // A 20 x 30 picture takes 28 x 38 with its borders: on an empty page it sits at (4, 4) and the
  // cursor moves to 28.
  at = {page.cursor + kBorder, page.shelfTop + kBorder};
  page.cursor += w;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

AtlasCell GlyphAtlas::Add(int width, int height, const std::uint8_t* rgba, TextureKind kind) {
  if (width <= 0 || height <= 0 || rgba == nullptr || width + 2 * kBorder > kPageSize ||
      height + 2 * kBorder > kPageSize) {
    return {};
  }
  glm::ivec2 at{0};
  Page* page = pages_.empty() ? nullptr : pages_.back().get();
  if (page == nullptr || page->texture.Kind() != kind || !Place(*page, width, height, at)) {
    auto fresh = std::make_unique<Page>();
    // Zeroed pixels keep the borders blank, as Add uploads only the picture itself.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    if (Status status = fresh->texture.Create(kPageSize, kPageSize, blank.data(), kind, mipmapped_); !status) {
      log::Error(status.Message());
      return {};
    }
    if (mipmapped_) {
      glBindTexture(GL_TEXTURE_2D, fresh->texture.GlName());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipmapLevels);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    page = fresh.get();
    // Pages are held by pointer, so the texture address in a returned cell survives growth of the
    // vector, until Clear.
    pages_.push_back(std::move(fresh));
    if (!Place(*page, width, height, at)) return {};
  }
  if (Status status = page->texture.Update(at.x, at.y, width, height, rgba, false); !status) {
    log::Error(status.Message());
    return {};
  }
  page->dirty = mipmapped_;
  // Texture coordinates run up from the bottom row; the picture's top row is at `at.y`.
  const float size = static_cast<float>(kPageSize);
  AtlasCell cell;
  cell.texture = &page->texture;
  // Flips y: a 30 high picture at y = 4 spans v from 990/1024 to 1020/1024.
  cell.uvMin = {static_cast<float>(at.x) / size, static_cast<float>(kPageSize - at.y - height) / size};
  cell.uvMax = {static_cast<float>(at.x + width) / size, static_cast<float>(kPageSize - at.y) / size};
  return cell;
}

void GlyphAtlas::Flush() {
  for (auto& page : pages_) {
    if (!page->dirty) continue;
    page->texture.RemakeMipmaps();
    page->dirty = false;
  }
}

}  // namespace engine::render
