/*
 * Filters and clamps pulses before passing them on, remembering whether one was accepted since the
 * last stop; without an output, an accepted pulse still counts and returns true.
 */
#include "engine/input/haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

Haptics::Haptics(std::unique_ptr<HapticsOutput> output) : output_(std::move(output)) {}

Haptics::~Haptics() = default;

bool Haptics::Pulse(float strength, float seconds) {
  // NaN would pass both the clamps and the zero test, since its comparisons are false.
  if (!enabled_ || !std::isfinite(strength) || !std::isfinite(seconds)) return false;
  strength = std::clamp(strength, 0.0f, 1.0f);
  seconds = std::clamp(seconds, 0.0f, kMaxPulseSeconds);
  if (strength <= 0.0f || seconds <= 0.0f) return false;
  ++pulses_;
  pulsed_ = true;
  if (output_) output_->Pulse(strength, seconds);
  return true;
}

void Haptics::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled_) StopOutput();
}

void Haptics::OnShutdown() { StopOutput(); }

void Haptics::StopOutput() {
  if (!pulsed_) return;
  pulsed_ = false;
  if (output_) output_->Stop();
}

}  // namespace engine
