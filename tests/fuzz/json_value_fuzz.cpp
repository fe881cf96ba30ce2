// libFuzzer target: the content JSON reader on any bytes. A text either parses or gives a
// syntax error at a line and column; a parsed document can be walked, dumped and converted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/json_value.h"
#include "engine/core/message_text.h"

namespace {

// Visits every value, so a piece pointing outside the document is caught by ASan.
size_t Walk(const engine::JsonValue& value, size_t depth) {
  if (depth > engine::kMaxJsonDepth) std::abort();  // the reader refuses deeper texts
  size_t count = 1;
  if (value.IsNumber()) count += value.AsDouble() > 0 ? 1 : 0;
  if (value.IsString()) count += value.AsString().size();
  if (value.IsArray()) {
    for (const engine::JsonValue& item : value.Elements()) count += Walk(item, depth + 1);
  }
  if (value.IsObject()) {
    for (const engine::JsonMember& member : value.Members()) {
      if (value.Find(member.key) == nullptr) std::abort();
      count += member.key.size() + Walk(member.value, depth + 1);
    }
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::JsonDocument document;
  engine::JsonSyntaxError error;
  if (!document.Parse(std::move(text), error)) {
    if (error.message.empty() || error.line < 1 || error.column < 1) std::abort();
    return 0;
  }
  volatile size_t count = Walk(document.Root(), 0);
  (void)count;
  // What fault messages and field codecs do with a value.
  const std::string dump = document.Root().Dump();
  const nlohmann::json converted = document.Root().ToNlohmann();
  volatile size_t length = dump.size() + converted.size();
  (void)length;
  return 0;
}
