// libFuzzer target: services.json, the settings of the service stand-ins. The input is written
// as "<scratch>/services.json" and read by platform::ConfigureServices as at start-up: the file
// is used or refused with logged faults, never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/common/services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    engine::log::SetConsoleEnabled(false);
    auto path = std::filesystem::temp_directory_path() / ("tornado-fuzz-services-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  std::ofstream(dir / "services.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::Engine engine;
    platform::ConfigureServices(engine, dir);
    for (int frame = 0; frame < 3; ++frame) engine.RunFrame();
    platform::ResetServices();
  }
  std::error_code error;
  std::filesystem::remove_all(dir / "services", error);
  return 0;
}
