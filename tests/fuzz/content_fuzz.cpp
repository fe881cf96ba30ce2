// libFuzzer target: a whole content folder made from the input and checked as
// `tornado --check-content` does. The input is split at each "\n@@\n" into the files
//   project.json, scenes/Main.json, templates/A.json, templates/B.json, assets/C.json
// (missing pieces leave their file out), so scenes, templates placed in scenes and templates,
// assets and project settings all come from the fuzzer. Every fault must be reported, never
// a crash or a hang.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/modules.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr std::array<const char*, 5> kFiles = {"project.json", "scenes/Main.json", "templates/A.json",
                                               "templates/B.json", "assets/C.json"};
constexpr std::string_view kSeparator = "\n@@\n";

const engine::TypeRegistry& Registry() {
  static engine::TypeRegistry registry;
  static const bool registered = (app::RegisterModuleTypes(registry), true);
  (void)registered;
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root = [] {
    engine::log::SetConsoleEnabled(false);
    return std::filesystem::temp_directory_path() / ("tornado-fuzz-content-" + std::to_string(::getpid()));
  }();
  std::error_code error;
  std::filesystem::remove_all(root, error);
  for (const char* folder : {"scenes", "templates", "assets"}) std::filesystem::create_directories(root / folder);

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < kFiles.size() && !rest.empty(); ++i) {
    const size_t cut = rest.find(kSeparator);
    const std::string_view piece = rest.substr(0, cut);
    std::ofstream(root / kFiles[i], std::ios::binary).write(piece.data(), static_cast<std::streamsize>(piece.size()));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kSeparator.size());
  }

  engine::Engine engine(engine::EngineOptions{1, true});
  auto& content = engine.AddSystem<engine::Content>(engine, Registry(), root);
  volatile size_t faults = content.CheckAll().size();
  (void)faults;
  return 0;
}
