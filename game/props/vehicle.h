#pragma once
// Vehicle: a car, bus or truck on the track. Activated by the level, its body leaves the
// kinematic rest; a driving vehicle (not _static) then eases up to VehicleSpeed along
// _forwardTransform's forward, moving its transform every frame, until a contact with a prop
// stops it. Being taken by the tornado does not stop the drive.
//
// Runs: the drive routine StartRunning once per frame from Activate until _run is cleared.
// Touches: its own transform (the drive) and body (non-kinematic on Activate); the log.
// Ends: the drive ends when a contact clears _run, or with the object (a consumed vehicle is
//   deactivated).
// Faults: a driving vehicle without _forwardTransform raises a script error naming it.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/props/prop.h"

namespace engine {
class Transform;
}

namespace game {

class Vehicle : public Prop {
 public:
  static constexpr const char* kHoleLog = "Whoops! Hole";
  // Share of the gap to VehicleSpeed that the speed closes every frame.
  static constexpr float kSpeedEase = 0.1f;

  static void Describe(engine::TypeBuilder<Vehicle>& type);

  bool IsStatic() const { return _static; }
  bool IsRunning() const { return _run; }

  // Wakes the body; a driving vehicle starts its drive.
  void Activate() override;
  // A partner tagged "Hole" is only logged; any other stops the drive.
  void AfterCollision(const engine::Collision& col, Prop& other) override;

  // The drive: from rest, the speed closes a tenth of its gap to VehicleSpeed every frame.
  engine::Routine StartRunning();

 private:
  bool _static = false;
  engine::Ref<engine::Transform> _forwardTransform;
  bool _run = false;
};

}  // namespace game
