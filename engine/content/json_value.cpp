/*
 * Turns JSON text, with line and block comments allowed, into a tree of values, and reads, prints
 * or converts that tree. JsonDocument::Parse takes over the text and runs a JsonParser, a
 * recursive descent sharing one position. Containers gather their children on shared stacks, then
 * copy them as one block into the document's arena. Strings point into the text or the arena, so
 * values are usable only while their document lives and has not parsed again. The first failure
 * ends the parse and hands back its line and column.
 */
#include "engine/content/json_value.h"
#include "engine/content/content_fault.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

// ---- Storage ---------------------------------------------------------------------------------

// Bump allocation in large blocks; nothing is freed before the document goes.
struct JsonDocument::Arena {
  static constexpr size_t kBlockSize = 256 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  std::byte* next = nullptr;
  size_t left = 0;

  // `align` is a power of two.
  void* Allocate(size_t size, size_t align) {
    // Bytes to the next multiple of align: an address 5 past a multiple of 8, with align 8, gives
    // -5 & 7 = 3.
    size_t pad = (0 - reinterpret_cast<uintptr_t>(next)) & (align - 1);
    // The null test matters for a first request of size 0, which would pass the room test and come
    // back as a null pointer.
    if (next == nullptr || pad + size > left) {
      // Room for the worst padding is added, so the request fits wherever the new block starts:
      // 300000 bytes aligned to 8 ask for 300008. What was left of the previous block is given up.
      const size_t blockSize = std::max(kBlockSize, size + align);
      blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
      next = blocks.back().get();
      left = blockSize;
      pad = (0 - reinterpret_cast<uintptr_t>(next)) & (align - 1);
    }
    std::byte* p = next + pad;
    next = p + size;
    left -= pad + size;
    return p;
  }
};

// The constructor, destructor and moves are defined here because the unique_ptr needs the complete
// Arena. A moved-from document has no arena until Parse gives it a new one.
JsonDocument::JsonDocument() : arena_(std::make_unique<Arena>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

// ---- Parsing ---------------------------------------------------------------------------------

class JsonParser {
 public:
  // Bounds the recursion here, and thereby in Dump and ToNlohmann, which descend once per level,
  // so deep nesting ends in a fault instead of an exhausted stack. The root is depth 0: a value at
  // depth 512 is still read, one at 513 is refused.
  static constexpr int kMaxDepth = 512;

  JsonParser(std::string_view text, JsonDocument::Arena& arena) : text_(text), arena_(arena) {}

  bool Parse(JsonValue& root, JsonSyntaxError& error) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a UTF-8 byte order mark
    // Content is UTF-8: a stray byte would reach names and labels and draw as replacement marks.
    if (const size_t bad = FirstInvalidUtf8(text_); bad != text_.size()) {
      FailAt(bad, fmt::format("invalid UTF-8 (byte 0x{:02X}); content files are UTF-8",
                              static_cast<unsigned char>(text_[bad])));
      error = error_;
      return false;
    }
    // Each step returns false on failure, which stops the chain. Only space and comments may
    // follow the root value, so "{} x" fails at the x.
    const bool ok = SkipSpace() && ParseValue(root, 0) && SkipSpace() &&
                    (pos_ == text_.size() || Fail("expected the end of the file after the value, got " + Got()));
    if (!ok) error = error_;
    return ok;
  }

 private:
  // The offset of the first byte that does not belong to a well-formed UTF-8 sequence
  // (overlong forms, surrogates and code points past U+10FFFF included), or the text's size.
  static size_t FirstInvalidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        ++i;
        continue;
      }
      size_t length = 0;
      uint32_t cp = 0;
      // The lead byte gives the length and the top bits of the code point. 0x80 to 0xBF can only
      // continue a sequence, 0xC0 and 0xC1 could only begin overlong two-byte forms, and 0xF5
      // upward lies past U+10FFFF, so these fall to the last branch.
      if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1Fu;
      } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0Fu;
      } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07u;
      } else {
        return i;
      }
      // Keeps the loop below inside the text. A sequence cut off by the end is reported at its
      // lead byte, as are the faults that follow.
      if (i + length > text.size()) return i;
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return i;
        cp = cp << 6 | (next & 0x3Fu);
      }
      // Cases the lead byte ranges let through: E0 80 AF decodes to 0x2F, which needs only one
      // byte, and ED A0 80 to 0xD800, a surrogate.
      const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
      if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
      i += length;
    }
    return text.size();
  }

  // Both forms return false, so a parse step can fail and return in one statement.
  bool Fail(std::string message) { return FailAt(pos_, std::move(message)); }
  bool FailAt(size_t at, std::string message) {
    if (!failed_) {
      failed_ = true;
      size_t line = 1;
      size_t lineStart = 0;
      for (size_t i = 0; i < at && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      }
      error_ = JsonSyntaxError{line, at - lineStart + 1, std::move(message)};
    }
    return false;
  }

  // Describes what stands at pos_ for a message. Bytes outside printable ASCII appear as hex, so
  // no control character or lone piece of a UTF-8 sequence gets into the text.
  std::string Got() const {
    if (pos_ >= text_.size()) return "the end of the file";
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c >= 0x20 && c < 0x7F) return fmt::format("'{}'", static_cast<char>(c));
    return fmt::format("the byte 0x{:02X}", c);
  }

  // Succeeds even when there is nothing to skip; false means an unterminated block comment, so
  // callers must test the result.
  bool SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        // A line comment may also be ended by the end of the file.
        const size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        const size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return Fail("unterminated comment");
        pos_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  // Expects pos_ on the value's first character, so callers skip space first, and leaves it just
  // after the value. The first character alone picks the branch. `out` is filled only on success.
  bool ParseValue(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return Fail(fmt::format("nested deeper than {} levels", kMaxDepth));
    if (pos_ >= text_.size()) return Fail("expected a value, got the end of the file");
    switch (text_[pos_]) {
      case '{': return ParseObject(out, depth);
      case '[': return ParseArray(out, depth);
      case '"': {
        std::string_view s;
        if (!ParseString(s)) return false;
        out.type_ = JsonValue::Type::String;
        out.string_ = s.data();
        out.size_ = static_cast<uint32_t>(s.size());
        return true;
      }
      case 't': return ParseLiteral("true", out, JsonValue::Type::Bool, true);
      case 'f': return ParseLiteral("false", out, JsonValue::Type::Bool, false);
      case 'n': return ParseLiteral("null", out, JsonValue::Type::Null, false);
      default: break;
    }
    const char c = text_[pos_];
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
    return Fail("expected a value, got " + Got());
  }

  // Compares just the word's own length and leaves what follows to the caller: [truex] reads true,
  // then fails at the x because neither ',' nor ']' follows.
  bool ParseLiteral(std::string_view word, JsonValue& out, JsonValue::Type type, bool value) {
    if (text_.substr(pos_, word.size()) != word) return Fail("expected a value, got " + Got());
    pos_ += word.size();
    out.type_ = type;
    out.bool_ = value;
    return true;
  }

  // Whether `key` is already a member of the object whose members start at `base`. Small
  // objects are scanned; past kScanLimit members the keys go into `seen`, so an object with
  // many keys is checked in linear time, not quadratic.
  static constexpr size_t kScanLimit = 16;
  // Must run before the key's own member is pushed, so that members_ from base on holds exactly
  // this object's earlier members. The first call that finds 16 of them copies their keys into
  // `seen`; from then on the insert both tests the new key and records it, which keeps `seen` in
  // step with members_.
  bool IsDuplicate(std::string_view key, size_t base, std::unordered_set<std::string_view>& seen) const {
    const size_t count = members_.size() - base;
    if (count < kScanLimit) {
      for (size_t i = base; i < members_.size(); ++i) {
        if (members_[i].key == key) return true;
      }
      return false;
    }
    if (seen.empty()) {
      seen.reserve(count * 2);
      for (size_t i = base; i < members_.size(); ++i) seen.insert(members_[i].key);
    }
    return !seen.insert(key).second;
  }

  // The decimal exponent E of a number written as 0.ddd x 10^E with a first digit d that is
  // not 0: positive for numbers of 1 and more, 0 or negative below. Zero has none (INT64_MIN).
  static int64_t DecimalExponent(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    int64_t integerDigits = 0;
    int64_t leadingFractionZeros = 0;
    bool nonZero = false;
    for (; p != last && *p >= '0' && *p <= '9'; ++p) {
      if (*p != '0') nonZero = true;
      // Zeros before the first other digit do not count, while those after it do: 100 has three
      // integer digits.
      if (nonZero) ++integerDigits;
    }
    if (p != last && *p == '.') {
      for (++p; p != last && *p >= '0' && *p <= '9'; ++p) {
        if (!nonZero && *p == '0') ++leadingFractionZeros;
        if (*p != '0') nonZero = true;
      }
    }
    if (!nonZero) return std::numeric_limits<int64_t>::min();
    int64_t exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
      ++p;
      const bool negativeExponent = p != last && *p == '-';
      if (p != last && (*p == '+' || *p == '-')) ++p;
      for (; p != last && *p >= '0' && *p <= '9'; ++p) {
        // The cap also keeps the multiplication by 10 from overflowing, however many exponent
        // digits follow.
        exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t{1} << 40);  // past any double's range
      }
      if (negativeExponent) exponent = -exponent;
    }
    // 123.4 gives 3, 0.05 gives -1 and 12e400 gives 400 + 2 = 402.
    return exponent + (integerDigits > 0 ? integerDigits : -leadingFractionZeros);
  }

  // members_ is a stack shared by all open objects, and `base` marks where this one's part begins.
  // A nested object pushes above that mark and cuts the stack back before its parent pushes the
  // finished value.
  bool ParseObject(JsonValue& out, int depth) {
    ++pos_;  // '{'
    const size_t base = members_.size();
    std::unordered_set<std::string_view> seen;
    if (!SkipSpace()) return false;
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
    } else {
      for (;;) {
        // Also reached after a comma, so a trailing comma is refused: {"a":1,} fails at the '}'
        // where a key is expected.
        if (!SkipSpace()) return false;
        if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a string key, got " + Got());
        const size_t keyAt = pos_;
        std::string_view key;
        if (!ParseString(key)) return false;
        // pos_ is already past the key, hence the saved offset.
        if (IsDuplicate(key, base, seen)) return FailAt(keyAt, fmt::format("duplicate key \"{}\"", MessageText(key)));
        if (!SkipSpace()) return false;
        if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':' after the key, got " + Got());
        ++pos_;
        if (!SkipSpace()) return false;
        // A local rather than a slot in members_, because nested objects push onto the same vector
        // and may make it move its storage.
        JsonValue value;
        if (!ParseValue(value, depth + 1)) return false;
        members_.push_back(JsonMember{key, value});
        if (!SkipSpace()) return false;
        if (pos_ < text_.size() && text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < text_.size() && text_[pos_] == '}') {
          ++pos_;
          break;
        }
        return Fail("expected ',' or '}' after an object member, got " + Got());
      }
    }
    const size_t count = members_.size() - base;
    // Allocated only now, when the count is known and nested containers have taken their own
    // blocks, so the members lie side by side as Members() and Find() need. A failed parse never
    // gets here and leaves its entries on the stack, which is not read again.
    auto* block = static_cast<JsonMember*>(arena_.Allocate(count * sizeof(JsonMember), alignof(JsonMember)));
    for (size_t i = 0; i < count; ++i) new (block + i) JsonMember(members_[base + i]);
    members_.resize(base);
    out.type_ = JsonValue::Type::Object;
    out.size_ = static_cast<uint32_t>(count);
    out.members_ = block;
    return true;
  }

  // Works like ParseObject, with elements_ as the stack. For [[1,2],3] the inner array fills slots
  // 0 and 1, copies them out and clears them; the outer one then puts the inner array in slot 0
  // and the 3 in slot 1.
  bool ParseArray(JsonValue& out, int depth) {
    ++pos_;  // '['
    const size_t base = elements_.size();
    if (!SkipSpace()) return false;
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
    } else {
      for (;;) {
        if (!SkipSpace()) return false;
        JsonValue value;
        if (!ParseValue(value, depth + 1)) return false;
        elements_.push_back(value);
        if (!SkipSpace()) return false;
        if (pos_ < text_.size() && text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < text_.size() && text_[pos_] == ']') {
          ++pos_;
          break;
        }
        return Fail("expected ',' or ']' after an array element, got " + Got());
      }
    }
    const size_t count = elements_.size() - base;
    auto* block = static_cast<JsonValue*>(arena_.Allocate(count * sizeof(JsonValue), alignof(JsonValue)));
    for (size_t i = 0; i < count; ++i) new (block + i) JsonValue(elements_[base + i]);
    elements_.resize(base);
    out.type_ = JsonValue::Type::Array;
    out.size_ = static_cast<uint32_t>(count);
    out.elements_ = block;
    return true;
  }

  // The -1 lets ParseHex4 tell a character that is no hex digit from the digit 0.
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Expects pos_ just after the 'u' and moves it only once all four digits are valid, so a fault
  // points at the first digit.
  bool ParseHex4(uint32_t& out) {
    if (pos_ + 4 > text_.size()) return Fail("invalid \\u escape in a string");
    out = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int h = Hex(text_[pos_ + i]);
      if (h < 0) return Fail("invalid \\u escape in a string");
      out = out * 16 + static_cast<uint32_t>(h);
    }
    pos_ += 4;
    return true;
  }

  // Expects a code point that is not a surrogate and is at most 0x10FFFF; ParseString has joined
  // or refused surrogates by then. U+00E9 becomes C3 A9.
  void AppendUtf8(uint32_t cp) {
    if (cp < 0x80) {
      scratch_ += static_cast<char>(cp);
    } else if (cp < 0x800) {
      scratch_ += static_cast<char>(0xC0 | (cp >> 6));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      scratch_ += static_cast<char>(0xE0 | (cp >> 12));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      scratch_ += static_cast<char>(0xF0 | (cp >> 18));
      scratch_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A string at pos_ (on its opening quote); one without escapes points into the text, others
  // are decoded into the arena.
  bool ParseString(std::string_view& out) {
    ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
      ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '"') {
      out = text_.substr(start, pos_ - start);
      ++pos_;
      return true;
    }
    // The scan stopped at an escape, a control character or the end of the text. What it passed
    // starts the decoded copy, and the loop goes on from the same place. scratch_ is reused by the
    // next such string, so the result must be copied to the arena before returning.
    scratch_.assign(text_.data() + start, pos_ - start);
    while (pos_ < text_.size() && text_[pos_] != '"') {
      const char c = text_[pos_];
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string (escape it)");
      if (c != '\\') {
        scratch_ += c;
        ++pos_;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unterminated string.
      if (++pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case '"': scratch_ += '"'; break;
        case '\\': scratch_ += '\\'; break;
        case '/': scratch_ += '/'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!ParseHex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return Fail("unpaired surrogate in a \\u escape");
            pos_ += 2;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate in a \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("unpaired surrogate in a \\u escape");
          }
          AppendUtf8(cp);
          break;
        }
        // Steps back onto the backslash, so the fault points at the start of the escape.
        default: pos_ -= 2; return Fail(fmt::format("invalid escape '\\{}' in a string", e));
      }
    }
    if (pos_ >= text_.size()) return Fail("unterminated string");
    ++pos_;  // closing quote
    char* copy = static_cast<char*>(arena_.Allocate(scratch_.size(), 1));
    std::memcpy(copy, scratch_.data(), scratch_.size());
    out = std::string_view(copy, scratch_.size());
    return true;
  }

  // Checks the grammar first, then lets from_chars convert the same span. The spelling decides the
  // type: 5 is a UInt, -5 an Int, 5.0 and 5e0 are Floats. Faults are reported at the number's
  // first character.
  bool ParseNumber(JsonValue& out) {
    const size_t start = pos_;
    auto digits = [&] {
      const size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    const size_t intStart = pos_;
    if (digits() == 0) return FailAt(start, "invalid number");
    if (text_[intStart] == '0' && pos_ - intStart > 1) return FailAt(start, "invalid number (leading zero)");
    bool isFloat = false;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return FailAt(start, "invalid number");
      isFloat = true;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return FailAt(start, "invalid number");
      isFloat = true;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // An integer too large for 64 bits falls through to the double conversion:
    // 18446744073709551616, one past the largest uint64_t, becomes a Float.
    if (!isFloat) {
      if (negative) {
        int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out.type_ = JsonValue::Type::Int;
          out.int_ = v;
          return true;
        }
      } else {
        uint64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out.type_ = JsonValue::Type::UInt;
          out.uint_ = v;
          return true;
        }
      }
    }
    double d = 0.0;
    const auto result = std::from_chars(first, last, d);
    // from_chars gives the same code for too large and too small and leaves d unchanged, so the
    // digits decide: 1e400 has exponent 401 and becomes infinity, 1e-400 has -399 and becomes
    // zero.
    if (result.ec == std::errc::result_out_of_range) {
      // Too large reads as infinity (refused where a finite number is needed); too small to
      // represent reads as zero, as the nearest double to it.
      const double magnitude = DecimalExponent(first, last) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
      d = negative ? -magnitude : magnitude;
    } else if (result.ec != std::errc()) {
      return FailAt(start, "invalid number");
    }
    out.type_ = JsonValue::Type::Float;
    out.double_ = d;
    return true;
  }

  // Must view the document's stored text, because strings without escapes keep pointing into it
  // after the parser is gone.
  std::string_view text_;
  JsonDocument::Arena& arena_;
  size_t pos_ = 0;
  bool failed_ = false;
  JsonSyntaxError error_;
  std::vector<JsonValue> elements_;  // elements of the arrays being parsed
  std::vector<JsonMember> members_;  // members of the objects being parsed
  std::string scratch_;
};

// Replacing the arena and the text invalidates every value and string view taken from an earlier
// parse of this document. `error` is written only on failure.
bool JsonDocument::Parse(std::string text, JsonSyntaxError& error) {
  arena_ = std::make_unique<Arena>();
  // Held through a pointer so that moving the document leaves the characters at their address,
  // even when the text is short enough to sit inside the string object.
  text_ = std::make_unique<std::string>(std::move(text));
  root_ = JsonValue();
  JsonParser parser(*text_, *arena_);
  JsonValue root;
  if (!parser.Parse(root, error)) {
    // Drops the partly built tree. root_ was reset before parsing and is assigned only on success,
    // so a failed document has no root that points into freed memory.
    arena_ = std::make_unique<Arena>();
    text_.reset();
    return false;
  }
  root_ = root;
  return true;
}

// ---- Reading ---------------------------------------------------------------------------------

double JsonValue::AsDouble() const {
  // Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992. A type
  // that is no number gives 0.0, so test the type where a real zero must be told apart.
  switch (type_) {
    case Type::Int: return static_cast<double>(int_);
    case Type::UInt: return static_cast<double>(uint_);
    case Type::Float: return double_;
    default: return 0.0;
  }
}

std::span<const JsonValue> JsonValue::Elements() const {
  // An empty span for other types lets callers loop without testing the type first.
  if (type_ != Type::Array) return {};
  return {elements_, size_};
}

std::span<const JsonMember> JsonValue::Members() const {
  if (type_ != Type::Object) return {};
  return {members_, size_};
}

// Scans in file order; the parser refuses duplicate keys, so the first match is the only one. A
// missing key and a value that is no object both give null, whereas a key whose value is JSON null
// gives a valid pointer.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  for (uint32_t i = 0; i < size_; ++i) {
    if (members_[i].key == key) return &members_[i].value;
  }
  return nullptr;
}

namespace {

void DumpString(std::string_view s, std::string& out) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Writes compact JSON with members in stored order: { "a": [1, 2] } becomes {"a":[1,2]}.
// Everything is appended to one string, so nested values need no temporary results.
void Dump(const JsonValue& v, std::string& out) {
  switch (v.GetType()) {
    case JsonValue::Type::Null: out += "null"; break;
    case JsonValue::Type::Bool: out += v.AsBool() ? "true" : "false"; break;
    case JsonValue::Type::Int: out += std::to_string(v.AsInt()); break;
    case JsonValue::Type::UInt: out += std::to_string(v.AsUInt()); break;
    case JsonValue::Type::Float: {
      // Gives the shortest text that reads back as the same double, at most 24 characters, as in
      // -2.2250738585072014e-308, so the buffer suffices.
      char buffer[32];
      auto r = std::to_chars(buffer, buffer + sizeof buffer, v.AsDouble());
      out.append(buffer, r.ptr);
      break;
    }
    case JsonValue::Type::String: DumpString(v.AsString(), out); break;
    case JsonValue::Type::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& e : v.Elements()) {
        if (!first) out += ',';
        first = false;
        Dump(e, out);
      }
      out += ']';
      break;
    }
    case JsonValue::Type::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& m : v.Members()) {
        if (!first) out += ',';
        first = false;
        DumpString(m.key, out);
        out += ':';
        Dump(m.value, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string JsonValue::Dump() const {
  std::string out;
  // Needs the qualifier: inside the member function the plain name would find the member Dump, not
  // the helper above.
  engine::Dump(*this, out);
  return out;
}

// Builds a deep copy that no longer depends on the document's text or arena. Signed and unsigned
// integers keep their kinds.
nlohmann::json JsonValue::ToNlohmann() const {
  switch (type_) {
    case Type::Null: return nullptr;
    case Type::Bool: return bool_;
    case Type::Int: return int_;
    case Type::UInt: return uint_;
    case Type::Float: return double_;
    case Type::String: return std::string(AsString());
    case Type::Array: {
      // Starting from an explicit array, and below from an explicit object, keeps empty containers
      // from turning into null.
      nlohmann::json a = nlohmann::json::array();
      for (const JsonValue& e : Elements()) a.push_back(e.ToNlohmann());
      return a;
    }
    case Type::Object: {
      nlohmann::json o = nlohmann::json::object();
      // nlohmann::json sorts its keys by default, so the file's member order is not kept.
      for (const JsonMember& m : Members()) o[std::string(m.key)] = m.value.ToNlohmann();
      return o;
    }
  }
  return nullptr;
}

}  // namespace engine
