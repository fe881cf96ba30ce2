#pragma once
// RoutineOwner: what routines run on (routine_scheduler.h has the scheduler that runs them).
// Kept apart so that the classes deriving from it need not see the scheduler's internals.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RoutineScheduler;

// The base of whatever routines run on (the engine's Component derives from it). Holds the
// owner's running routines so that stopping them all costs nothing per other routine.
class RoutineOwner {
 public:
  RoutineOwner() = default;
  RoutineOwner(const RoutineOwner&) = delete;
  RoutineOwner& operator=(const RoutineOwner&) = delete;
  // Routines still running here are stopped with an error line. Too late to be safe: their
  // frames may use the derived object, already destroyed. Call `StopAll(owner)` before that.
  virtual ~RoutineOwner();

  // The owner as log lines name it, e.g. "Player (PlayerMovement)".
  virtual std::string RoutineOwnerName() const = 0;
  // False: `Start` frees a routine unrun and returns a null handle.
  virtual bool CanRunRoutines() const = 0;

 private:
  friend class RoutineScheduler;
  RoutineScheduler* routineScheduler_ = nullptr;  // set while routines run here
  std::vector<uint32_t> routineSlots_;            // slots of the routines running here
};

}  // namespace engine
