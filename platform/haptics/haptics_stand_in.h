#pragma once
// Our stand-in for a phone's vibration service: the engine's haptics output (engine/input/
// haptics.h) that the app hands to engine::Haptics. Every pulse and stop is recorded, one JSON
// line each, in "haptics.jsonl" beside the other services' records (platform/common/services.h):
//   {"launch":1,"seq":4,"frame":310,"call":"Pulse","time":5.15,"strength":0.5,"seconds":0.06,"rumble":false}
// "time" is the engine's unscaled time in seconds, "rumble" whether a game controller took it.
// With controllers asked for, a pulse also rumbles the first connected game controller through
// SDL (both motors at the pulse's strength, for its length); with none connected, or SDL's game
// controller support unavailable, the record is all there is.

#include <memory>

#include "engine/input/haptics.h"

namespace platform {
class CallRecorder;
}

namespace platform::haptics {

// The pulses received, as "haptics.jsonl" lines.
CallRecorder& Recorder();
// Record forgotten.
void Reset();

// The output for engine::Haptics. `controllers`: rumble game controllers through SDL (the app
// with a window); off, it only records (headless runs and tests).
std::unique_ptr<engine::HapticsOutput> MakeOutput(bool controllers);

}  // namespace platform::haptics
