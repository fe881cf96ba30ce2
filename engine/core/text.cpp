/*
 * Fills the holes of a pattern with argument texts and writes floats and vectors in the current
 * culture. FormatArguments walks the pattern once, copies plain characters, and at a hole calls
 * ReadHole to parse it, ArgumentText to turn the chosen argument into text, and Width to work out
 * the padding. The walk and ReadHole share one position, which ReadHole moves on to the closing
 * brace. Pattern errors found here go through Refuse and end as a ScriptError, so no half-filled
 * text is returned.
 */
#include "engine/core/text.h"

#include <fmt/format.h>

#include "engine/core/culture.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"

namespace engine {

std::string ToText(float value) { return Culture::Current().FormatFloat(value); }
std::string ToText(double value) { return Culture::Current().FormatDouble(value); }

namespace detail {

// The ", " between parts is fixed while the decimal mark comes from the culture, so with a decimal
// comma 1.5 and 2 in "F2" give "(1,50, 2,00)". An empty numberFormat selects the general float
// text, and a count of 0 gives "()".
std::string VectorText(const float* parts, int count, std::string_view numberFormat) {
  const Culture& culture = Culture::Current();
  std::string out = "(";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += numberFormat.empty() ? culture.FormatFloat(parts[i])
                                : FormatNumber(DecimalOf(parts[i]), numberFormat, culture);
  }
  out += ')';
  return out;
}

namespace {

// Because it never returns, callers go on as if their check had passed. `why` is an argument of
// fmt::format, not part of its pattern, so braces in it are printed as they are.
[[noreturn]] void Refuse(std::string_view pattern, std::string_view why) {
  throw ScriptError(fmt::format("Invalid format \"{}\": {}", pattern, why));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The general format: what ToText writes; "G" asks for the same.
bool IsGeneral(std::string_view format) { return format.empty() || format == "G" || format == "g"; }

std::string ArgumentText(std::string_view pattern, const FormatArgument& a, size_t index, std::string_view format) {
  const Culture& culture = Culture::Current();
  const bool general = IsGeneral(format);
  switch (a.kind) {
    case FormatArgument::Kind::Text:
      // Even "G" is refused on a text; only a hole with no format, or with nothing after its ':',
      // gets through.
      if (!format.empty()) {
        Refuse(pattern, fmt::format("the number format \"{}\" is given to argument {}, which is no number", format,
                                    index));
      }
      return a.text;
    case FormatArgument::Kind::Float:
      return general ? culture.FormatFloat(a.parts[0]) : FormatNumber(DecimalOf(a.parts[0]), format, culture);
    case FormatArgument::Kind::Double:
      return general ? culture.FormatDouble(a.realValue) : FormatNumber(DecimalOf(a.realValue), format, culture);
    case FormatArgument::Kind::Signed:
      return general ? std::to_string(a.signedValue) : FormatNumber(DecimalOf(a.signedValue), format, culture);
    case FormatArgument::Kind::Unsigned:
      return general ? std::to_string(a.unsignedValue) : FormatNumber(DecimalOf(a.unsignedValue), format, culture);
    case FormatArgument::Kind::Vector:
      // No format means two decimals, "G" is passed on as an empty format and so gives the general
      // float text, and any other format is applied to each part.
      return VectorText(a.parts, a.partCount, format.empty() ? std::string_view("F2") : general ? "" : format);
  }
  return a.text;
}

// Characters, not bytes, for alignment: UTF-8 continuation bytes do not count.
size_t Width(std::string_view text) {
  size_t width = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// Reads "index[,alignment][:format]" from just after a '{' up to its '}'; `i` ends on the '}'.
struct Hole {
  size_t index = 0;
  long alignment = 0;
  std::string_view format;
};

Hole ReadHole(std::string_view pattern, size_t& i) {
  Hole hole;
  const size_t start = i;
  if (i >= pattern.size() || !IsDigit(pattern[i])) Refuse(pattern, "a '{' must be followed by an argument number");
  for (; i < pattern.size() && IsDigit(pattern[i]); ++i) {
    hole.index = hole.index * 10 + static_cast<size_t>(pattern[i] - '0');
    // Tested after each digit, so the index is at most 1000000 before the next multiplication and
    // a long run of digits cannot overflow it.
    if (hole.index > 1000000) Refuse(pattern, "the argument number is too large");
  }
  while (i < pattern.size() && pattern[i] == ' ') ++i;
  if (i < pattern.size() && pattern[i] == ',') {
    ++i;
    while (i < pattern.size() && pattern[i] == ' ') ++i;
    const bool left = i < pattern.size() && pattern[i] == '-';
    if (left) ++i;
    if (i >= pattern.size() || !IsDigit(pattern[i])) Refuse(pattern, "the alignment after ',' must be a number");
    long width = 0;
    for (; i < pattern.size() && IsDigit(pattern[i]); ++i) {
      width = width * 10 + (pattern[i] - '0');
      if (width > 10000) Refuse(pattern, "the alignment is too wide");
    }
    // The sign carries the side: "{0,-6}" gives -6 for left-aligned, "{0,6}" gives 6 for
    // right-aligned.
    hole.alignment = left ? -width : width;
    while (i < pattern.size() && pattern[i] == ' ') ++i;
  }
  if (i < pattern.size() && pattern[i] == ':') {
    // A format runs to the next brace of either kind, so it cannot contain one. Stopping at '{'
    // makes the check below refuse "{0:0{1}" instead of taking "0{1" as the format.
    const size_t formatStart = ++i;
    while (i < pattern.size() && pattern[i] != '}' && pattern[i] != '{') ++i;
    hole.format = pattern.substr(formatStart, i - formatStart);
  }
  if (i >= pattern.size() || pattern[i] != '}') {
    Refuse(pattern, fmt::format("the hole at {} is not closed with '}}'", start - 1));
  }
  return hole;
}

}  // namespace

std::string FormatArguments(std::string_view pattern, const FormatArgument* arguments, size_t count) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The '}' that ends a hole does not get here: ReadHole leaves `i` on it and the loop's own ++i
    // steps past it. One met here is either the first half of "}}" or an error.
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      Refuse(pattern, fmt::format("the '}}' at {} closes no hole (write '}}}}' for a brace)", i));
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    ++i;
    const Hole hole = ReadHole(pattern, i);
    if (hole.index >= count) {
      Refuse(pattern, fmt::format("the hole {{{}}} has no argument ({} given)", hole.index, count));
    }
    std::string text = ArgumentText(pattern, arguments[hole.index], hole.index, hole.format);
    const size_t width = static_cast<size_t>(hole.alignment < 0 ? -hole.alignment : hole.alignment);
    const size_t have = Width(text);
    // Alignment only pads and never cuts. "abc" in "{0,-6}" has width 6 and have 3, so three
    // spaces follow it; "{0,6}" puts them in front.
    if (have < width) {
      if (hole.alignment > 0) out.append(width - have, ' ');
      out += text;
      if (hole.alignment < 0) out.append(width - have, ' ');
    } else {
      out += text;
    }
  }
  return out;
}

}  // namespace detail
}  // namespace engine
