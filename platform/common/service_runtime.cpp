#include "platform/common/service_runtime.h"

#include <atomic>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace platform {
namespace {

std::atomic<engine::Engine*> gBoundEngine{nullptr};
// Bumped by CancelDeliveries; a delivery made under an older generation does nothing.
std::atomic<uint64_t> gGeneration{0};

// Forgets the bound engine when that engine shuts down, so no stand-in touches it afterwards.
class ServiceEngineHook : public engine::EngineSystem {
 public:
  explicit ServiceEngineHook(engine::Engine& owner) : owner_(owner) {}
  void OnShutdown() override {
    engine::Engine* expected = &owner_;
    gBoundEngine.compare_exchange_strong(expected, nullptr);
  }

 private:
  engine::Engine& owner_;
};

// One countdown step: each run of the queue takes one frame off; work posted while the queue
// runs waits for the next frame's run.
void PostCountdown(engine::Engine& target, uint64_t generation, int remaining, std::function<void()> work) {
  target.mainThread().Post([&target, generation, remaining, work = std::move(work)]() mutable {
    if (generation != gGeneration.load()) return;
    if (remaining > 0) {
      PostCountdown(target, generation, remaining - 1, std::move(work));
      return;
    }
    work();
  });
}

}  // namespace

engine::Engine* ServiceEngine() {
  if (engine::Engine* bound = gBoundEngine.load()) return bound;
  return engine::Engine::HasCurrent() ? &engine::Engine::Current() : nullptr;
}

int64_t ServiceFrame() {
  engine::Engine* current = ServiceEngine();
  return current ? current->time().FrameCount() : 0;
}

void BindServiceEngine(engine::Engine& target) {
  if (target.GetSystem<ServiceEngineHook>() == nullptr) target.AddSystem<ServiceEngineHook>(target);
  gBoundEngine.store(&target);
}

void UnbindServiceEngine() { gBoundEngine.store(nullptr); }

void DeliverOnMainThread(int frames, std::function<void()> work) {
  engine::Engine* target = ServiceEngine();
  if (target == nullptr) {
    engine::log::Warning("[SERVICES] No engine is running: a service callback that was due on the main thread is dropped.");
    return;
  }
  PostCountdown(*target, gGeneration.load(), frames < 0 ? 0 : frames, std::move(work));
}

void CancelDeliveries() { ++gGeneration; }

}  // namespace platform
