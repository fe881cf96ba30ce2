#pragma once
// StarFlight: the stars a consumed prop pays out. They appear around the top of the tornado,
// fly to the star target (placed once per run in front of the camera, over the currency icon),
// spin and shrink on the way, and each one that arrives adds one to the currency counter.
// The routines run on the component that starts them (the game manager) and end with it;
// any number run side by side.
//
//   _starFlight = std::make_shared<const StarFlightSetup>(StarFlightSetup{...});   // once
//   StarFlight::PlaceTarget(*_camera, *_currencyIconTransform, _starTarget->transform());
//   StartRoutine(StarFlight::CollectStars(prop.Size + 1, tornado->Top, _starFlight));
//
// Runs:    CollectStars: per star, a copy of the template at the scene root, placed at the top
//          plus a random point of the unit ball, its flight started, then a wait of
//          spawnInterval (also after the last star). StarTravelRoutine: per frame until
//          travelTime has elapsed (the first step in the frame it starts), scale from s × 20 to
//          s × 0.5 (s: the copy's scale), a 30° turn about world up, the offset from the target
//          from p0 to 0 plus yOffset(f) × yMagnitude upward; then the landing: the counter gets
//          one more, the star sits on the target and scales to 0.3 over 0.2 s (in-cubic), then
//          destroys itself.
// Touches: the scene (star copies), the star target's children, the counter label.
// Ends:    with the component the routines run on; a star whose object is destroyed ends its
//          flight without landing. Stars in flight keep flying after the run has finished.
// Faults:  no star template is a script error in CollectStars before any star is made; a dead
//          target or counter is a script error in the flight (logged with the component).

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/animation_curve.h"

namespace engine {
class Camera;
class SceneObject;
class Template;
class Transform;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

// What every star flight of a run shares: the game manager's star references and the tuning.
struct StarFlightSetup {
  std::shared_ptr<const engine::Template> starTemplate;
  engine::Ref<engine::Transform> target;    // the star target's transform
  engine::Ref<engine::ui::Text> counter;    // the currency counter
  float spawnInterval = 0.0f;               // StarSpawnInterval, seconds between two stars
  float travelTime = 0.0f;                  // StarTravelTime, seconds of one flight
  engine::AnimationCurve yOffset;           // StarTravelYOffset, over the flight's fraction
  float yMagnitude = 0.0f;                  // StarTravelYMagnitude, world units
};

class StarFlight {
 public:
  static constexpr const char* kTargetLog = "{0}, {1}";
  static constexpr float kStartScale = 20.0f;    // start scale = the copy's scale × this
  static constexpr float kEndScale = 0.025f;     // end scale = start scale × this
  static constexpr float kSpinStep = 30.0f;      // degrees about world up, per frame
  static constexpr float kLandScale = 0.3f;      // uniform scale the landed star shrinks to
  static constexpr float kLandDuration = 0.2f;   // seconds

  // The viewport point the stars aim at: the icon's anchored position shifted 50 canvas units
  // right and up, as a fraction of a screen of `screenPixels`.
  static glm::vec2 TargetViewportPoint(glm::vec2 iconAnchored, glm::ivec2 screenPixels);
  // Places `target` one unit along the camera's ray through that point, logging the point.
  static void PlaceTarget(const engine::Camera& camera, const engine::ui::RectTransform& icon,
                          engine::Transform& target);

  static engine::Routine CollectStars(int starCount, engine::Ref<engine::Transform> top,
                                      std::shared_ptr<const StarFlightSetup> setup);
  static engine::Routine StarTravelRoutine(engine::Ref<engine::SceneObject> star,
                                           std::shared_ptr<const StarFlightSetup> setup);
};

}  // namespace game
