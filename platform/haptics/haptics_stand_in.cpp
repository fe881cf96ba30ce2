/*
 * Records haptic pulses and stops, and passes them to a game controller through SDL when that was
 * asked for and SDL could start. Pulse gets its controller from Controller(), which opens one on
 * demand and replaces one that was unplugged, then records the outcome. Stop acts only on a
 * controller that is already open.
 */
#include "platform/haptics/haptics_stand_in.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"

namespace platform::haptics {
namespace {

double UnscaledTime() {
  engine::Engine* engine = ServiceEngine();
  return engine != nullptr ? engine->time().UnscaledTime() : 0.0;
}

class StandInOutput : public engine::HapticsOutput {
 public:
  explicit StandInOutput(bool controllers) {
    if (!controllers) return;
    // On failure sdlReady_ stays false, so Controller() returns null and the destructor does not
    // quit a subsystem that never started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      engine::log::Info(engine::Format("[SERVICES] Haptics: no game controller support ({0}); pulses are only recorded.",
                                       SDL_GetError()));
      return;
    }
    sdlReady_ = true;
  }
  ~StandInOutput() override {
    // The controller must be closed while its subsystem is still running, so this comes before the
    // quit.
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  StandInOutput(const StandInOutput&) = delete;
  StandInOutput& operator=(const StandInOutput&) = delete;

  void Pulse(float strength, float seconds) override {
    bool rumbled = false;
    if (SDL_GameController* controller = Controller()) {
      // A strength of 0.5 gives 32767.5, which rounds to 32768; clamping first keeps the value
      // within 16 bits.
      const auto motor = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
      // 0.06 s gives 60 ms, while 0.0002 s would round to 0 and is raised to 1.
      const auto ms = static_cast<Uint32>(std::max(1L, std::lround(seconds * 1000.0f)));
      rumbled = SDL_GameControllerRumble(controller, motor, motor, ms) == 0;
    }
    Json fields = Json::object();
    fields["time"] = UnscaledTime();
    // The record keeps the strength as requested, before clamping.
    fields["strength"] = FloatToJson(strength);
    fields["seconds"] = FloatToJson(seconds);
    fields["rumble"] = rumbled;
    Recorder().RecordCall("Pulse", fields);
  }

  void Stop() override {
    if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_TRUE) {
      SDL_GameControllerRumble(controller_, 0, 0, 0);
    }
    Json fields = Json::object();
    fields["time"] = UnscaledTime();
    Recorder().RecordCall("Stop", fields);
  }

 private:
  // The open controller, or the first connected one opened now; null when there is none.
  SDL_GameController* Controller() {
    if (!sdlReady_) return nullptr;
    if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_TRUE) return controller_;
    if (controller_ != nullptr) {
      SDL_GameControllerClose(controller_);
      controller_ = nullptr;
    }
    // SDL's device state is refreshed first so that the loop sees controllers plugged in since the
    // last call.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i) == SDL_TRUE) {
        controller_ = SDL_GameControllerOpen(i);
        if (controller_ != nullptr) break;
      }
    }
    return controller_;
  }

  bool sdlReady_ = false;
  SDL_GameController* controller_ = nullptr;
};

}  // namespace

CallRecorder& Recorder() {
  static CallRecorder recorder("haptics");
  return recorder;
}

void Reset() { Recorder().Clear(); }

std::unique_ptr<engine::HapticsOutput> MakeOutput(bool controllers) {
  return std::make_unique<StandInOutput>(controllers);
}

}  // namespace platform::haptics
