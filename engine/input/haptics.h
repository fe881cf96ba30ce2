#pragma once
// Haptics: short vibration pulses (a phone's motor, a game controller's rumble), one system per
// engine. The pulses go to an output the app hands over (HapticsOutput: a platform's vibrator,
// a controller, a record); without one they go nowhere. Turned off, it stops a pulse under way
// and lets no new one through until it is turned on again.
//
//   engine.AddSystem<engine::Haptics>(std::make_unique<MyOutput>());   // the app
//   if (auto* haptics = engine.GetSystem<engine::Haptics>()) haptics->Pulse(0.5f, 0.05f);
//
// Main thread only.

#include <memory>

#include "engine/core/engine.h"

namespace engine {

class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  // `strength` 0..1 (0 is never sent), `seconds` above 0.
  virtual void Pulse(float strength, float seconds) = 0;
  // Ends whatever pulse is under way.
  virtual void Stop() = 0;
};

class Haptics : public EngineSystem {
 public:
  // Pulses longer than this are cut to it: a pulse is a tap, not a buzz.
  static constexpr float kMaxPulseSeconds = 1.0f;

  explicit Haptics(std::unique_ptr<HapticsOutput> output = nullptr);
  ~Haptics() override;
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  // Strength is clamped to 0..1 and the length to 0..kMaxPulseSeconds; a pulse of no strength
  // or no length, or one while turned off, is dropped. True when it went to the output.
  bool Pulse(float strength, float seconds);
  // Off stops the pulse under way (on the output, when one was sent since the last stop) and
  // drops the pulses that follow. Shutting down stops it the same way.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // Pulses that went to the output since the system was made.
  int PulseCount() const { return pulses_; }
  HapticsOutput* Output() const { return output_.get(); }

  void OnShutdown() override;

 private:
  // Stops the output when a pulse went to it since the last stop.
  void StopOutput();

  std::unique_ptr<HapticsOutput> output_;
  bool enabled_ = true;
  bool pulsed_ = false;
  int pulses_ = 0;
};

}  // namespace engine
