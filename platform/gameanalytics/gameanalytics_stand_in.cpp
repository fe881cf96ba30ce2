/*
 * Holds the recorder and the initialized flag as function-local statics, shared by the library
 * calls and the functions that inspect or reset them; Reset clears both.
 */
#include "platform/gameanalytics/gameanalytics_stand_in.h"

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/common/settings_reader.h"
#include "platform/gameanalytics/gameanalytics_state.h"

namespace platform::gameanalytics {

namespace detail {
bool& Initialized() {
  static bool initialized = false;
  return initialized;
}
}  // namespace detail

CallRecorder& Recorder() {
  static CallRecorder recorder("gameanalytics");
  return recorder;
}

bool IsInitialized() { return detail::Initialized(); }

void Reset() {
  detail::Initialized() = false;
  Recorder().Clear();
}

void ReadSettings(const Json& section, std::string_view path, SettingsReader& reader) {
  // The list of accepted keys is empty, and the result is not needed because there is nothing to
  // read afterwards.
  reader.ExpectObject(section, path, {});
}

}  // namespace platform::gameanalytics
