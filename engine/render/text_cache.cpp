/*
 * Lays out and rasterises text with SDL2_ttf along two routes and caches the results. Get renders
 * whole lines into one texture per text. Lay places quads one glyph at a time, taking pictures
 * from shared atlases, so new text made of known glyphs needs no rendering; Measure uses that
 * route's metrics alone. Init must succeed first, or the calls return empty results. Both routes
 * stamp what they hand out with the current frame, and EndFrame drops what has gone unused for
 * kKeepFrames, while glyphs and fonts stay until the cache is destroyed.
 */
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
#include "engine/render/glyph_atlas.h"
#include "engine/render/texture.h"

namespace engine::render {
namespace {

// Asks fontconfig for a font file; empty when it has none.
std::string FindWithFontconfig(const std::string& pattern) {
  // The doubled braces are fmt's escape, so fc-match receives %{file} and prints just the path,
  // without a newline. The pattern stands between single quotes and must contain none itself; Init
  // passes literals.
  const std::string command = fmt::format("fc-match -f '%{{file}}' '{}' 2>/dev/null", pattern);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) result += buffer;
  pclose(pipe);
  // If fc-match is not installed the result is empty, which does not exist as a path, so that case
  // also ends in an empty string.
  return std::filesystem::exists(result) ? result : std::string();
}

// A path the caller asked for wins unchecked, so a wrong one is reported by Init under its own
// name and not silently replaced. The fallback file comes next, fontconfig last.
std::string ResolveFont(const std::string& asked, const char* fallback, const char* pattern) {
  if (!asked.empty()) return asked;
  if (std::filesystem::exists(fallback)) return fallback;
  return FindWithFontconfig(pattern);
}

// Greedy word wrap: returns the lines of one paragraph.
template <typename MeasureFn>
void WrapParagraph(const std::string& paragraph, int wrapWidth, MeasureFn measure, std::vector<std::string>& lines) {
  // Text that fits is kept exactly as it is, spaces included. Wrapping below drops leading spaces
  // and the space at each break.
  if (wrapWidth <= 0 || measure(paragraph) <= wrapWidth) {
    lines.push_back(paragraph);
    return;
  }
  std::string line;
  std::size_t pos = 0;
  // If five characters fit, "aa bb cc" grows to "aa bb"; adding "cc" is too wide, so "aa bb" is
  // pushed and "cc" starts the next line. A single word wider than the limit is not split but gets
  // a line of its own. The test is <= so that a space at the very end still yields its last, empty
  // word.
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

// The next code point of UTF-8 text at `pos` (moved past it); U+FFFD for a malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  // Counts the continuation bytes that follow the lead. A stray continuation byte (0x80 to 0xBF)
  // gives -1. Leads from 0xF8 up fall through to 2 here, which is why the next line tests for them
  // separately.
  int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead >= 0xF8) return 0xFFFD;
  // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC starts
  // as 0x2, becomes 0x82 and ends as 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed, so decoding resumes with it and a good
    // character after a truncated one survives.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return cp;
}

// The reverse of NextCodePoint, needed because SDL2_ttf measures strings: U+20AC becomes E2 82 AC
// again.
std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Copies a rendered surface's coverage into `channel` (and alpha) of an RGBA block, keeping
// the larger value where pictures overlap; parts outside the block are dropped.
void BlitCoverage(SDL_Surface* surface, int left, int top, int channel, std::vector<std::uint8_t>& pixels, int width,
                  int height) {
  // Converting first means the loop can take alpha from the top 8 bits of each 32-bit pixel,
  // whatever format the surface came in. If it fails, the block is left untouched.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= height) continue;
    // Rows are stepped by pitch, in bytes, since a surface may pad them beyond w * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= width) continue;
      const auto alpha = static_cast<std::uint8_t>(row[x] >> 24);
      std::uint8_t* px =
          &pixels[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)) * 4];
      px[channel] = std::max(px[channel], alpha);
      // Alpha gathers the union of everything blitted, whichever channel was asked for; Pictured
      // later crops by it.
      px[3] = std::max(px[3], alpha);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

}  // namespace

// Holds the state of both routes: glyphs, layouts and the atlases for Lay, entries for Get, and
// the fonts and frame counter they share. The maps are node based, so pointers to their values
// survive later insertions and end only when the element is erased.
struct TextCache::Impl {
  // A glyph at one pixel size, weight and outline. Metrics are SDL2_ttf's, so that glyphs placed
  // one by one land where its whole-line rendering puts them.
  struct Glyph {
    int advance = 0;       // 26.6 fixed point: SDL2_ttf places glyphs at fractional pens
    int minX = 0;          // ink extent from the pen, whole pixels, of the fill
    int maxX = 0;
    bool pictured = false;  // the picture below is made (it needs GL)
    glm::ivec2 offset{0};   // the ink rectangle's top-left from (pen, line top - outline)
    glm::ivec2 size{0};     // 0 for a blank glyph
    AtlasCell cell;
  };
  struct LayoutEntry {
    TextLayout layout;
    std::uint64_t lastUsed = 0;
  };
  // Packs the fields side by side: code point in bits 0 to 20, size in 21 to 36, outline in 37 to
  // 48, bold in 49, mipmapped in 50. NextCodePoint yields at most 21 bits, so it cannot spill into
  // the size. Sizes must stay below 65536 and outlines below 4096 to remain distinct. 'A' at 16
  // px, plain, is 65 + 16 * 2^21 = 33554497.
  static std::uint64_t GlyphKey(int pixelSize, bool bold, int outline, char32_t cp, bool mipmapped) {
    return static_cast<std::uint64_t>(cp) | static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 21 |
           static_cast<std::uint64_t>(outline & 0xFFF) << 37 | static_cast<std::uint64_t>(bold ? 1 : 0) << 49 |
           static_cast<std::uint64_t>(mipmapped ? 1 : 0) << 50;
  }

  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::unordered_map<std::string, LayoutEntry> layouts;
  GlyphAtlas atlas{false};
  GlyphAtlas mipmappedAtlas{true};
  // Each Decode overwrites this, including the one inside LineExtent, so code that needs the
  // points for longer takes a copy.
  std::vector<char32_t> codePoints;  // scratch
  // Counts glyphs whose picture was attempted, blank and failed ones included.
  std::size_t pictured = 0;

  // The glyph's metrics, found once; null when the font cannot be opened.
  Glyph* Metrics(int pixelSize, bool bold, int outline, char32_t cp, bool mipmapped = false) {
    // Outline and mipmapping do not change the metrics, which come from the plain font; they are
    // in the key because the same record later holds the picture, which does depend on them.
    const std::uint64_t key = GlyphKey(pixelSize, bold, outline, cp, mipmapped);
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
    TTF_Font* fill = Font(pixelSize, bold, 0);
    if (!fill) return nullptr;
    Glyph glyph;
    int minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(fill, static_cast<Uint32>(cp), &glyph.minX, &glyph.maxX, &minY, &maxY, &advance) != 0) {
      // Without metrics the glyph counts as having no ink extent; its advance can still come from
      // the runs below.
      glyph.minX = glyph.maxX = 0;
    }
    // The advance SDL2_ttf's shaping uses is fractional; the width of a run of the glyph gives
    // it to 1/64 pixel: 129 copies are 128 advances wider than the first, 65 copies 64.
    const std::string one = Utf8(cp);
    std::string run;
    for (int i = 0; i < 65; ++i) run += one;
    int wide = 0, wider = 0, h = 0;
    TTF_SizeUTF8(fill, run.c_str(), &wide, &h);
    for (int i = 0; i < 64; ++i) run += one;
    TTF_SizeUTF8(fill, run.c_str(), &wider, &h);
    // Both runs end in the same glyph, so their difference is exactly 64 advances in pixels, which
    // read as 26.6 fixed point is one advance. A glyph advancing 9.5 pixels gives 608, and 608 /
    // 64 = 9.5. When the runs do not differ, as for a zero-width glyph or a failed measurement,
    // the whole-pixel advance is used.
    glyph.advance = wider > wide ? wider - wide : advance * 64;
    return &glyphs.emplace(key, glyph).first->second;
  }

  // The glyph's picture in the atlas, made once: the fill's coverage in red and green, the
  // outline's in green, as Get draws a line of one glyph, cropped to its ink.
  Glyph* Pictured(int pixelSize, bool bold, int outline, char32_t cp, bool mipmapped) {
    Glyph* glyph = Metrics(pixelSize, bold, outline, cp, mipmapped);
    if (!glyph || glyph->pictured) return glyph;
    // Set before the work, so a glyph that fails or proves blank is not rendered again on every
    // use. It then has no texture, and Build skips its quad but still moves the pen.
    glyph->pictured = true;
    ++pictured;
    TTF_Font* fill = Font(pixelSize, bold, 0);
    TTF_Font* outer = outline > 0 ? Font(pixelSize, bold, outline) : nullptr;
    if (!fill || (outline > 0 && !outer)) return glyph;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* fillSurface = TTF_RenderGlyph32_Blended(fill, static_cast<Uint32>(cp), white);
    SDL_Surface* outerSurface = outer ? TTF_RenderGlyph32_Blended(outer, static_cast<Uint32>(cp), white) : nullptr;
    int width = 0, height = 0;
    if (fillSurface) {
      // The fill is inset by the outline on all sides to sit centred in the stroked glyph: a 10 x
      // 20 fill with outline 2 needs 14 x 24.
      width = fillSurface->w + 2 * outline;
      height = fillSurface->h + 2 * outline;
    }
    if (outerSurface) {
      width = std::max(width, outerSurface->w);
      height = std::max(height, outerSurface->h);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    if (fillSurface) {
      BlitCoverage(fillSurface, outline, outline, 0, pixels, width, height);
      BlitCoverage(fillSurface, outline, outline, 1, pixels, width, height);
      SDL_FreeSurface(fillSurface);
    }
    if (outerSurface) {
      BlitCoverage(outerSurface, 0, 0, 1, pixels, width, height);
      SDL_FreeSurface(outerSurface);
    }
    // Crop to the ink.
    glm::ivec2 low(width, height), high(-1, -1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3] == 0)
          continue;
        low = glm::min(low, glm::ivec2(x, y));
        high = glm::max(high, glm::ivec2(x, y));
      }
    }
    if (high.x < 0) return glyph;  // blank
    // Both corners are inclusive, hence the + 1: ink from (3, 5) to (10, 12) is 8 x 8.
    const glm::ivec2 size = high - low + 1;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    for (int y = 0; y < size.y; ++y) {
      const auto from = (static_cast<std::size_t>(low.y + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(low.x)) * 4;
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), static_cast<std::size_t>(size.x) * 4,
                  ink.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) * 4));
    }
    glyph->cell = (mipmapped ? mipmappedAtlas : atlas).Add(size.x, size.y, ink.data(), TextureKind::TextCoverage);
    if (!glyph->cell.texture) return glyph;
    // In the picture the fill's pen stands `outline` in, plus what SDL2_ttf moves a glyph
    // reaching left of its pen.
    glyph->offset = low - glm::ivec2(outline + std::max(0, -glyph->minX), 0);
    glyph->size = size;
    return glyph;
  }

  void Decode(std::string_view text) {
    codePoints.clear();
    for (std::size_t pos = 0; pos < text.size();) codePoints.push_back(NextCodePoint(text, pos));
  }

  // A line's width as SDL2_ttf measures it, and how far its ink reaches left of the first pen.
  bool LineExtent(std::string_view line, int pixelSize, bool bold, int& width, int& lead) {
    Decode(line);
    long long pen = 0;
    int low = 0, high = 0;
    for (char32_t cp : codePoints) {
      const Glyph* g = Metrics(pixelSize, bold, 0, cp);
      if (!g) return false;
      // The pen keeps its fraction and is cut to whole pixels only for placing. Two glyphs with
      // advance 608, minX -1 and maxX 9 stand at 0 and 9, so ink spans -1 to 18; the final pen,
      // 1216 >> 6 = 19, widens that to 19, giving width 20 and lead 1.
      const int x = static_cast<int>(pen >> 6);
      low = std::min(low, x + g->minX);
      high = std::max(high, x + g->maxX);
      pen += g->advance;
    }
    // Counting the final pen gives trailing spaces their width although they have no ink.
    high = std::max(high, static_cast<int>(pen >> 6));
    width = high - low;
    lead = -low;
    return true;
  }

  TextLayout* Build(std::string_view text, const TextStyle& style, int wrapWidth, int justify, bool mipmapped,
                    TextLayout& out);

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

  // Fonts must be closed before TTF_Quit. This also runs for an Impl that Init abandons halfway,
  // where ttfStarted tells whether there is a TTF_Init to balance.
  ~Impl() {
    entries.clear();
    layouts.clear();
    atlas.Clear();
    mipmappedAtlas.Clear();
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    fonts.clear();
    if (ttfStarted) TTF_Quit();
  }

  // The font for the size, weight and outline; opened on first use, null when it cannot be.
  TTF_Font* Font(int pixelSize, bool bold, int outline) {
    // The outline is a setting of the TTF_Font itself, so plain and outlined text need separate
    // fonts and the width belongs in the key.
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
    // A null is stored as well, so a font that cannot be opened is logged once and not tried
    // again.
    fonts.emplace(key, font);
    return font;
  }

  struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    glm::ivec2 size{0};
    int lineHeight = 0;
  };

  // Wraps each paragraph of the text to `wrapWidth` by `measure` (a line's width in pixels) and
  // sets the lines' widths and the whole size, outline included.
  template <class Measure>
  static void LayOutLines(std::string_view text, const TextStyle& style, int wrapWidth, TTF_Font* font,
                          Measure& measure, Layout& layout) {
    std::string_view rest = text;
    while (true) {
      const std::size_t end = rest.find('\n');
      // Each newline ends a paragraph, and empty ones still produce a line: "a\n\nb" gives three
      // lines, and a trailing newline adds an empty one.
      WrapParagraph(std::string(rest.substr(0, end)), wrapWidth, measure, layout.lines);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    const int outline = std::max(style.outlineWidth, 0);
    int widest = 0;
    for (const auto& line : layout.lines) {
      // widths runs parallel to lines; the justification in Build and Get relies on equal indices.
      layout.widths.push_back(measure(line));
      widest = std::max(widest, layout.widths.back());
    }
    layout.lineHeight = TTF_FontLineSkip(font);
    const int lines = static_cast<int>(layout.lines.size());
    // The last line needs the font's height, not the skip to a next line. Three lines with skip
    // 20, height 19 and outline 2 are 40 + 19 + 4 = 63 pixels high.
    layout.size = {widest + 2 * outline, layout.lineHeight * (lines - 1) + TTF_FontHeight(font) + 2 * outline};
  }

  // The lines and size of the text from the glyphs' metrics: no rendering, no shaping.
  bool ArrangeByGlyphs(std::string_view text, const TextStyle& style, int wrapWidth, Layout& layout) {
    const int pixelSize = std::max(style.pixelSize, 1);
    TTF_Font* font = Font(pixelSize, style.bold, 0);
    if (!font) return false;
    bool ok = true;
    // measure can return only a width, so a glyph without a font is reported through ok and the
    // layout is rejected after the walk.
    auto measure = [&](const std::string& s) {
      int w = 0, lead = 0;
      if (!s.empty() && !LineExtent(s, pixelSize, style.bold, w, lead)) ok = false;
      return w;
    };
    LayOutLines(text, style, wrapWidth, font, measure, layout);
    return ok;
  }

  // The counterpart of ArrangeByGlyphs for Get: widths come from SDL2_ttf's own measurement of the
  // string, matching the whole-line rendering that follows. A line it cannot measure counts as 0
  // wide.
  bool Arrange(std::string_view text, const TextStyle& style, int wrapWidth, Layout& layout) {
    TTF_Font* font = Font(std::max(style.pixelSize, 1), style.bold, 0);
    if (!font) return false;
    auto measure = [font](const std::string& s) {
      int w = 0, h = 0;
      if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
      return w;
    };
    LayOutLines(text, style, wrapWidth, font, measure, layout);
    return true;
  }
};

// Fills `out` with one quad per inked glyph and returns its address, or null on failure, when
// `out` may be partly filled and has to be discarded.
TextLayout* TextCache::Impl::Build(std::string_view text, const TextStyle& style, int wrapWidth, int justify,
                                   bool mipmapped, TextLayout& out) {
  const int pixelSize = std::max(style.pixelSize, 1);
  const int outline = std::max(style.outlineWidth, 0);
  Layout layout;
  if (!ArrangeByGlyphs(text, style, wrapWidth, layout) || layout.size.x <= 0) return nullptr;
  out.size = layout.size;
  out.lineHeight = layout.lineHeight;
  out.lineCount = static_cast<int>(layout.lines.size());
  out.glyphs.clear();
  const int width = layout.size.x;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    if (line.empty()) continue;
    int lineWidth = 0, lead = 0;
    if (!LineExtent(line, pixelSize, style.bold, lineWidth, lead)) return nullptr;
    const int spare = width - 2 * outline - layout.widths[i];
    const int left = outline + (justify == 0 ? 0 : justify == 2 ? spare : spare / 2) + lead;
    const int top = static_cast<int>(i) * layout.lineHeight;
    Decode(line);
    const std::vector<char32_t> points = codePoints;
    long long pen = 0;
    for (char32_t cp : points) {
      const Glyph* g = Pictured(pixelSize, style.bold, outline, cp, mipmapped);
      if (!g) return nullptr;
      if (g->cell.texture) {
        TextGlyph quad;
        quad.min = glm::ivec2(left + static_cast<int>(pen >> 6), top) + g->offset;
        quad.max = quad.min + g->size;
        quad.uvMin = g->cell.uvMin;
        quad.uvMax = g->cell.uvMax;
        quad.texture = g->cell.texture;
        out.glyphs.push_back(quad);
      }
      // The pen moves for glyphs without a picture too, or spaces would vanish.
      pen += g->advance;
    }
  }
  return &out;
}

TextCache::TextCache() = default;
TextCache::~TextCache() = default;

Status TextCache::Init(const std::string& fontPath, const std::string& boldFontPath) {
  // Everything is set up on a local Impl and installed at the end. Any early return destroys it,
  // which closes SDL2_ttf again and leaves an Impl from an earlier Init in place.
  auto impl = std::make_unique<Impl>();
  if (TTF_Init() != 0) return Status::Failure(fmt::format("[RENDER] Cannot start SDL2_ttf: {}", TTF_GetError()));
  impl->ttfStarted = true;
  impl->regularPath = ResolveFont(fontPath, kDefaultFont, "DejaVu Sans");
  if (impl->regularPath.empty()) {
    return Status::Failure(fmt::format("[RENDER] Cannot find the font DejaVu Sans (looked at '{}' and asked fontconfig)",
                                       kDefaultFont));
  }
  // Opened once just to report a bad file now; the sizes in use are opened later by Font.
  TTF_Font* probe = TTF_OpenFont(impl->regularPath.c_str(), 16);
  if (!probe) {
    return Status::Failure(fmt::format("[RENDER] Cannot open the font '{}': {}", impl->regularPath, TTF_GetError()));
  }
  TTF_CloseFont(probe);
  impl->boldPath = ResolveFont(boldFontPath, kDefaultBoldFont, "DejaVu Sans:bold");
  // The bold face is optional: an empty boldPath makes Font use the regular file for bold text.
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

// Shares ArrangeByGlyphs with Lay, so both agree on the size, but renders no glyph and touches no
// atlas. Failure and empty text both give (0, 0).
glm::ivec2 TextCache::Measure(std::string_view text, const TextStyle& style, int wrapWidth) {
  if (!impl_ || text.empty()) return {0, 0};
  Impl::Layout layout;
  if (!impl_->ArrangeByGlyphs(text, style, wrapWidth, layout)) return {0, 0};
  return layout.size;
}

const TextLayout* TextCache::Lay(std::string_view text, const TextStyle& style, int wrapWidth, int justify,
                                 bool mipmapped) {
  if (!impl_ || text.empty()) return nullptr;
  const int pixelSize = std::max(style.pixelSize, 1);
  const int outline = std::max(style.outlineWidth, 0);
  // The text comes last because it may itself contain '|'; the numbers before it cannot, so two
  // requests never share a key by accident. Size and outline are clamped first, so outlines -1 and
  // 0 find the same layout.
  std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}", pixelSize, style.bold ? 1 : 0, outline, wrapWidth, justify,
                                mipmapped ? 1 : 0, text);
  auto found = impl_->layouts.find(key);
  if (found != impl_->layouts.end()) {
    found->second.lastUsed = impl_->frame;
    return &found->second.layout;
  }
  Impl::LayoutEntry entry;
  // Failures are not cached; the next call builds again.
  if (!impl_->Build(text, style, wrapWidth, justify, mipmapped, entry.layout)) return nullptr;
  entry.lastUsed = impl_->frame;
  // The pointer stays good while the layout is cached, so callers should ask again each frame,
  // which also renews lastUsed.
  return &impl_->layouts.emplace(std::move(key), std::move(entry)).first->second.layout;
}

// Makes glyph pictures ahead of use. It helps only text drawn with the same size, weight, outline
// and mipmapping, as all four are part of the glyph's key.
void TextCache::Warm(std::string_view characters, const TextStyle& style, bool mipmapped) {
  if (!impl_) return;
  const int pixelSize = std::max(style.pixelSize, 1);
  const int outline = std::max(style.outlineWidth, 0);
  impl_->Decode(characters);
  const std::vector<char32_t> points = impl_->codePoints;
  for (char32_t cp : points) impl_->Pictured(pixelSize, style.bold, outline, cp, mipmapped);
}

void TextCache::FlushAtlas() {
  if (impl_) impl_->mipmappedAtlas.Flush();
}

std::size_t TextCache::AtlasPageCount() const {
  return impl_ ? impl_->atlas.PageCount() + impl_->mipmappedAtlas.PageCount() : 0;
}

std::size_t TextCache::GlyphCount() const { return impl_ ? impl_->pictured : 0; }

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
  // The plain font is needed even for outlined text, and Arrange must have filled the layout
  // before its size is tested.
  if (!fill || (outline > 0 && !outer) || !impl_->Arrange(text, style, wrapWidth, layout) || layout.size.x <= 0) {
    return {};
  }

  // Red carries the fill's coverage, green the outline's (which contains the fill).
  const int width = layout.size.x;
  const int height = layout.size.y;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  auto blit = [&](SDL_Surface* surface, int left, int top, int channel) {
    BlitCoverage(surface, left, top, channel, pixels, width, height);
  };
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    // An empty line has nothing to render but keeps its place, since top is computed from i.
    if (line.empty()) continue;
    const int spare = width - 2 * outline - layout.widths[i];
    const int left = outline + (justify == 0 ? 0 : justify == 2 ? spare : spare / 2);
    const int top = outline + static_cast<int>(i) * layout.lineHeight;
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(fill, line.c_str(), white)) {
      blit(surface, left, top, 0);
      // The second blit puts the fill into green as well, so green contains it even where the
      // outline's own picture falls short.
      blit(surface, left, top, 1);
      SDL_FreeSurface(surface);
    }
    if (outer) {
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(outer, line.c_str(), white)) {
        // The stroked line extends `outline` pixels beyond the fill on the left and top, so it
        // starts that much earlier to stay concentric.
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
  // The image points at the texture inside the map's entry, so it can be filled in only after the
  // entry has been moved there. The copy returned refers to that same texture and must not be used
  // once EndFrame has evicted it.
  it->second.image = {&it->second.texture, layout.size, layout.lineHeight, static_cast<int>(layout.lines.size())};
  return it->second.image;
}

void TextCache::EndFrame() {
  if (!impl_) return;
  const std::uint64_t now = impl_->frame;
  // If kKeepFrames were 3, an entry last used in frame 10 would survive frames 11 and 12 and go at
  // the end of frame 13. lastUsed is copied from frame, which only grows, so the unsigned
  // difference cannot wrap.
  std::erase_if(impl_->entries, [now](const auto& pair) { return now - pair.second.lastUsed >= kKeepFrames; });
  std::erase_if(impl_->layouts, [now](const auto& pair) { return now - pair.second.lastUsed >= kKeepFrames; });
  ++impl_->frame;
}

std::size_t TextCache::EntryCount() const { return impl_ ? impl_->entries.size() : 0; }

}  // namespace engine::render
