// libFuzzer target: input scripts (engine::ScriptedInput::Parse) on any bytes: a script is
// accepted or refused with logged faults, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto script = engine::ScriptedInput::Parse(json, "fuzz.json");
  volatile size_t remaining = script ? script->Remaining() : 0;
  (void)remaining;
  return 0;
}
