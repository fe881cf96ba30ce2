#pragma once
// JsonValue / JsonDocument: the read-only JSON tree content is loaded from.
//
// A document owns every value, key and string of one parsed text in a few large blocks, so
// parsing a scene of thousands of objects costs a handful of allocations and freeing it costs
// nothing per value. Values keep the text's member order; an object's members are looked up
// by a linear scan (content objects are small). The parser accepts standard JSON plus // and
// /* */ comments, and refuses duplicate keys and nesting deeper than 512 levels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct JsonMember;

class JsonValue {
 public:
  enum class Type : uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };

  JsonValue() : int_(0) {}

  Type GetType() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Int || type_ == Type::UInt || type_ == Type::Float; }
  // A number written without fraction or exponent (Int: negative, UInt: zero or positive).
  bool IsInteger() const { return type_ == Type::Int || type_ == Type::UInt; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }

  bool AsBool() const { return bool_; }
  int64_t AsInt() const { return int_; }    // Type::Int
  uint64_t AsUInt() const { return uint_; }  // Type::UInt
  // Any number as a double.
  double AsDouble() const;
  std::string_view AsString() const { return {string_, size_}; }

  // Arrays: elements; objects: members (in text order). Size is 0 for other types.
  size_t Size() const { return type_ == Type::Array || type_ == Type::Object ? size_ : 0; }
  const JsonValue& operator[](size_t index) const { return elements_[index]; }
  std::span<const JsonValue> Elements() const;
  std::span<const JsonMember> Members() const;
  // The member's value, or null when absent (or when this is no object).
  const JsonValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // Compact JSON text, for fault messages.
  std::string Dump() const;
  // The same value as nlohmann::json, for codecs written against it.
  nlohmann::json ToNlohmann() const;

 private:
  friend class JsonParser;
  Type type_ = Type::Null;
  uint32_t size_ = 0;  // elements, members or string bytes
  union {
    bool bool_;
    int64_t int_;
    uint64_t uint_;
    double double_;
    const char* string_;
    const JsonValue* elements_;
    const JsonMember* members_;
  };
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

// A parse fault: where (1-based line and column of the offending character) and what.
struct JsonSyntaxError {
  size_t line = 0;
  size_t column = 0;
  std::string message;
};

class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // Parses `text` (kept by the document: strings point into it); false with `error` set when
  // it is no valid JSON (the document is then empty).
  [[nodiscard]] bool Parse(std::string text, JsonSyntaxError& error);
  const JsonValue& Root() const { return root_; }

 private:
  friend class JsonParser;
  struct Arena;
  std::unique_ptr<Arena> arena_;
  std::unique_ptr<std::string> text_;  // on the heap: string values point into it
  JsonValue root_;
};

}  // namespace engine
