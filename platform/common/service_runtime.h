#pragma once
// The engine the service stand-ins run on, and their way back to its main thread.
//
// The stand-ins use the engine that ConfigureServices bound, or, when nothing is bound (unit
// tests), the engine the process runs (engine::Engine::Current()). A bound engine unbinds
// itself when it shuts down.
//
// Deliveries go through the engine's main-thread queue, which runs at the end of every frame.
// DeliverOnMainThread(0, work) runs `work` at the first end of frame after the call (the end of
// the current frame when called during one; the end of the next frame when called from work
// the queue is running); DeliverOnMainThread(n, work) runs it n frames after that.

#include <cstdint>
#include <functional>

namespace engine {
class Engine;
}

namespace platform {

// The engine in use, or null when none runs.
engine::Engine* ServiceEngine();
// Its frame count, or 0 without an engine.
int64_t ServiceFrame();

// Main thread, at start-up (outside a frame): the stand-ins use this engine from now on.
void BindServiceEngine(engine::Engine& engine);
void UnbindServiceEngine();

// Safe from any thread while an engine is bound; without one, main thread only (it then asks
// engine::Engine::Current()). Negative frame counts count as 0. Without any engine the work is
// dropped and a warning is logged.
void DeliverOnMainThread(int frames, std::function<void()> work);
// Every delivery not yet run is dropped (ResetServices uses this between tests).
void CancelDeliveries();

}  // namespace platform
