#include "engine/render/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine::render {
namespace {

// Asks fontconfig for a font file; empty when it has none.
std::string FindWithFontconfig(const std::string& pattern) {
  const std::string command = fmt::format("fc-match -f '%{{file}}' '{}' 2>/dev/null", pattern);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) result += buffer;
  pclose(pipe);
  return std::filesystem::exists(result) ? result : std::string();
}

std::string ResolveFont(const std::string& asked, const char* fallback, const char* pattern) {
  if (!asked.empty()) return asked;
  if (std::filesystem::exists(fallback)) return fallback;
  return FindWithFontconfig(pattern);
}

// Greedy word wrap: returns the lines of one paragraph.
template <typename MeasureFn>
void WrapParagraph(const std::string& paragraph, int wrapWidth, MeasureFn measure, std::vector<std::string>& lines) {
  if (wrapWidth <= 0 || measure(paragraph) <= wrapWidth) {
    lines.push_back(paragraph);
    return;
  }
  std::string line;
  std::size_t pos = 0;
  while (pos <= paragraph.size()) {
    std::size_t space = paragraph.find(' ', pos);
    if (space == std::string::npos) space = paragraph.size();
    const std::string word = paragraph.substr(pos, space - pos);
    const std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && measure(candidate) > wrapWidth) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    pos = space + 1;
  }
  lines.push_back(line);
}

}  // namespace

struct TextCache::Impl {
  struct Entry {
    Texture texture;
    TextImage image;
    std::uint64_t lastUsed = 0;
  };
  using FontKey = std::tuple<int, bool, int>;  // pixel size, bold, outline

  bool ttfStarted = false;
  std::string regularPath;
  std::string boldPath;
  std::map<FontKey, TTF_Font*> fonts;
  std::unordered_map<std::string, Entry> entries;
  std::uint64_t frame = 0;

  ~Impl() {
    entries.clear();
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    fonts.clear();
    if (ttfStarted) TTF_Quit();
  }

  // The font for the size, weight and outline; opened on first use, null when it cannot be.
  TTF_Font* Font(int pixelSize, bool bold, int outline) {
    const FontKey key{pixelSize, bold, outline};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = bold && !boldPath.empty() ? boldPath : regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
      log::Error(fmt::format("[RENDER] Cannot open the font '{}' at {} px: {}", path, pixelSize, TTF_GetError()));
    } else {
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    fonts.emplace(key, font);
    return font;
  }

  struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    glm::ivec2 size{0};
    int lineHeight = 0;
  };

  bool Arrange(std::string_view text, const TextStyle& style, int wrapWidth, Layout& layout) {
    TTF_Font* font = Font(std::max(style.pixelSize, 1), style.bold, 0);
    if (!font) return false;
    auto measure = [font](const std::string& s) {
      int w = 0, h = 0;
      if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
      return w;
    };
    std::string all(text);
    std::size_t start = 0;
    while (true) {
      const std::size_t end = all.find('\n', start);
      WrapParagraph(all.substr(start, end == std::string::npos ? std::string::npos : end - start), wrapWidth, measure,
                    layout.lines);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    const int outline = std::max(style.outlineWidth, 0);
    int widest = 0;
    for (const auto& line : layout.lines) {
      layout.widths.push_back(measure(line));
      widest = std::max(widest, layout.widths.back());
    }
    layout.lineHeight = TTF_FontLineSkip(font);
    const int lines = static_cast<int>(layout.lines.size());
    layout.size = {widest + 2 * outline, layout.lineHeight * (lines - 1) + TTF_FontHeight(font) + 2 * outline};
    return true;
  }
};

TextCache::TextCache() = default;
TextCache::~TextCache() = default;

Status TextCache::Init(const std::string& fontPath, const std::string& boldFontPath) {
  auto impl = std::make_unique<Impl>();
  if (TTF_Init() != 0) return Status::Failure(fmt::format("[RENDER] Cannot start SDL2_ttf: {}", TTF_GetError()));
  impl->ttfStarted = true;
  impl->regularPath = ResolveFont(fontPath, kDefaultFont, "DejaVu Sans");
  if (impl->regularPath.empty()) {
    return Status::Failure(fmt::format("[RENDER] Cannot find the font DejaVu Sans (looked at '{}' and asked fontconfig)",
                                       kDefaultFont));
  }
  TTF_Font* probe = TTF_OpenFont(impl->regularPath.c_str(), 16);
  if (!probe) {
    return Status::Failure(fmt::format("[RENDER] Cannot open the font '{}': {}", impl->regularPath, TTF_GetError()));
  }
  TTF_CloseFont(probe);
  impl->boldPath = ResolveFont(boldFontPath, kDefaultBoldFont, "DejaVu Sans:bold");
  if (!impl->boldPath.empty()) {
    if (TTF_Font* bold = TTF_OpenFont(impl->boldPath.c_str(), 16)) {
      TTF_CloseFont(bold);
    } else {
      log::Warning(fmt::format("[RENDER] Cannot open the bold font '{}', using the regular one", impl->boldPath));
      impl->boldPath.clear();
    }
  }
  impl_ = std::move(impl);
  return Status::Ok();
}

bool TextCache::IsReady() const { return impl_ != nullptr; }

glm::ivec2 TextCache::Measure(std::string_view text, const TextStyle& style, int wrapWidth) {
  if (!impl_ || text.empty()) return {0, 0};
  Impl::Layout layout;
  if (!impl_->Arrange(text, style, wrapWidth, layout)) return {0, 0};
  return layout.size;
}

TextImage TextCache::Get(std::string_view text, const TextStyle& style, int wrapWidth, int justify) {
  if (!impl_ || text.empty()) return {};
  const int pixelSize = std::max(style.pixelSize, 1);
  const int outline = std::max(style.outlineWidth, 0);
  const std::string key =
      fmt::format("{}|{}|{}|{}|{}|{}", pixelSize, style.bold ? 1 : 0, outline, wrapWidth, justify, text);
  auto found = impl_->entries.find(key);
  if (found != impl_->entries.end()) {
    found->second.lastUsed = impl_->frame;
    return found->second.image;
  }

  Impl::Layout layout;
  TTF_Font* fill = impl_->Font(pixelSize, style.bold, 0);
  TTF_Font* outer = outline > 0 ? impl_->Font(pixelSize, style.bold, outline) : nullptr;
  if (!fill || (outline > 0 && !outer) || !impl_->Arrange(text, style, wrapWidth, layout) || layout.size.x <= 0) {
    return {};
  }

  // Red carries the fill's coverage, green the outline's (which contains the fill).
  const int width = layout.size.x;
  const int height = layout.size.y;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  auto blit = [&](SDL_Surface* surface, int left, int top, int channel) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const int ty = top + y;
      if (ty < 0 || ty >= height) continue;
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        const int tx = left + x;
        if (tx < 0 || tx >= width) continue;
        const auto alpha = static_cast<std::uint8_t>(row[x] >> 24);
        std::uint8_t* px = &pixels[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(tx)) * 4];
        px[channel] = std::max(px[channel], alpha);
        px[3] = std::max(px[3], alpha);
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  };
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    if (line.empty()) continue;
    const int spare = width - 2 * outline - layout.widths[i];
    const int left = outline + (justify == 0 ? 0 : justify == 2 ? spare : spare / 2);
    const int top = outline + static_cast<int>(i) * layout.lineHeight;
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(fill, line.c_str(), white)) {
      blit(surface, left, top, 0);
      blit(surface, left, top, 1);
      SDL_FreeSurface(surface);
    }
    if (outer) {
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(outer, line.c_str(), white)) {
        blit(surface, left - outline, top - outline, 1);
        SDL_FreeSurface(surface);
      }
    }
  }

  Impl::Entry entry;
  if (Status status = entry.texture.Create(width, height, pixels.data(), TextureKind::TextCoverage); !status) {
    log::Error(status.Message());
    return {};
  }
  entry.lastUsed = impl_->frame;
  auto [it, inserted] = impl_->entries.emplace(key, std::move(entry));
  it->second.image = {&it->second.texture, layout.size, layout.lineHeight, static_cast<int>(layout.lines.size())};
  return it->second.image;
}

void TextCache::EndFrame() {
  if (!impl_) return;
  const std::uint64_t now = impl_->frame;
  std::erase_if(impl_->entries, [now](const auto& pair) { return now - pair.second.lastUsed >= kKeepFrames; });
  ++impl_->frame;
}

std::size_t TextCache::EntryCount() const { return impl_ ? impl_->entries.size() : 0; }

}  // namespace engine::render
