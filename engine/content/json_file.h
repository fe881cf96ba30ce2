#pragma once
// Reading one content file as JSON, with faults named by file and position.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_fault.h"
#include "engine/content/json_value.h"

namespace engine {

enum class JsonFileStatus { Ok, Missing, Faulty };

// Reads and parses `file`; `displayName` ("scenes/Main.json") names it in faults: "no such
// file", or for a syntax error "<displayName>: line L, column C: invalid JSON: <reason>".
JsonFileStatus ReadJsonFile(const std::filesystem::path& file, const std::string& displayName, JsonDocument& out,
                            std::vector<ContentFault>& faults);

// The same for text already in memory.
bool ParseJsonText(std::string text, const std::string& displayName, JsonDocument& out,
                   std::vector<ContentFault>& faults);

}  // namespace engine
