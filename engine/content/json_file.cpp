/*
 * Reads a content file whole into memory, parses it as JSON and turns each failure into a fault
 * named by displayName. The file path ends in ParseJsonText, so both entry points word syntax
 * errors alike.
 */
#include "engine/content/json_file.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include <fmt/format.h>

namespace engine {

bool ParseJsonText(std::string text, const std::string& displayName, JsonDocument& out,
                   std::vector<ContentFault>& faults) {
  JsonSyntaxError error;
  if (out.Parse(std::move(text), error)) return true;
  faults.push_back(ContentFault{displayName, fmt::format("line {}, column {}", error.line, error.column),
                                "invalid JSON: " + error.message});
  return false;
}

JsonFileStatus ReadJsonFile(const std::filesystem::path& file, const std::string& displayName, JsonDocument& out,
                            std::vector<ContentFault>& faults) {
  std::error_code ec;
  // The error_code overload does not throw; a directory or an unreachable path also counts as
  // Missing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    faults.push_back(ContentFault{displayName, "", "no such file"});
    return JsonFileStatus::Missing;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  std::string text;
  bool ok = in != nullptr;
  if (ok) {
    const auto size = std::filesystem::file_size(file, ec);
    text.resize(ec ? 0 : static_cast<size_t>(size));
    // A read shorter than the reported size is Faulty. An empty file passes here and fails in the
    // parser.
    ok = !ec && std::fread(text.data(), 1, text.size(), in.get()) == text.size();
  }
  if (!ok) {
    faults.push_back(ContentFault{displayName, "", "cannot read the file"});
    return JsonFileStatus::Faulty;
  }
  return ParseJsonText(std::move(text), displayName, out, faults) ? JsonFileStatus::Ok : JsonFileStatus::Faulty;
}

}  // namespace engine
